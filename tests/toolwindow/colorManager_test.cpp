#include "main/toolwindow/colorManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "main/raster/warning.h"

namespace color_manager_test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Counted {
  TColorManager m;
  int32_t changes = 0;
  Counted() {
    m.OnChange = [this](TColorManager& sender) {
      EXPECT_EQ(&sender, &m);
      ++changes;
    };
  }
};

void ExpectTriple(const float (&AGot)[3], float a, float b, float c) {
  EXPECT_FLOAT_EQ(AGot[0], a);
  EXPECT_FLOAT_EQ(AGot[1], b);
  EXPECT_FLOAT_EQ(AGot[2], c);
}

TEST(ColorManager, ANewManagerHoldsBlackInRGBOrder) {
  const TColorManager m;
  const TColorPickerValue v = m.GetColors();
  EXPECT_EQ(v.space, cpRGB);
  ExpectTriple(v.rgb, 0, 0, 0);
  ExpectTriple(v.hsv, 0, 0, 0);
  ExpectTriple(v.hsl, 0, 0, 0);
  EXPECT_EQ(m.GetColor32(), MakeColor32(0, 0, 0, 255));
}

enum Model { mRGB, mHSV, mHSL };

struct SetCase {
  const char* what;
  TColorPickerSpace space;  // SetValues' space, which picks the model
  float v1, v2, v3;
  float rgb[3], hsv[3], hsl[3];
};

// The triple set is stored as given; the other two come through RGB; after a
// set through HSV or HSL both hues are the one set, through RGB both are
// recomputed.
TEST(ColorManager, ASetKeepsTheThreeModelsInStep) {
  const float g = 128.0f / 255.0f;
  const SetCase cases[] = {
      {"orange", cpRGB, 1, 0.5f, 0, {1, 0.5f, 0}, {kPi / 6, 1, 1}, {kPi / 6, 1, 0.5f}},
      {"grey keeps the hue", cpHSV, 2, 0, 0.5f, {0.5f, 0.5f, 0.5f}, {2, 0, 0.5f}, {2, 0, 0.5f}},
      {"grey as RGB has hue 0",
       cpGRB,
       0.5f,
       0.5f,
       0.5f,
       {0.5f, 0.5f, 0.5f},
       {0, 0, 0.5f},
       {0, 0, 0.5f}},
      {"black keeps the hue", cpSHL, 1, 0.5f, 0, {0, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}},
      {"white keeps the hue", cpVHS, 4, 0, 1, {1, 1, 1}, {4, 0, 1}, {4, 0, 1}},
      {"values in model order", cpLHS, 3, 0, g, {g, g, g}, {3, 0, g}, {3, 0, g}},
      {"blue from RGB", cpBRG, 0, 0, 1, {0, 0, 1}, {-2 * kPi / 3, 1, 1}, {-2 * kPi / 3, 1, 0.5f}},
      // Out of range: the set triple as given, the derived models clamped
      // by the conversions.
      {"RGB above 1", cpRGB, 2, 2, 2, {2, 2, 2}, {0, 0, 2}, {0, 0, 1}},
      {"HSV beyond", cpHSV, 9, -0.5f, 2, {1, 1, 1}, {9, -0.5f, 2}, {9, 0, 1}},
      {"HSL lightness beyond", cpHSL, 7, 0, 1.5f, {1.5f, 1.5f, 1.5f}, {7, 0, 1.5f}, {7, 0, 1.5f}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.what);
    Counted k;
    k.m.SetValues(c.space, c.v1, c.v2, c.v3);
    const TColorPickerValue v = k.m.GetColors();
    EXPECT_EQ(v.space, cpRGB);  // a set never changes the axis order
    ExpectTriple(v.rgb, c.rgb[0], c.rgb[1], c.rgb[2]);
    ExpectTriple(v.hsv, c.hsv[0], c.hsv[1], c.hsv[2]);
    ExpectTriple(v.hsl, c.hsl[0], c.hsl[1], c.hsl[2]);
    EXPECT_EQ(k.changes, 1);
    // The same triple again: nothing recomputed, nothing reported.
    k.m.SetValues(c.space, c.v1, c.v2, c.v3);
    EXPECT_EQ(k.changes, 1);
  }
}

