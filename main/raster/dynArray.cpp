#include "main/raster/dynArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The byte size of count elements of elemSize bytes, or -1 when either is
// negative or the product exceeds what TryGetMem accepts. Computed in 64 bits:
// two 32-bit factors cannot overflow it.
int64_t checkedByteSize(int64_t elemSize, int64_t count) {
  if (elemSize < 0 || count < 0) return -1;
  const int64_t bytes = elemSize * count;
  if (uint64_t(bytes) > kTryGetMemLimit) return -1;
  return bytes;
}

// Resizes the block at p to bytes (> 0), keeping the common contents. On
// failure p is left as it was and the result is false.
bool reallocBlock(void*& p, int64_t bytes) {
  void* q = std::realloc(p, size_t(bytes));
  if (q == nullptr) return false;
  p = q;
  return true;
}

// The shared sizing rule of the one-dimensional records and the point lists:
// a different element size drops the old block first, an existing block for
// the same count is kept as it is, and otherwise the block is reallocated.
// The counters change only with the block, so they never claim more than it
// holds.
template <class Ptr>
bool allocRecord(Ptr& ptr, int32_t& num, int32_t& size, int32_t newSize, int32_t newNum) {
  const int64_t bytes = checkedByteSize(newSize, newNum);
  if (bytes < 0) return false;
  if (newSize != size) {
    FreeMem(ptr);
    ptr = nullptr;
    num = 0;
    size = newSize;
  }
  if (ptr != nullptr && newNum == num) return true;
  if (bytes == 0) {
    FreeMem(ptr);
    ptr = nullptr;
    num = 0;
    return false;
  }
  void* p = ptr;
  if (!reallocBlock(p, bytes)) return false;
  ptr = static_cast<Ptr>(p);
  num = newNum;
  return true;
}

// Copies the elemSize bytes at element into every one of count elements at
// dst, doubling the filled run each step.
void fillElements(uint8_t* dst, int64_t count, int64_t elemSize, const void* element) {
  const int64_t total = count * elemSize;
  if (total <= 0) return;
  std::memcpy(dst, element, size_t(elemSize));
  int64_t done = elemSize;
  while (done < total) {
    const int64_t n = std::min(done, total - done);
    std::memcpy(dst + done, dst, size_t(n));
    done += n;
  }
}

}  // namespace

bool TryGetMem(void*& p, uint64_t size) {
  p = nullptr;
  if (size > kTryGetMemLimit) return false;
  p = std::malloc(size == 0 ? 1 : size_t(size));
  return p != nullptr;
}

void FreeMem(void* p) {
  std::free(p);
}

// --- SDynArray -------------------------------------------------------------

void DynArrayInit(SDynArray& a) {
  a.num = 0;
  a.size = 0;
  a.ptr = nullptr;
}

bool DynArrayAlloc(SDynArray& a, int32_t size, int32_t num) {
  return allocRecord(a.ptr, a.num, a.size, size, num);
}

bool DynArrayResize(SDynArray& a, int32_t size, int32_t num) {
  if (a.ptr == nullptr) return DynArrayAlloc(a, size, num);
  if (a.size == size && a.num == num) return true;
  SDynArray fresh;
  DynArrayInit(fresh);
  if (!DynArrayAlloc(fresh, size, num)) return false;
  const int64_t common = std::min(DynArrayByteSize(a), DynArrayByteSize(fresh));
  if (common > 0) std::memcpy(fresh.ptr, a.ptr, size_t(common));
  DynArrayFree(a);
  a = fresh;
  return true;
}

bool DynArrayAssign(SDynArray& a, SDynArray& src) {
  if (src.ptr != nullptr) {
    if (!DynArrayAlloc(a, src.size, src.num)) return false;
    const int64_t bytes = DynArrayByteSize(src);
    if (bytes > 0) std::memcpy(a.ptr, src.ptr, size_t(bytes));
    return true;
  }
  if (a.ptr != nullptr) return false;
  a.num = src.num;
  a.size = src.size;
  src.num = 0;
  src.size = 0;
  return true;
}

bool DynArrayFill(const SDynArray& a, uint8_t value) {
  if (a.ptr == nullptr) return false;
  std::memset(a.ptr, value, size_t(DynArrayByteSize(a)));
  return true;
}

void DynArrayFree(SDynArray& a) {
  if (a.ptr == nullptr) return;
  FreeMem(a.ptr);
  DynArrayInit(a);
}

