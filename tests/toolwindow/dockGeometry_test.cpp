/*
 * Checks the dock layout helpers on plain geometry records: a form is a vertical list of panes,
 * and each pane is a strip of overlapping tabs over one active view. Tab and ShownView build
 * views, and Pane wraps them with Height set to the bare strip height. TwoPaneForm then calls
 * ClearAligns so First, Last and heights match each pane's position. The tests run from the
 * strip's fixed rectangles through tab layout, draw order and hit testing to pane and form size
 * limits, drop targets and collapsing, each checked against concrete pixel values.
 */
#include "main/toolwindow/dockGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"
#include "support/rectOperators.h"

namespace dock_geometry_test {
using namespace dock;

namespace {

TDockViewGeom Tab(int width, bool display = true) {
  TDockViewGeom v;
  v.TabWidth = width;
  v.Display = display;
  return v;
}

// A view as a shown active tab: 210 x Height, constraints as created.
TDockViewGeom ShownView(int height) {
  TDockViewGeom v;
  v.TabWidth = 60;
  v.Visible = true;
  v.Height = height;
  return v;
}

// Height starts as the strip alone: 19 for a first pane and 23 for a lower one. Width keeps its
// default, which the expected rectangles below show to be 200 px.
TDockPaneGeom Pane(std::vector<TDockViewGeom> tabs, int active, bool first, int top = 0) {
  TDockPaneGeom p;
  p.Tabs = std::move(tabs);
  p.ActiveIndex = active;
  p.First = first;
  p.Top = top;
  p.Height = StripHeight(first);
  return p;
}

// Two panes: the first with a 100 px view (band 0..119), the second with a
// 50 px view (band 119..192).
TDockFormGeom TwoPaneForm() {
  TDockFormGeom f;
  f.Panes.push_back(Pane({ShownView(100)}, 0, true, 0));
  f.Panes.push_back(Pane({ShownView(50)}, 0, false, 119));
  // ClearAligns recomputes First, Last and each strip Height from the pane's place in the list.
  ClearAligns(f);
  return f;
}

std::vector<int> Lefts(const std::vector<TDockViewGeom>& tabs) {
  std::vector<int> out;
  for (const TDockViewGeom& t : tabs)
    out.push_back(t.TabLeft);
  return out;
}

}  // namespace

// A lower pane is 4 px taller than the first because its rows 0 to 3 are the splitter, with the
// groove in rows 1 and 2, so its frame and tab row start 4 px lower. InSplitter is true only for
// those rows, and never in a first pane.
TEST(DockStrip, GeometryOfFirstAndLowerPanes) {
  EXPECT_EQ(StripHeight(true), 19);
  EXPECT_EQ(StripHeight(false), 23);
  EXPECT_EQ(StripFrame(200, 19, true), (TRect{0, 0, 200, 19}));
  EXPECT_EQ(StripFrame(200, 23, false), (TRect{0, 4, 200, 23}));
  EXPECT_EQ(SplitterGroove(200), (TRect{0, 1, 200, 3}));
  EXPECT_EQ(TabRowY(true), 1);
  EXPECT_EQ(TabRowY(false), 5);
  // The lower pane's arrow starts at y 6; at the standard heights the glyph
  // sits at the hit rectangle's corner.
  EXPECT_EQ(ArrowRect(200, 19, true), (TRect{181, 2, 198, 17}));
  EXPECT_EQ(ArrowRect(200, 23, false), (TRect{181, 6, 198, 21}));
  EXPECT_EQ(ArrowGlyphPos(200, 19, true).y, 2);
  EXPECT_EQ(ArrowGlyphPos(200, 23, false).y, 6);
  EXPECT_EQ(ArrowGlyphPos(200, 23, false).x, 181);
  // The two formulas part at other heights: the glyph centres below the tab
  // row, the hit rectangle in the whole strip.
  EXPECT_EQ(ArrowRect(200, 30, false).Top, 9);
  EXPECT_EQ(ArrowGlyphPos(200, 30, false).y, 10);
  EXPECT_TRUE(InSplitter({0, 3}, false));
  EXPECT_FALSE(InSplitter({0, 4}, false));
  EXPECT_FALSE(InSplitter({0, 0}, true));
}

// Tabs start at x 4, and each displayed tab overlaps the one before it by 9 px. When the last tab
// would end past W - 21, the excess is spread over the gaps and each later tab is pulled left by
// its share, while the tab at index 0 stays at 4.
TEST(DockStrip, ArrangeTabsLaysOutAndSqueezesOverflow) {
  struct Case {
    const char* what;
    int W;
    std::vector<TDockViewGeom> tabs;
    std::vector<int> lefts;
  };
  const int kOld = 777;  // a hidden tab keeps whatever it had
  // Hidden tabs get a preset TabLeft, so a case can see that layout leaves it alone.
  auto hidden = [&](int w) {
    TDockViewGeom t = Tab(w, false);
    t.TabLeft = kOld;
    return t;
  };
  // In the fits case, 4 + 60 - 9 = 55 and 55 + 51 = 106. With the third tab hidden, the excess of
  // 47 gives steps of 15.67, pulling the displayed tabs after the first by 16 and 31. With the
  // first tab hidden, the displayed tabs start at 4 and 75 and the last ends at 155 against a
  // limit of 129; the excess of 26 over two gaps pulls them by 13 and 26.
  const Case cases[] = {
      {"one tab is never squeezed", 200, {Tab(100)}, {4}},
      {"one tab wider than the strip stays at 4", 100, {Tab(300)}, {4}},
      {"fits: 9 px overlaps", 200, {Tab(60), Tab(60), Tab(60)}, {4, 55, 106}},
      {"exactly full: excess 0 moves nothing", 216, {Tab(100), Tab(100)}, {4, 95}},
      // excess 118, step 39.33: pulls of 39, 79, 118; the last ends at 179.
      {"overflow spread", 200, {Tab(80), Tab(80), Tab(80), Tab(80)}, {4, 36, 67, 99}},
      // excess 1, step 0.5: 0.5 + 0.5 -> 1, 1.0 + 0.5 -> 1.
      {"half steps round up before truncation", 156, {Tab(50), Tab(50), Tab(50)}, {4, 44, 85}},
      // Hidden tab 2 keeps its left; the step still divides by 3.
      {"hidden tabs count in the step",
       200,
       {Tab(80), Tab(80), hidden(80), Tab(80)},
       {4, 59, kOld, 115}},
      {"a hidden first tab: the first displayed moves",
       150,
       {hidden(80), Tab(80), Tab(80)},
       {kOld, -9, 49}},
  };
  for (const Case& c : cases) {
    std::vector<TDockViewGeom> tabs = c.tabs;
    ArrangeTabs(tabs, c.W);
    EXPECT_EQ(Lefts(tabs), c.lefts) << c.what;
  }
}

// Whatever the widths and counts, rounding of the spread pulls must still put the first tab at 4
// and the last tab's right edge exactly at W - 21.
TEST(DockStrip, OverflowingDisplayedTabsEndJustLeftOfTheArrow) {
  for (int W : {120, 200, 233, 317}) {
    for (int n : {2, 3, 5, 7, 12}) {
      for (int w : {40, 57, 90}) {
        std::vector<TDockViewGeom> tabs(size_t(n), Tab(w));
        // The unsqueezed last tab ends at 4 + n * (w - 9) + 9, so this skips only layouts that end
        // before W - 21. The exactly-full layout still runs.
        if (4 + n * (w - 9) < W - 30) continue;  // no overflow
        ArrangeTabs(tabs, W);
        EXPECT_EQ(tabs.front().TabLeft, 4);
        EXPECT_EQ(tabs.back().TabLeft + w, W - 21) << W << " " << n << " " << w;
      }
    }
  }
}

// Tabs left of the active one come first, from the left. Tabs to its right follow from the far
// right inward, and the active tab comes last so it paints on top; hidden tab 3 is left out. An
// active index outside the list draws nothing.
TEST(DockStrip, DrawOrderPutsTheActiveTabOnTop) {
  TDockPaneGeom p = Pane({Tab(60), Tab(60), Tab(60), Tab(60, false), Tab(60)}, 2, true);
  EXPECT_EQ(TabDrawOrder(p), (std::vector<int>{0, 1, 4, 2}));
  p.ActiveIndex = 0;
  EXPECT_EQ(TabDrawOrder(p), (std::vector<int>{4, 2, 1, 0}));
  p.ActiveIndex = -1;
  EXPECT_TRUE(TabDrawOrder(p).empty());
  p.ActiveIndex = 5;
  EXPECT_TRUE(TabDrawOrder(p).empty());
}

// Three 60 px tabs at 4, 55 and 106: tabs 0 and 1 share x 55..63, tabs 1
// and 2 share x 106..114.
TEST(DockStrip, TabIndexAtAnswersTheTopMostTab) {
  struct Case {
    const char* what;
    bool first;
    int active;
    TPoint p;
    int tab;
  };
  // Hits follow the draw order: the active tab wins any overlap, and otherwise the tab nearer the
  // active one is on top. The tab row starts at y 1 in a first pane and at y 5 in a lower one. A
  // point below the strip still finds the tab at its x, but points above it or left of it find
  // none.
  const Case cases[] = {
      {"plain tab", true, 1, {10, 5}, 0},
      {"overlap left of active: active wins", true, 1, {58, 5}, 1},
      {"overlap right of active: active wins", true, 1, {110, 5}, 1},
      {"right of active 0: the nearer tab is on top", true, 0, {110, 5}, 1},
      {"left of active 2: the nearer tab is on top", true, 2, {58, 5}, 1},
      {"above the tab row of the first pane", true, 1, {10, 0}, -1},
      {"held into the pane: above", true, 1, {10, -40}, -1},
      {"held into the pane: left of the first tab", true, 1, {-5, 5}, -1},
      {"held into the pane: below reaches the tab's last row", true, 1, {10, 100}, 0},
      {"right of the tabs", true, 1, {190, 5}, -1},
      {"lower pane: splitter and frame rows are no tab", false, 1, {10, 4}, -1},
      {"lower pane: the tab row starts at 5", false, 1, {10, 5}, 0},
      {"lower pane: the tab reaches the bottom", false, 1, {10, 22}, 0},
      {"no active tab: no tabs drawn", true, -1, {10, 5}, -1},
  };
  for (const Case& c : cases) {
    TDockPaneGeom p = Pane({Tab(60), Tab(60), Tab(60)}, c.active, c.first);
    ArrangeTabs(p.Tabs, p.Width);
    EXPECT_EQ(TabIndexAt(p, c.p), c.tab) << c.what;
  }
}

TEST(DockStrip, TabIndexAtSkipsHiddenTabsAndTransparentPixels) {
  // Tab 1's image is transparent in its left 5 columns (its slanted end):
  // there the tab below it answers.
  TMemoryGraphic opaque(60, 18, Color32Black);
  // Tab 1 sits at x 55, so its cleared columns 0 to 4 cover strip x 55 to 59. Point 57 falls
  // through to tab 0, and 60 is tab 1's first opaque column.
  TMemoryGraphic slanted(60, 18, Color32Black);
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 5; ++x)
      slanted.SetPixel(x, y, Color32Clear);
  }
  TDockPaneGeom p = Pane({Tab(60), Tab(60), Tab(60)}, 1, true);
  p.Tabs[0].TabImage = &opaque;
  p.Tabs[1].TabImage = &slanted;
  ArrangeTabs(p.Tabs, p.Width);
  EXPECT_EQ(TabIndexAt(p, {57, 5}), 0);
  EXPECT_EQ(TabIndexAt(p, {60, 5}), 1);

  // A hidden tab is neither laid out nor drawn.
  TDockPaneGeom q = Pane({Tab(60), Tab(60, false), Tab(60)}, 0, true);
  ArrangeTabs(q.Tabs, q.Width);
  // Tab 2 is laid out as if the hidden tab were absent, at 4 + 60 - 9.
  EXPECT_EQ(q.Tabs[2].TabLeft, 55);
  EXPECT_EQ(TabIndexAt(q, {70, 5}), 2);

  // An image that cannot be drawn has no hit area; a pane without size none.
  TMemoryGraphic none;
  p.Tabs[0].TabImage = &none;
  EXPECT_EQ(TabIndexAt(p, {10, 5}), -1);
  p.Width = 0;
  EXPECT_EQ(TabIndexAt(p, {60, 5}), -1);
}

