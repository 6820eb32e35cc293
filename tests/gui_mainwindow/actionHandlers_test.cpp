/*
 * Tests TMainActionHandlers, the code that runs main-menu actions, against a real 64 x 48 document
 * window and a RecordingHost. That host writes every call the handlers make on the main window to
 * a log. Run clears the log before Execute, so Joined shows only the calls made by that one
 * action, in order. A parameterised suite checks the refreshes each action causes; another records
 * menu commands, replays the events into a new document and compares the pixels. Further tests
 * cover undo refresh flags, fill, delete, snapping, dock views, the scanner and printer services,
 * shortcut setup, and running and repeating filters.
 */
#include "gui/mainwindow/actionHandlers.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/forms/printDialog.h"
#include "gui/forms/shortCutSetup.h"
#include "gui/mainwindow/actionPending.h"
#include "gui/mainwindow/saneScanner.h"
#include "gui/mainwindow/scanner.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/raster/ttc.h"
#include "main/layers/undoCmd.h"
#include "main/paper/Paper.h"
#include "main/rulers/rulerData.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/replay/sameDocumentReplay.h"

namespace actionHandlers_test {

using A = TMainAction;
constexpr int32_t kW = 64;
constexpr int32_t kH = 48;

// The printers the handlers find: none until a test lists some; a setup
// dialog is counted and answers Setup.
class ListedPrinters : public IPrinter {
 public:
  // The constructor installs this object as the printer service and keeps the previous one; the
  // destructor puts that one back. Copying is deleted so that the previous service cannot be
  // restored twice.
  ListedPrinters() : old_(SetPrinter(this)) {}
  ~ListedPrinters() override { SetPrinter(old_); }
  ListedPrinters(const ListedPrinters&) = delete;
  ListedPrinters& operator=(const ListedPrinters&) = delete;
  std::vector<std::string> PrinterNames() override { return names; }
  // With no names listed, ReadInfo fails, and the handlers treat that as no printer.
  bool ReadInfo(TPrinterInfo&) override { return !names.empty(); }
  // Counts each setup dialog and answers with the setup field, so a test can choose OK or cancel.
  bool SetupDialog(QWidget*) override {
    ++setups;
    return setup;
  }
  // Every print dialog is counted and cancelled, so nothing is printed.
  bool PrintDialog(QWidget*) override {
    ++printDialogs;
    return false;
  }
  std::vector<std::string> names;
  int32_t setups = 0;
  int32_t printDialogs = 0;
  bool setup = true;

 private:
  IPrinter* old_;
};

// The main window as the handlers see it: every call it gets is written to
// a log, the tool window's refreshes with their arguments.
class RecordingHost : public IActionHost {
 public:
  TDrawWindow* ActiveDrawWindow() override { return window; }
  // A test that reaches the file dispatch fails and the run stops there.
  TFileDispatch& FileDispatch() override {
    ADD_FAILURE() << "no file dispatch in these tests";
    std::abort();
  }
  CAppProfile& Profile() override { return profile; }
  TStroke& Stroke() override { return stroke; }
  CShortCutMngr& ShortCutMngr() override { return shortCuts; }
  bool canModalAction() override { return modal; }
  bool AltKeyDown() override { return alt; }
  void ShowWarning(std::string_view AText) override { Log("Warning " + std::string(AText)); }
  void outputStatusHint(const std::string& AText) override { Log("Hint " + AText); }
  void openFileDialog() override { Log("openFileDialog"); }
  void openEventDialog() override { Log("openEventDialog"); }
  void CloseMainWindow() override { Log("Close"); }
  bool openTablet() override { Log("openTablet"); return true; }
  void closeTablet() override { Log("closeTablet"); }
  void SetDisableTablet(bool ADisable) override {
    Log(std::string("DisableTablet ") + (ADisable ? "1" : "0"));
  }
  // Logs whether the window's playback is paused at the time of the step. The return value tells
  // the handlers whether the window is still there.
  bool playEventStep(TDrawWindow&) override {
    Log(std::string("Step paused=") + (window->isEventPlayPaused() ? "1" : "0"));
    return stepKeepsWindow;
  }
  bool isWindowMaximized(TDrawWindow&) override { return maximized; }
  void RestoreWindow(TDrawWindow&) override { Log("Restore"); }
  void setShortCutKey() override { Log("setShortCutKey"); }
  void SaveShortCuts() override { Log("SaveShortCuts"); }
  // The modal dialogs run this step; without one they are cancelled.
  int32_t doShowModal(QDialog& AForm) override { return modalStep ? modalStep(AForm) : mrCancel; }
  std::function<int32_t(QDialog&)> modalStep;
  bool showHelp() override { Log("showHelp"); return true; }
  bool showWebHelp() override { Log("showWebHelp"); return true; }
  bool showHomePage() override { Log("showHomePage"); return true; }
  bool showContributePage() override { Log("showContributePage"); return true; }
  void ArrangeWindows(EArrange AHow) override { Log("Arrange " + std::to_string(int(AHow))); }
  void SetToolBarVisible(bool AVisible) override {
    Log(std::string("ToolBar ") + (AVisible ? "1" : "0"));
  }

