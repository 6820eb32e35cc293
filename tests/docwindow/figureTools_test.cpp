#include "main/docwindow/figureTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/viewOverlays.h"
#include "main/docwindow/windowInput.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclUtil.h"
#include "tests/support/inputTest.h"
#include "tests/support/recordedSession.h"
#include "tests/support/windowDoubles.h"

namespace figureTools_test {

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr uint16_t kKeySpace = 0x20;

// A 64 x 48 recording document shown 1:1, the figure tools on it, a 2-pixel
// pencil at 60 % opacity.
class FigureTools : public testsupport::CInputTest {
 protected:
  // The application's stroke is shared by every test of the program: what
  // these tests change of it is put back.
  FigureTools() {
    const TStroke& s = *GetAppShell().GetStroke();
    savedOpaque_ = s.m_opaque;
    savedColor_ = s.m_drawColor;
    savedIfTrans_ = s.m_penIfTrans;
    savedIfSize_ = s.m_penIfSize;
  }
  void TearDown() override {
    TStroke& s = *GetAppShell().GetStroke();
    s.setOpaque(savedOpaque_);
    s.SetDrawColor(savedColor_);
    s.SetPenIfTrans(savedIfTrans_);
    s.SetPenIfSize(savedIfSize_);
  }

  void SetUp() override {
    ASSERT_TRUE(OpenDocument("/pictures/figure.qvs", 64, 48));
    window_.input = &input_;
    // The clock moves on 30 ms at every reading, so that no figure point is
    // thinned away.
    window_.clockStep = 30;
    tool_.mode = tskDrawLine;
    input_.updateEventProcs(false);
    TStroke& s = *GetAppShell().GetStroke();
    testsupport::UsePencil(s, 2.0f, 0.6f);
    s.m_bRawPoint = false;
    paper_->dispatchStrokeMngr(true);
  }

  void Tool(TToolSubKind sk) {
    tool_.mode = sk;
    input_.updateEventProcs(false);
  }
  void Press(TPoint p, uint32_t shift = ssLeft) {
    input_.FormMouseDown(TMouseButton::mbLeft, shift, p.x, p.y);
  }
  void Move(TPoint p, uint32_t shift = ssLeft) { input_.FormMouseMove(shift, p.x, p.y); }
  void Release(TPoint p) { input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, p.x, p.y); }
  void Click(TPoint p) {
    Press(p);
    Release(p);
  }
  void Hover(TPoint p) { input_.FormMouseMove(0, p.x, p.y); }
  void DoubleClick(TPoint p) {
    Click(p);
    input_.FormMouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, p.x, p.y);
    Release(p);
  }
  void Drag(TPoint a, TPoint b) {
    Press(a);
    Move(TPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
    Move(b);
    Release(b);
  }

  [[nodiscard]] Cardinal Pixel(int32_t x, int32_t y) const {
    return paper_->getLayerData(0)->Image()->PixelGet(x, y);
  }
  [[nodiscard]] uint32_t PaintedPixels() const {
    uint32_t n = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        n += Pixel(x, y) != kWhite;
    return n;
  }
  // Whether a pixel within r of (x, y) is painted.
  [[nodiscard]] bool PaintedNear(int32_t x, int32_t y, int32_t r = 1) const {
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx)
        if (x + dx >= 0 && y + dy >= 0 && x + dx < 64 && y + dy < 48 &&
            Pixel(x + dx, y + dy) != kWhite)
          return true;
    return false;
  }
  std::vector<uint8_t> Stream() {
    CEventMngr& m = *paper_->__getEventMngr();
    std::vector<uint8_t> b(m.getCurLength());
    if (!b.empty() && m.readData(0, b.data(), uint32_t(b.size())) != b.size()) b.clear();
    return b;
  }
  // The outline the draw mode shows now, in view pixels.
  std::vector<std::vector<TPoint>> Outline() {
    testsupport::CGlyphCanvas canvas;
    (void)input_.showGlyph(canvas);
    return canvas.lines;
  }

  Single savedOpaque_ = 1;
  Cardinal savedColor_ = 0;
  bool savedIfTrans_ = false;
  bool savedIfSize_ = false;
};

