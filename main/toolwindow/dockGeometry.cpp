/*
 * Does the docking framework's pixel arithmetic on plain records: the window classes fill
 * TDockPaneGeom and TDockFormGeom, call these functions, and apply the answers to their controls.
 * Within one pane, ArrangeTabs sets each TabLeft, and TabDrawOrder and TabIndexAt then read those
 * positions to draw tabs and hit-test them. Across a form, ClearAligns resets the First, Last and
 * strip heights; PlacePanes, the Calc functions and CalcDockRect then stack the panes by
 * GetPaneHeight. DecodeDropCode splits the code that CalcDockRect returns.
 */
#include "main/toolwindow/dockGeometry.h"

#include <algorithm>

#include "main/ui/memoryGraphic.h"

namespace dock {

namespace {

// A pane's strip, measured from its top, answers a drop in these bands.
constexpr int kInsertBand = 16;       // above a pane's top and in the first pane's top
// Between pane tops this band and kInsertBand together make a 48 px insert zone: 16 px in the pane
// above plus 32 px in the lower pane.
constexpr int kInsertBandBelow = 32;  // below the top of a later pane
// Within the lowest 16 px of a band, a drop falls through to the next pane's insert test, or past
// the last pane to an append.
constexpr int kAppendBand = 16;       // above a pane's bottom
// Both the insert mark and the append mark are this tall.
constexpr int kDropMarkHeight = 8;
// Room kept right of the tabs for the menu arrow.
constexpr int kTabsRightReserve = 30;

// Gives nullptr when there is no valid active tab, so every caller tests for it before
// dereferencing.
const TDockViewGeom* ActiveView(const TDockPaneGeom& Pane) {
  return IsValidIndex(Pane, Pane.ActiveIndex) ? &Pane.Tabs[size_t(Pane.ActiveIndex)] : nullptr;
}

// Whether tab View placed at (Left, Top) covers the strip pixel (X, Y).
bool TabCovers(const TDockViewGeom& View, int Top, int X, int Y) {
  // Turns the point into coordinates local to the tab image, with the tab row's top as y 0.
  const int x = X - View.TabLeft;
  const int y = Y - Top;
  // Without an image, the hit area is the full TabWidth by 18 rectangle.
  if (View.TabImage == nullptr) return x >= 0 && x < View.TabWidth && y >= 0 && y < kTabImageHeight;
  // With an image, the point must lie inside the image and hit a pixel with non-zero alpha, so
  // transparent corners of a shaped tab fall through to the tab drawn beneath it.
  return View.TabImage->GetContains(x, y) && View.TabImage->Seek(x, y)->a != 0;
}

}  // namespace

bool PointInRect(const TRect& R, TPoint P) {
  return P.x >= R.Left && P.x < R.Right && P.y >= R.Top && P.y < R.Bottom;
}

// ---- The strip ----

int StripHeight(bool First) {
  return First ? kStripHeightFirst : kStripHeightOther;
}

TRect StripFrame(int W, int H, bool First) {
  // A lower pane's top 4 px are the splitter zone, so its frame starts below them.
  return TRect{0, First ? 0 : kSplitterHeight, W, H};
}

TRect SplitterGroove(int W) {
  return TRect{0, 1, W, 3};
}

int TabRowY(bool First) {
  // The tab row begins 1 px below the frame's top: y 1 for the first pane and y 5 for a lower one.
  return (First ? 0 : kSplitterHeight) + 1;
}

bool InSplitter(TPoint P, bool First) {
  return !First && P.y < kSplitterHeight;
}

TRect ArrowRect(int W, int H, bool First) {
  const int left = W - kArrowRightInset;
  // Example: W 200, H 23 for a lower pane gives left 181 and top 8 / 2 + 2 = 6, so the rectangle
  // is (181, 6, 198, 21).
  const int top = (H - kArrowHeight) / 2 + (First ? 0 : 2);
  return TRect{left, top, left + kArrowWidth, top + kArrowHeight};
}

TPoint ArrowGlyphPos(int W, int H, bool First) {
  const int t = TabRowY(First);
  // For the same pane, t = 5 and y = 5 + (23 - 5 - 15) / 2 = 6, which matches ArrowRect's top. For
  // the first pane (H 19), both give 2.
  return TPoint{W - kArrowRightInset, t + (H - t - kArrowHeight) / 2};
}

void ArrangeTabs(std::vector<TDockViewGeom>& Tabs, int W) {
  int x = kTabsLeft;
  for (TDockViewGeom& tab : Tabs) {
    if (!tab.Display) continue;
    tab.TabLeft = x;
    // Each tab starts kTabOverlap px before the previous one ends, so x finishes at the right edge
    // of the last tab minus 9.
    x += tab.TabWidth - kTabOverlap;
  }
  // Example: three displayed 60 px tabs at W 100 get lefts 4, 55 and 106, and x reaches 157, so
  // the excess is 157 - 70 = 87.
  const int excess = x - (W - kTabsRightReserve);
  if (excess < 0 || Tabs.size() < 2) return;
  // The step is a Single; k * step + 0.5 is exact in double, so truncating
  // it truncates the exact sum.
  const float step = float(excess) / float(Tabs.size() - 1);
  int k = 1;
  // Tab 0 never moves. Only displayed tabs advance k, so a hidden tab takes no share of the shift.
  for (size_t i = 1; i < Tabs.size(); ++i) {
    if (!Tabs[i].Display) continue;
    Tabs[i].TabLeft -= int(double(k) * double(step) + 0.5);
    ++k;
  }
}

std::vector<int> TabDrawOrder(const TDockPaneGeom& Pane) {
  std::vector<int> order;
  if (!IsValidIndex(Pane, Pane.ActiveIndex)) return order;
  const int count = int(Pane.Tabs.size());
  // Tabs left of the active one go in first, so the tabs nearer the active one are painted over
  // the farther ones.
  for (int i = 0; i < Pane.ActiveIndex; ++i) {
    if (Pane.Tabs[size_t(i)].Display) order.push_back(i);
  }
  // Tabs right of the active one run from the far right inward, for the same overlap reason.
  for (int i = count - 1; i > Pane.ActiveIndex; --i) {
    if (Pane.Tabs[size_t(i)].Display) order.push_back(i);
  }
  // The active tab is added last so it paints on top. Hidden tabs are skipped throughout, but the
  // active tab is added even when it is not displayed.
  order.push_back(Pane.ActiveIndex);
  return order;
}

int TabIndexAt(const TDockPaneGeom& Pane, TPoint P) {
  // Stops here because a non-positive size would make the clamp bounds invalid.
  if (Pane.Width <= 0 || Pane.Height <= 0) return -1;
  // Clamping lets a pointer dragged outside the pane still hit the tab at the nearest edge row or
  // column.
  const int x = std::clamp(P.x, 0, Pane.Width - 1);
  const int y = std::clamp(P.y, 0, Pane.Height - 1);
  const int top = TabRowY(Pane.First);
  const std::vector<int> order = TabDrawOrder(Pane);
  // Tabs are tested in reverse draw order, so the one painted on top wins where tabs overlap.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (TabCovers(Pane.Tabs[size_t(*it)], top, x, y)) return *it;
  }
  return -1;
}

