/*
 * Tests the fixed-point brush records. Each float setter scales its value to an integer
 * (hundredths for radius and gamma, thousandths for rates and opacity, tenths of a degree for
 * rotation) with its own rounding rule, and each getter divides back. Setters return either the
 * previous value or whether the stored value changed. The tests also cover the floors and ceilings
 * applied where values enter the engine, the two-way mapping between paint modes and render
 * attributes, and the little-endian byte forms that the Store and Load pairs write and read.
 */
#include "main/brush/brushRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "support/bytes.h"

namespace {

using testsupport::Bytes;

// These bounds are the saturation targets that the out-of-range float and percent setters below
// are expected to hit.
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();

// ---- SPenParam

TEST(BrushRecordsPenParam, ResetRoundsRadiusToNearestEven) {
  // r * 100 rounded, ties to even; the float setter instead adds 0.5 and
  // truncates toward zero. Float values as stored: 0.005f is 0.0049999998...
  struct Case {
    float r;
    int32_t reset;  // round(r * 100)
    int32_t set;    // trunc(r * 100 + 0.5)
  };
  // Worked example: 0.125f gives 12.5, so reset picks the even neighbour 12, while the setter
  // truncates 13.0 to 13. For -0.375f, -37.5 becomes -38 under reset but -37.0, so -37, under the
  // setter. For -0.5f, -50 + 0.5 = -49.5 truncates toward zero to -49.
  const Case cases[] = {
      {0.125f, 12, 13},    {0.375f, 38, 38},    {-0.125f, -12, -12},
      {-0.375f, -38, -37}, {-0.5f, -50, -49},   {0.005f, 0, 0},
      {2.5f, 250, 250},    {10.0f, 1000, 1000}, {1.005f, 100, 100},  // 1.00499999523...
      {2.675f, 267, 267},                                            // 2.67499995231...
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    // Seeding every field with 7 shows that reset overwrites all four fields, not only the radius;
    // the other three become 1000, 0 and 1000.
    SPenParam p{7, 7, 7, 7};
    p.reset(c.r);
    EXPECT_EQ(p, (SPenParam{c.reset, 1000, 0, 1000}));
    // The setter runs on the record just reset, so only the radius is compared against the
    // truncating rule.
    p.setRadiusSingle(c.r);
    EXPECT_EQ(p.radius, c.set);
  }
}

TEST(BrushRecordsPenParam, FloatSettersAddHalfAndTruncate) {
  SPenParam p{};
  // reset(10) stores 1000, so the setter returns 10.0f as the old radius; getRadiusInt then turns
  // 250 into 2 by dropping the fraction.
  p.reset(10);
  EXPECT_EQ(p.setRadiusSingle(2.5f), 10.0f);  // returns the previous value
  EXPECT_EQ(p.radius, 250);
  EXPECT_EQ(p.getRadiusSingle(), 2.5f);
  EXPECT_EQ(p.getRadiusInt(), 2);

  struct Case {
    float x;
    int32_t minRadius;  // trunc(x * 1000 + 0.5)
    int32_t flat;       // the same, clamped to 0..1000
  };
  // Worked example: -0.1f gives -100 + 0.5 = -99.5, which truncates to -99 for radiusMin, while
  // the flat rate clamps it to 0. 1.2f gives 1200, which the flat rate caps at 1000.
  const Case cases[] = {
      {0.25f, 250, 250},   {0.0015f, 2, 2},  // 0.0015000000130...
      {0.3335f, 333, 333},                   // 0.3334999978...
      {0.9995f, 999, 999}, {1.2f, 1200, 1000}, {-0.1f, -99, 0}, {0.0005f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    p.setRadiusMinSingle(c.x);
    EXPECT_EQ(p.radiusMin, c.minRadius);
    p.setFlatRateSingle(c.x);
    EXPECT_EQ(p.flatRate, c.flat);
  }
  // The percent getters divide thousandths by ten and drop the remainder (999 gives 99, 255 gives
  // 25). The setters hand back the old value in thousandths as a float.
  p.flatRate = 999;
  p.radiusMin = 255;
  EXPECT_EQ(p.getFlatRatePercent(), 99);
  EXPECT_EQ(p.getRadiusMinPercent(), 25);
  EXPECT_EQ(p.setFlatRateSingle(0.5f), 0.999f);
  EXPECT_EQ(p.setRadiusMinSingle(0.5f), 0.255f);
}

// Rotation is kept in tenths of a degree: add 0.5, truncate toward zero, then wrap into 0..3599.
// Worked example: -90 gives -900 + 0.5 = -899.5, which truncates to -899, plus 3600 is 2701. For
// -0.16, -1.6 + 0.5 = -1.1 truncates to -1 and wraps to 3599. For -359.96, the value -3599 wraps
// to 1.
TEST(BrushRecordsPenParam, RotationWrapsAfterTruncation) {
  struct Case {
    float deg;
    int32_t stored;
  };
  const Case cases[] = {
      {360.0f, 0},     {359.96f, 0},    // 3600.0999 -> 3600 -> 0
      {359.94f, 3599}, {-90.0f, 2701},  // -899.5 truncates to -899
      {-0.04f, 0},     {-0.06f, 0},     // -0.1 truncates to 0
      {-0.16f, 3599},  {720.05f, 0},   {-359.96f, 1}, {45.0f, 450},
  };
  SPenParam p{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    p.setDegreeSingle(c.deg);
    EXPECT_EQ(p.degree, c.stored);
  }
  // 2701 tenths reads back as 270.1 degrees or 270 whole degrees, and setDegreeSingle returns that
  // old angle.
  p.degree = 2701;
  EXPECT_EQ(p.getDegreeSingle(), 270.1f);
  EXPECT_EQ(p.getDegreeInt(), 270);
  EXPECT_EQ(p.setDegreeSingle(0), 270.1f);
}

// Float setters saturate to the int32 range before anything else happens, and NaN stores 0.
// Rotation saturates first and only then wraps, which is why 1e30 ends at 847 rather than failing.
TEST(BrushRecordsPenParam, OutOfRangeFloatsSaturate) {
  SPenParam p{};
  p.setRadiusSingle(1e30f);
  EXPECT_EQ(p.radius, kI32Max);
  p.setRadiusSingle(-1e30f);
  EXPECT_EQ(p.radius, kI32Min);
  p.setRadiusSingle(std::nanf(""));
  EXPECT_EQ(p.radius, 0);
  p.reset(std::numeric_limits<float>::infinity());
  EXPECT_EQ(p.radius, kI32Max);
  p.setDegreeSingle(1e30f);  // INT32_MAX mod 3600
  EXPECT_EQ(p.degree, 847);
  p.setFlatRateSingle(-1e30f);
  EXPECT_EQ(p.flatRate, 0);
}

// ---- SPenAttr, SGradeMapParam

TEST(BrushRecordsPenAttr, FlagAndPreviousState) {
  // Any nonzero antiOff, 5 or -1, counts as on. setAntiOff stores exactly 1 or 0 and returns the
  // state it had before the call.
  SPenAttr a{5};
  EXPECT_TRUE(a.isAntiOff());
  EXPECT_TRUE(a.setAntiOff(true));
  EXPECT_EQ(a.antiOff, 1);
  EXPECT_TRUE(a.setAntiOff(false));
  EXPECT_EQ(a.antiOff, 0);
  EXPECT_FALSE(a.setAntiOff(false));
  a.antiOff = -1;
  EXPECT_TRUE(a.isAntiOff());
  a.clear();
  EXPECT_EQ(a, SPenAttr{0});
}

TEST(BrushRecordsGradeMap, ResetRatesAndPercent) {
  SGradeMapParam m{GMAP_PINTOP, 5, 6};
  m.reset();
  EXPECT_EQ(m, (SGradeMapParam{GMAP_LINEAR, 0, 0}));

  EXPECT_TRUE(m.setFlatSingle(0.9f));  // 0.89999997... * 1000 + 0.5
  EXPECT_EQ(m.flatRate, 900);
  EXPECT_FALSE(m.setFlatSingle(0.9f));
  EXPECT_TRUE(m.setAddSingle(1.5f));
  EXPECT_EQ(m.addRate, 1000);
  EXPECT_TRUE(m.setAddSingle(-0.2f));
  EXPECT_EQ(m.addRate, 0);
  EXPECT_FALSE(m.setAddSingle(-0.2f));
  EXPECT_EQ(m.getFlatSingle(), 0.9f);

  // Percent getters split thousandths into tens plus a remainder: 905 gives 90 remainder 5, and
  // -15 gives -1 remainder -5.
  m.flatRate = 905;
  m.addRate = -15;  // damaged: division and remainder truncate toward zero
  int32_t rem = 0;
  EXPECT_EQ(m.getFlatPercent(rem), 90);
  EXPECT_EQ(rem, 5);
  EXPECT_EQ(m.getAddPercent(rem), -1);
  EXPECT_EQ(rem, -5);
}

// ---- SStrokeParam

TEST(BrushRecordsStrokeParam, ResetDefaults) {
  // After reset, opaque 1000 reads as 1.0, prsGamma 100 as 1.0 and spacing 100 as 0.1, so spacing
  // is in thousandths and gamma in hundredths.
  SStrokeParam s{};
  s.reset();
  const SStrokeParam want{false, false, 1000, 100, 100, 0, 0, 1, iptBSpline, 10, 10, 0};
  EXPECT_EQ(s, want);
  EXPECT_EQ(s.getOpaqueSingle(), 1.0f);
  EXPECT_EQ(s.getPrsGammaSingle(), 1.0f);
  EXPECT_EQ(s.getSpacingSingle(), 0.1f);
}

TEST(BrushRecordsStrokeParam, OpacityAndGammaTruncateWithoutHalf) {
  // Product in extended precision: 0.57f is 0.56999999284..., so 569 (a
  // single-precision product would round to 570 first).
  struct Case {
    float x;
    int32_t opaque;  // trunc(x * 1000)
    int32_t gamma;   // trunc(x * 100)
  };
  const Case cases[] = {
      {0.29f, 289, 28}, {0.57f, 569, 56}, {1.0f, 1000, 100},
      {0.05f, 50, 5},   {0.07f, 70, 7},   {-0.29f, -289, -28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SStrokeParam s{};
    s.reset();
    s.setOpaqueSingle(c.x);
    s.setPrsGammaSingle(c.x);
    EXPECT_EQ(s.opaque, c.opaque);
    EXPECT_EQ(s.prsGamma, c.gamma);
  }
  SStrokeParam s{};
  s.reset();
  // These setters return whether the stored value changed. A NaN opacity stores 0 and counts as a
  // change from 289.
  EXPECT_FALSE(s.setOpaqueSingle(1.0f));
  EXPECT_TRUE(s.setOpaqueSingle(0.29f));
  EXPECT_FALSE(s.setOpaqueSingle(0.29f));
  EXPECT_EQ(s.getOpaqueSingle(), 0.289f);
  EXPECT_TRUE(s.setPrsGamma(250));
  EXPECT_FALSE(s.setPrsGamma(250));
  EXPECT_EQ(s.getPrsGammaSingle(), 2.5f);
  EXPECT_TRUE(s.setOpaqueSingle(std::nanf("")));
  EXPECT_EQ(s.opaque, 0);
}

// Spacing rounds to whole percent and is then stored ×10. Worked example: 0.106 gives 10.6 + 0.5 =
// 11.1, which becomes 11 and is stored as 110. -0.1 gives -9.5, which truncates to -9 and is
// stored as -90. 0.004 gives 0.
TEST(BrushRecordsStrokeParam, SpacingQuantisedToWholePercent) {
  struct Case {
    float x;
    int32_t spacing;  // trunc(x * 100 + 0.5) * 10
  };
  const Case cases[] = {
      {0.104f, 100}, {0.106f, 110}, {0.105f, 100},  // 0.10499999672...
      {0.01f, 10},   {2.0f, 2000},  {0.004f, 0},   {-0.1f, -90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SStrokeParam s{};
    s.reset();
    s.setSpacingSingle(c.x);
    EXPECT_EQ(s.spacing, c.spacing);
  }
  SStrokeParam s{};
  s.reset();
  // Percent 10 matches the reset value of 100, so nothing changes. Multiplying by ten saturates,
  // so kI32Max and kI32Min / 2 end at the int32 bounds.
  EXPECT_FALSE(s.setSpacingPercent(10));
  EXPECT_TRUE(s.setSpacingPercent(15));
  EXPECT_EQ(s.spacing, 150);
  EXPECT_TRUE(s.setSpacingPercent(kI32Max));
  EXPECT_EQ(s.spacing, kI32Max);
  s.setSpacingPercent(kI32Min / 2);
  EXPECT_EQ(s.spacing, kI32Min);
}

// Equality covers every field, strokeVersion included, and an SPenMethodData holding the two
// records differs in the same way.
TEST(BrushRecordsStrokeParam, SameFloatSettingsCompareEqual) {
  SStrokeParam a{}, b{};
  a.reset();
  b.reset();
  for (SStrokeParam* s : {&a, &b}) {
    s->setOpaqueSingle(0.29f);
    s->setPrsGammaSingle(1.7f);
    s->setSpacingSingle(0.105f);
    s->enbPrsRadius = true;
  }
  EXPECT_EQ(a, b);
  b.strokeVersion = 1;
  EXPECT_NE(a, b);
  EXPECT_NE((SPenMethodData{{}, {}, a}), (SPenMethodData{{}, {}, b}));
}

// ---- The minima where values enter the engine

TEST(BrushRecordsClamp, DamagedSpacingRadiusZoomNeverGiveAStillWalk) {
  // A dab walk advances by spacing * radius per dab. With the clamped values
  // every damaged record still gives a positive step.
  const int32_t spacings[] = {kI32Min, -1, 0, 9};
  // Every spacing at or below 9 reads back as the floor, 0.01 as a fraction. Every radius at or
  // below 9 hundredths reads back as 0.1 pixel. Their product, 0.001, is still above zero.
  const int32_t radii[] = {kI32Min, -5, 0, 9};
  for (int32_t sp : spacings) {
    for (int32_t r : radii) {
      SStrokeParam s{};
      s.spacing = sp;
      SPenParam p{};
      p.radius = r;
      EXPECT_EQ(s.getSpacingClamped(), kMinStrokeSpacing);
      EXPECT_EQ(s.getSpacingSingleClamped(), 0.01f);
      EXPECT_EQ(p.getRadiusSingleClamped(), 0.1f);
      EXPECT_GT(s.getSpacingSingleClamped() * p.getRadiusSingleClamped(), 0.0f);
    }
  }
  // The nib zoom floor is 1. The float radius floor is 0.1 and also catches NaN; in hundredths
  // that floor is 10.
  EXPECT_EQ(ClampNibZoom(0), 1);
  EXPECT_EQ(ClampNibZoom(-100), 1);
  EXPECT_EQ(ClampPenRadius(0.0f), 0.1f);
  EXPECT_EQ(ClampPenRadius(-3.0f), 0.1f);
  EXPECT_EQ(ClampPenRadius(std::nanf("")), 0.1f);
  EXPECT_EQ(ClampPenRadiusX100(0), 10);
}

// Values at or above the floors pass through unchanged. 0.10000001f surviving shows that the float
// floor sits exactly at 0.1.
TEST(BrushRecordsClamp, ValidValuesUnchanged) {
  for (int32_t sp : {10, 11, 100, 2000}) {
    SStrokeParam s{};
    s.spacing = sp;
    EXPECT_EQ(s.getSpacingClamped(), sp);
    EXPECT_EQ(s.getSpacingSingleClamped(), s.getSpacingSingle());
  }
  for (int32_t r : {10, 11, 1050, 50000}) {
    SPenParam p{};
    p.radius = r;
    EXPECT_EQ(p.getRadiusSingleClamped(), p.getRadiusSingle());
    EXPECT_EQ(ClampPenRadiusX100(r), r);
  }
  EXPECT_EQ(ClampPenRadius(0.1f), 0.1f);
  EXPECT_EQ(ClampPenRadius(0.10000001f), 0.10000001f);
  EXPECT_EQ(ClampPenRadius(500.0f), 500.0f);
  EXPECT_EQ(ClampNibZoom(1), 1);
  EXPECT_EQ(ClampNibZoom(500), 500);
}

// A damaged record's radius of millions of pixels enters at the editors'
// largest radius, 500 pixels.
TEST(BrushRecordsClamp, HugeRadiusGivesTheEditorMaximum) {
  // The ceiling is 50000 hundredths, or 500 pixels. +infinity maps to the ceiling and -infinity to
  // the floor.
  for (int32_t r : {50001, 1000000, 100000000, std::numeric_limits<int32_t>::max()}) {
    SPenParam p{};
    p.radius = r;
    EXPECT_EQ(ClampPenRadiusX100(r), 50000) << r;
    EXPECT_EQ(p.getRadiusSingleClamped(), 500.0f) << r;
  }
  EXPECT_EQ(ClampPenRadius(500.00003f), 500.0f);
  EXPECT_EQ(ClampPenRadius(2.0e7f), 500.0f);
  EXPECT_EQ(ClampPenRadius(std::numeric_limits<float>::infinity()), 500.0f);
  EXPECT_EQ(ClampPenRadius(-std::numeric_limits<float>::infinity()), 0.1f);
}

// ---- Render attribute

TEST(BrushRecordsRenderAttr, ResetAndEffectSlots) {
  // reset gives version 5, standard modes and all zero effects.
  SPenRenderAttr a{prVersion2, PRMODE_GammaL, 1, PSMODE_RealTimeXY, 3, 9, 9, 9};
  a.reset();
  EXPECT_EQ(a, (SPenRenderAttr{prVersion5, PRMODE_Std, 0, PSMODE_Std, 0, 0, 0, 0}));

  // Effects are 16-bit slots: 1 is the low half of param1, 2 its high half, and 3 the low half of
  // param2. Slots 0 and 4 are ignored on write and read as 0. Worked example: 50 = 0x32 and 20 =
  // 0x14 give param1 0x00140032.
  a.setEffect(1, 50);
  a.setEffect(2, 20);
  a.setEffect(3, 30);
  a.setEffect(4, 99);  // no such slot
  a.setEffect(0, 99);
  EXPECT_EQ(a.param1, 0x00140032u);
  EXPECT_EQ(a.param2, 0x0000001Eu);
  EXPECT_EQ(a.param3, 0u);
  a.setEffect(1, 0xFFFF);
  EXPECT_EQ(a.param1, 0x0014FFFFu);
  EXPECT_EQ(a.getEffect(1), 0xFFFF);
  EXPECT_EQ(a.getEffect(2), 20);
  EXPECT_EQ(a.getEffect(3), 30);
  EXPECT_EQ(a.getEffect(4), 0);
  // Writing effect 3 keeps the high half of param2 intact.
  a.param2 = 0xABCD001Eu;  // the high half of param2 is not an effect
  EXPECT_EQ(a.getEffect(3), 30);
  a.setEffect(3, 7);
  EXPECT_EQ(a.param2, 0xABCD0007u);
}

// One row gives the render attribute that one paint mode must produce.
struct ModeRenderCase {
  TPaintMode pm;
  TPenRenderVersion version;
  ePenRenderMode mode;
  uint8_t sub;
  uint8_t type;
};

// One row for each paint mode; the static_assert below keeps the row count equal to
// kPaintModeCount.
const ModeRenderCase kModeRenderCases[] = {
    {.pm = pmBlur1, .version = prVersion2, .mode = PRMODE_Blur, .sub = 0, .type = 0},
    {.pm = pmPencil3, .version = prVersion2, .mode = PRMODE_Std, .sub = 0, .type = 1},
    {.pm = pmEraser3, .version = prVersion2, .mode = PRMODE_Erase, .sub = 0, .type = 0},
    {.pm = pmWaterColor3, .version = prVersion2, .mode = PRMODE_WC, .sub = 0, .type = 0},
    {.pm = pmAirBrush3, .version = prVersion2, .mode = PRMODE_Std, .sub = 0, .type = 0},
    {.pm = pmBlur3, .version = prVersion2, .mode = PRMODE_Blur, .sub = 0, .type = 0},
    {.pm = pmFingerTip3, .version = prVersion2, .mode = PRMODE_RubDouble, .sub = 0, .type = 0},
    {.pm = pmBurn3, .version = prVersion2, .mode = PRMODE_GammaL, .sub = 0, .type = 0},
    {.pm = pmDodge3, .version = prVersion2, .mode = PRMODE_GammaL, .sub = 1, .type = 0},
    {.pm = pmPencil4, .version = prVersion4, .mode = PRMODE_Std, .sub = 0, .type = 1},
    {.pm = pmEraser4, .version = prVersion4, .mode = PRMODE_Erase, .sub = 0, .type = 0},
    {.pm = pmWaterColor4, .version = prVersion4, .mode = PRMODE_WC, .sub = 0, .type = 0},
    {.pm = pmAirBrush4, .version = prVersion4, .mode = PRMODE_Std, .sub = 0, .type = 0},
    {.pm = pmBlur4, .version = prVersion4, .mode = PRMODE_Blur, .sub = 0, .type = 0},
    {.pm = pmFingerTip4, .version = prVersion4, .mode = PRMODE_RubDouble, .sub = 0, .type = 0},
    {.pm = pmSpread4, .version = prVersion4, .mode = PRMODE_RubSingle, .sub = 0, .type = 0},
    {.pm = pmBurn4, .version = prVersion4, .mode = PRMODE_GammaL, .sub = 0, .type = 0},
    {.pm = pmDodge4, .version = prVersion4, .mode = PRMODE_GammaL, .sub = 1, .type = 0},
    {.pm = pmPencil5, .version = prVersion5, .mode = PRMODE_Std, .sub = 0, .type = 1},
    {.pm = pmEraser5, .version = prVersion5, .mode = PRMODE_Erase, .sub = 0, .type = 0},
    {.pm = pmWaterColor5, .version = prVersion5, .mode = PRMODE_WC, .sub = 0, .type = 0},
    {.pm = pmAirBrush5, .version = prVersion5, .mode = PRMODE_Std, .sub = 0, .type = 0},
};

// Setting param1 to 77 shows that the conversion resets the attribute before filling it. pmBlur1
// and pmBlur3 share one attribute, so that attribute reads back as pmBlur3. An unknown mode
// returns false and still leaves the reset attribute.
TEST(BrushRecordsRenderAttr, PaintModeTableAndReadBack) {
  static_assert(std::size(kModeRenderCases) == kPaintModeCount);
  for (const ModeRenderCase& c : kModeRenderCases) {
    SCOPED_TRACE(int(c.pm));
    SPenRenderAttr a{};
    a.param1 = 77;  // reset first
    ASSERT_TRUE(PaintModeToRenderAttr(c.pm, a));
    EXPECT_EQ(a, (SPenRenderAttr{c.version, c.mode, c.sub, PSMODE_Std, c.type, 0, 0, 0}));
    TPaintMode back{};
    ASSERT_TRUE(RenderAttrToPaintMode(a, back));
    EXPECT_EQ(back, c.pm == pmBlur1 ? pmBlur3 : c.pm);
  }
  SPenRenderAttr a{prVersion2, PRMODE_WC, 1, PSMODE_RealTimeXY, 1, 5, 5, 5};
  EXPECT_FALSE(PaintModeToRenderAttr(TPaintMode(22), a));
  EXPECT_EQ(a, (SPenRenderAttr{prVersion5, PRMODE_Std, 0, PSMODE_Std, 0, 0, 0, 0}));
}

// These attributes come from no paint mode, yet reading them back still succeeds. Version 5 blur,
// rub and gamma map to the version 4 modes, and version 2 single rub maps to pmFingerTip3. Each
// failing case writes kNoValue over the pmBlur1 seed.
TEST(BrushRecordsRenderAttr, ReadBackOfModesNoPaintModeWrites) {
  struct Case {
    TPenRenderVersion v;
    ePenRenderMode mode;
    uint8_t sub = 0;
    uint8_t type = 0;
    bool ok = false;
    TPaintMode pm = TPaintMode(kNoValue);
  };
  const Case cases[] = {
      {.v = prVersion5, .mode = PRMODE_Blur, .ok = true, .pm = pmBlur4},
      {.v = prVersion5, .mode = PRMODE_RubSingle, .ok = true, .pm = pmSpread4},
      {.v = prVersion5, .mode = PRMODE_RubDouble, .ok = true, .pm = pmFingerTip4},
      {.v = prVersion2, .mode = PRMODE_RubSingle, .ok = true, .pm = pmFingerTip3},
      {.v = prVersion5, .mode = PRMODE_GammaL, .ok = true, .pm = pmBurn4},
      {.v = prVersion5, .mode = PRMODE_GammaL, .sub = 1, .ok = true, .pm = pmDodge4},
      // Only bit 0 of the type counts.
      {.v = prVersion4, .mode = PRMODE_Std, .type = 3, .ok = true, .pm = pmPencil4},
      {.v = prVersion4, .mode = PRMODE_Std, .type = 2, .ok = true, .pm = pmAirBrush4},
      // Bit 0 is ignored outside Std.
      {.v = prVersion5, .mode = PRMODE_WC, .type = 1, .ok = true, .pm = pmWaterColor5},
      {.v = prVersion2, .mode = PRMODE_GammaL, .sub = 2},
      {.v = TPenRenderVersion(3), .mode = PRMODE_Std, .type = 1},
      {.v = prVersion5, .mode = PRMODE_MAX_NUM},
      {.v = prVersion5, .mode = ePenRenderMode(200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.v) << "/" << int(c.mode) << "/" << int(c.sub));
    const SPenRenderAttr a{c.v, c.mode, c.sub, PSMODE_Std, c.type, 0, 0, 0};
    TPaintMode pm = pmBlur1;
    EXPECT_EQ(RenderAttrToPaintMode(a, pm), c.ok);
    EXPECT_EQ(pm, c.pm);
  }
}

// ---- Byte forms

TEST(BrushRecordsLayout, LittleEndianFixedOffsets) {
  // Each field is stored as a little-endian IEEE float; 1.0f is 0x3F800000.
  std::array<uint8_t, kSStrokeDataSize> sd{};
  StoreSStrokeData({1.0f, -2.0f, 0.5f}, sd);
  EXPECT_EQ(Bytes(sd), (std::vector<uint8_t>{0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F}));
  EXPECT_EQ(LoadSStrokeData(sd), (SStrokeData{1.0f, -2.0f, 0.5f}));

  std::array<uint8_t, kSPenParamSize> pp{};
  // Four little-endian int32s: 1050 is 0x041A, and -1 is all ones.
  const SPenParam p{1050, 1000, 450, -1};
  StoreSPenParam(p, pp);
  EXPECT_EQ(Bytes(pp), (std::vector<uint8_t>{0x1A, 0x04, 0, 0, 0xE8, 0x03, 0, 0, 0xC2, 0x01, 0, 0,
                                             0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(LoadSPenParam(pp), p);

  std::array<uint8_t, kSPenAttrSize> pa{};
  StoreSPenAttr({-2}, pa);
  EXPECT_EQ(Bytes(pa), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(LoadSPenAttr(pa), SPenAttr{-2});

  // The map type is one byte padded to four; the padding is written as zero.
  std::array<uint8_t, kSGradeMapParamSize> gm;
  // Filling with 0xEE proves that Store writes the three padding bytes rather than skipping them.
  // 900 is 0x0384.
  gm.fill(0xEE);
  const SGradeMapParam g{GMAP_PINTOP, 900, 50};
  StoreSGradeMapParam(g, gm);
  EXPECT_EQ(Bytes(gm), (std::vector<uint8_t>{5, 0, 0, 0, 0x84, 0x03, 0, 0, 0x32, 0, 0, 0}));
  EXPECT_EQ(LoadSGradeMapParam(gm), g);

  // Five bytes, then the effects as 16-bit slots from offset 5: effect 1 at
  // 5, effect 2 at 7, effect 3 at 9.
  SPenRenderAttr ra{};
  ASSERT_TRUE(PaintModeToRenderAttr(pmDodge4, ra));
  ra.shapeMode = PSMODE_RealTimeXY;
  ra.setEffect(1, 60);
  ra.setEffect(2, 0x1234);
  ra.setEffect(3, 40);
  // The 17-byte form is the five single bytes followed by three 32-bit params. Bytes 11..16 are
  // the high half of param2 and all of param3, both zero here.
  std::array<uint8_t, kSPenRenderAttrSize> rb{};
  StoreSPenRenderAttr(ra, rb);
  EXPECT_EQ(Bytes(rb),
            (std::vector<uint8_t>{1, 6, 1, 1, 0, 60, 0, 0x34, 0x12, 40, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LoadSPenRenderAttr(rb), ra);
}

}  // namespace
