#include <gtest/gtest.h>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTest>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "gui/filters/levels4Dialog.h"
#include "gui/filters/threshold4Dialog.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/filterCore.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/ui/appearance.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/gui_filters/filterDialogFixture.h"

namespace levels_dialogs_test {

// The filters the cores run, counted: one count per recomputation of the
// document preview.
int gFilterRuns = 0;
bool CountedLevels(sFlt4Params* p, const void* o, int32_t l) {
  ++gFilterRuns;
  return FilterLevels4(p, o, l);
}
bool CountedThreshold(sFlt4Params* p, const void* o, int32_t l) {
  ++gFilterRuns;
  return FilterThreshold4(p, o, l);
}

using TBytes = std::array<uint8_t, 4>;
TBytes Bytes(const LDATA& d) {
  return TBytes{d.b0, d.b1, d.b2, d.b3};
}

Cardinal Bgra(int32_t r, int32_t g, int32_t b, int32_t a) {
  return Cardinal(b) | Cardinal(g) << 8 | Cardinal(r) << 16 | Cardinal(a) << 24;
}

// The five bytes of one channel of a levels record.
std::array<int32_t, 5> Channel(const sFltObj6& r, int32_t ch) {
  auto pick = [ch](const LDATA& d) { return int32_t(Bytes(d)[size_t(ch)]); };
  return {pick(r.data0), pick(r.data1), pick(r.data2), pick(r.data3), pick(r.data4)};
}
constexpr std::array<int32_t, 5> kDefaults{0, 100, 255, 0, 255};

// A press at AFrom, a move to ATo with the left button held, and the release,
// as the window system delivers them.
void DragHandle(QWidget& AWidget, int32_t AFrom, int32_t ATo) {
  const QPointF from(AFrom, 6), to(ATo, 6);
  QMouseEvent press(QEvent::MouseButtonPress, from, AWidget.mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&AWidget, &press);
  QMouseEvent move(QEvent::MouseMove, to, AWidget.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&AWidget, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, AWidget.mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&AWidget, &release);
}

void LeaveEdit(QWidget& AEdit) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&AEdit, &out);
}

// A recorded document of 64 x 48 with one raster layer over the background
// (transparent until painted), the test clock and the remembered values of
// both dialogs at their program-start state.
class LevelsDialogs : public filterdialogtest::FilterDialogTest {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    Levels4Last() = SLevels4Last{};
    Threshold4Last() = SThreshold4Last{};
    gFilterRuns = 0;
    ASSERT_NO_FATAL_FAILURE(MakeDocument());
  }

  // Every pixel of the layer from AColor (x, y); the flow image takes them.
  void Paint(const std::function<Cardinal(int32_t, int32_t)>& AColor) {
    const int32_t index = paper().ActiveLayer();
    CLayerData& layer = *paper().getLayerData(index);
    CBlockVMTC& image = *layer.Image();
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x)
        image.setPixel(x, y, AColor(x, y));
    layer.updateMipmapCaches();
    layer.updatePreview();
    (void)paper().SetFlow(paper().FlowImage(), index, true);
  }
  // Red 40 to 200 across, green 10 to 20 down, blue 100 everywhere, opaque.
  void PaintSpread() {
    Paint([](int32_t x, int32_t y) { return Bgra(40 + x * 160 / 63, 10 + y % 11, 100, 255); });
  }
  std::unique_ptr<TFormLevels4> Levels(CFlt4Core& ACore) {
    auto form = std::make_unique<TFormLevels4>();
    EXPECT_TRUE(form->Attach(ACore));
    return form;
  }
  std::unique_ptr<TFormThreshold4> Threshold(CFlt4Core& ACore) {
    auto form = std::make_unique<TFormThreshold4>();
    EXPECT_TRUE(form->Attach(ACore));
    return form;
  }

  TManualClock clock_{1000};
};

// ---- Levels

