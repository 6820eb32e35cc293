/*
 * Tests the pure geometry and value rules behind a nib gauge: its centre and handle radius, the
 * poly-line of its ellipse, how drags step the radius and minimum radius, and how nib values and
 * shape scales are clamped. It also covers how a dragged handle becomes flatness and rotation, and
 * which part of the gauge lies under a point, with that part's cursor and hint. Each test is
 * driven by a table, and SCOPED_TRACE or a streamed message names the failing row.
 */
#include "main/ui/aspectRotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Used to check that each clamp replaces NaN with a number in its range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(AspectRotation, CentreAndHandleRadius) {
  const TPointSingle c = AspectRotationCenter(86, 88);
  EXPECT_FLOAT_EQ(c.x, 42.5f);
  EXPECT_FLOAT_EQ(c.y, 36.0f);
  // Widths of 86 and 200 at the same height give the same radius.
  EXPECT_FLOAT_EQ(AspectRotationHandleRadius(86, 88), 32.0f);
  // A wide gauge takes the radius from its height.
  EXPECT_FLOAT_EQ(AspectRotationHandleRadius(200, 88), 32.0f);
}

TEST(AspectRotation, EllipsePoints) {
  const TPointSingle c{42.5f, 36.0f};
  struct Case {
    float flat, rotation;
    TPointSingle p0, p8;  // the radius handle and the flatness handle
  };
  const Case cases[] = {
      {0, 0, {74.5f, 36.0f}, {42.5f, 68.0f}},   // a circle, handle 8 below
      {50, 0, {74.5f, 36.0f}, {42.5f, 52.0f}},  // half as wide across
      {99, 0, {74.5f, 36.0f}, {42.5f, 36.32f}},
      {0, 90, {42.5f, 68.0f}, {10.5f, 36.0f}},  // clockwise on screen
      {50, -90, {42.5f, 4.0f}, {58.5f, 36.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "flat " << k.flat << " rotation " << k.rotation);
    std::array<TPointSingle, kAspectRotationPoints> p{};
    // The second radius is (100 - flat) percent of 32: flat 50 gives 16, so the handle at point 8
    // sits 16 below the centre, at y 52.
    CalcAspectRotationEllipse(p.data(), kAspectRotationPoints, c, 32.0f,
                              (100.0f - k.flat) * 32.0f / 100.0f, k.rotation);
    EXPECT_NEAR(p[0].x, k.p0.x, 1e-4);
    EXPECT_NEAR(p[0].y, k.p0.y, 1e-4);
    EXPECT_NEAR(p[kAspectRotationHandlePoint].x, k.p8.x, 1e-4);
    EXPECT_NEAR(p[kAspectRotationHandlePoint].y, k.p8.y, 1e-4);
    // The poly-line closes.
    EXPECT_NEAR(p[32].x, p[0].x, 1e-4);
    EXPECT_NEAR(p[32].y, p[0].y, 1e-4);
  }
}

TEST(AspectRotation, RadiusDragSteps) {
  struct Case {
    float from;
    int32_t dx;
    bool scale;
    float to;
  };
  // The step size grows with the value: 12 by 3 gives 15 (steps of 1), 60 by 3 gives 75 (steps of
  // 5), 1.9 by -10 gives 0.9 (steps of 0.1), and with scale, 150 by 3 gives 180 (steps of 10).
  const Case cases[] = {
      {12, 3, false, 15},       {60, 3, false, 75},   {1.5f, 3, false, 1.8f},
      {2, 5, false, 3},         {5, 4, false, 7},     {20, -2, false, 16},
      {50, -1, false, 45},      {150, 3, false, 165},  // the radius has no ten step
      {150, 3, true, 180},      {100, -1, true, 90},  {99, 1, true, 104},
      {1.9f, -10, false, 0.9f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.from << " by " << k.dx << (k.scale ? " scale" : ""));
    EXPECT_FLOAT_EQ(NibRadiusDragStep(k.from, k.dx, k.scale), k.to);
  }
}

TEST(AspectRotation, MinRadiusDragSteps) {
  struct Case {
    float from;
    int32_t dx;
    bool shift;
    float to;
  };
  // Without shift each pixel moves the value by one. With shift, the cases fit rounding down to a
  // multiple of five and then moving five per pixel: 52 up one gives 55, 53 down one gives 45, and
  // 57.6 with no move gives 55.
  const Case cases[] = {
      {50, 2, false, 52}, {50, -7, false, 43},  {52, 1, true, 55},
      {53, -1, true, 45}, {57.6f, 0, true, 55}, {4, -1, true, -5},  // limited by the writer
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.from << " by " << k.dx << (k.shift ? " shift" : ""));
    EXPECT_FLOAT_EQ(NibMinRadiusDragStep(k.from, k.dx, k.shift), k.to);
  }
}

