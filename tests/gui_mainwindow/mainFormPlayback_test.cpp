// The tool window's playback panel joined to the main window: the bundled
// sample record played in a document window switches the tool window to the
// grabber with its brush and layer controls read-only, shows each replayed
// brush in the event frame, and gives everything back at the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/docDialogs.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optEventFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolFormPlayback.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/graphicProgress.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "main/brush/penShape4.h"
#include "main/brush/paintParam.h"
#include "main/replay/toolWindow.h"
#include "main/toolwindow/optEventRules.h"
#include "main/toolwindow/toolMode.h"
#include "main/ui/glyphManager.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace mainFormPlayback_test {

namespace fs = std::filesystem;

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Stands between the players and the tool window: each replayed brush is
// handed on, then what the event frame shows is checked against the brush
// read on its own from what the player handed over.
class TCheckingToolWindow final : public IReplayToolWindow {
 public:
  TCheckingToolWindow(IReplayToolWindow& ANext, TToolForm& ATool) : FNext(ANext), FTool(ATool) {}

  bool SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                     const SPenRenderAttr& AAttr, const SStrokeParam& AParam, bool AUseGrad,
                     bool AUseTone) override {
    const bool shown = FNext.SetPlayPenMtd(AGradeMap, AShape, AAttr, AParam, AUseGrad, AUseTone);
    TPaintParam own(pmPencil5);
    const bool read = own.Read(&AGradeMap.getParam(), AShape, AParam, AAttr);
    EXPECT_EQ(shown, read);
    if (!shown) return false;
    ++brushes;
    const TFrameOptEvent& frame = FTool.Views().FrameOptEvent();
    const TEventBrushValues v = EventBrushValues(own);
    EXPECT_EQ(frame.btnPlayBrush().GetGlyphType(), ToolGlyphIndex(own.FMode));
    EXPECT_EQ(frame.rowMaxRadius().Value->text().toStdString(), v.MaxRadius);
    EXPECT_EQ(frame.rowDensity().Value->text(), QString::number(v.Density));
    EXPECT_EQ(frame.rowSpace().Value->text(), QString::number(v.Space));
    EXPECT_EQ(frame.chkGradation().isChecked(), AUseGrad);
    EXPECT_EQ(frame.chkTone().isChecked(), AUseTone);
    distinct.insert({int(own.FMode), v.MaxRadius, v.Density});
    return true;
  }

  int brushes = 0;
  std::set<std::tuple<int, std::string, int32_t>> distinct;

 private:
  IReplayToolWindow& FNext;
  TToolForm& FTool;
};

class MainFormPlayback : public ::testing::Test {
 protected:
  void ShowActive(TMainForm& AForm) {
    AForm.resize(800, 600);
    AForm.show();
    AForm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
    Settle();
    ASSERT_FALSE(AForm.firstActivatePending());
  }

  std::string CopySample() {
    const std::string record = dir_.path().toStdString() + "/sample.qv5";
    fs::copy_file(fs::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.qv5", record);
    return record;
  }

  testsupport::QtAppFirst app_;
  QTemporaryDir dir_;
};

TEST_F(MainFormPlayback, TheSampleRecordPlaysWithTheGrabberAndReadOnlyControlsAndEachBrushShown) {
  TMainForm form(SMainFormStart{});
  uint32_t now = 0;
  form.SetClock([&now] { return now += 1000; });
  ShowActive(form);
  TToolForm& tool = *form.Tool();
  TToolViews& v = tool.Views();
  ASSERT_EQ(tool.ToolMode(), tdPencil5);
  EXPECT_FALSE(v.EdtLyrDens().isReadOnly());

  // The players reach the tool window's panel through the checking stand-in.
  IReplayToolWindow* panel = SetReplayToolWindow(nullptr);
  ASSERT_EQ(panel, &tool.Playback().Panel());
  TCheckingToolWindow checking(*panel, tool);
  (void)SetReplayToolWindow(&checking);

  TDrawWindowWidget* widget = form.openFile(CopySample());
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->Window().isEventPlaying());

