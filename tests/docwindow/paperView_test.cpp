#include "main/docwindow/paperView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/viewOverlays.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/support/centredView.h"

namespace {

// A window on a screen of its own: the screen is an image the view copies
// into and the brush outline inverts.
class TTestHost : public IPaperViewHost {
 public:
  sSize client{64, 48};
  bool scrollBars = false;
  bool ghostPreference = true;
  sSize ghost{3, 2};
  bool merged = true;
  int32_t updateViewFlags = 0;
  int32_t repaints = 0;
  int32_t displayScale = 0;
  std::vector<sBox> copies;
  TMTC screen{64, 48};

  sSize ClientSize() const override { return client; }
  sSize ScrollBarSize() const override { return sSize{16, 16}; }
  bool showScrollBar() const override { return scrollBars; }
  bool BrushGhost() const override { return ghostPreference; }
  sSize GhostSize() const override { return ghost; }
  bool IsLevelMerged(int32_t) const override { return merged; }
  void SetUpdateViewFlag() override { ++updateViewFlags; }
  void Repaint() override { ++repaints; }
  void SetDisplayScale(int32_t AScale) override { displayScale = AScale; }
  void StartMergeThread(const sRect& ARect, bool AUpdateList) override {
    merges.push_back({ARect, AUpdateList});
  }
  struct SMerge {
    sRect rect;
    bool updateList;
  };
  std::vector<SMerge> merges;
  void CopyToScreen(const TTC& AImage, const sBox& ABox) override {
    copies.push_back(ABox);
    for (int32_t y = ABox.y; y < ABox.y + ABox.h; ++y)
      for (int32_t x = ABox.x; x < ABox.x + ABox.w; ++x)
        screen.pixelAt(x, y)->all = AImage.pixelAt(x, y)->all;
  }
  // The outline of the rectangle stands for the ellipse: each pixel becomes
  // NOT (pen XOR pixel), as the inverting pen mode does.
  void DrawInvertedEllipse(const sRect& r, COLORREF APen) override {
    const Cardinal pen = ColorRefToBGRA(APen) & 0x00FFFFFFu;
    for (int32_t y = r.y0; y < r.y1; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x) {
        if (x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height()) continue;
        if (x != r.x0 && x != r.x1 - 1 && y != r.y0 && y != r.y1 - 1) continue;
        sBGRA* p = screen.pixelAt(x, y);
        p->all = (p->all & 0xFF000000u) | (~(pen ^ p->all) & 0x00FFFFFFu);
      }
  }
};

// A recorded document of AWidth x AHeight whose one layer holds boxes of
// varied colours and alphas over white, merged at every level.
class PaperViewTest : public ::testing::Test {
 protected:
  void MakeDocument(int32_t AWidth, int32_t AHeight) {
    ASSERT_TRUE(papersupport::MakePaper(paper_, AWidth, AHeight));
    CLayerData& layer = *paper_.getLayerData(0);
    std::mt19937 rng(1);
    for (int32_t i = 0; i < 40; ++i) {
      const int32_t w = 1 + int32_t(rng() % 20), h = 1 + int32_t(rng() % 20);
      sBox box{{{int32_t(rng() % uint32_t(AWidth)), int32_t(rng() % uint32_t(AHeight)), w, h}}};
      const Cardinal colour = rng();
      sBox b = box;
      (void)layer.Image()->fillImage(b, colour);
      b = box;
      (void)layer.Image()->setAlpha(b, uint8_t(colour >> 24));
    }
    layer.updateMipmapCaches();
    paper_.makeMergedImage();
    view_.SetPaper(&paper_);
  }

  // Centred at AScale, turned by ADegree, mirrored or not; resampled whole.
  void Show(int32_t AScale, Single ADegree, bool AMirror) {
    testsupport::CentreView(view_, AScale, ADegree, AMirror);
    view_.BltPaperView();
  }

