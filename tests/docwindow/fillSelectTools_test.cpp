#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/figureTools.h"
#include "main/docwindow/windowInput.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/vclUtil.h"
#include "tests/support/inputTest.h"
#include "tests/support/recordedSession.h"
#include "tests/support/windowDoubles.h"

namespace fillSelectTools_test {

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr int32_t kW = 64;
constexpr int32_t kH = 48;

// The headless shell with the keys the test holds.
class KeysShell final : public IAppShell {
 public:
  KeysShell() : base_(GetAppShell()), previous_(SetAppShell(this)) {}
  ~KeysShell() override { SetAppShell(previous_); }
  KeysShell(const KeysShell&) = delete;
  KeysShell& operator=(const KeysShell&) = delete;
  TStroke* GetStroke() const override { return base_.GetStroke(); }
  CPenRender* GetPenRender() const override { return base_.GetPenRender(); }
  CPenRender5* GetPenRender5() const override { return base_.GetPenRender5(); }
  CPenShapeObj* selectedPenShapeObj() const override { return base_.selectedPenShapeObj(); }
  CToneMngr* GetMainToneMngr() const override { return base_.GetMainToneMngr(); }
  CGradMngr* GetGradMngr() const override { return base_.GetGradMngr(); }
  ePaintLevel paintLevel() const override { return base_.paintLevel(); }
  int32_t undoMax() const override { return base_.undoMax(); }
  bool titleFullpath() const override { return false; }
  int32_t documentWindowCounter() const override { return 0; }
  uint32_t heldShiftState() const override { return held; }
  uint32_t held = 0;

 private:
  IAppShell& base_;
  IAppShell* previous_;
};

// The painted box of a layer: the bounds of the pixels that are not white,
// and their number.
struct Painted {
  int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};

// A 64 x 48 recording document in a window of fakes; fills paint black.
class FillSelectTools : public testsupport::CInputTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDocument("/pictures/fills.qvs", kW, kH));
    window_.input = &input_;
    window_.heldFrom = &shell_.held;
    window_.syncsStroke = true;
    tool_.mode = tskFillRectangle;
    input_.updateEventProcs(false);
    TStroke& s = *GetAppShell().GetStroke();
    s.SetDrawColor(0x000000FFu);
    s.setOpaque(1.0f);
    s.m_bUseTone = false;
    s.m_bDrawShape = false;
    main_.prefs.fillFigureAntiAlias = false;
    main_.prefs.selectAntiAlias = false;
    main_.prefs.fillAntiAlias = false;
    main_.prefs.wandAntiAlias = false;
    // The colour chosen is recorded, as the tool window's colour change does.
    ASSERT_TRUE(paper_->__getEventMngr()->writePenStatus());
    events0_ = paper_->__getEventMngr()->getEventCnt();
  }

  void Use(TToolSubKind sk) {
    tool_.mode = sk;
    input_.updateEventProcs(false);
  }

  void Drag(TPoint a, TPoint b, uint32_t keys = 0) {
    input_.FormMouseDown(TMouseButton::mbLeft, ssLeft | keys, a.x, a.y);
    input_.FormMouseMove(ssLeft | keys, (a.x + b.x) / 2, (a.y + b.y) / 2);
    input_.FormMouseMove(ssLeft | keys, b.x, b.y);
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft | keys, b.x, b.y);
  }

  void Click(TPoint a, uint32_t keys = 0) {
    input_.FormMouseDown(TMouseButton::mbLeft, ssLeft | keys, a.x, a.y);
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft | keys, a.x, a.y);
  }

  void DoubleClick(TPoint a) {
    input_.FormMouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, a.x, a.y);
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, a.x, a.y);
  }

  Painted PaintedBox() const {
    Painted p;
    const CBlockVMTC& img = *paper_->getLayerData(0)->Image();
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        if (img.PixelGet(x, y) != kWhite) {
          p.x0 = std::min(p.x0, x);
          p.y0 = std::min(p.y0, y);
          p.x1 = std::max(p.x1, x);
          p.y1 = std::max(p.y1, y);
          ++p.count;
        }
    return p;
  }

  int32_t Mask(int32_t x, int32_t y) const { return paper_->getViewMaskValue(TPoint{x, y}, 0); }

  // The selected pixels of a box, and of the whole paper.
  int32_t SelectedIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    int32_t n = 0;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        n += Mask(x, y) >= 128;
    return n;
  }
  int32_t Selected() const { return SelectedIn(0, 0, kW - 1, kH - 1); }

  // The events recorded since the document was made.
  uint32_t Events() const { return paper_->__getEventMngr()->getEventCnt() - events0_; }

  // The record replayed on a fresh document gives the same layer pixels and
  // the same selection.
  void ExpectReplayMatches() {
    CEventMngr& m = *paper_->__getEventMngr();
    ASSERT_TRUE(m.pushEventFin());
    std::vector<uint8_t> stream(m.getCurLength());
    ASSERT_EQ(m.readData(0, stream.data(), uint32_t(stream.size())), stream.size());
    testsupport::CControlReplay play;
    ASSERT_TRUE(play.ok());
    ASSERT_TRUE(play.Load(stream, m.getEventCnt()));
    ASSERT_EQ(play.recorder().startPlaying(), ersOK);
    int32_t steps = 0;
    ASSERT_EQ(play.StepToEnd(steps), epsEnd);
    const CBlockVMTC& a = *paper_->getLayerData(0)->Image();
    const CBlockVMTC& b = *play.paper().getLayerData(0)->Image();
    int32_t differing = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        differing += a.PixelGet(x, y) != b.PixelGet(x, y);
        differing += Mask(x, y) != play.paper().getViewMaskValue(TPoint{x, y}, 0);
      }
    EXPECT_EQ(differing, 0);
  }

  KeysShell shell_;
  uint32_t events0_ = 0;
};

}  // namespace fillSelectTools_test

