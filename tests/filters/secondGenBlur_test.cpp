// The second generation's Gaussian weights, Gaussian blur and clouds and
// rocks against plain references: a layer with transparent, half-transparent
// and opaque areas at a view position of its own, with and without a soft
// selection whose mask sits elsewhere and covers only part of the layer,
// lock on and off; then the edges of their parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "main/filters/blurFilters.h"
#include "main/filters/secondGenBlur.h"
#include "main/filters/secondGenClouds.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "tests/filters/referenceLayer.h"
#include "tests/filters/secondGenReference.h"

namespace {

using legacyref::SImage;
using legacyref::TWeights;


// The reference layer, many pixels made opaque. With a selection, a mask at
// view position (2, 9), so layer pixel (x, y) reads mask pixel (x - 3, y + 2);
// its soft values lie only in mask columns 12 .. 39 and rows 6 .. 29, so the
// filter rectangle starts inside the layer on every side.
struct SGenLayer : filtertest::SReferenceLayer {
  sRect rect{};

  SGenLayer(int32_t width, int32_t height, uint32_t seed, bool selection, bool lock)
      : SReferenceLayer(width, height, seed, lock, 40) {
    rect = sRect{{{0, 0, w, h}}};
    if (!selection) return;
    Select(seed, w + 10, h + 6, TPoint{2, 9}, {12, 6, 40, 30},
           [](uint32_t r) { return uint8_t(r < 40 ? 0 : r > 200 ? 255 : r); });
    EXPECT_TRUE(secondgenref::WeightRect(m, w, h, rect));
  }
};

TEST(SecondGenWeights, AxesAgainstTheFormula) {
  struct Case {
    int32_t n;
    float sigma;
    int32_t half;
  };
  // Sigma 100 over 500 positions weighs each below 0.01: no half extent.
  const Case cases[] = {{9, 1.5f, 4}, {500, 1.5f, 4}, {1, 1.5f, 1}, {2, 1.5f, 2},
                        {40, 5.0f, 11}, {500, 100.0f, 0}, {9, -1.5f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " positions, sigma " << c.sigma);
    std::vector<float> f, want;
    std::vector<uint32_t> k;
    int32_t half = -1, half16 = -1, wantHalf = -1;
    GaussianWeightsFloat(c.n, c.sigma, f, half);
    GaussianWeights16(c.n, c.sigma, k, half16);
    secondgenref::Weights(c.n, std::fabs(c.sigma), want, wantHalf);
    EXPECT_EQ(half, c.half);
    EXPECT_EQ(wantHalf, c.half);
    EXPECT_EQ(half16, c.half);
    EXPECT_EQ(f, want);
    ASSERT_EQ(k.size(), size_t(c.n));
    for (int32_t i = 0; i < c.n; ++i)
      EXPECT_EQ(k[size_t(i)], uint32_t(std::trunc(double(want[size_t(i)]) * 65536.0 + 0.5)));
  }
  // Two axes at once, each with its own length and sum.
  std::vector<float> a, b, a1, b1;
  int32_t ha = 0, hb = 0, ha1 = 0, hb1 = 0;
  GaussianWeightsFloat(30, 7, 2.0f, a, ha, b, hb);
  GaussianWeightsFloat(30, 2.0f, a1, ha1);
  GaussianWeightsFloat(7, 2.0f, b1, hb1);
  EXPECT_EQ(a, a1);
  EXPECT_EQ(b, b1);
  EXPECT_EQ(ha, ha1);
  EXPECT_EQ(hb, hb1);
}

TEST(SecondGenWeights, DegenerateSigmasAndLengths) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const float s : {0.0f, -0.0f, nan, 1e-45f}) {
    SCOPED_TRACE(s);
    std::vector<float> f;
    int32_t half = -1;
    GaussianWeightsFloat(5, s, f, half);
    EXPECT_EQ(f, (std::vector<float>{0, 0, 1, 0, 0}));
    EXPECT_EQ(half, 1);
  }
  std::vector<uint32_t> k;
  int32_t half = -1;
  GaussianWeights16(4, inf, k, half);
  EXPECT_EQ(k, (std::vector<uint32_t>{16384, 16384, 16384, 16384}));
  EXPECT_EQ(half, 3);
  GaussianWeights16(0, 1.5f, k, half);
  EXPECT_TRUE(k.empty());
  EXPECT_EQ(half, 0);
  GaussianWeights16(-3, 1.5f, k, half);
  EXPECT_TRUE(k.empty());
  EXPECT_EQ(half, 0);
}

