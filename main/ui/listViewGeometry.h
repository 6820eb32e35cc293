// The arithmetic of the owner-drawn list: where its list area lies in each
// presentation, the grid of icons and rows (cells, hits, insertion gaps), the
// rows its scroll bar covers, the auto-scroll steps near the edges while
// dragging, and the strip of overlapping items of the drop presentations.
// Headless: the list view on the screen asks these functions and draws.
//
// Rectangles are TRect by corners, right and bottom exclusive. "div" is the
// integer division truncating towards zero, so a point left of or above the
// list area lands in the first column or row of its side; callers test the
// answers with the item count.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/qrType.h"

inline constexpr int32_t kListScrollBarWidth = 14;
inline constexpr int32_t kListDropButtonWidth = 10;
// The distance of the list area from the control's edges (sunken edge and
// frame).
inline constexpr int32_t kListInnerMargin = 2;

// ---- Presentations ----

[[nodiscard]] constexpr bool ListTypeIsIcon(TListViewType t) {
  return t == lvIconS || t == lvIconM || t == lvIconL;
}
[[nodiscard]] constexpr bool ListTypeIsRow(TListViewType t) {
  return t == lvListS || t == lvListM || t == lvListL;
}
// Icons, rows and text: scrolled by the scroll bar.
[[nodiscard]] constexpr bool ListTypeIsGrid(TListViewType t) { return t <= lvText; }
// The drop field, the drop field with a check box and the strip.
[[nodiscard]] constexpr bool ListTypeIsDrop(TListViewType t) {
  return t == lvDrop || t == lvCheckDrop || t == lvDropMulti;
}

// The item size each presentation remembers at creation: 24, 32 and 48
// square icons, rows 24, 32 and 48 high, text rows 20, nothing for the drop
// presentations (they take their size from the list area).
[[nodiscard]] sSize ListDefaultItemSize(TListViewType t);

[[nodiscard]] inline bool ListRectContains(const TRect& R, int32_t X, int32_t Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}
[[nodiscard]] inline bool ListRectEmpty(const TRect& R) {
  return R.Right <= R.Left || R.Bottom <= R.Top;
}

// The list area of a W x H control: from (2, 2), H - 4 high, W - 18 wide
// beside the scroll bar (icons, rows, text) or W - 14 beside the drop button.
[[nodiscard]] TRect ListInnerRect(TListViewType t, int32_t W, int32_t H);
// Where the scroll bar (grid presentations) or the drop button (drop
// presentations) stands: at the list area's right edge, as high as it.
[[nodiscard]] TRect ListScrollBarRect(const TRect& Inner);
[[nodiscard]] TRect ListDropButtonRect(const TRect& Inner);
// The item size a presentation takes for the asked size: rows and text take
// the list area's width, lvDrop and lvCheckDrop the whole list area,
// lvDropMulti (list area height + 2) x list area height, icons the size
// asked.
[[nodiscard]] sSize ListItemSizeFor(TListViewType t, const TRect& Inner, sSize Asked);
// The side of an item's preview square: item height - 7, 4 more without
// padding and 2 more without border (17, 25 and 41 for 24, 32 and 48 with
// both).
[[nodiscard]] int32_t ListPreviewSide(int32_t ItemHeight, bool Padding, bool Border);
// The preview rectangle of the given size centred in R (left and top by
// half the difference, truncated).
[[nodiscard]] TRect ListCentredRect(const TRect& R, sSize Size);

// ---- Grid, rows and text ----

struct TListGrid {
  TRect Inner{};  // the list area, in control coordinates
  int32_t ItemWidth = 0;
  int32_t ItemHeight = 0;
  int32_t Count = 0;      // the items, N
  int32_t ScrollPos = 0;  // the first visible row, S
  TListViewDirection Direction = lvdTopDown;
  [[nodiscard]] int32_t InnerWidth() const { return Inner.Right - Inner.Left; }
  [[nodiscard]] int32_t InnerHeight() const { return Inner.Bottom - Inner.Top; }
};

// Columns C = max(1, list area width div item width).
[[nodiscard]] int32_t ListGridColumns(const TListGrid& g);
// Visible rows V = max(1, (list area height - 1) div item height + 1): a
// partly visible last row counts.
[[nodiscard]] int32_t ListGridVisibleRows(const TListGrid& g);
// The place of item i in display order: i top-down, N - 1 - i bottom-up.
[[nodiscard]] int32_t ListGridDisplayPos(const TListGrid& g, int32_t i);
// Row and column of item i, counted from 1.
[[nodiscard]] int32_t ListGridRowOf(const TListGrid& g, int32_t i);
[[nodiscard]] int32_t ListGridColumnOf(const TListGrid& g, int32_t i);
// The cell of item i on the list surface (list-area coordinates), w x h at
// (column * w, (row - S) * h).
[[nodiscard]] TRect ListGridItemRect(const TListGrid& g, int32_t i);
// The index under a point of the control, unchecked: -1 without items, else
// possibly -1, N or beyond.
[[nodiscard]] int32_t ListGridIndexAt(const TListGrid& g, int32_t X, int32_t Y);
// The gap nearest to a point of the control (0 before the first item, N
// after the last): the point is moved half an item first, right for icons,
// down for rows and text.
[[nodiscard]] int32_t ListGridInsertIndexAt(const TListGrid& g, bool Icons, int32_t X, int32_t Y);
// The item whose cell holds the point, or -1: outside the list area, right of
// the last whole column and on no item all answer -1.
[[nodiscard]] int32_t ListGridHitIndex(const TListGrid& g, int32_t X, int32_t Y);

