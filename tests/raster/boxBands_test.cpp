// Bands of a box over band pools: the cuts, and a stack of layers composited
// into a view band by band (the shape of a document's composite), equal at
// 1, 2, 4 and 8 threads.
#include "main/raster/boxBands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "main/raster/layerMode.h"
#include "main/raster/replayRandom.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/tiles.h"

namespace box_bands_test {
namespace {

using platform::BandPool;

constexpr int32_t kThreadCounts[] = {1, 2, 4, 8};

BandPool& PoolOf(int32_t threads) {
  static BandPool pools[] = {BandPool(1), BandPool(2), BandPool(4), BandPool(8)};
  for (BandPool& pool : pools)
    if (pool.ThreadCount() == threads) return pool;
  return pools[0];
}

struct SRows {
  int32_t y, h;
  bool operator==(const SRows&) const = default;
};

void PrintTo(const SRows& r, std::ostream* os) {
  *os << "rows " << r.y << " + " << r.h;
}

std::vector<SRows> RowsOf(const SBoxBands& bands) {
  std::vector<SRows> out;
  for (int32_t i = 0; i < bands.count; ++i) {
    const sBox b = bands.Band(i);
    EXPECT_EQ(b.x, bands.box.x);
    EXPECT_EQ(b.w, bands.box.w);
    out.push_back(SRows{b.y, b.h});
  }
  return out;
}

TEST(BoxBands, CutsLieAtMultiplesOfTheBandRowsOfTheImage) {
  struct Case {
    sBox box;
    int32_t rows;
    std::vector<SRows> expected;
  };
  const Case cases[] = {
      {{3, 10, 50, 100}, 32, {{10, 22}, {32, 32}, {64, 32}, {96, 14}}},
      {{0, 0, 8, 64}, 32, {{0, 32}, {32, 32}}},
      {{0, 40, 8, 10}, 32, {{40, 10}}},
      {{0, 31, 8, 2}, 32, {{31, 1}, {32, 1}}},
      {{0, -5, 8, 10}, 4, {{-5, 1}, {-4, 4}, {0, 4}, {4, 1}}},
      {{0, 7, 8, 5}, 1, {{7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}}},
      {{0, 7, 8, 50}, 0, {{7, 50}}},
      {{0, 7, 8, 50}, -3, {{7, 50}}},
      {{0, 7, 8, 0}, 16, {}},
      {{0, 7, 0, 9}, 16, {}},
      {{0, 7, 8, -4}, 16, {}},
      {{0, INT32_MAX - 10, 8, 10}, 8, {{INT32_MAX - 10, 3}, {INT32_MAX - 7, 7}}},
  };
  for (const Case& c : cases) {
    const SBoxBands bands(c.box, c.rows);
    EXPECT_EQ(RowsOf(bands), c.expected)
        << "box y " << c.box.y << " h " << c.box.h << ", rows " << c.rows;
    EXPECT_EQ(bands.Band(bands.count).h, 0);
    EXPECT_EQ(bands.Band(-1).h, 0);
  }
}

// A layer as a composite reads it: tiles, the blend record, and where its
// tiles lie against the view (the view box moved by origin).
struct SLayer {
  std::unique_ptr<CBlockVMTC> image;
  SLayerBlendInfo blend;
  TPoint origin;
};

std::vector<SLayer> MakeStack(int32_t w, int32_t h, bool withDissolve) {
  std::mt19937 rng(12345);
  const TLayerMode modes[] = {LM_STD, LM_MUL, LM_SCR, LM_OVLY, LM_ADD, LM_HUE};
  std::vector<SLayer> stack;
  for (size_t k = 0; k < std::size(modes); ++k) {
    SLayer L;
    L.origin = TPoint{int32_t(rng() % 41) - 20, int32_t(rng() % 41) - 20};
    L.image = std::make_unique<CBlockVMTC>(w + 40, h + 40);
    // Strokes of varied colour and alpha, some tiles left empty.
    for (int32_t y = 0; y < h + 40; ++y) {
      for (int32_t x = 0; x < w + 40; ++x) {
        if (((x >> 5) + (y >> 5) + int32_t(k)) % 4 == 0) continue;
        const uint32_t v = rng();
        L.image->setPixel(x, y, (v & 0x00FFFFFFu) | ((v >> 24) | 0x20u) << 24);
      }
    }
    L.blend.FLayerMode = modes[k];
    L.blend.FOpacity = uint8_t(255 - 30 * k);
    L.blend.ditherEnable = withDissolve && k == 2;
    L.blend.dither = 140;
    SRandInit(L.blend.dizRand, 777, 0, 255);
    stack.push_back(std::move(L));
  }
  return stack;
}

// The canvas and every layer over the rows of band.
void CompositeBand(TMTC& view, const std::vector<SLayer>& stack, const sBox& band) {
  sBox fill = band;
  view.fillBox(fill, 0xFFF0E8E0u);
  for (const SLayer& L : stack) {
    TPoint d{band.x, band.y};
    sBox b{band.x + L.origin.x + 20, band.y + L.origin.y + 20, band.w, band.h};
    (void)L.image->layerBltTo(view, L.blend, d, b, false);
  }
}

testing::AssertionResult SamePixels(const TMTC& a, const TMTC& b) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.getColor(x, y) != b.getColor(x, y))
        return testing::AssertionFailure() << "pixel " << x << "," << y;
  return testing::AssertionSuccess();
}

