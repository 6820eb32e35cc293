// The recorded edits of old-style layer groups (a head and the layers above
// it with a deeper group level) and of layer links (layers anywhere in the
// stack sharing a link number), moves included.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/paper/paperLayerEventsDetail.h"
#include "main/paper/paperLayerMoveDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/cellBits.h"
#include "main/raster/rectClip.h"
#include "main/raster/warning.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::layerEvents::FailLayerShortOfMemory;
using detail::layerMove::ApplyLayerMoves;
using detail::layerMove::MakeGrownLayers;
using detail::layerMove::RebindFlowAfterMove;

namespace {

// Kind codes handed to the recorder's push calls. Each edit below passes exactly one of them, and
// the moves and the link toggle pick between two of them at run time.
constexpr uint8_t kGroupDeleteHead = 8;
constexpr uint8_t kGroupMovePos = 9;
constexpr uint8_t kGroupSelectMovePos = 10;
constexpr uint8_t kGroupInsert = 11;
constexpr uint8_t kGroupDelLayers = 13;
constexpr uint8_t kGroupVisible = 16;
constexpr uint8_t kLinkLayers = 64;
constexpr uint8_t kUnlinkLayers = 65;

// The stack's group levels, one byte per layer.
bool CopyGroupLevels(CLayerMngr& ALayers, TUndoBlock& AOut) {
  // The block is sized before any byte is written, so an allocation failure returns false with
  // nothing copied. Each caller then gives up before the stack is touched.
  try {
    AOut.resize(size_t(ALayers.getLayerCount()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t i = 0; i < ALayers.getLayerCount(); ++i)
    AOut[size_t(i)] = uint8_t(std::clamp(ALayers.getLayer(i)->getGroupLevel(), 0, 255));
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Grouping

bool TPaper::canGroup(int32_t AIndex, bool AGroupIn) {
  // Grouping in is left to the manager. Grouping out also needs AIndex > 0, so the layer at index
  // 0 can never be grouped out through this check.
  if (!layerMngr->chkIndex(AIndex)) return false;
  if (AGroupIn) return layerMngr->canGroupIn(AIndex, true);
  return AIndex > 0 && layerMngr->canGroupOut(AIndex, true);
}

bool TPaper::canGroup(bool AGroupIn) { return canGroup(ActiveLayer(), AGroupIn); }

bool TPaper::hasLayerGroup() { return layerMngr->getMaxGroupLevel(true) > 0; }

int32_t TPaper::getLayerGroupCount(int32_t AIndex) {
  // An invalid index counts as a lone layer, so every caller that tests for a count of 1 or less
  // treats it as having no group. Otherwise the count is the head plus its members.
  if (!layerMngr->chkIndex(AIndex)) return 1;
  return layerMngr->countGroupMember(AIndex, true) + 1;
}

int32_t TPaper::getActiveLayerGroupCount() { return getLayerGroupCount(ActiveLayer()); }

bool TPaper::canLayerGroupBind(int32_t AIndex) {
  // Binding needs members beyond the head, and the head itself must be visible and in LM_STD mode.
  if (getLayerGroupCount(AIndex) <= 1) return false;
  const CLayerData* layer = getLayerData(AIndex);
  return layer != nullptr && layer->Visible() && layer->Mode() == LM_STD;
}

bool TPaper::canGroupDelLayers(int32_t AIndex) {
  const int32_t count = getLayerGroupCount(AIndex);
  // The count must exceed 1 and stay below the stack size. For example, with 5 layers a group of 5
  // is refused, so the group never fills the whole stack.
  return count > 1 && count < getLayerCount();
}

bool TPaper::eventLayerGroup(TFlowImage& AFlow, int32_t AIndex, bool AGroupIn, bool ARecord) {
  // The lock is taken before the check, so the check and the change see the same stack.
  const TPaperWriteLock change = lockForChange();
  if (!canGroup(AIndex, AGroupIn)) return false;
  sRect rect{{{0, 0, 0, 0}}};
  // The update rect is taken before the levels change and is set only when it can be computed.
  if (calcLayerGroupRect(AIndex, rect)) FLastUpdateRect = rect;
  SEvBasicState basic;
  TUndoBlock before;
  try {
    // A bad_alloc from building the state returns false before anything has changed.
    if (ARecord) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The snapshot from before the change is what lets undo put the old levels back.
  if (ARecord && !CopyGroupLevels(*layerMngr, before)) return false;
  (void)SetFlow(AFlow, AIndex, false);
  // When the manager refuses, nothing is recorded and the result is false, even though the flow
  // was already set.
  if (!layerMngr->doGroup(AIndex, AGroupIn, true)) return false;
  if (ARecord) {
    TUndoBlock after;
    // The head's unique id is read after the change and is stored with the undo entry next to its
    // index.
    const int32_t headID = getLayerData(AIndex)->getUniqueID();
    (void)RecordChange(
        *this,
        [&] {
          // The snapshot from after the change is taken inside the recorder step. If it fails,
          // that step returns false to RecordChange.
          if (!CopyGroupLevels(*layerMngr, after)) return false;
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventGroupIn(basic, AIndex, AGroupIn, int32_t(before.size()),
                                            before, after);
        },
        [&] {
          // The undo entry gets both level blocks, the head's index and its id.
          return paperundo::PushGroupLevels(*this, TUndoObject::block(before), AIndex, headID,
                                            TUndoObject::block(after));
        });
  }
  // The edit reports success even if recording failed, because the result of RecordChange is
  // discarded.
  return true;
}

bool TPaper::eventLayerGroupDelete(TFlowImage* AFlow, int32_t AIndex, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const int32_t members = layerMngr->countGroupMember(AIndex, true);
  // A head with no members is deleted as an ordinary layer, using the same record flag.
  if (members < 1) return EventLayerDelete(AFlow, AIndex, ARecord);
  if (!CanLayerDelete() || !layerMngr->chkIndex(AIndex)) return false;
  sRect rect{{{0, 0, 0, 0}}};
  if (calcLayerGroupRect(AIndex, rect)) FLastUpdateRect = rect;
  CLayerData* head = getLayerData(AIndex);
  const int32_t count = getLayerCount();
  SEvBasicState basic;
  TUndoBlock levels;
  try {
    if (ARecord) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (ARecord && !CopyGroupLevels(*layerMngr, levels)) return false;
  // The record refers to the head while it is still in the stack and takes
  // it over once it is out; nothing below can fail.
  bool kept = false;
  if (ARecord)
    kept = RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventGroupData2(basic, kGroupDeleteHead, AIndex, uint16_t(members),
                                               uint32_t(count), 0);
        },
        [&] {
          // The head's id is read here, while the head is still in the stack.
          return paperundo::PushGroupHeadDeleted(*this, AIndex, head->getUniqueID(), members,
                                                 TUndoObject::block(std::move(levels)));
        });
  (void)layerMngr->modifyGroup(AIndex + 1, members, -1, true);
  // Just before this, the members' group level was changed by -1, starting at AIndex + 1. The head
  // then leaves the stack, and taken owns it.
  std::unique_ptr<CLayerData> taken = layerMngr->removeAt(AIndex);
  CUndoData* top = nullptr;
  // Ownership passes to the top undo entry only when the record was kept, an undo manager exists,
  // it has a top entry, and adopt() succeeds. In every other case taken still owns the head and
  // frees it at the end of scope.
  if (kept && undoMngrEx != nullptr && undoMngrEx->getTopUndo(top) && top->dataObj.adopt())
    (void)taken.release();
  (void)EventLayerActive(AFlow, layerMngr->getCurIndex());
  return true;
}

bool TPaper::eventLayerGroupInsert(TFlowImage& AFlow, int32_t src, int32_t cnt, int32_t dst,
                                   bool undo) {
  const TPaperWriteLock change = lockForChange();
  // The move is validated under the lock, so the move itself works on the stack that was checked.
  if (!layerMngr->canMoveLayers(dst, src, cnt, true)) return false;
  SEvBasicState basic;
  try {
    if (undo) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const CLayerData* head = getLayerData(src);
  // The head's level is read before the move; the packet and the undo entry both keep it.
  const int32_t levelBefore = head->getGroupLevel();
  int32_t n = -1;
  try {
    // A bad_alloc thrown by the move is treated like a refused move, which returns a negative
    // value. After this, n serves as the moved block's index.
    n = layerMngr->moveLayers(dst, src, cnt);
  } catch (const std::bad_alloc&) {
    n = -1;
  }
  if (n < 0) return FailLayerShortOfMemory(*this, undo);
  sRect rect{{{0, 0, 0, 0}}};
  if (calcLayerGroupRect(n, rect)) FLastUpdateRect = rect;
  if (undo) {
    LDATA places{};
    places.w0 = uint16_t(src);
    places.w1 = uint16_t(dst);
    LDATA levels{};
    levels.w0 = uint16_t(levelBefore);
    // Each LDATA pairs two 16-bit halves, source and target in one and level before and after in
    // the other. PushGroupMoved receives each as one int32 through .all, and any value above 65535
    // is cut short by the casts.
    levels.w1 = uint16_t(getLayerData(n)->getGroupLevel());
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          // The count goes in the low half and the old level in the high half. For example, cnt 2
          // and level 1 give 0x00010002.
          const uint32_t value = uint32_t(cnt & 0xFFFF) | (uint32_t(levelBefore & 0xFFFF) << 16);
          return recorder == nullptr ||
                 recorder->pushEventGroupData2(basic, kGroupInsert, src, uint16_t(dst), value, 0);
        },
        [&] {
          return paperundo::PushGroupMoved(*this, int32_t(places.all), int32_t(levels.all), cnt, n);
        });
  }
  (void)EventLayerActive(&AFlow, n);
  return true;
}

bool TPaper::eventLayerGroupVisible(int32_t idx, int32_t cnt, bool vis, bool undo) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(idx);
  if (layer == nullptr) return false;
  // Whether anything needs changing is judged by the layer at idx alone. When it already matches,
  // the call succeeds without a record.
  if (layer->Visible() == vis) return true;
  // The count is kept within the stack above idx. With 10 layers, idx 7 and cnt 5 give 3, and a
  // negative cnt gives 0.
  const int32_t count = std::clamp(cnt, 0, getLayerCount() - idx);
  SEvBasicState basic;
  try {
    if (undo) basic = MakeBasicState(*this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The record keeps every layer's visibility from before the change.
  const int32_t packed = (count << 16) | (vis ? 1 : 0);
  // The count sits above bit 16 and the visibility flag in bit 0. For example, count 3 shown as
  // visible packs to 0x30001.
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventGroupData2(basic, kGroupVisible, idx,
                                               uint16_t(getLayerCount()), uint32_t(packed), 0);
        },
        [&] { return paperundo::PushGroupVisible(*this, idx, packed); });
  (void)layerMngr->changeVis(idx, count, vis);
  // This rect is taken after the visibility change, unlike the other edits, which take it before.
  sRect rect{{{0, 0, 0, 0}}};
  if (calcLayerGroupRect(idx, rect)) FLastUpdateRect = rect;
  return true;
}

bool TPaper::eventGroupDelLayers(TFlowImage& AFlow, int32_t idx, int32_t cnt, bool undo) {
  const TPaperWriteLock change = lockForChange();
  const int32_t groupCount = layerMngr->countGroupMember(idx, true) + 1;
  // The group must have members and must not fill the stack, and idx + cnt must stay within the
  // stack. The sum is done in 64 bits, so a large cnt cannot wrap past the bound.
  if (!layerMngr->chkIndex(idx) || groupCount <= 1 || groupCount >= getLayerCount() ||
      cnt < 1 || int64_t(idx) + cnt > getLayerCount())
    return false;
  sRect rect{{{0, 0, 0, 0}}};
  if (calcLayerGroupRect(idx, rect)) FLastUpdateRect = rect;
  SEvBasicState basic;
  auto list = std::make_unique<TUndoLayerList>();
  try {
    if (undo) basic = MakeBasicState(*this);
    // Space for cnt entries is reserved before any layer leaves the stack, so an allocation
    // failure returns before any change.
    list->entries.reserve(size_t(cnt));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int32_t count = getLayerCount();
  // The head's group level goes in the low half and the layer count from before removal goes in
  // the high half.
  const uint32_t value =
      uint32_t(getLayerData(idx)->getGroupLevel() & 0xFFFF) | (uint32_t(count) << 16);
  // Each pass pops at idx, and the list keeps the layers in the order they were taken.
  for (int32_t k = 0; k < cnt; ++k)
    list->addOwned(layerMngr->popAt(idx));
  layerMngr->chkCurIndex();
  // The current index is checked and the stack renumbered before anything reads
  // getLayerData(active).
  layerMngr->renumberIndex();
  // The layer below idx becomes active, or layer 0 when idx is 0.
  const int32_t active = std::max(idx - 1, 0);
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventGroupData2(basic, kGroupDelLayers, idx, uint16_t(cnt), value,
                                               0);
        },
        [&] {
          // The active layer's id is read after removal, so it names a layer that is still in the
          // stack.
          return paperundo::PushGroupLayersDeleted(*this, TUndoObject(std::move(list)), idx, cnt,
                                                   count, getLayerData(active)->getUniqueID());
        });
  (void)EventLayerActive(&AFlow, active);
  return true;
}

// ---------------------------------------------------------------------------
// Moves of groups and links

bool TPaper::LayerGroupMoveImpl(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex,
                                int32_t ACount, TPoint AOffset, bool ARecord) {
  // The block AIndex..AIndex + ACount - 1 must lie inside the stack, and the end is computed in 64
  // bits.
  if (!layerMngr->chkIndex(AIndex) || ACount < 1 || int64_t(AIndex) + ACount > getLayerCount())
    return false;
  // The selection moves too only when a mask index is given, a mask manager exists, and that mask
  // has content.
  const bool withMask =
      AMaskIndex >= 0 && maskMngr != nullptr && CMaskData::hasMask(maskMngr->getMask(AMaskIndex));
  sRect rect{{{0, 0, 0, 0}}};
  bool have = calcLayerGroupRect(AIndex, rect);
  SEvBasicState basic;
  std::vector<int32_t> indexes;
  std::vector<std::unique_ptr<CLayerData>> grown;
  std::unique_ptr<TUndoLayerList> list;
  try {
    if (ARecord) basic = MakeBasicState(*this);
    list = std::make_unique<TUndoLayerList>();
    for (int32_t k = 0; k < ACount; ++k)
      indexes.push_back(AIndex + k);
    // Slot k stands for layer AIndex + k, and a slot stays empty when that layer got no grown
    // copy.
    list->entries.resize(size_t(ACount));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // If the grown layers cannot be made, the call returns false before any layer moves.
  if (!MakeGrownLayers(*this, indexes, AOffset, grown)) return false;
  ApplyLayerMoves(*this, indexes, AOffset, grown);
  // After the move, each non-null entry of grown goes into its matching slot for the undo list.
  for (int32_t k = 0; k < ACount; ++k)
    if (grown[size_t(k)] != nullptr) list->entries[size_t(k)] = TUndoObject(std::move(grown[size_t(k)]));
  // If the selection fails to move, the result is false, but the layers stay moved and the record
  // is still written.
  const bool moved = !withMask || moveSelect(AMaskIndex, AOffset, true);
  sRect after{{{0, 0, 0, 0}}};
  // The update rect is the union of the rects from before and after the move, or whichever one of
  // them could be computed.
  if (calcLayerGroupRect(AIndex, after)) {
    if (have) {
      SRectUnion(rect, after);
    } else {
      rect = after;
      have = true;
    }
  }
  if (have) FLastUpdateRect = rect;
  if (ARecord) {
    // With a mask, the layer count goes in the low half and the mask count in the high half.
    // Without one, the layer count is used alone.
    const uint32_t counts =
        withMask ? uint32_t(getLayerCount() & 0xFFFF) | (uint32_t(getMaskCount()) << 16)
                 : uint32_t(getLayerCount());
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventGroupMovePos(basic, withMask ? kGroupSelectMovePos : kGroupMovePos,
                                                 AIndex, withMask ? AMaskIndex : -1, AOffset,
                                                 uint32_t(ACount), counts);
        },
        [&] {
          return paperundo::PushGroupOffset(*this, TUndoObject(std::move(list)), withMask, AIndex,
                                            ACount, AOffset, AMaskIndex);
        });
  }
  // The flow is rebound on every path that got past the move, whether or not the selection moved.
  RebindFlowAfterMove(*this, AFlow, AIndex);
  return moved;
}

