/*
 * Drives the lighting, custom kernel and zoom blur filter dialogs by script and checks the
 * parameter records they give. Each Run helper queues one step on a ScriptedModalRunner and then
 * calls the dialog's show function. That step plays the user on the form, clicks OK when the
 * answer is mrOk, and returns the answer. The fixture clears every remembered value and the
 * preview run counter before it builds the 64 x 48 document, so no test sees another test's
 * confirmed values. Tests compare the record on OK, what the load-last functions give for the
 * repeat, and what a reopened or cancelled dialog leaves behind. The preview timer tests move a
 * TManualClock by hand and call TimerUpdateTimer directly, so each delay is an exact count of
 * clock units.
 */
#include <gtest/gtest.h>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>

#include "gui/filters/kernel4Dialogs.h"
#include "gui/filters/lighting4Dialog.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/filterCore.h"
#include "main/filters/kernelFilters.h"
#include "main/filters/lightingFilter.h"
#include "main/filters/motionBlur.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/gui_filters/filterDialogFixture.h"

namespace light_kernel_dialogs_test {

// Angles in the light record are in radians while the dialog shows degrees, so expectations are
// written as degrees times kRad; for example 90 * kRad is pi / 2.
constexpr double kRad = std::numbers::pi / 180.0;

// The document previews the lighting dialog runs (it has no preview pane).
int gLightingRuns = 0;
// Forwards every call to filterLighting unchanged and counts it, so a test can see how many times
// the document preview was recomputed; SetUp sets the count back to 0 before each test.
bool CountingLighting(sFlt4Params* param, const void* obj, int32_t len) {
  ++gLightingRuns;
  return filterLighting(param, obj, len);
}

// A recorded document of 64 x 48 with one raster layer over the background;
// every remembered value these dialogs keep back at its start.
class LightKernelDialogs : public filterdialogtest::FilterDialogTest {
 protected:
  // The Qt application must exist before any dialog is built, and the remembered values must be
  // reset before MakeDocument, so that each test opens the dialogs on their defaults.
  void SetUp() override {
    testsupport::EnsureQtApp();
    Lighting4Last() = SLighting4Last{};
    resetCustomKernelDefaults();
    RadialBlur4Last() = SRadialBlur4Last{};
    gLightingRuns = 0;
    ASSERT_NO_FATAL_FAILURE(MakeDocument());
  }

};

// ---- Lighting

// Plays the user on the lighting dialog, then answers AResult.
bool RunLighting(CFlt4Core& ACore, SFilterLightParams& ARec,
                 const std::function<void(TFormLighting4&)>& APlay, int AResult) {
  // The runner's step runs while the dialog is modal; the static_cast depends on
  // showLighting4Dialog opening a TFormLighting4. On mrOk, the OK button is clicked before the
  // code is returned, so the form's own OK handling runs and fills the record; any other answer
  // closes the dialog without clicking anything.
  testsupport::ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    auto& form = static_cast<TFormLighting4&>(d);
    APlay(form);
    if (AResult == mrOk) form.ButtonOK->click();
    return AResult;
  });
  // In these tests the result is true after OK and false after Cancel; ARec is filled only on OK.
  return showLighting4Dialog(ARec, ACore);
}

// Presses at AFrom, moves through each point in turn and releases at the last one. With an empty
// list the release is at the press point, which the tests use as a single click on a handle.
void Drag(QWidget* AControl, QPoint AFrom, std::initializer_list<QPoint> ATo) {
  QTest::mousePress(AControl, Qt::LeftButton, Qt::NoModifier, AFrom);
  QPoint last = AFrom;
  for (const QPoint& p : ATo) {
    QTest::mouseMove(AControl, p);
    last = p;
  }
  QTest::mouseRelease(AControl, Qt::LeftButton, Qt::NoModifier, last);
}

TEST_F(LightKernelDialogs, LightingOpensWithThePointLightDefaultsAndOkGivesTheRecord) {
  auto core = Core(&filterLighting);
  SFilterLightParams rec{};
  ASSERT_TRUE(RunLighting(
      *core, rec,
      [](TFormLighting4& f) {
        // The 64 x 48 area in 160 x 120, centred; the marker in the middle.
        EXPECT_EQ(f.FPreview->TargetSize().x, 160);
        // The picture is scaled by 160 / 64 = 2.5 in both directions, because 48 * 2.5 = 120. With
        // the marker at the centre, x 104, the picture's left edge is at 104 - 80 = 24.
        EXPECT_EQ(f.FPreview->TargetSize().y, 120);
        EXPECT_EQ(f.FPreview->TargetPos().y, 44);
        EXPECT_EQ(f.FPreview->MarkerPos().x, 104);
        // A point light has no heading, so the heading edit is disabled for it.
        EXPECT_FALSE(f.H.Edit->isEnabled());
        // The X and Y offsets range over plus or minus the layer's width and height (64 and 48).
        EXPECT_EQ(f.X.Num.ValueMin(), -64.0f);
        EXPECT_EQ(f.Y.Num.ValueMax(), 48.0f);
      },
      mrOk));
  // head.data must point at this record's own light member, not at some other copy, for the filter
  // to read the light.
  EXPECT_EQ(rec.head.count, 1);
  EXPECT_EQ(rec.head.eachLen, kFltLightSize);
  EXPECT_EQ(rec.head.data, reinterpret_cast<const uint8_t*>(&rec.light));
  // data0 holds the ambient colour taken from the second colour cell, as the colour case below
  // shows; this is its default.
  EXPECT_EQ(uint32_t(rec.head.data0.all), 0xFFFFFEC7u);
  // data1 holds the lightness; its default is 0.
  EXPECT_EQ(rec.head.data1.all, 0);
  EXPECT_EQ(rec.light.kind, flkPoint);
  EXPECT_EQ(rec.light.power, 300);
  EXPECT_EQ(rec.light.range, 100);
  EXPECT_EQ(rec.light.color.all, 0xFFFCF9E9u);
  // posx and posy are fractions of the layer, so 0.5, 0.5 is its centre.
  EXPECT_FLOAT_EQ(rec.light.posx, 0.5f);
  EXPECT_FLOAT_EQ(rec.light.posy, 0.5f);
  EXPECT_EQ(rec.light.posz, 50);
  EXPECT_EQ(rec.light.wide, 0);
  // The record runs: the filter accepts what the dialog gives.
  EXPECT_TRUE(core->Filter(&rec.head, kFltObjComplexSize));
}

