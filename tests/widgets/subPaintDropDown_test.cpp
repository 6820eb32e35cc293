/*
 * Tests the drop-down that picks a sub-paint mode. The Fixture puts it in a top-level window and
 * records each mode reported through OnChange. MenuScript opens the menu through the action it is
 * given, records where the menu showed and which item was checked, then picks the item with its id
 * or dismisses the menu. The tests cover the menu's items, ids, separators and check mark, picking
 * a new mode against the checked one or none, and the glyph the control draws with its states.
 * They also cover a drop-down without a parent, which opens no menu.
 */
#include "gui/widgets/subPaintDropDown.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <functional>
#include <string>
#include <vector>

#include "main/ui/airMapLook.h"
#include "main/ui/glyphManager.h"
#include "support/menuPick.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace {

using testsupport::ClickAt;
using testsupport::SendMouse;

struct Fixture {
  testsupport::QtAppFirst app;
  QWidget top;
  TSubPaintDropDown* drop;
  std::vector<TSubPaintMode> changes;
  Fixture() {
    top.setGeometry(100, 100, 200, 100);
    drop = new TSubPaintDropDown(&top);
    drop->setGeometry(10, 10, 40, 30);
    // OnChange passes the base picker type, so the callback casts back to read the new mode.
    drop->OnChange = [this](TItemPicker& s) {
      changes.push_back(static_cast<TSubPaintDropDown&>(s).GetSubPaintMode());
    };
    top.show();
    QCoreApplication::processEvents();
  }
  // This clicks the middle of the 40 x 30 control.
  void Click() { ClickAt(top, drop->mapToGlobal(QPoint(20, 15))); }
};

// Opens the menu by Open and, once it shows, picks the item of the command
// id (by the keyboard, as a user would), or with -1 dismisses it with
// Escape. Writes down where the menu showed and which item was checked.
struct MenuScript {
  // An id of -1 matches no item, so the menu is dismissed instead.
  int id = -1;
  QPoint shownAt;
  // checkedId stays 0 when no item is checked; otherwise it holds the id of the last checked item.
  int checkedId = 0;
  bool shown = false;
  void Run(const std::function<void()>& Open, bool MenuExpected = true) {
    shown = testsupport::PickInNextMenu(
        [this](QMenu& menu) -> QAction* {
          shownAt = menu.pos();
          QAction* target = nullptr;
          for (QAction* a : menu.actions()) {
            if (a->isChecked()) checkedId = a->data().toInt();
            // Separators are skipped, so the target can only be a real item whose data equals id.
            if (!a->isSeparator() && a->data().toInt() == id) target = a;
          }
          return target;
        },
        Open, MenuExpected, MenuExpected ? 3000 : 300);
  }
};

TEST(SubPaintDropDown, MenuListsTheSevenModesWithTheirIdsAndTheCurrentChecked) {
  Fixture f;
  f.drop->SetSubPaintMode(spmDrawRectangle);
  QMenu menu;
  f.drop->BuildMenu(menu);
  std::string layout;
  std::vector<std::string> names;
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) {
      layout += "| ";
      continue;
    }
    layout += std::to_string(a->data().toInt()) + (a->isChecked() ? "* " : " ");
    names.push_back(a->text().toStdString());
  }
  // The ids run from 1000 to 1006 in mode order, split 1 | 3 | 3 by separators. After
  // SetSubPaintMode(spmDrawRectangle), the item at 1004 is the checked one.
  EXPECT_EQ(layout, "1000 | 1001 1002 1003 | 1004* 1005 1006 ");
  const std::vector<std::string> want = {"フリーハンド", "単線描画", "曲線描画",  "複線描画",
                                         "矩形描画",     "楕円描画", "多角形描画"};
  EXPECT_EQ(names, want);
}

