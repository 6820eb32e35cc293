// The shortcut setup dialog, where the user rebinds the commands' keys on a
// copy of the main window's bindings: a tree of the command groups, a grid
// of the group's commands with their keys, the key capture with its checks
// and messages, the commits and deletions, the defaults, import and export.
// The rules live in main/shell/shortCutSetupModel.h; the form shows them.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>

#include "main/shell/shortCutSetupModel.h"
#include "main/ui/modalResult.h"

class CShortCutMngr;

// The places of the controls in the client area as created (650 x 353).
// When the window grows the tree and the grid grow with it, the buttons on
// the right keep their distance from the right edge and those at the bottom
// from the bottom edge.
namespace shortCutSetupLayout {
inline constexpr QSize kClient{650, 353};
inline constexpr QRect kTreeView{8, 8, 124, 305};
inline constexpr QRect kValueList{136, 8, 340, 305};
inline constexpr int kColumn0Width = 184;
inline constexpr int kColumn1Width = 134;
inline constexpr QRect kBtnDecision{482, 8, 160, 24};
inline constexpr QRect kBtnCancel1{482, 36, 160, 24};
inline constexpr QRect kBtnAdd{482, 72, 160, 24};
inline constexpr QRect kBtnDelete{482, 100, 160, 24};
inline constexpr QRect kPanel1{482, 132, 160, 120};
inline constexpr QRect kLblMessage{4, 4, 152, 112};  // in Panel1
inline constexpr QRect kBtnDup{482, 256, 160, 24};
inline constexpr QRect kBtnImport{8, 321, 88, 24};
inline constexpr QRect kBtnExport{100, 321, 88, 24};
inline constexpr QRect kBtnInit{192, 321, 110, 24};
inline constexpr QRect kBtnOk{458, 321, 88, 24};
inline constexpr QRect kBtnCancel2{554, 321, 88, 24};
}  // namespace shortCutSetupLayout

// The command grid: every key-down goes to the dialog's key capture; only
// the arrows it lets pass move the selection.
class TShortCutGrid : public QTableWidget {
 public:
  using TKeyDown = std::function<bool(QKeyEvent&)>;
  explicit TShortCutGrid(QWidget* AParent) : QTableWidget(AParent) {}
  void SetOnKeyDown(TKeyDown AHandler) { FOnKeyDown = std::move(AHandler); }

 protected:
  bool event(QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TKeyDown FOnKeyDown;
};

class TShortCutSetupForm : public QDialog {
 public:
  // AMain: the main window's bindings, replaced on OK only.
  explicit TShortCutSetupForm(CShortCutMngr& AMain, QWidget* AOwner = nullptr);

  QTreeWidget* const TreeView;
  TShortCutGrid* const valueListEditor;
  QPushButton* const btnDecision;
  QPushButton* const btnCancel1;
  QPushButton* const btnAdd;
  QPushButton* const btnDelete;
  QFrame* const Panel1;
  QLabel* const lblMessage;
  QPushButton* const btnDup;
  QPushButton* const btnImport;
  QPushButton* const btnExport;
  QPushButton* const btnInit;
  QPushButton* const btnOk;
  QPushButton* const btnCancel2;

  [[nodiscard]] TShortCutSetupModel& Model() { return FModel; }
  // The tree node of a group's name (nullptr when none).
  [[nodiscard]] QTreeWidgetItem* GroupNode(const QString& AText) const;
  // A key-down as the grid hands it on (virtual key and modifiers); true
  // when taken.
  bool GridKeyDown(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt);

  void setVisible(bool AVisible) override;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  bool GridKeyEvent(QKeyEvent& AEvent);
  void BuildTree();
  // The grid, the selection, the message and the buttons as the model has
  // them.
  void ShowModel();
  void FocusGrid();
  void BtnInitClick();
  void BtnImportClick();
  void BtnOkClick();

  CShortCutMngr& FMain;
  TShortCutSetupModel FModel;
  bool FShowing = false;  // the grid is being refilled: its signals are ours
};

// How the dialog is shown modally (the main window's doShowModal); answers
// the dialog's result.
using TShowModalForm = std::function<int32_t(QDialog&)>;

// Runs the dialog over AMain: on OK AMain holds the edited bindings (the
// caller binds them and saves the file), otherwise it stays as it was.
// Without AShowModal the dialog runs through the modal runner. mrCancel
// when the form cannot be made.
[[nodiscard]] TModalResult ExecuteShortCutSetup(CShortCutMngr& AMain,
                                                const TShowModalForm& AShowModal = {});
