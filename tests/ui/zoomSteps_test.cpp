#include "main/ui/zoomSteps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct StepCase {
  int32_t from;
  int32_t next;
  int32_t prev;
};

// On a step, between steps, and at and beyond both ends.
TEST(ZoomSteps, NextAndPrevious) {
  const StepCase cases[] = {
      {36000, 48000, 27000},
      {36001, 48000, 36000},
      {35999, 36000, 27000},
      {1125, 1500, 1125},
      {1000, 1125, 1000},
      {0, 1125, 0},
      {-5, 1125, -5},
      {1152000, 1152000, 864000},
      {1200000, 1200000, 1152000},
      {1151999, 1152000, 864000},
  };
  for (const StepCase& c : cases) {
    int32_t up = c.from, down = c.from;
    NextZoomStep(up);
    PrevZoomStep(down);
    EXPECT_EQ(up, c.next) << c.from;
    EXPECT_EQ(down, c.prev) << c.from;
  }
}

// Walking up from the bottom visits every step once, in order, and stops.
TEST(ZoomSteps, WalkVisitsTheTableInOrder) {
  ASSERT_TRUE(std::is_sorted(kZoomSteps.begin(), kZoomSteps.end()));
  int32_t s = kZoomSteps.front();
  for (size_t i = 1; i < kZoomSteps.size(); ++i) {
    NextZoomStep(s);
    EXPECT_EQ(s, kZoomSteps[i]);
  }
  NextZoomStep(s);
  EXPECT_EQ(s, kZoomSteps.back());
  for (size_t i = kZoomSteps.size() - 1; i-- > 0;) {
    PrevZoomStep(s);
    EXPECT_EQ(s, kZoomSteps[i]);
  }
}

}  // namespace
