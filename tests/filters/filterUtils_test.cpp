/*
 * Tests the helpers the filters share: integer modulo and rounding, bilinear sampling of
 * true-colour and block images, 3 x 3 colour matrices, rectangle averages, kernel convolution,
 * whole-rectangle writers and the banded table appliers. Most tests build an SAlgoLayer, run a
 * routine on its parameter block p, and compare the layer with its pixels from before the run or
 * with a reference routine. The appliers are also checked to refuse a block without a flow image
 * and leave the layer as it was.
 */
#include "main/filters/filterUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"

namespace {

using filtertest::SAlgoLayer;

TEST(FilterUtils, PosModAndRounding) {
  EXPECT_EQ(PosMod(-1, 5), 4u);
  EXPECT_EQ(PosMod(-5, 5), 0u);
  EXPECT_EQ(PosMod(7, 5), 2u);
  EXPECT_EQ(PosMod(INT32_MIN, 360), 232u);  // 2^31 = 5965232 * 360 + 128
  EXPECT_EQ(RoundHalfAway(2.5L), 3);
  EXPECT_EQ(RoundHalfAway(-2.5L), -3);
  EXPECT_EQ(RoundHalfAway(-2.4L), -2);
  // Width and height first, then the point: (2, 1) lies in 3 x 2, x = 3 does not, and a negative y
  // is rejected.
  EXPECT_TRUE(InsideSize(3, 2, 2, 1));
  EXPECT_FALSE(InsideSize(3, 2, 3, 1));
  EXPECT_FALSE(InsideSize(3, 2, 0, -1));
}

TEST(FilterUtils, BilinearSamplesAtPixelsAndOutside) {
  TMTC img(3, 2);
  CBlockVMTC blk(3, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      // Grey levels step 40 across and 7 down at alpha 0x80, so every pixel differs and all are
      // half transparent.
      const Cardinal c = 0x80000000u | Cardinal(x * 40 + y * 7) * 0x010101u;
      img.pixelAt(x, y)->all = c;
      blk.setPixel(x, y, c);
    }
  for (bool wrap : {false, true}) {
    // A point with zero fraction returns the pixel itself, with and without wrap.
    EXPECT_EQ(SampleBilinearTrueColor(img, 1 << 16, 1 << 16, wrap).all, img.getColor(1, 1));
    EXPECT_EQ(SampleBilinearBlock(blk, 2 << 16, 0, wrap).all, img.getColor(2, 0));
  }
  // At (-1, -1) only the pixel there has weight: outside without wrap, the
  // bottom-right pixel with it.
  EXPECT_EQ(SampleBilinearTrueColor(img, -65536, -65536, false).all, 0u);
  EXPECT_EQ(SampleBilinearTrueColor(img, -65536, -65536, true).all, img.getColor(2, 1));
  EXPECT_EQ(SampleBilinearBlock(blk, -65536, -65536, true).all, img.getColor(2, 1));
  // Halfway between two pixels of one row: the 8-bit weights 128 and 127.
  const sBGRA mid = SampleBilinearTrueColor(img, 32768, 0, false);
  // Blue of columns 0 and 1 on row 0 is 0 and 40, so (0 * 127 + 40 * 128) / 255 = 20.
  EXPECT_EQ(mid.B, (127 * 0 + 128 * 40) / 255);
}

TEST(FilterUtils, ColorMatrixNormalisesAndClamps) {
  // A matrix whose entries sum to 0 comes back unchanged; the all-ones matrix is divided by its
  // sum of 9.
  TColorMatrix m{1, -1, 0, 0, 0, 0, 0, 0, 0};
  TColorMatrix n;
  NormalizeColorMatrix(n, m);
  EXPECT_EQ(n, m);
  m = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  NormalizeColorMatrix(n, m);
  EXPECT_DOUBLE_EQ(n[4], 1.0 / 9);
  sBGRA rows[3][3];
  for (auto& row : rows)
    for (auto& c : row) c.all = 0xFF204060u;
  const sBGRA avg = ApplyColorMatrix(n, rows);
  EXPECT_EQ(avg.R, 0x20);  // 9 * (32 / 9) may fall a hair short: truncation
  // Only two corners weigh, -2 and 3, summing to 1, so the uniform colour keeps blue 0x60 and
  // alpha 255.
  ClearColorMatrix(m);
  m[0] = -2;
  m[8] = 3;
  const sBGRA c = ApplyColorMatrix(m, rows);
  EXPECT_EQ(c.A, 255);
  EXPECT_EQ(c.B, 0x60);
}

// Top half transparent, bottom half opaque: over the whole square both forms give alpha 0x7F, but
// only AverageRectColor also halves the colour, 0xC8 to 0x64; over the transparent top half both
// give 0.
TEST(FilterUtils, AverageRectColorCountsEmptyRowsOnlyInTheRowForm) {
  TMTC img(4, 4);
  img.PixelFill(0x00000000u);
  for (int32_t y = 2; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) img.pixelAt(x, y)->all = 0xFFC86432u;
  const sRect r{{{0, 0, 4, 4}}};
  sBGRA a, b;
  AverageRectColor(a, img, r);
  AverageRectColor2(b, img, r);
  EXPECT_EQ(a.all, 0x7F643219u);
  EXPECT_EQ(b.all, 0x7FC86432u);
  const sRect top{{{0, 0, 4, 2}}};
  AverageRectColor(a, img, top);
  AverageRectColor2(b, img, top);
  EXPECT_EQ(a.all, 0u);
  EXPECT_EQ(b.all, 0u);
}

TEST(FilterUtils, ConvolutionIdentityKeepsPixelsAndEmptyNeighbourhoodAddsOffset) {
  SAlgoLayer L(37, 33, 5);
  const int32_t id[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  // Kernel offset (-1, -1) and size 3 x 3 from the pixel; the 5 x 5 box and the 3 x 1 box below
  // follow the same layout.
  const sBox box{{{-1, -1, 3, 3}}};
  ASSERT_TRUE(ConvolveKernel(&L.p, id, box, 0));
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x) {
      const sBGRA b{.all = L.Before(x, y)};
      // Pixels with alpha 0 are skipped here; the locked layer T checks that path.
      if (b.A == 0) continue;  // alpha 0: the offset path, same pixel
      ASSERT_EQ(L.At(x, y), L.Before(x, y)) << x << "," << y;
    }
  // A fully transparent, transparency-locked layer: each colour channel gains the offset 5, so
  // 0x10, 0x20 and 0x30 become 0x15, 0x25 and 0x35 while alpha stays 0.
  SAlgoLayer T(4, 4, 6);
  T.flow.PixelFill(0x00102030u);
  T.layer.PixelFill(0x00102030u);
  T.p.layerPrt = true;
  ASSERT_TRUE(ConvolveKernel(&T.p, id, box, 5));
  EXPECT_EQ(T.At(2, 2), 0x00152535u);
  // Scaled: the identity with scale 1 on an opaque layer.
  SAlgoLayer S(9, 5, 7, true);
  const int32_t id25[25] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(ConvolveKernelScaled(&S.p, id25, sBox{{{-2, -2, 5, 5}}}, 0, 1));
  EXPECT_TRUE(filtertest::SamePixels(S.layer, S.bkup, S.w, S.h));
  // A scale of 0 is refused.
  EXPECT_FALSE(ConvolveKernelScaled(&S.p, id25, sBox{{{-2, -2, 5, 5}}}, 0, 0));
}

TEST(FilterUtils, ConvolutionReplicatesEdgePixels) {
  // A horizontal kernel of one weight two cells left of the pixel: column 0
  // and 1 read column 0 (the edge), column 2 on reads two to the left.
  SAlgoLayer L(5, 2, 8, true);
  // k[0] is the cell at offset -2 that the box sets.
  const int32_t k[3] = {1, 0, 0};
  ASSERT_TRUE(ConvolveKernelScaled(&L.p, k, sBox{{{-2, 0, 3, 1}}}, 0, 1));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 5; ++x)
      EXPECT_EQ(L.At(x, y) & 0xFFFFFFu, L.Before(std::max(x - 2, 0), y) & 0xFFFFFFu) << x;
}

