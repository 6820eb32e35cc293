#include "main/toolwindow/valueScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "main/system/system.h"
#include "main/system/virtualKeys.h"
#include "main/ui/zoomSteps.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The zoom value model's position of a zoom factor (1 = 100 %).
double ZoomPosition(double s) {
  return (s - 0.03125) / 31.96875;
}

struct ScaleCase {
  const char* what;
  std::function<double(double)> in, out;
  double p, t;    // a value position and its track position
  double outAtT;  // the out filter at t: p, or what the scale's end gives
};

// Each pair at both ends and at its middle value, out and back.
TEST(ValueScales, EachPairGoesOutAndBackAtTheEndsAndTheMiddle) {
  const auto zoomIn = [](double p) { return DispScaleInFilter(p); };
  const auto zoomOut = [](double t) { return DispScaleOutFilter(t, false); };
  const auto radiusIn = [](double p) { return EdtNibRadiusInFilter(p); };
  const auto radiusOut = [](double t) { return EdtNibRadiusOutFilter(t); };
  const auto shapeIn = [](double p) { return EdtNibShpSclInFilter(p, 10, 1000); };
  const auto shapeOut = [](double t) { return EdtNibShpSclOutFilter(t, 10, 1000); };
  const auto shapeIn2 = [](double p) { return EdtNibShpSclInFilter(p, 50, 200); };
  const auto shapeOut2 = [](double t) { return EdtNibShpSclOutFilter(t, 50, 200); };
  const ScaleCase cases[] = {
      {"zoom 3.125 %", zoomIn, zoomOut, 0, 0},
      {"zoom 100 %", zoomIn, zoomOut, ZoomPosition(1), 0.5},
      {"zoom 3200 %", zoomIn, zoomOut, 1, 1},
      {"transform 3.125 %", OptScaleInFilter, OptScaleOutFilter, 0, 0},
      {"transform 100 %", OptScaleInFilter, OptScaleOutFilter, ZoomPosition(1), 0.5},
      {"transform 3200 %", OptScaleInFilter, OptScaleOutFilter, 1, 1},
      {"radius 0.1 px", radiusIn, radiusOut, 0, 0},
      {"radius 192.4 px", radiusIn, radiusOut, (124940.0 / 649.5 - 0.1) / 499.9, 0.5},
      // 500 px sits just below the top of the track.
      {"radius 500 px", radiusIn, radiusOut, 1, 399920.0 / 400220.0},
      {"shape 10 %", shapeIn, shapeOut, 0, 0},
      {"shape 100 % of 10..1000", shapeIn, shapeOut, 0.9 / 9.9, 0.5},
      {"shape 1000 %", shapeIn, shapeOut, 1, 1},
      {"shape 100 % of 50..200", shapeIn2, shapeOut2, 0.5 / 1.5, 0.5},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.in(c.p), c.t, 1e-6);
    EXPECT_NEAR(c.out(c.t), c.p, 1e-6);
    EXPECT_NEAR(c.out(c.in(c.p)), c.p, 1e-6);
  }
  // The top of the radius track lies beyond 500 px; the value model clamps.
  EXPECT_NEAR(EdtNibRadiusOutFilter(1), (249800.0 / 499.0 - 0.1) / 499.9, 1e-6);
  EXPECT_GT(EdtNibRadiusOutFilter(1), 1.0012);
}

// Every filter holds its argument to 0..1 first; NaN reads as 0.
TEST(ValueScales, ArgumentsOutsideTheTrackAreHeldToItsEnds) {
  const std::function<double(double)> filters[] = {
      [](double x) { return DispScaleInFilter(x); },
      [](double x) { return DispScaleOutFilter(x, false); },
      [](double x) { return DispScaleOutFilter(x, true); },
      [](double x) { return EdtDispRotOutFilter(x, false); },
      [](double x) { return EdtDispRotOutFilter(x, true); },
      EdtNibRadiusInFilter,
      EdtNibRadiusOutFilter,
      [](double x) { return EdtNibShpSclInFilter(x, 10, 1000); },
      [](double x) { return EdtNibShpSclOutFilter(x, 10, 1000); },
      OptScaleInFilter,
      OptScaleOutFilter,
  };
  for (size_t i = 0; i < std::size(filters); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filters[i](-0.5), filters[i](0));
    EXPECT_EQ(filters[i](kNaN), filters[i](0));
    EXPECT_EQ(filters[i](1.5), filters[i](1));
  }
}

