// Snapping strokes and figure points to the grid and to the active ruler,
// driven by mouse events through the window's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/docwindow/windowInput.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "tests/support/inputTest.h"
#include "tests/support/windowDoubles.h"

namespace rulerSnap_test {

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 150;
const sRect kWhole{{{0, 0, kWidth, kHeight}}};

// A 200 x 150 recording document painted with the version-5 engine, shown
// 1:1, freehand painting with a 2-pixel pencil.
class RulerSnap : public testsupport::CInputTest {
 protected:
  RulerSnap() {
    const TStroke& s = *GetAppShell().GetStroke();
    savedOpaque_ = s.m_opaque;
    savedColor_ = s.m_drawColor;
  }
  void TearDown() override {
    TStroke& s = *GetAppShell().GetStroke();
    s.setOpaque(savedOpaque_);
    s.SetDrawColor(savedColor_);
  }
  void SetUp() override {
    ASSERT_TRUE(OpenDocument("/pictures/snap.qvs", kWidth, kHeight));
    window_.input = &input_;
    window_.visible = kWhole;
    // No sample is thinned away by time.
    window_.clockStep = 30;
    Tool(tskDrawLocus, tdPencil5);
    testsupport::UsePencil(*GetAppShell().GetStroke(), 2.0f, 1.0f);
    paper_->dispatchStrokeMngr(true);
  }

  void Tool(TToolSubKind sk, TToolDetail td) {
    tool_.mode = sk;
    tool_.detail = td;
    input_.updateEventProcs(false);
  }
  // Ruler snapping on with a ruler made by AMake over the whole document.
  TRulerData& RulerSnapping(bool (TPaper::*AMake)(const sRect&, bool)) {
    EXPECT_TRUE((paper_.get()->*AMake)(kWhole, false));
    input_.changeSnapRuler();
    return *paper_->__getRulerMngr()->getActiveData();
  }
  void Stroke(const std::vector<TPoint>& APoints) {
    const TPoint a = APoints.front();
    input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, a.x, a.y);
    for (size_t i = 1; i < APoints.size(); ++i)
      input_.FormMouseMove(ssLeft, APoints[i].x, APoints[i].y);
    const TPoint b = APoints.back();
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, b.x, b.y);
  }
  [[nodiscard]] std::vector<TPoint> Painted() const {
    std::vector<TPoint> out;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        if (paper_->getLayerData(0)->Image()->PixelGet(x, y) != kWhite) out.push_back({x, y});
    return out;
  }
  // Every stroke point recorded so far, in order (the point packets).
  [[nodiscard]] std::vector<SStrokeData> RecordedPoints() const {
    const CEventMngr& m = *paper_->__getEventMngr();
    std::vector<SStrokeData> out;
    SEventPacket pkt;
    const uint32_t end = m.getCurLength();
    for (uint32_t pos = 0; pos < end; pos = pkt.endPos()) {
      if (!m.readPacketAt(pos, end, pkt)) break;
      if (pkt.hdr.group != 17 && pkt.hdr.group != 18) continue;
      std::vector<uint8_t> body(pkt.bodyLen);
      if (body.empty() || m.readData(pkt.bodyPos, body.data(), pkt.bodyLen) != pkt.bodyLen)
        continue;
      for (size_t i = 0; i + kSStrokeDataSize <= body.size(); i += kSStrokeDataSize)
        out.push_back(
            LoadSStrokeData(std::span<const uint8_t, kSStrokeDataSize>(&body[i], kSStrokeDataSize)));
    }
    return out;
  }

  Single savedOpaque_ = 1;
  Cardinal savedColor_ = 0;
};

// ---------------------------------------------------------------------------
// Switches

