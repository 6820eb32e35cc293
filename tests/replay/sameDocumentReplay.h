// A session recorded on one document, replayed through the playback control
// on a fresh one (whole events or step by step), and the replayed document
// held against the recorded one: the stack, every layer's level-0 pixels and
// place, the composite and the masks with their tiles, places and titles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "support/recordedSession.h"
#include "tests/paper/maskListPicture.h"
#include "tests/replay/documentReplay.h"

namespace testsupport {

// The recorder's whole stream; empty when it cannot be read back.
inline std::vector<uint8_t> RecordedStream(const CEventMngr& ASource) {
  std::vector<uint8_t> b(ASource.getCurLength());
  if (!b.empty() && ASource.readData(0, b.data(), uint32_t(b.size())) != b.size()) b.clear();
  return b;
}

// ABytes (ACount events) loaded on APlay's document and played from the
// start to the end or the first error; the last answer.
inline eEvPlayStat PlayStream(CControlReplay& APlay, const std::vector<uint8_t>& ABytes,
                              uint32_t ACount) {
  EXPECT_TRUE(APlay.ok());
  EXPECT_TRUE(APlay.Load(ABytes, ACount));
  EXPECT_EQ(APlay.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  return APlay.StepToEnd(steps);
}

// The source's stream played to its end on APlay's document; AWait plays
// it step by step, as a window that waits between events.
inline void ReplayRecorded(CControlReplay& APlay, const CEventMngr& ASource, bool AWait) {
  ASSERT_TRUE(APlay.ok());
  ASSERT_TRUE(APlay.Load(RecordedStream(ASource), ASource.getEventCnt()));
  APlay.recorder().setPlayWait(AWait);
  ASSERT_EQ(APlay.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  EXPECT_EQ(APlay.StepToEnd(steps), epsEnd)
      << "stopped at " << APlay.recorder().playTopPos << " of " << ASource.getCurLength();
  EXPECT_EQ(APlay.recorder().playTopPos, ASource.getCurLength());
}

inline void ExpectTheRecordedDocument(TPaper& AReplayed, TPaper& ARecorded) {
  EXPECT_EQ(Stack(AReplayed), Stack(ARecorded));
  SReplayPicture want = ReplayPicture(ARecorded);
  SReplayPicture got = ReplayPicture(AReplayed);
  got.active = want.active;
  ASSERT_EQ(got.layers.size(), want.layers.size());
  for (size_t i = 0; i < want.layers.size(); ++i)
    EXPECT_TRUE(got.layers[i] == want.layers[i]) << "layer " << i;
  EXPECT_TRUE(got.merged == want.merged) << "the composite";
  EXPECT_TRUE(got == want);
  EXPECT_EQ(WithoutIDs(MaskList(AReplayed)), WithoutIDs(MaskList(ARecorded)));
  EXPECT_EQ(AReplayed.isMaskEnable(), ARecorded.isMaskEnable());
  EXPECT_EQ(AReplayed.isMaskVisible(), ARecorded.isMaskVisible());
}

}  // namespace testsupport
