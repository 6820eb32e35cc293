/*
 * Tests the grabber control, which has a rotation ring, a scale bar, angle and zoom buttons, and
 * icons. Clicks on buttons set a value, knob drags change values between an enter and an exit
 * callback, and icons only report themselves. Points outside every part fall through to the widget
 * beneath. The fixture shows a large control at (0, 0) of a Ground widget, so control and ground
 * coordinates match, and logs each callback with the part DragPart reports. Send delivers mouse
 * events straight to the control, carrying the button state a real mouse would have.
 */
#include "gui/widgets/grabberControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <string>
#include <vector>

#include "gui/base/ttcQt.h"
#include "main/shell/appProfile.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace grabber_control_test {
namespace {

using testsupport::ClickAt;

class Ground : public QWidget {
 public:
  // Logs each press that reaches it, in its own coordinates.
  explicit Ground(std::vector<std::string>& log) : log_(log) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    log_.push_back("ground press " + std::to_string(p.x()) + "," + std::to_string(p.y()));
  }

 private:
  std::vector<std::string>& log_;
};

struct Fixture {
  testsupport::QtAppFirst app;
  std::vector<std::string> log;
  Ground top{log};
  TGrabberControl* g;
  Fixture() {
    top.setGeometry(100, 100, 300, 300);
    g = new TGrabberControl(&top);
    g->changeSize(gsLarge);
    g->OnChange = [this](TGrabberControl& s) {
      log.push_back("change " + std::to_string(int(s.DragPart())));
    };
    g->OnGrabberEnter = [this](TGrabberControl& s) {
      log.push_back("enter " + std::to_string(int(s.DragPart())));
    };
    g->OnGrabberExit = [this](TGrabberControl& s) {
      log.push_back("exit " + std::to_string(int(s.DragPart())));
    };
    top.show();
    QCoreApplication::processEvents();
  }
  // The profile is shared, so the snapping preference a test turns on is switched off again.
  ~Fixture() { AppProfile().ForceDispParam = false; }
  QPoint Screen(int x, int y) { return top.mapToGlobal(QPoint(x, y)); }
  // A mouse event straight to the control, with modifiers.
  void Send(QEvent::Type type, int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Moves carry no button of their own, and the held set has the left button only between press
    // and release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove
                                      ? (pressed ? Qt::LeftButton : Qt::NoButton)
                                      : Qt::LeftButton;
    if (type == QEvent::MouseButtonPress) pressed = true;
    if (type == QEvent::MouseButtonRelease) pressed = false;
    const QPointF local(x, y);
    QMouseEvent e(type, local, local, g->mapToGlobal(local), button, held, mods);
    QCoreApplication::sendEvent(g, &e);
  }
  bool pressed = false;
};

TEST(GrabberControl, ButtonsSetValuesAndFireOnce) {
  Fixture f;
  // gsLarge gives a 188 x 242 control.
  EXPECT_EQ(f.g->geometry(), QRect(0, 0, 188, 242));
  ClickAt(f.top, f.Screen(180, 203));  // zoom in
  // From 1.0, one zoom-in gives 48000 / 36000, and two zoom-outs then give 27000 / 36000.
  EXPECT_EQ(f.g->GetScale(), 48000.0f / 36000.0f);
  ClickAt(f.top, f.Screen(7, 203));  // zoom out
  ClickAt(f.top, f.Screen(7, 203));
  EXPECT_EQ(f.g->GetScale(), 27000.0f / 36000.0f);
  ClickAt(f.top, f.Screen(180, 94));  // 90
  EXPECT_EQ(f.g->GetRotation(), 90.0f);
  ClickAt(f.top, f.Screen(180, 94));  // the same angle again: no change
  // Reversed, the same button turns the other way.
  f.g->SetReverse(true);
  ClickAt(f.top, f.Screen(180, 94));
  EXPECT_EQ(f.g->GetRotation(), -90.0f);
  ClickAt(f.top, f.Screen(94, 180));  // 180
  EXPECT_EQ(f.g->GetRotation(), -180.0f);
  ClickAt(f.top, f.Screen(94, 7));  // 0
  EXPECT_EQ(f.g->GetRotation(), 0.0f);
  const std::vector<std::string> want = {
      "change " + std::to_string(gcButtonZoomIn),  "change " + std::to_string(gcButtonZoomOut),
      "change " + std::to_string(gcButtonZoomOut), "change " + std::to_string(gcButton090),
      "change " + std::to_string(gcButton090),     "change " + std::to_string(gcButton180),
      "change " + std::to_string(gcButton000)};
  // The repeated 90 click is missing from the log, because a change fires only when the value
  // changes.
  EXPECT_EQ(f.log, want);
  // Once a click ends, no part is being dragged.
  EXPECT_EQ(f.g->DragPart(), gcNone);
}