  // A negative index is logged as plain "Layer"; any other index is added after the word.
  bool UpdateLayerView(int32_t AIndex) override {
    Log(AIndex < 0 ? "Layer" : "Layer " + std::to_string(AIndex));
    return true;
  }
  // Each refresh logs its name and reports success, which keeps the log in the order the handlers
  // call them.
  bool UpdateNavigatorView() override { return Log("Navigator"); }
  bool UpdateMaskView() override { return Log("Mask"); }
  bool UpdateRulerView(int32_t AParam) override { return Log("Ruler " + std::to_string(AParam)); }
  bool UpdateToolView() override { return Log("Tool"); }
  bool UpdateOptionView(int32_t AParam) override {
    return Log("Option " + std::to_string(AParam));
  }
  bool UpdatePenMtdView() override { return Log("PenMtd"); }
  bool UpdatePenNibView() override { return Log("PenNib"); }
  bool FPreviewMakeImage() override { return Log("Preview"); }
  bool SetDisplaySize(int32_t AWidth, int32_t AHeight) override {
    return Log("Size " + std::to_string(AWidth) + "x" + std::to_string(AHeight));
  }
  bool SetDisplayRotation(float ADegrees) override {
    return Log("Rotation " + std::to_string(int(ADegrees)));
  }
  bool grabberControlVisible() override { return grabber; }
  bool SendGrabberVisibleChanged() override { return Log("Grabber"); }
  bool SetLoupeBackground(bool ACanvas) override {
    return Log(std::string("Loupe ") + (ACanvas ? "canvas" : "none"));
  }
  bool ToggleToolBox() override { return Log("ToolBox"); }
  bool isViewDisplayed(TDockView) override { return displayed; }
  // The requested state is kept, so isViewPaneCollapsed reports back what was last set.
  bool SetViewPaneCollapsed(TDockView AView, bool ACollapsed) override {
    collapsed = ACollapsed;
    return Log("Collapse " + std::to_string(int(AView)) + " " + (ACollapsed ? "1" : "0"));
  }
  bool isViewPaneCollapsed(TDockView) override { return collapsed; }
  bool SetViewDisplay(TDockView AView) override {
    return Log("Display " + std::to_string(int(AView)));
  }
  bool ResetPosition() override { return Log("ResetPosition"); }
  bool setLastTools() override { return Log("setLastTools"); }
  bool setNextDetails() override { return Log("setNextDetails"); }
  bool UpdateSettings() override { return Log("UpdateSettings"); }

  bool Log(const std::string& AEntry) {
    log.push_back(AEntry);
    return true;
  }
  // Joins the entries with ", "; an empty log gives an empty string, which is what "nothing
  // refreshed" is compared against.
  std::string Joined() const {
    std::string s;
    for (const std::string& e : log) s += (s.empty() ? "" : ", ") + e;
    return s;
  }

  TDrawWindow* window = nullptr;
  CAppProfile profile;
  TStroke stroke;
  CShortCutMngr shortCuts;
  bool modal = true, alt = false, maximized = false, grabber = false, displayed = false,
       collapsed = false, stepKeepsWindow = true;
  std::vector<std::string> log;
};

// The layer dialogs answer OK with the test's choices, or cancel.
class ScriptedDialogs : public ILayerDialogs {
 public:
  // Without a newLayer step the dialog answers as cancelled; with one, the step fills in the
  // values and the dialog answers OK.
  bool ExecuteNewLayerDialog(TNewLayerValue& v) override {
    if (!newLayer) return false;
    newLayer(v);
    return true;
  }
  std::function<void(TNewLayerValue&)> newLayer;
};

// A real document window of 64 x 48 with a red layer over the background.
class Handlers : public ::testing::Test {
 protected:
  // The layer dialogs are attached before the document exists. The first new layer is answered
  // with red and the step is then cleared, so later new-layer dialogs cancel. The modified flag is
  // cleared so that tests see only their own changes.
  void SetUp() override {
    testsupport::EnsureQtApp();
    window_ = std::make_unique<TDrawWindow>(settings_);
    ASSERT_NE(window_->paper(), nullptr);
    window_->SetLayerDialogs(dialogs_);
    TPaper& p = paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), kW, kH, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    dialogs_.newLayer = [](TNewLayerValue& v) { v.Color = 0xFFC02020u; };
    ASSERT_TRUE(window_->createLayerDlg());
    dialogs_.newLayer = nullptr;
    (void)window_->setModified(false);
    host_.window = window_.get();
    // The drawing colour differs from the red layer, so a fill can be told apart from what was
    // there.
    host_.stroke.m_drawColor = 0xFF2040C0u;
  }
  // The window is destroyed first, while the host, the handlers and the printer service are still
  // alive.
  void TearDown() override { window_.reset(); }

  TPaper& paper() { return *window_->paper(); }
  TDrawWindow& w() { return *window_; }
  CEventMngr& recorder() { return *paper().__getEventMngr(); }
  void Run(TMainAction AAction) {
    host_.log.clear();
    handlers_.Execute(AAction);
  }
  // The active layer's level-0 pixel.
  Cardinal Pixel(int32_t x, int32_t y) {
    // Reads the active layer's level-0 image; the alpha is the top byte, which the tests shift
    // down by 24.
    return paper().getLayerData(paper().ActiveLayer())->GetImage(0)->PixelGet(x, y);
  }
  void SelectBox() {
    // A new rectangular selection from (6, 5) to (30, 25): pixel (10, 10) is inside it and (40,
    // 40) is outside.
    ASSERT_TRUE(paper().eventSelectRect(paper().FlowImage(), paper().ActiveLayer(),
                                        sFPos{6, 5}, sFPos{30, 25}, matNew, true));
  }

  SRenderSettings settings_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TDrawWindow> window_;
  RecordingHost host_;
  TMainActionHandlers handlers_{host_};
  ListedPrinters printers_;
};

// ---------------------------------------------------------------------------
// Each handler's operation and the refreshes that follow it

struct SRefreshCase {
  TMainAction action;
  const char* log;
};

class HandlerRefreshes : public Handlers, public ::testing::WithParamInterface<SRefreshCase> {};

