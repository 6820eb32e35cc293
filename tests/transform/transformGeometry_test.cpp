/*
 * Tests the geometry helpers used for transforming images: a table of cubic interpolation weights,
 * a ripmap blend fraction, in-place 8 x 8 inversion, a homography solved from four corner pairs at
 * a given level, the convexity of four-corner frames, inverse bilinear mapping in float and
 * integer form with the choice between its two roots, and half-away rounding. Most homography
 * cases are checked bit for bit against a reference Gauss-Jordan solver defined here. The bit
 * check only holds if the reference performs its Single operations in the same order as the code
 * under test, so its step order must not be changed.
 */
#include "main/transform/transformGeometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

TEST(TransformGeometryTest, CubicWeightRowsAndTheirSums) {
  const TInterpolationWeights& w = InterpolationWeights();
  struct Row {
    int p;
    float w0, w1, w2, w3;
  };
  const Row rows[] = {{0, -0.125f, 0.625f, 0.625f, -0.125f},
                      {16, -0.046875f, 0.296875f, 0.890625f, -0.140625f},
                      {32, 0, 1, 0, 0},
                      {48, -0.140625f, 0.890625f, 0.296875f, -0.046875f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.p);
    EXPECT_EQ(w[r.p][0], r.w0);
    EXPECT_EQ(w[r.p][1], r.w1);
    EXPECT_EQ(w[r.p][2], r.w2);
    EXPECT_EQ(w[r.p][3], r.w3);
  }
  // Every row must sum to 1, so a run of equal samples interpolates to that same value.
  for (int p = 0; p < 64; ++p) {
    EXPECT_NEAR(w[p][0] + w[p][1] + w[p][2] + w[p][3], 1.0f, 1e-6f) << p;
  }
}

// The value is the fractional part of sqrt(q) within its power-of-two octave, scaled by 255. For q
// = 8: sqrt = 2.828, 2.828 / 2 - 1 = 0.414, and 0.414 x 255 = 105.6, which gives 105. For q = 4
// and q = 1/256 the exact fraction is 0, yet 1 is expected.
TEST(TransformGeometryTest, RipmapFractionOfSquareRoots) {
  EXPECT_EQ(calcRipmapInterpolate(4.0f), 1);
  EXPECT_EQ(calcRipmapInterpolate(8.0f), 105);
  EXPECT_EQ(calcRipmapInterpolate(1.0f / 256), 1);
  for (float q = 0.01f; q < 5000; q *= 1.37f) {
    const double r = std::sqrt(double(q));
    // Dividing r by the largest power of two not above it gives a value in [1, 2). Subtracting 1
    // and scaling by 255 gives the exact blend fraction.
    const double exact = (r / std::exp2(std::floor(std::log2(r))) - 1) * 255;
    const int got = calcRipmapInterpolate(q);
    EXPECT_GE(got, 1) << q;
    EXPECT_LE(got, 253) << q;
    // The last step of the root search is 2^8 of 2^15: within 2 plus the
    // truncation of the result.
    EXPECT_NEAR(got, exact, 3.0) << q;
  }
}

// invertMatrix8 overwrites m with its inverse, while a keeps the original. Multiplying a by m must
// give the identity.
TEST(TransformGeometryTest, InvertMatrixGivesTheInverseAndRefusesAZeroColumn) {
  float m[8][8], a[8][8];
  for (int i = 0; i < 8; ++i) {
    // Off-diagonal entries lie in -5..5 and diagonal entries get 20 added, so the matrix is
    // diagonally dominant and invertible. For example, entry (0, 0) is 0 - 5 + 20 = 15.
    for (int j = 0; j < 8; ++j) m[i][j] = a[i][j] = float((i * 7 + j * 3) % 11) - 5 + (i == j ? 20 : 0);
  }
  ASSERT_TRUE(invertMatrix8(m));
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      double s = 0;
      for (int k = 0; k < 8; ++k) s += double(a[i][k]) * m[k][j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-6);
    }
  }
  // A zero column makes the matrix singular, so the inversion must report failure.
  for (int i = 0; i < 8; ++i) m[i][3] = 0;
  EXPECT_FALSE(invertMatrix8(m));
}

