/*
 * Finds the drag target under a screen point. Qt's widgetAt is asked first, and when it finds
 * nothing the shown top-level windows are scanned. From there the walk goes up through the
 * parents, stopping at the window. Each widget counts as a target itself, or through a non-widget
 * child object that implements TQrDragTarget.
 */
#include "gui/lists/listDrag.h"

#include <QApplication>
#include <QWidget>

namespace {

// The widget under a screen point among the shown top-level windows, for
// platforms that cannot say which window lies there.
QWidget* WidgetAtByScan(const QPoint& ScreenPos) {
  const QWidgetList tops = QApplication::topLevelWidgets();
  // The list is walked from its end, so the last listed window that contains the point is taken,
  // then its child under the point or the window itself.
  for (auto it = tops.crbegin(); it != tops.crend(); ++it) {
    QWidget* top = *it;
    if (!top->isVisible() || !top->geometry().contains(ScreenPos)) continue;
    QWidget* child = top->childAt(top->mapFromGlobal(ScreenPos));
    return child != nullptr ? child : top;
  }
  return nullptr;
}

}  // namespace

TQrDragTarget* QrDragTargetOf(QWidget* AWidget) {
  if (AWidget == nullptr) return nullptr;
  if (auto* target = dynamic_cast<TQrDragTarget*>(AWidget)) return target;
  for (QObject* child : AWidget->children()) {
    if (child->isWidgetType()) continue;
    if (auto* target = dynamic_cast<TQrDragTarget*>(child)) return target;
  }
  return nullptr;
}

TQrDragTarget* QrDragTargetAt(const QPoint& ScreenPos, QWidget** Widget, QPoint* LocalPos) {
  QWidget* w = QApplication::widgetAt(ScreenPos);
  if (w == nullptr) w = WidgetAtByScan(ScreenPos);
  // The walk ends at the first window, so a target is never looked for beyond the window that
  // holds the widget under the point.
  for (; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (TQrDragTarget* target = QrDragTargetOf(w)) {
      if (Widget != nullptr) *Widget = w;
      if (LocalPos != nullptr) *LocalPos = w->mapFromGlobal(ScreenPos);
      return target;
    }
  }
  if (Widget != nullptr) *Widget = nullptr;
  return nullptr;
}
