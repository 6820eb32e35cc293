/*
 * Turns a virtual-key code into its English display name: digit and letter codes are taken as
 * their own character, numpad digits and function keys get a numbered name, and any other key is
 * looked up in the fixed table.
 */
#include "main/shell/keyNames.h"

#include "main/system/virtualKeys.h"

namespace {

struct KeyName {
  uint16_t key;
  const char* name;
};

constexpr KeyName kNames[] = {
    {kVkBack, "Backspace"},
    {kVkTab, "Tab"},
    {kVkClear, "Clear"},
    {kVkReturn, "Enter"},
    {kVkShift, "Shift"},
    {kVkControl, "Ctrl"},
    {kVkMenu, "Alt"},
    {kVkPause, "Pause"},
    {kVkCapital, "Caps Lock"},
    {kVkEscape, "Esc"},
    {kVkSpace, "Space"},
    {kVkPrior, "Page Up"},
    {kVkNext, "Page Down"},
    {kVkEnd, "End"},
    {kVkHome, "Home"},
    {kVkLeft, "Left"},
    {kVkUp, "Up"},
    {kVkRight, "Right"},
    {kVkDown, "Down"},
    {kVkSnapshot, "Print Screen"},
    {kVkInsert, "Insert"},
    {kVkDelete, "Delete"},
    {kVkHelp, "Help"},
    {kVkLWin, "Win"},
    {kVkApps, "Menu"},
    {kVkMultiply, "Num *"},
    {kVkAdd, "Num +"},
    {kVkSubtract, "Num -"},
    {kVkDecimal, "Num ."},
    {kVkDivide, "Num /"},
    {kVkNumLock, "Num Lock"},
    {kVkScroll, "Scroll Lock"},
    {kVkOem1, ";"},
    {kVkOemPlus, "="},
    {kVkOemComma, ","},
    {kVkOemMinus, "-"},
    {kVkOemPeriod, "."},
    {kVkOem2, "/"},
    {kVkOem3, "`"},
    {kVkOem4, "["},
    {kVkOem5, "\\"},
    {kVkOem6, "]"},
    {kVkOem7, "'"},
    {kVkOem102, "Oem 102"},
};

}  // namespace

bool GetKeyName(uint16_t key, std::string& name) {
  name.clear();
  // The code is cast straight to a char, so these ranges rely on the codes equalling '0' to '9'
  // and 'A' to 'Z'.
  if ((key >= kVk0 && key <= kVk0 + 9) || (key >= kVkA && key <= kVkA + 25)) {
    name.assign(1, static_cast<char>(key));
  } else if (key >= kVkNumpad0 && key <= kVkNumpad0 + 9) {
    // kVkNumpad0 + 3 gives "Num 3".
    name = "Num " + std::to_string(key - kVkNumpad0);
  } else if (key >= kVkF1 && key <= kVkF1 + 23) {
    // Offset plus one: kVkF1 + 4 gives "F5", up to F24.
    name = "F" + std::to_string(key - kVkF1 + 1);
  } else {
    // The first matching row wins; no match leaves name empty, so false is returned.
    for (const KeyName& k : kNames) {
      if (k.key == key) {
        name = k.name;
        break;
      }
    }
  }
  return !name.empty();
}
