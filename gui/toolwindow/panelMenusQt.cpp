/*
 * Connects the decisions of TPanelMenus to Qt widgets. BuildPanelMenu turns the rows of a menu
 * kind into QActions and child QMenus, and stores each named row's item in its action's data.
 * PanelMenuItemOf reads that item back, and FindPanelMenuAction and ApplyStates walk the menu tree
 * by it. Each time the menu is about to show, AMenus.Popup decides the states and ApplyStates
 * copies them onto the actions. TQrPanelList passes IPanelList calls on to a TQrListView, and
 * TListButtonDropTarget wraps a dragged list view in one so TPanelMenus can judge and carry out
 * drops on a list button.
 */
#include "gui/toolwindow/panelMenusQt.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <map>

#include "gui/base/qtText.h"
#include "gui/lists/qrListView.h"
#include "gui/lists/swatchListView.h"
#include "gui/widgets/qrControl.h"

namespace {

// The item an action stands for, kept in its data as item + 1 so that an
// action without data reads as None.
constexpr int kItemDataBase = 1;

// The tick is set only on checkable actions, and the caption on every action except separators, so
// a separator row never gets text.
void ApplyState(QAction& AAction, const SPanelMenuItemState& AState) {
  AAction.setEnabled(AState.enabled);
  AAction.setVisible(AState.visible);
  if (AAction.isCheckable()) AAction.setChecked(AState.checked);
  if (!AAction.isSeparator()) AAction.setText(Utf8ToQString(AState.caption));
}

// Walks the tree depth first. Actions without an item are left as they are, but their submenus are
// still visited, so the children of an untagged submenu still get their states.
void ApplyStates(QMenu& AMenu, const TPanelMenus& AMenus) {
  for (QAction* a : AMenu.actions()) {
    const TPanelMenuItem item = PanelMenuItemOf(*a);
    if (item != TPanelMenuItem::None) ApplyState(*a, AMenus.State(item));
    if (QMenu* sub = a->menu()) ApplyStates(*sub, AMenus);
  }
}

}  // namespace

// ---- The list adapter

int32_t TQrPanelList::ItemCount() const { return FView.ItemCount(); }
int32_t TQrPanelList::SelectIndex() const { return FView.SelectIndex(); }
int32_t TQrPanelList::LastIndex() const { return FView.LastIndex(); }
TListViewType TQrPanelList::ListType() const { return FView.ListType(); }
// The list view reports its presentations as a set; only AType's membership in that set is asked.
bool TQrPanelList::SupportsListType(TListViewType AType) const {
  return QrSetHas(FView.SupportType(), AType);
}
bool TQrPanelList::UseSelectPreview() const { return FView.UseSelectPreview(); }
bool TQrPanelList::CanPutItem(int32_t ADst) { return FView.CanPutItem(ADst); }
// The list view is passed as both source and destination, so this checks a copy within the same
// list only.
bool TQrPanelList::CanDuplicateItem(int32_t ADst, int32_t ASrc) {
  return FView.CanDuplicateItem(ADst, FView, ASrc);
}
bool TQrPanelList::CanDeleteItem(int32_t ADst) { return FView.CanDeleteItem(ADst); }
bool TQrPanelList::CanEditItem(int32_t ADst) { return FView.CanEditItem(ADst); }
bool TQrPanelList::CreateItem(bool AUpdt) { return FView.CreateItem(AUpdt); }
bool TQrPanelList::PutItem(int32_t ADst, bool AUpdt) { return FView.PutItem(ADst, AUpdt); }
bool TQrPanelList::DuplicateItem(int32_t ADst, int32_t ASrc, bool AUpdt) {
  return FView.DuplicateItem(ADst, ASrc, AUpdt);
}
bool TQrPanelList::DuplicateItemInto(IPanelList& ADstView, int32_t ADst, int32_t ASrc,
                                     bool AUpdt) {
  // The && keeps the view's DuplicateItem from running when the cast fails, so neither list is
  // touched then; the copy goes from this list's ASrc to dst's ADst.
  auto* dst = dynamic_cast<TQrPanelList*>(&ADstView);
  return dst != nullptr && FView.DuplicateItem(dst->View(), ADst, ASrc, AUpdt);
}
bool TQrPanelList::DeleteItem(int32_t ADst, bool AUpdt) { return FView.DeleteItem(ADst, AUpdt); }
bool TQrPanelList::EditItemValue(int32_t AIndex) { return FView.EditItemValue(AIndex); }
bool TQrPanelList::SelectItem(int32_t ADst, bool AUpdt) { return FView.SelectItem(ADst, AUpdt); }
void TQrPanelList::SetListType(TListViewType AType) { FView.SetListType(AType); }

// ---- The menus

TPanelMenuItem PanelMenuItemOf(const QAction& AAction) {
  bool ok = false;
  const int v = AAction.data().toInt(&ok);
  // No data, or data that is not an int, fails toInt and gives None; with the base 1, data 1 reads
  // as item 0 and data kPanelMenuItemCount as the last item, while 0 or anything beyond is None.
  if (!ok || v < kItemDataBase || v >= kItemDataBase + kPanelMenuItemCount)
    return TPanelMenuItem::None;
  return TPanelMenuItem(v - kItemDataBase);
}

// Depth first in menu order: an action is checked before its submenu, so the first tagged match
// wins. Passing None returns the first untagged action.
QAction* FindPanelMenuAction(const QMenu& AMenu, TPanelMenuItem AItem) {
  for (QAction* a : AMenu.actions()) {
    if (PanelMenuItemOf(*a) == AItem) return a;
    if (QMenu* sub = a->menu())
      if (QAction* found = FindPanelMenuAction(*sub, AItem)) return found;
  }
  return nullptr;
}