using namespace fillSelectTools_test;

// ---------------------------------------------------------------------------
// Records

TEST(FillSelectToolsTables, FillSelectAndSingleModesHaveTheirHandlers) {
  using W = TWindowInput;
  const SEventProcs& fill = EventProcsOf(SYSMODE_FILL);
  EXPECT_EQ(fill.onLDown, &W::fillLDown);
  EXPECT_EQ(fill.onLUp, &W::figureLUp);
  EXPECT_EQ(fill.onRDown, &W::figureRDown);
  EXPECT_EQ(fill.onKeyDown, &W::figureKeyDown);
  EXPECT_EQ(fill.showProc, &W::fillShow);
  EXPECT_EQ(fill.exeProc, &W::fillFigureExecute);
  EXPECT_EQ(fill.forceEnd, &W::defaultForceEnd);
  const SEventProcs& select = EventProcsOf(SYSMODE_SELECT);
  EXPECT_EQ(select.onLUp, &W::selectLUp);
  EXPECT_EQ(select.onLDblClk, &W::figureDblClk);
  EXPECT_EQ(select.onMouseMove, &W::selectMouseMove);
  EXPECT_EQ(select.onKeyDown, &W::selectKeyDown);
  EXPECT_EQ(select.exeProc, &W::selectExecute);
  const SEventProcs& single = EventProcsOf(SYSMODE_SINGLE);
  EXPECT_EQ(single.onLDown, &W::singleLDown);
  EXPECT_EQ(single.onLHold, nullptr);
  EXPECT_EQ(single.onLUp, nullptr);
  EXPECT_EQ(single.onLDblClk, &W::defaultLDblClk);
  EXPECT_EQ(single.onRDown, &W::pickerRDown);
  EXPECT_EQ(single.onKeyDown, nullptr);
  EXPECT_EQ(single.exeProc, nullptr);
}

// ---------------------------------------------------------------------------
// Fills

// Rectangles: rounding half to even, the far sides in by one, the aspect
// lock (key or preference) and the centre rule.
TEST_F(FillSelectTools, RectangleFillEdgeCases) {
  struct Case {
    const char* name;
    sFPos press;       // paper
    TPoint release;    // view
    double zoom;
    uint32_t keys;
    bool aspectPref, centrePref;
    Painted expected;  // x0, y0, x1, y1
  };
  const Case cases[] = {
      {"rounded corners", {10.4f, 10.6f}, {41, 41}, 2.0, 0, false, false, {10, 11, 19, 19}},
      {"aspect lock by key", {10, 10}, {40, 20}, 1.0, ssShift, false, false, {10, 10, 39, 39}},
      {"aspect lock up-left", {40, 40}, {10, 30}, 1.0, 0, true, false, {10, 10, 39, 39}},
      {"centre by key", {30, 20}, {40, 25}, 1.0, ssCtrl, false, false, {20, 15, 39, 24}},
      {"centre by preference", {30, 20}, {40, 25}, 1.0, 0, false, true, {20, 15, 39, 24}},
  };
  Use(tskFillRectangle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(paper_->eventFillAll(paper_->FlowImage(), 0, kWhite, false, false));
    window_.z = c.zoom;
    shell_.held = c.keys;
    main_.prefs.fillAspectRock = c.aspectPref;
    main_.prefs.fillCenter = c.centrePref;
    input_.FFirstFPos = c.press;
    ASSERT_TRUE(input_.fillFigureExecute(0, c.release));
    const Painted p = PaintedBox();
    EXPECT_EQ(p.x0, c.expected.x0);
    EXPECT_EQ(p.y0, c.expected.y0);
    EXPECT_EQ(p.x1, c.expected.x1);
    EXPECT_EQ(p.y1, c.expected.y1);
    EXPECT_EQ(p.count, (p.x1 - p.x0 + 1) * (p.y1 - p.y0 + 1));
  }
  EXPECT_TRUE(paper_->Modified());
}

