/*
 * Tests the operations that combine a layer with a selection mask: clearing alpha through a mask
 * in modes 0 and 1, copying a layer weighted by a mask, and stamping an image onto a layer through
 * a mask. Small helpers build one-row layers with given alphas, and MaskOf builds masks whose
 * TPoint argument is the negated paper position. Each test checks alpha and colour bytes of
 * individual pixels, including the pixels the mask does not cover and the cases that are refused.
 */
#include <gtest/gtest.h>

#include <memory>

#include "main/layers/layerGeometry.h"
#include "main/layers/mask2.h"
#include "main/raster/pixelMix.h"
#include "tests/layers/layerGeometryTestLayers.h"
#include "tests/layers/mask2TestGrids.h"

namespace {

// A 4 x 1 layer over a 4 x 1 paper whose pixels have the given alphas (colour
// $123456), and a 4 x 1 mask of the given values.
std::unique_ptr<CLayerData> AlphaRow(std::initializer_list<uint32_t> alphas) {
  auto L = std::make_unique<CLayerData>(0, false);
  // The image is one row, as wide as the number of alphas given.
  EXPECT_TRUE(L->createLayer(int32_t(alphas.size()), 1, LM_STD, ltRaster));
  int32_t x = 0;
  // Each pixel gets its alpha in the top byte over the fixed colour 0x123456, so a test can check
  // that only the alpha changed.
  for (const uint32_t a : alphas)
    L->Image()->setPixel(x++, 0, (a << 24) | 0x123456u);
  L->viewSize = sSize{int32_t(alphas.size()), 1};
  return L;
}

// Alpha is the top 8 bits of the 32-bit pixel.
uint32_t AlphaAt(const CLayerData& L, int32_t x, int32_t y) {
  return L.Image()->getColor(x, y) >> 24;
}

// One parameter row: a test name, the clear mode, the alpha of pixel 0, the mask value over it and
// the expected alpha.
struct ClearCase {
  const char* name;
  int32_t mode;
  uint32_t a;
  int32_t m;
  uint32_t expected;
};

class ClearAlphaInMask : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearAlphaInMask, OnePixel) {
  const ClearCase& c = GetParam();
  // Pixel 1 sits under mask value 0 and must keep its alpha 200 in every case.
  auto L = AlphaRow({c.a, 200});
  auto mask = MaskOf({{c.m, 0}}, TPoint{0, 0});
  ASSERT_TRUE(clearAlphaInMask(*L, *mask, c.mode));
  EXPECT_EQ(AlphaAt(*L, 0, 0), c.expected);
  EXPECT_EQ(AlphaAt(*L, 1, 0), 200u);
  EXPECT_EQ(L->Image()->getColor(0, 0) & 0xFFFFFFu, 0x123456u);
}

// In mode 1 alpha scales by (255 - m) / 255, so 200 * 127 / 255 = 99. In mode 0 an opaque pixel
// becomes 255 - m, e.g. 155 for m 100. For Mode0Half, 6477000 / 39425 = 164.3.
INSTANTIATE_TEST_SUITE_P(
    Values, ClearAlphaInMask,
    ::testing::Values(
        ClearCase{.name = "Mode1Half", .mode = 1, .a = 200, .m = 128, .expected = 200 * 127 / 255},
        ClearCase{.name = "Mode1Full", .mode = 1, .a = 200, .m = 255, .expected = 0},
        ClearCase{.name = "Mode0Full", .mode = 0, .a = 200, .m = 255, .expected = 0},
        ClearCase{.name = "Mode1None", .mode = 1, .a = 200, .m = 0, .expected = 200},
        ClearCase{.name = "Mode0Opaque", .mode = 0, .a = 255, .m = 100, .expected = 155},
        ClearCase{.name = "Mode0OpaqueHalf", .mode = 0, .a = 255, .m = 128, .expected = 127},
        // 127 * 200 * 255 / (65025 - 200 * 128), truncated
        ClearCase{.name = "Mode0Half", .mode = 0, .a = 200, .m = 128, .expected = 164},
        ClearCase{.name = "Mode0Transparent", .mode = 0, .a = 0, .m = 128, .expected = 0}),
    [](const auto& info) { return info.param.name; });

