/*
 * Builds the main window's menu bar from constant slot tables, one per top-level menu. Each table
 * lists action ids, separators, bracketed submenus and two placeholders. Build walks a table with
 * a stack of open menus and adds the catalogue's shared QActions. The constructor makes the ten
 * menus in table order. It then hooks File and Window so that the recent-files submenu and the
 * document-window list are rebuilt from the host callbacks whenever they are about to show. Build
 * must run before those hooks and the first FillRecentFiles, because Build sets FRecentMenu,
 * FRecentItem and FWindowMenu.
 */
#include "gui/mainwindow/mainMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "gui/base/qtText.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/widgets/mruMenu.h"

namespace {

// Every slot is made through here, so fields a kind does not use keep the same defaults: Id 0,
// ActFileNew and an empty caption; MenuSlotAction relies on Id 0 meaning that Action names the
// slot's action.
constexpr SMenuSlot Slot(TMenuSlotKind AKind, uint16_t AId = 0,
                        TMainAction AAction = TMainAction::ActFileNew,
                        std::string_view ACaption = {}) {
  return {AKind, AId, AAction, ACaption};
}
// Id names an action by catalogue number, resolved later; Act names it directly and leaves Id at
// 0; Sub and End bracket a submenu and must pair within one table.
constexpr SMenuSlot Id(uint16_t AId) { return Slot(TMenuSlotKind::Action, AId); }
constexpr SMenuSlot Act(TMainAction AAction) { return Slot(TMenuSlotKind::Action, 0, AAction); }
constexpr SMenuSlot Sep() { return Slot(TMenuSlotKind::Separator); }
constexpr SMenuSlot Sub(std::string_view ACaption) {
  return Slot(TMenuSlotKind::SubmenuBegin, 0, TMainAction::ActFileNew, ACaption);
}
constexpr SMenuSlot End() { return Slot(TMenuSlotKind::SubmenuEnd); }

// clang-format off
constexpr SMenuSlot kFileMenu[] = {
    Id(16), Id(17), Id(18), Id(19), Slot(TMenuSlotKind::RecentFiles), Sep(),
    Id(20), Id(21), Id(22), Id(23), Id(24), Sep(), Id(25), Sep(), Id(26), Sep(),
    Id(28), Id(29), Id(30), Sep(), Id(31), Sep(), Id(32)};
constexpr SMenuSlot kEditMenu[] = {
    Id(48), Id(49), Sep(), Id(50), Id(51), Id(52), Id(53), Sep(), Id(54), Id(55), Id(56), Sep(),
    Id(57), Id(58), Sep(), Id(59), Id(60), Id(61)};
constexpr SMenuSlot kImageMenu[] = {
    Id(64), Id(65), Sep(), Id(66), Id(67), Sep(), Id(68), Id(69), Sep(), Id(70), Id(71), Id(72),
    Sep(), Id(73)};
constexpr SMenuSlot kLayerMenu[] = {
    Id(80), Id(110), Id(81), Id(82), Sep(), Id(83), Id(84), Sep(), Id(85), Id(86), Id(87), Sep(),
    Sub("透明部分(&A)"), Id(88), Id(89), Id(90), Id(91), Sep(), Id(92), End(), Sep(),
    Id(93), Id(95), Id(94), Sep(),
    Sub("変形(&T)"), Id(96), Id(97), Sep(), Id(98), Id(99), Id(100), Id(101), Sep(), Id(102),
    Id(111), Sep(), Id(103), End(),
    Sub("表示(&V)"), Id(104), Id(105), Id(106), Id(107), End(),
    Act(TMainAction::ActLyrRasterize), Id(108), Id(109)};
constexpr SMenuSlot kSelectMenu[] = {
    Id(128), Id(129), Id(130), Sep(), Id(131), Sep(), Id(132), Id(133), Sep(), Id(134), Id(135),
    Id(136), Sep(), Id(137), Id(138), Id(139), Id(140), Id(141), Sep(), Id(142), Id(143), Id(144)};
constexpr SMenuSlot kFilterMenu[] = {
    Id(160), Sep(),
    Sub("色調補正(&A)"), Id(161), Id(162), Id(163), Id(164), Id(165), Sep(), Id(166), Id(167),
    Sep(), Id(168), Id(169), Sep(), Id(170), End(),
    Sub("ぼかし・シャープ(&B)"), Id(171), Id(172), Id(173), Id(174), Id(175), Sep(), Id(176),
    Id(177), Id(178), End(),
    Sub("描画(&R)"), Id(179), Id(180), Id(181), Id(182), Sep(), Id(183), Sep(), Id(184), Id(185),
    End(),
    Sub("変形(&T)"), Id(186), Id(187), Id(188), End(), Sep(),
    Id(194), Id(195), Id(196), Id(197), Id(198), Id(199), Id(200), Sep(), Id(201)};
constexpr SMenuSlot kViewMenu[] = {
    Id(208), Id(209), Id(210), Id(211), Id(212), Id(1372), Sep(),
    Id(239), Id(240), Id(213), Id(214), Id(215), Id(216), Sep(), Id(217), Sep(),
    Id(219), Id(220), Id(221), Id(222), Sep(), Id(223), Sub("スナップ先"), Id(224), Id(238), End(),
    Sep(), Id(225), Id(226),
    Sub("再生速度(&D)"), Id(227), Id(228), Id(229), Id(230), Id(231), Id(232), End(), Id(237)};
constexpr SMenuSlot kRulerMenu[] = {
    Sub("新規定規(&R)"), Id(1536), Id(1537), Act(TMainAction::actRlrCircle), End(),
    Sub("新規パース(&P)"), Id(1538), Id(1539), Id(1540), End(), Sep(),
    Id(1541), Id(1542), Id(1543)};
constexpr SMenuSlot kWindowMenu[] = {
    Sub("ドキュメント(&D)"), Id(256), Id(258), Id(257), Id(259), Id(260), Sep(),
    Slot(TMenuSlotKind::WindowList), End(), Sep(),
    Id(261), Id(262), Sep(), Id(263), Id(264), Id(265), Id(275), Sep(), Id(266), Id(267), Id(268),
    Sep(), Id(269), Id(270), Act(TMainAction::actShowRulerWindow), Sep(), Id(271), Id(274), Sep(),
    Id(273)};
constexpr SMenuSlot kHelpMenu[] = {Id(288), Id(289), Sep(), Id(290)};
// clang-format on

constexpr std::array<std::span<const SMenuSlot>, 10> kLayouts = {
    kFileMenu, kEditMenu, kImageMenu, kLayerMenu, kSelectMenu,
    kFilterMenu, kViewMenu, kRulerMenu, kWindowMenu, kHelpMenu,
};

}  // namespace

