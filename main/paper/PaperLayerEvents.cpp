// The recorded operations on one layer at a time that change the stack or a
// layer's identity: add, delete, copy, reorder, rename, transparency lock
// and the layer-options dialog, with the checks the user interface asks.
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "main/brush/stroke.h"
#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerEventsDetail.h"
#include "main/paper/paperLayerMoveDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/system/bugCheck.h"

using namespace detail::layerEvents;
using detail::AddClippedAbove;
using detail::AddLayerAndClipMembers;
using detail::AddLayerRect;
using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::layerMove::MakeGrownLayer;

namespace {

// Warning shown by FailLayerShortOfMemory when a recorded operation cannot finish for lack of
// memory.
constexpr const char* kMsgLayerMemoryShort = "メモリ不足により正常に実行できませんでした";

// Command codes for pushEventLayerCmd. Delete, copy and move share that one packet kind and differ
// only by this value.
constexpr uint8_t kCmdLayerDelete = 1;
constexpr uint8_t kCmdLayerCopy = 3;
constexpr uint8_t kCmdLayerMove = 4;

// Delete, copy and insert act only on these two layer types. A null layer, a set end or any other
// type is refused.
bool IsRasterOrText(const CLayerData* ALayer) {
  return ALayer != nullptr && (ALayer->LayerType() == ltRaster || ALayer->LayerType() == ltText);
}

// Packs a layer's display state into the attribute record of the transparency-lock packet. The
// index is cut to 16 bits, and each true boolean adds one flag bit; a visible, clipped layer gives
// kEvLayerVisible | kEvLayerClipped.
SEvLayerAttr LayerAttrOf(const CLayerData& ALayer, int32_t AIndex) {
  SEvLayerAttr attr;
  attr.index = uint16_t(AIndex);
  attr.mode = uint8_t(ALayer.Mode());
  attr.opacity = ALayer.Opacity();
  attr.flags = uint16_t((ALayer.Visible() ? kEvLayerVisible : 0) |
                        (ALayer.MaskProtected() ? kEvLayerLockTransparent : 0) |
                        (ALayer.isClipped() ? kEvLayerClipped : 0) |
                        (ALayer.ditherEnable ? kEvLayerDither : 0));
  return attr;
}

// Yields 0 when no layer is active. Undo entries keep this ID so they can find the old active
// layer again after indices shift.
int32_t ActiveLayerID(const TPaper& APaper) {
  const CLayerData* active = APaper.getActiveLayerData();
  return active != nullptr ? active->getUniqueID() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Checks

bool TPaper::CanLayerAdd(int32_t AMode) const {
  // The manager's own limit is checked first, whatever the mode.
  if (!layerMngr->canAddLayer()) return false;
  // A negative mode skips the mode check. Otherwise the mode must lie below LM_MAX_NUM, so a mode
  // equal to LM_MAX_NUM is refused.
  return AMode < 0 || AMode < LM_MAX_NUM;
}

// True when the selection, counted as it would be removed, is smaller than the whole stack, so at
// least one layer would remain.
bool TPaper::CanLayerDelete() const {
  const CLayerMngr& layers = *layerMngr;
  // The ranges of the selected sets; their members are not counted again.
  std::vector<std::pair<int32_t, int32_t>> sets;
  // First pass: each selected set end whose begin lies below it marks the range (begin, end) of a
  // set being deleted.
  for (int32_t s : FSelectedLayerIndexList) {
    const CLayerData* layer = layers.getLayer(s);
    if (layer == nullptr || layer->LayerType() != ltSetEnd) continue;
    const int32_t begin = layers.indexOf(layer->LayerSetPair());
    if (begin >= 0 && begin < s) sets.emplace_back(begin, s);
  }
  // The test is strict, so a set's own begin and end are not inside its range. Only the layers
  // between them are skipped.
  const auto insideSelectedSet = [&](int32_t i) {
    return std::any_of(sets.begin(), sets.end(),
                       [&](const auto& r) { return i > r.first && i < r.second; });
  };
  int64_t count = 0;
  for (int32_t s : FSelectedLayerIndexList) {
    const CLayerData* layer = layers.getLayer(s);
    // A layer inside a selected set is already counted by that set's range. Counting it again
    // would overstate the deletion.
    if (layer == nullptr || insideSelectedSet(s)) continue;
    if (IsRasterOrText(layer)) {
      ++count;
    } else if (layer->LayerType() == ltSetEnd) {
      const int32_t begin = layers.indexOf(layer->LayerSetPair());
      // A set counts from begin to end inclusive. For example, begin 2 and end 5 count 4 layers.
      if (begin >= 0 && begin < s) count += s - begin + 1;
    }
  }
  // The count is int64_t, so summing many set ranges cannot overflow before the comparison.
  return count < layers.getLayerCount();
}

// Gives a freshly inserted layer the group level of the layer above it when the level rises at its
// place. Returns true only when the level was changed.
bool TPaper::chgGroupLevelOnInsertLayer(int32_t AIndex) {
  CLayerData* layer = getLayerData(AIndex);
  const CLayerData* below = getLayerData(AIndex - 1);
  const CLayerData* above = getLayerData(AIndex + 1);
  // At either edge of the stack one neighbour is missing, so the level is left alone.
  if (layer == nullptr || below == nullptr || above == nullptr) return false;
  // Example: below at level 0, above at level 1 and the new layer at level 0 gives the new layer
  // level 1. With below at 1 and above at 0, nothing changes.
  if (below->getGroupLevel() >= above->getGroupLevel()) return false;
  if (layer->getGroupLevel() == above->getGroupLevel()) return false;
  (void)layer->setGroupLevel(above->getGroupLevel());
  return true;
}

// ---------------------------------------------------------------------------
// Failure

bool detail::layerEvents::FailLayerShortOfMemory(TPaper& APaper, bool ARecord) {
  // Only recorded operations warn and drop the whole undo history; replays fail silently. The
  // result is always false, so callers return it directly.
  if (ARecord) {
    ShowWarning(kMsgLayerMemoryShort);
    APaper.disposeUndoAll();
  }
  return false;
}

// ---------------------------------------------------------------------------
// Adding

namespace {

// CreateLayer with the default caption and the old-style group level of
// its place; -1, the stack unchanged, when it cannot be made.
int32_t CreateNamedLayer(TPaper& APaper, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                         TLayerMode AMode, uint8_t AOpacity, bool AVisible) {
  int32_t index = -1;
  try {
    // Allocation failure inside CreateLayer is turned into the -1 result.
    index = APaper.CreateLayer(AIndex, AWidth, AHeight, AMode, AOpacity, AVisible);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  CLayerMngr& layers = *APaper.__getLayerMngr();
  // An index the manager does not accept also counts as failure, before the caption or level is
  // touched.
  if (!layers.chkIndex(index)) return -1;
  (void)layers.setDefaultCaption(index, 1);
  (void)APaper.chgGroupLevelOnInsertLayer(index);
  return index;
}

}  // namespace

// Inserts at active + 1, or at the active index itself when the active layer is an expanded set
// end. For example, active 4 gives 5 normally and 4 for an open set end. The layer is paper-sized,
// fully opaque and visible.
bool TPaper::eventLayerAdd(TFlowImage* AFlow, TLayerMode AMode, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const int32_t active = ActiveLayer();
  const CLayerData* layer = getLayerData(active);
  const bool intoSet = layer != nullptr && layer->LayerType() == ltSetEnd && layer->IsExpand();
  const int32_t index = intoSet ? active : active + 1;
  return eventLayerAdd(AFlow, index, m_paperSize.x, m_paperSize.y, AMode, 255, true, ARecord);
}

bool TPaper::eventLayerAdd(TFlowImage* AFlow, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                           TLayerMode AMode, uint8_t AOpacity, bool AVisible, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // Only the stack limit is checked here; the mode is passed on unchecked.
  if (!CanLayerAdd(-1) || AIndex < 0) return false;
  // The packet carries the states from before the change.
  SEvBasicState state;
  try {
    // Taken before CreateNamedLayer, so the packet describes the document as it was before the new
    // layer existed.
    state = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return FailLayerShortOfMemory(*this, ARecord);
  }
  // The active index and ID are read before creation, so undo can restore the previous active
  // layer.
  const int32_t active = ActiveLayer();
  const int32_t activeID = ActiveLayerID(*this);
  const int32_t index = CreateNamedLayer(*this, AIndex, AWidth, AHeight, AMode, AOpacity, AVisible);
  if (index < 0) return FailLayerShortOfMemory(*this, ARecord);
  // CreateNamedLayer returned an index the manager accepted, so this layer exists.
  CLayerData& layer = *getLayerData(index);
  // RecordChange gets two callbacks. The first pushes the event packet and counts as success when
  // no recorder is present; the second pushes the undo entry.
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCreate(state, AIndex, AWidth, AHeight, uint8_t(AMode),
                                                AOpacity, AVisible, false);
        },
        [&] {
          return paperundo::PushLayerAdded(*this, udcnComplexAddLayer, index, layer.getUniqueID(),
                                           active, activeID);
        });
  (void)EventLayerActive(AFlow, index);
  (void)EventLayerClear(AFlow != nullptr ? *AFlow : *FFlowImage, index, false);
  return true;
}

// Like eventLayerAdd, but the mode is checked and the new layer is filled with AColor. Its top
// byte becomes the alpha; for AColor 0x80FF0000 the alpha is 0x80.
bool TPaper::eventLayerAddEx(TFlowImage* AFlow, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                             TLayerMode AMode, uint8_t AOpacity, uint32_t AColor,
                             const std::string& ATitle, bool AVisible, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (!CanLayerAdd(int32_t(AMode)) || AIndex < 0) return false;
  SEvBasicState state;
  std::string title;
  try {
    state = MakeBasicState(*this);
    // The title is copied inside the try block, so an allocation failure is reported like any
    // other shortage.
    title = ATitle;
  } catch (const std::bad_alloc&) {
    return FailLayerShortOfMemory(*this, ARecord);
  }
  const int32_t active = ActiveLayer();
  const int32_t activeID = ActiveLayerID(*this);
  const int32_t index = CreateNamedLayer(*this, AIndex, AWidth, AHeight, AMode, AOpacity, AVisible);
  if (index < 0) return FailLayerShortOfMemory(*this, ARecord);
  CLayerData& layer = *getLayerData(index);
  // An empty title keeps the default caption set by CreateNamedLayer. The title is moved here,
  // which is why the packet below uses ATitle instead.
  if (!title.empty()) layer.SetCaption(std::move(title));
  // A layer without an image skips the fill but still gets its preview refreshed.
  if (CBlockVMTC* image = layer.Image()) {
    // A layer that cannot take its colour is not made at all.
    if (!image->fillImageAll(AColor) || !image->setAlphaAll(uint8_t(AColor >> 24))) {
      (void)layerMngr->deleteLayer(index);
      return FailLayerShortOfMemory(*this, ARecord);
    }
    (void)image->shrinkMemory(false);
    layer.updateMipmapCaches();
  }
  layer.updatePreview();
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCreateEx(state, AIndex, AWidth, AHeight, uint8_t(AMode),
                                                  AOpacity, AColor, Utf8ToUtf16(ATitle), AVisible,
                                                  false);
        },
        [&] {
          return paperundo::PushLayerAdded(*this, udcnComplexAddLayer, index, layer.getUniqueID(),
                                           active, activeID);
        });
  (void)EventLayerActive(AFlow, index);
  // The fill can cover the whole paper, so the whole paper is marked for redraw.
  FLastUpdateRect = sRect{{{0, 0, m_paperSize.x, m_paperSize.y}}};
  return true;
}

