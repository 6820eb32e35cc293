// The holders of undo records: TUndoObject, TUndoLayerList and the record
// list CUndoList.
#include "main/layers/undoUty.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>
#include <utility>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/rulers/rulerData.h"
#include "main/text/textData.h"

namespace {

// The test gate that addTop reads before each insertion; SetUndoListGate replaces it. While it is
// nullptr, every insertion goes ahead.
std::atomic<detail::fptrUndoListGate> gUndoListGate{nullptr};

// What each kind of held object needs: how it is freed and what it counts in
// the undo memory report.
struct SObjectKindOps {
  TUndoObjectKind kind;  // equal to the entry's index
  void (*destroy)(void*) noexcept;
  uint64_t (*memSize)(const void*);
};

void DestroyNothing(void*) noexcept {}

template <class T>
void Destroy(void* p) noexcept {
  delete static_cast<T*>(p);
}

uint64_t CountsNothing(const void*) {
  return 0;
}

template <class T>
uint64_t BytesOf(const void* p) {
  return static_cast<const T*>(p)->size();
}

template <class T>
uint64_t CalcMemSizeOf(const void* p) {
  return static_cast<const T*>(p)->calcMemSize();
}

uint64_t ImageBytes(const void* p) {
  return static_cast<const CBlockVMTC*>(p)->getImageDataBytes();
}

// Slots holding nullptr add nothing. Five slots with two empty add the bytes of the other three
// only.
uint64_t TextImagesBytes(const void* p) {
  uint64_t n = 0;
  for (const auto& image : *static_cast<const TUndoTextImages*>(p))
    if (image != nullptr) n += image->getImageDataBytes();
  return n;
}

// Gaps add 0, because memSize returns 0 for an empty holder. Referred-to layers count as well as
// owned ones, since memSize does not check ownership.
uint64_t LayerListBytes(const void* p) {
  uint64_t n = 0;
  for (const TUndoObject& entry : static_cast<const TUndoLayerList*>(p)->entries)
    n += entry.memSize();
  return n;
}

// OpsOf indexes this table directly by the kind's value, so the entries must stay in the enum's
// order. ObjectKindsComplete checks this when the code is compiled.
constexpr SObjectKindOps kObjectKinds[] = {
    {TUndoObjectKind::None, &DestroyNothing, &CountsNothing},
    {TUndoObjectKind::Block, &Destroy<TUndoBlock>, &BytesOf<TUndoBlock>},
    {TUndoObjectKind::Text, &Destroy<TUndoText>, &BytesOf<TUndoText>},
    {TUndoObjectKind::Image, &Destroy<CBlockVMTC>, &ImageBytes},
    {TUndoObjectKind::TextImages, &Destroy<TUndoTextImages>, &TextImagesBytes},
    {TUndoObjectKind::Layer, &Destroy<CLayerData>, &CalcMemSizeOf<CLayerData>},
    {TUndoObjectKind::LayerList, &Destroy<TUndoLayerList>, &LayerListBytes},
    {TUndoObjectKind::LayerMngr, &Destroy<CLayerMngr>, &CalcMemSizeOf<CLayerMngr>},
    {TUndoObjectKind::Mask, &Destroy<CMaskData>, &CalcMemSizeOf<CMaskData>},
    {TUndoObjectKind::MaskMngr, &Destroy<CMaskMngr>, &CalcMemSizeOf<CMaskMngr>},
    {TUndoObjectKind::Ruler, &Destroy<TRulerData>, &CountsNothing},
    {TUndoObjectKind::RulerMngr, &Destroy<TRulerMngr>, &CountsNothing},
    {TUndoObjectKind::FontList, &Destroy<TFontList>, &CalcMemSizeOf<TFontList>},
    // The document is only ever referred to.
    {TUndoObjectKind::Paper, &DestroyNothing, &CountsNothing},
};

// Checks that each entry's kind equals its index and that the table ends at Paper, the last
// enumerator. A new kind added without an entry, or an entry out of order, stops the build.
constexpr bool ObjectKindsComplete() {
  for (size_t i = 0; i < std::size(kObjectKinds); ++i)
    if (size_t(kObjectKinds[i].kind) != i) return false;
  return size_t(TUndoObjectKind::Paper) + 1 == std::size(kObjectKinds);
}
static_assert(ObjectKindsComplete(), "every kind of held object has its entry");

const SObjectKindOps& OpsOf(TUndoObjectKind kind) {
  return kObjectKinds[size_t(kind)];
}

}  // namespace

