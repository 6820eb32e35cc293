// The large elliptic dab's rows eight pixels a step. A row of a dab is a run of
// edge pixels, sampled on six sub-rows, then interior pixels soft from the
// distance table up to full density, a full run, and the same again mirrored.
// Here every pixel of a step is taken as the pixel form takes it, edge or
// interior as its own samples say, so one step serves both kinds, and the
// pixels every sub-row covers whole (interior for certain) take the cheaper
// soft step alone. The values of a row are gathered on the stack and go out in
// one row write, or in three around a long full run.
//
// The work goes in batches of rows, each stage over the whole batch before the
// next, so that the long chains of square roots, divisions and table reads of
// different rows overlap: the geometry eight rows a step; then the short rows
// whole, two rows sharing a step where each needs only four of its lanes; then
// the writes, and the long rows, stepped from each end so that a long full run
// is not stepped through.
//
// Only this file is built for AVX2, through the target pragma after every
// include, so no inline function of a header is compiled for it; the rows
// come here only where the processor reports AVX2.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "main/brush/dabEllipseRows.h"
#include "main/brush/penEllipse5Draw.h"
#include "main/raster/pixelMix.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_DAB_ROWS_AVX2 1
#include <immintrin.h>
#endif

namespace brush5_detail {
namespace {
std::atomic<bool> gAvx2Rows{true};
}  // namespace

bool DabRowsAvx2Usable() {
#if defined(QR_DAB_ROWS_AVX2)
  return gAvx2Rows.load(std::memory_order_relaxed) && detail::CpuHasAvx2();
#else
  return false;
#endif
}

void SetDabRowsAvx2(bool on) {
  gAvx2Rows.store(on, std::memory_order_relaxed);
}

}  // namespace brush5_detail

#if defined(QR_DAB_ROWS_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace brush5_detail {
namespace {

// What every row of one dab shares, in lanes.
struct SConsts8 {
  __m256 scaleU, scaleV, maxIndex, pres, top255, dist512, one, six, half, absMask;
  __m256 fltMax, fltLowest, inv512, big;
  __m256i over35, top254, c35, c58255, one32, fullValue, lane;
  const int32_t* map;
  uint64_t fullBytes;  // the full value in each of eight bytes
  bool antiOff;
};

// round(min(max(v, 0), top)) as a whole single, ties to even; 0 for NaN (the
// max gives its second operand when the first is NaN).
inline __m256 RoundClampedWhole8(const SConsts8& k, __m256 v, __m256 top) {
  const __m256 c = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), top);
  return _mm256_sub_ps(_mm256_add_ps(c, k.big), k.big);
}
// The same as an integer: for values in [0, 2^23) the conversion gives the
// whole number adding and taking away 2^23 gives, in every rounding mode.
inline __m256i RoundClamped8(__m256 v, __m256 top) {
  return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), top));
}
// The distance table's entry [i][j] for whole i, j in 0..512, computed: the
// squares and their sum are exact, the root rounds as the table's did.
inline __m256 Distance8(const SConsts8& k, __m256 i, __m256 j) {
  const __m256 sum = _mm256_add_ps(_mm256_mul_ps(i, i), _mm256_mul_ps(j, j));
  return _mm256_mul_ps(_mm256_sqrt_ps(sum), k.inv512);
}
// Eight lanes holding 0..255 as eight bytes, lane 0 lowest.
inline uint64_t PackBytes8(__m256i v) {
  const __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  return uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(w, w)));
}
// The dab value of densities 0..255 at the pressure: DabValue in lanes.
inline __m256i DabValue8(const SConsts8& k, __m256i density) {
  return RoundClamped8(_mm256_mul_ps(_mm256_cvtepi32_ps(density), k.pres), k.top255);
}

// Rows are taken in batches of kBatch, their geometry eight rows a step.
constexpr int32_t kBatch = 16;

// A batch's geometry, row r of the batch in column r of each array: the six
// sub-rows' offsets from the centre and the ends of their chords (the largest
// and the lowest single for a sub-row the row does not cross, so that no pixel
// lies between them), and what the row's steps need.
struct SBatchGeometry {
  alignas(32) Single sy[6][kBatch];
  alignas(32) Single cs[6][kBatch];
  alignas(32) Single ce[6][kBatch];
  alignas(32) Single m[kBatch];       // the chord's centre on the row
  alignas(32) int32_t o[kBatch];      // the first and last pixel any sub-row
  alignas(32) int32_t t[kBatch];      //   reaches; o > t for none
  alignas(32) int32_t sL[kBatch];     // the pixels every sub-row covers whole;
  alignas(32) int32_t sR[kBatch];     //   sL > sR for none
  alignas(32) int32_t column[kBatch]; // the distance table's column of the row's interior
};

