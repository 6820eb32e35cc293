// A window-less control showing a brush's density profile (air map) with a
// handle the user drags: horizontally for flat, vertically for add (both
// 0..1). The curve is the brush engine's drawing; the geometry and the marks
// are main/ui/airMapLook.
#pragma once

#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/brush/paintParam.h"
#include "main/ui/memoryGraphic.h"

class TAirMapControl : public TQrGraphicControl {
 public:
  using TNotify = std::function<void(TAirMapControl& Sender)>;

  explicit TAirMapControl(QWidget* AOwner = nullptr);

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  // When any of the three differs: stores all three, redraws and fires
  // Change.
  void SetParams(TPaintAirMap AAirMap, float AFlat, float AAdd);
  [[nodiscard]] TPaintAirMap GetAirMap() const { return FAirMap; }
  void SetAirMap(TPaintAirMap AValue);
  [[nodiscard]] float GetFlat() const { return FFlat; }
  void SetFlat(float AValue);
  [[nodiscard]] float GetAdd() const { return FAdd; }
  void SetAdd(float AValue);
  // Stored only.
  [[nodiscard]] TPaintAirMapType GetAirMapType() const { return FAirMapType; }
  void SetAirMapType(TPaintAirMapType AValue) { FAirMapType = AValue; }

  [[nodiscard]] bool GetReadOnly() const { return FReadOnly; }
  // Read-only: the mouse is not taken and no handle is drawn.
  virtual void SetReadOnly(bool AValue);
  [[nodiscard]] bool GetDragging() const { return FDragging; }

  // After a change by dragging or by SetParams.
  TNotify OnChange;

  // Draws the surface anew and repaints.
  void DrawImages();

 protected:
  // Fires OnChange.
  virtual void Change();

  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  // The drop-down brings the control in line with the values it already has
  // by writing the fields directly, so that no change is reported back.
  friend class TAirMapDropDown;

  // Flat and add from the point; Change when either moved.
  void DragTo(const QPoint& APos);

  TMemoryGraphic FImage;
  TPaintAirMap FAirMap = pamLinear;
  TPaintAirMapType FAirMapType = pamtNo;
  float FFlat = 0;
  float FAdd = 0;
  bool FDragging = false;
  bool FReadOnly = false;
};
