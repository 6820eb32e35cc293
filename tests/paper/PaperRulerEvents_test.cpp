// The document's ruler list and its recorded edits, with undo and redo.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "tests/paper/paperEventTestPaper.h"

namespace {

using testsupport::SEventPaper;

// A recording document with three visible parallel rulers, the last active.
struct SRulerPaper : SEventPaper {
  // Creates three parallel rulers. By the struct's comment, the last one is active.
  SRulerPaper() : SEventPaper(64, 64) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(paper.eventCreateParallelRuler(false));
  }
  // Holds pointers, so comparisons check the identity of each ruler object as well as the order.
  std::vector<const TRulerData*> Order() {
    std::vector<const TRulerData*> out;
    for (int32_t i = 0; i < paper.getRulerCount(); ++i) out.push_back(paper.getRulerData(i));
    return out;
  }
  uint32_t Events() { return Recorder().getEventCnt(); }
};

TEST(PaperRulerEvents, NewDocumentHasSixDefaultRulers) {
  // A document made with eventEditCreate, then given setInitialtRuler(1), holds six rulers. The
  // last one, a three-point perspective ruler titled "3点透視", is active.
  std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
  ASSERT_NE(paper, nullptr);
  ASSERT_TRUE(paper->eventEditCreate("/pictures/new.qvs", paper->FlowImage(), 200, 100, 0, false,
                                     false));
  paper->setInitialtRuler(1);
  ASSERT_EQ(paper->getRulerCount(), 6);
  EXPECT_EQ(paper->getActiveRulerIndex(), 5);
  EXPECT_EQ(paper->getActiveRulerData()->FRulerType, typeRulerPersThree);
  EXPECT_EQ(paper->getActiveRulerData()->FTitle, "3点透視");
}

TEST(PaperRulerEvents, ReactivatingTheActiveRuler) {
  SRulerPaper f;
  // Ruler 2 is made visible unrecorded, so activating it as visible changes nothing.
  ASSERT_TRUE(f.paper.eventRulerVisible(2, true, false));
  const uint32_t events = f.Events();
  const int32_t undo = f.Undo().getUndoCnt();
  // Activating the already active and visible ruler returns false, and writes no event or undo
  // record.
  EXPECT_FALSE(f.paper.eventRulerActivate(2, true, true));
  EXPECT_EQ(f.Events(), events);
  EXPECT_EQ(f.Undo().getUndoCnt(), undo);
  // Another visibility is a change.
  EXPECT_TRUE(f.paper.eventRulerActivate(2, false, true));
  EXPECT_FALSE(f.paper.getRulerData(2)->FVisible);
  EXPECT_EQ(f.Events(), events + 1);
  ASSERT_TRUE(f.Undo1());
  EXPECT_TRUE(f.paper.getRulerData(2)->FVisible);
}

TEST(PaperRulerEvents, MoveToTheEndAndBack) {
  SRulerPaper f;
  ASSERT_TRUE(f.paper.eventRulerActivate(0, true, false));
  const std::vector<const TRulerData*> before = f.Order();
  // The active index follows the moved ruler from 0 to 2, and undo moves it back to 0.
  ASSERT_TRUE(f.paper.eventRulerMove(0, 2, true));
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 2);
  EXPECT_EQ(f.paper.getRulerData(2), before[0]);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 0);
  EXPECT_EQ(f.Order(), before);
}

TEST(PaperRulerEvents, VisibleUndoneKeepsAnUnchangedRuler) {
  SRulerPaper f;
  ASSERT_TRUE(f.paper.eventRulerVisible(1, true, false));
  // Setting visible on a ruler already visible still succeeds and pushes a record. Undoing and
  // redoing that record leaves the ruler visible, not toggled.
  ASSERT_TRUE(f.paper.eventRulerVisible(1, true, true));
  ASSERT_TRUE(f.Undo1());
  EXPECT_TRUE(f.paper.getRulerData(1)->FVisible);
  ASSERT_TRUE(f.Redo1());
  EXPECT_TRUE(f.paper.getRulerData(1)->FVisible);
  // A real change comes back on undo.
  ASSERT_TRUE(f.paper.eventRulerVisible(1, false, true));
  ASSERT_TRUE(f.Undo1());
  EXPECT_TRUE(f.paper.getRulerData(1)->FVisible);
}

TEST(PaperRulerEvents, RemovedActiveRulerComesBackAsTheSameObject) {
  SRulerPaper f;
  ASSERT_TRUE(f.paper.eventRulerActivate(1, true, false));
  const std::vector<const TRulerData*> before = f.Order();
  // Removing active ruler 1 and undoing puts the same object back at index 1, active again.
  ASSERT_TRUE(f.paper.eventRulerRemove(1, true));
  EXPECT_EQ(f.paper.getRulerCount(), 2);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.Order(), before);
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 1);
}

