// "照明": the lighting filter's one light, edited in a top view of the filter
// area (the lit picture and a marker dragged for the position, heading and
// cone) and a side view (height, tilt and cone), with number edits for every
// value and two colour cells for the light and the ambient colour. The dialog
// always opens with the point light's defaults; the values of the last
// confirmed run serve only the repeat.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <functional>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/widgets/qrControl.h"
#include "main/filters/lightDialogGeometry.h"
#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"

// The dialog's name for the three kinds, numbered as the record's.
enum TLightKind : int32_t { lkPoint = 0, lkWarm = 1, lkSpot = 2 };

// The top view: the filter area scaled into 160 x 160 and lit as the filter
// lights it, with the light's marker. A press near the marker's centre drags
// the position, on the inner ring the heading and tilt, on the outer ring the
// cone (the point light has only the position).
class TLightPreview : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TLightPreview& Sender)>;
  explicit TLightPreview(QWidget* AOwner = nullptr);

  // The picture from the core's mask rectangle of the flow image; false for
  // an empty rectangle or when the scaled copy cannot be made.
  bool Attach(const CFlt4Core& AMngr);
  // Kind, position (posx, posy - 0.5), Z, heading (-theta), tilt (phi),
  // spread (wide), colour, intensity and range of the light, the ambient
  // colour and lightness; with AUpdate also OnChange and a redraw.
  void SetParams(const SFltLight& AParam, uint32_t AAmbient, int32_t ALightness, bool AUpdate);

  [[nodiscard]] TLightKind Kind() const { return FKind; }
  [[nodiscard]] float X() const { return FRelativePos.x; }
  [[nodiscard]] float Y() const { return FRelativePos.y; }
  [[nodiscard]] int32_t Z() const { return FZ; }
  [[nodiscard]] float Heading() const { return FHeading; }
  [[nodiscard]] float Pitch() const { return FPitch; }
  [[nodiscard]] float Diffuse() const { return FDiffuse; }
  [[nodiscard]] uint32_t SourceColor() const { return FSourceColor; }
  [[nodiscard]] int32_t Intensity() const { return FIntensity; }
  [[nodiscard]] int32_t Range() const { return FRange; }
  [[nodiscard]] uint32_t AmbientColor() const { return FAmbientColor; }
  [[nodiscard]] int32_t Lightness() const { return FLightness; }
  [[nodiscard]] TPoint MarkerPos() const { return FPos; }
  [[nodiscard]] TPoint TargetPos() const { return FTargetPos; }
  [[nodiscard]] sSize TargetSize() const { return FTargetSize; }
  [[nodiscard]] sSize SrcSize() const { return FSrcSize; }
  [[nodiscard]] const TMTC& LitPicture() const { return FWork; }

  // X and Y always move the marker, fire OnChange and redraw; heading, tilt
  // (0..90), spread (3..180) and kind do so when they change; the others
  // redraw only.
  void SetX(float AValue);
  void SetY(float AValue);
  void SetHeading(float AValue);
  void SetPitch(float AValue);
  void SetDiffuse(float AValue);
  void SetKind(TLightKind AValue);
  void SetZ(int32_t AValue);
  void SetSourceColor(uint32_t AValue);
  void SetIntensity(int32_t AValue);
  void SetRange(int32_t AValue);
  void SetAmbientColor(uint32_t AValue);
  void SetLightness(int32_t AValue);

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  TNotifyEvent OnChange;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  void DragTo(int32_t AX, int32_t AY);
  void Changed();
  void DrawMarker();
  void DrawImages();
  [[nodiscard]] sSize ControlSize() const { return sSize{width(), height()}; }

  TLightKind FKind = lkPoint;
  TMemoryGraphic FImage;
  TMemoryGraphic FPosImage;
  TMTC FWork;
  TMTC FSrcTC;
  TPoint FPos{0, 0};
  sFPos FRelativePos{0, 0};
  TPoint FTargetPos{0, 0};
  sSize FTargetSize{0, 0};
  sSize FSrcSize{0, 0};
  float FHeading = 0, FPitch = 0, FDiffuse = 0;
  SLightMarkerHandles FHandles{};
  int32_t FZ = 0;
  uint32_t FSourceColor = 0xFFFFFFFFu;
  int32_t FIntensity = 100;
  int32_t FRange = 100;
  uint32_t FAmbientColor = 0xFFFFFFFFu;
  int32_t FLightness = 0;
  TLightPreviewPart FDragPart = lppNull;
};