TEST_F(LightKernelDialogs, LightingTopViewDragsGiveTheRecords) {
  auto core = Core(&filterLighting);
  SFilterLightParams rec{};
  ASSERT_TRUE(RunLighting(
      *core, rec,
      [](TFormLighting4& f) {
        // Choosing the warm kind enables heading, tilt and spread, so the angle and spread drags
        // below take effect.
        f.CmbK->setCurrentIndex(lkWarm);
        TLightPreview* v = f.FPreview;
        // The position: from the centre 40 right and 20 up on a 160 x 120
        // picture of the 64 x 48 layer.
        Drag(v, QPoint(104, 104), {QPoint(124, 94), QPoint(144, 84)});
        // 40 picture pixels right is 40 * 64 / 160 = 16 layer pixels. 20 up is -20 * 48 / 120 =
        // -8, because Y is negative upward.
        EXPECT_FLOAT_EQ(f.X.Num.GetValue(), 16.0f);
        EXPECT_NEAR(f.Y.Num.GetValue(), -8.0f, 1e-4);
        // posx = 0.5 + X / 64, so 0.5 + 16 / 64 = 0.75; posy = 0.5 + Y / 48, so 0.5 - 8 / 48,
        // which equals 0.5 - 20 / 120.
        EXPECT_FLOAT_EQ(f.FCurData.posx, 0.75f);
        EXPECT_NEAR(f.FCurData.posy, 0.5f - 20.0f / 120, 1e-6);
        // The marker now at (144, 84); the drag measures from (143, 83), y up.
        // The angle: 12 pixels right gives heading 0, tilt 30; 24 up heading 90
        // and tilt 90; 30 pixels away still 90.
        Drag(v, QPoint(155, 83), {});
        EXPECT_NEAR(f.H.Num.GetValue(), 0.0f, 1e-4);
        EXPECT_NEAR(f.P.Num.GetValue(), 30.0f, 1e-3);
        Drag(v, QPoint(155, 83), {QPoint(143, 53)});
        EXPECT_NEAR(f.H.Num.GetValue(), 90.0f, 1e-4);
        EXPECT_FLOAT_EQ(f.P.Num.GetValue(), 90.0f);
        // The spread: onto the heading the minimum 3; at 45 degrees from it 90.
        Drag(v, QPoint(143, 51), {});
        EXPECT_FLOAT_EQ(f.F.Num.GetValue(), 3.0f);
        // The release point (163, 63) is 20 right and 20 up from the centre, which is 45 degrees
        // off the heading. The spread comes out as twice that angle, 90, as it does in the side
        // view below, where 30 degrees gives 60.
        Drag(v, QPoint(143, 51), {QPoint(175, 83), QPoint(163, 63)});
        EXPECT_NEAR(f.F.Num.GetValue(), 90.0f, 1e-3);
        // The side view follows the tilt and spread.
        EXPECT_FLOAT_EQ(f.FLight->Pitch(), 90.0f);
        EXPECT_NEAR(f.FLight->Diffuse(), 90.0f, 1e-3);
      },
      mrOk));
  EXPECT_EQ(rec.light.kind, flkWarm);
  EXPECT_FLOAT_EQ(rec.light.posx, 0.75f);
  // theta is the heading negated, in radians: heading 90 gives -pi / 2. phi is the tilt in
  // radians.
  EXPECT_NEAR(rec.light.theta, -90 * kRad, 1e-6);
  EXPECT_NEAR(rec.light.phi, 90 * kRad, 1e-6);
  EXPECT_EQ(rec.light.wide, 90);
  // The repeat: heading stored negated, tilt and spread as confirmed.
  EXPECT_EQ(Lighting4Last().heading, -90);
  EXPECT_EQ(Lighting4Last().tilt, 90);
  SFilterLightParams again{};
  // The repeat rebuilds the whole light from the remembered values. It also sets head.data to
  // point into the new record.
  ASSERT_TRUE(loadLastLighting4Params(again, *core));
  EXPECT_EQ(again.head.data, reinterpret_cast<const uint8_t*>(&again.light));
  EXPECT_TRUE(SameFltLight(again.light, rec.light));
}

