// The typed pushes of the document's undo records.
#include "main/paper/paperUndoPush.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "main/paper/Paper.h"

namespace paperundo {

namespace {

// Two indexes in one value: AHigh in the upper half, the low 16 bits of ALow
// (an index of -1 kept as 0xFFFF) in the lower. Undo reads the lower half,
// redo the upper.
int32_t PackIndexes(int32_t AHigh, int32_t ALow) {
  // Both halves are cast to unsigned before shifting, so a negative ALow is masked to its 16-bit
  // pattern instead of sign-extending over AHigh. Only the low 16 bits of AHigh survive the shift,
  // so both indexes must fit in 16 bits to read back unchanged. Example: AHigh 3 and ALow -1 give
  // 0x30000 | 0xFFFF = 0x3FFFF, which is 262143.
  return int32_t((uint32_t(AHigh) << 16) | (uint32_t(ALow) & 0xFFFFu));
}

// Linear scan over the allowed commands. It returns true at the first match and false when none
// matches, including for an empty list. Each guarded push below calls it first, so a command
// outside its list returns false without pushUndo being called.
bool IsOneOf(udCmdName ACmd, std::initializer_list<udCmdName> ACmds) {
  for (const udCmdName c : ACmds)
    if (c == ACmd) return true;
  return false;
}

}  // namespace

bool PushLayerAdded(TPaper& APaper, udCmdName ACmd, int32_t AIndex, int32_t ALayerID,
                    int32_t AActiveBefore, int32_t AActiveIDBefore) {
  // Five add, duplicate and paste commands share this record layout. Any other command returns
  // false here and nothing is pushed.
  if (!IsOneOf(ACmd, {udcnComplexAddLayer, udcnComplexDupLayer, udcnComplexPasteLayer,
                      udcnComplexPasteTextLayer, udcnComplexAddTextLayer}))
    return false;
  // Both objects are empty, so the record carries only four integers, in this order: index, new
  // layer ID, previous active index, previous active ID.
  return APaper.pushUndo(TUndoObject(), ACmd, AIndex, ALayerID, AActiveBefore, AActiveIDBefore,
                         TUndoObject());
}

// AKept is handed on as the first object. The upper layer's index and ID fill the first two slots
// and the lower layer's the next two.
bool PushMergedBelow(TPaper& APaper, TUndoObject&& AKept, int32_t AUpperIndex, int32_t AUpperID,
                     int32_t ALowerIndex, int32_t ALowerID) {
  return APaper.pushUndo(std::move(AKept), udcnComplexBindLayer, AUpperIndex, AUpperID, ALowerIndex,
                         ALowerID, TUndoObject());
}

bool PushLayerReplaced(TPaper& APaper, udCmdName ACmd, TUndoObject&& AOld, int32_t AIndex,
                       int32_t ANewID) {
  // Only moving a layer's position, replacing it or rasterizing a text layer may use this layout.
  // The old layer travels as the first object, followed by the index and the new ID.
  if (!IsOneOf(ACmd,
               {udcnComplexMoveLayerPos, udcnComplexReplaceLayer, udcnComplexRasterizeTextLayer}))
    return false;
  // The third value names the document; undo and redo refuse a record where
  // it is 0.
  constexpr int32_t kReplacedInDocument = 1;
  // The fourth slot is left 0 and no second object is stored.
  return APaper.pushUndo(std::move(AOld), ACmd, AIndex, ANewID, kReplacedInDocument, 0,
                         TUndoObject());
}

// ---- Masks

bool PushMaskInserted(TPaper& APaper, udCmdName ACmd, int32_t ALayer, int32_t AMaskIndex,
                      int32_t AMaskID, int32_t AActive, int32_t AActiveBefore,
                      TUndoObject&& AMask) {
  // Only insert, the second insert and paste share this layout; other commands return false.
  if (!IsOneOf(ACmd, {udcnMaskInsert, udcnMaskInsert2, udcnMaskPaste})) return false;
  // The active and previously active mask indexes share the fourth slot through PackIndexes,
  // leaving the other slots for layer, mask index and mask ID. Example: mask 2 made active where
  // the previous value was -1 stores 0x2FFFF.
  return APaper.pushUndo(std::move(AMask), ACmd, ALayer, AMaskIndex, AMaskID,
                         PackIndexes(AActive, AActiveBefore), TUndoObject());
}

// Same slot layout as PushMaskInserted, with the removed mask as the first object. The command is
// fixed, so no guard is needed.
bool PushMaskRemoved(TPaper& APaper, TUndoObject&& AMask, int32_t ALayer, int32_t AMaskIndex,
                     int32_t AMaskID, int32_t AActive, int32_t AActiveBefore) {
  return APaper.pushUndo(std::move(AMask), udcnMaskRemove, ALayer, AMaskIndex, AMaskID,
                         PackIndexes(AActive, AActiveBefore), TUndoObject());
}

// Only the new mask ID is kept next to the layer and mask index; the replaced mask travels as the
// first object.
bool PushMaskReplaced(TPaper& APaper, TUndoObject&& AOld, int32_t ALayer, int32_t AMaskIndex,
                      int32_t ANewID) {
  return APaper.pushUndo(std::move(AOld), udcnMaskReplace, ALayer, AMaskIndex, ANewID, 0,
                         TUndoObject());
}

bool PushMaskActivated(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t AMaskID,
                       int32_t AActiveBefore) {
  // The previous active value goes unpacked into the fourth slot, without PackIndexes, since only
  // one active value is recorded.
  return APaper.pushUndo(TUndoObject(), udcnMaskActivate, ALayer, AMaskIndex, AMaskID,
                         AActiveBefore, TUndoObject());
}

bool PushMaskMoved(TPaper& APaper, int32_t ALayer, int32_t AFrom, int32_t ATo, int32_t AMaskID) {
  // Slot order is layer, from, to, mask ID. PushRulerMoved below orders its slots differently.
  return APaper.pushUndo(TUndoObject(), udcnMaskMove, ALayer, AFrom, ATo, AMaskID, TUndoObject());
}

bool PushMaskInverted(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t AMaskID) {
  // No object is stored; the record names the mask only by layer, index and ID.
  return APaper.pushUndo(TUndoObject(), udcnMaskInvert, ALayer, AMaskIndex, AMaskID, 0,
                         TUndoObject());
}

bool PushMaskOffset(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t ADx, int32_t ADy) {
  // The shift is stored as two separate integers, dx then dy, rather than as a point passed by
  // address.
  return APaper.pushUndo(TUndoObject(), udcnMaskMovePos, ALayer, AMaskIndex, ADx, ADy,
                         TUndoObject());
}

bool PushMaskState(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t AOld, int32_t ANow) {
  // Both the old and the current state are stored, old first, in the last two slots.
  return APaper.pushUndo(TUndoObject(), udcnMaskState, ALayer, AMaskIndex, AOld, ANow,
                         TUndoObject());
}

bool PushMaskBound(TPaper& APaper, TUndoObject&& AOld, int32_t ALayer, int32_t ASource,
                   int32_t ADestination, int32_t AAddType) {
  // AAddType fills the fourth slot, after source and destination, and AOld travels as the first
  // object.
  return APaper.pushUndo(std::move(AOld), udcnMaskBind, ALayer, ASource, ADestination, AAddType,
                         TUndoObject());
}

bool PushMaskRenamed(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, TUndoObject&& AOldTitle,
                     TUndoObject&& ANewTitle) {
  // The titles travel as objects, the old one first and the new one last, leaving the two ID slots
  // at 0. The ruler rename below uses the same split but also stores the ruler ID.
  return APaper.pushUndo(std::move(AOldTitle), udcnMaskName, ALayer, AMaskIndex, 0, 0,
                         std::move(ANewTitle));
}

// ---- Rulers

bool PushRulerInserted(TPaper& APaper, udCmdName ACmd, int32_t AIndex, int32_t ARulerID) {
  // Only insert and duplicate share this layout; the record holds just the index and the ruler ID.
  if (!IsOneOf(ACmd, {udcnRulerInsert, udcnRulerDuplicate})) return false;
  return APaper.pushUndo(TUndoObject(), ACmd, AIndex, ARulerID, 0, 0, TUndoObject());
}

bool PushRulerRemoved(TPaper& APaper, TUndoObject&& ARuler, int32_t AIndex, int32_t ARulerID) {
  // The removed ruler travels as the first object, with its index and ID beside it.
  return APaper.pushUndo(std::move(ARuler), udcnRulerRemove, AIndex, ARulerID, 0, 0, TUndoObject());
}

bool PushRulerMoved(TPaper& APaper, int32_t AFrom, int32_t ATo, int32_t ARulerID) {
  // ATo goes in the first slot and AFrom in the third, the reverse of PushMaskMoved's from-then-to
  // order. Code reading this record therefore finds the destination first.
  return APaper.pushUndo(TUndoObject(), udcnRulerMove, ATo, ARulerID, AFrom, 0, TUndoObject());
}

bool PushRulerActivated(TPaper& APaper, int32_t AIndex, int32_t ARulerID, int32_t AActiveBefore,
                        bool AVisibleBefore) {
  // The earlier visibility is kept as 1 or 0 in the fourth slot, beside the previously active
  // ruler in the third.
  return APaper.pushUndo(TUndoObject(), udcnRulerActivate, AIndex, ARulerID, AActiveBefore,
                         AVisibleBefore ? 1 : 0, TUndoObject());
}

bool PushRulerRenamed(TPaper& APaper, int32_t AIndex, int32_t ARulerID, TUndoObject&& AOldTitle,
                      TUndoObject&& ANewTitle) {
  return APaper.pushUndo(std::move(AOldTitle), udcnRulerName, AIndex, ARulerID, 0, 0,
                         std::move(ANewTitle));
}

bool PushRulerDensity(TPaper& APaper, int32_t AIndex, int32_t ARulerID, int32_t ABefore,
                      int32_t AAfter) {
  // The density before and after go side by side in the last two slots.
  return APaper.pushUndo(TUndoObject(), udcnRulerDens, AIndex, ARulerID, ABefore, AAfter,
                         TUndoObject());
}

bool PushRulerVisible(TPaper& APaper, int32_t AIndex, int32_t ARulerID, bool ABefore, bool AAfter) {
  // Both visibilities are stored as 1 or 0, before then after.
  return APaper.pushUndo(TUndoObject(), udcnRulerVisible, AIndex, ARulerID, ABefore ? 1 : 0,
                         AAfter ? 1 : 0, TUndoObject());
}

bool PushRulerEdited(TPaper& APaper, udCmdName ACmd, TUndoObject&& ACopy, int32_t AIndex,
                     int32_t ARulerID) {
  // Five ruler edit commands share this layout: a copy of the ruler first, then its index and ID.
  // Any other command returns false.
  if (!IsOneOf(ACmd, {udcnRulerOption, udcnRulerPersEdit, udcnRulerParallelEdit,
                      udcnRulerRadiantEdit, udcnRulerCircleEdit}))
    return false;
  return APaper.pushUndo(std::move(ACopy), ACmd, AIndex, ARulerID, 0, 0, TUndoObject());
}

// ---- Layers taken out of or moved in the stack, or swapped for a copy

bool PushLayerDeleted(TPaper& APaper, TUndoObject&& ATaken, int32_t AIndex, int32_t ALayerID,
                      int32_t AActiveID, const sBox& ABox) {
  // This push, and every later one passing an sBox, uses the pushUndo overload that takes the box
  // between the last integer and the second object.
  return APaper.pushUndo(std::move(ATaken), udcnComplexDelLayer, AIndex, ALayerID, AActiveID, 0,
                         ABox, TUndoObject());
}

bool PushLayerMoved(TPaper& APaper, int32_t AFrom, int32_t ATo, int32_t ALayerID) {
  // No object is stored; moving a layer within the stack is recorded by from, to and ID alone.
  return APaper.pushUndo(TUndoObject(), udcnComplexMoveLayer, AFrom, ATo, ALayerID, 0,
                         TUndoObject());
}

bool PushAllMerged(TPaper& APaper, TUndoObject&& ARemoved, int32_t AActive, int32_t AMergedID) {
  // The active index and the merged layer's ID are stored, and the layers removed by the merge
  // travel as the first object.
  return APaper.pushUndo(std::move(ARemoved), udcnComplexBindAllLayers, AActive, AMergedID, 0, 0,
                         TUndoObject());
}

bool PushLayerCutOutside(TPaper& APaper, TUndoObject&& AOld, int32_t AIndex, int32_t AOldID) {
  return APaper.pushUndo(std::move(AOld), udcnComplexCutOutsideLayer, AIndex, AOldID, 0, 0,
                         TUndoObject());
}

bool PushLayerPropertiesSwapped(TPaper& APaper, TUndoObject&& AOld, int32_t AIndex, int32_t AOldID,
                                const sBox& ABox) {
  // The old layer and its old ID are recorded with a box, in the same overload PushLayerDeleted
  // uses.
  return APaper.pushUndo(std::move(AOld), udcnComplexProperties, AIndex, AOldID, 0, 0, ABox,
                         TUndoObject());
}

bool PushLayerProperties(TPaper& APaper, CLayerData& ALayer, TUndoObject&& AOldTitle) {
  // The first object is not moved in but built by TUndoObject::reference from the layer. All four
  // integer slots are 0, and the old title goes last.
  return APaper.pushUndo(TUndoObject::reference(ALayer), udcnValueLayerProperties, 0, 0, 0, 0,
                         std::move(AOldTitle));
}

bool PushSplitWithMask(TPaper& APaper, TUndoObject&& ANew, int32_t AIndex, int32_t ASourceID,
                       int32_t AMaskIndex, TUndoObject&& APlane) {
  // The mask index sits in the third slot. APlane travels as the second object, beside the new
  // layer in the first.
  return APaper.pushUndo(std::move(ANew), udcnComplexSplitWithMask, AIndex, ASourceID, AMaskIndex,
                         0, std::move(APlane));
}

bool PushClearedWithMask(TPaper& APaper, TUndoObject&& ABefore, int32_t AIndex,
                         const sRect& APlaneRect, const sBox& ABox, TUndoObject&& AAfter) {
  // The plane rectangle goes by address into the second slot, where most pushes put an ID, so this
  // call picks an overload taking a pointer there. The before and after states travel as the two
  // objects.
  return APaper.pushUndo(std::move(ABefore), udcnComplexClearWithMask, AIndex, &APlaneRect, 0, 0,
                         ABox, std::move(AAfter));
}

// ---- Several selected layers

bool PushLayersInserted(TPaper& APaper, TUndoObject&& AOrder, int32_t AActiveBefore,
                        const sBox& ABox) {
  // Only the previous active index is stored among the integers, with the box and the layer order.
  return APaper.pushUndo(std::move(AOrder), udcnComplexInsertLayers, AActiveBefore, 0, 0, 0, ABox,
                         TUndoObject());
}

bool PushLayersDeleted(TPaper& APaper, TUndoObject&& ARemoved, int32_t AActiveBefore,
                       int32_t AActiveAfter, const sBox& ABox) {
  // The active index before and after the deletion fill the first two slots.
  return APaper.pushUndo(std::move(ARemoved), udcnComplexDeleteLayers, AActiveBefore, AActiveAfter,
                         0, 0, ABox, TUndoObject());
}

bool PushLayersDuplicated(TPaper& APaper, TUndoObject&& ACopies, int32_t AActiveBefore,
                          int32_t AActiveAfter) {
  // The copies travel as the first object, with the active index before and after.
  return APaper.pushUndo(std::move(ACopies), udcnComplexDuplicateLayers, AActiveBefore,
                         AActiveAfter, 0, 0, TUndoObject());
}

bool PushLayersPasted(TPaper& APaper, TUndoObject&& APasted, int32_t ABottom, int32_t ATop,
                      const sBox& ABox) {
  // The bottom and top indexes of the pasted range fill the first two slots.
  return APaper.pushUndo(std::move(APasted), udcnComplexPasteLayers, ABottom, ATop, 0, 0, ABox,
                         TUndoObject());
}

bool PushLayersValue(TPaper& APaper, udCmdName ACmd, TUndoObject&& ABefore, int32_t AActive,
                     int32_t AValue, const sBox& ABox) {
  // Opacity, transparency protection and clipping share this layout; AValue goes into the second
  // slot for each of them. Other commands return false.
  if (!IsOneOf(ACmd, {udcnComplexOpacity, udcnComplexMaskprotect, udcnComplexClippingLayers}))
    return false;
  return APaper.pushUndo(std::move(ABefore), ACmd, AActive, AValue, 0, 0, ABox, TUndoObject());
}

// ---- Layer sets

bool PushSetAdded(TPaper& APaper, int32_t ABegin, int32_t ABeginID, int32_t AActiveBefore,
                  const sBox& ABox) {
  // A new, empty TUndoLayerList is made with make_unique and wrapped as the first object, so this
  // record carries an owned list rather than an empty object.
  return APaper.pushUndo(TUndoObject(std::make_unique<TUndoLayerList>()), udcnComplexAddLayerset,
                         ABegin, ABeginID, AActiveBefore, 0, ABox, TUndoObject());
}

bool PushSetMoved(TPaper& APaper, int32_t ASrc, int32_t ADst, int32_t ABeginID, int32_t AUndoDst,
                  const sBox& ABox) {
  // AUndoDst is stored in the fourth slot, beside the source, destination and begin ID.
  return APaper.pushUndo(TUndoObject(), udcnComplexInsertLayerset, ASrc, ADst, ABeginID, AUndoDst,
                         ABox, TUndoObject());
}

bool PushSetDuplicated(TPaper& APaper, TUndoObject&& ACopies, int32_t AEndNow,
                       int32_t AInsertedAt) {
  // The current end index and the insertion index are stored; the copies travel as the first
  // object.
  return APaper.pushUndo(std::move(ACopies), udcnComplexDuplicateLayerset, AEndNow, AInsertedAt, 0,
                         0, TUndoObject());
}

bool PushSetDeleted(TPaper& APaper, TUndoObject&& ARemoved, int32_t ABegin, int32_t AEnd,
                    int32_t AActiveAfter, int32_t AEndID, const sBox& ABox) {
  // Begin, end, the active index after deleting and the end ID fill all four slots ahead of the
  // box.
  return APaper.pushUndo(std::move(ARemoved), udcnComplexDeleteLayerset, ABegin, AEnd, AActiveAfter,
                         AEndID, ABox, TUndoObject());
}

// The merged layer's ID sits between the two copies of ABegin, and AEnd closes the range in the
// fourth slot.
bool PushSetMerged(TPaper& APaper, TUndoObject&& ARemoved, int32_t ABegin, int32_t AMergedID,
                   int32_t AEnd, const sBox& ABox) {
  // The begin index twice: once where the merged layer stands, once as the
  // bottom of the range redo merges again.
  return APaper.pushUndo(std::move(ARemoved), udcnComplexMergeLayerset, ABegin, AMergedID, ABegin,
                         AEnd, ABox, TUndoObject());
}

bool PushSetCutOutside(TPaper& APaper, TUndoObject&& AOlds, int32_t AIndex, int32_t AEndID) {
  // The old layers of the set travel as the first object, with the index and end ID.
  return APaper.pushUndo(std::move(AOlds), udcnComplexCutOutsideLayerset, AIndex, AEndID, 0, 0,
                         TUndoObject());
}

bool PushSetFromSelected(TPaper& APaper, TUndoObject&& AOrder, int32_t AActiveBefore,
                         int32_t AActiveAfter, const sBox& ABox, TUndoObject&& AMarkers) {
  // The layer order goes in the first object and the markers in the second, around the two active
  // indexes and the box.
  return APaper.pushUndo(std::move(AOrder), udcnComplexAddLayersetFromSelectedLayers, AActiveBefore,
                         AActiveAfter, 0, 0, ABox, std::move(AMarkers));
}

// ---- Clipping groups

bool PushClippingGroupBound(TPaper& APaper, TUndoObject&& ARemoved, int32_t ABase, int32_t AMembers,
                            int32_t ALayerCount, int32_t AIndex) {
  // All four slots are used: base, member count, layer count and index, in that order.
  return APaper.pushUndo(std::move(ARemoved), udcnComplexLayerBindClippingGroup, ABase, AMembers,
                         ALayerCount, AIndex, TUndoObject());
}

bool PushClippingReleased(TPaper& APaper, int32_t AIndex, int32_t ABase, bool ABaseClipped,
                          int32_t AMembers) {
  // Whether the base layer was clipped is kept as 1 or 0 in the third slot.
  return APaper.pushUndo(TUndoObject(), udcnComplexLayerReleaseClippingGroup, AIndex, ABase,
                         ABaseClipped ? 1 : 0, AMembers, TUndoObject());
}

bool PushClippingGroupBoundEx(TPaper& APaper, TUndoObject&& ARemoved, int32_t AFirst,
                              int32_t AActive, int32_t ALast) {
  // First, active and last indexes fill three slots, and the removed layers travel as the first
  // object.
  return APaper.pushUndo(std::move(ARemoved), udcnComplexBindClippingGroupEx, AFirst, AActive,
                         ALast, 0, TUndoObject());
}

// ---- Visibility of several layers

bool PushVisibilities(TPaper& APaper, int32_t AActive, const sBox& AArea, TUndoObject&& ABackup) {
  // The area box is filled but the first object is empty; the visibility backup travels as the
  // second object.
  return APaper.pushUndo(TUndoObject(), udcnComplexVisible, AActive, 0, 0, 0, AArea,
                         std::move(ABackup));
}

bool PushVisibleOnly(TPaper& APaper, int32_t AIndex) {
  // Only the index is stored.
  return APaper.pushUndo(TUndoObject(), udcnComplexVisOnlyLayer, AIndex, 0, 0, 0, TUndoObject());
}

bool PushVisibleAll(TPaper& APaper, int32_t AIndex, bool AVisible) {
  // The chosen visibility goes in the second slot as 1 or 0.
  return APaper.pushUndo(TUndoObject(), udcnComplexVisAllLayer, AIndex, AVisible ? 1 : 0, 0, 0,
                         TUndoObject());
}

bool PushVisibleFlipped(TPaper& APaper, int32_t AIndex) {
  return APaper.pushUndo(TUndoObject(), udcnComplexVisFlipLayer, AIndex, 0, 0, 0, TUndoObject());
}

bool PushGroupVisible(TPaper& APaper, int32_t AIndex, int32_t APacked) {
  // APacked is stored as given; any packing is done by the caller, not by PackIndexes here.
  return APaper.pushUndo(TUndoObject(), udcnComplexVisLayerGroup, AIndex, APacked, 0, 0,
                         TUndoObject());
}

// ---- Layer groups and links

bool PushGroupLevels(TPaper& APaper, TUndoObject&& ABefore, int32_t AIndex, int32_t AHeadID,
                     TUndoObject&& AAfter) {
  // The group levels before and after travel as the two objects, around the index and head ID.
  return APaper.pushUndo(std::move(ABefore), udcnComplexLayerGroup, AIndex, AHeadID, 0, 0,
                         std::move(AAfter));
}

bool PushGroupHeadDeleted(TPaper& APaper, int32_t AIndex, int32_t AHeadID, int32_t AMembers,
                          TUndoObject&& ALevels) {
  // The levels go in the second object while the first stays empty.
  return APaper.pushUndo(TUndoObject(), udcnComplexDelLayerGroup, AIndex, AHeadID, AMembers, 0,
                         std::move(ALevels));
}

bool PushGroupBound(TPaper& APaper, TUndoObject&& ARemoved, int32_t AIndex, int32_t ACount,
                    int32_t ALayerCount, int32_t AHeadID) {
  return APaper.pushUndo(std::move(ARemoved), udcnComplexBindLayerGroup, AIndex, ACount,
                         ALayerCount, AHeadID, TUndoObject());
}

bool PushGroupLayersDeleted(TPaper& APaper, TUndoObject&& ARemoved, int32_t AFirst, int32_t ACount,
                            int32_t ALayerCount, int32_t AActiveID) {
  return APaper.pushUndo(std::move(ARemoved), udcnComplexDelGroupLayers, AFirst, ACount,
                         ALayerCount, AActiveID, TUndoObject());
}

bool PushGroupMoved(TPaper& APaper, int32_t APlaces, int32_t ALevels, int32_t ACount,
                    int32_t ALanded) {
  // No object is stored; four integers describe the move.
  return APaper.pushUndo(TUndoObject(), udcnComplexMoveLayerGroup, APlaces, ALevels, ACount,
                         ALanded, TUndoObject());
}

bool PushGroupOffset(TPaper& APaper, TUndoObject&& AOlds, bool AWithMask, int32_t AIndex,
                     int32_t ACount, const TPoint& AOffset, int32_t AMaskIndex) {
  // AWithMask picks the command and, when false, forces the fourth slot to 0 whatever AMaskIndex
  // holds. The offset goes by address in the third slot.
  return APaper.pushUndo(std::move(AOlds),
                         AWithMask ? udcnComplexMoveLayerGroupSelPos : udcnComplexMoveLayerGroupPos,
                         AIndex, ACount, &AOffset, AWithMask ? AMaskIndex : 0, TUndoObject());
}

bool PushLinked(TPaper& APaper, int32_t APrimary, int32_t APrimaryLink, int32_t ASecondary,
                int32_t ASecondaryLink) {
  // Both layers and their link values fill the four slots, primary first.
  return APaper.pushUndo(TUndoObject(), udcnComplexLinkLayer, APrimary, APrimaryLink, ASecondary,
                         ASecondaryLink, TUndoObject());
}

bool PushLinkedOffset(TPaper& APaper, TUndoObject&& AOlds, bool AWithMask, int32_t AIndex,
                      const TPoint& AOffset, int32_t AMaskIndex) {
  // The same choice as PushGroupOffset, but with no count: the offset moves up to the second slot
  // and the mask index to the third.
  return APaper.pushUndo(std::move(AOlds),
                         AWithMask ? udcnComplexMoveLayerLinkSelPos : udcnComplexMoveLayerLinkPos,
                         AIndex, &AOffset, AWithMask ? AMaskIndex : 0, 0, TUndoObject());
}

// ---- Layers moved on the paper, text layers

bool PushLayerSelectionOffset(TPaper& APaper, TUndoObject&& AOld, int32_t ALayerID,
                              int32_t AMaskIndex, const TPoint& AOffset) {
  // Unlike the other offset pushes, this one splits the offset into x and y integers rather than
  // passing it by address. The first slot holds a layer ID, not an index.
  return APaper.pushUndo(std::move(AOld), udcnComplexMoveLayerSelectPos, ALayerID, AMaskIndex,
                         AOffset.x, AOffset.y, TUndoObject());
}

bool PushLayersOffset(TPaper& APaper, TUndoObject&& AOlds, bool AWithMask, int32_t AIndex,
                      const TPoint& AOffset, int32_t AMaskIndex) {
  // As in PushLinkedOffset, AWithMask chooses the command and zeroes the mask slot when false.
  return APaper.pushUndo(std::move(AOlds),
                         AWithMask ? udcnComplexMoveLayersSelectPos : udcnComplexMoveLayersPos,
                         AIndex, &AOffset, AWithMask ? AMaskIndex : 0, 0, TUndoObject());
}

bool PushAreaOffset(TPaper& APaper, TUndoObject&& AOlds, int32_t AIndex, const TPoint& AOffset,
                    int32_t AMaskIndex) {
  // The command is fixed, and AMaskIndex is stored as given, with no AWithMask switch.
  return APaper.pushUndo(std::move(AOlds), udcnComplexMoveLayersSelectArea, AIndex, &AOffset,
                         AMaskIndex, 0, TUndoObject());
}

bool PushSelectedLayersOffset(TPaper& APaper, TUndoObject&& AOlds, bool AWithMask, int32_t AActive,
                              const TPoint& AOffset, int32_t AMaskIndex, const sBox& ABox,
                              TUndoObject&& ASelected) {
  // Same command and mask choice as PushLayersOffset, plus a box, and the selected layers as the
  // second object.
  return APaper.pushUndo(
      std::move(AOlds),
      AWithMask ? udcnComplexMoveSelectedLayersMask : udcnComplexMoveSelectedLayers, AActive,
      &AOffset, AWithMask ? AMaskIndex : 0, 0, ABox, std::move(ASelected));
}

bool PushSelectedAreaOffset(TPaper& APaper, TUndoObject&& AOlds, int32_t AActive,
                            const TPoint& AOffset, int32_t AMaskIndex, const sBox& ABox,
                            TUndoObject&& ASelected) {
  // The fixed-command form of the push above: the mask index is always stored, and the box and
  // selection travel with it.
  return APaper.pushUndo(std::move(AOlds), udcnComplexMoveSelectedLayersSelectedArea, AActive,
                         &AOffset, AMaskIndex, 0, ABox, std::move(ASelected));
}

bool PushTextEdited(TPaper& APaper, TUndoObject&& ATexts, int32_t AIndex, const TPoint& AOrigin) {
  // The origin is split into x and y slots, and the texts travel as the first object.
  return APaper.pushUndo(std::move(ATexts), udcnComplexEditTextLayer, AIndex, AOrigin.x, AOrigin.y,
                         0, TUndoObject());
}

bool PushTextMoved(TPaper& APaper, int32_t AIndex, const TPoint& AOrigin) {
  // Only the index and the origin's x and y are stored, with no object.
  return APaper.pushUndo(TUndoObject(), udcnComplexMoveTextLayer, AIndex, AOrigin.x, AOrigin.y, 0,
                         TUndoObject());
}

// ---- Transforms

bool PushMaskTransformed(TPaper& APaper, TUndoObject&& AOld, int32_t AActive, int32_t AMaskIndex,
                         const sRect& AArea) {
  // The area goes by address in the third slot, and the old mask travels as the first object.
  return APaper.pushUndo(std::move(AOld), udcnMaskTransform, AActive, AMaskIndex, &AArea, 0,
                         TUndoObject());
}

bool PushLayersTransformed(TPaper& APaper, TUndoObject&& AOlds, int32_t AActive, int32_t AMaskIndex,
                           const sRect& AArea, TUndoObject&& AOldMask) {
  // The old layers and the old mask travel as the two objects, and the area goes by address.
  return APaper.pushUndo(std::move(AOlds), udcnComplexTransformLayer, AActive, AMaskIndex, &AArea,
                         0, std::move(AOldMask));
}

bool PushLayersTurned(TPaper& APaper, udCmdName ACmd, TUndoObject&& AOlds, int32_t AActive,
                      int32_t AMaskIndex, const sBox& ABox, TUndoObject&& AOldMask) {
  // Only the two flips and the three rotations share this layout; other commands return false.
  if (!IsOneOf(ACmd, {udcnComplexFlipSelectedLayersHorizontally,
                      udcnComplexFlipSelectedLayersVertically, udcnComplexRotateSelectedLayers90,
                      udcnComplexRotateSelectedLayers180, udcnComplexRotateSelectedLayers270}))
    return false;
  return APaper.pushUndo(std::move(AOlds), ACmd, AActive, AMaskIndex, 0, 0, ABox,
                         std::move(AOldMask));
}

// ---- Whole-document edits

bool PushPaperColor(TPaper& APaper, uint32_t AOld, uint32_t ANew) {
  // The paper itself is passed through TUndoObject::reference. Both colors are cast to int32_t to
  // fit the integer slots; on two's-complement targets this keeps their 32-bit pattern, so a color
  // above 0x7FFFFFFF reads back negative until it is cast back to uint32_t.
  return APaper.pushUndo(TUndoObject::reference(APaper), udcnValuePaperColor, int32_t(AOld),
                         int32_t(ANew), 0, 0, TUndoObject());
}

bool PushTurnedQuarter(TPaper& APaper, int32_t AActive, bool ARight) {
  // The direction is stored as 1 for right and 0 otherwise. The nullptr in the third slot selects
  // the overload taking a pointer there.
  return APaper.pushUndo(TUndoObject::reference(APaper), udcnComplexRot90All, AActive,
                         ARight ? 1 : 0, nullptr, 0, TUndoObject());
}

bool PushResized(TPaper& APaper, TUndoObject&& ALayers, int32_t AActive, int32_t AWidth,
                 int32_t AHeight, int32_t APlace, TUndoObject&& ARulers) {
  // Width, height and place fill the last three slots, and the rulers travel as the second object.
  return APaper.pushUndo(std::move(ALayers), udcnComplexResize, AActive, AWidth, AHeight, APlace,
                         std::move(ARulers));
}

bool PushCropped(TPaper& APaper, TUndoObject&& ALayers, int32_t AIndex, const sRect& ACrop,
                 TUndoObject&& ARulers) {
  // The crop rectangle goes by address in the second slot and nullptr fills the third, matching
  // the pointer-slot overload.
  return APaper.pushUndo(std::move(ALayers), udcnComplexCrop, AIndex, &ACrop, nullptr, 0,
                         std::move(ARulers));
}

bool PushResolution(TPaper& APaper, TUndoObject&& ALayers, int32_t AActive, int32_t AWidth,
                    int32_t AHeight, TUndoObject&& ARulers) {
  // Like PushResized but with the fourth slot 0, since no place is recorded.
  return APaper.pushUndo(std::move(ALayers), udcnComplexReso, AActive, AWidth, AHeight, 0,
                         std::move(ARulers));
}

// ---- One attribute of one layer

bool PushLayerOpacity(TPaper& APaper, CLayerData& ALayer, uint8_t AOpacity) {
  // This push and the ones after it use the short overload: the layer, two integer values, and the
  // command last. The opacity byte widens to int unchanged.
  return APaper.pushUndo(ALayer, AOpacity, 0, udcnValueLayerTrans);
}

bool PushGroupOpacity(TPaper& APaper, CLayerData& ALayer, uint8_t AOpacity, int32_t AMembers) {
  // The member count rides in the second value beside the opacity.
  return APaper.pushUndo(ALayer, AOpacity, AMembers, udcnValueLayerGroupTrans);
}

bool PushLayerDither(TPaper& APaper, CLayerData& ALayer, uint8_t ADensity, bool AEnable,
                     uint32_t ASeed) {
  // Density and the enable flag share the first value, density above bit 8 and the flag in bit 0.
  // The seed keeps its bit pattern in the second value. Example: density 200, enabled, gives 200
  // << 8 | 1 = 51201.
  return APaper.pushUndo(ALayer, (int32_t{ADensity} << 8) | (AEnable ? 1 : 0), int32_t(ASeed),
                         udcnValueLayerDither);
}

bool PushLayerMode(TPaper& APaper, CLayerData& ALayer, TLayerMode AMode) {
  // The mode is stored as its integer value.
  return APaper.pushUndo(ALayer, int32_t(AMode), 0, udcnValueLayerMode);
}

bool PushLayerVisible(TPaper& APaper, CLayerData& ALayer, bool AVisible) {
  // The visibility is stored as 1 or 0.
  return APaper.pushUndo(ALayer, AVisible ? 1 : 0, 0, udcnValueLayerVisible);
}

bool PushLayerOffset(TPaper& APaper, CLayerData& ALayer, const TPoint& AOldPos) {
  // The old position is split into x and y values; only the command differs from
  // PushLayerOffsetWithMask.
  return APaper.pushUndo(ALayer, AOldPos.x, AOldPos.y, udcnValueLayerPos);
}

bool PushLayerOffsetWithMask(TPaper& APaper, CLayerData& ALayer, const TPoint& AOffset) {
  return APaper.pushUndo(ALayer, AOffset.x, AOffset.y, udcnValueLayerSelectPos);
}

bool PushLayerRenamed(TPaper& APaper, CLayerData& ALayer, TUndoObject&& AOldTitle,
                      TUndoObject&& ANewTitle) {
  // This overload takes two title objects in place of the two integers.
  return APaper.pushUndo(ALayer, std::move(AOldTitle), std::move(ANewTitle), udcnValueLayerName);
}

bool PushLayerTransparencyLock(TPaper& APaper, CLayerData& ALayer, bool ALocked) {
  // The lock state is stored as 1 or 0.
  return APaper.pushUndo(ALayer, ALocked ? 1 : 0, 0, udcnValueLayerMaskProtected);
}

bool PushLayerClipped(TPaper& APaper, CLayerData& ALayer, bool AClipped) {
  // The clipping state is stored as 1 or 0.
  return APaper.pushUndo(ALayer, AClipped ? 1 : 0, 0, udcnValueLayerClipping);
}

}  // namespace paperundo