TEST_F(FillSelectTools, SquareConstraintKeepsTheLongerSideAndTheDirection) {
  struct Case {
    sFPos a, b, expected;
  };
  const Case cases[] = {
      {{0, 0}, {30, 10}, {30, 30}},    {{0, 0}, {30, -10}, {30, -30}},
      {{0, 0}, {-10, 30}, {-30, 30}},  {{5, 5}, {5, 5}, {5, 5}},
      {{0, 0}, {-20, -20}, {-20, -20}}, {{0, 0}, {10, 0}, {10, 10}},
  };
  for (const Case& c : cases) {
    sFPos b = c.b;
    constrainSquare(c.a, b);
    EXPECT_EQ(b.x, c.expected.x) << c.b.x << "," << c.b.y;
    EXPECT_EQ(b.y, c.expected.y) << c.b.x << "," << c.b.y;
  }
}

// The strong tolerance is the larger of a quarter of the grid (at most 5)
// and 5 view pixels in paper pixels.
TEST_F(FillSelectTools, GridPointSnapAtTwoZooms) {
  window_.grid = true;
  main_.prefs.gridSize = sSize{20, 20};
  struct Case {
    double zoom;
    bool strong;
    sFPos in, out;
  };
  const Case cases[] = {
      {0.5, true, {29, 35}, {20, 40}},   // tolerance 10: both axes snap
      {2.0, true, {29, 35}, {29, 40}},   // tolerance 5: x is 9 away and stays
      {2.0, false, {29, 35}, {29, 40}},  // weak: only the nearer axis
      {0.5, true, {41, 47}, {40, 40}},
      {0.5, true, {-3, 2}, {0, 0}},      // before the first line
      {2.0, true, {64, 47}, {60, 47}},   // x past the paper's last line snaps to it
  };
  for (const Case& c : cases) {
    window_.z = c.zoom;
    sFPos p = c.in;
    input_.snapGridPoint(p, c.strong, false);
    EXPECT_EQ(p.x, c.out.x) << c.zoom << " " << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.y, c.out.y) << c.zoom << " " << c.in.x << "," << c.in.y;
  }
  // In view pixels at zoom 2.
  window_.z = 2.0;
  sFPos v{58, 70};
  input_.snapGridPoint(v, true, true);
  EXPECT_EQ(v.x, 58);
  EXPECT_EQ(v.y, 80);
  // The integer form truncates back.
  TPoint ip{29, 37};
  input_.snapGridPointInt(ip, true, false);
  EXPECT_EQ(ip.x, 29);
  EXPECT_EQ(ip.y, 40);
  // A hidden grid snaps nothing.
  window_.grid = false;
  sFPos hidden{29, 35};
  input_.snapGridPoint(hidden, true, false);
  EXPECT_EQ(hidden.x, 29);
  EXPECT_EQ(hidden.y, 35);
}

TEST_F(FillSelectTools, PolygonPointsDropARepeatedLastPoint) {
  Use(tskFillPolygon);
  std::vector<sFPos> out;
  input_.fposList = {{10, 10}, {40, 10}, {40, 30}, {40, 30}};
  input_.fposNum = 4;
  ASSERT_TRUE(input_.collectFigurePoints(out, sFPos{40, 30}));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].x, 40);
  EXPECT_EQ(out[2].y, 30);
  input_.fposList = {{10, 10}, {40, 10}, {40, 10}};
  input_.fposNum = 3;
  EXPECT_FALSE(input_.collectFigurePoints(out, sFPos{40, 10}));
  input_.fposList = {{10, 10}};
  input_.fposNum = 1;
  EXPECT_FALSE(input_.collectFigurePoints(out, sFPos{40, 10}));
  // Placed with the mouse: three clicks, the double click on the last point.
  Click({10, 10});
  Click({40, 10});
  Click({40, 30});
  DoubleClick({40, 30});
  EXPECT_FALSE(input_.state().has(stMultiSelect));
  const Painted p = PaintedBox();
  EXPECT_GT(p.count, 0);
  EXPECT_GE(p.x0, 10);
  EXPECT_LE(p.x1, 40);
  EXPECT_EQ(Events(), 1u);
}

