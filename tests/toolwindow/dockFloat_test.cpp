#include "main/toolwindow/dockFloat.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/rectOperators.h"

namespace dock_float_test {
using namespace dock;

namespace {

constexpr TRect kFullHd{0, 0, 1920, 1080};

TDockFixedWindowSystem OneMonitor() {
  TDockFixedWindowSystem s;
  s.MonitorList = {{kFullHd}};
  return s;
}

TDockViewGeom ShownView(int height) {
  TDockViewGeom v;
  v.TabWidth = 60;
  v.Visible = true;
  v.Height = height;
  return v;
}

}  // namespace

TEST(DockSnap, SnapEdgeMovesWithinTheThresholdAndCarriesTheDistance) {
  struct Case {
    int low, high, a, b, t;
    int newLow, result;
  };
  const Case cases[] = {
      {5, 105, 0, 1000, 8, 0, 3},       // low edge pulled left: 8 - 5
      {-7, 93, 0, 1000, 8, 0, 15},      // low edge pushed right: 8 + 7
      {8, 108, 0, 1000, 8, 0, 0},       // exactly at the threshold snaps
      {9, 109, 0, 1000, 8, 9, 8},       // one pixel beyond does not
      {500, 995, 0, 1000, 8, 505, 13},  // the high edge, when the low one is far
      {3, 996, 0, 1000, 8, 0, 5},       // both near: the low edge wins
      {0, 100, 0, 1000, 0, 0, 0},       // a spent threshold still keeps a flush edge
  };
  for (const Case& c : cases) {
    int low = c.low, high = c.high;
    EXPECT_EQ(SnapEdge(low, high, c.a, c.b, c.t), c.result) << c.low;
    EXPECT_EQ(low, c.newLow) << c.low;
    EXPECT_EQ(high - low, c.high - c.low) << c.low;
  }
}

TEST(DockSnap, PalettesSnapFlushWithTheMonitorsEdges) {
  TDockFixedWindowSystem two;
  two.MonitorList = {{kFullHd}, {{1920, 0, 3840, 1080}}};
  struct Case {
    const char* what;
    TRect in, out;
  };
  const Case cases[] = {
      {"left edge", {5, 300, 205, 500}, {0, 300, 200, 500}},
      {"left edge beyond the monitor", {-6, 300, 194, 500}, {0, 300, 200, 500}},
      {"right edge", {1713, 300, 1913, 500}, {1720, 300, 1920, 500}},
      {"top edge", {100, 7, 300, 207}, {100, 0, 300, 200}},
      {"bottom edge, task bar or not", {100, 875, 300, 1075}, {100, 880, 300, 1080}},
      {"nothing pulls to where a task bar would end", {100, 835, 300, 1035}, {100, 835, 300, 1035}},
      {"both axes", {4, 875, 204, 1075}, {0, 880, 200, 1080}},
      {"nothing near", {100, 300, 300, 500}, {100, 300, 300, 500}},
      {"nine pixels away", {9, 300, 209, 500}, {9, 300, 209, 500}},
      {"the second monitor's left edge", {1915, 300, 2115, 500}, {1920, 300, 2120, 500}},
      {"off every monitor", {5000, 5, 5200, 205}, {5000, 5, 5200, 205}},
  };
  for (const Case& c : cases) {
    TRect r = c.in;
    SnapFloatRect(r, 0, true, two);
    EXPECT_EQ(r, c.out) << c.what;
  }
}

TEST(DockSnap, PalettesSnapInsideTheMainWindowsClientArea) {
  TDockFixedWindowSystem s = OneMonitor();
  s.HasMainClient = true;
  s.MainClient = {100, 100, 1100, 800};
  TRect r{104, 300, 304, 500};
  SnapFloatRect(r, 0, true, s);
  EXPECT_EQ(r, (TRect{100, 300, 300, 500}));
  r = {500, 795, 700, 803};
  SnapFloatRect(r, 0, true, s);
  EXPECT_EQ(r, (TRect{500, 792, 700, 800}));
  // Off the client area: no pull from it.
  r = {1150, 300, 1350, 500};
  SnapFloatRect(r, 0, true, s);
  EXPECT_EQ(r, (TRect{1150, 300, 1350, 500}));
  // Without a main form there is nothing to snap to.
  s.HasMainClient = false;
  r = {104, 300, 304, 500};
  SnapFloatRect(r, 0, true, s);
  EXPECT_EQ(r, (TRect{104, 300, 304, 500}));
}

TEST(DockSnap, PalettesSnapToTheirNeighbours) {
  struct Case {
    const char* what;
    TRect other, in, out;
  };
  const Case cases[] = {
      {"right of it, tops already level",
       {100, 100, 296, 400},
       {300, 100, 500, 300},
       {296, 100, 496, 300}},
      {"right of it, tops brought level",
       {100, 100, 296, 400},
       {303, 106, 503, 306},
       {296, 100, 496, 300}},
      {"right of it, bottoms brought level",
       {100, 100, 300, 400},
       {304, 205, 504, 397},
       {300, 208, 500, 400}},
      {"right of it, far from tops and bottoms",
       {100, 100, 300, 400},
       {305, 150, 505, 350},
       {300, 150, 500, 350}},
      {"left of it", {300, 100, 500, 400}, {95, 390, 295, 590}, {100, 390, 300, 590}},
      {"below it, lefts brought level",
       {100, 100, 300, 300},
       {104, 305, 304, 505},
       {100, 300, 300, 500}},
      {"above it, lefts brought level",
       {100, 300, 300, 500},
       {97, 96, 297, 294},
       {100, 102, 300, 300}},
      {"above it, rights brought level",
       {100, 300, 300, 500},
       {50, 96, 297, 294},
       {53, 102, 300, 300}},
      {"too far to the right", {100, 100, 300, 300}, {309, 100, 509, 300}, {309, 100, 509, 300}},
      {"too far below", {100, 100, 300, 300}, {100, 309, 300, 509}, {100, 309, 300, 509}},
  };
  for (const Case& c : cases) {
    TDockFixedWindowSystem s;  // no monitors: only the neighbour pulls
    s.FormRects = {c.other, c.in};
    TRect r = c.in;
    SnapFloatRect(r, 1, true, s);
    EXPECT_EQ(r, c.out) << c.what;
  }
}

TEST(DockSnap, SelfExclusionUnreadableFormsAndTheCarriedThreshold) {
  TDockFixedWindowSystem s;
  s.FormRects = {{100, 100, 300, 300}};
  // A moving palette ignores its own window; a dragged view's outline does not.
  TRect r{303, 100, 503, 300};
  SnapFloatRect(r, 0, true, s);
  EXPECT_EQ(r, (TRect{303, 100, 503, 300}));
  SnapFloatRect(r, 0, false, s);
  EXPECT_EQ(r, (TRect{300, 100, 500, 300}));
  // A form whose rectangle cannot be read is passed over.
  s.FormRectReadable = {false};
  r = {303, 100, 503, 300};
  SnapFloatRect(r, 1, true, s);
  EXPECT_EQ(r, (TRect{303, 100, 503, 300}));

  // The monitor pulled the palette 5 px left, which leaves a threshold of 3
  // for the neighbour 4 px away: it stays where the monitor put it.
  TDockFixedWindowSystem m = OneMonitor();
  m.FormRects = {{1500, 300, 1716, 500}};
  r = {1725, 300, 1925, 500};
  SnapFloatRect(r, 1, true, m);
  EXPECT_EQ(r, (TRect{1720, 300, 1920, 500}));
  // Pushed 5 px right, the threshold grows to 13 and reaches 12 px.
  m.FormRects = {{212, 300, 400, 500}};
  r = {-5, 300, 195, 500};
  SnapFloatRect(r, 1, true, m);
  EXPECT_EQ(r, (TRect{12, 300, 212, 500}));
}

TEST(DockFloatSizes, TrackingSizesFollowThePanes) {
  TDockFormGeom f;
  TDockPaneGeom first;
  first.Tabs = {ShownView(100)};
  first.ActiveIndex = 0;
  TDockPaneGeom second = first;
  second.Tabs[0].Height = 50;
  second.Tabs[0].MinWidth = 250;
  f.Panes = {first, second};
  ClearAligns(f);
  f.Panes[0].Tabs[0].MaxWidth = 300;

  TDockFixedWindowSystem s;
  s.Frames = {{}, {3, 22, 3, 3}};
  const TDockTrackSizes given{112, 27, 1928, 1208};
  TDockTrackSizes t = given;
  ASSERT_TRUE(GetMinMaxInfo(f, 1, s, t));
  EXPECT_EQ(t.MinWidth, 250 + 6);
  EXPECT_EQ(t.MinHeight, 119 + 23 + 96 + 25);
  EXPECT_EQ(t.MaxWidth, 300 + 6);
  EXPECT_EQ(t.MaxHeight, 1208);  // unlimited: the system's own maximum stays
  f.Panes[1].Tabs[0].MaxHeight = 200;
  t = given;
  ASSERT_TRUE(GetMinMaxInfo(f, 1, s, t));
  EXPECT_EQ(t.MaxHeight, 119 + 223 + 25);
  // Limits only tighten what the system proposes.
  t = {400, 500, 280, 300};
  ASSERT_TRUE(GetMinMaxInfo(f, 1, s, t));
  EXPECT_EQ(t.MinWidth, 400);
  EXPECT_EQ(t.MinHeight, 500);
  EXPECT_EQ(t.MaxWidth, 280);
  EXPECT_EQ(t.MaxHeight, 300);
  // A form without panes leaves every size alone.
  t = given;
  ASSERT_TRUE(GetMinMaxInfo(TDockFormGeom{}, 1, s, t));
  EXPECT_EQ(t.MinWidth, given.MinWidth);
  EXPECT_EQ(t.MaxHeight, given.MaxHeight);
  // An unreadable frame: the default handling, nothing written.
  t = given;
  s.FramesReadable = false;
  EXPECT_FALSE(GetMinMaxInfo(f, 1, s, t));
  EXPECT_EQ(t.MinWidth, given.MinWidth);
  EXPECT_FALSE(GetMinMaxInfo(f, 5, TDockFixedWindowSystem{}, t));
}

TEST(DockFloatSizes, FloatBoundsIsTheSnappedWindowOfTheView) {
  TDockFixedWindowSystem s;
  s.FormRects = {{}, {}};
  s.FormRectReadable = {false, false};
  s.Frames = {{}, {3, 22, 3, 3}};
  EXPECT_EQ(FloatBounds(210, 96, {400, 300}, 1, s), (TRect{397, 278, 613, 417}));
  // Without a readable frame the client alone.
  EXPECT_EQ(FloatBounds(210, 96, {400, 300}, 0, TDockFixedWindowSystem{}),
            (TRect{400, 300, 610, 414}));
  // Snapped like a moving palette.
  s.MonitorList = {{kFullHd}};
  EXPECT_EQ(FloatBounds(210, 96, {5, 300}, 1, s), (TRect{0, 278, 216, 417}));
}

TEST(DockFloatManager, MinimizeHidesTheShownPalettesAndRestoreShowsExactlyThose) {
  std::vector<TDockFloatFormState> forms(4);
  forms[0].Visible = true;  // the tool window
  forms[1].Visible = true;
  forms[2].Visible = false;
  forms[3].Visible = true;
  forms[3].HandleAllocated = false;  // no window yet: left alone
  bool minimized = false;

  // Nothing was hidden yet: restoring shows nothing.
  EXPECT_TRUE(Restore(forms, minimized).empty());

  Minimize(forms, minimized);
  EXPECT_TRUE(minimized);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(forms[size_t(i)].Visible) << i;
  EXPECT_TRUE(forms[3].Visible);
  EXPECT_FALSE(forms[3].RestoreVisible);
  EXPECT_EQ(Restore(forms, minimized), (std::vector<int>{0, 1}));
  EXPECT_FALSE(minimized);
  EXPECT_TRUE(forms[0].Visible);
  EXPECT_TRUE(forms[1].Visible);
  EXPECT_FALSE(forms[2].Visible);

  // A second Minimize keeps what the first remembered for palettes still
  // hidden and remembers a palette shown in between.
  Minimize(forms, minimized);
  forms[2].Visible = true;
  Minimize(forms, minimized);
  EXPECT_EQ(Restore(forms, minimized), (std::vector<int>{0, 1, 2}));
}

}  // namespace dock_float_test