// ---------------------------------------------------------------------------
// TUndoObject

TUndoObject TUndoObject::block(TUndoBlock ABlock) {
  return TUndoObject(std::make_unique<TUndoBlock>(std::move(ABlock)));
}

TUndoObject TUndoObject::text(std::string_view ATitle) {
  return TUndoObject(std::make_unique<TUndoText>(ATitle));
}

// The source is left empty and not owning, so only one holder ever frees the object.
TUndoObject::TUndoObject(TUndoObject&& AOther) noexcept
    : FObject(std::exchange(AOther.FObject, nullptr)),
      FKind(std::exchange(AOther.FKind, TUndoObjectKind::None)),
      FOwned(std::exchange(AOther.FOwned, false)) {}

TUndoObject& TUndoObject::operator=(TUndoObject&& AOther) noexcept {
  // Without this guard, reset would free the owned object before it could be taken back from the
  // same holder.
  if (this != &AOther) {
    // Frees what this holder owns now, before it takes over the other's object.
    reset();
    FObject = std::exchange(AOther.FObject, nullptr);
    FKind = std::exchange(AOther.FKind, TUndoObjectKind::None);
    FOwned = std::exchange(AOther.FOwned, false);
  }
  return *this;
}

TUndoObject::~TUndoObject() {
  reset();
}

bool TUndoObject::adopt() noexcept {
  // Paper is refused, so the document is never marked as owned and is never freed through a
  // holder.
  if (FObject == nullptr || FKind == TUndoObjectKind::Paper) return false;
  FOwned = true;
  return true;
}

void TUndoObject::reset() noexcept {
  // A reference only forgets its address; only an owned object goes through its kind's destroy.
  if (FOwned) OpsOf(FKind).destroy(FObject);
  FObject = nullptr;
  FKind = TUndoObjectKind::None;
  FOwned = false;
}

// The view points into the held block or string. It stays valid only while this holder keeps that
// object.
std::string_view TUndoObject::bytes() const noexcept {
  if (const TUndoBlock* b = get<TUndoBlock>())
    return std::string_view(reinterpret_cast<const char*>(b->data()), b->size());
  if (const TUndoText* t = get<TUndoText>()) return *t;
  return {};
}

uint64_t TUndoObject::memSize() const {
  return FObject == nullptr ? 0 : OpsOf(FKind).memSize(FObject);
}

// Blocks and titles come out as new owned copies. An owned object of any other kind makes the call
// return false and leaves ACopy as it was. A reference is copied as a reference, and ACopy's reset
// has already cleared its ownership flag.
bool TUndoObject::cloneInto(TUndoObject& ACopy) const {
  if (FObject == nullptr) {
    ACopy.reset();
    return true;
  }
  if (const TUndoBlock* b = get<TUndoBlock>()) {
    ACopy = block(*b);
    return true;
  }
  if (const TUndoText* t = get<TUndoText>()) {
    ACopy = text(*t);
    return true;
  }
  if (FOwned) return false;
  ACopy.reset();
  ACopy.FObject = FObject;
  ACopy.FKind = FKind;
  return true;
}

// ---------------------------------------------------------------------------
// TUndoLayerList

CLayerData* TUndoLayerList::getLayer(int32_t AIndex) const {
  // A gap holds kind None, so get returns nullptr for it, just as for an index outside the list.
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return entries[size_t(AIndex)].get<CLayerData>();
}

// An empty pointer gives an empty entry, which getLayer reads as a gap.
void TUndoLayerList::addOwned(std::unique_ptr<CLayerData> ALayer) {
  entries.emplace_back(std::move(ALayer));
}

