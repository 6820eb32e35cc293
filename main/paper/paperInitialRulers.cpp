// The default rulers every new document starts with.
#include "main/paper/Paper.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr const char* kTitleParallel = "平行線";
constexpr const char* kTitleRadiant = "放射線";
constexpr const char* kTitleCircle = "同心円";
constexpr const char* kTitleOnePoint = "1点透視";
constexpr const char* kTitleTwoPoint = "2点透視";
constexpr const char* kTitleThreePoint = "3点透視";

}  // namespace

void TPaper::setInitialtRuler(uint16_t withCircle) {
  TRulerMngr* rulers = FRulerMngr.get();
  if (rulers == nullptr) return;
  const sRect r{{{0, 0, m_paperSize.x, m_paperSize.y}}};
  // A creator that cannot make its ruler appends nothing; the title goes to
  // the index the new ruler takes, which is the count before its creation.
  const auto titled = [rulers](const char* ATitle, auto&& ACreate) {
    const int32_t at = rulers->Count();
    if (ACreate() == nullptr) return;
    if (TRulerData* ruler = rulers->getRulerData(at)) ruler->setTitle(ATitle);
  };
  titled(kTitleParallel, [&] { return rulers->createParallelRuler(true); });
  titled(kTitleRadiant, [&] { return rulers->createRadiantRuler(r, true); });
  if (withCircle != 0) titled(kTitleCircle, [&] { return rulers->createCircleRuler(r, true); });
  titled(kTitleOnePoint, [&] { return rulers->createOnePointPers(r, true); });
  titled(kTitleTwoPoint, [&] { return rulers->createTwoPointPers(r, true); });
  titled(kTitleThreePoint, [&] { return rulers->createThreePointPers(r, true); });
  if (rulers->Count() > 0) rulers->setActiveIndex(rulers->Count() - 1);
}