Single Degrees(const sFPos& p0, const sFPos& p1) {
  Single a = std::atan2(p1.y - p0.y, p1.x - p0.x) * 180.0f / 3.14159265f;
  if (a < 0) a += 360;
  return a;
}

Single Length(const sFPos& p0, const sFPos& p1) {
  return std::hypot(p1.x - p0.x, p1.y - p0.y);
}

// ---------------------------------------------------------------------------
// Geometry

TEST(FigureGeometry, LinesSnapTo15DegreeStepsKeepingTheirLength) {
  struct Row {
    Single degrees;
    Single expected;
  } rows[] = {{0, 0},     {7.4f, 0},  {7.6f, 15}, {22, 15},   {23, 30}, {44, 45},   {91, 90},
              {173, 180}, {200, 195}, {271, 270}, {352, 345}, {353, 0}, {359.9f, 0}};
  const sFPos p0{20.5f, 17.25f};
  for (const Row& r : rows) {
    const Single rad = r.degrees * 3.14159265f / 180.0f;
    sFPos p1{p0.x + 37.0f * std::cos(rad), p0.y + 37.0f * std::sin(rad)};
    const Single length = Length(p0, p1);
    CorrectLineAngle(p0, p1);
    Single got = Degrees(p0, p1);
    if (got > 359.5f) got -= 360;
    EXPECT_NEAR(got, r.expected, 0.01f) << r.degrees;
    EXPECT_NEAR(Length(p0, p1), length, 0.001f) << r.degrees;
  }
  // A line of no length stays where it is.
  sFPos same = p0;
  CorrectLineAngle(p0, same);
  EXPECT_EQ(same.x, p0.x);
  EXPECT_EQ(same.y, p0.y);
}

TEST(FigureGeometry, BoxesRoundTheirCornersAndAreSquaredAndCentredOnRequest) {
  struct Row {
    sFPos s, e;
    bool square, centre;
    sFPos c0, c2;
  } rows[] = {
      // The start to its nearest pixel, the end away from the start.
      {{10.4f, 10.6f}, {20.2f, 15.2f}, false, false, {10, 11}, {21, 16}},
      {{20.5f, 15.5f}, {10.7f, 5.7f}, false, false, {21, 16}, {10, 5}},
      // Square: the shorter side takes the longer one's length in the drag's
      // direction.
      {{10, 10}, {30, 15}, true, false, {10, 10}, {30, 30}},
      {{10, 10}, {4, 30}, true, false, {10, 10}, {-10, 30}},
      {{30, 30}, {20, 25}, true, false, {30, 30}, {20, 20}},
      // Centred on the press point.
      {{20, 20}, {30, 25}, false, true, {10, 15}, {30, 25}},
      {{20, 20}, {30, 24}, true, true, {10, 10}, {30, 30}},
  };
  for (const Row& r : rows) {
    const std::array<sFPos, 4> c = BuildFigureBoxCorners(r.s, r.e, r.square, r.centre);
    EXPECT_EQ(c[0].x, r.c0.x);
    EXPECT_EQ(c[0].y, r.c0.y);
    EXPECT_EQ(c[2].x, r.c2.x);
    EXPECT_EQ(c[2].y, r.c2.y);
    // The other two corners complete the box in order.
    EXPECT_EQ(c[1].x, c[2].x);
    EXPECT_EQ(c[1].y, c[0].y);
    EXPECT_EQ(c[3].x, c[0].x);
    EXPECT_EQ(c[3].y, c[2].y);
  }
}

TEST(FigureGeometry, QuadraticCurveRunsFromItsEndBackToItsStart) {
  const sFPos S{5, 40}, E{60, 40}, C{30, 0};
  std::vector<sFPos> pts;
  BuildQuadraticCurvePoints(S, E, C, pts);
  ASSERT_GE(pts.size(), 3u);
  EXPECT_LE(pts.size(), 257u);
  EXPECT_EQ(pts.front().x, E.x);
  EXPECT_EQ(pts.front().y, E.y);
  EXPECT_EQ(pts.back().x, S.x);
  EXPECT_EQ(pts.back().y, S.y);
  // Bent towards the control point, the middle halfway.
  Single top = 100;
  for (const sFPos& p : pts)
    top = std::min(top, p.y);
  EXPECT_NEAR(top, 20.0f, 0.3f);
  // A straight curve has nothing between its ends.
  BuildQuadraticCurvePoints(S, E, sFPos{32.5f, 40}, pts);
  EXPECT_EQ(pts.size(), 2u);
  // A wild bend is limited to 257 points.
  BuildQuadraticCurvePoints(S, E, sFPos{30, -1e6f}, pts);
  EXPECT_LE(pts.size(), 257u);
}

