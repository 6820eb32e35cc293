// The main window's menu bar: ten menus laid out by command id over the
// action list's QActions, with the recent-files submenu under File and the
// list of open document windows under Window, both filled each time their
// menu is about to show. Every menu updates the actions before it shows.
//
// The layout is a plain table (kMainMenuLayout), so what the menus hold is
// known without a screen; TMainMenus builds it on a QMainWindow.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/mainwindow/mainActions.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class TMainActionList;

enum class TMenuSlotKind : uint8_t {
  Action,      // the action of Id (or Action for the three without an id)
  Separator,
  SubmenuBegin,  // a submenu captioned Caption, up to its SubmenuEnd
  SubmenuEnd,
  RecentFiles,  // the recent-files submenu, shown only with paths
  WindowList,   // the open document windows, one item each
};

struct SMenuSlot {
  TMenuSlotKind Kind;
  uint16_t Id = 0;
  TMainAction Action = TMainAction::ActFileNew;
  std::string_view Caption;
};

// The slots of one top-level menu, in order.
[[nodiscard]] std::span<const SMenuSlot> MainMenuLayout(TMainMenu AMenu);
// The action of an action slot.
[[nodiscard]] TMainAction MenuSlotAction(const SMenuSlot& ASlot);

inline constexpr std::string_view kRecentFilesCaption = "最近使用したファイルを開く(&R)";
// Entries of the recent-files submenu and of the window list.
inline constexpr int32_t kMenuListMax = 9;
// The recent paths are shortened in the middle to this many pixels.
inline constexpr int32_t kRecentCaptionWidth = 200;

// What the menus ask of the main window.
struct SMainMenuHost {
  // The recent documents, the most recent first.
  std::function<std::vector<std::string>()> RecentFiles;
  std::function<void(const std::string& APath)> OpenRecentFile;
  // The open document windows' captions in the frame's order and the
  // active one's index (-1: none).
  std::function<std::vector<std::string>(int32_t& AChecked)> WindowList;
  std::function<void(const std::string& ACaption)> ActivateWindow;
};

class TMainMenus final : public QObject {
 public:
  // Puts the menu bar on AWindow. AActions must outlive the menus.
  TMainMenus(QMainWindow& AWindow, TMainActionList& AActions, SMainMenuHost AHost);
  ~TMainMenus() override;

  [[nodiscard]] QMenuBar& MenuBar() const { return *FMenuBar; }
  [[nodiscard]] QMenu& Menu(TMainMenu AMenu) const { return *FMenus[size_t(AMenu)]; }
  // The recent-files submenu's item (hidden while there are no paths) and
  // the window list's items as they were last filled.
  [[nodiscard]] QAction& RecentFilesItem() const { return *FRecentItem; }
  [[nodiscard]] QMenu& RecentFilesMenu() const { return *FRecentMenu; }
  [[nodiscard]] QMenu& WindowListMenu() const { return *FWindowMenu; }
  // Fills the recent-files submenu and the window list as their menus do
  // before they show.
  void FillRecentFiles();
  void FillWindowList();
  // The File menu's "閉じる(&C)" takes Ctrl+W besides the action's keys; it
  // stays when the shortcut list takes over the keys.
  [[nodiscard]] QAction& CloseKeyAction() const { return *FCloseKey; }

 private:
  void Build(QMenu& AMenu, std::span<const SMenuSlot> ASlots);

  TMainActionList& FActions;
  SMainMenuHost FHost;
  QMenuBar* FMenuBar;
  std::array<QMenu*, 10> FMenus{};
  QAction* FRecentItem = nullptr;
  QMenu* FRecentMenu = nullptr;
  QMenu* FWindowMenu = nullptr;
  std::vector<QAction*> FWindowItems;
  QAction* FCloseKey = nullptr;
};
