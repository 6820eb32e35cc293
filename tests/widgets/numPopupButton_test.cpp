#include "gui/widgets/numPopupButton.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <cmath>
#include <memory>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/uiTextQt.h"
#include "main/ui/appearance.h"
#include "main/ui/monitors.h"
#include "main/ui/numPopupLayout.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/showActive.h"
#include "support/scopedLayers.h"
#include "support/windowInput.h"

namespace {

using testsupport::ClickAt;
using testsupport::ScopedMonitors;
using testsupport::SendMouse;
using testsupport::TypeKey;

// The pop-up forms still in existence.
int LiveForms() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (dynamic_cast<TTrackPopupForm*>(w) != nullptr) ++n;
  }
  return n;
}

// Qt's offscreen platform warns at every grab of the mouse; a thousand
// pop-ups would bury the output.
class QuietPlatformWarnings {
 public:
  QuietPlatformWarnings() : previous_(qInstallMessageHandler(&Handler)) {
    previousHandler() = previous_;
  }
  ~QuietPlatformWarnings() { qInstallMessageHandler(previous_); }
  QuietPlatformWarnings(const QuietPlatformWarnings&) = delete;
  QuietPlatformWarnings& operator=(const QuietPlatformWarnings&) = delete;

 private:
  static QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
  static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("This plugin does not support"))) {
      return;
    }
    if (previousHandler() != nullptr) previousHandler()(type, context, text);
  }
  QtMessageHandler previous_;
};

// What waits for the event loop runs, deferred deletions included.
void RunPostedEvents() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// A press that does not come from the user (the hooks do not hear it), as a
// chain of label-edits sends it.
void SendPress(QWidget& target, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(target.mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &press);
}

void TypeChars(QWidget& widget, const char* chars) {
  for (const char* c = chars; *c != 0; ++c)
    TypeKey(widget, Qt::Key(Qt::Key_0 + (*c - '0')), Qt::NoModifier, QString(QChar(*c)));
}

class NumPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallQtAppHooksFeed();
    InstallQtUITextLayer();
    owner.setGeometry(400, 300, 300, 200);
    button.setGeometry(20, 20, 16, 16);
    edit.setGeometry(100, 20, 60, 20);
    next.setGeometry(100, 60, 60, 20);
    model.SetValues(50, 0, 100);
    model.OnChange = [this](TNumMngr& m) { changes.push_back(m.GetValue()); };
    button.SetAssociate(&model);
    edit.SetAssociate(&model);
    next.SetAssociate(&other);
    button.OnPopupOpen = [this](TCustomNumPopupButton&) { ++opened; };
    button.OnPopupClose = [this](TCustomNumPopupButton&) { ++closed; };
    edit.OnPopupOpen = [this](TCustomNumPopupButton&) { ++opened; };
    edit.OnPopupClose = [this](TCustomNumPopupButton&) { ++closed; };
    ASSERT_TRUE(testsupport::ShowActive(owner));
    QCursor::setPos(10, 10);
    base = ApplicationHooks().Depth();
    changes.clear();
  }

  void TearDown() override {
    RunPostedEvents();
    EXPECT_EQ(LiveForms(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(CaptureNumEdit().isHidden());
    EXPECT_EQ(CaptureNumEdit().Associate(), nullptr);
    EXPECT_EQ(ApplicationHooks().Depth(), base);
  }

  // Screen point of a point of a control.
  static QPoint At(const QWidget& w, int x, int y) { return w.mapToGlobal(QPoint(x, y)); }
  void Press(QPoint screen) { SendMouse(owner, QEvent::MouseButtonPress, Qt::LeftButton, screen); }
  void Drag(QPoint screen) { SendMouse(owner, QEvent::MouseMove, Qt::LeftButton, screen); }
  void Release(QPoint screen) {
    SendMouse(owner, QEvent::MouseButtonRelease, Qt::LeftButton, screen);
  }

  QApplication& qtApp = testsupport::EnsureQtApp();
  const TFixedMonitors monitors{{sRect{0, 0, 1024, 768}}};
  ScopedMonitors installed{monitors};
  TManualClock clock{100000};
  TNumMngr model;
  TNumMngr other;
  QWidget owner;
  TCustomNumPopupButton button{&owner};
  TNumLabelEditPopup edit{&owner};
  TNumLabelEditPopup next{&owner};
  std::vector<float> changes;
  int opened = 0;
  int closed = 0;
  size_t base = 0;
};

TEST_F(NumPopupTest, CreatedWithTheirSizesAndLooks) {
  TCustomNumPopupButton plain;
  TNumLabelEditPopup label;
  EXPECT_EQ(plain.size(), QSize(16, 16));
  EXPECT_EQ(plain.Status(), nudInactive);
  EXPECT_EQ(plain.Orientation(), gtHorizontal);
  EXPECT_EQ(label.size(), QSize(60, 20));
  EXPECT_EQ(label.Text(), QStringLiteral("0"));
  EXPECT_EQ(label.FormatString(), "%1.0f");
  EXPECT_EQ(label.MaxLength(), 16);
  // Bound and enabled: at rest.
  EXPECT_EQ(button.Status(), nudNone);
  EXPECT_EQ(edit.Text(), QStringLiteral("50"));
  // A new size lays the parts out again.
  label.resize(80, 24);
  EXPECT_EQ(label.ButtonRect().x0, 58);
  EXPECT_EQ(label.LabelRect().x1, 58);
}

TEST_F(NumPopupTest, PressDragIntoTheVerticalPopupAndReleaseIsOneGesture) {
  button.SetOrientation(gtVertical);
  const QPoint press = At(button, 8, 8);
  Press(press);
  TTrackPopupForm* form = button.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(button.Status(), nudPushed);
  EXPECT_EQ(form->Orientation(), gtVertical);
  EXPECT_EQ(form->TrackBar().GetOrientation(), gtVertical);
  // The slider took the press over.
  EXPECT_EQ(QWidget::mouseGrabber(), &form->TrackBar());
  EXPECT_TRUE(changes.empty());  // opening wrote nothing

  // The thumb lies at the pressed point: 51 pixels up is the top end, 51
  // down the bottom end.
  Drag(press + QPoint(0, -51));
  Drag(press + QPoint(3, 51));
  Drag(press + QPoint(-5, -10));
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0], 100.0f);
  EXPECT_EQ(changes[1], 0.0f);
  EXPECT_NEAR(changes[2], 50.0f + 1000.0f / 102.0f, 1e-3);

  // Released after the drag-close time: accepted, the value stays.
  clock.Advance(1000);
  Release(press + QPoint(-5, -10));
  EXPECT_EQ(button.Form(), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_NEAR(model.GetValue(), changes[2], 0);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(button.Status(), nudNone);  // the pointer is not over it
}

TEST_F(NumPopupTest, AQuickReleaseLeavesThePopupOpenAndEndsTheDrag) {
  button.SetOrientation(gtVertical);
  const QPoint press = At(button, 8, 8);
  Press(press);
  ASSERT_NE(button.Form(), nullptr);
  Drag(press + QPoint(0, -51));
  clock.Advance(300);
  Release(press + QPoint(0, -51));
  TTrackPopupForm* form = button.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_FALSE(form->TrackBar().GetDown());
  // Moves without the button no longer move the value.
  SendMouse(*form, QEvent::MouseMove, Qt::NoButton, press + QPoint(0, 20));
  EXPECT_EQ(changes, (std::vector<float>{100.0f}));
  // Escape: the value it had on opening comes back, told once more.
  TypeKey(*form, Qt::Key_Escape);
  EXPECT_EQ(button.Form(), nullptr);
  EXPECT_EQ(changes, (std::vector<float>{100.0f, 50.0f}));
}

TEST_F(NumPopupTest, TheVerticalPopupPutsTheThumbOfTheValueAtThePressedY) {
  button.SetOrientation(gtVertical);
  const float values[] = {0.0f, 12.5f, 50.0f, 80.0f, 100.0f};
  const int pressYs[] = {2, 8, 13};
  for (float v : values) {
    for (int y : pressYs) {
      model.SetValue(v);
      const QPoint press = At(button, 5, y);
      Press(press);
      TTrackPopupForm* form = button.Form();
      ASSERT_NE(form, nullptr);
      const int raise = TrackPopupRaise(model.GetPosition());
      EXPECT_EQ(form->pos(), QPoint(At(button, 2, 0).x(), press.y() - raise)) << v << " " << y;
      EXPECT_EQ(form->size(), QSize(24, 119));
      // The slider reads the pressed point as the value's position.
      const QPoint inBar = form->TrackBar().mapFromGlobal(press);
      const float read = TrackbarPositionAt(gtVertical, gtTop, 14, 109, inBar.x(), inBar.y());
      EXPECT_NEAR(read, model.GetPosition(), 0.5f / 102.0f + 1e-6f) << v << " " << y;
      TypeKey(*form, Qt::Key_Escape);
      Release(press);
      ASSERT_EQ(button.Form(), nullptr);
    }
  }
}

