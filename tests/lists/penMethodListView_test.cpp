#include "gui/lists/penMethodListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "fakeList.h"
#include "gui/lists/penEditors.h"
#include "gui/widgets/uiTextQt.h"
#include "main/brush/penMethod.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"

namespace {

// A narrow literal must not reach the Boolean overload as true.
template <class V>
concept TakesNarrowName = requires(V& v) { v.SetAliasParam(ppItemName, "x"); };
template <class V>
concept TakesWideName = requires(V& v) { v.SetAliasParam(ppItemName, u"x"); };
static_assert(!TakesNarrowName<TPenMethodListView>);
static_assert(TakesWideName<TPenMethodListView>);

constexpr TListViewCommandTypes kToolWindowBrushCommands =
    TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcDelete) | QrSetBit(lvcDrag) |
                          QrSetBit(lvcDrop) | QrSetBit(lvcEditDialog));

// The default collection (one brush of each paint mode from pmPencil3 on)
// with two more pencil brushes and one more eraser brush of version 5, each
// named after its place among its kind.
class PenMethodListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    InstallQtUITextLayer();
    ASSERT_TRUE(mngr.makeDefault());
    Name(pmPencil5, 0, u"P0");
    Name(pmEraser5, 0, u"E0");
    for (const char16_t* n : {u"P1", u"P2"})
      AppendCopy(pmPencil5, n);
    AppendCopy(pmEraser5, u"E1");
    mngr.SetModified(false);
    view = std::make_unique<TPenMethodListView>();
    view->SetSupportCommand(kToolWindowBrushCommands);
    view->SetBounds(0, 0, 200, 160);
    view->Attach(&mngr, nullptr);
    view->SetOnChange([this](TQrListView&) { ++changes; });
    view->SetOnChangePaintMode([this](TQrListView&) { ++typeChanges; });
  }

  int32_t IndexOf(TPaintMode pm, int32_t nth) const {
    for (int32_t i = 0; i < mngr.count(); ++i) {
      TPaintMode m;
      if (mngr.getObj(i)->getPaintMode(m) && m == pm && nth-- == 0) return i;
    }
    return -1;
  }
  void Name(TPaintMode pm, int32_t nth, const char16_t* name) {
    mngr.getObj(IndexOf(pm, nth))->setName(name);
  }
  void AppendCopy(TPaintMode pm, const char16_t* name) {
    const int32_t i = mngr.appendMethodDup(*mngr.getObj(IndexOf(pm, 0)));
    ASSERT_GE(i, 0);
    mngr.getObj(i)->setName(name);
  }
  std::u16string CurrentName() const { return mngr.getCurObj()->getName(); }

  CPenMethodMngr mngr;
  std::unique_ptr<TPenMethodListView> view;
  int changes = 0;
  int typeChanges = 0;
};

TEST_F(PenMethodListTest, FilterByTypeRemembersTheRowOfEachType) {
  view->ShowAllMethods(false);
  view->ChangePaintMode(pmPencil5);
  ASSERT_EQ(view->ItemCount(), 3);
  EXPECT_EQ(view->GetItemName(0), "P0");
  EXPECT_EQ(view->GetItemName(2), "P2");
  EXPECT_FALSE(view->IsValidIndex(3));

  view->SetSelectIndex(2);
  EXPECT_EQ(mngr.getCurIndex(), IndexOf(pmPencil5, 2));
  EXPECT_EQ(view->LastIndex(), 2);

  // Switching to the erasers loads the eraser selected there into the
  // working copy.
  typeChanges = 0;
  view->ChangePaintMode(pmEraser5);
  EXPECT_EQ(typeChanges, 1);
  EXPECT_EQ(view->PenMtdType(), pmtEraser5);
  EXPECT_EQ(view->SelectIndex(), 0);
  EXPECT_EQ(CurrentName(), u"E0");
  EXPECT_EQ(view->AliasPaintParam().FMode, pmEraser5);
  EXPECT_EQ(view->AliasPaintParam().FItemName, u"E0");
  view->SetSelectIndex(1);

  view->ChangePaintMode(pmPencil5);
  EXPECT_EQ(view->SelectIndex(), 2);
  EXPECT_EQ(CurrentName(), u"P2");
  EXPECT_EQ(view->AliasPaintParam().FMode, pmPencil5);
  view->ChangePaintMode(pmEraser5);
  EXPECT_EQ(CurrentName(), u"E1");

  // Showing all, a row is a collection index and selecting a brush makes
  // its type the list's; the row it has in its type's list is remembered.
  view->ShowAllMethods(true);
  EXPECT_EQ(view->ItemCount(), mngr.count());
  typeChanges = 0;
  view->SetSelectIndex(IndexOf(pmPencil5, 1));
  EXPECT_EQ(view->PenMtdType(), pmtPencil5);
  EXPECT_EQ(typeChanges, 1);
  view->SetSelectIndex(IndexOf(pmEraser5, 0));
  view->ShowAllMethods(false);
  view->ChangePaintMode(pmPencil5);
  EXPECT_EQ(CurrentName(), u"P1");
}