TEST(FigureGeometry, ConstrainSquareLengthensTheShorterOffset) {
  sFPos b{15, 12};
  constrainSquare(sFPos{10, 10}, b);
  EXPECT_EQ(b.x, 15);
  EXPECT_EQ(b.y, 15);
  b = sFPos{8, 2};
  constrainSquare(sFPos{10, 10}, b);
  EXPECT_EQ(b.x, 2);
  EXPECT_EQ(b.y, 2);
}

// The outline is dotted: three pixels on, three off, the gaps left alone,
// nothing outside the clip box.
TEST(FigureGeometry, DottedOutlineInTheViewImage) {
  TMTC image(20, 6);
  image.fillAll(0x00FFFFFFu);
  TImageGlyphCanvas canvas(image, sBox{{{0, 0, 15, 6}}});
  canvas.Polyline({TPoint{0, 2}, TPoint{19, 2}}, kGlyphPenDotted);
  std::string row;
  for (int32_t x = 0; x < 20; ++x)
    row += (image.pixelAt(x, 2)->all & 0xFFFFFFu) == 0 ? '#' : '.';
  EXPECT_EQ(row, "###...###...###.....");
  for (int32_t y : {0, 1, 3, 4, 5})
    for (int32_t x = 0; x < 20; ++x)
      EXPECT_EQ(image.pixelAt(x, y)->all, 0x00FFFFFFu);
}

// ---------------------------------------------------------------------------
// Placing figures

TEST_F(FigureTools, EllipseShowsNothingBelowItsMinimumSizeForTheZoom) {
  Tool(tskDrawEllipse);
  struct Row {
    double zoom;
    Single distance;  // paper pixels
    bool shown;
  } rows[] = {{1, 15.9f, false}, {1, 16.1f, true}, {0.5, 15.9f, false}, {0.5, 16.1f, true},
              {2, 7.9f, false},  {2, 8.1f, true},  {4, 3.9f, false},    {4, 4.1f, true}};
  for (const Row& r : rows) {
    window_.z = r.zoom;
    input_.buildFigureEllipse(sFPos{10, 10}, sFPos{10 + r.distance, 10}, false, false, true);
    EXPECT_EQ(input_.fposNum > 0, r.shown) << r.zoom << " " << r.distance;
  }
  // Dragged under the minimum, no outline shows.
  window_.z = 1;
  Press(TPoint{20, 20});
  Move(TPoint{30, 25});
  EXPECT_TRUE(Outline().empty());
  Move(TPoint{40, 30});
  ASSERT_EQ(Outline().size(), 1u);
  EXPECT_GT(Outline()[0].size(), 8u);
  Release(TPoint{40, 30});
}