// ---------------------------------------------------------------------------
// Deleting

bool TPaper::EventLayerDelete(TFlowImage* AFlow, int32_t AIndex, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // A null or non-raster, non-text layer is rejected by IsRasterOrText below.
  CLayerData* layer = getLayerData(AIndex);
  // CanLayerDelete counts the selection only: with nothing selected it holds
  // even for the last layer, and a document must never be left without one.
  if (!CanLayerDelete() || !IsRasterOrText(layer) || layerMngr->getLayerCount() <= 1)
    return false;
  // The redraw area covers the layer and its clip members, since layers clipped to it change their
  // look when it goes.
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  AddLayerAndClipMembers(*layerMngr, AIndex, rect, have);
  FLastUpdateRect = rect;
  // When recording, the layer is taken out and given to the undo entry, so undo can put the same
  // object back. Unrecorded deletes destroy it.
  if (ARecord) {
    // The ID and active ID are read before removal, while the layer is still in the stack.
    const int32_t activeID = ActiveLayerID(*this);
    const int32_t id = layer->getUniqueID();
    SEvBasicState state;
    try {
      state = MakeBasicState(*this);
    } catch (const std::bad_alloc&) {
      // Nothing has been removed yet, so failing here leaves the document whole and gives no
      // warning.
      return false;
    }
    TUndoObject taken(layerMngr->removeAt(AIndex));
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(state, AIndex, AIndex, kCmdLayerDelete);
        },
        [&] {
          return paperundo::PushLayerDeleted(*this, std::move(taken), AIndex, id, activeID,
                                             RectToBox(rect));
        });
  } else {
    (void)layerMngr->deleteLayer(AIndex);
  }
  (void)EventLayerActive(AFlow, layerMngr->getCurIndex());
  return true;
}

