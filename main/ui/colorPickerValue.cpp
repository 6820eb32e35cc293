#include "main/ui/colorPickerValue.h"

uint8_t PickerChannelToByte(float v) {
  // In double the product of a float and 255 is exact; in float it can round
  // up onto the half (0x1.020202p-1 * 255 would give 128.5, then 129).
  return uint8_t(double(UnitClamp(v)) * 255.0 + 0.5);
}

TColorPickerValue RGBToPickerColor(float R, float G, float B) {
  TColorPickerValue v;
  v.space = cpRGB;
  v.rgb[0] = R;
  v.rgb[1] = G;
  v.rgb[2] = B;
  RGBToHSVSingle(R, G, B, v.hsv[0], v.hsv[1], v.hsv[2]);
  RGBToHSLSingle(R, G, B, v.hsl[0], v.hsl[1], v.hsl[2]);
  return v;
}

TColorPickerValue Color32ToPickerColor(TColor32 C) {
  return RGBToPickerColor(float(C.r) / 255.0f, float(C.g) / 255.0f, float(C.b) / 255.0f);
}

TColor32 PickerColorToColor32(const TColorPickerValue& V, uint8_t A) {
  return MakeColor32(PickerChannelToByte(V.rgb[2]), PickerChannelToByte(V.rgb[1]),
                     PickerChannelToByte(V.rgb[0]), A);
}
