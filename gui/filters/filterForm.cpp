/*
 * Provides the base of the filter dialogs and the helpers that lay out and sync their number rows.
 * Attach binds the core, loads the remembered values and reads the controls; the first show then
 * forces a preview. Each control change runs ValueChange, which lets the subclass's SyncControl
 * choose an immediate update, a timer-delayed one or none, then repacks the record. The preview
 * switch runs or reverts the core's preview, and OK stores the confirmed values. The UpdateNow
 * flag stops nested handlers while code writes to controls, and module-level hooks let callers
 * replace the modal loop and the owner.
 */
#include "gui/filters/filterForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QShowEvent>
#include <QString>
#include <algorithm>
#include <utility>

#include "gui/base/modalRunner.h"
#include "gui/toolwindow/previewFrame.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/ui/uiClock.h"

namespace {

// Empty until SetFilterShowModal sets it; ShowFilterModal then falls back to ModalRunner.
TFilterShowModal& ShowModalHook() {
  static TFilterShowModal hook;
  return hook;
}

QWidget*& DialogOwner() {
  static QWidget* owner = nullptr;
  return owner;
}

// UpdateNow set for a scope and cleared again, also when an exception passes.
class TUpdateNowScope {
 public:
  explicit TUpdateNowScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TUpdateNowScope() { FFlag = false; }
  TUpdateNowScope(const TUpdateNowScope&) = delete;
  TUpdateNowScope& operator=(const TUpdateNowScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

void SetFilterShowModal(TFilterShowModal AShow) { ShowModalHook() = std::move(AShow); }

int32_t ShowFilterModal(QDialog& AForm) {
  // A set hook replaces the modal loop entirely, and its return value is passed on.
  if (ShowModalHook()) return ShowModalHook()(AForm);
  return ModalRunner().runModal(AForm);
}

void SetFilterDialogOwner(QWidget* AOwner) { DialogOwner() = AOwner; }

QWidget* FilterDialogOwner() { return DialogOwner(); }

int32_t FilterLayerLock(const CFlt4Core* ACore) {
  // Gives 1 only when the core and its layer data both exist and the layer is mask-protected; a
  // null core gives 0.
  return ACore != nullptr && ACore->LayerData() != nullptr && ACore->LayerData()->MaskProtected()
             ? 1
             : 0;
}

TFormFilter::TFormFilter(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      CheckBoxPreview(new QCheckBox(QString::fromUtf8("プレビュー(&P)"), this)),
      TimerUpdate(new QTimer(this)) {
  resize(344, 100);
  PlaceButtonColumn(240);
  CheckBoxPreview->setChecked(false);
  TimerUpdate->setInterval(kFilterUpdateDelayMs);
  TimerUpdate->stop();
  LastTime = UIClockMs();
  // Every write to the switch counts as a click, as the dialog's own writes
  // do for the other controls; UpdateNow keeps those from filtering.
  connect(CheckBoxPreview, &QCheckBox::toggled, this, [this](bool) { CheckBoxPreviewClick(); });
  connect(TimerUpdate, &QTimer::timeout, this, [this] { TimerUpdateTimer(); });
}

TFormFilter::~TFormFilter() { FltMngr = nullptr; }

// The base test is whether the preview switch differs from the value CheckBoxPreviewClick last
// recorded.
bool TFormFilter::NeedsUpdate() { return GetPreviewChecked() != PrePreview; }

bool TFormFilter::Attach(CFlt4Core& ACore) {
  // When the core rejects its parameters, nothing is bound and false is returned.
  if (!ACore.CheckParams()) return false;
  FltMngr = &ACore;
  // Loading writes to the controls, which fires their handlers; UpdateNow makes ValueChange and
  // the preview click return early.
  TUpdateNowScope scope(UpdateNow);
  LoadLastParams();
  // Reading after loading makes FCurParam match the controls before a preview pane attaches to
  // CurParamPtr.
  ReadControls();
  return true;
}

bool TFormFilter::CanUpdateAll(bool AForce) {
  if (!AForce && !NeedsUpdate()) return false;
  // Records the record about to be previewed before the pane is drawn and the core is run.
  StorePreParam(CurParamPtr());
  DrawPreviewPane();
  if (GetPreviewChecked()) return RunPreview();
  return false;
}

void TFormFilter::ValueChange(const void* ASender) {
  // SyncControl writes the sibling control (the edit moves the track and the track moves the
  // edit), which fires its handler again; the guard drops that nested call.
  if (UpdateNow) return;
  TUpdateNowScope scope(UpdateNow);
  const int32_t mode = SyncControl(ASender);
  ReadControls();
  // Marks the last change; the timer handler waits a full interval after it.
  LastTime = UIClockMs();
  if (mode == kFilterUpdateLater)
    TimerUpdate->start();
  else
    TimerUpdate->stop();
  // The document is redrawn only when the core actually ran.
  if (mode == kFilterUpdateNow && CanUpdateAll(false)) RefreshDocument();
}

void TFormFilter::CheckBoxPreviewClick() {
  // Recorded before the guard, so programmatic writes in LoadLastParams also update PrePreview.
  PrePreview = GetPreviewChecked();
  if (UpdateNow) return;
  if (PrePreview)
    (void)RunPreview();
  else
    RevertPreview();
  RefreshDocument();
}

void TFormFilter::TimerUpdateTimer() {
  // Unsigned difference of the wrapping millisecond counters.
  if (UIClockMs() - LastTime < uint32_t(TimerUpdate->interval())) return;
  TimerUpdate->stop();
  if (CanUpdateAll(false)) RefreshDocument();
}

void TFormFilter::FormShow() {
  (void)CanUpdateAll(true);
  RefreshDocument();
}

bool TFormFilter::RunPreview() {
  if (FltMngr == nullptr) return false;
  // Passes the subclass's record and its size to the core.
  return FltMngr->Updates(CurParamPtr(), ParamSize());
}

void TFormFilter::RevertPreview() {
  if (FltMngr != nullptr) (void)FltMngr->Revert();
}

void TFormFilter::PlacePreviewSwitch(int32_t ALeft) {
  // The switch is at least 88 px wide and otherwise as wide as its hint, capped at the room to the
  // right edge; e.g. a width of 344 with ALeft 240 leaves 104.
  const int32_t wanted = std::max(88, CheckBoxPreview->sizeHint().width());
  CheckBoxPreview->setGeometry(ALeft, 72, std::max(88, std::min(wanted, width() - ALeft)), 20);
}

void TFormFilter::PlaceButtonColumn(int32_t ALeft) {
  ButtonOK->setGeometry(ALeft, 8, 88, 20);
  ButtonCancel->setGeometry(ALeft, 40, 88, 20);
  PlacePreviewSwitch(ALeft);
}

bool TFormFilter::GetPreviewChecked() const { return CheckBoxPreview->isChecked(); }

void TFormFilter::SetPreviewChecked(bool AValue) { CheckBoxPreview->setChecked(AValue); }

void TFormFilter::ButtonOKClick() {
  // StoreLastParams reads FCurParam as the last ReadControls left it.
  TDialogBaseForm::ButtonOKClick();
  StoreLastParams();
}

void TFormFilter::showEvent(QShowEvent* AEvent) {
  TDialogBaseForm::showEvent(AEvent);
  // FShown makes FormShow run only on the first show.
  if (FShown) return;
  FShown = true;
  FormShow();
}

void TFormFilter::RefreshDocument() {
  // Does nothing without a core or a draw window.
  if (FltMngr == nullptr || FltMngr->DrawWindow() == nullptr) return;
  FltMngr->DrawWindow()->UpdatePaperView();
  FltMngr->DrawWindow()->Repaint();
}

void TFormFilter::BindChange(TNumMngr& ANum) {
  // The sender's address is what SyncControl compares against; number rows pass &Num.
  ANum.OnChange = [this](TNumMngr& ASender) { ValueChange(&ASender); };
}

void TFormFilter::BindChange(TTrackbarBase& ATrack) {
  ATrack.OnChange = [this](QWidget& ASender) { ValueChange(&ASender); };
}

void TFormFilter::BindChange(QAbstractButton& AButton) {
  // Qt emits clicked only on user action, not on setChecked, so programmatic checks do not reach
  // ValueChange.
  connect(&AButton, &QAbstractButton::clicked, this, [this, &AButton] { ValueChange(&AButton); });
}

void TFormFilter::BindChange(QComboBox& ACombo) {
  // currentIndexChanged also fires on programmatic index changes.
  connect(&ACombo, &QComboBox::currentIndexChanged, this, [this, &ACombo] { ValueChange(&ACombo); });
}

void TFormFilter::BindChoice(QButtonGroup& AGroup,
                             std::initializer_list<std::pair<QAbstractButton*, int32_t>> AItems) {
  for (const auto& [button, id] : AItems) AGroup.addButton(button, id);
  if (AItems.size() > 0) AItems.begin()->first->setChecked(true);
  for (const auto& item : AItems) BindChange(*item.first);
}

TNumEdit* MakeFilterNumEdit(QWidget* AParent, int32_t AMaxLen, const char* AFormat) {
  auto* edit = new TNumEdit(AParent);
  edit->setMaxLength(AMaxLen);
  edit->SetAlignment(TAlignment::taRightJustify);
  edit->SetFormatString(AFormat);
  return edit;
}

QLabel* MakeFilterCaption(QWidget* AParent, const char* ACaption, int32_t ALeft, int32_t ARowTop,
                          int32_t AWidth) {
  auto* label = new QLabel(QString::fromUtf8(ACaption), AParent);
  // The caption sits 2 px below the row top to line up with the 20 px edit.
  label->setGeometry(ALeft, ARowTop + 2, AWidth, 16);
  return label;
}

void SetupFilterNumRow(TFormFilter& AForm, TFilterNumRow& ARow, QWidget* AParent,
                       const char* ACaption, const char* AUnit, int32_t ALeft, int32_t ATop,
                       int32_t AWidth, float AMin, float AMax, float ADefault, int32_t AMaxLen,
                       const char* AFormat) {
  // Row layout: a 64 px label at ALeft, a 48 px edit at +68, a unit at +120 and the track 24 px
  // below, spanning AWidth.
  ARow.Label = MakeFilterCaption(AParent, ACaption, ALeft, ATop, 64);
  ARow.Edit = MakeFilterNumEdit(AParent, AMaxLen, AFormat);
  ARow.Edit->setGeometry(ALeft + 68, ATop, 48, 20);
  ARow.Label->setBuddy(ARow.Edit);
  ARow.Unit = MakeFilterCaption(AParent, AUnit, ALeft + 120, ATop, 40);
  ARow.Track = new TGraphicTrackbar(AParent);
  ARow.Track->setGeometry(ALeft, ATop + 24, AWidth, 12);
  (void)ARow.Num.SetValues(ADefault, AMin, AMax);
  ARow.Num.SetValueDefault(ADefault);
  ARow.Num.SetAmount(1);
  ARow.Edit->SetAssociate(&ARow.Num);
  // The track starts at the position of the default value.
  ARow.Track->SetPosition(ARow.Num.GetPosition());
  AForm.BindChange(ARow.Num);
  AForm.BindChange(*ARow.Track);
}

int32_t SyncFilterNumRow(const void* ASender, TFilterNumRow& ARow) {
  // A typed value moves the track and a dragged track moves the value; both ask for the delayed
  // update.
  if (ASender == &ARow.Num) {
    ARow.Track->SetPosition(ARow.Num.GetPosition());
    return kFilterUpdateLater;
  }
  if (ASender == ARow.Track) {
    ARow.Num.SetPosition(ARow.Track->GetPosition());
    return kFilterUpdateLater;
  }
  return kFilterUpdateNone;
}

int32_t SyncFilterNumRows(const void* ASender, std::initializer_list<TFilterNumRow*> ARows) {
  for (TFilterNumRow* row : ARows) {
    const int32_t mode = SyncFilterNumRow(ASender, *row);
    // The first row that claims the sender decides the result.
    if (mode != kFilterUpdateNone) return mode;
  }
  return kFilterUpdateNone;
}

void SetFilterNumRow(TFilterNumRow& ARow, float AValue) {
  ARow.Num.SetValue(AValue);
  ARow.Track->SetPosition(ARow.Num.GetPosition());
}

TFormFilterPreview::TFormFilterPreview(QWidget* AOwner)
    : TFormFilter(AOwner), Preview(new TPreviewFilter(this)) {
  resize(344, 292);
  Preview->setGeometry(16, 8, 208, 230);
}

bool TFormFilterPreview::Attach(CFlt4Core& ACore) {
  if (!TFormFilter::Attach(ACore)) return false;
  // Attaches after the base Attach, so the pane starts from the record the controls produced.
  if (!Preview->Attach(&ACore, CurParamPtr(), ParamSize())) return false;
  Preview->DrawViewTC();
  return true;
}

void TFormFilterPreview::DrawPreviewPane() { Preview->DrawViewTC(); }
