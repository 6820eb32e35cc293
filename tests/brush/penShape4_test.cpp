#include "main/brush/penShape4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "main/brush/penShape.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kFull = 0xFF0000;

int32_t Px(double v) {
  return int32_t(std::lround(v * 65536.0));
}

// ---------------------------------------------------------------------------
// Density profile

TEST(GradeCurve4Test, CurvesAtCentreHalfAndRim) {
  struct Case {
    uint8_t type;
    Single atHalf;
  };
  const Case cases[] = {
      {.type = GMAP_CIRCLE, .atHalf = std::sqrt(0.75f)},
      {.type = GMAP_SQUARE, .atHalf = 0.75f},
      {.type = GMAP_ROUNDTOP, .atHalf = 0.5f},
      {.type = GMAP_LINEAR, .atHalf = 0.5f},
      {.type = GMAP_GAMMA, .atHalf = 0.3f},
      {.type = GMAP_PINTOP, .atHalf = 1.0f - std::sqrt(0.75f)},
      // 6 and above are linear; the top bit is ignored.
      {.type = 6, .atHalf = 0.5f},
      {.type = 0x80 | GMAP_SQUARE, .atHalf = 0.75f},
      {.type = 0x80 | GMAP_GAMMA, .atHalf = 0.3f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(GradeCurve4(c.type, 0.5f), c.atHalf, 1e-5f) << int(c.type);
    EXPECT_NEAR(GradeCurve4(c.type, 0.0f), 1.0f, 1e-6f) << int(c.type);
    EXPECT_NEAR(GradeCurve4(c.type, 1.0f), 0.0f, 1e-6f) << int(c.type);
  }
}

TEST(CGradeMapObjTest, GammaGivesThirtyPercentAtHalfTheRadius) {
  // Three entries: entry 1 is exactly half way to the rim.
  CGradeMapObj map(3);
  ASSERT_TRUE(map.setParam({GMAP_GAMMA, 0, 0}));
  EXPECT_NEAR(map.getMapTable()[1], 0.3 * 255 * 65536, 256.0);
  EXPECT_EQ(map.getMapTable()[0], kFull);
  EXPECT_EQ(map.getMapTable()[2], 0);
  // The renderer's 2048 entries straddle the half: 0.3 * 255 lies between.
  CGradeMapObj big(2048);
  big.setParam({GMAP_GAMMA, 0, 0});
  EXPECT_GE(big.getMapTable()[1023], int32_t(0.3 * 255 * 65536));
  EXPECT_LE(big.getMapTable()[1024], int32_t(0.3 * 255 * 65536));
}

TEST(CGradeMapObjTest, FlatAndAddRatesOfOneThousandAreFullEverywhere) {
  CGradeMapObj map(2048);
  for (const SGradeMapParam prm : {SGradeMapParam{GMAP_PINTOP, 1000, 0},
                                   SGradeMapParam{GMAP_CIRCLE, 0, 1000},
                                   SGradeMapParam{GMAP_LINEAR, 300, 1000}}) {
    map.setParam(prm);
    for (int32_t i = 0; i <= map.getMaxIdx(); ++i) {
      ASSERT_EQ(map.getMapTable()[i], kFull) << i;
      ASSERT_EQ(map.getSqMapTable()[i], kFull) << i;
    }
  }
}

TEST(CGradeMapObjTest, LinearTableAndTheSquaredTable) {
  CGradeMapObj map(2048);
  EXPECT_EQ(map.getParam().mapType, GMAP_LINEAR);
  EXPECT_FALSE(map.setParam({GMAP_LINEAR, 0, 0}));
  // Entry i = trunc((1 - i / 2047) * 255 * 65536) in single precision.
  EXPECT_EQ(map.getMapTable()[0], kFull);
  EXPECT_NEAR(map.getMapTable()[1024], (1.0 - 1024.0 / 2047.0) * kFull, 2.0);
  EXPECT_EQ(map.getMapTable()[2047], 0);
  // The squared table reads the curve at the root of the distance.
  EXPECT_NEAR(map.getSqMapTable()[512], (1.0 - std::sqrt(512.0 / 2047.0)) * kFull, 4.0);
  // addRate lifts the rim.
  map.setParam({GMAP_LINEAR, 0, 500});
  EXPECT_NEAR(map.getMapTable()[2047], 0.5 * kFull, 2.0);
}

TEST(CGradeMapObjTest, MakeImageDrawsTheProfileMirrored) {
  CGradeMapObj map(2048);
  TMTC tc(6, 10);
  tc.PixelFill(0xFFFFFFFF);
  map.makeImage(tc, nullptr, 0xFF000000);
  // f = 2: the outer columns get the rim (0), the middle two the centre (10).
  auto height = [&](int32_t x) {
    int32_t h = 0;
    for (int32_t y = 0; y < 10; ++y)
      if (tc.getColor(x, y) == 0xFF000000u) ++h;
    return h;
  };
  EXPECT_EQ(height(0), 0);
  EXPECT_EQ(height(5), 0);
  EXPECT_EQ(height(2), 10);
  EXPECT_EQ(height(3), 10);
  EXPECT_EQ(height(1), height(4));
  EXPECT_EQ(height(1), 5);  // entry 1023: 127.56 * 10 / 255 = 5.0015
}

// Mend: a box of three pixels has f = 0, which would divide by zero; it draws
// the centre's entry in its one column.
TEST(CGradeMapObjTest, MakeImageOfThreePixelsDrawsTheCentre) {
  CGradeMapObj map(2048);
  TMTC tc(3, 4);
  tc.PixelFill(0xFFFFFFFF);
  map.makeImage(tc, nullptr, 0xFF000000);
  for (int32_t y = 0; y < 4; ++y)
    EXPECT_EQ(tc.getColor(0, y), 0xFF000000u) << y;
  EXPECT_EQ(tc.getColor(1, 3), 0xFFFFFFFFu);
  TMTC narrow(2, 4);
  narrow.PixelFill(0xFFFFFFFF);
  map.makeImage(narrow, nullptr, 0xFF000000);
  EXPECT_EQ(narrow.getColor(0, 3), 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------
// Sizes

TEST(PenShape4Test, RadiusQuantisation) {
  struct Case {
    double r;
    double q;  // -1: refused
  };
  const Case cases[] = {
      {.r = 9.99, .q = 9.75},    {.r = 10.2, .q = 10.0},  {.r = 10.6, .q = 10.5},
      {.r = 3.1, .q = 3.0},      {.r = 2.99, .q = 2.875}, {.r = 0.1, .q = 0.0625},
      {.r = 0.0, .q = 0.0625},   {.r = -4.0, .q = 0.0625}, {.r = 512.0, .q = 512.0},
      {.r = 512.5, .q = -1},
  };
  for (const Case& c : cases) {
    const int32_t q = QuantizePenRadius4(Px(c.r));
    if (c.q < 0) {
      EXPECT_EQ(q, -1) << c.r;
    } else {
      EXPECT_EQ(q, Px(c.q)) << c.r;
    }
  }
}

TEST(PenShape4Test, SupersamplingRate) {
  const int32_t expect[][2] = {{1, 2}, {2, 2}, {3, 3}, {4, 5}, {5, 5}, {6, 5}, {7, 4},
                               {8, 2}, {25, 2}, {26, 1}, {49, 1}, {50, 1}, {400, 1}};
  for (const auto& e : expect)
    EXPECT_EQ(CalcPenShapeRate4(e[0]), e[1]) << e[0];
}

TEST(PenShape4Test, BuildRoundLimitsAndReuse) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  EXPECT_TRUE(shape.isEnable());
  EXPECT_EQ(shape.getRadius(), 0x1000);  // radius 0 builds 0.0625
  EXPECT_TRUE(shape.buildRound(Px(512.0)));
  EXPECT_EQ(shape.getRadius(), Px(512.0));
  const int32_t builds = shape.buildCount();
  EXPECT_FALSE(shape.buildRound(Px(512.5)));
  EXPECT_EQ(shape.getRadius(), Px(512.0));  // unchanged
  EXPECT_TRUE(shape.buildRound(Px(9.99)));
  EXPECT_EQ(shape.getRadius(), Px(9.75));
  const int32_t afterFirst = shape.buildCount();
  EXPECT_EQ(afterFirst, builds + 1);
  // Same quantised radius: no work.
  EXPECT_TRUE(shape.buildRound(Px(9.8)));
  EXPECT_EQ(shape.buildCount(), afterFirst);
  // A switch forces the next build.
  EXPECT_TRUE(shape.switchAreaMap(true));
  EXPECT_FALSE(shape.switchAreaMap(true));
  EXPECT_TRUE(shape.buildRound(Px(9.8)));
  EXPECT_EQ(shape.buildCount(), afterFirst + 1);
}

TEST(PenShape4Test, RimCoverage) {
  // On the rim of a large circle: about half; 0.71 pixel inside: full.
  EXPECT_NEAR(CircleSquareCoverage(100.0, 0.0, 0.5, 0.5, 100.0), 0.5, 1e-9);
  EXPECT_NEAR(CircleSquareCoverage(70.7107, 70.7107, 0.5, 0.5, 100.0), 0.5, 0.01);
  EXPECT_DOUBLE_EQ(CircleSquareCoverage(70.2, 70.2, 0.5, 0.5, 100.0), 1.0);
  EXPECT_DOUBLE_EQ(CircleSquareCoverage(99.28, 0.0, 0.5, 0.5, 100.0), 1.0);
  EXPECT_DOUBLE_EQ(CircleSquareCoverage(71.5, 71.5, 0.5, 0.5, 100.0), 0.0);
  // Diagonal near the rim: the cut corner is a triangle of area t^2 / (2 nx ny).
  // (3, 4): n = (0.6, 0.8), nearest corner at 5 - 0.7; 0.1 past it.
  const double c = CircleSquareCoverage(3.0, 4.0, 0.5, 0.5, 5.0 - 0.6);
  EXPECT_NEAR(c, 0.1 * 0.1 / (2 * 0.6 * 0.8), 1e-9);
}

TEST(PenShape4Test, StaticRoundMapValues) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  shape.switchAreaMap(true);
  ASSERT_TRUE(shape.buildRound(Px(20.0)));
  EXPECT_EQ(shape.getRate(), 1);
  // The centre pixel: full density, full coverage.
  EXPECT_EQ(shape.getValueCenter(0, 0), map.getMapTable()[0]);
  // A pixel on the rim along the axis: half covered, density at the rim.
  const int32_t rim = shape.getValueCenter(Px(20.0), 0);
  EXPECT_EQ(rim, int32_t((int64_t(map.getMapTable()[2047]) * 0x8000) >> 16));
  // Outside the map.
  EXPECT_EQ(shape.getValueCenter(Px(40.0), 0), 0);
  // Without the profile: 255 times the coverage.
  shape.switchGradeMap(false);
  ASSERT_TRUE(shape.buildRound(Px(20.0)));
  EXPECT_EQ(shape.getValueCenter(Px(20.0), 0), 255 * 0x8000);
  EXPECT_EQ(shape.getValueCenter(Px(5.0), Px(5.0)), kFull);
}

TEST(PenShape4Test, EllipseParamsAndFlatRateOfZero) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  ASSERT_TRUE(shape.buildEllipse(Px(10.0), 50, 0));
  const SEllipseParam& e = shape.getEllipse();
  EXPECT_FLOAT_EQ(e.w, 10.0f);
  EXPECT_FLOAT_EQ(e.h, 5.0f);
  const int32_t builds = shape.buildCount();
  EXPECT_TRUE(shape.buildEllipse(Px(10.1), 50, 0));  // quantises to the same
  EXPECT_EQ(shape.buildCount(), builds);
  ASSERT_TRUE(shape.buildEllipse(Px(10.0), 50, 90));
  EXPECT_NEAR(shape.getEllipse().w, 5.0f, 1e-4f);
  EXPECT_NEAR(shape.getEllipse().h, 10.0f, 1e-4f);
  // Mend: a flat rate of 0 (damaged record) would divide by zero; it builds
  // the thinnest ellipse, 1 percent.
  ASSERT_TRUE(shape.buildEllipse(Px(10.0), 0, 0));
  EXPECT_FLOAT_EQ(shape.getEllipse().Flat, 0.01f);
  EXPECT_TRUE(std::isfinite(shape.getEllipse().h));
}