// One row of a batch.
struct SRowGeometry {
  const Single* sy;  // sub-row j at [j * kBatch]
  const Single* cs;
  const Single* ce;
  Single m;
  int32_t o, t, sL, sR, column;
  SRowGeometry(const SBatchGeometry& b, int32_t r)
      : sy(&b.sy[0][r]),
        cs(&b.cs[0][r]),
        ce(&b.ce[0][r]),
        m(b.m[r]),
        o(b.o[r]),
        t(b.t[r]),
        sL(b.sL[r]),
        sR(b.sR[r]),
        column(b.column[r]) {}
  // Sub-row j's offset and chord ends in every lane.
  [[nodiscard]] __m256 offset(int32_t j) const { return _mm256_broadcast_ss(sy + j * kBatch); }
  [[nodiscard]] __m256 start(int32_t j) const { return _mm256_broadcast_ss(cs + j * kBatch); }
  [[nodiscard]] __m256 end(int32_t j) const { return _mm256_broadcast_ss(ce + j * kBatch); }
};

// Two rows, the first in lanes 0..3 and the second in lanes 4..7.
struct SRowPair {
  const SRowGeometry& a;
  const SRowGeometry& b;
  [[nodiscard]] __m256 offset(int32_t j) const { return _mm256_blend_ps(a.offset(j), b.offset(j), 0xF0); }
  [[nodiscard]] __m256 start(int32_t j) const { return _mm256_blend_ps(a.start(j), b.start(j), 0xF0); }
  [[nodiscard]] __m256 end(int32_t j) const { return _mm256_blend_ps(a.end(j), b.end(j), 0xF0); }
};

// Eight pixels' values, and the lanes among them that are interior at full
// density (bit i for lane i).
struct SStep {
  uint64_t values;
  uint32_t full;
};

// Pixels xs of a row, each as the pixel form takes it: with n of its
// 36 samples inside, n = 36 is an interior pixel (its density read at its
// centre on the row's column), fewer an edge pixel (its density read at the
// middle of its samples, scaled by n / 36), none a pixel left alone.
template <class SubRows>
inline SStep EdgeStep(const SConsts8& k, const SubRows& g, __m256 m, __m256 column, __m256i xs) {
  const __m256 xl = _mm256_cvtepi32_ps(xs);
  const __m256 xr = _mm256_add_ps(xl, k.one);
  // The count of inside samples in a single (whole numbers, exact).
  __m256 count = _mm256_setzero_ps();
  __m256 lo = k.fltMax;
  __m256 hi = _mm256_setzero_ps();
  __m256 syLast = _mm256_setzero_ps();
  __m256 in[6];
  for (int32_t j = 0; j < 6; ++j) {
    const __m256 a = _mm256_max_ps(g.start(j), xl);
    const __m256 b = _mm256_min_ps(g.end(j), xr);
    in[j] = _mm256_cmp_ps(b, a, _CMP_GT_OQ);
    // b > a puts 6 (b - a) in (0, 6], whose ceiling counts the samples;
    // otherwise it is not above 0 (or minus infinity for a sub-row the row
    // does not cross) and counts none.
    const __m256 s = _mm256_max_ps(_mm256_mul_ps(k.six, _mm256_sub_ps(b, a)), _mm256_setzero_ps());
    count = _mm256_add_ps(count, _mm256_round_ps(s, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
    lo = _mm256_min_ps(lo, _mm256_blendv_ps(k.fltMax, a, in[j]));
    hi = _mm256_max_ps(hi, _mm256_and_ps(in[j], b));
    syLast = _mm256_blendv_ps(syLast, g.offset(j), in[j]);
  }
  // The sub-row offsets rise with j: the first inside one from the top down.
  __m256 syFirst = _mm256_setzero_ps();
  for (int32_t j = 5; j >= 0; --j)
    syFirst = _mm256_blendv_ps(syFirst, g.offset(j), in[j]);
  const __m256i n = _mm256_cvttps_epi32(count);
  const __m256i interior = _mm256_cmpgt_epi32(n, k.over35);
  const __m256i none = _mm256_cmpeq_epi32(n, _mm256_setzero_si256());
  if (k.antiOff) {
    return {PackBytes8(_mm256_andnot_si256(none, k.fullValue)),
            uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(interior)))};
  }
  const __m256 inner = _mm256_castsi256_ps(interior);
  const __m256 duEdge = _mm256_sub_ps(_mm256_mul_ps(_mm256_add_ps(lo, hi), k.half), m);
  const __m256 duSoft = _mm256_sub_ps(_mm256_add_ps(xl, k.half), m);
  const __m256 dv = _mm256_mul_ps(_mm256_add_ps(syFirst, syLast), k.half);
  const __m256 du = _mm256_blendv_ps(duEdge, duSoft, inner);
  const __m256 iu = RoundClampedWhole8(k, _mm256_mul_ps(_mm256_and_ps(du, k.absMask), k.scaleU),
                                       k.dist512);
  const __m256 ivEdge = RoundClampedWhole8(
      k, _mm256_mul_ps(_mm256_and_ps(dv, k.absMask), k.scaleV), k.dist512);
  const __m256 iv = _mm256_blendv_ps(ivEdge, column, inner);
  const __m256 d = _mm256_min_ps(Distance8(k, iu, iv), k.one);
  const __m256i mapped =
      _mm256_i32gather_epi32(k.map, RoundClamped8(_mm256_mul_ps(k.maxIndex, d), k.maxIndex), 4);
  // An edge pixel's density is max(1, (mapped * n + 35) div 36): the product
  // is at most 9180 and sits in each lane's low 16 bits, and x div 36 is
  // (x * 58255) >> 21 for every 16-bit x.
  const __m256i dn = _mm256_add_epi32(_mm256_mullo_epi16(mapped, n), k.c35);
  const __m256i q = _mm256_srli_epi32(_mm256_mulhi_epu16(dn, k.c58255), 5);
  const __m256i edgeDensity = _mm256_max_epi16(q, k.one32);
  const __m256i density = _mm256_blendv_epi8(edgeDensity, mapped, interior);
  const __m256i value = _mm256_andnot_si256(none, DabValue8(k, density));
  const __m256i full = _mm256_and_si256(interior, _mm256_cmpgt_epi32(mapped, k.top254));
  return {PackBytes8(value), uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(full)))};
}