TEST_F(LevelsDialogs, LevelsRecordOfEachControlState) {
  struct SCase {
    const char* name;
    int32_t channel;
    std::array<float, 5> values;  // black, gamma, white, output black, output white
    bool linear;
    std::array<int32_t, 5> bytes;
  };
  const SCase cases[] = {
      {"composite", 0, {10, 0.5f, 200, 5, 250}, false, {10, 50, 200, 5, 250}},
      // Halves away from zero; gamma in hundredths.
      {"red, halves", 1, {12.5f, 1.99f, 254.5f, 0.5f, 254}, true, {13, 199, 255, 1, 254}},
      {"green, gamma at its minimum", 2, {0, 0.01f, 255, 0, 255}, true, {0, 1, 255, 0, 255}},
      // The output black may stand above the output white.
      {"blue, output reversed", 3, {30, 1.0f, 220, 200, 100}, false, {30, 100, 220, 200, 100}},
  };
  auto core = Core(&CountedLevels);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Levels(*core);
    // The dialog opens with the defaults in every channel and the linear
    // switch as remembered (on at program start).
    for (int32_t ch = 0; ch < 4; ++ch)
      EXPECT_EQ(Channel(f->FCurParam, ch), kDefaults);
    EXPECT_EQ(f->FCurParam.data5.b0, 1);
    f->CmbC->setCurrentIndex(c.channel);
    f->NumIMax.SetValue(c.values[2]);
    f->NumIMin.SetValue(c.values[0]);
    f->NumIMid.SetValue(c.values[1]);
    f->NumOMin.SetValue(c.values[3]);
    f->NumOMax.SetValue(c.values[4]);
    if (f->ChkL->isChecked() != c.linear) f->ChkL->click();
    EXPECT_EQ(Channel(f->FCurParam, c.channel), c.bytes);
    for (int32_t ch = 0; ch < 4; ++ch) {
      if (ch != c.channel) {
        EXPECT_EQ(Channel(f->FCurParam, ch), kDefaults) << "channel " << ch;
      }
    }
    EXPECT_EQ(f->FCurParam.data5.b0, c.linear ? 1 : 0);
    EXPECT_EQ(Bytes(f->FCurParam.data5), (TBytes{uint8_t(c.linear ? 1 : 0), 0, 0, 0}));
  }
}

TEST_F(LevelsDialogs, HandlesDraggedWithTheMouseGiveTheRecord) {
  auto core = Core(&CountedLevels);
  // The bars run from x = 3 to 261 (258 wide) on trackbars 264 wide.
  {
    auto f = Levels(*core);
    ASSERT_EQ(f->TrackI->width(), 264);
    // Black from 10 to 100 along the bar: 255 * 100 / 258 = 98.8.
    DragHandle(*f->TrackI, 3 + 10, 3 + 100);
    EXPECT_EQ(f->TrackI->Down(), ltpNone);
    EXPECT_EQ(Channel(f->FCurParam, 0)[0], 99);
    // White dragged below black stops at black, then is pushed one level up.
    DragHandle(*f->TrackI, 3 + 250, 3 + 50);
    EXPECT_EQ(Channel(f->FCurParam, 0)[0], 99);
    EXPECT_EQ(Channel(f->FCurParam, 0)[2], 100);
    EXPECT_FLOAT_EQ(f->TrackI->PositionMax(), f->NumIMax.GetPosition());
    EXPECT_GT(f->TrackI->PositionMax(), f->TrackI->PositionMin());
  }
  {
    auto f = Levels(*core);
    // The middle handle from the centre to a quarter: gamma 0.01 + 0.248 *
    // 1.98 = 0.50.
    DragHandle(*f->TrackI, 3 + 129, 3 + 64);
    EXPECT_EQ(Channel(f->FCurParam, 0), (std::array<int32_t, 5>{0, 50, 255, 0, 255}));
  }
  {
    auto f = Levels(*core);
    f->CmbC->setCurrentIndex(2);
    // Output black to 200 (197.7), output white down to 100 (98.8): they
    // pass each other.
    DragHandle(*f->TrackO, 3 + 20, 3 + 200);
    DragHandle(*f->TrackO, 3 + 250, 3 + 100);
    EXPECT_EQ(Channel(f->FCurParam, 2), (std::array<int32_t, 5>{0, 100, 255, 198, 99}));
    EXPECT_EQ(Channel(f->FCurParam, 0), kDefaults);
    EXPECT_EQ(f->TrackO->Channel(), lcGreen);
  }
  {
    // Black typed up to white at 255: nothing can be pushed, the handles
    // meet, and the middle handle has no span to move in: it stays (gamma
    // 1.00) instead of dividing by zero.
    auto f = Levels(*core);
    f->NumIMin.SetValue(255);
    LeaveEdit(*f->EditIMin);
    ASSERT_EQ(f->TrackI->PositionMin(), 1.0f);
    ASSERT_EQ(f->TrackI->PositionMax(), 1.0f);
    DragHandle(*f->TrackI, 3 + 258, 3 + 50);
    EXPECT_EQ(Channel(f->FCurParam, 0), (std::array<int32_t, 5>{255, 100, 255, 0, 255}));
    EXPECT_EQ(f->TrackI->PositionMid(), 0.5f);
  }
  {
    // A disabled trackbar takes no press.
    auto f = Levels(*core);
    f->TrackI->setEnabled(false);
    DragHandle(*f->TrackI, 3 + 10, 3 + 100);
    EXPECT_EQ(Channel(f->FCurParam, 0), kDefaults);
  }
}

