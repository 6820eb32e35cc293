// The mix rows (fnMix along a row) of the separable modes in 16-bit lanes: screen,
// overlay, hard light, difference, exclusion, darken, lighten, colour dodge, colour
// burn, soft light, linear, vivid and pin light through the general mix, multiply,
// add and the two subtractions through their own.
// Each Op below is the mode's B of layerModeSeparable.cpp on two pixels at once,
// d and c being 0..255 in 16-bit lanes; lanes whose branch is not taken may wrap
// and are thrown away by the select. The mix around B is the general one of
// layerMode.h, which gives the bytes of the per-pixel put for every coverage and
// destination alpha (coverage 0 keeps the pixel):
//   B' = (c (255 - A) + B A) div 255, f = a + A - a A div 255, X = A d div 255,
//   each channel := ((255 - a) X + a B') div f, A := f.
// A = 255 gives B' = B, X = d and f = 255, the fnBlt put; A = 0 gives B' = c and
// f = a, the colour with alpha a.
// The Blt rows (and the rows of the puts whose B' is not B) keep the destination
// alpha, whatever it is, and give each channel ((255 - a) d + a B) div 255, or
// multiply's, add's and the subtractions' own coverage forms, so they need no
// division by f; a = 0 gives 255 d div 255 = d, the pixel as it was.
#include "main/raster/layerMode.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "main/raster/layerModeSse2.h"

namespace detail {
namespace {

inline __m128i Set16(int v) {
  return _mm_set1_epi16(static_cast<int16_t>(v));
}

// (x * 65794) >> 23 = (x * 32897) >> 22 for x = d c <= 65025: the products of
// the hard light and exclusion blends that run past the exact /255 range.
inline __m128i TwiceDiv255x16(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, Set16(0x8081)), 6);
}

inline __m128i Select16(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

struct Screen16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i full = Set16(255);
    return Div255x16(_mm_sub_epi16(
        Set16(65025), _mm_mullo_epi16(_mm_sub_epi16(full, d), _mm_sub_epi16(full, c))));
  }
};

struct Overlay16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i full = Set16(255);
    const __m128i up = Div255x16(_mm_sub_epi16(
        Set16(65025),
        _mm_slli_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, d), _mm_sub_epi16(full, c)), 1)));
    const __m128i down = Div255x16(_mm_slli_epi16(_mm_mullo_epi16(d, c), 1));
    return Select16(_mm_cmpgt_epi16(d, Set16(127)), up, down);
  }
};

struct HardLight16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i twice = TwiceDiv255x16(_mm_mullo_epi16(d, c));
    const __m128i up = _mm_sub_epi16(
        _mm_sub_epi16(_mm_slli_epi16(_mm_add_epi16(c, d), 1), Set16(255)), twice);
    return Select16(_mm_cmpgt_epi16(c, Set16(127)), up, twice);
  }
};

struct Difference16 {
  static __m128i Blend(__m128i d, __m128i c) {
    return _mm_sub_epi16(_mm_max_epi16(d, c), _mm_min_epi16(d, c));
  }
};

struct Exclusion16 {
  static __m128i Blend(__m128i d, __m128i c) {
    return _mm_sub_epi16(_mm_add_epi16(d, c), TwiceDiv255x16(_mm_mullo_epi16(d, c)));
  }
};

struct Darken16 {
  static __m128i Blend(__m128i d, __m128i c) { return _mm_min_epi16(d, c); }
};

struct Lighten16 {
  static __m128i Blend(__m128i d, __m128i c) { return _mm_max_epi16(d, c); }
};

// n div m for n 0..65025 and m 1..255 in 16-bit lanes, the quotient saturated to
// 32767: one single-precision division per 32-bit lane. n and m are exact in a
// single, and a quotient that is not whole lies at least 1 / m >= 1 / 255 below the
// next whole number, more than the half unit (at most 2^-9 below 2^16) by which the
// division may round it, so the truncation is n div m (proved for every pair of
// channels by the tests).
inline __m128i DivSaturated16(__m128i n, __m128i m) {
  const __m128i zero = _mm_setzero_si128();
  const auto quotient = [](__m128i n32, __m128i m32) {
    return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n32), _mm_cvtepi32_ps(m32)));
  };
  return _mm_packs_epi32(quotient(_mm_unpacklo_epi16(n, zero), _mm_unpacklo_epi16(m, zero)),
                         quotient(_mm_unpackhi_epi16(n, zero), _mm_unpackhi_epi16(m, zero)));
}