// Pixels x .. x + 7 that every sub-row covers whole: interior for certain, so
// only the soft step.
inline SStep SoftStep(const SConsts8& k, __m256 m, __m256 column, int32_t x) {
  if (k.antiOff) return {k.fullBytes, 0xFF};
  const __m256 xl = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), k.lane));
  const __m256 du = _mm256_sub_ps(_mm256_add_ps(xl, k.half), m);
  const __m256 iu = RoundClampedWhole8(k, _mm256_mul_ps(_mm256_and_ps(du, k.absMask), k.scaleU),
                                       k.dist512);
  const __m256 d = _mm256_min_ps(Distance8(k, iu, column), k.one);
  const __m256i mapped =
      _mm256_i32gather_epi32(k.map, RoundClamped8(_mm256_mul_ps(k.maxIndex, d), k.maxIndex), 4);
  const __m256i full = _mm256_cmpgt_epi32(mapped, k.top254);
  return {PackBytes8(DabValue8(k, mapped)),
          uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(full)))};
}

// The lanes of a step at x that lie at or below pixel last.
inline uint32_t LanesUpTo(int32_t x, int32_t last) {
  return last - x >= 7 ? 0xFFu : last < x ? 0u : (1u << (last - x + 1)) - 1;
}

// Whether a row of at least eight pixels has its edge pixels among the four
// at each end, as most rows of a dab do: one step then takes both ends, and
// the pixels between, which every sub-row covers whole, take soft steps.
inline bool Paired(const SRowGeometry& g) {
  return g.t - g.o >= 7 && g.sL <= g.o + 4 && g.sR >= g.t - 4;
}

// Pixels x .. x + 7 of a row: the soft step where every sub-row covers them
// whole, else each as its samples say.
inline SStep StepAt(const SConsts8& k, const SRowGeometry& g, __m256 m, __m256 column,
                    int32_t x) {
  return x >= g.sL && x + 7 <= g.sR
             ? SoftStep(k, m, column, x)
             : EdgeStep(k, g, m, column, _mm256_add_epi32(_mm256_set1_epi32(x), k.lane));
}

// A short row (kShortRow pixels at most): every step taken, the values into
// values[0 ..] (pixel o first) and a bit for each interior pixel at full
// density. Without a stop at the first full pixel the steps of one row, and
// of the rows around it, overlap.
constexpr int32_t kShortRow = 48;
struct SShortRow {
  alignas(8) uint8_t values[kShortRow + 8];
  uint64_t fullBits;
};

