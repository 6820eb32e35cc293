/*
 * Tests the colour dialog's field logic: writing and reading the six-digit hex code, filtering
 * typed keys, turning a hue in radians into whole degrees, and keeping the HSV, HSL and RGB number
 * fields, the hex code, a picker and a cell in step. FakeControls plays the picker and the cell,
 * each as a plain TColorManager. Like the real controls, it calls back into the fields'
 * ColorChange or SetHexText whenever it takes a colour, so every run meets its own echo. The
 * fixture links the fake to the fields after both exist, and the counters record how often each
 * control was touched.
 */
#include "main/toolwindow/colorDialogFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

namespace {

// Hue inputs are built in float radians, the unit the manager stores, so the expected degrees come
// from the same values the function receives.
constexpr float kPi = std::numbers::pi_v<float>;

// Two upper-case digits per byte, red first; for example, 255, 10, 171 gives FF, 0A and AB.
TEST(ColorHexText, FormatsUpperCaseRedFirst) {
  EXPECT_EQ(ColorHexText(0, 0, 0), "000000");
  EXPECT_EQ(ColorHexText(63, 127, 63), "3F7F3F");
  EXPECT_EQ(ColorHexText(255, 10, 171), "FF0AAB");
}

// Short codes are read as if zero-padded on the left to six digits. A bad character anywhere, or
// more than six characters, makes the read return false.
TEST(ColorHexText, ReadsPaddedCodesAndRefusesAnyBadDigitWhole) {
  struct Case {
    const char* text;
    bool ok;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {"FFF", true, 0, 15, 255},  // read as 000FFF
      {"", true, 0, 0, 0},
      {"3f7F3f", true, 63, 127, 63},
      {"abcdef", true, 0xAB, 0xCD, 0xEF},
      {"1", true, 0, 0, 1},
      {"GG0000", false, 7, 7, 7},
      {"12GG34", false, 7, 7, 7},  // the first pair is good, yet nothing is read
      {"1234 5", false, 7, 7, 7},
      {"-12345", false, 7, 7, 7},
      {"1234567", false, 7, 7, 7},
  };
  for (const Case& c : cases) {
    // Each output starts at 7, a value no accepted case produces, so a refused read shows it left
    // all three bytes untouched.
    uint8_t r = 7;
    uint8_t g = 7;
    uint8_t b = 7;
    EXPECT_EQ(ReadColorHexText(c.text, r, g, b), c.ok) << c.text;
    EXPECT_EQ(r, c.r) << c.text;
    EXPECT_EQ(g, c.g) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
  }
}

// Only hex digits of either case and backspace are let through to the hex edit; '#', minus, space,
// carriage return and non-ASCII characters are refused.
TEST(ColorHexText, TypedKeysPassAsHexDigitsOrBackspace) {
  for (char32_t ch : std::u32string_view(U"0123456789abcdefABCDEF\b")) {
    EXPECT_TRUE(IsColorHexKey(ch)) << int(ch);
  }
  // Ctrl+V types character 22: dropped like any other.
  for (char32_t ch : std::u32string_view(U"gG xX-#\x16\r\u3042")) {
    EXPECT_FALSE(IsColorHexKey(ch)) << int(ch);
  }
}

// Degrees are rounded half up and then folded into 0..359. For example, pi/6 gives 30, and 4*pi +
// pi/2 gives 810, which folds to 90. NaN and infinity give 0.
TEST(ColorHueDegrees, RoundsAndFoldsIntoOneTurn) {
  struct Case {
    float hue;
    int32_t degrees;
  };
  const Case cases[] = {
      {0, 0},
      {kPi / 6, 30},
      // -120 degrees (blue from RGB): -119.5 rounds down to -120, not up.
      {-2 * kPi / 3, 240},
      {-kPi / 6, 330},
      {2 * kPi, 0},
      {4 * kPi + kPi / 2, 90},
      {-0.001f, 0},  // -0.057 degrees rounds to 0
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 0},
      {1e30f, int32_t(std::fmod(std::floor(double(1e30f) * 57.2957795 + 0.5), 360.0))},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorHueDegrees(c.hue), c.degrees) << c.hue;
}

// The picker and the cell as plain managers. Like the real picker, taking a
// colour reports a change, which must not re-enter the synchronisation.
struct FakeControls : IColorDialogControls {
  // Two separate managers, so a test can compare picker and cell with IsEqualPickerColor after
  // each run.
  TColorManager picker;
  TColorManager cell;
  // This must be set before any setter below runs, because each one calls back through it; the
  // fixture does so in its constructor.
  TColorDialogFields* fields = nullptr;
  std::string shownHex = "000000";
  int invalidates = 0;
  int rebuilds = 0;
  int pickerSets = 0;
  int cellSets = 0;

