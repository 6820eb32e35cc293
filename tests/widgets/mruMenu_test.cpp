/*
 * Tests the most-recently-used file list, which puts numbered path items into a QMenu next to a
 * placeholder action. The fixture builds a menu of Open, placeholder and Exit, plus a TMRUFileList
 * with auto-saving off and a caption width limit of 0; the width test shows that 0 leaves paths
 * unshortened. Each change to the list or its settings rebuilds the items, so the tests read the
 * menu's captions after each call. Click handlers may remove or reorder entries while the clicked
 * item is still inside its trigger, with deletion left to the event loop. A second fixture with a
 * test directory checks loading and saving through the settings store.
 */
#include "gui/widgets/mruMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "main/ui/settingsStore.h"
#include "support/fileTestDir.h"
#include "support/qtApp.h"

namespace {

using Paths = std::vector<std::string>;

// A File menu as the main window has it: the recent files go above the
// placeholder item.
class MRUMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    menu_ = std::make_unique<QMenu>();
    menu_->addAction(QStringLiteral("Open"));
    placeholder_ = menu_->addAction(QStringLiteral("placeholder"));
    menu_->addAction(QStringLiteral("Exit"));
    list_ = std::make_unique<TMRUFileList>();
    // No saving on destruction, so these tests write no settings file.
    list_->AutoSave = false;
    list_->SetMaxCaptionWidth(0);
  }
  void TearDown() override {
    // The list is reset before the menu whose actions it inserted into.
    list_.reset();
    menu_.reset();
  }

  // The captions of a menu; "-" for a separator, a submenu's after "> ".
  static QStringList Captions(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) {
      if (a->isSeparator()) {
        out << QStringLiteral("-");
      } else {
        out << a->text();
        // Recurses, so each level of nesting adds one more "> " prefix.
        if (QMenu* sub = a->menu())
          for (const QString& s : Captions(*sub)) out << QStringLiteral("> ") + s;
      }
    }
    return out;
  }

  std::unique_ptr<QMenu> menu_;
  QAction* placeholder_ = nullptr;
  std::unique_ptr<TMRUFileList> list_;
};

TEST_F(MRUMenu, ItemsGoAboveThePlaceholderNumberedFromOne) {
  list_->SetFileMenu(placeholder_);
  list_->AddStrings({"/home/u/a.qri", "/home/u/b&c.qri", "/x.png"});
  // A separator goes first by default, and captions read "&n path" counted from 1. An '&' in a
  // path is doubled so that it is not taken as a shortcut.
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "-", "&1 /home/u/a.qri", "&2 /home/u/b&&c.qri",
                                           "&3 /x.png", "placeholder", "Exit"}));
  // MenuItems holds four entries for three paths, with ItemNumber equal to the index, so items[2]
  // is the path shown as &2; FFullCaption keeps the single '&'.
  const std::vector<TMRUMenuItem*> items = list_->MenuItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0]->ItemNumber, 0);
  EXPECT_EQ(items[2]->ItemNumber, 2);
  EXPECT_EQ(items[2]->FFullCaption, QStringLiteral("&2 /home/u/b&c.qri"));

  // Each change rebuilds: no item is left twice.
  list_->InsertItem(0, "/x.png");
  list_->SetInsertSeparator(false);
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "&1 /x.png", "&2 /home/u/a.qri",
                                           "&3 /home/u/b&&c.qri", "placeholder", "Exit"}));
  // SetMaximum(1) drops every path but the first.
  list_->SetMaximum(1);
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "&1 /x.png", "placeholder", "Exit"}));
  list_->RemoveItem("/x.png");
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "placeholder", "Exit"}));
}

TEST_F(MRUMenu, ASubmenuHoldsThePathsOnlyWhenThereAreAny) {
  list_->SetUseSubmenu(true);
  list_->SetInsertSeparator(false);
  list_->SetSubmenuName(QStringLiteral("最近使用したファイルを開く(&R)"));
  list_->SetFileMenu(placeholder_);
  // With no paths the submenu itself is left out.
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "placeholder", "Exit"}));
  EXPECT_TRUE(list_->MenuItems().empty());

  list_->AddItem("/a.qri");
  list_->AddItem("/b.qri");
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "最近使用したファイルを開く(&R)", "> &1 /a.qri",
                                           "> &2 /b.qri", "placeholder", "Exit"}));
  // Renaming rebuilds the submenu's caption at the same place, index 1.
  list_->SetSubmenuName(QStringLiteral("Reopen"));
  EXPECT_EQ(Captions(*menu_).at(1), QStringLiteral("Reopen"));

  list_->RemoveItem("/a.qri");
  list_->RemoveItem("/b.qri");
  // Removing the last path takes the submenu away again.
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "placeholder", "Exit"}));
}

