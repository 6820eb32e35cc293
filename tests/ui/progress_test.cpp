#include "main/ui/progress.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "main/ui/monitors.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(ProgressSteps, AreAtLeastOne) {
  EXPECT_EQ(ProgressSteps(0), 1);
  EXPECT_EQ(ProgressSteps(-5), 1);
  EXPECT_EQ(ProgressSteps(kMin), 1);
  EXPECT_EQ(ProgressSteps(1), 1);
  EXPECT_EQ(ProgressSteps(3), 3);
}

TEST(ProgressPercent, TruncatesAndReadsHundredPastTheEnd) {
  struct Case {
    int32_t value, steps, percent;
  };
  const Case cases[] = {
      {0, 0, 0},  // no steps counts as one
      {0, 3, 0},       {1, 3, 33},     {2, 3, 66},     {3, 3, 100},
      {199, 200, 99},  // 99.5 truncates, it does not round up to 100
      {4, 3, 100},     {kMax, 3, 100},  // beyond the count
      {1, 0, 100},     {-1, 3, 0},     {kMin, 1, 0},   // below zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressPercent(c.value, c.steps), c.percent) << c.value << " of " << c.steps;
  }
}

// The product value * 100 does not fit in 32 bits for step counts past
// 21,474,836; wrapped round it gave 7% or a negative percent.
TEST(ProgressPercent, LargeStepCountsKeepTheWholeProduct) {
  struct Case {
    int32_t value, steps, percent;
  };
  const Case cases[] = {
      {100'000'000, 200'000'000, 50},  // wrapped: 1,410,065,408 div 2e8 = 7
      {30'000'000, 60'000'000, 50},    // wrapped: negative, -21
      {21'474'837, 21'474'837, 100},   // the first count whose end wraps
      {kMax / 2, kMax, 49},            // 49.99..%
      {kMax - 1, kMax, 99},
      {kMax, kMax, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressPercent(c.value, c.steps), c.percent) << c.value << " of " << c.steps;
  }
}

TEST(ProgressAdvance, HoldsAtTheEndsOfTheRange) {
  EXPECT_EQ(ProgressAdvance(2, 1), 3);
  EXPECT_EQ(ProgressAdvance(2, -5), -3);
  EXPECT_EQ(ProgressAdvance(kMax, 1), kMax);
  EXPECT_EQ(ProgressAdvance(kMax - 1, kMax), kMax);
  EXPECT_EQ(ProgressAdvance(kMin, -1), kMin);
  EXPECT_EQ(ProgressAdvance(kMin, kMax), -1);
}

std::string Text(const sRect& r) {
  return "(" + std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) +
         "," + std::to_string(r.y1) + ")";
}

TEST(CentredRect, SplitsTheSpareRoomTruncating) {
  struct Case {
    sRect area;
    int32_t w, h;
    sRect want;
  };
  const Case cases[] = {
      {{100, 50, 500, 350}, 272, 88, {164, 156, 436, 244}},
      {{0, 0, 273, 89}, 272, 88, {0, 0, 272, 88}},              // one spare pixel stays right
      {{10, 10, 110, 60}, 272, 88, {-76, -9, 196, 79}},         // larger than the area
      {{-1920, 0, 0, 1080}, 272, 88, {-1096, 496, -824, 584}},  // a monitor left of the first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(CentredRect(c.area, c.w, c.h)), Text(c.want)) << Text(c.area);
  }
}

// Two monitors side by side, the primary on the left.
TEST(ProgressDlgRect, CentredOnTheOwnerAndKeptOnItsMonitor) {
  const TFixedMonitors monitors({{0, 0, 1920, 1080}, {1920, 0, 3840, 1200}});
  const TMonitorLayer* before = SetMonitorLayer(&monitors);
  struct Case {
    const char* what;
    std::optional<sRect> owner;
    sRect want;
  };
  const Case cases[] = {
      {"no owner: the primary monitor's middle", std::nullopt, {824, 496, 1096, 584}},
      {"owner on the primary", sRect{100, 100, 900, 700}, {364, 356, 636, 444}},
      {"owner on the second", sRect{2000, 100, 2800, 700}, {2264, 356, 2536, 444}},
      {"owner past the right edge", sRect{3600, 1000, 4400, 1400}, {3568, 1112, 3840, 1200}},
      {"owner across both, centre on the second", sRect{1800, 0, 2200, 400},
       {1920, 156, 2192, 244}},
      {"owner above the first", sRect{-400, -600, 400, -100}, {0, 0, 272, 88}},
  };
  for (const Case& c : cases) {
    const sRect got = ProgressDlgRect(c.owner ? &*c.owner : nullptr, 272, 88);
    EXPECT_EQ(Text(got), Text(c.want)) << c.what;
  }
  SetMonitorLayer(before);
}

}  // namespace