// The homography written out plainly, in Single: for each corner the two
// rows of the 8 x 8 system, Gauss-Jordan with row pivoting (a strictly
// larger magnitude replaces the candidate), the recorded row swaps undone as
// column swaps from the last column back, then h = M^-1 r summed from k = 0.
struct RefHomography {
  // Stays false when a zero pivot stops the solve.
  bool ok = false;
  // Coefficients A to H in this order. They stay zero on failure.
  float h[8] = {};
};

// The unknowns satisfy x = (A X + B Y + C) / (G X + H Y + 1) and y = (D X + E Y + F) / (G X + H Y
// + 1). Here (X, Y) is a second-frame corner and (x, y) the matching first-frame corner, both
// divided by 2^level.
RefHomography ReferenceHomography(const sFPos* first, const sFPos* second, int level) {
  RefHomography out;
  // For example, level 2 divides every coordinate by 4.
  const float s = float(1 << level);
  float M[8][8];
  float r[8];
  for (int i = 0; i < 4; ++i) {
    const float X = second[i].x / s, Y = second[i].y / s;
    const float x = first[i].x / s, y = first[i].y / s;
    // x (G X + H Y + 1) = A X + B Y + C, with the G and H terms moved to the left side and x left
    // on the right.
    const float rowX[8] = {X, Y, 1, 0, 0, 0, -x * X, -x * Y};
    const float rowY[8] = {0, 0, 0, X, Y, 1, -y * X, -y * Y};
    for (int k = 0; k < 8; ++k) {
      M[2 * i][k] = rowX[k];
      M[2 * i + 1][k] = rowY[k];
    }
    r[2 * i] = x;
    r[2 * i + 1] = y;
  }
  int pivotOf[8];
  for (int c = 0; c < 8; ++c) {
    int p = c;
    for (int row = c + 1; row < 8; ++row) {
      // Only a strictly larger magnitude moves the pivot, so on a tie the earliest row is kept.
      if (std::fabs(M[row][c]) > std::fabs(M[p][c])) p = row;
    }
    // A zero pivot makes the system singular. The function returns with ok false and h all zero.
    if (M[p][c] == 0) return out;
    pivotOf[c] = p;
    for (int k = 0; k < 8; ++k) std::swap(M[c][k], M[p][k]);
    // Setting the diagonal to 1 before scaling, and each other row's column c to 0 before
    // subtracting, makes column c hold the inverse's entries (q and -f q). This is how the matrix
    // is inverted in place.
    const float q = 1 / M[c][c];
    M[c][c] = 1;
    for (int k = 0; k < 8; ++k) M[c][k] = M[c][k] * q;
    for (int j = 0; j < 8; ++j) {
      if (j == c) continue;
      const float f = M[j][c];
      M[j][c] = 0;
      for (int k = 0; k < 8; ++k) M[j][k] = M[j][k] - f * M[c][k];
    }
  }
  // Undoing the row swaps as column swaps, from the last one back, turns the pivoted inverse into
  // the inverse of M as built.
  for (int c = 7; c >= 0; --c) {
    for (int row = 0; row < 8; ++row) std::swap(M[row][c], M[row][pivotOf[c]]);
  }
  for (int i = 0; i < 8; ++i) {
    float sum = 0;
    // Summing from k = 0 in this order fixes the rounding that the bit comparison depends on.
    for (int k = 0; k < 8; ++k) sum = sum + M[i][k] * r[k];
    out.h[i] = sum;
  }
  out.ok = true;
  return out;
}