TEST(ClearAlphaInMaskRefusals, BadModeEmptyMaskAndAMaskBesideTheLayer) {
  auto L = AlphaRow({200, 200});
  auto mask = MaskOf({{255, 255}}, TPoint{0, 0});
  // Only modes 0 and 1 are accepted. An empty mask and a mask with no overlap are refused, and the
  // layer is left unchanged.
  EXPECT_FALSE(clearAlphaInMask(*L, *mask, 2));
  CMaskData empty(0);
  EXPECT_FALSE(clearAlphaInMask(*L, empty, 1));
  // The mask lies at paper x 10 and 11, the layer at 0 and 1.
  auto beside = MaskOf({{255, 255}}, TPoint{-10, 0});
  EXPECT_FALSE(clearAlphaInMask(*L, *beside, 1));
  EXPECT_EQ(AlphaAt(*L, 0, 0), 200u);
}

TEST(ClearAlphaInMaskPlaces, MaskAndLayerMeetOnThePaper) {
  // Layer pixel x lies under paper x - 1; mask pixel x under paper x - 2.
  auto L = AlphaRow({200, 200, 200, 200});
  // viewPos 1 shifts the layer so that layer x equals paper x + 1.
  L->viewPos = TPoint{1, 0};
  auto mask = MaskOf({{255, 0, 0, 0}}, TPoint{2, 0});
  // This still returns true: mask pixels 1 to 3 overlap layer pixels 0 to 2, even though the set
  // pixel lands outside the layer.
  ASSERT_TRUE(clearAlphaInMask(*L, *mask, 1));
  // Mask pixel 0 is paper -2, layer pixel -1: outside. Nothing changes...
  EXPECT_EQ(AlphaAt(*L, 0, 0), 200u);
  auto mask2 = MaskOf({{0, 0, 255, 0}}, TPoint{2, 0});
  ASSERT_TRUE(clearAlphaInMask(*L, *mask2, 1));
  // ... mask pixel 2 is paper 0, layer pixel 1.
  EXPECT_EQ(AlphaAt(*L, 1, 0), 0u);
  EXPECT_EQ(AlphaAt(*L, 0, 0), 200u);
  EXPECT_EQ(AlphaAt(*L, 2, 0), 200u);
}

TEST(MaskedLayerCopy, AlphaIsWeighedByTheMaskAndTheSourceKept) {
  const sSize paper{64, 64};
  auto src = PatternLayer(64, 64, TPoint{0, 0}, paper);
  auto mask = MaskOf({{0, 128, 255}}, TPoint{-10, -20});  // paper (10..12, 20)
  // The copy is a new layer; the source keeps its alpha, as the last check shows.
  auto L = makeMaskedLayerCopy(*src, *mask);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(AlphaAt(*L, 10, 20), 0u);
  // A mask value of 128 scales the opaque alpha through MulTable, indexed as alpha * 256 + mask.
  EXPECT_EQ(AlphaAt(*L, 11, 20), MulTable[255 * 256 + 128]);
  EXPECT_EQ(AlphaAt(*L, 12, 20), 255u);
  EXPECT_EQ(L->Image()->getColor(12, 20), PatternAt(12, 20));
  // Outside the mask's content: transparent, colours kept.
  EXPECT_EQ(L->Image()->getColor(50, 50), PatternAt(50, 50) & 0xFFFFFFu);
  EXPECT_EQ(AlphaAt(*L, 12, 21), 0u);
  EXPECT_EQ(AlphaAt(*src, 50, 50), 255u);
}

