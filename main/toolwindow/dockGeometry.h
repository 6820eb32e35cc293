// The docking framework's arithmetic without windows: a pane's tab strip
// (frame, splitter, menu arrow, tab positions, the tab under a point), a
// pane's size limits and drop rectangles, and a floating form's stack of
// panes (client height and its limits, where a dragged view lands,
// collapsing). The window classes describe their panes and views in the
// plain records below, ask these functions, and apply the answers to their
// controls; they keep no geometry of their own.
//
// Coordinates: a pane's strip in pane client pixels; pane bounds and drop
// rectangles in the form's client pixels unless a function says screen.
// Rectangles are window-system rectangles: Left and Top inside, Right and
// Bottom outside.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/geomRecords.h"

class TMemoryGraphic;

namespace dock {

// ---- Constants of the strip ----

inline constexpr int kStripHeightFirst = 19;  // the top pane of a form
inline constexpr int kStripHeightOther = 23;  // every lower pane: 4 px splitter above
inline constexpr int kSplitterHeight = 4;
inline constexpr int kTabImageHeight = 18;  // a tab is its caption's width + 21 by 18
inline constexpr int kTabExtraWidth = 21;
inline constexpr int kTabOverlap = 9;  // neighbouring tabs overlap by this much
inline constexpr int kTabsLeft = 4;    // the first tab's left edge
inline constexpr int kArrowWidth = 17;
inline constexpr int kArrowHeight = 15;
inline constexpr int kArrowRightInset = 19;  // arrow left = pane width - 19

// ---- Records the window classes fill ----

// One docked view as its pane sees it.
struct TDockViewGeom {
  int TabWidth = 0;  // width of the image of the current tab state, 0 without one
  int TabLeft = 0;   // left edge of the tab in the strip; ArrangeTabs sets it
  // The image of the current tab state; its pixels with non-zero alpha are
  // the tab's hit area. nullptr: the whole TabWidth x 18 rectangle is.
  const TMemoryGraphic* TabImage = nullptr;
  bool Display = true;     // the user wants the view shown
  bool Collapsed = false;  // folded away under its tab
  bool Visible = false;    // the view control is shown now
  bool HasPopupMenu = false;
  int Height = 96;  // the view control's current height
  // Size constraints of the view control; a maximum of 0 is unlimited.
  int MinWidth = 210;
  int MaxWidth = 0;
  int MinHeight = 96;
  int MaxHeight = 0;
};

// One pane: its tabs in tab order, the active one, and the strip control.
struct TDockPaneGeom {
  std::vector<TDockViewGeom> Tabs;
  int ActiveIndex = -1;  // -1: no active tab
  bool First = true;     // the top pane of its form
  bool Last = true;      // the bottom pane of its form
  // The strip control's bounds in the form's client; Height is the strip
  // height (19 or 23, see MarkFirst).
  int Left = 0;
  int Top = 0;
  int Width = 200;
  int Height = kStripHeightFirst;
  int MinWidth = 200;  // strip constraints; a maximum of 0 is unlimited
  int MaxWidth = 0;
};

// A floating form: its panes from top to bottom. The tool window's own
// form is no dock site: it never holds panes and never collapses.
struct TDockFormGeom {
  std::vector<TDockPaneGeom> Panes;
  bool DockSite = true;
};

// Point in rectangle, Right and Bottom outside.
[[nodiscard]] bool PointInRect(const TRect& R, TPoint P);

// ---- The strip of one pane (W, H: pane width and height) ----

// 19 for the first pane of a form, 23 for the others.
[[nodiscard]] int StripHeight(bool First);
// The first pane's frame is its whole client; a lower pane's starts below
// the splitter zone: (0, 4, W, H).
[[nodiscard]] TRect StripFrame(int W, int H, bool First);
// The splitter groove of a lower pane, drawn as a bevel: (0, 1, W, 3).
[[nodiscard]] TRect SplitterGroove(int W);
// The top of the tab images: frame top + 1.
[[nodiscard]] int TabRowY(bool First);
// True when P lies in a lower pane's top 4 px (never for the first pane).
[[nodiscard]] bool InSplitter(TPoint P, bool First);
// The menu arrow's hit rectangle: left W - 19, top (H - 15) div 2, plus 2
// for a lower pane, 17 x 15.
[[nodiscard]] TRect ArrowRect(int W, int H, bool First);
// Where the arrow glyph is drawn: x = W - 19, y = t + (H - t - 15) div 2
// with t = frame top + 1 (truncating division). Equal to ArrowRect's corner
// at the standard strip heights.
[[nodiscard]] TPoint ArrowGlyphPos(int W, int H, bool First);

// Lays the displayed tabs out from x 4, each overlapping the previous by
// 9 px. When they overflow the strip less 30 px and there are at least two
// tabs, the displayed tabs after the first are pulled left by
// trunc(k * step + 0.5), k counting the displayed tabs from 1 and step the
// overflow divided (as a Single) by the tab count less one, hidden tabs
// counted. With every tab displayed the last tab then ends at W - 21 (to
// within a pixel). Tabs not displayed keep their TabLeft.
void ArrangeTabs(std::vector<TDockViewGeom>& Tabs, int W);

// The order the tabs are drawn in, bottom first: the displayed tabs left of
// the active one from left to right, the displayed tabs right of it from
// right to left, the active tab last (on top). Empty without a valid active
// tab: then the strip shows no tabs and no arrow.
[[nodiscard]] std::vector<int> TabDrawOrder(const TDockPaneGeom& Pane);

// The tab under P: P is first held inside the pane's W x H; the answer is
// the top-most tab (TabDrawOrder, at its TabLeft and TabRowY) whose image
// pixel there has non-zero alpha, clipped to the pane; -1 when none, for an
// empty pane and when there is no valid active tab. TabLeft as the last
// ArrangeTabs left it.
[[nodiscard]] int TabIndexAt(const TDockPaneGeom& Pane, TPoint P);

// What a left-button press at P on the strip starts.
enum class TDockStripPress : uint8_t {
  None,      // nothing under P
  Arrow,     // the menu arrow, and the active view has a pop-up menu
  Splitter,  // a lower pane's splitter zone: resizes ViewAbove's view
  Tab,       // a tab (TDockStripHit::Tab): selects it and may start a drag
};
struct TDockStripHit {
  TDockStripPress Part = TDockStripPress::None;
  int Tab = -1;  // the tab for Part Tab, else -1
};
// In that order: the arrow (only when the active view has a pop-up menu),
// the splitter zone, the tab under P.
[[nodiscard]] TDockStripHit StripPressAt(const TDockPaneGeom& Pane, TPoint P);

// A tab drag starts once the pointer is more than Threshold px away from the
// press along either axis.
[[nodiscard]] bool DragThresholdExceeded(TPoint P, TPoint Down, int Threshold);

// ---- Tabs and their views ----

// 0 <= Index < tab count.
[[nodiscard]] bool IsValidIndex(const TDockPaneGeom& Pane, int Index);
// The active view's Collapsed; False without a valid active tab.
[[nodiscard]] bool IsCollapsed(const TDockPaneGeom& Pane);
// A valid active tab whose view is Display.
[[nodiscard]] bool ActiveDisplayed(const TDockPaneGeom& Pane);
// A valid active tab whose view is Visible (the pane shows a view below).
[[nodiscard]] bool ActiveShown(const TDockPaneGeom& Pane);
// The number of tabs whose view is Display.
[[nodiscard]] int DisplayedCount(const TDockPaneGeom& Pane);
// The first displayed tab from Index + 1 up, else from Index - 1 down, else -1.
[[nodiscard]] int NearestDisplayed(const TDockPaneGeom& Pane, int Index);

enum TDockViewDisplayState : uint8_t { ddsDisplay, ddsNotActive, ddsCollapsed, ddsParentHide };
// ddsParentHide without a parent form or with the form hidden; else
// ddsCollapsed when collapsed; else ddsNotActive when the view is hidden;
// else ddsDisplay.
[[nodiscard]] TDockViewDisplayState GetDisplayState(bool HasParent, bool ParentVisible,
                                                    bool Collapsed, bool Visible);

// A view's collapsed state changes (nothing when equal): an inactive tab's
// view is hidden, the active tab's view is visible exactly when Display and
// not collapsed. Returns whether anything changed.
bool ChangeCollapsed(TDockViewGeom& View, bool Active, bool Value);
// A tab becomes active (expanded and shown) or inactive (hidden).
void ChangeTabState(TDockViewGeom& View, bool Active);

// ---- Pane sizes and drop rectangles ----

// 0 without a valid active tab; the strip height when collapsed; else the
// strip height plus the active view's height.
[[nodiscard]] int GetPaneHeight(const TDockPaneGeom& Pane);
// With the active view shown, the larger of its and the strip's minimum
// width; else the strip's.
[[nodiscard]] int GetMinPaneWidth(const TDockPaneGeom& Pane);
// With the active view shown, the larger of its and the strip's maximum
// width (0 = unlimited, and the larger value wins); else the strip's.
[[nodiscard]] int GetMaxPaneWidth(const TDockPaneGeom& Pane);
// 0 unless ActiveDisplayed; the strip height when collapsed; else the active
// view's minimum height plus the strip height.
[[nodiscard]] int GetMinPaneHeight(const TDockPaneGeom& Pane);
// The strip height when the active view is missing or hidden; 0 (unlimited)
// when its maximum height is 0; else that maximum plus the strip height.
[[nodiscard]] int GetMaxPaneHeight(const TDockPaneGeom& Pane);

// The rectangle that marks a drop relative to this pane, in the form's
// client; left and right are the pane's.
//   Diff < 0, a new pane above: top = pane top - 4 (first) or - 2, 8 px high.
//   Diff = 0, a tab of this pane: the pane's bounds, top + 4 for a lower
//     pane, bottom extended by the shown active view's height.
//   Diff > 0, a new pane below: top = pane bottom - 4 (+ the shown active
//     view's height), 8 px high.
[[nodiscard]] TRect GetDockRect(const TDockPaneGeom& Pane, int Diff);

// ---- The form's stack of panes ----

// Marks pane i first (i = 0) and last (i = count - 1) and gives each its
// strip height; what the form does before every re-layout.
void ClearAligns(TDockFormGeom& Form);

// Where re-layout puts pane i: its strip at PaneTop, PaneHeight high, and,
// when ViewShown (valid active tab with a visible view), the view right
// below it. The last pane's view takes the rest of ClientHeight, held to its
// constraints; the other views keep their heights.
struct TDockPanePlace {
  int PaneTop = 0;
  int PaneHeight = 0;
  bool ViewShown = false;
  int ViewTop = 0;
  int ViewHeight = 0;
};
[[nodiscard]] std::vector<TDockPanePlace> PlacePanes(const TDockFormGeom& Form, int ClientHeight);

// The sum of GetPaneHeight: the client height the form sizes itself to.
[[nodiscard]] int CalcClientHeight(const TDockFormGeom& Form);
// The largest GetMinPaneWidth (0 without panes).
[[nodiscard]] int CalcMinClientWidth(const TDockFormGeom& Form);
// The largest GetMaxPaneWidth (0 = unlimited).
[[nodiscard]] int CalcMaxClientWidth(const TDockFormGeom& Form);
// 0 without panes; else the last pane's GetMinPaneHeight plus every other
// pane's GetPaneHeight.
[[nodiscard]] int CalcMinClientHeight(const TDockFormGeom& Form);
// 0 without panes or when the last pane's GetMaxPaneHeight is 0 (unlimited);
// else that plus every other pane's GetPaneHeight.
[[nodiscard]] int CalcMaxClientHeight(const TDockFormGeom& Form);

// True when every pane is collapsed (also without panes).
[[nodiscard]] bool AllCollapsed(const TDockFormGeom& Form);
// Every view of every pane collapses (or expands) together. Nothing when
// Value equals AllCollapsed, the form is no dock site or holds no panes;
// returns whether it acted, after which the form's client height is
// CalcClientHeight.
bool CollapseAll(TDockFormGeom& Form, bool Value);

// The pane whose band (strip plus active view, GetPaneHeight from y 0) holds
// Y; -1 below the last.
[[nodiscard]] int PointToIndex(const TDockFormGeom& Form, int Y);

// The pane whose active view a lower pane's splitter resizes: the nearest
// pane above PaneIndex whose active view is displayed and not collapsed;
// -1 for the first pane or when there is none.
[[nodiscard]] int ViewAbove(const TDockFormGeom& Form, int PaneIndex);

// Where a view dropped at Pos (form client) lands, as a drop code. Walking
// the panes from the top with y = Pos.y made relative to each pane's band
// (GetPaneHeight):
//   count + i (a new pane before pane i): y < 16, or y < 32 for i > 0, so
//     the top 16 px of the first pane and from 16 px above to 32 px below the
//     top of every later pane;
//   i (a tab of pane i): else y < band height - 16;
//   -1 (a new last pane): below all bands, and for a form without panes.
// DockRect becomes the matching GetDockRect (0 of pane i, -1 of pane i, +1
// of the last pane) moved by ClientOrigin, the client's top-left on the
// screen; unchanged for a form without panes.
int CalcDockRect(const TDockFormGeom& Form, TRect& DockRect, TPoint Pos, TPoint ClientOrigin);

// A drop code taken apart.
enum class TDockDropKind : uint8_t { AddTab, InsertPane, AppendPane };
struct TDockDrop {
  TDockDropKind Kind = TDockDropKind::AppendPane;
  int Pane = -1;  // the pane to join (AddTab) or to insert before (InsertPane)
};
[[nodiscard]] TDockDrop DecodeDropCode(int Code, int PaneCount);

}  // namespace dock
