// The filter dialogs' framework on the mosaic dialog and on a small dialog of
// a number row and a check box, with a clock the test moves: the delayed
// recomputation of sliders, the immediate one of check boxes, the preview
// switch, Cancel and OK through the filter command, and the repeat.
#include "gui/filters/filterForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/mosaic4Dialog.h"
#include "gui/toolwindow/previewFrame.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/events/eventMngr.h"
#include "main/filters/filterCommands.h"
#include "main/layers/Layer.h"
#include "main/filters/neighbourFilters.h"
#include "main/filters/noiseReplay.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/ui/uiClock.h"
#include "support/eventPackets.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/gui_filters/filterDialogFixture.h"
#include "tests/filters/coreFixture.h"

namespace filter_form_test {

using filtertest::STileDump;
using filtertest::Tiles;

using filterdialogtest::NewLayerAnswer;

// A recorded document of 64 x 48 whose active layer holds varied pixels.
struct SDocument {
  SRenderSettings settings;
  NewLayerAnswer dialogs;
  std::unique_ptr<TDrawWindow> window = std::make_unique<TDrawWindow>(settings);

  bool Make() {
    window->SetLayerDialogs(dialogs);
    TPaper& p = paper();
    if (!p.eventEditCreate("doc", p.FlowImage(), 64, 48, 72, false, false)) return false;
    if (!p.startPaintModeQR5() || !window->createLayerDlg()) return false;
    filtertest::PaintPattern(p, p.ActiveLayer());
    return true;
  }
  TPaper& paper() { return *window->paper(); }
  IFilterWindow& filterWindow() { return *window->FilterWindow(); }
  TFlowImage& flow() { return paper().FlowImage(); }
  int32_t layer() { return paper().ActiveLayer(); }
  STileDump tiles() { return Tiles(*paper().getLayerData(layer())->Image()); }
  uint32_t streamEnd() { return paper().__getEventMngr()->getCurLength(); }
  int32_t undoCount() { return paper().__getUndoMngr()->getUndoList().Count(); }
  std::vector<std::string> filterPackets(uint32_t AFrom) {
    const CEventMngr& m = *paper().__getEventMngr();
    std::vector<std::string> out;
    for (const auto& pkt : testsupport::Packets(m, AFrom, m.getCurLength()))
      if (pkt.kind.rfind("0,", 0) != 0) out.push_back(pkt.kind + " " + pkt.hex);
    return out;
  }
  // The layer as a mosaic of cells of ASize gives it, the layer kept.
  STileDump Mosaic(int32_t ASize) {
    CFlt4Core core(filterWindow(), flow(), layer(), &FilterMosaic4, true);
    const sFltObj2 r{{ASize}, {0}};
    EXPECT_TRUE(core.Updates(&r, kFltObj2Size));
    const STileDump out = tiles();
    (void)core.Revert();
    return out;
  }
};

// Every call of the document preview's filter, counted; the check box adds
// one to the cell size.
int& FilterCalls() {
  static int calls = 0;
  return calls;
}
bool CountingMosaic(sFlt4Params* AParams, const void* AObj, int32_t ALen) {
  ++FilterCalls();
  if (ALen != kFltObj2Size) return false;
  sFltObj2 r = *static_cast<const sFltObj2*>(AObj);
  r.data0.all += r.data1.all;
  r.data1.all = 0;
  return FilterMosaic4(AParams, &r, kFltObj2Size);
}

// The smallest dialog: a number row (2 to 60, 10 at start) and a check box.
struct STinyLast {
  int32_t value = 10;
  bool box = false;
  bool preview = true;
};
STinyLast& TinyLast() {
  static STinyLast last;
  return last;
}
class TTinyForm : public TFormFilterOf<sFltObj2> {
 public:
  TTinyForm() : TFormFilterOf(nullptr), Box(new QCheckBox(QStringLiteral("box"), this)) {
    SetupFilterNumRow(*this, Row, this, "値", "", 16, 8, 200, 2, 60, 10, 3);
    Box->setGeometry(16, 60, 100, 20);
    BindChange(*Box);
  }
  TFilterNumRow Row;
  QCheckBox* const Box;

  void ReadControls() override {
    FCurParam = sFltObj2{};
    FCurParam.data0.all = FilterRoundNum(Row.Num.GetValue());
    FCurParam.data1.all = Box->isChecked() ? 1 : 0;
  }
  void LoadLastParams() override {
    SetFilterNumRow(Row, float(TinyLast().value));
    Box->setChecked(TinyLast().box);
    SetPreviewChecked(TinyLast().preview);
  }
  int32_t SyncControl(const void* ASender) override {
    if (ASender == Box) return kFilterUpdateNow;
    return SyncFilterNumRow(ASender, Row);
  }

