// The normal mode's mix onto pixels with alpha over whole tiles: the row forms on
// rows whose eight-pixel groups are uniform in the ways the AVX2 row takes apart
// (every destination opaque, every source transparent or opaque, coverage 0 from
// a low opacity, a and A both 0), the tile forms against the scalar row per row,
// and the tiled image's mix, which hands its tiles to the tile form, against the
// put called once per pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"

namespace {

using RowFn = void (*)(psBGRA, const sBGRA*, size_t, Cardinal);
using RectFn = void (*)(psBGRA, ptrdiff_t, const sBGRA*, ptrdiff_t, int32_t, int32_t, Cardinal,
                        ptrdiff_t);

// The AVX2 forms run only where the processor has them; the SSE2 forms stand in.
void RowAvx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if (detail::CpuHasAvx2()) {
    detail::blend_normal_bgra_row_avx2(dst, src, count, opacity);
  } else {
    detail::blend_normal_bgra_row_sse2(dst, src, count, opacity);
  }
}

void RectAvx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride, int32_t w,
              int32_t h, Cardinal opacity, ptrdiff_t ahead) {
  if (detail::CpuHasAvx2()) {
    detail::blend_normal_bgra_rect_avx2(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  } else {
    detail::blend_normal_bgra_rect_sse2(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  }
}

struct Row {
  const char* name;
  RowFn fn;
};
const Row kRows[] = {{"sse2", detail::blend_normal_bgra_row_sse2},
                     {"avx2", RowAvx2},
                     {"dispatched", BlendNormalSourceAlphaRow}};

struct Rect {
  const char* name;
  RectFn fn;
};
const Rect kRects[] = {{"scalar", detail::blend_normal_bgra_rect_scalar},
                       {"sse2", detail::blend_normal_bgra_rect_sse2},
                       {"avx2", RectAvx2},
                       {"dispatched", BlendNormalSourceAlphaRect}};

Cardinal WithAlphaByte(Cardinal colour, uint32_t alpha) {
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// Rows of 0..33 pixels whose alphas come from one rule per case; the colours are
// random, and where the rule allows, alpha 0 pixels carry colour too.
TEST(NormalMixRows, UniformGroupsEqualTheScalarRow) {
  if (!detail::CpuHasAvx2()) std::printf("No AVX2 here: the AVX2 row was not checked.\n");
  struct Case {
    const char* name;
    std::function<uint32_t(std::mt19937&, size_t)> srcAlpha, dstAlpha;
  };
  const auto any = [](std::mt19937& rng, size_t) { return uint32_t(rng() & 0xFFu); };
  const auto opaque = [](std::mt19937&, size_t) { return 255u; };
  const auto clear = [](std::mt19937&, size_t) { return 0u; };
  const auto low = [](std::mt19937& rng, size_t) { return uint32_t(rng() % 3); };
  const Case cases[] = {
      {"every destination opaque", any, opaque},
      {"every source opaque", opaque, any},
      {"every source transparent", clear, any},
      {"both opaque", opaque, opaque},
      {"destination transparent", any, clear},
      {"sources and destinations 0, 1 or 2", low, low},
      {"source 0 or 255 in turn, destination any",
       [](std::mt19937&, size_t i) { return i % 2 ? 255u : 0u; }, any},
      {"source 1, destination 0 or 254 in turn", [](std::mt19937&, size_t) { return 1u; },
       [](std::mt19937&, size_t i) { return i % 2 ? 254u : 0u; }},
  };
  for (const Case& c : cases) {
    for (const Cardinal opacity : {255u, 254u, 128u, 1u, 0u}) {
      for (size_t n = 0; n <= 33; ++n) {
        std::mt19937 rng(uint32_t(n * 1000 + opacity));
        std::vector<sBGRA> src(n), dst0(n);
        for (size_t i = 0; i < n; ++i) {
          src[i].all = WithAlphaByte(rng(), c.srcAlpha(rng, i));
          dst0[i].all = WithAlphaByte(rng(), c.dstAlpha(rng, i));
        }
        std::vector<sBGRA> expected = dst0;
        detail::blend_normal_bgra_row_scalar(expected.data(), src.data(), n, opacity);
        for (const Row& r : kRows) {
          std::vector<sBGRA> got = dst0;
          r.fn(got.data(), src.data(), n, opacity);
          for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(got[i].all, expected[i].all)
                << c.name << ", " << r.name << ", opacity " << opacity << ", " << n
                << " pixels, pixel " << i << " src " << std::hex << src[i].all << " dst "
                << dst0[i].all;
          }
        }
      }
    }
  }
}

// The AVX2 row divides 65536 * 65537 by the pixel's f held in both 16-bit halves
// of its lane (f * 65537): the single it gets must be that of 65536 / f, on which
// the 16-bit reciprocal step was proved.
TEST(NormalMixRows, DoubledDivisorGivesTheReciprocalOfTheStep) {
  for (uint32_t f = 1; f < 256; ++f) {
    const float wide = 4295032832.0f;
    const float doubled = float(f * 65537u);
    EXPECT_EQ(wide / doubled, 65536.0f / float(f)) << f;
  }
}

// Alphas with runs of 0 and 255 among partial values, as painted tiles hold them.
Cardinal RandomPixel(std::mt19937& rng) {
  Cardinal v = rng();
  if (v % 5 == 0) v &= 0x00FFFFFFu;
  if (v % 5 == 1) v |= 0xFF000000u;
  return v;
}

TEST(NormalMixRect, EveryFormEqualsTheRowPerRow) {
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
    for (int32_t r = 0; r < h; ++r) {
      detail::blend_normal_bgra_row_scalar(expected.data() + first + r * stride,
                                           src.data() + r * pitch, size_t(w), opacity);
    }
    for (const Rect& f : kRects) {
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

// The tiled image's mix (CBlockVMTC::bltToEx with the normal mode's fnMix) onto an
// image with alpha whose rows run bottom-up: partial edge tiles, an unaligned
// position and a uniform tile.
TEST(NormalMixRect, TiledMixEqualsThePut) {
  for (const Cardinal opacity : {255u, 200u, 1u}) {
    std::mt19937 rng(opacity);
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
    for (int32_t y = 0; y < 41; ++y) {
      for (int32_t x = 0; x < 75; ++x) {
        const Cardinal c = src.getColor(x, y);
        BlendPutNormal(expected.pixelAt(at.x + x, at.y + y), c, MulDiv255(opacity, c >> 24));
      }
    }
    TPoint p = at;
    sBox b{0, 0, 75, 41};
    src.bltToEx(dst, p, b, opacity, &BlendPutNormal);
    for (int32_t y = 0; y < 50; ++y)
      for (int32_t x = 0; x < 90; ++x)
        ASSERT_EQ(dst.getColor(x, y), expected.getColor(x, y)) << x << "," << y << " " << opacity;
  }
}

}  // namespace
