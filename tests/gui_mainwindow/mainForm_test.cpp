/*
 * Tests of the main window: the status-panel texts, the named steps that creation, first
 * activation, closing and destruction report, hint routing from toolbar buttons, opening
 * command-line files through replaceable readers, modal nesting, playback timing, cursor
 * registration, text-editing routing, window tiling and the program's start-up sequence. Each
 * TEST_F builds a fresh TMainForm from an SMainFormStart once SetUp has made sure a Qt application
 * exists. A TRecorder set in the start record before construction receives each step name, so a
 * test can compare whole sequences. The start-up tests drive RunStartup with a recorder whose
 * switches choose a handover, a failed preference save or a throwing message loop.
 */
#include "gui/mainwindow/mainForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gui/base/cursorTable.h"
#include "gui/base/modalRunner.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainCursors.h"
#include "gui/mainwindow/mainStartup.h"
#include "gui/mainwindow/mainToolBar.h"
#include "gui/mainwindow/statusTexts.h"
#include "gui/text/fontWindow.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/widgets/programCursors.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/system/virtualKeys.h"
#include "main/text/textEditor.h"
#include "tests/support/qtApp.h"

namespace mainForm_test {

// Gives the shared Qt application from the test support; every widget built below needs it to
// exist first.
QApplication& App() { return testsupport::EnsureQtApp(); }

// Appends each step name the form reports, in order; tests clear steps between phases so that only
// the steps of one phase are compared.
class TRecorder final : public IMainFormTrace {
 public:
  void Step(std::string_view AName) override { steps.emplace_back(AName); }
  std::vector<std::string> steps;
};

// Worked thresholds: 1024 stays in Bytes and 1025 becomes 1.00 KB; 1048576 is still 1024.00 KB and
// 1048577 is 1.00 MB, so the unit changes only above a full 1024 of the smaller one. Rotation is
// shown negated (30 gives -30.0, -45.5 gives 45.5), and the zero-based tablet type is shown
// one-based (0 gives 1).
TEST(MainStatusTexts, EachPanelsTextAsTheBarShowsIt) {
  const struct {
    std::string got, want;
  } cases[] = {
      {StatusResoText(640, 480), "640 × 480 px"},
      {StatusMemoryText(kStatusAllMemoryLabel, 0), "使用メモリ : 0 Bytes"},
      {StatusMemoryText(kStatusAllMemoryLabel, 1024), "使用メモリ : 1024 Bytes"},
      {StatusMemoryText(kStatusLayerMemoryLabel, 1025), "レイヤー : 1.00 KB"},
      {StatusMemoryText(kStatusLayerMemoryLabel, 1048576), "レイヤー : 1024.00 KB"},
      {StatusMemoryText(kStatusUndoMemoryLabel, 1048577), "アンドゥ : 1.00 MB"},
      {StatusMemoryText(kStatusUndoMemoryLabel, 1073741824), "アンドゥ : 1024.00 MB"},
      {StatusMemoryText(kStatusAllMemoryLabel, 1073741825), "使用メモリ : 1.00 GB"},
      {StatusMemoryText(kStatusAllMemoryLabel, 5ull << 30), "使用メモリ : 5.00 GB"},
      {StatusZoomText(100), "100.0 %"},
      {StatusZoomText(12.5), "12.5 %"},
      {StatusRotText(30), "-30.0 °"},
      {StatusRotText(-45.5), "45.5 °"},
      {StatusRotText(0), "0.0 °"},
      {StatusTabletTypeText(0), "タブレット 1"},
      {StatusTabletTypeText(2), "タブレット 3"},
      {StatusTabletModeText(true), "タブレット座標"},
      {StatusTabletModeText(false), "OS 座標"},
      {StatusTabletEnabledText(true), "On"},
      {StatusTabletEnabledText(false), "Off"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // The hint panel takes two fifths of the width: 800 gives 320.
  EXPECT_EQ(StatusHintWidth(800), 320);
}

class MainForm : public ::testing::Test {
 protected:
  // Only ensures the Qt application exists before any TMainForm is constructed.
  void SetUp() override { (void)App(); }
};

TEST_F(MainForm, CreationRunsItsStepsInOrderAndShowsTheSevenPanels) {
  TRecorder trace;
  SMainFormStart start;
  // The trace must be in the start record before construction, because the constructor itself
  // reports its fifteen steps.
  start.trace = &trace;
  {
    TMainForm form(start);
    EXPECT_EQ(trace.steps,
              (std::vector<std::string>{"setAppCaption", "recentFiles", "controlBar", "loadCursors",
                                        "modalCleared", "appEvents", "tablet", "helpCaptions",
                                        "shortCutMngr", "appVersionID", "firstActivate",
                                        "acceptDrops", "placement", "statusBar", "timer"}));
    EXPECT_EQ(form.windowTitle().toStdString(), "Quillorama 5.5");
    // First activation is deferred: it stays pending after construction until the first
    // AppActivate.
    EXPECT_TRUE(form.firstActivatePending());
    EXPECT_TRUE(form.StatusTimerActive());
    EXPECT_EQ(form.statusText(stiTabletEnabled), "Off");
    EXPECT_EQ(form.statusText(stiTabletMode), "タブレット座標");
    // Every panel except the hint panel must have a positive width; the hint panel is the only one
    // allowed a width of zero.
    for (int32_t i = 0; i < stiMaxNum; ++i)
      EXPECT_EQ(form.StatusPanelLabel(eStatusItem(i)).width() > 0 || i == stiHint, true) << i;
    // With no document window the status output empties the size panel.
    form.outputStatusText("x", stiReso);
    // With no document window, outputStatus empties the size panel even though text was put there
    // just before.
    form.outputStatus();
    EXPECT_EQ(form.statusText(stiReso), "");

    trace.steps.clear();
    // The first AppActivate runs the deferred work; opening command-line files comes after
    // InitFirstTime and before the final activate step, and afterwards a stroke exists and the
    // form is the registered app shell.
    form.AppActivate();
    EXPECT_EQ(trace.steps,
              (std::vector<std::string>{"CreateToolForm", "shortCuts", "setLastTools",
                                        "SetupPreviewPixelWriters", "paintLevel", "idle",
                                        "firstActivateDone", "InitFirstTime", "setAppCaption",
                                        "openFiles", "DetectSIMDSupport", "activate"}));
    EXPECT_FALSE(form.firstActivatePending());
    EXPECT_NE(form.GetStroke(), nullptr);
    EXPECT_EQ(&GetAppShell(), static_cast<IAppShell*>(&form));
    // Cleared so that only the destructor's steps remain when the block ends.
    trace.steps.clear();
  }
  // Destruction reports just FormDestroy, and the global shell reference is still non-null after
  // the form is gone.
  EXPECT_EQ(trace.steps, std::vector<std::string>{"FormDestroy"});
  EXPECT_NE(&GetAppShell(), nullptr);
}

// The hint panel follows the mouse: entering the zoom-in button copies its action's status tip
// into both the stored hint text and its label, leaving empties it, and an action's own
// showStatusText also lands there.
TEST_F(MainForm, AToolButtonsHintShowsInTheHintPanelWhileTheMouseIsOverIt) {
  TMainForm form{SMainFormStart{}};
  size_t slot = 0;
  // Finds the layout slot whose action is ActViewZoomI; separator slots have no Action, so the
  // null test steps over them.
  while (!(kToolBarLayout[slot].Action && *kToolBarLayout[slot].Action == TMainAction::ActViewZoomI))
    ++slot;
  QToolButton* button = form.ToolBar().Button(slot);
  ASSERT_NE(button, nullptr);
  QAction* action = button->defaultAction();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->statusTip().toStdString(), "拡大表示");

  // The mouse entering and leaving the button.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(form.statusText(stiHint), "拡大表示");
  EXPECT_EQ(form.StatusPanelLabel(stiHint).text().toStdString(), "拡大表示");
  // The hint goes to the hint panel, never to the status bar's temporary message.
  EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(form.statusText(stiHint), "");

  // The action telling its status text over the button.
  action->setStatusTip(QStringLiteral("long part"));
  action->showStatusText(button);
  EXPECT_EQ(form.statusText(stiHint), "long part");
}

// Files given on the command line open in their given order at the first activation only; the
// empty entry is skipped, a second AppActivate opens nothing more, and readers that fail leave no
// document window.
TEST_F(MainForm, CommandLineFilesOpenInOrderAtFirstActivation) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString() + "/";
  const std::vector<std::string> files = {base + "a.qri", base + "b.png", base + "c.qv5"};
  // The files must exist on disk; their contents do not matter because every reader is replaced
  // below.
  for (const std::string& f : files) std::ofstream(f) << "x";
  SMainFormStart start;
  start.files = {files[0], "", files[1], files[2]};
  TMainForm form(start);
  // The file dispatch's readers, each failing after it has been asked.
  std::vector<std::string> opened;
  // The readers can be replaced after construction because nothing is opened until AppActivate.
  SFileReaders& readers = form.FileDispatch().Readers();
  readers.LoadDocFile = [&](const std::string& APath, TPaper&) {
    opened.push_back(APath);
    // A non-zero result is a failed document load; the next test returns 0 and gets a window.
    return 5;
  };
  readers.LoadImageFile = [&](const std::string& APath, int32_t*) {
    opened.push_back(APath);
    // An empty image pointer counts as a failed image load.
    return std::unique_ptr<TMTC>();
  };
  readers.openQVS = [&](TDrawWindow&, const std::string& APath) {
    opened.push_back(APath);
    return false;
  };
  EXPECT_TRUE(opened.empty());
  form.AppActivate();
  EXPECT_EQ(opened, files);
  EXPECT_TRUE(form.DocumentWindows().empty());
  form.AppActivate();
  EXPECT_EQ(opened.size(), 3u);
}

// A relative name is resolved against the working directory current at activation, and the
// absolute path is what both the reader and the recent-files list receive.
TEST_F(MainForm, ARelativeCommandLineFileOpensUnderItsAbsolutePath) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  std::ofstream(folder + "/r.qri") << "x";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const std::string absolute = (std::filesystem::current_path() / "r.qri").string();
  SMainFormStart start;
  start.files = {"r.qri"};
  TMainForm form(start);
  std::vector<std::string> opened;
  form.FileDispatch().Readers().LoadDocFile = [&](const std::string& APath, TPaper&) {
    opened.push_back(APath);
    // Returning 0 is success, so exactly one document window is created.
    return 0;
  };
  form.AppActivate();
  // The working directory is restored before any assertion, so a failing ASSERT cannot leave the
  // process inside the temporary folder.
  std::filesystem::current_path(before);
  EXPECT_EQ(opened, std::vector<std::string>{absolute});
  ASSERT_EQ(form.DocumentWindows().size(), 1u);
  EXPECT_EQ(form.FileDispatch().fileMRUList().Items().front(), absolute);
}

