// The active layer, the selection of layers, the commands on several layers
// and the recorded layer-set operations.
#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "main/brush/stroke.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerEventsDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

using namespace detail::layerEvents;
using detail::AddClippedAbove;
using detail::AddLayerAndClipMembers;
using detail::AddLayerRect;
using detail::KeepHistoryInStep;
using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

constexpr const char* kMsgLayerAddFailed = "レイヤーの追加に失敗しました";
constexpr const char* kLayersetCaptionBase = "レイヤーセット";

constexpr uint8_t kCmdLayersOpacity = 116;
constexpr uint8_t kCmdLayersMaskProtect = 117;
constexpr uint8_t kCmdLayersClipping = 118;

// Raster and text layers are the ordinary layers that are moved or gathered one at a time; set
// markers are handled through their pairs instead.
bool IsRasterOrText(const CLayerData& ALayer) {
  return ALayer.LayerType() == ltRaster || ALayer.LayerType() == ltText;
}

// A null result from getLayer, such as for an index outside the stack, counts as not being an end
// marker.
bool IsEndMarker(const CLayerMngr& ALayers, int32_t AIndex) {
  const CLayerData* layer = ALayers.getLayer(AIndex);
  return layer != nullptr && layer->LayerType() == ltSetEnd;
}

// The begin marker's index of the set ending at AEndIndex, or -1.
int32_t BeginOf(const CLayerMngr& ALayers, int32_t AEndIndex) {
  if (!IsEndMarker(ALayers, AEndIndex)) return -1;
  const int32_t begin = ALayers.indexOf(ALayers.getLayer(AEndIndex)->LayerSetPair());
  // The pair must be found in the stack and lie below the end marker. A missing pair or a
  // malformed one at or above the end gives -1, so callers can treat the index as "not a set".
  return begin >= 0 && begin < AEndIndex ? begin : -1;
}