  TColorPickerValue GetPickerColors() const override { return picker.GetColors(); }
  // Counts every push into the picker and reports it back as a picker change. A zero count after a
  // field edit therefore means the fields reached the picker some other way.
  void SetPickerColors(const TColorPickerValue& v) override {
    ++pickerSets;
    picker.SetColors(v);
    fields->ColorChange(TColorDialogSource::Picker);
  }
  TColorManager& PickerManager() override { return picker; }
  void RebuildPicker() override { ++rebuilds; }
  TColorPickerValue GetCellColor() const override { return cell.GetColors(); }
  // A colour equal in all nine values and the space (result 0) is dropped, so only real changes
  // are counted and reported back.
  void SetCellColor(const TColorPickerValue& v) override {
    if (IsEqualPickerColor(cell.GetColors(), v) == 0) return;
    ++cellSets;
    cell.SetColors(v);
    fields->ColorChange(TColorDialogSource::Cell);
  }
  void InvalidatePicker() override { ++invalidates; }
  // Echoes the text into the fields, as an edit control reports its own change.
  void ShowHexText(const std::string& t) override {
    shownHex = t;
    fields->SetHexText(t);  // the edit reports its own change
  }
};

// c is declared before f, so it is already built when f takes a reference to it.
struct DialogFields : ::testing::Test {
  FakeControls c;
  TColorDialogFields f{c};
  DialogFields() { c.fields = &f; }

  // Gives the nine fields in H S V U A L R G B order, each rounded by "%1.0f". This is the
  // whole-number form the dialog shows.
  std::string Numbers() {
    std::string s;
    for (TNumMngr* n :
         {&f.NumH, &f.NumS, &f.NumV, &f.NumU, &f.NumA, &f.NumL, &f.NumR, &f.NumG, &f.NumB}) {
      if (!s.empty()) s += ' ';
      s += FormatNumber("%1.0f", n->GetValue());
    }
    return s;
  }
};

// H takes -999..999 but wraps by itself, as does U at 360. S and L stop at 100, and R, G, B stop
// at 255 without wrapping.
TEST_F(DialogFields, Ranges) {
  EXPECT_EQ(f.NumH.ValueMin(), -999);
  EXPECT_EQ(f.NumH.ValueMax(), 999);
  EXPECT_TRUE(f.NumH.WrapAround());
  EXPECT_EQ(f.NumU.WrapMax(), 360);
  EXPECT_EQ(f.NumS.ValueMax(), 100);
  EXPECT_EQ(f.NumL.ValueMax(), 100);
  EXPECT_EQ(f.NumB.ValueMax(), 255);
  EXPECT_FALSE(f.NumR.WrapAround());
  EXPECT_EQ(f.GetHexText(), "000000");
  // A hue typed past a turn is folded by the field itself.
  (void)f.NumH.SetNumber(nullptr, -120);
  EXPECT_EQ(f.NumH.GetValue(), 240);
}

// With S and V at 50 and H at 120, RGB is 255 times (0.25, 0.5, 0.25), which is 63.75, 127.5 and
// 63.75, kept unrounded. The hex code truncates these to 3F 7F 3F, while Numbers rounds them to 64
// 128 64. L = 50*(1-0.25) = 37.5, and the HSL saturation is (50-37.5)/37.5, about 33.3.
TEST_F(DialogFields, HsvFieldsGiveUnroundedRgbAndTheTruncatedCode) {
  (void)f.NumS.SetNumber(nullptr, 50);
  (void)f.NumV.SetNumber(nullptr, 50);
  (void)f.NumH.SetNumber(nullptr, 120);
  EXPECT_EQ(f.NumR.GetValue(), 63.75f);
  EXPECT_EQ(f.NumG.GetValue(), 127.5f);
  EXPECT_EQ(f.NumB.GetValue(), 63.75f);
  EXPECT_EQ(f.GetHexText(), "3F7F3F");
  EXPECT_EQ(c.shownHex, "3F7F3F");
  EXPECT_EQ(f.NumU.GetValue(), 120);
  EXPECT_FLOAT_EQ(f.NumL.GetValue(), 37.5f);
  EXPECT_FLOAT_EQ(f.NumA.GetValue(), 100.0f / 3);
  // Shown rounded.
  EXPECT_EQ(Numbers(), "120 50 50 120 33 38 64 128 64");
  // The picker holds the HSV as set, both hues equal; the cell follows it.
  const TColorPickerValue p = c.picker.GetColors();
  EXPECT_FLOAT_EQ(p.hsv[0], 2 * kPi / 3);
  EXPECT_EQ(p.hsl[0], p.hsv[0]);
  EXPECT_EQ(IsEqualPickerColor(c.cell.GetColors(), p), 0);
  // The fields did not go through SetPickerColors, yet the picker holds the colour and was
  // rebuilt. So a field edit reaches the picker through PickerManager and RebuildPicker.
  EXPECT_EQ(c.pickerSets, 0);
  EXPECT_GT(c.rebuilds, 0);
}

// The HSL fields A=100, L=50, U=240 give pure blue, and every other field follows.
TEST_F(DialogFields, HslFieldsDriveTheOthers) {
  (void)f.NumA.SetNumber(nullptr, 100);
  (void)f.NumL.SetNumber(nullptr, 50);
  (void)f.NumU.SetNumber(nullptr, 240);
  EXPECT_EQ(Numbers(), "240 100 100 240 100 50 0 0 255");
  EXPECT_EQ(f.GetHexText(), "0000FF");
  EXPECT_EQ(IsEqualPickerColor(c.cell.GetColors(), c.picker.GetColors()), 0);
}