// Colour dodge: min(255, 255 d div (255 - c)), and at c = 255 255 when d > 0, else
// 0, which is the same quotient with the divisor 1.
struct ColorDodge16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i full = Set16(255);
    const __m128i divisor = _mm_max_epi16(_mm_sub_epi16(full, c), Set16(1));
    return _mm_min_epi16(DivSaturated16(_mm_mullo_epi16(d, full), divisor), full);
  }
};

// Colour burn: 255 - min(255, 255 (255 - d) div c), and at c = 0 255 when d = 255,
// else 0, which is the same quotient with the divisor 1.
struct ColorBurn16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i full = Set16(255);
    const __m128i divisor = _mm_max_epi16(c, Set16(1));
    return _mm_sub_epi16(
        full,
        _mm_min_epi16(DivSaturated16(_mm_mullo_epi16(_mm_sub_epi16(full, d), full), divisor),
                      full));
  }
};

// Soft light reads its table, SoftLightTable[c * 256 + d], one colour lane at a
// time; the alpha lanes stay 0.
struct SoftLight16 {
  template <int kLane>
  static __m128i Look(__m128i out, __m128i index) {
    return _mm_insert_epi16(
        out, SoftLightTable[static_cast<uint32_t>(_mm_extract_epi16(index, kLane))], kLane);
  }
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i index = _mm_or_si128(_mm_slli_epi16(c, 8), d);
    __m128i out = _mm_setzero_si128();
    out = Look<0>(out, index);
    out = Look<1>(out, index);
    out = Look<2>(out, index);
    out = Look<4>(out, index);
    out = Look<5>(out, index);
    out = Look<6>(out, index);
    return out;
  }
};

// The coverage a of two pixels: sA, or opacity * sA div 255.
template <bool kFullOpacity>
inline __m128i Coverage16(__m128i s16, __m128i opacity) {
  const __m128i sa = BroadcastAlpha16(s16);
  return kFullOpacity ? sa : Div255x16(_mm_mullo_epi16(sa, opacity));
}

// The general mix around a blend Op: two pixels up to the division. kOpaqueDst:
// both destination alphas are 255, so B' = B, X = d and f = 255.
template <class Op>
struct GeneralMix {
  template <bool kFullOpacity, bool kOpaqueDst>
  static MixLanes Mix2(__m128i s16, __m128i d16, __m128i opacity) {
    const __m128i full = Set16(255);
    const __m128i a = Coverage16<kFullOpacity>(s16, opacity);
    const __m128i b = Op::Blend(d16, s16);
    const __m128i keepWeight = _mm_sub_epi16(full, a);
    if (kOpaqueDst) {
      return MixLanes{_mm_add_epi16(_mm_mullo_epi16(keepWeight, d16), _mm_mullo_epi16(a, b)),
                      full, a, d16};
    }
    const __m128i A = BroadcastAlpha16(d16);
    const __m128i leaned = Div255x16(
        _mm_add_epi16(_mm_mullo_epi16(s16, _mm_sub_epi16(full, A)), _mm_mullo_epi16(b, A)));
    const __m128i f = _mm_sub_epi16(_mm_add_epi16(a, A), Div255x16(_mm_mullo_epi16(a, A)));
    const __m128i x = Div255x16(_mm_mullo_epi16(A, d16));
    return MixLanes{_mm_add_epi16(_mm_mullo_epi16(keepWeight, x), _mm_mullo_epi16(a, leaned)), f,
                    a, d16};
  }
};

// Multiply's own mix (LayerMixMul). Onto an opaque pixel each channel :=
// d t div 255 with t = 255 - a (255 - c) div 255 (t = c at a = 255); f = 255, so
// the numerator d t divides like the general one. Onto any other pixel, with
// e = a A div 255 and f = a + A - e, the numerator A d + a c - e (c + d - c d div 255)
// is written d (A - e) + c (a - e) + e (c d div 255): every term is at least 0 and
// the sum at most 255 f <= 65025, so no lane wraps. A = 0 gives c with alpha a.
struct MultiplyMix {
  template <bool kFullOpacity, bool kOpaqueDst>
  static MixLanes Mix2(__m128i s16, __m128i d16, __m128i opacity) {
    const __m128i full = Set16(255);
    const __m128i a = Coverage16<kFullOpacity>(s16, opacity);
    const __m128i t = _mm_sub_epi16(full, Div255x16(_mm_mullo_epi16(a, _mm_sub_epi16(full, s16))));
    const __m128i faded = _mm_mullo_epi16(d16, t);
    if (kOpaqueDst) return MixLanes{faded, full, a, d16};
    const __m128i A = BroadcastAlpha16(d16);
    const __m128i e = Div255x16(_mm_mullo_epi16(a, A));
    const __m128i f = _mm_sub_epi16(_mm_add_epi16(a, A), e);
    const __m128i num = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(A, e)),
                      _mm_mullo_epi16(s16, _mm_sub_epi16(a, e))),
        _mm_mullo_epi16(e, Div255x16(_mm_mullo_epi16(s16, d16))));
    // Onto an opaque pixel of the pair f is 255 either way; only its numerator differs.
    return MixLanes{Select16(_mm_cmpeq_epi16(A, full), faded, num), f, a, d16};
  }
};

