// The soft run of one row of a large elliptic dab: the row kernel that turns
// the distance from the dab's centre into dab values pixel after pixel, up to
// the first pixel at full density. The scalar row is the reference; the SSE2
// and AVX2 rows take the same single-precision steps in lanes and give its
// bytes.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

namespace brush5_detail {

// One row's constants. For pixel x: du = (x + 0.5) - m, the distance
// d = min(distAlong[round(|du| * scaleU)], 1) with the index kept in 0..512,
// the density map[round(maxIndex * d)] with the index kept in 0..maxIndex, and
// the value round(density * pres) kept in 0..255; every round is to nearest
// with ties to even and takes 0 for NaN.
struct SSoftRow {
  const Single* distAlong;  // 513 entries
  const int32_t* map;       // maxIndex + 1 densities 0..255
  int32_t maxIndex;         // below 2^23
  Single m;
  Single scaleU;
  Single pres;
  // The row of the shared distance table distAlong is, or -1 for any other
  // table. The lane forms compute the entries of a table row, sqrt(i^2 +
  // column^2) / 512, instead of reading them (the same singles, and no cache
  // miss on the 1 MiB table).
  int32_t column = -1;
};

// The values of pixels x0 .. x0 + n - 1 into values[0 ..] up to, not including,
// the first pixel whose density is 255 or more; returns how many were stored (n
// when none is). values must have room for n + 7 bytes: the lane forms store
// whole groups and may write past the last value they return.
int32_t SoftRowValues(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values);

int32_t SoftRowValuesScalar(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values);
int32_t SoftRowValuesSse2(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values);
// Call only where detail::CpuHasAvx2() is true.
int32_t SoftRowValuesAvx2(const SSoftRow& row, int32_t x0, int32_t n, uint8_t* values);

}  // namespace brush5_detail
