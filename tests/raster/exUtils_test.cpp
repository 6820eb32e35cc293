/*
 * Tests the raster geometry and number helpers. They cover conversions between sRect (two corners,
 * far one exclusive), sBox (origin plus extent) and float rectangles, clipping and union, clamps
 * and fits, 16.16 fixed point, float geometry, and the congruential generator SRand. Raw byte
 * fills and copies are tested too, as is the record sort with its bounded pending stack, plus the
 * hooks that replace key-state, cursor and debug calls. Most tests are tables of cases whose
 * expected values are traced in comments, and the streamed text names the failing case. The
 * window-system fixture removes its hooks in TearDown so later tests see none.
 */
#include "main/raster/exUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/boxes.h"

namespace {

using testsupport::BoxText;
using testsupport::RectText;
using testsupport::SameBox;
using testsupport::SameRect;

// Expected angles are computed in double and cast once to Single for exact comparison.
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Conversions

TEST(ExUtilsConversions, BoxesRectsAndSizes) {
  // An sBox origin {2,3} with extent {4,5} becomes the rect {2,3,6,8}, its far corner one past the
  // last pixel.
  EXPECT_TRUE(SameRect(SRectFromSize(sSize{7, 9}), sRect{0, 0, 7, 9}));
  EXPECT_TRUE(SameBox(SBoxFromPosSize(TPoint{2, 3}, sSize{4, 5}), sBox{2, 3, 4, 5}));
  EXPECT_TRUE(SameRect(SRectFromPosSize(TPoint{2, 3}, sSize{4, 5}), sRect{2, 3, 6, 8}));
  EXPECT_TRUE(SameRect(SBoxToSRect(sBox{2, 3, 4, 5}), sRect{2, 3, 6, 8}));
  EXPECT_TRUE(SameBox(SRectToSBox(sRect{2, 3, 6, 8}), sBox{2, 3, 4, 5}));
  // Corners in any order give the same box.
  EXPECT_TRUE(SameBox(SBoxFromCorners(TPoint{5, 5}, TPoint{2, 8}), sBox{2, 5, 3, 3}));
  EXPECT_TRUE(SameBox(SBoxFromCorners(TPoint{5, 8}, TPoint{2, 5}), sBox{2, 5, 3, 3}));
  // TRect takes Right = 1 + 3 = 4 and Bottom = 2 + 4 = 6, the same exclusive corners as sRect.
  const TRect t = BoxToTRect(sBox{1, 2, 3, 4});
  EXPECT_EQ(t.Right, 4);
  EXPECT_EQ(t.Bottom, 6);

  sRect out{9, 9, 9, 9};
  // The overload with an out parameter fills it and returns a reference to that same object.
  EXPECT_EQ(&SRectFromSize(sSize{3, 4}, out), &out);
  EXPECT_TRUE(SameRect(out, sRect{0, 0, 3, 4}));
}

TEST(ExUtilsConversions, AreaDoesNotOverflow) {
  // 100000 x 100000 = 10^10 is past int32, so the product must be formed in 64 bits.
  EXPECT_EQ(SRectArea(sRect{0, 0, 100000, 100000}), int64_t{10000000000});
  // Inverted corners are not reordered: (2 - 5) x (9 - 5) = -12.
  EXPECT_EQ(SRectArea(sRect{5, 5, 2, 9}), -12);
}

TEST(ExUtilsConversions, FloatRectsCoverTheirPixels) {
  // The near corner floors and the far corner ceils: 0.5 to 0, -0.5 to -1, 2.1 to 3; the box form
  // then has height 3 - (-1) = 4.
  EXPECT_TRUE(SameRect(SFRectToSRect(sFRect{0.5f, -0.5f, 2.0f, 2.1f}), sRect{0, -1, 2, 3}));
  EXPECT_TRUE(SameBox(SFRectToSBox(sFRect{0.5f, -0.5f, 2.0f, 2.1f}), sBox{0, -1, 2, 4}));
  // Beyond the integer range the corners saturate instead of being undefined.
  EXPECT_TRUE(SameRect(SFRectToSRect(sFRect{-1e20f, 0.0f, 1e20f, 1.0f}),
                       sRect{INT32_MIN, 0, INT32_MAX, 1}));

  // The far corner is the larger coordinate plus one: max x 3 becomes 4 and max y 4 becomes 5.
  const sFRect r = SFRectFromPoints(sFPos{3.0f, 1.0f}, sFPos{1.0f, 4.0f});
  EXPECT_EQ(r.x0, 1.0f);
  EXPECT_EQ(r.y0, 1.0f);
  EXPECT_EQ(r.x1, 4.0f);
  EXPECT_EQ(r.y1, 5.0f);

  // x1 = -1 + 3 = 2 and y1 = 2 + 4 = 6.
  const sFRect b = SBoxToSFRect(sBox{-1, 2, 3, 4});
  EXPECT_EQ(b.x0, -1.0f);
  EXPECT_EQ(b.x1, 2.0f);
  EXPECT_EQ(b.y1, 6.0f);
}

TEST(ExUtilsConversions, FPosToPosBiasesUpByAHundredth) {
  struct Case {
    Single x, y;
    int32_t ex, ey;
  };
  // Each result is the floor of v + 0.01: -0.005 gives 0.005 and so 0, 2.995 gives 3.005 and so 3,
  // while -0.02 still gives -0.01 and so -1.
  const Case cases[] = {
      {-0.005f, 2.995f, 0, 3},
      {-1.5f, 0.0f, -2, 0},
      {-0.02f, 7.5f, -1, 7},
      // 4.99f is 4.98999977; plus 0.01 that is 4.99999977, which a Single sum
      // would round up to 5.
      {4.99f, 0.98f, 4, 0},
  };
  for (const Case& c : cases) {
    const TPoint p = FPosToPos(sFPos{c.x, c.y});
    EXPECT_EQ(p.x, c.ex) << c.x;
    EXPECT_EQ(p.y, c.ey) << c.y;
  }
}

// ---------------------------------------------------------------------------
// Clipping

TEST(ExUtilsClipping, SRectIntersect) {
  struct Case {
    sRect a, b;
    bool result;
    sRect expect;  // only compared when result is true
  };
  // Rectangles that only share an edge have no pixel in common, so the result is false.
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},  // touching: right edge exclusive
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {}},
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      {{-10, 0, -5, 10}, {0, 0, 10, 10}, false, {}},
      {{9, 9, 30, 30}, {0, 0, 10, 10}, true, {9, 9, 10, 10}},
  };
  for (const Case& c : cases) {
    sRect r = c.a;
    EXPECT_EQ(SRectIntersect(r, c.b), c.result) << RectText(c.a) << " & " << RectText(c.b);
    if (c.result) {
      EXPECT_TRUE(SameRect(r, c.expect)) << RectText(r);
    }
  }
  // SRectClipToSize intersects with the rect from (0,0) to the size.
  sRect r{-5, -5, 3, 40};
  EXPECT_TRUE(SRectClipToSize(r, sSize{8, 8}));
  EXPECT_TRUE(SameRect(r, sRect{0, 0, 3, 8}));
}

