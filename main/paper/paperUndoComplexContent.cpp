// Structural undo records that change what layers hold rather than which
// layers the stack holds: layers replaced by their copies from before an
// edit, moves by an offset and alpha planes.
//
// Every handler checks everything it needs before it changes anything, so a
// failed step leaves the document as it was.
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperUndoComplexDetail.h"
#include "main/raster/blocks.h"
#include "main/raster/ringBuf.h"

namespace detail {

namespace {

// A list of copies by layer index: every present entry owns a layer and has
// a layer at its index.
bool ByIndexListFits(const CLayerMngr& ALayers, const TUndoLayerList& AList) {
  // Entry i belongs to stack index i, and empty entries are gaps that leave that layer alone.
  for (int32_t i = 0; i < AList.Count(); ++i) {
    const TUndoObject& e = AList.entries[size_t(i)];
    if (!e.empty() && (!OwnsLayer(e) || !ALayers.chkIndex(i))) return false;
  }
  return true;
}

// A list whose entries keep their own index.
bool OwnIndexListFits(const CLayerMngr& ALayers, const TUndoLayerList& AList) {
  // Entries need not line up with stack positions, because each owned layer's getIndex names its
  // slot.
  for (const TUndoObject& e : AList.entries)
    if (!e.empty() && (!OwnsLayer(e) || !ALayers.chkIndex(e.get<CLayerData>()->getIndex())))
      return false;
  return true;
}

// Out-of-range indexes count as no entry, so a list shorter than the stack is accepted.
bool HasEntry(const TUndoLayerList& AList, int32_t AIndex) {
  return AIndex >= 0 && AIndex < AList.Count() && !AList.entries[size_t(AIndex)].empty();
}

// The move offset is kept in the first two values.
TPoint OffsetOf(const CUndoData& r) {
  return TPoint{r.dataVal0.all, r.dataVal1.all};
}

}  // namespace

// ---- Builders

// 33, 85 to 89: copies by layer index and the mask before, or none.
bool BuildExchange(TComplexBuild& b) {
  // O must own a list; P is optional, but when present it must own a mask.
  if (OwnedList(b.a.object) == nullptr) return false;
  if (!b.a.pointer.empty() && (!b.a.pointer.owns() || b.a.pointer.get<CMaskData>() == nullptr))
    return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  // The transform command replaces the full-image box with p2's rectangle when one is given.
  // Example: edges 10,20 to 50,80 give the box 10,20,40,60.
  if (b.a.cmdName == udcnComplexTransformLayer && b.a.p2.rect != nullptr) {
    const sRect& rc = *b.a.p2.rect;
    SetRecordBox(b.r, sBox{rc.x0, rc.y0, rc.x1 - rc.x0, rc.y1 - rc.y0});
  }
  // dataVal1 is the mask index the step replaces with P.
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 43, 48, 57, 44: the complete layer as it was before the edit.
bool BuildReplaced(TComplexBuild& b) {
  if (!OwnsLayer(b.a.object)) return false;
  // The selection-position command takes the ID from p0 and keeps p1 to p3 (mask index and
  // offset). The others take the ID from p1 and store p0 and p2 as the first two values.
  const bool select = b.a.cmdName == udcnComplexMoveLayerSelectPos;
  const int32_t id = select ? b.a.p0.value : b.a.p1.value;
  int32_t index;
  CLayerData* layer;
  if (!FindLayerByID(b.layers, id, index, layer)) return false;
  SetRecordBox(b.r, FullBox(*layer));
  b.r.layerID = id;
  // The stored index is where the ID is found now, not a value from the arguments.
  b.r.layerIdx = index;
  if (select) {
    b.r.dataVal0.all = index;
    b.r.dataVal1.all = b.a.p1.value;
    b.r.dataVal2.all = b.a.p2.value;
    b.r.dataVal3.all = b.a.p3.value;
  } else {
    b.r.dataVal0.all = b.a.p0.value;
    b.r.dataVal1.all = b.a.p2.value;
  }
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 45 to 47, 69, 70, 82 to 84: the offset is read from the point p1 addresses.
bool BuildMovedLayers(TComplexBuild& b) {
  // p1 must point at the offset. The selected-layers commands also need P to be a block of packed
  // int32 layer indexes.
  if (OwnedList(b.a.object) == nullptr || b.a.p1.point == nullptr) return false;
  const bool selected = b.a.cmdName == udcnComplexMoveSelectedLayers ||
                        b.a.cmdName == udcnComplexMoveSelectedLayersMask ||
                        b.a.cmdName == udcnComplexMoveSelectedLayersSelectedArea;
  if (selected && !OwnsBlock(b.a.pointer)) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  // The offset is copied at build, so later changes to the pointed-to point do not reach the
  // record.
  b.r.dataVal0.all = b.a.p1.point->x;
  b.r.dataVal1.all = b.a.p1.point->y;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataObj = std::move(b.a.object);
  if (selected) b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 55, 56: n entries from p0 up, the offset at the point p2 addresses.
bool BuildMovedGroup(TComplexBuild& b) {
  TUndoLayerList* list = OwnedList(b.a.object);
  // The list must hold exactly p1 entries, one for each layer from p0 up.
  if (list == nullptr || b.a.p2.point == nullptr || list->Count() != b.a.p1.value) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  b.r.dataVal0.all = b.a.p1.value;
  b.r.dataVal1.all = b.a.p2.point->x;
  b.r.dataVal2.all = b.a.p2.point->y;
  // p3 is the mask index that the selection-position variant moves together with the layers.
  b.r.dataVal3.all = b.a.p3.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 49: O the new layer (in the stack), P the source's alpha plane.
bool BuildSplit(TComplexBuild& b) {
  int32_t index;
  CLayerData* source;
  // O must refer to a layer still in the stack, and its current index is where redo reinserts it.
  const int32_t added = IndexInStack(b.layers, b.a.object);
  if (added < 0 || !OwnsBlock(b.a.pointer)) return false;
  if (!FindLayerByID(b.layers, b.a.p1.value, index, source)) return false;
  SetRecordBox(b.r, FullBox(*source));
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  b.r.dataVal0.all = added;
  b.r.dataVal1.all = b.a.p2.value;
  b.r.dataObj = std::move(b.a.object);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 58, 60: O the layer before the edit.
bool BuildSwapped(TComplexBuild& b) {
  // Only ownership of the old layer is checked here; the step checks that layerIdx still exists.
  if (!OwnsLayer(b.a.object)) return false;
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 59: O the alpha plane before, P after, p1 the plane's rectangle. The
// plane's origin and width are kept whole; its height follows from the
// block.
bool BuildClearWithMask(TComplexBuild& b) {
  const sRect* rc = b.a.p1.rect;
  if (rc == nullptr || !OwnsBlock(b.a.object) || !OwnsBlock(b.a.pointer)) return false;
  // Width and height are computed in 64 bits, so edges far apart cannot overflow, and the width
  // must still fit an int32. Example: edges 0,0 to 100,50 need both blocks to hold exactly 5000
  // bytes.
  const int64_t w = int64_t(rc->x1) - rc->x0;
  const int64_t h = int64_t(rc->y1) - rc->y0;
  if (w <= 0 || h <= 0 || w > INT32_MAX) return false;
  const uint64_t bytes = uint64_t(w) * uint64_t(h);
  if (BlockOf(b.a.object)->size() != bytes || BlockOf(b.a.pointer)->size() != bytes) return false;
  const CLayerData* layer = b.layers.getLayer(b.a.p0.value);
  if (layer == nullptr) return false;
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = layer->getUniqueID();
  b.r.dataVal1.all = rc->x0;
  b.r.dataVal2.all = rc->y0;
  // Only the width is kept; the step gets the height 50 back as 5000 bytes divided by 100.
  b.r.dataVal3.all = int32_t(w);
  b.r.dataValObj[0] = std::move(b.a.object);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 66: copies of the set's members, each keeping its own index.
bool BuildCutOutsideSet(TComplexBuild& b) {
  TUndoLayerList* list = OwnedList(b.a.object);
  // Each entry must be empty or owning; whether their own indexes fit the stack is checked by the
  // step.
  if (list == nullptr || !OwnedOrGaps(*list)) return false;
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}


// ---- Steps

bool StepExchange(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  // The list must fit the current stack, and a mask entry must be owned and have an existing
  // index, before the first trade.
  if (list == nullptr || !ByIndexListFits(s.layers, *list)) return false;
  const bool withMask = s.r.dataPtr.get<CMaskData>() != nullptr;
  if (withMask && (!s.r.dataPtr.owns() || s.paper.__getMaskMngr() == nullptr ||
                   !s.paper.__getMaskMngr()->chkIndex(s.r.dataVal1.all)))
    return false;
  // Each present entry trades with the stack, so the list then holds the layers just replaced and
  // the next step swaps them back.
  for (int32_t i = 0; i < list->Count(); ++i)
    if (!list->entries[size_t(i)].empty()) TradeWithStack(s.layers, list->entries[size_t(i)], i);
  if (withMask) {
    // The mask is traded the same way, and its preview is refreshed afterwards.
    std::unique_ptr<CMaskData> old =
        s.paper.__getMaskMngr()->replaceAt(s.r.dataVal1.all, s.r.dataPtr.release<CMaskData>());
    s.r.dataPtr = TUndoObject(std::move(old));
    (void)s.paper.__getMaskMngr()->updatePreview(s.paper.__getMaskMngr()->getMask(s.r.dataVal1.all));
  }
  s.box = RecordBox(s.r);
  s.active = s.r.layerIdx;
  return true;
}

bool StepReplaced(TComplexStep& s) {
  int32_t index;
  CLayerData* layer;
  if (!FindLayerByID(s.layers, s.r.layerID, index, layer) || !OwnsLayer(s.r.dataObj)) return false;
  const bool select = s.r.cmdName == udcnComplexMoveLayerSelectPos;
  if (select) {
    // The selection-position command needs a mask at dataVal1 that it can move; the other commands
    // need a nonzero dataVal1.
    if (s.paper.__getMaskMngr() == nullptr ||
        !CMaskData::hasMask(s.paper.__getMaskMngr()->getMask(s.r.dataVal1.all)))
      return false;
  } else if (s.r.dataVal1.all == 0) {
    return false;
  }
  // putIn is read before the trade and takenOut after it. The record's ID becomes that of the
  // layer now in the stack, so the opposite step finds it. The reported box is that layer's, and
  // the stored box is the one taken out.
  const CLayerData* putIn = s.r.dataObj.get<CLayerData>();
  TradeWithStack(s.layers, s.r.dataObj, index);
  const CLayerData* takenOut = s.r.dataObj.get<CLayerData>();
  s.r.layerID = putIn->getUniqueID();
  s.box = FullBox(*putIn);
  SetRecordBox(s.r, FullBox(*takenOut));
  if (select) {
    (void)MoveMaskBy(s.paper, s.r.dataVal1.all, TPoint{s.r.dataVal2.all, s.r.dataVal3.all},
                     !s.redo);
  } else {
    // Each step toggles the low bit of dataVal2.
    s.r.dataVal2.all ^= 1;
    s.flip = false;
  }
  s.active = index;
  return true;
}

namespace {

// A raster layer with an entry trades places with it; any other moves back
// (undo) or again (redo). Text layers move unless AMoveText is off.
void MoveOrTrade(TComplexStep& s, TUndoLayerList& AList, int32_t AEntry, int32_t AIndex,
                 bool AMoveText) {
  CLayerData* layer = s.layers.getLayer(AIndex);
  if (layer == nullptr) return;
  // Example, on redo with offset (5, 0): a raster layer with no entry moves 5 to the right, and
  // one with an entry trades with it instead.
  if (layer->LayerType() == ltRaster && HasEntry(AList, AEntry)) {
    TradeWithStack(s.layers, AList.entries[size_t(AEntry)], AIndex);
  } else if (layer->LayerType() == ltRaster || (AMoveText && layer->isTextLayer())) {
    MoveLayerBy(*layer, OffsetOf(s.r), !s.redo);
  }
}

}  // namespace

bool StepMovedLayers(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr || !ByIndexListFits(s.layers, *list)) return false;
  const udCmdName c = s.r.cmdName;
  std::vector<int32_t> moving;
  if (c == udcnComplexMoveSelectedLayers || c == udcnComplexMoveSelectedLayersMask ||
      c == udcnComplexMoveSelectedLayersSelectedArea) {
    // The block is read as packed int32 indexes; trailing bytes too few for a whole index are
    // ignored.
    const TUndoBlock* selected = BlockOf(s.r.dataPtr);
    if (selected == nullptr) return false;
    moving.resize(selected->size() / sizeof(int32_t));
    if (!moving.empty())
      std::memcpy(moving.data(), selected->data(), moving.size() * sizeof(int32_t));
  } else {
    // The other commands move every layer that canMoveTogether pairs with the record's layer, the
    // record's layer itself included when it pairs with itself.
    for (int32_t i = 0; i < s.layers.getLayerCount(); ++i)
      if (s.layers.canMoveTogether(s.r.layerIdx, i)) moving.push_back(i);
  }
  // The select-area command only trades raster layers that have entries, and no layer moves by the
  // offset.
  const bool tradeOnly = c == udcnComplexMoveLayersSelectArea;
  for (int32_t i : moving) {
    if (tradeOnly) {
      const CLayerData* layer = s.layers.getLayer(i);
      if (layer != nullptr && layer->LayerType() == ltRaster && HasEntry(*list, i))
        TradeWithStack(s.layers, list->entries[size_t(i)], i);
    } else {
      // The selected-area variant leaves text layers where they are.
      MoveOrTrade(s, *list, i, i, c != udcnComplexMoveSelectedLayersSelectedArea);
    }
  }
  // These four commands also move the selection's mask, at index dataVal2, by the same offset.
  if (c == udcnComplexMoveLayersSelectPos || c == udcnComplexMoveLayersSelectArea ||
      c == udcnComplexMoveSelectedLayersMask || c == udcnComplexMoveSelectedLayersSelectedArea)
    (void)MoveMaskBy(s.paper, s.r.dataVal2.all, OffsetOf(s.r), !s.redo);
  s.box = RecordBox(s.r);
  s.active = s.r.layerIdx;
  return true;
}

bool StepMovedGroup(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  const int32_t first = s.r.layerIdx;
  const int32_t n = s.r.dataVal0.all;
  // first + n is computed in 64 bits, so a large count cannot wrap past the bounds check.
  if (list == nullptr || n < 0 || list->Count() != n || first < 0 ||
      int64_t(first) + n > s.layers.getLayerCount())
    return false;
  if (!OwnedOrGaps(*list)) return false;
  // The selection that moved with the layers gives the result: without it
  // nothing may move.
  const bool withMask = s.r.cmdName == udcnComplexMoveLayerGroupSelPos;
  if (withMask && !CanMoveMask(s.paper, s.r.dataVal3.all)) return false;
  const TPoint offset{s.r.dataVal1.all, s.r.dataVal2.all};
  // Entry k belongs to stack index first + k. A layer with an entry trades with it; the rest move
  // by the offset.
  for (int32_t k = 0; k < n; ++k) {
    CLayerData& layer = *s.layers.getLayer(first + k);
    if (HasEntry(*list, k)) {
      TradeWithStack(s.layers, list->entries[size_t(k)], first + k);
    } else {
      MoveLayerBy(layer, offset, !s.redo);
    }
  }
  if (withMask) (void)MoveMaskBy(s.paper, s.r.dataVal3.all, offset, !s.redo);
  // The reported box is the first layer's full image after the step.
  s.box = FullBox(*s.layers.getLayer(first));
  s.active = first;
  return true;
}

bool StepMovedLinked(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  const int32_t at = s.r.layerIdx;
  if (list == nullptr || !s.layers.chkIndex(at) || !OwnIndexListFits(s.layers, *list)) return false;
  // The selection that moved with the layers gives the result: without it
  // nothing may move.
  const bool withMask = s.r.cmdName == udcnComplexMoveLayerLinkSelPos;
  if (withMask && !CanMoveMask(s.paper, s.r.dataVal2.all)) return false;
  // Layers with an entry are marked first, so that after their trade they are not moved as well.
  std::vector<bool> traded(size_t(s.layers.getLayerCount()), false);
  std::vector<int32_t> moving;
  for (const TUndoObject& e : list->entries)
    if (!e.empty()) traded[size_t(e.get<CLayerData>()->getIndex())] = true;
  for (int32_t i = 0; i < s.layers.getLayerCount(); ++i)
    if (!traded[size_t(i)] && (i == at || s.layers.isLinked(at, i))) moving.push_back(i);
  // All trades happen before any move. The moving list holds indexes, and a trade replaces a layer
  // in place, so those indexes stay valid.
  for (TUndoObject& e : list->entries)
    if (!e.empty()) TradeWithStack(s.layers, e, e.get<CLayerData>()->getIndex());
  for (int32_t i : moving)
    MoveLayerBy(*s.layers.getLayer(i), OffsetOf(s.r), !s.redo);
  if (withMask) (void)MoveMaskBy(s.paper, s.r.dataVal2.all, OffsetOf(s.r), !s.redo);
  s.box = FullBox(*s.layers.getLayer(at));
  s.active = at;
  return true;
}

bool StepSplit(TComplexStep& s) {
  const CLayerData* added = s.r.dataObj.get<CLayerData>();
  TUndoBlock* plane = BlockOf(s.r.dataPtr);
  int32_t source;
  CLayerData* sourceLayer;
  if (added == nullptr || plane == nullptr ||
      !FindLayerByID(s.layers, s.r.layerID, source, sourceLayer) || sourceLayer->Image() == nullptr)
    return false;
  // Undo needs the added layer still in the stack under its ID, and it must be the very object the
  // record refers to. Redo needs the record to own the layer.
  int32_t addedIndex = -1;
  if (!s.redo) {
    CLayerData* found;
    if (!FindLayerByID(s.layers, added->getUniqueID(), addedIndex, found) || found != added)
      return false;
  } else if (!OwnsLayer(s.r.dataObj)) {
    return false;
  }
  CBlockVMTC& image = *sourceLayer->Image();
  // The alpha exchange runs only when the plane's size equals the image's pixel count; otherwise
  // the step only removes or reinserts the added layer.
  if (plane->size() == uint64_t(image.Width()) * uint64_t(image.Height()) && !plane->empty()) {
    SByteRect bytes{image.Width(), image.Height(), plane->data()};
    // A failed exchange ends the step before the layer list changes.
    if (!ByteRectSwapAlpha(bytes, image)) return false;
    sourceLayer->updateMipmapCaches();
    sourceLayer->updatePreview();
  }
  if (!s.redo) {
    // Undo removes the added layer, and TakeOut turns the record's reference into ownership.
    TakeOut(s.r.dataObj, s.layers.removeAt(addedIndex));
    s.active = s.layers.indexOf(sourceLayer);
  } else {
    // Redo reinserts the layer at the index recorded at build.
    const int32_t at = PutIn(s.layers, s.r.dataObj, s.r.dataVal0.all);
    s.layers.chkCurIndex();
    s.layers.renumberIndex();
    s.active = at;
  }
  s.box = RecordBox(s.r);
  return true;
}

bool StepSwapped(TComplexStep& s) {
  if (!OwnsLayer(s.r.dataObj) || !s.layers.chkIndex(s.r.layerIdx)) return false;
  TradeWithStack(s.layers, s.r.dataObj, s.r.layerIdx);
  // The cut-outside-layer command reports an empty box; the others report the recorded box.
  s.box = s.r.cmdName == udcnComplexCutOutsideLayer ? sBox{0, 0, 0, 0} : RecordBox(s.r);
  s.active = s.r.layerIdx;
  return true;
}

bool StepClearWithMask(TComplexStep& s) {
  CLayerData* layer = s.layers.getLayer(s.r.layerIdx);
  // The layer at the recorded index must still carry the recorded ID.
  if (layer == nullptr || layer->getUniqueID() != s.r.layerID || layer->Image() == nullptr)
    return false;
  // Undo writes the plane from before the edit, and redo writes the one from after it.
  TUndoBlock* plane = BlockOf(s.redo ? s.r.dataPtr : s.r.dataValObj[0]);
  const int32_t w = s.r.dataVal3.all;
  // The height comes from the block: 5000 bytes at width 100 give 50 rows. A size that is not a
  // multiple of the width fails the step.
  if (plane == nullptr || w <= 0 || plane->empty() || plane->size() % uint64_t(w) != 0)
    return false;
  const int32_t h = int32_t(plane->size() / uint64_t(w));
  const sBox at{s.r.dataVal1.all, s.r.dataVal2.all, w, h};
  const SByteRect bytes{w, h, plane->data()};
  // The plane is only written into the image, so both planes stay in the record for later steps.
  if (!ByteRectRestoreAlpha(bytes, *layer->Image(), at)) return false;
  layer->updateMipmapCaches(at);
  layer->updatePreview();
  s.box = RecordBox(s.r);
  s.active = s.r.layerIdx;
  return true;
}

bool StepCutOutsideSet(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr || !OwnIndexListFits(s.layers, *list)) return false;
  // Each entry trades with the layer at its own index, so the list then holds what was there for
  // the opposite step.
  for (TUndoObject& e : list->entries)
    if (!e.empty()) TradeWithStack(s.layers, e, e.get<CLayerData>()->getIndex());
  s.box = sBox{0, 0, 0, 0};
  s.active = s.r.layerIdx;
  return true;
}

}  // namespace detail
