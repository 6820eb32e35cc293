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
// opacity * sA div 255 with the pixel's alpha kept. PutCoveragePartial's
// (c a 32897 + d (8388735 - a 32897)) >> 23 is ((255 - a) d + a c) div 255,
// the opaque mix's numerator and quotient, and at coverage 255 it gives c, so
// one formula serves every coverage; coverage 0 keeps the pixel.
template <HslMode kMode, bool kFullOpacity>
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
    const __m256i b =
        HslBlend8<kMode>(t, _mm256_and_si256(d, colourMask), _mm256_and_si256(s, colourMask));
    const GeneralMixer<PackedBlend> mixer{PackedBlend{b}};
    const __m256i out = Mix8<kFullOpacity, true>(mixer, s, d, op);
    Store8(dst + i, _mm256_blendv_epi8(out, d, alphaMask));
  }
  if (i < count) scalar(dst + i, src + i, count - i, opacity);
}

template <HslMode kMode>
void HslBltRowEntry(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity,
                    fptrBlendRow scalar) {
  opacity &= 0xFFu;
  if (opacity == 0) return;
  if (opacity == 255) {
    HslBltRow<kMode, true>(dst, src, count, opacity, scalar);
  } else {
    HslBltRow<kMode, false>(dst, src, count, opacity, scalar);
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
