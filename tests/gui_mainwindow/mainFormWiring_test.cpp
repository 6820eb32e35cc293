// The main window with its pieces joined: files reach it through the file
// dispatch (the command line, a drop, a second start), the tablet's packets
// reach its document window through the input routing's filter, the status
// panels take presses and the tablet follows the application's activation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/filters/filterForm.h"
#include "gui/mainwindow/inputRoutingFilter.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/singleInstance.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "main/ui/colorPickerValue.h"
#include "main/events/eventMngr.h"
#include "main/filters/filterCommands.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/toolwindow/toolColorState.h"
#include "main/ui/appHooks.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"

namespace mainFormWiring_test {

namespace fs = std::filesystem;

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr int32_t kW = 160;
constexpr int32_t kH = 120;

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A white picture of kW x kH at APath.
void WritePicture(const std::string& APath) {
  QImage image(kW, kH, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  ASSERT_TRUE(image.save(QString::fromStdString(APath), "PNG"));
}

class MainFormWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    picture_ = dir_.path().toStdString() + "/picture.png";
    WritePicture(picture_);
  }

  // The main window shown and active: its first activation has run.
  void ShowActive(TMainForm& AForm) {
    AForm.resize(800, 600);
    AForm.show();
    AForm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&AForm));
    Settle();
    ASSERT_FALSE(AForm.firstActivatePending());
  }

  static uint32_t PaintedPixels(TPaper& APaper) {
    uint32_t painted = 0;
    const CBlockVMTC& img = *APaper.getLayerData(0)->Image();
    for (int32_t y = 0; y < APaper.PaperSize().y; ++y)
      for (int32_t x = 0; x < APaper.PaperSize().x; ++x) painted += img.PixelGet(x, y) != kWhite;
    return painted;
  }

  // A pen stroke across the window at paper row 60, from column 30 to 110.
  static void PenStroke(TDrawWindowWidget& AWidget) {
    const auto viewOf = [&AWidget](Single px, Single py) {
      const sFPos v = AWidget.Window().View().Geometry().PaperPos2ViewPos(sFPos{px, py});
      return QPointF(v.x, v.y);
    };
    testsupport::TabletSample s;
    s.Pos = viewOf(30, 60);
    s.Pressure = 0.8;
    (void)testsupport::SendTablet(&AWidget, QEvent::TabletPress, s);
    Settle();
    for (int i = 1; i <= 8; ++i) {
      s.Pos = viewOf(30 + i * 10, 60);
      (void)testsupport::SendTablet(&AWidget, QEvent::TabletMove, s);
      Settle();
    }
    s.Pressure = 0;
    (void)testsupport::SendTablet(&AWidget, QEvent::TabletRelease, s);
    Settle();
  }

  testsupport::QtAppFirst app_;
  QTemporaryDir dir_;
  std::string picture_;
};

TEST_F(MainFormWiring, ACommandLinePictureOpensThroughTheDispatchAndThePenPaintsOnIt) {
  SMainFormStart start;
  start.files = {picture_};
  TMainForm form(start);
  ShowActive(form);

  const std::vector<TDrawWindowWidget*> windows = form.DocumentWindows();
  ASSERT_EQ(windows.size(), 1u);
  TDrawWindowWidget& widget = *windows.front();
  EXPECT_EQ(form.AC(), &widget);
  TDrawWindow& window = widget.Window();
  TPaper& paper = *window.paper();
  EXPECT_EQ(paper.PaperSize().x, kW);
  EXPECT_EQ(paper.PaperSize().y, kH);
  EXPECT_EQ(window.filePath, picture_);
  EXPECT_FALSE(window.documentModified());
  ASSERT_FALSE(form.fileMRUList().Items().empty());
  EXPECT_EQ(form.fileMRUList().Items().front(), picture_);
  EXPECT_EQ(form.FileDispatch().findDrawWindow(picture_), &window);
  // The tool window shows it.
  ASSERT_NE(form.Tool(), nullptr);
  EXPECT_EQ(form.Tool()->ShownWindow(), &window);

  window.View().ChangeZoom(kViewScale100, false);
  Settle();
  ASSERT_TRUE(form.Tablet().isOpened());
  ASSERT_TRUE(form.TabletQueue().PostProximity(true, TPoint{0, 0}));
  Settle();
  ASSERT_TRUE(form.Tablet().PenRecognition());

  // While a pop-up holds the application's hooks the routing rests: the
  // pen's packets reach no window.
  const TAppHooks::TToken token = ApplicationHooks().Push(TAppHookSet{});
  ASSERT_TRUE(form.Routing().Suspended());
  PenStroke(widget);
  EXPECT_EQ(PaintedPixels(paper), 0u);
  ASSERT_TRUE(ApplicationHooks().Remove(token));

  PenStroke(widget);
  EXPECT_FALSE(window.isStrokingNow());
  EXPECT_GT(PaintedPixels(paper), 50u);
  EXPECT_NE(paper.getLayerData(0)->Image()->PixelGet(70, 60), kWhite);
  EXPECT_EQ(paper.getLayerData(0)->Image()->PixelGet(70, 100), kWhite);
  EXPECT_TRUE(window.documentModified());
}

