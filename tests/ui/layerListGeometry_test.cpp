// The layer list's arithmetic: indentation and icon sides by presentation,
// where a row's content starts, the press zones, the icon zone and the
// double-click limit of a set row, the row and halves a drag points at, the
// thumbnail's place in its square and the opacity text.
#include <gtest/gtest.h>

#include <string>

#include "main/ui/layerListGeometry.h"

namespace {

TEST(LayerListGeometry, PresentationsGiveIndentIconSideAndContentStart) {
  struct Case {
    TListViewType type;
    int32_t indent, icon, slot, content21;  // content at group level 2, nesting 1
  };
  for (const Case& c : {Case{lvListS, 12, 17, 0, 32 + 18 + 12}, Case{lvListM, 17, 25, 1, 32 + 18 + 17},
                        Case{lvListL, 25, 41, 2, 32 + 18 + 25}, Case{lvText, 12, 11, 3, 33 + 16 + 12},
                        Case{lvIconM, 0, 0, -1, 32 + 18}}) {
    EXPECT_EQ(LayerListIndent(c.type), c.indent) << int(c.type);
    EXPECT_EQ(LayerListIconSide(c.type), c.icon) << int(c.type);
    EXPECT_EQ(LayerListIconSlot(c.type), c.slot) << int(c.type);
    EXPECT_EQ(LayerListContentLeft(c.type, 2, 1), c.content21) << int(c.type);
  }
}

TEST(LayerListGeometry, PressZonesSplitAtSixteenAndThirtyTwo) {
  EXPECT_EQ(LayerListPressZone(0), TLayerPressZone::Eye);
  EXPECT_EQ(LayerListPressZone(15), TLayerPressZone::Eye);
  EXPECT_EQ(LayerListPressZone(16), TLayerPressZone::Link);
  EXPECT_EQ(LayerListPressZone(32), TLayerPressZone::Link);
  EXPECT_EQ(LayerListPressZone(33), TLayerPressZone::Body);
}

TEST(LayerListGeometry, IconZoneRunsHalfARowBeyondTheIcon) {
  // Medium rows 31 high: e = 32 + (31 - 25) div 2 = 35, to 35 + 25 + 15.
  TLayerIconZone z = LayerListIconZone(lvListM, 0, false, 31);
  EXPECT_EQ(z.Left, 35);
  EXPECT_EQ(z.Right, 75);
  EXPECT_FALSE(z.Contains(34));
  EXPECT_TRUE(z.Contains(74));
  EXPECT_FALSE(z.Contains(75));
  // One set deeper and clipped: 17 + 12 further right.
  z = LayerListIconZone(lvListM, 1, true, 31);
  EXPECT_EQ(z.Left, 35 + 29);
  // Text rows 19 high with the 11-pixel icon.
  z = LayerListIconZone(lvText, 0, false, 19);
  EXPECT_EQ(z.Left, 36);
  EXPECT_EQ(z.Right, 36 + 11 + 9);
  EXPECT_EQ(LayerListExpandLimit(lvListL, 2, 47), 32 + 50 + 47 + 3);
}

TEST(LayerListGeometry, DropPlaceFindsTheRowAndItsUpperHalfAndQuarter) {
  struct Case {
    int32_t y, scroll;
    TLayerDropPlace want;
  };
  // Five rows of 32 from y = 2; the top row is row 4.
  for (const Case& c : {Case{2, 0, {4, true, true}}, Case{9, 0, {4, true, true}},
                        Case{10, 0, {4, true, false}}, Case{17, 0, {4, true, false}},
                        Case{18, 0, {4, false, false}}, Case{33, 0, {4, false, false}},
                        Case{34, 0, {3, true, true}}, Case{2 + 4 * 32 + 20, 0, {0, false, false}},
                        Case{2 + 5 * 32, 0, {-1, false, false}}, Case{2, 1, {3, true, true}}}) {
    const TLayerDropPlace p = LayerListDropPlaceAt(c.y, 2, 32, c.scroll, 5);
    EXPECT_EQ(p.Row, c.want.Row) << c.y;
    EXPECT_EQ(p.CursorUpper, c.want.CursorUpper) << c.y;
    EXPECT_EQ(p.DropUpper, c.want.DropUpper) << c.y;
  }
}

TEST(LayerListGeometry, ThumbnailKeepsItsAspectInTheSquare) {
  struct Case {
    int32_t w, h;
    sSize want;
  };
  for (const Case& c : {Case{41, 41, {41, 41}}, Case{41, 30, {41, 30}}, Case{64, 48, {41, 30}},
                        Case{10, 40, {10, 41}}, Case{0, 5, {41, 41}}, Case{1, 1000, {0, 41}}}) {
    const sSize s = LayerListPreviewFit(41, c.w, c.h);
    EXPECT_EQ(s.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(s.y, c.want.y) << c.w << "x" << c.h;
  }
}

TEST(LayerListGeometry, OpacityTextIsTheRoundedPercent) {
  EXPECT_EQ(LayerListOpacityText(0), u"0%");
  EXPECT_EQ(LayerListOpacityText(1), u"0%");
  EXPECT_EQ(LayerListOpacityText(2), u"1%");
  EXPECT_EQ(LayerListOpacityText(128), u"50%");
  EXPECT_EQ(LayerListOpacityText(254), u"100%");
  EXPECT_EQ(LayerListOpacityText(255), u"100%");
}

}  // namespace
