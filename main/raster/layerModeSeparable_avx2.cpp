// The mix rows of the separable modes eight pixels a step in AVX2: each blend
// and each mix is the SSE2 row's (layerModeSeparable_sse2.cpp) lane for lane in
// 256-bit registers, so the bytes are the SSE2 rows' and the scalar rows'. Soft
// light, whose blend reads a table one lane at a time, keeps its SSE2 mix row;
// its Blt and put rows read their tables by gathers, once per pixel channel. The Blt and put rows
// are the SSE2 ones eight pixels a step (the colour of the coverage put, alpha kept). Only this
// file's functions are built for AVX2, through the target pragma and after every include of an
// inline function; the rows are called only where the processor reports AVX2.
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QR_SEPARABLE_AVX2 1
#include <immintrin.h>
#endif

#if defined(QR_SEPARABLE_AVX2)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "main/raster/avx2Lanes.h"

namespace detail {
namespace {

inline __m256i Set16(int v) {
  return _mm256_set1_epi16(static_cast<int16_t>(v));
}

// (x * 32897) >> 22 for x = d c <= 65025, as in the SSE2 rows.
inline __m256i TwiceDiv255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, Set16(0x8081)), 6);
}

inline __m256i Select16(__m256i mask, __m256i a, __m256i b) {
  return _mm256_blendv_epi8(b, a, mask);
}

struct Screen16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i full = Set16(255);
    return Div255x16(_mm256_sub_epi16(
        Set16(65025), _mm256_mullo_epi16(_mm256_sub_epi16(full, d), _mm256_sub_epi16(full, c))));
  }
};

struct Overlay16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i full = Set16(255);
    const __m256i up = Div255x16(_mm256_sub_epi16(
        Set16(65025),
        _mm256_slli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(full, d), _mm256_sub_epi16(full, c)),
                          1)));
    const __m256i down = Div255x16(_mm256_slli_epi16(_mm256_mullo_epi16(d, c), 1));
    return Select16(_mm256_cmpgt_epi16(d, Set16(127)), up, down);
  }
};

struct HardLight16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i twice = TwiceDiv255x16(_mm256_mullo_epi16(d, c));
    const __m256i up = _mm256_sub_epi16(
        _mm256_sub_epi16(_mm256_slli_epi16(_mm256_add_epi16(c, d), 1), Set16(255)), twice);
    return Select16(_mm256_cmpgt_epi16(c, Set16(127)), up, twice);
  }
};

struct Difference16 {
  static __m256i Blend(__m256i d, __m256i c) {
    return _mm256_sub_epi16(_mm256_max_epi16(d, c), _mm256_min_epi16(d, c));
  }
};

struct Exclusion16 {
  static __m256i Blend(__m256i d, __m256i c) {
    return _mm256_sub_epi16(_mm256_add_epi16(d, c), TwiceDiv255x16(_mm256_mullo_epi16(d, c)));
  }
};

struct Darken16 {
  static __m256i Blend(__m256i d, __m256i c) { return _mm256_min_epi16(d, c); }
};

struct Lighten16 {
  static __m256i Blend(__m256i d, __m256i c) { return _mm256_max_epi16(d, c); }
};

// n div m for n 0..65025 and m 1..255, saturated to 32767: one single-precision
// division per 32-bit lane (the SSE2 rows' DivSaturated16 says why it is exact).
inline __m256i Quotient32(__m256i n32, __m256i m32) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n32), _mm256_cvtepi32_ps(m32)));
}

inline __m256i DivSaturated16(__m256i n, __m256i m) {
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_packs_epi32(
      Quotient32(_mm256_unpacklo_epi16(n, zero), _mm256_unpacklo_epi16(m, zero)),
      Quotient32(_mm256_unpackhi_epi16(n, zero), _mm256_unpackhi_epi16(m, zero)));
}

struct ColorDodge16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i full = Set16(255);
    const __m256i divisor = _mm256_max_epi16(_mm256_sub_epi16(full, c), Set16(1));
    return _mm256_min_epi16(DivSaturated16(_mm256_mullo_epi16(d, full), divisor), full);
  }
};

