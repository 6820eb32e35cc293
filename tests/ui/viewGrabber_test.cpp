/*
 * Tests the grabber, a control with a rotation ring, a zoom bar, buttons and three icons.
 * MakeGrabberLayout turns a size into rectangles, and free functions on that layout fold angles,
 * step and snap the zoom, map pointer positions to angles, scales and parts, and place the two
 * knobs. TGrabberModel holds rotation, scale, size, mirroring and the hovered part, and redraws
 * its Image in place. PaintTo composites that image and the two knobs. Scales are compared in
 * zoom-table units, where 36000 is 100 %.
 */
#include "main/ui/viewGrabber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "main/raster/tmtc.h"
#include "main/ui/appearance.h"
#include "main/ui/zoomSteps.h"
#include "support/memoryDC.h"

namespace view_grabber_test {
namespace {

// Formats a rectangle as x0,y0-x1,y1 so one expectation checks all four edges and a failure prints
// them.
std::string RectText(const sRect& r) {
  return std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" + std::to_string(r.x1) + "," +
         std::to_string(r.y1);
}

TEST(GrabberLayout, ThreeSizes) {
  struct Case {
    TGrabberSize size;
    const char* ring;
    const char* bar;
    int32_t w, h;
    TPoint rot0, zoomIn;
    int32_t icon0, icon1, icon2, iconTop;
  };
  // ButtonRect[0] is the 0° button and ButtonRect[5] the zoom-in one. For gsLarge the knob side is
  // 15, so button 0 at x 87 spans 87 to 102, with its middle pixel on the ring's centre 94.
  const Case cases[] = {
      {gsSmall, "14,14-115,115", "14,137-115,148", 129, 179, {59, 0}, {118, 137}, 23, 54, 85, 156},
      {gsMiddle, "16,16-137,137", "16,161-137,174", 153, 205, {70, 0}, {140, 161}, 35, 66, 97, 182},
      {gsLarge, "18,18-170,170", "18,196-170,211", 188, 242, {87, 0}, {173, 196}, 53, 84, 115, 219},
  };
  for (const Case& c : cases) {
    const TGrabberLayout L = MakeGrabberLayout(c.size);
    SCOPED_TRACE(int(c.size));
    EXPECT_EQ(RectText(L.CircleRect), c.ring);
    EXPECT_EQ(RectText(L.BarRect), c.bar);
    EXPECT_EQ(L.Size.x, c.w);
    EXPECT_EQ(L.Size.y, c.h);
    EXPECT_EQ(L.ButtonRect[0].x0, c.rot0.x);
    EXPECT_EQ(L.ButtonRect[0].y0, c.rot0.y);
    EXPECT_EQ(L.ButtonRect[5].x0, c.zoomIn.x);
    EXPECT_EQ(L.ButtonRect[5].y0, c.zoomIn.y);
    EXPECT_EQ(L.IconRect[0].x0, c.icon0);
    EXPECT_EQ(L.IconRect[1].x0, c.icon1);
    EXPECT_EQ(L.IconRect[2].x0, c.icon2);
    // Every icon shares one top edge and is kGrabberIconSide wide; every button is a KnobSide
    // square.
    for (const sRect& r : L.IconRect) {
      EXPECT_EQ(r.y0, c.iconTop);
      EXPECT_EQ(r.x1 - r.x0, kGrabberIconSide);
    }
    const int32_t d = L.KnobSide;
    for (const sRect& r : L.ButtonRect) {
      EXPECT_EQ(r.x1 - r.x0, d);
      EXPECT_EQ(r.y1 - r.y0, d);
    }
  }
}

TEST(GrabberModel, RotationFoldsIntoHalfOpenRange) {
  // Angles fold into [-180, 180): 180 and -540 both give -180, and 100000 is 277 turns plus 280,
  // which folds to -80.
  const struct {
    float in, stored;
  } cases[] = {{190, -170}, {180, -180},  {-180, -180},    {-181, 179},
               {540, -180}, {-540, -180}, {359.5f, -0.5f}, {100000, -80}};
  for (const auto& c : cases)
    EXPECT_EQ(FoldGrabberRotation(c.in), c.stored) << c.in;

  TGrabberModel m(TGrabberIcons{});
  // SetRotation stores the folded angle and returns true only when that stored value changes; a
  // new model starts at rotation 0 and scale 1.
  EXPECT_TRUE(m.SetRotation(190));
  EXPECT_EQ(m.Rotation(), -170);
  EXPECT_FALSE(m.SetRotation(-170));
  EXPECT_FALSE(m.SetRotation(190));  // folds to the value it holds
  EXPECT_TRUE(m.SetRotation(180));
  EXPECT_EQ(m.Rotation(), -180);
  EXPECT_FALSE(m.SetRotation(-180));
  EXPECT_FALSE(m.SetScale(1.0f));
  EXPECT_TRUE(m.SetScale(0.01f));  // not clamped
  EXPECT_EQ(m.Scale(), 0.01f);
}

TEST(GrabberModel, ZoomButtonsWalkTheTable) {
  // 1.0 is 36000 units, between steps 27000 and 48000. 1.2 is 43200, between 36000 and 48000, so
  // up gives 48000 and down gives 36000.
  EXPECT_EQ(GrabberZoomInScale(1.0f), 48000.0f / 36000.0f);
  EXPECT_EQ(GrabberZoomOutScale(1.0f), 27000.0f / 36000.0f);
  // Between steps: to the next step either way.
  EXPECT_EQ(GrabberZoomInScale(1.2f), 48000.0f / 36000.0f);
  EXPECT_EQ(GrabberZoomOutScale(1.2f), 1.0f);
  // Past the ends the value is left as computed: one unit further.
  EXPECT_EQ(GrabberZoomInScale(32.0f), 1152001.0f / 36000.0f);
  EXPECT_EQ(GrabberZoomOutScale(1125.0f / 36000.0f), 1124.0f / 36000.0f);
}

// Values the owner may write, however odd, place the knobs and step the
// zoom without overflow; a scale that is not a number is refused.
TEST(GrabberModel, OddValuesStayDefined) {
  // For each odd scale the bar knob stays within 2^20 pixels of the bar's left edge; the other
  // calls only need to return.
  const TGrabberLayout L = MakeGrabberLayout(gsSmall);
  for (float s : {-1.0f, 0.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()}) {
    const TPoint p = GrabberBarKnobPos(L, s);
    EXPECT_LE(std::abs(p.x), (1 << 20) + L.BarRect.x0) << s;
    (void)GrabberZoomInScale(s);
    (void)GrabberZoomOutScale(s);
    (void)GrabberAreaType(L, 10, 10, s, s, false);
  }
  // Zoom in from a huge scale is held at the largest int32 count of units.
  EXPECT_EQ(GrabberZoomInScale(1e12f), 2147483647.0f / 36000.0f);
  TGrabberModel m(TGrabberIcons{});
  EXPECT_FALSE(m.SetScale(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(m.SetScale(std::numeric_limits<float>::infinity()));
  EXPECT_EQ(m.Scale(), 1.0f);
  EXPECT_TRUE(m.SetRotation(std::numeric_limits<float>::quiet_NaN()) == false);
  EXPECT_EQ(m.Rotation(), 0.0f);
}

TEST(GrabberModel, BarDragAndSnapping) {
  const TGrabberLayout small = MakeGrabberLayout(gsSmall);
  const TGrabberLayout middle = MakeGrabberLayout(gsMiddle);
  EXPECT_EQ(GrabberScaleAt(small, 65, false), 1.0f);  // middle of the knob's run
  EXPECT_EQ(GrabberScaleAt(middle, 77, false), 1.0f);
  // Unsnapped, the bar runs from 1/32 to 32 and is clamped beyond its ends; 1125/36000 is exactly
  // 1/32, so snapped and unsnapped ends agree.
  EXPECT_EQ(GrabberScaleAt(small, -50, false), 1.0f / 32.0f);
  EXPECT_EQ(GrabberScaleAt(small, 500, false), 32.0f);

  const TGrabberLayout large = MakeGrabberLayout(gsLarge);
  // x 107 gives about 140 %, which is nearer 133.3 % than 150 %.
  EXPECT_NEAR(GrabberScaleAt(large, 107, false), 1.40f, 0.001f);
  // Snapping takes the nearer table step: the midpoint of 48000 and 54000 is 51000, about 141.7 %,
  // so 140 % goes down and 143.9 % goes up.
  EXPECT_EQ(GrabberScaleAt(large, 107, true), 48000.0f / 36000.0f);
  // x 108 gives about 143.9 %, past the middle of 133.3 % and 150 %.
  EXPECT_NEAR(GrabberScaleAt(large, 108, false), 1.4387f, 0.001f);
  EXPECT_EQ(GrabberScaleAt(large, 108, true), 54000.0f / 36000.0f);
  // x 74 of the small bar gives about 146.3 %: 150 %.
  EXPECT_NEAR(GrabberScaleAt(small, 74, false), 1.4627f, 0.001f);
  EXPECT_EQ(GrabberScaleAt(small, 74, true), 54000.0f / 36000.0f);
  // The ends snap to the table's ends; the middle to 100 %.
  EXPECT_EQ(GrabberScaleAt(small, 65, true), 1.0f);
  EXPECT_EQ(GrabberScaleAt(small, 0, true), 1125.0f / 36000.0f);
  EXPECT_EQ(GrabberScaleAt(small, 500, true), 32.0f);
}

TEST(GrabberModel, RingDragAngles) {
  const TGrabberLayout L = MakeGrabberLayout(gsLarge);  // ring centre (94, 94)
  const struct {
    int32_t x, y;
    float angle;
  } cases[] = {{94, 30, 0}, {150, 94, 90}, {94, 150, -180}, {30, 94, -90}, {150, 38, 45}};
  // Angles run clockwise from straight up: right of the centre is 90, below is 180 (folded to
  // -180), left is -90, and (150, 38), 56 across and 56 up, is 45. Results are folded before
  // comparing.
  for (const auto& c : cases) {
    EXPECT_EQ(FoldGrabberRotation(GrabberRotationAt(L, c.x, c.y, false, true)), c.angle) << c.x;
    EXPECT_NEAR(FoldGrabberRotation(GrabberRotationAt(L, c.x, c.y, false, false)), c.angle, 1e-3)
        << c.x;
  }
  // 20 degrees off the top snaps to 15; 23 to 30 (the 7.5 boundary rounds up).
  for (int32_t x = 95; x < 170; ++x) {
    const float a = GrabberRotationAt(L, x, 20, false, true);
    EXPECT_EQ(a, 15.0f * std::trunc(a / 15.0f)) << x;
  }
  // Mirrored, the pointer on the right stands for the left.
  EXPECT_EQ(GrabberRotationAt(L, 150, 94, true, true), 270.0f);
  // The mirrored raw result 270 lies outside the fold range; folding gives -90.
  EXPECT_EQ(FoldGrabberRotation(GrabberRotationAt(L, 150, 94, true, true)), -90.0f);
}

TEST(GrabberModel, KnobPositions) {
  const TGrabberLayout L = MakeGrabberLayout(gsLarge);
  const struct {
    float rotation;
    bool reverse;
    int32_t x, y;
  } ring[] = {{0, false, 86, 18}, {90, false, 154, 86}, {90, true, 18, 86}, {-180, false, 86, 154}};
  // Positions are knob top-left corners: at 0° the knob's top lies on the ring's top edge, y 18,
  // and mirrored 90° puts it on the left edge, x 18.
  for (const auto& c : ring) {
    const TPoint p = GrabberRingKnobPos(L, c.rotation, c.reverse);
    EXPECT_EQ(p.x, c.x) << c.rotation << " " << c.reverse;
    EXPECT_EQ(p.y, c.y) << c.rotation << " " << c.reverse;
  }
  // The bar knob runs from BarRect.x0 at 1/32 to BarRect.x1 - KnobSide at 32. On the large bar
  // that run is 18 to 155, so 100 % sits at its middle, 87.
  EXPECT_EQ(GrabberBarKnobPos(L, 1.0f / 32.0f).x, L.BarRect.x0);
  EXPECT_EQ(GrabberBarKnobPos(L, 1.0f).x, 87);
  EXPECT_EQ(GrabberBarKnobPos(L, 32.0f).x + L.KnobSide, L.BarRect.x1);
  EXPECT_EQ(GrabberBarKnobPos(L, 1.0f).y, L.BarRect.y0);
}

TEST(GrabberModel, PartUnderAPoint) {
  const TGrabberLayout L = MakeGrabberLayout(gsLarge);
  const struct {
    int32_t x, y;
    TGrabberControlPart part;
  } cases[] = {
      {94, 7, gcButton000},     {180, 94, gcButton090},    {94, 180, gcButton180},
      {7, 94, gcButton270},     {7, 203, gcButtonZoomOut}, {180, 203, gcButtonZoomIn},
      {63, 229, gcZoomCancel},  {51, 217, gcZoomCancel},   {50, 217, gcNone},
      {94, 229, gcActualPixel}, {137, 240, gcFlipHorizon}, {95, 203, gcRoundScale},
      {85, 194, gcRoundScale},  {84, 194, gcNone},         {93, 25, gcRoundRotation},
      {94, 94, gcNone},         {94, 165, gcNone},         {187, 0, gcNone},
      {0, 241, gcNone},         {60, 203, gcNone},
  };
  // The ring and bar tracks are no part, only their knobs, here at (86, 18) and (87, 196). Hits
  // reach 2 pixels past a knob or icon: (85, 194) and (51, 217) hit, and one pixel further out
  // misses.
  for (const auto& c : cases) {
    EXPECT_EQ(GrabberAreaType(L, c.x, c.y, 1.0f, 0.0f, false), c.part) << c.x << "," << c.y;
  }
  // The ring knob follows the rotation, to the left when mirrored.
  EXPECT_EQ(GrabberAreaType(L, 160, 94, 1.0f, 90.0f, false), gcRoundRotation);
  EXPECT_EQ(GrabberAreaType(L, 25, 94, 1.0f, 90.0f, true), gcRoundRotation);
  EXPECT_EQ(GrabberAreaType(L, 160, 94, 1.0f, 90.0f, true), gcNone);
}

TEST(GrabberModel, MirroredButtonsAndHints) {
  // Mirroring negates a button's angle, so 90 becomes -90 and 270 (folded to -90) becomes 90; 180
  // gives -180 either way.
  EXPECT_EQ(GrabberButtonRotation(gcButton000, false), 0.0f);
  EXPECT_EQ(GrabberButtonRotation(gcButton090, false), 90.0f);
  EXPECT_EQ(GrabberButtonRotation(gcButton090, true), -90.0f);
  EXPECT_EQ(GrabberButtonRotation(gcButton180, true), -180.0f);
  EXPECT_EQ(GrabberButtonRotation(gcButton270, false), -90.0f);
  EXPECT_EQ(GrabberButtonRotation(gcButton270, true), 90.0f);
  // A hint is two texts split by '|'; a mirrored button shares the hint of the button it acts as,
  // and gcNone has none.
  EXPECT_EQ(GrabberPartHint(gcButton090, true), GrabberPartHint(gcButton270, false));
  EXPECT_EQ(GrabberPartHint(gcButton090, false), "90° 回転|クリック: 時計回りに 90° 回転");
  EXPECT_EQ(GrabberPartHint(gcRoundRotation, false), GrabberPartHint(gcRotation, false));
  EXPECT_EQ(GrabberPartHint(gcZoomCancel, false), "等倍表示|クリック: 表示倍率を100%に変更");
  EXPECT_TRUE(GrabberPartHint(gcNone, false).empty());
}

TEST(GrabberModel, ChangeSize) {
  TGrabberModel m(TGrabberIcons{});
  // A new model is gsMiddle with a 153 by 205 image; changeSize returns false for the current size
  // and for a value outside the enum, keeping the size.
  EXPECT_EQ(m.SizeType(), gsMiddle);
  EXPECT_EQ(m.Image().Width(), 153);
  EXPECT_FALSE(m.changeSize(gsMiddle));
  EXPECT_EQ(m.Image().Height(), 205);
  EXPECT_TRUE(m.changeSize(gsLarge));
  EXPECT_EQ(m.Image().Width(), 188);
  EXPECT_EQ(m.Image().Height(), 242);
  EXPECT_EQ(m.Layout().KnobSide, 15);
  EXPECT_FALSE(m.changeSize(TGrabberSize(7)));
  EXPECT_EQ(m.SizeType(), gsLarge);
}

TColor32 At(const TMemoryGraphic& g, int32_t x, int32_t y) {
  return *g.Seek(x, y);
}

// The picture: clear outside the parts, the half-tone track of the ring and
// the bar, the buttons' images, the icons' frames; hover changes only the
// part it names.
TEST(GrabberModel, PictureAndHover) {
  TGrabberModel m(TGrabberIcons{});
  ASSERT_TRUE(m.changeSize(gsLarge));
  // g refers to the model's image, so later checks see the redraws SetActivePart makes in place.
  const TMemoryGraphic& g = m.Image();
  EXPECT_EQ(At(g, 187, 0).a, 0);
  EXPECT_EQ(At(g, 94, 94).a, 0);                     // the ring's hole
  EXPECT_EQ(At(g, 94, 26), SysColor32GrayTextHalf);  // on the track, under the knob
  EXPECT_EQ(At(g, 60, 203), SysColor32GrayTextHalf);
  const TMemoryGraphic& zoomIn = AppearanceManager().GetGrabberImage(5, gsLarge, gsNone);
  // Button image 5 is drawn at ButtonRect[5]'s corner (173, 196), so its pixel (7, 7) lands at
  // (180, 203).
  EXPECT_EQ(At(g, 173 + 7, 196 + 7), *zoomIn.Seek(7, 7));
  EXPECT_EQ(At(g, 53, 219), SysColor32BtnFace);  // icon fill, no picture
  // Two pixels up and left of the icon's corner (53, 219) lies its frame.
  EXPECT_EQ(At(g, 51, 217), SysColor32BtnShadow);

  // SetActivePart returns true only when the part changes; hovering the ring knob lights the ring
  // track, and moving on restores it.
  EXPECT_TRUE(m.SetActivePart(gcRoundRotation));
  EXPECT_EQ(At(g, 94, 26), SysColor32HighlightHalf);
  EXPECT_FALSE(m.SetActivePart(gcRoundRotation));
  EXPECT_TRUE(m.SetActivePart(gcZoomCancel));
  EXPECT_EQ(At(g, 94, 26), SysColor32GrayTextHalf);
  EXPECT_EQ(At(g, 53, 219), SysColor32HighlightText);
  EXPECT_EQ(At(g, 51, 217), SysColor32Highlight);
  EXPECT_TRUE(m.SetActivePart(gcRoundScale));
  EXPECT_EQ(At(g, 53, 219), SysColor32BtnFace);
  EXPECT_EQ(At(g, 60, 203), SysColor32HighlightHalf);
  EXPECT_TRUE(m.SetActivePart(gcNone));
  EXPECT_EQ(At(g, 60, 203), SysColor32GrayTextHalf);
}

// Icons: each part takes its own picture, highlighted on hover; the pressed
// mirror shows the highlighted pressed picture and frame in both states.
TEST(GrabberModel, IconPictures) {
  // Each picture has its left 10 columns opaque with blue i * 30 and the rest transparent, so blue
  // read at offset 2 tells which picture an icon shows.
  std::array<TMTC, kGrabberIconCount> pics;
  TGrabberIcons icons{};
  for (int i = 0; i < kGrabberIconCount; ++i) {
    ASSERT_TRUE(pics[size_t(i)].Resize(kGrabberIconSide, kGrabberIconSide));
    for (int32_t y = 0; y < kGrabberIconSide; ++y)
      for (int32_t x = 0; x < kGrabberIconSide; ++x)
        pics[size_t(i)].pixelAt(x, y)->all = x < 10 ? 0xFF000000u | uint32_t(i * 30) : 0u;
    icons[size_t(i)] = &pics[size_t(i)];
  }
  TGrabberModel m(icons);
  ASSERT_TRUE(m.changeSize(gsSmall));
  const TGrabberLayout& L = m.Layout();
  auto blue = [&](int icon) {
    return At(m.Image(), L.IconRect[size_t(icon)].x0 + 2, L.IconRect[size_t(icon)].y0 + 2).b;
  };
  EXPECT_EQ(blue(0), 0);
  EXPECT_EQ(blue(1), 30);
  EXPECT_EQ(blue(2), 60);
  // The transparent half shows the frame's fill.
  EXPECT_EQ(At(m.Image(), L.IconRect[0].x0 + 15, L.IconRect[0].y0 + 2), SysColor32BtnFace);
  m.SetActivePart(gcActualPixel);
  // Hovering gcActualPixel turns icon 1's blue from 30 to 150.
  EXPECT_EQ(blue(1), 150);
  m.SetReverse(true);
  // DrawImages runs after SetReverse so the image shows the mirrored state before it is read.
  m.DrawImages();
  EXPECT_EQ(blue(2), 210);
  EXPECT_EQ(At(m.Image(), L.IconRect[2].x0 + 15, L.IconRect[2].y0 + 2), SysColor32HighlightText);
  m.SetActivePart(gcFlipHorizon);
  EXPECT_EQ(blue(2), 210);
}

// PaintTo composites the picture, then the two knobs at the values' places;
// a context that cannot be read back takes nothing.
TEST(GrabberModel, PaintToComposites) {
  TGrabberModel m(TGrabberIcons{});
  ASSERT_TRUE(m.changeSize(gsLarge));
  // One opaque ground colour, so untouched pixels keep 0xFF336699.
  testsupport::MemoryDC dc(260, 300);
  dc.Fill(0xFF336699u);
  ASSERT_TRUE(m.PaintTo(dc, 30, 20));
  EXPECT_EQ(dc.Pixel(30 + 187, 20 + 0), 0xFF336699u);   // a clear corner
  EXPECT_EQ(dc.Pixel(30 + 94, 20 + 94), 0xFF336699u);   // inside the ring
  EXPECT_NE(dc.Pixel(30 + 60, 20 + 203), 0xFF336699u);  // the bar
  // A knob pixel: the ground, the picture's pixel over it, the knob's over
  // that, each composited as PaintTo does.
  const TMemoryGraphic& knob = AppearanceManager().GetGrabberImage(6, gsLarge, gsNone);
  // Expected colour of one pixel: the ground, then the image pixel at (gx, gy), then, if withKnob,
  // the knob pixel relative to its corner knobAt.
  auto expected = [&](int32_t gx, int32_t gy, TPoint knobAt, bool withKnob = true) {
    TMemoryGraphic one(1, 1, TColor32::FromBGRA(0xFF336699u));
    EXPECT_TRUE(one.BlendImage(0, 0, 1, 1, m.Image(), gx, gy, LerpByteSingle, BlendKeep));
    if (withKnob) {
      EXPECT_TRUE(one.BlendImage(0, 0, 1, 1, knob, gx - knobAt.x, gy - knobAt.y, LerpByteSingle,
                                 BlendKeep));
    }
    return one.Seek(0, 0)->bgra();
  };
  // At rotation 0 and scale 1 the knobs stand at (86, 18) and (87, 196); each point lies inside
  // its knob.
  for (const TPoint p : {TPoint{93, 19}, TPoint{93, 25}, TPoint{87, 22}}) {
    EXPECT_EQ(dc.Pixel(30 + p.x, 20 + p.y), expected(p.x, p.y, TPoint{86, 18}))
        << p.x << "," << p.y;
  }
  for (const TPoint p : {TPoint{94, 197}, TPoint{94, 203}, TPoint{88, 203}}) {
    EXPECT_EQ(dc.Pixel(30 + p.x, 20 + p.y), expected(p.x, p.y, TPoint{87, 196}))
        << p.x << "," << p.y;
  }
  // Overrides only the drawing calls and reports a 300 by 300 size, so the refusal below does not
  // come from clipping.
  struct NoReadBack : TDisplayDC {
    sSize getSize() const override { return sSize{300, 300}; }
    int32_t stretchImage(const sBox&, const TCDataStruct&) override { return 1; }
    bool frameRect(const sRect&, COLORREF) override { return false; }
    bool fillTriangle(const std::array<TPoint, 3>&, COLORREF) override { return false; }
    bool drawText(const TDisplayFont&, const sRect&, std::u16string_view, uint32_t) override {
      return false;
    }
    COLORREF setTextColor(COLORREF) override { return 0; }
    COLORREF getTextColor() const override { return 0; }
  } noReadBack;
  EXPECT_FALSE(m.PaintTo(noReadBack, 0, 0));

  // The same pixels as the picture and the two knobs composited one after
  // the other by the surface's own Draw, also cut by the context's edges.
  for (const TPoint at : {TPoint{30, 20}, TPoint{-100, -7}, TPoint{200, 150}}) {
    for (float rotation : {0.0f, 135.0f}) {
      // SetRotation returns false when the value is already held, so either outcome is accepted.
      ASSERT_TRUE(m.SetRotation(rotation) || m.Rotation() == rotation);
      testsupport::MemoryDC got(260, 300), want(260, 300);
      got.Fill(0xFF336699u);
      want.Fill(0xFF336699u);
      ASSERT_TRUE(m.PaintTo(got, at.x, at.y));
      const TMemoryGraphic& img = m.Image();
      ASSERT_TRUE(img.Draw(want, at.x, at.y, img.Width(), img.Height(), 0, 0, LerpByteSingle,
                           BlendKeep));
      for (const TPoint k : {GrabberRingKnobPos(m.Layout(), m.Rotation(), false),
                             GrabberBarKnobPos(m.Layout(), m.Scale())}) {
        (void)knob.Draw(want, at.x + k.x, at.y + k.y, knob.Width(), knob.Height(), 0, 0,
                        LerpByteSingle, BlendKeep);
      }
      int differ = 0;
      for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 260; ++x) differ += got.Pixel(x, y) != want.Pixel(x, y) ? 1 : 0;
      EXPECT_EQ(differ, 0) << at.x << "," << at.y << " " << rotation;
    }
  }
  // At x 260 the image starts on the right edge of the 260-wide context.
  EXPECT_FALSE(m.PaintTo(dc, 260, 0));  // wholly off the context
  ASSERT_TRUE(m.SetRotation(90));
  dc.Fill(0xFF336699u);
  ASSERT_TRUE(m.PaintTo(dc, 30, 20));
  // At 90° the ring knob moves to (154, 86): (161, 87) shows it, and (93, 19), where it stood at
  // 0°, shows only the picture.
  EXPECT_EQ(dc.Pixel(30 + 161, 20 + 87), expected(161, 87, TPoint{154, 86}));
  EXPECT_EQ(dc.Pixel(30 + 93, 20 + 19), expected(93, 19, TPoint{}, false));
  EXPECT_NE(expected(161, 87, TPoint{154, 86}), expected(161, 87, TPoint{}, false));
}

}  // namespace
}  // namespace view_grabber_test
