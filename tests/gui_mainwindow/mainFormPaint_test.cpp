// Painting in a document window of the main window: the mouse's drag and
// the pen's samples reach the window's input through the widget and become
// recorded strokes; a move or resize of the window passes the pen over.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/recordedSession.h"
#include "support/screenCheck.h"

namespace mainFormPaint_test {

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr int32_t kW = 160;
constexpr int32_t kH = 120;

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPointF pos) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent e(type, pos, w.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

// The preferences a test changes, put back when it ends.
struct AppProfileScope {
  CAppProfile saved = AppProfile();
  ~AppProfileScope() { AppProfile() = saved; }
};

class DrawWindowPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sub-windows in their normal state, whatever the preferences hold.
    AppProfile().childWinMax = false;
    form_.setWindowState(Qt::WindowNoState);
    form_.resize(800, 600);
    form_.show();
    // Active, as the user has it: the tablet follows the application's
    // activation.
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    Settle();
    widget_ = NewPaper(kW, kH);
    ASSERT_NE(widget_, nullptr);
    form_.Area().setActiveSubWindow(widget_->SubWindow());
    widget_->SubWindow()->resize(400, 320);
    Settle();
    paper_ = widget_->Window().paper();
    ASSERT_NE(paper_, nullptr);
    // 100 %, so that view and paper pixels differ only by the view's shift.
    widget_->Window().View().ChangeZoom(kViewScale100, false);
    Settle();
  }

  // A new white paper in a new window, as the main window makes new
  // documents; nullptr when no window was made.
  TDrawWindowWidget* NewPaper(int32_t AWidth, int32_t AHeight) {
    const size_t before = form_.DocumentWindows().size();
    if (!form_.FileDispatch().newDocument(AWidth, AHeight, "doc", false, false, 350)) return nullptr;
    const std::vector<TDrawWindowWidget*> windows = form_.DocumentWindows();
    return windows.size() == before + 1 ? windows.back() : nullptr;
  }

  [[nodiscard]] QPointF ViewOf(Single px, Single py) const {
    const sFPos v = widget_->Window().View().Geometry().PaperPos2ViewPos(sFPos{px, py});
    return QPointF(v.x, v.y);
  }

  [[nodiscard]] uint32_t PaintedPixels() const {
    uint32_t painted = 0;
    const CBlockVMTC& img = *paper_->getLayerData(0)->Image();
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) painted += img.PixelGet(x, y) != kWhite;
    return painted;
  }

  // A pixel of the layer within ARadius of (x, y) is painted.
  [[nodiscard]] bool PaintedNear(int32_t x, int32_t y, int32_t ARadius) const {
    const CBlockVMTC& img = *paper_->getLayerData(0)->Image();
    for (int32_t dy = -ARadius; dy <= ARadius; ++dy)
      for (int32_t dx = -ARadius; dx <= ARadius; ++dx)
        if (img.PixelGet(x + dx, y + dy) != kWhite) return true;
    return false;
  }

  std::vector<uint8_t> Stream() {
    CEventMngr& m = *paper_->__getEventMngr();
    std::vector<uint8_t> b(m.getCurLength());
    if (!b.empty() && m.readData(0, b.data(), uint32_t(b.size())) != b.size()) b.clear();
    return b;
  }

  testsupport::QtAppFirst app_;
  const AppProfileScope profile_;
  TMainForm form_{SMainFormStart{}};
  TDrawWindowWidget* widget_ = nullptr;
  TPaper* paper_ = nullptr;
};

TEST_F(DrawWindowPaint, ActivationMakesTheWindowTheWritersWindow) {
  EXPECT_NE(GetPixelWriterWindow(), nullptr);
  TDrawWindowWidget* other = NewPaper(40, 30);
  ASSERT_NE(other, nullptr);
  form_.Area().setActiveSubWindow(other->SubWindow());
  Settle();
  const IPixelWriterDocument* second = GetPixelWriterWindow();
  EXPECT_NE(second, nullptr);
  form_.Area().setActiveSubWindow(widget_->SubWindow());
  Settle();
  EXPECT_NE(GetPixelWriterWindow(), second);
  // A window that goes leaves no writers' window behind that reads it.
  other->SubWindow()->close();
  Settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(GetPixelWriterWindow(), second);
}

