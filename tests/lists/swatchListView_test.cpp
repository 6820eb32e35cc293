#include "gui/lists/swatchListView.h"

#include <gtest/gtest.h>

#include <vector>

#include "collectionListKit.h"

namespace {

using testsupport::Commands;
using testsupport::ListClick;
using testsupport::ListItemCentre;
using testsupport::ListWindow;

// Swatch i: a colour of its own.
TColor32 Swatch(int32_t i) {
  return MakeColor32(uint8_t(10 * i), uint8_t(100 + i), 200, 255);
}

class SwatchListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = new TSwatchListView(&window.Top());
    view->SetBounds(10, 10, 200, 100);
    view->SetSupportCommand(Commands({lvcSelect, lvcAppend, lvcReplace, lvcDelete}));
    view->SetOnChange([this](TQrListView&) { ++changes; });
    Fill(5);
    ASSERT_TRUE(window.Show());
  }
  void Fill(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
      ASSERT_TRUE(palette.InsertItem(-1, Swatch(i)));
    palette.SetModified(false);
    view->Attach(&palette);
  }
  [[nodiscard]] std::vector<TColor32> Colours() const {
    std::vector<TColor32> out;
    for (int32_t i = 0; i < palette.ItemCount(); ++i)
      out.push_back(palette.GetItem(i).Color());
    return out;
  }

  // The palettes outlive the window that holds their views.
  TSwatchMngr palette;
  TSwatchMngr other;
  ListWindow window;
  TSwatchListView* view = nullptr;
  int changes = 0;
};

// Deleting keeps the selected colour where it can: a swatch before it moves
// the selection up with its colour; deleting the selected swatch keeps the
// index, the last one's going selects the new last.
TEST_F(SwatchListTest, DeletingMovesTheSelectionByTheRule) {
  struct Case {
    int32_t selected, deleted, wantIndex, wantColour;
  } cases[] = {
      {4, 4, 3, 3},  // the selected last swatch: the new last
      {3, 1, 2, 3},  // above the selected one: same colour, one lower
      {1, 3, 1, 1},  // below it: unchanged
      {2, 2, 2, 3},  // the selected one: the next moves into its place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " " << c.deleted);
    while (palette.ItemCount() > 0)
      ASSERT_TRUE(palette.DeleteItem(0));
    Fill(5);
    view->SetSelectIndex(c.selected);
    changes = 0;
    ASSERT_TRUE(view->DeleteItem(c.deleted, true));
    EXPECT_EQ(view->ItemCount(), 4);
    EXPECT_EQ(view->SelectIndex(), c.wantIndex);
    EXPECT_EQ(view->LastIndex(), c.wantIndex);
    EXPECT_EQ(view->SelectedColor(), Swatch(c.wantColour));
    EXPECT_TRUE(palette.Modified());
    EXPECT_TRUE(view->Modified());
    EXPECT_GE(changes, 1);
  }
  // Without lvcSelect the last pressed swatch follows the same rule.
  view->SetSupportCommand(Commands({lvcDelete}));
  view->SetSelectIndex(3);
  ASSERT_EQ(view->LastIndex(), 3);
  ASSERT_TRUE(view->DeleteItem(0, true));
  EXPECT_EQ(view->LastIndex(), 2);
  EXPECT_EQ(view->SelectIndex(), -1);
  EXPECT_FALSE(view->DeleteItem(7, true));
}

// The only swatch deleted: no index names a swatch, so the selection is
// -1, and the selected colour is read from and written to the view's own
// colour without touching the empty palette. A Ctrl press deletes as well.
TEST_F(SwatchListTest, DeletingTheOnlySwatchLeavesNoSelectionAndSafeReaders) {
  while (palette.ItemCount() > 1)
    ASSERT_TRUE(palette.DeleteItem(1));
  view->Attach(&palette);
  ASSERT_EQ(view->SelectIndex(), 0);
  changes = 0;
  ListClick(*view, ListItemCentre(*view, 0), Qt::ControlModifier);
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->SelectIndex(), -1);
  EXPECT_EQ(view->LastIndex(), -1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(view->SelectedColor(), MakeColor32(0, 0, 0, 255));
  view->SetSelectColor(MakeColor32(1, 2, 3, 255));
  EXPECT_EQ(view->SelectedColor(), MakeColor32(1, 2, 3, 255));
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->ColorAt(0), (TColor32{0, 0, 0, 0}));
  EXPECT_FALSE(view->DeleteItem(0, true));
  // A put now appends the colour that stands for the selection.
  ASSERT_TRUE(view->PutItem(-1, true));
  EXPECT_EQ(Colours(), std::vector<TColor32>{MakeColor32(1, 2, 3, 255)});
  EXPECT_EQ(view->SelectIndex(), 0);
}

