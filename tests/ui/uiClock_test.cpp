/*
 * Checks that a manual clock drives both UIClockMs and platform::MillisecondClock, wraps past
 * UINT32_MAX, is shadowed by a nested one until that ends, and clears the hook when gone.
 */
#include "main/ui/uiClock.h"

#include <gtest/gtest.h>

namespace {

TEST(UIClock, ManualClocksNestAndGiveTheSystemClockBack) {
  {
    TManualClock outer(UINT32_MAX - 1);
    EXPECT_EQ(UIClockMs(), UINT32_MAX - 1);
    outer.Advance(3);  // wraps
    EXPECT_EQ(UIClockMs(), 1u);
    EXPECT_EQ(platform::MillisecondClock(), 1u);
    {
      TManualClock inner(500);
      inner.Advance(20);
      EXPECT_EQ(UIClockMs(), 520u);
    }
    EXPECT_EQ(UIClockMs(), 1u);
    outer.Set(42);
    EXPECT_EQ(outer.Now(), 42u);
  }
  EXPECT_EQ(platform::SetMillisecondClockHook(nullptr), nullptr);
}

}  // namespace
