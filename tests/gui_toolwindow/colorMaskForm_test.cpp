#include "gui/toolwindow/colorMaskForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>

#include "gui/widgets/programCursors.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/system/system.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/replay/sameDocumentReplay.h"

namespace colormask_form_test {

using testsupport::ScriptedModalRunner;

constexpr int32_t kW = 96;
constexpr int32_t kH = 48;

uint32_t gNow = 0;
uint32_t TestClock() {
  return gNow;
}

// The new layer's dialog answers with a colour.
class LayerColor : public ILayerDialogs {
 public:
  bool ExecuteNewLayerDialog(TNewLayerValue& v) override {
    v.Color = color;
    return true;
  }
  uint32_t color = 0xFFC02020u;
};

// A recorded document of 96 x 48 with a filled layer over the background.
class ColorMaskForm : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    ColorMaskMemory() = TColorMaskMemory{};
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetLayerDialogs(dialogs_);
    TPaper& p = paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), kW, kH, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(window_->createLayerDlg());
  }
  TPaper& paper() { return *window_->paper(); }
  CEventMngr& recorder() { return *paper().__getEventMngr(); }
  CLayerData& layer() { return *paper().getLayerData(paper().ActiveLayer()); }
  // Left half red, right half blue, not recorded (for the dialog alone).
  void PaintHalves() {
    CLayerData& l = layer();
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        l.Image()->setPixel(x + l.viewPos.x, y + l.viewPos.y, x < kW / 2 ? 0xFFFF0000u : 0xFF0000FFu);
    // The layer pane shows the layer through the flow image.
    ASSERT_TRUE(paper().RefreshFlow(paper().FlowImage(), paper().ActiveLayer(), false));
  }
  std::unique_ptr<TFormColorMask> Open() {
    auto form = std::make_unique<TFormColorMask>();
    EXPECT_EQ(form->SetParams(*window_, paper().FlowImage(), paper().ActiveLayer()),
              TColorMaskSource::Ok);
    return form;
  }
  static void Key(QWidget& w, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(&w, &e);
  }
  // A left click at the reduced source's pixel (x, y) of the selection preview.
  static void ClickPreview(TFormColorMask& f, int32_t x, int32_t y) {
    const sBox& b = f.Model().PreviewBox();
    QTest::mouseClick(f.PreviewS, Qt::LeftButton, {}, QPoint(b.x + x, b.y + y));
  }

  SRenderSettings settings_;
  LayerColor dialogs_;
  std::unique_ptr<TDrawWindow> window_;
};

