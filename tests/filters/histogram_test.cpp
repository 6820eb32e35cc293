/*
 * Tests CHistogramCounts, which counts red, green, blue and luminance of an image over a
 * rectangle, each pixel weighted by its alpha times its selection coverage. The tests check those
 * counts, the per-channel levels, sums and limits, and what happens on refused input. They also
 * cover the levels helpers built on the counts: the auto black, white and threshold values, bar
 * scaling and the dialog's input range rules and trackbar handles. SRow provides one-row images
 * with an optional mask, and Weight gives the entry a pixel is expected to add.
 */
#include "main/filters/histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "main/filters/filterCore.h"
#include "main/filters/levelsHandles.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/color.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "tests/filters/coreFixture.h"

namespace histogram_test {

// Packs a BGRA word: blue in the low byte, then green and red, alpha on top.
Cardinal Bgra(int32_t r, int32_t g, int32_t b, int32_t a) {
  return Cardinal(b) | Cardinal(g) << 8 | Cardinal(r) << 16 | Cardinal(a) << 24;
}

// One row of pixels with the selection coverage of each (a mask at view
// position 0 over the row).
struct SRow {
  TMTC image;
  // The mask gets an image only when coverage is given; with none, the histogram weighs every
  // pixel as fully selected, as the "no mask image" case shows.
  CMaskData mask{0};
  explicit SRow(const std::vector<Cardinal>& APixels, const std::vector<uint8_t>& ACoverage)
      : image(sSize{int32_t(APixels.size()), 1}) {
    for (size_t i = 0; i < APixels.size(); ++i)
      image.pixelAt(int32_t(i), 0)->all = APixels[i];
    if (!ACoverage.empty()) {
      EXPECT_TRUE(mask.createMask(int32_t(ACoverage.size()), 1));
      for (size_t i = 0; i < ACoverage.size(); ++i)
        mask.Image()->setPixel(int32_t(i), 0, ACoverage[i]);
    }
  }
  // The whole row, one pixel tall.
  [[nodiscard]] sRect All() const { return sRect{{{0, 0, image.Width(), 1}}}; }
};

// Coverage times alpha times kHistogramWeightScale; the check below shows 255 times 255 comes to
// 1.
float Weight(int32_t m, int32_t a) {
  return float(m * a) * kHistogramWeightScale;
}

TEST(Histogram, WeighsEachPixelByItsAlphaTimesItsCoverage) {
  // Opaque and fully selected; alpha 128 under coverage 128; transparent;
  // unselected.
  SRow row(
      {Bgra(10, 20, 30, 255), Bgra(10, 200, 31, 128), Bgra(90, 90, 90, 0), Bgra(91, 91, 91, 255)},
      {255, 128, 255, 0});
  CHistogramCounts h;
  ASSERT_TRUE(h.SetParams(&row.image, TPoint{0, 0}, &row.mask, row.All()));
  ASSERT_TRUE(h.CheckParams());

  const float w0 = Weight(255, 255), w1 = Weight(128, 128);
  EXPECT_NEAR(w0, 1.0f, 1e-6f);
  EXPECT_NEAR(w1, 128.0f * 128.0f / 65025.0f, 1e-7f);
  // Red 10 is shared by the first two pixels, so its entry is their sum, formed from zero in pixel
  // order so that the exact float comparison holds.
  const float both = 0.0f + w0 + w1;
  EXPECT_EQ(h.HistogramTable[kHistogramRed][10], both);
  EXPECT_EQ(h.HistogramTable[kHistogramGreen][20], w0);
  EXPECT_EQ(h.HistogramTable[kHistogramGreen][200], w1);
  EXPECT_EQ(h.HistogramTable[kHistogramBlue][30], w0);
  EXPECT_EQ(h.HistogramTable[kHistogramBlue][31], w1);
  const int32_t y0 = GetLuminanceRGB(10, 20, 30), y1 = GetLuminanceRGB(10, 200, 31);
  EXPECT_EQ(h.HistogramTable[kHistogramLuminance][size_t(y0)], w0);
  EXPECT_EQ(h.HistogramTable[kHistogramLuminance][size_t(y1)], w1);
  EXPECT_EQ(h.FSum, both);
  // Neither the transparent nor the unselected pixel counts anywhere.
  EXPECT_EQ(h.HistogramTable[kHistogramRed][90], 0.0f);
  EXPECT_EQ(h.HistogramTable[kHistogramRed][91], 0.0f);

  // Levels with weight: one for red, two for each of the other three.
  EXPECT_EQ(h.FLevels, (std::array<int32_t, 4>{1, 2, 2, 2}));
  EXPECT_EQ(h.FMax[kHistogramRed], both);
  EXPECT_EQ(h.FMax[kHistogramGreen], w0);
  // The limits come from weighted levels only, so red 90 and 91 of the left-out pixels never widen
  // them.
  EXPECT_EQ(h.MinR(), 10);
  EXPECT_EQ(h.MaxR(), 10);
  EXPECT_EQ(h.MinG(), 20);
  EXPECT_EQ(h.MaxG(), 200);
  EXPECT_EQ(h.MinB(), 30);
  EXPECT_EQ(h.MaxB(), 31);
  EXPECT_EQ(h.MinY(), std::min(y0, y1));
  EXPECT_EQ(h.MaxY(), std::max(y0, y1));
}

TEST(Histogram, TheMaskLookupFollowsTheMaskImageAndTheLayerPosition) {
  struct SCase {
    const char* name;
    bool maskImage;
    TPoint ofs;
    // The weight of each of the four pixels (alpha 255).
    std::array<int32_t, 4> coverage;
  };
  const SCase cases[] = {
      // Without a mask image every pixel weighs 255.
      {"no mask image", false, {0, 0}, {255, 255, 255, 255}},
      {"mask at the layer", true, {0, 0}, {0, 60, 120, 255}},
      // The layer one pixel right of the document origin: layer pixel x
      // lies over mask pixel x - 1, and pixel 0 over none (weight 0).
      {"layer moved right", true, {1, 0}, {0, 0, 60, 120}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Red 1 to 4 gives each pixel its own red level, so entry i + 1 holds pixel i's weight alone.
    SRow row({Bgra(1, 0, 0, 255), Bgra(2, 0, 0, 255), Bgra(3, 0, 0, 255), Bgra(4, 0, 0, 255)},
             c.maskImage ? std::vector<uint8_t>{0, 60, 120, 255} : std::vector<uint8_t>{});
    CHistogramCounts h;
    ASSERT_TRUE(h.SetParams(&row.image, c.ofs, &row.mask, row.All()));
    float sum = 0.0f;
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(h.HistogramTable[kHistogramRed][size_t(i + 1)], Weight(c.coverage[size_t(i)], 255))
          << "pixel " << i;
      if (c.coverage[size_t(i)] > 0) sum += Weight(c.coverage[size_t(i)], 255);
    }
    EXPECT_EQ(h.FSum, sum);
  }
}

TEST(Histogram, RefusesMissingInputsAndCountsOnlyInsideTheImage) {
  SRow row({Bgra(7, 7, 7, 255), Bgra(9, 9, 9, 255)}, {});
  CHistogramCounts h;
  // Counts from a good call, so the refused calls below can be checked not to disturb them.
  ASSERT_TRUE(h.SetParams(&row.image, TPoint{0, 0}, &row.mask, row.All()));
  const auto before = h.HistogramTable;
  SRow other({Bgra(50, 50, 50, 255)}, {});
  struct SCase {
    const char* name;
    const TMTC* image;
    const CMaskData* mask;
    sRect r;
  };
  const SCase refused[] = {
      {"no image", nullptr, &other.mask, other.All()},
      {"no mask", &other.image, nullptr, other.All()},
      {"empty rectangle", &other.image, &other.mask, sRect{{{0, 0, 0, 1}}}},
      {"reversed rectangle", &other.image, &other.mask, sRect{{{1, 1, 0, 0}}}},
  };
  for (const SCase& c : refused) {
    SCOPED_TRACE(c.name);
    // Each refused call must return false and leave the earlier table and limits as they were.
    EXPECT_FALSE(h.SetParams(c.image, TPoint{0, 0}, c.mask, c.r));
    EXPECT_EQ(h.HistogramTable, before);
    EXPECT_EQ(h.MinR(), 7);
  }
  // A rectangle reaching past the image reads only the pixels inside it.
  ASSERT_TRUE(h.SetParams(&row.image, TPoint{0, 0}, &row.mask, sRect{{{-5, -5, 40, 40}}}));
  EXPECT_EQ(h.HistogramTable, before);
}

TEST(Histogram, AFullyTransparentLayerCountsNothingAndTheAutoLimitsFollow) {
  CHistogramCounts fresh;
  // Before any SetParams there is nothing to check.
  EXPECT_FALSE(fresh.CheckParams());
  EXPECT_EQ(fresh.FMinColor, (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(fresh.FMaxColor, (std::array<int32_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(fresh.FLevels, (std::array<int32_t, 4>{0, 0, 0, 0}));

  SRow row({Bgra(10, 20, 30, 0), Bgra(200, 210, 220, 0)}, {});
  CHistogramCounts h;
  ASSERT_TRUE(h.SetParams(&row.image, TPoint{0, 0}, &row.mask, row.All()));
  EXPECT_EQ(h.FSum, 0.0f);
  EXPECT_EQ(h.FLevels, (std::array<int32_t, 4>{0, 0, 0, 0}));
  // After counting nothing, the lowest colour stays at 255 and the highest at 0, so the lowest
  // stands above the highest.
  EXPECT_EQ(h.FMinColor, (std::array<int32_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(h.FMaxColor, (std::array<int32_t, 4>{0, 0, 0, 0}));
  for (int32_t t = 0; t < 4; ++t)
    EXPECT_EQ(HistogramScale(h, t), 0.0f);
  // The empty limits (255, 0) give black 127 and white 255.
  const SLevelsAutoRange r = LevelsAutoRange(h.MinR(), h.MaxR());
  EXPECT_EQ(r.black, 127);
  EXPECT_EQ(r.white, 255);
  EXPECT_EQ(ThresholdAutoValue(h.MinY(), h.MaxY()), 128);
}

TEST(Histogram, AutoLimits) {
  struct SCase {
    int32_t lowest, highest, black, white, threshold;
  };
  const SCase cases[] = {
      {255, 0, 127, 255, 128},    // empty
      {0, 0, 0, 1, 1},            // one level at 0
      {100, 100, 99, 101, 100},   // one level v: v - 1 to v + 1
      {255, 255, 254, 255, 255},  // one level at 255
      {40, 200, 40, 200, 120},    // a spread: black the lowest, white the highest
      {1, 2, 1, 2, 2},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.lowest) + ".." + std::to_string(c.highest));
    const SLevelsAutoRange r = LevelsAutoRange(c.lowest, c.highest);
    EXPECT_EQ(r.black, c.black);
    EXPECT_EQ(r.white, c.white);
    EXPECT_EQ(ThresholdAutoValue(c.lowest, c.highest), c.threshold);
  }
  // Counted: greys of luminance 40 and 200 give the threshold 120.
  SRow row({Bgra(40, 40, 40, 255), Bgra(200, 200, 200, 255), Bgra(120, 120, 120, 255)}, {});
  CHistogramCounts h;
  ASSERT_TRUE(h.SetParams(&row.image, TPoint{0, 0}, &row.mask, row.All()));
  EXPECT_EQ(h.MinY(), 40);
  EXPECT_EQ(h.MaxY(), 200);
  EXPECT_EQ(ThresholdAutoValue(h.MinY(), h.MaxY()), 120);
}

TEST(Histogram, ADominantLevelIsClippedAtFourTimesTheMeanOfTheOccupiedLevels) {
  // 100 pixels at red 50 and one at each of red 0..9: 11 occupied levels,
  // weight 110; four times the mean is 40, below the largest entry 100.
  std::vector<Cardinal> px(100, Bgra(50, 50, 50, 255));
  for (int32_t i = 0; i < 10; ++i)
    px.push_back(Bgra(i, 50, 50, 255));
  SRow row(px, {});
  CHistogramCounts h;
  ASSERT_TRUE(h.SetParams(&row.image, TPoint{0, 0}, &row.mask, row.All()));
  // Levels 0 to 9 and 50.
  EXPECT_EQ(h.FLevels[kHistogramRed], 11);
  // Four times the mean is 4 * 110 / 11 = 40; green below, with one level of 110, gets 110, so
  // both fit the smaller of four times the mean and the largest entry.
  const float e = HistogramScale(h, kHistogramRed);
  EXPECT_NEAR(e, 40.0f, 1e-3f);
  // The bar top is counted in rows of a 100-row bar: 100 - 100 * entry / scale, rounded half to
  // even, never below 0; entry 100 over 40 gives -150, so 0.
  EXPECT_EQ(HistogramBarTop(h.HistogramTable[kHistogramRed][50], e), 0);  // clipped at 100 rows
  EXPECT_EQ(HistogramBarTop(h.HistogramTable[kHistogramRed][3], e), 98);  // 97.5: ties to even
  // Green has one level only: the scale is its largest entry, a full bar.
  EXPECT_NEAR(HistogramScale(h, kHistogramGreen), 110.0f, 1e-3f);
  EXPECT_EQ(
      HistogramBarTop(h.HistogramTable[kHistogramGreen][50], HistogramScale(h, kHistogramGreen)),
      0);
  // Index 4 names no channel and gets no scale.
  EXPECT_EQ(HistogramScale(h, 4), 0.0f);

  struct SCase {
    float entry, scale;
    int32_t top;
  };
  const SCase bars[] = {
      {0.0f, 40.0f, 100}, {1.0f, 40.0f, 98},  {3.0f, 40.0f, 92},   {20.0f, 40.0f, 50},
      {40.0f, 40.0f, 0},  {400.0f, 40.0f, 0}, {0.5f, 100.0f, 100},  // 99.5 ties to 100
  };
  for (const SCase& c : bars)
    EXPECT_EQ(HistogramBarTop(c.entry, c.scale), c.top) << c.entry << " / " << c.scale;
}

TEST(Histogram, TheDocumentFormCountsTheFlowImageOverTheFilterRectangle) {
  filtertest::SCoreDocument doc;
  ASSERT_TRUE(doc.ok());
  CHistogramCounts fromDoc;
  ASSERT_TRUE(fromDoc.SetParams(*doc.window, doc.flow(), 0));
  const CLayerData& layer = *doc.p().getLayerData(0);
  sRect r{};
  ASSERT_TRUE(GetFilterRect(layer, doc.p().getActiveMaskData(), r));
  CHistogramCounts direct;
  // The same counts built by hand from the flow image, the layer's view position, the active mask
  // and the filter rectangle.
  ASSERT_TRUE(direct.SetParams(&doc.flow().Image(), layer.viewPos, doc.p().getActiveMaskData(), r));
  EXPECT_EQ(fromDoc.HistogramTable, direct.HistogramTable);
  EXPECT_EQ(fromDoc.FSum, direct.FSum);
  // More than 100 luminance levels shows the document's layer has varied pixels.
  EXPECT_GT(fromDoc.FLevels[kHistogramLuminance], 100);
  // No layer at the index: refused.
  CHistogramCounts none;
  // There is no layer at index 7.
  EXPECT_FALSE(none.SetParams(*doc.window, doc.flow(), 7));
}

// ---- The levels handles

TEST(LevelsHandles, TheInputBlackMayStandAboveTheWhiteUntilItsEditIsLeft) {
  struct SCase {
    const char* name;
    SLevelsInputRange start;
    bool (*rule)(SLevelsInputRange&);
    bool answer;
    SLevelsInputRange end;
  };
  const SCase cases[] = {
      // Typing 200 over a white of 100: nothing moves until the edit is left.
      {"black typed above white", {200, 100}, &LevelsInputBlackChanged, false, {200, 100}},
      {"black edit left", {200, 100}, &LevelsInputBlackLeft, true, {200, 201}},
      {"white edit left", {200, 100}, &LevelsInputWhiteLeft, true, {99, 100}},
      {"black typed below white", {50, 100}, &LevelsInputBlackChanged, true, {50, 100}},
      {"black within one of white", {99.5f, 100}, &LevelsInputBlackChanged, true, {99, 100}},
      {"white typed below black", {50, 40}, &LevelsInputWhiteChanged, false, {50, 40}},
      {"white typed above black", {50, 60}, &LevelsInputWhiteChanged, true, {50, 60}},
      {"white within one of black", {50, 50.5f}, &LevelsInputWhiteChanged, true, {50, 51}},
      {"ordered black left", {10, 20}, &LevelsInputBlackLeft, false, {10, 20}},
      // Nowhere to push at the ends of the range.
      {"both 255, black left", {255, 255}, &LevelsInputBlackLeft, false, {255, 255}},
      {"both 0, white left", {0, 0}, &LevelsInputWhiteLeft, false, {0, 0}},
      {"both 255, white left", {255, 255}, &LevelsInputWhiteLeft, true, {254, 255}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SLevelsInputRange r = c.start;
    // The Changed rules answer false while the typed value is out of order, and move a value only
    // when it is within one of the other. The Left rules answer true only when they push the other
    // value: black left sets white to black + 1, and white left sets black to white - 1.
    EXPECT_EQ(c.rule(r), c.answer);
    EXPECT_EQ(r.black, c.end.black);
    EXPECT_EQ(r.white, c.end.white);
  }
}

TEST(LevelsHandles, AHandleThatMeetsTheOtherIsPushedBackByOneLevel) {
  SLevelsInputRange r{0, 255};
  // Handle 0.5 gives 0.5 * 255 = 127.5; no push is needed, so the answer is false.
  EXPECT_FALSE(LevelsInputBlackFromHandle(r, 0.5f));
  EXPECT_EQ(r.black, 127.5f);
  // Handle 1.0 gives 255, which meets white, so black is pushed back to 254 and the answer is
  // true.
  EXPECT_TRUE(LevelsInputBlackFromHandle(r, 1.0f));
  EXPECT_EQ(r.black, 254.0f);
  r = SLevelsInputRange{0, 255};
  // Handle 0 meets black 0, so white is pushed up to 1.
  EXPECT_TRUE(LevelsInputWhiteFromHandle(r, 0.0f));
  EXPECT_EQ(r.white, 1.0f);
  r = SLevelsInputRange{100, 255};
  // 0.6 * 255 = 153, whatever black is, since 153 lies above black 100.
  EXPECT_FALSE(LevelsInputWhiteFromHandle(r, 0.6f));
  EXPECT_FLOAT_EQ(r.white, 153.0f);
}

TEST(LevelsHandles, PositionsAreClampedAndOnlyChangesCount) {
  TLevelsHandles h;
  EXPECT_EQ(h.FType, ltInput);
  // The positions are black, white and middle, in that order.
  EXPECT_EQ(h.FPositions, (std::array<float, 3>{0.0f, 1.0f, 0.5f}));
  EXPECT_EQ(h.FDown, ltpNone);
  EXPECT_EQ(h.FChangePart, ltpNone);
  // White already stands at 1, so clamping 3 to 1 changes nothing.
  EXPECT_FALSE(h.SetPartPosition(ltpMax, 3.0f));   // clamped to 1: no change
  EXPECT_FALSE(h.SetPartPosition(ltpMin, -2.0f));  // clamped to 0: no change
  EXPECT_TRUE(h.SetPartPosition(ltpMid, 0.25f));
  // NaN is no position, and ltpNone is no part; neither changes the middle.
  EXPECT_FALSE(h.SetPartPosition(ltpMid, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(h.SetPartPosition(ltpNone, 0.3f));
  EXPECT_EQ(h.FPositions[ltpMid], 0.25f);
  h.FPositions = {0.2f, 0.6f, 0.5f};
  // Halfway between black 0.2 and white 0.6.
  EXPECT_FLOAT_EQ(h.MidBarPosition(), 0.4f);
}

TEST(LevelsHandles, APressPicksTheNearestHandle) {
  const sRect bar{{{0, 0, 100, 3}}};
  struct SCase {
    const char* name;
    TLevelsTrackbarType type;
    std::array<float, 3> positions;  // black, white, middle
    int32_t x;
    TLevelsTrackbarPart part;
  };
  const SCase cases[] = {
      {"near black", ltInput, {0.0f, 1.0f, 0.5f}, 10, ltpMin},
      {"near white", ltInput, {0.0f, 1.0f, 0.5f}, 90, ltpMax},
      {"near middle", ltInput, {0.0f, 1.0f, 0.5f}, 45, ltpMid},
      // The middle handle at 20 ties with black at 0: the middle wins.
      {"middle wins a tie", ltInput, {0.0f, 1.0f, 0.2f}, 10, ltpMid},
      // Black and white on one spot: white is taken.
      {"black and white tie", ltOutput, {0.3f, 0.7f, 0.5f}, 50, ltpMax},
      {"output has no middle", ltOutput, {0.0f, 1.0f, 0.5f}, 50, ltpMax},
      {"output near black", ltOutput, {0.0f, 1.0f, 0.5f}, 49, ltpMin},
      {"left of the bar", ltInput, {0.0f, 1.0f, 0.5f}, -1, ltpMin},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLevelsHandles h;
    h.FType = c.type;
    h.FPositions = c.positions;
    EXPECT_EQ(LevelsPickPart(h, bar, c.x), c.part);
  }
  TLevelsHandles h;
  // On the bar from 3 to 261, x 132 lies 129 / 258 = 0.5 along, over the middle handle.
  EXPECT_EQ(LevelsPickPart(h, sRect{{{3, 0, 261, 3}}}, 3 + 129), ltpMid);
  EXPECT_EQ(LevelsPickPart(h, sRect{{{3, 0, 261, 3}}}, 3), ltpMin);
}

TEST(LevelsHandles, ADragKeepsBlackAndWhiteInOrderAndTheMiddleBetweenThem) {
  // A bar from 10 to 110, so x - 10 gives the position in hundredths.
  const sRect bar{{{10, 0, 110, 3}}};
  TLevelsHandles h;
  h.FPositions = {0.2f, 0.6f, 0.5f};
  // x 90 is 0.8, but black may not pass white at 0.6.
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMin, bar, 10 + 80), 0.6f);  // not past white
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMin, bar, 10 + 5), 0.05f);
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMax, bar, 10 + 10), 0.2f);  // not past black
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMax, bar, 10 + 90), 0.9f);
  // The middle is measured within black to white: x 50 is 0.4, and (0.4 - 0.2) / (0.6 - 0.2) =
  // 0.5.
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMid, bar, 10 + 40), 0.5f);
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMid, bar, 10 + 30), 0.25f);
  // Past the ends: SetPartPosition clamps later.
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMid, bar, 10 + 100), 2.0f);
  // Black on white: the middle stays where it was.
  h.FPositions = {0.4f, 0.4f, 0.7f};
  // With black on white the span is zero, so the middle keeps 0.7.
  EXPECT_EQ(LevelsDragPosition(h, ltpMid, bar, 10 + 90), 0.7f);
  // The output handles pass each other freely.
  h.FType = ltOutput;
  h.FPositions = {0.2f, 0.6f, 0.5f};
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMin, bar, 10 + 80), 0.8f);
  EXPECT_FLOAT_EQ(LevelsDragPosition(h, ltpMax, bar, 10 + 10), 0.1f);
}

TEST(LevelsHandles, BarAndMarkers) {
  // For width 264 the inner bar runs from 3 to 261 and is 3 tall.
  const sRect in = LevelsInnerRect(ltInput, 264);
  EXPECT_EQ((std::array<int32_t, 4>{in.x0, in.y0, in.x1, in.y1}),
            (std::array<int32_t, 4>{3, 0, 261, 3}));
  const sRect out = LevelsInnerRect(ltOutput, 264);
  // The output bar is taller, reaching 8.
  EXPECT_EQ(out.y1, 8);
  // The marker's left edge is the position times 264 - 9 = 255, rounded half to even: 0.5 gives
  // 127.5 and so 128, and 0.25 gives 63.75 and so 64.
  EXPECT_EQ(LevelsMarkerLeft(264, 9, 0.0f), 0);
  EXPECT_EQ(LevelsMarkerLeft(264, 9, 1.0f), 255);
  EXPECT_EQ(LevelsMarkerLeft(264, 9, 0.5f), 128);  // 127.5: ties to even
  EXPECT_EQ(LevelsMarkerLeft(264, 9, 0.25f), 64);  // 63.75
}

}  // namespace histogram_test
