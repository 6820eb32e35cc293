// Typed pushes of the document's undo records, one family at a time: each
// names what the record keeps and puts it in the slots (p0..p3, O, P) its
// builder reads, so that no edit fills anonymous slots by position.
//
// Each returns what TPaper::pushUndo returns: false, and everything handed
// over still the caller's, when the record could not be pushed. A helper
// that serves several commands answers false for a command of another family.
#pragma once

#include <cstdint>

#include "main/layers/undoUty.h"

class TPaper;

namespace paperundo {

// ---- Layers added to the stack: a new, duplicated or pasted layer, a pasted
// text layer, a new text layer (35, 37, 38, 39, 71). The layer is in the
// stack at AIndex; undo takes it out and makes AActiveBefore (whose layer had
// the ID AActiveIDBefore) the active index again.
[[nodiscard]] bool PushLayerAdded(TPaper& APaper, udCmdName ACmd, int32_t AIndex, int32_t ALayerID,
                                  int32_t AActiveBefore, int32_t AActiveIDBefore);

// ---- Merges.
// A layer merged into the one below it (41): AKept a TUndoLayerList owning
// the lower layer as it was (entry 0) and the upper layer (entry 1), both out
// of the stack; the merged layer took the lower one's place.
[[nodiscard]] bool PushMergedBelow(TPaper& APaper, TUndoObject&& AKept, int32_t AUpperIndex,
                                   int32_t AUpperID, int32_t ALowerIndex, int32_t ALowerID);

// ---- A layer replaced by an edited copy of itself (43, 48, 57): AOld the
// layer as it was, owned, out of the stack; the copy with the ID ANewID is at
// AIndex.
[[nodiscard]] bool PushLayerReplaced(TPaper& APaper, udCmdName ACmd, TUndoObject&& AOld,
                                     int32_t AIndex, int32_t ANewID);

// ---- Masks (99 to 110). ALayer is the active layer's index when the mask
// edit was made. Indexes of active masks are stored in 16 bits (-1 as
// 0xFFFF).
// A mask added at AMaskIndex: a new empty mask (99, nothing kept), or one made
// from a layer or pasted (100, 101: AMask refers to it, in the list). AActive
// is the active mask's index after the edit, AActiveBefore before.
[[nodiscard]] bool PushMaskInserted(TPaper& APaper, udCmdName ACmd, int32_t ALayer,
                                    int32_t AMaskIndex, int32_t AMaskID, int32_t AActive,
                                    int32_t AActiveBefore, TUndoObject&& AMask);
// The mask AMask (owned, out of the list) removed from AMaskIndex (102).
[[nodiscard]] bool PushMaskRemoved(TPaper& APaper, TUndoObject&& AMask, int32_t ALayer,
                                   int32_t AMaskIndex, int32_t AMaskID, int32_t AActive,
                                   int32_t AActiveBefore);
// The mask at AMaskIndex replaced by the mask with the ID ANewID (103); AOld
// the mask before, owned, out of the list.
[[nodiscard]] bool PushMaskReplaced(TPaper& APaper, TUndoObject&& AOld, int32_t ALayer,
                                    int32_t AMaskIndex, int32_t ANewID);
// The mask at AMaskIndex (ID AMaskID, or 0 for none) made active; it was
// AActiveBefore (104).
[[nodiscard]] bool PushMaskActivated(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex,
                                     int32_t AMaskID, int32_t AActiveBefore);
// The mask with the ID AMaskID moved from AFrom to ATo in the list (105).
[[nodiscard]] bool PushMaskMoved(TPaper& APaper, int32_t ALayer, int32_t AFrom, int32_t ATo,
                                 int32_t AMaskID);
// The mask at AMaskIndex (ID AMaskID) inverted (106).
[[nodiscard]] bool PushMaskInverted(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex,
                                    int32_t AMaskID);
// The mask at AMaskIndex moved on the paper by (ADx, ADy) (107).
[[nodiscard]] bool PushMaskOffset(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t ADx,
                                  int32_t ADy);
// The mask switches changed from AOld to ANow, packed as the document packs
// them (108).
[[nodiscard]] bool PushMaskState(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex, int32_t AOld,
                                 int32_t ANow);
// The mask at ASource combined into ADestination by AAddType and removed
// (109); AOld the destination before, owned, out of the list.
[[nodiscard]] bool PushMaskBound(TPaper& APaper, TUndoObject&& AOld, int32_t ALayer,
                                 int32_t ASource, int32_t ADestination, int32_t AAddType);
// The mask at AMaskIndex renamed (110): the titles before and after.
[[nodiscard]] bool PushMaskRenamed(TPaper& APaper, int32_t ALayer, int32_t AMaskIndex,
                                   TUndoObject&& AOldTitle, TUndoObject&& ANewTitle);

// ---- Rulers (111 to 123). The record belongs to the active layer.
// The ruler with the ID ARulerID added at AIndex: new or pasted (111), or a
// duplicate (112).
[[nodiscard]] bool PushRulerInserted(TPaper& APaper, udCmdName ACmd, int32_t AIndex,
                                     int32_t ARulerID);
// The ruler ARuler removed from AIndex (113): owned and out of the list, or
// still at AIndex (the caller hands it over with adopt once it is out).
[[nodiscard]] bool PushRulerRemoved(TPaper& APaper, TUndoObject&& ARuler, int32_t AIndex,
                                    int32_t ARulerID);
// The ruler with the ID ARulerID moved from AFrom to ATo (114).
[[nodiscard]] bool PushRulerMoved(TPaper& APaper, int32_t AFrom, int32_t ATo, int32_t ARulerID);
// The ruler at AIndex made active; AActiveBefore and its visibility before
// (115).
[[nodiscard]] bool PushRulerActivated(TPaper& APaper, int32_t AIndex, int32_t ARulerID,
                                      int32_t AActiveBefore, bool AVisibleBefore);
// The ruler at AIndex renamed (116): the titles before and after.
[[nodiscard]] bool PushRulerRenamed(TPaper& APaper, int32_t AIndex, int32_t ARulerID,
                                    TUndoObject&& AOldTitle, TUndoObject&& ANewTitle);
// The ruler's density (118) or visibility (119) changed from ABefore to
// AAfter.
[[nodiscard]] bool PushRulerDensity(TPaper& APaper, int32_t AIndex, int32_t ARulerID,
                                    int32_t ABefore, int32_t AAfter);
[[nodiscard]] bool PushRulerVisible(TPaper& APaper, int32_t AIndex, int32_t ARulerID, bool ABefore,
                                    bool AAfter);
// A ruler edited in place (117, 120 to 123): ACopy a copy of it from before
// the edit, owned, out of the list.
[[nodiscard]] bool PushRulerEdited(TPaper& APaper, udCmdName ACmd, TUndoObject&& ACopy,
                                   int32_t AIndex, int32_t ARulerID);

}  // namespace paperundo