// Here the tabs sit at 4 and 55, and tab 0 is active with a pop-up menu. The arrow answers for x
// 181 to 197 and y 6 to 20. Rows 0 to 3 are the splitter, and row 4, the frame, answers nothing.
TEST(DockStrip, PressPicksArrowSplitterOrTab) {
  TDockPaneGeom lower = Pane({Tab(60), Tab(60)}, 0, false);
  lower.Height = 23;
  ArrangeTabs(lower.Tabs, lower.Width);
  lower.Tabs[0].HasPopupMenu = true;
  struct Case {
    TPoint p;
    TDockStripPress part;
    int tab;
  };
  const Case lowerCases[] = {
      {{181, 6}, TDockStripPress::Arrow, -1},   {{197, 20}, TDockStripPress::Arrow, -1},
      {{180, 6}, TDockStripPress::None, -1},    {{198, 6}, TDockStripPress::None, -1},
      {{10, 0}, TDockStripPress::Splitter, -1}, {{10, 3}, TDockStripPress::Splitter, -1},
      {{10, 4}, TDockStripPress::None, -1},     {{10, 8}, TDockStripPress::Tab, 0},
      {{100, 8}, TDockStripPress::Tab, 1},
  };
  for (const Case& c : lowerCases) {
    const TDockStripHit hit = StripPressAt(lower, c.p);
    EXPECT_EQ(hit.Part, c.part) << c.p.x << "," << c.p.y;
    EXPECT_EQ(hit.Tab, c.tab) << c.p.x << "," << c.p.y;
  }
  // Without a pop-up menu the arrow does nothing.
  lower.Tabs[0].HasPopupMenu = false;
  EXPECT_EQ(StripPressAt(lower, {181, 6}).Part, TDockStripPress::None);
  // The first pane has no splitter: its top rows hit the tabs.
  TDockPaneGeom first = Pane({Tab(60)}, 0, true);
  ArrangeTabs(first.Tabs, first.Width);
  EXPECT_EQ(StripPressAt(first, {10, 2}).Part, TDockStripPress::Tab);

  // Movement must go past the threshold on one axis: 4 px does not count, but 5 px does,
  // horizontally or vertically.
  EXPECT_FALSE(DragThresholdExceeded({14, 10}, {10, 10}, 4));
  EXPECT_TRUE(DragThresholdExceeded({5, 10}, {10, 10}, 4));
  EXPECT_TRUE(DragThresholdExceeded({10, 15}, {10, 10}, 4));
}

