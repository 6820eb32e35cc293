// The 2 x 2 reduction of a row of 32-bit pixels weighted by alpha, the inner
// part of ScaleTTCRect's alpha-weighted rows (the flow image's reduced levels
// after every point of a stroke), where all four source pixels of every
// destination pixel lie inside the source.
//
// Destination pixel i from a = r0[2i], b = r0[2i + 1], c = r1[2i],
// d = r1[2i + 1]: with the alpha sum s = aA + bA + cA + dA (at most 1020),
// A = (s + 3) >> 2, and when s > 0 each colour channel is
// (aC aA + bC bA + cC cA + dC dA) div s (truncating); when s = 0 the
// destination keeps its own colour channels.
#pragma once

#include <cstddef>

#include "main/raster/colorRec.h"

namespace detail {

// The reference.
void reduce_alpha_weighted_row_scalar(psBGRA dst, size_t n, const sBGRA* r0, const sBGRA* r1);

// Four destination pixels a step; the pixels of the last n mod 4 are left to
// the caller. The products and sums are exact in 32-bit lanes, and the
// quotient x div s (x <= 255 s < 2^18) is the truncated single-precision
// quotient: x and s are exact as floats, and when x / s is not an integer it
// lies at least 1/s below the next one, more than the half unit of the last
// place of any quotient below 2^18 (under 2^-6 / s), so rounding never
// reaches that integer. Returns the count of pixels it made. Call it only
// where CpuHasAvx2() (pixelMix.h) is true.
size_t reduce_alpha_weighted_row_avx2(psBGRA dst, size_t n, const sBGRA* r0, const sBGRA* r1);

// The whole row: the AVX2 steps where CpuHasAvx2(), the reference for the
// pixels they leave.
void ReduceAlphaWeightedRow(psBGRA dst, size_t n, const sBGRA* r0, const sBGRA* r1);

}  // namespace detail
