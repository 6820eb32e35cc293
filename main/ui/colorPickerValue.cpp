#include "main/ui/colorPickerValue.h"

#include <algorithm>

namespace {

uint8_t UnitToByte(float v) {
  return uint8_t(UnitClamp(v) * 255.0f + 0.5f);
}

}  // namespace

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
  return MakeColor32(UnitToByte(V.rgb[2]), UnitToByte(V.rgb[1]), UnitToByte(V.rgb[0]), A);
}
