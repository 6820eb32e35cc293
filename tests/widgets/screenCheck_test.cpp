// The window tests' own tools, on the offscreen platform.
#include "support/screenCheck.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

#include "support/qtApp.h"
#include "support/windowInput.h"

namespace {

// Paints its left half red and its right half blue, and keeps what input
// reached it.
class Canvas : public QWidget {
 public:
  Canvas() {
    // The fixed 40 x 20 size lets the tests know in advance the size of the grabbed picture and
    // which pixels are red or blue.
    setFixedSize(40, 20);
    setAttribute(Qt::WA_TabletTracking);  // moves of the pen in the air too
  }
  // Each entry is one line of text describing an input event, in the order the events arrived.
  std::vector<std::string> Seen;

 private:
  void Note(const QString& s) { Seen.push_back(s.toStdString()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Columns 0 to 19 are (200, 0, 0) and columns 20 to 39 are (0, 0, 200).
    p.fillRect(0, 0, 20, 20, QColor(200, 0, 0));
    p.fillRect(20, 0, 20, 20, QColor(0, 0, 200));
  }
  void mousePressEvent(QMouseEvent* e) override {
    Note(QString("press %1,%2").arg(e->position().x()).arg(e->position().y()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Note(QString("release %1,%2").arg(e->position().x()).arg(e->position().y()));
  }
  void keyPressEvent(QKeyEvent* e) override {
    Note(QString("key %1 %2").arg(e->key()).arg(int(e->modifiers())));
  }
  void tabletEvent(QTabletEvent* e) override {
    Note(QString("tablet %1 %2,%3 p%4 tilt %5 buttons %6")
                       .arg(int(e->type()))
                       .arg(e->position().x())
                       .arg(e->position().y())
                       .arg(e->pressure())
                       .arg(e->xTilt())
                       .arg(int(e->buttons())));
    // Accepting the event is what lets SendTablet report true for this widget.
    e->accept();
  }
};

// The optional fourth field of each entry is a tolerance. Inner sits at (15, 16, 20, 10) in the
// window, and the expected (16, 15, 20, 11) is within ±1 on every field, so the first check
// passes.
TEST(ScreenCheck, LayoutNamesEveryBoxThatIsOff) {
  testsupport::EnsureQtApp();
  QWidget window;
  window.resize(100, 100);
  QWidget panel(&window);
  panel.setGeometry(10, 10, 80, 80);
  QWidget inner(&panel);
  inner.setGeometry(5, 6, 20, 10);  // (15,16) in the window
  QWidget stranger;

  EXPECT_EQ(testsupport::BoxInWindow(inner), QRect(15, 16, 20, 10));
  EXPECT_TRUE(testsupport::LayoutMatches(
      window, {{"panel", &panel, {10, 10, 80, 80}}, {"inner", &inner, {16, 15, 20, 11}, 1}}));

  const ::testing::AssertionResult off = testsupport::LayoutMatches(
      window, {{"panel", &panel, {10, 10, 80, 80}},
               {"inner", &inner, {17, 16, 20, 10}, 1},
               {"stranger", &stranger, {0, 0, 1, 1}},
               {"missing", nullptr, {0, 0, 1, 1}}});
  // The failure message names only the boxes that are off. Panel matches and is left out, while
  // inner's expected x of 17 is 2 away from 15.
  EXPECT_FALSE(off);
  const std::string message = off.message();
  EXPECT_EQ(message.find("panel"), std::string::npos) << message;
  EXPECT_NE(message.find("inner: (15,16 20x10), expected (17,16 20x10) +-1"), std::string::npos)
      << message;
  // A widget from another window and a null widget are each reported by name with their own
  // reason.
  EXPECT_NE(message.find("stranger: not in this window"), std::string::npos) << message;
  EXPECT_NE(message.find("missing: no widget"), std::string::npos) << message;
}

TEST(ScreenCheck, ProbesReadTheGrabbedPicture) {
  testsupport::EnsureQtApp();
  Canvas canvas;
  const QImage shot = testsupport::GrabWidget(canvas);
  ASSERT_EQ(shot.size(), QSize(40, 20));
  // With a tolerance of 0 the colour must match exactly, and (3, 3) lies in the red half.
  EXPECT_TRUE(testsupport::ColourNear(shot, {3, 3}, QColor(200, 0, 0), 0));
  // (36, 16) is (0, 0, 200), so (190, 10, 210) misses by 190 in red. (10, 10, 190) is within 10 on
  // every channel, so it passes.
  EXPECT_TRUE(testsupport::ColourNear(shot, {36, 16}, QColor(190, 10, 210), 10) == false);
  EXPECT_TRUE(testsupport::ColourNear(shot, {36, 16}, QColor(10, 10, 190), 10));
  // (17, 10) is red and (22, 10) is blue, which differ by more than 100. Two points in the red
  // half are equal, so they do not differ even at a threshold of 0.
  EXPECT_TRUE(testsupport::ColoursDiffer(shot, {17, 10}, {22, 10}, 100));
  EXPECT_FALSE(testsupport::ColoursDiffer(shot, {2, 10}, {17, 10}, 0));
  // A probe off the picture fails and says so.
  const ::testing::AssertionResult outside = testsupport::ColourNear(shot, {40, 0}, Qt::red, 255);
  EXPECT_FALSE(outside);
  EXPECT_NE(std::string(outside.message()).find("outside the 40x20 image"), std::string::npos);
}

TEST(ScreenCheck, MadeUpInputReachesTheWidget) {
  testsupport::EnsureQtApp();
  Canvas canvas;
  canvas.show();
  // The press and the release go to different points, and each is logged in the canvas's local
  // coordinates.
  testsupport::SendMouse(canvas, QEvent::MouseButtonPress, Qt::LeftButton,
                         canvas.mapToGlobal(QPoint(4, 5)));
  testsupport::SendMouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton,
                         canvas.mapToGlobal(QPoint(6, 7)));
  // Shift first, as from a keyboard: its own press is sent with no modifier
  // held yet, and Qt reports a modifier key's event with its own flag flipped.
  testsupport::TypeKey(canvas, Qt::Key_Shift);
  testsupport::TypeKey(canvas, Qt::Key_Escape, Qt::ShiftModifier);
  // The expected list below shows buttons reported as 1 while the pressure is above 0, and as 0
  // once the pressure is 0.
  EXPECT_TRUE(testsupport::SendTablet(&canvas, QEvent::TabletPress, {{10, 11}, 0.25, 30, 0}));
  EXPECT_TRUE(testsupport::SendTablet(&canvas, QEvent::TabletMove, {{12, 11}, 0.5}));
  EXPECT_TRUE(testsupport::SendTablet(&canvas, QEvent::TabletMove, {{13, 11}, 0.0}));
  EXPECT_TRUE(testsupport::SendTablet(&canvas, QEvent::TabletRelease, {{14, 11}, 0.0}));
  auto key = [](Qt::Key k, Qt::KeyboardModifiers m) {
    return QString("key %1 %2").arg(int(k)).arg(int(m)).toStdString();
  };
  auto tablet = [](QEvent::Type t, const char* rest) {
    return QString("tablet %1 %2").arg(int(t)).arg(rest).toStdString();
  };
  const std::vector<std::string> want = {
      "press 4,5",
      "release 6,7",
      key(Qt::Key_Shift, Qt::ShiftModifier),
      key(Qt::Key_Escape, Qt::ShiftModifier),
      tablet(QEvent::TabletPress, "10,11 p0.25 tilt 30 buttons 1"),
      tablet(QEvent::TabletMove, "12,11 p0.5 tilt 0 buttons 1"),
      tablet(QEvent::TabletMove, "13,11 p0 tilt 0 buttons 0"),
      tablet(QEvent::TabletRelease, "14,11 p0 tilt 0 buttons 0"),
  };
  EXPECT_EQ(canvas.Seen, want);

  // A widget that does not take tablet events leaves them unaccepted; one
  // without tablet tracking hears no moves of the pen in the air.
  QWidget plain;
  // A plain QWidget does not accept tablet events, so SendTablet reports false.
  EXPECT_FALSE(testsupport::SendTablet(&plain, QEvent::TabletPress, {{1, 1}}));
  // With tracking off, a move at pressure 0, the pen in the air, is not accepted, while a move at
  // 0.5 is; only that move is noted.
  canvas.setAttribute(Qt::WA_TabletTracking, false);
  canvas.Seen.clear();
  EXPECT_FALSE(testsupport::SendTablet(&canvas, QEvent::TabletMove, {{13, 11}, 0.0}));
  EXPECT_TRUE(testsupport::SendTablet(&canvas, QEvent::TabletMove, {{13, 11}, 0.5}));
  EXPECT_EQ(canvas.Seen.size(), 1u);
}

}  // namespace
