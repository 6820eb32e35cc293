/*
 * Tests the key-state and stock-cursor helpers through platform hooks; with no hook installed,
 * keys read as up and the wait cursor yields handle 0, while TearDown clears both hooks after each
 * test.
 */
#include "main/raster/cursorKeys.h"

#include <gtest/gtest.h>

namespace {

// Only bit seven counts as held: 0x80 and 0xFF read down, while 0x01 (toggled) reads up.
uint8_t CtrlHeld(int32_t vk) {
  switch (vk) {
    case 17:
      return 0x80;  // down
    case 16:
      return 0x01;  // toggled, not down
    case 18:
      return 0xFF;
    default:
      return 0;
  }
}

class CursorKeys : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetKeyStateHook(nullptr);
    platform::SetStockCursorHook(nullptr);
  }
};

TEST_F(CursorKeys, KeysReadUpWithoutAWindowSystem) {
  for (int32_t vk : {16, 17, 18, 0, 255})
    EXPECT_FALSE(GetKeyStateBits(vk)) << vk;
}

TEST_F(CursorKeys, KeyStateBitSevenMeansHeld) {
  platform::SetKeyStateHook(CtrlHeld);
  EXPECT_TRUE(GetKeyStateBits(17));
  EXPECT_FALSE(GetKeyStateBits(16));
  EXPECT_TRUE(GetKeyStateBits(18));
  EXPECT_FALSE(GetKeyStateBits(65));
}

int32_t g_lastCursorId = 0;
// Records the requested cursor id so the test can check it.
platform::CursorHandle RecordCursor(int32_t id) {
  g_lastCursorId = id;
  return 0x1234;
}

TEST_F(CursorKeys, WaitCursor) {
  EXPECT_EQ(BeginWaitCursor(), 0u);  // no window system: nothing shown
  platform::SetStockCursorHook(RecordCursor);
  EXPECT_EQ(BeginWaitCursor(), 0x1234u);
  EXPECT_EQ(g_lastCursorId, 32514);
  EXPECT_EQ(SetStockCursor(32512), 0x1234u);
  EXPECT_EQ(g_lastCursorId, 32512);
}

}  // namespace
