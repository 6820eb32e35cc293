// Raw memory: fills, copies and reversal. Counts of 0 or below do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "main/raster/geomRecords.h"

void FillBytes(void* buffer, uint8_t value, ptrdiff_t count);
// byteCount div 4 stores of value, then byteCount mod 4 bytes of its low byte.
void FillInt32(void* buffer, uint32_t value, ptrdiff_t byteCount);
// As FillInt32, for a pixel colour.
void FillColor32(void* buffer, Cardinal colour, ptrdiff_t byteCount);
// Byte by byte from the lowest address up. When the destination overlaps the
// source from above, the bytes copied first are copied again: the first
// (dst - src) bytes repeat across the destination.
void CopyBytes(void* dst, const void* src, ptrdiff_t count);
void ReverseBytes(void* buffer, ptrdiff_t count);