TEST_F(FillSelectTools, ShapesThatFillNothingChangeNothing) {
  const uint32_t before = Events();
  Use(tskFillEllipse);
  input_.FFirstFPos = sFPos{20, 20};
  EXPECT_FALSE(input_.fillFigureExecute(0, TPoint{20, 20}));
  Use(tskFillPolygon);
  input_.fposList = {{10, 10}, {30, 10}};
  input_.fposNum = 2;
  EXPECT_FALSE(input_.fillFigureExecute(0, TPoint{30, 10}));
  Use(tskSeedFill);  // no fill figure
  EXPECT_FALSE(input_.fillFigureExecute(0, TPoint{30, 10}));
  EXPECT_EQ(Events(), before);
  EXPECT_EQ(PaintedBox().count, 0);
  EXPECT_FALSE(paper_->Modified());
}

// Each figure fill records one event; the record replays to the same pixels.
TEST_F(FillSelectTools, EachFillRecordsOneEventThatReplays) {
  Use(tskFillRectangle);
  Drag({4, 4}, {20, 14});
  EXPECT_EQ(Events(), 1u);
  Use(tskFillEllipse);
  Drag({24, 4}, {60, 30});
  EXPECT_EQ(Events(), 2u);
  Use(tskFillPolygon);
  Click({5, 40});
  Click({30, 20});
  DoubleClick({50, 45});
  EXPECT_EQ(Events(), 3u);
  Use(tskFillLasso);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 2, 20);
  for (TPoint p : {TPoint{12, 24}, TPoint{18, 34}, TPoint{6, 40}})
    input_.FormMouseMove(ssLeft, p.x, p.y);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 2, 38);
  EXPECT_EQ(Events(), 4u);
  EXPECT_GT(PaintedBox().count, 0);
  ExpectReplayMatches();
}

// ---------------------------------------------------------------------------
// Selections

TEST_F(FillSelectTools, SelectionRectangleEndsOnWholePixels) {
  Use(tskSelectRectangle);
  input_.FFirstFPos = sFPos{10.2f, 10.7f};
  input_.FFirstPos = TPoint{10, 10};
  ASSERT_TRUE(input_.selectExecute(0, TPoint{20, 20}));
  EXPECT_EQ(SelectedIn(10, 11, 19, 19), 10 * 9);
  EXPECT_EQ(Selected(), 10 * 9);
  // A box without width selects nothing.
  EXPECT_FALSE(input_.selectRectFigure(TPoint{10, 10}, TPoint{10, 30}));
  EXPECT_TRUE(paper_->Modified());
}

TEST_F(FillSelectTools, ClickOutsideDeselects) {
  Use(tskSelectRectangle);
  Drag({10, 10}, {30, 30});
  ASSERT_EQ(Selected(), 20 * 20);
  const uint32_t events = Events();
  Click({20, 20});  // inside
  EXPECT_EQ(Selected(), 400);
  Click({50, 40}, ssShift);  // outside with Shift
  EXPECT_EQ(Selected(), 400);
  Click({50, 40}, ssAlt);  // outside with the subtract key
  EXPECT_EQ(Selected(), 400);
  EXPECT_EQ(Events(), events);
  window_.windowModified = false;
  Click({50, 40});  // outside
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Events(), events + 1);
  // The window hears of it (its caption shows the mark).
  EXPECT_TRUE(window_.windowModified);
  ExpectReplayMatches();
}

TEST_F(FillSelectTools, ShiftAddsToASelectionWithoutSquaring) {
  Use(tskSelectRectangle);
  Drag({2, 2}, {6, 6});
  ASSERT_EQ(Selected(), 16);
  shell_.held = ssShift;
  Drag({20, 10}, {50, 20}, ssShift);
  EXPECT_EQ(SelectedIn(2, 2, 5, 5), 16);
  EXPECT_EQ(SelectedIn(20, 10, 49, 19), 300);
  EXPECT_EQ(Selected(), 316);
  // Without a selection the same key squares.
  shell_.held = 0;
  Click({60, 45});
  ASSERT_EQ(Selected(), 0);
  ASSERT_FALSE(paper_->hasActiveMaskImage() && Selected() > 0);
  // With the preference the box is squared even with a selection present.
  main_.prefs.selectAspectRock = true;
  Drag({2, 2}, {12, 6});
  EXPECT_EQ(Selected(), 100);
  ExpectReplayMatches();
}

TEST_F(FillSelectTools, EllipsePolygonAndLassoSelections) {
  Use(tskSelectEllipse);
  Drag({4, 4}, {30, 24});
  const int32_t ellipse = Selected();
  EXPECT_GT(ellipse, 0);
  EXPECT_LT(ellipse, 26 * 20);
  Use(tskSelectPolygon);
  shell_.held = ssShift;
  Click({40, 4}, ssShift);
  Click({60, 4}, ssShift);
  Click({60, 30}, ssShift);
  // The right button takes the last placed point back.
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 60, 30);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 60, 30);
  Click({40, 30}, ssShift);
  DoubleClick({40, 30});
  EXPECT_GT(SelectedIn(40, 4, 60, 30), 0);
  EXPECT_EQ(SelectedIn(55, 25, 59, 29), 0);  // the corner at (60, 30) was removed
  Use(tskSelectLasso);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft | ssShift, 5, 30);
  for (TPoint p : {TPoint{20, 32}, TPoint{25, 45}, TPoint{8, 46}})
    input_.FormMouseMove(ssLeft | ssShift, p.x, p.y);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft | ssShift, 5, 44);
  EXPECT_GT(SelectedIn(5, 31, 25, 46), 0);
  shell_.held = 0;
  ExpectReplayMatches();
}

