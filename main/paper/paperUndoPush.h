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
#include "main/raster/layerMode.h"

class CLayerData;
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

// ---- Layers taken out of or moved in the stack, or swapped for a copy.
// The layer at AIndex (ID ALayerID) deleted (36): ATaken the layer, owned
// and out of the stack, or still in it (handed over with adopt once out);
// AActiveID the ID of the layer active before; ABox the area to redraw.
[[nodiscard]] bool PushLayerDeleted(TPaper& APaper, TUndoObject&& ATaken, int32_t AIndex,
                                    int32_t ALayerID, int32_t AActiveID, const sBox& ABox);
// The layer with the ID ALayerID moved from AFrom to ATo (40).
[[nodiscard]] bool PushLayerMoved(TPaper& APaper, int32_t AFrom, int32_t ATo, int32_t ALayerID);
// Every visible layer merged into one (42): ARemoved the merged-away layers
// by layer index (owned, or gaps); the merged layer (ID AMergedID) is made
// active at AActive.
[[nodiscard]] bool PushAllMerged(TPaper& APaper, TUndoObject&& ARemoved, int32_t AActive,
                                 int32_t AMergedID);
// The layer at AIndex swapped for an edited copy (58 cut outside, 60
// properties): AOld the layer before, owned, out of the stack, AOldID its ID.
// The properties record also keeps the area to redraw.
[[nodiscard]] bool PushLayerCutOutside(TPaper& APaper, TUndoObject&& AOld, int32_t AIndex,
                                       int32_t AOldID);
[[nodiscard]] bool PushLayerPropertiesSwapped(TPaper& APaper, TUndoObject&& AOld, int32_t AIndex,
                                              int32_t AOldID, const sBox& ABox);
// The mode, opacity, dither, sheet colour and title of ALayer about to change
// in place (28); AOldTitle a copy of its title.
[[nodiscard]] bool PushLayerProperties(TPaper& APaper, CLayerData& ALayer, TUndoObject&& AOldTitle);
// The layer at AIndex split by the mask (49): ANew refers to the new layer
// (in the stack), ASourceID the source layer's ID, AMaskIndex the mask used,
// APlane the source's alpha plane before, owned.
[[nodiscard]] bool PushSplitWithMask(TPaper& APaper, TUndoObject&& ANew, int32_t AIndex,
                                     int32_t ASourceID, int32_t AMaskIndex, TUndoObject&& APlane);
// The alpha plane of the layer at AIndex cleared through the mask (59):
// ABefore and AAfter the plane's bytes over APlaneRect; ABox the area to
// redraw.
[[nodiscard]] bool PushClearedWithMask(TPaper& APaper, TUndoObject&& ABefore, int32_t AIndex,
                                       const sRect& APlaneRect, const sBox& ABox,
                                       TUndoObject&& AAfter);

// ---- Several selected layers (74 to 77). AActiveBefore the active index
// before the edit.
// Layers moved to another place (74): AOrder a block of the layer IDs in
// stack order before.
[[nodiscard]] bool PushLayersInserted(TPaper& APaper, TUndoObject&& AOrder, int32_t AActiveBefore,
                                      const sBox& ABox);
// Layers deleted (75): ARemoved owned, out of the stack; AActiveAfter the
// index made active.
[[nodiscard]] bool PushLayersDeleted(TPaper& APaper, TUndoObject&& ARemoved, int32_t AActiveBefore,
                                     int32_t AActiveAfter, const sBox& ABox);
// Layers duplicated (76): ACopies refers to the copies, in the stack.
[[nodiscard]] bool PushLayersDuplicated(TPaper& APaper, TUndoObject&& ACopies,
                                        int32_t AActiveBefore, int32_t AActiveAfter);
// Layers pasted from ABottom up to ATop (77): APasted refers to them, in the
// stack.
[[nodiscard]] bool PushLayersPasted(TPaper& APaper, TUndoObject&& APasted, int32_t ABottom,
                                    int32_t ATop, const sBox& ABox);
// One attribute set on several layers (78 opacity, 79 transparency lock, 80
// clipping): ABefore a block of one value per layer index; AValue the value
// now; ABox the area to redraw.
[[nodiscard]] bool PushLayersValue(TPaper& APaper, udCmdName ACmd, TUndoObject&& ABefore,
                                   int32_t AActive, int32_t AValue, const sBox& ABox);

// ---- Layer sets (61 to 67). ABox the area to redraw.
// A new set whose begin marker (ID ABeginID) is at ABegin (61); AActiveBefore
// the active index before.
[[nodiscard]] bool PushSetAdded(TPaper& APaper, int32_t ABegin, int32_t ABeginID,
                                int32_t AActiveBefore, const sBox& ABox);
