// Free transforms of the selection, alone and with the selected pixels of a
// layer, recorded on a 640 x 480 document replay on a fresh one to the same
// layers, composite and masks, whole events and step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/replay/sameDocumentReplay.h"

namespace selection_transform_replay_test {
namespace {

using testsupport::CControlReplay;

constexpr int32_t kW = 640;
constexpr int32_t kH = 480;

class SelectionTransformReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    paper_ = TPaper::Create(nullptr).release();
    ASSERT_NE(paper_, nullptr);
    TPaper& p = *paper_;
    TFlowImage& f = p.FlowImage();
    ASSERT_TRUE(p.eventEditCreate("/pictures/selection.qvs", f, kW, kH, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(p.eventLayerAddEx(&f, 1, 300, 200, LM_STD, 255, 0xFFC02020u, "", true, true));
    ASSERT_TRUE(p.eventLayerAddEx(&f, 2, 640, 480, LM_MUL, 180, 0xC020A040u, "", true, true));

    // The selection alone: moved, turned and its corner dragged.
    ASSERT_TRUE(p.eventSelectRect(f, 1, sFPos{40, 30}, sFPos{260, 170}, matNew, true));
    ASSERT_TRUE(p.eventSelectEllipse(f, 1, true, sFPos{200, 120}, sFPos{330, 260}, matAdd, true,
                                     true));
    ASSERT_TRUE(p.doSelectTransform(mmAnisotropic));
    ASSERT_TRUE(p.isTransformSelection());
    ASSERT_FALSE(p.isTransformImage());
    ASSERT_TRUE(p.doTransformKeyMove(TPoint{37, 21}));
    ASSERT_TRUE(p.doTransform(tcRotate, 0, 0, 25));
    ASSERT_TRUE(p.doTransformEnd(true));

    // The selected pixels of the active layer (the last one added) scaled
    // and flipped with the selection.
    ASSERT_EQ(p.ActiveLayer(), 2);
    ASSERT_TRUE(p.doLayerTransform(tmFreeTransform, mmAnisotropic));
    ASSERT_TRUE(p.isTransformSelection());
    ASSERT_TRUE(p.isTransformImage());
    ASSERT_TRUE(p.doTransform(tcScale, 140, 70, 0));
    ASSERT_TRUE(p.doTransformFlipLR());
    ASSERT_TRUE(p.doTransformEnd(true));
    ASSERT_TRUE(p.__getEventMngr()->pushEventFin());
  }
  static void TearDownTestSuite() {
    delete paper_;
    paper_ = nullptr;
  }

  static TPaper* paper_;
};

TPaper* SelectionTransformReplay::paper_ = nullptr;

TEST_F(SelectionTransformReplay, TheSessionRecordsBothTransforms) {
  CEventMngr& m = *paper_->__getEventMngr();
  const std::vector<std::string> kinds = testsupport::Kinds(m, 0, m.getCurLength());
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "10,33"), 2);
  // The transformed mask is no longer the rectangle and ellipse it was.
  const CMaskData* mask = paper_->getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->getMaskValue(41, 31), 0);
}

TEST_F(SelectionTransformReplay, WholeEventsReplayTheSameDocument) {
  CControlReplay play;
  testsupport::ReplayRecorded(play, *paper_->__getEventMngr(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), *paper_);
}

TEST_F(SelectionTransformReplay, StepModeReplaysTheSameDocument) {
  CControlReplay play;
  testsupport::ReplayRecorded(play, *paper_->__getEventMngr(), true);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), *paper_);
}

}  // namespace
}  // namespace selection_transform_replay_test
