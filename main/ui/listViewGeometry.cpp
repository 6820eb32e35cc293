/*
 * Computes the geometry of a list control in two layouts: a scrolling grid of items placed left to
 * right in rows, and a horizontal strip whose lvDropMulti items overlap when they do not fit. The
 * first functions derive the inner rectangle, the side button and the item size from the
 * presentation. The grid functions map indices to display places and rectangles and back. The
 * scroll functions keep a bar's range and position in step with the grid, and the strip functions
 * choose the first shown item and each item's rectangle. Nothing is stored; callers pass in the
 * grid, strip and bar records and keep them.
 */
#include "main/ui/listViewGeometry.h"

#include <algorithm>
#include <cmath>

sSize ListDefaultItemSize(TListViewType t) {
  switch (t) {
    case lvIconS:
    case lvListS:
      return {24, 24};
    case lvIconM:
    case lvListM:
      return {32, 32};
    case lvIconL:
    case lvListL:
      return {48, 48};
    case lvText:
      return {20, 20};
    default:
      return {0, 0};
  }
}

TRect ListInnerRect(TListViewType t, int32_t W, int32_t H) {
  // The scroll bar or drop button takes the strip to the right of the inner rectangle;
  // ListScrollBarRect and ListDropButtonRect place it at Inner.Right. The width is not clamped, so
  // a very small control gives a negative width.
  const int32_t side = ListTypeIsDrop(t) ? kListDropButtonWidth : kListScrollBarWidth;
  const int32_t width = W - 2 * kListInnerMargin - side;
  const int32_t height = H - 2 * kListInnerMargin;
  return TRect{kListInnerMargin, kListInnerMargin, kListInnerMargin + width,
               kListInnerMargin + height};
}

TRect ListScrollBarRect(const TRect& Inner) {
  return TRect{Inner.Right, Inner.Top, Inner.Right + kListScrollBarWidth, Inner.Bottom};
}

TRect ListDropButtonRect(const TRect& Inner) {
  return TRect{Inner.Right, Inner.Top, Inner.Right + kListDropButtonWidth, Inner.Bottom};
}

sSize ListItemSizeFor(TListViewType t, const TRect& Inner, sSize Asked) {
  const int32_t w = Inner.Right - Inner.Left;
  const int32_t h = Inner.Bottom - Inner.Top;
  if (ListTypeIsRow(t) || t == lvText) return {w, Asked.y};
  if (t == lvDrop || t == lvCheckDrop) return {w, h};
  // The h + 2 width matches the width ListStripItemRect gives each lvDropMulti item.
  if (t == lvDropMulti) return {h + 2, h};
  return Asked;
}

int32_t ListPreviewSide(int32_t ItemHeight, bool Padding, bool Border) {
  // ItemHeight 32 with neither padding nor border gives 32 - 7 + 4 + 2 = 31; with both it gives
  // 25.
  return ItemHeight - 7 + (Padding ? 0 : 4) + (Border ? 0 : 2);
}

TRect ListCentredRect(const TRect& R, sSize Size) {
  // The offsets truncate toward zero and go negative when Size exceeds R.
  const int32_t left = R.Left + ((R.Right - R.Left) - Size.x) / 2;
  const int32_t top = R.Top + ((R.Bottom - R.Top) - Size.y) / 2;
  return TRect{left, top, left + Size.x, top + Size.y};
}

// ---- Grid ----

int32_t ListGridColumns(const TListGrid& g) {
  if (g.ItemWidth < 1) return 1;
  // There is at least one column even when an item is wider than the inner area.
  return std::max(1, g.InnerWidth() / g.ItemWidth);
}

int32_t ListGridVisibleRows(const TListGrid& g) {
  if (g.ItemHeight < 1) return 1;
  // This equals ceil(height / h) for a positive height, so a partly visible row counts: inner 100
  // and h 32 give 99 / 32 + 1 = 4.
  return std::max(1, (g.InnerHeight() - 1) / g.ItemHeight + 1);
}

