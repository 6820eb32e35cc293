/*
 * Tests the single-layer transforms: quarter turns, turns by any angle in a plain and an
 * alpha-weighted form, scaling, crops, shrinking a layer to its content, and moving a layer into a
 * new image. Layers come from PatternLayer, so every pixel shows its own position. Results are
 * compared either as raw tile dumps or as pixels under a paper point, reached through viewPos. The
 * last tests check the turn against a fixed-point reference formula written out here, and tile
 * scaling against the plain image scaler.
 */
#include "main/layers/layerGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "main/layers/previewLimits.h"
#include "main/raster/warning.h"
#include "support/tiles.h"
#include "tests/layers/layerGeometryTestLayers.h"

namespace {

using testsupport::kEmpty;

// Width and height of the layer's level-0 image.
void ExpectSize(const CLayerData& L, int32_t w, int32_t h) {
  EXPECT_EQ(L.Image()->Width(), w);
  EXPECT_EQ(L.Image()->Height(), h);
}

void ExpectPos(TPoint p, int32_t x, int32_t y) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
}

// ---------------------------------------------------------------------------
// Quarter turns

struct Turn90Case {
  // The paper, the layer image size and its viewPos for one quarter-turn case.
  const char* name;
  sSize paper;
  int32_t w, h;
  TPoint viewPos;
};

class Rotate90 : public ::testing::TestWithParam<Turn90Case> {};

// Turning four times in the same direction must restore the exact tiles and viewPos in both
// directions. This catches rounding of the centre that drifts across turns.
TEST_P(Rotate90, FourTurnsGiveBackTheSameTilesAndViewPos) {
  const Turn90Case& c = GetParam();
  auto src = PatternLayer(c.w, c.h, c.viewPos, c.paper);
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "right" : "left");
    std::unique_ptr<CLayerData> L = makeRotate90Layer(c.paper, *src, right);
    // The loop stops at the first failed turn; the ASSERT below then reports the nullptr.
    for (int i = 1; i < 4 && L != nullptr; ++i)
      L = makeRotate90Layer(c.paper, *L, right);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(DumpTiles(*L->Image()), DumpTiles(*src->Image()));
    ExpectPos(L->viewPos, c.viewPos.x, c.viewPos.y);
  }
}

// The cases are a layer equal to the paper, a larger offset layer, and sizes and offsets that are
// odd, so rows and columns cross tiles at different places after a turn.
INSTANTIATE_TEST_SUITE_P(
    Layers, Rotate90,
    ::testing::Values(
        Turn90Case{.name = "PaperSized", .paper = {40, 40}, .w = 40, .h = 40, .viewPos = {0, 0}},
        Turn90Case{.name = "Larger", .paper = {40, 40}, .w = 70, .h = 50, .viewPos = {10, 5}},
        Turn90Case{
            .name = "OffTheTileGrid", .paper = {33, 33}, .w = 67, .h = 45, .viewPos = {3, 11}}),
    [](const auto& info) { return info.param.name; });

TEST(Rotate90Layer, ClockwiseTurnMovesEveryPaperPixel) {
  const sSize paper{40, 40};
  auto src = PatternLayer(70, 50, TPoint{10, 5}, paper);
  // The 70 x 50 image at (10, 5) becomes 50 x 70 at (5, 10); the paper keeps its size.
  auto L = makeRotate90Layer(paper, *src, true);
  ASSERT_NE(L, nullptr);
  ExpectSize(*L, 50, 70);
  ExpectPos(L->viewPos, 5, 10);
  EXPECT_EQ(L->viewSize.x, 40);
  // Paper point (x, y) turns to (P - 1 - y, x) about the centre of the P x P
  // paper; the whole layer rectangle turns with it.
  for (int32_t y = -5; y < 45; ++y)
    for (int32_t x = -10; x < 60; ++x)
      ASSERT_EQ(PaperPixel(*L, 39 - y, x), PaperPixel(*src, x, y)) << x << "," << y;
}