TEST(BoxBands, ALayerStackCompositedInBandsIsTheSameAtEveryThreadCount) {
  constexpr int32_t kW = 301, kH = 517;
  const sBox boxes[] = {{0, 0, kW, kH}, {17, 45, 200, 333}, {0, 500, kW, 17}};
  for (const bool dissolve : {false, true}) {
    const std::vector<SLayer> stack = MakeStack(kW, kH, dissolve);
    for (const sBox& box : boxes) {
      // The composite of the box in one piece, on this thread.
      TMTC whole(kW, kH);
      whole.fillAll(0);
      CompositeBand(whole, stack, box);
      std::unique_ptr<TMTC> first;
      for (const int32_t threads : kThreadCounts) {
        SCOPED_TRACE(testing::Message() << (dissolve ? "with" : "without") << " dissolve, box y "
                                        << box.y << ", " << threads << " threads");
        auto view = std::make_unique<TMTC>(kW, kH);
        view->fillAll(0);
        EXPECT_TRUE(RunBoxBands(PoolOf(threads), box, 32,
                                [&](const sBox& band) { CompositeBand(*view, stack, band); }));
        if (first == nullptr) {
          first = std::move(view);
          // Per-pixel modes give the pixels of the box in one piece; the
          // dissolve pattern restarts at every band.
          if (!dissolve) {
            EXPECT_TRUE(SamePixels(*first, whole));
          }
          continue;
        }
        ASSERT_TRUE(SamePixels(*view, *first));
      }
    }
  }
}

TEST(BoxBands, BandsCommitTilesOfTheirOwnRowsAndWarnOnceOnTheCallingThread) {
  constexpr int32_t kW = 250, kH = 700;
  const std::vector<SLayer> stack = MakeStack(kW, kH, false);
  TMTC view(kW, kH);
  view.fillAll(0);
  CompositeBand(view, stack, sBox{0, 0, kW, kH});
  const sBox box{5, 3, 240, 690};
  // Each band keeps its rows of the view in a tiled cache (as a layer set
  // keeps its composite); bands of whole tiles never share a tile.
  const auto cacheBands = [&](BandPool& pool, CBlockVMTC& cache) {
    return RunBoxBands(pool, box, 32, [&](const sBox& band) {
      TPoint d{band.x, band.y};
      sBox b = band;
      (void)cache.bltFrom(view, d, b, 255);
    });
  };
  CBlockVMTC reference(kW, kH);
  ASSERT_TRUE(cacheBands(PoolOf(1), reference));
  for (const int32_t threads : kThreadCounts) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    CBlockVMTC cache(kW, kH);
    WarningCollector warnings;
    ASSERT_TRUE(cacheBands(PoolOf(threads), cache));
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(cache.getImageDataBytes(),
              uint64_t(cache.getCommitBlockCount()) * cache.BlockBytes());
    EXPECT_EQ(testsupport::CommitArt(cache), testsupport::CommitArt(reference));
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        ASSERT_EQ(cache.getColor(x, y), reference.getColor(x, y)) << x << "," << y;

    // No tile memory: every tile of the box fails, in whichever band, and the
    // failures count in the caller's scope, which warns once.
    CBlockVMTC empty(kW, kH);
    int32_t failed = 0;
    {
      CCommitWarningScope scope;
      testsupport::NoTileMemory none;
      ASSERT_TRUE(cacheBands(PoolOf(threads), empty));
      failed = scope.failures();
      EXPECT_EQ(warnings.count(), 0);
    }
    EXPECT_EQ(failed, 8 * 22);  // tile columns 0..7, rows 0..21
    EXPECT_EQ(warnings.messages(), std::vector<std::string>{testsupport::kCommitFailed});
    EXPECT_EQ(empty.getCommitBlockCount(), 0);
    EXPECT_EQ(empty.getImageDataBytes(), 0u);
    // Without a scope of its own the call warns once by itself.
    warnings.clear();
    {
      testsupport::NoTileMemory none;
      ASSERT_TRUE(cacheBands(PoolOf(threads), empty));
    }
    EXPECT_EQ(warnings.count(), 1);
  }
}

}  // namespace
}  // namespace box_bands_test
