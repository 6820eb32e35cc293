#include "gui/mainwindow/inputRoutingFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>
#include <array>
#include <atomic>

#include "gui/base/qtKeys.h"
#include "gui/docwindow/tabletAdapter.h"
#include "gui/widgets/captureEdit.h"
#include "main/docwindow/inputHost.h"
#include "main/system/virtualKeys.h"
#include "main/raster/vclUtil.h"
#include "main/system/system.h"
#include "main/ui/appHooks.h"

namespace {

uint32_t ModifierOfKey(uint16_t AKey) {
  switch (AKey) {
    case kVkShift:
      return ssShift;
    case kVkControl:
      return ssCtrl;
    case kVkMenu:
      return ssAlt;
    default:
      return 0;
  }
}

// The held keys and mouse buttons by virtual-key code, written on the
// thread of the windows, read on any.
std::array<std::atomic<uint8_t>, 256> gHeld{};
// The routing filters alive that installed the key state.
int gKeyStateOwners = 0;

void SetHeld(uint16_t AKey, bool AHeld) {
  if (AKey < gHeld.size()) gHeld[AKey].store(AHeld ? 0x80 : 0, std::memory_order_relaxed);
}

void ReleaseAll() {
  for (std::atomic<uint8_t>& k : gHeld) k.store(0, std::memory_order_relaxed);
}

// A key message as it changes the state: the key itself, and Shift, Ctrl
// and Alt as the message has them (a modifier pressed or released while the
// program did not hear it is right again with the next key).
void NoteKey(const SRoutedMessage& AMsg) {
  const bool down = AMsg.Kind == TRoutedKind::KeyDown || AMsg.Kind == TRoutedKind::SysKeyDown;
  SetHeld(AMsg.Key, down);
  SetHeld(kVkShift, (AMsg.Shift & ssShift) != 0);
  SetHeld(kVkControl, (AMsg.Shift & ssCtrl) != 0);
  SetHeld(kVkMenu, (AMsg.Shift & ssAlt) != 0);
}

void NoteButtons(Qt::MouseButtons AButtons) {
  SetHeld(kVkLButton, (AButtons & Qt::LeftButton) != 0);
  SetHeld(kVkRButton, (AButtons & Qt::RightButton) != 0);
  SetHeld(kVkMButton, (AButtons & Qt::MiddleButton) != 0);
}

}  // namespace

uint8_t RoutedKeyState(int32_t AVirtualKey) {
  if (AVirtualKey < 0 || size_t(AVirtualKey) >= gHeld.size()) return 0;
  return gHeld[size_t(AVirtualKey)].load(std::memory_order_relaxed);
}

TFocusKind FocusKindOf(const QObject* AFocus) {
  if (AFocus == nullptr) return TFocusKind::Other;
  if (dynamic_cast<const TCaptureNumEdit*>(AFocus) != nullptr) return TFocusKind::CaptureNumEdit;
  // Every edit of the program is a line edit: the toolkit's edits and
  // numeric edits, the lists' name box, the dialogs' fields.
  if (qobject_cast<const QLineEdit*>(AFocus) != nullptr) return TFocusKind::Edit;
  // A page widget gives its focus to its tab bar.
  if (qobject_cast<const QTabWidget*>(AFocus) != nullptr) return TFocusKind::PageControl;
  if (const auto* bar = qobject_cast<const QTabBar*>(AFocus);
      bar != nullptr && qobject_cast<const QTabWidget*>(bar->parent()) != nullptr)
    return TFocusKind::PageControl;
  return TFocusKind::Other;
}

bool IsDocumentTarget(const QObject* ATarget, const QWidget* AActiveDocument,
                      const QWidget* AMainWindow) {
  const auto* w = qobject_cast<const QWidget*>(ATarget);
  if (w == nullptr) return false;
  if (AMainWindow != nullptr && w == AMainWindow) return true;
  if (AActiveDocument != nullptr) {
    // The document window is its sub-window, frame and all.
    const QWidget* root = AActiveDocument;
    for (const QWidget* p = AActiveDocument->parentWidget(); p != nullptr; p = p->parentWidget()) {
      if (qobject_cast<const QMdiSubWindow*>(p) != nullptr) {
        root = p;
        break;
      }
    }
    if (w == root || root->isAncestorOf(w)) return true;
  }
  if (qobject_cast<const QMdiArea*>(w) != nullptr) return true;
  const auto* area = qobject_cast<const QMdiArea*>(w->parentWidget());
  return area != nullptr && area->viewport() == w;
}

bool PointOverDocumentClient(const QWidget& ADocument, const QWidget* AMainWindow,
                             TPoint AScreen) {
  const QPoint p(AScreen.x, AScreen.y);
  if (QApplication::widgetAt(p) != &ADocument) return false;
  if (!IsDocumentTarget(QApplication::activeWindow(), &ADocument, AMainWindow)) return false;
  return ADocument.rect().contains(ADocument.mapFromGlobal(p));
}

