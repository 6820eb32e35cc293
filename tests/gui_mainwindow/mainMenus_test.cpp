/*
 * Tests the main menu bar that TMainMenus builds from a TMainActionList over a fake action state.
 * The fixture's SMainMenuHost callbacks read the recent and windows vectors and the checked index,
 * and record what was opened or activated, so a test edits those members and calls a Fill method
 * to rebuild. Dump renders one menu as compact text (catalogue ids, separators, bracketed
 * submenus), letting whole menus be compared against strings. Other tests check the catalogue's
 * menu placement, the recent-files and window lists, the close key and shortcut binding through
 * TShortCutDispatch.
 */
#include "gui/mainwindow/mainMenus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/shortCutDispatch.h"
#include "main/shell/shortCutManager.h"
#include "main/raster/vclUtil.h"
#include "tests/gui_mainwindow/actionStateFake.h"
#include "tests/support/qtApp.h"

namespace mainMenus_test {

using actionStateFake::TFakeState;

// Members are built in declaration order, so the Qt application exists before the window, and the
// actions exist before the menus that bind to them.
struct MainMenus : ::testing::Test {
  testsupport::QtAppFirst app;
  QMainWindow window;
  TFakeState state;
  TMainActionList actions{window, state};
  std::vector<std::string> recent;
  std::vector<std::string> windows;
  int32_t checkedWindow = -1;
  std::vector<std::string> opened, activated;
  // The host callbacks are, in order: the recent-file list, opening a path, the window list with
  // its checked index written to the out parameter, and activating a caption.
  TMainMenus menus{window, actions,
                   SMainMenuHost{[this] { return recent; },
                                 [this](const std::string& p) { opened.push_back(p); },
                                 [this](int32_t& c) {
                                   c = checkedWindow;
                                   return windows;
                                 },
                                 [this](const std::string& c) { activated.push_back(c); }}};

  // A menu as text: ids (the action's name for the three without one), "|"
  // for a separator, a submenu in brackets after its caption.
  std::string Dump(const QMenu& AMenu) const {
    std::string out;
    for (QAction* a : AMenu.actions()) {
      if (!out.empty()) out += ' ';
      if (a->isSeparator()) {
        out += '|';
      } else if (a->menu() != nullptr) {
        out += "[" + a->text().toStdString() + ": " + Dump(*a->menu()) + "]";
      } else if (const std::optional<TMainAction> m = actions.ActionOf(a)) {
        const SActionEntry& e = ActionEntry(*m);
        // An id of 0 means the entry has none, so its name is shown instead, as with
        // ActLyrRasterize in the expected tree.
        out += e.id != 0 ? std::to_string(e.id) : std::string(e.name);
      } else {
        // Entries that belong to no catalogue action, such as window-list items, are quoted by
        // their text.
        out += "'" + a->text().toStdString() + "'";
      }
    }
    return out;
  }