// Mend: a dab whose centre lies exactly on a pixel corner reads every pixel's
// own cell, so the map is symmetric about the centre.
TEST(PenShape4Test, ExactCircleAtAPixelCornerIsSymmetric) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  shape.switchAreaMap(true);
  for (const bool dirX : {true, false}) {
    ASSERT_TRUE(shape.makeCircleMap(Px(10.0), Px(10.0), Px(3.0), dirX));
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t dl = (int32_t(9 - k) << 16) - Px(10.0) + 0x8000;
      const int32_t dr = (int32_t(10 + k) << 16) - Px(10.0) + 0x8000;
      EXPECT_EQ(shape.getValueCenter(dl, 0x8000), shape.getValueCenter(dr, 0x8000)) << k;
      EXPECT_EQ(shape.getValueCenter(0x8000, dl), shape.getValueCenter(0x8000, dr)) << k;
    }
    EXPECT_GT(shape.getValueCenter(-0x8000, -0x8000), 0);
    EXPECT_EQ(shape.getValueCenter(Px(-3.5), Px(-3.5)), 0);
  }
}

TEST(PenShape4Test, ExactCircleCoverageSumsToTheArea) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  shape.switchAreaMap(true);
  shape.switchGradeMap(false);
  for (const bool dirX : {true, false}) {
    ASSERT_TRUE(shape.makeCircleMap(Px(10.3), Px(7.6), Px(4.0), dirX));
    double sum = 0.0;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x)
        sum += shape.getValueCenter((x << 16) - Px(10.3) + 0x8000, (y << 16) - Px(7.6) + 0x8000) /
               double(kFull);
    // Chords at the line centres, the edge lines weighted by their share:
    // within two pixels of pi r^2 (the edge lines read short chords).
    EXPECT_NEAR(sum, 3.14159265 * 16.0, 2.0) << dirX;
  }
}