  // The view image as rows of pixels within the viewport.
  static std::vector<Cardinal> Pixels(const TPaperView& AView) {
    std::vector<Cardinal> out;
    const sSize vp = AView.ViewportSize();
    for (int32_t y = 0; y < vp.y; ++y)
      for (int32_t x = 0; x < vp.x; ++x) out.push_back(AView.PaperViewImage().pixelAt(x, y)->all);
    return out;
  }
  static std::vector<uint8_t> AntPixels(const TPaperView& AView) {
    std::vector<uint8_t> out;
    const sSize vp = AView.ViewportSize();
    for (int32_t y = 0; y < vp.y; ++y)
      for (int32_t x = 0; x < vp.x; ++x) out.push_back(AView.Ants().At(x, y));
    return out;
  }

  TPaper paper_;
  TTestHost host_;
  TPaperView view_{host_};
};

// At 100 % turned by right angles, mirrored or not, every view pixel shows
// the level pixel its corner maps to, and the background outside the paper.
// The smoothing filter (picked at a scale a hair off 100 %, whose step is
// still one level pixel) gives the same pixels as the nearest neighbour.
TEST_F(PaperViewTest, AtFullSizeTheViewShowsTheLevelImage) {
  MakeDocument(50, 40);
  const TTC& level = *paper_.GetMergedImage(0);
  for (const Single degree : {0.0f, 90.0f, 180.0f, 270.0f})
    for (const bool mirror : {false, true})
      for (const bool smooth : {true, false}) {
        if (smooth) {
          Show(35999, degree, mirror);
          ASSERT_EQ(view_.Geometry().LevelStep(), 4096);
          ASSERT_EQ(view_.ChooseFilter(true), EViewFilter::Area);
          view_.StretchZoomRot(sBox{{{0, 0, 64, 48}}}, true);
        } else {
          Show(36000, degree, mirror);
          view_.SimpleZoomRot(sBox{{{0, 0, 64, 48}}});
        }
        const TViewGeometry& g = view_.Geometry();
        for (int32_t vy = 0; vy < 48; ++vy)
          for (int32_t vx = 0; vx < 64; ++vx) {
            const TPoint p = g.ViewPos2PaperPosInt(TPoint{vx, vy});
            const bool inside = p.x >= 0 && p.y >= 0 && p.x < 50 && p.y < 40;
            const Cardinal expected =
                inside ? level.pixelAt(p.x, p.y)->all : TPaperView::kBackgroundColor;
            ASSERT_EQ(view_.PaperViewImage().pixelAt(vx, vy)->all, expected)
                << degree << " " << mirror << " at " << vx << "," << vy;
          }
      }
}

TEST_F(PaperViewTest, FilterFollowsSmoothingScaleAngleAndLevelZoom) {
  MakeDocument(50, 40);
  const struct {
    int32_t scale;
    Single degree;
    bool smooth;
    bool antiAliasing;
    EViewFilter filter;
  } cases[] = {
      {36000, 0, true, true, EViewFilter::Nearest},    // simple, right angle
      {72000, 90, true, true, EViewFilter::Nearest},   // simple, right angle
      {36000, 30, true, true, EViewFilter::Area},      // level zoom 1
      {54000, 0, true, true, EViewFilter::Area},       // 150 %
      {27000, 0, true, true, EViewFilter::Bilinear},   // level zoom 0.75
      {13500, 0, true, true, EViewFilter::Bilinear},   // level 1, zoom 0.75
      {54000, 0, false, true, EViewFilter::Nearest},   // smoothing off
      {54000, 30, true, false, EViewFilter::Nearest},  // interactive frame
  };
  for (const auto& c : cases) {
    Show(c.scale, c.degree, false);
    if (!c.smooth)
      view_.disableSmoothZoom();
    else
      (void)view_.restoreSmoothZoom();
    EXPECT_EQ(view_.ChooseFilter(c.antiAliasing), c.filter) << c.scale << " " << c.degree;
  }
}

// A scroll by less or more than the viewport gives the same view image and
// ant map as resampling the whole view at the new place.
TEST_F(PaperViewTest, ScrollingEqualsAFullRender) {
  MakeDocument(160, 120);
  ASSERT_TRUE(paper_.eventSelectRect(paper_.FlowImage(), 0, sFPos{66, 50}, sFPos{90, 68}, matNew,
                                     false));
  ASSERT_TRUE(paper_.isMaskVisible());
  int64_t edges = 0;
  const struct {
    int32_t scale;
    Single degree;
    bool mirror;
  } views[] = {{54000, 30, false}, {54000, 30, true}, {27000, -20, false}, {36000, 0, true}};
  const TPoint shifts[] = {{5, -3}, {-7, 11}, {-70, 2}, {3, 50}, {0, -1}, {100, 100}};
  for (const auto& v : views)
    for (const TPoint& s : shifts) {
      SCOPED_TRACE(testing::Message() << v.scale << " " << v.degree << " " << v.mirror << " by "
                                      << s.x << "," << s.y);
      Show(v.scale, v.degree, v.mirror);
      view_.ShiftPaperView(s.x, s.y);
      TPaperView fresh(host_);
      fresh.SetPaper(&paper_);
      fresh.Geometry() = view_.Geometry();
      fresh.resetScrollBars();
      fresh.BltPaperView();
      EXPECT_EQ(Pixels(view_), Pixels(fresh));
      EXPECT_EQ(AntPixels(view_), AntPixels(fresh));
      const auto ants = AntPixels(fresh);
      edges += std::count(ants.begin(), ants.end(), 1);
    }
  // The views did show the selection's edge.
  EXPECT_GT(edges, 1000);
}

TEST_F(PaperViewTest, AntsAsTextArt) {
  host_.client = sSize{16, 12};
  MakeDocument(16, 12);
  // The rectangle's corners are both inside: columns 4 to 11, rows 3 to 8.
  ASSERT_TRUE(paper_.eventSelectRect(paper_.FlowImage(), 0, sFPos{4, 3}, sFPos{11, 8}, matNew,
                                     false));
  // A new selection is shown; hidden and shown again, its ants are made anew.
  ASSERT_TRUE(paper_.isMaskVisible());
  view_.SwitchSelectionEdgeVisibility();
  ASSERT_FALSE(paper_.isMaskVisible());
  Show(36000, 0, false);
  view_.SwitchSelectionEdgeVisibility();
  ASSERT_TRUE(paper_.isMaskVisible());
  auto picture = [&] {
    view_.displayClientView(sBox{{{0, 0, 16, 12}}});
    std::vector<std::string> rows;
    for (int32_t y = 0; y < 12; ++y) {
      std::string row;
      for (int32_t x = 0; x < 16; ++x) {
        const Cardinal c = host_.screen.pixelAt(x, y)->all;
        row += view_.Ants().At(x, y) == 0 ? '.' : c == kAntsWhite ? 'W' : c == kAntsBlack ? 'B' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  };
  const std::vector<std::string> expected = {
      "................", "................", "................", "....BWWWWBBB....",
      "....W......B....", "....W......W....", "....W......W....", "....W......W....",
      "....BBBBWWWW....", "................", "................", "................",
  };
  EXPECT_EQ(picture(), expected);
  // One step of the timer moves the stripes by one pixel.
  view_.Ants().FAntsOffset = 1;
  const std::vector<std::string> moved = {
      "................", "................", "................", "....WWWWBBBB....",
      "....W......W....", "....W......W....", "....W......W....", "....B......W....",
      "....BBBWWWWB....", "................", "................", "................",
  };
  EXPECT_EQ(picture(), moved);
  // Hidden again: the screen shows the view image alone.
  view_.SwitchSelectionEdgeVisibility();
  view_.displayClientView(sBox{{{0, 0, 16, 12}}});
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x)
      EXPECT_EQ(host_.screen.pixelAt(x, y)->all, view_.PaperViewImage().pixelAt(x, y)->all);
}

TEST_F(PaperViewTest, ZoomKeepsThePointUnderTheCursorAndTellsTheWindow) {
  MakeDocument(400, 300);
  Show(36000, 30, false);
  const TPoint cursor{10, 40};
  const sFPos before = view_.Geometry().ViewPos2PaperPos(cursor);
  host_.merged = false;
  view_.ZoomIn(false, cursor.x, cursor.y);
  EXPECT_EQ(view_.Geometry().FViewScale, 48000);
  EXPECT_EQ(host_.displayScale, 48000);
  EXPECT_GE(host_.updateViewFlags, 1);
  const sFPos after = view_.Geometry().ViewPos2PaperPos(cursor);
  // 48000 is not a simple scale: the centre is kept as computed.
  EXPECT_NEAR(after.x, before.x, 0.01);
  EXPECT_NEAR(after.y, before.y, 0.01);
  // At a simple scale the centre snaps to whole view pixels: the point moves
  // by less than one view pixel.
  view_.Geometry().SetViewDegree(0);
  view_.ZoomReset(false);
  const sFPos p0 = view_.Geometry().ViewPos2PaperPos(cursor);
  view_.ZoomOut(false, cursor.x, cursor.y);  // 27000
  view_.ZoomOut(false, cursor.x, cursor.y);  // 24000
  view_.ZoomOut(false, cursor.x, cursor.y);  // 18000, simple
  EXPECT_EQ(view_.Geometry().FViewScale, 18000);
  const sFPos p1 = view_.Geometry().ViewPos2PaperPos(cursor);
  EXPECT_NEAR(p1.x, p0.x, 2.0);
  EXPECT_NEAR(p1.y, p0.y, 2.0);
}

TEST_F(PaperViewTest, ZoomAutoFitsTheWholePaper) {
  MakeDocument(400, 300);
  Show(36000, 0, false);
  EXPECT_TRUE(view_.CanZoomAuto());
  ASSERT_TRUE(view_.ZoomAuto(false));
  // The height limits: (48 - 24) * 36000 / 300.
  EXPECT_EQ(view_.Geometry().FViewScale, 2880);
  const TPoint centre = view_.Geometry().GetViewCenterPaperPos();
  EXPECT_NEAR(centre.x, 200, 8);
  EXPECT_NEAR(centre.y, 150, 8);
  // The paper lies inside the viewport.
  const TTC& image = view_.PaperViewImage();
  EXPECT_EQ(image.pixelAt(0, 0)->all, TPaperView::kBackgroundColor);
  EXPECT_NE(image.pixelAt(32, 24)->all, TPaperView::kBackgroundColor);
}

TEST_F(PaperViewTest, ScrollBarEventsScrollTheViewWithinTheRange) {
  host_.scrollBars = true;
  host_.client = sSize{80, 64};
  MakeDocument(400, 300);
  Show(36000, 0, false);
  EXPECT_EQ(view_.ViewportSize().x, 64);
  EXPECT_EQ(view_.ViewportSize().y, 48);
  const TViewScrollBar h = view_.HorzScrollBar();
  EXPECT_EQ(h.Position, (h.Max - h.Page) / 2);
  const TPoint before = view_.Geometry().GetViewCenterPaperPos();
  view_.HorzScrollBarScroll(h.Position + 25);
  EXPECT_EQ(view_.Geometry().GetViewCenterPaperPos().x, before.x + 25);
  // Recomputed from the centre, the bar stands where the event left it;
  // mirrored too.
  view_.resetScrollBars();
  EXPECT_EQ(view_.HorzScrollBar().Position, h.Position + 25);
  view_.Geometry().SetViewFlipHorizontal(true);
  view_.resetScrollBars();
  const int32_t mirrored = view_.HorzScrollBar().Position;
  view_.HorzScrollBarScroll(mirrored + 10);
  view_.resetScrollBars();
  EXPECT_EQ(view_.HorzScrollBar().Position, mirrored + 10);
  // Beyond the end: limited to maximum - page.
  view_.VertScrollBarScroll(1000000);
  EXPECT_EQ(view_.VertScrollBar().Position, view_.VertScrollBar().Max - view_.VertScrollBar().Page);
}

TEST_F(PaperViewTest, BrushOutlineDrawnTwiceDisappears) {
  MakeDocument(100, 80);
  Show(36000, 0, false);
  view_.FormPaint();
  const std::vector<Cardinal> clean = [&] {
    std::vector<Cardinal> v;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) v.push_back(host_.screen.pixelAt(x, y)->all);
    return v;
  }();
  auto screen = [&] {
    std::vector<Cardinal> v;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) v.push_back(host_.screen.pixelAt(x, y)->all);
    return v;
  };
  // Moving with erase leaves only the new outline; erasing it leaves nothing.
  view_.DrawBrushGhost(20, 20, true);
  EXPECT_TRUE(view_.GhostVisible());
  EXPECT_NE(screen(), clean);
  view_.DrawBrushGhost(30, 25, true);
  view_.EraseBrushGhost();
  EXPECT_FALSE(view_.GhostVisible());
  EXPECT_EQ(screen(), clean);
  // Without the preference nothing is drawn.
  host_.ghostPreference = false;
  view_.DrawBrushGhost(20, 20, false);
  EXPECT_FALSE(view_.GhostVisible());
  EXPECT_EQ(screen(), clean);
  // Drawn twice at the same place without erasing, the outline disappears.
  host_.ghostPreference = true;
  view_.DrawBrushGhost(20, 20, false);
  EXPECT_NE(screen(), clean);
  view_.DrawBrushGhost(20, 20, false);
  EXPECT_EQ(screen(), clean);
}

