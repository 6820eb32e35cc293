#include "gui/mainwindow/shortCutDispatch.h"

#include <QAction>
#include <QKeySequence>

#include "gui/mainwindow/mainActionList.h"
#include "main/raster/cursorKeys.h"
#include "main/shell/shortCutManager.h"
#include "main/system/virtualKeys.h"

bool isSysShortCutKey(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) {
  if (AShift || ACtrl || AAlt) return true;
  return AKey != kVkBack && AKey != kVkReturn && AKey != kVkInsert && AKey != kVkDelete;
}

void TShortCutDispatch::setShortCutKey() {
  if (FManager == nullptr || FManager->getCount() == 0) return;
  for (size_t i = 0; i < kMainActionCount; ++i) {
    const auto action = TMainAction(i);
    QAction& a = FActions.Action(action);
    // The list's keys reach the actions through the application hook
    // alone; keys of the window framework would run them a second time.
    a.setShortcuts(QList<QKeySequence>{});
    // The tab after the caption also keeps a menu from showing a key of
    // its own in the key column.
    FActions.SetCaption(action,
                        BoundCaption(FActions.Caption(action), *FManager, ActionEntry(action).id));
  }
}

bool TShortCutDispatch::execShortCutKey(uint16_t AKey) {
  if (FManager == nullptr) return false;
  const bool shift = GetKeyStateBits(kVkShift);
  const bool ctrl = GetKeyStateBits(kVkControl);
  const bool alt = GetKeyStateBits(kVkMenu);
  uint16_t command = 0;
  if (!FManager->getCommandFromKey(AKey, shift, ctrl, alt, command)) return false;
  const std::optional<TMainAction> action = FindActionById(command);
  if (!action) return false;
  return FActions.Execute(*action);
}

bool TShortCutDispatch::execSysShortCutKey(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) {
  if (FManager == nullptr || FManager->getCount() == 0) return false;
  if (!isSysShortCutKey(AKey, AShift, ACtrl, AAlt)) return false;
  uint16_t command = 0;
  if (!FManager->getCommandFromKey(AKey, AShift, ACtrl, AAlt, command)) return false;
  const std::optional<TMainAction> action = FindActionById(command);
  if (!action) return false;
  // Alt+Enter is the system's own key.
  if (AKey == kVkReturn) return false;
  (void)FActions.Execute(*action);
  return true;
}

bool TShortCutDispatch::shortCutManagerActive() const {
  return FManager != nullptr && FManager->active;
}