// Dispatches by kind. A set end deletes the whole set, a layer with group members deletes the
// group, and anything else is a single delete. The set-end test must come first.
bool TPaper::doLayerDelete(TFlowImage* AFlow, int32_t AIndex, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  if (layer->LayerType() == ltSetEnd) return eventLayersetDelete(AIndex, ARecord);
  if (layerMngr->countGroupMember(AIndex, true) > 0)
    return eventLayerGroupDelete(AFlow, AIndex, ARecord);
  return EventLayerDelete(AFlow, AIndex, ARecord);
}

// ---------------------------------------------------------------------------
// Copying and moving

bool TPaper::eventLayerCopy(TFlowImage* AFlow, int32_t AIndex, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* source = getLayerData(AIndex);
  // The source must have an image, because its width and height size the copy.
  if (!CanLayerAdd(-1) || !IsRasterOrText(source) || source->Image() == nullptr) return false;
  SEvBasicState state;
  try {
    state = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return FailLayerShortOfMemory(*this, ARecord);
  }
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  // The redraw area is the source's own area, which the copy duplicates.
  AddLayerRect(*layerMngr, AIndex, rect, have);
  const int32_t width = source->Image()->Width();
  const int32_t height = source->Image()->Height();
  const int32_t sourceID = source->getUniqueID();
  int32_t index = -1;
  try {
    // The copy goes at AIndex + 1, directly above the source. Text layers are recreated with
    // ltText so the copy keeps its kind.
    index = source->LayerType() == ltText
                ? CreateLayer(AIndex + 1, width, height, source->Mode(), ltText, 255, true)
                : CreateLayer(AIndex + 1, width, height, source->Mode(), 255, true);
    // If the copy fails, the empty new layer is deleted and -1 marks the failure.
    if (layerMngr->chkIndex(index) && !CopyLayer(AIndex, index)) {
      (void)layerMngr->deleteLayer(index);
      index = -1;
    }
  } catch (const std::bad_alloc&) {
    // After an allocation failure, index may still be -1 or may name the created layer. A layer is
    // deleted only when index is valid and does not name the source.
    if (layerMngr->chkIndex(index) && getLayerData(index) != source)
      (void)layerMngr->deleteLayer(index);
    index = -1;
  }
  if (!layerMngr->chkIndex(index)) return FailLayerShortOfMemory(*this, ARecord);
  FLastUpdateRect = rect;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(state, AIndex, AIndex, kCmdLayerCopy);
        },
        [&] {
          // The undo entry gets the new layer's ID, with the source index and ID passed in the
          // slots eventLayerAdd uses for the previous active layer.
          return paperundo::PushLayerAdded(*this, udcnComplexDupLayer, index,
                                           getLayerData(index)->getUniqueID(), AIndex, sourceID);
        });
  (void)EventLayerActive(AFlow, index);
  return true;
}