// The icons change nothing themselves: they tell the owner which was pressed.
TEST(GrabberControl, IconsOnlyTellTheOwner) {
  Fixture f;
  ClickAt(f.top, f.Screen(63, 229));
  ClickAt(f.top, f.Screen(137, 229));
  EXPECT_EQ(f.log, (std::vector<std::string>{"change " + std::to_string(gcZoomCancel),
                                             "change " + std::to_string(gcFlipHorizon)}));
  // The zoom-cancel icon was clicked, yet the scale stays 1.0.
  EXPECT_EQ(f.g->GetScale(), 1.0f);
}

// Points of the control outside every part go to the widget beneath: the
// ring's hole, the track away from the knob, the empty corners.
TEST(GrabberControl, MissesReachTheWidgetBeneath) {
  Fixture f;
  ClickAt(f.top, f.Screen(94, 94));
  ClickAt(f.top, f.Screen(94, 165));
  ClickAt(f.top, f.Screen(187, 1));
  EXPECT_EQ(f.log, (std::vector<std::string>{"ground press 94,94", "ground press 94,165",
                                             "ground press 187,1"}));
  // HitTest agrees: the ring's hole lies outside every part, and the 0 button at (94, 7) lies
  // inside one.
  EXPECT_FALSE(f.g->HitTest(QPoint(94, 94)));
  EXPECT_TRUE(f.g->HitTest(QPoint(94, 7)));
}

TEST(GrabberControl, KnobDragsBracketedByEnterAndExit) {
  Fixture f;
  // The ring knob at the top; the press already takes the pointer's angle.
  f.Send(QEvent::MouseButtonPress, 93, 25);
  EXPECT_EQ(f.g->DragPart(), gcRoundRotation);
  // (93, 25) is one pixel left of the column through the ring's hole at x 94, so the angle comes
  // out slightly negative.
  EXPECT_NEAR(f.g->GetRotation(), -0.9f, 0.1f);
  f.Send(QEvent::MouseMove, 150, 90, Qt::ShiftModifier);
  // Shift snaps the angle: 90 to the right of the centre, then -180 below it.
  EXPECT_EQ(f.g->GetRotation(), 90.0f);
  f.Send(QEvent::MouseMove, 94, 160, Qt::ShiftModifier);
  EXPECT_EQ(f.g->GetRotation(), -180.0f);
  f.Send(QEvent::MouseButtonRelease, 94, 160);
  const std::string knob = std::to_string(gcRoundRotation);
  // The log holds the enter, one change per value from the press and the two moves, and then the
  // exit.
  EXPECT_EQ(f.log, (std::vector<std::string>{"enter " + knob, "change " + knob, "change " + knob,
                                             "change " + knob, "exit " + knob}));
  EXPECT_EQ(f.g->DragPart(), gcNone);

  // The bar knob; the preference turns snapping on, Shift then off.
  f.log.clear();
  AppProfile().ForceDispParam = true;
  f.Send(QEvent::MouseButtonPress, 94, 203);
  EXPECT_EQ(f.g->GetScale(), 1.0f);  // 97.8 % snapped to 100 %
  f.Send(QEvent::MouseMove, 107, 203);
  EXPECT_EQ(f.g->GetScale(), 48000.0f / 36000.0f);
  f.Send(QEvent::MouseMove, 108, 203);
  EXPECT_EQ(f.g->GetScale(), 54000.0f / 36000.0f);
  f.Send(QEvent::MouseMove, 107, 203, Qt::ShiftModifier);
  // Shift turns snapping off, which leaves the unrounded scale at 107.
  EXPECT_NEAR(f.g->GetScale(), 1.40f, 0.001f);
  f.Send(QEvent::MouseButtonRelease, 107, 203);
  EXPECT_EQ(f.log.front(), "enter " + std::to_string(gcRoundScale));
  EXPECT_EQ(f.log.back(), "exit " + std::to_string(gcRoundScale));
  // The log holds the enter, three changes and the exit. The press snapped to the scale the
  // control already had, so it fired no change.
  EXPECT_EQ(f.log.size(), 5u);
  // Moves after the release only hover.
  const float s = f.g->GetScale();
  f.Send(QEvent::MouseMove, 30, 203);
  EXPECT_EQ(f.g->GetScale(), s);
}