// Each lasso point fills the entry after it too; the list grows by ten
// entries when the one after next would reach its end. The selection is
// the polygon of the points the pointer went through.
TEST_F(FillSelectTools, LassoPointsKeepTheEntryAfterTheLast) {
  const std::vector<TPoint> points = {{32, 8},  {40, 10}, {46, 15}, {48, 22}, {46, 30},
                                      {40, 36}, {32, 38}, {24, 36}, {18, 30}, {16, 22},
                                      {18, 15}, {24, 10}, {30, 9}};
  Use(tskSelectLasso);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, points[0].x, points[0].y);
  ASSERT_EQ(input_.fposNum, 1);
  ASSERT_EQ(input_.fposList.size(), 10u);
  for (size_t i = 1; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    input_.FormMouseMove(ssLeft, points[i].x, points[i].y);
    ASSERT_EQ(input_.fposNum, int32_t(i) + 1);
    // Room for the point after next: grown at the eighth point.
    EXPECT_EQ(input_.fposList.size(), i < 8 ? 10u : 20u);
    const sFPos& last = input_.fposList[i];
    const sFPos& after = input_.fposList[i + 1];
    EXPECT_EQ(last.x, Single(points[i].x));
    EXPECT_EQ(last.y, Single(points[i].y));
    EXPECT_EQ(after.x, last.x);
    EXPECT_EQ(after.y, last.y);
  }
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, points.back().x, points.back().y);
  ExpectReplayMatches();

  std::vector<int32_t> lasso;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      lasso.push_back(Mask(x, y));
  EXPECT_GT(Selected(), 0);
  // The same polygon given to the document.
  std::vector<sFPos> polygon;
  for (TPoint p : points)
    polygon.push_back(sFPos{Single(p.x), Single(p.y)});
  ASSERT_TRUE(paper_->eventSelectDelete(paper_->FlowImage(), 0, true));
  ASSERT_TRUE(paper_->eventSelectPolygon(paper_->FlowImage(), 0, polygon, matNew, false, true));
  int32_t differing = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      differing += Mask(x, y) != lasso[size_t(y * kW + x)];
  EXPECT_EQ(differing, 0);
}

TEST_F(FillSelectTools, EscapeCancelsAPlacedPolygon) {
  Use(tskSelectPolygon);
  Click({10, 10});
  Click({40, 10});
  ASSERT_TRUE(input_.state().has(stMultiSelect));
  input_.WMKeyDown(kVkEscape, 0);
  EXPECT_FALSE(input_.state().has(stMultiSelect));
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Events(), 0u);
}

// The arrow keys of a selection tool move the selection by 1 pixel, 10
// with Shift, as one pending move that records one event and replays.
TEST_F(FillSelectTools, SelectArrowKeysMoveTheSelectionAsOnePendingMove) {
  Use(tskSelectRectangle);
  Drag({10, 10}, {20, 20});
  ASSERT_EQ(SelectedIn(10, 10, 19, 19), 100);
  const uint32_t events = Events();
  tool_.info.clear();
  input_.WMKeyDown(kVkLeft, 0);
  EXPECT_EQ(SelectedIn(9, 10, 18, 19), 100);
  EXPECT_EQ(Events(), events);
  EXPECT_TRUE(input_.state().has(stMoveObject));
  EXPECT_TRUE(window_.windowModified);
  shell_.held = ssShift;
  input_.WMKeyDown(kVkDown, 0);
  shell_.held = 0;
  input_.WMKeyDown(kVkRight, 0);
  input_.WMKeyDown(kVkRight, 0);
  EXPECT_EQ(SelectedIn(11, 20, 20, 29), 100);
  EXPECT_EQ(Selected(), 100);
  EXPECT_EQ(Events(), events);
  ASSERT_FALSE(tool_.info.empty());
  EXPECT_EQ(tool_.info.back().option, iuoOffsetUV);
  EXPECT_EQ(tool_.info.back().x, 1.0f);
  EXPECT_EQ(tool_.info.back().y, 10.0f);
  EXPECT_EQ(tool_.info.size(), 4u);
  input_.dragMoveObjectExecute();
  EXPECT_FALSE(input_.state().has(stMoveObject));
  EXPECT_EQ(Events(), events + 1);
  EXPECT_EQ(SelectedIn(11, 20, 20, 29), 100);
  ExpectReplayMatches();
}

