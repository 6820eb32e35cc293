/*
 * Runs the shortcut setup dialog over FEdit, a private copy of the bindings laid out by
 * makeViewList, so that each command's bindings sit together in table order. updateList turns the
 * group on show into rows and names a command only on its first row. rowIndex maps a row back to a
 * binding by counting the unnamed rows under the named one. keyDown checks each typed combination
 * and keeps an accepted one pending in FSetKey and the modifier flags. Enter or a button then
 * commits it through commitEdit, whose branch is chosen by the FState bits. Each handler ends by
 * rebuilding rows or buttons for the window to mirror.
 */
#include "main/shell/shortCutSetupModel.h"

#include "main/system/virtualKeys.h"

// makeViewList gives every command of the table at least one row, even one without a key. The rows
// are built before the buttons because updateButtons reads them.
TShortCutSetupModel::TShortCutSetupModel(const CShortCutMngr& AMain) {
  FEdit.shortCutPath = AMain.shortCutPath;
  AMain.makeViewList(FEdit);
  updateList();
  resetState();
  clearModifiers();
  updateButtons();
}

// ---------------------------------------------------------------------------
// Groups and rows

void TShortCutSetupModel::selectGroup(std::string_view ANodeText) {
  // A main type's name sets FMainType, and the sub-type loop below overrides it when a group has
  // the same text. Neither loop breaks, so the last matching name wins.
  for (int32_t m = 0; m < int32_t(ShortCutMainTypeNames.size()); ++m)
    if (!ShortCutMainTypeNames[size_t(m)].empty() && ShortCutMainTypeNames[size_t(m)] == ANodeText)
      FMainType = TShortCutMainType(m);
  FSubType = sbOther;
  bool matched = false;
  for (int32_t s = 0; s < kShortCutSubTypeCount; ++s) {
    if (ShortCutSubTypeNames[size_t(s)].empty() || ShortCutSubTypeNames[size_t(s)] != ANodeText)
      continue;
    FSubType = TShortCutSubType(s);
    FMainType = s <= sbHelp ? smMenu : smTool;
    matched = true;
  }
  // A main type's node leaves FSubType at sbFile. updateList ignores the sub-type outside the
  // menu, and syncToolGroup replaces it once a tool row is chosen.
  if (!matched) FSubType = sbFile;
  FSelRow = 0;
  resetState();
  updateList();
  updateButtons();
}

void TShortCutSetupModel::updateList() {
  FRows.clear();
  uint16_t shown = 0;
  bool any = false;
  for (int32_t i = 0; i < FEdit.getCount(); ++i) {
    const CShortCutObj& o = *FEdit.getObj(i);
    // The menu shows one sub-group; any other main type shows every binding of that type, whatever
    // its sub-type.
    const bool belongs = FMainType == smMenu ? o.FMainType == smMenu && o.FSubType == FSubType
                                             : o.FMainType == FMainType;
    if (!belongs) continue;
    SShortCutSetupRow row;
    // A name is given only where the command changes from the row above: commands 5, 5, 7 give the
    // rows named, unnamed, named. This relies on a command's bindings lying together.
    if (!any || o.FCommand != shown) row.name = FEdit.getCommandString(FMainType, FSubType, i);
    row.key = FEdit.getKeyString(i);
    shown = o.FCommand;
    any = true;
    FRows.push_back(std::move(row));
  }
  // Keeps the selection in range after rows vanish. An empty grid leaves -1, which every handler
  // treats as no row.
  if (FSelRow >= int32_t(FRows.size())) FSelRow = int32_t(FRows.size()) - 1;
  if (FSelRow < 0 && !FRows.empty()) FSelRow = 0;
}

std::string TShortCutSetupModel::rowCommandName(int32_t ARow) const {
  if (ARow < 0 || ARow >= int32_t(FRows.size())) return {};
  for (int32_t r = ARow; r >= 0; --r)
    if (!FRows[size_t(r)].name.empty()) return FRows[size_t(r)].name;
  return {};
}

uint16_t TShortCutSetupModel::rowCommand(int32_t ARow) const {
  const std::string name = rowCommandName(ARow);
  int32_t first = 0, last = -1;
  // Gives 0 when the group has no table range or the name is not in it; rowIndex then gives -1.
  if (name.empty() || !GetCommandRange(FMainType, FSubType, first, last)) return 0;
  // Names repeat between groups, so only the group's own range is searched.
  for (int32_t e = first; e <= last; ++e)
    if (ShortCutCommandTable[size_t(e)].value == name)
      return ShortCutCommandTable[size_t(e)].command;
  return 0;
}

