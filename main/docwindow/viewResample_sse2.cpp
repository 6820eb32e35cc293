// The bilinear and area rows with the weighting of four view pixels at a
// time in 16-bit lanes (SSE2, the x86-64 baseline). The pixels around the
// image and the last few of the inside run go through the scalar samplers.
//
// Both filters weigh the four neighbours as w * h * p00 + (T - w) * h * p10
// + w * (T - h) * p01 + (T - w) * (T - h) * p11, with T = 16 (bilinear) or S
// (area). Here the same integer is formed in two passes, across and then
// down: top = T * p10 + w * (p00 - p10), bottom alike, sum = T * bottom +
// h * (top - bottom). Every partial result lies in 0 .. 65535 (the sum at
// most 256 * 255), so the 16-bit lanes, which wrap, hold it exactly.
#include <emmintrin.h>

#include "main/docwindow/viewResample.h"
#include "main/docwindow/viewResamplePixels.h"

namespace {

using namespace detail::viewpx;

// The lanes of four 32-bit positions x, x + s, x + 2s, x + 3s (wrapping).
inline __m128i Positions(int32_t x, int32_t s) {
  return _mm_setr_epi32(x, Advance(x, 1, s), Advance(x, 2, s), Advance(x, 3, s));
}

// Two weights per pixel for four pixels (32-bit lanes w0..w3, h0..h3) as
// the 16-bit broadcasts of pixels 0, 1 (first) and 2, 3 (second).
struct SPairWeights {
  __m128i wA, wB, hA, hB;
};

inline SPairWeights SpreadWeights(__m128i w, __m128i h) {
  const __m128i packed = _mm_packs_epi32(w, h);  // w0..w3, h0..h3
  const __m128i ww = _mm_unpacklo_epi16(packed, packed);
  const __m128i hh = _mm_unpackhi_epi16(packed, packed);
  return {_mm_unpacklo_epi32(ww, ww), _mm_unpackhi_epi32(ww, ww), _mm_unpacklo_epi32(hh, hh),
          _mm_unpackhi_epi32(hh, hh)};
}

// Two pixels' sums from their neighbour pairs: top0/top1 hold (p00, p10) of
// pixel 0 and 1 in their low 64 bits, bottom0/bottom1 (p01, p11).
inline __m128i WeighPair(__m128i top0, __m128i top1, __m128i bottom0, __m128i bottom1, __m128i w,
                         __m128i h, __m128i total) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i t = _mm_unpacklo_epi32(top0, top1);  // p00 0, p00 1, p10 0, p10 1
  const __m128i b = _mm_unpacklo_epi32(bottom0, bottom1);
  const __m128i p00 = _mm_unpacklo_epi8(t, zero), p10 = _mm_unpackhi_epi8(t, zero);
  const __m128i p01 = _mm_unpacklo_epi8(b, zero), p11 = _mm_unpackhi_epi8(b, zero);
  const __m128i top =
      _mm_add_epi16(_mm_mullo_epi16(p10, total), _mm_mullo_epi16(w, _mm_sub_epi16(p00, p10)));
  const __m128i bottom =
      _mm_add_epi16(_mm_mullo_epi16(p11, total), _mm_mullo_epi16(w, _mm_sub_epi16(p01, p11)));
  return _mm_add_epi16(_mm_mullo_epi16(bottom, total),
                       _mm_mullo_epi16(h, _mm_sub_epi16(top, bottom)));
}

// Two level pixels (px, py) and (px1, py) in the low 64 bits.
template <bool Checker>
inline __m128i LoadPair(const SViewLevelSource& s, int32_t px, int32_t px1, int32_t py) {
  if constexpr (Checker) {
    return _mm_cvtsi64_si128(int64_t(uint64_t(Fetch<false, true>(px, py, s)) |
                                     uint64_t(Fetch<false, true>(px1, py, s)) << 32));
  } else {
    const sBGRA* row = s.Row(py);
    return _mm_cvtsi64_si128(int64_t(uint64_t(row[px].all) | uint64_t(row[px1].all) << 32));
  }
}

