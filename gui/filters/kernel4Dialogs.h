// "カスタム": the 5 x 5 kernel, divisor and offset of the user's kernel filter;
// "ぼかし(ズーム)": the centre and amount of the zoom blur, the centre picked
// in a small square position control or typed as offsets from the middle of
// the filter rectangle. Both with a preview pane.
#pragma once

#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"
#include "gui/widgets/qrControl.h"
#include "main/filters/lightDialogGeometry.h"
#include "main/ui/memoryGraphic.h"

// ---- The user's kernel

inline constexpr int32_t kCustomKernelCells = 25;

class TFormCustom4 : public TFormFilterPreview {
 public:
  explicit TFormCustom4(QWidget* AOwner = nullptr);
  ~TFormCustom4() override;

  // Marks where the weight grid starts (16, 248).
  QWidget* const _EditM_00_;
  // Weight i = 5 x row + column, row 0 at the top: -999 to 999.
  std::array<TNumMngr, kCustomKernelCells> NumM;
  std::array<TNumEdit*, kCustomKernelCells> EditM{};
  // "×(&S)" the divisor (1 to 9999) and "±(&O)" the offset (-9999 to 9999).
  TNumMngr NumS, NumO;
  TNumEdit* const EditS;
  TNumEdit* const EditO;

  // The 50-byte head whose data points at FCurData (FPreData).
  sFltObjComplex FCurParam{};
  sFltObjComplex FPreParam{};
  SFltCustom FCurData{};
  SFltCustom FPreData{};

  void* CurParamPtr() override { return &FCurParam; }
  void* PreParamPtr() override { return &FPreParam; }
  [[nodiscard]] int32_t ParamSize() const override { return kFltObjComplexSize; }
  void StorePreParam(const void* AParam) override;
  void ReadControls() override;
  void LoadLastParams() override;
  // Every change waits for the timer.
  int32_t SyncControl(const void* ASender) override;
  [[nodiscard]] bool NeedsUpdate() override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed kernel, set at program start from the
// default kernel (divisor 4, offset 0, preview on).
struct SCustom4Last {
  AMatrix matrix{};
  int32_t scale = 4;
  int32_t offset = 0;
  bool preview = true;
};
[[nodiscard]] SCustom4Last& Custom4Last();
// The defaults into the remembered values.
void resetCustomKernelDefaults();
// The default kernel, row by row.
[[nodiscard]] const AMatrix& CustomKernelDefaultMatrix();

// ---- The zoom blur

// A square standing for a rectangle: a marker at a position 0..1 on each
// axis over a grid of three lines each way. A left press (focusing
// FocusControl) and the drag move the position to the pointer.
class TTrackArea : public TQrGraphicControl {
 public:
  using TNotifyEvent = std::function<void(TTrackArea& Sender)>;
  explicit TTrackArea(QWidget* AOwner = nullptr);

  // When either value differs: both stored, OnChange, redrawn. No clamping.
  void SetPosition(float AX, float AY);
  [[nodiscard]] float HorzPos() const { return FPosition.x; }
  [[nodiscard]] float VertPos() const { return FPosition.y; }
  void SetFocusControl(QWidget* AControl) { FFocusControl = AControl; }
  [[nodiscard]] bool Down() const { return FDown; }

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

  TNotifyEvent OnChange;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  void MoveTo(int32_t AX, int32_t AY);
  void DrawImage();

  TMemoryGraphic FImage;
  sFPos FPosition{0.5f, 0.5f};
  sSize FGrid{3, 3};
  bool FDown = false;
  QPointer<QWidget> FFocusControl;
};

class TFormRadialBlur4 : public TFormFilterOf<sFltObj2, TFormFilterPreview> {
 public:
  explicit TFormRadialBlur4(QWidget* AOwner = nullptr);
  ~TFormRadialBlur4() override;

  // "中心": the position control over (52, 248), 89 x 89.
  TTrackArea* const TrackLT;
  // "&X", "&Y": the centre as pixel offsets from the middle of the filter
  // rectangle, within plus and minus half its width and height.
  TNumMngr NumL, NumT;
  TNumEdit* const EditL;
  TNumEdit* const EditT;
  // "量(&A)": 1 to 100 px.
  TFilterNumRow A;

  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;

 protected:
  void StoreLastParams() override;
};

// The values of the last confirmed zoom blur: the centre offsets with the
// size of the rectangle they refer to, the amount and the preview switch.
// Opening the dialog (also when it is then cancelled) makes the reference the
// current rectangle.
struct SRadialBlur4Last {
  int32_t x = 0;
  int32_t y = 0;
  int32_t refWidth = 256;
  int32_t refHeight = 256;
  int32_t amount = 1;
  bool preview = false;
};
[[nodiscard]] SRadialBlur4Last& RadialBlur4Last();
