/*
 * Provides two dialogs. The kernel dialog places 25 number models with edits in a 5 x 5 grid
 * starting at a marker widget; it reads them into an SFltCustom kernel that the complex head's
 * data pointer refers to. The zoom blur dialog keeps a TTrackArea position control and the X/Y
 * offset models in step, and sets the offsets' range from the filter rectangle each time it opens.
 * For its repeat, the remembered offsets are rescaled from the rectangle size stored with them to
 * the current one. Both remember their last confirmed values in function-local statics.
 */
#include "gui/filters/kernel4Dialogs.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>

#include "gui/toolwindow/previewFrame.h"
#include "main/ui/appearance.h"
#include "main/ui/color32.h"

namespace kernel4_dialogs {

// The weights sum to 4, matching the default divisor kDefaultScale.
constexpr AMatrix kDefaultKernel = {0, 0,  0,  0, 0,  //
                                    0, -2, -3, 0, 0,  //
                                    0, -3, 4,  3, 0,  //
                                    0, 0,  3,  2, 0,  //
                                    0, 0,  0,  0, 0};
constexpr int32_t kDefaultScale = 4;
constexpr int32_t kDefaultOffset = 0;

// The start-up values: the whole default matrix copied, divisor 4, offset 0, preview on.
SCustom4Last DefaultCustom4Last() {
  SCustom4Last last;
  std::memcpy(last.matrix, kDefaultKernel, sizeof last.matrix);
  last.scale = kDefaultScale;
  last.offset = kDefaultOffset;
  last.preview = true;
  return last;
}

// Filter rectangle width as x1 - x0, so a rectangle from 10 to 110 gives 100; 0 without a core.
int32_t MaskWidth(const CFlt4Core* ACore) {
  return ACore != nullptr ? ACore->MaskRect().x1 - ACore->MaskRect().x0 : 0;
}
int32_t MaskHeight(const CFlt4Core* ACore) {
  return ACore != nullptr ? ACore->MaskRect().y1 - ACore->MaskRect().y0 : 0;
}

}  // namespace kernel4_dialogs

// ---- The user's kernel

const AMatrix& CustomKernelDefaultMatrix() {
  return kernel4_dialogs::kDefaultKernel;
}

SCustom4Last& Custom4Last() {
  // Filled from the defaults on the first call, not from the struct's own initialisers.
  static SCustom4Last last = kernel4_dialogs::DefaultCustom4Last();
  return last;
}

// Overwrites every remembered value, the preview switch included.
void resetCustomKernelDefaults() {
  Custom4Last() = kernel4_dialogs::DefaultCustom4Last();
}

TFormCustom4::TFormCustom4(QWidget* AOwner)
    : TFormFilterPreview(AOwner),
      _EditM_00_(new QWidget(this)),
      EditS(MakeFilterNumEdit(this, 6)),
      EditO(MakeFilterNumEdit(this, 6)) {
  setWindowTitle(QString::fromUtf8("カスタム"));
  resize(344, 420);
  // The marker's position is the grid origin; it is lowered so the cell edits lie above it.
  _EditM_00_->setGeometry(16, 248, 40, 20);
  _EditM_00_->lower();
  // Both heads point at the form's own kernels, so a copied head still points into this form until
  // its data is re-pointed.
  InitFltObjComplex(FCurParam, 1, kFltCustomSize);
  InitFltObjComplex(FPreParam, 1, kFltCustomSize);
  FCurParam.data = reinterpret_cast<const uint8_t*>(&FCurData);
  FPreParam.data = reinterpret_cast<const uint8_t*>(&FPreData);
  InitFltCustom(FCurData);
  InitFltCustom(FPreData);

  // Tab order runs from the preview through the cells row by row.
  QWidget* previous = Preview;
  QWidget* gridParent = _EditM_00_->parentWidget();
  for (int32_t i = 0; i < kCustomKernelCells; ++i) {
    TNumMngr& num = NumM[size_t(i)];
    (void)num.SetValues(0, -999, 999);
    // Each cell's default is the default kernel's weight at the same index.
    num.SetValueDefault(float(kernel4_dialogs::kDefaultKernel[i]));
    num.SetAmount(1);
    TNumEdit* edit = MakeFilterNumEdit(gridParent, 5);
    // Cell i sits at column i % 5 and row i / 5, 42 px apart across and 28 px down: i = 7 is at
    // (16 + 84, 248 + 28) = (100, 276).
    edit->setGeometry(_EditM_00_->x() + 42 * (i % 5), _EditM_00_->y() + 28 * (i / 5), 40, 20);
    edit->SetAssociate(&num);
    setTabOrder(previous, edit);
    previous = edit;
    EditM[size_t(i)] = edit;
    BindChange(num);
  }

  QLabel* scaleLabel = MakeFilterCaption(this, "×(&S)", 16, 388, 36);
  EditS->setGeometry(56, 388, 56, 20);
  scaleLabel->setBuddy(EditS);
  (void)NumS.SetValues(1, 1, 9999);
  NumS.SetValueDefault(1);
  NumS.SetAmount(1);
  EditS->SetAssociate(&NumS);
  BindChange(NumS);
  QLabel* offsetLabel = MakeFilterCaption(this, "±(&O)", 128, 388, 36);
  EditO->setGeometry(168, 388, 56, 20);
  offsetLabel->setBuddy(EditO);
  (void)NumO.SetValues(0, -9999, 9999);
  NumO.SetValueDefault(0);
  NumO.SetAmount(1);
  EditO->SetAssociate(&NumO);
  BindChange(NumO);
}

