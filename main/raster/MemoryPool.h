// A page pool: address space reserved in large ranges and committed in blocks
// of one fixed unit. Blocks given back stay committed and are handed out again
// before new address space is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TMemoryPool {
 public:
  // No range and no unit: CommitBlock gives nothing until a unit is set by the
  // other constructor.
  TMemoryPool();
  // Reserves reserveSize rounded up to the allocation granularity; blocks are
  // unitSize bytes.
  TMemoryPool(size_t reserveSize, size_t unitSize);
  ~TMemoryPool();
  TMemoryPool(const TMemoryPool&) = delete;
  TMemoryPool& operator=(const TMemoryPool&) = delete;

  // Reserves a new range and makes it the one blocks are committed from (what
  // was left of the previous range is not used again). nullptr on failure,
  // with the pool unchanged.
  void* ReserveMemory(size_t reserveSize);

  // A given-back block when there is one (the oldest first), else the next
  // unit of the current range committed read-write; nullptr when no unit
  // remains or the commit fails.
  [[nodiscard]] void* CommitBlock();
  // The same, reserving a new range of reserveSize bytes first when no unit
  // remains.
  [[nodiscard]] void* CommitBlock(size_t reserveSize);

  // Gives a committed block back for reuse (it stays committed); false when
  // ptr is not a block handed out and not yet given back.
  bool DecommitBlock(void* ptr);

  // Bytes held in blocks, handed out or given back.
  size_t GetCommitSize() const;

  // Releases every reserved range and forgets every block; true when all
  // releases succeeded.
  bool ReleaseAllBlock();

 private:
  struct SReservedRange {
    void* base;
    size_t size;
  };
  // Each inner list holds up to this many committed blocks.
  static constexpr size_t kCommittedListCapacity = 1024;

  bool recordCommitted(void* block);

  std::vector<SReservedRange> FReservedList;
  std::vector<std::vector<void*>> FCommittedList;
  std::vector<void*> FDisusedList;
  uint8_t* FNextCommit;
  size_t FReservedSize;
  size_t FCommitUnitSize;
  size_t FRemainingSize;
  size_t FAllocationGuranularity;
  size_t FPageSize;
};