 protected:
  void StoreLastParams() override {
    TinyLast().value = FCurParam.data0.all;
    TinyLast().box = FCurParam.data1.all != 0;
    TinyLast().preview = GetPreviewChecked();
  }
};

class FilterForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Mosaic4Last() = SMosaic4Last{};
    TinyLast() = STinyLast{};
    FilterCalls() = 0;
    for (int32_t i = 0; i < kFilterCommandCount; ++i)
      saved_[size_t(i)] = FilterParamSource(TFilterCommand(i));
    InstallFilterDialogs();
    ResetLastFilter();
    ASSERT_TRUE(doc_.Make());
    ASSERT_TRUE(twin_.Make());
    original_ = doc_.tiles();
    ASSERT_TRUE(original_ == twin_.tiles());
  }
  void TearDown() override {
    for (int32_t i = 0; i < kFilterCommandCount; ++i)
      SetFilterParamSource(TFilterCommand(i), saved_[size_t(i)]);
    ResetLastFilter();
    Mosaic4Last() = SMosaic4Last{};
    TinyLast() = STinyLast{};
  }
  bool RunMosaic(bool ARepeat) {
    return runFilterCommand(TFilterCommand::Mosaic, doc_.filterWindow(), doc_.flow(), doc_.layer(),
                            ARepeat);
  }

  testsupport::QtAppFirst app_;
  TManualClock clock_{1000};
  std::array<TFilterParamSource, kFilterCommandCount> saved_{};
  SDocument doc_;
  SDocument twin_;
  STileDump original_;
  testsupport::ScriptedModalRunner runner_;
};

// Trackbar steps less than 100 ms apart recompute nothing; 100 ms after the
// last one the previews are recomputed once, and the timer stops.
TEST_F(FilterForm, SliderDragRecomputesOnceAHundredMillisecondsAfterTheLastChange) {
  CFlt4Core core(doc_.filterWindow(), doc_.flow(), doc_.layer(), &CountingMosaic, true);
  ASSERT_TRUE(core.CheckParams());
  TTinyForm form;
  ASSERT_TRUE(form.Attach(core));
  form.show();
  EXPECT_EQ(FilterCalls(), 1);
  for (const auto& [position, wait] : {std::pair{0.2f, 40u}, {0.5f, 60u}, {0.7f, 99u}}) {
    form.Row.Track->SetPosition(position);
    EXPECT_TRUE(form.TimerUpdate->isActive());
    clock_.Advance(wait);
    form.TimerUpdateTimer();
    EXPECT_EQ(FilterCalls(), 1) << position;
  }
  const STileDump beforePause = doc_.tiles();
  EXPECT_TRUE(beforePause == doc_.Mosaic(10));
  clock_.Advance(1);
  form.TimerUpdateTimer();
  EXPECT_EQ(FilterCalls(), 2);
  EXPECT_FALSE(form.TimerUpdate->isActive());
  const int32_t size = FilterRoundNum(form.Row.Num.GetValue());
  EXPECT_EQ(size, form.FCurParam.data0.all);
  EXPECT_NE(size, 10);
  clock_.Advance(500);
  form.TimerUpdateTimer();
  EXPECT_EQ(FilterCalls(), 2);

  // The check box recomputes at once, with no timer.
  form.Box->click();
  EXPECT_EQ(FilterCalls(), 3);
  EXPECT_FALSE(form.TimerUpdate->isActive());
  EXPECT_TRUE(doc_.tiles() == doc_.Mosaic(size + 1));

  // The switch off puts the layer back at once; on again recomputes,
  // though the record did not change.
  form.CheckBoxPreview->click();
  EXPECT_EQ(FilterCalls(), 3);
  EXPECT_TRUE(doc_.tiles() == original_);
  form.CheckBoxPreview->click();
  EXPECT_EQ(FilterCalls(), 4);
  EXPECT_TRUE(doc_.tiles() == doc_.Mosaic(size + 1));
  // A change while the switch is off filters nothing.
  form.CheckBoxPreview->click();
  form.Box->click();
  EXPECT_EQ(FilterCalls(), 4);
  EXPECT_TRUE(doc_.tiles() == original_);
  (void)core.Revert();
}

