/*
 * Drives the brightness-contrast, colour balance, hue-saturation, posterize and gradient-map
 * dialogs through their show functions and checks the parameter records, remembered values and
 * layer previews that result. The ColourDialogs fixture clears every dialog's remembered values,
 * builds a painted 64 x 48 document and holds a manual clock. Open makes a filter core, queues one
 * scripted step that plays the form and returns the modal result, then calls the show function.
 * ExpectUpdateMode moves the clock to tell delayed from immediate recomputation, and LayerDump
 * snapshots the layer so previews and Cancel can be compared. The gradient-map fixture installs
 * GradShell so the dialogs read a collection the test owns.
 */
#include <gtest/gtest.h>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/filters/brightnessContrast4Dialog.h"
#include "gui/filters/gamma4Dialog.h"
#include "gui/filters/gradientMap4Dialog.h"
#include "gui/filters/hueSaturation4Dialog.h"
#include "gui/filters/posterize4Dialog.h"
#include "main/brush/gradMngr.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/filterCore.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/paper/paperHost.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/gui_filters/filterDialogFixture.h"

namespace colour_dialogs_test {

// The application shell with a gradation collection of the test's choosing
// (none: nullptr); everything else as the shell it covers.
class GradShell final : public IAppShell {
 public:
  // covered_ is read from GetAppShell() in the initializer list, before the body installs this
  // object, so it holds the previous shell and never this one; reversing the two steps would make
  // every forwarded call recurse into itself.
  explicit GradShell(CGradMngr* AMngr) : mngr_(AMngr), covered_(&GetAppShell()) {
    previous_ = SetAppShell(this);
  }
  // Restores whatever shell was installed at construction, so nested GradShell objects must be
  // destroyed in reverse order of creation, as C++ scope rules already give for locals and
  // members.
  ~GradShell() override { SetAppShell(previous_); }
  // Copying is deleted because each copy would restore previous_ in its own destructor, putting a
  // shell back twice.
  GradShell(const GradShell&) = delete;
  GradShell& operator=(const GradShell&) = delete;

  // Stroke, pen renderers, paint level and undo limit are forwarded to the covered shell; the pen
  // shape object and tone manager are reported absent, and the title and window counter get fixed
  // answers.
  [[nodiscard]] TStroke* GetStroke() const override { return covered_->GetStroke(); }
  [[nodiscard]] CPenRender* GetPenRender() const override { return covered_->GetPenRender(); }
  [[nodiscard]] CPenRender5* GetPenRender5() const override { return covered_->GetPenRender5(); }
  [[nodiscard]] CPenShapeObj* selectedPenShapeObj() const override { return nullptr; }
  [[nodiscard]] CToneMngr* GetMainToneMngr() const override { return nullptr; }
  // The one answer the tests choose: the gradient-map dialog and its repeat read the collection
  // from here, so nullptr here means "no collection".
  [[nodiscard]] CGradMngr* GetGradMngr() const override { return mngr_; }
  [[nodiscard]] ePaintLevel paintLevel() const override { return covered_->paintLevel(); }
  [[nodiscard]] int32_t undoMax() const override { return covered_->undoMax(); }
  [[nodiscard]] bool titleFullpath() const override { return false; }
  [[nodiscard]] int32_t documentWindowCounter() const override { return 0; }

 private:
  // Not owned; the fixture keeps the collection alive at least as long as this shell.
  CGradMngr* mngr_;
  IAppShell* covered_;
  IAppShell* previous_ = nullptr;
};

// The layer's tiles as bytes, uncommitted tiles by their background.
std::vector<uint32_t> LayerDump(const CLayerData& ALayer) {
  // The output runs tile by tile in row-major order: a commit flag (1 or 0), the background
  // colour, then, only for committed tiles, every pixel byte widened to uint32_t. Two layers
  // compare equal only when their tile states and bytes match.
  std::vector<uint32_t> out;
  const CBlockImage& img = *ALayer.Image();
  for (int32_t r = 0; r < img.RepeatSize().y; ++r)
    for (int32_t c = 0; c < img.RepeatSize().x; ++c) {
      // Tiles are addressed by column then row, matching the inner loop over x and the outer loop
      // over y.
      const SBlockPack* bp = img.seekBlockBP(c, r);
      out.push_back(bp->commit ? 1u : 0u);
      out.push_back(bp->bgCol.all);
      // An uncommitted tile has no pixel storage to read, so its flag and background stand for its
      // content.
      if (!bp->commit) continue;
      // Byte count is width times height times bytes per pixel; a 2 x 2 tile of 4-byte pixels adds
      // 16 entries.
      const uint32_t n = uint32_t(bp->size.x) * uint32_t(bp->size.y) * img.PixelBytes();
      for (uint32_t i = 0; i < n; ++i)
        out.push_back(bp->vAddr[i]);
    }
  return out;
}

// A recorded document of 64 x 48 with one painted raster layer over the
// background; the toolkit's clock stands still until a test moves it; every
// remembered value starts at its default.
class ColourDialogs : public filterdialogtest::FilterDialogTest {
 protected:
  // Each remembered record is reset before the document is built, so no test sees switches or
  // values confirmed by an earlier one.
  void SetUp() override {
    testsupport::EnsureQtApp();
    BrightnessContrast4Last() = SBrightnessContrast4Last{};
    Gamma4Last() = SGamma4Last{};
    HueSaturation4Last() = SHueSaturation4Last{};
    Posterize4Last() = SPosterize4Last{};
    GradientMap4Last() = SGradientMap4Last{};
    // ASSERT_NO_FATAL_FAILURE stops SetUp when the document cannot be made, since the pixel loop
    // below needs the active layer.
    ASSERT_NO_FATAL_FAILURE(MakeDocument());
    // Paints a pixel that differs everywhere: red is x * 4 (0 to 252), green y * 5 (0 to 235),
    // blue 0x40, alpha opaque. For x = 10, y = 3 that is 0xFF280F40, so any colour filter visibly
    // changes the dump.
    CBlockVMTC& img = *layer().Image();
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        img.setPixel(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | 0x40u);
  }
  // The gradient-map record is reset again after each test, so the gradation stops it keeps from
  // this test are not carried into the next one.
  void TearDown() override { GradientMap4Last() = SGradientMap4Last{}; }
  // The active layer of the document, the one SetUp paints and LayerDump reads.
  CLayerData& layer() { return *paper().getActiveLayerData(); }

