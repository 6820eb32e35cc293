// The item, display and set menu of the preset dialogs (the editors' frame
// and the preset file manager): duplicate and delete, then the seven
// presentations of the list, then revert, append, save and replace of the
// set. The dialogs caption their save item each in its own way; every other
// caption is the same in both.
#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <array>

#include "main/ui/qrType.h"

class TPresetSetMenu {
 public:
  // The presentations of the display items, in menu order.
  static constexpr std::array<TListViewType, 7> kDisplayTypes = {lvText,  lvIconS, lvIconM, lvIconL,
                                                                 lvListS, lvListM, lvListL};

  // The menu, owned by AOwner, with its items in order.
  TPresetSetMenu(QWidget* AOwner, const char* ASaveCaption);

  QMenu* const Popup;
  QAction* const MenuItemDuplicate;
  QAction* const MenuItemDelete;
  QAction* const MenuDispText;
  QAction* const MenuDispIconS;
  QAction* const MenuDispIconM;
  QAction* const MenuDispIconL;
  QAction* const MenuDispListS;
  QAction* const MenuDispListM;
  QAction* const MenuDispListL;
  QAction* const MenuSetRevert;
  QAction* const MenuSetAppend;
  QAction* const MenuSetSave;
  QAction* const MenuSetOpen;

  // The display items in menu order (MenuDispText .. MenuDispListL).
  [[nodiscard]] std::array<QAction*, 7> DisplayItems() const;
  // The display item of a list type (lvText .. lvListL), nullptr for
  // another.
  [[nodiscard]] QAction* DisplayAction(TListViewType AType) const;
};