TDockStripHit StripPressAt(const TDockPaneGeom& Pane, TPoint P) {
  const TDockViewGeom* active = ActiveView(Pane);
  // The arrow is tested first, so it takes the press even where a tab lies beneath it.
  if (active != nullptr && active->HasPopupMenu &&
      PointInRect(ArrowRect(Pane.Width, Pane.Height, Pane.First), P)) {
    return {TDockStripPress::Arrow, -1};
  }
  if (InSplitter(P, Pane.First)) return {TDockStripPress::Splitter, -1};
  const int tab = TabIndexAt(Pane, P);
  if (tab >= 0) return {TDockStripPress::Tab, tab};
  return {};
}

bool DragThresholdExceeded(TPoint P, TPoint Down, int Threshold) {
  // Working in 64 bits keeps the subtraction from overflowing for extreme coordinates, and max(d,
  // -d) is the absolute distance.
  const int64_t dx = int64_t(P.x) - Down.x;
  const int64_t dy = int64_t(P.y) - Down.y;
  return std::max(dx, -dx) > Threshold || std::max(dy, -dy) > Threshold;
}

// ---- Tabs and views ----

bool IsValidIndex(const TDockPaneGeom& Pane, int Index) {
  return Index >= 0 && size_t(Index) < Pane.Tabs.size();
}