TEST(PenShape4Test, ExactThinCircleIsOneRowOfHalfWeight) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  shape.switchAreaMap(true);
  shape.switchGradeMap(false);
  ASSERT_TRUE(shape.makeCircleMap(Px(5.5), Px(5.5), Px(0.25), true));
  // The chord 5.25 .. 5.75 lies in pixel 5: length 0.5, weight 0.5.
  EXPECT_EQ(shape.getValueCenter(0, 0), 255 * (kOne / 4));
  EXPECT_EQ(shape.getValueCenter(0, kOne), 0);
}

TEST(PenShape4Test, ExactMapWithoutAreaMapCountsCoveredPixelsFull) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  shape.switchGradeMap(false);
  ASSERT_TRUE(shape.makeCircleMap(Px(10.3), Px(10.3), Px(3.0), true));
  // The rim pixel of the centre row: a part of its width is covered.
  const int32_t rim = (13 << 16) - Px(10.3) + 0x8000;
  const int32_t row = (10 << 16) - Px(10.3) + 0x8000;
  EXPECT_EQ(shape.getValueCenter(rim, row), kFull);
  EXPECT_EQ(shape.getValueCenter(rim + kOne, row), 0);
  shape.switchAreaMap(true);
  ASSERT_TRUE(shape.makeCircleMap(Px(10.3), Px(10.3), Px(3.0), true));
  EXPECT_LT(shape.getValueCenter(rim, row), kFull / 2);
}

TEST(PenShape4Test, ImageTipFromANib) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  shape.switchAreaMap(true);
  shape.switchGradeMap(false);
  CPenShapeObj nib;
  TChannel img(8, 8);
  img.PixelFill(0);  // all ink
  ASSERT_TRUE(nib.setImage(img, true));
  nib.enable = true;
  ASSERT_TRUE(nib.hasImage());
  ASSERT_TRUE(nib.changeZoom(100) || nib.zoomRate == 100);
  ASSERT_TRUE(shape.buildImage(&nib, true));
  EXPECT_EQ(shape.getSizeR().x, 4 << 16);
  EXPECT_EQ(shape.getValueCenter(0, 0), kFull);
  EXPECT_EQ(shape.getValueCenter(Px(6.0), 0), 0);
  const int32_t builds = shape.buildCount();
  EXPECT_TRUE(shape.buildImage(&nib, false));
  EXPECT_EQ(shape.buildCount(), builds);
  EXPECT_FALSE(shape.buildImage(nullptr, true));
  CPenShapeObj plain;
  EXPECT_FALSE(shape.buildImage(&plain, true));
}

}  // namespace