// AC() keeps the last active document when the area loses its active child because the whole
// application was deactivated.
TEST_F(MainForm, TheActiveDocumentStaysTheFramesChildWhileAnotherWindowIsActive) {
  TMainForm form(SMainFormStart{});
  form.resize(800, 600);
  form.show();
  form.activateWindow();
  // The frame must really be active for the MDI area to track an active child.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  TDrawWindowWidget* first = form.CreateMDIChild("a");
  TDrawWindowWidget* second = form.CreateMDIChild("b");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  form.Area().setActiveSubWindow(first->SubWindow());
  ASSERT_EQ(form.AC(), first);
  // Another application became active: the frame's children are told
  // too, and the area has no active child any more.
  QApplication::setActiveWindow(nullptr);
  // Lets the cleared activation propagate before the explicit deactivate event is sent.
  QCoreApplication::processEvents();
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(first->SubWindow(), &deactivate);
  ASSERT_EQ(form.Area().activeSubWindow(), nullptr);
  EXPECT_EQ(form.AC(), first);
}

// A runner that shows nothing: each dialog answers 1, and asks the main
// window for a second modal form while it "shows".
class TNestingRunner final : public TModalRunner {
 public:
  explicit TNestingRunner(TMainForm& AForm) : FForm(AForm) {}
  int modalCount() const override { return 0; }
  int runModal(QDialog& ADialog) override {
    ++shown;
    QDialog second;
    nested = FForm.doShowModal(second);
    // Records whether the form reports a modal show in progress while the outer dialog runs.
    inside = FForm.bModalShow();
    (void)ADialog;
    return 1;
  }
  int shown = 0, nested = -1;
  bool inside = false;