TEST_P(HandlerRefreshes, RefreshTheViewsTheCommandChanged) {
  // A dialog that opens (the About box) is closed by the scripted runner.
  testsupport::EnsureQtApp();
  // Any modal dialog an action opens is closed by the runner. The selection is made first so that
  // commands which need one do their work.
  testsupport::ScriptedModalRunner runner;
  SelectBox();
  Run(GetParam().action);
  EXPECT_EQ(host_.Joined(), GetParam().log) << ActionEntry(GetParam().action).name;
}

// Each entry pairs an action with the calls it should log, in order.
const SRefreshCase kRefreshCases[] = {
    {A::ActImgFlipH, "Layer, Navigator"},
    {A::ActImgFlipV, "Layer, Navigator"},
    {A::ActImgRot180, "Layer, Navigator"},
    {A::ActImgInvert, "Layer, Navigator"},
    // A quarter turn swaps the sides the navigator is given.
    {A::ActImgRot90, "Layer, Size 48x64, Navigator"},
    {A::ActImgRot270, "Layer, Size 48x64, Navigator"},
    // Cropped to the selection: both lists.
    {A::ActImgTrim, "Layer, Mask"},
    {A::ActImgCanvasCol, "Navigator"},
    {A::ActLyrsetNew, "Layer"},
    {A::ActLyrDup, "Navigator, Layer"},
    {A::ActLyrDel, "Preview, Layer"},
    {A::ActLyrSelDup, "Layer, Navigator"},
    {A::ActLyrSelNew, "Layer, Navigator"},
    {A::ActLyrClipUnder, "Layer, Navigator"},
    {A::ActLyrClearA, "Layer, Navigator"},
    {A::ActLyrFillA, "Layer, Navigator"},
    {A::ActLyrInvertA, "Layer, Navigator"},
    {A::ActLyrSel2A, "Layer, Navigator"},
    {A::ActLyrProtectA, "Layer"},
    {A::ActLyrMergeD, "Layer, Navigator"},
    {A::ActLyrMergeV2, "Layer, Navigator"},
    {A::ActLyrMergeV, "Layer, Navigator"},
    {A::actLyrFlipLR, "Option 1, Layer, Navigator"},
    {A::ActLyrRot90, "Option 1, Layer, Navigator"},
    {A::ActLyrScale, "Tool, Option 1, Layer, Mask, PenMtd, PenNib, Ruler 0"},
    {A::ActViewNoLyr, "Layer, Navigator"},
    {A::ActViewFlipLyr, "Layer, Navigator"},
    {A::ActLyrRasterize, "Layer"},
    {A::ActLyrOpt, "Layer"},
    {A::ActSelAll, "Mask"},
    {A::ActSelCancel, "Mask"},
    {A::ActSelInvert, "Mask"},
    {A::ActSelExp1, "Mask"},
    {A::ActSelCol1, "Mask"},
    {A::ActMaskNew, "Mask"},
    {A::ActMaskDup, "Mask"},
    {A::ActMaskNewFromLyrA, "Mask"},
    {A::ActEditCut, "Layer, Navigator"},
    {A::ActEditFill, "Layer, Navigator"},
    {A::ActEditDelete, "Layer, Navigator"},
    {A::ActEditDens2A, "Layer, Navigator"},
    {A::ActViewBGPat, "Loupe none"},
    {A::ActViewReset, "Rotation 0, Navigator"},
    {A::ActViewFlipHor, "Navigator"},
    {A::ActViewSnap, "Ruler 0"},
    {A::actShowToolBox, "ToolBox"},
    {A::actWindowInitAllPos, "ResetPosition"},
    {A::actWindowCascade, "Arrange 0"},
    {A::actWindowMinimizeAll, "Arrange 4"},
    {A::ActFileOpen, "openFileDialog"},
    {A::ActEventOpen, "openEventDialog"},
    {A::ActFileExit, "Close"},
    {A::ActEventUpload, "showContributePage"},
    {A::actWebHelp, "showWebHelp"},
    {A::actOpenHtmlHelp, "showHelp"},
    {A::actWebHomePage, "showHomePage"},
    // Declared dialogs: cancelled, nothing refreshed.
    {A::ActImgSize, ""},
    {A::ActImgReso, ""},
    {A::ActLyrNew, ""},
    {A::ActSelExp, "Mask"},
    {A::ActMaskOption, ""},
    {A::ActEditOpt, "UpdateSettings"},
    {A::ActEditShortCutOpt, ""},
    {A::actAboutBox, ""},
    {A::ActFilePrinterSetup,
     "Warning プリンタが見つかりません\rデフォルトプリンタを設定して下さい"},
};

// Each case is named after the action's entry name.
INSTANTIATE_TEST_SUITE_P(Menus, HandlerRefreshes, ::testing::ValuesIn(kRefreshCases),
                         [](const ::testing::TestParamInfo<SRefreshCase>& i) {
                           return std::string(ActionEntry(i.param.action).name);
                         });

TEST_F(Handlers, MergeDownMergesASetAndAPlainLayerWithTheOneBelow) {
  const int32_t before = paper().getLayerCount();
  Run(A::ActLyrMergeD);
  // With the red layer active, merging down folds it into the layer below, so there is one layer
  // fewer.
  EXPECT_EQ(paper().getLayerCount(), before - 1);
  // A set of the red layer: merging the set leaves one layer in its place.
  ASSERT_TRUE(w().doLayersetCreate(false));
  const int32_t withSet = paper().getLayerCount();
  ASSERT_TRUE(w().ActiveLayerIsLayerset());
  Run(A::ActLyrMergeD);
  EXPECT_LT(paper().getLayerCount(), withSet);
  EXPECT_FALSE(w().ActiveLayerIsLayerset());
}

