/*
 * Turns a fraction into a Single through a long double quotient, and a zero denominator gives
 * 32767.
 */
#include "main/raster/numeric.h"

Single FractionToFloat(const TFraction& f) {
  if (f.Denominator == 0) return 32767.0f;
  return static_cast<Single>(static_cast<long double>(f.Numerator) / f.Denominator);
}
