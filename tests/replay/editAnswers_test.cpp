// What a replay does with the answers of the selection edits, the cuts
// outside the paper, the delete within the selection and the region fills:
// an edit the document refuses ends the replay with an error; an edit that
// finds nothing to do (no selected pixel, nothing beyond the paper, a seed
// off the layer, a coverage without a pixel) plays on and leaves the picture
// and the selections as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "answerRecord.h"
#include "documentReplay.h"
#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/channel.h"
#include "support/recordedSession.h"

namespace edit_answers_test {
namespace {

using testsupport::CControlReplay;
using testsupport::ReplayOnto;
using testsupport::ReplayPicture;

constexpr int32_t kW = 48;
constexpr int32_t kH = 40;

// The packet codes the program writes for these edits.
constexpr uint8_t kLayerCutOutsideOld = 8;
constexpr uint8_t kLayerCutOutside = 142;
constexpr uint8_t kLayerDeleteInSelection = 143;
constexpr uint8_t kSelCutOutside = 6;
constexpr uint8_t kSelInflate = 10;

// A recorded document: created, the bottom layer active and a rectangle of
// it filled.
class CEditRecord : public testsupport::CAnswerRecord {
 public:
  CEditRecord() : CAnswerRecord("/pictures/edits.qvs", kW, kH) {
    if (!ok()) return;
    TPaper& p = paper();
    Require(p.EventLayerActive(&p.FlowImage(), 0) &&
            p.eventFillRect(p.FlowImage(), 0, {4, 4}, {20, 16}, true, true));
  }
  // The bottom layer copied: the edit after the one a test looks at, which
  // must play too and carries whatever that one did to the layer.
  bool CopyLayer() {
    TPaper& p = paper();
    return p.eventLayerCopy(&p.FlowImage(), 0, true);
  }
  SEvBasicState State() { return TPaperTestHooks::BasicState(paper()); }
};

// An edit's packet as a record damaged or written by another program holds
// it; the recording document does not run it. Before it, the edits that
// bring the document to the state the packet meets (recorded and run).
struct SEditCase {
  const char* what;
  std::function<bool(CEditRecord&)> before;
  std::function<bool(CEditRecord&)> push;
};

bool NoEdit(CEditRecord&) {
  return true;
}

bool EmptySelection(CEditRecord& ARec) {
  TPaper& p = ARec.paper();
  return p.eventSelectAll(p.FlowImage(), 0, true) && p.eventSelectInvert(p.FlowImage(), 0, true);
}

bool WholeSelection(CEditRecord& ARec) {
  TPaper& p = ARec.paper();
  return p.eventSelectAll(p.FlowImage(), 0, true);
}

int32_t ActiveMask(CEditRecord& ARec) {
  return ARec.paper().getActiveMaskIndex();
}

bool PushLayerCmd(CEditRecord& ARec, int32_t AIndex, uint8_t ACode) {
  return ARec.recorder().pushEventLayerCmd(ARec.State(), AIndex, AIndex, ACode);
}

bool PushInflate(CEditRecord& ARec, int32_t AMask, bool AOld) {
  return ARec.recorder().pushEventSelectCmdData2(ARec.State(), 0, AMask, 1, AOld ? 0 : 1,
                                                 kSelInflate);
}

bool PushSelectCutOutside(CEditRecord& ARec, int32_t AMask) {
  return ARec.recorder().pushEventSelectCmd(ARec.State(), 0, AMask, kSelCutOutside);
}

bool PushRegionFill(CEditRecord& ARec, int32_t AIndex, TPoint ASeed, uint8_t ACode) {
  const uint8_t add = ACode == kEvFillMagicWand ? uint8_t(matNew) : 0;
  return ARec.recorder().pushEventFillCmd(ARec.State(), AIndex, &ASeed, 0, 16, 0, add, ACode, 1);
}

// A coverage whose only pixels lie far right of and far below the layer:
// its box reaches over the layer and the document's coverage channel, but
// none of it that falls on them covers a pixel.
bool PushCoverageBesideLayer(CEditRecord& ARec, int32_t AIndex, uint8_t ACode) {
  TPaper& p = ARec.paper();
  constexpr int32_t kFar = 400;
  TChannel coverage(kFar + 1, kFar + 1);
  coverage.PixelFill(0);
  *coverage.seek(kFar, 2) = 255;
  *coverage.seek(2, kFar) = 255;
  SEvAllState st{};
  if (!p.EventStateSource().gatherAllState(st)) return false;
  const TPoint seed{kFar, 2};
  if (ACode == kEvAlphaSeedFillEx) {
    const TPoint origin{0, 0};
    const sSize size{kW, kH};
    return ARec.recorder().pushEventAlphaEx(st, AIndex, 0, coverage, &seed, &origin, &size, 0, 0,
                                            0, 1, ACode);
  }
  return ARec.recorder().pushEventAlpha(st, AIndex, 0, coverage, &seed, 0, 0, 0, 1, ACode);
}

// The case's edits, the packet when AWithPacket, then the edit after it and
// the end; the number of events before the packet.
uint32_t Record(CEditRecord& ARec, const SEditCase& ACase, bool AWithPacket) {
  EXPECT_TRUE(ARec.ok());
  EXPECT_TRUE(ACase.before(ARec));
  const uint32_t before = ARec.recorder().getEventCnt();
  if (AWithPacket) {
    EXPECT_TRUE(ACase.push(ARec));
    EXPECT_EQ(ARec.recorder().getEventCnt(), before + 1);
  }
  EXPECT_TRUE(ARec.CopyLayer());
  EXPECT_TRUE(ARec.Finish());
  return before;
}

// The selections as far as these edits can change them: whether each has
// an image, its place, its rectangle and the rectangle of its selected
// pixels.
std::vector<std::vector<int32_t>> Masks(TPaper& APaper) {
  std::vector<std::vector<int32_t>> list;
  for (int32_t i = 0; i < APaper.getMaskCount(); ++i) {
    const CMaskData* m = APaper.__getMaskMngr()->getMask(i);
    if (!CMaskData::hasMask(m)) {
      list.push_back({0});
      continue;
    }
    sRect whole{}, used{};
    m->getMaskRect(whole);
    if (!m->getMaskEnbRect(used)) used = sRect{};
    list.push_back({1, m->viewPos.x, m->viewPos.y, whole.x0, whole.y0, whole.x1, whole.y1,
                    used.x0, used.y0, used.x1, used.y1});
  }
  return list;
}

TEST(EditAnswers, AnEditWithNothingToDoPlaysOnAndChangesNothing) {
  const TPoint offLayer{kW + 200, kH + 100};
  const SEditCase cases[] = {
      {"growing an empty selection", EmptySelection,
       [](CEditRecord& r) { return PushInflate(r, ActiveMask(r), false); }},
      {"growing an empty selection the older way", EmptySelection,
       [](CEditRecord& r) { return PushInflate(r, ActiveMask(r), true); }},
      {"cutting an empty selection outside the paper", EmptySelection,
       [](CEditRecord& r) { return PushSelectCutOutside(r, ActiveMask(r)); }},
      {"cutting a selection within the paper outside it", WholeSelection,
       [](CEditRecord& r) { return PushSelectCutOutside(r, ActiveMask(r)); }},
      {"deleting within an empty selection", EmptySelection,
       [](CEditRecord& r) { return PushLayerCmd(r, 0, kLayerDeleteInSelection); }},
      {"cutting a layer within the paper outside it", NoEdit,
       [](CEditRecord& r) { return PushLayerCmd(r, 0, kLayerCutOutside); }},
      {"cutting a layer within the paper outside it the older way", NoEdit,
       [](CEditRecord& r) { return PushLayerCmd(r, 0, kLayerCutOutsideOld); }},
      {"a bucket fill seeded off the layer", NoEdit,
       [&](CEditRecord& r) { return PushRegionFill(r, 0, offLayer, kEvFillFlood); }},
      {"a bucket erase seeded off the layer", NoEdit,
       [&](CEditRecord& r) { return PushRegionFill(r, 0, offLayer, kEvFillFloodErase); }},
      {"a bucket fill within an empty selection", EmptySelection,
       [](CEditRecord& r) { return PushRegionFill(r, 0, {8, 8}, kEvFillFlood); }},
      {"a magic wand seeded off the layer", NoEdit,
       [&](CEditRecord& r) { return PushRegionFill(r, 0, offLayer, kEvFillMagicWand); }},
      {"a stored seed fill covering no pixel of the layer", NoEdit,
       [](CEditRecord& r) { return PushCoverageBesideLayer(r, 0, kEvAlphaSeedFill); }},
      {"a stored seed fill of the resizing kind covering no pixel", NoEdit,
       [](CEditRecord& r) { return PushCoverageBesideLayer(r, 0, kEvAlphaSeedFillEx); }},
  };
  for (const SEditCase& c : cases) {
    SCOPED_TRACE(c.what);
    CEditRecord with;
    CEditRecord without;
    (void)Record(with, c, true);
    (void)Record(without, c, false);
    CControlReplay played;
    CControlReplay expected;
    EXPECT_EQ(ReplayOnto(played, with), epsEnd) << LastPlayFailure();
    EXPECT_EQ(played.recorder().playEventCnt, with.recorder().getEventCnt());
    ASSERT_EQ(ReplayOnto(expected, without), epsEnd);
    EXPECT_TRUE(ReplayPicture(played.paper()) == ReplayPicture(expected.paper()));
    EXPECT_TRUE(Masks(played.paper()) == Masks(expected.paper()));
  }
}

TEST(EditAnswers, AnEditTheDocumentRefusesEndsTheReplay) {
  constexpr int32_t kPastStack = 7;
  constexpr int32_t kPastMasks = 9;
  const SEditCase cases[] = {
      {"growing a mask past the list", WholeSelection,
       [](CEditRecord& r) { return PushInflate(r, kPastMasks, false); }},
      {"cutting a mask past the list outside the paper", WholeSelection,
       [](CEditRecord& r) { return PushSelectCutOutside(r, kPastMasks); }},
      {"deleting within the selection on a layer past the stack", WholeSelection,
       [](CEditRecord& r) { return PushLayerCmd(r, kPastStack, kLayerDeleteInSelection); }},
      {"cutting a layer past the stack outside the paper", NoEdit,
       [](CEditRecord& r) { return PushLayerCmd(r, kPastStack, kLayerCutOutside); }},
      {"a bucket fill on a layer past the stack", NoEdit,
       [](CEditRecord& r) { return PushRegionFill(r, kPastStack, {8, 8}, kEvFillFlood); }},
      {"a stored seed fill on a layer past the stack", NoEdit,
       [](CEditRecord& r) { return PushCoverageBesideLayer(r, kPastStack, kEvAlphaSeedFill); }},
  };
  for (const SEditCase& c : cases) {
    SCOPED_TRACE(c.what);
    CEditRecord rec;
    const uint32_t before = Record(rec, c, true);
    CControlReplay play;
    EXPECT_EQ(ReplayOnto(play, rec), epsError);
    EXPECT_STREQ(LastPlayFailure(), "a packet failed");
    // Everything before the refused edit played; nothing after it.
    EXPECT_EQ(play.recorder().playEventCnt, before);
    EXPECT_EQ(play.paper().getLayerCount(), 1);
  }
}

}  // namespace
}  // namespace edit_answers_test