int32_t ListGridDisplayPos(const TListGrid& g, int32_t i) {
  // Bottom-up order shows index Count - 1 first.
  return g.Direction == lvdBottomUp ? g.Count - 1 - i : i;
}

int32_t ListGridRowOf(const TListGrid& g, int32_t i) {
  // Rows and columns are counted from 1.
  return ListGridDisplayPos(g, i) / ListGridColumns(g) + 1;
}

int32_t ListGridColumnOf(const TListGrid& g, int32_t i) {
  return ListGridDisplayPos(g, i) % ListGridColumns(g) + 1;
}

TRect ListGridItemRect(const TListGrid& g, int32_t i) {
  const int32_t c = ListGridColumns(g);
  const int32_t p = ListGridDisplayPos(g, i);
  const int32_t left = (p % c) * g.ItemWidth;
  // The rectangle is relative to the grid origin, not Inner, and shifted up by whole scrolled
  // rows.
  const int32_t top = (p / c - g.ScrollPos) * g.ItemHeight;
  return TRect{left, top, left + g.ItemWidth, top + g.ItemHeight};
}

namespace {

int32_t GridIndex(const TListGrid& g, int32_t X, int32_t Y, bool Insert) {
  if (g.Count <= 0 || g.ItemWidth < 1 || g.ItemHeight < 1) return -1;
  const int32_t c = ListGridColumns(g);
  const int32_t k = (Y - g.Inner.Top) / g.ItemHeight;
  const int32_t column = (X - g.Inner.Left) / g.ItemWidth;
  if (g.Direction == lvdBottomUp) {
    // In insert mode a bottom-up row is one higher, so it names a gap rather than an item: with
    // Count 10, one column, no scroll and k 0, the item is 9 and the insert index is 10. The
    // result is not range-checked here.
    const int32_t row = Insert ? g.Count - g.ScrollPos - k : g.Count - 1 - g.ScrollPos - k;
    return column + row * c;
  }
  return column + (g.ScrollPos + k) * c;
}

}  // namespace

int32_t ListGridIndexAt(const TListGrid& g, int32_t X, int32_t Y) {
  return GridIndex(g, X, Y, false);
}

int32_t ListGridInsertIndexAt(const TListGrid& g, bool Icons, int32_t X, int32_t Y) {
  if (Icons) {
    // The half-item shift makes the truncating division choose the nearest gap: between columns
    // for icons, between rows otherwise.
    X += g.ItemWidth / 2;
  } else {
    Y += g.ItemHeight / 2;
  }
  return GridIndex(g, X, Y, true);
}

int32_t ListGridHitIndex(const TListGrid& g, int32_t X, int32_t Y) {
  if (!ListRectContains(g.Inner, X, Y) || g.ItemWidth < 1) return -1;
  // This rejects points in the leftover space right of the last whole column. The later range
  // check catches a partial last row and the negative results of bottom-up order.
  if ((X - g.Inner.Left) / g.ItemWidth >= ListGridColumns(g)) return -1;
  const int32_t i = ListGridIndexAt(g, X, Y);
  return i >= 0 && i < g.Count ? i : -1;
}

// ---- Scroll bar ----

int32_t ListScrollLastPosition(const TListScrollBarState& s) {
  if (!s.Enabled) return s.Min;
  // The bar stops so that the last page fills the view: Min 0, Max 9 and Page 4 give 6.
  return std::max(s.Min, s.Max - s.Page + 1);
}

int32_t ListScrollClamp(const TListScrollBarState& s, int32_t p) {
  return std::clamp(p, s.Min, ListScrollLastPosition(s));
}

