/*
 * Checks the band pool from outside: ParseThreadCount's reading of a thread count, SplitRange's
 * division of an integer range into bands, and Run, which calls a function once per band index
 * across the pool's threads. Most Run tests repeat over several thread counts and count each
 * band's calls in an atomic. They then check cancellation, progress on the calling thread,
 * exceptions, nested runs and callers sharing one pool. Each test builds its own pool, except the
 * one that compares the shared pool with the environment's count.
 */
#include "main/system/bandPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using platform::BandPool;
using platform::BandRunOptions;
using platform::BandSpan;
using platform::kMaxBandThreads;
using platform::ParseThreadCount;
using platform::SplitRange;

// Thread counts that the multi-count tests repeat over, from the single-thread case upward.
constexpr int32_t kThreadCounts[] = {1, 2, 3, 4, 8};

TEST(BandPoolThreadCount, ParsesAWholeNumberOrFallsBackToTheProcessors) {
  struct Case {
    const char* text;
    int32_t processors;
    int32_t expected;
  };
  // Only plain decimal digits count: a sign, a leading space, a suffix or a fraction falls back to
  // the processor count, as do zero and negatives. Text above 64, overflowing text included, is
  // limited to 64. A processor count below 1 gives 1, and 500 is limited to kMaxBandThreads.
  const Case cases[] = {
      {nullptr, 8, 8},
      {"", 8, 8},
      {"1", 8, 1},
      {"4", 8, 4},
      {"16", 8, 16},
      {"64", 8, 64},
      {"65", 8, 64},
      {"99999999999999999999", 8, 64},
      {"0", 8, 8},
      {"-3", 8, 8},
      {"-99999999999999999999", 8, 8},
      {"abc", 8, 8},
      {"4x", 8, 8},
      {" 4", 8, 8},
      {"+4", 8, 8},
      {"2.5", 8, 8},
      {nullptr, 0, 1},
      {"junk", -5, 1},
      {nullptr, 500, kMaxBandThreads},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseThreadCount(c.text, c.processors), c.expected)
        << "text " << (c.text != nullptr ? c.text : "(none)") << ", processors " << c.processors;
  }
}

// The shared pool is a single object sized by ThreadCountFromEnvironment.
TEST(BandPoolThreadCount, TheSharedPoolTakesTheEnvironmentsCount) {
  EXPECT_EQ(platform::SharedBandPool().ThreadCount(), platform::ThreadCountFromEnvironment());
  EXPECT_EQ(&platform::SharedBandPool(), &platform::SharedBandPool());
}

TEST(BandPoolSplit, BandsCoverTheRangeInOrderWithoutGapsAndNearlyEqual) {
  struct Case {
    int32_t begin, end, count;
  };
  // Cases cover empty ranges, one band per element and the full int32 range, whose width does not
  // fit int32, hence the int64 sums below.
  const Case cases[] = {{0, 100, 1},     {0, 100, 3},       {5, 6, 4},
                        {-7, 13, 6},     {0, 0, 3},         {10, 10, 1},
                        {0, 1000, 1000}, {0, INT32_MAX, 7}, {INT32_MIN, INT32_MAX, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begin << ".." << c.end << " in " << c.count);
    // at is where the next band must begin: at first the range's begin, then each band's end.
    int64_t at = c.begin;
    int64_t smallest = INT64_MAX, largest = 0;
    for (int32_t i = 0; i < c.count; ++i) {
      const BandSpan b = SplitRange(c.begin, c.end, c.count, i);
      ASSERT_EQ(b.begin, at);
      ASSERT_LE(b.begin, b.end);
      smallest = std::min<int64_t>(smallest, int64_t{b.end} - b.begin);
      largest = std::max<int64_t>(largest, int64_t{b.end} - b.begin);
      at = b.end;
    }
    // The last band ends at the larger of begin and end, so a reversed range such as 20..10 yields
    // only empty bands at begin.
    EXPECT_EQ(at, std::max(c.begin, c.end));
    // Sizes differ by at most one: 0..100 in 3 bands needs sizes 33, 33 and 34 in some order,
    // since 100 = 3·33 + 1.
    EXPECT_LE(largest - smallest, 1);
  }
  // Outside the bands, or no bands: empty.
  for (const int32_t index : {-1, 3, 100}) {
    const BandSpan b = SplitRange(10, 20, 3, index);
    EXPECT_EQ(b.begin, b.end) << index;
  }
  // With no bands the empty span sits at begin, and a reversed range's bands are empty at begin
  // too.
  EXPECT_EQ(SplitRange(10, 20, 0, 0).end, 10);
  EXPECT_EQ(SplitRange(20, 10, 2, 0).end, 20);
}