// Two horizontally adjacent level pixels, (px, py) and (px + 1, py).
template <bool Checker>
inline __m128i LoadAdjacent(const SViewLevelSource& s, int32_t px, int32_t py) {
  if constexpr (Checker) return LoadPair<true>(s, px, px + 1, py);
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.Row(py) + px));
}

// Flat: sy == 0, the run stays on one pair of level rows.
template <bool Checker, bool Flat>
void BilinearRun(sBGRA* out, int32_t n, int32_t x, int32_t y, int32_t sx, int32_t sy,
                 const SViewLevelSource& s) {
  const int32_t pyFlat = (y - 2048) >> 12;
  const __m128i k2048 = _mm_set1_epi32(2048), kFraction = _mm_set1_epi32(0xFFF);
  const __m128i kHalf = _mm_set1_epi32(0x800), k16 = _mm_set1_epi16(16);
  const __m128i stepX = _mm_set1_epi32(Advance(0, 4, sx)),
                stepY = _mm_set1_epi32(Advance(0, 4, sy));
  __m128i X = Positions(x, sx), Y = Positions(y, sy);
  // (2048 - the signed fraction) >> 8 for four positions.
  auto weight = [&](__m128i v) {
    const __m128i f = _mm_sub_epi32(_mm_xor_si128(_mm_and_si128(v, kFraction), kHalf), kHalf);
    return _mm_srli_epi32(_mm_sub_epi32(k2048, f), 8);
  };
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const SPairWeights wt = SpreadWeights(weight(X), weight(Y));
    __m128i top[4], bottom[4];
    for (int32_t j = 0; j < 4; ++j) {
      const int32_t px = (x - 2048) >> 12, py = Flat ? pyFlat : (y - 2048) >> 12;
      top[j] = LoadAdjacent<Checker>(s, px, py);
      bottom[j] = LoadAdjacent<Checker>(s, px, py + 1);
      x += sx;
      if constexpr (!Flat) y += sy;
    }
    const __m128i a =
        _mm_srli_epi16(WeighPair(top[0], top[1], bottom[0], bottom[1], wt.wA, wt.hA, k16), 8);
    const __m128i b =
        _mm_srli_epi16(WeighPair(top[2], top[3], bottom[2], bottom[3], wt.wB, wt.hB, k16), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    X = _mm_add_epi32(X, stepX);
    if constexpr (!Flat) Y = _mm_add_epi32(Y, stepY);
  }
  for (; i < n; ++i, x += sx, y += sy)
    out[i].all = SampleBilinear<false, Checker>(x, y, s);
}