TEST(ExUtilsClipping, BoxIntersectWritesBackAlsoWhenEmpty) {
  sBox box{0, 0, 10, 10};
  // The empty result is still stored: x moves to 10, width drops to 0 and height stays 10.
  EXPECT_FALSE(SBoxIntersectRect(box, sRect{10, 0, 20, 10}));
  EXPECT_TRUE(SameBox(box, sBox{10, 0, 0, 10})) << BoxText(box);

  box = sBox{-2, 5, 10, 10};
  // As a rect the box runs from -2 to 8 and from 5 to 15; clipped to 6 x 8 that is 0 to 6 and 5 to
  // 8, the box {0,5,6,3}.
  EXPECT_TRUE(SBoxClipToSize(box, sSize{6, 8}));
  EXPECT_TRUE(SameBox(box, sBox{0, 5, 6, 3})) << BoxText(box);

  box = sBox{0, 0, 4, 4};
  // The overlap of 0..4 and 3..7 on each axis is the single pixel at (3,3).
  EXPECT_TRUE(SBoxIntersectBox(box, sBox{3, 3, 4, 4}));
  EXPECT_TRUE(SameBox(box, sBox{3, 3, 1, 1})) << BoxText(box);
}

TEST(ExUtilsClipping, FloatIntersect) {
  sFRect r{0.0f, 0.0f, 2.0f, 2.0f};
  // The result is {1.5, 0, 2, 0.5}; sharing only the edge at x = 2 gives false.
  EXPECT_TRUE(SFRectIntersect(r, sFRect{1.5f, -1.0f, 3.0f, 0.5f}));
  EXPECT_EQ(r.x0, 1.5f);
  EXPECT_EQ(r.y1, 0.5f);
  sFRect t{0.0f, 0.0f, 2.0f, 2.0f};
  EXPECT_FALSE(SFRectIntersect(t, sFRect{2.0f, 0.0f, 3.0f, 2.0f}));
}

TEST(ExUtilsClipping, UnionAndCorners) {
  sRect u{0, 0, 5, 5};
  // The union takes the smaller near corner and the larger far corner: y0 drops to -2 and both far
  // coordinates stay 5.
  SRectUnion(u, sRect{3, -2, 4, 1});
  EXPECT_TRUE(SameRect(u, sRect{0, -2, 5, 5}));

  // Starting from the empty rectangle at the origin keeps the origin in.
  sRect acc{0, 0, 0, 0};
  SRectExtendByCorners(acc, sRect{5, 5, 10, 10});
  EXPECT_TRUE(SameRect(acc, sRect{0, 0, 10, 10})) << RectText(acc);

  // Seeded with the first changed rectangle, it grows to cover the next one.
  acc = sRect{5, 5, 10, 10};
  SRectExtendByCorners(acc, sRect{20, 1, 22, 3});
  EXPECT_TRUE(SameRect(acc, sRect{5, 1, 22, 10})) << RectText(acc);

  sRect p{2, 2, 4, 4};
  SRectIncludePoint(p, TPoint{4, 1});  // x at x1 extends, y below y0 lowers
  EXPECT_TRUE(SameRect(p, sRect{2, 1, 5, 4})) << RectText(p);

  sBox box{0, 0, 2, 2};
  // As rects, 0..2 and 5..6 across and 0..2 and 6..7 down, so the union spans 6 by 7.
  SBoxUnion(box, sBox{5, 6, 1, 1});
  EXPECT_TRUE(SameBox(box, sBox{0, 0, 6, 7})) << BoxText(box);
}

TEST(ExUtilsClipping, SubtractGivesBandsInOrder) {
  struct Case {
    sRect inner, outer;
    std::vector<std::string> bands;
  };
  // Bands come top, left, right, bottom. Top and bottom take the outer width, the sides only the
  // inner height, and empty bands are left out, so the count runs from 0 to 4.
  const Case cases[] = {
      {{2, 3, 6, 7}, {0, 0, 10, 10}, {"(0,0,10,3)", "(0,3,2,7)", "(6,3,10,7)", "(0,7,10,10)"}},
      {{0, 0, 5, 5}, {0, 0, 10, 10}, {"(5,0,10,5)", "(0,5,10,10)"}},
      {{5, 0, 10, 10}, {0, 0, 10, 10}, {"(0,0,5,10)"}},
      {{0, 4, 10, 10}, {0, 0, 10, 10}, {"(0,0,10,4)"}},
      {{0, 0, 10, 10}, {0, 0, 10, 10}, {}},
  };
  for (const Case& c : cases) {
    // Four slots are enough for every case here.
    sRect out[4] = {};
    const int32_t n = SRectSubtract(c.inner, c.outer, out);
    std::vector<std::string> got;
    for (int32_t i = 0; i < n; ++i)
      got.push_back(RectText(out[i]));
    EXPECT_EQ(got, c.bands) << RectText(c.inner);
  }
}

TEST(ExUtilsClipping, DeflateInflateOffset) {
  sBox b{0, 0, 10, 8};
  // Deflating by n moves the origin by n and takes 2n from each extent: {0,0,10,8} by 2 gives
  // {2,2,6,4}.
  SBoxDeflate(b, 2);
  EXPECT_TRUE(SameBox(b, sBox{2, 2, 6, 4}));
  sRect r{0, 0, 4, 4};
  // {0,0,4,4} inflated by 1 is {-1,-1,5,5}; moved by (10,-10) it becomes {9,-11,15,-5}.
  SRectInflate(r, 1);
  SRectOffset(r, 10, -10);
  EXPECT_TRUE(SameRect(r, sRect{9, -11, 15, -5}));
  TRect t{0, 0, 10, 10};
  // TRect {0,0,10,10} deflated by 3 has Left 3 and Bottom 7.
  RectDeflate(t, 3);
  EXPECT_EQ(t.Left, 3);
  EXPECT_EQ(t.Bottom, 7);
}