TEST(BandPoolRun, EveryBandRunsExactlyOnceAtEveryThreadCount) {
  for (const int32_t threads : kThreadCounts) {
    BandPool pool(threads);
    ASSERT_EQ(pool.ThreadCount(), threads);
    for (const int32_t bands : {0, 1, 2, 7, 100, 1000}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << bands << " bands");
      // At least one slot, so bands = 0 still gets a valid vector; Run with no bands must still
      // return true.
      std::vector<std::atomic<int32_t>> runs(size_t(std::max(bands, 1)));
      EXPECT_TRUE(pool.Run(bands, [&](int32_t i) { runs[size_t(i)].fetch_add(1); }));
      for (int32_t i = 0; i < bands; ++i)
        ASSERT_EQ(runs[size_t(i)].load(), 1) << "band " << i;
    }
  }
}

TEST(BandPoolRun, OneThreadRunsInlineInBandOrderAndStartsNoThread) {
  BandPool pool(1);
  EXPECT_EQ(pool.ThreadCount(), 1);
  std::vector<int32_t> order;
  std::vector<std::thread::id> where;
  EXPECT_TRUE(pool.Run(6, [&](int32_t i) {
    order.push_back(i);
    where.push_back(std::this_thread::get_id());
  }));
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // Every band ran on the test's own thread.
  for (const std::thread::id id : where)
    EXPECT_EQ(id, std::this_thread::get_id());
  // Out-of-range requests are limited, not refused.
  EXPECT_EQ(BandPool(0).ThreadCount(), 1);
  EXPECT_EQ(BandPool(-4).ThreadCount(), 1);
}

TEST(BandPoolRun, TheWorkersShareTheBands) {
  // Bands that wait for each other can only end when another thread runs
  // them: two bands, each waiting until both have begun.
  BandPool pool(2);
  std::atomic<int32_t> begun{0};
  std::atomic<bool> differentThreads{false};
  std::atomic<std::thread::id> first{};
  EXPECT_TRUE(pool.Run(2, [&](int32_t) {
    std::thread::id none{};
    // The first band to arrive records its thread and the second compares with it. Neither band
    // can finish until both have begun, so the caller alone would spin forever; the job ends only
    // because a worker took the other band.
    if (!first.compare_exchange_strong(none, std::this_thread::get_id()))
      differentThreads = none != std::this_thread::get_id();
    begun.fetch_add(1);
    while (begun.load() < 2)
      std::this_thread::yield();
  }));
  EXPECT_TRUE(differentThreads.load());
}

// The callback checks that total is always the band count and that it runs only on the calling
// thread; reports must rise and end at 50.
TEST(BandPoolRun, ProgressComesOnTheCallingThreadAndGrowsToTheBandCount) {
  for (const int32_t threads : kThreadCounts) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    BandPool pool(threads);
    std::vector<int32_t> reports;
    bool otherThread = false;
    const std::thread::id caller = std::this_thread::get_id();
    BandRunOptions options;
    options.progress = [&](int32_t done, int32_t total) {
      EXPECT_EQ(total, 50);
      otherThread = otherThread || std::this_thread::get_id() != caller;
      reports.push_back(done);
    };
    std::atomic<int32_t> sum{0};
    EXPECT_TRUE(pool.Run(
        50, [&](int32_t i) { sum.fetch_add(i); }, options));
    // 0 + 1 + … + 49 = 1225, so each band ran exactly once.
    EXPECT_EQ(sum.load(), 49 * 50 / 2);
    EXPECT_FALSE(otherThread);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 50);
    // Strictly rising, so no done count is reported twice.
    for (size_t k = 1; k < reports.size(); ++k)
      EXPECT_LT(reports[k - 1], reports[k]);
  }
}

TEST(BandPoolRun, CancelledBetweenBands) {
  for (const int32_t threads : kThreadCounts) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    BandPool pool(threads);
    // Set before the job: no band begins.
    std::atomic<bool> cancel{true};
    BandRunOptions options;
    options.cancel = &cancel;
    std::atomic<int32_t> ran{0};
    EXPECT_FALSE(pool.Run(
        10, [&](int32_t) { ran.fetch_add(1); }, options));
    EXPECT_EQ(ran.load(), 0);

    // Set by band 0: the bands handed out before it was set finish (they wait
    // for it here, so there are at most one per thread), no other begins.
    cancel = false;
    int32_t lastReport = 0;
    options.progress = [&](int32_t done, int32_t) { lastReport = done; };
    std::vector<std::atomic<int32_t>> runs(1000);
    EXPECT_FALSE(pool.Run(
        1000,
        [&](int32_t i) {
          // Band 0 sets the flag, and every other band spins until it is set. Any band handed out
          // before that point is held and then still runs, but once the flag is set no new band
          // may start, and Run returns false.
          if (i == 0) cancel = true;
          while (!cancel.load())
            std::this_thread::yield();
          runs[size_t(i)].fetch_add(1);
        },
        options));
    int32_t total = 0;
    for (const auto& r : runs) {
      ASSERT_LE(r.load(), 1);
      total += r.load();
    }
    EXPECT_EQ(runs[0].load(), 1);
    // At most one band per thread can be in flight, so total ≤ threads; with one thread only band
    // 0 runs.
    EXPECT_LE(total, threads);
    // Progress counts only the bands that finished.
    EXPECT_EQ(lastReport, total);
  }
}

