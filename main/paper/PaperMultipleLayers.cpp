// The recorded commands on several layers that change the stack or move
// layers: reordering (to a place in the stack or into a set), deleting,
// duplicating and moving by an offset.
//
// Every layer or list an edit needs is made, and every list it fills is
// reserved, before the stack changes, so that an edit either happens whole or
// changes and records nothing.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerEventsDetail.h"
#include "main/paper/paperLayerMoveDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"

using detail::AddLayerAndClipMembers;
using detail::AddLayerRect;
using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::layerEvents::AllLayerIndexes;
using detail::layerEvents::FailLayerShortOfMemory;
using detail::layerEvents::IndexList16;
using detail::layerEvents::RectToBox;
using detail::layerMove::ApplyLayerMoves;
using detail::layerMove::MakeGrownLayers;
using detail::layerMove::RebindFlowAfterMove;

namespace {

// The command codes recorded for each edit. The two move codes differ in whether the selection
// moves too.
constexpr uint8_t kCmdLayersInsert = 112;
constexpr uint8_t kCmdLayersDrop = 113;
constexpr uint8_t kCmdLayersDelete = 114;
constexpr uint8_t kCmdLayersDuplicate = 115;
constexpr uint8_t kCmdLayersMove = 128;
constexpr uint8_t kCmdLayersMoveWithMask = 129;

// The begin marker's index of the set ending at AEnd, or -1.
int32_t BeginOfSet(const CLayerMngr& ALayers, int32_t AEnd) {
  // Returns -1 when AEnd is not an end marker, or when its pair is not found below it. With a set
  // from 3 to 7, BeginOfSet(7) is 3.
  const CLayerData* layer = ALayers.getLayer(AEnd);
  if (layer == nullptr || layer->LayerType() != ltSetEnd) return -1;
  const int32_t begin = ALayers.indexOf(layer->LayerSetPair());
  return begin >= 0 && begin < AEnd ? begin : -1;
}

// The stack indexes the listed layers take with them, from the top down: a
// listed end marker its whole set, a listed begin marker nothing (its set
// goes with its end marker), any other listed layer itself.
std::vector<int32_t> TakenIndexes(const CLayerMngr& ALayers, const std::vector<int32_t>& AList) {
  // The callers have already checked every index, so they can index listed directly. Duplicates in
  // the list are harmless.
  std::vector<bool> listed(size_t(ALayers.getLayerCount()), false);
  for (int32_t i : AList)
    listed[size_t(i)] = true;
  std::vector<int32_t> taken;
  taken.reserve(size_t(ALayers.getLayerCount()));
  // Example: with a set from 2 to 5 and the list {5, 7, 2}, the result is {7, 5, 4, 3, 2}. The
  // listed begin marker 2 adds nothing of its own. A layer inside a listed set is taken once,
  // because the scan jumps past the set.
  for (int32_t i = ALayers.getMaxIndex(); i >= 0; --i) {
    if (!listed[size_t(i)]) continue;
    const CLayerData& layer = *ALayers.getLayer(i);
    if (layer.LayerType() == ltSetBegin) continue;
    const int32_t begin = BeginOfSet(ALayers, i);
    // An end marker whose begin is not found is taken alone.
    if (begin < 0) {
      taken.push_back(i);
      continue;
    }
    for (int32_t k = i; k >= begin; --k)
      taken.push_back(k);
    // The loop's decrement then moves on to the layer just below the set.
    i = begin;
  }
  return taken;
}

TUndoBlock Int32Block(const std::vector<int32_t>& AValues) {
  // The block holds the values' bytes in order. An empty list gives a zero-size block and skips
  // the copy.
  TUndoBlock block(AValues.size() * sizeof(int32_t));
  if (!AValues.empty()) std::memcpy(block.data(), AValues.data(), block.size());
  return block;
}

// The listed indexes once each, ascending.
std::vector<int32_t> Ascending(const std::vector<int32_t>& AList) {
  // Sorting then unique leaves each index once, in ascending order.
  std::vector<int32_t> sorted = AList;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

// After a reorder, delete or duplicate: AActive becomes active and the
// layers of ASelect are selected with it.
void ActivateAndSelect(TPaper& APaper, int32_t AActive, const std::vector<CLayerData*>& ASelect) {
  // The edit is made; a selection that runs short of memory keeps what it
  // has.
  try {
    (void)APaper.EventLayerActive(&APaper.FlowImage(), AActive);
    // The layers are found again by pointer, so the selection follows them to their new indexes.
    for (CLayerData* layer : ASelect)
      APaper.selectLayer(APaper.__getLayerMngr()->indexOf(layer));
  } catch (const std::bad_alloc&) {
  }
}

// The indexes that follow a drag of the selection, ascending.
std::vector<int32_t> DragMovedIndexes(const TPaper& APaper) {
  // Collects every stack index for which CanDragMove is true.
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < APaper.getLayerCount(); ++i)
    if (APaper.CanDragMove(i)) indexes.push_back(i);
  return indexes;
}

}  // namespace

