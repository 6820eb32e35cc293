// Document windows in the main window: a picture opened into a sub-window
// and painted there, the window's merge thread, resizing, the close
// question, the pointer mode's cursor, new papers and their places, files
// that cannot be read, the event timer's playback, the maximised state and
// the size box between the scroll bars.
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>

#include <QFile>

#include "events/ev11TestStream.h"
#include "gui/base/cursorTable.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/docwindow/qtClipboard.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/grabberControl.h"
#include "main/ui/viewGrabber.h"
#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/newFileName.h"
#include "main/docwindow/windowPlacement.h"
#include "main/paper/Paper.h"
#include "main/raster/warning.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/docwindow/mergeThreadTestSupport.h"

namespace mainFormDocWindows_test {

// The preferences a test changes, put back when it ends.
struct AppProfileScope {
  CAppProfile saved = AppProfile();
  ~AppProfileScope() { AppProfile() = saved; }
};

// Four quadrants of distinct colours, so that a shifted or scaled view
// shows in the probes.
QImage Quadrants(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, low = y >= h / 2;
      img.setPixel(x, y, right ? (low ? 0xFF2040E0u : 0xFF20C040u) : (low ? 0xFFE0C020u : 0xFFD02030u));
    }
  }
  return img;
}

void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Every probe of the widget's picture over the viewport equals the view's
// composed image; the probes also see more than one colour of the paper.
::testing::AssertionResult GrabEqualsView(TDrawWindowWidget& w) {
  const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const TTC& view = w.Window().View().VRAMImage();
  const sSize port = w.Window().View().ViewportSize();
  if (port.x <= 0 || port.y <= 0) return ::testing::AssertionFailure() << "empty viewport";
  QSet<QRgb> seen;
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 9; ++i) {
      const int x = (port.x - 1) * i / 8, y = (port.y - 1) * j / 8;
      const sBGRA p = *view.pixelAt(x, y);
      const QRgb want = qRgb(p.R, p.G, p.B);
      const QRgb got = shot.pixel(x, y) | 0xFF000000u;
      if (got != want) {
        return ::testing::AssertionFailure() << "at " << x << "," << y << " the widget shows "
                                             << std::hex << got << ", the view " << want;
      }
      seen.insert(want);
    }
  }
  if (seen.size() < 3) return ::testing::AssertionFailure() << "the view shows only " << seen.size();
  return ::testing::AssertionSuccess();
}

class DocWindowWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("quad.png").toStdString();
    ASSERT_TRUE(Quadrants(120, 90).save(QString::fromStdString(path_)));
    // Sub-windows in their normal state, whatever the preferences hold.
    AppProfile().childWinMax = false;
    form_.setWindowState(Qt::WindowNoState);
    form_.resize(800, 600);
    form_.show();
  }

  // A new white paper in a new window, as the main window makes new
  // documents (the name the program's next new name); nullptr when no
  // window was made.
  TDrawWindowWidget* NewPaper(int32_t AWidth, int32_t AHeight) {
    return NewPaperIn(form_, AWidth, AHeight);
  }
  static TDrawWindowWidget* NewPaperIn(TMainForm& AForm, int32_t AWidth, int32_t AHeight) {
    const size_t before = AForm.DocumentWindows().size();
    const std::string name = MakeNewFileName(AppProfile().UseDateFileName);
    if (!AForm.FileDispatch().newDocument(AWidth, AHeight, name, false, false, 350)) return nullptr;
    const std::vector<TDrawWindowWidget*> windows = AForm.DocumentWindows();
    return windows.size() == before + 1 ? windows.back() : nullptr;
  }

  testsupport::QtAppFirst app_;
  const AppProfileScope profile_;
  QTemporaryDir dir_;
  std::string path_;
  TMainForm form_{SMainFormStart{}};
};

