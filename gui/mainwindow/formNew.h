// The new-image dialog: name, size, resolution and background of a new
// document. The rules live in TNewDocumentModel (main/shell/newDocumentSize.h);
// the form shows the model and hands it the user's changes. Its user
// presets are those of the preferences, written back when the form goes,
// confirmed or not.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <string>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/numEdit.h"
#include "main/shell/newDocumentSize.h"

class IClipboard;

// The name's edit: none of the nine characters \ / : * ? " < > | can be
// typed. Pasted text is not filtered here; the dialog removes them on OK.
class TNewNameEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

class TFormNew : public TDialogBaseForm {
 public:
  // The model starts from the preferences' user presets and, when
  // AClipboard holds a picture, from its size (the recorded clip box first).
  explicit TFormNew(const IClipboard& AClipboard, QWidget* AOwner = nullptr);
  ~TFormNew() override;
  TFormNew(const TFormNew&) = delete;
  TFormNew& operator=(const TFormNew&) = delete;

  TNewDocumentModel Model;

  QLabel* const StaticFileName;
  TNewNameEdit* const EdtFileName;
  QGroupBox* const GrpSize;
  QLabel* const StaticType;
  QComboBox* const CmbType;
  QRadioButton* const RadHorizontal;
  QRadioButton* const RadVertical;
  QLabel* const StaticWidth;
  TNumEdit* const EdtWidth;
  QComboBox* const CmbWidth;
  QLabel* const StaticHeight;
  TNumEdit* const EdtHeight;
  QComboBox* const CmbHeight;
  QLabel* const StaticResolution;
  TNumEdit* const EdtResolution;
  QLabel* const StaticResolutionUnit;
  QGroupBox* const GrpBackground;
  QRadioButton* const RadWhite;
  QRadioButton* const RadTransparent;

  // The name as OK returns it: the edit's text without the nine characters.
  [[nodiscard]] std::string FileName() const;

 private:
  // Shows the model's state in the controls.
  void ShowModel();

  bool FShowing = false;
};

// The values of the dialog (TNewDocumentValue in fileDispatch.h) are filled
// by ExecuteNewDocumentDialog.