TEST(FilterUtils, WholeRectangleWritersHonourWeightsAndSize) {
  SAlgoLayer L(40, 36, 9);
  // The soft selection gives graded mask values, so the expected pixel is the scrambled colour
  // mixed towards the source by its mask weight.
  L.SoftSelection(3);
  // Scramble the layer, then copy the source back by the weights.
  L.layer.PixelFill(0x80FF00FFu);
  ASSERT_TRUE(CopySourceToLayer(&L.p, nullptr, 0));
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x) {
      sBGRA expect{.all = 0x80FF00FFu};
      MixPixelAlphaCombine(&expect, L.Before(x, y),
                           Cardinal(std::max(0, L.mask.getMaskValue(x, y))));
      ASSERT_EQ(L.At(x, y), expect.all) << x << "," << y;
    }
  // Both writers return false for the nonzero last argument tried; only 0 lets them run.
  EXPECT_FALSE(CopySourceToLayer(&L.p, nullptr, 8));
  EXPECT_FALSE(ClearTargetRect(&L.p, nullptr, 4));
  ASSERT_TRUE(ClearTargetRect(&L.p, nullptr, 0));
  // The pixel is cleared to alpha 0 exactly where the mask is fully selected.
  EXPECT_EQ(sBGRA{.all = L.At(0, 0)}.A == 0, L.mask.getMaskValue(0, 0) == 255);
}

