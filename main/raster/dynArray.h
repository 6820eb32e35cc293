// Allocation that answers false instead of throwing, and the growable buffer
// records built on it. Image and document code never lets a memory shortage
// escape as an exception: every operation here reports it through its result.
//
// The records own their memory but copying one copies only the pointer, so a
// record is either handed on with DynArrayDetach or freed once by its owner.
// Memory comes from the malloc family; blocks from TryGetMem and
// DynArrayDetach are released with FreeMem.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

// Requests above this are refused before the allocator sees them. No buffer of
// the program comes near it, and some allocators abort on absurd requests
// instead of returning null.
inline constexpr uint64_t kTryGetMemLimit = uint64_t(1) << 40;

// Allocates size bytes. On failure p = nullptr and the result is false. A
// request for 0 bytes still gives a block, so a true result always means p can
// be used with FreeMem.
[[nodiscard]] bool TryGetMem(void*& p, uint64_t size);

template <class T>
[[nodiscard]] bool TryGetMem(T*& p, uint64_t size) {
  void* q = nullptr;
  const bool ok = TryGetMem(q, size);
  p = static_cast<T*>(q);
  return ok;
}

// Releases a block from TryGetMem or DynArrayDetach; nullptr is ignored.
void FreeMem(void* p);

// num elements of size bytes at ptr; empty when ptr is nullptr. num never
// claims more elements than the block holds.
struct SDynArray {
  int32_t num;
  void* ptr;
  int32_t size;
};

// A width x height grid (num = width * height) of elmsz-byte elements, rows one
// after the other.
struct SDynArray2D {
  sSize size;
  int32_t num;
  int32_t elmsz;
  void* ptr;
};

// Lists of 8-byte points.
struct SDynPos {
  int32_t num;
  TPoint* ptr;
};

struct SDynFPos {
  int32_t num;
  sFPos* ptr;
};

using PSDynArray = SDynArray*;
using PSDynArray2D = SDynArray2D*;

// --- SDynArray -------------------------------------------------------------

// Clears the counters and the pointer without freeing anything.
void DynArrayInit(SDynArray& a);
inline bool DynArrayIsValid(const SDynArray& a) {
  return a.ptr != nullptr;
}
inline int64_t DynArrayByteSize(const SDynArray& a) {
  return int64_t(a.num) * a.size;
}

// Sizes the array to num elements of size bytes. A different element size
// frees the old memory first; memory already holding num elements of that size
// answers true with its contents kept; otherwise the block is reallocated,
// keeping the common bytes. True when memory is present afterwards. Negative
// or oversized requests change nothing and answer false; a failed reallocation
// keeps the previous block and counters; a request for 0 bytes empties the
// array and answers false.
[[nodiscard]] bool DynArrayAlloc(SDynArray& a, int32_t size, int32_t num);

// Like DynArrayAlloc for an empty array; otherwise a new block receives the
// common bytes and replaces the old one. On failure the array is unchanged.
[[nodiscard]] bool DynArrayResize(SDynArray& a, int32_t size, int32_t num);

// With src holding memory: a is allocated like src and receives its bytes.
// With src empty: an empty a takes src's counters and src's counters are
// cleared (true); an a that holds memory is left alone (false).
[[nodiscard]] bool DynArrayAssign(SDynArray& a, SDynArray& src);

// Sets every byte to value; false for an empty array.
bool DynArrayFill(const SDynArray& a, uint8_t value);

// Frees the memory and clears the record.
void DynArrayFree(SDynArray& a);

// Hands the block to the caller (who releases it with FreeMem) and empties the
// record without freeing.
[[nodiscard]] void* DynArrayDetach(SDynArray& a);

// --- SDynArray2D -----------------------------------------------------------

void DynArray2DInit(SDynArray2D& a);
inline bool DynArray2DAssigned(const SDynArray2D& a) {
  return a.ptr != nullptr;
}
inline int64_t DynArray2DByteSize(const SDynArray2D& a) {
  return int64_t(a.num) * a.elmsz;
}
void DynArray2DFree(SDynArray2D& a);

// As DynArrayAlloc: freed first when elmsz differs; true at once when memory
// exists for the same w and h; otherwise size = (w, h), num = w * h and the
// block reallocated to elmsz * w * h bytes. w * h must fit num.
[[nodiscard]] bool DynArray2DAlloc(SDynArray2D& a, int32_t elmsz, int32_t w, int32_t h);

// Every byte set to value; false for an empty grid.
bool DynArray2DFillByte(const SDynArray2D& a, uint8_t value);

// The elmsz bytes at element copied into every element; false for an empty
// grid.
bool DynArray2DFill(const SDynArray2D& a, const void* element);

// --- Point lists -----------------------------------------------------------

void DynPosInit(SDynPos& a);
inline bool DynPosIsValid(const SDynPos& a) {
  return a.ptr != nullptr;
}
void DynPosFree(SDynPos& a);
// num points; true at once when memory exists for the same num.
[[nodiscard]] bool DynPosAlloc(SDynPos& a, int32_t num);

void DynFPosInit(SDynFPos& a);
inline bool DynFPosIsValid(const SDynFPos& a) {
  return a.ptr != nullptr;
}
void DynFPosFree(SDynFPos& a);
[[nodiscard]] bool DynFPosAlloc(SDynFPos& a, int32_t num);

// --- CDynStack -------------------------------------------------------------

// A fixed-capacity stack of fixed-size items for the scan-line seed fill. A
// push onto a full stack drops the item and sets the overflow flag, which
// stays set until the next resetStack; the fill reports the overflow after it
// finishes.
class CDynStack {
 public:
  // len slots of sz bytes; isOk tells whether the storage could be had.
  CDynStack(int32_t sz, int32_t len);
  ~CDynStack();
  CDynStack(const CDynStack&) = delete;
  CDynStack& operator=(const CDynStack&) = delete;

  bool isOk() const { return dataAry.ptr != nullptr; }
  bool isEmpty() const { return count < 1; }
  bool isFull() const { return count >= dataAry.num; }
  int32_t getCount() const { return count; }
  bool chkOverflow() const { return overflow; }

  // Empties the stack and clears the overflow flag; returns isOk.
  bool resetStack();
  // Copies the slot size's bytes from item onto the top; false (and overflow
  // set) when the stack is full.
  bool push(const void* item);
  // Removes the top item into item; false when empty.
  bool pop(void* item);
  // Removes the bottom (oldest) item into item, moving the rest down one slot;
  // false when empty.
  bool unshift(void* item);

 private:
  SDynArray dataAry;
  bool overflow;
  uint8_t* dataTop;
  int32_t count;
};
