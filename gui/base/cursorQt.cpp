#include "gui/base/cursorQt.h"

#include <QCursor>
#include <QPoint>

void GetCursorPosInControl(const QWidget& Control, TPoint& P) {
  QPoint p = QCursor::pos();
  // A window's position is on the screen already, parent or not.
  const QWidget* parent = Control.parentWidget();
  if (parent != nullptr && !Control.isWindow()) p = parent->mapFromGlobal(p) - Control.pos();
  P = TPoint{p.x(), p.y()};
}
