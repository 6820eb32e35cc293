#include "main/filters/tilesFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "main/filters/filterUtils.h"
#include "main/raster/pixelMix.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/kernelReference.h"

namespace {

using filtertest::SAlgoLayer;
using kernelref::STiles;

// A filter rectangle set by hand, as a selection's bounds give it.
void Select(SAlgoLayer& L, const sRect& r) {
  L.p.maskRect = L.p.dstRect = r;
}

TEST(TilesFilter, BandsGiveTheReferencePixels) {
  const STiles records[] = {
      {1, 0, 8, {0xFF102030u, 0x80C0B0A0u, 0u}},
      {1, 1, 13, {0xFF102030u, 0x4020F020u, 0xFF0000FFu}},
      {0, 0, 8, {0xFFF0E0D0u, 0xFF203040u, 0u}},
      {0, 1, 9, {0xFF00FF00u, 0x90FF0000u, 0x300000FFu}},
      {0, 1, 40, {0x00FFFFFFu, 0xFF808080u, 0xC0102040u}},
      {0, 0, 17, {0u, 0u, 0u}},
  };
  const sRect selections[] = {{{0, 0, 100, 150}}, {{5, 7, 93, 141}}};
  for (const STiles& t : records)
    for (const sRect& sel : selections)
      for (bool soft : {false, true})
        for (bool locked : {false, true}) {
          SCOPED_TRACE("shape " + std::to_string(t.shape) + " width " + std::to_string(t.width) +
                       " soft " + std::to_string(soft) + " locked " + std::to_string(locked) +
                       " sel " + std::to_string(sel.x0));
          const sFltObj4 rec = t.Record();
          ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
              [&] {
                auto L = std::make_unique<SAlgoLayer>(100, 150, 11);
                if (soft) L->SoftSelection(4);
                L->p.layerPos = soft ? TPoint{-4, 3} : TPoint{0, 0};
                L->p.layerPrt = locked;
                Select(*L, sel);
                return L;
              },
              [&](SAlgoLayer& A) { return FilterTiles4(&A.p, &rec, 16); },
              [&](SAlgoLayer& B) {
                kernelref::Tiles(B.p, t);
                return true;
              }));
        }
}

// Squares: a checkerboard from colour 1 at the selection's top-left with two
// colours, diagonals with three, the last column cut at the selection's edge.
TEST(TilesFilter, SquaresFromTheSelectionsCorner) {
  const Cardinal c1 = 0xFF0000FFu, c2 = 0xFF00FF00u, c3 = 0xFFFF0000u;
  for (int32_t third : {0, 1}) {
    SAlgoLayer L(60, 40, 2);
    const sRect sel{{{3, 5, 3 + 8 * 3 + 5, 5 + 16}}};
    Select(L, sel);
    const sFltObj4 rec = STiles{1, third, 8, {c1, c2, c3}}.Record();
    ASSERT_TRUE(FilterTiles4(&L.p, &rec, 16));
    const Cardinal want[2][4] = {{c1, c2, c1, c2}, {c2, c1, c2, c1}};
    const Cardinal want3[2][4] = {{c1, c2, c3, c1}, {c2, c3, c1, c2}};
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        const bool in = x >= sel.x0 && x < sel.x1 && y >= sel.y0 && y < sel.y1;
        if (!in) {
          ASSERT_EQ(L.At(x, y), L.Before(x, y)) << x << "," << y;
          continue;
        }
        const int32_t i = (x - sel.x0) / 8, j = (y - sel.y0) / 8;
        ASSERT_EQ(L.At(x, y), third ? want3[j][i] : want[j][i]) << x << "," << y;
      }
  }
}

// A colour of opacity 0 leaves its tiles, or its part of the triangles, as
// they were.
TEST(TilesFilter, TransparentColourLeavesItsTiles) {
  for (int32_t shape : {0, 1}) {
    SAlgoLayer L(64, 64, 3);
    const sFltObj4 rec = STiles{shape, 0, 16, {0x00FF0000u, 0x0000FF00u, 0u}}.Record();
    ASSERT_TRUE(FilterTiles4(&L.p, &rec, 16));
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h)) << shape;
  }
  // Only colour 2 transparent: colour 1's squares change, colour 2's do not.
  SAlgoLayer L(32, 16, 4);
  const sFltObj4 rec = STiles{1, 0, 16, {0xFF0000FFu, 0x0000FF00u, 0u}}.Record();
  ASSERT_TRUE(FilterTiles4(&L.p, &rec, 16));
  EXPECT_EQ(L.At(0, 0), 0xFF0000FFu);
  EXPECT_EQ(L.At(20, 5), L.Before(20, 5));
}