std::span<const SMenuSlot> MainMenuLayout(TMainMenu AMenu) {
  // A menu value past the ten tables gives an empty span instead of reading beyond kLayouts.
  if (size_t(AMenu) >= kLayouts.size()) return {};
  return kLayouts[size_t(AMenu)];
}

TMainAction MenuSlotAction(const SMenuSlot& ASlot) {
  // Id(16) is looked up with FindActionById, while Act(TMainAction::ActLyrRasterize) has Id 0 and
  // returns its Action as is; an id the catalogue lacks falls back to the slot's Action, for an Id
  // slot the default ActFileNew.
  if (ASlot.Id == 0) return ASlot.Action;
  const std::optional<TMainAction> a = FindActionById(ASlot.Id);
  // Every id of the layout is the catalogue's; the layout test holds them.
  return a ? *a : ASlot.Action;
}

TMainMenus::TMainMenus(QMainWindow& AWindow, TMainActionList& AActions, SMainMenuHost AHost)
    : QObject(&AWindow), FActions(AActions), FHost(std::move(AHost)),
      FMenuBar(new QMenuBar(&AWindow)) {
  FMenuBar->setObjectName(QStringLiteral("MainMenu1"));
  AWindow.setMenuBar(FMenuBar);
  // Every action belongs to the window, so its own key works while the
  // shortcut list is empty, also for an action that no menu shows.
  for (size_t i = 0; i < kMainActionCount; ++i) AWindow.addAction(&AActions.Action(TMainAction(i)));
  // Menus are added in kLayouts order, so FMenus[i] and TMainMenu value i name the same menu,
  // which Menu() relies on when it indexes FMenus directly.
  for (size_t i = 0; i < FMenus.size(); ++i) {
    QMenu* menu = FMenuBar->addMenu(Utf8ToQString(kMainMenuCaptions[i]));
    FMenus[i] = menu;
    AActions.WatchMenu(*menu);
    Build(*menu, kLayouts[i]);
  }
  connect(FMenus[size_t(TMainMenu::mmFile)], &QMenu::aboutToShow, this,
          [this] { FillRecentFiles(); });
  // The list is refilled both when the submenu holding the WindowList slot opens and when the
  // Window menu itself opens; FillWindowList first removes its previous items, so two runs still
  // leave one set.
  connect(FWindowMenu, &QMenu::aboutToShow, this, [this] { FillWindowList(); });
  connect(FMenus[size_t(TMainMenu::mmWindow)], &QMenu::aboutToShow, this,
          [this] { FillWindowList(); });
  // Filled once now so the recent-files item starts hidden when the host has no paths.
  FillRecentFiles();

  // Ctrl+W belongs to the menu item, not to the action, so binding the
  // shortcut list (which clears the actions' keys) leaves it working.
  FCloseKey = new QAction(&AWindow);
  FCloseKey->setObjectName(QStringLiteral("closeMenuKey"));
  // A separate action owned by the window carries the key; WindowShortcut makes it fire while any
  // widget of the main window has focus, and it goes through FActions.Execute, whose result is
  // ignored.
  FCloseKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  FCloseKey->setShortcutContext(Qt::WindowShortcut);
  AWindow.addAction(FCloseKey);
  connect(FCloseKey, &QAction::triggered, this,
          [this] { (void)FActions.Execute(TMainAction::ActFileClose); });
}

