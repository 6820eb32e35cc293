/*
 * Tests the filter worker manager, the banded runners and the filter random generator on thread
 * pools of several sizes. TProbe counts its runs in a shared atomic and then succeeds, fails or
 * throws, so one batch can mix outcomes. The runner tests check that band cuts do not depend on
 * the thread count, that band height follows the layer's tile and that an allocation failure ends
 * a run with false instead of an exception. The random tests check that jumping the generator
 * ahead matches stepping it, so bands can draw from copies in parallel and still give the
 * sequential draws.
 */
#include "main/filters/filterThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>

#include "main/filters/filterRandom.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/support/failingNew.h"

namespace {

// mode 0 succeeds, 1 returns false, 2 throws std::bad_alloc; the run is counted first in every
// mode, so a failing worker still shows as run.
class TProbe final : public TBaseFilterThread {
 public:
  TProbe(std::atomic<int32_t>& runs, int32_t mode) : runs_(runs), mode_(mode) {}
  bool Execute() override {
    runs_.fetch_add(1);
    if (mode_ == 1) return false;
    if (mode_ == 2) throw std::bad_alloc();
    return true;
  }

 private:
  // Shared by every probe of a batch, and atomic because the pool runs probes on several threads
  // at once.
  std::atomic<int32_t>& runs_;
  int32_t mode_;
};

// Thread counts 1, 2, 3 and 7 cover a single thread and even and odd pools, all smaller than the
// 11-probe batch.
TEST(FilterThreads, ManagerRunsEveryWorkerOnceAndCanRunAgain) {
  for (int32_t threads : {1, 2, 3, 7}) {
    platform::BandPool pool(threads);
    TFilterThreadManager m(pool);
    EXPECT_EQ(m.ProcessorCount(), pool.ThreadCount());
    EXPECT_FALSE(m.execute());  // empty list
    std::atomic<int32_t> runs{0};
    // A null worker is refused and not counted, so Count is 1 after the single probe added next.
    EXPECT_FALSE(m.add(nullptr));
    EXPECT_TRUE(m.add(std::make_unique<TProbe>(runs, 0)));
    EXPECT_EQ(m.Count(), 1u);
    EXPECT_TRUE(m.execute());
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(m.Pending(), 0);
    // A successful run empties the list, so the next batch starts fresh.
    EXPECT_EQ(m.Count(), 0u);
    // A second batch through the same manager waits for its own workers.
    for (int32_t i = 0; i < 11; ++i) m.add(std::make_unique<TProbe>(runs, 0));
    EXPECT_TRUE(m.execute());
    // 12 is the 1 run of the first batch plus the 11 of the second.
    EXPECT_EQ(runs.load(), 12);
  }
}

TEST(FilterThreads, FailingOrThrowingWorkerStillCountsDownAndFailsTheBatch) {
  for (int32_t mode : {1, 2})
    for (int32_t threads : {1, 3}) {
      platform::BandPool pool(threads);
      TFilterThreadManager m(pool);
      std::atomic<int32_t> runs{0};
      // Only the third of five workers misbehaves; runs reaching 5 shows execute waits for every
      // worker instead of stopping at the failure.
      for (int32_t i = 0; i < 5; ++i) m.add(std::make_unique<TProbe>(runs, i == 2 ? mode : 0));
      EXPECT_FALSE(m.execute());
      EXPECT_EQ(runs.load(), 5);
      EXPECT_EQ(m.Pending(), 0);
      EXPECT_EQ(m.Count(), 5u);  // kept, freed with the manager
    }
}

TEST(FilterThreads, RowBandsCutAtFixedRowsWhateverTheThreadCount) {
  sFlt4Params p{};
  for (int32_t threads : {1, 2, 7}) {
    platform::BandPool pool(threads);
    p.pool = &pool;
    std::vector<int32_t> cover(300, 0);
    std::vector<std::pair<int32_t, int32_t>> seen(10, {-1, -1});
    std::atomic<int32_t> bands{0};
    // Rows 7 to 201: the expected bands 7..64 and 192..201 show cuts at multiples of
    // kFilterBandRows counted from row 0, not from the rectangle's top, which gives four bands.
    ASSERT_TRUE(RunFilterRowBands(p, sRect{{{0, 7, 5, 201}}}, [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) cover[size_t(y)] += 1;
      seen[size_t(y0 / kFilterBandRows)] = {y0, y1};
      bands.fetch_add(1);
      return true;
    }));
    EXPECT_EQ(bands.load(), 4);
    EXPECT_EQ(seen[0], std::make_pair(7, 64));
    EXPECT_EQ(seen[3], std::make_pair(192, 201));
    // Each row of the rectangle is visited exactly once, and no row outside it.
    for (int32_t y = 0; y < 300; ++y) ASSERT_EQ(cover[size_t(y)], (y >= 7 && y < 201) ? 1 : 0);
    // The band starting at row 64 returns false, which must fail the whole run.
    EXPECT_FALSE(RunFilterRowBands(p, sRect{{{0, 0, 1, 130}}},
                                   [&](int32_t y0, int32_t) { return y0 != 64; }));
  }
}