// Tabs 1 and 3 are hidden. NearestDisplayed answers a displayed tab other than the one asked for,
// so 0 and 2 answer each other. Hidden tab 1 gets 2, on its right, although 0 is as near, and -1
// gets 0.
TEST(DockTabs, DisplayedTabsAndStates) {
  TDockPaneGeom p = Pane({Tab(60), Tab(60, false), Tab(60), Tab(60, false)}, 0, true);
  EXPECT_EQ(DisplayedCount(p), 2);
  EXPECT_EQ(NearestDisplayed(p, 0), 2);
  EXPECT_EQ(NearestDisplayed(p, 1), 2);
  EXPECT_EQ(NearestDisplayed(p, 2), 0);
  EXPECT_EQ(NearestDisplayed(p, 3), 2);
  EXPECT_EQ(NearestDisplayed(p, -1), 0);
  for (TDockViewGeom& v : p.Tabs)
    v.Display = false;
  EXPECT_EQ(NearestDisplayed(p, 0), -1);
  EXPECT_FALSE(ActiveDisplayed(p));

  // False in either of the first two flags gives ddsParentHide whatever follows. Next, a true
  // third flag gives ddsCollapsed, then a false fourth gives ddsNotActive. Only the remaining
  // combination displays.
  EXPECT_EQ(GetDisplayState(false, true, false, true), ddsParentHide);
  EXPECT_EQ(GetDisplayState(true, false, false, true), ddsParentHide);
  EXPECT_EQ(GetDisplayState(true, true, true, true), ddsCollapsed);
  EXPECT_EQ(GetDisplayState(true, true, false, false), ddsNotActive);
  EXPECT_EQ(GetDisplayState(true, true, false, true), ddsDisplay);

  // Collapsing hides; expanding shows only an active, displayed view.
  TDockViewGeom v = ShownView(100);
  EXPECT_FALSE(ChangeCollapsed(v, true, false));
  EXPECT_TRUE(ChangeCollapsed(v, true, true));
  EXPECT_FALSE(v.Visible);
  EXPECT_TRUE(ChangeCollapsed(v, false, false));
  EXPECT_FALSE(v.Visible);
  v.Collapsed = true;
  v.Display = false;
  EXPECT_TRUE(ChangeCollapsed(v, true, false));
  EXPECT_FALSE(v.Visible);
  // Activating a tab always expands and shows its view.
  v.Collapsed = true;
  ChangeTabState(v, true);
  EXPECT_FALSE(v.Collapsed);
  EXPECT_TRUE(v.Visible);
  ChangeTabState(v, false);
  EXPECT_FALSE(v.Visible);
}