TEST(ColorManager, EachSpaceSetsItsModelAndOthersChangeNothing) {
  const Model model[9] = {mRGB, mRGB, mRGB, mHSV, mHSV, mHSV, mHSL, mHSL, mHSL};
  for (int32_t s = 0; s < 12; ++s) {
    SCOPED_TRACE(s);
    Counted k;
    k.m.SetValues(TColorPickerSpace(s), 0.25f, 0.5f, 0.75f);
    const TColorPickerValue v = k.m.GetColors();
    if (s >= 9) {
      EXPECT_EQ(IsEqualPickerColor(v, TColorPickerValue{}), 0);
      EXPECT_EQ(k.changes, 0);
      continue;
    }
    const float(&set)[3] = model[s] == mRGB ? v.rgb : model[s] == mHSV ? v.hsv : v.hsl;
    EXPECT_EQ(set[0], 0.25f);
    EXPECT_EQ(set[1], 0.5f);
    EXPECT_EQ(set[2], 0.75f);
    EXPECT_EQ(k.changes, 1);
  }
}

TEST(ColorManager, AccessorsCopyTheModels) {
  TColorManager m;
  m.SetHSL(1.5f, 0.25f, 0.75f);
  const TColorPickerValue v = m.GetColors();
  EXPECT_EQ(m.RGB().r, v.rgb[0]);
  EXPECT_EQ(m.RGB().g, v.rgb[1]);
  EXPECT_EQ(m.RGB().b, v.rgb[2]);
  EXPECT_EQ(m.HSV().h, 1.5f);
  EXPECT_EQ(m.HSV().s, v.hsv[1]);
  EXPECT_EQ(m.HSV().v, v.hsv[2]);
  EXPECT_EQ(m.HSL().h, 1.5f);
  EXPECT_EQ(m.HSL().s, 0.25f);
  EXPECT_EQ(m.HSL().l, 0.75f);
}

TEST(ColorManager, SetColorsTakesTheSpaceOrTheWholeValueAndNeverReports) {
  Counted k;
  k.m.SetRGB(1, 0.5f, 0);
  ASSERT_EQ(k.changes, 1);
  const TColorPickerValue start = k.m.GetColors();

  k.m.SetColors(start);
  EXPECT_EQ(IsEqualPickerColor(k.m.GetColors(), start), 0);

  TColorPickerValue order = start;
  order.space = cpSHV;
  k.m.SetColors(order);
  EXPECT_EQ(IsEqualPickerColor(k.m.GetColors(), order), 0);
  EXPECT_EQ(IsEqualPickerColor(k.m.GetColors(), start), 1);

  // Three models that disagree are stored as they are.
  TColorPickerValue odd;
  odd.space = cpLHS;
  odd.rgb[0] = 0.1f;
  odd.hsv[0] = 5.0f;
  odd.hsl[2] = 0.9f;
  k.m.SetColors(odd);
  EXPECT_EQ(IsEqualPickerColor(k.m.GetColors(), odd), 0);
  EXPECT_EQ(k.changes, 1);
}

TEST(ColorManager, Color32GoesThroughTheRGBModel) {
  Counted k;
  k.m.SetColor32(MakeColor32(0, 128, 255, 17));
  EXPECT_EQ(k.changes, 1);
  ExpectTriple(k.m.GetColors().rgb, 1.0f, 128.0f / 255.0f, 0.0f);
  EXPECT_EQ(k.m.GetColor32(), MakeColor32(0, 128, 255, 255));
  k.m.SetColor32(MakeColor32(0, 128, 255, 99));  // only the alpha differs
  EXPECT_EQ(k.changes, 1);
  // A grey set as HSV keeps its hue, and still gives its bytes.
  k.m.SetHSV(2.0f, 0.0f, 0.5f);
  EXPECT_EQ(k.m.GetColor32(), MakeColor32(128, 128, 128, 255));
}

