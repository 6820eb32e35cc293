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
#include "tests/raster/tileRectCheck.h"

namespace normal_mix_rect_test {
namespace {

using namespace tile_rect_check;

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

// The AVX-512 forms run only where the processor has them; the AVX2 forms stand in.
void RowAvx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if (detail::CpuHasAvx512()) {
    detail::blend_normal_bgra_row_avx512(dst, src, count, opacity);
  } else {
    RowAvx2(dst, src, count, opacity);
  }
}

void RectAvx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride,
                int32_t w, int32_t h, Cardinal opacity, ptrdiff_t ahead) {
  if (detail::CpuHasAvx512()) {
    detail::blend_normal_bgra_rect_avx512(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  } else {
    RectAvx2(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  }
}

// The tile forms with the next tile's source handed over (its rows are only
// prefetched): the source itself stands in for it.
void TileAvx512(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride,
                int32_t w, int32_t h, Cardinal opacity, ptrdiff_t ahead) {
  if (detail::CpuHasAvx512()) {
    detail::blend_normal_bgra_tile_avx512(dst, dstStride, src, srcStride, w, h, opacity, ahead,
                                          src);
  } else {
    RectAvx2(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  }
}

void TileDispatched(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride,
                    int32_t w, int32_t h, Cardinal opacity, ptrdiff_t ahead) {
  BlendNormalSourceAlphaTile(dst, dstStride, src, srcStride, w, h, opacity, ahead, src);
}

struct Row {
  const char* name;
  RowFn fn;
};
const Row kRows[] = {{"sse2", detail::blend_normal_bgra_row_sse2},
                     {"avx2", RowAvx2},
                     {"avx512", RowAvx512},
                     {"dispatched", BlendNormalSourceAlphaRow}};

const Form kRects[] = {{"scalar", detail::blend_normal_bgra_rect_scalar},
                       {"sse2", detail::blend_normal_bgra_rect_sse2},
                       {"avx2", RectAvx2},
                       {"avx512", RectAvx512},
                       {"avx512 tile", TileAvx512},
                       {"dispatched", BlendNormalSourceAlphaRect},
                       {"dispatched tile", TileDispatched}};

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

// The SSE2 row divides 65536 * 65537 by the pixel's f held in both 16-bit halves
// of its lane (f * 65537): the single it gets must be that of 65536 / f, on which
// the 16-bit reciprocal step was proved.
TEST(NormalMixRows, DoubledDivisorGivesTheReciprocalOfTheStep) {
  for (uint32_t f = 1; f < 256; ++f) {
    const float wide = 4295032832.0f;
    const float doubled = float(f * 65537u);
    EXPECT_EQ(wide / doubled, 65536.0f / float(f)) << f;
  }
}

TEST(NormalMixRect, EveryFormEqualsTheRowPerRow) {
  ExpectFormsEqualTheRowPerRow(detail::blend_normal_bgra_row_scalar, kRects);
}

// Rectangles of whole 32-pixel tile rows, which the AVX-512 form runs a row at a
// time with each row read before the one above it is written: destination rows
// 4 KiB apart as in a 1024-pixel image, and packed (32 pixels apart), both ways,
// over a source whose rows are packed or the same row (stride 0); each row's two
// groups of sixteen pixels fall into one class per row (transparent, opaque, any
// source; opaque or any destination), so every branch meets every other on the
// rows before and after it.
TEST(NormalMixRect, WholeTileRowsEqualTheRowPerRow) {
  if (!detail::CpuHasAvx512()) std::printf("No AVX-512 here: its tile rows were not checked.\n");
  constexpr int32_t kW = 32;
  for (const int32_t h : {1, 2, 3, 32, 33}) {
    for (const ptrdiff_t pitch : {ptrdiff_t(1024), ptrdiff_t(-1024), ptrdiff_t(32), ptrdiff_t(-32)}) {
      for (const ptrdiff_t srcStride : {ptrdiff_t(32), ptrdiff_t(0)}) {
        for (const Cardinal opacity : {255u, 200u, 1u}) {
          std::mt19937 rng(uint32_t(h * 7 + pitch + srcStride * 3 + opacity));
          const size_t rows = size_t(h);
          std::vector<sBGRA> src(rows * kW), dst0(rows * size_t(pitch < 0 ? -pitch : pitch));
          for (size_t r = 0; r < rows; ++r) {
            const uint32_t srcClass = rng() % 4;
            const bool opaqueBelow = rng() % 3 == 0;
            for (size_t i = 0; i < size_t(kW); ++i) {
              Cardinal c = rng();
              if (srcClass == 0) c &= 0x00FFFFFFu;
              if (srcClass == 1) c |= 0xFF000000u;
              if (srcClass == 2) c = RandomPixel(rng);
              src[r * kW + i].all = c;
            }
            for (size_t i = 0; i < size_t(pitch < 0 ? -pitch : pitch); ++i) {
              Cardinal c = RandomPixel(rng);
              if (opaqueBelow) c |= 0xFF000000u;
              dst0[r * size_t(pitch < 0 ? -pitch : pitch) + i].all = c;
            }
          }
          const size_t first = pitch < 0 ? (rows - 1) * size_t(-pitch) : 0;
          std::vector<sBGRA> expected = dst0;
          for (int32_t r = 0; r < h; ++r)
            detail::blend_normal_bgra_row_scalar(expected.data() + first + r * pitch,
                                                 src.data() + r * srcStride, kW, opacity);
          for (const Form& f : kRects) {
            std::vector<sBGRA> got = dst0;
            f.fn(got.data() + first, pitch, src.data(), srcStride, kW, h, opacity, 0);
            for (size_t i = 0; i < got.size(); ++i) {
              ASSERT_EQ(got[i].all, expected[i].all)
                  << f.name << ", " << h << " rows " << pitch << " apart, source stride "
                  << srcStride << ", opacity " << opacity << ", pixel " << i;
            }
          }
        }
      }
    }
  }
}

// The tiled image's mix (CBlockVMTC::bltToEx with the normal mode's fnMix) onto an
// image with alpha whose rows run bottom-up: partial edge tiles, an unaligned
// position and a uniform tile.
TEST(NormalMixRect, TiledMixEqualsThePut) {
  for (const Cardinal opacity : {255u, 200u, 1u}) {
    ExpectTiledBlitEqualsThePut(
        opacity,
        [opacity](psBGRA d, Cardinal c) { BlendPutNormal(d, c, MulDiv255(opacity, c >> 24)); },
        [opacity](CBlockVMTC& src, TTC& dst, TPoint& p, sBox& b) {
          src.bltToEx(dst, p, b, opacity, &BlendPutNormal);
        });
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace normal_mix_rect_test
