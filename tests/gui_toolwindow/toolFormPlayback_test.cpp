// The tool window's playback panel on its own controls: the speed, event-list
// and loupe menus, the progress bar's press, and playback mode in the classic
// layout (its own play controls shown, the brush controls read-only, the
// tool each mode keeps).
#include "gui/toolwindow/toolFormPlayback.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <array>

#include "dockTestSupport.h"
#include "gui/lists/penMethodListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optEventFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/graphicProgress.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/loupeControl.h"
#include "gui/widgets/numEdit.h"
#include "main/brush/stroke.h"
#include "main/brush/toolModel.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolMode.h"
#include "tests/support/scopedAppProfile.h"

namespace toolFormPlayback_test {

using AppProfileScope = testsupport::ScopedAppProfile;

class ToolFormPlaybackTest : public docktest::DockTest {
 protected:
  AppProfileScope profile;
  std::unique_ptr<TToolForm> tool;

  void SetUp() override {
    tool = CreateToolForm(mainWindow, TToolFormLinks{});
    ASSERT_NE(tool, nullptr);
    tool->ResetPosition(QRect(20, 10, 760, 580));
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    FreeToolForm(tool);
    docktest::FreeRemoved();
  }
  TToolFormPlayback& P() const { return tool->Playback(); }
};

TEST_F(ToolFormPlaybackTest, TheSpeedMenuTicksTheStoredWaitAndStoresThePickedOne) {
  struct Case {
    int32_t stored;
    TEventMenuItem ticked;
  };
  for (const Case c : {Case{0, TEventMenuItem::Wait0}, Case{1, TEventMenuItem::Wait1},
                       Case{3, TEventMenuItem::Wait2}, Case{8, TEventMenuItem::Wait3},
                       Case{40, TEventMenuItem::Wait5}}) {
    AppProfile().eventWait = c.stored;
    emit P().PopEvent().aboutToShow();
    for (int32_t i = int32_t(TEventMenuItem::Wait0); i <= int32_t(TEventMenuItem::Wait5); ++i)
      EXPECT_EQ(P().EventMenuItem(TEventMenuItem(i))->isChecked(), TEventMenuItem(i) == c.ticked)
          << "stored " << c.stored << " item " << i;
  }
  // Without a playing window only the speed can be chosen.
  EXPECT_FALSE(P().EventMenuItem(TEventMenuItem::Pause)->isEnabled());
  EXPECT_FALSE(P().EventMenuItem(TEventMenuItem::Step)->isEnabled());
  EXPECT_FALSE(P().EventMenuItem(TEventMenuItem::Stop)->isEnabled());
  EXPECT_FALSE(P().EventMenuItem(TEventMenuItem::Wait6)->isVisible());
  P().EventMenuItem(TEventMenuItem::Wait3)->trigger();
  EXPECT_EQ(AppProfile().eventWait, 8);
  // A hidden item does nothing.
  P().EventMenuItem(TEventMenuItem::Wait9)->trigger();
  EXPECT_EQ(AppProfile().eventWait, 8);
}

TEST_F(ToolFormPlaybackTest, TheLoupeAndEventListMenusAreTheViewsMenus) {
  ASSERT_EQ(P().PopLoupe(), tool->Views().LoupeView().PopupMenu());
  ASSERT_EQ(P().PopLog(), tool->Views().EventView().PopupMenu());
  TLoupeControl& loupe = tool->Views().Loupe();
  loupe.SetMagnification(0.5f);
  AppProfile().LoupeStroking = 1;
  emit P().PopLoupe()->aboutToShow();
  EXPECT_FALSE(P().LoupeMenuItem(TLoupeMenuItem::Loupe1)->isChecked());
  EXPECT_TRUE(P().LoupeMenuItem(TLoupeMenuItem::Loupe2)->isChecked());
  EXPECT_EQ(P().LoupeMenuItem(TLoupeMenuItem::CenterLine)->isChecked(), loupe.GetGrid());
  EXPECT_TRUE(P().LoupeMenuItem(TLoupeMenuItem::FixWhileDrawing)->isChecked());

  P().LoupeMenuItem(TLoupeMenuItem::Loupe8)->trigger();
  EXPECT_FLOAT_EQ(loupe.GetMagnification(), 0.125f);
  const bool grid = loupe.GetGrid();
  P().LoupeMenuItem(TLoupeMenuItem::CenterLine)->trigger();
  EXPECT_EQ(loupe.GetGrid(), !grid);
  P().LoupeMenuItem(TLoupeMenuItem::FixWhileDrawing)->trigger();
  EXPECT_EQ(AppProfile().LoupeStroking, 0);

  // An empty event list has nothing to clear.
  emit P().PopLog()->aboutToShow();
  EXPECT_FALSE(P().LogMenuItem(TLogMenuItem::Clear)->isEnabled());
}

TEST_F(ToolFormPlaybackTest, APressOnEitherProgressBarAdvancesItsText) {
  TGraphicProgressBar& frame = tool->Views().FrameOptEvent().playProgress();
  TGraphicProgressBar& classic = tool->Views().ClassicOptions().PlayProgress();
  for (TGraphicProgressBar* bar : {&frame, &classic}) {
    bar->resize(100, 16);
    ASSERT_EQ(bar->GetTextType(), gpbPercent);
    for (TGraphicProgressBarType next : {gpbPosition, gpbPastTime, gpbPercent}) {
      QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
      QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
      EXPECT_EQ(bar->GetTextType(), next);
    }
  }
}

TEST_F(ToolFormPlaybackTest, TheClassicLayoutShowsItsPlayControlsAndEachModeKeepsItsTool) {
  tool->Options().View().setUseOldOptionView(true);
  ASSERT_TRUE(tool->ModeState().FUseOldOptionView());
  ASSERT_TRUE(tool->SelectTool(tdPencil5));
  TClassicOptionControls& c = tool->Views().ClassicOptions();

  tool->SetPlayMode(true);
  EXPECT_EQ(ToolDetailToToolKind(tool->ToolMode()), tkGrabber);
  EXPECT_FALSE(c.PlayProgress().isHidden());
  EXPECT_FALSE(c.BtnPlay().isHidden());
  EXPECT_EQ(c.BtnPlay().GetGlyphType(), qgPause);
  // No window plays: nothing to play or step.
  EXPECT_FALSE(c.BtnPlay().isEnabled());
  EXPECT_FALSE(c.BtnStep().isEnabled());
  EXPECT_TRUE(c.EdtOptDens().isReadOnly());
  EXPECT_TRUE(c.LblOptDens().GetReadOnly());
  EXPECT_TRUE(c.BtnPresDens().GetReadOnly());
  EXPECT_TRUE(c.DrpPenMtd().isHidden());
  EXPECT_TRUE(tool->Views().FrameOptEvent().isHidden());
  // The density edit sits at the right edge while playing.
  const int width = tool->Views().OptionView().width();
  EXPECT_EQ(c.EdtOptDens().geometry(), QRect(width - 69, 1, 37, 16));
  // The colours and the replayed stroke's switches reach the classic cell.
  tool->SetPlayColor(0xFF0000FFu, 0xFFFFFFFFu);
  EXPECT_TRUE(tool->SetPlayProgress(3, 10, 0));
  EXPECT_EQ(c.PlayProgress().GetPosition(), 3);
  EXPECT_EQ(c.PlayProgress().GetMax(), 10);
  // Without a window the replayed stroke is not read.
  TStroke stroke;
  EXPECT_FALSE(tool->SetPlayStroke(stroke));

  // The zoom chosen while playing is the next playback's tool.
  ASSERT_TRUE(tool->SelectTool(tdZoom));
  tool->SetPlayMode(false);
  EXPECT_EQ(tool->ToolMode(), tdPencil5);
  EXPECT_TRUE(c.PlayProgress().isHidden());
  EXPECT_FALSE(c.EdtOptDens().isReadOnly());
  EXPECT_FALSE(c.BtnPresDens().GetReadOnly());
  tool->SetPlayMode(true);
  EXPECT_EQ(tool->ToolMode(), tdZoom);
  tool->SetPlayMode(false);
}

// While a record plays the option view stays at its playback size whichever
// layout the preferences switch to, and its palette stays fitted around it:
// back from the classic layout to the frames, the event frame is whole.
// Playback's end gives the view and the palette their sizes back.
TEST_F(ToolFormPlaybackTest, ThePlaybackSizeHoldsThroughLayoutSwitchesUntilPlaybackEnds) {
  TQrDockView& view = tool->Views().OptionView();
  TFrameOptEvent& frame = tool->Views().FrameOptEvent();
  auto* palette = dynamic_cast<TDockFloatForm*>(view.window());
  ASSERT_NE(palette, nullptr);
  const QSize before = view.size();
  const QSize paletteBefore = palette->size();
  ASSERT_NE(before, QSize(260, 420));
  const auto heldAndFitted = [&](const char* AWhen) {
    SCOPED_TRACE(AWhen);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.size(), QSize(260, 420));
    EXPECT_EQ(view.minimumSize(), QSize(260, 420));
    EXPECT_EQ(view.maximumSize(), QSize(260, 420));
    EXPECT_TRUE(tool->ModeState().FPalStat().Contains(psChangeOptionViewSize));
    // The palette shows the whole view.
    const QRect inPalette(view.mapTo(palette, QPoint(0, 0)), view.size());
    EXPECT_TRUE(palette->rect().contains(inPalette))
        << inPalette.x() << "," << inPalette.y() << " " << inPalette.width() << " x "
        << inPalette.height() << " in " << palette->width() << " x " << palette->height();
  };