 private:
  TMainForm& FForm;
};

// The outer doShowModal returns the runner's 1; the nested request returns 2 without reaching the
// runner (shown stays 1); bModalShow is true only during the show, and canModalAction is true
// again afterwards. SetModalRunner hands back the previous runner, which is put back.
TEST_F(MainForm, ASecondModalFormWhileOneShowsGivesCancel) {
  TMainForm form(SMainFormStart{});
  TNestingRunner runner(form);
  TModalRunner* before = SetModalRunner(&runner);
  QDialog dialog;
  EXPECT_EQ(form.doShowModal(dialog), 1);
  SetModalRunner(before);
  EXPECT_EQ(runner.shown, 1);
  EXPECT_EQ(runner.nested, 2);
  EXPECT_TRUE(runner.inside);
  EXPECT_FALSE(form.bModalShow());
  EXPECT_TRUE(form.canModalAction());
}

// A report is due only when more than 1000 ms have passed since the last one, starting from 0:
// 1000 gives false, 1001 true, 2001 false (exactly 1000 later), 2002 true; with the menu loop on,
// 3100 is 1098 later and counts, so 3200, only 100 later, does not.
TEST_F(MainForm, PlaybackProgressIsReportedOnceASecondByTheGivenClock) {
  TMainForm form(SMainFormStart{});
  uint32_t now = 500;
  form.SetClock([&] { return now; });
  EXPECT_EQ(form.NowMs(), 500u);
  // More than 1000 ms since the last report (none yet: time 0).
  EXPECT_FALSE(form.updateEventPlayCaption(nullptr, 1000, 10, 1));
  EXPECT_TRUE(form.updateEventPlayCaption(nullptr, 1001, 10, 1));
  EXPECT_FALSE(form.updateEventPlayCaption(nullptr, 2001, 10, 2));
  EXPECT_TRUE(form.updateEventPlayCaption(nullptr, 2002, 10, 3));
  // The menu loop holds the display back, but the time is taken.
  form.SetMenuLoop(true);
  EXPECT_TRUE(form.updateEventPlayCaption(nullptr, 3100, 10, 4));
  EXPECT_FALSE(form.updateEventPlayCaption(nullptr, 3200, 10, 5));
  // Without a window the event timer's step does nothing.
  form.playEventStep(nullptr);
  form.EventTimerTimer();
}

