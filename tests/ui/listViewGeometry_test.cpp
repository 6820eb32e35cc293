#include "main/ui/listViewGeometry.h"

#include <gtest/gtest.h>

namespace list_view_geometry_test {
namespace {

bool SameRect(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

#define EXPECT_RECT(actual, l, t, r, b) \
  EXPECT_TRUE(SameRect((actual), TRect{(l), (t), (r), (b)})) \
      << (actual).Left << "," << (actual).Top << "," << (actual).Right << "," << (actual).Bottom

// A list of rows of h pixels in a list area of the given height, 100 wide.
TListGrid Rows(int32_t count, int32_t h, int32_t innerHeight, int32_t scroll = 0,
               TListViewDirection dir = lvdTopDown) {
  TListGrid g;
  g.Inner = TRect{2, 2, 102, 2 + innerHeight};
  g.ItemWidth = 100;
  g.ItemHeight = h;
  g.Count = count;
  g.ScrollPos = scroll;
  g.Direction = dir;
  return g;
}

TEST(ListViewGeometry, ListAreaItemSizeAndPreviewPerPresentation) {
  struct Case {
    TListViewType type;
    int32_t innerRight;  // of a 120 x 104 control
    sSize item;          // ListItemSizeFor of the remembered size
    int32_t preview;     // with padding and border (lvcSelect)
  };
  const Case cases[] = {
      {lvIconS, 104, {24, 24}, 17},   {lvIconM, 104, {32, 32}, 25},
      {lvIconL, 104, {48, 48}, 41},   {lvListS, 104, {102, 24}, 17},
      {lvListM, 104, {102, 32}, 25},  {lvListL, 104, {102, 48}, 41},
      {lvText, 104, {102, 20}, 13},   {lvDrop, 108, {106, 100}, 93},
      {lvCheckDrop, 108, {106, 100}, 93}, {lvDropMulti, 108, {102, 100}, 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    const TRect inner = ListInnerRect(c.type, 120, 104);
    EXPECT_RECT(inner, 2, 2, c.innerRight, 102);
    const sSize item = ListItemSizeFor(c.type, inner, ListDefaultItemSize(c.type));
    EXPECT_EQ(item.x, c.item.x);
    EXPECT_EQ(item.y, c.item.y);
    EXPECT_EQ(ListPreviewSide(item.y, true, true), c.preview);
    // Without padding and border the preview grows by 6.
    EXPECT_EQ(ListPreviewSide(item.y, false, false), c.preview + 6);
  }
  EXPECT_RECT(ListScrollBarRect(ListInnerRect(lvListM, 120, 104)), 104, 2, 118, 102);
  EXPECT_RECT(ListDropButtonRect(ListInnerRect(lvDrop, 120, 104)), 108, 2, 118, 102);
}

TEST(ListViewGeometry, GridCellsAndHitsOfIconsAndRows) {
  // Icons of 24 in a list area of 80 x 100: three columns, five rows seen.
  TListGrid g;
  g.Inner = TRect{2, 2, 82, 102};
  g.ItemWidth = 24;
  g.ItemHeight = 24;
  g.Count = 10;
  EXPECT_EQ(ListGridColumns(g), 3);
  EXPECT_EQ(ListGridVisibleRows(g), 5);
  EXPECT_RECT(ListGridItemRect(g, 4), 24, 24, 48, 48);
  EXPECT_EQ(ListGridRowOf(g, 4), 2);
  EXPECT_EQ(ListGridColumnOf(g, 4), 2);
  EXPECT_EQ(ListGridIndexAt(g, 2 + 30, 2 + 30), 4);
  EXPECT_EQ(ListGridHitIndex(g, 2 + 30, 2 + 30), 4);
  // The strip right of the third column holds no item, though the raw
  // formula runs on into the next row.
  EXPECT_EQ(ListGridIndexAt(g, 2 + 75, 2 + 5), 3);
  EXPECT_EQ(ListGridHitIndex(g, 2 + 75, 2 + 5), -1);
  // Past the last item, and outside the list area.
  EXPECT_EQ(ListGridHitIndex(g, 2 + 30, 2 + 80), -1);
  EXPECT_EQ(ListGridHitIndex(g, 1, 10), -1);
  // Gaps: icons move half an item right first.
  EXPECT_EQ(ListGridInsertIndexAt(g, true, 2 + 5, 2 + 30), 3);
  EXPECT_EQ(ListGridInsertIndexAt(g, true, 2 + 13, 2 + 30), 4);
  // Scrolled one row down, the top-left cell is item 3.
  g.ScrollPos = 1;
  EXPECT_RECT(ListGridItemRect(g, 3), 0, 0, 24, 24);
  EXPECT_EQ(ListGridIndexAt(g, 2, 2), 3);

  const TListGrid rows = Rows(5, 24, 100);
  EXPECT_RECT(ListGridItemRect(rows, 2), 0, 48, 100, 72);
  EXPECT_EQ(ListGridInsertIndexAt(rows, false, 10, 2 + 11), 0);
  EXPECT_EQ(ListGridInsertIndexAt(rows, false, 10, 2 + 12), 1);
}

TEST(ListViewGeometry, EmptyListHasNoIndexAndNoScrollRange) {
  const TListGrid g = Rows(0, 24, 100);
  for (int32_t y = -5; y < 120; y += 7) {
    for (int32_t x = -5; x < 120; x += 9) {
      EXPECT_EQ(ListGridIndexAt(g, x, y), -1);
      EXPECT_EQ(ListGridHitIndex(g, x, y), -1);
    }
  }
  TListScrollBarState s;
  s.Enabled = true;
  s.Max = 9;
  s.Position = 3;
  ListUpdateScrollRange(s, g, true);
  EXPECT_FALSE(s.Enabled);
  EXPECT_EQ(s.Min, 0);
  EXPECT_EQ(s.Max, 0);
  EXPECT_EQ(s.Position, 0);
  EXPECT_EQ(s.Page, 1);
  EXPECT_EQ(s.LargeChange, 1);
}

TEST(ListViewGeometry, ScrollRangeOfPartialAndExactlyFilledLists) {
  struct Case {
    const char* what;
    int32_t count, innerHeight;
    bool append;
    bool enabled;
    int32_t max, page;
  };
  const Case cases[] = {
      // 100 px of 24 px rows: five visible rows, the fifth partial, so one
      // row more scrolls it into view whole.
      {"five rows in 100 px", 5, 100, false, true, 5, 5},
      {"four rows in 100 px", 4, 100, false, false, 0, 1},
      // 95 px: (95 + 1) mod 24 = 0, four rows fit exactly.
      {"exact fill", 4, 95, false, false, 0, 1},
      {"exact fill, append", 4, 95, true, true, 4, 4},
      {"three rows of four, append", 3, 95, true, false, 0, 1},
      {"more rows than fit", 9, 95, false, true, 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TListScrollBarState s;
    const TListGrid g = Rows(c.count, 24, c.innerHeight);
    ListUpdateScrollRange(s, g, c.append);
    EXPECT_EQ(s.Enabled, c.enabled);
    EXPECT_EQ(s.Max, c.max);
    EXPECT_EQ(s.Page, c.page);
  }
  // The five-row list scrolls one row to show its fifth row whole.
  TListScrollBarState s;
  const TListGrid g = Rows(5, 24, 100);
  ListUpdateScrollRange(s, g, false);
  EXPECT_EQ(ListScrollLastPosition(s), 1);
  EXPECT_EQ(ListScrollPositionFor(s, g, 4), 1);
  EXPECT_EQ(ListScrollPositionFor(s, g, 0), 0);
  // Icons: append adds a row only when the last row is full.
  TListGrid icons;
  icons.Inner = TRect{2, 2, 74, 97};
  icons.ItemWidth = 24;
  icons.ItemHeight = 24;
  icons.Count = 12;
  TListScrollBarState si;
  ListUpdateScrollRange(si, icons, true);
  EXPECT_TRUE(si.Enabled);
  EXPECT_EQ(si.Max, 4);
  icons.Count = 11;
  TListScrollBarState sj;
  ListUpdateScrollRange(sj, icons, true);
  EXPECT_FALSE(sj.Enabled);
}

TEST(ListViewGeometry, ScrollingKeepsTheTargetRowInView) {
  const TListGrid g = Rows(20, 24, 100);
  TListScrollBarState s;
  ListUpdateScrollRange(s, g, false);
  ASSERT_TRUE(s.Enabled);
  EXPECT_EQ(s.Max, 20);  // 20 rows and the partial one
  EXPECT_EQ(ListScrollLastPosition(s), 16);
  // Below the visible rows: the row becomes the last fully visible one.
  EXPECT_EQ(ListScrollPositionFor(s, g, 10), 7);
  s.Position = 7;
  // Inside the view nothing moves; at or above the top row it goes to the top.
  EXPECT_EQ(ListScrollPositionFor(s, g, 9), 7);
  EXPECT_EQ(ListScrollPositionFor(s, g, 7), 7);
  EXPECT_EQ(ListScrollPositionFor(s, g, 3), 3);
  EXPECT_EQ(ListScrollPositionFor(s, g, 19), 16);
  EXPECT_EQ(ListScrollClamp(s, 40), 16);
  EXPECT_EQ(ListScrollClamp(s, -3), 0);
  // Fewer rows again: the position is kept within the smaller range.
  TListGrid fewer = g;
  fewer.Count = 8;
  ListUpdateScrollRange(s, fewer, false);
  EXPECT_EQ(s.Position, 4);
}

TEST(ListViewGeometry, DisabledScrollBarStaysAtTheTop) {
  // A list that had a range and now fits keeps a disabled bar of page V and
  // range 0 to V. Bringing its last row into view must not scroll it: the
  // user could not scroll back with the disabled bar.
  TListScrollBarState s;
  ListUpdateScrollRange(s, Rows(9, 24, 95), false);
  ASSERT_TRUE(s.Enabled);
  const TListGrid g = Rows(4, 24, 95);
  ListUpdateScrollRange(s, g, false);
  EXPECT_FALSE(s.Enabled);
  EXPECT_EQ(s.Max, 4);
  EXPECT_EQ(s.Page, 4);
  EXPECT_EQ(ListScrollPositionFor(s, g, 3), 0);
  EXPECT_EQ(ListScrollClamp(s, 1), 0);
}

TEST(ListViewGeometry, BottomUpRowsPutItemZeroAtTheBottom) {
  const TListGrid g = Rows(3, 24, 100, 0, lvdBottomUp);
  EXPECT_RECT(ListGridItemRect(g, 0), 0, 48, 100, 72);
  EXPECT_RECT(ListGridItemRect(g, 2), 0, 0, 100, 24);
  EXPECT_EQ(ListGridIndexAt(g, 10, 2 + 50), 0);
  EXPECT_EQ(ListGridIndexAt(g, 10, 2 + 5), 2);
  // Between the two lowest rows, and below the bottom row.
  EXPECT_EQ(ListGridInsertIndexAt(g, false, 10, 2 + 48), 1);
  EXPECT_EQ(ListGridInsertIndexAt(g, false, 10, 2 + 75), 0);
  EXPECT_EQ(ListGridRowOf(g, 0), 3);
}

TEST(ListViewGeometry, AutoScrollStepsFasterNearTheEdges) {
  const TRect inner{2, 2, 102, 202};
  struct Case {
    int32_t itemHeight, y, delta;
    uint32_t interval;
  };
  const Case cases[] = {
      {24, 2, -1, 90},         // at the top edge
      {24, 0, -1, 90},         // above it: the distance counts as 0
      {24, 2 + 23, -1, 570},   // the inner end of the zone: 23 * 480 / 23 + 90
      {24, 2 + 10, -1, 298},   // 10 * 480 div 23 + 90
      {24, 2 + 24, 0, 0},      // outside both zones: the timer stops
      {24, 201, 1, 110},       // 1 * 480 div 23 + 90
      {48, 202 - 40, 1, 498},  // zone 48: 40 * 480 div 47 + 90
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    const TListAutoScrollStep step = ListAutoScrollStepAt(inner, c.itemHeight, c.y);
    EXPECT_EQ(step.Delta, c.delta);
    EXPECT_EQ(step.Interval, c.interval);
  }
}

TListStrip StripOf(int32_t count, int32_t innerWidth, int32_t first, int32_t selected) {
  TListStrip s;
  s.Type = lvDropMulti;
  s.Inner = TRect{2, 2, 2 + innerWidth, 22};
  s.ItemHeight = 20;
  s.ItemWidth = 22;
  s.Count = count;
  s.DisplayFirst = first;
  s.Selected = selected;
  return s;
}

TEST(ListViewGeometry, StripThatFitsOverlapsNeighboursByOnePixel) {
  const TListStrip s = StripOf(3, 200, 0, 1);
  EXPECT_EQ(ListStripCapacity(s), 17);  // 1 + (200 - 22) div 11
  EXPECT_EQ(ListStripDisplayCount(s), 3);
  EXPECT_EQ(ListStripDisplayLast(s), 2);
  EXPECT_RECT(ListStripItemRect(s, 0), 1, 2, 23, 22);
  EXPECT_RECT(ListStripItemRect(s, 1), 22, 2, 44, 22);
  EXPECT_RECT(ListStripItemRect(s, 2), 43, 2, 65, 22);
  // The shared pixel belongs to the later item.
  EXPECT_EQ(ListStripIndexAt(s, 22, 10), 1);
  EXPECT_EQ(ListStripIndexAt(s, 80, 10), -1);
  EXPECT_RECT(ListStripItemRect(s, 5), 1, 2, 1, 22);
}

TEST(ListViewGeometry, StripThatDoesNotFitShowsTheSelectedItemWhole) {
  // 100 px, items 22 wide: capacity 8, all 8 shown but compressed.
  const TListStrip s = StripOf(10, 100, 0, 3);
  ASSERT_EQ(ListStripCapacity(s), 8);
  ASSERT_EQ(ListStripDisplayCount(s), 8);
  // x = 21 * 79 / (8 * 21 - 22) = 1659 / 146 (single precision).
  const TRect k = ListStripItemRect(s, 3);
  EXPECT_EQ(k.Right - k.Left, 22);
  EXPECT_EQ(k.Left, 1 + 35);  // ceil(3 x) = ceil(34.09)
  // Items before it: slivers up to the next one's start.
  EXPECT_RECT(ListStripItemRect(s, 0), 1, 2, 1 + 12, 22);
  EXPECT_RECT(ListStripItemRect(s, 2), 1 + 23, 2, 1 + 35, 22);
  // Items after it: slivers from its right edge on.
  EXPECT_RECT(ListStripItemRect(s, 4), 1 + 22 + 35, 2, 1 + 22 + 46, 22);
  const TRect last = ListStripItemRect(s, 7);
  EXPECT_EQ(last.Right, 1 + 22 + 80);
  // Drawn whole, the last item stands at A - h - 1 of the list surface,
  // reaching the list area's right edge.
  const TRect lastDrawn = ListStripItemDrawRect(s, 7);
  EXPECT_EQ(lastDrawn.Left - 2, 100 - 20 - 1);
  EXPECT_EQ(lastDrawn.Right - lastDrawn.Left, 22);
  // Each sliver finds its own item.
  for (int32_t i = 0; i < 8; ++i) {
    const TRect r = ListStripItemRect(s, i);
    EXPECT_EQ(ListStripIndexAt(s, (r.Left + r.Right) / 2, 10), i) << i;
  }
}

TEST(ListViewGeometry, DisplayFirstKeepsOneNeighbourInView) {
  TListStrip s = StripOf(20, 100, 0, 0);  // capacity 8
  // Approached from the left: the target becomes the last but one.
  EXPECT_EQ(ListStripDisplayFirstFor(s, 9), 3);
  s.DisplayFirst = 3;
  EXPECT_EQ(ListStripDisplayLast(s), 10);
  // Inside the view nothing moves; approached from the right, the target
  // gets its left neighbour.
  EXPECT_EQ(ListStripDisplayFirstFor(s, 6), 3);
  EXPECT_EQ(ListStripDisplayFirstFor(s, 3), 2);
  EXPECT_EQ(ListStripDisplayFirstFor(s, 0), 0);
  EXPECT_EQ(ListStripDisplayFirstFor(s, 19), 12);  // limited to N - capacity
  // A field of capacity 1 shows the item itself, never a neighbour.
  TListStrip field = s;
  field.Type = lvDrop;
  field.DisplayFirst = 0;
  EXPECT_EQ(ListStripCapacity(field), 1);
  EXPECT_EQ(ListStripDisplayFirstFor(field, 5), 5);
  field.DisplayFirst = 9;
  EXPECT_EQ(ListStripDisplayFirstFor(field, 5), 5);
}

TEST(ListViewGeometry, StripCapacityEdgeCases) {
  EXPECT_EQ(ListStripCapacity(StripOf(0, 100, 0, -1)), 0);
  TListStrip narrow = StripOf(5, 22, 0, 0);
  EXPECT_EQ(ListStripCapacity(narrow), 1);
  TListStrip noWidth = StripOf(5, 100, 0, 0);
  noWidth.ItemWidth = 0;
  EXPECT_EQ(ListStripCapacity(noWidth), 0);
  EXPECT_EQ(ListStripIndexAt(noWidth, 10, 10), -1);
}

}  // namespace
}  // namespace list_view_geometry_test

#undef EXPECT_RECT
