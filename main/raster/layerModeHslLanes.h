// The hue-saturation-luminance lanes of one instruction set, included once
// per set inside a namespace of its own after the set's target pragma, so
// that every function below is built for that set and inlines its lanes.
// The includer has defined before it: Set32, Rgb8, Split, ChromaOf, LumaOf,
// HueOf, HslMode and PackedBlend, and included hcyTables.h.
// No include guard: each inclusion stamps the lanes for one set.

// The colour ($RRGGBB) of eight lanes of hue 0..359, chroma and luma 0..255
// from the model's tables (hcyTables.h): the grey at the luma moved by the
// hue's and chroma's offsets, byte by byte modulo 256 (the true channel is a
// byte, so no byte carries into the next); the reduced colour or the colour
// below black where the chroma passes the hue's and luma's threshold; a pair
// whose offsets vary with the luma reads its row of colours instead. Chroma 0
// has offsets 0 and passes no threshold: grey at the luma.
QR_AVX2_INLINE __m256i HcyToColour8(const sHcyTables& t, __m256i hue, __m256i chroma,
                                    __m256i luma) {
  const __m256i byHue = _mm256_slli_epi32(hue, 8);
  const __m256i atLuma = _mm256_add_epi32(byHue, luma);
  const __m256i offsets = _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.byChroma),
                                                 _mm256_add_epi32(byHue, chroma), 4);
  const __m256i reduced =
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.reduced), atLuma, 4);
  const __m256i below =
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.belowBlack), atLuma, 4);
  __m256i colour = _mm256_add_epi8(_mm256_mullo_epi32(luma, Set32(0x010101)), offsets);
  colour = _mm256_blendv_epi8(colour, reduced,
                              _mm256_cmpgt_epi32(chroma, _mm256_srli_epi32(reduced, 24)));
  colour =
      _mm256_blendv_epi8(colour, below, _mm256_cmpgt_epi32(chroma, _mm256_srli_epi32(below, 24)));
  colour = _mm256_and_si256(colour, Set32(0x00FFFFFF));
  if (!_mm256_testz_si256(offsets, Set32(static_cast<int32_t>(0xFF000000u)))) {
    const __m256i row = _mm256_srli_epi32(offsets, 24);
    const __m256i inRow = _mm256_cmpgt_epi32(row, _mm256_setzero_si256());
    const __m256i at =
        _mm256_add_epi32(_mm256_slli_epi32(_mm256_sub_epi32(row, Set32(1)), 8), luma);
    colour =
        _mm256_mask_i32gather_epi32(colour, reinterpret_cast<const int*>(t.byLuma), at, inRow, 4);
  }
  return colour;
}

// B of eight destination and colour pixels ($RRGGBB, alpha 0).
template <HslMode kMode>
QR_AVX2_INLINE __m256i HslBlend8(const sHcyTables& t, __m256i d, __m256i c) {
  const Rgb8 dv = Split(d);
  const Rgb8 cv = Split(c);
  switch (kMode) {
    case kHue: {
      // A grey colour gives grey at the destination's luma.
      const __m256i luma = LumaOf(dv);
      const __m256i chroma = _mm256_andnot_si256(
          _mm256_cmpeq_epi32(ChromaOf(cv), _mm256_setzero_si256()), ChromaOf(dv));
      return HcyToColour8(t, HueOf(cv), chroma, luma);
    }
    case kSaturation:
      return HcyToColour8(t, HueOf(dv), ChromaOf(cv), LumaOf(dv));
    case kColor:
      return HcyToColour8(t, HueOf(cv), ChromaOf(cv), LumaOf(dv));
    case kLuminosity:
      return HcyToColour8(t, HueOf(dv), ChromaOf(dv), LumaOf(cv));
  }
  return d;
}

// x div m in 32-bit lanes, truncated toward zero, for |x| <= 255 * 255 and
// m 1..255: one single-precision division, exact as the hue's quotient (a
// quotient that is not whole lies at least 1 / m from one, the division errs
// by less than 2^-10, and a whole one is exact).
QR_AVX2_INLINE __m256i TruncQuotient8(__m256i x, __m256i m) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(x), _mm256_cvtepi32_ps(m)));
}