TEST_F(RulerSnap, SwitchesAndTheirStates) {
  EXPECT_FALSE(input_.bSnap);
  EXPECT_TRUE(input_.isSnapGrid());
  input_.changeSnap();
  EXPECT_TRUE(input_.bSnap);
  EXPECT_TRUE(input_.state().has(stSnap));
  // Choosing a target refreshes the ruler view's snap buttons.
  tool_.log.clear();
  input_.setSnapRuler(false);
  EXPECT_TRUE(input_.isSnapRuler());
  input_.setSnapGrid(true);
  EXPECT_TRUE(input_.isSnapGrid());
  EXPECT_EQ(tool_.log, (std::vector<std::string>{"ruler view", "ruler view"}));
  // changeSnapRuler: on with the grid selected stays on and takes the ruler;
  // on with the ruler switches off; off switches on.
  const struct {
    bool snapBefore;
    eSnapType typeBefore;
    bool snapAfter;
  } cases[] = {{true, sntSnapGrid, true},
               {true, sntSnapRuler, false},
               {false, sntSnapRuler, true},
               {false, sntSnapGrid, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.snapBefore) + " " + std::to_string(int(c.typeBefore)));
    if (input_.bSnap != c.snapBefore) input_.changeSnap();
    input_.FSnapType = c.typeBefore;
    input_.changeSnapRuler();
    EXPECT_EQ(input_.bSnap, c.snapAfter);
    EXPECT_EQ(input_.state().has(stSnap), c.snapAfter);
    EXPECT_TRUE(input_.isSnapRuler());
  }
}

TEST_F(RulerSnap, GridSnappingNeedsTheSwitchTheGridAndTheShownGrid) {
  EXPECT_FALSE(input_.canSnapGrid());
  input_.changeSnap();
  EXPECT_FALSE(input_.canSnapGrid());  // the grid is hidden
  paper_->SwitchVisibleGrid();
  EXPECT_TRUE(input_.canSnapGrid());
  EXPECT_TRUE(input_.canSnap());
  EXPECT_FALSE(input_.canSnapRuler());
  input_.setSnapRuler(false);
  EXPECT_FALSE(input_.canSnapGrid());
}

// Which tools each kind of ruler snaps, and a hidden ruler snapping none.
TEST_F(RulerSnap, WhichToolsEachRulerSnaps) {
  const struct {
    TToolSubKind sk;
    TToolDetail td;
    bool guide;        // parallel, radiant, circle
    bool perspective;
  } tools[] = {
      {tskDrawLocus, tdPencil5, true, true},
      {tskDrawLocus, tdDodge3, true, true},
      {tskDrawLine, tdPencil5, false, true},
      {tskDrawRectangle, tdWaterColor5, false, true},
      {tskFillRectangle, tdFillRectangle, false, true},
      {tskFillPolygon, tdFillPolygon, false, true},
      {tskFillEllipse, tdFillEllipse, false, false},
      {tskSelectRectangle, tdSelectRectangle, false, true},
      {tskSelectPolygon, tdSelectPolygon, false, true},
      {tskSelectLasso, tdSelectLasso, false, false},
      {tskGradient, tdGradient, false, false},
  };
  input_.changeSnapRuler();
  for (auto make : {&TPaper::eventCreateOnePointPers, &TPaper::eventCreateRadiantRuler,
                    &TPaper::eventCreateCircleRuler}) {
    ASSERT_TRUE((paper_.get()->*make)(kWhole, false));
    TRulerData& ruler = *paper_->__getRulerMngr()->getActiveData();
    const bool pers = ruler.FRulerType <= typeRulerPersThree;
    for (const auto& t : tools) {
      SCOPED_TRACE(std::to_string(int(ruler.FRulerType)) + " " + std::to_string(int(t.sk)));
      Tool(t.sk, t.td);
      EXPECT_EQ(input_.canSnapRuler(), pers ? t.perspective : t.guide);
      ruler.setVisible(false);
      EXPECT_FALSE(input_.canSnapRuler());
      ruler.setVisible(true);
    }
  }
  ASSERT_TRUE(paper_->eventCreateParallelRuler(false));
  Tool(tskDrawLocus, tdPencil5);
  EXPECT_TRUE(input_.canSnapRuler());
  Tool(tskDrawLine, tdPencil5);
  EXPECT_FALSE(input_.canSnapRuler());
}

// ---------------------------------------------------------------------------
// Strokes

// A hidden ruler snaps nothing: the stroke follows the pointer.
TEST_F(RulerSnap, HiddenRulerLeavesTheStrokeAsDrawn) {
  TRulerData& ruler = RulerSnapping(&TPaper::eventCreateRadiantRuler);
  ruler.setVisible(false);
  Stroke({{20, 20}, {40, 40}, {60, 60}, {80, 80}});
  const std::vector<TPoint> px = Painted();
  ASSERT_FALSE(px.empty());
  for (const TPoint& p : px)
    EXPECT_LE(std::abs(p.x - p.y), 3) << p.x << "," << p.y;
  EXPECT_FALSE(input_.FIsSnapBegin);
}

