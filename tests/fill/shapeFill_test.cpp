#include "main/fill/shapeFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/fill/rotEllipse.h"
#include "main/raster/tmtc.h"

namespace {

// Every write stores its coverage, so a test reads what the filler handed
// the writer.
void StoreCoverage8(uint8_t* p, int32_t, int32_t, uint8_t, uint8_t coverage) {
  *p = coverage;
}
void StoreCoverage32(psBGRA p, int32_t, int32_t, Cardinal, Cardinal coverage) {
  p->all = coverage & 255;
}

// Installs the recording writers for the test's duration.
class ShapeFill : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPixelWriterLock(true);
    SetStrokePixelWriter8(StoreCoverage8);
    SetStrokePixelWriter32(StoreCoverage32);
  }
  void TearDown() override {
    SetPixelWriterLock(false);
    ResetStrokePixelWriters();
  }

  static std::vector<int> Row(const TChannel& ch, int32_t y, int32_t x0, int32_t x1) {
    std::vector<int> out;
    for (int32_t x = x0; x <= x1; ++x) out.push_back(ch.getColor(x, y));
    return out;
  }
  static std::string Art(const TChannel& ch) {
    std::string s;
    for (int32_t y = 0; y < ch.Height(); ++y) {
      for (int32_t x = 0; x < ch.Width(); ++x)
        s += ch.getColor(x, y) == 255 ? '#' : ch.getColor(x, y) == 0 ? '.' : '+';
      s += '\n';
    }
    return s;
  }

  TStroke stroke_;
};

const sRect kClip{{{0, 0, 20, 20}}};