TMainMenus::~TMainMenus() = default;

void TMainMenus::Build(QMenu& AMenu, std::span<const SMenuSlot> ASlots) {
  // The stack's top is the menu the next slot goes into: in kLayerMenu, Sub then Id(88) puts 88
  // into the submenu, and after End() the next Sep() lands in Layer itself.
  std::vector<QMenu*> stack{&AMenu};
  for (const SMenuSlot& s : ASlots) {
    QMenu& top = *stack.back();
    switch (s.Kind) {
      case TMenuSlotKind::Action:
        top.addAction(&FActions.Action(MenuSlotAction(s)));
        break;
      case TMenuSlotKind::Separator:
        top.addSeparator();
        break;
      case TMenuSlotKind::SubmenuBegin: {
        QMenu* sub = top.addMenu(Utf8ToQString(s.Caption));
        FActions.WatchMenu(*sub);
        stack.push_back(sub);
        break;
      }
      case TMenuSlotKind::SubmenuEnd:
        // The root is never popped, so an unmatched End leaves later slots in the top-level menu.
        if (stack.size() > 1) stack.pop_back();
        break;
      case TMenuSlotKind::RecentFiles:
        FRecentMenu = top.addMenu(Utf8ToQString(kRecentFilesCaption));
        FRecentItem = FRecentMenu->menuAction();
        break;
      case TMenuSlotKind::WindowList:
        // The entries go at the end of this menu.
        FWindowMenu = &top;
        break;
    }
  }
}

void TMainMenus::FillRecentFiles() {
  // Rebuilt from scratch each time; without a RecentFiles callback it stays empty and its item is
  // hidden.
  FRecentMenu->clear();
  const std::vector<std::string> paths =
      FHost.RecentFiles ? FHost.RecentFiles() : std::vector<std::string>{};
  // n counts added entries and is also each caption's 1-based number; with 12 paths, entries 1 to
  // 9 are made and the loop stops when n reaches kMenuListMax.
  int32_t n = 0;
  for (const std::string& path : paths) {
    if (n == kMenuListMax) break;
    ++n;
    const QString full = QString::fromStdString(path);
    QAction* item =
        FRecentMenu->addAction(MRUItemCaption(n, MRUShortenPath(full, kRecentCaptionWidth)));
    connect(item, &QAction::triggered, this, [this, path] {
      if (FHost.OpenRecentFile) FHost.OpenRecentFile(path);
    });
  }
  // Without paths there is no submenu.
  FRecentItem->setVisible(n > 0);
}

void TMainMenus::FillWindowList() {
  // Only the items this function added, kept in FWindowItems, are removed, so the fixed entries
  // above them stay; deleteLater frees them once control is back in the event loop.
  for (QAction* a : FWindowItems) {
    FWindowMenu->removeAction(a);
    a->deleteLater();
  }
  FWindowItems.clear();
  // checked stays -1 unless the host sets it; it is compared with each item's 0-based position n,
  // so -1 checks nothing and 0 checks the first window, while captions are numbered n + 1.
  int32_t checked = -1;
  const std::vector<std::string> captions =
      FHost.WindowList ? FHost.WindowList(checked) : std::vector<std::string>{};
  int32_t n = 0;
  for (const std::string& caption : captions) {
    if (n == kMenuListMax) break;
    auto* item = new QAction(MRUItemCaption(n + 1, QString::fromStdString(caption)), FWindowMenu);
    item->setCheckable(true);
    item->setChecked(n == checked);
    connect(item, &QAction::triggered, this, [this, caption] {
      if (FHost.ActivateWindow) FHost.ActivateWindow(caption);
    });
    FWindowMenu->addAction(item);
    FWindowItems.push_back(item);
    ++n;
  }
}
