#include "main/docwindow/colorRangeCommand.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/docwindow/drawWindow.h"
#include "main/document/Layer.h"
#include "main/document/Paper.h"
#include "main/document/flowImage.h"
#include "main/document/mask2.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"

namespace {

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
      for (int32_t x = 1; x < 3; ++x)
        layer->Image()->setPixel(x + layer->viewPos.x, y + layer->viewPos.y, 0xFFFF0000u);
    }
  }

  int32_t MaskCount() const { return window_->paper()->getMaskCount(); }
  bool FlowClear() const {
    sRect r;
    return !window_->paper()->FlowImage().Alpha().findRect(r);
  }

  SRenderSettings settings_;
  std::unique_ptr<TDrawWindow> window_;
};

// Applying a rendered channel is not built: the answer is false and the
// document keeps its masks.
TEST_F(ColorRangeCommand, PlaySelectColorRangeNotBuiltYet) {
  TPaper& paper = *window_->paper();
  TChannel ch(8, 6);
  ch.PixelFill(255);
  const SPicCol red = Pick(0xFFFF0000u, 10);
  SColorMask param{};
  param.cnt = 1;
  const int32_t masks = MaskCount();
  EXPECT_FALSE(playSelectColorRange(*window_, ch, 0, false, &red, param, -1));
  EXPECT_EQ(MaskCount(), masks);
  (void)paper;
}

TEST_F(ColorRangeCommand, RenderingThatSelectsNothingChangesNothing) {
  TPaper& paper = *window_->paper();
  const SPicCol blue = Pick(0xFF0000FFu, 10);
  SColorMask param{};
  param.cnt = 1;
  EXPECT_TRUE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, -1));
  EXPECT_TRUE(FlowClear());
  param.isVRAM = true;
  paper.UpdateMergedImages(nullptr);
  EXPECT_TRUE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, -1));
  EXPECT_TRUE(FlowClear());
}

// A pixel selected hands the channel on to the apply step, whose answer
// (not built: false) is the command's; the flow channel is cleared after.
TEST_F(ColorRangeCommand, RenderingThatSelectsHandsOnToTheApplyStep) {
  TPaper& paper = *window_->paper();
  const SPicCol red = Pick(0xFFFF0000u, 10);
  SColorMask param{};
  param.cnt = 1;
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &red, param, -1));
  EXPECT_TRUE(FlowClear());
  param.isVRAM = true;
  paper.UpdateMergedImages(nullptr);
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &red, param, -1));
  EXPECT_TRUE(FlowClear());
}

TEST_F(ColorRangeCommand, Refusals) {
  TPaper& paper = *window_->paper();
  const SPicCol blue = Pick(0xFF0000FFu, 10);
  SColorMask param{};
  param.cnt = 0;
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, -1));
  param.cnt = 257;
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, -1));
  param.cnt = 1;
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, nullptr, param, -1));
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 99, true, &blue, param, -1));
  // A selection that misses the layer: nothing to choose from.
  CMaskMngr* masks = paper.__getMaskMngr();
  ASSERT_NE(masks, nullptr);
  auto m = std::make_unique<CMaskData>(0, 8, 6);
  const int32_t i = masks->insertMask(0, std::move(m));
  ASSERT_GE(i, 0);
  EXPECT_FALSE(renderSelectColorRange(*window_, paper.FlowImage(), 0, true, &blue, param, i));
  EXPECT_TRUE(FlowClear());
}

}  // namespace