TEST_F(MRUMenu, AFileMenuWithItemsTakesThePathsAfterThem) {
  QMenu window;
  QAction* windowItem = menu_->addMenu(&window);
  window.addAction(QStringLiteral("Cascade"));
  // When the placeholder is a submenu action, the list appends to that submenu after a separator
  // instead of inserting into the parent.
  list_->SetFileMenu(windowItem);
  list_->AddItem("/doc1.qri");
  EXPECT_EQ(Captions(window), (QStringList{"Cascade", "-", "&1 /doc1.qri"}));
  // Another container takes the items with it.
  list_->SetFileMenu(placeholder_);
  EXPECT_EQ(Captions(window), (QStringList{"Cascade"}));
  // At the placeholder again, the separator comes back above the paths in the main menu.
  EXPECT_EQ(Captions(*menu_).at(1), QStringLiteral("-"));
  // A null menu takes every item out.
  list_->SetFileMenu(nullptr);
  EXPECT_FALSE(Captions(*menu_).join(QLatin1Char('|')).contains(QStringLiteral("&1")));
  EXPECT_TRUE(list_->MenuItems().empty());
}

TEST_F(MRUMenu, LongPathsAreShortenedInTheMiddleToTheWidth) {
  const std::string path = "/home/someone/pictures/2026/a very long folder name/another one/final.qri";
  list_->SetFileMenu(placeholder_);
  list_->AddItem(path);
  // Width is set after adding; this change alone rebuilds the caption.
  list_->SetMaxCaptionWidth(200);
  // Measures with the font Qt uses for QMenu.
  const QFontMetrics metrics(QApplication::font("QMenu"));
  const TMRUMenuItem* item = list_->MenuItems().at(1);
  const QString caption = item->text();
  ASSERT_TRUE(caption.startsWith(QStringLiteral("&1 ")));
  // mid(3) skips the "&1 " prefix.
  const QString shown = caption.mid(3);
  EXPECT_LE(metrics.horizontalAdvance(shown), 200);
  // U+2026 is the ellipsis placed in the middle, keeping the start of the path and the file name.
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("/home"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("final.qri"))) << shown.toStdString();
  // FFullCaption keeps the whole path, whatever the shown caption.
  EXPECT_EQ(item->FFullCaption, QStringLiteral("&1 ") + QString::fromStdString(path));

  list_->SetMaxCaptionWidth(0);
  EXPECT_EQ(list_->MenuItems().at(1)->text(), QStringLiteral("&1 ") + QString::fromStdString(path));
  // A path already within the width comes back unchanged.
  EXPECT_EQ(MRUShortenPath(QStringLiteral("/short"), 1000), QStringLiteral("/short"));
}

TEST_F(MRUMenu, AClickReportsThePathAndMayRemoveIt) {
  list_->SetFileMenu(placeholder_);
  list_->AddStrings({"/a", "/b", "/c"});
  // Without a handler a click does nothing at all.
  list_->MenuItems().at(2)->trigger();
  EXPECT_EQ(list_->Items(), (Paths{"/a", "/b", "/c"}));

  std::vector<std::pair<uint8_t, std::string>> clicks;
  list_->OnMRUItemClick = [&](TMRUMenuItem* sender, const std::string& path) {
    clicks.emplace_back(sender->ItemNumber, path);
  };
  list_->RemoveOnClick = false;
  // With RemoveOnClick off the handler is told, but the list stays.
  list_->MenuItems().at(2)->trigger();
  EXPECT_EQ(list_->Items(), (Paths{"/a", "/b", "/c"}));
  list_->RemoveOnClick = true;
  list_->MenuItems().at(3)->trigger();
  EXPECT_EQ(list_->Items(), (Paths{"/a", "/b"}));
  // Each click reports the item's ItemNumber and its path: entry 2 is /b and entry 3 is /c.
  EXPECT_EQ(clicks, (std::vector<std::pair<uint8_t, std::string>>{{2, "/b"}, {3, "/c"}}));
  // The removal rebuilt the menu during the click.
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "-", "&1 /a", "&2 /b", "placeholder", "Exit"}));
  // The clicked item outlived its own click; it goes with the next turn of
  // the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MRUMenu, AClickInASubmenuThatRemovesItsPath) {
  list_->SetUseSubmenu(true);
  list_->SetFileMenu(placeholder_);
  list_->AddStrings({"/a", "/b"});
  std::string clicked;
  list_->OnMRUItemClick = [&](TMRUMenuItem*, const std::string& path) { clicked = path; };
  // back() is the last path, /b. With RemoveOnClick left at its default, the click removes it.
  list_->MenuItems().back()->trigger();
  EXPECT_EQ(clicked, "/b");
  // Runs the deferred deletions before the captions are read; the submenu shows the default name
  // Reopen.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Captions(*menu_), (QStringList{"Open", "-", "Reopen", "> &1 /a", "placeholder", "Exit"}));
}

