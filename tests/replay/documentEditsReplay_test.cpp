// A record of whole-document edits replays on a fresh document to the same
// stack and the same pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "documentReplay.h"
#include "support/recordedSession.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/events/eventMngr.h"

namespace {

using testsupport::CControlReplay;
using testsupport::ReplayPicture;
using testsupport::Stack;

TEST(DocumentEditsReplay, FlipsTurnsResizeCropAndResolutionReplayToTheSameDocument) {
  std::unique_ptr<TPaper> rec = TPaper::Create(nullptr);
  ASSERT_NE(rec, nullptr);
  TPaper& p = *rec;
  TFlowImage& f = p.FlowImage();
  ASSERT_TRUE(p.eventEditCreate("/pictures/document.qvs", f, 48, 40, 72, false, false));
  ASSERT_TRUE(p.startPaintModeQR5());
  // Three layers of different modes, opacities and colours give the stack and the pixels something
  // to differ on.
  ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 20, 14, LM_STD, 255, 0xFFC02020u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 2, 30, 10, LM_MUL, 180, 0xC020A040u, "", true, true));
  ASSERT_TRUE(p.eventLayerAddEx(&f, 3, 12, 26, LM_STD, 200, 0x902040C0u, "", true, true));
  ASSERT_TRUE(p.EventEditMirror(f, true));
  ASSERT_TRUE(p.EventEditUpsideDown(f, false));
  ASSERT_TRUE(p.EventEditNegaPosi(f, true));
  ASSERT_TRUE(p.EventEdit180(f, false));
  ASSERT_TRUE(p.EventEditRotate(f, true, true));
  // Two resizes with different arguments, then a crop and a rotation, make the player redo each
  // size-changing edit in order.
  ASSERT_TRUE(p.eventEditResize2(f, 61, 45, 4, 1, true));
  ASSERT_TRUE(p.eventEditResize(f, 50, 70, 8, 2, true));
  ASSERT_TRUE(p.eventEditCrop2(f, 1, sBox{3, 5, 40, 33}, true, 1));
  ASSERT_TRUE(p.EventEditRotate(f, false, true));
  ASSERT_TRUE(p.eventEditResolutionHQ3(f, 50, 29, 1, false, true));
  // This last edit sets the final size to 77 x 41, the size the replay must reach.
  ASSERT_TRUE(p.eventEditResolutionHQ(f, 77, 41, 0, true));

  CEventMngr& m = *p.__getEventMngr();
  ASSERT_TRUE(m.pushEventFin());
  // The buffer is sized from the record's current length, taken after the end packet, and must be
  // read whole.
  std::vector<uint8_t> stream(m.getCurLength());
  ASSERT_EQ(m.readData(0, stream.data(), uint32_t(stream.size())), stream.size());
  CControlReplay play;
  ASSERT_TRUE(play.ok());
  // Load takes the stream and the recorded event count, and playing must start cleanly before any
  // step.
  ASSERT_TRUE(play.Load(stream, m.getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  EXPECT_EQ(play.StepToEnd(steps), epsEnd);
  // Every recorded event must have been played, not just the end reached.
  EXPECT_EQ(play.recorder().playEventCnt, m.getEventCnt());
  EXPECT_EQ(play.paper().PaperSize().x, 77);
  EXPECT_EQ(play.paper().PaperSize().y, 41);
  EXPECT_EQ(Stack(play.paper()), Stack(p));
  testsupport::SReplayPicture want = ReplayPicture(p);
  testsupport::SReplayPicture got = ReplayPicture(play.paper());
  // Which layer is active is copied across before comparing, so only the stack and the pixels must
  // match.
  got.active = want.active;
  EXPECT_TRUE(got == want);
}

}  // namespace
