// The recorded moves of one layer: a shift of its origin, or its replacement
// by a grown copy when the shift would uncover part of the paper, alone,
// with the selection, or with the layers that move together with it.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/paper/paperLayerMoveDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"

using detail::LayerUpdateRect;
using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::layerMove::ApplyLayerMoves;
using detail::layerMove::MakeGrownLayer;
using detail::layerMove::MakeGrownLayers;
using detail::layerMove::RebindFlowAfterMove;

namespace {

// The first call copies the rect; later calls widen the union.
void Unite(sRect& AInto, bool& AHave, const sRect& ARect) {
  if (!AHave) {
    AInto = ARect;
    AHave = true;
    return;
  }
  AInto.x0 = std::min(AInto.x0, ARect.x0);
  AInto.y0 = std::min(AInto.y0, ARect.y0);
  AInto.x1 = std::max(AInto.x1, ARect.x1);
  AInto.y1 = std::max(AInto.y1, ARect.y1);
}

// A raster layer counts only when it has an image.
bool IsRaster(const CLayerData* ALayer) {
  return ALayer != nullptr && ALayer->LayerType() == ltRaster && ALayer->Image() != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Growth

int32_t TPaper::calcLayerMoveState(const CLayerData& ALayer, int32_t dx, int32_t dy) const {
  const sRect r = ALayer.getLayerRect();
  int32_t state = 0;
  // Bit 1 means that after shifting by dx some of the paper's width is uncovered; bit 2 means the
  // same for y. Example: a layer spanning 0..100 on a 100-wide paper, moved by dx 5, has x0 at 5,
  // so bit 1 is set.
  if (int64_t(r.x0) + dx > 0 || int64_t(r.x1) + dx < m_paperSize.x) state |= 1;
  if (int64_t(r.y0) + dy > 0 || int64_t(r.y1) + dy < m_paperSize.y) state |= 2;
  return state;
}

bool TPaper::calcLayerMoveGrowth(const CLayerData& ALayer, TPoint& AViewPos, sSize& ASize,
                                 TPoint& APlace, int32_t AState, int32_t dx, int32_t dy) const {
  const CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  int64_t view[2] = {ALayer.viewPos.x, ALayer.viewPos.y};
  int64_t size[2] = {image->Width(), image->Height()};
  int64_t place[2] = {0, 0};
  const int64_t d[2] = {dx, dy};
  for (int axis = 0; axis < 2; ++axis) {
    // On an axis that stays covered, only viewPos moves and the image keeps its size.
    if ((AState & (1 << axis)) == 0) {
      view[axis] -= d[axis];
    } else if (d[axis] < 0) {
      view[axis] -= d[axis];
      size[axis] -= d[axis];
    } else {
      // Example: d = 5 widens the image by 5 and places the old pixels at 5, leaving the view
      // unchanged.
      place[axis] = d[axis];
      size[axis] += d[axis];
    }
  }
  for (int axis = 0; axis < 2; ++axis)
    if (size[axis] > INT32_MAX || view[axis] > INT32_MAX || view[axis] < INT32_MIN) return false;
  AViewPos = TPoint{int32_t(view[0]), int32_t(view[1])};
  ASize = sSize{int32_t(size[0]), int32_t(size[1])};
  APlace = TPoint{int32_t(place[0]), int32_t(place[1])};
  return true;
}

std::unique_ptr<CLayerData> detail::layerMove::MakeGrownLayer(const TPaper& APaper,
                                                              const CLayerData& ALayer,
                                                              int32_t AState, int32_t dx,
                                                              int32_t dy) {
  TPoint view{};
  sSize size{};
  TPoint place{};
  if (!APaper.calcLayerMoveGrowth(ALayer, view, size, place, AState, dx, dy)) return nullptr;
  try {
    // Memory failure inside makeMovedLayer becomes a null result, as a failed growth does.
    return makeMovedLayer(ALayer, size, APaper.__getLayerMngr()->PreviewSize(), APaper.PaperSize(),
                          view, place, 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool detail::layerMove::MakeGrownLayers(const TPaper& APaper, const std::vector<int32_t>& AIndexes,
                                        TPoint AOffset,
                                        std::vector<std::unique_ptr<CLayerData>>& AGrown) {
  AGrown.clear();
  try {
    // One slot per index, so AGrown[k] lines up with AIndexes[k].
    AGrown.resize(AIndexes.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t k = 0; k < AIndexes.size(); ++k) {
    const CLayerData* layer = APaper.getLayerData(AIndexes[k]);
    // Non-raster and covered layers keep a null slot and are moved in place later.
    if (!IsRaster(layer)) continue;
    const int32_t state = APaper.calcLayerMoveState(*layer, AOffset.x, AOffset.y);
    if (state == 0) continue;
    AGrown[k] = MakeGrownLayer(APaper, *layer, state, AOffset.x, AOffset.y);
    // One failure clears every copy, so nothing partial is ever applied.
    if (AGrown[k] == nullptr) {
      AGrown.clear();
      return false;
    }
  }
  return true;
}

void detail::layerMove::ApplyLayerMoves(TPaper& APaper, const std::vector<int32_t>& AIndexes,
                                        TPoint AOffset,
                                        std::vector<std::unique_ptr<CLayerData>>& AGrown) {
  for (size_t k = 0; k < AIndexes.size(); ++k) {
    const int32_t i = AIndexes[k];
    CLayerData* layer = APaper.getLayerData(i);
    if (layer == nullptr) continue;
    if (k < AGrown.size() && AGrown[k] != nullptr) {
      // The grown copy goes in and the replaced layer comes back into the same slot, where the
      // caller keeps it for undo.
      AGrown[k] = APaper.__getLayerMngr()->__replaceLayerData(i, std::move(AGrown[k]));
    } else if (layer->LayerType() == ltRaster) {
      (void)layer->moveParallel(AOffset);
    } else if (layer->isTextLayer()) {
      // Text layers move their text by the offset.
      layer->moveText(AOffset.x, AOffset.y);
    }
  }
}

void detail::layerMove::RebindFlowAfterMove(TPaper& APaper, TFlowImage& AFlow, int32_t AIndex) {
  // Only raster layers have a flow to rebind.
  if (!IsRaster(APaper.getLayerData(AIndex))) return;
  (void)AFlow.changeSize(false);
  (void)APaper.SetFlow(AFlow, AIndex, true);
  (void)APaper.RefreshFlow(AFlow, AIndex, false);
}

bool TPaper::MoveWithCompanions(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex,
                                TPoint AOffset, bool ARecord, bool& AResult) {
  const int32_t members = layerMngr->countGroupMember(AIndex, true);
  if (members >= 1) {
    // members + 1 counts the head layer along with its group members.
    AResult = LayerGroupMoveImpl(AFlow, AIndex, AMaskIndex, members + 1, AOffset, ARecord);
    return true;
  }
  if (layerMngr->isLinked(AIndex)) {
    AResult = LayerLinkMoveImpl(AFlow, AIndex, AMaskIndex, AOffset, ARecord);
    return true;
  }
  // false tells the caller that no companion move took place, so the layer moves alone.
  return false;
}

// ---------------------------------------------------------------------------
// One layer

bool TPaper::eventLayerMove(TFlowImage& AFlow, int32_t index, int32_t dx, int32_t dy, bool undo) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(index);
  if (layer == nullptr) return false;
  // A zero offset succeeds without writing a packet or undo record.
  if (dx == 0 && dy == 0) return true;
  bool result = false;
  // Group and linked layers move together, and that path writes its own record.
  if (MoveWithCompanions(AFlow, index, -1, TPoint{dx, dy}, undo, result)) return result;
  if (layer->isTextLayer()) return eventTextMove(index, dx, dy, undo);
  if (!IsRaster(layer)) return false;
  const int32_t state = calcLayerMoveState(*layer, dx, dy);
  // An offset that would uncover paper takes the grown-copy path, with move version 1.
  if (state != 0) return eventLayerMoveEx(AFlow, index, state, dx, dy, 1, undo);

  SEvBasicState basic;
  try {
    // The state is taken before the layer moves, for the packet.
    if (undo) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  const sRect before = layer->getLayerRect();
  Unite(rect, have, before);
  // The old viewPos lets undo put the layer back.
  const TPoint old = layer->viewPos;
  (void)layer->moveParallel(TPoint{dx, dy});
  Unite(rect, have, layer->getLayerRect());
  FLastUpdateRect = rect;
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          // The packet holds only the index and the offset.
          return recorder == nullptr || recorder->pushEventLayerMove(basic, index, dx, dy);
        },
        [&] { return paperundo::PushLayerOffset(*this, *layer, old); });
  (void)SetFlow(AFlow, index, false);
  (void)RefreshFlow(AFlow, index, false);
  // An in-place move succeeds even when recording fails.
  return true;
}

bool TPaper::eventLayerMoveEx(TFlowImage& AFlow, int32_t idx, int32_t t, int32_t dx, int32_t dy,
                              int32_t ver, bool undo) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(idx);
  if (!IsRaster(layer)) return false;
  SEvBasicState basic;
  try {
    if (undo) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  sRect rect = layer->getLayerRect();
  bool have = true;
  // Only the two axis bits of t are used to grow the layer.
  std::unique_ptr<CLayerData> grown = MakeGrownLayer(*this, *layer, t & 3, dx, dy);
  if (grown == nullptr) return false;
  CLayerData& now = *grown;
  // The replaced layer is held for undo. Without undo, it is freed when the call returns.
  TUndoObject old(layerMngr->__replaceLayerData(idx, std::move(grown)));
  Unite(rect, have, now.getLayerRect());
  FLastUpdateRect = rect;
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          // The packet carries t and ver so a replay grows the layer the same way.
          return recorder == nullptr ||
                 recorder->pushEventLayerMoveEx(basic, idx, uint8_t(t), dx, dy, uint8_t(ver));
        },
        // p2 marks the record as made by a move (non-zero).
        [&] {
          // The undo record finds the new layer again by its unique ID.
          return paperundo::PushLayerReplaced(*this, udcnComplexMoveLayerPos, std::move(old), idx,
                                              now.getUniqueID());
        });
  RebindFlowAfterMove(*this, AFlow, idx);
  return true;
}

bool TPaper::eventLayerMoveEx2(TFlowImage& AFlow, int32_t AIndex, int32_t AX, int32_t AY,
                               bool AMoveMask, bool AUndo) {
  const TPaperWriteLock change = lockForChange();
  if (!layerMngr->chkIndex(AIndex)) return false;
  sRect before{{{0, 0, 0, 0}}};
  // A layer with no movable rect is a no-op success and writes no record.
  if (!calcMoveLayerRect(AIndex, before)) return true;
  SEvBasicState basic;
  std::vector<int32_t> together;
  std::vector<std::unique_ptr<CLayerData>> grown;
  // The undo list holds one slot per stack index: the old layer where a
  // grown copy took its place.
  std::unique_ptr<TUndoLayerList> list;
  try {
    if (AUndo) basic = MakeBasicState(*this);
    // Every layer the manager pairs with AIndex moves, AIndex itself included if the manager says
    // so.
    for (int32_t i = 0; i < getLayerCount(); ++i)
      if (layerMngr->canMoveTogether(AIndex, i)) together.push_back(i);
    list = std::make_unique<TUndoLayerList>();
    list->entries.resize(size_t(getLayerCount()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const TPoint offset{AX, AY};
  // All grown copies are made before any layer moves, so a failure leaves every layer untouched.
  if (!MakeGrownLayers(*this, together, offset, grown)) return false;
  ApplyLayerMoves(*this, together, offset, grown);
  for (size_t k = 0; k < together.size(); ++k)
    if (grown[k] != nullptr) list->entries[size_t(together[k])] = TUndoObject(std::move(grown[k]));
  const int32_t maskIndex = getActiveMaskIndex();
  // The mask index is taken even when the mask stays, since undo needs it.
  if (AMoveMask && hasActiveMaskImage()) (void)moveSelect(maskIndex, offset, true);
  sRect after{{{0, 0, 0, 0}}};
  bool have = true;
  // The update rect joins the rect before the move with the rect after it.
  if (calcMoveLayerRect(AIndex, after)) Unite(before, have, after);
  FLastUpdateRect = before;
  if (AUndo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerMoveEx2(basic, AIndex, AX, AY, AMoveMask);
        },
        [&] {
          return paperundo::PushLayersOffset(*this, TUndoObject(std::move(list)), AMoveMask, AIndex,
                                             offset, maskIndex);
        });
  // The active layer is rebound, not necessarily AIndex.
  RebindFlowAfterMove(*this, AFlow, ActiveLayer());
  return true;
}

// ---------------------------------------------------------------------------
// With the selection

bool TPaper::moveSelect(int32_t AMaskIndex, const TPoint& AOffset, bool) {
  CMaskData* mask = maskMngr != nullptr ? maskMngr->getMask(AMaskIndex) : nullptr;
  if (mask == nullptr) return false;
  // The mask's view moves opposite to the offset. Example: an offset of 5 lowers viewPos by 5.
  mask->viewPos.x -= AOffset.x;
  mask->viewPos.y -= AOffset.y;
  (void)maskMngr->updatePreview(mask);
  return true;
}

bool TPaper::eventLayerSelectMove(TFlowImage& AFlow, int32_t idx, int32_t midx, const TPoint& ofs,
                                  bool undo) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(idx);
  if (layer == nullptr) return false;
  if (ofs.x == 0 && ofs.y == 0) return true;
  // With no mask at midx, this becomes a plain layer move with its own packet.
  if (maskMngr == nullptr || !CMaskData::hasMask(maskMngr->getMask(midx)))
    return eventLayerMove(AFlow, idx, ofs.x, ofs.y, undo);
  bool result = false;
  if (MoveWithCompanions(AFlow, idx, midx, ofs, undo, result)) return result;
  if (!IsRaster(layer)) return false;
  const int32_t state = calcLayerMoveState(*layer, ofs.x, ofs.y);
  if (state != 0) return eventLayerSelectMoveEx(AFlow, idx, midx, state, ofs, undo);

  SEvBasicState basic;
  try {
    if (undo) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  sRect rect = layer->getLayerRect();
  bool have = true;
  // The mask moves first, and its result is what the call returns.
  const bool moved = moveSelect(midx, ofs, true);
  (void)layer->moveParallel(ofs);
  Unite(rect, have, layer->getLayerRect());
  FLastUpdateRect = rect;
  // The value record moves the active mask back with the layer.
  const int32_t active = maskMngr->getCurIndex();
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr || recorder->pushEventLayerSelectMove(basic, idx, midx, ofs);
        },
        [&] {
          // Undo records the mask that is current, so midx is made current for the push and the
          // old index restored after it.
          if (active != midx) (void)maskMngr->setCurIndex(midx);
          const bool pushed = paperundo::PushLayerOffsetWithMask(*this, *layer, ofs);
          if (active != midx) (void)maskMngr->setCurIndex(active);
          return pushed;
        });
  (void)SetFlow(AFlow, idx, false);
  (void)RefreshFlow(AFlow, idx, false);
  // The layer has moved even when this returns false for the mask.
  return moved;
}

bool TPaper::eventLayerSelectMoveEx(TFlowImage& AFlow, int32_t idx, int32_t midx, int32_t t,
                                    const TPoint& ofs, bool undo) {
  const TPaperWriteLock change = lockForChange();
  // Without a mask, the grown move is done alone with version 1.
  if (maskMngr == nullptr || !CMaskData::hasMask(maskMngr->getMask(midx)))
    return eventLayerMoveEx(AFlow, idx, t, ofs.x, ofs.y, 1, undo);
  CLayerData* layer = getLayerData(idx);
  if (!IsRaster(layer)) return false;
  SEvBasicState basic;
  try {
    if (undo) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  sRect rect = layer->getLayerRect();
  bool have = true;
  std::unique_ptr<CLayerData> grown = MakeGrownLayer(*this, *layer, t & 3, ofs.x, ofs.y);
  if (grown == nullptr) return false;
  CLayerData& now = *grown;
  TUndoObject old(layerMngr->__replaceLayerData(idx, std::move(grown)));
  // The mask moves after the grown copy is in place, and its result is returned.
  const bool moved = moveSelect(midx, ofs, true);
  Unite(rect, have, now.getLayerRect());
  FLastUpdateRect = rect;
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerSelectMoveEx(basic, idx, midx, uint16_t(t), ofs);
        },
        [&] {
          // Undo keeps the old layer, the new layer's ID, the mask index and the offset.
          return paperundo::PushLayerSelectionOffset(*this, std::move(old), now.getUniqueID(), midx,
                                                     ofs);
        });
  // The flow is rebound to the new layer object that replaced the old one.
  RebindFlowAfterMove(*this, AFlow, idx);
  return moved;
}

// ---------------------------------------------------------------------------
// The oldest records' move

bool TPaper::orgEventLayerMove(TFlowImage& AFlow, int32_t AIndex, int32_t dx, int32_t dy) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  (void)SetFlow(AFlow, AIndex, false);
  std::unique_ptr<CBlockVMTC> moved;
  try {
    // A paper-sized image that takes the place of the layer's own image.
    moved = std::make_unique<CBlockVMTC>(m_paperSize.x, m_paperSize.y);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The new image is made whole before it replaces the old one, so a
  // failure leaves the layer as it was.
  if (!moved->isEnable() || !moved->clearImage(layer->Mode())) return false;
  // At the Qr1 level, the new image starts fully opaque.
  if (actPaintLevel == PAINT_LEVEL_Qr1 && !moved->setAlphaAll(255)) return false;
  // The whole old image is copied at the offset (dx, dy) into the paper-sized image.
  TPoint dpos{dx, dy};
  sBox box = SBoxFromSize(*layer->Image()->PSZ());
  (void)moved->copyArea(*layer->Image(), dpos, box);
  (void)moved->shrinkMemory(false);
  {
    // The lock covers only the swap and the cache update.
    const TPaperWriteLock change = lockForChange();
    (void)layer->replaceImage(std::move(moved));
    layer->updateMipmapCaches();
  }
  layer->updatePreview();
  // The update rect is the layer's rect after the move.
  FLastUpdateRect = LayerUpdateRect(*this, AIndex);
  (void)RefreshFlow(AFlow, AIndex, false);
  return true;
}
