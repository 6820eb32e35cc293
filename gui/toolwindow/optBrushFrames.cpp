/*
 * Builds the brush tool's option frames and the container that stacks them in collapsible category
 * panels under a nib-and-stroke image frame and a save/name header row. TFrameOptBase pairs a
 * number manager with a trackbar and an edit per row. Its subclasses cover brush size and density,
 * the stroke-method buttons, smoothing with anti-alias, pressure gamma and distribution. A user
 * edit flows control → numChanged/trackChanged, which keep manager and track in step under
 * FValueUpdate, then report → FOnChange, which TFrameOptBrushUtil::init routes into reportChange
 * and on to its own FOnChange. Loading runs the other way: setParam pushes brush values in under
 * FUpdate/FLoading so nothing is reported, and init must run after construction for any callback
 * to be wired.
 */
#include "gui/toolwindow/optBrushFrames.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <initializer_list>

#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/categoryPanelGroup.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/labelEdit.h"
#include "gui/widgets/presetPreview.h"
#include "gui/widgets/pressureGammaGauge.h"
#include "gui/widgets/qrControl.h"
#include "main/shell/appProfile.h"

namespace {

// Captions and hints are UTF-8 C strings (Japanese text), so every one shown goes through here.
QString Utf8(const char* AText) {
  return QString::fromUtf8(AText);
}

// The image frame: the nib gauge left, the sample stroke beside it.
constexpr int kImageFrameHeight = 80;
// 3 + 74 + 3 = 80, so the nib box fills the image frame's height with equal margins above and
// below.
constexpr int kNibBoxSize = 74;
constexpr int kImageMargin = 3;
// The header row under the image frame: the save button and the brush name.
constexpr int kToolRowTop = kImageFrameHeight + 2;
constexpr int kToolSaveSize = 18;
// 82 + 18 + 2 = 102: the panel group starts two pixels below the header row.
constexpr int kGroupTop = kToolRowTop + kToolSaveSize + 2;
constexpr int kUtilHeight = 420;

}  // namespace

// ---- TFrameOptBase

TFrameOptBase::TFrameOptBase(QWidget* AParent) : QFrame(AParent) {
  setAutoFillBackground(true);
  setFocusPolicy(Qt::ClickFocus);
  // A provisional height only; each subclass resizes itself once its rows exist.
  resize(kOptFrameWidth, 40);
}

// The frame's own fallback target when it is parentless; TFrameOptBrush overrides this to keep
// focus while visible.
QWidget* TFrameOptBase::focusTarget() {
  return parentWidget() != nullptr ? parentWidget() : this;
}

// Only Return or Enter typed into a number edit counts. Focus leaves the edit, and true consumes
// the key so it goes no further.
bool TFrameOptBase::checkKeyDown(QObject* ASender, int AKey) {
  if (AKey != Qt::Key_Return && AKey != Qt::Key_Enter) return false;
  if (dynamic_cast<TCustomNumEdit*>(ASender) == nullptr) return false;
  focusTarget()->setFocus(Qt::OtherFocusReason);
  return true;
}

void TFrameOptBase::moveParentFocus() {
  focusTarget()->setFocus(Qt::MouseFocusReason);
}

// The lambdas below capture ARow by reference, so each row must sit at a fixed address for the
// frame's lifetime, as member rows and FRows elements do.
void TFrameOptBase::makeNumRow(TOptNumRow& ARow, const TOptNumDef& ADef, int ATop) {
  ARow.Def = &ADef;
  TNumMngr& m = ARow.Mngr;
  (void)m.SetValues(ADef.Default, ADef.Min, ADef.Max);
  m.SetValueDefault(ADef.Default);
  m.SetAmount(ADef.Step);
  m.SetUseCenter(ADef.UseCenter);
  if (ADef.UseCenter) m.SetValueCenter(ADef.Center);
  m.SetAmountLow(ADef.AmountLow);
  m.SetAmountHigh(ADef.AmountHigh);

  ARow.Track = new TLabeledGraphicTrackbar(this);
  ARow.Track->SetCaption(Utf8(ADef.Caption));
  ARow.Track->setToolTip(Utf8(ADef.Hint));
  ARow.Edit = new TNumLabelEdit(this);
  ARow.Edit->SetFormatString(ADef.Format);
  ARow.Edit->SetAssociate(&m);
  ARow.Edit->setToolTip(Utf8(ADef.Hint));
  // While this frame's edit is open, Enter in it is the frame's.
  ARow.Edit->OnEditEnter = [this](TCustomNumLabelEdit&) {
    CaptureNumEdit().installEventFilter(this);
  };
  // Removing the filter on exit limits this frame's Enter handling to the span its edit is open.
  ARow.Edit->OnEditExit = [this](TCustomNumLabelEdit&) {
    CaptureNumEdit().removeEventFilter(this);
  };
  // A unit label is made only for a non-empty unit. Its filter lets a click on it move focus
  // through eventFilter's label branch.
  if (ADef.Unit[0] != '\0') {
    ARow.Unit = new QLabel(Utf8(ADef.Unit), this);
    ARow.Unit->installEventFilter(this);
  }
  placeNumRow(ARow, ATop);

  // The hooks are set only after the row is placed. syncTrack then moves the track to the starting
  // value without any report.
  m.OnChange = [this, &ARow](TNumMngr&) { numChanged(ARow); };
  ARow.Track->OnChange = [this, &ARow](QWidget&) { trackChanged(ARow); };
  syncTrack(ARow);
}