// The set whose begin marker has the ID ABeginID moved from ASrc to ADst
// (62); undo moves it back to AUndoDst.
[[nodiscard]] bool PushSetMoved(TPaper& APaper, int32_t ASrc, int32_t ADst, int32_t ABeginID,
                                int32_t AUndoDst, const sBox& ABox);
// A copy of a set inserted at AInsertedAt (63), its end marker at AEndNow;
// ACopies an empty list the step fills.
[[nodiscard]] bool PushSetDuplicated(TPaper& APaper, TUndoObject&& ACopies, int32_t AEndNow,
                                     int32_t AInsertedAt);
// The set from ABegin to AEnd (end marker ID AEndID) deleted (64); ARemoved
// its layers, owned; AActiveAfter the index made active.
[[nodiscard]] bool PushSetDeleted(TPaper& APaper, TUndoObject&& ARemoved, int32_t ABegin,
                                  int32_t AEnd, int32_t AActiveAfter, int32_t AEndID,
                                  const sBox& ABox);
// The set from ABegin to AEnd merged into one layer (ID AMergedID) at ABegin
// (65); ARemoved its layers, owned.
[[nodiscard]] bool PushSetMerged(TPaper& APaper, TUndoObject&& ARemoved, int32_t ABegin,
                                 int32_t AMergedID, int32_t AEnd, const sBox& ABox);
// Every member of the set whose end marker is at AIndex cut to the selection
// (66): AOlds copies by member, owned (or gaps); AEndID the marker's ID.
[[nodiscard]] bool PushSetCutOutside(TPaper& APaper, TUndoObject&& AOlds, int32_t AIndex,
                                     int32_t AEndID);
// A set made of the selected layers (67): AOrder refers to the stack order to
// restore, AMarkers to the two new markers (in the stack); AActiveBefore and
// AActiveAfter the active index before and after.
[[nodiscard]] bool PushSetFromSelected(TPaper& APaper, TUndoObject&& AOrder, int32_t AActiveBefore,
                                       int32_t AActiveAfter, const sBox& ABox,
                                       TUndoObject&& AMarkers);

// ---- Clipping groups (30 to 32).
// The clipping group from ABase (AMembers layers with the base) merged into
// one (30): ARemoved its layers, owned; ALayerCount the stack's size after;
// AIndex the index the edit was made on.
[[nodiscard]] bool PushClippingGroupBound(TPaper& APaper, TUndoObject&& ARemoved, int32_t ABase,
                                          int32_t AMembers, int32_t ALayerCount, int32_t AIndex);
// The clipping of the layer at AIndex released (31): ABase the clipping base,
// ABaseClipped whether the base was clipped itself, AMembers the number of
// layers released.
[[nodiscard]] bool PushClippingReleased(TPaper& APaper, int32_t AIndex, int32_t ABase,
                                        bool ABaseClipped, int32_t AMembers);
// The clipping group from AFirst to ALast merged onto AFirst (32); ARemoved
// its layers, owned; AActive the active index before.
[[nodiscard]] bool PushClippingGroupBoundEx(TPaper& APaper, TUndoObject&& ARemoved, int32_t AFirst,
                                            int32_t AActive, int32_t ALast);

// ---- Visibility of several layers (90 to 94).
// All layers' visibility set from ABackup, one byte per layer index, owned
// (90); AArea the area to redraw.
[[nodiscard]] bool PushVisibilities(TPaper& APaper, int32_t AActive, const sBox& AArea,
                                    TUndoObject&& ABackup);
// Only the layer at AIndex shown (91), every layer shown or hidden (92), the
// visibility of every layer but AIndex flipped (93).
[[nodiscard]] bool PushVisibleOnly(TPaper& APaper, int32_t AIndex);
[[nodiscard]] bool PushVisibleAll(TPaper& APaper, int32_t AIndex, bool AVisible);
[[nodiscard]] bool PushVisibleFlipped(TPaper& APaper, int32_t AIndex);
// The group at AIndex shown or hidden (94): APacked its visibility, packed as
// the document packs it.
[[nodiscard]] bool PushGroupVisible(TPaper& APaper, int32_t AIndex, int32_t APacked);

// ---- Layer groups and links (50 to 56, 68 to 70).
// Group levels of the layers changed (50): ABefore and AAfter blocks of the
// levels; AHeadID the ID of the group's head at AIndex.
[[nodiscard]] bool PushGroupLevels(TPaper& APaper, TUndoObject&& ABefore, int32_t AIndex,
                                   int32_t AHeadID, TUndoObject&& AAfter);