TEST_F(Handlers, FillUsesFullOpacityAndLeavesTheBrushOpacityAsItWas) {
  // The brush opacity is set to a quarter, to show that the fill ignores it and does not change
  // it.
  host_.stroke.setOpaque(0.25f);
  SelectBox();
  Run(A::ActEditFill);
  EXPECT_FLOAT_EQ(host_.stroke.getOpaque(), 0.25f);
  // Inside the selection the fill covers the red fully; outside it stays.
  EXPECT_NE(Pixel(10, 10), Pixel(40, 40));
  EXPECT_EQ(Pixel(10, 10) >> 24, 0xFFu);
  const Cardinal outside = Pixel(40, 40);
  host_.stroke.setOpaque(1.0f);
  // The selection is still there, so a second fill leaves the pixel outside it unchanged.
  Run(A::ActEditFill);
  EXPECT_EQ(Pixel(40, 40), outside);
}

TEST_F(Handlers, UndoRefreshesTheViewsOfTheUndoneStepsFlags) {
  struct {
    uint16_t flags;
    // Each entry gives undo flags and the refreshes they cause. The canvas flag refreshes both
    // layer and mask, and combined flags log in the order canvas, layer, mask, ruler. The
    // combination of udutAll, udutAnts and udutHeavy refreshes nothing.
    const char* log;
  } cases[] = {
      {0, ""},
      {udutCanvas, "Layer, Mask"},
      {udutLayer, "Layer"},
      {udutMask, "Mask"},
      {udutRuler, "Ruler 1"},
      {udutCanvas | udutLayer | udutMask | udutRuler, "Layer, Mask, Layer, Mask, Ruler 1"},
      {udutAll | udutAnts | udutHeavy, ""},
  };
  for (const auto& c : cases) {
    host_.log.clear();
    handlers_.RefreshAfterHistory(c.flags);
    EXPECT_EQ(host_.Joined(), c.log) << c.flags;
  }
  // A real undo of a new layer refreshes the layer view; the grabber, when
  // shown, is told.
  ASSERT_TRUE(w().createLayer(LM_STD));
  host_.grabber = true;
  Run(A::ActEditUndo);
  EXPECT_NE(host_.Joined().find("Layer"), std::string::npos) << host_.Joined();
  EXPECT_EQ(host_.log.back(), "Grabber");
}

TEST_F(Handlers, DeleteClearsTheSelectionOrTheWholeLayer) {
  SelectBox();
  Run(A::ActEditDelete);
  // With a selection only the pixels inside it are cleared: alpha 0 inside and still 0xFF outside.
  EXPECT_EQ(Pixel(10, 10) >> 24, 0u);
  EXPECT_EQ(Pixel(40, 40) >> 24, 0xFFu);
  // Behind a modal form nothing is deleted.
  ASSERT_FALSE(paper().eventMaskEnable(false, true));
  // canModalAction false blocks the delete. Once it is true, the delete with masking off clears
  // the whole layer.
  host_.modal = false;
  Run(A::ActEditDelete);
  EXPECT_EQ(Pixel(40, 40) >> 24, 0xFFu);
  host_.modal = true;
  Run(A::ActEditDelete);
  EXPECT_EQ(Pixel(40, 40) >> 24, 0u);
}

TEST_F(Handlers, MaskTrimOutFinishesTheDragAndSelectionEnableSwitchesMasking) {
  SelectBox();
  ASSERT_TRUE(paper().isMaskEnable());
  // ActSelEnable toggles masking each time it runs, without removing the selection.
  Run(A::ActSelEnable);
  EXPECT_FALSE(paper().isMaskEnable());
  Run(A::ActSelEnable);
  EXPECT_TRUE(paper().isMaskEnable());
  const uint32_t events = recorder().getEventCnt();
  Run(A::ActMaskTrimOut);  // the mask lies inside the paper: nothing cut
  EXPECT_EQ(recorder().getEventCnt(), events);
}

TEST_F(Handlers, PlaybackSpeedsSetTheWaitPreference) {
  // Each speed action sets its own wait value: 0, 1, 4, 8, 16 or 32.
  const std::pair<TMainAction, int32_t> cases[] = {
      {A::ActEventWait0, 0}, {A::ActEventWait1, 1}, {A::ActEventWait2, 4},
      {A::ActEventWait3, 8}, {A::ActEventWait4, 16}, {A::ActEventWait5, 32}};
  for (const auto& [action, wait] : cases) {
    // -7 is not one of the wait values, so each check shows that the action itself wrote the
    // value.
    host_.profile.eventWait = -7;
    Run(action);
    EXPECT_EQ(host_.profile.eventWait, wait) << ActionEntry(action).name;
  }
  // Without a playback, stop sets no stop request.
  Run(A::ActEventStop);
  EXPECT_FALSE(w().m_eventStop);
}

