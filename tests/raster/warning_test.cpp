/*
 * Tests the warning path: by default ShowWarning writes the text and a newline to stderr; while a
 * WarningCollector lives, warnings go to it instead, the innermost one taking them and an outer
 * one resuming once the inner ends; SetWarningSink installs a sink, returns the one it replaced,
 * and nullptr restores stderr output.
 */
#include "main/raster/warning.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WarningSink, TheDefaultWritesTheTextToTheErrorStream) {
  testing::internal::CaptureStderr();
  ShowWarning("メモリ不足により障害が発生しました");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "メモリ不足により障害が発生しました\n");
}

TEST(WarningSink, CollectorsRecordInOrderAndNest) {
  WarningCollector outer;
  ShowWarning("a");
  {
    WarningCollector inner;
    ShowWarning("b");
    ShowWarning("c");
    ASSERT_EQ(inner.count(), 2);
    EXPECT_EQ(inner.messages()[0], "b");
    EXPECT_EQ(inner.messages()[1], "c");
  }
  ShowWarning("d");
  ASSERT_EQ(outer.count(), 2);
  EXPECT_EQ(outer.messages()[0], "a");
  EXPECT_EQ(outer.messages()[1], "d");
}

class ShellSink final : public IWarningSink {
 public:
  void showWarning(std::string_view utf8) override { last = std::string(utf8); }
  std::string last;
};

TEST(WarningSink, AnInstalledSinkReplacesTheDefaultUntilRemoved) {
  ShellSink shell;
  IWarningSink* previous = SetWarningSink(&shell);
  // No sink is installed when this test starts, so nullptr comes back.
  EXPECT_EQ(previous, nullptr);
  ShowWarning("x");
  EXPECT_EQ(shell.last, "x");
  EXPECT_EQ(SetWarningSink(nullptr), &shell);
  testing::internal::CaptureStderr();
  ShowWarning("y");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "y\n");
  EXPECT_EQ(shell.last, "x");
}

}  // namespace