// The older kernel sums the exponentials in double, this one in float: over
// many lengths and sigmas both reach as far and agree within one 16.16 unit,
// yet not everywhere exactly, so each keeps its own sums.
TEST(SecondGenWeights, DifferFromTheOlderKernelOnlyByTheirSums) {
  const float sigmas[] = {0.3f, 0.5f, 0.7f, 1.0f, 1.5f, 2.5f, 3.3f,
                          5.0f, 8.0f, 13.7f, 25.0f, 40.0f, 77.0f, 150.0f};
  int32_t differing = 0;
  for (int32_t n = 1; n <= 600; n += n < 64 ? 1 : 7)
    for (const float sigma : sigmas) {
      SCOPED_TRACE(testing::Message() << n << " positions, sigma " << sigma);
      detail::SOldGaussKernel old;
      detail::OldGaussKernel(sigma, n, old);
      std::vector<uint32_t> k;
      int32_t half = -1;
      GaussianWeights16(n, sigma, k, half);
      EXPECT_EQ(half, old.half);
      ASSERT_EQ(k.size(), old.w.size());
      bool same = true;
      for (size_t i = 0; i < k.size(); ++i) {
        EXPECT_LE(std::abs(int64_t(k[i]) - int64_t(old.w[i])), 1);
        same = same && int64_t(k[i]) == int64_t(old.w[i]);
      }
      differing += same ? 0 : 1;
    }
  EXPECT_GT(differing, 0);
  // One such case: 34 positions of sigma 3.3.
  detail::SOldGaussKernel old;
  detail::OldGaussKernel(3.3f, 34, old);
  std::vector<uint32_t> k;
  int32_t half = 0;
  GaussianWeights16(34, 3.3f, k, half);
  EXPECT_NE(std::vector<int64_t>(k.begin(), k.end()),
            std::vector<int64_t>(old.w.begin(), old.w.end()));
}

TEST(SecondGenBlur, GivesTheReferencePixels) {
  for (const bool selection : {false, true})
    for (const bool lock : {false, true})
      for (const float sigma : {0.7f, 2.5f, -3.0f}) {
        SCOPED_TRACE(testing::Message() << "sigma " << sigma << (selection ? ", selection" : "")
                                        << (lock ? ", locked" : ""));
        SGenLayer L(48, 40, 3, selection, lock);
        SImage want = L.before;
        secondgenref::GaussianBlur(std::fabs(sigma), lock, L.before, want, L.m, L.rect);
        ASSERT_NE(want.px, L.before.px);
        ASSERT_TRUE(GaussianBlurOld(*L.src, *L.layer, L.Mask(), sigma));
        EXPECT_EQ(L.Pixels(), want.px);
      }
}

// Columns left of the filter rectangle count as transparent taps of the
// temporary image, columns right of it do not count: on an opaque layer a
// hard selection's left edge loses alpha, its right edge keeps it.
TEST(SecondGenBlur, LeftEdgeOfTheSelectionReadsTransparentTaps) {
  SGenLayer L(48, 40, 5, false, false);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      L.layer->Image()->setPixel(x, y, 0xFF406080u);
      L.src->setPixel(x, y, 0xFF406080u);
    }
  ASSERT_TRUE(L.mask.createMask(48, 40));
  L.mask.viewPos = L.layer->viewPos;
  for (int32_t y = 10; y < 20; ++y)
    for (int32_t x = 10; x < 30; ++x) L.mask.Image()->setPixel(x, y, uint8_t(255));
  ASSERT_TRUE(GaussianBlurOld(*L.src, *L.layer, &L.mask, 2.0f));
  EXPECT_LT(L.layer->Image()->getColor(10, 15) >> 24, 255u);
  EXPECT_EQ(L.layer->Image()->getColor(29, 15) >> 24, 255u);
  EXPECT_EQ(L.layer->Image()->getColor(9, 15), 0xFF406080u);
}

TEST(SecondGenBlur, SigmasThatChangeNothingOrFail) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float sigma;
    bool result;
    bool copied;  // the source copied back over the layer
  };
  const Case cases[] = {
      {"sigma 0", 0.0f, true, true},
      {"sigma -0", -0.0f, true, true},
      {"sigma NaN", nan, false, false},
      {"sigma infinite", inf, false, false},
      {"sigma -infinite", -inf, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SGenLayer L(48, 40, 9, true, false);
    // A source unlike the layer shows whether it was copied back.
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 48; ++x) L.src->setPixel(x, y, 0x80102030u);
    EXPECT_EQ(GaussianBlurOld(*L.src, *L.layer, L.Mask(), c.sigma), c.result);
    if (c.copied)
      EXPECT_EQ(L.Pixels(), std::vector<Cardinal>(48 * 40, 0x80102030u));
    else
      EXPECT_EQ(L.Pixels(), L.before.px);
  }
}

