#include "gui/filters/mosaic4Dialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/filterCore.h"
#include "main/filters/neighbourFilters.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace mosaic4_dialog_test {

// The new layer's dialog confirms its defaults.
class NewLayerAnswer : public ILayerDialogs {
 public:
  bool ExecuteNewLayerDialog(TNewLayerValue&) override { return true; }
};

// A recorded document of 64 x 48 with one raster layer over the background.
class Mosaic4Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    Mosaic4Last() = SMosaic4Last{};
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetLayerDialogs(dialogs_);
    TPaper& p = *window_->paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 64, 48, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(window_->createLayerDlg());
  }
  TPaper& paper() { return *window_->paper(); }

  SRenderSettings settings_;
  NewLayerAnswer dialogs_;
  std::unique_ptr<TDrawWindow> window_;
};

TEST_F(Mosaic4Dialog, OkGivesTheRememberedSizeAndRemembersTheNewOne) {
  CFlt4Core core(*window_->FilterWindow(), paper().FlowImage(), paper().ActiveLayer(),
                 &FilterMosaic4, true);
  ASSERT_TRUE(core.CheckParams());
  testsupport::ScriptedModalRunner runner;
  runner.Then([](QDialog& d) {
    auto& form = static_cast<TFormMosaic4&>(d);
    EXPECT_EQ(form.FCurParam.data0.all, 16);
    SetFilterNumRow(form.L, 40);
    form.ButtonOK->click();
    return int(mrOk);
  });
  sFltObj2 rec{};
  ASSERT_TRUE(showMosaic4Dialog(rec, core));
  EXPECT_EQ(rec.data0.all, 40);
  EXPECT_EQ(Mosaic4Last().size, 40);
  sFltObj2 again{};
  ASSERT_TRUE(loadLastMosaic4Params(again, core));
  EXPECT_EQ(again.data0.all, 40);
}

}  // namespace mosaic4_dialog_test