TEST_F(NumPopupTest, AHorizontalPopupOpensUnderTheButtonAndTakesTheDragOnEntering) {
  const QPoint press = At(button, 8, 8);
  Press(press);
  TTrackPopupForm* form = button.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->pos(), At(button, 0, 16));
  EXPECT_EQ(form->size(), QSize(119, 24));
  EXPECT_EQ(form->TrackBar().GetStoredPosition(), 0.5f);
  // Still over the button: the slider is not pressed yet.
  Drag(At(button, 8, 12));
  EXPECT_TRUE(changes.empty());
  // Down onto the slider (its x = 3 is the low end).
  const QPoint low = form->TrackBar().mapToGlobal(QPoint(3, 5));
  Drag(low);
  EXPECT_EQ(changes, (std::vector<float>{0.0f}));
  // Escape while dragging: the old value back, the slider lets go.
  TypeKey(*form, Qt::Key_Escape);
  EXPECT_EQ(changes, (std::vector<float>{0.0f, 50.0f}));
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  Release(low);
  EXPECT_EQ(closed, 1);
}

TEST_F(NumPopupTest, ASecondPressWhileOpenDoesNothing) {
  const QPoint press = At(button, 8, 8);
  ClickAt(owner, press);  // a quick click: the pop-up stays open
  TTrackPopupForm* form = button.Form();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->isVisible());
  model.SetValue(70);  // changed elsewhere meanwhile
  // A press that reaches the button while its pop-up is open opens nothing
  // and keeps the value to come back to.
  SendPress(button, QPoint(8, 8));
  EXPECT_EQ(button.Form(), form);
  EXPECT_EQ(opened, 1);
  // The user's press on the arrow closes the pop-up as any press outside it
  // does (accepted), and opens no second one.
  ClickAt(owner, press);
  EXPECT_EQ(button.Form(), nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(model.GetValue(), 70.0f);
  // The next press opens it again; Escape then restores what it opened on.
  RunPostedEvents();
  ClickAt(owner, press);
  ASSERT_NE(button.Form(), nullptr);
  EXPECT_EQ(opened, 2);
  model.SetValue(20);
  TypeKey(*button.Form(), Qt::Key_Escape);
  EXPECT_EQ(model.GetValue(), 70.0f);
}

TEST_F(NumPopupTest, ThePopupIsDeletedOnlyAfterItsCloseHasReturned) {
  ClickAt(owner, At(button, 8, 8));
  QPointer<TTrackPopupForm> form = button.Form();
  ASSERT_FALSE(form.isNull());
  bool formAliveInClose = false;
  button.OnPopupClose = [&](TCustomNumPopupButton& b) {
    formAliveInClose = !form.isNull() && b.Form() == form.data();
  };
  // Closed as from its own key handling: the button lets go of it at once,
  // the form itself goes only when the event loop runs again.
  form->ClosePopup();
  EXPECT_TRUE(formAliveInClose);
  EXPECT_EQ(button.Form(), nullptr);
  ASSERT_FALSE(form.isNull());
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->Down());
  RunPostedEvents();
  EXPECT_TRUE(form.isNull());
  // Escape closes it from inside the form's hook the same way.
  ClickAt(owner, At(button, 8, 8));
  form = button.Form();
  ASSERT_FALSE(form.isNull());
  TypeKey(*form, Qt::Key_Escape);
  RunPostedEvents();
  EXPECT_TRUE(form.isNull());
}

