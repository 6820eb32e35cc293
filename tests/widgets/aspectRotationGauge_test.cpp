/*
 * Tests the aspect/rotation gauge by driving it with synthesized Qt mouse and key events inside a
 * shown, active top-level window. The tests cover handle geometry, drags of radius, minimum
 * radius, flatness and rotation with modifier keys, label editing, the popup and toggle buttons,
 * double-click reset, change notifications and read-only mode. The fixture installs the Qt hook
 * feed and text layer, places the gauge at fixed bounds and counts OnChange calls. It also records
 * the application hook depth so TearDown can check that every test leaves the hooks as it found
 * them. The helpers convert gauge-local points to screen points, feed events through the window
 * handle and process events before each check.
 */
#include "gui/widgets/aspectRotationGauge.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/uiTextQt.h"
#include "main/ui/appHooks.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace aspect_rotation_gauge_test {
namespace {

using testsupport::SendMouse;
using testsupport::TypeKey;

// Sends a move with the left button held in the button state but no button changing, which is what
// a drag looks like. The modifiers ride on the move, so the gauge sees them while dragging.
void MoveHeld(QWidget& w, const QPoint& screen, Qt::KeyboardModifiers mods) {
  QWindow* window = w.window()->windowHandle();
  qt_handleMouseEvent(window, window->mapFromGlobal(screen), QPointF(screen), Qt::LeftButton,
                      Qt::NoButton, QEvent::MouseMove, mods, testsupport::NextInputTimestamp());
  QApplication::processEvents();
}

// Only digits and '-' map to their key codes; any other character would produce a wrong key. Each
// character gets a press and a release, and events are processed once at the end.
void TypeChars(QWidget& widget, const char* chars) {
  QWindow* window = widget.window()->windowHandle();
  for (const char* c = chars; *c != 0; ++c) {
    const QString text = QString(QChar(*c));
    const int key = *c == '-' ? Qt::Key_Minus : Qt::Key_0 + (*c - '0');
    qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
  }
  QApplication::processEvents();
}

// nearbyint uses the current rounding mode, which by default rounds halves to even, so a handle at
// x 42.5 becomes 42.
QPoint Rounded(TPointSingle p) {
  return QPoint(int(std::nearbyint(p.x)), int(std::nearbyint(p.y)));
}

class AspectRotationGaugeTest : public ::testing::Test {
 protected:
  // The window is activated and awaited so that synthesized keys reach it. The base depth is taken
  // last, after everything that installs hooks has run.
  void SetUp() override {
    InstallQtAppHooksFeed();
    InstallQtUITextLayer();
    top.setGeometry(400, 300, 200, 140);
    gauge = new TAspectRotation(&top);
    gauge->SetBounds(10, 10, 86, 88);
    // Counts every change notification; tests compare it before and after actions.
    gauge->OnChange = [this](TAspectRotation&) { ++changes; };
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    base = ApplicationHooks().Depth();
  }
  void TearDown() override { EXPECT_EQ(ApplicationHooks().Depth(), base); }

  QPoint Screen(QPoint p) const { return gauge->mapToGlobal(p); }
  // Presses at a point of the gauge, moves by (dx, dy), releases.
  void Drag(QPoint from, int dx, int dy, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(from));
    MoveHeld(top, Screen(from + QPoint(dx, dy)), mods);
    SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(from + QPoint(dx, dy)));
  }

  // Declared before top so the application exists before the QWidget member is constructed, since
  // members initialise in declaration order.
  QApplication& qtApp = testsupport::EnsureQtApp();
  QWidget top;
  TAspectRotation* gauge = nullptr;
  int changes = 0;
  int32_t base = 0;
};

