// The rectangles on the paper that layers cover.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/vtc.h"
#include "support/boxes.h"

namespace paper_layer_rects_test {
namespace {

using testsupport::RectText;

// Side of the paper, and the default image side and view size in AddRaster.
constexpr int32_t kSide = 64;
// Opaque red; the top byte is the alpha.
constexpr Cardinal kRed = 0xFFFF0000u;

class PaperLayerRects : public ::testing::Test {
 protected:
  PaperLayerRects() {
    EXPECT_TRUE(papersupport::MakeBarePaper(paper, kSide, kSide));
  }

  CLayerMngr& Layers() { return *paper.__getLayerMngr(); }
  CLayerData& Layer(int32_t i) { return *paper.getLayerData(i); }

  // A raster layer at index, its paper box (x, y, w, h) painted; nothing
  // painted for w = 0. The image is size x size with the paper origin at
  // viewPos.
  int32_t AddRaster(int32_t index, sBox painted, int32_t size = kSide, TPoint viewPos = {0, 0}) {
    // Answers the index the layer landed at, negative on failure.
    const int32_t at = Layers().insertLayer(index, size, size, LM_STD, ltRaster, false, 255, true);
    EXPECT_GE(at, 0);
    CLayerData& layer = Layer(at);
    // An image pixel sits at its paper position plus viewPos.
    layer.viewPos = viewPos;
    layer.viewSize = sSize{kSide, kSide};
    // For sBox{-10, 5, 4, 3} at viewPos (16, 8) this paints image x 6 to 9, y 13 to 15; a w or h
    // of 0 skips the loops.
    for (int32_t j = 0; j < painted.h; ++j)
      for (int32_t i = 0; i < painted.w; ++i)
        layer.Image()->setPixel(painted.x + i + viewPos.x, painted.y + j + viewPos.y, kRed);
    layer.updateMipmapCaches();
    return at;
  }

