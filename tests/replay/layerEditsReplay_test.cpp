// Records of one-layer transforms, merges, moves, old-style groups and links
// replay on a fresh document to the same stack and the same pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "documentReplay.h"
#include "support/recordedSession.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/events/eventMngr.h"

namespace layer_edits_replay_test {
namespace {

using testsupport::CControlReplay;
using testsupport::ReplayPicture;
using testsupport::Stack;

constexpr int32_t kW = 48;
constexpr int32_t kH = 40;

// Replays the recorder's stream on a fresh document and compares the stack and
// every view level's pixels with the recording document.
void ExpectReplayGivesTheSameDocument(TPaper& p) {
  CEventMngr& m = *p.__getEventMngr();
  ASSERT_TRUE(m.pushEventFin());
  std::vector<uint8_t> stream(m.getCurLength());
  ASSERT_EQ(m.readData(0, stream.data(), uint32_t(stream.size())), stream.size());
  CControlReplay play;
  ASSERT_TRUE(play.ok());
  ASSERT_TRUE(play.Load(stream, m.getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  EXPECT_EQ(play.StepToEnd(steps), epsEnd);
  EXPECT_EQ(play.recorder().playEventCnt, m.getEventCnt());
  EXPECT_EQ(Stack(play.paper()), Stack(p));
  testsupport::SReplayPicture want = ReplayPicture(p);
  testsupport::SReplayPicture got = ReplayPicture(play.paper());
  got.active = want.active;
  EXPECT_TRUE(got == want);
}

TEST(LayerEditsReplay, FlipsTurnsScalingAndEveryMergeReplayToTheSameDocument) {
  std::unique_ptr<TPaper> rec = TPaper::Create(nullptr);
  ASSERT_NE(rec, nullptr);
  TPaper& p = *rec;
  TFlowImage& f = p.FlowImage();
  ASSERT_TRUE(p.eventEditCreate("/pictures/edits.qvs", f, kW, kH, 72, false, false));
  ASSERT_TRUE(p.startPaintModeQR5());
  // Layers of different sizes and colours, so that each edit shows.
  ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 20, 14, LM_STD, 255, 0xFFC02020u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 2, 30, 10, LM_MUL, 180, 0xC020A040u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 3, 12, 26, LM_STD, 200, 0x902040C0u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 4, 16, 16, LM_SCR, 255, 0xFF808000u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 5, 10, 30, LM_STD, 140, 0xFF00C0C0u, "", true, true));
  ASSERT_TRUE(p.eventLayerFlipLR(f, 1, true));
  ASSERT_TRUE(p.eventLayerRotate2(f, 1, 30.0f, true));
  ASSERT_TRUE(p.eventLayerZoom2(f, 2, 37, 23, true));
  ASSERT_TRUE(p.eventLayerRotate90(f, 3, false, true));
  ASSERT_TRUE(p.eventLayerBindBelowEx(f, 5, 0x60000, true));
  ASSERT_TRUE(p.eventLayerBindBelow(f, 4, 0x60001, true));
  ASSERT_TRUE(p.EventLayerCombLower(f, 3, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 3, 8, 8, LM_STD, 255, 0xFF102030u, "", true, true));
  ASSERT_TRUE(p.eventAllVisibleLayerMerge(f, true, 0x60000, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 9, 9, LM_STD, 255, 0xFF405060u, "", true, true));
  ASSERT_TRUE(p.eventAllVisibleLayerMerge(f, false, 0x30003, true));
  ExpectReplayGivesTheSameDocument(p);
}

TEST(LayerEditsReplay, MovesGroupsAndLinksReplayToTheSameDocument) {
  std::unique_ptr<TPaper> rec = TPaper::Create(nullptr);
  ASSERT_NE(rec, nullptr);
  TPaper& p = *rec;
  TFlowImage& f = p.FlowImage();
  ASSERT_TRUE(p.eventEditCreate("/pictures/moves.qvs", f, kW, kH, 72, false, false));
  ASSERT_TRUE(p.startPaintModeQR5());
  ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 20, 14, LM_STD, 255, 0xFFC02020u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 2, 30, 10, LM_MUL, 180, 0xC020A040u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 3, 12, 26, LM_STD, 200, 0x902040C0u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 4, 16, 16, LM_SCR, 255, 0xFF808000u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 5, 10, 30, LM_STD, 140, 0xFF00C0C0u, "", true, true));
  // A move that uncovers the paper grows the layer; a plain one shifts it.
  ASSERT_TRUE(p.eventLayerMove(f, 1, 0, -7, true));
  ASSERT_TRUE(p.eventLayerMove(f, 2, 5, 3, true));
  // Layer 3 joins the group headed by layer 2, which then moves as one.
  ASSERT_TRUE(p.eventLayerGroup(f, 3, true, true));
  ASSERT_TRUE(p.eventLayerGroupMove(f, 2, 2, TPoint{-4, 6}, true));
  // Linked layers move together.
  ASSERT_TRUE(p.eventLayerLink(4, 5, true));
  ASSERT_TRUE(p.eventLayerLinkMove(f, 4, TPoint{3, -2}, true));
  ASSERT_TRUE(p.eventLayerGroupBind(f, 2, 2, true));
  // The group merge took the member into its head.
  EXPECT_EQ(p.getLayerCount(), 5);
  ExpectReplayGivesTheSameDocument(p);
}

}  // namespace
}  // namespace layer_edits_replay_test