// Every coefficient as its bit pattern: replays need the same Singles, not
// merely close ones.
void ExpectSameCoefficients(const THomography& h, const RefHomography& ref) {
  // Comparing bit patterns also tells +0 from -0 and catches any difference in the last place.
  const float got[8] = {h.A, h.B, h.C, h.D, h.E, h.F, h.G, h.H};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(ref.h[i]))
        << "coefficient " << i << ": " << got[i] << " expected " << ref.h[i];
  }
}

// The cases range from plain moves to nearly degenerate frames, where the solve may fail. In every
// case success or failure, and any coefficients produced, must match the reference.
TEST(TransformGeometryTest, HomographyIsSolvedInSingleStepByStep) {
  struct Case {
    const char* name;
    sFPos first[4];
    sFPos second[4];
  };
  const Case cases[] = {
      {"identity", {{20, 10}, {220, 10}, {220, 110}, {20, 110}},
       {{20, 10}, {220, 10}, {220, 110}, {20, 110}}},
      {"moved", {{20, 10}, {220, 10}, {220, 110}, {20, 110}},
       {{25.5f, 7.25f}, {225.5f, 7.25f}, {225.5f, 107.25f}, {25.5f, 107.25f}}},
      {"turned", {{20, 10}, {220, 10}, {220, 110}, {20, 110}},
       {{70, -20}, {243.2051f, 80}, {193.2051f, 166.6025f}, {20, 66.6025f}}},
      {"perspective", {{20, 10}, {220, 10}, {220, 110}, {20, 110}},
       {{30, 5}, {250, 30}, {200, 140}, {10, 100}}},
      {"mirrored perspective", {{20, 10}, {220, 10}, {220, 110}, {20, 110}},
       {{250, 30}, {30, 5}, {10, 100}, {200, 140}}},
      {"large coordinates", {{5000, 6000}, {9000, 6000}, {9000, 9500}, {5000, 9500}},
       {{4800.5f, 6100.25f}, {9900, 5800}, {9500.75f, 9990}, {5100, 9700}}},
      {"beyond the paper", {{100, 100}, {300, 100}, {300, 200}, {100, 200}},
       {{-30000, -20000}, {45000.5f, -18000}, {40000, 31000.25f}, {-25000, 29000}}},
      {"nearly on one line", {{20, 10}, {220, 10}, {220, 110}, {20, 110}},
       {{0, 0}, {100, 0}, {200, 0.001f}, {50, 0}}},
      {"nearly one point", {{20, 10}, {220, 10}, {220, 110}, {20, 110}},
       {{50, 50}, {50.0001f, 50}, {50.0001f, 50.0001f}, {50, 50.0001f}}},
      {"nearly a triangle", {{20, 10}, {220, 10}, {220, 110}, {20, 110}},
       {{30, 20}, {230, 20}, {130.001f, 120}, {130, 120}}},
  };
  for (const Case& c : cases) {
    // Levels 0, 2 and 4 scale the coordinates by 1, 4 and 16.
    for (int level = 0; level <= 4; level += 2) {
      SCOPED_TRACE(testing::Message() << c.name << " level " << level);
      const RefHomography ref = ReferenceHomography(c.first, c.second, level);
      // Filled with 1 to 8 so that a failed solve can be seen to leave h untouched.
      THomography h{1, 2, 3, 4, 5, 6, 7, 8};
      ASSERT_EQ(calcHomographyCoefficients(c.first, c.second, level, h), ref.ok);
      if (ref.ok) {
        ExpectSameCoefficients(h, ref);
      } else {
        // Only the first and last coefficients are checked to be unchanged.
        EXPECT_EQ(h.A, 1);
        EXPECT_EQ(h.H, 8);
      }
    }
  }
}

