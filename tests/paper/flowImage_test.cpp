/*
 * Tests TFlowImage, the working copy of one bound layer with kLevelCount levels and an alpha
 * coverage plane, on a 50 x 40 paper with no layers. SetFlow copies a layer's tiles in, growing
 * each level to whole tiles, and skips the copy when the same layer is bound again unless forced.
 * Strokes write level 0, and updateMipmap rebuilds the reduced levels over the tiles a rectangle
 * touches. RefreshFlow copies a box or the whole image to or from the layer, and changeSize fits
 * the flow image to the largest layer. The last test checks that reduced levels built lazily match
 * those read at once.
 */
#include "bench/support/paperBuilder.h"
#include "main/paper/flowImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <random>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/vtc.h"
#include "support/imageRows.h"

namespace {

// kClear is the value read wherever the flow image holds no layer pixels.
constexpr Cardinal kClear = TFlowImage::kTransparentPixel;

// A document of kPaperW x kPaperH with no layers, and its flow image.
class FlowImage : public ::testing::Test {
 protected:
  // 50 x 40 is not a multiple of 32, so the bound flow image rounds it up to 64 x 64.
  static constexpr int32_t kPaperW = 50;
  static constexpr int32_t kPaperH = 40;

  FlowImage() {
    EXPECT_TRUE(papersupport::MakeBarePaper(paper, kPaperW, kPaperH));
  }

  // addLayer returns the new index, or a negative value on failure. The EXPECT reports that
  // failure without stopping the test.
  int32_t AddLayer(int32_t w, int32_t h) {
    const int32_t index = paper.__getLayerMngr()->addLayer(w, h, LM_STD, false, 255, true);
    EXPECT_GE(index, 0);
    return index;
  }
  CLayerData& Layer(int32_t index) { return *paper.getLayerData(index); }
  // These helpers go through GetMipmapImage, so a level outside the stack uses the nearest level.
  Cardinal FlowPixel(int32_t level, int32_t x, int32_t y) {
    return flow.GetMipmapImage(level).getColor(x, y);
  }
  void SetFlowPixel(int32_t level, int32_t x, int32_t y, Cardinal c) {
    flow.GetMipmapImage(level).pixelAt(x, y)->all = c;
  }

  TPaper paper;
  // flow is bound to paper's flow image in its initialiser, so paper must stay declared before it.
  TFlowImage& flow = paper.getActiveFlow();
};

// ---------------------------------------------------------------------------
// Construction and level geometry

TEST_F(FlowImage, ANewFlowImageIsEmptyAndHoldsNoLayer) {
  EXPECT_EQ(&flow, &paper.FlowImage());
  EXPECT_EQ(&flow.ownerPaper(), &paper);
  EXPECT_EQ(flow.ImageType(), fitEmpty);
  EXPECT_EQ(flow.LayerIndex(), -1);
  for (int32_t k = 0; k < TFlowImage::kLevelCount; ++k) {
    EXPECT_EQ(flow.GetMipmapImage(k).Width(), 0);
    EXPECT_EQ(flow.GetMipmapImage(k).Height(), 0);
  }
  EXPECT_EQ(&flow.GetMipmapImage(0), &flow.Image());
  EXPECT_EQ(flow.Alpha().Width(), 0);
  EXPECT_EQ(flow.viewPos.x, 0);
  EXPECT_EQ(flow.viewSize.x, 0);
}

TEST(FlowLevelSize, EachLevelHalvesTheOneAboveRoundingUp) {
  const int32_t widths[] = {1001, 501, 251, 126, 63};
  for (int32_t k = 0; k < TFlowImage::kLevelCount; ++k) {
    SCOPED_TRACE(k);
    // Each level is the one above it halved and rounded up: 1001, 501, 251, 126 (251 / 2 = 125.5),
    // then 63.
    EXPECT_EQ(FlowLevelSize(sSize{1001, 1}, k).x, widths[k]);
    EXPECT_EQ(FlowLevelSize(sSize{1001, 1}, k).y, 1);
  }
  EXPECT_EQ(FlowLevelSize(sSize{0, 0}, 4).x, 0);
}

TEST_F(FlowImage, MipmapOriginsRoundAwayFromZeroAndClampTheLevel) {
  struct Case {
    int32_t v, level, origin;
  };
  // Origins are viewPos divided by 2^level and rounded away from zero. For example, -5 / 4 = -1.25
  // gives -2, while 4 / 4 is exact and gives 1. Level 7 clamps to level 4, so 17 / 16 gives 2.
  // Level -1 clamps to 0, so -7 stays -7.
  const Case cases[] = {
      {.v = -5, .level = 2, .origin = -2}, {.v = 5, .level = 2, .origin = 2},
      {.v = 4, .level = 2, .origin = 1},   {.v = -4, .level = 2, .origin = -1},
      {.v = 0, .level = 3, .origin = 0},   {.v = 17, .level = 7, .origin = 2},
      {.v = -17, .level = 4, .origin = -2}, {.v = -7, .level = -1, .origin = -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " at level " << c.level);
    // y is set to the negated x, so one row checks both axes with opposite signs.
    flow.viewPos = TPoint{c.v, -c.v};
    EXPECT_EQ(flow.GetMipmapOriginX(c.level), c.origin);
    EXPECT_EQ(flow.GetMipmapOriginY(c.level), -c.origin);
  }
}

TEST_F(FlowImage, ALevelOutsideTheStackIsTheNearestLevel) {
  EXPECT_EQ(&flow.GetMipmapImage(-1), &flow.GetMipmapImage(0));
  EXPECT_EQ(&flow.GetMipmapImage(9), &flow.GetMipmapImage(4));
}

// ---------------------------------------------------------------------------
// Binding

TEST_F(FlowImage, BindingTheSameLayerTwiceCopiesOnceUnlessForced) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  Layer(n).Image()->setPixel(3, 4, 0xFF102030u);
  Layer(n).viewPos = TPoint{-5, 7};

