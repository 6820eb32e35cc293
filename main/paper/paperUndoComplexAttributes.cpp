// Structural undo records of layer attributes: clipping, opacity, protection
// and visibility of many layers, old-style group levels and links.
//
// Every handler checks everything it needs before it changes anything, so a
// failed step leaves the document as it was.
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/paper/paperUndoComplexDetail.h"

namespace detail {

namespace {

// The layer's rectangle on the paper: a raster layer's used pixels, a text
// layer's text box; false without either.
bool LayerPaperRect(const CLayerData& ALayer, sRect& ARect) {
  // The text box is turned into edges. An empty box still writes ARect but returns false.
  if (ALayer.isTextLayer()) {
    const sBox b = ALayer.textBox();
    ARect = sRect{{{b.x, b.y, b.x + b.w, b.y + b.h}}};
    return b.w > 0 && b.h > 0;
  }
  if (ALayer.LayerType() != ltRaster || ALayer.Image() == nullptr) return false;
  if (!ALayer.Image()->findRect(ARect)) return false;
  // findRect works in image coordinates, and subtracting viewPos places the result on the paper.
  // Example: pixels at x 10 to 20 with viewPos.x 4 give 6 to 16.
  ARect.x0 -= ALayer.viewPos.x;
  ARect.x1 -= ALayer.viewPos.x;
  ARect.y0 -= ALayer.viewPos.y;
  ARect.y1 -= ALayer.viewPos.y;
  return true;
}

// The first rectangle is copied as it is; each later one grows AInto to the bounding box of both.
void Unite(sRect& AInto, bool& AHave, const sRect& ARect) {
  if (!AHave) {
    AInto = ARect;
    AHave = true;
    return;
  }
  AInto.x0 = std::min(AInto.x0, ARect.x0);
  AInto.y0 = std::min(AInto.y0, ARect.y0);
  AInto.x1 = std::max(AInto.x1, ARect.x1);
  AInto.y1 = std::max(AInto.y1, ARect.y1);
}

}  // namespace

// ---- Builders

// 31: p1 the clipping base, p2 whether it was clipped itself, p3 the number
// of members released.
bool BuildReleaseClipping(TComplexBuild& b) {
  // The layer fields and the full box come from the base at p1, and then layerIdx is overwritten
  // with p0.
  if (!SetRecordLayer(b, b.a.p1.value)) return false;
  b.r.layerIdx = b.a.p0.value;
  b.r.dataVal0.all = b.a.p1.value;
  b.r.dataVal1.all = b.a.p2.value;
  b.r.dataVal2.all = b.a.p3.value;
  return true;
}

// 50: O the group levels before, P after.
bool BuildGroupLevels(TComplexBuild& b) {
  // Both blocks and the layer are checked before either block is moved into the record.
  if (!OwnsBlock(b.a.object) || !OwnsBlock(b.a.pointer)) return false;
  int32_t index;
  CLayerData* layer;
  if (!FindLayerByID(b.layers, b.a.p1.value, index, layer)) return false;
  SetRecordBox(b.r, FullBox(*layer));
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  // The layer count at build time caps how many levels the step applies.
  b.r.dataVal0.all = b.layers.getLayerCount();
  b.r.dataValObj[1] = std::move(b.a.object);
  b.r.dataValObj[2] = std::move(b.a.pointer);
  return true;
}

// 51: the group's head (p1 its whole ID), p2 the number of layers after it
// whose level shifts, P a block.
bool BuildDelGroupHead(TComplexBuild& b) {
  // P may be empty, but when present it must be a block.
  if (!b.a.pointer.empty() && !OwnsBlock(b.a.pointer)) return false;
  int32_t index;
  CLayerData* head;
  if (!FindLayerByID(b.layers, b.a.p1.value, index, head)) return false;
  SetRecordBox(b.r, FullBox(*head));
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  // The record only refers to the head, which stays in the stack until redo removes it and TakeOut
  // gives the record ownership.
  b.r.dataObj = TUndoObject::reference(*head);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 54: p0 packed stack indexes (w0 source, w1 destination), p1.w0 the group
// level before, p2 the number of layers, p3 the index they landed on.
bool BuildMovedLayerGroup(TComplexBuild& b) {
  if (!SetRecordLayer(b, b.a.p3.value)) return false;
  // Example: p0 packing source 7 in w0 and destination 2 in w1 gives layerIdx 7 and dataVal0 2.
  LDATA p0{b.a.p0.value};
  b.r.layerIdx = p0.w0;
  b.r.dataVal0.all = p0.w1;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataVal3.all = b.a.p3.value;
  return true;
}

// 78 to 80: one value per layer index.
bool BuildValues(TComplexBuild& b) {
  if (!OwnsBlock(b.a.object)) return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 90 to 94: one visibility byte per layer index.
bool BuildVisibility(TComplexBuild& b) {
  // The plain visibility command brings its own bytes in P; every other command takes a fresh
  // backup from makeVisBackup, checked before any field is set.
  if (b.a.cmdName == udcnComplexVisible && !OwnsBlock(b.a.pointer)) return false;
  TUndoBlock made;
  if (b.a.cmdName != udcnComplexVisible && !b.layers.makeVisBackup(made)) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  b.r.dataVal0.all = b.a.p0.value;
  // The layer count at build time caps how many bytes the step applies.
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
  const int32_t base = s.r.dataVal0.all;
  CLayerData* baseLayer = s.layers.getLayer(base);
  if (baseLayer == nullptr) return false;
  // Undo puts the members back under the clip, and redo releases them.
  const bool clip = !s.redo;
  sRect united{};
  bool have = false;
  auto add = [&](const CLayerData& layer) {
    sRect rc;
    if (LayerPaperRect(layer, rc)) Unite(united, have, rc);
  };
  // The base gets its own earlier clipping back from dataVal1 on undo and loses it on redo.
  baseLayer->ChangeUnderLyrClip(s.redo ? false : s.r.dataVal1.all != 0);
  add(*baseLayer);
  // Walks dataVal2 members after the base and stops at the end of the stack. A set counts as one
  // member: both of its markers are switched, and its inner layers only add to the box.
  int32_t i = base + 1;
  for (int32_t k = 0; k < s.r.dataVal2.all && i < s.layers.getLayerCount(); ++k) {
    CLayerData& layer = *s.layers.getLayer(i);
    layer.ChangeUnderLyrClip(clip);
    if (layer.LayerType() == ltSetBegin) {
      const int32_t end = s.layers.indexOf(layer.LayerSetPair());
      // A partner that is not after its begin marker ends the walk.
      if (end <= i) break;
      s.layers.getLayer(end)->ChangeUnderLyrClip(clip);
      for (int32_t m = i + 1; m < end; ++m)
        add(*s.layers.getLayer(m));
      i = end + 1;
    } else {
      add(layer);
      ++i;
    }
  }
  // Redo reports the bounding box of the layers it touched, or an empty box when none had pixels;
  // undo reports the box recorded at build.
  if (s.redo) {
    s.box = have ? sBox{united.x0, united.y0, united.x1 - united.x0, united.y1 - united.y0}
                 : sBox{0, 0, 0, 0};
  } else {
    s.box = RecordBox(s.r);
  }
  s.active = s.layers.getCurIndex();
  return true;
}

bool StepGroupLevels(TComplexStep& s) {
  int32_t index;
  CLayerData* layer;
  if (!FindLayerByID(s.layers, s.r.layerID, index, layer)) return false;
  // Slot 1 holds the levels from before the edit, and slot 2 those after it.
  const TUndoBlock* levels = BlockOf(s.r.dataValObj[s.redo ? 2 : 1]);
  if (levels == nullptr) return false;
  // The levels are never applied past the current stack nor past the count recorded at build.
  const int32_t n = std::min(s.r.dataVal0.all, s.layers.getLayerCount());
  if (!s.layers.changeGroupLevel(std::span<const uint8_t>(*levels), 0, n)) return false;
  s.box = RecordBox(s.r);
  return true;
}

bool StepDelGroupHead(TComplexStep& s) {
  const int32_t count = s.r.dataVal2.all;
  // Redo first lowers by one the levels of the count layers after the head, then removes the head
  // into the record. Undo reinserts the head and then raises those layers again, in the reverse
  // order.
  if (s.redo) {
    int32_t index;
    CLayerData* head;
    if (!FindLayerByID(s.layers, s.r.layerID, index, head)) return false;
    if (count > 0) (void)s.layers.modifyGroup(index + 1, count, -1, true);
    TakeOut(s.r.dataObj, s.layers.removeAt(index));
    s.active = s.layers.getCurIndex();
  } else {
    if (!OwnsLayer(s.r.dataObj)) return false;
    // chkCurIndex and renumberIndex run right after the insert, so the current index and each
    // layer's index match the new stack before levels change.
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
  if (s.redo) {
    // Redo repeats the move and must land where it did at build (dataVal3); any other result fails
    // the step.
    at = s.layers.moveLayers(s.r.dataVal0.all, s.r.layerIdx, n);
    if (at != s.r.dataVal3.all) return false;
  } else {
    // Example: layerIdx 7, dataVal3 2, n 3 and dataVal0 2 give a first argument of 10 and a second
    // of 2, and the result must equal layerIdx, 7.
    at = s.layers.moveLayers(s.r.layerIdx + s.r.dataVal3.all + n - s.r.dataVal0.all,
                             s.r.dataVal3.all, n);
    if (at != s.r.layerIdx) return false;
    const CLayerData* first = s.layers.getLayer(at);
    // The first layer gets back the group level recorded in p1.w0, and every moved layer shifts by
    // the same difference.
    const int32_t diff = first != nullptr ? int32_t(s.r.dataVal1.w0) - first->getGroupLevel() : 0;
    if (diff != 0)
      for (int32_t k = 0; k < n; ++k)
        if (CLayerData* layer = s.layers.getLayer(at + k)) layer->addGroupLevel(diff);
  }
  s.active = at;
  s.box = RecordBox(s.r);
  return true;
}

// The record exchanges its link values with the two layers, so applying it again restores them;
// both undo and redo run the same code.
bool StepLink(TComplexStep& s) {
  CLayerData* a = s.layers.getLayer(s.r.dataVal0.all);
  CLayerData* b = s.layers.getLayer(s.r.dataVal2.all);
  if (a == nullptr || b == nullptr) return false;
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

namespace {

// One layer's value set from the record's byte; the byte takes the value
// the layer had.
uint8_t ExchangeOpacity(CLayerData& ALayer, uint8_t AValue) {
  const uint8_t old = ALayer.Opacity();
  ALayer.SetOpacity(AValue);
  return old;
}

uint8_t ExchangeTransparencyLock(CLayerData& ALayer, uint8_t AValue) {
  const bool old = ALayer.MaskProtected();
  ALayer.SetLockTransparent(AValue != 0);
  return old ? 1 : 0;
}

// The byte takes whatever ChangeUnderLyrClip returns, as 1 or 0.
uint8_t ExchangeClipping(CLayerData& ALayer, uint8_t AValue) {
  return ALayer.ChangeUnderLyrClip(AValue != 0) ? 1 : 0;
}

bool StepValuesBy(TComplexStep& s, uint8_t (*AExchange)(CLayerData&, uint8_t)) {
  TUndoBlock* values = BlockOf(s.r.dataObj);
  // The block must hold exactly one byte per layer of the current stack, so a stack whose count
  // changed since build fails before any layer is touched.
  if (values == nullptr || values->size() != size_t(s.layers.getLayerCount())) return false;
  for (int32_t i = 0; i < s.layers.getLayerCount(); ++i) {
    uint8_t& v = (*values)[size_t(i)];
    v = AExchange(*s.layers.getLayer(i), v);
  }
  s.box = RecordBox(s.r);
  s.active = s.r.dataVal0.all;
  return true;
}

}  // namespace

bool StepOpacities(TComplexStep& s) {
  return StepValuesBy(s, &ExchangeOpacity);
}

bool StepTransparencyLocks(TComplexStep& s) {
  return StepValuesBy(s, &ExchangeTransparencyLock);
}

bool StepClippings(TComplexStep& s) {
  return StepValuesBy(s, &ExchangeClipping);
}

bool StepVisibility(TComplexStep& s) {
  int32_t index;
  CLayerData* layer;
  TUndoBlock* bytes = BlockOf(s.r.dataPtr);
  if (!FindLayerByID(s.layers, s.r.layerID, index, layer) || bytes == nullptr) return false;
  // The loop is bounded by the smallest of three: the count recorded at build, the current count
  // and the block's size.
  const int32_t n = std::min({s.r.dataVal1.all, s.layers.getLayerCount(), int32_t(bytes->size())});
  // Only the layer-group variant sets set-begin markers; the others leave those layers, and their
  // bytes, unchanged.
  const bool markersToo = s.r.cmdName == udcnComplexVisLayerGroup;
  auto takesPart = [&](int32_t i) {
    return markersToo || s.layers.getLayer(i)->LayerType() != ltSetBegin;
  };
  // Setting one marker of a set sets its partner too, so every value is
  // read before any is written.
  std::vector<uint8_t> before(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i)
    before[size_t(i)] = s.layers.getLayer(i)->Visible() ? 1 : 0;
  for (int32_t i = 0; i < n; ++i)
    if (takesPart(i)) s.layers.getLayer(i)->SetVisible((*bytes)[size_t(i)] != 0);
  // Each byte that was applied is replaced by the layer's previous visibility, which makes the
  // record its own inverse.
  for (int32_t i = 0; i < n; ++i)
    if (takesPart(i)) (*bytes)[size_t(i)] = before[size_t(i)];
  s.flip = false;
  s.box = RecordBox(s.r);
  return true;
}

}  // namespace detail