TEST(BandPoolRun, AThrowingBandStopsTheJobAndTheCallerGetsTheException) {
  for (const int32_t threads : kThreadCounts) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    BandPool pool(threads);
    std::atomic<int32_t> begun{0}, ended{0};
    EXPECT_THROW(pool.Run(200,
                          [&](int32_t i) {
                            begun.fetch_add(1);
                            // Band 3 counts itself ended before it throws, so begun equals ended
                            // only if Run waits for every band in flight before it rethrows.
                            if (i == 3) {
                              ended.fetch_add(1);
                              throw std::bad_alloc();
                            }
                            ended.fetch_add(1);
                          }),
                 std::bad_alloc);
    // Every band that began had ended when Run gave the exception back.
    EXPECT_EQ(begun.load(), ended.load());
    // The test expects bands 0 to 3 all to have begun by the time band 3 throws.
    EXPECT_GE(begun.load(), 4);
    // A throwing progress callback ends the job the same way.
    BandRunOptions options;
    // Throws from the first report whose done count is at least 1.
    options.progress = [](int32_t done, int32_t) {
      if (done >= 1) throw std::runtime_error("progress");
    };
    EXPECT_THROW(pool.Run(
                     50, [](int32_t) {}, options),
                 std::runtime_error);
    // The pool goes on working.
    std::atomic<int32_t> ran{0};
    // After both exceptions the same pool must still run a full job.
    EXPECT_TRUE(pool.Run(64, [&](int32_t) { ran.fetch_add(1); }));
    EXPECT_EQ(ran.load(), 64);
  }
}

TEST(BandPoolRun, ARunInsideABandRunsInlineOnThatThread) {
  for (const int32_t threads : kThreadCounts) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    BandPool pool(threads);
    std::atomic<int32_t> inner{0};
    std::atomic<int32_t> elsewhere{0};
    EXPECT_TRUE(pool.Run(32, [&](int32_t) {
      const std::thread::id outer = std::this_thread::get_id();
      // elsewhere counts inner bands run off the outer band's thread; it must stay 0, so every
      // nested Run finishes on its own thread.
      EXPECT_TRUE(pool.Run(8, [&](int32_t) {
        if (std::this_thread::get_id() != outer) elsewhere.fetch_add(1);
        inner.fetch_add(1);
      }));
    }));
    EXPECT_EQ(inner.load(), 32 * 8);
    EXPECT_EQ(elsewhere.load(), 0);
  }
}

TEST(BandPoolRun, ACallerWaitsForItsOwnJobOnly) {
  // Job A holds the caller's thread and both workers; job B, from another
  // thread, still ends, run by its own caller.
  BandPool pool(3);
  std::atomic<int32_t> begunA{0};
  std::atomic<bool> releaseA{false};
  // Thread a runs job A with 3 bands, each spinning until releaseA is set.
  std::thread a([&] {
    EXPECT_TRUE(pool.Run(3, [&](int32_t) {
      begunA.fetch_add(1);
      while (!releaseA.load())
        std::this_thread::yield();
    }));
  });
  // Job B starts only when all three of A's bands are running and holding their threads.
  while (begunA.load() < 3)
    std::this_thread::yield();
  std::vector<std::atomic<int32_t>> runsB(40);
  std::atomic<int32_t> offCaller{0};
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_TRUE(pool.Run(40, [&](int32_t i) {
    if (std::this_thread::get_id() != caller) offCaller.fetch_add(1);
    runsB[size_t(i)].fetch_add(1);
  }));
  for (const auto& r : runsB)
    EXPECT_EQ(r.load(), 1);
  // The main thread ran all 40 of B's bands itself, so B never waited for A's held workers.
  EXPECT_EQ(offCaller.load(), 0);
  // A is released only after B has returned, which shows B did not need A to end.
  releaseA = true;
  a.join();
}

TEST(BandPoolRun, ManyCallersAtOnce) {
  BandPool pool(4);
  constexpr int32_t kCallers = 6;
  constexpr int32_t kBands = 300;
  // Atomics cannot be copied, so each caller's vector is built whole and move-assigned.
  std::vector<std::vector<std::atomic<int32_t>>> runs(kCallers);
  for (auto& r : runs)
    r = std::vector<std::atomic<int32_t>>(kBands);
  std::vector<std::thread> callers;
  for (int32_t c = 0; c < kCallers; ++c) {
    // 6 callers run 5 rounds each on a pool of 4 threads; each band of each round must run once,
    // so every count ends at 5.
    callers.emplace_back([&, c] {
      for (int32_t round = 0; round < 5; ++round)
        EXPECT_TRUE(pool.Run(kBands, [&](int32_t i) { runs[size_t(c)][size_t(i)].fetch_add(1); }));
    });
  }
  for (std::thread& t : callers)
    t.join();
  for (const auto& r : runs)
    for (const auto& n : r)
      ASSERT_EQ(n.load(), 5);
}

}  // namespace