  // The first bind copies the layer's pixels and view origin, while viewSize comes from the paper
  // size.
  EXPECT_TRUE(paper.SetFlow(flow, n, false));
  EXPECT_EQ(flow.ImageType(), fitActiveLayer);
  EXPECT_EQ(flow.LayerIndex(), n);
  EXPECT_EQ(FlowPixel(0, 3, 4), 0xFF102030u);
  EXPECT_EQ(flow.viewPos.x, -5);
  EXPECT_EQ(flow.viewPos.y, 7);
  EXPECT_EQ(flow.viewSize.x, kPaperW);
  EXPECT_EQ(flow.viewSize.y, kPaperH);

  // A stroke's pixels in the flow image survive binding the same layer again.
  SetFlowPixel(0, 3, 4, 0xFF0000FFu);
  Layer(n).viewPos = TPoint{1, 2};
  EXPECT_FALSE(paper.SetFlow(flow, n, false));
  EXPECT_EQ(FlowPixel(0, 3, 4), 0xFF0000FFu);
  EXPECT_EQ(flow.viewPos.x, 1) << "the origin is taken on every bind";

  // Forcing the bind copies the layer over the stroke pixel again.
  EXPECT_TRUE(paper.SetFlow(flow, n, true));
  EXPECT_EQ(FlowPixel(0, 3, 4), 0xFF102030u);
}

TEST_F(FlowImage, TheFlowImageCoversTheLayersWholeTileGridAtEveryLevel) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  const int32_t sides[] = {64, 32, 16, 8, 4};
  for (int32_t k = 0; k < TFlowImage::kLevelCount; ++k) {
    SCOPED_TRACE(k);
    // 50 x 40 rounds up to 64 x 64 at level 0 and halves to 4 x 4 at level 4. The alpha plane only
    // exists at level 0's size.
    EXPECT_EQ(flow.GetMipmapImage(k).Width(), sides[k]);
    EXPECT_EQ(flow.GetMipmapImage(k).Height(), sides[k]);
  }
  ASSERT_EQ(flow.Alpha().Width(), 64);
  ASSERT_EQ(flow.Alpha().Height(), 64);
  sRect used{};
  EXPECT_FALSE(flow.Alpha().findRect(used)) << "the coverage starts cleared";
}