void ShortRow(const SConsts8& k, const SRowGeometry& g, SShortRow& row) {
  const int32_t o = g.o;
  const int32_t t = g.t;
  const __m256 m = _mm256_set1_ps(g.m);
  const __m256 column = _mm256_set1_ps(Single(g.column));
  uint64_t fullBits = 0;
  if (Paired(g)) {
    const int32_t width = t - o + 1;
    const SStep ends = EdgeStep(
        k, g, m, column,
        _mm256_add_epi32(_mm256_setr_epi32(o, o, o, o, t - 7, t - 7, t - 7, t - 7), k.lane));
    const uint32_t leftBytes = uint32_t(ends.values);
    const uint32_t rightBytes = uint32_t(ends.values >> 32);
    std::memcpy(row.values, &leftBytes, 4);
    fullBits = ends.full & 0xFu;
    // The middle's last step may reach past t - 4: the right end's values go
    // in after it.
    for (int32_t x = o + 4; x <= t - 4; x += 8) {
      const SStep s = SoftStep(k, m, column, x);
      std::memcpy(row.values + (x - o), &s.values, 8);
      fullBits |= uint64_t(s.full & LanesUpTo(x, t - 4)) << (x - o);
    }
    std::memcpy(row.values + width - 4, &rightBytes, 4);
    fullBits |= uint64_t(ends.full >> 4) << (width - 4);
  } else {
    for (int32_t x = o; x <= t; x += 8) {
      const SStep s = StepAt(k, g, m, column, x);
      std::memcpy(row.values + (x - o), &s.values, 8);
      fullBits |= uint64_t(s.full & LanesUpTo(x, t)) << (x - o);
    }
  }
  row.fullBits = fullBits;
}

// Whether a row of at least four pixels has its edge pixels among the two at
// each end, as most rows of small and middling dabs do: two such rows share
// one step for their four ends (ShortRowPair).
inline bool TwoAtEachEnd(const SRowGeometry& g) {
  return g.t - g.o >= 3 && g.sL <= g.sR && g.sL <= g.o + 2 && g.sR >= g.t - 2;
}

// Two short rows with their edge pixels among the two at each end: one step
// for pixels o, o + 1, t - 1 and t of both, then soft steps along each row
// over [o + 2, t - 2], which every sub-row covers whole.
void ShortRowPair(const SConsts8& k, const SRowGeometry& ga, const SRowGeometry& gb,
                  SShortRow& ra, SShortRow& rb) {
  const __m256 ma = _mm256_set1_ps(ga.m);
  const __m256 mb = _mm256_set1_ps(gb.m);
  const __m256 ca = _mm256_set1_ps(Single(ga.column));
  const __m256 cb = _mm256_set1_ps(Single(gb.column));
  const SStep ends = EdgeStep(k, SRowPair{ga, gb}, _mm256_blend_ps(ma, mb, 0xF0),
                              _mm256_blend_ps(ca, cb, 0xF0),
                              _mm256_setr_epi32(ga.o, ga.o + 1, ga.t - 1, ga.t, gb.o, gb.o + 1,
                                                gb.t - 1, gb.t));
  auto finish = [&k](const SRowGeometry& g, __m256 m, __m256 column, uint32_t bytes,
                     uint32_t full, SShortRow& row) {
    const int32_t o = g.o;
    const int32_t t = g.t;
    const int32_t width = t - o + 1;
    const uint16_t left = uint16_t(bytes);
    const uint16_t right = uint16_t(bytes >> 16);
    std::memcpy(row.values, &left, 2);
    uint64_t fullBits = full & 3u;
    // The middle's last step may reach past t - 2: the right end's values go
    // in after it.
    for (int32_t x = o + 2; x <= t - 2; x += 8) {
      const SStep s = SoftStep(k, m, column, x);
      std::memcpy(row.values + (x - o), &s.values, 8);
      fullBits |= uint64_t(s.full & LanesUpTo(x, t - 2)) << (x - o);
    }
    std::memcpy(row.values + width - 2, &right, 2);
    row.fullBits = fullBits | uint64_t(full >> 2) << (width - 2);
  };
  finish(ga, ma, ca, uint32_t(ends.values), ends.full & 0xFu, ra);
  finish(gb, mb, cb, uint32_t(ends.values >> 32), ends.full >> 4, rb);
}

