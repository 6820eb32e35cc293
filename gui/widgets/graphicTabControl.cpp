/*
 * Passes the widget's presses, resizes and tab calls on to the tab strip it owns, and repaints
 * after every change that took effect. A left press on a usable control asks the strip which tab
 * lies under the point. A valid tab is then made active through SetActiveIndex, the only path that
 * fires OnChange.
 */
#include "gui/widgets/graphicTabControl.h"

#include <QMouseEvent>
#include <QResizeEvent>

TCustomGraphicTabControl::TCustomGraphicTabControl(QWidget* AParent) : TQrGraphicControl(AParent) {
  // The strip's picture size follows the widget, starting at the constructor's size; resizeEvent
  // keeps the two in step.
  FStrip.SetSize(width(), height());
}

int32_t TCustomGraphicTabControl::AddTab(const QString& Caption) {
  const int32_t index = FStrip.AddTab(Caption.toStdU16String());
  if (index >= 0) update();
  return index;
}

int32_t TCustomGraphicTabControl::RemoveTab(int32_t Index) {
  const int32_t index = FStrip.RemoveTab(Index);
  if (index >= 0) update();
  return index;
}

void TCustomGraphicTabControl::SetActiveIndex(int32_t Index) {
  if (!FStrip.SetActiveIndex(Index)) return;
  update();
  if (OnChange) OnChange(*this);
}

void TCustomGraphicTabControl::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  const QPoint p = Event->position().toPoint();
  const int32_t index = FStrip.TabAt(p.x(), p.y());
  if (FStrip.IsValidIndex(index)) SetActiveIndex(index);
}

void TCustomGraphicTabControl::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  FStrip.SetSize(width(), height());
  update();
}