TEST_F(FigureTools, BoxDragIsSquareWithTheConstraintKeyAndCentredWithTheCentreKey) {
  Tool(tskDrawRectangle);
  struct Row {
    uint32_t held;
    bool oldShortCut;
    sFPos c0, c2;
  } rows[] = {{0, false, {20, 20}, {30, 26}},
              {ssShift, false, {20, 20}, {30, 30}},
              {ssCtrl, false, {10, 14}, {30, 26}},
              {ssShift | ssCtrl, false, {10, 10}, {30, 30}},
              // The old shortcuts swap the keys.
              {ssCtrl, true, {20, 20}, {30, 30}},
              {ssShift, true, {10, 14}, {30, 26}}};
  for (const Row& r : rows) {
    window_.held = r.held;
    main_.prefs.UseOldShortCut = r.oldShortCut;
    Press(TPoint{20, 20});
    Move(TPoint{30, 26});
    ASSERT_EQ(input_.fposNum, 4);
    EXPECT_EQ(input_.fposList[0].x, r.c0.x) << r.held << r.oldShortCut;
    EXPECT_EQ(input_.fposList[0].y, r.c0.y) << r.held << r.oldShortCut;
    EXPECT_EQ(input_.fposList[2].x, r.c2.x) << r.held << r.oldShortCut;
    EXPECT_EQ(input_.fposList[2].y, r.c2.y) << r.held << r.oldShortCut;
    // The outline is the closed box.
    const auto outline = Outline();
    ASSERT_EQ(outline.size(), 1u);
    ASSERT_EQ(outline[0].size(), 5u);
    EXPECT_EQ(outline[0].front().x, outline[0].back().x);
    window_.held = 0;
    input_.stopCurrentEvent();
  }
  main_.prefs.UseOldShortCut = false;
  // Released, the box is painted as one closed stroke along its edges.
  Drag(TPoint{10, 10}, TPoint{40, 30});
  EXPECT_TRUE(PaintedNear(25, 10));
  EXPECT_TRUE(PaintedNear(40, 20));
  EXPECT_TRUE(PaintedNear(25, 30));
  EXPECT_TRUE(PaintedNear(10, 20));
  EXPECT_FALSE(PaintedNear(25, 20, 4));
  EXPECT_FALSE(input_.state().has(stShowGlyph));
}

TEST_F(FigureTools, LineWithTheConstraintKeyEndsOn15DegreesWithItsLength) {
  Tool(tskDrawLine);
  window_.held = ssShift;
  Press(TPoint{10, 10});
  Move(TPoint{30, 12});
  ASSERT_EQ(input_.fposNum, 2);
  EXPECT_NEAR(input_.fposList[1].y, 10.0f, 1e-4f);
  EXPECT_NEAR(input_.fposList[1].x, 10.0f + std::hypot(20.0f, 2.0f), 1e-4f);
  Release(TPoint{30, 12});
  window_.held = 0;
  // Painted along the corrected line, not towards the pointer.
  EXPECT_TRUE(PaintedNear(28, 10, 0));
  for (int32_t x = 12; x <= 28; x += 4)
    for (int32_t d = 1; d <= 4; ++d)
      EXPECT_EQ(Pixel(x, 10 - d), Pixel(x, 10 + d)) << x << " " << d;
  // Without the key the end follows the pointer.
  sFPos p1{30, 13};
  ASSERT_TRUE(input_.correctLinePos(sFPos{10, 10}, p1));
  EXPECT_EQ(p1.x, 30);
  EXPECT_EQ(p1.y, 13);
  // The integer form truncates back.
  window_.held = ssShift;
  TPoint q{30, 12};
  ASSERT_TRUE(input_.correctLinePos(TPoint{10, 10}, q));
  EXPECT_EQ(q.x, 30);
  EXPECT_EQ(q.y, 10);
}

// A curve: press at the start, release at the end, bend with the pointer,
// and a press paints it, from its end back to its start, every added point
// at the brush's opacity whatever the pointer reports.
TEST_F(FigureTools, CurveIsPaintedFromItsEndBackToItsStartAtTheBrushOpacity) {
  Tool(tskDrawCurve);
  CEventMngr& rec = *paper_->__getEventMngr();
  for (SStrokeData& d : rec.strokeList)
    d = SStrokeData{-1, -1, -1};
  Press(TPoint{10, 30});
  Move(TPoint{20, 30});
  Release(TPoint{30, 30});
  EXPECT_TRUE(input_.FIsCurveMode);
  EXPECT_TRUE(input_.state().has(stMultiSelect));
  Hover(TPoint{20, 27});
  ASSERT_EQ(Outline().size(), 1u);
  Press(TPoint{20, 27});
  Release(TPoint{20, 27});
  EXPECT_FALSE(input_.FIsCurveMode);
  EXPECT_FALSE(input_.state().has(stMultiSelect));
  EXPECT_FALSE(input_.state().has(stShowGlyph));
  // The recorder keeps the last packet's points (fewer than 16 here).
  std::vector<SStrokeData> points;
  for (const SStrokeData& d : rec.strokeList)
    if (d.p != -1) points.push_back(d);
  ASSERT_GE(points.size(), 3u);
  ASSERT_LT(points.size(), 16u);
  EXPECT_EQ(points.front().x, 30);
  EXPECT_EQ(points.front().y, 30);
  EXPECT_EQ(points.back().x, 10);
  EXPECT_EQ(points.back().y, 30);
  // The first point begins the stroke (at pressure 0, as every stroke
  // begins); every other is at the opacity.
  for (size_t i = 1; i < points.size(); ++i)
    EXPECT_FLOAT_EQ(points[i].p, 0.6f) << i;
  // Bent: the middle point lies above the chord.
  Single top = 100;
  for (const SStrokeData& d : points)
    top = std::min(top, d.y);
  EXPECT_LT(top, 29.0f);
  EXPECT_TRUE(PaintedNear(20, 28, 1));
}