// Two rows of four pixels or fewer, as at the top and bottom of every dab:
// one step for all their pixels. A lane past a row's end has no samples
// inside (its chords end before it) and is not written.
void TinyRowPair(const SConsts8& k, const SRowGeometry& ga, const SRowGeometry& gb,
                 SShortRow& ra, SShortRow& rb) {
  const SStep s = EdgeStep(
      k, SRowPair{ga, gb}, _mm256_blend_ps(_mm256_set1_ps(ga.m), _mm256_set1_ps(gb.m), 0xF0),
      _mm256_blend_ps(_mm256_set1_ps(Single(ga.column)), _mm256_set1_ps(Single(gb.column)), 0xF0),
      _mm256_add_epi32(_mm256_setr_epi32(ga.o, ga.o, ga.o, ga.o, gb.o, gb.o, gb.o, gb.o),
                       _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3)));
  const uint32_t a = uint32_t(s.values);
  const uint32_t b = uint32_t(s.values >> 32);
  std::memcpy(ra.values, &a, 4);
  std::memcpy(rb.values, &b, 4);
  ra.fullBits = s.full & ((1u << (ga.t - ga.o + 1)) - 1);
  rb.fullBits = (s.full >> 4) & ((1u << (gb.t - gb.o + 1)) - 1);
}

// A long row's values into values[0 ..] and its full run [fullFrom, fullTo],
// fullFrom -1 for none: from the left up to the first interior pixel at full
// density, then from the right down to the last one, so that a long full run
// is not stepped through. Any row: steps of eight from each end.
void GeneralRow(const SConsts8& k, const SRowGeometry& g, __m256 m, __m256 column,
                uint8_t* values, int32_t& fullFrom, int32_t& fullTo) {
  const int32_t o = g.o;
  const int32_t t = g.t;
  for (int32_t x = o; x <= t; x += 8) {
    const SStep s = StepAt(k, g, m, column, x);
    std::memcpy(values + (x - o), &s.values, 8);
    const uint32_t full = s.full & LanesUpTo(x, t);
    if (full != 0) {
      fullFrom = x + std::countr_zero(full);
      break;
    }
  }
  if (fullFrom < 0) return;
  for (int32_t x = t - 7;; x -= 8) {
    const SStep s = StepAt(k, g, m, column, x);
    // Only pixels from the first full one on; that one is full, so the step
    // that holds it finds a full pixel at the latest.
    const uint32_t right = fullFrom > x ? 0xFFu & (0xFFu << (fullFrom - x)) : 0xFFu;
    const uint32_t full = s.full & LanesUpTo(x, t) & right;
    const int32_t from = full != 0 ? 32 - std::countl_zero(full) : 0;  // first lane kept
    const int32_t to = std::min(7, t - x);
    uint8_t lanes[8];
    std::memcpy(lanes, &s.values, 8);
    if (to >= from) std::memcpy(values + (x + from - o), lanes + from, size_t(to - from + 1));
    if (full != 0) {
      fullTo = x + from - 1;
      return;
    }
  }
}

// The same for a long paired row.
void PairedRow(const SConsts8& k, const SRowGeometry& g, __m256 m, __m256 column,
               uint8_t* values, int32_t& fullFrom, int32_t& fullTo) {
  const int32_t o = g.o;
  const int32_t t = g.t;
  const int32_t width = t - o + 1;
  const SStep ends = EdgeStep(
      k, g, m, column,
      _mm256_add_epi32(_mm256_setr_epi32(o, o, o, o, t - 7, t - 7, t - 7, t - 7), k.lane));
  const uint32_t leftFull = ends.full & 0xFu;
  const uint32_t rightFull = ends.full >> 4;
  const uint32_t leftBytes = uint32_t(ends.values);
  const uint32_t rightBytes = uint32_t(ends.values >> 32);
  std::memcpy(values, &leftBytes, 4);
  // Soft steps over the middle [o + 4, t - 4] from the left; their lanes past
  // t - 4 are put right by the end pixels' values after.
  if (leftFull != 0) {
    fullFrom = o + std::countr_zero(leftFull);
  } else {
    for (int32_t x = o + 4; x <= t - 4; x += 8) {
      const SStep s = SoftStep(k, m, column, x);
      std::memcpy(values + (x - o), &s.values, 8);
      const uint32_t full = s.full & LanesUpTo(x, t - 4);
      if (full != 0) {
        fullFrom = x + std::countr_zero(full);
        break;
      }
    }
    if (fullFrom < 0 && rightFull != 0) fullFrom = t - 3 + std::countr_zero(rightFull);
  }
  std::memcpy(values + width - 4, &rightBytes, 4);
  if (fullFrom < 0) return;
  if (rightFull != 0) {
    fullTo = t - 3 + (31 - std::countl_zero(rightFull));
    return;
  }
  // The middle from the right, down to the first full pixel: it is there, or
  // among the left end's pixels.
  for (int32_t last = t - 4; last >= std::max(fullFrom, o + 4);) {
    const int32_t x = std::max(last - 7, o + 4);
    const SStep s = SoftStep(k, m, column, x);
    uint32_t lanes = LanesUpTo(x, last);
    if (fullFrom > x) lanes &= 0xFFu << (fullFrom - x);
    const uint32_t full = s.full & lanes;
    const int32_t from = full != 0 ? 32 - std::countl_zero(full) : 0;  // first lane kept
    uint8_t bytes[8];
    std::memcpy(bytes, &s.values, 8);
    if (last - x >= from)
      std::memcpy(values + (x + from - o), bytes + from, size_t(last - x - from + 1));
    if (full != 0) {
      fullTo = x + from - 1;
      return;
    }
    last = x - 1;
  }
  fullTo = o + (31 - std::countl_zero(leftFull));
}

