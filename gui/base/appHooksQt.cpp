#include "gui/base/appHooksQt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>

#include "gui/base/qtKeys.h"
#include "main/system/virtualKeys.h"

namespace {

TAppMessageKind MouseKind(QEvent::Type type, Qt::MouseButton button) {
  const bool left = button == Qt::LeftButton;
  const bool right = button == Qt::RightButton;
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      return left ? TAppMessageKind::LeftDown
                  : (right ? TAppMessageKind::RightDown : TAppMessageKind::Other);
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
      return left ? TAppMessageKind::LeftUp
                  : (right ? TAppMessageKind::RightUp : TAppMessageKind::Other);
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
      return TAppMessageKind::MouseMove;
    default:
      // A double click comes after its own press, which was heard.
      return TAppMessageKind::Other;
  }
}

// What makes one user event the same one as it passes from the window to
// the widget and on to the parents: Qt makes a new event object on the way.
struct EventKey {
  QEvent::Type type = QEvent::None;
  quint64 timestamp = 0;
  TAppMessage msg;
  bool autoRepeat = false;

  bool operator==(const EventKey& o) const {
    return type == o.type && timestamp == o.timestamp && msg.Kind == o.msg.Kind &&
           msg.ScreenPos.x == o.msg.ScreenPos.x && msg.ScreenPos.y == o.msg.ScreenPos.y &&
           msg.NonClient == o.msg.NonClient && msg.Key == o.msg.Key && msg.Shift == o.msg.Shift &&
           autoRepeat == o.autoRepeat;
  }
};

class AppHooksFeed : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ApplicationStateChange) {
      // The application as a whole lost the activation (only the
      // application hears this event, once per change).
      if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
          Qt::ApplicationActive) {
        ApplicationHooks().Deactivate();
      }
      return false;
    }
    if (!event->spontaneous()) return QObject::eventFilter(watched, event);
    TAppMessage msg;
    if (!AppMessageFromQt(*event, msg)) {
      // Another input event between two alike (the release between two
      // presses of one key) makes the second a new event.
      if (event->isInputEvent()) haveLast_ = false;
      return false;
    }
    const auto* input = static_cast<const QInputEvent*>(event);
    EventKey key{event->type(), input->timestamp(), msg, false};
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      key.autoRepeat = static_cast<const QKeyEvent*>(event)->isAutoRepeat();
    }
    if (haveLast_ && key == last_) return false;
    last_ = key;
    haveLast_ = true;

    bool handled = false;
    if (event->type() == QEvent::ShortcutOverride) {
      ApplicationHooks().ShortCut(msg, handled);
      // An accepted override tells Qt that the key is wanted as a key, so
      // no shortcut fires for it.
      if (handled) event->accept();
    } else {
      ApplicationHooks().Message(msg, handled);
    }
    return handled;
  }

 private:
  EventKey last_;
  bool haveLast_ = false;
};

}  // namespace

bool AppMessageFromQt(const QEvent& Event, TAppMessage& Msg) {
  switch (Event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseMove: {
      const auto& mouse = static_cast<const QMouseEvent&>(Event);
      const TAppMessageKind kind = MouseKind(Event.type(), mouse.button());
      if (kind == TAppMessageKind::Other) return false;
      const QPoint global = mouse.globalPosition().toPoint();
      Msg = TAppMessage{};
      Msg.Kind = kind;
      Msg.ScreenPos = TPoint{global.x(), global.y()};
      Msg.NonClient = Event.type() == QEvent::NonClientAreaMouseButtonPress ||
                      Event.type() == QEvent::NonClientAreaMouseButtonRelease ||
                      Event.type() == QEvent::NonClientAreaMouseMove;
      Msg.Shift = ShiftStateFromQt(mouse.modifiers());
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
      const auto& key = static_cast<const QKeyEvent&>(Event);
      Msg = TAppMessage{};
      Msg.Key = VirtualKeyFromQtEvent(key, KeyLayoutOfEvent(key, CurrentKeyLayout()));
      Msg.Shift = ShiftStateFromQt(key.modifiers());
      // Keys typed with Alt held, and F10, are the system's keys.
      const bool system = (key.modifiers() & Qt::AltModifier) != 0 || Msg.Key == kVkF1 + 9;
      Msg.Kind = system ? TAppMessageKind::SysKeyDown : TAppMessageKind::KeyDown;
      return true;
    }
    default:
      return false;
  }
}

void InstallQtAppHooksFeed() {
  static QPointer<AppHooksFeed> feed;
  if (feed != nullptr || QCoreApplication::instance() == nullptr) return;
  feed = new AppHooksFeed(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(feed);
}
