/*
 * Exercises TQrListView through a fake list subclass: how each presentation lays out its area,
 * items and scroll bar, what the drawn list image holds pixel by pixel, hit tests, and the
 * mouse-driven commands of select, delete, insert, drag, drop, auto-scroll, double-click, pop-up
 * and check box. Mouse input enters at the top-level window through Qt's own event path, so grabs,
 * double-click handling and widget lookup behave as in use. The fixture places a 120 by 104 fake
 * list at (10, 10) of a shown 420 by 320 widget; with a 2-pixel border its list area runs from 2
 * to 102 vertically. Item colours from FakeItemColor let pixel checks tell which item drew where.
 */
#include "gui/lists/qrListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "fakeList.h"
#include "gui/base/appHooksQt.h"
#include "main/raster/warning.h"
#include "main/ui/appearance.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace qr_list_view_test {
namespace {

using testsupport::TFakeList;
using testsupport::TOtherFakeList;
using testsupport::FakeItemColor;

// ORs the bit of each command into one set; an empty list gives 0, no commands.
constexpr TListViewCommandTypes Cmd(std::initializer_list<TListViewCommandType> cs) {
  TListViewCommandTypes set = 0;
  for (TListViewCommandType c : cs) set = TListViewCommandTypes(set | QrSetBit(c));
  return set;
}

// Mouse input entering at the window, as the platform delivers it.
void Mouse(QWidget& w, QEvent::Type type, QPoint local, Qt::MouseButtons held,
           Qt::MouseButton changed, Qt::KeyboardModifiers mods) {
  // The event is injected at the window with window-local and screen positions, both derived from
  // the widget point through screen coordinates, so points in child widgets land right.
  QWindow* window = w.window()->windowHandle();
  const QPoint screen = w.mapToGlobal(local);
  qt_handleMouseEvent(window, window->mapFromGlobal(screen), QPointF(screen), held, changed, type,
                      mods, testsupport::NextInputTimestamp());
  // Processing at once means each call's effects are visible when it returns.
  QApplication::processEvents();
}
void Press(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
           Qt::MouseButton b = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonPress, p, b, b, mods);
}
void MoveHeld(QWidget& w, QPoint p) {
  // Left held and no button changing is how a drag move arrives.
  Mouse(w, QEvent::MouseMove, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}
void Release(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // After a release no button is held and the left one is the one that changed.
  Mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton, mods);
}
void Click(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Press(w, p, mods);
  Release(w, p, mods);
}
// A point in the middle of row i of 24-pixel rows.
QPoint Row(int32_t i) { return QPoint(30, 2 + 24 * i + 12); }

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before any widget is created.
    testsupport::EnsureQtApp();
    InstallQtAppHooksFeed();
    top = std::make_unique<QWidget>();
    top->setGeometry(300, 200, 420, 320);
    view = new TFakeList(top.get());
    view->SetBounds(10, 10, 120, 104);
    view->SetOnChange([this](TQrListView&) { ++changes; });
    top->show();
    // Waiting for exposure gives the window a handle, which Mouse needs, and valid screen mapping.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
  }
  void TearDown() override {
    // Deleting the top widget deletes the view with it, its Qt child.
    top.reset();
    QApplication::processEvents();
  }

  std::unique_ptr<QWidget> top;
  TFakeList* view = nullptr;
  int changes = 0;
};

// ---- Layout and drawing ----