TEST(AspectRotation, ValuesAreLimited) {
  struct Case {
    TNibValues in;
    TNibValues out;
  };
  TNibValues base;
  // Each case copies the default values and changes one field, so any other difference in the
  // result would fail.
  auto with = [&](auto set) {
    TNibValues v = base;
    set(v);
    return v;
  };
  // The rotation wraps into -180 up to just below 180: 190 becomes -170, and 900 is 180 after
  // removing two full turns, so it becomes -180.
  const Case cases[] = {
      {with([](TNibValues& v) { v.MinRadius = 0.5f; }),
       with([](TNibValues& v) { v.MinRadius = 1; })},
      {with([](TNibValues& v) { v.MinRadius = 150; }),
       with([](TNibValues& v) { v.MinRadius = 100; })},
      {with([](TNibValues& v) { v.Rotation = 190; }),
       with([](TNibValues& v) { v.Rotation = -170; })},
      {with([](TNibValues& v) { v.Rotation = -190; }),
       with([](TNibValues& v) { v.Rotation = 170; })},
      {with([](TNibValues& v) { v.Rotation = 180; }),
       with([](TNibValues& v) { v.Rotation = -180; })},
      {with([](TNibValues& v) { v.Rotation = 900; }),
       with([](TNibValues& v) { v.Rotation = -180; })},
      {with([](TNibValues& v) { v.Aspect = 120; }), with([](TNibValues& v) { v.Aspect = 99; })},
      {with([](TNibValues& v) { v.Aspect = -3; }), with([](TNibValues& v) { v.Aspect = 0; })},
      {with([](TNibValues& v) { v.Radius = 0.01f; }), with([](TNibValues& v) { v.Radius = 0.1f; })},
      {with([](TNibValues& v) { v.Radius = 900; }), with([](TNibValues& v) { v.Radius = 300; })},
      {with([](TNibValues& v) { v.Flat = 101, v.Add = -1; }),
       with([](TNibValues& v) { v.Flat = 100, v.Add = 0; })},
      {with([](TNibValues& v) { v.Radius = kNaN, v.Rotation = kNaN, v.Aspect = kNaN; }),
       with([](TNibValues& v) { v.Radius = 0.1f, v.Rotation = 0, v.Aspect = 0; })},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // 300 is the largest radius allowed here, which is why a radius of 900 comes back as 300.
    const TNibValues v = ClampNibValues(cases[i].in, 300);
    const TNibValues& e = cases[i].out;
    EXPECT_FLOAT_EQ(v.Radius, e.Radius);
    EXPECT_FLOAT_EQ(v.MinRadius, e.MinRadius);
    EXPECT_FLOAT_EQ(v.Aspect, e.Aspect);
    EXPECT_FLOAT_EQ(v.Rotation, e.Rotation);
    EXPECT_FLOAT_EQ(v.Flat, e.Flat);
    EXPECT_FLOAT_EQ(v.Add, e.Add);
  }
  // The largest radius itself is kept between 0.1 and 500.
  EXPECT_FLOAT_EQ(ClampNibMaxRadius(0), 0.1f);
  EXPECT_FLOAT_EQ(ClampNibMaxRadius(1000), 500);
}

TEST(AspectRotation, ShapeScaleRange) {
  float lo = 0, hi = 0;
  CalcShapeScaleRange(sSize{64, 32}, lo, hi);
  // The lower end is 4 over the shorter side: 4 / 32 = 0.125.
  EXPECT_FLOAT_EQ(lo, 0.125f);
  EXPECT_FLOAT_EQ(hi, 5.0f);
  struct Case {
    float in;
    float out;
  };
  for (const Case& k :
       {Case{10, 12.5f}, Case{12.5f, 12.5f}, Case{100, 100}, Case{600, 500}, Case{kNaN, 12.5f}}) {
    // The clamp works in percent: 10 is raised to 12.5, 600 is cut to 500, and NaN becomes the
    // lower end.
    EXPECT_FLOAT_EQ(ClampShapeScale(k.in, sSize{64, 32}), k.out) << k.in;
  }
  CalcShapeScaleRange(sSize{1000, 2000}, lo, hi);  // 4 / 1000 is below 0.01
  EXPECT_FLOAT_EQ(lo, 0.01f);
  EXPECT_FLOAT_EQ(hi, 0.256f);
  // A zero side gives the fixed range 1 to 1.
  CalcShapeScaleRange(sSize{0, 32}, lo, hi);
  EXPECT_FLOAT_EQ(lo, 1.0f);
  EXPECT_FLOAT_EQ(hi, 1.0f);
}

