/*
 * Checks the clouds, plasma and clouds-and-rocks filters byte for byte against the plain
 * sequential references in cloudsReference.h. The fractal grid is compared directly. Whole filter
 * runs are compared over every layer setting and thread count from filtertest. Further cases cover
 * one blend mode, preview spans, pattern tiling, ridge softness, the blur weights and the records
 * that must be refused with the layer left untouched. Clouds packs its arguments into a four-field
 * record the same way the reference's Plasma and Rocks helpers do.
 */
#include "main/filters/cloudsFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/filters/filterRecords.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/areaLayers.h"
#include "tests/filters/cloudsReference.h"

namespace {

using filtertest::AreaLayer;
using filtertest::SAlgoLayer;
using filtertest::SamePixels;
using filtertest::SSetting;
using cloudsref::RefClouds;
using cloudsref::Plasma;
using cloudsref::RefCloudsRocks;
using cloudsref::Rocks;
using cloudsref::RefPattern;
using cloudsref::RefPlasma;
using cloudsref::RefPlasmaColour;

// Packs the two colours, the seed, the 16-bit roughness and the mode and opacity bytes in the
// field order that FilterClouds4 reads; a mode may carry 0x80 on top, which the reference strips
// with 0x7F.
sFltObj4 Clouds(Cardinal A, Cardinal B, uint32_t seed, int32_t rough, int32_t mode, int32_t op) {
  LDATA d3{0};
  d3.w0 = uint16_t(rough);
  d3.b2 = uint8_t(mode);
  d3.b3 = uint8_t(op);
  return sFltObj4{{int32_t(A)}, {int32_t(B)}, {int32_t(seed)}, d3};
}

// ---- The fractal.

TEST(Plasma, SizesAndStartValuesMatchTheSequentialSteps) {
  // w and h are the requested sides, cx and cy the power-of-two grid sides expected back, e.g. 3x1
  // gives 4x1, 300x200 gives 512x256 and 129 gives 256.
  struct Case {
    int32_t w, h, cx, cy;
    float R;
  };
  for (const Case c : {Case{1, 1, 1, 1, 1.0f}, Case{1, 1, 1, 1, 40.0f}, Case{2, 2, 2, 2, 1.0f},
                       Case{3, 1, 4, 1, 4.0f}, Case{300, 200, 512, 256, 1.0f},
                       Case{5, 70, 8, 128, 3.5f}, Case{129, 129, 256, 256, 255.0f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " R " + std::to_string(c.R));
    // The reference draws each point for all channels in turn, so channel 0 of a three-channel
    // grid is compared with a three-channel reference, not with the one-channel run.
    for (const int32_t nch : {1, 3}) {
      const RefPlasma ref(c.w, c.h, c.R, 4242, nch);
      TPlasma one;
      TPlasma3 three;
      // Both grids are read through the same TPlasma reference, so one loop serves both.
      TPlasma& pl = nch == 1 ? one : three;
      ASSERT_TRUE(pl.Generate(c.w, c.h, c.R, 4242));
      ASSERT_EQ(pl.Width(), c.cx);
      ASSERT_EQ(pl.Height(), c.cy);
      for (int32_t y = 0; y < c.cy; ++y)
        for (int32_t x = 0; x < c.cx; ++x) {
          ASSERT_EQ(pl.Row1(y)[x], ref.ch[0][size_t(y * c.cx + x)]) << x << "," << y;
          if (nch == 3) {
            ASSERT_EQ(three.Row2(y)[x], ref.ch[1][size_t(y * c.cx + x)]);
            ASSERT_EQ(three.Row3(y)[x], ref.ch[2][size_t(y * c.cx + x)]);
          }
        }
    }
  }
}

TEST(Plasma, OnePixelKeepsItsStartValueAndRoughnessOneStartsNearGrey) {
  // 1 x 1: the four start points are the same pixel; the last draw stays.
  for (const uint32_t seed : {0u, 1u, 99u, 0xDEADBEEFu}) {
    TPlasma pl;
    ASSERT_TRUE(pl.Generate(1, 1, 1.0f, seed));
    SRand r;
    SRandInit(r, seed, -1, 1);
    int32_t v = 0;
    // Replays the four start draws; only the last one survives because all four points wrap to the
    // same pixel.
    for (int32_t i = 0; i < 4; ++i) v = 128 + SRandNext(r);
    EXPECT_EQ(pl.Value(0, 0), v);
    EXPECT_TRUE(v == 127 || v == 128);
  }
  // With a 64 grid the start points sit at multiples of 32, and no later step writes there, so
  // they keep their start values.
  TPlasma big;
  ASSERT_TRUE(big.Generate(64, 64, 1.0f, 5));
  for (const auto& pt : {TPoint{0, 0}, TPoint{32, 0}, TPoint{0, 32}, TPoint{32, 32}})
    EXPECT_TRUE(big.Value(pt.x, pt.y) == 127 || big.Value(pt.x, pt.y) == 128);
  // Only the seed differs, so at least one pixel must change.
  TPlasma other;
  ASSERT_TRUE(other.Generate(64, 64, 1.0f, 6));
  bool differs = false;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) differs |= other.Value(x, y) != big.Value(x, y);
  EXPECT_TRUE(differs);
  // A zero side makes Generate return false.
  EXPECT_FALSE(big.Generate(0, 5, 1.0f, 1));
}

// ---- Clouds and plasma over layers: bands against the references.

TEST(Clouds, BandsGiveTheReferencePixels) {
  // Roughness 256 means R 1.0 in the reference. The second record sets 0x80 on its mode byte, and
  // the reference receives the mode without that bit.
  const sFltObj4 recs[] = {Clouds(0xFF102030u, 0xFFE0D0C0u, 77, 256, bmStandard, 255),
                           Clouds(0x80FF0000u, 0xFF00FF00u, 78, 900, bmDifference | 0x80, 200),
                           Clouds(0xFF000000u, 0xFFFFFFFFu, 79, 3000, bmDodgeLinear, 128),
                           Clouds(0xFF336699u, 0xFF996633u, 80, 256, bmLuminosity, 255)};
  for (const SSetting& s : filtertest::Settings())
    for (const sFltObj4& rec : recs) {
      SCOPED_TRACE(s.Name() + " mode " + std::to_string(rec.data3.b2));
      ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
          [&] {
            auto L = AreaLayer(100, 150, 11, s);
            // An inset mask; when the setting is not partial, the destination is set to the same
            // rectangle.
            L->p.maskRect = sRect{{{3, 2, 97, 149}}};
            if (!s.part) L->p.dstRect = L->p.maskRect;
            return L;
          },
          [&](SAlgoLayer& A) { return FilterClouds4(&A.p, &rec, 16); },
          [&](SAlgoLayer& B) {
            // The reference receives the raw record fields, so any repacking in FilterClouds4 must
            // agree with Clouds above.
            RefClouds(B.p, Cardinal(rec.data0.all), Cardinal(rec.data1.all),
                      uint32_t(rec.data2.all), rec.data3.w0, rec.data3.b2 & 0x7F, rec.data3.b3);
            return true;
          }));
    }
}