// Each cell's edit is deleted before its model's change hook is cleared.
TFormCustom4::~TFormCustom4() {
  // Each edit goes before its model, the last cell first.
  for (int32_t i = kCustomKernelCells - 1; i >= 0; --i) {
    delete EditM[size_t(i)];
    EditM[size_t(i)] = nullptr;
    NumM[size_t(i)].OnChange = nullptr;
  }
}

// Only the kernel body is copied; a null data pointer leaves FPreData as it was.
void TFormCustom4::StorePreParam(const void* AParam) {
  const auto& head = *static_cast<const sFltObjComplex*>(AParam);
  if (head.data != nullptr) std::memcpy(&FPreData, head.data, sizeof FPreData);
}

void TFormCustom4::ReadControls() {
  // Cleared first, then every weight, the divisor and the offset are written from the models.
  InitFltCustom(FCurData);
  for (int32_t i = 0; i < kCustomKernelCells; ++i)
    FCurData.matrix[i] = FilterRoundNum(NumM[size_t(i)].GetValue());
  FCurData.scale = FilterRoundNum(NumS.GetValue());
  FCurData.offset = FilterRoundNum(NumO.GetValue());
}

void TFormCustom4::LoadLastParams() {
  const SCustom4Last& last = Custom4Last();
  for (int32_t i = 0; i < kCustomKernelCells; ++i)
    NumM[size_t(i)].SetValue(float(last.matrix[i]));
  NumS.SetValue(float(last.scale));
  NumO.SetValue(float(last.offset));
  SetPreviewChecked(last.preview);
}

// Every sender waits for the timer, so each kernel edit is followed by a delayed preview.
int32_t TFormCustom4::SyncControl(const void*) {
  return kFilterUpdateLater;
}

// Previews when the base test asks for it, or when any weight, the divisor or the offset differs
// from what the previews last took.
bool TFormCustom4::NeedsUpdate() {
  if (TFormFilter::NeedsUpdate()) return true;
  return std::memcmp(FCurData.matrix, FPreData.matrix, sizeof FCurData.matrix) != 0 ||
         FCurData.scale != FPreData.scale || FCurData.offset != FPreData.offset;
}

void TFormCustom4::StoreLastParams() {
  SCustom4Last& last = Custom4Last();
  std::memcpy(last.matrix, FCurData.matrix, sizeof last.matrix);
  last.scale = FCurData.scale;
  last.offset = FCurData.offset;
  last.preview = GetPreviewChecked();
}

// The head and kernel are copied into AParam, and the head is then pointed at AParam's own kernel
// rather than into the form.
bool showCustom4Dialog(SFilterCustomParams& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormCustom4>(ACore, [&AParam](TFormCustom4& AForm) {
    AParam.head = AForm.FCurParam;
    AParam.kernel = AForm.FCurData;
    AParam.head.data = reinterpret_cast<const uint8_t*>(&AParam.kernel);
  });
}

// Built entirely from the remembered values; the core is not read and the call always returns
// true.
bool loadLastCustom4Params(SFilterCustomParams& AParam, CFlt4Core&) {
  const SCustom4Last& last = Custom4Last();
  InitFltCustom(AParam.kernel);
  InitFltObjComplex(AParam.head, 1, kFltCustomSize);
  AParam.head.data = reinterpret_cast<const uint8_t*>(&AParam.kernel);
  std::memcpy(AParam.kernel.matrix, last.matrix, sizeof AParam.kernel.matrix);
  AParam.kernel.scale = last.scale;
  AParam.kernel.offset = last.offset;
  return true;
}

// ---- The position control

