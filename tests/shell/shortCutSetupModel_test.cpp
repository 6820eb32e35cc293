#include "main/shell/shortCutSetupModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/system/virtualKeys.h"

namespace shortCutSetupModel_test {

constexpr uint16_t Key(char c) {
  return static_cast<uint16_t>(c);
}

struct Combo {
  uint16_t key;
  bool shift, ctrl, alt;
  bool operator==(const Combo&) const = default;
};

// The keys of a command's bindings in list order (0 for an unbound one).
std::vector<Combo> KeysOf(const CShortCutMngr& m, uint16_t command) {
  std::vector<Combo> keys;
  for (int32_t i = 0; i < m.getCount(); ++i)
    if (const CShortCutObj& o = *m.getObj(i); o.FCommand == command)
      keys.push_back({o.FKey, o.FShift, o.FCtrl, o.FAlt});
  return keys;
}

class SetupModel : public ::testing::Test {
 protected:
  SetupModel() {
    main_.initShortCutAll();
    model_ = std::make_unique<TShortCutSetupModel>(main_);
  }

  TShortCutSetupModel& M() { return *model_; }
  // Selects the first row named AName in the group AGroup.
  int32_t Select(const char* AGroup, const char* AName) {
    M().selectGroup(AGroup);
    const auto& rows = M().rows();
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r].name == AName) {
        M().gridClick(int32_t(r));
        return int32_t(r);
      }
    ADD_FAILURE() << AName << " not in " << AGroup;
    return -1;
  }
  std::string RowKey() const { return model_->rows()[size_t(model_->selectedRow())].key; }
  std::vector<Combo> Edited(uint16_t command) const { return KeysOf(model_->editing(), command); }

  CShortCutMngr main_;
  std::unique_ptr<TShortCutSetupModel> model_;
};

TEST_F(SetupModel, GroupsShowTheirBindingsAndToolsCannotAddKeys) {
  // The File group first, one row per command with its first name.
  ASSERT_EQ(M().rows().size(), 16u);
  EXPECT_EQ(M().rows()[0].name, "新規作成");
  EXPECT_EQ(M().rows()[0].key, "Ctrl+N");
  EXPECT_EQ(M().rows()[1].key, "Shift+Ctrl+V");
  EXPECT_EQ(M().selectedRow(), 0);

  int32_t tools = 0, others = 0;
  for (int32_t i = 0; i < M().editing().getCount(); ++i) {
    tools += M().editing().getObj(i)->FMainType == smTool;
    others += M().editing().getObj(i)->FMainType == smEtc;
  }
  M().selectGroup("ツール");
  EXPECT_EQ(M().mainType(), smTool);
  EXPECT_EQ(int32_t(M().rows().size()), tools);
  EXPECT_EQ(M().rows()[0].name, "鉛筆");
  EXPECT_EQ(M().rows()[0].key, "A");
  M().gridClick(0);
  EXPECT_FALSE(M().buttons().add);
  EXPECT_TRUE(M().buttons().remove);

  M().selectGroup("その他");
  EXPECT_EQ(M().mainType(), smEtc);
  EXPECT_EQ(int32_t(M().rows().size()), others);

  // Edit has "消去" twice: its second row has no name and shows Backspace.
  Select("編集", "消去");
  const int32_t r = M().selectedRow();
  EXPECT_EQ(M().rows()[size_t(r)].key, "Delete");
  EXPECT_EQ(M().rows()[size_t(r) + 1].name, "");
  EXPECT_EQ(M().rows()[size_t(r) + 1].key, "Backspace");
  EXPECT_EQ(M().rowCommandName(r + 1), "消去");
  EXPECT_EQ(M().rowIndex(r + 1), M().rowIndex(r) + 1);
  EXPECT_TRUE(M().buttons().add);
}

