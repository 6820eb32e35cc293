/*
 * Maps Qt keys to virtual-key codes in layers. VirtualKeyFromQt covers keypad keys, letters,
 * digits, function keys and a table of named and US punctuation keys; VirtualKeyFromQtKey puts a
 * Japanese table in front of it; VirtualKeyFromScanCode maps physical punctuation places for each
 * layout. KeyLayoutOfEvent picks the layout whose key at the event's place agrees with the event's
 * Qt key, and VirtualKeyFromQtEvent tries the place first and the Qt key after. Every lookup is a
 * linear scan that yields 0 when nothing matches.
 */
#include "gui/base/qtKeys.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <iterator>

#include "main/raster/vclUtil.h"
#include "main/system/virtualKeys.h"

namespace {

struct KeyPair {
  int qt;
  uint16_t vk;
};

// Find returns the first match. Keypad Plus, Minus, Period and Slash never reach this table,
// because VirtualKeyFromQt answers them from the keypad table first.
constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, kVkBack},
    {Qt::Key_Tab, kVkTab},
    {Qt::Key_Backtab, kVkTab},  // Shift+Tab
    {Qt::Key_Clear, kVkClear},
    {Qt::Key_Return, kVkReturn},
    {Qt::Key_Enter, kVkReturn},
    {Qt::Key_Shift, kVkShift},
    {Qt::Key_Control, kVkControl},
    {Qt::Key_Alt, kVkMenu},
    {Qt::Key_AltGr, kVkMenu},
    {Qt::Key_Pause, kVkPause},
    {Qt::Key_CapsLock, kVkCapital},
    {Qt::Key_Escape, kVkEscape},
    {Qt::Key_Space, kVkSpace},
    {Qt::Key_PageUp, kVkPrior},
    {Qt::Key_PageDown, kVkNext},
    {Qt::Key_End, kVkEnd},
    {Qt::Key_Home, kVkHome},
    {Qt::Key_Left, kVkLeft},
    {Qt::Key_Up, kVkUp},
    {Qt::Key_Right, kVkRight},
    {Qt::Key_Down, kVkDown},
    {Qt::Key_Print, kVkSnapshot},
    {Qt::Key_Insert, kVkInsert},
    {Qt::Key_Delete, kVkDelete},
    {Qt::Key_Help, kVkHelp},
    {Qt::Key_Meta, kVkLWin},
    {Qt::Key_Menu, kVkApps},
    {Qt::Key_NumLock, kVkNumLock},
    {Qt::Key_ScrollLock, kVkScroll},
    // Shifted digits of a US keyboard.
    {Qt::Key_Exclam, kVk0 + 1},
    {Qt::Key_At, kVk0 + 2},
    {Qt::Key_NumberSign, kVk0 + 3},
    {Qt::Key_Dollar, kVk0 + 4},
    {Qt::Key_Percent, kVk0 + 5},
    {Qt::Key_AsciiCircum, kVk0 + 6},
    {Qt::Key_Ampersand, kVk0 + 7},
    {Qt::Key_ParenLeft, kVk0 + 9},
    {Qt::Key_ParenRight, kVk0},
    // Punctuation keys, plain and shifted.
    {Qt::Key_Semicolon, kVkOem1},
    {Qt::Key_Colon, kVkOem1},
    {Qt::Key_Equal, kVkOemPlus},
    {Qt::Key_Plus, kVkOemPlus},
    {Qt::Key_Comma, kVkOemComma},
    {Qt::Key_Less, kVkOemComma},
    {Qt::Key_Minus, kVkOemMinus},
    {Qt::Key_Underscore, kVkOemMinus},
    {Qt::Key_Period, kVkOemPeriod},
    {Qt::Key_Greater, kVkOemPeriod},
    {Qt::Key_Slash, kVkOem2},
    {Qt::Key_Question, kVkOem2},
    {Qt::Key_QuoteLeft, kVkOem3},
    {Qt::Key_AsciiTilde, kVkOem3},
    {Qt::Key_BracketLeft, kVkOem4},
    {Qt::Key_BraceLeft, kVkOem4},
    {Qt::Key_Backslash, kVkOem5},
    {Qt::Key_Bar, kVkOem5},
    {Qt::Key_BracketRight, kVkOem6},
    {Qt::Key_BraceRight, kVkOem6},
    {Qt::Key_Apostrophe, kVkOem7},
    {Qt::Key_QuoteDbl, kVkOem7},
};

// The keys of the numeric keypad, told apart by Qt's keypad modifier.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, kVkMultiply}, {Qt::Key_Plus, kVkAdd},      {Qt::Key_Minus, kVkSubtract},
    {Qt::Key_Period, kVkDecimal},    {Qt::Key_Comma, kVkDecimal}, {Qt::Key_Slash, kVkDivide},
};