// Add's own mix (LayerMixAdd): with f = a + A - a A div 255 each channel :=
// min(255, (A d + a c) div f) = min(A d + a c, 255 f) div f. The sum may pass
// 16 bits; it saturates at 65535, above 255 f <= 65025, so the held numerator is
// exact. A = 255 gives f = 255 and d + a c div 255 held to 255, the Blt put; A = 0
// gives c with alpha a.
struct AddMix {
  template <bool kFullOpacity, bool kOpaqueDst>
  static MixLanes Mix2(__m128i s16, __m128i d16, __m128i opacity) {
    const __m128i full = Set16(255);
    const __m128i a = Coverage16<kFullOpacity>(s16, opacity);
    const __m128i A = kOpaqueDst ? full : BroadcastAlpha16(d16);
    const __m128i f =
        kOpaqueDst ? full : _mm_sub_epi16(_mm_add_epi16(a, A), Div255x16(_mm_mullo_epi16(a, A)));
    const __m128i sum = _mm_adds_epu16(_mm_mullo_epi16(A, d16), _mm_mullo_epi16(a, s16));
    // The unsigned min(sum, 255 f), which SSE2 has no instruction for.
    const __m128i num = _mm_sub_epi16(sum, _mm_subs_epu16(sum, _mm_mullo_epi16(f, full)));
    return MixLanes{num, f, a, d16};
  }
};

// Subtract's mix (LayerMixSub): the general mix around B = max(0, d - c), except
// onto an opaque pixel, which takes subtract's own coverage put max(0, d - a c div
// 255), written as 255 times it over f = 255. kNegative: subtract-negative, whose
// colour is inverted first (LayerMixSubNeg), but whose transparent destination
// takes the colour as it is; the general mix gives its leaned B' there, so B' is
// the colour wherever A = 0 (for subtract that is what the general mix gives).
template <bool kNegative>
struct SubtractMix {
  template <bool kFullOpacity, bool kOpaqueDst>
  static MixLanes Mix2(__m128i s16, __m128i d16, __m128i opacity) {
    const __m128i full = Set16(255);
    const __m128i a = Coverage16<kFullOpacity>(s16, opacity);
    const __m128i c = kNegative ? _mm_xor_si128(s16, full) : s16;
    const __m128i put =
        _mm_mullo_epi16(_mm_subs_epu16(d16, Div255x16(_mm_mullo_epi16(a, c))), full);
    if (kOpaqueDst) return MixLanes{put, full, a, d16};
    const __m128i A = BroadcastAlpha16(d16);
    const __m128i b = _mm_subs_epu16(d16, c);
    const __m128i leaned = Select16(
        _mm_cmpeq_epi16(A, _mm_setzero_si128()), s16,
        Div255x16(_mm_add_epi16(_mm_mullo_epi16(c, _mm_sub_epi16(full, A)), _mm_mullo_epi16(b, A))));
    const __m128i f = _mm_sub_epi16(_mm_add_epi16(a, A), Div255x16(_mm_mullo_epi16(a, A)));
    const __m128i x = Div255x16(_mm_mullo_epi16(A, d16));
    const __m128i num =
        _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, a), x), _mm_mullo_epi16(a, leaned));
    // Onto an opaque pixel of the pair f is 255 either way; only its numerator differs.
    return MixLanes{Select16(_mm_cmpeq_epi16(A, full), put, num), f, a, d16};
  }
};

