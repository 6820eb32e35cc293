// Structural undo records that take layers out of the stack or put them in:
// adding, deleting, moving and merging layers, layer sets and groups, and
// reordering the whole stack.
//
// Every handler checks everything it needs before it changes anything, so a
// failed step leaves the document as it was. Lists grow before the first
// layer moves, so that running out of memory cannot strand a layer.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperUndoComplexDetail.h"

namespace detail {

namespace {

// True for an empty list too; a gap entry fails it, unlike OwnedOrGaps.
bool AllOwned(const TUndoLayerList& AList) {
  return std::all_of(AList.entries.begin(), AList.entries.end(),
                     [](const TUndoObject& e) { return OwnsLayer(e); });
}

// Every step that changes stack membership ends here once its last layer has moved;
// StepInsertLayers calls only renumberIndex.
void Renumber(CLayerMngr& ALayers) {
  ALayers.chkCurIndex();
  ALayers.renumberIndex();
}

// The layer IDs of a block of 32-bit values.
std::vector<int32_t> IDsOf(const TUndoObject& ABlock) {
  // Four bytes per ID, copied with memcpy, so the block needs no alignment. Trailing bytes short
  // of a whole ID are dropped: 10 bytes give 2 IDs. That is why BuildInsertLayers requires a
  // multiple of four.
  std::vector<int32_t> ids;
  const std::string_view bytes = ABlock.bytes();
  ids.resize(bytes.size() / sizeof(int32_t));
  if (!ids.empty()) std::memcpy(ids.data(), bytes.data(), ids.size() * sizeof(int32_t));
  return ids;
}

// The inverse of IDsOf: IDs {7, 9} give an 8-byte block that IDsOf reads back as {7, 9}. It
// overloads the header's BlockOf by parameter type.
TUndoBlock BlockOf(const std::vector<int32_t>& AIDs) {
  TUndoBlock block(AIDs.size() * sizeof(int32_t));
  if (!AIDs.empty()) std::memcpy(block.data(), AIDs.data(), block.size());
  return block;
}

// Takes every layer off the stack and puts them back in the given order;
// the order must name each layer once (the caller checks).
void Rearrange(CLayerMngr& ALayers, const std::vector<const CLayerData*>& AOrder,
               std::vector<std::unique_ptr<CLayerData>>& AScratch) {
  // Layers are popped from the top, so no index shifts under the loop. The scratch vector is
  // passed in so that callers can reserve it before any layer moves, and push_back then cannot
  // allocate here.
  AScratch.clear();
  while (ALayers.getLayerCount() > 0)
    AScratch.push_back(ALayers.popAt(ALayers.getMaxIndex()));
  // Each wanted layer is appended at the top, so AOrder[0] ends at index 0. A moved-from slot
  // holds null and never matches a later want. A layer the order does not name stays in the
  // scratch and is destroyed by the final clear, hence the caller's check.
  for (const CLayerData* want : AOrder) {
    auto it = std::find_if(AScratch.begin(), AScratch.end(),
                           [&](const auto& p) { return p.get() == want; });
    (void)ALayers.insertAt(ALayers.getLayerCount(), std::move(*it));
  }
  AScratch.clear();
}

// Copies are sorted, so the callers' vectors keep their order. True when both name the same layers
// with none twice: {A, B} and {B, A} pass, while {A, A} and {A, A} fail on adjacent_find.
bool SamePointers(std::vector<const CLayerData*> a, std::vector<const CLayerData*> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b && std::adjacent_find(a.begin(), a.end()) == a.end();
}

}  // namespace

// ---- Builders

// 30, 52: a list of the n layers the merged layer stands for.
bool BuildBindGroup(TComplexBuild& b) {
  // n comes from p1 and must match the list exactly. The object moves into the record only after
  // every check, so a false leaves the arguments untouched.
  TUndoLayerList* list = OwnedList(b.a.object);
  const int32_t n = b.a.p1.value;
  if (list == nullptr || n < 0 || list->Count() != n || !AllOwned(*list)) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  // Set after SetRecordLayer, which had stored the ID of L(p0); p3 overrides it.
  b.r.layerID = b.a.p3.value;
  b.r.dataVal0.all = n;
  b.r.dataVal1.all = b.a.p2.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 32: the layers of the clipping group, owned, out of the stack.
bool BuildBindClippingGroupEx(TComplexBuild& b) {
  TUndoLayerList* list = OwnedList(b.a.object);
  if (list == nullptr || !AllOwned(*list) || !SetRecordLayer(b, b.a.p0.value)) return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 35, 37, 38, 39, 71: the new layer, already in the stack.
bool BuildAdded(TComplexBuild& b) {
  // No SetRecordLayer here: the layer is located by the ID in p1. p0 is kept as the index redo
  // puts it back at, and p2 as the index undo makes current.
  int32_t index;
  CLayerData* layer;
  if (!FindLayerByID(b.layers, b.a.p1.value, index, layer)) return false;
  SetRecordBox(b.r, FullBox(*layer));
  b.r.layerID = b.a.p1.value;
  b.r.layerIdx = b.a.p0.value;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p2.value;
  b.r.dataVal2.all = b.a.p3.value;
  // A reference only, since the stack owns the new layer until undo takes it out.
  b.r.dataObj = TUndoObject::reference(*layer);
  return true;
}

// 36: the layer about to be deleted, still in the stack (the edit then hands
// it over with adopt), or already taken out and handed in as O.
bool BuildDeleted(TComplexBuild& b) {
  int32_t index;
  CLayerData* layer;
  const int32_t id = b.a.p1.value;
  // A layer found in the stack stays owned by the stack. A handed-in one must carry the same ID,
  // and only then does the record take ownership of it.
  if (FindLayerByID(b.layers, id, index, layer)) {
    b.r.dataObj = TUndoObject::reference(*layer);
  } else if (OwnsLayer(b.a.object) && b.a.object.get<CLayerData>()->getUniqueID() == id) {
    layer = b.a.object.get<CLayerData>();
    b.r.dataObj = std::move(b.a.object);
  } else {
    return false;
  }
  SetRecordBox(b.r, FullBox(*layer));
  b.r.layerID = id;
  b.r.layerIdx = b.a.p0.value;
  b.r.dataVal0.all = b.a.p0.value;
  return true;
}

bool BuildMoved(TComplexBuild& b) {
  // findLayer turns the ID in p2 into an index; SetRecordLayer rejects an index without a layer.
  if (!SetRecordLayer(b, b.layers.findLayer(b.a.p2.value))) return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  return true;
}

// 41: entry 0 the lower layer before the merge, entry 1 the upper layer.
bool BuildBindBelow(TComplexBuild& b) {
  // p3 is the ID the step looks the lower layer up by, p1 the upper layer's ID, and p0 the index
  // the upper layer returns to on undo.
  TUndoLayerList* list = OwnedList(b.a.object);
  if (list == nullptr || list->Count() != 2 || !AllOwned(*list)) return false;
  if (!SetRecordLayer(b, b.layers.findLayer(b.a.p3.value))) return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataVal3.all = b.a.p3.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 42: the merged-away layers by layer index.
bool BuildBindAll(TComplexBuild& b) {
  TUndoLayerList* list = OwnedList(b.a.object);
  // Index 0 must hold a layer, the merged one; p1 then replaces the ID that SetRecordLayer stored.
  if (list == nullptr || !OwnedOrGaps(*list) || !SetRecordLayer(b, 0)) return false;
  b.r.layerID = b.a.p1.value;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 53: p3 is the ID of the layer made active.
bool BuildDelGroupLayers(TComplexBuild& b) {
  // An empty list passes AllOwned; redo requires it empty and fills it.
  TUndoLayerList* list = OwnedList(b.a.object);
  if (list == nullptr || !AllOwned(*list)) return false;
  if (!SetRecordLayer(b, b.layers.findLayer(b.a.p3.value))) return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 61, 63: an empty list the step fills.
bool BuildSetWithEmptyList(TComplexBuild& b) {
  TUndoLayerList* list = OwnedList(b.a.object);
  if (list == nullptr || list->Count() != 0) return false;
  if (!SetRecordLayer(b, b.a.p0.value)) return false;
  // Only the add-layerset command keeps p2, p3 and the ID in p1; its step makes dataVal2 active on
  // undo. The other command's record keeps the ID that SetRecordLayer read from L(p0).
  if (b.a.cmdName == udcnComplexAddLayerset) {
    b.r.layerID = b.a.p1.value;
    b.r.dataVal2.all = b.a.p2.value;
    b.r.dataVal3.all = b.a.p3.value;
  }
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// 64, 65, 75: owned layers; 76, 77: layers in the stack. Each command's
// builder adds what its step reads besides p0 and p1.
namespace {
// Accepts an empty list and, unlike the other builders, names no layer through SetRecordLayer.
bool BuildListOf(TComplexBuild& b, bool AOwned) {
  TUndoLayerList* list = OwnedList(b.a.object);
  if (list == nullptr) return false;
  for (const TUndoObject& e : list->entries)
    if (AOwned ? !OwnsLayer(e) : IndexInStack(b.layers, e) < 0) return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}
}  // namespace

bool BuildOwnedList(TComplexBuild& b) {
  return BuildListOf(b, true);
}

bool BuildListInStack(TComplexBuild& b) {
  return BuildListOf(b, false);
}

// 64: p1 the end index and p3 the end marker's ID name the record; p2 the
// index made active.
bool BuildDeletedSet(TComplexBuild& b) {
  // Reuses BuildListOf's checks, then overrides layerIdx and layerID. StepDeleteLayerset reads p1
  // back from dataVal1 as the end marker's index.
  if (!BuildListOf(b, true)) return false;
  b.r.layerIdx = b.a.p1.value;
  b.r.layerID = b.a.p3.value;
  b.r.dataVal2.all = b.a.p2.value;
  return true;
}

// 65: p0 the merged layer's index and p1 its ID name the record; p2 and p3
// the range redo merges again.
bool BuildMergedSet(TComplexBuild& b) {
  // StepMergeLayerset puts the merged layer back at layerIdx and finds it by layerID. dataVal3 is
  // also the index undo makes active.
  if (!BuildListOf(b, true)) return false;
  b.r.layerIdx = b.a.p0.value;
  b.r.layerID = b.a.p1.value;
  b.r.dataVal2.all = b.a.p2.value;
  b.r.dataVal3.all = b.a.p3.value;
  return true;
}

// 67: O the stack order to restore, P the two new set markers.
bool BuildSetFromSelected(TComplexBuild& b) {
  TUndoLayerList* order = OwnedList(b.a.object);
  TUndoLayerList* markers = OwnedList(b.a.pointer);
  if (order == nullptr || markers == nullptr || markers->Count() != 2) return false;
  for (const TUndoObject& e : markers->entries)
    if (IndexInStack(b.layers, e) < 0) return false;
  // The order entries must be references, not owners, because those layers stay in the stack while
  // the order is kept.
  for (const TUndoObject& e : order->entries)
    if (e.get<CLayerData>() == nullptr || e.owns()) return false;
  if (!SetRecordLayer(b, b.a.p1.value)) return false;
  b.r.layerIdx = b.a.p0.value;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  b.r.dataPtr = std::move(b.a.pointer);
  return true;
}

// 74: the layer IDs in stack order before the edit.
bool BuildInsertLayers(TComplexBuild& b) {
  // The block's size must be a multiple of four, e.g. 12 bytes for three IDs; an empty block
  // passes.
  if (b.a.object.get<TUndoBlock>() == nullptr || b.a.object.bytes().size() % sizeof(int32_t) != 0)
    return false;
  b.r.dataVal0.all = b.a.p0.value;
  b.r.dataVal1.all = b.a.p1.value;
  b.r.dataObj = std::move(b.a.object);
  return true;
}

// ---- Steps

bool StepBindGroup(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  const int32_t at = s.r.layerIdx;
  const int32_t n = s.r.dataVal0.all;
  if (list == nullptr || n < 0 || at < 0) return false;
  if (!s.redo) {
    if (list->Count() != n || !AllOwned(*list) || !s.layers.chkIndex(at)) return false;
    // The list may be empty (n 0), and clear keeps capacity, so reserving one slot here means
    // addOwned cannot allocate after layers have moved.
    list->entries.reserve(1);
    // Entry k goes in at at + k and pushes the merged layer up: with at 3 and n 2 it ends at 5,
    // which is at + n, where it is popped.
    for (int32_t k = 0; k < n; ++k)
      (void)PutIn(s.layers, list->entries[size_t(k)], at + k);
    std::unique_ptr<CLayerData> merged = s.layers.popAt(at + n);
    list->entries.clear();
    list->addOwned(std::move(merged));
  } else {
    // The sum is widened so that at + n cannot overflow. The merged layer goes in at at, then each
    // pop at at + 1 takes the next layer above it, so the list receives them in stack order.
    if (list->Count() != 1 || !OwnsLayer(list->entries[0]) ||
        int64_t(at) + n > s.layers.getLayerCount())
      return false;
    list->entries.reserve(size_t(n));
    (void)PutIn(s.layers, list->entries[0], at);
    list->entries.clear();
    for (int32_t k = 0; k < n; ++k)
      list->addOwned(s.layers.popAt(at + 1));
  }
  Renumber(s.layers);
  const CLayerData* layer = s.layers.getLayer(at);
  // Falls back to the record's box when no layer is at that index.
  s.box = layer != nullptr ? FullBox(*layer) : RecordBox(s.r);
  s.active = at;
  return true;
}

bool StepBindClippingGroupEx(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  const int32_t lo = s.r.dataVal0.all;
  const int32_t hi = s.r.dataVal2.all;
  // dataVal0 and dataVal2 are the lowest and highest index of the group; dataVal1 is the index
  // undo makes active.
  if (list == nullptr || lo < 0 || hi < lo) return false;
  if (!s.redo) {
    if (!AllOwned(*list) || !s.layers.chkIndex(lo)) return false;
    list->entries.reserve(1);
    std::unique_ptr<CLayerData> merged = s.layers.popAt(lo);
    // Every entry goes in at lo in list order, so the last entry ends lowest. Redo fills the list
    // from hi down to lo, so entry 0 is the layer that sat at hi, and it returns there.
    for (TUndoObject& e : list->entries)
      (void)PutIn(s.layers, e, lo);
    list->entries.clear();
    list->addOwned(std::move(merged));
    s.active = s.r.dataVal1.all;
  } else {
    if (list->Count() != 1 || !OwnsLayer(list->entries[0]) || hi >= s.layers.getLayerCount())
      return false;
    // Reserved before any layer moves. The merged layer is released from entry 0 before the list
    // is cleared, so it is not destroyed with the list.
    list->entries.reserve(size_t(hi - lo + 2));
    std::unique_ptr<CLayerData> merged = list->entries[0].release<CLayerData>();
    list->entries.clear();
    for (int32_t i = hi; i >= lo; --i)
      list->addOwned(s.layers.popAt(i));
    (void)s.layers.insertAt(lo, std::move(merged));
    s.active = lo;
  }
  Renumber(s.layers);
  s.box = RecordBox(s.r);
  return true;
}

bool StepAdded(TComplexStep& s) {
  if (!s.redo) {
    int32_t index;
    CLayerData* layer;
    if (!FindLayerByID(s.layers, s.r.layerID, index, layer)) return false;
    // For the text command, the box is read from the layer while it is still in the stack and
    // stored, so the redo side reports the same box.
    if (s.r.cmdName == udcnComplexAddTextLayer) SetRecordBox(s.r, layer->textBox());
    TakeOut(s.r.dataObj, s.layers.removeAt(index));
    // The undo side reads the current index back from the manager after setting it, and does not
    // renumber.
    s.layers.setCurIndex(s.r.dataVal1.all);
    s.active = s.layers.getCurIndex();
  } else {
    if (!OwnsLayer(s.r.dataObj)) return false;
    const int32_t at = PutIn(s.layers, s.r.dataObj, s.r.dataVal0.all);
    Renumber(s.layers);
    s.active = at;
  }
  s.box = RecordBox(s.r);
  return true;
}

bool StepDeleted(TComplexStep& s) {
  // Read before either branch so that undo can report the box of the layer it puts back. The
  // pointer stays valid after PutIn hands the layer to the stack.
  const CLayerData* layer = s.r.dataObj.get<CLayerData>();
  if (s.redo) {
    int32_t index;
    CLayerData* found;
    if (!FindLayerByID(s.layers, s.r.layerID, index, found)) return false;
    layer = found;
    TakeOut(s.r.dataObj, s.layers.removeAt(index));
    s.active = s.layers.getCurIndex();
  } else {
    if (!OwnsLayer(s.r.dataObj)) return false;
    const int32_t at = PutIn(s.layers, s.r.dataObj, s.r.dataVal0.all);
    Renumber(s.layers);
    s.active = at;
  }
  // Text layers report their text box; other layers report the box the builder stored.
  s.box = layer->isTextLayer() ? layer->textBox() : RecordBox(s.r);
  return true;
}

bool StepMoved(TComplexStep& s) {
  int32_t index;
  CLayerData* layer;
  if (!FindLayerByID(s.layers, s.r.layerID, index, layer)) return false;
  // Only the record's own layer may be moved back.
  if (index != s.r.dataVal1.all) return false;
  const int32_t at = s.layers.moveLayer(s.r.dataVal0.all, s.r.dataVal1.all);
  if (at < 0) return false;
  s.active = at;
  // The two values trade places, so the next step expects the layer at the other index and moves
  // it back; flip stays true.
  s.r.swapValue01();
  s.box = RecordBox(s.r);
  return true;
}

bool StepBindBelow(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr || list->Count() != 2 || !OwnsLayer(list->entries[0])) return false;
  int32_t lower;
  CLayerData* found;
  if (!s.redo) {
    if (!OwnsLayer(list->entries[1])) return false;
    // Both the merged layer here and the lower layer on redo are looked up by the ID in dataVal3.
    if (!FindLayerByID(s.layers, s.r.dataVal3.all, lower, found)) return false;
    // The kept lower layer takes the merged layer's place, and entry 0 then owns the merged layer,
    // ready for redo.
    TradeWithStack(s.layers, list->entries[0], lower);
    (void)PutIn(s.layers, list->entries[1], s.r.dataVal0.all);
    // Emptied rather than left as a reference, since redo takes an empty entry 1 as the sign that
    // the upper layer is in the stack.
    list->entries[1] = TUndoObject();
    s.active = s.r.dataVal0.all;
  } else {
    int32_t upper;
    CLayerData* upperLayer;
    if (!list->entries[1].empty()) return false;
    if (!FindLayerByID(s.layers, s.r.dataVal1.all, upper, upperLayer)) return false;
    if (!FindLayerByID(s.layers, s.r.dataVal3.all, lower, found) || lower == upper) return false;
    TakeOut(list->entries[1], s.layers.popAt(upper));
    // Popping the upper layer shifts the lower one down when the upper sat below it, so its index
    // is looked up again.
    lower = s.layers.indexOf(found);
    TradeWithStack(s.layers, list->entries[0], lower);
    s.active = lower;
  }
  Renumber(s.layers);
  s.box = RecordBox(s.r);
  return true;
}

bool StepBindAll(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr) return false;
  const int32_t n = list->Count();
  if (!s.redo) {
    // dataPtr must not own a layer here; after redo it holds only a reference to the merged layer
    // in the stack.
    if (!s.layers.chkIndex(0) || OwnsLayer(s.r.dataPtr) || !OwnedOrGaps(*list)) return false;
    s.r.dataPtr = TUndoObject(s.layers.popAt(0));
    // The list is indexed by layer index, and a gap marks a layer that stayed in the stack. With
    // entries [A, gap, C] and stack [M, B], popping M and putting A at 0 and C at 2 gives [A, B,
    // C].
    for (int32_t i = 0; i < n; ++i)
      if (!list->entries[size_t(i)].empty()) (void)PutIn(s.layers, list->entries[size_t(i)], i);
    s.active = s.r.dataVal0.all;
  } else {
    if (!OwnsLayer(s.r.dataPtr)) return false;
    for (int32_t i = 0; i < n; ++i) {
      const TUndoObject& e = list->entries[size_t(i)];
      // Checked for every entry before anything moves.
      if (!e.empty() && IndexInStack(s.layers, e) != i) return false;
    }
    // Taken out from the top down so lower indexes hold: [A, B, C] loses C and A, leaving [B], and
    // M goes back in at 0.
    for (int32_t i = n - 1; i >= 0; --i)
      if (!list->entries[size_t(i)].empty()) TakeOut(list->entries[size_t(i)], s.layers.popAt(i));
    (void)PutIn(s.layers, s.r.dataPtr, 0);
    s.active = 0;
  }
  Renumber(s.layers);
  s.box = RecordBox(s.r);
  return true;
}

bool StepDelGroupLayers(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  const int32_t first = s.r.dataVal0.all;
  const int32_t n = s.r.dataVal1.all;
  if (list == nullptr || first < 0 || n < 0) return false;
  if (s.redo) {
    // Redo pops at first n times, each pop moving the next layer down into that slot, so the list
    // gets them in stack order.
    if (list->Count() != 0 || int64_t(first) + n > s.layers.getLayerCount()) return false;
    list->entries.reserve(size_t(n));
    for (int32_t k = 0; k < n; ++k)
      list->addOwned(s.layers.popAt(first));
    s.active = s.r.layerIdx;
  } else {
    if (!AllOwned(*list)) return false;
    // Each entry goes back at first + k, so list order becomes stack order again.
    for (int32_t k = 0; k < list->Count(); ++k)
      (void)PutIn(s.layers, list->entries[size_t(k)], first + k);
    list->entries.clear();
    s.active = first;
  }
  Renumber(s.layers);
  // Both the record's box and the reported box become the full box of the active layer, or an
  // empty box when no layer is at that index.
  const CLayerData* shown = s.layers.getLayer(s.active);
  const sBox full = shown != nullptr ? FullBox(*shown) : sBox{0, 0, 0, 0};
  SetRecordBox(s.r, full);
  s.box = full;
  return true;
}

bool StepAddLayerset(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr) return false;
  if (!s.redo) {
    int32_t begin;
    CLayerData* marker;
    if (list->Count() != 0 || !FindLayerByID(s.layers, s.r.layerID, begin, marker)) return false;
    // The pair must be adjacent: the begin marker at begin, and its own end marker directly above
    // it.
    const CLayerData* end = s.layers.getLayer(begin + 1);
    if (marker->LayerType() != ltSetBegin || end == nullptr || end->LayerType() != ltSetEnd ||
        marker->LayerSetPair() != end)
      return false;
    list->entries.reserve(2);
    // The end marker is popped first so the begin marker's index stays valid; the list still
    // receives them begin first.
    std::unique_ptr<CLayerData> endLayer = s.layers.popAt(begin + 1);
    list->addOwned(s.layers.popAt(begin));
    list->addOwned(std::move(endLayer));
    s.active = s.r.dataVal2.all;
  } else {
    if (list->Count() != 2 || !AllOwned(*list)) return false;
    const CLayerData* begin = list->getLayer(0);
    if (begin->LayerType() != ltSetBegin || list->getLayer(1)->LayerType() != ltSetEnd)
      return false;
    // This is the index the begin marker kept when it left. The end marker goes in there first,
    // then the begin marker goes in front of it, lifting the end marker to at + 1.
    const int32_t at = begin->getIndex();
    const CLayerData* end = list->getLayer(1);
    (void)PutIn(s.layers, list->entries[1], at);
    (void)PutIn(s.layers, list->entries[0], at);
    list->entries.clear();
    s.active = s.layers.indexOf(end);
  }
  Renumber(s.layers);
  s.box = RecordBox(s.r);
  return true;
}

bool StepInsertLayerset(TComplexStep& s) {
  int32_t begin;
  CLayerData* marker;
  if (!FindLayerByID(s.layers, s.r.dataVal2.all, begin, marker) ||
      marker->LayerType() != ltSetBegin)
    return false;
  // The set is found by its begin marker's ID in dataVal2 and moved by index; redo and undo read
  // different index pairs from the record.
  const int32_t end = s.layers.indexOf(marker->LayerSetPair());
  if (end < 0) return false;
  const bool moved = s.redo ? s.layers.MoveLayerSet(s.r.dataVal0.all, s.r.dataVal1.all)
                            : s.layers.MoveLayerSet(end, s.r.dataVal3.all);
  if (!moved) return false;
  // The active index follows the end marker wherever the move left it.
  s.active = s.layers.indexOf(marker->LayerSetPair());
  s.box = RecordBox(s.r);
  return true;
}

namespace {

// The layers from the end marker at endIndex down to its begin marker go to
// the front of the list, so that it keeps stack order. False, nothing
// changed, unless endIndex holds an end marker paired in the stack.
bool TakeSetOut(CLayerMngr& ALayers, int32_t AEndIndex, TUndoLayerList& AList) {
  const CLayerData* end = ALayers.getLayer(AEndIndex);
  if (end == nullptr || end->LayerType() != ltSetEnd) return false;
  const int32_t begin = ALayers.indexOf(end->LayerSetPair());
  // The begin marker must be in the stack and not above the end marker.
  if (begin < 0 || begin > AEndIndex) return false;
  std::vector<TUndoObject> taken;
  taken.reserve(size_t(AEndIndex - begin + 1) + AList.entries.size());
  for (int32_t i = AEndIndex; i >= begin; --i)
    taken.emplace_back(ALayers.popAt(i));
  // Pops ran from the top, so reversing restores stack order: begin 2 and end 4 give [L2, L3, L4],
  // followed by whatever the list already held.
  std::reverse(taken.begin(), taken.end());
  for (TUndoObject& e : AList.entries)
    taken.push_back(std::move(e));
  AList.entries = std::move(taken);
  return true;
}

// The entries go in at index from the last to the first and leave the list.
void PutListIn(CLayerMngr& ALayers, TUndoLayerList& AList, int32_t AIndex) {
  // Each entry goes in at the same index, so the first ends lowest: [B, X, E] at 5 gives B at 5, X
  // at 6 and E at 7. By then the entries are references and are dropped.
  for (auto it = AList.entries.rbegin(); it != AList.entries.rend(); ++it)
    (void)PutIn(ALayers, *it, AIndex);
  AList.entries.clear();
}

}  // namespace

bool StepDuplicateLayerset(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr) return false;
  if (!s.redo) {
    int32_t end;
    CLayerData* marker;
    if (list->Count() != 0 || !FindLayerByID(s.layers, s.r.layerID, end, marker)) return false;
    if (!TakeSetOut(s.layers, end, *list)) return false;
    // The record's layerID must belong to an end marker; TakeSetOut also refuses one that is
    // unpaired.
    s.active = s.r.dataVal1.all - 1;
  } else {
    if (!AllOwned(*list)) return false;
    PutListIn(s.layers, *list, s.r.dataVal1.all);
    s.active = s.r.dataVal0.all;
  }
  Renumber(s.layers);
  s.box = RecordBox(s.r);
  return true;
}

bool StepDeleteLayerset(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr) return false;
  if (!s.redo) {
    if (list->Count() == 0 || !AllOwned(*list)) return false;
    // Taken before PutListIn clears the list; the last entry's layer becomes active once it is
    // back in the stack.
    const CLayerData* last = list->getLayer(list->Count() - 1);
    PutListIn(s.layers, *list, s.r.dataVal0.all);
    Renumber(s.layers);
    s.active = s.layers.indexOf(last);
  } else {
    // dataVal1 is the end marker's index, which the builder took from p1.
    if (list->Count() != 0 || !TakeSetOut(s.layers, s.r.dataVal1.all, *list)) return false;
    Renumber(s.layers);
    s.active = s.r.dataVal2.all;
  }
  s.box = RecordBox(s.r);
  return true;
}

bool StepMergeLayerset(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr || !AllOwned(*list)) return false;
  const int32_t at = s.r.layerIdx;
  if (!s.redo) {
    int32_t merged;
    CLayerData* found;
    if (!FindLayerByID(s.layers, s.r.layerID, merged, found)) return false;
    std::vector<TUndoObject> rest;
    rest.reserve(1);
    // rest is reserved before the merged layer is popped, and then replaces the entries, which
    // PutIn has turned into references.
    rest.emplace_back(s.layers.popAt(merged));
    // Every entry goes in at at, so the last one ends lowest. This matches redo, which fills the
    // list from hi down to lo.
    for (TUndoObject& e : list->entries)
      (void)PutIn(s.layers, e, at);
    list->entries = std::move(rest);
    s.active = s.r.dataVal3.all;
  } else {
    const int32_t lo = s.r.dataVal2.all;
    const int32_t hi = s.r.dataVal3.all;
    // After the pops, the merged layer goes in at layerIdx, which need not equal lo.
    if (list->Count() != 1 || lo < 0 || hi < lo || hi >= s.layers.getLayerCount()) return false;
    std::vector<TUndoObject> set;
    set.reserve(size_t(hi - lo + 1));
    std::unique_ptr<CLayerData> merged = list->entries[0].release<CLayerData>();
    for (int32_t i = hi; i >= lo; --i)
      set.emplace_back(s.layers.popAt(i));
    list->entries = std::move(set);
    (void)s.layers.insertAt(at, std::move(merged));
    s.active = at;
  }
  Renumber(s.layers);
  s.box = RecordBox(s.r);
  return true;
}

bool StepSetFromSelected(TComplexStep& s) {
  TUndoLayerList* order = OwnedList(s.r.dataObj);
  TUndoLayerList* markers = OwnedList(s.r.dataPtr);
  if (order == nullptr || markers == nullptr || markers->Count() != 2) return false;
  // now is the stack before the step; after is what the stack will hold once the markers leave
  // (undo) or join (redo).
  std::vector<const CLayerData*> now;
  for (const auto& layer : s.layers)
    now.push_back(layer.get());
  std::vector<const CLayerData*> after = now;
  if (!s.redo) {
    for (const TUndoObject& e : markers->entries) {
      const int32_t i = IndexInStack(s.layers, e);
      if (i < 0) return false;
      after.erase(std::find(after.begin(), after.end(), e.get<CLayerData>()));
    }
  } else {
    if (!AllOwned(*markers)) return false;
    for (const TUndoObject& e : markers->entries)
      after.push_back(e.get<CLayerData>());
  }
  std::vector<const CLayerData*> wanted;
  for (const TUndoObject& e : order->entries)
    wanted.push_back(e.get<CLayerData>());
  // The kept order must name exactly those layers, each once, which Rearrange relies on.
  if (!SamePointers(after, wanted)) return false;

  // The present order, as references, replaces dataObj afterwards, so the next step restores it.
  auto saved = std::make_unique<TUndoLayerList>();
  saved->entries.reserve(now.size());
  for (const auto& layer : s.layers)
    saved->addReference(*layer);
  std::vector<std::unique_ptr<CLayerData>> scratch;
  scratch.reserve(after.size());
  // Markers leave from wherever they are, or join at the top; Rearrange then puts every layer in
  // the kept order.
  if (!s.redo) {
    for (TUndoObject& e : markers->entries)
      TakeOut(e, s.layers.popAt(IndexInStack(s.layers, e)));
    s.active = s.r.dataVal0.all;
  } else {
    for (TUndoObject& e : markers->entries)
      (void)PutIn(s.layers, e, s.layers.getLayerCount());
    s.active = s.r.dataVal1.all;
  }
  Rearrange(s.layers, wanted, scratch);
  s.r.dataObj = TUndoObject(std::move(saved));
  Renumber(s.layers);
  s.box = RecordBox(s.r);
  return true;
}

bool StepInsertLayers(TComplexStep& s) {
  if (s.r.dataObj.get<TUndoBlock>() == nullptr) return false;
  const std::vector<int32_t> ids = IDsOf(s.r.dataObj);
  std::vector<int32_t> savedIDs;
  std::vector<const CLayerData*> now;
  for (const auto& layer : s.layers) {
    savedIDs.push_back(layer->getUniqueID());
    now.push_back(layer.get());
  }
  std::vector<const CLayerData*> wanted;
  for (int32_t id : ids)
    wanted.push_back(s.layers.getLayer(s.layers.findLayer(id)));
  // Every ID must name a layer in the stack, and together the IDs must name each layer exactly
  // once.
  if (std::find(wanted.begin(), wanted.end(), nullptr) != wanted.end() ||
      !SamePointers(now, wanted))
    return false;
  TUndoObject saved = TUndoObject::block(BlockOf(savedIDs));
  std::vector<std::unique_ptr<CLayerData>> scratch;
  scratch.reserve(now.size());
  const int32_t pos = s.r.dataVal0.all;
  // The layer that will sit at pos after the rearrangement.
  const CLayerData* shown =
      pos >= 0 && pos < int32_t(wanted.size()) ? wanted[size_t(pos)] : nullptr;
  Rearrange(s.layers, wanted, scratch);
  s.r.dataObj = std::move(saved);
  s.active = pos;
  if (shown != nullptr) {
    auto it = std::find(now.begin(), now.end(), shown);
    // dataVal0 becomes that layer's index in the old order, so the reverse step makes it active
    // again: with now [A, B, C], wanted [C, A, B] and pos 0, active is 0 and dataVal0 becomes 2.
    s.r.dataVal0.all = int32_t(it - now.begin());
  }
  s.layers.renumberIndex();
  s.box = RecordBox(s.r);
  return true;
}

namespace {

// Each listed layer leaves the stack (found where it is).
bool TakeListedOut(CLayerMngr& ALayers, TUndoLayerList& AList) {
  // Every entry is checked before any leaves. Each index is looked up again because every pop
  // shifts the layers above it.
  for (const TUndoObject& e : AList.entries)
    if (IndexInStack(ALayers, e) < 0) return false;
  for (TUndoObject& e : AList.entries)
    TakeOut(e, ALayers.popAt(IndexInStack(ALayers, e)));
  return true;
}

// The listed layers return at their own indexes, from the last to the first.
bool PutListedIn(CLayerMngr& ALayers, TUndoLayerList& AList) {
  if (!AllOwned(AList)) return false;
  // Each layer returns at the index it kept when it left, and PutIn appends beyond the top. With
  // stack [A, C] and entries B (1) and D (3), D goes in at 2, then B at 1 lifts D to 3.
  for (auto it = AList.entries.rbegin(); it != AList.entries.rend(); ++it)
    (void)PutIn(ALayers, *it, it->get<CLayerData>()->getIndex());
  return true;
}

}  // namespace

bool StepListed(TComplexStep& s) {
  TUndoLayerList* list = OwnedList(s.r.dataObj);
  if (list == nullptr) return false;
  const bool deleted = s.r.cmdName == udcnComplexDeleteLayers;
  // Delete-layers inserts on undo and removes on redo; the other listed commands do the reverse.
  const bool insert = deleted ? !s.redo : s.redo;
  if (!(insert ? PutListedIn(s.layers, *list) : TakeListedOut(s.layers, *list))) return false;
  Renumber(s.layers);
  // dataVal1 is the active index on the redo side, dataVal0 on the undo side.
  s.active = s.redo ? s.r.dataVal1.all : s.r.dataVal0.all;
  s.box = RecordBox(s.r);
  return true;
}

}  // namespace detail