TEST_F(FigureTools, PolygonOfTwoPointsIsPaintedAsAnOpenPath) {
  Tool(tskDrawPolygon);
  Click(TPoint{10, 20});
  Hover(TPoint{50, 20});
  DoubleClick(TPoint{50, 20});
  EXPECT_FALSE(input_.state().has(stMultiSelect));
  EXPECT_FALSE(input_.state().has(stLBtn));
  for (int32_t x = 12; x <= 48; x += 6)
    EXPECT_TRUE(PaintedNear(x, 20, 1)) << x;
  EXPECT_FALSE(PaintedNear(30, 14, 3));
  EXPECT_FALSE(PaintedNear(30, 26, 3));
  EXPECT_EQ(paper_->__getEventMngr()->getEventCnt() > 0, true);
}

// The outline runs through the placed points and the pointer and closes;
// the right button takes the last point away, from outline and painting.
TEST_F(FigureTools, RightButtonRemovesThePolygonsLastPoint) {
  Tool(tskDrawPolygon);
  Click(TPoint{10, 10});
  Hover(TPoint{50, 10});
  Click(TPoint{50, 10});
  Hover(TPoint{50, 40});
  Click(TPoint{50, 40});
  Hover(TPoint{30, 44});
  auto outline = Outline();
  ASSERT_EQ(outline.size(), 1u);
  ASSERT_EQ(outline[0].size(), 5u);  // three placed, the pointer, the first again
  EXPECT_EQ(outline[0][2].y, 40);
  EXPECT_EQ(outline[0][3].x, 30);
  EXPECT_EQ(outline[0][4].x, 10);
  EXPECT_EQ(outline[0][4].y, 10);

  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 10, 40);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 10, 40);
  EXPECT_EQ(tool_.pickups, 0);  // not the colour picker
  outline = Outline();
  ASSERT_EQ(outline.size(), 1u);
  ASSERT_EQ(outline[0].size(), 4u);
  for (const TPoint& p : outline[0])
    EXPECT_FALSE(p.x == 50 && p.y == 40);
  EXPECT_EQ(outline[0][2].x, 10);
  EXPECT_EQ(outline[0][2].y, 40);
  ASSERT_FALSE(tool_.info.empty());
  EXPECT_EQ(tool_.info.back().option, iuoSelectStart);
  EXPECT_EQ(tool_.info.back().x, 50);
  EXPECT_EQ(tool_.info.back().y, 10);

  // Completed with Space at the pointer: a triangle without (50, 40).
  Hover(TPoint{10, 40});
  input_.WMKeyDown(kKeySpace, 0);
  EXPECT_FALSE(input_.state().has(stMultiSelect));
  EXPECT_TRUE(PaintedNear(30, 10, 1));
  EXPECT_TRUE(PaintedNear(10, 25, 1));
  EXPECT_TRUE(PaintedNear(30, 25, 1));  // the diagonal back to the start
  EXPECT_FALSE(PaintedNear(50, 40, 3));
  EXPECT_FALSE(PaintedNear(50, 30, 2));

  // Two right clicks with one placed point cancel the figure.
  Click(TPoint{5, 5});
  Hover(TPoint{20, 5});
  Click(TPoint{20, 5});
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 30, 5);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 30, 5);
  EXPECT_TRUE(input_.state().has(stMultiSelect));
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 30, 5);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 30, 5);
  EXPECT_FALSE(input_.state().has(stMultiSelect));
  EXPECT_FALSE(PaintedNear(12, 5, 1));
  // Outside a figure the right button is the colour picker.
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 30, 30);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 30, 30);
  EXPECT_EQ(tool_.pickups, 1);
}

