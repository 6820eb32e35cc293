// The recent-files list on a menu: the paths of a TMRUPathList shown as
// numbered items ("&1 ", "&2 ", ...) in a Qt menu, optionally under a
// separator and in a submenu, each path shortened in the middle to a pixel
// width in the menu's font. A click on an item reports its path.
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/ui/mruList.h"

// An item the list puts into a menu: the separator, the submenu item or one
// path.
class TMRUMenuItem : public QAction {
 public:
  explicit TMRUMenuItem(QObject* Parent) : QAction(Parent) {}
  ~TMRUMenuItem() override;

  // The number prefix and the full path.
  QString FFullCaption;
  // The 1-based place of the path in the list; 0 for the separator and the
  // submenu item.
  uint8_t ItemNumber = 0;

  // The submenu item owns the menu that holds the paths.
  std::unique_ptr<QMenu> Submenu;
};

class TMRUFileList : public QObject {
 public:
  // (the clicked item, its path)
  using TMRUClick = std::function<void(TMRUMenuItem* Sender, const std::string& Path)>;

  explicit TMRUFileList(QObject* Parent = nullptr);
  // Saves the list when AutoSave is set (a failure leaves the file as it
  // was) and takes its items out of the menu.
  ~TMRUFileList() override;

  // ---- The paths (each rebuilds the menu unless several are being added)

  [[nodiscard]] const std::vector<std::string>& Items() const { return list_.Items(); }
  void AddItem(const std::string& aFile);
  bool InsertItem(int32_t Index, const std::string& aFile);
  void ReplaceItem(const std::string& OldItem, const std::string& NewItem);
  void RemoveItem(const std::string& aFile);
  void AddStringList(const std::vector<std::string>& Files);
  void AddStrings(const std::vector<std::string>& Files);
  // Takes the list's items out of the menu and frees them; the paths stay.
  void RemoveAllItems();

  // ---- Storing (see TMRUPathList)

  bool Load();
  [[nodiscard]] bool Save() const;

  // ---- Properties

  [[nodiscard]] uint8_t Maximum() const { return list_.Maximum(); }
  void SetMaximum(uint8_t Value);
  bool RemoveOnClick = true;
  [[nodiscard]] bool UseSubmenu() const { return useSubmenu_; }
  void SetUseSubmenu(bool Value);
  [[nodiscard]] bool InsertSeparator() const { return insertSeparator_; }
  void SetInsertSeparator(bool Value);
  [[nodiscard]] const QString& SubmenuName() const { return submenuName_; }
  void SetSubmenuName(const QString& Value);
  // Where the items go: into its submenu after what is there when it has
  // one with items, otherwise into the menu that holds it, just above it.
  [[nodiscard]] QAction* FileMenu() const { return fileMenu_; }
  void SetFileMenu(QAction* Value);
  // Save on destruction (the owner calls Load once it has named the file).
  bool AutoSave = true;
  [[nodiscard]] const std::string& AutoSaveName() const { return list_.AutoSaveName; }
  void SetAutoSaveName(const std::string& Value) { list_.AutoSaveName = Value; }
  [[nodiscard]] const std::string& AutoSaveKey() const { return list_.AutoSaveKey; }
  void SetAutoSaveKey(const std::string& Value) { list_.AutoSaveKey = Value; }
  // The pixel width a path is shortened to in its caption; 0 shows it whole.
  [[nodiscard]] int32_t MaxCaptionWidth() const { return maxCaptionWidth_; }
  void SetMaxCaptionWidth(int32_t Value);
  TMRUClick OnMRUItemClick;

  // The items the list has put into menus, in menu order (the separator,
  // the submenu item, then the paths).
  [[nodiscard]] std::vector<TMRUMenuItem*> MenuItems() const;

 private:
  void Rebuild();
  void ItemClick(TMRUMenuItem* Item);

  TMRUPathList list_;
  bool inhibitUpdate_ = false;
  // While an item's click runs, the items it replaces are freed later: the
  // clicked one and its menu are still in use.
  bool inClick_ = false;
  bool useSubmenu_ = false;
  bool insertSeparator_ = true;
  QString submenuName_ = QStringLiteral("Reopen");
  QPointer<QAction> fileMenu_;
  int32_t maxCaptionWidth_ = 200;
  std::vector<QPointer<TMRUMenuItem>> items_;
};

// The caption of path number N: "&N " and the path, its own '&' doubled so
// that they show; Path is already shortened.
[[nodiscard]] QString MRUItemCaption(int32_t N, const QString& Path);
// The path shortened in the middle to Width pixels in the menu font; whole
// for a width of 0 or less.
[[nodiscard]] QString MRUShortenPath(const QString& Path, int32_t Width);
