/*
 * Checks CShortCutMngr, a list of key bindings. Each binding ties a command number, a main group
 * and a sub group to a key, Shift, Ctrl and Alt, and a delete flag. Tests fill lists from the
 * built-in defaults or by hand with setData and appendObj. They then exercise lookup by key,
 * cycling through tool variants, the validity checks and their messages, key texts, the full view
 * list merged with ShortCutCommandTable, and list editing and copying. Many expectations depend on
 * the 139 default bindings and the 266 table commands, so changing the defaults moves those
 * numbers.
 */
#include "main/shell/shortCutManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "main/raster/vclUtil.h"
#include "main/shell/keyNames.h"
#include "main/system/virtualKeys.h"

namespace short_cut_manager_test {
namespace {

// Letter and digit keys use their ASCII code as the virtual key, so a char converts directly.
constexpr uint16_t Key(char c) {
  return static_cast<uint16_t>(c);
}
// Function keys are consecutive from kVkF1, so F5 is four past it.
constexpr uint16_t kF5 = kVkF1 + 4;

// Returns a fresh manager filled with the built-in bindings, so each test edits its own copy.
CShortCutMngr Defaults() {
  CShortCutMngr m;
  m.initShortCutAll();
  return m;
}

// Builds a binding with the delete flag off; modifiers default to none.
CShortCutObj Binding(TShortCutMainType main, TShortCutSubType sub, uint16_t command, uint16_t key,
                     bool shift = false, bool ctrl = false, bool alt = false) {
  return CShortCutObj{main, sub, command, key, shift, ctrl, alt, false};
}

// Returns the ShortCutCommandTable row of a command, or -1; rows are scanned from 1, matching the
// view-list test that pairs entry i with row i + 1.
int TableIndexOf(uint16_t command) {
  for (int i = 1; i < kShortCutCommandCount; ++i) {
    if (ShortCutCommandTable[i].command == command) return i;
  }
  return -1;
}

// Each default binding names a table command and carries that row's groups. It is not flagged, and
// its key is never a bare modifier from kVkShift to kVkMenu.
TEST(ShortCutDefaults, AreTheBuiltInRowsWithTheirTableGroups) {
  const CShortCutMngr& d = DefaultShortCuts();
  ASSERT_EQ(d.getCount(), 139);
  std::set<uint16_t> commands;
  for (int i = 0; i < d.getCount(); ++i) {
    const CShortCutObj& o = *d.getObj(i);
    EXPECT_FALSE(o.FKey >= kVkShift && o.FKey <= kVkMenu) << i;
    EXPECT_FALSE(o.FDeleteFlag) << i;
    const int e = TableIndexOf(o.FCommand);
    ASSERT_GT(e, 0) << o.FCommand;
    EXPECT_EQ(o.FMainType, ShortCutMainTypeOf(e)) << o.FCommand;
    EXPECT_EQ(o.FSubType, ShortCutSubTypeOf(e)) << o.FCommand;
    commands.insert(o.FCommand);
  }
  // The 266 table commands minus the 134 without a default leaves 132 distinct bound commands;
  // with 139 rows, seven rows are extra keys for commands already bound.
  EXPECT_EQ(266 - static_cast<int>(commands.size()), 134);  // commands without a default
  struct Row {
    int index;
    uint16_t command;
    uint16_t key;
    bool shift, ctrl, alt;
  };
  // Spot checks by list index. Command 208 appears twice with Ctrl, once on numeric-pad plus and
  // once on the OEM plus key.
  const Row rows[] = {
      {0, 16, Key('N'), false, true, false},     {1, 17, Key('V'), true, true, false},
      {21, 55, kVkBack, false, false, false},    {42, 208, kVkAdd, false, true, false},
      {43, 208, kVkOemPlus, false, true, false}, {58, 237, kVkReturn, true, true, false},
      {69, 288, kVkF1, false, false, false},     {70, 512, Key('A'), false, false, false},
      {109, 816, Key('X'), false, false, false}, {127, 1353, Key('0'), false, false, false},
      {130, 1356, kVkOem6, false, false, false}, {137, 1363, kVkOem4, false, false, true},
      {138, 1364, Key('N'), true, true, true},
  };
  for (const Row& r : rows) {
    const CShortCutObj& o = *d.getObj(r.index);
    EXPECT_EQ(o.FCommand, r.command) << r.index;
    EXPECT_EQ(o.FKey, r.key) << r.index;
    EXPECT_EQ(o.FShift, r.shift) << r.index;
    EXPECT_EQ(o.FCtrl, r.ctrl) << r.index;
    EXPECT_EQ(o.FAlt, r.alt) << r.index;
  }
  // No two defaults collide, except the tool groups' variants on their letter.
  for (int i = 0; i < d.getCount(); ++i) {
    for (int j = i + 1; j < d.getCount(); ++j) {
      const CShortCutObj& a = *d.getObj(i);
      // Any pair that checkSameObj reports as the same shortcut must both be tool bindings of one
      // sub group.
      if (!d.checkSameObj(j, a)) continue;
      EXPECT_EQ(a.FMainType, smTool) << i << " " << j;
      EXPECT_EQ(a.FSubType, d.getObj(j)->FSubType) << i << " " << j;
    }
  }
}

// Lookup matches the key and all three modifiers exactly. N with Ctrl, with Shift+Ctrl+Alt and
// with Shift+Ctrl are three different commands, and plain N has none. Delete and Backspace both
// reach 55, and F5 is a third key for 208. On a miss the output is set to 0 rather than left at
// 999.
TEST(ShortCutMngr, CommandFromKey) {
  const CShortCutMngr d = Defaults();
  struct Case {
    uint32_t key;
    bool shift, ctrl, alt;
    bool found;
    uint16_t command;
  };
  const Case cases[] = {
      {Key('N'), false, true, false, true, 16},
      {Key('N'), true, true, true, true, 1364},
      {Key('N'), true, true, false, true, 80},
      {Key('N'), false, false, false, false, 0},
      {kVkDelete, false, false, false, true, 55},
      {kVkBack, false, false, false, true, 55},
      {kF5, false, false, false, true, 208},
      {kVkOemMinus, false, true, true, true, 1329},
      {Key('A'), false, false, false, true, 512},
      {kVkReturn, false, false, false, true, 225},
      {0x10000u + Key('N'), false, true, false, false, 0},  // the key is compared in 32 bits
  };
  for (const Case& c : cases) {
    uint16_t command = 999;
    EXPECT_EQ(d.getCommandFromKey(c.key, c.shift, c.ctrl, c.alt, command), c.found) << c.key;
    EXPECT_EQ(command, c.command) << c.key;
  }
  const CShortCutMngr empty;
  uint16_t command = 999;
  EXPECT_FALSE(empty.getCommandFromKey(Key('N'), false, true, false, command));
  EXPECT_EQ(command, 0);
  // The list order decides between bindings of one key.
  CShortCutMngr m;
  (void)m.setData(0, smMenu, sbEdit, 50, Key('Q'), false, false, false, false);
  (void)m.setData(0, smMenu, sbEdit, 51, Key('Q'), false, false, false, true);
  // Both setData calls insert at index 0, so the flagged command 51 ends up first and wins over
  // 50.
  EXPECT_TRUE(m.getCommandFromKey(Key('Q'), false, false, false, command));
  EXPECT_EQ(command, 51);  // the delete flag is not looked at
}

// The eraser variants on S form a cycle: from Eraser5 it goes to the seed eraser, then Eraser4,
// Eraser3 and back to Eraser5. A tool alone in its group, a tool with no binding, and any tool in
// an empty manager all return the detail they were given.
TEST(ShortCutMngr, ToolCyclingStepsThroughTheVariantsOfTheKey) {
  CShortCutMngr d = Defaults();
  TToolDetail td = tdEraser5;
  const TToolDetail eraserCycle[] = {tdSeedEraser, tdEraser4, tdEraser3, tdEraser5};
  for (const TToolDetail expected : eraserCycle) {
    td = d.getNextTool(tkEraser, td);
    EXPECT_EQ(td, expected);
  }
  EXPECT_EQ(d.getNextTool(tkBlurFinger, tdFingerTip3), tdBlur4);
  EXPECT_EQ(d.getNextTool(tkMagicWand, tdMagicWand), tdMagicWand);            // alone in its group
  EXPECT_EQ(d.getNextTool(tkGrabber, tdGrabberPosition), tdGrabberPosition);  // no binding
  EXPECT_EQ(CShortCutMngr().getNextTool(tkEraser, tdEraser5), tdEraser5);

  // A variant on another key drops out of the cycle and cycles alone.
  const int seed = d.getIndex(531, Key('S'), false, false, false);
  ASSERT_GE(seed, 0);
  ASSERT_TRUE(d.setKey(seed, Key('Q'), false, false, false));
  EXPECT_EQ(d.getNextTool(tkEraser, tdEraser5), tdEraser4);
  EXPECT_EQ(d.getNextTool(tkEraser, tdEraser3), tdEraser5);
  EXPECT_EQ(d.getNextTool(tkEraser, tdSeedEraser), tdSeedEraser);

  // getKeyByToolDetail gives the bound key, or 0 when nothing is bound. After command 784 is bound
  // to Y, both the position and the rotation grabber details report Y.
  EXPECT_EQ(d.getKeyByToolDetail(tdPencil3), Key('A'));
  EXPECT_EQ(d.getKeyByToolDetail(tdGrabberPosition), 0);
  (void)d.appendObj(std::make_unique<CShortCutObj>(Binding(smTool, sbHand, 784, Key('Y'))));
  EXPECT_EQ(d.getKeyByToolDetail(tdGrabberPosition), Key('Y'));
  EXPECT_EQ(d.getKeyByToolDetail(tdGrabberRotation), Key('Y'));
  EXPECT_EQ(CShortCutMngr::getToolDetail(784), tdGrabberPosition);
  EXPECT_EQ(CShortCutMngr::getToolDetail(1), tdPencil5);
}

// A list read from a file need not keep a group's bindings together; another
// command on the same key between them must not join the cycle.
TEST(ShortCutMngr, ToolCyclingStaysInsideTheGroupOfAScatteredList) {
  CShortCutMngr m;
  (void)m.setData(0, smTool, sbEraser, 528, Key('S'), false, false, false, false);
  (void)m.setData(1, smEtc, sbOther, 1354, Key('S'), false, false, false, false);
  (void)m.setData(2, smTool, sbEraser, 531, Key('S'), false, false, false, false);
  (void)m.setData(3, smTool, sbWaterColor, 544, Key('D'), false, false, false, false);
  (void)m.setData(4, smTool, sbEraser, 529, Key('S'), false, false, false, false);
  // Only the three eraser rows on S take part. Command 1354, which shares S on row 1, and the
  // water-colour row on D stay out, so the cycle has three steps.
  TToolDetail td = tdEraser5;
  const TToolDetail cycle[] = {tdSeedEraser, tdEraser4, tdEraser5};
  for (const TToolDetail expected : cycle) {
    td = m.getNextTool(tkEraser, td);
    EXPECT_EQ(td, expected);
  }
}

// checkError writes the clashing index, or -1, to its out parameter, and getErrorString turns the
// error into the message shown. A tool binding must be a bare letter. Shift with a letter is
// reserved for tool switching, so menu and other commands cannot use it. Reusing a key on the same
// command is reported apart from a clash with another command, and tool bindings in different sub
// groups that share a letter also clash.
TEST(ShortCutMngr, ChecksAndTheirMessages) {
  CShortCutMngr d = Defaults();
  // Indexes of three default bindings that the cases below refer to: Enter on 225, Ctrl+Z on 48
  // and A on 512.
  const int enter = d.getIndex(225, kVkReturn, false, false, false);
  const int undo = d.getIndex(48, Key('Z'), false, true, false);
  const int pencil = d.getIndex(512, Key('A'), false, false, false);
  ASSERT_GE(enter, 0);
  ASSERT_GE(undo, 0);
  ASSERT_GE(pencil, 0);
  struct Case {
    CShortCutObj candidate;
    int selIdx;
    bool chkExp;
    TShortCutErrorType error;
    int dupIdx;
    const char* message;
  };
  // Space, Ctrl+Left and F13 are refused as keys. With chkExp set, editing the Enter binding at
  // its own index is refused as fixed, while the same edit passes with chkExp off. Ctrl with Esc,
  // OEM 102 or numpad divide also passes with chkExp on.
  const Case cases[] = {
      {Binding(smTool, sbPencil, 512, Key('A'), true), 0, false, seNotToolCombination, -1,
       "Shift+A は無効です。\r\nツールのショートカットはA～Zのみ使用可能です。"},
      {Binding(smTool, sbPencil, 512, Key('1')), 0, false, seNotToolCombination, -1,
       "1 は無効です。\r\nツールのショートカットはA～Zのみ使用可能です。"},
      {Binding(smTool, sbPencil, 512, Key('Q'), false, true), 0, false, seNotToolCombination, -1,
       "Ctrl+Q は無効です。\r\nツールのショートカットはA～Zのみ使用可能です。"},
      {Binding(smMenu, sbEdit, 48, Key('A'), true), 0, false, seToolChange, -1,
       "Shift + A-Z はツール切り替えで使用されています。"},
      {Binding(smEtc, sbOther, 1280, Key('Q'), true), 0, false, seToolChange, -1,
       "Shift + A-Z はツール切り替えで使用されています。"},
      {Binding(smMenu, sbEdit, 48, Key('Z'), false, true), 0, false, seSameGroup, undo,
       "Ctrl+Z は同じコマンドで既に使用されています。"},
      {Binding(smMenu, sbEdit, 49, Key('Z'), false, true), 0, false, seDuplication, undo,
       "Ctrl+Z は既に使用されています。\r\n\r\n重複先：\r\n[メニュー] - [編集] - [元に戻す]"},
      {Binding(smEtc, sbOther, 1280, Key('A')), 0, false, seDuplication, pencil,
       "A は既に使用されています。\r\n\r\n重複先：\r\n[ツール] - [鉛筆]"},
      {Binding(smTool, sbPencil, 513, Key('A')), 0, false, seNone, pencil + 2, ""},
      {Binding(smTool, sbEraser, 528, Key('A')), 0, false, seDuplication, pencil,
       "A は既に使用されています。\r\n\r\n重複先：\r\n[ツール] - [鉛筆]"},
      {Binding(smMenu, sbFile, 16, kVkSpace), 0, false, seNotUseKey, -1,
       "押されたキーはショートカットとして使用できません。"},
      {Binding(smMenu, sbFile, 16, kVkLeft, false, true), 0, false, seNotUseKey, -1,
       "押されたキーはショートカットとして使用できません。"},
      {Binding(smMenu, sbFile, 16, kVkF1 + 12), 0, false, seNotUseKey, -1,
       "押されたキーはショートカットとして使用できません。"},
      {Binding(smMenu, sbView, 225, Key('Q'), false, true), enter, true, seFixed, -1,
       "このショートカットキーは変更できません。"},
      {Binding(smMenu, sbView, 225, Key('G'), false, true), enter, false, seNone, -1, ""},
      {Binding(smMenu, sbFile, 16, kVkEscape, false, true), 0, true, seNone, -1, ""},
      {Binding(smMenu, sbFile, 16, kVkOem102, false, true), 0, true, seNone, -1, ""},
      {Binding(smMenu, sbFile, 16, kVkDivide, true, true, true), 0, true, seNone, -1, ""},
  };
  for (const Case& c : cases) {
    // dup starts at 77, so every case shows that checkError writes it.
    int dup = 77;
    const CShortCutObj& o = c.candidate;
    EXPECT_EQ(d.checkError(o, c.selIdx, dup, c.chkExp), c.error) << o.FCommand << " " << o.FKey;
    EXPECT_EQ(dup, c.dupIdx) << o.FCommand << " " << o.FKey;
    EXPECT_EQ(d.getErrorString(o.FKey, o.FShift, o.FCtrl, o.FAlt, c.error, dup), c.message)
        << o.FCommand << " " << o.FKey;
  }
  // A binding flagged for deletion no longer blocks its key.
  d.setDeleteFlag(undo, true);
  int dup = 0;
  EXPECT_EQ(d.checkError(Binding(smMenu, sbEdit, 49, Key('Z'), false, true), 0, dup, false),
            seNone);
  // No message without a key name or an error.
  EXPECT_EQ(d.getErrorString(0, false, false, false, seNotUseKey, -1), "");
  // 0xFF has no key name, so even a duplication yields no text; seNone and seNotMenuCombination
  // produce none either.
  EXPECT_EQ(d.getErrorString(0xFF, false, false, false, seDuplication, 0), "");
  EXPECT_EQ(d.getErrorString(Key('A'), false, false, false, seNone, -1), "");
  EXPECT_EQ(d.getErrorString(Key('A'), false, false, false, seNotMenuCombination, -1), "");
}

// Modifiers print in the order Shift, Ctrl, Alt, each followed by a plus, and then the key name.
// Numeric-pad keys take a Num prefix, and OEM 102 prints by number.
TEST(ShortCutMngr, KeyTexts) {
  struct Case {
    uint16_t key;
    bool shift, ctrl, alt;
    const char* text;
  };
  const Case cases[] = {
      {Key('P'), true, true, false, "Shift+Ctrl+P"},
      {Key('N'), true, true, true, "Shift+Ctrl+Alt+N"},
      {Key('7'), false, false, true, "Alt+7"},
      {kF5, false, false, false, "F5"},
      {kVkF1 + 23, false, false, false, "F24"},
      {kVkNumpad0 + 1, false, true, false, "Ctrl+Num 1"},
      {kVkAdd, false, false, false, "Num +"},
      {kVkSpace, false, false, false, "Space"},
      {kVkPrior, false, false, false, "Page Up"},
      {kVkOem4, false, false, true, "Alt+["},
      {kVkOem1, false, false, false, ";"},
      {kVkOem102, false, false, false, "Oem 102"},
      {kVkBack, false, false, false, "Backspace"},
      {kVkDelete, false, false, false, "Delete"},
      // Enter, the modifiers and Esc show only the modifiers.
      {kVkReturn, false, true, false, "Ctrl+"},
      {kVkEscape, false, false, false, ""},
      {kVkShift, true, false, false, "Shift+"},
      {0x07, false, true, false, "Ctrl+"},  // a key without a name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CShortCutMngr::getShortCutText(c.key, c.shift, c.ctrl, c.alt), c.text) << c.key;
  }
  // GetKeyName clears its output and returns false for key 0; 0xFF also has no name.
  std::string name = "x";
  EXPECT_FALSE(GetKeyName(0, name));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(GetKeyName(0xFF, name));

  // Row 1 has key 0, so its text is empty; index 2 is past the end and also gives an empty text.
  CShortCutMngr m;
  (void)m.setData(0, smMenu, sbFile, 16, Key('P'), true, true, false, false);
  (void)m.setData(1, smMenu, sbFile, 17, 0, false, false, false, false);
  EXPECT_EQ(m.getKeyString(0), "Shift+Ctrl+P");
  EXPECT_EQ(m.getKeyString(1), "");
  EXPECT_EQ(m.getKeyString(2), "");
  EXPECT_EQ(m.getshiftState(0), ssShift | ssCtrl);
}

// makeViewList fills the target with one entry per table command, in table order and with the
// table's groups; with no bindings, every key is 0.
TEST(ShortCutMngr, ViewListHasEveryCommandInTableOrder) {
  CShortCutMngr view;
  CShortCutMngr().makeViewList(view);
  ASSERT_EQ(view.getCount(), 266);
  for (int i = 0; i < 266; ++i) {
    const CShortCutObj& o = *view.getObj(i);
    EXPECT_EQ(o.FCommand, ShortCutCommandTable[i + 1].command);
    EXPECT_EQ(o.FKey, 0);
    EXPECT_EQ(o.FMainType, ShortCutMainTypeOf(i + 1));
    EXPECT_EQ(o.FSubType, ShortCutSubTypeOf(i + 1));
  }

  CShortCutMngr m = Defaults();
  // Untyped bindings take their command's groups; commands outside the table
  // and command 0 are left out; a flagged binding comes back unflagged.
  (void)m.setData(0, smOther, sbOther, 1356, Key('Q'), false, false, false, true);
  (void)m.setData(0, smMenu, sbFile, 9999, Key('J'), false, false, false, false);
  (void)m.setData(0, smMenu, sbFile, 0, Key('J'), false, false, false, false);
  m.makeViewList(view);
  // 266 commands, plus the 7 extra default keys, plus the new Q binding, which gives 1356 a second
  // key. The rows for 9999 and 0 add nothing.
  EXPECT_EQ(view.getCount(), 266 + (139 - 132) + 1);
  // Command 208 owns three consecutive rows starting at the index found by name, with F5 last.
  const int zoomIn = view.getIndexFromCommand("拡大表示");
  ASSERT_GE(zoomIn, 0);
  for (int i = zoomIn; i < zoomIn + 3; ++i)
    EXPECT_EQ(view.getCommand(i), 208);
  EXPECT_EQ(view.getKey(zoomIn + 2), kF5);
  // The smOther binding for 1356 takes smEtc from the table and comes back unflagged. It precedes
  // the default Oem6 binding because it sits earlier in m.
  const int brush = view.getIndex(1356, Key('Q'), false, false, false);
  ASSERT_GE(brush, 0);
  EXPECT_EQ(view.getObj(brush)->FMainType, smEtc);
  EXPECT_FALSE(view.getObj(brush)->FDeleteFlag);
  EXPECT_EQ(view.getIndex(1356, kVkOem6, false, false, false), brush + 1);
  EXPECT_EQ(view.getObjByCommand(9999), nullptr);
  EXPECT_EQ(view.getObjByCommand(0), nullptr);

  // Built into itself, the list is replaced by its view.
  m.makeViewList(m);
  EXPECT_EQ(m.getCount(), view.getCount());
}

// The path argument gives shortCutPath that directory plus keyConfig.qsk, and active starts false.
// insertObj refuses any position outside 0..count. setData at 0 inserts at the front, while an
// index past count, or the bare Ctrl key, returns -1.
TEST(ShortCutMngr, ListEditing) {
  CShortCutMngr m("/p/");
  EXPECT_EQ(m.shortCutPath, "/p/keyConfig.qsk");
  EXPECT_FALSE(m.active);
  EXPECT_EQ(m.insertObj(1, std::make_unique<CShortCutObj>()), -1);
  EXPECT_EQ(m.insertObj(-1, std::make_unique<CShortCutObj>()), -1);
  EXPECT_EQ(m.setData(0, smMenu, sbEdit, 55, kVkDelete, false, false, false, false), 0);
  EXPECT_EQ(m.setData(0, smMenu, sbEdit, 55, kVkBack, false, false, false, false), 0);
  EXPECT_EQ(m.setData(2, smMenu, sbEdit, 55, kVkControl, false, true, false, false), -1);
  EXPECT_EQ(m.setData(3, smMenu, sbEdit, 55, Key('Q'), false, false, false, false), -1);
  EXPECT_EQ(m.setData(2, smMenu, sbEdit, 50, kVkDelete, false, false, false, false), 2);
  EXPECT_EQ(m.getCount(), 3);  // Back 55, Delete 55, Delete 50
  // existMultipleKeys holds for 55, which has Back and Delete; getCount with a key counts bindings
  // on that key across commands.
  EXPECT_TRUE(m.existMultipleKeys(55));
  EXPECT_FALSE(m.existMultipleKeys(50));
  EXPECT_EQ(m.getCount(kVkDelete), 2);
  // setKey refuses the bare Alt key, kVkMenu, and any index past the end.
  EXPECT_FALSE(m.setKey(0, kVkMenu, false, false, true));
  EXPECT_FALSE(m.setKey(3, Key('Q'), false, false, false));
  // The first binding on plain Delete is at 1; a Shift-only state does not match it.
  EXPECT_EQ(m.getIndexOfSameKey(kVkDelete, false, false, false), 1);
  EXPECT_TRUE(m.checkSameShortCut(kVkDelete, 0));
  EXPECT_FALSE(m.checkSameShortCut(kVkDelete, ssShift));
  // The text overload returns false when both texts are equal and true when they differ.
  EXPECT_FALSE(CShortCutMngr::checkSameShortCut("Ctrl+A", "Ctrl+A"));
  EXPECT_TRUE(CShortCutMngr::checkSameShortCut("Ctrl+A", "Ctrl+B"));
  uint16_t key = 0;
  uint32_t shift = 9;
  // Looking up a command gives its first binding, Back at 0 with no modifiers; an unbound command
  // returns false.
  EXPECT_TRUE(m.getKey(55, key, shift));
  EXPECT_EQ(key, kVkBack);
  EXPECT_EQ(shift, 0u);
  EXPECT_FALSE(m.getKey(61, key, shift));

  // deleteKey: the last match only; kept unbound or removed.
  (void)m.setData(3, smMenu, sbEdit, 55, kVkBack, false, false, false, false);
  // With the last argument true, the last match, row 3, is kept but its key is set to 0.
  m.deleteKey(55, kVkBack, false, false, false, true);
  EXPECT_EQ(m.getCount(), 4);
  EXPECT_EQ(m.getKey(3), 0);
  EXPECT_EQ(m.getKey(0), kVkBack);
  // Row 0 is now the last Back for 55, so it is removed and the Delete row moves up to 0.
  m.deleteKey(55, kVkBack, false, false, false, false);
  EXPECT_EQ(m.getCount(), 3);
  EXPECT_EQ(m.getKey(0), kVkDelete);
  // deleteSameKeys: every command on the key.
  m.deleteSameKeys(kVkDelete, false, false, false, false);
  // Both Delete rows are removed; the row left is the one unbound by the first deleteKey.
  EXPECT_EQ(m.getCount(), 1);
  EXPECT_EQ(m.getKey(0), 0);

  // copyAll drops flagged bindings on request and clears the flags.
  CShortCutMngr src = Defaults();
  src.setDeleteFlag(0, true);
  src.setDeleteFlag(2, true);
  // For the flagged rows 0 and 2 it returns 1 and 3, and -1 past the end.
  EXPECT_EQ(src.getDeleteIndex(0), 1);
  EXPECT_EQ(src.getDeleteIndex(2), 3);
  EXPECT_EQ(src.getDeleteIndex(139), -1);
  // Dropping the two flagged rows leaves 137, with command 17 at the front.
  m.copyAll(src, true);
  EXPECT_EQ(m.getCount(), 137);
  EXPECT_EQ(m.getCommand(0), 17);
  // Without dropping, all 139 rows return and every flag is cleared.
  m.copyAll(src, false);
  EXPECT_EQ(m.getCount(), 139);
  EXPECT_FALSE(m.getObj(0)->FDeleteFlag);
  // Copying a manager into itself also works.
  src.copyAll(src, true);
  EXPECT_EQ(src.getCount(), 137);
  CShortCutObj copy;
  EXPECT_TRUE(m.copyObj(138, copy));
  EXPECT_EQ(copy.FCommand, 1364);
  // copyObj fails past the end, and clear returns how many rows it removed.
  EXPECT_FALSE(m.copyObj(139, copy));
  EXPECT_EQ(m.clear(), 139);
  EXPECT_EQ(m.getObj(0), nullptr);
  EXPECT_FALSE(m.deleteObj(0));
}

// getCommandFromName searches the table by name, optionally within one main group; one name can be
// the menu command 171 and the tool command 576. getKey with groups and a command returns the name
// only when the groups match the command's table row.
TEST(ShortCutMngr, NamesAndTypes) {
  EXPECT_EQ(CShortCutMngr::getCommandFromName("左右反転"), 68);
  EXPECT_EQ(CShortCutMngr::getCommandFromName("ぼかし"), 171);
  EXPECT_EQ(CShortCutMngr::getCommandFromName("ぼかし", smTool), 576);
  EXPECT_EQ(CShortCutMngr::getCommandFromName("ぼかし", smEtc), 0);
  EXPECT_EQ(CShortCutMngr::getCommandFromName("ぼかし", smOther), 0);
  EXPECT_EQ(CShortCutMngr::getCommandFromName(""), 0);
  EXPECT_EQ(CShortCutMngr::getKey(smMenu, sbLayer, 96), "左右反転");
  EXPECT_EQ(CShortCutMngr::getKey(smMenu, sbImage, 96), "");
  EXPECT_EQ(CShortCutMngr::getKey(smMenu, sbPencil, 512), "");
  EXPECT_EQ(CShortCutMngr::getKey(smTool, sbOther, 817), "前景色・背景色の初期化");

  CShortCutMngr m;
  (void)m.setData(0, smOther, sbOther, 576, Key('G'), false, false, false, false);
  (void)m.setData(1, smMenu, sbOther, 171, Key('Q'), false, true, false, false);
  (void)m.setData(2, smMenu, sbFile, 171, Key('R'), false, true, false, false);  // typed: kept
  (void)m.setData(3, smOther, sbOther, 9999, Key('R'), false, false, false, false);
  // Rows left as smOther or sbOther take their groups from the table. Command 576 becomes a tool
  // in sbBlur, and the menu row gets sbFilter. The typed row keeps sbFile, and 9999, which is not
  // in the table, stays smOther.
  m.setType();
  EXPECT_EQ(m.getObj(0)->FMainType, smTool);
  EXPECT_EQ(m.getObj(0)->FSubType, sbBlur);
  EXPECT_EQ(m.getObj(1)->FSubType, sbFilter);
  EXPECT_EQ(m.getObj(2)->FSubType, sbFile);
  EXPECT_EQ(m.getObj(3)->FMainType, smOther);
  // getIndexFromCommand looks a name up among this list's rows, optionally within one main group.
  EXPECT_EQ(m.getIndexFromCommand("ぼかし"), 1);
  EXPECT_EQ(m.getIndexFromCommand("ぼかし", smTool), 0);
  EXPECT_EQ(m.getIndexFromCommand("無い"), -1);
  EXPECT_EQ(m.getCommandString(smMenu, sbFilter, 1), "ぼかし");
  EXPECT_EQ(m.getCommandString(smMenu, sbFilter, 9), "");
  // Tool rows show their main group and command name, and menu rows add the sub group between
  // them. A command outside the table gives empty brackets.
  EXPECT_EQ(CShortCutMngr::getDuplicateString(*m.getObj(0)), "[ツール] - [ぼかし]");
  EXPECT_EQ(CShortCutMngr::getDuplicateString(*m.getObj(1)), "[メニュー] - [フィルタ] - [ぼかし]");
  EXPECT_EQ(CShortCutMngr::getDuplicateString(*m.getObj(3)), "[] - []");
}

}  // namespace
}  // namespace short_cut_manager_test
