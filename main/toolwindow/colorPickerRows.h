// The row kernels of the colour pickers' gradients: one row of opaque colours
// whose components run along the row while the others stay fixed. A picker
// redraws its gradients after every colour change, so these run for every
// pixel of the area and bars at each step of a drag.
//
// The ramps are the toolkit fills' (TMemoryGraphic::FillHueRectangle and the
// others, left to right and bottom to top): along a run of n pixels a hue
// turns once, step i at i * 2 pi / n (backwards, -i * 2 pi / n, for a run
// that starts at the bottom), and any other component runs i / (n - 1) (1 -
// that for a run from the bottom, 0 on a run of one). Colours are converted
// with HSVToRGBBytes or SingleToRGBBytes and carry alpha 255, so a drawn
// gradient equals the toolkit fill copied in.
#pragma once

#include <cstdint>

#include "main/ui/color32.h"

// How a component runs along a row or a column.
struct TPickerRamp {
  bool hue = false;       // one turn of the hue circle, else 0..1
  bool reversed = false;  // counted from the far end (a column from the bottom)
  int32_t length = 1;     // the pixels of the whole run
};
// The component at step i of the ramp.
[[nodiscard]] float PickerRampValue(const TPickerRamp& ARamp, int32_t i);

// One row: Count pixels from step First of the ramp; component AVarying
// (0..2, model order h, s, v or h, s, l) takes the ramp's value, the other two
// AFixed's. HSV picks the converter.
struct TPickerRowParams {
  bool hsv = true;
  float fixed[3] = {0.0f, 0.0f, 0.0f};
  int32_t varying = 0;
  TPickerRamp ramp;
};
// The reference: one conversion per pixel.
void picker_model_row_bgra_scalar(TColor32* Dst, int32_t First, int32_t Count,
                                  const TPickerRowParams& AParams);
// Rows of HSV whose hue is fixed (saturation or value varying), four pixels
// at a time with the reference's arithmetic in the same order, so they equal
// it bit for bit; other rows go to the reference.
void picker_model_row_bgra_sse2(TColor32* Dst, int32_t First, int32_t Count,
                                const TPickerRowParams& AParams);
// The fastest form the machine has.
void PickerModelRow(TColor32* Dst, int32_t First, int32_t Count, const TPickerRowParams& AParams);
