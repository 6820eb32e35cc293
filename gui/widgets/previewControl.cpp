/*
 * Connects a Qt widget to the navigator view: presses, moves and releases become navigator buttons
 * and float points for MouseDown, MouseMove and MouseUp, and the cursor the navigator picks is
 * shown. SetBounds and resizeEvent both pass the new size to SetControlSize, so the navigator
 * follows every size change. The document window is held through a QPointer, so a destroyed window
 * reads as nullptr, and painting copies the navigator's image only while a window is set and the
 * image is enabled.
 */
#include "gui/widgets/previewControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "gui/base/ttcQt.h"
#include "gui/widgets/programCursors.h"

namespace {

// Keeps the sub-pixel part of the position, which a QPoint would round away.
TPointSingle PointOf(const QMouseEvent& E) {
  return TPointSingle{float(E.position().x()), float(E.position().y())};
}

}  // namespace

TPreviewControl::TPreviewControl(QWidget* AOwner) : TQrGraphicControl(AOwner) {
  const int drag = QApplication::startDragDistance();
  // The platform's drag distance in both axes: 10 gives a 10 by 10 threshold.
  DragThreshold = sSize{drag, drag};
  // The navigator gets a size before any resize event has arrived.
  SetControlSize(width(), height());
}

void TPreviewControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  setGeometry(ALeft, ATop, AWidth, AHeight);
  // Qt delays the resize event of a hidden widget, so the size is passed on here as well.
  SetControlSize(AWidth, AHeight);
}

void TPreviewControl::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  SetControlSize(Event->size().width(), Event->size().height());
}

void TPreviewControl::SetWindow(QWidget* AWindow) {
  // Setting the same window again fires nothing.
  if (AWindow == FWindow.data()) return;
  FWindow = AWindow;
  // Only a change between having a window and having none goes through SetHasWindow; OnResize
  // fires only when one window replaces another.
  if (GetHasWindow() != (AWindow != nullptr)) {
    SetHasWindow(AWindow != nullptr);
  } else if (OnResize) {
    OnResize();  // another window: the owner sizes its thumbnail source anew
  }
}

void TPreviewControl::Scroll(Qt::KeyboardModifiers AShift, int AWheelDelta,
                             const QPoint& AMousePos) {
  if (OnMouseWheel) OnMouseWheel(AShift, AWheelDelta, AMousePos);
}

bool TPreviewControl::HitTest(const QPoint& APos) const {
  // A disabled navigator misses every point, so a press on it reaches the widget beneath.
  if (!isEnabled()) return false;
  const sRect in = GetInnerRect();
  // The inner rectangle is half-open: a point on x1 or y1 misses.
  return APos.x() >= in.x0 && APos.x() < in.x1 && APos.y() >= in.y0 && APos.y() < in.y1;
}

void TPreviewControl::paintEvent(QPaintEvent* /*Event*/) {
  if (!isVisible() || parentWidget() == nullptr || GetWindow() == nullptr ||
      !GetImage().isEnable()) {
    return;
  }
  QPainter painter(this);
  QtPainterDC dc(painter);
  (void)bltDIB(GetImage(), dc, 0, 0);
}

void TPreviewControl::ShowCursor(TNavigatorCursor ACursor) {
  // The returned reference points into the member optional, which lives as long as the control,
  // and setCursor keeps a copy of it.
  auto programCursor = [](std::optional<QCursor>& ACache, const char* AName) -> const QCursor& {
    if (!ACache) {
      // A drawing that cannot be made leaves the arrow, once and for all.
      QCursor cursor(Qt::ArrowCursor);
      (void)LoadProgramCursor(AName, cursor);
      ACache = cursor;
    }
    return *ACache;
  };
  if (ACursor == TNavigatorCursor::Grabber) {
    setCursor(programCursor(FGrabberCursor, "CR_GRABBER"));
  } else if (ACursor == TNavigatorCursor::Fingertip) {
    setCursor(programCursor(FFingertipCursor, "CR_FINGERTIP"));
  } else {
    setCursor(Qt::ArrowCursor);
  }
}

void TPreviewControl::mousePressEvent(QMouseEvent* Event) {
  // A hidden, disabled or read-only control leaves the press alone.
  if (!IsControlUsable(this)) return;
  TNavigatorButton button = TNavigatorButton::Left;
  if (Event->button() == Qt::RightButton) {
    button = TNavigatorButton::Right;
  } else if (Event->button() != Qt::LeftButton) {
    return;
  }
  TNavigatorCursor cursor = TNavigatorCursor::Arrow;
  // The cursor changes only when the navigator reports that the press did something.
  if (MouseDown(button, PointOf(*Event), Event->modifiers().testFlag(Qt::AltModifier), cursor))
    ShowCursor(cursor);
}

void TPreviewControl::mouseMoveEvent(QMouseEvent* Event) {
  if (!IsControlUsable(this)) return;
  // The navigator takes the hover: its siblings are told the mouse left.
  (void)HotTrackEnterAnyCapture(this);
  // The cursor is chosen on every move, including moves during a right-button drag.
  ShowCursor(MouseMove(PointOf(*Event), Event->modifiers().testFlag(Qt::AltModifier),
                       Event->buttons().testFlag(Qt::RightButton)));
}

void TPreviewControl::mouseReleaseEvent(QMouseEvent* Event) {
  // Releases are not checked with IsControlUsable, so a drag still ends when the control becomes
  // disabled partway through it.
  if (Event->button() == Qt::LeftButton) {
    (void)MouseUp(TNavigatorButton::Left);
  } else if (Event->button() == Qt::RightButton) {
    // The right button's rotation drag held the mouse through Qt's implicit
    // grab of the pressed button, which ends with this release.
    (void)MouseUp(TNavigatorButton::Right);
  }
}