  tool->SetPlayMode(true);
  heldAndFitted("playback started in the frames");
  tool->Options().View().setUseOldOptionView(true);
  heldAndFitted("switched to the classic layout");
  EXPECT_TRUE(frame.isHidden());
  tool->Options().View().setUseOldOptionView(false);
  heldAndFitted("back to the frames");
  EXPECT_FALSE(frame.isHidden());
  EXPECT_EQ(frame.geometry(), QRect(0, 0, 260, 420)) << "the event frame is whole";
  EXPECT_TRUE(tool->Views().FrameOptBrush().isHidden()) << "no other frame while playing";

  tool->SetPlayMode(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.size(), before);
  EXPECT_EQ(view.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_FALSE(tool->ModeState().FPalStat().Contains(psChangeOptionViewSize));
  EXPECT_EQ(palette->size(), paletteBefore);
  EXPECT_TRUE(frame.isHidden());

  // Started in the classic layout, the view is held all the same.
  tool->Options().View().setUseOldOptionView(true);
  ASSERT_TRUE(tool->SelectTool(tdPencil5));
  tool->SetPlayMode(true);
  heldAndFitted("playback started in the classic layout");
  tool->Options().View().setUseOldOptionView(false);
  heldAndFitted("classic to the frames");
  EXPECT_FALSE(frame.isHidden());
  tool->SetPlayMode(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_FALSE(tool->ModeState().FPalStat().Contains(psChangeOptionViewSize));
}

}  // namespace toolFormPlayback_test