TEST(GrabberControl, DoubleClickActsLikeAPressButNotOnAKnob) {
  Fixture f;
  f.Send(QEvent::MouseButtonDblClick, 93, 25);
  // A double click on the ring knob starts no drag and logs nothing.
  EXPECT_TRUE(f.log.empty());
  f.Send(QEvent::MouseButtonRelease, 93, 25);
  EXPECT_TRUE(f.log.empty());  // no drag began, so none ends
  f.Send(QEvent::MouseButtonDblClick, 180, 203);
  EXPECT_EQ(f.g->GetScale(), 48000.0f / 36000.0f);
  EXPECT_EQ(f.g->DragPart(), gcNone);
  // A double click on zoom-in acts like a click, and the button stays the active part.
  EXPECT_EQ(f.g->Model().ActivePart(), gcButtonZoomIn);
}

TEST(GrabberControl, HoverAndHints) {
  Fixture f;
  f.Send(QEvent::MouseMove, 63, 229);
  EXPECT_EQ(f.g->Model().ActivePart(), gcZoomCancel);
  EXPECT_EQ(f.g->GetHint(), QString::fromUtf8("等倍表示|クリック: 表示倍率を100%に変更"));
  // The tooltip is the hint's text before the bar.
  EXPECT_EQ(f.g->toolTip(), QString::fromUtf8("等倍表示"));
  f.Send(QEvent::MouseMove, 93, 25);
  EXPECT_EQ(f.g->Model().ActivePart(), gcRoundRotation);
  f.Send(QEvent::MouseMove, 93, 26);
  EXPECT_EQ(f.g->GetHint(),
            QString::fromUtf8("表示回転|ドラッグ: 表示角度を変更, Shift + ドラッグ: アジャスト"));
  f.Send(QEvent::MouseMove, 94, 94);
  EXPECT_EQ(f.g->Model().ActivePart(), gcNone);
  f.Send(QEvent::MouseMove, 94, 95);
  EXPECT_TRUE(f.g->GetHint().isEmpty());
  f.g->SetReverse(true);
  f.Send(QEvent::MouseMove, 180, 94);
  EXPECT_EQ(f.g->GetHint(), QString::fromUtf8("-90° 回転|クリック: 反時計回りに 90° 回転"));
  // With a button held down the hover still follows the pointer.
  f.Send(QEvent::MouseButtonPress, 180, 203);
  f.Send(QEvent::MouseMove, 63, 229);
  EXPECT_EQ(f.g->Model().ActivePart(), gcZoomCancel);
  f.Send(QEvent::MouseButtonRelease, 63, 229);
  f.Send(QEvent::MouseMove, 180, 94);
  // Puts the scale back to 1.0, so the disabled check below can show it unchanged.
  f.g->SetScale(1.0f);
  // A disabled control neither hovers nor acts.
  f.g->setEnabled(false);
  f.Send(QEvent::MouseMove, 180, 203);
  f.Send(QEvent::MouseButtonPress, 180, 203);
  f.Send(QEvent::MouseButtonRelease, 180, 203);
  // The hover stays on the 90 button from before the control was disabled, and the scale is
  // untouched.
  EXPECT_EQ(f.g->Model().ActivePart(), gcButton090);
  EXPECT_EQ(f.g->GetScale(), 1.0f);
}

TEST(GrabberControl, ChangeSizeAndSetters) {
  Fixture f;
  // changeSize returns whether the size changed, and gsSmall gives 129 x 179.
  EXPECT_FALSE(f.g->changeSize(gsLarge));
  EXPECT_TRUE(f.g->changeSize(gsSmall));
  EXPECT_EQ(f.g->geometry(), QRect(0, 0, 129, 179));
  f.g->SetRotation(190);
  // Angles are wrapped, so 190 becomes -170.
  EXPECT_EQ(f.g->GetRotation(), -170.0f);
  f.g->SetRotation(-530);
  f.g->SetScale(1.0f);
  // Only one change is logged: -530 wraps to the same -170, and scale 1.0 is already set, so
  // neither call fires.
  EXPECT_EQ(f.log, (std::vector<std::string>{"change 0"}));
}

// The owner composites the control over its canvas from its paint event.
TEST(GrabberControl, PaintToAPainter) {
  Fixture f;
  QImage canvas(200, 250, QImage::Format_ARGB32);
  canvas.fill(QColor(20, 40, 60));
  {
    QPainter p(&canvas);
    QtPainterDC dc(p);
    EXPECT_TRUE(f.g->PaintTo(dc, 5, 3));
  }
  // The ring's hole keeps the canvas colour, while the bar and the top button are painted over it;
  // everything is shifted by the offset (5, 3).
  EXPECT_EQ(canvas.pixel(5 + 94, 3 + 94), QColor(20, 40, 60).rgba());
  EXPECT_NE(canvas.pixel(5 + 60, 3 + 203), QColor(20, 40, 60).rgba());
  EXPECT_NE(canvas.pixel(5 + 94, 3 + 7), QColor(20, 40, 60).rgba());
}

}  // namespace
}  // namespace grabber_control_test
