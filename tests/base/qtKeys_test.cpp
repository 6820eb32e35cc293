#include "gui/base/qtKeys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "main/system/virtualKeys.h"

namespace {

// X keycodes of some keys (the kernel's key numbers + 8).
enum : uint32_t {
  kScan1 = 10,
  kScanMinus = 20,
  kScanEqual = 21,
  kScanP = 33,
  kScanLeftBrace = 34,
  kScanRightBrace = 35,
  kScanSemicolon = 47,
  kScanApostrophe = 48,
  kScanGrave = 49,
  kScanBackslash = 51,
  kScanComma = 59,
  kScanSlash = 61,
  kScanKp5 = 84,
  kScan102nd = 94,
  kScanRo = 97,
  kScanYen = 132,
};

constexpr TKeyLayout US = TKeyLayout::US;
constexpr TKeyLayout JP = TKeyLayout::Japanese;

struct Case {
  TKeyLayout layout;
  int qt;
  Qt::KeyboardModifiers mods;
  uint32_t scan;  // 0: a synthetic event without a native scan code
  uint16_t vk;
};

// The punctuation keys by their place when the event has a scan code,
// whatever the Qt key says (a German layout types 'ü' where a US one types
// '['); from the Qt key as the layout types it when it has none.
const Case kCases[] = {
    // US, physical keys.
    {US, Qt::Key_BracketLeft, Qt::NoModifier, kScanLeftBrace, kVkOem4},
    {US, Qt::Key_Udiaeresis, Qt::NoModifier, kScanLeftBrace, kVkOem4},
    {US, Qt::Key_BraceRight, Qt::ShiftModifier, kScanRightBrace, kVkOem6},
    {US, Qt::Key_Underscore, Qt::ShiftModifier, kScanMinus, kVkOemMinus},
    {US, Qt::Key_ssharp, Qt::NoModifier, kScanMinus, kVkOemMinus},
    {US, Qt::Key_Plus, Qt::ShiftModifier, kScanEqual, kVkOemPlus},
    {US, Qt::Key_Colon, Qt::ShiftModifier, kScanSemicolon, kVkOem1},
    {US, Qt::Key_Adiaeresis, Qt::NoModifier, kScanApostrophe, kVkOem7},
    {US, Qt::Key_QuoteLeft, Qt::NoModifier, kScanGrave, kVkOem3},
    {US, Qt::Key_Bar, Qt::ShiftModifier, kScanBackslash, kVkOem5},
    {US, Qt::Key_Less, Qt::NoModifier, kScan102nd, kVkOem102},
    {US, Qt::Key_Question, Qt::ShiftModifier, kScanSlash, kVkOem2},
    // Keys that are no punctuation go by the Qt key even with a scan code.
    {US, Qt::Key_P, Qt::ControlModifier, kScanP, 'P'},
    {US, Qt::Key_Exclam, Qt::ShiftModifier, kScan1, '1'},
    {US, Qt::Key_5, Qt::KeypadModifier, kScanKp5, kVkNumpad0 + 5},
    {US, Qt::Key_yen, Qt::NoModifier, kScanYen, 0},
    // Letters and digits go by what the layout types: an AZERTY 'M' sits
    // where a US keyboard has ';', a Dvorak 'S' there too.
    {US, Qt::Key_M, Qt::NoModifier, kScanSemicolon, 'M'},
    {US, Qt::Key_S, Qt::ShiftModifier, kScanSemicolon, 'S'},
    {JP, Qt::Key_4, Qt::NoModifier, kScanMinus, '4'},
    // Japanese, physical keys.
    {JP, Qt::Key_Minus, Qt::NoModifier, kScanMinus, kVkOemMinus},
    {JP, Qt::Key_Equal, Qt::ShiftModifier, kScanMinus, kVkOemMinus},
    {JP, Qt::Key_AsciiCircum, Qt::NoModifier, kScanEqual, kVkOem7},
    {JP, Qt::Key_yen, Qt::NoModifier, kScanYen, kVkOem5},
    {JP, Qt::Key_Bar, Qt::ShiftModifier, kScanYen, kVkOem5},
    {JP, Qt::Key_At, Qt::NoModifier, kScanLeftBrace, kVkOem3},
    {JP, Qt::Key_BracketLeft, Qt::NoModifier, kScanRightBrace, kVkOem4},
    {JP, Qt::Key_Semicolon, Qt::NoModifier, kScanSemicolon, kVkOemPlus},
    {JP, Qt::Key_Asterisk, Qt::ShiftModifier, kScanApostrophe, kVkOem1},
    {JP, Qt::Key_BracketRight, Qt::NoModifier, kScanBackslash, kVkOem6},
    {JP, Qt::Key_Backslash, Qt::NoModifier, kScanRo, kVkOem102},
    {JP, Qt::Key_Underscore, Qt::ShiftModifier, kScanRo, kVkOem102},
    {JP, Qt::Key_Zenkaku_Hankaku, Qt::NoModifier, kScanGrave, 0},
    {JP, Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, '2'},
    // Synthetic events, US: the shifted symbol gives the key that types it.
    {US, Qt::Key_BracketLeft, Qt::NoModifier, 0, kVkOem4},
    {US, Qt::Key_At, Qt::ShiftModifier, 0, '2'},
    {US, Qt::Key_Colon, Qt::ShiftModifier, 0, kVkOem1},
    {US, Qt::Key_Equal, Qt::NoModifier, 0, kVkOemPlus},
    {US, Qt::Key_Minus, Qt::KeypadModifier, 0, kVkSubtract},
    {US, Qt::Key_Udiaeresis, Qt::NoModifier, 0, 0},
    // Synthetic events, Japanese.
    {JP, Qt::Key_At, Qt::NoModifier, 0, kVkOem3},
    {JP, Qt::Key_QuoteLeft, Qt::ShiftModifier, 0, kVkOem3},
    {JP, Qt::Key_Colon, Qt::NoModifier, 0, kVkOem1},
    {JP, Qt::Key_Asterisk, Qt::ShiftModifier, 0, kVkOem1},
    {JP, Qt::Key_Semicolon, Qt::NoModifier, 0, kVkOemPlus},
    {JP, Qt::Key_Plus, Qt::ShiftModifier, 0, kVkOemPlus},
    {JP, Qt::Key_Equal, Qt::ShiftModifier, 0, kVkOemMinus},
    {JP, Qt::Key_AsciiTilde, Qt::ShiftModifier, 0, kVkOem7},
    {JP, Qt::Key_BracketLeft, Qt::NoModifier, 0, kVkOem4},
    {JP, Qt::Key_BraceRight, Qt::ShiftModifier, 0, kVkOem6},
    {JP, Qt::Key_yen, Qt::NoModifier, 0, kVkOem5},
    {JP, Qt::Key_Backslash, Qt::NoModifier, 0, kVkOem102},
    {JP, Qt::Key_Apostrophe, Qt::ShiftModifier, 0, '7'},
    {JP, Qt::Key_ParenLeft, Qt::ShiftModifier, 0, '8'},
    {JP, Qt::Key_ParenRight, Qt::ShiftModifier, 0, '9'},
    {JP, Qt::Key_Comma, Qt::NoModifier, 0, kVkOemComma},
    {JP, Qt::Key_Asterisk, Qt::KeypadModifier, 0, kVkMultiply},
    {JP, Qt::Key_Plus, Qt::KeypadModifier, 0, kVkAdd},
    {JP, Qt::Key_F5, Qt::NoModifier, 0, kVkF1 + 4},
};

TEST(QtKeys, KeyEventsGiveThePhysicalPunctuationKey) {
  for (const Case& c : kCases) {
    const QKeyEvent event(QEvent::KeyPress, c.qt, c.mods, c.scan, 0, 0);
    EXPECT_EQ(VirtualKeyFromQtEvent(event, c.layout), c.vk)
        << (c.layout == JP ? "JP " : "US ") << std::hex << c.qt << " scan " << std::dec << c.scan;
  }
}

// The keyboard is judged from the event where the two keyboards hold
// different keys at the place; the language only breaks a tie.
TEST(QtKeys, KeyboardIsJudgedByTheEventNotTheLanguage) {
  const Case rows[] = {
      // Japanese language, US keyboard.
      {JP, Qt::Key_BracketRight, Qt::NoModifier, kScanRightBrace, kVkOem6},
      {JP, Qt::Key_Apostrophe, Qt::NoModifier, kScanApostrophe, kVkOem7},
      {JP, Qt::Key_Equal, Qt::NoModifier, kScanEqual, kVkOemPlus},
      // US language, Japanese keyboard.
      {US, Qt::Key_At, Qt::NoModifier, kScanLeftBrace, kVkOem3},
      {US, Qt::Key_Colon, Qt::NoModifier, kScanApostrophe, kVkOem1},
      {US, Qt::Key_BracketRight, Qt::NoModifier, kScanBackslash, kVkOem6},
      // Neither keyboard types it there (German): the language decides.
      {US, Qt::Key_Udiaeresis, Qt::NoModifier, kScanLeftBrace, kVkOem4},
      {JP, Qt::Key_Udiaeresis, Qt::NoModifier, kScanLeftBrace, kVkOem3},
      // The same key on both, and synthetic events: the language.
      {JP, Qt::Key_Comma, Qt::NoModifier, kScanComma, kVkOemComma},
      {JP, Qt::Key_At, Qt::NoModifier, 0, kVkOem3},
      {US, Qt::Key_At, Qt::ShiftModifier, 0, '2'},
  };
  for (const Case& c : rows) {
    const QKeyEvent event(QEvent::KeyPress, c.qt, c.mods, c.scan, 0, 0);
    EXPECT_EQ(VirtualKeyFromQtEvent(event, KeyLayoutOfEvent(event, c.layout)), c.vk)
        << (c.layout == JP ? "JP " : "US ") << std::hex << c.qt << " scan " << std::dec << c.scan;
  }
}

TEST(QtKeys, ScanCodesOutsideThePunctuationGiveNothing) {
  EXPECT_EQ(VirtualKeyFromScanCode(0, TKeyLayout::US), 0);
  EXPECT_EQ(VirtualKeyFromScanCode(kScanP, TKeyLayout::Japanese), 0);
  EXPECT_EQ(VirtualKeyFromScanCode(kScanRo, TKeyLayout::US), 0);
  EXPECT_EQ(VirtualKeyFromScanCode(0xFFFFFFFFu, TKeyLayout::Japanese), 0);
}

}  // namespace