TEST_F(LightKernelDialogs, LightingSideViewDragsGiveTheRecords) {
  auto core = Core(&filterLighting);
  SFilterLightParams rec{};
  ASSERT_TRUE(RunLighting(
      *core, rec,
      [](TFormLighting4& f) {
        // A spot light enables tilt and spread in the side view.
        f.CmbK->setCurrentIndex(lkSpot);
        TLightControl* s = f.FLight;
        // Height: the light handle dragged to the middle of the inner area
        // (38 + 132 / 2) is half of Z's range.
        const TPoint l0 = s->Handles().Light;
        // The light handle is dragged straight down to y 104. Distance is the handle's fraction of
        // the inner height, and D is Distance times 300: 0.5 gives 150, and 1.0 in the next test
        // gives 300.
        Drag(s, QPoint(l0.x, l0.y), {QPoint(l0.x, 104)});
        EXPECT_FLOAT_EQ(s->Distance(), 0.5f);
        EXPECT_FLOAT_EQ(f.D.Num.GetValue(), 150.0f);
        const TPoint l = s->Handles().Light;
        EXPECT_EQ(l.y, 104);
        // Tilt: the handle 24 below the light, dragged to its right: 90; below
        // and right: 45.
        Drag(s, QPoint(l.x, l.y + 24), {QPoint(l.x + 30, l.y)});
        EXPECT_FLOAT_EQ(f.P.Num.GetValue(), 90.0f);
        Drag(s, QPoint(l.x + 24, l.y), {QPoint(l.x + 20, l.y + 20)});
        EXPECT_NEAR(f.P.Num.GetValue(), 45.0f, 1e-4);
        // Spread: on the tilt direction the minimum 3, at right angles 180, at 30
        // degrees from it 60.
        Drag(s, QPoint(l.x + 23, l.y + 23), {});
        EXPECT_FLOAT_EQ(f.F.Num.GetValue(), 3.0f);
        Drag(s, QPoint(l.x + 23, l.y + 23), {QPoint(l.x + 30, l.y - 30)});
        EXPECT_FLOAT_EQ(f.F.Num.GetValue(), 180.0f);
        // 30 degrees from the tilt direction: a pointer at -15 degrees.
        Drag(s, QPoint(l.x + 23, l.y + 23), {QPoint(l.x + 30, l.y + 8)});
        EXPECT_NEAR(f.F.Num.GetValue(), 60.0f, 0.5f);
        // The top view follows the side view.
        EXPECT_NEAR(f.FPreview->Pitch(), 45.0f, 1e-4);
        // The top view's Z follows the D edit, so both views show the same height.
        EXPECT_EQ(f.FPreview->Z(), 150);
      },
      mrOk));
  EXPECT_EQ(rec.light.kind, flkSpot);
  EXPECT_EQ(rec.light.posz, 150);
  EXPECT_NEAR(rec.light.phi, 45 * kRad, 1e-6);
  // The record keeps the spread as a whole number, so it is compared to within 1.
  EXPECT_NEAR(rec.light.wide, 60, 1);
}

TEST_F(LightKernelDialogs, LightingPointLightDragsOnlyTheDistanceAndPosition) {
  auto core = Core(&filterLighting);
  SFilterLightParams rec{};
  ASSERT_TRUE(RunLighting(
      *core, rec,
      [](TFormLighting4& f) {
        // On the angle ring of a point light the press still moves the light.
        Drag(f.FPreview, QPoint(116, 104), {});
        EXPECT_NEAR(f.X.Num.GetValue(), 64.0f * 12 / 160, 1e-4);
        EXPECT_FLOAT_EQ(f.P.Num.GetValue(), 0.0f);
        const TPoint l = f.FLight->Handles().Light;
        // The press is 24 right of the light handle, where a tilt handle would be. For a point
        // light it drags the height instead: y 38 is the top of the inner area, so Distance
        // becomes 1.0 and the tilt stays 0.
        Drag(f.FLight, QPoint(l.x + 24, l.y), {QPoint(l.x + 24, 38)});
        EXPECT_FLOAT_EQ(f.FLight->Distance(), 1.0f);
        EXPECT_FLOAT_EQ(f.FLight->Pitch(), 0.0f);
        EXPECT_FLOAT_EQ(f.D.Num.GetValue(), 300.0f);
      },
      mrOk));
  EXPECT_EQ(rec.light.posz, 300);
  EXPECT_EQ(rec.light.phi, 0.0f);
  EXPECT_EQ(rec.light.wide, 0);
}