TEST_F(MainFormWiring, AnOpenFileIsActivatedAgainAndADropOpensWhatExists) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  TDrawWindowWidget* first = form.openFile(picture_);
  ASSERT_NE(first, nullptr);
  // Handed over again (a second start): the same window, nothing new.
  EXPECT_TRUE(form.OpenHandedOverFile(picture_));
  EXPECT_EQ(form.DocumentWindows().size(), 1u);

  const std::string second = dir_.path().toStdString() + "/second.png";
  WritePicture(second);
  // The file named in another case is another file.
  const std::string upper = dir_.path().toStdString() + "/PICTURE.png";
  WritePicture(upper);
  form.DropFiles({second, upper});
  Settle();
  const std::vector<TDrawWindowWidget*> windows = form.DocumentWindows();
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[1]->Window().filePath, second);
  EXPECT_EQ(windows[2]->Window().filePath, upper);
  EXPECT_EQ(form.fileMRUList().Items(),
            (std::vector<std::string>{upper, second, picture_}));

  // The window list names them in the frame's order, the active one checked.
  form.FileDispatch().updateWindowMRU();
  EXPECT_EQ(form.FileDispatch().windowMRUList().Captions.size(), 3u);
  EXPECT_EQ(form.FileDispatch().windowMRUList().Checked, 2);
  ASSERT_TRUE(form.FileDispatch().windowMRUListMRUItemClick(
      form.FileDispatch().windowMRUList().Captions[0]));
  Settle();
  EXPECT_EQ(form.AC(), windows[0]);
}

TEST_F(MainFormWiring, APressOnTheTabletPanelReopensTheTablet) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  ASSERT_TRUE(form.Tablet().isOpened());
  const auto press = [&form](eStatusItem AItem) {
    QLabel& panel = form.StatusPanelLabel(AItem);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), panel.mapToGlobal(QPointF(2, 2)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &e);
  };
  // Commands that need the tablet closed keep it shut: the panel closes it
  // and cannot open it again.
  form.SetDisableTablet(true);
  press(stiTabletEnabled);
  EXPECT_FALSE(form.Tablet().isOpened());
  form.SetDisableTablet(false);
  press(stiHint);
  EXPECT_FALSE(form.Tablet().isOpened());
  press(stiTabletEnabled);
  EXPECT_TRUE(form.Tablet().isOpened());
}

TEST_F(MainFormWiring, TheTabletFollowsTheApplicationsActivationAndTheIdleHookIsSet) {
  TMainForm form(SMainFormStart{});
  EXPECT_FALSE(form.idleInstalled());
  ShowActive(form);
  EXPECT_TRUE(form.idleInstalled());
  ASSERT_TRUE(form.Tablet().isOpened());
  form.WMActivateApp(false);
  EXPECT_FALSE(form.Tablet().isOpened());
  form.WMActivateApp(true);
  EXPECT_TRUE(form.Tablet().isOpened());
  // With nothing playing the idle handler wants no more calls.
  EXPECT_FALSE(form.AppIdle());
}

