/*
 * Implements two window-less controls. TGraphicProgressBar keeps a fraction, a start time and a
 * text type; Redraw paints them into FImage with text built from the elapsed time, then asks for a
 * repaint, and each setter redraws only on a change. TGraphicLabel shows its picture, or a greyed
 * copy while disabled, and is a drag handle whose horizontal move becomes a value through
 * GraphicLabelDragValue.
 */
#include "gui/widgets/graphicProgress.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gui/base/ttcQt.h"
#include "main/ui/appearance.h"
#include "main/ui/uiClock.h"

// ---- TGraphicProgressBar ----

TGraphicProgressBar::TGraphicProgressBar(QWidget* AParent)
    : TQrGraphicControl(AParent), FImage(SysColor32BtnFace) {}

std::u16string TGraphicProgressBar::Text() const {
  // The elapsed time is counted on the UI clock from the ATime given to SetPositions.
  return GraphicProgressText(FTextType, FFraction.Numerator, FFraction.Denominator,
                             UIClockMs() - FStartTime);
}

void TGraphicProgressBar::Redraw() {
  // A hidden control hears of its new size only when it is shown.
  const int32_t w = std::max(width(), 4), h = std::max(height(), 4);
  if (FImage.Width() != w || FImage.Height() != h) {
    // When the resize or the draw fails, the old picture stays and no repaint is asked for.
    if (!FImage.SetSize(w, h)) return;
  }
  if (!DrawGraphicProgressBar(FImage, FFraction.Numerator, FFraction.Denominator, Text(),
                              FromQFont(font()))) {
    return;
  }
  update();
}

void TGraphicProgressBar::SetPositions(int32_t APosition, int32_t AMax, uint32_t ATime) {
  FStartTime = ATime;
  FFraction = TFraction{APosition, AMax};
  Redraw();
}

void TGraphicProgressBar::SetTextType(TGraphicProgressBarType AValue) {
  if (AValue == FTextType) return;
  FTextType = AValue;
  Redraw();
}

void TGraphicProgressBar::SetPosition(int32_t AValue) {
  if (AValue == FFraction.Numerator) return;
  FFraction.Numerator = AValue;
  Redraw();
}

void TGraphicProgressBar::SetMax(int32_t AValue) {
  if (AValue == FFraction.Denominator) return;
  FFraction.Denominator = AValue;
  Redraw();
}

void TGraphicProgressBar::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  const int32_t w = std::max(width(), 4), h = std::max(height(), 4);
  // A resize that keeps the clamped size of a prepared picture skips the redraw; going from 2 to 3
  // pixels wide still gives width 4.
  if (FImage.GetPrepared() && FImage.Width() == w && FImage.Height() == h) return;
  Redraw();
}

// ---- TGraphicLabel ----

TGraphicLabel::TGraphicLabel(QWidget* AParent) : TQrGraphicControl(AParent) {
  FReadOnly = true;  // so that the call below takes effect
  SetReadOnly(false);
}

void TGraphicLabel::SetImage(const QImage& APng) {
  // Any input format is converted to 32-bit ARGB and copied row by row. A null image or a failed
  // size leaves the label as it was.
  const QImage argb = APng.convertToFormat(QImage::Format_ARGB32);
  TMemoryGraphic picture(Color32Clear);
  if (argb.isNull() || !picture.SetSize(argb.width(), argb.height())) return;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const TColor32*>(argb.constScanLine(y));
    std::copy(row, row + argb.width(), picture.ScanLine(y));
  }
  SetImage(picture);
}

void TGraphicLabel::SetImage(const TMemoryGraphic& APicture) {
  if (!APicture.GetPrepared()) return;
  FImage.SetColor(Color32Clear);
  if (!FImage.SetSize(APicture.Width(), APicture.Height())) return;
  for (int32_t y = 0; y < APicture.Height(); ++y) {
    std::copy(APicture.Seek(0, y), APicture.Seek(0, y) + APicture.Width(), FImage.ScanLine(y));
  }
  FImageDisabled.SetColor(Color32Clear);
  (void)MakeGreyedImage(FImage, FImageDisabled);
}

void TGraphicLabel::SetReadOnly(bool AValue) {
  if (AValue == FReadOnly) return;
  FReadOnly = AValue;
  if (AValue) {
    SetStandardMouseEvents(false);
    FDragging = false;
  } else if (isEnabled()) {
    SetStandardMouseEvents(true);
  }
}

void TGraphicLabel::paintEvent(QPaintEvent* /*Event*/) {
  const TMemoryGraphic& picture = isEnabled() ? FImage : FImageDisabled;
  if (!picture.GetPrepared()) return;
  QPainter painter(this);
  QtPainterDC dc(painter);
  (void)picture.Draw(dc, (width() - picture.Width()) / 2, (height() - picture.Height()) / 2,
                     picture.Width(), picture.Height(), 0, 0, LerpByteSingle, BlendKeep);
}

void TGraphicLabel::mousePressEvent(QMouseEvent* Event) {
  TQrGraphicControl::mousePressEvent(Event);
  // The press is accepted even when it starts no drag, so it does not go on to the parent.
  Event->accept();
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  FLastX = Event->position().toPoint().x();
  FDragging = true;
  if (OnBeginDrag) OnBeginDrag(*this, FStartPosition);
  FPosition = FStartPosition;
}

void TGraphicLabel::mouseMoveEvent(QMouseEvent* Event) {
  TQrGraphicControl::mouseMoveEvent(Event);
  if (!FDragging) return;
  const float v = GraphicLabelDragValue(Event->position().toPoint().x(), FLastX, FStartPosition);
  FPosition = v;
  if (OnDrag) OnDrag(*this, v);
}

void TGraphicLabel::mouseReleaseEvent(QMouseEvent* Event) {
  TQrGraphicControl::mouseReleaseEvent(Event);
  if (Event->button() != Qt::LeftButton || !FDragging) return;
  FDragging = false;
  const float v = GraphicLabelDragValue(Event->position().toPoint().x(), FLastX, FStartPosition);
  FPosition = v;
  if (OnEndDrag) OnEndDrag(*this, v);
}

void TGraphicLabel::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Not the base handling, which would take the second press as a new one:
  // the second press of a double-click starts no drag.
  Event->accept();
  if (Event->button() == Qt::LeftButton && IsControlUsable(this) && OnDblClick) OnDblClick(*this);
}