TEST_F(ListViewTest, PresentationsLayOutTheirAreaItemsAndCompanions) {
  view->SetSupportCommand(Cmd({lvcSelect}));
  view->SetItems({"a", "b", "c"});
  struct Case {
    TListViewType type;
    int32_t innerRight;
    int32_t itemW, itemH, preview;
  };
  // Non-drop presentations end the area at 104, leaving 104 to 118 for the 14-pixel scroll bar;
  // drop presentations hide the bar and reach 108. In every case the preview is 7 smaller than the
  // item height, e.g. 24 gives 17.
  const Case cases[] = {
      {lvIconS, 104, 24, 24, 17},    {lvIconM, 104, 32, 32, 25},   {lvIconL, 104, 48, 48, 41},
      {lvListS, 104, 102, 24, 17},   {lvListM, 104, 102, 32, 25},  {lvListL, 104, 102, 48, 41},
      {lvText, 104, 102, 20, 13},    {lvDrop, 108, 106, 100, 93},  {lvCheckDrop, 108, 106, 100, 93},
      {lvDropMulti, 108, 102, 100, 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    view->SetListType(c.type);
    EXPECT_EQ(view->ListType(), c.type);
    EXPECT_EQ(view->InnerRect().Right, c.innerRight);
    // 104 high minus the 2-pixel border at each edge.
    EXPECT_EQ(view->InnerRect().Bottom, 102);
    EXPECT_EQ(view->GetItemWidth(), c.itemW);
    EXPECT_EQ(view->GetItemHeight(), c.itemH);
    EXPECT_EQ(view->GetPreviewSize(0).x, c.preview);
    EXPECT_EQ(view->VertScroll()->isHidden(), ListTypeIsDrop(c.type));
    // The list image covers only the list area, from x = 2 to the inner right.
    EXPECT_EQ(view->ListImage().Width(), c.innerRight - 2);
    if (!ListTypeIsDrop(c.type)) EXPECT_EQ(view->VertScroll()->geometry(), QRect(104, 2, 14, 100));
  }
}

TEST_F(ListViewTest, EmptyListIsGreyWithoutScrollRangeOrItems) {
  const TMemoryGraphic& image = view->ListImage();
  ASSERT_TRUE(image.GetPrepared());
  // Samples every ninth row and seventh column; the whole empty image is grey text colour.
  for (int32_t y = 0; y < image.Height(); y += 9) {
    for (int32_t x = 0; x < image.Width(); x += 7) {
      ASSERT_EQ(*image.Seek(x, y), SysColor32GrayText) << x << "," << y;
    }
  }
  EXPECT_FALSE(view->ScrollBarState().Enabled);
  EXPECT_FALSE(view->VertScroll()->isEnabled());
  EXPECT_EQ(view->VertScroll()->minimum(), 0);
  EXPECT_EQ(view->VertScroll()->maximum(), 0);
  // The probe range reaches beyond the view on each side; nothing there maps to an item.
  for (int32_t y = -2; y < 110; y += 5) {
    for (int32_t x = -2; x < 125; x += 6) EXPECT_EQ(view->GetIndexAt(x, y), -1);
  }
  EXPECT_EQ(view->GetAreaType(30, 30), lvaEmpty);
  EXPECT_EQ(view->GetAreaType(1, 30), lvaOutside);
  // x = 110 lies in the scroll bar's column, 104 to 118, which counts as outside.
  EXPECT_EQ(view->GetAreaType(110, 30), lvaOutside);  // the scroll bar's place
}

TEST_F(ListViewTest, HundredPixelsOfRowsShowFiveAndScrollOneMore) {
  view->SetSupportCommand(Cmd({lvcSelect}));
  view->SetItems({"a", "b", "c", "d", "e"});
  // One column of full-width rows, five rows high.
  EXPECT_EQ(view->GetGridSize().x, 1);
  EXPECT_EQ(view->GetGridSize().y, 5);
  const TListScrollBarState& s = view->ScrollBarState();
  EXPECT_TRUE(s.Enabled);
  EXPECT_EQ(s.Max, 5);
  EXPECT_EQ(s.Page, 5);
  // The state counts the rows touched by the 100-pixel area, five, while the QScrollBar holds only
  // the one position of real scrolling, four whole 24-pixel rows showing at a time.
  EXPECT_EQ(view->VertScroll()->maximum(), 1);
  EXPECT_EQ(view->VertScroll()->pageStep(), 5);
  // Selecting the fifth row scrolls by one so it shows whole.
  ASSERT_TRUE(view->SelectItem(4, true));
  EXPECT_EQ(s.Position, 1);
  EXPECT_EQ(view->VertScroll()->value(), 1);
  // The fifth row now stands whole above the list area's bottom.
  TRect r;
  view->GetItemRect(4, r);
  // In list-area coordinates row 4 starts at 4 * 24 = 96; one row scrolled brings it to 72..96,
  // inside the 100-pixel area.
  EXPECT_EQ(r.Top, 72);
  EXPECT_EQ(r.Bottom, 96);
  EXPECT_EQ(*view->ListImage().Seek(5, 80), FakeItemColor(4));
  // The user's scroll bar moves the rows.
  view->VertScroll()->setValue(0);
  EXPECT_EQ(s.Position, 0);
  EXPECT_EQ(*view->ListImage().Seek(5, 10), FakeItemColor(0));
}

TEST_F(ListViewTest, ExactlyFilledRowsScrollOnlyWithAppend) {
  // The rows fill the area with nothing hidden, so there is nothing to scroll.
  view->SetBounds(10, 10, 120, 99);  // 95 px: four rows of 24 exactly
  view->SetItems({"a", "b", "c", "d"});
  EXPECT_FALSE(view->ScrollBarState().Enabled);
  // Append needs a slot after the last item, which no longer fits, so the recomputed state enables
  // one position of scrolling.
  view->SetSupportCommand(Cmd({lvcAppend}));
  view->UpdateDisplayPosition(true);
  EXPECT_TRUE(view->ScrollBarState().Enabled);
  EXPECT_EQ(view->ScrollBarState().Max, 4);
  EXPECT_EQ(view->ScrollBarState().Page, 4);
  EXPECT_EQ(view->VertScroll()->maximum(), 1);
}

TEST_F(ListViewTest, PresentationOutsideTheSupportedOnesIsIgnored) {
  // Supports only the small and medium list presentations and starts in medium.
  auto* narrow = new TFakeList(top.get(), TListViewTypes(QrSetBit(lvListS) | QrSetBit(lvListM)),
                               lvListM);
  narrow->SetBounds(150, 10, 120, 104);
  narrow->SetItems({"a", "b"});
  const TRect inner = narrow->InnerRect();
  narrow->SetListType(lvIconL);
  narrow->SetListType(lvDrop);
  // Unsupported presentations leave type, area and scroll bar as they were.
  EXPECT_EQ(narrow->ListType(), lvListM);
  EXPECT_EQ(narrow->InnerRect().Right, inner.Right);
  EXPECT_EQ(narrow->GetItemHeight(), 32);
  EXPECT_FALSE(narrow->VertScroll()->isHidden());
  narrow->SetListType(lvListS);
  EXPECT_EQ(narrow->GetItemHeight(), 24);
}

TEST_F(ListViewTest, BottomUpRowsPutItemZeroAtTheBottom) {
  // Bottom-up order puts item 0 in the lowest of the three rows (list y 48..72) and item 2 at the
  // top (0..24).
  view->AssignDirection(lvdBottomUp);
  view->SetItems({"a", "b", "c"});
  EXPECT_EQ(view->GetIndexAt(30, 2 + 60), 0);
  EXPECT_EQ(view->GetIndexAt(30, 2 + 10), 2);
  EXPECT_EQ(*view->ListImage().Seek(5, 48 + 10), FakeItemColor(0));
  EXPECT_EQ(*view->ListImage().Seek(5, 10), FakeItemColor(2));
  // View y 2 + 48 is the boundary between items 1 and 0, gap 1; points below item 0 are all gap 0.
  EXPECT_EQ(view->GetInsertIndexAt(30, 2 + 48), 1);
  EXPECT_EQ(view->GetInsertIndexAt(30, 2 + 75), 0);
  // Far below the bottom row is still the bottom gap.
  EXPECT_EQ(view->GetInsertIndexAt(30, 2 + 97), 0);
  EXPECT_EQ(view->DropIndex(), 0);
}

TEST_F(ListViewTest, StripThatDoesNotFitShowsTheSelectedItemWholeAndSliversSelect) {
  view->SetSupportCommand(Cmd({lvcSelect}));
  view->SetListType(lvDropMulti);
  // 26 pixels high leaves a 22-pixel strip; twelve 24-pixel items need 288, far more than fits.
  view->SetBounds(10, 10, 120, 26);  // list area 106 x 22, items 24 x 22
  view->SetItems({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
  ASSERT_EQ(view->GetDisplayCapacity(), 7);
  ASSERT_TRUE(view->SelectItem(5, true));
  EXPECT_EQ(view->DisplayFirst(), 0);
  const TMemoryGraphic& image = view->ListImage();
  TRect k;
  // The selected item gets its full 24 pixels, the others share what is left.
  view->GetStripItemRect(5, k);
  EXPECT_EQ(k.Right - k.Left, 24);
  // Every column of the selected item's preview shows it, bright.
  for (int32_t x = k.Left + 1; x < k.Right - 1; ++x) {
    // The image starts at view x = 2, hence x - 2; y = 11 is the strip's middle.
    EXPECT_EQ(*image.Seek(x - 2, 11), FakeItemColor(5)) << x;
  }
  // The others show only slivers, darkened.
  TRect sliver;
  view->GetStripItemRect(2, sliver);
  ASSERT_LT(sliver.Right - sliver.Left, 24);
  ASSERT_GT(sliver.Right - sliver.Left, 2);
  const int32_t mid = (sliver.Left + sliver.Right) / 2;
  // A sliver's middle pixel is darkened, so it differs from the item's plain colour, yet still
  // hit-tests to that item.
  EXPECT_NE(*image.Seek(mid - 2, 11), FakeItemColor(2));
  EXPECT_EQ(view->GetIndexAt(mid, 11), 2);
  // Clicking a sliver selects it, and the redraw gives that item its full width.
  Click(*view, QPoint(mid, 11));
  EXPECT_EQ(view->SelectIndex(), 2);
  view->GetStripItemRect(2, k);
  EXPECT_EQ(k.Right - k.Left, 24);
  EXPECT_EQ(*image.Seek(k.Left + 5 - 2, 11), FakeItemColor(2));
}

TEST_F(ListViewTest, DropFieldShowsAndKeepsTheSelectedItem) {
  view->SetSupportCommand(Cmd({lvcSelect}));
  view->SetListType(lvDrop);
  view->SetItems({"a", "b", "c", "d", "e"});
  ASSERT_TRUE(view->SelectItem(3, true));
  // The drop field shows the selected item as its first displayed one.
  EXPECT_EQ(view->DisplayFirst(), 3);
  EXPECT_EQ(*view->ListImage().Seek(50, 50), FakeItemColor(3));
  // A press on the field finds the item it shows, not a neighbour.
  Click(*view, QPoint(50, 50));
  EXPECT_EQ(view->SelectIndex(), 3);
  // x = 112 lies beyond the drop presentation's inner right of 108, on the drop button.
  EXPECT_EQ(view->GetAreaType(112, 50), lvaDropButton);
  // Emptied, the field shows no item any more, not the last one it drew.
  view->SetItems({});
  EXPECT_EQ(*view->ListImage().Seek(50, 50), SysColor32GrayText);
}

TEST_F(ListViewTest, DisabledViewIsVeiledAndTakesNoPress) {
  view->SetSupportCommand(Cmd({lvcSelect}));
  view->SetItems({"a", "b", "c"});
  ASSERT_TRUE(view->SelectItem(0, true));
  changes = 0;
  // Image y 34 lies in item 1's row, 24..48, so the pixel before disabling is item 1's colour.
  const TColor32 before = *view->ListImage().Seek(5, 24 + 10);
  EXPECT_EQ(before, FakeItemColor(1));
  view->setEnabled(false);
  const TColor32 menu = SysColor32Menu;
  // The veil is the menu colour at alpha 127, blended at 127/255 into each channel while the
  // pixel's alpha stays.
  const TColor32 veil = MakeColor32(menu.r, menu.g, menu.b, 127);
  const TColor32 veiled = *view->ListImage().Seek(5, 24 + 10);
  EXPECT_EQ(veiled.r, LerpByteSingle(before.r, veil.r, 127.0f / 255.0f));
  EXPECT_EQ(veiled.b, LerpByteSingle(before.b, veil.b, 127.0f / 255.0f));
  EXPECT_EQ(veiled.a, before.a);
  // A disabled view rejects hits, so the click neither selects nor notifies.
  EXPECT_FALSE(view->HitTest(Row(1)));
  Click(*view, Row(1));
  EXPECT_EQ(view->SelectIndex(), 0);
  EXPECT_EQ(changes, 0);
}

// ---- Interaction ----

TEST_F(ListViewTest, PressesRunTheModifierCommands) {
  struct Case {
    const char* what;
    TListViewCommandTypes commands;
    Qt::KeyboardModifiers mods;
    TListViewItemTypes lockOfB;
    const char* after;
    int32_t selected;
  };
  // Each case presses item 1 with modifiers: delete needs lvcDelete and no fixed-index lock;
  // ctrl+shift inserts a copy before the item; Alt runs nothing.
  const Case cases[] = {
      {"plain press selects", Cmd({lvcSelect}), Qt::NoModifier, 0, "abc", 1},
      {"ctrl deletes", Cmd({lvcSelect, lvcDelete}), Qt::ControlModifier, 0, "ac", -1},
      {"ctrl without delete", Cmd({lvcSelect}), Qt::ControlModifier, 0, "abc", -1},
      {"fixed index is not deleted", Cmd({lvcDelete}), Qt::ControlModifier,
       TListViewItemTypes(QrSetBit(lviFixedIndex)), "abc", -1},
      {"ctrl+shift inserts a copy in front", Cmd({lvcSelect, lvcInsert}),
       Qt::ControlModifier | Qt::ShiftModifier, 0, "abbc", -1},
      // The base PutItem would replace the item by itself: nothing.
      {"shift with the base put", Cmd({lvcSelect, lvcReplace}), Qt::ShiftModifier, 0, "abc", -1},
      {"alt", Cmd({lvcSelect, lvcDelete, lvcInsert, lvcReplace}), Qt::AltModifier, 0, "abc", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TFakeList& v = *view;
    v.SetSupportCommand(c.commands);
    v.SetItems({"a", "b", "c"});
    // The view is reused across cases, so locks are cleared each time.
    v.Locks.clear();
    if (c.lockOfB != 0) v.Locks[1] = c.lockOfB;
    WarningCollector warnings;
    Click(v, Row(1), c.mods);
    EXPECT_EQ(v.Joined(), QString::fromUtf8(c.after));
    if (c.selected >= 0) EXPECT_EQ(v.SelectIndex(), c.selected);
    // Whatever the command, the pressed item becomes the last index.
    EXPECT_EQ(v.LastIndex(), 1);
    // Presses refused by rule or by a missing command raise no warning.
    EXPECT_EQ(warnings.count(), 0);
  }
}

TEST_F(ListViewTest, RefusedAppendWarns) {
  view->SetSupportCommand(Cmd({lvcSelect, lvcAppend}));
  view->SetItems({"a", "b"});
  WarningCollector warnings;
  // y = 90 lies below the two rows, which end at view y 50, in the empty area where append is
  // offered; the fake refuses it and the view warns once.
  Click(*view, QPoint(30, 90));
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "操作に失敗しました");
  EXPECT_EQ(view->Joined(), "ab");
  // Without lvcAppend the empty area does nothing.
  view->SetSupportCommand(Cmd({lvcSelect}));
  Click(*view, QPoint(30, 90));
  // The count stays at 1: the second click produced no warning.
  EXPECT_EQ(warnings.count(), 1);
}

TEST_F(ListViewTest, DragStartsOnlyWhenThePointerLeavesThePressedCell) {
  view->SetSupportCommand(Cmd({lvcSelect, lvcDrag}));
  view->SetItems({"a", "b", "c", "d"});
  // Pressing arms a drag but does not start one.
  Press(*view, QPoint(30, 30));  // cell (0, 1) of 102 x 24
  EXPECT_TRUE(view->IsDown());
  // Within the pressed cell the pointer may move without starting a drag.
  MoveHeld(*view, QPoint(33, 47));
  EXPECT_FALSE(view->Dragging());
  EXPECT_FALSE(view->IsDragging());
  // The first move into another cell starts it; hints turn off and the auto-scroll timer runs.
  MoveHeld(*view, QPoint(33, 48));  // one pixel across: cell (0, 2)
  EXPECT_TRUE(view->Dragging());
  EXPECT_TRUE(view->IsDragging());
  EXPECT_FALSE(view->ShowHint());
  EXPECT_TRUE(view->ScrollTimerEnabled());
  // Releasing ends the drag, stops the timer and turns hints back on.
  Release(*view, QPoint(33, 48));
  EXPECT_FALSE(view->Dragging());
  EXPECT_FALSE(view->IsDragging());
  EXPECT_FALSE(view->IsDown());
  EXPECT_FALSE(view->ScrollTimerEnabled());
  EXPECT_TRUE(view->ShowHint());
  // Without lvcDrag nothing drags.
  view->SetSupportCommand(Cmd({lvcSelect}));
  Press(*view, QPoint(30, 30));
  MoveHeld(*view, QPoint(30, 80));
  EXPECT_FALSE(view->Dragging());
  Release(*view, QPoint(30, 80));
}

TEST_F(ListViewTest, DraggingReordersWithinTheView) {
  // 150 pixels high gives a 146-pixel area, room for all five 24-pixel rows.
  view->SetBounds(10, 10, 120, 150);  // all five rows in view
  view->SetSupportCommand(Cmd({lvcSelect, lvcDrag, lvcDrop}));
  struct Case {
    const char* what;
    int32_t pressY, dropY;
    const char* after;
    int32_t selected;
  };
  // Dropping into the gap just before or after the dragged item is refused and keeps the order;
  // otherwise the selection follows the item, e.g. a into gap 4 leaves it at index 3 once the
  // source is gone.
  const Case cases[] = {
      // Gaps 2 and 3 lie directly before and after item 2.
      {"2 to gap 2", 62, 40, "abcde", 2},
      {"2 to gap 3", 62, 73, "abcde", 2},
      {"0 to gap 4", 14, 90, "bcdae", 3},
      {"4 to gap 1", 110, 20, "aebcd", 1},
      {"1 to the end", 38, 135, "acdeb", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->SetItems({"a", "b", "c", "d", "e"});
    Press(*view, QPoint(30, c.pressY));
    MoveHeld(*view, QPoint(30, c.dropY));
    ASSERT_TRUE(view->Dragging());
    // The refused cases are exactly those expecting the original order.
    const bool refused = QString::fromUtf8(c.after) == "abcde";
    EXPECT_EQ(view->LastAccept(), !refused);
    Release(*view, QPoint(30, c.dropY));
    EXPECT_EQ(view->Joined(), QString::fromUtf8(c.after));
    EXPECT_EQ(view->SelectIndex(), c.selected);
    // An accepted drop clears the drop index to -1.
    if (!refused) EXPECT_EQ(view->DropIndex(), -1);
    EXPECT_FALSE(view->IsDragging());
  }
}

// A move is a copy followed by the delete of the source: when either step is
// refused the move answers false and the items stand as they did.
TEST_F(ListViewTest, RefusedMoveLeavesTheItemsAsTheyWere) {
  struct Case {
    const char* what;
    bool refuseCopy;
    int32_t refuseDeletes;
    int32_t dst, src;
  };
  const Case cases[] = {
      {"copy refused", true, 0, 3, 0},
      {"delete refused, moving down", false, 1, 3, 0},
      {"delete refused, moving up", false, 1, 0, 3},
  };
  view->SetSupportCommand(Cmd({lvcSelect}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->SetItems({"a", "b", "c", "d"});
    ASSERT_TRUE(view->SelectItem(1, true));
    view->RefuseCopies = c.refuseCopy;
    view->RefuseDeletes = c.refuseDeletes;
    // Copy then delete: either refusal makes MoveItem false with items and selection unchanged.
    EXPECT_FALSE(view->MoveItem(c.dst, c.src, true));
    EXPECT_EQ(view->Joined(), "abcd");
    EXPECT_EQ(view->SelectIndex(), 1);
    EXPECT_EQ(view->RefuseDeletes, 0);
  }
  view->RefuseCopies = false;
  // dst is a gap in the original list: copying a into gap 3 gives abcad, deleting index 0 gives
  // bcad.
  ASSERT_TRUE(view->MoveItem(3, 0, true));
  EXPECT_EQ(view->Joined(), "bcad");
}

TEST_F(ListViewTest, RefusedReplaceLeavesTheItemsAsTheyWere) {
  view->SetSupportCommand(Cmd({lvcSelect}));
  view->SetItems({"a", "b", "c", "d"});
  ASSERT_TRUE(view->SelectItem(1, true));
  view->RefuseDeletes = 1;
  // Replace also deletes, so a refused delete leaves everything unchanged.
  EXPECT_FALSE(view->ReplaceItem(2, 0, true));
  EXPECT_EQ(view->Joined(), "abcd");
  EXPECT_EQ(view->SelectIndex(), 1);
  // Item 0 is copied over item 2, giving abad, and the selection moves to 2.
  ASSERT_TRUE(view->ReplaceItem(2, 0, true));
  EXPECT_EQ(view->Joined(), "abad");
  EXPECT_EQ(view->SelectIndex(), 2);
}

TEST_F(ListViewTest, DragCopiesBetweenViewsOfOneClassOnly) {
  view->SetSupportCommand(Cmd({lvcSelect, lvcDrag, lvcDrop}));
  view->SetItems({"a", "b", "c"});
  auto* same = new TFakeList(top.get());
  same->SetBounds(150, 10, 120, 104);
  same->SetSupportCommand(Cmd({lvcSelect, lvcDrop}));
  same->SetItems({"x", "y"});
  auto* other = new TOtherFakeList(top.get());
  other->SetBounds(280, 10, 120, 104);
  other->SetSupportCommand(Cmd({lvcSelect, lvcDrop}));
  other->SetItems({"x", "y"});
  same->show();
  other->show();
  // The drag starts inside the source by moving to the next row, then goes to the target; target
  // points are mapped through screen coordinates into the source, which holds the mouse.
  const auto dragTo = [&](QWidget& target, QPoint p) {
    Press(*view, Row(1));
    MoveHeld(*view, Row(2));  // the drag starts inside the source
    MoveHeld(*view, view->mapFromGlobal(target.mapToGlobal(p)));
    Release(*view, view->mapFromGlobal(target.mapToGlobal(p)));
  };
  // Same class: b is copied into gap 1 of the target, which selects it, and the source keeps its
  // items.
  dragTo(*same, QPoint(30, 26));  // gap 1
  EXPECT_EQ(same->Joined(), "xby");
  EXPECT_EQ(same->SelectIndex(), 1);
  EXPECT_EQ(view->Joined(), "abc");
  EXPECT_FALSE(same->IsDragging());
  // A view of another class refuses the drop.
  dragTo(*other, QPoint(30, 26));
  EXPECT_EQ(other->Joined(), "xy");
  EXPECT_EQ(view->Joined(), "abc");
  // A target without lvcDrop refuses.
  same->SetSupportCommand(Cmd({lvcSelect}));
  dragTo(*same, QPoint(30, 26));
  EXPECT_EQ(same->Joined(), "xby");
}

TEST_F(ListViewTest, AutoScrollRunsOnTheToolkitClock) {
  // A manual clock starting at 1000 makes the timer's firing depend only on Advance.
  TManualClock clock(1000);
  view->SetSupportCommand(Cmd({lvcSelect, lvcDrag, lvcDrop}));
  std::vector<QString> items;
  for (int i = 0; i < 20; ++i) items.push_back(QString::number(i));
  view->SetItems(items);
  Press(*view, Row(1));
  // y = 95 is 7 pixels above the list area's bottom at 102, inside the auto-scroll zone.
  MoveHeld(*view, QPoint(30, 95));  // 7 pixels above the list area's bottom
  ASSERT_TRUE(view->ScrollTimerEnabled());
  EXPECT_EQ(view->ScrollTimerInterval(), 500u);
  // 499 milliseconds is one short of the 500-millisecond first interval, so nothing scrolls yet.
  clock.Advance(499);
  view->ScrollTimerPoll();
  EXPECT_EQ(view->ScrollBarState().Position, 0);
  clock.Advance(1);
  view->ScrollTimerPoll();
  EXPECT_EQ(view->ScrollBarState().Position, 1);
  // After the first step the interval follows the distance to the edge: 7 * 480 / 23 = 146 in
  // integer arithmetic, plus 90 gives 236.
  EXPECT_EQ(view->ScrollTimerInterval(), 7u * 480u / 23u + 90u);
  clock.Advance(236);
  view->ScrollTimerPoll();
  EXPECT_EQ(view->ScrollBarState().Position, 2);
  // Away from both edges the timer stops.
  MoveHeld(*view, QPoint(30, 60));
  clock.Advance(236);
  view->ScrollTimerPoll();
  EXPECT_FALSE(view->ScrollTimerEnabled());
  EXPECT_EQ(view->ScrollBarState().Position, 2);
  Release(*view, QPoint(30, 60));
}

TEST_F(ListViewTest, DoubleClickOpensTheValueEditorOnlyByTheRules) {
  struct Case {
    const char* what;
    TListViewCommandTypes commands;
    QPoint second;
    Qt::KeyboardModifiers mods;
    TListViewItemTypes lock;
    int32_t opened;
  };
  // View y 47 is inside item 1, so the first click and the double-click land there.
  const QPoint first(30, 47);  // item 1
  // Only the same item, plainly or with Alt, opens the editor, and only with lvcEditDialog and no
  // fixed-value lock; y = 51 is another item.
  const Case cases[] = {
      {"same item", Cmd({lvcSelect, lvcEditDialog}), first, Qt::NoModifier, 0, 1},
      {"alt", Cmd({lvcSelect, lvcEditDialog}), first, Qt::AltModifier, 0, 1},
      {"another item", Cmd({lvcSelect, lvcEditDialog}), QPoint(30, 51), Qt::NoModifier, 0, 0},
      {"ctrl", Cmd({lvcSelect, lvcEditDialog}), first, Qt::ControlModifier, 0, 0},
      {"shift", Cmd({lvcSelect, lvcEditDialog}), first, Qt::ShiftModifier, 0, 0},
      {"fixed value", Cmd({lvcSelect, lvcEditDialog}), first, Qt::NoModifier,
       TListViewItemTypes(QrSetBit(lviFixedValue)), 0},
      {"no editor command", Cmd({lvcSelect}), first, Qt::NoModifier, 0, 0},
      {"empty area", Cmd({lvcSelect, lvcEditDialog}), QPoint(30, 90), Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->SetSupportCommand(c.commands);
    view->SetItems({"a", "b", "c"});
    view->Locks.clear();
    if (c.lock != 0) view->Locks[1] = c.lock;
    view->EditValueCalls = 0;
    Click(*view, first);
    const QPoint screen = view->mapToGlobal(c.second);
    // The double-click goes straight to the view, positioned at the case's second point with its
    // modifiers.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(c.second), QPointF(screen),
                    Qt::LeftButton, Qt::LeftButton, c.mods);
    QApplication::sendEvent(view, &dbl);
    // The release ends the press started by the double-click.
    Release(*view, c.second, c.mods);
    EXPECT_EQ(view->EditValueCalls, c.opened);
    if (c.opened > 0) EXPECT_EQ(view->EditValueIndex, 1);
  }
}

// A preset pop-up whose list shares the view's selection.
class TFakePopup : public TListPopupForm {
 public:
  // Sharing the selection pointer with the field makes the pop-up's list and the field read and
  // write one index.
  TFakePopup(std::shared_ptr<int32_t> Selection, const std::vector<QString>& Items) {
    auto* list = new TFakeList(this);
    list->SharedSelection = std::move(Selection);
    list->SetSupportCommand(Cmd({lvcSelect}));
    list->SetBounds(0, 0, 120, 104);
    list->SetItems(Items);
    FListView = list;
    // The selection at creation is recorded as the index a cancel gives back.
    FOldIndex = *list->SharedSelection;
    resize(120, 104);
  }
  void End(TModalResult Result) {
    // Sets the result before closing, as a modal button would, so the close sees it.
    FState.PopupResult = Result;
    ClosePopup();
  }
};

class TPopupFakeList : public TFakeList {
 public:
  using TFakeList::TFakeList;
  bool CreatePopupForm() override {
    // A second pop-up is refused while one exists.
    if (FPopupForm) return false;
    FPopupForm = std::make_unique<TFakePopup>(SharedSelection, Items);
    return true;
  }
};

TEST_F(ListViewTest, PopupCancelRestoresTheSelectionAndAcceptKeepsIt) {
  auto* field = new TPopupFakeList(top.get(), TListViewTypes(QrSetBit(lvDrop)), lvDrop);
  field->SetBounds(150, 10, 120, 24);
  field->SharedSelection = std::make_shared<int32_t>(1);
  field->SetSupportCommand(Cmd({lvcSelect}));
  field->SetItems({"a", "b", "c", "d"});
  field->show();
  int fieldChanges = 0;
  field->SetOnChange([&](TQrListView&) { ++fieldChanges; });
  // The drop button lies just past the inner right of the drop presentation.
  const QPoint button(field->InnerRect().Right + 4, 10);
  ASSERT_EQ(field->GetAreaType(button.x(), button.y()), lvaDropButton);

  for (const TModalResult result : {mrCancel, mrOk}) {
    SCOPED_TRACE(result);
    *field->SharedSelection = 1;
    Click(*field, button);
    auto* popup = static_cast<TFakePopup*>(field->PopupForm());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->OldIndex(), 1);
    fieldChanges = 0;
    // Selecting in the pop-up's list changes the field at once and notifies its owner.
    ASSERT_TRUE(popup->ListView()->SelectItem(3, true));
    EXPECT_EQ(field->SelectIndex(), 3);
    EXPECT_GE(fieldChanges, 1);  // the pop-up's choice reaches the view at once
    fieldChanges = 0;
    popup->End(result);
    // Cancel gives back the recorded index 1, OK keeps 3; both notify, and the field drops its
    // pop-up.
    EXPECT_EQ(field->SelectIndex(), result == mrOk ? 3 : 1);
    EXPECT_GE(fieldChanges, 1);
    EXPECT_EQ(field->PopupForm(), nullptr);
    QApplication::processEvents();
    // The closed pop-up is deleted before the next round opens a new one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ListViewTest, CheckBoxTogglesAndFiresOnChange) {
  auto* check = new TFakeList(top.get(), TListViewTypes(QrSetBit(lvCheckDrop)), lvCheckDrop);
  check->SetBounds(150, 10, 120, 24);
  check->SetItems({"a"});
  check->show();
  int checks = 0;
  check->SetOnChange([&](TQrListView&) { ++checks; });
  const TRect box = check->CheckRect();
  ASSERT_FALSE(ListRectEmpty(box));
  // The check box sits one pixel inside the area's left edge.
  EXPECT_EQ(box.Left, check->InnerRect().Left + 1);
  Click(*check, QPoint(box.Left + 2, box.Top + 2));
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(checks, 1);
  // Setting the value it already has fires no change, unlike SetModified and SetSelectIndex.
  check->SetChecked(true);  // unchanged: no event
  EXPECT_EQ(checks, 1);
}

TEST_F(ListViewTest, HintNamesTheItemOrSaysUndefined) {
  view->SetItems({"", "pen"});
  Mouse(*view, QEvent::MouseMove, Row(0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // An empty name gives the undefined placeholder; the part before the bar is the short hint.
  EXPECT_EQ(view->GetHint(), QString::fromUtf8("(未定義)|クリック: [ (未定義) ] を選択"));
  EXPECT_EQ(GetShortHint(view->GetHint()), QString::fromUtf8("(未定義)"));
  Mouse(*view, QEvent::MouseMove, Row(1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(view->GetHint(), QString::fromUtf8("pen|クリック: [ pen ] を選択"));
  Mouse(*view, QEvent::MouseMove, QPoint(30, 90), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // Over the empty area there is no hint.
  EXPECT_TRUE(view->GetHint().isEmpty());
}

TEST_F(ListViewTest, ModifiedFlagFiresOnEveryWrite) {
  int modified = 0;
  view->SetOnModified([&](TQrListView&) { ++modified; });
  // Both writes notify although the second changes nothing.
  view->SetModified(true);
  view->SetModified(true);
  EXPECT_TRUE(view->Modified());
  EXPECT_EQ(modified, 2);
}

TEST_F(ListViewTest, SelectIndexFiresOnChangeAlsoWhenUnchanged) {
  view->SetSupportCommand(Cmd({lvcSelect}));
  view->SetItems({"a", "b"});
  changes = 0;
  // Setting the same index twice notifies twice; the out-of-range 7 is ignored without
  // notification.
  view->SetSelectIndex(1);
  view->SetSelectIndex(1);
  view->SetSelectIndex(7);  // invalid: ignored
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(view->SelectIndex(), 1);
  // Without lvcSelect there is no selection, only the last item.
  view->SetSupportCommand(0);
  // Without lvcSelect there is no selection; setting an index only records it as the last index.
  EXPECT_EQ(view->SelectIndex(), -1);
  view->SetSelectIndex(0);
  EXPECT_EQ(view->LastIndex(), 0);
}

}  // namespace
}  // namespace qr_list_view_test