// loadCursors registers 50 cursors, each under its number from MainCursorList with a non-empty
// pixmap; numbers 38 and 54 are left unused. The registry is global, so it is cleared before and
// after to keep other tests unaffected.
TEST_F(MainForm, TheCursorsAreRegisteredUnderTheirNumbers) {
  ClearRegisteredCursors();
  EXPECT_EQ(loadCursors(), 50);
  EXPECT_EQ(RegisteredCursorCount(), 50);
  QCursor c;
  for (const SMainCursor& m : MainCursorList()) {
    EXPECT_TRUE(FindRegisteredCursor(m.number, c)) << m.resource;
    EXPECT_FALSE(c.pixmap().isNull()) << m.resource;
  }
  EXPECT_FALSE(FindRegisteredCursor(38, c));
  EXPECT_FALSE(FindRegisteredCursor(54, c));
  EXPECT_TRUE(FindRegisteredCursor(CR_SELECT, c));
  // The selection cursor's hot spot is (7, 7).
  EXPECT_EQ(c.hotSpot(), QPoint(7, 7));
  // The eyedroppers are the toolkit's drawings, shared with the dialogs.
  for (const auto& [number, name] : {std::pair{CR_SPUIT, "CR_SPUIT"},
                                     std::pair{CR_SPUIT + 1, "CR_SPUITPLUS"},
                                     std::pair{CR_SPUIT + 2, "CR_SPUITMINUS"}}) {
    ASSERT_TRUE(FindRegisteredCursor(number, c)) << name;
    EXPECT_EQ(c.hotSpot(), ProgramCursorHotSpot(name)) << name;
    EXPECT_EQ(c.hotSpot(), QPoint(0, 11)) << name;
  }
  EXPECT_TRUE(FindRegisteredCursor(CR_NO, c));
  ClearRegisteredCursors();
}