TEST_F(FlowImage, EveryLevelIsTheLayersLevelPixelForPixelAlsoBeyondTheImageEdge) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  std::mt19937 rng(7);
  // The sparse random pixels leave most of the layer empty. The comparison also runs past 50 x 40
  // up to the 64-pixel tile edge.
  for (int32_t y = 0; y < kPaperH; y += 3)
    for (int32_t x = 0; x < kPaperW; x += 2)
      Layer(n).Image()->setPixel(x, y, rng());
  // This brings the layer's own reduced levels up to date, so they can serve as the expected
  // values.
  Layer(n).updateMipmapCaches();
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  for (int32_t k = 0; k < TFlowImage::kLevelCount; ++k) {
    SCOPED_TRACE(k);
    const CBlockVMTC& level = *Layer(n).GetImage(k);
    const int32_t side = 64 >> k;
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x)
        ASSERT_EQ(FlowPixel(k, x, y), level.getColor(x, y)) << x << ", " << y;
  }
}

TEST_F(FlowImage, ASmallerLayerLeavesNothingOfTheLayerBoundBefore) {
  const int32_t large = AddLayer(100, kPaperH);
  const int32_t small = AddLayer(20, 20);
  ASSERT_TRUE(Layer(large).Image()->PixelFill(0xFF00FF00u));
  ASSERT_TRUE(paper.SetFlow(flow, large, false));
  ASSERT_EQ(flow.Image().Width(), 128);
  ASSERT_EQ(FlowPixel(0, 70, 50), 0xFF00FF00u);

  // The small layer is a different layer, so it is copied even without force.
  EXPECT_TRUE(paper.SetFlow(flow, small, false)) << "another layer is copied";
  EXPECT_EQ(flow.Image().Width(), 128) << "the flow image never shrinks by binding";
  EXPECT_EQ(flow.LayerIndex(), small);
  EXPECT_EQ(FlowPixel(0, 19, 19), Layer(small).Image()->getColor(19, 19));
  EXPECT_EQ(FlowPixel(0, 70, 10), kClear);
  EXPECT_EQ(FlowPixel(0, 10, 50), kClear);
  // Level 2 pixel (20, 10) covers level 0 pixels 80..83 and 40..43, which belonged only to the
  // large layer.
  EXPECT_EQ(FlowPixel(2, 20, 10), kClear);
}

TEST_F(FlowImage, BindingAgainWithForceGivesTheLayersUniformTilesBack) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  CBlockVMTC& tiles = *Layer(n).Image();
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  // Writing a pixel's own colour still commits its tile, which gives the block count of 1.
  tiles.setPixel(0, 0, tiles.getColor(0, 0));
  ASSERT_EQ(tiles.getCommitBlockCount(), 1);
  EXPECT_FALSE(paper.SetFlow(flow, n, false));
  EXPECT_EQ(tiles.getCommitBlockCount(), 1);
  // Only the forced bind hands the uniform tile back, bringing the count to 0.
  EXPECT_TRUE(paper.SetFlow(flow, n, true));
  EXPECT_EQ(tiles.getCommitBlockCount(), 0);
}

TEST_F(FlowImage, AnIndexWithoutALayerChangesNothing) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  SetFlowPixel(0, 1, 1, 0xFF0000FFu);
  CBlockVMTC other(32, 32);
  // Only one layer exists, so index 1 is already out of range. The paper's SetFlow and the flow
  // image's own overload must both refuse it and leave the binding and pixels as they were.
  for (const int32_t bad : {-1, 1, 99}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(paper.SetFlow(flow, bad, true));
    EXPECT_FALSE(flow.SetFlow(bad, other, true));
    EXPECT_EQ(flow.LayerIndex(), n);
    EXPECT_EQ(FlowPixel(0, 1, 1), 0xFF0000FFu);
  }
}

TEST_F(FlowImage, ImagesThatCannotBeHadLeaveTheBoundLayerInPlace) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  SetFlowPixel(0, 1, 1, 0xFF0000FFu);
  // A tile grid whose level 0 would pass the largest image there can be.
  CBlockVMTC huge(23200, 23200, 1024);
  ASSERT_TRUE(huge.isEnable());
  // The failed bind keeps the type, the index, every level's size, the alpha plane and the stroke
  // pixel from the earlier bind.
  EXPECT_FALSE(flow.SetFlow(n, huge, true));
  EXPECT_EQ(flow.ImageType(), fitActiveLayer);
  EXPECT_EQ(flow.LayerIndex(), n);
  EXPECT_EQ(flow.Image().Width(), 64);
  EXPECT_EQ(flow.GetMipmapImage(4).Width(), 4);
  EXPECT_EQ(flow.Alpha().Width(), 64);
  EXPECT_EQ(FlowPixel(0, 1, 1), 0xFF0000FFu);
}