// The mosaic dialog: its slider moves the preview only after the pause, its
// switch restores the layer at once and recomputes when on again.
TEST_F(FilterForm, MosaicPreviewFollowsTheSliderAfterThePauseAndTheSwitchAtOnce) {
  int32_t sizeShown = 0;
  runner_.Then([&](QDialog& d) {
    auto& form = static_cast<TFormMosaic4&>(d);
    d.show();
    EXPECT_TRUE(doc_.tiles() == doc_.Mosaic(16));
    for (const float position : {0.1f, 0.15f, 0.3f}) {
      form.L.Track->SetPosition(position);
      clock_.Advance(50);
      form.TimerUpdateTimer();
      EXPECT_TRUE(doc_.tiles() == doc_.Mosaic(16)) << position;
    }
    clock_.Advance(50);
    form.TimerUpdateTimer();
    sizeShown = FilterRoundNum(form.L.Num.GetValue());
    EXPECT_NE(sizeShown, 16);
    EXPECT_TRUE(doc_.tiles() == doc_.Mosaic(sizeShown));
    form.CheckBoxPreview->click();
    EXPECT_TRUE(doc_.tiles() == original_);
    form.CheckBoxPreview->click();
    EXPECT_TRUE(doc_.tiles() == doc_.Mosaic(sizeShown));
    form.ButtonCancel->click();
    return d.result();
  });
  (void)doc_.window->setModified(false);
  const uint32_t from = doc_.streamEnd();
  const int32_t undo = doc_.undoCount();
  // Cancel after previews: the layer byte for byte as it was, nothing
  // recorded, no undo record, nothing remembered.
  EXPECT_FALSE(RunMosaic(false));
  EXPECT_EQ(runner_.Runs(), 1);
  EXPECT_GT(sizeShown, 0);
  EXPECT_TRUE(doc_.tiles() == original_);
  EXPECT_EQ(doc_.streamEnd(), from);
  EXPECT_EQ(doc_.undoCount(), undo);
  EXPECT_FALSE(doc_.window->documentModified());
  EXPECT_FALSE(hasLastFilter());
  EXPECT_EQ(Mosaic4Last().size, 16);
}

// OK records exactly what the controls show: a size typed into the edit and
// confirmed with Enter (OK is the default button). The repeat then takes
// the remembered size without a dialog, not the default.
TEST_F(FilterForm, OkRecordsTheTypedSizeAndTheRepeatTakesItWithoutADialog) {
  QString shown;
  runner_.Then([&](QDialog& d) {
    auto& form = static_cast<TFormMosaic4&>(d);
    d.show();
    form.L.Edit->setFocus();
    form.L.Edit->selectAll();
    QTest::keyClicks(form.L.Edit, QStringLiteral("37"));
    QTest::keyClick(form.L.Edit, Qt::Key_Return);
    shown = form.L.Edit->text();
    return d.result();
  });
  const uint32_t from = doc_.streamEnd();
  const uint32_t twinFrom = twin_.streamEnd();
  const int32_t undo = doc_.undoCount();
  ASSERT_TRUE(RunMosaic(false));
  EXPECT_EQ(shown, QStringLiteral("37"));
  EXPECT_EQ(Mosaic4Last().size, 37);
  EXPECT_EQ(lastFilterName(), "モザイク");
  EXPECT_EQ(doc_.undoCount(), undo + 1);
  ASSERT_TRUE(runFilterMosaic(twin_.filterWindow(), twin_.flow(), twin_.layer(), {{37}, {0}}));
  EXPECT_TRUE(doc_.tiles() == twin_.tiles());
  EXPECT_EQ(doc_.filterPackets(from), twin_.filterPackets(twinFrom));

  ASSERT_TRUE(repeatLastFilter(doc_.filterWindow(), doc_.flow(), doc_.layer(), true));
  EXPECT_EQ(runner_.Runs(), 1);
  ASSERT_TRUE(runFilterMosaic(twin_.filterWindow(), twin_.flow(), twin_.layer(), {{37}, {0}}));
  EXPECT_TRUE(doc_.tiles() == twin_.tiles());
  EXPECT_EQ(doc_.filterPackets(from), twin_.filterPackets(twinFrom));
  EXPECT_EQ(doc_.undoCount(), undo + 2);

  // Reopened (the repeat with Alt): the dialog shows the remembered size.
  int32_t reopened = 0;
  runner_.Then([&](QDialog& d) {
    reopened = FilterRoundNum(static_cast<TFormMosaic4&>(d).L.Num.GetValue());
    return int(mrCancel);
  });
  EXPECT_FALSE(repeatLastFilter(doc_.filterWindow(), doc_.flow(), doc_.layer(), false));
  EXPECT_EQ(reopened, 37);
  EXPECT_EQ(lastFilterName(), "モザイク");
}