TTrackArea::TTrackArea(QWidget* AOwner) : TQrGraphicControl(AOwner) {
  FImage.SetColor(SysColor32BtnFace);
}

// Returning early on equal values stops the form's SyncControl, which sets the position from the
// models, from raising OnChange again when nothing moved.
void TTrackArea::SetPosition(float AX, float AY) {
  if (AX == FPosition.x && AY == FPosition.y) return;
  FPosition = sFPos{AX, AY};
  if (OnChange) OnChange(*this);
  DrawImage();
}

void TTrackArea::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  DrawImage();
}

void TTrackArea::mousePressEvent(QMouseEvent* Event) {
  // Only a left press on a usable control starts a drag.
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  FDown = true;
  if (FFocusControl != nullptr) FFocusControl->setFocus(Qt::MouseFocusReason);
  const QPoint p = Event->position().toPoint();
  // The press itself already moves the marker to the pointer.
  MoveTo(p.x(), p.y());
}

void TTrackArea::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDown) return;
  const QPoint p = Event->position().toPoint();
  MoveTo(p.x(), p.y());
}

void TTrackArea::mouseReleaseEvent(QMouseEvent* Event) {
  // The drag ends only when the left button is released.
  if (Event->button() == Qt::LeftButton) FDown = false;
}

void TTrackArea::MoveTo(int32_t AX, int32_t AY) {
  // TrackAreaPosAt turns the pixel into the stored position; unlike SetPosition, OnChange fires
  // even when the position is unchanged.
  const STrackAreaPos p = TrackAreaPosAt(width(), height(), AX, AY);
  FPosition = sFPos{p.X, p.Y};
  if (OnChange) OnChange(*this);
  DrawImage();
}

void TTrackArea::DrawImage() {
  // The image is never smaller than 4 x 4 pixels.
  const int32_t w = std::max(4, width());
  const int32_t h = std::max(4, height());
  (void)FImage.SetSize(w, h);
  // Nothing is drawn when the image could not be prepared.
  if (!FImage.GetPrepared()) return;
  (void)FImage.Clear();
  // FGrid.x vertical and FGrid.y horizontal one-pixel lines, placed by TrackAreaGridLine.
  for (int32_t i = 1; i <= FGrid.x; ++i) {
    const int32_t x = TrackAreaGridLine(w, FGrid.x, i);
    (void)FImage.FillRectangle(sRect{x, 0, x + 1, h}, SysColor32GrayText, BlendCopy, BlendCopy);
  }
  for (int32_t j = 1; j <= FGrid.y; ++j) {
    const int32_t y = TrackAreaGridLine(h, FGrid.y, j);
    (void)FImage.FillRectangle(sRect{0, y, w, y + 1}, SysColor32GrayText, BlendCopy, BlendCopy);
  }
  // The marker is placed from the stored position and skipped when its image is not prepared.
  const TMemoryGraphic& marker = AppearanceManager().GetPosImage(0);
  const TPoint at =
      TrackAreaMarkerAt(w, h, FPosition.x, FPosition.y, marker.Width(), marker.Height());
  if (marker.GetPrepared())
    (void)FImage.BlendImage(at.x, at.y, marker.Width(), marker.Height(), marker, 0, 0,
                            LerpByteSingle, BlendKeep);
  (void)FImage.DrawRectangle(sRect{0, 0, w, h}, 1, SysColor32BtnShadow, SysColor32BtnHighlight,
                             BlendCopy, BlendCopy);
  (void)FImage.DrawRectangle(sRect{1, 1, w - 1, h - 1}, 1, SysColor32WindowFrame, BlendCopy,
                             BlendCopy);
  update();
}

// ---- The zoom blur

SRadialBlur4Last& RadialBlur4Last() {
  static SRadialBlur4Last last;
  return last;
}

TFormRadialBlur4::TFormRadialBlur4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      TrackLT(new TTrackArea(this)),
      EditL(MakeFilterNumEdit(this, 6)),
      EditT(MakeFilterNumEdit(this, 6)) {
  setWindowTitle(QString::fromUtf8("ぼかし(ズーム)"));
  resize(344, 388);
  (void)MakeFilterCaption(this, "中心", 16, 248, 32);
  TrackLT->setGeometry(52, 248, 89, 89);
  TrackLT->SetFocusControl(EditL);
  QLabel* xLabel = MakeFilterCaption(this, "&X", 152, 248, 20);
  EditL->setGeometry(176, 248, 48, 20);
  xLabel->setBuddy(EditL);
  QLabel* yLabel = MakeFilterCaption(this, "&Y", 152, 276, 20);
  EditT->setGeometry(176, 276, 48, 20);
  yLabel->setBuddy(EditT);
  (void)NumL.SetValues(0, -128, 128);
  (void)NumT.SetValues(0, -128, 128);
  NumL.SetAmount(1);
  NumT.SetAmount(1);
  EditL->SetAssociate(&NumL);
  EditT->SetAssociate(&NumT);
  BindChange(NumL);
  BindChange(NumT);
  // The control's changes enter the form through ValueChange, the same path as the bound models.
  TrackLT->OnChange = [this](TTrackArea& ASender) { ValueChange(&ASender); };
  SetupFilterNumRow(*this, A, this, "量(&A)", "px", 16, 344, 208, 1, 100, 1, 4);
}

