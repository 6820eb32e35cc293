/*
 * Keeps the sliders' state, turns mouse events into positions and hands layout and drawing to the
 * shared functions. TTrackbarBase holds the position, orientation, dial side and drag flag. Each
 * setter that changes state calls Refresh, which has the subclass Redraw its surface and then
 * schedules a paint. A press, or a move while down, maps the point through PositionAt and stores
 * it directly. SetPosition instead goes through OnInFilter and fires only on a real change. Each
 * subclass supplies PositionAt and Redraw; the labelled one adds hover marking, icon presses and
 * its caption, icon and colour settings.
 */
#include "gui/widgets/graphicTrackbar.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

#include "gui/base/ttcQt.h"
#include "main/raster/ttc.h"
#include "main/ui/appearance.h"
#include "main/ui/trackbarDraw.h"
#include "main/ui/uiText.h"

// ---- TTrackbarBase ----

TTrackbarBase::TTrackbarBase(QWidget* AParent)
    : TQrGraphicControl(AParent), FImage(4, 4, SysColor32BtnFace) {}

void TTrackbarBase::Change() {
  if (OnChange) OnChange(*this);
}

void TTrackbarBase::SetOrientation(TGraphicTrackbarOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Refresh();
}

void TTrackbarBase::SetAlignRot(TGraphicTrackbarAlignRot Value) {
  if (Value == FAlignRot) return;
  FAlignRot = Value;
  Refresh();
}

void TTrackbarBase::SetCenterLine(bool Value) {
  if (Value == FCenterLine) return;
  FCenterLine = Value;
  Refresh();
}

// The filter may answer any value, so it is clamped again. Example: P = 1.3 becomes 1.0; a filter
// that squares it still gives 1.0, and with 1.0 already stored nothing redraws and OnChange stays
// silent.
void TTrackbarBase::SetPosition(float P) {
  float p = ClampTrackPosition(P);
  if (OnInFilter) {
    OnInFilter(*this, p);
    p = ClampTrackPosition(p);
  }
  if (p == FPosition) return;
  FPosition = p;
  Refresh();
  Change();
}

// Only the returned copy is filtered; FPosition is untouched, so repeated reads agree.
float TTrackbarBase::GetPosition() const {
  float p = FPosition;
  if (OnOutFilter) OnOutFilter(*this, p);
  return p;
}

void TTrackbarBase::Refresh() {
  Redraw();
  update();
}

bool TTrackbarBase::SurfaceSizeDiffers() const {
  // The control's size counts as at least 4 x 4 here, so a control 0 or 3 pixels wide compares
  // against 4.
  return FImage.Width() != std::max(width(), 4) || FImage.Height() != std::max(height(), 4);
}

void TTrackbarBase::MoveThumbTo(const QPoint& APos) {
  // Unlike SetPosition, this skips OnInFilter and the equal-value test, so every call redraws and
  // fires OnChange even when the thumb stays put.
  FPosition = ClampTrackPosition(PositionAt(APos));
  Refresh();
  Change();
}

void TTrackbarBase::TrackMouseDown(Qt::MouseButton Button, const QPoint& APos) {
  // A refused press leaves FDown false, so later moves do not drag.
  if (Button != Qt::LeftButton || !IsControlUsable(this) || !AcceptsPress(APos)) return;
  FDown = true;
  // The QPointer reads as null once the focus control is deleted, so a dead widget is never
  // focused.
  if (QWidget* focus = FFocusControl.data()) focus->setFocus(Qt::MouseFocusReason);
  MoveThumbTo(APos);
}

void TTrackbarBase::TrackMouseMove(Qt::KeyboardModifiers Shift, const QPoint& APos) {
  if (OnMouseMove) OnMouseMove(*this, Shift, APos.x(), APos.y());
  // The hover call comes first in the condition, so it runs on every move, dragging or not.
  if (HotTrackEnterAnyCapture(this) && FDown) MoveThumbTo(APos);
}

void TTrackbarBase::TrackMouseUp(Qt::MouseButton Button, const QPoint& /*APos*/) {
  // Only the left button ends the drag; releasing another button leaves it going.
  if (Button == Qt::LeftButton) FDown = false;
}

void TTrackbarBase::mousePressEvent(QMouseEvent* Event) {
  TrackMouseDown(Event->button(), Event->position().toPoint());
}

void TTrackbarBase::mouseMoveEvent(QMouseEvent* Event) {
  TrackMouseMove(Event->modifiers(), Event->position().toPoint());
}

void TTrackbarBase::mouseReleaseEvent(QMouseEvent* Event) {
  TrackMouseUp(Event->button(), Event->position().toPoint());
}

void TTrackbarBase::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  // A resize that leaves the counted size unchanged, such as 2 x 2 to 3 x 3, does no work.
  if (!SurfaceSizeDiffers()) return;
  (void)SizeTrackbarSurface(FImage, width(), height());
  Refresh();
}

void TTrackbarBase::changeEvent(QEvent* Event) {
  TQrGraphicControl::changeEvent(Event);
  // The picture does not depend on the state, but a slider redraws on it.
  if (Event->type() == QEvent::EnabledChange) Refresh();
}

// ---- TGraphicTrackbar ----

TGraphicTrackbar::TGraphicTrackbar(QWidget* AParent) : TTrackbarBase(AParent) {
  // Drawn here because the base constructor cannot reach this class's Redraw; the first paint then
  // has a picture.
  Redraw();
}

float TGraphicTrackbar::PositionAt(const QPoint& APos) const {
  return TrackbarPositionAt(FOrientation, FAlignRot, width(), height(), APos.x(), APos.y());
}