struct ColorBurn16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i full = Set16(255);
    const __m256i divisor = _mm256_max_epi16(c, Set16(1));
    return _mm256_sub_epi16(
        full,
        _mm256_min_epi16(
            DivSaturated16(_mm256_mullo_epi16(_mm256_sub_epi16(full, d), full), divisor), full));
  }
};

// A channel blend Op as the general mixer's Blend.
template <class Op>
struct LaneBlend {
  template <bool kHigh>
  [[nodiscard]] QR_AVX2_INLINE __m256i Half(__m256i s16, __m256i d16) const {
    return Op::Blend(d16, s16);
  }
};

// Multiply's own mix (LayerMixMul), the SSE2 row's MultiplyMix: onto an opaque
// pixel d t with t = 255 - a (255 - c) div 255; onto any other the numerator
// d (A - e) + c (a - e) + e (c d div 255) with e = a A div 255, f = a + A - e.
struct MultiplyMixer {
  template <bool kFullOpacity, bool kOpaqueDst, bool kHigh>
  [[nodiscard]] QR_AVX2_INLINE Lanes Half(__m256i s, __m256i d, __m256i opacity) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = Set16(255);
    const __m256i s16 = kHigh ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
    const __m256i d16 = kHigh ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
    __m256i a = AlphaLanes<kHigh, false>(s);
    if (!kFullOpacity) a = Div255x16(_mm256_mullo_epi16(a, opacity));
    const __m256i t =
        _mm256_sub_epi16(full, Div255x16(_mm256_mullo_epi16(a, _mm256_sub_epi16(full, s16))));
    const __m256i faded = _mm256_mullo_epi16(d16, t);
    if (kOpaqueDst) return Lanes{faded, full, a, d16};
    const __m256i A = AlphaLanes<kHigh, false>(d);
    const __m256i e = Div255x16(_mm256_mullo_epi16(a, A));
    const __m256i f = _mm256_sub_epi16(_mm256_add_epi16(a, A), e);
    const __m256i num =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(A, e)),
                                          _mm256_mullo_epi16(s16, _mm256_sub_epi16(a, e))),
                         _mm256_mullo_epi16(e, Div255x16(_mm256_mullo_epi16(s16, d16))));
    return Lanes{Select16(_mm256_cmpeq_epi16(A, full), faded, num), f, a, d16};
  }
};

// Add's own mix (LayerMixAdd), the SSE2 row's AddMix: min(A d + a c, 255 f)
// over f = a + A - a A div 255, the sum saturating at 65535.
struct AddMixer {
  template <bool kFullOpacity, bool kOpaqueDst, bool kHigh>
  [[nodiscard]] QR_AVX2_INLINE Lanes Half(__m256i s, __m256i d, __m256i opacity) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = Set16(255);
    const __m256i s16 = kHigh ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
    const __m256i d16 = kHigh ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
    __m256i a = AlphaLanes<kHigh, false>(s);
    if (!kFullOpacity) a = Div255x16(_mm256_mullo_epi16(a, opacity));
    const __m256i A = kOpaqueDst ? full : AlphaLanes<kHigh, false>(d);
    const __m256i f = kOpaqueDst ? full
                                 : _mm256_sub_epi16(_mm256_add_epi16(a, A),
                                                    Div255x16(_mm256_mullo_epi16(a, A)));
    const __m256i sum =
        _mm256_adds_epu16(_mm256_mullo_epi16(A, d16), _mm256_mullo_epi16(a, s16));
    return Lanes{_mm256_min_epu16(sum, _mm256_mullo_epi16(f, full)), f, a, d16};
  }
};