TEST_F(PaperViewTest, PaperWithoutWidthFillsTheBackground) {
  MakeDocument(10, 10);
  Show(36000, 0, false);
  TPaperTestHooks::PaperSize(paper_) = sSize{0, 10};
  view_.BltPaperView();
  EXPECT_EQ(view_.PaperViewImage().pixelAt(5, 5)->all, TPaperView::kBackgroundColor);
  // No document: nothing happens, nothing fails.
  TPaperView none(host_);
  none.BltPaperView();
  none.UpdatePaperView(nullptr, true);
  none.ShiftPaperView(3, 3);
  none.displayClientView(sBox{{{0, 0, 4, 4}}});
}

TEST_F(PaperViewTest, UpdatePaperViewMergesTheVisibleBoxOfAChangedLayer) {
  MakeDocument(100, 80);
  Show(36000, 0, false);
  CLayerData& layer = *paper_.getLayerData(0);
  sBox box{{{40, 30, 10, 10}}};
  (void)layer.Image()->fillImage(box, 0xFF123456u);
  box = sBox{{{40, 30, 10, 10}}};
  (void)layer.Image()->setAlpha(box, 255);
  const TPoint v = view_.Geometry().PaperPos2ViewPosInt(TPoint{45, 35});
  EXPECT_NE(view_.PaperViewImage().pixelAt(v.x, v.y)->all & 0x00FFFFFFu, 0x123456u);
  view_.UpdatePaperView(nullptr, true);
  EXPECT_EQ(view_.PaperViewImage().pixelAt(v.x, v.y)->all & 0x00FFFFFFu, 0x123456u);
}