// The side view: the light's height on a vertical axis over the ground line,
// its tilt and cone drawn from the side with the light's profile.
class TLightControl : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TLightControl& Sender)>;
  explicit TLightControl(QWidget* AOwner = nullptr);

  // The point light forces tilt and spread to 0. Nothing changed: nothing
  // happens; otherwise the handles, OnChange, the profile and a redraw.
  void SetParams(float ADistance, float AIntensity, float ARange, float APitch, float ADiffuse);
  void SetDistance(float AValue) { SetParams(AValue, FIntensity, FRange, FPitch, FDiffuse); }
  void SetIntensity(float AValue) { SetParams(FDistance, AValue, FRange, FPitch, FDiffuse); }
  void SetRange(float AValue) { SetParams(FDistance, FIntensity, AValue, FPitch, FDiffuse); }
  void SetPitch(float AValue) { SetParams(FDistance, FIntensity, FRange, AValue, FDiffuse); }
  void SetDiffuse(float AValue) { SetParams(FDistance, FIntensity, FRange, FPitch, AValue); }
  void SetKind(TLightKind AValue);

  [[nodiscard]] float Distance() const { return FDistance; }
  [[nodiscard]] float Intensity() const { return FIntensity; }
  [[nodiscard]] float Range() const { return FRange; }
  [[nodiscard]] float Pitch() const { return FPitch; }
  [[nodiscard]] float Diffuse() const { return FDiffuse; }
  [[nodiscard]] TLightKind Kind() const { return FKind; }
  [[nodiscard]] const SLightControlHandles& Handles() const { return FHandles; }

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  TNotifyEvent OnChange;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  void DragTo(int32_t AX, int32_t AY);
  void EnsureSurfaces();
  void DrawPreview();
  void DrawImages();

  TMemoryGraphic FImage;
  TMTC FWork;
  float FDistance = 0.5f;
  float FIntensity = 1.0f;
  float FRange = 1.0f;
  float FPitch = 0.0f;
  float FDiffuse = 45.0f;
  SLightControlHandles FHandles{};
  TLightControlPart FDragPart = lcpNull;
  TLightKind FKind = lkPoint;
};

// A number model with its caption, edit and unit, without a trackbar.
struct TLightEditRow {
  TNumMngr Num;
  QLabel* Label = nullptr;
  TNumEdit* Edit = nullptr;
  QLabel* Unit = nullptr;
};

class TFormLighting4 : public TFormFilter {
 public:
  explicit TFormLighting4(QWidget* AOwner = nullptr);
  ~TFormLighting4() override;

  QComboBox* const CmbK;
  TLightPreview* const FPreview;
  TLightControl* const FLight;
  TPickerColorCell* const FCell1;  // the light colour
  TPickerColorCell* const FCell2;  // the ambient colour
  QPushButton* const ButtonD;
  TFilterNumRow I, R, L;
  TLightEditRow X, Y, D, H, P, F;

  // The record: the 50-byte head whose data points at FCurData.
  sFltObjComplex FCurParam{};
  sFltObjComplex FPreParam{};
  SFltLight FCurData{};
  SFltLight FPreData{};

  void* CurParamPtr() override { return &FCurParam; }
  void* PreParamPtr() override { return &FPreParam; }
  [[nodiscard]] int32_t ParamSize() const override { return kFltObjComplexSize; }
  void StorePreParam(const void* AParam) override;
  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;
  [[nodiscard]] bool NeedsUpdate() override;
  bool Attach(CFlt4Core& ACore) override;

  // The defaults of a kind into the controls and both views.
  void LoadKindDefaults(TLightKind AKind, bool AUpdate);

 protected:
  void StoreLastParams() override;

 private:
  void ViewsFollowIntensityRange();
};

// The values of the last confirmed lighting, for the repeat: the ambient
// colour and lightness, the light (heading stored negated and, with the tilt,
// rounded to whole degrees; heading, tilt and spread 0 for the point light)
// and the preview switch.
struct SLighting4Last {
  uint32_t ambient = 0xFFFFFEC7u;
  int32_t lightness = 0;
  int32_t kind = lkPoint;
  int32_t intensity = 300;
  uint32_t color = 0xFFFCF9E9u;
  int32_t range = 100;
  float posx = 0.5f;
  float posy = 0.5f;
  int32_t z = 50;
  int32_t heading = 0;
  int32_t tilt = 0;
  int32_t spread = 0;
  bool preview = true;
};
[[nodiscard]] SLighting4Last& Lighting4Last();