bool detail::layerEvents::AllLayerIndexes(const TPaper& APaper,
                                          const std::vector<int32_t>& AIndexList) {
  const CLayerMngr& layers = *APaper.__getLayerMngr();
  // True for an empty list, so callers that need at least one layer check that separately.
  return std::all_of(AIndexList.begin(), AIndexList.end(),
                     [&](int32_t i) { return layers.chkIndex(i); });
}

// ---------------------------------------------------------------------------
// Reordering

bool TPaper::EventMultipleLayersInsert(TFlowImage&, const std::vector<int32_t>& AIndexList,
                                       int32_t ADstIndex, bool AUndo) {
  return ReorderMultipleLayers(AIndexList, ADstIndex, false, AUndo);
}

bool TPaper::EventMultipleLayersDrop(TFlowImage&, const std::vector<int32_t>& AIndexList,
                                     int32_t ADstIndex, bool AUndo) {
  return ReorderMultipleLayers(AIndexList, ADstIndex, true, AUndo);
}

bool TPaper::ReorderMultipleLayers(const std::vector<int32_t>& AIndexList, int32_t ADstIndex,
                                   bool ADrop, bool AUndo) {
  const TPaperWriteLock change = lockForChange();
  CLayerMngr& layers = *layerMngr;
  if (AIndexList.empty() || !AllLayerIndexes(*this, AIndexList)) return false;
  // ADstIndex may equal the layer count, which places the layers at the top.
  if (ADstIndex < 0 || ADstIndex > layers.getLayerCount()) return false;
  // A drop needs ADstIndex to be a set's end marker with a begin marker below it.
  const int32_t dropBegin = ADrop ? BeginOfSet(layers, ADstIndex) : -1;
  if (ADrop && dropBegin < 0) return false;
  layers.renumberIndex();

  // The active layer is held by pointer so it can be found again after the moves.
  CLayerData* active = getActiveLayerData();
  const int32_t oldActive = ActiveLayer();
  std::vector<CLayerData*> selected;
  // The unique IDs of the whole stack, in its old order, are what the undo block records.
  std::vector<int32_t> ids;
  std::vector<int32_t> taken;
  std::vector<std::unique_ptr<CLayerData>> moving;
  SEvBasicState basic;
  TUndoBlock idBlock;
  // Everything is allocated or reserved before the stack changes, so the pops and inserts below
  // cannot fail partway.
  try {
    for (int32_t s : FSelectedLayerIndexList)
      if (CLayerData* layer = getLayerData(s)) selected.push_back(layer);
    for (const auto& layer : layers)
      ids.push_back(layer->getUniqueID());
    taken = TakenIndexes(layers, AIndexList);
    moving.reserve(taken.size());
    if (AUndo) {
      basic = MakeBasicState(*this);
      idBlock = Int32Block(ids);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The taken list is empty when only begin markers are listed.
  if (taken.empty()) return false;
  // A set cannot go into itself.
  if (ADrop && std::any_of(taken.begin(), taken.end(),
                           [&](int32_t i) { return i == ADstIndex || i == dropBegin; }))
    return false;

  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  // The redraw rectangle covers the listed layers and their clip members.
  for (int32_t i : AIndexList)
    AddLayerAndClipMembers(layers, i, rect, have);

  if (!ADrop) {
    // Taken from the top down, so the indexes still to take stay valid; the
    // destination falls by every layer taken from below it.
    int32_t dst = ADstIndex;
    // Example: with layers 0 to 5, the list {4, 1} and ADstIndex 3, old 4 is popped and then old
    // 1, leaving dst at 2. Old 4 goes in at 2, then old 1 at 2. The stack becomes 0, 2, 1, 4, 3,
    // 5: both layers sit between old 2 and old 3 and keep their order.
    for (int32_t i : taken) {
      moving.push_back(layers.popAt(i));
      if (i < ADstIndex) --dst;
    }
    // The destination is kept at 0 or above.
    dst = std::max(dst, 0);
    // Each goes in below the one before: the topmost stays on top.
    for (auto& layer : moving)
      (void)layers.insertAt(dst, std::move(layer));
  } else {
    CLayerData* endMarker = layers.getLayer(ADstIndex);
    CLayerData* beginMarker = layers.getLayer(dropBegin);
    // The taken list is in descending order, so the layers from above the end marker come first.
    // above counts them.
    size_t above = 0;
    while (above < taken.size() && taken[above] > ADstIndex)
      ++above;
    for (int32_t i : taken)
      moving.push_back(layers.popAt(i));
    // Those from above land at the top of the set, the others at its bottom.
    for (size_t k = 0; k < moving.size(); ++k) {
      // Each marker's index is looked up again on every pass, because each insert shifts the
      // layers above it.
      const int32_t at =
          k < above ? layers.indexOf(endMarker) : layers.indexOf(beginMarker) + 1;
      (void)layers.insertAt(at, std::move(moving[k]));
    }
  }
  moving.clear();
  layers.renumberIndex();
  FLastUpdateRect = rect;

  // Without recording the reorder succeeds. With recording the result is RecordChange's.
  bool result = !AUndo;
  if (AUndo)
    result = RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayersCmd(basic, ADrop ? kCmdLayersDrop : kCmdLayersInsert,
                                              ADstIndex, IndexList16(AIndexList), 0);
        },
        [&] {
          return paperundo::PushLayersInserted(*this, TUndoObject::block(std::move(idBlock)),
                                               oldActive, RectToBox(rect));
        });
  // The old active layer stays active, and the old selection is selected again at the layers' new
  // places.
  ActivateAndSelect(*this, layers.indexOf(active), selected);
  return result;
}

