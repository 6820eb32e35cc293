// The hue-saturation-luminance lanes of one instruction set, included once
// per set inside a namespace of its own after the set's target pragma, so
// that every function below is built for that set and inlines its lanes.
// The includer has defined before it: Set32, Rgb8, Split, ChromaOf, LumaOf,
// HueOf, HslMode, PackedBlend, Channels8 and
//   Channels8 HcyChannels(largest, middle, kId, subId, Y, C, X),
// the model's largest, middle and smallest channel of eight lanes.
// No include guard: each inclusion stamps the lanes for one set.

// The colour ($RRGGBB) of eight lanes of hue 0..359, chroma and luma 0..255;
// chroma 0 is grey at the luma.
QR_AVX2_INLINE __m256i HcyToColour8(__m256i hue, __m256i chroma, __m256i luma) {
  // hue div 60 as (hue * 1093) >> 16, exact for 0..359.
  const __m256i sector = _mm256_srli_epi32(_mm256_mullo_epi32(hue, Set32(1093)), 16);
  const __m256i hue120 =
      _mm256_add_epi32(_mm256_sub_epi32(hue, _mm256_mullo_epi32(sector, Set32(60))),
                       _mm256_mullo_epi32(_mm256_and_si256(sector, Set32(1)), Set32(60)));
  // Per sector 0..5: the largest and the middle channel, which k (0.7011, 1,
  // 0.4134) and which sub (0, 0.5866, 0.1145).
  const __m256i largest =
      _mm256_permutevar8x32_epi32(_mm256_setr_epi32(0, 1, 1, 2, 2, 0, 0, 0), sector);
  const __m256i middle =
      _mm256_permutevar8x32_epi32(_mm256_setr_epi32(1, 0, 2, 1, 0, 2, 0, 0), sector);
  const __m256i kId =
      _mm256_permutevar8x32_epi32(_mm256_setr_epi32(0, 1, 2, 1, 1, 0, 0, 0), sector);
  const __m256i subId =
      _mm256_permutevar8x32_epi32(_mm256_setr_epi32(0, 1, 0, 2, 2, 0, 0, 0), sector);
  // The model's stored fractions luma / 255, chroma / 255 and
  // 1 - |(hue mod 120) / 60 - 1| = (60 - |(hue mod 120) - 60|) / 60, each one
  // correctly rounded quotient of whole numbers in single precision: the
  // model's double quotient rounded to a single is the same (a quotient that
  // is no single lies far further from a midpoint of two singles than the
  // double's error).
  const __m256 Y = _mm256_div_ps(_mm256_cvtepi32_ps(luma), _mm256_set1_ps(255.0f));
  const __m256 C = _mm256_div_ps(_mm256_cvtepi32_ps(chroma), _mm256_set1_ps(255.0f));
  const __m256i fromMiddle = _mm256_abs_epi32(_mm256_sub_epi32(hue120, Set32(60)));
  const __m256 X = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(Set32(60), fromMiddle)),
                                 _mm256_set1_ps(60.0f));
  const Channels8 ch = HcyChannels(largest, middle, kId, subId, Y, C, X);
  // The shift of each sector's largest, middle and smallest channel: R 16, G 8, B 0.
  const __m256i shiftL =
      _mm256_permutevar8x32_epi32(_mm256_setr_epi32(16, 8, 8, 0, 0, 16, 0, 0), sector);
  const __m256i shiftM =
      _mm256_permutevar8x32_epi32(_mm256_setr_epi32(8, 16, 0, 8, 16, 0, 0, 0), sector);
  const __m256i shiftS =
      _mm256_permutevar8x32_epi32(_mm256_setr_epi32(0, 0, 16, 16, 8, 8, 0, 0), sector);
  const __m256i colour = _mm256_or_si256(
      _mm256_or_si256(_mm256_sllv_epi32(ch.largest, shiftL), _mm256_sllv_epi32(ch.middle, shiftM)),
      _mm256_sllv_epi32(ch.smallest, shiftS));
  const __m256i grey = _mm256_mullo_epi32(luma, Set32(0x010101));
  return _mm256_blendv_epi8(colour, grey, _mm256_cmpeq_epi32(chroma, _mm256_setzero_si256()));
}

// B of eight destination and colour pixels ($RRGGBB, alpha 0).
template <HslMode kMode>
QR_AVX2_INLINE __m256i HslBlend8(__m256i d, __m256i c) {
  const Rgb8 dv = Split(d);
  const Rgb8 cv = Split(c);
  switch (kMode) {
    case kHue: {
      // A grey colour gives grey at the destination's luma.
      const __m256i luma = LumaOf(dv);
      const __m256i chroma = _mm256_andnot_si256(
          _mm256_cmpeq_epi32(ChromaOf(cv), _mm256_setzero_si256()), ChromaOf(dv));
      return HcyToColour8(HueOf(cv), chroma, luma);
    }
    case kSaturation:
      return HcyToColour8(HueOf(dv), ChromaOf(cv), LumaOf(dv));
    case kColor:
      return HcyToColour8(HueOf(cv), ChromaOf(cv), LumaOf(dv));
    case kLuminosity:
      return HcyToColour8(HueOf(dv), ChromaOf(dv), LumaOf(cv));
  }
  return d;
}

template <HslMode kMode, bool kFullOpacity>
void HslMixRow(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity, fptrBlendRow scalar) {
  const __m256i alphaMask = Set32(static_cast<int32_t>(0xFF000000u));
  const __m256i colourMask = Set32(0x00FFFFFF);
  const __m256i op = _mm256_set1_epi16(static_cast<int16_t>(opacity));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    // sA = 0 gives coverage 0: the eight pixels stay as they are.
    if (_mm256_testz_si256(s, alphaMask)) continue;
    const __m256i d = Load8(dst + i);
    const __m256i b =
        HslBlend8<kMode>(_mm256_and_si256(d, colourMask), _mm256_and_si256(s, colourMask));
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
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = Load8(src + i);
    if (_mm256_testz_si256(s, alphaMask)) continue;
    const __m256i d = Load8(dst + i);
    const __m256i b =
        HslBlend8<kMode>(_mm256_and_si256(d, colourMask), _mm256_and_si256(s, colourMask));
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
  __m256i b = dv;
  switch (mode) {
    case LM_HUE:
      b = HslBlend8<kHue>(dv, cv);
      break;
    case LM_SATURATION:
      b = HslBlend8<kSaturation>(dv, cv);
      break;
    case LM_COLOR:
      b = HslBlend8<kColor>(dv, cv);
      break;
    case LM_LUMINOSITY:
      b = HslBlend8<kLuminosity>(dv, cv);
      break;
    default:
      break;
  }
  Store8(out, b);
}