TEST_F(AspectRotationGaugeTest, GeometryOfAn86By88Gauge) {
  // Centre (42.5, 36.0), R 32: the radius handle R right of it, the
  // flatness handle R below, the minimum handle half way.
  EXPECT_FLOAT_EQ(gauge->GetPoints()[0].x, 74.5f);
  EXPECT_FLOAT_EQ(gauge->GetPoints()[0].y, 36.0f);
  EXPECT_NEAR(gauge->GetPoints()[8].x, 42.5f, 1e-4);
  EXPECT_NEAR(gauge->GetPoints()[8].y, 68.0f, 1e-4);
  // The radius handle is at 42.5 + 32 = 74.5, and the minimum handle half way, at 42.5 + 16 =
  // 58.5.
  EXPECT_FLOAT_EQ(gauge->GetMinPoints()[0].x, 58.5f);
  EXPECT_EQ(gauge->GetWork().Width(), 82);
  EXPECT_EQ(gauge->GetWork().Height(), 69);
  gauge->SetAspect(50);  // the short half-axis halves
  // 36 + 32 × 0.5 = 52.
  EXPECT_NEAR(gauge->GetPoints()[8].y, 52.0f, 1e-4);
  gauge->SetAspect(150);
  // Flatness is limited to 99.
  EXPECT_EQ(gauge->GetAspect(), 99);
  // Too small for a nib area: the surfaces keep their smallest size and
  // drawing goes on without reaching outside them.
  gauge->SetBounds(0, 0, 3, 3);
  gauge->SetSupportDrop(true);
  gauge->DrawShape();
  gauge->DrawImages();
  EXPECT_EQ(gauge->GetDisplayImage()->Width(), 3);
  EXPECT_EQ(gauge->GetWork().Width(), 1);
  EXPECT_EQ(gauge->GetWork().Height(), 1);
}