// Values worked out by hand: x = X / (X / 16 + 1), y = Y / (X / 16 + 1) takes
// the square (0, 0)-(16, 16) onto (0, 0), (8, 0), (8, 8), (0, 16); a frame of
// twice the size at level 1 is a halving; the identity. Each of these
// eliminations stays exact in Single.
TEST(TransformGeometryTest, HomographyOfHandCheckedFrames) {
  struct Case {
    const char* name;
    sFPos first[4];
    sFPos second[4];
    int level;
    float h[8];
  };
  const Case cases[] = {
      {"perspective", {{0, 0}, {8, 0}, {8, 8}, {0, 16}}, {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, 0,
       {1, 0, 0, 0, 1, 0, 0.0625f, 0}},
      {"halving", {{0, 0}, {64, 0}, {64, 32}, {0, 32}}, {{0, 0}, {128, 0}, {128, 64}, {0, 64}}, 1,
       {0.5f, 0, 0, 0, 0.5f, 0, 0, 0}},
      {"identity", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 0,
       {1, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THomography h;
    ASSERT_TRUE(calcHomographyCoefficients(c.first, c.second, c.level, h));
    const float got[8] = {h.A, h.B, h.C, h.D, h.E, h.F, h.G, h.H};
    // Exact equality, because each elimination in these frames is exact in Single.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.h[i]) << "coefficient " << i;
  }
}

// A 200 x 100 rectangle with its corner at (20, 10), mapped to by the second frame.
const sFPos kFirst[4] = {{20, 10}, {220, 10}, {220, 110}, {20, 110}};

// The moved corner 25 maps back to 20 and 7 maps back to 10, so C = -5 and F = 3 at level 0,
// divided by 2^level at higher levels.
TEST(TransformGeometryTest, HomographyOfAMovedRectangleIsATranslation) {
  const sFPos moved[4] = {{25, 7}, {225, 7}, {225, 107}, {25, 107}};
  for (int level = 0; level <= 2; ++level) {
    SCOPED_TRACE(level);
    THomography h;
    ASSERT_TRUE(calcHomographyCoefficients(kFirst, moved, level, h));
    const float s = float(1 << level);
    // A translation to within the rounding of a Single solve: the scales a
    // unit in the last place or two, the offsets a few 1/1000000 of a pixel.
    EXPECT_NEAR(h.A, 1, 3e-7f);
    EXPECT_NEAR(h.B, 0, 1e-9f);
    EXPECT_NEAR(h.C, -5 / s, 1e-5f);
    EXPECT_NEAR(h.D, 0, 1e-9f);
    EXPECT_NEAR(h.E, 1, 3e-7f);
    EXPECT_NEAR(h.F, 3 / s, 1e-5f);
    EXPECT_NEAR(h.G, 0, 1e-9f);
    EXPECT_NEAR(h.H, 0, 1e-9f);
  }
}

// Applying h to each second-frame corner at level 0 must land within 0.01 of the matching kFirst
// corner.
TEST(TransformGeometryTest, HomographyMapsEachCornerOntoItsSource) {
  const sFPos frame[4] = {{30, 5}, {250, 30}, {200, 140}, {10, 100}};
  THomography h;
  ASSERT_TRUE(calcHomographyCoefficients(kFirst, frame, 0, h));
  for (int i = 0; i < 4; ++i) {
    const float X = frame[i].x, Y = frame[i].y;
    const float d = h.G * X + h.H * Y + 1;
    EXPECT_NEAR((h.A * X + h.B * Y + h.C) / d, kFirst[i].x, 1e-2f) << i;
    EXPECT_NEAR((h.D * X + h.E * Y + h.F) / d, kFirst[i].y, 1e-2f) << i;
  }
}

// Coincident corners and corners on one line both make the system singular.
TEST(TransformGeometryTest, SingularFramesFailAndLeaveTheCoefficients) {
  const sFPos onePoint[4] = {{50, 50}, {50, 50}, {50, 50}, {50, 50}};
  const sFPos onLine[4] = {{0, 0}, {100, 0}, {200, 0}, {50, 0}};
  for (const sFPos* frame : {onePoint, onLine}) {
    THomography h{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(calcHomographyCoefficients(kFirst, frame, 0, h));
    EXPECT_EQ(h.A, 1);
    EXPECT_EQ(h.H, 8);
  }
}

// By these expectations, a single point and corners on one line count as convex. The bow tie has
// crossing sides, and the dart has an inward corner at (3, 3).
TEST(TransformGeometryTest, ConvexityOfFrames) {
  struct Case {
    const char* name;
    sFPos p[4];
    bool convex;
  };
  const Case cases[] = {
      {"rectangle", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true},
      {"mirrored rectangle", {{10, 0}, {0, 0}, {0, 5}, {10, 5}}, true},
      {"trapezoid", {{2, 0}, {8, 0}, {10, 5}, {0, 5}}, true},
      {"bow tie", {{10, 0}, {0, 0}, {10, 5}, {0, 5}}, false},
      {"dart", {{0, 0}, {10, 0}, {3, 3}, {0, 10}}, false},
      {"one point", {{4, 4}, {4, 4}, {4, 4}, {4, 4}}, true},
      {"on one line", {{0, 0}, {5, 5}, {10, 10}, {2, 2}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFrameConvex(c.p), c.convex) << c.name;
}

// The point is 50 of 200 across and 25 of 100 down from (25, 7), so u = v = 0.25 exactly. Code 1
// marks that only the first root is given.
TEST(TransformGeometryTest, InverseBilinearOfAMovedRectangleIsExact) {
  const sFPos frame[4] = {{25, 7}, {225, 7}, {225, 107}, {25, 107}};
  const TBilinearRoots r = solveInverseBilinear(MakeBilinearFrame(frame, sFPos{75, 32}));
  ASSERT_EQ(r.code, 1);
  EXPECT_EQ(r.uA, 0.25f);
  EXPECT_EQ(r.vA, 0.25f);
  EXPECT_EQ(r.uB, -1);
}

TEST(TransformGeometryTest, InverseBilinearRoundTripsThroughAGeneralFrame) {
  const sFPos frame[4] = {{30, 5}, {250, 30}, {200, 140}, {10, 100}};
  for (float u = 0.1f; u < 1; u += 0.2f) {
    for (float v = 0.1f; v < 1; v += 0.2f) {
      // The forward bilinear map P0 + u (P1 - P0) + v (P3 - P0) + u v (P0 - P1 + P2 - P3),
      // evaluated on a grid where u and v run 0.1, 0.3, ..., 0.9.
      const sFPos q{frame[0].x + u * (frame[1].x - frame[0].x) + v * (frame[3].x - frame[0].x) +
                        u * v * (frame[0].x - frame[1].x + frame[2].x - frame[3].x),
                    frame[0].y + u * (frame[1].y - frame[0].y) + v * (frame[3].y - frame[0].y) +
                        u * v * (frame[0].y - frame[1].y + frame[2].y - frame[3].y)};
      float gu, gv;
      ASSERT_TRUE(ChooseBilinearRoot(solveInverseBilinear(MakeBilinearFrame(frame, q)), gu, gv));
      // qa, qb and qc are rounded to whole numbers: a few thousandths.
      EXPECT_NEAR(gu, u, 5e-3f);
      EXPECT_NEAR(gv, v, 5e-3f);
      float iu, iv;
      ASSERT_TRUE(SolveBilinearInline(MakeBilinearFrame(frame, q), iu, iv));
      EXPECT_NEAR(iu, u, 5e-3f);
      EXPECT_NEAR(iv, v, 5e-3f);
    }
  }
}

// A frame collapsed to one point gives code 0, and both ways of choosing a root then report
// failure.
TEST(TransformGeometryTest, InverseBilinearWithoutSolution) {
  const sFPos onePoint[4] = {{4, 4}, {4, 4}, {4, 4}, {4, 4}};
  const TBilinearRoots r = solveInverseBilinear(MakeBilinearFrame(onePoint, sFPos{5, 5}));
  EXPECT_EQ(r.code, 0);
  float u, v;
  EXPECT_FALSE(ChooseBilinearRoot(r, u, v));
  EXPECT_FALSE(SolveBilinearInline(MakeBilinearFrame(onePoint, sFPos{5, 5}), u, v));
}

TEST(TransformGeometryTest, IntegerInverseBilinearOfTheInsideTest) {
  // A frame with its top edge tilted: qa is not 0.
  TBilinearFrame<int32_t> f{};
  f.Ux = 100, f.Uy = 20;  // TR - TL
  f.Vx = 0, f.Vy = 50;    // BL - TL
  f.Kx = 0, f.Ky = -20;   // TL - TR + BR - BL with BR = (100, 50)
  f.E1x = 0, f.E1y = 30;
  f.E2x = 100, f.E2y = 0;
  f.Dx = 50, f.Dy = 30;
  const TBilinearRoots r = solveInverseBilinearInt(f);
  // A nonzero code means at least one root exists, and for a point inside the frame one of them
  // must lie in the unit square.
  ASSERT_NE(r.code, 0);
  const bool insideA = r.uA >= 0 && r.uA <= 1 && r.vA >= 0 && r.vA <= 1;
  const bool insideB = r.uB >= 0 && r.uB <= 1 && r.vB >= 0 && r.vB <= 1;
  EXPECT_TRUE(insideA || insideB);
  // Moving Dx from 50 to 150 must leave neither root in the unit square.
  f.Dx = 150;
  const TBilinearRoots out = solveInverseBilinearInt(f);
  EXPECT_FALSE(out.uA >= 0 && out.uA <= 1 && out.vA >= 0 && out.vA <= 1);
  EXPECT_FALSE(out.uB >= 0 && out.uB <= 1 && out.vB >= 0 && out.vB <= 1);
}

// The code says which roots are present: 1 the first, 2 the second, 3 both. With both present, a
// root inside the unit square is preferred and the first wins if both are inside. Otherwise the
// expected outputs set the choice. With code 0 the function fails and u and v are not checked.
TEST(TransformGeometryTest, ChoosingARoot) {
  struct Case {
    TBilinearRoots r;
    float u, v;
    bool found;
  };
  const Case cases[] = {
      {{0.2f, 0.3f, -1, -1, 1}, 0.2f, 0.3f, true},
      {{-1, -1, 0.4f, 0.6f, 2}, 0.4f, 0.6f, true},
      {{0.2f, 0.3f, 0.4f, 0.6f, 3}, 0.2f, 0.3f, true},      // first inside
      {{1.5f, 0.3f, 0.4f, 0.6f, 3}, 0.4f, 0.6f, true},      // second inside
      {{1.5f, 0.3f, -3.0f, 0.6f, 3}, 1.5f, 0.3f, true},     // nearer one outside
      {{2.0f, 0.0f, 0.0f, -2.0f, 3}, 0.0f, -2.0f, true},    // a tie takes the second
      {{0.2f, 0.3f, 0.4f, 0.6f, 0}, 0, 0, false},
  };
  for (const Case& c : cases) {
    float u = 0, v = 0;
    EXPECT_EQ(ChooseBilinearRoot(c.r, u, v), c.found);
    if (c.found) {
      EXPECT_EQ(u, c.u);
      EXPECT_EQ(v, c.v);
    }
  }
}

// Halves round away from zero, NaN gives 0, and values beyond the int32 range saturate.
TEST(TransformGeometryTest, RoundHalfAwayFromZero) {
  EXPECT_EQ(roundHalfAway(2.5f), 3);
  EXPECT_EQ(roundHalfAway(-2.5f), -3);
  EXPECT_EQ(roundHalfAway(2.49f), 2);
  EXPECT_EQ(roundHalfAway(0.0f), 0);
  EXPECT_EQ(roundHalfAway(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(roundHalfAway(1e20f), INT32_MAX);
}

}  // namespace
