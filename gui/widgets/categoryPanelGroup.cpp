/*
 * Lays out the collapsible sections. A panel paints its own header and toggles itself on a header
 * click, then asks its group to realign. The group sums the heights of the shown panels, sizes the
 * column widget that parents them, and moves that column up by the scroll bar's value. Scrolling
 * only moves the column (PlaceColumn), so each panel's geometry stays in column coordinates.
 */
#include "gui/widgets/categoryPanelGroup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "gui/widgets/captureEdit.h"

namespace {

// How far one wheel notch scrolls the column.
constexpr int kScrollIncrement = 8;

}  // namespace

// ---- TCategoryPanel

TCategoryPanel::TCategoryPanel(TCategoryPanelGroup& AGroup, QWidget* AParent,
                               const QString& ACaption)
    : QFrame(AParent), FGroup(AGroup), FCaption(ACaption) {
  // paintEvent fills the whole rectangle first, so Qt need not clear the background before
  // painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(true);
}

void TCategoryPanel::SetPanelHeight(int AValue) {
  // The height never falls below the header's: with a header of 18, SetPanelHeight(10) stores 18.
  // A collapsed panel only stores the value and is not resized until it expands.
  FPanelHeight = std::max(AValue, FGroup.HeaderHeight());
  if (!FCollapsed) resize(width(), FPanelHeight);
}

void TCategoryPanel::SetCollapsed(bool AValue) {
  if (FCollapsed == AValue) return;
  FCollapsed = AValue;
  // The handlers run before Realign, so heights they change are used by this same realignment.
  if (FContent != nullptr) FContent->setVisible(!FCollapsed);
  if (FCollapsed) {
    if (OnCollapse) OnCollapse(*this);
  } else {
    if (OnExpand) OnExpand(*this);
  }
  FGroup.Realign();
}

void TCategoryPanel::SetContent(QWidget* AContent) {
  FContent = AContent;
  if (FContent == nullptr) return;
  FContent->setParent(this);
  // The content starts under the header and gets the full height less the header, never below 0: a
  // height of 100 and a header of 18 give 82.
  FContent->setGeometry(0, FGroup.HeaderHeight(), width(),
                        std::max(FPanelHeight - FGroup.HeaderHeight(), 0));
  FContent->setVisible(!FCollapsed);
}

void TCategoryPanel::paintEvent(QPaintEvent* /*Event*/) {
  QPainter p(this);
  const int h = FGroup.HeaderHeight();
  p.fillRect(rect(), palette().window());
  const QRect header(0, 0, width(), h);
  p.fillRect(header, palette().button());
  p.setPen(palette().mid().color());
  p.drawLine(0, h - 1, width() - 1, h - 1);
  // A small triangle: pointing down while expanded, right while collapsed.
  const int cx = 8;
  const int cy = h / 2;
  QPolygon arrow;
  if (FCollapsed) {
    arrow << QPoint(cx - 2, cy - 4) << QPoint(cx + 2, cy) << QPoint(cx - 2, cy + 4);
  } else {
    arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
  }
  p.setBrush(palette().buttonText());
  p.setPen(Qt::NoPen);
  p.drawPolygon(arrow);
  p.setPen(palette().buttonText().color());
  p.drawText(header.adjusted(18, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, FCaption);
}

void TCategoryPanel::mousePressEvent(QMouseEvent* Event) {
  // Only left presses above the header's bottom toggle; the rest go to QFrame.
  if (Event->button() == Qt::LeftButton && Event->position().y() < FGroup.HeaderHeight()) {
    SetCollapsed(!FCollapsed);
    Event->accept();
    return;
  }
  QFrame::mousePressEvent(Event);
}

void TCategoryPanel::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  if (FContent != nullptr) {
    // Realign's setGeometry changes the panel's width, and this keeps the content as wide.
    FContent->setGeometry(0, FGroup.HeaderHeight(), width(),
                          std::max(FPanelHeight - FGroup.HeaderHeight(), 0));
  }
}

// ---- TCategoryPanelGroup

TCategoryPanelGroup::TCategoryPanelGroup(QWidget* AParent)
    : QWidget(AParent), FColumn(new QWidget(this)), FScrollBar(new QScrollBar(Qt::Vertical, this)) {
  FScrollBar->setTracking(true);
  FScrollBar->setSingleStep(kScrollIncrement);
  FScrollBar->hide();
  // Dragging the bar moves the column as the value changes, since tracking is on.
  connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int) { PlaceColumn(); });
}

TCategoryPanel* TCategoryPanelGroup::AddPanel(const QString& ACaption) {
  auto* panel = new TCategoryPanel(*this, FColumn, ACaption);
  FPanels.push_back(panel);
  Realign();
  return panel;
}

void TCategoryPanelGroup::SetHeaderHeight(int AValue) {
  // At least 1, so a panel's height and its content's offset stay positive.
  FHeaderHeight = std::max(AValue, 1);
  Realign();
}

bool TCategoryPanelGroup::VertScrollBarVisible() const {
  return !FScrollBar->isHidden();
}

int TCategoryPanelGroup::ScrollPos() const {
  return FScrollBar->value();
}

void TCategoryPanelGroup::SetScrollPos(int AValue) {
  FScrollBar->setValue(AValue);  // QScrollBar keeps it within its range
  PlaceColumn();
}

void TCategoryPanelGroup::Realign() {
  int total = 0;
  for (const TCategoryPanel* panel : FPanels) {
    if (panel->isHidden()) continue;
    total += panel->Collapsed() ? FHeaderHeight : panel->PanelHeight();
  }
  FColumnHeight = total;

  // With a group 200 high and panels of 100, 100 and a collapsed 18, the total is 218, so the bar
  // shows with a range of 0 to 18.
  const bool scroll = total > height();
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScrollBar);
  const int columnWidth = std::max(width() - (scroll ? barWidth : 0), 0);
  int top = 0;
  for (TCategoryPanel* panel : FPanels) {
    if (panel->isHidden()) continue;
    const int h = panel->Collapsed() ? FHeaderHeight : panel->PanelHeight();
    panel->setGeometry(0, top, columnWidth, h);
    top += h;
  }

  // The range first: a position beyond the new end is pulled back to it.
  FScrollBar->setRange(0, std::max(total - height(), 0));
  FScrollBar->setPageStep(std::max(height(), 1));
  FScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
  FScrollBar->setVisible(scroll);
  // Once everything fits, the position goes back to 0 so the column is not left shifted up.
  if (!scroll) FScrollBar->setValue(0);
  // The column is never shorter than the group, so the area under the last panel belongs to it.
  FColumn->resize(columnWidth, std::max(total, height()));
  PlaceColumn();
}

void TCategoryPanelGroup::PlaceColumn() {
  FColumn->move(0, -FScrollBar->value());
}

void TCategoryPanelGroup::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  Realign();
}

void TCategoryPanelGroup::wheelEvent(QWheelEvent* Event) {
  if (dynamic_cast<TCaptureNumEdit*>(QApplication::focusWidget()) != nullptr ||
      !VertScrollBarVisible()) {
    // An ignored wheel event passes on to the parent widget.
    Event->ignore();
    return;
  }
  const int dy = Event->angleDelta().y();
  if (dy == 0) {
    Event->ignore();
    return;
  }
  // Each event moves a fixed 8 pixels, whatever the size of the delta; a negative delta (wheel
  // down) scrolls down.
  SetScrollPos(ScrollPos() + (dy < 0 ? kScrollIncrement : -kScrollIncrement));
  Event->accept();
}