// Moving and growing wrap like the other corner sums instead of overflowing: a
// rectangle from a damaged record must not make the arithmetic undefined.
TEST(ExUtilsClipping, DeflateInflateOffsetWrapAtTheEnds) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  sRect r{kMin, 0, kMax, 1};
  SRectInflate(r, 1);
  // kMin - 1 wraps to kMax and kMax + 1 to kMin; the y corners move normally to -1 and 2.
  EXPECT_TRUE(SameRect(r, sRect{kMax, -1, kMin, 2})) << RectText(r);
  SRectOffset(r, 1, 0);
  // Adding 1 wraps x0 from kMax back to kMin and takes x1 from kMin to kMin + 1.
  EXPECT_TRUE(SameRect(r, sRect{kMin, -1, kMin + 1, 2})) << RectText(r);
  sBox b{kMax, kMin, 4, 4};
  SBoxOffset(b, 1, -1);
  EXPECT_TRUE(SameBox(b, sBox{kMin, kMax, 4, 4})) << BoxText(b);
  // 2n itself wraps: n = 2^30 takes 2^31 off the extents.
  sBox d{0, 0, 0, 1};
  SBoxDeflate(d, 1 << 30);
  EXPECT_TRUE(SameBox(d, sBox{1 << 30, 1 << 30, kMin, kMin + 1})) << BoxText(d);
  TRect t{kMax, 0, kMin, 0};
  // Left kMax + 1 wraps to kMin and Right kMin - 1 to kMax.
  RectDeflate(t, 1);
  EXPECT_EQ(t.Left, kMin);
  EXPECT_EQ(t.Right, kMax);
}
// ---------------------------------------------------------------------------
// Tests and clamps

TEST(ExUtilsTests, ContainsAndBounds) {
  const sRect r{0, 0, 10, 10};
  // Near edges are inside and far edges outside, for both the point and the coordinate overloads.
  EXPECT_TRUE(SRectContains(r, TPoint{0, 9}));
  EXPECT_FALSE(SRectContains(r, TPoint{10, 0}));
  EXPECT_FALSE(SRectContains(r, 0, 10));
  EXPECT_TRUE(SBoxContains(sBox{5, 5, 2, 2}, TPoint{6, 6}));
  EXPECT_FALSE(SBoxContains(sBox{5, 5, 2, 2}, TPoint{7, 6}));
  // The far edge INT32_MAX - 1 + 10 lies past the int32 range; the point at INT32_MIN must still
  // count as outside.
  EXPECT_FALSE(SBoxContains(sBox{INT32_MAX - 1, 0, 10, 1}, TPoint{INT32_MIN, 0}));
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  // NaN compares false against every bound, so it is outside; the float rect also includes its
  // near edge 0.
  EXPECT_FALSE(SFRectContains(sFRect{0, 0, 1, 1}, nan, 0.5f));
  EXPECT_TRUE(SFRectContains(sFRect{0, 0, 1, 1}, 0.0f, 0.999f));
  EXPECT_TRUE(PointInSize(TPoint{9, 0}, sSize{10, 1}));
  EXPECT_FALSE(PointInSize(TPoint{10, 0}, sSize{10, 1}));
  // InBounds is half-open on both axes, like PointInSize.
  EXPECT_FALSE(InBounds(-1, 0, 10, 10));
  EXPECT_FALSE(InBounds(0, 10, 10, 10));
  EXPECT_TRUE(InBounds(9, 9, 10, 10));
  // SizeCovers needs each side of the first size to reach the second.
  EXPECT_TRUE(SizeCovers(sSize{4, 4}, sSize{4, 3}));
  EXPECT_FALSE(SizeCovers(sSize{4, 4}, sSize{5, 3}));
  // A box ending exactly at the size, 2 + 8 = 10, is inside; one pixel further, or starting at -1,
  // is not.
  EXPECT_TRUE(SBoxInsideSize(sBox{2, 2, 8, 8}, sSize{10, 10}));
  EXPECT_FALSE(SBoxInsideSize(sBox{3, 2, 8, 8}, sSize{10, 10}));
  EXPECT_FALSE(SBoxInsideSize(sBox{-1, 2, 1, 1}, sSize{10, 10}));
}

TEST(ExUtilsTests, ClampPointAndBoxPosition) {
  TPoint p{-3, 12};
  // Each coordinate is clamped to 0 through size minus one: -3 to 0, 12 to 9.
  ClampPointToSize(p, sSize{10, 10});
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 9);

  sBox b{3, 100, 4, 4};
  SBoxClampPos(b, sBox{10, 10, 0, 5});  // extent 0: the origin; 100 >= 15: 14
  EXPECT_EQ(b.x, 10);
  EXPECT_EQ(b.y, 14);
}

TEST(ExUtilsTests, FitIntoStopsOnePixelShortOfFlush) {
  struct Case {
    sBox box, area;
    bool result;
    sBox expect;
  };
  // The last allowed origin is area origin + area extent - box extent - 1: 0 + 100 - 10 - 1 = 89,
  // and in the last case 20 + 50 - 10 - 1 = 59. A box larger than the area on either axis returns
  // false and is left untouched.
  const Case cases[] = {
      {{95, 10, 10, 10}, {0, 0, 100, 50}, true, {89, 10, 10, 10}},
      {{0, 0, 101, 10}, {0, 0, 100, 50}, false, {0, 0, 101, 10}},
      {{0, 0, 10, 51}, {0, 0, 100, 50}, false, {0, 0, 10, 51}},
      {{30, -5, 100, 10}, {0, 0, 100, 50}, true, {0, 0, 100, 10}},  // equal widths: origin
      {{-3, 70, 10, 10}, {10, 20, 100, 50}, true, {10, 59, 10, 10}},
  };
  for (const Case& c : cases) {
    sBox b = c.box;
    EXPECT_EQ(SBoxFitInto(b, c.area), c.result) << BoxText(c.box);
    EXPECT_TRUE(SameBox(b, c.expect)) << BoxText(c.box) << " -> " << BoxText(b);
  }
}

