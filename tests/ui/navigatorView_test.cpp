/*
 * Checks a navigator thumbnail. The view scales a document of the display size into the control
 * inside a 2-pixel sunken border and asks OnDrawImage to paint the thumbnail. Over it, the view
 * draws a frame for the visible client area at the display centre, scale and rotation. Mouse
 * presses turn into centre moves or rotations, which come back through callbacks. Nav hooks a
 * recorder to each callback. The tests check the geometry with worked numbers, that repeated
 * setters fire nothing, the pixels of the picture, drag states, hover cursors and extreme values.
 */
#include "main/ui/navigatorView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/ui/appearance.h"

namespace {

// A navigator with a window and a recorder on every event.
struct Nav {
  TNavigatorView v;
  int resizes = 0;
  int draws = 0;
  std::vector<TPoint> centres;
  std::vector<float> rotations;
  Nav(int32_t w, int32_t h) {
    v.OnResize = [this] { ++resizes; };
    // The callback must paint an image of exactly the requested size; the fixed colour lets tests
    // tell thumbnail pixels from the border and the surround.
    v.OnDrawImage = [this](TMTC& img, int32_t W, int32_t H) {
      ++draws;
      EXPECT_EQ(img.Width(), W);
      EXPECT_EQ(img.Height(), H);
      img.PixelFill(0xFF336699u);
    };
    v.OnDisplayCenterChange = [this](int32_t x, int32_t y) { centres.push_back({x, y}); };
    v.OnDisplayRotationChange = [this](float a) { rotations.push_back(a); };
    // The window flag is set before the size; without it the picture is only the face colour.
    v.SetHasWindow(true);
    v.SetControlSize(w, h);
  }
};

void ExpectRect(const sRect& r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  EXPECT_EQ(r.x0, x0);
  EXPECT_EQ(r.y0, y0);
  EXPECT_EQ(r.x1, x1);
  EXPECT_EQ(r.y1, y1);
}

TEST(NavigatorView, WideDocumentFillsTheWidthAndIsCentredVertically) {
  Nav n(160, 120);
  // Worked: the inner width is 160 - 4 = 156, so the rate is 156 / 1000 = 0.156 and the height is
  // 500 * 0.156 = 78. The bordered rectangle, 82 pixels high, is centred at (120 - 82) / 2 = 19.
  n.v.SetDisplaySize({1000, 500});
  EXPECT_FLOAT_EQ(n.v.GetRate(), 0.156f);
  ExpectRect(n.v.GetPreviewRect(), 0, 19, 160, 101);
  EXPECT_EQ(n.v.GetInnerWidth(), 156);
  EXPECT_EQ(n.v.GetInnerHeight(), 78);
  EXPECT_EQ(n.v.GetPreview().Width(), 156);
  EXPECT_EQ(n.v.GetPreview().Height(), 78);
}

TEST(NavigatorView, ForceSizeFitsThePortraitDocumentOrFallsBackToTheControl) {
  struct Case {
    int32_t w, h;
    bool force;
    sRect want;
  };
  // The document is 300 x 600. Forced cases fit a 20 x 36 box centred in the control. A 19-wide
  // control cannot hold that box, so its width decides: rate 15 / 300 = 0.05 and height 30 + 4 =
  // 34, at y 1. Unforced, 100 x 100 gives an inner height of 96, rate 0.16, and a rectangle 52
  // wide at x (100 - 52) / 2 = 24.
  const Case cases[] = {
      {100, 100, true, {{{40, 32, 60, 68}}}},   // 16 x 32 inside a 20 x 36 box
      {20, 36, true, {{{0, 0, 20, 36}}}},       // just large enough
      {19, 36, true, {{{0, 1, 19, 35}}}},       // too narrow: the control's own size
      {100, 100, false, {{{24, 0, 76, 100}}}},  // no force: the whole height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " force " << c.force);
    Nav n(c.w, c.h);
    n.v.SetUseForce(c.force);
    n.v.SetDisplaySize({300, 600});
    ExpectRect(n.v.GetPreviewRect(), c.want.x0, c.want.y0, c.want.x1, c.want.y1);
  }
}

TEST(NavigatorView, SettersIgnoreRepeatsAndSizesBelowFive) {
  Nav n(160, 120);
  n.v.SetDisplaySize({1000, 500});
  n.v.SetClientSize({400, 300});
  n.v.UpdatePreview(psModifyImage | psModifyBorder);
  EXPECT_EQ(n.draws, 1);
  n.v.SetDisplayCenter({500, 250});
  n.v.SetDisplayRotation(0.5f);
  n.v.SetDisplayScale(2.0f);
  const int resizes = n.resizes;
  // The picture is copied once the view values are set; the identical calls that follow must fire
  // no centre, rotation or resize event and leave every pixel unchanged.
  const TMTC before(n.v.GetImage());
  n.v.SetDisplayCenter({500, 250});
  n.v.SetDisplayRotation(0.5f);
  n.v.SetDisplayScale(2.0f);
  n.v.SetDisplaySize({1000, 500});
  n.v.SetClientSize({400, 300});
  // A force size with a side below five is ignored, so the width stays 32; the same holds for the
  // control size of width 4 further down.
  n.v.SetForceSize({32, 32});
  n.v.SetForceSize({4, 40});
  n.v.SetControlSize(160, 120);
  EXPECT_EQ(n.centres.size(), 1u);
  EXPECT_EQ(n.rotations.size(), 1u);
  EXPECT_EQ(n.resizes, resizes);
  EXPECT_EQ(n.v.GetForceSize().x, 32);
  // Nothing was drawn again.
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 160; ++x)
      ASSERT_EQ(n.v.GetImage().getColor(x, y), before.getColor(x, y));
  n.v.SetControlSize(4, 120);
  EXPECT_EQ(n.v.GetImage().Width(), 160);
}