TEST(Plasma, BandsGiveTheReferencePixelsInColourAndMonochrome) {
  for (const SSetting& s : filtertest::Settings())
    for (const bool mono : {false, true}) {
      SCOPED_TRACE(s.Name() + (mono ? " mono" : ""));
      // The seed takes the thread count: a reference for each.
      for (int32_t threads : filtertest::kThreadCounts) {
        const sFltObj4 rec = Plasma(0xABCD + threads, mono, 512, bmOverlay, 230);
        // The expected layer B is painted once per thread count, and each banded run must
        // reproduce it.
        const auto B = AreaLayer(130, 140, 12, s);
        // A monochrome plasma must equal clouds from opaque black to opaque white with the same
        // seed and roughness.
        if (mono)
          RefClouds(B->p, 0xFF000000u, 0xFFFFFFFFu, rec.data0.all, 512, bmOverlay, 230);
        else
          RefPlasmaColour(B->p, rec.data0.all, 512, bmOverlay, 230);
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsGive(
            *B, threads, [&] { return AreaLayer(130, 140, 12, s); },
            [&](SAlgoLayer& A) { return FilterPlasma4(&A.p, &rec, 16); }));
      }
    }
}

TEST(Clouds, APreviewSpanShowsThePatternOfTheWholeRun) {
  const sFltObj4 clouds = Clouds(0xFF000000u, 0xFFFFFFFFu, 5, 256, bmStandard, 255);
  const sFltObj4 plasma = Plasma(6, false, 300, bmStandard, 255);
  const sFltObj6 rocks = Rocks(7, 40, 30, 100, 20);
  for (int32_t which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    ASSERT_NO_FATAL_FAILURE(filtertest::ExpectSpanShowsWholeRun([&](SAlgoLayer& L) {
      // Selects clouds, colour plasma or clouds-and-rocks; the last takes a 24-byte record.
      return which == 0   ? FilterClouds4(&L.p, &clouds, 16)
             : which == 1 ? FilterPlasma4(&L.p, &plasma, 16)
                          : FilterCloudsRocks4(&L.p, &rocks, 24);
    }));
  }
}

