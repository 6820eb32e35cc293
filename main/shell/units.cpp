/*
 * Converts lengths between pixels and inch, cm or mm at a resolution, working each product or
 * quotient in double and rounding to float once. It also turns the limits of 8 to 10000 pixels a
 * side and 72 to 600 dpi into ranges. GetUnitSizeRange is built on ConvertUnit, and any conversion
 * involving percent or a value outside the enumeration fails.
 */
#include "main/shell/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kSmallestSide = 8;
constexpr double kLargestSide = 10000;
constexpr double kLowestResolution = 72;
constexpr double kHighestResolution = 600;

bool IsLength(TUnitType Unit) {
  return Unit == utpixel || Unit == utinch || Unit == utcm || Unit == utmm;
}

// Physical units per inch.
double PerInch(TUnitType Unit) {
  switch (Unit) {
    case utcm:
      return 2.54;
    case utmm:
      return 25.4;
    default:
      return 1;
  }
}

// The conversion between two physical units, in the form the table gives
// (a product by 2.54, 25.4 or 10, or a quotient by them), so that the
// inverse pairs round alike.
double ConvertPhysical(TUnitType From, TUnitType To, double v) {
  // Inch is the hub: inch to cm multiplies by 2.54 and cm to inch divides by it, so the inverse
  // pairs round alike, while cm and mm differ only by 10.
  if (From == To) return v;
  if (From == utinch) return v * PerInch(To);
  if (To == utinch) return v / PerInch(From);
  // cm and mm
  return From == utcm ? v * 10 : v / 10;
}

bool ToSingle(double Value, Single& Result) {
  // NaN, infinity and magnitudes above the float maximum fail before the cast, so the cast never
  // meets a value outside float's range.
  if (!std::isfinite(Value) || std::fabs(Value) > double(std::numeric_limits<Single>::max()))
    return false;
  Result = Single(Value);
  return true;
}

}  // namespace

std::string_view UnitName(TUnitType Unit) {
  switch (Unit) {
    case utpixel:
      return "pixel";
    case utinch:
      return "inch";
    case utcm:
      return "cm";
    case utmm:
      return "mm";
    case utpercent:
      return "%";
  }
  return {};
}

std::string_view UnitShortName(TUnitType Unit) {
  switch (Unit) {
    case utpixel:
      return "px";
    case utinch:
      return "in";
    case utcm:
      return "cm";
    case utmm:
      return "mm";
    case utpercent:
      return "%";
  }
  return {};
}

bool ConvertUnit(TUnitType From, TUnitType To, Single Value, Single Resolution, Single& Result) {
  if (!IsLength(From) || !IsLength(To) || !std::isfinite(Value)) return false;
  const double v = Value;
  const double r = Resolution;
  // The same unit returns before the resolution is checked, so pixel to pixel works even at
  // resolution 0; so do the physical pairs on the next line.
  if (From == To) return ToSingle(v, Result);
  if (From != utpixel && To != utpixel) return ToSingle(ConvertPhysical(From, To, v), Result);
  if (!(r > 0) || !std::isfinite(r)) return false;
  // For example, 300 px at 72 dpi is 300 / 72 ≈ 4.167 inch, or 300 * 2.54 / 72 ≈ 10.58 cm.
  if (From == utpixel) {
    // v / r, v * 2.54 / r, v * 25.4 / r
    return ToSingle(To == utinch ? v / r : v * PerInch(To) / r, Result);
  }
  // v * r, v * r / 2.54, v * r / 25.4
  return ToSingle(From == utinch ? v * r : v * r / PerInch(From), Result);
}

bool GetUnitSizeRange(Single& Minimum, Single& Maximum, TUnitType Unit, Single Resolution) {
  Single lo = 0;
  Single hi = 0;
  if (!ConvertUnit(utpixel, Unit, Single(kSmallestSide), Resolution, lo) ||
      !ConvertUnit(utpixel, Unit, Single(kLargestSide), Resolution, hi))
    return false;
  Minimum = lo;
  Maximum = hi;
  return true;
}

bool GetResolutionRange(Single& Minimum, Single& Maximum, bool HasSize, Single Inches) {
  if (!HasSize) {
    Minimum = Single(kLowestResolution);
    Maximum = Single(kHighestResolution);
    return true;
  }
  // A 50-inch side allows 72 to 200 dpi, and a 0.05-inch side gives a Minimum of 160.
  if (!(Inches > 0) || !std::isfinite(Inches)) return false;
  const double inches = Inches;
  Minimum = Single(std::max(kSmallestSide / inches, kLowestResolution));
  Maximum = Single(std::min(kLargestSide / inches, kHighestResolution));
  return true;
}
