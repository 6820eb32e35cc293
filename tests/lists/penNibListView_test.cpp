/*
 * Exercises TPenNibListView bound to a CPenShapeMngr: each test starts from the default nib
 * collection with a view limited to select, drag and edit-dialog commands that counts its change
 * callbacks. With the alias enabled, the working nib is shown as row 0 and each stored nib moves
 * down one row, so row and collection index differ by one. The tests cover selection across that
 * offset, the rule that one stored nib must remain, the names built from radius and minimum, the
 * radius overlay in icons, the globally installed editors, and copies between two views.
 */
#include "gui/lists/penNibListView.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/lists/penEditors.h"
#include "gui/widgets/uiTextQt.h"
#include "main/brush/penShape.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"

namespace {

// No lvcDelete bit is set here, yet the deletion test calls CanDeleteItem and DeleteItem directly.
constexpr TListViewCommandTypes kNibCommands =
    TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDrag) | QrSetBit(lvcEditDialog));

// The seven default nibs, the current one the first.
class PenNibListTest : public ::testing::Test {
 protected:
  // The Qt application and text layer are set up before any view is built, and the collection is
  // filled before Attach so that the view binds to the finished defaults.
  void SetUp() override {
    testsupport::EnsureQtApp();
    InstallQtUITextLayer();
    ASSERT_TRUE(mngr.makeDefault());
    view = std::make_unique<TPenNibListView>();
    view->SetSupportCommand(kNibCommands);
    view->SetBounds(0, 0, 200, 120);
    view->Attach(&mngr);
    view->SetOnChange([this](TQrListView&) { ++changes; });
  }

  CPenShapeMngr mngr;
  std::unique_ptr<TPenNibListView> view;
  int changes = 0;
};

TEST_F(PenNibListTest, TheWorkingNibComesFirstAndTheSameNibStaysSelected) {
  const int32_t stored = mngr.count();
  ASSERT_GE(stored, 3);
  view->SetSelectIndex(2);
  EXPECT_EQ(mngr.getCurIndex(), 2);
  EXPECT_EQ(view->ItemCount(), stored);

  // Turning the alias on inserts the working nib at row 0, so the stored nib at index 2 is now
  // reported as row 3 while the collection's current index stays 2.
  view->EnableAlias(true);
  EXPECT_EQ(view->ItemCount(), stored + 1);
  EXPECT_EQ(view->GetItemRef(0), &view->AliasRef());
  EXPECT_EQ(view->GetItemRef(1), mngr.getObj(0));
  EXPECT_EQ(view->SelectIndex(), 3);
  EXPECT_EQ(mngr.getCurIndex(), 2);
  EXPECT_EQ(view->GetItemType(0),
            TListViewItemTypes(QrSetBit(lviDisableDrag) | QrSetBit(lviFixedIndex) |
                               QrSetBit(lviFixedName) | QrSetBit(lviFixedValue)));
  EXPECT_EQ(view->GetItemType(1), TListViewItemTypes(QrSetBit(lviFixedName)));

  // Selecting the working nib keeps the collection's current nib.
  view->SetSelectIndex(0);
  // The working nib is not a collection row, so SelectIndex reports -1 while the selected
  // reference is the alias.
  EXPECT_TRUE(view->AliasSelected());
  EXPECT_EQ(view->SelectIndex(), -1);
  EXPECT_EQ(view->GetSelectItemRef(), &view->AliasRef());
  // Copying into the selection then leaves the collection unmodified.
  view->SetSelectItem(*mngr.getObj(4));
  EXPECT_FALSE(view->Modified());
  // With the alias shown, row 2 is stored nib 1; once the alias is turned off the same nib is row
  // 1.
  view->SetSelectIndex(2);
  EXPECT_EQ(mngr.getCurIndex(), 1);
  view->EnableAlias(false);
  EXPECT_EQ(view->SelectIndex(), 1);
}

TEST_F(PenNibListTest, OneStoredNibAlwaysRemains) {
  // The collection is trimmed to two stored nibs, so one deletion leaves the last nib, which can
  // then no longer be deleted in either mode.
  while (mngr.count() > 2)
    ASSERT_TRUE(mngr.deleteShape(mngr.count() - 1));
  view->EnableAlias(true);
  EXPECT_FALSE(view->CanDeleteItem(0));  // the working nib
  EXPECT_TRUE(view->CanDeleteItem(1));
  ASSERT_TRUE(view->DeleteItem(1, true));
  EXPECT_TRUE(view->Modified());
  EXPECT_EQ(view->ItemCount(), 2);
  EXPECT_FALSE(view->CanDeleteItem(1));
  EXPECT_FALSE(view->DeleteItem(1, true));
  EXPECT_EQ(mngr.count(), 1);
  view->EnableAlias(false);
  EXPECT_FALSE(view->CanDeleteItem(0));
}

TEST_F(PenNibListTest, NamesSayRadiusAndMinimum) {
  CPenShapeObj& nib = *mngr.getObj(0);
  nib.setRadiusSingle(12.5f);
  // The expected text uses the same formats as the name: the radius with %0.4g, so 12.5 gives
  // "12.5", and the minimum as a whole percentage.
  EXPECT_EQ(view->GetItemName(0),
            QString::fromUtf8("半径 %1px, 最小 %2%")
                .arg(QString::asprintf("%0.4g", double(nib.GetRealRadius())),
                     QString::asprintf("%0.0f", double(nib.getRadiusMinSingle()) * 100.0)));
  EXPECT_TRUE(view->GetItemName(0).startsWith(QString::fromUtf8("半径 12.5px, 最小 ")));
  TPenNibListView unbound;
  unbound.EnableAlias(true);
  // A view without a collection still shows its working nib, named with the undefined text.
  EXPECT_EQ(unbound.GetItemName(0), QString::fromUtf8("未定義"));
}

