// The reduced levels and ripmaps built over band pools of 1, 2, 4 and 8
// threads: every tile (commit, background, the whole tile memory) equals what
// one thread makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "main/raster/ripmap.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/system/bandPool.h"
#include "support/tiles.h"

namespace {

using platform::BandPool;
using testsupport::kCommitFailed;

constexpr int32_t kThreadCounts[] = {2, 4, 8};

// One pool of each count for the whole program.
BandPool& PoolOf(int32_t threads) {
  // Function-local statics: the four pools are built on the first call and then reused by every
  // test for the rest of the program.
  static BandPool pools[] = {BandPool(1), BandPool(2), BandPool(4), BandPool(8)};
  for (BandPool& pool : pools)
    if (pool.ThreadCount() == threads) return pool;
  // Any count other than 1, 2, 4 or 8 falls back to the one-thread pool.
  return pools[0];
}

// Odd sizes, from one pixel to several bands' worth of work.
const sSize kSizes[] = {{1, 1}, {33, 17}, {1031, 263}, {3001, 37}, {45, 2001}};

// Every tile record and every byte of tile memory of two images alike.
template <class Image>
testing::AssertionResult SameTiles(const Image& a, const Image& b) {
  // The grids are compared first, so the loops below index both images only within a grid they
  // share.
  if (a.RepeatSize().x != b.RepeatSize().x || a.RepeatSize().y != b.RepeatSize().y)
    return testing::AssertionFailure() << "grids differ";
  for (int32_t r = 0; r < a.RepeatSize().y; ++r) {
    for (int32_t c = 0; c < a.RepeatSize().x; ++c) {
      const SBlockPack& p = *a.seekBlockBP(c, r);
      const SBlockPack& q = *b.seekBlockBP(c, r);
      if (p.commit != q.commit)
        return testing::AssertionFailure() << "tile " << c << "," << r << ": commit differs";
      // The background is compared for committed tiles as well as uncommitted ones.
      if (p.bgCol.all != q.bgCol.all)
        return testing::AssertionFailure() << "tile " << c << "," << r << ": background differs";
      // Pixels are compared only for committed tiles. The commit flags already match here, and p's
      // length is used for both tiles.
      if (p.commit && std::memcmp(p.vAddr, q.vAddr, p.vLength) != 0)
        return testing::AssertionFailure() << "tile " << c << "," << r << ": pixels differ";
    }
  }
  return testing::AssertionSuccess();
}

// A tile of each kind, chosen per tile: never painted, uniform with a
// background of its own, a few pixels painted, every pixel painted. Colours
// and alphas vary, 0 and 255 among them.
template <class Image>
void Paint(Image& img, uint32_t seed) {
  // A fixed seed gives the same painting each time, so two runs at different thread counts start
  // from equal images.
  std::mt19937 rng(seed);
  const int32_t u = img.BlockUnitSize();
  for (int32_t r = 0; r < img.RepeatSize().y; ++r) {
    for (int32_t c = 0; c < img.RepeatSize().x; ++c) {
      // Kind 0 leaves the tile as it is, kind 1 sets only its background, kind 2 paints five
      // random pixels, and kind 3 paints all u * u pixels.
      const uint32_t kind = rng() % 4;
      const auto value = [&] {
        const uint32_t v = rng();
        // The top three bits of v pick the alpha: 0 gives 0, 1 gives 255, and 2 to 7 take the top
        // byte. For example, v = 0x3xxxxxxx gives 255.
        const uint32_t a = (v >> 29) == 0 ? 0 : (v >> 29) == 1 ? 255 : v >> 24;
        return (v & 0x00FFFFFFu) | a << 24;
      };
      if (kind == 1) {
        // The false argument lets the tile keep only a background of its own.
        img.seekBlockBP(c, r, false)->bgCol.all = value();
      } else if (kind >= 2) {
        const int32_t n = kind == 2 ? 5 : u * u;
        for (int32_t i = 0; i < n; ++i) {
          // Kind 3 walks the tile row by row: with u = 32, i = 33 lands at (1, 1) inside tile (c,
          // r).
          const int32_t x = c * u + (kind == 2 ? int32_t(rng() % uint32_t(u)) : i % u);
          const int32_t y = r * u + (kind == 2 ? int32_t(rng() % uint32_t(u)) : i / u);
          img.setPixel(x, y, value());
        }
      }
    }
  }
}

// A layer's or a mask's five levels, level 0 painted, refreshed over pool.
template <class Image>
std::vector<std::unique_ptr<Image>> RefreshedLevels(sSize size, int32_t edge, BandPool& pool,
                                                    uint32_t seed) {
  std::vector<std::unique_ptr<Image>> level;
  for (int32_t k = 0; k <= 4; ++k) {
    // Size and edge halve together, so every level keeps level 0's tile grid. For 1031 x 263 at
    // edge 32, the levels are 516 x 132 at 16, 258 x 66 at 8, 129 x 33 at 4 and 65 x 17 at 2, all
    // 33 x 9 tiles.
    level.push_back(std::make_unique<Image>(size.x, size.y, edge >> k));
    size = sSize{(size.x + 1) / 2, (size.y + 1) / 2};
  }
  Paint(*level[0], seed);
  // Some lower tiles hold memory from before, which a refresh must release.
  Paint(*level[1], seed + 1);
  // The levels are refreshed from the top down, so each level reads the already refreshed level
  // above it. The INT32_MAX rectangle covers every tile.
  for (size_t k = 1; k < level.size(); ++k) {
    // Only the branch for this Image is instantiated, so each type calls its own halving function.
    if constexpr (std::is_same_v<Image, CBlockVMTC>) {
      EXPECT_TRUE(
          HalveLevelTilesVMTC(*level[k], *level[k - 1], sRect{0, 0, INT32_MAX, INT32_MAX}, pool));
    } else {
      EXPECT_TRUE(
          HalveLevelTilesVCH(*level[k], *level[k - 1], sRect{0, 0, INT32_MAX, INT32_MAX}, pool));
    }
  }
  return level;
}

template <class Image>
void CheckLevels(int32_t edge) {
  BandPool& one = PoolOf(1);
  for (const sSize size : kSizes) {
    // The seed depends on the size but not on the pool, so the reference and every thread count
    // paint alike. For example, 33 x 17 gives 33 * 7919 + 17 = 261344.
    const uint32_t seed = uint32_t(size.x * 7919 + size.y);
    // The reference is built once per size, on one thread.
    const auto reference = RefreshedLevels<Image>(size, edge, one, seed);
    for (const int32_t threads : kThreadCounts) {
      SCOPED_TRACE(testing::Message()
                   << size.x << " x " << size.y << ", " << threads << " threads");
      BandPool& pool = PoolOf(threads);
      const auto levels = RefreshedLevels<Image>(size, edge, pool, seed);
      // Level 0 is skipped because both runs paint it identically.
      for (size_t k = 1; k < levels.size(); ++k)
        ASSERT_TRUE(SameTiles(*levels[k], *reference[k])) << "level " << k;
    }
  }
}

TEST(RipmapBands, ReducedLevelsOfLayersAreTheSameAtEveryThreadCount) {
  // Layers start from 32-pixel tiles and masks from 64-pixel tiles.
  CheckLevels<CBlockVMTC>(32);
}

TEST(RipmapBands, ReducedLevelsOfMasksAreTheSameAtEveryThreadCount) {
  CheckLevels<CBlockVCH>(64);
}

TEST(RipmapBands, APartOfTheLevelIsRefreshedAlike) {
  BandPool& one = PoolOf(1);
  // The rectangles are in tiles of the 33 x 10 grid: one inside the grid, a single corner tile,
  // one starting above row 0 and running past column 32, and one ending at the last column.
  const sRect parts[] = {{3, 2, 20, 9}, {0, 0, 1, 1}, {10, -5, 40, 3}, {31, 8, 33, 9}};
  for (const sRect& part : parts) {
    for (const int32_t threads : kThreadCounts) {
      SCOPED_TRACE(testing::Message() << part.x0 << "," << part.y0 << " - " << part.x1 << ","
                                      << part.y1 << ", " << threads << " threads");
      BandPool& pool = PoolOf(threads);
      std::unique_ptr<CBlockVMTC> made[2];
      // Each pass builds fresh images, so the one-thread result and the pool result start from
      // equal tiles.
      for (int32_t i = 0; i < 2; ++i) {
        CBlockVMTC top(1031, 301, 32);
        Paint(top, 5);
        // 516 x 151 at edge 16 has the same 33 x 10 grid as 1031 x 301 at 32. It is painted so
        // that the tiles outside the part must also match afterwards.
        made[i] = std::make_unique<CBlockVMTC>(516, 151, 16);
        Paint(*made[i], 6);
        EXPECT_TRUE(HalveLevelTilesVMTC(*made[i], top, part, i == 0 ? one : pool));
      }
      ASSERT_TRUE(SameTiles(*made[1], *made[0]));
    }
  }
}

// The six ripmap builders over one source, each into a cleared destination.
enum class THalve { Width, Height, Both };

template <class Image>
std::unique_ptr<Image> BuiltRipmap(const Image& src, THalve how, const sRect& rect,
                                   BandPool& pool) {
  // Only the halved sides shrink, rounding up. For example, 1031 x 263 becomes 516 x 263 for
  // Width, 1031 x 132 for Height and 516 x 132 for Both.
  const int32_t w = how == THalve::Height ? src.Width() : (src.Width() + 1) / 2;
  const int32_t h = how == THalve::Width ? src.Height() : (src.Height() + 1) / 2;
  auto dst = std::make_unique<Image>(w, h, src.BlockUnitSize());
  Paint(*dst, 99);  // what a build writes over and what it leaves
  bool ok = false;
  if constexpr (std::is_same_v<Image, CBlockVMTC>) {
    ok = how == THalve::Width    ? MakeHalfSizeVMTC(*dst, src, rect, pool)
         : how == THalve::Height ? MakeHalfSizeVMTC2(*dst, src, rect, pool)
                                 : MakeHalfSizeBlock(*dst, src, rect, pool);
  } else {
    ok = how == THalve::Width    ? MakeHalfSizeVCH(*dst, src, rect, pool)
         : how == THalve::Height ? MakeHalfSizeVCH2(*dst, src, rect, pool)
                                 : MakeHalfSizeVCH3(*dst, src, rect, pool);
  }
  EXPECT_TRUE(ok);
  return dst;
}

template <class Image>
void CheckRipmaps(int32_t edge) {
  BandPool& one = PoolOf(1);
  for (const sSize size : kSizes) {
    Image src(size.x, size.y, edge);
    Paint(src, uint32_t(size.x + 31 * size.y));
    // The second rectangle starts inside the image and stops one column short. For 1031 x 263 it
    // runs from 343,52 to 1030,263.
    const sRect rects[] = {{0, 0, size.x, size.y}, {size.x / 3, size.y / 5, size.x - 1, size.y}};
    for (const sRect& rect : rects) {
      for (const THalve how : {THalve::Width, THalve::Height, THalve::Both}) {
        const auto reference = BuiltRipmap(src, how, rect, one);
        for (const int32_t threads : kThreadCounts) {
          SCOPED_TRACE(testing::Message()
                       << size.x << " x " << size.y << ", from " << rect.x0 << "," << rect.y0
                       << ", halving " << int(how) << ", " << threads << " threads");
          BandPool& pool = PoolOf(threads);
          ASSERT_TRUE(SameTiles(*BuiltRipmap(src, how, rect, pool), *reference));
        }
      }
    }
  }
}

TEST(RipmapBands, RipmapsOfLayersAreTheSameAtEveryThreadCount) {
  CheckRipmaps<CBlockVMTC>(32);
}

TEST(RipmapBands, RipmapsOfMasksAreTheSameAtEveryThreadCount) {
  CheckRipmaps<CBlockVCH>(64);
}

// Tile memory that fails at every third request, counting the requests and
// the threads that make them.
struct SFlakyTileMemory {
  // These are static members because the gate below is a captureless lambda and holds no state.
  // The mutex guards them against calls from several threads.
  static inline std::mutex mutex;
  static inline int32_t requests = 0;
  static inline std::set<std::thread::id> threads;
  detail::fptrTileMemoryGate previous;

