#include "main/raster/MemoryPool.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "main/system/vmem.h"

TMemoryPool::TMemoryPool()
    : FNextCommit(nullptr),
      FReservedSize(0),
      FCommitUnitSize(0),
      FRemainingSize(0),
      FAllocationGuranularity(VmemAllocationGranularity()),
      FPageSize(VmemPageSize()) {}

TMemoryPool::TMemoryPool(size_t reserveSize, size_t unitSize) : TMemoryPool() {
  FCommitUnitSize = unitSize;
  const size_t g = FAllocationGuranularity;
  // A size that cannot be rounded up is left unreserved; CommitBlock then
  // answers nullptr.
  if (reserveSize <= SIZE_MAX - (g - 1)) ReserveMemory((reserveSize + g - 1) / g * g);
}

TMemoryPool::~TMemoryPool() {
  ReleaseAllBlock();
}

void* TMemoryPool::ReserveMemory(size_t reserveSize) {
  void* base = VmemReserve(reserveSize);
  if (base == nullptr) return nullptr;
  // Room for every block the ranges can hold, taken now so that recording
  // and giving back blocks later cannot fail for want of list memory.
  try {
    FReservedList.push_back(SReservedRange{base, reserveSize});
    if (FCommitUnitSize > 0) {
      const size_t blocks = (FReservedSize + reserveSize) / FCommitUnitSize;
      FDisusedList.reserve(blocks);
      FCommittedList.reserve(blocks / kCommittedListCapacity + 1);
    }
  } catch (const std::exception&) {  // bad_alloc, or length_error for absurd counts
    if (!FReservedList.empty() && FReservedList.back().base == base) FReservedList.pop_back();
    VmemRelease(base, reserveSize);
    return nullptr;
  }
  FReservedSize += reserveSize;
  FRemainingSize = reserveSize;
  FNextCommit = static_cast<uint8_t*>(base);
  return base;
}

bool TMemoryPool::recordCommitted(void* block) {
  try {
    for (auto& list : FCommittedList) {
      if (list.size() < kCommittedListCapacity) {
        list.push_back(block);
        return true;
      }
    }
    std::vector<void*> list;
    list.reserve(kCommittedListCapacity);
    list.push_back(block);
    FCommittedList.push_back(std::move(list));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void* TMemoryPool::CommitBlock() {
  if (!FDisusedList.empty()) {
    void* block = FDisusedList.front();
    if (!recordCommitted(block)) return nullptr;
    FDisusedList.erase(FDisusedList.begin());
    return block;
  }
  if (FCommitUnitSize == 0 || FNextCommit == nullptr || FRemainingSize < FCommitUnitSize) {
    return nullptr;
  }
  // A unit that is not a whole number of pages shares its edge pages with its
  // neighbours; committing a page twice keeps its contents.
  if (!VmemCommit(FNextCommit, FCommitUnitSize)) return nullptr;
  void* block = FNextCommit;
  if (!recordCommitted(block)) return nullptr;
  FNextCommit += FCommitUnitSize;
  FRemainingSize -= FCommitUnitSize;
  return block;
}

void* TMemoryPool::CommitBlock(size_t reserveSize) {
  if (FDisusedList.empty() && FCommitUnitSize > 0 && FRemainingSize < FCommitUnitSize) {
    if (ReserveMemory(reserveSize) == nullptr) return nullptr;
  }
  return CommitBlock();
}

bool TMemoryPool::DecommitBlock(void* ptr) {
  if (ptr == nullptr) return false;
  for (auto& list : FCommittedList) {
    auto it = std::find(list.begin(), list.end(), ptr);
    if (it == list.end()) continue;
    try {
      FDisusedList.push_back(ptr);
    } catch (const std::bad_alloc&) {
      return false;
    }
    list.erase(it);
    return true;
  }
  return false;
}

size_t TMemoryPool::GetCommitSize() const {
  size_t blocks = FDisusedList.size();
  for (const auto& list : FCommittedList)
    blocks += list.size();
  return blocks * FCommitUnitSize;
}

bool TMemoryPool::ReleaseAllBlock() {
  bool ok = true;
  for (const SReservedRange& r : FReservedList)
    ok = VmemRelease(r.base, r.size) && ok;
  // The blocks lay in the released ranges: none of them may be handed out
  // again, and commits wait for a new range.
  FReservedList.clear();
  FCommittedList.clear();
  FDisusedList.clear();
  FNextCommit = nullptr;
  FRemainingSize = 0;
  FReservedSize = 0;
  return ok;
}
