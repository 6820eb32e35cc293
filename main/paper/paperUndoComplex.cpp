// What the builders and steps of the document's structural undo records
// (commands 30 to 33 and 35 to 98) share.
#include <algorithm>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperUndoComplexDetail.h"

namespace detail {

// The layer's whole image as a box at the origin; an all-zero box when the layer has no image.
sBox FullBox(const CLayerData& ALayer) {
  const CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return sBox{0, 0, 0, 0};
  return sBox{0, 0, image->Width(), image->Height()};
}

// The record's position and size are read and written as one box, so RecordBox after
// SetRecordBox(r, b) gives b back.
sBox RecordBox(const CUndoData& r) {
  return sBox{r.pos.x, r.pos.y, r.size.x, r.size.y};
}

void SetRecordBox(CUndoData& r, const sBox& ABox) {
  r.pos = TPoint{ABox.x, ABox.y};
  r.size = sSize{ABox.w, ABox.h};
}

// Points the record at the layer at AIndex: its unique ID, its index and its full image box.
// Returns false, with the record untouched, when no layer is at that index.
bool SetRecordLayer(TComplexBuild& b, int32_t AIndex) {
  const CLayerData* layer = b.layers.getLayer(AIndex);
  if (layer == nullptr) return false;
  b.r.layerID = layer->getUniqueID();
  b.r.layerIdx = AIndex;
  SetRecordBox(b.r, FullBox(*layer));
  return true;
}

bool FindLayerByID(const CLayerMngr& ALayers, int32_t AID, int32_t& AIndex, CLayerData*& ALayer) {
  return ALayers.findLayer(AID, AIndex, ALayer);
}

// The entry must own its layer, as opposed to merely referring to one that is still in the stack.
bool OwnsLayer(const TUndoObject& AEntry) {
  return AEntry.owns() && AEntry.get<CLayerData>() != nullptr;
}

bool OwnsBlock(const TUndoObject& AObject) {
  return AObject.get<TUndoBlock>() != nullptr;
}

TUndoBlock* BlockOf(const TUndoObject& AObject) {
  return AObject.get<TUndoBlock>();
}

TUndoLayerList* OwnedList(const TUndoObject& AObject) {
  return AObject.owns() ? AObject.get<TUndoLayerList>() : nullptr;
}

// Every entry is either empty or owns a layer; an empty list passes.
bool OwnedOrGaps(const TUndoLayerList& AList) {
  return std::all_of(AList.entries.begin(), AList.entries.end(),
                     [](const TUndoObject& e) { return e.empty() || OwnsLayer(e); });
}

// p0 serves both as the layer index and as the first stored value.
bool BuildWithParams(TComplexBuild& b) {
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataVal3.all = b.a.p3.value;
  return true;
}

// Only an entry that refers to a layer without owning it is looked up in the stack; an owning or
// empty entry gives -1.
int32_t IndexInStack(const CLayerMngr& ALayers, const TUndoObject& AEntry) {
  const CLayerData* layer = AEntry.get<CLayerData>();
  if (layer == nullptr || AEntry.owns()) return -1;
  return ALayers.indexOf(layer);
}

// Moves the entry's layer into the stack and leaves the entry without it; a negative index inserts
// at 0. Returns -1 when the entry held no layer, otherwise what insertAt reports.
int32_t PutIn(CLayerMngr& ALayers, TUndoObject& AEntry, int32_t AIndex) {
  std::unique_ptr<CLayerData> layer = AEntry.release<CLayerData>();
  if (layer == nullptr) return -1;
  return ALayers.insertAt(std::max(AIndex, 0), std::move(layer));
}

// When the entry already refers to the very layer that was removed, the entry adopts it and the
// unique_ptr lets go, so the layer has one owner. Otherwise the entry is replaced by a new owning
// one.
void TakeOut(TUndoObject& AEntry, std::unique_ptr<CLayerData> ALayer) {
  if (ALayer == nullptr) return;
  if (AEntry.get<CLayerData>() == ALayer.get() && !AEntry.owns()) {
    (void)ALayer.release();
    (void)AEntry.adopt();
    return;
  }
  AEntry = TUndoObject(std::move(ALayer));
}

// Swaps the entry's layer into the stack at AIndex; afterwards the entry owns the layer that was
// there.
void TradeWithStack(CLayerMngr& ALayers, TUndoObject& AEntry, int32_t AIndex) {
  std::unique_ptr<CLayerData> old =
      ALayers.__replaceLayerData(AIndex, AEntry.release<CLayerData>());
  AEntry = TUndoObject(std::move(old));
}

// ABack negates the offset. Text layers move their text and raster layers move in parallel; any
// other layer type does not move.
void MoveLayerBy(CLayerData& ALayer, TPoint AOffset, bool ABack) {
  const TPoint d = ABack ? TPoint{-AOffset.x, -AOffset.y} : AOffset;
  if (ALayer.isTextLayer()) {
    ALayer.moveText(d.x, d.y);
  } else if (ALayer.LayerType() == ltRaster) {
    (void)ALayer.moveParallel(d);
  }
}

bool CanMoveMask(const TPaper& APaper, int32_t AMaskIndex) {
  return APaper.__getMaskMngr() != nullptr && CMaskData::hasMask(APaper.__getMaskMngr()->getMask(AMaskIndex));
}

bool MoveMaskBy(TPaper& APaper, int32_t AMaskIndex, TPoint AOffset, bool ABack) {
  if (!CanMoveMask(APaper, AMaskIndex)) return false;
  CMaskData* mask = APaper.__getMaskMngr()->getMask(AMaskIndex);
  // Moving the content by d on the paper moves the paper origin by -d in
  // mask coordinates.
  const int32_t sign = ABack ? 1 : -1;
  // Example: undoing a move by (5, 3) adds (5, 3) to viewPos, and redoing it subtracts (5, 3).
  mask->viewPos.x += sign * AOffset.x;
  mask->viewPos.y += sign * AOffset.y;
  (void)APaper.__getMaskMngr()->updatePreview(mask);
  return true;
}

}  // namespace detail
