// The preferences dialog: a list of six pages on the left, each page a panel
// of check boxes, radio buttons, numbers with sliders, the grid's colour
// cell and file paths, each bound to one field of the preferences. The
// dialog reads the fields when it is made and writes them back only on OK;
// "初期化(&I)" puts the factory values into the controls.
//
// ExecutePreferencesDialog (gui/mainwindow/actionPending.h) shows it through
// the main window, then hands the preferences to the tool window and the
// active document window.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QWidget>
#include <array>
#include <string>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "main/presets/fileDialog.h"
#include "main/ui/numMngr.h"

class CAppProfile;
class TPickerColorCell;

// Where the dialog puts its parts, in client coordinates: the page list, the
// page panel every page shares, the factory button; Cancel's right edge is
// the panel's, OK 4 pixels left of Cancel.
inline constexpr QRect kPrefClientRect{0, 0, 560, 416};
inline constexpr QRect kPrefPageListRect{8, 8, 120, 368};
inline constexpr QRect kPrefPageRect{136, 8, 416, 368};
inline constexpr QRect kPrefInitializeRect{8, 384, 96, 24};
inline constexpr int kPrefButtonWidth = 88;
inline constexpr int kPrefButtonHeight = 24;
inline constexpr int kPrefButtonGap = 4;

// One number: its caption, edit and unit on a line, the slider (when it has
// one) to the right of the unit.
struct TPrefNumberRow {
  TNumMngr* Number;
  QLabel* Caption;
  TNumEdit* Edit;
  QLabel* Unit;
  QWidget* Box;             // the slider's placeholder; none without one
  TGraphicTrackbar* Track;  // none without a slider
};

class TFormPreference : public TDialogBaseForm {
 public:
  explicit TFormPreference(CAppProfile& AProfile, QWidget* AOwner = nullptr);
  ~TFormPreference() override;
  TFormPreference(const TFormPreference&) = delete;
  TFormPreference& operator=(const TFormPreference&) = delete;

  // The fields into the controls, and the controls into the fields.
  void LoadProfile();
  void SaveProfile();

  // Shows the page of list index AIndex (0 .. 5).
  void LstPageClick(int AIndex);
  // The factory values into the controls; the fields are not touched.
  void BtnInitializeClick();
  // The browse buttons: the cursor file, and the preset of a group (0 brush
  // set, 1 nib set, 2 colour swatches, 3 gradations, 4 tones).
  void BtnPathClick();
  void BtnPresetClick(int AGroup);

  [[nodiscard]] int PageCount() const { return int(FPages.size()); }
  [[nodiscard]] QWidget* Page(int AIndex) const { return FPages[size_t(AIndex)]; }
  // The folder the cursor browse starts in; the preferences' folders are
  // not used for it.
  [[nodiscard]] const std::string& CursorFolder() const { return FCursorFolder; }

  QListWidget* LstPage;
  QPushButton* BtnInitialize;

  // "ツール"
  QCheckBox* ChkShortCut;
  QLabel* LblMButtonProc;
  QComboBox* CmbMButtonProc;
  TNumMngr NumUndo;
  TNumEdit* EdtUndo;
  TGraphicTrackbar* TrkUndo;
  QCheckBox* ChkRightButton;
  QCheckBox* ChkUseGrabCtrl;
  QCheckBox* ChkToolFindNext;
  QCheckBox* ChkDrawToolAutoSave;
  QCheckBox* ChkAutoFreeHand;
  QCheckBox* ChkExColor;
  QCheckBox* ChkGrabToolDblClk;
  QCheckBox* ChkZoomToolDblClk;
  QCheckBox* ChkToolShift;
  TNumMngr NumToolShiftStartTime;
  TNumEdit* EdtToolShiftStartTime;

  // "パレット"
  QCheckBox* ChkVerticalPopup;
  QCheckBox* ChkUseOldOptionView;

  // "カーソル・グリッド"
  QRadioButton* RadDrawCursorS;
  QRadioButton* RadDrawCursorP;
  QLineEdit* EdtCursorPath;
  QPushButton* BtnCursorPath;
  QCheckBox* ChkBrushGhost;
  QCheckBox* ChkGhostCenter;
  QRadioButton* RadOtherCursorT;
  QRadioButton* RadOtherCursorE;
  TNumMngr NumGridX;
  TNumEdit* EdtGridX;
  TGraphicTrackbar* TrkGridX;
  TNumMngr NumGridY;
  TNumEdit* EdtGridY;
  TGraphicTrackbar* TrkGridY;
  QWidget* BoxGridColor;
  TPickerColorCell* CelGrid;
  TNumMngr NumGridOpaque;
  TNumEdit* EdtGridOpaque;
  TGraphicTrackbar* TrkGridOpaque;

  // "キャンバス"
  QCheckBox* ChkDispFullPath;
  QCheckBox* ChkDispScrollBar;
  QCheckBox* ChkUseAutoScroll;
  QCheckBox* ChkForceDisp;
  QCheckBox* ChkAutoSize;
  QCheckBox* ChkAutoSizeOnlyZoomOut;
  QCheckBox* ChkAutoSizeOnlyEvent;
  QCheckBox* ChkPlayAntiOff;

  // "ファイル"
  QCheckBox* ChkUseDateFilename;
  QCheckBox* ChkPriorityFilePath;
  QCheckBox* ChkImageIOOtherPath;
  QCheckBox* ChkSaveConfirm;

  // "プリセット": brush set, nib set, swatches, gradations, tones.
  static constexpr int kPresetGroups = 5;
  std::array<QGroupBox*, kPresetGroups> GrpPreset{};
  std::array<QLineEdit*, kPresetGroups> EdtPreset{};    // EdtPMT .. EdtQTN
  std::array<QPushButton*, kPresetGroups> BtnPreset{};  // BtnPMT .. BtnQTN
  QCheckBox* ChkUseLastFile;
  QLabel* LblSaveAsQuit;
  QComboBox* CmbSaveAsQuit;

  // The numbers with their captions, units and sliders: undo count, tool
  // shift time, grid width, grid height, grid opacity.
  [[nodiscard]] const std::array<TPrefNumberRow, 5>& NumberRows() const { return FRows; }

 protected:
  // The base's handling, then the controls into the fields.
  void ButtonOKClick() override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void BuildPages();
  // The enabling that follows a check box or radio button.
  void UpdateDependents();
  // A number moved: its slider follows; a slider moved: its number follows.
  void NumberChange(TPrefNumberRow& ARow);
  void TrackChange(TPrefNumberRow& ARow);
  void PlaceButtons();

  CAppProfile& FProfile;
  std::array<QWidget*, 6> FPages{};
  std::array<TPrefNumberRow, 5> FRows{};
  // The preset folders the browse buttons start in (pen sets, swatches,
  // gradations, tones), stored on OK.
  std::array<std::string, 4> FPresetFolders;
  std::string FCursorFolder;
  bool FUpdateValue = false;
};

// The kind of file of a preset group (0 .. 4).
[[nodiscard]] TOpenFilterType PreferencePresetKind(int AGroup);