void TUndoLayerList::addReference(CLayerData& ALayer) {
  entries.push_back(TUndoObject::reference(ALayer));
}

// ---------------------------------------------------------------------------
// CUndoList

CUndoList::CUndoList(int32_t ALimit, bool ACanExtend)
    : FCapacity(std::max(ALimit, 4)), bCanExtend(ACanExtend) {}

CUndoList::~CUndoList() {
  deleteAll();
}

void CUndoList::changeLimit(int32_t ALimit, bool ACanExtend) {
  // The capacity is at least 4: a limit of 0 gives 4. Entries already in the list stay. Each later
  // addTop on a list that cannot extend removes at most one.
  FCapacity = std::max(ALimit, 4);
  bCanExtend = ACanExtend;
}

bool CUndoList::deleteAt(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return false;
  auto it = FItems.begin() + AIndex;
  // The record is freed when gone leaves scope, which is after the slot has been erased from the
  // deque.
  std::unique_ptr<CUndoData> gone = std::move(*it);
  FItems.erase(it);
  return true;
}

std::unique_ptr<CUndoData> CUndoList::extract(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  auto it = FItems.begin() + AIndex;
  std::unique_ptr<CUndoData> record = std::move(*it);
  FItems.erase(it);
  return record;
}

CUndoData* CUndoList::getAt(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[size_t(AIndex)].get();
}

// Pops from the back, the oldest end, so records are freed from oldest to newest. The count
// returned is taken before any are freed.
int32_t CUndoList::deleteAll() {
  const int32_t n = Count();
  while (!FItems.empty())
    FItems.pop_back();
  return n;
}

void CUndoList::deleteBottom() {
  // The back holds the oldest record, because addTop inserts at the front.
  if (!FItems.empty()) FItems.pop_back();
}

bool CUndoList::addTop(std::unique_ptr<CUndoData>&& ARecord) {
  if (ARecord == nullptr) return false;
  // The gate is asked before anything changes. If it answers false, the caller keeps ARecord and
  // the list stays as it was.
  const detail::fptrUndoListGate gate = gUndoListGate.load(std::memory_order_acquire);
  if (gate != nullptr && !gate()) return false;
  // Inserting at an end of a deque changes nothing when it throws, so a
  // record that does not fit is still the caller's, and the oldest entry
  // goes only once the new one is in: a failed push keeps the history.
  try {
    FItems.push_front(std::move(ARecord));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Only one entry goes per push. With a capacity of 4 and 4 entries, a fifth push gives 5 > 4, so
  // the oldest is removed and 4 remain.
  if (!bCanExtend && Count() > FCapacity) deleteBottom();
  return true;
}

detail::fptrUndoListGate detail::SetUndoListGate(fptrUndoListGate gate) {
  // Returns the previous gate, so a test can put it back afterwards.
  return gUndoListGate.exchange(gate, std::memory_order_acq_rel);
}

bool CUndoList::copy(const CUndoList& AOther) {
  if (&AOther == this) return true;
  // The copies are built in a separate deque first. If a clone fails, the partial copies are freed
  // with it and this list keeps its own records and settings.
  std::deque<std::unique_ptr<CUndoData>> items;
  for (const auto& record : AOther.FItems) {
    std::unique_ptr<CUndoData> copy = CUndoData::clone(*record);
    if (copy == nullptr) return false;
    items.push_back(std::move(copy));
  }
  deleteAll();
  FItems = std::move(items);
  FCapacity = AOther.FCapacity;
  bCanExtend = AOther.bCanExtend;
  return true;
}

void CUndoList::swap(CUndoList& AOther) noexcept {
  FItems.swap(AOther.FItems);
  std::swap(FCapacity, AOther.FCapacity);
  std::swap(bCanExtend, AOther.bCanExtend);
}

uint64_t CUndoList::getUsedMemSize() const {
  uint64_t n = 0;
  // Sums each record's own report of the memory it uses.
  for (const auto& record : FItems)
    n += record->getUsedMemSize();
  return n;
}
