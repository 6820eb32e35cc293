#include "main/brush/circleLineCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "main/brush/penShape4.h"
#include "main/raster/pixelMix.h"

namespace {

// Seeded random lines through circles of every size a tip has, against the
// reference, with the pixels before and after the chord (no cells) and the
// edge lines: chord ends on pixel boundaries, an empty chord, a line through
// the centre, the smallest and largest radius.
TEST(CircleLineCells, TheAvx2CellsAreTheReferenceCells) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2";
  uint64_t seed = 0x243F6A8885A308D3u;
  const auto unit = [&seed] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return double(seed >> 11) / 9007199254740992.0;
  };
  for (int32_t round = 0; round < 60000; ++round) {
    SCOPED_TRACE(round);
    brush4_detail::SCircleLine line{};
    line.r = round % 97 == 0 ? 0.0625 : round % 89 == 0 ? 512.0 : 0.0625 + unit() * 40.0;
    line.pu = -20.0 + unit() * 200.0;
    line.dv = (unit() * 2.0 - 1.0) * line.r;
    if (round % 7 == 0) line.dv = 0.0;
    const double h = std::sqrt(std::max(0.0, line.r * line.r - line.dv * line.dv));
    line.a = line.pu - h;
    line.b = line.pu + h;
    if (round % 11 == 0) {
      line.a = std::floor(line.a);
      line.b = std::ceil(line.b);
    }
    if (round % 13 == 0) line.b = line.a;
    line.weight = round % 5 == 0 ? 1.0 : unit();
    const int32_t u0 = int32_t(std::floor(line.a)) - int32_t(round % 3);
    const int32_t n = int32_t(std::ceil(line.b)) - u0 + int32_t(round % 4);
    if (n <= 0) continue;
    std::vector<int32_t> wantArea(size_t(n), -7), wantShape(size_t(n), -7);
    std::vector<int32_t> madeArea(size_t(n), -7), madeShape(size_t(n), -7);
    std::vector<uint8_t> wantValid(size_t(n), 9), madeValid(size_t(n), 9);
    brush4_detail::circle_line_cells_scalar(line, u0, n, wantArea.data(), wantShape.data(),
                                            wantValid.data());
    brush4_detail::circle_line_cells_avx2(line, u0, n, madeArea.data(), madeShape.data(),
                                          madeValid.data());
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(madeValid[size_t(i)], wantValid[size_t(i)]) << i;
      if (wantValid[size_t(i)] == 0) continue;
      ASSERT_EQ(madeArea[size_t(i)], wantArea[size_t(i)]) << i;
      ASSERT_EQ(madeShape[size_t(i)], wantShape[size_t(i)]) << i;
    }
  }
}

// The hash of the position-exact round tip's maps over `dabs` seeded dabs
// (positions at every fraction, radii from the smallest to maxRadius, both
// line directions, the area map on and off).
uint64_t RoundTipMapsHash(int32_t dabs, uint32_t maxRadius) {
  CGradeMapObj map(2048);
  CPenShape shape(map);
  uint64_t hash = 0xCBF29CE484222325u;
  const auto mix = [&hash](uint32_t v) {
    for (int k = 0; k < 4; ++k) {
      hash ^= (v >> (8 * k)) & 0xFFu;
      hash *= 0x100000001B3u;
    }
  };
  uint32_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int32_t dab = 0; dab < dabs; ++dab) {
    shape.switchAreaMap(dab % 5 != 0);
    const int32_t x = int32_t(40u << 16) + int32_t(next() & 0x3FFFFu);
    const int32_t y = int32_t(40u << 16) + int32_t(next() & 0x3FFFFu);
    const int32_t r = dab % 50 == 0 ? 0x1000 : int32_t(0x1000 + next() % maxRadius);
    EXPECT_TRUE(shape.makeCircleMap(x, y, r, dab % 2 == 0));
    mix(uint32_t(shape.getMapSize().x));
    mix(uint32_t(shape.getMapSize().y));
    mix(uint32_t(shape.getCenter().x));
    mix(uint32_t(shape.getCenter().y));
    const size_t cells = size_t(shape.getMapSize().x) * size_t(shape.getMapSize().y);
    for (size_t k = 0; k < cells; ++k) {
      mix(uint32_t(shape.shapeCells()[k]));
      mix(uint32_t(shape.areaCells()[k]));
      mix(uint32_t(shape.dataCells()[k]));
    }
  }
  return hash;
}

// Radii up to 40 pixels hash to the value of the per-pixel rule the line
// kernels replaced.
TEST(CircleLineCells, TheRoundTipsMapsAreThoseOfThePerPixelRule) {
  EXPECT_EQ(RoundTipMapsHash(600, 40u << 16), 3294023578006210115u);
}

// Radii up to 300 pixels: lines of more cells than the map builder takes
// through the line kernels at once hash to the value of one call per line.
TEST(CircleLineCells, LongLinesGiveTheMapsOfOneKernelCallPerLine) {
  EXPECT_EQ(RoundTipMapsHash(24, 300u << 16), 3010193146899542792u);
}

}  // namespace