// Room for a row's values and the eight-byte stores past its end.
constexpr int32_t kRowRoom = kDabRowsAvx2MaxWidth + 16;
// A full run up to this long goes out inside the row's one write.
constexpr int32_t kFullInRow = 64;

// Row v's values out, pixel o first, with the full run [fullFrom, fullTo]
// (fullFrom -1 for none) taking the full value: one write, or three around a
// long full run.
void WriteRow(const SDabRowSink& sink, int32_t o, int32_t t, int32_t v, uint8_t* values,
              int32_t fullFrom, int32_t fullTo, int32_t fullValue) {
  if (fullFrom < 0) {
    sink.run(sink.context, o, v, t - o + 1, values);
    return;
  }
  const int32_t fullCount = fullTo - fullFrom + 1;
  if (fullCount <= kFullInRow) {
    std::memset(values + (fullFrom - o), fullValue, size_t(fullCount));
    sink.run(sink.context, o, v, t - o + 1, values);
    return;
  }
  if (fullFrom > o) sink.run(sink.context, o, v, fullFrom - o, values);
  if (fullValue != 0) sink.span(sink.context, fullFrom, v, fullCount, fullValue);
  if (fullTo < t) sink.run(sink.context, fullTo + 1, v, t - fullTo, values + (fullTo + 1 - o));
}

// A long row, stepped from each end.
void DrawLongRow(const SConsts8& k, const SRowGeometry& g, int32_t v, int32_t fullValue,
                 const SDabRowSink& sink, uint8_t* values) {
  const __m256 m = _mm256_set1_ps(g.m);
  const __m256 column = _mm256_set1_ps(Single(g.column));
  int32_t fullFrom = -1;
  int32_t fullTo = -1;
  if (Paired(g))
    PairedRow(k, g, m, column, values, fullFrom, fullTo);
  else
    GeneralRow(k, g, m, column, values, fullFrom, fullTo);
  WriteRow(sink, g.o, g.t, v, values, fullFrom, fullTo, fullValue);
}

}  // namespace

