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

sBox LayerFullBox(const CLayerData* layer) {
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

TPerspectiveData* AsPerspective(TRulerData* ruler) {
  return dynamic_cast<TPerspectiveData*>(ruler);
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

// ---------------------------------------------------------------------------
// Masks. Each command has a row: what its push must hand over, what the
// record keeps of it, and its step.

struct SMaskRow {
  udCmdName command;
  // Checks the push arguments; nothing is taken yet.
  bool (*check)(const CMaskMngr& masks, const TUndoPushArgs& a);
  // Takes the values and objects the step reads, once everything is checked.
  void (*keep)(const CMaskMngr& masks, CUndoData& d, TUndoPushArgs& a);
  // Undoes (redo false) or redoes the record; false with the masks as they
  // were.
  bool (*step)(TPaper& APaper, CMaskMngr& masks, CUndoData& d, bool redo);
  // The record is of the transformed area: its box is the area, not the
  // layer, and a step redraws no layer.
  bool ofArea;
};

bool LooseMaskOnly(const CMaskMngr& masks, const TUndoPushArgs& a) {
  return IsLooseMask(masks, a.object) && a.pointer.empty();
}

bool LooseMaskAndTarget(const CMaskMngr& masks, const TUndoPushArgs& a) {
  return LooseMaskOnly(masks, a) && masks.hasMask(a.p2.value);
}

// The new mask is in the list at its index; the record only refers to it.
bool MaskInList(const CMaskMngr& masks, const TUndoPushArgs& a) {
  return a.object.get<CMaskData>() != nullptr && !a.object.owns() &&
         masks.getMask(a.p1.value) == a.object.get<CMaskData>() && a.pointer.empty();
}

bool NothingHandedOver(const CMaskMngr&, const TUndoPushArgs& a) {
  return a.object.empty() && a.pointer.empty();
}

bool NothingAndMask(const CMaskMngr& masks, const TUndoPushArgs& a) {
  return NothingHandedOver(masks, a) && masks.hasMask(a.p1.value);
}

bool TwoTitles(const CMaskMngr&, const TUndoPushArgs& a) {
  return a.object.get<TUndoText>() != nullptr && a.pointer.get<TUndoText>() != nullptr;
}

// Most commands keep p1, p2, p3 in this order, and O (empty unless the
// command keeps one).
void KeepInOrder(const CMaskMngr&, CUndoData& d, TUndoPushArgs& a) {
  d.dataVal0.all = a.p1.value;
  d.dataVal1.all = a.p2.value;
  d.dataVal2.all = a.p3.value;
  d.dataObj = std::move(a.object);
}

void KeepOffset(const CMaskMngr& masks, CUndoData& d, TUndoPushArgs& a) {
  d.dataVal0.all = a.p1.value;
  d.dataVal1.all = masks.getMask(a.p1.value)->getUniqueID();
  d.dataVal2.all = a.p2.value;
  d.dataVal3.all = a.p3.value;
}

void KeepStates(const CMaskMngr&, CUndoData& d, TUndoPushArgs& a) {
  d.dataVal0.all = a.p2.value;
  d.dataVal1.all = a.p3.value;
  d.dataVal2.all = a.p1.value;
}

void KeepBound(const CMaskMngr& masks, CUndoData& d, TUndoPushArgs& a) {
  d.dataVal0.all = a.p1.value;
  d.dataVal1.all = a.p2.value;
  // The whole ID of the mask the record exchanges with: a part of it would
  // let another mask pass for it.
  d.dataVal2.all = masks.getMask(a.p2.value)->getUniqueID();
  d.dataVal3.all = a.p3.value;
  d.dataObj = std::move(a.object);
}

void KeepTitles(const CMaskMngr&, CUndoData& d, TUndoPushArgs& a) {
  d.dataVal0.all = a.p1.value;
  d.dataVal1.all = a.p2.value;
  d.dataVal2.all = a.p3.value;
  d.dataValObj[1] = std::move(a.object);
  d.dataValObj[2] = std::move(a.pointer);
}

bool StepTransformed(TPaper&, CMaskMngr& masks, CUndoData& d, bool) {
  return SwapMaskWith(masks, d.dataObj, d.dataVal0.all);
}

// An insertion undoes as a removal redoes, and the other way round. A record
// that refers to its mask (100, 101) goes on referring to it while it is in
// the list and takes out only that very object; the others check the ID.
bool StepInsertedOrRemoved(CMaskMngr& masks, CUndoData& d, bool redo, bool AKeepsMask,
                           bool ARemoval) {
  const int32_t v0 = d.dataVal0.all;
  const bool takeOut = !ARemoval != redo;
  if (takeOut) {
    const CMaskData* mask = d.dataObj.get<CMaskData>();
    const bool found = AKeepsMask
                           ? mask != nullptr && !d.dataObj.owns() && masks.getMask(v0) == mask
                           : d.dataObj.empty() && MaskWithID(masks, v0, d.dataVal1.all) != nullptr;
    if (!found || !TakeMaskInto(masks, v0, d.dataObj)) return false;
  } else if (!PutMaskFrom(masks, d.dataObj, v0, AKeepsMask)) {
    return false;
  }
  ActivateMask(masks, redo ? d.dataVal2.s1 : d.dataVal2.s0);
  return true;
}

bool StepNewMask(TPaper&, CMaskMngr& masks, CUndoData& d, bool redo) {
  return StepInsertedOrRemoved(masks, d, redo, false, false);
}

bool StepMaskReferred(TPaper&, CMaskMngr& masks, CUndoData& d, bool redo) {
  return StepInsertedOrRemoved(masks, d, redo, true, false);
}

bool StepMaskRemoved(TPaper&, CMaskMngr& masks, CUndoData& d, bool redo) {
  return StepInsertedOrRemoved(masks, d, redo, false, true);
}

// The ID of the mask expected at the index follows every exchange.
bool StepExchanged(CMaskMngr& masks, CUndoData& d, int32_t AIndex, LDATA& AExpected) {
  if (MaskWithID(masks, AIndex, AExpected.all) == nullptr) return false;
  if (!SwapMaskWith(masks, d.dataObj, AIndex)) return false;
  AExpected.all = masks.getMask(AIndex)->getUniqueID();
  return true;
}

bool StepReplaced(TPaper&, CMaskMngr& masks, CUndoData& d, bool) {
  return StepExchanged(masks, d, d.dataVal0.all, d.dataVal1);
}

bool StepBound(TPaper&, CMaskMngr& masks, CUndoData& d, bool) {
  return StepExchanged(masks, d, d.dataVal1.all, d.dataVal2);
}

bool StepActivated(TPaper&, CMaskMngr& masks, CUndoData& d, bool redo) {
  ActivateMask(masks, redo ? d.dataVal0.all : d.dataVal2.all);
  return true;
}

bool StepMoved(TPaper&, CMaskMngr& masks, CUndoData& d, bool redo) {
  const int32_t from = redo ? d.dataVal0.all : d.dataVal1.all;
  const int32_t to = redo ? d.dataVal1.all : d.dataVal0.all;
  if (MaskWithID(masks, from, d.dataVal2.all) == nullptr) return false;
  if (from != to && masks.moveMask(to, from) != to) return false;
  ActivateMask(masks, to);
  return true;
}

bool StepInverted(TPaper&, CMaskMngr& masks, CUndoData& d, bool) {
  CMaskData* mask = MaskWithID(masks, d.dataVal0.all, d.dataVal1.all);
  if (mask == nullptr || !masks.invertMask(d.dataVal0.all)) return false;
  masks.updatePreview(mask);
  return true;
}

bool StepOffset(TPaper&, CMaskMngr& masks, CUndoData& d, bool redo) {
  CMaskData* mask = MaskWithID(masks, d.dataVal0.all, d.dataVal1.all);
  if (mask == nullptr) return false;
  // Undo adds the offset the move took away; redo takes it away again.
  const auto step = [redo](int32_t v) { return redo ? int32_t(0u - uint32_t(v)) : v; };
  mask->viewPos.x = WrapAdd(mask->viewPos.x, step(d.dataVal2.all));
  mask->viewPos.y = WrapAdd(mask->viewPos.y, step(d.dataVal3.all));
  masks.updatePreview(mask);
  return true;
}

bool StepStates(TPaper& APaper, CMaskMngr& masks, CUndoData& d, bool) {
  // The switches' own rule: a flag turns only while there is a mask.
  if (masks.hasActiveMask()) APaper.SetMaskFlags(d.dataVal0.w1 != 0, d.dataVal0.w0 != 0);
  std::swap(d.dataVal0, d.dataVal1);
  return true;
}

bool StepRenamed(TPaper&, CMaskMngr& masks, CUndoData& d, bool redo) {
  CMaskData* mask = masks.getMask(d.dataVal0.all);
  const TUndoText* title = d.dataValObj[redo ? 2 : 1].get<TUndoText>();
  if (mask == nullptr || title == nullptr) return false;
  mask->SetCaption(*title);
  return true;
}

constexpr SMaskRow kMaskRows[] = {
    {udcnMaskTransform, &LooseMaskOnly, &KeepInOrder, &StepTransformed, true},
    {udcnMaskInsert, &NothingHandedOver, &KeepInOrder, &StepNewMask, false},
    {udcnMaskInsert2, &MaskInList, &KeepInOrder, &StepMaskReferred, false},
    {udcnMaskPaste, &MaskInList, &KeepInOrder, &StepMaskReferred, false},
    {udcnMaskRemove, &LooseMaskOnly, &KeepInOrder, &StepMaskRemoved, false},
    {udcnMaskReplace, &LooseMaskOnly, &KeepInOrder, &StepReplaced, false},
    {udcnMaskActivate, &NothingHandedOver, &KeepInOrder, &StepActivated, false},
    {udcnMaskMove, &NothingHandedOver, &KeepInOrder, &StepMoved, false},
    {udcnMaskInvert, &NothingHandedOver, &KeepInOrder, &StepInverted, false},
    {udcnMaskMovePos, &NothingAndMask, &KeepOffset, &StepOffset, false},
    {udcnMaskState, &NothingHandedOver, &KeepStates, &StepStates, false},
    {udcnMaskBind, &LooseMaskAndTarget, &KeepBound, &StepBound, false},
    {udcnMaskName, &TwoTitles, &KeepTitles, &StepRenamed, false},
};

// The row of a mask command; nullptr for any other.
const SMaskRow* MaskRow(udCmdName ACmd) {
  for (const SMaskRow& row : kMaskRows)
    if (row.command == ACmd) return &row;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Rulers, a row per command as for the masks.

struct SRulerRow {
  udCmdName command;
  bool (*check)(const TRulerMngr& rulers, const TUndoPushArgs& a);
  // Takes what the record keeps besides p0..p3; nullptr when nothing.
  void (*keep)(CUndoData& d, TUndoPushArgs& a);
  bool (*step)(TRulerMngr& rulers, CUndoData& d, bool redo);
};

bool NoRulerObjects(const TRulerMngr&, const TUndoPushArgs& a) {
  return a.object.empty() && a.pointer.empty();
}

// The removed ruler, or the ruler still at its index when the caller hands it
// over (adopt) once it has taken it out.
bool RemovedRuler(const TRulerMngr& rulers, const TUndoPushArgs& a) {
  const TRulerData* ruler = a.object.get<TRulerData>();
  if (ruler == nullptr || !a.pointer.empty()) return false;
  return a.object.owns() ? !InRulerList(rulers, ruler) : rulers.getRulerData(a.p0.value) == ruler;
}

bool RulerTitles(const TRulerMngr&, const TUndoPushArgs& a) {
  return a.object.get<TUndoText>() != nullptr && a.pointer.get<TUndoText>() != nullptr;
}

// The records of a ruler's edit keep an owned copy of the ruler from before
// the change, of the command's own class, taken out of any list.
template <class Kind>
bool CopyOf(const TRulerMngr& rulers, const TUndoPushArgs& a) {
  TRulerData* ruler = a.object.get<TRulerData>();
  return a.pointer.empty() && a.object.owns() && dynamic_cast<const Kind*>(ruler) != nullptr &&
         !InRulerList(rulers, ruler);
}

void KeepRuler(CUndoData& d, TUndoPushArgs& a) {
  d.dataObj = std::move(a.object);
}

void KeepRulerTitles(CUndoData& d, TUndoPushArgs& a) {
  d.dataValObj[2] = std::move(a.object);
  d.dataValObj[3] = std::move(a.pointer);
}

// An insertion undoes as a removal redoes, and the other way round.
bool StepRulerInOrOut(TRulerMngr& rulers, CUndoData& d, bool redo, bool ARemoval) {
  const int32_t index = d.dataVal0.all;
  const bool takeOut = !ARemoval != redo;
  if (takeOut) {
    if (QR_BUG_IF(!d.dataObj.empty())) return false;
    if (RulerWithID(rulers, index, d.dataVal1.all) == nullptr) return false;
    return TakeRulerInto(rulers, index, d.dataObj);
  }
  // A ruler the caller never handed over is still in the list.
  if (!d.dataObj.owns()) return false;
  return PutRulerFrom(rulers, d.dataObj, index);
}

bool StepRulerInserted(TRulerMngr& rulers, CUndoData& d, bool redo) {
  return StepRulerInOrOut(rulers, d, redo, false);
}

bool StepRulerRemoved(TRulerMngr& rulers, CUndoData& d, bool redo) {
  return StepRulerInOrOut(rulers, d, redo, true);
}

bool StepRulerMoved(TRulerMngr& rulers, CUndoData& d, bool redo) {
  const int32_t from = redo ? d.dataVal2.all : d.dataVal0.all;
  const int32_t to = redo ? d.dataVal0.all : d.dataVal2.all;
  return rulers.moveData(from, to);
}

bool StepRulerActivated(TRulerMngr& rulers, CUndoData& d, bool redo) {
  const int32_t index = d.dataVal0.all;
  TRulerData* ruler = RulerWithID(rulers, index, d.dataVal1.all);
  if (ruler == nullptr) return false;
  const bool wasVisible = ruler->FVisible;
  ruler->setVisible(d.dataVal3.all != 0);
  d.dataVal3.all = wasVisible ? 1 : 0;
  rulers.setActiveIndex(redo ? index : d.dataVal2.all);
  return true;
}

bool StepRulerRenamed(TRulerMngr& rulers, CUndoData& d, bool redo) {
  TRulerData* ruler = RulerWithID(rulers, d.dataVal0.all, d.dataVal1.all);
  const TUndoText* title = d.dataValObj[redo ? 3 : 2].get<TUndoText>();
  if (ruler == nullptr || title == nullptr) return false;
  ruler->setTitle(*title);
  return true;
}

bool StepRulerDensity(TRulerMngr& rulers, CUndoData& d, bool redo) {
  TRulerData* ruler = RulerWithID(rulers, d.dataVal0.all, d.dataVal1.all);
  if (ruler == nullptr) return false;
  ruler->setDens(redo ? d.dataVal3.b0 : d.dataVal2.b0);
  return true;
}

bool StepRulerVisible(TRulerMngr& rulers, CUndoData& d, bool redo) {
  TRulerData* ruler = RulerWithID(rulers, d.dataVal0.all, d.dataVal1.all);
  if (ruler == nullptr) return false;
  ruler->setVisible((redo ? d.dataVal3.all : d.dataVal2.all) != 0);
  return true;
}

// The same both ways: the live ruler and the copy exchange their
// constructions. The live ruler must still be the one recorded, and a
// perspective ruler.
bool StepPerspectiveEdited(TRulerMngr& rulers, CUndoData& d, bool) {
  const int32_t id = d.dataVal1.all;
  TPerspectiveData* live = AsPerspective(RulerWithID(rulers, d.dataVal0.all, id));
  TPerspectiveData* kept = AsPerspective(d.dataObj.get<TRulerData>());
  if (live == nullptr || kept == nullptr || kept->FUniqueID != id) return false;
  live->exchangeAll(*kept);
  kept->setActiveStatusAll(false);
  return true;
}

// The same both ways: the copy holds what the live ruler does not.
template <class Kind, bool WithDensities>
bool StepKindEdited(TRulerMngr& rulers, CUndoData& d, bool) {
  const int32_t id = d.dataVal1.all;
  TRulerData* live = RulerWithID(rulers, d.dataVal0.all, id);
  TRulerData* kept = d.dataObj.get<TRulerData>();
  if (live == nullptr || kept == nullptr || kept->FUniqueID != id) return false;
  return ExchangeKindData<Kind>(*live, *kept, WithDensities);
}

const SRulerRow kRulerRows[] = {
    {udcnRulerInsert, &NoRulerObjects, nullptr, &StepRulerInserted},
    {udcnRulerDuplicate, &NoRulerObjects, nullptr, &StepRulerInserted},
    {udcnRulerRemove, &RemovedRuler, &KeepRuler, &StepRulerRemoved},
    {udcnRulerMove, &NoRulerObjects, nullptr, &StepRulerMoved},
    {udcnRulerActivate, &NoRulerObjects, nullptr, &StepRulerActivated},
    {udcnRulerName, &RulerTitles, &KeepRulerTitles, &StepRulerRenamed},
    {udcnRulerOption, &CopyOf<TPerspectiveData>, &KeepRuler, &StepPerspectiveEdited},
    {udcnRulerDens, &NoRulerObjects, nullptr, &StepRulerDensity},
    {udcnRulerVisible, &NoRulerObjects, nullptr, &StepRulerVisible},
    {udcnRulerPersEdit, &CopyOf<TPerspectiveData>, &KeepRuler, &StepPerspectiveEdited},
    {udcnRulerParallelEdit, &CopyOf<TParallelData>, &KeepRuler,
     &StepKindEdited<TParallelData, false>},
    {udcnRulerRadiantEdit, &CopyOf<TRadiantData>, &KeepRuler, &StepKindEdited<TRadiantData, true>},
    {udcnRulerCircleEdit, &CopyOf<TCircleRulerData>, &KeepRuler,
     &StepKindEdited<TCircleRulerData, true>},
};

// The row of a ruler command; nullptr for any other.
const SRulerRow* RulerRow(udCmdName ACmd) {
  for (const SRulerRow& row : kRulerRows)
    if (row.command == ACmd) return &row;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Masks

bool detail::BuildMaskRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs) {
  const SMaskRow* row = MaskRow(AArgs.cmdName);
  const CMaskMngr* masks = APaper.__getMaskMngr();
  const CLayerData* layer = APaper.getLayerData(AArgs.p0.value);
  if (row == nullptr || masks == nullptr || layer == nullptr) return false;
  if (!row->check(*masks, AArgs)) return false;
  sBox box = LayerFullBox(layer);
  if (row->ofArea && !TransformBox(AArgs, box)) return false;

  AData.layerID = layer->getUniqueID();
  AData.layerIdx = AArgs.p0.value;
  AData.setBox(box);
  row->keep(*masks, AData, AArgs);
  return true;
}

bool detail::StepMaskRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord, CLayerData* ALayer,
                            sBox& ABox, int32_t& ALayerIndex) {
  if (QR_BUG_IF(ARecord == nullptr)) return false;
  CMaskMngr* masks = APaper.__getMaskMngr();
  if (masks == nullptr) return false;
  CUndoData& d = *ARecord;
  const SMaskRow* row = MaskRow(d.cmdName);
  const bool redo = d.bNowRedo;
  if (row == nullptr || !row->step(APaper, *masks, d, redo)) return false;

  d.bNowRedo = !redo;
  if (row->ofArea) {
    ABox = kEmptyBox;
    ALayerIndex = d.layerIdx;
  } else {
    ABox = LayerFullBox(ALayer);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rulers

bool detail::BuildRulerRecord(TPaper& APaper, CUndoData& AData, TUndoPushArgs& AArgs) {
  const SRulerRow* row = RulerRow(AArgs.cmdName);
  const TRulerMngr* rulers = APaper.__getRulerMngr();
  const CLayerData* layer = APaper.getActiveLayerData();
  if (row == nullptr || rulers == nullptr || layer == nullptr) return false;
  if (!row->check(*rulers, AArgs)) return false;

  CUndoData& d = AData;
  d.layerID = layer->getUniqueID();
  d.layerIdx = APaper.ActiveLayer();
  d.setBox(LayerFullBox(layer));
  d.dataVal0.all = AArgs.p0.value;
  d.dataVal1.all = AArgs.p1.value;
  d.dataVal2.all = AArgs.p2.value;
  d.dataVal3.all = AArgs.p3.value;
  if (row->keep != nullptr) row->keep(d, AArgs);
  return true;
}

bool detail::StepRulerRecord(TPaper& APaper, std::unique_ptr<CUndoData>& ARecord, CLayerData*,
                             sBox& ABox, int32_t& ALayerIndex) {
  if (QR_BUG_IF(ARecord == nullptr)) return false;
  TRulerMngr* rulers = APaper.__getRulerMngr();
  if (rulers == nullptr) return false;
  CUndoData& d = *ARecord;
  // No ruler record exists without a row.
  const SRulerRow* row = RulerRow(d.cmdName);
  const bool redo = d.bNowRedo;
  if (row == nullptr || !row->step(*rulers, d, redo)) return false;

  d.bNowRedo = !redo;
  ABox = kEmptyBox;
  ALayerIndex = APaper.ActiveLayer();
  return true;
}
