#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "main/raster/tmtc.h"
#include "support/imageRows.h"

namespace {

using testsupport::Dump;
using testsupport::Load;
using testsupport::Pixels;

void Fill(TMTC& img, int32_t w, int32_t h, Cardinal c) {
  ASSERT_TRUE(img.Resize(w, h));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x)
      img.pixelAt(x, y)->all = c;
  }
}

constexpr Cardinal Bgra(int b, int g, int r, int a) {
  return Cardinal(b) | Cardinal(g) << 8 | Cardinal(r) << 16 | Cardinal(a) << 24;
}

// A 3 x 2 image whose pixels are 1..6 in reading order.
const Pixels k3x2 = {{1, 2, 3}, {4, 5, 6}};
// A 3 x 3 image for the odd middle row of a half turn.
const Pixels k3x3 = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

// ---------------------------------------------------------------------------
// findRect

TEST(TMTCFindRect, TightestRectAroundVisiblePixels) {
  struct Case {
    const char* name;
    Pixels px;
    bool found;
    sRect r;
  };
  const Cardinal v = 0x01000000;  // alpha 1, the least visible
  const Cardinal t = 0x00FFFFFF;  // white, transparent
  const Case cases[] = {
      {"none visible", {{t, t, t}, {t, t, t}}, false, {}},
      {"one pixel", {{t, t, t}, {t, v, t}}, true, {1, 1, 2, 2}},
      {"corners", {{v, t, t, t}, {t, t, t, t}, {t, t, t, v}}, true, {0, 0, 4, 3}},
      // Left and right ends come from different rows; a blank row in between.
      {"spread rows", {{t, t, v, t}, {t, t, t, t}, {t, v, t, t}, {t, t, t, t}}, true, {1, 0, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMTC img;
    Load(img, c.px);
    sRect r{-7, -7, -7, -7};
    ASSERT_EQ(img.findRect(r), c.found);
    if (c.found) {
      EXPECT_EQ(r.x0, c.r.x0);
      EXPECT_EQ(r.y0, c.r.y0);
      EXPECT_EQ(r.x1, c.r.x1);
      EXPECT_EQ(r.y1, c.r.y1);
    } else {
      EXPECT_EQ(r.x0, -7);  // untouched
      EXPECT_EQ(r.y1, -7);
    }
  }
  TMTC empty;
  sRect r{};
  EXPECT_FALSE(empty.findRect(r));
}

// ---------------------------------------------------------------------------
// Mirrors and half turns in place

TEST(TMTCFlip, WholeImageOnNonSquareImages) {
  struct Case {
    const char* name;
    bool (TMTC::*op)();
    Pixels in, out;
  };
  const Case cases[] = {
      {"flipTB 3x2", &TMTC::flipTB, k3x2, {{4, 5, 6}, {1, 2, 3}}},
      {"flipLR 3x2", &TMTC::flipLR, k3x2, {{3, 2, 1}, {6, 5, 4}}},
      {"rot180 3x2", &TMTC::rot180, k3x2, {{6, 5, 4}, {3, 2, 1}}},
      {"flipTB 3x3", &TMTC::flipTB, k3x3, {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}},
      {"rot180 3x3", &TMTC::rot180, k3x3, {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}},
      {"rot180 1x3", &TMTC::rot180, {{1}, {2}, {3}}, {{3}, {2}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMTC img;
    Load(img, c.in);
    EXPECT_TRUE((img.*c.op)());
    EXPECT_EQ(Dump(img), c.out);
  }
  TMTC img;
  Load(img, k3x2);
  img.FilterUpsideDown();
  EXPECT_EQ(Dump(img), (Pixels{{4, 5, 6}, {1, 2, 3}}));
  img.FilterMirror();
  EXPECT_EQ(Dump(img), (Pixels{{6, 5, 4}, {3, 2, 1}}));

  TMTC empty;
  EXPECT_FALSE(empty.flipTB());
  EXPECT_FALSE(empty.flipLR());
  EXPECT_FALSE(empty.rot180());
}

TEST(TMTCFlip, BoxIsClippedAndOnlyItChanges) {
  const Pixels src = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  struct Case {
    const char* name;
    bool (TMTC::*op)(sBox&);
    sBox box;
    Pixels out;
    sBox clipped;
  };
  const Case cases[] = {
      // Columns 1..3 of rows 1..2; the box sticks out right and below.
      {"flipTB",
       &TMTC::flipTB,
       {1, 1, 9, 9},
       {{1, 2, 3, 4}, {5, 10, 11, 12}, {9, 6, 7, 8}},
       {1, 1, 3, 2}},
      {"flipLR",
       &TMTC::flipLR,
       {1, 1, 9, 9},
       {{1, 2, 3, 4}, {5, 8, 7, 6}, {9, 12, 11, 10}},
       {1, 1, 3, 2}},
      {"rot180",
       &TMTC::rot180,
       {1, 1, 9, 9},
       {{1, 2, 3, 4}, {5, 12, 11, 10}, {9, 8, 7, 6}},
       {1, 1, 3, 2}},
      // Sticking out left and above: columns 0..1 of rows 0..2.
      {"rot180 left",
       &TMTC::rot180,
       {-2, -1, 4, 5},
       {{10, 9, 3, 4}, {6, 5, 7, 8}, {2, 1, 11, 12}},
       {0, 0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMTC img;
    Load(img, src);
    sBox box = c.box;
    EXPECT_TRUE((img.*c.op)(box));
    EXPECT_EQ(Dump(img), c.out);
    EXPECT_EQ(box.x, c.clipped.x);
    EXPECT_EQ(box.y, c.clipped.y);
    EXPECT_EQ(box.w, c.clipped.w);
    EXPECT_EQ(box.h, c.clipped.h);
  }
  for (const sBox outside : {sBox{4, 0, 2, 2}, sBox{0, -3, 2, 3}, sBox{1, 1, 0, 2}}) {
    TMTC img;
    Load(img, src);
    sBox a = outside, b = outside, c = outside;
    EXPECT_FALSE(img.flipTB(a));
    EXPECT_FALSE(img.flipLR(b));
    EXPECT_FALSE(img.rot180(c));
    EXPECT_EQ(Dump(img), src);
  }
}

// ---------------------------------------------------------------------------
// Turns into another image

TEST(TMTCRotate, QuarterAndHalfTurnsOfANonSquareImage) {
  TMTC src;
  Load(src, k3x2);

  TMTC right(2, 3);
  ASSERT_TRUE(src.FilterRotateRight(right));
  EXPECT_EQ(Dump(right), (Pixels{{4, 1}, {5, 2}, {6, 3}}));

  TMTC left(2, 3);
  ASSERT_TRUE(src.FilterRotateLeft(left));
  EXPECT_EQ(Dump(left), (Pixels{{3, 6}, {2, 5}, {1, 4}}));

  // A larger destination: only the top-left part is written.
  TMTC half;
  Fill(half, 4, 3, 0xEE);
  ASSERT_TRUE(src.FilterRotate180(half));
  EXPECT_EQ(Dump(half), (Pixels{{6, 5, 4, 0xEE}, {3, 2, 1, 0xEE}, {0xEE, 0xEE, 0xEE, 0xEE}}));

  // Into the image itself: a half turn in place.
  ASSERT_TRUE(src.FilterRotate180(src));
  EXPECT_EQ(Dump(src), (Pixels{{6, 5, 4}, {3, 2, 1}}));
}

TEST(TMTCRotate, DestinationTooSmallOrMissingIsRefused) {
  TMTC src;
  Load(src, k3x2);
  struct Case {
    const char* name;
    int32_t w, h;
  };
  // Each is too small for at least one of the turns tested with it.
  for (const Case& c : {Case{"narrow", 1, 3}, Case{"short", 2, 2}, Case{"none", 0, 0}}) {
    SCOPED_TRACE(c.name);
    TMTC dst;
    if (c.w > 0) Fill(dst, c.w, c.h, 0xEE);
    const Pixels before = Dump(dst);
    EXPECT_FALSE(src.FilterRotateRight(dst));
    EXPECT_FALSE(src.FilterRotateLeft(dst));
    EXPECT_EQ(Dump(dst), before);
  }
  TMTC small;
  Fill(small, 3, 1, 0xEE);
  EXPECT_FALSE(src.FilterRotate180(small));
  EXPECT_EQ(Dump(small), (Pixels{{0xEE, 0xEE, 0xEE}}));

  // A quarter turn cannot be done in place.
  TMTC square;
  Load(square, k3x3);
  EXPECT_FALSE(square.FilterRotateRight(square));
  EXPECT_FALSE(square.FilterRotateLeft(square));
  EXPECT_EQ(Dump(square), k3x3);

  // An empty source writes nothing.
  TMTC empty;
  TMTC dst;
  Fill(dst, 2, 2, 0xEE);
  EXPECT_FALSE(empty.FilterRotate180(dst));
  EXPECT_FALSE(empty.FilterRotateRight(dst));
  EXPECT_EQ(Dump(dst), (Pixels{{0xEE, 0xEE}, {0xEE, 0xEE}}));
}

// ---------------------------------------------------------------------------
// Box-filter reduction

// 10 x 10 with blue = x, green = y, red 200, alpha 255 except pixel (0, 0).
void MakeRamp10(TMTC& img) {
  ASSERT_TRUE(img.Resize(10, 10));
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x)
      img.pixelAt(x, y)->all = Bgra(x, y, 200, (x == 0 && y == 0) ? 0 : 255);
  }
}

TEST(TMTCSmallen, TenToThreeAveragesFourByFourBlocksTruncated) {
  // fx = 10240 div 3 = 3413, kx = 3: blocks of 4 start at 0, 3 and 6; n = 16.
  // Blue of block 0: (0 + 1 + 2 + 3) * 4 / 16 = 1.5 -> 1; block 3: 4.5 -> 4;
  // block 6: 7.5 -> 7. Green likewise by rows. The top-left block holds one
  // transparent pixel: 15 * 255 / 16 = 239.06 -> 239.
  TMTC src;
  MakeRamp10(src);
  TMTC dst(3, 3);
  ASSERT_TRUE(src.FilterSmallen(dst));
  const int c[3] = {1, 4, 7};
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
      EXPECT_EQ(dst.getColor(x, y), Bgra(c[x], c[y], 200, (x == 0 && y == 0) ? 239 : 255));
    }
  }
}

TEST(TMTCSmallen, BlockPastTheEdgeRepeatsTheEdge) {
  // 4 x 1 to 2 x 1: fx = 2048, kx = 2, fy = 1024, ky = 1, n = 6. Destination
  // x = 1 reads columns 2, 3 and 4 -> 3; rows 0 and 1 -> 0.
  TMTC src;
  Load(src, {{Bgra(0, 0, 0, 0), Bgra(10, 0, 0, 0), Bgra(20, 0, 0, 0), Bgra(30, 0, 0, 0)}});
  TMTC dst(2, 1);
  ASSERT_TRUE(src.FilterSmallen(dst));
  EXPECT_EQ(dst.getColor(0, 0), Bgra(10, 0, 0, 0));  // (0 + 10 + 20) * 2 / 6
  EXPECT_EQ(dst.getColor(1, 0), Bgra(26, 0, 0, 0));  // (20 + 30 + 30) * 2 / 6 = 26.7
}

TEST(TMTCSmallen, EnlargingSamplesTheNearestLowerPixel) {
  // 2 x 1 to 3 x 1: fx = 682, kx = 0; ky = 1 reads row 0 twice; n = 2.
  TMTC src;
  Load(src, {{Bgra(50, 0, 0, 0), Bgra(90, 0, 0, 0)}});
  TMTC dst(3, 1);
  ASSERT_TRUE(src.FilterSmallen(dst));
  EXPECT_EQ(Dump(dst), (Pixels{{Bgra(50, 0, 0, 0), Bgra(50, 0, 0, 0), Bgra(90, 0, 0, 0)}}));
}

TEST(TMTCSmallen, PartComputesOnlyTheClippedRectangleAtTheWholeScale) {
  TMTC src;
  MakeRamp10(src);
  TMTC dst;
  Fill(dst, 3, 3, 0xEE);
  // (1, 1, 5, 5) clips to columns and rows 1..2.
  ASSERT_TRUE(src.FilterSmallenPart(dst, 1, 1, 5, 5));
  EXPECT_EQ(Dump(dst), (Pixels{{0xEE, 0xEE, 0xEE},
                               {0xEE, Bgra(4, 4, 200, 255), Bgra(7, 4, 200, 255)},
                               {0xEE, Bgra(4, 7, 200, 255), Bgra(7, 7, 200, 255)}}));
  const Pixels before = Dump(dst);
  EXPECT_FALSE(src.FilterSmallenPart(dst, 3, 0, 2, 2));
  EXPECT_FALSE(src.FilterSmallenPart(dst, 0, 0, 0, 3));
  EXPECT_FALSE(src.FilterSmallenPart(dst, 0, 0, -2, 3));
  EXPECT_EQ(Dump(dst), before);
}

TEST(TMTCSmallen, EmptyImagesAreRefusedWithoutDividingByZero) {
  TMTC src;
  MakeRamp10(src);
  TMTC empty;
  EXPECT_FALSE(src.FilterSmallen(empty));
  EXPECT_FALSE(src.FilterSmallenHQ(empty));
  EXPECT_FALSE(src.FilterSmallenPart(empty, 0, 0, 1, 1));
  TMTC zeroWide;
  EXPECT_TRUE(zeroWide.Resize(0, 5));
  EXPECT_FALSE(src.FilterSmallen(zeroWide));
  EXPECT_FALSE(src.FilterSmallenHQ(zeroWide));

  TMTC dst;
  Fill(dst, 2, 2, 0xEE);
  EXPECT_FALSE(empty.FilterSmallen(dst));
  EXPECT_FALSE(empty.FilterSmallenHQ(dst));
  EXPECT_FALSE(empty.FilterSmallenPart(dst, 0, 0, 2, 2));
  EXPECT_EQ(Dump(dst), (Pixels{{0xEE, 0xEE}, {0xEE, 0xEE}}));
}

// ---------------------------------------------------------------------------
// Point-sampled reduction

TEST(TMTCSmallenHQ, SixteenSamplesShiftedRight) {
  // 8 x 8 to 2 x 2: ax = 4096, steps of 1024, so destination x = 0 samples
  // columns 0..3 and x = 1 columns 4..7, each over four rows. Blue = 10 * x:
  // (0 + 10 + 20 + 30) * 4 >> 4 = 15; (40 + 50 + 60 + 70) * 4 >> 4 = 55.
  // Green = y + 1 (odd sums): (1 + 2 + 3 + 4) * 4 >> 4 = 2 (2.5),
  // (5 + 6 + 7 + 8) * 4 >> 4 = 6 (6.5).
  TMTC src(8, 8);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x)
      src.pixelAt(x, y)->all = Bgra(10 * x, y + 1, 7, 255);
  }
  TMTC dst(2, 2);
  ASSERT_TRUE(src.FilterSmallenHQ(dst));
  EXPECT_EQ(Dump(dst), (Pixels{{Bgra(15, 2, 7, 255), Bgra(55, 2, 7, 255)},
                               {Bgra(15, 6, 7, 255), Bgra(55, 6, 7, 255)}}));
}

