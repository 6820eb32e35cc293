// The default brushes: one of each paint mode from pmPencil3 to pmAirBrush5,
// made from that mode's default parameter set.
#include <memory>

#include "main/brush/paintParam.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"

namespace {

// The default brush of a paint mode: its parameter set's records, nib, own
// icon (none) and name. nullptr when a conversion fails.
std::unique_ptr<CPenMethodObj> MakeDefaultBrush(TPaintMode pm) {
  const TPaintParam param(pm);
  auto obj = std::make_unique<CPenMethodObj>();
  obj->attachShape(std::make_unique<CPenShapeObj>());
  SPenMethodData data{};
  if (!param.Write(data, *obj->getShapeObj()) || !obj->setData(data)) return nullptr;
  obj->setIcon(param.FUserIcon ? param.FIconImage.get() : nullptr);
  obj->setName(param.FItemName);
  return obj;
}

}  // namespace

bool CPenMethodMngr::makeDefault() {
  try {
    for (int32_t m = pmPencil3; m <= pmAirBrush5; ++m) {
      const auto pm = TPaintMode(m);
      if (getItemCount(pm) > 0) continue;
      std::unique_ptr<CPenMethodObj> obj = MakeDefaultBrush(pm);
      if (obj == nullptr || appendMethod(obj) < 0) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool all = check();
  if (all && !isValid(curIndex)) setCurIndex(0);
  SetModified(false);
  return all;
}
