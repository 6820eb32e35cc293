#include "gui/widgets/formPlacement.h"

#include <QRect>

#include "gui/base/ttcQt.h"
#include "main/ui/screenFit.h"

bool FitWindowToVirtualScreen(const QWidget& Wnd, TPoint& Pos) {
  const QRect frame = Wnd.frameGeometry();
  Pos = TPoint{frame.x(), frame.y()};
  // A child's place is in its parent: the screen does not bound it.
  if (!Wnd.isWindow()) return false;
  return FitWindowToVirtualScreen(ToSRect(frame), Pos);
}

bool KeepFormOnScreen(QWidget& Form) {
  TPoint pos{0, 0};
  if (!FitWindowToVirtualScreen(Form, pos)) return false;
  Form.move(pos.x, pos.y);
  return true;
}
