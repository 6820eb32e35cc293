/*
 * Runs a dock drag through a frameless, always-on-top tool-tip window that takes no input or focus
 * for itself. Begin grabs the mouse and keyboard. Each move asks the manager for the palette under
 * the pointer, and that palette or the view fills DockRect. The window is then reshaped to that
 * rectangle's border band. A release runs the move once more at the release point, so the target
 * matches it, then gives the grabs back before the view docks, floats or is told the drag was
 * cancelled.
 */
#include "gui/toolwindow/dockDrag.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/dockView.h"
#include "main/ui/appearance.h"

namespace {

// The width of the outline's band; inside it the desktop shows through.
constexpr int kOutlineWidth = 3;

}  // namespace

TDockDragTracker::TDockDragTracker(TDockFloatManager& Manager)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      FManager(Manager) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Translucent where the window system composes windows; the band alone
  // shows where it does not.
  setWindowOpacity(0.6);
}

bool TDockDragTracker::Begin(TCustomDockView& View, QPoint GrabOffset, QPoint ScreenPos) {
  if (FDragging) return false;
  FObject = TDockDragObject{};
  FObject.Control = &View;
  FObject.GrabOffset = GrabOffset;
  FDragging = true;
  Move(ScreenPos);
  // Move cancels the drag when the view is already gone, so the grabs are taken only for a drag
  // that is still running.
  if (!FDragging) return false;
  grabMouse();
  grabKeyboard();
  return true;
}

void TDockDragTracker::Move(QPoint ScreenPos) {
  if (!FDragging) return;
  TCustomDockView* view = FObject.Control.data();
  if (view == nullptr) {
    Cancel();
    return;
  }
  TDockFloatForm* target = FManager.DockTargetAt(ScreenPos);
  // Cleared on every move, so a palette that refuses the view, or no palette at all, leaves no
  // stale target from an earlier point.
  FObject.DragTarget = nullptr;
  bool accepted = false;
  if (target != nullptr) {
    accepted = target->DockOver(FObject, target->ScreenToClient(ScreenPos));
  } else {
    // Over no palette the view itself sets DockRect, which is the outline its floating window
    // would have.
    view->DockTrackNoTarget(FObject, ScreenPos);
  }
  if (accepted) FObject.DragTarget = target;
  ShowOutline();
}

void TDockDragTracker::Drop(QPoint ScreenPos) {
  if (!FDragging) return;
  Move(ScreenPos);
  // The last Move may have cancelled the drag because the view was destroyed; then nothing is
  // dropped.
  if (!FDragging) return;
  Finish();
  TCustomDockView* view = FObject.Control.data();
  if (view == nullptr) return;
  if (TDockFloatForm* target = FObject.DragTarget.data(); target != nullptr) {
    target->DockDrop(FObject, target->ScreenToClient(ScreenPos));
  } else if (!view->FloatView(FObject, ScreenPos)) {
    view->DragCanceled();
  }
}

void TDockDragTracker::Cancel() {
  if (!FDragging) return;
  Finish();
  if (TCustomDockView* view = FObject.Control.data(); view != nullptr) view->DragCanceled();
}

void TDockDragTracker::Finish() {
  FDragging = false;
  releaseKeyboard();
  releaseMouse();
  hide();
}

void TDockDragTracker::ShowOutline() {
  const TRect& r = FObject.DockRect;
  // Each side is at least one pixel, so an empty or inverted rectangle still gives a window: Left
  // 10 and Right 10 give width 1.
  const QRect box(r.Left, r.Top, std::max(1, r.Right - r.Left), std::max(1, r.Bottom - r.Top));
  setGeometry(box);
  const QRect local(QPoint(0, 0), box.size());
  QRegion band(local);
  // The middle is cut out only when both sides exceed twice the band width. A 100 by 50 box
  // becomes a 3-pixel ring, while a 5 by 50 box stays solid.
  if (local.width() > 2 * kOutlineWidth && local.height() > 2 * kOutlineWidth) {
    band -= QRegion(local.adjusted(kOutlineWidth, kOutlineWidth, -kOutlineWidth, -kOutlineWidth));
  }
  setMask(band);
  if (isHidden()) show();
  update();
}

void TDockDragTracker::mouseMoveEvent(QMouseEvent* Event) {
  Move(Event->globalPosition().toPoint());
}

void TDockDragTracker::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) Drop(Event->globalPosition().toPoint());
}

void TDockDragTracker::mousePressEvent(QMouseEvent* /*Event*/) {
  // Another button while the left one is held gives the drag up.
  Cancel();
}

void TDockDragTracker::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) Cancel();
}

void TDockDragTracker::paintEvent(QPaintEvent* /*Event*/) {
  QPainter p(this);
  const TColor32 c = SysColor32Highlight;
  // The whole rectangle is filled; the mask set in ShowOutline leaves only the band visible.
  p.fillRect(rect(), QColor(c.r, c.g, c.b));
}
