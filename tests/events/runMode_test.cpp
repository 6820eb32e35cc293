/*
 * Checks that the run mode is the window mode by default and that each ScopedRunMode puts back the
 * mode that was active when it was made.
 */
#include "main/events/runMode.h"

#include <gtest/gtest.h>

namespace {

TEST(RunMode, WindowedUnlessSetAndScopesPutTheModeBack) {
  EXPECT_EQ(GetRunMode(), RunMode::kWindow);
  EXPECT_FALSE(IsHeadlessRunMode());
  {
    ScopedRunMode render(RunMode::kRender);
    EXPECT_EQ(GetRunMode(), RunMode::kRender);
    EXPECT_TRUE(IsHeadlessRunMode());
    {
      ScopedRunMode viewer(RunMode::kViewer);
      EXPECT_TRUE(IsHeadlessRunMode());
    }
    // Leaving the inner scope gives back the outer render mode, not the window mode.
    EXPECT_EQ(GetRunMode(), RunMode::kRender);
  }
  EXPECT_EQ(GetRunMode(), RunMode::kWindow);
  SetRunMode(RunMode::kViewer);
  EXPECT_EQ(GetRunMode(), RunMode::kViewer);
  // The mode outlives the test, so it is set back to the default.
  SetRunMode(RunMode::kWindow);
}

}  // namespace
