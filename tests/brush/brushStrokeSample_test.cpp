/*
 * Tests TBrushStrokeSample, which draws a preview of one brush stroke. SetSize sets the client
 * area. SetPaintParam chooses the engine, fits the nib to the height, builds the path with
 * BrushStrokeSamplePath and redraws. SetColor only records the colour for the next draw. The path
 * is one sine period whose pressure rises to the middle and falls after it. Modes that work on
 * existing pixels are drawn as an air brush, and erasers reveal a checkerboard. The file also
 * tests building the blend mode menu and decoding its command numbers.
 */
#include "main/brush/brushStrokeSample.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "main/brush/blendModeMenu.h"
#include "main/layers/Layer.h"

namespace {

// The picture's colour without its alpha.
Cardinal Rgb(const TBrushStrokeSample& s, int32_t x, int32_t y) {
  // Masking out alpha lets the checks compare colour alone.
  return s.Picture().getColor(x, y) & 0x00FFFFFFu;
}

bool IsWhite(Cardinal rgb) {
  return rgb == 0x00FFFFFFu;
}

// At height 40 the radius of 30 is capped at 40 / 4 = 10, and the margin is 10. Samples step by 4
// from x = 14. y follows 20 - 5·sin over the width left between the margins, 80. Pressure is ((x -
// 10) / 40)^0.85 up to x = 50 and ((90 - x) / 39)^0.85 after it, giving 1 + 10 + 9 = 20 samples.
TEST(BrushStrokeSample, Pencil5In100x40FitsTheNibAndWalksOneSinePeriod) {
  TBrushStrokeSample s;
  ASSERT_TRUE(s.SetSize(100, 40));
  TPaintParam param(pmPencil5);
  param.SetRadius(30.0f);
  s.SetColor(0xFF000000);
  ASSERT_TRUE(s.SetPaintParam(param));

  EXPECT_EQ(s.GetBrushType(), pmPencil5);
  EXPECT_FLOAT_EQ(s.GetStrokeRadius(), 10.0f);  // 40 / 4
  EXPECT_EQ(s.GetMargin(), 10);
  const std::vector<SStrokeData>& samples = s.GetSamples();
  ASSERT_EQ(samples.size(), 20u);  // the start, 14 .. 50 and 54 .. 86
  EXPECT_FLOAT_EQ(samples[0].x, 10.0f);
  EXPECT_FLOAT_EQ(samples[0].y, 20.0f);
  EXPECT_FLOAT_EQ(samples[0].p, 0.0f);
  Single last = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const int32_t x = 10 + 4 * int32_t(i);
    const SCOPED_TRACE("x = " + std::to_string(x));
    EXPECT_FLOAT_EQ(samples[i].x, Single(x));
    const double y = 20.0 - 5.0 * std::sin(2.0 * std::numbers::pi * (x - 10) / 80.0);
    EXPECT_NEAR(samples[i].y, y, 1e-4);
    const double p = x <= 50 ? std::pow((x - 10) / 40.0, 0.85) : std::pow((90 - x) / 39.0, 0.85);
    EXPECT_NEAR(samples[i].p, p, 1e-5);
    if (x <= 50) {
      EXPECT_GT(samples[i].p, last);
    } else {
      EXPECT_LT(samples[i].p, last);
    }
    last = samples[i].p;
  }
  EXPECT_FLOAT_EQ(samples[10].p, 1.0f);  // x = 50, the middle

  // Ink where the stroke runs, at its strong samples, and none far off it.
  for (int32_t x : {30, 50, 70}) {
    // Sample i lies at x = 10 + 4i, so (x - 10) / 4 picks the sample at that x.
    const int32_t y = int32_t(std::lround(samples[size_t((x - 10) / 4)].y));
    EXPECT_LT(Rgb(s, x, y) & 0xFF, 0x80u) << x << "," << y;
  }
  EXPECT_TRUE(IsWhite(Rgb(s, 50, 2)));
  EXPECT_TRUE(IsWhite(Rgb(s, 95, 20)));
  // The outermost pixels carry the frame colour, not the white background.
  EXPECT_EQ(s.Picture().getColor(0, 0), TBrushStrokeSample::kFrameColor);
  EXPECT_EQ(s.Picture().getColor(99, 39), TBrushStrokeSample::kFrameColor);
}