  // Opens a dialog through its show function on a fresh core of AFilter;
  // AStep plays the user and answers the modal result.
  template <class TForm, class TRecord>
  bool Open(bool (*AShow)(TRecord&, CFlt4Core&), fptrFilter4 AFilter, TRecord& ARecord,
            const std::function<int(TForm&)>& AStep) {
    // A fresh core per call, so no state from an earlier dialog's previews carries over.
    std::unique_ptr<CFlt4Core> core = Core(AFilter);
    testsupport::ScriptedModalRunner runner;
    // The runner hands over the dialog being shown modally; the cast relies on AShow creating a
    // form of type TForm.
    runner.Then([&](QDialog& d) { return AStep(static_cast<TForm&>(d)); });
    // The show function's result is what the tests treat as confirmed: true after OK, false after
    // Cancel or when there is nothing to confirm.
    const bool ok = AShow(ARecord, *core);
    // Exactly one modal run per show; a second run or none means the dialog opened a different
    // number of times than expected.
    EXPECT_EQ(runner.Runs(), 1);
    return ok;
  }

  // Starts at 1000 ms and moves only when a test calls Advance, so the 100 ms update pause can be
  // stepped to the millisecond.
  TManualClock clock_{1000};
};

// Clicks OK so the form runs its own confirmation path, then returns mrOk as the modal result the
// show function receives.
int Ok(TFormFilter& AForm) {
  AForm.ButtonOK->click();
  return int(mrOk);
}

// ---------------------------------------------------------------------------
// The records the controls give

struct SRecordCase {
  const char* what;
  std::function<void(TFormFilter&)> act;
  // Expected record words read through .all, so negative values are compared as signed integers.
  int32_t d0, d1, d2, d3;  // the record's words as .all
};

// Brightness and contrast are read as integers rounded half away from zero and clamped to
// -100..100. A trackbar position p gives -100 + 200p, so 0.75 gives 50; the linear switch sets
// data2 to 1.
TEST_F(ColourDialogs, BrightnessContrastRecordOfEachControlState) {
  const auto f = [](TFormFilter& x) -> TFormBrightnessContrast4& {
    return static_cast<TFormBrightnessContrast4&>(x);
  };
  const std::vector<SRecordCase> cases = {
      {"both values",
       [&](TFormFilter& x) {
         f(x).B.Num.SetValue(10);
         f(x).C.Num.SetValue(-20);
       },
       10, -20, 0, 0},
      {"halves away from zero",
       [&](TFormFilter& x) {
         f(x).B.Num.SetValue(2.5f);
         f(x).C.Num.SetValue(-2.5f);
       },
       3, -3, 0, 0},
      {"below a half",
       [&](TFormFilter& x) {
         f(x).B.Num.SetValue(2.4f);
         f(x).C.Num.SetValue(-2.4f);
       },
       2, -2, 0, 0},
      {"clamped to the range",
       [&](TFormFilter& x) {
         f(x).B.Num.SetValue(150);
         f(x).C.Num.SetValue(-150);
       },
       100, -100, 0, 0},
      {"trackbar", [&](TFormFilter& x) { f(x).C.Track->SetPosition(0.75f); }, 0, 50, 0, 0},
      {"linear switch", [&](TFormFilter& x) { f(x).ChkL->click(); }, 0, 0, 1, 0},
      {"defaults button",
       [&](TFormFilter& x) {
         f(x).B.Num.SetValue(30);
         f(x).C.Track->SetPosition(0.0f);
         f(x).ChkL->click();
         f(x).ButtonD->click();
         // The defaults button puts the trackbar back to its middle, 0.5, which is value 0.
         EXPECT_FLOAT_EQ(f(x).C.Track->GetPosition(), 0.5f);
         EXPECT_FALSE(f(x).ChkL->isChecked());
       },
       0, 0, 0, 0},
  };
  for (const SRecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens as the first dialog of the program would.
    BrightnessContrast4Last() = SBrightnessContrast4Last{};
    // Zero-initialized, so any word the dialog leaves unwritten would show as 0 rather than as
    // leftover data.
    sFltObj4 rec{};
    ASSERT_TRUE(Open<TFormBrightnessContrast4>(&showBrightnessContrast4Dialog,
                                               &FilterBrightnessContrast4, rec,
                                               [&](TFormBrightnessContrast4& form) {
                                                 c.act(form);
                                                 return Ok(form);
                                               }));
    EXPECT_EQ(rec.data0.all, c.d0);
    EXPECT_EQ(rec.data1.all, c.d1);
    EXPECT_EQ(rec.data2.all, c.d2);
    EXPECT_EQ(rec.data3.all, c.d3);
  }
}

// Hue wraps into -180..180: 200 - 360 = -160, 540 - 360 = 180, -999 + 3 * 360 = 81, and -180 is
// kept as is. A hue trackbar position p gives -180 + 360p, so 0.75 gives 90.
TEST_F(ColourDialogs, HueSaturationRecordOfEachControlState) {
  const auto f = [](TFormFilter& x) -> TFormHueSaturation4& {
    return static_cast<TFormHueSaturation4&>(x);
  };
  // data3: b0 monotone, b1 linear.
  const std::vector<SRecordCase> cases = {
      {"three values",
       [&](TFormFilter& x) {
         f(x).H.Num.SetValue(30);
         f(x).S.Num.SetValue(-40);
         f(x).L.Num.SetValue(20);
       },
       30, -40, 20, 0},
      {"hue past 180 wraps", [&](TFormFilter& x) { f(x).H.Num.SetValue(200); }, -160, 0, 0, 0},
      {"hue 540 is 180", [&](TFormFilter& x) { f(x).H.Num.SetValue(540); }, 180, 0, 0, 0},
      {"hue -999 wraps", [&](TFormFilter& x) { f(x).H.Num.SetValue(-999); }, 81, 0, 0, 0},
      {"hue -180 stays", [&](TFormFilter& x) { f(x).H.Num.SetValue(-180); }, -180, 0, 0, 0},
      {"halves away from zero",
       [&](TFormFilter& x) {
         f(x).H.Num.SetValue(179.5f);
         f(x).S.Num.SetValue(-2.5f);
         f(x).L.Num.SetValue(0.5f);
       },
       180, -3, 1, 0},
      {"clamped",
       [&](TFormFilter& x) {
         f(x).S.Num.SetValue(-150);
         f(x).L.Num.SetValue(101);
       },
       0, -100, 100, 0},
      {"hue trackbar spans -180 to 180", [&](TFormFilter& x) { f(x).H.Track->SetPosition(0.75f); },
       90, 0, 0, 0},
      {"monotone re-reads the saturation from the trackbar",
       [&](TFormFilter& x) {
         f(x).S.Num.SetValue(-50);
         f(x).ChkM->click();
         EXPECT_FLOAT_EQ(f(x).S.Track->GetPosition(), 0.25f);
       },
       0, 25, 0, 1},
      {"monotone off again gives the saturation back",
       [&](TFormFilter& x) {
         f(x).S.Num.SetValue(-50);
         f(x).ChkM->click();
         f(x).ChkM->click();
       },
       0, -50, 0, 0},
      {"monotone clamps at 0",
       [&](TFormFilter& x) {
         f(x).ChkM->click();
         f(x).S.Num.SetValue(-30);
       },
       0, 0, 0, 1},
      {"linear", [&](TFormFilter& x) { f(x).ChkL->click(); }, 0, 0, 0, 0x100},
      {"defaults button",
       [&](TFormFilter& x) {
         f(x).H.Num.SetValue(45);
         f(x).S.Num.SetValue(60);
         f(x).L.Num.SetValue(-10);
         f(x).ChkM->click();
         f(x).ChkL->click();
         f(x).ButtonD->click();
         // After defaults, the saturation range is back to -100..100 even though monotone had
         // narrowed it.
         EXPECT_EQ(f(x).S.Num.ValueMin(), -100);
         EXPECT_FLOAT_EQ(f(x).S.Track->GetPosition(), 0.5f);
         EXPECT_FALSE(f(x).ChkM->isChecked());
         EXPECT_FALSE(f(x).ChkL->isChecked());
       },
       0, 0, 0, 0},
  };
  for (const SRecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens as the first dialog of the program would.
    HueSaturation4Last() = SHueSaturation4Last{};
    sFltObj4 rec{};
    ASSERT_TRUE(Open<TFormHueSaturation4>(&showHueSaturation4Dialog, &FilterHueSaturation4, rec,
                                          [&](TFormHueSaturation4& form) {
                                            c.act(form);
                                            return Ok(form);
                                          }));
    EXPECT_EQ(rec.data0.all, c.d0);
    EXPECT_EQ(rec.data1.all, c.d1);
    EXPECT_EQ(rec.data2.all, c.d2);
    EXPECT_EQ(rec.data3.all, c.d3);
  }
}

TEST_F(ColourDialogs, PosterizeRecordOfEachControlState) {
  const std::vector<std::pair<float, int32_t>> cases = {{7, 7},    {1, 2},     {300, 254},
                                                        {2.5f, 3}, {3.49f, 3}, {254, 254}};
  for (const auto& [typed, levels] : cases) {
    SCOPED_TRACE(typed);
    // Each case opens as the first dialog of the program would.
    Posterize4Last() = SPosterize4Last{};
    sFltObj2 rec{};
    ASSERT_TRUE(Open<TFormPosterize4>(&showPosterize4Dialog, &FilterPosterize4, rec,
                                      [&](TFormPosterize4& form) {
                                        form.L.Num.SetValue(typed);
                                        return Ok(form);
                                      }));
    EXPECT_EQ(rec.data0.all, levels);
    EXPECT_EQ(rec.data1.all, 0);
  }
  // The trackbar at its right end gives the top of the range, 254.
  sFltObj2 rec{};
  ASSERT_TRUE(Open<TFormPosterize4>(&showPosterize4Dialog, &FilterPosterize4, rec,
                                    [&](TFormPosterize4& form) {
                                      form.L.Track->SetPosition(1.0f);
                                      return Ok(form);
                                    }));
  EXPECT_EQ(rec.data0.all, 254);
}

// Expected red, green and blue factors, compared as floats.
struct SGammaCase {
  const char* what;
  std::function<void(TFormGamma4&)> act;
  float r, g, b;
};

// Values are kept unrounded and clamped to 0.5..2. The trackbar is split at its middle: positions
// 0..0.5 map to 0.5..1 and 0.5..1 map to 1..2, so 0.25 gives 0.75 and 0.75 gives 1.5.
TEST_F(ColourDialogs, ColourBalanceRecordOfEachControlState) {
  const std::vector<SGammaCase> cases = {
      {"one value, unrounded", [](TFormGamma4& x) { x.R.Num.SetValue(1.234f); }, 1.234f, 1, 1},
      {"trackbar below the middle", [](TFormGamma4& x) { x.G.Track->SetPosition(0.25f); }, 1, 0.75f,
       1},
      {"trackbar above the middle", [](TFormGamma4& x) { x.B.Track->SetPosition(0.75f); }, 1, 1,
       1.5f},
      {"clamped",
       [](TFormGamma4& x) {
         x.R.Num.SetValue(3);
         x.B.Num.SetValue(0.1f);
       },
       2, 1, 0.5f},
      {"edit steps by 0.01 on both sides of 1.0",
       [](TFormGamma4& x) {
         x.R.Edit->StepUp(false);
         x.G.Edit->StepDown(false);
       },
       1.01f, 0.99f, 1},
      {"synchronised model",
       [](TFormGamma4& x) {
         x.ChkS->click();
         x.R.Num.SetValue(1.5f);
         // With synchronisation on, setting red moves the other trackbars to the same positions as
         // their numbers, all reading 1.5.
         EXPECT_FLOAT_EQ(x.G.Track->GetPosition(), x.G.Num.GetPosition());
         EXPECT_FLOAT_EQ(x.B.Track->GetPosition(), x.B.Num.GetPosition());
       },
       1.5f, 1.5f, 1.5f},
      {"synchronised trackbar",
       [](TFormGamma4& x) {
         // A trackbar moved with synchronisation on carries the other two to position 0.25, so all
         // three read 0.75.
         x.ChkS->click();
         x.G.Track->SetPosition(0.25f);
         EXPECT_FLOAT_EQ(x.R.Track->GetPosition(), 0.25f);
         EXPECT_FLOAT_EQ(x.B.Track->GetPosition(), 0.25f);
       },
       0.75f, 0.75f, 0.75f},
      {"synchronisation switched off again",
       [](TFormGamma4& x) {
         x.ChkS->click();
         x.ChkS->click();
         x.R.Num.SetValue(1.5f);
       },
       1.5f, 1, 1},
      {"defaults button",
       [](TFormGamma4& x) {
         x.ChkS->click();
         x.R.Num.SetValue(1.8f);
         x.ButtonD->click();
         EXPECT_FALSE(x.ChkS->isChecked());
         EXPECT_FLOAT_EQ(x.R.Track->GetPosition(), 0.5f);
       },
       1, 1, 1},
  };
  for (const SGammaCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens as the first dialog of the program would.
    Gamma4Last() = SGamma4Last{};
    sFltObj4 rec{};
    ASSERT_TRUE(
        Open<TFormGamma4>(&showGamma4Dialog, &FilterColorBalance4, rec, [&](TFormGamma4& form) {
          c.act(form);
          return Ok(form);
        }));
    EXPECT_EQ(rec.data0._float, c.r);
    EXPECT_EQ(rec.data1._float, c.g);
    EXPECT_EQ(rec.data2._float, c.b);
    EXPECT_EQ(rec.data3.all, 0);
  }
}

// Typed into the red edit with synchronisation on: the three values follow,
// and OK confirms what was typed.
TEST_F(ColourDialogs, ColourBalanceTypedValueSynchronisesAndIsConfirmed) {
  // Setting the remembered switch makes the dialog open with synchronisation already on.
  Gamma4Last().sync = true;
  sFltObj4 rec{};
  ASSERT_TRUE(
      Open<TFormGamma4>(&showGamma4Dialog, &FilterColorBalance4, rec, [&](TFormGamma4& form) {
        EXPECT_TRUE(form.ChkS->isChecked());
        // Selecting all first makes the typed text replace the current value instead of being
        // appended to it.
        form.R.Edit->selectAll();
        QTest::keyClicks(form.R.Edit, "1.5");
        EXPECT_FLOAT_EQ(form.G.Num.GetValue(), 1.5f);
        EXPECT_FLOAT_EQ(form.B.Num.GetValue(), 1.5f);
        return Ok(form);
      }));
  EXPECT_EQ(rec.data0._float, 1.5f);
  EXPECT_EQ(rec.data1._float, 1.5f);
  EXPECT_EQ(rec.data2._float, 1.5f);
}

// ---------------------------------------------------------------------------
// Update modes: sliders and edits wait for a pause of 100 ms, switches and
// buttons recompute at once. The form is settled (its first preview done)
// before each change; each change alters the record, so a recomputation
// hands the previews another record (checked on the record's bytes where
// they say it: not for the gradient map, whose stops are copied anew at every
// reading).

std::vector<uint8_t> PreviewedBytes(TFormFilter& AForm) {
  // The bytes of the record the form last handed to the previews, copied for ParamSize bytes so
  // later comparisons do not depend on the form's buffer.
  const auto* p = static_cast<const uint8_t*>(AForm.PreParamPtr());
  return {p, p + AForm.ParamSize()};
}

void ExpectUpdateMode(TFormFilter& AForm, TManualClock& AClock, const std::function<void()>& AAct,
                      int32_t AMode, const char* AWhat, bool ACompareBytes = true) {
  SCOPED_TRACE(AWhat);
  ASSERT_FALSE(AForm.NeedsUpdate());
  const std::vector<uint8_t> before = PreviewedBytes(AForm);
  // Moving the clock before acting gives the change a new time stamp, away from the one the
  // settling preview used.
  AClock.Advance(1000);
  AAct();
  // An immediate control recomputes inside AAct: no timer runs and the previews already hold a
  // different record.
  if (AMode == kFilterUpdateNow) {
    EXPECT_FALSE(AForm.TimerUpdate->isActive());
    EXPECT_FALSE(AForm.NeedsUpdate());
    if (ACompareBytes) EXPECT_NE(PreviewedBytes(AForm), before);
    return;
  }
  // A delayed control leaves the previewed record unchanged and starts the timer.
  EXPECT_EQ(PreviewedBytes(AForm), before);
  EXPECT_TRUE(AForm.TimerUpdate->isActive());
  EXPECT_TRUE(AForm.NeedsUpdate());
  // 99 ms after the change the timer tick is too early, so the update stays pending.
  AClock.Advance(99);
  AForm.TimerUpdateTimer();
  EXPECT_TRUE(AForm.TimerUpdate->isActive());
  EXPECT_TRUE(AForm.NeedsUpdate());
  // At exactly 100 ms the tick recomputes and stops the timer.
  AClock.Advance(1);
  AForm.TimerUpdateTimer();
  EXPECT_FALSE(AForm.TimerUpdate->isActive());
  EXPECT_FALSE(AForm.NeedsUpdate());
  if (ACompareBytes) EXPECT_NE(PreviewedBytes(AForm), before);
}

// Short names for the two modes ExpectUpdateMode compares against.
constexpr int32_t kLater = kFilterUpdateLater;
constexpr int32_t kNow = kFilterUpdateNow;

TEST_F(ColourDialogs, UpdateModeOfEachControl) {
  sFltObj4 rec4{};
  sFltObj2 rec2{};
  (void)Open<TFormBrightnessContrast4>(
      &showBrightnessContrast4Dialog, &FilterBrightnessContrast4, rec4,
      [&](TFormBrightnessContrast4& x) {
        // FormShow runs the first preview, which leaves the form settled as ExpectUpdateMode
        // requires. Each dialog is then cancelled, because only the update timing is under test.
        x.FormShow();
        ExpectUpdateMode(
            x, clock_, [&] { x.B.Num.SetValue(5); }, kLater, "NumB");
        ExpectUpdateMode(
            x, clock_, [&] { x.B.Track->SetPosition(0.2f); }, kLater, "TrackB");
        ExpectUpdateMode(
            x, clock_, [&] { x.C.Num.SetValue(5); }, kLater, "NumC");
        ExpectUpdateMode(
            x, clock_, [&] { x.C.Track->SetPosition(0.9f); }, kLater, "TrackC");
        ExpectUpdateMode(
            x, clock_, [&] { x.ChkL->click(); }, kNow, "ChkL");
        ExpectUpdateMode(
            x, clock_, [&] { x.ButtonD->click(); }, kNow, "ButtonD");
        return int(mrCancel);
      });
  (void)Open<TFormGamma4>(&showGamma4Dialog, &FilterColorBalance4, rec4, [&](TFormGamma4& x) {
    x.FormShow();
    ExpectUpdateMode(
        x, clock_, [&] { x.R.Num.SetValue(1.2f); }, kLater, "NumR");
    ExpectUpdateMode(
        x, clock_, [&] { x.G.Track->SetPosition(0.3f); }, kLater, "TrackG");
    ExpectUpdateMode(
        x, clock_, [&] { x.B.Num.SetValue(0.8f); }, kLater, "NumB");
    ExpectUpdateMode(
        x, clock_, [&] { x.ButtonD->click(); }, kNow, "ButtonD");
    return int(mrCancel);
  });
  (void)Open<TFormHueSaturation4>(
      &showHueSaturation4Dialog, &FilterHueSaturation4, rec4, [&](TFormHueSaturation4& x) {
        x.FormShow();
        ExpectUpdateMode(
            x, clock_, [&] { x.H.Num.SetValue(10); }, kLater, "NumH");
        ExpectUpdateMode(
            x, clock_, [&] { x.S.Track->SetPosition(0.25f); }, kLater, "TrackS");
        ExpectUpdateMode(
            x, clock_, [&] { x.L.Num.SetValue(-10); }, kLater, "NumL");
        ExpectUpdateMode(
            x, clock_, [&] { x.ChkM->click(); }, kNow, "ChkM");
        ExpectUpdateMode(
            x, clock_, [&] { x.ChkL->click(); }, kNow, "ChkL");
        ExpectUpdateMode(
            x, clock_, [&] { x.ButtonD->click(); }, kNow, "ButtonD");
        return int(mrCancel);
      });
  (void)Open<TFormPosterize4>(
      &showPosterize4Dialog, &FilterPosterize4, rec2, [&](TFormPosterize4& x) {
        x.FormShow();
        ExpectUpdateMode(
            x, clock_, [&] { x.L.Num.SetValue(9); }, kLater, "NumL");
        ExpectUpdateMode(
            x, clock_, [&] { x.L.Track->SetPosition(0.5f); }, kLater, "TrackL");
        return int(mrCancel);
      });
}

// The synchronisation switch is not bound to the change handler: clicking it
// neither recomputes nor stops a pending delayed update.
TEST_F(ColourDialogs, ColourBalanceSyncSwitchRecomputesNothing) {
  sFltObj4 rec{};
  (void)Open<TFormGamma4>(&showGamma4Dialog, &FilterColorBalance4, rec, [&](TFormGamma4& x) {
    x.FormShow();
    x.R.Num.SetValue(1.3f);
    const uint32_t changed = x.LastTime;
    clock_.Advance(50);
    x.ChkS->click();
    // LastTime is unchanged, so the pause is still counted from the value change and not from the
    // click.
    EXPECT_EQ(x.LastTime, changed);
    EXPECT_TRUE(x.TimerUpdate->isActive());
    // Another 50 ms makes 100 since the change, so this tick finishes the pending update.
    clock_.Advance(50);
    x.TimerUpdateTimer();
    EXPECT_FALSE(x.NeedsUpdate());
    return int(mrCancel);
  });
}

// With the document preview on, a slider change leaves the layer as it is
// until the pause has passed; Cancel gives the layer back byte for byte.
TEST_F(ColourDialogs, SliderFiltersTheLayerOnlyAfterThePauseAndCancelRestoresIt) {
  // Snapshot of the painted layer, taken before the dialog opens, for the final byte-for-byte
  // check.
  const std::vector<uint32_t> before = LayerDump(layer());
  sFltObj4 rec{};
  EXPECT_FALSE(Open<TFormBrightnessContrast4>(&showBrightnessContrast4Dialog,
                                              &FilterBrightnessContrast4, rec,
                                              [&](TFormBrightnessContrast4& x) {
                                                x.FormShow();
                                                // Brightness and contrast 0 in curve mode is the
                                                // identity.
                                                EXPECT_EQ(LayerDump(layer()), before);
                                                x.B.Num.SetValue(-50);
                                                // At 99 ms after the change the layer still has its
                                                // original bytes.
                                                clock_.Advance(99);
                                                x.TimerUpdateTimer();
                                                EXPECT_EQ(LayerDump(layer()), before);
                                                // The 100th ms lets the pending preview filter the
                                                // layer.
                                                clock_.Advance(1);
                                                x.TimerUpdateTimer();
                                                EXPECT_NE(LayerDump(layer()), before);
                                                x.ButtonCancel->click();
                                                return int(mrCancel);
                                              }));
  EXPECT_EQ(LayerDump(layer()), before);
}

// ---------------------------------------------------------------------------
// Remembered values: what Repeat gives after OK and after Cancel, and what the
// dialogs reopen with.

TEST_F(ColourDialogs, BrightnessContrastRepeatAndReopening) {
  sFltObj4 rec{};
  ASSERT_TRUE(loadLastBrightnessContrast4Params(rec, *Core(&FilterBrightnessContrast4)));
  EXPECT_EQ(rec.data0.all, 0);
  EXPECT_EQ(rec.data1.all, 0);
  EXPECT_EQ(rec.data2.all, 0);

  ASSERT_TRUE(Open<TFormBrightnessContrast4>(&showBrightnessContrast4Dialog,
                                             &FilterBrightnessContrast4, rec,
                                             [&](TFormBrightnessContrast4& x) {
                                               x.B.Num.SetValue(30);
                                               // -10.5 rounds away from zero to -11, the value the
                                               // repeat checks below.
                                               x.C.Num.SetValue(-10.5f);
                                               x.ChkL->click();
                                               x.SetPreviewChecked(false);
                                               return Ok(x);
                                             }));
  const auto expectRepeat = [&](const char* what) {
    SCOPED_TRACE(what);
    sFltObj4 again{};
    // A non-zero data3 before loading shows that the repeat writes that word too, as 0.
    again.data3.all = 77;
    ASSERT_TRUE(loadLastBrightnessContrast4Params(again, *Core(&FilterBrightnessContrast4)));
    EXPECT_EQ(again.data0.all, 30);
    EXPECT_EQ(again.data1.all, -11);
    EXPECT_EQ(again.data2.all, 1);
    EXPECT_EQ(again.data3.all, 0);
  };
  expectRepeat("after OK");
  // Reopened: the values neutral, the switches as confirmed; then cancelled
  // with everything changed.
  EXPECT_FALSE(Open<TFormBrightnessContrast4>(&showBrightnessContrast4Dialog,
                                              &FilterBrightnessContrast4, rec,
                                              [&](TFormBrightnessContrast4& x) {
                                                // Values reopen at 0 with the trackbar centred,
                                                // while the linear and preview switches reopen as
                                                // confirmed.
                                                EXPECT_EQ(x.B.Num.GetValue(), 0);
                                                EXPECT_EQ(x.C.Num.GetValue(), 0);
                                                EXPECT_FLOAT_EQ(x.B.Track->GetPosition(), 0.5f);
                                                EXPECT_TRUE(x.ChkL->isChecked());
                                                EXPECT_FALSE(x.GetPreviewChecked());
                                                x.B.Num.SetValue(90);
                                                x.ChkL->click();
                                                x.SetPreviewChecked(true);
                                                x.ButtonCancel->click();
                                                return int(mrCancel);
                                              }));
  // Cancel changed nothing that was remembered: the repeat gives the OK values again.
  expectRepeat("after Cancel");
  (void)Open<TFormBrightnessContrast4>(&showBrightnessContrast4Dialog, &FilterBrightnessContrast4,
                                       rec, [&](TFormBrightnessContrast4& x) {
                                         EXPECT_TRUE(x.ChkL->isChecked());
                                         EXPECT_FALSE(x.GetPreviewChecked());
                                         return int(mrCancel);
                                       });
}

TEST_F(ColourDialogs, ColourBalanceRepeatAndReopening) {
  sFltObj4 rec{};
  // Unconfirmed colour balance repeats as 1.0 for each channel.
  ASSERT_TRUE(loadLastGamma4Params(rec, *Core(&FilterColorBalance4)));
  EXPECT_EQ(rec.data0._float, 1.0f);
  EXPECT_EQ(rec.data1._float, 1.0f);
  EXPECT_EQ(rec.data2._float, 1.0f);

  ASSERT_TRUE(Open<TFormGamma4>(&showGamma4Dialog, &FilterColorBalance4, rec, [&](TFormGamma4& x) {
    EXPECT_TRUE(x.GetPreviewChecked());
    x.R.Num.SetValue(1.25f);
    x.G.Num.SetValue(0.6f);
    x.B.Num.SetValue(1.9f);
    x.ChkS->click();
    x.SetPreviewChecked(false);
    return Ok(x);
  }));
  const auto expectRepeat = [&](const char* what) {
    SCOPED_TRACE(what);
    sFltObj4 again{};
    // Preset so the check below proves the repeat resets data3 to 0.
    again.data3.all = 5;
    ASSERT_TRUE(loadLastGamma4Params(again, *Core(&FilterColorBalance4)));
    EXPECT_EQ(again.data0._float, 1.25f);
    EXPECT_EQ(again.data1._float, 0.6f);
    EXPECT_EQ(again.data2._float, 1.9f);
    EXPECT_EQ(again.data3.all, 0);
  };
  expectRepeat("after OK");
  EXPECT_FALSE(Open<TFormGamma4>(&showGamma4Dialog, &FilterColorBalance4, rec, [&](TFormGamma4& x) {
    // On reopening every factor is back to 1.0 at the middle of its trackbar; only the switches
    // are remembered.
    for (TFilterNumRow* row : {&x.R, &x.G, &x.B}) {
      EXPECT_EQ(row->Num.GetValue(), 1.0f);
      EXPECT_FLOAT_EQ(row->Track->GetPosition(), 0.5f);
    }
    EXPECT_TRUE(x.ChkS->isChecked());
    EXPECT_FALSE(x.GetPreviewChecked());
    x.R.Num.SetValue(0.5f);
    x.ChkS->click();
    x.SetPreviewChecked(true);
    return int(mrCancel);
  }));
  expectRepeat("after Cancel");
  // After Cancel the remembered switches still hold what OK stored: synchronisation on, preview
  // off.
  EXPECT_TRUE(Gamma4Last().sync);
  EXPECT_FALSE(Gamma4Last().preview);
}

TEST_F(ColourDialogs, HueSaturationRepeatAndReopening) {
  sFltObj4 rec{};
  ASSERT_TRUE(loadLastHueSaturation4Params(rec, *Core(&FilterHueSaturation4)));
  // Unconfirmed hue-saturation repeats with hue 0 and no switches set.
  EXPECT_EQ(rec.data0.all, 0);
  EXPECT_EQ(rec.data3.all, 0);

  ASSERT_TRUE(Open<TFormHueSaturation4>(&showHueSaturation4Dialog, &FilterHueSaturation4, rec,
                                        [&](TFormHueSaturation4& x) {
                                          x.H.Num.SetValue(-45);
                                          x.S.Num.SetValue(-50);
                                          // Saturation -50 becomes 25 when monotone narrows its
                                          // range, as in the record cases above.
                                          x.ChkM->click();  // 25
                                          x.L.Num.SetValue(12);
                                          x.ChkL->click();
                                          x.SetPreviewChecked(false);
                                          return Ok(x);
                                        }));
  const auto expectRepeat = [&](const char* what) {
    SCOPED_TRACE(what);
    sFltObj4 again{};
    ASSERT_TRUE(loadLastHueSaturation4Params(again, *Core(&FilterHueSaturation4)));
    EXPECT_EQ(again.data0.all, -45);
    EXPECT_EQ(again.data1.all, 25);
    EXPECT_EQ(again.data2.all, 12);
    // Both switches were on at OK, so data3 holds the monotone bit and the linear bit: 0x0101.
    EXPECT_EQ(again.data3.all, 0x0101);
  };
  expectRepeat("after OK");
  // Reopened: values 0 and monotone off (saturation from -100 again), the
  // linear and the preview switch as confirmed.
  EXPECT_FALSE(Open<TFormHueSaturation4>(&showHueSaturation4Dialog, &FilterHueSaturation4, rec,
                                         [&](TFormHueSaturation4& x) {
                                           EXPECT_EQ(x.H.Num.GetValue(), 0);
                                           EXPECT_EQ(x.S.Num.GetValue(), 0);
                                           EXPECT_EQ(x.L.Num.GetValue(), 0);
                                           EXPECT_FALSE(x.ChkM->isChecked());
                                           EXPECT_EQ(x.S.Num.ValueMin(), -100);
                                           EXPECT_TRUE(x.ChkL->isChecked());
                                           EXPECT_FALSE(x.GetPreviewChecked());
                                           // Only the linear bit is reopened, so the form's
                                           // working record starts at 0x0100.
                                           EXPECT_EQ(x.FCurParam.data3.all, 0x0100);
                                           x.H.Num.SetValue(90);
                                           x.ChkL->click();
                                           return int(mrCancel);
                                         }));
  expectRepeat("after Cancel");
}

TEST_F(ColourDialogs, PosterizeRepeatAndReopening) {
  // Posterize differs from the other dialogs: its level is remembered and reopened, not reset.
  sFltObj2 rec{};
  ASSERT_TRUE(loadLastPosterize4Params(rec, *Core(&FilterPosterize4)));
  EXPECT_EQ(rec.data0.all, 4);
  EXPECT_EQ(rec.data1.all, 0);
  // Opens with the remembered 4, not the model's default 2.
  ASSERT_TRUE(
      Open<TFormPosterize4>(&showPosterize4Dialog, &FilterPosterize4, rec, [&](TFormPosterize4& x) {
        EXPECT_EQ(x.L.Num.GetValue(), 4);
        EXPECT_TRUE(x.GetPreviewChecked());
        x.L.Num.SetValue(12);
        x.SetPreviewChecked(false);
        return Ok(x);
      }));
  // The confirmed 12 becomes the repeat level.
  ASSERT_TRUE(loadLastPosterize4Params(rec, *Core(&FilterPosterize4)));
  EXPECT_EQ(rec.data0.all, 12);
  EXPECT_FALSE(
      Open<TFormPosterize4>(&showPosterize4Dialog, &FilterPosterize4, rec, [&](TFormPosterize4& x) {
        EXPECT_EQ(x.L.Num.GetValue(), 12);
        EXPECT_FALSE(x.GetPreviewChecked());
        x.L.Num.SetValue(200);
        x.SetPreviewChecked(true);
        return int(mrCancel);
      }));
  // Cancel keeps both the remembered level 12 and the preview switch that OK turned off.
  ASSERT_TRUE(loadLastPosterize4Params(rec, *Core(&FilterPosterize4)));
  EXPECT_EQ(rec.data0.all, 12);
  EXPECT_EQ(Posterize4Last().preview, false);
}

// ---------------------------------------------------------------------------
// Gradient map

class GradientMapDialog : public ColourDialogs {
 protected:
  // The collection is filled with its defaults; at least four gradations are needed because the
  // tests select indices up to 3, and index 0 is the one the dialog must put back.
  void SetUp() override {
    ColourDialogs::SetUp();
    ASSERT_TRUE(mngr_.makeDefault());
    ASSERT_GE(mngr_.count(), 4);
    ASSERT_EQ(mngr_.getCurIndex(), 0);
  }
  // Whether AStops are the stops of gradation AIndex (and not that group).
  bool StopsOf(const CColorSlotGroup* AStops, int32_t AIndex) {
    // True only for a separate group whose stops equal the gradation's own; a pointer to the
    // collection's group itself, or any null, gives false.
    const CGradObj* grad = mngr_.getGrad(AIndex);
    return AStops != nullptr && grad != nullptr && AStops != grad->crsg.get() &&
           AStops->compare(*grad->crsg);
  }
  // Shorthand for Open with the gradient-map show function and filter.
  bool Show(sFltObjGradientMap& ARecord, const std::function<int(TFormGradientMap4&)>& AStep) {
    return Open<TFormGradientMap4>(&showGradientMap4Dialog, &FilterGradientMap4, ARecord, AStep);
  }