  // The counters are reset for each instance, so each build counts only its own requests.
  SFlakyTileMemory() {
    requests = 0;
    threads.clear();
    // The gate it replaces is kept and restored by the destructor, so code after the scope gets
    // tile memory as before.
    previous = detail::SetTileMemoryGate([](uint64_t) {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      // Requests 3, 6, 9 and so on are refused: the first two succeed and the third fails.
      return ++requests % 3 != 0;
    });
  }
  ~SFlakyTileMemory() { detail::SetTileMemoryGate(previous); }
};

TEST(RipmapBands, FailedCommitsFallOnTheSameTilesAndWarnOnceOnTheCallingThread) {
  const auto build = [](BandPool& pool, bool levels) {
    auto top = std::make_unique<CBlockVMTC>(1031, 301, 32);
    Paint(*top, 17);
    std::unique_ptr<CBlockVMTC> dst;
    WarningCollector warnings;
    bool ok = true;
    {
      SFlakyTileMemory flaky;
      if (levels) {
        dst = std::make_unique<CBlockVMTC>(516, 151, 16);
        ok = HalveLevelTilesVMTC(*dst, *top, sRect{0, 0, INT32_MAX, INT32_MAX}, pool);
      } else {
        dst = std::make_unique<CBlockVMTC>(516, 301, 32);
        ok = MakeHalfSizeVMTC(*dst, *top, sRect{0, 0, 1031, 301}, pool);
      }
      // More than two requests means at least one was refused.
      EXPECT_GT(SFlakyTileMemory::requests, 2);
      // Every request came from the calling thread, even when a pool of several threads does the
      // halving.
      EXPECT_EQ(SFlakyTileMemory::threads, std::set{std::this_thread::get_id()});
    }
    // The gate has been restored by this point, so ok reflects only the flaky build.
    EXPECT_FALSE(ok);
    // Several refusals still produce a single warning.
    EXPECT_EQ(warnings.messages(), std::vector<std::string>{kCommitFailed});
    return dst;
  };
  for (const bool levels : {true, false}) {
    // Refusals fall on request numbers, so equal tiles at every thread count mean the requests
    // came in the same order as on one thread.
    const auto reference = build(PoolOf(1), levels);
    for (const int32_t threads : kThreadCounts) {
      SCOPED_TRACE(testing::Message()
                   << (levels ? "levels, " : "ripmap, ") << threads << " threads");
      ASSERT_TRUE(SameTiles(*build(PoolOf(threads), levels), *reference));
    }
  }
}

TEST(RipmapBands, AnImageIsNotHalvedIntoItself) {
  CBlockVMTC img(300, 200);
  Paint(img, 3);
  CBlockVMTC copy(300, 200);
  // The copy keeps img's tiles for comparison after the refused calls.
  ASSERT_TRUE(copy.simpleCopy(img));
  BandPool pool(4);
  // A destination that is also the source is refused.
  EXPECT_FALSE(MakeHalfSizeVMTC(img, img, sRect{0, 0, 300, 200}, pool));
  EXPECT_FALSE(MakeHalfSizeBlock(img, img, sRect{0, 0, 300, 200}, pool));
  // The refused calls left every tile of img unchanged.
  EXPECT_TRUE(SameTiles(img, copy));
  CBlockVCH mask(300, 200);
  Paint(mask, 4);
  // For the mask, only the refusal is checked.
  EXPECT_FALSE(MakeHalfSizeVCH2(mask, mask, sRect{0, 0, 300, 200}, pool));
}

}  // namespace