// A lower pane (strip 23) holding a 100 px view with constraints min 210 x
// 96 and no maxima; the strip's own minimum width is 200.
TEST(DockPaneSizes, HeightsAndWidthsByState) {
  struct Case {
    const char* what;
    int active;
    bool visible, collapsed, display;
    int viewMaxW, paneMaxW, viewMaxH;
    int height, minW, maxW, minH, maxH;
  };
  // Heights add the 23 px strip to the view's 100 and its minimum of 96, giving 123 and 119. A
  // maximum of 0 means no limit, so a view maximum of 300 gives 323. A collapsed pane is just its
  // strip. A view that is not displayed keeps the 123 height, but its minimum becomes 0 and its
  // maximum the strip. With no active tab the height is 0. The maximum width takes the view's
  // limit when one is set, else the pane's.
  const Case cases[] = {
      {"shown", 0, true, false, true, 0, 0, 0, 123, 210, 0, 119, 0},
      {"shown, view maximum height", 0, true, false, true, 0, 0, 300, 123, 210, 0, 119, 323},
      {"collapsed", 0, false, true, true, 0, 0, 300, 23, 200, 0, 23, 23},
      {"not displayed", 0, false, false, false, 0, 0, 0, 123, 200, 0, 0, 23},
      {"no active tab", -1, true, false, true, 0, 0, 0, 0, 200, 0, 0, 23},
      {"view maximum width wins", 0, true, false, true, 250, 0, 0, 123, 210, 250, 119, 0},
      {"strip maximum width wins over unlimited view", 0, true, false, true, 0, 220, 0, 123, 210,
       220, 119, 0},
      {"hidden view: strip maximum width", 0, false, false, true, 250, 220, 0, 123, 200, 220, 119,
       23},
  };
  for (const Case& c : cases) {
    TDockViewGeom v = ShownView(100);
    v.Visible = c.visible;
    v.Collapsed = c.collapsed;
    v.Display = c.display;
    v.MaxWidth = c.viewMaxW;
    v.MaxHeight = c.viewMaxH;
    TDockPaneGeom p = Pane({v}, c.active, false);
    p.MaxWidth = c.paneMaxW;
    EXPECT_EQ(GetPaneHeight(p), c.height) << c.what;
    EXPECT_EQ(GetMinPaneWidth(p), c.minW) << c.what;
    EXPECT_EQ(GetMaxPaneWidth(p), c.maxW) << c.what;
    EXPECT_EQ(GetMinPaneHeight(p), c.minH) << c.what;
    EXPECT_EQ(GetMaxPaneHeight(p), c.maxH) << c.what;
  }
}