// A block of one byte per layer, bottom to top; false when memory runs short.
bool ValuesOfAllLayers(const CLayerMngr& ALayers, uint8_t (*AValue)(const CLayerData&),
                       TUndoBlock& AValues) {
  try {
    // assign can throw std::bad_alloc; catching it lets the callers refuse the command before any
    // layer has changed.
    AValues.assign(size_t(ALayers.getLayerCount()), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Entry i holds layer i, so the block can later be matched to the stack by position.
  for (int32_t i = 0; i < ALayers.getLayerCount(); ++i)
    AValues[size_t(i)] = AValue(*ALayers.getLayer(i));
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The active layer

bool TPaper::EventLayerActive(TFlowImage* AFlow, int32_t AIndex) {
  // Choosing a begin marker activates its end marker instead, because a set is handled through its
  // end marker. For example, with a set at 3..7, asking for 3 makes 7 active. If the pair cannot
  // be found, the begin marker itself becomes active.
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  if (layer->LayerType() == ltSetBegin && layer->LayerSetPair() != nullptr) {
    const int32_t end = layerMngr->indexOf(layer->LayerSetPair());
    if (end >= 0) {
      AIndex = end;
      layer = getLayerData(end);
    }
  }
  layerMngr->setCurIndex(AIndex);
  // The stroke's mask protection follows the newly active layer.
  if (TStroke* stroke = getActiveStroke())
    (void)stroke->switchMaskProtection(layer->MaskProtected(), true);
  // Activating a layer drops any multiple selection; only the new active layer stays selected.
  deselectLayersExceptActive();
  if (AFlow != nullptr) (void)SetFlow(*AFlow, AIndex, true);
  return true;
}

bool TPaper::EventLayerActive(int32_t x, int32_t y, bool& AFound) {
  const int32_t index = getTopLevelLayerIndex(x, y);
  // AFound reports the hit on its own, apart from whether the activation then succeeded.
  AFound = index >= 0;
  return AFound && EventLayerActive(FFlowImage.get(), index);
}

// The walk goes bottom to top and overwrites the result at each hit, so the topmost layer with a
// non-empty pixel under (x, y) wins. A hidden or zero-opacity set is passed over whole, up to its
// end marker and that marker's clipping members. A visible set is entered layer by layer. The
// result is -1 when nothing is hit.
int32_t TPaper::getTopLevelLayerIndex(int32_t x, int32_t y) const {
  const CLayerMngr& layers = *layerMngr;
  const int32_t n = layers.getLayerCount();
  int32_t found = -1;
  int32_t i = 0;
  // Passing over a layer or set passes over its clipping members too.
  const auto skipWithMembers = [&](int32_t ALast) {
    // For example, a layer at 5 with two clipping members continues the walk at 8.
    return ALast + 1 + layers.countClipMember(ALast);
  };
  while (i < n) {
    const CLayerData& layer = *layers.getLayer(i);
    const bool shown = layer.Visible() && layer.Opacity() > 0;
    switch (layer.LayerType()) {
      case ltSetBegin: {
        const int32_t end = layers.indexOf(layer.LayerSetPair());
        // When the pair is missing or not above the begin marker, the walk steps by one so that it
        // never moves backwards.
        i = shown || end <= i ? i + 1 : skipWithMembers(end);
        break;
      }
      case ltSetEnd:
        ++i;
        break;
      default: {
        const CBlockVMTC* image = layer.Image();
        // The point is shifted by the layer's viewPos into the layer image's own coordinates
        // before the bounds check.
        const int32_t lx = x + layer.viewPos.x;
        const int32_t ly = y + layer.viewPos.y;
        const bool inside =
            image != nullptr && lx >= 0 && ly >= 0 && lx < image->Width() && ly < image->Height();
        // A pixel whose top byte is zero counts as a miss. Because a miss also skips the layer's
        // clipping members, a clipping member is never reported where its base layer misses.
        if (!shown || !inside || (image->getColor(lx, ly) >> 24) == 0) {
          i = skipWithMembers(i);
        } else {
          found = i;
          ++i;
        }
        break;
      }
    }
  }
  return found;
}

// ---------------------------------------------------------------------------
// The selection

// The selection changes under the change lock: a composite reads it through
// CanDragMove while a move or transform previews.
void TPaper::selectLayer(int32_t AIndex) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(AIndex);
  // Begin markers are never selected, since a set is represented by its end marker. Unknown
  // indices and indices already in the list are ignored, so the list holds no duplicates.
  if (layer == nullptr || layer->LayerType() == ltSetBegin || SelectedLayer(AIndex)) return;
  FSelectedLayerIndexList.push_back(AIndex);
}

void TPaper::selectLayers(int32_t A, int32_t B) {
  // The range is inclusive and may be given in either order. Each selectLayer call takes the
  // change lock by itself.
  for (int32_t i = std::min(A, B); i <= std::max(A, B); ++i)
    selectLayer(i);
}

void TPaper::deselectLayer(int32_t AIndex) {
  const TPaperWriteLock change = lockForChange();
  // The active layer cannot be deselected one at a time; only deselectAllLayers removes it.
  if (AIndex == ActiveLayer()) return;
  std::erase(FSelectedLayerIndexList, AIndex);
}

void TPaper::deselectAllLayers() {
  const TPaperWriteLock change = lockForChange();
  FSelectedLayerIndexList.clear();
}

void TPaper::deselectLayersExceptActive() {
  const TPaperWriteLock change = lockForChange();
  // The list becomes exactly one entry, the active index.
  FSelectedLayerIndexList.assign(1, ActiveLayer());
}

bool TPaper::SelectedLayer(int32_t AIndex) const {
  // This is a linear search; the list is expected to stay short.
  return std::find(FSelectedLayerIndexList.begin(), FSelectedLayerIndexList.end(), AIndex) !=
         FSelectedLayerIndexList.end();
}

bool TPaper::SelectedMultipleLayers() const {
  return FSelectedLayerIndexList.size() > 1;
}

bool TPaper::CanDragMove(int32_t AIndex) const {
  if (layerMngr == nullptr) return false;
  // True when any selected layer can move together with AIndex. With no layer manager it is false.
  return std::any_of(FSelectedLayerIndexList.begin(), FSelectedLayerIndexList.end(),
                     [&](int32_t s) { return layerMngr->canMoveTogether(s, AIndex); });
}

bool TPaper::CanSelectedLayersMaskProtect() const {
  // With an empty selection, all_of yields true.
  return std::all_of(FSelectedLayerIndexList.begin(), FSelectedLayerIndexList.end(),
                     [&](int32_t i) {
                       const CLayerData* layer = getLayerData(i);
                       return layer != nullptr && layer->LayerType() == ltRaster;
                     });
}

bool TPaper::SelectedLayersIsProtectedMask() const {
  // Unlike the two checks around it, this is any_of: one protected layer among the selection is
  // enough, and an empty selection yields false.
  return std::any_of(FSelectedLayerIndexList.begin(), FSelectedLayerIndexList.end(),
                     [&](int32_t i) {
                       const CLayerData* layer = getLayerData(i);
                       return layer != nullptr && layer->MaskProtected();
                     });
}

bool TPaper::SelectedLayersIsCliped() const {
  // With an empty selection this yields true.
  return std::all_of(FSelectedLayerIndexList.begin(), FSelectedLayerIndexList.end(),
                     [&](int32_t i) {
                       const CLayerData* layer = getLayerData(i);
                       return layer != nullptr && layer->isClipped();
                     });
}

bool TPaper::CanMoveSelectedLayers(int32_t ADst) const {
  const CLayerMngr& layers = *layerMngr;
  if (SelectedMultipleLayers()) {
    for (int32_t s : FSelectedLayerIndexList) {
      // A destination inside a selected set, from just above its begin marker up to its end
      // marker, would move the set into itself.
      const int32_t begin = BeginOf(layers, s);
      if (begin >= 0 && ADst >= begin + 1 && ADst <= s) return false;
    }
    // At the bottom or top slot, the move is refused only when that slot is itself selected.
    // Elsewhere it is refused when the layers on both sides of the drop point, ADst and ADst - 1,
    // are selected.
    if (ADst == layers.getMaxIndex() || ADst == 0) return !SelectedLayer(ADst);
    return !(SelectedLayer(ADst) && SelectedLayer(ADst - 1));
  }
  const int32_t active = ActiveLayer();
  const CLayerData* layer = getLayerData(active);
  if (layer == nullptr) return false;
  // Dropping a single layer at its own index or just above it leaves the stack as it was. For
  // example, with the active layer at 4, both 4 and 5 are refused.
  if (IsRasterOrText(*layer)) return ADst != active && ADst != active + 1;
  if (layer->LayerType() == ltSetEnd) return layers.CanMoveLayerset(ADst, active);
  return true;
}

bool TPaper::CanDropIntoLayerset(int32_t ADst) const {
  // Every selected layer must be droppable into the set at ADst. An empty selection passes.
  return std::all_of(FSelectedLayerIndexList.begin(), FSelectedLayerIndexList.end(),
                     [&](int32_t s) { return layerMngr->CanDropIntoLayerset(ADst, s); });
}

bool TPaper::CanDropIntoLayerset(int32_t ADst, int32_t ASrc) const {
  return layerMngr->CanDropIntoLayerset(ADst, ASrc);
}

bool TPaper::CanMoveLayerset(int32_t ADst, int32_t ASrc) const {
  return layerMngr->CanMoveLayerset(ADst, ASrc);
}

int32_t TPaper::getLayersetNestLevel(int32_t AIndex) const {
  return layerMngr->getNestLevel(AIndex);
}

void TPaper::BackupAllLayersOpacity() {
  const TPaperWriteLock change = lockForChange();
  // One opacity is kept per layer, in stack order, replacing any earlier backup.
  FTemporaryOpacityList.clear();
  for (const auto& layer : *layerMngr)
    FTemporaryOpacityList.push_back(layer->Opacity());
}

void TPaper::RestoreAllLayersOpacity() {
  const TPaperWriteLock change = lockForChange();
  // The restore goes by position up to the shorter of the two lengths. Layers added since the
  // backup keep their current opacity.
  const int32_t n = std::min(getLayerCount(), int32_t(FTemporaryOpacityList.size()));
  for (int32_t i = 0; i < n; ++i)
    getLayerData(i)->SetOpacity(uint8_t(FTemporaryOpacityList[size_t(i)]));
}

// ---------------------------------------------------------------------------
// Commands on several layers

bool detail::KeepHistoryInStep(TPaper& APaper, bool APushed) {
  // When the undo push failed, the stack has already changed without a matching record. Disposing
  // the whole history keeps older records from being applied to a stack they no longer describe.
  // APushed is returned unchanged.
  if (!APushed && APaper.isUndoEnable()) APaper.disposeUndoAll();
  return APushed;
}

bool TPaper::EventMultipleLayersOpacity(const std::vector<int32_t>& AIndexList, uint8_t AOpacity,
                                        bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  TUndoBlock before;
  // The opacity of every layer, not only the listed ones, is taken before anything changes. On a
  // memory failure the command is refused with no layer touched.
  if (ARecord &&
      !ValuesOfAllLayers(*layerMngr, [](const CLayerData& L) { return L.Opacity(); }, before))
    return false;
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  for (int32_t i : AIndexList)
    AddLayerRect(*layerMngr, i, rect, have);
  // FLastUpdateRect changes only when at least one listed layer supplied an area; otherwise the
  // previous rectangle stays.
  if (have) FLastUpdateRect = rect;
  for (int32_t i : AIndexList)
    if (CLayerData* layer = getLayerData(i)) layer->SetOpacity(AOpacity);
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayersCmd(MakeBasicState(*this), kCmdLayersOpacity,
                                              ActiveLayer(), IndexList16(AIndexList), AOpacity);
        },
        [&] {
          return paperundo::PushLayersValue(*this, udcnComplexOpacity,
                                            TUndoObject::block(std::move(before)), ActiveLayer(),
                                            int32_t(AOpacity), RectToBox(FLastUpdateRect));
        });
  return true;
}