TEST_F(DocWindowWidget, OpensAPictureInASubWindowAndPaintsItsView) {
  TDrawWindowWidget* w = form_.openFile(path_);
  ASSERT_NE(w, nullptr);
  Settle();
  QMdiSubWindow* sub = w->SubWindow();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(form_.Area().subWindowList().contains(sub));
  EXPECT_EQ(w->Window().paper()->PaperSize().x, 120);
  EXPECT_EQ(w->Window().filePath, path_);
  EXPECT_FALSE(w->Window().paper()->Modified());
  EXPECT_EQ(form_.Tool()->ShownWindow(), &w->Window());
  // A wheel turn the palettes leave goes to this window.
  EXPECT_EQ(form_.Tool()->Views().PalMngr().ActiveChild(), w);
  // The picture became the document reading the window system's clipboard.
  EXPECT_NE(dynamic_cast<TQtClipboard*>(&w->Window().Clipboard()), nullptr);
  EXPECT_TRUE(GrabEqualsView(*w));
}

// The window runs its merge thread in the widget: what the thread queues for
// the window comes through the event loop (the view shown again once its
// level is merged), and is dropped once the widget is gone.
TEST_F(DocWindowWidget, TheMergeThreadsCallsComeThroughTheEventLoop) {
  TDrawWindowWidget* w = form_.openFile(path_);
  ASSERT_NE(w, nullptr);
  Settle();
  TDrawWindow& window = w->Window();
  ASSERT_NE(window.Merge(), nullptr);
  window.SetUpdateViewFlag();
  window.StartMergeThread(sRect{0, 0, 120, 90}, false, false);
  testsupport::WaitForPasses(*window.Merge());
  Settle();
  for (int32_t k = 0; k < kMergeLevelCount; ++k)
    EXPECT_TRUE(window.IsLevelMerged(k)) << k;
  EXPECT_FALSE(window.Merge()->Thread().UpdateViewFlag()) << "the merge-done message is lost";
  EXPECT_TRUE(GrabEqualsView(*w));

  bool ran = false;
  window.PostToUIThread([&ran] { ran = true; });
  Settle();
  EXPECT_TRUE(ran);
  ran = false;
  window.PostToUIThread([&ran] { ran = true; });
  delete w->SubWindow();
  Settle();
  EXPECT_FALSE(ran);
}

TEST_F(DocWindowWidget, ResizedWindowRendersItsNewViewport) {
  TDrawWindowWidget* w = form_.openFile(path_);
  ASSERT_NE(w, nullptr);
  Settle();
  QMdiSubWindow* sub = w->SubWindow();
  sub->resize(sub->width() + 70, sub->height() + 50);
  Settle();
  const sSize port = w->Window().View().ViewportSize();
  const sSize bars = w->Window().View().ScrollBarsVisible() ? w->ScrollBarSize() : sSize{0, 0};
  EXPECT_EQ(port.x, w->width() - bars.x);
  EXPECT_EQ(port.y, w->height() - bars.y);
  EXPECT_TRUE(GrabEqualsView(*w));
  // Smaller than the paper: the bars appear and the view still matches.
  sub->resize(110, 100);
  Settle();
  EXPECT_TRUE(w->Window().View().ScrollBarsVisible());
  EXPECT_TRUE(w->HorzBar().isVisible());
  EXPECT_EQ(w->Window().View().ViewportSize().x, w->width() - w->ScrollBarSize().x);
}

TEST_F(DocWindowWidget, ClosePromptCancelAndYesKeepTheWindowNoClosesIt) {
  TDrawWindowWidget* w = form_.openFile(path_);
  ASSERT_NE(w, nullptr);
  Settle();
  QMdiSubWindow* sub = w->SubWindow();
  (void)w->Window().setModified(true);
  testsupport::ScriptedMessageBoxes boxes;
  boxes.Answer(mrCancel);
  boxes.Answer(mrYes);
  boxes.Answer(mrNo);
  EXPECT_FALSE(sub->close());
  EXPECT_FALSE(sub->close()) << "Save As is not there to succeed";
  Settle();
  EXPECT_EQ(form_.Area().subWindowList().size(), 1);
  ASSERT_EQ(boxes.Asked().size(), 2u);
  EXPECT_EQ(boxes.Asked()[0].Kind, TMessageBoxKind::Confirmation);
  EXPECT_EQ(boxes.Asked()[0].Buttons, uint32_t(mbYes | mbNo | mbCancel));
  EXPECT_EQ(boxes.Asked()[0].Text,
            "\"" + QString::fromStdString(path_) + QString::fromUtf8("\" は変更されています。\r保存しますか？"));
  EXPECT_TRUE(sub->close());
  Settle();
  EXPECT_TRUE(form_.Area().subWindowList().isEmpty());
  EXPECT_EQ(form_.Tool()->ShownWindow(), nullptr);
  EXPECT_EQ(form_.Tool()->Views().PalMngr().ActiveChild(), nullptr);
}

