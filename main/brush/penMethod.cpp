/*
 * Implements brushes and their collection. Each brush takes a run-unique identity from a relaxed
 * atomic counter, holds its engine records, owns a nib, and keeps two icons derived from one
 * image; copy carries all of these between brushes. The collection owns its brushes as unique
 * pointers and tracks a current index and a modified flag. Changing the flag, setting the current
 * index, or changing the path reports through one change callback. Inserting and deleting set the
 * flag, while reset empties the list without notifying.
 */
#include "main/brush/penMethod.h"

#include <atomic>
#include <new>

#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"

namespace {

// Identities of brushes, unique within a run.
std::atomic<int32_t> g_nextPenMethodId{0};

// Relaxed ordering is enough because only the distinctness of each returned value matters.
int32_t TakePenMethodId() { return g_nextPenMethodId.fetch_add(1, std::memory_order_relaxed); }

// A copy of src, or src scaled into side x side at its proportions when it
// does not fit. With crop the result has the scaled size; otherwise it is
// side x side with zeros around the picture.
std::unique_ptr<TMTC> FitIcon(const TMTC& src, int32_t side, bool crop) {
  // A failed allocation of the copy or the scaled image yields null rather than an exception.
  try {
    // With crop, a picture already inside the square is copied unchanged, so icons are never
    // enlarged.
    if (crop && src.Width() <= side && src.Height() <= side) {
      auto copy = std::make_unique<TMTC>(src);
      return copy->isEnable() ? std::move(copy) : nullptr;
    }
    // Going by the comment above, a 256 x 64 source at side 128 becomes 128 x 32 with crop, or 128
    // x 128 with zero padding without it.
    return MakeScaledTMTC(sSize{side, side}, src, crop, false, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// CPenMethodObj

CPenMethodObj::CPenMethodObj() : Fid(TakePenMethodId()) {
  methodData.renderAttr.reset();
  methodData.renderOpt = SPenRenderOpt{false, false};
  methodData.strokeParam.reset();
}

// Delegating first gives a new identity and reset records. The setData call then always passes a
// render attribute, so the brush ends enabled.
CPenMethodObj::CPenMethodObj(const SPenMethodData& data) : CPenMethodObj() { setData(data); }

CPenMethodObj::~CPenMethodObj() = default;

// findIndex matches on Fid, so after this call, lookups by the old identity return -1.
int32_t CPenMethodObj::setNewID() {
  const int32_t old = Fid;
  Fid = TakePenMethodId();
  return old;
}

bool CPenMethodObj::setData(const SPenRenderAttr* attr, const SPenRenderOpt* opt,
                            const SStrokeParam* param) {
  // enable is assigned before the check, so a null attribute disables an enabled brush but leaves
  // its old records in place.
  enable = attr != nullptr;
  if (!enable) return false;
  methodData.renderAttr = *attr;
  if (opt != nullptr) methodData.renderOpt = *opt;
  if (param != nullptr) methodData.strokeParam = *param;
  return true;
}

bool CPenMethodObj::setData(const SPenMethodData& data) {
  return setData(&data.renderAttr, &data.renderOpt, &data.strokeParam);
}

bool CPenMethodObj::getData(SPenMethodData& data) const {
  if (!enable) return false;
  data = methodData;
  return true;
}

bool CPenMethodObj::getPaintMode(TPaintMode& pm) const {
  return RenderAttrToPaintMode(methodData.renderAttr, pm);
}

bool CPenMethodObj::getShape(SPenShapeData& data) const {
  return hasShape() && shapeObj->getData(data);
}

void CPenMethodObj::attachShape(std::unique_ptr<CPenShapeObj> obj) { shapeObj = std::move(obj); }

bool CPenMethodObj::setShape(const CPenShapeObj& src) {
  // Copying a nib onto itself is skipped; its enable state is reported instead.
  if (&src == shapeObj.get()) return src.enable;
  if (shapeObj == nullptr) shapeObj = std::make_unique<CPenShapeObj>();
  return shapeObj->copy(src);
}

bool CPenMethodObj::setShape(const SPenShapeData& data) {
  if (shapeObj == nullptr) shapeObj = std::make_unique<CPenShapeObj>();
  shapeObj->setData(data);
  return true;
}

bool CPenMethodObj::setIcon(const TMTC* image) {
  // Both icons are dropped first, so an empty image leaves none yet still returns true.
  orgIconTC.reset();
  curIconTC.reset();
  if (!CDibCore::IsValid(image) || image->Width() <= 0 || image->Height() <= 0) return true;
  orgIconTC = FitIcon(*image, kBrushIconSide, true);
  // The list icon is derived from the stored icon, not from the original image.
  if (orgIconTC != nullptr) curIconTC = FitIcon(*orgIconTC, kBrushListIconSide, false);
  // Dropping the stored icon when the list icon fails keeps the pair all-or-none, as hasIcon
  // tests.
  if (curIconTC == nullptr) orgIconTC.reset();
  return hasIcon();
}

bool CPenMethodObj::copy(const CPenMethodObj& src) {
  // A disabled source changes nothing, and an enabled self-copy returns true without work.
  if (!src.enable || &src == this) return src.enable;
  methodName = src.methodName;
  // A source without icons clears this brush's icons.
  setIcon(src.orgIconTC.get());
  const bool data = setData(src.methodData);
  bool shape;
  if (src.shapeObj != nullptr) {
    shape = setShape(*src.shapeObj);
  } else {
    // Any existing nib is replaced by a default-constructed one.
    shapeObj = std::make_unique<CPenShapeObj>();
    shape = false;
  }
  return data && shape;
}

// ---------------------------------------------------------------------------
// CPenMethodMngr

CPenMethodMngr::~CPenMethodMngr() {
  FOnChange = nullptr;
  FItems.clear();
}

void CPenMethodMngr::notify() {
  if (FOnChange) FOnChange(*this);
}

int32_t CPenMethodMngr::reset() {
  const int32_t old = count();
  // curIndex is left as it is, so it may point past the end; getCurObj then returns null through
  // getObj's range check.
  FItems.clear();
  return old;
}

void CPenMethodMngr::setCurIndex(int32_t idx) {
  // Any other invalid index is ignored, yet the notification still fires.
  if (idx == -1 || isValid(idx)) curIndex = idx;
  notify();
}

CPenMethodObj* CPenMethodMngr::getObj(int32_t idx) const {
  return isValid(idx) ? FItems[size_t(idx)].get() : nullptr;
}

int32_t CPenMethodMngr::findIndex(int32_t id) const {
  for (int32_t i = 0; i < count(); ++i) {
    if (FItems[size_t(i)]->Fid == id) return i;
  }
  return -1;
}

CPenMethodObj* CPenMethodMngr::getObjFromID(int32_t id, int32_t& idx) const {
  idx = findIndex(id);
  return getObj(idx);
}

int32_t CPenMethodMngr::getItemCount(TPaintMode AMode) const {
  int32_t n = 0;
  for (const auto& obj : FItems) {
    TPaintMode pm;
    if (obj->getPaintMode(pm) && pm == AMode) ++n;
  }
  return n;
}

int32_t CPenMethodMngr::appendMethod(const SPenMethodData& data, const SPenShapeData* shape,
                                     const std::u16string* name) {
  auto obj = std::make_unique<CPenMethodObj>(data);
  if (shape != nullptr) obj->setShape(*shape);
  if (name != nullptr) obj->setName(*name);
  return appendMethod(obj);
}

int32_t CPenMethodMngr::appendMethod(std::unique_ptr<CPenMethodObj>& obj) {
  return insertMethod(count(), obj);
}

int32_t CPenMethodMngr::appendMethodDup(const CPenMethodObj& obj) {
  auto dup = std::make_unique<CPenMethodObj>();
  dup->copy(obj);
  if (!dup->enable) return -1;
  return appendMethod(dup);
}

int32_t CPenMethodMngr::insertMethod(int32_t idx, std::unique_ptr<CPenMethodObj>& obj) {
  if (obj == nullptr || idx < 0 || idx > count()) return -1;
  // idx equal to count appends. The pointer is moved out only on success, so the caller's pointer
  // becomes null.
  FItems.insert(FItems.begin() + idx, std::move(obj));
  SetModified(true);
  return idx;
}

bool CPenMethodMngr::deleteMethod(int32_t idx) {
  if (!isValid(idx)) return false;
  FItems.erase(FItems.begin() + idx);
  // With three brushes and current 2, deleting index 2 makes current 1; deleting the only brush
  // makes it -1.
  if (curIndex >= count()) curIndex = count() - 1;
  SetModified(true);
  return true;
}

bool CPenMethodMngr::check() const {
  bool seen[kPaintModeCount] = {};
  for (const auto& obj : FItems) {
    TPaintMode pm;
    // Modes at or beyond kPaintModeCount are skipped so the array index stays in bounds.
    if (obj->getPaintMode(pm) && pm < kPaintModeCount) seen[pm] = true;
  }
  // The loop counts by integer value, so every value between the two ends needs a brush.
  for (int32_t pm = pmPencil3; pm <= pmAirBrush5; ++pm) {
    if (!seen[pm]) return false;
  }
  return true;
}

void CPenMethodMngr::SetModified(bool Value) {
  FModified = Value;
  notify();
}

void CPenMethodMngr::SetLastPath(const std::u16string& Value) {
  if (Value == FLastPath) return;
  FLastPath = Value;
  notify();
}
