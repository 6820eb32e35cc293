// What the tests of the tile forms share: the pixels they paint with, and the
// check of every tile form of a row against that row run row by row.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "main/raster/colorRec.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"

namespace tile_rect_check {

using RowFn = void (*)(psBGRA, const sBGRA*, size_t, Cardinal);
using RectFn = void (*)(psBGRA, ptrdiff_t, const sBGRA*, ptrdiff_t, int32_t, int32_t, Cardinal,
                        ptrdiff_t);

struct Form {
  const char* name;
  RectFn fn;
};

// Alphas with runs of 0 and 255 among partial values, as painted tiles hold them.
inline Cardinal RandomPixel(std::mt19937& rng) {
  Cardinal v = rng();
  if (v % 5 == 0) v &= 0x00FFFFFFu;
  if (v % 5 == 1) v |= 0xFF000000u;
  return v;
}

// Every form on 600 seeded rectangles inside padded buffers, rows running down
// and up, with and without the prefetch, against row run on each row; nothing
// outside the rectangle may change.
template <size_t N>
void ExpectFormsEqualTheRowPerRow(RowFn row, const Form (&forms)[N]) {
  constexpr int32_t kPad = 40;
  for (uint32_t iter = 0; iter < 600; ++iter) {
    std::mt19937 rng(iter);
    const int32_t w = int32_t(rng() % 71);
    const int32_t h = int32_t(1 + rng() % 9);
    const int32_t pitch = w + kPad;
    // Every opacity first, then any value: only the low byte counts.
    const Cardinal opacity = iter < 256 ? iter : rng() % 2 ? 255 : rng() & 0x3FFu;
    const bool upwards = iter % 2 == 1;
    const ptrdiff_t ahead = iter % 3 == 0 ? 0 : ptrdiff_t(w) * (1 + iter % 2);
    std::vector<sBGRA> src(size_t(pitch) * h), dst0(size_t(pitch) * h + 3 * size_t(w));
    for (sBGRA& p : src) p.all = RandomPixel(rng);
    for (sBGRA& p : dst0) p.all = RandomPixel(rng);
    // Rows bottom-up: the first row handed over is the last in memory.
    const size_t first = upwards ? size_t(pitch) * (h - 1) : 0;
    const ptrdiff_t stride = upwards ? -pitch : pitch;
    std::vector<sBGRA> expected = dst0;
    for (int32_t r = 0; r < h; ++r)
      row(expected.data() + first + r * stride, src.data() + r * pitch, size_t(w), opacity);
    for (const Form& f : forms) {
      std::vector<sBGRA> got = dst0;
      f.fn(got.data() + first, stride, src.data(), pitch, w, h, opacity, ahead);
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].all, expected[i].all)
            << f.name << ", iteration " << iter << ", " << w << " x " << h << ", opacity "
            << opacity << ", pixel " << i;
      }
    }
  }
}

// A tiled 75 x 41 source of random pixels with one uniform tile, onto a 90 x 50
// image of random pixels whose rows run bottom-up, at (7, 5) so that the edge
// tiles are partial and unaligned: blit(src, dst, at, box) must give what
// put(pixel, source colour) gives pixel by pixel.
template <class Put, class Blit>
void ExpectTiledBlitEqualsThePut(uint32_t seed, Put put, Blit blit) {
  std::mt19937 rng(seed);
  CBlockVMTC src(75, 41);
  for (int32_t y = 0; y < 41; ++y)
    for (int32_t x = 0; x < 75; ++x)
      src.setPixel(x, y, RandomPixel(rng));
  SBlockPack* uniform = src.seekBlockBP(1, 1, false);
  ASSERT_TRUE(src.decommitBlock(*uniform));
  uniform->bgCol.all = 0x8040A0C0u;
  TTC dst(90, 50);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 90; ++x)
      dst.pixelAt(x, y)->all = RandomPixel(rng);
  ASSERT_LT(dst.pixelAt(0, 1), dst.pixelAt(0, 0));
  TMTC expected(90, 50);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 90; ++x)
      expected.pixelAt(x, y)->all = dst.getColor(x, y);
  const TPoint at{7, 5};
  for (int32_t y = 0; y < 41; ++y)
    for (int32_t x = 0; x < 75; ++x)
      put(expected.pixelAt(at.x + x, at.y + y), src.getColor(x, y));
  TPoint p = at;
  sBox b{0, 0, 75, 41};
  blit(src, dst, p, b);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 90; ++x)
      ASSERT_EQ(dst.getColor(x, y), expected.getColor(x, y)) << x << "," << y << ", seed " << seed;
}

}  // namespace tile_rect_check
