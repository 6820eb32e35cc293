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
#include "tests/raster/tileRectCheck.h"

namespace tile_rect_test {
namespace {

using namespace tile_rect_check;

// The AVX2 form runs only where the processor has it; the SSE2 form stands in.
void RectAvx2(psBGRA dst, ptrdiff_t dstStride, const sBGRA* src, ptrdiff_t srcStride, int32_t w,
              int32_t h, Cardinal opacity, ptrdiff_t ahead) {
  if (detail::CpuHasAvx2()) {
    detail::mix_source_alpha_bgra_rect_avx2(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  } else {
    detail::mix_source_alpha_bgra_rect_sse2(dst, dstStride, src, srcStride, w, h, opacity, ahead);
  }
}

const Form kForms[] = {{"scalar", detail::mix_source_alpha_bgra_rect_scalar},
                       {"sse2", detail::mix_source_alpha_bgra_rect_sse2},
                       {"avx2", RectAvx2},
                       {"dispatched", MixSourceAlphaRect}};

TEST(TileRect, EveryFormEqualsTheRowPerRow) {
  if (!detail::CpuHasAvx2()) std::printf("No AVX2 here: the AVX2 form was not checked.\n");
  ExpectFormsEqualTheRowPerRow(detail::mix_source_alpha_bgra_row_scalar, kForms);
}

// A display image keeps its rows bottom-up: the tiles reach it with a negative
// row stride. Partial edge tiles, an unaligned position and a uniform tile.
TEST(TileRect, LayerBlitOntoBottomUpRowsEqualsThePut) {
  for (const Cardinal opacity : {255u, 200u}) {
    ExpectTiledBlitEqualsThePut(
        opacity, [opacity](psBGRA d, Cardinal c) { MixPixelSourceAlpha(d, c, opacity); },
        [opacity](CBlockVMTC& src, TTC& dst, TPoint& p, sBox& b) {
          SLayerBlendInfo layer{};
          layer.FLayerMode = LM_STD;
          layer.FOpacity = uint8_t(opacity);
          ASSERT_TRUE(src.layerBltTo(dst, layer, p, b, false));
        });
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace tile_rect_test