// Subtract's and subtract-negative's mix, the SSE2 row's SubtractMix: the general
// mix around max(0, d - c), the colour where A = 0, and onto an opaque pixel the
// coverage put max(0, d - a c div 255) as 255 times it over 255.
template <bool kNegative>
struct SubtractMixer {
  template <bool kFullOpacity, bool kOpaqueDst, bool kHigh>
  [[nodiscard]] QR_AVX2_INLINE Lanes Half(__m256i s, __m256i d, __m256i opacity) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = Set16(255);
    const __m256i s16 = kHigh ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
    const __m256i d16 = kHigh ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
    __m256i a = AlphaLanes<kHigh, false>(s);
    if (!kFullOpacity) a = Div255x16(_mm256_mullo_epi16(a, opacity));
    const __m256i c = kNegative ? _mm256_xor_si256(s16, full) : s16;
    const __m256i put =
        _mm256_mullo_epi16(_mm256_subs_epu16(d16, Div255x16(_mm256_mullo_epi16(a, c))), full);
    if (kOpaqueDst) return Lanes{put, full, a, d16};
    const __m256i A = AlphaLanes<kHigh, false>(d);
    const __m256i b = _mm256_subs_epu16(d16, c);
    const __m256i leaned =
        Select16(_mm256_cmpeq_epi16(A, zero), s16,
                 Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(c, _mm256_sub_epi16(full, A)),
                                            _mm256_mullo_epi16(b, A))));
    const __m256i f = _mm256_sub_epi16(_mm256_add_epi16(a, A), Div255x16(_mm256_mullo_epi16(a, A)));
    const __m256i x = Div255x16(_mm256_mullo_epi16(A, d16));
    const __m256i num = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(full, a), x),
                                         _mm256_mullo_epi16(a, leaned));
    return Lanes{Select16(_mm256_cmpeq_epi16(A, full), put, num), f, a, d16};
  }
};

template <class Mixer, bool kFullOpacity>
void MixRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow sse2) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i op = Set16(static_cast<int>(opacity));
  const Mixer mixer{};
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    // sA = 0 gives coverage 0: the eight pixels stay as they are.
    if (_mm256_testz_si256(s, alphaMask)) continue;
    const __m256i d = Load8(dst + i);
    const __m256i out = _mm256_testc_si256(d, alphaMask)
                            ? Mix8<kFullOpacity, true>(mixer, s, d, op)
                            : Mix8<kFullOpacity, false>(mixer, s, d, op);
    Store8(dst + i, out);
  }
  if (i < count) sse2(dst + i, src + i, count - i, opacity);
}

template <class Mixer>
void MixRowEntry(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow sse2) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    MixRow<Mixer, true>(dst, src, count, opacity, sse2);
  } else {
    MixRow<Mixer, false>(dst, src, count, opacity, sse2);
  }
}

// ---- The Blt and put rows (the SSE2 rows' lanes, eight pixels a step).

// table[c * 256 + d] of one colour channel (the byte at kShift) of eight pixels,
// one per 32-bit lane. A gather reads the aligned four bytes that hold the entry,
// so no read passes the table's end, and the entry is shifted down to the low
// byte and back to the channel's place.
template <int kShift>
QR_AVX2_INLINE __m256i LookupChannel(const uint8_t* table, __m256i s, __m256i d) {
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i index =
      _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(s, kShift), byte), 8),
                      _mm256_and_si256(_mm256_srli_epi32(d, kShift), byte));
  const __m256i word =
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), _mm256_srli_epi32(index, 2), 4);
  const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(index, _mm256_set1_epi32(3)), 3);
  return _mm256_slli_epi32(_mm256_and_si256(_mm256_srlv_epi32(word, shift), byte), kShift);
}

// The entries of the three colour channels of eight pixels, packed as the pixels'
// B, G and R (alpha 0): three gathers for eight pixels.
QR_AVX2_INLINE __m256i LookupPixels(const uint8_t* table, __m256i s, __m256i d) {
  return _mm256_or_si256(
      _mm256_or_si256(LookupChannel<0>(table, s, d), LookupChannel<8>(table, s, d)),
      LookupChannel<16>(table, s, d));
}

struct LinearLight16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i x = _mm256_sub_epi16(_mm256_add_epi16(d, _mm256_slli_epi16(c, 1)), Set16(256));
    return _mm256_max_epi16(_mm256_min_epi16(x, Set16(255)), _mm256_setzero_si256());
  }
};

