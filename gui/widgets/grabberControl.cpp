/*
 * Implements the view grabber as a Qt layer over TGrabberModel, which holds the layout, the
 * values, the hovered part and the hit testing. A press finds the part under the pointer and runs
 * PartAction for it. A press on a knob fires OnGrabberEnter and moves the value to the pointer;
 * moves keep dragging while FDragPart names a knob, and the release fires OnGrabberExit. Each
 * effective change fires OnChange and asks the parent to repaint the control's rectangle, because
 * the owner composites the picture.
 */
#include "gui/widgets/grabberControl.h"

#include <QMouseEvent>
#include <QToolTip>

#include "main/shell/appProfile.h"
#include "main/ui/toolkitImages.h"

namespace {

// The two parts that drag a value; a press on any other part acts once.
bool IsKnob(TGrabberControlPart APart) {
  return APart == gcRoundScale || APart == gcRoundRotation;
}

}  // namespace

TGrabberControl::TGrabberControl(QWidget* AParent)
    : TQrGraphicControl(AParent) {
  const sSize s = FModel.Layout().Size;
  setGeometry(0, 0, s.x, s.y);
}

bool TGrabberControl::changeSize(TGrabberSize ASizeType) {
  if (!FModel.changeSize(ASizeType)) return false;
  const sSize s = FModel.Layout().Size;
  // The old bounds are invalidated before the move and the new ones after it, so the parent
  // repaints both where the picture was and where it is now.
  InvalidateOnParent();
  setGeometry(0, 0, s.x, s.y);
  InvalidateOnParent();
  return true;
}

void TGrabberControl::SetScale(float AValue) {
  // The model answers false for an equal value, so no event fires and nothing repaints.
  if (!FModel.SetScale(AValue)) return;
  Fire(OnChange);
  InvalidateOnParent();
}

void TGrabberControl::SetRotation(float AValue) {
  if (!FModel.SetRotation(AValue)) return;
  Fire(OnChange);
  InvalidateOnParent();
}

bool TGrabberControl::PaintTo(TDisplayDC& DC, int32_t X, int32_t Y) const {
  return FModel.PaintTo(DC, X, Y);
}

bool TGrabberControl::HitTest(const QPoint& APos) const {
  return FModel.GetAreaType(APos.x(), APos.y()) != gcNone;
}

void TGrabberControl::Fire(const TNotifyEvent& AEvent) {
  if (AEvent) AEvent(*this);
}

void TGrabberControl::InvalidateOnParent() {
  // The control never paints itself, so it is the parent's area under the control that must be
  // redrawn.
  if (QWidget* parent = parentWidget()) parent->update(geometry());
}

void TGrabberControl::PartAction(TGrabberControlPart APart, const QPoint& APos,
                                 Qt::KeyboardModifiers AMods, bool APress) {
  switch (APart) {
    case gcButton000:
    case gcButton090:
    case gcButton180:
    case gcButton270:
      SetRotation(GrabberButtonRotation(APart, FModel.Reverse()));
      break;
    case gcButtonZoomIn:
      SetScale(GrabberZoomInScale(FModel.Scale()));
      break;
    case gcButtonZoomOut:
      SetScale(GrabberZoomOutScale(FModel.Scale()));
      break;
    case gcZoomCancel:
    case gcActualPixel:
    case gcFlipHorizon:
      Fire(OnChange);
      break;
    case gcRoundScale:
    case gcRoundRotation:
      // A double-click passes APress false, so it neither starts a knob drag nor fires
      // OnGrabberEnter.
      if (!APress) break;
      Fire(OnGrabberEnter);
      // The value jumps to the pointer at once.
      DragTo(APos, AMods);
      break;
    default:
      break;
  }
}

void TGrabberControl::mousePressEvent(QMouseEvent* Event) {
  TQrGraphicControl::mousePressEvent(Event);
  // Presses reach the control only on its parts; they stay with it.
  Event->accept();
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  const QPoint p = Event->position().toPoint();
  FDragPart = FModel.GetAreaType(p.x(), p.y());
  if (FDragPart == gcNone) return;
  PartAction(FDragPart, p, Event->modifiers(), true);
  FLastPos = p;
}

void TGrabberControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (Event->button() == Qt::LeftButton && IsControlUsable(this)) {
    FDragPart = FModel.GetAreaType(p.x(), p.y());
    PartAction(FDragPart, p, Event->modifiers(), false);
    FDragPart = gcNone;
    // FDragPart is cleared at once, so the double-click leaves no drag behind, and the hover is
    // taken again from the pointer.
    UpdateHover(p);
  }
  // Not the base handling: Qt's would take the second press as a new one.
  Event->accept();
}

void TGrabberControl::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    if (IsKnob(FDragPart)) Fire(OnGrabberExit);
    FDragPart = gcNone;
    UpdateHover(Event->position().toPoint());
  }
  TQrGraphicControl::mouseReleaseEvent(Event);
}

void TGrabberControl::mouseMoveEvent(QMouseEvent* Event) {
  TQrGraphicControl::mouseMoveEvent(Event);
  if (!HotTrackEnterAnyCapture(this)) return;
  const QPoint p = Event->position().toPoint();
  UpdateHint(p);
  // A knob drags; otherwise (no button down, or a button or an icon
  // pressed) the hover follows the pointer.
  if (IsKnob(FDragPart)) {
    DragTo(p, Event->modifiers());
  } else {
    UpdateHover(p);
  }
}

void TGrabberControl::DragTo(const QPoint& APos, Qt::KeyboardModifiers AMods) {
  // Shift snaps the value unless the profile's ForceDispParam is set; with it set, the meaning is
  // turned around and Shift gives the free value.
  const bool snap = ((AMods & Qt::ShiftModifier) != 0) != AppProfile().ForceDispParam;
  const TGrabberLayout& L = FModel.Layout();
  if (FDragPart == gcRoundScale) {
    SetScale(GrabberScaleAt(L, APos.x(), snap));
  } else if (FDragPart == gcRoundRotation) {
    SetRotation(GrabberRotationAt(L, APos.x(), APos.y(), FModel.Reverse(), snap));
  }
}

void TGrabberControl::UpdateHover(const QPoint& APos) {
  if (FModel.SetActivePart(FModel.GetAreaType(APos.x(), APos.y()))) InvalidateOnParent();
}

void TGrabberControl::UpdateHint(const QPoint& APos) {
  TGrabberControlPart part = FModel.ActivePart();
  if (part == gcNone) part = FModel.GetAreaType(APos.x(), APos.y());
  if (part == gcNone) {
    FHintPart = gcNone;
    SetHint(QString());
    return;
  }
  // The same part with a hint already set needs nothing, so the hint is not rebuilt on every move
  // over one part.
  if (part == FHintPart && !GetHint().isEmpty()) return;
  FHintPart = part;
  QToolTip::hideText();
  const std::string_view hint = GrabberPartHint(part, FModel.Reverse());
  SetHint(QString::fromUtf8(hint.data(), qsizetype(hint.size())));
}

void TGrabberControl::MouseLeave() {
  // While a part is held, the hover stays on it even after the pointer leaves.
  if (FDragPart == gcNone && FModel.SetActivePart(gcNone)) InvalidateOnParent();
}

void TGrabberControl::showEvent(QShowEvent* Event) {
  TQrGraphicControl::showEvent(Event);
  InvalidateOnParent();
}

void TGrabberControl::hideEvent(QHideEvent* Event) {
  TQrGraphicControl::hideEvent(Event);
  InvalidateOnParent();
}
