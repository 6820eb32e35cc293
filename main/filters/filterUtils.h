// Building blocks the filter algorithms share: integer helpers, bilinear
// samples, 3 x 3 colour kernels, table appliers, mean colours of rectangles,
// the two integer convolutions and the whole-rectangle writers.
//
// Conventions: pixels are sBGRA; 16.16 is a 32-bit signed value with 16
// fraction bits; rectangles are sRect, right and bottom exclusive. The weight
// of a layer pixel is FilterWeight of the block (0: the pixel is skipped). The
// block's writer is PixelPutCoverage when layerPrt is set (alpha kept) and
// MixPixelAlphaCombine otherwise. The appliers and convolutions split the rows
// of dstRect into bands (RunFilterRowBands); a pixel never depends on the
// band it falls in. They answer false, the layer unchanged, when the block
// fails CheckFlt4Params, and false when a tile of the layer could not be
// committed.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "main/filters/filterParams.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/pixelMix.h"

class CBlockVMTC;
class TMTC;

// ---- Integers.

// The remainder of a modulo b in [0, b); b must not be 0.
[[nodiscard]] constexpr uint32_t PosMod(int32_t a, uint32_t b) {
  if (a >= 0) return uint32_t(a) % b;
  const uint32_t e = uint32_t(-int64_t(a) % int64_t(b));
  return e == 0 ? 0 : b - e;
}
[[nodiscard]] constexpr bool InsideSize(int32_t w, int32_t h, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < w && y < h;
}
[[nodiscard]] bool InsideBlockImage(const CBlockVMTC& image, int32_t x, int32_t y);
[[nodiscard]] bool InsideTrueColorImage(const TMTC& image, int32_t x, int32_t y);
// trunc(x + 0.5) from 0 up, trunc(x - 0.5) below.
[[nodiscard]] int32_t RoundHalfAway(long double x);

// The block's writer: PixelPutCoverage with keepAlpha, else MixPixelAlphaCombine.
[[nodiscard]] fptrPixelPut4core FilterWriter(bool keepAlpha);

namespace detail {
// v limited to 0..255.
[[nodiscard]] constexpr uint8_t ClampByte(int64_t v) {
  return uint8_t(std::clamp<int64_t>(v, 0, 255));
}
// v limited to the 32-bit range.
[[nodiscard]] constexpr int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}
// trunc(v) limited to lo..hi; NaN gives lo.
[[nodiscard]] inline int64_t TruncClamp(long double v, int64_t lo, int64_t hi) {
  if (!(v > static_cast<long double>(lo))) return lo;
  if (v >= static_cast<long double>(hi)) return hi;
  return int64_t(std::trunc(v));
}
// The exponent of a contrast or brightness x (-100..100 in the records):
// 1 / (1 - 0.007 |x|) from 0 up, 1 - 0.007 |x| below.
[[nodiscard]] inline Single ContrastExponent(int64_t x) {
  const Single k = 1.0f - 0.007f * Single(std::llabs(x));
  return x >= 0 ? 1.0f / k : k;
}
}  // namespace detail

// ---- Bilinear samples.

// When (x, y) lies inside the image: adds weight * channel to each sum and
// answers true; otherwise nothing changes.
bool AddWeightedPixelBlock(const CBlockVMTC& image, int32_t x, int32_t y, uint32_t weight,
                           uint32_t& b, uint32_t& g, uint32_t& r, uint32_t& a);
bool AddWeightedPixelTrueColor(const TMTC& image, int32_t x, int32_t y, uint32_t weight,
                               uint32_t& b, uint32_t& g, uint32_t& r, uint32_t& a);
// The 8-bit-fraction bilinear mix of the four pixels around (x, y) (16.16)
// that lie inside the image; wrap: coordinates taken modulo the size.
// Transparent black when none lies inside.
[[nodiscard]] sBGRA SampleBilinearBlock(const CBlockVMTC& image, int32_t x, int32_t y, bool wrap);
[[nodiscard]] sBGRA SampleBilinearTrueColor(const TMTC& image, int32_t x, int32_t y, bool wrap);
// dst pixel (dx, dy) := SampleBilinearBlock(src, sx, sy, wrap true).
void SetPixelBilinear(const CBlockVMTC& src, CBlockVMTC& dst, int32_t dx, int32_t dy, int32_t sx,
                      int32_t sy);

// ---- 3 x 3 kernels of doubles, row by row.