TEST(AspectRotation, HandleDraggedToAPoint) {
  const TPointSingle c{42.5f, 36.0f};
  struct Case {
    TPointSingle p;
    bool shift;
    float aspect, rotation;
  };
  const Case cases[] = {
      {{42.5f, 68.0f}, false, 0, 0},     // R straight below: a circle at 0
      {{42.5f, 52.0f}, false, 50, 0},    // half way in
      {{42.5f, 36.0f}, false, 99, -90},  // the centre: never above 99
      {{10.5f, 36.0f}, false, 0, 90},    // left: a quarter clockwise
      {{74.5f, 36.0f}, false, 0, -90},   // right
      {{42.5f, 4.0f}, false, 0, 180},    // above
      {{42.5f, 100.0f}, false, 0, 0},    // beyond R: flatness 0
      // Shift: flatness to 5, rotation to 15 (37.7 degrees -> 30).
      {{42.5f - 32.0f * std::sin(0.658f) * 0.63f, 36.0f + 32.0f * std::cos(0.658f) * 0.63f},
       true,
       35,
       30},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.p.x << ", " << k.p.y);
    float aspect = -1, rotation = -1;
    NibAspectRotationAt(k.p, c, 32.0f, k.shift, aspect, rotation);
    EXPECT_NEAR(aspect, k.aspect, 1e-3);
    EXPECT_NEAR(rotation, k.rotation, 1e-3);
  }
}

TEST(AspectRotation, PartUnderAPoint) {
  TAspectRotationHitState s;
  s.Layout = AspectRotationLayout(86, 88, sSize{18, 13}, sSize{24, 13}, 8);
  s.RadiusHandle = {74.5f, 36.0f};
  s.MinRadiusHandle = {58.5f, 36.0f};
  s.AspectHandle = {42.5f, 68.0f};
  s.SupportDrop = true;
  // The layout is for an 86 by 88 gauge with labels 18 by 13 and 24 by 13 and a gap of 8.
  EXPECT_EQ(s.Layout.Preview.x1, 84);
  EXPECT_EQ(s.Layout.Preview.y1, 71);
  EXPECT_EQ(s.Layout.DropArrow.x0, 73);
  EXPECT_EQ(s.Layout.DropArrow.y0, 60);
  EXPECT_EQ(s.Layout.Gradient.x0, 2);
  EXPECT_EQ(s.Layout.AspectLabel.x0, 6);
  EXPECT_EQ(s.Layout.AspectLabel.y0, 73);
  // The rotation label starts after the aspect label's 18 pixels and two gaps of 8, at 40.
  EXPECT_EQ(s.Layout.RotationLabel.x0, 6 + 18 + 8 + 8);

  struct Case {
    TPoint p;
    TAspectRotationPart part;
  };
  // 74.5 rounds to 74 (ties to even): the square is x 70 .. 81, y 32 .. 43.
  const Case cases[] = {
      {{70, 32}, arRadius},        {{81, 43}, arRadius},    {{82, 36}, arPreview},
      {{65, 36}, arMinRadius},     {{54, 32}, arMinRadius}, {{42, 68}, arAspectRotation},
      {{80, 65}, arDrop},          {{5, 65}, arGradient},   {{8, 75}, arAspectLabel},
      {{45, 80}, arRotationLabel}, {{30, 30}, arPreview},   {{85, 87}, arNone},
      {{30, 75}, arNone},  // the unit between the labels
  };
  for (const Case& k : cases) {
    EXPECT_EQ(GetAspectRotationPart(s, k.p), k.part) << k.p.x << ", " << k.p.y;
  }
  // A bitmap nib's handle scales it; without editing, no flatness handle or
  // labels; without the list, no arrow; a disabled toggle takes nothing.
  TAspectRotationHitState b = s;
  b.UseShapeImage = true;
  b.SupportAspect = false;
  b.SupportDrop = false;
  b.GradientDisabled = true;
  EXPECT_EQ(GetAspectRotationPart(b, TPoint{74, 36}), arShapeScale);
  EXPECT_EQ(GetAspectRotationPart(b, TPoint{42, 68}), arPreview);
  EXPECT_EQ(GetAspectRotationPart(b, TPoint{80, 65}), arPreview);
  EXPECT_EQ(GetAspectRotationPart(b, TPoint{5, 65}), arPreview);
  EXPECT_EQ(GetAspectRotationPart(b, TPoint{8, 75}), arNone);
}

TEST(AspectRotation, CursorsAndHints) {
  EXPECT_EQ(AspectRotationPartCursor(arRadius), TAspectRotationCursor::Hand);
  EXPECT_EQ(AspectRotationPartCursor(arAspectRotation), TAspectRotationCursor::Hand);
  EXPECT_EQ(AspectRotationPartCursor(arShapeScale), TAspectRotationCursor::Default);
  EXPECT_EQ(AspectRotationPartCursor(arRotationLabel), TAspectRotationCursor::Text);
  EXPECT_EQ(AspectRotationPartCursor(arPreview), TAspectRotationCursor::Default);
  EXPECT_STREQ(AspectRotationPartHint(arNone), "");
  // Every other part has a hint whose title and text a bar separates.
  for (int p = arPreview; p <= arRotationLabel; ++p)
    EXPECT_NE(std::string(AspectRotationPartHint(TAspectRotationPart(p))).find('|'),
              std::string::npos)
        << p;
}

}  // namespace