  TPaper paper;
};

TEST_F(PaperLayerRects, ARasterLayerCoversItsUsedPixelsOnThePaper) {
  // The ends are exclusive: -10 + 4 = -6 and 5 + 3 = 8.
  AddRaster(0, sBox{-10, 5, 4, 3}, 96, TPoint{16, 8});
  AddRaster(1, sBox{0, 0, 0, 0});
  sRect r{};
  ASSERT_TRUE(paper.calcLayerRect(0, r, false));
  EXPECT_EQ(RectText(r), "(-10,5,-6,8)");
  // An empty layer has no rectangle, and neither do the indices -1 and 2 outside the two layers.
  EXPECT_FALSE(paper.calcLayerRect(1, r, false));
  EXPECT_FALSE(paper.calcLayerRect(-1, r, false));
  EXPECT_FALSE(paper.calcLayerRect(2, r, false));
}

TEST_F(PaperLayerRects, ATextLayerCoversItsTextBoxOrigin) {
  ASSERT_EQ(Layers().insertLayer(0, kSide, kSide, LM_STD, ltText, false, 255, true), 0);
  Layer(0).setTextBox(sBox{10, 12, 20, 5});
  sRect r{};
  // Only the origin is checked: the rectangle starts at the text box corner.
  ASSERT_TRUE(paper.calcLayerRect(0, r, false));
  EXPECT_EQ(r.x0, 10);
  EXPECT_EQ(r.y0, 12);
}

TEST_F(PaperLayerRects, ASetsEndMarkerCoversItsMembersAndItsBeginMarkerNothing) {
  AddRaster(0, sBox{50, 50, 4, 4});
  const int32_t end = Layers().InsertLayerSet(1, LM_STD, "S", true);
  // The end marker lands at 2; inserting at 2 and 3 then pushes it to 4, leaving the begin marker
  // at 1.
  ASSERT_EQ(end, 2);
  AddRaster(2, sBox{0, 0, 8, 8});
  AddRaster(3, sBox{20, 30, 2, 2});
  sRect r{};
  EXPECT_FALSE(paper.calcLayerRect(1, r, false));
  ASSERT_TRUE(paper.calcLayerRect(4, r, false));
  // The members' union; layer 0 at (50, 50), below the set, is left out.
  EXPECT_EQ(RectText(r), "(0,0,22,32)");
  // The transform of a set moves its members; a begin marker moves nothing.
  ASSERT_TRUE(paper.calcTransformLayerRect(4, r));
  EXPECT_EQ(RectText(r), "(0,0,22,32)");
  EXPECT_FALSE(paper.calcTransformLayerRect(1, r));
  EXPECT_FALSE(paper.calcMoveLayerRect(-1, r));
}

TEST_F(PaperLayerRects, TheSelectionCutsTheRectangleAndAnEmptyCutIsStillAnAnswer) {
  AddRaster(0, sBox{0, 0, 16, 16});
  CMaskData& mask = *paper.__getMaskMngr()->getMask(0);
  ASSERT_TRUE(mask.createMask(kSide, kSide));
  // The selection spans (10,12)-(41,41); cut with the layer's (0,0)-(16,16) that leaves
  // (10,12,16,16).
  mask.Image()->setPixel(10, 12, 255);
  mask.Image()->setPixel(40, 40, 255);
  mask.updateMipmap();
  sRect r{};
  ASSERT_TRUE(paper.calcLayerRect(0, r, true));
  EXPECT_EQ(RectText(r), "(10,12,16,16)");
  // With only (40, 40) selected the cut misses the layer, yet the call answers true with an empty
  // rectangle.
  mask.Image()->setPixel(10, 12, 0);
  mask.updateMipmap();
  ASSERT_TRUE(paper.calcLayerRect(0, r, true));
  EXPECT_TRUE(r.x1 <= r.x0 || r.y1 <= r.y0);
  ASSERT_TRUE(paper.calcLayerRect(0, r, false));
  EXPECT_EQ(RectText(r), "(0,0,16,16)");
}

TEST_F(PaperLayerRects, LinkedLayersTransformTogetherAndTheMoveAddsTextBoxes) {
  AddRaster(0, sBox{0, 0, 4, 4});
  AddRaster(1, sBox{30, 30, 4, 4});
  ASSERT_EQ(Layers().insertLayer(2, kSide, kSide, LM_STD, ltText, false, 255, true), 2);
  Layer(2).setTextBox(sBox{50, 2, 6, 6});
  // One link index ties all three: the transform rectangle joins only the raster boxes, while the
  // move rectangle adds the text box (50,2)-(56,8), so x1 grows from 34 to 56.
  Layers().setLinkIndex(0, 3);
  Layers().setLinkIndex(1, 3);
  Layers().setLinkIndex(2, 3);
  sRect r{};
  ASSERT_TRUE(paper.calcTransformLayerRect(0, r));
  EXPECT_EQ(RectText(r), "(0,0,34,34)");
  ASSERT_TRUE(paper.calcMoveLayerRect(0, r));
  EXPECT_EQ(RectText(r), "(0,0,56,34)");
}

TEST_F(PaperLayerRects, AGroupRectangleStopsAtTheFirstLayerOutsideTheGroup) {
  AddRaster(0, sBox{0, 0, 4, 4});
  AddRaster(1, sBox{10, 10, 4, 4});
  AddRaster(2, sBox{20, 20, 4, 4});
  AddRaster(3, sBox{40, 40, 4, 4});
  // Levels 1, 2, 3, 1: from layer 1 the deeper layer 2 joins and layer 3, back at level 1, ends
  // the run; from layer 0 the run also ends at layer 3.
  Layer(0).setGroupLevel(1);
  Layer(1).setGroupLevel(2);
  Layer(2).setGroupLevel(3);
  Layer(3).setGroupLevel(1);
  sRect r{};
  ASSERT_TRUE(paper.calcLayerGroupRect(1, r));
  EXPECT_EQ(RectText(r), "(10,10,24,24)");
  ASSERT_TRUE(paper.calcLayerGroupRect(0, r));
  EXPECT_EQ(RectText(r), "(0,0,24,24)");
  EXPECT_FALSE(paper.calcLayerGroupRect(4, r));
}

// The layer events redraw and record the rectangles the queries give: a set
// counts its text members by their boxes, and a text layer whose text has no
// image yet covers nothing and so stretches no union towards its origin.
TEST_F(PaperLayerRects, LayerEventsUseTheSameRectangles) {
  AddRaster(0, sBox{0, 0, 4, 4});
  ASSERT_EQ(Layers().insertLayer(1, kSide, kSide, LM_STD, ltText, false, 255, true), 1);
  Layer(1).setTextBox(sBox{50, 50, 6, 6});
  const int32_t end = Layers().InsertLayerSet(2, LM_STD, "S", true);
  // The text layer inserted at 3 goes inside the set and pushes its end marker to 4.
  ASSERT_EQ(end, 3);
  ASSERT_EQ(Layers().insertLayer(3, kSide, kSide, LM_STD, ltText, false, 255, true), 3);
  Layer(3).setTextBox(sBox{10, 12, 20, 5});
  ASSERT_EQ(paper.getLayerData(4)->LayerType(), ltSetEnd);

  sRect r{};
  ASSERT_TRUE(paper.calcLayerRect(4, r, false));
  EXPECT_EQ(RectText(r), "(10,12,30,17)");
  // Cleared so the next check sees only the rectangle this event reports.
  TPaperTestHooks::LastUpdateRect(paper) = sRect{};
  ASSERT_TRUE(paper.EventMultipleLayersOpacity({4}, 90, false));
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(10,12,30,17)");

  ASSERT_TRUE(paper.EventMultipleLayersOpacity({0, 1}, 90, false));
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(0,0,4,4)");
  // Levels 1, 2, 1 put the text layer in layer 0's group without widening its rectangle.
  Layer(0).setGroupLevel(1);
  Layer(1).setGroupLevel(2);
  Layer(2).setGroupLevel(1);
  ASSERT_TRUE(paper.calcLayerGroupRect(0, r));
  EXPECT_EQ(RectText(r), "(0,0,4,4)");
}

TEST_F(PaperLayerRects, TheViewRectangleCountsWhatIsSeenBeyondThePaper) {
  AddRaster(0, sBox{-20, 0, 4, 4}, 128, TPoint{32, 32});  // seen: extends left
  AddRaster(1, sBox{-30, -30, 4, 4}, 128, TPoint{32, 32});  // clipped onto 0
  Layer(1).ChangeUnderLyrClip(true);
  const int32_t end = Layers().InsertLayerSet(2, LM_STD, "S", false);  // hidden set
  ASSERT_EQ(end, 3);
  // Inside the hidden set, pushing its end marker to 4.
  AddRaster(3, sBox{70, 70, 4, 4}, 128, TPoint{32, 32});
  AddRaster(5, sBox{0, 80, 4, 4}, 128, TPoint{32, 32});  // shown, opacity 0
  Layer(5).SetOpacity(0);
  sRect r{};
  paper.calcAllViewLayerRect(r);
  // The paper joined with layer 0's box reaching x -20; the clipped, hidden and transparent layers
  // add nothing.
  EXPECT_EQ(RectText(r), "(-20,0,64,64)");
  Layer(5).SetOpacity(1);
  paper.calcAllViewLayerRect(r);
  // Opacity 1 lets the box (0,80)-(4,84) count, raising y1 to 84.
  EXPECT_EQ(RectText(r), "(-20,0,64,84)");
}

TEST_F(PaperLayerRects, TheLargestRectanglesUniteThePaperWithTheImagesOfTheChosenLayers) {
  AddRaster(0, sBox{0, 0, 0, 0}, 96, TPoint{16, 8});  // image -16,-8 .. 80,88
  AddRaster(1, sBox{0, 0, 0, 0}, 70, TPoint{0, 0});   // hidden, 0,0 .. 70,70
  Layer(1).SetVisible(false);
  sRect r{};
  // True counts only the shown layer 0, false only the hidden layer 1; each image contains the
  // paper.
  EXPECT_EQ(paper.findMaxVisRect(r, true), 1);
  EXPECT_EQ(RectText(r), "(-16,-8,80,88)");
  EXPECT_EQ(paper.findMaxVisRect(r, false), 1);
  EXPECT_EQ(RectText(r), "(0,0,70,70)");
  EXPECT_EQ(paper.findMaxRect(r), 2);
  EXPECT_EQ(RectText(r), "(-16,-8,80,88)");
  // Only the layers of the run count, and only those in the stack.
  EXPECT_EQ(paper.findMaxRect(1, 5, r), 1);
  EXPECT_EQ(RectText(r), "(0,0,70,70)");
  // Nothing counted: the answer is 0 and the rectangle is the paper alone.
  EXPECT_EQ(paper.findMaxRect(-3, 2, r), 0);
  EXPECT_EQ(RectText(r), "(0,0,64,64)");
  EXPECT_EQ(paper.getVisibleLayerCount(), 1);
}

}  // namespace
}  // namespace paper_layer_rects_test