// X keycodes of the punctuation keys (the kernel's key numbers + 8).
enum : uint32_t {
  kScanGrave = 49,
  kScanMinus = 20,
  kScanEqual = 21,
  kScanLeftBrace = 34,
  kScanRightBrace = 35,
  kScanSemicolon = 47,
  kScanApostrophe = 48,
  kScanBackslash = 51,
  kScanComma = 59,
  kScanDot = 60,
  kScanSlash = 61,
  kScan102nd = 94,
  kScanRo = 97,
  kScanYen = 132,
};

struct ScanPair {
  uint32_t scan;
  uint16_t vk;
};

constexpr ScanPair kUsScanKeys[] = {
    {kScanGrave, kVkOem3},      {kScanMinus, kVkOemMinus},  {kScanEqual, kVkOemPlus},
    {kScanLeftBrace, kVkOem4},  {kScanRightBrace, kVkOem6}, {kScanSemicolon, kVkOem1},
    {kScanApostrophe, kVkOem7}, {kScanBackslash, kVkOem5},  {kScanComma, kVkOemComma},
    {kScanDot, kVkOemPeriod},   {kScanSlash, kVkOem2},      {kScan102nd, kVkOem102},
};

// The Japanese keyboard: "- =", "^ ~" and the yen key ("| " shifted) in the
// digit row, "@ `" and "[ {" right of P, "; +", ": *" and "] }" right of L,
// the ro key ("_" shifted) left of the right Shift. The key left of 1
// switches the input mode and is no shortcut key.
constexpr ScanPair kJapaneseScanKeys[] = {
    {kScanMinus, kVkOemMinus},  {kScanEqual, kVkOem7},      {kScanYen, kVkOem5},
    {kScanLeftBrace, kVkOem3},  {kScanRightBrace, kVkOem4}, {kScanSemicolon, kVkOemPlus},
    {kScanApostrophe, kVkOem1}, {kScanBackslash, kVkOem6},  {kScanComma, kVkOemComma},
    {kScanDot, kVkOemPeriod},   {kScanSlash, kVkOem2},      {kScanRo, kVkOem102},
};

// What a Japanese keyboard types where it differs from a US one, plain and
// shifted.
constexpr KeyPair kJapaneseKeys[] = {
    {Qt::Key_QuoteDbl, kVk0 + 2},    {Qt::Key_Apostrophe, kVk0 + 7},
    {Qt::Key_ParenLeft, kVk0 + 8},   {Qt::Key_ParenRight, kVk0 + 9},
    {Qt::Key_Equal, kVkOemMinus},    {Qt::Key_AsciiCircum, kVkOem7},
    {Qt::Key_AsciiTilde, kVkOem7},   {Qt::Key_yen, kVkOem5},
    {Qt::Key_Bar, kVkOem5},          {Qt::Key_At, kVkOem3},
    {Qt::Key_QuoteLeft, kVkOem3},    {Qt::Key_BracketLeft, kVkOem4},
    {Qt::Key_BraceLeft, kVkOem4},    {Qt::Key_Semicolon, kVkOemPlus},
    {Qt::Key_Plus, kVkOemPlus},      {Qt::Key_Colon, kVkOem1},
    {Qt::Key_Asterisk, kVkOem1},     {Qt::Key_BracketRight, kVkOem6},
    {Qt::Key_BraceRight, kVkOem6},   {Qt::Key_Backslash, kVkOem102},
    {Qt::Key_Underscore, kVkOem102},
};

// Linear search of a KeyPair range. It returns 0 on a miss, which callers also take as no key.
uint16_t Find(const KeyPair* begin, const KeyPair* end, int key) {
  for (const KeyPair* p = begin; p != end; ++p) {
    if (p->qt == key) return p->vk;
  }
  return 0;
}

}  // namespace

// With the keypad modifier, Qt's digit keys become numpad codes: keypad 7 gives kVkNumpad0 + 7. A
// keypad key in neither range, such as Enter, goes on to the ordinary checks below.
uint16_t VirtualKeyFromQt(int QtKey, Qt::KeyboardModifiers Modifiers) {
  if ((Modifiers & Qt::KeypadModifier) != 0) {
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) {
      return static_cast<uint16_t>(kVkNumpad0 + (QtKey - Qt::Key_0));
    }
    if (const uint16_t vk = Find(std::begin(kKeypadKeys), std::end(kKeypadKeys), QtKey)) return vk;
  }
  // Letters and digits carry their ASCII codes in both.
  if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)) {
    return static_cast<uint16_t>(QtKey);
  }
  // F1 to F24 run in one unbroken range in both codings, so Key_F5 gives kVkF1 + 4.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) {
    return static_cast<uint16_t>(kVkF1 + (QtKey - Qt::Key_F1));
  }
  // A keypad '*' was taken above. Anywhere else '*' is Shift+8 on a US keyboard, so it gets the
  // code of the 8 key.
  if (QtKey == Qt::Key_Asterisk) return kVk0 + 8;
  return Find(std::begin(kNamedKeys), std::end(kNamedKeys), QtKey);
}