// Any negative diff asks for the band above the pane and any positive one for the band below. The
// bands are 8 px tall and centred on y 0, on 121 (2 px below the lower pane's top) and on each
// pane's bottom. The lower pane's on-pane rectangle starts at 123, below its splitter; when
// collapsed it ends at 142, its strip's bottom.
TEST(DockPaneSizes, DockRectsAboveOnAndBelowAPane) {
  const TDockFormGeom f = TwoPaneForm();
  TDockPaneGeom collapsed = f.Panes[1];
  collapsed.Tabs[0].Collapsed = true;
  collapsed.Tabs[0].Visible = false;
  struct Case {
    const char* what;
    const TDockPaneGeom& pane;
    int diff;
    TRect r;
  };
  const Case cases[] = {
      {"first, above", f.Panes[0], -1, {0, -4, 200, 4}},
      {"first, tab", f.Panes[0], 0, {0, 0, 200, 119}},
      {"first, below", f.Panes[0], 1, {0, 115, 200, 123}},
      {"lower, above", f.Panes[1], -5, {0, 117, 200, 125}},
      {"lower, tab", f.Panes[1], 0, {0, 123, 200, 192}},
      {"lower, below", f.Panes[1], 3, {0, 188, 200, 196}},
      {"collapsed, tab", collapsed, 0, {0, 123, 200, 142}},
      {"collapsed, below", collapsed, 1, {0, 138, 200, 146}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetDockRect(c.pane, c.diff), c.r) << c.what;
}

// Codes 0 and 1 add a tab to that pane, 2 and 3 (pane count plus index) insert a new pane above
// pane 0 or pane 1, and -1 appends a pane. Client y up to 15, negatives included, inserts above
// the first pane. The last 16 rows of pane 0 and the first 32 of pane 1 (103 to 150) insert above
// pane 1. From 176, 16 rows above the bottom at 192, a new last pane is made.
TEST(DockForm, DropCodesAndRectangles) {
  const TDockFormGeom f = TwoPaneForm();
  const TPoint origin{1000, 500};
  struct Case {
    int y;
    int code;
    TRect r;
  };
  const TRect aboveFirst{1000, 496, 1200, 504}, onFirst{1000, 500, 1200, 619};
  const TRect aboveSecond{1000, 617, 1200, 625}, onSecond{1000, 623, 1200, 692};
  const TRect belowLast{1000, 688, 1200, 696};
  const Case cases[] = {
      {-5, 2, aboveFirst}, {0, 2, aboveFirst},    {15, 2, aboveFirst},   {16, 0, onFirst},
      {102, 0, onFirst},   {103, 3, aboveSecond}, {150, 3, aboveSecond}, {151, 1, onSecond},
      {175, 1, onSecond},  {176, -1, belowLast},  {500, -1, belowLast},
  };
  for (const Case& c : cases) {
    TRect r{};
    EXPECT_EQ(CalcDockRect(f, r, {30, c.y}, origin), c.code) << c.y;
    EXPECT_EQ(r, c.r) << c.y;
  }
  // One pane: its lower 16 px and below make a new last pane.
  TDockFormGeom one;
  one.Panes.push_back(Pane({ShownView(100)}, 0, true));
  TRect r{};
  EXPECT_EQ(CalcDockRect(one, r, {0, 102}, {}), 0);
  EXPECT_EQ(CalcDockRect(one, r, {0, 103}, {}), -1);
  EXPECT_EQ(r, (TRect{0, 115, 200, 123}));
  // Without panes: -1 and the rectangle untouched.
  const TRect kept{1, 2, 3, 4};
  r = kept;
  EXPECT_EQ(CalcDockRect(TDockFormGeom{}, r, {0, 0}, {}), -1);
  EXPECT_EQ(r, kept);
}

// A code below the pane count adds a tab to that pane. A code from the count up to twice the count
// minus one inserts a pane before index code - count. Anything else, as -1, 4 with two panes, or
// any code with no panes, appends.
TEST(DockForm, DecodeDropCode) {
  struct Case {
    int code, count;
    TDockDropKind kind;
    int pane;
  };
  const Case cases[] = {
      {0, 2, TDockDropKind::AddTab, 0},       {1, 2, TDockDropKind::AddTab, 1},
      {2, 2, TDockDropKind::InsertPane, 0},   {3, 2, TDockDropKind::InsertPane, 1},
      {-1, 2, TDockDropKind::AppendPane, -1}, {4, 2, TDockDropKind::AppendPane, -1},
      {0, 0, TDockDropKind::AppendPane, -1},
  };
  for (const Case& c : cases) {
    const TDockDrop d = DecodeDropCode(c.code, c.count);
    EXPECT_EQ(d.Kind, c.kind) << c.code;
    EXPECT_EQ(d.Pane, c.pane) << c.code;
  }
}

// The minimum width is the larger view minimum, 250. The maximum is 300 because the other pane's 0
// sets no limit. The client height is the panes' 119 + 73.
TEST(DockForm, ClientSizeLimits) {
  TDockFormGeom f = TwoPaneForm();
  f.Panes[1].Tabs[0].MinWidth = 250;
  f.Panes[0].Tabs[0].MaxWidth = 300;
  EXPECT_EQ(CalcClientHeight(f), 192);
  EXPECT_EQ(CalcMinClientWidth(f), 250);
  EXPECT_EQ(CalcMaxClientWidth(f), 300);
  // The upper pane's height plus the last pane's minimum; unlimited height.
  EXPECT_EQ(CalcMinClientHeight(f), 119 + 23 + 96);
  EXPECT_EQ(CalcMaxClientHeight(f), 0);
  f.Panes[1].Tabs[0].MaxHeight = 200;
  // The first pane's 119, plus the last view's 200 and its 23 px strip.
  EXPECT_EQ(CalcMaxClientHeight(f), 119 + 223);
  // Only the last pane's maximum counts.
  f.Panes[1].Tabs[0].MaxHeight = 0;
  f.Panes[0].Tabs[0].MaxHeight = 150;
  EXPECT_EQ(CalcMaxClientHeight(f), 0);
  // A collapsed last pane pins the height to its strip.
  (void)ChangeCollapsed(f.Panes[1].Tabs[0], true, true);
  EXPECT_EQ(CalcMinClientHeight(f), 119 + 23);
  EXPECT_EQ(CalcMaxClientHeight(f), 119 + 23);

  const TDockFormGeom empty;
  EXPECT_EQ(CalcClientHeight(empty), 0);
  EXPECT_EQ(CalcMinClientWidth(empty), 0);
  EXPECT_EQ(CalcMaxClientWidth(empty), 0);
  EXPECT_EQ(CalcMinClientHeight(empty), 0);
  EXPECT_EQ(CalcMaxClientHeight(empty), 0);
}

// Pane 0 was marked not first, and the appended pane claims to be first. ClearAligns sets First
// and Last by position only and resets each Height to the strip alone.
TEST(DockForm, ClearAlignsAndPlacePanes) {
  TDockFormGeom f = TwoPaneForm();
  f.Panes.push_back(Pane({ShownView(60)}, 0, true));
  f.Panes[0].First = false;
  ClearAligns(f);
  const bool firsts[] = {true, false, false}, lasts[] = {false, false, true};
  const int heights[] = {19, 23, 23};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.Panes[i].First, firsts[i]);
    EXPECT_EQ(f.Panes[i].Last, lasts[i]);
    EXPECT_EQ(f.Panes[i].Height, heights[i]);
  }

  f = TwoPaneForm();
  // Pane 0's view sits under its 19 px strip. The last view takes what is left of 300 below its
  // own top at 142, which is 158.
  std::vector<TDockPanePlace> places = PlacePanes(f, 300);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].PaneTop, 0);
  EXPECT_EQ(places[0].ViewTop, 19);
  EXPECT_EQ(places[0].ViewHeight, 100);
  EXPECT_EQ(places[1].PaneTop, 119);
  EXPECT_EQ(places[1].PaneHeight, 23);
  EXPECT_EQ(places[1].ViewTop, 142);
  EXPECT_EQ(places[1].ViewHeight, 158);  // the last view takes the rest
  // Too little room: the last view keeps its minimum height.
  EXPECT_EQ(PlacePanes(f, 150)[1].ViewHeight, 96);
  f.Panes[1].Tabs[0].MaxHeight = 120;
  EXPECT_EQ(PlacePanes(f, 300)[1].ViewHeight, 120);
  // A collapsed pane shows no view.
  (void)ChangeCollapsed(f.Panes[0].Tabs[0], true, true);
  places = PlacePanes(f, 300);
  EXPECT_FALSE(places[0].ViewShown);
  EXPECT_EQ(places[1].PaneTop, 19);
}