struct PinLight16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i twice = _mm256_slli_epi16(c, 1);
    return _mm256_min_epi16(_mm256_max_epi16(d, _mm256_sub_epi16(twice, Set16(255))), twice);
  }
};

// Vivid light with one division a lane, as in the SSE2 rows.
struct VividLight16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i full = Set16(255);
    const __m256i upper = _mm256_cmpgt_epi16(c, Set16(127));
    const __m256i num = _mm256_mullo_epi16(Select16(upper, d, _mm256_sub_epi16(full, d)), full);
    const __m256i divisor =
        _mm256_max_epi16(Select16(upper, _mm256_sub_epi16(full, c), c), Set16(1));
    const __m256i h = _mm256_min_epi16(_mm256_srli_epi16(DivSaturated16(num, divisor), 1), full);
    const __m256i b = Select16(upper, h, _mm256_sub_epi16(full, h));
    const __m256i zero = _mm256_setzero_si256();
    return Select16(_mm256_cmpeq_epi16(c, full), full,
                    Select16(_mm256_cmpeq_epi16(c, zero), zero, b));
  }
};

struct ScreenPut16 {
  static __m256i Blend(__m256i d, __m256i c) {
    return _mm256_sub_epi16(_mm256_add_epi16(d, c), Div255x16(_mm256_mullo_epi16(d, c)));
  }
};

struct HardLightPut16 {
  static __m256i Blend(__m256i d, __m256i c) {
    const __m256i full = Set16(255);
    const __m256i up = Div255x16(_mm256_sub_epi16(
        Set16(65025),
        _mm256_slli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(full, d), _mm256_sub_epi16(full, c)),
                          1)));
    const __m256i down = Div255x16(_mm256_slli_epi16(_mm256_mullo_epi16(d, c), 1));
    return Select16(_mm256_cmpgt_epi16(c, Set16(127)), up, down);
  }
};

struct ExclusionPut16 {
  static __m256i Blend(__m256i d, __m256i c) {
    return _mm256_sub_epi16(_mm256_add_epi16(d, c),
                            _mm256_slli_epi16(Div255x16(_mm256_mullo_epi16(d, c)), 1));
  }
};

// ((255 - a) d + a B) div 255.
QR_AVX2_INLINE __m256i CoverageMix(__m256i d, __m256i a, __m256i b) {
  return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(Set16(255), a), d),
                                    _mm256_mullo_epi16(a, b)));
}

template <class Op>
struct CoveragePut {
  static QR_AVX2_INLINE __m256i Put(__m256i d, __m256i c, __m256i a) {
    return CoverageMix(d, a, Op::Blend(d, c));
  }
};

// The soft-light rows read their tables once per pixel channel from the packed
// pixels (Packed); Put then gets the entries of its lanes as e.
struct SoftLightPut {
  static QR_AVX2_INLINE __m256i Packed(__m256i s, __m256i d) {
    return LookupPixels(SoftLightTable.data(), s, d);
  }
  static QR_AVX2_INLINE __m256i Put(__m256i d, __m256i, __m256i a, __m256i e) {
    return CoverageMix(d, a, e);
  }
};

// Soft light's put: its B' table read the same way.
struct SoftLightPutPut {
  static QR_AVX2_INLINE __m256i Packed(__m256i s, __m256i d) {
    return LookupPixels(SoftLightPutTable.data(), s, d);
  }
  static QR_AVX2_INLINE __m256i Put(__m256i d, __m256i, __m256i a, __m256i e) {
    return CoverageMix(d, a, e);
  }
};

struct MultiplyPut {
  static QR_AVX2_INLINE __m256i Put(__m256i d, __m256i c, __m256i a) {
    const __m256i full = Set16(255);
    const __m256i t =
        _mm256_sub_epi16(full, Div255x16(_mm256_mullo_epi16(a, _mm256_sub_epi16(full, c))));
    return Div255x16(_mm256_mullo_epi16(d, t));
  }
};

struct AddPut {
  static QR_AVX2_INLINE __m256i Put(__m256i d, __m256i c, __m256i a) {
    return _mm256_min_epi16(_mm256_add_epi16(d, Div255x16(_mm256_mullo_epi16(a, c))), Set16(255));
  }
};

