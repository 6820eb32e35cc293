/*
 * Built from rational maps and their inverses: an in filter maps the value position p onto the
 * track, and its out filter solves the same formula back for p. Zoom and free-transform scale
 * share one map, nib radius and shape scale each have their own, and rotation only snaps.
 */
#include "main/toolwindow/valueScales.h"

#include <cmath>

#include "main/system/system.h"
#include "main/system/virtualKeys.h"
#include "main/ui/zoomSteps.h"

// Values the formulas mark as single precision are rounded to float where
// they are computed; everything else is double.

namespace {

// NaN fails the comparison and gives 0.
double Unit(double x) {
  return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0;
}

constexpr double kMinZoom = 0.03125;
constexpr double kZoomSpan = 31.96875;

// Worked numbers: s = 1 gives 31/62 = 0.5, s = 1/32 gives 0, and s = 32 gives 1023/1023 = 1.
double ZoomInFilter(double p) {
  const float s = float(kMinZoom + kZoomSpan * Unit(p));
  return (32.0 * s - 1.0) / (31.0 * s + 31.0);
}

// ZoomInFilter's formula solved for s; t = 0.5 gives 16.5/16.5 = 1.
double ZoomFactorOfTrack(double t) {
  t = Unit(t);
  return (31.0 * t + 1.0) / (32.0 - 31.0 * t);
}

constexpr double kMinRadius = 0.1;
constexpr double kRadiusSpan = 499.9;

struct TShapeScaleRange {
  float b;
  float e;
  double g;
};

// False for a range that has no ratio of 1 strictly inside.
bool ShapeScaleRange(double AMinimum, double AMaximum, TShapeScaleRange& ARange) {
  ARange.b = float(AMinimum / 100.0);
  ARange.e = float(AMaximum / 100.0);
  if (!(ARange.b < 1.0f && 1.0f < ARange.e)) return false;
  // g puts a ratio of 1 at t = 0.5; for example, 10..200 % gives b = 0.1, e = 2 and g = 1/0.9.
  ARange.g = (double(ARange.e) - 1.0) / (1.0 - double(ARange.b));
  return true;
}

}  // namespace

double SnapToZoomStep(double AFactor) {
  // Held to the zoom range (NaN to its bottom), so the scaled factor fits.
  const double factor = AFactor > kMinZoom ? (AFactor < 32.0 ? AFactor : 32.0) : kMinZoom;
  const double scaled = double(kZoomScale100) * factor;
  // The step at or below, and the step at or above the scaled factor.
  int32_t down = int32_t(std::ceil(scaled)) + 1;
  PrevZoomStep(down);
  int32_t up = int32_t(std::floor(scaled)) - 1;
  NextZoomStep(up);
  // The >= sends a tie to the upper step; dividing by kZoomScale100 turns the step back into a
  // factor.
  return double(2.0 * scaled >= double(down) + double(up) ? up : down) / kZoomScale100;
}

double DispScaleInFilter(double p) {
  return ZoomInFilter(p);
}

double DispScaleOutFilter(double t, bool ASnap) {
  double s = ZoomFactorOfTrack(t);
  if (ASnap) s = SnapToZoomStep(s);
  return (s - kMinZoom) / kZoomSpan;
}

double EdtDispRotOutFilter(double p, bool ASnap) {
  p = Unit(p);
  // Example: p = 0.3 gives trunc(7.2 + 0.5) = 7, so 7/24.
  return ASnap ? std::trunc(24.0 * p + 0.5) / 24.0 : p;
}

bool DispParamSnaps(bool AForceDispParam) {
  // Bit 0x80 of the key state is read as Shift being down.
  const bool shift = (platform::KeyState(kVkShift) & 0x80) != 0;
  return shift != AForceDispParam;
}

double EdtNibRadiusInFilter(double p) {
  const float r = float(kMinRadius + kRadiusSpan * Unit(p));
  // r = 0.1 gives 0, and r = 500 gives 399920/400220, about 0.99925, so the track never quite
  // reaches 1.
  return (800.0 * r - 80.0) / (301.0 * r + 249720.0);
}

double EdtNibRadiusOutFilter(double t) {
  t = Unit(t);
  // Example: t = 0.5 gives 124940/649.5, about 192 px.
  const float r = float((249720.0 * t + 80.0) / (800.0 - 301.0 * t));
  return (r - kMinRadius) / kRadiusSpan;
}

double EdtNibShpSclInFilter(double p, double AMinimum, double AMaximum) {
  p = Unit(p);
  TShapeScaleRange k;
  if (!ShapeScaleRange(AMinimum, AMaximum, k)) return p;
  const double b = k.b, e = k.e, g = k.g;
  const double f = b + (e - b) * p;
  return (f * g - b * g) / (f * (g - 1.0) + e - b * g);
}

double EdtNibShpSclOutFilter(double t, double AMinimum, double AMaximum) {
  t = Unit(t);
  TShapeScaleRange k;
  if (!ShapeScaleRange(AMinimum, AMaximum, k)) return t;
  const double b = k.b, e = k.e, g = k.g;
  const float r = float((b * g + (e - b * g) * t) / (g - t * (g - 1.0)));
  return (r - b) / (e - b);
}

double OptScaleInFilter(double p) {
  return ZoomInFilter(p);
}

double OptScaleOutFilter(double t) {
  return (ZoomFactorOfTrack(t) - kMinZoom) / kZoomSpan;
}