TEST(ExUtilsTests, FitAspectBox) {
  struct Case {
    sSize area, content;
    sBox expect;
  };
  // The content is scaled to the area's limiting side and centred with integer halving. 400 x 100
  // becomes 100 x 25 at y = (50 - 25) / 2 = 12, and 100 x 100 becomes 50 x 50 at x = 25. The
  // extreme 1000000 x 1 keeps height 1 at y = (50 - 1) / 2 = 24.
  const Case cases[] = {
      {{100, 50}, {200, 100}, {0, 0, 100, 50}},
      {{100, 50}, {400, 100}, {0, 12, 100, 25}},
      {{100, 50}, {100, 100}, {25, 0, 50, 50}},
      // Extreme aspects keep at least one pixel.
      {{100, 50}, {1000000, 1}, {0, 24, 100, 1}},
      {{100, 50}, {1, 1000000}, {49, 0, 1, 50}},
      // The ratios compare as Singles: 3.0000001 is 3.
      {{300, 100}, {30000001, 10000000}, {0, 0, 300, 100}},
      // Products beyond 32 bits.
      {{100000, 3}, {2000000000, 1999999999}, {49998, 0, 3, 3}},
      // No pixels, no aspect: the whole area rather than a division by zero.
      {{100, 50}, {0, 5}, {0, 0, 100, 50}},
      {{100, 50}, {7, 0}, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    sBox b{};
    EXPECT_TRUE(FitAspectBox(b, c.area, c.content));
    EXPECT_TRUE(SameBox(b, c.expect)) << BoxText(b);
  }
}

TEST(ExUtilsTests, CenterOrFitBox) {
  sBox b{};
  // Content that fits is centred unchanged: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20.
  EXPECT_TRUE(CenterOrFitBox(b, sSize{100, 50}, sSize{20, 10}));
  EXPECT_TRUE(SameBox(b, sBox{40, 20, 20, 10})) << BoxText(b);
  // Content wider than the area is fitted instead: 10 x 100 / 101 truncates to 9, centred at (50 -
  // 9) / 2 = 20.
  EXPECT_TRUE(CenterOrFitBox(b, sSize{100, 50}, sSize{101, 10}));
  EXPECT_TRUE(SameBox(b, sBox{0, 20, 100, 9})) << BoxText(b);
}

// ---------------------------------------------------------------------------
// Integer and float helpers

TEST(ExUtilsNumbers, Clamps) {
  EXPECT_EQ(ClampInt(5, 10, 0), 0);  // hi wins when lo > hi
  EXPECT_EQ(ClampInt(-1, 0, 10), 0);
  EXPECT_EQ(ClampInt(11, 0, 10), 10);
  EXPECT_EQ(ClampInt(5, 0, 10), 5);
  int32_t v = 5;
  ClampIntVar(v, 10, 0);  // in place the lower bound is tested first and wins
  EXPECT_EQ(v, 10);
  v = 11;
  ClampIntVar(v, 0, 10);
  EXPECT_EQ(v, 10);
  // NaN fails every comparison and comes out as the lower bound; InRange and InRangeF include both
  // ends.
  EXPECT_EQ(ClampFloat(std::numeric_limits<Single>::quiet_NaN(), -1.0f, 1.0f), -1.0f);
  EXPECT_EQ(ClampFloat(2.0f, -1.0f, 1.0f), 1.0f);
  EXPECT_EQ(ClampFloat(0.25f, -1.0f, 1.0f), 0.25f);
  EXPECT_TRUE(InRange(10, 0, 10));
  EXPECT_FALSE(InRange(11, 0, 10));
  EXPECT_TRUE(InRangeF(0.5f, 0.0f, 1.0f));
  EXPECT_FALSE(InRangeF(1.5f, 0.0f, 1.0f));
}

TEST(ExUtilsNumbers, RangesAndSwaps) {
  sRange r{};
  // SRangeSet orders its two ends, SRangeExtend moves whichever end the value passes, and
  // SRangeContains includes max.
  SRangeSet(r, 7, -2);
  EXPECT_EQ(r.min, -2);
  EXPECT_EQ(r.max, 7);
  SRangeExtend(r, 9);
  SRangeExtend(r, -3);
  EXPECT_EQ(r.min, -3);
  EXPECT_EQ(r.max, 9);
  EXPECT_TRUE(SRangeContains(r, 9));
  EXPECT_FALSE(SRangeContains(r, 10));

  int32_t lo = 5, hi = 2;
  // MinMax3 folds the third value into lo and hi and also orders lo and hi themselves: 5, 2 and 9
  // give 2 and 9.
  MinMax3(lo, hi, 9);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 9);
  lo = 4, hi = 6;
  MinMax3(lo, hi, 1);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 6);

  uint16_t w = 0x1234;
  SwapBytes16(w);
  EXPECT_EQ(w, 0x3412);
  // The word is widened without sign extension.
  EXPECT_EQ(WordToInt(0xFFFF), 65535);
}

TEST(ExUtilsNumbers, FloatHelpers) {
  EXPECT_EQ(Hypot(3.0f, 4.0f), 5.0f);
  // A zero denominator gives 32767 instead of a division by zero.
  EXPECT_EQ(FractionToFloat(TFraction{1, 0}), 32767.0f);
  EXPECT_EQ(FractionToFloat(TFraction{1, 3}), 1.0f / 3.0f);
  EXPECT_EQ(FractionToFloat(TFraction{-3, 4}), -0.75f);
  // FloatExponent is the unbiased exponent field, sign ignored: 0.75 = 1.5 x 2^-1 gives -1, -8
  // gives 3, and zero, whose field is 0, gives 0 - 127.
  EXPECT_EQ(FloatExponent(1.0f), 0);
  EXPECT_EQ(FloatExponent(0.75f), -1);
  EXPECT_EQ(FloatExponent(-8.0f), 3);
  EXPECT_EQ(FloatExponent(0.0f), -127);
}