bool TPaper::eventLayerGroupMove(TFlowImage& AFlow, int32_t idx, int32_t cnt, const TPoint& ofs,
                                 bool undo) {
  const TPaperWriteLock change = lockForChange();
  // A mask index of -1 turns off the selection move.
  return LayerGroupMoveImpl(AFlow, idx, -1, cnt, ofs, undo);
}

bool TPaper::eventLayerGroupSelectMove(TFlowImage& AFlow, int32_t idx, int32_t midx, int32_t cnt,
                                       const TPoint& ofs, bool undo) {
  const TPaperWriteLock change = lockForChange();
  return LayerGroupMoveImpl(AFlow, idx, midx, cnt, ofs, undo);
}

bool TPaper::eventLayerLink(int32_t primary, int32_t secondary, bool undo) {
  const TPaperWriteLock change = lockForChange();
  CLayerData* a = getLayerData(primary);
  CLayerData* b = getLayerData(secondary);
  // Missing layers and linking a layer to itself are refused.
  if (a == nullptr || b == nullptr || primary == secondary) return false;
  // The call toggles: a pair that is already linked gets unlinked, and any other pair gets linked.
  const bool unlink = layerMngr->isLinked(primary, secondary);
  const int32_t linkA = a->getLinkIndex();
  // Both link numbers are saved before the change, and the undo entry restores them.
  const int32_t linkB = b->getLinkIndex();
  const bool done =
      unlink ? layerMngr->unlinkLayer(primary, secondary) : layerMngr->linkLayer(primary, secondary);
  if (!done) return false;
  if (undo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerLink(unlink ? kUnlinkLayers : kLinkLayers, primary,
                                              secondary);
        },
        [&] { return paperundo::PushLinked(*this, primary, linkA, secondary, linkB); });
  return true;
}

