// The 32-bit loops of CScaleImageTMTC. With SSE2 the four sums of a footprint
// live in one register in pixel byte order (B, G, R, A); every lane runs the
// same Single additions, products and divisions, in the same order, as the
// scalar kernels of imkitLoops.h, so the pixels are the same bits.
#include <cstring>

#include "main/raster/fixedPoint.h"
#include "main/raster/imkitLoops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace detail::imkit {

#if defined(__SSE2__)

namespace {

struct AccBGRA {
  __m128 v = _mm_setzero_ps();
};

inline void AddScaled(AccBGRA& acc, const AccBGRA& t, Single w) {
  acc.v = _mm_add_ps(acc.v, _mm_mul_ps(t.v, _mm_set1_ps(w)));
}

// The pixel's bytes in 16-bit lanes: B, G, R, A, 0, 0, 0, 0.
inline __m128i Widen(const uint8_t* p) {
  int32_t bits;
  std::memcpy(&bits, p, sizeof bits);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), _mm_setzero_si128());
}

inline __m128 LoadPlain(const uint8_t* p) {
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(Widen(p), _mm_setzero_si128()));
}

// B * A, G * A, R * A, A: each product is below 2^16, so the low 16 bits of
// the 16-bit multiply hold it whole.
inline __m128 LoadPremultiplied(const uint8_t* p) {
  const __m128i w = Widen(p);
  __m128i a = _mm_shufflelo_epi16(w, _MM_SHUFFLE(3, 3, 3, 3));
  a = _mm_insert_epi16(a, 1, 3);
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_mullo_epi16(w, a), _mm_setzero_si128()));
}

template <bool Alpha>
inline __m128 Load(const uint8_t* p) {
  if constexpr (Alpha) {
    return LoadPremultiplied(p);
  } else {
    return LoadPlain(p);
  }
}

template <bool Alpha>
struct RowsBGRASse2 {
  const TMTC& img;
  void operator()(AccBGRA& acc, const ScaleSpan& sx, int32_t y) const {
    const auto* p = reinterpret_cast<const uint8_t*>(img.pixelAt(sx.first, y));
    __m128 s = acc.v;
    if (sx.leftWeight > 0) {
      s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(FixedToFloat(sx.leftWeight)), Load<Alpha>(p)));
      p += 4;
    }
    for (int32_t n = 0; n < sx.count; ++n, p += 4)
      s = _mm_add_ps(s, Load<Alpha>(p));
    if (sx.rightWeight > 0) {
      s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(FixedToFloat(sx.rightWeight)), Load<Alpha>(p)));
    }
    acc.v = s;
  }
};

// TruncToByte of each lane, packed into a pixel. maxps gives its second
// operand for a NaN, so a NaN lane gives 0 as in TruncToByte.
inline Cardinal PackClampTrunc(__m128 v) {
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  __m128i i = _mm_cvttps_epi32(v);
  i = _mm_packs_epi32(i, i);
  i = _mm_packus_epi16(i, i);
  return static_cast<Cardinal>(_mm_cvtsi128_si32(i));
}

inline void StorePlain(void* dst, const AccBGRA& acc, Single area) {
  const __m128 v = _mm_div_ps(_mm_add_ps(acc.v, _mm_set1_ps(0.01f)), _mm_set1_ps(area));
  static_cast<psBGRA>(dst)->all = PackClampTrunc(v);
}

inline void StoreAlpha(void* dst, const AccBGRA& acc, Single area) {
  const Single a = _mm_cvtss_f32(_mm_shuffle_ps(acc.v, acc.v, _MM_SHUFFLE(3, 3, 3, 3)));
  if (a == 0.0f) {
    static_cast<psBGRA>(dst)->all = 0x00FFFFFF;
    return;
  }
  const __m128 v = _mm_add_ps(_mm_div_ps(acc.v, _mm_set_ps(area, a, a, a)), _mm_set1_ps(0.01f));
  static_cast<psBGRA>(dst)->all = PackClampTrunc(v);
}

template <bool Alpha>
bool ScaleBox(const TMTC& src, TMTC& dst, const sBox& sb, const sBox& db, const sFXPos& rate,
              const sSize& srcLimit) {
  return ScaleLoop<AccBGRA>(sb, db, rate, srcLimit, RowsBGRASse2<Alpha>{src},
                            [&dst](int32_t x, int32_t y, const AccBGRA& acc, Single area) {
                              if constexpr (Alpha) {
                                StoreAlpha(dst.pixelAt(x, y), acc, area);
                              } else {
                                StorePlain(dst.pixelAt(x, y), acc, area);
                              }
                              return true;
                            });
}

}  // namespace

bool ScaleBoxBGRA(const TMTC& src, TMTC& dst, const sBox& sb, const sBox& db, const sFXPos& rate,
                  const sSize& srcLimit, bool alphaWeighted) {
  return alphaWeighted ? ScaleBox<true>(src, dst, sb, db, rate, srcLimit)
                       : ScaleBox<false>(src, dst, sb, db, rate, srcLimit);
}

void StoreFootprintBGRA(const TMTC& src, void* dst, const sSize& srcLimit, int64_t fx0, int64_t fy0,
                        int64_t fx1, int64_t fy1, bool alphaWeighted) {
  if (alphaWeighted) {
    StoreFootprint<AccBGRA>(RowsBGRASse2<true>{src}, StoreAlpha, dst, srcLimit, fx0, fy0, fx1, fy1);
  } else {
    StoreFootprint<AccBGRA>(RowsBGRASse2<false>{src}, StorePlain, dst, srcLimit, fx0, fy0, fx1,
                            fy1);
  }
}

#else  // the scalar kernels

bool ScaleBoxBGRA(const TMTC& src, TMTC& dst, const sBox& sb, const sBox& db, const sFXPos& rate,
                  const sSize& srcLimit, bool alphaWeighted) {
  if (alphaWeighted) {
    return ScaleLoop(sb, db, rate, srcLimit, RowsBGRA<true>{src},
                     [&dst](int32_t x, int32_t y, const TScaleAcc& acc, Single area) {
                       StoreBGRAAlpha(dst.pixelAt(x, y), acc, area);
                       return true;
                     });
  }
  return ScaleLoop(sb, db, rate, srcLimit, RowsBGRA<false>{src},
                   [&dst](int32_t x, int32_t y, const TScaleAcc& acc, Single area) {
                     StoreBGRA(dst.pixelAt(x, y), acc, area);
                     return true;
                   });
}

void StoreFootprintBGRA(const TMTC& src, void* dst, const sSize& srcLimit, int64_t fx0, int64_t fy0,
                        int64_t fx1, int64_t fy1, bool alphaWeighted) {
  if (alphaWeighted) {
    StoreFootprint(RowsBGRA<true>{src}, StoreBGRAAlpha, dst, srcLimit, fx0, fy0, fx1, fy1);
  } else {
    StoreFootprint(RowsBGRA<false>{src}, StoreBGRA, dst, srcLimit, fx0, fy0, fx1, fy1);
  }
}

#endif

}  // namespace detail::imkit