bool TPaper::EventMultipleLayersMaskProtect(const std::vector<int32_t>& AIndexList, bool ALock,
                                            bool ARecord) {
  TUndoBlock before;
  // The block holds 1 or 0 per layer for the protection state before the change.
  if (ARecord &&
      !ValuesOfAllLayers(
          *layerMngr, [](const CLayerData& L) { return uint8_t(L.MaskProtected() ? 1 : 0); },
          before))
    return false;
  for (int32_t i : AIndexList) {
    CLayerData* layer = getLayerData(i);
    // Only raster layers take the lock; other listed layers are left as they are.
    if (layer != nullptr && layer->LayerType() == ltRaster) layer->SetLockTransparent(ALock);
  }
  bool result = true;
  if (ARecord)
    result = RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayersCmd(
                                            MakeBasicState(*this), kCmdLayersMaskProtect,
                                            ActiveLayer(), IndexList16(AIndexList), ALock ? 1 : 0);
        },
        [&] {
          // The box is empty because no pixels change and nothing needs redrawing.
          return paperundo::PushLayersValue(*this, udcnComplexMaskprotect,
                                            TUndoObject::block(std::move(before)), ActiveLayer(),
                                            ALock ? 1 : 0, sBox{0, 0, 0, 0});
        });
  const CLayerData* active = getActiveLayerData();
  // The active layer may be among the listed ones, so the stroke's mask protection is synced to it
  // afterwards.
  if (TStroke* stroke = getActiveStroke(); stroke != nullptr && active != nullptr)
    (void)stroke->switchMaskProtection(active->MaskProtected(), true);
  return result;
}