// ---------------------------------------------------------------------------
// Resizing to the layers

TEST_F(FlowImage, ChangeSizeFollowsTheLargestLayerInWholeTiles) {
  // With no layers there is nothing to size to. After the 50 x 40 bind, the 64 x 64 size already
  // fits.
  EXPECT_FALSE(flow.changeSize(false)) << "no layers";
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  EXPECT_FALSE(flow.changeSize(false)) << "the size stays 64 x 64";
  EXPECT_EQ(flow.ImageType(), fitActiveLayer);

  AddLayer(70, 33);
  TPaperTestHooks::PaperSize(paper) = sSize{70, 33};
  flow.Alpha().PixelFill(9);
  // The largest layer is now 70 wide and 40 high, which rounds to 96 x 64 and to 6 wide at level
  // 4. A resize empties the image, clears the coverage, resets viewPos and takes viewSize from the
  // paper size.
  ASSERT_TRUE(flow.changeSize(false));
  EXPECT_EQ(flow.ImageType(), fitEmpty);
  EXPECT_EQ(flow.Image().Width(), 96);
  EXPECT_EQ(flow.Image().Height(), 64);
  EXPECT_EQ(flow.GetMipmapImage(4).Width(), 6);
  EXPECT_EQ(flow.viewSize.x, 70);
  EXPECT_EQ(flow.viewPos.x, 0);
  EXPECT_EQ(FlowPixel(0, 95, 63), kClear);
  EXPECT_EQ(FlowPixel(3, 11, 7), kClear);
  EXPECT_EQ(flow.Alpha().getColor(95, 63), 0);

  // The emptied type is why the next bind of the same layer copies again.
  EXPECT_TRUE(paper.SetFlow(flow, n, false)) << "an emptied flow image copies again";
  EXPECT_EQ(flow.ImageType(), fitActiveLayer);
}

TEST_F(FlowImage, OnlyAShrinkingChangeSizeFollowsASmallerLargestLayer) {
  const int32_t n = AddLayer(100, 70);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  ASSERT_TRUE(Layer(n).Resize(40, 30));
  // The layer shrank to 40 x 30, but without the flag changeSize does not shrink the 128-wide
  // image. With the flag it fits 64 x 32.
  EXPECT_FALSE(flow.changeSize(false));
  EXPECT_EQ(flow.Image().Width(), 128);
  EXPECT_EQ(flow.ImageType(), fitActiveLayer);
  EXPECT_TRUE(flow.changeSize(true));
  EXPECT_EQ(flow.Image().Width(), 64);
  EXPECT_EQ(flow.Image().Height(), 32);
}

// ---------------------------------------------------------------------------
// Reduced levels

TEST_F(FlowImage, FourPixelsReduceToTheirAlphaWeightedMeanWithTheAlphaRoundedUp) {
  struct Case {
    const char* name;
    Cardinal p[4];
    Cardinal before, after;
  };
  // The colour is the alpha-weighted mean, truncated. The alpha is the mean rounded up: for one
  // opaque red pixel, 255 / 4 = 63.75 gives 0x40. In the third case the alphas sum to 341, giving
  // 0x56, and the colour is 255 * 85 / 341 = 63, or 0x3F. When all four alphas are 0, the level 1
  // pixel keeps its earlier colour and its alpha becomes 0.
  const Case cases[] = {
      {.name = "one red, three transparent",
       .p = {0xFFFF0000u, 0x00000000u, 0x00000000u, 0x00000000u},
       .before = 0x12345678u,
       .after = 0x40FF0000u},
      {.name = "four transparent keep the colour",
       .p = {0x00102030u, 0x00405060u, 0x00708090u, 0x00A0B0C0u},
       .before = 0x99345678u,
       .after = 0x00345678u},
      {.name = "weighted by alpha",
       .p = {0xFF000000u, 0x55FFFFFFu, 0x00FFFFFFu, 0x01000000u},
       .before = 0,
       .after = 0x563F3F3Fu},
      {.name = "four opaque",
       .p = {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u},
       .before = 0,
       .after = 0xFF3F3F3Fu},
  };
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFlowPixel(0, 0, 0, c.p[0]);
    SetFlowPixel(0, 1, 0, c.p[1]);
    SetFlowPixel(0, 0, 1, c.p[2]);
    SetFlowPixel(0, 1, 1, c.p[3]);
    SetFlowPixel(1, 0, 0, c.before);
    // The arguments cover the 2 x 2 block at the origin, which feeds level 1 pixel (0, 0).
    flow.updateMipmap(0, 0, 2, 2);
    EXPECT_EQ(FlowPixel(1, 0, 0), c.after);
  }
}

