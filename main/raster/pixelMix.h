// Per-pixel puts through which every fill, blit, stroke and layer blend writes a
// 32-bit pixel, the byte puts of 8-bit channels, the two 256 x 256 product tables
// and the dithered put that lets a layer dissolve reproducibly.
//
// Rounding, stated once for this unit and the blend modes built on it:
// - The /255 product: x * 32897 >> 23 equals x div 255 for every x in 0..65025 (it
//   stays exact up to 66298; 66299 is the first x where it is one too high). Every
//   product of two bytes divided by 255 is written this way; 32897 * 65025 still
//   fits in 31 bits.
// - div truncates; results are never rounded to nearest unless a function says so.
// - A coverage is a byte: only its low 8 bits count. 0 leaves the pixel bit for bit
//   unchanged, 255 stores the colour without interpolating.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "main/raster/channel.h"  // fptrMixPixel1
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/replayRandom.h"

// (destination pixel, colour read as $AARRGGBB with its own alpha cA, coverage 0..255).
// A put never touches anything but the one destination pixel.
using fptrPixelPut4core = void (*)(psBGRA dst, Cardinal col, Cardinal a);

// [i * 256 + j] = i * j div 255.
extern const std::array<uint8_t, 65536> MulTable;
// [i * 256 + j] = 255 - i * (255 - j) div 255: colour j faded towards white, i being
// the strength of j (255 gives j, 0 gives white).
extern const std::array<uint8_t, 65536> FadeToWhiteTable;

// Both tables are constant-initialised, so they are valid from load, before any
// static constructor runs.

// a * b div 255 for bytes (a * 32897 * b >> 23, 32-bit unsigned like every caller).
inline Cardinal MulDiv255(Cardinal a, Cardinal b) {
  return a * 32897u * b >> 23;
}

// (a * t + b * (255 - t)) div 255 for bytes a, b and t in 0..255;
// 8388735 = 255 * 32897.
inline Cardinal Lerp255(Cardinal a, Cardinal b, Cardinal t) {
  return (a * t * 32897u + b * (8388735u - t * 32897u)) >> 23;
}

// dst := Lerp255(a, dst, t).
inline void LerpByteInPlace(uint8_t* dst, Cardinal a, Cardinal t) {
  *dst = static_cast<uint8_t>(Lerp255(a, *dst, t));
}

// ---- 32-bit puts (fptrPixelPut4core). d: destination channel, c: the colour's
// channel, A: destination alpha, cA: the colour's alpha. "A kept" unless said.

// Each of B, G, R := (c * a + d * (255 - a)) div 255; 255 copies B, G, R; A kept
// whatever cA is.
void PixelPutCoverage(psBGRA dst, Cardinal col, Cardinal a);
// The packed twin of PixelPutCoverage: c * a + d * (255 - a) fits a 16-bit lane and
// (x * 32897 >> 16) >> 7 is x * 32897 >> 23, so both give the same bytes.
void PixelPutCoverageMMX(psBGRA dst, Cardinal col, Cardinal a);
// PixelPutCoverage with coverage a * cA div 255.
void MixPixelSourceAlpha(psBGRA dst, Cardinal col, Cardinal a);
// The packed twin of MixPixelSourceAlpha (same bytes).
void PixelPutCoverageSrcAlphaMMX(psBGRA dst, Cardinal col, Cardinal a);
// dst := col, all four bytes, whatever the coverage.
void PixelPutCopy(psBGRA dst, Cardinal col, Cardinal a);
// Multiply with coverage: each channel := MulTable[d, FadeToWhiteTable[a, c]].
void PixelMulCoverage(psBGRA dst, Cardinal col, Cardinal a);
// Each channel := min(255, d + MulTable[a, c]).
void PixelAddCoverage(psBGRA dst, Cardinal col, Cardinal a);
// Each channel := max(0, d - MulTable[a, c]).
void PixelSubCoverage(psBGRA dst, Cardinal col, Cardinal a);
// The three above with the coverage scaled by cA.
void PixelMulCoverageSrc(psBGRA dst, Cardinal col, Cardinal a);
void PixelAddCoverageSrc(psBGRA dst, Cardinal col, Cardinal a);
void PixelSubCoverageSrc(psBGRA dst, Cardinal col, Cardinal a);
// "Over" with coverage: alpha grows to A + MulTable[a, 255 - A], the colour is mixed
// with the share a * 255 div A' of the new alpha A'.
void MixPixelAlphaOver(psBGRA dst, Cardinal col, Cardinal a);
// MixPixelAlphaOver on n pixels of a run with one colour and one coverage (the bytes
// of n calls): onto an opaque pixel the mix of PixelPutCoverage with the colour's
// products computed once.
void MixPixelAlphaOverSpan(psBGRA dst, size_t n, Cardinal col, Cardinal a);
// MixPixelAlphaOver on n pixels with one colour and a coverage per pixel.
void MixPixelAlphaOverRow(psBGRA dst, size_t n, Cardinal col, const uint8_t* a);
// MixPixelAlphaOver with the coverage scaled by cA.
void MixPixelAlphaOverSrc(psBGRA dst, Cardinal col, Cardinal a);
// A := Lerp255(cA, A, a); the colour is mixed with coverage a unless A became 0.
void MixPixelAlphaCombine(psBGRA dst, Cardinal col, Cardinal a);
// Multiply composite of two pixels that both carry alpha.
void MixPixelMulAlpha(psBGRA dst, Cardinal col, Cardinal a);
// Additive composite of two pixels that both carry alpha.
void MixPixelAddAlpha(psBGRA dst, Cardinal col, Cardinal a);
// A := A - MulTable[A, a]; colour kept; col ignored.
void PixelEraseAlpha(psBGRA dst, Cardinal col, Cardinal a);
// a != 0: A := cA * (255 - a) div 255; colour kept.
void PixelSetAlphaInverse(psBGRA dst, Cardinal col, Cardinal a);
// Reshapes the pixel's saturation through SaturationCurve (paintSlots.h) and puts the
// result with coverage a; col ignored.
void PixelSaturationCurve(psBGRA dst, Cardinal col, Cardinal a);
// Calls the put stored by SetDitherMixParams with (dst, col, a) unchanged when
// MulDiv255(density, cA) is above the next value of the stored generator.
void DitheredPut(psBGRA dst, Cardinal col, Cardinal a);

