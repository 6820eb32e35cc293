#include "main/shell/modeDefs.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The places as they are stored, one row of the grid after the other.
TEST(ModeDefs, AnchorTableTurnsColumnsIntoRows) {
  const struct {
    pgType place;
    int32_t rowByRow;
  } cases[] = {
      {pgtTL, 0}, {pgtL, 3},  {pgtBL, 6}, {pgtT, 1},  {pgtC, 4},
      {pgtB, 7},  {pgtTR, 2}, {pgtR, 5},  {pgtBR, 8},
  };
  std::set<int32_t> seen;
  for (const auto& c : cases) {
    EXPECT_EQ(ModeTableEntry(c.place), c.rowByRow) << int(c.place);
    seen.insert(ModeTableEntry(c.place));
  }
  EXPECT_EQ(seen.size(), 9u);  // a permutation
  // Transposing twice gives the place back.
  for (int32_t i = 0; i < pgtMaxNum; ++i)
    EXPECT_EQ(ModeTableEntry(ModeTableEntry(i)), i) << i;
}

TEST(ModeDefs, AnchorOutsideTheGridStaysOutside) {
  for (const int32_t i : {-1, int32_t(pgtMaxNum), 255, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(ModeTableEntry(i), i) << i;
  }
}

TEST(ModeDefs, WarningCaptionNamesTheProgram) {
  EXPECT_EQ(WarningCaption(), "警告 (Quillorama 5.5)");
}

}  // namespace