void* DynArrayDetach(SDynArray& a) {
  void* p = a.ptr;
  DynArrayInit(a);
  return p;
}

// --- SDynArray2D -----------------------------------------------------------

void DynArray2DInit(SDynArray2D& a) {
  a.size = sSize{0, 0};
  a.num = 0;
  a.elmsz = 0;
  a.ptr = nullptr;
}

void DynArray2DFree(SDynArray2D& a) {
  if (a.ptr == nullptr) return;
  FreeMem(a.ptr);
  DynArray2DInit(a);
}

bool DynArray2DAlloc(SDynArray2D& a, int32_t elmsz, int32_t w, int32_t h) {
  if (w < 0 || h < 0) return false;
  const int64_t num = int64_t(w) * h;
  if (num > INT32_MAX) return false;
  const int64_t bytes = checkedByteSize(elmsz, num);
  if (bytes < 0) return false;
  if (elmsz != a.elmsz) {
    DynArray2DFree(a);
    a.elmsz = elmsz;
  }
  if (a.ptr != nullptr && a.size.x == w && a.size.y == h) return true;
  if (bytes == 0) {
    DynArray2DFree(a);
    return false;
  }
  void* p = a.ptr;
  if (!reallocBlock(p, bytes)) return false;
  a.ptr = p;
  a.size = sSize{w, h};
  a.num = int32_t(num);
  return true;
}

bool DynArray2DFillByte(const SDynArray2D& a, uint8_t value) {
  if (a.ptr == nullptr) return false;
  std::memset(a.ptr, value, size_t(DynArray2DByteSize(a)));
  return true;
}

bool DynArray2DFill(const SDynArray2D& a, const void* element) {
  if (a.ptr == nullptr) return false;
  fillElements(static_cast<uint8_t*>(a.ptr), a.num, a.elmsz, element);
  return true;
}

// --- Point lists -----------------------------------------------------------

void DynPosInit(SDynPos& a) {
  a.num = 0;
  a.ptr = nullptr;
}

void DynPosFree(SDynPos& a) {
  if (a.ptr == nullptr) return;
  FreeMem(a.ptr);
  DynPosInit(a);
}

bool DynPosAlloc(SDynPos& a, int32_t num) {
  int32_t size = sizeof(TPoint);  // the list has no field of its own for it
  return allocRecord(a.ptr, a.num, size, size, num);
}

void DynFPosInit(SDynFPos& a) {
  a.num = 0;
  a.ptr = nullptr;
}

void DynFPosFree(SDynFPos& a) {
  if (a.ptr == nullptr) return;
  FreeMem(a.ptr);
  DynFPosInit(a);
}

bool DynFPosAlloc(SDynFPos& a, int32_t num) {
  int32_t size = sizeof(sFPos);
  return allocRecord(a.ptr, a.num, size, size, num);
}

// --- CDynStack -------------------------------------------------------------

CDynStack::CDynStack(int32_t sz, int32_t len) : overflow(false), dataTop(nullptr), count(0) {
  DynArrayInit(dataAry);
  if (DynArrayAlloc(dataAry, sz, len)) dataTop = static_cast<uint8_t*>(dataAry.ptr);
}

CDynStack::~CDynStack() {
  DynArrayFree(dataAry);
}

bool CDynStack::resetStack() {
  overflow = false;
  count = 0;
  dataTop = static_cast<uint8_t*>(dataAry.ptr);
  return isOk();
}

bool CDynStack::push(const void* item) {
  if (count >= dataAry.num) {
    overflow = true;
    return false;
  }
  std::memcpy(dataTop, item, size_t(dataAry.size));
  dataTop += dataAry.size;
  ++count;
  return true;
}

bool CDynStack::pop(void* item) {
  if (count <= 0) return false;
  dataTop -= dataAry.size;
  std::memcpy(item, dataTop, size_t(dataAry.size));
  --count;
  return true;
}

bool CDynStack::unshift(void* item) {
  if (count <= 0) return false;
  uint8_t* const bottom = static_cast<uint8_t*>(dataAry.ptr);
  const size_t slot = size_t(dataAry.size);
  std::memcpy(item, bottom, slot);
  std::memmove(bottom, bottom + slot, size_t(count - 1) * slot);
  dataTop -= slot;
  --count;
  return true;
}
