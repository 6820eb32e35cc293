#include "main/toolwindow/colorDialogFields.h"

#include <cmath>

namespace {

// The factors between radians and degrees. The hue shown from a colour uses
// the factor 57.2957795, the fields' own conversions the full one; near a
// half degree the two can round a hue differently.
constexpr double kDegPerRad = 57.295779513082320877;
constexpr double kDegPerRadShown = 57.2957795;
constexpr double kRadPerDeg = 0.017453292519943295769;

constexpr char kHexDigits[] = "0123456789ABCDEF";

int32_t HexDigitValue(char ACh) {
  if (ACh >= '0' && ACh <= '9') return ACh - '0';
  if (ACh >= 'a' && ACh <= 'f') return ACh - 'a' + 10;
  if (ACh >= 'A' && ACh <= 'F') return ACh - 'A' + 10;
  return -1;
}

// A field's value as the byte the code shows: truncated, held to 0..255 (the
// fields' own range already holds it there).
uint8_t FieldByte(const TNumMngr& AField) {
  const float v = AField.GetValue();
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return uint8_t(v);
}

float Times(float AValue, double AFactor) {
  return float(double(AValue) * AFactor);
}

// Clears the re-entry flag on every way out of a run.
class TUpdateScope {
 public:
  explicit TUpdateScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TUpdateScope() { FFlag = false; }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

std::string ColorHexText(uint8_t R, uint8_t G, uint8_t B) {
  std::string text(6, '0');
  const uint8_t bytes[3] = {R, G, B};
  for (int i = 0; i < 3; ++i) {
    text[size_t(2 * i)] = kHexDigits[bytes[i] >> 4];
    text[size_t(2 * i + 1)] = kHexDigits[bytes[i] & 15];
  }
  return text;
}

bool ReadColorHexText(std::string_view AText, uint8_t& R, uint8_t& G, uint8_t& B) {
  if (AText.size() > 6) return false;
  std::string padded(6 - AText.size(), '0');
  padded.append(AText);
  // Every digit is checked before any byte is given out: a paste with one bad
  // pair changes nothing at all.
  int32_t digits[6];
  for (size_t i = 0; i < 6; ++i) {
    digits[i] = HexDigitValue(padded[i]);
    if (digits[i] < 0) return false;
  }
  R = uint8_t(digits[0] * 16 + digits[1]);
  G = uint8_t(digits[2] * 16 + digits[3]);
  B = uint8_t(digits[4] * 16 + digits[5]);
  return true;
}

bool IsColorHexKey(char32_t ACh) {
  return ACh == 8 || (ACh >= '0' && ACh <= '9') || (ACh >= 'a' && ACh <= 'f') ||
         (ACh >= 'A' && ACh <= 'F');
}

int32_t ColorHueDegrees(float AHue) {
  if (!std::isfinite(AHue)) return 0;
  // Rounded half up on both sides of zero: truncating x + 0.5 would show
  // the -120 degrees of a blue converted from RGB as 241, and an edit of
  // saturation or value would then turn the hue by a degree. fmod is exact,
  // so this is the remainder of the whole number even past 64 bits.
  double d = std::fmod(std::floor(double(AHue) * kDegPerRadShown + 0.5), 360.0);
  if (d < 0) d += 360;
  return int32_t(d);
}

TColorDialogFields::TColorDialogFields(IColorDialogControls& AControls) : FControls(AControls) {
  const auto bind = [this](TNumMngr& AField, TColorDialogSource ASource, float AMin, float AMax) {
    (void)AField.SetValues(0, AMin, AMax);
    AField.SetAmount(1);
    AField.OnChange = [this, ASource](TNumMngr&) { ColorChange(ASource); };
  };
  bind(NumH, TColorDialogSource::HSV, -999, 999);
  bind(NumS, TColorDialogSource::HSV, 0, 100);
  bind(NumV, TColorDialogSource::HSV, 0, 100);
  bind(NumU, TColorDialogSource::HSL, -999, 999);
  bind(NumA, TColorDialogSource::HSL, 0, 100);
  bind(NumL, TColorDialogSource::HSL, 0, 100);
  bind(NumR, TColorDialogSource::RGB, 0, 255);
  bind(NumG, TColorDialogSource::RGB, 0, 255);
  bind(NumB, TColorDialogSource::RGB, 0, 255);
  (void)NumH.SetWraps(nullptr, true, 0, 360);
  (void)NumU.SetWraps(nullptr, true, 0, 360);
}

void TColorDialogFields::SetHexText(std::string_view AText) {
  FHexText.assign(AText);
  ColorChange(TColorDialogSource::Hex);
}

void TColorDialogFields::ColorChange(TColorDialogSource ASource) {
  if (FColorUpdate) return;
  {
    TUpdateScope scope(FColorUpdate);
    switch (ASource) {
      case TColorDialogSource::Cell:
      case TColorDialogSource::Picker:
        FromCellOrPicker(ASource);
        break;
      case TColorDialogSource::HSV:
        FromHSV();
        break;
      case TColorDialogSource::HSL:
        FromHSL();
        break;
      case TColorDialogSource::RGB:
        FromRGB(true);
        break;
      case TColorDialogSource::Hex:
        FromHex();
        break;
    }
    FControls.InvalidatePicker();
  }
}

void TColorDialogFields::FromCellOrPicker(TColorDialogSource ASource) {
  if (ASource == TColorDialogSource::Cell) {
    const TColorPickerValue v = FControls.GetCellColor();
    if (IsEqualPickerColor(FControls.GetPickerColors(), v) != 0) FControls.SetPickerColors(v);
    FieldsFromValue(v);
  } else {
    const TColorPickerValue v = FControls.GetPickerColors();
    if (IsEqualPickerColor(FControls.GetCellColor(), v) != 0) FControls.SetCellColor(v);
    FieldsFromValue(v);
  }
}

void TColorDialogFields::FromHSV() {
  TColorManager& m = FControls.PickerManager();
  m.SetHSV(Times(NumH.GetValue(), kRadPerDeg), Times(NumS.GetValue(), 0.01),
           Times(NumV.GetValue(), 0.01));
  (void)NumU.SetNumber(nullptr, NumH.GetValue());
  const THSLSingle hsl = m.HSL();
  (void)NumA.SetNumber(nullptr, Times(hsl.s, 100));
  (void)NumL.SetNumber(nullptr, Times(hsl.l, 100));
  const TRGBSingle rgb = m.RGB();
  (void)NumR.SetNumber(nullptr, Times(rgb.r, 255));
  (void)NumG.SetNumber(nullptr, Times(rgb.g, 255));
  (void)NumB.SetNumber(nullptr, Times(rgb.b, 255));
  HexFromRGBFields();
  PickerToCell();
}

void TColorDialogFields::FromHSL() {
  TColorManager& m = FControls.PickerManager();
  m.SetHSL(Times(NumU.GetValue(), kRadPerDeg), Times(NumA.GetValue(), 0.01),
           Times(NumL.GetValue(), 0.01));
  (void)NumH.SetNumber(nullptr, NumU.GetValue());
  const THSVSingle hsv = m.HSV();
  (void)NumS.SetNumber(nullptr, Times(hsv.s, 100));
  (void)NumV.SetNumber(nullptr, Times(hsv.v, 100));
  const TRGBSingle rgb = m.RGB();
  (void)NumR.SetNumber(nullptr, Times(rgb.r, 255));
  (void)NumG.SetNumber(nullptr, Times(rgb.g, 255));
  (void)NumB.SetNumber(nullptr, Times(rgb.b, 255));
  HexFromRGBFields();
  PickerToCell();
}

void TColorDialogFields::FromRGB(bool AWriteHex) {
  TColorManager& m = FControls.PickerManager();
  m.SetRGB(float(double(NumR.GetValue()) / 255), float(double(NumG.GetValue()) / 255),
           float(double(NumB.GetValue()) / 255));
  const THSVSingle hsv = m.HSV();
  // Not folded here: the hue field's wrap takes a negative hue into 0..360.
  (void)NumH.SetNumber(nullptr, Times(hsv.h, kDegPerRad));
  (void)NumS.SetNumber(nullptr, Times(hsv.s, 100));
  (void)NumV.SetNumber(nullptr, Times(hsv.v, 100));
  (void)NumU.SetNumber(nullptr, NumH.GetValue());
  const THSLSingle hsl = m.HSL();
  (void)NumA.SetNumber(nullptr, Times(hsl.s, 100));
  (void)NumL.SetNumber(nullptr, Times(hsl.l, 100));
  if (AWriteHex) HexFromRGBFields();
  PickerToCell();
}

void TColorDialogFields::FromHex() {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  if (!ReadColorHexText(FHexText, r, g, b)) return;
  (void)NumR.SetNumber(nullptr, r);
  (void)NumG.SetNumber(nullptr, g);
  (void)NumB.SetNumber(nullptr, b);
  FromRGB(false);
}

void TColorDialogFields::FieldsFromValue(const TColorPickerValue& AValue) {
  const float degrees = float(ColorHueDegrees(AValue.hsv[0]));
  const TColor32 c = PickerColorToColor32(AValue, 255);
  (void)NumR.SetNumber(nullptr, c.r);
  (void)NumG.SetNumber(nullptr, c.g);
  (void)NumB.SetNumber(nullptr, c.b);
  (void)NumH.SetNumber(nullptr, degrees);
  (void)NumS.SetNumber(nullptr, Times(AValue.hsv[1], 100));
  (void)NumV.SetNumber(nullptr, Times(AValue.hsv[2], 100));
  (void)NumU.SetNumber(nullptr, degrees);
  (void)NumA.SetNumber(nullptr, Times(AValue.hsl[1], 100));
  (void)NumL.SetNumber(nullptr, Times(AValue.hsl[2], 100));
  WriteHexText(ColorHexText(c.r, c.g, c.b));
}

void TColorDialogFields::HexFromRGBFields() {
  WriteHexText(ColorHexText(FieldByte(NumR), FieldByte(NumG), FieldByte(NumB)));
}

void TColorDialogFields::WriteHexText(const std::string& AText) {
  FHexText = AText;
  FControls.ShowHexText(AText);
}

void TColorDialogFields::PickerToCell() {
  FControls.RebuildPicker();
  FControls.SetCellColor(FControls.GetPickerColors());
}