TEST(SubPaintDropDown, ChoosingAnotherModeChangesItTheCheckedOneOrNoneChangesNothing) {
  Fixture f;
  struct Case {
    int id;
    TSubPaintMode mode;
    size_t changes;
  };
  // Picking the checked item again leaves the change count at 1, and so does dismissing the menu;
  // picking the locus mode raises it to 2.
  const Case cases[] = {
      {kSubPaintMenuIdBase + spmDrawEllipse, spmDrawEllipse, 1},
      {kSubPaintMenuIdBase + spmDrawEllipse, spmDrawEllipse, 1},  // checked: nothing
      {-1, spmDrawEllipse, 1},                                    // dismissed
      {kSubPaintMenuIdBase + spmDrawLocus, spmDrawLocus, 2},
  };
  for (const Case& c : cases) {
    MenuScript script;
    script.id = c.id;
    // The checked id is read before Run, because picking an item can change the mode.
    const int checked = kSubPaintMenuIdBase + f.drop->GetSubPaintMode();
    script.Run([&f] { f.Click(); });
    ASSERT_TRUE(script.shown);
    EXPECT_EQ(script.checkedId, checked);
    // The menu opens at the control's bottom-left corner; with a height of 30 that is local point
    // (0, 30).
    EXPECT_EQ(script.shownAt, f.drop->mapToGlobal(QPoint(0, 30)));  // below it
    EXPECT_EQ(f.drop->GetSubPaintMode(), c.mode) << c.id;
    EXPECT_EQ(f.changes.size(), c.changes) << c.id;
    // Once the menu has closed, no popup is left behind.
    EXPECT_FALSE(f.drop->GetPopup());
  }
  EXPECT_EQ(f.changes, (std::vector<TSubPaintMode>{spmDrawEllipse, spmDrawLocus}));
}

TEST(SubPaintDropDown, IconIsTheModesGlyphInTheStateOfThePicker) {
  Fixture f;
  f.drop->SetSubPaintMode(spmDrawPolygon);
  EXPECT_EQ(f.changes, std::vector<TSubPaintMode>{spmDrawPolygon});
  // Setting the mode the control already has fires no callback, so there is still only 1 change.
  f.drop->SetSubPaintMode(spmDrawPolygon);
  EXPECT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.drop->GetGlyphState(), gsNone);

  // The work surface is the mode's glyph centred on the icon's back colour.
  auto pixels = [](const TMemoryGraphic& g) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < g.Height(); ++y) {
      for (int32_t x = 0; x < g.Width(); ++x)
        v.push_back(g.Seek(x, y)->bgra());
    }
    return v;
  };
  auto expected = [&f, &pixels](TQrGlyphType glyph) {
    // This builds the expected picture: a surface of the work's size filled with the icon's back
    // colour, with the glyph blended at its centre.
    TMemoryGraphic w(f.drop->GetColors().IconBack);
    EXPECT_TRUE(w.SetSize(f.drop->GetWork().Width(), f.drop->GetWork().Height()));
    (void)w.Clear();
    (void)BlendCentred(w, GlyphManager().GetGlyphs(glyph, gsNone));
    return pixels(w);
  };
  EXPECT_EQ(pixels(f.drop->GetWork()), expected(qgDrawPolygon));
  f.drop->SetSubPaintMode(spmDrawLine);
  EXPECT_EQ(pixels(f.drop->GetWork()), expected(qgDrawLine));
  // This check makes sure the two glyphs really differ, so the comparisons above can tell one mode
  // from another.
  EXPECT_NE(expected(qgDrawLine), expected(qgDrawPolygon));

  // Qt drops a move to where the pointer already is: from outside first.
  SendMouse(f.top, QEvent::MouseMove, Qt::NoButton, f.top.mapToGlobal(QPoint(150, 80)));
  SendMouse(f.top, QEvent::MouseMove, Qt::NoButton, f.drop->mapToGlobal(QPoint(20, 14)));
  // Hovering over the control makes its glyph active, moving away returns it to none, and
  // disabling the control makes it disabled.
  EXPECT_EQ(f.drop->GetGlyphState(), gsActive);
  SendMouse(f.top, QEvent::MouseMove, Qt::NoButton, f.top.mapToGlobal(QPoint(150, 80)));
  EXPECT_EQ(f.drop->GetGlyphState(), gsNone);
  f.drop->setEnabled(false);
  EXPECT_EQ(f.drop->GetGlyphState(), gsDisabled);

  // Without a parent there is no menu to open: nothing changes.
  TSubPaintDropDown orphan;
  orphan.resize(40, 30);
  orphan.show();
  MenuScript script;
  // No menu is expected: the look gives up after a short while.
  script.Run([&orphan] { ClickAt(orphan, orphan.mapToGlobal(QPoint(20, 15))); }, false);
  EXPECT_FALSE(script.shown);
  EXPECT_FALSE(orphan.GetPopup());
  // No menu opened, so the orphan keeps its starting mode, spmDrawLocus.
  EXPECT_EQ(orphan.GetSubPaintMode(), spmDrawLocus);
}

}  // namespace