// A pending move of the layers with the selection is recorded before the
// key begins a selection move; a lifted area keeps the key.
TEST_F(FillSelectTools, SelectArrowKeysAfterAPendingMoveOfTheLayers) {
  struct Case {
    const char* name;
    TToolSubKind mover;
    eDRAGMODE pending;    // after the selection tool's key
    int32_t recorded;     // events the selection tool's key records
    int32_t selectionAt;  // the selection's left edge after both keys
  };
  const Case cases[] = {
      {"layers with the selection", tskLayerDragMoveWithSelection, DRAGMODE_MOVE_SELECT, 1, 12},
      {"lifted selection area", tskLayerDragMove, DRAGMODE_MOVE_LAYER_SELECTAREA, 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Use(tskSelectRectangle);
    Drag({10, 10}, {20, 20});
    Use(c.mover);
    input_.WMKeyDown(kVkRight, 0);
    ASSERT_TRUE(input_.state().has(stMoveObject));
    const uint32_t events = Events();
    Use(tskSelectRectangle);
    input_.WMKeyDown(kVkRight, 0);
    EXPECT_EQ(int32_t(Events() - events), c.recorded);
    EXPECT_TRUE(input_.state().has(stMoveObject));
    EXPECT_EQ(input_.FDragObjectType, c.pending);
    EXPECT_EQ(input_.FDragMoveObjectOffsetX, 1);
    EXPECT_EQ(SelectedIn(c.selectionAt, 10, c.selectionAt + 9, 19), 100);
    input_.dragMoveObjectExecute();
    ExpectReplayMatches();
  }
}

TEST_F(FillSelectTools, SelectionCursors) {
  Use(tskSelectRectangle);
  int32_t n = 0;
  ASSERT_TRUE(input_.selectCursorNumber(TPoint{15, 15}, n));
  EXPECT_EQ(n, CR_SELECT);
  Drag({10, 10}, {20, 20});
  struct Case {
    uint32_t keys;
    TPoint at;
    int32_t other, detail;
  };
  const Case cases[] = {
      {0, {15, 15}, CR_DRAG, CR_DRAG},
      {0, {40, 40}, CR_SELECT, CR_DETAIL},
      {ssShift, {40, 40}, CR_SELECTPLUS, CR_DETAILPLUS},
      {ssAlt, {40, 40}, CR_SELECTMINUS, CR_DETAILMINUS},
      {ssAlt | ssShift, {15, 15}, CR_SELECTAND, CR_DETAILAND},
  };
  for (const Case& c : cases) {
    shell_.held = c.keys;
    main_.prefs.OtherToolCursor = 0;
    ASSERT_TRUE(input_.selectCursorNumber(c.at, n));
    EXPECT_EQ(n, c.other) << c.keys;
    main_.prefs.OtherToolCursor = 1;
    ASSERT_TRUE(input_.selectCursorNumber(c.at, n));
    EXPECT_EQ(n, c.detail) << c.keys;
  }
  // The old shortcut scheme takes away with Ctrl.
  main_.prefs.UseOldShortCut = true;
  shell_.held = ssCtrl;
  ASSERT_TRUE(input_.selectCursorNumber(TPoint{40, 40}, n));
  EXPECT_EQ(n, CR_DETAILMINUS);
  // A key-selected temporary tool and other tools leave the cursor alone.
  tool_.keyMode = true;
  EXPECT_FALSE(input_.selectCursorNumber(TPoint{40, 40}, n));
  tool_.keyMode = false;
  Use(tskSeedFill);
  EXPECT_FALSE(input_.selectCursorNumber(TPoint{40, 40}, n));
  // The mouse move sets it.
  Use(tskSelectRectangle);
  shell_.held = 0;
  input_.FormMouseMove(0, 15, 15);
  EXPECT_EQ(window_.numberedCursor, CR_DRAG);
}

TEST_F(FillSelectTools, MagicWandCursors) {
  Use(tskMagicWand);
  int32_t n = 0;
  ASSERT_TRUE(input_.wandCursorNumber(n));
  EXPECT_EQ(n, CR_MAGICWAND);
  input_.FormMouseMove(0, 15, 15);
  EXPECT_EQ(window_.numberedCursor, CR_MAGICWAND);
  Use(tskSelectRectangle);
  Drag({10, 10}, {20, 20});
  Use(tskMagicWand);
  struct Case {
    uint32_t keys;
    int32_t other, detail;
  };
  const Case cases[] = {
      {0, CR_MAGICWAND, CR_DETAIL},
      {ssShift, CR_MAGICWANDPLUS, CR_DETAILPLUS},
      {ssAlt, CR_MAGICWANDMINUS, CR_DETAILMINUS},
      {ssAlt | ssShift, CR_MAGICWANDAND, CR_DETAILAND},
  };
  for (const Case& c : cases) {
    shell_.held = c.keys;
    main_.prefs.OtherToolCursor = 0;
    ASSERT_TRUE(input_.wandCursorNumber(n));
    EXPECT_EQ(n, c.other) << c.keys;
    main_.prefs.OtherToolCursor = 1;
    ASSERT_TRUE(input_.wandCursorNumber(n));
    EXPECT_EQ(n, c.detail) << c.keys;
  }
  Use(tskSeedFill);
  EXPECT_FALSE(input_.wandCursorNumber(n));
}

// ---------------------------------------------------------------------------
// Single clicks

namespace fillSelectTools_test {

// Black columns at x = 20 and x = 40 part the layer into three regions.
void ThreeRegions(TPaper& APaper) {
  CBlockVMTC& img = *APaper.getLayerData(0)->Image();
  for (int32_t y = 0; y < kH; ++y) {
    img.setPixel(20, y, 0xFF000000u);
    img.setPixel(40, y, 0xFF000000u);
  }
}

}  // namespace fillSelectTools_test

TEST_F(FillSelectTools, BucketFillsAndErasesAndRecords) {
  Use(tskSeedFill);
  Click({5, 5});
  EXPECT_EQ(Events(), 1u);
  EXPECT_EQ(PaintedBox().count, kW * kH);
  EXPECT_TRUE(input_.FSingleDownList.empty());
  EXPECT_TRUE(input_.state().has(stDirty));
  const Cardinal painted = paper_->getLayerData(0)->Image()->PixelGet(5, 5);
  Use(tskSeedErase);
  Click({5, 5});
  EXPECT_EQ(Events(), 2u);
  EXPECT_NE(paper_->getLayerData(0)->Image()->PixelGet(5, 5), painted);
  ExpectReplayMatches();
}

TEST_F(FillSelectTools, BucketOutsideTheLayerChangesNothing) {
  Use(tskSeedFill);
  Click({-3, 5});
  Click({kW + 2, 5});
  Click({5, kH});
  EXPECT_EQ(Events(), 0u);
  EXPECT_EQ(PaintedBox().count, 0);
  EXPECT_TRUE(input_.FSingleDownList.empty());
  EXPECT_FALSE(paper_->Modified());
}

// Clicks that arrive while the window waits for the merge thread are
// queued; each is carried out at its own position with its own combine
// mode, in the order they came.
TEST_F(FillSelectTools, QuickWandClicksDuringAMergeWaitKeepTheirOwnModes) {
  ThreeRegions(*paper_);
  // A selection in the right region, which the first click replaces.
  Use(tskSelectRectangle);
  Drag({50, 10}, {60, 20});
  ASSERT_EQ(Selected(), 100);
  Use(tskMagicWand);
  main_.prefs.fillTarget = 1;
  window_.whileWaiting = [&] {
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 5, 5);
    shell_.held = ssShift;  // the second click adds
    Click({30, 5}, ssShift);
  };
  Click({5, 5});  // no key: a new selection
  EXPECT_EQ(window_.waits, 2);
  EXPECT_TRUE(input_.FSingleDownList.empty());
  EXPECT_EQ(SelectedIn(0, 0, 19, kH - 1), 20 * kH);   // the first click's region
  EXPECT_EQ(SelectedIn(21, 0, 39, kH - 1), 19 * kH);  // the second click's, added
  EXPECT_EQ(SelectedIn(41, 0, kW - 1, kH - 1), 0);    // the old selection replaced
}