TEST_F(ShapeFill, BoxCoversHalfPixelsAtItsEdges) {
  TChannel ch(20, 20);
  ch.PixelFill(0);
  CFillMngr f(kClip, true, stroke_, nullptr);
  ASSERT_TRUE(f.initBoxFill(sFPos{10.5f, 10.5f}, sFPos{12.5f, 12.5f}));
  sBox box;
  f.getUpdateBox(box);
  EXPECT_EQ(box.x, 10);
  EXPECT_EQ(box.w, 4);
  f.dispatchMode();
  f.setAlphaMode(255);
  EXPECT_EQ(f.boxFill(ch), 4);
  EXPECT_EQ(Row(ch, 10, 9, 14), (std::vector<int>{0, 63, 127, 127, 63, 0}));
  EXPECT_EQ(Row(ch, 11, 9, 14), (std::vector<int>{0, 127, 255, 255, 127, 0}));
  EXPECT_EQ(Row(ch, 13, 9, 14), (std::vector<int>{0, 63, 127, 127, 63, 0}));
  EXPECT_EQ(Row(ch, 14, 9, 14), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST_F(ShapeFill, BoxOfOneRowTakesOnlyTheFirstRowsFraction) {
  TChannel ch(20, 20);
  ch.PixelFill(0);
  CFillMngr f(kClip, true, stroke_, nullptr);
  ASSERT_TRUE(f.initBoxFill(sFPos{2.0f, 3.25f}, sFPos{4.0f, 3.25f}));  // rows 3.25 .. 4.25
  f.setAlphaMode(255);
  EXPECT_EQ(f.boxFill(ch), 2);
  EXPECT_EQ(Row(ch, 3, 2, 4), (std::vector<int>{191, 191, 191}));
  EXPECT_EQ(Row(ch, 4, 2, 4), (std::vector<int>{63, 63, 63}));
}

TEST_F(ShapeFill, WithoutAntiAliasEveryPixelGets255WhateverTheOpacity) {
  stroke_.setOpaque(0.3f);
  TMTC img(20, 20);
  img.PixelFill(0);
  CFillMngr f(kClip, false, stroke_, nullptr);
  ASSERT_TRUE(f.initBoxFill(sFPos{1.5f, 1.5f}, sFPos{3.5f, 2.5f}));
  f.dispatchMode();
  EXPECT_EQ(f.boxFill(img), 3);  // rows 1.5 .. 3.5
  for (int32_t x = 1; x <= 4; ++x) EXPECT_EQ(img.getColor(x, 1), 255u) << x;
  for (int32_t x = 1; x <= 4; ++x) EXPECT_EQ(img.getColor(x, 3), 255u) << x;
  EXPECT_EQ(img.getColor(5, 1), 0u);
}

TEST_F(ShapeFill, ShapesMissingTheClipFillNothing) {
  CFillMngr f(kClip, true, stroke_, nullptr);
  EXPECT_FALSE(f.initBoxFill(sFPos{30, 30}, sFPos{40, 40}));
  TChannel ch(20, 20);
  EXPECT_EQ(f.boxFill(ch), 0);
  // An enabled selection without an enabled rectangle leaves no clip at all.
  const sRect none = MakeFillClip(sSize{20, 20}, true, true, nullptr, sSize{20, 20}, TPoint{0, 0});
  CFillMngr g(none, true, stroke_, nullptr);
  EXPECT_FALSE(g.initBoxFill(sFPos{1, 1}, sFPos{5, 5}));
  const sRect sel{{{2, 3, 30, 8}}};
  const sRect moved = MakeFillClip(sSize{40, 40}, true, true, &sel, sSize{20, 20}, TPoint{4, 5});
  EXPECT_EQ(moved.x0, 6);
  EXPECT_EQ(moved.y0, 8);
  EXPECT_EQ(moved.x1, 24);
  EXPECT_EQ(moved.y1, 13);
}

// A self-crossing five-point star fills even-odd: its centre stays empty.
TEST_F(ShapeFill, StarFillsEvenOdd) {
  TChannel ch(21, 21);
  ch.PixelFill(0);
  std::vector<sFPos> star;
  for (int k = 0; k < 5; ++k) {
    const double a = -M_PI / 2 + k * 4 * M_PI / 5;  // every second point of a pentagon
    star.push_back(sFPos{Single(10.5 + 10 * std::cos(a)), Single(10.5 + 10 * std::sin(a))});
  }
  CPolygonFiller f(sRect{{{0, 0, 21, 21}}}, false, stroke_, nullptr);
  ASSERT_TRUE(f.initPolygonFill(star.data(), 5));
  f.setAlphaMode(255);
  EXPECT_GT(f.polygonFill(ch), 0);
  EXPECT_EQ(ch.getColor(10, 10), 0) << Art(ch);
  EXPECT_EQ(ch.getColor(10, 2), 255) << Art(ch);   // the top arm
  EXPECT_EQ(ch.getColor(3, 8), 255) << Art(ch);    // the left arm
}

TEST_F(ShapeFill, PolygonEdgeCases) {
  CPolygonFiller f(kClip, true, stroke_, nullptr);
  const sFPos two[2] = {{1, 1}, {5, 5}};
  EXPECT_FALSE(f.initPolygonFill(two, 2));
  // A square with a horizontal top and bottom: rows 2..5 sampled at their
  // centre lines, the horizontal edges never active.
  TChannel ch(20, 20);
  ch.PixelFill(0);
  const sFPos sq[4] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
  ASSERT_TRUE(f.initPolygonFill(sq, 4));
  f.setAlphaMode(255);
  EXPECT_EQ(f.polygonFill(ch), 4);
  for (int32_t y = 2; y <= 5; ++y) EXPECT_EQ(Row(ch, y, 1, 6), (std::vector<int>{0, 255, 255, 255, 255, 0}));
  EXPECT_EQ(Row(ch, 6, 1, 6), (std::vector<int>(6, 0)));
  // A boundary shallower than 45 degrees ramps over several pixels; the
  // vertical one keeps its full edge.
  TChannel tri(20, 20);
  tri.PixelFill(0);
  const sFPos t[3] = {{0, 0}, {16, 4}, {0, 4}};
  ASSERT_TRUE(f.initPolygonFill(t, 3));
  f.setAlphaMode(255);
  EXPECT_EQ(f.polygonFill(tri), 4);
  int partial = 0;
  for (int32_t x = 0; x < 20; ++x) partial += tri.getColor(x, 2) > 0 && tri.getColor(x, 2) < 255;
  EXPECT_GE(partial, 3);
  EXPECT_EQ(tri.getColor(0, 2), 255);
}

TEST_F(ShapeFill, OnePixelEllipseHasTwoRowsOfHalfPixels) {
  TChannel ch(20, 20);
  ch.PixelFill(0);
  CEllipseFiller f(kClip, true, 1, stroke_, nullptr);
  ASSERT_TRUE(f.initEllipseFill(sFPos{5, 5}, sFPos{5, 5}));
  f.setAlphaMode(255);
  EXPECT_EQ(f.ellipseFill(ch), 2);
  // Only pixel 5 of rows 5 and 6, with at most the left fraction's half
  // (the edge ramp of such a steep little curve takes more).
  for (int32_t y = 4; y <= 7; ++y) {
    for (int32_t x = 3; x <= 7; ++x) {
      const bool inside = x == 5 && (y == 5 || y == 6);
      if (inside) {
        EXPECT_GT(ch.getColor(x, y), 0);
        EXPECT_LE(ch.getColor(x, y), 127);
      } else {
        EXPECT_EQ(ch.getColor(x, y), 0) << x << "," << y;
      }
    }
  }
}

TEST_F(ShapeFill, EllipseTopRowByBoxWidth) {
  // Even width: the centre x is whole, so the single-point top row writes
  // nothing. Odd width: it writes the pixel holding the centre.
  for (const bool odd : {false, true}) {
    SCOPED_TRACE(odd ? "odd" : "even");
    TChannel ch(20, 20);
    ch.PixelFill(0);
    CEllipseFiller f(kClip, true, 1, stroke_, nullptr);
    const Single right = odd ? 8.0f : 9.0f;  // widths 7 and 8 from x = 2
    ASSERT_TRUE(f.initEllipseFill(sFPos{2, 2}, sFPos{right, 10}));
    f.setAlphaMode(255);
    EXPECT_GT(f.ellipseFill(ch), 0);
    int written = 0;
    for (int32_t x = 0; x < 20; ++x) written += ch.getColor(x, 2) != 0;
    EXPECT_EQ(written, odd ? 1 : 0);
    if (odd) {
      EXPECT_NE(ch.getColor(5, 2), 0);
    }
  }
}

TEST(RotEllipse, DegenerateEllipsesAreRefused) {
  SRotEllipse e;
  EXPECT_FALSE(SetupRotEllipse(e, sFPos{3, 3}, sFPos{3, 3}, sFPos{5, 1}));  // a0 = b0
  EXPECT_FALSE(SetupRotEllipse(e, sFPos{0, 0}, sFPos{4, 0}, sFPos{7, 0}));  // c0 on the line
  std::vector<sFPos> pts;
  int32_t count = -1;
  EXPECT_FALSE(BuildEllipsePoints(pts, sFPos{0, 0}, sFPos{4, 0}, sFPos{7, 0}, false, count));
  EXPECT_EQ(count, 0);
}

// The outline of an ellipse with radii 100 and 50: 4 (n - 1) vertices on the
// curve, each chord's midpoint within 0.25 of the arc.
TEST(RotEllipse, OutlinePolygonFollowsTheCurve) {
  std::vector<sFPos> pts;
  int32_t count = 0;
  const sFPos o{200, 100};
  ASSERT_TRUE(BuildEllipsePoints(pts, sFPos{o.x - 100, o.y}, sFPos{o.x + 100, o.y},
                                 sFPos{o.x, o.y - 50}, true, count));
  ASSERT_EQ(count, int32_t(pts.size()));
  EXPECT_EQ(count % 4, 0);
  EXPECT_GT(count, 16);
  auto onCurve = [&](double x, double y) {
    return (x - o.x) * (x - o.x) / 10000.0 + (y - o.y) * (y - o.y) / 2500.0;
  };
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_NEAR(onCurve(pts[size_t(i)].x, pts[size_t(i)].y), 1.0, 1e-4) << i;
    const sFPos& a = pts[size_t(i)];
    const sFPos& b = pts[size_t((i + 1) % count)];
    // The chord's midpoint lies inside the curve by less than 0.25 pixel:
    // its radial distance to the curve, scaled, stays small.
    const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
    const double k = std::sqrt(onCurve(mx, my));
    const double dist = std::hypot(mx - o.x, my - o.y) * (1.0 / k - 1.0);
    EXPECT_LT(dist, 0.26) << i;
  }
  EXPECT_FLOAT_EQ(pts[0].x, o.x + 100);  // from b0 ...
  EXPECT_FLOAT_EQ(pts[0].y, o.y);
}

}  // namespace