// A huge sigma weighs every position alike: on 48 columns each weight is
// 1/48, every tap counts and the blur is a plain box of 49 taps; past 100
// positions no weight reaches 0.01, no tap counts and nothing is written.
TEST(SecondGenBlur, HugeSigmaSpreadsEvenlyOrReachesNothing) {
  {
    SGenLayer L(48, 40, 9, false, false);
    SImage want = L.before;
    secondgenref::GaussianBlur(1e30f, false, L.before, want, L.m, L.rect);
    ASSERT_NE(want.px, L.before.px);
    ASSERT_TRUE(GaussianBlurOld(*L.src, *L.layer, L.Mask(), 1e30f));
    EXPECT_EQ(L.Pixels(), want.px);
  }
  SGenLayer L(120, 110, 9, false, false);
  ASSERT_TRUE(GaussianBlurOld(*L.src, *L.layer, L.Mask(), 1e30f));
  EXPECT_EQ(L.Pixels(), L.before.px);
}

TEST(SecondGenBlur, SelectionBesideTheLayerFails) {
  SGenLayer L(48, 40, 4, false, false);
  ASSERT_TRUE(L.mask.createMask(20, 20));
  L.mask.viewPos = TPoint{200, 200};
  L.mask.Image()->setPixel(3, 3, uint8_t(255));
  EXPECT_FALSE(GaussianBlurOld(*L.src, *L.layer, &L.mask, 2.0f));
  EXPECT_EQ(L.Pixels(), L.before.px);
}

// ---- Clouds and rocks.

TEST(SecondGenClouds, RampOfTheEnlargedCells) {
  const std::array<uint8_t, 256>& r = ByteCosineRamp();
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[128], 128);
  EXPECT_EQ(r[255], 255);
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(r[size_t(i)], secondgenref::Ramp(i)) << i;
}

TEST(SecondGenClouds, PatternGivesTheReference) {
  struct Case {
    int32_t w, h, contrast;
    bool rocks;
    uint32_t seed;
  };
  // Sizes below, between and above the octaves' cells; contrasts that stay
  // soft and that saturate to 0 (where the blur keeps what the pattern held).
  const Case cases[] = {{1, 1, 40, false, 1},      {2, 5, 40, false, 7},
                        {13, 9, 25, false, 12345}, {70, 33, 60, true, 99},
                        {130, 66, 300, false, 5},  {64, 64, 2000, false, 0xDEADBEEF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", contrast " << c.contrast
                                    << (c.rocks ? ", rocks" : ""));
    std::vector<uint8_t> prior(size_t(c.w) * size_t(c.h));
    uint32_t s = c.seed;
    for (uint8_t& v : prior) v = uint8_t(filtertest::NextBits(s) >> 24);
    std::vector<uint8_t> got = prior, want = prior;
    ASSERT_TRUE(MakeCloudsRocksOldPattern(c.w, c.h, c.contrast, c.rocks, c.seed, got));
    secondgenref::Pattern(c.w, c.h, c.contrast, c.rocks, c.seed, want);
    EXPECT_EQ(got, want);
  }
  std::vector<uint8_t> wrong(10, 0);
  EXPECT_FALSE(MakeCloudsRocksOldPattern(3, 3, 40, false, 1, wrong));
  EXPECT_EQ(wrong, std::vector<uint8_t>(10, 0));
  EXPECT_FALSE(MakeCloudsRocksOldPattern(0, 3, 40, false, 1, wrong));
}