// doubleClick collapses everything unless all is already collapsed, in which case it expands
// everything. CollapseAll returns true only when it acted.
TEST(DockForm, CollapseAllAndTheCaptionDoubleClick) {
  TDockFormGeom f = TwoPaneForm();
  f.Panes[0].Tabs.push_back(Tab(60));  // an inactive second tab
  auto doubleClick = [](TDockFormGeom& form) { return CollapseAll(form, !AllCollapsed(form)); };

  // With one pane expanded a double-click collapses every pane.
  (void)ChangeCollapsed(f.Panes[0].Tabs[0], true, true);
  EXPECT_FALSE(AllCollapsed(f));
  EXPECT_FALSE(CollapseAll(f, false));  // equal to AllCollapsed: nothing
  EXPECT_TRUE(IsCollapsed(f.Panes[0]));
  EXPECT_TRUE(doubleClick(f));
  EXPECT_TRUE(AllCollapsed(f));
  // Every tab is collapsed, the inactive second one too, leaving the two strips.
  EXPECT_EQ(CalcClientHeight(f), 19 + 23);
  EXPECT_TRUE(f.Panes[0].Tabs[1].Collapsed);
  EXPECT_FALSE(f.Panes[1].Tabs[0].Visible);

  // All collapsed: a double-click expands them all, only active views shown.
  EXPECT_TRUE(doubleClick(f));
  EXPECT_FALSE(AllCollapsed(f));
  EXPECT_EQ(CalcClientHeight(f), 192);
  EXPECT_TRUE(f.Panes[0].Tabs[0].Visible);
  EXPECT_FALSE(f.Panes[0].Tabs[1].Visible);
  EXPECT_TRUE(f.Panes[1].Tabs[0].Visible);

  f.DockSite = false;  // the tool window never collapses
  EXPECT_FALSE(doubleClick(f));
  EXPECT_FALSE(AllCollapsed(f));
  TDockFormGeom empty;
  EXPECT_TRUE(AllCollapsed(empty));
  EXPECT_FALSE(CollapseAll(empty, false));
}

