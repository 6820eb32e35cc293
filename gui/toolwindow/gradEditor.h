// The gradient editor: the tool window's gradation collection in a list with
// a preview below it, the name and the attributes at the top right, the stop
// bar with its commands, and the panels of the selected stop ("制御点") and of
// the second stop of a joined pair ("結合点"). Every edit goes into the
// collection's working gradation; "適用(&A)" copies it into the selected
// gradation. Selecting another gradation, or closing, drops what was not
// applied. What the panels show and which commands apply are the rules of
// main/toolwindow/gradEditorRules.h.
#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <memory>

#include "gui/toolwindow/presetEditor.h"
#include "gui/widgets/graphicTrackbar.h"
#include "gui/widgets/numEdit.h"
#include "main/toolwindow/gradEditorRules.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/numMngr.h"

class CGradMngr;
class TGradientEdit;
class TGradientListView;
class TGradientPreview;
class TPickerColorCell;
class TToolColorState;

enum TGradEditorType : uint8_t { geCreateGrad, geEditGrad };

// The tool window's drawing colours, which foreground- and
// background-sourced stops show.
struct TGradEditorColors {
  TColorPickerValue Foreground;
  TColorPickerValue Background;
};

// What reports a change to ValueChange.
enum class TGradEditorSender : uint8_t {
  GradEdit,
  Name,
  Type,
  Around,
  Repeat,
  Infinity,
  Unique,
  Position,
  LeftCell,
  RadLFixed,
  RadLFore,
  RadLBack,
  LOpaque,
  LTrack,
  RightCell,
  RadRFixed,
  RadRFore,
  RadRBack,
  ROpaque,
  RTrack,
};

// A colour box: a frame in the grey-text colour, inside it one in the
// button-face colour, inside that the colour.
class TGradEditorColorBox : public QWidget {
 public:
  explicit TGradEditorColorBox(QWidget* AParent = nullptr);
  void SetColor(TColor32 AColor);
  [[nodiscard]] TColor32 Color() const { return FColor; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TColor32 FColor;
};

class TFormGradEditor : public TFormPresetEditor {
 public:
  // The editor on AManager (not owned; it outlives the editor), its
  // current gradation selected; stops of the foreground and background
  // kinds show AColors.
  TFormGradEditor(CGradMngr& AManager, const TGradEditorColors& AColors,
                  QWidget* AOwner = nullptr);
  ~TFormGradEditor() override;

  // ---- Controls ("一般")
  QGroupBox* const GrpGeneral;
  QLabel* const LblName;
  QLineEdit* const EdtName;
  QComboBox* const CmbType;
  QCheckBox* const ChkAround;
  TNumMngr NumRepeat;
  TNumEdit* const EdtRepeat;
  QCheckBox* const ChkInfinity;
  QCheckBox* const ChkUnique;
  // ---- The bar and its buttons
  QWidget* const BoxGradEdit;
  QPushButton* const BtnFlip;
  QPushButton* const BtnSplit;
  // ---- "制御点"
  QGroupBox* const GrpPoint;
  TNumMngr NumPosition;
  QLabel* const LblPosition;
  TNumEdit* const EdtPosition;
  QLabel* const LblPositionUnit;
  QPushButton* const BtnCenter;
  QRadioButton* const RadLFixed;
  QRadioButton* const RadLFore;
  QRadioButton* const RadLBack;
  TGradEditorColorBox* const BoxFore1;
  TGradEditorColorBox* const BoxBack1;
  TNumMngr NumLOpaque;
  TNumEdit* const EdtLOpaque;
  QPushButton* const BtnUnionL;
  QPushButton* const BtnUnionR;
  TDropDownMenu* const DropPosition;
  // ---- "結合点"
  QGroupBox* const GrpUnion;
  QRadioButton* const RadRFixed;
  QRadioButton* const RadRFore;
  QRadioButton* const RadRBack;
  TGradEditorColorBox* const BoxFore2;
  TGradEditorColorBox* const BoxBack2;
  TNumMngr NumROpaque;
  TNumEdit* const EdtROpaque;
  QPushButton* const BtnDisunion;
  TDropDownMenu* const DropColor;
  // ---- Menus and actions
  QMenu* const PopSplit;
  QMenu* const PopPosition;
  QMenu* const PopColor;
  // "&2" .. "1&0" at 0 .. 8.
  std::array<QAction*, 9> ActSplitN{};
  QAction* ActSplit = nullptr;
  QAction* ActCopyL1 = nullptr;
  QAction* ActCopyR1 = nullptr;
  QAction* ActExchangeL1 = nullptr;
  QAction* ActExchangeR1 = nullptr;
  QAction* ActCopyL2 = nullptr;
  QAction* ActCopyR2 = nullptr;
  QAction* ActExchangeL2 = nullptr;
  QAction* ActExchangeR2 = nullptr;
  QAction* ActUnionL = nullptr;
  QAction* ActUnionR = nullptr;
  QAction* ActDisunion = nullptr;