TEST_F(DrawWindowPaint, MouseDragRecordsAStrokeThatReplaysToTheSamePixels) {
  SendMouse(*widget_, QEvent::MouseButtonPress, Qt::LeftButton, ViewOf(20, 30));
  for (int i = 1; i <= 12; ++i)
    SendMouse(*widget_, QEvent::MouseMove, Qt::LeftButton, ViewOf(20 + i * 9, 30 + (i * i) % 40));
  SendMouse(*widget_, QEvent::MouseButtonRelease, Qt::LeftButton, ViewOf(128, 34));
  Settle();
  EXPECT_FALSE(widget_->Window().isStrokingNow());
  EXPECT_TRUE(paper_->Modified());
  ASSERT_GT(PaintedPixels(), 100u);
  // The stroke lies along the drag, where the view put the pointer (the
  // tool window's nib has a soft rim: within a pixel of the press).
  EXPECT_TRUE(PaintedNear(20, 30, 1));
  EXPECT_EQ(paper_->getLayerData(0)->Image()->PixelGet(20, 100), kWhite);

  const uint32_t events = paper_->__getEventMngr()->getEventCnt();
  ASSERT_TRUE(paper_->__getEventMngr()->pushEventFin());
  const std::vector<uint8_t> stream = Stream();
  ASSERT_FALSE(stream.empty());
  testsupport::CControlReplay play;
  ASSERT_TRUE(play.ok());
  ASSERT_TRUE(play.Load(stream, paper_->__getEventMngr()->getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  ASSERT_EQ(play.StepToEnd(steps), epsEnd);
  // The creation, the stroke and the end.
  EXPECT_GE(events, 2u);
  EXPECT_EQ(play.recorder().playEventCnt, paper_->__getEventMngr()->getEventCnt());
  const CBlockVMTC& a = *paper_->getLayerData(0)->Image();
  const CBlockVMTC& b = *play.paper().getLayerData(0)->Image();
  int32_t differing = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) differing += a.PixelGet(x, y) != b.PixelGet(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(DrawWindowPaint, DeactivationEndsAnOpenStroke) {
  SendMouse(*widget_, QEvent::MouseButtonPress, Qt::LeftButton, ViewOf(20, 20));
  SendMouse(*widget_, QEvent::MouseMove, Qt::LeftButton, ViewOf(40, 22));
  SendMouse(*widget_, QEvent::MouseMove, Qt::LeftButton, ViewOf(60, 24));
  ASSERT_TRUE(widget_->Window().isStrokingNow());
  widget_->Window().FormDeactivate();
  EXPECT_FALSE(widget_->Window().isStrokingNow());
  EXPECT_TRUE(paper_->Modified());
  EXPECT_GT(PaintedPixels(), 0u);
}

TEST_F(DrawWindowPaint, TabletSamplesPaintWithPressureAndEndAtPressureZero) {
  ASSERT_TRUE(form_.Tablet().isOpened());
  // The pen comes near: its packets paint, the mouse's press does not.
  ASSERT_TRUE(form_.TabletQueue().PostProximity(true, TPoint{0, 0}));
  Settle();
  ASSERT_TRUE(form_.Tablet().PenRecognition());
  testsupport::TabletSample s;
  s.Pos = ViewOf(30, 60);
  s.Pressure = 0.8;
  // Left unaccepted, so that the toolkit still makes the mouse's events.
  EXPECT_FALSE(testsupport::SendTablet(widget_, QEvent::TabletPress, s));
  Settle();
  for (int i = 1; i <= 8; ++i) {
    s.Pos = ViewOf(30 + i * 10, 60);
    s.Pressure = 0.8 - i * 0.05;
    (void)testsupport::SendTablet(widget_, QEvent::TabletMove, s);
    Settle();
  }
  // The main window's documents paint with the version-5 engine: the
  // stroke is laid onto the layer when it ends.
  ASSERT_TRUE(widget_->Window().isStrokingNow());
  s.Pressure = 0;
  (void)testsupport::SendTablet(widget_, QEvent::TabletRelease, s);
  Settle();
  EXPECT_FALSE(widget_->Window().isStrokingNow());
  EXPECT_GT(PaintedPixels(), 50u);
  EXPECT_NE(paper_->getLayerData(0)->Image()->PixelGet(70, 60), kWhite);
}

// The system menu's Move and Size hand the sub-window to the arrow keys
// until Enter or Escape: the window counts that as a move of itself, and
// the pen's packets queued meanwhile are dropped at its end.
TEST_F(DrawWindowPaint, AMoveOrResizeFromTheKeyboardIsAMoveOfTheWindow) {
  TDrawWindow& window = widget_->Window();
  QMdiSubWindow* sub = widget_->SubWindow();
  ASSERT_NE(sub->systemMenu(), nullptr);
  const auto action = [sub](const QString& text) -> QAction* {
    for (QAction* a : sub->systemMenu()->actions())
      if (a->text() == text) return a;
    return nullptr;
  };
  const auto key = [sub](int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &release);
  };
  const struct {
    const char* text;
    int endKey;
  } cases[] = {{"&Move", Qt::Key_Return}, {"&Size", Qt::Key_Escape}, {"&Move", Qt::Key_Enter}};
  for (const auto& c : cases) {
    QAction* a = action(QString::fromLatin1(c.text));
    ASSERT_NE(a, nullptr) << c.text;
    const QRect before = sub->geometry();
    a->trigger();
    Settle();
    EXPECT_TRUE(form_.nowResizeWindow()) << c.text;
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    Settle();
    EXPECT_TRUE(form_.nowResizeWindow()) << c.text << ": the arrow keys go on";
    EXPECT_NE(sub->geometry(), before) << c.text << ": the keys moved or sized it";

    testsupport::TabletSample s;
    s.Pos = ViewOf(30, 60);
    s.Pressure = 0.8;
    (void)testsupport::SendTablet(widget_, QEvent::TabletPress, s);
    ASSERT_GT(form_.TabletQueue().queuedCount(), 0u);
    key(c.endKey);
    Settle();
    EXPECT_FALSE(form_.nowResizeWindow()) << c.text;
    EXPECT_EQ(form_.TabletQueue().queuedCount(), 0u) << c.text;
    s.Pressure = 0;
    (void)testsupport::SendTablet(widget_, QEvent::TabletRelease, s);
    Settle();
    EXPECT_FALSE(window.isStrokingNow());
  }
  // A click ends the keys' move too; the release ends the window's.
  action(QStringLiteral("&Move"))->trigger();
  Settle();
  ASSERT_TRUE(form_.nowResizeWindow());
  const QPointF inside(sub->width() / 2.0, 4);
  SendMouse(*sub, QEvent::MouseButtonPress, Qt::LeftButton, inside);
  SendMouse(*sub, QEvent::MouseButtonRelease, Qt::LeftButton, inside);
  Settle();
  EXPECT_FALSE(form_.nowResizeWindow());
  EXPECT_EQ(PaintedPixels(), 0u);
}

TEST_F(DrawWindowPaint, PacketsQueuedDuringAMoveOfTheWindowArePassedOver) {
  TDrawWindow& window = widget_->Window();
  window.WMEnterSizeMove();
  EXPECT_TRUE(form_.nowResizeWindow());
  testsupport::TabletSample s;
  s.Pos = ViewOf(30, 60);
  s.Pressure = 0.8;
  (void)testsupport::SendTablet(widget_, QEvent::TabletPress, s);
  ASSERT_GT(form_.TabletQueue().queuedCount(), 0u);
  window.WMExitSizeMove();
  EXPECT_EQ(form_.TabletQueue().queuedCount(), 0u);
  EXPECT_FALSE(form_.nowResizeWindow());
  Settle();
  EXPECT_FALSE(window.isStrokingNow());
  EXPECT_EQ(PaintedPixels(), 0u);
}

}  // namespace mainFormPaint_test