TEST_F(ColorMaskForm, ShiftAddsCtrlRemovesAndBothPan) {
  PaintHalves();
  const auto f = Open();
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("色域選択"));
  EXPECT_EQ(f->size(), QSize(536, 325));
  EXPECT_EQ(f->NumR.GetValue(), 50.0f);
  ASSERT_EQ(f->Model().PreviewSize().x, 192);
  // A click in "new" replaces the list with the red.
  ClickPreview(*f, 10, 10);
  ASSERT_EQ(f->Model().Colors().Count(), 1);
  EXPECT_EQ(f->Model().Colors()[0].col.all & 0xFFFFFFu, 0xFF0000u);

  Key(*f, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(f->LabelV->text(), QString::fromUtf8("追加"));
  ClickPreview(*f, 180, 10);
  ASSERT_EQ(f->Model().Colors().Count(), 2);
  EXPECT_TRUE(f->Model().Colors()[1].sign);
  EXPECT_EQ(f->Model().PreviewChannel()->getColor(180, 10), 255);
  Key(*f, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(f->LabelV->text(), QString::fromUtf8("新規"));

  Key(*f, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(f->LabelV->text(), QString::fromUtf8("削除"));
  ClickPreview(*f, 10, 10);
  ASSERT_EQ(f->Model().Colors().Count(), 3);
  EXPECT_FALSE(f->Model().Colors()[2].sign);
  EXPECT_EQ(f->Model().PreviewChannel()->getColor(10, 10), 0);
  // Shift with Ctrl: the pane pans, a click picks nothing.
  Key(*f, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(f->Model().PickState().moveMode);
  ClickPreview(*f, 180, 10);
  EXPECT_EQ(f->Model().Colors().Count(), 3);
  Key(*f, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
  Key(*f, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  EXPECT_FALSE(f->Model().PickState().moveMode);

  // On "add" the keys alone leave the mode; a click on the layer pane picks
  // the same picture.
  f->RadioM[1]->click();
  Key(*f, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(f->LabelV->text(), QString::fromUtf8("追加"));
  Key(*f, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QWidget* pane = f->PreviewLayer1->PaintBox1;
  QTest::mouseClick(pane, Qt::LeftButton, {},
                    QPoint(f->PreviewLayer1->GetViewLeft() + 10, f->PreviewLayer1->GetViewTop() + 10));
  // The red plus entry held already moves to the end.
  ASSERT_EQ(f->Model().Colors().Count(), 3);
  EXPECT_EQ(f->Model().Colors()[0].col.all & 0xFFFFFFu, 0x0000FFu);
  EXPECT_EQ(f->Model().Colors()[2].col.all & 0xFFFFFFu, 0xFF0000u);
  EXPECT_TRUE(f->Model().Colors()[2].sign);
  // "Move" ignores the keys.
  f->RadioM[3]->click();
  Key(*f, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(f->Model().PickState().moveMode);
  Key(*f, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  // Reset: "new", range 50, one colour.
  f->NumR.SetValue(90);
  f->ButtonReset->click();
  EXPECT_TRUE(f->RadioM[0]->isChecked());
  EXPECT_EQ(f->NumR.GetValue(), 50.0f);
  EXPECT_EQ(f->Model().Colors().Count(), 1);
}

TEST_F(ColorMaskForm, The257thColourWarnsAndLeavesTheList) {
  // 288 colours, one per source pixel of the first three rows.
  CLayerData& l = layer();
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      l.Image()->setPixel(x + l.viewPos.x, y + l.viewPos.y,
                          0xFF000000u | uint32_t(1 + (y % 3) * kW + x));
  const auto f = Open();
  f->RadioM[1]->click();
  WarningCollector warnings;
  // The reduced source doubles the 96 x 48 picture: pixel (2x, 2y) is (x, y).
  for (int32_t i = 0; i < 255; ++i) ClickPreview(*f, 2 * (i % kW), 2 * (i / kW));
  ASSERT_EQ(f->Model().Colors().Count(), 256);
  EXPECT_EQ(warnings.count(), 0);
  ClickPreview(*f, 2 * (255 % kW), 2 * (255 / kW));
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "これ以上色を追加できません");
  EXPECT_EQ(f->Model().Colors().Count(), 256);
  EXPECT_EQ(f->Model().Colors()[255].col.all & 0xFFFFFFu, uint32_t(1 + 2 * kW + 254 % kW));
}

TEST_F(ColorMaskForm, TheRerenderComes500msAfterTheLastRangeChange) {
  PaintHalves();
  const platform::MillisecondClockHook old = platform::SetMillisecondClockHook(&TestClock);
  const auto f = Open();
  ClickPreview(*f, 10, 10);
  ASSERT_EQ(f->Model().PreviewChannel()->getColor(180, 10), 0);
  const int32_t renders = f->Model().RenderCount();
  gNow = 1000;
  f->NumR.SetValue(200);
  gNow = 1300;
  f->NumR.SetValue(255);
  EXPECT_EQ(f->Model().Colors()[0].range, 255);
  EXPECT_TRUE(f->Timer1->isActive());
  EXPECT_EQ(f->TrackR->GetPosition(), 1.0f);
  gNow = 1700;
  f->Timer1Timer();
  EXPECT_EQ(f->Model().RenderCount(), renders) << "400 ms after the last change";
  EXPECT_TRUE(f->Timer1->isActive());
  gNow = 1800;
  f->Timer1Timer();
  EXPECT_EQ(f->Model().RenderCount(), renders + 1);
  EXPECT_FALSE(f->Timer1->isActive());
  EXPECT_EQ(f->Model().PreviewChannel()->getColor(180, 10), 255);
  EXPECT_EQ(f->PreviewPicture().pixel(180, 10), 0xFFFFFFFFu);
  platform::SetMillisecondClockHook(old);
}

TEST_F(ColorMaskForm, OkRecordsTheSelectionAndItReplays) {
  TPaper& p = paper();
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), p.ActiveLayer(), sFPos{6, 5}, sFPos{30, 25},
                                matNew, true));
  const uint32_t events = recorder().getEventCnt();
  ScriptedModalRunner runner;
  runner.Then([](QDialog& d) {
    auto& f = dynamic_cast<TFormColorMask&>(d);
    // The preview ignores the selection: the whole layer shows selected.
    ClickPreview(f, 100, 40);
    EXPECT_EQ(f.Model().PreviewChannel()->getColor(2, 2), 255);
    f.NumR.SetValue(30);
    f.ComboBoxS->setCurrentIndex(2);
    f.ButtonOK->click();
    return f.result();
  });
  ASSERT_TRUE(runSelectColorRange(*window_, p.FlowImage(), p.ActiveLayer()));
  EXPECT_GT(recorder().getEventCnt(), events);
  EXPECT_EQ(ColorMaskMemory().range, 30);
  EXPECT_EQ(ColorMaskMemory().style, 2);
  // The result is limited to the selection.
  const CMaskData& mask = *p.getActiveMaskData();
  EXPECT_EQ(mask.getMaskValue(10, 10), 255);
  EXPECT_EQ(mask.getMaskValue(40, 40), 0);
  sRect r;
  EXPECT_TRUE(p.FlowImage().Alpha().findRect(r) == false) << "the flow channel is cleared";

  ASSERT_TRUE(recorder().pushEventFin());
  testsupport::CControlReplay play;
  testsupport::ReplayRecorded(play, recorder(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), p);
}

TEST_F(ColorMaskForm, CancelRecordsNothing) {
  const uint32_t events = recorder().getEventCnt();
  const uint32_t length = recorder().getCurLength();
  const int32_t maskID = paper().getActiveMaskData()->getUniqueID();
  ScriptedModalRunner runner;
  runner.Then([](QDialog& d) {
    auto& f = dynamic_cast<TFormColorMask&>(d);
    ClickPreview(f, 100, 40);
    f.NumR.SetValue(99);
    f.ButtonCancel->click();
    return f.result();
  });
  EXPECT_FALSE(runSelectColorRange(*window_, paper().FlowImage(), paper().ActiveLayer()));
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(recorder().getEventCnt(), events);
  EXPECT_EQ(recorder().getCurLength(), length);
  EXPECT_EQ(paper().getActiveMaskData()->getUniqueID(), maskID);
  EXPECT_EQ(ColorMaskMemory().range, 50) << "only OK remembers";
}

TEST_F(ColorMaskForm, WithoutASelectedPixelInTheLayerNoDialogOpens) {
  TPaper& p = paper();
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), p.ActiveLayer(), sFPos{6, 5}, sFPos{30, 25},
                                matNew, false));
  p.getActiveMaskData()->viewPos = TPoint{-5000, -5000};
  ScriptedModalRunner runner;
  WarningCollector warnings;
  EXPECT_FALSE(runSelectColorRange(*window_, p.FlowImage(), p.ActiveLayer()));
  EXPECT_EQ(runner.Runs(), 0);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "有効な選択範囲がありません");
}

// Shift and Ctrl reach the pick mode while a control of the form has the
// focus, releases too (the range edit keeps them for itself).
TEST_F(ColorMaskForm, PickKeysCountWhileTheRangeEditHasTheFocus) {
  PaintHalves();
  const auto f = Open();
  f->show();
  f->activateWindow();
  f->EditR->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  ASSERT_TRUE(focused == f->EditR || f->EditR->isAncestorOf(focused));
  Key(*focused, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(f->LabelV->text(), QString::fromUtf8("追加"));
  Key(*focused, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(f->LabelV->text(), QString::fromUtf8("新規"));
  Key(*focused, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(f->LabelV->text(), QString::fromUtf8("削除"));
  Key(*focused, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(f->LabelV->text(), QString::fromUtf8("新規"));
  // A click after the release picks anew.
  ClickPreview(*f, 180, 10);
  ASSERT_EQ(f->Model().Colors().Count(), 1);
  EXPECT_EQ(f->Model().Colors()[0].col.all & 0xFFFFFFu, 0x0000FFu);
  f->hide();
}

// The pointer over both pick areas: the eyedropper that picks anew, adds or
// removes, the grab hand that pans.
TEST_F(ColorMaskForm, EachPickModeShowsItsCursor) {
  PaintHalves();
  const auto f = Open();
  struct Case {
    int radio;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* cursor;
  };
  for (const Case& c : {Case{0, Qt::Key_unknown, Qt::NoModifier, "CR_SPUIT"},
                        Case{0, Qt::Key_Shift, Qt::ShiftModifier, "CR_SPUITPLUS"},
                        Case{0, Qt::Key_Control, Qt::ControlModifier, "CR_SPUITMINUS"},
                        Case{1, Qt::Key_unknown, Qt::NoModifier, "CR_SPUITPLUS"},
                        Case{2, Qt::Key_unknown, Qt::NoModifier, "CR_SPUITMINUS"},
                        Case{3, Qt::Key_unknown, Qt::NoModifier, "CR_GRABBER"}}) {
    SCOPED_TRACE(c.cursor);
    f->RadioM[size_t(c.radio)]->click();
    if (c.key != Qt::Key_unknown) Key(*f, QEvent::KeyPress, c.key, c.mods);
    QCursor expected;
    ASSERT_TRUE(LoadProgramCursor(c.cursor, expected));
    for (QWidget* area : {f->PreviewS, f->PreviewLayer1->PaintBox1}) {
      EXPECT_EQ(area->cursor().hotSpot(), expected.hotSpot());
      EXPECT_EQ(area->cursor().pixmap().toImage(), expected.pixmap().toImage());
    }
    if (c.key != Qt::Key_unknown) Key(*f, QEvent::KeyRelease, c.key, Qt::NoModifier);
  }
}

// A source that cannot be had says why: a missing layer quietly, an empty
// source box with the program's warning; a failed change of source keeps
// the one the dialog shows.
TEST_F(ColorMaskForm, ASourceThatCannotBeHadSaysWhyAndKeepsTheOldOne) {
  PaintHalves();
  {
    TFormColorMask f;
    WarningCollector warnings;
    EXPECT_EQ(f.SetParams(*window_, paper().FlowImage(), 99), TColorMaskSource::NoLayer);
    TFormColorMask::ReportSource(TColorMaskSource::NoLayer);
    EXPECT_EQ(warnings.count(), 0);
  }
  const auto f = Open();
  ClickPreview(*f, 180, 10);
  const CBlockVMTC* src = f->Model().ReducedSource();
  TPaper& p = paper();
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), p.ActiveLayer(), sFPos{6, 5}, sFPos{30, 25},
                                matNew, false));
  p.getActiveMaskData()->viewPos = TPoint{-5000, -5000};
  WarningCollector warnings;
  QComboBox* target = f->PreviewLayer1->ComboBox1;
  target->setCurrentIndex(1);
  emit target->activated(1);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "有効な選択範囲がありません");
  EXPECT_EQ(f->PreviewLayer1->GetTarget(), 0);
  EXPECT_FALSE(f->Model().IsVRAM());
  EXPECT_EQ(f->Model().ReducedSource(), src);
  EXPECT_EQ(f->Model().Colors().Count(), 1);
}

// The layer pane is the zooming preview frame over the paper: a layer
// smaller than the pane shows at 100 % centred, its span holds the layer's
// pixels, and a press picks the span pixel under it.
TEST_F(ColorMaskForm, PreviewLayerShowsTheLayerSpanAndPicksFromIt) {
  PaintHalves();
  const auto f = Open();
  TPreviewLayer& pane = *f->PreviewLayer1;
  EXPECT_TRUE(pane.Attach(window_.get(), &paper().FlowImage(), paper().ActiveLayer()));
  pane.DrawViewTC();
  EXPECT_EQ(pane.ComboBox1->count(), 2);
  EXPECT_EQ(pane.ComboBox1->itemText(1), QString::fromUtf8("表示画像"));
  EXPECT_EQ(pane.Num1.GetValue(), 100.0f);
  EXPECT_EQ(pane.Num1.ValueMin(), 100.0f);
  EXPECT_FALSE(pane.Track1->GetCenterLine());
  EXPECT_EQ(pane.GetViewWidth(), kW);
  EXPECT_EQ(pane.GetViewHeight(), kH);
  EXPECT_EQ(pane.GetViewLeft(), (192 - kW) / 2);
  EXPECT_EQ(pane.GetViewTop(), (192 - kH) / 2);
  ASSERT_EQ(pane.SrcTC().Width(), kW);
  ASSERT_EQ(pane.SrcTC().Height(), kH);
  EXPECT_EQ(pane.SrcTC().getColor(3, 3), 0xFFFF0000u);
  EXPECT_EQ(pane.SrcTC().getColor(kW - 3, kH - 3), 0xFF0000FFu);

  // Outside the view nothing is picked; on the blue half the list becomes blue.
  QTest::mouseClick(pane.PaintBox1, Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_EQ(f->Model().Colors().Count(), 1);
  const uint32_t before = f->Model().Colors()[0].col.all;
  QTest::mouseClick(pane.PaintBox1, Qt::LeftButton, {},
                    QPoint(pane.GetViewLeft() + kW - 5, pane.GetViewTop() + 5));
  ASSERT_EQ(f->Model().Colors().Count(), 1);
  EXPECT_EQ(f->Model().Colors()[0].col.all & 0xFFFFFFu, 0x0000FFu);
  EXPECT_NE(f->Model().Colors()[0].col.all, before);
}

}  // namespace colormask_form_test
