/*
 * Shows the loupe picture on a Qt control and keeps the picture's size in step with the control's.
 * Each paint copies the whole picture to the top left corner.
 */
#include "gui/widgets/loupeControl.h"

#include <QPainter>
#include <QResizeEvent>

#include "gui/base/ttcQt.h"

TLoupeControl::TLoupeControl(QWidget* AOwner) : TQrGraphicControl(AOwner) {
  SetSize(width(), height());
}

void TLoupeControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (geometry() == QRect(ALeft, ATop, AWidth, AHeight)) return;
  setGeometry(ALeft, ATop, AWidth, AHeight);
  SetSize(AWidth, AHeight);
}

void TLoupeControl::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  SetSize(Event->size().width(), Event->size().height());
}

void TLoupeControl::paintEvent(QPaintEvent* /*Event*/) {
  // A hidden control, or a picture that is not enabled, paints nothing.
  if (!isVisible() || !GetImage().isEnable()) return;
  QPainter painter(this);
  QtPainterDC dc(painter);
  (void)bltDIB(GetImage(), dc, 0, 0);
}