TEST_F(LevelsDialogs, TypedBlackAboveWhiteWaitsForTheEditToBeLeft) {
  auto core = Core(&CountedLevels);
  auto f = Levels(*core);
  f->NumIMax.SetValue(100);
  EXPECT_FLOAT_EQ(f->TrackI->PositionMax(), 100.0f / 255.0f);
  f->EditIMin->selectAll();
  QTest::keyClicks(f->EditIMin, "200");
  EXPECT_EQ(f->NumIMin.GetValue(), 200.0f);
  // The record takes 200 all the same; the black handle stays where "20"
  // put it and the white one where it was.
  EXPECT_EQ(Channel(f->FCurParam, 0)[0], 200);
  EXPECT_EQ(Channel(f->FCurParam, 0)[2], 100);
  EXPECT_FLOAT_EQ(f->TrackI->PositionMin(), 20.0f / 255.0f);
  EXPECT_FLOAT_EQ(f->TrackI->PositionMax(), 100.0f / 255.0f);
  LeaveEdit(*f->EditIMin);
  EXPECT_EQ(f->NumIMax.GetValue(), 201.0f);
  EXPECT_EQ(Channel(f->FCurParam, 0)[2], 201);
  EXPECT_FLOAT_EQ(f->TrackI->PositionMin(), 200.0f / 255.0f);
  EXPECT_FLOAT_EQ(f->TrackI->PositionMax(), 201.0f / 255.0f);
  EXPECT_TRUE(f->TimerUpdate->isActive());

  // Leaving the white edit with white below black pulls black under it.
  f->NumIMax.SetValue(50);
  EXPECT_EQ(Channel(f->FCurParam, 0)[2], 50);
  LeaveEdit(*f->EditIMax);
  EXPECT_EQ(f->NumIMin.GetValue(), 49.0f);
  EXPECT_EQ(Channel(f->FCurParam, 0)[0], 49);
  EXPECT_FLOAT_EQ(f->TrackI->PositionMin(), 49.0f / 255.0f);
}

TEST_F(LevelsDialogs, LevelsUpdateModes) {
  PaintSpread();
  auto core = Core(&CountedLevels);
  auto f = Levels(*core);
  f->FormShow();
  ASSERT_EQ(gFilterRuns, 1);  // the first preview, switch on as remembered

  struct SStep {
    const char* name;
    std::function<void()> act;
    uint32_t wait;  // ms of the test clock, then one timer tick
    int32_t runsAfterAct;
    bool timerAfterAct;
    int32_t runsAfterTick;
    bool timerAfterTick;
  };
  const SStep steps[] = {
      {"black typed", [&] { f->NumIMin.SetValue(20); }, 50, 1, true, 1, true},
      {"still within the pause", [] {}, 49, 1, true, 1, true},
      {"the pause over", [] {}, 1, 1, true, 2, false},
      {"handle dragged", [&] { DragHandle(*f->TrackI, 3 + 250, 3 + 200); }, 100, 2, true, 3, false},
      {"a change within the pause postpones", [&] { f->NumIMid.SetValue(0.8f); }, 60, 3, true, 3,
       true},
      {"again", [&] { f->NumIMid.SetValue(0.7f); }, 60, 3, true, 3, true},
      {"once over", [] {}, 40, 3, true, 4, false},
      {"linear switch", [&] { f->ChkL->click(); }, 0, 5, false, 5, false},
      {"channel box", [&] { f->CmbC->setCurrentIndex(1); }, 100, 5, false, 5, false},
      {"defaults", [&] { f->ButtonD->click(); }, 0, 6, false, 6, false},
      {"defaults again: nothing changed", [&] { f->ButtonD->click(); }, 0, 6, false, 6, false},
      {"automatic", [&] { f->ButtonA->click(); }, 0, 7, false, 7, false},
  };
  for (const SStep& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(gFilterRuns, s.runsAfterAct);
    EXPECT_EQ(f->TimerUpdate->isActive(), s.timerAfterAct);
    clock_.Advance(s.wait);
    f->TimerUpdateTimer();
    EXPECT_EQ(gFilterRuns, s.runsAfterTick);
    EXPECT_EQ(f->TimerUpdate->isActive(), s.timerAfterTick);
  }
}