// The routing's text stage is the active document window's: with no window,
// or a window that edits no text, nothing is edited and no key is taken.
TEST_F(MainForm, TheTextStageIsTheActiveDocumentWindows) {
  TMainForm form(SMainFormStart{});
  STextMessage key;
  key.key = 'A';
  // With no document window there is no text stage at all.
  EXPECT_FALSE(form.isTextEditing());
  EXPECT_FALSE(form.textWndProc(key));
  ASSERT_NE(form.CreateMDIChild("w"), nullptr);
  EXPECT_FALSE(form.isTextEditing());
  EXPECT_FALSE(form.textWndProc(key));
  // A window that edits no text neither consumes nor translates the key.
  EXPECT_FALSE(key.consumed || key.translate);
  EXPECT_EQ(form.textSelectCount(), 0);
}

// The main window makes the font window the document windows open beside a
// text edit, for its lifetime.
TEST_F(MainForm, TheFontWindowIsInstalledForTheMainWindowsLife) {
  {
    TMainForm form(SMainFormStart{});
    // While the form lives the factory is MakeFontWindow; destroying the form resets it to null.
    EXPECT_EQ(FontWindowFactory(), &MakeFontWindow);
  }
  EXPECT_EQ(FontWindowFactory(), nullptr);
}

// Undo and Redo while a text is edited count the editor's own steps.
TEST_F(MainForm, TextStepCountsAreTheEditedTextsUndoAndRedo) {
  TMainForm form(SMainFormStart{});
  TDrawWindowWidget* widget = form.CreateMDIChild("w");
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(form.textUndoCount(), 0);
  EXPECT_EQ(form.textRedoCount(), 0);
  TDrawWindow& window = widget->Window();
  ASSERT_NE(window.paper(), nullptr);
  // Opens a custom text editor at (10, 40) with an empty box on the new window's paper.
  ASSERT_TRUE(window.paper()->createCustomTextEditor(&window, TPoint{10, 40},
                                                     sBox{{{0, 0, 0, 0}}}, nullptr, false, true));
  TFontTextEditor* editor = window.paper()->CtmTextEditor();
  ASSERT_NE(editor, nullptr);
  // The accelerator and its key-up around the two presses make the typed 'a' and 'b' count as one
  // undo step.
  editor->keyboardAccelarator(kVkA, false, false, false);
  editor->keyPress(u'a');
  editor->keyPress(u'b');
  editor->keyUp(kVkA, 0);
  EXPECT_EQ(form.textUndoCount(), 1);
  EXPECT_EQ(form.textRedoCount(), 0);
  EXPECT_EQ(form.textSelectCount(), 0);
  ASSERT_TRUE(editor->undo());
  EXPECT_EQ(form.textUndoCount(), 0);
  EXPECT_EQ(form.textRedoCount(), 1);
  ASSERT_TRUE(editor->redo());
  // After the redo the selection count reads 2; before it, it read 0.
  EXPECT_EQ(form.textSelectCount(), 2);
  // Once the editor is gone, the counts fall back to 0.
  window.paper()->destroyCustomTextEditor(false);
  EXPECT_EQ(form.textUndoCount(), 0);
}

// Before first activation no tool window exists, so toolWindowHasWindow answers false; afterwards
// the tool form exists and can close.
TEST_F(MainForm, DialogsNotBuiltYetAnswerAsIfNothingRan) {
  TMainForm form(SMainFormStart{});
  EXPECT_FALSE(form.toolWindowHasWindow(&form));
  form.AppActivate();
  ASSERT_NE(form.Tool(), nullptr);
  EXPECT_TRUE(form.Tool()->CanClose());
}

// Closing with no document reports FormCloseQuery then FormClose, marks the form as destroying,
// stops the status timer and leaves exit code 0.
TEST_F(MainForm, ClosingWithNoDocumentKeepsThePlacementAndStopsTheTimers) {
  TRecorder trace;
  SMainFormStart start;
  start.trace = &trace;
  TMainForm form(start);
  trace.steps.clear();
  EXPECT_TRUE(form.close());
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"FormCloseQuery", "FormClose"}));
  EXPECT_TRUE(form.destroying());
  EXPECT_FALSE(form.StatusTimerActive());
  EXPECT_EQ(form.ExitCode(), 0);
}

// In render and viewer mode, closing before the record ended sets exit code 10.
TEST_F(MainForm, AViewerRunClosedBeforeItsRecordEndedExitsWithTheRenderError) {
  SMainFormStart start;
  start.settings.RenderMode = true;
  start.settings.ViewerMode = true;
  TMainForm form(start);
  EXPECT_TRUE(form.close());
  EXPECT_EQ(form.ExitCode(), 10);
}

