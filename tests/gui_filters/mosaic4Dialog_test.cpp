/*
 * Tests the mosaic dialog's parameter record and its remembered values on a 64 x 48 document. On
 * OK the cell size in data0 is rounded and kept in 2..255, and data1 carries the active layer's
 * transparency lock. OK stores the size and the preview switch for the repeat and for the next
 * opening; Cancel stores neither. Each case runs the dialog, calls loadLastMosaic4Params, then
 * opens the dialog again and cancels it. It clears the layer's lock before the next case.
 */
#include "gui/filters/mosaic4Dialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/filterCore.h"
#include "main/filters/neighbourFilters.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/gui_filters/filterDialogFixture.h"

namespace mosaic4_dialog_test {

// A recorded document of 64 x 48 with one raster layer over the background.
class Mosaic4Dialog : public filterdialogtest::FilterDialogTest {
 protected:
  // Clears the remembered mosaic values so that each test starts from the default size, 16.
  void SetUp() override {
    testsupport::EnsureQtApp();
    Mosaic4Last() = SMosaic4Last{};
    ASSERT_NO_FATAL_FAILURE(MakeDocument());
  }

};

TEST_F(Mosaic4Dialog, OkGivesTheRememberedSizeAndRemembersTheNewOne) {
  CFlt4Core core(*window_->FilterWindow(), paper().FlowImage(), paper().ActiveLayer(),
                 &FilterMosaic4, true);
  // The core must pass CheckParams before the dialog can run.
  ASSERT_TRUE(core.CheckParams());
  testsupport::ScriptedModalRunner runner;
  runner.Then([](QDialog& d) {
    auto& form = static_cast<TFormMosaic4&>(d);
    // FCurParam holds the remembered default size, 16, when the dialog opens.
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

// The record each state of the controls gives: the size rounded and kept in
// 2 .. 255, the layer's transparency lock in data1; what the repeat and the
// reopened dialog give after OK and after Cancel, with the preview switch.
TEST_F(Mosaic4Dialog, TheRecordRepeatAndReopenedDialogFollowOkAndCancel) {
  struct Case {
    const char* name;
    float value;
    bool lock;
    bool preview;
    bool ok;
    int32_t record;  // data0 of the record shown and confirmed
    int32_t last;    // the size the repeat and the reopened dialog give
    bool lastPreview;
  };
  // record is what the controls give; last is what OK or Cancel leaves for the repeat. 6.5 rounds
  // up to 7, 1 is raised to 2 and 300 is cut to 255. The cancelled case keeps the default 16 and
  // the earlier preview switch, on.
  const Case cases[] = {
      {"typed", 40, false, true, true, 40, 40, true},
      {"below the range", 1, false, true, true, 2, 2, true},
      {"above the range", 300, true, true, true, 255, 255, true},
      {"a half rounds up", 6.5f, true, false, true, 7, 7, false},
      {"cancelled", 40, true, false, false, 40, 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mosaic4Last() = SMosaic4Last{};
    CLayerData& layer = *paper().getLayerData(paper().ActiveLayer());
    // The lock is set on the layer before the core is built, and the record's data1 follows it.
    layer.SetLockTransparent(c.lock);
    CFlt4Core core(*window_->FilterWindow(), paper().FlowImage(), paper().ActiveLayer(),
                   &FilterMosaic4, true);
    ASSERT_TRUE(core.CheckParams());
    testsupport::ScriptedModalRunner runner;
    sFltObj2 shown{};
    runner.Then([&](QDialog& d) {
      auto& form = static_cast<TFormMosaic4&>(d);
      SetFilterNumRow(form.L, c.value);
      // ReadControls brings FCurParam up to date with the row, so the record can be captured
      // before the button closes the form.
      form.ReadControls();
      shown = form.FCurParam;
      form.SetPreviewChecked(c.preview);
      (c.ok ? form.ButtonOK : form.ButtonCancel)->click();
      return int(c.ok ? mrOk : mrCancel);
    });
    sFltObj2 rec{};
    EXPECT_EQ(showMosaic4Dialog(rec, core), c.ok);
    EXPECT_EQ(shown.data0.all, c.record);
    EXPECT_EQ(shown.data1.all, c.lock ? 1 : 0);
    if (c.ok) EXPECT_EQ(rec.data0.all, c.record);
    EXPECT_EQ(Mosaic4Last().size, c.last);
    EXPECT_EQ(Mosaic4Last().preview, c.lastPreview);

    sFltObj2 again{};
    ASSERT_TRUE(loadLastMosaic4Params(again, core));
    EXPECT_EQ(again.data0.all, c.last);
    EXPECT_EQ(again.data1.all, c.lock ? 1 : 0);

    int32_t reopened = 0;
    bool reopenedPreview = false;
    // The next dialog the runner meets is the reopened one. It reads the size and switch shown
    // there and then cancels, leaving the remembered values unchanged.
    runner.Then([&](QDialog& d) {
      auto& form = static_cast<TFormMosaic4&>(d);
      reopened = FilterRoundNum(form.L.Num.GetValue());
      reopenedPreview = form.GetPreviewChecked();
      return int(mrCancel);
    });
    EXPECT_FALSE(showMosaic4Dialog(rec, core));
    EXPECT_EQ(reopened, c.last);
    EXPECT_EQ(reopenedPreview, c.lastPreview);
    // The layer belongs to the fixture's document, so the lock is cleared to keep it from carrying
    // over past this case.
    layer.SetLockTransparent(false);
  }
}

}  // namespace mosaic4_dialog_test