template <class Mixer, bool kFullOpacity, bool kOpaqueDst>
inline __m128i Mix4(__m128i s, __m128i d, __m128i opacity) {
  const __m128i zero = _mm_setzero_si128();
  const MixLanes lo = Mixer::template Mix2<kFullOpacity, kOpaqueDst>(
      _mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), opacity);
  const MixLanes hi = Mixer::template Mix2<kFullOpacity, kOpaqueDst>(
      _mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), opacity);
  return FinishMix4<kOpaqueDst>(lo, hi);
}

template <class Mixer, bool kFullOpacity>
void MixRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow scalar) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  const __m128i op = Set16(static_cast<int>(opacity));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // sA = 0 gives coverage 0: the four pixels stay as they are.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const bool opaqueDst =
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) == 0xFFFF;
    const __m128i out = opaqueDst ? Mix4<Mixer, kFullOpacity, true>(s, d, op)
                                  : Mix4<Mixer, kFullOpacity, false>(s, d, op);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  if (i < count) scalar(dst + i, src + i, count - i, opacity);
}

template <class Mixer>
void MixRowEntry(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity,
                 fptrBlendRow scalar) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    MixRow<Mixer, true>(dst, src, count, opacity, scalar);
  } else {
    MixRow<Mixer, false>(dst, src, count, opacity, scalar);
  }
}

// ---- The Blt and put rows.

// Linear light: clamp(d + 2c - 256, 0, 255) in signed lanes.
struct LinearLight16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i x = _mm_sub_epi16(_mm_add_epi16(d, _mm_slli_epi16(c, 1)), Set16(256));
    return _mm_max_epi16(_mm_min_epi16(x, Set16(255)), _mm_setzero_si128());
  }
};

// Pin light: min(max(d, 2c - 255), 2c) in signed lanes.
struct PinLight16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i twice = _mm_slli_epi16(c, 1);
    return _mm_min_epi16(_mm_max_epi16(d, _mm_sub_epi16(twice, Set16(255))), twice);
  }
};

// Vivid light with one division a lane: c >= 128 takes h = min(255, (255 d div
// (255 - c)) >> 1), c < 128 takes 255 - h with h from 255 (255 - d) div c; c = 255
// gives 255 and c = 0 gives 0 whatever d is (their divisors, 0, are made 1 and the
// quotient thrown away). The quotient saturates at 32767, where h is 255 either way.
struct VividLight16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i full = Set16(255);
    const __m128i upper = _mm_cmpgt_epi16(c, Set16(127));
    const __m128i num = _mm_mullo_epi16(Select16(upper, d, _mm_sub_epi16(full, d)), full);
    const __m128i divisor =
        _mm_max_epi16(Select16(upper, _mm_sub_epi16(full, c), c), Set16(1));
    const __m128i h = _mm_min_epi16(_mm_srli_epi16(DivSaturated16(num, divisor), 1), full);
    const __m128i b = Select16(upper, h, _mm_sub_epi16(full, h));
    const __m128i zero = _mm_setzero_si128();
    return Select16(_mm_cmpeq_epi16(c, full), full,
                    Select16(_mm_cmpeq_epi16(c, zero), zero, b));
  }
};

// The put blends B' of screen, hard light and exclusion.
struct ScreenPut16 {
  static __m128i Blend(__m128i d, __m128i c) {
    return _mm_sub_epi16(_mm_add_epi16(d, c), Div255x16(_mm_mullo_epi16(d, c)));
  }
};

struct HardLightPut16 {
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i full = Set16(255);
    const __m128i up = Div255x16(_mm_sub_epi16(
        Set16(65025),
        _mm_slli_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, d), _mm_sub_epi16(full, c)), 1)));
    const __m128i down = Div255x16(_mm_slli_epi16(_mm_mullo_epi16(d, c), 1));
    return Select16(_mm_cmpgt_epi16(c, Set16(127)), up, down);
  }
};

struct ExclusionPut16 {
  static __m128i Blend(__m128i d, __m128i c) {
    return _mm_sub_epi16(_mm_add_epi16(d, c), _mm_slli_epi16(Div255x16(_mm_mullo_epi16(d, c)), 1));
  }
};