// Only Shift, Alt and Ctrl are carried; Meta and the keypad modifier are dropped.
uint32_t ShiftStateFromQt(Qt::KeyboardModifiers Modifiers) {
  uint32_t shift = 0;
  if ((Modifiers & Qt::ShiftModifier) != 0) shift |= ssShift;
  if ((Modifiers & Qt::AltModifier) != 0) shift |= ssAlt;
  if ((Modifiers & Qt::ControlModifier) != 0) shift |= ssCtrl;
  return shift;
}

TKeyLayout CurrentKeyLayout() {
  const QInputMethod* im = QGuiApplication::inputMethod();
  // No input method, or any language but Japanese, gives US.
  if (im != nullptr && im->locale().language() == QLocale::Japanese) return TKeyLayout::Japanese;
  return TKeyLayout::US;
}

// Scans only the chosen layout's table, so a keycode missing from it, such as kScanYen under US,
// gives 0.
uint16_t VirtualKeyFromScanCode(uint32_t NativeScanCode, TKeyLayout Layout) {
  const bool jp = Layout == TKeyLayout::Japanese;
  const ScanPair* begin = jp ? std::begin(kJapaneseScanKeys) : std::begin(kUsScanKeys);
  const ScanPair* end = jp ? std::end(kJapaneseScanKeys) : std::end(kUsScanKeys);
  for (const ScanPair* p = begin; p != end; ++p) {
    if (p->scan == NativeScanCode) return p->vk;
  }
  return 0;
}

uint16_t VirtualKeyFromQtKey(int QtKey, Qt::KeyboardModifiers Modifiers, TKeyLayout Layout) {
  // The Japanese table is read only off the keypad, so keypad '*' and '+' keep their numpad codes.
  if (Layout == TKeyLayout::Japanese && (Modifiers & Qt::KeypadModifier) == 0) {
    if (const uint16_t vk = Find(std::begin(kJapaneseKeys), std::end(kJapaneseKeys), QtKey))
      return vk;
  }
  return VirtualKeyFromQt(QtKey, Modifiers);
}

TKeyLayout KeyLayoutOfEvent(const QKeyEvent& Event, TKeyLayout Preferred) {
  // A keypad key, or an event with no keycode, offers no place to judge by.
  if ((Event.modifiers() & Qt::KeypadModifier) != 0 || Event.nativeScanCode() == 0)
    return Preferred;
  const uint16_t us = VirtualKeyFromScanCode(Event.nativeScanCode(), TKeyLayout::US);
  const uint16_t jp = VirtualKeyFromScanCode(Event.nativeScanCode(), TKeyLayout::Japanese);
  // A place that both layouts code alike, such as kScanComma, cannot tell the layouts apart.
  if (us == jp) return Preferred;
  // Example: kScanLeftBrace is kVkOem4 under US and kVkOem3 under Japanese. An event with Key_At
  // maps to kVk0 + 2 under US and to kVkOem3 under Japanese, so only Japanese fits, and Japanese
  // is returned.
  const bool usFits =
      us != 0 && VirtualKeyFromQtKey(Event.key(), Event.modifiers(), TKeyLayout::US) == us;
  const bool jpFits =
      jp != 0 && VirtualKeyFromQtKey(Event.key(), Event.modifiers(), TKeyLayout::Japanese) == jp;
  // Both fitting or neither fitting is a tie, settled by Preferred.
  if (usFits == jpFits) return Preferred;
  return usFits ? TKeyLayout::US : TKeyLayout::Japanese;
}

uint16_t VirtualKeyFromQtEvent(const QKeyEvent& Event, TKeyLayout Layout) {
  // Letters and digits keep the key the layout types (AZERTY's 'M' sits on
  // the US ';' place); only punctuation goes by its place.
  const int key = Event.key();
  // Letters, digits, keypad keys and events with no keycode all skip the place lookup.
  const bool letterOrDigit =
      (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
  if (!letterOrDigit && (Event.modifiers() & Qt::KeypadModifier) == 0 &&
      Event.nativeScanCode() != 0) {
    // A keycode outside the layout's table falls back to the Qt key.
    if (const uint16_t vk = VirtualKeyFromScanCode(Event.nativeScanCode(), Layout)) return vk;
  }
  return VirtualKeyFromQtKey(Event.key(), Event.modifiers(), Layout);
}