int32_t TShortCutSetupModel::rowIndex(int32_t ARow) const {
  const uint16_t command = rowCommand(ARow);
  if (command == 0) return -1;
  int32_t walked = 0;
  // Counts unnamed rows from ARow upward. For named row 4 followed by unnamed rows 5 and 6, row 6
  // gives walked 2 and the command's first binding + 2. An added empty row counts too, so it gets
  // the index just past the binding of the row above it, and commitEdit passes that index to
  // setData.
  for (int32_t r = ARow; r >= 0 && FRows[size_t(r)].name.empty(); --r)
    ++walked;
  for (int32_t i = 0; i < FEdit.getCount(); ++i) {
    const CShortCutObj& o = *FEdit.getObj(i);
    if (o.FCommand == command && o.FMainType == FMainType) return i + walked;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// State

void TShortCutSetupModel::resetState() {
  // FSetKey and the modifier flags survive a reset; only the state bits, the error, the message
  // and the pending mark go.
  FState = 0;
  FErrType = seNone;
  FMessage.clear();
  FPending = false;
}

void TShortCutSetupModel::clearModifiers() {
  FShift = FCtrl = FAlt = false;
}

void TShortCutSetupModel::updateButtons() {
  FButtons.decision = FButtons.cancel1 = FButtons.remove = FButtons.dupVisible = false;
  // With no rows or a same-group clash, the decision, cancel, remove and duplicate buttons stay
  // off.
  if (FRows.empty() || FErrType == seSameGroup) return;
  // A typed key shows in the row's text, so an unbound row counts as keyed once a key has been
  // pressed on it.
  const bool keyed =
      FSelRow >= 0 && FSelRow < int32_t(FRows.size()) && !FRows[size_t(FSelRow)].key.empty();
  FButtons.decision = FButtons.cancel1 = keyed && has(stEdit);
  FButtons.add = FMainType != smTool && keyed && !has(stEdit) && !has(stInsert);
  FButtons.remove = keyed && !has(stEdit);
  FButtons.dupVisible = FErrType == seDuplication;
}

// FEdit was never written, so rebuilding from it drops typed key texts and any added empty row.
void TShortCutSetupModel::discardEdit() {
  updateList();
  resetState();
  clearModifiers();
  updateButtons();
}

void TShortCutSetupModel::syncToolGroup(int32_t ARow) {
  // Keys are shared inside a tool group only, so the clash check needs the
  // group of the row, whichever way the row was reached.
  if (FMainType != smTool) return;
  // An unbound or unresolved row (index -1) gives null and leaves FSubType as it was.
  if (const CShortCutObj* o = FEdit.getObj(rowIndex(ARow)); o != nullptr) FSubType = o->FSubType;
}

CShortCutObj TShortCutSetupModel::candidate(uint16_t ACommand, uint16_t AKey, bool AShift,
                                            bool ACtrl, bool AAlt) const {
  CShortCutObj o;
  o.FMainType = FMainType;
  o.FSubType = FSubType;
  o.FCommand = ACommand;
  o.FKey = AKey;
  o.FShift = AShift;
  o.FCtrl = ACtrl;
  o.FAlt = AAlt;
  return o;
}

// ---------------------------------------------------------------------------
// Input

void TShortCutSetupModel::gridClick(int32_t ARow) {
  // btnAddClick sets this bit while it inserts the empty row, so a selection change reported
  // meanwhile cannot drop the new row.
  if (has(stBtnAddClick)) return;
  FSelRow = ARow;
  syncToolGroup(ARow);
  resetState();
  updateList();
  updateButtons();
}

bool TShortCutSetupModel::keyDown(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) {
  FMessage.clear();
  FButtons.dupVisible = false;
  if (AKey >= kVkLeft && AKey <= kVkDown) {
    // An added row has no binding of its own: leaving it drops it, or a key
    // typed there later would land on the binding after it.
    if (has(stInsert)) updateList();
    resetState();
    updateButtons();
    return false;
  }
  const int32_t row = FSelRow;
  // With no row selected, the key is swallowed and nothing changes.
  if (row < 0 || row >= int32_t(FRows.size())) return true;
  syncToolGroup(row);
  // A modifier's own key-down has its modifier down.
  AShift = AShift || AKey == kVkShift;
  ACtrl = ACtrl || AKey == kVkControl;
  AAlt = AAlt || AKey == kVkMenu;
  const uint16_t command = rowCommand(row);
  const int32_t index = rowIndex(row);
  const bool chkExp = !has(stInsert);
  FPressShift = AShift;
  FPressCtrl = ACtrl;
  FPressAlt = AAlt;
  int32_t dupIdx = -1;
  // dupIdx receives the conflicting binding, which getErrorString names in the message.
  FErrType = FEdit.checkError(candidate(command, AKey, AShift, ACtrl, AAlt), index, dupIdx, chkExp);
  const std::string text = CShortCutMngr::getShortCutText(AKey, AShift, ACtrl, AAlt);
  // Pressing a row's own combination again is no clash; an added row has no
  // combination of its own.
  if (FErrType == seSameGroup && !has(stInsert) &&
      !CShortCutMngr::checkSameShortCut(FEdit.getKeyString(index), text))
    FErrType = seNone;

  if (FErrType != seNone) {
    // Other errors show the typed text but leave FSetKey alone; seDuplication is taken up below,
    // and seFixed keeps the row's own text.
    if (FErrType != seFixed) FRows[size_t(row)].key = text;
    FMessage = FEdit.getErrorString(AKey, AShift, ACtrl, AAlt, FErrType, dupIdx);
  } else {
    // Every accepted key except Enter becomes the pending combination, Escape included. Escape's
    // pending mark is then dropped by discardEdit.
    if (AKey != kVkReturn) {
      FSetKey = AKey;
      FShift = AShift;
      FCtrl = ACtrl;
      FAlt = AAlt;
      FRows[size_t(row)].key = text;
    }
    if (AKey == kVkReturn) {
      // Only a key pressed for this row is committed; the last committed
      // key, still held in FSetKey, is not.
      if (!FPending) {
        discardEdit();
        return false;
      }
      int32_t again = -1;
      // Enter's own check covered the Return key, so the pending combination is checked here. A
      // duplication passes only while stDuplication is set, and commitWithoutDuplicates then
      // removes the other binding first.
      const TShortCutErrorType err =
          FEdit.checkError(candidate(command, FSetKey, FShift, FCtrl, FAlt), index, again, chkExp);
      if (err != seNone && !(err == seDuplication && has(stDuplication))) {
        discardEdit();
        return false;
      }
      // An added row commits through the stInsert branch (setData); an existing row commits
      // through stEdit (setKey).
      if (!has(stInsert)) include(stEdit);
      FErrType = seNone;
      if (has(stDuplication))
        commitWithoutDuplicates();
      else
        commitEdit();
      updateList();
      resetState();
      clearModifiers();
      updateButtons();
    } else if (AKey == kVkEscape) {
      discardEdit();
    } else {
      include(stEdit);
      FPending = true;
    }
  }

  if (FErrType == seDuplication) {
    // The clash is resolved for the combination its message names.
    FSetKey = AKey;
    FShift = FPressShift;
    FCtrl = FPressCtrl;
    FAlt = FPressAlt;
    FPending = true;
    include(stDuplication);
  } else {
    // Any other outcome ends a clash resolution in progress, so a later Enter no longer accepts a
    // duplicate.
    exclude(stDuplication);
  }
  updateButtons();
  return true;
}

// ---------------------------------------------------------------------------
// Commits

void TShortCutSetupModel::commitEdit() {
  // Only a clean state or a duplication commits; any other error leaves FEdit unchanged.
  if (FErrType != seNone && FErrType != seDuplication) return;
  const int32_t row = FSelRow;
  const uint16_t command = rowCommand(row);
  const int32_t index = rowIndex(row);
  if (has(stDelete)) {
    // holder is the first binding already using the combination. With no holder (-1) or no binding
    // for the row, nothing is deleted.
    const int32_t holder = FEdit.getIndexOfSameKey(FSetKey, FShift, FCtrl, FAlt);
    // A command that would lose its only binding keeps an unbound row;
    // tools always do.
    const bool keepRow = FMainType == smTool || !FEdit.existMultipleKeys(FEdit.getCommand(holder));
    if (FEdit.getObj(index) != nullptr && holder >= 0) {
      // While a clash is being resolved, every binding with the combination goes, the other
      // command's included; otherwise only this command's binding goes.
      if (has(stDuplication))
        FEdit.deleteSameKeys(FSetKey, FShift, FCtrl, FAlt, keepRow);
      else
        FEdit.deleteKey(command, FSetKey, FShift, FCtrl, FAlt, keepRow);
    }
    exclude(stDelete);
  } else if (has(stInsert)) {
    // Without a key pressed for the added row nothing is stored, and the row vanishes on the next
    // rebuild.
    if (FPending)
      (void)FEdit.setData(index, FMainType, FSubType, command, FSetKey, FShift, FCtrl, FAlt, false);
    clearModifiers();
    exclude(stInsert);
  } else if (has(stEdit)) {
    if (FPending) (void)FEdit.setKey(index, FSetKey, FShift, FCtrl, FAlt);
    clearModifiers();
    exclude(stEdit);
  }
}

// Runs commitEdit twice. The first pass, with stDelete and stDuplication set, removes every
// binding that holds the pending combination. That pass clears stDelete, so the second pass stores
// the key in the selected row through stInsert or stEdit. In the reverse order the delete would
// also remove the key just stored.
void TShortCutSetupModel::commitWithoutDuplicates() {
  include(stDelete);
  commitEdit();
  if (!has(stInsert)) include(stEdit);
  commitEdit();
  updateButtons();
  exclude(stDuplication);
}

// ---------------------------------------------------------------------------
// Buttons

void TShortCutSetupModel::btnDecisionClick() {
  if (FErrType == seDuplication)
    commitWithoutDuplicates();
  else
    commitEdit();
  resetState();
  updateList();
  updateButtons();
}

// Drops the pending key without touching FEdit; the rebuilt rows show the stored keys again.
void TShortCutSetupModel::btnCancel1Click() {
  resetState();
  updateList();
  updateButtons();
}

void TShortCutSetupModel::btnAddClick() {
  if (FSelRow < 0 || FSelRow >= int32_t(FRows.size())) return;
  include(stBtnAddClick);
  // The new row has neither name nor key, so rowIndex counts it as a further row of the command
  // above.
  FRows.insert(FRows.begin() + FSelRow + 1, SShortCutSetupRow{});
  ++FSelRow;
  exclude(stBtnAddClick);
  include(stInsert);
  updateButtons();
}

void TShortCutSetupModel::btnDeleteClick() {
  // Only the row's own key goes, whatever clash was reported before.
  exclude(stDuplication);
  include(stDelete);
  const int32_t row = FSelRow;
  const bool valid = row >= 0 && row < int32_t(FRows.size());
  // A further row of a command disappears with its key; the selection then
  // goes to the row above.
  const bool moveUp = valid && FRows[size_t(row)].name.empty() &&
                      (row + 1 >= int32_t(FRows.size()) || !FRows[size_t(row + 1)].name.empty());
  // An unbound row (FKey 0) or an unresolved one deletes nothing. Otherwise the row's own
  // combination is fed to commitEdit's delete branch.
  if (const CShortCutObj* o = valid ? FEdit.getObj(rowIndex(row)) : nullptr;
      o != nullptr && o->FKey != 0) {
    FSetKey = o->FKey;
    FShift = o->FShift;
    FCtrl = o->FCtrl;
    FAlt = o->FAlt;
    commitEdit();
    // Example: rows A, unnamed, B with row 1 selected. After the delete, row 1 would show B, so
    // the selection moves to row 0.
    if (moveUp) --FSelRow;
  }
  exclude(stDelete);
  resetState();
  clearModifiers();
  updateList();
  updateButtons();
}

void TShortCutSetupModel::btnDupClick() {
  commitWithoutDuplicates();
  resetState();
  clearModifiers();
  updateList();
  updateButtons();
}

void TShortCutSetupModel::replaceBindings(const CShortCutMngr& AList) {
  AList.makeViewList(FEdit);
  resetState();
  clearModifiers();
  updateList();
  updateButtons();
}

void TShortCutSetupModel::commitTo(CShortCutMngr& AMain) {
  // A pending edit is stored first; copyAll then leaves out bindings flagged for deletion.
  commitEdit();
  AMain.copyAll(FEdit, true);
}
