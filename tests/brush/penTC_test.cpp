/*
 * Tests how CPenTC captures a square patch of a 32-bit image around a fractional centre and how it
 * works out where a dab sits inside that patch. The patch spans iszR pixels on each side of the
 * integer part of the centre. fracOfs holds the fractional part, and pixels outside the source
 * repeat its edge. A failed capture resets the tip to an empty state, and getOffset then refuses
 * every radius.
 */
#include "main/brush/penTC.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/raster/tmtc.h"

namespace {

// Pixel (x, y) of the source is x + 16 y, opaque.
struct NumberedSource : TMTC {
  // Each pixel's value encodes its position, so reading a patch pixel shows which source pixel it
  // came from. The values stay unique while the width is at most 16.
  NumberedSource(int32_t w, int32_t h) : TMTC(w, h) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        pixelAt(x, y)->all = 0xFF000000u | Cardinal(x + 16 * y);
  }
};

TEST(CPenTCTest, CaptureRepeatsTheEdgePixelsWhereThePatchLeavesTheSource) {
  const NumberedSource source(16, 12);
  CPenTC tip;
  ASSERT_TRUE(tip.init(source, 0.5f, 0.5f, 2.0f));
  // The box starts at floor(0.5) − 5 = −5 and is 2 × 5 + 1 = 11 wide. Patch columns and rows 0..4
  // lie left of and above the source, so they repeat column or row 0.
  EXPECT_EQ(tip.iszR.x, 5);
  EXPECT_EQ(tip.iszR.y, 5);
  EXPECT_EQ(tip.fszR.x, 2.0f);
  EXPECT_EQ(tip.center.x, 0.5f);
  EXPECT_EQ(tip.fracOfs.x, 0.5f);
  EXPECT_EQ(tip.fracOfs.y, 0.5f);
  EXPECT_EQ(tip.imgBox.x, -5);
  EXPECT_EQ(tip.imgBox.y, -5);
  ASSERT_EQ(tip.Width(), 11);
  ASSERT_EQ(tip.Height(), 11);
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 11; ++x) {
      const int32_t sx = std::max(x - 5, 0);
      const int32_t sy = std::max(y - 5, 0);
      ASSERT_EQ(tip.getColor(x, y), source.getColor(sx, sy)) << x << ", " << y;
    }
}

TEST(CPenTCTest, ThePatchClampsOnEverySideAndCorner) {
  const NumberedSource source(3, 2);
  CPenTC tip;
  // floor(1.75) − 4 = −3, and fracOfs = 1.75 − 1 = 0.75. The patch overhangs the 3 x 2 source on
  // all four sides.
  ASSERT_TRUE(tip.init(source, 1.75f, 1.25f, 0.5f));  // iszR 4, box (-3, -3, 9, 9)
  ASSERT_EQ(tip.Width(), 9);
  EXPECT_EQ(tip.fracOfs.x, 0.75f);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x)
      ASSERT_EQ(tip.getColor(x, y), source.PixelGet(x - 3, y - 3)) << x << ", " << y;
}

TEST(CPenTCTest, AFailedCaptureLeavesThePatchClearedAndEmpty) {
  const NumberedSource source(8, 8);
  const TMTC none;
  struct Case {
    const TMTC* source;
    Single x, y, radius;
  };
  for (const Case& c :
       {Case{&none, 2, 2, 2}, Case{&source, NAN, 2, 2}, Case{&source, 2, 2, INFINITY},
        Case{&source, 2, 2, -1}, Case{&source, 2, 2, 1e9f}}) {
    CPenTC tip;
    ASSERT_TRUE(tip.init(source, 4, 4, 1));
    // Before each failing call the tip first holds a good capture, so the test proves that failure
    // clears earlier state. The failing inputs are an empty source, a NaN centre, and infinite,
    // negative or huge radii.
    EXPECT_FALSE(tip.init(*c.source, c.x, c.y, c.radius)) << c.x << " " << c.radius;
    EXPECT_EQ(tip.iszR.x, 0);
    EXPECT_EQ(tip.fszR.x, 0.0f);
    EXPECT_EQ(tip.center.x, 0.0f);
    EXPECT_FALSE(CDibCore::IsValid(&tip));
    TPoint offset{7, 7};
    EXPECT_FALSE(tip.getOffset(offset, 2.0f));
  }
}

// The cases fit offset = iszR − ceil(radius − fracOfs), with a negative ceiling counting as 0. For
// example, 2.0 gives 5 − ceil(1.75) = 3. Radius 5.5 would need 6 pixels, more than iszR, so the
// call fails. A failed call sets the offset to 0.
TEST(CPenTCTest, OffsetOfADab) {
  const NumberedSource source(16, 16);
  CPenTC tip;
  ASSERT_TRUE(tip.init(source, 8.25f, 8.25f, 2.0f));  // iszR 5, fracOfs 0.25
  struct Case {
    Single radius;
    bool ok;
    int32_t offset;
  };
  for (const Case& c :
       {Case{0.0f, true, 5}, Case{1.0f, true, 4}, Case{2.0f, true, 3}, Case{5.0f, true, 0},
        Case{5.5f, false, 0}, Case{NAN, false, 0}, Case{-1e30f, true, 5}}) {
    TPoint offset{-1, -1};
    EXPECT_EQ(tip.getOffset(offset, c.radius), c.ok) << c.radius;
    EXPECT_EQ(offset.x, c.offset) << c.radius;
    EXPECT_EQ(offset.y, c.offset) << c.radius;
  }
}

TEST(CPenTCTest, FixedPointOffsetPerAxis) {
  const NumberedSource source(16, 16);
  CPenTC tip;
  ASSERT_TRUE(tip.init(source, 8.5f, 8.0f, 1.0f));  // iszR 4, fracOfs (0.5, 0)
  TPoint offset{};
  // The radii are 16.16 fixed point: 2 << 16 is 2.0, and 1 << 15 is 0.5. Each axis uses its own
  // fractional offset.
  ASSERT_TRUE(tip.getOffset(offset, sFXSize{2 << 16, 2 << 16}));
  EXPECT_EQ(offset.x, 4 - 2);  // ceil(2 - 0.5)
  EXPECT_EQ(offset.y, 4 - 2);
  ASSERT_TRUE(tip.getOffset(offset, sFXSize{(2 << 16) + 1, 1 << 15}));
  EXPECT_EQ(offset.x, 4 - 2);  // ceil(2.00002 - 0.5)
  EXPECT_EQ(offset.y, 4 - 1);
  // A radius above iszR = 4 on either axis fails.
  EXPECT_FALSE(tip.getOffset(offset, sFXSize{(4 << 16) + 1, 0}));
  EXPECT_FALSE(tip.getOffset(offset, sFXSize{0, 5 << 16}));
  EXPECT_EQ(offset.x, 0);
}

}  // namespace