// The group head at AIndex (ID AHeadID) deleted (51); the level of AMembers
// layers after it shifts, ALevels a block of them before.
[[nodiscard]] bool PushGroupHeadDeleted(TPaper& APaper, int32_t AIndex, int32_t AHeadID,
                                        int32_t AMembers, TUndoObject&& ALevels);
// A group of ACount layers merged into one at AIndex (52): ARemoved owned;
// ALayerCount the stack's size after; AHeadID the merged layer's ID.
[[nodiscard]] bool PushGroupBound(TPaper& APaper, TUndoObject&& ARemoved, int32_t AIndex,
                                  int32_t ACount, int32_t ALayerCount, int32_t AHeadID);
// ACount layers of a group deleted from AFirst (53); ARemoved owned;
// ALayerCount the stack's size before; AActiveID the ID of the layer made
// active.
[[nodiscard]] bool PushGroupLayersDeleted(TPaper& APaper, TUndoObject&& ARemoved, int32_t AFirst,
                                          int32_t ACount, int32_t ALayerCount, int32_t AActiveID);
// ACount layers of a group moved in the stack (54): APlaces the packed
// source and destination indexes, ALevels the packed group levels, ALanded
// the index they landed on.
[[nodiscard]] bool PushGroupMoved(TPaper& APaper, int32_t APlaces, int32_t ALevels, int32_t ACount,
                                  int32_t ALanded);
// ACount layers of a group from AIndex moved on the paper by AOffset, with
// the mask at AMaskIndex when AWithMask (55, 56); AOlds copies, owned.
[[nodiscard]] bool PushGroupOffset(TPaper& APaper, TUndoObject&& AOlds, bool AWithMask,
                                   int32_t AIndex, int32_t ACount, const TPoint& AOffset,
                                   int32_t AMaskIndex);
// The links of two layers changed (68): the primary and secondary index and
// their link values before.
[[nodiscard]] bool PushLinked(TPaper& APaper, int32_t APrimary, int32_t APrimaryLink,
                              int32_t ASecondary, int32_t ASecondaryLink);
// The layers linked to AIndex moved by AOffset, with the mask at AMaskIndex
// when AWithMask (69, 70); AOlds copies, owned.
[[nodiscard]] bool PushLinkedOffset(TPaper& APaper, TUndoObject&& AOlds, bool AWithMask,
                                    int32_t AIndex, const TPoint& AOffset, int32_t AMaskIndex);

// ---- Layers moved on the paper (44 to 47, 82 to 84) and text layers (72,
// 73).
// The layer with the ID ALayerID moved by AOffset with the selection, the
// mask at AMaskIndex (44): AOld the layer before, owned.
[[nodiscard]] bool PushLayerSelectionOffset(TPaper& APaper, TUndoObject&& AOld, int32_t ALayerID,
                                            int32_t AMaskIndex, const TPoint& AOffset);
// The layers of AIndex moved by AOffset, with the mask at AMaskIndex when
// AWithMask (45, 46); AOlds copies, owned.
[[nodiscard]] bool PushLayersOffset(TPaper& APaper, TUndoObject&& AOlds, bool AWithMask,
                                    int32_t AIndex, const TPoint& AOffset, int32_t AMaskIndex);
// The selected area of the layer at AIndex moved by AOffset (47).
[[nodiscard]] bool PushAreaOffset(TPaper& APaper, TUndoObject&& AOlds, int32_t AIndex,
                                  const TPoint& AOffset, int32_t AMaskIndex);
// The selected layers moved by AOffset (82, 83 with the mask at AMaskIndex)
// or their selected area (84): ASelected a block of their indexes.
[[nodiscard]] bool PushSelectedLayersOffset(TPaper& APaper, TUndoObject&& AOlds, bool AWithMask,
                                            int32_t AActive, const TPoint& AOffset,
                                            int32_t AMaskIndex, const sBox& ABox,
                                            TUndoObject&& ASelected);
[[nodiscard]] bool PushSelectedAreaOffset(TPaper& APaper, TUndoObject&& AOlds, int32_t AActive,
                                          const TPoint& AOffset, int32_t AMaskIndex,
                                          const sBox& ABox, TUndoObject&& ASelected);
// The text of the layer at AIndex edited (72): ATexts a copy of its text list
// before, owned; AOrigin the text origin before.
[[nodiscard]] bool PushTextEdited(TPaper& APaper, TUndoObject&& ATexts, int32_t AIndex,
                                  const TPoint& AOrigin);