// Until the pen has moved 10 pixels from the press nothing is painted (the
// ruler has not accepted the start); then the stroke begins at the press
// and every point lies on the chosen guide, the eye level's parallel here.
TEST_F(RulerSnap, PerspectiveStrokeLiesOnItsGuideOnceTheStartIsAccepted) {
  RulerSnapping(&TPaper::eventCreateOnePointPers);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 30, 120);
  input_.FormMouseMove(ssLeft, 34, 123);
  input_.FormMouseMove(ssLeft, 37, 118);
  EXPECT_FALSE(input_.FStroking);
  EXPECT_TRUE(Painted().empty());
  // 12 pixels away: accepted.
  input_.FormMouseMove(ssLeft, 42, 121);
  EXPECT_TRUE(input_.FStroking);
  EXPECT_TRUE(input_.FIsSnapping);
  for (TPoint p : {TPoint{60, 126}, TPoint{80, 113}, TPoint{100, 127}, TPoint{120, 114}})
    input_.FormMouseMove(ssLeft, p.x, p.y);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 140, 125);
  EXPECT_FALSE(input_.FStroking);
  EXPECT_FALSE(input_.FIsSnapping);
  EXPECT_FALSE(input_.FIsSnapBegin);
  const std::vector<TPoint> px = Painted();
  ASSERT_FALSE(px.empty());
  int32_t minX = kWidth, maxX = 0;
  for (const TPoint& p : px) {
    EXPECT_LE(std::abs(p.y - 120), 3) << p.x << "," << p.y;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_LE(minX, 31);
  EXPECT_GE(maxX, 118);
  for (const SStrokeData& d : RecordedPoints())
    EXPECT_NEAR(d.y, 120.0f, 1.0f) << d.x;
}

// The start a press and a release made without a stroke between them is not
// the next stroke's.
TEST_F(RulerSnap, StrokeAfterAStrokelessClickSnapsFromItsOwnStart) {
  RulerSnapping(&TPaper::eventCreateOnePointPers);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 30, 40);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 60, 40);
  EXPECT_FALSE(input_.FIsSnapBegin);
  EXPECT_TRUE(Painted().empty());
  Stroke({{30, 120}, {50, 121}, {70, 119}, {90, 120}});
  const std::vector<TPoint> px = Painted();
  ASSERT_FALSE(px.empty());
  for (const TPoint& p : px)
    EXPECT_LE(std::abs(p.y - 120), 3) << p.x << "," << p.y;
}

// A snapped stroke on a version-5 document is drawn with linear
// interpolation; afterwards the manager's type is what it was, also when
// snapping was switched off during the stroke.
TEST_F(RulerSnap, InterpolationTypeIsRestoredAfterASnappedStroke) {
  RulerSnapping(&TPaper::eventCreateOnePointPers);
  ASSERT_EQ(paper_->getActPaintLevel(), PAINT_LEVEL_Qr5);
  auto* mngr = static_cast<CStrokeMngr5*>(paper_->getStrokeMngr());
  ASSERT_NE(mngr, nullptr);
  for (bool switchOff : {false, true}) {
    SCOPED_TRACE(switchOff);
    ASSERT_TRUE(mngr->setInterpolateType(iptBSpline) || mngr->getInterpolateType() == iptBSpline);
    input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 30, 100);
    input_.FormMouseMove(ssLeft, 50, 101);
    EXPECT_TRUE(input_.FStroking);
    EXPECT_EQ(mngr->getInterpolateType(), iptLinear);
    input_.FormMouseMove(ssLeft, 70, 99);
    if (switchOff) input_.changeSnap();
    input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 90, 100);
    EXPECT_EQ(mngr->getInterpolateType(), iptBSpline);
    EXPECT_FALSE(input_.FIsSnapBegin);
  }
}