struct SubtractPut {
  static QR_AVX2_INLINE __m256i Put(__m256i d, __m256i c, __m256i a) {
    return _mm256_subs_epu16(d, Div255x16(_mm256_mullo_epi16(a, c)));
  }
};

struct SubtractNegativePut {
  static QR_AVX2_INLINE __m256i Put(__m256i d, __m256i c, __m256i a) {
    return SubtractPut::Put(d, _mm256_xor_si256(c, Set16(255)), a);
  }
};

template <class Put>
constexpr bool kPacked = requires(__m256i v) {
  Put::Packed(v, v);
};

template <class Put, bool kFullOpacity, bool kHigh>
QR_AVX2_INLINE __m256i PutHalf(__m256i s, __m256i d, __m256i packed, __m256i opacity) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i s16 = kHigh ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
  const __m256i d16 = kHigh ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
  __m256i a = AlphaLanes<kHigh, false>(s);
  if (!kFullOpacity) a = Div255x16(_mm256_mullo_epi16(a, opacity));
  if constexpr (kPacked<Put>) {
    const __m256i e16 =
        kHigh ? _mm256_unpackhi_epi8(packed, zero) : _mm256_unpacklo_epi8(packed, zero);
    return Put::Put(d16, s16, a, e16);
  } else {
    return Put::Put(d16, s16, a);
  }
}

template <class Put, bool kFullOpacity>
void PutRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow sse2) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i op = Set16(static_cast<int>(opacity));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    // sA = 0 gives coverage 0: the eight pixels stay as they are.
    if (_mm256_testz_si256(s, alphaMask)) continue;
    const __m256i d = Load8(dst + i);
    __m256i packed = _mm256_setzero_si256();
    if constexpr (kPacked<Put>) packed = Put::Packed(s, d);
    const __m256i colour = _mm256_packus_epi16(PutHalf<Put, kFullOpacity, false>(s, d, packed, op),
                                               PutHalf<Put, kFullOpacity, true>(s, d, packed, op));
    Store8(dst + i, _mm256_blendv_epi8(colour, d, alphaMask));
  }
  if (i < count) sse2(dst + i, src + i, count - i, opacity);
}

template <class Put>
void PutRowEntry(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow sse2) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    PutRow<Put, true>(dst, src, count, opacity, sse2);
  } else {
    PutRow<Put, false>(dst, src, count, opacity, sse2);
  }
}

}  // namespace

#define QR_DEFINE_MIX_ROW_AVX2(name, Mixer)                                                       \
  void mix_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) { \
    MixRowEntry<Mixer>(dst, src, count, opacity, &mix_##name##_bgra_row_sse2);                    \
  }

#define QR_DEFINE_PUT_ROW_AVX2(kind, name, Put)                                  \
  void kind##_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, \
                                     Cardinal opacity) {                         \
    PutRowEntry<Put>(dst, src, count, opacity, &kind##_##name##_bgra_row_sse2);  \
  }

#else

namespace detail {

#define QR_DEFINE_MIX_ROW_AVX2(name, Mixer)                                                       \
  void mix_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) { \
    mix_##name##_bgra_row_sse2(dst, src, count, opacity);                                         \
  }

#define QR_DEFINE_PUT_ROW_AVX2(kind, name, Put)                                  \
  void kind##_##name##_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, \
                                     Cardinal opacity) {                         \
    kind##_##name##_bgra_row_sse2(dst, src, count, opacity);                     \
  }

#endif