// Moves the layer at ASrc to ADst and returns the index where it ends up.
bool TPaper::EventLayerInsert(TFlowImage* AFlow, int32_t ASrc, int32_t ADst, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  CLayerMngr& layers = *layerMngr;
  CLayerData* layer = getLayerData(ASrc);
  if (!CanLayerAdd(-1) || !IsRasterOrText(layer) || !layers.chkIndex(ADst) || ADst == ASrc)
    return false;
  SEvBasicState state;
  try {
    state = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  sRect own;
  // The layer's own area is computed before the move. Its success decides whether layers clipped
  // above the new place are added afterwards.
  const bool hasRect = calcLayerRect(ASrc, own, false);
  // Covers the old place together with the layers clipped to the moving layer.
  AddLayerAndClipMembers(layers, ASrc, rect, have);
  // Layers clipped at the destination are added before the move, while they still sit at ADst.
  if (layers.countClipMember(ADst) > 0) AddClippedAbove(layers, ADst, rect, have);
  const int32_t moved = layers.moveLayer(ADst, ASrc);
  // A negative result is treated as a bug, but it is reported to the user as a memory shortage.
  if (QR_BUG_IF(moved < 0)) return FailLayerShortOfMemory(*this, ARecord);
  if (hasRect) AddClippedAbove(layers, moved, rect, have);
  FLastUpdateRect = rect;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          // The packet keeps the requested ASrc and ADst. The undo entry keeps the index the
          // manager actually chose, plus the layer's ID.
          return recorder == nullptr || recorder->pushEventLayerCmd(state, ASrc, ADst, kCmdLayerMove);
        },
        [&] { return paperundo::PushLayerMoved(*this, ASrc, moved, layer->getUniqueID()); });
  (void)EventLayerActive(AFlow, moved);
  return true;
}