TEST_F(DocWindowWidget, UnchangedWindowClosesWithoutAQuestion) {
  TDrawWindowWidget* w = NewPaper(64, 48);
  ASSERT_NE(w, nullptr);
  Settle();
  testsupport::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(w->SubWindow()->close());
  Settle();
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_TRUE(form_.Area().subWindowList().isEmpty());
}

TEST_F(DocWindowWidget, PointerModeMenuSetsTheCursor) {
  TDrawWindowWidget* w = NewPaper(64, 48);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(form_.Tool(), nullptr);
  // Each pointer mode shows the picture the main window registered under
  // the tool window's cursor number for it.
  const auto expectToolCursor = [&](TToolSubKind ASubKind, int32_t ANumber) {
    EXPECT_EQ(w->LastCursor().Kind, EDrawWindowCursor::Tool);
    EXPECT_EQ(w->LastCursor().SubKind, ASubKind);
    EXPECT_EQ(w->LastCursor().Number, ANumber);
    EXPECT_EQ(form_.Tool()->SubModeCursor(ASubKind), ANumber);
    QCursor registered;
    ASSERT_TRUE(FindRegisteredCursor(ANumber, registered));
    EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w->cursor().pixmap().toImage(), registered.pixmap().toImage());
    EXPECT_EQ(w->cursor().hotSpot(), registered.hotSpot());
  };
  ASSERT_TRUE(form_.Tool()->SelectTool(tdZoom));
  expectToolCursor(tskZoomIn, CR_ZOOMIN);
  ASSERT_TRUE(form_.Tool()->SelectTool(tdGrabberPosition));
  expectToolCursor(tskGrabberPosition, CR_GRABBER);
}

// The hand tool with the preference on: the tool window's grabber control
// sits on the window's widget, centred, and the widget shows it composited
// into the view; undo tells it to redraw; closing the window takes it off.
TEST_F(DocWindowWidget, TheHandToolLaysTheGrabberControlOverTheCanvas) {
  AppProfile().UseGrabCtrl = true;
  TDrawWindowWidget* w = form_.openFile(path_);
  ASSERT_NE(w, nullptr);
  w->SubWindow()->resize(420, 380);
  Settle();
  ASSERT_TRUE(form_.Tool()->SelectTool(tdGrabberPosition));
  w->Window().UpdateControls(10, 10);
  TGrabberControl* g = form_.Tool()->Options().GrabberControl();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->parentWidget(), w);
  ASSERT_FALSE(g->isHidden());
  EXPECT_EQ(g->pos(), QPoint((w->width() - g->width()) / 2, (w->height() - g->height()) / 2));
  // What the widget shows at the control's zoom-in button is the view image
  // with the control composited, not the paper beneath.
  const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const TGrabberLayout& L = g->Model().Layout();
  const QPoint at = g->pos() + QPoint((L.ButtonRect[5].x0 + L.ButtonRect[5].x1) / 2,
                                      (L.ButtonRect[5].y0 + L.ButtonRect[5].y1) / 2);
  const sSize port = w->Window().View().ViewportSize();
  ASSERT_TRUE(at.x() >= 0 && at.y() >= 0 && at.x() < port.x && at.y() < port.y);
  const sBGRA shown = *w->Window().View().VRAMImage().pixelAt(at.x(), at.y());
  const sBGRA paper = *w->Window().View().PaperViewImage().pixelAt(at.x(), at.y());
  EXPECT_EQ(shot.pixel(at) | 0xFF000000u, qRgb(shown.R, shown.G, shown.B));
  EXPECT_NE(qRgb(shown.R, shown.G, shown.B), qRgb(paper.R, paper.G, paper.B));
  IActionHost& host = form_;
  EXPECT_TRUE(host.grabberControlVisible());
  EXPECT_TRUE(host.SendGrabberVisibleChanged());
  delete w->SubWindow();
  Settle();
  EXPECT_EQ(g->parentWidget(), nullptr);
  EXPECT_FALSE(host.grabberControlVisible());
  EXPECT_FALSE(host.SendGrabberVisibleChanged());
}