// ---- Byte puts (fptrMixPixel1).
void BytePutCopy(uint8_t* dst, uint8_t a);
void BytePutMax(uint8_t* dst, uint8_t a);
// dst := a * 32897 * dst >> 23 (a * dst div 255).
void BytePutMul(uint8_t* dst, uint8_t a);

// Stores the put, a copy of the generator (the caller's record is not advanced) and
// the density 0..255 for DitheredPut. The state belongs to the calling thread, so a
// merge thread and the main thread can dither at the same time, each with its own
// sequence; a blit must set it on the thread that runs the blit.
void SetDitherMixParams(fptrPixelPut4core put, const SRand& rand, int32_t density);

// ---- Row forms of the hottest put, for blit loops over whole rows.
// For each i: PixelPutCoverage(&dst[i], src[i].all, a). Uses SSE2 where the processor
// has it; the bytes equal the scalar put's.
void PixelPutCoverageRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal a);
// For each i: MixPixelSourceAlpha(&dst[i], src[i].all, opacity), that is each colour
// channel := (c * k + d * (255 - k)) div 255 with k = opacity * sA div 255, alpha
// kept. k = 0 leaves the pixel bit for bit, so runs of transparent source are
// passed over; k = 255 (opacity 255 and an opaque source) stores the colour. dst and
// src must not overlap. AVX2 or SSE2 where the processor has it, with the scalar
// row's bytes.
void MixSourceAlphaRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity);
// MixSourceAlphaRow over h rows of w pixels, row r at dst + r * dstStride and at
// src + r * srcStride (strides in pixels, of either sign), with the row's bytes.
// Tile walks hand it a whole tile: the row form and the opacity's case are chosen
// once per tile instead of once per short row. prefetchAhead != 0: each row also
// asks the cache for the w destination pixels prefetchAhead pixels to its right
// (the same row of a tile still to come), which changes no byte.
void MixSourceAlphaRect(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride,
                        int32_t w, int32_t h, Cardinal opacity, ptrdiff_t prefetchAhead);