TEST_F(FillSelectTools, QuickBucketClicksDuringAMergeWaitFillBothInOrder) {
  ThreeRegions(*paper_);
  Use(tskSeedFill);
  main_.prefs.fillTarget = 1;
  window_.whileWaiting = [&] {
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 5, 5);
    Click({30, 5});
  };
  Click({5, 5});
  EXPECT_EQ(window_.waits, 2);
  EXPECT_EQ(Events(), 2u);
  EXPECT_EQ(PaintedBox().count, 20 * kH + 19 * kH + 2 * kH);
  EXPECT_NE(paper_->getLayerData(0)->Image()->PixelGet(10, 5), kWhite);
  EXPECT_NE(paper_->getLayerData(0)->Image()->PixelGet(30, 5), kWhite);
  EXPECT_EQ(paper_->getLayerData(0)->Image()->PixelGet(50, 5), kWhite);
  // A click outside the layer while the first waits drops only itself.
  window_.whileWaiting = [&] {
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 50, 5);
    Click({-5, 5});
  };
  Click({50, 5});
  EXPECT_EQ(Events(), 3u);
  EXPECT_NE(paper_->getLayerData(0)->Image()->PixelGet(50, 5), kWhite);
  EXPECT_TRUE(input_.FSingleDownList.empty());
}