TEST_F(DocWindowWidget, UnreadableFileLeavesNoWindow) {
  testsupport::ScriptedMessageBoxes boxes;
  EXPECT_EQ(form_.openFile(dir_.filePath("missing.png").toStdString()), nullptr);
  Settle();
  EXPECT_TRUE(form_.Area().subWindowList().isEmpty());
}

// Opened files cascade: each window is placed again once its paper's size
// is known, and that placement moves the cascade on. New documents take the
// program's new names.
TEST_F(DocWindowWidget, OpenedFilesCascadeAndNewPapersTakeTheProgramsNewNames) {
  const AppProfileScope profile;
  AppProfile().UseDateFileName = false;
  std::vector<QPoint> at;
  for (int i = 0; i < 3; ++i) {
    const std::string path = dir_.filePath(QStringLiteral("quad%1.png").arg(i)).toStdString();
    ASSERT_TRUE(Quadrants(100, 80).save(QString::fromStdString(path)));
    TDrawWindowWidget* w = form_.openFile(path);
    ASSERT_NE(w, nullptr);
    Settle();
    at.push_back(w->SubWindow()->geometry().topLeft());
  }
  EXPECT_EQ(at, (std::vector<QPoint>{QPoint(0, 0), QPoint(24, 24), QPoint(48, 48)}));
  EXPECT_EQ(CascadeCounter(), 3);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    TDrawWindowWidget* w = NewPaper(100, 80);
    ASSERT_NE(w, nullptr);
    names.push_back(w->Window().paper()->Filename());
  }
  // The names come from the program's one counter of new names.
  const std::string next = MakeNewFileName(false);
  const int n = std::stoi(next.substr(next.rfind(' ') + 1));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(names[size_t(i)], "名称未設定 " + std::to_string(n - 3 + i));
}

TEST_F(DocWindowWidget, APsdThatCannotBeReadIsReportedWithItsCodeAndLeavesNoWindow) {
  const std::string path = dir_.filePath("bad.psd").toStdString();
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, 'Z'));
  }
  WarningCollector warnings;
  EXPECT_EQ(form_.openFile(path), nullptr);
  Settle();
  EXPECT_TRUE(form_.Area().subWindowList().isEmpty());
  ASSERT_EQ(warnings.count(), 1);
  const std::string& text = warnings.messages()[0];
  const std::string head = path + "\rのオープンに失敗しました  (err=";
  EXPECT_EQ(text.substr(0, head.size()), head) << text;
  EXPECT_EQ(text.back(), ')');
  EXPECT_NE(text.substr(head.size()), "0)");
}

TEST_F(DocWindowWidget, AMainWindowDestroyedBeforeTheLoopRunsTakesItsClosedWindowsWithIt) {
  testsupport::ScriptedMessageBoxes boxes;
  auto* form = new TMainForm(SMainFormStart{});
  form->show();
  EXPECT_EQ(form->openFile(dir_.filePath("missing.png").toStdString()), nullptr);
  // A window whose document could not be read, closed too, waiting for
  // its deferred deletion like the failed one.
  TDrawWindowWidget* closed = NewPaperIn(*form, 40, 30);
  ASSERT_NE(closed, nullptr);
  closed->SubWindow()->close();
  // The closed windows wait for their deferred deletion; the main window
  // goes first.
  delete form;
  Settle();
  SUCCEED();
}

TEST_F(DocWindowWidget, TheEventTimerPlaysOneStepATickAndTheWindowTakesTheWait) {
  const AppProfileScope profile;
  testsupport::SEv11Stream s;
  s.create(40, 30);
  s.code(0).settings(0, 0x20, 0x40, 0xC0, 0x1, {256, 3 * 256, 256, 0, 0, 0});
  s.i16(4).i16(4).i16(1024).u16(3);
  s.i16(14).i16(10).i16(1024).i16(24).i16(16).i16(1024).i16(34).i16(24).i16(1024);
  s.end();
  const QString path = dir_.filePath("rec.tbv");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(s.bytes.data()), qsizetype(s.bytes.size()));
  }
  testsupport::ScriptedMessageBoxes boxes;
  AppProfile().eventWait = 250;
  TDrawWindowWidget* w = form_.openFile(path.toStdString());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Window().eventWait, 250);
  // Without a wait every tick plays exactly one step: the stroke's start,
  // three points and the end.
  w->Window().eventWait = 0;
  int ticks = 0;
  // The end shows the playback report; the scripted runner closes it.
  testsupport::ScriptedModalRunner reportRunner;
  while (w->Window().isEventPlaying() && ticks < 100) {
    form_.EventTimerTimer();
    ++ticks;
  }
  EXPECT_EQ(ticks, 5);
}