TEST_F(SetupModel, AToolClashShowsItsMessageAndIsResolvedByDeletingTheOtherBindings) {
  Select("ツール", "消しゴム");
  EXPECT_TRUE(M().keyDown(Key('A'), false, false, false));
  EXPECT_EQ(RowKey(), "A");
  EXPECT_EQ(M().errType(), seDuplication);
  EXPECT_EQ(M().message(), "A は既に使用されています。\r\n\r\n重複先：\r\n[ツール] - [鉛筆]");
  EXPECT_TRUE(M().buttons().dupVisible);
  // Nothing changed yet.
  EXPECT_EQ(Edited(512), (std::vector<Combo>{{Key('A'), false, false, false}}));

  M().btnDupClick();
  EXPECT_FALSE(M().buttons().dupVisible);
  EXPECT_EQ(M().message(), "");
  // The three pencils keep unbound rows; the eraser has A, its variants S.
  for (uint16_t pencil : {512, 513, 514})
    EXPECT_EQ(Edited(pencil), (std::vector<Combo>{{0, false, false, false}})) << pencil;
  EXPECT_EQ(Edited(528), (std::vector<Combo>{{Key('A'), false, false, false}}));
  EXPECT_EQ(Edited(531), (std::vector<Combo>{{Key('S'), false, false, false}}));
  EXPECT_EQ(RowKey(), "A");
  // The main list is untouched until OK.
  EXPECT_EQ(KeysOf(main_, 528), (std::vector<Combo>{{Key('S'), false, false, false}}));
  M().commitTo(main_);
  EXPECT_EQ(KeysOf(main_, 528), (std::vector<Combo>{{Key('A'), false, false, false}}));
  EXPECT_EQ(KeysOf(main_, 512), (std::vector<Combo>{{0, false, false, false}}));
}

TEST_F(SetupModel, AToolRowReachedByTheKeyboardChecksInItsOwnGroup) {
  // The second pencil shares A with its group: no clash, even without a click.
  M().selectGroup("ツール");
  M().setSelectedRow(1);
  EXPECT_TRUE(M().keyDown(Key('A'), false, false, false));
  EXPECT_EQ(M().errType(), seNone);
  EXPECT_EQ(M().message(), "");
}

TEST_F(SetupModel, AMenuClashKeepsTheOtherCommandsOnlyRowUnbound) {
  Select("ファイル", "開く");
  EXPECT_TRUE(M().keyDown(kVkControl, false, true, false));
  EXPECT_EQ(RowKey(), "Ctrl+");
  EXPECT_TRUE(M().keyDown(Key('N'), false, true, false));
  EXPECT_EQ(
      M().message(),
      "Ctrl+N は既に使用されています。\r\n\r\n重複先：\r\n[メニュー] - [ファイル] - [新規作成]");
  // Enter on the clash resolves it as the button does.
  EXPECT_TRUE(M().keyDown(kVkReturn, false, false, false));
  EXPECT_EQ(Edited(16), (std::vector<Combo>{{0, false, false, false}}));
  EXPECT_EQ(Edited(18), (std::vector<Combo>{{Key('N'), false, true, false}}));
  EXPECT_EQ(M().rows()[0].key, "");
  EXPECT_EQ(M().rows()[2].key, "Ctrl+N");
}

TEST_F(SetupModel, ACommittedKeyReplacesTheRowsBindingAndEscDiscardsAPendingOne) {
  Select("ファイル", "復帰");
  EXPECT_TRUE(M().keyDown(kVkF1 + 1, false, false, false));  // F2
  EXPECT_EQ(RowKey(), "F2");
  EXPECT_TRUE(M().buttons().decision);
  EXPECT_TRUE(M().buttons().cancel1);
  EXPECT_FALSE(M().buttons().remove);
  EXPECT_TRUE(M().keyDown(kVkEscape, false, false, false));
  EXPECT_EQ(RowKey(), "");
  EXPECT_EQ(Edited(24), (std::vector<Combo>{{0, false, false, false}}));

  EXPECT_TRUE(M().keyDown(kVkF1 + 1, false, false, false));
  M().btnDecisionClick();
  EXPECT_EQ(Edited(24), (std::vector<Combo>{{kVkF1 + 1, false, false, false}}));
  EXPECT_EQ(RowKey(), "F2");
  EXPECT_TRUE(M().buttons().remove);

  // A key pressed and left pending is committed by OK.
  EXPECT_TRUE(M().keyDown(kVkF1 + 2, false, false, false));
  M().commitTo(main_);
  EXPECT_EQ(KeysOf(main_, 24), (std::vector<Combo>{{kVkF1 + 2, false, false, false}}));
}

struct SRejectCase {
  const char* group;
  const char* row;
  uint16_t key;
  bool shift, ctrl, alt;
  TShortCutErrorType err;
  const char* shown;  // the row's key column afterwards
  const char* message;
};