// Pressing the aspect label opens an edit that pushes application hooks. Deleting the gauge in the
// middle of that edit must pop them again, or TearDown sees a deeper chain.
TEST_F(AspectRotationGaugeTest, GoingWhileEditingGivesTheHooksBack) {
  const sRect r = gauge->GetLayout().AspectLabel;
  const QPoint at((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  ASSERT_EQ(gauge->GetAreaType(at), arAspectLabel);
  SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(at));
  ASSERT_TRUE(gauge->IsEditing());
  EXPECT_EQ(gauge->GetEdit().Associate(), &gauge->AspectModel());
  EXPECT_GT(ApplicationHooks().Depth(), base);
  // Deleted by hand and nulled, so neither the test nor the window's later child cleanup touches
  // it again.
  delete gauge;
  gauge = nullptr;
  QApplication::processEvents();
  // TearDown checks the hooks' depth.
}

TEST_F(AspectRotationGaugeTest, HandlesShowWhileHovered) {
  gauge->OnDrawPreview = [](TAspectRotation& g) {
    (void)g.GetWork().FillRectangle(sRect{0, 0, 82, 69}, Color32Black, BlendCopy, BlendCopy);
  };
  gauge->DrawShape();
  gauge->DrawImages();
  const TMemoryGraphic& img = *gauge->GetDisplayImage();
  const QPoint handle = Rounded(gauge->GetPoints()[0]);
  // The owner's nib fills the preview; no handle until the pointer is over.
  EXPECT_EQ(*img.Seek(handle.x(), handle.y()), Color32Black);
  // Pixels outside the preview keep the gauge's own colours: grey-text at the corner and button
  // face near the bottom.
  EXPECT_EQ(*img.Seek(0, 0), SysColor32GrayText);
  EXPECT_EQ(*img.Seek(3, 80), SysColor32BtnFace);
  SendMouse(top, QEvent::MouseMove, Qt::NoButton, Screen(QPoint(30, 30)));
  EXPECT_EQ(*img.Seek(handle.x(), handle.y()), gauge->GetBorderColor());
  const QPoint other = Rounded(gauge->GetPoints()[8]);
  EXPECT_EQ(*img.Seek(other.x(), other.y()), gauge->GetBorderColor());
  // The hint is split by '|'. Over the preview only the text after it is set; over the radius
  // handle the part before it is filled too.
  EXPECT_EQ(gauge->GetHint(), QString::fromUtf8("|ダブルクリック: 扁平率と回転角をリセット"));
  SendMouse(top, QEvent::MouseMove, Qt::NoButton, Screen(handle));
  EXPECT_EQ(gauge->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(gauge->GetHint().startsWith(QString::fromUtf8("最大半径|")));
  // Without flatness editing its handle is not drawn (the ellipse still is).
  gauge->SetSupportAspect(false);
  // The setter redraws by itself: the same image is read again without calling DrawImages.
  EXPECT_NE(*img.Seek(other.x(), other.y()), gauge->GetBorderColor());
  EXPECT_EQ(*img.Seek(handle.x(), handle.y()), gauge->GetBorderColor());
}

TEST_F(AspectRotationGaugeTest, RadiusDrags) {
  struct Case {
    float from;
    float to;
  };
  // The same 3-pixel drag does not add a fixed amount: 12 goes to 15, 60 to 75 and 1.5 to 1.8.
  for (const Case& c : {Case{12, 15}, Case{60, 75}, Case{1.5f, 1.8f}}) {
    SCOPED_TRACE(c.from);
    gauge->SetRadius(c.from);
    Drag(Rounded(gauge->GetPoints()[0]), 3, 0);
    EXPECT_FLOAT_EQ(gauge->GetRadius(), c.to);
  }
  // The maximum limits a drag.
  gauge->SetMaxRadius(70);
  gauge->SetRadius(60);
  Drag(Rounded(gauge->GetPoints()[0]), 3, 0);
  EXPECT_FLOAT_EQ(gauge->GetRadius(), 70);
}

TEST_F(AspectRotationGaugeTest, MinimumRadius) {
  gauge->SetMinRadius(0.5f);
  // The minimum radius is limited to 1 through 100.
  EXPECT_EQ(gauge->GetMinRadius(), 1);
  gauge->SetMinRadius(150);
  EXPECT_EQ(gauge->GetMinRadius(), 100);
  gauge->SetMinRadius(52);
  // With Shift, a one-pixel drag from 52 lands on 55, a multiple of 5.
  Drag(Rounded(gauge->GetMinPoints()[0]), 1, 0, Qt::ShiftModifier);
  EXPECT_EQ(gauge->GetMinRadius(), 55);
  // Without a modifier, two pixels left move 55 to 53, one per pixel.
  Drag(Rounded(gauge->GetMinPoints()[0]), -2, 0);
  EXPECT_EQ(gauge->GetMinRadius(), 53);
}

TEST_F(AspectRotationGaugeTest, Rotation) {
  gauge->SetParams(true, 0, 0, 190, 0, 50, 10);
  // The 190 passed in wraps: 190 - 360 = -170.
  EXPECT_EQ(gauge->GetRotation(), -170);
  // Dragging the flatness handle with Shift lands on multiples of 15 (and
  // flatness on multiples of 5).
  gauge->SetRotation(0);
  const QPoint handle = Rounded(gauge->GetPoints()[8]);  // (42, 68)
  // Each drag starts from rotation 0 on the same handle point. The assert makes sure no earlier
  // drag left the handle elsewhere.
  for (const QPoint to : {QPoint(20, 60), QPoint(70, 20), QPoint(10, 30), QPoint(55, 50)}) {
    SCOPED_TRACE(testing::Message() << to.x() << ", " << to.y());
    gauge->SetRotation(0);
    const QPoint from = Rounded(gauge->GetPoints()[8]);
    ASSERT_EQ(from, handle);
    Drag(from, to.x() - from.x(), to.y() - from.y(), Qt::ShiftModifier);
    EXPECT_EQ(std::fmod(gauge->GetRotation(), 15.0f), 0.0f) << gauge->GetRotation();
    EXPECT_EQ(std::fmod(gauge->GetAspect(), 5.0f), 0.0f) << gauge->GetAspect();
    EXPECT_NE(gauge->GetRotation(), 0.0f);
  }
  // Ctrl moves only the flatness, Alt only the rotation.
  gauge->SetAspectRotation(0, 0);
  Drag(handle, 0, -16, Qt::ControlModifier);  // half way to the centre
  EXPECT_NEAR(gauge->GetAspect(), 50, 2);
  EXPECT_EQ(gauge->GetRotation(), 0);
  gauge->SetAspectRotation(0, 0);
  Drag(handle, -32, -32, Qt::AltModifier);  // left of the centre
  EXPECT_NEAR(gauge->GetRotation(), 90, 2);
  EXPECT_EQ(gauge->GetAspect(), 0);
}

TEST_F(AspectRotationGaugeTest, BitmapNibScale) {
  // With a bitmap nib the scale is limited to 12.5 through 500.
  gauge->SetShapeImage(true, sSize{64, 32}, 100);
  gauge->SetShapeScale(5);
  EXPECT_FLOAT_EQ(gauge->GetShapeScale(), 12.5f);
  gauge->SetShapeScale(1000);
  EXPECT_FLOAT_EQ(gauge->GetShapeScale(), 500);
  // The radius handle scales a bitmap nib, ten percent a pixel from 100.
  gauge->SetShapeScale(100);
  const QPoint handle = Rounded(gauge->GetPoints()[0]);
  EXPECT_EQ(gauge->GetAreaType(handle), arShapeScale);
  // 100 + 3 pixels × 10 = 130.
  Drag(handle, 3, 0);
  EXPECT_FLOAT_EQ(gauge->GetShapeScale(), 130);
  // The drag changed the scale, not the radius, which stays at its starting value of 1.
  EXPECT_EQ(gauge->GetRadius(), 1);
  // Without a bitmap the size is 0 x 0 and the scale 100.
  gauge->SetShapeImage(false, sSize{64, 32}, 40);
  EXPECT_EQ(gauge->GetShapeSize().x, 0);
  EXPECT_EQ(gauge->GetShapeScale(), 100);
}

TEST_F(AspectRotationGaugeTest, EscapeInTheRotationLabelChangesNothing) {
  gauge->SetRotation(30);
  const int before = changes;
  const sRect r = gauge->GetLayout().RotationLabel;
  ASSERT_GT(r.x1, r.x0);
  const QPoint at((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  ASSERT_EQ(gauge->GetAreaType(at), arRotationLabel);
  SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(at));
  SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(at));
  ASSERT_TRUE(gauge->IsEditing());
  EXPECT_EQ(gauge->GetEdit().Associate(), &gauge->RotationModel());
  // The typed value is applied while typing, before it is accepted.
  TypeChars(top, "75");
  EXPECT_EQ(gauge->GetRotation(), 75);  // the gauge follows the typing
  TypeKey(top, Qt::Key_Escape);
  EXPECT_FALSE(gauge->IsEditing());
  EXPECT_EQ(gauge->GetRotation(), 30);
  EXPECT_GT(changes, before);  // the typing and its undoing were told

  // Accepted, the typed value stays; 190 wraps to -170.
  SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(at));
  // A second press and release opens the edit again.
  SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(at));
  ASSERT_TRUE(gauge->IsEditing());
  TypeChars(top, "190");
  TypeKey(top, Qt::Key_Return);
  EXPECT_FALSE(gauge->IsEditing());
  EXPECT_EQ(gauge->GetRotation(), -170);
}

