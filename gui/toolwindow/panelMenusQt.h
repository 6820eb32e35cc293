// The panel menus, list buttons and drop targets of the tool window on
// screen: QMenus built from the rows of main/toolwindow/panelMenus.h whose
// states the opening handler sets each time a menu opens, the list views seen
// as IPanelList, and the new and delete buttons under the lists made drop
// targets. The decisions are all TPanelMenus'; this is only the wiring.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

#include "gui/lists/listDrag.h"
#include "main/toolwindow/panelMenus.h"

class QAction;
class QMenu;
class QWidget;
class TQrGraphicControl;
class TQrListView;

// A list view as the panel menus use it.
class TQrPanelList : public IPanelList {
 public:
  explicit TQrPanelList(TQrListView& AView) : FView(AView) {}
  [[nodiscard]] TQrListView& View() const { return FView; }

  [[nodiscard]] int32_t ItemCount() const override;
  [[nodiscard]] int32_t SelectIndex() const override;
  [[nodiscard]] int32_t LastIndex() const override;
  [[nodiscard]] TListViewType ListType() const override;
  [[nodiscard]] bool SupportsListType(TListViewType AType) const override;
  [[nodiscard]] bool UseSelectPreview() const override;
  [[nodiscard]] bool CanPutItem(int32_t ADst) override;
  [[nodiscard]] bool CanDuplicateItem(int32_t ADst, int32_t ASrc) override;
  [[nodiscard]] bool CanDeleteItem(int32_t ADst) override;
  [[nodiscard]] bool CanEditItem(int32_t ADst) override;
  bool CreateItem(bool AUpdt) override;
  bool PutItem(int32_t ADst, bool AUpdt) override;
  bool DuplicateItem(int32_t ADst, int32_t ASrc, bool AUpdt) override;
  // ADstView must be a TQrPanelList; false for anything else.
  bool DuplicateItemInto(IPanelList& ADstView, int32_t ADst, int32_t ASrc, bool AUpdt) override;
  bool DeleteItem(int32_t ADst, bool AUpdt) override;
  bool EditItemValue(int32_t AIndex) override;
  bool SelectItem(int32_t ADst, bool AUpdt) override;
  void SetListType(TListViewType AType) override;

 private:
  TQrListView& FView;
};

// Fills AMenu (emptied first) with the rows of AKind: submenus as child
// menus, each named item's action carrying the item (PanelMenuItemOf).
// Before the menu or a submenu shows, AMenus' opening handler runs and the
// states are applied; a click on a named item goes to AMenus.MenuClick.
// AMenus outlives the menu.
void BuildPanelMenu(QMenu& AMenu, TPanelMenu AKind, TPanelMenus& AMenus);
// The item an action of a built menu stands for; None for others.
[[nodiscard]] TPanelMenuItem PanelMenuItemOf(const QAction& AAction);
// The action of AItem in the built menu or its submenus; nullptr when none.
[[nodiscard]] QAction* FindPanelMenuAction(const QMenu& AMenu, TPanelMenuItem AItem);
// AMenus' current states into the menu's actions (enabled, ticked, visible,
// caption).
void ApplyPanelMenuStates(QMenu& AMenu, const TPanelMenus& AMenus);

// The hint of a button under a list ("short|long").
void SetListButtonHint(TQrGraphicControl& AButton, TListDropButton AKind);

// The drop target that a new or delete button under a list becomes: a child
// object of the button, freed with it. It takes items dragged from AOwnList
// (any swatch list for the swatch new button) while TPanelMenus agrees, and
// a drop runs the button's effect without asking.
class TListButtonDropTarget : public QObject, public TQrDragTarget {
 public:
  TListButtonDropTarget(QWidget& AButton, TListDropButton AKind, TQrListView* AOwnList,
                        TPanelMenus& AMenus);

  void QrDragOver(QObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override;
  void QrDragDrop(QObject* Source, int32_t X, int32_t Y) override;

  [[nodiscard]] TListDropButton Kind() const { return FKind; }

 private:
  // The dragged list when this button may take it at all.
  [[nodiscard]] TQrListView* SourceList(QObject* Source, bool& AOwn) const;

  TListDropButton FKind;
  QPointer<TQrListView> FOwnList;
  TPanelMenus& FMenus;
};

// Makes AButton a drop target for AKind and gives it its hint; the target
// is owned by the button.
TListButtonDropTarget& MakeListButtonDropTarget(QWidget& AButton, TListDropButton AKind,
                                                TQrListView* AOwnList, TPanelMenus& AMenus);

// Whether Alt is down now (the option panel's delete button deletes without
// asking then).
[[nodiscard]] bool PanelAltKeyHeld();