// Each call replaces the vector's contents. When the margins leave no width, or the step is 0,
// only the start sample remains. Otherwise x advances by the step from the margin, rising up to
// the middle and stopping before width - margin: with margin 3 and step 5, 93 + 5 is already past
// 97.
TEST(BrushStrokeSample, PathEdges) {
  std::vector<SStrokeData> samples;
  // A margin that leaves no width: the start alone.
  BrushStrokeSamplePath(20, 40, 10, 4, samples);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_FLOAT_EQ(samples[0].x, 10.0f);
  BrushStrokeSamplePath(100, 40, 10, 0, samples);
  EXPECT_EQ(samples.size(), 1u);
  // Step 5 in 100 x 40 with margin 3: 8 .. 48 rising, 53 .. 93 falling.
  BrushStrokeSamplePath(100, 40, 3, 5, samples);
  ASSERT_EQ(samples.size(), 1u + 9u + 9u);
  EXPECT_FLOAT_EQ(samples[9].x, 48.0f);
  EXPECT_FLOAT_EQ(samples[10].x, 53.0f);
  EXPECT_FLOAT_EQ(samples.back().x, 93.0f);
  for (const SStrokeData& d : samples) {
    EXPECT_GE(d.p, 0.0f);
    EXPECT_LE(d.p, 1.0f);
  }
}

// Each engine limits the nib its own way: pencil 3 caps it at a quarter of the height (30 becomes
// 10); air brush 5 raises 0.2 to 0.5. The margin is the radius rounded ties-to-even, so 6.4 gives
// 6 and 2.5 gives 2.
TEST(BrushStrokeSample, NibLimitPerEngine) {
  struct Case {
    TPaintMode mode;
    Single radius;
    Single wantRadius;
    int32_t wantMargin;
  };
  const Case cases[] = {
      {pmPencil3, 30.0f, 10.0f, 10},
      {pmAirBrush4, 6.4f, 6.4f, 6},
      {pmAirBrush5, 0.2f, 0.5f, 0},
      {pmWaterColor5, 2.5f, 2.5f, 2},  // ties to even
  };
  for (const Case& c : cases) {
    TBrushStrokeSample s;
    ASSERT_TRUE(s.SetSize(100, 40));
    TPaintParam param(c.mode);
    param.SetRadius(c.radius);
    ASSERT_TRUE(s.SetPaintParam(param));
    EXPECT_FLOAT_EQ(s.GetStrokeRadius(), c.wantRadius) << int(c.mode);
    EXPECT_EQ(s.GetMargin(), c.wantMargin) << int(c.mode);
  }
}

// Zoom is the scale ×100, capped at height·100 / image height; the margin is the image width times
// zoom / 100, capped at half the height. Worked example: 16×8 at 1.5 gives 150, below the cap of
// 500, and a margin of 24, capped to 20.
TEST(BrushStrokeSample, BitmapNibZoomFitsTheHeight) {
  struct Case {
    sSize size;
    Single scale;
    Single wantZoom;
    int32_t wantMargin;
  };
  const Case cases[] = {
      {{8, 4}, 2.0f, 200.0f, 16},    // fits: margin 8 * 200 / 100
      {{20, 40}, 2.0f, 100.0f, 20},  // 40 * 100 / 40 caps the zoom, half the height the margin
      {{16, 8}, 1.5f, 150.0f, 20},
  };
  for (const Case& c : cases) {
    const SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
    std::vector<uint8_t> ink(size_t(c.size.x * c.size.y), 255);
    TPaintParam param(pmPencil5);
    param.SetShapeImage(ink.data(), c.size);
    param.SetShapeImageScale(c.scale);
    ASSERT_TRUE(param.hasShapeImage());
    TBrushStrokeSample s;
    ASSERT_TRUE(s.SetSize(100, 40));
    s.SetColor(0xFF000000);
    ASSERT_TRUE(s.SetPaintParam(param));
    EXPECT_FLOAT_EQ(s.GetStrokeRadius(), c.wantZoom);
    EXPECT_EQ(s.GetMargin(), c.wantMargin);
    // The bitmap nib paints the middle of the stroke.
    EXPECT_FALSE(IsWhite(Rgb(s, 50, 20)));
  }
}

// The sample count is 22 for the version 5 engines and 18 for the others. Full blue shows as less
// red than 0xF0 and more blue than red.
TEST(BrushStrokeSample, EveryEnginePaintsAlongThePath) {
  const TPaintMode modes[] = {pmPencil3,   pmWaterColor3, pmAirBrush3,   pmPencil4,  pmWaterColor4,
                              pmAirBrush4, pmPencil5,     pmWaterColor5, pmAirBrush5};
  for (TPaintMode mode : modes) {
    const SCOPED_TRACE(int(mode));
    TBrushStrokeSample s;
    ASSERT_TRUE(s.SetSize(100, 40));
    s.SetColor(0xFF0000FF);  // blue
    TPaintParam param(mode);
    param.SetRadius(6.0f);
    param.SetDensity(1.0f);
    ASSERT_TRUE(s.SetPaintParam(param));
    EXPECT_EQ(s.GetBrushType(), mode);
    EXPECT_EQ(s.GetSamples().size(), mode >= pmPencil5 ? 22u : 18u);
    // Blue paint where the stroke runs at full pressure, white off it.
    const Cardinal mid = Rgb(s, 50, 20);
    EXPECT_LT((mid >> 16) & 0xFF, 0xF0u) << std::hex << mid;
    EXPECT_GT(mid & 0xFF, (mid >> 16) & 0xFF) << std::hex << mid;
    EXPECT_TRUE(IsWhite(Rgb(s, 50, 4)));
    EXPECT_TRUE(IsWhite(Rgb(s, 3, 35)));
  }
}

