#include "main/toolwindow/valueDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(ValueDialogs, ValueToIntAddsAHalfAndTruncates) {
  struct Case {
    float value;
    int32_t expected;
  };
  const Case cases[] = {
      {7.5f, 8},
      {7.4f, 7},
      // Halves go up, not to the even neighbour.
      {2.5f, 3},
      {0.5f, 1},
      {0.0f, 0},
      {255.0f, 255},
      {16.49f, 16},
      // The float just below a half: the addition in double keeps it below.
      {std::nextafter(0.5f, 0.0f), 0},
      {std::nextafter(100.5f, 0.0f), 100},
      // Truncation goes toward zero also below zero.
      {-0.7f, 0},
      {-1.6f, -1},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {3.0e10f, std::numeric_limits<int32_t>::max()},
      {-3.0e10f, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DialogValueToInt(c.value), c.expected) << c.value;
}

TEST(ValueDialogs, SplitMaximumIsTheLesserOfSixteenAndTheLimit) {
  struct Case {
    int32_t limit;
    float maximum;
    bool opens;
  };
  const Case cases[] = {
      {3, 3.0f, true},    {2, 2.0f, true},  {16, 16.0f, true}, {17, 16.0f, true},
      {254, 16.0f, true}, {1, 1.0f, false}, {0, 0.0f, false},  {-5, -5.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitDialogMaximum(c.limit), c.maximum) << c.limit;
    EXPECT_EQ(SplitDialogCanOpen(c.limit), c.opens) << c.limit;
  }
}

}  // namespace