// Each click waiting in the queue is tested where it was made: a press
// outside the layer drops itself only.
TEST_F(FillSelectTools, QueuedClicksAreEachTestedWhereTheyWereMade) {
  struct Case {
    const char* name;
    TPoint queued, press;
    bool queuedFills, pressFills;
  };
  const Case cases[] = {
      {"outside press with an inside click queued", {50, 5}, {-5, 5}, true, false},
      {"inside press with an outside click queued", {-5, 5}, {50, 5}, false, true},
      {"both inside", {5, 5}, {50, 5}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ThreeRegions(*paper_);
    Use(tskSeedFill);
    main_.prefs.fillTarget = 1;
    window_.whileWaiting = [&] {
      input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, c.queued.x, c.queued.y);
      Click(c.press);
    };
    Click(c.queued);
    EXPECT_EQ(Events(), uint32_t(c.queuedFills) + uint32_t(c.pressFills));
    if (c.queued.x >= 0) {
      EXPECT_EQ(paper_->getLayerData(0)->Image()->PixelGet(c.queued.x, c.queued.y) != kWhite,
                c.queuedFills);
    }
    if (c.press.x >= 0) {
      EXPECT_EQ(paper_->getLayerData(0)->Image()->PixelGet(c.press.x, c.press.y) != kWhite,
                c.pressFills);
    }
    EXPECT_TRUE(input_.FSingleDownList.empty());
  }
}

// The wait for the merge thread handles messages: a document closed or
// another layer made active meanwhile drops the waiting click.
TEST_F(FillSelectTools, AClickWaitingWhileTheDocumentOrLayerChangesIsDropped) {
  ThreeRegions(*paper_);
  Use(tskSeedFill);
  main_.prefs.fillTarget = 1;
  window_.whileWaiting = [&] { window_.doc = nullptr; };
  Click({5, 5});
  window_.doc = paper_.get();
  EXPECT_EQ(Events(), 0u);
  EXPECT_EQ(PaintedBox().count, 2 * kH);
  EXPECT_TRUE(input_.FSingleDownList.empty());

  ASSERT_TRUE(paper_->eventLayerAdd(&paper_->FlowImage(), LM_STD, true));
  const int32_t top = paper_->ActiveLayer();
  ASSERT_NE(top, 0);
  uint32_t afterChange = 0;
  window_.whileWaiting = [&] {
    ASSERT_TRUE(paper_->EventLayerActive(&paper_->FlowImage(), 0));
    afterChange = Events();
  };
  Click({5, 5});
  EXPECT_EQ(paper_->ActiveLayer(), 0);
  EXPECT_EQ(Events(), afterChange);  // nothing filled after the change
  EXPECT_EQ(PaintedBox().count, 2 * kH);
  EXPECT_TRUE(input_.FSingleDownList.empty());
}

// ---------------------------------------------------------------------------
// Outlines

TEST_F(FillSelectTools, OutlinesFollowThePointerUntilRelease) {
  struct Case {
    TToolSubKind tool;
    int32_t pen;
  };
  for (const Case& c : {Case{tskSelectRectangle, kGlyphPenDotted},
                        Case{tskFillRectangle, kGlyphPenDashed}}) {
    Use(c.tool);
    input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 10, 10);
    input_.FormMouseMove(ssLeft, 30, 20);
    testsupport::CGlyphCanvas canvas;
    ASSERT_TRUE(input_.showGlyph(canvas));
    ASSERT_EQ(canvas.lines.size(), 1u);
    const std::vector<TPoint> closed = {{10, 10}, {30, 10}, {30, 20}, {10, 20}, {10, 10}};
    ASSERT_EQ(canvas.lines[0].size(), closed.size());
    for (size_t i = 0; i < closed.size(); ++i) {
      EXPECT_EQ(canvas.lines[0][i].x, closed[i].x) << i;
      EXPECT_EQ(canvas.lines[0][i].y, closed[i].y) << i;
    }
    EXPECT_EQ(canvas.pens[0], c.pen);
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 30, 20);
    testsupport::CGlyphCanvas after;
    EXPECT_FALSE(input_.showGlyph(after));
  }
  // A lasso's outline stays open.
  Use(tskSelectLasso);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 10, 10);
  input_.FormMouseMove(ssLeft, 20, 12);
  input_.FormMouseMove(ssLeft, 25, 30);
  testsupport::CGlyphCanvas lasso;
  ASSERT_TRUE(input_.showGlyph(lasso));
  ASSERT_EQ(lasso.lines.size(), 1u);
  EXPECT_EQ(lasso.lines[0].size(), 3u);
  EXPECT_EQ(lasso.lines[0].back().x, 25);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 25, 30);
}