void ListUpdateScrollRange(TListScrollBarState& s, const TListGrid& g, bool AppendRow) {
  if (g.Count <= 0) {
    s = TListScrollBarState{};
    return;
  }
  const int32_t c = ListGridColumns(g);
  const int32_t v = ListGridVisibleRows(g);
  const int32_t h = std::max(1, g.ItemHeight);
  // The last item in display order stands at display place N - 1 in both
  // directions.
  int32_t r = (g.Count - 1) / c + 1;
  // An extra row is added when the inner height plus one is not a multiple of h. Otherwise
  // AppendRow adds one only if the last row is full. For example, with inner 100, h 32, Count 10
  // and one column, r becomes 11, v is 4, Max is 10 and Position is limited to 0 to 7.
  if ((g.InnerHeight() + 1) % h != 0) {
    ++r;
  } else if (AppendRow && (g.Count - 1) % c + 1 == c) {
    ++r;
  }
  if (v < r) {
    s.Enabled = true;
    s.LargeChange = v;
    s.Page = v;
    s.Min = 0;
    s.Max = r - 1;
    s.Position = std::clamp(std::min(s.Position, r - v), 0, r - v);
  } else if (s.Enabled) {
    s.Page = v;
    s.LargeChange = v;
    s.Min = 0;
    s.Max = v;
    s.Position = 0;
    s.Enabled = false;
  }
}

int32_t ListScrollPositionFor(const TListScrollBarState& s, const TListGrid& g, int32_t i) {
  const int32_t a = ListGridRowOf(g, i);
  const int32_t v = ListGridVisibleRows(g);
  int32_t p = s.Position;
  // When the item's 0-based row a - 1 is at or above the top, it becomes the top row. When it lies
  // at or past the last counted row, the view moves down: with v 4, p 2 and a 8, p becomes 5.
  if (p >= a - 1) {
    p = a - 1;
  } else if (a >= p + v) {
    p = a - v + 1;
  }
  return ListScrollClamp(s, p);
}

TListAutoScrollStep ListAutoScrollStepAt(const TRect& Inner, int32_t ItemHeight, int32_t Y) {
  // The scroll zone reaches at least 24 pixels from each edge. The interval grows from 90 at the
  // edge to 570 at zone - 1, and pointers beyond the edge also get 90. The top is tested first, so
  // where the two zones overlap the list scrolls up.
  const int32_t zone = std::max(ItemHeight, 24);
  const auto interval = [zone](int32_t distance) {
    return uint32_t(std::max(distance, 0) * 480 / (zone - 1) + 90);
  };
  const int32_t top = Y - Inner.Top;
  if (top < zone) return {-1, interval(top)};
  const int32_t bottom = Inner.Bottom - Y;
  if (bottom < zone) return {1, interval(bottom)};
  return {0, 0};
}

// ---- Strip ----

int32_t ListStripCapacity(const TListStrip& s) {
  if (s.Count <= 0 || s.ItemWidth < 1) return 0;
  if (s.Type == lvDrop || s.Type == lvCheckDrop || s.InnerWidth() <= s.ItemWidth) return 1;
  const int32_t w = s.ItemWidth;
  // Extra items step by ceil(w / 2), so they overlap by half: inner 100 and w 30 give 1 + 70 / 15
  // = 5.
  return 1 + (s.InnerWidth() - w) / (w / 2 + w % 2);
}

int32_t ListStripDisplayCount(const TListStrip& s) {
  return std::min(ListStripCapacity(s), s.Count - s.DisplayFirst);
}

int32_t ListStripDisplayLast(const TListStrip& s) {
  return std::min(ListStripCapacity(s) + s.DisplayFirst, s.Count) - 1;
}

int32_t ListStripDisplayFirstFor(const TListStrip& s, int32_t i) {
  const int32_t capacity = ListStripCapacity(s);
  int32_t first = s.DisplayFirst;
  if (capacity == 1) {
    // One place: a neighbour cannot be kept, the item itself is shown.
    first = i;
  } else if (first >= i) {
    first = i - 1;
  } else if (i >= ListStripDisplayLast(s)) {
    first = i - capacity + 2;
  }
  // The clamps stop the strip from running past the end or below 0.
  first = std::min(first, s.Count - capacity);
  return std::max(first, 0);
}

int32_t ListStripAnchor(const TListStrip& s) {
  const int32_t last = ListStripDisplayLast(s);
  // Selected is clamped into the shown range; in a compressed strip this item is drawn at full
  // width.
  return std::clamp(s.Selected, s.DisplayFirst, std::max(s.DisplayFirst, last));
}

