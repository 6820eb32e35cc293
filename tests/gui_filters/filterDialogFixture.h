// What the filter dialog tests share: a document window whose new layer's
// dialog confirms its defaults, a recorded document with one raster layer
// over the background (varied pixels pasted on it if the test asks), and
// filter cores on its active layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/filterCore.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "support/qtApp.h"

namespace filterdialogtest {

// The new layer's dialog confirms its defaults.
class NewLayerAnswer : public ILayerDialogs {
 public:
  bool ExecuteNewLayerDialog(TNewLayerValue&) override { return true; }
};

class FilterDialogTest : public ::testing::Test {
 protected:
  // A new window (any earlier one freed) holding a recorded document of
  // AWidth x AHeight with one raster layer over the background, active.
  void MakeDocument(int32_t AWidth = 64, int32_t AHeight = 48) {
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetLayerDialogs(dialogs_);
    TPaper& p = *window_->paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), AWidth, AHeight, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(window_->createLayerDlg());
  }
  TPaper& paper() { return *window_->paper(); }
  // The active layer of the 64 x 48 document pasted (and recorded) with
  // varied opaque pixels.
  void PasteVariedPixels() {
    TPaper& p = paper();
    TMTC image(64, 48);
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        image.pixelAt(0, y)[x] =
            sBGRA{uint8_t(x * 4), uint8_t(y * 5), uint8_t((x * 7) ^ (y * 3)), uint8_t(255)};
    ASSERT_TRUE(p.eventLayerPaste(p.FlowImage(), p.ActiveLayer(), image, nullptr, u"", true));
  }
  // A core of AFilter on the active layer, its parameters checked.
  std::unique_ptr<CFlt4Core> Core(fptrFilter4 AFilter) {
    auto core = std::make_unique<CFlt4Core>(*window_->FilterWindow(), paper().FlowImage(),
                                            paper().ActiveLayer(), AFilter, true);
    EXPECT_TRUE(core->CheckParams());
    return core;
  }

  SRenderSettings settings_;
  NewLayerAnswer dialogs_;
  std::unique_ptr<TDrawWindow> window_;
};

}  // namespace filterdialogtest