bool TPaper::EventMultipleLayersClipping(const std::vector<int32_t>& AIndexList, bool AClip,
                                         bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // The members a layer clips are there before clipping is switched on and
  // after it is switched off.
  const auto membersRect = [&] {
    sRect rect{{{0, 0, 0, 0}}};
    bool have = false;
    for (int32_t i : AIndexList)
      AddLayerAndClipMembers(*layerMngr, i, rect, have);
    return rect;
  };
  sRect rect{{{0, 0, 0, 0}}};
  // When clipping is switched on, the area is measured now, before the layers are clipped.
  if (AClip) rect = membersRect();
  TUndoBlock before;
  // This memory failure happens after the area was measured but before any layer changes, so
  // returning false leaves the stack untouched.
  if (ARecord &&
      !ValuesOfAllLayers(
          *layerMngr, [](const CLayerData& L) { return uint8_t(L.isClipped() ? 1 : 0); }, before))
    return false;
  for (int32_t i : AIndexList)
    if (CLayerData* layer = getLayerData(i)) (void)layer->ChangeUnderLyrClip(AClip);
  // When clipping is switched off, the area is measured after the change.
  if (!AClip) rect = membersRect();
  FLastUpdateRect = rect;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayersCmd(
                                            MakeBasicState(*this), kCmdLayersClipping,
                                            ActiveLayer(), IndexList16(AIndexList), AClip ? 1 : 0);
        },
        [&] {
          return paperundo::PushLayersValue(*this, udcnComplexClippingLayers,
                                            TUndoObject::block(std::move(before)), ActiveLayer(),
                                            AClip ? 1 : 0, RectToBox(FLastUpdateRect));
        });
  return true;
}

bool TPaper::ChangeLayersOpacity(uint8_t AOpacity, bool ARecord) {
  // The selection is copied, and the command works on that fixed copy.
  const std::vector<int32_t> selected = FSelectedLayerIndexList;
  return EventMultipleLayersOpacity(selected, AOpacity, ARecord);
}

bool TPaper::ProtectLayers(bool ALock, bool ARecord) {
  const std::vector<int32_t> selected = FSelectedLayerIndexList;
  return EventMultipleLayersMaskProtect(selected, ALock, ARecord);
}

bool TPaper::ChangeLayersClipping(bool AClip, bool ARecord) {
  const std::vector<int32_t> selected = FSelectedLayerIndexList;
  return EventMultipleLayersClipping(selected, AClip, ARecord);
}

// ---------------------------------------------------------------------------
// Layer sets

