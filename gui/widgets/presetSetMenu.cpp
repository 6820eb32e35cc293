/*
 * Builds one popup owned by AOwner. Members are initialised in their declaration order, so each
 * AddItem call appends in that order. Moving a field in the header therefore moves its item in the
 * menu, and Popup must stay first.
 */
#include "gui/widgets/presetSetMenu.h"

namespace {

QAction* AddItem(QMenu* AMenu, const char* ACaption) {
  return AMenu->addAction(QString::fromUtf8(ACaption));
}

}  // namespace

TPresetSetMenu::TPresetSetMenu(QWidget* AOwner, const char* ASaveCaption)
    : Popup(new QMenu(AOwner)),
      MenuItemDuplicate(AddItem(Popup, "アイテムを複製(&D)")),
      MenuItemDelete(AddItem(Popup, "アイテムを削除(&R)")),
      MenuDispText((Popup->addSeparator(), AddItem(Popup, "テキストを表示(&1)"))),
      MenuDispIconS(AddItem(Popup, "アイコン(小)を表示(&2)")),
      MenuDispIconM(AddItem(Popup, "アイコンを表示(&3)")),
      MenuDispIconL(AddItem(Popup, "アイコン(大)を表示(&4)")),
      MenuDispListS(AddItem(Popup, "リスト(小)を表示(&5)")),
      MenuDispListM(AddItem(Popup, "リストを表示(&6)")),
      MenuDispListL(AddItem(Popup, "リスト(大)を表示(&7)")),
      MenuSetRevert((Popup->addSeparator(), AddItem(Popup, "セットを復帰(&V)..."))),
      MenuSetAppend(AddItem(Popup, "セットを追加(&A)...")),
      MenuSetSave(AddItem(Popup, ASaveCaption)),
      MenuSetOpen(AddItem(Popup, "セットの置き換え(&O)...")) {}

std::array<QAction*, 7> TPresetSetMenu::DisplayItems() const {
  return {MenuDispText,  MenuDispIconS, MenuDispIconM, MenuDispIconL,
          MenuDispListS, MenuDispListM, MenuDispListL};
}

QAction* TPresetSetMenu::DisplayAction(TListViewType AType) const {
  const std::array<QAction*, 7> items = DisplayItems();
  // DisplayItems and kDisplayTypes share their index order; a type outside the array yields
  // nullptr.
  for (size_t i = 0; i < kDisplayTypes.size(); ++i)
    if (kDisplayTypes[i] == AType) return items[i];
  return nullptr;
}