void ApplyPanelMenuStates(QMenu& AMenu, const TPanelMenus& AMenus) { ApplyStates(AMenu, AMenus); }

void BuildPanelMenu(QMenu& AMenu, TPanelMenu AKind, TPanelMenus& AMenus) {
  // Removes the previous rows' actions before the rows are added again.
  AMenu.clear();
  // Maps each submenu row's item to its QMenu, so later rows naming that item as parent are placed
  // inside it.
  std::map<TPanelMenuItem, QMenu*> submenus;
  for (const SPanelMenuRow& row : PanelMenuRows(AKind)) {
    QMenu* parent = &AMenu;
    if (row.parent != TPanelMenuItem::None) {
      auto it = submenus.find(row.parent);
      if (it == submenus.end()) continue;  // a row before its submenu: a table fault
      parent = it->second;
    }
    QAction* action = nullptr;
    // An empty caption makes a separator whatever the other fields say; a submenu row's tag goes
    // on its menuAction; other rows become plain actions, checkable as the row says.
    if (row.caption.empty()) {
      action = parent->addSeparator();
    } else if (row.submenu) {
      QMenu* sub = parent->addMenu(Utf8ToQString(row.caption));
      submenus[row.item] = sub;
      action = sub->menuAction();
    } else {
      action = parent->addAction(Utf8ToQString(row.caption));
      action->setCheckable(row.checkable);
    }
    // Untagged rows get no data and no click handler, so ApplyStates and FindPanelMenuAction pass
    // over them.
    if (row.item == TPanelMenuItem::None) continue;
    action->setData(int(row.item) + kItemDataBase);
    // Only leaf actions are connected, because a submenu's action only opens it. The item is
    // captured by value, and &AMenu as context ends the connection with the menu.
    if (!row.caption.empty() && !row.submenu) {
      const TPanelMenuItem item = row.item;
      QObject::connect(action, &QAction::triggered, &AMenu,
                       [&AMenus, item] { (void)AMenus.MenuClick(item); });
    }
  }
  // The states are decided each time the menu opens; a submenu opens from
  // an already opened menu and shows the states set then.
  QObject::connect(&AMenu, &QMenu::aboutToShow, &AMenu, [&AMenu, &AMenus, AKind] {
    // Popup lets TPanelMenus recompute this kind's states before they are copied onto the whole
    // tree, submenus included.
    AMenus.Popup(AKind);
    ApplyStates(AMenu, AMenus);
  });
  // The actions carry the current states right after building, before the menu first opens.
  ApplyStates(AMenu, AMenus);
}

void SetListButtonHint(TQrGraphicControl& AButton, TListDropButton AKind) {
  AButton.SetHint(Utf8ToQString(ListButtonHint(AKind)));
}

// queryKeyboardModifiers asks for the keys held at this moment rather than those of the last
// event.
bool PanelAltKeyHeld() {
  return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

// ---- Drop targets

TListButtonDropTarget::TListButtonDropTarget(QWidget& AButton, TListDropButton AKind,
                                             TQrListView* AOwnList, TPanelMenus& AMenus)
    : QObject(&AButton), FKind(AKind), FOwnList(AOwnList), FMenus(AMenus) {}

TQrListView* TListButtonDropTarget::SourceList(QObject* Source, bool& AOwn) const {
  auto* list = dynamic_cast<TQrListView*>(Source);
  // AOwn is set before the kind check, so it still tells whether the source is the own list when
  // nullptr is returned. FOwnList is a QPointer, so once that list is destroyed AOwn is false for
  // every source.
  AOwn = list != nullptr && list == FOwnList.data();
  if (list == nullptr) return nullptr;
  // The swatch new button takes any TSwatchListView, its own or another; every other kind takes
  // only its own list.
  if (FKind == TListDropButton::FBtnSwtNew)
    return dynamic_cast<TSwatchListView*>(list) != nullptr ? list : nullptr;
  return AOwn ? list : nullptr;
}

void TListButtonDropTarget::QrDragOver(QObject* Source, int32_t /*X*/, int32_t /*Y*/,
                                       TDragState State, bool& Accept) {
  // Starting from false means leaving, a foreign source and a list the button cannot take all
  // refuse the drag.
  Accept = false;
  if (State == dsDragLeave) return;
  bool own = false;
  TQrListView* list = SourceList(Source, own);
  if (list == nullptr) return;
  // The wrapper is a temporary over the dragged view and lives only for this call.
  TQrPanelList source(*list);
  Accept = FMenus.ListDropAccepts(FKind, source, own);
}

void TListButtonDropTarget::QrDragDrop(QObject* Source, int32_t /*X*/, int32_t /*Y*/) {
  bool own = false;
  // The source is checked again at the drop instead of relying on the last drag-over answer.
  TQrListView* list = SourceList(Source, own);
  if (list == nullptr) return;
  TQrPanelList source(*list);
  (void)FMenus.ListDrop(FKind, source, own);
}

TListButtonDropTarget& MakeListButtonDropTarget(QWidget& AButton, TListDropButton AKind,
                                                TQrListView* AOwnList, TPanelMenus& AMenus) {
  // Only a TQrGraphicControl gets the hint; any other widget still becomes a drop target.
  if (auto* control = dynamic_cast<TQrGraphicControl*>(&AButton))
    SetListButtonHint(*control, AKind);
  // The button is the QObject parent, so the returned reference stays valid until the button is
  // destroyed.
  return *new TListButtonDropTarget(AButton, AKind, AOwnList, AMenus);
}