TEST_F(Handlers, ViewSwitchesAndRotation) {
  // Smooth zoom: the preference follows the window, the hint says which.
  const bool smooth = w().View().isSmoothZoom();
  Run(A::ActViewAA);
  EXPECT_EQ(w().View().isSmoothZoom(), !smooth);
  EXPECT_EQ(host_.profile.useZoomAntialias, !smooth);
  // The hint text ends with a word that says whether smoothing is now on or off.
  EXPECT_EQ(host_.Joined(),
            std::string("Hint アンチエイリアス表示 ") + (smooth ? "無効" : "有効"));
  // The grid.
  const bool grid = paper().isGridVisible();
  Run(A::ActViewGrid);
  EXPECT_EQ(paper().isGridVisible(), !grid);
  // Snapping: the switch, then what it snaps to; choosing a target again
  // keeps it.
  ASSERT_FALSE(w().Input().bSnap);
  Run(A::ActViewSnap);
  EXPECT_TRUE(w().Input().bSnap);
  EXPECT_TRUE(w().Input().state().has(stSnap));
  Run(A::ActViewSnapRuler);
  EXPECT_TRUE(w().Input().isSnapRuler());
  // Choosing the ruler target a second time keeps ruler snapping on instead of turning it off.
  Run(A::ActViewSnapRuler);
  EXPECT_TRUE(w().Input().isSnapRuler());
  Run(A::ActViewSnapGrid);
  EXPECT_TRUE(w().Input().isSnapGrid());
  Run(A::ActViewSnap);
  EXPECT_FALSE(w().Input().bSnap);
  // The canvas colour hidden and shown again.
  ASSERT_TRUE(paper().isVisCanvasColor());
  Run(A::ActViewBGPat);
  EXPECT_FALSE(paper().isVisCanvasColor());
  Run(A::ActViewBGPat);
  EXPECT_TRUE(paper().isVisCanvasColor());
  // Only the second BGPat run is in the log, and it turns the canvas background back on.
  EXPECT_EQ(host_.Joined(), "Loupe canvas");
  // At 100 % "等倍表示" leaves the zoom alone.
  ASSERT_EQ(w().View().Geometry().FViewScale, kViewScale100);
  Run(A::ActViewZoomCancel);
  EXPECT_EQ(w().View().Geometry().FViewScale, kViewScale100);
  // Fixed angles are negative for the clockwise turns.
  Run(A::ActViewRot90);
  // The fixed 90-degree turn is clockwise and is stored as -90.
  EXPECT_FLOAT_EQ(w().viewDegree(), -90.0f);
  Run(A::ActViewRot0);
  EXPECT_FLOAT_EQ(w().viewDegree(), 0.0f);
  // A maximised window is not sized; a minimised one would be restored first.
  host_.maximized = true;
  // A maximised window is not resized, so fitting the size logs nothing.
  Run(A::ActViewSizeFit);
  EXPECT_EQ(host_.Joined(), "");
}

TEST_F(Handlers, ToolBarAndDockViewsSwitch) {
  host_.profile.ToolBarView = true;
  Run(A::actShowToolBar);
  EXPECT_FALSE(host_.profile.ToolBarView);
  EXPECT_EQ(host_.Joined(), "ToolBar 0");
  // A displayed view's pane collapses; a hidden one's expands and shows it.
  host_.displayed = true;
  // When the view is displayed, its pane is collapsed. When it is hidden, the pane is expanded
  // first and the view is then shown.
  Run(A::actShowLayerWindow);
  EXPECT_EQ(host_.Joined(), "Collapse " + std::to_string(int(TDockView::dvLayer)) + " 1");
  host_.displayed = false;
  Run(A::actShowLayerWindow);
  EXPECT_EQ(host_.Joined(), "Collapse " + std::to_string(int(TDockView::dvLayer)) + " 0, Display " +
                                std::to_string(int(TDockView::dvLayer)));
}

// Without SANE the scanner's box says so; the tablet is given back and no
// document is asked for.
TEST_F(Handlers, ScannerInputRestoresTheTablet) {
  const std::unique_ptr<IScanner> missing = MakeMissingScanner();
  // SetScanner returns the previous scanner, which is put back before the checks so that a failed
  // check cannot leave the missing scanner installed.
  IScanner* old = SetScanner(missing.get());
  testsupport::ScriptedMessageBoxes boxes;
  Run(A::ActFileNewFromTwain32);
  SetScanner(old);
  // The tablet is closed and disabled before the scanner runs, then enabled and opened again
  // afterwards.
  EXPECT_EQ(host_.Joined(), "closeTablet, DisableTablet 1, DisableTablet 0, openTablet");
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].Text, QString(kScanNoSourceManager));
}

TEST_F(Handlers, ShortCutSetupRunsWithTheManagersFlagAndBindsAndSavesOnlyOnOk) {
  host_.shortCuts.initShortCutAll();
  host_.shortCuts.active = false;
  bool activeWhileShown = false;
  // Reads the manager's active flag while the dialog is shown. The step then removes a shortcut in
  // the dialog's copy and presses the cancel button.
  host_.modalStep = [&](QDialog& AForm) {
    activeWhileShown = host_.shortCuts.active;
    auto& form = dynamic_cast<TShortCutSetupForm&>(AForm);
    form.Model().selectGroup("ファイル");
    form.Model().gridClick(0);
    form.btnDelete->click();  // "新規作成" loses Ctrl+N in the copy
    form.btnCancel2->click();
    return form.result();
  };
  Run(A::ActEditShortCutOpt);
  EXPECT_TRUE(activeWhileShown);
  // Cancel restores the active flag, logs nothing and leaves the bindings unchanged.
  EXPECT_FALSE(host_.shortCuts.active);
  EXPECT_EQ(host_.Joined(), "");
  EXPECT_EQ(host_.shortCuts.getKeyString(host_.shortCuts.getIndexFromCommand("新規作成")), "Ctrl+N");

  host_.modalStep = [&](QDialog& AForm) {
    auto& form = dynamic_cast<TShortCutSetupForm&>(AForm);
    form.Model().gridClick(0);
    form.btnDelete->click();
    form.btnOk->click();
    return form.result();
  };
  Run(A::ActEditShortCutOpt);
  EXPECT_FALSE(host_.shortCuts.active);
  // OK applies the keys, refreshes the tool settings and saves the shortcuts, in that order, and
  // the removed binding is gone.
  EXPECT_EQ(host_.Joined(), "setShortCutKey, setLastTools, setNextDetails, SaveShortCuts");
  EXPECT_EQ(host_.shortCuts.getKeyString(host_.shortCuts.getIndexFromCommand("新規作成")), "");
}

