/*
 * Checks the colour-range selection commands on a window whose paper holds one 8 x 6 layer with an
 * opaque red 2 x 2 square. playSelectColorRange takes a ready channel and makes it the mask,
 * writing to the event record and the undo list only when asked. renderSelectColorRange builds
 * that channel from the picked colours and, when any pixel is picked, hands it on to the apply
 * step. Whatever rendering answers, the flow image's alpha must be empty afterwards, which
 * FlowClear checks. The -1 passed last reaches the active mask, as the first test shows.
 */
#include "main/docwindow/colorRangeCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/docwindow/drawWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/events/eventMngr.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "support/eventPackets.h"

namespace {

// One picked colour with sign set and the given range; value-initialisation zeroes every other
// field.
SPicCol Pick(Cardinal c, uint8_t range) {
  SPicCol p{};
  p.col.all = c;
  p.sign = true;
  p.range = range;
  return p;
}

class ColorRangeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TDrawWindow>(settings_);
    ASSERT_NE(window_->paper(), nullptr);
    TPaper& paper = *window_->paper();
    ASSERT_TRUE(paper.eventEditCreate("pic", paper.FlowImage(), 8, 6, 0, false, false));
    CLayerData* layer = paper.getLayerData(0);
    ASSERT_NE(layer, nullptr);
    // An opaque red square on the layer.
    for (int32_t y = 1; y < 3; ++y) {
      // The square goes at (1..2, 1..2) plus the layer's viewPos, the same offset the first test
      // uses when it fills its channel.
      for (int32_t x = 1; x < 3; ++x)
        layer->Image()->setPixel(x + layer->viewPos.x, y + layer->viewPos.y, 0xFFFF0000u);
    }
  }

  int32_t MaskCount() const { return window_->paper()->getMaskCount(); }
  // True when findRect finds no bounding rectangle in the flow image's alpha, that is, nothing is
  // left in the flow channel.
  bool FlowClear() const {
    sRect r;
    return !window_->paper()->FlowImage().Alpha().findRect(r);
  }

  SRenderSettings settings_;
  std::unique_ptr<TDrawWindow> window_;
};

// The channel becomes the mask, at the layer's offset; recorded, the colour
// range goes ahead of the alpha packet and one undo record gives the old mask
// back; unrecorded, nothing is written.
TEST_F(ColorRangeCommand, PlaySelectColorRangeReplacesTheMask) {
  TPaper& paper = *window_->paper();
  CEventMngr& recorder = *paper.__getEventMngr();
  ASSERT_TRUE(recorder.canRecord());
  const SPicCol red = Pick(0xFFFF0000u, 10);
  SColorMask param{};
  param.cnt = 1;
  const CLayerData& layer = *paper.getLayerData(0);
  // The channel has the layer image's size and is 255 only on the square's four pixels, so it
  // selects what a red pick would.
  TChannel ch(layer.Image()->Width(), layer.Image()->Height());
  ch.PixelFill(0);
  for (int32_t y = 1; y < 3; ++y)
    for (int32_t x = 1; x < 3; ++x)
      *ch.seek(x + layer.viewPos.x, y + layer.viewPos.y) = 255;
  const int32_t masks = MaskCount();
  const int32_t index = paper.getActiveMaskIndex();
  const int32_t oldID = paper.getActiveMaskData()->getUniqueID();
  const int32_t undos = paper.__getUndoMngr()->getUndoCnt();
  // These counts and lengths are read now so the checks below see only what the recorded call
  // adds.
  const uint32_t from = recorder.getCurLength();

  ASSERT_TRUE(playSelectColorRange(*window_, ch, 0, true, &red, param, -1));
  // The mask count is unchanged, but the mask at the active index has a new unique ID.
  EXPECT_EQ(MaskCount(), masks);
  const CMaskData& mask = *paper.getMaskData(index);
  EXPECT_NE(mask.getUniqueID(), oldID);
  // (1,2) lies in the square; (3,2) lies just right of it.
  EXPECT_EQ(mask.getMaskValue(1, 2), 255);
  EXPECT_EQ(mask.getMaskValue(3, 2), 0);
  EXPECT_TRUE(paper.isMaskEnable());
  std::vector<std::string> kinds;
  for (const std::string& k : testsupport::Kinds(recorder, from, recorder.getCurLength()))
    if (k == "0,136" || k.rfind("13,", 0) == 0) kinds.push_back(k);
  // Only kind 0,136 and kinds starting 13, are compared, in record order; any other packets the
  // call writes are ignored.
  EXPECT_EQ(kinds, (std::vector<std::string>{"0,136", "13,32"}));
  EXPECT_EQ(paper.__getUndoMngr()->getUndoCnt(), undos + 1);

  TRect rect{0, 0, 0, 0};
  udUpdateType type = 0;
  // Undoing the one new undo record on layer 0 brings back the mask with the old ID.
  ASSERT_TRUE(paper.eventLayerUndo(paper.FlowImage(), 0, rect, type));
  EXPECT_EQ(paper.getMaskData(index)->getUniqueID(), oldID);

  const uint32_t quiet = recorder.getCurLength();
  // Without recording, the mask is still written, and the unchanged length shows that nothing went
  // into the record.
  ASSERT_TRUE(playSelectColorRange(*window_, ch, 0, false, &red, param, -1));
  EXPECT_EQ(paper.getMaskData(index)->getMaskValue(2, 1), 255);
  EXPECT_EQ(recorder.getCurLength(), quiet);
  // Refusals: no colours, a layer or mask that is not there.
  EXPECT_FALSE(playSelectColorRange(*window_, ch, 0, false, nullptr, param, -1));
  // Layer 9 and mask 40 lie past what this one-layer document holds.
  EXPECT_FALSE(playSelectColorRange(*window_, ch, 9, false, &red, param, -1));
  EXPECT_FALSE(playSelectColorRange(*window_, ch, 0, false, &red, param, 40));
}

