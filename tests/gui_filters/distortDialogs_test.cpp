/*
 * Drives the distort and generator filter dialogs (polar coordinates, wave, twirl, tiles, clouds
 * and rocks, plasma, floor) through scripted modal runs. Each test checks the record a dialog
 * confirms, the values it remembers and what the repeat loaders rebuild from them. The fixture
 * clears every remembered struct, installs a tool-colour reader and builds a 64 x 48 document. Run
 * then makes a fresh filter core and shows the dialog while a step function plays the user. A
 * manual clock stands in for time: it supplies the seeds and decides when the update timer fires,
 * which lets tests tell immediate previews from ones delayed by a pause.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGroupBox>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/filters/distort4Dialogs.h"
#include "gui/filters/floor4Dialog.h"
#include "gui/filters/generator4Dialogs.h"
#include "gui/forms/messageDlgs.h"
#include "main/brush/toolModel.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/files/imageFile.h"
#include "main/filters/cloudsFilters.h"
#include "main/filters/distortFilters.h"
#include "main/filters/filterCore.h"
#include "main/filters/floorFilter.h"
#include "main/filters/tilesFilter.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/presets/fileDialog.h"
#include "main/shell/appProfile.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/gui_filters/filterDialogFixture.h"

namespace distort_dialogs_test {

// Tool foreground used throughout; its channels differ from the background's so a swapped colour
// shows up in any comparison.
constexpr TColor32 kForeground = MakeColor32(30, 20, 10, 255);
constexpr TColor32 kBackground = MakeColor32(100, 150, 200, 255);

// Packs a colour, with its alpha replaced, into the signed 32-bit word the records store. For
// example, Word(kForeground, 128) keeps 30, 20, 10 and puts 128 in alpha, which matches a 50 %
// opacity.
int32_t Word(TColor32 c, uint8_t alpha = 255) {
  c.a = alpha;
  return int32_t(c.bgra());
}

// Converts to the picker form that colour cells take in SetSelectColor.
TColorPickerValue Picker(TColor32 c) { return Color32ToPickerColor(c); }

// The document preview has caught up with the controls.
template <class TForm>
bool Previewed(TForm& f) {
  // Compares the record built from the controls with the one last sent to the preview.
  return SameFilterRecord(f.FCurParam, f.FPreParam);
}

// A recorded document with one raster layer over the background, the tool
// window's colours fixed, every dialog's remembered values at their start.
class DistortDialogs : public filterdialogtest::FilterDialogTest {
 protected:
  // Qt must exist before any form is built. The remembered structs are reset so no test sees
  // another test's confirmed values. The tool colours are set before the document so dialogs read
  // kForeground and kBackground.
  void SetUp() override {
    testsupport::EnsureQtApp();
    PolarCoordinates4Last() = SPolarCoordinates4Last{};
    Wave4Last() = SWave4Last{};
    Twirl4Last() = STwirl4Last{};
    Tiles4Last() = STiles4Last{};
    Clouds4Last() = SClouds4Last{};
    Plasma4Last() = SPlasma4Last{};
    Floor4Last() = SFloor4Last{};
    SetToolColors(kForeground, kBackground);
    // The clouds width limit of 64 and the floor source size of 64 x 48 both come from this
    // document size.
    MakeDocument(64, 48);
  }
  // Clears the reader so later code falls back to black and white, as
  // ToolColoursWithoutAReaderAreBlackAndWhite checks.
  void TearDown() override { SetFilterToolColors(nullptr); }

  // The core goes before the window it works in.
  void MakeDocument(int32_t w, int32_t h) {
    // CloudsSizeFollowsTheLayerWidth calls this again mid-test, so the old core must be gone
    // before the document is rebuilt.
    core_.reset();
    FilterDialogTest::MakeDocument(w, h);
  }
  static void SetToolColors(TColor32 fg, TColor32 bg) {
    // The lambda captures both colours by value, so the reader stays valid after this call
    // returns.
    SetFilterToolColors([fg, bg] { return SFilterToolColors{fg.bgra(), bg.bgra()}; });
  }
  CFlt4Core& core(fptrFilter4 filter) {
    // Assigning destroys the previous core. The returned reference is valid until the next core()
    // or MakeDocument.
    core_ = Core(filter);
    return *core_;
  }

  // The dialog shown through AShow on a core of AFilter; AStep plays the user
  // and answers the modal result.
  template <class TForm, class TRecord>
  bool Run(bool (*AShow)(TRecord&, CFlt4Core&), fptrFilter4 AFilter,
           std::function<int(TForm&)> AStep, TRecord& ARecord) {
    // A fresh core is made for each run, so a preview left by an earlier run cannot leak into this
    // one.
    CFlt4Core& c = core(AFilter);
    // The runner answers one modal loop. The step's return value becomes the modal result, and
    // AShow's boolean is what Run returns: true only when the dialog was confirmed.
    testsupport::ScriptedModalRunner runner;
    // The cast relies on the modal dialog AShow opens being a TForm.
    runner.Then([&](QDialog& d) { return AStep(static_cast<TForm&>(d)); });
    return AShow(ARecord, c);
  }
  static int Ok(TFormFilter& f) {
    // The click goes through the form's own OK handling, so the record is committed. The returned
    // mrOk ends the scripted loop.
    f.ButtonOK->click();
    return int(mrOk);
  }

  std::unique_ptr<CFlt4Core> core_;
  // Starts at 5000 ms. Tests that need a particular seed set the time themselves, because the
  // clouds and plasma seeds are read from this clock.
  TManualClock clock_{5000};
};

// Every control of a dialog lies inside its parent, the form's client area
// (of the height each dialog gives) or its group, and beside its siblings.
void ExpectControlsInside(QWidget& AForm, int32_t AWidth, int32_t AHeight) {
  // Size mismatches are tagged with the window title so a failure names its dialog.
  EXPECT_EQ(AForm.size(), QSize(AWidth, AHeight)) << AForm.windowTitle().toStdString();
  std::vector<QWidget*> parents{&AForm};
  // findChildren is recursive, so group boxes nested anywhere in the form are checked as parents
  // too.
  for (QGroupBox* group : AForm.findChildren<QGroupBox*>()) parents.push_back(group);
  for (QWidget* parent : parents) {
    const QRect area(QPoint(0, 0), parent->size());
    std::vector<QWidget*> placed;
    // Only direct children are taken, so each widget is measured against its own parent's
    // coordinates and compared only with its siblings.
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Top-level child windows have geometry in screen coordinates, so they would fail the
      // containment test.
      if (child->isWindow()) continue;
      const QRect r = child->geometry();
      const std::string where = AForm.windowTitle().toStdString() + ": " +
                                child->metaObject()->className() + " " + std::to_string(r.x()) +
                                "," + std::to_string(r.y());
      EXPECT_TRUE(area.contains(r)) << where;
      // Each child is compared with every earlier sibling, so any overlapping pair is reported
      // once.
      for (QWidget* other : placed)
        EXPECT_FALSE(other->geometry().intersects(r))
            << where << " overlaps " << other->metaObject()->className() << " "
            << other->geometry().x() << "," << other->geometry().y();
      placed.push_back(child);
    }
  }
}

TEST_F(DistortDialogs, EveryControlLiesInsideItsDialog) {
  TFormPolarCoordinates4 polar;
  ExpectControlsInside(polar, 344, 320);
  TFormWave4 wave;
  ExpectControlsInside(wave, 344, 448);
  TFormTwirl4 twirl;
  ExpectControlsInside(twirl, 344, 292);
  TFormTiles4 tiles;
  ExpectControlsInside(tiles, 344, 444);
  TFormClouds4 clouds;
  ExpectControlsInside(clouds, 344, 232);
  // The clouds size group is checked as a parent of its own at 100 x 124, so its fields are tested
  // against the group's inner area.
  ExpectControlsInside(*clouds.GrpSize, 100, 124);
  TFormPlasma4 plasma;
  ExpectControlsInside(plasma, 344, 148);
  TFormFloor4 floor;
  ExpectControlsInside(floor, 520, 444);
}

// The records each dialog confirms with its opening values are ones its
// filter runs.
TEST_F(DistortDialogs, OpeningRecordsRunTheirFilters) {
  // Generic lambda: the record is taken by value, and its type gives the byte size that Updates
  // needs. Each call replaces core_ with a core of the given filter.
  const auto runs = [this](auto show, fptrFilter4 filter, auto record) {
    using TRecord = decltype(record);
    // The dialog may leave its preview on the layer. Revert runs first so the filter applies the
    // confirmed record to the untouched layer.
    const bool confirmed = show(record, core(filter));
    (void)core_->Revert();
    return confirmed && core_->Updates(&record, int32_t(sizeof(TRecord)));
  };
  testsupport::ScriptedModalRunner runner;
  // Queues six OK answers, one for each dialog shown below, in order.
  for (int i = 0; i < 6; ++i) runner.Then([](QDialog&) { return int(mrOk); });
  EXPECT_TRUE(runs(&showPolarCoordinates4Dialog, &FilterPolarCoordinates4, sFltObj2{}));
  EXPECT_TRUE(runs(&showWave4Dialog, &FilterWave4, sFltObj2{}));
  EXPECT_TRUE(runs(&showTwirl4Dialog, &FilterTwirl4, sFltObj2{}));
  EXPECT_TRUE(runs(&showTiles4Dialog, &FilterTiles4, sFltObj4{}));
  EXPECT_TRUE(runs(&showClouds4Dialog, &FilterCloudsRocks4, sFltObj6{}));
  EXPECT_TRUE(runs(&showPlasma4Dialog, &FilterPlasma4, sFltObj4{}));
  // core_ now holds the plasma's core, the last one made. Plasma is a generator, so running it
  // must mark the layer changed.
  EXPECT_TRUE(core_->IsDirty()) << "the plasma changed the layer";
}

// ---- Polar coordinates

TEST_F(DistortDialogs, PolarRecordForEachModeAndLock) {
  // item is the radio index passed to SetItemIndex, locked is the layer's lock-transparent state,
  // and b0 and b1 are the expected mode and lock bytes.
  struct Case {
    int32_t item;
    bool locked;
    uint8_t b0, b1;
  };
  // Index -1 (nothing selected) is stored as a byte and wraps to 255. The lock case shows that b1
  // follows the layer, not the dialog.
  const Case cases[] = {{0, false, 0, 0}, {1, false, 1, 0}, {-1, false, 255, 0}, {1, true, 1, 1}};
  for (const Case& c : cases) {
    // The lock is set before the dialog opens, because it is read from the active layer.
    paper().getLayerData(paper().ActiveLayer())->SetLockTransparent(c.locked);
    sFltObj2 rec{};
    ASSERT_TRUE(Run<TFormPolarCoordinates4>(&showPolarCoordinates4Dialog, &FilterPolarCoordinates4,
                                            [&](TFormPolarCoordinates4& f) {
                                              f.SetItemIndex(c.item);
                                              // Brings FCurParam in line with the index that was
                                              // just set, before OK commits it.
                                              f.ReadControls();
                                              return Ok(f);
                                            },
                                            rec));
    EXPECT_EQ(rec.data0.b0, c.b0) << c.item;
    EXPECT_EQ(rec.data0.b1, c.b1) << c.item;
    EXPECT_EQ(rec.data1.all, 0);
    sFltObj2 again{};
    // The repeat has no dialog: it combines the remembered mode with the layer's lock as it is at
    // this call.
    ASSERT_TRUE(loadLastPolarCoordinates4Params(again, *core_));
    EXPECT_EQ(again.data0.b0, c.b0) << "the repeat takes the confirmed mode";
    EXPECT_EQ(again.data0.b1, c.b1) << "and the layer's lock of now";
  }
}

TEST_F(DistortDialogs, PolarClickRecomputesAtOnceCancelKeepsReopenShows) {
  sFltObj2 rec{};
  ASSERT_TRUE(Run<TFormPolarCoordinates4>(&showPolarCoordinates4Dialog, &FilterPolarCoordinates4,
                                          [](TFormPolarCoordinates4& f) {
                                            // Fresh state: mode 0 and preview on.
                                            EXPECT_EQ(f.ItemIndex(), 0);
                                            EXPECT_TRUE(f.GetPreviewChecked());
                                            // A radio click previews at once and leaves the update
                                            // timer idle.
                                            f.RadPolarToRect->click();
                                            EXPECT_TRUE(Previewed(f)) << "a radio button at once";
                                            EXPECT_FALSE(f.TimerUpdate->isActive());
                                            // Turning preview off is confirmed with OK, so it is
                                            // remembered and the next opening starts with it off.
                                            f.SetPreviewChecked(false);
                                            return Ok(f);
                                          },
                                          rec));
  // Mode 1 is what the click selected.
  EXPECT_EQ(rec.data0.b0, 1);
  EXPECT_FALSE(Run<TFormPolarCoordinates4>(&showPolarCoordinates4Dialog, &FilterPolarCoordinates4,
                                           [](TFormPolarCoordinates4& f) {
                                             // The second opening starts from the confirmed mode 1
                                             // and from preview off.
                                             EXPECT_EQ(f.ItemIndex(), 1) << "reopens as confirmed";
                                             EXPECT_FALSE(f.GetPreviewChecked());
                                             // Picking another mode and then cancelling must leave
                                             // the remembered mode at 1.
                                             f.RadRectToPolar->click();
                                             return int(mrCancel);
                                           },
                                           rec));
  sFltObj2 again{};
  ASSERT_TRUE(loadLastPolarCoordinates4Params(again, *core_));
  EXPECT_EQ(again.data0.b0, 1) << "Cancel keeps the remembered mode";
  EXPECT_FALSE(PolarCoordinates4Last().preview);
}

// ---- Wave

TEST_F(DistortDialogs, WaveRecordForControlStates) {
  // v, e, h, o and a are the values put in the V, E, H, O and A rows. b0 to b3 are the record
  // bytes, which the cases show come from H, V, O and E in that order.
  struct Case {
    float v, e, h, o, a;
    uint8_t b0, b1, b2, b3;
    double degrees;  // the phase after folding
  };
  // Third case: H 49.5 gives 50, V 2.5 gives 3, O 0.4 gives 0 and E 10.5 gives 11, since halves
  // round away from zero. Fourth case: H 0 is raised to 1, V 60 lowered to 50, E 120 lowered to
  // 100 and O -5 raised to 0, and the phase 270 folds to -90. Last case: -999 + 3 × 360 = 81.
  const Case cases[] = {
      {3, 20, 5, 40, 90, 5, 3, 40, 20, 90},
      {1, 0, 50, 100, -90, 50, 1, 100, 0, -90},
      {2.5f, 10.5f, 49.5f, 0.4f, 45, 50, 3, 0, 11, 45},  // halves away from zero
      {60, 120, 0, -5, 270, 1, 50, 0, 100, -90},         // ranges and the fold
      {1, 1, 1, 1, -999, 1, 1, 1, 1, 81},
  };
  for (const Case& c : cases) {
    // Each case starts from the defaults, so one case's confirmed phase cannot affect the next.
    Wave4Last() = SWave4Last{};
    sFltObj2 rec{};
    ASSERT_TRUE(Run<TFormWave4>(&showWave4Dialog, &FilterWave4,
                                [&](TFormWave4& f) {
                                  SetFilterNumRow(f.V, c.v);
                                  SetFilterNumRow(f.E, c.e);
                                  SetFilterNumRow(f.H, c.h);
                                  SetFilterNumRow(f.O, c.o);
                                  SetFilterNumRow(f.A, c.a);
                                  return Ok(f);
                                },
                                rec));
    EXPECT_EQ(rec.data0.b0, c.b0) << c.a;
    EXPECT_EQ(rec.data0.b1, c.b1) << c.a;
    EXPECT_EQ(rec.data0.b2, c.b2) << c.a;
    EXPECT_EQ(rec.data0.b3, c.b3) << c.a;
    // The phase is stored as a Single in radians after folding, so 90 gives about 1.5708.
    EXPECT_EQ(rec.data1._float, Single(c.degrees * kWaveDegToRad)) << c.a;
    sFltObj2 again{};
    ASSERT_TRUE(loadLastWave4Params(again, *core_));
    EXPECT_TRUE(SameFilterRecord(again, rec)) << "the repeat gives the confirmed record";
  }
}

TEST_F(DistortDialogs, WavePhaseOf90ReopensAs90AndSlidersWaitForThePause) {
  sFltObj2 rec{};
  ASSERT_TRUE(Run<TFormWave4>(&showWave4Dialog, &FilterWave4,
                              [this](TFormWave4& f) {
                                // Defaults are V 1, E 10 and phase 0.
                                EXPECT_EQ(f.V.Num.GetValue(), 1);
                                EXPECT_EQ(f.E.Num.GetValue(), 10);
                                EXPECT_EQ(f.A.Num.GetValue(), 0);
                                // A numeric row arms the update timer instead of previewing.
                                SetFilterNumRow(f.A, 90);
                                EXPECT_FALSE(Previewed(f)) << "a number waits";
                                EXPECT_TRUE(f.TimerUpdate->isActive());
                                // At 99 ms the timer callback still finds the pause too short. At
                                // 100 ms it previews and stops the timer.
                                clock_.Advance(99);
                                f.TimerUpdateTimer();
                                EXPECT_FALSE(Previewed(f));
                                clock_.Advance(1);
                                f.TimerUpdateTimer();
                                EXPECT_TRUE(Previewed(f)) << "100 ms after the last change";
                                EXPECT_FALSE(f.TimerUpdate->isActive());
                                return Ok(f);
                              },
                              rec));
  // 90° confirmed as π/2 radians, which is also what Wave4Last keeps.
  EXPECT_FLOAT_EQ(rec.data1._float, 1.5707963f);
  EXPECT_EQ(Wave4Last().phase, rec.data1._float);
  (void)Run<TFormWave4>(&showWave4Dialog, &FilterWave4,
                        [](TFormWave4& f) {
                          // Reopening turns the radians back into degrees; the edit must show
                          // exactly "90", with no rounding residue.
                          EXPECT_FLOAT_EQ(f.A.Num.GetValue(), 90.0f);
                          EXPECT_EQ(f.A.Edit->text(), QStringLiteral("90"));
                          SetFilterNumRow(f.A, 10);
                          return int(mrCancel);
                        },
                        rec);
  // The 10 set before Cancel must not reach the remembered phase.
  EXPECT_FLOAT_EQ(Wave4Last().phase, 1.5707963f) << "Cancel keeps the phase";
}

// The phase row is the dialogs' common angle row (a clockwise dial pointing
// right at 0) with a centre line; the plasma's contrast has no unit, its
// opacity is in percent.
TEST_F(DistortDialogs, WavePhaseDialAndPlasmaUnits) {
  TFormWave4 wave;
  // The phase dial turns clockwise, starts pointing right and is 32 by 32 pixels.
  EXPECT_EQ(wave.A.Track->GetOrientation(), gtClockWise);
  EXPECT_EQ(wave.A.Track->GetAlignRot(), gtRight);
  EXPECT_TRUE(wave.A.Track->GetCenterLine());
  EXPECT_EQ(wave.A.Track->height(), 32);
  EXPECT_EQ(wave.A.Track->width(), 32);
  TFormPlasma4 plasma;
  // The plasma and clouds contrast rows have an empty unit label; only the plasma opacity shows a
  // percent sign.
  EXPECT_TRUE(plasma.C.Unit->text().isEmpty());
  EXPECT_EQ(plasma.O.Unit->text(), QStringLiteral("%"));
  TFormClouds4 clouds;
  EXPECT_TRUE(clouds.C.Unit->text().isEmpty());
}

// ---- Twirl

TEST_F(DistortDialogs, TwirlRecordAndRepeat) {
  // angle goes into the A row; s0 is the signed 16-bit record value expected from it.
  struct Case {
    float angle;
    int16_t s0;
  };
  // Values are held to -999 through 999 and halves round away from zero (2.5 gives 3, -2.5 gives
  // -3). 360 is not folded. 1200 is held to 999, and as the last case it leaves 999 remembered for
  // the Cancel run below.
  const Case cases[] = {{50, 50}, {-999, -999}, {999, 999}, {2.5f, 3}, {-2.5f, -3}, {360, 360},
                        {1200, 999}};
  for (const Case& c : cases) {
    sFltObj2 rec{};
    ASSERT_TRUE(Run<TFormTwirl4>(&showTwirl4Dialog, &FilterTwirl4,
                                 [&](TFormTwirl4& f) {
                                   SetFilterNumRow(f.A, c.angle);
                                   return Ok(f);
                                 },
                                 rec));
    EXPECT_EQ(rec.data0.s0, c.s0) << c.angle;
    // b2 is the sampler byte and equals 1 in every case.
    EXPECT_EQ(rec.data0.b2, 1) << "the current sampler";
    EXPECT_EQ(rec.data0.b3, 0);
    sFltObj2 again{};
    ASSERT_TRUE(loadLastTwirl4Params(again, *core_));
    EXPECT_TRUE(SameFilterRecord(again, rec));
  }
  sFltObj2 rec{};
  EXPECT_FALSE(Run<TFormTwirl4>(&showTwirl4Dialog, &FilterTwirl4,
                                [](TFormTwirl4& f) {
                                  // Opens at the 999 confirmed by the last case.
                                  EXPECT_EQ(f.A.Num.GetValue(), 999) << "reopens as confirmed";
                                  SetFilterNumRow(f.A, 7);
                                  return int(mrCancel);
                                },
                                rec));
  // Cancel leaves the remembered angle at 999, not the 7 that was typed.
  EXPECT_EQ(Twirl4Last().angle, 999);
}

TEST_F(DistortDialogs, TwirlStartsAt50) {
  sFltObj2 rec{};
  // With nothing confirmed yet, the repeat gives the default angle 50 and sampler 1.
  ASSERT_TRUE(loadLastTwirl4Params(rec, core(&FilterTwirl4)));
  EXPECT_EQ(rec.data0.s0, 50);
  EXPECT_EQ(rec.data0.b2, 1);
}

// ---- Tiles

TEST_F(DistortDialogs, TilesRecordForControlStates) {
  // triangle chooses RadT over RadS and third is the Chk3 state. o1 to o3 are opacities in
  // percent, and a1 to a3 are the alpha bytes expected for colours 1 to 3.
  struct Case {
    bool triangle, third;
    float width, o1, o2, o3;
    uint8_t b0, b1;
    uint16_t w;
    uint8_t a1, a2, a3;
  };
  // The shape byte b0 is 1 for squares and 0 for triangles. Width is held to 8 through 512, so 700
  // gives 512 and 3 gives 8. Alpha is opacity × 255 / 100 rounded: 1 gives 3 (2.55), 99.5 gives
  // 254 (253.7), 0.2 gives 1 (0.51) and 50 gives 128 (127.5).
  const Case cases[] = {
      {false, true, 8, 100, 100, 100, 1, 1, 8, 255, 255, 255},
      {true, false, 512, 50, 33, 0, 0, 0, 512, 128, 84, 0},
      {false, true, 700, 1, 99.5f, 0.2f, 1, 1, 512, 3, 254, 1},
      {true, true, 3, 20, 40, 60, 0, 1, 8, 51, 102, 153},
  };
  const TColor32 c3 = MakeColor32(7, 8, 9, 255);
  for (const Case& c : cases) {
    sFltObj4 rec{};
    ASSERT_TRUE(Run<TFormTiles4>(&showTiles4Dialog, &FilterTiles4,
                                 [&](TFormTiles4& f) {
                                   (c.triangle ? f.RadT : f.RadS)->click();
                                   // A click toggles the box, so it is clicked only when the
                                   // current state differs from the wanted one.
                                   if (f.Chk3->isChecked() != c.third) f.Chk3->click();
                                   f.Color3->SetSelectColor(Picker(c3));
                                   SetFilterNumRow(f.W, c.width);
                                   SetFilterNumRow(f.O1, c.o1);
                                   SetFilterNumRow(f.O2, c.o2);
                                   SetFilterNumRow(f.O3, c.o3);
                                   return Ok(f);
                                 },
                                 rec));
    EXPECT_EQ(rec.data0.b0, c.b0);
    EXPECT_EQ(rec.data0.b1, c.b1);
    EXPECT_EQ(rec.data0.w1, c.w);
    // Colours 1 and 2 are the tool foreground and background; each takes its alpha from its own
    // opacity row.
    EXPECT_EQ(rec.data1.all, Word(kForeground, c.a1)) << c.o1;
    EXPECT_EQ(rec.data2.all, Word(kBackground, c.a2)) << c.o2;
    EXPECT_EQ(rec.data3.all, Word(c3, c.a3)) << c.o3;
    sFltObj4 again{};
    ASSERT_TRUE(loadLastTiles4Params(again, *core_));
    EXPECT_TRUE(SameFilterRecord(again, rec));
  }
}

TEST_F(DistortDialogs, TilesReopensWithTheToolColoursAndTheConfirmedThirdColour) {
  sFltObj4 rec{};
  ASSERT_TRUE(Run<TFormTiles4>(&showTiles4Dialog, &FilterTiles4,
                               [](TFormTiles4& f) {
                                 // Defaults are width 32, squares, and the third colour off, with
                                 // its cell and opacity row disabled.
                                 EXPECT_EQ(f.W.Num.GetValue(), 32);
                                 EXPECT_TRUE(f.RadS->isChecked());
                                 EXPECT_FALSE(f.Chk3->isChecked()) << "remembered off";
                                 EXPECT_FALSE(f.Color3->isEnabled());
                                 EXPECT_FALSE(f.O3.Edit->isEnabled());
                                 // The first two cells start from the tool colours.
                                 EXPECT_EQ(FilterCellColorWord(*f.Color1), Word(kForeground));
                                 EXPECT_EQ(FilterCellColorWord(*f.Color2), Word(kBackground));
                                 // Enabling the third colour turns its controls on, and like the
                                 // colour cells it previews at once.
                                 f.Chk3->click();
                                 EXPECT_TRUE(f.Color3->isEnabled());
                                 EXPECT_TRUE(Previewed(f)) << "the check box at once";
                                 f.Color1->SetSelectColor(Picker(MakeColor32(1, 1, 1, 255)));
                                 EXPECT_TRUE(Previewed(f)) << "a colour cell at once";
                                 f.Color2->SetSelectColor(Picker(MakeColor32(2, 2, 2, 255)));
                                 f.Color3->SetSelectColor(Picker(MakeColor32(3, 3, 3, 255)));
                                 // O3 at 50 % becomes alpha 128 in the remembered record.
                                 SetFilterNumRow(f.O3, 50);
                                 EXPECT_FALSE(Previewed(f)) << "an opacity waits";
                                 return Ok(f);
                               },
                               rec));
  sFltObj4 again{};
  ASSERT_TRUE(loadLastTiles4Params(again, *core_));
  EXPECT_EQ(again.data1.all, Word(MakeColor32(1, 1, 1, 255)));
  EXPECT_EQ(again.data2.all, Word(MakeColor32(2, 2, 2, 255)));
  EXPECT_EQ(again.data3.all, Word(MakeColor32(3, 3, 3, 255), 128))
      << "the third colour as confirmed, not the second";

  const TColor32 fg = MakeColor32(40, 50, 60, 255), bg = MakeColor32(70, 80, 90, 255);
  // New tool colours are set before reopening, to show which cells follow them and which keep
  // confirmed values.
  SetToolColors(fg, bg);
  EXPECT_FALSE(Run<TFormTiles4>(&showTiles4Dialog, &FilterTiles4,
                                [&](TFormTiles4& f) {
                                  // Cells 1 and 2 follow the tool colours on every opening; cell 3
                                  // and its checkbox come from the last confirmed values.
                                  EXPECT_EQ(FilterCellColorWord(*f.Color1), Word(fg));
                                  EXPECT_EQ(FilterCellColorWord(*f.Color2), Word(bg));
                                  EXPECT_EQ(FilterCellColorWord(*f.Color3),
                                            Word(MakeColor32(3, 3, 3, 255)));
                                  EXPECT_TRUE(f.Chk3->isChecked());
                                  // Alpha 128 shows as 128 × 100 / 255 ≈ 50.196 %, not 50. The
                                  // byte in FCurParam is still exactly 128, so reopening does not
                                  // drift.
                                  EXPECT_NEAR(f.O3.Num.GetValue(), 128 * 100.0f / 255, 1e-4);
                                  EXPECT_EQ(f.FCurParam.data3.b3, 128) << "the byte comes back";
                                  f.Color3->SetSelectColor(Picker(MakeColor32(9, 9, 9, 255)));
                                  return int(mrCancel);
                                },
                                rec));
  ASSERT_TRUE(loadLastTiles4Params(again, *core_));
  // Cancel discards the 9, 9, 9 picked for the third cell.
  EXPECT_EQ(again.data3.all, Word(MakeColor32(3, 3, 3, 255), 128)) << "Cancel keeps them";
}

TEST_F(DistortDialogs, ToolColoursWithoutAReaderAreBlackAndWhite) {
  // Without a reader, the picker colours fall back to 0xFF000000 and 0xFFFFFFFF, that is, opaque
  // black and opaque white.
  SetFilterToolColors(nullptr);
  const SFilterToolPickerColors colors = FilterToolPickerColors();
  EXPECT_EQ(PickerColorToColor32(colors.foreground, 255).bgra(), 0xFF000000u);
  EXPECT_EQ(PickerColorToColor32(colors.background, 255).bgra(), 0xFFFFFFFFu);
}

// ---- Clouds and rocks

TEST_F(DistortDialogs, CloudsOpensOnTheLayerAndRecordsItsControls) {
  // The dialog takes its seed from this time.
  clock_.Set(777);
  sFltObj6 rec{};
  ASSERT_TRUE(Run<TFormClouds4>(&showClouds4Dialog, &FilterCloudsRocks4,
                                [](TFormClouds4& f) {
                                  EXPECT_EQ(f.FSeed, 777u) << "a seed from the clock";
                                  EXPECT_EQ(f.Kind(), kClouds4Clouds);
                                  EXPECT_FALSE(f.S.Edit->isEnabled()) << "softness for rocks";
                                  // The width range runs from 20 to the layer width of 64. The
                                  // remembered 256 is held to 64, and the height is held to the
                                  // layer's 48 in the same way.
                                  EXPECT_EQ(f.NumW.Num.ValueMax(), 64);
                                  EXPECT_EQ(f.NumW.Num.ValueMin(), 20);
                                  EXPECT_EQ(f.NumW.Num.GetValue(), 64) << "256 held to the layer";
                                  EXPECT_EQ(f.NumH.Num.ValueMax(), 48);
                                  EXPECT_EQ(f.NumH.Num.GetValue(), 48);
                                  EXPECT_TRUE(f.CheckA->isChecked());
                                  // A contrast of 100 puts the trackbar at its middle position,
                                  // 0.5.
                                  EXPECT_FLOAT_EQ(f.C.Track->GetPosition(), 0.5f)
                                      << "100 at the trackbar's middle";
                                  EXPECT_EQ(FilterCellColorWord(*f.FCell1), Word(kForeground));
                                  EXPECT_EQ(FilterCellColorWord(*f.FCell2), Word(kBackground));
                                  // 30.5 rounds to 31 in data3.w0.
                                  SetFilterNumRow(f.NumW, 30.5f);
                                  SetFilterNumRow(f.NumH, 21);
                                  SetFilterNumRow(f.C, 250);
                                  SetFilterNumRow(f.S, 77);
                                  return Ok(f);
                                },
                                rec));
  // Layout: data0 holds colour 2 and data1 colour 1; data2 the seed; data3 width and height; data4
  // contrast and softness; data5 stays zero.
  EXPECT_EQ(rec.data0.all, Word(kBackground)) << "colour 2 first";
  EXPECT_EQ(rec.data1.all, Word(kForeground));
  EXPECT_EQ(uint32_t(rec.data2.all), 777u);
  EXPECT_EQ(rec.data3.w0, 31);
  EXPECT_EQ(rec.data3.w1, 21);
  EXPECT_EQ(rec.data4.w0, 250);
  EXPECT_EQ(rec.data4.w1, 0) << "no softness for clouds";
  EXPECT_EQ(rec.data5.all, 0);
  // Clouds record no softness, so the remembered 50 is untouched while the clouds contrast 250 and
  // width 31 are kept.
  EXPECT_EQ(Clouds4Last().softness, 50) << "softness is remembered for rocks only";
  EXPECT_EQ(Clouds4Last().contrast[kClouds4Clouds], 250);
  EXPECT_EQ(Clouds4Last().width, 31);

  // Without wrap-around the pattern is the layer's size, whatever the fields.
  ASSERT_TRUE(Run<TFormClouds4>(&showClouds4Dialog, &FilterCloudsRocks4,
                                [](TFormClouds4& f) {
                                  // Opens with the remembered width 31.
                                  EXPECT_EQ(f.NumW.Num.GetValue(), 31);
                                  // Switching to rocks enables softness. Clearing CheckA
                                  // (wrap-around) disables the size fields and previews at once.
                                  f.RadR->click();
                                  EXPECT_TRUE(f.S.Edit->isEnabled());
                                  SetFilterNumRow(f.S, 9);
                                  f.CheckA->click();
                                  EXPECT_FALSE(f.NumW.Edit->isEnabled());
                                  EXPECT_TRUE(Previewed(f)) << "the check box at once";
                                  return Ok(f);
                                },
                                rec));
  // With wrap-around off, the record carries the layer's 64 x 48 instead of the remembered 31 x
  // 21.
  EXPECT_EQ(rec.data3.w0, 64);
  EXPECT_EQ(rec.data3.w1, 48);
  EXPECT_EQ(rec.data4.w0, 100) << "the rocks' own contrast";
  EXPECT_EQ(rec.data4.w1, 9);
  // The repeat draws its seed from the clock when it is called, so it gets 1234.
  clock_.Set(1234);
  sFltObj6 again{};
  ASSERT_TRUE(loadLastClouds4Params(again, *core_));
  EXPECT_EQ(uint32_t(again.data2.all), 1234u);
  // The seed field is copied over before comparing, so only the other fields have to match.
  again.data2 = rec.data2;
  EXPECT_TRUE(SameFilterRecord(again, rec)) << "the repeat: layer size, rocks, softness";
}

TEST_F(DistortDialogs, CloudsKindsKeepTheirOwnContrast) {
  sFltObj6 rec{};
  EXPECT_FALSE(Run<TFormClouds4>(&showClouds4Dialog, &FilterCloudsRocks4,
                                 [](TFormClouds4& f) {
                                   // Each kind keeps its own contrast: clouds are set to 300, then
                                   // rocks show their own 100.
                                   SetFilterNumRow(f.C, 300);
                                   f.RadR->click();
                                   EXPECT_EQ(f.C.Num.GetValue(), 100);
                                   EXPECT_TRUE(Previewed(f)) << "the kind at once";
                                   SetFilterNumRow(f.C, 700);
                                   f.RadC->click();
                                   EXPECT_EQ(f.C.Num.GetValue(), 300) << "clouds show 300 again";
                                   f.RadR->click();
                                   EXPECT_EQ(f.C.Num.GetValue(), 700);
                                   return int(mrCancel);
                                 },
                                 rec));
  // Switching kind writes the contrast to the remembered values at once, so both contrasts survive
  // Cancel. The kind itself is remembered only on OK.
  EXPECT_EQ(Clouds4Last().contrast[kClouds4Clouds], 300) << "kept although cancelled";
  EXPECT_EQ(Clouds4Last().contrast[kClouds4Rocks], 700);
  EXPECT_EQ(Clouds4Last().kind, kClouds4Clouds) << "the kind itself waits for OK";
}

TEST_F(DistortDialogs, CloudsButtonsRenewTheSeedAndRestoreTheDefaults) {
  clock_.Set(100);
  sFltObj6 rec{};
  ASSERT_TRUE(Run<TFormClouds4>(&showClouds4Dialog, &FilterCloudsRocks4,
                                [this](TFormClouds4& f) {
                                  // The renew button reads the clock again, puts the new seed in
                                  // FCurParam and previews at once.
                                  clock_.Set(250);
                                  f.ButtonR->click();
                                  EXPECT_EQ(f.FSeed, 250u);
                                  EXPECT_EQ(uint32_t(f.FCurParam.data2.all), 250u);
                                  EXPECT_TRUE(Previewed(f)) << "a new pattern at once";
                                  f.RadR->click();
                                  SetFilterNumRow(f.C, 900);
                                  SetFilterNumRow(f.S, 3);
                                  SetFilterNumRow(f.NumW, 25);
                                  f.CheckA->click();
                                  f.FCell1->SetSelectColor(Picker(MakeColor32(5, 5, 5, 255)));
                                  // Defaults restore contrast 100, softness 50, width 256 held to
                                  // 64, wrap-around on and the tool colour in cell 1. The selected
                                  // kind, rocks, is kept.
                                  f.ButtonD->click();
                                  EXPECT_EQ(f.C.Num.GetValue(), 100);
                                  EXPECT_EQ(f.S.Num.GetValue(), 50);
                                  EXPECT_EQ(f.NumW.Num.GetValue(), 64) << "256 within the layer";
                                  EXPECT_TRUE(f.CheckA->isChecked());
                                  EXPECT_TRUE(f.NumW.Edit->isEnabled());
                                  EXPECT_EQ(FilterCellColorWord(*f.FCell1), Word(kForeground));
                                  EXPECT_EQ(f.Kind(), kClouds4Rocks) << "the kind stays";
                                  EXPECT_TRUE(Previewed(f));
                                  return Ok(f);
                                },
                                rec));
  EXPECT_EQ(uint32_t(rec.data2.all), 250u);
  EXPECT_EQ(rec.data4.w0, 100);
  EXPECT_EQ(rec.data4.w1, 50);
  // Every repeat draws a new seed.
  sFltObj6 first{}, second{};
  // Each repeat reads the clock, so loads at 4000 and at 4001 give different seeds.
  clock_.Set(4000);
  ASSERT_TRUE(loadLastClouds4Params(first, *core_));
  clock_.Set(4001);
  ASSERT_TRUE(loadLastClouds4Params(second, *core_));
  EXPECT_NE(first.data2.all, second.data2.all);
}

TEST_F(DistortDialogs, CloudsSizeFollowsTheLayerWidth) {
  struct Case {
    int32_t layerWidth;
    float min, max, value;
  };
  // A layer narrower than 20 keeps the form's range and value.
  const Case cases[] = {{100, 20, 100, 100}, {300, 20, 300, 256}, {16, 20, 10000, 256}};
  // Width 100 gives a range of 20 to 100, with 256 held to 100. Width 300 gives 20 to 300, and 256
  // fits. Width 16 is below the minimum of 20, so the range stays 20 to 10000.
  for (const Case& c : cases) {
    // Rebuilding the document resets core_ first.
    MakeDocument(c.layerWidth, 48);
    sFltObj6 rec{};
    EXPECT_FALSE(Run<TFormClouds4>(&showClouds4Dialog, &FilterCloudsRocks4,
                                   [&](TFormClouds4& f) {
                                     EXPECT_EQ(f.NumW.Num.ValueMin(), c.min) << c.layerWidth;
                                     EXPECT_EQ(f.NumW.Num.ValueMax(), c.max) << c.layerWidth;
                                     EXPECT_EQ(f.NumW.Num.GetValue(), c.value) << c.layerWidth;
                                     return int(mrCancel);
                                   },
                                   rec));
  }
}

// ---- Plasma

TEST_F(DistortDialogs, PlasmaRecordForControlStates) {
  // mono chooses RadG over RadC and index is the blend-list row. w1 is the expected contrast word,
  // mode the expected mode byte and alpha the expected opacity byte.
  struct Case {
    bool mono;
    float contrast;
    int32_t index;
    float opacity;
    uint16_t w1;
    uint8_t mode, alpha;
  };
  // w1 is contrast × 256 / 100 rounded: 150 gives 384, 33 gives 84 (84.48), 1000 gives 2560, and 0
  // gives 3, the same as 1. The mode byte is the list index plus one. Alpha is opacity × 255 / 100
  // rounded: 50 gives 128 and 10 gives 26 (25.5). A value of 0 gives 3, the same as 1 %.
  const Case cases[] = {
      {false, 100, 0, 100, 256, 1, 255},  {true, 150, 16, 50, 384, 17, 128},
      {false, 33, 21, 1, 84, 22, 3},      {true, 1000, 5, 10, 2560, 6, 26},
      {false, 0, 1, 0, 3, 2, 3},  // held to 1 %
  };
  for (const Case& c : cases) {
    sFltObj4 rec{};
    ASSERT_TRUE(Run<TFormPlasma4>(&showPlasma4Dialog, &FilterPlasma4,
                                  [&](TFormPlasma4& f) {
                                    (c.mono ? f.RadG : f.RadC)->click();
                                    // The mono or colour radio is clicked first, then the rows and
                                    // the list are set.
                                    SetFilterNumRow(f.C, c.contrast);
                                    f.CmbM->setCurrentIndex(c.index);
                                    SetFilterNumRow(f.O, c.opacity);
                                    return Ok(f);
                                  },
                                  rec));
    EXPECT_EQ(rec.data1.b0, c.mono ? 1 : 0);
    EXPECT_EQ(rec.data1.w1, c.w1) << c.contrast;
    EXPECT_EQ(rec.data2.b0, c.mode);
    EXPECT_EQ(rec.data2.b1, c.alpha) << c.opacity;
    EXPECT_EQ(rec.data3.all, 0);
    sFltObj4 again{};
    ASSERT_TRUE(loadLastPlasma4Params(again, *core_));
    // data0 holds the seed, which the repeat draws anew, so it is copied before comparing.
    again.data0 = rec.data0;
    EXPECT_TRUE(SameFilterRecord(again, rec)) << c.contrast;
  }
}

TEST_F(DistortDialogs, PlasmaSeedsListAndUpdateModes) {
  clock_.Set(31);
  sFltObj4 rec{};
  ASSERT_TRUE(Run<TFormPlasma4>(&showPlasma4Dialog, &FilterPlasma4,
                                [this](TFormPlasma4& f) {
                                  // The seed comes from the clock, the list holds 22 blend modes
                                  // headed by the standard one, and the opacity is the remembered
                                  // 100.
                                  EXPECT_EQ(f.FSeed, 31u);
                                  EXPECT_EQ(f.CmbM->count(), 22);
                                  const std::string_view first = GetBlendModeName(bmStandard);
                                  EXPECT_EQ(f.CmbM->itemText(0).toStdString(), first);
                                  EXPECT_EQ(f.O.Num.GetValue(), 100) << "remembered, not the form's 10";
                                  EXPECT_FLOAT_EQ(f.C.Track->GetPosition(), 0.5f);
                                  // Choosing in the list arms the timer instead of previewing.
                                  f.CmbM->setCurrentIndex(3);
                                  EXPECT_FALSE(Previewed(f)) << "the list waits";
                                  EXPECT_TRUE(f.TimerUpdate->isActive());
                                  clock_.Set(77);
                                  // The renew button takes a new seed from the clock and previews
                                  // at once.
                                  f.BtnR->click();
                                  EXPECT_EQ(f.FSeed, 77u);
                                  EXPECT_TRUE(Previewed(f)) << "再作成 at once";
                                  return Ok(f);
                                },
                                rec));
  EXPECT_EQ(uint32_t(rec.data0.all), 77u);
  // List index 3 is stored as mode 4.
  EXPECT_EQ(Plasma4Last().mode, 4);
  (void)Run<TFormPlasma4>(&showPlasma4Dialog, &FilterPlasma4,
                          [](TFormPlasma4& f) {
                            // Reopens on the confirmed index; the index 0 chosen before Cancel is
                            // not kept.
                            EXPECT_EQ(f.CmbM->currentIndex(), 3) << "reopens as confirmed";
                            f.CmbM->setCurrentIndex(0);
                            return int(mrCancel);
                          },
                          rec);
  EXPECT_EQ(Plasma4Last().mode, 4);
  sFltObj4 first{}, second{};
  clock_.Set(900);
  ASSERT_TRUE(loadLastPlasma4Params(first, *core_));
  clock_.Set(901);
  ASSERT_TRUE(loadLastPlasma4Params(second, *core_));
  // Each repeat seeds from the clock at call time; the mode stays the confirmed 4.
  EXPECT_EQ(uint32_t(first.data0.all), 900u);
  EXPECT_EQ(uint32_t(second.data0.all), 901u) << "a new pattern on every repeat";
  EXPECT_EQ(first.data2.b0, 4);
}

// ---- Floor

bool SameFloorParam(const SFltFloorParam& a, const SFltFloorParam& b) {
  // Compares field by field with exact equality, including floats, so any change in rounding is
  // caught.
  return a.x == b.x && a.y == b.y && a.z == b.z && a.head == b.head && a.pitch == b.pitch &&
         a.bank == b.bank && a.eye2scr == b.eye2scr && a.skyheight == b.skyheight &&
         a.alpha == b.alpha && a.farcol.all == b.farcol.all && a.useOrgPic == b.useOrgPic &&
         a.clear == b.clear && a.texEnbFlag == b.texEnbFlag && a.texTypeFlag == b.texTypeFlag &&
         a.drawfar == b.drawfar && a.version == b.version && a.maxfar == b.maxfar &&
         a.tex0w == b.tex0w && a.tex0h == b.tex0h && a.tex1w == b.tex1w && a.tex1h == b.tex1h &&
         a.resv3 == b.resv3 && a.resv4 == b.resv4;
}

// Path returned by the scripted file dialog; empty means the user cancelled.
std::string gAnsweredPath;
// Stands in for the open-file dialog; it also checks that an image-reading dialog was requested.
bool AnswerPath(const SFileDialogRequest& request, SFileDialogAnswer& answer) {
  EXPECT_EQ(request.kind, ofGeneralImagesR);
  answer.path = gAnsweredPath;
  return !gAnsweredPath.empty();
}

class FloorDialog : public DistortDialogs {
 protected:
  void SetUp() override {
    DistortDialogs::SetUp();
    // The directory name includes the process id, so separate test processes do not share files.
    dir_ = std::filesystem::temp_directory_path() /
           ("qr_floor_dialog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(InstallWarningBoxes(false));
    // The previous file-dialog runner is kept so TearDown can put it back.
    oldDialog_ = InstallFileDialog(&AnswerPath);
  }
  void TearDown() override {
    (void)InstallFileDialog(oldDialog_);
    gAnsweredPath.clear();
    RemoveWarningBoxes();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    DistortDialogs::TearDown();
  }
  // 1200 x 300: the left half red, the right half blue.
  std::string WriteWidePng() {
    // 4:1 proportions, so a 256 x 256 texture stretches it sideways: x = 10 lands on red and x =
    // 245 on blue.
    QImage image(1200, 300, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 300; ++y)
      for (int x = 600; x < 1200; ++x) image.setPixelColor(x, y, QColor(0, 0, 255));
    const std::string path = (dir_ / "wide.png").string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
  }
  // Two images of the command's, to be filled.
  void GiveTextures(SFltFloor& rec) {
    // The floor record is filled through these two pointers; without them the dialog gives no
    // record, as ACommandWithoutImagesGetsNoRecord shows.
    InitFltFloor(rec);
    rec.stex[0].tc = &tex_[0];
    rec.stex[1].tc = &tex_[1];
  }

  std::filesystem::path dir_;
  TFileDialogRunner oldDialog_ = nullptr;
  TMTC tex_[2];
};

TEST_F(FloorDialog, TexturesFromAWideImageFile) {
  const std::string path = WriteWidePng();
  int32_t fileDpi = -1;
  // Loads the file once directly to learn the resolution the dialog should record for it.
  ASSERT_NE(LoadImageFile(path, &fileDpi), nullptr);
  gAnsweredPath = path;
  SFltFloor rec{};
  GiveTextures(rec);
  ASSERT_TRUE(Run<TFormFloor4>(&RunFloorDialog, &FilterFloor4,
                               [&](TFormFloor4& f) {
                                 // Texture 0 starts from the layer, so its source size is 64 x 48,
                                 // and its reset button is disabled.
                                 EXPECT_EQ(f.TextureSourceSize(0).x, 64) << "the layer first";
                                 EXPECT_EQ(f.TextureSourceSize(0).y, 48);
                                 EXPECT_FALSE(f.Btn2->isEnabled());
                                 // Btn1 opens the scripted file dialog, loads the wide image into
                                 // texture 0 and enables its reset button.
                                 f.Btn1->click();
                                 EXPECT_TRUE(f.FRoofTex);
                                 EXPECT_TRUE(f.Btn2->isEnabled());
                                 EXPECT_EQ(f.TextureSourceSize(0).x, 1200);
                                 EXPECT_EQ(f.TextureSourceSize(0).y, 300);
                                 const TMTC& t = f.CurTexture(0);
                                 // The stored texture is 256 x 256 whatever the source size; the
                                 // colour samples show left red and right blue after scaling.
                                 EXPECT_EQ(t.Width(), 256);
                                 EXPECT_EQ(t.Height(), 256);
                                 EXPECT_EQ(t.getColor(10, 128) & 0xFFFFFFu, 0xFF0000u);
                                 EXPECT_EQ(t.getColor(245, 10) & 0xFFFFFFu, 0x0000FFu);
                                 EXPECT_FALSE(f.FFloorTex);
                                 return Ok(f);
                               },
                               rec));
  // Texture 0 records the file's 1200 x 300 and texture 1 the layer's 64 x 48. texTypeFlag 1 marks
  // texture 0 as coming from a file, and texEnbFlag 3 has both textures on.
  EXPECT_EQ(rec.sfloor.tex0w, 1200);
  EXPECT_EQ(rec.sfloor.tex0h, 300);
  EXPECT_EQ(rec.sfloor.tex1w, 64);
  EXPECT_EQ(rec.sfloor.tex1h, 48);
  EXPECT_EQ(rec.sfloor.texTypeFlag, 1);
  EXPECT_EQ(rec.sfloor.texEnbFlag, 3);
  EXPECT_EQ(rec.stex[0].path, QString::fromStdString(path).toStdU16String());
  EXPECT_EQ(rec.stex[0].dpi, fileDpi);
  // The layer texture has no file path and uses the document resolution, 72.
  EXPECT_EQ(rec.stex[1].dpi, 72) << "the document's resolution";
  EXPECT_TRUE(rec.stex[1].path.empty());
  EXPECT_EQ(tex_[0].Width(), 256);
  // The pixels went into tex_[0], the image the record points at.
  EXPECT_EQ(tex_[0].getColor(10, 128) & 0xFFFFFFu, 0xFF0000u) << "the command's image filled";

  // The repeat takes the kept file image and its source size.
  SFltFloor again{};
  // Separate images, so the test sees what the repeat itself fills in.
  TMTC other[2];
  InitFltFloor(again);
  again.stex[0].tc = &other[0];
  again.stex[1].tc = &other[1];
  // The repeat takes the kept file image for texture 0 and scales the layer again for texture 1.
  ASSERT_TRUE(PrepareFloorLastParams(again, *core_));
  EXPECT_EQ(again.sfloor.texTypeFlag, 1);
  EXPECT_EQ(again.sfloor.tex0w, 1200);
  EXPECT_EQ(again.sfloor.tex0h, 300);
  EXPECT_EQ(other[0].getColor(245, 10) & 0xFFFFFFu, 0x0000FFu);
  EXPECT_EQ(again.sfloor.tex1w, 64) << "texture 1 from the layer under the selection";
  EXPECT_EQ(again.sfloor.tex1h, 48);
  EXPECT_EQ(other[1].Width(), 256);
}

TEST_F(FloorDialog, AnUnreadableFileIsWarnedWithItsPathAndChangesNothing) {
  const std::string path = (dir_ / "broken.png").string();
  {
    // Writes plain text under a .png name, so loading must fail.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  gAnsweredPath = path;
  testsupport::ScriptedMessageBoxes boxes;
  SFltFloor rec{};
  GiveTextures(rec);
  EXPECT_FALSE(Run<TFormFloor4>(&RunFloorDialog, &FilterFloor4,
                                [&](TFormFloor4& f) {
                                  // Syncs FCurParam with the controls before the snapshot, so any
                                  // later difference is caused by the failed load.
                                  f.ReadControls();
                                  const SFltFloorParam before = f.FCurParam.sfloor;
                                  // Btn3 tries to load a file into texture 1. After the failure
                                  // the texture still comes from the layer and its reset button
                                  // stays disabled.
                                  f.Btn3->click();
                                  EXPECT_FALSE(f.FFloorTex);
                                  EXPECT_FALSE(f.Btn4->isEnabled());
                                  EXPECT_EQ(f.TextureSourceSize(1).x, 64);
                                  EXPECT_TRUE(SameFloorParam(before, f.FCurParam.sfloor));
                                  EXPECT_TRUE(f.FCurParam.stex[1].path.empty());
                                  return int(mrCancel);
                                },
                                rec));
  // Exactly one warning is shown; its text ends with the file's path.
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Kind, TMessageBoxKind::Warning);
  EXPECT_EQ(boxes.Asked()[0].Text,
            QString::fromUtf8("画像ファイルを開くことができませんでした\r    path = ") +
                QString::fromStdString(path));
}

TEST_F(FloorDialog, RecordFromTheControls) {
  SFltFloor rec{};
  GiveTextures(rec);
  ASSERT_TRUE(Run<TFormFloor4>(&RunFloorDialog, &FilterFloor4,
                               [](TFormFloor4& f) {
                                 // Rows map as follows: X 10 plus 50 gives x = 60. Z -70 folds to
                                 // 30, plus 50, gives z = 80. Y 20 gives y = E × (Y + 100) / 200 =
                                 // 300 × 0.6 = 180.
                                 SetFilterNumRow(f.X, 10);
                                 SetFilterNumRow(f.Y, 20);
                                 SetFilterNumRow(f.Z, -70);  // folds to 30
                                 SetFilterNumRow(f.H, 90);
                                 SetFilterNumRow(f.P, 100);  // folds to -80
                                 // S 250.5 rounds to eye2scr 251, E is skyheight, D is maxfar and
                                 // O is alpha.
                                 SetFilterNumRow(f.S, 250.5f);
                                 SetFilterNumRow(f.E, 300);
                                 SetFilterNumRow(f.D, 75);
                                 SetFilterNumRow(f.O, 40);
                                 // RadC enables the far-colour cell; the colour it picks ends up
                                 // in farcol.
                                 f.RadC->click();
                                 EXPECT_TRUE(f.FCell->isEnabled());
                                 f.FCell->SetSelectColor(Picker(MakeColor32(1, 2, 3, 255)));
                                 f.ChkI->click();
                                 f.ChkL->click();
                                 // Clicking ChkR turns texture 0 off, which leaves texEnbFlag 2.
                                 // The remaining plane's box and the file button are then
                                 // disabled.
                                 f.ChkR->click();
                                 EXPECT_FALSE(f.ChkF->isEnabled()) << "one plane stays on";
                                 EXPECT_FALSE(f.Btn1->isEnabled());
                                 return Ok(f);
                               },
                               rec));
  const SFltFloorParam& p = rec.sfloor;
  EXPECT_EQ(p.x, 60);
  EXPECT_EQ(p.y, 180.0f);
  EXPECT_EQ(p.z, 80);
  // H 90° gives head π/2 and P -80° gives pitch -80π/180, both as Single.
  EXPECT_EQ(p.head, Single(3.141592653589793 / 2));
  EXPECT_EQ(p.pitch, Single(-80 * 3.141592653589793 / 180));
  EXPECT_EQ(p.bank, 0.0f);
  EXPECT_EQ(p.eye2scr, 251);
  EXPECT_EQ(p.skyheight, 300);
  EXPECT_EQ(p.alpha, 40);
  EXPECT_EQ(p.maxfar, 75);
  EXPECT_EQ(p.farcol.B, 1);
  EXPECT_EQ(p.farcol.G, 2);
  EXPECT_EQ(p.farcol.R, 3);
  EXPECT_EQ(p.farcol.A, 255);
  EXPECT_EQ(p.clear, 0);
  EXPECT_EQ(p.drawfar, 0);
  EXPECT_EQ(p.useOrgPic, 0);
  EXPECT_EQ(p.texEnbFlag, 2);
  EXPECT_EQ(p.texTypeFlag, 0);
  EXPECT_EQ(p.version, 3);
  EXPECT_EQ(p.resv3, 0u);

  // The dialog opens with the form's values again; the repeat has the last ones.
  (void)Run<TFormFloor4>(&RunFloorDialog, &FilterFloor4,
                         [](TFormFloor4& f) {
                           // The dialog opens at the form's defaults rather than the last
                           // confirmed values.
                           EXPECT_EQ(f.X.Num.GetValue(), 0);
                           EXPECT_TRUE(f.RadT->isChecked());
                           EXPECT_TRUE(f.ChkR->isChecked());
                           return int(mrCancel);
                         },
                         rec);
  SFltFloor again{};
  TMTC other[2];
  InitFltFloor(again);
  again.stex[0].tc = &other[0];
  again.stex[1].tc = &other[1];
  // The repeat, unlike the dialog, starts from the last confirmed values.
  ASSERT_TRUE(PrepareFloorLastParams(again, *core_));
  // The dialog writes the source size of a texture switched off too; the
  // repeat fills only the textures switched on.
  SFltFloorParam expected = p;
  // The dialog records texture 0's source size even while it is off; the repeat leaves that size
  // at 0.
  expected.tex0w = expected.tex0h = 0;
  EXPECT_TRUE(SameFloorParam(again.sfloor, expected)) << "the repeat gives the same record";
  // other[0] is left empty because the repeat does not fill a texture that is off.
  EXPECT_EQ(other[0].Width(), 0) << "texture 0 is off: left alone";
}

TEST_F(FloorDialog, PrepareFloorLastParamsFromTheLastValues) {
  // x, y, z, angle and skyheight are the remembered values. ceiling and floor switch the two
  // textures on. px, pz and py are the expected positions and enabled the expected texEnbFlag.
  struct Case {
    int32_t x, y, z, angle, skyheight;
    bool ceiling, floor;
    int32_t px, pz;
    Single py;
    uint8_t enabled;
  };
  // px = x + 50 and pz = z + 50. py = skyheight × (y + 100) / 200; for example, y = -50 with
  // skyheight 150 gives 150 × 0.25 = 37.5. Bit 0 of texEnbFlag is the ceiling and bit 1 the floor.
  const Case cases[] = {
      {0, 0, 0, 0, 100, true, true, 50, 50, 50.0f, 3},
      {-20, -50, 49, 45, 150, false, true, 30, 99, 37.5f, 2},
      {50, 100, -50, 180, 0, true, false, 100, 0, 0.0f, 1},
  };
  for (const Case& c : cases) {
    // Writes the remembered values directly; no dialog is shown in this test.
    SFloorDialogValues& v = Floor4Last().values;
    v.x = c.x;
    v.y = c.y;
    v.z = c.z;
    v.angle = c.angle;
    v.skyheight = c.skyheight;
    v.texOn = {c.ceiling, c.floor};
    v.texFile = {true, false};  // the kept image is used only when on
    // Both images are emptied first, so a texture the repeat leaves alone shows width 0.
    ASSERT_TRUE(tex_[0].Resize(0, 0));
    ASSERT_TRUE(tex_[1].Resize(0, 0));
    SFltFloor rec{};
    GiveTextures(rec);
    ASSERT_TRUE(PrepareFloorLastParams(rec, core(&FilterFloor4)));
    const SFltFloorParam& f = rec.sfloor;
    EXPECT_EQ(f.x, c.px);
    EXPECT_EQ(f.z, c.pz);
    EXPECT_EQ(f.y, c.py) << c.y << " " << c.skyheight;
    EXPECT_EQ(f.head, Single(c.angle * 3.141592653589793 / 180));
    EXPECT_EQ(f.version, 3);
    EXPECT_EQ(f.texEnbFlag, c.enabled);
    // texTypeFlag follows texture 0, which is marked as a file texture and counts only while it is
    // on.
    EXPECT_EQ(f.texTypeFlag, c.ceiling ? 1 : 0);
    // A texture from a file: the kept image and its source size; from the
    // layer: the selection scaled and its size; switched off: left alone.
    EXPECT_EQ(f.tex0w, c.ceiling ? 256 : 0);
    EXPECT_EQ(tex_[0].Width(), c.ceiling ? 256 : 0);
    EXPECT_EQ(f.tex1w, c.floor ? 64 : 0);
    EXPECT_EQ(f.tex1h, c.floor ? 48 : 0);
    EXPECT_EQ(tex_[1].Height(), c.floor ? 256 : 0);
    EXPECT_EQ(rec.stex[1].dpi, c.floor ? 72 : 0) << "the document's resolution";
  }
}

// Confirms the opening values and checks that the confirmed record and the repeat record both run
// the floor filter.
TEST_F(FloorDialog, TheConfirmedRecordRunsTheFloor) {
  SFltFloor rec{};
  GiveTextures(rec);
  ASSERT_TRUE(Run<TFormFloor4>(&RunFloorDialog, &FilterFloor4, [](TFormFloor4& f) { return Ok(f); },
                               rec));
  // The dialog reverts its own preview before returning, so the layer is unchanged until Updates
  // runs.
  EXPECT_FALSE(core_->IsDirty()) << "the dialog's preview was reverted";
  EXPECT_TRUE(core_->Updates(&rec, kFltFloorSize));
  EXPECT_TRUE(core_->IsDirty());
  SFltFloor again{};
  TMTC other[2];
  InitFltFloor(again);
  again.stex[0].tc = &other[0];
  again.stex[1].tc = &other[1];
  ASSERT_TRUE(PrepareFloorLastParams(again, *core_));
  EXPECT_TRUE(core_->Updates(&again, kFltFloorSize));
}

TEST_F(FloorDialog, ACommandWithoutImagesGetsNoRecord) {
  SFltFloor rec{};
  // No texture pointers are set, so the dialog gives no record even though OK is pressed, and the
  // repeat fails as well.
  InitFltFloor(rec);
  EXPECT_FALSE(Run<TFormFloor4>(&RunFloorDialog, &FilterFloor4, [](TFormFloor4& f) { return Ok(f); },
                                rec));
  EXPECT_FALSE(PrepareFloorLastParams(rec, *core_));
}

TEST_F(FloorDialog, ResetTakesTheDocumentAreaAgain) {
  const std::string path = WriteWidePng();
  SFltFloor rec{};
  GiveTextures(rec);
  (void)Run<TFormFloor4>(&RunFloorDialog, &FilterFloor4,
                         [&](TFormFloor4& f) {
                           // Loads straight into texture 1 without the file dialog; this sets the
                           // file flag and enables its reset button.
                           EXPECT_TRUE(f.LoadTextureFile(1, path));
                           EXPECT_TRUE(f.FFloorTex);
                           EXPECT_TRUE(f.Btn4->isEnabled());
                           // Reset returns texture 1 to the document's 64 x 48 area, clears its
                           // path and texTypeFlag, and disables the button again.
                           f.Btn4->click();
                           EXPECT_FALSE(f.FFloorTex);
                           EXPECT_FALSE(f.Btn4->isEnabled());
                           EXPECT_EQ(f.TextureSourceSize(1).x, 64);
                           EXPECT_EQ(f.TextureSourceSize(1).y, 48);
                           EXPECT_TRUE(f.FCurParam.stex[1].path.empty());
                           EXPECT_EQ(f.FCurParam.sfloor.texTypeFlag, 0);
                           return int(mrCancel);
                         },
                         rec);
}

}  // namespace distort_dialogs_test