bool IsCollapsed(const TDockPaneGeom& Pane) {
  const TDockViewGeom* active = ActiveView(Pane);
  return active != nullptr && active->Collapsed;
}

bool ActiveDisplayed(const TDockPaneGeom& Pane) {
  const TDockViewGeom* active = ActiveView(Pane);
  return active != nullptr && active->Display;
}

bool ActiveShown(const TDockPaneGeom& Pane) {
  const TDockViewGeom* active = ActiveView(Pane);
  return active != nullptr && active->Visible;
}

int DisplayedCount(const TDockPaneGeom& Pane) {
  return int(std::count_if(Pane.Tabs.begin(), Pane.Tabs.end(),
                           [](const TDockViewGeom& v) { return v.Display; }));
}

int NearestDisplayed(const TDockPaneGeom& Pane, int Index) {
  const int count = int(Pane.Tabs.size());
  // max(Index + 1, 0) lets an Index of -1 or lower start the upward search at tab 0.
  for (int i = std::max(Index + 1, 0); i < count; ++i) {
    if (Pane.Tabs[size_t(i)].Display) return i;
  }
  // min(Index - 1, count - 1) lets an Index past the end search downward from the last tab.
  for (int i = std::min(Index - 1, count - 1); i >= 0; --i) {
    if (Pane.Tabs[size_t(i)].Display) return i;
  }
  return -1;
}

TDockViewDisplayState GetDisplayState(bool HasParent, bool ParentVisible, bool Collapsed,
                                      bool Visible) {
  // These checks run in priority order: a hidden form outranks a collapsed view, and a collapsed
  // view outranks an inactive tab.
  if (!HasParent || !ParentVisible) return ddsParentHide;
  if (Collapsed) return ddsCollapsed;
  if (!Visible) return ddsNotActive;
  return ddsDisplay;
}

bool ChangeCollapsed(TDockViewGeom& View, bool Active, bool Value) {
  // Returning early on an unchanged value leaves Visible untouched, which ChangeTabState relies on
  // to force Visible itself.
  if (View.Collapsed == Value) return false;
  View.Collapsed = Value;
  // Collapsing always hides the view. Expanding shows it only for the active tab, and only when
  // the user wants it displayed.
  View.Visible = Active && View.Display && !Value;
  return true;
}

void ChangeTabState(TDockViewGeom& View, bool Active) {
  if (!Active) {
    View.Visible = false;
    return;
  }
  (void)ChangeCollapsed(View, true, false);
  // Set explicitly because ChangeCollapsed changes nothing when the view was already expanded.
  View.Visible = true;
}

// ---- Pane sizes ----

int GetPaneHeight(const TDockPaneGeom& Pane) {
  const TDockViewGeom* active = ActiveView(Pane);
  if (active == nullptr) return 0;
  // A collapsed pane is only its strip, because the view is folded away.
  if (active->Collapsed) return Pane.Height;
  // Example: a first pane with strip 19 and view 96 gives 115.
  return Pane.Height + active->Height;
}

int GetMinPaneWidth(const TDockPaneGeom& Pane) {
  if (!ActiveShown(Pane)) return Pane.MinWidth;
  return std::max(ActiveView(Pane)->MinWidth, Pane.MinWidth);
}

int GetMaxPaneWidth(const TDockPaneGeom& Pane) {
  if (!ActiveShown(Pane)) return Pane.MaxWidth;
  return std::max(ActiveView(Pane)->MaxWidth, Pane.MaxWidth);
}

int GetMinPaneHeight(const TDockPaneGeom& Pane) {
  if (!ActiveDisplayed(Pane)) return 0;
  const TDockViewGeom* active = ActiveView(Pane);
  // Collapsed views fall through to the strip height before their MinHeight is consulted, so a
  // collapsed last pane cannot be stretched.
  if (active->Collapsed) return Pane.Height;
  return active->MinHeight + Pane.Height;
}

