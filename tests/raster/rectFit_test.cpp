/*
 * Tests containment, clamping and fitting helpers. Point tests run against rects, boxes and sizes
 * whose far edges are exclusive. Other cases cover clamping of points and box origins, SBoxFitInto
 * shifting a box into an area, and aspect-preserving placement of content either centred or scaled
 * down.
 */
#include "main/raster/rectFit.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/boxes.h"

namespace {

using testsupport::SameBox;
using testsupport::Str;

TEST(RectFit, ContainsAndBounds) {
  const sRect r{0, 0, 10, 10};
  EXPECT_TRUE(SRectContains(r, TPoint{0, 9}));
  EXPECT_FALSE(SRectContains(r, TPoint{10, 0}));
  EXPECT_FALSE(SRectContains(r, 0, 10));
  EXPECT_TRUE(SBoxContains(sBox{5, 5, 2, 2}, TPoint{6, 6}));
  EXPECT_FALSE(SBoxContains(sBox{5, 5, 2, 2}, TPoint{7, 6}));
  // The far edge x + w would pass INT32_MAX, yet INT32_MIN is still reported outside.
  EXPECT_FALSE(SBoxContains(sBox{INT32_MAX - 1, 0, 10, 1}, TPoint{INT32_MIN, 0}));
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  // A NaN coordinate fails every comparison, so the point is outside.
  EXPECT_FALSE(SFRectContains(sFRect{0, 0, 1, 1}, nan, 0.5f));
  EXPECT_TRUE(SFRectContains(sFRect{0, 0, 1, 1}, 0.0f, 0.999f));
  EXPECT_TRUE(PointInSize(TPoint{9, 0}, sSize{10, 1}));
  EXPECT_FALSE(PointInSize(TPoint{10, 0}, sSize{10, 1}));
  EXPECT_FALSE(InBounds(-1, 0, 10, 10));
  // InBounds(x, y, w, h) accepts only 0 <= x < w and 0 <= y < h.
  EXPECT_FALSE(InBounds(0, 10, 10, 10));
  EXPECT_TRUE(InBounds(9, 9, 10, 10));
  EXPECT_TRUE(SizeCovers(sSize{4, 4}, sSize{4, 3}));
  EXPECT_FALSE(SizeCovers(sSize{4, 4}, sSize{5, 3}));
  // 2 + 8 reaches the size 10 exactly and fits; 3 + 8 passes it and does not.
  EXPECT_TRUE(SBoxInsideSize(sBox{2, 2, 8, 8}, sSize{10, 10}));
  EXPECT_FALSE(SBoxInsideSize(sBox{3, 2, 8, 8}, sSize{10, 10}));
  EXPECT_FALSE(SBoxInsideSize(sBox{-1, 2, 1, 1}, sSize{10, 10}));
}

TEST(RectFit, ClampPointAndBoxPosition) {
  TPoint p{-3, 12};
  // Each coordinate is clamped to 0..size-1, so y 12 becomes 9.
  ClampPointToSize(p, sSize{10, 10});
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 9);

  sBox b{3, 100, 4, 4};
  SBoxClampPos(b, sBox{10, 10, 0, 5});  // extent 0: the origin; 100 >= 15: 14
  EXPECT_EQ(b.x, 10);
  EXPECT_EQ(b.y, 14);
}

TEST(RectFit, FitIntoStopsOnePixelShortOfFlush) {
  struct Case {
    sBox box, area;
    bool result;
    sBox expect;
  };
  const Case cases[] = {
      {{95, 10, 10, 10}, {0, 0, 100, 50}, true, {89, 10, 10, 10}},
      {{0, 0, 101, 10}, {0, 0, 100, 50}, false, {0, 0, 101, 10}},
      {{0, 0, 10, 51}, {0, 0, 100, 50}, false, {0, 0, 10, 51}},
      {{30, -5, 100, 10}, {0, 0, 100, 50}, true, {0, 0, 100, 10}},  // equal widths: origin
      {{-3, 70, 10, 10}, {10, 20, 100, 50}, true, {10, 59, 10, 10}},
  };
  for (const Case& c : cases) {
    sBox b = c.box;
    // A box that overhangs is shifted to area end minus extent minus 1: 100 - 10 - 1 = 89 on x,
    // and 20 + 50 - 10 - 1 = 59 on y. A box larger than the area on either axis returns false and
    // is left unchanged.
    EXPECT_EQ(SBoxFitInto(b, c.area), c.result) << Str(c.box);
    EXPECT_TRUE(SameBox(b, c.expect)) << Str(c.box) << " -> " << Str(b);
  }
}

TEST(RectFit, FitAspectBox) {
  struct Case {
    sSize area, content;
    sBox expect;
  };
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
    // The limiting side fills the area and the other side scales and is centred with truncation:
    // 400x100 in 100x50 gives height 25 at y (50-25)/2 = 12. For the large case, height is 3,
    // width is 3 * 2000000000 / 1999999999, which gives 3, and x is (100000-3)/2 = 49998.
    EXPECT_TRUE(FitAspectBox(b, c.area, c.content));
    EXPECT_TRUE(SameBox(b, c.expect)) << Str(b);
  }
}

TEST(RectFit, CenterOrFitBox) {
  sBox b{};
  // Content that fits is centred: (100-20)/2 = 40 and (50-10)/2 = 20.
  EXPECT_TRUE(CenterOrFitBox(b, sSize{100, 50}, sSize{20, 10}));
  EXPECT_TRUE(SameBox(b, sBox{40, 20, 20, 10})) << Str(b);
  // Content wider than the area is scaled to width 100, with height 10*100/101 truncated to 9,
  // then centred at y (50-9)/2 = 20.
  EXPECT_TRUE(CenterOrFitBox(b, sSize{100, 50}, sSize{101, 10}));
  EXPECT_TRUE(SameBox(b, sBox{0, 20, 100, 9})) << Str(b);
}

}  // namespace
