// TAspectRotation: the nib gauge of the brush options. Its upper area shows
// the nib, drawn by the owner (OnDrawPreview into GetWork), with three
// handles over it: the maximum radius (a bitmap nib's scale instead), the
// minimum radius, and the flatness with the rotation on an ellipse that shows
// them. Its bottom band shows flatness and rotation as two numbers that open
// an in-place numeric edit when clicked, a toggle between the radius and the
// density-map display, and a drop arrow that asks for the nib list. The gauge
// keeps the values; the owner reads them in OnChange and writes them back
// through SetParams.
#pragma once

#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "gui/widgets/qrControl.h"
#include "main/ui/appearance.h"
#include "main/ui/aspectRotation.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/numMngr.h"
#include "main/ui/uiText.h"

class TCaptureNumEdit;

class TAspectRotation : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TAspectRotation& Sender)>;
  // X, Y: the screen point at which the owner opens the nib list.
  using TPopupFormShowEvent = std::function<void(TAspectRotation& Sender, int X, int Y)>;

  explicit TAspectRotation(QWidget* AOwner = nullptr);
  ~TAspectRotation() override;
  TAspectRotation(const TAspectRotation&) = delete;
  TAspectRotation& operator=(const TAspectRotation&) = delete;

  // Places the control; a new size lays out the parts, has the nib drawn
  // again and redraws.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // The one writer of the nib values: each is limited (see ClampNibValues),
  // those that differ are stored; OnChange, the nib and the picture follow
  // when anything changed, and always for a bitmap nib. Flatness and
  // rotation go through their value models, whose own change also tells
  // OnChange, so such a write tells it more than once.
  void SetParams(bool AAntiAlias, float AAdd, float AFlat, float ARotation, float AAspect,
                 float AMinRadius, float ARadius);
  void SetRadius(float AValue);
  void SetMinRadius(float AValue);
  void SetAspect(float AValue);
  void SetRotation(float AValue);
  void SetAspectRotation(float ARotation, float AAspect);
  void SetFlat(float AValue);
  void SetAdd(float AValue);
  void SetAntiAlias(bool AValue);
  [[nodiscard]] float GetRadius() const { return FRadius; }
  [[nodiscard]] float GetMinRadius() const { return FMinRadius; }
  [[nodiscard]] float GetAspect() const { return FAspect.GetValue(); }
  [[nodiscard]] float GetRotation() const { return FRotation.GetValue(); }
  [[nodiscard]] float GetFlat() const { return FFlat; }
  [[nodiscard]] float GetAdd() const { return FAdd; }
  [[nodiscard]] bool GetAntiAlias() const { return FAntiAlias; }
  // The value models of flatness (0 .. 99) and rotation (wrapping in
  // -180 .. 180), which the in-place edit writes.
  [[nodiscard]] TNumMngr& AspectModel() { return FAspect; }
  [[nodiscard]] TNumMngr& RotationModel() { return FRotation; }

  // A bitmap nib of ASize at AScale percent; without one the size is 0 x 0
  // and the scale 100. Fires OnChange; draws nothing by itself.
  void SetShapeImage(bool AUseShapeImage, sSize ASize, float AScale);
  [[nodiscard]] bool GetUseShapeImage() const { return FUseShapeImage; }
  [[nodiscard]] sSize GetShapeSize() const { return FShapeSize; }
  [[nodiscard]] float GetShapeScale() const { return FShapeScale; }
  // Limited to the bitmap's range (ClampShapeScale); a change is stored,
  // told and drawn.
  void SetShapeScale(float AValue);
  // 0.1 .. 500; the radius is not changed.
  void SetMaxRadius(float AValue);
  [[nodiscard]] float GetMaxRadius() const { return FMaxRadius; }

  [[nodiscard]] bool GetGradient() const { return FGradient; }
  void SetGradient(bool AValue);
  [[nodiscard]] float GetDisplayScale() const { return FDisplayScale; }
  void SetDisplayScale(float AValue);
  [[nodiscard]] TColor32 GetBodyHeavy() const { return FBodyHeavy; }
  void SetBodyHeavy(TColor32 AValue);
  [[nodiscard]] TColor32 GetBodyLight() const { return FBodyLight; }
  void SetBodyLight(TColor32 AValue);
  [[nodiscard]] TColor32 GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor32 AValue);
  [[nodiscard]] bool GetSupportAspect() const { return FSupportAspect; }
  void SetSupportAspect(bool AValue);
  [[nodiscard]] bool GetSupportDrop() const { return FSupportDrop; }
  void SetSupportDrop(bool AValue);
  [[nodiscard]] const QString& GetAspectUnit() const { return FAspectUnit; }
  void SetAspectUnit(const QString& AValue);
  [[nodiscard]] const QString& GetRotationUnit() const { return FRotationUnit; }
  void SetRotationUnit(const QString& AValue);
  [[nodiscard]] bool GetReadOnly() const { return FReadOnly; }
  // Read-only takes the mouse away (standard mouse events off). The owner
  // sets it while a document replays.
  void SetReadOnly(bool AValue);
  // The nib list the owner opened (nullptr while none is open): while it
  // lives the drop arrow asks for no other.
  void SetPopupForm(QWidget* AForm) { FPopupForm = AForm; }

  // Clears the nib area and asks the owner to draw the nib (OnDrawPreview).
  void DrawShape();
  // Redraws the picture and repaints.
  void DrawImages();
  // The part under a point in the control's coordinates.
  [[nodiscard]] TAspectRotationPart GetAreaType(const QPoint& APos) const;
  // The handles' ellipse (33 points) and the minimum one (25 points).
  [[nodiscard]] const std::array<TPointSingle, kAspectRotationPoints>& GetPoints() const {
    return FPoints;
  }
  [[nodiscard]] const std::array<TPointSingle, kAspectRotationMinPoints>& GetMinPoints() const {
    return FMinPoints;
  }
  [[nodiscard]] const TAspectRotationLayout& GetLayout() const { return FLayout; }
  [[nodiscard]] TGlyphState GetDropArrowState() const { return FDropArrowState; }
  [[nodiscard]] TGlyphState GetGradientState() const { return FGradientState; }
  // Whether the in-place edit is open.
  [[nodiscard]] bool IsEditing() const;
  [[nodiscard]] TCaptureNumEdit& GetEdit() { return *FEdit; }

  // The nib area the owner draws into, opaque white when cleared.
  [[nodiscard]] TMemoryGraphic& GetWork() { return FWork; }
  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }
  // Only where a part lies, and never while disabled.
  [[nodiscard]] bool HitTest(const QPoint& APos) const override;

  TNotifyEvent OnChange;
  TPopupFormShowEvent OnShowPopupForm;
  TNotifyEvent OnDrawPreview;

 protected:
  virtual void Change();

  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  void ResizeImages(int AWidth, int AHeight);
  // The ellipses from flatness and rotation.
  void CalcPoints();
  // A value model changed (by SetParams or the in-place edit).
  void ModelChanged();
  // Hint, cursor and button states for the pointer at APos.
  void UpdateHover(const QPoint& APos);
  void MeasureLabels();
  void DragTo(const QPoint& APos, Qt::KeyboardModifiers AModifiers);
  void StartEdit(TAspectRotationPart APart);
  void EditExit();

  TMemoryGraphic FImage;
  TMemoryGraphic FWork;
  std::array<TPointSingle, kAspectRotationPoints> FPoints{};
  std::array<TPointSingle, kAspectRotationMinPoints> FMinPoints{};
  TAspectRotationLayout FLayout;
  TGlyphState FDropArrowState = gsNone;
  TGlyphState FGradientState = gsNone;
  bool FHover = false;
  TAspectRotationPart FDragPart = arNone;
  TAspectRotationPart FHintArea = arNone;
  QPoint FLastPos;
  TColor32 FBodyHeavy = MakeColor32(85, 85, 85, 255);
  TColor32 FBodyLight = MakeColor32(170, 170, 170, 255);
  TColor32 FBorderColor;
  TColor32 FBorderEdge;
  bool FUseShapeImage = false;
  sSize FShapeSize{0, 0};
  float FShapeScale = 100;
  float FRadius = 1;
  float FMinRadius = 50;
  float FFlat = 0;
  float FAdd = 0;
  TNumMngr FAspect;
  TNumMngr FRotation;
  bool FAntiAlias = true;
  float FMaxRadius = 500;
  bool FSupportDrop = false;
  bool FSupportAspect = true;
  bool FGradient = false;
  float FDisplayScale = 1;
  // The program's interface font for the Japanese character set.
  TUIFont FFont;
  QString FAspectUnit;
  QString FRotationUnit;
  sSize FAspectLabelSize{0, 0};
  sSize FRotationLabelSize{0, 0};
  int32_t FAspectUnitWidth = 0;
  int32_t FRotationUnitWidth = 0;
  float FOldValue = 0;
  TNumMngr* FEditModel = nullptr;
  TCaptureNumEdit* FEdit = nullptr;  // a child of the control
  bool FReadOnly = false;
  QPointer<QWidget> FPopupForm;
};
