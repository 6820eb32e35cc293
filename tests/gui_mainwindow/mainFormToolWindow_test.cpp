// The main window's Window menu and its commands over the real tool window:
// the view actions show and hide the dock views (checked while displayed),
// the tool window's palette toggles, the layout goes back to its default
// place, a free transform started from the Layer menu disables the tool
// strip, the key routing knows the palettes as the program's own and hands
// the tool keys to the tool window.
#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <map>
#include <string>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainToolBar.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/dockView.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optToolFrames.h"
#include "gui/toolwindow/qrDockView.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/brush/toolModel.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolKeys.h"
#include "main/toolwindow/toolMode.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace mainFormToolWindow_test {

using A = TMainAction;

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MainFormToolWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The shortcut file is read from here (none: the defaults).
    presetPath_ = AppProfile().presetPath;
    toolBarView_ = AppProfile().ToolBarView;
    AppProfile().presetPath = dir_.path().toStdString() + "/";
  }
  void TearDown() override {
    AppProfile().presetPath = presetPath_;
    AppProfile().ToolBarView = toolBarView_;
  }

  void ShowActive(TMainForm& AForm) {
    AForm.resize(800, 600);
    AForm.show();
    AForm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
    Settle();
    ASSERT_FALSE(AForm.firstActivatePending());
    ASSERT_NE(AForm.Tool(), nullptr);
  }
  static bool Checked(TMainForm& AForm, TMainAction AAction) {
    AForm.Actions().UpdateAction(AAction);
    return AForm.Actions().Action(AAction).isChecked();
  }
  static bool Run(TMainForm& AForm, TMainAction AAction) {
    const bool ran = AForm.Actions().Execute(AAction);
    Settle();
    return ran;
  }

  testsupport::QtAppFirst app_;
  QTemporaryDir dir_;
  std::string presetPath_;
  bool toolBarView_ = true;
};

// The view action of each dock view.
struct SViewRow {
  TMainAction action;
  int32_t tag;
};
constexpr SViewRow kViewRows[] = {
    {A::actShowCtrlWindow, dvtOption},       {A::actShowPreviewWindow, dvtNavigator},
    {A::ActShowInfomationView, dvtInfomation}, {A::ActShowEventView, dvtEvent},
    {A::actShowColorWindow, dvtColor},       {A::actShowPalWindow, dvtSwatch},
    {A::actShowPenMtdList, dvtPenMtd},       {A::actShowLayerWindow, dvtLayer},
    {A::actShowSelectWindow, dvtMask},       {A::actShowRulerWindow, dvtRuler},
    {A::ActShowLoupeWindow, dvtLoupe},       {A::actShowPenNibList, dvtPenNib},
};

TEST_F(MainFormToolWindow, EachViewActionShowsAndHidesItsViewCheckedWhileDisplayed) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  TToolViews& views = form.Tool()->Views();
  for (const SViewRow& r : kViewRows) {
    const std::string name(ActionEntry(r.action).name);
    const auto view = [&] { return views.FindViewByTag(r.tag); };
    ASSERT_NE(view(), nullptr) << name;
    // A view behind another tab of its pane is not displayed; the action
    // brings it to the front.
    if (!Checked(form, r.action)) {
      EXPECT_NE(view()->GetDisplayState(), dock::ddsDisplay) << name;
      ASSERT_TRUE(Run(form, r.action)) << name;
    }
    EXPECT_TRUE(Checked(form, r.action)) << name;
    EXPECT_EQ(view()->GetDisplayState(), dock::ddsDisplay) << name;
    EXPECT_TRUE(view()->isVisible()) << name;
    // Displayed: the action collapses its pane.
    ASSERT_TRUE(Run(form, r.action)) << name;
    EXPECT_FALSE(Checked(form, r.action)) << name;
    EXPECT_NE(view()->GetDisplayState(), dock::ddsDisplay) << name;
    EXPECT_FALSE(view()->isVisible()) << name;
    // Hidden: the pane expands and the view is displayed again.
    ASSERT_TRUE(Run(form, r.action)) << name;
    EXPECT_TRUE(Checked(form, r.action)) << name;
    EXPECT_EQ(view()->GetDisplayState(), dock::ddsDisplay) << name;
    EXPECT_TRUE(view()->isVisible()) << name;
  }
}

TEST_F(MainFormToolWindow, TheToolBoxAndToolBarActionsToggleTheirWindowsInPlace) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  TDockFloatForm& palette = form.Tool()->Views().ToolWindow();
  const QRect placed = palette.geometry();
  ASSERT_TRUE(palette.isVisible());
  EXPECT_TRUE(Checked(form, A::actShowToolBox));
  ASSERT_TRUE(Run(form, A::actShowToolBox));
  EXPECT_TRUE(palette.isHidden());
  EXPECT_FALSE(Checked(form, A::actShowToolBox));
  ASSERT_TRUE(Run(form, A::actShowToolBox));
  EXPECT_TRUE(palette.isVisible());
  EXPECT_TRUE(Checked(form, A::actShowToolBox));
  EXPECT_EQ(palette.geometry(), placed);

  // The tool bar's action is checked while the bar shows.
  QToolBar& bar = form.ToolBar().ToolBar();
  const bool shown = !bar.isHidden();
  EXPECT_EQ(Checked(form, A::actShowToolBar), shown);
  ASSERT_TRUE(Run(form, A::actShowToolBar));
  EXPECT_EQ(!bar.isHidden(), !shown);
  EXPECT_EQ(Checked(form, A::actShowToolBar), !shown);
}

