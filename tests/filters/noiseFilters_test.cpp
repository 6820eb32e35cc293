/*
 * Tests the noise and colour halftone filters. For noise, the runs split into bands must match the
 * single-pass reference and leave the random generator where the reference leaves it. Each channel
 * must change by no more than the amount and alpha must stay the same, and a preview span must
 * show the same noise as a whole run. For halftone, banded runs must match the reference whatever
 * order the dots are drawn in, and the current and _Old forms must follow the same rules on grids,
 * angles and dot sizes. Records that are refused leave every pixel as it was.
 */
#include "main/filters/noiseFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "main/filters/filterRandom.h"
#include "main/filters/filterRecords.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/areaLayers.h"

namespace {

using filtertest::AreaLayer;
using filtertest::SAlgoLayer;
using filtertest::SamePixels;
using filtertest::SSetting;

// The record holds the amount, a 0/1 mono flag, the seed and a zero word.
sFltObj4 Noise(int32_t amount, bool mono, uint32_t seed) {
  return sFltObj4{{amount}, {mono ? 1 : 0}, {int32_t(seed)}, {0}};
}

// The record holds the dot size, then one screen angle each for red, green and blue.
sFltObj4 Halftone(int32_t d, int32_t red, int32_t green, int32_t blue) {
  return sFltObj4{{d}, {red}, {green}, {blue}};
}

TEST(Noise, BandsGiveTheReferencePixelsAndLeaveTheGeneratorWhereItDoes) {
  for (const SSetting& s : filtertest::Settings())
    for (bool mono : {false, true}) {
      SCOPED_TRACE(s.Name() + (mono ? " mono" : ""));
      // The seed takes the thread count: a reference for each.
      for (int32_t threads : filtertest::kThreadCounts) {
        // Adding the thread count to the seed gives each thread count its own reference.
        const sFltObj4 rec = Noise(40, mono, 0xC0FFEE + threads);
        const auto B = AreaLayer(100, 150, 11, s);
        FilterRandSeed(1);
        ASSERT_TRUE(detail::FilterNoise4Reference(&B->p, &rec, 16));
        const uint32_t after = FilterRandState();
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsGive(
            *B, threads, [&] { return AreaLayer(100, 150, 11, s); },
            [&](SAlgoLayer& A) {
              // The reference starts from seed 1 and the banded run from seed 2, yet both must end
              // in the same state, so that state depends only on the record and not on what came
              // before.
              FilterRandSeed(2);
              const bool ok = FilterNoise4(&A.p, &rec, 16);
              EXPECT_EQ(FilterRandState(), after);
              return ok;
            }));
      }
    }
}

TEST(Noise, AmountsAddWhatTheyShouldAndKeepAlpha) {
  struct Case {
    int32_t amount;
    bool mono;
    int32_t lo, hi;  // the change of a channel away from the clamps
  };
  // An amount n moves a channel by -n to n - 1, so amount 1 gives only -1 or 0 and amount 30 gives
  // -30 to 29.
  for (const Case c : {Case{0, false, 0, 0}, Case{1, false, -1, 0}, Case{1, true, -1, 0},
                       Case{30, false, -30, 29}, Case{30, true, -30, 29}}) {
    SCOPED_TRACE(std::to_string(c.amount) + (c.mono ? " mono" : ""));
    SAlgoLayer L(80, 70, 5);
    const sFltObj4 rec = Noise(c.amount, c.mono, 77);
    ASSERT_TRUE(FilterNoise4(&L.p, &rec, 16));
    bool changed = false;
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        const sBGRA a{.all = L.Before(x, y)}, b{.all = L.At(x, y)};
        ASSERT_EQ(a.A, b.A);
        const int32_t d[3] = {b.R - a.R, b.G - a.G, b.B - a.B};
        const uint8_t o[3] = {a.R, a.G, a.B};
        for (int32_t k = 0; k < 3; ++k) {
          // Values within 40 of 0 or 255 can be clamped, which would shrink the change, so only
          // values from 40 to 215 are checked.
          if (o[k] < 40 || o[k] > 215) continue;  // away from the clamps
          ASSERT_GE(d[k], c.lo);
          ASSERT_LE(d[k], c.hi);
          changed |= d[k] != 0;
        }
        // In mono all three channels take the same offset, but only when none of them could be
        // clamped.
        if (c.mono && a.R >= 40 && a.R <= 215 && a.G >= 40 && a.G <= 215 && a.B >= 40 &&
            a.B <= 215) {
          ASSERT_EQ(d[0], d[1]);
          ASSERT_EQ(d[1], d[2]);
        }
      }
    // Amount 0 must change nothing, and any other amount must change at least one channel.
    EXPECT_EQ(changed, c.amount != 0);
  }
}

TEST(Noise, APreviewSpanShowsTheNoiseOfTheWholeRun) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono);
    const sFltObj4 rec = Noise(25, mono, 1234);
    ASSERT_NO_FATAL_FAILURE(filtertest::ExpectSpanShowsWholeRun(
        [&](SAlgoLayer& L) { return FilterNoise4(&L.p, &rec, 16); }));
  }
}

TEST(Noise, WrongSizeOrBlockChangesNothing) {
  SAlgoLayer L(40, 40, 3);
  const sFltObj4 rec = Noise(20, false, 9);
  // A size of 8 where 16 is expected, a null record and a null flowTC must each fail without
  // touching a pixel.
  EXPECT_FALSE(FilterNoise4(&L.p, &rec, 8));
  EXPECT_FALSE(FilterNoise4(&L.p, nullptr, 16));
  L.p.flowTC = nullptr;
  EXPECT_FALSE(FilterNoise4(&L.p, &rec, 16));
  EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
}