TEST(Clouds, SecondModeWritesTheDifferenceOfTheCloudColourAndTheLayer) {
  SAlgoLayer std(64, 64, 3, true), dif(64, 64, 3, true);
  // The two records differ only in mode, so the standard run shows the cloud colour the difference
  // run used.
  const sFltObj4 a = Clouds(0xFF000000u, 0xFFFFFFFFu, 9, 256, bmStandard, 255);
  const sFltObj4 b = Clouds(0xFF000000u, 0xFFFFFFFFu, 9, 256, bmDifference, 255);
  ASSERT_TRUE(FilterClouds4(&std.p, &a, 16));
  ASSERT_TRUE(FilterClouds4(&dif.p, &b, 16));
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const sBGRA c{.all = std.At(x, y)}, o{.all = dif.Before(x, y)}, d{.all = dif.At(x, y)};
      // The green channel must be the absolute difference of the layer's previous value and the
      // cloud value, e.g. before 200 and cloud 90 give 110; alpha stays as it was.
      ASSERT_EQ(d.G, std::abs(int32_t(o.G) - int32_t(c.G)));
      ASSERT_EQ(d.A, o.A);
    }
}

TEST(Clouds, BadRecordsChangeNothing) {
  struct Case {
    const char* what;
    bool plasma;
    sFltObj4 rec;
    int32_t len;
  };
  // Unknown modes and wrong lengths must all fail. 0xFF is labelled 127 because the flag bit is
  // stripped, and plasma refuses 24 bytes as well as unknown modes.
  const Case cases[] = {
      {"clouds mode 23", false, Clouds(0xFF000000u, 0xFFFFFFFFu, 1, 256, 23, 255), 16},
      {"clouds mode 127", false, Clouds(0xFF000000u, 0xFFFFFFFFu, 1, 256, 0xFF, 255), 16},
      {"clouds of 8 bytes", false, Clouds(0xFF000000u, 0xFFFFFFFFu, 1, 256, 1, 255), 8},
      {"plasma mode 23", true, Plasma(1, false, 256, 23, 255), 16},
      {"mono plasma mode 40", true, Plasma(1, true, 256, 40, 255), 16},
      {"plasma of 24 bytes", true, Plasma(1, false, 256, 1, 255), 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SAlgoLayer L(40, 40, 3);
    EXPECT_FALSE(c.plasma ? FilterPlasma4(&L.p, &c.rec, c.len) : FilterClouds4(&L.p, &c.rec, c.len));
    // A refused record must leave every pixel equal to the backup.
    EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
  }
}

// ---- Clouds and rocks.

TEST(CloudsRocks, BandsGiveTheReferencePixels) {
  // Rocks takes the seed, pattern width and height, contrast and softness. Softness 0 gives soft
  // clouds, and any positive softness selects rocks with ridges.
  const sFltObj6 recs[] = {Rocks(31, 70, 50, 100, 0), Rocks(32, 500, 40, 1000, 30),
                           Rocks(33, 20, 20, 7, 1), Rocks(34, 90, 140, 50, 0)};
  for (const SSetting& s : filtertest::Settings())
    for (const sFltObj6& rec : recs) {
      SCOPED_TRACE(s.Name() + " seed " + std::to_string(rec.data2.all));
      ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
          [&] { return AreaLayer(120, 150, 13, s); },
          [&](SAlgoLayer& A) { return FilterCloudsRocks4(&A.p, &rec, 24); },
          [&](SAlgoLayer& B) {
            RefCloudsRocks(B.p, rec);
            return true;
          }));
    }
}