// With the view grabber's control shown, a double click only sets its scale
// to 1: the polygon goes on.
TEST_F(FigureTools, DoubleClickOverTheGrabberControlOnlyResetsItsScale) {
  Tool(tskDrawPolygon);
  Click(TPoint{10, 10});
  Hover(TPoint{40, 10});
  Click(TPoint{40, 10});
  tool_.grabberVisible = true;
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, 40, 30);
  Release(TPoint{40, 30});
  EXPECT_EQ(tool_.grabberResets, 1);
  EXPECT_TRUE(input_.state().has(stMultiSelect));
  EXPECT_EQ(PaintedPixels(), 0u);
  tool_.grabberVisible = false;
}

// A curve left in its bending phase by a forced end (another tool chosen)
// paints nothing at the next press: a new curve begins there.
TEST_F(FigureTools, ForcedEndLeavesNoCurveToComplete) {
  Tool(tskDrawCurve);
  Press(TPoint{10, 30});
  Move(TPoint{20, 30});
  Release(TPoint{30, 30});
  ASSERT_TRUE(input_.FIsCurveMode);
  tool_.mode = tskDrawRectangle;
  input_.updateEventProcs(true);
  Tool(tskDrawCurve);
  Press(TPoint{40, 10});
  EXPECT_EQ(PaintedPixels(), 0u);
  EXPECT_FALSE(input_.FIsCurveMode);
  EXPECT_TRUE(input_.state().has(stMultiSelect));
  EXPECT_EQ(input_.curveFPos0.x, 40);
  Release(TPoint{40, 10});
}

TEST_F(FigureTools, EscapeCancelsAPolylineWithoutPainting) {
  Tool(tskDrawMultiLine);
  Click(TPoint{10, 10});
  Hover(TPoint{40, 10});
  Click(TPoint{40, 10});
  Hover(TPoint{40, 40});
  ASSERT_EQ(Outline().size(), 1u);
  input_.WMKeyDown(kVkEscape, 0);
  EXPECT_FALSE(input_.state().has(stMultiSelect));
  EXPECT_FALSE(input_.state().has(stShowGlyph));
  EXPECT_TRUE(Outline().empty());
  EXPECT_EQ(PaintedPixels(), 0u);
}

// The stroke's switches and the manager's parameters, at both engines, are
// as before after a figure, also when painting failed part way.
TEST_F(FigureTools, StrokeSwitchesAndManagerParametersAreRestoredAlsoAfterAFailure) {
  struct Row {
    ePaintLevel level;
    int32_t failure;  // 0 none, 1 an exception, 2 out of memory
    const char* warning;
  } rows[] = {{PAINT_LEVEL_Qr5, 0, nullptr},
              {PAINT_LEVEL_Qr5, 1, kReportException},
              {PAINT_LEVEL_Qr5, 2, kReportMemory},
              {PAINT_LEVEL_Qr4, 0, nullptr},
              {PAINT_LEVEL_Qr4, 1, kReportException}};
  for (const Row& r : rows) {
    SetUp();
    ASSERT_TRUE(input_.switchPaintLevel(r.level));
    Tool(tskDrawLine);
    TStroke& s = *paper_->getActiveStroke();
    s.SetPenIfTrans(true);
    s.SetPenIfSize(true);
    SStrokeParam param{};
    param.reset();
    param.enbPrsRadius = true;
    param.enbPrsOpaque = true;
    param.smooth = 3;
    param.interpolateType = iptBSpline;
    CStrokeMngr5* m5 = nullptr;
    CStrokeMngr* m4 = nullptr;
    if (r.level == PAINT_LEVEL_Qr5) {
      m5 = static_cast<CStrokeMngr5*>(paper_->getStrokeMngr());
      ASSERT_NE(m5, nullptr);
      m5->setParam(param);
    } else {
      m4 = static_cast<CStrokeMngr*>(paper_->getStrokeMngr());
      ASSERT_NE(m4, nullptr);
      m4->setParam(param);
      (void)m4->setCorrection(corAvr);
    }
    main_.warnings.clear();
    window_.paintFailure = r.failure;
    window_.pointsBeforeFailure = 0;
    Drag(TPoint{5, 5}, TPoint{60, 40});
    window_.paintFailure = 0;

    EXPECT_TRUE(s.m_penIfTrans) << int(r.level) << r.failure;
    EXPECT_TRUE(s.m_penIfSize) << int(r.level) << r.failure;
    EXPECT_FALSE(s.m_bRawPoint);
    EXPECT_FALSE(s.m_bDrawShape);
    if (m5 != nullptr) {
      EXPECT_EQ(m5->param(), param) << r.failure;
    } else {
      EXPECT_EQ(m4->param(), param) << r.failure;
      EXPECT_EQ(m4->getCorrection(), corAvr);
    }
    EXPECT_FALSE(input_.FStroking);
    EXPECT_FALSE(input_.state().has(stLBtn));
    if (r.warning == nullptr) {
      EXPECT_TRUE(main_.warnings.empty());
      EXPECT_TRUE(PaintedNear(32, 22, 2));
    } else {
      ASSERT_EQ(main_.warnings.size(), 1u);
      EXPECT_EQ(main_.warnings[0], r.warning);
    }
  }
}

