/*
 * Holds the pen-nib and ruler pop-up menus as constant item tables and passes a click to the
 * list's owner through an interface. The pen-nib menu is dispatched by command value and the ruler
 * menu by item index. Ruler items that have an action name run that action. The last two ruler
 * items have none and switch the list's display type instead.
 */
#include "main/toolwindow/toolListMenus.h"

#include <array>

namespace {

// The items follow the order of TPenNibMenuCommand, but a click is dispatched by the command
// field, not by position.
constexpr std::array<SPenNibMenuItem, 12> kPenNibItems = {{
    {"新規ペン先(&N)...", pnmNew},
    {"ペン先を複製(&D)...", pnmDuplicate},
    {"ペン先を削除(&R)...", pnmDelete},
    {"ペン先を編集(&E)...", pnmEdit},
    {"アイコンを表示(&1)...", pnmIconM},
    {"アイコン(大)を表示(&2)...", pnmIconL},
    {"リストを表示(&3)...", pnmListM},
    {"リスト(大)を表示(&4)...", pnmListL},
    {"ペン先集を復帰(&V)...", pnmReload},
    {"ペン先集を保存(&S)...", pnmSave},
    {"ペン先集を追加(&A)...", pnmAppend},
    {"ペン先集の置き換え(&O)...", pnmReplace},
}};

// The list type is read only for the two items with an empty action.
constexpr std::array<SRulerMenuItem, 11> kRulerItems = {{
    {"平行線(&R)", "actRlrParallel", lvIconM},
    {"放射線(&A)", "actRlrRadiant", lvIconM},
    {"同心円(&C)", "actRlrCircle", lvIconM},
    {"1点透視(&O)", "actRlrOnePointPers", lvIconM},
    {"2点透視(&T)", "actRlrTwoPointPers", lvIconM},
    {"3点透視(&H)", "actRlrThreePointPers", lvIconM},
    {"複製(&D)", "actRlrDup", lvIconM},
    {"削除(&E)", "actRlrDel", lvIconM},
    {"プロパティ(&O)...", "actRlrProperty", lvIconM},
    {"アイコンを表示(&1)", "", lvIconM},
    {"リストを表示(&2)", "", lvListM},
}};

}  // namespace

std::span<const SPenNibMenuItem> PenNibMenuItems() {
  return kPenNibItems;
}

std::string PenNibDeleteQuestion() {
  return "選択されたペン先を削除してよろしいですか？";
}

// Delete asks first and deletes only on Yes; the click counts as handled either way.
bool MenuPenNibClick(TPenNibMenuCommand ACommand, IPenNibMenuTarget& ATarget) {
  switch (ACommand) {
    case pnmNew:
      ATarget.NewNib();
      return true;
    case pnmDuplicate:
      ATarget.DuplicateNib();
      return true;
    case pnmDelete:
      if (ATarget.ConfirmDelete(PenNibDeleteQuestion())) ATarget.DeleteNib();
      return true;
    case pnmEdit:
      ATarget.EditNib();
      return true;
    case pnmIconM:
      ATarget.SetListType(lvIconM);
      return true;
    case pnmIconL:
      ATarget.SetListType(lvIconL);
      return true;
    case pnmListM:
      ATarget.SetListType(lvListM);
      return true;
    case pnmListL:
      ATarget.SetListType(lvListL);
      return true;
    case pnmReload:
      ATarget.ReloadNibSet();
      return true;
    case pnmSave:
      ATarget.SaveNibSet();
      return true;
    case pnmAppend:
      ATarget.AppendNibSet();
      return true;
    case pnmReplace:
      ATarget.ReplaceNibSet();
      return true;
  }
  // Reached only by a value outside the enum.
  return false;
}

std::span<const SRulerMenuItem> RulerMenuItems() {
  return kRulerItems;
}

bool MenuRulerClick(int32_t AIndex, IRulerMenuTarget& ATarget) {
  // A negative or too large index returns false before the table is indexed.
  if (AIndex < 0 || size_t(AIndex) >= kRulerItems.size()) return false;
  const SRulerMenuItem& item = kRulerItems[size_t(AIndex)];
  // The result is whatever the target reports for the action.
  if (!item.action.empty()) {
    return ATarget.ExecuteAction(item.action);
  }
  ATarget.SetListType(item.listType);
  // The icon view also resets the direction to top-down, while the list view keeps its direction.
  // The view is then redrawn with AAll false.
  if (item.listType == lvIconM) ATarget.SetListDirection(lvdTopDown);
  ATarget.UpdateRulerView(false);
  return true;
}