TEST(CloudsRocks, RidgesFollowTheSoftness) {
  // The pattern value n gives the mix t toward colour 2; colour 1 is 0 and
  // colour 2 is 255 in every channel, so t is the written value. At this
  // contrast the pattern stays near 128, so even softness 1 draws ridges.
  const std::vector<uint8_t> Q = RefPattern(60, 60, 10, true, 55);
  struct Case {
    int32_t soft;
  };
  for (const Case c : {Case{1}, Case{2}, Case{30}, Case{100}}) {
    SCOPED_TRACE(c.soft);
    SAlgoLayer L(60, 60, 4, true);
    L.p.layerPrt = true;
    sFltObj6 rec = Rocks(55, 60, 60, 10, c.soft);
    // Colour 1 becomes all ones and colour 2 opaque black, so the written red channel equals the
    // mix t.
    rec.data0.all = -1;
    rec.data1.all = int32_t(0xFF000000u);
    ASSERT_TRUE(FilterCloudsRocks4(&L.p, &rec, 24));
    bool sawRidge = false;
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 60; ++x) {
        const int32_t n = Q[size_t(y * 60 + x)], o = std::abs(n - 128);
        // Worked case: softness 30 and n 135 give o 7; since 14 < 30, t = trunc(7 * 17 + 0.5) =
        // 119.
        const int32_t t = 2 * o < c.soft ? int32_t(std::trunc(o * (510.0 / c.soft) + 0.5)) : 255;
        ASSERT_EQ(sBGRA{.all = L.At(x, y)}.R, t) << x << "," << y;
        if (c.soft == 1) {
          // At softness 1 only o 0 passes 2 * o < 1, so t is 0 exactly where the pattern is 128.
          ASSERT_EQ(t == 0, n == 128);
        }
        sawRidge |= t < 255;
      }
    EXPECT_TRUE(sawRidge);
  }
}

TEST(CloudsRocks, PatternCutToTheLayerAndTiledOverIt) {
  // A pattern larger than the layer is one tile; a small one repeats.
  SAlgoLayer big(50, 40, 1, true), small(50, 40, 1, true);
  big.p.layerPrt = small.p.layerPrt = true;
  // The 9000x9000 pattern is cut to the 50x40 layer, while the 20x20 one tiles across it.
  const sFltObj6 a = Rocks(8, 9000, 9000, 200, 0), b = Rocks(8, 20, 20, 200, 0);
  ASSERT_TRUE(FilterCloudsRocks4(&big.p, &a, 24));
  ASSERT_TRUE(FilterCloudsRocks4(&small.p, &b, 24));
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      // Shifts of one tile, across and diagonally, must give the same pixel.
      ASSERT_EQ(small.At(x, y), small.At(x + 20, y));
      ASSERT_EQ(small.At(x, y), small.At(x + 20, y + 20));
    }
  bool repeats = true;
  // Comparing row 3 with itself shifted by half the width must show a difference, so the cut
  // pattern does not repeat.
  for (int32_t x = 0; x < 25; ++x) repeats &= big.At(x, 3) == big.At(x + 25, 3);
  EXPECT_FALSE(repeats);
}

TEST(CloudsRocks, ZeroContrastKeepsTheLayerAndZeroSidesAreRefused) {
  struct Case {
    const char* what;
    sFltObj6 rec;
    int32_t len;
    bool result;
  };
  // Contrast 0 succeeds with the layer unchanged; a zero side or a 16-byte record fails.
  const Case cases[] = {
      {"contrast 0", Rocks(1, 40, 40, 0, 0), 24, true},
      {"width 0", Rocks(1, 0, 40, 100, 0), 24, false},
      {"height 0", Rocks(1, 40, 0, 100, 10), 24, false},
      {"16 bytes", Rocks(1, 40, 40, 100, 0), 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SAlgoLayer L(40, 40, 3);
    EXPECT_EQ(FilterCloudsRocks4(&L.p, &c.rec, c.len), c.result);
    EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
  }
}

TEST(CloudsRocks, BlurWeightsAndRadius) {
  std::vector<uint32_t> K;
  int32_t r = 0;
  // For 9 taps at sigma 1.5 the radius is 4. The weights peak at the centre, are symmetric and sum
  // to about 65536, one in 16-bit fixed point.
  GaussianWeights16(9, 1.5f, K, r);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(K[4], *std::max_element(K.begin(), K.end()));
  EXPECT_EQ(K[0], K[8]);
  uint32_t sum = 0;
  for (uint32_t k : K) sum += k;
  EXPECT_NEAR(double(sum), 65536.0, 5.0);
  // A longer span does not widen the radius past 4.
  GaussianWeights16(500, 1.5f, K, r);
  EXPECT_EQ(r, 4);
  // A single tap gets the whole weight.
  GaussianWeights16(1, 1.5f, K, r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(K[0], 65536u);
  // The ramp is read with an 8-bit fraction: index 0 gives 0 and index 128 gives 0.5.
  EXPECT_FLOAT_EQ(CosineRamp()[0], 0.0f);
  EXPECT_FLOAT_EQ(CosineRamp()[128], 0.5f);
}

}  // namespace