TEST_F(MainFormToolWindow, InitAllPositionsPutsMovedPalettesBackInTheDefaultLayout) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  TToolViews& views = form.Tool()->Views();
  const auto layout = [&] {
    std::map<int32_t, QRect> places;
    for (int32_t tag : TToolViews::kBuildOrder) {
      const TDockFloatForm* f = views.FindViewByTag(tag)->FloatForm();
      places[tag] = f != nullptr ? f->geometry() : QRect();
    }
    places[0] = views.ToolWindow().geometry();
    return places;
  };
  // The default layout for the frame as it is now (the frame may have
  // grown since the first activation laid the palettes out).
  ASSERT_TRUE(Run(form, A::actWindowInitAllPos));
  const std::map<int32_t, QRect> start = layout();
  // The palettes lie right of the client area, the tool window at its left.
  const QRect client(form.Area().mapToGlobal(QPoint(0, 0)), form.Area().size());
  EXPECT_EQ(start.at(0).topLeft(), client.topLeft());
  EXPECT_EQ(start.at(dvtNavigator).right(), client.right());
  // The colour view's palette and the tool window moved away, the layer
  // view collapsed.
  views.ColorView().FloatForm()->move(views.ColorView().FloatForm()->pos() + QPoint(-90, 40));
  views.ToolWindow().move(views.ToolWindow().pos() + QPoint(33, 21));
  ASSERT_TRUE(Run(form, A::actShowLayerWindow));
  ASSERT_NE(layout(), start);
  ASSERT_TRUE(Run(form, A::actWindowInitAllPos));
  EXPECT_EQ(layout(), start);
  EXPECT_TRUE(Checked(form, A::actShowLayerWindow));
}

TEST_F(MainFormToolWindow, AFreeTransformFromTheLayerMenuDisablesTheToolStripUntilItEnds) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  const std::string picture = dir_.path().toStdString() + "/picture.png";
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
  TDrawWindowWidget* widget = form.openFile(picture);
  ASSERT_NE(widget, nullptr);
  Settle();
  TToolViews& views = form.Tool()->Views();
  const auto stripEnabled = [&](bool AEnabled) {
    for (int32_t i = 0; i < 16; ++i)
      EXPECT_EQ(views.ToolButton(i).isEnabled(), AEnabled) << "button " << i;
    EXPECT_EQ(views.ToolCell().isEnabled(), AEnabled);
  };
  stripEnabled(true);
  ASSERT_TRUE(Run(form, A::ActLyrTrans));
  ASSERT_TRUE(widget->Window().isFreeTransform());
  stripEnabled(false);
  EXPECT_FALSE(views.FrameOptFreeTransform().isHidden());
  widget->Window().transformEnd(false);
  ASSERT_FALSE(widget->Window().isFreeTransform());
  EXPECT_TRUE(form.UpdateToolView());
  stripEnabled(true);
  // The option view rebuilt: the pencil's brush frame again.
  EXPECT_TRUE(form.UpdateOptionView(1));
  EXPECT_TRUE(views.FrameOptFreeTransform().isHidden());
  EXPECT_FALSE(views.FrameOptBrush().isHidden());
}

// The tool window's buttons run the main window's actions by name: the layer
// view's delete button removes a layer; a name of no action runs nothing and
// leaves the document unmodified.
TEST_F(MainFormToolWindow, LayerDeleteButtonRunsTheMainActionAndAnUnknownNameRunsNothing) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  const std::string picture = dir_.path().toStdString() + "/layers.png";
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(QColor(20, 90, 160));
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
  TDrawWindowWidget* widget = form.openFile(picture);
  ASSERT_NE(widget, nullptr);
  Settle();
  TDrawWindow& w = widget->Window();
  ASSERT_FALSE(w.documentModified());
  EXPECT_FALSE(form.ExecuteActionByName("ActNoSuchAction"));
  EXPECT_FALSE(form.ExecuteActionByName(""));
  Settle();
  EXPECT_FALSE(w.documentModified());

  ASSERT_TRUE(w.createLayer(LM_STD));
  ASSERT_TRUE(form.UpdateLayerView());
  Settle();
  const int32_t before = w.paper()->getLayerCount();
  ASSERT_GE(before, 2);
  TQrGlyphButton* del = form.Tool()->Views().DeleteButton(dvtLayer);
  ASSERT_NE(del, nullptr);
  ASSERT_TRUE(del->isEnabled());
  del->OnClick(*del);
  Settle();
  EXPECT_EQ(w.paper()->getLayerCount(), before - 1);
  EXPECT_TRUE(w.documentModified());
}