TEST(Halftone, BandsGiveTheReferencePixelsAndTheOrderOfTheDotsDoesNotMatter) {
  // The second and third records use a negative angle and an angle past a full turn, and their dot
  // sizes of 3 and 21 lie on either side of the first's.
  const sFltObj4 recs[] = {Halftone(8, 15, 75, 45), Halftone(3, -30, 200, 0),
                           Halftone(21, 10, 10, 370)};
  for (const SSetting& s : filtertest::Settings())
    for (const sFltObj4& rec : recs) {
      SCOPED_TRACE(s.Name() + " d " + std::to_string(rec.data0.all));
      ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
          [&] { return AreaLayer(100, 150, 21, s); },
          [&](SAlgoLayer& A) { return FilterColorHalftone4(&A.p, &rec, 16); },
          [&](SAlgoLayer& B) {
            if (!detail::FilterColorHalftone4Reference(&B.p, &rec, 16)) return false;
            // The dots in the other order give the same pixels.
            auto R = AreaLayer(100, 150, 21, s);
            EXPECT_TRUE(detail::FilterColorHalftone4Reference(&R->p, &rec, 16, true));
            EXPECT_TRUE(SamePixels(R->layer, B.layer, R->w, R->h));
            return true;
          }));
    }
}

// Every pixel opaque c.
void Fill(SAlgoLayer& L, Cardinal c) {
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x)
      L.Set(x, y, c);
}

using FHalftone = bool (*)(sFlt4Params*, const void*, int32_t);
// Both forms go through the same grid, angle and dot-size checks.
const FHalftone kHalftones[] = {&FilterColorHalftone4, &FilterColorHalftone4_Old};

TEST(Halftone, WhiteStaysWhiteAndBlackGetsDotsOnTheGrid) {
  for (FHalftone f : kHalftones) {
    SAlgoLayer white(64, 64, 1);
    Fill(white, 0xFFFFFFFFu);
    const sFltObj4 rec = Halftone(8, 0, 0, 0);
    ASSERT_TRUE(f(&white.p, &rec, 16));
    // Dot size 8 at angle 0 leaves a white layer exactly as it was.
    EXPECT_TRUE(SamePixels(white.layer, white.bkup, 64, 64));

    SAlgoLayer black(64, 64, 1);
    Fill(black, 0xFF000000u);
    ASSERT_TRUE(f(&black.p, &rec, 16));
    // The grid at angle 0 has a dot at the centre (32, 32) and cells d * sqrt 2
    // apart: black is dark at and around the centres.
    for (const auto& [x, y] : {std::pair{32, 32}, {31, 31}, {36, 33}, {43, 32}})
      EXPECT_EQ(black.At(x, y), 0xFF000000u) << x << "," << y;

    // Mid grey: smaller dots, so the pixel midway between two diagonal centres
    // stays white while the centre is dark.
    SAlgoLayer grey(64, 64, 1);
    Fill(grey, 0xFF808080u);
    ASSERT_TRUE(f(&grey.p, &rec, 16));
    EXPECT_EQ(grey.At(32, 32), 0xFF000000u);
    EXPECT_EQ(grey.At(37, 37), 0xFFFFFFFFu);
  }
}

TEST(Halftone, AnglesThatDifferByAQuarterTurnGiveTheSameGrid) {
  for (FHalftone f : kHalftones) {
    SAlgoLayer A(70, 60, 4), B(70, 60, 4);
    // -30 and 60 differ by 90 degrees, and a square grid looks the same after a quarter turn.
    const sFltObj4 a = Halftone(6, -30, -30, -30), b = Halftone(6, 60, 60, 60);
    ASSERT_TRUE(f(&A.p, &a, 16));
    ASSERT_TRUE(f(&B.p, &b, 16));
    EXPECT_TRUE(SamePixels(A.layer, B.layer, A.w, A.h));
  }
}

TEST(Halftone, ADotSizeBelowOneIsRefused) {
  for (FHalftone f : kHalftones)
    for (int32_t d : {0, -1, INT32_MIN}) {
      SAlgoLayer L(40, 40, 3);
      const sFltObj4 rec = Halftone(d, 10, 20, 30);
      EXPECT_FALSE(f(&L.p, &rec, 16)) << d;
      EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
    }
}

TEST(Halftone, TheCurrentFormWritesTheFlowImageOutsideThePart) {
  // The working copy goes back whole: pixels outside dstRect become the flow
  // image's, those inside the dots'.
  SAlgoLayer A(80, 80, 6), B(80, 80, 6);
  // Row 3 lies outside dstRect, and only the layer is painted there, so the check at 328 shows
  // those pixels go back to A.Before instead of keeping 0x12345678.
  for (int32_t x = 0; x < 80; ++x)
    A.layer.setPixel(x, 3, 0x12345678u);
  A.p.dstRect = sRect{{{10, 10, 50, 60}}};
  const sFltObj4 rec = Halftone(5, 1, 2, 3);
  ASSERT_TRUE(FilterColorHalftone4(&A.p, &rec, 16));
  // B runs with no part set and gives the expected pixels inside the part.
  ASSERT_TRUE(FilterColorHalftone4(&B.p, &rec, 16));
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 80; ++x) {
      // dstRect holds columns 10 to 49 and rows 10 to 59; its upper bounds are exclusive.
      const bool in = x >= 10 && x < 50 && y >= 10 && y < 60;
      ASSERT_EQ(A.At(x, y), in ? B.At(x, y) : A.Before(x, y)) << x << "," << y;
    }
}

}  // namespace