bool TPaper::eventLayersetCreate(int32_t AIndex, TLayerMode AMode, const std::string& ACaption,
                                 bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // A set adds two markers at once; room for one layer is not enough.
  if (!CanLayerAdd(int32_t(AMode)) || !layerMngr->CanAddLayers(2) || AIndex < 0 ||
      AIndex > getLayerCount())
    return false;
  const int32_t active = ActiveLayer();
  const int32_t end = layerMngr->InsertLayerSet(AIndex, AMode, ACaption, true);
  if (!layerMngr->chkIndex(end)) {
    ShowWarning(kMsgLayerAddFailed);
    return false;
  }
  // InsertLayerSet returns the end marker's index, with the begin marker directly below it. An
  // invalid index means no set was made, and the warning is shown.
  const int32_t begin = end - 1;
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  // Only layers clipped above the new end marker need redrawing, since an empty set draws nothing
  // of its own.
  AddClippedAbove(*layerMngr, end, rect, have);
  FLastUpdateRect = rect;
  bool result = true;
  if (ARecord)
    result = RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayersetCreate(MakeBasicState(*this), AIndex, uint8_t(AMode),
                                                   Utf8ToUtf16(ACaption));
        },
        [&] {
          // The undo entry finds the set again by its begin marker's unique ID and carries the
          // previously active index to restore.
          return paperundo::PushSetAdded(*this, begin, getLayerData(begin)->getUniqueID(), active,
                                         RectToBox(rect));
        });
  (void)EventLayerActive(FFlowImage.get(), end);
  return result;
}