// Soft light's put blend B' from its table, as SoftLight16 reads B.
struct SoftLightPut16 {
  template <int kLane>
  static __m128i Look(__m128i out, __m128i index) {
    return _mm_insert_epi16(
        out, SoftLightPutTable[static_cast<uint32_t>(_mm_extract_epi16(index, kLane))], kLane);
  }
  static __m128i Blend(__m128i d, __m128i c) {
    const __m128i index = _mm_or_si128(_mm_slli_epi16(c, 8), d);
    __m128i out = _mm_setzero_si128();
    out = Look<0>(out, index);
    out = Look<1>(out, index);
    out = Look<2>(out, index);
    out = Look<4>(out, index);
    out = Look<5>(out, index);
    out = Look<6>(out, index);
    return out;
  }
};

// A channel of the put of a blend Op at coverage a: ((255 - a) d + a B) div 255.
template <class Op>
struct CoveragePut {
  static __m128i Put(__m128i d, __m128i c, __m128i a) {
    const __m128i b = Op::Blend(d, c);
    return Div255x16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(Set16(255), a), d), _mm_mullo_epi16(a, b)));
  }
};

// Multiply: d t div 255 with t = 255 - a (255 - c) div 255 (c at a = 255).
struct MultiplyPut {
  static __m128i Put(__m128i d, __m128i c, __m128i a) {
    const __m128i full = Set16(255);
    const __m128i t = _mm_sub_epi16(full, Div255x16(_mm_mullo_epi16(a, _mm_sub_epi16(full, c))));
    return Div255x16(_mm_mullo_epi16(d, t));
  }
};

// Add: min(255, d + a c div 255).
struct AddPut {
  static __m128i Put(__m128i d, __m128i c, __m128i a) {
    return _mm_min_epi16(_mm_add_epi16(d, Div255x16(_mm_mullo_epi16(a, c))), Set16(255));
  }
};

// Subtract: max(0, d - a c div 255).
struct SubtractPut {
  static __m128i Put(__m128i d, __m128i c, __m128i a) {
    return _mm_subs_epu16(d, Div255x16(_mm_mullo_epi16(a, c)));
  }
};

// Subtract-negative: subtract with the colour inverted.
struct SubtractNegativePut {
  static __m128i Put(__m128i d, __m128i c, __m128i a) {
    return SubtractPut::Put(d, _mm_xor_si128(c, Set16(255)), a);
  }
};

// Four pixels through a put: the colour lanes from Put, the alpha bytes of d.
template <class Put, bool kFullOpacity>
inline __m128i Put4(__m128i s, __m128i d, __m128i opacity, __m128i alphaMask) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sLo = _mm_unpacklo_epi8(s, zero);
  const __m128i sHi = _mm_unpackhi_epi8(s, zero);
  const __m128i lo =
      Put::Put(_mm_unpacklo_epi8(d, zero), sLo, Coverage16<kFullOpacity>(sLo, opacity));
  const __m128i hi =
      Put::Put(_mm_unpackhi_epi8(d, zero), sHi, Coverage16<kFullOpacity>(sHi, opacity));
  return Select16(alphaMask, d, _mm_packus_epi16(lo, hi));
}

template <class Put, bool kFullOpacity>
void PutRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow scalar) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  const __m128i op = Set16(static_cast<int>(opacity));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // sA = 0 gives coverage 0: the four pixels stay as they are.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     Put4<Put, kFullOpacity>(s, d, op, alphaMask));
  }
  if (i < count) scalar(dst + i, src + i, count - i, opacity);
}

template <class Put>
void PutRowEntry(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity,
                 fptrBlendRow scalar) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    PutRow<Put, true>(dst, src, count, opacity, scalar);
  } else {
    PutRow<Put, false>(dst, src, count, opacity, scalar);
  }
}

}  // namespace

#define QR_DEFINE_MIX_ROW_SSE2(name, Mixer)                                                  \
  void mix_##name##_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count,              \
                                  Cardinal opacity) {                                      \
    MixRowEntry<Mixer>(dst, src, count, opacity, &mix_##name##_bgra_row_scalar);           \
  }

#define QR_DEFINE_PUT_ROW_SSE2(kind, name, Put)                                              \
  void kind##_##name##_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count,           \
                                     Cardinal opacity) {                                   \
    PutRowEntry<Put>(dst, src, count, opacity, &kind##_##name##_bgra_row_scalar);          \
  }

#else

namespace detail {

#define QR_DEFINE_MIX_ROW_SSE2(name, Mixer)                                                  \
  void mix_##name##_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count,              \
                                  Cardinal opacity) {                                      \
    mix_##name##_bgra_row_scalar(dst, src, count, opacity);                                \
  }

#define QR_DEFINE_PUT_ROW_SSE2(kind, name, Put)                                              \
  void kind##_##name##_bgra_row_sse2(psBGRA dst, const sBGRA* src, size_t count,           \
                                     Cardinal opacity) {                                   \
    kind##_##name##_bgra_row_scalar(dst, src, count, opacity);                             \
  }

