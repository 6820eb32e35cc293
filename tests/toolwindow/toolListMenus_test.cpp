/*
 * Checks the two tool-list context menus against recording targets. Each pen-nib item and each
 * ruler item is clicked on a fresh target, and the calls that target logged are joined with the
 * item's caption and compared to one expected list. The nib fake answers the delete confirmation
 * from its yes field, so the delete path can be tested both ways. The ruler fake logs actions,
 * list type, direction and view refresh in call order, which pins the order MenuRulerClick uses.
 * Commands outside the menus are expected to return false and touch nothing.
 */
#include "main/toolwindow/toolListMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolListMenus_test {

// Logs each nib command by name. ConfirmDelete logs its message with an "Ask " prefix and returns
// yes, so with the default false the delete item yields the Ask entry and no Delete.
struct TNibTarget final : IPenNibMenuTarget {
  std::vector<std::string> calls;
  bool yes = false;
  void NewNib() override { calls.push_back("New"); }
  void DuplicateNib() override { calls.push_back("Duplicate"); }
  bool ConfirmDelete(const std::string& AMessage) override {
    calls.push_back("Ask " + AMessage);
    return yes;
  }
  void DeleteNib() override { calls.push_back("Delete"); }
  void EditNib() override { calls.push_back("Edit"); }
  void SetListType(TListViewType AType) override {
    calls.push_back("Type " + std::to_string(AType));
  }
  void ReloadNibSet() override { calls.push_back("Reload"); }
  void SaveNibSet() override { calls.push_back("Save"); }
  void AppendNibSet() override { calls.push_back("Append"); }
  void ReplaceNibSet() override { calls.push_back("Replace"); }
};

TEST(ToolListMenus, PenNibMenuItemsAndTheirActions) {
  const std::vector<std::string> want = {
      "新規ペン先(&N)... New",
      "ペン先を複製(&D)... Duplicate",
      "ペン先を削除(&R)... Ask 選択されたペン先を削除してよろしいですか？",
      "ペン先を編集(&E)... Edit",
      "アイコンを表示(&1)... Type " + std::to_string(lvIconM),
      "アイコン(大)を表示(&2)... Type " + std::to_string(lvIconL),
      "リストを表示(&3)... Type " + std::to_string(lvListM),
      "リスト(大)を表示(&4)... Type " + std::to_string(lvListL),
      "ペン先集を復帰(&V)... Reload",
      "ペン先集を保存(&S)... Save",
      "ペン先集を追加(&A)... Append",
      "ペン先集の置き換え(&O)... Replace",
  };
  std::vector<std::string> got;
  for (const SPenNibMenuItem& item : PenNibMenuItems()) {
    // A fresh target per item makes calls[0] that item's action. The size check of 1 asserts that
    // no item reaches the target twice, which holds for delete only because the confirmation
    // answers no.
    TNibTarget t;
    EXPECT_TRUE(MenuPenNibClick(item.command, t));
    ASSERT_EQ(t.calls.size(), 1u);
    got.push_back(std::string(item.caption) + " " + t.calls[0]);
  }
  EXPECT_EQ(got, want);
  // Delete only on Yes.
  TNibTarget t;
  // With yes set, the confirmation is followed by Delete, so the last logged call is Delete rather
  // than the Ask entry.
  t.yes = true;
  EXPECT_TRUE(MenuPenNibClick(pnmDelete, t));
  EXPECT_EQ(t.calls.back(), "Delete");
  // Command 99 lies outside the enumerated commands, and the click must report false.
  EXPECT_FALSE(MenuPenNibClick(TPenNibMenuCommand(99), t));
}

struct TRulerTarget final : IRulerMenuTarget {
  std::vector<std::string> calls;
  bool ExecuteAction(std::string_view AAction) override {
    calls.push_back(std::string(AAction));
    // Answers true, so every ruler action counts as executed in these tests.
    return true;
  }
  void SetListType(TListViewType AType) override {
    calls.push_back("Type " + std::to_string(AType));
  }
  void SetListDirection(TListViewDirection ADirection) override {
    calls.push_back("Direction " + std::to_string(ADirection));
  }
  void UpdateRulerView(bool AAll) override { calls.push_back(AAll ? "Update all" : "Update"); }
};

TEST(ToolListMenus, RulerMenuItemsAndTheirActions) {
  const std::vector<std::vector<std::string>> want = {
      {"平行線(&R)", "actRlrParallel"},
      {"放射線(&A)", "actRlrRadiant"},
      {"同心円(&C)", "actRlrCircle"},
      {"1点透視(&O)", "actRlrOnePointPers"},
      {"2点透視(&T)", "actRlrTwoPointPers"},
      {"3点透視(&H)", "actRlrThreePointPers"},
      {"複製(&D)", "actRlrDup"},
      {"削除(&E)", "actRlrDel"},
      {"プロパティ(&O)...", "actRlrProperty"},
      {"アイコンを表示(&1)", "Type " + std::to_string(lvIconM),
       "Direction " + std::to_string(lvdTopDown), "Update"},
      {"リストを表示(&2)", "Type " + std::to_string(lvListM), "Update"},
  };
  const auto items = RulerMenuItems();
  ASSERT_EQ(items.size(), want.size());
  for (size_t i = 0; i < items.size(); ++i) {
    TRulerTarget t;
    // Ruler items are addressed by their index in RulerMenuItems, not by a command enum.
    EXPECT_TRUE(MenuRulerClick(int32_t(i), t));
    // The caption comes first so that one vector compares the caption and the ordered calls; for
    // example, the icon item must log Type, then Direction, then Update.
    std::vector<std::string> got = {std::string(items[i].caption)};
    got.insert(got.end(), t.calls.begin(), t.calls.end());
    EXPECT_EQ(got, want[i]);
  }
  TRulerTarget t;
  // Both -1 and size() lie one step outside the valid range 0..size()-1, and neither may reach the
  // target.
  EXPECT_FALSE(MenuRulerClick(-1, t));
  EXPECT_FALSE(MenuRulerClick(int32_t(items.size()), t));
  EXPECT_TRUE(t.calls.empty());
}

}  // namespace toolListMenus_test