bool TPaper::eventLayersetCreateFromSelectedLayers(int32_t AIndex, TLayerMode AMode,
                                                   const std::string& ACaption,
                                                   const std::vector<int32_t>& AIndexList,
                                                   bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // A set adds two markers at once; room for one layer is not enough.
  if (!CanLayerAdd(int32_t(AMode)) || !layerMngr->CanAddLayers(2) || AIndex < 0 ||
      AIndex > getLayerCount())
    return false;
  CLayerMngr& layers = *layerMngr;
  const int32_t n = layers.getLayerCount();
  // Everything the change needs is had before the stack is touched: the
  // snapshot, the lists of taken layers and room for the set's markers, so
  // that putting the taken layers back into the set cannot fail.
  std::unique_ptr<TUndoLayerList> snapshot;
  // Each taken layer is owned here while it is off the stack. from is the index it was popped
  // from; selected says whether it was in AIndexList.
  struct STaken {
    std::unique_ptr<CLayerData> layer;
    int32_t from;
    bool selected;
  };
  std::vector<STaken> taken;
  std::vector<const CLayerData*> movedSelected;
  try {
    snapshot = std::make_unique<TUndoLayerList>();
    snapshot->entries.reserve(size_t(n));
    taken.reserve(size_t(n));
    movedSelected.reserve(size_t(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Room for n + 2 layers is reserved so that putting the n taken layers back, plus the two
  // markers, cannot fail part way.
  if (!layers.reserveLayers(n + 2)) return false;
  // The snapshot references every layer in its current order, for undo to rebuild the stack.
  for (const auto& layer : layers)
    snapshot->addReference(*layer);
  const int32_t activeIndex = ActiveLayer();
  const CLayerData* activeLayer = getActiveLayerData();

  // Taken out top first; each with where it was, so that a failure can put
  // it back.
  int32_t target = AIndex;
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  const auto listed = [&](int32_t i) {
    return std::find(AIndexList.begin(), AIndexList.end(), i) != AIndexList.end();
  };
  // Popping from the top down keeps the indices of lower layers valid during the walk.
  for (int32_t a = n - 1; a >= 0; --a) {
    if (!listed(a)) continue;
    const CLayerData& layer = *layers.getLayer(a);
    if (IsRasterOrText(layer)) {
      AddLayerAndClipMembers(layers, a, rect, have);
      taken.push_back({layers.popAt(a), a, true});
      if (a < AIndex) --target;
    } else if (layer.LayerType() == ltSetEnd) {
      const int32_t begin = BeginOf(layers, a);
      // A listed end marker without a valid begin marker is left in place. Listed begin markers
      // are never taken by themselves; they move only with their end marker.
      if (begin < 0) continue;
      AddLayerAndClipMembers(layers, a, rect, have);
      // The whole set goes, from end marker down to begin marker. Inner layers are selected again
      // afterwards only if they were listed.
      for (int32_t i = a; i >= begin; --i) {
        taken.push_back({layers.popAt(i), i, listed(i)});
        if (i < AIndex) --target;
      }
      // The loop's decrement then continues just below the set's begin marker.
      a = begin;
    }
  }

  const int32_t end = layers.InsertLayerSet(target, AMode, ACaption, true);
  if (!layers.chkIndex(end)) {
    // Back where they were, lowest first.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
      (void)layers.insertAt(it->from, std::move(it->layer));
    layers.renumberIndex();
    ShowWarning(kMsgLayerAddFailed);
    return false;
  }
  CLayerData& endMarker = *layers.getLayer(end);
  CLayerData& beginMarker = *layers.getLayer(end - 1);
  // Each layer is inserted at the end marker's index, pushing the earlier ones up. Since taken
  // runs top first, the original order is kept inside the set.
  for (STaken& t : taken) {
    if (t.selected) movedSelected.push_back(t.layer.get());
    (void)layers.insertAt(end, std::move(t.layer));
  }
  layers.renumberIndex();
  // The active layer is found again by its object, since every index may have shifted. It is -1
  // when there was no active layer.
  const int32_t activeNow = activeLayer != nullptr ? layers.indexOf(activeLayer) : -1;
  FLastUpdateRect = rect;

  bool result = true;
  if (ARecord)
    result = RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayersetCreateFromLayers(
                                            MakeBasicState(*this), AIndex, uint8_t(AMode),
                                            Utf8ToUtf16(ACaption), IndexList16(AIndexList));
        },
        [&] {
          // Undo receives both new markers, in addition to the snapshot of the old order.
          auto markers = std::make_unique<TUndoLayerList>();
          markers->addReference(beginMarker);
          markers->addReference(endMarker);
          return paperundo::PushSetFromSelected(*this, TUndoObject(std::move(snapshot)),
                                                activeIndex, activeNow, RectToBox(rect),
                                                TUndoObject(std::move(markers)));
        });
  (void)EventLayerActive(FFlowImage.get(), activeNow >= 0 ? activeNow : layers.indexOf(&endMarker));
  // Activation reduced the selection to one layer, so the moved selected layers are selected again
  // at their new indices.
  for (const CLayerData* moved : movedSelected)
    selectLayer(layers.indexOf(moved));
  return result;
}

bool TPaper::layersetCreateFromSelectedLayers(int32_t AIndex, TLayerMode AMode,
                                              const std::string& ACaption) {
  const std::vector<int32_t> selected = FSelectedLayerIndexList;
  return eventLayersetCreateFromSelectedLayers(AIndex, AMode, ACaption, selected, true);
}

bool TPaper::eventLayersetDelete(int32_t AEndIndex, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const int32_t begin = BeginOf(*layerMngr, AEndIndex);
  // The stack never becomes empty: there would be no layer to work on.
  if (!CanLayerDelete() || begin < 0 || AEndIndex - begin + 1 >= getLayerCount()) return false;
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  AddLayerAndClipMembers(*layerMngr, AEndIndex, rect, have);
  FLastUpdateRect = rect;
  // The layer just below the set becomes active, or index 0 when the set starts at the bottom.
  const int32_t newActive = begin > 0 ? begin - 1 : 0;
  bool result = true;
  if (ARecord) {
    const int32_t endID = getLayerData(AEndIndex)->getUniqueID();
    SEvBasicState state;
    std::unique_ptr<TUndoLayerList> list;
    // The state and the undo list are allocated before the set is extracted, so a memory failure
    // leaves the stack unchanged.
    try {
      state = MakeBasicState(*this);
      list = std::make_unique<TUndoLayerList>();
      list->entries.reserve(size_t(AEndIndex - begin + 1));
    } catch (const std::bad_alloc&) {
      return false;
    }
    std::unique_ptr<CLayerList> set = layerMngr->ExtractLayerSet(AEndIndex);
    if (set == nullptr) return false;
    // The undo list takes ownership of the extracted layers, so undo can put them back.
    for (auto& layer : *set)
      list->addOwned(std::move(layer));
    result = RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayersetDelete(state, AEndIndex);
        },
        [&] {
          return paperundo::PushSetDeleted(*this, TUndoObject(std::move(list)), begin, AEndIndex,
                                           newActive, endID, RectToBox(rect));
        });
  } else if (!layerMngr->DeleteLayerSet(AEndIndex)) {
    return false;
  }
  (void)EventLayerActive(FFlowImage.get(), newActive);
  return result;
}