// The luma of three lanes that may be negative (the mirrored colour of the
// put's rescale): the weighted sum shifted down arithmetically, as the scalar
// form shifts its 64-bit sum.
QR_AVX2_INLINE __m256i SignedLumaOf(__m256i r, __m256i g, __m256i b) {
  const __m256i sum = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(r, Set32(19595)), _mm256_mullo_epi32(g, Set32(38469))),
      _mm256_mullo_epi32(b, Set32(7472)));
  return _mm256_srai_epi32(sum, 16);
}

// The put blend's integer rescale (layerModeHsl.cpp HueSatLum) on eight lanes:
// the colour h rescaled to the chroma s, then moved to the luma y, both of its
// branches computed and the taken one selected per lane; grey y where s = 0 or
// h is grey. Every quotient is TruncQuotient8's, divisors held to at least 1
// in the lanes whose branch is not taken.
QR_AVX2_INLINE __m256i HueSatLum8(const Rgb8& h, __m256i s, __m256i y) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = Set32(1);
  const __m256i full = Set32(255);
  const __m256i mx = _mm256_max_epi32(_mm256_max_epi32(h.r, h.g), h.b);
  const __m256i mn = _mm256_min_epi32(_mm256_min_epi32(h.r, h.g), h.b);
  const __m256i range = _mm256_sub_epi32(mx, mn);
  const __m256i grey =
      _mm256_or_si256(_mm256_cmpeq_epi32(s, zero), _mm256_cmpeq_epi32(range, zero));
  const __m256i den = _mm256_max_epi32(range, one);
  __m256i x[3] = {h.r, h.g, h.b};
  for (__m256i& v : x)
    v = TruncQuotient8(_mm256_mullo_epi32(s, _mm256_sub_epi32(v, mn)), den);
  const __m256i t = SignedLumaOf(x[0], x[1], x[2]);
  const __m256i delta = _mm256_sub_epi32(y, t);
  const __m256i darker = _mm256_cmpgt_epi32(zero, delta);
  const __m256i mirrored = _mm256_cmpgt_epi32(_mm256_add_epi32(delta, mx), full);
  // t > y >= 0 wherever the colour is scaled down.
  const __m256i tDen = _mm256_max_epi32(t, one);
  __m256i m[3];
  for (int i = 0; i < 3; ++i)
    m[i] = _mm256_sub_epi32(mx, x[i]);
  __m256i lum = SignedLumaOf(m[0], m[1], m[2]);
  lum = _mm256_blendv_epi8(lum, one, _mm256_cmpgt_epi32(Set32(2), lum));
  const __m256i toWhite = _mm256_sub_epi32(full, y);
  __m256i out = zero;
  for (int i = 0; i < 3; ++i) {
    const __m256i near =
        _mm256_blendv_epi8(_mm256_add_epi32(x[i], delta),
                           TruncQuotient8(_mm256_mullo_epi32(y, x[i]), tDen), darker);
    const __m256i far =
        _mm256_sub_epi32(full, TruncQuotient8(_mm256_mullo_epi32(m[i], toWhite), lum));
    __m256i v = _mm256_blendv_epi8(near, far, mirrored);
    v = _mm256_min_epi32(_mm256_max_epi32(v, zero), full);
    v = _mm256_blendv_epi8(v, y, grey);
    out = _mm256_or_si256(out, _mm256_slli_epi32(v, 16 - 8 * i));
  }
  return out;
}

// B' of eight destination and colour pixels ($RRGGBB, alpha 0): the put's blend.
template <HslMode kMode>
QR_AVX2_INLINE __m256i HslPutBlend8(__m256i d, __m256i c) {
  const Rgb8 dv = Split(d);
  const Rgb8 cv = Split(c);
  switch (kMode) {
    case kHue:
      return HueSatLum8(cv, ChromaOf(dv), LumaOf(dv));
    case kSaturation:
      return HueSatLum8(dv, ChromaOf(cv), LumaOf(dv));
    case kColor:
      return HueSatLum8(cv, ChromaOf(cv), LumaOf(dv));
    case kLuminosity:
      return HueSatLum8(dv, ChromaOf(dv), LumaOf(cv));
  }
  return d;
}