  // Declared before shell_, so it is built before the shell points at it and destroyed after the
  // shell has restored the previous one.
  CGradMngr mngr_{false};
  GradShell shell_{&mngr_};
};

TEST_F(GradientMapDialog, OkGivesTheSelectedGradationKeptByTheUnit) {
  sFltObjGradientMap rec{};
  ASSERT_TRUE(Show(rec, [&](TFormGradientMap4& x) {
    // OldIndex records the collection's current gradation at opening, 0 here.
    EXPECT_EQ(x.OldIndex, 0);
    EXPECT_EQ(x.FDrpGrad->ItemCount(), mngr_.count());
    EXPECT_TRUE(StopsOf(x.FCurParam.crsg, 0));
    // Selecting in the list makes the collection's current gradation follow while the dialog is
    // open, and the form's record gets a copy of that gradation's stops.
    x.FDrpGrad->SetSelectIndex(2);
    EXPECT_EQ(mngr_.getCurIndex(), 2);
    EXPECT_TRUE(StopsOf(x.FCurParam.crsg, 2));
    x.ChkR->click();
    return Ok(x);
  }));
  // The dialog put the application's current gradation back.
  EXPECT_EQ(mngr_.getCurIndex(), 0);
  // The confirmed record points at the stops held in the remembered record, which copy gradation
  // 2.
  EXPECT_EQ(rec.crsg, GradientMap4Last().gradation.get());
  EXPECT_TRUE(StopsOf(rec.crsg, 2));
  EXPECT_TRUE(rec.reverse);
  // protect is false because the layer's transparency is not locked.
  EXPECT_FALSE(rec.protect);
  SGradAttr init{};
  // The record's attributes are the values InitGradAttr fills in, not anything chosen in the
  // dialog.
  InitGradAttr(init);
  EXPECT_EQ(rec.attr.gradType, init.gradType);
  EXPECT_EQ(rec.attr.gradRepCnt, init.gradRepCnt);
  EXPECT_TRUE(GradientMap4Last().reverse);

  // Repeat maps with the gradation current in the application, with the
  // remembered reverse switch.
  sFltObjGradientMap again{};
  // Repeat copies the gradation now current in the collection, 0, into the remembered repeat slot,
  // separate from the confirmed one.
  ASSERT_TRUE(loadLastGradientMap4Params(again, *Core(&FilterGradientMap4)));
  EXPECT_TRUE(StopsOf(again.crsg, 0));
  EXPECT_EQ(again.crsg, GradientMap4Last().repeatGradation.get());
  EXPECT_TRUE(again.reverse);
  EXPECT_FALSE(again.protect);
  // The confirmed record's stops are untouched by the repeat, and both
  // records still hold usable stops now that the dialog is gone.
  EXPECT_TRUE(StopsOf(rec.crsg, 2));
  // A fresh core must accept both records at the full gradient-map size, which needs their stop
  // groups to still exist; Revert then drops the change.
  std::unique_ptr<CFlt4Core> core = Core(&FilterGradientMap4);
  EXPECT_TRUE(core->Updates(&rec, kFltObjGradientMapSize));
  EXPECT_TRUE(core->Updates(&again, kFltObjGradientMapSize));
  (void)core->Revert();
}

// The document preview hands the filter the record at the size it takes: the
// layer is mapped while the dialog is open and given back on Cancel.
TEST_F(GradientMapDialog, DocumentPreviewMapsTheLayerAndCancelRestoresIt) {
  // Snapshot taken before opening, for the comparison after Cancel.
  const std::vector<uint32_t> before = LayerDump(layer());
  sFltObjGradientMap rec{};
  EXPECT_FALSE(Show(rec, [&](TFormGradientMap4& x) {
    // The first preview maps the layer at once through the gradation.
    x.FormShow();
    const std::vector<uint32_t> mapped = LayerDump(layer());
    EXPECT_NE(mapped, before);
    // Reversing recomputes immediately and maps the layer differently again.
    x.ChkR->click();
    EXPECT_NE(LayerDump(layer()), mapped);
    return int(mrCancel);
  }));
  EXPECT_EQ(LayerDump(layer()), before);
}

TEST_F(GradientMapDialog, CancelKeepsTheCurrentGradationAndTheRememberedValues) {
  // Remembered reverse set before opening, to see it reopen and survive a cancelled change.
  GradientMap4Last().reverse = true;
  sFltObjGradientMap rec{};
  EXPECT_FALSE(Show(rec, [&](TFormGradientMap4& x) {
    EXPECT_TRUE(x.ChkR->isChecked());
    EXPECT_TRUE(x.GetPreviewChecked());
    x.FDrpGrad->SetSelectIndex(3);
    x.ChkR->click();
    x.SetPreviewChecked(false);
    x.ButtonCancel->click();
    return int(mrCancel);
  }));
  EXPECT_EQ(mngr_.getCurIndex(), 0);
  EXPECT_TRUE(GradientMap4Last().reverse);
  EXPECT_TRUE(GradientMap4Last().preview);
  // Cancel leaves no confirmed gradation in the remembered record; it stays empty.
  EXPECT_EQ(GradientMap4Last().gradation, nullptr);
  // Reopened with the remembered switches.
  (void)Show(rec, [&](TFormGradientMap4& x) {
    EXPECT_TRUE(x.ChkR->isChecked());
    EXPECT_TRUE(x.GetPreviewChecked());
    return int(mrCancel);
  });
}

// Closing selects the opening gradation again only when another one was
// chosen: an untouched collection hears nothing and keeps its working copy.
TEST_F(GradientMapDialog, ClosingReselectsOnlyAChangedGradation) {
  int32_t told = 0;
  // Counts change notifications from the collection. It captures a local by reference, so it is
  // cleared at the end of the test because the collection outlives this body.
  mngr_.FOnChange = [&](CGradMngr&) { ++told; };
  // A working copy that differs from its entry.
  CGradObj* working = mngr_.makeModifiedGrad();
  ASSERT_NE(working, nullptr);
  const int32_t top = working->crsg->getTopIdx();
  sRGBA mark{};
  mark.all = 0xFF030201u;
  working->crsg->setSlotColor(top, mark, false);
  sFltObjGradientMap rec{};
  // Opening and confirming without touching the list must leave the collection untouched.
  ASSERT_TRUE(Show(rec, [&](TFormGradientMap4& x) { return Ok(x); }));
  EXPECT_EQ(told, 0);
  // The working copy still carries the mark, so nothing reselected the gradation.
  EXPECT_EQ(mngr_.getModifiedGrad()->crsg->getSlotColor(top).all, mark.all);
  EXPECT_FALSE(Show(rec, [&](TFormGradientMap4& x) {
    // Selecting another gradation and then cancelling gives two notifications: one for the
    // selection and one when closing puts index 0 back.
    x.FDrpGrad->SetSelectIndex(1);
    return int(mrCancel);
  }));
  EXPECT_EQ(told, 2);
  EXPECT_EQ(mngr_.getCurIndex(), 0);
  mngr_.FOnChange = nullptr;
}

TEST_F(GradientMapDialog, RepeatUsesTheGradationChosenInTheToolWindow) {
  (void)mngr_.setCurGrad(1);
  sFltObjGradientMap rec{};
  ASSERT_TRUE(loadLastGradientMap4Params(rec, *Core(&FilterGradientMap4)));
  // The repeat copies whichever gradation is current; reverse is false because the remembered
  // default is off.
  EXPECT_TRUE(StopsOf(rec.crsg, 1));
  EXPECT_FALSE(rec.reverse);
  (void)mngr_.setCurGrad(3);
  ASSERT_TRUE(loadLastGradientMap4Params(rec, *Core(&FilterGradientMap4)));
  EXPECT_TRUE(StopsOf(rec.crsg, 3));
}

TEST_F(GradientMapDialog, ProtectFollowsTheLayersTransparencyLock) {
  // Locking the layer's transparency before opening is what the dialog reads into protect.
  layer().SetLockTransparent(true);
  sFltObjGradientMap rec{};
  ASSERT_TRUE(Show(rec, [&](TFormGradientMap4& x) {
    EXPECT_TRUE(x.FCurParam.protect);
    return Ok(x);
  }));
  EXPECT_TRUE(rec.protect);
  // The repeat reads the lock too, so it also sets protect.
  ASSERT_TRUE(loadLastGradientMap4Params(rec, *Core(&FilterGradientMap4)));
  EXPECT_TRUE(rec.protect);
}

TEST_F(GradientMapDialog, ListAndReverseRecomputeAtOnce) {
  sFltObjGradientMap rec{};
  (void)Show(rec, [&](TFormGradientMap4& x) {
    x.FormShow();
    ExpectUpdateMode(
        x, clock_, [&] { x.FDrpGrad->SetSelectIndex(1); }, kNow, "list", false);
    ExpectUpdateMode(
        x, clock_, [&] { x.ChkR->click(); }, kNow, "ChkR", false);
    // Another gradation object is a change even when the record's other
    // fields are the same.
    EXPECT_FALSE(x.NeedsUpdate());
    (void)mngr_.setCurGrad(2);
    x.ReadControls();
    EXPECT_TRUE(x.NeedsUpdate());
    return int(mrCancel);
  });
}

TEST_F(GradientMapDialog, ContextMenuSetsAndShowsTheListPresentation) {
  sFltObjGradientMap rec{};
  (void)Show(rec, [&](TFormGradientMap4& x) {
    // Menu item 0 selects the text list presentation.
    x.PopItemClick(0);
    EXPECT_EQ(x.FDrpGrad->ListType(), lvText);
    // Opening the menu marks only the item that matches the current presentation.
    x.PopMenuPopup();
    for (size_t i = 0; i < x.PopItems.size(); ++i)
      EXPECT_EQ(x.PopItems[i]->isChecked(), i == 0);
    // Item 6 selects the large icon presentation.
    x.PopItemClick(6);
    EXPECT_EQ(x.FDrpGrad->ListType(), lvIconL);
    x.PopMenuPopup();
    for (size_t i = 0; i < x.PopItems.size(); ++i)
      EXPECT_EQ(x.PopItems[i]->isChecked(), i == 6);
    // The label of item 1 is compared with a fixed text, including its accelerator.
    EXPECT_EQ(x.PopItems[1]->text(), QString::fromUtf8("リスト小を表示(&2)"));
    return int(mrCancel);
  });
}

TEST_F(GradientMapDialog, WithoutACollectionRepeatAndOkGiveNothing) {
  // Covers shell_ for this test only; its destructor reinstalls shell_ before the fixture's own
  // shell is destroyed.
  GradShell none(nullptr);
  sFltObjGradientMap rec{};
  // Without a collection the repeat fails and leaves the record without stops.
  EXPECT_FALSE(loadLastGradientMap4Params(rec, *Core(&FilterGradientMap4)));
  EXPECT_EQ(rec.crsg, nullptr);
  // The dialog opens with an empty list; confirming it hands over nothing.
  EXPECT_FALSE(Show(rec, [&](TFormGradientMap4& x) {
    EXPECT_EQ(x.FDrpGrad->ItemCount(), 0);
    EXPECT_EQ(x.FCurParam.crsg, nullptr);
    return Ok(x);
  }));
}

TEST_F(GradientMapDialog, EmptyCollectionRepeatGivesNothing) {
  // An emptied collection makes the repeat fail as well, just as a missing collection does.
  mngr_.reset();
  sFltObjGradientMap rec{};
  EXPECT_FALSE(loadLastGradientMap4Params(rec, *Core(&FilterGradientMap4)));
}

}  // namespace colour_dialogs_test
