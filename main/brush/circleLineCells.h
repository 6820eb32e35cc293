// The cells of one line of a position-exact round tip (CPenShape::makeCircleMap):
// the pixels u0 .. u0 + n - 1 along the line, which crosses the circle of
// radius r in the chord [a, b] (absolute positions along the line; pu the
// dab centre's, dv the line's distance from the centre, weight the part of
// the line's pixel row the circle's band covers). For each pixel u:
//   s0 = max(a, u), s1 = min(b, u + 1); nothing when not s1 > s0; else
//   area = Round((s1 - s0) weight * 65536),
//   shape = Round(min(sqrt(du du + dv dv) / r, 1) * 65536), du = (s0 + s1) / 2 - pu,
// all in double, Round to nearest with ties to even. valid[i] says whether
// pixel u0 + i has cells.
#pragma once

#include <cstdint>

namespace brush4_detail {

struct SCircleLine {
  double a, b, pu, dv, weight, r;
};

// The reference.
void circle_line_cells_scalar(const SCircleLine& line, int32_t u0, int32_t n, int32_t* area,
                              int32_t* shape, uint8_t* valid);
// Four pixels a step in 256-bit registers, the same double operations lane by
// lane (sqrt and division are exactly rounded there too, the rounding is the
// same ties-to-even); the last n mod 4 pixels through the reference. Call it
// only where CpuHasAvx2() is true.
void circle_line_cells_avx2(const SCircleLine& line, int32_t u0, int32_t n, int32_t* area,
                            int32_t* shape, uint8_t* valid);

}  // namespace brush4_detail
