// The layer stack itself: access, insertion and removal, visibility and the
// undo glue.
#include "main/layers/layer2.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "main/layers/layer2Detail.h"
#include "main/layers/previewLimits.h"
#include "main/layers/undoUty.h"
#include "main/raster/rectConvert.h"
#include "main/raster/warning.h"

using detail::layer2::BackupPerLayer;
using detail::layer2::IsRasterOrText;
using detail::layer2::kMsgLayerInitFailed;

namespace {

// Warning shown by the insertion paths when they are given a negative index.
constexpr std::string_view kMsgBadLayerIndex = "不正なレイヤーインデックスです";
constexpr std::string_view kMsgLayerAddFailed = "レイヤーの追加に失敗しました";
// Shown when an undo record fails to restore; doUndoRedo clears every record right after showing
// it.
constexpr std::string_view kMsgUndoFailed =
    "アンドゥに失敗しました\rすべてのアンドゥはクリアされます";

}  // namespace

// ---------------------------------------------------------------------------
// Construction and access

CLayerMngr::CLayerMngr(int32_t capacity) : prevSize{kLayerListPreviewMax, kLayerListPreviewMax} {
  // groupAry is set up here and released in the destructor, so the two calls must stay paired.
  DynArrayInit(groupAry);
  // Capacity is only a reservation. A non-positive value reserves nothing, and anything above
  // kLayerLimit is capped at it. The list itself always starts empty.
  if (capacity > 0) FItems.reserve(size_t(std::min(capacity, kLayerLimit)));
}

CLayerMngr::~CLayerMngr() {
  // deleteAll frees the layers and clears the list before groupAry is released.
  deleteAll();
  DynArrayFree(groupAry);
}

void CLayerMngr::setPaperSize(int32_t w, int32_t h) {
  // Only recorded here. insertLayer copies it into each new layer's viewSize, and layers already
  // in the stack keep theirs.
  wholeSize = sSize{w, h};
}

CLayerData* CLayerMngr::getLayer(int32_t index) const {
  // chkIndex guards the vector access, so a -1 from findLayer maps straight to nullptr.
  return chkIndex(index) ? FItems[size_t(index)].get() : nullptr;
}

int32_t CLayerMngr::getTextLayerCount() const {
  return int32_t(
      std::count_if(FItems.begin(), FItems.end(), [](const auto& L) { return L->isTextLayer(); }));
}

int32_t CLayerMngr::setCurIndex(int32_t index) {
  // An invalid index leaves the active index unchanged, so the return value tells the caller which
  // layer is really active.
  if (chkIndex(index)) FActiveIndex = index;
  return FActiveIndex;
}

// Clamps the active index down to the last layer. When it then sits on a begin marker, it moves up
// to that set's end marker. On an empty list n - 1 is -1, so the active index becomes -1. An
// unpaired begin marker stays active.
void CLayerMngr::chkCurIndex() {
  const int32_t n = getLayerCount();
  if (FActiveIndex >= n) FActiveIndex = n - 1;
  if (isType(FActiveIndex, ltSetBegin)) {
    const int32_t e = pairIndex(FActiveIndex);
    // Example: in a list of 9, active index 3 is a begin marker whose end marker is at 7, so the
    // active index becomes 7.
    if (e >= 0) FActiveIndex = std::min(e, n - 1);
  }
}

void CLayerMngr::renumberIndex() {
  // Needed after every change of order, because indexOf's fast path and the callers rely on each
  // layer's stored index.
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->__setIndex(int32_t(i));
}

int32_t CLayerMngr::index2id(int32_t index) const {
  return chkIndex(index) ? FItems[size_t(index)]->getUniqueID() : -1;
}

int32_t CLayerMngr::findLayer(int32_t id) const {
  // A linear scan. With duplicate IDs the lowest position wins.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->getUniqueID() == id) return int32_t(i);
  return -1;
}

