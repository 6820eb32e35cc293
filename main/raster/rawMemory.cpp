#include "main/raster/rawMemory.h"

#include <algorithm>
#include <cstring>

void FillBytes(void* buffer, uint8_t value, ptrdiff_t count) {
  if (count > 0) std::memset(buffer, value, static_cast<size_t>(count));
}

void FillInt32(void* buffer, uint32_t value, ptrdiff_t byteCount) {
  if (byteCount <= 0) return;
  auto* p = static_cast<uint8_t*>(buffer);
  const ptrdiff_t words = byteCount / 4;
  for (ptrdiff_t i = 0; i < words; ++i)
    std::memcpy(p + i * 4, &value, 4);
  // The tail repeats the low byte, not the next bytes of the value.
  std::memset(p + words * 4, static_cast<uint8_t>(value), static_cast<size_t>(byteCount % 4));
}

void FillColor32(void* buffer, Cardinal colour, ptrdiff_t byteCount) {
  FillInt32(buffer, colour, byteCount);
}

void CopyBytes(void* dst, const void* src, ptrdiff_t count) {
  if (count <= 0) return;
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  const auto da = reinterpret_cast<uintptr_t>(d);
  const auto sa = reinterpret_cast<uintptr_t>(s);
  if (da <= sa || da - sa >= static_cast<uintptr_t>(count)) {
    // A forward byte copy and memmove agree here.
    std::memmove(d, s, static_cast<size_t>(count));
    return;
  }
  // The destination overlaps the source from above: copying upwards byte by
  // byte reads bytes it has already written, so the first `period` bytes
  // repeat. Chunks of `period` bytes never overlap themselves.
  const auto period = static_cast<ptrdiff_t>(da - sa);
  for (ptrdiff_t i = 0; i < count; i += period) {
    std::memcpy(d + i, s + i, static_cast<size_t>(std::min(period, count - i)));
  }
}

void ReverseBytes(void* buffer, ptrdiff_t count) {
  if (count <= 0) return;
  auto* p = static_cast<uint8_t*>(buffer);
  std::reverse(p, p + count);
}
