/*
 * Tests clipping, intersection, union, subtraction and deflate/inflate/offset helpers on three
 * shapes: sRect (a corner pair with exclusive right and bottom), sBox (origin plus extent) and
 * sFRect. Each case table is compared through SameRect or SameBox, and Str prints the failing
 * rectangle. The last test pins that corner and extent arithmetic wraps at the int32 ends.
 */
#include "main/raster/rectClip.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/boxes.h"

namespace {

using testsupport::SameBox;
using testsupport::SameRect;
using testsupport::Str;

TEST(RectClip, SRectIsEmpty) {
  // A rectangle is empty when x1 <= x0 or y1 <= y0, so reversed corners such as {4,0,2,5} count as
  // empty too.
  const std::pair<sRect, bool> cases[] = {
      {{0, 0, 1, 1}, false},   {{-5, -5, 3, 2}, false}, {{0, 0, 0, 5}, true},
      {{0, 0, 5, 0}, true},    {{4, 0, 2, 5}, true},    {{0, 4, 5, 2}, true},
      {{0, 0, 0, 0}, true},
  };
  for (const auto& [r, empty] : cases)
    EXPECT_EQ(SRectIsEmpty(r), empty) << Str(r);
}

TEST(RectClip, SRectIntersect) {
  struct Case {
    sRect a, b;
    bool result;
    sRect expect;  // only compared when result is true
  };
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
    EXPECT_EQ(SRectIntersect(r, c.b), c.result) << Str(c.a) << " & " << Str(c.b);
    if (c.result) {
      EXPECT_TRUE(SameRect(r, c.expect)) << Str(r);
    }
  }
  // Clipping to a size clips against (0,0,w,h): {-5,-5,3,40} against 8x8 becomes (0,0,3,8).
  sRect r{-5, -5, 3, 40};
  EXPECT_TRUE(SRectClipToSize(r, sSize{8, 8}));
  EXPECT_TRUE(SameRect(r, sRect{0, 0, 3, 8}));
}

TEST(RectClip, BoxIntersectWritesBackAlsoWhenEmpty) {
  sBox box{0, 0, 10, 10};
  // The box is written back even though the result is empty: x = max(0,10) = 10 and width =
  // min(10,20) - 10 = 0, and the call returns false.
  EXPECT_FALSE(SBoxIntersectRect(box, sRect{10, 0, 20, 10}));
  EXPECT_TRUE(SameBox(box, sBox{10, 0, 0, 10})) << Str(box);

  box = sBox{-2, 5, 10, 10};
  // On x, -2..8 clipped to 0..6 gives width 6; on y, 5..15 clipped to 0..8 gives height 3.
  EXPECT_TRUE(SBoxClipToSize(box, sSize{6, 8}));
  EXPECT_TRUE(SameBox(box, sBox{0, 5, 6, 3})) << Str(box);

  box = sBox{0, 0, 4, 4};
  // The overlap is 3..4 on both axes, which gives a 1x1 box.
  EXPECT_TRUE(SBoxIntersectBox(box, sBox{3, 3, 4, 4}));
  EXPECT_TRUE(SameBox(box, sBox{3, 3, 1, 1})) << Str(box);
}

TEST(RectClip, FloatIntersect) {
  sFRect r{0.0f, 0.0f, 2.0f, 2.0f};
  EXPECT_TRUE(SFRectIntersect(r, sFRect{1.5f, -1.0f, 3.0f, 0.5f}));
  EXPECT_EQ(r.x0, 1.5f);
  EXPECT_EQ(r.y1, 0.5f);
  sFRect t{0.0f, 0.0f, 2.0f, 2.0f};
  // Touching at x = 2 gives no overlap, the same exclusive-edge rule as in the integer case.
  EXPECT_FALSE(SFRectIntersect(t, sFRect{2.0f, 0.0f, 3.0f, 2.0f}));
}

TEST(RectClip, UnionAndCorners) {
  sRect u{0, 0, 5, 5};
  // The union takes the smaller near corner and the larger far corner, so y0 drops to -2.
  SRectUnion(u, sRect{3, -2, 4, 1});
  EXPECT_TRUE(SameRect(u, sRect{0, -2, 5, 5}));

  // Starting from the empty rectangle at the origin keeps the origin in.
  sRect acc{0, 0, 0, 0};
  SRectExtendByCorners(acc, sRect{5, 5, 10, 10});
  EXPECT_TRUE(SameRect(acc, sRect{0, 0, 10, 10})) << Str(acc);

  // Seeded with the first changed rectangle, it grows to cover the next one.
  acc = sRect{5, 5, 10, 10};
  // The new corners come from min x0 5, min y0 1, max x1 22 and max y1 10.
  SRectExtendByCorners(acc, sRect{20, 1, 22, 3});
  EXPECT_TRUE(SameRect(acc, sRect{5, 1, 22, 10})) << Str(acc);

  sRect p{2, 2, 4, 4};
  SRectIncludePoint(p, TPoint{4, 1});  // x at x1 extends, y below y0 lowers
  EXPECT_TRUE(SameRect(p, sRect{2, 1, 5, 4})) << Str(p);

  sBox box{0, 0, 2, 2};
  // The far corner (6,7) of the second box sets width 6 and height 7 from origin 0.
  SBoxUnion(box, sBox{5, 6, 1, 1});
  EXPECT_TRUE(SameBox(box, sBox{0, 0, 6, 7})) << Str(box);
}