// Setting only B to 255 gives pure blue.
TEST_F(DialogFields, RgbFieldsFoldTheHueThroughTheHueField) {
  (void)f.NumB.SetNumber(nullptr, 255);
  // The hue from RGB is -120 degrees; the field's wrap makes it 240.
  EXPECT_FLOAT_EQ(c.picker.HSV().h, -2 * kPi / 3);
  EXPECT_FLOAT_EQ(f.NumH.GetValue(), 240);
  EXPECT_FLOAT_EQ(f.NumU.GetValue(), 240);
  EXPECT_EQ(Numbers(), "240 100 100 240 100 50 0 0 255");
  EXPECT_EQ(f.GetHexText(), "0000FF");
}

// The code is applied without being rewritten, so what the user typed stays in the edit.
TEST_F(DialogFields, TheCodeFffReadsAs000FffAndStaysAsTyped) {
  f.SetHexText("FFF");
  EXPECT_EQ(f.NumR.GetValue(), 0);
  EXPECT_EQ(f.NumG.GetValue(), 15);
  EXPECT_EQ(f.NumB.GetValue(), 255);
  EXPECT_EQ(f.GetHexText(), "FFF");
  EXPECT_EQ(c.shownHex, "000000");  // never rewritten
  const TRGBSingle rgb = c.picker.RGB();
  EXPECT_EQ(rgb.r, 0.0f);
  EXPECT_EQ(rgb.g, float(15.0 / 255));
  EXPECT_EQ(rgb.b, 1.0f);
  EXPECT_EQ(IsEqualPickerColor(c.cell.GetColors(), c.picker.GetColors()), 0);
}

// The four codes cover a bad first pair, a bad middle pair, a bad last digit and a space. Each is
// refused whole.
TEST_F(DialogFields, ACodeWithABadPairChangesNothing) {
  f.SetHexText("3F7F3F");
  const std::string before = Numbers();
  const TColorPickerValue picker = c.picker.GetColors();
  const TColorPickerValue cell = c.cell.GetColors();
  for (const char* bad : {"GG0000", "12GG34", "3F7F3G", "12 456"}) {
    f.SetHexText(bad);
    EXPECT_EQ(Numbers(), before) << bad;
    EXPECT_EQ(IsEqualPickerColor(c.picker.GetColors(), picker), 0) << bad;
    EXPECT_EQ(IsEqualPickerColor(c.cell.GetColors(), cell), 0) << bad;
    // A refused code must not leave the update flag set, or the next good code would be ignored.
    EXPECT_FALSE(f.Updating());
  }
  // The next good code works as ever.
  f.SetHexText("000080");
  EXPECT_EQ(f.NumB.GetValue(), 128);
}

// The orange RGB(1, 0.5, 0) is shown as bytes and degrees: 255 128 0, hue 30.
TEST_F(DialogFields, TheCellOrThePickerSetsEveryFieldInWholeUnits) {
  // A colour from the cell (the revert, or the dialog's start).
  TColorPickerValue v = RGBToPickerColor(1, 0.5f, 0);
  c.cell.SetColors(v);
  f.ColorChange(TColorDialogSource::Cell);
  EXPECT_EQ(c.pickerSets, 1);
  EXPECT_EQ(IsEqualPickerColor(c.picker.GetColors(), v), 0);
  EXPECT_EQ(Numbers(), "30 100 100 30 100 50 255 128 0");
  EXPECT_EQ(f.NumR.GetValue(), 255);  // bytes, not fractions
  EXPECT_EQ(f.GetHexText(), "FF8000");
  // The same colour again: the picker is not set again.
  f.ColorChange(TColorDialogSource::Cell);
  EXPECT_EQ(c.pickerSets, 1);

  // A colour from the picker with a negative hue shows it folded.
  c.picker.SetColors(Color32ToPickerColor(MakeColor32(255, 0, 0, 255)));
  f.ColorChange(TColorDialogSource::Picker);
  EXPECT_EQ(IsEqualPickerColor(c.cell.GetColors(), c.picker.GetColors()), 0);
  EXPECT_EQ(Numbers(), "240 100 100 240 100 50 0 0 255");
  EXPECT_EQ(f.GetHexText(), "0000FF");
}

// A field edit, a hex code and a cell change each repaint the picker exactly once, even though the
// fake's callbacks re-enter the fields during each run.
TEST_F(DialogFields, RunsDoNotReEnterAndRepaintThePickerOnce) {
  int runs = 0;
  c.invalidates = 0;
  (void)f.NumR.SetNumber(nullptr, 10);
  ++runs;
  f.SetHexText("102030");
  ++runs;
  c.cell.SetRGB(0.5f, 0.5f, 0.5f);
  f.ColorChange(TColorDialogSource::Cell);
  ++runs;
  EXPECT_EQ(c.invalidates, runs);
  EXPECT_FALSE(f.Updating());
}

}  // namespace