// ---------------------------------------------------------------------------
// Deleting

bool TPaper::EventMultipleLayersDelete(TFlowImage&, const std::vector<int32_t>& AIndexList,
                                       bool AUndo) {
  const TPaperWriteLock change = lockForChange();
  CLayerMngr& layers = *layerMngr;
  if (AIndexList.empty() || !AllLayerIndexes(*this, AIndexList)) return false;
  layers.renumberIndex();
  const int32_t oldActive = ActiveLayer();
  std::vector<int32_t> taken;
  std::vector<bool> removed;
  std::unique_ptr<TUndoLayerList> list;
  SEvBasicState basic;
  try {
    taken = TakenIndexes(layers, AIndexList);
    // removed has one flag per stack index, marking the layers the delete takes.
    removed.assign(size_t(layers.getLayerCount()), false);
    list = std::make_unique<TUndoLayerList>();
    // One list entry is reserved per taken layer.
    list->entries.reserve(taken.size());
    if (AUndo) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t i : taken)
    removed[size_t(i)] = true;
  // One layer at least stays.
  if (taken.empty() || taken.size() >= size_t(layers.getLayerCount())) return false;

  // The nearest layer left below the active one, else above it; a begin
  // marker above stands for its set's end marker.
  CLayerData* next = nullptr;
  // This search plus the one above it covers every index, even when oldActive is -1 or past the
  // top. Since one layer always stays, next is never null.
  for (int32_t i = std::min(oldActive, layers.getMaxIndex()); i >= 0 && next == nullptr; --i)
    if (!removed[size_t(i)]) next = layers.getLayer(i);
  for (int32_t i = oldActive + 1; i < layers.getLayerCount() && next == nullptr; ++i) {
    if (removed[size_t(i)]) continue;
    CLayerData* layer = layers.getLayer(i);
    CLayerData* pair = layer->LayerSetPair();
    next = layer->LayerType() == ltSetBegin && pair != nullptr ? pair : layer;
  }

  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  for (int32_t i : AIndexList)
    AddLayerAndClipMembers(layers, i, rect, have);
  // From the top down: each layer keeps the index it had, which is where
  // the undo puts it back.
  for (int32_t i : taken)
    list->addOwned(layers.popAt(i));
  layers.renumberIndex();
  // newActive is found after renumbering, so it is the layer's index in the shortened stack.
  const int32_t newActive = layers.indexOf(next);
  FLastUpdateRect = rect;
  if (AUndo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayersCmd(basic, kCmdLayersDelete, oldActive,
                                              IndexList16(AIndexList), 0);
        },
        [&] {
          return paperundo::PushLayersDeleted(*this, TUndoObject(std::move(list)), oldActive,
                                              newActive, RectToBox(rect));
        });
  // Only the new active layer is left selected.
  ActivateAndSelect(*this, newActive, {});
  return true;
}