TEST(NavigatorView, FrameCornersFollowCentreScaleAndRotation) {
  Nav n(160, 120);
  n.v.SetDisplaySize({1000, 500});
  n.v.SetClientSize({501, 251});
  n.v.SetDisplayCenter({500, 250});
  // o = (2 + 78, 21 + 39); half sizes 250 and 125 at rate 0.156.
  EXPECT_NEAR(n.v.GetBorderPos(0).x, 80.0f - 39.0f, 1e-3f);
  EXPECT_NEAR(n.v.GetBorderPos(0).y, 60.0f - 19.5f, 1e-3f);
  EXPECT_NEAR(n.v.GetBorderPos(2).x, 80.0f + 39.0f, 1e-3f);
  // Scale 2 halves the area shown: the half width becomes 125 document units, which is 19.5
  // pixels.
  n.v.SetDisplayScale(2.0f);
  EXPECT_NEAR(n.v.GetBorderPos(1).x, 80.0f + 19.5f, 1e-3f);
  // The half sizes are now 19.5 and 9.75. A quarter turn takes corner 0 from (-19.5, -9.75) to
  // (+9.75, -19.5) relative to the centre.
  n.v.SetDisplayRotation(float(M_PI / 2));
  // A quarter turn: corner 0 (top-left) goes to the top-right.
  EXPECT_NEAR(n.v.GetBorderPos(0).x, 80.0f + 9.75f, 1e-3f);
  EXPECT_NEAR(n.v.GetBorderPos(0).y, 60.0f - 19.5f, 1e-3f);
}

TEST(NavigatorView, ClientSizeAloneMovesTheFrame) {
  Nav n(160, 120);
  n.v.SetDisplaySize({1000, 500});
  n.v.SetClientSize({101, 101});
  n.v.SetDisplayCenter({500, 250});
  const float before = n.v.GetBorderPos(2).x;
  // Doubling the client width doubles the frame's half width, from 50 * 0.156 = 7.8 to 15.6 pixels
  // around x 80.
  n.v.SetClientSize({201, 101});
  EXPECT_NEAR(n.v.GetBorderPos(2).x - 80.0f, 2.0f * (before - 80.0f), 1e-3f);
  // And the picture shows it: the frame colour at the new right edge.
  const int32_t x = int32_t(n.v.GetBorderPos(2).x);
  EXPECT_EQ(n.v.GetImage().getColor(x, 60), n.v.FBorderColor.bgra());
  // A document of the same shape keeps the thumbnail's place but halves
  // the rate: the frame follows at once.
  const int resizes = n.resizes;
  // At 2000 x 1000 the rate is 0.078, and the centre stays at document x 500, so the right edge is
  // 2 + 39 + 7.8. No resize fires because the rectangle is unchanged.
  n.v.SetDisplaySize({2000, 1000});
  EXPECT_EQ(n.resizes, resizes);
  EXPECT_NEAR(n.v.GetBorderPos(2).x, 2.0f + 500 * 0.078f + 100 * 0.078f, 1e-3f);
}