TEST_F(SetupModel, RejectedKeysShowTheirMessagesAndChangeNothing) {
  const SRejectCase cases[] = {
      {"ファイル", "開く", Key('A'), true, false, false, seToolChange, "Shift+A",
       "Shift + A-Z はツール切り替えで使用されています。"},
      {"ファイル", "開く", kVkSpace, false, false, false, seNotUseKey, "Space",
       "押されたキーはショートカットとして使用できません。"},
      {"ツール", "消しゴム", Key('A'), true, false, false, seNotToolCombination, "Shift+A",
       "Shift+A は無効です。\r\nツールのショートカットはA～Zのみ使用可能です。"},
      // A row bound to Enter cannot change: its column keeps Enter.
      {"表示", "イベント再生の一時停止", kVkF1 + 1, false, false, false, seFixed, "",
       "このショートカットキーは変更できません。"},
      {"表示", "イベント再生の一時停止", Key('Q'), false, true, false, seFixed, "",
       "このショートカットキーは変更できません。"},
  };
  for (const SRejectCase& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.shown);
    const int32_t row = Select(c.group, c.row);
    const std::string before = M().rows()[size_t(row)].key;
    EXPECT_TRUE(M().keyDown(c.key, c.shift, c.ctrl, c.alt));
    EXPECT_EQ(M().errType(), c.err);
    EXPECT_EQ(M().message(), c.message);
    EXPECT_EQ(RowKey(), c.err == seFixed ? before : std::string(c.shown));
    EXPECT_FALSE(M().buttons().decision);
    // Enter after a rejection commits nothing.
    (void)M().keyDown(kVkReturn, false, false, false);
    EXPECT_EQ(M().rows()[size_t(row)].key, before);
  }
  EXPECT_EQ(Edited(225), (std::vector<Combo>{{kVkReturn, false, false, false}}));
  EXPECT_EQ(Edited(18), (std::vector<Combo>{{Key('O'), false, true, false}}));
}

TEST_F(SetupModel, TheRowsOwnKeyIsNoClashButAnAddedRowForItIs) {
  Select("編集", "元に戻す");
  EXPECT_TRUE(M().keyDown(kVkControl, false, true, false));
  EXPECT_TRUE(M().keyDown(Key('Z'), false, true, false));
  EXPECT_EQ(M().errType(), seNone);
  EXPECT_EQ(M().message(), "");
  M().btnCancel1Click();

  EXPECT_TRUE(M().buttons().add);
  M().btnAddClick();
  EXPECT_TRUE(M().has(stInsert));
  EXPECT_EQ(M().rows()[size_t(M().selectedRow())].name, "");
  EXPECT_FALSE(M().buttons().add);
  EXPECT_TRUE(M().keyDown(Key('Z'), false, true, false));
  EXPECT_EQ(M().errType(), seSameGroup);
  EXPECT_EQ(M().message(), "Ctrl+Z は同じコマンドで既に使用されています。");
  // A further key on the added row becomes a second binding of the command.
  EXPECT_TRUE(M().keyDown(kVkF1 + 3, false, false, false));  // F4
  EXPECT_TRUE(M().keyDown(kVkReturn, false, false, false));
  EXPECT_EQ(Edited(48),
            (std::vector<Combo>{{Key('Z'), false, true, false}, {kVkF1 + 3, false, false, false}}));
  EXPECT_EQ(Edited(49), (std::vector<Combo>{{Key('Y'), false, true, false}}));
}

TEST_F(SetupModel, DeletingTheOnlyKeyLeavesAnEmptyRowAndOneOfTwoRemovesTheRow) {
  const int32_t undo = Select("編集", "元に戻す");
  const size_t rows = M().rows().size();
  M().btnDeleteClick();
  EXPECT_EQ(M().rows().size(), rows);
  EXPECT_EQ(M().rows()[size_t(undo)].key, "");
  EXPECT_EQ(Edited(48), (std::vector<Combo>{{0, false, false, false}}));
  EXPECT_FALSE(M().buttons().remove);

  // "消去" has Delete and Backspace; deleting Backspace's row removes it and
  // the selection goes up to the command's row.
  const int32_t erase = Select("編集", "消去");
  M().gridClick(erase + 1);
  M().btnDeleteClick();
  EXPECT_EQ(M().rows().size(), rows - 1);
  EXPECT_EQ(M().selectedRow(), erase);
  EXPECT_EQ(Edited(55), (std::vector<Combo>{{kVkDelete, false, false, false}}));
  // Deleting the named row of a command with three keys keeps the others.
  const int32_t zoom = Select("表示", "拡大表示");
  M().btnDeleteClick();
  EXPECT_EQ(M().rows()[size_t(zoom)].name, "拡大表示");
  EXPECT_EQ(M().rows()[size_t(zoom)].key, "Ctrl+=");
  EXPECT_EQ(Edited(208), (std::vector<Combo>{{kVkOemPlus, false, true, false},
                                             {kVkF1 + 4, false, false, false}}));
}

