// The document's mask and ruler undo records: what each command keeps from
// its push, and how undo and redo put it back through the mask list and the
// ruler list.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperUndoTable.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "main/system/bugCheck.h"

namespace {

constexpr sBox kEmptyBox{0, 0, 0, 0};

sBox FullBox(const CLayerData* layer) {
  const CBlockVMTC* image = layer == nullptr ? nullptr : layer->Image();
  return image == nullptr ? kEmptyBox : sBox{0, 0, image->Width(), image->Height()};
}

// Offsets added and taken away again wrap instead of overflowing, so that
// undo and redo stay exact inverses whatever a record holds.
int32_t WrapAdd(int32_t a, int32_t b) {
  return int32_t(uint32_t(a) + uint32_t(b));
}

// ---- Masks

bool IsOwnedMask(const TUndoObject& o) {
  return o.get<CMaskData>() != nullptr && o.owns();
}

bool InMaskList(const CMaskMngr& masks, const CMaskData* mask) {
  for (int32_t i = 0; i < masks.getMaskCount(); ++i)
    if (masks.getMask(i) == mask) return true;
  return false;
}

// A mask out of the document, handed to the record for good.
bool IsLooseMask(const CMaskMngr& masks, const TUndoObject& o) {
  return IsOwnedMask(o) && !InMaskList(masks, o.get<CMaskData>());
}

CMaskData* MaskWithID(const CMaskMngr& masks, int32_t index, int32_t id) {
  CMaskData* mask = masks.getMask(index);
  return mask != nullptr && mask->getUniqueID() == id ? mask : nullptr;
}

// An index outside the list keeps the current mask (clamped into the list):
// setCurIndex would append an empty mask for the index just past the end.
void ActivateMask(CMaskMngr& masks, int32_t index) {
  if (masks.chkIndex(index)) {
    masks.setCurIndex(index);
  } else {
    masks.chkCurIndex();
  }
}

// The mask at the index leaves the list; the slot owns it afterwards.
bool TakeMaskInto(CMaskMngr& masks, int32_t index, TUndoObject& slot) {
  std::unique_ptr<CMaskData> taken;
  if (!masks.removeMask(index, taken)) return false;
  slot = TUndoObject(std::move(taken));
  return true;
}

// The slot's mask goes into the list at the index; the slot goes on referring
// to it (keepReference) or is emptied. False, the slot as it was, when the
// list cannot take it there.
bool PutMaskFrom(CMaskMngr& masks, TUndoObject& slot, int32_t index, bool keepReference) {
  std::unique_ptr<CMaskData> mask = slot.release<CMaskData>();
  if (mask == nullptr) return false;
  if (masks.insertAt(index, std::move(mask)) != index) {
    // insertAt moves from the mask only when it succeeds.
    (void)mask.release();
    slot.adopt();
    return false;
  }
  masks.renumberIndex();
  if (!keepReference) slot.reset();
  return true;
}

// The slot's mask and the mask at the index trade places.
bool SwapMaskWith(CMaskMngr& masks, TUndoObject& slot, int32_t index) {
  if (!masks.chkIndex(index) || !IsOwnedMask(slot)) return false;
  slot = TUndoObject(masks.replaceAt(index, slot.release<CMaskData>()));
  masks.renumberIndex();
  return true;
}

// The rectangle of a transform: given whole, or packed in two values
// (w0 left, w1 top; w0 right, w1 bottom).
bool TransformBox(const TUndoPushArgs& a, sBox& box) {
  sRect r;
  if (a.p2.rect != nullptr) {
    r = *a.p2.rect;
  } else {
    const LDATA topLeft{a.p2.value};
    const LDATA bottomRight{a.p3.value};
    r.x0 = topLeft.w0;
    r.y0 = topLeft.w1;
    r.x1 = bottomRight.w0;
    r.y1 = bottomRight.w1;
  }
  if (r.x1 < r.x0 || r.y1 < r.y0) return false;
  box = sBox{r.x0, r.y0, int32_t(int64_t(r.x1) - r.x0), int32_t(int64_t(r.y1) - r.y0)};
  return box.w >= 0 && box.h >= 0;
}

// Checks the push arguments of a mask command; nothing is taken yet.
bool CanBuildMaskRecord(const CMaskMngr& masks, const TUndoPushArgs& a) {
  const bool noObject = a.object.empty();
  const bool noPointer = a.pointer.empty();
  switch (a.cmdName) {
    case udcnMaskTransform:
    case udcnMaskRemove:
    case udcnMaskReplace:
      return IsLooseMask(masks, a.object) && noPointer;
    case udcnMaskBind:
      return IsLooseMask(masks, a.object) && noPointer && masks.hasMask(a.p2.value);
    case udcnMaskInsert2:
    case udcnMaskPaste:
      // The new mask is in the list at its index; the record only refers to it.
      return a.object.get<CMaskData>() != nullptr && !a.object.owns() &&
             masks.getMask(a.p1.value) == a.object.get<CMaskData>() && noPointer;
    case udcnMaskMovePos:
      return noObject && noPointer && masks.hasMask(a.p1.value);
    case udcnMaskInsert:
    case udcnMaskActivate:
    case udcnMaskMove:
    case udcnMaskInvert:
    case udcnMaskState:
      return noObject && noPointer;
    case udcnMaskName:
      return a.object.get<TUndoText>() != nullptr && a.pointer.get<TUndoText>() != nullptr;
    default:
      return false;
  }
}

// ---- Rulers

TRulerData* RulerWithID(const TRulerMngr& rulers, int32_t index, int32_t id) {
  TRulerData* ruler = rulers.getRulerData(index);
  return ruler != nullptr && ruler->FUniqueID == id ? ruler : nullptr;
}

bool InRulerList(const TRulerMngr& rulers, const TRulerData* ruler) {
  for (int32_t i = 0; i < rulers.Count(); ++i)
    if (rulers.getRulerData(i) == ruler) return true;
  return false;
}

// The ruler at the index leaves the list without being freed; the slot owns
// it afterwards.
bool TakeRulerInto(TRulerMngr& rulers, int32_t index, TUndoObject& slot) {
  std::unique_ptr<TRulerData> taken;
  if (!rulers.removeData(index, taken)) return false;
  slot = TUndoObject(std::move(taken));
  return true;
}

// The slot's ruler goes back into the list at the index and becomes active;
// the slot is emptied. False, the slot as it was, when the list cannot take it
// there.
bool PutRulerFrom(TRulerMngr& rulers, TUndoObject& slot, int32_t index) {
  std::unique_ptr<TRulerData> ruler = slot.release<TRulerData>();
  if (ruler == nullptr) return false;
  if (rulers.insertData(index, ruler) < 0) {
    (void)ruler.release();
    slot.adopt();
    return false;
  }
  slot.reset();
  rulers.setActiveIndex(index);
  return true;
}

// The records of a perspective ruler's edit keep an owned copy of the ruler
// from before the change.
bool IsPerspectiveCopyRecord(udCmdName cmd) {
  return cmd == udcnRulerOption || cmd == udcnRulerPersEdit;
}

TPerspectiveData* AsPerspective(TRulerData* ruler) {
  return dynamic_cast<TPerspectiveData*>(ruler);
}

// The record keeps an owned copy of a ruler of the command's own class, taken
// out of any list.
bool IsKindCopyFor(udCmdName cmd, const TRulerData* ruler) {
  switch (cmd) {
    case udcnRulerParallelEdit:
      return dynamic_cast<const TParallelData*>(ruler) != nullptr;
    case udcnRulerRadiantEdit:
      return dynamic_cast<const TRadiantData*>(ruler) != nullptr;
    case udcnRulerCircleEdit:
      return dynamic_cast<const TCircleRulerData*>(ruler) != nullptr;
    default:
      return false;
  }
}

// The live ruler and the record's copy exchange their values through a
// temporary copy; the radiant and circle records exchange the densities as
// well. False, both unchanged, when the two are not of the command's class
// or memory runs out.
template <class Kind>
bool ExchangeKindData(TRulerData& live, TRulerData& kept, bool withDensities) {
  auto* a = dynamic_cast<Kind*>(&live);
  auto* b = dynamic_cast<Kind*>(&kept);
  if (a == nullptr || b == nullptr) return false;
  std::unique_ptr<TRulerData> temp;
  try {
    temp = a->CopyRuler();
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto* t = dynamic_cast<const Kind*>(temp.get());
  if (QR_BUG_IF(t == nullptr)) return false;
  const uint8_t keptDens = b->FDens, keptTmpDens = b->FTmpDens;
  a->copyData(*b);
  b->copyData(*t);
  if (withDensities) {
    a->setDens(keptDens);
    a->setTmpDens(keptTmpDens);
    b->setDens(t->FDens);
    b->setTmpDens(t->FTmpDens);
  }
  return true;
}

bool CanBuildRulerRecord(const TRulerMngr& rulers, const TUndoPushArgs& a) {
  const bool noObject = a.object.empty();
  const bool noPointer = a.pointer.empty();
  switch (a.cmdName) {
    case udcnRulerInsert:
    case udcnRulerDuplicate:
    case udcnRulerMove:
    case udcnRulerActivate:
    case udcnRulerDens:
    case udcnRulerVisible:
      return noObject && noPointer;
    case udcnRulerRemove: {
      // The removed ruler, or the ruler still at its index when the caller
      // hands it over (adopt) once it has taken it out.
      const TRulerData* ruler = a.object.get<TRulerData>();
      if (ruler == nullptr || !noPointer) return false;
      return a.object.owns() ? !InRulerList(rulers, ruler)
                             : rulers.getRulerData(a.p0.value) == ruler;
    }
    case udcnRulerName:
      return a.object.get<TUndoText>() != nullptr && a.pointer.get<TUndoText>() != nullptr;
    case udcnRulerOption:
    case udcnRulerPersEdit: {
      TRulerData* ruler = a.object.get<TRulerData>();
      return noPointer && a.object.owns() && AsPerspective(ruler) != nullptr &&
             !InRulerList(rulers, ruler);
    }
    case udcnRulerParallelEdit:
    case udcnRulerRadiantEdit:
    case udcnRulerCircleEdit: {
      const TRulerData* ruler = a.object.get<TRulerData>();
      return noPointer && a.object.owns() && IsKindCopyFor(a.cmdName, ruler) &&
             !InRulerList(rulers, ruler);
    }
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Masks

bool detail::BuildMaskRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs) {
  const CMaskMngr* masks = APaper.__getMaskMngr();
  const CLayerData* layer = APaper.getLayerData(AArgs.p0.value);
  if (masks == nullptr || layer == nullptr) return false;
  if (!CanBuildMaskRecord(*masks, AArgs)) return false;
  sBox box = FullBox(layer);
  if (AArgs.cmdName == udcnMaskTransform && !TransformBox(AArgs, box)) return false;

  CUndoData& d = AData;
  d.layerID = layer->getUniqueID();
  d.layerIdx = AArgs.p0.value;
  d.setBox(box);
  const int32_t p1 = AArgs.p1.value;
  const int32_t p2 = AArgs.p2.value;
  const int32_t p3 = AArgs.p3.value;
  // Most commands keep p1, p2, p3 in this order, and O (empty unless the
  // command keeps one).
  d.dataVal0.all = p1;
  d.dataVal1.all = p2;
  d.dataVal2.all = p3;
  switch (AArgs.cmdName) {
    case udcnMaskMovePos:
      d.dataVal1.all = masks->getMask(p1)->getUniqueID();
      d.dataVal2.all = p2;
      d.dataVal3.all = p3;
      break;
    case udcnMaskState:
      d.dataVal0.all = p2;
      d.dataVal1.all = p3;
      d.dataVal2.all = p1;
      break;
    case udcnMaskBind:
      // The whole ID of the mask the record exchanges with: a part of it
      // would let another mask pass for it.
      d.dataVal2.all = masks->getMask(p2)->getUniqueID();
      d.dataVal3.all = p3;
      break;
    case udcnMaskName:
      d.dataValObj[1] = std::move(AArgs.object);
      d.dataValObj[2] = std::move(AArgs.pointer);
      break;
    default:
      break;
  }
  d.dataObj = std::move(AArgs.object);
  return true;
}

bool detail::StepMaskRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                            sBox& ABox, int32_t& ALayerIndex) {
  if (QR_BUG_IF(ARecord == nullptr)) return false;
  CMaskMngr* masks = APaper.__getMaskMngr();
  if (masks == nullptr) return false;
  CUndoData& d = *ARecord;
  const bool redo = d.bNowRedo;
  const int32_t v0 = d.dataVal0.all;
  const int32_t v1 = d.dataVal1.all;
  const int32_t v2 = d.dataVal2.all;

  switch (d.cmdName) {
    case udcnMaskTransform:
      if (!SwapMaskWith(*masks, d.dataObj, v0)) return false;
      break;
    case udcnMaskInsert:
    case udcnMaskInsert2:
    case udcnMaskPaste:
    case udcnMaskRemove: {
      // An insertion undoes as a removal redoes, and the other way round.
      // 100 and 101 go on referring to their mask while it is in the list
      // and take out only that very object; the others check the ID.
      const bool keepsMask = d.cmdName == udcnMaskInsert2 || d.cmdName == udcnMaskPaste;
      const bool takeOut = (d.cmdName != udcnMaskRemove) != redo;
      if (takeOut) {
        const CMaskData* mask = d.dataObj.get<CMaskData>();
        const bool found = keepsMask
                               ? mask != nullptr && !d.dataObj.owns() && masks->getMask(v0) == mask
                               : d.dataObj.empty() && MaskWithID(*masks, v0, v1) != nullptr;
        if (!found || !TakeMaskInto(*masks, v0, d.dataObj)) return false;
      } else if (!PutMaskFrom(*masks, d.dataObj, v0, keepsMask)) {
        return false;
      }
      ActivateMask(*masks, redo ? d.dataVal2.s1 : d.dataVal2.s0);
      break;
    }
    case udcnMaskReplace:
    case udcnMaskBind: {
      // The ID of the mask expected at the index follows every exchange.
      const bool bind = d.cmdName == udcnMaskBind;
      const int32_t index = bind ? v1 : v0;
      LDATA& expected = bind ? d.dataVal2 : d.dataVal1;
      if (MaskWithID(*masks, index, expected.all) == nullptr) return false;
      if (!SwapMaskWith(*masks, d.dataObj, index)) return false;
      expected.all = masks->getMask(index)->getUniqueID();
      break;
    }
    case udcnMaskActivate:
      ActivateMask(*masks, redo ? v0 : v2);
      break;
    case udcnMaskMove: {
      const int32_t from = redo ? v0 : v1;
      const int32_t to = redo ? v1 : v0;
      if (MaskWithID(*masks, from, v2) == nullptr) return false;
      if (from != to && masks->moveMask(to, from) != to) return false;
      ActivateMask(*masks, to);
      break;
    }
    case udcnMaskInvert: {
      CMaskData* mask = MaskWithID(*masks, v0, v1);
      if (mask == nullptr || !masks->invertMask(v0)) return false;
      masks->updatePreview(mask);
      break;
    }
    case udcnMaskMovePos: {
      CMaskData* mask = MaskWithID(*masks, v0, v1);
      if (mask == nullptr) return false;
      // Undo adds the offset the move took away; redo takes it away again.
      const auto step = [redo](int32_t v) { return redo ? int32_t(0u - uint32_t(v)) : v; };
      mask->viewPos.x = WrapAdd(mask->viewPos.x, step(v2));
      mask->viewPos.y = WrapAdd(mask->viewPos.y, step(d.dataVal3.all));
      masks->updatePreview(mask);
      break;
    }
    case udcnMaskState: {
      // The switches' own rule: a flag turns only while there is a mask.
      if (masks->hasActiveMask()) {
        APaper.SetMaskFlags(d.dataVal0.w1 != 0, d.dataVal0.w0 != 0);
      }
      std::swap(d.dataVal0, d.dataVal1);
      break;
    }
    case udcnMaskName: {
      CMaskData* mask = masks->getMask(v0);
      const TUndoText* title = d.dataValObj[redo ? 2 : 1].get<TUndoText>();
      if (mask == nullptr || title == nullptr) return false;
      mask->SetCaption(*title);
      break;
    }
    default:
      return false;
  }

  d.bNowRedo = !redo;
  if (d.cmdName == udcnMaskTransform) {
    ABox = kEmptyBox;
    ALayerIndex = d.layerIdx;
  } else {
    ABox = FullBox(ALayer);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rulers

bool detail::BuildRulerRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs) {
  const TRulerMngr* rulers = APaper.__getRulerMngr();
  const CLayerData* layer = APaper.getActiveLayerData();
  if (rulers == nullptr || layer == nullptr) return false;
  if (!CanBuildRulerRecord(*rulers, AArgs)) return false;

  CUndoData& d = AData;
  d.layerID = layer->getUniqueID();
  d.layerIdx = APaper.ActiveLayer();
  d.setBox(FullBox(layer));
  d.dataVal0.all = AArgs.p0.value;
  d.dataVal1.all = AArgs.p1.value;
  d.dataVal2.all = AArgs.p2.value;
  d.dataVal3.all = AArgs.p3.value;
  if (AArgs.cmdName == udcnRulerRemove || IsPerspectiveCopyRecord(AArgs.cmdName) ||
      IsKindCopyFor(AArgs.cmdName, AArgs.object.get<TRulerData>())) {
    d.dataObj = std::move(AArgs.object);
  } else if (AArgs.cmdName == udcnRulerName) {
    d.dataValObj[2] = std::move(AArgs.object);
    d.dataValObj[3] = std::move(AArgs.pointer);
  }
  return true;
}

bool detail::StepRulerRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord, CLayerData*,
                             sBox& ABox, int32_t& ALayerIndex) {
  if (QR_BUG_IF(ARecord == nullptr)) return false;
  TRulerMngr* rulers = APaper.__getRulerMngr();
  if (rulers == nullptr) return false;
  CUndoData& d = *ARecord;
  const bool redo = d.bNowRedo;
  const int32_t index = d.dataVal0.all;
  const int32_t id = d.dataVal1.all;

  switch (d.cmdName) {
    case udcnRulerInsert:
    case udcnRulerDuplicate:
    case udcnRulerRemove: {
      // An insertion undoes as a removal redoes, and the other way round.
      const bool takeOut = (d.cmdName != udcnRulerRemove) != redo;
      if (takeOut) {
        if (QR_BUG_IF(!d.dataObj.empty())) return false;
        if (RulerWithID(*rulers, index, id) == nullptr) return false;
        if (!TakeRulerInto(*rulers, index, d.dataObj)) return false;
      } else {
        // A ruler the caller never handed over is still in the list.
        if (!d.dataObj.owns()) return false;
        if (!PutRulerFrom(*rulers, d.dataObj, index)) return false;
      }
      break;
    }
    case udcnRulerMove: {
      const int32_t from = redo ? d.dataVal2.all : index;
      const int32_t to = redo ? index : d.dataVal2.all;
      if (!rulers->moveData(from, to)) return false;
      break;
    }
    case udcnRulerActivate: {
      TRulerData* ruler = RulerWithID(*rulers, index, id);
      if (ruler == nullptr) return false;
      const bool wasVisible = ruler->FVisible;
      ruler->setVisible(d.dataVal3.all != 0);
      d.dataVal3.all = wasVisible ? 1 : 0;
      rulers->setActiveIndex(redo ? index : d.dataVal2.all);
      break;
    }
    case udcnRulerName: {
      TRulerData* ruler = RulerWithID(*rulers, index, id);
      const TUndoText* title = d.dataValObj[redo ? 3 : 2].get<TUndoText>();
      if (ruler == nullptr || title == nullptr) return false;
      ruler->setTitle(*title);
      break;
    }
    case udcnRulerDens: {
      TRulerData* ruler = RulerWithID(*rulers, index, id);
      if (ruler == nullptr) return false;
      ruler->setDens(redo ? d.dataVal3.b0 : d.dataVal2.b0);
      break;
    }
    case udcnRulerVisible: {
      TRulerData* ruler = RulerWithID(*rulers, index, id);
      if (ruler == nullptr) return false;
      ruler->setVisible((redo ? d.dataVal3.all : d.dataVal2.all) != 0);
      break;
    }
    case udcnRulerOption:
    case udcnRulerPersEdit: {
      // The same both ways: the live ruler and the copy exchange their
      // constructions. The live ruler must still be the one recorded, and a
      // perspective ruler.
      TPerspectiveData* live = AsPerspective(RulerWithID(*rulers, index, id));
      TPerspectiveData* kept = AsPerspective(d.dataObj.get<TRulerData>());
      if (live == nullptr || kept == nullptr || kept->FUniqueID != id) return false;
      live->exchangeAll(*kept);
      kept->setActiveStatusAll(false);
      break;
    }
    case udcnRulerParallelEdit:
    case udcnRulerRadiantEdit:
    case udcnRulerCircleEdit: {
      // The same both ways: the copy holds what the live ruler does not.
      TRulerData* live = RulerWithID(*rulers, index, id);
      TRulerData* kept = d.dataObj.get<TRulerData>();
      if (live == nullptr || kept == nullptr || kept->FUniqueID != id) return false;
      const bool exchanged = d.cmdName == udcnRulerParallelEdit
                                 ? ExchangeKindData<TParallelData>(*live, *kept, false)
                             : d.cmdName == udcnRulerRadiantEdit
                                 ? ExchangeKindData<TRadiantData>(*live, *kept, true)
                                 : ExchangeKindData<TCircleRulerData>(*live, *kept, true);
      if (!exchanged) return false;
      break;
    }
    default:
      // No other ruler record exists.
      return false;
  }

  d.bNowRedo = !redo;
  ABox = kEmptyBox;
  ALayerIndex = APaper.ActiveLayer();
  return true;
}