// A figure is one recorded stroke: undone like a freehand one, and its
// record replayed on a fresh document gives the same pixels.
TEST_F(FigureTools, FigureStrokeIsRecordedAndReplayedToTheSamePixels) {
  for (ePaintLevel level : {PAINT_LEVEL_Qr5, PAINT_LEVEL_Qr4, PAINT_LEVEL_Qr2}) {
    SetUp();
    ASSERT_TRUE(input_.switchPaintLevel(level));
    Tool(tskDrawCurve);
    const uint32_t before = paper_->__getEventMngr()->getEventCnt();
    Press(TPoint{6, 40});
    Move(TPoint{30, 40});
    Release(TPoint{58, 40});
    Hover(TPoint{20, 0});
    Press(TPoint{20, 0});
    Release(TPoint{20, 0});
    EXPECT_EQ(paper_->__getEventMngr()->getEventCnt(), before + 1) << int(level);
    EXPECT_TRUE(paper_->Modified());
    EXPECT_GT(PaintedPixels(), 60u) << int(level);

    ASSERT_TRUE(paper_->__getEventMngr()->pushEventFin());
    const std::vector<uint8_t> stream = Stream();
    ASSERT_FALSE(stream.empty());
    testsupport::CControlReplay play;
    ASSERT_TRUE(play.ok());
    ASSERT_TRUE(play.Load(stream, paper_->__getEventMngr()->getEventCnt()));
    ASSERT_EQ(play.recorder().startPlaying(), ersOK);
    int32_t steps = 0;
    ASSERT_EQ(play.StepToEnd(steps), epsEnd);
    const CBlockVMTC& a = *paper_->getLayerData(0)->Image();
    const CBlockVMTC& b = *play.paper().getLayerData(0)->Image();
    int32_t differing = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        differing += a.PixelGet(x, y) != b.PixelGet(x, y);
    EXPECT_EQ(differing, 0) << int(level);
  }
}

TEST_F(FigureTools, FigureStrokeIsUndoneLikeAFreehandOne) {
  Tool(tskDrawRectangle);
  Drag(TPoint{10, 10}, TPoint{40, 30});
  ASSERT_GT(PaintedPixels(), 0u);
  TRect rect{};
  udUpdateType ut{};
  ASSERT_TRUE(paper_->eventLayerUndo(paper_->getActiveFlow(), 0, rect, ut));
  EXPECT_EQ(PaintedPixels(), 0u);
  ASSERT_TRUE(paper_->eventLayerRedo(paper_->getActiveFlow(), 0, rect, ut));
  EXPECT_GT(PaintedPixels(), 0u);
}

