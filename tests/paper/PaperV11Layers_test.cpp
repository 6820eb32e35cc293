/*
 * Tests TPaper's layer events on a 20 x 20 SEventPaper document: the static point-bounds helper,
 * polygon, rectangle and whole-layer fills and cuts, index checks, the visibility flip, combining
 * layers of one mode, and drawing a line. Every fixture test starts with layer 0 painted opaque
 * white and a selection store of the paper's size. Stack sets layer 0's mode and creates layers on
 * top of it. Results are read back as pixels at level 0 or a reduced level, as the recorded event
 * kinds since doc.Mark, and as the undo count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/layers/Layer.h"
#include "main/layers/selectMng.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/vtc.h"
#include "paper/paperEventTestPaper.h"

namespace paper_v11_layers_test {
namespace {

using testsupport::SEventPaper;

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr Cardinal kRed = 0x00FF0000u;

TEST(PaperV11Layers, CalcPointsBoundsWidensTheBoxByTwo) {
  struct Case {
    std::vector<TPoint> points;
    int32_t x, y, w, h;
  };
  // Each row holds the points and then the expected x, y, w, h. In the first row the points span x
  // 3..10 and y 2..9, so x = 3 - 2 = 1, y = 2 - 2 = 0, w = 7 + 4 = 11 and h = 7 + 4 = 11. An empty
  // list gives all zeros. In the last row x stays at the smallest int32 instead of wrapping, and w
  // stops at the largest int32.
  const Case cases[] = {
      {{{3, 9}, {10, 2}}, 1, 0, 11, 11},
      {{{10, 20}}, 8, 18, 4, 4},
      {{}, 0, 0, 0, 0},
      {{{-2147483647 - 1, 0}, {2147483647, 5}}, -2147483647 - 1, -2, 2147483647, 9},
  };
  for (const Case& c : cases) {
    // The outputs start at -1, so the check also proves that the empty list writes every output.
    int32_t x = -1, y = -1, w = -1, h = -1;
    TPaper::CalcPointsBounds(c.points.data(), int32_t(c.points.size()), x, y, w, h);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{c.x, c.y, c.w, c.h}));
  }
}

class PaperV11 : public ::testing::Test {
 protected:
  // Painting layer 0 opaque white makes every untouched pixel read kWhite, which is what the
  // outside-the-shape checks compare against.
  PaperV11() : doc(20, 20) {
    store = TSelectMng::Create(20, 20);
    doc.Paint(0, sBox{{{0, 0, 20, 20}}}, kWhite);
  }
  TPaper& paper() { return doc.paper; }
  TFlowImage& flow() { return *doc.Flow(); }
  Cardinal At(int32_t layer, int32_t x, int32_t y) {
    return doc.Layer(layer).Image()->PixelGet(x, y);
  }
  // Adds layers of mode AMode above layer 0 until there are ACount.
  void Stack(int32_t ACount, TLayerMode AMode) {
    // A failing ASSERT here only returns from Stack, so the test itself goes on running.
    if (doc.Layer(0).Mode() != AMode) ASSERT_TRUE(paper().EventLayerMode(0, AMode, false));
    while (paper().getLayerCount() < ACount)
      ASSERT_GE(paper().CreateLayer(paper().getLayerCount(), AMode, 255, true), 0);
  }

  SEventPaper doc;
  std::unique_ptr<TSelectMng> store;
};

// This is a right triangle with its corner at (2, 2) and its hypotenuse on x + y = 19. The pixel
// (4, 4) lies inside it, while (16, 16) and (0, 0) lie outside.
const std::vector<TPoint> kTriangle{{2, 2}, {17, 2}, {2, 17}};

TEST_F(PaperV11, PolygonFillColoursOnlyTheInside) {
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(paper().EventLayerPolyFill(flow(), 0, *store, kTriangle.data(), 3, kRed));
  // kRed has alpha 0, yet the filled pixel comes out opaque.
  EXPECT_EQ(At(0, 4, 4), 0xFFFF0000u);
  EXPECT_EQ(At(0, 16, 16), kWhite);
  EXPECT_EQ(At(0, 0, 0), kWhite);
  // After the fill, slot 0 of the store reads as disabled, so the polygon leaves no selection
  // behind.
  EXPECT_TRUE(store->SelectDisabled(0));
  EXPECT_EQ(doc.Mark(), mark) << "no event of its own";
  // The reduced levels follow: level 1 pixel (2, 2) covers layer pixels 4..5.
  EXPECT_EQ(doc.Layer(0).GetImage(1)->PixelGet(2, 2), 0xFFFF0000u);
}

TEST_F(PaperV11, PolygonCutGivesTheModesNeutralColour) {
  for (TLayerMode mode : {LM_ADD, LM_MUL}) {
    SCOPED_TRACE(int(mode));
    ASSERT_TRUE(paper().EventLayerMode(0, mode, false));
    doc.Paint(0, sBox{{{0, 0, 20, 20}}}, 0xFF336699u);
    ASSERT_TRUE(paper().EventLayerPolyCut(flow(), 0, *store, kTriangle.data(), 3));
    // The comparison masks off alpha, so only the colour must match the mode's background colour.
    EXPECT_EQ(At(0, 4, 4) & 0x00FFFFFFu, GetLayerModeBackColor(mode) & 0x00FFFFFFu);
    EXPECT_EQ(At(0, 16, 16), 0xFF336699u);
    EXPECT_TRUE(store->SelectDisabled(0));
  }
}

TEST_F(PaperV11, FillThroughADisabledSlotMakesTheWholeLayerOpaque) {
  // The layer is made fully transparent first, so the opaque result below can only come from the
  // fill.
  doc.Paint(0, sBox{{{0, 0, 20, 20}}}, 0x00000000u);
  ASSERT_TRUE(paper().EventLayerFill(flow(), store->Select(), 0, kRed));
  EXPECT_EQ(At(0, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(At(0, 19, 19), 0xFFFF0000u);
  // At level 2, pixel (4, 4) covers layer pixels 16..19, so the reduced levels follow the fill as
  // well.
  EXPECT_EQ(doc.Layer(0).GetImage(2)->PixelGet(4, 4), 0xFFFF0000u);
}

TEST_F(PaperV11, IndicesOutsideTheListDoNothing) {
  Stack(3, LM_STD);
  // With three layers, 3 is the first index past the end, and -1 is the first index before it.
  const std::vector<int32_t> bad{-1, 3, 20, 24};
  for (int32_t index : bad) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(paper().EventLayerRectFill(flow(), index, 0, 0, 5, 5, kRed));
    EXPECT_FALSE(paper().EventLayerRectCut(flow(), index, 0, 0, 5, 5));
    EXPECT_FALSE(paper().EventLayerPolyFill(flow(), index, *store, kTriangle.data(), 3, kRed));
    EXPECT_FALSE(paper().EventLayerFill(flow(), store->Select(), index, kRed));
    EXPECT_FALSE(paper().orgEventLayerVisibleFlip(index));
    EXPECT_FALSE(paper().EventEditUndoDisposeIndex(index));
    EXPECT_TRUE(store->SelectDisabled(0)) << "nothing drawn into the store";
  }
  EXPECT_EQ(paper().getLayerCount(), 3);
  EXPECT_EQ(At(0, 1, 1), kWhite);
}

TEST_F(PaperV11, RectangleFillKeepsAlphaAndCutIsOpaqueNeutral) {
  doc.Paint(0, sBox{{{0, 0, 20, 20}}}, 0x80101010u);
  // The rectangle is given as x, y, w, h. It covers x 2..5 and y 3..7, so (5, 7) is its last
  // pixel, while (6, 7) and (5, 8) lie just outside.
  ASSERT_TRUE(paper().EventLayerRectFill(flow(), 0, 2, 3, 4, 5, kRed));
  // The fill takes the colour but keeps the pixel's existing alpha of 0x80.
  EXPECT_EQ(At(0, 2, 3), 0x80FF0000u);
  EXPECT_EQ(At(0, 5, 7), 0x80FF0000u);
  EXPECT_EQ(At(0, 6, 7), 0x80101010u);
  EXPECT_EQ(At(0, 5, 8), 0x80101010u);
  ASSERT_TRUE(paper().EventLayerRectCut(flow(), 0, 10, 10, 2, 2));
  // The cut covers 10..11 on each axis and writes the LM_STD background colour with alpha forced
  // to 0xFF.
  EXPECT_EQ(At(0, 11, 11), 0xFF000000u | GetLayerModeBackColor(LM_STD));
  EXPECT_EQ(At(0, 12, 12), 0x80101010u);
  EXPECT_EQ(flow().Image().getColor(11, 11), At(0, 11, 11)) << "the flow image reloaded";
}

TEST_F(PaperV11, VisibilityFlipShowsOnlyAHiddenLayerAndHidesAVisibleOne) {
  Stack(3, LM_STD);
  auto visibility = [&] {
    std::vector<bool> v;
    for (int32_t i = 0; i < 3; ++i) v.push_back(doc.Layer(i).Visible());
    return v;
  };
  // With all three layers visible, flipping layer 1 hides only that layer. The second flip, on the
  // now hidden layer, shows it and hides the other two.
  ASSERT_TRUE(paper().orgEventLayerVisibleFlip(1));
  EXPECT_EQ(visibility(), (std::vector<bool>{true, false, true}));
  ASSERT_TRUE(paper().orgEventLayerVisibleFlip(1));
  EXPECT_EQ(visibility(), (std::vector<bool>{false, true, false}));
}

TEST_F(PaperV11, CanLayerCombineNeedsTwoVisibleLayersOfOneMode) {
  Stack(3, LM_MUL);
  TLayerMode mode = LM_STD;
  int32_t first = -1, count = 0;
  // All three layers are visible and LM_MUL, so the mode comes back as LM_MUL with a count of 3.
  EXPECT_TRUE(paper().CanLayerCombine(mode, first, count));
  EXPECT_EQ(mode, LM_MUL);
  EXPECT_EQ(count, 3);
  ASSERT_TRUE(paper().EventLayerMode(2, LM_ADD, false));
  EXPECT_FALSE(paper().CanLayerCombine(mode, first, count));
  ASSERT_TRUE(paper().EventLayerVisible(0, false, false));
  ASSERT_TRUE(paper().EventLayerVisible(2, false, false));
  // Only layer 1 stays visible, so first = 1 and count = 1 are reported. One layer is too few, so
  // the combine below fails and the layer count stays at 3.
  EXPECT_FALSE(paper().CanLayerCombine(mode, first, count));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(paper().EventLayerCombine(flow()));
  EXPECT_EQ(paper().getLayerCount(), 3);
}

TEST_F(PaperV11, ThreeMultiplyLayersCombineIntoTheLowest) {
  // Layer 0 is hidden, and layers 1..3 are the visible LM_MUL layers to combine. Layer 3 is white,
  // so it leaves the product unchanged.
  Stack(4, LM_MUL);
  ASSERT_TRUE(paper().EventLayerVisible(0, false, false));
  doc.Paint(1, sBox{{{0, 0, 20, 20}}}, 0xFFC86432u);
  doc.Paint(2, sBox{{{0, 0, 20, 20}}}, 0xFF80FF02u);
  doc.Paint(3, sBox{{{0, 0, 20, 20}}}, 0xFFFFFFFFu);
  ASSERT_TRUE(paper().EventLayerTrans(1, 100, false));
  ASSERT_TRUE(paper().EventLayerActive(&flow(), 3));
  CLayerData* lowest = &doc.Layer(1);
  ASSERT_TRUE(paper().EventLayerCombine(flow()));
  ASSERT_EQ(paper().getLayerCount(), 2);
  // The result stays in the same CLayerData object as layer 1, with full opacity. The active layer
  // falls back to 0.
  EXPECT_EQ(&doc.Layer(1), lowest);
  EXPECT_EQ(lowest->Opacity(), 255);
  EXPECT_EQ(paper().ActiveLayer(), 0);
  const Cardinal got = At(1, 7, 7);
  EXPECT_EQ(got >> 24, 0xFFu);
  // Layer 1 at opacity 100 multiplies white, then layer 2 multiplies that.
  const int want[3] = {(255 - (255 - 0xC8) * 100 / 255) * 0x80 / 255,
                       (255 - (255 - 0x64) * 100 / 255) * 0xFF / 255,
                       (255 - (255 - 0x32) * 100 / 255) * 0x02 / 255};
  const int have[3] = {int(got >> 16 & 0xFF), int(got >> 8 & 0xFF), int(got & 0xFF)};
  // For red, 255 - 55 * 100 / 255 = 234, and 234 * 128 / 255 = 117. A tolerance of 2 absorbs
  // rounding in the blend.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(have[c], want[c], 2) << c;
}

TEST_F(PaperV11, LineRecordsAStrokeStartItsPointAndItsEnd) {
  TStroke stroke;
  stroke.SetDrawLayer(0);
  stroke.SetDrawColor(0x000000FF);
  stroke.SetPenWidth(3.0f);
  ResetStrokePixelWriters();
  const uint32_t mark = doc.Mark();
  const int32_t undo = doc.Undo().getUndoCnt();
  // The arguments are the pen width 3 and then the two end points. The checks below find (10, 10)
  // drawn and (10, 16) untouched.
  ASSERT_TRUE(paper().EventLayerLine(flow(), stroke, 3, 10, 16, 10));
  // The states, the start of a stroke of the level-2 engine, then the last
  // point packet holding both points, which ends the stroke.
  std::vector<std::string> kinds = doc.KindsSince(mark);
  ASSERT_GE(kinds.size(), 2u);
  // Every recorded kind except the last two must start with "0,".
  for (size_t i = 0; i + 2 < kinds.size(); ++i) EXPECT_EQ(kinds[i].substr(0, 2), "0,") << i;
  kinds.erase(kinds.begin(), kinds.end() - 2);
  EXPECT_EQ(kinds, (std::vector<std::string>{"23,0", "18,2"}));
  // The whole line makes exactly one undo entry.
  EXPECT_EQ(doc.Undo().getUndoCnt(), undo + 1);
  EXPECT_NE(At(0, 10, 10), kWhite);
  EXPECT_EQ(At(0, 10, 16), kWhite);
  EXPECT_FALSE(paper().UseFlowImage());

  stroke.SetDrawLayer(5);
  const uint32_t before = doc.Mark();
  // Layer 5 does not exist, so the call fails and records no event.
  EXPECT_FALSE(paper().EventLayerLine(flow(), stroke, 3, 10, 16, 10));
  EXPECT_EQ(doc.Mark(), before);
}

TEST_F(PaperV11, LineAtTheOldestLevelRecordsNothing) {
  // At this paint level the line still changes pixels but records no event.
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr1));
  TStroke stroke;
  stroke.SetDrawLayer(0);
  stroke.SetDrawColor(0x000000FF);
  stroke.SetPenWidth(3.0f);
  ResetStrokePixelWriters();
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(paper().EventLayerLine(flow(), stroke, 3, 10, 16, 10));
  EXPECT_EQ(doc.Mark(), mark);
  EXPECT_NE(At(0, 10, 10), kWhite);
}

}  // namespace
}  // namespace paper_v11_layers_test