// Opening a recent file puts it first: the handler rebuilds the menu while
// the clicked item (and the submenu holding it) is still inside its click.
TEST_F(MRUMenu, AHandlerThatReordersTheListKeepsTheClickedItemAlive) {
  list_->SetUseSubmenu(true);
  list_->RemoveOnClick = false;
  list_->SetFileMenu(placeholder_);
  list_->AddStrings({"/a", "/b", "/c"});
  std::vector<std::pair<uint8_t, std::string>> clicks;
  list_->OnMRUItemClick = [&](TMRUMenuItem* sender, const std::string& path) {
    // Inserting a listed path moves it to the front and returns true, rebuilding the submenu while
    // this click is still in progress.
    EXPECT_TRUE(list_->InsertItem(0, path));
    clicks.emplace_back(sender->ItemNumber, path);
  };
  list_->MenuItems().back()->trigger();
  EXPECT_EQ(clicks, (std::vector<std::pair<uint8_t, std::string>>{{3, "/c"}}));
  EXPECT_EQ(list_->Items().front(), "/c");
  // Only after the deferred deletions does the menu match the new order of Items().
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList want{"Open", "-", "Reopen"};
  for (size_t i = 0; i < list_->Items().size(); ++i)
    want << QStringLiteral("> &%1 %2").arg(i + 1).arg(QString::fromStdString(list_->Items()[i]));
  want << "placeholder" << "Exit";
  EXPECT_EQ(Captions(*menu_), want);
}

class MRUMenuFile : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    testsupport::CFileTestDir::SetUp();
    testsupport::EnsureQtApp();
  }
};

TEST_F(MRUMenuFile, LoadFillsTheMenuAndDestructionSaves) {
  const std::string file = Path("quillorama.conf");
  QMenu menu;
  QAction* placeholder = menu.addAction(QStringLiteral("placeholder"));
  {
    TMRUFileList list;
    // Saves under key fileMRU in this file; AutoSave stays on, so destroying the list at the end
    // of the block writes it.
    list.SetAutoSaveName(file);
    list.SetAutoSaveKey("fileMRU");
    list.SetFileMenu(placeholder);
    list.AddStrings({"/one", "/two"});
  }  // saved here
  // The destroyed list took its items out of the menu, leaving only the placeholder.
  EXPECT_EQ(menu.actions().size(), 1);
  TSettingsStore store;
  ASSERT_TRUE(store.LoadFromFile(file));
  // Paths are stored as values path0 and path1, in list order.
  EXPECT_EQ(store.ValueNames("fileMRU"), (Paths{"path0", "path1"}));

  TMRUFileList list;
  list.AutoSave = false;
  list.SetAutoSaveName(file);
  list.SetAutoSaveKey("fileMRU");
  list.SetMaxCaptionWidth(0);
  list.SetFileMenu(placeholder);
  ASSERT_TRUE(list.Load());
  EXPECT_EQ(list.Items(), (Paths{"/one", "/two"}));
  // Load rebuilds the menu: a separator, two paths and the placeholder, with &2 /two at index 2.
  ASSERT_EQ(menu.actions().size(), 4);
  EXPECT_EQ(menu.actions().at(2)->text(), QStringLiteral("&2 /two"));
  list.AddItem("/three");
  // An explicit Save still works with AutoSave off.
  EXPECT_TRUE(list.Save());
}

}  // namespace
