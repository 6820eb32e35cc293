/*
 * Works out the menu's place from its size hint and the control's screen rectangle, then runs the
 * menu at the fitted top left.
 */
#include "gui/widgets/menuBelow.h"

#include <QMenu>
#include <QWidget>

#include "gui/base/ttcQt.h"
#include "main/ui/screenFit.h"

void ExecMenuBelow(QWidget& Control, QMenu& Menu) {
  const QPoint at = Control.mapToGlobal(QPoint(0, Control.height()));
  const QSize size = Menu.sizeHint();
  sRect place{{{at.x(), at.y(), at.x() + size.width(), at.y() + size.height()}}};
  // Both rectangles are in global screen coordinates, which is also what exec takes.
  const sRect control = ToSRect(QRect(Control.mapToGlobal(QPoint(0, 0)), Control.size()));
  (void)FitPopupRect(place, TPoint{at.x(), at.y()}, control);
  (void)Menu.exec(QPoint(place.x0, place.y0));
}