TEST(Rotate90Layer, NonSquarePaperSettlesAfterTheFirstTurn) {
  const sSize paper{64, 32};
  auto src = PatternLayer(64, 32, TPoint{0, 0}, paper);
  // On a 64 x 32 paper the turned layer is 32 x 64. The image grows to 64 x 64 so that it covers
  // both the layer and the paper.
  auto once = makeRotate90Layer(paper, *src, true);
  ASSERT_NE(once, nullptr);
  // The turned layer (32 x 64) centred on the paper, which it must cover too.
  ExpectSize(*once, 64, 64);
  ExpectPos(once->viewPos, 0, 16);
  // Paper (16, -16) of the turned layer holds the bottom-left source pixel, image (0, 31).
  EXPECT_EQ(PaperPixel(*once, 16, -16), PatternAt(0, 31));
  // From the square result on, four more turns must reproduce it exactly, so only the first turn
  // changes the size.
  std::unique_ptr<CLayerData> L = makeRotate90Layer(paper, *once, true);
  for (int i = 1; i < 4; ++i)
    L = makeRotate90Layer(paper, *L, true);
  EXPECT_EQ(DumpTiles(*L->Image()), DumpTiles(*once->Image()));
  ExpectPos(L->viewPos, 0, 16);
}

TEST(Rotate90Layer, SizesPast32BitsAreRefused) {
  const sSize paper{40, 40};
  // viewPos near INT32_MAX pushes turned coordinates past 32 bits, so the turn is refused. A
  // zero-width paper is refused as well.
  auto src = PatternLayer(40, 40, TPoint{INT32_MAX - 10, 0}, paper);
  EXPECT_EQ(makeRotate90Layer(paper, *src, true), nullptr);
  EXPECT_EQ(makeRotate90Layer(sSize{0, 40}, *src, true), nullptr);
}

TEST(Rotate90Layer, TheSourceIsLeftAsItWas) {
  const sSize paper{40, 40};
  auto src = PatternLayer(70, 50, TPoint{10, 5}, paper);
  const TileDump before = DumpTiles(*src->Image());
  // A title and opacity are set so the copy of attributes can be checked.
  src->title = "turned";
  src->SetOpacity(99);
  auto L = makeRotate90Layer(paper, *src, false);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(DumpTiles(*src->Image()), before);
  ExpectPos(src->viewPos, 10, 5);
  EXPECT_EQ(L->title, "turned");
  EXPECT_EQ(L->Opacity(), 99);
  EXPECT_EQ(L->getIndex(), src->getIndex());
  // The turned layer starts with no undo, and with a preview of kLayerListPreviewMax width.
  EXPECT_FALSE(L->hasUndo());
  ASSERT_NE(L->Preview(), nullptr);
  EXPECT_EQ(L->Preview()->Width(), kLayerListPreviewMax);
}

// ---------------------------------------------------------------------------
// Turns by any angle

TEST(RotateLayer, ZeroDegreesCopiesThePixels) {
  const sSize paper{40, 30};
  auto src = PatternLayer(50, 40, TPoint{5, 6}, paper);
  // Both turn forms share one signature, so one loop runs the same checks over each.
  for (auto* make : {&makeRotateLayer, &makeRotateLayer2}) {
    auto L = make(paper, *src, 0.0f);
    ASSERT_NE(L, nullptr);
    ExpectPos(L->viewPos, 5, 6);
    ExpectSize(*L, 50, 40);
    EXPECT_EQ(DumpTiles(*L->Image()), DumpTiles(*src->Image()));
  }
}

TEST(RotateLayer, NinetyDegreesAgreesWithTheQuarterTurn) {
  const sSize paper{40, 40};
  auto src = PatternLayer(40, 40, TPoint{0, 0}, paper);
  auto quarter = makeRotate90Layer(paper, *src, true);
  // The general turn at 90 degrees must match the quarter turn on every paper pixel.
  auto any = makeRotateLayer(paper, *src, 90.0f);
  ASSERT_NE(quarter, nullptr);
  ASSERT_NE(any, nullptr);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(PaperPixel(*any, x, y), PaperPixel(*quarter, x, y)) << x << "," << y;
}

