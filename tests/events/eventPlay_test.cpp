#include <gtest/gtest.h>

#include "main/events/eventMngr.h"

namespace {

TEST(EventPlayNotBuiltYet, ThePlayerNeitherStartsNorHoldsObjects) {
  CEventMngr mngr(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(mngr.startRecording(nullptr, nullptr, 8, 8));
  const uint32_t length = mngr.getCurLength();
  EXPECT_EQ(mngr.startPlaying(), ersErrOther);
  EXPECT_EQ(mngr.getStatus(), esRecording);
  EXPECT_EQ(mngr.getCurLength(), length);
  EXPECT_FALSE(mngr.isPlaying());
  EXPECT_EQ(mngr.getPlayPenShapeObj(), nullptr);
  EXPECT_EQ(mngr.playStroke, nullptr);
  EXPECT_EQ(mngr.playPenRender, nullptr);
  EXPECT_EQ(mngr.playPenRender5, nullptr);
  EXPECT_EQ(mngr.playToneMngr, nullptr);
}

TEST(EventPlay, PlayingFollowsTheStatus) {
  CEventMngr mngr(nullptr, 1 << 20, 65536);
  EXPECT_FALSE(mngr.isPlaying());
  mngr.curStatus = esPlaying;
  EXPECT_TRUE(mngr.isPlaying());
  EXPECT_FALSE(mngr.canRecord());
}

}  // namespace
