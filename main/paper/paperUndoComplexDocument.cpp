// Structural undo records of whole-document edits: the quarter turn, the
// canvas resize, the resolution change and the crop. The larger ones keep
// the whole layer list (and the mask and ruler lists) from the other side of
// the edit and exchange them with the document's.
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperUndoComplexDetail.h"
#include "main/rulers/rulerData.h"

namespace detail {

namespace {

bool OwnsOrEmpty(const TUndoObject& AObject, TUndoObjectKind AKind) {
  return AObject.empty() || (AObject.owns() && AObject.kind() == AKind);
}

}  // namespace

// 95: p0 the active layer, p1 whether the turn went to the right.
bool BuildRot90(TComplexBuild& b) {
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value != 0 ? 1 : 0;
  b.r.dataValObj[2] = TUndoObject::reference(b.paper);
  return true;
}

// 96 to 98: O the whole layer list from before the edit, P the ruler list
// from before, or none. False with the arguments as they came.
namespace {
bool TakeLists(TComplexBuild& b) {
  if (!b.a.object.owns() || b.a.object.get<CLayerMngr>() == nullptr ||
      !OwnsOrEmpty(b.a.pointer, TUndoObjectKind::RulerMngr))
    return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  b.r.dataObj = std::move(b.a.object);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 96, 97: p1 and p2 the paper size the record keeps for the other side.
void KeepSize(TComplexBuild& b) {
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataValObj[3] = TUndoObject::reference(b.paper);
}
}  // namespace

// 96: p3 the anchor the old canvas was placed by.
bool BuildResized(TComplexBuild& b) {
  if (!TakeLists(b)) return false;
  b.r.dataVal0.all = b.a.p3.value;
  KeepSize(b);
  return true;
}

bool BuildResolution(TComplexBuild& b) {
  if (!TakeLists(b)) return false;
  KeepSize(b);
  return true;
}

// 98: p1 the rectangle cropped to.
bool BuildCropped(TComplexBuild& b) {
  if (b.a.p1.rect == nullptr) return false;
  const sRect rc = *b.a.p1.rect;
  if (!TakeLists(b)) return false;
  b.r.dataVal0.all = rc.x0;
  b.r.dataVal1.all = rc.y0;
  b.r.dataVal2.all = rc.x1;
  b.r.dataVal3.all = rc.y1;
  return true;
}

namespace {

void ExchangeLayerList(TPaper& APaper, TUndoObject& ASlot) {
  std::unique_ptr<CLayerMngr> incoming = ASlot.release<CLayerMngr>();
  const sSize size = incoming->PaperSize();
  ASlot = TUndoObject(APaper.__replaceLayerMngr(size.x, size.y, std::move(incoming)));
}

// An empty slot means the edit left the rulers alone. A document without a
// ruler list gives an empty one, so that the slot keeps taking part.
void ExchangeRulerList(TPaper& APaper, TUndoObject& ASlot) {
  if (ASlot.empty()) return;
  std::unique_ptr<TRulerMngr> out = APaper.__replaceRulerMngr(ASlot.release<TRulerMngr>());
  if (out == nullptr) out = std::make_unique<TRulerMngr>();
  ASlot = TUndoObject(std::move(out));
}

}  // namespace

bool StepRot90(TComplexStep& s) {
  if (!s.paper.doRot90(s.r.dataVal1.all == 0)) return false;
  std::swap(s.r.size.x, s.r.size.y);
  s.r.dataVal1.all = s.r.dataVal1.all == 0 ? 1 : 0;
  s.flip = false;
  s.box = RecordBox(s.r);
  return true;
}

namespace {

// What one whole-document command does besides exchanging the lists.
struct SListsStep {
  // The masks made to match the layer list put in (whose size is restored,
  // the document's before the exchange current).
  void (*masks)(TComplexStep& s, sSize current, sSize restored);
  // The mask thumbnails are rebuilt afterwards.
  bool previews;
  // The record's size and the kept size trade places.
  bool tradesSize;
};

// The edit moved the masks by the old canvas's offset in the new one.
void MoveMasksByAnchor(TComplexStep& s, sSize current, sSize restored) {
  TPoint offset;
  if (s.redo) {
    TPaper::calcAnchorOffset(restored, current, offset, s.r.dataVal0.all);
  } else {
    TPaper::calcAnchorOffset(current, restored, offset, s.r.dataVal0.all);
    offset = TPoint{-offset.x, -offset.y};
  }
  (void)s.paper.moveMask(offset);
}

void ExchangeMaskList(TComplexStep& s, sSize, sSize restored) {
  if (!s.r.dataValObj[0].empty()) {
    s.r.dataValObj[0] = TUndoObject(
        s.paper.__replaceMaskMngr(restored.x, restored.y, s.r.dataValObj[0].release<CMaskMngr>()));
  }
}

void MoveMasksByCorner(TComplexStep& s, sSize, sSize) {
  const TPoint corner{s.r.dataVal0.all, s.r.dataVal1.all};
  (void)s.paper.moveMask(s.redo ? TPoint{-corner.x, -corner.y} : corner);
}

constexpr SListsStep kResizedStep{&MoveMasksByAnchor, true, true};
constexpr SListsStep kResolutionStep{&ExchangeMaskList, false, true};
constexpr SListsStep kCroppedStep{&MoveMasksByCorner, true, false};

bool StepWithLists(TComplexStep& s, const SListsStep& ARow) {
  const CLayerMngr* list = s.r.dataObj.get<CLayerMngr>();
  if (list == nullptr || !s.r.dataObj.owns() ||
      !OwnsOrEmpty(s.r.dataPtr, TUndoObjectKind::RulerMngr) ||
      !OwnsOrEmpty(s.r.dataValObj[0], TUndoObjectKind::MaskMngr))
    return false;
  const sSize current = s.paper.PaperSize();
  const sSize restored = list->PaperSize();
  ExchangeLayerList(s.paper, s.r.dataObj);
  ARow.masks(s, current, restored);
  if (ARow.previews && s.paper.__getMaskMngr() != nullptr)
    s.paper.__getMaskMngr()->updatePreviewAll();
  ExchangeRulerList(s.paper, s.r.dataPtr);
  if (ARow.tradesSize) {
    const sSize size = s.r.size;
    s.r.size = sSize{s.r.dataVal1.all, s.r.dataVal2.all};
    s.r.dataVal1.all = size.x;
    s.r.dataVal2.all = size.y;
  }
  s.box = RecordBox(s.r);
  s.active = s.paper.__getLayerMngr()->ActiveLayer();
  return true;
}

}  // namespace

bool StepResized(TComplexStep& s) {
  return StepWithLists(s, kResizedStep);
}

bool StepResolution(TComplexStep& s) {
  return StepWithLists(s, kResolutionStep);
}

bool StepCropped(TComplexStep& s) {
  return StepWithLists(s, kCroppedStep);
}

}  // namespace detail