// p + d wrapping past the 32-bit range.
int32_t Wrap(int32_t p, int32_t d) {
  return int32_t(uint32_t(p) + uint32_t(d));
}

// A row of the view's box [x0, x0 + w) at view row vy as the view made it
// row by row: the row's own start from ViewPosToLevelFix (its right end
// when mirrored, the pixels then reversed) through the scalar reference.
std::vector<Cardinal> ReferenceRow(const TViewGeometry& g, EViewFilter AFilter,
                                   const SViewLevelSource& src, int32_t x0, int32_t w,
                                   int32_t vy) {
  const int32_t a = g.LevelStep();
  const int32_t half = AFilter == EViewFilter::Area ? 0 : a / 2;
  const bool mirrored = g.FViewFlipHorizontal;
  const TPoint p = g.ViewPosToLevelFix(mirrored ? x0 + w - 1 : x0, vy);
  std::vector<sBGRA> row(static_cast<size_t>(w));
  detail::kResampleKernels[size_t(AFilter)].scalar(row.data(), w, Wrap(p.x, half), Wrap(p.y, half),
                                                   g.FShiftCos, g.FShiftSin, a, src);
  if (mirrored) std::reverse(row.begin(), row.end());
  std::vector<Cardinal> out;
  for (const sBGRA& px : row) out.push_back(px.all);
  return out;
}

