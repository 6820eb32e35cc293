#include "main/shell/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr TUnitType kLengthUnits[] = {utpixel, utinch, utcm, utmm};

std::string Name(TUnitType u) {
  return std::string(UnitName(u));
}

// The distance of two floats of the same sign in units in the last place.
int64_t UlpDistance(float a, float b) {
  const auto ia = std::bit_cast<int32_t>(a);
  const auto ib = std::bit_cast<int32_t>(b);
  return std::llabs(int64_t(ia) - int64_t(ib));
}

float Convert(TUnitType from, TUnitType to, float v, float r) {
  float out = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(ConvertUnit(from, to, v, r, out)) << Name(from) << "->" << Name(to);
  return out;
}

TEST(Units, NamesAndShortNames) {
  const struct {
    TUnitType unit;
    const char* name;
    const char* shortName;
  } cases[] = {{utpixel, "pixel", "px"},
               {utinch, "inch", "in"},
               {utcm, "cm", "cm"},
               {utmm, "mm", "mm"},
               {utpercent, "%", "%"}};
  for (const auto& c : cases) {
    EXPECT_EQ(UnitName(c.unit), c.name);
    EXPECT_EQ(UnitShortName(c.unit), c.shortName);
  }
  EXPECT_TRUE(UnitName(TUnitType(5)).empty());
  EXPECT_TRUE(UnitShortName(TUnitType(200)).empty());
}

TEST(Units, EveryPairByTheTable) {
  // v = 300 at r = 300: one inch.
  const float v = 300;
  const float r = 300;
  const float inch = 1;
  const float cm = 2.54f;
  const float mm = 25.4f;
  const struct {
    TUnitType from, to;
    float value, expected;
  } cases[] = {
      {utpixel, utpixel, v, v}, {utpixel, utinch, v, inch}, {utpixel, utcm, v, cm},
      {utpixel, utmm, v, mm},   {utinch, utpixel, inch, v}, {utinch, utinch, inch, inch},
      {utinch, utcm, inch, cm}, {utinch, utmm, inch, mm},   {utcm, utpixel, cm, v},
      {utcm, utinch, cm, inch}, {utcm, utcm, cm, cm},       {utcm, utmm, cm, mm},
      {utmm, utpixel, mm, v},   {utmm, utinch, mm, inch},   {utmm, utcm, mm, cm},
      {utmm, utmm, mm, mm},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Convert(c.from, c.to, c.value, r), c.expected) << Name(c.from) << "->" << Name(c.to);
  // Rounded once from double precision, not step by step in floats.
  EXPECT_EQ(Convert(utpixel, utcm, 1, 3), float(1 * 2.54 / 3));
  EXPECT_EQ(Convert(utmm, utpixel, 7, 350), float(7.0 * 350 / 25.4));
}

TEST(Units, EveryPairAndBackWithoutDrift) {
  // Pixel counts a document may have, lengths typed in a dialog and the
  // resolutions of the dialogs' range.
  const float values[] = {8,    9,     100,   640,  1000, 1023, 4961, 9999,  10000,
                          0.5f, 2.54f, 25.4f, 0.1f, 3.3f, 210,  297,  1e-3f, 123.456f};
  const float resolutions[] = {72, 96, 150, 300, 350, 400, 600, 72.5f};
  for (float r : resolutions)
    for (float v : values)
      for (TUnitType a : kLengthUnits)
        for (TUnitType b : kLengthUnits) {
          const float there = Convert(a, b, v, r);
          const float back = Convert(b, a, there, r);
          const int64_t d = UlpDistance(back, v);
          EXPECT_LE(d, 1) << Name(a) << "->" << Name(b) << "->" << Name(a) << " v=" << v
                          << " r=" << r << " back=" << back;
        }
  // Whole pixels come back within one unit in the last place, so the
  // dialogs' rounding to pixels (add 0.5, truncate) gives them back exactly.
  for (float r : resolutions)
    for (int px = 1; px <= 10000; px += 7)
      for (TUnitType u : kLengthUnits) {
        const float back = Convert(u, utpixel, Convert(utpixel, u, float(px), r), r);
        ASSERT_LE(UlpDistance(back, float(px)), 1) << Name(u) << " px=" << px << " r=" << r;
        ASSERT_EQ(int(back + 0.5f), px) << Name(u) << " px=" << px << " r=" << r;
      }
  // Where the numbers are exact the trip is too.
  for (TUnitType u : kLengthUnits) {
    EXPECT_EQ(Convert(u, utpixel, Convert(utpixel, u, 300, 300), 300), 300) << Name(u);
    EXPECT_EQ(Convert(u, utinch, Convert(utinch, u, 1, 300), 300), 1) << Name(u);
    EXPECT_EQ(Convert(utinch, u, Convert(u, utinch, 4, 256), 256), 4) << Name(u);
  }
}

