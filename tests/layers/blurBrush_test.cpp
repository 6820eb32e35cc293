/*
 * Tests the blur brush's dab, line and flow-image entry points against expected pixels. The
 * BlurDab fixture replaces the image pixel-put hook with RecordPut, so each pixel a dab puts is
 * stored in gPuts as (x, y, colour, coverage) and can be compared with ReferenceBlurDab's output
 * for the same tiles. The fixture's destructor restores the earlier hook. The line and flow tests
 * read the destination image after the call instead. The parameterised cases run both the
 * alpha-weighted dab (blurBrushDab) and the plain one (blurBrushDab2) over three random tile
 * fillings.
 */
#include "main/layers/blurBrush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "main/raster/fixedPoint.h"
#include "main/raster/pixelMix.h"
#include "support/blurDabReference.h"

namespace {

using SPut = testsupport::SPixelPut;
using testsupport::ReferenceBlurDab;

// Shared through RecordPut by every dab test. It is cleared in the fixture constructor and before
// each dab, so a comparison only sees the puts of that one call.
std::vector<SPut> gPuts;

// Ignores the target image and appends each put in call order. Because vector equality compares
// element by element, EXPECT_EQ against the reference checks the order of the puts as well as
// their values.
void RecordPut(TMTC&, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  gPuts.push_back(SPut{x, y, colour, coverage});
}

// Installs the recording put for the length of a test.
class BlurDab : public ::testing::Test {
 protected:
  // Both images are 64 x 64, so dabs near 0 or 63 reach past an edge. The current hook is saved
  // before RecordPut is installed so that the destructor can put it back.
  BlurDab() : pen(64, 64), tiles(64, 64) {
    gPuts.clear();
    previous_ = GetImagePixelPutProc();
    SetImagePixelPutProc(&RecordPut);
  }
  ~BlurDab() override { SetImagePixelPutProc(previous_); }

  // Random pixels, every fourth one fully transparent; seeded by the case.
  void randomTiles(uint32_t seed) {
    // A fixed seed gives the same tiles on every run, so a failure can be reproduced from the seed
    // shown by SCOPED_TRACE.
    std::mt19937 gen(seed);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        Cardinal c = gen();
        // When the two low bits are zero (one value in four on average) the alpha byte is cleared.
        // The samples then include transparent pixels, where weighting by alpha changes the
        // average.
        if ((c & 3u) == 0) c &= 0x00FFFFFFu;
        tiles.setPixel(x, y, c);
      }
  }

  TMTC pen;
  CBlockVMTC tiles;

 private:
  fptrImagePixelPut previous_;
};

// Describes one dab. The name becomes the suffix of the generated test name, and the other fields
// are passed unchanged to both the dab and the reference.
struct DabCase {
  const char* name;
  int32_t radius;
  Single cx, cy, size, strength;
};

class BlurDabCases : public BlurDab, public ::testing::WithParamInterface<DabCase> {};

TEST_P(BlurDabCases, SlidingColumnsEqualTheDirectSums) {
  const DabCase& c = GetParam();
  // Three seeds and two forms make six comparisons per case. gPuts is cleared before each call so
  // the recorded puts belong to that call only.
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    randomTiles(seed);
    for (const bool weighted : {true, false}) {
      gPuts.clear();
      const bool drawn = weighted
                             ? blurBrushDab(pen, tiles, c.radius, c.cx, c.cy, c.size, c.strength)
                             : blurBrushDab2(pen, tiles, c.radius, c.cx, c.cy, c.size, c.strength);
      // Each case's disc is finite and overlaps the 64 x 64 pen, so each call must report that it
      // drew.
      EXPECT_TRUE(drawn);
      EXPECT_EQ(gPuts,
                ReferenceBlurDab(tiles, pen, c.radius, c.cx, c.cy, c.size, c.strength, weighted))
          << (weighted ? "alpha-weighted" : "plain");
    }
  }
}

