/*
 * Checks how the document window converts ruler data into view coordinates, draws the paper's grid
 * and the ruler overlay into a screen buffer, and snaps strokes to the grid lines that were drawn.
 * The GridOverlayView fixture builds a TPaperView over a host whose grid size, colour, tool choice
 * and play state each test sets. The GridOverlayWindow fixture builds a whole TDrawWindow over
 * test windows and a screen that counts repaints. The drawing tests fill a buffer with a known
 * colour, draw into it, and read pixels back at view positions mapped from paper positions. The
 * grid thinning counts left by the last drawing are the state that the snap tests then depend on,
 * so every window test draws through Show before it snaps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/drawWindowViewHost.h"
#include "main/docwindow/gridOverlay.h"
#include "main/docwindow/paperView.h"
#include "main/docwindow/rulerState.h"
#include "main/docwindow/rulerView.h"
#include "main/docwindow/viewGeometry.h"
#include "main/docwindow/viewOverlays.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/rulerPers.h"
#include "tests/support/centredView.h"
#include "tests/support/windowDoubles.h"

namespace gridOverlay_test {

// A 1000 x 800 paper in a 640 x 480 viewport at 150 %, turned and mirrored,
// so that a point lands on the expected pixel only through every step of the
// conversion.
TViewGeometry TurnedMirroredView() {
  TViewGeometry g;
  g.FPaperSize = sSize{1000, 800};
  g.FViewportSize = sSize{640, 480};
  // In these tests 36000 stands for 100 %, so 54000 is 150 %. The other scales used are 9000 for
  // 25 %, 18000 for 50 %, 21600 for 60 % and 144000 for 400 %.
  g.FViewScale = 54000;
  g.SetViewDegree(30);
  g.SetViewFlipHorizontal(true);
  g.MoveToCenter();
  return g;
}

// Each coordinate is compared with EXPECT_FLOAT_EQ, which allows a difference of a few units in
// the last place. The failures are not fatal, so each failing point is reported and tagged with
// AWhat.
void ExpectPos(const sFPos& AActual, const sFPos& AExpected, const char* AWhat) {
  EXPECT_FLOAT_EQ(AActual.x, AExpected.x) << AWhat;
  EXPECT_FLOAT_EQ(AActual.y, AExpected.y) << AWhat;
}

// Runs once for the stored copy and once for the editing copy. setPersViewPos must fill the view
// copy from FTmp* when editing is true and from the stored data when it is false, passing each
// point through PaperPos2ViewPos.
TEST(RulerViewCopies, PerspectiveViewCopyTakesTheChosenCopyConverted) {
  const TViewGeometry g = TurnedMirroredView();
  for (const bool editing : {false, true}) {
    TPerspectiveData r(false);
    r.initTwoPointParam(sRect{0, 0, 1000, 800});
    r.prepareMovePoint();
    // The editing copy moved away, so that the two sources differ.
    r.FTmpEyeLevel.movePoint.pos = sFPos{321.5f, 111.25f};
    r.FTmpGridPoint.widthPoint.pos = sFPos{77, 66};
    // This hover flag is set on the view copy before the conversion, so the final check can show
    // that the conversion leaves it untouched.
    r.FViewGridPoint.floorPoint1.isActive = true;
    setPersViewPos(g, r, editing);

    const SPersLineData& eye = editing ? r.FTmpEyeLevel : r.FEyeLevel;
    const TArrayVanishingPoint& vps = editing ? r.FTmpVanishings : r.FVanishingPoints;
    const SPersGridData& grid = editing ? r.FTmpGridPoint : r.FGridPoint;
    const auto view = [&g](const SControlPoint& p) { return g.PaperPos2ViewPos(p.pos, 0); };
    ExpectPos(r.FViewEyeLevel.movePoint.pos, view(eye.movePoint), "eye");
    ExpectPos(r.FViewEyeLevel.rotPoint2.pos, view(eye.rotPoint2), "eye rot 2");
    // A two-point perspective gives two vanishing points. The assertion stops the test before the
    // loop could index past the end.
    ASSERT_EQ(r.FViewVanishings.size(), 2);
    for (int32_t i = 0; i < 2; ++i) {
      ExpectPos(r.FViewVanishings[i].vanishingPoint.pos, view(vps[i].vanishingPoint), "vp");
      ExpectPos(r.FViewVanishings[i].persLine2.movePoint.pos, view(vps[i].persLine2.movePoint),
                "guide 2");
      ExpectPos(r.FViewVanishings[i].persLine1.rotPoint1.pos, view(vps[i].persLine1.rotPoint1),
                "guide 1 rot 1");
    }
    ExpectPos(r.FViewGridPoint.floorPoint3.pos, view(grid.floorPoint3), "floor 3");
    ExpectPos(r.FViewGridPoint.widthPoint.pos, view(grid.widthPoint), "width");
    ExpectPos(r.FViewGridPoint.groundLevel.pos, view(grid.groundLevel), "ground");
    // The hover flags are the hover test's.
    EXPECT_TRUE(r.FViewGridPoint.floorPoint1.isActive);
  }
}

// setPersRelativePos must take the relative handles (the rotation points, the horizon and the
// ground level) from the view copy back to paper and write them into the stored copy. The editing
// copy's grid must stay as it was.
TEST(RulerViewCopies, PerspectiveRelativeHandlesGoBackToPaperIntoTheStoredCopy) {
  const TViewGeometry g = TurnedMirroredView();
  TPerspectiveData r(false);
  r.initTwoPointParam(sRect{0, 0, 1000, 800});
  r.prepareMovePoint();
  setPersViewPos(g, r, false);
  // The canvas turn, zoom and mirror are copied from the view before calcRelativeControlPoint, so
  // that the handles are placed for this view.
  r.FCanvasViewRad = g.FViewRad;
  r.FCanvasViewScale = g.GetZoomLevel();
  r.FCanvasFlipHorizon = true;
  r.calcRelativeControlPoint();
  // Snapshot of the editing grid, compared at the end to prove that the conversion did not touch
  // it.
  const SPersGridData tmpGrid = r.FTmpGridPoint;
  setPersRelativePos(g, r);

  const auto paper = [&g](const SControlPoint& p) { return g.ViewPos2PaperPos(p.pos, 0); };
  ExpectPos(r.FEyeLevel.rotPoint1.pos, paper(r.FViewEyeLevel.rotPoint1), "eye rot 1");
  ExpectPos(r.FEyeLevel.rotPoint2.pos, paper(r.FViewEyeLevel.rotPoint2), "eye rot 2");
  for (int32_t i = 0; i < 2; ++i) {
    ExpectPos(r.FVanishingPoints[i].persLine1.rotPoint2.pos,
              paper(r.FViewVanishings[i].persLine1.rotPoint2), "guide 1 rot 2");
    ExpectPos(r.FVanishingPoints[i].persLine2.rotPoint1.pos,
              paper(r.FViewVanishings[i].persLine2.rotPoint1), "guide 2 rot 1");
  }
  ExpectPos(r.FGridPoint.horizonLevel.pos, paper(r.FViewGridPoint.horizonLevel), "horizon");
  ExpectPos(r.FGridPoint.groundLevel.pos, paper(r.FViewGridPoint.groundLevel), "ground");
  // The rotation handles stand 37 view pixels from the eye level's point, so
  // 37 / 1.5 paper pixels.
  const sFPos d{r.FEyeLevel.rotPoint1.pos.x - r.FEyeLevel.movePoint.pos.x,
                r.FEyeLevel.rotPoint1.pos.y - r.FEyeLevel.movePoint.pos.y};
  // 37 / 1.5 is about 24.67 paper pixels. A tolerance of 0.2 allows for float rounding through the
  // turn and the mirror.
  EXPECT_NEAR(std::hypot(d.x, d.y), 37.0 / 1.5, 0.2);
  EXPECT_EQ(r.FTmpGridPoint, tmpGrid);
}

// Radius, angle and colour pass into the view copy unchanged. Only the five handle positions are
// converted to view pixels, from the editing copy or the stored one depending on the flag.
TEST(RulerViewCopies, CircleViewCopyHasItsHandlesInViewPixels) {
  const TViewGeometry g = TurnedMirroredView();
  for (const bool editing : {false, true}) {
    TCircleRulerData r(sRect{0, 0, 1000, 800}, false);
    r.prepareEdit();
    r.FTmpRulerData.radius = sFSize{40, 90};
    r.FTmpRulerData.ctrlCenter.pos = sFPos{600, 300};
    // The handles are placed again from the new radius and centre, so the editing copy differs
    // from the stored copy in every handle.
    PlaceCircleHandles(r.FTmpRulerData);
    setCircleRulerViewPos(g, r, editing);
    const SCircleRulerData& from = editing ? r.FTmpRulerData : r.FRulerData;
    const SCircleRulerData& v = r.FViewRulerData;
    EXPECT_EQ(v.radius.x, from.radius.x);
    EXPECT_EQ(v.radius.y, from.radius.y);
    EXPECT_EQ(v.angle, from.angle);
    EXPECT_EQ(v.color, from.color);
    const SControlPoint* src[] = {&from.ctrlCenter, &from.ctrlTop, &from.ctrlBottom,
                                  &from.ctrlRight, &from.ctrlLeft};
    const SControlPoint* dst[] = {&v.ctrlCenter, &v.ctrlTop, &v.ctrlBottom, &v.ctrlRight,
                                  &v.ctrlLeft};
    for (int i = 0; i < 5; ++i) ExpectPos(dst[i]->pos, g.PaperPos2ViewPos(src[i]->pos, 0), "handle");
  }
}

// ---------------------------------------------------------------------------
// The grid

TEST(GridOverlay, GridSizeAndThinning) {
  // clampedGridSize keeps each side within 2 to 500. For example, 0 and -7 become 2, 1 becomes 2,
  // and 600 becomes 500.
  const struct {
    sSize in;
    sSize out;
  } sizes[] = {{{0, 0}, {2, 2}}, {{-7, 1}, {2, 2}}, {{600, 32}, {500, 32}}, {{2, 500}, {2, 500}}};
  for (const auto& c : sizes) {
    const sSize got = clampedGridSize(c.in);
    EXPECT_EQ(got.x, c.out.x) << c.in.x;
    EXPECT_EQ(got.y, c.out.y) << c.in.y;
  }
  // The expected skips follow skip = c - 1, where c = ceiling(4 / (size * zoom)) and the size is
  // held at 2 or more. Drawn lines therefore stand at least 4 view pixels apart. For example, 3 at
  // 50 % gives 4 / 1.5 = 2.67, so c is 3 and the skip is 2.
  const struct {
    int32_t grid;
    Single zoom;
    int32_t skip;
  } skips[] = {
      {8, 0.25f, 1},      // c = ceiling(4 / 2) = 2: every second line, 4 view pixels apart
      {16, 1.0f, 0},      // every line
      {4, 1.0f, 0},       // c = 1
      {3, 1.0f, 1},       // c = ceiling(1.33) = 2
      {3, 0.5f, 2},       // c = ceiling(2.67) = 3
      {0, 1.0f, 1},       // held at 2: c = 2
      {0, 4.0f, 0},       // held at 2: c = ceiling(0.5) = 1
      {500, 0.03125f, 0}, // the farthest grid at the smallest zoom
      {2, 0.03125f, 63},  // the closest: c = 64
  };
  for (const auto& c : skips)
    EXPECT_EQ(gridCroppingCount(c.grid, c.zoom), c.skip) << c.grid << " at " << c.zoom;
}

// A view of its own host: grid preferences and tool variant set by the test.
class COverlayHost final : public IPaperViewHost {
 public:
  // Each override returns the public field below it, which a test can change between drawings.
  [[nodiscard]] sSize ClientSize() const override { return client; }
  [[nodiscard]] sSize GridSize() const override { return grid; }
  [[nodiscard]] Cardinal GridColor() const override { return gridColor; }
  [[nodiscard]] bool RulerToolSelected() const override { return rulerTool; }
  [[nodiscard]] bool isEventPlaying() const override { return playing; }
  sSize client{200, 160};
  sSize grid{16, 16};
  // The top byte is opacity. 0xFF000000 draws opaque black lines, which is what the pixel checks
  // expect. Tests set 0x80000000 or 0xA0000000 for lighter lines.
  Cardinal gridColor = 0xFF000000u;
  bool rulerTool = false;
  bool playing = false;
};

// The fixture owns the paper, the host and the view. The view holds a pointer to paper_ and is
// bound to host_, and both are declared before it.
class GridOverlayView : public ::testing::Test {
 protected:
  void MakeDocument(int32_t AWidth, int32_t AHeight) {
    ASSERT_TRUE(papersupport::MakePaper(paper_, AWidth, AHeight));
    view_.SetPaper(&paper_);
    view_.FormResize();
  }
  void Show(int32_t AScale, Single ADegree, bool AMirror) {
    testsupport::CentreView(view_, AScale, ADegree, AMirror);
  }
  // The screen buffer white, the grid drawn over it.
  bool DrawGridOnWhite() {
    // Each call replaces vram_ with a fresh white buffer the size of the viewport. At and
    // DarkestNear therefore always read the last drawing. The return value is drawGrid's answer,
    // which is false while the paper's grid is hidden.
    const sSize vp = view_.ViewportSize();
    vram_ = std::make_unique<TMTC>(vp.x, vp.y);
    vram_->fillAll(0xFFFFFFFFu);
    return drawGrid(view_, *vram_, sBox{{{0, 0, vp.x, vp.y}}});
  }
  [[nodiscard]] Cardinal At(int32_t x, int32_t y) const { return vram_->pixelAt(x, y)->all; }
  // The darkest blue channel within a pixel of the view point of APaper.
  [[nodiscard]] int32_t DarkestNear(sFPos APaper) const {
    // The view point is rounded and the 3 x 3 pixels around it are scanned, clipped to the buffer.
    // The lowest blue channel is returned: 255 means all white, and a half-opacity black line over
    // white gives about 127.
    const sFPos v = view_.Geometry().PaperPos2ViewPos(APaper, 0);
    const int32_t cx = int32_t(std::lround(v.x)), cy = int32_t(std::lround(v.y));
    int32_t darkest = 255;
    for (int32_t y = cy - 1; y <= cy + 1; ++y)
      for (int32_t x = cx - 1; x <= cx + 1; ++x)
        if (x >= 0 && y >= 0 && x < vram_->Width() && y < vram_->Height())
          darkest = std::min<int32_t>(darkest, vram_->pixelAt(x, y)->B);
    return darkest;
  }
  [[nodiscard]] TPoint ViewPixel(sFPos APaper) const {
    // nearbyint uses the current rounding mode, which by default sends a half to the even
    // neighbour. DarkestNear's lround sends it away from zero instead.
    const sFPos v = view_.Geometry().PaperPos2ViewPos(APaper, 0);
    return TPoint{int32_t(std::nearbyint(v.x)), int32_t(std::nearbyint(v.y))};
  }

  TPaper paper_;
  COverlayHost host_;
  // Declared after host_, so the host the view binds to is constructed first and destroyed last.
  TPaperView view_{host_};
  std::unique_ptr<TMTC> vram_;
};

TEST_F(GridOverlayView, GridLinesByZoomAndTheirRange) {
  // The drawn columns follow size * (1 + k * (skip + 1)). For 3 at 50 %, the skip is 2 and the
  // lines stand at 3, 12 and 21. For 8 at 25 %, they stand at 8, 24, 40 and 56. In these cases
  // column 0 and the paper edge get no line.
  const struct {
    const char* what;
    int32_t scale;
    sSize grid;
    TPoint skip;
    std::vector<int32_t> drawn;    // paper columns whose view column is black
    std::vector<int32_t> skipped;  // paper columns left white
  } cases[] = {
      {"16 at 100 %: every line, none at 0 or at the width", 36000, {16, 16}, {0, 0},
       {16, 32, 48}, {0, 8, 64}},
      {"8 at 25 %: every second line from the first after 1", 9000, {8, 8}, {1, 1},
       {8, 24, 40, 56}, {0, 16, 32, 48}},
      {"0 in the settings draws at 2", 144000, {0, 0}, {0, 0}, {30, 32, 34}, {31, 33, 35}},
      {"3 x 16 at 50 %: each side thinned by its own spacing", 18000, {3, 16}, {2, 0},
       {3, 12, 21}, {6, 9, 18}},
  };
  MakeDocument(64, 48);
  for (const auto& c : cases) {
    host_.grid = c.grid;
    Show(c.scale, 0, false);
    // The paper's grid starts hidden. It is switched on for one drawing and off again, so every
    // case starts from the hidden state.
    EXPECT_FALSE(DrawGridOnWhite()) << "the document's grid is off";
    paper_.SwitchVisibleGrid();
    EXPECT_TRUE(DrawGridOnWhite()) << c.what;
    paper_.SwitchVisibleGrid();
    // GridCropping keeps the per-axis skip that the drawing just computed.
    EXPECT_EQ(view_.GridCropping().x, c.skip.x) << c.what;
    EXPECT_EQ(view_.GridCropping().y, c.skip.y) << c.what;
    // A row inside the paper away from any horizontal line.
    const Single row = 17.5f;
    for (const int32_t x : c.drawn) {
      const TPoint p = ViewPixel(sFPos{Single(x), row});
      EXPECT_EQ(At(p.x, p.y), 0xFF000000u) << c.what << ": column " << x;
    }
    for (const int32_t x : c.skipped) {
      const TPoint p = ViewPixel(sFPos{Single(x), row});
      EXPECT_EQ(At(p.x, p.y), 0xFFFFFFFFu) << c.what << ": column " << x;
    }
  }
}

TEST_F(GridOverlayView, GridOfATurnedAndMirroredView) {
  MakeDocument(160, 120);
  host_.grid = sSize{16, 16};
  // Half-opacity black. After blending over white, the lines should come out grey, which the
  // bounds below test.
  host_.gridColor = 0x80000000u;
  paper_.SwitchVisibleGrid();
  for (const bool mirror : {false, true}) {
    Show(54000, 30, mirror);
    ASSERT_TRUE(DrawGridOnWhite());
    // 16 at 150 % is 24 view pixels, so c = ceiling(4 / 24) = 1 and no line is skipped.
    EXPECT_EQ(view_.GridCropping().x, 0);
    // Half opacity: a line's pixels come to about half grey, never darker;
    // the middle of a cell stays white.
    for (const Single t : {41.0f, 53.5f, 58.25f}) {
      for (const int32_t k : {3, 4, 5}) {
        const int32_t v = DarkestNear(sFPos{Single(16 * k), t});
        EXPECT_LE(v, 192) << "column " << 16 * k << " at " << t << (mirror ? " mirrored" : "");
        // The lower bound of 126 allows for about half opacity but rejects a full black line.
        EXPECT_GE(v, 126);
        EXPECT_LE(DarkestNear(sFPos{t, Single(16 * k)}), 192) << "row " << 16 * k;
      }
      // (56, 56) is 8 paper pixels (12 view pixels) from the lines at 48 and 64 on both axes, so
      // nothing may darken it.
      EXPECT_EQ(DarkestNear(sFPos{56, 56}), 255) << "mid-cell";
    }
  }
  // The mirror moves the lines across the view.
  Show(54000, 30, false);
  ASSERT_TRUE(DrawGridOnWhite());
  std::vector<Cardinal> plain;
  // Viewport row 80 is read across its whole width without the mirror, then with it.
  for (int32_t x = 0; x < vram_->Width(); ++x) plain.push_back(At(x, 80));
  Show(54000, 30, true);
  ASSERT_TRUE(DrawGridOnWhite());
  std::vector<Cardinal> mirrored;
  for (int32_t x = 0; x < vram_->Width(); ++x) mirrored.push_back(At(x, 80));
  EXPECT_NE(plain, mirrored);
}

// A repaint of a small box draws the grid there only: inside the box each
// pixel is the one the whole drawing gives, outside nothing is touched, and
// the thinning kept for the snap still comes from the whole viewport.
TEST_F(GridOverlayView, GridWithinABoxEqualsTheWholeDrawingThere) {
  // Each case draws the whole viewport first, then draws only the box into marked buffers. Every
  // pixel inside the box must match the whole drawing, and every pixel outside must keep the
  // marker colour.
  const struct {
    const char* what;
    int32_t scale;
    Single degree;
    bool mirror;
    sBox box;
    bool answer;  // false only when no line is walked
    bool lined;   // the whole drawing has line pixels in the box
  } cases[] = {
      {"100 %, a box across lines", 36000, 0, false, {{{37, 21, 64, 64}}}, true, true},
      {"300 %, turned and mirrored", 108000, 30, true, {{{50, 40, 45, 33}}}, true, true},
      {"25 %, thinned, turned", 9000, 17, false, {{{20, 10, 90, 70}}}, true, true},
      {"150 %, a box past the viewport's corner", 54000, 30, false, {{{150, 110, 64, 64}}}, true,
       true},
      // Its neighbouring lines are walked and cut away whole.
      {"a box between two lines", 36000, 0, false, {{{0, 0, 0, 0}}}, true, false},
      {"a box wholly outside the viewport", 36000, 0, false, {{{-90, -90, 40, 40}}}, false, false},
  };
  MakeDocument(160, 120);
  host_.grid = sSize{8, 8};
  host_.gridColor = 0xA0000000u;
  paper_.SwitchVisibleGrid();
  for (const auto& c : cases) {
    Show(c.scale, c.degree, c.mirror);
    ASSERT_TRUE(DrawGridOnWhite()) << c.what;
    // The skip from the whole drawing. The boxed drawing must recompute the same values.
    const TPoint wholeSkip = view_.GridCropping();
    const TMTC whole(*vram_);
    sBox box = c.box;
    // A width of 0 marks the case of a box between two lines. At 100 % unturned, 40 and 48 are 8
    // view pixels apart, so the box starts 2 pixels past the line at 40 and is 5 pixels wide,
    // ending 2 pixels before the line at 48.
    if (box.w == 0) {
      // The pixels strictly between the lines at paper columns and rows 40
      // and 48.
      const TPoint a = ViewPixel(sFPos{40, 40}), b = ViewPixel(sFPos{48, 48});
      box = sBox{{{a.x + 2, a.y + 2, b.x - a.x - 3, b.y - a.y - 3}}};
    }
    const sSize vp = view_.ViewportSize();
    TMTC part(vp.x, vp.y);
    part.fillAll(0xFF123456u);
    // Resetting the counts to -1 proves that the boxed drawing below computes them again from the
    // whole viewport, rather than keeping the old values.
    view_.SetGridCropping(-1, -1);
    EXPECT_EQ(drawGrid(view_, part, box), c.answer) << c.what;
    EXPECT_EQ(view_.GridCropping().x, wholeSkip.x) << c.what;
    EXPECT_EQ(view_.GridCropping().y, wholeSkip.y) << c.what;
    // The box's white pixels came out white where the whole drawing left
    // them white; painting the box white first makes the two comparable.
    TMTC boxed(vp.x, vp.y);
    boxed.fillAll(0xFF123456u);
    // The box is clipped to the viewport, since some cases reach past its corner or lie wholly
    // outside it.
    for (int32_t y = std::max(box.y, 0); y < std::min(box.y + box.h, vp.y); ++y)
      for (int32_t x = std::max(box.x, 0); x < std::min(box.x + box.w, vp.x); ++x)
        boxed.pixelAt(x, y)->all = 0xFFFFFFFFu;
    (void)drawGrid(view_, boxed, box);
    int32_t inside = 0, lined = 0;
    for (int32_t y = 0; y < vp.y; ++y)
      for (int32_t x = 0; x < vp.x; ++x) {
        const bool in = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
        if (in) {
          ++inside;
          // Counts the box pixels that the whole drawing changed from white. c.lined says whether
          // there should be any.
          lined += whole.pixelAt(x, y)->all != 0xFFFFFFFFu;
          ASSERT_EQ(boxed.pixelAt(x, y)->all, whole.pixelAt(x, y)->all)
              << c.what << " at " << x << ", " << y;
        } else {
          ASSERT_EQ(part.pixelAt(x, y)->all, 0xFF123456u) << c.what << " at " << x << ", " << y;
          ASSERT_EQ(boxed.pixelAt(x, y)->all, 0xFF123456u) << c.what << " at " << x << ", " << y;
        }
      }
    // The box's pixel count is printed to help read a failure.
    EXPECT_EQ(lined > 0, c.lined) << c.what << ": " << inside << " pixels in the box";
  }
}

// ---------------------------------------------------------------------------
// The ruler overlay

bool AllPixels(const TMTC& AImage, const sSize& AViewport, Cardinal AValue) {
  // A pixel counts as matching only if its whole 32-bit value equals AValue. An overlay with no
  // ruler drawn must be 0 everywhere.
  for (int32_t y = 0; y < AViewport.y; ++y)
    for (int32_t x = 0; x < AViewport.x; ++x)
      if (AImage.pixelAt(x, y)->all != AValue) return false;
  return true;
}

// The ruler image is flattened row by row over the viewport, so two drawings can be compared as
// one vector.
std::vector<Cardinal> OverlayPixels(const TPaperView& AView) {
  std::vector<Cardinal> out;
  const sSize vp = AView.ViewportSize();
  for (int32_t y = 0; y < vp.y; ++y)
    for (int32_t x = 0; x < vp.x; ++x) out.push_back(AView.RulerImage().pixelAt(x, y)->all);
  return out;
}

// Without a ruler, and again once the ruler is hidden, the overlay must be cleared to 0 and
// mixRulerImage must report that it blended nothing. A visible circle at full Dens must change the
// grey screen.
TEST_F(GridOverlayView, HiddenRulerLeavesTheOverlayTransparentAndBlendsNothing) {
  MakeDocument(160, 120);
  Show(36000, 0, false);
  const sSize vp = view_.ViewportSize();
  const sBox all{{{0, 0, vp.x, vp.y}}};
  TMTC vram(vp.x, vp.y);
  vram.fillAll(0xFF808080u);

  EXPECT_FALSE(makeRulerImage(view_)) << "no ruler";
  EXPECT_TRUE(AllPixels(view_.RulerImage(), vp, 0));
  EXPECT_FALSE(mixRulerImage(view_, vram, all));

  ASSERT_TRUE(paper_.eventCreateCircleRuler(sRect{0, 0, 160, 120}, false));
  TRulerData* ruler = activeRulerOf(&paper_);
  ASSERT_NE(ruler, nullptr);
  ruler->setVisible(true);
  // Visible and at Dens 255, so the circle has something to draw at full strength.
  ruler->setDens(255);
  EXPECT_TRUE(makeRulerImage(view_));
  EXPECT_FALSE(AllPixels(view_.RulerImage(), vp, 0x00FFFFFFu)) << "the circle is drawn";
  EXPECT_TRUE(mixRulerImage(view_, vram, all));
  EXPECT_FALSE(AllPixels(vram, vp, 0xFF808080u));

  // The screen is refilled grey so that the last checks see only what the hidden ruler's blend
  // does.
  vram.fillAll(0xFF808080u);
  ruler->setVisible(false);
  EXPECT_FALSE(makeRulerImage(view_));
  EXPECT_TRUE(AllPixels(view_.RulerImage(), vp, 0));
  EXPECT_FALSE(mixRulerImage(view_, vram, all));
  EXPECT_TRUE(AllPixels(vram, vp, 0xFF808080u));
}

// Moves the editing copy 30 paper pixels and sets its Dens to 0. The overlay image must follow the
// editing copy while editing is on. The blend must show that copy at opacity 0, which leaves the
// screen unchanged.
TEST_F(GridOverlayView, EditingShowsTheEditingCopyAtItsOpacity) {
  MakeDocument(160, 120);
  Show(54000, 20, true);
  ASSERT_TRUE(paper_.eventCreateCircleRuler(sRect{0, 0, 160, 120}, false));
  auto* circle = dynamic_cast<TCircleRulerData*>(activeRulerOf(&paper_));
  ASSERT_NE(circle, nullptr);
  circle->setVisible(true);
  circle->setDens(255);
  // prepareEdit starts the editing copy, which the next lines then change.
  circle->prepareEdit();
  circle->FTmpRulerData.ctrlCenter.pos.x += 30;
  PlaceCircleHandles(circle->FTmpRulerData);
  circle->setTmpDens(0);

  ASSERT_TRUE(makeRulerImage(view_));
  const std::vector<Cardinal> stored = OverlayPixels(view_);
  view_.SetRulerEditing(true);
  ASSERT_TRUE(makeRulerImage(view_));
  const std::vector<Cardinal> editing = OverlayPixels(view_);
  // The editing drawing differs even at opacity 0, so the opacity is applied in the blend and not
  // in the overlay's shape.
  EXPECT_NE(stored, editing);

  // At the editing opacity 0 the blend leaves the screen as it was.
  const sSize vp = view_.ViewportSize();
  const sBox all{{{0, 0, vp.x, vp.y}}};
  TMTC vram(vp.x, vp.y);
  vram.fillAll(0xFF808080u);
  EXPECT_TRUE(mixRulerImage(view_, vram, all));
  EXPECT_TRUE(AllPixels(vram, vp, 0xFF808080u));
  view_.SetRulerEditing(false);
  // The screen is still all grey from the blend above, so any change here comes from the stored
  // copy at Dens 255.
  EXPECT_TRUE(mixRulerImage(view_, vram, all));
  EXPECT_FALSE(AllPixels(vram, vp, 0xFF808080u));

  // The edit kept: the stored data draws what the editing copy drew.
  circle->endEdit();
  ASSERT_TRUE(makeRulerImage(view_));
  // After endEdit, with editing off, the stored data draws exactly the pixels that the editing
  // copy drew.
  EXPECT_EQ(OverlayPixels(view_), editing);
}

// The perspective handles appear in the overlay only while the host reports the ruler tool as
// selected.
TEST_F(GridOverlayView, HandlesOnlyWithTheRulerTool) {
  MakeDocument(160, 120);
  Show(36000, 0, false);
  ASSERT_TRUE(paper_.eventCreateTwoPointPers(sRect{0, 0, 160, 120}, false));
  TRulerData* ruler = activeRulerOf(&paper_);
  ASSERT_NE(ruler, nullptr);
  ruler->setVisible(true);
  ASSERT_TRUE(makeRulerImage(view_));
  const std::vector<Cardinal> without = OverlayPixels(view_);
  host_.rulerTool = true;
  ASSERT_TRUE(makeRulerImage(view_));
  EXPECT_NE(OverlayPixels(view_), without);
  // While a record plays the relative handles are converted back to paper.
  auto* pers = dynamic_cast<TPerspectiveData*>(ruler);
  ASSERT_NE(pers, nullptr);
  host_.playing = true;
  ASSERT_TRUE(makeRulerImage(view_));
  // With a record playing, makeRulerImage writes the relative handles back to paper. The stored
  // eye-level handle must equal the view copy's handle mapped back through ViewPos2PaperPos.
  const sFPos back = view_.Geometry().ViewPos2PaperPos(pers->FViewEyeLevel.rotPoint1.pos, 0);
  EXPECT_FLOAT_EQ(pers->FEyeLevel.rotPoint1.pos.x, back.x);
  EXPECT_FLOAT_EQ(pers->FEyeLevel.rotPoint1.pos.y, back.y);
}

// ---------------------------------------------------------------------------
// The window: its grid switch, the counts of the last drawing and the
// stroke grid snap that uses them

class CGridScreen final : public TDrawWindowViewHost {
 public:
  // A fixed 200 x 200 client. Repaint only counts the calls, so tests can check that a rebuild
  // asked for one.
  [[nodiscard]] sSize ClientSize() const override { return sSize{200, 200}; }
  void Repaint() override { ++repaints; }
  int32_t repaints = 0;
};

// Builds a whole window over a 400 x 400 paper. The grid size comes from main_.prefs.gridSize,
// which tests set before calling Show.
class GridOverlayWindow : public ::testing::Test {
 protected:
  // The view host, the tools and the input services are all set on the window before the paper is
  // attached.
  void SetUp() override {
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetViewHost(screen_);
    window_->SetTools(tool_);
    window_->SetInputServices(tool_, main_);
    ASSERT_TRUE(window_->AttachPaper(papersupport::MakePaper(400, 400)));
    window_->View().FormResize();
  }
  // The window is released before the screen and test windows it was given are destroyed.
  void TearDown() override { window_.reset(); }
  void Show(int32_t AScale, Single ADegree, bool AMirror) {
    TPaperView& v = window_->View();
    testsupport::CentreView(v, AScale, ADegree, AMirror);
    const sSize vp = v.ViewportSize();
    // Drawing the whole client view is what updates the grid counts that gridCropping and the snap
    // read.
    v.displayClientView(sBox{{{0, 0, vp.x, vp.y}}});
  }
  // A fresh snap from AFrom to ATo (view pixels); false when refused.
  bool Snap(TPoint AFrom, TPoint ATo, sFPos& AOut) {
    // Both flags are cleared so each call starts a new snap. The first call only records the start
    // point, and a true answer from it is treated as a refusal. The second call's answer decides
    // the result.
    TWindowInput& in = window_->Input();
    in.FIsSnapping = false;
    in.FStroking = false;
    AOut = window_->viewToPaper(sFPos{Single(AFrom.x), Single(AFrom.y)});
    if (in.gridSnapStroke(AOut, AFrom)) return false;
    AOut = window_->viewToPaper(sFPos{Single(ATo.x), Single(ATo.y)});
    return in.gridSnapStroke(AOut, ATo);
  }

  SRenderSettings settings_;
  CGridScreen screen_;
  testsupport::CToolWindow tool_;
  testsupport::CMainWindow main_;
  std::unique_ptr<TDrawWindow> window_;
};

// 8 at 25 % gives c = 2, so the skip is 1. At 100 % the skip is 0. Once the grid is hidden,
// nothing is drawn, so the 1 from the 25 % drawing stays.
TEST_F(GridOverlayWindow, GridSwitchAndCroppingOfTheLastDrawing) {
  main_.prefs.gridSize = sSize{8, 8};
  EXPECT_FALSE(window_->gridVisible());
  window_->paper()->SwitchVisibleGrid();
  EXPECT_TRUE(window_->gridVisible());
  Show(9000, 0, false);
  EXPECT_EQ(window_->gridCropping().x, 1);
  EXPECT_EQ(window_->gridCropping().y, 1);
  Show(36000, 0, false);
  EXPECT_EQ(window_->gridCropping().x, 0);
  // Hidden, the grid is not drawn and the last counts stay.
  Show(9000, 0, false);
  window_->paper()->SwitchVisibleGrid();
  Show(36000, 0, false);
  EXPECT_EQ(window_->gridCropping().x, 1);
}

TEST_F(GridOverlayWindow, StrokeGridSnapOnTheDrawnLines) {
  window_->paper()->SwitchVisibleGrid();
  // A move shorter than sqrt(24) view pixels is refused: (4, 2) gives 16 + 4 = 20. (5, 0) gives 25
  // and is taken. A move whose vertical part is at least its horizontal part follows a vertical
  // line, ties included. The step is size * (skip + 1): for example, 2 at 60 % gives c = ceiling(4
  // / 1.2) = 4, so the step is 2 * 4 = 8.
  const struct {
    const char* what;
    sSize grid;
    int32_t scale;
    Single degree;
    bool mirror;
    TPoint from, to;
    bool accepted;
    bool vertical;
    Single line;   // the paper column (vertical) or row followed; -1: any drawn one
    int32_t step;  // the spacing of the drawn lines
  } cases[] = {
      {"within sqrt(24) of the start", {16, 16}, 36000, 0, false, {100, 100}, {104, 102}, false,
       false, -1, 16},
      {"just past it", {16, 16}, 36000, 0, false, {100, 100}, {105, 100}, true, false, -1, 16},
      {"mostly horizontal", {16, 16}, 36000, 0, false, {100, 100}, {120, 108}, true, false, -1, 16},
      {"exactly 45 degrees goes vertical", {16, 16}, 36000, 0, false, {100, 100}, {110, 110},
       true, true, -1, 16},
      {"mostly vertical", {16, 16}, 36000, 0, false, {100, 100}, {103, 120}, true, true, -1, 16},
      {"a view turned 90 degrees turns the choice", {16, 16}, 36000, 90, false, {100, 100},
       {120, 100}, true, true, -1, 16},
      {"every second line at 25 %", {8, 8}, 9000, 0, false, {100, 100}, {100, 120}, true, true,
       -1, 16},
      {"a grid of 0 snaps at 2 (every second line at 100 %)", {0, 0}, 36000, 0, false,
       {101, 100}, {101, 120}, true, true, -1, 4},
      {"every third line of 3, the view inside the paper", {3, 3}, 36000, 0, false, {60, 100},
       {60, 130}, true, true, -1, 6},
      {"every fourth line of 2 at 60 %", {2, 2}, 21600, 0, false, {100, 100}, {130, 104}, true,
       false, -1, 8},
  };
  for (const auto& c : cases) {
    main_.prefs.gridSize = c.grid;
    Show(c.scale, c.degree, c.mirror);
    sFPos p{0, 0};
    const bool ok = Snap(c.from, c.to, p);
    ASSERT_EQ(ok, c.accepted) << c.what;
    if (!ok) continue;
    TWindowInput& in = window_->Input();
    // FSnapX is -1 unless a vertical line, meaning a fixed paper x, is being followed.
    EXPECT_EQ(in.FSnapX != -1, c.vertical) << c.what;
    const sFPos raw = window_->viewToPaper(sFPos{Single(c.to.x), Single(c.to.y)});
    const Single followed = c.vertical ? p.x : p.y;
    const Single free = c.vertical ? p.y : p.x;
    // The coordinate along the line is not snapped. It must equal the end point mapped to paper as
    // it was.
    EXPECT_FLOAT_EQ(free, c.vertical ? raw.y : raw.x) << c.what;
    // The followed line is a drawn one, the one nearest to the point.
    const int32_t g = clampedGridSize(c.grid).x;
    const int32_t step = g * (window_->gridCropping().x + 1);
    const Single along = c.vertical ? raw.x : raw.y;
    if (c.line >= 0) {
      EXPECT_FLOAT_EQ(followed, c.line) << c.what;
    }
    // The followed line must lie within half a drawn step of the raw point, plus 0.5 of slack, and
    // must be a multiple of the grid size. For 8 at 25 %, the step is 16 and the allowed distance
    // is 8.5.
    EXPECT_LE(std::fabs(followed - along), Single(step) / 2 + 0.5f) << c.what;
    EXPECT_EQ(int32_t(followed) % g, 0) << c.what;
    EXPECT_EQ(step, c.step) << c.what;
    // An open stroke keeps to the line.
    in.FStroking = true;
    sFPos q{0, 0};
    ASSERT_TRUE(in.gridSnapStroke(q, TPoint{c.to.x + 30, c.to.y + 40})) << c.what;
    EXPECT_FLOAT_EQ(c.vertical ? q.x : q.y, followed) << c.what;
    in.FStroking = false;
  }
}

// The overlay follows the ruler: rebuilt and repainted on request, cleared
// when an undo takes the ruler back, drawn again on redo.
TEST_F(GridOverlayWindow, OverlayFollowsRulerChangesAndUndo) {
  // The overlay must show the ruler after RebuildRulerImage, which must also ask the screen to
  // repaint. An undo must remove the ruler, report udutRuler and clear the overlay. A redo must
  // bring the ruler back, with the overlay showing it only if the ruler is shown.
  Show(36000, 0, false);
  TPaper& paper = *window_->paper();
  const sSize vp = window_->View().ViewportSize();
  const auto transparent = [&] { return AllPixels(window_->View().RulerImage(), vp, 0); };
  ASSERT_TRUE(paper.eventCreateCircleRuler(sRect{0, 0, 400, 400}, true));
  ASSERT_NE(activeRulerOf(&paper), nullptr);
  activeRulerOf(&paper)->setVisible(true);
  const int32_t before = screen_.repaints;
  window_->RebuildRulerImage();
  EXPECT_GT(screen_.repaints, before);
  EXPECT_FALSE(transparent());

  udUpdateType ut{};
  ASSERT_TRUE(window_->Undo(ut));
  EXPECT_NE(ut & udutRuler, 0);
  EXPECT_EQ(activeRulerOf(&paper), nullptr);
  EXPECT_TRUE(transparent());
  ASSERT_TRUE(window_->Redo(ut));
  ASSERT_NE(activeRulerOf(&paper), nullptr);
  EXPECT_EQ(isShowRuler(&paper), !transparent());
}

TEST_F(GridOverlayWindow, FigureGridSnapAtTwoForAGridOfZero) {
  main_.prefs.gridSize = sSize{0, 0};
  window_->paper()->SwitchVisibleGrid();
  Show(36000, 0, false);
  sFPos p{13.2f, 40.9f};
  window_->Input().snapGridPoint(p, true, false);
  EXPECT_FLOAT_EQ(p.x, 14);
  EXPECT_FLOAT_EQ(p.y, 40);
}

}  // namespace gridOverlay_test
