/*
 * Checks QR_BUG_IF: the guarded recovery branch runs in every build, debug builds also report
 * through the installed handler, and the default handler aborts with the failing expression.
 */
#include "main/system/bugCheck.h"

#include <gtest/gtest.h>

namespace {

int gReported = 0;
void CountBug(const char*, const char*, int) { ++gReported; }

bool CheckedDivide(int a, int b, int& out) {
  if (QR_BUG_IF(b == 0)) return false;
  out = a / b;
  return true;
}

TEST(BugCheck, TheRecoveryPathRunsAndDebugBuildsReportIt) {
  gReported = 0;
  platform::BugHandler previous = platform::SetBugHandler(&CountBug);
  int out = 7;
  EXPECT_FALSE(CheckedDivide(1, 0, out));
  EXPECT_EQ(out, 7);
  EXPECT_TRUE(CheckedDivide(6, 3, out));
  EXPECT_EQ(out, 2);
#ifdef NDEBUG
  EXPECT_EQ(gReported, 0);
#else
  EXPECT_EQ(gReported, 1);
#endif
  // Restoring the earlier handler hands back CountBug, so the swap is confirmed and the previous
  // handler is back in place.
  EXPECT_EQ(platform::SetBugHandler(previous), &CountBug);
}

#ifndef NDEBUG
TEST(BugCheckDeathTest, TheDefaultHandlerAbortsWithThePlace) {
  EXPECT_DEATH(
      {
        int out = 0;
        (void)CheckedDivide(1, 0, out);
      },
      "bug: b == 0");
}
#endif

}  // namespace
