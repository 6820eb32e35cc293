// Structural undo records that change what layers hold rather than which
// layers the stack holds: layers replaced by their copies from before an
// edit, moves by an offset, alpha planes, text, attributes of many layers,
// old-style group levels and links.
//
// Every handler checks everything it needs before it changes anything, so a
// failed step leaves the document as it was.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "main/document/Layer.h"
#include "main/document/Paper.h"
#include "main/document/layer2.h"
#include "main/document/mask2.h"
#include "main/document/paperUndoComplexDetail.h"
#include "main/raster/blocks.h"
#include "main/raster/ringBuf.h"
#include "main/text/textData.h"

namespace detail {

namespace {

// Only tests that the object holds a TUndoBlock; unlike the owns() checks elsewhere, whether the
// object owns that block is not tested.
bool OwnsBlock(const TUndoObject& AObject) {
  return AObject.get<TUndoBlock>() != nullptr;
}

// Returns whatever get yields for a block; callers treat a null result as no block and test it
// before use.
TUndoBlock* BlockOf(const TUndoObject& AObject) {
  return AObject.get<TUndoBlock>();
}

// A list of copies by layer index: every present entry owns a layer and has
// a layer at its index.
bool ByIndexListFits(const CLayerMngr& ALayers, const TUndoLayerList& AList) {
  // Entry i stands for the layer at stack index i and empty entries are gaps that pass; for
  // example a list of three with only entry 2 filled needs a layer at index 2.
  for (int32_t i = 0; i < AList.Count(); ++i) {
    const TUndoObject& e = AList.entries[size_t(i)];
    if (!e.empty() && (!OwnsLayer(e) || !ALayers.chkIndex(i))) return false;
  }
  return true;
}

// A list whose entries keep their own index.
bool OwnIndexListFits(const CLayerMngr& ALayers, const TUndoLayerList& AList) {
  // Here an entry's position in the list means nothing: the index is read from the copied layer
  // itself, so entries may come in any order.
  for (const TUndoObject& e : AList.entries)
    if (!e.empty() && (!OwnsLayer(e) || !ALayers.chkIndex(e.get<CLayerData>()->getIndex())))
      return false;
  return true;
}

bool HasEntry(const TUndoLayerList& AList, int32_t AIndex) {
  // Out-of-range indexes give false instead of failing, so callers may ask about any stack index,
  // including ones beyond a short list.
  return AIndex >= 0 && AIndex < AList.Count() && !AList.entries[size_t(AIndex)].empty();
}

// The builders keep the move offset as x in dataVal0 and y in dataVal1; every step that moves
// layers by the record's offset reads it back through here.
TPoint OffsetOf(const CUndoData& r) {
  return TPoint{r.dataVal0.all, r.dataVal1.all};
}

// The layer's rectangle on the paper: a raster layer's used pixels, a text
// layer's text box; false without either.
bool LayerPaperRect(const CLayerData& ALayer, sRect& ARect) {
  // Text box coordinates are used as they are and the rectangle ends exclusively: a box at x 10
  // with w 5 gives x0 10 and x1 15.
  if (ALayer.isTextLayer()) {
    const sBox b = ALayer.textBox();
    ARect = sRect{{{b.x, b.y, b.x + b.w, b.y + b.h}}};
    return b.w > 0 && b.h > 0;
  }
  // Other layer types, and raster layers without an image, add nothing to a union.
  if (ALayer.LayerType() != ltRaster || ALayer.Image() == nullptr) return false;
  // When findRect reports failure the layer adds nothing.
  if (!ALayer.Image()->findRect(ARect)) return false;
  // findRect's rectangle is shifted by the layer's viewPos onto the paper: image x0 40 with
  // viewPos.x 30 gives paper x0 10.
  ARect.x0 -= ALayer.viewPos.x;
  ARect.x1 -= ALayer.viewPos.x;
  ARect.y0 -= ALayer.viewPos.y;
  ARect.y1 -= ALayer.viewPos.y;
  return true;
}

void Unite(sRect& AInto, bool& AHave, const sRect& ARect) {
  // The first rectangle is taken as it is, because the caller's value-initialized rectangle would
  // otherwise pull the union toward 0,0.
  if (!AHave) {
    AInto = ARect;
    AHave = true;
    return;
  }
  // Grows the union to cover both: 0,0-10,10 united with 5,5-20,8 gives 0,0-20,10.
  AInto.x0 = std::min(AInto.x0, ARect.x0);
  AInto.y0 = std::min(AInto.y0, ARect.y0);
  AInto.x1 = std::max(AInto.x1, ARect.x1);
  AInto.y1 = std::max(AInto.y1, ARect.y1);
}

// ---- Builders

// 33, 85 to 89: copies by layer index and the mask before, or none.
bool BuildExchange(TComplexBuild& b) {
  // The object must be a list the record can own; the mask from before the edit is optional, but
  // when present it must be an owned CMaskData.
  if (OwnedList(b.a.object) == nullptr) return false;
  if (!b.a.pointer.empty() && (!b.a.pointer.owns() || b.a.pointer.get<CMaskData>() == nullptr))
    return false;
  // Every check runs before the moves below, so on failure the arguments still hold their objects.
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  // For a transform with a rectangle the record box becomes that rectangle: 10,20-50,60 gives x
  // 10, y 20, w 40, h 40.
  if (b.a.cmdName == udcnComplexTransformLayer && b.a.p2.rect != nullptr) {
    const sRect& rc = *b.a.p2.rect;
    SetRecordBox(b.r, sBox{rc.x0, rc.y0, rc.x1 - rc.x0, rc.y1 - rc.y0});
  }
  // dataVal1 keeps p1, which StepExchange uses as the index of the mask it swaps the saved mask
  // into.
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 43, 48, 57, 44: the complete layer as it was before the edit.
bool BuildReplaced(TComplexBuild& b) {
  // Select-position moves pass the layer's unique ID in p0, the others in p1; the remaining
  // parameters then go into different slots to match what StepReplaced reads.
  if (!OwnsLayer(b.a.object)) return false;
  const bool select = b.a.cmdName == udcnComplexMoveLayerSelectPos;
  const int32_t id = select ? b.a.p0.value : b.a.p1.value;
  int32_t index;
  CLayerData* layer;
  if (!FindLayerByID(b.layers, id, index, layer)) return false;
  SetRecordBox(b.r, FullBox(*layer));
  b.r.layerID = id;
  b.r.layerIdx = index;
  // With a selection, dataVal1 is the mask index and dataVal2 and dataVal3 the offset that
  // StepReplaced hands to MoveMaskBy.
  if (select) {
    b.r.dataVal0.all = index;
    b.r.dataVal1.all = b.a.p1.value;
    b.r.dataVal2.all = b.a.p2.value;
    b.r.dataVal3.all = b.a.p3.value;
  } else {
    // StepReplaced refuses a record whose dataVal1 is zero, and toggles the lowest bit of dataVal2
    // on each step.
    b.r.dataVal0.all = b.a.p0.value;
    b.r.dataVal1.all = b.a.p2.value;
  }
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 45 to 47, 69, 70, 82 to 84: the offset is read from the point p1 addresses.
bool BuildMovedLayers(TComplexBuild& b) {
  // The offset is copied out of the point now, as only its address is passed; the selected-layer
  // variants also need a block of layer indexes in the pointer.
  if (OwnedList(b.a.object) == nullptr || b.a.p1.point == nullptr) return false;
  const bool selected = b.a.cmdName == udcnComplexMoveSelectedLayers ||
                        b.a.cmdName == udcnComplexMoveSelectedLayersMask ||
                        b.a.cmdName == udcnComplexMoveSelectedLayersSelectedArea;
  if (selected && !OwnsBlock(b.a.pointer)) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  // StepMovedLayers and StepMovedLinked read x and y back through OffsetOf; dataVal2 is the mask
  // index for the variants that move the selection too.
  b.r.dataVal0.all = b.a.p1.point->x;
  b.r.dataVal1.all = b.a.p1.point->y;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataObj = std::move(b.a.object);
  // Only the selected variants hand their pointer over; for the others it stays with the caller.
  if (selected) b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 55, 56: n entries from p0 up, the offset at the point p2 addresses.
bool BuildMovedGroup(TComplexBuild& b) {
  TUndoLayerList* list = OwnedList(b.a.object);
  // The list must hold exactly p1 entries because StepMovedGroup pairs entry k with the layer k
  // places after its first one.
  if (list == nullptr || b.a.p2.point == nullptr || list->Count() != b.a.p1.value) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  // StepMovedGroup reads dataVal0 as the count, dataVal1 and dataVal2 as the offset and dataVal3
  // as the mask index.
  b.r.dataVal0.all = b.a.p1.value;
  b.r.dataVal1.all = b.a.p2.point->x;
  b.r.dataVal2.all = b.a.p2.point->y;
  b.r.dataVal3.all = b.a.p3.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 49: O the new layer (in the stack), P the source's alpha plane.
bool BuildSplit(TComplexBuild& b) {
  int32_t index;
  CLayerData* source;
  // The new layer must already stand in the stack; its index is stored so a redo can put it back
  // at the same place.
  const int32_t added = IndexInStack(b.layers, b.a.object);
  if (added < 0 || !OwnsBlock(b.a.pointer)) return false;
  // p1 is the source layer's ID; the source's whole area becomes the record box.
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

// 50: O the group levels before, P after.
bool BuildGroupLevels(TComplexBuild& b) {
  // Both level blocks are required: StepGroupLevels applies the before block on undo and the after
  // block on redo.
  if (!OwnsBlock(b.a.object) || !OwnsBlock(b.a.pointer)) return false;
  int32_t index;
  CLayerData* layer;
  if (!FindLayerByID(b.layers, b.a.p1.value, index, layer)) return false;
  SetRecordBox(b.r, FullBox(*layer));
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  // StepGroupLevels applies at most this many levels, and fewer if the stack has since shrunk.
  b.r.dataVal0.all = b.layers.getLayerCount();
  // The blocks go into dataValObj slots 1 and 2, which StepGroupLevels picks by direction.
  b.r.dataValObj[1] = std::move(b.a.object);
  b.r.dataValObj[2] = std::move(b.a.pointer);
  return true;
}

// 51: the group's head (p1 its whole ID), p2 the number of layers after it
// whose level shifts, P a block.
bool BuildDelGroupHead(TComplexBuild& b) {
  // The pointer is optional, but when given it must be a block.
  if (!b.a.pointer.empty() && !OwnsBlock(b.a.pointer)) return false;
  int32_t index;
  CLayerData* head;
  if (!FindLayerByID(b.layers, b.a.p1.value, index, head)) return false;
  SetRecordBox(b.r, FullBox(*head));
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  // The head is only referred to here, since it still stands in the stack; the undo branch of
  // StepDelGroupHead requires the record to own it.
  b.r.dataObj = TUndoObject::reference(*head);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 54: p0 packed stack indexes (w0 source, w1 destination), p1.w0 the group
// level before, p2 the number of layers, p3 the index they landed on.
bool BuildMovedLayerGroup(TComplexBuild& b) {
  // p3 must name a layer; p0's w0 becomes layerIdx and its w1 dataVal0, the two indexes
  // StepMovedLayerGroup passes to moveLayers.
  if (!SetRecordLayer(b, b.a.p3.value)) return false;
  LDATA p0{b.a.p0.value};
  b.r.layerIdx = p0.w0;
  b.r.dataVal0.all = p0.w1;
  // dataVal1 keeps all of p1, though on undo only its w0 half, the group level before, is read
  // back.
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataVal3.all = b.a.p3.value;
  return true;
}

// 58, 60: O the layer before the edit.
bool BuildSwapped(TComplexBuild& b) {
  // Only the layer copy is needed; the step trades it with whatever stands at the stored index
  // when it runs.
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
  // Both spans are computed in 64 bits so extreme corners cannot overflow; 10,20-110,70 gives w
  // 100, h 50 and so blocks of 5000 bytes each.
  const int64_t w = int64_t(rc->x1) - rc->x0;
  const int64_t h = int64_t(rc->y1) - rc->y0;
  // w must fit in an int32 because dataVal3 keeps it; h is not stored, as StepClearWithMask
  // divides the block size by w.
  if (w <= 0 || h <= 0 || w > INT32_MAX) return false;
  const uint64_t bytes = uint64_t(w) * uint64_t(h);
  if (BlockOf(b.a.object)->size() != bytes || BlockOf(b.a.pointer)->size() != bytes) return false;
  // The layer's unique ID is kept so the step can refuse when another layer has come to stand at
  // that index.
  const CLayerData* layer = b.layers.getLayer(b.a.p0.value);
  if (layer == nullptr) return false;
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = layer->getUniqueID();
  b.r.dataVal1.all = rc->x0;
  b.r.dataVal2.all = rc->y0;
  b.r.dataVal3.all = int32_t(w);
  // The before plane goes into dataValObj[0] and the after plane into dataPtr; StepClearWithMask
  // takes the first on undo and the second on redo.
  b.r.dataValObj[0] = std::move(b.a.object);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 66: copies of the set's members, each keeping its own index.
bool BuildCutOutsideSet(TComplexBuild& b) {
  TUndoLayerList* list = OwnedList(b.a.object);
  // OwnedOrGaps checks the entries before the record takes the list; each entry's own index is
  // checked only when the step runs.
  if (list == nullptr || !OwnedOrGaps(*list)) return false;
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 72: a copy of the text list O and copies of the layer's text images.
bool BuildEditText(TComplexBuild& b) {
  // The caller's text list is copied, not taken, so the caller keeps its object.
  const TFontList* given = b.a.object.get<TFontList>();
  if (given == nullptr || !SetRecordLayer(b, b.a.p0.value)) return false;
  const CLayerData& layer = *b.layers.getLayer(b.a.p0.value);
  auto texts = std::make_unique<TFontList>();
  texts->copyAll(given);
  auto images = std::make_unique<TUndoTextImages>();
  // One image copy per level; when any level lacks an image the whole set is dropped, leaving an
  // empty list rather than a partial one.
  for (int32_t k = 0; k < CLayerData::kLevelCount; ++k) {
    const TMTC* image = layer.GetTextImage(k);
    if (image == nullptr) {
      images->clear();
      break;
    }
    images->push_back(std::make_unique<TMTC>(*image));
  }
  // The box is the text box as it stands now; StepEditText swaps it with the layer's text box on
  // each step.
  SetRecordBox(b.r, layer.textBox());
  // dataVal0 and dataVal1 are the text position that StepEditText swaps with the layer's
  // textDstPos.
  b.r.dataVal0.all = b.a.p1.value;
  b.r.dataVal1.all = b.a.p2.value;
  b.r.dataVal2.all = b.a.p3.value;
  b.r.dataObj = TUndoObject(std::move(texts));
  b.r.dataPtr = TUndoObject(std::move(images));
  return true;
}

// 73: the layer's pixels under its text box, on whole tiles.
bool BuildMoveText(TComplexBuild& b) {
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  const CLayerData& layer = *b.layers.getLayer(b.a.p0.value);
  // Pixels are copied from the layer's image, so a layer without one cannot be recorded.
  if (layer.Image() == nullptr) return false;
  sBox box = layer.textBox();
  // Parts of the box left of or above the paper are cut off: x -5 with w 20 becomes x 0 with w 15;
  // a box wholly outside ends with no width or height and fails.
  if (box.x < 0) {
    box.w += box.x;
    box.x = 0;
  }
  if (box.y < 0) {
    box.h += box.y;
    box.y = 0;
  }
  if (box.w <= 0 || box.h <= 0) return false;
  sBox tiles = box;
  // A temporary record allocates an image for the box and copies the current pixels into it; only
  // that image is kept in the real record.
  CUndoData saved(b.r.layerID, tiles, b.r.cmdName);
  if (saved.image == nullptr || !saved.copy(*layer.Image(), tiles)) return false;
  b.r.image = std::move(saved.image);
  // The record box is the clipped text box; StepMoveText aligns it with AlignBoxTo32 before each
  // copy.
  SetRecordBox(b.r, box);
  b.r.dataVal0.all = b.a.p1.value;
  b.r.dataVal1.all = b.a.p2.value;
  b.r.dataVal2.all = b.a.p3.value;
  return true;
}

// 78 to 80: one value per layer index.
bool BuildValues(TComplexBuild& b) {
  // Its size is not checked here; StepValues refuses a block whose size differs from the layer
  // count at that time.
  if (!OwnsBlock(b.a.object)) return false;
  // p0 becomes the active layer after each step.
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 90 to 94: one visibility byte per layer index.
bool BuildVisibility(TComplexBuild& b) {
  // A plain visibility change brings its bytes in the pointer; the other variants take a backup of
  // every layer's visibility now.
  if (b.a.cmdName == udcnComplexVisible && !OwnsBlock(b.a.pointer)) return false;
  TUndoBlock made;
  if (b.a.cmdName != udcnComplexVisible && !b.layers.makeVisBackup(made)) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  b.r.dataVal0.all = b.a.p0.value;
  // The layer count caps how many bytes a step later applies.
  b.r.dataVal1.all = b.layers.getLayerCount();
  b.r.dataVal2.all = b.a.p1.value;
  b.r.dataVal3.all = b.a.p2.value;
  if (b.a.cmdName == udcnComplexVisible) {
    b.r.dataPtr = std::move(b.a.pointer);
  } else {
    b.r.dataPtr = TUndoObject::block(std::move(made));
  }
  return true;
}

// ---- Steps

bool StepReleaseClipping(TComplexStep& s) {
  // dataVal0 is the base layer's index, dataVal1 its clip state before, and dataVal2 the number of
  // following entries that were released.
  const int32_t base = s.r.dataVal0.all;
  CLayerData* baseLayer = s.layers.getLayer(base);
  if (baseLayer == nullptr) return false;
  // Undo sets clipping back on the released layers; redo clears it.
  const bool clip = !s.redo;
  sRect united{};
  bool have = false;
  auto add = [&](const CLayerData& layer) {
    sRect rc;
    if (LayerPaperRect(layer, rc)) Unite(united, have, rc);
  };
  // The base takes its saved state back on undo and loses clipping on redo.
  baseLayer->ChangeUnderLyrClip(s.redo ? false : s.r.dataVal1.all != 0);
  add(*baseLayer);
  int32_t i = base + 1;
  // k counts entries, not layers: a whole set counts once and i jumps past its end marker, so with
  // base 4, a set from 5 to 8 and a layer at 9, a count of 2 visits 5 and 9.
  for (int32_t k = 0; k < s.r.dataVal2.all && i < s.layers.getLayerCount(); ++k) {
    CLayerData& layer = *s.layers.getLayer(i);
    layer.ChangeUnderLyrClip(clip);
    if (layer.LayerType() == ltSetBegin) {
      const int32_t end = s.layers.indexOf(layer.LayerSetPair());
      // An end marker at or before the begin marker stops the walk, so it cannot run backwards.
      if (end <= i) break;
      s.layers.getLayer(end)->ChangeUnderLyrClip(clip);
      // Only the set's inner layers add to the area; its markers do not.
      for (int32_t m = i + 1; m < end; ++m)
        add(*s.layers.getLayer(m));
      i = end + 1;
    } else {
      add(layer);
      ++i;
    }
  }
  // On redo the area is the union of the affected layers, or an empty box when none had pixels or
  // text; undo uses the stored box.
  if (s.redo) {
    s.box = have ? sBox{united.x0, united.y0, united.x1 - united.x0, united.y1 - united.y0}
                 : sBox{0, 0, 0, 0};
  } else {
    s.box = RecordBox(s.r);
  }
  s.active = s.layers.getCurIndex();
  return true;
}

bool StepExchange(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  // Every check, the mask's included, runs before the first trade, so a refused step leaves both
  // stack and masks untouched.
  if (list == nullptr || !ByIndexListFits(s.layers, *list)) return false;
  const bool withMask = s.r.dataPtr.get<CMaskData>() != nullptr;
  if (withMask && (!s.r.dataPtr.owns() || s.paper.maskMngr == nullptr ||
                   !s.paper.maskMngr->chkIndex(s.r.dataVal1.all)))
    return false;
  // Entry i is traded with the layer now at index i; gaps leave their layers as they are.
  for (int32_t i = 0; i < list->Count(); ++i)
    if (!list->entries[size_t(i)].empty()) TradeWithStack(s.layers, list->entries[size_t(i)], i);
  if (withMask) {
    // The saved mask takes the place of the one at dataVal1, and the mask it replaces is kept in
    // the record for the next step.
    std::unique_ptr<CMaskData> old =
        s.paper.maskMngr->replaceAt(s.r.dataVal1.all, s.r.dataPtr.release<CMaskData>());
    s.r.dataPtr = TUndoObject(std::move(old));
    (void)s.paper.maskMngr->updatePreview(s.paper.maskMngr->getMask(s.r.dataVal1.all));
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
  // A select-position move needs a mask at dataVal1 to shift; the other records need a non-zero
  // dataVal1.
  if (select) {
    if (s.paper.maskMngr == nullptr ||
        !CMaskData::hasMask(s.paper.maskMngr->getMask(s.r.dataVal1.all)))
      return false;
  } else if (s.r.dataVal1.all == 0) {
    return false;
  }
  // Reading dataObj before and after the trade gives the layer put into the stack and what the
  // record holds in its place.
  const CLayerData* putIn = s.r.dataObj.get<CLayerData>();
  TradeWithStack(s.layers, s.r.dataObj, index);
  const CLayerData* takenOut = s.r.dataObj.get<CLayerData>();
  // The record follows the layer now in the stack by its ID, and its box becomes the area of the
  // layer taken out, so the next step finds the right layer and repaints that area.
  s.r.layerID = putIn->getUniqueID();
  s.box = FullBox(*putIn);
  SetRecordBox(s.r, FullBox(*takenOut));
  if (select) {
    (void)MoveMaskBy(s.paper, s.r.dataVal1.all, TPoint{s.r.dataVal2.all, s.r.dataVal3.all},
                     !s.redo);
  } else {
    // The other records toggle dataVal2's lowest bit and clear s.flip; select-position records
    // leave s.flip as it came.
    s.r.dataVal2.all ^= 1;
    s.flip = false;
  }
  s.active = index;
  return true;
}

// A raster layer with an entry trades places with it; any other moves back
// (undo) or again (redo). Text layers move unless AMoveText is off.
void MoveOrTrade(TComplexStep& s, TUndoLayerList& AList, int32_t AEntry, int32_t AIndex,
                 bool AMoveText) {
  // An index with no layer is skipped without failing the step.
  CLayerData* layer = s.layers.getLayer(AIndex);
  if (layer == nullptr) return;
  if (layer->LayerType() == ltRaster && HasEntry(AList, AEntry)) {
    TradeWithStack(s.layers, AList.entries[size_t(AEntry)], AIndex);
  } else if (layer->LayerType() == ltRaster || (AMoveText && layer->isTextLayer())) {
    MoveLayerBy(*layer, OffsetOf(s.r), !s.redo);
  }
}

bool StepMovedLayers(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr || !ByIndexListFits(s.layers, *list)) return false;
  const udCmdName c = s.r.cmdName;
  std::vector<int32_t> moving;
  if (c == udcnComplexMoveSelectedLayers || c == udcnComplexMoveSelectedLayersMask ||
      c == udcnComplexMoveSelectedLayersSelectedArea) {
    // The selected variants read the moving indexes from the block as int32 values; bytes short of
    // a whole value are ignored, so 10 bytes give two indexes.
    const TUndoBlock* selected = BlockOf(s.r.dataPtr);
    if (selected == nullptr) return false;
    moving.resize(selected->size() / sizeof(int32_t));
    // memcpy rather than a cast, so the block's bytes need no int32 alignment.
    if (!moving.empty())
      std::memcpy(moving.data(), selected->data(), moving.size() * sizeof(int32_t));
  } else {
    // Otherwise every layer that canMoveTogether with the record's layer moves, found anew on each
    // step.
    for (int32_t i = 0; i < s.layers.getLayerCount(); ++i)
      if (s.layers.canMoveTogether(s.r.layerIdx, i)) moving.push_back(i);
  }
  // Select-area moves only trade saved raster copies; no layer is shifted by the offset.
  const bool tradeOnly = c == udcnComplexMoveLayersSelectArea;
  for (int32_t i : moving) {
    if (tradeOnly) {
      const CLayerData* layer = s.layers.getLayer(i);
      if (layer != nullptr && layer->LayerType() == ltRaster && HasEntry(*list, i))
        TradeWithStack(s.layers, list->entries[size_t(i)], i);
    } else {
      // Text layers move as well, except for the selected-area variant.
      MoveOrTrade(s, *list, i, i, c != udcnComplexMoveSelectedLayersSelectedArea);
    }
  }
  // These four variants also shift the selection mask stored at dataVal2.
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
  // first plus n is summed in 64 bits so a large count cannot wrap past the layer-count check.
  if (list == nullptr || n < 0 || list->Count() != n || first < 0 ||
      int64_t(first) + n > s.layers.getLayerCount())
    return false;
  if (!OwnedOrGaps(*list)) return false;
  // The selection that moved with the layers gives the result: without it
  // nothing may move.
  const bool withMask = s.r.cmdName == udcnComplexMoveLayerGroupSelPos;
  if (withMask && !CanMoveMask(s.paper, s.r.dataVal3.all)) return false;
  const TPoint offset{s.r.dataVal1.all, s.r.dataVal2.all};
  // Entry k belongs to the layer at first plus k: a saved copy is traded in, and a layer without
  // one moves by the offset.
  for (int32_t k = 0; k < n; ++k) {
    CLayerData& layer = *s.layers.getLayer(first + k);
    if (HasEntry(*list, k)) {
      TradeWithStack(s.layers, list->entries[size_t(k)], first + k);
    } else {
      MoveLayerBy(layer, offset, !s.redo);
    }
  }
  if (withMask) (void)MoveMaskBy(s.paper, s.r.dataVal3.all, offset, !s.redo);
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
  // Layers with a saved copy are marked first so they are traded but not also moved.
  std::vector<bool> traded(size_t(s.layers.getLayerCount()), false);
  std::vector<int32_t> moving;
  for (const TUndoObject& e : list->entries)
    if (!e.empty()) traded[size_t(e.get<CLayerData>()->getIndex())] = true;
  for (int32_t i = 0; i < s.layers.getLayerCount(); ++i)
    if (!traded[size_t(i)] && (i == at || s.layers.isLinked(at, i))) moving.push_back(i);
  // All trades run before any move, and each copy goes to the index it carries.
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
  // The source must still be found by ID and have an image, since its alpha plane may be swapped
  // below.
  if (added == nullptr || plane == nullptr ||
      !FindLayerByID(s.layers, s.r.layerID, source, sourceLayer) || sourceLayer->Image() == nullptr)
    return false;
  int32_t addedIndex = -1;
  // On undo the new layer must stand in the stack as the very object the record names; on redo the
  // record must own it so it can be put in.
  if (!s.redo) {
    CLayerData* found;
    if (!FindLayerByID(s.layers, added->getUniqueID(), addedIndex, found) || found != added)
      return false;
  } else if (!OwnsLayer(s.r.dataObj)) {
    return false;
  }
  CBlockVMTC& image = *sourceLayer->Image();
  // The alpha plane is swapped only when it holds one byte per source pixel, so 640 by 480 needs
  // 307200 bytes; otherwise only the layer is added or removed.
  if (plane->size() == uint64_t(image.Width()) * uint64_t(image.Height()) && !plane->empty()) {
    SByteRect bytes{image.Width(), image.Height(), plane->data()};
    // A failed swap ends the step before the stack changes.
    if (!ByteRectSwapAlpha(bytes, image)) return false;
    sourceLayer->updateMipmapCaches();
    sourceLayer->updatePreview();
  }
  if (!s.redo) {
    // Undo takes the new layer out of the stack into the record; redo puts it back at dataVal0.
    TakeOut(s.r.dataObj, s.layers.removeAt(addedIndex));
    s.active = s.layers.indexOf(sourceLayer);
  } else {
    const int32_t at = PutIn(s.layers, s.r.dataObj, s.r.dataVal0.all);
    // The current index is checked and indexes renumbered after the insert, as in
    // StepDelGroupHead.
    s.layers.chkCurIndex();
    s.layers.renumberIndex();
    s.active = at;
  }
  s.box = RecordBox(s.r);
  return true;
}

bool StepGroupLevels(TComplexStep& s) {
  int32_t index;
  CLayerData* layer;
  // The lookup only checks that the record's layer still exists; its index is not used.
  if (!FindLayerByID(s.layers, s.r.layerID, index, layer)) return false;
  // Slot 1 holds the levels before (undo), slot 2 the levels after (redo).
  const TUndoBlock* levels = BlockOf(s.r.dataValObj[s.redo ? 2 : 1]);
  if (levels == nullptr) return false;
  // Levels are applied from index 0 up to the smaller of the stored count and the current count.
  const int32_t n = std::min(s.r.dataVal0.all, s.layers.getLayerCount());
  if (!s.layers.changeGroupLevel(std::span<const uint8_t>(*levels), 0, n)) return false;
  s.box = RecordBox(s.r);
  return true;
}

bool StepDelGroupHead(TComplexStep& s) {
  const int32_t count = s.r.dataVal2.all;
  if (s.redo) {
    int32_t index;
    CLayerData* head;
    if (!FindLayerByID(s.layers, s.r.layerID, index, head)) return false;
    // Redo lowers the level of the count layers after the head by one, then removes the head; undo
    // first puts the head back and then raises them again.
    if (count > 0) (void)s.layers.modifyGroup(index + 1, count, -1, true);
    TakeOut(s.r.dataObj, s.layers.removeAt(index));
    s.active = s.layers.getCurIndex();
  } else {
    if (!OwnsLayer(s.r.dataObj)) return false;
    const int32_t at = PutIn(s.layers, s.r.dataObj, s.r.layerIdx);
    s.layers.chkCurIndex();
    s.layers.renumberIndex();
    if (count > 0) (void)s.layers.modifyGroup(at + 1, count, 1, true);
    s.active = at;
  }
  s.box = RecordBox(s.r);
  return true;
}

bool StepMovedLayerGroup(TComplexStep& s) {
  const int32_t n = s.r.dataVal2.all;
  int32_t at;
  // Redo repeats the move and must land at the stored dataVal3.
  if (s.redo) {
    at = s.layers.moveLayers(s.r.dataVal0.all, s.r.layerIdx, n);
    if (at != s.r.dataVal3.all) return false;
  } else {
    // Undo starts from layerIdx plus dataVal3 plus n minus dataVal0 and must land back at
    // layerIdx: layerIdx 2, dataVal3 5, n 3 and dataVal0 5 give a start of 5.
    at = s.layers.moveLayers(s.r.layerIdx + s.r.dataVal3.all + n - s.r.dataVal0.all,
                             s.r.dataVal3.all, n);
    if (at != s.r.layerIdx) return false;
    const CLayerData* first = s.layers.getLayer(at);
    // The first moved layer's level is compared with the saved one and every moved layer shifts by
    // the difference: saved 1 and now 3 give minus 2 each.
    const int32_t diff = first != nullptr ? int32_t(s.r.dataVal1.w0) - first->getGroupLevel() : 0;
    if (diff != 0)
      for (int32_t k = 0; k < n; ++k)
        if (CLayerData* layer = s.layers.getLayer(at + k)) layer->addGroupLevel(diff);
  }
  s.active = at;
  s.box = RecordBox(s.r);
  return true;
}

bool StepSwapped(TComplexStep& s) {
  if (!OwnsLayer(s.r.dataObj) || !s.layers.chkIndex(s.r.layerIdx)) return false;
  TradeWithStack(s.layers, s.r.dataObj, s.r.layerIdx);
  // Cutting outside a layer reports an empty box; properties report the stored box.
  s.box = s.r.cmdName == udcnComplexCutOutsideLayer ? sBox{0, 0, 0, 0} : RecordBox(s.r);
  s.active = s.r.layerIdx;
  return true;
}

bool StepClearWithMask(TComplexStep& s) {
  CLayerData* layer = s.layers.getLayer(s.r.layerIdx);
  // The layer at layerIdx must still be the one recorded by ID, and must have an image.
  if (layer == nullptr || layer->getUniqueID() != s.r.layerID || layer->Image() == nullptr)
    return false;
  TUndoBlock* plane = BlockOf(s.redo ? s.r.dataPtr : s.r.dataValObj[0]);
  const int32_t w = s.r.dataVal3.all;
  // The plane's height is its size divided by the stored width, and a size that is no multiple of
  // it is refused: 5000 bytes at width 100 give height 50.
  if (plane == nullptr || w <= 0 || plane->empty() || plane->size() % uint64_t(w) != 0)
    return false;
  const int32_t h = int32_t(plane->size() / uint64_t(w));
  const sBox at{s.r.dataVal1.all, s.r.dataVal2.all, w, h};
  const SByteRect bytes{w, h, plane->data()};
  // Only the caches for the written box are refreshed.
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
  // Each copy is traded with the layer at the index it carries; the box reported is empty.
  for (TUndoObject& e : list->entries)
    if (!e.empty()) TradeWithStack(s.layers, e, e.get<CLayerData>()->getIndex());
  s.box = sBox{0, 0, 0, 0};
  s.active = s.r.layerIdx;
  return true;
}

bool StepLink(TComplexStep& s) {
  // dataVal0 and dataVal2 are the two layers' indexes, dataVal1 and dataVal3 their link values.
  CLayerData* a = s.layers.getLayer(s.r.dataVal0.all);
  CLayerData* b = s.layers.getLayer(s.r.dataVal2.all);
  if (a == nullptr || b == nullptr) return false;
  // Each link value is exchanged with the stored one, so the record then holds the values for the
  // next step, and s.flip is cleared.
  const int32_t oldA = a->getLinkIndex();
  a->setLinkIndex(s.r.dataVal1.all);
  s.r.dataVal1.all = oldA;
  const int32_t oldB = b->getLinkIndex();
  b->setLinkIndex(s.r.dataVal3.all);
  s.r.dataVal3.all = oldB;
  s.flip = false;
  s.box = RecordBox(s.r);
  s.active = s.r.layerIdx;
  return true;
}

bool StepEditText(TComplexStep& s) {
  CLayerData* layer = s.layers.getLayer(s.r.layerIdx);
  TUndoTextImages* images = s.r.dataPtr.get<TUndoTextImages>();
  if (layer == nullptr || layer->getUniqueID() != s.r.layerID || images == nullptr ||
      !s.r.dataPtr.owns() || s.r.dataObj.get<TFontList>() == nullptr || !s.r.dataObj.owns())
    return false;
  // A layer without a text list still gives the record a list back, so the next step has one to
  // put in.
  std::unique_ptr<TFontList> missing;
  if (layer->textList() == nullptr) missing = std::make_unique<TFontList>();
  *images = layer->replaceTextImages(std::move(*images));
  std::unique_ptr<TFontList> old = layer->setTextList(s.r.dataObj.release<TFontList>());
  s.r.dataObj = TUndoObject(old != nullptr ? std::move(old) : std::move(missing));
  // The caption follows the text now in the layer.
  layer->SetCaption(layer->textList()->getText());
  const TPoint origin = layer->textDstPos();
  layer->setTextDstPos(TPoint{s.r.dataVal0.all, s.r.dataVal1.all});
  s.r.dataVal0.all = origin.x;
  s.r.dataVal1.all = origin.y;
  // The stored box is read before it is overwritten with the layer's box, and is then given to the
  // layer.
  const sBox recordBox = RecordBox(s.r);
  SetRecordBox(s.r, layer->textBox());
  layer->setTextBox(recordBox);
  s.box = recordBox;
  s.active = s.r.layerIdx;
  return true;
}

bool StepMoveText(TComplexStep& s) {
  CLayerData* layer = s.layers.getLayer(s.r.layerIdx);
  if (layer == nullptr || layer->getUniqueID() != s.r.layerID || layer->Image() == nullptr ||
      s.r.image == nullptr)
    return false;
  CBlockVMTC& image = *layer->Image();
  // Both the saved and the current pixels use the box as aligned by AlignBoxTo32.
  sBox tiles = RecordBox(s.r);
  CBlockImage::AlignBoxTo32(tiles);
  // Current pixels are saved before the stored ones are written; if writing fails the stored image
  // goes back into the record and the layer's text box and position are untouched.
  CUndoData now(s.r.layerID, tiles, s.r.cmdName);
  if (now.image == nullptr || !now.copy(image, tiles)) return false;
  CUndoData back(s.r.layerID);
  back.image = std::move(s.r.image);
  back.pos = TPoint{tiles.x, tiles.y};
  if (!back.copyTo(image)) {
    s.r.image = std::move(back.image);
    return false;
  }
  // The saved current pixels become the record's image for the next step.
  s.r.image = std::move(now.image);
  layer->updateMipmapCaches(tiles);
  layer->updatePreview();
  // The text box takes the record box, which this step does not swap; the text position is swapped
  // with dataVal0 and dataVal1.
  layer->setTextBox(RecordBox(s.r));
  const TPoint origin = layer->textDstPos();
  layer->setTextDstPos(TPoint{s.r.dataVal0.all, s.r.dataVal1.all});
  s.r.dataVal0.all = origin.x;
  s.r.dataVal1.all = origin.y;
  s.box = RecordBox(s.r);
  s.active = s.r.layerIdx;
  return true;
}

bool StepValues(TComplexStep& s) {
  TUndoBlock* values = BlockOf(s.r.dataObj);
  // One byte per layer; any size mismatch refuses the step before a value changes.
  if (values == nullptr || values->size() != size_t(s.layers.getLayerCount())) return false;
  for (int32_t i = 0; i < s.layers.getLayerCount(); ++i) {
    CLayerData& layer = *s.layers.getLayer(i);
    uint8_t& v = (*values)[size_t(i)];
    // Each case writes the stored byte into the layer and keeps the old value, so the block
    // alternates between before and after.
    switch (s.r.cmdName) {
      case udcnComplexOpacity: {
        const uint8_t old = layer.Opacity();
        layer.SetOpacity(v);
        v = old;
        break;
      }
      case udcnComplexMaskprotect: {
        const bool old = layer.MaskProtected();
        // The flag is read through MaskProtected and written through SetLockTransparent.
        layer.SetLockTransparent(v != 0);
        v = old ? 1 : 0;
        break;
      }
      default:
        // Whatever ChangeUnderLyrClip returns is stored as 0 or 1 for the next step.
        v = layer.ChangeUnderLyrClip(v != 0) ? 1 : 0;
        break;
    }
  }
  s.box = RecordBox(s.r);
  s.active = s.r.dataVal0.all;
  return true;
}

bool StepVisibility(TComplexStep& s) {
  int32_t index;
  CLayerData* layer;
  TUndoBlock* bytes = BlockOf(s.r.dataPtr);
  if (!FindLayerByID(s.layers, s.r.layerID, index, layer) || bytes == nullptr) return false;
  // Only as many bytes are applied as the stored count, the stack and the block all allow: 10, 8
  // and 12 give 8.
  const int32_t n = std::min({s.r.dataVal1.all, s.layers.getLayerCount(), int32_t(bytes->size())});
  const bool markersToo = s.r.cmdName == udcnComplexVisLayerGroup;
  auto takesPart = [&](int32_t i) {
    // Set begin markers take part only for the group variant; the others leave them out.
    return markersToo || s.layers.getLayer(i)->LayerType() != ltSetBegin;
  };
  // Setting one marker of a set sets its partner too, so every value is
  // read before any is written.
  std::vector<uint8_t> before(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i)
    before[size_t(i)] = s.layers.getLayer(i)->Visible() ? 1 : 0;
  for (int32_t i = 0; i < n; ++i)
    if (takesPart(i)) s.layers.getLayer(i)->SetVisible((*bytes)[size_t(i)] != 0);
  // Old values replace the applied bytes only where bytes were written, so the block holds what
  // the next step restores.
  for (int32_t i = 0; i < n; ++i)
    if (takesPart(i)) (*bytes)[size_t(i)] = before[size_t(i)];
  s.flip = false;
  s.box = RecordBox(s.r);
  return true;
}

}  // namespace

bool ServesLayerContent(udCmdName c) {
  // Names the same commands that the two dispatchers below handle; each dispatcher returns false
  // for any other name.
  switch (c) {
    case udcnComplexLayerReleaseClippingGroup:
    case udcnComplexTransformLayer:
    case udcnComplexMoveLayerPos:
    case udcnComplexMoveLayerSelectPos:
    case udcnComplexMoveLayersPos:
    case udcnComplexMoveLayersSelectPos:
    case udcnComplexMoveLayersSelectArea:
    case udcnComplexReplaceLayer:
    case udcnComplexSplitWithMask:
    case udcnComplexLayerGroup:
    case udcnComplexDelLayerGroup:
    case udcnComplexMoveLayerGroup:
    case udcnComplexMoveLayerGroupPos:
    case udcnComplexMoveLayerGroupSelPos:
    case udcnComplexRasterizeTextLayer:
    case udcnComplexCutOutsideLayer:
    case udcnComplexClearWithMask:
    case udcnComplexProperties:
    case udcnComplexCutOutsideLayerset:
    case udcnComplexLinkLayer:
    case udcnComplexMoveLayerLinkPos:
    case udcnComplexMoveLayerLinkSelPos:
    case udcnComplexEditTextLayer:
    case udcnComplexMoveTextLayer:
    case udcnComplexOpacity:
    case udcnComplexMaskprotect:
    case udcnComplexClippingLayers:
    case udcnComplexMoveSelectedLayers:
    case udcnComplexMoveSelectedLayersMask:
    case udcnComplexMoveSelectedLayersSelectedArea:
    case udcnComplexFlipSelectedLayersHorizontally:
    case udcnComplexFlipSelectedLayersVertically:
    case udcnComplexRotateSelectedLayers90:
    case udcnComplexRotateSelectedLayers180:
    case udcnComplexRotateSelectedLayers270:
    case udcnComplexVisible:
    case udcnComplexVisOnlyLayer:
    case udcnComplexVisAllLayer:
    case udcnComplexVisFlipLayer:
    case udcnComplexVisLayerGroup:
      return true;
    default:
      return false;
  }
}

bool BuildLayerContentRecord(TComplexBuild& b) {
  switch (b.a.cmdName) {
    // p1 is the base layer's index, p2 its clip state before and p3 the count StepReleaseClipping
    // walks; p0 becomes layerIdx.
    case udcnComplexLayerReleaseClippingGroup:
      if (!SetRecordLayer(b, b.a.p1.value)) return false;
      b.r.layerIdx = b.a.p0.value;
      b.r.dataVal0.all = b.a.p1.value;
      b.r.dataVal1.all = b.a.p2.value;
      b.r.dataVal2.all = b.a.p3.value;
      return true;
    case udcnComplexTransformLayer:
    case udcnComplexFlipSelectedLayersHorizontally:
    case udcnComplexFlipSelectedLayersVertically:
    case udcnComplexRotateSelectedLayers90:
    case udcnComplexRotateSelectedLayers180:
    case udcnComplexRotateSelectedLayers270:
      return BuildExchange(b);
    case udcnComplexMoveLayerPos:
    case udcnComplexMoveLayerSelectPos:
    case udcnComplexReplaceLayer:
    case udcnComplexRasterizeTextLayer:
      return BuildReplaced(b);
    case udcnComplexMoveLayersPos:
    case udcnComplexMoveLayersSelectPos:
    case udcnComplexMoveLayersSelectArea:
    // Linked moves are built like the other multi-layer moves, but StepMovedLinked steps them,
    // reading dataVal2 as the mask index.
    case udcnComplexMoveLayerLinkPos:
    case udcnComplexMoveLayerLinkSelPos:
    case udcnComplexMoveSelectedLayers:
    case udcnComplexMoveSelectedLayersMask:
    case udcnComplexMoveSelectedLayersSelectedArea:
      return BuildMovedLayers(b);
    case udcnComplexMoveLayerGroupPos:
    case udcnComplexMoveLayerGroupSelPos:
      return BuildMovedGroup(b);
    case udcnComplexSplitWithMask:
      return BuildSplit(b);
    case udcnComplexLayerGroup:
      return BuildGroupLevels(b);
    case udcnComplexDelLayerGroup:
      return BuildDelGroupHead(b);
    case udcnComplexMoveLayerGroup:
      return BuildMovedLayerGroup(b);
    case udcnComplexCutOutsideLayer:
    case udcnComplexProperties:
      return BuildSwapped(b);
    case udcnComplexClearWithMask:
      return BuildClearWithMask(b);
    case udcnComplexCutOutsideLayerset:
      return BuildCutOutsideSet(b);
    // StepLink reads dataVal0 and dataVal2 as layer indexes and dataVal1 and dataVal3 as link
    // values.
    case udcnComplexLinkLayer:
      return BuildWithParams(b);
    case udcnComplexEditTextLayer:
      return BuildEditText(b);
    case udcnComplexMoveTextLayer:
      return BuildMoveText(b);
    case udcnComplexOpacity:
    case udcnComplexMaskprotect:
    case udcnComplexClippingLayers:
      return BuildValues(b);
    case udcnComplexVisible:
    case udcnComplexVisOnlyLayer:
    case udcnComplexVisAllLayer:
    case udcnComplexVisFlipLayer:
    case udcnComplexVisLayerGroup:
      return BuildVisibility(b);
    default:
      return false;
  }
}

bool StepLayerContentRecord(TComplexStep& s) {
  // Every name here has a case in BuildLayerContentRecord; a record of any other name fails the
  // step.
  switch (s.r.cmdName) {
    case udcnComplexLayerReleaseClippingGroup:
      return StepReleaseClipping(s);
    case udcnComplexTransformLayer:
    case udcnComplexFlipSelectedLayersHorizontally:
    case udcnComplexFlipSelectedLayersVertically:
    case udcnComplexRotateSelectedLayers90:
    case udcnComplexRotateSelectedLayers180:
    case udcnComplexRotateSelectedLayers270:
      return StepExchange(s);
    case udcnComplexMoveLayerPos:
    case udcnComplexMoveLayerSelectPos:
    case udcnComplexReplaceLayer:
    case udcnComplexRasterizeTextLayer:
      return StepReplaced(s);
    case udcnComplexMoveLayersPos:
    case udcnComplexMoveLayersSelectPos:
    case udcnComplexMoveLayersSelectArea:
    case udcnComplexMoveSelectedLayers:
    case udcnComplexMoveSelectedLayersMask:
    case udcnComplexMoveSelectedLayersSelectedArea:
      return StepMovedLayers(s);
    case udcnComplexMoveLayerLinkPos:
    case udcnComplexMoveLayerLinkSelPos:
      return StepMovedLinked(s);
    case udcnComplexMoveLayerGroupPos:
    case udcnComplexMoveLayerGroupSelPos:
      return StepMovedGroup(s);
    case udcnComplexSplitWithMask:
      return StepSplit(s);
    case udcnComplexLayerGroup:
      return StepGroupLevels(s);
    case udcnComplexDelLayerGroup:
      return StepDelGroupHead(s);
    case udcnComplexMoveLayerGroup:
      return StepMovedLayerGroup(s);
    case udcnComplexCutOutsideLayer:
    case udcnComplexProperties:
      return StepSwapped(s);
    case udcnComplexClearWithMask:
      return StepClearWithMask(s);
    case udcnComplexCutOutsideLayerset:
      return StepCutOutsideSet(s);
    case udcnComplexLinkLayer:
      return StepLink(s);
    case udcnComplexEditTextLayer:
      return StepEditText(s);
    case udcnComplexMoveTextLayer:
      return StepMoveText(s);
    case udcnComplexOpacity:
    case udcnComplexMaskprotect:
    case udcnComplexClippingLayers:
      return StepValues(s);
    case udcnComplexVisible:
    case udcnComplexVisOnlyLayer:
    case udcnComplexVisAllLayer:
    case udcnComplexVisFlipLayer:
    case udcnComplexVisLayerGroup:
      return StepVisibility(s);
    default:
      return false;
  }
}

}  // namespace detail