// ---- The scroll bar ----

// The scroll bar as the list keeps it: rows are the unit, the range Min ..
// Max with a page of Page rows, so the first visible row runs from Min to
// Max - Page + 1.
struct TListScrollBarState {
  bool Enabled = false;
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Position = 0;
  int32_t Page = 1;
  int32_t LargeChange = 1;
};

// The last first-visible row the bar allows: Max - Page + 1 (not below
// Min) while enabled. A disabled bar stays at Min: the rows it would scroll
// all fit, and the user could not scroll back.
[[nodiscard]] int32_t ListScrollLastPosition(const TListScrollBarState& s);
// A position limited to Min .. ListScrollLastPosition.
[[nodiscard]] int32_t ListScrollClamp(const TListScrollBarState& s, int32_t p);
// Recomputes the range for the grid (UpdateScrollBar without an index).
// Without items: page 1, range 0 to 0, position 0, disabled. With items, R is
// the row of the last item in display order, one more when the last visible
// row is partial ((list area height + 1) mod h is not 0) or, when it is not,
// when AppendRow (lvcAppend) holds and the last row is full. More rows than
// the V visible: enabled, page and large change V, range 0 to R - 1, the
// position kept within it. Otherwise a bar that was enabled becomes page V,
// range 0 to V, position 0, disabled; one that was not stays as it is.
void ListUpdateScrollRange(TListScrollBarState& s, const TListGrid& g, bool AppendRow);
// The first visible row that brings item i into view from the current one:
// its row at the top when it lies at or above the top row, the last visible
// row when it lies at or below it; otherwise unchanged. Clamped to the bar.
[[nodiscard]] int32_t ListScrollPositionFor(const TListScrollBarState& s, const TListGrid& g,
                                            int32_t i);

// One step of the auto-scroll while dragging, for the pointer's Y in control
// coordinates. Zone = max(item height, 24). Within the zone below the list
// area's top: -1 (one row up); else within the zone above its bottom: +1;
// else 0 (the timer stops). The next interval is max(distance, 0) * 480 div
// (zone - 1) + 90 milliseconds: 90 at the edge.
struct TListAutoScrollStep {
  int32_t Delta = 0;
  uint32_t Interval = 0;
};
[[nodiscard]] TListAutoScrollStep ListAutoScrollStepAt(const TRect& Inner, int32_t ItemHeight,
                                                       int32_t Y);

// ---- Drop field and strip ----

struct TListStrip {
  TListViewType Type = lvDropMulti;
  TRect Inner{};  // the list area, in control coordinates
  int32_t ItemWidth = 0;
  int32_t ItemHeight = 0;
  int32_t Count = 0;          // N
  int32_t DisplayFirst = 0;   // F
  int32_t Selected = -1;      // K: the selected item, or the last pressed one
  [[nodiscard]] int32_t InnerWidth() const { return Inner.Right - Inner.Left; }
};

// How many items the strip shows: 0 without items or with an item width
// below 1; 1 for lvDrop and lvCheckDrop or when the list area is not wider
// than one item; else 1 + (A - w) div (w div 2 + w mod 2).
[[nodiscard]] int32_t ListStripCapacity(const TListStrip& s);
// min(capacity, N - F) and min(capacity + F, N) - 1.
[[nodiscard]] int32_t ListStripDisplayCount(const TListStrip& s);
[[nodiscard]] int32_t ListStripDisplayLast(const TListStrip& s);
// The first shown item that brings item i into view, keeping one neighbour
// on the side it was approached from (the field of capacity 1 shows the item
// itself), limited to 0 .. N - capacity.
[[nodiscard]] int32_t ListStripDisplayFirstFor(const TListStrip& s, int32_t i);
// The selected item as the strip places it: K within F .. last shown.
[[nodiscard]] int32_t ListStripAnchor(const TListStrip& s);
// The part of item i a press finds, in control coordinates; for an invalid
// or undisplayed item the empty rectangle at list area left - 1. The drop
// fields span list area left - 1 to its right; in the strip neighbours
// overlap by one pixel while all fit, else the selected item is whole and
// the others show slivers (from the single-precision step x).
[[nodiscard]] TRect ListStripItemRect(const TListStrip& s, int32_t i);
// Where item i is drawn whole (h + 2 wide in the strip), in control
// coordinates; empty as above.
[[nodiscard]] TRect ListStripItemDrawRect(const TListStrip& s, int32_t i);
// The item whose part holds the point, scanning from the last shown down to
// F; -1 without items, when nothing is shown or none holds it.
[[nodiscard]] int32_t ListStripIndexAt(const TListStrip& s, int32_t X, int32_t Y);