// PointToIndex maps a client y to the pane whose band holds it. Points above the form count as
// pane 0, and points from the bottom at 192 count as none. ViewAbove finds the nearest earlier
// pane whose view is shown, skipping collapsed and undisplayed views; it answers -1 when none is
// left or the index is past the end.
TEST(DockForm, PointToIndexAndViewAbove) {
  TDockFormGeom f = TwoPaneForm();
  EXPECT_EQ(PointToIndex(f, -3), 0);
  EXPECT_EQ(PointToIndex(f, 118), 0);
  EXPECT_EQ(PointToIndex(f, 119), 1);
  EXPECT_EQ(PointToIndex(f, 191), 1);
  EXPECT_EQ(PointToIndex(f, 192), -1);

  f.Panes.push_back(Pane({ShownView(40)}, 0, false));
  ClearAligns(f);
  EXPECT_EQ(ViewAbove(f, 0), -1);
  EXPECT_EQ(ViewAbove(f, 1), 0);
  EXPECT_EQ(ViewAbove(f, 2), 1);
  (void)ChangeCollapsed(f.Panes[1].Tabs[0], true, true);  // skipped: collapsed
  EXPECT_EQ(ViewAbove(f, 2), 0);
  f.Panes[0].Tabs[0].Display = false;  // skipped: not displayed
  EXPECT_EQ(ViewAbove(f, 2), -1);
  EXPECT_EQ(ViewAbove(f, 7), -1);
}

}  // namespace dock_geometry_test