// ---------------------------------------------------------------------------
// Duplicating

bool TPaper::EventMultipleLayersDuplicate(TFlowImage&, const std::vector<int32_t>& AIndexList,
                                          bool AUndo) {
  const TPaperWriteLock change = lockForChange();
  CLayerMngr& layers = *layerMngr;
  if (AIndexList.empty() || !AllLayerIndexes(*this, AIndexList)) return false;
  layers.renumberIndex();
  const int32_t oldActive = ActiveLayer();
  const CLayerData* active = getActiveLayerData();

  // The runs to copy, from the top down: a listed layer alone, a listed end
  // marker with its set. Each run's copy goes directly above it.
  struct SRun {
    // The stack indexes of a run, from its bottom to its top, both included.
    int32_t first, last;
  };
  std::vector<SRun> runs;
  std::vector<bool> listed;
  try {
    listed.assign(size_t(layers.getLayerCount()), false);
    for (int32_t i : AIndexList)
      listed[size_t(i)] = true;
    for (int32_t i = layers.getMaxIndex(); i >= 0; --i) {
      if (!listed[size_t(i)]) continue;
      const CLayerData& layer = *layers.getLayer(i);
      if (layer.LayerType() == ltSetBegin) continue;
      const int32_t begin = BeginOfSet(layers, i);
      // An end marker whose begin is not found is not copied at all.
      if (layer.LayerType() == ltSetEnd && begin < 0) continue;
      runs.push_back(SRun{begin < 0 ? i : begin, i});
      if (begin >= 0) i = begin;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (runs.empty()) return false;
  int32_t total = 0;
  for (const SRun& r : runs)
    total += r.last - r.first + 1;
  // The copies together may not take the stack past what CanAddLayers allows.
  if (!layers.CanAddLayers(total)) return false;

  // Every copy is made first; copies[k] belongs to runs in order, each run
  // from its top down.
  std::vector<std::unique_ptr<CLayerData>> copies;
  std::vector<const CLayerData*> sourceOf;
  std::vector<int32_t> sourceIndex;
  std::vector<CLayerData*> inserted;
  std::vector<CLayerData*> toSelect;
  std::vector<CLayerData*> byIndex;
  std::unique_ptr<TUndoLayerList> list;
  SEvBasicState basic;
  try {
    inserted.assign(size_t(total), nullptr);
    toSelect.reserve(size_t(total));
    byIndex.reserve(size_t(total));
    copies.reserve(size_t(total));
    sourceOf.reserve(size_t(total));
    sourceIndex.reserve(size_t(total));
    list = std::make_unique<TUndoLayerList>();
    list->entries.reserve(size_t(total));
    for (const SRun& r : runs) {
      std::vector<CLayerData*> openEnds;
      // openEnds pairs nested markers. For a run of end 7, end 5, begin 3, begin 1, begin 3 is
      // paired with end 5 and begin 1 with end 7.
      for (int32_t i = r.last; i >= r.first; --i) {
        const CLayerData& src = *layers.getLayer(i);
        // Each copy starts with its source's stack index.
        auto copy = std::make_unique<CLayerData>(i, false);
        if (!copy->createLayer(src)) return FailLayerShortOfMemory(*this, AUndo);
        copy->copyAttr(src, true);
        copy->SetLayerSetPair(nullptr);
        // Markers are paired again among the copies.
        if (src.LayerType() == ltSetEnd) {
          openEnds.push_back(copy.get());
        } else if (src.LayerType() == ltSetBegin && !openEnds.empty()) {
          copy->SetLayerSetPair(openEnds.back());
          openEnds.back()->SetLayerSetPair(copy.get());
          openEnds.pop_back();
        }
        sourceOf.push_back(&src);
        sourceIndex.push_back(i);
        copies.push_back(std::move(copy));
      }
    }
    // Room for every copy is reserved so that no insert below can fail.
    if (!layers.reserveLayers(layers.getLayerCount() + total))
      return FailLayerShortOfMemory(*this, AUndo);
    if (AUndo) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return FailLayerShortOfMemory(*this, AUndo);
  }

  // Runs from the top down: an insertion never moves a run still to come.
  // Within a run the copy of its top goes in first and each later one below
  // it, so the copy keeps the run's order.
  size_t k = 0;
  // Example: for the runs 7 and 2 to 4, the copy of 7 goes in at 8. The copies of 4, 3 and 2 each
  // go in at 5, leaving 2, 3, 4 above the run at 5, 6, 7.
  for (const SRun& r : runs)
    for (int32_t i = r.last; i >= r.first; --i, ++k) {
      inserted[k] = copies[k].get();
      (void)layers.insertAt(r.last + 1, std::move(copies[k]));
    }
  layers.renumberIndex();

  // The copy of the active layer becomes active. If the active layer was not copied, it stays
  // active.
  const CLayerData* newActive = active;
  for (size_t c = 0; c < inserted.size(); ++c) {
    if (sourceOf[c] == active) newActive = inserted[c];
    // Only copies of listed layers other than begin markers are selected. Set members copied along
    // with their set are selected only if they were listed.
    if (sourceOf[c]->LayerType() != ltSetBegin && listed[size_t(sourceIndex[c])])
      toSelect.push_back(inserted[c]);
  }
  // The record's list runs from the highest index down, the order in which
  // a redo puts the copies back at their own indexes.
  byIndex = inserted;
  std::sort(byIndex.begin(), byIndex.end(),
            [](const CLayerData* a, const CLayerData* b) { return a->getIndex() > b->getIndex(); });
  for (CLayerData* copy : byIndex)
    list->addReference(*copy);
  // This is the new active layer's index after renumbering, and it goes into both the undo and the
  // activation.
  const int32_t activeIndex = layers.indexOf(newActive);
  if (AUndo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayersCmd(basic, kCmdLayersDuplicate, oldActive,
                                              IndexList16(AIndexList), 0);
        },
        [&] {
          return paperundo::PushLayersDuplicated(*this, TUndoObject(std::move(list)), oldActive,
                                                 activeIndex);
        });
  ActivateAndSelect(*this, activeIndex, toSelect);
  return true;
}

// ---------------------------------------------------------------------------
// Moving

bool TPaper::EventMultipleLayersMove(TFlowImage& AFlowImage,
                                     const std::vector<int32_t>& AIndexList, int32_t ADX,
                                     int32_t ADY, bool AMoveMask, bool AUndo) {
  const TPaperWriteLock change = lockForChange();
  if (!AllLayerIndexes(*this, AIndexList)) return false;
  const TPoint offset{ADX, ADY};
  const int32_t active = ActiveLayer();
  const int32_t maskIndex = getActiveMaskIndex();
  std::vector<int32_t> indexes;
  std::vector<std::unique_ptr<CLayerData>> grown;
  // One slot per stack index: the old layer where a grown copy took its
  // place.
  std::unique_ptr<TUndoLayerList> list;
  SEvBasicState basic;
  TUndoBlock indexBlock;
  try {
    // Sorted and unique, so each layer moves once and the index block lists them in ascending
    // order.
    indexes = Ascending(AIndexList);
    list = std::make_unique<TUndoLayerList>();
    // One slot per stack index, filled below only where a grown copy replaced a layer.
    list->entries.resize(size_t(getLayerCount()));
    if (AUndo) {
      basic = MakeBasicState(*this);
      indexBlock = Int32Block(indexes);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // grown has one slot per entry of indexes, null where no grown copy was made.
  if (!MakeGrownLayers(*this, indexes, offset, grown)) return false;

  sRect rect{{{0, 0, 0, 0}}};
  bool have = false;
  // The rectangle is taken before the move and then united with the same rectangle shifted. With
  // {10,10,20,20} and an offset of (5,-3), the shifted one is {15,7,25,17} and the union is
  // {10,7,25,20}.
  for (int32_t i : indexes)
    AddLayerRect(*layerMngr, i, rect, have);
  ApplyLayerMoves(*this, indexes, offset, grown);
  for (size_t k = 0; k < indexes.size(); ++k)
    if (grown[k] != nullptr) list->entries[size_t(indexes[k])] = TUndoObject(std::move(grown[k]));
  if (have) {
    sRect moved = rect;
    moved.x0 += ADX;
    moved.x1 += ADX;
    moved.y0 += ADY;
    moved.y1 += ADY;
    detail::UniteRect(rect, have, moved);
  }
  // The selection moves only when asked and when there is an active mask image. The record still
  // carries AMoveMask as it was asked.
  const bool maskMoves = AMoveMask && hasActiveMaskImage();
  if (maskMoves) (void)moveSelect(maskIndex, offset, true);
  FLastUpdateRect = rect;
  if (AUndo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayersMove(basic,
                                               AMoveMask ? kCmdLayersMoveWithMask : kCmdLayersMove,
                                               IndexList16(AIndexList), ADX, ADY, active,
                                               maskIndex, AMoveMask);
        },
        [&] {
          return paperundo::PushSelectedLayersOffset(*this, TUndoObject(std::move(list)), AMoveMask,
                                                     active, offset, maskIndex, RectToBox(rect),
                                                     TUndoObject::block(std::move(indexBlock)));
        });
  // The flow is rebound to whichever layer is active after the move.
  RebindFlowAfterMove(*this, AFlowImage, ActiveLayer());
  return true;
}

// ---------------------------------------------------------------------------
// Entry points

bool TPaper::InsertLayers(int32_t ADstIndex) {
  const TPaperWriteLock change = lockForChange();
  if (SelectedMultipleLayers()) {
    // A copy is passed, so the list the event reads is unaffected by the selection changes it
    // makes.
    const std::vector<int32_t> selected = FSelectedLayerIndexList;
    return EventMultipleLayersInsert(*FFlowImage, selected, ADstIndex, true);
  }
  const int32_t active = ActiveLayer();
  const CLayerData* layer = getActiveLayerData();
  if (layer == nullptr) return false;
  // A single layer's destination drops by one when it lies above the active layer, since removing
  // that layer shifts it. Active 2 with ADstIndex 5 gives 4.
  const int32_t dst = active < ADstIndex ? ADstIndex - 1 : ADstIndex;
  // An active end marker moves with its whole set.
  if (layer->LayerType() == ltSetEnd) return eventLayersetInsert(active, dst, true);
  return EventLayerInsert(FFlowImage.get(), active, dst, true);
}

bool TPaper::DropLayers(int32_t ADstIndex) {
  const TPaperWriteLock change = lockForChange();
  if (SelectedMultipleLayers()) {
    const std::vector<int32_t> selected = FSelectedLayerIndexList;
    return EventMultipleLayersDrop(*FFlowImage, selected, ADstIndex, true);
  }
  const int32_t active = ActiveLayer();
  const CLayerData* layer = getActiveLayerData();
  // A single layer dropped from below the set goes in just above the set's begin marker. From at
  // or above it, the destination is adjusted as in InsertLayers.
  int32_t target = BeginOfSet(*layerMngr, ADstIndex);
  if (layer == nullptr || target < 0) return false;
  if (active >= target) target = active < ADstIndex ? ADstIndex - 1 : ADstIndex;
  if (layer->LayerType() == ltSetEnd) return eventLayersetInsert(active, target, true);
  return EventLayerInsert(FFlowImage.get(), active, target, true);
}

bool TPaper::DeleteLayers() {
  const TPaperWriteLock change = lockForChange();
  const std::vector<int32_t> selected = FSelectedLayerIndexList;
  return EventMultipleLayersDelete(*FFlowImage, selected, true);
}

bool TPaper::DuplicateLayers() {
  const TPaperWriteLock change = lockForChange();
  const std::vector<int32_t> selected = FSelectedLayerIndexList;
  return EventMultipleLayersDuplicate(*FFlowImage, selected, true);
}

bool TPaper::MoveLayers(int32_t ADX, int32_t ADY, bool AShiftMask, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  // Only the layers CanDragMove allows are moved.
  return EventMultipleLayersMove(*FFlowImage, DragMovedIndexes(*this), ADX, ADY, AShiftMask,
                                 ARecord);
}

bool TPaper::MoveLayersSelectedArea(int32_t AMaskIndex, int32_t ADX, int32_t ADY, bool ACopy,
                                    bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  return EventMultipleLayersMoveSelectedArea(*FFlowImage, DragMovedIndexes(*this), AMaskIndex, ADX,
                                             ADY, ACopy, ARecord);
}

bool TPaper::FlipSelectedLayersHorizontally() {
  const TPaperWriteLock change = lockForChange();
  // With an active mask image, only the selected parts are mirrored, along with the selection.
  if (hasActiveMaskImage())
    return EventMultipleLayersFlipHorizontally(DragMovedIndexes(*this), getActiveMaskIndex(), true);
  return EventMultipleLayersFlipHorizontally(DragMovedIndexes(*this), true);
}

bool TPaper::FlipSelectedLayersVertically() {
  const TPaperWriteLock change = lockForChange();
  if (hasActiveMaskImage())
    return EventMultipleLayersFlipVertically(DragMovedIndexes(*this), getActiveMaskIndex(), true);
  return EventMultipleLayersFlipVertically(DragMovedIndexes(*this), true);
}

bool TPaper::RotateLayers90() {
  const TPaperWriteLock change = lockForChange();
  // Rotations have no selection form, so they are refused while a mask image is active.
  if (hasActiveMaskImage()) return false;
  return EventMultipleLayersRotate90(DragMovedIndexes(*this), true);
}

bool TPaper::RotateLayers180() {
  const TPaperWriteLock change = lockForChange();
  // Refused when the mask manager's current mask has a mask.
  if (maskMngr != nullptr && CMaskData::hasMask(maskMngr->getMask(maskMngr->getCurIndex())))
    return false;
  return EventMultipleLayersRotate180(DragMovedIndexes(*this), true);
}

bool TPaper::RotateLayers270() {
  const TPaperWriteLock change = lockForChange();
  if (hasActiveMaskImage()) return false;
  return EventMultipleLayersRotate270(DragMovedIndexes(*this), true);
}