TEST_F(FlowImage, AnUpdateRebuildsEveryLevelOverTheWholeTilesItTouches) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  // Pixels of the tile at (32, 32) outside the updated rectangle.
  for (int32_t y = 32; y < 64; ++y)
    for (int32_t x = 32; x < 64; ++x)
      SetFlowPixel(0, x, y, 0xFF204060u);
  SetFlowPixel(0, 0, 0, 0xFFFFFFFFu);
  // The one-pixel rectangle at (40, 40) lies in the tile at (32, 32), so the whole tile is rebuilt
  // at every level. Level 4 pixel (3, 3) covers 48..63, all inside that tile.
  flow.updateMipmap(sRect{40, 40, 41, 41});
  EXPECT_EQ(FlowPixel(1, 16, 16), 0xFF204060u);
  EXPECT_EQ(FlowPixel(1, 31, 31), 0xFF204060u);
  EXPECT_EQ(FlowPixel(4, 3, 3), 0xFF204060u);
  // The white pixel at (0, 0) is in another tile, so its reduced pixels still match the layer.
  EXPECT_EQ(FlowPixel(1, 0, 0), Layer(n).GetImage(1)->getColor(0, 0)) << "another tile";

  flow.updateMipmap(sRect{-10, -10, 0, 5});
  EXPECT_EQ(FlowPixel(1, 0, 0), Layer(n).GetImage(1)->getColor(0, 0)) << "clipped to nothing";
  flow.updateMipmap();
  // A full rebuild picks up the white pixel. Its alpha is 0x40, so the other three source pixels
  // are clear.
  EXPECT_EQ(FlowPixel(1, 0, 0) >> 24, 0x40u);
}

TEST_F(FlowImage, RebuiltLevelsEqualTheLayersOwnLevels) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  std::mt19937 rng(11);
  for (int32_t y = 0; y < kPaperH; ++y)
    for (int32_t x = 0; x < kPaperW; ++x)
      SetFlowPixel(0, x, y, rng());
  flow.updateMipmap();
  // After the flow image's rebuild is copied into the layer, the layer's own levels must give the
  // same values as the flow image's reduction.
  ASSERT_TRUE(paper.RefreshFlow(flow, n, sRect{0, 0, kPaperW, kPaperH}, true));
  for (int32_t k = 1; k < TFlowImage::kLevelCount; ++k) {
    SCOPED_TRACE(k);
    const CBlockVMTC& level = *Layer(n).GetImage(k);
    for (int32_t y = 0; y < level.Height(); ++y)
      for (int32_t x = 0; x < level.Width(); ++x)
        ASSERT_EQ(FlowPixel(k, x, y), level.getColor(x, y)) << x << ", " << y;
  }
}

// The layer whose reduced levels wait to be copied is deleted and a new layer
// is made in the very memory it held: the new layer's levels are not those of
// the bound pixels, so the first reader makes the reduced levels from level 0.
TEST_F(FlowImage, ANewLayerAtADeletedLayersAddressLendsNoReducedLevels) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(Layer(n).Image()->PixelFill(0xFF00FF00u));
  Layer(n).updateMipmapCaches();
  ASSERT_TRUE(paper.SetFlow(flow, n, false));

  // The address is kept so that a new layer can be built in the same storage after the old one is
  // destroyed.
  CLayerData* place = &Layer(n);
  const int32_t deletedId = place->getUniqueID();
  place->~CLayerData();
  CLayerData* fresh = new (place) CLayerData(n, true);
  // The test only means something if the new layer's ID differs from the deleted one's.
  ASSERT_NE(fresh->getUniqueID(), deletedId);
  ASSERT_TRUE(fresh->createLayer(kPaperW, kPaperH, LM_STD, ltRaster));
  ASSERT_TRUE(fresh->Image()->PixelFill(0xFFFF0000u));
  fresh->updateMipmapCaches();

  for (int32_t k = 1; k < TFlowImage::kLevelCount; ++k) {
    SCOPED_TRACE(k);
    // The reduced levels are made from the flow image's own green level 0, not from the new
    // layer's red levels.
    EXPECT_EQ(FlowPixel(k, 0, 0), 0xFF00FF00u);
  }
}