// ---------------------------------------------------------------------------
// Title, lock and properties

bool TPaper::eventLayerName(TFlowImage* AFlow, int32_t AIndex, const std::string& AName,
                            bool ARecord) {
  // Only the index is checked; an empty name is accepted.
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  std::string name;
  try {
    // The name is copied first, so an allocation failure returns before anything is recorded or
    // changed.
    name = AName;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          // Both callbacks run before SetCaption below. The state taken here and the old caption
          // read for undo are therefore still the ones from before the rename.
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerName(MakeBasicState(*this), AIndex, Utf8ToUtf16(AName));
        },
        [&] {
          return paperundo::PushLayerRenamed(*this, *layer, TUndoObject::text(layer->Caption()),
                                             TUndoObject::text(AName));
        });
  layer->SetCaption(std::move(name));
  (void)EventLayerActive(AFlow, AIndex);
  return true;
}

bool TPaper::eventLayerMaskProtected(int32_t AIndex, int32_t AValue, bool ARecord) {
  const int32_t index = AIndex < 0 ? ActiveLayer() : AIndex;
  CLayerData* layer = getLayerData(index);
  if (layer == nullptr) return false;
  // A negative AValue toggles the lock, 0 unlocks and a positive value locks. For example, -1 on a
  // locked layer gives false.
  const bool lock = AValue < 0 ? !layer->MaskProtected() : AValue > 0;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerMaskProtected(MakeBasicState(*this),
                                                       LayerAttrOf(*layer, index), lock);
        },
        [&] { return paperundo::PushLayerTransparencyLock(*this, *layer, lock); });
  layer->SetLockTransparent(lock);
  // The stroke in progress is switched as well, so painting that is under way follows the new
  // lock.
  if (TStroke* stroke = getActiveStroke()) (void)stroke->switchMaskProtection(lock, true);
  return true;
}