// A shape-scale range without 100 % strictly inside has no middle to keep;
// its track is the value position itself instead of a division by zero.
TEST(ValueScales, AShapeScaleRangeWithoutOneIsLinear) {
  const double ranges[][2] = {{100, 400}, {10, 100}, {200, 200}, {300, 50}};
  for (const auto& r : ranges) {
    for (double x : {0.0, 0.3, 1.0}) {
      EXPECT_EQ(EdtNibShpSclInFilter(x, r[0], r[1]), x);
      EXPECT_EQ(EdtNibShpSclOutFilter(x, r[0], r[1]), x);
    }
  }
}

TEST(ValueScales, TheRotationSnapsToFifteenDegrees) {
  const struct {
    double p, stepped;
  } cases[] = {
      {0.5, 0.5},  {0.52, 0.5},          {0.5 + 1.0 / 48, 13.0 / 24},
      {0.99, 1.0}, {1.0 / 48 - 1e-9, 0}, {0.3, 7.0 / 24},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EdtDispRotOutFilter(c.p, true), c.stepped) << c.p;
    EXPECT_EQ(EdtDispRotOutFilter(c.p, false), c.p);
  }
}

// Through the track: on each step the zoom stays, a quarter of the way to a
// neighbour it goes back; without snapping it stays where it is.
TEST(ValueScales, SnappedZoomLandsOnTheTableSteps) {
  for (size_t i = 0; i < kZoomSteps.size(); ++i) {
    const double step = double(kZoomSteps[i]) / kZoomScale100;
    SCOPED_TRACE(kZoomSteps[i]);
    EXPECT_NEAR(DispScaleOutFilter(DispScaleInFilter(ZoomPosition(step)), true), ZoomPosition(step),
                1e-12);
    if (i + 1 == kZoomSteps.size()) continue;
    const double next = double(kZoomSteps[i + 1]) / kZoomScale100;
    const double nearStep = DispScaleInFilter(ZoomPosition(step + (next - step) / 4));
    const double nearNext = DispScaleInFilter(ZoomPosition(next - (next - step) / 4));
    EXPECT_NEAR(DispScaleOutFilter(nearStep, true), ZoomPosition(step), 1e-12);
    EXPECT_NEAR(DispScaleOutFilter(nearNext, true), ZoomPosition(next), 1e-12);
    EXPECT_NEAR(DispScaleOutFilter(nearStep, false), ZoomPosition(step + (next - step) / 4), 1e-6);
  }
}

// Half-way between two steps goes up; any less goes down. The halves listed
// are exact in binary, so the tie is a true tie.
TEST(ValueScales, AZoomExactlyBetweenTwoStepsTakesTheUpperOne) {
  const struct {
    double factor, snapped;
  } cases[] = {
      {0.875, 1.0},
      {2.5, 3.0},
      {5.0, 6.0},
      {10.0, 12.0},
      {20.0, 24.0},
      {28.0, 32.0},
      {std::nextafter(0.875, 0.0), 0.75},
      {std::nextafter(28.0, 0.0), 24.0},
      {1.0, 1.0},
      {0.03125, 0.03125},
      {32.0, 32.0},
      {0.01, 0.03125},
      {40.0, 32.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SnapToZoomStep(c.factor), c.snapped) << c.factor;
}

uint8_t gShift = 0;
uint8_t FakeKeys(int32_t key) {
  return key == kVkShift ? gShift : 0;
}

TEST(ValueScales, ShiftInvertsTheSteppedPreference) {
  const platform::KeyStateHook previous = platform::SetKeyStateHook(FakeKeys);
  const struct {
    uint8_t shift;
    bool force, snaps;
  } cases[] = {
      {0x00, false, false}, {0x80, false, true},  {0x00, true, true},
      {0x81, true, false},  {0x01, false, false},  // only bit 7 means held
  };
  for (const auto& c : cases) {
    gShift = c.shift;
    EXPECT_EQ(DispParamSnaps(c.force), c.snaps) << int(c.shift) << c.force;
  }
  platform::SetKeyStateHook(previous);
}

}  // namespace