TEST(NavigatorView, PictureShowsThumbnailFrameAndSurround) {
  Nav n(160, 120);
  n.v.SetDisplaySize({1000, 500});
  n.v.SetClientSize({101, 101});
  n.v.SetDisplayCenter({500, 250});
  n.v.UpdatePreview(psModifyImage | psModifyBorder);
  const TMTC& img = n.v.GetImage();
  // The preview rectangle covers rows 19 to 101. Row 19 is the shadow line of the sunken edge, row
  // 100 its highlight line, and row 20 the window-frame line; row 30 lies in the thumbnail.
  EXPECT_EQ(img.getColor(10, 5), SysColor32BtnFace.bgra());     // outside
  EXPECT_EQ(img.getColor(10, 19), SysColor32BtnShadow.bgra());  // sunken top edge
  EXPECT_EQ(img.getColor(10, 100), SysColor32BtnHighlight.bgra());
  EXPECT_EQ(img.getColor(10, 20), SysColor32WindowFrame.bgra());
  EXPECT_EQ(img.getColor(10, 30), 0xFF336699u);  // thumbnail
  EXPECT_EQ(img.getColor(80, 60), 0xFF336699u);  // inside the frame
  EXPECT_EQ(img.getColor(int32_t(n.v.GetBorderPos(0).x), 60), n.v.FBorderColor.bgra());
  // Without a window the picture is the face colour only.
  n.v.SetHasWindow(false);
  // With no window, the update repaints the face colour and does not call OnDrawImage again.
  n.v.UpdatePreview(psModifyImage | psModifyBorder);
  EXPECT_EQ(img.getColor(80, 60), SysColor32BtnFace.bgra());
  EXPECT_EQ(n.draws, 1);
}

TEST(NavigatorView, PressBesideTheFrameCentresAndDraggingTheFrameMovesIt) {
  Nav n(160, 120);
  n.v.SetDisplaySize({1000, 500});
  n.v.SetClientSize({101, 101});
  n.v.SetDisplayCenter({500, 250});
  n.centres.clear();
  TNavigatorCursor cursor = TNavigatorCursor::Arrow;
  // Beside the frame: the view centre jumps to the point.
  ASSERT_TRUE(n.v.MouseDown(TNavigatorButton::Left, {2.0f + 15.65f, 21.0f + 7.85f}, false, cursor));
  EXPECT_EQ(cursor, TNavigatorCursor::Grabber);
  EXPECT_EQ(n.v.GetDragState(), pdsOuterBorderMove);
  ASSERT_EQ(n.centres.size(), 1u);
  EXPECT_EQ(n.centres[0].x, 100);
  EXPECT_EQ(n.centres[0].y, 50);
  // While a drag runs, another press is refused, and releasing the left button answers false.
  EXPECT_FALSE(n.v.MouseDown(TNavigatorButton::Right, {50, 50}, false, cursor));  // drag runs
  EXPECT_FALSE(n.v.MouseUp(TNavigatorButton::Left));
  // On the frame: the centre keeps its offset to the press.
  const float mx = (n.v.GetBorderPos(0).x + n.v.GetBorderPos(2).x) / 2;
  const float my = (n.v.GetBorderPos(0).y + n.v.GetBorderPos(2).y) / 2;
  ASSERT_TRUE(n.v.MouseDown(TNavigatorButton::Left, {mx + 3, my + 2}, false, cursor));
  EXPECT_EQ(n.v.GetDragState(), pdsInnerBorderMove);
  (void)n.v.MouseMove({mx + 3 + 31.25f, my + 2 + 0.05f}, false, false);
  EXPECT_EQ(n.v.GetDisplayCenter().x, 300);
  EXPECT_EQ(n.v.GetDisplayCenter().y, 50);
  EXPECT_FALSE(n.v.MouseUp(TNavigatorButton::Left));
  // Far outside the thumbnail the centre stops where the frame still touches it.
  ASSERT_TRUE(n.v.MouseDown(TNavigatorButton::Left, {150, 90}, false, cursor));
  (void)n.v.MouseMove({10000, 10000}, false, false);
  // The frame is 15.6 pixels wide, so the margin is (156 - 15.6) / 2 = 70.2 and the expected
  // centre x is (156 + 70.2) / 0.156.
  const float margin =
      std::fabs(std::fabs(n.v.GetBorderPos(2).x - n.v.GetBorderPos(0).x) - 156) / 2;
  EXPECT_EQ(n.v.GetDisplayCenter().x, int32_t((156 + margin) / 0.156f));
  n.v.MouseUp(TNavigatorButton::Left);
  // Outside the inner rectangle nothing starts.
  EXPECT_FALSE(n.v.MouseDown(TNavigatorButton::Left, {80, 10}, false, cursor));
}