TEST(RotateLayer, TheImageHoldsTheTurnedLayerAndThePaper) {
  const sSize paper{40, 40};
  auto src = PatternLayer(40, 40, TPoint{0, 0}, paper);
  auto L = makeRotateLayer(paper, *src, 45.0f);
  ASSERT_NE(L, nullptr);
  // The corners reach 20 * sqrt 2 = 28.28 from the centre.
  ExpectPos(L->viewPos, 8, 8);
  ExpectSize(*L, 56, 56);
  EXPECT_EQ(L->viewSize.x, 40);
}

TEST(RotateLayer, AlphaWeightedFormKeepsColoursOfTransparentNeighbours) {
  // Opaque black on empty (transparent white): the plain form greys the rim,
  // the alpha-weighted one keeps it black.
  const sSize paper{32, 32};
  auto src = std::make_unique<CLayerData>(0, false);
  ASSERT_TRUE(src->createLayer(32, 32, LM_STD, ltRaster));
  // A 16 x 16 opaque black square; the rest of the layer is left empty.
  for (int32_t y = 8; y < 24; ++y)
    for (int32_t x = 8; x < 24; ++x)
      src->Image()->setPixel(x, y, 0xFF000000u);
  src->viewSize = paper;
  auto plain = makeRotateLayer(paper, *src, 10.0f);
  auto weighted = makeRotateLayer2(paper, *src, 10.0f);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(weighted, nullptr);
  int greyRim = 0;
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      const Cardinal w = PaperPixel(*weighted, x, y);
      const Cardinal p = PaperPixel(*plain, x, y);
      // Both forms must give the same alpha. Only the colour of partly covered pixels may differ.
      ASSERT_EQ(w >> 24, p >> 24) << x << "," << y;
      if ((w >> 24) != 0) {
        ASSERT_EQ(w & 0xFFFFFFu, 0u) << x << "," << y;
      }
      // Counts pixels from the plain form that are partly transparent and not black, i.e. whose
      // colour was mixed with the empty neighbours.
      if ((p >> 24) != 0 && (p >> 24) != 255 && (p & 0xFFFFFFu) != 0) ++greyRim;
    }
  }
  EXPECT_GT(greyRim, 0);
}

TEST(RotateLayer, ALayerPastThePaperCentreStillCoversThePaper) {
  // The layer image lies wholly right of the paper: its turned rectangle
  // starts beyond the centre, and the new image still starts at the paper's
  // left edge.
  const sSize paper{40, 40};
  // viewPos -45 puts image x 0 at paper 45, so the 10-wide image covers paper 45..54.
  auto src = PatternLayer(10, 40, TPoint{-45, 0}, paper);
  auto L = makeRotateLayer(paper, *src, 0.0f);
  ASSERT_NE(L, nullptr);
  ExpectPos(L->viewPos, 0, 0);
  // At zero degrees the image spans paper 0 to 55 so that it covers the paper too. Paper (50, 5)
  // is then source image (5, 5).
  ExpectSize(*L, 55, 40);
  EXPECT_EQ(PaperPixel(*L, 50, 5), PatternAt(5, 5));
}

TEST(RotateLayer, NotFiniteAngleIsRefused) {
  const sSize paper{8, 8};
  auto src = PatternLayer(8, 8, TPoint{0, 0}, paper);
  // A NaN angle gives nullptr.
  EXPECT_EQ(makeRotateLayer(paper, *src, std::numeric_limits<Single>::quiet_NaN()), nullptr);
}

// ---------------------------------------------------------------------------
// Scaling

TEST(ScaleLayer, TwiceThenHalfGivesBackSizesViewPosAndPixels) {
  const sSize paper{48, 40};
  auto src = PatternLayer(64, 48, TPoint{8, 4}, paper);
  auto big = makeScaleLayer(paper, *src, 128, 96);
  ASSERT_NE(big, nullptr);
  ExpectSize(*big, 128, 96);
  // Scaling 64 x 48 to 128 x 96 doubles viewPos from (8, 4) to (16, 8).
  ExpectPos(big->viewPos, 16, 8);
  // Enlarging by 2 repeats each pixel in a 2 x 2 block, which halving
  // averages back exactly.
  EXPECT_EQ(big->Image()->getColor(7, 9), PatternAt(3, 4));
  auto back = makeScaleLayer(paper, *big, 64, 48);
  ASSERT_NE(back, nullptr);
  ExpectSize(*back, 64, 48);
  ExpectPos(back->viewPos, 8, 4);
  EXPECT_EQ(DumpTiles(*back->Image()), DumpTiles(*src->Image()));
}