TEST_F(ColorRangeCommand, RenderingThatSelectsNothingChangesNothing) {
  TPaper& paper = *window_->paper();
  const SPicCol blue = Pick(0xFF0000FFu, 10);
  SColorMask param{};
  param.cnt = 1;
  // Blue matches no pixel, yet the call answers true and the flow channel stays empty. The second
  // pass takes the isVRAM path after the merged images are rebuilt.
  EXPECT_TRUE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, -1));
  EXPECT_TRUE(FlowClear());
  param.isVRAM = true;
  paper.UpdateMergedImages(nullptr);
  EXPECT_TRUE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, -1));
  EXPECT_TRUE(FlowClear());
}

// A pixel selected hands the channel on to the apply step, whose answer
// is the command's; the flow channel is cleared after.
TEST_F(ColorRangeCommand, RenderingThatSelectsHandsOnToTheApplyStep) {
  TPaper& paper = *window_->paper();
  const SPicCol red = Pick(0xFFFF0000u, 10);
  SColorMask param{};
  param.cnt = 1;
  EXPECT_TRUE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &red, param, -1));
  EXPECT_TRUE(FlowClear());
  // Red picks the square, so the active mask holds it: (1,1) is inside and (4,4) is outside.
  EXPECT_EQ(paper.getActiveMaskData()->getMaskValue(1, 1), 255);
  EXPECT_EQ(paper.getActiveMaskData()->getMaskValue(4, 4), 0);
  param.isVRAM = true;
  paper.UpdateMergedImages(nullptr);
  EXPECT_TRUE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &red, param, -1));
  EXPECT_TRUE(FlowClear());
}

TEST_F(ColorRangeCommand, Refusals) {
  TPaper& paper = *window_->paper();
  const SPicCol blue = Pick(0xFF0000FFu, 10);
  SColorMask param{};
  param.cnt = 0;
  // A count of 0 or of 257 is refused, as are a null colour list and layer 99.
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, -1));
  param.cnt = 257;
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, -1));
  param.cnt = 1;
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, nullptr, param, -1));
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 99, true, &blue, param, -1));
  // A selection that misses the layer: nothing to choose from.
  CMaskMngr* masks = paper.__getMaskMngr();
  ASSERT_NE(masks, nullptr);
  // The new 8 x 6 mask is inserted at position 0 and passed by the index that insertMask returns.
  // Even when the call refuses, the flow channel must be left empty.
  auto m = std::make_unique<CMaskData>(0, 8, 6);
  const int32_t i = masks->insertMask(0, std::move(m));
  ASSERT_GE(i, 0);
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, i));
  EXPECT_TRUE(FlowClear());
}

}  // namespace
