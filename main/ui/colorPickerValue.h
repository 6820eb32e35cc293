// One colour as the colour pickers hold it: red, green and blue, hue,
// saturation and value, hue, saturation and lightness, all at once (floats
// 0..1, hue in radians), with the model and axis order the picker last used.
#pragma once

#include <cstdint>

#include "main/ui/color32.h"

// The colour model with the order of its axes: the three letters name the
// bar, the horizontal and the vertical axis of a picker.
enum TColorPickerSpace : uint8_t { cpRGB, cpGRB, cpBRG, cpHSV, cpSHV, cpVHS, cpHSL, cpSHL, cpLHS };

// The three models one at a time, as a colour manager hands them out.
struct TRGBSingle {
  float r;
  float g;
  float b;
};
struct THSVSingle {
  float h;
  float s;
  float v;
};
struct THSLSingle {
  float h;
  float s;
  float l;
};

// Each triple in model order (r, g, b; h, s, v; h, s, l), whatever axis order
// the space names.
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
// A channel 0..1 as a byte: trunc(v * 255 + 0.5) on the exact product, so
// 0.498 gives 127 and 0.5 gives 128, and a byte / 255 comes back as itself.
// A value outside 0..1 gives 0 or 255 (NaN gives 0), never a wrapped byte.
[[nodiscard]] uint8_t PickerChannelToByte(float v);
// Each channel of the RGB model by PickerChannelToByte, the alpha A; the HSV
// and HSL models are not read.
[[nodiscard]] TColor32 PickerColorToColor32(const TColorPickerValue& V, uint8_t A);