TEST_F(LevelsDialogs, TheChannelBoxShowsAChannelAndChangesNothing) {
  PaintSpread();
  auto core = Core(&CountedLevels);
  auto f = Levels(*core);
  f->FormShow();
  f->CmbC->setCurrentIndex(1);
  f->NumIMin.SetValue(30);
  f->NumIMid.SetValue(1.5f);
  clock_.Advance(100);
  f->TimerUpdateTimer();
  const int32_t runs = gFilterRuns;
  const sFltObj6 before = f->FCurParam;

  f->CmbC->setCurrentIndex(2);
  EXPECT_TRUE(SameFltObj6(f->FCurParam, before));
  EXPECT_EQ(gFilterRuns, runs);
  EXPECT_FALSE(f->TimerUpdate->isActive());
  EXPECT_EQ(f->NumIMin.GetValue(), 0.0f);
  EXPECT_EQ(f->HistogramI->HistogramType(), HISTOGRAM_G);
  EXPECT_EQ(f->TrackO->Channel(), lcGreen);

  f->CmbC->setCurrentIndex(1);
  EXPECT_TRUE(SameFltObj6(f->FCurParam, before));
  EXPECT_EQ(f->NumIMin.GetValue(), 30.0f);
  EXPECT_FLOAT_EQ(f->NumIMid.GetValue(), 1.5f);
  EXPECT_FLOAT_EQ(f->TrackI->PositionMin(), 30.0f / 255.0f);
  EXPECT_FLOAT_EQ(f->TrackI->PositionMid(), f->NumIMid.GetPosition());
  EXPECT_EQ(f->HistogramI->HistogramType(), HISTOGRAM_R);
  f->CmbC->setCurrentIndex(0);
  EXPECT_EQ(f->HistogramI->HistogramType(), HISTOGRAM_RGB);
  EXPECT_EQ(gFilterRuns, runs);
}

TEST_F(LevelsDialogs, AutomaticLimitsPerChannel) {
  struct SCase {
    const char* name;
    bool paint;
    int32_t channel;
    // The record's black and white of red, green and blue afterwards.
    std::array<std::array<int32_t, 2>, 3> limits;
  };
  const SCase cases[] = {
      {"spread, composite shown", true, 0, {{{40, 200}, {10, 20}, {99, 101}}}},
      // Red is shown: reading the controls puts the boxes' defaults back.
      {"spread, red shown", true, 1, {{{0, 255}, {10, 20}, {99, 101}}}},
      {"transparent layer", false, 0, {{{127, 255}, {127, 255}, {127, 255}}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.paint)
      PaintSpread();
    else
      Paint([](int32_t x, int32_t y) { return Bgra(x, y, 7, 0); });
    auto core = Core(&CountedLevels);
    auto f = Levels(*core);
    f->CmbC->setCurrentIndex(c.channel);
    f->NumIMin.SetValue(5);  // the defaults loader puts it back
    f->ButtonA->click();
    EXPECT_EQ(f->NumIMin.GetValue(), 0.0f);
    for (int32_t ch = 1; ch <= 3; ++ch) {
      const auto v = Channel(f->FCurParam, ch);
      EXPECT_EQ((std::array<int32_t, 2>{v[0], v[2]}), c.limits[size_t(ch - 1)]) << "channel " << ch;
      EXPECT_EQ(v[1], 100);
    }
    EXPECT_EQ(Channel(f->FCurParam, 0), kDefaults);
  }
}

TEST_F(LevelsDialogs, TheHistogramCountsTheSelectionWithItsCoverage) {
  // Red 10 left of column 32, red 200 at half alpha right of it; the
  // selection covers columns 8..15 fully and 40..43 at 128.
  Paint([](int32_t x, int32_t) { return x < 32 ? Bgra(10, 0, 0, 255) : Bgra(200, 0, 0, 128); });
  CMaskData& mask = *paper().getActiveMaskData();
  ASSERT_TRUE(mask.createMask(64, 48));
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 8; x < 16; ++x)
      mask.Image()->setPixel(x, y, 255);
    for (int32_t x = 40; x < 44; ++x)
      mask.Image()->setPixel(x, y, 128);
  }
  auto core = Core(&CountedLevels);
  auto f = Levels(*core);
  const CHistogramCounts& h = f->HistogramI->Counts();
  const float opaque = float(255 * 255) * kHistogramWeightScale;
  const float half = float(128 * 128) * kHistogramWeightScale;
  EXPECT_NEAR(h.HistogramTable[kHistogramRed][10], 8 * 48 * opaque, 1e-2f);
  EXPECT_NEAR(h.HistogramTable[kHistogramRed][200], 4 * 48 * half, 1e-2f);
  EXPECT_EQ(h.FLevels[kHistogramRed], 2);
  EXPECT_NEAR(h.FSum, 8 * 48 * opaque + 4 * 48 * half, 1e-2f);
  // Only the selected pixels set the limits.
  f->ButtonA->click();
  EXPECT_EQ(Channel(f->FCurParam, 1)[0], 10);
  EXPECT_EQ(Channel(f->FCurParam, 1)[2], 200);
  EXPECT_EQ(Channel(f->FCurParam, 2)[0], 0);  // green: one level 0
  EXPECT_EQ(Channel(f->FCurParam, 2)[2], 1);
}