TEST(PaperRulerEvents, DuplicateRenameAndDensityUndo) {
  SRulerPaper f;
  // The duplicate of ruler 0 is inserted at 1 and becomes active.
  ASSERT_TRUE(f.paper.eventRulerDuplicate(0, true));
  EXPECT_EQ(f.paper.getRulerCount(), 4);
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 1);
  ASSERT_TRUE(f.paper.eventRulerChangeName(1, "写し", true));
  ASSERT_TRUE(f.paper.eventRulerChangeDens(1, 40, true));
  EXPECT_EQ(f.paper.getRulerData(1)->FDens, 40);
  // Undo runs newest first: density back to 153, the duplicate's value before the change, then the
  // name back to ruler 0's title, then the duplicate removed.
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getRulerData(1)->FDens, 153);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getRulerData(1)->FTitle, f.paper.getRulerData(0)->FTitle);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getRulerCount(), 3);
}

TEST(PaperRulerEvents, ParallelEditsUndo) {
  SRulerPaper f;
  // dynamic_cast gives null if ruler 0 is not a parallel ruler, and the ASSERT stops the test
  // there.
  auto* ruler = dynamic_cast<TParallelData*>(f.paper.getRulerData(0));
  ASSERT_NE(ruler, nullptr);
  const Single angle = ruler->FRulerData.angle;
  // Giving the current angle is no change, so the edit returns false. Adding 0.5 is recorded, and
  // undo restores the exact angle.
  EXPECT_FALSE(f.paper.eventParallelRulerEdit(0, angle, true));
  ASSERT_TRUE(f.paper.eventParallelRulerEdit(0, angle + 0.5f, true));
  EXPECT_EQ(ruler->FRulerData.angle, angle + 0.5f);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(ruler->FRulerData.angle, angle);
}

TEST(PaperRulerEvents, IndexOutsideTheListDoesNothing) {
  SRulerPaper f;
  const std::vector<const TRulerData*> before = f.Order();
  const uint32_t events = f.Events();
  const std::vector<std::function<bool(int32_t)>> edits = {
      [&](int32_t i) { return f.paper.eventRulerActivate(i, true, true); },
      [&](int32_t i) { return f.paper.eventRulerMove(i, 0, true); },
      [&](int32_t i) { return f.paper.eventRulerMove(0, i, true); },
      [&](int32_t i) { return f.paper.eventRulerDuplicate(i, true); },
      [&](int32_t i) { return f.paper.eventRulerRemove(i, true); },
      [&](int32_t i) { return f.paper.eventRulerChangeName(i, "x", true); },
      [&](int32_t i) { return f.paper.eventRulerChangeDens(i, 1, true); },
      [&](int32_t i) { return f.paper.eventRulerVisible(i, false, true); },
      [&](int32_t i) { return f.paper.eventRulerChangeOption(i, true); },
      [&](int32_t i) { return f.paper.eventPersMove(i, 0, 4, sFPos{1, 1}, true); },
      [&](int32_t i) { return f.paper.eventParallelRulerEdit(i, 1.0f, true); },
      [&](int32_t i) { return f.paper.eventRadiantRulerMove(i, sFPos{1, 1}, true); },
      [&](int32_t i) { return f.paper.eventCircleRulerEditOpt(i, 1.0f, sFSize{2, 2}, true); },
  };
  // Each of the 13 edits is tried at -1, at 3 (one past the last ruler) and at 20. Every try must
  // fail, leaving the order and the event count as they were.
  for (size_t e = 0; e < edits.size(); ++e)
    for (int32_t index : {-1, 3, 20}) {
      SCOPED_TRACE(testing::Message() << "edit " << e << " index " << index);
      EXPECT_FALSE(edits[e](index));
    }
  EXPECT_EQ(f.Order(), before);
  EXPECT_EQ(f.Events(), events);
}

TEST(PaperRulerEvents, FailedUndoPushClearsTheHistory) {
  SRulerPaper f;
  ASSERT_TRUE(f.paper.eventRulerVisible(0, false, true));
  ASSERT_GT(f.Undo().getUndoCnt(), 0);
  // As in the mask test, the gate refuses the undo record. The visibility change still takes
  // effect, but the undo history is cleared, the earlier record included.
  const auto previous = detail::SetUndoListGate([] { return false; });
  const bool changed = f.paper.eventRulerVisible(1, false, true);
  detail::SetUndoListGate(previous);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(f.paper.getRulerData(1)->FVisible);
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);
  EXPECT_FALSE(f.Undo1());
}

}  // namespace