// Without a layer the band height is kFilterBandRows; with one it is the tile height, but at least
// 64, so every band boundary falls on a tile boundary.
TEST(FilterThreads, BandsNeverShareATile) {
  sFlt4Params p{};
  EXPECT_EQ(FilterBandRows(p), kFilterBandRows);
  for (const auto& [tile, rows] : std::vector<std::pair<int32_t, int32_t>>{
           {16, 64}, {32, 64}, {64, 64}, {128, 128}, {256, 256}}) {
    CBlockVMTC layer(300, 300, tile);
    p.layerTC = &layer;
    EXPECT_EQ(FilterBandRows(p), rows) << tile;
    EXPECT_EQ(FilterBandRows(layer), rows) << tile;
  }
}

// Memory running out at any allocation of a run answers false; no exception
// leaves the runner.
TEST(FilterThreads, RunnersAnswerFalseWhenMemoryRunsOut) {
  for (int32_t threads : {1, 3}) {
    platform::BandPool pool(threads);
    bool completed = false;
    // failAt picks which allocation fails; passes continue until one finishes with no failure,
    // which shows every allocation point of a run was hit.
    for (int64_t failAt = 1; !completed && failAt < 1000; ++failAt) {
      SCOPED_TRACE(failAt);
      std::atomic<int32_t> runs{0};
      bool workers = false, bands = false;
      bool failed = false;
      {
        FailingNewScope scope(failAt);
        EXPECT_NO_THROW(workers = RunFilterWorkers(pool, 5, [&](int32_t) {
                          runs.fetch_add(1);
                          return true;
                        }));
        failed = scope.failed();
      }
      // A pass whose failure point was never reached must run all five workers normally.
      if (!failed) {
        EXPECT_TRUE(workers);
        EXPECT_EQ(runs.load(), 5);
        completed = true;
      } else {
        EXPECT_FALSE(workers);
      }
      {
        FailingNewScope scope(failAt);
        EXPECT_NO_THROW(bands = RunFilterRowBands(pool, 64, sRect{{{0, 0, 3, 200}}},
                                                  [](int32_t, int32_t) { return true; }));
        // The band runner must answer true exactly when no allocation failed.
        EXPECT_EQ(bands, !scope.failed());
      }
    }
    // Catches the loop hitting its limit of 1000 without ever finishing a pass free of failure.
    EXPECT_TRUE(completed);
  }
}

// Seeds 0 and 0xFFFFFFFF cover both ends of the state range; jumps of 0, 1 and 9999999 are checked
// against that many single steps, counter cnt included.
TEST(FilterRandom, JumpAheadEqualsStepping) {
  for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    SRand a, b;
    SRandInit(a, seed, 0, 1000);
    SRandInit(b, seed, 0, 1000);
    SRandJumpAhead(a, 0);
    EXPECT_EQ(a.val, seed);
    EXPECT_EQ(a.cnt, 0u);
    SRandJumpAhead(a, 1);
    (void)SRandNext(b);
    EXPECT_EQ(a.val, b.val);
    EXPECT_EQ(a.cnt, 1u);
    for (uint32_t i = 1; i < 10000000u; ++i) (void)SRandNext(b);
    SRandJumpAhead(a, 10000000u - 1);
    EXPECT_EQ(a.val, b.val);
    EXPECT_EQ(a.cnt, b.cnt);
    // The next draw agrees as well.
    EXPECT_EQ(SRandNext(a), SRandNext(b));
  }
}

// FilterRandSkip(3000) moves the process generator past the draws the bands made from copies, so
// it ends where the sequential run ended.
TEST(FilterRandom, BandsFromJumpedCopiesGiveTheSequentialDrawsAndTheProcessGeneratorEndsThere) {
  // Sequential: 3 draws per pixel over 1000 pixels.
  FilterRandSeed(777);
  std::vector<int32_t> seq(3000);
  for (int32_t i = 0; i < 1000; ++i) RandomTriple(&seq[size_t(i) * 3], 256);
  const uint32_t endState = FilterRandState();
  for (int32_t threads : {1, 2, 3, 7}) {
    FilterRandSeed(777);
    const uint32_t start = FilterRandState();
    platform::BandPool pool(threads);
    std::vector<int32_t> got(3000, -1);
    // Bands of 97 pixels: band i starts 3 * 97 * i draws on.
    const int32_t bands = (1000 + 96) / 97;
    pool.Run(bands, [&](int32_t b) {
      // Each band jumps its own copy of the start state 3 draws per pixel ahead, so the bands may
      // run in any order.
      uint32_t v = LcgJumpAhead(start, uint64_t(b) * 97 * 3);
      for (int32_t i = b * 97; i < std::min(1000, (b + 1) * 97); ++i)
        RandomTriple(v, &got[size_t(i) * 3], 256);
    });
    FilterRandSkip(3000);
    EXPECT_EQ(got, seq);
    EXPECT_EQ(FilterRandState(), endState);
  }
  int32_t mono[3];
  FilterRandSeed(5);
  RandomTripleMono(mono, 10);
  EXPECT_EQ(mono[0], mono[1]);
  EXPECT_EQ(mono[1], mono[2]);
  // RandomTripleMono draws once for all three values, moving the state by exactly one step.
  EXPECT_EQ(FilterRandState(), LcgJumpAhead(5, 1));
}

}  // namespace