TEST_F(LevelsDialogs, LevelsOkCancelRepeatAndReopen) {
  PaintSpread();
  auto core = Core(&CountedLevels);
  struct SCase {
    const char* name;
    TModalResult result;
  };
  for (const SCase c : {SCase{"cancel", mrCancel}, SCase{"ok", mrOk}}) {
    SCOPED_TRACE(c.name);
    Levels4Last() = SLevels4Last{};
    testsupport::ScriptedModalRunner runner;
    runner.Then([&](QDialog& d) {
      auto& f = static_cast<TFormLevels4&>(d);
      f.NumIMin.SetValue(10);
      f.CmbC->setCurrentIndex(3);
      f.NumOMax.SetValue(240);
      f.ChkL->click();  // off
      f.SetPreviewChecked(false);
      if (c.result == mrOk) {
        f.ButtonOK->click();
      } else {
        f.ButtonCancel->click();
      }
      return int(c.result);
    });
    sFltObj6 rec{};
    EXPECT_EQ(showLevels4Dialog(rec, *core), c.result == mrOk);
    EXPECT_FALSE(core->IsDirty());

    sFltObj6 repeat{};
    ASSERT_TRUE(loadLastLevels4Params(repeat, *core));
    if (c.result == mrOk) {
      EXPECT_TRUE(SameFltObj6(rec, repeat));
      EXPECT_EQ(Channel(repeat, 0), (std::array<int32_t, 5>{10, 100, 255, 0, 255}));
      EXPECT_EQ(Channel(repeat, 3), (std::array<int32_t, 5>{0, 100, 255, 0, 240}));
      EXPECT_EQ(repeat.data5.b0, 0);
      EXPECT_FALSE(Levels4Last().preview);
    } else {
      for (int32_t ch = 0; ch < 4; ++ch)
        EXPECT_EQ(Channel(repeat, ch), kDefaults);
      EXPECT_EQ(repeat.data5.b0, 1);
      EXPECT_TRUE(Levels4Last().preview);
    }

    // Reopened: the defaults, the composite, and of the remembered values
    // only the linear and preview switches.
    runner.Then([&](QDialog& d) {
      auto& f = static_cast<TFormLevels4&>(d);
      EXPECT_EQ(f.CmbC->currentIndex(), 0);
      EXPECT_EQ(f.NumIMin.GetValue(), 0.0f);
      EXPECT_EQ(f.NumOMax.GetValue(), 255.0f);
      for (int32_t ch = 0; ch < 4; ++ch)
        EXPECT_EQ(Channel(f.FCurParam, ch), kDefaults);
      EXPECT_EQ(f.ChkL->isChecked(), c.result != mrOk);
      EXPECT_EQ(f.GetPreviewChecked(), c.result != mrOk);
      EXPECT_EQ(f.FCurParam.data5.b0, c.result == mrOk ? 0 : 1);
      return int(mrCancel);
    });
    EXPECT_FALSE(showLevels4Dialog(rec, *core));
  }
}

// ---- Threshold

