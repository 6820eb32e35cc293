/*
 * Checks the platform layer's replaceable pieces: the millisecond clock, the debug text sink with
 * its stderr default, CPU identification, and the key-state and cursor hooks. The key-state and
 * cursor hooks yield nothing until one is set. Each setter returns the hook it replaced, which the
 * tests use both to check the swap and to restore the default.
 */
#include "main/system/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PlatformClock, ReadingsDoNotGoBackwards) {
  const uint32_t a = platform::MillisecondClock();
  const uint32_t b = platform::MillisecondClock();
  // Compared modulo 2^32, as the counter wraps.
  EXPECT_LT(static_cast<uint32_t>(b - a), 0x80000000u);
}

TEST(PlatformClock, AHookFixesTheReadingUntilRemoved) {
  // While the hook is in, every reading is the hook's value; removing it afterwards hands the
  // lambda back.
  const platform::MillisecondClockHook previous =
      platform::SetMillisecondClockHook([]() -> uint32_t { return 4242; });
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(platform::MillisecondClock(), 4242u);
  EXPECT_EQ(platform::MillisecondClock(), 4242u);
  EXPECT_NE(platform::SetMillisecondClockHook(nullptr), nullptr);
  const uint32_t a = platform::MillisecondClock();
  const uint32_t b = platform::MillisecondClock();
  EXPECT_LT(static_cast<uint32_t>(b - a), 0x80000000u);
}

TEST(PlatformDebug, SinkCapturesAndRestores) {
  std::vector<std::string> got;
  const platform::DebugSink previous =
      platform::SetDebugSink([&got](std::string_view text) { got.emplace_back(text); });
  EXPECT_FALSE(previous);  // the default is in place
  platform::DebugWrite("first");
  platform::DebugWrite("");
  platform::DebugWrite("二行目\n");
  const platform::DebugSink mine = platform::SetDebugSink(nullptr);
  EXPECT_TRUE(mine);
  const std::vector<std::string> expect{"first", "", "二行目\n"};
  EXPECT_EQ(got, expect);
}

TEST(PlatformDebug, DefaultWritesLinesToStderr) {
  testing::internal::CaptureStderr();
  platform::DebugWrite("one");
  platform::DebugWrite("two\n");
  // A text without its own newline gets one, and a text that ends in one is not doubled.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "one\ntwo\n");
}

TEST(PlatformCpu, Identification) {
#if defined(__x86_64__)
  ASSERT_TRUE(platform::HasCPUID());
  const platform::CpuidRegisters leaf0 = platform::CPUID(0);
  EXPECT_GE(leaf0.eax, 1u);
  EXPECT_NE(leaf0.ebx | leaf0.ecx | leaf0.edx, 0u);    // the vendor name
  EXPECT_NE(platform::CPUID(1).edx & (1u << 26), 0u);  // SSE2
  // A leaf past the highest one reads as zeros, not as another leaf's data.
  const platform::CpuidRegisters past = platform::CPUID(leaf0.eax + 1);
  EXPECT_EQ(past.eax | past.ebx | past.ecx | past.edx, 0u);
#else
  // Off x86-64 CPUID is reported as absent and reads as zeros.
  EXPECT_FALSE(platform::HasCPUID());
  const platform::CpuidRegisters r = platform::CPUID(0);
  EXPECT_EQ(r.eax | r.ebx | r.ecx | r.edx, 0u);
#endif
}

// Key-state hook that reports 0x80 for key 16 and 0 for every other key.
uint8_t ShiftDown(int32_t vk) {
  return vk == 16 ? 0x80 : 0;
}
uint8_t NothingDown(int32_t) {
  return 0;
}

TEST(PlatformHooks, KeyStateDefaultsToNoKey) {
  EXPECT_EQ(platform::KeyState(16), 0);
  // Without a hook every key reads 0; setting the first hook returns none.
  EXPECT_EQ(platform::SetKeyStateHook(ShiftDown), nullptr);
  EXPECT_EQ(platform::KeyState(16), 0x80);
  EXPECT_EQ(platform::KeyState(17), 0);
  EXPECT_EQ(platform::SetKeyStateHook(NothingDown), ShiftDown);
  EXPECT_EQ(platform::KeyState(16), 0);
  EXPECT_EQ(platform::SetKeyStateHook(nullptr), NothingDown);
  EXPECT_EQ(platform::KeyState(16), 0);
}

// Globals the cursor hooks write, so the test can see which id and handle reached them.
int32_t g_shown = 0;
platform::CursorHandle g_restored = 0;
platform::CursorHandle ShowCursor(int32_t id) {
  g_shown = id;
  return 77;
}
void Restore(platform::CursorHandle c) {
  g_restored = c;
}

TEST(PlatformHooks, CursorsDoNothingWithoutAWindowSystem) {
  EXPECT_EQ(platform::ShowStockCursor(platform::kStockCursorWait), 0u);
  platform::RestoreCursor(5);  // no effect, no fault

  platform::SetStockCursorHook(ShowCursor);
  platform::SetRestoreCursorHook(Restore);
  // With the hooks set, ShowStockCursor passes the stock id to the hook and returns the hook's
  // handle, 77.
  EXPECT_EQ(platform::ShowStockCursor(platform::kStockCursorWait), 77u);
  EXPECT_EQ(g_shown, 32514);
  platform::RestoreCursor(5);
  EXPECT_EQ(g_restored, 5u);
  EXPECT_EQ(platform::SetStockCursorHook(nullptr), ShowCursor);
  EXPECT_EQ(platform::SetRestoreCursorHook(nullptr), Restore);
  // With the hooks removed, the default again returns 0.
  EXPECT_EQ(platform::ShowStockCursor(1), 0u);
}

}  // namespace
