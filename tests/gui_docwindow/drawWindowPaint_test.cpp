// Painting in a document window of the development host: the mouse's drag
// and the pen's samples reach the window's input through the widget and
// become recorded strokes.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <vector>

#include "gui/docwindow/docViewHost.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/recordedSession.h"
#include "support/screenCheck.h"

namespace {

// Any pixel of layer 0 that differs from this counts as painted.
constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr int32_t kW = 160;
constexpr int32_t kH = 120;

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The left button is held except on the release. Moves name no button of their own, as the toolkit
// expects.
void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPointF pos) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent e(type, pos, w.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

class DrawWindowPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    // host_ is itself the widget that holds the work area, so it is sized and shown before the
    // paper's window is added.
    host_.resize(800, 600);
    host_.show();
    widget_ = host_.NewPaper(kW, kH);
    ASSERT_NE(widget_, nullptr);
    host_.Area().setActiveSubWindow(widget_->SubWindow());
    widget_->SubWindow()->resize(400, 320);
    Settle();
    paper_ = widget_->Window().paper();
    ASSERT_NE(paper_, nullptr);
    // 100 %, so that view and paper pixels differ only by the view's shift.
    widget_->Window().View().ChangeZoom(kViewScale100, false);
    Settle();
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

  // Copies the event manager's recorded bytes from offset 0. A short read yields an empty vector,
  // which the replay test rejects.
  std::vector<uint8_t> Stream() {
    CEventMngr& m = *paper_->__getEventMngr();
    std::vector<uint8_t> b(m.getCurLength());
    if (!b.empty() && m.readData(0, b.data(), uint32_t(b.size())) != b.size()) b.clear();
    return b;
  }

  testsupport::QtAppFirst app_;
  TDocViewHost host_;
  TDrawWindowWidget* widget_ = nullptr;
  TPaper* paper_ = nullptr;
};

// GetPixelWriterWindow follows the active sub-window: the second window becomes the writers'
// window when it is activated, and switching back replaces it.
TEST_F(DrawWindowPaint, ActivationMakesTheWindowTheWritersWindow) {
  EXPECT_NE(GetPixelWriterWindow(), nullptr);
  TDrawWindowWidget* other = host_.NewPaper(40, 30);
  ASSERT_NE(other, nullptr);
  host_.Area().setActiveSubWindow(other->SubWindow());
  Settle();
  const IPixelWriterDocument* second = GetPixelWriterWindow();
  EXPECT_NE(second, nullptr);
  host_.Area().setActiveSubWindow(widget_->SubWindow());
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
  // x rises by 9 on each move and reaches 128 on the twelfth, while y moves by i*i mod 40. For
  // example, the twelfth move gives 30 + 144 % 40 = 54, and the release then lands at (128,34).
  for (int i = 1; i <= 12; ++i)
    SendMouse(*widget_, QEvent::MouseMove, Qt::LeftButton, ViewOf(20 + i * 9, 30 + (i * i) % 40));
  SendMouse(*widget_, QEvent::MouseButtonRelease, Qt::LeftButton, ViewOf(128, 34));
  Settle();
  EXPECT_FALSE(widget_->Window().isStrokingNow());
  EXPECT_TRUE(paper_->Modified());
  ASSERT_GT(PaintedPixels(), 100u);
  // The stroke lies along the drag, where the view put the pointer.
  EXPECT_NE(paper_->getLayerData(0)->Image()->PixelGet(20, 30), kWhite);
  // The drag's y never exceeds 30 + 36 = 66, so (20,100) lies well below the stroke.
  EXPECT_EQ(paper_->getLayerData(0)->Image()->PixelGet(20, 100), kWhite);

  const uint32_t events = paper_->__getEventMngr()->getEventCnt();
  // events is read before pushEventFin. The replay's playEventCnt is compared with the count taken
  // after it, so the closing event is included.
  ASSERT_TRUE(paper_->__getEventMngr()->pushEventFin());
  const std::vector<uint8_t> stream = Stream();
  ASSERT_FALSE(stream.empty());
  // The recorded stream is loaded into a separate replay paper and stepped to its end. Layer 0 of
  // both papers must then match pixel for pixel.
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
  // Deactivation, as when another window is activated, closes the stroke in progress and keeps
  // what it has already painted.
  widget_->Window().FormDeactivate();
  EXPECT_FALSE(widget_->Window().isStrokingNow());
  EXPECT_TRUE(paper_->Modified());
  EXPECT_GT(PaintedPixels(), 0u);
}

