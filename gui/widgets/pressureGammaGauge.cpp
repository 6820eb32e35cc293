/*
 * Draws gamma's curve into FImage, with FWork as scratch, then writes the value in the corner.
 * Dragging feeds PressureGammaDragStep, whose result goes through SetGamma. SetGamma normalises
 * the value, fires Change and then redraws. FDragging is shared by press, move and release;
 * SetReadOnly clears it, because release is ignored while read-only.
 */
#include "gui/widgets/pressureGammaGauge.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <string>

#include "gui/base/ttcQt.h"
#include "main/ui/appearance.h"
#include "main/ui/numMngr.h"
#include "main/ui/pressureGamma.h"
#include "main/ui/uiText.h"

TPressureGamma::TPressureGamma(QWidget* AOwner) : TQrGraphicControl(AOwner) {
  SetHint(QString::fromUtf8(
      "筆圧補正|左・上方向にドラッグ: 筆圧補正を減少, 右・上方向にドラッグ: 筆圧補正を増大, "
      "Shift + ドラッグ: アジャスト, ダブルクリック: 筆圧補正をリセット"));
  ResizeImages(width(), height());
}

void TPressureGamma::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The images are resized before setGeometry, so the resulting resizeEvent finds the size
  // unchanged and skips the redraw.
  ResizeImages(AWidth, AHeight);
  setGeometry(ALeft, ATop, AWidth, AHeight);
}

void TPressureGamma::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  ResizeImages(Event->size().width(), Event->size().height());
}

void TPressureGamma::ResizeImages(int AWidth, int AHeight) {
  if (AWidth == FImage.Width() && AHeight == FImage.Height()) return;
  // A failed resize keeps the old picture and draws nothing.
  if (!FImage.SetSize(AWidth, AHeight)) return;
  DrawImages();
}

void TPressureGamma::SetGamma(float AValue) {
  const float v = PressureGammaStored(AValue);
  // The comparison runs after normalisation, so inputs stored as the same value fire nothing.
  if (v == FGamma) return;
  FGamma = v;
  Change();
  DrawImages();
}

void TPressureGamma::SetReadOnly(bool AValue) {
  if (AValue == FReadOnly) return;
  FReadOnly = AValue;
  SetStandardMouseEvents(!AValue);
  if (AValue) FDragging = false;
}

void TPressureGamma::Change() {
  if (OnChange) OnChange(*this);
}

void TPressureGamma::DrawImages() {
  // The text is drawn only over a picture that was drawn; update still runs.
  if (DrawPressureGammaPicture(FImage, FWork, FGamma)) {
    const std::string text = FormatNumber("%0.2f", FGamma);
    sRect box{2, 2, FImage.Width() - 2, FImage.Height() - 2};
    const std::u16string text16 = QString::fromStdString(text).toStdU16String();
    (void)FImage.DrawText(text16, box, FromQFont(font()), SysColor32WindowFrame,
                          DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  }
  update();
}

bool TPressureGamma::HitTest(const QPoint& APos) const {
  return isEnabled() && rect().contains(APos);
}

void TPressureGamma::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  FLastPos = Event->position().toPoint();
  FDragging = true;
}

void TPressureGamma::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDragging || FReadOnly || !isVisible() || !isEnabled()) return;
  (void)HotTrackEnterAnyCapture(this);
  const QPoint p = Event->position().toPoint();
  // The two axes are summed: 3 right and 2 up give a delta of 1.
  const int32_t delta = (p.x() - FLastPos.x()) + (p.y() - FLastPos.y());
  // Each move measures only from the previous one.
  FLastPos = p;
  SetGamma(PressureGammaDragStep(FGamma, delta, Event->modifiers().testFlag(Qt::ShiftModifier)));
}

void TPressureGamma::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !GetStandardMouseEvents()) return;
  FDragging = false;
}

void TPressureGamma::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !GetStandardMouseEvents()) return;
  // The press handler records the position and drag state before gamma is reset to 1.
  mousePressEvent(Event);
  SetGamma(1.0f);
}