  // Flattens every caption of the ten top menus, depth first, so menus can be compared before and
  // after binding shortcuts.
  std::vector<std::string> AllTexts() const {
    std::vector<std::string> out;
    std::function<void(const QMenu&)> walk = [&](const QMenu& m) {
      for (QAction* a : m.actions()) {
        out.push_back(a->text().toStdString());
        if (a->menu() != nullptr) walk(*a->menu());
      }
    };
    for (size_t i = 0; i < 10; ++i) walk(menus.Menu(TMainMenu(i)));
    return out;
  }
};

TEST_F(MainMenus, TheTreeByIds) {
  const std::vector<std::string> expected = {
      "16 17 18 19 [最近使用したファイルを開く(&R): ] | 20 21 22 23 24 | 25 | 26 | 28 29 30 | 31 | "
      "32",
      "48 49 | 50 51 52 53 | 54 55 56 | 57 58 | 59 60 61",
      "64 65 | 66 67 | 68 69 | 70 71 72 | 73",
      "80 110 81 82 | 83 84 | 85 86 87 | [透明部分(&A): 88 89 90 91 | 92] | 93 95 94 | "
      "[変形(&T): 96 97 | 98 99 100 101 | 102 111 | 103] [表示(&V): 104 105 106 107] "
      "ActLyrRasterize 108 109",
      "128 129 130 | 131 | 132 133 | 134 135 136 | 137 138 139 140 141 | 142 143 144",
      "160 | [色調補正(&A): 161 162 163 164 165 | 166 167 | 168 169 | 170] "
      "[ぼかし・シャープ(&B): 171 172 173 174 175 | 176 177 178] "
      "[描画(&R): 179 180 181 182 | 183 | 184 185] [変形(&T): 186 187 188] | "
      "194 195 196 197 198 199 200 | 201",
      "208 209 210 211 212 1372 | 239 240 213 214 215 216 | 217 | 219 220 221 222 | 223 "
      "[スナップ先: 224 238] | 225 226 [再生速度(&D): 227 228 229 230 231 232] 237",
      "[新規定規(&R): 1536 1537 actRlrCircle] [新規パース(&P): 1538 1539 1540] | 1541 1542 1543",
      "[ドキュメント(&D): 256 258 257 259 260 |] | 261 262 | 263 264 265 275 | 266 267 268 | "
      "269 270 actShowRulerWindow | 271 274 | 273",
      "288 289 | 290",
  };
  ASSERT_EQ(menus.MenuBar().actions().size(), 10);
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menus.MenuBar().actions()[qsizetype(i)]->text().toStdString(),
              kMainMenuCaptions[i]);
    EXPECT_EQ(Dump(menus.Menu(TMainMenu(i))), expected[i]);
  }
}

// Each action of the catalogue with a menu place is in that menu (and
// submenu) exactly once; the others are in none.
TEST_F(MainMenus, EveryActionSitsWhereTheCatalogueSaysOnce) {
  std::map<TMainAction, std::vector<std::pair<TMainMenu, std::string>>> seen;
  std::function<void(TMainMenu, const QMenu&, const std::string&)> walk =
      [&](TMainMenu top, const QMenu& m, const std::string& sub) {
        for (QAction* a : m.actions()) {
          // The recent-files submenu is not descended into, so its file entries are never counted
          // as placements.
          if (a->menu() != nullptr && a != &menus.RecentFilesItem()) {
            walk(top, *a->menu(), a->text().toStdString());
          } else if (const std::optional<TMainAction> x = actions.ActionOf(a)) {
            // Each sighting is recorded with its top menu and submenu caption, an empty caption
            // meaning directly in the top menu.
            seen[*x].emplace_back(top, sub);
          }
        }
      };
  for (size_t i = 0; i < 10; ++i) walk(TMainMenu(i), menus.Menu(TMainMenu(i)), "");
  for (const SActionEntry& e : kMainActions) {
    SCOPED_TRACE(std::string(e.name));
    if (e.menu == TMainMenu::mmNone) {
      EXPECT_EQ(seen.count(e.action), 0u);
      continue;
    }
    ASSERT_EQ(seen[e.action].size(), 1u);
    EXPECT_EQ(seen[e.action][0].first, e.menu);
    EXPECT_EQ(seen[e.action][0].second, std::string(e.submenu));
  }
}

// Of ten recent paths only the first nine are shown, numbered &1 to &9; the item is hidden while
// the list is empty, each fill replaces the entries, and triggering one opens its path.
TEST_F(MainMenus, RecentFilesShowNineNumberedPathsAndOpenTheClickedOne) {
  EXPECT_FALSE(menus.RecentFilesItem().isVisible());
  for (int i = 1; i <= 10; ++i) recent.push_back("/p/" + std::to_string(i) + ".qrx");
  menus.FillRecentFiles();
  EXPECT_TRUE(menus.RecentFilesItem().isVisible());
  const QList<QAction*> items = menus.RecentFilesMenu().actions();
  ASSERT_EQ(items.size(), 9);
  EXPECT_EQ(items[0]->text().toStdString(), "&1 /p/1.qrx");
  EXPECT_EQ(items[8]->text().toStdString(), "&9 /p/9.qrx");
  items[2]->trigger();
  EXPECT_EQ(opened, std::vector<std::string>{"/p/3.qrx"});
  // Filled again, not added to.
  recent.resize(1);
  menus.FillRecentFiles();
  EXPECT_EQ(menus.RecentFilesMenu().actions().size(), 1);
  recent.clear();
  menus.FillRecentFiles();
  EXPECT_FALSE(menus.RecentFilesItem().isVisible());
}