// ---------------------------------------------------------------------------
// Copies between the flow image and the layer

TEST_F(FlowImage, RefreshingTowardsTheLayerWritesTheBoxAndClearsTheCoverage) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  SetFlowPixel(0, 5, 6, 0xFF112233u);
  SetFlowPixel(0, 20, 20, 0xFF445566u);
  flow.Alpha().PixelFill(200);
  // Only the box 4..7 reaches the layer, together with its reduced pixels, but the whole coverage
  // plane is cleared, even at (30, 30).
  EXPECT_TRUE(paper.RefreshFlow(flow, n, sRect{4, 4, 8, 8}, true));
  EXPECT_EQ(Layer(n).Image()->getColor(5, 6), 0xFF112233u);
  EXPECT_NE(Layer(n).Image()->getColor(20, 20), 0xFF445566u) << "outside the box";
  EXPECT_EQ(Layer(n).GetImage(1)->getColor(2, 3), FlowPixel(1, 2, 3));
  EXPECT_EQ(flow.Alpha().getColor(30, 30), 0);
}

TEST_F(FlowImage, RefreshingFromTheLayerMarksTheFlowImageAsHoldingIt) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  flow.SetImageType(fitEmpty);
  Layer(n).Image()->setPixel(9, 9, 0xFF010203u);
  Layer(n).Image()->setPixel(30, 30, 0xFF040506u);
  Layer(n).updateMipmapCaches();
  // Copying the box from the layer marks the flow image as holding it. Pixel (30, 30) lies outside
  // the box and is not copied.
  EXPECT_TRUE(paper.RefreshFlow(flow, n, sRect{8, 8, 10, 10}, false));
  EXPECT_EQ(flow.ImageType(), fitActiveLayer);
  EXPECT_EQ(FlowPixel(0, 9, 9), 0xFF010203u);
  EXPECT_NE(FlowPixel(0, 30, 30), 0xFF040506u);

  flow.SetImageType(fitEmpty);
  // The whole-image form copies everything, including level 1, but leaves the type at fitEmpty.
  EXPECT_TRUE(paper.RefreshFlow(flow, n, false));
  EXPECT_EQ(FlowPixel(0, 30, 30), 0xFF040506u);
  EXPECT_EQ(flow.ImageType(), fitEmpty) << "the whole-image form leaves the type";
  EXPECT_EQ(FlowPixel(1, 15, 15), Layer(n).GetImage(1)->getColor(15, 15));
}

TEST_F(FlowImage, TheWholeFlowImageGoesIntoTheLayer) {
  const int32_t n = AddLayer(64, 64);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  flow.Image().PixelFill(0xFF808080u);
  EXPECT_TRUE(paper.RefreshFlow(flow, n, true));
  EXPECT_EQ(Layer(n).Image()->getColor(63, 63), 0xFF808080u);
  // Every tile of the 64 x 64 layer becomes one colour, so none stays committed.
  EXPECT_EQ(Layer(n).Image()->getCommitBlockCount(), 0) << "uniform tiles are given back";
  EXPECT_EQ(Layer(n).Image()->getColor(0, 0), 0xFF808080u);
}

TEST_F(FlowImage, RefreshingWithoutALayerChangesNothing) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  flow.Alpha().PixelFill(7);
  // A bad index fails before anything is touched, so the coverage stays at 7.
  EXPECT_FALSE(paper.RefreshFlow(flow, 3, sRect{0, 0, 8, 8}, true));
  EXPECT_FALSE(paper.RefreshFlow(flow, -1, false));
  EXPECT_EQ(flow.Alpha().getColor(0, 0), 7);

  // A box past the image copies nothing and returns false, yet the coverage is still cleared.
  EXPECT_FALSE(paper.RefreshFlow(flow, n, sRect{200, 200, 210, 210}, true)) << "nothing to copy";
  EXPECT_EQ(flow.Alpha().getColor(0, 0), 0);
}