TEST(ScaleLayer, TheImageReachesPastThePaper) {
  const sSize paper{48, 40};
  auto src = PatternLayer(64, 48, TPoint{8, 4}, paper);
  // A quarter of the size: 16 x 12 at viewPos (2, 1), grown to cover the
  // paper from there.
  auto L = makeScaleLayer(paper, *src, 16, 12);
  ASSERT_NE(L, nullptr);
  // A quarter-size image puts viewPos at (8 / 4, 4 / 4) = (2, 1). Covering a 48 x 40 paper from
  // there needs 2 + 48 = 50 by 1 + 40 = 41.
  ExpectPos(L->viewPos, 2, 1);
  ExpectSize(*L, 50, 41);
  EXPECT_EQ(L->viewSize.x, 48);
  // (20, 20) lies beyond the 16 x 12 scaled content, so it is empty.
  EXPECT_EQ(L->Image()->getColor(20, 20), kEmpty);
}

TEST(ScaleLayer, AlphaWeightedFormLeavesTheReducedLevels) {
  const sSize paper{32, 32};
  auto src = PatternLayer(32, 32, TPoint{0, 0}, paper);
  auto L = makeScaleLayer2(paper, *src, 64, 64);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Image()->getColor(1, 1), PatternAt(0, 0));
  // The alpha-weighted form leaves level 1 at the background colour, so the reduced levels are not
  // rebuilt from the new pixels.
  EXPECT_EQ(L->GetImage(1)->getColor(0, 0), GetLayerModeBackColor(LM_STD));
}

TEST(ScaleLayer, ViewPosProductsPast32BitsAreRefused) {
  const sSize paper{8, 8};
  // Doubling viewPos 1 << 30 overflows 32 bits, so the scale is refused. A zero target width is
  // refused as well.
  auto src = PatternLayer(64, 8, TPoint{1 << 30, 0}, paper);
  EXPECT_EQ(makeScaleLayer(paper, *src, 128, 8), nullptr);
  EXPECT_EQ(makeScaleLayer(paper, *src, 0, 8), nullptr);
}

// ---------------------------------------------------------------------------
// Crops and moves

TEST(CropLayer, TakesThePaperBoxAtTheOrigin) {
  const sSize paper{48, 40};
  auto src = PatternLayer(64, 48, TPoint{8, 4}, paper);
  src->SetLockTransparent(true);
  // The box starts at paper (3, 2), which with viewPos (8, 4) is image (11, 6), and it becomes the
  // new origin.
  auto L = makeCropLayer(*src, sSize{10, 6}, 3, 2);
  ASSERT_NE(L, nullptr);
  ExpectSize(*L, 10, 6);
  ExpectPos(L->viewPos, 0, 0);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 10; ++x)
      ASSERT_EQ(L->Image()->getColor(x, y), PatternAt(x + 11, y + 6));
  // The crop keeps the transparency lock.
  EXPECT_TRUE(L->MaskProtected());
}

TEST(CropLayer, ABoxOutsideTheLayerGivesAnEmptyLayer) {
  const sSize paper{8, 8};
  auto src = PatternLayer(8, 8, TPoint{0, 0}, paper);
  // A box wholly outside the image gives a layer with no committed tile. A zero-width box gives
  // nullptr.
  auto L = makeCropLayer(*src, sSize{4, 4}, 100, 100);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Image()->getCommitBlockCount(), 0);
  EXPECT_EQ(makeCropLayer(*src, sSize{0, 4}, 0, 0), nullptr);
}

struct ShrinkCase {
  const char* name;
  // painted is the rectangle PatternLayer fills, in layer coordinates.
  sBox painted;  // layer coordinates; empty: nothing painted
  // replaced is whether shrinkLayerToContent swapped in a new layer object; w, h and viewPos
  // describe the expected result.
  bool replaced;
  int32_t w, h;
  TPoint viewPos;
};