TEST_F(Handlers, WithoutAWindowTheDocumentCommandsDoNothing) {
  host_.window = nullptr;
  for (size_t i = 0; i < kMainActionCount; ++i) {
    const auto action = TMainAction(i);
    const SActionEntry& e = ActionEntry(action);
    // The main window's own commands and those of the file dispatch run
    // without a window.
    if (e.menu == TMainMenu::mmWindow || e.menu == TMainMenu::mmHelp ||
        e.menu == TMainMenu::mmFile || e.menu == TMainMenu::mmNone || action == A::ActEditOpt ||
        action == A::ActEditShortCutOpt || action == A::ActEditPresetFile ||
        (action >= A::ActEventWait0 && action <= A::ActEventWait5))
      continue;
    Run(action);
    EXPECT_EQ(host_.Joined(), "") << e.name;
  }
}

// ---------------------------------------------------------------------------
// Commands run from the menus replay to the same document

struct SReplayCase {
  TMainAction action;
  bool select;
};

class MenuReplay : public Handlers, public ::testing::WithParamInterface<SReplayCase> {};

TEST_P(MenuReplay, ReplaysToTheSamePixels) {
  if (GetParam().select) SelectBox();
  // A translucent colour is given, so that ActLyrNew is answered and records an event.
  dialogs_.newLayer = [](TNewLayerValue& v) { v.Color = 0x8030A030u; };
  const uint32_t before = recorder().getEventCnt();
  Run(GetParam().action);
  ASSERT_GT(recorder().getEventCnt(), before) << "nothing recorded";
  // The recording is closed before the replay, so the last event is part of it.
  ASSERT_TRUE(recorder().pushEventFin());
  testsupport::CControlReplay play;
  // Replays the recorded events into a new document. A fatal failure in the replay stops the test
  // before the comparison.
  testsupport::ReplayRecorded(play, recorder(), false);
  if (HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), paper());
}

const SReplayCase kReplayCases[] = {
    {A::ActEditFill, true},   {A::ActEditDelete, true},  {A::ActEditDelete, false},
    {A::ActLyrNew, false},    {A::ActLyrDup, false},     {A::ActLyrMergeD, false},
    {A::ActLyrMergeV, false}, {A::ActSelAll, false},     {A::ActSelInvert, true},
    {A::ActImgFlipH, false},  {A::ActImgRot90, true},    {A::ActImgInvert, false},
    {A::ActMaskNew, true},    {A::ActLyrSelNew, true},
};

INSTANTIATE_TEST_SUITE_P(Menus, MenuReplay, ::testing::ValuesIn(kReplayCases),
                         [](const ::testing::TestParamInfo<SReplayCase>& i) {
                           return std::string(ActionEntry(i.param.action).name) +
                                  (i.param.select ? "WithSelection" : "");
                         });

// ---------------------------------------------------------------------------
// Declared dialogs and commands

// A cancelled dialog leaves the document as it was: no event, no change.
TEST_F(Handlers, ACancelledDialogChangesNothing) {
  SelectBox();
  const TMainAction actions[] = {A::ActImgSize,  A::ActImgReso,   A::ActLyrNew,
                                 A::ActLyrOpt,   A::ActSelExp,    A::ActSelCol2,
                                 A::ActMaskOption, A::ActEditOpt, A::ActEditPresetFile,
                                 A::actAboutBox, A::ActSelColorRange, A::actRlrProperty,
                                 A::ActFilePrint, A::ActFilePrintPreview,
                                 A::ActViewSnapGrid, A::ActViewSnapRuler};
  // The colour-range dialog opens and the scripted runner cancels it.
  testsupport::EnsureQtApp();
  testsupport::ScriptedModalRunner runner;
  // Takes a snapshot of the picture before any dialog; after each cancelled action the event
  // count, the modified flag, the ruler count and the picture must all be as they were.
  testsupport::SReplayPicture want = testsupport::ReplayPicture(paper());
  const uint32_t events = recorder().getEventCnt();
  const int32_t rulers = paper().getRulerCount();
  (void)w().setModified(false);
  for (TMainAction a : actions) {
    Run(a);
    EXPECT_EQ(recorder().getEventCnt(), events) << ActionEntry(a).name;
    EXPECT_FALSE(w().documentModified()) << ActionEntry(a).name;
  }
  EXPECT_EQ(paper().getRulerCount(), rulers);
  EXPECT_TRUE(testsupport::ReplayPicture(paper()) == want);
}

// The ruler menu's commands act on the active document window: each
// records one event and marks the document modified.
TEST_F(Handlers, RulerActionsReachTheDocumentWindow) {
  const int32_t rulers = paper().getRulerCount();
  const uint32_t events = recorder().getEventCnt();
  const struct {
    TMainAction action;
    int32_t rulers;
  } steps[] = {{A::actRlrParallel, 1}, {A::actRlrCircle, 2}, {A::actRlrDup, 3}, {A::actRlrDel, 2}};
  for (const auto& step : steps) {
    (void)w().setModified(false);
    Run(step.action);
    EXPECT_EQ(paper().getRulerCount(), rulers + step.rulers) << ActionEntry(step.action).name;
    EXPECT_TRUE(w().documentModified()) << ActionEntry(step.action).name;
  }
  // Each of the four commands records exactly one event.
  EXPECT_EQ(recorder().getEventCnt(), events + 4);
  ASSERT_NE(paper().getActiveRulerData(), nullptr);
  EXPECT_EQ(paper().getActiveRulerData()->FRulerType, typeRulerCircle);
}