int GetMaxPaneHeight(const TDockPaneGeom& Pane) {
  if (!ActiveShown(Pane)) return Pane.Height;
  const TDockViewGeom* active = ActiveView(Pane);
  // A zero view maximum means unlimited, so the pane reports 0 rather than adding the strip
  // height.
  if (active->MaxHeight == 0) return 0;
  return active->MaxHeight + Pane.Height;
}

TRect GetDockRect(const TDockPaneGeom& Pane, int Diff) {
  // A hidden or collapsed active view adds no height to the drop rectangle.
  const int viewHeight = ActiveShown(Pane) ? ActiveView(Pane)->Height : 0;
  TRect r{Pane.Left, 0, Pane.Left + Pane.Width, 0};
  if (Diff < 0) {
    // Example: a lower pane at top 115 gives a mark from 113 to 121, straddling the boundary with
    // the pane above.
    r.Top = Pane.Top - (Pane.First ? 4 : 2);
    r.Bottom = r.Top + kDropMarkHeight;
  } else if (Diff == 0) {
    r.Top = Pane.Top + (Pane.First ? 0 : kSplitterHeight);
    r.Bottom = Pane.Top + Pane.Height + viewHeight;
  } else {
    r.Top = Pane.Top + Pane.Height - 4 + viewHeight;
    r.Bottom = r.Top + kDropMarkHeight;
  }
  return r;
}

// ---- The form ----

void ClearAligns(TDockFormGeom& Form) {
  const size_t count = Form.Panes.size();
  for (size_t i = 0; i < count; ++i) {
    TDockPaneGeom& pane = Form.Panes[i];
    // The flags are recomputed from position, so they stay correct after panes are inserted,
    // removed or reordered.
    pane.First = i == 0;
    pane.Last = i + 1 == count;
    // The strip height is reset too, because a pane that moved between first and lower needs 19 px
    // versus 23 px.
    pane.Height = StripHeight(pane.First);
  }
}

std::vector<TDockPanePlace> PlacePanes(const TDockFormGeom& Form, int ClientHeight) {
  std::vector<TDockPanePlace> places;
  places.reserve(Form.Panes.size());
  // y accumulates strip and view heights from the top, so every place is in form client pixels.
  int y = 0;
  for (size_t i = 0; i < Form.Panes.size(); ++i) {
    const TDockPaneGeom& pane = Form.Panes[i];
    TDockPanePlace place;
    place.PaneTop = y;
    place.PaneHeight = pane.Height;
    y += pane.Height;
    if (ActiveShown(pane)) {
      const TDockViewGeom& view = *ActiveView(pane);
      place.ViewShown = true;
      place.ViewTop = y;
      int h = view.Height;
      if (i + 1 == Form.Panes.size()) {
        // The last view fills the client down to its bottom, within the
        // view's own constraints.
        h = std::max({ClientHeight - y, view.MinHeight, 0});
        if (view.MaxHeight > 0) h = std::min(h, view.MaxHeight);
      }
      place.ViewHeight = h;
      y += h;
    }
    places.push_back(place);
  }
  return places;
}

int CalcClientHeight(const TDockFormGeom& Form) {
  int h = 0;
  for (const TDockPaneGeom& pane : Form.Panes)
    h += GetPaneHeight(pane);
  return h;
}

int CalcMinClientWidth(const TDockFormGeom& Form) {
  int w = 0;
  for (const TDockPaneGeom& pane : Form.Panes)
    w = std::max(w, GetMinPaneWidth(pane));
  return w;
}

int CalcMaxClientWidth(const TDockFormGeom& Form) {
  int w = 0;
  for (const TDockPaneGeom& pane : Form.Panes)
    w = std::max(w, GetMaxPaneWidth(pane));
  return w;
}

namespace {

int UpperPanesHeight(const TDockFormGeom& Form) {
  int h = 0;
  // Sums every pane except the last, whose limit is the only one that varies.
  for (size_t i = 0; i + 1 < Form.Panes.size(); ++i)
    h += GetPaneHeight(Form.Panes[i]);
  return h;
}

}  // namespace

int CalcMinClientHeight(const TDockFormGeom& Form) {
  if (Form.Panes.empty()) return 0;
  return GetMinPaneHeight(Form.Panes.back()) + UpperPanesHeight(Form);
}

