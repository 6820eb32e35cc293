// The tile form of the source-alpha put (MixSourceAlphaRect) against its row:
// every form on seeded random rectangles inside padded buffers, rows running
// down and up, with and without the prefetch; and the tiled layer blit, which
// hands it whole tiles, onto an image whose rows run bottom-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "main/raster/pixelMix.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"

namespace {

using RectFn = void (*)(psBGRA, ptrdiff_t, const sBGRA*, ptrdiff_t, int32_t, int32_t, Cardinal,
                        ptrdiff_t);

// The AVX2 form runs only where the processor has it; the SSE2 form stands in.
void RectAvx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride, int32_t w,
              int32_t h, Cardinal opacity, ptrdiff_t ahead) {
  if (detail::CpuHasAvx2()) {
    detail::mix_source_alpha_bgra_rect_avx2(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  } else {
    detail::mix_source_alpha_bgra_rect_sse2(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  }
}

struct Form {
  const char* name;
  RectFn fn;
};
const Form kForms[] = {{"scalar", detail::mix_source_alpha_bgra_rect_scalar},
                       {"sse2", detail::mix_source_alpha_bgra_rect_sse2},
                       {"avx2", RectAvx2},
                       {"dispatched", MixSourceAlphaRect}};

// Alphas with runs of 0 and 255 among partial values, as painted tiles hold them.
Cardinal RandomPixel(std::mt19937& rng) {
  Cardinal v = rng();
  if (v % 5 == 0) v &= 0x00FFFFFFu;
  if (v % 5 == 1) v |= 0xFF000000u;
  return v;
}

TEST(TileRect, EveryFormEqualsTheRowPerRow) {
  if (!detail::CpuHasAvx2()) std::printf("No AVX2 here: the AVX2 form was not checked.\n");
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
      detail::mix_source_alpha_bgra_row_scalar(expected.data() + first + r * stride,
                                               src.data() + r * pitch, size_t(w), opacity);
    }
    for (const Form& f : kForms) {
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

// A display image keeps its rows bottom-up: the tiles reach it with a negative
// row stride. Partial edge tiles, an unaligned position and a uniform tile.
TEST(TileRect, LayerBlitOntoBottomUpRowsEqualsThePut) {
  for (const Cardinal opacity : {255u, 200u}) {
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
    for (int32_t y = 0; y < 41; ++y)
      for (int32_t x = 0; x < 75; ++x)
        MixPixelSourceAlpha(expected.pixelAt(at.x + x, at.y + y), src.getColor(x, y), opacity);
    SLayerBlendInfo layer{};
    layer.FLayerMode = LM_STD;
    layer.FOpacity = uint8_t(opacity);
    TPoint p = at;
    sBox b{0, 0, 75, 41};
    ASSERT_TRUE(src.layerBltTo(dst, layer, p, b, false));
    for (int32_t y = 0; y < 50; ++y)
      for (int32_t x = 0; x < 90; ++x)
        ASSERT_EQ(dst.getColor(x, y), expected.getColor(x, y)) << x << "," << y;
  }
}

}  // namespace
