/*
 * Checks the mosaic, median and diffuse filters. For each one, runs split into bands must give the
 * pixels of a single-pass reference on the layers AreaLayer builds for every setting. The median
 * is also checked against a plain sort of each pixel's whole window, written here. Other cases pin
 * the mosaic's grid alignment and its refusal of small sizes, the median's even-count rule and
 * all-transparent windows. The diffuse cases cover its use of the process-wide random generator,
 * its previews and its refusals.
 */
#include "main/filters/neighbourFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "main/filters/filterRandom.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterUtils.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/areaLayers.h"

namespace {

using filtertest::AreaLayer;
using filtertest::SAlgoLayer;
using filtertest::SamePixels;
using filtertest::SSetting;

// ---- Mosaic.

TEST(Mosaic, BandsGiveTheReferencePixels) {
  // Cell sizes run from single pixels to 1000, larger than the whole 100 by 150 layer; data1
  // carries the lock word.
  for (const SSetting& s : filtertest::Settings())
    for (int32_t size : {1, 7, 16, 100, 1000})
      for (int32_t lockWord : {0, 1}) {
        SCOPED_TRACE(s.Name() + " s " + std::to_string(size) + " lock " + std::to_string(lockWord));
        const sFltObj2 rec{{size}, {lockWord}};
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
            [&] {
              auto L = AreaLayer(100, 150, 31, s);
              // The mask is inset from the layer's edges; when the setting is not a part preview,
              // the destination covers the whole mask.
              L->p.maskRect = sRect{{{3, 2, 97, 149}}};
              if (!s.part) L->p.dstRect = L->p.maskRect;
              return L;
            },
            [&](SAlgoLayer& A) { return FilterMosaic4(&A.p, &rec, 8); },
            [&](SAlgoLayer& B) { return detail::FilterMosaic4Reference(&B.p, &rec, 8); }));
      }
}

TEST(Mosaic, CellsKeepToTheLayersGridAndAverageBeyondTheSelectionsLeftEdge) {
  // A 20 by 8 layer, grey 100 everywhere except a brighter column of 200 at x 4.
  SAlgoLayer L(20, 8, 1);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const Cardinal c = x == 4 ? 0xFFC8C8C8u : 0xFF646464u;
      L.layer.setPixel(x, y, c);
      L.flow.pixelAt(x, y)->all = c;
    }
  L.p.maskRect = L.p.dstRect = sRect{{{5, 0, 18, 8}}};
  const sFltObj2 rec{{4}, {0}};
  ASSERT_TRUE(FilterMosaic4(&L.p, &rec, 8));
  // The cell [4, 8) holds the bright column outside the selection: (200 + 3 *
  // 100) / 4; the next cells are plain; the last is cut at the right edge.
  EXPECT_EQ(L.At(5, 0), 0xFF7D7D7Du);
  EXPECT_EQ(L.At(7, 7), 0xFF7D7D7Du);
  EXPECT_EQ(L.At(4, 0), 0xFFC8C8C8u);  // outside: untouched
  // x 17 falls in the cell [16, 20), which the selection ends at 18. Its pixels are all 100, so
  // the value stays 0x64.
  EXPECT_EQ(L.At(17, 3), 0xFF646464u);
}

TEST(Mosaic, ACellSizeBelowOneIsRefused) {
  // Zero, negative and INT32_MIN sizes are all refused, and the layer must stay equal to its
  // backup.
  for (int32_t size : {0, -1, -64, INT32_MIN}) {
    SAlgoLayer L(40, 40, 3);
    const sFltObj2 rec{{size}, {0}};
    EXPECT_FALSE(FilterMosaic4(&L.p, &rec, 8)) << size;
    EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
  }
}

// ---- Median.

// The median as the definition has it: the window's values sorted; an even
// count takes the lower middle value when the two middle ones sum to at most
// 255, else the upper.
uint8_t SortedMedian(std::vector<uint8_t> v) {
  // An empty list, a window of transparent pixels only, gives 0 for that channel.
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t c = v.size();
  if (c % 2 == 1) return v[c / 2];
  const uint8_t lo = v[c / 2 - 1], hi = v[c / 2];
  // For example 127 and 128 sum to 255 and give 127, while 120 and 140 sum to 260 and give 140.
  return lo + hi <= 255 ? lo : hi;
}