TEST_F(NumPopupTest, AThousandPopupsOpenAndCloseClean) {
  const QuietPlatformWarnings quiet;
  const QPoint press = At(button, 8, 8);
  for (int i = 0; i < 1000; ++i) {
    Press(press);
    ASSERT_NE(button.Form(), nullptr) << i;
    Drag(button.Form()->TrackBar().mapToGlobal(QPoint(3 + i % 100, 5)));
    TTrackPopupForm& form = *button.Form();
    if (i % 2 == 0) {
      TypeKey(form, Qt::Key_Escape);  // cancelled: the value comes back
      Release(press);
    } else {
      clock.Advance(1000);
      Release(press);  // accepted
    }
    ASSERT_EQ(button.Form(), nullptr) << i;
    model.SetValue(50);
    RunPostedEvents();
  }
  EXPECT_EQ(opened, 1000);
  EXPECT_EQ(closed, 1000);
  EXPECT_EQ(LiveForms(), 0);
  EXPECT_EQ(ApplicationHooks().Depth(), base);
}

TEST_F(NumPopupTest, OpeningWritesNothingBackThroughTheFilters) {
  // Filters that are each other's inverse only up to rounding: reading the
  // model into the slider must not move the model.
  button.OnInFilter = [](const QWidget&, float& p) { p = std::sqrt(p); };
  button.OnOutFilter = [](const QWidget&, float& p) { p = p * p; };
  const float values[] = {3.0f, 7.0f, 37.0f, 51.0f, 77.0f};
  for (float v : values) {
    model.SetValue(v);
    changes.clear();
    ClickAt(owner, At(button, 8, 8));
    ASSERT_NE(button.Form(), nullptr);
    EXPECT_TRUE(changes.empty()) << v;
    EXPECT_EQ(model.GetValue(), v);
    EXPECT_EQ(button.Form()->TrackBar().GetStoredPosition(), std::sqrt(v / 100.0f)) << v;
    TypeKey(*button.Form(), Qt::Key_Tab);  // accepted
    EXPECT_EQ(button.Form(), nullptr);
    RunPostedEvents();
  }
  // A drag goes through the out-filter: the middle of the slider is a
  // quarter of the range.
  const QPoint press = At(button, 8, 8);
  Press(press);
  const QPoint mid = button.Form()->TrackBar().mapToGlobal(QPoint(3 + 50, 5));
  Drag(mid);
  EXPECT_FLOAT_EQ(model.GetValue(), 25.0f);
  TypeKey(*button.Form(), Qt::Key_Escape);
  Release(mid);
}

TEST_F(NumPopupTest, HoverAndTheLookFollowTheState) {
  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(At(button, 4, 4)));
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_TRUE(button.Hover());
  EXPECT_EQ(button.Status(), nudHot);
  // Open: pushed; closed with the pointer over the button: hot again.
  QCursor::setPos(At(button, 4, 4));
  ClickAt(owner, At(button, 4, 4));
  EXPECT_EQ(button.Status(), nudPushed);
  TypeKey(*button.Form(), Qt::Key_Return);
  EXPECT_EQ(button.Status(), nudHot);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.Status(), nudNone);
  button.setEnabled(false);
  EXPECT_EQ(button.Status(), nudInactive);
  button.setEnabled(true);
  button.SetAssociate(nullptr);
  EXPECT_EQ(button.Status(), nudInactive);
}

TEST_F(NumPopupTest, WithoutAModelReadOnlyOrDisabledNothingOpens) {
  struct Case {
    const char* what;
    std::function<void()> set, reset;
  };
  const Case cases[] = {
      {"no model",
       [&] {
         button.SetAssociate(nullptr);
         edit.SetAssociate(nullptr);
       },
       [&] {
         button.SetAssociate(&model);
         edit.SetAssociate(&model);
       }},
      {"read-only",
       [&] {
         button.SetReadOnly(true);
         edit.SetReadOnly(true);
       },
       [&] {
         button.SetReadOnly(false);
         edit.SetReadOnly(false);
       }},
      {"disabled",
       [&] {
         button.setEnabled(false);
         edit.setEnabled(false);
       },
       [&] {
         button.setEnabled(true);
         edit.setEnabled(true);
       }},
  };
  for (const Case& c : cases) {
    c.set();
    int downs = 0;
    button.OnMouseDown = [&](TCustomNumPopupButton&, Qt::MouseButton, Qt::KeyboardModifiers, int,
                             int) { ++downs; };
    ClickAt(owner, At(button, 8, 8));
    ClickAt(owner, At(edit, 50, 10));  // the arrow
    ClickAt(owner, At(edit, 20, 10));  // the number
    EXPECT_EQ(button.Form(), nullptr) << c.what;
    EXPECT_EQ(edit.Form(), nullptr) << c.what;
    EXPECT_TRUE(CaptureNumEdit().isHidden()) << c.what;
    EXPECT_EQ(opened, 0) << c.what;
    // A read-only or disabled control hears no press at all.
    EXPECT_EQ(downs, std::string(c.what) == "no model" ? 1 : 0) << c.what;
    c.reset();
    button.OnMouseDown = nullptr;
  }
  EXPECT_TRUE(changes.empty());
}