class ShrinkToContent : public ::testing::TestWithParam<ShrinkCase> {};

// A 128 x 128 layer over a 32 x 32 paper at (32, 32).
TEST_P(ShrinkToContent, KeepsTheVisibleTilesAndThePaper) {
  const ShrinkCase& c = GetParam();
  const sSize paper{32, 32};
  std::unique_ptr<CLayerData> L = PatternLayer(128, 128, TPoint{32, 32}, paper, c.painted);
  const int32_t id = L->getUniqueID();
  const CLayerData* before = L.get();
  // The function returns whether it replaced L. The unique ID must survive the replacement.
  EXPECT_EQ(shrinkLayerToContent(paper, L), c.replaced);
  EXPECT_EQ(L.get() != before, c.replaced);
  ExpectSize(*L, c.w, c.h);
  ExpectPos(L->viewPos, c.viewPos.x, c.viewPos.y);
  EXPECT_EQ(L->getUniqueID(), id);
  for (int32_t y = c.painted.y; y < c.painted.y + c.painted.h; ++y)
    for (int32_t x = c.painted.x; x < c.painted.x + c.painted.w; ++x)
      ASSERT_EQ(PaperPixel(*L, x - 32, y - 32), PatternAt(x, y));
}

INSTANTIATE_TEST_SUITE_P(Layers, ShrinkToContent,
                         ::testing::Values(ShrinkCase{.name = "OnePixelTopRight",
                                                      .painted = {100, 10, 1, 1},
                                                      .replaced = true,
                                                      .w = 96,
                                                      .h = 64,
                                                      .viewPos = {0, 32}},
                                           ShrinkCase{.name = "NothingVisible",
                                                      .painted = {0, 0, 0, 0},
                                                      .replaced = true,
                                                      .w = 32,
                                                      .h = 32,
                                                      .viewPos = {0, 0}},
                                           ShrinkCase{.name = "AllCorners",
                                                      .painted = {0, 0, 128, 128},
                                                      .replaced = false,
                                                      .w = 128,
                                                      .h = 128,
                                                      .viewPos = {32, 32}}),
                         [](const auto& info) { return info.param.name; });

TEST(ShrinkLayerToContent, ASecondShrinkFindsNothingToDo) {
  const sSize paper{32, 32};
  std::unique_ptr<CLayerData> L = PatternLayer(128, 128, TPoint{32, 32}, paper, {100, 10, 1, 1});
  ASSERT_TRUE(shrinkLayerToContent(paper, L));
  // A layer already cut to content gives false, and so does a null pointer.
  EXPECT_FALSE(shrinkLayerToContent(paper, L));
  std::unique_ptr<CLayerData> none;
  EXPECT_FALSE(shrinkLayerToContent(paper, none));
}

TEST(MovedLayer, WithoutAttributesTakesOnlyOpacityVisibilityAndTitle) {
  const sSize paper{32, 32};
  auto src = PatternLayer(32, 32, TPoint{0, 0}, paper);
  src->title = "moved";
  src->SetOpacity(128);
  src->SetVisible(false);
  src->SetLockTransparent(true);
  // Mode 0 into a 40 x 40 image with viewPos (8, 8): source (0, 0) lands at image (8, 8). The 10 x
  // 10 size argument becomes the preview width.
  auto L = makeMovedLayer(*src, sSize{40, 40}, sSize{10, 10}, paper, TPoint{8, 8}, TPoint{8, 8}, 0);
  ASSERT_NE(L, nullptr);
  ExpectSize(*L, 40, 40);
  ExpectPos(L->viewPos, 8, 8);
  EXPECT_EQ(L->Image()->getColor(8, 8), PatternAt(0, 0));
  EXPECT_EQ(L->title, "moved");
  EXPECT_EQ(L->Opacity(), 128);
  EXPECT_FALSE(L->Visible());
  // The transparency lock is not taken in mode 0.
  EXPECT_FALSE(L->MaskProtected());
  EXPECT_EQ(L->Preview()->Width(), 10);
}