bool CLayerMngr::findLayer(int32_t id, int32_t& AIndex, CLayerData*& ALayer) const {
  AIndex = findLayer(id);
  // getLayer(-1) yields nullptr, so the bool alone tells whether the ID was found. AIndex is -1 in
  // that case.
  ALayer = getLayer(AIndex);
  return ALayer != nullptr;
}

int32_t CLayerMngr::indexOf(const CLayerData* ALayer) const {
  if (ALayer == nullptr) return -1;
  // The layer's own index is right whenever the list has been renumbered.
  const int32_t k = ALayer->getIndex();
  // The fast path accepts the stored index only when the pointer at that position matches. A stale
  // index falls through to the full scan.
  if (chkIndex(k) && FItems[size_t(k)].get() == ALayer) return k;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ALayer) return int32_t(i);
  return -1;
}

void CLayerMngr::updatePreviewAll() {
  for (auto& L : FItems)
    L->updatePreview();
}

bool CLayerMngr::resizeLayerPreview(int32_t index) {
  // Uses the stack's thumbnail size, which the constructor starts at kLayerListPreviewMax in both
  // directions.
  return resizeLayerPreview(index, prevSize.x, prevSize.y);
}

bool CLayerMngr::resizeLayerPreview(int32_t index, int32_t w, int32_t h) {
  CLayerData* L = getLayer(index);
  return L != nullptr && L->resizePreview(w, h);
}

bool CLayerMngr::hasUndoMngr() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto& L) { return L->hasUndo(); });
}

void CLayerMngr::freeUndoMngrAll() {
  for (auto& L : FItems)
    L->freeUndo();
}

// Summed in 64 bits so that many large layers do not overflow the total.
uint64_t CLayerMngr::calcUndoMemSize() const {
  uint64_t n = 0;
  for (const auto& L : FItems)
    n += L->calcUndoMemSize();
  return n;
}

uint64_t CLayerMngr::calcMemSize() const {
  uint64_t n = 0;
  for (const auto& L : FItems)
    n += L->calcMemSize();
  return n;
}

bool CLayerMngr::isType(int32_t index, eLayerType t) const {
  return chkIndex(index) && FItems[size_t(index)]->LayerType() == t;
}

int32_t CLayerMngr::pairIndex(int32_t index) const {
  if (!chkIndex(index)) return -1;
  const CLayerData& L = *FItems[size_t(index)];
  // A null pair makes indexOf return -1, which fails both checks below.
  const int32_t k = indexOf(L.LayerSetPair());
  // A partner on the wrong side would send the walks below in circles; such
  // a marker is treated as unpaired.
  if (L.LayerType() == ltSetBegin) return k > index && isType(k, ltSetEnd) ? k : -1;
  // Example: a begin marker at 2 paired with an end marker at 6 gives 6. A begin marker at 6
  // pointing to an end marker at 2 gives -1.
  if (L.LayerType() == ltSetEnd) return k >= 0 && k < index && isType(k, ltSetBegin) ? k : -1;
  return -1;
}

// ---------------------------------------------------------------------------
// Insertion and removal