namespace detail {
// The mix of PixelPutCoverage for a coverage strictly between 0 and 255:
// (c * a * 32897 + d * (8388735 - a * 32897)) >> 23 per channel, alpha kept. The sum
// is 32897 * (c * a + d * (255 - a)), below 2^31.
inline void PutCoveragePartial(psBGRA dst, Cardinal col, Cardinal a) {
  const uint32_t ca = a * 32897u;
  const uint32_t da = 8388735u - ca;
  const uint32_t d = dst->all;
  const uint32_t b = ((col & 0xFFu) * ca + (d & 0xFFu) * da) >> 23;
  const uint32_t g = (((col >> 8) & 0xFFu) * ca + ((d >> 8) & 0xFFu) * da) >> 23;
  const uint32_t r = (((col >> 16) & 0xFFu) * ca + ((d >> 16) & 0xFFu) * da) >> 23;
  dst->all = (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// PixelPutCoverage, inlined into the blend modes built on it.
inline void PutCoverage(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  if (a == 255) {
    dst->all = (dst->all & 0xFF000000u) | (col & 0x00FFFFFFu);
    return;
  }
  PutCoveragePartial(dst, col, a);
}

// MixPixelAlphaOver's bytes with its common cases inline: coverage 0 and 255, and
// an opaque pixel, where the mix is PutCoveragePartial. A pixel below full alpha
// goes to MixPixelAlphaOver itself.
inline void AlphaOverInline(psBGRA dst, Cardinal col, Cardinal a) {
  a &= 0xFFu;
  if (a == 0) return;
  if (a == 255) {
    dst->all = 0xFF000000u | (col & 0x00FFFFFFu);
    return;
  }
  if (dst->A == 255) {
    PutCoveragePartial(dst, col, a);
    return;
  }
  MixPixelAlphaOver(dst, col, a);
}

void blend_coverage_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count, Cardinal a);
// The rows of MixPixelAlphaOverRow: the scalar reference (one MixPixelAlphaOver per
// pixel) and the 16-bit lane form, four pixels at a time. It passes over groups of
// coverage 0 and stores groups of coverage 255 as the opaque colour; it mixes
// opaque pixels as PutCoveragePartial does (x = c * a + d * (255 - a),
// x * 32897 >> 23, alpha kept at 255) and pixels below full alpha with the grown
// alpha's quotient through a single-precision reciprocal; the last pixels of a row
// go through a staged group of four.
void alpha_over_bgra_row_scalar(psBGRA dst, size_t n, Cardinal col, const uint8_t* a);
void alpha_over_bgra_row_sse2(psBGRA dst, size_t n, Cardinal col, const uint8_t* a);
// The same eight pixels a step (compose_avx2.cpp); call it only where
// CpuHasAvx2() is true.
void alpha_over_bgra_row_avx2(psBGRA dst, size_t n, Cardinal col, const uint8_t* a);
void blend_coverage_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count, Cardinal a);
// The row of MixSourceAlphaRow: the scalar reference and the 16-bit lane form. In
// 16-bit lanes p = opacity * sA and x = c * k + d * (255 - k) are both at most
// 65025, and (x * 32897) >> 23 is pmulhuw(x, $8081) >> 7 on that range.
void mix_source_alpha_bgra_row_scalar(psBGRA dst, const sBGRA* src, size_t count,
                                      Cardinal opacity);
void mix_source_alpha_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count,
                                    Cardinal opacity);
// The same row eight pixels a step in AVX2 (compose_avx2.cpp), with the SSE2 row's
// lane arithmetic and so its bytes. Call it only where CpuHasAvx2() is true.
void mix_source_alpha_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count,
                                    Cardinal opacity);
// The rectangle forms of MixSourceAlphaRect: the scalar reference (the scalar row
// per row, no prefetch), the SSE2 form and the AVX2 form (compose_avx2.cpp; call it
// only where CpuHasAvx2() is true), each running its row form's lanes per row.
void mix_source_alpha_bgra_rect_scalar(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                       ptrdiff_t srcStride, int32_t w, int32_t h,
                                       Cardinal opacity, ptrdiff_t prefetchAhead);
void mix_source_alpha_bgra_rect_sse2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                     ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                     ptrdiff_t prefetchAhead);
void mix_source_alpha_bgra_rect_avx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src,
                                     ptrdiff_t srcStride, int32_t w, int32_t h, Cardinal opacity,
                                     ptrdiff_t prefetchAhead);
// Whether the processor (and the system) runs AVX2; asked once.
bool CpuHasAvx2();

// Asks the cache for the n pixels from p on, soon to be read and written; p and
// the pixels may lie anywhere, a prefetch never faults and changes no byte.
// Tile walks use it for the destination of the next tile: their rows are short
// runs far apart, which the processor does not prefetch by itself.
inline void PrefetchForWrite(const sBGRA* p, size_t n) {
#if defined(__GNUC__) || defined(__clang__)
  const char* bytes = reinterpret_cast<const char*>(p);
  for (size_t off = 0; off < n * sizeof(sBGRA); off += 64)
    __builtin_prefetch(bytes + off, 1, 3);
#else
  (void)p;
  (void)n;
#endif
}

// The calling thread's dither state, for tests.
struct DitherState {
  fptrPixelPut4core put;
  SRand rand;
  uint32_t density;
};
const DitherState& CurrentDitherState();
}  // namespace detail