bool TPaper::eventLayersetInsert(int32_t ASrc, int32_t ADst, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  CLayerMngr& layers = *layerMngr;
  const int32_t begin = BeginOf(layers, ASrc);
  // A destination from just above the begin marker up to the end marker would move the set into
  // itself.
  if (begin < 0 || ADst < 0 || ADst > getLayerCount() || (ADst > begin && ADst <= ASrc))
    return false;
  CLayerData& endMarker = *layers.getLayer(ASrc);
  CLayerData& beginMarker = *layers.getLayer(begin);
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  AddLayerRect(layers, ASrc, rect, have);
  // Layers clipped above the set are redrawn, at both its old and its new place, when the end
  // marker is not clipped or uses pass-through mode.
  const bool clipsAbove = !endMarker.isClipped() || endMarker.Mode() == LM_PASSTHROUGH;
  if (clipsAbove) AddClippedAbove(layers, ASrc, rect, have);
  // undoDst is the destination that moves the set back. For a move down it is ASrc; otherwise it
  // is the begin marker's old index.
  const int32_t undoDst = ADst < ASrc ? ASrc : begin;
  SEvBasicState state;
  try {
    // The state is captured before the move, so the recorded event describes the stack as it was.
    state = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const bool moved = layers.MoveLayerSet(ASrc, ADst);
  const int32_t endNow = layers.indexOf(&endMarker);
  if (clipsAbove) AddClippedAbove(layers, endNow, rect, have);
  FLastUpdateRect = rect;
  bool result = moved;
  if (ARecord && moved)
    result = RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayersetInsert(state, ASrc, ADst);
        },
        // The record finds the set again by its begin marker.
        [&] {
          return paperundo::PushSetMoved(*this, ASrc, ADst, beginMarker.getUniqueID(), undoDst,
                                         RectToBox(rect));
        });
  (void)EventLayerActive(FFlowImage.get(), endNow);
  return result;
}

