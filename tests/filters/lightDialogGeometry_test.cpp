#include "main/filters/lightDialogGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "main/filters/lightingFilter.h"
#include "main/raster/tmtc.h"

namespace light_dialog_geometry_test {

TEST(LightDialogGeometry, PictureFitsInto160KeepingTheAspect) {
  struct Case {
    int32_t w, h;
    bool ok;
    int32_t pw, ph;
  };
  const Case cases[] = {
      {1000, 10, true, 160, 2},   // a very wide area
      {1, 1000, true, 1, 160},    // a very tall one
      {1000, 1, true, 160, 1},    // 0.66 truncates to 0, held to 1
      {3, 2, true, 160, 107},     // 106.67 + 0.5 truncated
      {200, 100, true, 160, 80},  //
      {64, 64, true, 160, 160},   // small areas are enlarged
      {0, 10, false, 0, 0},       // an empty area
      {10, -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    sSize s{0, 0};
    EXPECT_EQ(LightPictureSize(c.w, c.h, s), c.ok) << c.w << "x" << c.h;
    if (!c.ok) continue;
    EXPECT_EQ(s.x, c.pw) << c.w << "x" << c.h;
    EXPECT_EQ(s.y, c.ph) << c.w << "x" << c.h;
  }
}

TEST(LightDialogGeometry, MarkerPositionAndPositionDrag) {
  const sSize control{208, 208};
  const sSize picture{160, 80};
  EXPECT_EQ(LightMarkerPos(control, picture, 0, 0).x, 104);
  EXPECT_EQ(LightMarkerPos(control, picture, 0.5f, -0.5f).x, 184);
  EXPECT_EQ(LightMarkerPos(control, picture, 0.5f, -0.5f).y, 64);

  SLightPositionDrag d = LightDragPosition(control, picture, 104, 104);
  EXPECT_EQ(d.Marker.x, 104);
  EXPECT_FLOAT_EQ(d.RelX, 0.0f);
  d = LightDragPosition(control, picture, 184, 124);
  EXPECT_FLOAT_EQ(d.RelX, 0.5f);
  EXPECT_FLOAT_EQ(d.RelY, 0.25f);
  // The marker of a dragged relative position is where the pointer was.
  for (int32_t x = 30; x < 180; x += 7) {
    const SLightPositionDrag drag = LightDragPosition(control, picture, x, 212 - x);
    const TPoint back = LightMarkerPos(control, picture, drag.RelX, drag.RelY);
    EXPECT_EQ(back.x, drag.Marker.x) << x;
    EXPECT_EQ(back.y, drag.Marker.y) << x;
  }
  // Far outside: the marker stays within one picture size of the centre, the
  // relative position within 1.5 picture sizes.
  d = LightDragPosition(control, picture, 500, -300);
  EXPECT_EQ(d.Marker.x, 264);
  EXPECT_EQ(d.Marker.y, 24);
  EXPECT_FLOAT_EQ(d.RelX, 1.5f);
  EXPECT_FLOAT_EQ(d.RelY, -1.5f);
}

TEST(LightDialogGeometry, TopViewPressPicksByDistanceFromTheMarker) {
  const TPoint m{104, 104};
  struct Case {
    int32_t kind, dx;
    TLightPreviewPart part;
  };
  const Case cases[] = {
      {flkPoint, 0, lppPos},   {flkPoint, 24, lppPos},    {flkPoint, 32, lppPos},
      {flkWarm, 0, lppPos},    {flkWarm, 4, lppPos},      {flkWarm, 5, lppAngle},
      {flkSpot, 28, lppAngle}, {flkSpot, 29, lppDiffuse}, {flkSpot, 36, lppDiffuse},
      {flkWarm, 37, lppPos},   {flkWarm, 80, lppPos},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LightPreviewPartAt(c.kind, m, m.x + c.dx, m.y), c.part) << c.kind << " " << c.dx;
}

TEST(LightDialogGeometry, AngleAndSpreadDrags) {
  const TPoint m{104, 104};
  // The drag measures from (marker.x - 1, marker.y - 1) with y upwards.
  struct Case {
    int32_t x, y;
    float heading, pitch;
  };
  const Case cases[] = {
      {103, 103, 0.0f, 0.0f},     // on the centre: straight down
      {115, 103, 0.0f, 30.0f},    // 12 pixels: 90 - arccos(0.5)
      {127, 103, 0.0f, 90.0f},    // 24 pixels: flat
      {133, 103, 0.0f, 90.0f},    // 30 pixels: held to 90
      {103, 79, 90.0f, 90.0f},    // straight up on the screen
      {79, 103, 180.0f, 90.0f},   // to the left
      {103, 127, -90.0f, 90.0f},  // downwards
  };
  for (const Case& c : cases) {
    const SLightAngleDrag d = LightDragAngle(m, c.x, c.y);
    EXPECT_NEAR(d.Heading, c.heading, 1e-4) << c.x << "," << c.y;
    EXPECT_NEAR(d.Pitch, c.pitch, 1e-4) << c.x << "," << c.y;
  }
  // Onto the heading direction: the minimum spread 3; a right angle to it
  // opens the cone fully; half of that, 90.
  EXPECT_FLOAT_EQ(LightDragSpread(0, m, 133, 103), 3.0f);
  EXPECT_FLOAT_EQ(LightDragSpread(0, m, 103, 73), 180.0f);
  EXPECT_NEAR(LightDragSpread(0, m, 123, 83), 90.0f, 1e-4);
  // Across the -180/180 seam the difference is taken the short way.
  EXPECT_NEAR(LightDragSpread(170, m, 73, 103), 20.0f, 1e-4);
  EXPECT_NEAR(LightDragSpread(-170, m, 73, 103), 20.0f, 1e-4);
}

TEST(LightDialogGeometry, MarkerHandles) {
  // Heading 90 (up on the screen), tilt 90: the angle handle 24 pixels up.
  SLightMarkerHandles h = LightMarkerHandles(90, 90, 60);
  EXPECT_NEAR(h.Angle.x, 0.0f, 1e-4);
  EXPECT_NEAR(h.Angle.y, -24.0f, 1e-4);
  // The cone edges 32 pixels out at -heading -/+ 30 degrees.
  EXPECT_NEAR(h.Diffuse0.x, 32 * std::cos(-120 * std::numbers::pi / 180), 1e-4);
  EXPECT_NEAR(h.Diffuse1.y, 32 * std::sin(-60 * std::numbers::pi / 180), 1e-4);
  // Tilt 0: the angle handle on the centre.
  h = LightMarkerHandles(45, 0, 10);
  EXPECT_NEAR(h.Angle.x, 0.0f, 1e-5);
  EXPECT_NEAR(h.Angle.y, 0.0f, 1e-5);
}

TEST(LightDialogGeometry, SideViewHandlesAndDrags) {
  // 88 x 208: inner area from 38, 132 high.
  SLightControlHandles h = LightControlHandles(88, 208, 1, 0, 0);
  EXPECT_EQ(h.Light.x, 44);
  EXPECT_EQ(h.Light.y, 38);
  EXPECT_EQ(LightControlHandles(88, 208, 0, 0, 0).Light.y, 170);
  EXPECT_EQ(LightControlHandles(88, 208, 0.5f, 0, 0).Light.y, 104);
  // Tilt 0 points down, 90 to the right.
  EXPECT_NEAR(h.Pitch.x, 44.0f, 1e-4);
  EXPECT_NEAR(h.Pitch.y, 38 + 24.5f, 1e-4);
  h = LightControlHandles(88, 208, 0.5f, 90, 60);
  EXPECT_NEAR(h.Pitch.x, 44 + 24.5f, 1e-4);
  EXPECT_NEAR(h.Pitch.y, 104.0f, 1e-4);
  EXPECT_NEAR(h.Diffuse0.x, 44 + 32.5 * std::sin(60 * std::numbers::pi / 180), 1e-3);
  EXPECT_NEAR(h.Diffuse1.y, 104 + 32.5 * std::cos(120 * std::numbers::pi / 180), 1e-3);

  const TPoint l{44, 104};
  struct PartCase {
    int32_t kind, dx, dy;
    TLightControlPart part;
  };
  const PartCase parts[] = {
      {flkPoint, 0, 24, lcpDistance}, {flkWarm, 0, 3, lcpDistance},  {flkWarm, 0, 20, lcpPitch},
      {flkWarm, 24, 0, lcpPitch},     {flkSpot, 0, 29, lcpDiffuse},  {flkSpot, 0, 36, lcpDiffuse},
      {flkSpot, 0, 37, lcpDistance},  {flkSpot, 0, 12, lcpDistance},
  };
  for (const PartCase& c : parts)
    EXPECT_EQ(LightControlPartAt(c.kind, l, l.x + c.dx, l.y + c.dy), c.part)
        << c.kind << " " << c.dx << "," << c.dy;

  struct DistanceCase {
    int32_t y;
    float distance;
  };
  const DistanceCase distances[] = {{38, 1}, {170, 0}, {104, 0.5f}, {0, 1}, {300, 0}};
  for (const DistanceCase& c : distances)
    EXPECT_FLOAT_EQ(LightControlDragDistance(208, c.y), c.distance) << c.y;

  struct PitchCase {
    int32_t dx, dy;
    float pitch;
  };
  const PitchCase pitches[] = {
      {0, 30, 0},    // straight below
      {30, 0, 90},   // to the right
      {30, 30, 45},  // below right
      {-30, 30, 0},  // below left: held to 0
      {0, -30, 90},  // above: held to 90
      {-30, 5, 0},   // left, a little below: -80 held to 0
  };
  for (const PitchCase& c : pitches)
    EXPECT_NEAR(LightControlDragPitch(l, l.x + c.dx, l.y + c.dy), c.pitch, 1e-4)
        << c.dx << "," << c.dy;
  // Onto the tilt direction the minimum spread; at right angles the maximum.
  EXPECT_FLOAT_EQ(LightControlDragSpread(0, l, l.x, l.y + 32), 3.0f);
  EXPECT_FLOAT_EQ(LightControlDragSpread(0, l, l.x + 32, l.y), 180.0f);
  EXPECT_NEAR(LightControlDragSpread(0, l, l.x + 20, l.y + 20), 90.0f, 1e-4);
}

TEST(LightDialogGeometry, TrackAreaMapping) {
  struct Case {
    int32_t w, x;
    float pos;
  };
  const Case cases[] = {
      {89, 0, 0.0f},  // the frame gives the left edge
      {89, 2, 0.0f},        {89, 87, 1.0f}, {89, 200, 1.0f},
      {89, 44, 42.0f / 85}, {4, 3, 0.5f},  // too narrow: the middle
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(TrackAreaPosAt(c.w, c.w, c.x, c.x).X, c.pos) << c.w << " " << c.x;
    EXPECT_FLOAT_EQ(TrackAreaPosAt(c.w, c.w, c.x, c.x).Y, c.pos) << c.w << " " << c.x;
  }
  EXPECT_EQ(TrackAreaGridLine(89, 3, 1), 23);
  EXPECT_EQ(TrackAreaGridLine(89, 3, 2), 44);
  EXPECT_EQ(TrackAreaGridLine(89, 3, 3), 65);
  // A marker of 9 x 9 at the middle: Trunc(84 x 0.5 - 4.5 + 2.5).
  EXPECT_EQ(TrackAreaMarkerAt(89, 89, 0.5f, 0.5f, 9, 9).x, 40);
  EXPECT_EQ(TrackAreaMarkerAt(89, 89, 0.0f, 1.0f, 9, 9).y, 82);
}

TEST(LightDialogGeometry, ZoomBlurRepeatOffsets) {
  struct Case {
    int32_t side, offset, ref, result;
  };
  const Case cases[] = {
      {512, 10, 256, 20},    // twice the width: twice as far
      {512, 0, 256, 0},      // 0 stays 0
      {128, -30, 256, -15},  //
      {3, 1, 2, 2},          // 1.5: ties to even
      {5, 1, 2, 2},          // 2.5: ties to even
      {7, -1, 2, -4},        // -3.5
      {100, 7, 0, 0},        // no reference: nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoomBlurRepeatOffset(c.side, c.offset, c.ref), c.result)
        << c.side << " " << c.offset << " " << c.ref;
}

TEST(LightDialogGeometry, ZoomBlurCentreWordsHoldInsteadOfWrapping) {
  // A remembered offset near the right edge of a rectangle 60000 wide,
  // repeated on one 200000 wide: 100000 does not fit the record's word; it
  // stays on the right instead of wrapping to -31072.
  EXPECT_EQ(ZoomBlurRepeatOffset(200000, 30000, 60000), 100000);
  EXPECT_EQ(ZoomBlurCentreWord(100000), 32767);
  EXPECT_EQ(ZoomBlurCentreWord(-40000), -32768);
  EXPECT_EQ(ZoomBlurCentreWord(-17), -17);
  EXPECT_EQ(ZoomBlurCentreWord(32767), 32767);
}

TEST(LightDialogGeometry, LitPictureIsTheFiltersArithmeticOverACheckerboard) {
  TMTC src(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      sBGRA& p = *src.pixelAt(x, y);
      p.B = uint8_t(10 * x);
      p.G = uint8_t(20 * y);
      p.R = 100;
      p.A = x < 4 ? 255 : 0;  // the right half transparent
    }
  SFltLight light{};
  light.kind = flkPoint;
  light.power = 100;
  light.color.all = 0xFF204080u;
  light.range = 50;
  light.posx = 0.25f;
  light.posy = 0.5f;
  light.posz = 0;
  TMTC dst(8, 8);
  // Ambient white at 50 %: offset 127 - 255 per channel.
  ASSERT_TRUE(RenderLightPicture(dst, src, light, 0xFFFFFFFFu, 50));
  const std::unique_ptr<TLight4> model = CreateLight4(light, 8, 8);
  ASSERT_NE(model, nullptr);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      int32_t r, g, b;
      (void)model->CalcPixel(r, g, b, x, y);
      const sBGRA s = *src.pixelAt(x, y);
      const auto clamp = [](int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
      const sBGRA d = *dst.pixelAt(x, y);
      EXPECT_EQ(d.B, clamp(s.B + b - 128)) << x << "," << y;
      EXPECT_EQ(d.G, clamp(s.G + g - 128)) << x << "," << y;
      EXPECT_EQ(d.R, clamp(s.R + r - 128)) << x << "," << y;
    }
  // Transparent pixels show the checkerboard: 4 x 4 cells, white first.
  EXPECT_EQ(dst.pixelAt(5, 1)->all, 0xFFCCCCCCu);
  EXPECT_EQ(dst.pixelAt(5, 5)->all, 0xFFFFFFFFu);
  // The light under its own position at height 0 gives its full colour.
  EXPECT_EQ(dst.pixelAt(2, 4)->R, std::min(255, 100 + 0x20 - 128));

  TMTC other(4, 4);
  EXPECT_FALSE(RenderLightPicture(other, src, light, 0xFFFFFFFFu, 50));
  SFltLight bad = light;
  bad.kind = 7;
  EXPECT_FALSE(RenderLightPicture(dst, src, bad, 0xFFFFFFFFu, 50));
}

TEST(LightDialogGeometry, SideProfileShowsTheConeBelowALightPointingDown) {
  // 88 x 208: the work surface 84 x 204, the light at (44, 104) of the
  // control, (42, 102) of the work surface.
  TMTC work(84, 204);
  const TPoint light{44, 104};
  ASSERT_TRUE(RenderLightProfile(work, flkSpot, 208, light, 1.8f, 2.0f, 0, 40));
  EXPECT_GT(work.pixelAt(42, 130)->R, 0x80);  // on the axis below
  EXPECT_EQ(work.pixelAt(42, 80)->R, 0x80);   // above the light: dark
  EXPECT_EQ(work.pixelAt(82, 110)->R, 0x80);  // beside it, outside the cone
  EXPECT_EQ(work.pixelAt(42, 130)->A, 0xFF);
  // Tilted flat to the right, the cone lies along the row.
  ASSERT_TRUE(RenderLightProfile(work, flkSpot, 208, light, 1.8f, 2.0f, 90, 40));
  EXPECT_GT(work.pixelAt(70, 102)->R, 0x80);
  EXPECT_EQ(work.pixelAt(42, 130)->R, 0x80);
  // The point light shines all round.
  ASSERT_TRUE(RenderLightProfile(work, flkPoint, 208, light, 3.0f, 1.0f, 0, 0));
  EXPECT_GT(work.pixelAt(42, 95)->R, 0x80);
  EXPECT_GT(work.pixelAt(42, 110)->R, 0x80);
}

}  // namespace light_dialog_geometry_test