TEST(SecondGenClouds, GivesTheReferencePixels) {
  struct Case {
    const char* what;
    int32_t tw, th, contrast, softness;
    bool rocks;
  };
  const Case cases[] = {
      {"clouds 13 x 9", 13, 9, 30, 0, false},
      {"clouds larger than the layer", 500, 600, 45, 0, false},
      {"clouds 20 x 16, strong", 20, 16, 150, 60, false},
      {"rocks 20 x 16", 20, 16, 150, 60, true},
      {"rocks, softness 0", 17, 11, 150, 0, true},
      {"rocks, softness 1", 17, 11, 150, 1, true},
  };
  const Cardinal color = 0xC0FF8020u, base = 0x60204080u;
  for (const bool selection : {false, true})
    for (const bool lock : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (selection ? ", selection" : "")
                                        << (lock ? ", locked" : ""));
        SGenLayer L(48, 40, 21, selection, lock);
        TChannel flow(64, 64);
        flow.PixelFill(7);
        const int32_t w = std::min(c.tw, 48), h = std::min(c.th, 40);
        std::vector<uint8_t> pattern(size_t(w) * size_t(h), 7);
        secondgenref::Pattern(w, h, c.contrast, c.rocks, 4242, pattern);
        SImage want = L.before;
        secondgenref::CloudsRocks(color, base, w, h, pattern, c.rocks, c.softness, lock, want, L.m,
                                  L.rect);
        ASSERT_TRUE(CloudsRocksOld(*L.src, *L.layer, L.Mask(), flow, color, base, 4242, c.tw,
                                   c.th, c.contrast, c.softness, c.rocks));
        EXPECT_EQ(L.Pixels(), want.px);
        // The pattern is left in the channel's top-left corner.
        bool same = true;
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x)
            same = same && flow.getColor(x, y) == pattern[size_t(y) * size_t(w) + size_t(x)];
        EXPECT_TRUE(same);
        EXPECT_EQ(flow.getColor(63, 63), 7);
      }
}

// The tile columns start at the layer's left edge, whatever the selection;
// the rows at the selection's top. The same seed gives the same picture, a
// channel too small for the pattern is left alone.
TEST(SecondGenClouds, TilesStartAtTheLeftEdgeAndRepeat) {
  SGenLayer a(48, 40, 8, true, false), b(48, 40, 8, true, false);
  TChannel fa(64, 64), small(4, 4);
  fa.PixelFill(0);
  small.PixelFill(9);
  ASSERT_GT(a.rect.x0 % 10, 0);
  ASSERT_TRUE(CloudsRocksOld(*a.src, *a.layer, a.Mask(), fa, 0xFFFFFFFFu, 0xFF000000u, 77, 10, 8,
                             40, 0, false));
  ASSERT_TRUE(CloudsRocksOld(*b.src, *b.layer, b.Mask(), small, 0xFFFFFFFFu, 0xFF000000u, 77, 10,
                             8, 40, 0, false));
  EXPECT_EQ(a.Pixels(), b.Pixels());
  EXPECT_EQ(small.getColor(0, 0), 9);
  EXPECT_EQ(small.getColor(3, 3), 9);
  // On the selection's pixels of full weight the grey is the pattern at
  // (x mod 10, (y - top) mod 8).
  for (int32_t y = a.rect.y0; y < a.rect.y1; ++y)
    for (int32_t x = a.rect.x0; x < a.rect.x1; ++x)
      if (a.m[size_t(y) * 48 + size_t(x)] == 255) {
        const uint32_t grey = a.layer->Image()->getColor(x, y) & 0xFFu;
        ASSERT_EQ(grey, fa.getColor(x % 10, (y - a.rect.y0) % 8)) << x << ", " << y;
      }
}

TEST(SecondGenClouds, RecordsThatChangeNothingOrFail) {
  struct Case {
    const char* what;
    int32_t tw, th, contrast;
    bool result, copied;
  };
  const Case cases[] = {
      {"contrast 0", 10, 10, 0, true, true},
      {"contrast negative", 10, 10, -5, true, true},
      {"tile width 0", 0, 10, 40, false, false},
      {"tile height 0", 10, 0, 40, false, false},
      {"tile negative", -4, 10, 40, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SGenLayer L(48, 40, 2, false, false);
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 48; ++x) L.src->setPixel(x, y, 0x80102030u);
    TChannel flow(64, 64);
    flow.PixelFill(3);
    EXPECT_EQ(CloudsRocksOld(*L.src, *L.layer, L.Mask(), flow, 0xFFFFFFFFu, 0xFF000000u, 1, c.tw,
                             c.th, c.contrast, 10, true),
              c.result);
    if (c.copied)
      EXPECT_EQ(L.Pixels(), std::vector<Cardinal>(48 * 40, 0x80102030u));
    else
      EXPECT_EQ(L.Pixels(), L.before.px);
    EXPECT_EQ(flow.getColor(0, 0), 3);
  }
}

}  // namespace