bool TPaper::LayerLinkMoveImpl(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex,
                               TPoint AOffset, bool ARecord) {
  if (!layerMngr->chkIndex(AIndex)) return false;
  const bool withMask =
      AMaskIndex >= 0 && maskMngr != nullptr && CMaskData::hasMask(maskMngr->getMask(AMaskIndex));
  sRect rect{{{0, 0, 0, 0}}};
  // A linked move uses the move rect of AIndex rather than the group rect.
  bool have = calcMoveLayerRect(AIndex, rect);
  SEvBasicState basic;
  std::vector<int32_t> indexes;
  std::vector<std::unique_ptr<CLayerData>> grown;
  std::unique_ptr<TUndoLayerList> list;
  try {
    if (ARecord) basic = MakeBasicState(*this);
    list = std::make_unique<TUndoLayerList>();
    // The moving set is AIndex plus every layer linked to it, in ascending stack order.
    for (int32_t i = 0; i < getLayerCount(); ++i)
      if (i == AIndex || layerMngr->isLinked(AIndex, i)) indexes.push_back(i);
    list->entries.reserve(indexes.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!MakeGrownLayers(*this, indexes, AOffset, grown)) return false;
  ApplyLayerMoves(*this, indexes, AOffset, grown);
  // The old layers keep their own stack index, which the record reads.
  for (auto& old : grown)
    if (old != nullptr) list->addOwned(std::move(old));
  const bool moved = !withMask || moveSelect(AMaskIndex, AOffset, true);
  sRect after{{{0, 0, 0, 0}}};
  if (calcMoveLayerRect(AIndex, after)) {
    if (have) {
      SRectUnion(rect, after);
    } else {
      rect = after;
      have = true;
    }
  }
  if (have) FLastUpdateRect = rect;
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          // Having no recorder counts as success, so the undo part can still be pushed.
          if (recorder == nullptr) return true;
          return withMask ? recorder->pushEventLayerLinkSelectMove(basic, AIndex, AMaskIndex, AOffset)
                          : recorder->pushEventLayerLinkMove(basic, AIndex, AOffset);
        },
        [&] {
          return paperundo::PushLinkedOffset(*this, TUndoObject(std::move(list)), withMask, AIndex,
                                             AOffset, AMaskIndex);
        });
  RebindFlowAfterMove(*this, AFlow, AIndex);
  return moved;
}