void TFrameOptBase::placeNumRow(TOptNumRow& ARow, int ATop) {
  ARow.Track->setGeometry(kOptTrackLeft, ATop, kOptTrackWidth, kOptRowHeight);
  ARow.Edit->setGeometry(kOptEditLeft, ATop, kOptEditWidth, kOptRowHeight);
  // The unit sits 3 pixels below the row's top.
  if (ARow.Unit != nullptr)
    ARow.Unit->setGeometry(kOptUnitLeft, ATop + 3, kOptUnitWidth, kOptRowHeight - 3);
}

void TFrameOptBase::showNumRow(TOptNumRow& ARow, bool AVisible) {
  ARow.Track->setVisible(AVisible);
  ARow.Edit->setVisible(AVisible);
  if (ARow.Unit != nullptr) ARow.Unit->setVisible(AVisible);
}

// Every check box starts checked. The filter lets eventFilter swallow the space key for it.
QCheckBox* TFrameOptBase::makeCheck(const char* ACaption, const char* AHint, int ALeft, int ATop,
                                    int AWidth) {
  auto* box = new QCheckBox(Utf8(ACaption), this);
  box->setToolTip(Utf8(AHint));
  box->setGeometry(ALeft, ATop, AWidth, kOptRowHeight);
  box->setChecked(true);
  box->installEventFilter(this);
  return box;
}

// Raising FValueUpdate makes the track's OnChange, which reaches trackChanged, return early.
// numMoved lets a subclass follow the value, and the earlier flag value is restored, so this never
// reports.
void TFrameOptBase::syncTrack(TOptNumRow& ARow) {
  const bool was = FValueUpdate;
  FValueUpdate = true;
  ARow.Track->SetPosition(ARow.Mngr.GetPosition());
  numMoved(ARow);
  FValueUpdate = was;
}

// The guarded block keeps the track's own change from echoing back. report runs after the scope
// ends and raises the flag itself.
void TFrameOptBase::numChanged(TOptNumRow& ARow) {
  if (FValueUpdate) return;
  {
    const QScopedValueRollback scope(FValueUpdate, true);
    ARow.Track->SetPosition(ARow.Mngr.GetPosition());
    numMoved(ARow);
  }
  report(ARow.Def->Sender);
}

// The mirror of numChanged: the manager follows the track, and numMoved and the report follow.
void TFrameOptBase::trackChanged(TOptNumRow& ARow) {
  if (FValueUpdate) return;
  {
    const QScopedValueRollback scope(FValueUpdate, true);
    ARow.Mngr.SetPosition(ARow.Track->GetPosition());
    numMoved(ARow);
  }
  report(ARow.Def->Sender);
}

// For check boxes and buttons, which have no paired control to keep in step.
void TFrameOptBase::plainChanged(TOptionSender ASender) {
  if (FValueUpdate) return;
  report(ASender);
}

// FLoading is held by setParam and initView, so values they push in never leave the frame.
void TFrameOptBase::report(TOptionSender ASender) {
  if (FLoading) return;
  // A report's handler refills the frame; what that changes is not the
  // user's and is not reported again.
  const QScopedValueRollback scope(FValueUpdate, true);
  if (FOnChange) FOnChange(ASender);
}

