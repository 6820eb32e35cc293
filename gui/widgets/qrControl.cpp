#include "gui/widgets/qrControl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "gui/base/ttcQt.h"
#include "main/ui/memoryGraphic.h"

TQrGraphicControl::TQrGraphicControl(QWidget* AParent) : QWidget(AParent) {
  setAttribute(Qt::WA_Hover, false);
  setMouseTracking(true);
}

bool TQrGraphicControl::HitTest(const QPoint& APos) const { return rect().contains(APos); }

void TQrGraphicControl::SetHint(const QString& AHint) {
  FHint = AHint;
  setToolTip(GetShortHint(AHint));
  setStatusTip(GetLongHint(AHint));
}

void TQrGraphicControl::paintEvent(QPaintEvent* /*Event*/) {
  const TMemoryGraphic* image = GetDisplayImage();
  if (image == nullptr || !image->GetPrepared()) return;
  // A plain copy, as a surface drawn onto a window always is: the alpha the
  // drawing left behind does not show.
  QPainter painter(this);
  QtPainterDC dc(painter);
  (void)image->Draw(dc, 0, 0, image->Width(), image->Height(), 0, 0);
}

namespace {

bool IsMouseButtonEvent(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
         t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove;
}

// The widget of Parent's children stacked below Skip that has PosInParent,
// looked for from the nearest down; a toolkit control counts only where its
// own hit test says yes.
QWidget* WidgetBeneath(QWidget& Parent, const QWidget* Skip, const QPoint& PosInParent) {
  const QObjectList& kids = Parent.children();
  int i = int(kids.indexOf(const_cast<QWidget*>(Skip)));
  while (--i >= 0) {
    auto* w = qobject_cast<QWidget*>(kids[i]);
    if (w == nullptr || w->isHidden() || w->isWindow() || !w->geometry().contains(PosInParent)) {
      continue;
    }
    const QPoint local = w->mapFromParent(PosInParent);
    if (auto* control = dynamic_cast<TQrGraphicControl*>(w)) {
      if (!control->HitTest(local)) continue;
    }
    QWidget* inner = w->childAt(local);
    return inner != nullptr ? inner : w;
  }
  return nullptr;
}

}  // namespace

bool TQrGraphicControl::ForwardMiss(QMouseEvent& Event) {
  QWidget* target = nullptr;
  if (Event.type() == QEvent::MouseButtonPress || Event.type() == QEvent::MouseButtonDblClick) {
    QWidget* parent = parentWidget();
    if (parent == nullptr) return false;
    target = WidgetBeneath(*parent, this, mapToParent(Event.position().toPoint()));
    FForwardTarget = target;
  } else {
    target = FForwardTarget.data();
  }
  if (Event.type() == QEvent::MouseButtonRelease) FForwardTarget = nullptr;
  if (target == nullptr) return false;
  QMouseEvent copy(Event.type(), QPointF(target->mapFromGlobal(Event.globalPosition())),
                   Event.scenePosition(), Event.globalPosition(), Event.button(), Event.buttons(),
                   Event.modifiers(), Event.pointingDevice());
  QCoreApplication::sendEvent(target, &copy);
  return true;
}

bool TQrGraphicControl::event(QEvent* Event) {
  if (IsMouseButtonEvent(Event->type())) {
    auto& mouse = static_cast<QMouseEvent&>(*Event);
    const bool pressLike = Event->type() == QEvent::MouseButtonPress ||
                           Event->type() == QEvent::MouseButtonDblClick;
    // A press decides who gets the whole gesture; a plain move over a miss
    // (no button) stays with the control, which shows no hover there.
    if (pressLike) FMissGesture = !HitTest(mouse.position().toPoint());
    const bool miss = FMissGesture;
    if (Event->type() == QEvent::MouseButtonRelease) FMissGesture = false;
    if (miss) {
      if (!ForwardMiss(mouse)) {
        // Nothing beneath among the siblings: the parent gets it, as Qt
        // hands on an ignored mouse event.
        Event->ignore();
        return false;
      }
      return true;
    }
  }
  return QWidget::event(Event);
}

void TQrGraphicControl::enterEvent(QEnterEvent* Event) {
  QWidget::enterEvent(Event);
  MouseEnter();
}

void TQrGraphicControl::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  MouseLeave();
}

bool IsControlUsable(const QWidget* AControl) {
  if (AControl == nullptr || AControl->isHidden() || !AControl->isEnabled()) return false;
  const auto* control = dynamic_cast<const TQrGraphicControl*>(AControl);
  return control == nullptr || control->GetStandardMouseEvents();
}

namespace {

void TellSiblingsTheMouseLeft(QWidget& AControl) {
  QWidget* parent = AControl.parentWidget();
  if (parent == nullptr) return;
  // Copied first: a leave handler may add or remove children.
  const QObjectList kids = parent->children();
  for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
    auto* w = qobject_cast<QWidget*>(*it);
    if (w == nullptr || w == &AControl || w->isWindow()) continue;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
  }
}

}  // namespace

bool HotTrackCheck(const QWidget* AControl) {
  return IsControlUsable(AControl) && QWidget::mouseGrabber() == nullptr;
}

bool HotTrackEnter(QWidget* AControl) {
  if (!HotTrackCheck(AControl)) return false;
  TellSiblingsTheMouseLeft(*AControl);
  return true;
}

bool HotTrackEnterAnyCapture(QWidget* AControl) {
  if (!IsControlUsable(AControl)) return false;
  TellSiblingsTheMouseLeft(*AControl);
  return true;
}

QString GetShortHint(const QString& AHint) {
  const qsizetype bar = AHint.indexOf(u'|');
  return bar < 0 ? AHint : AHint.left(bar);
}

QString GetLongHint(const QString& AHint) {
  const qsizetype bar = AHint.indexOf(u'|');
  return bar < 0 ? AHint : AHint.mid(bar + 1);
}

bool IsCheckBoxSpaceKey(const QObject* AWatched, const QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  return (type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
         qobject_cast<const QCheckBox*>(AWatched) != nullptr &&
         static_cast<const QKeyEvent*>(AEvent)->key() == Qt::Key_Space;
}
