// A record of commands on several layers (reorder, duplicate, delete, move,
// flips and turns, current and older forms) replays on a fresh document to
// the same stack and the same pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "documentReplay.h"
#include "support/recordedSession.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/events/eventMngr.h"

namespace multiple_layers_replay_test {
namespace {

using testsupport::CControlReplay;
using testsupport::ReplayPicture;
using testsupport::Stack;

constexpr int32_t kW = 48;
constexpr int32_t kH = 40;

// Layers of different sizes, modes and opacities are added so that each reorder, flip and turn
// changes pixels or order visibly.
TEST(MultipleLayersReplay, CommandsOnSeveralLayersReplayToTheSameDocument) {
  std::unique_ptr<TPaper> rec = TPaper::Create(nullptr);
  ASSERT_NE(rec, nullptr);
  TPaper& p = *rec;
  TFlowImage& f = p.FlowImage();
  ASSERT_TRUE(p.eventEditCreate("/pictures/several.qvs", f, kW, kH, 72, false, false));
  ASSERT_TRUE(p.startPaintModeQR5());
  ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 20, 14, LM_STD, 255, 0xFFC02020u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 2, 30, 10, LM_MUL, 180, 0xC020A040u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 3, 12, 26, LM_STD, 200, 0x902040C0u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 4, 16, 16, LM_SCR, 255, 0xFF808000u, "", true, true));
  // Moving layer 2 first makes the later commands act on a layer whose origin is off zero, so
  // replay must carry origins as well as pixels.
  ASSERT_TRUE(p.eventLayerMove(f, 2, 9, 5, true));
  ASSERT_TRUE(p.EventMultipleLayersInsert(f, {1, 3}, 5, true));
  ASSERT_TRUE(p.EventMultipleLayersDuplicate(f, {2, 4}, true));
  ASSERT_TRUE(p.EventMultipleLayersFlipHorizontally({1, 2, 3}, true));
  ASSERT_TRUE(p.EventMultipleLayersFlipVertically({2, 4}, true));
  ASSERT_TRUE(p.EventMultipleLayersRotate90({1, 5}, true));
  ASSERT_TRUE(p.EventMultipleLayersRotate180({3, 4}, true));
  ASSERT_TRUE(p.EventMultipleLayersRotate270({2}, true));
  // The forms from before 5.512 are recorded beside the current ones, so both event shapes must
  // replay to the same result on the fresh document.
  ASSERT_TRUE(p.EventMultipleLayersFlipHorizontallyBefore5512({4, 6}, true));
  ASSERT_TRUE(p.EventMultipleLayersRotate90Before5512({1, 2}, true));
  ASSERT_TRUE(p.EventMultipleLayersMove(f, {1, 3, 5}, -6, 4, false, true));
  ASSERT_TRUE(p.EventMultipleLayersDelete(f, {2, 6}, true));
  // The two duplicates and the two deletions cancel out, so the count matches the one right after
  // the four additions.
  ASSERT_EQ(p.getLayerCount(), 5);

  CEventMngr& m = *p.__getEventMngr();
  // The stream is finished before its length is taken, so the buffer covers every event, including
  // the finish.
  ASSERT_TRUE(m.pushEventFin());
  std::vector<uint8_t> stream(m.getCurLength());
  // readData must copy the whole stream; a short read would replay a truncated record.
  ASSERT_EQ(m.readData(0, stream.data(), uint32_t(stream.size())), stream.size());
  CControlReplay play;
  ASSERT_TRUE(play.ok());
  ASSERT_TRUE(play.Load(stream, m.getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  EXPECT_EQ(play.StepToEnd(steps), epsEnd);
  // Equal event counts show that StepToEnd stepped through every recorded event rather than
  // stopping early.
  EXPECT_EQ(play.recorder().playEventCnt, m.getEventCnt());
  EXPECT_EQ(Stack(play.paper()), Stack(p));
  testsupport::SReplayPicture want = ReplayPicture(p);
  testsupport::SReplayPicture got = ReplayPicture(play.paper());
  // The active layer is copied over so it is left out of the comparison; only the layers and the
  // composite must match.
  got.active = want.active;
  // Every layer's level 0, its origin and the composite, byte for byte.
  EXPECT_TRUE(got == want);
}

}  // namespace
}  // namespace multiple_layers_replay_test
