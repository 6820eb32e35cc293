// What the large elliptic dab's row rasterisers share: the dab as they see it,
// and the eight-lane form of its rows, which writes through two callbacks so
// that it can be built for AVX2 in a unit of its own and chosen at run time.
#pragma once

#include <cstdint>

#include "main/brush/gradeMap5.h"
#include "main/raster/geomRecords.h"

namespace brush5_detail {

struct SEllipseDraw {
  Single cu, cv;  // centre along the chord axis and across it
  Single A1, A2, shear;
  int32_t uLimit, vLimit;  // target extent along u and v
  bool antiOff;
  Single pres;
};

// Where a dab's rows go: span writes n pixels of one value from (u, v) on, run
// writes n pixels of their own values; a value of 0 writes nothing.
struct SDabRowSink {
  void* context;
  void (*span)(void* context, int32_t u, int32_t v, int32_t n, int32_t value);
  void (*run)(void* context, int32_t u, int32_t v, int32_t n, const uint8_t* values);
};

// The widest dab, in pixels along a row, that the eight-lane form draws: its
// row of values stays on the stack. Wider dabs take the four-lane form.
inline constexpr int32_t kDabRowsAvx2MaxWidth = 4096;

// Whether the eight-lane form is taken: the processor has AVX2 and the form
// is not switched off. The switch lets the tests prove both forms on one
// machine; the program leaves it on.
bool DabRowsAvx2Usable();
void SetDabRowsAvx2(bool on);

// The rows of the large ellipse, eight pixels a step, with the bytes of the
// pixel form (DrawLargeEllipse without rows). The distances are computed, as
// in the four-lane form, so the dab must read the shared distance table. False,
// with nothing written, for a dab wider than kDabRowsAvx2MaxWidth. Call only
// where DabRowsAvx2Usable() is true.
bool DrawLargeEllipseRowsAvx2(const SEllipseDraw& e, const CGradeMapObj5& map,
                              const SDabRowSink& sink);

}  // namespace brush5_detail
