// The base of every filter dialog. A dialog reads its controls into one
// parameter record; while it is open the record may be applied to the layer
// (the document preview, switched by "プレビュー(&P)") and to the preview
// pane of the dialogs that have one; sliders and edits recompute after a
// pause of 100 ms, buttons and check boxes at once. On OK the filter command
// takes the record, runs the filter for real and records it.
//
// Each dialog unit adds a show function (the dialog on a filter core, the
// record filled on OK), a fill function for the repeat of the last filter
// (the record from the values remembered from the last confirmed run) and
// those remembered values: set from the unit's defaults at program start,
// overwritten by OK, never saved.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterRecords.h"
#include "main/ui/numMngr.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QShowEvent;
class TPreviewFilter;

// ---- How the dialogs are shown
// The main window's modal show (TMainForm::doShowModal): the dialog's modal
// result, or mrCancel at once while another dialog is shown through it. None
// installed: the toolkit's modal runner.
using TFilterShowModal = std::function<int32_t(QDialog& AForm)>;
void SetFilterShowModal(TFilterShowModal AShow);
int32_t ShowFilterModal(QDialog& AForm);
// The window the dialogs are owned by (the main window); none: top level.
void SetFilterDialogOwner(QWidget* AOwner);
[[nodiscard]] QWidget* FilterDialogOwner();

// The layer's transparency lock as the records carry it: 1 locked, 0 not (also
// without a core).
[[nodiscard]] int32_t FilterLayerLock(const CFlt4Core* ACore);

// The update modes a control's change asks for.
inline constexpr int32_t kFilterUpdateNone = 0;
inline constexpr int32_t kFilterUpdateNow = 1;
inline constexpr int32_t kFilterUpdateLater = 2;
// The pause after the last slider or edit change before the recomputation.
inline constexpr int32_t kFilterUpdateDelayMs = 100;

// A model value as an integer field: nearest, halves away from zero.
[[nodiscard]] inline int32_t FilterRoundNum(float AValue) { return int32_t(std::lround(AValue)); }

class TFormFilter : public TDialogBaseForm {
 public:
  // 344 x 100: OK, Cancel and the preview switch at the right edge.
  explicit TFormFilter(QWidget* AOwner = nullptr);
  ~TFormFilter() override;
  TFormFilter(const TFormFilter&) = delete;
  TFormFilter& operator=(const TFormFilter&) = delete;

  QCheckBox* const CheckBoxPreview;
  QTimer* const TimerUpdate;

  // ---- What each dialog says about its record and controls
  virtual void* CurParamPtr() = 0;
  virtual void* PreParamPtr() = 0;
  [[nodiscard]] virtual int32_t ParamSize() const = 0;
  // Copies the record at AParam into the record last handed to the previews.
  virtual void StorePreParam(const void* AParam) = 0;
  // Rebuilds the current record from the controls.
  virtual void ReadControls() = 0;
  // The remembered values into the controls and the preview switch.
  virtual void LoadLastParams() = 0;
  // Keeps paired controls in step after a change of ASender; the update mode
  // the change asks for (kFilterUpdateNone for an unknown sender).
  virtual int32_t SyncControl(const void* ASender) = 0;
  // The switch changed since its last click; every dialog adds: its current
  // record differs from the one last handed to the previews.
  [[nodiscard]] virtual bool NeedsUpdate();

  // ---- The framework
  // Binds the dialog to a ready core and loads the remembered values; false,
  // nothing changed, when the core is not ready.
  virtual bool Attach(CFlt4Core& ACore);
  // Refreshes the previews when AForce or NeedsUpdate; true when the layer
  // was filtered again (the document preview on).
  virtual bool CanUpdateAll(bool AForce);
  // The one change handler every parameter control is bound to.
  void ValueChange(const void* ASender);
  void CheckBoxPreviewClick();
  // The delayed update: once kFilterUpdateDelayMs have passed since the last
  // change (on the toolkit's clock), the timer stops and the previews are
  // recomputed.
  void TimerUpdateTimer();
  // The first preview, with the remembered switch state.
  void FormShow();