// OverTheEdge puts the centre at x 1.2 and y 62.5 with size 7.25, so its disc crosses the left and
// bottom edges. RadiusZeroIsOne checks that radius 0 still matches the reference.
INSTANTIATE_TEST_SUITE_P(Dabs, BlurDabCases,
                         ::testing::Values(DabCase{.name = "Small",
                                                   .radius = 1,
                                                   .cx = 20.3f,
                                                   .cy = 30.7f,
                                                   .size = 4.5f,
                                                   .strength = 1.0f},
                                           DabCase{.name = "RadiusZeroIsOne",
                                                   .radius = 0,
                                                   .cx = 10.0f,
                                                   .cy = 10.0f,
                                                   .size = 3.0f,
                                                   .strength = 0.5f},
                                           DabCase{.name = "OverTheEdge",
                                                   .radius = 3,
                                                   .cx = 1.2f,
                                                   .cy = 62.5f,
                                                   .size = 7.25f,
                                                   .strength = 0.8f},
                                           DabCase{.name = "WideBox",
                                                   .radius = 9,
                                                   .cx = 32.0f,
                                                   .cy = 32.0f,
                                                   .size = 12.0f,
                                                   .strength = 2.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(BlurDab, AUniformAreaStaysItsColour) {
  // With every tile one colour, any box average is that same colour. Only the coverage varies
  // across the disc.
  ASSERT_TRUE(tiles.PixelFill(0xFF406080u));
  ASSERT_TRUE(blurBrushDab(pen, tiles, 4, 32.0f, 32.0f, 6.0f, 1.0f));
  ASSERT_FALSE(gPuts.empty());
  for (const SPut& p : gPuts)
    EXPECT_EQ(p.colour, 0xFF406080u);
  // The centre pixel (31.5 from 32) has d = 0.707: coverage 255 - 30.
  const auto centre = std::find_if(gPuts.begin(), gPuts.end(),
                                   [](const SPut& p) { return p.x == 31 && p.y == 31; });
  ASSERT_NE(centre, gPuts.end());
  // The 30 is 0.707 * 255 / 6 truncated. This is the same linear falloff that the fallback test
  // computes explicitly.
  EXPECT_EQ(centre->coverage, 225u);
}

TEST_F(BlurDab, ADiscBesideThePenOrNotFiniteDrawsNothing) {
  // A centre at 100 minus size 5 starts right of the 64-wide pen, and -10 plus 5 ends left of 0. A
  // NaN centre and an infinite size are refused as well.
  EXPECT_FALSE(blurBrushDab(pen, tiles, 2, 100.0f, 10.0f, 5.0f, 1.0f));
  EXPECT_FALSE(blurBrushDab2(pen, tiles, 2, -10.0f, 10.0f, 5.0f, 1.0f));
  EXPECT_FALSE(blurBrushDab(pen, tiles, 2, NAN, 10.0f, 5.0f, 1.0f));
  EXPECT_FALSE(blurBrushDab(pen, tiles, 2, 10.0f, 10.0f, INFINITY, 1.0f));
  EXPECT_TRUE(gPuts.empty());
}

TEST_F(BlurDab, ABoxTooWideForItsColumnsFallsBackToTheBrushEnginesDisc) {
  // 2^20 + 1 columns would be needed: the brush engine's disc draws instead.
  ASSERT_TRUE(tiles.PixelFill(0xFF406080u));
  for (const bool weighted : {true, false}) {
    gPuts.clear();
    // A radius of 1 << 19 is 524288, and 2 * 524288 + 1 is the 2^20 + 1 columns that the comment
    // names.
    EXPECT_TRUE(weighted ? blurBrushDab(pen, tiles, 1 << 19, 10.0f, 10.0f, 3.0f, 1.0f)
                         : blurBrushDab2(pen, tiles, 1 << 19, 10.0f, 10.0f, 3.0f, 1.0f));
    // A uniform layer blurs to itself; the falloff is the dab's own.
    ASSERT_EQ(gPuts.size(), 32u);
    for (const SPut& p : gPuts) {
      // The plain form puts the colour with alpha 0, while the weighted form keeps 0xFF. The RGB
      // value is unchanged in both.
      EXPECT_EQ(p.colour, weighted ? 0xFF406080u : 0x00406080u);
      // The expected coverage is recomputed with the same fixed-point helpers: 255 minus distance
      // * 255 / size. The fallback disc has to reproduce exactly this falloff.
      const int32_t d = FixedHypotScaled(FloatToFixed(Single(p.x) + 0.5f - 10.0f),
                                         FloatToFixed(Single(p.y) + 0.5f - 10.0f));
      EXPECT_EQ(p.coverage, Cardinal(255 - int64_t(d) * 255 / FloatToFixed(3.0f)));
    }
  }
}

// ---------------------------------------------------------------------------
// The line dab

TEST(BlurBrushLine, PutsTheBoxAverageInsideTheQuarterPixelCircle) {
  TMTC dst(16, 16);
  // The destination starts opaque white and the tiles opaque black. A touched pixel moves towards
  // black by its coverage, and an untouched pixel stays white.
  dst.PixelFill(0xFFFFFFFFu);
  CBlockVMTC tiles(16, 16);
  ASSERT_TRUE(tiles.PixelFill(0xFF000000u));
  blurBrushLine(dst, tiles, 1, 8.0f, 8.0f, 3.0f);
  // The pixel whose top-left corner is the centre: d2 = 0, coverage 255.
  EXPECT_EQ(dst.getColor(8, 8), 0xFF000000u);
  // Pixel (9, 9): corner (4, 4) quarter pixels, d2 = 32 of 144.
  sBGRA expected{.all = 0xFFFFFFFFu};
  // The expected colour uses the same half-table mix. Its coverage is 255 - 8160 / 144 = 255 - 56
  // = 199, where 144 is size 3 in quarter pixels (12), squared.
  MixPixelByHalfTable(&expected, 0xFF000000u, 255 - 32 * 255 / 144);
  EXPECT_EQ(dst.getColor(9, 9), expected.all);
  // Pixel (10, 10): its far corner (12, 12) lies outside the circle.
  EXPECT_EQ(dst.getColor(10, 10), 0xFFFFFFFFu);
  // (4, 8) is four pixels, or 16 quarter pixels, to the left of the centre. That is past the
  // 12-quarter-pixel radius.
  EXPECT_EQ(dst.getColor(4, 8), 0xFFFFFFFFu);
}

TEST(BlurBrushLine, AveragesThePlainColours) {
  TMTC dst(8, 8);
  dst.PixelFill(0xFF000000u);
  CBlockVMTC tiles(8, 8);
  ASSERT_TRUE(tiles.PixelFill(0xFF000000u));
  // Column 4 white, the rest black: a 3 x 3 box at x = 4 or 5 holds one
  // white column, 255 / 3.
  for (int32_t y = 0; y < 8; ++y)
    tiles.setPixel(4, y, 0xFFFFFFFFu);
  blurBrushLine(dst, tiles, 1, 5.0f, 4.0f, 2.0f);
  EXPECT_EQ(dst.getColor(5, 4), 0xFF555555u);
  // (2, 4) is three pixels from the centre (5, 4), which is outside size 2, so the pixel keeps its
  // black.
  EXPECT_EQ(dst.getColor(2, 4), 0xFF000000u);
}

TEST(BlurBrushLine, AZeroCircleDrawsNothing) {
  TMTC dst(8, 8);
  dst.PixelFill(0xFF000000u);
  CBlockVMTC tiles(8, 8);
  // Size 0.1 leaves no pixel inside the circle, and the NaN centre is refused. The destination
  // must stay black in both cases.
  blurBrushLine(dst, tiles, 1, 4.0f, 4.0f, 0.1f);
  blurBrushLine(dst, tiles, 1, NAN, 4.0f, 3.0f);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(dst.getColor(x, y), 0xFF000000u);
}

// ---------------------------------------------------------------------------
// The flow-image blur

class FlowBlur : public ::testing::Test {
 protected:
  FlowBlur() : dst(4, 4), tiles(4, 4), coverage(4, 4) {
    // The destination is half-transparent white. Each tile's blue byte is x * 16 + y, so the
    // source of every pixel can be read back from its blue value.
    dst.PixelFill(0x80FFFFFFu);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        tiles.setPixel(x, y, 0xFF000000u | Cardinal(x * 16 + y));
    sBox all{0, 0, 4, 4};
    // Full coverage everywhere means every pixel in the box is blurred unless a limit channel
    // scales the coverage down.
    coverage.fillBox(all, 255);
  }

  TMTC dst;
  CBlockVMTC tiles;
  TChannel coverage;
};

TEST_F(FlowBlur, FullCoverageAveragesTheNeighbourhoodWithAWeightOneCentre) {
  blurFlowAlpha(dst, tiles, coverage, sBox{0, 0, 4, 4}, nullptr);
  // Row 0 and column 0 are copied; alpha is kept by the put.
  EXPECT_EQ(dst.getColor(0, 2), 0x80000002u);
  EXPECT_EQ(dst.getColor(2, 0), 0x80000020u);
  // (1, 1): the blue values 0,1,2,16,17,18,32,33,34 average to 17.
  EXPECT_EQ(dst.getColor(1, 1), 0x80000011u);
  // (3, 3) reads clamped: x 2,3,3 and y 2,3,3 give (32+48+48)*3 + (2+3+3)*3
  // over 9 = 45.3.
  EXPECT_EQ(dst.getColor(3, 3), 0x8000002Du);
}

TEST_F(FlowBlur, LowCoverageCopiesAndTheLimitScalesIt) {
  TChannel limit(4, 4);
  sBox all{0, 0, 4, 4};
  limit.fillBox(all, 1);  // 255 * 1 >> 8 = 0
  // The box covers (1, 1) to (2, 2). With the coverage scaled to 0, those pixels copy their own
  // tile: 17 = 0x11 and 34 = 0x22. (3, 3) lies outside the box and keeps the destination's white.
  blurFlowAlpha(dst, tiles, coverage, sBox{1, 1, 2, 2}, &limit);
  EXPECT_EQ(dst.getColor(1, 1), 0x80000011u);
  EXPECT_EQ(dst.getColor(2, 2), 0x80000022u);
  EXPECT_EQ(dst.getColor(3, 3), 0x80FFFFFFu);
}

TEST_F(FlowBlur, ACentreWeightFollowsTheCoverage) {
  sBox one{1, 1, 1, 1};
  coverage.fillBox(one, 10);  // centre weight 22 of 30
  blurFlowAlpha(dst, tiles, coverage, one, nullptr);
  // (0+1+2+16+18+32+33+34 + 22 * 17) / 30 = 17.
  EXPECT_EQ(dst.getColor(1, 1), 0x80000000u | Cardinal((136 + 22 * 17) / 30));
}

}  // namespace