// Filling twice does not duplicate entries; a "&" in a caption is doubled so it is not read as an
// accelerator, while the activate callback gets the original text. Items 6 and 7 follow the five
// fixed actions and the separator, and checkedWindow 1 checks the second.
TEST_F(MainMenus, TheWindowListChecksTheActiveWindowAndFocusesTheClickedOne) {
  windows = {"a.png", "b & c.qrx"};
  checkedWindow = 1;
  menus.FillWindowList();
  menus.FillWindowList();
  EXPECT_EQ(Dump(menus.WindowListMenu()),
            "256 258 257 259 260 | '&1 a.png' '&2 b && c.qrx'");
  const QList<QAction*> items = menus.WindowListMenu().actions();
  EXPECT_FALSE(items[6]->isChecked());
  EXPECT_TRUE(items[7]->isChecked());
  items[7]->trigger();
  EXPECT_EQ(activated, std::vector<std::string>{"b & c.qrx"});
  windows.clear();
  menus.FillWindowList();
  EXPECT_EQ(Dump(menus.WindowListMenu()), "256 258 257 259 260 |");
}

// The close item keeps Ctrl+W even after the dispatch has bound the manager's keys, and triggering
// it reaches the ActFileClose handler; once the fake state reports no document, the trigger runs
// nothing.
TEST_F(MainMenus, CloseTakesCtrlWAlsoAfterTheListTookTheKeys) {
  int closes = 0;
  actions.SetHandler(TMainAction::ActFileClose, [&] { ++closes; });
  EXPECT_EQ(menus.CloseKeyAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  CShortCutMngr m;
  m.initShortCutAll();
  TShortCutDispatch dispatch(actions, &m);
  dispatch.setShortCutKey();
  EXPECT_EQ(menus.CloseKeyAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  menus.CloseKeyAction().trigger();
  EXPECT_EQ(closes, 1);
  // Disabled with the action: nothing runs.
  state.doc = false;
  state.documents = 0;
  menus.CloseKeyAction().trigger();
  EXPECT_EQ(closes, 1);
}

// With an empty manager the captions stay unchanged and Save keeps Ctrl+S. With an initialised
// manager every action loses its QAction shortcuts and gets a tab plus the key text in its
// caption; binding again gives identical captions.
TEST_F(MainMenus, BindingTwiceGivesTheSameMenus) {
  const std::vector<std::string> before = AllTexts();
  CShortCutMngr empty;
  TShortCutDispatch dispatch(actions, &empty);
  dispatch.setShortCutKey();
  EXPECT_EQ(AllTexts(), before);
  EXPECT_EQ(actions.Action(TMainAction::ActFileSave).shortcut(),
            QKeySequence(Qt::CTRL | Qt::Key_S));

  CShortCutMngr m;
  m.initShortCutAll();
  dispatch.SetManager(&m);
  dispatch.setShortCutKey();
  const std::vector<std::string> once = AllTexts();
  dispatch.setShortCutKey();
  EXPECT_EQ(AllTexts(), once);
  EXPECT_NE(once, before);
  for (size_t i = 0; i < kMainActionCount; ++i) {
    const QAction& a = actions.Action(TMainAction(i));
    SCOPED_TRACE(a.objectName().toStdString());
    EXPECT_TRUE(a.shortcuts().isEmpty());
    EXPECT_NE(a.text().indexOf(u'\t'), -1);
  }
  uint16_t key = 0;
  uint32_t shift = 0;
  // Id 21 is looked up as the Save entry; its caption must be the base caption, a tab and the key
  // text built from the stored key and shift flags.
  ASSERT_TRUE(m.getKey(21, key, shift));
  EXPECT_EQ(actions.Caption(TMainAction::ActFileSave),
            "上書き保存(&S)\t" + m.getKeyString(m.getIndex(21, key, (shift & ssShift) != 0,
                                                               (shift & ssCtrl) != 0,
                                                               (shift & ssAlt) != 0)));
}

}  // namespace mainMenus_test