  bool RunPreview();
  void RevertPreview();
  // The preview switch at (ALeft, 72): 88 wide, or wider as far as the
  // client's right edge where its caption needs the room in the interface
  // font.
  void PlacePreviewSwitch(int32_t ALeft);
  // The right column at ALeft: OK at the top (8), Cancel under it (40), the
  // preview switch under that.
  void PlaceButtonColumn(int32_t ALeft);
  [[nodiscard]] bool IsAttached() const { return FltMngr != nullptr; }
  [[nodiscard]] bool GetPreviewChecked() const;
  void SetPreviewChecked(bool AValue);

  // ---- Binding controls to ValueChange (the sender is the control; buttons
  // count their clicks, combo boxes their index changes)
  void BindChange(TNumMngr& ANum);
  void BindChange(TTrackbarBase& ATrack);
  void BindChange(QAbstractButton& AButton);
  void BindChange(QComboBox& ACombo);
  // Radio buttons put in AGroup with their ids, the first one checked, each
  // bound like a button.
  void BindChoice(QButtonGroup& AGroup,
                  std::initializer_list<std::pair<QAbstractButton*, int32_t>> AItems);

  // The core the dialog is attached to (not owned); null until Attach.
  CFlt4Core* FltMngr = nullptr;
  bool PrePreview = false;
  bool UpdateNow = false;
  uint32_t LastTime = 0;

 protected:
  // The focus moves to OK (a number being typed is committed through
  // ValueChange), then the dialog stores its remembered values.
  void ButtonOKClick() override;
  // OK: the remembered values from the current record or the controls, and
  // the preview switch.
  virtual void StoreLastParams() = 0;
  // Draws the preview pane of the dialogs that have one.
  virtual void DrawPreviewPane() {}
  void showEvent(QShowEvent* AEvent) override;
  // The whole view rendered again (marching ants included) and repainted.
  void RefreshDocument();

 private:
  bool FShown = false;
};

// A number model with its edit, trackbar, caption and unit: the common row of
// the filter dialogs.
struct TFilterNumRow {
  TNumMngr Num;
  QLabel* Label = nullptr;
  TNumEdit* Edit = nullptr;
  TGraphicTrackbar* Track = nullptr;
  QLabel* Unit = nullptr;
};
// The number edit of the filter dialogs on AParent: at most AMaxLen
// characters, right-aligned, AFormat. Placed by the caller.
TNumEdit* MakeFilterNumEdit(QWidget* AParent, int32_t AMaxLen, const char* AFormat = "%1.0f");
// A caption (or unit) beside an edit whose top is ARowTop: AWidth x 16 at
// (ALeft, ARowTop + 2) of AParent.
QLabel* MakeFilterCaption(QWidget* AParent, const char* ACaption, int32_t ALeft, int32_t ARowTop,
                          int32_t AWidth);
// Makes the row's controls on AParent: the caption at (ALeft, ATop) 64 wide,
// the edit right of it (48 wide, at most AMaxLen characters, right-aligned,
// AFormat), the unit after the edit, the trackbar under them AWidth wide;
// the model AMin to AMax with step 1, its default and value ADefault. The
// model and trackbar are bound to the form's ValueChange.
void SetupFilterNumRow(TFormFilter& AForm, TFilterNumRow& ARow, QWidget* AParent,
                       const char* ACaption, const char* AUnit, int32_t ALeft, int32_t ATop,
                       int32_t AWidth, float AMin, float AMax, float ADefault, int32_t AMaxLen,
                       const char* AFormat = "%1.0f");
