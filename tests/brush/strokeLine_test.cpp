/*
 * Tests TStroke::DrawLine, which walks a segment in steps, advancing m_penCount once per step and
 * m_penProgress by the distance covered, and puts a dab on some steps according to draw mode and
 * pen width. The fixture fills a 40 x 40 flow image and two coverage channels, and hands DrawLine
 * a layer whose blur hook records its arguments in gBlurCalls instead of blurring. Each test
 * either draws the marks it expects into `expected` with the same raster primitives and compares
 * every pixel, or checks the counters the walk leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/brush/stroke.h"
#include "main/raster/channel.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

// The arguments of one blur call; the defaulted comparison lets a test match a whole list of calls
// in one expectation.
struct SBlurCall {
  int32_t radius;
  Single cx, cy, size;
  bool operator==(const SBlurCall&) const = default;
};

// A global because the hook is a plain function pointer with no context; the fixture constructor
// empties it, so each test sees only its own calls.
std::vector<SBlurCall> gBlurCalls;

// Has the blur hook's signature but ignores the image and tiles, keeping only radius, centre and
// size.
void RecordBlurLine(TMTC&, const CBlockVMTC&, int32_t radius, Single cx, Single cy, Single size) {
  gBlurCalls.push_back(SBlurCall{radius, cx, cy, size});
}

class StrokeLine : public ::testing::Test {
 protected:
  // The recorder is cleared before anything can draw, and the layer points at member tiles, so the
  // layer stays valid for every DrawLine call in a test.
  StrokeLine() : flow(40, 40), coverage(40, 40), expected(40, 40), tiles(40, 40) {
    gBlurCalls.clear();
    flow.PixelFill(0xFF808080u);
    coverage.PixelFill(0);
    expected.PixelFill(0);
    layer.tiles = &tiles;
    layer.blurLine = &RecordBlurLine;
  }

  // ASSERT stops at the first differing pixel and prints its coordinates; it only returns from
  // this helper, so the test body goes on afterwards.
  void expectCoverage() {
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(coverage.getColor(x, y), expected.getColor(x, y)) << x << ", " << y;
  }

  TStroke stroke;
  TMTC flow;
  TChannel coverage, expected;
  CBlockVMTC tiles;
  SLineTargetLayer layer;
};

// The run from x 0 to 10 takes 11 steps, and a dab falls where the counter is a multiple of 3.
// From 1 the counts run 1..11, so the dabs fall at counts 3, 6 and 9, which are x 2, 5 and 8. From
// 5 the counts run 5..15, so the dabs fall at counts 6, 9, 12 and 15, which are x 1, 4, 7 and 10.
TEST_F(StrokeLine, APenPutsADabEveryThirdStepOfTheCounter) {
  struct Case {
    int32_t startCount;
    std::vector<Single> dabX;
  };
  for (const Case& c : {Case{0, {0, 3, 6, 9}}, Case{1, {2, 5, 8}}, Case{5, {1, 4, 7, 10}}}) {
    SCOPED_TRACE(c.startCount);
    coverage.PixelFill(0);
    expected.PixelFill(0);
    stroke.SetDrawMode(DM_PEN);
    stroke.SetPenWidth(16.0f);  // f = 16 / 8 + 1 = 3
    stroke.m_penCount = c.startCount;
    stroke.DrawLine(0, 20, 1, 10, 20, 1, flow, coverage, layer);
    // The counter advances on every step, whether or not it put a dab.
    EXPECT_EQ(stroke.m_penCount, c.startCount + 11);
    for (const Single x : c.dabX)
      expected.qr11_DrawCircle(x + 0.5f, 20.5f, 16.0f, 255, 1.0f, true, false);
    expectCoverage();
  }
}

// Equal deltas step along y; a width below 2 takes half steps, and a radius of
// 1 draws only the cross line (here a row, as the line runs along y).
TEST_F(StrokeLine, AThinPenOnADiagonalTakesHalfStepsAlongY) {
  stroke.SetDrawMode(DM_PEN);
  stroke.SetPenWidth(1.0f);
  stroke.DrawLine(2, 3, 1, 7, 8, 1, flow, coverage, layer);
  // Twelve half steps, each moving 0.5 along both x and y from (2, 3).
  EXPECT_EQ(stroke.m_penCount, 12);
  for (int i = 0; i < 12; ++i) {
    const Single x = 2.0f + 0.5f * Single(i) + 0.5f;
    const Single y = 3.0f + 0.5f * Single(i) + 0.5f;
    expected.qr61DrawAntiXLine(x - 1.0f, x + 1.0f, int32_t(y), 255, 1.0f, true);
  }
  expectCoverage();
}

TEST_F(StrokeLine, APenOfWidthOneAndAHalfPutsADiscAndACrossLine) {
  stroke.SetDrawMode(DM_PEN);
  stroke.SetPenWidth(1.5f);
  stroke.DrawLine(3, 10, 1, 6, 10, 1, flow, coverage, layer);
  EXPECT_EQ(stroke.m_penCount, 8);
  for (int i = 0; i < 8; ++i) {
    const Single x = 3.0f + 0.5f * Single(i) + 0.5f;
    expected.qr11_DrawCircle(x, 10.5f, 1.5f, 255, 1.0f, true, false);
    expected.qr61DrawAntiYLine(10.5f - 1.5f, 10.5f + 1.5f, int32_t(x), 255, 1.0f, true);
  }
  expectCoverage();
}

// Over a 10 pixel run, 11 is a full step per pixel and 22 a half step. The eraser takes half steps
// below width 3 and the pen below width 2; the other modes at width 1 take full steps.
TEST_F(StrokeLine, StepCountsByModeAndWidth) {
  struct Case {
    TDrawMode mode;
    Single width;
    int32_t steps;
  };
  for (const Case& c :
       {Case{DM_ERASE, 2.5f, 22}, Case{DM_ERASE, 3.0f, 11}, Case{DM_PEN, 1.5f, 22},
        Case{DM_PEN, 2.0f, 11}, Case{DM_AIRBRUSH, 1.0f, 11}, Case{DM_RUBPEN, 1.0f, 11},
        Case{DM_DARKEN, 1.0f, 11}, Case{DM_LIGHTEN, 1.0f, 11}, Case{DM_WC, 1.0f, 11}}) {
    // A fresh stroke for each case, so the counter starts at zero.
    TStroke s;
    s.SetDrawMode(c.mode);
    s.SetPenWidth(c.width);
    s.DrawLine(0, 5, 1, 10, 5, 1, flow, coverage, layer);
    EXPECT_EQ(s.m_penCount, c.steps) << int(c.mode) << " " << c.width;
  }
}

// At width 6 these four modes advance both counters, yet leave the coverage channel and the flow
// image exactly at their fills.
TEST_F(StrokeLine, TheModesAfterTheSecondBlurDrawNothing) {
  for (const TDrawMode mode : {DM_AIRBRUSH, DM_RUBPEN, DM_DARKEN, DM_LIGHTEN}) {
    TStroke s;
    s.SetDrawMode(mode);
    s.SetPenWidth(6.0f);
    s.DrawLine(0, 5, 1, 10, 5, 1, flow, coverage, layer);
    EXPECT_EQ(s.m_penCount, 11);
    EXPECT_GT(s.m_penProgress, 0.0f);
  }
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      ASSERT_EQ(coverage.getColor(x, y), 0);
      ASSERT_EQ(flow.getColor(x, y), 0xFF808080u);
    }
}

// A zero-length segment still takes one step. With the count at 0 that step blurs, centred on
// pixel centre (5.5, 6.5) with size 8.
TEST_F(StrokeLine, AnEmptySegmentTakesOneStepAtItsStart) {
  stroke.SetDrawMode(DM_BLUR);
  stroke.SetPenWidth(8.0f);  // f = 3
  stroke.SetPenEffect(50.0f);
  stroke.DrawLine(5, 6, 0.5f, 5, 6, 0.5f, flow, coverage, layer);
  EXPECT_EQ(stroke.m_penCount, 1);
  EXPECT_EQ(gBlurCalls, (std::vector<SBlurCall>{{4, 5.5f, 6.5f, 8.0f}}));
  stroke.DrawLine(5, 6, 0.5f, 5, 6, 0.5f, flow, coverage, layer);  // count 1: no dab
  EXPECT_EQ(gBlurCalls.size(), 1u);
}

// The stroke is drawn at pressure 1.5 at both ends, but the progress is counted as at pressure 1.
TEST_F(StrokeLine, APressureBeyondOneIsDrawnAndCarriedAsOne) {
  stroke.SetDrawMode(DM_AIRBRUSH);  // a dab step every step
  stroke.DrawLine(0, 0, 1.5f, 2, 0, 1.5f, flow, coverage, layer);
  // Three steps of progress 2 / 3 * 4 * 1.
  EXPECT_FLOAT_EQ(stroke.m_penProgress, 3 * (2.0f / 3.0f * 4.0f));
}

// At speed and env zero, blendCol[1] takes the alpha of blendCol[0] and the RGB of the draw
// colour, and penCol keeps its channels. The flow gets that colour as a disc at opacity 0.35.
TEST_F(StrokeLine, AWatercolourAtSpeedZeroPaintsTheDrawColourAndEnvZeroPicksNothingUp) {
  stroke.SetDrawMode(DM_WC);
  stroke.SetPenWidth(4.0f);
  stroke.m_drawColor = 0xFF2040C0u;
  stroke.m_wcWork.blendCol[0] = 0x80FFFFFFu;
  stroke.m_wcWork.penCol = sfRGBA{10, 20, 30, 255};
  stroke.DrawLine(10, 10, 1, 10, 10, 1, flow, coverage, layer);
  EXPECT_EQ(stroke.m_wcWork.blendCol[1], 0x802040C0u);
  EXPECT_EQ(stroke.m_wcWork.penCol.r, 10.0f);
  EXPECT_EQ(stroke.m_wcWork.penCol.g, 20.0f);
  EXPECT_EQ(stroke.m_wcWork.penCol.b, 30.0f);
  TMTC disc(40, 40);
  disc.PixelFill(0xFF808080u);
  disc.qr11_DrawCircle(10.5f, 10.5f, 4.0f, 0x802040C0u, 0.35f, true, false);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(flow.getColor(x, y), disc.getColor(x, y)) << x << ", " << y;
}

// Each channel of the pen colour moves 5 toward the paper mean of 128: 200 becomes 195 and 100
// becomes 105, while 126, being within 5, lands on 128 itself.
TEST_F(StrokeLine, TheWatercolourPicksUpThePaperAroundTheDab) {
  stroke.SetDrawMode(DM_WC);
  stroke.SetPenWidth(2.0f);
  stroke.SetPenEnv(50.0f);  // moves 5 per dab
  stroke.m_wcWork.penCol = sfRGBA{200, 100, 126, 255};
  stroke.DrawLine(10, 10, 1, 10, 10, 1, flow, coverage, layer);  // paper 128 all round
  EXPECT_EQ(stroke.m_wcWork.penCol.r, 195.0f);
  EXPECT_EQ(stroke.m_wcWork.penCol.g, 105.0f);
  EXPECT_EQ(stroke.m_wcWork.penCol.b, 128.0f);  // within 5: onto the mean
}

// The eraser disc is drawn in the background colour of layer mode 0 at full opacity.
TEST_F(StrokeLine, TheEraserPaintsTheLayerModesBackground) {
  stroke.SetDrawMode(DM_ERASE);
  stroke.SetPenWidth(3.0f);
  layer.layerMode = 0;
  stroke.DrawLine(20, 20, 1, 20, 20, 1, flow, coverage, layer);
  TMTC disc(40, 40);
  disc.PixelFill(0xFF808080u);
  disc.qr11_DrawCircle(20.5f, 20.5f, 3.0f, GetLayerModeBackColor(0), 1.0f, true, false);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(flow.getColor(x, y), disc.getColor(x, y)) << x << ", " << y;
}

// A NaN or infinite coordinate, a NaN pressure, and an x of 3e9 (outside the int32 range) are each
// rejected before any step, so neither counter moves.
TEST_F(StrokeLine, NotFiniteOrFarOffSegmentsChangeNothing) {
  stroke.SetDrawMode(DM_PEN);
  stroke.SetPenWidth(4.0f);
  stroke.DrawLine(NAN, 0, 1, 10, 0, 1, flow, coverage, layer);
  stroke.DrawLine(0, 0, 1, 10, INFINITY, 1, flow, coverage, layer);
  stroke.DrawLine(0, 0, NAN, 10, 0, 1, flow, coverage, layer);
  stroke.DrawLine(0, 0, 1, 3e9f, 0, 1, flow, coverage, layer);
  EXPECT_EQ(stroke.m_penCount, 0);
  EXPECT_EQ(stroke.m_penProgress, 0.0f);
  expectCoverage();
}

}  // namespace