// Triangles: width 8 gives rows of 7 pixels; with width 9 the column 5 takes
// the mean of both side colours.
TEST(TilesFilter, TriangleRowsAndTheOddWidthsCentre) {
  EXPECT_EQ(detail::TriangleRowHeight(8), 7);
  EXPECT_EQ(detail::TriangleRowHeight(9), 8);
  EXPECT_EQ(detail::TriangleRowHeight(512), 443);
  const sBGRA a{.all = 0xFF0000C8u}, b{.all = 0xFF00FF00u}, c{.all = 0xFF640000u};
  // Near the bottom of an even row the middle colour gives way to the sides.
  const detail::STrianglePixel side = detail::TrianglePixel(5, 7, true, 9, 8, a, b, c);
  ASSERT_TRUE(side.written);
  // v = 0.71875: the middle keeps 0.28125 of its green, the sides share the
  // rest half and half (blue 200 / 2, red 100 / 2).
  EXPECT_EQ(side.colour, 0xFF244848u);
  EXPECT_EQ(side.cover, 255.0f);
  // Column 3 lies left of the centre (half = 4.5), past the middle's edge
  // at this row: side colour A alone.
  EXPECT_EQ(detail::TrianglePixel(3, 7, true, 9, 8, a, b, c).colour, 0xFF0000C8u);
  EXPECT_EQ(detail::TrianglePixel(6, 7, true, 9, 8, a, b, c).colour, 0xFF640000u);
  // At the top of an even row the middle colour holds the whole width's
  // centre.
  const detail::STrianglePixel top = detail::TrianglePixel(4, 0, true, 9, 8, a, b, c);
  EXPECT_EQ(top.colour, 0xFF00FF00u);
  // Odd rows stand upside down.
  const detail::STrianglePixel flipped = detail::TrianglePixel(4, 7, false, 9, 8, a, b, c);
  EXPECT_EQ(flipped.colour, 0xFF00FF00u);
}

// The record's refusals: a wrong size, an unknown shape, a width below 8.
TEST(TilesFilter, RefusedRecordsLeaveTheLayer) {
  struct Case {
    const char* name;
    STiles t;
    int32_t len;
  };
  const Case cases[] = {
      {"size", {1, 0, 16, {0xFF000000u, 0xFFFFFFFFu, 0}}, 8},
      {"shape 2", {2, 0, 16, {0xFF000000u, 0xFFFFFFFFu, 0}}, 16},
      {"square width 7", {1, 0, 7, {0xFF000000u, 0xFFFFFFFFu, 0}}, 16},
      {"triangle width 7", {0, 0, 7, {0xFF000000u, 0xFFFFFFFFu, 0}}, 16},
      {"width 0", {1, 1, 0, {0xFF000000u, 0xFFFFFFFFu, 0}}, 16},
  };
  for (const Case& c : cases) {
    SAlgoLayer L(30, 30, 5);
    const sFltObj4 rec = c.t.Record();
    EXPECT_FALSE(FilterTiles4(&L.p, &rec, c.len)) << c.name;
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h)) << c.name;
  }
}

// A colour-count byte above 1 asks for colours the record does not hold: it
// counts as three colours, the pattern of the value 1.
TEST(TilesFilter, ColourCountAboveOneCountsAsThree) {
  for (int32_t shape : {0, 1})
    for (int32_t third : {2, 3, 255}) {
      SAlgoLayer A(70, 50, 6), B(70, 50, 6);
      const STiles t{shape, third, 8, {0xFF0000FFu, 0xC000FF00u, 0x80FF0000u}};
      STiles one = t;
      one.third = 1;
      const sFltObj4 ra = t.Record(), rb = one.Record();
      ASSERT_TRUE(FilterTiles4(&A.p, &ra, 16));
      ASSERT_TRUE(FilterTiles4(&B.p, &rb, 16));
      EXPECT_TRUE(filtertest::SamePixels(A.layer, B.layer, A.w, A.h))
          << "shape " << shape << " byte " << third;
    }
}

// No randomness: the same record twice on the same pixels gives the same.
TEST(TilesFilter, SameRecordSamePixels) {
  SAlgoLayer A(50, 50, 7), B(50, 50, 7);
  const sFltObj4 rec = STiles{0, 1, 11, {0xFF123456u, 0x80654321u, 0x40ABCDEFu}}.Record();
  ASSERT_TRUE(FilterTiles4(&A.p, &rec, 16));
  ASSERT_TRUE(FilterTiles4(&B.p, &rec, 16));
  EXPECT_TRUE(filtertest::SamePixels(A.layer, B.layer, A.w, A.h));
}

}  // namespace