TEST(ExUtilsNumbers, CubicKernel) {
  struct Case {
    Single x, w;
  };
  // The weights fit the piecewise cubic with a = -1. For |x| < 1, |x|^3 - 2|x|^2 + 1 gives 1 at 0
  // and 0.625 at 0.5. For 1 <= |x| < 2, -|x|^3 + 5|x|^2 - 8|x| + 4 gives 0 at 1 and 2 and -0.125
  // at 1.5. Beyond that the weight is 0, and negative x mirrors positive.
  const Case cases[] = {
      {0.0f, 1.0f},    {1.0f, 0.0f},    {-1.0f, 0.0f},    {2.0f, 0.0f},
      {-2.0f, 0.0f},   {2.5f, 0.0f},    {-7.0f, 0.0f},    {0.5f, 0.625f},
      {-0.5f, 0.625f}, {1.5f, -0.125f}, {-1.5f, -0.125f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CubicKernel(c.x), c.w) << c.x;
}

TEST(ExUtilsNumbers, Bits) {
  EXPECT_EQ(BitCount(0), 0);
  EXPECT_EQ(BitCount(0xFFFFFFFFu), 32);
  EXPECT_EQ(BitCount(0x80000001u), 2);
  // Log2Floor(0) is 0, the same as for 1; 1000 lies between 512 and 1024, giving 9.
  EXPECT_EQ(Log2Floor(0), 0);
  EXPECT_EQ(Log2Floor(1), 0);
  EXPECT_EQ(Log2Floor(1000), 9);
  EXPECT_EQ(Log2Floor(1024), 10);
  EXPECT_EQ(Log2Floor(0x80000000u), 31);
  // ShiftRight keeps the sign, so -8 >> 1 = -4, and a count of 32 acts as 0.
  EXPECT_EQ(ShiftRight(-8, 1), -4);
  EXPECT_EQ(ShiftRight(-8, 33), -4);  // the count is taken modulo 32
  EXPECT_EQ(ShiftRight(256, 32), 256);
}

TEST(ExUtilsNumbers, RoundingTiesGoToEven) {
  struct Case {
    Single v;
    int32_t r;
  };
  // Ties round to even in both directions, 2.4999998 lies below the tie and rounds down, and
  // values past int32 saturate.
  const Case cases[] = {
      {0.5f, 0},   {1.5f, 2},   {2.5f, 2},       {3.5f, 4},          {-0.5f, 0},
      {-1.5f, -2}, {-2.5f, -2}, {2.4999998f, 2}, {1e10f, INT32_MAX}, {-1e10f, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundFloat(c.v), c.r) << c.v;
    // v / 65536 scaled back is v again, so the same ties appear in 16.16.
    EXPECT_EQ(FloatToFixed(c.v / 65536.0f), c.r) << c.v;
  }
  // NaN rounds to 0, and FloatToFixed scales by 65536: 1.0 to 65536, -0.25 to -16384.
  EXPECT_EQ(RoundFloat(std::numeric_limits<Single>::quiet_NaN()), 0);
  EXPECT_EQ(FloatToFixed(1.0f), 65536);
  EXPECT_EQ(FloatToFixed(-0.25f), -16384);
}

TEST(ExUtilsFixed, Arithmetic) {
  // FixedMul takes (a x b) >> 16: 3.0 x 0.5 is 196608 x 32768 >> 16 = 98304, which is 1.5.
  EXPECT_EQ(FixedMul(3 * 65536, 32768), 98304);
  EXPECT_EQ(FixedMul(-1, 1), -1);  // arithmetic shift of the product
  // (2^31 - 1)^2 >> 16 = 2^46 - 2^16; its low 32 bits are 0xFFFF0000.
  EXPECT_EQ(FixedMul(INT32_MAX, INT32_MAX), -65536);

  struct Case {
    int32_t a, b, r;
  };
  // Each result is a x 65536 / b, rounded to nearest with ties to even and saturated to int32; a
  // zero divisor gives the saturated sign of a, or 0 for 0 / 0.
  const Case divisions[] = {
      {1, 131072, 0},                              // 0.5 -> 0
      {3, 131072, 2},                              // 1.5 -> 2
      {5, 131072, 2},                              // 2.5 -> 2
      {-3, 131072, -2},                            // -1.5 -> -2
      {1, 3, 21845},                               // 21845.33
      {2, 3, 43691},                               // 43690.67
      {-1, 2, -32768},    {100000, 1, INT32_MAX},  // beyond 16.16: saturated
      {1, 0, INT32_MAX},                           // no division fault
      {-1, 0, INT32_MIN}, {0, 0, 0},
  };
  for (const Case& c : divisions)
    EXPECT_EQ(IntDivToFixed(c.a, c.b), c.r) << c.a << "/" << c.b;

  // FixedSqrtScaled returns the 16.16 root of a 16.16 value, that is sqrt(a) x 256: sqrt(262144) =
  // 512, times 256 is 131072; 1 gives 256 and negatives give 0.
  EXPECT_EQ(FixedSqrtScaled(4 * 65536), 131072);
  EXPECT_EQ(FixedSqrtScaled(2 * 65536), 92682);  // sqrt(2) * 65536 = 92681.9
  EXPECT_EQ(FixedSqrtScaled(1), 256);
  EXPECT_EQ(FixedSqrtScaled(-5), 0);  // no NaN
  // The hypotenuse ignores signs and saturates at INT32_MAX.
  EXPECT_EQ(FixedHypotScaled(3 * 65536, 4 * 65536), 5 * 65536);
  EXPECT_EQ(FixedHypotScaled(-3 * 65536, 4 * 65536), 5 * 65536);
  EXPECT_EQ(FixedHypotScaled(65536, 65536), 92682);
  EXPECT_EQ(FixedHypotScaled(INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST(ExUtilsFixed, Conversions) {
  // FixedToFloat divides by 65536, and PointToFPosScaled does the same per coordinate: 3 x 65536 +
  // 32768 gives 3.5.
  EXPECT_EQ(FixedToFloat(98304), 1.5f);
  EXPECT_EQ(FixedToFloat(-16384), -0.25f);
  const sFPos p = PointToFPosScaled(sFXPos{65536 * 3 + 32768, -65536});
  EXPECT_EQ(p.x, 3.5f);
  EXPECT_EQ(p.y, -1.0f);
  struct Case {
    int32_t a, toInt, ceil, roundUp;
  };
  // FixedToInt and FixedToInt2 floor (-1 gives -1, -65537 gives -2). FixedCeilToInt rounds up
  // (65537 gives 2, -65535 gives 0). FixedRoundUp rounds up to a whole 16.16 value (65537 gives
  // 131072).
  const Case cases[] = {
      {65536, 1, 1, 65536},
      {65537, 1, 2, 131072},
      {1, 0, 1, 65536},
      {-1, -1, 0, 0},
      {-65535, -1, 0, 0},
      {-65536, -1, -1, -65536},
      {-65537, -2, -1, -65536},
      {INT32_MAX, 32767, 32768, INT32_MIN},  // ceil in 64 bits; round-up wraps
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FixedToInt(c.a), c.toInt) << c.a;
    EXPECT_EQ(FixedToInt2(c.a), c.toInt) << c.a;
    EXPECT_EQ(FixedCeilToInt(c.a), c.ceil) << c.a;
    EXPECT_EQ(FixedRoundUp(c.a), c.roundUp) << c.a;
  }
}

// ---------------------------------------------------------------------------
// Float geometry

TEST(ExUtilsGeometry, AngleOfQuadrants) {
  struct Case {
    Single x, y, angle;
  };
  // Angles run from the first point to the second; a zero vector gives 0.
  const Case cases[] = {
      {1, 0, 0.0f},
      {1, 1, static_cast<Single>(kPi / 4)},
      {0, 5, 1.5707964f},
      {-1, 1, static_cast<Single>(kPi * 3 / 4)},
      {-1, 0, static_cast<Single>(kPi)},
      {-1, -0.0f, static_cast<Single>(kPi)},  // not -pi: the range is (-pi, pi]
      {-1, -1, static_cast<Single>(-kPi * 3 / 4)},
      {0, -5, 4.712389f},  // 3pi/2, not -pi/2
      {1, -1, static_cast<Single>(-kPi / 4)},
      {0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AngleOf(sFPos{0, 0}, sFPos{c.x, c.y}), c.angle) << c.x << "," << c.y;
  }
  // Only the difference counts: from (3,3) to (3,1) is the vector (0,-2), giving the same 4.712389
  // as (0,-5).
  EXPECT_EQ(AngleOf(sFPos{3, 3}, sFPos{3, 1}), 4.712389f);
  // The integer overload gives the angle of (-1,-1), the step from (2,2) to (1,1).
  EXPECT_EQ(AngleOfPoints(TPoint{2, 2}, TPoint{1, 1}), static_cast<Single>(-kPi * 3 / 4));
}

TEST(ExUtilsGeometry, RotateAndAngleBetween) {
  sFPos p{11, 10};
  // The offset (1,0) from the centre becomes (0,1), so the point moves to (10,11).
  RotatePointAround(p, sFPos{10, 10}, 1.5707964f);  // a quarter turn clockwise on screen
  EXPECT_EQ(p.x, 10.0f);
  EXPECT_EQ(p.y, 11.0f);
  sFPos q{3, -2};
  // A zero angle returns the point exactly.
  RotatePointAround(q, sFPos{1, 1}, 0.0f);
  EXPECT_EQ(q.x, 3.0f);
  EXPECT_EQ(q.y, -2.0f);

  // The angle is taken at the middle point between its two arms: (1,0) and (0,1) are a quarter
  // turn apart, (1,0) and (-2,0) half a turn.
  EXPECT_EQ(AngleBetween(sFPos{1, 0}, sFPos{0, 0}, sFPos{0, 1}), 1.5707964f);
  EXPECT_EQ(AngleBetween(sFPos{1, 0}, sFPos{0, 0}, sFPos{-2, 0}), static_cast<Single>(kPi));
  EXPECT_EQ(AngleBetween(sFPos{5, 5}, sFPos{5, 5}, sFPos{0, 1}), 1.5707964f);  // zero arm
}

TEST(ExUtilsGeometry, LineIntersections) {
  // out is seeded with 7 so that the writes show; the diagonals of the 2 x 2 square cross at
  // (1,1).
  sFPos out{7, 7};
  EXPECT_TRUE(LineIntersection(out, sFPos{0, 0}, sFPos{2, 2}, sFPos{0, 2}, sFPos{2, 0}));
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, 1.0f);
  out = sFPos{7, 7};
  // Parallel lines give false and reset out to (0,0).
  EXPECT_FALSE(LineIntersection(out, sFPos{0, 0}, sFPos{1, 0}, sFPos{0, 1}, sFPos{1, 1}));
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.y, 0.0f);

  // The inputs are clamped first: the vertical line at x = 100 becomes x = 10.
  EXPECT_TRUE(
      ClampedLineIntersection(out, sFPos{0, 0}, sFPos{1, 0}, sFPos{100, -5}, sFPos{100, 5}, 10.0f));
  EXPECT_EQ(out.x, 10.0f);
  EXPECT_EQ(out.y, 0.0f);
  // The crossing at (18, 18) is clamped afterwards.
  EXPECT_TRUE(
      ClampedLineIntersection(out, sFPos{0, 0}, sFPos{1, 1}, sFPos{0, 9}, sFPos{1, 9.5f}, 10.0f));
  EXPECT_EQ(out.x, 10.0f);
  EXPECT_EQ(out.y, 10.0f);
}

// ---------------------------------------------------------------------------
// The generator

TEST(ExUtilsSRand, SequencesFollowTheCongruence) {
  struct Case {
    uint32_t seed;
    int32_t min, max;
    std::vector<int32_t> values;
    uint32_t lastVal;
  };
  // val' = val * 134775813 + 1 mod 2^32; value = min + (span * val') >> 32.
  // Seed 1: val 134775814, 100 * 134775814 = 13477581400, >> 32 = 3.
  const Case cases[] = {
      {1, 0, 100, {3, 86, 20, 27}, 1172187917u},
      {12345, -8, 8, {-2, -4, -7, 0}, 2377737157u},
      {0xFFFFFFFFu, 0, 256, {247, 51, 132}, 2231304098u},
      {7, 5, 5, {5, 5, 5}, 1081369482u},  // empty range: always min
      {99, INT32_MIN, INT32_MAX, {-1689580049, -1423506000, 742023285}, 2889506934u},
  };
  // SRandInit stores the seed in both val and seed and zeroes cnt; each SRandNext advances val
  // once and counts the call.
  for (const Case& c : cases) {
    SRand r{};
    SRandInit(r, c.seed, c.min, c.max);
    EXPECT_EQ(r.val, c.seed);
    EXPECT_EQ(r.cnt, 0u);
    std::vector<int32_t> got;
    for (size_t i = 0; i < c.values.size(); ++i)
      got.push_back(SRandNext(r));
    EXPECT_EQ(got, c.values) << c.seed;
    EXPECT_EQ(r.val, c.lastVal);
    EXPECT_EQ(r.cnt, c.values.size());
    EXPECT_EQ(r.seed, c.seed);
  }
  // Seed 0: the first state is 1, whose share of any 32-bit span is 0.
  SRand z{};
  SRandInit(z, 0, -5, 5);
  EXPECT_EQ(SRandNext(z), -5);
}

TEST(ExUtilsSRand, ValuesStayInRangeAndReplay) {
  SRand a{}, b{};
  // Equal seeds replay the same values, and every value lies in [min, max), with the maximum
  // excluded.
  SRandInit(a, 424242, -3, 4);
  SRandInit(b, 424242, -3, 4);
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = SRandNext(a);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    ASSERT_EQ(v, SRandNext(b));
  }
}