// These modes report pmAirBrush3 or pmAirBrush4, split at pmPencil4, and paint the chosen colour
// onto white.
TEST(BrushStrokeSample, ModesThatNeedAPictureShowAnAirBrushOnWhite) {
  const TPaintMode modes[] = {pmBlur1, pmBlur3,      pmFingerTip3, pmBurn3, pmDodge3,
                              pmBlur4, pmFingerTip4, pmSpread4,    pmBurn4, pmDodge4};
  for (TPaintMode mode : modes) {
    const SCOPED_TRACE(int(mode));
    TBrushStrokeSample s;
    ASSERT_TRUE(s.SetSize(100, 40));
    s.SetColor(0xFFFF0000);  // red
    TPaintParam param(mode);
    param.SetRadius(8.0f);
    param.SetDensity(1.0f);
    ASSERT_TRUE(s.SetPaintParam(param));
    EXPECT_EQ(s.GetBrushType(), mode < pmPencil4 ? pmAirBrush3 : pmAirBrush4);
    // Red paint at the middle of the stroke, white well away from it.
    const Cardinal mid = Rgb(s, 50, 20);
    EXPECT_GT((mid >> 16) & 0xFF, (mid & 0xFF) + 0x20) << std::hex << mid;
    EXPECT_TRUE(IsWhite(Rgb(s, 50, 3)));
    EXPECT_TRUE(IsWhite(Rgb(s, 4, 4)));
  }
}

// The checkerboard cells are 8 pixels wide. The parity of the cell row plus column picks the
// colour: (6, 2) gives the even colour, (7, 2) the odd one.
TEST(BrushStrokeSample, EraserShowsTheCheckerboardWhereItErased) {
  for (TPaintMode mode : {pmEraser3, pmEraser4, pmEraser5}) {
    const SCOPED_TRACE(int(mode));
    TBrushStrokeSample s;
    ASSERT_TRUE(s.SetSize(100, 40));
    TPaintParam param(mode);
    param.SetRadius(8.0f);
    param.SetDensity(1.0f);
    ASSERT_TRUE(s.SetPaintParam(param));
    // Away from the stroke the black background stays, framed in grey.
    EXPECT_EQ(s.Picture().getColor(50, 3), 0xFF000000u);
    EXPECT_EQ(s.Picture().getColor(0, 20), TBrushStrokeSample::kFrameColor);
    // On the stroke, the checkerboard: (48, 20) lies in cell (6, 2), even;
    // (56, 20) in cell (7, 2), odd.
    EXPECT_EQ(s.Picture().getColor(48, 20), TBrushStrokeSample::kCheckEven);
    EXPECT_EQ(s.Picture().getColor(56, 20), TBrushStrokeSample::kCheckOdd);
  }
}

// An equal set returns false and draws nothing, so the new blue stays unseen. Only a different set
// redraws, and it draws in blue.
TEST(BrushStrokeSample, TheSameSetAgainDoesNotRedraw) {
  TBrushStrokeSample s;
  ASSERT_TRUE(s.SetSize(100, 40));
  TPaintParam param(pmPencil5);
  param.SetRadius(6.0f);
  s.SetColor(0xFF000000);
  ASSERT_TRUE(s.SetPaintParam(param));
  const Cardinal black = Rgb(s, 50, 20);
  EXPECT_LT(black & 0xFF, 0x40u);

  // The colour is taken without a redraw, and an equal set draws nothing.
  s.SetColor(0xFF0000FF);
  TPaintParam same(pmPencil5);
  same.SetRadius(6.0f);
  EXPECT_FALSE(s.SetPaintParam(same));
  EXPECT_EQ(Rgb(s, 50, 20), black);

  // A different set draws, in the new colour.
  same.SetRadius(7.0f);
  EXPECT_TRUE(s.SetPaintParam(same));
  EXPECT_GT(Rgb(s, 50, 20) & 0xFF, 0xC0u);
}