using TColorMatrix = std::array<double, 9>;
void ClearColorMatrix(TColorMatrix& m);
// out = in / (sum of in), or in / 1 when the sum is 0.
void NormalizeColorMatrix(TColorMatrix& out, const TColorMatrix& in);
// Per channel (alpha too): sum of m[i][j] * channel of rows[i][j], clamped to
// 0..255 and truncated.
[[nodiscard]] sBGRA ApplyColorMatrix(const TColorMatrix& m, const sBGRA rows[3][3]);

// ---- Table appliers on the block's dstRect (pixels read from the layer).

// 256 entries: entry i holds the new blue for an old blue i in its blue byte,
// and so on for green, red and alpha (channel table); or the colour for a
// luminance i (luminance table).
using TColorTable = std::array<sBGRA, 256>;

// The new colour (table[B].B, table[G].G, table[R].R, table[A].A) put with
// the switch's writer (keepAlpha: PixelPutCoverage, else
// MixPixelAlphaCombine) and the weight.
[[nodiscard]] bool ApplyChannelTable(sFlt4Params* param, const TColorTable& table, bool keepAlpha);
// The entry at the pixel's luminance, all four bytes.
[[nodiscard]] bool ApplyLuminanceTable(sFlt4Params* param, const TColorTable& table,
                                       bool keepAlpha);
// The same with the alpha of the entry at the pixel's own alpha.
[[nodiscard]] bool ApplyLuminanceTableAlpha(sFlt4Params* param, const TColorTable& table,
                                            bool keepAlpha);

namespace detail {
// The reference forms: pixel by pixel on the calling thread, through the
// image's pixel access and the writer's function. The banded forms above give
// the same pixels.
[[nodiscard]] bool ApplyChannelTableReference(sFlt4Params* param, const TColorTable& table,
                                              bool keepAlpha);
[[nodiscard]] bool ApplyLuminanceTableReference(sFlt4Params* param, const TColorTable& table,
                                                bool keepAlpha, bool alphaTable);
}  // namespace detail

// ---- Mean colours of a rectangle inside a plain image.

// Row by row in singles: each row's alpha-weighted mean colour, averaged
// over all rows of the rectangle (rows without alpha count as black);
// alpha is the mean alpha. 0 when the rectangle has no alpha at all.
void AverageRectColor(sBGRA& out, const TMTC& image, const sRect& rect);
// Exact: the alpha-weighted mean colour over all pixels; alpha the mean.
void AverageRectColor2(sBGRA& out, const TMTC& image, const sRect& rect);

// ---- Convolutions: flowTC read, the layer written, inside dstRect.
// weights: box.w * box.h signed weights, row by row; box places the kernel
// relative to the pixel (e.g. (-1, -1, 3, 3)). Cells outside the image read
// the nearest edge pixel, so every weight is used once.

// Blue, green and red := clamp(offset + sum div scale, 0, 255), put with
// PixelPutCoverage (alpha kept). False for scale 0.
[[nodiscard]] bool ConvolveKernelScaled(sFlt4Params* param, const int32_t* weights, const sBox& box,
                                        int32_t offset, int32_t scale);
// Alpha-weighted: colour := clamp(offset + Sc div Sa), alpha := clamp(offset +
// Sa div Sw) over the trimmed kernel, put with the block's writer. A kernel of
// zeros changes nothing; more than 65536 trimmed weights is refused.
[[nodiscard]] bool ConvolveKernel(sFlt4Params* param, const int32_t* weights, const sBox& box,
                                  int32_t offset);

// ---- Blends of a sampled colour.

// Blue, green, red := RoundFloat(f * own + (1 - f) * other) clamped; alpha kept.
void BlendTowards(sBGRA& col, sBGRA other, Single f);
// Alpha := RoundFloat(alpha * f) clamped; colour kept.
void ScaleAlpha(sBGRA& col, Single f);

// ---- Whole-rectangle writers, fptrFilter4 callbacks taking no record (len 0).

// Every pixel of dstRect mixed with transparent black by its weight
// (MixPixelAlphaCombine).
[[nodiscard]] bool ClearTargetRect(sFlt4Params* param, const void* obj, int32_t len);
// Every pixel of dstRect mixed with the flowTC pixel by its weight
// (MixPixelAlphaCombine).
[[nodiscard]] bool CopySourceToLayer(sFlt4Params* param, const void* obj, int32_t len);