// The view resamples a box from its top row's start stepped down row by row
// (in strips of columns when turned steeply); its bytes must be those of the
// row-by-row form: the whole view, then a box of it after the centre moved
// (as a scroll's strip is), the pixels outside the box untouched. Zooms
// through every level, angles, mirror, centres (scrolled, past the paper,
// at the ends of the 32-bit range), viewport sizes, the canvas shown or the
// checkerboard, smoothing on and off.
TEST_F(PaperViewTest, ResampleEqualsTheRowByRowReference) {
  MakeDocument(300, 200);
  const int32_t scales[] = {kViewScaleMin, 4500, 9000, 13500, 27000, 35999,
                            36000,         54000, 100000, kViewScaleMax};
  const Single degrees[] = {0, 30, 45, 60, 90, 180, 270, -20, 137.5f, 313};
  // Some wider than a strip of columns, with a part strip left over.
  const sSize viewports[] = {{64, 48}, {600, 90}, {1, 1}, {97, 3}, {3, 150}, {301, 70}};
  const TPoint moves[] = {{0, 0}, {123457, -98765}, {-(1 << 22), 1 << 21}};
  const TPoint extremes[] = {{INT32_MAX - 4000, 77}, {-5, INT32_MIN + 9000}};
  int32_t index = 0;
  for (const int32_t scale : scales)
    for (const Single degree : degrees)
      for (const bool mirror : {false, true}) {
        const int32_t i = index++;
        const bool checker = i % 3 == 1;
        (void)paper_.switchVisCanvasColor(!checker, true, true);
        ASSERT_EQ(paper_.isVisCanvasColor(), !checker);
        host_.client = viewports[size_t(i) % std::size(viewports)];
        Show(scale, degree, mirror);
        TViewGeometry& g = view_.Geometry();
        const sSize vp = view_.ViewportSize();
        if (i % 7 == 3) {
          g.FViewCenter = extremes[size_t(i / 7) % std::size(extremes)];
        } else {
          const TPoint m = moves[size_t(i) % std::size(moves)];
          g.FViewCenter = TPoint{Wrap(g.FViewCenter.x, m.x), Wrap(g.FViewCenter.y, m.y)};
        }
        const bool smooth = i % 4 != 2;
        const EViewFilter filter = smooth ? view_.ChooseFilter(true) : EViewFilter::Nearest;
        const TTC& level = *paper_.GetMergedImage(g.GetImageIndex());
        const SViewLevelSource src = ViewLevelSource(level, TPaperView::kBackgroundColor,
                                                     TPaperView::kCheckerColors, checker);
        SCOPED_TRACE(testing::Message() << "scale " << scale << " degree " << degree
                                        << " mirror " << mirror << " viewport " << vp.x << "x"
                                        << vp.y << " checker " << checker << " smooth " << smooth);
        const sBox whole{{{0, 0, vp.x, vp.y}}};
        if (smooth)
          view_.StretchZoomRot(whole, true);
        else
          view_.SimpleZoomRot(whole);
        std::vector<Cardinal> before = Pixels(view_);
        for (int32_t vy = 0; vy < vp.y; ++vy) {
          const std::vector<Cardinal> ref = ReferenceRow(g, filter, src, 0, vp.x, vy);
          for (int32_t vx = 0; vx < vp.x; ++vx)
            ASSERT_EQ(before[size_t(vy * vp.x + vx)], ref[size_t(vx)]) << "at " << vx << "," << vy;
        }
        // A box hanging off the viewport's right, resampled at a moved
        // centre.
        g.FViewCenter = TPoint{Wrap(g.FViewCenter.x, -3 * g.FShiftCos + 5 * g.FShiftSin),
                               Wrap(g.FViewCenter.y, 7 * g.FShiftCos)};
        const sBox box{{{vp.x / 5, vp.y / 4, vp.x, vp.y / 2 + 1}}};
        if (smooth)
          view_.StretchZoomRot(box, true);
        else
          view_.SimpleZoomRot(box);
        const std::vector<Cardinal> after = Pixels(view_);
        const int32_t x1 = vp.x, y1 = std::min(vp.y, box.y + box.h);
        for (int32_t vy = 0; vy < vp.y; ++vy) {
          const bool rowIn = vy >= box.y && vy < y1 && box.x < x1;
          const std::vector<Cardinal> ref =
              rowIn ? ReferenceRow(g, filter, src, box.x, x1 - box.x, vy) : std::vector<Cardinal>{};
          for (int32_t vx = 0; vx < vp.x; ++vx) {
            const bool in = rowIn && vx >= box.x;
            ASSERT_EQ(after[size_t(vy * vp.x + vx)],
                      in ? ref[size_t(vx - box.x)] : before[size_t(vy * vp.x + vx)])
                << "box at " << vx << "," << vy;
          }
        }
      }
}