// Every pixel recomputed from its whole window, nothing kept between pixels.
void PlainMedian(SAlgoLayer& L, int32_t r, bool keepAlpha) {
  // The destination rectangle is clamped to the layer, and pixels with a zero filter weight are
  // skipped.
  const sRect d = L.p.dstRect;
  for (int32_t y = std::max(d.y0, 0); y < std::min(d.y1, L.h); ++y)
    for (int32_t x = std::max(d.x0, 0); x < std::min(d.x1, L.w); ++x) {
      const int32_t m = FilterWeight(L.p, x, y);
      if (m == 0) continue;
      std::vector<uint8_t> b, g, red, a;
      for (int32_t j = y - r; j <= y + r; ++j)
        for (int32_t i = x - r; i <= x + r; ++i) {
          // Window positions past an edge are clamped, so edge rows and columns repeat.
          const sBGRA c{.all = L.Before(std::clamp(i, 0, L.w - 1), std::clamp(j, 0, L.h - 1))};
          // Alpha counts every pixel in the window, but colour values come only from pixels whose
          // alpha is not zero.
          a.push_back(c.A);
          if (c.A == 0) continue;
          b.push_back(c.B);
          g.push_back(c.G);
          red.push_back(c.R);
        }
      sBGRA out{.all = 0};
      out.B = SortedMedian(b);
      out.G = SortedMedian(g);
      out.R = SortedMedian(red);
      out.A = SortedMedian(a);
      sBGRA px{.all = L.layer.getColor(x, y)};
      // FilterWriter puts the median colour into the pixel at the mask weight m, keeping the alpha
      // when keepAlpha is set.
      FilterWriter(keepAlpha)(&px, out.all, Cardinal(m));
      L.layer.setPixel(x, y, px.all);
    }
}

TEST(Median, BandsGiveThePixelsOfWholeWindowsAtEveryThreadCount) {
  // Radii 1 and 2 take the small windows' sorted path, 4 the histograms.
  for (const SSetting& s : filtertest::Settings())
    for (int32_t r : {1, 2, 4})
      for (bool lockByte : {false, true}) {
        sFltObj2 rec{{0}, {0}};
        rec.data0.b0 = uint8_t(r);
        rec.data0.b1 = lockByte ? 1 : 0;
        // B and C start from the same seed; B is the plain median and C the library reference, and
        // they must agree before any threaded run is compared.
        auto B = AreaLayer(100, 150, 41, s), C = AreaLayer(100, 150, 41, s);
        // The alpha is kept when either the setting's lock or the record's lock byte is on.
        PlainMedian(*B, r, s.lock || lockByte);
        ASSERT_TRUE(detail::FilterMedian4Reference(&C->p, &rec, 8));
        ASSERT_TRUE(SamePixels(C->layer, B->layer, C->w, C->h));
        for (int32_t threads : filtertest::kThreadCounts) {
          SCOPED_TRACE(s.Name() + " threads " + std::to_string(threads) + " r " +
                       std::to_string(r) + (lockByte ? " lock byte" : ""));
          // A new pool per thread count; the filter splits its bands over it through p.pool.
          platform::BandPool pool(threads);
          auto A = AreaLayer(100, 150, 41, s);
          A->p.pool = &pool;
          ASSERT_TRUE(FilterMedian4(&A->p, &rec, 8));
          ASSERT_TRUE(SamePixels(A->layer, B->layer, A->w, A->h));
        }
      }
}