TFormRadialBlur4::~TFormRadialBlur4() {
  // The hook captures this form, so it is cleared before the form is gone.
  TrackLT->OnChange = nullptr;
}

void TFormRadialBlur4::ReadControls() {
  FCurParam = sFltObj2{};
  // Offsets are rounded and converted by ZoomBlurCentreWord; b0 holds the amount, b1 the layer
  // lock and b2 is always 1.
  FCurParam.data0.s0 = ZoomBlurCentreWord(FilterRoundNum(NumL.GetValue()));
  FCurParam.data0.s1 = ZoomBlurCentreWord(FilterRoundNum(NumT.GetValue()));
  FCurParam.data1.b0 = uint8_t(FilterRoundNum(A.Num.GetValue()));
  FCurParam.data1.b1 = uint8_t(FilterLayerLock(FltMngr));
  FCurParam.data1.b2 = 1;
}

void TFormRadialBlur4::LoadLastParams() {
  SRadialBlur4Last& last = RadialBlur4Last();
  SetFilterNumRow(A, float(last.amount));
  SetPreviewChecked(last.preview);
  // The rectangle's size sets the offset range and becomes the repeat's reference, even if the
  // dialog is then cancelled: a width of 300 gives -150 to 150.
  const int32_t w = kernel4_dialogs::MaskWidth(FltMngr);
  const int32_t h = kernel4_dialogs::MaskHeight(FltMngr);
  last.refWidth = w;
  last.refHeight = h;
  (void)NumL.SetValues(0, -w / 2.0f, w / 2.0f);
  (void)NumT.SetValues(0, -h / 2.0f, h / 2.0f);
  TrackLT->SetPosition(NumL.GetPosition(), NumT.GetPosition());
}

int32_t TFormRadialBlur4::SyncControl(const void* ASender) {
  // Control to models here, models to control below; each side updates the other by position.
  if (ASender == TrackLT) {
    NumL.SetPosition(TrackLT->HorzPos());
    NumT.SetPosition(TrackLT->VertPos());
    return kFilterUpdateLater;
  }
  if (ASender == &NumL || ASender == &NumT) {
    TrackLT->SetPosition(NumL.GetPosition(), NumT.GetPosition());
    return kFilterUpdateLater;
  }
  // Everything else belongs to the amount row.
  return SyncFilterNumRow(ASender, A);
}

void TFormRadialBlur4::StoreLastParams() {
  SRadialBlur4Last& last = RadialBlur4Last();
  last.x = FCurParam.data0.s0;
  last.y = FCurParam.data0.s1;
  last.amount = FCurParam.data1.b0;
  last.preview = GetPreviewChecked();
}

bool showRadialBlur4Dialog(sFltObj2& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormRadialBlur4>(AParam, ACore);
}

bool loadLastRadialBlur4Params(sFltObj2& AParam, CFlt4Core& ACore) {
  SRadialBlur4Last& last = RadialBlur4Last();
  // A zero reference size leaves nothing to rescale, so the repeat reports failure.
  if (last.refWidth <= 0 || last.refHeight <= 0) return false;
  const int32_t w = kernel4_dialogs::MaskWidth(&ACore);
  const int32_t h = kernel4_dialogs::MaskHeight(&ACore);
  AParam = sFltObj2{};
  // ZoomBlurRepeatOffset rescales the remembered offset from the reference size to the current
  // one.
  AParam.data0.s0 = ZoomBlurCentreWord(ZoomBlurRepeatOffset(w, last.x, last.refWidth));
  AParam.data0.s1 = ZoomBlurCentreWord(ZoomBlurRepeatOffset(h, last.y, last.refHeight));
  AParam.data1.b0 = uint8_t(last.amount);
  AParam.data1.b1 = uint8_t(FilterLayerLock(&ACore));
  AParam.data1.b2 = 1;
  // The current size becomes the reference for the next repeat; last.x and last.y stay unchanged.
  last.refWidth = w;
  last.refHeight = h;
  return true;
}