TEST(RectClip, SubtractGivesBandsInOrder) {
  struct Case {
    sRect inner, outer;
    std::vector<std::string> bands;
  };
  const Case cases[] = {
      {{2, 3, 6, 7}, {0, 0, 10, 10}, {"(0,0,10,3)", "(0,3,2,7)", "(6,3,10,7)", "(0,7,10,10)"}},
      {{0, 0, 5, 5}, {0, 0, 10, 10}, {"(5,0,10,5)", "(0,5,10,10)"}},
      {{5, 0, 10, 10}, {0, 0, 10, 10}, {"(0,0,5,10)"}},
      {{0, 4, 10, 10}, {0, 0, 10, 10}, {"(0,0,10,4)"}},
      {{0, 0, 10, 10}, {0, 0, 10, 10}, {}},
  };
  for (const Case& c : cases) {
    sRect out[4] = {};
    // The result holds up to four bands in order: the full-width top band, then the left and right
    // bands within inner's rows, then the full-width bottom band. Empty bands are skipped and the
    // count is returned, so out needs room for four.
    const int32_t n = SRectSubtract(c.inner, c.outer, out);
    std::vector<std::string> got;
    for (int32_t i = 0; i < n; ++i)
      got.push_back(Str(out[i]));
    EXPECT_EQ(got, c.bands) << Str(c.inner);
  }
}

TEST(RectClip, DeflateInflateOffset) {
  sBox b{0, 0, 10, 8};
  // Deflating by 2 moves the origin by 2 and shrinks each extent by 4, so 10x8 becomes 6x4 at
  // (2,2).
  SBoxDeflate(b, 2);
  EXPECT_TRUE(SameBox(b, sBox{2, 2, 6, 4}));
  sRect r{0, 0, 4, 4};
  SRectInflate(r, 1);
  SRectOffset(r, 10, -10);
  // Inflating by 1 gives (-1,-1,5,5), and the offset (10,-10) then moves it to (9,-11,15,-5).
  EXPECT_TRUE(SameRect(r, sRect{9, -11, 15, -5}));
  TRect t{0, 0, 10, 10};
  RectDeflate(t, 3);
  EXPECT_EQ(t.Left, 3);
  EXPECT_EQ(t.Bottom, 7);
}

// Moving and growing wrap like the other corner sums instead of overflowing: a
// rectangle from a damaged record must not make the arithmetic undefined.
TEST(RectClip, DeflateInflateOffsetWrapAtTheEnds) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  sRect r{kMin, 0, kMax, 1};
  SRectInflate(r, 1);
  // The kMin left edge minus 1 wraps to kMax, and the kMax right edge plus 1 wraps to kMin.
  EXPECT_TRUE(SameRect(r, sRect{kMax, -1, kMin, 2})) << Str(r);
  SRectOffset(r, 1, 0);
  EXPECT_TRUE(SameRect(r, sRect{kMin, -1, kMin + 1, 2})) << Str(r);
  sBox b{kMax, kMin, 4, 4};
  SBoxOffset(b, 1, -1);
  EXPECT_TRUE(SameBox(b, sBox{kMin, kMax, 4, 4})) << Str(b);
  // 2n itself wraps: n = 2^30 takes 2^31 off the extents.
  sBox d{0, 0, 0, 1};
  SBoxDeflate(d, 1 << 30);
  // Both extents lose 2^31, which wraps: 0 becomes kMin and 1 becomes kMin + 1.
  EXPECT_TRUE(SameBox(d, sBox{1 << 30, 1 << 30, kMin, kMin + 1})) << Str(d);
  TRect t{kMax, 0, kMin, 0};
  RectDeflate(t, 1);
  // Left kMax + 1 wraps to kMin, and Right kMin - 1 wraps to kMax.
  EXPECT_EQ(t.Left, kMin);
  EXPECT_EQ(t.Right, kMax);
}

}  // namespace