TEST(Median, EvenCountsTakeTheLowerOrUpperMiddleBySum) {
  struct Case {
    uint8_t v0, v1;
    uint8_t want;
  };
  // Four opaque pixels of red v0, v0, v1, v1 in the window, the rest
  // transparent: the sum of the middle values decides.
  for (const Case c : {Case{10, 200, 10}, Case{100, 250, 250}, Case{127, 128, 127},
                       Case{128, 128, 128}, Case{120, 140, 140}}) {
    SAlgoLayer L(5, 5, 1);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 5; ++x) {
        Cardinal px = 0;
        // The radius-1 window at (2, 2) holds four opaque pixels, red v0 on row 1 and v1 on row 3,
        // and five transparent ones. Nine alphas with five zeros give an alpha median of 0.
        if ((x == 1 || x == 3) && (y == 1 || y == 3))
          px = 0xFF000000u | Cardinal(y == 1 ? c.v0 : c.v1) << 16;
        L.layer.setPixel(x, y, px);
        L.flow.pixelAt(x, y)->all = px;
      }
    sFltObj2 rec{{0}, {0}};
    rec.data0.b0 = 1;
    rec.data0.b1 = 1;  // keep the alpha, so the colour shows on the transparent pixel
    ASSERT_TRUE(FilterMedian4(&L.p, &rec, 8));
    const sBGRA got{.all = L.At(2, 2)};
    EXPECT_EQ(got.R, c.want) << int(c.v0) << " " << int(c.v1);
    EXPECT_EQ(got.A, 0);
  }
  const int32_t h[256] = {};
  EXPECT_EQ(detail::MedianSearch(h, 1), 0);
}

TEST(Median, AnAllTransparentWindowGivesTransparentBlack) {
  SAlgoLayer L(6, 6, 1);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const Cardinal px = x < 3 && y < 3 ? 0x00FF8040u : 0xFF102030u;
      L.layer.setPixel(x, y, px);
      L.flow.pixelAt(x, y)->all = px;
    }
  sFltObj2 rec{{0}, {0}};
  rec.data0.b0 = 1;
  rec.data0.b1 = 1;  // the colour is put as found, even on transparent pixels
  ASSERT_TRUE(FilterMedian4(&L.p, &rec, 8));
  // The corner's window repeats the corner row and column: all transparent.
  EXPECT_EQ(L.At(0, 0), 0u);
  EXPECT_EQ(L.At(1, 1), 0u);
  // The opaque corner's window holds one colour only, so it keeps that colour.
  EXPECT_EQ(L.At(5, 5), 0xFF102030u);
}

// ---- Diffuse.

sFltObj4 Diffuse(int32_t r, int32_t mode, uint32_t seed, bool radial, bool lock) {
  // Record words: range, mode, seed, then flags in data3, with b0 for radial and b2 for the lock.
  sFltObj4 rec{{r}, {mode}, {int32_t(seed)}, {0}};
  rec.data3.b0 = radial ? 1 : 0;
  rec.data3.b2 = lock ? 1 : 0;
  return rec;
}

TEST(Diffuse, BandsGiveTheReferencePixelsAndLeaveTheGeneratorWhereItDoes) {
  struct Kind {
    int32_t r, mode;
    bool radial;
  };
  const Kind kinds[] = {{1, 0, false}, {6, 1, false}, {3, 2, false},
                        {5, 0, true},  {2, 1, true},  {9, 2, true}};
  for (const SSetting& s : filtertest::Settings())
    for (const Kind k : kinds) {
      SCOPED_TRACE(s.Name() + " r " + std::to_string(k.r) + " mode " + std::to_string(k.mode) +
                   (k.radial ? " radial" : ""));
      // The seed takes the thread count: a reference for each.
      for (int32_t threads : filtertest::kThreadCounts) {
        const sFltObj4 rec = Diffuse(k.r, k.mode, 4242 + threads, k.radial, s.lock);
        const auto B = AreaLayer(100, 150, 51, s);
        // The generator is seeded with 5 before the reference and 6 before the banded run. Both
        // must end in the same state, so the run's effect on the generator does not depend on its
        // state beforehand.
        FilterRandSeed(5);
        ASSERT_TRUE(detail::FilterDiffuse4Reference(&B->p, &rec, 16));
        const uint32_t after = FilterRandState();
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsGive(
            *B, threads, [&] { return AreaLayer(100, 150, 51, s); },
            [&](SAlgoLayer& A) {
              FilterRandSeed(6);
              const bool ok = FilterDiffuse4(&A.p, &rec, 16);
              EXPECT_EQ(FilterRandState(), after);
              return ok;
            }));
      }
    }
}

