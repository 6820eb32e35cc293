/*
 * Implements the glyph label. It shows the glyph manager's image for its glyph type, or the
 * disabled image while the label is disabled, and TakeImage picks the image again whenever the
 * type or the enabled state changes. A left press on a usable label starts a drag: OnBeginDrag
 * supplies the start value, each move reports a value through PositionAt, and the release ends the
 * drag with OnEndDrag. A read-only label turns its standard mouse events off and stops any drag.
 */
#include "gui/widgets/glyphLabel.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "main/ui/glyphManager.h"

TQrGlyphLabel::TQrGlyphLabel(QWidget* AParent) : TQrGraphicControl(AParent) {
  TakeImage();
}

void TQrGlyphLabel::TakeImage() {
  // Only a pointer into the glyph manager's storage is kept; paintEvent reads through it each time
  // it paints.
  FImageRef = &GlyphManager().GetGlyphs(FType, isEnabled() ? gsNone : gsDisabled);
}

void TQrGlyphLabel::SetGlyphType(TQrGlyphType AType) {
  if (AType == FType) return;
  FType = AType;
  TakeImage();
  update();
}

void TQrGlyphLabel::SetReadOnly(bool AValue) {
  if (AValue == FReadOnly) return;
  FReadOnly = AValue;
  // Whether the label may react at all also asks for it to be enabled, so
  // the mouse events simply follow the flag.
  SetStandardMouseEvents(!AValue);
  if (AValue) FDragging = false;
}

void TQrGlyphLabel::changeEvent(QEvent* Event) {
  TQrGraphicControl::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) {
    TakeImage();
    update();
  }
}

void TQrGlyphLabel::paintEvent(QPaintEvent* /*Event*/) {
  if (FImageRef == nullptr || !FImageRef->GetPrepared()) return;
  // Blended over what the parent painted: the surface's bytes are Qt's
  // non-premultiplied ARGB on this little-endian machine.
  const QImage picture(reinterpret_cast<const uchar*>(FImageRef->Seek(0, 0)), FImageRef->Width(),
                       FImageRef->Height(), FImageRef->Width() * 4, QImage::Format_ARGB32);
  QPainter painter(this);
  painter.drawImage((width() - QrGlyphSize) / 2, (height() - QrGlyphSize) / 2, picture);
}

float TQrGlyphLabel::PositionAt(int X) const {
  // One hundredth per pixel from the press. A press at x 40, a move to x 65 and a start of 1.5
  // give 25 / 100 + 1.5 = 1.75.
  return float(X - FLastX) / 100.0f + FStartPosition;
}

void TQrGlyphLabel::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  FLastX = Event->position().toPoint().x();
  FDragging = true;
  if (OnBeginDrag) OnBeginDrag(*this, FStartPosition);
  FPosition = FStartPosition;
}

void TQrGlyphLabel::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDragging) return;
  FPosition = PositionAt(Event->position().toPoint().x());
  if (OnDrag) OnDrag(*this, FPosition);
}

void TQrGlyphLabel::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !FDragging) return;
  FDragging = false;
  FPosition = PositionAt(Event->position().toPoint().x());
  if (OnEndDrag) OnEndDrag(*this, FPosition);
}

void TQrGlyphLabel::mouseDoubleClickEvent(QMouseEvent* /*Event*/) {
  if (!IsControlUsable(this)) return;
  if (OnDblClick) OnDblClick(*this);
}
