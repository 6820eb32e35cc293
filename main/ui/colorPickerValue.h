// One colour as the colour pickers hold it: red, green and blue, hue,
// saturation and value, hue, saturation and lightness, all at once (floats
// 0..1, hue in radians), with the model and axis order the picker last used.
#pragma once

#include <cstdint>

#include "main/ui/color32.h"

// The colour model with the order of its axes: the three letters name the
// bar, the horizontal and the vertical axis of a picker.
enum TColorPickerSpace : uint8_t { cpRGB, cpGRB, cpBRG, cpHSV, cpSHV, cpVHS, cpHSL, cpSHL, cpLHS };

struct TColorPickerValue {
  TColorPickerSpace space = cpRGB;
  float rgb[3] = {0.0f, 0.0f, 0.0f};  // red, green, blue
  float hsv[3] = {0.0f, 0.0f, 0.0f};  // hue, saturation, value
  float hsl[3] = {0.0f, 0.0f, 0.0f};  // hue, saturation, lightness
};

// A value held to 0..1; NaN reads as 0.
[[nodiscard]] inline float UnitClamp(float v) {
  return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

// Space cpRGB, the other two models computed from R, G and B.
[[nodiscard]] TColorPickerValue RGBToPickerColor(float R, float G, float B);
// Red, green and blue = byte / 255; the alpha is ignored.
[[nodiscard]] TColorPickerValue Color32ToPickerColor(TColor32 C);
// Each channel trunc(value * 255 + 0.5), the alpha A.
[[nodiscard]] TColor32 PickerColorToColor32(const TColorPickerValue& V, uint8_t A);
