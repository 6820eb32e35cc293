/*
 * Tests SRand, a seeded linear congruential generator whose state val, step count cnt and seed all
 * live in the struct. Each value is min plus the high 32 bits of the span times the new state, so
 * values stay in [min, max) and one seed replays one sequence.
 */
#include "main/raster/replayRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReplayRandom, SequencesFollowTheCongruence) {
  struct Case {
    uint32_t seed;
    int32_t min, max;
    std::vector<int32_t> values;
    uint32_t lastVal;
  };
  // val' = val * 134775813 + 1 mod 2^32; value = min + (span * val') >> 32.
  // Seed 1: val 134775814, 100 * 134775814 = 13477581400, >> 32 = 3.
  const Case cases[] = {
      {1, 0, 100, {3, 86, 20, 27}, 1172187917u},
      {12345, -8, 8, {-2, -4, -7, 0}, 2377737157u},
      {0xFFFFFFFFu, 0, 256, {247, 51, 132}, 2231304098u},
      {7, 5, 5, {5, 5, 5}, 1081369482u},  // empty range: always min
      {99, INT32_MIN, INT32_MAX, {-1689580049, -1423506000, 742023285}, 2889506934u},
  };
  for (const Case& c : cases) {
    SRand r{};
    SRandInit(r, c.seed, c.min, c.max);
    // Init stores the seed as the state without stepping; the first value comes from the first
    // step.
    EXPECT_EQ(r.val, c.seed);
    EXPECT_EQ(r.cnt, 0u);
    std::vector<int32_t> got;
    for (size_t i = 0; i < c.values.size(); ++i)
      got.push_back(SRandNext(r));
    EXPECT_EQ(got, c.values) << c.seed;
    // lastVal is the state after the final step, and cnt counts one per SRandNext call.
    EXPECT_EQ(r.val, c.lastVal);
    EXPECT_EQ(r.cnt, c.values.size());
    EXPECT_EQ(r.seed, c.seed);
  }
  // Seed 0: the first state is 1, whose share of any 32-bit span is 0.
  SRand z{};
  SRandInit(z, 0, -5, 5);
  // The state 1 times span 10 is 10, which shifts right 32 to 0, so the value is -5.
  EXPECT_EQ(SRandNext(z), -5);
}

TEST(ReplayRandom, ValuesStayInRangeAndReplay) {
  SRand a{}, b{};
  SRandInit(a, 424242, -3, 4);
  SRandInit(b, 424242, -3, 4);
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = SRandNext(a);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    // Two generators with the same seed and range yield identical values step by step.
    ASSERT_EQ(v, SRandNext(b));
  }
}

}  // namespace
