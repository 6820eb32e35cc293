// Growing and shrinking a selection by n pixels: a grey-level dilation
// (ExpandMask) or erosion (ContractMask) of the selection's 8-bit values over
// an octagonal window of radius n, so soft edges stay soft.
//
// The window of radius n >= 1: h = (n + 1) div 2, the reach table R has 2n + 1
// entries with R[j] = R[2n - j] = min (h + j, n) for j = 0..n, and the window
// holds the offsets (i, j) with |i| <= n and |j| <= R[n + i]: full height in
// the middle columns, narrowing to +-h at the outermost ones. n = 1 is the
// 3 x 3 square, n = 2 and 3 the squares without their corners.
//
// Coordinates: selection pixel (u, v) lies at paper (u - ox, v - oy), where
// (ox, oy) is the selection's offset; the result comes with the offset at
// which it replaces the selection, so every pixel keeps its place on the
// paper.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"

class CBlockVCH;

// The reach table of radius n (2n + 1 entries); empty for n < 1.
[[nodiscard]] std::vector<int32_t> MakeOctagonReach(int32_t n);

// The largest value within the window around every pixel of the selection's
// non-zero bounding box grown by n (the whole image when nothing is
// selected), values outside the selection counting as 0. target becomes at
// least the selection image's size and at least the grown box, cleared, with
// the grown box placed inside it; offset is the result's offset.
// False, target untouched, for a missing or empty selection or n <= 0; false
// when the work buffers or the target cannot be had (a target that could not
// be sized is left empty). mode does not change the window.
[[nodiscard]] bool ExpandMask(TChannel& target, const CBlockVCH* selection,
                              const TPoint& selectionOffset, int32_t n, TPoint& offset,
                              int32_t mode);

// The smallest value within the window over the selection's non-zero bounding
// box (the whole image when nothing is selected), values outside that box
// counting as 0, so the selection also shrinks away from the box's edges.
// target takes the selection image's size; offset = selectionOffset. Failures
// as ExpandMask.
[[nodiscard]] bool ContractMask(TChannel& target, const CBlockVCH* selection,
                                const TPoint& selectionOffset, int32_t n, TPoint& offset,
                                int32_t mode);

namespace detail {
// One row of the column tables: out[x] = max (or min) of prev[x], a[x] and
// b[x], for x in 0..len-1. The scalar forms are the reference.
void max3_row_a8_scalar(uint8_t* out, const uint8_t* prev, const uint8_t* a, const uint8_t* b,
                        int32_t len);
void min3_row_a8_scalar(uint8_t* out, const uint8_t* prev, const uint8_t* a, const uint8_t* b,
                        int32_t len);
}  // namespace detail