TEST(MaskedLayerCopy, AWholeSelectionWithoutCommittedTilesKeepsEverything) {
  // Uniform tiles of 255 are released: no committed mask tile, yet every
  // pixel is selected.
  const sSize paper{64, 64};
  auto src = PatternLayer(64, 64, TPoint{0, 0}, paper);
  // A 64 x 64 mask at the origin, covering the whole paper.
  auto mask = std::make_unique<CMaskData>(0, 64, 64);
  sBox all{0, 0, 64, 64};
  ASSERT_TRUE(mask->Image()->fillArea(all, 255));
  (void)mask->Image()->shrinkMemory();
  // After shrinkMemory no mask tile is committed, so the copy has to read the uniform background
  // value 255 rather than skip uncommitted tiles.
  ASSERT_EQ(mask->Image()->getCommitBlockCount(), 0);
  auto L = makeMaskedLayerCopy(*src, *mask);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(DumpTiles(*L->Image()), DumpTiles(*src->Image()));
}

TEST(MaskedLayerCopy, AMaskMissingTheLayerClearsTheCopy) {
  const sSize paper{8, 8};
  auto src = PatternLayer(8, 8, TPoint{0, 0}, paper);
  // The mask lies at paper x 100, beyond the 8-wide layer. The copy is still made, but it is fully
  // transparent.
  auto mask = MaskOf({{255}}, TPoint{-100, 0});
  auto L = makeMaskedLayerCopy(*src, *mask);
  ASSERT_NE(L, nullptr);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(AlphaAt(*L, x, y), 0u);
}

class StampThroughMask : public ::testing::Test {
 protected:
  // A 4-pixel opaque white layer, a 2 x 1 half-alpha black image and mask values 0, 255, 51, 0 at
  // the origin.
  StampThroughMask() : image(2, 1) {
    layer = AlphaRow({255, 255, 255, 255});
    layer->Image()->PixelFill(0xFFFFFFFFu);
    image.PixelFill(0x80000000u);
    mask = MaskOf({{0, 255, 51, 0}}, TPoint{0, 0});
  }

  std::unique_ptr<CLayerData> layer;
  TMTC image;
  std::unique_ptr<CMaskData> mask;
};

TEST_F(StampThroughMask, PutsThroughTheMaskValueAndKeepsTheAlpha) {
  // The image (2 black pixels) at layer x 0 and 1; then at 1 and 2.
  ASSERT_TRUE(stampImageThroughMask(*layer, image, TPoint{1, 0}, sBox{0, 0, 2, 1}, *mask));
  // Pixel 0 is left of the stamped image and stays white.
  EXPECT_EQ(layer->Image()->getColor(0, 0), 0xFFFFFFFFu);
  // Mask 255 puts the black fully, and the layer keeps its own alpha 255 rather than the image's
  // 0x80.
  EXPECT_EQ(layer->Image()->getColor(1, 0), 0xFF000000u);
  // 255 * (255 - 51) div 255 = 204.
  EXPECT_EQ(layer->Image()->getColor(2, 0), 0xFFCCCCCCu);
  EXPECT_EQ(layer->Image()->getColor(3, 0), 0xFFFFFFFFu);
}

TEST_F(StampThroughMask, SecondFormTakesTheAlphaFromTheImageAndTheMask) {
  ASSERT_TRUE(stampImageThroughMask2(*layer, image, TPoint{1, 0}, sBox{0, 0, 2, 1}, *mask));
  // The second form takes alpha from the image. At mask 255 the pixel becomes the image's
  // 0x80000000.
  EXPECT_EQ(layer->Image()->getColor(1, 0), 0x80000000u);
  // At mask 51 the alpha is the mask times the image alpha, divided by 255.
  EXPECT_EQ(AlphaAt(*layer, 2, 0), MulDiv255(51, 0x80));
  EXPECT_EQ(AlphaAt(*layer, 0, 0), 255u);
}

TEST_F(StampThroughMask, NothingLeftAfterClippingIsFalse) {
  // A position off the layer, or a source box outside the 2-wide image, leaves nothing to stamp.
  // The layer must stay white.
  EXPECT_FALSE(stampImageThroughMask(*layer, image, TPoint{10, 0}, sBox{0, 0, 2, 1}, *mask));
  EXPECT_FALSE(stampImageThroughMask(*layer, image, TPoint{0, 0}, sBox{5, 0, 2, 1}, *mask));
  EXPECT_EQ(layer->Image()->getColor(0, 0), 0xFFFFFFFFu);
}

}  // namespace
