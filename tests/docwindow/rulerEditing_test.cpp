/*
 * Tests ruler editing in a document window: creating each ruler kind, duplicating and removing,
 * dragging handles through mouse input, Shift angle steps, hover highlights, double clicks, the
 * view copy after a perspective snap, and the name and property dialogs. The RulerEditing fixture
 * opens a 100 x 80 document at 100 % with the ruler tool. Its helpers turn paper points into view
 * points and feed presses, moves and releases to the window's input. A ruler's state is its plain
 * fields plus the bytes RulerToRecord writes, so tests compare states by value before and after an
 * action, across undo and redo, and against a replayed record. The event manager's count shows how
 * many records each action added.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/rulerDialogHooks.h"
#include "main/docwindow/rulerState.h"
#include "main/docwindow/rulerView.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerRecords.h"
#include "support/fileTestDir.h"
#include "tests/support/windowDoubles.h"
#include "tests/support/windowFixture.h"
#include "tests/support/windowReplay.h"

namespace rulerEditing_test {

// What a ruler keeps: its kind, title, density, visibility and its stored
// values as its file record.
struct SRulerState {
  // The ruler's TRulerType as an integer, so the defaulted equality and gtest printing work on
  // plain values.
  int32_t kind = 0;
  std::string title;
  int32_t dens = 0;
  bool visible = false;
  // Only the bytes RulerToRecord reported as written, so two rulers compare equal exactly when
  // their stored values match byte for byte.
  std::vector<uint8_t> record;
  // Defaulted equality compares every field, so one differing record byte is enough to make
  // EXPECT_EQ on two states fail.
  bool operator==(const SRulerState&) const = default;
};

// A paper's rulers in index order plus its active index; -1 with an empty list is what
// ReplayedRulers returns when playback leaves no paper.
struct SRulerList {
  int32_t active = -1;
  std::vector<SRulerState> rulers;
  bool operator==(const SRulerList&) const = default;
};

// Serialises into a zeroed fixed-size buffer; a failing conversion is only a non-fatal failure, so
// the test goes on with whatever prefix length reports.
SRulerState StateOf(const TRulerData& r) {
  SRulerState s{int32_t(r.FRulerType), r.FTitle, r.FDens, r.FVisible, {}};
  std::array<uint8_t, kPersRecordSize> bytes{};
  uint16_t length = 0;
  EXPECT_EQ(RulerToRecord(r, bytes, length), rrSuccess);
  // The unused tail of the buffer is dropped so it cannot make two equal rulers differ.
  s.record.assign(bytes.begin(), bytes.begin() + length);
  return s;
}

// Walks indices 0 to getRulerCount()-1 in order, so two lists compare position by position; each
// index below the count must yield a ruler, as the result is dereferenced unchecked.
SRulerList RulersOf(const TPaper& p) {
  SRulerList list;
  list.active = p.getActiveRulerIndex();
  for (int32_t i = 0; i < p.getRulerCount(); ++i)
    list.rulers.push_back(StateOf(*p.getRulerData(i)));
  return list;
}

// The rulers of the record at APath played headlessly to its end.
SRulerList ReplayedRulers(const std::string& APath) {
  SRenderSettings settings;
  TDrawWindow w(settings);
  testsupport::PlayToEnd(w, APath);
  // No paper after playback gives an empty list with active -1, which fails the caller's size and
  // active checks instead of dereferencing null.
  if (w.paper() == nullptr) return {};
  return RulersOf(*w.paper());
}

// The dialogs as the test answers them; restored afterwards.
class CScopedRulerDialogs {
 public:
  // Keeps the hooks SetRulerDialogHooks hands back, so scopes destroyed in reverse order of
  // creation each restore the set that came before them.
  explicit CScopedRulerDialogs(TRulerDialogHooks AHooks)
      : FPrevious(SetRulerDialogHooks(std::move(AHooks))) {}
  // The hooks returned here are the test's own and are discarded.
  ~CScopedRulerDialogs() { (void)SetRulerDialogHooks(std::move(FPrevious)); }
  // Not copyable, so the saved hooks are restored exactly once.
  CScopedRulerDialogs(const CScopedRulerDialogs&) = delete;
  CScopedRulerDialogs& operator=(const CScopedRulerDialogs&) = delete;

 private:
  TRulerDialogHooks FPrevious;
};

// A window at 100 % on a recorded 100 x 80 document, the ruler tool chosen.
class RulerEditing : public testsupport::CWindowFileTest {
 protected:
  // Set before SetUp runs, so updateEventProcs in SetUp picks the ruler mode's handlers.
  RulerEditing() {
    tools_.mode = tskRuler;
    tools_.detail = tdRuler;
  }
  void SetUp() override {
    CFileTestDir::SetUp();
    NewWiredWindow();
    // A fatal failure in SetUp stops gtest from running the test body, so no test sees a missing
    // paper.
    ASSERT_NE(testsupport::NewWindowDocument(*window_, (dir_ / "doc.qvs").string(), 100, 80, 72),
              nullptr);
    ASSERT_TRUE(paper().startPaintModeQR5());
    // The default rulers a played record's document starts with.
    paper().setInitialtRuler(1);
    // The resize gives the viewport its size before the zoom reset; every V and P conversion and
    // the creation test's area arithmetic assume the resulting zoom of exactly 1.0.
    window_->View().FormResize();
    window_->View().ZoomReset(false);
    ASSERT_EQ(window_->zoom(), 1.0);
    // Rebuilt only after the document exists, so the handlers match the ruler tool on this paper.
    input().updateEventProcs(false);
    (void)window_->setModified(false);
  }

  TPaper& paper() { return *window_->paper(); }
  TWindowInput& input() { return window_->Input(); }
  // Tests read it before and after an action and compare the difference with the number of records
  // expected.
  uint32_t Events() { return paper().__getEventMngr()->getEventCnt(); }
  TRulerData& Active() { return *paper().getActiveRulerData(); }
  // The view point over a paper point, and back.
  TPoint V(float x, float y) {
    // Rounds to the nearest whole view pixel, halves away from zero: a view x of 30.5 gives 31 and
    // -0.5 gives -1.
    const sFPos v = window_->paperToView(sFPos{x, y});
    return TPoint{int32_t(std::lround(v.x)), int32_t(std::lround(v.y))};
  }
  // No rounding on the way back, so P(V(x, y)) can differ from (x, y) by the rounding V did.
  sFPos P(TPoint v) { return window_->viewToPaper(sFPos{Single(v.x), Single(v.y)}); }
  void Hover(TPoint v) { input().FormMouseMove(0, v.x, v.y); }
  // A press at a, moves through the steps, the release at b (view points).
  void Drag(TPoint a, TPoint b, int32_t ASteps = 3) {
    // Intermediate moves use integer division: with 3 steps and a 17-pixel x distance they land at
    // +5, +11 and +17, so the last move is already at b; 0 steps sends only the press and the
    // release.
    input().FormMouseDown(TMouseButton::mbLeft, ssLeft, a.x, a.y);
    for (int32_t i = 1; i <= ASteps; ++i)
      input().FormMouseMove(ssLeft, a.x + (b.x - a.x) * i / ASteps,
                            a.y + (b.y - a.y) * i / ASteps);
    input().FormMouseUp(TMouseButton::mbLeft, ssLeft, b.x, b.y);
  }
  void DoubleClick(TPoint v) {
    input().FormMouseDown(TMouseButton::mbLeft, ssLeft, v.x, v.y);
    input().FormMouseUp(TMouseButton::mbLeft, ssLeft, v.x, v.y);
    // Only the second press carries ssDouble; both releases carry ssLeft alone.
    input().FormMouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, v.x, v.y);
    input().FormMouseUp(TMouseButton::mbLeft, ssLeft, v.x, v.y);
  }
  // The circle's view copy, as the overlay's rebuild leaves it.
  void ShowCircle() {
    // The reference cast throws std::bad_cast when the active ruler is not a circle, which fails
    // the test.
    auto& c = dynamic_cast<TCircleRulerData&>(Active());
    setCircleRulerViewPos(window_->View().Geometry(), c, false);
  }
  // A handle of the active ruler under the pointer: the circle's right
  // handle, the perspective ruler's eye-level point; nothing for the others.
  TPoint GrabPoint(TPoint AOtherwise) {
    // The pointer casts give null for other kinds, so parallel and radial rulers fall through to
    // AOtherwise. Hovering before returning lets the input mark the handle as active
    // (FIsActiveRulerPoint), which the next press needs to grab it.
    if (auto* c = dynamic_cast<TCircleRulerData*>(&Active())) {
      ShowCircle();
      const sFPos h = c->FViewRulerData.ctrlRight.pos;
      const TPoint v{int32_t(std::lround(h.x)), int32_t(std::lround(h.y))};
      Hover(v);
      return v;
    }
    if (auto* pers = dynamic_cast<TPerspectiveData*>(&Active())) {
      setPersViewPos(window_->View().Geometry(), *pers, false);
      const sFPos h = pers->FViewEyeLevel.movePoint.pos;
      const TPoint v{int32_t(std::lround(h.x)), int32_t(std::lround(h.y))};
      Hover(v);
      return v;
    }
    return AOtherwise;
  }
};

// create is a TDrawWindow member function pointer, called as (window_.get()->*k.create)().
struct SKindCase {
  const char* name;
  bool (TDrawWindow::*create)();
  TRulerType kind;
};
// Loops over this table create every kind on the same paper in turn, so rulers pile up and
// Active() is always the newest one.
const SKindCase kKinds[] = {
    {"one-point", &TDrawWindow::createOnePointPers, typeRulerPersOne},
    {"two-point", &TDrawWindow::createTwoPointPers, typeRulerPersTwo},
    {"three-point", &TDrawWindow::createThreePointPers, typeRulerPersThree},
    {"parallel", &TDrawWindow::createParallelRuler, typeRulerParallel},
    {"radial", &TDrawWindow::createRadiantRuler, typeRulerRadiation},
    {"circle", &TDrawWindow::createCircleRuler, typeRulerCircle},
};

// Left-button events go to the ruler handlers and right-button events to the picker's; the ruler
// mode has no right double-click handler and no exe proc.
TEST(RulerEditingTables, TheRulerModeHasItsRecord) {
  using W = TWindowInput;
  const SEventProcs& r = EventProcsOf(SYSMODE_RULER);
  EXPECT_EQ(r.onLDown, &W::rulerLDown);
  EXPECT_EQ(r.onLHold, &W::rulerLHold);
  EXPECT_EQ(r.onLUp, &W::rulerLUp);
  EXPECT_EQ(r.onLDblClk, &W::rulerDblClk);
  EXPECT_EQ(r.onRDown, &W::pickerRDown);
  EXPECT_EQ(r.onRHold, &W::pickerRHold);
  EXPECT_EQ(r.onRUp, &W::pickerRUp);
  EXPECT_EQ(r.onRDblClk, nullptr);
  EXPECT_EQ(r.onMouseMove, &W::rulerMouseMove);
  EXPECT_EQ(r.onKeyDown, &W::rulerKeyDown);
  EXPECT_EQ(r.showProc, &W::rulerShow);
  EXPECT_EQ(r.exeProc, nullptr);
  EXPECT_EQ(r.forceEnd, &W::defaultForceEnd);
}

// ---------------------------------------------------------------------------
// Creation

TEST_F(RulerEditing, CreationFitsTheVisibleAreaAndSelectsRulerSnapping) {
  const TViewGeometry& g = window_->View().Geometry();
  const sSize vp = g.FViewportSize;
  ASSERT_GT(vp.x, 0);
  // Paper points under the viewport's corners; at 100 % their span equals the viewport's size.
  const TPoint a = g.ViewPos2PaperPosInt(TPoint{0, 0});
  const TPoint b = g.ViewPos2PaperPosInt(TPoint{vp.x, vp.y});
  for (const SKindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    // Grid snapping is chosen before each creation, so isSnapRuler afterwards shows that creation
    // itself switched the target to the ruler.
    input().setSnapGrid(true);
    (void)window_->setModified(false);
    const int32_t count = paper().getRulerCount();
    const uint32_t events = Events();
    ASSERT_TRUE((window_.get()->*k.create)());
    EXPECT_EQ(Events(), events + 1);
    EXPECT_EQ(paper().getRulerCount(), count + 1);
    EXPECT_EQ(Active().FRulerType, k.kind);
    EXPECT_TRUE(Active().FVisible);
    EXPECT_TRUE(input().isSnapRuler());
    EXPECT_FALSE(window_->isRulerEditing());
    EXPECT_TRUE(window_->documentModified());
    if (auto* r = dynamic_cast<TRadiantData*>(&Active())) {
      // The radial centre is the middle of the visible area: corners at x = -50 and x = 150 put it
      // at 50.
      EXPECT_FLOAT_EQ(r->FRulerData.pos.x, Single(a.x + b.x) / 2);
      EXPECT_FLOAT_EQ(r->FRulerData.pos.y, Single(a.y + b.y) / 2);
    }
    if (auto* c = dynamic_cast<TCircleRulerData*>(&Active())) {
      // The circle's radius is a quarter of the visible width: a 200-wide area gives radius.x 50.
      EXPECT_FLOAT_EQ(c->FRulerData.radius.x, Single(b.x - a.x) / 4);
      EXPECT_FLOAT_EQ(c->FRulerData.ctrlCenter.pos.x, Single(a.x + b.x) / 2);
    }
  }
  // At 100 % the area is the viewport's size, not clipped to the paper.
  EXPECT_EQ(b.x - a.x, vp.x);
  EXPECT_EQ(b.y - a.y, vp.y);
  EXPECT_LT(a.x, 0);
}

// Duplicating and removing add one event each; undoing the removal brings the duplicate back.
TEST_F(RulerEditing, DuplicateAndRemoveRecordOneEventEach) {
  ASSERT_TRUE(window_->createRadiantRuler());
  const int32_t count = paper().getRulerCount();
  const uint32_t events = Events();
  ASSERT_TRUE(window_->duplicateRuler(true));
  EXPECT_EQ(paper().getRulerCount(), count + 1);
  EXPECT_EQ(Events(), events + 1);
  ASSERT_TRUE(window_->removeRuler(true));
  EXPECT_EQ(paper().getRulerCount(), count);
  EXPECT_EQ(Events(), events + 2);
  // Receives what Undo reports as updated; these tests do not read it.
  udUpdateType ut{};
  ASSERT_TRUE(window_->Undo(ut));
  EXPECT_EQ(paper().getRulerCount(), count + 1);
}

// ---------------------------------------------------------------------------
// Drags

TEST_F(RulerEditing, EachKindsDragRecordsOneEventThatUndoTakesBackAndReplayReproduces) {
  for (const SKindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE((window_.get()->*k.create)());
    const SRulerState before = StateOf(Active());
    // V(30, 30) is used only for the kinds without a grabbed handle (parallel and radial).
    const TPoint from = GrabPoint(V(30, 30));
    const TPoint to{from.x + 17, from.y + 9};
    // Cleared here, so documentModified after the drag shows the drag itself marked the document.
    const uint32_t events = Events();
    (void)window_->setModified(false);
    Drag(from, to);
    EXPECT_EQ(Events(), events + 1);
    EXPECT_FALSE(window_->isRulerEditing());
    EXPECT_TRUE(window_->documentModified());
    const SRulerState after = StateOf(Active());
    EXPECT_NE(after.record, before.record);
    if (auto* r = dynamic_cast<TRadiantData*>(&Active())) {
      // Exact equality: the radial centre is the release point's paper position, unrounded.
      EXPECT_EQ(r->FRulerData.pos.x, P(to).x);
      EXPECT_EQ(r->FRulerData.pos.y, P(to).y);
    }
    udUpdateType ut{};
    ASSERT_TRUE(window_->Undo(ut));
    // Undo must restore every record byte, and redo must give back exactly the dragged state.
    EXPECT_EQ(StateOf(Active()), before);
    ASSERT_TRUE(window_->Redo(ut));
    EXPECT_EQ(StateOf(Active()), after);
  }
  const std::string path = (dir_ / "rec.qvs").string();
  // Everything recorded so far, all six kinds and their drags, is saved and replayed into a fresh
  // window.
  ASSERT_TRUE(SaveEventFile(path, paper(), false, false, -1, -1));
  const SRulerList recorded = RulersOf(paper());
  const SRulerList replayed = ReplayedRulers(path);
  EXPECT_EQ(replayed.active, recorded.active);
  // Fields are compared one by one rather than through SRulerList's equality, so a failure names
  // the field and ruler index.
  ASSERT_EQ(replayed.rulers.size(), recorded.rulers.size());
  for (size_t i = 0; i < recorded.rulers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(replayed.rulers[i].kind, recorded.rulers[i].kind);
    EXPECT_EQ(replayed.rulers[i].title, recorded.rulers[i].title);
    EXPECT_EQ(replayed.rulers[i].visible, recorded.rulers[i].visible);
    EXPECT_EQ(replayed.rulers[i].dens, recorded.rulers[i].dens);
    EXPECT_EQ(replayed.rulers[i].record, recorded.rulers[i].record);
  }
}

TEST_F(RulerEditing, AReleaseWhereThePressWasRecordsNothingButMovesARadialCentre) {
  for (const SKindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE((window_.get()->*k.create)());
    const SRulerState before = StateOf(Active());
    const TPoint at = GrabPoint(V(31, 27));
    const uint32_t events = Events();
    // 0 steps: a press and a release at the same point with no move between them.
    Drag(at, at, 0);
    EXPECT_FALSE(window_->isRulerEditing());
    // Only the radial ruler treats such a click as an edit: its centre jumps to the click and one
    // event is recorded.
    if (k.kind == typeRulerRadiation) {
      EXPECT_EQ(Events(), events + 1);
      auto& r = dynamic_cast<TRadiantData&>(Active());
      EXPECT_EQ(r.FRulerData.pos.x, P(at).x);
      EXPECT_EQ(r.FRulerData.pos.y, P(at).y);
    } else {
      EXPECT_EQ(Events(), events);
      EXPECT_EQ(StateOf(Active()), before);
    }
  }
}

TEST_F(RulerEditing, ShiftTurnsTheParallelRulerInExact15DegreeStepsAtTheDragLength) {
  ASSERT_TRUE(window_->createParallelRuler());
  auto& ruler = dynamic_cast<TParallelData&>(Active());
  surface_.held = ssShift;
  // Shift is reported as held by the test surface and is also passed in the shift-state flags
  // below.
  const TPoint from = V(50, 40);
  // Ends in every direction around the start. The first is 30 right and 7 down, about 13.1 degrees
  // at a length of about 30.8; it becomes the 15-degree ray at the same length.
  const TPoint ends[] = {{from.x + 30, from.y + 7},  {from.x + 4, from.y + 40},
                         {from.x - 25, from.y + 26}, {from.x - 31, from.y - 2},
                         {from.x + 11, from.y - 37}, {from.x + 40, from.y - 9}};
  for (const TPoint& end : ends) {
    SCOPED_TRACE(std::to_string(end.x) + "," + std::to_string(end.y));
    // The corrected end keeps the drag's length and lies on a 15-degree ray.
    const sFPos s = P(from);
    sFPos e = P(end);
    const Single dx = e.x - s.x, dy = e.y - s.y;
    // Corrects e in place; s is left unchanged.
    input().parallelCorrectPos(s, e);
    EXPECT_NEAR(std::hypot(e.x - s.x, e.y - s.y), std::hypot(dx, dy), 1e-3);
    const double degrees = std::atan2(e.y - s.y, e.x - s.x) * 180 / std::numbers::pi;
    EXPECT_NEAR(degrees, 15 * std::round(degrees / 15), 1e-3);

    // The drag line shows while the button is held.
    input().FormMouseDown(TMouseButton::mbLeft, ssLeft | ssShift, from.x, from.y);
    // While the button is held, the glyph canvas gets one line of two points, the drag line.
    input().FormMouseMove(ssLeft | ssShift, end.x, end.y);
    testsupport::CGlyphCanvas canvas;
    EXPECT_TRUE(input().showGlyph(canvas));
    ASSERT_EQ(canvas.lines.size(), 1u);
    EXPECT_EQ(canvas.lines[0].size(), 2u);
    const uint32_t events = Events();
    input().FormMouseUp(TMouseButton::mbLeft, ssLeft | ssShift, end.x, end.y);
    EXPECT_EQ(Events(), events + 1);
    // The angle is stored in radians. Comparing the remainder modulo 360 accepts the same
    // direction one full turn away: a stored -345 matches 15.
    const double stored = double(ruler.FRulerData.angle) * 180 / std::numbers::pi;
    EXPECT_NEAR(stored, 15 * std::round(stored / 15), 1e-4) << stored;
    EXPECT_NEAR(std::remainder(stored - degrees, 360), 0, 1e-3);
    testsupport::CGlyphCanvas after;
    EXPECT_FALSE(input().showGlyph(after));
  }
  // Without Shift the direction is the drag's own.
  surface_.held = 0;
  // Without Shift the angle is atan2(7, 30), about 0.229 radians, not snapped to 15 degrees.
  Drag(from, TPoint{from.x + 30, from.y + 7});
  EXPECT_NEAR(ruler.FRulerData.angle, std::atan2(7.0f, 30.0f), 1e-6);
}

TEST_F(RulerEditing, HoverHighlightsHandlesAndTheCircleCentreShowsTheMoveCursor) {
  struct Case {
    const char* name;
    bool (TDrawWindow::*create)();
  };
  const Case cases[] = {{"circle", &TDrawWindow::createCircleRuler},
                        {"two-point", &TDrawWindow::createTwoPointPers}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE((window_.get()->*c.create)());
    // Both kinds have a handle, so the fallback V(0, 0) is never used.
    const TPoint handle = GrabPoint(V(0, 0));
    EXPECT_TRUE(input().FIsActiveRulerPoint);
    // Leaving the handle redraws once more, to take the highlight away;
    // moving on where no handle is redraws nothing.
    const TPoint away{handle.x + 37, handle.y + 41};
    // Leaving the handle must repaint to take the highlight away; the second move, one pixel on
    // and still away from any handle, must not.
    int32_t repaints = screen_.repaints;
    Hover(away);
    EXPECT_FALSE(input().FIsActiveRulerPoint);
    EXPECT_GT(screen_.repaints, repaints);
    repaints = screen_.repaints;
    // One pixel further, still on no handle.
    Hover(TPoint{away.x + 1, away.y});
    EXPECT_EQ(screen_.repaints, repaints);
  }
  // The circle's centre: the move cursor, elsewhere the arrow.
  ASSERT_TRUE(window_->createCircleRuler());
  ShowCircle();
  // The centre's view position as ShowCircle computed it; hovering there gives the move cursor.
  const sFPos c = dynamic_cast<TCircleRulerData&>(Active()).FViewRulerData.ctrlCenter.pos;
  const TPoint centre{int32_t(std::lround(c.x)), int32_t(std::lround(c.y))};
  Hover(centre);
  EXPECT_EQ(surface_.cursor.Kind, EDrawWindowCursor::Numbered);
  EXPECT_EQ(surface_.cursor.Number, CR_MOVE);
  Hover(TPoint{centre.x + 23, centre.y + 31});
  EXPECT_EQ(surface_.cursor.Number, CR_ARROW);
  // A drag of the centre moves the whole circle by the drag.
  const sFPos before = dynamic_cast<TCircleRulerData&>(Active()).FRulerData.ctrlCenter.pos;
  Hover(centre);
  // At 100 % a view drag of (10, -6) moves the paper centre by exactly (10, -6).
  Drag(centre, TPoint{centre.x + 10, centre.y - 6});
  const sFPos after = dynamic_cast<TCircleRulerData&>(Active()).FRulerData.ctrlCenter.pos;
  EXPECT_FLOAT_EQ(after.x - before.x, 10);
  EXPECT_FLOAT_EQ(after.y - before.y, -6);
}

TEST_F(RulerEditing, ADoubleClickOnAnEyeLevelTurnHandleLevelsItWithoutARecord) {
  ASSERT_TRUE(window_->createTwoPointPers());
  auto& pers = dynamic_cast<TPerspectiveData&>(Active());
  const Single level = pers.FEyeLevel.angle;
  // The eye level is turned away from its start first, so the double click has something to level.
  ASSERT_TRUE(paper().eventPersRot(paper().getActiveRulerIndex(), 0.3f, false));
  ASSERT_NE(pers.FEyeLevel.angle, level);
  setPersViewPos(window_->View().Geometry(), pers, false);
  // The pointer is moved elsewhere first, so the next hover enters the handle and marks it active.
  Hover(V(1, 1));
  const sFPos h = pers.FViewEyeLevel.rotPoint1.pos;
  const TPoint handle{int32_t(std::lround(h.x)), int32_t(std::lround(h.y))};
  Hover(handle);
  ASSERT_TRUE(input().FIsActiveRulerPoint);
  const uint32_t events = Events();
  DoubleClick(handle);
  EXPECT_EQ(Events(), events);
  EXPECT_FLOAT_EQ(pers.FEyeLevel.angle, level);
  EXPECT_FALSE(window_->isRulerEditing());
}

TEST_F(RulerEditing, AHiddenRulerLeavesEveryHandlerIdleAndTheDoubleClickFallsBack) {
  ASSERT_TRUE(window_->createParallelRuler());
  // The angle is set to 0.5 so that the later reset to 0 can be seen.
  ASSERT_TRUE(paper().eventParallelRulerEdit(paper().getActiveRulerIndex(), 0.5f, false));
  ASSERT_TRUE(paper().eventRulerVisible(paper().getActiveRulerIndex(), false, false));
  const SRulerState before = StateOf(Active());
  const uint32_t events = Events();
  // With the grabber showing, a fallback would appear as a grabber reset; a hidden ruler must
  // cause none.
  tools_.grabberVisible = true;
  Drag(V(20, 20), V(60, 50));
  DoubleClick(V(30, 30));
  EXPECT_EQ(Events(), events);
  EXPECT_EQ(StateOf(Active()), before);
  EXPECT_FALSE(window_->isRulerEditing());
  EXPECT_FALSE(input().FDragging);
  EXPECT_EQ(tools_.grabberResets, 0);

  // Shown, the double click resets the grabber's scale while the grabber
  // shows, and otherwise records the angle 0.
  ASSERT_TRUE(paper().eventRulerVisible(paper().getActiveRulerIndex(), true, false));
  // Shown again: with the grabber visible, the double click resets the grabber and records
  // nothing; without it, the ruler's angle becomes 0 with one event.
  DoubleClick(V(30, 30));
  EXPECT_EQ(tools_.grabberResets, 1);
  EXPECT_EQ(Events(), events);
  tools_.grabberVisible = false;
  DoubleClick(V(30, 30));
  EXPECT_EQ(Events(), events + 1);
  EXPECT_EQ(dynamic_cast<TParallelData&>(Active()).FRulerData.angle, 0.0f);
}

// Fixing a stroke's perspective snap brings the ruler's view copy up to the
// view, as the overlay's rebuild does, its handles where the overlay shows
// them.
TEST_F(RulerEditing, APerspectiveSnapRefreshesTheViewCopy) {
  ASSERT_TRUE(window_->createOnePointPers());
  auto& pers = dynamic_cast<TPerspectiveData&>(Active());
  tools_.mode = tskDrawLocus;
  tools_.detail = tdPencil5;
  // Turns snapping on; with the freehand pencil and a perspective ruler, the ruler is a valid snap
  // target.
  input().changeSnap();
  ASSERT_TRUE(input().canSnapRuler());
  // Fills the view copy so the turn handle's drawn position can be captured before the copy is
  // spoiled.
  window_->RebuildRulerImage();
  const sFPos turn = pers.FViewEyeLevel.rotPoint1.pos;
  // The three view handles are moved far off, so only a refresh by snapPaint can bring them back.
  pers.FViewEyeLevel.rotPoint1.pos = sFPos{-999, -999};
  pers.FViewEyeLevel.movePoint.pos = sFPos{-999, -999};
  pers.FViewGridPoint.floorPoint1.pos = sFPos{-999, -999};
  sFPos end{60, 42};
  // snapPaint must refresh the view copy: the move and floor points match fresh conversions, and
  // the turn handle matches the rebuilt overlay.
  EXPECT_TRUE(input().snapPaint(sFPos{30, 40}, end, 1.0f, true));
  const TViewGeometry& g = window_->View().Geometry();
  const sFPos eye = g.PaperPos2ViewPos(pers.FEyeLevel.movePoint.pos, 0);
  const sFPos floor = g.PaperPos2ViewPos(pers.FGridPoint.floorPoint1.pos, 0);
  EXPECT_FLOAT_EQ(pers.FViewEyeLevel.movePoint.pos.x, eye.x);
  EXPECT_FLOAT_EQ(pers.FViewEyeLevel.movePoint.pos.y, eye.y);
  EXPECT_FLOAT_EQ(pers.FViewGridPoint.floorPoint1.pos.x, floor.x);
  EXPECT_FLOAT_EQ(pers.FViewGridPoint.floorPoint1.pos.y, floor.y);
  // The eye level's turn handle where the overlay draws it.
  EXPECT_FLOAT_EQ(pers.FViewEyeLevel.rotPoint1.pos.x, turn.x);
  EXPECT_FLOAT_EQ(pers.FViewEyeLevel.rotPoint1.pos.y, turn.y);
}

// ---------------------------------------------------------------------------
// Dialogs

TEST_F(RulerEditing, RenamingRecordsOnlyADifferentTitle) {
  ASSERT_TRUE(window_->createCircleRuler());
  const std::string title = Active().FTitle;
  struct Case {
    const char* name;
    bool ok;
    std::string answer;
    bool recorded;
  };
  // A cancel, an unchanged title and a new non-ASCII title; only the last one changes the title
  // and records an event.
  const Case cases[] = {
      {"cancelled", false, "x", false},
      {"same title", true, title, false},
      {"new title", true, "円の定規", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name hook checks that it is given the current title, writes the case's answer and
    // returns its OK flag; no property hook is installed.
    CScopedRulerDialogs dialogs({[&](std::string& t) {
                                   EXPECT_EQ(t, Active().FTitle);
                                   t = c.answer;
                                   return c.ok;
                                 },
                                 nullptr});
    const uint32_t events = Events();
    // Returns true only when a differing title was recorded.
    EXPECT_EQ(window_->doRulerNameWin(), c.recorded);
    EXPECT_EQ(Events(), events + (c.recorded ? 1 : 0));
    EXPECT_EQ(Active().FTitle, c.recorded ? c.answer : title);
  }
}

TEST_F(RulerEditing, ThePropertyDialogRecordsOnOkAndRestoresTheOverlayOnCancel) {
  ASSERT_TRUE(window_->createParallelRuler());
  auto& ruler = dynamic_cast<TParallelData&>(Active());
  const uint32_t colour = ruler.FRulerData.color;
  // Reads every viewport pixel of the ruler overlay, so two overlays compare pixel for pixel.
  const auto overlay = [this] {
    std::vector<Cardinal> out;
    const TTC& image = window_->View().RulerImage();
    const sSize vp = window_->View().ViewportSize();
    for (int32_t y = 0; y < vp.y; ++y)
      for (int32_t x = 0; x < vp.x; ++x) out.push_back(image.pixelAt(x, y)->all);
    return out;
  };
  const std::vector<Cardinal> stored = overlay();
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    bool seen = false;
    std::vector<Cardinal> previewed;
    // While the dialog runs, the window is in editing mode on this same ruler, and the editing
    // copy's density starts at the stored density. The hook changes the colour, rebuilds the
    // overlay and captures it as the preview.
    CScopedRulerDialogs dialogs(
        {nullptr, [&](TDrawWindow& w, TRulerData& r, std::string&, bool& AModified) {
           // The overlay shows the editing copy while the dialog edits it.
           seen = w.isRulerEditing() && &r == &ruler && r.FTmpDens == r.FDens;
           // The colour change goes to the ruler the window is editing; OK must keep it, and
           // Cancel must restore the stored colour.
           ruler.setColor(0xFF20A040u, true);
           w.RebuildRulerImage();
           previewed = overlay();
           AModified = true;
           return ok;
         }});
    const uint32_t events = Events();
    EXPECT_EQ(window_->doRulerOptionWin(), ok);
    EXPECT_TRUE(seen);
    EXPECT_NE(previewed, stored);
    EXPECT_FALSE(window_->isRulerEditing());
    EXPECT_EQ(Events(), events + (ok ? 1 : 0));
    // OK records one event and keeps the previewed colour; Cancel records nothing and restores the
    // colour and the stored overlay.
    EXPECT_EQ(ruler.FRulerData.color, ok ? 0xFF20A040u : colour);
    // Cancelled, the overlay is drawn from the stored data again; accepted,
    // the stored data is what the preview showed.
    EXPECT_EQ(overlay(), ok ? previewed : stored);
  }
}

}  // namespace rulerEditing_test