  // Playing: the grabber, the drawing tools off, the brush and layer
  // controls read-only, the event frame in the option view.
  EXPECT_TRUE(tool.ModeState().FIsPlay());
  EXPECT_EQ(tool.ModeState().LastPlayTools()[0], tkPencil);
  EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkGrabber);
  EXPECT_FALSE(v.GetToolButton(tkPencil)->isEnabled());
  EXPECT_FALSE(v.GetToolButton(tkSpuit)->isEnabled());
  EXPECT_TRUE(v.GetToolButton(tkGrabber)->isEnabled());
  EXPECT_TRUE(v.GetToolButton(tkZoom)->isEnabled());
  EXPECT_TRUE(v.EdtLyrDens().isReadOnly());
  EXPECT_TRUE(v.BtnRuler().GetReadOnly());
  EXPECT_FALSE(v.DrpLyrMode().isEnabled());
  EXPECT_FALSE(v.FrameOptEvent().isHidden());
  EXPECT_TRUE(v.FrameOptBrush().isHidden());
  EXPECT_EQ(v.OptionView().Caption(), QStringLiteral("イベント - 再生"));
  EXPECT_EQ(v.OptionView().PopupMenu(), &tool.Playback().PopEvent());
  EXPECT_EQ(v.OptionView().size(), QSize(260, 420));

  // The end shows the playback report: closed here, its texts checked.
  testsupport::ScriptedModalRunner reportRunner;
  reportRunner.Then([](QDialog& d) {
    auto* report = dynamic_cast<TFormEventReport*>(&d);
    EXPECT_NE(report, nullptr);
    if (report != nullptr)
      EXPECT_EQ(report->LblState->text(), QString::fromUtf8("イベントの再生が終了しました"));
    return int(mrOk);
  });
  for (int i = 0; i < 1000000 && widget->Window().isEventPlaying(); ++i) {
    form.playEventStep(widget);
    // The progress reached the event frame's bar, timed from the start.
    if (i == 0) {
      const TGraphicProgressBar& bar = v.FrameOptEvent().playProgress();
      EXPECT_GT(bar.GetMax(), 1);
      EXPECT_EQ(bar.GetStartTime(), widget->Window().eventPlayStartTime);
    }
  }
  ASSERT_FALSE(widget->Window().isEventPlaying());
  (void)SetReplayToolWindow(panel);

  // The sample paints with more than one brush, each shown as it came.
  EXPECT_GT(checking.brushes, 1);
  EXPECT_GT(checking.distinct.size(), 1u);

  // Back: the pencil, every tool and control as before, the option view
  // the pencil's again.
  EXPECT_FALSE(tool.ModeState().FIsPlay());
  EXPECT_EQ(tool.ToolMode(), tdPencil5);
  EXPECT_EQ(tool.ModeState().LastPlayTools()[1], tkGrabber);
  EXPECT_TRUE(v.GetToolButton(tkPencil)->isEnabled());
  EXPECT_FALSE(v.EdtLyrDens().isReadOnly());
  EXPECT_FALSE(v.BtnRuler().GetReadOnly());
  // The blend mode follows the layer view's rule again: the sample ends
  // with more than one layer selected, where no single mode applies.
  ASSERT_TRUE(widget->Window().SelectedMultipleLayers());
  EXPECT_FALSE(v.DrpLyrMode().isEnabled());
  EXPECT_TRUE(v.FrameOptEvent().isHidden());
  EXPECT_FALSE(v.FrameOptBrush().isHidden());
  EXPECT_NE(v.OptionView().Caption(), QStringLiteral("イベント - 再生"));
  EXPECT_NE(v.OptionView().PopupMenu(), &tool.Playback().PopEvent());
}

// The tool window installs its panel as the players' tool window while it
// lives and takes it away when it goes.
TEST_F(MainFormPlayback, ThePanelIsThePlayersToolWindowWhileTheToolWindowLives) {
  {
    TMainForm form(SMainFormStart{});
    ShowActive(form);
    IReplayToolWindow* installed = SetReplayToolWindow(nullptr);
    EXPECT_EQ(installed, &form.Tool()->Playback().Panel());
    (void)SetReplayToolWindow(installed);
  }
  EXPECT_EQ(SetReplayToolWindow(nullptr), nullptr);
}

// The playback menu's step item runs the main window's step command: one
// step, and the record stays paused.
TEST_F(MainFormPlayback, TheMenusStepItemStepsThePlayingWindowAndLeavesItPaused) {
  TMainForm form(SMainFormStart{});
  uint32_t now = 0;
  form.SetClock([&now] { return now += 1000; });
  ShowActive(form);
  TToolForm& tool = *form.Tool();
  TDrawWindowWidget* widget = form.openFile(CopySample());
  ASSERT_NE(widget, nullptr);
  TDrawWindow& w = widget->Window();
  ASSERT_TRUE(w.isEventPlaying());
  w.pauseEventPlay(true);

  QMenu& menu = tool.Playback().PopEvent();
  emit menu.aboutToShow();
  QAction* pause = tool.Playback().EventMenuItem(TEventMenuItem::Pause);
  EXPECT_TRUE(pause->isEnabled());
  EXPECT_TRUE(pause->isChecked());
  EXPECT_TRUE(tool.Playback().EventMenuItem(TEventMenuItem::Step)->isEnabled());

  tool.Playback().EventMenuItem(TEventMenuItem::Step)->trigger();
  EXPECT_TRUE(w.isEventPlaying());
  EXPECT_TRUE(w.isEventPlayPaused());

  // Stop asks the window to end the record.
  tool.Playback().EventMenuItem(TEventMenuItem::Stop)->trigger();
  EXPECT_TRUE(w.m_eventStop);
}

}  // namespace mainFormPlayback_test