TEST_F(LevelsDialogs, ThresholdRecordButtonsAndModes) {
  // Greys of luminance 40 to 200.
  Paint([](int32_t x, int32_t) {
    const int32_t v = x < 32 ? 40 : 200;
    return Bgra(v, v, v, 255);
  });
  auto core = Core(&CountedThreshold);
  auto f = Threshold(*core);
  EXPECT_EQ(f->HistogramY->HistogramType(), HISTOGRAM_RGB);
  EXPECT_EQ(f->HistogramY->MinY(), 40);
  EXPECT_EQ(f->HistogramY->MaxY(), 200);
  f->FormShow();
  ASSERT_EQ(gFilterRuns, 1);

  struct SStep {
    const char* name;
    std::function<void()> act;
    int32_t threshold;
    int32_t runs;
    bool timer;
  };
  const SStep steps[] = {
      {"opened", [] {}, 128, 1, false},
      {"typed", [&] { f->T.Num.SetValue(1); }, 1, 1, true},
      {"top", [&] { f->T.Num.SetValue(255); }, 255, 1, true},
      {"half rounds away from zero", [&] { f->T.Num.SetValue(127.5f); }, 128, 1, true},
      {"slider", [&] { f->T.Track->SetPosition(0.5f); }, 128, 1, true},
      {"automatic: (40 + 200 - 1) div 2 + 1", [&] { f->ButtonA->click(); }, 120, 2, false},
      {"defaults", [&] { f->ButtonD->click(); }, 128, 3, false},
  };
  for (const SStep& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(f->FCurParam.data0.b0, s.threshold);
    EXPECT_EQ(Bytes(f->FCurParam.data0), (TBytes{uint8_t(s.threshold), 1, 0, 0}));
    EXPECT_EQ(f->FCurParam.data1.all, 0);
    EXPECT_EQ(gFilterRuns, s.runs);
    EXPECT_EQ(f->TimerUpdate->isActive(), s.timer);
    EXPECT_FLOAT_EQ(f->T.Track->GetPosition(), f->T.Num.GetPosition());
  }
  // The slider's pause over: one recomputation.
  f->T.Num.SetValue(90);
  clock_.Advance(100);
  f->TimerUpdateTimer();
  EXPECT_EQ(gFilterRuns, 4);
}

TEST_F(LevelsDialogs, ThresholdOnATransparentLayerAutoGives128) {
  auto core = Core(&CountedThreshold);
  auto f = Threshold(*core);
  f->T.Num.SetValue(30);
  f->ButtonA->click();
  EXPECT_EQ(f->HistogramY->MinY(), 255);
  EXPECT_EQ(f->HistogramY->MaxY(), 0);
  EXPECT_EQ(f->FCurParam.data0.b0, 128);
}

TEST_F(LevelsDialogs, ThresholdOkCancelRepeatAndReopen) {
  auto core = Core(&CountedThreshold);
  struct SCase {
    const char* name;
    TModalResult result;
    int32_t remembered;
  };
  for (const SCase c : {SCase{"cancel", mrCancel, 128}, SCase{"ok", mrOk, 77}}) {
    SCOPED_TRACE(c.name);
    Threshold4Last() = SThreshold4Last{};
    testsupport::ScriptedModalRunner runner;
    runner.Then([&](QDialog& d) {
      auto& f = static_cast<TFormThreshold4&>(d);
      SetFilterNumRow(f.T, 77);
      f.SetPreviewChecked(false);
      (c.result == mrOk ? f.ButtonOK : f.ButtonCancel)->click();
      return int(c.result);
    });
    sFltObj2 rec{};
    EXPECT_EQ(showThreshold4Dialog(rec, *core), c.result == mrOk);
    if (c.result == mrOk) {
      EXPECT_EQ(Bytes(rec.data0), (TBytes{77, 1, 0, 0}));
    }
    sFltObj2 repeat{};
    ASSERT_TRUE(loadLastThreshold4Params(repeat, *core));
    // The repeat leaves the switch byte 0.
    EXPECT_EQ(Bytes(repeat.data0), (TBytes{uint8_t(c.remembered), 0, 0, 0}));
    EXPECT_EQ(repeat.data1.all, 0);
    EXPECT_EQ(Threshold4Last().preview, c.result != mrOk);

    runner.Then([&](QDialog& d) {
      auto& f = static_cast<TFormThreshold4&>(d);
      EXPECT_EQ(f.T.Num.GetValue(), float(c.remembered));
      EXPECT_EQ(f.FCurParam.data0.b0, c.remembered);
      EXPECT_EQ(f.GetPreviewChecked(), c.result != mrOk);
      return int(mrCancel);
    });
    EXPECT_FALSE(showThreshold4Dialog(rec, *core));
  }
}