// Whether the bottom-right quarter of item i's cell differs between two
// drawings, and whether its top-left quarter does.
struct TQuarterDiff {
  bool BottomRight = false;
  bool TopLeft = false;
};
// The midpoint pixel counts toward the right or lower half. Only differences in the top-left and
// bottom-right quarters are recorded; the other two quarters are ignored.
TQuarterDiff Compare(const TMemoryGraphic& a, const TMemoryGraphic& b, const TRect& cell) {
  TQuarterDiff d;
  const int32_t mx = (cell.Left + cell.Right) / 2;
  const int32_t my = (cell.Top + cell.Bottom) / 2;
  for (int32_t y = cell.Top; y < cell.Bottom; ++y) {
    for (int32_t x = cell.Left; x < cell.Right; ++x) {
      if (a.Seek(x, y)->bgra() == b.Seek(x, y)->bgra()) continue;
      if (x >= mx && y >= my) d.BottomRight = true;
      if (x < mx && y < my) d.TopLeft = true;
    }
  }
  return d;
}

TEST_F(PenNibListTest, ReducedNibsShowTheirRadiusUnlessDrawRadiusIsOff) {
  // Nib 1 does not fit a 25-pixel preview, nib 2 does.
  mngr.getObj(1)->setRadiusSingle(40.0f);
  mngr.getObj(2)->setRadiusSingle(3.0f);
  view->SetListType(lvIconM);
  view->SetSelectIndex(0);
  ASSERT_TRUE(view->DrawRadius());
  view->DrawItems();
  // The image is copied before the setting is toggled so that the two drawings can be compared
  // pixel by pixel.
  const TMemoryGraphic withRadius = view->ListImage();
  view->SetDrawRadius(false);
  view->DrawItems();
  const TMemoryGraphic without = view->ListImage();
  TRect cell;
  view->GetItemRect(1, cell);
  const TQuarterDiff reduced = Compare(withRadius, without, cell);
  EXPECT_TRUE(reduced.BottomRight);
  EXPECT_FALSE(reduced.TopLeft);
  view->GetItemRect(2, cell);
  const TQuarterDiff fitting = Compare(withRadius, without, cell);
  EXPECT_FALSE(fitting.BottomRight);
  EXPECT_FALSE(fitting.TopLeft);
}

// Editors that record the calls and answer as told.
struct RecordingNibEditors final : IPenEditors {
  bool CreatePenMethod(TPenMethodListView&) override { return false; }
  bool EditPenMethod(TPenMethodListView&) override { return false; }
  bool CreatePenNib(TPenNibListView& AView, const CPenShapeObj* ANib) override {
    created = &AView;
    nib = ANib;
    return answer;
  }
  bool EditPenNib(TPenNibListView& AView) override {
    edited = &AView;
    return answer;
  }
  TPenNibListView* created = nullptr;
  TPenNibListView* edited = nullptr;
  const CPenShapeObj* nib = nullptr;
  bool answer = true;
};

TEST_F(PenNibListTest, EditorsAnswerThroughTheInstalledOnesElseFalse) {
  const int32_t count = mngr.count();
  view->SetSelectIndex(2);
  ASSERT_EQ(PenEditors(), nullptr);
  // With no editors installed, every hook and list command answers false and leaves the collection
  // unchanged.
  EXPECT_FALSE(CreatePenNibByEditor(*view, nullptr));
  EXPECT_FALSE(EditPenNibByEditor(*view));
  EXPECT_FALSE(view->CreateItem(true));
  EXPECT_FALSE(view->EditItemValue(2));
  EXPECT_EQ(mngr.count(), count);

  RecordingNibEditors editors;
  // SetPenEditors returns the editors it replaces. Restoring nullptr at the end matters because
  // other tests assert that no editors are installed.
  EXPECT_EQ(SetPenEditors(&editors), nullptr);
  EXPECT_TRUE(view->CreateItem(*mngr.getObj(0), true));
  EXPECT_EQ(editors.created, view.get());
  EXPECT_EQ(editors.nib, mngr.getObj(0));
  EXPECT_TRUE(view->EditItemValue(2));
  EXPECT_EQ(editors.edited, view.get());
  editors.answer = false;
  // The installed editor's answer is passed through as given.
  EXPECT_FALSE(EditPenNibByEditor(*view));
  EXPECT_EQ(SetPenEditors(nullptr), &editors);
  EXPECT_EQ(view->SelectIndex(), 2);
}

TEST_F(PenNibListTest, CopyBetweenListsLandsAtTheDestinationsRow) {
  CPenShapeMngr second;
  ASSERT_TRUE(second.makeDefault());
  TPenNibListView other;
  other.SetSupportCommand(kNibCommands);
  other.Attach(&second);
  other.EnableAlias(true);
  mngr.getObj(3)->setRadiusSingle(17.0f);
  for (int i = 0; i < 3; ++i)
    ASSERT_GE(second.appendShapeDup(*second.getObj(0)), 0);
  const int32_t before = second.count();
  // Row 9 of the destination (stored nib 8) lies past the source's seven
  // rows but inside the destination: the copy lands there.
  ASSERT_TRUE(view->DuplicateItem(other, 9, 3, true));
  EXPECT_EQ(second.count(), before + 1);
  EXPECT_FLOAT_EQ(second.getObj(8)->getRadiusSingle(), 17.0f);
  EXPECT_EQ(other.SelectIndex(), 9);
  // A row the destination lacks appends.
  ASSERT_TRUE(view->DuplicateItem(other, 99, 3, true));
  EXPECT_FLOAT_EQ(second.getObj(second.count() - 1)->getRadiusSingle(), 17.0f);
}

}  // namespace
