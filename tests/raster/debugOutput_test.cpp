/*
 * Checks that DebugOutput hands its text to the platform debug sink byte for byte, capturing
 * through a lambda and putting the previous sink back before asserting.
 */
#include "main/raster/debugOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/system/system.h"

namespace {

TEST(DebugOutput, OutputReachesTheSinkUnchanged) {
  std::vector<std::string> got;
  const platform::DebugSink previous =
      platform::SetDebugSink([&got](std::string_view text) { got.emplace_back(text); });
  DebugOutput("resize failed");
  DebugOutput(u8"メモリ不足");
  platform::SetDebugSink(previous);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "resize failed");
  EXPECT_EQ(got[1], "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE4\xB8\x8D\xE8\xB6\xB3");
}

}  // namespace