TEST_F(AspectRotationGaugeTest, ButtonsAndDoubleClick) {
  gauge->SetSupportDrop(true);
  std::vector<QPoint> asked;
  gauge->OnShowPopupForm = [&](TAspectRotation&, int x, int y) { asked.emplace_back(x, y); };
  int drawn = 0;
  gauge->OnDrawPreview = [&](TAspectRotation& g) {
    ++drawn;
    EXPECT_EQ(*g.GetWork().Seek(0, 0), Color32White);  // cleared first
  };
  const sRect drop = gauge->GetLayout().DropArrow;
  const QPoint dropAt(drop.x0 + 5, drop.y0 + 5);
  SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(dropAt));
  SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(dropAt));
  ASSERT_EQ(asked.size(), 1u);
  // The popup is asked for at the gauge's left edge, 16 pixels above its 88-pixel bottom, in
  // screen coordinates.
  EXPECT_EQ(asked[0], gauge->mapToGlobal(QPoint(0, 88 - 16)));
  QWidget list;
  // While a popup form is set, pressing the arrow must not ask for another.
  gauge->SetPopupForm(&list);  // open: no second one asked for
  SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(dropAt));
  SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(dropAt));
  EXPECT_EQ(asked.size(), 1u);

  const sRect toggle = gauge->GetLayout().Gradient;
  const QPoint toggleAt(toggle.x0 + 5, toggle.y0 + 5);
  // Turning the gradient on redraws the preview once, and the callback checks that the work
  // surface was cleared to white beforehand.
  SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, Screen(toggleAt));
  SendMouse(top, QEvent::MouseButtonRelease, Qt::LeftButton, Screen(toggleAt));
  EXPECT_TRUE(gauge->GetGradient());
  EXPECT_EQ(drawn, 1);
  // A bitmap nib disables the toggle, which then takes no press.
  gauge->SetShapeImage(true, sSize{64, 32}, 100);
  EXPECT_EQ(gauge->GetGradientState(), gsDisabled);
  // While the toggle is disabled, its rectangle counts as preview.
  EXPECT_EQ(gauge->GetAreaType(toggleAt), arPreview);
  gauge->SetShapeImage(false, sSize{0, 0}, 100);

  // A double-click in the preview resets flatness and rotation.
  gauge->SetAspectRotation(45, 30);
  QWindow* window = top.windowHandle();
  const QPoint at = Screen(QPoint(20, 20));
  const QPointF local = window->mapFromGlobal(at);
  const int t = testsupport::NextInputTimestamp();
  // Two press/release pairs at one point with timestamps t, t+1, t+2 and t+3 are close enough for
  // Qt to report the second press as a double-click. A press carries LeftButton in its state; a
  // release carries no buttons.
  for (int i = 0; i < 2; ++i) {
    qt_handleMouseEvent(window, local, QPointF(at), Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, t + 2 * i);
    qt_handleMouseEvent(window, local, QPointF(at), Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, t + 2 * i + 1);
  }
  QApplication::processEvents();
  EXPECT_EQ(gauge->GetRotation(), 0);
  EXPECT_EQ(gauge->GetAspect(), 0);
}