bool DrawLargeEllipseRowsAvx2(const SEllipseDraw& e, const CGradeMapObj5& map,
                              const SDabRowSink& sink) {
  const Single shearExt = std::fabs(e.A2 * e.shear);
  int32_t u0, u1, v0, v1;
  if (!ClipSpan(e.cu, e.A1 + shearExt, e.uLimit, u0, u1)) return true;
  if (!ClipSpan(e.cv, e.A2, e.vLimit, v0, v1)) return true;
  if (u1 - u0 > kDabRowsAvx2MaxWidth) return false;
  const Single leftEdge = Single(u0);
  const Single rightEdge = Single(u1) - kSixth;
  const Single A2sq = e.A2 * e.A2;
  const Single scaleU = 512.0f / e.A1;
  const Single scaleV = 512.0f / e.A2;
  const int32_t fullValue = DabValue(255, e.pres);
  const Single dyLimit = Single(int32_t(e.A2)) + (e.A2 - Single(int32_t(e.A2))) / 2.0f;

  SConsts8 k;
  k.scaleU = _mm256_set1_ps(scaleU);
  k.scaleV = _mm256_set1_ps(scaleV);
  k.maxIndex = _mm256_set1_ps(Single(map.getMaxIndex()));
  k.pres = _mm256_set1_ps(e.pres);
  k.top255 = _mm256_set1_ps(255.0f);
  k.dist512 = _mm256_set1_ps(Single(kDistMax));
  k.one = _mm256_set1_ps(1.0f);
  k.six = _mm256_set1_ps(6.0f);
  k.half = _mm256_set1_ps(0.5f);
  k.absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  k.fltMax = _mm256_set1_ps(std::numeric_limits<Single>::max());
  k.fltLowest = _mm256_set1_ps(std::numeric_limits<Single>::lowest());
  k.inv512 = _mm256_set1_ps(1.0f / 512.0f);
  k.big = _mm256_set1_ps(8388608.0f);
  k.over35 = _mm256_set1_epi32(35);
  k.top254 = _mm256_set1_epi32(254);
  k.c35 = _mm256_set1_epi32(35);
  k.c58255 = _mm256_set1_epi32(58255);
  k.one32 = _mm256_set1_epi32(1);
  k.fullValue = _mm256_set1_epi32(fullValue);
  k.lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  k.map = map.entries();
  k.fullBytes = 0x0101010101010101u * uint64_t(fullValue);
  k.antiOff = e.antiOff;

  const __m256 A2sqV = _mm256_set1_ps(A2sq);
  const __m256 A1V = _mm256_set1_ps(e.A1);
  const __m256 A2V = _mm256_set1_ps(e.A2);
  const __m256 cvV = _mm256_set1_ps(e.cv);
  const __m256 leftV = _mm256_set1_ps(leftEdge);
  const __m256 rightV = _mm256_set1_ps(rightEdge);

  alignas(32) uint8_t values[kRowRoom];
  SBatchGeometry geometry;
  const __m256 zero = _mm256_setzero_ps();
  const __m256 cuV = _mm256_set1_ps(e.cu);
  const __m256 shearV = _mm256_set1_ps(e.shear);
  const __m256 dyLimitV = _mm256_set1_ps(dyLimit);
  for (int32_t vb = v0; vb < v1; vb += kBatch) {
    const int32_t nb = std::min(kBatch, v1 - vb);
    // The geometry of the batch first, eight rows a step: its square roots and
    // divisions do not depend on one another, so they overlap instead of each
    // row's pixels waiting for its own. Rows past the batch's end are
    // computed and not used.
    for (int32_t r0 = 0; r0 < nb; r0 += 8) {
      const __m256 v = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(vb + r0), k.lane));
      const __m256 m = _mm256_add_ps(cuV, _mm256_mul_ps(shearV, _mm256_sub_ps(v, cvV)));
      _mm256_store_ps(geometry.m + r0, m);
      __m256 minStart = k.fltMax;
      __m256 maxStart = k.fltLowest;
      __m256 minEnd = k.fltMax;
      __m256 maxEnd = k.fltLowest;
      __m256 any = zero;
      __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
      for (int32_t j = 0; j < 6; ++j) {
        const __m256 y = _mm256_sub_ps(_mm256_add_ps(v, _mm256_set1_ps(kSubRow[j])), cvV);
        const __m256 y2 = _mm256_mul_ps(y, y);
        const __m256 inside = _mm256_cmp_ps(A2sqV, y2, _CMP_GT_OQ);
        const __m256 h =
            _mm256_div_ps(_mm256_mul_ps(_mm256_sqrt_ps(_mm256_sub_ps(A2sqV, y2)), A1V), A2V);
        const __m256 from = _mm256_max_ps(_mm256_sub_ps(m, h), leftV);
        const __m256 to = _mm256_min_ps(_mm256_add_ps(m, h), rightV);
        const __m256 out = _mm256_or_ps(_mm256_cmp_ps(from, rightV, _CMP_GT_OQ),
                                        _mm256_cmp_ps(to, leftV, _CMP_LT_OQ));
        const __m256 valid = _mm256_andnot_ps(out, inside);
        // A sub-row the row does not cross gets the ends (largest, lowest)
        // that no pixel lies between.
        const __m256 cs = _mm256_blendv_ps(k.fltMax, from, valid);
        const __m256 ce = _mm256_blendv_ps(k.fltLowest, to, valid);
        _mm256_store_ps(geometry.sy[j] + r0, y);
        _mm256_store_ps(geometry.cs[j] + r0, cs);
        _mm256_store_ps(geometry.ce[j] + r0, ce);
        minStart = _mm256_min_ps(minStart, cs);
        maxStart = _mm256_max_ps(maxStart, cs);
        minEnd = _mm256_min_ps(minEnd, ce);
        maxEnd = _mm256_max_ps(maxEnd, ce);
        any = _mm256_or_ps(any, valid);
        all = _mm256_and_ps(all, valid);
      }
      // The valid ends lie in [leftEdge, rightEdge], finite and not below 0,
      // so their floor is their truncation. A row no sub-row crosses gets
      // o = 1 > t = 0.
      const __m256i none = _mm256_castps_si256(_mm256_cmp_ps(any, zero, _CMP_EQ_OQ));
      const __m256i o = _mm256_blendv_epi8(_mm256_cvttps_epi32(minStart), k.one32, none);
      const __m256i t = _mm256_andnot_si256(none, _mm256_cvttps_epi32(maxEnd));
      _mm256_store_si256(reinterpret_cast<__m256i*>(geometry.o + r0), o);
      _mm256_store_si256(reinterpret_cast<__m256i*>(geometry.t + r0), t);
      // Pixel x lies whole on a chord [cs, ce] for ceil(cs) <= x <= floor(ce) - 1;
      // with a sub-row not crossed no pixel does (sL = 1 > sR = 0).
      const __m256i whole = _mm256_castps_si256(all);
      const __m256i sL = _mm256_max_epi32(
          o, _mm256_cvttps_epi32(_mm256_round_ps(maxStart, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)));
      const __m256i sR = _mm256_min_epi32(
          t, _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_round_ps(
                                  minEnd, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)),
                              k.one32));
      _mm256_store_si256(reinterpret_cast<__m256i*>(geometry.sL + r0),
                         _mm256_blendv_epi8(k.one32, sL, whole));
      _mm256_store_si256(reinterpret_cast<__m256i*>(geometry.sR + r0),
                         _mm256_and_si256(whole, sR));
      // The interior's column: min(|v + 1/2 - cv|, dyLimit) * scaleV rounded
      // and kept in 0..512.
      const __m256 dy = _mm256_min_ps(
          _mm256_and_ps(_mm256_sub_ps(_mm256_add_ps(v, k.half), cvV), k.absMask), dyLimitV);
      _mm256_store_si256(reinterpret_cast<__m256i*>(geometry.column + r0),
                         RoundClamped8(_mm256_mul_ps(dy, k.scaleV), k.dist512));
    }
    // The short rows' steps next, again independent of one another: each is
    // a long chain through a square root and a table read, which alone would
    // leave the processor waiting.
    SShortRow shortRows[kBatch];
    // Rows that can share a step wait for a second of their kind.
    int32_t waiting = -1;      // a row with two edge pixels at each end
    int32_t waitingTiny = -1;  // a row of four pixels or fewer
    for (int32_t r = 0; r < nb; ++r) {
      const SRowGeometry g(geometry, r);
      if (g.o > g.t || g.t - g.o >= kShortRow) continue;
      if (g.t - g.o < 4) {
        if (waitingTiny < 0) {
          waitingTiny = r;
        } else {
          TinyRowPair(k, SRowGeometry(geometry, waitingTiny), g, shortRows[waitingTiny],
                      shortRows[r]);
          waitingTiny = -1;
        }
      } else if (!TwoAtEachEnd(g)) {
        ShortRow(k, g, shortRows[r]);
      } else if (waiting < 0) {
        waiting = r;
      } else {
        ShortRowPair(k, SRowGeometry(geometry, waiting), g, shortRows[waiting], shortRows[r]);
        waiting = -1;
      }
    }
    if (waiting >= 0) ShortRow(k, SRowGeometry(geometry, waiting), shortRows[waiting]);
    if (waitingTiny >= 0)
      ShortRow(k, SRowGeometry(geometry, waitingTiny), shortRows[waitingTiny]);
    for (int32_t r = 0; r < nb; ++r) {
      const SRowGeometry g(geometry, r);
      if (g.o > g.t) continue;
      if (g.t - g.o >= kShortRow) {
        DrawLongRow(k, g, vb + r, fullValue, sink, values);
        continue;
      }
      const uint64_t bits = shortRows[r].fullBits;
      WriteRow(sink, g.o, g.t, vb + r, shortRows[r].values,
               bits != 0 ? g.o + std::countr_zero(bits) : -1,
               bits != 0 ? g.o + (63 - std::countl_zero(bits)) : -1, fullValue);
    }
  }
  return true;
}

}  // namespace brush5_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace brush5_detail {
bool DrawLargeEllipseRowsAvx2(const SEllipseDraw&, const CGradeMapObj5&, const SDabRowSink&) {
  return false;
}
}  // namespace brush5_detail

#endif