// ---- The controls' pictures

TEST(LevelsControls, TheHistogramDrawsClippedBarsPerType) {
  testsupport::EnsureQtApp();
  QWidget parent;
  CHistogram* h = CHistogram::CreateLocated(&parent, 0, 0, 259, 102);
  // Nothing counted: the white inside in its sunken frame.
  auto at = [&](int32_t x, int32_t y) { return *h->ViewTC.Seek(x, y); };
  EXPECT_EQ(at(0, 0), SysColor32BtnShadow);
  EXPECT_EQ(at(257, 101), SysColor32BtnHighlight);
  EXPECT_EQ(at(51, 50), Color32White);

  // 100 pixels of grey 50, one of red 3 (green and blue 50): red 50 is far
  // above four times the mean of red's two levels... and clipped.
  TMTC image(sSize{101, 1});
  for (int32_t x = 0; x < 100; ++x)
    image.pixelAt(x, 0)->all = Bgra(50, 50, 50, 255);
  image.pixelAt(100, 0)->all = Bgra(3, 50, 50, 255);
  CMaskData noMask{0};
  ASSERT_TRUE(h->SetParams(&image, TPoint{0, 0}, &noMask, sRect{{{0, 0, 101, 1}}}));
  ASSERT_TRUE(h->CheckParams());

  constexpr TColor32 kRed = MakeColor32(0x55, 0x55, 0xCC, 255);
  struct SCase {
    eHistogramType type;
    int32_t level;
    int32_t firstRow;  // the first drawn row of the level's column (101: none)
    TColor32 color;
  };
  // Red: two levels, weight 101, scale min(202, 100) = 100: level 50 is a
  // full bar, level 3 one of 1 row (100 - 1 * 1 = 99 -> rows 100..100).
  const SCase cases[] = {
      {HISTOGRAM_R, 50, 1, kRed},          {HISTOGRAM_R, 3, 100, kRed},
      {HISTOGRAM_R, 4, 101, Color32White}, {HISTOGRAM_Y, 50, 1, Color32Black},
      {HISTOGRAM_G, 3, 101, Color32White},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.type)) + " level " + std::to_string(c.level));
    h->SetHistogramType(c.type);
    const int32_t col = c.level + 1;
    if (c.firstRow > 1) {
      EXPECT_EQ(at(col, c.firstRow - 1), Color32White);
    }
    for (int32_t row = c.firstRow; row <= 100; ++row)
      ASSERT_EQ(at(col, row), c.color) << row;
  }
  // The overlay: red, green and blue multiplied where all three have a bar;
  // red's own bar alone where only it has one.
  h->SetHistogramType(HISTOGRAM_RGB);
  const TColor32 all = at(51, 100);
  EXPECT_LT(all.r, kRed.r);
  EXPECT_LT(all.g, kRed.g);
  EXPECT_EQ(all.r, all.g);
  EXPECT_EQ(all.g, all.b);
  EXPECT_EQ(at(4, 100), kRed);
  EXPECT_EQ(at(4, 99), Color32White);
}

TEST(LevelsControls, TheOutputBarShadesTowardsItsChannelAndADisabledBarIsCovered) {
  testsupport::EnsureQtApp();
  TLevelsTrackbar t;
  t.setGeometry(0, 0, 264, 12);
  t.SetTrackbarType(ltOutput);
  const TMemoryGraphic& g = *t.GetDisplayImage();
  ASSERT_EQ(g.Width(), 264);
  // Row 4 of the shade, clear of the handles at both ends: black to white.
  auto at = [&](int32_t x) { return *g.Seek(x, 4); };
  EXPECT_LT(at(20).r, at(130).r);
  EXPECT_LT(at(130).r, at(240).r);
  EXPECT_EQ(at(130).r, at(130).g);
  EXPECT_EQ(at(130).g, at(130).b);
  t.SetChannel(lcRed);
  EXPECT_EQ(at(240).g, 0);
  EXPECT_EQ(at(240).b, 0);
  EXPECT_GT(at(240).r, 200);
  const TColor32 enabled = at(130);
  t.setEnabled(false);
  EXPECT_NE(at(130), enabled);
}

}  // namespace levels_dialogs_test