TEST(Diffuse, APreviewSpanShowsThePixelsOfTheWholeRun) {
  for (bool radial : {false, true}) {
    SCOPED_TRACE(radial);
    const sFltObj4 rec = Diffuse(4, 0, 99, radial, false);
    ASSERT_NO_FATAL_FAILURE(filtertest::ExpectSpanShowsWholeRun(
        [&](SAlgoLayer& L) { return FilterDiffuse4(&L.p, &rec, 16); }));
  }
}

TEST(Diffuse, RangeOneTakesANeighbourAndDarkerNeverLightens) {
  SAlgoLayer L(40, 40, 12, true);
  const sFltObj4 rec = Diffuse(1, 0, 7, false, false);
  ASSERT_TRUE(FilterDiffuse4(&L.p, &rec, 16));
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x) {
      bool found = false;
      for (int32_t j = y - 1; j <= y + 1; ++j)
        for (int32_t i = x - 1; i <= x + 1; ++i)
          found |= L.At(x, y) == L.Before(std::clamp(i, 0, L.w - 1), std::clamp(j, 0, L.h - 1));
      ASSERT_TRUE(found) << x << "," << y;
    }

  // An opaque square among transparent pixels, darker mode.
  SAlgoLayer D(20, 20, 13);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const Cardinal px = x >= 5 && x < 15 && y >= 5 && y < 15 ? 0xFF808080u : 0x00FFFFFFu;
      D.layer.setPixel(x, y, px);
      D.flow.pixelAt(x, y)->all = px;
    }
  for (bool radial : {false, true}) {
    const sFltObj4 dark = Diffuse(3, 1, 21, radial, false);
    ASSERT_TRUE(FilterDiffuse4(&D.p, &dark, 16));
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        const sBGRA a{.all = D.Before(x, y)}, b{.all = D.At(x, y)};
        // Only pixels that were opaque are checked: darker mode may not raise their alpha or red.
        if (a.A != 255) continue;
        ASSERT_LE(b.A, a.A);
        ASSERT_LE(b.R, a.R);
      }
  }
}

TEST(Diffuse, RecordsItCannotRunAreRefused) {
  // A record made under the other lock still seeds the process-wide
  // generator (its seed is 1 here), as the run it stands for did.
  struct Case {
    const char* name;
    sFltObj4 rec;
    bool layerLock;
    bool seeds;
  };
  const Case cases[] = {
      {"mode 3", Diffuse(2, 3, 1, false, false), false, false},
      {"mode -1", Diffuse(2, -1, 1, false, false), false, false},
      {"lock differs", Diffuse(2, 0, 1, false, true), false, true},
      {"lock differs the other way", Diffuse(2, 0, 1, true, false), true, true},
      {"radial range 32768", Diffuse(32768, 0, 1, true, false), false, false},
      {"radial range INT32_MAX", Diffuse(INT32_MAX, 0, 1, true, false), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SAlgoLayer L(40, 40, 3);
    // The layer's lock is set against the record's lock flag; in the two "lock differs" cases they
    // disagree.
    L.p.layerPrt = c.layerLock;
    FilterRandSeed(0xABCDEFu);
    EXPECT_FALSE(FilterDiffuse4(&L.p, &c.rec, 16));
    EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
    // Refused records leave the generator at 0xABCDEF, except the lock mismatches, which end at
    // the record's seed 1.
    EXPECT_EQ(FilterRandState(), c.seeds ? 1u : 0xABCDEFu);
  }
  // The largest radial range runs.
  SAlgoLayer L(40, 40, 3);
  // 32767 is the largest radial range that runs; 32768 is refused above.
  const sFltObj4 most = Diffuse(32767, 0, 1, true, false);
  EXPECT_TRUE(FilterDiffuse4(&L.p, &most, 16));
}

}  // namespace