// The order matters. A check box's space key is eaten first, then Enter in a number edit. A label
// press moves focus but returns false so the label still gets the press.
bool TFrameOptBase::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  // The space bar never toggles a check box.
  if (IsCheckBoxSpaceKey(AWatched, AEvent)) return true;
  if (type == QEvent::KeyPress && dynamic_cast<TCustomNumEdit*>(AWatched) != nullptr) {
    if (checkKeyDown(AWatched, static_cast<QKeyEvent*>(AEvent)->key())) return true;
  }
  if (type == QEvent::MouseButtonPress && qobject_cast<QLabel*>(AWatched) != nullptr) {
    moveParentFocus();
    return false;
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

// A click on the frame's background takes focus away from any open edit.
void TFrameOptBase::mousePressEvent(QMouseEvent* AEvent) {
  moveParentFocus();
  QFrame::mousePressEvent(AEvent);
}

// ---- TFrameOptBrush

TFrameOptBrush::TFrameOptBrush(QWidget* AParent) : TFrameOptBase(AParent) {
  // Max radius and scale share one row top because only one of them shows at a time. The space row
  // starts one row below effect and is moved to the view's SpaceTop in initView.
  for (int32_t i = 0; i < kBrushNumRowCount; ++i) {
    const TOptNumDef& def = BrushNumDef(i);
    int top = 0;
    switch (def.Sender) {
      case TOptionSender::BrushMaxRadius:
      case TOptionSender::BrushScale:
        top = OptRowTop(kBrushRowRadius);
        break;
      case TOptionSender::BrushMinRadius:
        top = OptRowTop(kBrushRowMinRadius);
        break;
      case TOptionSender::BrushDens:
        top = OptRowTop(kBrushRowDens);
        break;
      case TOptionSender::BrushBlur:
        top = OptRowTop(kBrushRowBlur);
        break;
      case TOptionSender::BrushEffect:
        top = OptRowTop(kBrushRowEffect);
        break;
      case TOptionSender::BrushSpace:
        top = OptRowTop(kBrushRowEffect + 1);
        break;
      default:  // extend, blur strength, exposure
        top = OptRowTop(kBrushRowExtend);
        break;
    }
    // row() finds a row by its sender's offset from BrushMaxRadius, so lookups hold only while
    // BrushNumDef(i)'s sender is BrushMaxRadius plus i.
    makeNumRow(FRows[size_t(i)], def, top);
  }
  // Scale shows only for shape-image brushes; initView and changeBrushMaxRadius switch it.
  showNumRow(*row(TOptionSender::BrushScale), false);
  resize(kOptFrameWidth, OptRowTop(kBrushRowEffect + 2));
}

// While visible, the frame keeps focus itself instead of handing it to its parent.
QWidget* TFrameOptBrush::focusTarget() {
  if (isVisible()) return this;
  return TFrameOptBase::focusTarget();
}

// nullptr for senders outside the brush rows. Callers that dereference the result pass only brush
// senders, while Value() checks it.
TOptNumRow* TFrameOptBrush::row(TOptionSender ASender) {
  const int32_t i = int32_t(ASender) - int32_t(TOptionSender::BrushMaxRadius);
  if (i < 0 || i >= kBrushNumRowCount) return nullptr;
  return &FRows[size_t(i)];
}

// Shares the lookup with the non-const overload and hands back a const row.
const TOptNumRow* TFrameOptBrush::row(TOptionSender ASender) const {
  return const_cast<TFrameOptBrush*>(this)->row(ASender);
}

// Both flags hold for the whole rebuild, so the rows' visibility, the moved space row and the new
// scale range report nothing.
void TFrameOptBrush::initView(TPaintMode APaintMode, const TPaintParam& ABrush) {
  const QScopedValueRollback display(FChangeDisplay, true);
  const QScopedValueRollback loading(FLoading, true);
  FPaintMode = APaintMode;
  FUseShapeImage = ABrush.FUseShapeImage;
  const TBrushFrameView v = BrushFrameView(APaintMode, FUseShapeImage);
  using S = TOptionSender;
  showNumRow(*row(S::BrushMaxRadius), v.MaxRadius);
  showNumRow(*row(S::BrushScale), v.Scale);
  showNumRow(*row(S::BrushMinRadius), v.MinRadius);
  showNumRow(*row(S::BrushDens), v.Dens);
  showNumRow(*row(S::BrushExtend), v.Extend);
  showNumRow(*row(S::BrushBlur), v.Blur);
  showNumRow(*row(S::BrushEffect), v.Effect);
  showNumRow(*row(S::BrushBlurStrength), v.BlurStrength);
  showNumRow(*row(S::BrushExposure), v.Exposure);
  showNumRow(*row(S::BrushSpace), v.Space);
  placeNumRow(*row(S::BrushSpace), v.SpaceTop);

  // The scale row works in percent, so a shape-image scale of 1.5 becomes 150, within the range
  // derived from the image size.
  if (FUseShapeImage) {
    const TBrushScaleRange r = BrushScaleRange(ABrush.FShapeImageSize);
    TOptNumRow& scale = *row(S::BrushScale);
    (void)scale.Mngr.SetValues(ABrush.FShapeImageScale * 100.0f, r.Min, r.Max);
    scale.Mngr.SetValueCenter(r.Center);
    scale.Mngr.SetValue(ABrush.FShapeImageScale * 100.0f);
    syncTrack(scale);
  }
  // The view's OptHeight may be 0, and the frame is kept at least one pixel high.
  resize(width(), std::max(getOptHeight(), 1));
}

int TFrameOptBrush::getOptHeight() const {
  return BrushFrameView(FPaintMode, FUseShapeImage).OptHeight;
}

// With no limit for the mode nothing changes. Otherwise the current value is kept and the range
// becomes kBrushMinRadiusLimit..max.
void TFrameOptBrush::changeNumLimit(TPaintMode APaintMode) {
  float max = 0;
  if (!BrushMaxRadiusLimit(APaintMode, max)) return;
  TOptNumRow& r = *row(TOptionSender::BrushMaxRadius);
  (void)r.Mngr.SetValues(r.Mngr.GetValue(), kBrushMinRadiusLimit, max);
  r.Mngr.SetValueCenter(kBrushRadiusCenter);
  syncTrack(r);
}

// Switches between the radius row and the scale row. For shape images, the scale keeps its current
// value under the new range.
void TFrameOptBrush::changeBrushMaxRadius(const TPaintParam& ABrush) {
  FUseShapeImage = ABrush.FUseShapeImage;
  showNumRow(*row(TOptionSender::BrushMaxRadius), !FUseShapeImage);
  showNumRow(*row(TOptionSender::BrushScale), FUseShapeImage);
  if (!FUseShapeImage) return;
  const TBrushScaleRange r = BrushScaleRange(ABrush.FShapeImageSize);
  TOptNumRow& scale = *row(TOptionSender::BrushScale);
  (void)scale.Mngr.SetValues(scale.Mngr.GetValue(), r.Min, r.Max);
  syncTrack(scale);
}

// No FLoading guard is raised here, so any change the manager reports goes out through report.
void TFrameOptBrush::setToolDens(float AValue) {
  row(TOptionSender::BrushDens)->Mngr.SetValue(AValue);
}

// Fractions become percents, e.g. FDensity 0.5 shows as 50. Extend, blur strength and exposure all
// load FEffect1 and share one row top.
void TFrameOptBrush::setParam(const TPaintParam& ABrush) {
  const QScopedValueRollback loading(FLoading, true);
  using S = TOptionSender;
  row(S::BrushMaxRadius)->Mngr.SetValue(ABrush.FRadius);
  row(S::BrushScale)->Mngr.SetValue(ABrush.FShapeImageScale * 100.0f);
  row(S::BrushMinRadius)->Mngr.SetValue(ABrush.FMinRadius * 100.0f);
  row(S::BrushDens)->Mngr.SetValue(ABrush.FDensity * 100.0f);
  row(S::BrushSpace)->Mngr.SetValue(ABrush.FSpace * 100.0f);
  row(S::BrushExtend)->Mngr.SetValue(ABrush.FEffect1);
  row(S::BrushBlur)->Mngr.SetValue(ABrush.FEffect2);
  row(S::BrushEffect)->Mngr.SetValue(ABrush.FEffect3);
  row(S::BrushBlurStrength)->Mngr.SetValue(ABrush.FEffect1);
  row(S::BrushExposure)->Mngr.SetValue(ABrush.FEffect1);
}

// ---- TFrameOptStrokeMethod

TFrameOptStrokeMethod::TFrameOptStrokeMethod(QWidget* AParent) : TFrameOptBase(AParent) {
  // Group index 1 with all-up disallowed makes the buttons act as one exclusive choice. Button i
  // stands for TSubPaintMode(i).
  for (int32_t i = 0; i < kStrokeMethodCount; ++i) {
    const TStrokeMethodDef& def = StrokeMethodDef(i);
    auto* b = new TQrGlyphButton(this);
    b->setGeometry(def.Left, kStrokeMethodTop, kStrokeMethodButtonSize, kStrokeMethodButtonSize);
    b->SetGlyphType(def.Glyph);
    b->setToolTip(Utf8(def.Hint));
    b->SetGroupIndex(1);
    b->SetAllowAllUp(false);
    b->OnDown = [this](TItemPicker& ASender) {
      // Only the button going down reports, so one choice gives one report.
      if (ASender.GetDown()) plainChanged(TOptionSender::StrokeMethod);
    };
    FButtons[size_t(i)] = b;
  }
  {
    // The starting choice is set quietly because plainChanged returns early under FValueUpdate.
    const QScopedValueRollback quiet(FValueUpdate, true);
    FButtons[0]->SetDown(true);
  }
  resize(kOptFrameWidth, kStrokeMethodOptHeight);
}

TToolSubKind TFrameOptStrokeMethod::getSubMode() const {
  return TToolSubKind(getSubPaintMode());
}

// A parentless frame, or one with no button down, answers spmDrawLocus.
TSubPaintMode TFrameOptStrokeMethod::getSubPaintMode() const {
  if (parentWidget() == nullptr) return spmDrawLocus;
  for (int32_t i = 0; i < kStrokeMethodCount; ++i)
    if (FButtons[size_t(i)]->GetDown()) return TSubPaintMode(i);
  return spmDrawLocus;
}

void TFrameOptStrokeMethod::setSubmode(TToolSubKind AValue) {
  pressOrdinal(int32_t(AValue));
}

void TFrameOptStrokeMethod::setSubmode(TSubPaintMode AValue) {
  pressOrdinal(int32_t(AValue));
}

// Every button is raised first. An ordinal outside the button count leaves all of them up, and the
// quiet flag keeps the change unreported.
void TFrameOptStrokeMethod::pressOrdinal(int32_t AOrdinal) {
  if (parentWidget() == nullptr) return;
  const QScopedValueRollback quiet(FValueUpdate, true);
  for (TQrGlyphButton* b : FButtons)
    b->SetDown(false);
  if (AOrdinal >= 0 && AOrdinal < kStrokeMethodCount) FButtons[size_t(AOrdinal)]->SetDown(true);
}

// ---- TFrameOptStroke

TFrameOptStroke::TFrameOptStroke(QWidget* AParent) : TFrameOptBase(AParent) {
  makeNumRow(FSmooth, *OptNumDefOf(TOptionSender::SmoothLevel), OptRowTop(0));
  FInitTopAA = OptRowTop(1);
  // The anti-alias box spans the frame's width less the track margin on both sides.
  FChkAntiAlias = makeCheck("アンチエイリアス", "アンチエイリアスを有効にする", kOptTrackLeft,
                            FInitTopAA, kOptFrameWidth - 2 * kOptTrackLeft);
  QObject::connect(FChkAntiAlias, &QCheckBox::toggled, this,
                   [this](bool) { plainChanged(TOptionSender::BrushAntiAlias); });
  resize(kOptFrameWidth, OptRowTop(2));
}

void TFrameOptStroke::initView(TPaintMode APaintMode) {
  FPaintMode = APaintMode;
  const TStrokeFrameView v = StrokeFrameView(APaintMode);
  showNumRow(FSmooth, v.Smoothing);
  FChkAntiAlias->setVisible(v.AntiAlias);
  // When smoothing is hidden, the check box moves up to the smoothing track's top.
  FChkAntiAlias->move(FChkAntiAlias->x(), v.Smoothing ? FInitTopAA : FSmooth.Track->y());
  resize(width(), std::max(getOptHeight(), 1));
}

int TFrameOptStroke::getOptHeight() const {
  const TStrokeFrameView v = StrokeFrameView(FPaintMode);
  // 0 when anti-alias is hidden; otherwise the check box's bottom plus 10 pixels of padding.
  if (!v.AntiAlias) return 0;
  return FChkAntiAlias->y() + FChkAntiAlias->height() + 10;
}

void TFrameOptStroke::setParam(const TPaintParam& ABrush) {
  const QScopedValueRollback loading(FLoading, true);
  FSmooth.Mngr.SetValue(float(ABrush.FSmoothLevel));
  // The check box shows the inverse of FDigitize.
  FChkAntiAlias->setChecked(!ABrush.FDigitize);
}

// ---- TFrameOptGamma

TFrameOptGamma::TFrameOptGamma(QWidget* AParent) : TFrameOptBase(AParent) {
  const int boxTop = OptRowTop(1);
  // The gauge is made before the gamma row, so the row's first syncTrack, through numMoved,
  // already sets the gauge's gamma.
  FPrsGamma = new TPressureGamma(this);
  FPrsGamma->SetBounds(kOptTrackLeft, boxTop, kGammaBoxSize, kGammaBoxSize);
  FPrsGamma->OnChange = [this](TPressureGamma&) { gaugeChanged(); };
  makeNumRow(FGamma, *OptNumDefOf(TOptionSender::Gamma), OptRowTop(0));
  const int checkLeft = kOptTrackLeft + kGammaBoxSize + 8;
  const int checkWidth = kOptFrameWidth - checkLeft - kOptTrackLeft;
  // Both check boxes sit to the right of the gauge box, on two rows, each raised 2 pixels.
  FChkDens = makeCheck("濃度変化", "筆圧でブラシ濃度をコントロールする", checkLeft, boxTop - 2,
                       checkWidth);
  FChkSize = makeCheck("サイズ変化", "筆圧でブラシサイズをコントロールする", checkLeft,
                       boxTop + kOptRowHeight - 2, checkWidth);
  QObject::connect(FChkDens, &QCheckBox::toggled, this,
                   [this](bool) { plainChanged(TOptionSender::PrsDensity); });
  QObject::connect(FChkSize, &QCheckBox::toggled, this,
                   [this](bool) { plainChanged(TOptionSender::PrsSize); });
  resize(kOptFrameWidth, kGammaFrameHeight);
}

// Keeps the gauge following the gamma number. The null check covers calls before the gauge exists.
void TFrameOptGamma::numMoved(TOptNumRow& ARow) {
  if (&ARow == &FGamma && FPrsGamma != nullptr) FPrsGamma->SetGamma(FGamma.Mngr.GetValue());
}

// The guard keeps numChanged and trackChanged from echoing while the manager and the track follow
// the gauge. The single report comes afterwards.
void TFrameOptGamma::gaugeChanged() {
  if (FValueUpdate) return;
  {
    const QScopedValueRollback scope(FValueUpdate, true);
    FGamma.Mngr.SetValue(FPrsGamma->GetGamma());
    FGamma.Track->SetPosition(FGamma.Mngr.GetPosition());
  }
  report(TOptionSender::Gamma);
}

void TFrameOptGamma::setParam(const TPaintParam& ABrush) {
  const QScopedValueRollback loading(FLoading, true);
  FGamma.Mngr.SetValue(ABrush.FPrsGamma);
  FChkDens->setChecked(ABrush.FPrsDensity);
  FChkSize->setChecked(ABrush.FPrsRadius);
}

// ---- TFrameOptDistribute

TFrameOptDistribute::TFrameOptDistribute(QWidget* AParent) : TFrameOptBase(AParent) {
  makeNumRow(FFlat, *OptNumDefOf(TOptionSender::Flat), OptRowTop(0));
  makeNumRow(FAdd, *OptNumDefOf(TOptionSender::Add), OptRowTop(1));
  resize(kOptFrameWidth, OptRowTop(2));
}

void TFrameOptDistribute::initView(TPaintMode APaintMode, const TPaintParam& ABrush) {
  // Kept so getOptHeight can answer from the view of the last initView.
  FView = DistributeFrameView(APaintMode, ABrush.FSupportAirMaps);
  showNumRow(FFlat, FView.FlatAdd);
  showNumRow(FAdd, FView.FlatAdd);
  resize(width(), std::max(getOptHeight(), 1));
}

int TFrameOptDistribute::getOptHeight() const {
  // Height runs to the Add edit's bottom plus 10 pixels when the view has the frame, else 0.
  return FView.Frame ? FAdd.Edit->y() + FAdd.Edit->height() + 10 : 0;
}

void TFrameOptDistribute::setParam(const TPaintParam& ABrush) {
  const QScopedValueRollback loading(FLoading, true);
  FFlat.Mngr.SetValue(ABrush.FFlat * 100.0f);
  FAdd.Mngr.SetValue(ABrush.FAdd * 100.0f);
}

// ---- TFrameOptBrushImage

TFrameOptBrushImage::TFrameOptBrushImage(QWidget* AParent) : QFrame(AParent) {
  setAutoFillBackground(true);
  // The hidden boxes only carry layout rectangles: the gauge takes the nib box's bounds and the
  // preview copies the stroke box's geometry.
  FBoxPenNibImage = new QWidget(this);
  FBoxPenNibImage->hide();
  FBoxStrokeImage = new QWidget(this);
  FBoxStrokeImage->hide();
  FAspRot = new TAspectRotation(this);
  FStrokePreview = new TBrushStrokePreview(this);
  resize(kOptFrameWidth, kImageFrameHeight);
}

void TFrameOptBrushImage::resizeEvent(QResizeEvent* AEvent) {
  QFrame::resizeEvent(AEvent);
  FBoxPenNibImage->setGeometry(kImageMargin, kImageMargin, kNibBoxSize, kNibBoxSize);
  FAspRot->SetBounds(kImageMargin, kImageMargin, kNibBoxSize, kNibBoxSize);
  const int left = kImageMargin + kNibBoxSize + kImageMargin;
  // left = 3 + 74 + 3 = 80, so at a width of 300 the stroke box is 217 wide; it never drops below
  // 1.
  FBoxStrokeImage->setGeometry(left, kImageMargin, std::max(width() - left - kImageMargin, 1),
                               kNibBoxSize);
  FStrokePreview->setGeometry(FBoxStrokeImage->geometry());
}

// Gauge changes are reported as NibGauge unless a load is under way.
void TFrameOptBrushImage::init() {
  FAspRot->OnChange = [this](TAspectRotation&) {
    if (!FLoading && FOnChange) FOnChange(TOptionSender::NibGauge);
  };
  FAspRot->OnShowPopupForm = [this](TAspectRotation&, int X, int Y) {
    if (FOnAspRotShowPopup) FOnAspRotShowPopup(X, Y);
  };
  FAspRot->OnDrawPreview = [this](TAspectRotation&) { drawNib(); };
}

void TFrameOptBrushImage::drawNib() {
  // Draws nothing until setParam has stored a brush. The stored pointer means that brush must
  // outlive any drawing the gauge asks for.
  if (FPaintParam == nullptr) return;
  (void)FPaintParam->DrawShape(FAspRot->GetWork(), FAspRot->GetBodyHeavy(),
                               FAspRot->GetDisplayScale(), FAspRot->GetGradient(),
                               FAspRot->GetBodyLight());
}

void TFrameOptBrushImage::changePaintMode(TPaintMode APaintMode) {
  float max = 0;
  // The gauge's maximum radius changes only when the mode yields one.
  if (NibGaugeMaxRadius(APaintMode, max)) FAspRot->SetMaxRadius(max);
}

void TFrameOptBrushImage::changePaintParam(const TPaintParam& ABrush) {
  // Aspect is supported when its bit is set in FSupportParams; drop only for paint levels pl4 and
  // pl5.
  FAspRot->SetSupportAspect((ABrush.FSupportParams & ParamBit(ppAspect)) != 0);
  FAspRot->SetSupportDrop(ABrush.FPaintLevel == pl4 || ABrush.FPaintLevel == pl5);
}

void TFrameOptBrushImage::setShapeImage(const TPaintParam& ABrush, bool AUpdatePreview) {
  const QScopedValueRollback loading(FLoading, true);
  FAspRot->SetShapeImage(ABrush.FUseShapeImage, ABrush.FShapeImageSize,
                         ABrush.FShapeImageScale * 100.0f);
  // The gauge's aspect is 100 minus the percent, e.g. FAspect 0.25 shows as 75.
  FAspRot->SetParams(!ABrush.FDigitize, ABrush.FAdd * 100.0f, ABrush.FFlat * 100.0f,
                     ABrush.FRotation, 100.0f - ABrush.FAspect * 100.0f, ABrush.FMinRadius * 100.0f,
                     ABrush.FRadius);
  // The preview updates only when asked, and only if a set FCanUpdatePreview callback agrees.
  if (AUpdatePreview && (!FCanUpdatePreview || FCanUpdatePreview()))
    FStrokePreview->SetPaintParam(ABrush);
}

void TFrameOptBrushImage::setParam(const TPaintParam& ABrush) {
  // Value by value the gauge would tell of a half-loaded nib (the new
  // radius with the old minimum, aspect and rotation).
  const QScopedValueRollback loading(FLoading, true);
  FPaintParam = &ABrush;
  FAspRot->SetRadius(ABrush.FRadius);
  FAspRot->SetShapeScale(ABrush.FShapeImageScale * 100.0f);
  FAspRot->SetMinRadius(ABrush.FMinRadius * 100.0f);
  FAspRot->SetAspect((1.0f - ABrush.FAspect) * 100.0f);
  FAspRot->SetRotation(ABrush.FRotation);
  FAspRot->SetAntiAlias(!ABrush.FDigitize);
  setShapeImage(ABrush, true);
}

// ---- TFrameOptBrushUtil

TFrameOptBrushUtil::TFrameOptBrushUtil(QWidget* AParent) : QFrame(AParent) {
  setAutoFillBackground(true);
  FFrameBrushImage = new TFrameOptBrushImage(this);
  FBoxToolSave = new QWidget(this);
  FBoxToolSave->hide();
  // The hidden save box only lends its geometry to the save button in resizeEvent.
  FBtnToolSave = new TQrGlyphButton(this);
  FBtnToolSave->SetGlyphType(qgSave);
  FBtnToolSave->setToolTip(Utf8("設定を保存"));
  FLblToolName = new QLabel(this);

  FGroup = new TCategoryPanelGroup(this);
  FGroup->SetHeaderHeight(kOptBrushHeaderHeight);
  for (int32_t p = 0; p < kOptBrushPanelCount; ++p) {
    const auto which = TOptBrushPanel(p);
    FPanels[size_t(p)] = FGroup->AddPanel(Utf8(OptBrushPanelCaption(which)));
  }
  // The frames are made without a parent, and SetContent places each one in its panel.
  FFrameBrush = new TFrameOptBrush();
  FFrameStrokeMethod = new TFrameOptStrokeMethod();
  FFrameStroke = new TFrameOptStroke();
  FFrameGamma = new TFrameOptGamma();
  FFrameDistribute = new TFrameOptDistribute();
  panel(obpBrush).SetContent(FFrameBrush);
  panel(obpStrokeMethod).SetContent(FFrameStrokeMethod);
  panel(obpStroke).SetContent(FFrameStroke);
  panel(obpGamma).SetContent(FFrameGamma);
  panel(obpDistribute).SetContent(FFrameDistribute);

  for (int32_t p = 0; p < kOptBrushPanelCount; ++p) {
    const auto which = TOptBrushPanel(p);
    TCategoryPanel& cp = panel(which);
    // Each panel's height comes from its frame's current option height, and its collapsed state
    // comes from the profile. Collapsing or expanding writes that state back.
    cp.SetPanelHeight(OptBrushPanelHeight(frameHeight(which)));
    cp.SetCollapsed(OptBrushPanelCollapsed(AppProfile(), which));
    cp.OnCollapse = [which](TCategoryPanel&) {
      OptBrushPanelCollapsed(AppProfile(), which) = true;
    };
    cp.OnExpand = [this, which](TCategoryPanel&) {
      OptBrushPanelCollapsed(AppProfile(), which) = false;
      // Expanding re-measures every panel except the stroke-method panel.
      if (which != obpStrokeMethod) sizePanel(which);
    };
  }
  resize(kOptFrameWidth, kUtilHeight);
}

void TFrameOptBrushUtil::resizeEvent(QResizeEvent* AEvent) {
  QFrame::resizeEvent(AEvent);
  const int w = width();
  FFrameBrushImage->setGeometry(0, 0, w, kImageFrameHeight);
  FBoxToolSave->setGeometry(kImageMargin, kToolRowTop, kToolSaveSize, kToolSaveSize);
  FBtnToolSave->setGeometry(FBoxToolSave->geometry());
  const int nameLeft = kImageMargin + kToolSaveSize + kImageMargin;
  FLblToolName->setGeometry(nameLeft, kToolRowTop, std::max(w - nameLeft - kImageMargin, 1),
                            kToolSaveSize);
  // The group takes what lies below kGroupTop (102), shrinking to zero height on a short frame.
  FGroup->setGeometry(0, kGroupTop, w, std::max(height() - kGroupTop, 0));
}

// Until this runs nothing is reported. The image frame and all five option frames funnel their
// changes into reportChange.
void TFrameOptBrushUtil::init() {
  FBtnToolSave->OnClick = [this](TItemPicker&) {
    if (FOnToolSave) FOnToolSave();
  };
  FFrameBrushImage->FOnChange = [this](TOptionSender s) { reportChange(s); };
  FFrameBrushImage->FOnAspRotShowPopup = [this](int X, int Y) {
    if (FOnAspRotShowPopup) FOnAspRotShowPopup(X, Y);
  };
  FFrameBrushImage->init();
  for (TFrameOptBase* f : std::initializer_list<TFrameOptBase*>{
           FFrameBrush, FFrameStrokeMethod, FFrameStroke, FFrameGamma, FFrameDistribute}) {
    f->FOnChange = [this](TOptionSender s) { reportChange(s); };
  }
}

void TFrameOptBrushUtil::reportChange(TOptionSender ASender) {
  // What a load changes is the brush's own, not the user's.
  if (FUpdate) return;
  if (FOnChange) FOnChange(ASender);
}

// Any value past the known panels answers with the distribution frame's height.
int TFrameOptBrushUtil::frameHeight(TOptBrushPanel APanel) const {
  switch (APanel) {
    case obpBrush:
      return FFrameBrush->getOptHeight();
    case obpStrokeMethod:
      return FFrameStrokeMethod->getOptHeight();
    case obpStroke:
      return FFrameStroke->getOptHeight();
    case obpGamma:
      return FFrameGamma->getOptHeight();
    case obpDistribute:
    default:
      return FFrameDistribute->getOptHeight();
  }
}

void TFrameOptBrushUtil::sizePanel(TOptBrushPanel APanel) {
  panel(APanel).SetPanelHeight(OptBrushPanelHeight(frameHeight(APanel)));
}

// The scroll position is read before the rebuild and restored after the realign, so a mode change
// keeps the view in place.
void TFrameOptBrushUtil::initView(TPaintMode APaintMode, TToolSubKind ASubMode,
                                  const TPaintParam& ABrush) {
  const int scrollPos = FGroup->ScrollPos();
  FPaintMode = APaintMode;
  FFrameBrushImage->changePaintMode(APaintMode);
  // Saving by hand is offered only while auto-save is off.
  FBtnToolSave->setEnabled(!AppProfile().DrawToolAutoSave);
  FLblToolName->setText(QString::fromStdU16String(ABrush.FItemName));
  FFrameBrush->initView(APaintMode, ABrush);
  sizePanel(obpBrush);
  FFrameStrokeMethod->setSubmode(ASubMode);
  FFrameStroke->initView(APaintMode);
  sizePanel(obpStroke);
  FFrameDistribute->initView(APaintMode, ABrush);
  sizePanel(obpDistribute);

  // The stroke-method panel is never hidden here. Gamma and brush always reshow, and distribution
  // and stroke reshow only when their frames can show in this mode.
  for (TOptBrushPanel p : {obpBrush, obpStroke, obpGamma, obpDistribute})
    panel(p).hide();
  if (FFrameDistribute->canShow(APaintMode)) panel(obpDistribute).show();
  panel(obpGamma).show();
  if (FFrameStroke->canShow(APaintMode)) panel(obpStroke).show();
  panel(obpBrush).show();

  FGroup->Realign();
  FGroup->SetScrollPos(scrollPos);
}

// A call made while a load is under way is dropped. The image frame goes first, storing the brush
// that the nib gauge draws from.
void TFrameOptBrushUtil::setParam(const TPaintParam& ABrush) {
  if (FUpdate) return;
  const QScopedValueRollback scope(FUpdate, true);
  FFrameBrushImage->setParam(ABrush);
  FFrameBrush->setParam(ABrush);
  FFrameStroke->setParam(ABrush);
  FFrameGamma->setParam(ABrush);
  FFrameDistribute->setParam(ABrush);
}

void TFrameOptBrushUtil::setToolName(const QString& AText) {
  FLblToolName->setText(AText);
}

void TFrameOptBrushUtil::setToolDens(float AValue) {
  FFrameBrush->setToolDens(AValue);
}

void TFrameOptBrushUtil::changePaintParam(const TPaintParam& ABrush) {
  FFrameBrushImage->changePaintParam(ABrush);
}

// Nib gauge senders read the gauge, and the named rows read their managers. Anything else is
// looked up among the brush rows, with 0 for a sender that has none.
double TFrameOptBrushUtil::Value(TOptionSender AControl) const {
  using S = TOptionSender;
  const TAspectRotation& gauge = FFrameBrushImage->aspRot();
  switch (AControl) {
    case S::NibGaugeRadius:
      return gauge.GetRadius();
    case S::NibGaugeScale:
      return gauge.GetShapeScale();
    case S::NibGaugeMinimum:
      return gauge.GetMinRadius();
    case S::NibGaugeAspect:
      return gauge.GetAspect();
    case S::NibGaugeRotation:
      return gauge.GetRotation();
    case S::SmoothLevel:
      return FFrameStroke->smoothRow().Mngr.GetValue();
    case S::Gamma:
      return FFrameGamma->gammaRow().Mngr.GetValue();
    case S::Flat:
      return FFrameDistribute->flatRow().Mngr.GetValue();
    case S::Add:
      return FFrameDistribute->addRow().Mngr.GetValue();
    case S::StrokeMethod:
      return double(FFrameStrokeMethod->getSubMode());
    default:
      break;
  }
  const TOptNumRow* r = FFrameBrush->row(AControl);
  return r != nullptr ? r->Mngr.GetValue() : 0.0;
}

// Only the three check boxes answer; every other sender is false.
bool TFrameOptBrushUtil::Checked(TOptionSender AControl) const {
  switch (AControl) {
    case TOptionSender::BrushAntiAlias:
      return FFrameStroke->chkAntiAlias().isChecked();
    case TOptionSender::PrsDensity:
      return FFrameGamma->chkDens().isChecked();
    case TOptionSender::PrsSize:
      return FFrameGamma->chkSize().isChecked();
    default:
      return false;
  }
}

// Only the stroke method has an index; every other sender answers 0.
int32_t TFrameOptBrushUtil::ItemIndex(TOptionSender AControl) const {
  if (AControl == TOptionSender::StrokeMethod) return int32_t(FFrameStrokeMethod->getSubMode());
  return 0;
}
