/*
 * Tests the swatch panel's drop buttons and the menus built by TPanelMenus. The fixture puts two
 * swatch lists, each on its own palette, and a new and a delete glyph button on one panel widget,
 * and makes both buttons drop targets of the first list. The host behind the menus answers every
 * call with a fixed value and counts only confirmations. DragOnto replays a drag as enter, then
 * drop, and the tests check the palettes, the host's question count, and the rows, submenus and
 * checked or enabled states that BuildPanelMenu sets up.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "gui/lists/listDrag.h"
#include "gui/lists/swatchListView.h"
#include "gui/toolwindow/panelMenusQt.h"
#include "gui/widgets/itemPicker.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/swatch.h"
#include "main/toolwindow/toolListMenus.h"
#include "support/qtApp.h"

namespace panel_menus_qt_test {

// Pen-nib target where every command does nothing and delete confirmation always refuses; the host
// needs one only to return a reference.
class NoNibTarget : public IPenNibMenuTarget {
 public:
  void NewNib() override {}
  void DuplicateNib() override {}
  bool ConfirmDelete(const std::string&) override { return false; }
  void DeleteNib() override {}
  void EditNib() override {}
  void SetListType(TListViewType) override {}
  void ReloadNibSet() override {}
  void SaveNibSet() override {}
  void AppendNibSet() override {}
  void ReplaceNibSet() override {}
};

// Ruler target that reports each action as done without changing anything.
class NoRulerTarget : public IRulerMenuTarget {
 public:
  bool ExecuteAction(std::string_view) override { return true; }
  void SetListType(TListViewType) override {}
  void SetListDirection(TListViewDirection) override {}
  void UpdateRulerView(bool) override {}
};

// The tool window with only its swatch list; every question is counted.
class SwatchHost : public IPanelMenuHost {
 public:
  // The panel list wraps the given swatch view; List() hands it out only for LstSwt, so any other
  // panel list a menu or drop asks for is null.
  explicit SwatchHost(TSwatchListView& AList) : swatches(AList) {}
  TQrPanelList swatches;
  // How often ConfirmYesNo was called; the delete-button drop expects it to stay 0.
  int questions = 0;
  NoNibTarget nib;
  NoRulerTarget ruler;

  IPanelMenuWindow* Window() override { return nullptr; }
  TToolDetail ToolMode() const override { return tdPencil3; }
  IPanelList* List(TPanelList A) override { return A == TPanelList::LstSwt ? &swatches : nullptr; }
  std::string PresetLastPath(TPresetKind) const override { return {}; }
  bool PresetModified(TPresetKind) const override { return false; }
  bool LoadPreset(TPresetKind, const std::string&, bool) override { return false; }
  bool LoadPresetByDialog(TPresetKind, bool) override { return false; }
  bool SavePresetByDialog(TPresetKind) override { return false; }
  // Every question is counted and answered no, so a path that asks before acting would not act.
  bool ConfirmYesNo(const std::string&) override {
    ++questions;
    return false;
  }
  bool ExecuteAction(std::string_view) override { return true; }
  void UpdateOptionView(bool) override {}
  void UpdateLayerView() override {}
  void UpdateNavigatorView() override {}
  void SetListEditDialog(bool) override {}
  bool BrushListShowsAll() const override { return false; }
  void SetBrushListShowAll(bool) override {}
  TColor32 StrokeDrawColor() const override { return {}; }
  bool CreateSwatchItem(TColor32) override { return false; }
  void SetSwatchDeleteEnabled(bool) override {}
  bool PreviewCounterRotate() const override { return false; }
  void SetPreviewCounterRotate(bool) override {}
  bool PreviewForceSize() const override { return false; }
  void SetPreviewForceSize(bool) override {}
  sSize PreviewForcedSize() const override { return {}; }
  void SetPreviewForcedSize(sSize) override {}
  bool ShowForceDialog(sSize&) override { return false; }
  double DispScalePercent() const override { return 100; }
  void SetDispScalePercent(double) override {}
  IPenNibMenuTarget& PenNibMenuTarget() override { return nib; }
  IRulerMenuTarget& RulerMenuTarget() override { return ruler; }
};

// Opaque grey: v in each of the first three fields and 255 in the last.
TColor32 Grey(uint8_t v) { return TColor32{v, v, v, 255}; }

class PanelMenusQtTest : public ::testing::Test {
 protected:
  PanelMenusQtTest() {
    // Index -1 appends, so the palette holds 10, 20, 30 in that order (the delete test finds 20
    // first once 10 is gone); the other palette holds only 99.
    for (uint8_t v : {10, 20, 30}) (void)palette.InsertItem(-1, Grey(v));
    (void)otherPalette.InsertItem(-1, Grey(99));
    // The main list supports only the select command.
    list->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect)));
    list->Attach(&palette);
    other->Attach(&otherPalette);
    list->setGeometry(0, 0, 210, 80);
    // Both buttons sit just under the list's right end, new at x 174, delete at x 192.
    newButton->setGeometry(174, 80, 18, 16);
    delButton->setGeometry(192, 80, 18, 16);
    (void)MakeListButtonDropTarget(*newButton, TListDropButton::FBtnSwtNew, list, menus);
    (void)MakeListButtonDropTarget(*delButton, TListDropButton::FBtnSwtDel, list, menus);
  }
  // The body runs before any member is destroyed, so both lists are detached while their palettes
  // still exist; after it, members go in reverse order, panel and its child widgets before the
  // palettes.
  ~PanelMenusQtTest() override {
    (void)list->Detach();
    (void)other->Detach();
  }

  // Declared first so the application is built before any widget and destroyed after them all.
  testsupport::QtAppFirst app;
  TSwatchMngr palette;
  TSwatchMngr otherPalette;
  std::unique_ptr<QWidget> panel = std::make_unique<QWidget>();
  // Raw pointers: the widgets are children of panel, which deletes them.
  TSwatchListView* list = new TSwatchListView(panel.get());
  TSwatchListView* other = new TSwatchListView(panel.get());
  TQrGlyphButton* newButton = new TQrGlyphButton(panel.get());
  TQrGlyphButton* delButton = new TQrGlyphButton(panel.get());
  CAppProfile profile;
  // Declared after list, so *list is already built when the host wraps it; menus in turn needs
  // profile and host declared before it.
  SwatchHost host{*list};
  TPanelMenus menus{profile, host};
};

// The drag protocol as the list runs it: enter, then the drop when
// accepted.
bool DragOnto(QWidget& AButton, TQrListView& ASource) {
  // A widget never made a drop target has no target, and the drag counts as refused.
  TQrDragTarget* target = QrDragTargetOf(&AButton);
  if (target == nullptr) return false;
  bool accept = false;
  // accept starts false; only a target that sets it on enter gets the drop. The point 5,5 lies
  // inside the 18×16 button.
  target->QrDragOver(&ASource, 5, 5, dsDragEnter, accept);
  if (!accept) return false;
  target->QrDragDrop(&ASource, 5, 5);
  return true;
}

TEST_F(PanelMenusQtTest, DropOnTheDeleteButtonDeletesWithoutAsking) {
  // LastIndex 0 is the first swatch, grey 10, which the drop on delete should remove.
  ASSERT_EQ(list->LastIndex(), 0);
  EXPECT_TRUE(DragOnto(*delButton, *list));
  ASSERT_EQ(palette.ItemCount(), 2);
  EXPECT_EQ(palette.GetItem(0).Color(), Grey(20));
  EXPECT_EQ(host.questions, 0);
  // The button keeps its hint.
  EXPECT_EQ(GetShortHint(delButton->GetHint()), QString::fromUtf8("カラー削除"));
}

TEST_F(PanelMenusQtTest, AnotherSwatchListIsCopiedByTheNewButtonAndRefusedByDelete) {
  ASSERT_EQ(other->LastIndex(), 0);
  // A drag from the other list is not accepted by delete, so that palette keeps its one item.
  EXPECT_FALSE(DragOnto(*delButton, *other));
  EXPECT_EQ(otherPalette.ItemCount(), 1);
  // On new, the other list's swatch is appended as the fourth item and becomes the selection.
  EXPECT_TRUE(DragOnto(*newButton, *other));
  ASSERT_EQ(palette.ItemCount(), 4);
  EXPECT_EQ(palette.GetItem(3).Color(), Grey(99));
  EXPECT_EQ(list->SelectIndex(), 3);
  // A widget that is not a list is no source.
  bool accept = true;
  // accept starts true so the test sees the target clear it for a plain widget.
  QrDragTargetOf(newButton)->QrDragOver(panel.get(), 0, 0, dsDragEnter, accept);
  EXPECT_FALSE(accept);
}

TEST_F(PanelMenusQtTest, MenuIsBuiltFromItsRowsAndTakesItsStatesWhenItOpens) {
  QMenu menu;
  BuildPanelMenu(menu, TPanelMenu::Swatch, menus);
  std::vector<QString> texts;
  // Separators are recorded as "-" so the whole row layout compares as one vector.
  for (QAction* a : menu.actions()) texts.push_back(a->isSeparator() ? QString("-") : a->text());
  const std::vector<QString> expected = {
      QString::fromUtf8("新規カラー(&N)..."),       "-",
      QString::fromUtf8("テキストを表示(&1)"),      QString::fromUtf8("アイコン(小)を表示(&2)"),
      QString::fromUtf8("アイコンを表示(&3)"),      QString::fromUtf8("アイコン(大)を表示(&4)"),
      QString::fromUtf8("リストを表示(&5)"),        "-",
      QString::fromUtf8("色見本を復帰(&R)..."),     QString::fromUtf8("色見本を追加(&A)..."),
      QString::fromUtf8("色見本を保存(&S)..."),     QString::fromUtf8("色見本の置き換え(&O)..."),
  };
  EXPECT_EQ(texts, expected);

  list->SetListType(lvListS);
  // Checked states are read only when aboutToShow fires, so the list type is set first.
  emit menu.aboutToShow();
  QAction* listS = FindPanelMenuAction(menu, TPanelMenuItem::MenuSwatchDispListS);
  QAction* iconM = FindPanelMenuAction(menu, TPanelMenuItem::MenuSwatchDispIconM);
  ASSERT_NE(listS, nullptr);
  ASSERT_NE(iconM, nullptr);
  EXPECT_TRUE(listS->isChecked());
  EXPECT_FALSE(iconM->isChecked());
  EXPECT_FALSE(FindPanelMenuAction(menu, TPanelMenuItem::MenuQPTRevert)->isEnabled());
  // Triggering the row changes the list's type, but the checks follow only after the next
  // aboutToShow.
  iconM->trigger();
  EXPECT_EQ(list->ListType(), lvIconM);
  emit menu.aboutToShow();
  EXPECT_TRUE(iconM->isChecked());
  EXPECT_FALSE(listS->isChecked());
}

TEST_F(PanelMenusQtTest, SubmenusHoldTheirRows) {
  QMenu menu;
  BuildPanelMenu(menu, TPanelMenu::Ruler, menus);
  // The perspective row carries a submenu of three rows.
  QAction* pers = FindPanelMenuAction(menu, TPanelMenuItem::MenuRulerPers);
  ASSERT_NE(pers, nullptr);
  ASSERT_NE(pers->menu(), nullptr);
  ASSERT_EQ(pers->menu()->actions().size(), 3);
  EXPECT_EQ(pers->menu()->actions()[1]->text(), QString::fromUtf8("2点透視(&T)"));
  // Without a document window nothing new can be made.
  emit menu.aboutToShow();
  EXPECT_FALSE(pers->isEnabled());
  EXPECT_FALSE(pers->menu()->actions()[1]->isEnabled());
}

}  // namespace panel_menus_qt_test