template <HslMode kMode, bool kFullOpacity>
void HslMixRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow scalar) {
  const __m256i alphaMask = Set32(static_cast<int32_t>(0xFF000000u));
  const __m256i colourMask = Set32(0x00FFFFFF);
  const __m256i op = _mm256_set1_epi16(static_cast<int16_t>(opacity));
  const sHcyTables& t = HcyTables();
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    // sA = 0 gives coverage 0: the eight pixels stay as they are.
    if (_mm256_testz_si256(s, alphaMask)) continue;
    const __m256i d = Load8(dst + i);
    const __m256i b =
        HslBlend8<kMode>(t, _mm256_and_si256(d, colourMask), _mm256_and_si256(s, colourMask));
    const GeneralMixer<PackedBlend> mixer{PackedBlend{b}};
    const __m256i out = _mm256_testc_si256(d, alphaMask)
                            ? Mix8<kFullOpacity, true>(mixer, s, d, op)
                            : Mix8<kFullOpacity, false>(mixer, s, d, op);
    Store8(dst + i, out);
  }
  if (i < count) scalar(dst + i, src + i, count - i, opacity);
}

template <HslMode kMode>
void HslMixRowEntry(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity,
                    fptrBlendRow scalar) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    HslMixRow<kMode, true>(dst, src, count, opacity, scalar);
  } else {
    HslMixRow<kMode, false>(dst, src, count, opacity, scalar);
  }
}

// The blt row (fnBlt along a row): B put over the pixel at the coverage
// opacity * sA div 255 with the pixel's alpha kept; kPut: the put row (fnPut
// along a row), the same with the put's blend B'. PutCoveragePartial's
// (c a 32897 + d (8388735 - a 32897)) >> 23 is ((255 - a) d + a c) div 255,
// the opaque mix's numerator and quotient, and at coverage 255 it gives c, so
// one formula serves every coverage; coverage 0 keeps the pixel.
template <HslMode kMode, bool kPut, bool kFullOpacity>
void HslBltRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow scalar) {
  const __m256i alphaMask = Set32(static_cast<int32_t>(0xFF000000u));
  const __m256i colourMask = Set32(0x00FFFFFF);
  const __m256i op = _mm256_set1_epi16(static_cast<int16_t>(opacity));
  const sHcyTables& t = HcyTables();
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    if (_mm256_testz_si256(s, alphaMask)) continue;
    const __m256i d = Load8(dst + i);
    const __m256i dc = _mm256_and_si256(d, colourMask);
    const __m256i sc = _mm256_and_si256(s, colourMask);
    const __m256i b = kPut ? HslPutBlend8<kMode>(dc, sc) : HslBlend8<kMode>(t, dc, sc);
    const GeneralMixer<PackedBlend> mixer{PackedBlend{b}};
    const __m256i out = Mix8<kFullOpacity, true>(mixer, s, d, op);
    Store8(dst + i, _mm256_blendv_epi8(out, d, alphaMask));
  }
  if (i < count) scalar(dst + i, src + i, count - i, opacity);
}

template <HslMode kMode, bool kPut>
void HslBltRowEntry(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity,
                    fptrBlendRow scalar) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    HslBltRow<kMode, kPut, true>(dst, src, count, opacity, scalar);
  } else {
    HslBltRow<kMode, kPut, false>(dst, src, count, opacity, scalar);
  }
}

// B of eight destination and colour pixels by the layer mode; any other mode
// gives the destination's colour.
inline void HslBlend8Of(TLayerMode mode, const Cardinal* d, const Cardinal* c, Cardinal* out) {
  const __m256i mask = Set32(0x00FFFFFF);
  const __m256i dv = _mm256_and_si256(Load8(d), mask);
  const __m256i cv = _mm256_and_si256(Load8(c), mask);
  const sHcyTables& t = HcyTables();
  __m256i b = dv;
  switch (mode) {
    case LM_HUE:
      b = HslBlend8<kHue>(t, dv, cv);
      break;
    case LM_SATURATION:
      b = HslBlend8<kSaturation>(t, dv, cv);
      break;
    case LM_COLOR:
      b = HslBlend8<kColor>(t, dv, cv);
      break;
    case LM_LUMINOSITY:
      b = HslBlend8<kLuminosity>(t, dv, cv);
      break;
    default:
      break;
  }
  Store8(out, b);
}