namespace {

bool StripShows(const TListStrip& s, int32_t i) {
  return i >= 0 && i < s.Count && i >= s.DisplayFirst && i <= ListStripDisplayLast(s);
}

TRect EmptyStripRect(const TListStrip& s) {
  // This is a zero-width rectangle, so it contains no point.
  return TRect{s.Inner.Left - 1, s.Inner.Top, s.Inner.Left - 1, s.Inner.Bottom};
}

// The single-precision step between the items of a strip that does not
// fit; 0 when they all fit.
bool StripCompressed(const TListStrip& s, float& x) {
  const int32_t h = s.ItemHeight;
  const int32_t n = ListStripDisplayCount(s);
  const int32_t a = s.InnerWidth();
  // The items fit when each takes h + 1 columns. Otherwise, with h 30, n 5 and a 100, den is 123
  // and x = 31 x 69 / 123, about 17.39.
  if (n * (h + 1) <= a) return false;
  const int32_t den = n * (h + 1) - h - 2;
  x = den == 0 ? 0.0f : float(double((h + 1) * (a - h - 1)) / double(den));
  return true;
}

int32_t StripCeil(float x, int32_t k) { return int32_t(std::ceil(double(x) * double(k))); }

}  // namespace

TRect ListStripItemRect(const TListStrip& s, int32_t i) {
  if (!StripShows(s, i)) return EmptyStripRect(s);
  if (s.Type != lvDropMulti) {
    // The single item fills the inner area, widened by one column to the left.
    return TRect{s.Inner.Left - 1, s.Inner.Top, s.Inner.Right, s.Inner.Bottom};
  }
  const int32_t h = s.ItemHeight;
  const int32_t f = s.DisplayFirst;
  const int32_t base = s.Inner.Left - 1;
  float x = 0.0f;
  if (!StripCompressed(s, x)) {
    // Items step h + 1 but are h + 2 wide, so neighbours share one column: with h 30 they span
    // [base, base + 32) and [base + 31, base + 63).
    const int32_t left = base + (h + 1) * (i - f);
    return TRect{left, s.Inner.Top, left + h + 2, s.Inner.Bottom};
  }
  const int32_t k = ListStripAnchor(s);
  // Items before the anchor get slices of about x, and items after it are pushed right by the
  // anchor's full h + 2, so the slices meet edge to edge.
  if (i == k) {
    const int32_t left = base + StripCeil(x, k - f);
    return TRect{left, s.Inner.Top, left + h + 2, s.Inner.Bottom};
  }
  if (i < k) {
    return TRect{base + StripCeil(x, i - f), s.Inner.Top, base + StripCeil(x, i - f + 1),
                 s.Inner.Bottom};
  }
  return TRect{base + h + 2 + StripCeil(x, i - f - 1), s.Inner.Top,
               base + h + 2 + StripCeil(x, i - f), s.Inner.Bottom};
}

TRect ListStripItemDrawRect(const TListStrip& s, int32_t i) {
  if (!StripShows(s, i)) return EmptyStripRect(s);
  if (s.Type != lvDropMulti) return ListStripItemRect(s, i);
  const int32_t h = s.ItemHeight;
  const int32_t f = s.DisplayFirst;
  const int32_t base = s.Inner.Left - 1;
  float x = 0.0f;
  const int32_t left =
      StripCompressed(s, x) ? base + StripCeil(x, i - f) : base + (h + 1) * (i - f);
  return TRect{left, s.Inner.Top, left + h + 2, s.Inner.Bottom};
}

int32_t ListStripIndexAt(const TListStrip& s, int32_t X, int32_t Y) {
  if (s.Count <= 0 || ListStripDisplayCount(s) <= 0) return -1;
  // The search runs from the last shown item downward, so where uncompressed rectangles share a
  // column the later item wins.
  for (int32_t i = ListStripDisplayLast(s); i >= s.DisplayFirst; --i) {
    if (ListRectContains(ListStripItemRect(s, i), X, Y)) return i;
  }
  return -1;
}