// The pane of every dialog filter with a record of two, four or six words,
// on the values its dialog reopens with and zoomed in on the middle of the
// layer: the pane's pixels are the full run's over the span it shows, and
// the layer keeps its own.
TEST_F(FilterForm, EveryDialogFiltersPaneShowsTheFullRunOverItsSpan) {
  int32_t checked = 0;
  int32_t filtered = 0;
  for (int32_t i = 0; i < kFilterCommandCount; ++i) {
    const TFilterCommandEntry& entry = FilterCommandEntry(TFilterCommand(i));
    int32_t size = 0;
    switch (entry.record) {
      case TFilterRecordKind::Obj2: size = kFltObj2Size; break;
      case TFilterRecordKind::Obj4: size = kFltObj4Size; break;
      case TFilterRecordKind::Obj6: size = kFltObj6Size; break;
      default: continue;
    }
    SCOPED_TRACE(std::string(entry.repeatName));
    CFlt4Core core(doc_.filterWindow(), doc_.flow(), doc_.layer(), entry.filter, true);
    ASSERT_TRUE(core.CheckParams());
    sFltObj6 rec{};
    const TFilterParamSource source = FilterParamSource(entry.command);
    ASSERT_NE(source.LoadLast, nullptr);
    ASSERT_TRUE(source.LoadLast(&rec, core));
    TPreviewFilter pane;
    ASSERT_TRUE(pane.Attach(&core, &rec, size));
    pane.Num1.SetValue(600);
    const sBox span = pane.Geometry().SpanBox();
    ASSERT_GT(span.x, 0);
    ASSERT_GT(span.y, 0);
    ASSERT_EQ(pane.SrcTC().Width(), span.w);
    ASSERT_EQ(pane.SrcTC().Height(), span.h);
    EXPECT_TRUE(doc_.tiles() == original_);
    ASSERT_TRUE(core.Updates(&rec, size));
    const CBlockVMTC& image = *doc_.paper().getLayerData(doc_.layer())->Image();
    int32_t differing = 0;
    for (int32_t y = 0; y < span.h; ++y)
      for (int32_t x = 0; x < span.w; ++x)
        if (pane.SrcTC().getColor(x, y) != image.getColor2(span.x + x, span.y + y)) ++differing;
    EXPECT_EQ(differing, 0);
    // The filter changed the layer (the colour dialogs reopen on values
    // that change nothing).
    if (!(doc_.tiles() == original_)) ++filtered;
    (void)core.Revert();
    EXPECT_TRUE(doc_.tiles() == original_);
    ++checked;
  }
  EXPECT_GT(checked, 20);
  EXPECT_GT(filtered, 15);
}

// The same for the filters whose records carry a block (custom, lighting) or
// the floor's record with its two textures, on their repeat values.
TEST_F(FilterForm, TheBlockAndFloorFiltersPanesShowTheFullRunOverTheirSpans) {
  struct SCase {
    TFilterCommand command;
    int32_t size;
  };
  for (const SCase& c : {SCase{TFilterCommand::Custom, kFltObjComplexSize},
                         SCase{TFilterCommand::Lighting, kFltObjComplexSize},
                         SCase{TFilterCommand::Floor, kFltFloorSize}}) {
    const TFilterCommandEntry& entry = FilterCommandEntry(c.command);
    SCOPED_TRACE(std::string(entry.repeatName));
    CFlt4Core core(doc_.filterWindow(), doc_.flow(), doc_.layer(), entry.filter, true);
    ASSERT_TRUE(core.CheckParams());
    SFilterCustomParams custom{};
    SFilterLightParams light{};
    SFltFloor floor{};
    TMTC ceilingTexture, floorTexture;
    void* record = nullptr;
    const void* arg = nullptr;
    if (c.command == TFilterCommand::Custom) {
      record = &custom;
      arg = &custom.head;
    } else if (c.command == TFilterCommand::Lighting) {
      record = &light;
      arg = &light.head;
    } else {
      InitFltFloor(floor);
      floor.stex[0].tc = &ceilingTexture;
      floor.stex[1].tc = &floorTexture;
      record = &floor;
      arg = &floor;
    }
    const TFilterParamSource source = FilterParamSource(c.command);
    ASSERT_NE(source.LoadLast, nullptr);
    ASSERT_TRUE(source.LoadLast(record, core));
    TPreviewFilter pane;
    ASSERT_TRUE(pane.Attach(&core, arg, c.size));
    pane.Num1.SetValue(600);
    const sBox span = pane.Geometry().SpanBox();
    EXPECT_TRUE(doc_.tiles() == original_);
    ASSERT_TRUE(core.Updates(arg, c.size));
    EXPECT_FALSE(doc_.tiles() == original_) << "the filter changes the layer";
    const CBlockVMTC& image = *doc_.paper().getLayerData(doc_.layer())->Image();
    int32_t differing = 0;
    for (int32_t y = 0; y < span.h; ++y)
      for (int32_t x = 0; x < span.w; ++x)
        if (pane.SrcTC().getColor(x, y) != image.getColor2(span.x + x, span.y + y)) ++differing;
    EXPECT_EQ(differing, 0);
    (void)core.Revert();
    EXPECT_TRUE(doc_.tiles() == original_);
  }
}

}  // namespace filter_form_test
