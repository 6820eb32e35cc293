#include "gui/widgets/airMapControl.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

#include "main/brush/brushPreview.h"
#include "main/ui/airMapLook.h"
#include "main/ui/appearance.h"

TAirMapControl::TAirMapControl(QWidget* AOwner)
    : TQrGraphicControl(AOwner), FImage(SysColor32Window) {
  (void)FImage.SetSize(std::max(width(), 1), std::max(height(), 1));
  DrawImages();
}

namespace {

// Flat and add are fractions: anything past an end is that end, and NaN,
// which no comparison would ever find unchanged, is 0.
float ClampFraction(float V) {
  if (!(V > 0)) return 0;
  return V < 1 ? V : 1;
}

}  // namespace

void TAirMapControl::SetParams(TPaintAirMap AAirMap, float AFlat, float AAdd) {
  AFlat = ClampFraction(AFlat);
  AAdd = ClampFraction(AAdd);
  if (AAirMap == FAirMap && AFlat == FFlat && AAdd == FAdd) return;
  FAirMap = AAirMap;
  FFlat = AFlat;
  FAdd = AAdd;
  DrawImages();
  Change();
}

void TAirMapControl::SetAirMap(TPaintAirMap AValue) {
  if (AValue != FAirMap) SetParams(AValue, FFlat, FAdd);
}

void TAirMapControl::SetFlat(float AValue) {
  SetParams(FAirMap, AValue, FAdd);
}

void TAirMapControl::SetAdd(float AValue) {
  SetParams(FAirMap, FFlat, AValue);
}

void TAirMapControl::SetReadOnly(bool AValue) {
  if (AValue == FReadOnly) return;
  FReadOnly = AValue;
  SetStandardMouseEvents(!AValue);
  if (AValue) FDragging = false;
  // A handle that can no longer be dragged should not stay on show.
  DrawImages();
}

void TAirMapControl::Change() {
  if (OnChange) OnChange(*this);
}

void TAirMapControl::DrawImages() {
  if (!FImage.GetPrepared()) return;
  (void)DrawAirMapFrame(FImage, SysColor32GrayText);
  (void)DrawAirMapPreview(FImage, AirMapCurveRect(FImage.Width(), FImage.Height()), FAirMap, FFlat,
                          FAdd, SysColor32GrayText);
  if (!FReadOnly) (void)DrawAirMapHandle(FImage, FFlat, FAdd, AirMapMarkColorsFromTheme());
  update();
}

void TAirMapControl::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  const int32_t w = std::max(width(), 1);
  const int32_t h = std::max(height(), 1);
  if (w == FImage.Width() && h == FImage.Height()) return;
  (void)FImage.SetSize(w, h);
  DrawImages();
}

void TAirMapControl::DragTo(const QPoint& APos) {
  const TAirMapValues v = AirMapValuesAt(width(), height(), APos.x(), APos.y());
  // Clamped at an edge the values stay as they are while the pointer moves
  // on: nothing changed, nothing to report.
  if (v.Flat == FFlat && v.Add == FAdd) return;
  FFlat = v.Flat;
  FAdd = v.Add;
  DrawImages();
  Change();
}

void TAirMapControl::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  const QPoint p = Event->position().toPoint();
  if (!AirMapPressStartsDrag(width(), height(), p.x(), p.y())) return;
  FDragging = true;
  DragTo(p);
}

void TAirMapControl::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDragging || !HotTrackEnterAnyCapture(this)) return;
  DragTo(Event->position().toPoint());
}

void TAirMapControl::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) FDragging = false;
}