bool CLayerMngr::reserveLayers(int32_t ACount) {
  try {
    // A negative count reserves nothing. Reserve never shrinks, so a count below the current
    // capacity succeeds without change. Catching std::exception covers both bad_alloc and
    // length_error.
    FItems.reserve(size_t(std::max(ACount, 0)));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

int32_t CLayerMngr::insertAt(int32_t index, std::unique_ptr<CLayerData> ALayer) {
  if (ALayer == nullptr) return -1;  // the stack holds no empty entries
  const int32_t n = getLayerCount();
  // An index equal to the count takes the append path, as does any index past the end or any
  // negative index. All of these return n.
  if (index >= 0 && index <= n - 1) {
    FItems.insert(FItems.begin() + index, std::move(ALayer));
    return index;
  }
  FItems.push_back(std::move(ALayer));
  return n;
}

int32_t CLayerMngr::insertLayer(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                                bool withUndo, uint8_t opacity, bool visible) {
  // Delegates to the typed overload with ltRaster. On failure that overload has already warned.
  const int32_t pos = insertLayer(index, width, height, mode, ltRaster, withUndo, opacity, visible);
  if (pos < 0) return pos;
  // A layer put directly below a clipped member joins that clipping group.
  if (isClippingOfUpperLayer(pos)) FItems[size_t(pos)]->ChangeUnderLyrClip(true);
  return pos;
}

int32_t CLayerMngr::insertLayer(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                                eLayerType layerType, bool withUndo, uint8_t opacity,
                                bool visible) {
  if (index < 0) {
    ShowWarning(kMsgBadLayerIndex);
    return -1;
  }
  try {
    // Built with the requested index. renumberIndex below overwrites it with the real position
    // when the index was past the end.
    auto layer = std::make_unique<CLayerData>(index, withUndo);
    // On failure the unique_ptr frees the half-made layer as it goes out of scope.
    if (!layer->createLayer(width, height, mode, layerType)) {
      ShowWarning(kMsgLayerInitFailed);
      return -1;
    }
    // The reference is taken before the move, since layer is empty afterwards. The list owns the
    // object it refers to from then on.
    CLayerData& L = *layer;
    // insertAt either takes the layer or, failing, frees it with the list
    // unchanged; nothing after it can fail.
    const int32_t pos = insertAt(index, std::move(layer));
    L.SetOpacity(opacity);
    L.SetVisible(visible);
    L.viewSize = wholeSize;
    // The first layer put into an empty list becomes active. Otherwise the active index keeps its
    // number, even if that position now holds a different layer.
    if (FActiveIndex == -1) FActiveIndex = 0;
    renumberIndex();
    return pos;
  } catch (const std::exception&) {
    ShowWarning(kMsgLayerAddFailed);
    return -1;
  }
}

int32_t CLayerMngr::addLayer(int32_t width, int32_t height, TLayerMode mode, bool withUndo,
                             uint8_t opacity, bool visible) {
  // An index equal to the count is not negative, so it passes the check and appends.
  return insertLayer(getLayerCount(), width, height, mode, withUndo, opacity, visible);
}

int32_t CLayerMngr::addLayer(int32_t width, int32_t height, TLayerMode mode, eLayerType layerType,
                             bool withUndo, uint8_t opacity, bool visible) {
  return insertLayer(getLayerCount(), width, height, mode, layerType, withUndo, opacity, visible);
}

int32_t CLayerMngr::addLayerAt(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                               bool withUndo, uint8_t opacity, bool visible) {
  return insertLayer(index, width, height, mode, withUndo, opacity, visible);
}

int32_t CLayerMngr::addLayerAt(int32_t index, int32_t width, int32_t height, TLayerMode mode,
                               eLayerType layerType, bool withUndo, uint8_t opacity, bool visible) {
  return insertLayer(index, width, height, mode, layerType, withUndo, opacity, visible);
}

int32_t CLayerMngr::insertLayer(int32_t index, std::unique_ptr<CLayerData>&& ALayer) {
  if (index < 0) {
    ShowWarning(kMsgBadLayerIndex);
    return -1;
  }
  if (ALayer == nullptr) return -1;
  try {
    // Reserving first means the insertion below cannot run short of room. ALayer is therefore
    // moved from only once success is certain.
    FItems.reserve(FItems.size() + 1);
  } catch (const std::exception&) {
    ShowWarning(kMsgLayerAddFailed);
    return -1;
  }
  const int32_t pos = insertAt(index, std::move(ALayer));
  // The active index is -1 only while the list is empty.
  if (FActiveIndex == -1) FActiveIndex = 0;
  // Unlike the constructing overload, this one also moves the active index off a begin marker.
  chkCurIndex();
  renumberIndex();
  return pos;
}

std::unique_ptr<CLayerData> CLayerMngr::popAt(int32_t index) {
  if (!chkIndex(index)) return nullptr;
  // The slot's owner is moved out before the erase so that ownership passes to the caller. The
  // layer's stored index is left stale.
  std::unique_ptr<CLayerData> L = std::move(FItems[size_t(index)]);
  FItems.erase(FItems.begin() + index);
  return L;
}

std::unique_ptr<CLayerData> CLayerMngr::removeAt(int32_t index) {
  std::unique_ptr<CLayerData> L = popAt(index);
  // The active index is clamped after the list shrinks. Removing the only layer leaves it at -1.
  chkCurIndex();
  renumberIndex();
  return L;
}

void CLayerMngr::deleteAt(int32_t index) {
  (void)popAt(index);
}

bool CLayerMngr::deleteLayer(int32_t index) {
  if (!chkIndex(index)) return false;
  deleteAt(index);
  chkCurIndex();
  renumberIndex();
  return true;
}

int32_t CLayerMngr::deleteAll() {
  const int32_t n = getLayerCount();
  for (auto& L : FItems)
    L.reset();
  FItems.clear();
  // With the list empty, the n - 1 clamp in chkCurIndex sets a non-negative active index to -1.
  chkCurIndex();
  return n;
}

std::unique_ptr<CLayerData> CLayerMngr::__replaceLayerData(int32_t index,
                                                           std::unique_ptr<CLayerData>&& ALayer) {
  if (!chkIndex(index) || ALayer == nullptr) return nullptr;
  // exchange hands back the old owner while the slot takes the new layer in one step.
  std::unique_ptr<CLayerData> old = std::exchange(FItems[size_t(index)], std::move(ALayer));
  renumberIndex();
  return old;
}

bool CLayerMngr::swapLayer(int32_t index, CLayerList& AOther, int32_t otherIndex,
                           bool renumberOther) {
  // The other entry must exist and be non-null, because this list holds no empty entries.
  if (!chkIndex(index) || otherIndex < 0 || size_t(otherIndex) >= AOther.size() ||
      AOther[size_t(otherIndex)] == nullptr)
    return false;
  std::swap(FItems[size_t(index)], AOther[size_t(otherIndex)]);
  renumberIndex();
  if (renumberOther)
    for (size_t i = 0; i < AOther.size(); ++i)
      if (AOther[i] != nullptr) AOther[i]->__setIndex(int32_t(i));
  return true;
}

bool CLayerMngr::swapLayer(int32_t index, CLayerMngr& AOther, int32_t otherIndex,
                           bool renumberOther) {
  // Within one stack both indices are checked against this list, and the list is renumbered once.
  // renumberOther is ignored here.
  if (&AOther == this) {
    if (!chkIndex(index) || !chkIndex(otherIndex)) return false;
    std::swap(FItems[size_t(index)], FItems[size_t(otherIndex)]);
    renumberIndex();
    return true;
  }
  return swapLayer(index, AOther.FItems, otherIndex, renumberOther);
}

bool CLayerMngr::copyLayer(int32_t dst, int32_t src) {
  if (!chkIndex(dst) || !chkIndex(src)) return false;
  // Returns true without copying anything.
  if (dst == src) return true;  // a layer is already a copy of itself
  return FItems[size_t(dst)]->copy(*FItems[size_t(src)]);
}

int32_t CLayerMngr::moveLayer(int32_t dst, int32_t src) {
  // dst is not range-checked here but clamped next, so a dst past the top moves the layer to the
  // top. If the clamp lands back on src, the rotation is a no-op and src is returned.
  if (dst == src || !chkIndex(src)) return -1;
  dst = std::clamp(dst, 0, getMaxIndex());
  // Popping at src and inserting at dst is a rotation of the range between.
  const auto b = FItems.begin();
  // Example: on [A,B,C,D,E], src 1 and dst 3 give [A,C,D,B,E]. src 3 and dst 1 give [A,D,B,C,E].
  if (src < dst)
    std::rotate(b + src, b + src + 1, b + dst + 1);
  else
    std::rotate(b + dst, b + src, b + src + 1);
  renumberIndex();
  return dst;
}

// ---------------------------------------------------------------------------
// Visibility

int32_t CLayerMngr::getVisibleCount() const {
  return int32_t(
      std::count_if(FItems.begin(), FItems.end(), [](const auto& L) { return L->Visible(); }));
}

// Counts visible raster and text layers and never counts markers. A hidden paired set is skipped
// with all its contents. A visible set is entered at i + 1, so its members are counted one by one
// and any hidden nested set inside is skipped in turn.
int32_t CLayerMngr::getVisibleCountEx() const {
  const int32_t n = getLayerCount();
  int32_t count = 0;
  int32_t i = 0;
  while (i < n) {
    const CLayerData& L = *FItems[size_t(i)];
    if (L.LayerType() == ltSetBegin) {
      const int32_t e = pairIndex(i);
      // Example: a hidden begin marker at 0 with its end at 4 sends i to 5, so layers 1 to 3 are
      // not counted whatever their own visibility. An unpaired begin marker just advances.
      i = e >= 0 && !L.Visible() ? e + 1 : i + 1;
      continue;
    }
    if (IsRasterOrText(L) && L.Visible()) ++count;
    ++i;
  }
  return count;
}

bool CLayerMngr::makeVisBackup(std::vector<uint8_t>& ABuffer) const {
  // BackupPerLayer writes one byte per layer from the lambda: 1 for visible, 0 for hidden.
  return BackupPerLayer(FItems, ABuffer,
                        [](const CLayerData& L) { return uint8_t(L.Visible() ? 1 : 0); });
}

void CLayerMngr::SetLayerVisible(int32_t index, bool visible) {
  CLayerData* L = getLayer(index);
  if (L == nullptr) return;
  L->SetVisible(visible);
  // The partner comes straight from LayerSetPair, without the position checks pairIndex makes.
  if (L->LayerSetPair() != nullptr) L->LayerSetPair()->SetVisible(visible);
}

bool CLayerMngr::visAll(bool visible) {
  // An empty list reports false, and nothing is changed.
  if (FItems.empty()) return false;
  for (auto& L : FItems)
    L->SetVisible(visible);
  return true;
}

// A visible set is not hidden as a whole. Its markers keep their state and only its contents are
// flipped, with nested sets following the same rule. A hidden set instead has both markers shown.
void CLayerMngr::flipSet(int32_t beginIndex, int32_t endIndex) {
  CLayerData& end = *FItems[size_t(endIndex)];
  if (!end.Visible()) {
    // A hidden set is shown as it was; its members keep their visibility.
    end.SetVisible(true);
    FItems[size_t(beginIndex)]->SetVisible(true);
    return;
  }
  // The range beginIndex + 1 to endIndex (exclusive) leaves out both markers.
  flipRange(beginIndex + 1, endIndex);
}

void CLayerMngr::flipRange(int32_t first, int32_t last) {
  int32_t i = first;
  while (i < last) {
    // Only a set that closes before last is handled as a unit. An unpaired begin marker, one whose
    // end lies at or beyond last, or a lone end marker is flipped like a plain layer.
    const int32_t e = isType(i, ltSetBegin) ? pairIndex(i) : -1;
    if (e >= 0 && e < last) {
      flipSet(i, e);
      i = e + 1;
      continue;
    }
    CLayerData& L = *FItems[size_t(i)];
    L.SetVisible(!L.Visible());
    ++i;
  }
}

bool CLayerMngr::visFlip() {
  if (FItems.empty()) return false;
  // The whole stack is the range [0, count), so every top-level set goes through flipSet.
  flipRange(0, getLayerCount());
  return true;
}

// Shows the target layer and every set enclosing it, and hides each other set met by the walk as a
// unit. Plain layers are set visible only when they are the target. Inside a set that holds the
// target the walk goes member by member, while sets off the path are hidden without touching their
// members.
bool CLayerMngr::visOnlyImpl(int32_t index, bool keepEndMarkers) {
  if (!chkIndex(index)) return false;
  const int32_t n = getLayerCount();
  int32_t i = 0;
  while (i < n) {
    CLayerData& L = *FItems[size_t(i)];
    const int32_t e = L.LayerType() == ltSetBegin ? pairIndex(i) : -1;
    if (e >= 0) {
      CLayerData& end = *FItems[size_t(e)];
      // The target is one of this set's markers: both markers are shown and the members are
      // skipped, keeping their visibility.
      if (index == i || index == e) {
        L.SetVisible(true);
        end.SetVisible(true);
        i = e + 1;
      } else if (index > i && index < e) {
        L.SetVisible(true);
        end.SetVisible(true);
        ++i;
      } else {
        L.SetVisible(false);
        end.SetVisible(false);
        i = e + 1;
      }
      continue;
    }
    // The end marker of an enclosing set is reached here after being shown above. visOnly hides it
    // again because i == index is false, while visOnlyEx leaves every end marker reached here as
    // it was.
    if (!(keepEndMarkers && L.LayerType() == ltSetEnd)) L.SetVisible(i == index);
    ++i;
  }
  return true;
}

bool CLayerMngr::visOnly(int32_t index) {
  return visOnlyImpl(index, false);
}

bool CLayerMngr::visOnlyEx(int32_t index) {
  return visOnlyImpl(index, true);
}

int32_t CLayerMngr::changeVis(int32_t index, int32_t count, bool visible) {
  if (!chkIndex(index) || count <= 0) return 0;
  // The count is cut to the layers from index up. Example: index 8 and count 5 in a list of 10 set
  // layers 8 and 9 and return 2.
  count = std::min(count, getLayerCount() - index);
  for (int32_t i = index; i < index + count; ++i)
    FItems[size_t(i)]->SetVisible(visible);
  return count;
}

// ---------------------------------------------------------------------------
// Undo glue

bool CLayerMngr::doUndo(CUndoMngrEx& AUndoMngr, int32_t& layerIndex, TRect& ARect,
                        udUpdateType& updateType) {
  return doUndoRedo(AUndoMngr, false, layerIndex, ARect, updateType);
}

bool CLayerMngr::doRedo(CUndoMngrEx& AUndoMngr, int32_t& layerIndex, TRect& ARect,
                        udUpdateType& updateType) {
  return doUndoRedo(AUndoMngr, true, layerIndex, ARect, updateType);
}

bool CLayerMngr::doUndoRedo(CUndoMngrEx& AUndoMngr, bool redo, int32_t& layerIndex, TRect& ARect,
                            udUpdateType& updateType) {
  CUndoData* top = nullptr;
  // Reads the top record without removing it, so its layer can be located first.
  const bool haveTop = redo ? AUndoMngr.getTopRedo(top) : AUndoMngr.getTopUndo(top);
  if (!haveTop || top == nullptr) {
    layerIndex = -1;
    // The outputs are reset so that a caller never acts on stale values when there is nothing to
    // restore.
    updateType = 0;
    return false;
  }
  updateType = top->getUpdateType();
  // The record names its layer by uniqueID, because positions may have changed since the record
  // was made.
  layerIndex = findLayer(top->getLayerID());
  CLayerData* layer = getLayer(layerIndex);
  // Only structural records can be restored without their layer.
  if (layer == nullptr && top->getDataType() != uddtComplex) {
    if (redo)
      AUndoMngr.popRedo();
    else
      AUndoMngr.popUndo();
    return false;
  }
  sBox box{};
  // For a complex record the layer may be nullptr with layerIndex -1; both are passed on as found.
  const bool ok =
      redo ? AUndoMngr.popRedo(layerIndex, layer, box) : AUndoMngr.popUndo(layerIndex, layer, box);
  if (ok) {
    // The box is converted into the caller's TRect only on success. ARect is untouched otherwise.
    ARect = BoxToTRect(box);
    return true;
  }
  // A failed redo leaves the history as it is.
  if (!redo) {
    // The history no longer matches the document.
    ShowWarning(kMsgUndoFailed);
    AUndoMngr.cleanAll();
  }
  return false;
}
