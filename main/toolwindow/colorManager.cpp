/*
 * The three setters share one order of steps: an exact compare with the stored triple of their own
 * model, storing it, deriving the other two models from the RGB values, and one call to Changed at
 * the end. SetValues and SetColor32 route into these setters. SetColors bypasses them, copying a
 * whole value by the verdict of IsEqualPickerColor without notifying.
 */
#include "main/toolwindow/colorManager.h"

#include <cmath>

namespace {

bool SameTriple(const float (&AStored)[3], float A, float B, float C) {
  return AStored[0] == A && AStored[1] == B && AStored[2] == C;
}

}  // namespace

// Only the lightness is tolerant of NaN; a NaN in any of the other eight values compares unequal
// to everything, so such a pair is reported as 2.
int32_t IsEqualPickerColor(const TColorPickerValue& ACol1, const TColorPickerValue& ACol2) {
  // A NaN lightness would otherwise make every comparison with it a change,
  // and a setter would repaint and notify for ever.
  const bool lightnessEqual =
      std::isnan(ACol1.hsl[2]) || std::isnan(ACol2.hsl[2]) || ACol1.hsl[2] == ACol2.hsl[2];
  // The value test runs before the space test, so a change of values outranks a change of space:
  // same nine values with other spaces give 1, and any differing value gives 2 whatever the
  // spaces.
  if (ACol1.rgb[0] != ACol2.rgb[0] || ACol1.rgb[1] != ACol2.rgb[1] ||
      ACol1.rgb[2] != ACol2.rgb[2] || ACol1.hsv[0] != ACol2.hsv[0] ||
      ACol1.hsv[2] != ACol2.hsv[2] || ACol1.hsv[1] != ACol2.hsv[1] ||
      ACol1.hsl[0] != ACol2.hsl[0] || !lightnessEqual || ACol1.hsl[1] != ACol2.hsl[1])
    return 2;
  return ACol1.space != ACol2.space ? 1 : 0;
}

void TColorManager::SetRGB(float r, float g, float b) {
  // The compare is exact float equality, so a triple that differs by the smallest step still
  // counts as a change and notifies.
  if (SameTriple(FValue.rgb, r, g, b)) return;
  FValue.rgb[0] = r;
  FValue.rgb[1] = g;
  FValue.rgb[2] = b;
  RGBToHSVSingle(r, g, b, FValue.hsv[0], FValue.hsv[1], FValue.hsv[2]);
  RGBToHSLSingle(r, g, b, FValue.hsl[0], FValue.hsl[1], FValue.hsl[2]);
  Changed();
}

void TColorManager::SetHSV(float h, float s, float v) {
  if (SameTriple(FValue.hsv, h, s, v)) return;
  FValue.hsv[0] = h;
  FValue.hsv[1] = s;
  FValue.hsv[2] = v;
  HSVToRGBSingle(h, s, v, FValue.rgb[0], FValue.rgb[1], FValue.rgb[2]);
  // HSL is derived from the freshly computed RGB, not from the HSV given.
  RGBToHSLSingle(FValue.rgb[0], FValue.rgb[1], FValue.rgb[2], FValue.hsl[0], FValue.hsl[1],
                 FValue.hsl[2]);
  // This must come after the conversion above, which writes its own hue into hsl[0].
  FValue.hsl[0] = h;
  Changed();
}

void TColorManager::SetHSL(float h, float s, float l) {
  if (SameTriple(FValue.hsl, h, s, l)) return;
  FValue.hsl[0] = h;
  FValue.hsl[1] = s;
  FValue.hsl[2] = l;
  HSLToRGBSingle(h, s, l, FValue.rgb[0], FValue.rgb[1], FValue.rgb[2]);
  RGBToHSVSingle(FValue.rgb[0], FValue.rgb[1], FValue.rgb[2], FValue.hsv[0], FValue.hsv[1],
                 FValue.hsv[2]);
  // As in SetHSV, this overwrites the hue the conversion from RGB just wrote.
  FValue.hsv[0] = h;
  Changed();
}

void TColorManager::SetValues(TColorPickerSpace ASpace, float V1, float V2, float V3) {
  switch (ASpace) {
    case cpRGB:
    case cpGRB:
    case cpBRG:
      SetRGB(V1, V2, V3);
      break;
    case cpHSV:
    case cpSHV:
    case cpVHS:
      SetHSV(V1, V2, V3);
      break;
    case cpHSL:
    case cpSHL:
    case cpLHS:
      SetHSL(V1, V2, V3);
      break;
    // Any other space value falls here and leaves the colour and OnChange alone.
    default:
      break;
  }
}

void TColorManager::SetColors(const TColorPickerValue& AValue) {
  switch (IsEqualPickerColor(FValue, AValue)) {
    case 0:
      break;
    case 1:
      FValue.space = AValue.space;
      break;
    default:
      FValue = AValue;
      break;
  }
}

TColor32 TColorManager::GetColor32() const {
  return PickerColorToColor32(FValue, 255);
}

void TColorManager::SetColor32(TColor32 AColor) {
  // A byte 128, for example, becomes 128 / 255, about 0.50196.
  SetValues(cpRGB, float(AColor.r) / 255.0f, float(AColor.g) / 255.0f, float(AColor.b) / 255.0f);
}

void TColorManager::Changed() {
  // An empty OnChange is skipped, so setters work before any handler is bound.
  if (OnChange) OnChange(*this);
}