bool TPaper::eventLayersetDuplicate(int32_t AEndIndex, bool AChangeCaption, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  CLayerMngr& layers = *layerMngr;
  const int32_t begin = BeginOf(layers, AEndIndex);
  // Every layer of the set is copied, both markers included.
  if (begin < 0 || !CanLayerAdd(-1) || !layers.CanAddLayers(AEndIndex - begin + 1)) return false;
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  AddLayerRect(layers, AEndIndex, rect, have);
  FLastUpdateRect = rect;

  std::unique_ptr<TUndoLayerList> copies;
  try {
    copies = std::make_unique<TUndoLayerList>();
    copies->entries.reserve(size_t(AEndIndex - begin + 1));
    std::map<const CLayerData*, CLayerData*> copyOf;
    // The copies are built off the stack. Any failure returns before the stack is touched; the
    // copies made so far are released with the list.
    for (int32_t i = begin; i <= AEndIndex; ++i) {
      const CLayerData& src = *layers.getLayer(i);
      const CBlockVMTC* image = src.Image();
      auto copy = std::make_unique<CLayerData>(AEndIndex, false);
      if (image == nullptr ||
          !copy->createLayer(image->Width(), image->Height(), src.Mode(), src.LayerType()) ||
          !copy->copy(src))
        return false;
      // The scan runs bottom up, so a begin marker is copied before its end marker. The map links
      // the copied end marker to the copied begin marker, in both directions. Other copies start
      // with no pair.
      if (src.LayerType() == ltSetEnd) {
        const auto pair = copyOf.find(src.LayerSetPair());
        CLayerData* partner = pair != copyOf.end() ? pair->second : nullptr;
        copy->SetLayerSetPair(partner);
        if (partner != nullptr) partner->SetLayerSetPair(copy.get());
      } else {
        copy->SetLayerSetPair(nullptr);
      }
      copyOf[&src] = copy.get();
      copies->addOwned(std::move(copy));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int32_t count = copies->Count();
  CLayerData& endCopy = *copies->getLayer(count - 1);
  // With room for every copy, inserting them cannot fail half way.
  if (!layers.reserveLayers(layers.getLayerCount() + count)) return false;
  try {
    if (AChangeCaption) endCopy.SetCaption(layers.GetCopyCaption(AEndIndex));
    if (ARecord) {
      // The event is recorded before the stack changes. A refused push aborts the command while
      // the stack is still untouched.
      if (CEventMngr* recorder = TakingRecorder(*this))
        if (!recorder->pushEventLayersetDuplicate(MakeBasicState(*this), AEndIndex, AChangeCaption))
          return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Each copy goes in at AEndIndex + 1, from the top copy down, so the copies keep their order
  // directly above the source set. For example, copying a set at 3..6 places the copies at 7..10.
  for (int32_t k = count - 1; k >= 0; --k)
    (void)layers.insertAt(AEndIndex + 1, copies->entries[size_t(k)].release<CLayerData>());
  // The entries were released into the stack, so the emptied slots are cleared.
  copies->entries.clear();
  layers.renumberIndex();
  const int32_t endNow = layers.indexOf(&endCopy);
  (void)EventLayerActive(FFlowImage.get(), endNow);
  if (!ARecord) return true;
  // The event is already recorded at this point. If the undo push fails, KeepHistoryInStep drops
  // the history.
  return KeepHistoryInStep(
      *this,
      paperundo::PushSetDuplicated(*this, TUndoObject(std::move(copies)), endNow, AEndIndex + 1));
}

bool TPaper::eventLayersetMerge(int32_t AEndIndex, uint32_t AVersion, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  CLayerMngr& layers = *layerMngr;
  const int32_t begin = BeginOf(layers, AEndIndex);
  if (begin < 0) return false;
  // The merged layer is built before anything changes; a failure returns with the stack intact.
  std::unique_ptr<CLayerData> merged = layers.getMergedLayerSet(AEndIndex, AVersion);
  if (merged == nullptr) return false;
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  AddLayerRect(layers, AEndIndex, rect, have);
  // A pass-through set also affects the layers clipped above it, so their area is redrawn as well.
  if (layers.getLayer(AEndIndex)->Mode() == LM_PASSTHROUGH)
    AddClippedAbove(layers, AEndIndex, rect, have);
  FLastUpdateRect = rect;
  const int32_t mergedID = merged->getUniqueID();
  bool result = true;
  if (ARecord) {
    SEvBasicState state;
    std::unique_ptr<TUndoLayerList> list;
    try {
      state = MakeBasicState(*this);
      list = std::make_unique<TUndoLayerList>();
      list->entries.reserve(size_t(AEndIndex - begin + 1));
    } catch (const std::bad_alloc&) {
      return false;
    }
    // The set's layers leave room for the merged one: the insertion cannot fail.
    for (int32_t i = AEndIndex; i >= begin; --i)
      list->addOwned(layers.popAt(i));
    (void)layers.insertAt(begin, std::move(merged));
    layers.renumberIndex();
    result = RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayersetMerge(state, AEndIndex, AVersion);
        },
        [&] {
          return paperundo::PushSetMerged(*this, TUndoObject(std::move(list)), begin, mergedID,
                                          AEndIndex, RectToBox(rect));
        });
  } else {
    (void)layers.DeleteLayerSet(AEndIndex);
    (void)layers.insertAt(begin, std::move(merged));
  }
  layers.chkCurIndex();
  layers.renumberIndex();
  (void)EventLayerActive(FFlowImage.get(), begin);
  return result;
}

void TPaper::eventLayersetExpand(int32_t AEndIndex) {
  layerMngr->ExpandLayerSet(AEndIndex);
}

std::string TPaper::getLayersetDefaultCaption() const {
  // The caption is the base text followed by the number of sets plus one. For example, with 2 sets
  // the suffix is 3.
  return std::string(kLayersetCaptionBase) + std::to_string(layerMngr->TotalLayerSet() + 1);
}

void TPaper::setLayerSetPair() {
  const TPaperWriteLock change = lockForChange();
  // The open begin markers form a stack. Walking bottom up, each end marker pairs with the nearest
  // unmatched begin marker below it. For example, begin markers at 1 and 3 with end markers at 5
  // and 7 give 3 with 5 and 1 with 7.
  std::vector<CLayerData*> open;
  for (const auto& item : *layerMngr) {
    CLayerData& layer = *item;
    if (layer.LayerType() == ltSetBegin) {
      open.push_back(&layer);
      continue;
    }
    // An end marker with no open begin marker below it keeps its old pair. Begin markers still
    // open at the top are left unchanged.
    if (layer.LayerType() != ltSetEnd || open.empty()) continue;
    CLayerData& begin = *open.back();
    open.pop_back();
    layer.SetLayerSetPair(&begin);
    begin.SetLayerSetPair(&layer);
    // The end marker is the reference: the begin marker takes its expand state, opacity, mode,
    // clipping and visibility. Setters are called only where the values differ.
    if (begin.IsExpand() != layer.IsExpand()) begin.ChangeExpand();
    if (begin.Opacity() != layer.Opacity()) begin.SetOpacity(layer.Opacity());
    if (begin.Mode() != layer.Mode()) begin.SetMode(layer.Mode());
    if (begin.isClipped() != layer.isClipped()) (void)begin.ChangeUnderLyrClip(layer.isClipped());
    if (begin.Visible() != layer.Visible()) begin.SetVisible(layer.Visible());
  }
}