// The text of the layer at AIndex moved from AOrigin (73).
[[nodiscard]] bool PushTextMoved(TPaper& APaper, int32_t AIndex, const TPoint& AOrigin);

// ---- Transforms of layers and the mask (33, 34, 85 to 89).
// The mask at AMaskIndex transformed over AArea (34); AOld the mask before,
// owned.
[[nodiscard]] bool PushMaskTransformed(TPaper& APaper, TUndoObject&& AOld, int32_t AActive,
                                       int32_t AMaskIndex, const sRect& AArea);
// The layers transformed over AArea (33): AOlds copies by layer index,
// owned; AOldMask the mask at AMaskIndex before, owned, or none.
[[nodiscard]] bool PushLayersTransformed(TPaper& APaper, TUndoObject&& AOlds, int32_t AActive,
                                         int32_t AMaskIndex, const sRect& AArea,
                                         TUndoObject&& AOldMask);
// The selected layers flipped or turned (85 to 89), within the mask at
// AMaskIndex (0 without); as for 33.
[[nodiscard]] bool PushLayersTurned(TPaper& APaper, udCmdName ACmd, TUndoObject&& AOlds,
                                    int32_t AActive, int32_t AMaskIndex, const sBox& ABox,
                                    TUndoObject&& AOldMask);

// ---- Whole-document edits (17, 95 to 98).
// The canvas colour changed from AOld to ANew (17).
[[nodiscard]] bool PushPaperColor(TPaper& APaper, uint32_t AOld, uint32_t ANew);
// The document turned a quarter (95), to the right when ARight.
[[nodiscard]] bool PushTurnedQuarter(TPaper& APaper, int32_t AActive, bool ARight);
// The document resized (96), cropped to ACrop (98) or given a new resolution
// (97): ALayers the whole layer list before, owned; ARulers the ruler list
// before, owned, or none when the rulers stay.
[[nodiscard]] bool PushResized(TPaper& APaper, TUndoObject&& ALayers, int32_t AActive,
                               int32_t AWidth, int32_t AHeight, int32_t APlace,
                               TUndoObject&& ARulers);
[[nodiscard]] bool PushCropped(TPaper& APaper, TUndoObject&& ALayers, int32_t AIndex,
                               const sRect& ACrop, TUndoObject&& ARulers);
[[nodiscard]] bool PushResolution(TPaper& APaper, TUndoObject&& ALayers, int32_t AActive,
                                  int32_t AWidth, int32_t AHeight, TUndoObject&& ARulers);

// ---- One attribute of one layer (18 to 29, value records). The record
// keeps the layer's value from before; each push names the value the edit
// sets, which the record keeps beside it.
// The opacity set to AOpacity (18); of a group head whose AMembers layers
// follow it (19).
[[nodiscard]] bool PushLayerOpacity(TPaper& APaper, CLayerData& ALayer, uint8_t AOpacity);
[[nodiscard]] bool PushGroupOpacity(TPaper& APaper, CLayerData& ALayer, uint8_t AOpacity,
                                    int32_t AMembers);
// The dither switched (20): its density and whether it is on, and the seed.
[[nodiscard]] bool PushLayerDither(TPaper& APaper, CLayerData& ALayer, uint8_t ADensity,
                                   bool AEnable, uint32_t ASeed);
// The blend mode set to AMode (21).
[[nodiscard]] bool PushLayerMode(TPaper& APaper, CLayerData& ALayer, TLayerMode AMode);
// The layer shown or hidden (22).
[[nodiscard]] bool PushLayerVisible(TPaper& APaper, CLayerData& ALayer, bool AVisible);
// The layer moved on the paper from AOldPos (23).
[[nodiscard]] bool PushLayerOffset(TPaper& APaper, CLayerData& ALayer, const TPoint& AOldPos);
// The layer moved by AOffset together with the active mask (24).
[[nodiscard]] bool PushLayerOffsetWithMask(TPaper& APaper, CLayerData& ALayer,
                                           const TPoint& AOffset);
// The layer renamed (25): copies of the titles before and after.
[[nodiscard]] bool PushLayerRenamed(TPaper& APaper, CLayerData& ALayer, TUndoObject&& AOldTitle,
                                    TUndoObject&& ANewTitle);
// The transparency lock set (26).
[[nodiscard]] bool PushLayerTransparencyLock(TPaper& APaper, CLayerData& ALayer, bool ALocked);
// The layer clipped to the one below or released (29).
[[nodiscard]] bool PushLayerClipped(TPaper& APaper, CLayerData& ALayer, bool AClipped);

}  // namespace paperundo