  [[nodiscard]] TGradEditorType EditorType() const { return FEditorType; }
  [[nodiscard]] TGradientEdit& GradEdit() const { return *FGradEdit; }
  [[nodiscard]] TGradientListView& GradList() const { return *FGradList; }
  [[nodiscard]] TGradientPreview& GradPreview() const { return *FGradPreview; }
  [[nodiscard]] TPickerColorCell& ColorCellL() const { return *FColorCellL; }
  [[nodiscard]] TPickerColorCell& ColorCellR() const { return *FColorCellR; }
  [[nodiscard]] TGraphicTrackbar& TrkLOpaque() const { return *FTrkLOpaque; }
  [[nodiscard]] TGraphicTrackbar& TrkROpaque() const { return *FTrkROpaque; }
  [[nodiscard]] const TGradEditPanel& Panel() const { return FPanel; }

  // ---- Handlers, as the controls call them
  void ValueChange(TGradEditorSender ASender);
  void ListViewChange();
  // The panels refreshed from the bar's selection.
  void GradEditChange();
  // Writes the working gradation into the selected one.
  void ButtonOKClick() override;
  // Opens the split menu under its button while the button is enabled.
  void BtnSplitMouseDown();
  // AParts 2 .. 10; 0 asks the count (the custom split).
  void ActSplitExecute(int32_t AParts);
  void ActUnionLExecute();
  void ActUnionRExecute();
  void ActDisunionExecute();
  void BtnCenterClick();
  void BtnFlipClick();
  void ActCopyExecute(TGradColorTarget ATarget, bool AFromRight);
  void ActExchangeExecute(TGradColorTarget ATarget, bool AFromRight);
  // The actions' and their buttons' enabled states for the selection.
  void UpdateActions();
  // Revert (AAppend false, from the last path), append and replace (through
  // the collection's file dialog).
  void MenuSetLoadClick(bool ARevert, bool AAppend);
  void MenuSetSaveClick();

 protected:
  [[nodiscard]] TQrListView* PresetListView() override;
  [[nodiscard]] int32_t* ListTypeSetting() override;
  [[nodiscard]] std::u16string EditorSetPath() override;
  [[nodiscard]] bool EditorSetModified() override;

 private:
  // The controls show the panel without reporting back.
  void ShowPanel();
  void ShowAttributes(const SGradAttr& AAttr);
  [[nodiscard]] SGradAttr AttributesFromControls() const;
  void ShowWorkingInPreview();

  CGradMngr& FGradMngr;
  TGradEditorType FEditorType = geEditGrad;
  bool FValueUpdate = false;
  bool FDestroying = false;
  TGradEditPanel FPanel;
  TGradientEdit* FGradEdit = nullptr;
  TPickerColorCell* FColorCellL = nullptr;
  TPickerColorCell* FColorCellR = nullptr;
  TGraphicTrackbar* FTrkLOpaque = nullptr;
  TGraphicTrackbar* FTrkROpaque = nullptr;
  TGradientListView* FGradList = nullptr;
  TGradientPreview* FGradPreview = nullptr;
};

// The editor on the list's collection: made, run modally and freed; true
// when it closed with "閉じる(&C)". AColors are the drawing colours.
bool RunGradientEditor(TGradientListView& AListView, const TGradEditorColors& AColors);

// Makes the gradation lists open this editor (gui/lists/gradientListView.h
// EditGradientByEditor, CreateGradientByEditor), with the colours AColors
// gives when it opens. The tool window calls this once it is built, with
// its colour state (which must outlive the installation), and
// UninstallGradientEditor before that state goes.
void InstallGradientEditor(std::function<TGradEditorColors()> AColors);
void InstallGradientEditor(const TToolColorState& AColors);
void UninstallGradientEditor();