TEST_F(NumPopupTest, ALabelWithoutAModelShowsZeroInItsFormatAndAGreyArrow) {
  TNumLabelEditPopup label(&owner);
  label.setGeometry(20, 120, 60, 20);
  label.SetFormatString("%1.1f");
  EXPECT_EQ(label.Text(), QStringLiteral("0.0"));
  EXPECT_EQ(label.Status(), nudInactive);
  label.show();
  const QImage picture = label.grab().toImage();
  // The arrow's tip at the middle of the arrow part (50, 10).
  EXPECT_EQ(picture.pixelColor(51, 10).rgb() & 0xFFFFFF, uint32_t(SysColor32GrayText.r) << 16 |
                                                             uint32_t(SysColor32GrayText.g) << 8 |
                                                             SysColor32GrayText.b);
  // Bound: the number, the arrow in the text colour.
  label.SetAssociate(&model);
  EXPECT_EQ(label.Text(), QStringLiteral("50.0"));
  const QImage bound = label.grab().toImage();
  EXPECT_EQ(bound.pixelColor(51, 10).rgb() & 0xFFFFFF, uint32_t(SysColor32WindowText.r) << 16 |
                                                           uint32_t(SysColor32WindowText.g) << 8 |
                                                           SysColor32WindowText.b);
  // The number is drawn on the right of its area: ink in the right half,
  // none in the left.
  auto inked = [&](int x0, int x1) {
    for (int y = 2; y < 18; ++y) {
      for (int x = x0; x < x1; ++x) {
        const QColor c = bound.pixelColor(x, y);
        if (c.red() < 128 && c.green() < 128 && c.blue() < 128) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inked(22, 42));
  EXPECT_FALSE(inked(2, 12));
}

TEST_F(NumPopupTest, ClickingTheNumberEditsInPlaceAndClickingTheArrowPopsUp) {
  int enters = 0;
  int exits = 0;
  edit.OnEditEnter = [&](TCustomNumLabelEditPopup&) { ++enters; };
  edit.OnEditExit = [&](TCustomNumLabelEditPopup&) { ++exits; };
  ClickAt(owner, At(edit, 20, 10));
  TCaptureNumEdit& capture = CaptureNumEdit();
  ASSERT_FALSE(capture.isHidden());
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(capture.parentWidget(), &owner);
  EXPECT_EQ(capture.geometry(), QRect(102, 22, 40, 16));  // over the number
  EXPECT_FALSE(capture.hasFrame());
  EXPECT_EQ(capture.Associate(), &model);
  EXPECT_EQ(capture.maxLength(), 16);
  EXPECT_EQ(capture.text(), QStringLiteral("50"));
  EXPECT_EQ(edit.Form(), nullptr);
  // Busy while the edit is open: the arrow opens nothing.
  SendPress(edit, QPoint(50, 10));
  EXPECT_EQ(edit.Form(), nullptr);
  TypeChars(capture, "75");
  TypeKey(capture, Qt::Key_Return);
  EXPECT_TRUE(capture.isHidden());
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(model.GetValue(), 75.0f);
  EXPECT_EQ(edit.Text(), QStringLiteral("75"));

  // The arrow part opens the pop-up instead.
  const QPoint arrow = At(edit, 50, 10);
  Press(arrow);
  ASSERT_NE(edit.Form(), nullptr);
  EXPECT_TRUE(CaptureNumEdit().isHidden());
  EXPECT_EQ(edit.Form()->pos(), At(edit, 0, 20));
  TypeKey(*edit.Form(), Qt::Key_Escape);
  Release(arrow);
  EXPECT_EQ(edit.Form(), nullptr);
}

TEST_F(NumPopupTest, AcceptingAValueLongerThanTheEditKeepsIt) {
  // 1e20f formats to 21 digits, 100000002004087734272; the edit keeps 16.
  model.SetValueMax(1e20f);
  model.SetValue(1e20f);
  ClickAt(owner, At(edit, 20, 10));
  TCaptureNumEdit& capture = CaptureNumEdit();
  ASSERT_FALSE(capture.isHidden());
  EXPECT_EQ(capture.text(), QStringLiteral("1000000020040877"));
  TypeKey(capture, Qt::Key_Return);
  EXPECT_TRUE(capture.isHidden());
  EXPECT_EQ(model.GetValue(), 1e20f);
}

TEST_F(NumPopupTest, EscapeInTheEditRestoresTheValueWithOneMoreChange) {
  ClickAt(owner, At(edit, 20, 10));
  TCaptureNumEdit& capture = CaptureNumEdit();
  ASSERT_FALSE(capture.isHidden());
  TypeChars(capture, "9");  // the model follows the typing
  EXPECT_EQ(model.GetValue(), 9.0f);
  TypeKey(capture, Qt::Key_Escape);
  EXPECT_TRUE(capture.isHidden());
  EXPECT_EQ(model.GetValue(), 50.0f);
  EXPECT_EQ(changes, (std::vector<float>{9.0f, 50.0f}));
  EXPECT_EQ(edit.Text(), QStringLiteral("50"));
}

TEST_F(NumPopupTest, TabOpensTheNextEditOfTheChain) {
  edit.SetTabNext(&next);
  next.SetTabPrev(&edit);
  other.SetValues(5, 0, 10);
  ClickAt(owner, At(edit, 20, 10));
  TCaptureNumEdit& capture = CaptureNumEdit();
  TypeChars(capture, "60");
  TypeKey(capture, Qt::Key_Tab);
  EXPECT_EQ(model.GetValue(), 60.0f);
  ASSERT_FALSE(capture.isHidden());
  EXPECT_EQ(capture.Associate(), &other);
  EXPECT_EQ(capture.geometry().topLeft(), QPoint(102, 62));
  TypeKey(capture, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(capture.Associate(), &model);
  // The end of the chain closes.
  TypeKey(capture, Qt::Key_Tab);
  EXPECT_EQ(capture.Associate(), &other);
  TypeKey(capture, Qt::Key_Tab);
  EXPECT_TRUE(capture.isHidden());
}

TEST_F(NumPopupTest, AButtonGoingWhileItsPopupIsOpenClosesIt) {
  auto doomed = std::make_unique<TNumLabelEditPopup>(&owner);
  doomed->setGeometry(20, 120, 60, 20);
  doomed->SetAssociate(&model);
  doomed->show();
  int doomedClosed = 0;
  doomed->OnPopupClose = [&](TCustomNumPopupButton&) { ++doomedClosed; };
  const QPoint press = At(*doomed, 50, 10);
  Press(press);
  ASSERT_NE(doomed->Form(), nullptr);
  Drag(doomed->Form()->TrackBar().mapToGlobal(QPoint(3, 5)));
  EXPECT_EQ(model.GetValue(), 0.0f);
  doomed.reset();
  EXPECT_EQ(doomedClosed, 1);
  EXPECT_EQ(model.GetValue(), 50.0f);  // not accepted: the value came back
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(ApplicationHooks().Depth(), base);
  Release(press);
  EXPECT_EQ(model.AssociateCount(), 2);  // the button and the label-edit
}

TEST_F(NumPopupTest, AModelGoingWhileThePopupIsOpenLeavesNothingBehind) {
  auto gone = std::make_unique<TNumMngr>();
  gone->SetValues(5, 0, 10);
  button.SetAssociate(gone.get());
  const QPoint press = At(button, 8, 8);
  Press(press);
  ASSERT_NE(button.Form(), nullptr);
  gone.reset();
  EXPECT_EQ(button.Associate(), nullptr);
  EXPECT_EQ(button.Form()->Associate(), nullptr);
  EXPECT_EQ(button.Status(), nudInactive);
  Drag(button.Form()->TrackBar().mapToGlobal(QPoint(30, 5)));  // writes no model
  TypeKey(*button.Form(), Qt::Key_Escape);
  Release(press);
  EXPECT_EQ(button.Form(), nullptr);
  EXPECT_EQ(closed, 1);
}

}  // namespace
