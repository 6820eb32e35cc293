#include "main/layers/layer2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/layers/layer2TestStack.h"

namespace {

// ---------------------------------------------------------------------------
// Layer sets

TEST_F(LayerStack, InsertLayerSetPutsPairedMarkersAtIndexAndAbove) {
  build("A B");
  EXPECT_EQ(m.InsertLayerSet(1, LM_STD, "セット", false), 2);
  EXPECT_EQ(m.TotalLayerSet(), 1);
  const CLayerData& b = *m.getLayer(1);
  const CLayerData& e = *m.getLayer(2);
  EXPECT_EQ(b.LayerType(), ltSetBegin);
  EXPECT_EQ(e.LayerType(), ltSetEnd);
  EXPECT_EQ(b.LayerSetPair(), &e);
  EXPECT_EQ(e.LayerSetPair(), &b);
  EXPECT_EQ(b.title, "</Layer Set>");
  EXPECT_EQ(e.title, "セット");
  EXPECT_EQ(e.Opacity(), 255);
  EXPECT_EQ(dump(), "B\n>セット-\n<セット-\nA\n");
  // Beyond the list both markers are appended.
  EXPECT_EQ(m.InsertLayerSet(50, LM_STD, "T", true), 5);
  EXPECT_EQ(m.TotalLayerSet(), 2);
}

TEST_F(LayerStack, ExtractDeleteAndMoveWholeSets) {
  build("A {S B {T C } } D E");
  // 0 A, 1 <S, 2 B, 3 <T, 4 C, 5 >T, 6 >S, 7 D, 8 E
  EXPECT_EQ(m.ExtractLayerSet(4), nullptr);
  std::unique_ptr<CLayerList> t = m.ExtractLayerSet(5);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->size(), 3u);
  EXPECT_EQ((*t)[0]->LayerType(), ltSetBegin);
  EXPECT_EQ((*t)[1]->title, "C");
  EXPECT_EQ((*t)[2]->title, "T");
  EXPECT_EQ(dump(), "E\nD\n>S\n  B\n<S\nA\n");

  // Below the target the set ends with its end marker at the target.
  EXPECT_TRUE(m.MoveLayerSet(3, 5));
  EXPECT_EQ(dump(), ">S\n  B\n<S\nE\nD\nA\n");
  // Above it the set ends with its begin marker at the target.
  EXPECT_TRUE(m.MoveLayerSet(5, 0));
  EXPECT_EQ(dump(), "E\nD\nA\n>S\n  B\n<S\n");
  EXPECT_FALSE(m.MoveLayerSet(2, 1));  // inside the set
  EXPECT_FALSE(m.MoveLayerSet(1, 4));  // not an end marker
  EXPECT_TRUE(m.MoveLayerSet(2, 99));  // clamped to the top
  EXPECT_EQ(dump(), ">S\n  B\n<S\nE\nD\nA\n");

  EXPECT_FALSE(m.DeleteLayerSet(0));
  m.setCurIndex(5);
  EXPECT_TRUE(m.DeleteLayerSet(5));
  EXPECT_EQ(dump(), "E\nD\nA\n");
  EXPECT_EQ(m.getCurIndex(), 2);
}

TEST_F(LayerStack, WhereASetMayMoveOrBeDroppedInto) {
  build("A {S B } C D");
  // 0 A, 1 <S, 2 B, 3 >S, 4 C, 5 D
  struct Case {
    int32_t dst, src;
    bool can;
  } moves[] = {{0, 3, true},  {1, 3, false}, {2, 3, false}, {4, 3, true},  {6, 3, true},
               {7, 3, false}, {3, 3, false}, {0, 2, false}, {-1, 3, false}};
  for (const Case& c : moves)
    EXPECT_EQ(m.CanMoveLayerset(c.dst, c.src), c.can) << c.dst << " " << c.src;

  m.deleteAll();
  build("X {S A {T B } }");
  // 0 X, 1 <S, 2 A, 3 <T, 4 B, 5 >T, 6 >S
  Case drops[] = {{6, 0, true},  {5, 0, true}, {6, 6, false}, {0, 6, false},
                  {5, 6, false}, {6, 5, true}, {5, 7, false}};
  for (const Case& c : drops)
    EXPECT_EQ(m.CanDropIntoLayerset(c.dst, c.src), c.can) << c.dst << " " << c.src;
}

// ---------------------------------------------------------------------------
// Nesting and the list view

