// The typed pushes of the document's undo records.
#include "main/paper/paperUndoPush.h"

#include <initializer_list>
#include <utility>

#include "main/paper/Paper.h"

namespace paperundo {

namespace {

// Two indexes in one value: AHigh in the upper half, the low 16 bits of ALow
// (an index of -1 kept as 0xFFFF) in the lower. Undo reads the lower half,
// redo the upper.
int32_t PackIndexes(int32_t AHigh, int32_t ALow) {
  return int32_t((uint32_t(AHigh) << 16) | (uint32_t(ALow) & 0xFFFFu));
}

bool IsOneOf(udCmdName ACmd, std::initializer_list<udCmdName> ACmds) {
  for (const udCmdName c : ACmds)
    if (c == ACmd) return true;
  return false;
}

}  // namespace

bool PushLayerAdded(TPaper& APaper, udCmdName ACmd, int32_t AIndex, int32_t ALayerID,
                    int32_t AActiveBefore, int32_t AActiveIDBefore) {
  if (!IsOneOf(ACmd, {udcnComplexAddLayer, udcnComplexDupLayer, udcnComplexPasteLayer,
                      udcnComplexPasteTextLayer, udcnComplexAddTextLayer}))
    return false;
  return APaper.pushUndo(TUndoObject(), ACmd, AIndex, ALayerID, AActiveBefore, AActiveIDBefore,
                         TUndoObject());
}

bool PushMergedBelow(TPaper& APaper, TUndoObject&& AKept, int32_t AUpperIndex, int32_t AUpperID,
                     int32_t ALowerIndex, int32_t ALowerID) {
  return APaper.pushUndo(std::move(AKept), udcnComplexBindLayer, AUpperIndex, AUpperID, ALowerIndex,
                         ALowerID, TUndoObject());
}

bool PushLayerReplaced(TPaper& APaper, udCmdName ACmd, TUndoObject&& AOld, int32_t AIndex,
                       int32_t ANewID) {
  if (!IsOneOf(ACmd,
               {udcnComplexMoveLayerPos, udcnComplexReplaceLayer, udcnComplexRasterizeTextLayer}))
    return false;
  // The third value names the document; undo and redo refuse a record where
  // it is 0.
  constexpr int32_t kReplacedInDocument = 1;
  return APaper.pushUndo(std::move(AOld), ACmd, AIndex, ANewID, kReplacedInDocument, 0,
                         TUndoObject());
}

// ---- Masks

bool PushMaskInserted(TPaper& APaper, udCmdName ACmd, int32_t ALayer, int32_t AMaskIndex,
                      int32_t AMaskID, int32_t AActive, int32_t AActiveBefore,
                      TUndoObject&& AMask) {
  if (!IsOneOf(ACmd, {udcnMaskInsert, udcnMaskInsert2, udcnMaskPaste})) return false;
  return APaper.pushUndo(std::move(AMask), ACmd, ALayer, AMaskIndex, AMaskID,
                         PackIndexes(AActive, AActiveBefore), TUndoObject());
}

bool PushMaskRemoved(TPaper& APaper, TUndoObject&& AMask, int32_t ALayer, int32_t AMaskIndex,
                     int32_t AMaskID, int32_t AActive, int32_t AActiveBefore) {
  return APaper.pushUndo(std::move(AMask), udcnMaskRemove, ALayer, AMaskIndex, AMaskID,
                         PackIndexes(AActive, AActiveBefore), TUndoObject());
}

bool PushMaskReplaced(TPaper& APaper, TUndoObject&& AOld, int32_t ALayer, int32_t AMaskIndex,
                      int32_t ANewID) {
  return APaper.pushUndo(std::move(AOld), udcnMaskReplace, ALayer, AMaskIndex, ANewID, 0,
                         TUndoObject());
}

bool PushMaskActivated(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t AMaskID,
                       int32_t AActiveBefore) {
  return APaper.pushUndo(TUndoObject(), udcnMaskActivate, ALayer, AMaskIndex, AMaskID,
                         AActiveBefore, TUndoObject());
}

bool PushMaskMoved(TPaper& APaper, int32_t ALayer, int32_t AFrom, int32_t ATo, int32_t AMaskID) {
  return APaper.pushUndo(TUndoObject(), udcnMaskMove, ALayer, AFrom, ATo, AMaskID, TUndoObject());
}

bool PushMaskInverted(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t AMaskID) {
  return APaper.pushUndo(TUndoObject(), udcnMaskInvert, ALayer, AMaskIndex, AMaskID, 0,
                         TUndoObject());
}

bool PushMaskOffset(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t ADx, int32_t ADy) {
  return APaper.pushUndo(TUndoObject(), udcnMaskMovePos, ALayer, AMaskIndex, ADx, ADy,
                         TUndoObject());
}

bool PushMaskState(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t AOld, int32_t ANow) {
  return APaper.pushUndo(TUndoObject(), udcnMaskState, ALayer, AMaskIndex, AOld, ANow,
                         TUndoObject());
}

bool PushMaskBound(TPaper& APaper, TUndoObject&& AOld, int32_t ALayer, int32_t ASource,
                   int32_t ADestination, int32_t AAddType) {
  return APaper.pushUndo(std::move(AOld), udcnMaskBind, ALayer, ASource, ADestination, AAddType,
                         TUndoObject());
}

bool PushMaskRenamed(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, TUndoObject&& AOldTitle,
                     TUndoObject&& ANewTitle) {
  return APaper.pushUndo(std::move(AOldTitle), udcnMaskName, ALayer, AMaskIndex, 0, 0,
                         std::move(ANewTitle));
}

// ---- Rulers

bool PushRulerInserted(TPaper& APaper, udCmdName ACmd, int32_t AIndex, int32_t ARulerID) {
  if (!IsOneOf(ACmd, {udcnRulerInsert, udcnRulerDuplicate})) return false;
  return APaper.pushUndo(TUndoObject(), ACmd, AIndex, ARulerID, 0, 0, TUndoObject());
}

bool PushRulerRemoved(TPaper& APaper, TUndoObject&& ARuler, int32_t AIndex, int32_t ARulerID) {
  return APaper.pushUndo(std::move(ARuler), udcnRulerRemove, AIndex, ARulerID, 0, 0, TUndoObject());
}

bool PushRulerMoved(TPaper& APaper, int32_t AFrom, int32_t ATo, int32_t ARulerID) {
  return APaper.pushUndo(TUndoObject(), udcnRulerMove, ATo, ARulerID, AFrom, 0, TUndoObject());
}

bool PushRulerActivated(TPaper& APaper, int32_t AIndex, int32_t ARulerID, int32_t AActiveBefore,
                        bool AVisibleBefore) {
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
  return APaper.pushUndo(TUndoObject(), udcnRulerDens, AIndex, ARulerID, ABefore, AAfter,
                         TUndoObject());
}

bool PushRulerVisible(TPaper& APaper, int32_t AIndex, int32_t ARulerID, bool ABefore, bool AAfter) {
  return APaper.pushUndo(TUndoObject(), udcnRulerVisible, AIndex, ARulerID, ABefore ? 1 : 0,
                         AAfter ? 1 : 0, TUndoObject());
}

bool PushRulerEdited(TPaper& APaper, udCmdName ACmd, TUndoObject&& ACopy, int32_t AIndex,
                     int32_t ARulerID) {
  if (!IsOneOf(ACmd, {udcnRulerOption, udcnRulerPersEdit, udcnRulerParallelEdit,
                      udcnRulerRadiantEdit, udcnRulerCircleEdit}))
    return false;
  return APaper.pushUndo(std::move(ACopy), ACmd, AIndex, ARulerID, 0, 0, TUndoObject());
}

}  // namespace paperundo