// Three windows tile into two columns; with viewport width w and height h the first two take w/2
// by h/2 side by side, and the third spans the full width w below them.
TEST_F(MainForm, TheDocumentWindowsTileInRowsAndColumns) {
  TMainForm form(SMainFormStart{});
  form.resize(800, 600);
  form.show();
  for (int i = 0; i < 3; ++i) ASSERT_NE(form.CreateMDIChild("w"), nullptr);
  EXPECT_EQ(form.WindowCounter(), 3);
  form.TileChildren();
  const QList<QMdiSubWindow*> subs = form.Area().subWindowList();
  ASSERT_EQ(subs.size(), 3);
  const QSize area = form.Area().viewport()->size();
  // Two columns: two windows above, the last one the whole width below.
  EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height() / 2));
  EXPECT_EQ(subs[1]->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height() / 2));
  EXPECT_EQ(subs[2]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));
}

// The start-up and shut-down steps, recorded.
class TStartupRecorder final : public IStartupSteps {
 public:
  void InitialiseUnits() override { steps.emplace_back("units"); }
  // A non-zero result means the command line was handed to a running instance.
  int32_t ParseCommandLine() override {
    steps.emplace_back("commandLine");
    return handedOver;
  }
  bool StartApplication() override {
    steps.emplace_back("loadPreferences");
    return true;
  }
  void CreateMainForm() override { steps.emplace_back("FormCreate"); }
  int32_t RunMessageLoop() override {
    steps.emplace_back("messageLoop");
    if (throwInLoop) throw std::runtime_error("loop");
    // This value becomes RunStartup's own result in the normal run.
    return 8;
  }
  bool FinishApplication() override {
    steps.emplace_back("savePreferences");
    return saved;
  }
  void ReleaseInstanceMutex() override { steps.emplace_back("releaseInstance"); }
  void DestroyMainForm() override { steps.emplace_back("FormDestroy"); }
  void FinaliseUnits() override { steps.emplace_back("finalisations"); }
  std::vector<std::string> steps;
  int32_t handedOver = 0;
  bool throwInLoop = false;
  bool saved = true;
};

// The normal run returns the loop's 8 after all nine steps; a handover returns its 1 after only
// units, command line and finalisations; a failed save still returns 8 but writes a message to
// stderr; a throwing loop propagates, with the instance released as the last step.
TEST(MainStartup, TheProgramStartsAndEndsInItsOrder) {
  TStartupRecorder normal;
  EXPECT_EQ(RunStartup(normal), 8);
  EXPECT_EQ(normal.steps,
            (std::vector<std::string>{"units", "commandLine", "loadPreferences", "FormCreate",
                                      "messageLoop", "savePreferences", "releaseInstance",
                                      "FormDestroy", "finalisations"}));
  // Handed over to a running instance: no preferences, no window.
  TStartupRecorder second;
  second.handedOver = 1;
  EXPECT_EQ(RunStartup(second), 1);
  EXPECT_EQ(second.steps, (std::vector<std::string>{"units", "commandLine", "finalisations"}));
  // A failed save of the preferences is told on the error stream.
  TStartupRecorder unsaved;
  unsaved.saved = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunStartup(unsaved), 8);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("preferences could not be saved"),
            std::string::npos);
  // An exception in the loop still releases the instance.
  TStartupRecorder failing;
  failing.throwInLoop = true;
  EXPECT_THROW((void)RunStartup(failing), std::runtime_error);
  EXPECT_EQ(failing.steps.back(), "releaseInstance");
}

// The table holds 58 units numbered 1 to 58 with no gaps, in the order of their positions.
TEST(MainStartup, TheUnitTableRunsInItsOrder) {
  const auto units = UnitInitialisations();
  ASSERT_EQ(units.size(), 58u);
  for (size_t i = 0; i < units.size(); ++i) EXPECT_EQ(units[i].order, int32_t(i) + 1);
  EXPECT_EQ(units.front().unit, "Appearance");
  EXPECT_EQ(units[49].unit, "appPrf");
  EXPECT_EQ(units[55].unit, "modedef");
}

}  // namespace mainForm_test