TEST(Units, RefusedConversionsLeaveTheResult) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    TUnitType from, to;
    float value, resolution;
    const char* why;
  } cases[] = {
      {utpercent, utpixel, 50, 72, "percent as source"},
      {utpixel, utpercent, 50, 72, "percent as target"},
      {utpercent, utpercent, 50, 72, "percent both sides"},
      {TUnitType(7), utpixel, 1, 72, "no such unit"},
      {utpixel, utinch, 1, 0, "resolution 0"},
      {utcm, utpixel, 1, -72, "negative resolution"},
      {utpixel, utmm, 1, nan, "NaN resolution"},
      {utpixel, utmm, 1, inf, "infinite resolution"},
      {utinch, utcm, nan, 72, "NaN value"},
      {utinch, utinch, inf, 72, "infinite value"},
      {utinch, utpixel, 3e38f, 600, "beyond the float range"},
      {utpixel, utmm, 3e38f, 1, "beyond the float range"},
  };
  for (const auto& c : cases) {
    float out = -42;
    EXPECT_FALSE(ConvertUnit(c.from, c.to, c.value, c.resolution, out)) << c.why;
    EXPECT_EQ(out, -42) << c.why;
  }
  // The resolution matters only between pixels and a physical unit.
  float out = 0;
  EXPECT_TRUE(ConvertUnit(utinch, utmm, 2, 0, out));
  EXPECT_EQ(out, 50.8f);
  EXPECT_TRUE(ConvertUnit(utpixel, utpixel, 640, -1, out));
  EXPECT_EQ(out, 640);
}

TEST(Units, SizeRangeAtItsEnds) {
  float lo = 0;
  float hi = 0;
  // In pixels 8 and 10000 whatever the resolution, also one that no physical
  // conversion would take.
  for (float r : {1.0f, 72.0f, 600.0f, 0.0f, -5.0f}) {
    ASSERT_TRUE(GetUnitSizeRange(lo, hi, utpixel, r)) << r;
    EXPECT_EQ(lo, 8);
    EXPECT_EQ(hi, 10000);
  }
  const struct {
    TUnitType unit;
    float resolution, lo, hi;
  } cases[] = {
      {utinch, 8, 1, 1250},
      {utinch, 600, float(8.0 / 600), float(10000.0 / 600)},
      {utcm, 72, float(8 * 2.54 / 72), float(10000 * 2.54 / 72)},
      {utmm, 600, float(8 * 25.4 / 600), float(10000 * 25.4 / 600)},
      {utmm, 254, 0.8f, 1000},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(GetUnitSizeRange(lo, hi, c.unit, c.resolution));
    EXPECT_EQ(lo, c.lo) << Name(c.unit) << " at " << c.resolution;
    EXPECT_EQ(hi, c.hi) << Name(c.unit) << " at " << c.resolution;
    // The ends convert back to the pixel limits.
    EXPECT_LE(UlpDistance(Convert(c.unit, utpixel, lo, c.resolution), 8), 1);
    EXPECT_LE(UlpDistance(Convert(c.unit, utpixel, hi, c.resolution), 10000), 1);
  }
  lo = hi = -1;
  EXPECT_FALSE(GetUnitSizeRange(lo, hi, utpercent, 72));
  EXPECT_FALSE(GetUnitSizeRange(lo, hi, utcm, 0));
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, -1);
}

TEST(Units, ResolutionRangeAtItsEnds) {
  const struct {
    bool hasSize;
    float inches, lo, hi;
  } cases[] = {
      {false, 0, 72, 600},         // no physical size
      {false, -3, 72, 600},        // the size is not looked at
      {true, 0.1f, 80, 600},       // 8 pixels need 80 dpi
      {true, 50, 72, 200},         // 10000 pixels allow 200 dpi
      {true, 1, 72, 600},          // both limits from the fixed range
      {true, 8.0f / 72, 72, 600},  // exactly 8 pixels at 72 dpi
      {true, 10000.0f / 600, 72, 600},
      {true, 0.01f, 800, 600},  // too short for any resolution
      {true, 200, 72, 50},      // too long for any resolution
  };
  for (const auto& c : cases) {
    float lo = 0;
    float hi = 0;
    ASSERT_TRUE(GetResolutionRange(lo, hi, c.hasSize, c.inches)) << c.inches;
    EXPECT_EQ(lo, c.lo) << c.inches;
    EXPECT_EQ(hi, c.hi) << c.inches;
  }
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    float lo = -1;
    float hi = -1;
    EXPECT_FALSE(GetResolutionRange(lo, hi, true, bad)) << bad;
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);
  }
}

}  // namespace