void TGraphicTrackbar::Redraw() {
  // A setter may call Redraw before any resize, so the surface is fitted here as well.
  if (SurfaceSizeDiffers()) (void)SizeTrackbarSurface(FImage, width(), height());
  (void)DrawGraphicTrackbar(
      FImage, TTrackbarLook{width(), height(), FOrientation, FAlignRot, FPosition, FCenterLine});
}

// ---- TLabeledGraphicTrackbar ----

TLabeledGraphicTrackbar::TLabeledGraphicTrackbar(QWidget* AParent)
    : TTrackbarBase(AParent), FInnerRectBgColor(SysColor32BtnFace) {
  // The face colour is forced opaque, whatever alpha the system colour carries.
  FInnerRectBgColor.a = 255;
  Redraw();
}

void TLabeledGraphicTrackbar::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Repaint();
}

void TLabeledGraphicTrackbar::SetLabelAlign(TLabelAlign Value) {
  FLabelAlign = Value;
  Repaint();
}

void TLabeledGraphicTrackbar::SetIconImage(const TPngImage& Value) {
  FPngIcon = Value;
  Repaint();
}

void TLabeledGraphicTrackbar::SetDrawType(TQrTrackbarType Value) {
  if (Value == FType) return;
  FType = Value;
  Repaint();
}

void TLabeledGraphicTrackbar::SetMinimumWidth(int32_t Value) {
  // Example: width 120 with value 200 stores 120; 0 or -5 stores 0. The clamp uses the width at
  // call time, so a later widening does not restore a cut value.
  const int32_t v = Value < 1 ? 0 : std::min(Value, width());
  if (v == FMinimumWidth) return;
  FMinimumWidth = v;
  Repaint();
}

void TLabeledGraphicTrackbar::SetGradationType(TGradationType Value) {
  if (Value == FGradationType) return;
  FGradationType = Value;
  Repaint();
}

void TLabeledGraphicTrackbar::SetBarColor1(TColor32 Value) {
  FBarColor1 = Value;
  Repaint();
}

void TLabeledGraphicTrackbar::SetBarColor2(TColor32 Value) {
  FBarColor2 = Value;
  Repaint();
}

bool TLabeledGraphicTrackbar::OnIcon(const QPoint& APos) const {
  // Only x is tested: with an icon 24 pixels wide, a press at any x from 0 to 23 counts, at any
  // height.
  return HasIconImage() && APos.x() < FPngIcon.Width;
}

float TLabeledGraphicTrackbar::PositionAt(const QPoint& APos) const {
  // The same minimum width and icon flag that Redraw draws with, so the pointer maps onto the bar
  // as drawn.
  return LabeledTrackbarPositionAt(FOrientation, FAlignRot, width(), height(), FMinimumWidth,
                                   HasIconImage(), APos.x(), APos.y());
}

bool TLabeledGraphicTrackbar::AcceptsPress(const QPoint& APos) const {
  return !OnIcon(APos);
}

void TLabeledGraphicTrackbar::Redraw() {
  if (SurfaceSizeDiffers()) (void)SizeTrackbarSurface(FImage, width(), height());
  const TUIFont font = FromQFont(this->font());
  // The font and caption are locals handed to look; they must outlive the
  // DrawLabeledGraphicTrackbar call below.
  const std::u16string caption = FCaption.toStdU16String();
  TLabeledTrackbarLook look;
  look.Base = TTrackbarLook{width(), height(), FOrientation, FAlignRot, FPosition, FCenterLine};
  look.Icon = &FPngIcon;
  look.Caption = caption;
  look.Font = &font;
  // Always one line, vertically centred; only laRight changes the horizontal alignment.
  look.LabelFormat = DT_SINGLELINE | DT_VCENTER | (FLabelAlign == laRight ? DT_RIGHT : 0);
  look.InnerRectBgColor = FInnerRectBgColor;
  look.BarColor1 = FBarColor1;
  look.BarColor2 = FBarColor2;
  // The corners follow the bar colours at once, whichever was set last.
  look.Corners = BarCornerColors(FGradationType, FBarColor1, FBarColor2);
  look.Type = FType;
  look.MinimumWidth = FMinimumWidth;
  look.Hovered = FIsCursorEnter;
  (void)DrawLabeledGraphicTrackbar(FImage, look);
}

void TLabeledGraphicTrackbar::TrackMouseMove(Qt::KeyboardModifiers Shift, const QPoint& APos) {
  TTrackbarBase::TrackMouseMove(Shift, APos);
  // The hover mark stays while the pointer is over the bar or drags it.
  const bool hovered = FDown || rect().contains(APos);
  // Redraws only when the hover state flips, not on every move.
  if (hovered == FIsCursorEnter) return;
  FIsCursorEnter = hovered;
  Repaint();
}

void TLabeledGraphicTrackbar::MouseEnter() {
  FIsCursorEnter = true;
  Repaint();
  if (OnMouseEnter) OnMouseEnter(*this);
}

void TLabeledGraphicTrackbar::MouseLeave() {
  // A sibling's hover tells every sibling on each of its mouse moves: only
  // a bar that shows the hover mark draws again.
  if (FIsCursorEnter) {
    FIsCursorEnter = false;
    Repaint();
  }
  if (OnMouseLeave) OnMouseLeave(*this);
}

void TLabeledGraphicTrackbar::changeEvent(QEvent* Event) {
  TTrackbarBase::changeEvent(Event);
  // A new font changes the caption's drawing; enabled changes are already handled by the base.
  if (Event->type() == QEvent::FontChange) Repaint();
}
