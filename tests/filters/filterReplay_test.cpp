// Every colour filter and the gradient map recorded on a 640 x 480 document
// (with and without a selection, on a layer at the paper's origin and on a
// moved, transparency-locked one) replays on a fresh document to the same
// layers; codes 17 and 24 replay through the colour balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/gradation.h"
#include "main/events/eventMngr.h"
#include "main/filters/filterReplay.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/sameDocumentReplay.h"

namespace {

using testsupport::CControlReplay;

// One session is recorded for the whole suite and shared by its tests; it is deleted after the
// last one.
class FilterReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new filtertest::CFilterSession;
    const bool recorded = session_->Record();
    ASSERT_TRUE(recorded) << session_->failure;
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  static filtertest::CFilterSession* session_;
};

filtertest::CFilterSession* FilterReplay::session_ = nullptr;

TEST_F(FilterReplay, TheSessionRecordsEveryFilter) {
  CEventMngr& m = session_->recorder();
  const std::vector<std::string> kinds = testsupport::Kinds(m, 0, m.getCurLength());
  // Each listed event kind must appear at least once in what the session recorded.
  for (const char* kind : {"32,81", "32,87", "33,27", "33,49", "34,17", "34,24", "34,61", "34,62",
                           "34,113", "35,60", "38,54"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
  // The moved layer sits at (7,3) and measures 647 x 483, the 640 x 480 paper plus that move.
  const CLayerData& moved = *session_->paper().getLayerData(1);
  EXPECT_EQ(moved.viewPos.x, 7);
  EXPECT_EQ(moved.viewPos.y, 3);
  EXPECT_EQ(moved.Image()->Width(), 647);
  EXPECT_EQ(moved.Image()->Height(), 483);
  EXPECT_TRUE(moved.MaskProtected());
  // Every filter run must have changed its layer, or a replay match would prove nothing.
  EXPECT_EQ(session_->filtered, session_->runs) << "every run filtered its layer";
}

TEST_F(FilterReplay, WholeEventsReplayTheSameLayers) {
  CControlReplay play;
  // false replays whole events; the step-mode test below passes true.
  testsupport::ReplayRecorded(play, session_->recorder(), false);
  // ASSERTs inside the replay helper only leave the helper, so the test must check for a fatal
  // failure itself before comparing.
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), session_->paper());
}

TEST_F(FilterReplay, StepModeReplaysTheSameLayers) {
  CControlReplay play;
  testsupport::ReplayRecorded(play, session_->recorder(), true);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), session_->paper());
}

// Each filter alone, so that a difference names its filter.
class FilterReplayEach : public ::testing::TestWithParam<int32_t> {};

// Records a session limited by only to the one filter named by the parameter.
TEST_P(FilterReplayEach, ReplaysTheSameLayers) {
  filtertest::CFilterSession session;
  session.only = GetParam();
  ASSERT_TRUE(session.Record()) << session.failure;
  EXPECT_EQ(session.filtered, session.runs);
  CControlReplay play;
  testsupport::ReplayRecorded(play, session.recorder(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), session.paper());
}

// Range excludes its end, giving parameters 0 to kFilters - 1.
INSTANTIATE_TEST_SUITE_P(Filters, FilterReplayEach,
                         ::testing::Range(0, filtertest::CFilterSession::kFilters));

}  // namespace
