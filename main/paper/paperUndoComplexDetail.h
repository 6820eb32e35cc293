// What the builders and restorers of the structural undo records share: the
// state of one build and of one undo or redo step, and the moves of layers
// between the document and a record.
//
// A layer a record keeps sits in a TUndoObject that owns it exactly while the
// layer is out of the document; putting it in hands ownership to the stack
// and leaves a reference, taking it out makes the holder own it again.
#pragma once

#include <cstdint>
#include <memory>

#include "main/layers/undoUty.h"

class CLayerData;
class CLayerMngr;
class TPaper;

namespace detail {

struct TComplexBuild {
  TPaper& paper;
  CLayerMngr& layers;
  CUndoData& r;
  TUndoPushArgs& a;
};

struct TComplexStep {
  TPaper& paper;
  // The document's layer list when the step began; the whole-document
  // records exchange it and must read the document's list afterwards.
  CLayerMngr& layers;
  CUndoData& r;
  // Redo while true, undo while false (the record's side).
  bool redo;
  sBox& box;
  int32_t& active;
  // Whether the record changes sides; the self-inverse records clear it.
  bool flip = true;
};

// The builders and steps of the structural records, by handler file; the
// document's undo table (paperUndoTable) names each command's pair. A
// builder answers false with the arguments as they came; a step answers
// false with the document as it was.

// Stack membership and order (paperUndoComplexLayers.cpp).
[[nodiscard]] bool BuildBindGroup(TComplexBuild& b);
[[nodiscard]] bool BuildBindClippingGroupEx(TComplexBuild& b);
[[nodiscard]] bool BuildAdded(TComplexBuild& b);
[[nodiscard]] bool BuildDeleted(TComplexBuild& b);
[[nodiscard]] bool BuildMoved(TComplexBuild& b);
[[nodiscard]] bool BuildBindBelow(TComplexBuild& b);
[[nodiscard]] bool BuildBindAll(TComplexBuild& b);
[[nodiscard]] bool BuildDelGroupLayers(TComplexBuild& b);
[[nodiscard]] bool BuildSetWithEmptyList(TComplexBuild& b);
[[nodiscard]] bool BuildOwnedList(TComplexBuild& b);
[[nodiscard]] bool BuildListInStack(TComplexBuild& b);
[[nodiscard]] bool BuildDeletedSet(TComplexBuild& b);
[[nodiscard]] bool BuildMergedSet(TComplexBuild& b);
[[nodiscard]] bool BuildSetFromSelected(TComplexBuild& b);
[[nodiscard]] bool BuildInsertLayers(TComplexBuild& b);
[[nodiscard]] bool StepBindGroup(TComplexStep& s);
[[nodiscard]] bool StepBindClippingGroupEx(TComplexStep& s);
[[nodiscard]] bool StepAdded(TComplexStep& s);
[[nodiscard]] bool StepDeleted(TComplexStep& s);
[[nodiscard]] bool StepMoved(TComplexStep& s);
[[nodiscard]] bool StepBindBelow(TComplexStep& s);
[[nodiscard]] bool StepBindAll(TComplexStep& s);
[[nodiscard]] bool StepDelGroupLayers(TComplexStep& s);
[[nodiscard]] bool StepAddLayerset(TComplexStep& s);
[[nodiscard]] bool StepInsertLayerset(TComplexStep& s);
[[nodiscard]] bool StepDuplicateLayerset(TComplexStep& s);
[[nodiscard]] bool StepDeleteLayerset(TComplexStep& s);
[[nodiscard]] bool StepMergeLayerset(TComplexStep& s);
[[nodiscard]] bool StepSetFromSelected(TComplexStep& s);
[[nodiscard]] bool StepInsertLayers(TComplexStep& s);
[[nodiscard]] bool StepListed(TComplexStep& s);

// What layers hold (paperUndoComplexContent.cpp).
[[nodiscard]] bool BuildExchange(TComplexBuild& b);
[[nodiscard]] bool BuildReplaced(TComplexBuild& b);
[[nodiscard]] bool BuildMovedLayers(TComplexBuild& b);
[[nodiscard]] bool BuildMovedGroup(TComplexBuild& b);
[[nodiscard]] bool BuildSplit(TComplexBuild& b);
[[nodiscard]] bool BuildSwapped(TComplexBuild& b);
[[nodiscard]] bool BuildClearWithMask(TComplexBuild& b);
[[nodiscard]] bool BuildCutOutsideSet(TComplexBuild& b);
[[nodiscard]] bool StepExchange(TComplexStep& s);
[[nodiscard]] bool StepReplaced(TComplexStep& s);
[[nodiscard]] bool StepMovedLayers(TComplexStep& s);
[[nodiscard]] bool StepMovedGroup(TComplexStep& s);
[[nodiscard]] bool StepMovedLinked(TComplexStep& s);
[[nodiscard]] bool StepSplit(TComplexStep& s);
[[nodiscard]] bool StepSwapped(TComplexStep& s);
[[nodiscard]] bool StepClearWithMask(TComplexStep& s);
[[nodiscard]] bool StepCutOutsideSet(TComplexStep& s);

// Text layers (paperUndoComplexText.cpp).
[[nodiscard]] bool BuildEditText(TComplexBuild& b);
[[nodiscard]] bool BuildMoveText(TComplexBuild& b);
[[nodiscard]] bool StepEditText(TComplexStep& s);
[[nodiscard]] bool StepMoveText(TComplexStep& s);

// Layer attributes (paperUndoComplexAttributes.cpp).
[[nodiscard]] bool BuildReleaseClipping(TComplexBuild& b);
[[nodiscard]] bool BuildGroupLevels(TComplexBuild& b);
[[nodiscard]] bool BuildDelGroupHead(TComplexBuild& b);
[[nodiscard]] bool BuildMovedLayerGroup(TComplexBuild& b);
[[nodiscard]] bool BuildValues(TComplexBuild& b);
[[nodiscard]] bool BuildVisibility(TComplexBuild& b);
[[nodiscard]] bool StepReleaseClipping(TComplexStep& s);
[[nodiscard]] bool StepGroupLevels(TComplexStep& s);
[[nodiscard]] bool StepDelGroupHead(TComplexStep& s);
[[nodiscard]] bool StepMovedLayerGroup(TComplexStep& s);
[[nodiscard]] bool StepLink(TComplexStep& s);
[[nodiscard]] bool StepOpacities(TComplexStep& s);
[[nodiscard]] bool StepTransparencyLocks(TComplexStep& s);
[[nodiscard]] bool StepClippings(TComplexStep& s);
[[nodiscard]] bool StepVisibility(TComplexStep& s);

// Whole-document edits (paperUndoComplexDocument.cpp).
[[nodiscard]] bool BuildRot90(TComplexBuild& b);
[[nodiscard]] bool BuildResized(TComplexBuild& b);
[[nodiscard]] bool BuildResolution(TComplexBuild& b);
[[nodiscard]] bool BuildCropped(TComplexBuild& b);
[[nodiscard]] bool StepRot90(TComplexStep& s);
[[nodiscard]] bool StepResized(TComplexStep& s);
[[nodiscard]] bool StepResolution(TComplexStep& s);
[[nodiscard]] bool StepCropped(TComplexStep& s);

// (0, 0, width, height) of the layer's image; empty without one.
[[nodiscard]] sBox FullBox(const CLayerData& ALayer);
[[nodiscard]] sBox RecordBox(const CUndoData& r);
void SetRecordBox(CUndoData& r, const sBox& ABox);
// The record names L(index): its ID, the index and its full box. False for
// an index without a layer.
[[nodiscard]] bool SetRecordLayer(TComplexBuild& b, int32_t AIndex);
// The layer with that uniqueID and its index; false when it is not in the
// stack. The whole 32-bit ID is compared.
[[nodiscard]] bool FindLayerByID(const CLayerMngr& ALayers, int32_t AID, int32_t& AIndex,
                                 CLayerData*& ALayer);
// The holder owns a layer, i.e. the layer is out of the document.
[[nodiscard]] bool OwnsLayer(const TUndoObject& AEntry);
// The holder owns a block of bytes.
[[nodiscard]] bool OwnsBlock(const TUndoObject& AObject);
// The block the holder keeps; nullptr when it keeps none.
[[nodiscard]] TUndoBlock* BlockOf(const TUndoObject& AObject);
// The list the holder owns; nullptr when it owns none.
[[nodiscard]] TUndoLayerList* OwnedList(const TUndoObject& AObject);
// Every entry owns a layer or is a gap.
[[nodiscard]] bool OwnedOrGaps(const TUndoLayerList& AList);
// The record names L(p0) and keeps p0..p3 as its four values; false for an
// index without a layer.
[[nodiscard]] bool BuildWithParams(TComplexBuild& b);
// The holder refers to a layer that is in the stack; its index, else -1.
[[nodiscard]] int32_t IndexInStack(const CLayerMngr& ALayers, const TUndoObject& AEntry);
// Puts an owned layer into the stack at index (appended beyond the top); the
// holder then refers to it. Returns the position; -1 when the holder owns no
// layer. Neither renumbers nor checks the active index.
int32_t PutIn(CLayerMngr& ALayers, TUndoObject& AEntry, int32_t AIndex);
// The holder takes ownership of a layer just taken out of the stack.
void TakeOut(TUndoObject& AEntry, std::unique_ptr<CLayerData> ALayer);
// The owned layer of the holder and the layer at index trade places (the
// stack is renumbered). The caller has checked both.
void TradeWithStack(CLayerMngr& ALayers, TUndoObject& AEntry, int32_t AIndex);
// Moves a raster layer, or a text layer's text, by the offset on the paper
// (back: by the negated offset). Set markers stay.
void MoveLayerBy(CLayerData& ALayer, TPoint AOffset, bool ABack);
// Whether the mask at index holds a mask image that MoveMaskBy can move.
bool CanMoveMask(const TPaper& APaper, int32_t AMaskIndex);
// Moves the mask at index by the offset on the paper (back: negated) and
// rebuilds its thumbnail; false, nothing moved, without a mask image there.
bool MoveMaskBy(TPaper& APaper, int32_t AMaskIndex, TPoint AOffset, bool ABack);

}  // namespace detail