TEST_F(PenMethodListTest, Blur1ReadsBackAndLevelOneHasNoOtherMode) {
  view->ShowAllMethods(false);
  view->ChangePaintMode(pmBlur1);
  EXPECT_EQ(view->PaintLevel(), pl1);
  EXPECT_EQ(view->PenMtdType(), pmtBlur);
  EXPECT_EQ(int(view->PaintModeOf()), int(pmBlur1));
  view->ChangePaintMode(pmPencil4);
  EXPECT_EQ(view->PaintModeOf(), pmPencil4);
  changes = 0;
  view->SetPaintLevel(pl1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(view->PaintModeOf(), pmPencil4);  // the pencil type has no level-1 mode
  view->SetPaintLevel(pl1);
  EXPECT_EQ(changes, 1);
  // A value that names no paint mode changes nothing.
  view->ChangePaintMode(TPaintMode(40));
  EXPECT_EQ(view->PenMtdType(), pmtPencil4);
  // Showing all, the mode's row is selected again, and the selected brush
  // gives the list its type.
  view->ShowAllMethods(true);
  view->SetSelectIndex(IndexOf(pmEraser5, 0));
  view->ChangePaintMode(pmPencil5);
  EXPECT_EQ(view->PenMtdType(), pmtEraser5);
  EXPECT_EQ(view->PaintModeOf(), pmEraser5);
}

TEST_F(PenMethodListTest, WorkingCopyChangesTheBrushOnlyWhenSaved) {
  view->ShowAllMethods(false);
  view->ChangePaintMode(pmPencil5);
  view->SetSelectIndex(1);
  const Single stored = view->AliasPaintParam().FRadius;
  ASSERT_NE(stored, 12.5f);

  changes = 0;
  view->SetAliasParam(ppRadius, 12.5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(view->AliasPaintParam().FRadius, 12.5f);
  EXPECT_FALSE(view->Modified());
  EXPECT_FALSE(mngr.isModified());

  // A value of another type than the property takes is ignored.
  view->SetAliasParam(ppRadius, true);
  view->SetAliasParam(ppPrsDensity, 3.0f);
  view->SetAliasParam(ppDensity, u"name");
  EXPECT_EQ(changes, 1);
  // The smoothing level rounds halves to even.
  view->SetAliasParam(ppSmoothLevel, 2.5f);
  EXPECT_EQ(view->AliasPaintParam().FSmoothLevel, 2);
  view->SetAliasParam(ppSmoothLevel, 3.5f);
  EXPECT_EQ(view->AliasPaintParam().FSmoothLevel, 4);
  view->SetAliasParam(ppItemName, u"renamed");

  // Choosing the brush again (after another; choosing the row it already
  // has keeps the working copy, as a layout switch does) shows it unchanged.
  view->SetSelectIndex(0);
  view->SetSelectIndex(1);
  EXPECT_EQ(view->AliasPaintParam().FRadius, stored);
  view->SetAliasParam(ppRadius, 12.5);
  view->SetAliasParam(ppItemName, u"renamed");
  EXPECT_TRUE(view->SaveAlias());
  EXPECT_TRUE(view->Modified());
  EXPECT_TRUE(mngr.isModified());
  EXPECT_EQ(view->GetItemName(1), "renamed");
  view->SetSelectIndex(0);
  view->SetSelectIndex(1);
  EXPECT_EQ(view->AliasPaintParam().FRadius, 12.5f);
}

TEST_F(PenMethodListTest, TheLastBrushOfATypeCannotBeDeleted) {
  // Filtered to a type with a single brush while pencils have three.
  view->ShowAllMethods(false);
  view->ChangePaintMode(pmWaterColor5);
  ASSERT_EQ(view->ItemCount(), 1);
  EXPECT_FALSE(view->CanDeleteItem(0));
  EXPECT_FALSE(view->DeleteItem(0, true));
  view->ShowAllMethods(true);
  EXPECT_FALSE(view->CanDeleteItem(IndexOf(pmWaterColor5, 0)));
  EXPECT_TRUE(view->CanDeleteItem(IndexOf(pmPencil5, 0)));
  EXPECT_FALSE(mngr.isModified());

  // Deleting a pencil above the selected one keeps the same brush selected.
  view->ShowAllMethods(false);
  view->ChangePaintMode(pmPencil5);
  view->SetSelectIndex(2);
  ASSERT_TRUE(view->DeleteItem(0, true));
  EXPECT_TRUE(view->Modified());
  EXPECT_EQ(view->ItemCount(), 2);
  EXPECT_EQ(view->SelectIndex(), 1);
  EXPECT_EQ(CurrentName(), u"P2");
  ASSERT_TRUE(view->DeleteItem(1, true));
  EXPECT_EQ(CurrentName(), u"P1");
  EXPECT_FALSE(view->CanDeleteItem(0));
}

TEST_F(PenMethodListTest, CopyIntoAFilteredListLandsAmongItsType) {
  TPenMethodListView other;
  other.SetSupportCommand(kToolWindowBrushCommands);
  CPenMethodMngr second;
  ASSERT_TRUE(second.makeDefault());
  other.Attach(&second, nullptr);
  other.ShowAllMethods(false);
  other.ChangePaintMode(pmPencil5);
  view->ShowAllMethods(false);
  view->ChangePaintMode(pmPencil5);
  // Pencil P2 copied before the other list's only pencil.
  ASSERT_TRUE(view->DuplicateItem(other, 0, 2, true));
  EXPECT_EQ(other.ItemCount(), 2);
  EXPECT_EQ(other.GetItemName(0), "P2");
  EXPECT_EQ(other.SelectIndex(), 0);
  EXPECT_EQ(second.getCurObj()->getName(), u"P2");
  EXPECT_TRUE(second.isModified());
  // A list of another class takes nothing.
  testsupport::TFakeList fake(nullptr);
  EXPECT_FALSE(view->DuplicateItem(fake, 0, 0, false));
  EXPECT_EQ(second.count(), 22);
}

// Editors that count the calls and answer true.
struct CountingBrushEditors final : IPenEditors {
  bool CreatePenMethod(TPenMethodListView&) override { return ++creates, true; }
  bool EditPenMethod(TPenMethodListView&) override { return ++edits, true; }
  bool CreatePenNib(TPenNibListView&, const CPenShapeObj*) override { return false; }
  bool EditPenNib(TPenNibListView&) override { return false; }
  int creates = 0;
  int edits = 0;
};

TEST_F(PenMethodListTest, EditorsAnswerThroughTheInstalledOnesElseFalse) {
  const int32_t count = mngr.count();
  view->SetSelectIndex(3);
  ASSERT_EQ(PenEditors(), nullptr);
  EXPECT_FALSE(CreatePenMethodByEditor(*view));
  EXPECT_FALSE(EditPenMethodByEditor(*view));
  // The list's commands re-select the current brush afterwards.
  changes = 0;
  EXPECT_FALSE(view->CreateItem(true));
  EXPECT_FALSE(view->EditItemValue(3));
  EXPECT_EQ(mngr.count(), count);
  EXPECT_EQ(view->SelectIndex(), 3);
  EXPECT_EQ(changes, 2);

  CountingBrushEditors editors;
  (void)SetPenEditors(&editors);
  changes = 0;
  EXPECT_TRUE(view->CreateItem(true));
  EXPECT_TRUE(view->EditItemValue(3));
  (void)SetPenEditors(nullptr);
  EXPECT_EQ(editors.creates, 1);
  EXPECT_EQ(editors.edits, 1);
  EXPECT_EQ(view->SelectIndex(), 3);
  EXPECT_EQ(changes, 2);
}

TEST_F(PenMethodListTest, EveryPresentationDrawsItsRows) {
  for (TListViewType t :
       {lvIconS, lvIconM, lvIconL, lvListS, lvListM, lvListL, lvText, lvDrop, lvDropMulti}) {
    view->SetListType(t);
    EXPECT_EQ(view->ListType(), t);
    view->DrawItems();
    const TMemoryGraphic& g = view->ListImage();
    // Something other than the empty list's grey was composed.
    bool drawn = false;
    for (int32_t y = 0; y < g.Height() && !drawn; ++y) {
      for (int32_t x = 0; x < g.Width() && !drawn; ++x) {
        drawn = g.Seek(x, y)->bgra() != SysColor32GrayText.bgra();
      }
    }
    EXPECT_TRUE(drawn) << int(t);
  }
  view->SetListType(lvCheckDrop);
  EXPECT_NE(view->ListType(), lvCheckDrop);
}

}  // namespace