TEST_F(MainFormWiring, TheIdleHandlerStepsOnWhileARecordPlaysAndStopsAtItsEnd) {
  TMainForm form(SMainFormStart{});
  uint32_t now = 0;
  // Every wait between steps has passed at the next look at the clock.
  form.SetClock([&now] { return now += 1000; });
  ShowActive(form);
  const std::string record = dir_.path().toStdString() + "/sample.qv5";
  fs::copy_file(fs::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.qv5", record);
  TDrawWindowWidget* widget = form.openFile(record);
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->Window().isEventPlaying());
  EXPECT_TRUE(form.fastUpdt());
  EXPECT_TRUE(form.AppIdle());
  // The end shows the playback report; the scripted runner closes it.
  testsupport::ScriptedModalRunner reportRunner;
  for (int i = 0; i < 1000000 && widget->Window().isEventPlaying(); ++i) form.playEventStep(widget);
  ASSERT_FALSE(widget->Window().isEventPlaying());
  EXPECT_FALSE(form.fastUpdt());
  EXPECT_FALSE(form.AppIdle());
}

// A second start in another process hands the picture and a missing file to
// the main window's single-instance server; the picture opens in a window.
TEST_F(MainFormWiring, ASecondStartsFilesOpenInTheMainWindow) {
  TMainForm form(SMainFormStart{});
  ShowActive(form);
  const std::string folder = dir_.path().toStdString() + "/run";
  ASSERT_TRUE(fs::create_directory(folder));
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  TInstanceMutex mutex;
  std::string error;
  ASSERT_EQ(mutex.Claim(folder, error), 0) << error;
  ASSERT_TRUE(form.ListenForOtherStarts(std::move(mutex)));
  ASSERT_TRUE(form.InstanceServerListening());

  QProcess second;
  second.setProgram(QStringLiteral(QR_SINGLE_INSTANCE_PEER));
  second.setArguments({QStringLiteral("second"), QString::fromStdString(folder),
                       QString::fromStdString(picture_)});
  second.start();
  ASSERT_TRUE(second.waitForStarted(60000));
  // The main window answers from the event loop while the other waits.
  QDeadlineTimer deadline(120000);
  while (second.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    (void)second.waitForFinished(10);
  }
  ASSERT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(second.exitCode(), 1) << second.readAllStandardOutput().toStdString();
  const std::vector<TDrawWindowWidget*> windows = form.DocumentWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows.front()->Window().filePath, picture_);

  // Released: a later start finds no one.
  form.ReleaseInstanceMutex();
  EXPECT_FALSE(form.InstanceServerListening());
  EXPECT_FALSE(fs::exists(InstanceSocketPath(folder)));
}

TEST_F(MainFormWiring, ThePencilButtonAndAPickedColourReachTheActiveWindowsStroke) {
  SMainFormStart start;
  start.files = {picture_};
  TMainForm form(start);
  ShowActive(form);
  const std::vector<TDrawWindowWidget*> windows = form.DocumentWindows();
  ASSERT_EQ(windows.size(), 1u);
  TDrawWindowWidget& widget = *windows.front();
  TDrawWindow& window = widget.Window();
  TPaper& paper = *window.paper();
  window.View().ChangeZoom(kViewScale100, false);
  ASSERT_NE(form.Tool(), nullptr);
  TToolForm& tool = *form.Tool();
  EXPECT_EQ(tool.ShownWindow(), &window);
  // The black pencil at the start.
  EXPECT_EQ(tool.ToolMode(), tdPencil5);

  // The eraser's button, then the pencil's, pressed with the mouse.
  TQrGlyphButton& eraser = tool.Views().ToolButton(1);
  TQrGlyphButton& pencil = tool.Views().ToolButton(0);
  QTest::mouseClick(&eraser, Qt::LeftButton, {}, QPoint(8, 10));
  Settle();
  EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkEraser);
  EXPECT_TRUE(eraser.GetDown());
  EXPECT_FALSE(pencil.GetDown());
  QTest::mouseClick(&pencil, Qt::LeftButton, {}, QPoint(8, 10));
  Settle();
  EXPECT_EQ(tool.ToolMode(), tdPencil5);
  EXPECT_EQ(tool.ToolSubMode(), tskDrawLocus);
  EXPECT_TRUE(pencil.GetDown());
  EXPECT_FALSE(eraser.GetDown());
  // The pencil's brush is the one the stroke paints with.
  EXPECT_EQ(form.paintLevel(), PAINT_LEVEL_Qr5);

  // Red chosen in the colour view's picker: the tool cell and the stroke
  // follow.
  tool.Views().ColSamp().SetColors(RGBToPickerColor(1, 0, 0));
  Settle();
  const TColor32 fg = PickerColorToColor32(tool.Views().ToolCell().GetForegroundColor(), 255);
  EXPECT_EQ(fg.bgra() & 0x00FFFFFFu, 0x00FF0000u);

  ASSERT_TRUE(form.TabletQueue().PostProximity(true, TPoint{0, 0}));
  Settle();
  PenStroke(widget);
  EXPECT_GT(PaintedPixels(paper), 50u);
  const Cardinal p = paper.getLayerData(0)->Image()->PixelGet(70, 60);
  const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
  EXPECT_GT(r, 200) << std::hex << p;
  EXPECT_LT(g, r - 100) << std::hex << p;
  EXPECT_EQ(g, b) << std::hex << p;
}