int CalcMaxClientHeight(const TDockFormGeom& Form) {
  if (Form.Panes.empty()) return 0;
  const int last = GetMaxPaneHeight(Form.Panes.back());
  // An unlimited last pane makes the whole form unlimited in height.
  if (last == 0) return 0;
  return last + UpperPanesHeight(Form);
}

bool AllCollapsed(const TDockFormGeom& Form) {
  return std::all_of(Form.Panes.begin(), Form.Panes.end(),
                     [](const TDockPaneGeom& pane) { return IsCollapsed(pane); });
}

bool CollapseAll(TDockFormGeom& Form, bool Value) {
  if (Value == AllCollapsed(Form) || !Form.DockSite || Form.Panes.empty()) return false;
  for (TDockPaneGeom& pane : Form.Panes) {
    for (size_t i = 0; i < pane.Tabs.size(); ++i) {
      (void)ChangeCollapsed(pane.Tabs[i], int(i) == pane.ActiveIndex, Value);
    }
  }
  return true;
}

int PointToIndex(const TDockFormGeom& Form, int Y) {
  // 64 bits keeps y - h from overflowing when Y starts near the int minimum.
  int64_t y = Y;
  for (size_t i = 0; i < Form.Panes.size(); ++i) {
    const int h = GetPaneHeight(Form.Panes[i]);
    // Example: with bands 115 and 119, Y 120 becomes 5 after the first band and falls in pane 1.
    if (y < h) return int(i);
    y -= h;
  }
  return -1;
}

int ViewAbove(const TDockFormGeom& Form, int PaneIndex) {
  if (PaneIndex <= 0 || size_t(PaneIndex) > Form.Panes.size()) return -1;
  for (int i = PaneIndex - 1; i >= 0; --i) {
    const TDockPaneGeom& pane = Form.Panes[size_t(i)];
    if (ActiveDisplayed(pane) && !IsCollapsed(pane)) return i;
  }
  return -1;
}

int CalcDockRect(const TDockFormGeom& Form, TRect& DockRect, TPoint Pos, TPoint ClientOrigin) {
  const int count = int(Form.Panes.size());
  if (count == 0) return -1;
  int code = -1;
  // y becomes relative to each band's top as the loop subtracts heights; 64 bits keeps the
  // subtraction from overflowing.
  int64_t y = Pos.y;
  for (int i = 0; i < count; ++i) {
    // Example: with bands 115 and 119, Pos.y 110 is not in the first pane's insert band and lies
    // above 99, so y becomes -5, which lands in pane 1's band and gives code 3, a new pane before
    // pane 1.
    if (y < kInsertBand || (i > 0 && y < kInsertBandBelow)) {
      code = count + i;
      break;
    }
    const int h = GetPaneHeight(Form.Panes[size_t(i)]);
    // Pos.y 50 gives code 0 (a tab of pane 0). Pos.y 250 misses every band and leaves code -1
    // (append).
    if (y < h - kAppendBand) {
      code = i;
      break;
    }
    y -= h;
  }
  TRect r;
  if (code >= 0 && code < count) {
    r = GetDockRect(Form.Panes[size_t(code)], 0);
  } else if (code >= count) {
    r = GetDockRect(Form.Panes[size_t(code - count)], -1);
  } else {
    r = GetDockRect(Form.Panes.back(), 1);
  }
  // The rectangle is shifted into screen coordinates by the client origin.
  DockRect = TRect{r.Left + ClientOrigin.x, r.Top + ClientOrigin.y, r.Right + ClientOrigin.x,
                   r.Bottom + ClientOrigin.y};
  return code;
}

TDockDrop DecodeDropCode(int Code, int PaneCount) {
  if (Code >= 0 && Code < PaneCount) return {TDockDropKind::AddTab, Code};
  // Example: code 3 with 2 panes gives InsertPane before pane 1. Codes at or above 2 × PaneCount,
  // and negative codes, decode as AppendPane.
  if (PaneCount > 0 && Code >= PaneCount && Code - PaneCount < PaneCount) {
    return {TDockDropKind::InsertPane, Code - PaneCount};
  }
  return {TDockDropKind::AppendPane, -1};
}

}  // namespace dock