// The banded appliers against the reference, on seeded random layers, with
// and without a soft selection, over odd rectangles and at several thread
// counts.
TEST(FilterUtils, TableAppliersEqualTheReferenceAtEveryThreadCount) {
  // Rectangles off the band boundaries, one column wide, one row wide, and one far larger than the
  // 131 x 97 layer.
  const sRect rects[] = {{{0, 0, 131, 97}}, {{3, 31, 70, 97}}, {{64, 0, 65, 97}},
                         {{0, 63, 131, 64}}, {{-5, -5, 500, 500}}};
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    TColorTable t;
    uint32_t s = seed;
    for (auto& e : t)
      e.all = filtertest::NextBits(s);
    for (const sRect& r : rects)
      for (bool soft : {false, true})
        for (int32_t kind = 0; kind < 3; ++kind)
          for (bool keep : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " rect " + std::to_string(r.x0) + "," +
                         std::to_string(r.y0) + " soft " + std::to_string(soft) + " kind " +
                         std::to_string(kind) + " keep " + std::to_string(keep));
            // ExpectBandsMatchReference gets a factory for fresh layers, the banded applier and
            // the reference routine.
            ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
                [&] {
                  auto L = std::make_unique<SAlgoLayer>(131, 97, seed);
                  if (soft) L->SoftSelection(seed);
                  L->p.dstRect = r;
                  return L;
                },
                [&](SAlgoLayer& A) {
                  // kind 0 is the channel table, 1 the luminance table and 2 its alpha form; the
                  // reference takes kind == 2 as its alpha flag.
                  if (kind == 0) return ApplyChannelTable(&A.p, t, keep);
                  return kind == 1 ? ApplyLuminanceTable(&A.p, t, keep)
                                   : ApplyLuminanceTableAlpha(&A.p, t, keep);
                },
                [&](SAlgoLayer& B) {
                  return kind == 0 ? detail::ApplyChannelTableReference(&B.p, t, keep)
                                   : detail::ApplyLuminanceTableReference(&B.p, t, keep, kind == 2);
                }));
          }
  }
}

TEST(FilterUtils, AppliersRefuseABadBlockWithoutWriting) {
  SAlgoLayer L(8, 8, 11);
  TColorTable t{};
  // Without a flow image each applier must return false and leave the layer equal to its backup.
  L.p.flowTC = nullptr;
  EXPECT_FALSE(ApplyChannelTable(&L.p, t, true));
  EXPECT_FALSE(ApplyLuminanceTable(&L.p, t, true));
  EXPECT_FALSE(ApplyLuminanceTableAlpha(&L.p, t, false));
  EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
}

}  // namespace