// A Shift press on swatch 3 inserts the owner's colour in front of it; the
// old swatch 3 becomes 4. A press on the empty area appends it.
TEST_F(SwatchListTest, ShiftPressInsertsAndEmptyAreaAppends) {
  const TColor32 pen = MakeColor32(9, 8, 7, 255);
  view->SetOnPutItem([&](TSwatchListView&, TColor32& c) { c = pen; });
  ListClick(*view, ListItemCentre(*view, 3), Qt::ShiftModifier);
  std::vector<TColor32> want{Swatch(0), Swatch(1), Swatch(2), pen, Swatch(3), Swatch(4)};
  EXPECT_EQ(Colours(), want);
  EXPECT_EQ(view->SelectIndex(), 3);
  EXPECT_TRUE(view->Modified());
  // The list area right of the six swatches is empty.
  ListClick(*view, ListItemCentre(*view, 8));
  want.push_back(pen);
  EXPECT_EQ(Colours(), want);
  EXPECT_EQ(view->SelectIndex(), 6);
  // Without the owner's colour the selected one is put.
  view->SetOnPutItem(nullptr);
  view->SetSelectIndex(1);
  ASSERT_TRUE(view->PutItem(0, true));
  EXPECT_EQ(Colours().front(), Swatch(1));
  EXPECT_EQ(view->SelectIndex(), 0);
}

// Attaching gives the palette the cell size and the grid; a new
// presentation gives it again. Names show the three channels.
TEST_F(SwatchListTest, PaletteLearnsTheGridAndNamesShowChannels) {
  EXPECT_EQ(view->ListType(), lvIconS);
  EXPECT_EQ(palette.ItemSize(), (TPaletteSize{12, 12}));
  EXPECT_EQ(palette.RepeatSize(), (TPaletteSize{15, 8}));  // 182 / 12, 96 rows of 12
  view->SetListType(lvIconM);
  EXPECT_EQ(palette.ItemSize(), (TPaletteSize{16, 16}));
  EXPECT_EQ(palette.RepeatSize(), (TPaletteSize{11, 6}));
  view->SetListType(lvDrop);  // not a swatch presentation
  EXPECT_EQ(view->ListType(), lvIconM);
  view->SetColorAt(2, MakeColor32(12, 0, 255, 255));
  EXPECT_EQ(view->GetItemName(2), "R 255, G 000, B 012");
  EXPECT_EQ(view->GetItemName(9), "");
  EXPECT_EQ(view->GetItemType(2), QrSetBit(lviFixedName));
  // Swatches have neither padding nor border: the preview is item height - 1.
  EXPECT_EQ(view->GetPreviewSize(0).x, 15);
  TSwatchMngr* bound = view->Detach();
  EXPECT_EQ(bound, &palette);
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->SelectIndex(), -1);
  EXPECT_EQ(view->Detach(), nullptr) << "the private palette is never handed out";
}

// The colour dialog the owner sets: a new swatch starts from black in HSV
// order and is appended opaque; editing stores the new colour. Without a
// dialog, or cancelled, nothing changes.
TEST_F(SwatchListTest, ColourDialogCreatesAndEdits) {
  EXPECT_FALSE(view->CreateItem(true));
  EXPECT_FALSE(view->EditItemValue(0));
  TColorPickerValue seen;
  bool accept = false;
  view->SetColorPickerDialog([&](TColorPickerValue& v) {
    seen = v;
    v = RGBToPickerColor(1.0f, 0.5f, 0.0f);
    return accept;
  });
  EXPECT_FALSE(view->CreateItem(true));
  EXPECT_EQ(view->ItemCount(), 5);
  accept = true;
  ASSERT_TRUE(view->CreateItem(true));
  EXPECT_EQ(seen.space, cpHSV);
  EXPECT_EQ(seen.rgb[0] + seen.rgb[1] + seen.rgb[2], 0.0f);
  ASSERT_EQ(view->ItemCount(), 6);
  EXPECT_EQ(view->ColorAt(5), MakeColor32(0, 128, 255, 255));
  EXPECT_EQ(view->SelectIndex(), 5);
  palette.SetModified(false);
  changes = 0;
  ASSERT_TRUE(view->EditItemValue(1));
  EXPECT_FLOAT_EQ(seen.rgb[0], 200.0f / 255.0f);  // swatch 1's red
  EXPECT_EQ(view->ColorAt(1), MakeColor32(0, 128, 255, 255));
  EXPECT_TRUE(palette.Modified());
  EXPECT_GE(changes, 1);
}

// Copies between two swatch views insert the colour, the index cut to the
// destination's count; a view of another class takes nothing.
TEST_F(SwatchListTest, DuplicatesIntoAnotherSwatchView) {
  auto* second = new TSwatchListView(&window.Top());
  second->SetBounds(220, 10, 200, 100);
  second->SetSupportCommand(Commands({lvcSelect, lvcDrop}));
  second->Attach(&other);
  ASSERT_TRUE(view->DuplicateItem(*second, 9, 2, true));
  ASSERT_TRUE(view->DuplicateItem(*second, -4, 4, true));
  EXPECT_EQ(other.ItemCount(), 2);
  EXPECT_EQ(other.GetItem(0).Color(), Swatch(4));
  EXPECT_EQ(other.GetItem(1).Color(), Swatch(2));
  EXPECT_EQ(second->SelectIndex(), 0);
  EXPECT_FALSE(view->DuplicateItem(*second, 0, 5, true)) << "no swatch 5";
  EXPECT_EQ(palette.ItemCount(), 5);
}

}  // namespace