TEST_F(AspectRotationGaugeTest, ValuesToldAndReadOnly) {
  const int before = changes;
  // The radius already starts at 1 and the flatness at 0, so neither call changes anything or
  // notifies.
  gauge->SetRadius(1);  // unchanged: nothing told
  gauge->SetFlat(0);
  EXPECT_EQ(changes, before);
  gauge->SetFlat(40);
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(gauge->GetFlat(), 40);
  // The added amount is limited to 100.
  gauge->SetAdd(120);
  EXPECT_EQ(gauge->GetAdd(), 100);

  gauge->SetRadius(12);
  // Read-only turns off the standard mouse handling, so the drag below leaves the radius at 12.
  gauge->SetReadOnly(true);
  EXPECT_FALSE(gauge->GetStandardMouseEvents());
  Drag(Rounded(gauge->GetPoints()[0]), 3, 0);
  EXPECT_EQ(gauge->GetRadius(), 12);
  gauge->SetReadOnly(false);
  Drag(Rounded(gauge->GetPoints()[0]), 3, 0);
  EXPECT_EQ(gauge->GetRadius(), 15);

  // Only where a part lies, never while disabled.
  EXPECT_TRUE(gauge->HitTest(QPoint(30, 30)));
  // The bottom-right corner holds no part of the gauge.
  EXPECT_FALSE(gauge->HitTest(QPoint(85, 87)));
  gauge->setEnabled(false);
  EXPECT_FALSE(gauge->HitTest(QPoint(30, 30)));
}

}  // namespace
}  // namespace aspect_rotation_gauge_test