// The ring stroke of the circle ruler: from n to b along the ring, across
// its seam the short way, the pressure rising to the new one.
TEST_F(FigureTools, RingSegmentPaintsAlongTheRingAcrossTheSeam) {
  std::vector<sFPos> ring(1024);
  for (int32_t i = 0; i < 1024; ++i) {
    const Single a = Single(i) * 6.2831853f / 1024.0f;
    ring[size_t(i)] = sFPos{32 + 20 * std::cos(a), 24 + 20 * std::sin(a)};
  }
  TStroke& s = *GetAppShell().GetStroke();
  input_.FLastSnapPressure = 0.2f;
  // No movement: nothing.
  input_.paintRingSegment(ring.data(), 100, 100, 0.5f, false);
  EXPECT_FALSE(input_.FStroking);
  EXPECT_EQ(input_.FLastSnapPressure, 0.5f);
  // Across the seam: from 10 down through 0 to 1023 and on to 1000.
  input_.paintRingSegment(ring.data(), 10, 1000, 0.6f, false);
  EXPECT_TRUE(input_.FStroking);
  EXPECT_FALSE(input_.state().has(stSnapFigure));
  input_.chkStrokeEnd(ring[1000].x, ring[1000].y, s, false, false, false);
  EXPECT_TRUE(PaintedNear(52, 24, 1));   // point 0
  EXPECT_FALSE(PaintedNear(12, 24, 2));  // the far side was not painted
}

// A figure point snaps strongly to the shown grid: both axes within their
// tolerance (a quarter of the grid, at least 5 view pixels); nothing moves
// while the grid is hidden.
TEST_F(FigureTools, FigurePointSnapsStronglyToTheShownGrid) {
  main_.prefs.gridSize = sSize{20, 20};
  sFPos hidden{19.0f, 42.0f};
  EXPECT_TRUE(input_.snapFigureGridPoint(hidden));
  EXPECT_EQ(hidden.x, 19.0f);
  EXPECT_EQ(hidden.y, 42.0f);
  window_.grid = true;
  sFPos p{19.0f, 42.0f};
  EXPECT_TRUE(input_.snapFigureGridPoint(p));
  EXPECT_EQ(p.x, 20.0f);
  EXPECT_EQ(p.y, 40.0f);
  // 9 from its line at zoom 2 (tolerance 5): x stays, y snaps.
  window_.z = 2.0;
  sFPos far{29.0f, 37.0f};
  EXPECT_TRUE(input_.snapFigureGridPoint(far));
  EXPECT_EQ(far.x, 29.0f);
  EXPECT_EQ(far.y, 40.0f);
}

// Without an active ruler the ruler snap of a box leaves what it is given.
TEST_F(FigureTools, BoxRulerSnapWithoutARulerLeavesTheBox) {
  std::array<sFPos, 4> box{sFPos{1, 1}, sFPos{5, 1}, sFPos{5, 5}, sFPos{1, 5}};
  EXPECT_FALSE(input_.snapBox(box));
  EXPECT_EQ(box[2].x, 5);
}

// The window draws the outline into its composed view image while it is
// shown, and a composition after it ended has no mark of it.
TEST(FigureOutlineInTheView, DrawnWhileShownAndGoneAfterwards) {
  testsupport::CToolWindow tool;
  tool.mode = tskDrawLine;
  testsupport::CMainWindow main;
  SRenderSettings settings;
  TDrawWindow window(settings);
  window.SetInputServices(tool, main);
  TWindowInput& input = window.Input();
  ASSERT_TRUE(input.setupFPosList(4));
  input.fposNum = 2;
  input.fposList[0] = sFPos{0, 3};
  input.fposList[1] = sFPos{12, 3};
  TDrawWindowState st;
  st.set(stShowGlyph);
  input.SetDrawWindowState(st);
  TMTC image(16, 8);
  image.fillAll(0x00FFFFFFu);
  const sBox box{{{0, 0, 16, 8}}};
  ASSERT_TRUE(drawGlyphOutline(window.View(), image, box));
  int32_t marks = 0;
  for (int32_t x = 0; x < 16; ++x)
    marks += (image.pixelAt(x, 3)->all & 0xFFFFFFu) == 0;
  EXPECT_EQ(marks, 6);  // 12 pixels, dotted
  input.SetDrawWindowState(TDrawWindowState{});
  image.fillAll(0x00FFFFFFu);
  EXPECT_FALSE(drawGlyphOutline(window.View(), image, box));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x)
      EXPECT_EQ(image.pixelAt(x, y)->all, 0x00FFFFFFu);
  EXPECT_FALSE(window.inMultiSelect());
}

}  // namespace figureTools_test