// The main window makes the filter dialogs the commands' parameter sources,
// shows them through its modal show and hands the clouds the tool window's
// colours; a filter dialog asked for while another is shown closes as
// cancelled at once. All of it goes with the window.
TEST_F(MainFormWiring, FilterDialogsAreInstalledAndOneOverAnotherIsCancelled) {
  ResetLastFilter();
  {
    SMainFormStart start;
    start.files = {picture_};
    TMainForm form(start);
    ShowActive(form);
    EXPECT_NE(FilterParamSource(TFilterCommand::Mosaic).Show, nullptr);
    EXPECT_NE(FilterParamSource(TFilterCommand::Mosaic).LoadLast, nullptr);
    EXPECT_EQ(FilterDialogOwner(), &form);
    ASSERT_NE(form.Tool(), nullptr);
    form.Tool()->Views().ColSamp().SetColors(RGBToPickerColor(1, 0, 0));
    Settle();
    EXPECT_EQ(FilterToolColors().fore,
              PickerColorToColor32(form.Tool()->ColorState().ForegroundColor(), 255).bgra());
    EXPECT_EQ(FilterToolColors().fore, 0xFFFF0000u);
    EXPECT_EQ(FilterToolColors().back,
              PickerColorToColor32(form.Tool()->ColorState().BackgroundColor(), 255).bgra());

    const std::vector<TDrawWindowWidget*> windows = form.DocumentWindows();
    ASSERT_EQ(windows.size(), 1u);
    TDrawWindow& window = windows.front()->Window();
    TPaper& paper = *window.paper();
    const uint32_t events = paper.__getEventMngr()->getEventCnt();
    bool inner = true;
    testsupport::ScriptedModalRunner runner;
    runner.Then([&](QDialog&) {
      inner = runFilterCommand(TFilterCommand::Mosaic, *window.FilterWindow(),
                               *window.getActiveFlow(), paper.ActiveLayer(), false);
      return int(mrCancel);
    });
    EXPECT_FALSE(runFilterCommand(TFilterCommand::Mosaic, *window.FilterWindow(),
                                  *window.getActiveFlow(), paper.ActiveLayer(), false));
    EXPECT_FALSE(inner);
    EXPECT_EQ(runner.Runs(), 1);
    EXPECT_EQ(paper.__getEventMngr()->getEventCnt(), events);
    EXPECT_FALSE(hasLastFilter());

    // The document window's key command for the repeat runs the repeat
    // action (no Alt held: the last values, no dialog).
    ASSERT_TRUE(runFilterCommand(TFilterCommand::Invert, *window.FilterWindow(),
                                 *window.getActiveFlow(), paper.ActiveLayer(), false));
    form.RepeatLastFilter();
    EXPECT_EQ(paper.__getEventMngr()->getEventCnt(), events + 2);
    EXPECT_EQ(runner.Runs(), 1);
    ResetLastFilter();
  }
  EXPECT_EQ(FilterParamSource(TFilterCommand::Mosaic).Show, nullptr);
  EXPECT_EQ(FilterDialogOwner(), nullptr);
  EXPECT_EQ(FilterToolColors().fore, SFilterToolColors{}.fore);
}

}  // namespace mainFormWiring_test
