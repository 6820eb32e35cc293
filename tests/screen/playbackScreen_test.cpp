// The playback panel as the window system shows it: while the bundled sample
// record plays, the option view's palette shows the event frame at its
// playback size with its progress bar on the screen; at the
// end the pencil's brush frame is back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/docDialogs.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/optEventFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/graphicProgress.h"
#include "gui/widgets/itemPicker.h"
#include "main/brush/toolModel.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"
#include "tests/screen/toolScreen.h"

namespace playbackScreen_test {
namespace {

namespace fs = std::filesystem;
using testsupport::InWindow;
using testsupport::OnScreen;

TEST(PlaybackScreen, TheEventFrameShowsWhileTheSamplePlaysAndTheBrushFrameAfter) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path record = fs::path(dir.path().toStdString()) / "sample.qv5";
  fs::copy_file(fs::path(QR_SOURCE_DIR) / "resources" / "samples" / "sample.qv5", record);

  TMainForm form{SMainFormStart{}};
  uint32_t now = 0;
  form.SetClock([&now] { return now += 1000; });
  ASSERT_TRUE(testsupport::ShowWithTool(form));
  TToolForm& tool = *form.Tool();
  TToolViews& views = tool.Views();
  TQrDockView& view = views.OptionView();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.isVisible(); }, 5000));
  QWidget& palette = *view.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette, 5000));
  const QSize before = view.size();

  // The end shows the playback report (the main window's timer may get
  // there while the test waits): closed here, its texts checked.
  testsupport::ScriptedModalRunner reportRunner;
  reportRunner.Then([](QDialog& d) {
    auto* report = dynamic_cast<TFormEventReport*>(&d);
    EXPECT_NE(report, nullptr);
    if (report != nullptr)
      EXPECT_EQ(report->LblState->text(), QString::fromUtf8("イベントの再生が終了しました"));
    return int(mrOk);
  });
  TDrawWindowWidget* widget = form.openFile(record.string());
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->Window().isEventPlaying());
  form.playEventStep(widget);
  QCoreApplication::processEvents();
  QTest::qWait(100);

  TFrameOptEvent& frame = views.FrameOptEvent();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.size() == QSize(260, 420); }, 3000))
      << view.width() << " x " << view.height();
  ASSERT_TRUE(frame.isVisible());
  EXPECT_FALSE(views.FrameOptBrush().isVisible());
  EXPECT_TRUE(testsupport::LayoutMatches(
      palette, {{"event frame", &frame, InWindow(view, 0, 0, 260, 420)}}));
  // The palette grows to the held view; the window system shows the grown
  // part a little later under load.
  (void)QTest::qWaitFor([&] { return bool(OnScreen(palette, frame.playProgress())); }, 3000);
  EXPECT_TRUE(OnScreen(palette, frame.playProgress()));
  EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkGrabber);

  for (int i = 0; i < 1000000 && widget->Window().isEventPlaying(); ++i) form.playEventStep(widget);
  ASSERT_FALSE(widget->Window().isEventPlaying());
  QCoreApplication::processEvents();
  QTest::qWait(100);
  EXPECT_FALSE(frame.isVisible());
  EXPECT_TRUE(views.FrameOptBrush().isVisible());
  EXPECT_EQ(view.size(), before);
  EXPECT_EQ(tool.ToolMode(), tdPencil5);
}

}  // namespace
}  // namespace playbackScreen_test
