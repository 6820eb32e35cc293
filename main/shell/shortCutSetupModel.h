// The shortcut setup dialog without its window: a private copy of the
// bindings shown group by group as rows of a command grid, the key capture
// with its checks and messages, and the commits of the dialog's buttons.
// The window (gui/forms/shortCutSetup.h) mirrors the rows, the selection,
// the message and the buttons' states, and hands key-downs, clicks and
// button presses here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/shell/shortCutManager.h"

// What the dialog is in the middle of (bits of TShortCutStates).
enum TShortCutState : uint8_t {
  stEdit,         // a pending key for the selected row waits to be committed
  stEditting,     // not used
  stInsert,       // an empty row was added for a further key of a command
  stDelete,       // a deletion is being committed
  stDuplication,  // the pending key clashes with another command's binding
  stBtnAddClick,  // the add button is being handled; grid clicks are ignored
};
using TShortCutStates = uint8_t;

// One row of the command grid: the command's name on the first row of each
// command (empty on its further rows) and the binding's key text.
struct SShortCutSetupRow {
  std::string name;
  std::string key;
};

// The buttons the state allows.
struct SShortCutSetupButtons {
  bool decision = false;    // "編集の確定"
  bool cancel1 = false;     // "編集の取り消し"
  bool add = false;         // "ショートカットキーの追加"
  bool remove = false;      // "ショートカットーキーの削除"
  bool dupVisible = false;  // "重複先を削除して確定"
};

class TShortCutSetupModel {
 public:
  // The editing copy is the display list of AMain (every command with at
  // least one row); the group on show is the menu's File group.
  explicit TShortCutSetupModel(const CShortCutMngr& AMain);

  // --- the groups
  // A tree node chosen by its text: a main type's name shows every binding
  // of that type ("ツール", "その他"), a menu group's name that group.
  void selectGroup(std::string_view ANodeText);
  [[nodiscard]] TShortCutMainType mainType() const { return FMainType; }
  [[nodiscard]] TShortCutSubType subType() const { return FSubType; }

  // --- the grid
  [[nodiscard]] const std::vector<SShortCutSetupRow>& rows() const { return FRows; }
  // The selected row, -1 for none; setting it clamps nothing (the window
  // keeps it in range).
  [[nodiscard]] int32_t selectedRow() const { return FSelRow; }
  void setSelectedRow(int32_t ARow) { FSelRow = ARow; }
  // The row's command name (of the nearest row above with a name) and the
  // index of its binding in the editing copy; empty and -1 for no row or a
  // name that resolves to nothing.
  [[nodiscard]] std::string rowCommandName(int32_t ARow) const;
  [[nodiscard]] int32_t rowIndex(int32_t ARow) const;

  // A click on a row of the grid (selecting it): the pending edit dropped.
  void gridClick(int32_t ARow);
  // A key-down in the grid with the modifiers held. True when the key is
  // taken; false for the arrows (the grid moves its selection) and for an
  // Enter whose commit was refused.
  bool keyDown(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt);

  // --- the buttons
  void btnDecisionClick();
  void btnCancel1Click();
  void btnAddClick();
  void btnDeleteClick();
  void btnDupClick();
  // The editing copy replaced by the display list of AList (the defaults
  // after "初期設定に戻す", an imported file).
  void replaceBindings(const CShortCutMngr& AList);
  // OK: a pending edit committed, then AMain := the editing copy without
  // bindings flagged for deletion.
  void commitTo(CShortCutMngr& AMain);

  // --- what the window shows
  [[nodiscard]] const std::string& message() const { return FMessage; }
  [[nodiscard]] SShortCutSetupButtons buttons() const { return FButtons; }
  [[nodiscard]] TShortCutErrorType errType() const { return FErrType; }
  [[nodiscard]] bool has(TShortCutState AState) const { return (FState >> AState) & 1u; }
  [[nodiscard]] CShortCutMngr& editing() { return FEdit; }
  [[nodiscard]] const CShortCutMngr& editing() const { return FEdit; }

 private:
  void include(TShortCutState AState) { FState = TShortCutStates(FState | (1u << AState)); }
  void exclude(TShortCutState AState) { FState = TShortCutStates(FState & ~(1u << AState)); }
  [[nodiscard]] uint16_t rowCommand(int32_t ARow) const;
  void updateList();
  void resetState();
  void clearModifiers();
  void updateButtons();
  void discardEdit();
  void syncToolGroup(int32_t ARow);
  void commitEdit();
  void commitWithoutDuplicates();
  [[nodiscard]] CShortCutObj candidate(uint16_t ACommand, uint16_t AKey, bool AShift, bool ACtrl,
                                       bool AAlt) const;

  CShortCutMngr FEdit;
  uint16_t FSetKey = 0;
  bool FPressShift = false, FPressCtrl = false, FPressAlt = false;
  bool FShift = false, FCtrl = false, FAlt = false;
  TShortCutMainType FMainType = smMenu;
  TShortCutSubType FSubType = sbFile;
  TShortCutErrorType FErrType = seNone;
  TShortCutStates FState = 0;
  // A key was pressed for the selected row (accepted or clashing) since the
  // last reset: only then does a commit store FSetKey.
  bool FPending = false;

  std::vector<SShortCutSetupRow> FRows;
  int32_t FSelRow = 0;
  std::string FMessage;
  SShortCutSetupButtons FButtons;
};