// A window without a screen has an empty viewport: a version 1.1 record's
// own refreshes draw nothing.
TEST(PaperViewWindow, HeadlessWindowDrawsNothing) {
  SRenderSettings settings;
  TDrawWindow window(settings);
  ASSERT_NE(window.paper(), nullptr);
  ASSERT_TRUE(window.paper()->eventEditCreate("pic", window.paper()->FlowImage(), 8, 6, 0, false,
                                              false));
  window.View().RefreshPaperBox(sBox{{{0, 0, 8, 6}}});
  EXPECT_EQ(window.View().ViewportSize().x, 0);
  EXPECT_EQ(window.View().PaperViewImage().Width(), 0);
}

// Without a document the grid, the ruler overlay and the figure outline have
// nothing to draw: each answers false and the image stays as it was.
TEST(PaperViewOverlays, WithoutADocumentNothingIsDrawn) {
  TTestHost host;
  TPaperView view(host);
  TMTC image(4, 4);
  image.fillAll(0x11223344u);
  const sBox box{{{0, 0, 4, 4}}};
  EXPECT_FALSE(drawGrid(view, image, box));
  EXPECT_FALSE(makeRulerImage(view));
  EXPECT_FALSE(mixRulerImage(view, image, box));
  EXPECT_FALSE(drawGlyphOutline(view, image, box));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image.pixelAt(x, y)->all, 0x11223344u);
}

// Previewing a blend mode sets the active layer's mode without recording it
// and merges the whole paper in the thread, the layer lists untouched.
TEST_F(PaperViewTest, BlendPreviewSetsTheModeAndMergesTheWholePaper) {
  MakeDocument(40, 30);
  CLayerData* layer = paper_.getActiveLayerData();
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->Mode(), LM_MUL);
  ASSERT_NE(paper_.__getEventMngr(), nullptr);
  const uint32_t events = paper_.__getEventMngr()->getEventCnt();
  host_.merges.clear();
  view_.UpdateBlendPreview(LM_MUL);
  EXPECT_EQ(layer->Mode(), LM_MUL);
  EXPECT_EQ(paper_.__getEventMngr()->getEventCnt(), events);
  ASSERT_EQ(host_.merges.size(), 1u);
  EXPECT_EQ(host_.merges[0].rect.x0, 0);
  EXPECT_EQ(host_.merges[0].rect.y0, 0);
  EXPECT_EQ(host_.merges[0].rect.x1, 40);
  EXPECT_EQ(host_.merges[0].rect.y1, 30);
  EXPECT_FALSE(host_.merges[0].updateList);
}

}  // namespace