TEST_F(FlowImage, ClearFlowAlphaClearsTheDocumentsCoverage) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  flow.Alpha().PixelFill(5);
  paper.ClearFlowAlpha();
  sRect used{};
  EXPECT_FALSE(flow.Alpha().findRect(used));
}

// ---------------------------------------------------------------------------
// The document around it

TEST_F(FlowImage, TheLargestSizeIsTakenOverAllLayers) {
  sSize size{-1, -1};
  // With no layers the call fails and leaves the output untouched.
  EXPECT_FALSE(paper.getMaxSize(size));
  EXPECT_EQ(size.x, -1);
  AddLayer(70, 20);
  AddLayer(30, 90);
  // The maximum is taken per axis, so the width comes from one layer and the height from the
  // other.
  ASSERT_TRUE(paper.getMaxSize(size));
  EXPECT_EQ(size.x, 70);
  EXPECT_EQ(size.y, 90);
  EXPECT_EQ(paper.getLayerCount(), 2);
  EXPECT_EQ(paper.getActiveLayerData(), paper.getLayerData(paper.ActiveLayer()));
}

TEST_F(FlowImage, BindingLeavesTheActiveStrokeAlone) {
  const int32_t n = AddLayer(kPaperW, kPaperH);
  TStroke* stroke = paper.getActiveStroke();
  EXPECT_NE(stroke, nullptr) << "the headless shell's stroke";
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  EXPECT_EQ(paper.getActiveStroke(), stroke);
}

}  // namespace

namespace {

// A document whose one layer holds random pixels (and its own reduced levels
// of them), bound again to the flow image with force.
void MakeRandomBoundLayer(TPaper& paper, uint32_t seed) {
  // An ASSERT failing here only returns from the helper, so the caller goes on with a partly built
  // paper.
  ASSERT_TRUE(papersupport::MakeBarePaper(paper, 50, 40));
  const int32_t n = paper.__getLayerMngr()->addLayer(50, 40, LM_STD, false, 255, true);
  ASSERT_GE(n, 0);
  TFlowImage& flow = paper.getActiveFlow();
  ASSERT_TRUE(paper.SetFlow(flow, n, false));
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 50; ++x) flow.Image().pixelAt(x, y)->all = rng();
  flow.updateMipmap();
  ASSERT_TRUE(paper.RefreshFlow(flow, n, sRect{0, 0, 50, 40}, true));
  ASSERT_TRUE(paper.SetFlow(flow, n, true));
}

}  // namespace

// The reduced levels of a bound layer are made by their first reader, with
// every rebuild asked of them before: read late, they equal the levels read
// at once and rebuilt as the rebuilds were asked.
TEST(FlowImageLevels, ReducedLevelsReadLateEqualThoseReadAtOnce) {
  TPaper early, late;
  MakeRandomBoundLayer(early, 7);
  MakeRandomBoundLayer(late, 7);
  TFlowImage& a = early.getActiveFlow();
  TFlowImage& b = late.getActiveFlow();
  // Reading each reduced level makes the early document build its levels now. The late document
  // builds them only at the final comparison.
  for (int32_t k = 1; k < TFlowImage::kLevelCount; ++k) (void)a.GetMipmapImage(k);
  // Strokes into level 0, each followed by its rebuild.
  const sRect strokes[] = {{3, 4, 9, 12}, {40, 30, 50, 40}, {20, 0, 21, 1}};
  uint32_t c = 0xFF102030u;
  for (const sRect& r : strokes) {
    for (TFlowImage* f : {&a, &b})
      for (int32_t y = r.y0; y < r.y1; ++y)
        for (int32_t x = r.x0; x < r.x1; ++x) f->Image().pixelAt(x, y)->all = c;
    a.updateMipmap(r);
    b.updateMipmap(r);
    // Each stroke gets a different colour, so a stroke's rebuild that was lost or misplaced would
    // show in the comparison.
    c += 0x00112233u;
  }
  for (int32_t k = 0; k < TFlowImage::kLevelCount; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(testsupport::SameImage(a.GetMipmapImage(k), b.GetMipmapImage(k)));
  }
}