bool TPaper::eventLayerLinkMove(TFlowImage& AFlow, int32_t idx, const TPoint& ofs, bool undo) {
  const TPaperWriteLock change = lockForChange();
  return LayerLinkMoveImpl(AFlow, idx, -1, ofs, undo);
}

bool TPaper::eventLayerLinkSelectMove(TFlowImage& AFlow, int32_t idx, int32_t midx,
                                      const TPoint& ofs, bool undo) {
  const TPaperWriteLock change = lockForChange();
  return LayerLinkMoveImpl(AFlow, idx, midx, ofs, undo);
}

// ---------------------------------------------------------------------------
// Link queries

bool TPaper::isLinked(int32_t AIndex) const { return layerMngr->isLinked(AIndex); }

bool TPaper::isLinked(int32_t i, int32_t j) const { return layerMngr->isLinked(i, j); }

bool TPaper::LinkedWithSelectedLayers(int32_t AIndex) const {
  // AIndex itself is skipped, so a selected layer does not count as linked to itself.
  for (const int32_t s : FSelectedLayerIndexList) {
    if (s != AIndex && layerMngr->isLinked(s, AIndex)) return true;
  }
  return false;
}

bool TPaper::GetLinkIndexBackup(std::vector<int32_t>& AList) const {
  // The manager fills AList with a backup of the link numbers, and its result is passed through.
  return layerMngr->makeAllLinkBackup(AList);
}

void TPaper::optimizeLinkIndex() {
  for (int32_t i = 0; i < getLayerCount(); ++i) {
    // Every layer that isLinked(i) reports as unlinked gets link number 0.
    if (!layerMngr->isLinked(i)) (void)layerMngr->setLinkIndex(i, 0);
  }
}