TEST(MovedLayer, PositiveAttrsCopiesAllAndCropsToContent) {
  const sSize paper{32, 32};
  auto src = PatternLayer(32, 32, TPoint{0, 0}, paper, {0, 0, 4, 4});
  src->SetLockTransparent(true);
  // Moved far to the right inside a wide layer: the empty tiles between are
  // cropped away, the paper and the moved pixels kept.
  auto L =
      makeMovedLayer(*src, sSize{256, 32}, sSize{10, 10}, paper, TPoint{0, 0}, TPoint{200, 0}, 1);
  ASSERT_NE(L, nullptr);
  EXPECT_TRUE(L->MaskProtected());
  ExpectSize(*L, 224, 32);
  EXPECT_EQ(PaperPixel(*L, 201, 2), PatternAt(1, 2));
}

TEST(MovedLayer, OutOfTileMemoryGivesNothing) {
  const sSize paper{32, 32};
  auto src = PatternLayer(32, 32, TPoint{0, 0}, paper);
  // Both guards last for the whole test: warnings are caught, and tile memory runs out.
  WarningCollector w;
  testsupport::NoTileMemory noMemory;
  EXPECT_EQ(
      makeMovedLayer(*src, sSize{40, 40}, sSize{10, 10}, paper, TPoint{0, 0}, TPoint{0, 0}, 0),
      nullptr);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Differential checks against the plain formulas

// makeRotateLayer's destination pixel computed as written: the centre turned
// back with 16.16 products (a >> 8) * (b >> 8), bilinear weights, four reads
// with clamped coordinates.
Cardinal ReferenceTurnPixel(const CLayerData& src, sSize paper, TPoint dstView, Single degrees,
                            int32_t x, int32_t y) {
  // sin and cos are rounded to 16.16 fixed point.
  const double rad = double(degrees) * 3.14159265358979323846 / 180.0;
  const int64_t s = std::llrint(std::sin(rad) * 65536.0);
  const int64_t c = std::llrint(std::cos(rad) * 65536.0);
  // Dropping 8 bits from each factor keeps the product in 16.16 units.
  const auto mul = [](int64_t a, int64_t b) { return (a >> 8) * (b >> 8); };
  // Half the paper size, in 16.16.
  const int64_t hw = int64_t{paper.x} * 32768;
  const int64_t hh = int64_t{paper.y} * 32768;
  // The centre of the destination pixel, relative to the paper centre on the new layer.
  const int64_t px = int64_t{x} * 65536 + 32768 - (int64_t{dstView.x} * 65536 + hw);
  const int64_t py = int64_t{y} * 65536 + 32768 - (int64_t{dstView.y} * 65536 + hh);
  // The point is turned back and moved to the source layer's paper centre. The half pixel is
  // subtracted so that the result lies between pixel centres.
  const int64_t tx = mul(c, px) + mul(s, py) + int64_t{src.viewPos.x} * 65536 + hw - 0x8000;
  const int64_t ty = mul(-s, px) + mul(c, py) + int64_t{src.viewPos.y} * 65536 + hh - 0x8000;
  // index is the floor for t >= 0, and the column nearer zero for negative t. weight is the share
  // of that column. For t = 1.5 (0x18000), index is 1 and weight 0x8000. An integral t gives index
  // t with the full weight 0x10000.
  const auto split = [](int64_t t, int64_t& index, int64_t& weight) {
    index = t >= 0 ? t >> 16 : (t + 0xFFFF) >> 16;
    weight = (t & 0xFFFF) == 0 ? 0x10000 : (((t + 0xFFFF) >> 16) << 16) - t;
  };
  int64_t cx, u, cy, v;
  split(tx, cx, u);
  split(ty, cy, v);
  const CBlockVMTC& img = *src.Image();
  const auto at = [&](int64_t i, int64_t j) {
    // Reads beyond the image are clamped to the nearest edge pixel.
    return img.PixelGet(int32_t(std::clamp<int64_t>(i, 0, img.Width() - 1)),
                        int32_t(std::clamp<int64_t>(j, 0, img.Height() - 1)));
  };
  const Cardinal p[4] = {at(cx, cy), at(cx + 1, cy), at(cx, cy + 1), at(cx + 1, cy + 1)};
  int64_t w[4];
  // w[0] belongs to (cx, cy), w[1] to cx + 1, w[2] to cy + 1 and w[3] to the diagonal. w[3] is the
  // remainder, so the four always sum to exactly 0x10000.
  w[0] = (u * v) >> 16;
  w[1] = ((0x10000 - u) * v) >> 16;
  w[2] = (u * (0x10000 - v)) >> 16;
  w[3] = 0x10000 - w[0] - w[1] - w[2];
  Cardinal out = 0;
  // Each 8-bit channel is blended separately. The 16.16 sum is clamped to 0xFF0000 before dropping
  // the fraction.
  for (int shift = 0; shift < 32; shift += 8) {
    int64_t sum = 0;
    for (int k = 0; k < 4; ++k)
      sum += w[k] * ((p[k] >> shift) & 0xFFu);
    out |= Cardinal(std::clamp<int64_t>(sum, 0, 0xFF0000) >> 16) << shift;
  }
  return out;
}

TEST(RotateLayerDifferential, EveryPixelFollowsTheFormula) {
  const sSize paper{40, 30};
  // Painted in part, so that uncommitted tiles, tile edges and the clamped
  // rim are all sampled.
  auto src = PatternLayer(70, 50, TPoint{12, 9}, paper, sBox{5, 3, 50, 40});
  for (const Single degrees : {7.5f, -33.0f, 100.0f, 211.25f}) {
    SCOPED_TRACE(degrees);
    auto L = makeRotateLayer(paper, *src, degrees);
    ASSERT_NE(L, nullptr);
    const CBlockVMTC& img = *L->Image();
    // Every pixel of the result is compared, including the ones beyond the paper.
    for (int32_t y = 0; y < img.Height(); ++y)
      for (int32_t x = 0; x < img.Width(); ++x)
        ASSERT_EQ(img.getColor(x, y), ReferenceTurnPixel(*src, paper, L->viewPos, degrees, x, y))
            << x << "," << y;
  }
}

TEST(ScaleLayerTiles, AgreesWithThePlainImageScaler) {
  // The same pixels as a tiled layer (some tiles uncommitted) and as a plain
  // image, scaled down and up by odd ratios with both kernels.
  auto src = PatternLayer(90, 70, TPoint{0, 0}, sSize{90, 70}, sBox{10, 5, 60, 40});
  // A plain image holding the same pixels, read through getColor, so empty tiles come out as their
  // background colour.
  TMTC plain(90, 70);
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 90; ++x)
      *plain.pixelAt(x, y) = sBGRA{.all = src->Image()->getColor(x, y)};
  // A snapshot of which source tiles are committed, checked again at the end.
  const std::string commits = testsupport::CommitArt(*src->Image());
  // One size reduces by an odd ratio and the other enlarges by one.
  for (const sSize to : {sSize{37, 29}, sSize{151, 97}}) {
    for (const bool weighted : {false, true}) {
      CBlockVMTC tiled(to.x, to.y);
      TMTC expected(to.x, to.y);
      ASSERT_TRUE(weighted ? scaleLayerTiles2(*src->Image(), tiled)
                           : scaleLayerTiles(*src->Image(), tiled));
      // The scaler writes into expected, and its two kernels are matched against the two tile
      // functions.
      CScaleImageTMTC scaler(plain, &expected);
      const sBox from{0, 0, 90, 70};
      const sBox into{0, 0, to.x, to.y};
      ASSERT_TRUE(weighted ? scaler.scale2(from, into) : scaler.scale(from, into));
      for (int32_t y = 0; y < to.y; ++y)
        for (int32_t x = 0; x < to.x; ++x)
          ASSERT_EQ(tiled.getColor(x, y), expected.getColor(x, y)) << x << "," << y;
    }
  }
  // Scaling an image into itself is refused.
  EXPECT_FALSE(scaleLayerTiles(*src->Image(), *src->Image()));
  // Reading the source commits none of its tiles.
  EXPECT_EQ(testsupport::CommitArt(*src->Image()), commits);
}

}  // namespace