template <bool Checker, bool Flat>
void AreaRun(sBGRA* out, int32_t n, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t a,
             const SAreaSteps& st, const SViewLevelSource& s) {
  const int32_t pyFlat = y >> 12;
  const int32_t py1Flat = y + a > (pyFlat + 1) * 4096 ? pyFlat + 1 : pyFlat;
  const __m128i kFraction = _mm_set1_epi32(0xFFF), k4096 = _mm_set1_epi32(4096);
  const __m128i reach = _mm_set1_epi32(a - 4096);  // a crossing: fraction > 4096 - a
  const __m128i S32 = _mm_set1_epi32(st.S), S16 = _mm_set1_epi16(int16_t(st.S));
  const __m128i shift = _mm_cvtsi32_si128(st.k);
  const __m128i bias = _mm_set1_epi16(int16_t(st.bias));
  const __m128i m = _mm_set1_epi16(int16_t(uint16_t(st.multiplier)));
  const __m128i stepX = _mm_set1_epi32(Advance(0, 4, sx)),
                stepY = _mm_set1_epi32(Advance(0, 4, sy));
  __m128i X = Positions(x, sx), Y = Positions(y, sy);
  // The share of the first level pixel: (4096 - fraction) >> k where the
  // footprint reaches into the next pixel, else all S steps.
  auto weight = [&](__m128i v) {
    const __m128i f = _mm_and_si128(v, kFraction);
    const __m128i cross = _mm_cmpgt_epi32(_mm_add_epi32(f, reach), _mm_setzero_si128());
    const __m128i part = _mm_srl_epi32(_mm_sub_epi32(k4096, f), shift);
    return _mm_or_si128(_mm_and_si128(cross, part), _mm_andnot_si128(cross, S32));
  };
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const SPairWeights wt = SpreadWeights(weight(X), weight(Y));
    __m128i top[4], bottom[4];
    for (int32_t j = 0; j < 4; ++j) {
      const int32_t px = x >> 12, py = Flat ? pyFlat : y >> 12;
      const int32_t px1 = x + a > (px + 1) * 4096 ? px + 1 : px;
      const int32_t py1 = Flat ? py1Flat : y + a > (py + 1) * 4096 ? py + 1 : py;
      top[j] = LoadPair<Checker>(s, px, px1, py);
      bottom[j] = LoadPair<Checker>(s, px, px1, py1);
      x += sx;
      if constexpr (!Flat) y += sy;
    }
    auto scale = [&](__m128i c) { return _mm_mulhi_epu16(_mm_add_epi16(c, bias), m); };
    const __m128i lo = scale(WeighPair(top[0], top[1], bottom[0], bottom[1], wt.wA, wt.hA, S16));
    const __m128i hi = scale(WeighPair(top[2], top[3], bottom[2], bottom[3], wt.wB, wt.hB, S16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    X = _mm_add_epi32(X, stepX);
    if constexpr (!Flat) Y = _mm_add_epi32(Y, stepY);
  }
  for (; i < n; ++i, x += sx, y += sy)
    out[i].all = SampleArea<false, Checker>(x, y, a, st, s);
}

template <bool Checker>
void BilinearRowSse2(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                     const SViewLevelSource& s) {
  RunRow(
      out, count, x, y, sx, sy, BilinearBounds(s),
      [&s](int32_t px, int32_t py) { return SampleBilinear<true, Checker>(px, py, s); },
      [&](sBGRA* o, int32_t n, int32_t px, int32_t py) {
        if (sy == 0)
          BilinearRun<Checker, true>(o, n, px, py, sx, sy, s);
        else
          BilinearRun<Checker, false>(o, n, px, py, sx, sy, s);
      });
}

template <bool Checker>
void AreaRowSse2(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t a,
                 const SAreaSteps& st, const SViewLevelSource& s) {
  RunRow(
      out, count, x, y, sx, sy, AreaBounds(s, a),
      [&](int32_t px, int32_t py) { return SampleArea<true, Checker>(px, py, a, st, s); },
      [&](sBGRA* o, int32_t n, int32_t px, int32_t py) {
        if (sy == 0)
          AreaRun<Checker, true>(o, n, px, py, sx, sy, a, st, s);
        else
          AreaRun<Checker, false>(o, n, px, py, sx, sy, a, st, s);
      });
}

}  // namespace

namespace detail {

void resample_bilinear_bgra_row_sse2(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx,
                                     int32_t sy, const SViewLevelSource& src) {
  if (FillIfEmpty(out, count, src)) return;
  if (src.overChecker)
    BilinearRowSse2<true>(out, count, x, y, sx, sy, src);
  else
    BilinearRowSse2<false>(out, count, x, y, sx, sy, src);
}

void resample_area_bgra_row_sse2(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx,
                                 int32_t sy, int32_t a, const SViewLevelSource& src) {
  const SAreaSteps st = AreaSteps(a);
  // The multiplier must fit a 16-bit lane (every S from 2 up).
  if (st.multiplier > 0xFFFF) {
    resample_area_bgra_row_scalar(out, count, x, y, sx, sy, a, src);
    return;
  }
  if (FillIfEmpty(out, count, src)) return;
  if (src.overChecker)
    AreaRowSse2<true>(out, count, x, y, sx, sy, a, st, src);
  else
    AreaRowSse2<false>(out, count, x, y, sx, sy, a, st, src);
}

}  // namespace detail
