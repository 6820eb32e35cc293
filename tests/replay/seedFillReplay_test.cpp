// The older wand and bucket store the coverage they found; their records,
// on a layer at the paper's origin and on one reaching left of and above
// it, replay on a fresh document to the same layers, composite and masks,
// whole events and step by step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/replay/sameDocumentReplay.h"

namespace seed_fill_replay_test {
namespace {

using testsupport::CControlReplay;

constexpr int32_t kW = 120;
constexpr int32_t kH = 90;

TStroke& Stroke() {
  return *GetAppShell().GetStroke();
}

// The shape fills paint with the pen's colour as last recorded: the pen
// goes into the record ahead of them.
bool Colour(TPaper& p, Cardinal c) {
  Stroke().SetDrawColor(c);
  SEvAllState st{};
  return p.EventStateSource().gatherAllState(st) &&
         writePenStatus(*p.__getEventMngr(), st.pen);
}

std::unique_ptr<TPaper> RecordSession(std::string& failure) {
  std::unique_ptr<TPaper> made = TPaper::Create(nullptr);
  if (made == nullptr) return nullptr;
  TPaper& p = *made;
  TFlowImage& f = p.FlowImage();
  const auto fail = [&](const char* what) {
    failure = what;
    return nullptr;
  };
  if (!p.eventEditCreate("/pictures/seeds.qvs", f, kW, kH, 72, false, false)) return fail("create");
  Stroke().SetDrawLayer(0);
  Stroke().setOpaque(1.0f);
  if (!Colour(p, 0x00FFFFFFu) || !p.eventFillAll(f, 0, 0x00FFFFFFu, true, true))
    return fail("white");
  if (!Colour(p, 0x00000000u) ||
      !p.eventFillRect(f, 0, sFPos{20, 15}, sFPos{60, 45}, true, true) ||
      !p.eventFillRect(f, 0, sFPos{70, 50}, sFPos{100, 80}, true, true))
    return fail("boxes");

  // At the paper's origin: the bucket, the wand, and the bucket's eraser
  // within the wand's selection (a soft edge).
  Stroke().SetDrawColor(0x00C04020u);
  if (!p.eventSeedFill(f, 0, TPoint{5, 5}, false, false, true)) return fail("seed fill");
  if (!p.eventMagicWand(f, 0, TPoint{30, 20}, matNew, true, true)) return fail("wand");
  if (!p.eventSeedFill(f, 0, TPoint{30, 20}, true, true, true)) return fail("seed erase");

  // The layer grown to the right and down by a move up and left, so that
  // it reaches before the paper.
  if (!p.eventLayerMove(f, 0, -9, -6, true)) return fail("move");
  if (p.getLayerData(0)->viewPos.x <= 0) return fail("the layer's origin");
  // The region keeps to the selection: a box around the second black box
  // first, then the box narrowed to the region.
  if (!p.eventSelectRect(f, 0, sFPos{50, 40}, sFPos{115, 88}, matNew, true))
    return fail("rect");
  Stroke().SetDrawColor(0x002060E0u);
  if (!p.eventMagicWand(f, 0, TPoint{80 + 9, 60 + 6}, matAnd, false, true)) return fail("wand ex");
  if (!p.eventSeedFill(f, 0, TPoint{80 + 9, 60 + 6}, true, false, true))
    return fail("seed fill ex");
  if (!p.eventSelectAll(f, 0, true)) return fail("select all");
  if (!p.eventSeedFill(f, 0, TPoint{2 + 9, 2 + 6}, false, true, true))
    return fail("seed erase ex");
  if (!p.__getEventMngr()->pushEventFin()) return fail("end");
  return made;
}

class SeedFillReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string failure;
    recorded_ = RecordSession(failure).release();
    ASSERT_NE(recorded_, nullptr) << failure;
  }
  static void TearDownTestSuite() {
    delete recorded_;
    recorded_ = nullptr;
  }
  static TPaper* recorded_;
};

TPaper* SeedFillReplay::recorded_ = nullptr;

TEST_F(SeedFillReplay, TheSessionRecordsEveryForm) {
  ASSERT_NE(recorded_, nullptr);
  CEventMngr& m = *recorded_->__getEventMngr();
  const std::vector<std::string> kinds = testsupport::Kinds(m, 0, m.getCurLength());
  std::vector<std::string> alpha;
  for (const std::string& k : kinds)
    if (k.rfind("13,", 0) == 0) alpha.push_back(k);
  EXPECT_EQ(alpha, (std::vector<std::string>{"13,0", "13,1", "13,4", "13,3", "13,2", "13,5"}));
}

TEST_F(SeedFillReplay, WholeEventsReplayTheSameDocument) {
  ASSERT_NE(recorded_, nullptr);
  CControlReplay play;
  testsupport::ReplayRecorded(play, *recorded_->__getEventMngr(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), *recorded_);
}

TEST_F(SeedFillReplay, StepModeReplaysTheSameDocument) {
  ASSERT_NE(recorded_, nullptr);
  CControlReplay play;
  testsupport::ReplayRecorded(play, *recorded_->__getEventMngr(), true);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), *recorded_);
}

}  // namespace
}  // namespace seed_fill_replay_test