// ---------------------------------------------------------------------------
// Raw memory

TEST(ExUtilsMemory, FillsAndTheInt32Tail) {
  std::array<uint8_t, 9> buf;
  buf.fill(0xEE);
  // The count is in bytes: 7 bytes take one whole word and 3 tail bytes, leaving bytes 7 and 8
  // untouched.
  FillInt32(buf.data(), 0x11223344u, 7);
  // Little-endian words, then the tail repeats the low byte.
  const std::array<uint8_t, 9> expect{0x44, 0x33, 0x22, 0x11, 0x44, 0x44, 0x44, 0xEE, 0xEE};
  EXPECT_EQ(buf, expect);

  buf.fill(0xEE);
  // Six bytes: one word, then two copies of the low byte 0x30.
  FillColor32(buf.data(), 0xFF102030u, 6);
  const std::array<uint8_t, 9> expectColour{0x30, 0x20, 0x10, 0xFF, 0x30, 0x30, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(buf, expectColour);

  buf.fill(0xEE);
  // Zero or negative counts write nothing, so only FillBytes with count 3 changes the buffer.
  FillInt32(buf.data(), 0, 0);
  FillInt32(buf.data(), 0, -4);
  FillBytes(buf.data(), 0, -1);
  FillBytes(buf.data(), 7, 3);
  const std::array<uint8_t, 9> expectBytes{7, 7, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(buf, expectBytes);
}

TEST(ExUtilsMemory, CopyBytesCopiesUpwardsByteByByte) {
  struct Case {
    int dst, src, count;
    const char* expect;
  };
  // The copy runs forward one byte at a time, so with the destination d bytes above the source the
  // first d bytes repeat: d = 3 gives abcabcab.
  const Case cases[] = {
      {0, 2, 6, "cdefghgh"},  // destination below the source: a plain move
      {2, 0, 6, "abababab"},  // destination above, overlapping: the first two bytes repeat
      {3, 0, 5, "abcabcab"}, {1, 0, 7, "aaaaaaaa"}, {4, 0, 4, "abcdabcd"},  // adjacent, no overlap
      {0, 0, 8, "abcdefgh"}, {5, 0, 0, "abcdefgh"},
  };
  for (const Case& c : cases) {
    char buf[] = "abcdefgh";
    CopyBytes(buf + c.dst, buf + c.src, c.count);
    EXPECT_STREQ(buf, c.expect) << c.dst << " " << c.src << " " << c.count;
  }
}

TEST(ExUtilsMemory, ReverseBytes) {
  // An odd length leaves the middle byte in place; a zero length changes nothing.
  char odd[] = "abcde";
  ReverseBytes(odd, 5);
  EXPECT_STREQ(odd, "edcba");
  char even[] = "abcd";
  ReverseBytes(even, 4);
  EXPECT_STREQ(even, "dcba");
  ReverseBytes(even, 0);
  EXPECT_STREQ(even, "dcba");
}

// ---------------------------------------------------------------------------
// The record sort

struct Rec {
  int32_t key;
  char tag;
};

// A three-way compare on key only, so records with equal keys compare equal and their tags show
// the order the sort leaves them in.
int32_t CompareRecKeys(const void* a, const void* b) {
  const int32_t ka = static_cast<const Rec*>(a)->key;
  const int32_t kb = static_cast<const Rec*>(b)->key;
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

// Joins the tags in order, so a whole arrangement compares as one string.
std::string Tags(const std::vector<Rec>& recs) {
  std::string s;
  for (const Rec& r : recs)
    s += r.tag;
  return s;
}

TEST(ExUtilsSort, EightRecordsUseTheSelectionStepOnly) {
  // Each pass moves the first of the greatest records to the end.
  std::vector<Rec> recs{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'},
                        {2, 'e'}, {0, 'f'}, {1, 'g'}, {2, 'h'}};
  // Take that rule with the greatest record swapped into the last unsorted slot: a changes places
  // with h, then h with g, then c with f, while e stays put. That gives fbdgecha, which is not the
  // input order of equal keys.
  QuickSortRecords(recs.data(), 8, sizeof(Rec), CompareRecKeys);
  EXPECT_EQ(Tags(recs), "fbdgecha");
}

TEST(ExUtilsSort, NineRecordsArePartitionedFirst) {
  // The middle record e is the pivot. Partitioning leaves f b c i | e | a g h d;
  // the left part is put aside, the right part sorted to g h d a, then the left
  // to b i f c, each by the selection step.
  std::vector<Rec> recs{{3, 'a'}, {1, 'b'}, {2, 'c'}, {3, 'd'}, {2, 'e'},
                        {1, 'f'}, {2, 'g'}, {3, 'h'}, {1, 'i'}};
  // Nine records are partitioned before the selection step; eight are not.
  QuickSortRecords(recs.data(), 9, sizeof(Rec), CompareRecKeys);
  EXPECT_EQ(Tags(recs), "bifceghda");
}

TEST(ExUtilsSort, NothingForFewRecordsOrZeroWidth) {
  std::vector<Rec> recs{{2, 'a'}, {1, 'b'}};
  QuickSortRecords(recs.data(), 1, sizeof(Rec), CompareRecKeys);
  // A count of 1, a zero record width and a negative count each leave the records alone.
  QuickSortRecords(recs.data(), 2, 0, CompareRecKeys);
  QuickSortRecords(recs.data(), -5, sizeof(Rec), CompareRecKeys);
  EXPECT_EQ(Tags(recs), "ab");
}

TEST(ExUtilsSort, CapturingComparatorAndOddWidths) {
  // Three-byte records compared on their middle byte, descending.
  std::vector<uint8_t> bytes;
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    bytes.push_back(static_cast<uint8_t>(i));
    bytes.push_back(static_cast<uint8_t>(rng()));
    bytes.push_back(0xAB);
  }
  int calls = 0;
  // A capturing lambda is accepted as the comparator; b minus a gives a descending order.
  QuickSortRecords(bytes.data(), 200, 3, [&calls](const void* a, const void* b) -> int32_t {
    ++calls;
    return int32_t{static_cast<const uint8_t*>(b)[1]} - static_cast<const uint8_t*>(a)[1];
  });
  EXPECT_GT(calls, 0);
  for (int i = 1; i < 200; ++i)
    ASSERT_GE(bytes[(i - 1) * 3 + 1], bytes[i * 3 + 1]);
  std::vector<bool> seen(200);
  for (int i = 0; i < 200; ++i) {
    // The tail byte, and each index seen once, show that every 3-byte record moved whole, none
    // lost or doubled.
    ASSERT_EQ(bytes[i * 3 + 2], 0xAB);  // records moved whole
    seen[bytes[i * 3]] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 200);
}

// The first parameter is the context pointer that SortRecords passes through; these tests pass
// nullptr.
int32_t CompareInts(void*, const void* a, const void* b) {
  const int32_t x = *static_cast<const int32_t*>(a);
  const int32_t y = *static_cast<const int32_t*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Putting the larger part aside and continuing with the smaller bounds the
// pending stack by log2(n / 9) + 1, whatever the input.
TEST(ExUtilsSort, PendingStackStaysWithinLog2) {
  constexpr int32_t n = 100000;
  // n / 9 = 11111, whose floor log2 is 13 because 8192 <= 11111 < 16384, so the bound is 14.
  const int32_t bound = std::bit_width(static_cast<uint32_t>(n / 9)) - 1 + 1;  // 14
  std::mt19937 rng(12345);
  std::vector<std::vector<int32_t>> inputs(6, std::vector<int32_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    inputs[0][i] = i;                                   // sorted
    inputs[1][i] = n - i;                               // reversed
    inputs[2][i] = 42;                                  // all equal
    inputs[3][i] = static_cast<int32_t>(rng() % 1000);  // many ties
    inputs[4][i] = i < n / 2 ? i : n - i;               // organ pipe
    inputs[5][i] = static_cast<int32_t>(rng());         // random
  }
  for (auto& v : inputs) {
    std::vector<int32_t> expect = v;
    std::sort(expect.begin(), expect.end());
    // SortRecords returns the deepest pending-stack level it reached.
    const int32_t deepest = detail::SortRecords(v.data(), n, sizeof(int32_t), CompareInts, nullptr,
                                                detail::kSortStackCapacity);
    EXPECT_LE(deepest, bound);
    EXPECT_EQ(v, expect);
  }
}

// Should the pending stack ever fill, the part is sorted on the spot, never
// dropped or written past the stack.
TEST(ExUtilsSort, AFullStackStillSorts) {
  std::mt19937 rng(99);
  for (int32_t capacity : {0, 1, 2}) {
    std::vector<int32_t> v(2000);
    for (auto& x : v)
      x = static_cast<int32_t>(rng() % 500);
    std::vector<int32_t> expect = v;
    std::sort(expect.begin(), expect.end());
    // With room for 0, 1 or 2 pending parts, the depth stays within the capacity and the result
    // still matches std::sort.
    const int32_t deepest = detail::SortRecords(v.data(), static_cast<int32_t>(v.size()),
                                                sizeof(int32_t), CompareInts, nullptr, capacity);
    EXPECT_LE(deepest, capacity);
    EXPECT_EQ(v, expect) << capacity;
  }
}

// ---------------------------------------------------------------------------
// Processor and window system

TEST(ExUtilsSystem, SimdLevel) {
  const TSupportSIMDType level = DetectSIMDSupport();
#if defined(__x86_64__)
  // SSE2 belongs to the x86-64 base instruction set, so it is the least level expected there.
  EXPECT_GE(level, stSSE2);
#endif
  EXPECT_LE(level, stSSE42);  // AVX levels are never reported
}

// Only bit 0x80 counts as held: 0x01 alone does not, 0xFF does, and other codes read 0.
uint8_t CtrlHeld(int32_t vk) {
  switch (vk) {
    case 17:
      return 0x80;  // down
    case 16:
      return 0x01;  // toggled, not down
    case 18:
      return 0xFF;
    default:
      return 0;
  }
}

// TearDown removes both hooks, so a hook set in one test does not reach the next.
class ExUtilsWindowSystem : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetKeyStateHook(nullptr);
    platform::SetStockCursorHook(nullptr);
  }
};

TEST_F(ExUtilsWindowSystem, KeysReadUpWithoutAWindowSystem) {
  // With no key-state hook installed, every code reads as not held.
  for (int32_t vk : {16, 17, 18, 0, 255})
    EXPECT_FALSE(GetKeyStateBits(vk)) << vk;
}

TEST_F(ExUtilsWindowSystem, KeyStateBitSevenMeansHeld) {
  platform::SetKeyStateHook(CtrlHeld);
  EXPECT_TRUE(GetKeyStateBits(17));
  EXPECT_FALSE(GetKeyStateBits(16));
  EXPECT_TRUE(GetKeyStateBits(18));
  EXPECT_FALSE(GetKeyStateBits(65));
}

// Records the last id asked for, so the tests can check which stock cursor was requested.
int32_t g_lastCursorId = 0;
platform::CursorHandle RecordCursor(int32_t id) {
  g_lastCursorId = id;
  return 0x1234;
}

TEST_F(ExUtilsWindowSystem, WaitCursor) {
  EXPECT_EQ(BeginWaitCursor(), 0u);  // no window system: nothing shown
  // With the hook installed, BeginWaitCursor asks it for id 32514 and returns its handle, and
  // SetStockCursor passes its own id through the same way.
  platform::SetStockCursorHook(RecordCursor);
  EXPECT_EQ(BeginWaitCursor(), 0x1234u);
  EXPECT_EQ(g_lastCursorId, 32514);
  EXPECT_EQ(SetStockCursor(32512), 0x1234u);
  EXPECT_EQ(g_lastCursorId, 32512);
}

TEST(ExUtilsDebug, OutputReachesTheSinkUnchanged) {
  std::vector<std::string> got;
  const platform::DebugSink previous =
      platform::SetDebugSink([&got](std::string_view text) { got.emplace_back(text); });
  DebugOutput("resize failed");
  DebugOutput(u8"メモリ不足");
  // DebugTraceA output does not reach the sink: only the two DebugOutput texts are captured.
  DebugTraceA("ignored");
  platform::SetDebugSink(previous);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "resize failed");
  EXPECT_EQ(got[1], "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE4\xB8\x8D\xE8\xB6\xB3");
}

}  // namespace
