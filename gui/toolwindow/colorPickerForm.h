// The modal colour dialog: a picker of a chosen kind and axis order, a cell
// showing the colour the dialog was opened with above the new one (a click on
// the old half takes it back), and number fields for RGB, HSV, HSL and a
// hexadecimal code, all kept showing one colour by the synchronisation of
// main/toolwindow/colorDialogFields.h.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <array>

#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/widgets/baseForms.h"
#include "gui/widgets/numEdit.h"
#include "main/toolwindow/colorDialogFields.h"
#include "main/ui/colorPickerValue.h"

class TColorPickerForm : public TDialogBaseForm, private IColorDialogControls {
 public:
  explicit TColorPickerForm(QWidget* AOwner = nullptr);
  ~TColorPickerForm() override;
  TColorPickerForm(const TColorPickerForm&) = delete;
  TColorPickerForm& operator=(const TColorPickerForm&) = delete;

  // The picker (replaced when the kind changes) and the old-and-new cell.
  [[nodiscard]] TCustomColorPicker* ColorPicker() const { return FColorPicker; }
  [[nodiscard]] TPickerColorCell* ColorCell() const { return FColorCell; }
  // The number models behind the edits and the hexadecimal code.
  [[nodiscard]] TColorDialogFields& Fields() { return FFields; }
  // The space last chosen for each item of the kind list.
  [[nodiscard]] const std::array<TColorPickerSpace, 3>& ColorSpaces() const { return FColorSpaces; }

  QLabel* const LabelK;
  QComboBox* const ComboBoxK;
  // In the order R, G, B, H, S, V, U, A, L: spaces cpRGB, cpGRB, cpBRG,
  // cpHSV, cpSHV, cpVHS, cpHSL, cpSHL, cpLHS.
  std::array<QRadioButton*, 9> RadioButtons;
  std::array<QLabel*, 9> RadioLabels;
  TNumEdit* const EditH;
  TNumEdit* const EditS;
  TNumEdit* const EditV;
  TNumEdit* const EditU;
  TNumEdit* const EditA;
  TNumEdit* const EditL;
  TNumEdit* const EditR;
  TNumEdit* const EditG;
  TNumEdit* const EditB;
  QLabel* const LabelSharp;
  TCustomEditEx* const EditSharp;
  QCheckBox* const CheckBoxC;

  // Items 0, 1, 2 choose the area, ring and disc kinds with the space last
  // chosen for the item; the radio buttons follow the new picker. The colour
  // stays.
  void ComboBoxKChange();
  // A radio button's space, when the picker supports it: remembered for the
  // chosen kind and applied.
  void RadioButtonClick(TColorPickerSpace ASpace);
  void CheckBoxCClick();

 private:
  // IColorDialogControls: the picker and the cell as the fields reach them.
  [[nodiscard]] TColorPickerValue GetPickerColors() const override;
  void SetPickerColors(const TColorPickerValue& AValue) override;
  TColorManager& PickerManager() override;
  void RebuildPicker() override;
  [[nodiscard]] TColorPickerValue GetCellColor() const override;
  void SetCellColor(const TColorPickerValue& AValue) override;
  void InvalidatePicker() override;
  void ShowHexText(const std::string& AText) override;

  void BindPicker();
  // The radio buttons' checks and enabled states, and the slider-colour
  // check's, for the current picker.
  void ShowPickerKind();
  // A press on the cell's old half brings its colour back.
  void CellMouseDown(int X, int Y);

  TCustomColorPicker* FColorPicker = nullptr;
  TPickerColorCell* FColorCell = nullptr;
  std::array<TColorPickerSpace, 3> FColorSpaces{cpHSV, cpHSL, cpLHS};
  TColorDialogFields FFields;
};

// Runs the colour dialog on AColor: true and the chosen colour in AColor on
// OK; false, AColor untouched, otherwise.
bool ShowColorPickerDialog(TColorPickerValue& AColor);
