// The mapping between a free-transform frame and the rectangle it came from:
// the perspective homography of four corners, the bilinear mesh and its
// inverse, the convexity test, the cubic weights of the resamplers and the
// ripmap blend fraction. Everything here is Single arithmetic unless a routine
// says otherwise, so that replays give the same positions on every machine.
#pragma once

#include <array>
#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/transform/transformTypes.h"

// The ten points of a frame: corners clockwise from top-left, the edge
// mid-points top, right, bottom, left, the anchor and the centre.
enum eMarkerType : uint8_t {
  mtTopLeft,
  mtTopRight,
  mtBottomRight,
  mtBottomLeft,
  mtTop,
  mtRight,
  mtBottom,
  mtLeft,
  mtAnchor,
  mtCenter,
  mtInnerBoundary,
  mtOuterBoundary,
  mtNone
};

using TStdTransformPoints = std::array<sFPos, 10>;


// A source position marks "no source" with this value in both coordinates.
inline constexpr int32_t kNoSourcePos = INT32_MIN;

// One destination pixel of the footprint tables.
struct TTransformInfo {
  TPoint tiTransformCenter;  // 1/64 pixel of level-0 paper coordinates
  int8_t tiURipmapLevel;
  uint8_t tiURipmapInterpolate;
  int8_t tiVRipmapLevel;
  uint8_t tiVRipmapInterpolate;
};
static_assert(sizeof(TTransformInfo) == 12);

// x = (A X + B Y + C) / (G X + H Y + 1), y = (D X + E Y + F) / (G X + H Y + 1).
// Starts as the zero map so that a caller never reads undefined coefficients;
// a failed construction leaves it as it was.
struct THomography {
  Single A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0;
};

// Gauss-Jordan inversion in place with row pivoting, in Single; false (the
// matrix then partly reduced) when a pivot column is all zero.
[[nodiscard]] bool invertMatrix8(Single m[8][8]);

// The homography taking the corners `second` (TL, TR, BR, BL) onto `first`,
// both divided by 2^level, solved in Single. False and `out` unchanged when
// the system is singular (coinciding or collinear corners) or the level is
// outside 0..30.
[[nodiscard]] bool calcHomographyCoefficients(const sFPos* first, const sFPos* second,
                                              int32_t level, THomography& out);

// The frame corners P0..P3 (TL, TR, BR, BL): convex when each diagonal
// separates the two other corners with one orientation; all-zero areas count
// as convex.
[[nodiscard]] bool IsFrameConvex(const sFPos* corners);

// The frame vectors of a corner set and a point, as the inverse bilinear
// solver takes them: D = Q - TL, U = TR - TL, V = BL - TL, K = TL - TR + BR - BL,
// E1 = BR - TR, E2 = BR - BL.
template <typename T>
struct TBilinearFrame {
  T Dx, Dy, Ux, Uy, Vx, Vy, Kx, Ky, E1x, E1y, E2x, E2y;
};
TBilinearFrame<Single> MakeBilinearFrame(const sFPos* corners, sFPos q);

// Up to two (u, v) solutions of TL + u U + v V + u v K = Q. code: 0 none,
// 1 the first only, 2 the second only, 3 both; a missing value is -1.
struct TBilinearRoots {
  Single uA, vA, uB, vB;
  int32_t code;
};
// The float form: qa, qb and qc rounded to integers, ties to even.
TBilinearRoots solveInverseBilinear(const TBilinearFrame<Single>& f);
// The integer form (the inside test of the frame): the vectors are given in
// whole pixels and the quadratic's coefficients are exact.
TBilinearRoots solveInverseBilinearInt(const TBilinearFrame<int32_t>& f);

// The root the mappings use: code 1 the first, 2 the second; code 3 the first
// inside the unit square, else the second inside, else the one whose larger
// absolute coordinate is smaller (ties take the second). False for code 0.
[[nodiscard]] bool ChooseBilinearRoot(const TBilinearRoots& r, Single& u, Single& v);

// The inline form the centre and footprint tables use: two roots only when
// the discriminant is positive (the first when inside, else the second), one
// double root when it is 0, none when negative or when qa and qb are both 0.
[[nodiscard]] bool SolveBilinearInline(const TBilinearFrame<Single>& f, Single& u, Single& v);

// (sqrt(q) / 2^floor(log2 sqrt(q)) - 1) x 255 within about 2, in 1..253, by a
// six-step integer square root of q's significand; q must be positive.
uint8_t calcRipmapInterpolate(Single q);

// The cubic-convolution weights by source phase (1/64 pixel): row p for the
// four taps floor((q - 32) / 64) - 1 .. + 2 around source position q with
// q mod 64 = p. Each row sums to 1.
using TInterpolationWeights = std::array<std::array<Single, 4>, 64>;
const TInterpolationWeights& InterpolationWeights();

// x > 0: truncate(x + 0.5), otherwise truncate(x - 0.5); saturated.
int32_t roundHalfAway(Single x);