QR_DEFINE_MIX_ROW_AVX2(screen, GeneralMixer<LaneBlend<Screen16>>)
QR_DEFINE_MIX_ROW_AVX2(overlay, GeneralMixer<LaneBlend<Overlay16>>)
QR_DEFINE_MIX_ROW_AVX2(hard_light, GeneralMixer<LaneBlend<HardLight16>>)
QR_DEFINE_MIX_ROW_AVX2(difference, GeneralMixer<LaneBlend<Difference16>>)
QR_DEFINE_MIX_ROW_AVX2(exclusion, GeneralMixer<LaneBlend<Exclusion16>>)
QR_DEFINE_MIX_ROW_AVX2(darken, GeneralMixer<LaneBlend<Darken16>>)
QR_DEFINE_MIX_ROW_AVX2(lighten, GeneralMixer<LaneBlend<Lighten16>>)
QR_DEFINE_MIX_ROW_AVX2(color_dodge, GeneralMixer<LaneBlend<ColorDodge16>>)
QR_DEFINE_MIX_ROW_AVX2(color_burn, GeneralMixer<LaneBlend<ColorBurn16>>)
QR_DEFINE_MIX_ROW_AVX2(multiply, MultiplyMixer)
QR_DEFINE_MIX_ROW_AVX2(add, AddMixer)
QR_DEFINE_MIX_ROW_AVX2(subtract, SubtractMixer<false>)
QR_DEFINE_MIX_ROW_AVX2(subtract_negative, SubtractMixer<true>)
QR_DEFINE_MIX_ROW_AVX2(linear_light, GeneralMixer<LaneBlend<LinearLight16>>)
QR_DEFINE_MIX_ROW_AVX2(vivid_light, GeneralMixer<LaneBlend<VividLight16>>)
QR_DEFINE_MIX_ROW_AVX2(pin_light, GeneralMixer<LaneBlend<PinLight16>>)

// Soft light reads its table one lane at a time: its SSE2 row.
void mix_soft_light_bgra_row_avx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  mix_soft_light_bgra_row_sse2(dst, src, count, opacity);
}

#undef QR_DEFINE_MIX_ROW_AVX2

QR_DEFINE_PUT_ROW_AVX2(blt, multiply, MultiplyPut)
QR_DEFINE_PUT_ROW_AVX2(blt, add, AddPut)
QR_DEFINE_PUT_ROW_AVX2(blt, subtract, SubtractPut)
QR_DEFINE_PUT_ROW_AVX2(blt, subtract_negative, SubtractNegativePut)
QR_DEFINE_PUT_ROW_AVX2(blt, screen, CoveragePut<Screen16>)
QR_DEFINE_PUT_ROW_AVX2(blt, overlay, CoveragePut<Overlay16>)
QR_DEFINE_PUT_ROW_AVX2(blt, hard_light, CoveragePut<HardLight16>)
QR_DEFINE_PUT_ROW_AVX2(blt, soft_light, SoftLightPut)
QR_DEFINE_PUT_ROW_AVX2(blt, difference, CoveragePut<Difference16>)
QR_DEFINE_PUT_ROW_AVX2(blt, exclusion, CoveragePut<Exclusion16>)
QR_DEFINE_PUT_ROW_AVX2(blt, darken, CoveragePut<Darken16>)
QR_DEFINE_PUT_ROW_AVX2(blt, lighten, CoveragePut<Lighten16>)
QR_DEFINE_PUT_ROW_AVX2(blt, color_dodge, CoveragePut<ColorDodge16>)
QR_DEFINE_PUT_ROW_AVX2(blt, color_burn, CoveragePut<ColorBurn16>)
QR_DEFINE_PUT_ROW_AVX2(blt, linear_light, CoveragePut<LinearLight16>)
QR_DEFINE_PUT_ROW_AVX2(blt, vivid_light, CoveragePut<VividLight16>)
QR_DEFINE_PUT_ROW_AVX2(blt, pin_light, CoveragePut<PinLight16>)
QR_DEFINE_PUT_ROW_AVX2(put, screen, CoveragePut<ScreenPut16>)
QR_DEFINE_PUT_ROW_AVX2(put, hard_light, CoveragePut<HardLightPut16>)
QR_DEFINE_PUT_ROW_AVX2(put, soft_light, SoftLightPutPut)
QR_DEFINE_PUT_ROW_AVX2(put, exclusion, CoveragePut<ExclusionPut16>)

#undef QR_DEFINE_PUT_ROW_AVX2

}  // namespace detail

#if defined(QR_SEPARABLE_AVX2)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