#endif

QR_DEFINE_MIX_ROW_SSE2(screen, GeneralMix<Screen16>)
QR_DEFINE_MIX_ROW_SSE2(overlay, GeneralMix<Overlay16>)
QR_DEFINE_MIX_ROW_SSE2(hard_light, GeneralMix<HardLight16>)
QR_DEFINE_MIX_ROW_SSE2(difference, GeneralMix<Difference16>)
QR_DEFINE_MIX_ROW_SSE2(exclusion, GeneralMix<Exclusion16>)
QR_DEFINE_MIX_ROW_SSE2(darken, GeneralMix<Darken16>)
QR_DEFINE_MIX_ROW_SSE2(lighten, GeneralMix<Lighten16>)
QR_DEFINE_MIX_ROW_SSE2(color_dodge, GeneralMix<ColorDodge16>)
QR_DEFINE_MIX_ROW_SSE2(color_burn, GeneralMix<ColorBurn16>)
QR_DEFINE_MIX_ROW_SSE2(soft_light, GeneralMix<SoftLight16>)
QR_DEFINE_MIX_ROW_SSE2(multiply, MultiplyMix)
QR_DEFINE_MIX_ROW_SSE2(add, AddMix)
QR_DEFINE_MIX_ROW_SSE2(subtract, SubtractMix<false>)
QR_DEFINE_MIX_ROW_SSE2(subtract_negative, SubtractMix<true>)
QR_DEFINE_MIX_ROW_SSE2(linear_light, GeneralMix<LinearLight16>)
QR_DEFINE_MIX_ROW_SSE2(vivid_light, GeneralMix<VividLight16>)
QR_DEFINE_MIX_ROW_SSE2(pin_light, GeneralMix<PinLight16>)

#undef QR_DEFINE_MIX_ROW_SSE2

QR_DEFINE_PUT_ROW_SSE2(blt, multiply, MultiplyPut)
QR_DEFINE_PUT_ROW_SSE2(blt, add, AddPut)
QR_DEFINE_PUT_ROW_SSE2(blt, subtract, SubtractPut)
QR_DEFINE_PUT_ROW_SSE2(blt, subtract_negative, SubtractNegativePut)
QR_DEFINE_PUT_ROW_SSE2(blt, screen, CoveragePut<Screen16>)
QR_DEFINE_PUT_ROW_SSE2(blt, overlay, CoveragePut<Overlay16>)
QR_DEFINE_PUT_ROW_SSE2(blt, hard_light, CoveragePut<HardLight16>)
QR_DEFINE_PUT_ROW_SSE2(blt, soft_light, CoveragePut<SoftLight16>)
QR_DEFINE_PUT_ROW_SSE2(blt, difference, CoveragePut<Difference16>)
QR_DEFINE_PUT_ROW_SSE2(blt, exclusion, CoveragePut<Exclusion16>)
QR_DEFINE_PUT_ROW_SSE2(blt, darken, CoveragePut<Darken16>)
QR_DEFINE_PUT_ROW_SSE2(blt, lighten, CoveragePut<Lighten16>)
QR_DEFINE_PUT_ROW_SSE2(blt, color_dodge, CoveragePut<ColorDodge16>)
QR_DEFINE_PUT_ROW_SSE2(blt, color_burn, CoveragePut<ColorBurn16>)
QR_DEFINE_PUT_ROW_SSE2(blt, linear_light, CoveragePut<LinearLight16>)
QR_DEFINE_PUT_ROW_SSE2(blt, vivid_light, CoveragePut<VividLight16>)
QR_DEFINE_PUT_ROW_SSE2(blt, pin_light, CoveragePut<PinLight16>)
QR_DEFINE_PUT_ROW_SSE2(put, screen, CoveragePut<ScreenPut16>)
QR_DEFINE_PUT_ROW_SSE2(put, hard_light, CoveragePut<HardLightPut16>)
QR_DEFINE_PUT_ROW_SSE2(put, soft_light, CoveragePut<SoftLightPut16>)
QR_DEFINE_PUT_ROW_SSE2(put, exclusion, CoveragePut<ExclusionPut16>)

#undef QR_DEFINE_PUT_ROW_SSE2

}  // namespace detail