// A stroke around a circle ruler: every point lies on the ring through the
// pointer's first move; a move across the ring's seam (angle 0) paints the
// ring points in between, the pressure rising to the pointer's.
TEST_F(RulerSnap, CircleStrokeAcrossTheSeamPaintsTheSkippedPointsWithRisingPressure) {
  TRulerData& ruler = RulerSnapping(&TPaper::eventCreateCircleRuler);
  ASSERT_EQ(ruler.FRulerType, typeRulerCircle);
  const sFPos c{100, 75};
  auto at = [&](Single deg) {
    const Single a = deg * 3.14159265f / 180;
    return TPoint{int32_t(std::lround(c.x + 40 * std::cos(a))),
                  int32_t(std::lround(c.y + 40 * std::sin(a)))};
  };
  const TPoint p0 = at(-10), p1 = at(-8), p2 = at(15), p3 = at(20);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, p0.x, p0.y);
  EXPECT_FALSE(input_.FStroking);
  input_.FormMouseMove(ssLeft, p1.x, p1.y);
  EXPECT_TRUE(input_.FStroking);
  EXPECT_TRUE(input_.isSnapFigure());
  input_.FormMouseMove(ssLeft, p2.x, p2.y);
  input_.FormMouseMove(ssLeft, p3.x, p3.y);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, p3.x, p3.y);
  EXPECT_FALSE(input_.FStroking);
  EXPECT_FALSE(input_.isSnapFigure());
  EXPECT_FALSE(input_.state().has(stSnapFigure));

  const std::vector<SStrokeData> pts = RecordedPoints();
  ASSERT_GT(pts.size(), 30u);
  const Single r = std::hypot(Single(p1.x) - c.x, Single(p1.y) - c.y);
  bool nearSeam = false;
  for (const SStrokeData& d : pts) {
    EXPECT_NEAR(std::hypot(d.x - c.x, d.y - c.y), r, 1.0f) << d.x << "," << d.y;
    nearSeam = nearSeam || (std::fabs(d.y - c.y) < 0.5f && d.x > c.x);
  }
  EXPECT_TRUE(nearSeam);
  // The ring points of the move across the seam: pressure rising to 1.
  size_t k = 0;
  while (k < pts.size() && pts[k].p >= 1.0f)
    ++k;
  ASSERT_LT(k, pts.size());
  const size_t first = k;
  while (k + 1 < pts.size() && pts[k + 1].p > pts[k].p)
    ++k;
  EXPECT_GE(k - first, 40u);
  EXPECT_LT(pts[first].p, 0.1f);
  EXPECT_NEAR(pts[k].p, 1.0f, 1e-4f);
  EXPECT_FALSE(Painted().empty());
}

