// The drop-down item picker of a brush's density profile (air map): its
// icon is the current profile; its drop part opens a pop-up panel with one
// button per curve kind and, for the kinds with parameters (pamt4), an
// air-map control and two numeric label-edits for flat and add (0..100).
//
// Every change made in the pop-up is reported through OnChange at once.
// Closing the pop-up without accepting it (Escape) puts back the kind, flat
// and add it opened with; an owner that was told of another kind meanwhile
// is told once more of the restored one.
#pragma once

#include <QPointer>
#include <array>

#include "gui/widgets/itemPicker.h"
#include "main/brush/paintParam.h"
#include "main/ui/numMngr.h"

class QMouseEvent;
class TAirMapControl;
class TNumLabelEdit;
class TPopupBaseForm;
class TQrGlyphLabel;

class TAirMapDropDown : public TItemPicker {
 public:
  explicit TAirMapDropDown(QWidget* AOwner = nullptr);
  // An open pop-up goes with the drop-down, without its close being
  // reported.
  ~TAirMapDropDown() override;
  TAirMapDropDown(const TAirMapDropDown&) = delete;
  TAirMapDropDown& operator=(const TAirMapDropDown&) = delete;

  [[nodiscard]] TPaintAirMapType GetAirMapType() const { return FAirMapType; }
  // When changed: the kind becomes pamNo, flat and add 0 (nobody told), and
  // the picker a drop-down for pamt2 and pamt4, a plain icon for pamtNo.
  void SetAirMapType(TPaintAirMapType AValue);
  [[nodiscard]] TPaintAirMap GetAirMap() const { return FAirMap; }
  // When changed: stored, redrawn, OnChange.
  void SetAirMap(TPaintAirMap AValue);
  // 0..100.
  [[nodiscard]] float GetFlat() const { return FNumFlat.GetValue(); }
  [[nodiscard]] float GetAdd() const { return FNumAdd.GetValue(); }
  // When different from the model's value: the model written (clamped to
  // 0..100), redrawn, OnChange.
  void SetFlat(float AValue);
  void SetAdd(float AValue);

  // The pop-up and its controls while they exist (nullptr otherwise). The
  // pop-up outlives its close until the close handling has returned.
  [[nodiscard]] TPopupBaseForm* GetPopupForm() const { return FPopupForm.data(); }
  [[nodiscard]] TItemButton* GetKindButton(TPaintAirMap AKind) const;
  [[nodiscard]] TAirMapControl* GetAirMapControl() const { return FAirMapControl.data(); }
  [[nodiscard]] TNumLabelEdit* GetFlatEdit() const { return FEdtFlat.data(); }
  [[nodiscard]] TNumLabelEdit* GetAddEdit() const { return FEdtAdd.data(); }
  [[nodiscard]] TQrGlyphLabel* GetFlatLabel() const { return FLblFlat.data(); }
  [[nodiscard]] TQrGlyphLabel* GetAddLabel() const { return FLblAdd.data(); }

 protected:
  [[nodiscard]] int32_t GetItemIndex() const override { return FAirMap; }
  // Builds and opens the pop-up unless one exists; the drop part stays open
  // while the pop-up is.
  bool DropDown(int32_t AItemIndex) override;
  void DrawIcon() override;
  // A plain-icon drop-down (pamtNo) toggles between flat and circle.
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  enum class TChangeSource : uint8_t { KindButton, Flat, Add, Control };

  void BuildPopup();
  void PopupOpen();
  void PopupClose(TPopupBaseForm& Sender);
  // The models stop reporting to the change handler and the label-edits
  // let go of them; the pop-up's controls are forgotten.
  void DetachPopupControls();
  // Brings the others in line with what changed, redraws and reports.
  void ParameterChange(TChangeSource Source, TPaintAirMap Kind);
  void RedrawKindButtons();

  TPaintAirMapType FAirMapType = pamt4;
  TPaintAirMap FAirMap = pamLinear;
  TPaintAirMap FOldAirMap = pamLinear;
  float FOldFlat = 0;
  float FOldAdd = 0;
  QPointer<TPopupBaseForm> FPopupForm;
  bool FParameterUpdate = false;
  // By kind; only the kinds of the pop-up's type have one.
  std::array<QPointer<TItemButton>, kPaintAirMapCount> FKindButtons{};
  TNumMngr FNumFlat;
  TNumMngr FNumAdd;
  QPointer<TQrGlyphLabel> FLblFlat;
  QPointer<TQrGlyphLabel> FLblAdd;
  QPointer<TNumLabelEdit> FEdtFlat;
  QPointer<TNumLabelEdit> FEdtAdd;
  QPointer<TAirMapControl> FAirMapControl;
};