// SetSize rejects a zero or negative size. Before any set, the client area is white inside the
// frame.
TEST(BrushStrokeSample, BackgroundAloneUntilASetArrivesAndSizes) {
  TBrushStrokeSample s;
  EXPECT_FALSE(s.SetSize(0, 40));
  EXPECT_FALSE(s.SetSize(100, -1));
  ASSERT_TRUE(s.SetSize(100, 40));
  EXPECT_FALSE(s.HasParam());
  EXPECT_TRUE(IsWhite(Rgb(s, 50, 20)));
  EXPECT_EQ(s.Picture().getColor(99, 0), TBrushStrokeSample::kFrameColor);

  // A smaller size keeps the picture and redraws the client area; a larger
  // one grows it.
  TPaintParam param(pmPencil5);
  param.SetRadius(30.0f);
  ASSERT_TRUE(s.SetPaintParam(param));
  // Shrinking keeps the 100×40 picture but draws the frame at the new edge, x = 59. Radius 30 / 4
  // at height 30 gives 7.5, the margin is 8, and the path stops below 52.
  ASSERT_TRUE(s.SetSize(60, 30));
  EXPECT_EQ(s.Picture().Width(), 100);
  EXPECT_EQ(s.Picture().Height(), 40);
  EXPECT_EQ(s.Picture().getColor(59, 10), TBrushStrokeSample::kFrameColor);
  // Radius 30 / 4, margin 7.5 rounded to even; the last sample below 60 - 8.
  EXPECT_FLOAT_EQ(s.GetStrokeRadius(), 7.5f);
  EXPECT_EQ(s.GetMargin(), 8);
  EXPECT_FLOAT_EQ(s.GetSamples().back().x, 48.0f);
  ASSERT_TRUE(s.SetSize(120, 50));
  EXPECT_EQ(s.Picture().Width(), 120);
  EXPECT_EQ(s.Picture().Height(), 50);
}

// Set layers get 23 items starting with pass-through; other layers get 22. Each list has five
// separators and ends with luminosity, and every command is 1000 plus the mode's value.
TEST(BlendModeMenu, ItemsSeparatorsAndCommands) {
  static_assert(kLayerTypeSetBegin == ltSetBegin && kLayerTypeSetEnd == ltSetEnd);
  struct Case {
    uint8_t layerType;
    size_t items;
    TBlendMode first;
  };
  const Case cases[] = {{ltRaster, 22, bmStandard},
                        {ltText, 22, bmStandard},
                        {ltSetBegin, 23, bmPassThrough},
                        {ltSetEnd, 23, bmPassThrough}};
  std::vector<SBlendModeMenuItem> menu;
  for (const Case& c : cases) {
    BuildBlendModeMenu(c.layerType, menu);
    size_t items = 0, separators = 0;
    for (const SBlendModeMenuItem& item : menu) {
      if (item.Separator) {
        ++separators;
        continue;
      }
      ++items;
      EXPECT_EQ(item.Command, 1000 + int32_t(item.Mode));
      EXPECT_FALSE(item.Name.empty());
    }
    EXPECT_EQ(items, c.items) << int(c.layerType);
    EXPECT_EQ(separators, 5u) << int(c.layerType);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().Mode, c.first);
    EXPECT_EQ(menu.back().Mode, bmLuminosity);
  }
  // The separators stand right before these modes.
  BuildBlendModeMenu(ltRaster, menu);
  std::vector<TBlendMode> after;
  for (size_t i = 0; i + 1 < menu.size(); ++i)
    if (menu[i].Separator) after.push_back(menu[i + 1].Mode);
  EXPECT_EQ(after, (std::vector<TBlendMode>{bmLighten, bmDarken, bmOverlay, bmDifference, bmHue}));
  EXPECT_EQ(menu[0].Name, "標準");
  EXPECT_EQ(menu[2].Name, "比較(明)");
  EXPECT_EQ(menu.back().Name, "輝度");
  BuildBlendModeMenu(ltSetBegin, menu);
  EXPECT_EQ(menu[0].Name, "通過");
}

// Only commands 1000..1022 decode, to the mode with value command - 1000. Every other command
// returns false and leaves the seeded bmDarken untouched.
TEST(BlendModeMenu, CommandsOutsideTheRangeChooseNothing) {
  struct Case {
    int32_t command;
    bool ok;
    TBlendMode want;
  };
  const Case cases[] = {{1000, true, bmPassThrough}, {1001, true, bmStandard},
                        {1022, true, bmLuminosity},  {999, false, bmDarken},
                        {1023, false, bmDarken},     {0, false, bmDarken},
                        {INT_MIN, false, bmDarken},  {INT_MAX, false, bmDarken}};
  for (const Case& c : cases) {
    TBlendMode mode = bmDarken;
    EXPECT_EQ(BlendModeFromCommand(c.command, mode), c.ok) << c.command;
    EXPECT_EQ(mode, c.want) << c.command;
  }
}

}  // namespace