TEST_F(SetupModel, TheTwoFlipCommandsAreEditedApart) {
  Select("画像", "左右反転");
  EXPECT_TRUE(M().keyDown(kVkF1 + 2, false, false, false));  // F3
  EXPECT_TRUE(M().keyDown(kVkReturn, false, false, false));
  Select("レイヤ", "左右反転");
  EXPECT_TRUE(M().keyDown(kVkF1 + 3, false, true, false));  // Ctrl+F4
  EXPECT_TRUE(M().keyDown(kVkReturn, false, false, false));
  EXPECT_EQ(Edited(68), (std::vector<Combo>{{kVkF1 + 2, false, false, false}}));
  EXPECT_EQ(Edited(96), (std::vector<Combo>{{kVkF1 + 3, false, true, false}}));
}

TEST_F(SetupModel, InitAndImportReplaceTheEditingCopy) {
  Select("ファイル", "新規作成");
  M().btnDeleteClick();
  EXPECT_EQ(Edited(16), (std::vector<Combo>{{0, false, false, false}}));
  CShortCutMngr defaults;
  defaults.initShortCutAll();
  M().replaceBindings(defaults);
  EXPECT_EQ(Edited(16), (std::vector<Combo>{{Key('N'), false, true, false}}));
  EXPECT_EQ(M().rows()[0].key, "Ctrl+N");
  // Every command has a row again.
  EXPECT_EQ(M().rows().size(), 16u);
}

// Faults of the dialog's rules as first written down, each mended here.
TEST_F(SetupModel, EnterWithoutAKeyPressedForTheRowCommitsNothing) {
  Select("ファイル", "復帰");
  EXPECT_TRUE(M().keyDown(kVkF1 + 1, false, false, false));
  EXPECT_TRUE(M().keyDown(kVkReturn, false, false, false));
  // F2, still the last key set, is not given to the next row by Enter alone.
  (void)M().keyDown(kVkDown, false, false, false);
  M().setSelectedRow(M().selectedRow() + 1);
  EXPECT_FALSE(M().keyDown(kVkReturn, false, false, false));
  EXPECT_EQ(Edited(25), (std::vector<Combo>{{0, false, false, false}}));
  // Nor by an added row committed by OK without a key.
  M().btnCancel1Click();
  Select("ファイル", "開く");
  M().btnAddClick();
  M().commitTo(main_);
  EXPECT_EQ(KeysOf(main_, 18), (std::vector<Combo>{{Key('O'), false, true, false}}));
  EXPECT_EQ(KeysOf(main_, 24), (std::vector<Combo>{{kVkF1 + 1, false, false, false}}));
}

TEST_F(SetupModel, AClashIsResolvedForThePressedCombination) {
  // Ctrl alone accepted and left pending, then A without it on the eraser.
  Select("ツール", "消しゴム");
  EXPECT_TRUE(M().keyDown(kVkControl, false, true, false));
  EXPECT_TRUE(M().keyDown(Key('A'), false, false, false));
  ASSERT_TRUE(M().buttons().dupVisible);
  M().btnDupClick();
  EXPECT_EQ(Edited(528), (std::vector<Combo>{{Key('A'), false, false, false}}));
}

TEST_F(SetupModel, LeavingAnAddedRowDropsIt) {
  const int32_t open = Select("ファイル", "開く");
  const size_t rows = M().rows().size();
  M().btnAddClick();
  EXPECT_EQ(M().rows().size(), rows + 1);
  EXPECT_FALSE(M().keyDown(kVkUp, false, false, false));
  EXPECT_EQ(M().rows().size(), rows);
  EXPECT_FALSE(M().has(stInsert));
  // The row after "開く" is the next command's, and a key there is its own.
  M().setSelectedRow(open + 1);
  EXPECT_EQ(M().rowCommandName(open + 1), "イベントを開く");
  EXPECT_TRUE(M().keyDown(kVkF1 + 1, false, false, false));
  EXPECT_TRUE(M().keyDown(kVkReturn, false, false, false));
  EXPECT_EQ(Edited(18), (std::vector<Combo>{{Key('O'), false, true, false}}));
  EXPECT_EQ(Edited(19), (std::vector<Combo>{{kVkF1 + 1, false, false, false}}));
}

}  // namespace shortCutSetupModel_test
