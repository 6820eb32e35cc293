/*
 * Fills a row of picker gradient pixels by stepping a ramp and converting each triple to opaque
 * bytes. PickerModelRow sends every row to the SSE2 kernel, which falls back to the scalar loop
 * here for rows it does not vectorise.
 */
#include "main/toolwindow/colorPickerRows.h"

#include <cmath>

namespace {

constexpr float kTwoPi = float(2.0 * M_PI);

}  // namespace

float PickerRampValue(const TPickerRamp& ARamp, int32_t i) {
  if (ARamp.hue) {
    const float step = float(i) * kTwoPi / float(ARamp.length);
    return ARamp.reversed ? 0.0f - step : step;
  }
  // The divisor is at least 1, so a run of one gives 0 (1 reversed). Length 5 gives 0, 0.25, 0.5,
  // 0.75 and 1.
  const float t = float(i) / float(ARamp.length > 1 ? ARamp.length - 1 : 1);
  return ARamp.reversed ? 1.0f - t : t;
}

void picker_model_row_bgra_scalar(TColor32* Dst, int32_t First, int32_t Count,
                                  const TPickerRowParams& AParams) {
  const TToRGBBytesProc convert = AParams.hsv ? HSVToRGBBytes : SingleToRGBBytes;
  float c[3] = {AParams.fixed[0], AParams.fixed[1], AParams.fixed[2]};
  for (int32_t i = 0; i < Count; ++i) {
    c[AParams.varying] = PickerRampValue(AParams.ramp, First + i);
    TColor32& p = Dst[i];
    convert(c[0], c[1], c[2], p.r, p.g, p.b);
    p.a = 255;
  }
}

void PickerModelRow(TColor32* Dst, int32_t First, int32_t Count, const TPickerRowParams& AParams) {
  picker_model_row_bgra_sse2(Dst, First, Count, AParams);
}
