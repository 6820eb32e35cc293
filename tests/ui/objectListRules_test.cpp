/*
 * Checks two object-list rules: where a dragged item lands, and the font size and name-edit band
 * of a ruler row.
 */
#include "main/ui/objectListRules.h"

#include <gtest/gtest.h>

namespace {

// Moving down from 0 to gap 3 lands at 2, because the moved item no longer counts above the gap;
// moving up keeps the gap's index.
TEST(ObjectListRules, MoveTargetCountsTheItemAboveTheGap) {
  EXPECT_EQ(ObjectListMoveTarget(0, 3), 2);
  EXPECT_EQ(ObjectListMoveTarget(4, 1), 1);
  EXPECT_EQ(ObjectListMoveTarget(2, 2), 2);
}

TEST(ObjectListRules, RulerNameBand) {
  EXPECT_EQ(FontPointsOfHeight(12), 9);
  EXPECT_EQ(FontPointsOfHeight(16), 12);
  // Points are three quarters of the pixel height, truncated.
  EXPECT_EQ(FontPointsOfHeight(15), 11);  // 11.25
  TRect band{};
  // A 32-pixel row at 40 with a 9-point font: middle 56, 1.5 s = 13.5 -> 14.
  ASSERT_TRUE(RulerEditBand(TRect{2, 40, 180, 72}, 9, true, band));
  EXPECT_EQ(band.Top, 56 - 14 + 5);
  EXPECT_EQ(band.Bottom, 56 + 14);
  EXPECT_EQ(band.Left, 2);
  ASSERT_TRUE(RulerEditBand(TRect{2, 40, 180, 72}, 9, false, band));
  EXPECT_EQ(band.Top, 56 - 14 + 3);
  // A row with no width gives no band.
  EXPECT_FALSE(RulerEditBand(TRect{2, 40, 2, 72}, 9, true, band));
}

}  // namespace