TEST(TMTCSmallenHQ, UnevenStepRepeatsSamples) {
  // 3 x 1 to 2 x 1: ax = 1536, quarter 384. x = 0 samples columns 0, 0, 0, 1;
  // x = 1 columns 1, 1, 2, 2. Every sample row is row 0.
  // Blue 0, 7, 13: 7 * 4 >> 4 = 1 (1.75); (7 + 7 + 13 + 13) * 4 >> 4 = 10.
  TMTC src;
  Load(src, {{Bgra(0, 0, 0, 0), Bgra(7, 0, 0, 0), Bgra(13, 0, 0, 0)}});
  TMTC dst(2, 1);
  ASSERT_TRUE(src.FilterSmallenHQ(dst));
  EXPECT_EQ(Dump(dst), (Pixels{{Bgra(1, 0, 0, 0), Bgra(10, 0, 0, 0)}}));
}

// ---------------------------------------------------------------------------
// Nearest-neighbour stretch

TEST(TMTCStretch, ExactPixelsOfEnlargingAndReducing) {
  TMTC src;
  Load(src, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  struct Case {
    const char* name;
    sBox dbx, sbx;
    Pixels out;  // the whole 4 x 3 destination, 0xEE where untouched
  };
  const Cardinal E = 0xEE;
  const Case cases[] = {
      // xs = ys = 32768: every source pixel twice.
      {"2x1 to 4x2", {0, 0, 4, 2}, {1, 0, 2, 1}, {{2, 2, 3, 3}, {2, 2, 3, 3}, {E, E, E, E}}},
      // xs = 131072: columns 0 and 2; ys = 131072: row 0 only.
      {"4x2 to 2x1", {1, 1, 2, 1}, {0, 0, 4, 2}, {{E, E, E, E}, {E, 1, 3, E}, {E, E, E, E}}},
      // xs = round(2 / 3 * 65536) = 43691: u = 0, 43691, 87382 -> columns 0, 0, 1.
      {"2x1 to 3x1", {0, 2, 3, 1}, {2, 1, 2, 1}, {{E, E, E, E}, {E, E, E, E}, {7, 7, 8, E}}},
      // Boxes clipped first: dbx to (2, 0, 2, 3), sbx to (3, 0, 1, 2).
      {"clipped", {2, -1, 9, 4}, {3, 0, 5, 5}, {{E, E, 4, 4}, {E, E, 4, 4}, {E, E, 8, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMTC dst;
    Fill(dst, 4, 3, E);
    EXPECT_TRUE(dst.stretchImage(src, c.dbx, c.sbx));
    EXPECT_EQ(Dump(dst), c.out);
  }
  TMTC dst;
  Fill(dst, 4, 3, E);
  const Pixels before = Dump(dst);
  EXPECT_FALSE(dst.stretchImage(src, {0, 0, 4, 3}, {4, 0, 1, 1}));
  EXPECT_FALSE(dst.stretchImage(src, {4, 0, 1, 1}, {0, 0, 4, 2}));
  EXPECT_FALSE(dst.stretchImage(src, {0, 0, 0, 3}, {0, 0, 4, 2}));
  TMTC empty;
  EXPECT_FALSE(dst.stretchImage(empty, {0, 0, 4, 3}, {0, 0, 1, 1}));
  EXPECT_EQ(Dump(dst), before);
}

TEST(TMTCStretch, StepRoundedUpStillWritesEveryPixel) {
  // 1 x 1 onto 700 x 700: the step round(65536 / 700) = 94 runs past the one
  // source pixel after 698 pixels (698 * 94 = 65612); the last two columns and
  // rows repeat it rather than keep what was there.
  TMTC src;
  Load(src, {{0x12345678}});
  TMTC dst;
  Fill(dst, 700, 700, 0xEE);
  ASSERT_TRUE(dst.stretchImage(src, {0, 0, 700, 700}, {0, 0, 1, 1}));
  int32_t wrong = 0;
  for (int32_t y = 0; y < 700; ++y) {
    for (int32_t x = 0; x < 700; ++x)
      wrong += dst.getColor(x, y) != 0x12345678;
  }
  EXPECT_EQ(wrong, 0);
}

// ---------------------------------------------------------------------------
// Rotated and zoomed copy

class TMTCRotation : public ::testing::Test {
 protected:
  void SetUp() override { SetRotationBackColor(kBack); }
  void TearDown() override { SetRotationBackColor(0x00808080); }
  static constexpr Cardinal kBack = 0xFF0000FF;
};

TEST(TMTCRotationDefault, BackgroundStartsGrey) {
  EXPECT_EQ(GetRotationBackColor(), 0x00808080u);
}

TEST_F(TMTCRotation, NoTurnCopiesPixelForPixel) {
  // cp = (dest.width div 2 - 1, dest.height div 2 - 1) = (1, 0) for a 4 x 3
  // destination: u = 1 + 0.5 + (x - 1.5) = x, v = 0 + 0.5 + (y - 0.5) = y.
  TMTC src;
  Load(src, k3x2);
  TMTC dst;
  Fill(dst, 4, 3, 0xEE);
  ASSERT_TRUE(src.BltRotation(dst, {1, 0}, 0.0f, 1.0f));
  const Cardinal B = kBack;
  EXPECT_EQ(Dump(dst), (Pixels{{1, 2, 3, B}, {4, 5, 6, B}, {B, B, B, B}}));
}

TEST_F(TMTCRotation, HalfAndQuarterTurnsAndZoom) {
  TMTC src;
  Load(src, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  const Cardinal B = kBack;
  struct Case {
    const char* name;
    Single rot, zoom;
    TPoint cp;
    Pixels out;
  };
  const Case cases[] = {
      // cos = -1: u = 3 - x, v = 3 - y (the sine's error is below half a
      // 16.16 step and rounds away).
      {"pi",
       Single(std::numbers::pi),
       1.0f,
       {1, 1},
       {{16, 15, 14, 13}, {12, 11, 10, 9}, {8, 7, 6, 5}, {4, 3, 2, 1}}},
      // sin = 1: u = 3 - y, v = x; dest (x, y) = src (3 - y, x).
      {"pi/2",
       Single(std::numbers::pi / 2),
       1.0f,
       {1, 1},
       {{4, 8, 12, 16}, {3, 7, 11, 15}, {2, 6, 10, 14}, {1, 5, 9, 13}}},
      // u = 1.5 + 2 (x - 1.5) = -1.5, 0.5, 2.5, 4.5: outside, 0, 2, outside.
      // The negative position is outside by the unsigned test.
      {"zoom 2", 0.0f, 2.0f, {1, 1}, {{B, B, B, B}, {B, 1, 3, B}, {B, 9, 11, B}, {B, B, B, B}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMTC dst;
    Fill(dst, 4, 4, 0xEE);
    ASSERT_TRUE(src.BltRotation(dst, c.cp, c.rot, c.zoom));
    EXPECT_EQ(Dump(dst), c.out);
  }
}

TEST_F(TMTCRotation, BoxIsClippedToTheDestination) {
  TMTC src;
  Load(src, k3x2);
  TMTC dst;
  Fill(dst, 4, 3, 0xEE);
  const Cardinal E = 0xEE;
  // The box (2, -5, 9, 6) clips to columns 2..3 of row 0; the mapping still
  // uses the whole destination's centre.
  ASSERT_TRUE(src.BltRotationPart(dst, {1, 0}, {2, -5, 9, 6}, 0.0f, 1.0f));
  EXPECT_EQ(Dump(dst), (Pixels{{E, E, 3, kBack}, {E, E, E, E}, {E, E, E, E}}));
  const Pixels before = Dump(dst);
  EXPECT_FALSE(src.BltRotationPart(dst, {1, 0}, {4, 0, 2, 2}, 0.0f, 1.0f));
  EXPECT_FALSE(src.BltRotationPart(dst, {1, 0}, {0, 0, 2, 0}, 0.0f, 1.0f));
  EXPECT_EQ(Dump(dst), before);
  TMTC empty;
  EXPECT_FALSE(src.BltRotation(empty, {0, 0}, 0.0f, 1.0f));
  // An empty source gives only background.
  ASSERT_TRUE(empty.BltRotation(dst, {1, 0}, 0.0f, 1.0f));
  EXPECT_EQ(Dump(dst), Pixels(3, std::vector<Cardinal>(4, kBack)));
}

}  // namespace