// Grid snapping of a stroke driven by the mouse: nothing is painted until the
// pointer has moved more than sqrt(24) view pixels from the press; then the
// stroke begins at the press moved onto the grid line its direction chose
// and keeps to that line (exactly 45 degrees counts as vertical).
TEST_F(RulerSnap, GridSnappedStrokeFollowsTheLineItsDirectionChose) {
  main_.prefs.gridSize = sSize{16, 16};
  paper_->SwitchVisibleGrid();
  window_.grid = true;
  input_.changeSnap();
  ASSERT_TRUE(input_.canSnapGrid());
  const struct {
    const char* what;
    std::vector<TPoint> points;
    bool painted;
    bool vertical;
    Single line;
  } cases[] = {
      {"within sqrt(24) of the press", {{100, 100}, {102, 102}, {103, 101}}, false, false, 0},
      {"exactly 45 degrees goes vertical", {{30, 30}, {36, 36}, {45, 45}, {60, 60}}, true, true,
       32},
      {"mostly horizontal", {{30, 30}, {38, 33}, {50, 36}, {70, 38}}, true, false, 32},
      {"mostly vertical", {{70, 20}, {72, 30}, {75, 50}, {77, 70}}, true, true, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = RecordedPoints().size();
    Stroke(c.points);
    EXPECT_FALSE(input_.FStroking);
    EXPECT_FALSE(input_.FIsSnapping);
    const std::vector<SStrokeData> all = RecordedPoints();
    if (!c.painted) {
      EXPECT_EQ(all.size(), before);
      continue;
    }
    ASSERT_GT(all.size(), before + 2);
    const TPoint press = c.points.front();
    // The first point is the press on the line.
    EXPECT_EQ(c.vertical ? all[before].y : all[before].x,
              Single(c.vertical ? press.y : press.x));
    for (size_t i = before; i < all.size(); ++i)
      EXPECT_EQ(c.vertical ? all[i].x : all[i].y, c.line) << all[i].x << "," << all[i].y;
    // The free axis follows the pointer to the release.
    EXPECT_EQ(c.vertical ? all.back().y : all.back().x,
              Single(c.vertical ? c.points.back().y : c.points.back().x));
  }
}

// ---------------------------------------------------------------------------
// Figures and boxes

// The perspective ruler bends a dragged box into its floor; the corners
// come back as whole pixels and the result is false. Other rulers leave
// the box as it is.
TEST_F(RulerSnap, BoxSnapsToThePerspectiveRulerOnly) {
  RulerSnapping(&TPaper::eventCreateTwoPointPers);
  Tool(tskFillRectangle, tdFillRectangle);
  ASSERT_TRUE(input_.canSnapRuler());
  std::array<sFPos, 4> box{sFPos{80, 110}, sFPos{120, 110}, sFPos{120, 140}, sFPos{80, 140}};
  const std::array<sFPos, 4> before = box;
  EXPECT_FALSE(input_.snapBox(box));
  EXPECT_EQ(box[0].x, before[0].x);
  EXPECT_EQ(box[2].y, before[2].y);
  EXPECT_TRUE(box[1].x != before[1].x || box[1].y != before[1].y ||
              box[3].x != before[3].x || box[3].y != before[3].y);
  // The builder truncates what the snap gave.
  input_.buildFigureBox(sFPos{80, 110}, sFPos{120, 140}, false, false);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(input_.fposList[size_t(i)].x, std::trunc(box[size_t(i)].x)) << i;
    EXPECT_EQ(input_.fposList[size_t(i)].y, std::trunc(box[size_t(i)].y)) << i;
  }
  paper_->__getRulerMngr()->getActiveData()->setVisible(false);
  ASSERT_TRUE(paper_->eventCreateCircleRuler(kWhole, false));
  std::array<sFPos, 4> plain = before;
  EXPECT_FALSE(input_.snapBox(plain));
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(plain[size_t(i)].x, before[size_t(i)].x) << i;
    EXPECT_EQ(plain[size_t(i)].y, before[size_t(i)].y) << i;
  }
}

// The rectangle fill with a perspective ruler fills the snapped
// quadrilateral: its painted rows are not all of one width.
TEST_F(RulerSnap, RectangleFillFillsTheSnappedQuadrilateral) {
  RulerSnapping(&TPaper::eventCreateTwoPointPers);
  Tool(tskFillRectangle, tdFillRectangle);
  Stroke({{60, 100}, {100, 120}, {140, 140}});
  const std::vector<TPoint> px = Painted();
  ASSERT_FALSE(px.empty());
  std::vector<int32_t> widths(kHeight, 0);
  for (const TPoint& p : px)
    ++widths[size_t(p.y)];
  std::vector<int32_t> rows;
  for (int32_t w : widths)
    if (w > 0) rows.push_back(w);
  ASSERT_GT(rows.size(), 4u);
  EXPECT_NE(*std::min_element(rows.begin(), rows.end()),
            *std::max_element(rows.begin(), rows.end()));
}

// The view form converts both points, snaps, converts back and truncates.
TEST_F(RulerSnap, ViewFormOfSnapPaintConvertsAndTruncates) {
  RulerSnapping(&TPaper::eventCreateRadiantRuler);
  window_.z = 2.0;
  // Radiant centre (100, 75): a point is projected onto the ray from the
  // centre through the start, here the horizontal through y = 75 (150 in
  // the view).
  TPoint p1{260, 170};
  EXPECT_TRUE(input_.snapPaint(TPoint{240, 150}, p1, 1.0f, false, true));
  EXPECT_EQ(p1.x, 260);
  EXPECT_EQ(p1.y, 150);
  // Without conversion the points are paper points.
  TPoint q{130, 85};
  EXPECT_TRUE(input_.snapPaint(TPoint{120, 75}, q, 1.0f, false, false));
  EXPECT_EQ(q.x, 130);
  EXPECT_EQ(q.y, 75);
  // Same point: the radiant ruler refuses.
  TPoint same{120, 75};
  EXPECT_FALSE(input_.snapPaint(TPoint{120, 75}, same, 1.0f, false, false));
}

}  // namespace rulerSnap_test