// After a change of ASender: the trackbar takes the model's position (from
// the model) or the model the trackbar's (from the trackbar); answers
// kFilterUpdateLater for either of them, kFilterUpdateNone otherwise.
int32_t SyncFilterNumRow(const void* ASender, TFilterNumRow& ARow);
// The same for the first of ARows that ASender belongs to.
int32_t SyncFilterNumRows(const void* ASender, std::initializer_list<TFilterNumRow*> ARows);
// The model's value written, the trackbar following.
void SetFilterNumRow(TFilterNumRow& ARow, float AValue);

// The variant with a preview pane at (16, 8), 208 x 230; 344 x 292.
class TFormFilterPreview : public TFormFilter {
 public:
  explicit TFormFilterPreview(QWidget* AOwner = nullptr);

  TPreviewFilter* const Preview;

  // The base's Attach, then the pane on the core and the current record,
  // drawn; the pane's answer.
  bool Attach(CFlt4Core& ACore) override;

 protected:
  void DrawPreviewPane() override;
};

// The record comparisons NeedsUpdate uses.
[[nodiscard]] inline bool SameFilterRecord(const sFltObj2& a, const sFltObj2& b) {
  return SameFltObj2(a, b);
}
[[nodiscard]] inline bool SameFilterRecord(const sFltObj4& a, const sFltObj4& b) {
  return SameFltObj4(a, b);
}
[[nodiscard]] inline bool SameFilterRecord(const sFltObj6& a, const sFltObj6& b) {
  return SameFltObj6(a, b);
}

// A dialog whose record is TRecord: the current and the previewed record,
// zeroed at creation, and the slots that follow from them. A record without a
// SameFilterRecord overload overrides NeedsUpdate itself.
template <class TRecord, class TBase = TFormFilter>
class TFormFilterOf : public TBase {
 public:
  explicit TFormFilterOf(QWidget* AOwner = nullptr) : TBase(AOwner) {}

  void* CurParamPtr() override { return &FCurParam; }
  void* PreParamPtr() override { return &FPreParam; }
  [[nodiscard]] int32_t ParamSize() const override { return int32_t(sizeof(TRecord)); }
  void StorePreParam(const void* AParam) override {
    std::memcpy(static_cast<void*>(&FPreParam), AParam, sizeof(TRecord));
  }
  [[nodiscard]] bool NeedsUpdate() override {
    if (TBase::NeedsUpdate()) return true;
    if constexpr (requires { SameFilterRecord(FCurParam, FPreParam); })
      return !SameFilterRecord(FCurParam, FPreParam);
    else
      return false;
  }

  TRecord FCurParam{};
  TRecord FPreParam{};
};

// The show function of a dialog unit: the dialog made with the owner of the
// dialogs, attached to the core (false, nothing shown, when that fails),
// shown through ShowFilterModal, the layer reverted from the core's backup
// whatever the result, and on OK ACopyOut given the dialog to copy its
// values out of (a copy-out answering bool says whether there was anything
// to confirm). The dialog is freed in every case.
template <class TForm, class TCopyOut>
  requires std::invocable<TCopyOut&, TForm&>
bool ShowFilterForm(CFlt4Core& ACore, TCopyOut&& ACopyOut) {
  std::unique_ptr<TForm> form = MakeForm<TForm>(FilterDialogOwner());
  if (form == nullptr) return false;
  if (!form->Attach(ACore)) return false;
  const int32_t result = ShowFilterModal(*form);
  (void)ACore.Revert();
  if (result != mrOk) return false;
  if constexpr (std::is_void_v<std::invoke_result_t<TCopyOut&, TForm&>>) {
    ACopyOut(*form);
    return true;
  } else {
    return bool(ACopyOut(*form));
  }
}

// The show function of a dialog whose values are its record: on OK the
// dialog's current record is copied into ARecord.
template <class TForm, class TRecord>
bool ShowFilterForm(TRecord& ARecord, CFlt4Core& ACore) {
  return ShowFilterForm<TForm>(ACore, [&ARecord](TForm& AForm) { ARecord = AForm.FCurParam; });
}