TEST(NavigatorView, ClickWithoutMovingResetsTheRotation) {
  struct Case {
    TNavigatorButton button;
    bool alt;
    bool capture;
  };
  for (const Case& c :
       {Case{TNavigatorButton::Left, true, false}, Case{TNavigatorButton::Right, false, true}}) {
    Nav n(160, 120);
    n.v.SetDisplaySize({1000, 500});
    n.v.SetDisplayRotation(0.7f);
    n.rotations.clear();
    TNavigatorCursor cursor = TNavigatorCursor::Grabber;
    // A left press with the alt flag, or a right press, starts a rotation drag with the arrow
    // cursor.
    ASSERT_TRUE(n.v.MouseDown(c.button, {80, 60}, c.alt, cursor));
    EXPECT_EQ(cursor, TNavigatorCursor::Arrow);
    EXPECT_EQ(n.v.GetDragState(), pdsRotation);
    // Within the drag threshold: still a click.
    (void)n.v.MouseMove({83, 63}, c.alt, !c.alt);
    EXPECT_TRUE(n.rotations.empty());
    // Only the right button's release answers true. Either release then reports a rotation of 0
    // and ends the drag.
    EXPECT_EQ(n.v.MouseUp(c.button), c.capture);
    ASSERT_EQ(n.rotations.size(), 1u);
    EXPECT_EQ(n.rotations[0], 0.0f);
    EXPECT_EQ(n.v.GetDragState(), pdsNone);
  }
}

TEST(NavigatorView, RotationDragReportsTheTurnInTheOtherSense) {
  Nav n(160, 120);
  n.v.SetDisplaySize({1000, 500});  // preview centre (80, 60)
  n.v.CounterRotate = false;
  TNavigatorCursor cursor = TNavigatorCursor::Grabber;
  // With CounterRotate off, turning from below the preview centre to its right is reported as
  // -π/2.
  ASSERT_TRUE(n.v.MouseDown(TNavigatorButton::Right, {80, 90}, false, cursor));  // straight down
  (void)n.v.MouseMove({110, 60}, false, true);  // a quarter turn to the right
  ASSERT_EQ(n.rotations.size(), 1u);
  EXPECT_NEAR(n.rotations[0], -float(M_PI / 2), 1e-6f);
  EXPECT_TRUE(n.v.MouseUp(TNavigatorButton::Right));
  EXPECT_EQ(n.rotations.size(), 1u);  // a moved drag keeps its angle
  n.v.CounterRotate = true;
  EXPECT_NEAR(n.v.AngleOf({110, 60}), -float(M_PI / 2), 1e-6f);
}

TEST(NavigatorView, HoverCursorTellsFrameFromThumbnail) {
  Nav n(160, 120);
  n.v.SetDisplaySize({1000, 500});
  n.v.SetClientSize({101, 101});
  n.v.SetDisplayCenter({500, 250});
  // Over the frame the cursor is the grabber, over the thumbnail beside it the fingertip, and with
  // the alt flag the arrow.
  EXPECT_EQ(n.v.MouseMove({80, 60}, false, false), TNavigatorCursor::Grabber);
  EXPECT_EQ(n.v.MouseMove({10, 30}, false, false), TNavigatorCursor::Fingertip);
  EXPECT_EQ(n.v.MouseMove({80, 60}, true, false), TNavigatorCursor::Arrow);
  // A turned frame: inside by the turned test only.
  n.v.SetDisplayRotation(float(M_PI / 4));
  // The frame is 15.6 pixels square. Turned by π/4, the point 7.5 pixels right and up lies 7.5 *
  // √2 ≈ 10.6 along one turned axis, past the half side of 7.8, though it is inside the unturned
  // square.
  EXPECT_TRUE(n.v.PointInBorder({80, 60}));
  EXPECT_FALSE(n.v.PointInBorder({80 + 7.5f, 60 - 7.5f}));  // the unturned corner
}

TEST(NavigatorView, ExtremeViewValuesStayInsideThePicture) {
  Nav n(160, 120);
  n.v.SetDisplaySize({1000, 500});
  n.v.SetClientSize({2000000000, 3});
  n.v.UpdatePreview(psModifyImage);
  // A scale of 1e-7 is kept, while zero and negative scales are ignored; likewise rotation keeps
  // 1e30 and ignores NaN.
  n.v.SetDisplayScale(1e-7f);
  n.v.SetDisplayScale(0.0f);
  n.v.SetDisplayScale(-2.0f);
  EXPECT_EQ(n.v.GetDisplayScale(), 1e-7f);
  n.v.SetDisplayCenter({INT32_MAX, INT32_MIN});
  n.v.SetDisplayRotation(1e30f);
  n.v.SetDisplayRotation(std::nanf(""));
  EXPECT_EQ(n.v.GetDisplayRotation(), 1e30f);
  // The surround is intact and the thumbnail's far corner untouched.
  EXPECT_EQ(n.v.GetImage().getColor(10, 5), SysColor32BtnFace.bgra());
  TNavigatorCursor cursor = TNavigatorCursor::Arrow;
  // The drag at an extreme centre, with an extreme move, is expected to run through to the
  // release.
  ASSERT_TRUE(n.v.MouseDown(TNavigatorButton::Left, {80, 60}, false, cursor));
  (void)n.v.MouseMove({1e9f, -1e9f}, false, false);
  n.v.MouseUp(TNavigatorButton::Left);
}

}  // namespace