// ABits chooses which fields of AProperty apply. Fields without their bit are ignored.
bool TPaper::eventLayerProperty(int32_t AIndex, const TLayerOptionValue& AProperty, uint32_t ABits,
                                bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  // Out-of-range mode and sheet colour values are refused before any change is made.
  if ((ABits & kLayerPropertyMode) != 0 && AProperty.LayerMode >= LM_MAX_NUM) return false;
  if ((ABits & kLayerPropertySheetColor) != 0 && AProperty.SheetColor.SheetColor > lscCustomRGB)
    return false;
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  // The redraw area starts with the layer's old place. A replacement's place is added later.
  AddLayerRect(*layerMngr, AIndex, rect, have);
  // The offset runs from the current view position to the requested one. For example, X 30 with
  // viewPos.x 10 gives dx 20.
  const int32_t dx = AProperty.X - layer->viewPos.x;
  const int32_t dy = AProperty.Y - layer->viewPos.y;
  std::string name;
  try {
    // The name is converted only when its bit is set. It is applied last, after the undo state is
    // recorded.
    if ((ABits & kLayerPropertyName) != 0) name = Utf16ToUtf8(AProperty.Name);
  } catch (const std::bad_alloc&) {
    return false;
  }

  std::unique_ptr<CLayerData> replacement;
  // Crop takes precedence over position. The replacement from makeCropLayer is built from the
  // paper size and the same offset.
  if ((ABits & kLayerPropertyCrop) != 0) {
    try {
      replacement = makeCropLayer(*layer, m_paperSize, dx, dy);
    } catch (const std::bad_alloc&) {
      return false;
    }
  } else if ((ABits & kLayerPropertyPosition) != 0 && (dx != 0 || dy != 0)) {
    // Even a move that needs no growth goes through a copy: the value record
    // keeps no position, and the replacement's record gives the old layer
    // back whole.
    replacement = MakeGrownLayer(*this, *layer, calcLayerMoveState(*layer, dx, dy), dx, dy);
    // A null result means the copy could not be made. Nothing has changed yet, so returning leaves
    // the document as it was.
    if (replacement == nullptr) return false;
  }

  const bool replaced = replacement != nullptr;
  if (replaced) {
    CLayerData* now = replacement.get();
    // The manager now owns the replacement, and the old layer comes back to this function.
    std::unique_ptr<CLayerData> old = layerMngr->__replaceLayerData(AIndex, std::move(replacement));
    if (QR_BUG_IF(old == nullptr)) return false;
    // The replacement's area is added, so both the old and the new places are redrawn.
    AddLayerRect(*layerMngr, AIndex, rect, have);
    if (ARecord) {
      const int32_t oldID = old->getUniqueID();
      (void)RecordChange(
          *this,
          [&] {
            CEventMngr* recorder = TakingRecorder(*this);
            return recorder == nullptr || recorder->pushEventLayerProperties(AIndex, AProperty, ABits);
          },
          [&] {
            // Undo takes ownership of the old layer. When not recording, the old layer is
            // destroyed as this scope ends.
            return paperundo::PushLayerPropertiesSwapped(*this, TUndoObject(std::move(old)), AIndex,
                                                         oldID, RectToBox(rect));
          });
    }
    // The field updates below apply to the replacement now in the stack, not to the old object.
    layer = now;
  } else if (ARecord) {
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayerProperties(AIndex, AProperty, ABits);
        },
        [&] {
          // The undo entry is taken from the layer and its caption before the changes below are
          // applied.
          return paperundo::PushLayerProperties(*this, *layer, TUndoObject::text(layer->Caption()));
        });
  }
  FLastUpdateRect = rect;

  // The fields are applied only after the undo record holds the old values.
  if ((ABits & kLayerPropertyName) != 0) layer->SetCaption(std::move(name));
  if ((ABits & kLayerPropertyMode) != 0) layer->SetMode(TLayerMode(AProperty.LayerMode));
  if ((ABits & kLayerPropertyOpacity) != 0) layer->SetOpacity(AProperty.Opaque);
  if ((ABits & kLayerPropertyDither) != 0) {
    layer->ditherEnable = AProperty.Dither;
    layer->dither = AProperty.DitherDensity;
  }
  if ((ABits & kLayerPropertySheetColor) != 0)
    layer->SetSheetColor(TLayerSheetColor(AProperty.SheetColor.SheetColor),
                         Cardinal(AProperty.SheetColor.CustomSheetColor));
  layerMngr->renumberIndex();
  // Skipped when the paper has no flow image. The replaced flag tells SetFlow that the layer
  // object itself changed.
  if (FFlowImage != nullptr) (void)SetFlow(*FFlowImage, AIndex, replaced);
  return true;
}

// ---------------------------------------------------------------------------
// Version 1.1 replays

bool TPaper::orgEventLayerAdd(TFlowImage* AFlow, TLayerMode AMode) {
  // This replay always appends on top of the stack. It sets no group level, takes no undo or
  // packet, and shows no warning.
  const TPaperWriteLock change = lockForChange();
  if (!CanLayerAdd(-1)) return false;
  int32_t index = -1;
  try {
    index = CreateLayer(getLayerCount(), AMode, 255, true);
  } catch (const std::bad_alloc&) {
    index = -1;
  }
  if (!layerMngr->chkIndex(index)) return false;
  (void)layerMngr->setDefaultCaption(index, 1);
  (void)EventLayerActive(AFlow, index);
  (void)EventLayerClear(AFlow != nullptr ? *AFlow : *FFlowImage, index, false);
  return true;
}

// Deletes replayed from this format are never recorded.
bool TPaper::orgEventLayerDelete(TFlowImage* AFlow, int32_t AIndex) {
  return EventLayerDelete(AFlow, AIndex, false);
}

// The index argument is ignored. The active layer is copied to the top of the stack.
bool TPaper::orgEventLayerCopy(TFlowImage* AFlow, int32_t) {
  const TPaperWriteLock change = lockForChange();
  const int32_t active = ActiveLayer();
  const CLayerData* source = getLayerData(active);
  if (!CanLayerAdd(-1) || source == nullptr) return false;
  int32_t index = -1;
  try {
    index = CreateLayer(getLayerCount(), source->Mode(), 255, true);
    if (layerMngr->chkIndex(index) && !CopyLayer(active, index)) {
      (void)layerMngr->deleteLayer(index);
      index = -1;
    }
  } catch (const std::bad_alloc&) {
    index = -1;
  }
  if (!layerMngr->chkIndex(index)) return false;
  sRect rect{{{0, 0, 0, 0}}};
  // FLastUpdateRect is left unchanged when the new layer's area cannot be computed.
  if (calcLayerRect(index, rect, false)) FLastUpdateRect = rect;
  (void)EventLayerActive(AFlow, index);
  return true;
}
