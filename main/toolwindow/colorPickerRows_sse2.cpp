/*
 * Computes HSV rows with a fixed hue and saturation or value running along the ramp, four pixels
 * per iteration. The hue is reduced once to a step of a 1536-step circle and then to its sector.
 * The sector names the channel that drops by the full chroma and the one that gets the partial
 * step. Each lane then derives value, chroma and both drops with float operations that follow the
 * scalar conversion. Other rows, and any tail under four pixels, go to
 * picker_model_row_bgra_scalar.
 */
#include <emmintrin.h>

#include <cmath>

#include "main/toolwindow/colorPickerRows.h"

namespace {

constexpr float kHueStepsPerRadian = float(1536.0 / (2.0 * M_PI));

// The step of the 1536-step hue circle that HSVToRGBBytes takes for H.
int32_t HueStepOf(float H) {
  const float t = std::fmod(H * kHueStepsPerRadian, 1536.0f);
  // Only NaN fails t == t, as from an infinite or NaN hue, and it maps to step 0.
  if (!(t == t)) return 0;
  int32_t k = int32_t(t);
  // fmod keeps the sign of H, so a negative hue truncates to -1535..0, and adding 1536 wraps it;
  // -1 becomes 1535.
  if (k < 0) k += 1536;
  return k;
}

// For one hue step, which channel gets the partial step and which the full
// drop D, as HSVToRGBBytes decides: the partial channel changes by sign *
// trunc(float(kk) * c + offset).
struct SSector {
  int32_t partial;  // 0 red, 1 green, 2 blue
  int32_t full;
  int32_t sign;
  float kk;
  float offset;
};

SSector SectorOf(int32_t k) {
  // Six bands of 256 steps each. In the rising bands kk is the negative distance to the band's end
  // and pairs with offset -0.5; k = 100 gives kk = -155.
  if (k < 256) return {1, 2, 1, float(k - 255), -0.5f};
  if (k < 512) return {0, 2, -1, float(k - 256), 0.5f};
  if (k < 768) return {2, 0, 1, float(k - 767), -0.5f};
  if (k < 1024) return {1, 0, -1, float(k - 768), 0.5f};
  if (k < 1280) return {0, 1, 1, float(k - 1279), -0.5f};
  return {2, 1, -1, float(k - 1280), 0.5f};
}

// Clamp01 of the converters: NaN and below 0 give 0 (MAXPS answers its second
// operand when the first is NaN), above 1 gives 1.
inline __m128 Clamp01x4(__m128 v) {
  return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
}

inline __m128i ClampBytex4(__m128i v) {
  // The compare is all-ones only where v > 0, so lanes at or below zero become 0.
  v = _mm_and_si128(v, _mm_cmpgt_epi32(v, _mm_setzero_si128()));
  const __m128i max = _mm_set1_epi32(255);
  const __m128i over = _mm_cmpgt_epi32(v, max);
  // SSE2 has no packed 32-bit min, so lanes above 255 are swapped for 255 by compare and select.
  return _mm_or_si128(_mm_andnot_si128(over, v), _mm_and_si128(over, max));
}

}  // namespace

void picker_model_row_bgra_sse2(TColor32* Dst, int32_t First, int32_t Count,
                                const TPickerRowParams& AParams) {
  // Only HSV rows whose varying component is saturation or value, with a non-hue ramp, take the
  // vector path.
  if (!AParams.hsv || AParams.ramp.hue || (AParams.varying != 1 && AParams.varying != 2)) {
    picker_model_row_bgra_scalar(Dst, First, Count, AParams);
    return;
  }
  const SSector sector = SectorOf(HueStepOf(AParams.fixed[0]));
  // Same divisor as PickerRampValue, so each lane's t equals the scalar t for that step.
  const float denom = float(AParams.ramp.length > 1 ? AParams.ramp.length - 1 : 1);
  const __m128 vDenom = _mm_set1_ps(denom);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 k255 = _mm_set1_ps(255.0f);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 kk = _mm_set1_ps(sector.kk);
  const __m128 offset = _mm_set1_ps(sector.offset);
  const __m128 fixedS = _mm_set1_ps(AParams.fixed[1]);
  const __m128 fixedV = _mm_set1_ps(AParams.fixed[2]);
  const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
  int32_t i = 0;
  for (; i + 4 <= Count; i += 4) {
    const int32_t s0 = First + i;
    const __m128 steps = _mm_cvtepi32_ps(_mm_setr_epi32(s0, s0 + 1, s0 + 2, s0 + 3));
    __m128 t = _mm_div_ps(steps, vDenom);
    if (AParams.ramp.reversed) t = _mm_sub_ps(one, t);
    const __m128 S = Clamp01x4(AParams.varying == 1 ? t : fixedS);
    const __m128 V = Clamp01x4(AParams.varying == 2 ? t : fixedV);
    // Value, chroma drop and partial step are each truncated toward zero after their offset, lane
    // by lane.
    const __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(V, k255), half));
    const __m128 c = _mm_mul_ps(S, V);
    const __m128i D = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, k255), half));
    __m128i part = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(kk, c), offset));
    __m128i ch[3] = {v, v, v};
    // The full channel sits at v - D, the partial one at v plus or minus part, and the third keeps
    // v.
    ch[sector.full] = _mm_sub_epi32(v, D);
    ch[sector.partial] = sector.sign > 0 ? _mm_add_epi32(v, part) : _mm_sub_epi32(v, part);
    const __m128i r = ClampBytex4(ch[0]);
    const __m128i g = ClampBytex4(ch[1]);
    const __m128i b = ClampBytex4(ch[2]);
    // Each lane packs blue in the lowest byte, then green and red, with alpha 255 in the highest
    // byte, the order the kernel's name gives.
    const __m128i px = _mm_or_si128(_mm_or_si128(b, _mm_slli_epi32(g, 8)),
                                    _mm_or_si128(_mm_slli_epi32(r, 16), alpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), px);
  }
  // The fewer than four remaining pixels start at step First + i, so the scalar tail continues the
  // same ramp.
  if (i < Count) picker_model_row_bgra_scalar(Dst + i, First + i, Count - i, AParams);
}