bool KeyMessageFromQt(const QKeyEvent& AEvent, SRoutedMessage& AMsg) {
  const bool press = AEvent.type() == QEvent::KeyPress;
  if (!press && AEvent.type() != QEvent::KeyRelease) return false;
  // A held key repeats as presses; the toolkit puts a release before each,
  // which the key never made.
  if (!press && AEvent.isAutoRepeat()) return false;
  const uint16_t vk = VirtualKeyFromQtEvent(AEvent, KeyLayoutOfEvent(AEvent, CurrentKeyLayout()));
  if (vk == 0) return false;

  // The state once the message has come: a modifier key is held from its
  // press on and no longer after its release, whatever the event reports.
  uint32_t shift = ShiftStateFromQt(AEvent.modifiers());
  const uint32_t own = ModifierOfKey(vk);
  shift = press ? (shift | own) : (shift & ~own);
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  if ((buttons & Qt::LeftButton) != 0) shift |= ssLeft;
  if ((buttons & Qt::RightButton) != 0) shift |= ssRight;
  if ((buttons & Qt::MiddleButton) != 0) shift |= ssMiddle;

  // Keys typed with Alt held, Alt itself and F10 are the system's keys; with
  // Ctrl held too (Ctrl+Alt, as AltGr also types) the key is an ordinary one.
  const bool system = ((shift & ssAlt) != 0 && (shift & ssCtrl) == 0) || vk == kVkF10;
  AMsg = SRoutedMessage{};
  if (press)
    AMsg.Kind = system ? TRoutedKind::SysKeyDown : TRoutedKind::KeyDown;
  else
    AMsg.Kind = system ? TRoutedKind::SysKeyUp : TRoutedKind::KeyUp;
  AMsg.Key = vk;
  AMsg.Data = press && AEvent.isAutoRepeat() ? kKeyDataRepeat : 0;
  AMsg.Shift = shift;
  if (press) AMsg.Text = AEvent.text().toStdU16String();
  return true;
}

TInputRoutingFilter::TInputRoutingFilter(IInputRoutingHost& AHost, QObject* AParent)
    : QObject(AParent),
      FHost(AHost),
      FRouter(AHost),
      FTabletPoster(new TTabletMessagePoster(
          [this](const TTabletMessage& AMsg) { TabletMessage(AMsg); }, this)),
      FHooksDepth(ApplicationHooks().Depth()) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  // Without it every key and button reads as up, and a shortcut bound with
  // Shift, Ctrl or Alt never matches. A state installed before (a test's)
  // stays.
  const platform::KeyStateHook previous = platform::SetKeyStateHook(&RoutedKeyState);
  if (previous == nullptr || previous == &RoutedKeyState) {
    if (gKeyStateOwners++ == 0) ReleaseAll();
    FOwnsKeyState = true;
  } else {
    (void)platform::SetKeyStateHook(previous);
  }
}

TInputRoutingFilter::~TInputRoutingFilter() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  if (FOwnsKeyState && --gKeyStateOwners == 0) {
    const platform::KeyStateHook current = platform::SetKeyStateHook(nullptr);
    if (current != &RoutedKeyState) (void)platform::SetKeyStateHook(current);
    ReleaseAll();
  }
}

ITabletMessageTarget& TInputRoutingFilter::TabletTarget() { return *FTabletPoster; }

bool TInputRoutingFilter::Suspended() const { return ApplicationHooks().Depth() > FHooksDepth; }

void TInputRoutingFilter::TabletMessage(const TTabletMessage& AMsg) {
  if (Suspended()) return;
  (void)FRouter.AppTabletMessage(AMsg);
}

bool TInputRoutingFilter::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  if (type == QEvent::ApplicationDeactivate) {
    // Whatever is released elsewhere is never heard here.
    ReleaseAll();
    return false;
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
      type == QEvent::MouseButtonDblClick) {
    if (AEvent->spontaneous() && AWatched->isWindowType())
      NoteButtons(static_cast<const QMouseEvent*>(AEvent)->buttons());
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel)
    return false;
  // The user's own events, heard once each: where they enter the program,
  // at a window, before a widget has them. What the program sends to a
  // widget is not the user's.
  if (!AEvent->spontaneous() || !AWatched->isWindowType()) return false;

  SRoutedMessage msg;
  if (type == QEvent::Wheel) {
    if (Suspended()) return false;
    msg.Kind = TRoutedKind::MouseWheel;
    msg.Focus = FocusKindOf(QApplication::focusWidget());
    return FRouter.AppMessage(msg);
  }
  if (!KeyMessageFromQt(static_cast<const QKeyEvent&>(*AEvent), msg)) return false;
  // The state follows every key, routed or not.
  NoteKey(msg);
  if (Suspended()) return false;
  // The widget the window gives the key to.
  QObject* target = QWidget::keyboardGrabber();
  if (target == nullptr) target = static_cast<QWindow*>(AWatched)->focusObject();
  msg.TargetIsDocument =
      IsDocumentTarget(target, FHost.activeDocumentWidget(), FHost.mainWindowWidget());
  const QWidget* active = QApplication::activeWindow();
  msg.ActiveIsToolWindow = active != nullptr && FHost.toolWindowHasWindow(active);
  msg.Focus = FocusKindOf(target);
  return FRouter.AppMessage(msg);
}