TEST_F(DrawWindowPaint, TabletSamplesPaintWithPressureAndEndAtPressureZero) {
  ASSERT_TRUE(host_.Tablet().isOpened());
  // The pen comes near: its packets paint, the mouse's press does not.
  ASSERT_TRUE(host_.TabletQueue().PostProximity(true, TPoint{0, 0}));
  Settle();
  ASSERT_TRUE(host_.Tablet().PenRecognition());
  TStroke& stroke = *host_.GetStroke();
  testsupport::TabletSample s;
  s.Pos = ViewOf(30, 60);
  s.Pressure = 0.8;
  // Left unaccepted, so that the toolkit still makes the mouse's events.
  EXPECT_FALSE(testsupport::SendTablet(widget_, QEvent::TabletPress, s));
  Settle();
  // Each move goes 10 to the right and lowers the pressure by 0.05. The eighth sample is at x 30 +
  // 80 = 110 with pressure 0.8 − 0.4 = 0.4, which are the values getLastSD reports.
  for (int i = 1; i <= 8; ++i) {
    s.Pos = ViewOf(30 + i * 10, 60);
    s.Pressure = 0.8 - i * 0.05;
    (void)testsupport::SendTablet(widget_, QEvent::TabletMove, s);
    Settle();
  }
  ASSERT_TRUE(widget_->Window().isStrokingNow());
  EXPECT_NEAR(stroke.getLastSD().p, 0.4f, 0.01f);
  EXPECT_NEAR(stroke.getLastSD().x, 110.0f, 1.0f);
  // Pressure zero on the release ends the stroke and becomes the last sample's pressure.
  s.Pressure = 0;
  (void)testsupport::SendTablet(widget_, QEvent::TabletRelease, s);
  Settle();
  EXPECT_FALSE(widget_->Window().isStrokingNow());
  EXPECT_EQ(stroke.getLastSD().p, 0.0f);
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
    // Taken before the trigger, so that a changed geometry shows the arrow keys moved or sized the
    // sub-window.
    const QRect before = sub->geometry();
    a->trigger();
    Settle();
    EXPECT_TRUE(host_.nowResizeWindow()) << c.text;
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    Settle();
    EXPECT_TRUE(host_.nowResizeWindow()) << c.text << ": the arrow keys go on";
    EXPECT_NE(sub->geometry(), before) << c.text << ": the keys moved or sized it";

    // A pen press during the keyboard move is only queued. The end key clears the queue, so the
    // release that follows finds no stroke to end.
    testsupport::TabletSample s;
    s.Pos = ViewOf(30, 60);
    s.Pressure = 0.8;
    (void)testsupport::SendTablet(widget_, QEvent::TabletPress, s);
    ASSERT_GT(host_.TabletQueue().queuedCount(), 0u);
    key(c.endKey);
    Settle();
    EXPECT_FALSE(host_.nowResizeWindow()) << c.text;
    EXPECT_EQ(host_.TabletQueue().queuedCount(), 0u) << c.text;
    s.Pressure = 0;
    (void)testsupport::SendTablet(widget_, QEvent::TabletRelease, s);
    Settle();
    EXPECT_FALSE(window.isStrokingNow());
  }
  // A click ends the keys' move too; the release ends the window's.
  action(QStringLiteral("&Move"))->trigger();
  Settle();
  ASSERT_TRUE(host_.nowResizeWindow());
  // A point halfway across the sub-window, 4 pixels below its top edge.
  const QPointF inside(sub->width() / 2.0, 4);
  SendMouse(*sub, QEvent::MouseButtonPress, Qt::LeftButton, inside);
  SendMouse(*sub, QEvent::MouseButtonRelease, Qt::LeftButton, inside);
  Settle();
  EXPECT_FALSE(host_.nowResizeWindow());
  // None of the moves, sizes or pen presses above reached the layer.
  EXPECT_EQ(PaintedPixels(), 0u);
}

TEST_F(DrawWindowPaint, PacketsQueuedDuringAMoveOfTheWindowArePassedOver) {
  TDrawWindow& window = widget_->Window();
  // The same enter and exit that the keyboard path goes through, called directly on the window.
  window.WMEnterSizeMove();
  EXPECT_TRUE(host_.nowResizeWindow());
  testsupport::TabletSample s;
  s.Pos = ViewOf(30, 60);
  s.Pressure = 0.8;
  (void)testsupport::SendTablet(widget_, QEvent::TabletPress, s);
  ASSERT_GT(host_.TabletQueue().queuedCount(), 0u);
  window.WMExitSizeMove();
  EXPECT_EQ(host_.TabletQueue().queuedCount(), 0u);
  EXPECT_FALSE(host_.nowResizeWindow());
  Settle();
  EXPECT_FALSE(window.isStrokingNow());
  EXPECT_EQ(PaintedPixels(), 0u);
}

}  // namespace