TEST_F(LightKernelDialogs, LightingControlsGiveTheRecords) {
  // Each case plays the form and then checks the record confirmed with OK; what names the case in
  // failure output.
  struct Case {
    const char* what;
    std::function<void(TFormLighting4&)> play;
    std::function<void(const SFilterLightParams&)> check;
  };
  const Case cases[] = {
      {"spot defaults",
       [](TFormLighting4& f) {
         // Switching the kind loads that kind's own defaults, for example power 180 and range 200
         // for a spot light, and its control states.
         f.CmbK->setCurrentIndex(lkSpot);
         EXPECT_TRUE(f.H.Edit->isEnabled());
         EXPECT_TRUE(f.F.Edit->isEnabled());
         EXPECT_EQ(f.F.Num.ValueMin(), 3.0f);
       },
       [](const SFilterLightParams& r) {
         EXPECT_EQ(r.light.kind, flkSpot);
         EXPECT_EQ(r.light.power, 180);
         EXPECT_EQ(r.light.range, 200);
         EXPECT_NEAR(r.light.theta, -120 * kRad, 1e-6);
         EXPECT_NEAR(r.light.phi, 30 * kRad, 1e-6);
         EXPECT_EQ(r.light.wide, 10);
       }},
      {"spot, then the defaults button selects the point light again",
       [](TFormLighting4& f) {
         f.CmbK->setCurrentIndex(lkSpot);
         f.ButtonD->click();
         EXPECT_EQ(f.CmbK->currentIndex(), lkPoint);
         EXPECT_FALSE(f.H.Edit->isEnabled());
         EXPECT_FALSE(f.P.Edit->isEnabled());
         EXPECT_FALSE(f.F.Edit->isEnabled());
         EXPECT_FALSE(f.H.Label->isEnabled());
       },
       [](const SFilterLightParams& r) {
         EXPECT_EQ(r.light.kind, flkPoint);
         EXPECT_EQ(r.light.power, 300);
         EXPECT_EQ(r.light.theta, 0.0f);
         EXPECT_EQ(r.light.wide, 0);
       }},
      {"heading typed as 190 shows -170",
       [](TFormLighting4& f) {
         // 190 is outside -180..180 and wraps to 190 - 360 = -170. Negated and in radians that is
         // 170 * kRad in the record, and the repeat stores the heading as 170.
         f.CmbK->setCurrentIndex(lkWarm);
         (void)f.H.Num.SetString(nullptr, "190");
         EXPECT_FLOAT_EQ(f.H.Num.GetValue(), -170.0f);
         EXPECT_FLOAT_EQ(f.FPreview->Heading(), -170.0f);
       },
       [](const SFilterLightParams& r) {
         EXPECT_NEAR(r.light.theta, 170 * kRad, 1e-6);
         EXPECT_EQ(Lighting4Last().heading, 170);
       }},
      {"X and Y offsets, lightness, intensity by its trackbar",
       [](TFormLighting4& f) {
         // X -32 gives posx 0.5 - 32 / 64 = 0. Y 12 gives posy 0.5 + 12 / 48 = 0.75. The top
         // view's X is the plain fraction -32 / 64 = -0.5.
         f.X.Num.SetValue(-32);
         f.Y.Num.SetValue(12);
         f.L.Num.SetValue(-40.5f);
         // The intensity trackbar at its end gives the maximum, 500; the side view shows it
         // divided by 100, as 5.0.
         f.I.Track->SetPosition(1.0f);
         EXPECT_FLOAT_EQ(f.I.Num.GetValue(), 500.0f);
         EXPECT_FLOAT_EQ(f.FLight->Intensity(), 5.0f);
         EXPECT_EQ(f.FPreview->Intensity(), 500);
         EXPECT_FLOAT_EQ(f.FPreview->X(), -0.5f);
       },
       [](const SFilterLightParams& r) {
         EXPECT_FLOAT_EQ(r.light.posx, 0.0f);
         EXPECT_FLOAT_EQ(r.light.posy, 0.75f);
         EXPECT_EQ(r.head.data1.all, -41);  // halves away from zero
         EXPECT_EQ(r.light.power, 500);
       }},
      {"colours are taken with alpha 255",
       [](TFormLighting4& f) {
         // FromBGRA is given colours with alpha 0x00 and 0x12; the dialog forces alpha to 0xFF for
         // both the light colour and the ambient colour.
         f.FCell1->SetSelectColor(Color32ToPickerColor(TColor32::FromBGRA(0x00FF0000u)));
         f.FCell2->SetSelectColor(Color32ToPickerColor(TColor32::FromBGRA(0x12003456u)));
         EXPECT_EQ(f.FPreview->SourceColor(), 0xFFFF0000u);
         EXPECT_EQ(f.FPreview->AmbientColor(), 0xFF003456u);
       },
       [](const SFilterLightParams& r) {
         EXPECT_EQ(r.light.color.all, 0xFFFF0000u);
         EXPECT_EQ(uint32_t(r.head.data0.all), 0xFF003456u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resetting the remembered values and building a new core for each case keeps one case's OK
    // from changing the next case's start.
    Lighting4Last() = SLighting4Last{};
    auto core = Core(&filterLighting);
    SFilterLightParams rec{};
    ASSERT_TRUE(RunLighting(*core, rec, c.play, mrOk));
    c.check(rec);
  }
}

TEST_F(LightKernelDialogs, LightingRepeatAfterOkAfterCancelAndReopen) {
  auto core = Core(&filterLighting);
  // At start the repeat gives the point light's defaults.
  SFilterLightParams start{};
  // Before any OK the repeat already gives a complete point light record, built from the defaults.
  ASSERT_TRUE(loadLastLighting4Params(start, *core));
  EXPECT_EQ(start.light.power, 300);
  EXPECT_FLOAT_EQ(start.light.posx, 0.5f);
  EXPECT_EQ(uint32_t(start.head.data0.all), 0xFFFFFEC7u);

  SFilterLightParams rec{};
  ASSERT_TRUE(RunLighting(
      *core, rec,
      [](TFormLighting4& f) {
        f.CmbK->setCurrentIndex(lkSpot);
        // The tilt 12.4 and heading -45.5 are not whole numbers, so the rounding done by the
        // repeat can be seen. The record itself keeps 12.4.
        f.P.Num.SetValue(12.4f);
        f.F.Num.SetValue(33);
        f.H.Num.SetValue(-45.5f);
        f.SetPreviewChecked(false);
      },
      mrOk));
  EXPECT_NEAR(rec.light.phi, float(12.4 * kRad), 1e-6);
  SFilterLightParams again{};
  ASSERT_TRUE(loadLastLighting4Params(again, *core));
  // The repeat rounds the tilt and heading to whole degrees.
  EXPECT_NEAR(again.light.phi, 12 * kRad, 1e-6);
  // Heading -45.5, negated and rounded away from zero, becomes 46, whichever of the two is done
  // first.
  EXPECT_NEAR(again.light.theta, 46 * kRad, 1e-6);
  EXPECT_EQ(again.light.wide, 33);
  EXPECT_FALSE(Lighting4Last().preview);

  // Cancel: nothing remembered, false.
  const SLighting4Last before = Lighting4Last();
  SFilterLightParams cancelled{};
  EXPECT_FALSE(RunLighting(
      *core, cancelled,
      [](TFormLighting4& f) {
        // Reopening shows the defaults, not the last values; the switch is the
        // remembered one.
        EXPECT_EQ(f.CmbK->currentIndex(), lkPoint);
        EXPECT_FLOAT_EQ(f.I.Num.GetValue(), 300.0f);
        EXPECT_FALSE(f.GetPreviewChecked());
        f.CmbK->setCurrentIndex(lkWarm);
      },
      mrCancel));
  const SLighting4Last& after = Lighting4Last();
  EXPECT_EQ(after.kind, before.kind);
  EXPECT_EQ(after.tilt, before.tilt);
  EXPECT_EQ(after.heading, before.heading);
  EXPECT_EQ(after.spread, before.spread);
  EXPECT_EQ(after.intensity, before.intensity);
  EXPECT_EQ(after.preview, before.preview);
  // Neither the cancelled dialog nor the repeat leaves the core with unapplied changes.
  EXPECT_FALSE(core->IsDirty());
}

TEST_F(LightKernelDialogs, LightingUpdateModes) {
  // The manual clock starts at 1000, and the timer's wait is measured only in the units that
  // Advance adds.
  TManualClock clock(1000);
  auto core = Core(&CountingLighting);
  SFilterLightParams rec{};
  ASSERT_TRUE(RunLighting(
      *core, rec,
      [&](TFormLighting4& f) {
        f.FormShow();  // the first preview with the remembered switch (on)
        EXPECT_EQ(gLightingRuns, 1);
        // A drag of the marker waits for the pause.
        Drag(f.FPreview, QPoint(104, 104), {QPoint(110, 104), QPoint(120, 104)});
        EXPECT_TRUE(f.TimerUpdate->isActive());
        // The preview fires only once 100 units have passed since the drag: at 99 it waits, at 100
        // it runs.
        clock.Advance(99);
        f.TimerUpdateTimer();
        EXPECT_EQ(gLightingRuns, 1);
        clock.Advance(1);
        f.TimerUpdateTimer();
        EXPECT_EQ(gLightingRuns, 2);
        EXPECT_FALSE(f.TimerUpdate->isActive());
        // An edit postpones it again on every change.
        f.I.Num.SetValue(200);
        clock.Advance(60);
        f.I.Num.SetValue(210);
        clock.Advance(60);
        f.TimerUpdateTimer();
        EXPECT_EQ(gLightingRuns, 2);
        clock.Advance(40);
        f.TimerUpdateTimer();
        EXPECT_EQ(gLightingRuns, 3);
        // The kind, the colour cells and the defaults button recompute at once.
        f.CmbK->setCurrentIndex(lkSpot);
        EXPECT_EQ(gLightingRuns, 4);
        EXPECT_FALSE(f.TimerUpdate->isActive());
        f.FCell2->SetSelectColor(Color32ToPickerColor(TColor32::FromBGRA(0xFF102030u)));
        EXPECT_EQ(gLightingRuns, 5);
        // The defaults button reset the kind to point, but the ambient colour set just before
        // stays in the record, as the check after OK shows.
        f.ButtonD->click();
        EXPECT_EQ(gLightingRuns, 6);
        // Nothing changed: nothing recomputed.
        f.ButtonD->click();
        EXPECT_EQ(gLightingRuns, 6);
      },
      mrOk));
  EXPECT_EQ(rec.light.kind, flkPoint);
  EXPECT_EQ(uint32_t(rec.head.data0.all), 0xFF102030u);
}

TEST_F(LightKernelDialogs, LightingEdgeAreas) {
  struct Case {
    int32_t w, h, pw, ph;
  };
  // Each case gives the document size and the expected picture size. 1000 x 10 scales to 160 x
  // 1.6, which is shown as 2 rows; 1 x 1000 scales to 0.16 x 160, which is kept at 1 column.
  // Neither side drops to zero.
  const Case cases[] = {{1000, 10, 160, 2}, {1, 1000, 1, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    // Each case builds its own window and document at the odd size, reusing the fixture's settings
    // and layer dialogs, and creates a layer so there is an active raster layer to filter.
    TDrawWindow window(settings_);
    window.SetLayerDialogs(dialogs_);
    TPaper& p = *window.paper();
    ASSERT_TRUE(p.eventEditCreate("edge", p.FlowImage(), c.w, c.h, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(window.createLayerDlg());
    CFlt4Core core(*window.FilterWindow(), p.FlowImage(), p.ActiveLayer(), &filterLighting, true);
    // The core must pass CheckParams before the dialog may run on it.
    ASSERT_TRUE(core.CheckParams());
    SFilterLightParams rec{};
    ASSERT_TRUE(RunLighting(
        core, rec,
        [&](TFormLighting4& f) {
          EXPECT_EQ(f.FPreview->TargetSize().x, c.pw);
          EXPECT_EQ(f.FPreview->TargetSize().y, c.ph);
          EXPECT_EQ(f.FPreview->LitPicture().Width(), c.pw);
          EXPECT_EQ(f.FPreview->LitPicture().Height(), c.ph);
        },
        mrOk));
  }
}

// ---- Custom kernel

bool RunCustom(CFlt4Core& ACore, SFilterCustomParams& ARec,
               const std::function<void(TFormCustom4&)>& APlay, int AResult) {
  // Works the same way as RunLighting, for the custom kernel form.
  testsupport::ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    auto& form = static_cast<TFormCustom4&>(d);
    APlay(form);
    if (AResult == mrOk) form.ButtonOK->click();
    return AResult;
  });
  return showCustom4Dialog(ARec, ACore);
}

TEST_F(LightKernelDialogs, CustomKernelRecordsRepeatAndReopen) {
  auto core = Core(&FilterCustom4);
  // At start: the default kernel, divisor 4, offset 0.
  SFilterCustomParams start{};
  ASSERT_TRUE(loadLastCustom4Params(start, *core));
  EXPECT_EQ(start.head.data, reinterpret_cast<const uint8_t*>(&start.kernel));
  EXPECT_EQ(start.head.eachLen, kFltCustomSize);
  // The repeat at start gives the default matrix, with divisor 4 and offset 0.
  EXPECT_EQ(std::memcmp(start.kernel.matrix, CustomKernelDefaultMatrix(), sizeof(AMatrix)), 0);
  EXPECT_EQ(start.kernel.matrix[7], -3);
  EXPECT_EQ(start.kernel.scale, 4);

  SFilterCustomParams rec{};
  ASSERT_TRUE(RunCustom(
      *core, rec,
      [](TFormCustom4& f) {
        // The matrix is 5 x 5 in row order, indices 0 to 24, so index 12 is the centre.
        EXPECT_EQ(f.FCurData.matrix[12], 4);
        EXPECT_EQ(f.NumM[6].ValueDefault(), -2.0f);
        // The grid: 42 apart across, 28 down, from (16, 248).
        EXPECT_EQ(f.EditM[7]->geometry(), QRect(16 + 42 * 2, 248 + 28, 40, 20));
        f.NumM[0].SetValue(1000);  // held to 999
        // -2.5 is rounded half away from zero, to -3 in the record.
        f.NumM[24].SetValue(-2.5f);
        (void)f.NumS.SetString(nullptr, "0");  // the minimum is 1
        f.NumO.SetValue(-12);
        EXPECT_TRUE(f.GetPreviewChecked());
        f.SetPreviewChecked(false);
        EXPECT_FLOAT_EQ(f.NumM[0].GetValue(), 999.0f);
        EXPECT_FLOAT_EQ(f.NumS.GetValue(), 1.0f);
      },
      mrOk));
  EXPECT_EQ(rec.head.data, reinterpret_cast<const uint8_t*>(&rec.kernel));
  EXPECT_EQ(rec.head.count, 1);
  EXPECT_EQ(rec.kernel.matrix[0], 999);
  EXPECT_EQ(rec.kernel.matrix[24], -3);
  EXPECT_EQ(rec.kernel.matrix[12], 4);
  EXPECT_EQ(rec.kernel.scale, 1);
  EXPECT_EQ(rec.kernel.offset, -12);
  EXPECT_TRUE(core->Filter(&rec.head, kFltObjComplexSize));

  SFilterCustomParams again{};
  ASSERT_TRUE(loadLastCustom4Params(again, *core));
  // The repeat gives back the exact kernel that was confirmed, byte for byte.
  EXPECT_EQ(std::memcmp(&again.kernel, &rec.kernel, sizeof rec.kernel), 0);

  // Reopened with the last values; Cancel keeps them.
  SFilterCustomParams cancelled{};
  EXPECT_FALSE(RunCustom(
      *core, cancelled,
      [](TFormCustom4& f) {
        EXPECT_FLOAT_EQ(f.NumM[0].GetValue(), 999.0f);
        EXPECT_FLOAT_EQ(f.NumO.GetValue(), -12.0f);
        EXPECT_FALSE(f.GetPreviewChecked());
        f.NumM[0].SetValue(5);
        f.SetPreviewChecked(true);
      },
      mrCancel));
  // Cancel keeps the values confirmed earlier: the matrix change to 5 and the preview switch being
  // turned on are both dropped.
  EXPECT_EQ(Custom4Last().matrix[0], 999);
  EXPECT_FALSE(Custom4Last().preview);
  // resetCustomKernelDefaults sets the remembered kernel back to its defaults: matrix[0] 0 and
  // divisor 4.
  resetCustomKernelDefaults();
  EXPECT_EQ(Custom4Last().matrix[0], 0);
  EXPECT_EQ(Custom4Last().scale, 4);
}

TEST_F(LightKernelDialogs, CustomKernelEveryChangeWaitsForThePause) {
  TManualClock clock(500);
  auto core = Core(&FilterCustom4);
  SFilterCustomParams rec{};
  ASSERT_TRUE(RunCustom(
      *core, rec,
      [&](TFormCustom4& f) {
        // Before FormShow, SyncControl reports that the update is to come later; FormShow then
        // runs the first preview and leaves the core dirty.
        EXPECT_EQ(f.SyncControl(nullptr), kFilterUpdateLater);
        f.FormShow();
        EXPECT_TRUE(core->IsDirty());
        f.NumM[3].SetValue(7);
        EXPECT_TRUE(f.TimerUpdate->isActive());
        // FPreData is what the preview was last given. A change reaches it only after 100 clock
        // units without another change.
        EXPECT_EQ(f.FPreData.matrix[3], 0);  // not handed over yet
        clock.Advance(100);
        f.TimerUpdateTimer();
        EXPECT_EQ(f.FPreData.matrix[3], 7);
        EXPECT_FALSE(f.TimerUpdate->isActive());
      },
      mrOk));
  EXPECT_EQ(rec.kernel.matrix[3], 7);
}

// ---- Zoom blur

bool RunRadial(CFlt4Core& ACore, sFltObj2& ARec,
               const std::function<void(TFormRadialBlur4&)>& APlay, int AResult) {
  // Works the same way as RunLighting, for the zoom blur form.
  testsupport::ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    auto& form = static_cast<TFormRadialBlur4&>(d);
    APlay(form);
    if (AResult == mrOk) form.ButtonOK->click();
    return AResult;
  });
  return showRadialBlur4Dialog(ARec, ACore);
}

TEST_F(LightKernelDialogs, ZoomBlurControlsGiveTheRecords) {
  struct Case {
    const char* what;
    std::function<void(TFormRadialBlur4&)> play;
    // x and y are the expected centre offsets in data0.s0 and data0.s1; amount is expected in
    // data1.b0.
    int16_t x, y;
    uint8_t amount;
  };
  const Case cases[] = {
      {"opens centred, the document preview off on the first use",
       [](TFormRadialBlur4& f) { EXPECT_FALSE(f.GetPreviewChecked()); }, 0, 0, 1},
      {"typed offsets outside half the rectangle are held",
       [](TFormRadialBlur4& f) {
         (void)f.NumL.SetString(nullptr, "100");
         // The offsets are limited to half the 64 x 48 rectangle: 100 is held to 32, and -5.5
         // rounds away from zero to -6, inside -24..24.
         f.NumT.SetValue(-5.5f);
         EXPECT_FLOAT_EQ(f.TrackLT->HorzPos(), 1.0f);  // the position control follows
       },
       32, -6, 1},
      {"a press in the control's frame is the left edge",
       [](TFormRadialBlur4& f) {
         // (0, 44) is on the control's frame, left of its inner area, and is taken as the left
         // edge. Moving to y 87 reaches the bottom, so y is positive downward and reaches 24.
         QTest::mousePress(f.TrackLT, Qt::LeftButton, Qt::NoModifier, QPoint(0, 44));
         EXPECT_TRUE(f.TrackLT->Down());
         QTest::mouseMove(f.TrackLT, QPoint(0, 87));
         QTest::mouseRelease(f.TrackLT, Qt::LeftButton, Qt::NoModifier, QPoint(0, 87));
         EXPECT_FALSE(f.TrackLT->Down());
         EXPECT_FLOAT_EQ(f.TrackLT->HorzPos(), 0.0f);
       },
       -32, 24, 1},
      {"the amount by its trackbar",
       [](TFormRadialBlur4& f) {
         f.A.Track->SetPosition(1.0f);
         EXPECT_FLOAT_EQ(f.A.Num.GetValue(), 100.0f);
       },
       0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadialBlur4Last() = SRadialBlur4Last{};
    auto core = Core(&FilterZoomBlur4);
    sFltObj2 rec{};
    ASSERT_TRUE(RunRadial(*core, rec, c.play, mrOk));
    EXPECT_EQ(rec.data0.s0, c.x);
    EXPECT_EQ(rec.data0.s1, c.y);
    EXPECT_EQ(rec.data1.b0, c.amount);
    // b1, b2 and b3 of data1 take the same values in every case.
    EXPECT_EQ(rec.data1.b1, 0);
    EXPECT_EQ(rec.data1.b2, 1);
    EXPECT_EQ(rec.data1.b3, 0);
    // On OK the remembered offsets and amount are the ones in the record.
    EXPECT_EQ(RadialBlur4Last().x, c.x);
    EXPECT_EQ(RadialBlur4Last().y, c.y);
    EXPECT_EQ(RadialBlur4Last().amount, c.amount);
  }
}

TEST_F(LightKernelDialogs, ZoomBlurRepeatAfterOkCancelAndOnAnotherRectangle) {
  auto core = Core(&FilterZoomBlur4);
  struct Case {
    const char* what;
    SRadialBlur4Last last;
    bool ok;
    int16_t x, y;
  };
  // The aggregate values are x, y, reference width, reference height, amount and preview, in that
  // order. Remembered offsets are scaled by the current size divided by the reference size: 10 *
  // 64 / 32 = 20 and -6 * 48 / 24 = -12.
  const Case cases[] = {
      {"at start: 256 x 256, offsets 0", SRadialBlur4Last{}, true, 0, 0},
      {"a rectangle twice as wide places the centre twice as far",
       SRadialBlur4Last{10, -6, 32, 24, 5, false}, true, 20, -12},
      {"a remembered 0 stays 0", SRadialBlur4Last{0, 3, 32, 48, 5, false}, true, 0, 3},
      {"no reference width: refused", SRadialBlur4Last{10, 10, 0, 24, 5, false}, false, 0, 0},
      {"a negative reference height: refused", SRadialBlur4Last{10, 10, 32, -1, 5, false}, false, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadialBlur4Last() = c.last;
    sFltObj2 rec{};
    // A reference width or height of 0 or less makes the load fail, since there is no size to
    // scale from.
    EXPECT_EQ(loadLastRadialBlur4Params(rec, *core), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(rec.data0.s0, c.x);
    EXPECT_EQ(rec.data0.s1, c.y);
    EXPECT_EQ(rec.data1.b0, c.last.amount);
    EXPECT_EQ(rec.data1.b2, 1);
    // The reference is now the current rectangle.
    EXPECT_EQ(RadialBlur4Last().refWidth, 64);
    EXPECT_EQ(RadialBlur4Last().refHeight, 48);
  }

  // Opening and cancelling makes the current rectangle the reference while
  // the remembered offsets stay.
  RadialBlur4Last() = SRadialBlur4Last{10, -6, 32, 24, 7, true};
  sFltObj2 cancelled{};
  EXPECT_FALSE(RunRadial(
      *core, cancelled,
      [](TFormRadialBlur4& f) {
        // The dialog opens centred with the remembered amount and switch.
        EXPECT_FLOAT_EQ(f.NumL.GetValue(), 0.0f);
        EXPECT_FLOAT_EQ(f.NumL.ValueMax(), 32.0f);
        EXPECT_FLOAT_EQ(f.NumT.ValueMin(), -24.0f);
        EXPECT_FLOAT_EQ(f.A.Num.GetValue(), 7.0f);
        EXPECT_TRUE(f.GetPreviewChecked());
        f.NumL.SetValue(3);
      },
      mrCancel));
  EXPECT_EQ(RadialBlur4Last().refWidth, 64);
  EXPECT_EQ(RadialBlur4Last().refHeight, 48);
  EXPECT_EQ(RadialBlur4Last().x, 10);
  EXPECT_EQ(RadialBlur4Last().amount, 7);
  sFltObj2 rec{};
  // The reference now equals the current rectangle, so the remembered 10 and -6 come back
  // unscaled.
  ASSERT_TRUE(loadLastRadialBlur4Params(rec, *core));
  EXPECT_EQ(rec.data0.s0, 10);
  EXPECT_EQ(rec.data0.s1, -6);
  EXPECT_FALSE(core->IsDirty());
}

TEST_F(LightKernelDialogs, ZoomBlurUpdateModes) {
  TManualClock clock(0);
  auto core = Core(&FilterZoomBlur4);
  sFltObj2 rec{};
  ASSERT_TRUE(RunRadial(
      *core, rec,
      [&](TFormRadialBlur4& f) {
        // SyncControl with the record needs no update of the preview here.
        EXPECT_EQ(f.SyncControl(&rec), kFilterUpdateNone);
        f.NumL.SetValue(-10);
        EXPECT_TRUE(f.TimerUpdate->isActive());
        // The preview still has 0 until 100 clock units pass after the change.
        EXPECT_EQ(f.FPreParam.data0.s0, 0);
        clock.Advance(100);
        f.TimerUpdateTimer();
        EXPECT_EQ(f.FPreParam.data0.s0, -10);
        // (87, 87) is the bottom-right corner of the control's inner area: offsets 32 and 24. The
        // press sets the edits at once and starts the timer.
        QTest::mousePress(f.TrackLT, Qt::LeftButton, Qt::NoModifier, QPoint(87, 87));
        EXPECT_TRUE(f.TimerUpdate->isActive());
        EXPECT_FLOAT_EQ(f.NumL.GetValue(), 32.0f);
        EXPECT_FLOAT_EQ(f.NumT.GetValue(), 24.0f);
        QTest::mouseRelease(f.TrackLT, Qt::LeftButton, Qt::NoModifier, QPoint(87, 87));
      },
      mrOk));
  // OK takes the controls' current values even though the timer never fired after the press.
  EXPECT_EQ(rec.data0.s0, 32);
  EXPECT_EQ(rec.data0.s1, 24);
}

}  // namespace light_kernel_dialogs_test