TEST_F(MainFormToolWindow, TheKeyRoutingKnowsThePalettesAsTheToolWindows) {
  TMainForm form(SMainFormStart{});
  // Before the tool window is made every call answers false.
  EXPECT_FALSE(form.toolWindowHasWindow(&form));
  EXPECT_FALSE(form.UpdateToolView());
  EXPECT_FALSE(form.UpdateOptionView(1));
  EXPECT_FALSE(form.ToggleToolBox());
  EXPECT_FALSE(form.ResetPosition());
  EXPECT_FALSE(form.isViewDisplayed(TDockView::dvToolBox));
  EXPECT_FALSE(form.isViewDisplayed(TDockView::dvLayer));
  EXPECT_FALSE(form.SetViewPaneCollapsed(TDockView::dvLayer, true));
  EXPECT_FALSE(form.SetViewDisplay(TDockView::dvLayer));
  ShowActive(form);
  TDockFloatManager& palettes = form.Tool()->Views().PalMngr();
  ASSERT_GT(palettes.FormCount(), 1);
  for (int32_t i = 0; i < palettes.FormCount(); ++i)
    EXPECT_TRUE(form.toolWindowHasWindow(palettes.FormAt(i))) << i;
  EXPECT_FALSE(form.toolWindowHasWindow(&form));
  EXPECT_FALSE(form.toolWindowHasWindow(nullptr));
  QWidget other;
  other.show();
  Settle();
  EXPECT_FALSE(form.toolWindowHasWindow(&other));
  // The palette and the tool bar are no dock views: no pane to collapse.
  EXPECT_FALSE(form.SetViewPaneCollapsed(TDockView::dvToolBox, true));
  EXPECT_FALSE(form.SetViewDisplay(TDockView::dvToolBar));
}

// A key typed into the main window goes through its routing to the tool
// window: a tap chooses the key's tool for good, a key held past the hold
// time (none here: the Qt timer fires at the event loop's next pass) gives
// the tool back at its release.
TEST_F(MainFormToolWindow, ARoutedKeySelectsItsToolAndAHeldOneGoesBackAtItsRelease) {
  struct ProfileScope {
    CAppProfile saved = AppProfile();
    ~ProfileScope() { AppProfile() = saved; }
  } profile;
  AppProfile().UseToolShift = true;
  AppProfile().ToolShiftStartTime = 0;
  TMainForm form(SMainFormStart{});
  // Before the tool window is made no key is consumed.
  EXPECT_FALSE(form.ProcessKey('S', 0));
  ShowActive(form);
  form.setFocus();
  Settle();
  TToolForm& tool = *form.Tool();
  ASSERT_EQ(tool.Keys().ToolShiftInterval(), 0u);
  const auto kind = [&] { return ToolDetailToToolKind(tool.ToolMode()); };
  ASSERT_EQ(kind(), tkPencil);
  QWindow* window = form.windowHandle();
  const auto key = [&](QEvent::Type AType, Qt::Key AKey, const QString& AText, bool ARepeat) {
    qt_handleKeyEvent(window, AType, AKey, Qt::NoModifier, AText, ARepeat, 1);
  };

  // A tap: press and release before the event loop runs the timer.
  key(QEvent::KeyPress, Qt::Key_S, "s", false);
  EXPECT_EQ(kind(), tkEraser);
  key(QEvent::KeyRelease, Qt::Key_S, "s", false);
  Settle();
  EXPECT_EQ(kind(), tkEraser);
  EXPECT_TRUE(tool.Views().GetToolButton(tkEraser)->GetDown());

  // A hold: the pencil while the key is down, its auto-repeat swallowed,
  // the eraser back at the release.
  key(QEvent::KeyPress, Qt::Key_A, "a", false);
  EXPECT_EQ(kind(), tkPencil);
  key(QEvent::KeyPress, Qt::Key_A, "a", true);
  for (int i = 0; i < 20 && !tool.Keys().FToolWindowStatus().Contains(twsToolShiftMode); ++i)
    QCoreApplication::processEvents();
  ASSERT_TRUE(tool.Keys().FToolWindowStatus().Contains(twsToolShiftMode));
  EXPECT_EQ(kind(), tkPencil);
  key(QEvent::KeyRelease, Qt::Key_A, "a", false);
  EXPECT_EQ(kind(), tkEraser);
  EXPECT_TRUE(tool.Views().GetToolButton(tkEraser)->GetDown());
  EXPECT_FALSE(tool.Views().GetToolButton(tkPencil)->GetDown());
  EXPECT_TRUE(tool.Keys().FToolWindowStatus().Empty());

  // The tablet's pen end reaches the tool window: without a document only
  // the end changes.
  form.SetStylusSwitch(ssTail);
  EXPECT_EQ(tool.ModeState().FStylus(), ssTail);
  EXPECT_EQ(kind(), tkEraser);
}

}  // namespace mainFormToolWindow_test