TEST_F(DocWindowWidget, MaximiseAndRestoreOfTheSubWindowAreRecorded) {
  const AppProfileScope profile;
  AppProfile().childWinMax = false;
  TDrawWindowWidget* w = NewPaper(100, 80);
  ASSERT_NE(w, nullptr);
  Settle();
  w->SubWindow()->showMaximized();
  Settle();
  EXPECT_TRUE(AppProfile().childWinMax);
  w->SubWindow()->showNormal();
  Settle();
  EXPECT_FALSE(AppProfile().childWinMax);
  w->SubWindow()->showMinimized();
  Settle();
  EXPECT_FALSE(AppProfile().childWinMax);
  w->SubWindow()->showMaximized();
  Settle();
  EXPECT_TRUE(AppProfile().childWinMax);
}

TEST_F(DocWindowWidget, TheBoxBetweenTheScrollBarsResizesTheWindowAndPaintsNothing) {
  TDrawWindowWidget* w = NewPaper(600, 500);
  ASSERT_NE(w, nullptr);
  QMdiSubWindow* sub = w->SubWindow();
  sub->resize(220, 180);
  Settle();
  ASSERT_TRUE(w->Window().View().ScrollBarsVisible());
  const sSize bar = w->ScrollBarSize();
  const QPointF corner(w->width() - bar.x / 2.0, w->height() - bar.y / 2.0);
  ASSERT_TRUE(w->Window().HitTestGrowBox(TPoint{int32_t(corner.x()), int32_t(corner.y())}));
  EXPECT_FALSE(w->Window().HitTestGrowBox(TPoint{10, 10}));
  const QSize before = sub->size();
  const auto send = [w](QEvent::Type type, QPointF pos, QPoint global) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease
                                      ? Qt::MouseButtons()
                                      : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, pos, QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  const QPoint g = w->mapToGlobal(corner.toPoint());
  send(QEvent::MouseButtonPress, corner, g);
  EXPECT_TRUE(w->Window().nowResizeWindow());
  send(QEvent::MouseMove, corner, g + QPoint(40, 30));
  send(QEvent::MouseButtonRelease, corner, g + QPoint(40, 30));
  Settle();
  EXPECT_FALSE(w->Window().nowResizeWindow());
  EXPECT_EQ(sub->size(), before + QSize(40, 30));
  EXPECT_FALSE(w->Window().paper()->Modified()) << "the drag painted nothing";
}

// Over the size box the widget shows the diagonal size cursor, elsewhere
// the tool's.
TEST_F(DocWindowWidget, TheBoxBetweenTheScrollBarsShowsTheSizeCursor) {
  TDrawWindowWidget* w = NewPaper(600, 500);
  ASSERT_NE(w, nullptr);
  w->SubWindow()->resize(220, 180);
  Settle();
  ASSERT_TRUE(w->Window().View().ScrollBarsVisible());
  const sSize bar = w->ScrollBarSize();
  const auto move = [w](QPointF pos) {
    QMouseEvent e(QEvent::MouseMove, pos, QPointF(w->mapToGlobal(pos.toPoint())), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  move(QPointF(10, 10));
  const Qt::CursorShape tool = w->cursor().shape();
  move(QPointF(w->width() - bar.x / 2.0, w->height() - bar.y / 2.0));
  EXPECT_EQ(w->LastCursor().Kind, EDrawWindowCursor::SizeDiagonal);
  EXPECT_EQ(w->cursor().shape(), Qt::SizeFDiagCursor);
  move(QPointF(20, 20));
  EXPECT_NE(w->LastCursor().Kind, EDrawWindowCursor::SizeDiagonal);
  EXPECT_EQ(w->cursor().shape(), tool);
}

}  // namespace mainFormDocWindows_test
