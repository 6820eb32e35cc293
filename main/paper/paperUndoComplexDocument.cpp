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
// from before, or none.
bool BuildWithLists(TComplexBuild& b) {
  if (!b.a.object.owns() || b.a.object.get<CLayerMngr>() == nullptr ||
      !OwnsOrEmpty(b.a.pointer, TUndoObjectKind::RulerMngr))
    return false;
  if (b.a.cmdName == udcnComplexCrop && b.a.p1.rect == nullptr) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  switch (b.a.cmdName) {
    case udcnComplexResize:
      b.r.dataVal0.all = b.a.p3.value;
      [[fallthrough]];
    case udcnComplexReso:
      b.r.dataVal1.all = b.a.p1.value;
      b.r.dataVal2.all = b.a.p2.value;
      b.r.dataValObj[3] = TUndoObject::reference(b.paper);
      break;
    default: {
      const sRect& rc = *b.a.p1.rect;
      b.r.dataVal0.all = rc.x0;
      b.r.dataVal1.all = rc.y0;
      b.r.dataVal2.all = rc.x1;
      b.r.dataVal3.all = rc.y1;
      break;
    }
  }
  b.r.dataObj = std::move(b.a.object);
  b.r.dataPtr = std::move(b.a.pointer);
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

bool StepWithLists(TComplexStep& s) {
  const CLayerMngr* list = s.r.dataObj.get<CLayerMngr>();
  if (list == nullptr || !s.r.dataObj.owns() ||
      !OwnsOrEmpty(s.r.dataPtr, TUndoObjectKind::RulerMngr) ||
      !OwnsOrEmpty(s.r.dataValObj[0], TUndoObjectKind::MaskMngr))
    return false;
  const sSize current = s.paper.PaperSize();
  const sSize restored = list->PaperSize();
  ExchangeLayerList(s.paper, s.r.dataObj);
  switch (s.r.cmdName) {
    case udcnComplexResize: {
      // The edit moved the masks by the old canvas's offset in the new one.
      TPoint offset;
      if (s.redo) {
        TPaper::calcAnchorOffset(restored, current, offset, s.r.dataVal0.all);
      } else {
        TPaper::calcAnchorOffset(current, restored, offset, s.r.dataVal0.all);
        offset = TPoint{-offset.x, -offset.y};
      }
      (void)s.paper.moveMask(offset);
      break;
    }
    case udcnComplexReso:
      if (!s.r.dataValObj[0].empty()) {
        s.r.dataValObj[0] = TUndoObject(s.paper.__replaceMaskMngr(
            restored.x, restored.y, s.r.dataValObj[0].release<CMaskMngr>()));
      }
      break;
    default: {
      const TPoint corner{s.r.dataVal0.all, s.r.dataVal1.all};
      (void)s.paper.moveMask(s.redo ? TPoint{-corner.x, -corner.y} : corner);
      break;
    }
  }
  if (s.r.cmdName != udcnComplexReso && s.paper.__getMaskMngr() != nullptr)
    s.paper.__getMaskMngr()->updatePreviewAll();
  ExchangeRulerList(s.paper, s.r.dataPtr);
  if (s.r.cmdName != udcnComplexCrop) {
    const sSize size = s.r.size;
    s.r.size = sSize{s.r.dataVal1.all, s.r.dataVal2.all};
    s.r.dataVal1.all = size.x;
    s.r.dataVal2.all = size.y;
  }
  s.box = RecordBox(s.r);
  s.active = s.paper.__getLayerMngr()->ActiveLayer();
  return true;
}

}  // namespace detail
