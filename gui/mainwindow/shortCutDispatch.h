// The keyboard shortcuts of the shortcut list (CShortCutMngr) applied to the
// main window's actions. While the list holds bindings the actions have no
// keys of their own: each caption shows the command's first bound key after
// a tab, and the application hook hands every key to execShortCutKey or
// execSysShortCutKey, which run the first action whose command id the key
// is bound to. With an empty list (or none) the actions keep their own
// keys, which the window framework runs.
#pragma once

#include <cstdint>

class CShortCutMngr;
class TMainActionList;

// Whether a system key is looked up at all: Backspace, Enter, Insert and
// Delete without Shift, Ctrl and Alt are not.
[[nodiscard]] bool isSysShortCutKey(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt);

class TShortCutDispatch {
 public:
  // AManager may be nullptr (no shortcut manager yet). AActions must
  // outlive the dispatch.
  TShortCutDispatch(TMainActionList& AActions, CShortCutMngr* AManager)
      : FActions(AActions), FManager(AManager) {}

  void SetManager(CShortCutMngr* AManager) { FManager = AManager; }
  [[nodiscard]] CShortCutMngr* Manager() const { return FManager; }

  // Binds the list's keys to the actions' captions and clears the actions'
  // own keys; nothing changes without a manager or with an empty list.
  // Binding again gives the same captions.
  void setShortCutKey();
  // A key down with the Shift, Ctrl and Alt keys held now: true when an
  // action ran. A disabled action does not run and the key is not taken.
  bool execShortCutKey(uint16_t AKey);
  // A system key down with the given states: true when a bound action was
  // executed, also when it was disabled and did not run. Enter (so
  // Alt+Enter) never runs an action.
  bool execSysShortCutKey(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt);
  // The shortcut setup dialog runs (the manager's active flag).
  [[nodiscard]] bool shortCutManagerActive() const;

 private:
  TMainActionList& FActions;
  CShortCutMngr* FManager;
};
