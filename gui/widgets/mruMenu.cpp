#include "gui/widgets/mruMenu.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>

TMRUMenuItem::~TMRUMenuItem() {
  if (Submenu) setMenu(static_cast<QMenu*>(nullptr));
}

QString MRUItemCaption(int32_t N, const QString& Path) {
  QString shown = Path;
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("&%1 ").arg(N) + shown;
}

QString MRUShortenPath(const QString& Path, int32_t Width) {
  if (Width <= 0) return Path;
  const QFontMetrics metrics(QApplication::font("QMenu"));
  return metrics.elidedText(Path, Qt::ElideMiddle, Width);
}

namespace {

QString PathText(const std::string& Path) {
  return QFile::decodeName(QByteArray::fromStdString(Path));
}

// The menu an item sits in, if any.
QMenu* MenuHolding(QAction* Action) {
  for (QObject* o : Action->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
  return nullptr;
}

}  // namespace

TMRUFileList::TMRUFileList(QObject* Parent) : QObject(Parent) {}

TMRUFileList::~TMRUFileList() {
  // At the end of the program there is nobody to tell of a failed save; the
  // file stays as it was.
  if (AutoSave) (void)Save();
  inClick_ = false;
  RemoveAllItems();
}

// ---- The paths

void TMRUFileList::AddItem(const std::string& aFile) {
  list_.AddItem(aFile);
  if (!inhibitUpdate_) Rebuild();
}

bool TMRUFileList::InsertItem(int32_t Index, const std::string& aFile) {
  const bool done = list_.InsertItem(Index, aFile);
  if (done && !inhibitUpdate_) Rebuild();
  return done;
}

void TMRUFileList::ReplaceItem(const std::string& OldItem, const std::string& NewItem) {
  if (list_.ReplaceItem(OldItem, NewItem) && !inhibitUpdate_) Rebuild();
}

void TMRUFileList::RemoveItem(const std::string& aFile) {
  if (list_.RemoveItem(aFile)) Rebuild();
}

void TMRUFileList::AddStringList(const std::vector<std::string>& Files) {
  const bool inhibited = inhibitUpdate_;
  inhibitUpdate_ = true;
  for (const std::string& f : Files) AddItem(f);
  inhibitUpdate_ = inhibited;
  Rebuild();
}

void TMRUFileList::AddStrings(const std::vector<std::string>& Files) { AddStringList(Files); }

void TMRUFileList::RemoveAllItems() {
  // Paths first, then the submenu item that holds them.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    TMRUMenuItem* item = *it;
    if (item == nullptr) continue;
    if (inClick_) {
      for (QObject* o : item->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o)) w->removeAction(item);
      item->setVisible(false);
      item->deleteLater();
    } else {
      delete item;
    }
  }
  items_.clear();
}

std::vector<TMRUMenuItem*> TMRUFileList::MenuItems() const {
  std::vector<TMRUMenuItem*> out;
  for (const QPointer<TMRUMenuItem>& item : items_)
    if (item != nullptr) out.push_back(item);
  return out;
}

// ---- Storing

bool TMRUFileList::Load() {
  if (!list_.Load()) return false;
  Rebuild();
  return true;
}

bool TMRUFileList::Save() const { return list_.Save(); }

// ---- Properties

void TMRUFileList::SetMaximum(uint8_t Value) {
  if (list_.SetMaximum(Value)) Rebuild();
}

void TMRUFileList::SetUseSubmenu(bool Value) {
  if (Value == useSubmenu_) return;
  useSubmenu_ = Value;
  Rebuild();
}

void TMRUFileList::SetInsertSeparator(bool Value) {
  if (Value == insertSeparator_) return;
  insertSeparator_ = Value;
  Rebuild();
}

void TMRUFileList::SetSubmenuName(const QString& Value) {
  if (Value == submenuName_) return;
  submenuName_ = Value;
  if (useSubmenu_) Rebuild();
}

void TMRUFileList::SetFileMenu(QAction* Value) {
  RemoveAllItems();
  fileMenu_ = Value;
  Rebuild();
}

void TMRUFileList::SetMaxCaptionWidth(int32_t Value) {
  if (Value == maxCaptionWidth_) return;
  maxCaptionWidth_ = Value;
  Rebuild();
}

// ---- The menu

void TMRUFileList::Rebuild() {
  if (fileMenu_ == nullptr) return;
  RemoveAllItems();
  if (list_.Items().empty()) return;

  // Into FileMenu's own submenu after its items, or just above FileMenu in
  // the menu that holds it.
  QMenu* container = nullptr;
  QAction* before = nullptr;
  if (QMenu* own = fileMenu_->menu(); own != nullptr && !own->actions().isEmpty()) {
    container = own;
  } else {
    container = MenuHolding(fileMenu_);
    before = fileMenu_;
  }
  if (container == nullptr) return;

  const auto place = [&](TMRUMenuItem* item) {
    items_.emplace_back(item);
    container->insertAction(before, item);
  };
  if (insertSeparator_) {
    auto* separator = new TMRUMenuItem(this);
    separator->setSeparator(true);
    place(separator);
  }
  if (useSubmenu_) {
    auto* submenuItem = new TMRUMenuItem(this);
    submenuItem->setText(submenuName_);
    submenuItem->Submenu = std::make_unique<QMenu>();
    submenuItem->setMenu(submenuItem->Submenu.get());
    place(submenuItem);
    container = submenuItem->Submenu.get();
    before = nullptr;
  }
  int32_t n = 0;
  for (const std::string& path : list_.Items()) {
    // An item's number is a byte; a loaded list longer than any maximum
    // shows its first 255 paths.
    if (++n > 255) break;
    const QString full = PathText(path);
    auto* item = new TMRUMenuItem(this);
    item->FFullCaption = QStringLiteral("&%1 ").arg(n) + full;
    item->setText(MRUItemCaption(n, MRUShortenPath(full, maxCaptionWidth_)));
    item->ItemNumber = uint8_t(n);
    connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
    place(item);
  }
}

void TMRUFileList::ItemClick(TMRUMenuItem* Item) {
  if (!OnMRUItemClick) return;
  const size_t index = size_t(Item->ItemNumber) - 1;
  if (Item->ItemNumber == 0 || index >= list_.Items().size()) return;
  const std::string path = list_.Items()[index];
  // The clicked action (and the submenu holding it) is still in use until
  // the click returns, and the handler commonly changes the list (opening a
  // file puts it first): every rebuild until then defers its deletes.
  const bool wasInClick = inClick_;
  inClick_ = true;
  if (RemoveOnClick) {
    list_.RemoveItem(path);
    Rebuild();
  }
  OnMRUItemClick(Item, path);
  inClick_ = wasInClick;
}