class NestedStack : public LayerStack {
 protected:
  NestedStack() {
    build("A {S1 B {S2+ C D } E } {S3 F } G");
    // 0 A, 1 <S1, 2 B, 3 <S2, 4 C, 5 D, 6 >S2+, 7 E, 8 >S1, 9 <S3, 10 F,
    // 11 >S3, 12 G
  }
};

TEST_F(NestedStack, NestLevelsAndParentSets) {
  EXPECT_EQ(dump(), "G\n>S3\n  F\n<S3\n>S1\n  E\n  >S2+\n    D\n    C\n  <S2\n  B\n<S1\nA\n");
  const int32_t levels[] = {0, 0, 1, 1, 2, 2, 1, 1, 0, 0, 1, 0, 0};
  for (int32_t i = 0; i < 13; ++i)
    EXPECT_EQ(m.getNestLevel(i), levels[i]) << i;
  EXPECT_EQ(m.getNestLevel(13), -1);
  EXPECT_EQ(m.getMaxNestLevel(), 2);

  // Markers have the level of the set's surroundings and their parent is
  // the enclosing set, from either half of the stack.
  const int32_t parents[] = {0, 1, 8, 8, 6, 6, 8, 8, 8, 9, 11, 11, 12};
  for (int32_t i = 0; i < 13; ++i)
    EXPECT_EQ(m.getParentSet(i), parents[i]) << i;
  EXPECT_EQ(m.getParentSet(-4), 0);
}

TEST_F(NestedStack, ListViewRowsAndLayerIndexesAreInverse) {
  EXPECT_EQ(m.getListviewableLayerCount(), 8);
  const int32_t layerOfRow[] = {0, 2, 6, 7, 8, 10, 11, 12};
  for (int32_t row = 0; row < 8; ++row) {
    EXPECT_EQ(m.ListviewIndex2LayerIndex(row), layerOfRow[row]) << row;
    EXPECT_EQ(m.LayerIndex2ListviewIndex(layerOfRow[row]), row) << row;
  }
  EXPECT_EQ(m.ListviewIndex2LayerIndex(8), 13);
  EXPECT_EQ(m.ListviewIndex2LayerIndex(-1), 0);
  // Begin markers and layers of a collapsed set are no rows.
  for (const int32_t hidden : {1, 3, 4, 5, 9})
    EXPECT_EQ(m.LayerIndex2ListviewIndex(hidden), 8);
  EXPECT_EQ(m.LayerIndex2ListviewIndex(-1), -1);
  EXPECT_EQ(m.LayerIndex2ListviewIndex(13), -1);

  m.ExpandLayerSet(6);
  EXPECT_TRUE(m.getLayer(3)->IsExpand());
  EXPECT_EQ(m.getListviewableLayerCount(), 10);
  for (int32_t row = 0; row < 10; ++row)
    EXPECT_EQ(m.LayerIndex2ListviewIndex(m.ListviewIndex2LayerIndex(row)), row) << row;
  EXPECT_EQ(m.ListviewIndex2LayerIndex(2), 4);

  // Collapsing the outer set hides everything in it, expanded or not.
  m.ExpandLayerSet(8);
  EXPECT_EQ(m.getListviewableLayerCount(), 5);
  const int32_t collapsed[] = {0, 8, 10, 11, 12};
  for (int32_t row = 0; row < 5; ++row) {
    EXPECT_EQ(m.ListviewIndex2LayerIndex(row), collapsed[row]) << row;
    EXPECT_EQ(m.LayerIndex2ListviewIndex(collapsed[row]), row) << row;
  }
}

TEST_F(NestedStack, ParentSetColourAndVisibility) {
  m.getLayer(8)->SetSheetColor(lscRed, 0);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(4).SheetColor, lscRed);
  m.getLayer(6)->SetSheetColor(lscCustomRGB, 0x123456);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(4).SheetColor, lscCustomRGB);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(4).CustomSheetColor, 0x123456u);
  // A set's own markers take their colour from the sets around it.
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(3).SheetColor, lscRed);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(6).SheetColor, lscRed);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(0).SheetColor, lscNone);
  EXPECT_EQ(m.GetParentLayersetSheetColorInfo(99).SheetColor, lscNone);

  EXPECT_TRUE(m.isParentLayersetVisible(4));
  m.SetLayerVisible(8, false);
  EXPECT_FALSE(m.getLayer(1)->Visible());
  EXPECT_FALSE(m.isParentLayersetVisible(4));
  EXPECT_FALSE(m.isLayerVisible(4));
  EXPECT_TRUE(m.isParentLayersetVisible(8));
  EXPECT_TRUE(m.isLayerVisible(10));
  EXPECT_FALSE(m.isParentLayersetVisible(-1));
}

}  // namespace