// The mosaic's dialog and last values, counted: the dialog answers OK with
// a cell size of 4, the last values give 6.
struct SMosaicSource {
  // Function-local statics hold the counts, so the static Show and Load functions, which are used
  // as template arguments, can update them; the fixture resets both to 0.
  static int& Shows() {
    static int n = 0;
    return n;
  }
  static int& Loads() {
    static int n = 0;
    return n;
  }
  // Acts as the mosaic's dialog: it answers OK with cell size 4.
  static bool Show(sFltObj2& AParam, CFlt4Core&) {
    ++Shows();
    AParam = sFltObj2{{4}, {0}};
    return true;
  }
  // Acts as the mosaic's repeat: it gives cell size 6.
  static bool Load(sFltObj2& AParam, CFlt4Core&) {
    ++Loads();
    AParam = sFltObj2{{6}, {0}};
    return true;
  }
};

// The sources and the last filter as the test found them come back after it.
class FilterHandlers : public Handlers {
 protected:
  // Saves every filter command's parameter source and then clears them all, along with the last
  // filter, so each test installs only what it needs. TearDown puts back the saved sources and
  // clears the last filter again.
  void SetUp() override {
    Handlers::SetUp();
    for (int32_t i = 0; i < kFilterCommandCount; ++i)
      saved_[size_t(i)] = FilterParamSource(TFilterCommand(i));
    ClearFilterParamSources();
    ResetLastFilter();
    SMosaicSource::Shows() = SMosaicSource::Loads() = 0;
  }
  void TearDown() override {
    for (int32_t i = 0; i < kFilterCommandCount; ++i)
      SetFilterParamSource(TFilterCommand(i), saved_[size_t(i)]);
    ResetLastFilter();
    Handlers::TearDown();
  }
  std::array<TFilterParamSource, kFilterCommandCount> saved_{};
};

// Every filter action reaches its command; one without a dialog runs at
// once, is recorded and becomes the repeat's; a dialog filter without its
// dialog installed changes nothing; luminance to transparency is no filter
// to repeat.
TEST_F(FilterHandlers, FilterActionsRunTheirCommandsAndTheRepeatRunsTheLast) {
  int32_t filters = 0;
  for (size_t i = 0; i < kMainActionCount; ++i) {
    const auto action = TMainAction(i);
    if (ActionEntry(action).rule != TActionRule::Filter) continue;
    ++filters;
    EXPECT_FALSE(FilterCommandName(action).empty()) << ActionEntry(action).name;
  }
  // 36 actions have the Filter rule, and each one has a command name.
  EXPECT_EQ(filters, 36);

  const Cardinal red = Pixel(5, 5);
  const uint32_t events = recorder().getEventCnt();
  // With no source installed, the mosaic action still logs the refreshes but records nothing, sets
  // no last filter and leaves the document unmodified.
  Run(A::actFilterMosaic4);
  EXPECT_EQ(host_.Joined(), "Layer, Navigator");
  EXPECT_EQ(recorder().getEventCnt(), events);
  EXPECT_FALSE(hasLastFilter());
  EXPECT_FALSE(w().documentModified());

  Run(A::actFilterNega);
  EXPECT_EQ(host_.Joined(), "Layer, Navigator");
  // The inversion flips the colour bits and keeps alpha; for example 0xFFC02020 would become
  // 0xFF3FDFDF.
  EXPECT_EQ(Pixel(5, 5), (red & 0xFF000000u) | (~red & 0x00FFFFFFu));
  EXPECT_EQ(recorder().getEventCnt(), events + 1);
  EXPECT_TRUE(w().documentModified());
  EXPECT_EQ(lastFilterName(), "色調反転");
  EXPECT_EQ(FilterRepeatCaption(lastFilterName()), "色調反転(&L)");

  // ActEditDens2A runs but does not replace the filter the repeat will run.
  Run(A::ActEditDens2A);
  EXPECT_EQ(lastFilterName(), "色調反転");
  const Cardinal afterDens = Pixel(5, 5);

  // Alt held runs a filter without a dialog just the same.
  for (const bool alt : {false, true}) {
    host_.alt = alt;
    Run(A::ActFilterRepeat);
    // Alt held or not, the repeat runs the inversion again and refreshes only the active layer's
    // row. Two inversions cancel out, so the pixel ends as it was after ActEditDens2A.
    EXPECT_EQ(host_.Joined(), "Layer " + std::to_string(paper().ActiveLayer()));
  }
  EXPECT_EQ(Pixel(5, 5), afterDens);
  // Four events: the inversion, ActEditDens2A and the two repeats.
  EXPECT_EQ(recorder().getEventCnt(), events + 4);
}

// After the mosaic, the repeat takes its last values without the dialog;
// with Alt held it opens the dialog again.
TEST_F(FilterHandlers, RepeatTakesTheLastValuesAndAltReopensTheDialog) {
  // Installs SMosaicSource as the mosaic's dialog and repeat source, through FilterParamsEntry.
  SetFilterParamSource(TFilterCommand::Mosaic,
                       {&FilterParamsEntry<sFltObj2, &SMosaicSource::Show>,
                        &FilterParamsEntry<sFltObj2, &SMosaicSource::Load>});
  const uint32_t events = recorder().getEventCnt();
  Run(A::actFilterMosaic4);
  EXPECT_EQ(lastFilterName(), "モザイク");
  host_.alt = false;
  Run(A::ActFilterRepeat);
  EXPECT_EQ(SMosaicSource::Shows(), 1);
  EXPECT_EQ(SMosaicSource::Loads(), 1);
  host_.alt = true;
  Run(A::ActFilterRepeat);
  EXPECT_EQ(SMosaicSource::Shows(), 2);
  EXPECT_EQ(SMosaicSource::Loads(), 1);
  // The first run, the repeat from the last values and the repeat through the dialog each record
  // one event.
  EXPECT_EQ(recorder().getEventCnt(), events + 3);
}

