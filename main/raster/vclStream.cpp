/*
 * Implements the memory, fixed-block and file streams. TMemoryStream tracks memory, size, position
 * and capacity; Write and SetSize grow it through SetCapacity, which calls the virtual Realloc, so
 * CFixedMemStream only has to override Realloc to refuse growth, and its writes then come back
 * short. A position may lie past the size, and a write there zero-fills the gap first. TFileStream
 * maps each call onto its descriptor, looping reads and writes in bounded chunks.
 */
#include "main/raster/vclStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "main/raster/dynArray.h"

namespace {

// Growth steps of the memory stream, so that a run of small writes does not
// reallocate on every call.
constexpr int64_t kMemoryDelta = 8192;

// base + offset, or -1 when the sum is negative or does not fit.
int64_t seekTarget(int64_t base, int64_t offset) {
  // Tests before adding, since signed overflow is undefined; with a non-negative base, a negative
  // offset cannot overflow.
  if (offset > 0 && base > INT64_MAX - offset) return -1;
  const int64_t target = base + offset;
  return target < 0 ? -1 : target;
}

// One system call moves at most this much, whatever Count asks.
constexpr int64_t kMaxIoChunk = int64_t(1) << 30;

}  // namespace

// --- TMemoryStream ---------------------------------------------------------

TMemoryStream::~TMemoryStream() {
  std::free(FMemory);
}

uint8_t* TMemoryStream::Realloc(int64_t& NewCapacity) {
  if (NewCapacity > 0 && NewCapacity != FSize) {
    // Rounding up would overflow here, so the request is refused and the old capacity kept.
    if (NewCapacity > INT64_MAX - (kMemoryDelta - 1)) {
      NewCapacity = FCapacity;
      return FMemory;
    }
    // Rounds up to a multiple of 8192 (10000 becomes 16384); a request equal to the current size
    // is left exact.
    NewCapacity = (NewCapacity + (kMemoryDelta - 1)) & ~(kMemoryDelta - 1);
  }
  if (NewCapacity == FCapacity) return FMemory;
  // Zero frees the block; SetCapacity then stores the null result as the memory.
  if (NewCapacity <= 0) {
    std::free(FMemory);
    NewCapacity = 0;
    return nullptr;
  }
  // Oversized requests fail like a failed realloc, leaving the old block and capacity.
  if (uint64_t(NewCapacity) > kTryGetMemLimit) {
    NewCapacity = FCapacity;
    return FMemory;
  }
  void* p = std::realloc(FMemory, size_t(NewCapacity));
  // realloc leaves the old block untouched on failure, so returning it keeps the data.
  if (p == nullptr) {
    NewCapacity = FCapacity;
    return FMemory;
  }
  return static_cast<uint8_t*>(p);
}

bool TMemoryStream::SetCapacity(int64_t NewCapacity) {
  int64_t capacity = NewCapacity;
  FMemory = Realloc(capacity);
  FCapacity = capacity;
  // Compared with the request, not the rounded value, so rounding up still counts as success.
  return FCapacity >= NewCapacity;
}

void TMemoryStream::SetPointer(uint8_t* Ptr, int64_t Size) {
  FMemory = Ptr;
  FSize = Size;
  FCapacity = Size;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  const int64_t n = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FMemory + FPosition, size_t(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  // Clamps instead of overflowing; the capacity check below then bounds the write.
  const int64_t end = FPosition > INT64_MAX - Count ? INT64_MAX : FPosition + Count;
  if (end > FCapacity) SetCapacity(end);
  // Whatever the capacity hook managed to provide bounds the write.
  if (FPosition >= FCapacity) return 0;
  const int64_t n = std::min(Count, FCapacity - FPosition);
  // Fills the gap left by a seek past the end, so no stale bytes appear between the old end and
  // the new data.
  if (FPosition > FSize) std::memset(FMemory + FSize, 0, size_t(FPosition - FSize));
  std::memcpy(FMemory + FPosition, Buffer, size_t(n));
  FPosition += n;
  FSize = std::max(FSize, FPosition);
  return n;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base;
  switch (Origin) {
    case soBeginning:
      base = 0;
      break;
    case soCurrent:
      base = FPosition;
      break;
    case soEnd:
      base = FSize;
      break;
    default:
      return -1;
  }
  const int64_t target = seekTarget(base, Offset);
  if (target < 0) return -1;
  FPosition = target;
  return target;
}

bool TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) return false;
  if (!SetCapacity(NewSize)) return false;
  // Growth exposes bytes beyond the old size, which are zeroed here as in Write.
  if (NewSize > FSize) std::memset(FMemory + FSize, 0, size_t(NewSize - FSize));
  FSize = NewSize;
  FPosition = std::min(FPosition, FSize);
  return true;
}

// --- CFixedMemStream -------------------------------------------------------

CFixedMemStream::CFixedMemStream(void* ptr, int64_t len) {
  // A null block or a length of 0 or less leaves capacity 0, so every write returns 0.
  if (ptr != nullptr && len > 0) SetPointer(static_cast<uint8_t*>(ptr), len);
}

// The block is the caller's: let go of it before the memory stream would free
// it.
CFixedMemStream::~CFixedMemStream() {
  // Once the pointer is cleared, the base destructor frees nullptr, which does nothing.
  Detach();
}

void* CFixedMemStream::Detach() {
  void* block = FMemory;
  SetPointer(nullptr, 0);
  return block;
}

bool CFixedMemStream::SetSize(int64_t NewSize) {
  // The size is the block length and cannot change.
  return NewSize == FSize;
}

uint8_t* CFixedMemStream::Realloc(int64_t& NewCapacity) {
  NewCapacity = FCapacity;
  return FMemory;
}

// --- TFileStream -----------------------------------------------------------

TFileStream::~TFileStream() {
  if (FHandle >= 0) close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  int64_t done = 0;
  auto* dst = static_cast<uint8_t*>(Buffer);
  while (done < Count) {
    // Each call moves at most 1 GiB; an interrupted call is retried, and 0 (end of file) or an
    // error ends the loop with the count so far.
    const ssize_t n = read(FHandle, dst + done, size_t(std::min(Count - done, kMaxIoChunk)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  int64_t done = 0;
  const auto* src = static_cast<const uint8_t*>(Buffer);
  while (done < Count) {
    const ssize_t n = write(FHandle, src + done, size_t(std::min(Count - done, kMaxIoChunk)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence;
  switch (Origin) {
    case soBeginning:
      whence = SEEK_SET;
      break;
    case soCurrent:
      whence = SEEK_CUR;
      break;
    case soEnd:
      whence = SEEK_END;
      break;
    default:
      return -1;
  }
  const off_t pos = lseek(FHandle, off_t(Offset), whence);
  return pos < 0 ? -1 : int64_t(pos);
}

int64_t TFileStream::GetSize() {
  struct stat st;
  if (fstat(FHandle, &st) != 0) return -1;
  return int64_t(st.st_size);
}

bool TFileStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) return false;
  if (ftruncate(FHandle, off_t(NewSize)) != 0) return false;
  // ftruncate leaves the position alone, so the seek moves it to NewSize as promised.
  return Seek(NewSize, soBeginning) == NewSize;
}
