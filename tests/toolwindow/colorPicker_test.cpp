/*
 * Exercises the colour picker's pure functions and drawing. The Calc*Layout functions turn a
 * window size into rectangles for each picker shape. The *Values, *PartAt and *IndexAt functions
 * map a mouse pixel to a part and a pair of component values. The *Markers functions map a
 * TColorPickerValue back to marker image positions. The Draw* functions fill a TMemoryGraphic,
 * which is checked pixel by pixel against the toolkit's own gradient fills, and the scalar and
 * SSE2 row kernels are checked against each other on random input.
 */
#include "main/toolwindow/colorPicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "main/toolwindow/colorPickerRows.h"
#include "main/ui/appearance.h"

namespace {

// Hue is measured in radians here: hue ends of bars and sliders are expected to equal exactly this
// float, so it is narrowed once from the double constant.
constexpr float kTwoPi = float(2.0 * std::numbers::pi);
// Marker image width handed to every layout; markers are centred with kPosW / 2, so 5 pixels left
// of the marked pixel.
constexpr int32_t kPosW = 11;

// Right and bottom edges are exclusive throughout these tests: the last pixel of a rectangle is x1
// - 1, y1 - 1.
sRect R(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  sRect r{};
  r.x0 = x0;
  r.y0 = y0;
  r.x1 = x1;
  r.y1 = y1;
  return r;
}

// Checks each edge on its own so a failure names the edge that differs.
void ExpectRect(const sRect& got, const sRect& want) {
  EXPECT_EQ(got.x0, want.x0);
  EXPECT_EQ(got.y0, want.y0);
  EXPECT_EQ(got.x1, want.x1);
  EXPECT_EQ(got.y1, want.y1);
}

// Goes through TColorManager so the rgb and hsl arrays agree with the given HSV values; only the
// space is overwritten afterwards, defaulting to cpHSV.
TColorPickerValue HSV(float h, float s, float v, TColorPickerSpace space = cpHSV) {
  TColorManager m;
  m.SetHSV(h, s, v);
  TColorPickerValue c = m.GetColors();
  c.space = space;
  return c;
}

// Keeps whatever space GetColors reports, unlike HSV, which sets one.
TColorPickerValue HSL(float h, float s, float l) {
  TColorManager m;
  m.SetHSL(h, s, l);
  return m.GetColors();
}

// ---- Layout ----

TEST(ColorPickerLayout, AreaAndDiscPickersAtTwoSizes) {
  // Window size in, expected picker size and centring margin out.
  struct Case {
    int32_t w, h;
    int32_t aw, ah;
    TPoint margin;
  };
  // The picker is a square of side min(h, w - 18) plus 18 columns for the bar. For 200x150 that is
  // 150 + 18 = 168, and the margin is (200 - 168) / 2 = 16. For 100x200 the side is 100 - 18 = 82,
  // centred with (200 - 82) / 2 = 59.
  const Case cases[] = {
      {200, 150, 168, 150, {16, 0}}, {300, 100, 118, 100, {91, 0}}, {100, 200, 100, 82, {0, 59}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const TAreaPickerLayout a = CalcAreaPickerLayout(c.w, c.h, kPosW);
    EXPECT_EQ(a.width, c.aw);
    EXPECT_EQ(a.height, c.ah);
    // Both rectangles are inset 5 pixels; for height 150 the square is 5..145. The bar is kPosW =
    // 11 wide, ending 4 pixels before the right edge: 153..164 for width 168.
    ExpectRect(a.square, R(5, 5, c.ah - 5, c.ah - 5));
    ExpectRect(a.bar, R(c.aw - 15, 5, c.aw - 4, c.ah - 5));
    const TPoint m = PickerMargin(c.w, c.h, a.width, a.height);
    EXPECT_EQ(m.x, c.margin.x);
    EXPECT_EQ(m.y, c.margin.y);
    // The disc picker must share the area picker's geometry exactly, with the disc in the square's
    // box.
    const TCirclePickerLayout d = CalcCirclePickerLayout(c.w, c.h, kPosW);
    EXPECT_EQ(d.width, c.aw);
    EXPECT_EQ(d.height, c.ah);
    ExpectRect(d.disc, a.square);
    ExpectRect(d.bar, a.bar);
  }
}

TEST(ColorPickerLayout, RingPickerInnerAreaSitsInsideTheRing) {
  for (int32_t side : {120, 266}) {
    for (bool hsv : {true, false}) {
      SCOPED_TRACE(testing::Message() << side << (hsv ? " HSV" : " HSL"));
      // The window is 40 wider than tall, so the height limits the picker and the width comes out
      // equal to side.
      const TTrianglePickerLayout L = CalcTrianglePickerLayout(side + 40, side, kPosW, hsv);
      EXPECT_EQ(L.width, side);
      // Diameter of the circle inside the ring, with integer division: for side 200, 200 - 50 - 11
      // - 1 = 138.
      const double c = side - side / 4 - kPosW - 1;
      const double cx = side / 2.0;
      // Every corner of the area's box lies within the inscribed circle.
      for (int32_t x : {L.area.x0, L.area.x1}) {
        for (int32_t y : {L.area.y0, L.area.y1}) {
          if (!hsv && x == L.area.x1) continue;  // the apex only touches the middle
          // One pixel of slack for rounding the corners to whole pixels.
          EXPECT_LE(std::hypot(x - cx, y - cx), c / 2.0 + 1.0);
        }
      }
      // Guards against a degenerate, too small inner area.
      EXPECT_GT(L.area.x1 - L.area.x0, side / 3);
      // The inner area and the ring are different parts.
      EXPECT_EQ(TrianglePickerPartAt(L, side / 2, side / 2), tcpArea);
      EXPECT_EQ(TrianglePickerPartAt(L, side / 2, 1), tcpCircle);
      EXPECT_EQ(TrianglePickerPartAt(L, 0, 0), tcpNone);
      EXPECT_EQ(TrianglePickerPartAt(L, -1, side / 2), tcpNone);
    }
  }
  // The square's corners at 3 pi / 4 for W = 200: c = 138.
  const TTrianglePickerLayout sq = CalcTrianglePickerLayout(200, 200, kPosW, true);
  // Radius 69 at 3 pi / 4 puts each corner about 48.8 pixels from the centre 100, hence 51 and
  // 148.
  ExpectRect(sq.area, R(51, 51, 148, 148));
  // The HSL triangle's apex points right: 100 + 69 = 169 for x1; the top and bottom lie about 59.8
  // above and below the centre.
  const TTrianglePickerLayout tri = CalcTrianglePickerLayout(200, 200, kPosW, false);
  // cos(2 pi / 3) in double lies a hair above -0.5, so the ceiling of
  // 200 - 69 takes the next pixel.
  ExpectRect(tri.area, R(66, 40, 169, 159));
}

// Slider layout arguments are window width and height, then the marker image's width and height (9
// by 7).
TEST(ColorPickerLayout, SliderPickerKeepsItsMinimumAndDropsATooLowField) {
  // Each of the three sliders takes 19 rows, so the height never drops below 3 * 19 = 57, even
  // when the window is only 40 high.
  const TSliderPickerLayout low = CalcSliderPickerLayout(200, 40, 9, 7);
  EXPECT_EQ(low.height, 57);
  EXPECT_FALSE(low.hasField);
  const TSliderPickerLayout tall = CalcSliderPickerLayout(200, 120, 9, 7);
  EXPECT_EQ(tall.height, 120);
  EXPECT_TRUE(tall.hasField);
  // The sliders run from x 4 to w - 4. Each slider box is 16 rows tall, and its gradient ramp is
  // the top 7 of them. The field starts below the third slider and ends 4 rows above the bottom.
  ExpectRect(tall.field, R(4, 62, 196, 116));
  for (int32_t i = 0; i < 3; ++i) {
    ExpectRect(tall.bars[i], R(4, 5 + 19 * i, 196, 21 + 19 * i));
    ExpectRect(tall.ramps[i], R(4, 5 + 19 * i, 196, 12 + 19 * i));
  }
  // A width of 3 is raised to a minimum width of 10.
  EXPECT_EQ(CalcSliderPickerLayout(3, 10, 9, 7).width, 10);
  // The field needs more than four rows.
  EXPECT_FALSE(CalcSliderPickerLayout(100, 70, 9, 7).hasField);
  EXPECT_TRUE(CalcSliderPickerLayout(100, 71, 9, 7).hasField);
}

TEST(ColorPickerKinds, SpacesAndDefaults) {
  // Each kind's spaces form a bit set. Kind 0 has the nine low bits set; kind 4 is out of range
  // and yields an empty set.
  EXPECT_EQ(ColorPickerKindSpaces(0), 511);
  EXPECT_EQ(ColorPickerKindSpaces(1), 73);
  EXPECT_EQ(ColorPickerKindSpaces(2), 72);
  EXPECT_EQ(ColorPickerKindSpaces(3), 432);
  EXPECT_EQ(ColorPickerKindSpaces(4), 0);
  EXPECT_EQ(ColorPickerKindDefaultSpace(0), cpHSV);
  EXPECT_EQ(ColorPickerKindDefaultSpace(1), cpRGB);
  EXPECT_EQ(ColorPickerKindDefaultSpace(2), cpHSL);
  EXPECT_EQ(ColorPickerKindDefaultSpace(3), cpLHS);
  EXPECT_FALSE(ColorPickerSpaceIn(432, cpHSL));
  EXPECT_TRUE(ColorPickerSpaceIn(432, cpLHS));
  // Space 9 lies outside the nine bits that 511 covers.
  EXPECT_FALSE(ColorPickerSpaceIn(511, TColorPickerSpace(9)));
  // Bar, horizontal, vertical in model order.
  EXPECT_EQ(ColorPickerAxisComponent(cpGRB, 0), 1);
  EXPECT_EQ(ColorPickerAxisComponent(cpVHS, 2), 1);
  EXPECT_EQ(ColorPickerAxisComponent(cpLHS, 0), 2);
}

// ---- Mouse to value ----

TEST(ColorPickerMouse, AreaCornersGiveTheLimits) {
  const TAreaPickerLayout L = CalcAreaPickerLayout(200, 150, kPosW);
  const sRect& s = L.square;
  const sRect& b = L.bar;
  for (TColorPickerSpace sp : {cpRGB, cpHSV, cpSHV, cpLHS}) {
    SCOPED_TRACE(int(sp));
    // Only spaces with hue on the horizontal axis run that axis up to 2 pi; the other axes run
    // 0..1.
    const bool hueH = sp == cpSHV || sp == cpLHS;
    const float hiH = hueH ? kTwoPi : 1.0f;
    // Top left gives the lowest horizontal and highest vertical value, because the vertical axis
    // grows upwards. The bottom-right corner is sampled at its last pixel, x1 - 1 and y1 - 1.
    const TPickerPair tl = AreaPickerSquareValues(L, sp, s.x0, s.y0);
    const TPickerPair br = AreaPickerSquareValues(L, sp, s.x1 - 1, s.y1 - 1);
    EXPECT_EQ(tl.a, 0.0f);
    EXPECT_EQ(tl.b, 1.0f);
    EXPECT_EQ(br.a, hiH);
    EXPECT_EQ(br.b, 0.0f);
    // Far outside is clamped.
    const TPickerPair far = AreaPickerSquareValues(L, sp, s.x1 + 50, s.y0 - 50);
    EXPECT_EQ(far.a, hiH);
    EXPECT_EQ(far.b, 1.0f);
    // Among these four spaces only cpHSV puts hue on the bar.
    const float hiBar = (sp == cpHSV) ? kTwoPi : 1.0f;
    EXPECT_EQ(AreaPickerBarValue(L, sp, b.y0), hiBar);
    EXPECT_EQ(AreaPickerBarValue(L, sp, b.y1 - 1), 0.0f);
    EXPECT_EQ(AreaPickerBarValue(L, sp, b.y1 + 9), 0.0f);
  }
  // PartAt treats x1 as outside, matching the exclusive edges.
  EXPECT_EQ(AreaPickerPartAt(L, s.x0, s.y0), cpSquare);
  EXPECT_EQ(AreaPickerPartAt(L, s.x1, s.y0), cpNone);
  EXPECT_EQ(AreaPickerPartAt(L, b.x1 - 1, b.y1 - 1), cpBar);
  EXPECT_EQ(AreaPickerPartAt(L, b.x1, b.y1 - 1), cpNone);
}

TEST(ColorPickerMouse, DiscAndBarLimits) {
  const TCirclePickerLayout L = CalcCirclePickerLayout(200, 150, kPosW);
  const int32_t D = L.height;
  // The disc maps the angle to a and the distance from the centre to b: the centre is 0, and the
  // right rim at disc.x1 is 1 at angle 0.
  const TPickerPair centre = CirclePickerDiscValues(L, kPosW, D / 2, D / 2);
  EXPECT_EQ(centre.b, 0.0f);
  const TPickerPair right = CirclePickerDiscValues(L, kPosW, L.disc.x1, D / 2);
  EXPECT_EQ(right.b, 1.0f);
  EXPECT_EQ(right.a, 0.0f);
  // Angles grow counter-clockwise, since y grows downwards: straight up is a quarter turn.
  const TPickerPair top = CirclePickerDiscValues(L, kPosW, D / 2, 0);
  EXPECT_FLOAT_EQ(top.a, kTwoPi / 4.0f);
  EXPECT_EQ(CirclePickerBarValue(L, L.bar.y0), 1.0f);
  EXPECT_EQ(CirclePickerBarValue(L, L.bar.y1 - 1), 0.0f);
}

TEST(ColorPickerMouse, SliderEndsAndField) {
  const TSliderPickerLayout L = CalcSliderPickerLayout(200, 120, 9, 7);
  // Positions left of the slider clamp to 0. The last pixel gives the full range: 2 pi for HSV's
  // hue slider, 1 for an RGB channel.
  EXPECT_EQ(SliderPickerValue(L, cpHSV, 0, L.bars[0].x0 - 3), 0.0f);
  EXPECT_EQ(SliderPickerValue(L, cpHSV, 0, L.bars[0].x1 - 1), kTwoPi);
  EXPECT_EQ(SliderPickerValue(L, cpRGB, 0, L.bars[0].x1 - 1), 1.0f);
  EXPECT_EQ(SliderPickerValue(L, cpHSL, 2, L.bars[2].x1 + 5), 1.0f);
  // The first slider starts at y 5, and its hit zone reaches from y 3 down.
  EXPECT_EQ(SliderPickerIndexAt(L, 0, 3), 0);  // two rows above the first slider
  EXPECT_EQ(SliderPickerIndexAt(L, 0, 2), -1);
  // y 59 equals bars[2].y1, yet still counts as slider 2. Index 3 is the field, but only within
  // its columns: x 1 lies left of field.x0 = 4.
  EXPECT_EQ(SliderPickerIndexAt(L, 50, 59), 2);
  EXPECT_EQ(SliderPickerIndexAt(L, 50, 62), 3);
  EXPECT_EQ(SliderPickerIndexAt(L, 1, 62), -1);
  // Clamping lands on the field's last pixel row, y1 - 1, not on y1.
  const TPoint c = SliderPickerClampToField(L, -10, 500);
  EXPECT_EQ(c.x, L.field.x0);
  EXPECT_EQ(c.y, L.field.y1 - 1);
}

TEST(ColorPickerMouse, TriangleHslRegions) {
  const TTrianglePickerLayout L = CalcTrianglePickerLayout(200, 200, kPosW, false);
  const sRect& a = L.area;
  // Vertical middle of the triangle's box, the row where the apex sits.
  const int32_t mid = (a.y0 + a.y1) / 2;
  // Far left: no saturation, lightness from the height.
  const TPickerPair left = TrianglePickerAreaValues(L, false, a.x0 - 30, a.y1 - 1);
  EXPECT_EQ(left.a, 0.0f);
  EXPECT_EQ(left.b, 0.0f);
  const TPickerPair leftTop = TrianglePickerAreaValues(L, false, a.x0 - 30, a.y0 - 40);
  EXPECT_EQ(leftTop.b, 1.0f);
  // Beyond the bottom-left corner black, beyond the top-left white.
  const TPickerPair black = TrianglePickerAreaValues(L, false, a.x0 + 3, a.y1 + 60);
  EXPECT_EQ(black.a, 0.0f);
  EXPECT_EQ(black.b, 0.0f);
  const TPickerPair white = TrianglePickerAreaValues(L, false, a.x0 + 3, a.y0 - 60);
  EXPECT_EQ(white.a, 0.0f);
  EXPECT_EQ(white.b, 1.0f);
  // Beyond the apex the pure hue.
  const TPickerPair apex = TrianglePickerAreaValues(L, false, a.x1 + 30, mid);
  EXPECT_EQ(apex.a, 1.0f);
  EXPECT_EQ(apex.b, 0.5f);
  // Inside: the left edge has no saturation; the middle row reaches it.
  const TPickerPair edge = TrianglePickerAreaValues(L, false, a.x0, mid);
  EXPECT_EQ(edge.a, 0.0f);
  // Beside a slanted edge the point is projected onto it: saturation 1.
  const TPickerPair beside = TrianglePickerAreaValues(L, false, (a.x0 + a.x1) / 2, a.y0 + 2);
  EXPECT_GT(beside.b, 0.5f);
  EXPECT_LE(beside.a, 1.0f);
  EXPECT_GT(beside.a, 0.9f);
  // HSV square corners.
  const TTrianglePickerLayout S = CalcTrianglePickerLayout(200, 200, kPosW, true);
  const TPickerPair tl = TrianglePickerAreaValues(S, true, S.area.x0, S.area.y0);
  const TPickerPair br = TrianglePickerAreaValues(S, true, S.area.x1 - 1, S.area.y1 - 1);
  EXPECT_EQ(tl.a, 0.0f);
  EXPECT_EQ(tl.b, 1.0f);
  EXPECT_EQ(br.a, 1.0f);
  EXPECT_EQ(br.b, 0.0f);
  // Ring hue follows the same angle rule as the disc: 0 to the right of the centre, a quarter turn
  // straight up.
  EXPECT_FLOAT_EQ(TrianglePickerRingHue(S, 199, 100), 0.0f);
  EXPECT_FLOAT_EQ(TrianglePickerRingHue(S, 100, 0), kTwoPi / 4.0f);
}

// ---- Markers ----

TEST(ColorPickerMarkers, AreaMarkerFollowsTheClick) {
  // Height 101 gives an odd side, to catch off-by-one rounding in the marker placement.
  for (int32_t h : {150, 101}) {
    const TAreaPickerLayout L = CalcAreaPickerLayout(300, h, kPosW);
    const sRect& s = L.square;
    for (TColorPickerSpace sp : {cpHSV, cpSHL, cpRGB}) {
      for (int32_t k = 0; k < 5; ++k) {
        // Five points on the diagonal from bottom left (k = 0) to top right (k = 4), whose values
        // are then fed back through the marker function.
        const int32_t x = s.x0 + (s.x1 - 1 - s.x0) * k / 4;
        const int32_t y = s.y0 + (s.y1 - 1 - s.y0) * (4 - k) / 4;
        const TPickerPair p = AreaPickerSquareValues(L, sp, x, y);
        TColorPickerValue v{};
        v.space = sp;
        // Model 0 stores its components in rgb, model 1 in hsv, and the others in hsl.
        float* t = ColorPickerModel(sp) == 0 ? v.rgb : ColorPickerModel(sp) == 1 ? v.hsv : v.hsl;
        t[ColorPickerAxisComponent(sp, 1)] = p.a;
        t[ColorPickerAxisComponent(sp, 2)] = p.b;
        const TAreaPickerMarkers m = AreaPickerMarkers(L, sp, v, kPosW);
        // The marker image's middle sits on the clicked pixel.
        const bool hueEnd = ColorPickerAxisComponent(sp, 1) == 0 && sp >= cpHSV && k == 4;
        EXPECT_EQ(m.area.x + kPosW / 2, hueEnd ? s.x1 - 1 : x) << int(sp) << " " << k;
        EXPECT_EQ(m.area.y + kPosW / 2, y);
      }
    }
  }
}

TEST(ColorPickerMarkers, HueBelowZeroStandsWhereItsTurnDoes) {
  const TAreaPickerLayout L = CalcAreaPickerLayout(200, 150, kPosW);
  // -2 pi / 3 and 4 pi / 3 are the same turn and must give the same marker, on the bar (cpHSV) and
  // on the horizontal axis (cpSHV).
  const TAreaPickerMarkers a = AreaPickerMarkers(L, cpHSV, HSV(-kTwoPi / 3.0f, 1, 1), kPosW);
  const TAreaPickerMarkers b = AreaPickerMarkers(L, cpHSV, HSV(2.0f * kTwoPi / 3.0f, 1, 1), kPosW);
  EXPECT_EQ(a.bar.y, b.bar.y);
  const TAreaPickerMarkers c = AreaPickerMarkers(L, cpSHV, HSV(-kTwoPi / 3.0f, 1, 1), kPosW);
  const TAreaPickerMarkers d = AreaPickerMarkers(L, cpSHV, HSV(2.0f * kTwoPi / 3.0f, 1, 1), kPosW);
  EXPECT_EQ(c.area.x, d.area.x);
  // A hue of 2 pi (the top of the bar) stands at the top.
  EXPECT_EQ(AreaPickerMarkers(L, cpHSV, HSV(kTwoPi, 1, 1), kPosW).bar.y, 0);
  EXPECT_EQ(AreaPickerMarkers(L, cpHSV, HSV(kTwoPi, 1, 1), kPosW).bar.x, 153);
}

TEST(ColorPickerMarkers, DiscSliderAndRingMarkers) {
  const TCirclePickerLayout C = CalcCirclePickerLayout(200, 150, kPosW);
  // Radius 0: the middle of the disc.
  TColorPickerValue grey = HSL(0.0f, 0.0f, 0.5f);
  const TCirclePickerMarkers centre = CirclePickerMarkers(C, cpLHS, grey, kPosW, kPosW);
  // The marker's left edge for the centre of a 150 disc: (150 - 11) / 2 + 1 = 70.
  EXPECT_EQ(centre.disc.x, (C.height - kPosW) / 2 + 1);
  EXPECT_EQ(centre.disc.x, centre.disc.y);
  EXPECT_EQ(centre.bar.x, C.height + 3);
  // Lightness 0.5 sits halfway along the bar's 150 - 11 = 139 positions: 139 / 2 = 69, rounded up
  // to 70 because 139 is odd.
  const int32_t n = C.height - 11;
  EXPECT_EQ(centre.bar.y, n / 2 + (n % 2 ? 1 : 0));
  // Saturation 1 at hue 0: the right rim.
  const TCirclePickerMarkers rim = CirclePickerMarkers(C, cpLHS, HSL(0, 1, 0.5f), kPosW, kPosW);
  EXPECT_EQ(rim.disc.x + kPosW / 2, C.disc.x1 - 1);
  EXPECT_EQ(rim.disc.y, centre.disc.y);

  const TSliderPickerLayout S = CalcSliderPickerLayout(200, 120, 9, 7);
  TColorPickerValue red{};
  red.rgb[0] = 1.0f;
  // Red at 1 puts slider 0's marker at the right end, and green at 0 puts slider 1's at the left.
  // x + 4 is the centre of the 9 wide marker.
  const TPickerMarker r0 = SliderPickerMarker(S, cpRGB, red, 0, 9, 7);
  const TPickerMarker g0 = SliderPickerMarker(S, cpRGB, red, 1, 9, 7);
  EXPECT_EQ(r0.x + 4, S.bars[0].x1 - 1);
  EXPECT_EQ(g0.x + 4, S.bars[1].x0);
  // The 7 rows of the marker sit at the bottom of the slider box, below the ramp.
  EXPECT_EQ(r0.y, S.bars[0].y1 - 7);

  const TTrianglePickerLayout T = CalcTrianglePickerLayout(200, 200, kPosW, true);
  // Full saturation and value put the area marker at the top-right corner; hue 0 puts the ring
  // marker right of the centre, vertically centred at (200 - 11 + 1) / 2 = 95.
  const TTrianglePickerMarkers t = TrianglePickerMarkers(T, true, HSV(0, 1, 1), kPosW, kPosW);
  EXPECT_EQ(t.area.x, T.area.x1 - 1 - kPosW / 2);
  EXPECT_EQ(t.area.y, T.area.y0 - kPosW / 2);
  EXPECT_GT(t.ring.x, 170);
  EXPECT_EQ(t.ring.y, (200 - kPosW + 1) / 2);
}

// ---- Drawing ----

TEST(ColorPickerDraw, DiscPickerLeavesTheCornersAndTheGapUndrawn) {
  const TCirclePickerLayout L = CalcCirclePickerLayout(200, 150, kPosW);
  // SetSize is called before drawing; the part test reads the drawn surface, so undrawn pixels
  // count as nothing.
  TMemoryGraphic work(SysColor32BtnFaceClear);
  ASSERT_TRUE(work.SetSize(L.width, L.height));
  ASSERT_TRUE(DrawCirclePicker(work, L, cpLHS, HSL(1.0f, 0.5f, 0.5f), true));
  const int32_t D = L.height;
  EXPECT_EQ(CirclePickerPartAt(L, work, 0, 0), ccpNone);
  // Columns 149 and 150 lie between the disc (5..145) and the bar (153..164).
  EXPECT_EQ(CirclePickerPartAt(L, work, D - 1, D / 2), ccpNone);
  EXPECT_EQ(CirclePickerPartAt(L, work, D, D / 2), ccpNone);
  EXPECT_EQ(CirclePickerPartAt(L, work, D / 2, D / 2), ccpCircle);
  EXPECT_EQ(CirclePickerPartAt(L, work, L.bar.x0 + 2, D / 2), ccpBar);
  EXPECT_EQ(CirclePickerPartAt(L, work, L.width, D / 2), ccpNone);
  EXPECT_EQ(CirclePickerPartAt(L, work, -1, D / 2), ccpNone);
}

// The picture's gradients equal the toolkit's fills copied in, space by space.
TEST(ColorPickerDraw, AreaGradientsEqualTheToolkitFills) {
  const TAreaPickerLayout L = CalcAreaPickerLayout(200, 150, kPosW);
  const TColorPickerValue hsv = HSV(2.5f, 0.6f, 0.7f);
  const TColorPickerValue hsl = HSL(4.0f, 0.3f, 0.35f);
  // Relies on the spaces from cpHSV to cpLHS being consecutive, the HSV ones first up to cpVHS; sp
  // % 3 selects which component the bar shows.
  for (int32_t sp = cpHSV; sp <= cpLHS; ++sp) {
    for (bool change : {true, false}) {
      SCOPED_TRACE(testing::Message() << sp << " " << change);
      const auto space = TColorPickerSpace(sp);
      const bool isHSV = sp <= cpVHS;
      const TColorPickerValue v = isHSV ? hsv : hsl;
      const float* t = isHSV ? v.hsv : v.hsl;
      // Value 1 in HSV or lightness 0.5 in HSL gives the pure colour of a hue.
      const float full = isHSV ? 1.0f : 0.5f;
      TMemoryGraphic got(L.width, L.height, SysColor32BtnFaceClear);
      ASSERT_TRUE(DrawAreaPicker(got, L, space, v, change));
      TMemoryGraphic want(L.width, L.height, SysColor32BtnFaceClear);
      const auto C = BlendCopy;
      switch (sp % 3) {
        case 0:
          want.FillSaturationValueRectangle(L.square, t[0], 1, adLeftRight, adBottomTop, C, C,
                                            isHSV);
          // With the flag off, the hue bar ignores the current saturation and value and shows pure
          // hues.
          want.FillHueRectangle(L.bar, 0, change ? t[1] : 1, change ? t[2] : full, 1, adBottomTop,
                                C, C, isHSV);
          break;
        case 1:
          want.FillHueValueRectangle(L.square, 0, t[1], 1, adLeftRight, adBottomTop, C, C, isHSV);
          want.FillSaturationRectangle(L.bar, t[0], change ? t[2] : full, 1, adBottomTop, C, C,
                                       isHSV);
          break;
        default:
          want.FillHueSaturationRectangle(L.square, 0, t[2], 1, adLeftRight, adBottomTop, C, C,
                                          isHSV);
          // A value or lightness bar with the flag off uses saturation 0, a grey ramp.
          want.FillValueRectangle(L.bar, t[0], change ? t[1] : 0, 1, adBottomTop, C, C, isHSV);
          break;
      }
      for (const sRect& r : {L.square, L.bar}) {
        for (int32_t y = r.y0; y < r.y1; ++y) {
          for (int32_t x = r.x0; x < r.x1; ++x) {
            ASSERT_EQ(got.Seek(x, y)->bgra(), want.Seek(x, y)->bgra()) << x << "," << y;
          }
        }
      }
      // The frame just outside the square.
      EXPECT_EQ(*got.Seek(L.square.x0 - 1, L.square.y0 + 3), SysColor32WindowFrame);
      EXPECT_EQ(*got.Seek(L.square.x0 - 2, L.square.y0 + 3), SysColor32BtnShadow);
      // The window corner is left transparent.
      EXPECT_EQ(got.Seek(0, 0)->a, 0);
    }
  }
}

// Every pixel of R equal in both surfaces.
void ExpectSamePixels(const TMemoryGraphic& got, const TMemoryGraphic& want, const sRect& R) {
  // ASSERT_EQ inside a void helper returns from the helper only, at the first mismatch; the
  // calling test goes on.
  for (int32_t y = R.y0; y < R.y1; ++y) {
    for (int32_t x = R.x0; x < R.x1; ++x) {
      ASSERT_EQ(got.Seek(x, y)->bgra(), want.Seek(x, y)->bgra()) << x << "," << y;
    }
  }
}

// The sliders and the field equal the toolkit's fills, with the slider colours
// on (the other components current) and off (fixed values).
TEST(ColorPickerDraw, SliderGradientsEqualTheToolkitFills) {
  // The slider layout takes its marker size from this appearance image, as the drawing does.
  const TMemoryGraphic& pos = AppearanceManager().GetPosImage(3);
  const TSliderPickerLayout L = CalcSliderPickerLayout(200, 120, pos.Width(), pos.Height());
  ASSERT_TRUE(L.hasField);
  // 0.2, 0.4 and 0.6 of 255 round to these bytes.
  const TColorPickerValue rgb = RGBToPickerColor(0.2f, 0.4f, 0.6f);  // bytes 51, 102, 153
  const TColorPickerValue hsv = HSV(2.5f, 0.6f, 0.7f);
  const TColorPickerValue hsl = HSL(4.0f, 0.3f, 0.35f);
  const auto C = BlendCopy;
  for (TColorPickerSpace space : {cpRGB, cpHSV, cpHSL}) {
    for (bool change : {true, false}) {
      SCOPED_TRACE(testing::Message() << int(space) << " " << change);
      const TColorPickerValue v = space == cpRGB ? rgb : space == cpHSV ? hsv : hsl;
      TMemoryGraphic got(L.width, L.height, SysColor32BtnFaceClear);
      ASSERT_TRUE(DrawSliderPicker(got, L, space, v, change));
      TMemoryGraphic want(L.width, L.height, SysColor32BtnFaceClear);
      if (space == cpRGB) {
        // From the channel at 0 to the channel at 255, the others current or
        // black.
        const uint8_t r = change ? 51 : 0, g = change ? 102 : 0, b = change ? 153 : 0;
        const auto rgbColour = [](uint8_t R, uint8_t G, uint8_t B) {
          // MakeColor32 takes blue, green, red, alpha in that order.
          return MakeColor32(B, G, R, 255);
        };
        want.FillRectangle(L.ramps[0], rgbColour(0, g, b), rgbColour(255, g, b), adLeftRight, C, C);
        want.FillRectangle(L.ramps[1], rgbColour(r, 0, b), rgbColour(r, 255, b), adLeftRight, C, C);
        want.FillRectangle(L.ramps[2], rgbColour(r, g, 0), rgbColour(r, g, 255), adLeftRight, C, C);
      } else {
        const bool isHSV = space == cpHSV;
        const float* t = isHSV ? v.hsv : v.hsl;
        const float full = isHSV ? 1.0f : 0.5f;
        want.FillHueRectangle(L.ramps[0], 0, change ? t[1] : 1, change ? t[2] : full, 1,
                              adLeftRight, C, C, isHSV);
        want.FillSaturationRectangle(L.ramps[1], t[0], change ? t[2] : full, 1, adLeftRight, C, C,
                                     isHSV);
        want.FillValueRectangle(L.ramps[2], t[0], change ? t[1] : 0, 1, adLeftRight, C, C, isHSV);
      }
      // The field: HSL hue across, lightness up, at saturation 1, whatever
      // the space and the flag.
      want.FillHueValueRectangle(L.field, 0, 1, 1, adLeftRight, adBottomTop, C, C, false);
      for (const sRect& r : {L.ramps[0], L.ramps[1], L.ramps[2], L.field}) {
        ExpectSamePixels(got, want, r);
        // Frame just outside, bevel one further.
        EXPECT_EQ(*got.Seek(r.x0 - 1, r.y0 + 2), SysColor32WindowFrame);
        EXPECT_EQ(*got.Seek(r.x0 - 2, r.y0 + 2), SysColor32BtnShadow);
        // On the right the highlight sits one pixel past x1, with the frame at x1 itself.
        EXPECT_EQ(*got.Seek(r.x1 + 1, r.y0 + 2), SysColor32BtnHighlight);
      }
      // The marker rows below each gradient stay undrawn.
      EXPECT_EQ(got.Seek(L.bars[1].x0 + 20, L.bars[1].y1 - 1)->a, 0);
    }
  }
}

// The disc's inside and the bar equal the toolkit's fills, with the slider
// colour on and off; the rim is left to the anti-aliasing over the outlines.
TEST(ColorPickerDraw, DiscGradientsEqualTheToolkitFills) {
  const TCirclePickerLayout L = CalcCirclePickerLayout(200, 150, kPosW);
  const TColorPickerValue hsv = HSV(2.5f, 0.6f, 0.7f);
  const TColorPickerValue hsl = HSL(4.0f, 0.3f, 0.35f);
  const auto C = BlendCopy;
  const auto Lerp = LerpByteSingle;
  const int32_t side = L.disc.x1 - L.disc.x0;
  // Centre of the disc's pixel grid, for the distance test below.
  const double mid = L.disc.x0 + (side - 1) / 2.0;
  for (TColorPickerSpace space : {cpSHV, cpVHS, cpSHL, cpLHS}) {
    for (bool change : {true, false}) {
      SCOPED_TRACE(testing::Message() << int(space) << " " << change);
      const bool isHSV = space == cpSHV || space == cpVHS;
      const TColorPickerValue v = isHSV ? hsv : hsl;
      const float* t = isHSV ? v.hsv : v.hsl;
      TMemoryGraphic got(L.width, L.height, SysColor32BtnFaceClear);
      ASSERT_TRUE(DrawCirclePicker(got, L, space, v, change));
      TMemoryGraphic want(L.width, L.height, SysColor32BtnFaceClear);
      const TPoint at{L.disc.x0, L.disc.y0};
      if (space == cpSHV || space == cpSHL) {
        // Radius the value or lightness, at the current saturation; the bar
        // the saturation, at value 1 or lightness 0.5 when the flag is off.
        want.FillHueValueCircle(at, side, 0, t[1], 1, Lerp, Lerp, isHSV);
        want.FillSaturationRectangle(L.bar, t[0], change ? t[2] : (isHSV ? 1.0f : 0.5f), 1,
                                     adBottomTop, C, C, isHSV);
      } else {
        // Radius the saturation, at the current value or lightness; the bar
        // that component, at saturation 0 when the flag is off.
        want.FillHueSaturationCircle(at, side, 0, t[2], 1, Lerp, Lerp, isHSV);
        want.FillValueRectangle(L.bar, t[0], change ? t[1] : 0, 1, adBottomTop, C, C, isHSV);
      }
      ExpectSamePixels(got, want, L.bar);
      int32_t inside = 0;
      for (int32_t y = L.disc.y0; y < L.disc.y1; ++y) {
        for (int32_t x = L.disc.x0; x < L.disc.x1; ++x) {
          // Pixels within 2 of the rim are skipped, since anti-aliasing makes them differ from the
          // plain fill.
          if (std::hypot(x - mid, y - mid) > side / 2.0 - 2.0) continue;
          ++inside;
          ASSERT_EQ(got.Seek(x, y)->bgra(), want.Seek(x, y)->bgra()) << x << "," << y;
        }
      }
      // A circle fills pi / 4, about 0.785, of its box, so more than two thirds must have been
      // compared.
      EXPECT_GT(inside, side * side * 2 / 3);
      EXPECT_EQ(*got.Seek(L.bar.x0 - 1, L.bar.y0 + 3), SysColor32WindowFrame);
    }
  }
}

// The ring picker's inner area: in HSV the saturation-value square at the
// current hue in a grey outline; in HSL the triangle from white (top left)
// and black (bottom left) to the pure hue HSL (h, 1, 0.5) at the apex, over a
// grey edge.
TEST(ColorPickerDraw, RingPickerInnerAreaEqualsTheToolkitFills) {
  const int32_t W = 200;
  // E is used as the ring's width when the inner circle is checked.
  const int32_t E = W / 8;
  const auto C = BlendCopy;
  const auto Lerp = LerpByteSingle;
  const TColor32 grey = MakeColor32(128, 128, 128, 255);
  // Inside the grey circle that lines the ring.
  const auto insideRing = [&](int32_t x, int32_t y) {
    // For W = 200 the radius is (200 - 2 - 50) / 2 - 2 = 72: only pixels clear of the ring's inner
    // line are compared.
    return std::hypot(x - W / 2.0, y - W / 2.0) < (W - 2 - 2 * E) / 2.0 - 2.0;
  };
  for (float h : {1.0f, 4.5f}) {
    SCOPED_TRACE(h);
    {
      const TTrianglePickerLayout L = CalcTrianglePickerLayout(W, W, kPosW, true);
      TMemoryGraphic got(W, W, SysColor32BtnFaceClear);
      ASSERT_TRUE(DrawTrianglePicker(got, L, true, HSV(h, 0.2f, 0.3f)));
      TMemoryGraphic want(W, W, SysColor32BtnFaceClear);
      want.FillSaturationValueRectangle(L.area, h, 1, adLeftRight, adBottomTop, C, C, true);
      ExpectSamePixels(got, want, L.area);
      EXPECT_EQ(*got.Seek(L.area.x0 - 1, L.area.y0 + 5), grey);
      EXPECT_EQ(*got.Seek(L.area.x1, L.area.y1 - 5), grey);
    }
    const TTrianglePickerLayout L = CalcTrianglePickerLayout(W, W, kPosW, false);
    TMemoryGraphic got(W, W, SysColor32BtnFaceClear);
    ASSERT_TRUE(DrawTrianglePicker(got, L, false, HSL(h, 0.2f, 0.3f)));
    TColor32 apex{0, 0, 0, 255};
    // The apex colour is computed directly as bytes of HSL (h, 1, 0.5).
    SingleToRGBBytes(h, 1.0f, 0.5f, apex.r, apex.g, apex.b);
    TMemoryGraphic want(W, W, SysColor32BtnFaceClear);
    // The triangle's box grown by one and moved right by one.
    const sRect edge = R(L.area.x0, L.area.y0 - 1, L.area.x1 + 2, L.area.y1 + 1);
    want.FillIsoscelesTriangle(edge, grey, adLeftRight, Lerp, Lerp);
    // One grey column left of the grown box completes the edge on the left.
    want.FillRectangle(R(edge.x0 - 1, edge.y0, edge.x0, edge.y1), grey, C, C);
    want.FillIsoscelesTriangle(L.area, Color32White, Color32Black, apex, adLeftRight, Lerp, Lerp);
    int32_t compared = 0;
    for (int32_t y = edge.y0; y < edge.y1; ++y) {
      for (int32_t x = edge.x0 - 1; x < edge.x1; ++x) {
        // Skips pixels the expected fills left empty, as well as those too close to or beyond the
        // ring.
        if (want.Seek(x, y)->a == 0 || !insideRing(x, y)) continue;
        ++compared;
        ASSERT_EQ(got.Seek(x, y)->bgra(), want.Seek(x, y)->bgra()) << x << "," << y;
      }
    }
    // More than half the box must have been compared, so an almost empty comparison cannot pass.
    EXPECT_GT(compared, (L.area.x1 - L.area.x0) * (L.area.y1 - L.area.y0) / 2);
    // The left side: light at the top, dark at the bottom, grey just left of it.
    EXPECT_GT(got.Seek(L.area.x0, L.area.y0 + 2)->r, 200);
    EXPECT_LT(got.Seek(L.area.x0, L.area.y1 - 3)->r, 55);
    EXPECT_EQ(*got.Seek(L.area.x0 - 1, (L.area.y0 + L.area.y1) / 2), grey);
  }
}

TEST(ColorPickerDraw, RgbAreaCornersAndBar) {
  const TAreaPickerLayout L = CalcAreaPickerLayout(200, 150, kPosW);
  TColorPickerValue v = RGBToPickerColor(0.2f, 0.4f, 0.6f);
  TMemoryGraphic g(L.width, L.height, SysColor32BtnFaceClear);
  ASSERT_TRUE(DrawAreaPicker(g, L, cpGRB, v, true));
  // Green is the bar: 255 at the top, 0 at the bottom, red and blue current.
  EXPECT_EQ(*g.Seek(L.bar.x0, L.bar.y0), MakeColor32(153, 255, 51, 255));
  EXPECT_EQ(*g.Seek(L.bar.x0, L.bar.y1 - 1), MakeColor32(153, 0, 51, 255));
  // Red grows to the right, blue upwards, green at its current byte.
  EXPECT_EQ(*g.Seek(L.square.x0, L.square.y1 - 1), MakeColor32(0, 102, 0, 255));
  EXPECT_EQ(*g.Seek(L.square.x1 - 1, L.square.y0), MakeColor32(255, 102, 255, 255));
  ASSERT_TRUE(DrawAreaPicker(g, L, cpGRB, v, false));
  // With the flag off the bar's red and blue drop to 0.
  EXPECT_EQ(*g.Seek(L.bar.x0, L.bar.y0), MakeColor32(0, 255, 0, 255));
}

TEST(ColorPickerDraw, NothingForAnEmptyPicture) {
  // A zero width gives an empty picture. Drawing it, or drawing onto a graphic that was never
  // sized, reports failure.
  const TAreaPickerLayout L = CalcAreaPickerLayout(0, 50, kPosW);
  TMemoryGraphic g(4, 4);
  EXPECT_FALSE(DrawAreaPicker(g, L, cpHSV, TColorPickerValue{}, true));
  TMemoryGraphic none;
  EXPECT_FALSE(DrawAreaPicker(none, CalcAreaPickerLayout(100, 100, kPosW), cpHSV,
                              TColorPickerValue{}, true));
}

// ---- Row kernels ----

TEST(ColorPickerRows, Sse2RowsEqualTheScalarRows) {
  // A fixed seed keeps every run and every failure repeatable.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
  std::uniform_real_distribution<float> hue(-10.0f, 10.0f);
  for (int32_t iter = 0; iter < 4000; ++iter) {
    SCOPED_TRACE(iter);
    TPickerRowParams rowParams;
    // Every fifth iteration uses HSL.
    rowParams.hsv = iter % 5 != 0;
    // Every seventh iteration uses a hue at an exact multiple of a sixth of a turn; the others
    // range over several turns both ways.
    rowParams.fixed[0] = iter % 7 == 0 ? float(iter % 6) * kTwoPi / 6.0f : hue(rng);
    rowParams.fixed[1] = unit(rng);
    // Every eleventh iteration feeds NaN as the third component; unit draws values slightly
    // outside 0..1.
    rowParams.fixed[2] = iter % 11 == 0 ? std::nanf("") : unit(rng);
    // iter % 9 == 1 implies iter % 3 == 1, so the two tests never overlap. The hue varies in about
    // one iteration in nine, component 2 in one in three, and component 1 in the rest.
    rowParams.varying = iter % 3 == 0 ? 2 : (iter % 9 == 1 ? 0 : 1);
    rowParams.ramp.hue = rowParams.varying == 0;
    rowParams.ramp.reversed = iter % 2 == 0;
    rowParams.ramp.length = 1 + int32_t(rng() % 300);
    // A row may start anywhere in the ramp and always runs to its end, so the kernels' handling of
    // a partial first block is covered.
    const int32_t first = int32_t(rng() % uint32_t(rowParams.ramp.length));
    const int32_t count = rowParams.ramp.length - first;
    std::vector<TColor32> a(static_cast<size_t>(count)), b(static_cast<size_t>(count));
    picker_model_row_bgra_scalar(a.data(), first, count, rowParams);
    picker_model_row_bgra_sse2(b.data(), first, count, rowParams);
    for (int32_t i = 0; i < count; ++i)
      ASSERT_EQ(a[size_t(i)].bgra(), b[size_t(i)].bgra()) << i;
  }
}

TEST(ColorPickerRows, RampsRunAsTheToolkitFills) {
  // A value ramp reaches 1 at its last index (4 of 5), a reversed one at index 0, and a
  // single-pixel ramp gives 1.
  EXPECT_EQ(PickerRampValue(TPickerRamp{false, false, 5}, 4), 1.0f);
  EXPECT_EQ(PickerRampValue(TPickerRamp{false, true, 5}, 0), 1.0f);
  EXPECT_EQ(PickerRampValue(TPickerRamp{false, true, 1}, 0), 1.0f);
  // A hue ramp steps by 2 pi / length, so index 2 of 4 is pi; reversed, index 1 gives -pi / 2,
  // negative.
  EXPECT_EQ(PickerRampValue(TPickerRamp{true, false, 4}, 2), kTwoPi / 2.0f);
  EXPECT_EQ(PickerRampValue(TPickerRamp{true, true, 4}, 1), -kTwoPi / 4.0f);
}

}  // namespace
