#include "main/fonts/cubicOutline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                 uint32_t(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

SGlyphPoint On(int32_t x, int32_t y) { return {x, y, EPointTag::OnCurve}; }
SGlyphPoint Conic(int32_t x, int32_t y) { return {x, y, EPointTag::Conic}; }
SGlyphPoint Cubic(int32_t x, int32_t y) { return {x, y, EPointTag::Cubic}; }

// The records of one contour as (type, points in 16.16) after its header.
struct SRecord {
  uint16_t type;
  std::vector<int32_t> xy;
};

std::vector<SRecord> Records(const std::vector<uint8_t>& b, size_t at, size_t& next) {
  const size_t size = size_t(Le32(b, at));
  EXPECT_EQ(Le32(b, at + 4), 24);
  std::vector<SRecord> out;
  size_t p = at + 16;
  while (p < at + size) {
    SRecord r{Le16(b, p), {}};
    const uint16_t n = Le16(b, p + 2);
    for (uint16_t i = 0; i < 2 * n; ++i)
      r.xy.push_back(Le32(b, p + 4 + 4 * size_t(i)));
    p += 4 + 8 * size_t(n);
    out.push_back(r);
  }
  EXPECT_EQ(p, at + size);
  next = at + size;
  return out;
}

TEST(CubicOutline, ConicArcsBecomeExactCubicsAndLinesShareRecords) {
  // 26.6 units; one 16.16 unit is 1/1024 of one.
  // Contour 1: on (0,0), on (64,0), conic (64,64), on (0,64): closes with a
  // line. Contour 2 starts on a conic control point after an on-curve last
  // point, has two conics in a row (implied midpoint), and closes with a
  // conic.
  SGlyphContours c;
  c.points = {On(0, 0), On(64, 0), Conic(64, 64), On(0, 64),
              Conic(100, 0), On(200, 0), Conic(300, 7), Conic(301, 100), On(0, 100)};
  c.ends = {3, 8};
  std::vector<uint8_t> b;
  ASSERT_TRUE(CubicOutlineBuffer(c, b));
  size_t next = 0;
  // Start point in the header.
  EXPECT_EQ(Le32(b, 8), 0);
  EXPECT_EQ(Le32(b, 12), 0);
  auto r1 = Records(b, 0, next);
  ASSERT_EQ(r1.size(), 3u);
  EXPECT_EQ(r1[0].type, 1);
  EXPECT_EQ(r1[0].xy, (std::vector<int32_t>{64 * 1024, 0}));
  EXPECT_EQ(r1[1].type, 3);
  // P0 (64,0), C (64,64), P2 (0,64): P0 + 2/3 (C - P0), P2 + 2/3 (C - P2),
  // in 16.16: 2/3 of 65536 is 43690.67, to nearest 43691.
  EXPECT_EQ(r1[1].xy, (std::vector<int32_t>{65536, 43691, 43691, 65536, 0, 65536}));
  EXPECT_EQ(r1[2].type, 1);
  EXPECT_EQ(r1[2].xy, (std::vector<int32_t>{0, 0}));

  // Contour 2 starts at its last point (0,100).
  EXPECT_EQ(Le32(b, next + 8), 0);
  EXPECT_EQ(Le32(b, next + 12), 100 * 1024);
  size_t end = 0;
  auto r2 = Records(b, next, end);
  EXPECT_EQ(end, b.size());
  ASSERT_EQ(r2.size(), 1u);
  EXPECT_EQ(r2[0].type, 3);
  ASSERT_EQ(r2[0].xy.size(), 3u * 3 * 2);
  auto third = [](int64_t d) { return int32_t(d >= 0 ? (2 * d + 1) / 3 : -((-2 * d + 1) / 3)); };
  // Arc 1: (0,100) -> C (100,0) -> (200,0).
  const int32_t k = 1024;
  std::vector<int32_t> want = {
      0 + third(100 * k), 100 * k + third(-100 * k), 200 * k + third(-100 * k), 0, 200 * k, 0};
  // Arc 2: (200,0) -> C (300,7) -> midpoint of (300,7),(301,100) = (300.5, 53.5).
  const int32_t mx = (300 * k + 301 * k) / 2, my = (7 * k + 100 * k) / 2;
  want.insert(want.end(), {200 * k + third(100 * k), third(7 * k), mx + third(300 * k - mx),
                           my + third(7 * k - my), mx, my});
  // Arc 3 closes the contour: midpoint -> C (301,100) -> the start (0,100).
  want.insert(want.end(), {mx + third(301 * k - mx), my + third(100 * k - my),
                           0 + third(301 * k), 100 * k + third(0), 0, 100 * k});
  for (size_t i = 0; i < want.size() && i < r2[0].xy.size(); ++i)
    EXPECT_EQ(r2[0].xy[i], want[i]) << i;
}

TEST(CubicOutline, ConicsCloseAndCubicsPassAndMalformedContoursFail) {
  // Both ends conic: the walk starts midway between them and closes with a
  // conic back to it.
  SGlyphContours c;
  c.points = {Conic(0, 0), On(64, 64), Conic(128, 0)};
  c.ends = {2};
  std::vector<uint8_t> b;
  ASSERT_TRUE(CubicOutlineBuffer(c, b));
  EXPECT_EQ(Le32(b, 8), 64 * 1024);
  EXPECT_EQ(Le32(b, 12), 0);
  size_t next = 0;
  auto r = Records(b, 0, next);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].xy.size(), 2u * 3 * 2);
  EXPECT_EQ(r[0].xy.back(), 0);
  EXPECT_EQ(r[0].xy[r[0].xy.size() - 2], 64 * 1024);

  // A cubic pair passes unchanged; the contour's end equals its start, so
  // no closing line is written.
  c.points = {On(0, 0), Cubic(10, 20), Cubic(30, 40), On(0, 0)};
  c.ends = {3};
  ASSERT_TRUE(CubicOutlineBuffer(c, b));
  r = Records(b, 0, next);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].xy, (std::vector<int32_t>{10 * 1024, 20 * 1024, 30 * 1024, 40 * 1024, 0, 0}));

  struct Bad {
    std::vector<SGlyphPoint> pts;
    std::vector<int32_t> ends;
  };
  const Bad bad[] = {
      {{On(0, 0), Cubic(1, 1)}, {1}},                      // a lone cubic control point
      {{On(0, 0), Cubic(1, 1), Cubic(2, 2), Conic(3, 3)}, {3}},  // cubic into a conic
      {{Cubic(0, 0), Cubic(1, 1), On(2, 2)}, {2}},         // starts on a cubic point
      {{On(0, 0), On(1, 1)}, {2}},                         // end past the points
      {{On(0, 0), On(1, 1)}, {1, 0}},                      // ends out of order
      {{On(0, 0), On(1 << 22, 0)}, {1}},                   // beyond 16.16
  };
  for (const Bad& x : bad) {
    c.points = x.pts;
    c.ends = x.ends;
    b.assign(5, 1);
    EXPECT_FALSE(CubicOutlineBuffer(c, b));
    EXPECT_TRUE(b.empty());
  }
  c.points.clear();
  c.ends.clear();
  EXPECT_TRUE(CubicOutlineBuffer(c, b));
  EXPECT_TRUE(b.empty());
}

}  // namespace