TEST_F(Handlers, PrinterSetupRunsThePrintersSetupDialogOrWarnsWithoutOne) {
  EXPECT_TRUE(PrinterList().empty());
  // With no printers listed, the setup dialog is not opened and the call fails.
  EXPECT_FALSE(ExecutePrinterSetupDialog());
  EXPECT_EQ(printers_.setups, 0);
  printers_.names = {"office", "plotter"};
  EXPECT_EQ(PrinterList(), printers_.names);
  // With printers listed, the result is what the setup dialog answers; the loop leaves setup set
  // to false.
  for (const bool ok : {true, false}) {
    printers_.setup = ok;
    EXPECT_EQ(ExecutePrinterSetupDialog(), ok);
  }
  Run(A::ActFilePrinterSetup);
  EXPECT_EQ(host_.Joined(), "");
  // Printers are now listed, so the menu action opens the setup dialog without a warning; 3 counts
  // the two calls in the loop and this one.
  EXPECT_EQ(printers_.setups, 3);
}

// The print command prints the active window: its standard print dialog is
// asked for (and cancelled here), nothing recorded.
TEST_F(Handlers, PrintCommandAsksThePrintersDialogForTheActiveWindow) {
  printers_.names = {"office"};
  const uint32_t events = recorder().getEventCnt();
  Run(A::ActFilePrint);
  // The print dialog is cancelled, so one dialog is counted and no event is recorded.
  EXPECT_EQ(printers_.printDialogs, 1);
  EXPECT_EQ(recorder().getEventCnt(), events);
}

// The text commands are the window's editor's: with no text edited they
// do nothing.
TEST_F(Handlers, TextCommandsAnswerFalseWhileNoTextIsEdited) {
  ASSERT_FALSE(w().isTextEditing());
  EXPECT_FALSE(w().textUndo());
  EXPECT_FALSE(w().textRedo());
  EXPECT_FALSE(w().textSelectAll());
  EXPECT_FALSE(w().textSelectClear());
}

TEST_F(Handlers, OnlyFilterActionsNameAFilterCommand) {
  // runFilterCommand refuses an action that is not a filter; FilterCommandName gives an empty name
  // for one.
  EXPECT_FALSE(runFilterCommand(A::ActFilterRepeat, *w().FilterWindow(), paper().FlowImage(), 0,
                                false));
  EXPECT_EQ(FilterCommandName(A::actFilterLevels4), "runFilterLevels");
  EXPECT_EQ(FilterCommandName(A::actFilterCustom55), "runFilterCustom");
  EXPECT_EQ(FilterCommandName(A::ActFilterRepeat), "");
}

// The tool window's side of the host, until the docked tool window exists.
TEST(ActionHostNotBuiltYet, ToolWindowCallsAnswerFalse) {
  // Overrides only the host methods every host must provide. Every tool-window call tested below
  // is left at the interface's own behaviour, which answers false.
  class Defaults : public IActionHost {
   public:
    TDrawWindow* ActiveDrawWindow() override { return nullptr; }
    TFileDispatch& FileDispatch() override { std::abort(); }
    CAppProfile& Profile() override { return profile; }
    TStroke& Stroke() override { return stroke; }
    CShortCutMngr& ShortCutMngr() override { return shortCuts; }
    bool canModalAction() override { return true; }
    bool AltKeyDown() override { return false; }
    void ShowWarning(std::string_view) override {}
    void outputStatusHint(const std::string&) override {}
    void openFileDialog() override {}
    void openEventDialog() override {}
    void CloseMainWindow() override {}
    bool openTablet() override { return true; }
    void closeTablet() override {}
    void SetDisableTablet(bool) override {}
    bool playEventStep(TDrawWindow&) override { return true; }
    bool isWindowMaximized(TDrawWindow&) override { return false; }
    void RestoreWindow(TDrawWindow&) override {}
    void setShortCutKey() override {}
    void SaveShortCuts() override {}
    bool showHelp() override { return true; }
    bool showWebHelp() override { return true; }
    bool showHomePage() override { return true; }
    bool showContributePage() override { return true; }
    void ArrangeWindows(EArrange) override {}
    void SetToolBarVisible(bool) override {}
    CAppProfile profile;
    TStroke stroke;
    CShortCutMngr shortCuts;
  } h;
  IActionHost& host = h;
  EXPECT_FALSE(host.UpdateLayerView());
  EXPECT_FALSE(host.UpdateNavigatorView());
  EXPECT_FALSE(host.UpdateMaskView());
  EXPECT_FALSE(host.UpdateRulerView(0));
  EXPECT_FALSE(host.UpdateToolView());
  EXPECT_FALSE(host.UpdateOptionView(1));
  EXPECT_FALSE(host.UpdatePenMtdView());
  EXPECT_FALSE(host.UpdatePenNibView());
  EXPECT_FALSE(host.FPreviewMakeImage());
  EXPECT_FALSE(host.SetDisplaySize(1, 1));
  EXPECT_FALSE(host.SetDisplayRotation(0));
  EXPECT_FALSE(host.grabberControlVisible());
  EXPECT_FALSE(host.SendGrabberVisibleChanged());
  EXPECT_FALSE(host.SetLoupeBackground(true));
  EXPECT_FALSE(host.ToggleToolBox());
  EXPECT_FALSE(host.isViewDisplayed(TDockView::dvLayer));
  EXPECT_FALSE(host.SetViewPaneCollapsed(TDockView::dvLayer, true));
  EXPECT_FALSE(host.isViewPaneCollapsed(TDockView::dvLayer));
  EXPECT_FALSE(host.SetViewDisplay(TDockView::dvLayer));
  EXPECT_FALSE(host.ResetPosition());
  EXPECT_FALSE(host.setLastTools());
  EXPECT_FALSE(host.setNextDetails());
  EXPECT_FALSE(host.UpdateSettings());
}

}  // namespace actionHandlers_test