// Which of the nine values differs does not matter: any gives 2, with or
// without a different space.
TEST(IsEqualPickerColor, AnyOfTheNineValuesDifferingIsAChangeOfColour) {
  const TColorPickerValue base = Color32ToPickerColor(MakeColor32(10, 20, 30, 255));
  for (int32_t field = 0; field < 9; ++field) {
    SCOPED_TRACE(field);
    TColorPickerValue other = base;
    float* values[9] = {&other.rgb[0], &other.rgb[1], &other.rgb[2], &other.hsv[0], &other.hsv[1],
                        &other.hsv[2], &other.hsl[0], &other.hsl[1], &other.hsl[2]};
    *values[field] = std::nextafter(*values[field], 2.0f);
    EXPECT_EQ(IsEqualPickerColor(base, other), 2);
    EXPECT_EQ(IsEqualPickerColor(other, base), 2);
    other.space = cpVHS;
    EXPECT_EQ(IsEqualPickerColor(base, other), 2);
  }
  TColorPickerValue order = base;
  order.space = cpBRG;
  EXPECT_EQ(IsEqualPickerColor(base, order), 1);
  EXPECT_EQ(IsEqualPickerColor(base, base), 0);

  // Two greys alike in RGB with different remembered hues.
  TColorManager a, b;
  a.SetHSV(1.0f, 0.0f, 0.5f);
  b.SetHSV(2.0f, 0.0f, 0.5f);
  EXPECT_EQ(IsEqualPickerColor(a.GetColors(), b.GetColors()), 2);
}

struct NaNCase {
  float l1, l2;
  TColorPickerSpace space2;
  float hue2;
  int32_t result;
};

// A lightness that is not a number counts as equal to the other one, quietly:
// the answer comes from the other eight values and the spaces.
TEST(IsEqualPickerColor, ANotANumberLightnessCountsAsEqualWithoutAMessage) {
  const NaNCase cases[] = {
      {kNaN, kNaN, cpRGB, 0.5f, 0}, {kNaN, 0.3f, cpRGB, 0.5f, 0}, {0.3f, kNaN, cpRGB, 0.5f, 0},
      {kNaN, 0.3f, cpHSL, 0.5f, 1}, {kNaN, kNaN, cpRGB, 0.7f, 2},
  };
  WarningCollector warnings;
  for (const NaNCase& c : cases) {
    TColorPickerValue a = Color32ToPickerColor(MakeColor32(40, 80, 120, 255));
    a.hsl[0] = 0.5f;
    TColorPickerValue b = a;
    a.hsl[2] = c.l1;
    b.hsl[2] = c.l2;
    b.space = c.space2;
    b.hsl[0] = c.hue2;
    EXPECT_EQ(IsEqualPickerColor(a, b), c.result) << c.l1 << " " << c.l2;
    EXPECT_EQ(IsEqualPickerColor(b, a), c.result);
  }
  // A manager holding such a value takes nothing from an equal one.
  TColorManager m;
  TColorPickerValue v = Color32ToPickerColor(MakeColor32(40, 80, 120, 255));
  v.hsl[2] = kNaN;
  m.SetColors(v);
  ASSERT_TRUE(std::isnan(m.GetColors().hsl[2]));
  TColorPickerValue same = v;
  same.hsl[2] = 0.25f;
  m.SetColors(same);
  EXPECT_TRUE(std::isnan(m.GetColors().hsl[2]));
  EXPECT_EQ(warnings.count(), 0);
}

TEST(ColorPickerSpaces, BitNStandsForSpaceN) {
  EXPECT_EQ(ColorPickerSpaceBit(cpRGB), 1u);
  EXPECT_EQ(ColorPickerSpaceBit(cpLHS), 256u);
  const TColorPickerSpaces hsl =
      ColorPickerSpaceBit(cpHSL) | ColorPickerSpaceBit(cpSHL) | ColorPickerSpaceBit(cpLHS);
  EXPECT_EQ(hsl, 0x1C0u);
}

}  // namespace
}  // namespace color_manager_test
