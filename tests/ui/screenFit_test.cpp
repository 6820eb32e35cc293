#include "main/ui/screenFit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "main/ui/monitors.h"
#include "support/scopedLayers.h"

namespace screen_fit_test {
namespace {

using testsupport::ScopedMonitors;

constexpr sRect kLeftMonitor{0, 0, 1024, 768};
constexpr sRect kRightMonitor{1024, 0, 2048, 768};

bool SameRect(const sRect& a, const sRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

::testing::AssertionResult RectIs(const sRect& got, const sRect& want) {
  if (SameRect(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x0 << ", " << got.y0 << ", " << got.x1
                                       << ", " << got.y1 << ") instead of (" << want.x0 << ", "
                                       << want.y0 << ", " << want.x1 << ", " << want.y1 << ")";
}

TEST(Monitors, HeadlessThereIsOneDefaultMonitor) {
  ASSERT_TRUE(RectIs(PrimaryMonitorRect(), kDefaultMonitorRect));
  EXPECT_TRUE(RectIs(MonitorRectNearest(TPoint{5000, -300}), kDefaultMonitorRect));
  EXPECT_TRUE(RectIs(VirtualScreenRect(), kDefaultMonitorRect));
  // A layer that knows no monitor is answered the same way.
  const TFixedMonitors none({});
  ScopedMonitors installed(none);
  EXPECT_TRUE(RectIs(MonitorRectNearest(TPoint{0, 0}), kDefaultMonitorRect));
}

TEST(Monitors, NearestMonitorAndVirtualScreen) {
  // A second monitor lower down to the right, leaving a gap under the first.
  const sRect lower{1024, 200, 1824, 800};
  const TFixedMonitors two({kLeftMonitor, lower});
  ScopedMonitors installed(two);
  struct Case {
    TPoint point;
    sRect monitor;
  };
  const Case cases[] = {
      {{1023, 767}, kLeftMonitor},  // last pixel of the first
      {{1024, 200}, lower},         // first pixel of the second
      {{1100, 100}, kLeftMonitor},  // 77 right of the first, 100 above the second
      {{1100, 150}, lower},         // 50 above the second
      {{-50, 5000}, kLeftMonitor},
      {{9000, 790}, lower},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RectIs(MonitorRectNearest(c.point), c.monitor)) << c.point.x << ", " << c.point.y;
  }
  EXPECT_TRUE(RectIs(PrimaryMonitorRect(), kLeftMonitor));
  EXPECT_TRUE(RectIs(VirtualScreenRect(), sRect{0, 0, 1824, 800}));
}

TEST(ScreenFit, CalcMonitorOffset) {
  const TFixedMonitors two({kLeftMonitor, kRightMonitor});
  ScopedMonitors installed(two);
  struct Case {
    sRect rect;
    TPoint point;
    TPoint offset;
    bool inside;
  };
  const Case cases[] = {
      {{10, 10, 210, 110}, {10, 10}, {0, 0}, true},
      {{0, 0, 1024, 768}, {0, 0}, {0, 0}, true},  // exactly the monitor
      {{950, 700, 1150, 800}, {950, 700}, {-126, -32}, false},
      {{-30, -5, 170, 95}, {0, 0}, {30, 5}, false},
      // Larger than the monitor: aligned on its left and top.
      {{-100, -100, 1200, 900}, {0, 0}, {100, 100}, false},
      // The same rectangle measured against the monitor of the point.
      {{950, 10, 1150, 110}, {1100, 10}, {74, 0}, false},
  };
  for (const Case& c : cases) {
    TPoint offset{99, 99};
    EXPECT_EQ(CalcMonitorOffset(offset, c.rect, c.point), c.inside) << c.rect.x0;
    EXPECT_EQ(offset.x, c.offset.x) << c.rect.x0;
    EXPECT_EQ(offset.y, c.offset.y) << c.rect.x0;
  }
}

TEST(ScreenFit, FitRectToMonitor) {
  const TFixedMonitors one({kLeftMonitor});
  ScopedMonitors installed(one);
  // Opened near the right edge: shifted left until it ends on the edge.
  sRect nearRight{950, 10, 1150, 110};
  EXPECT_TRUE(FitRectToMonitor(nearRight, TPoint{950, 10}));
  EXPECT_TRUE(RectIs(nearRight, sRect{824, 10, 1024, 110}));

  sRect inside{10, 10, 20, 20};
  EXPECT_TRUE(FitRectToMonitor(inside, TPoint{10, 10}));
  EXPECT_TRUE(RectIs(inside, sRect{10, 10, 20, 20}));

  for (sRect empty : {sRect{2000, 10, 2000, 110}, sRect{2000, 10, 1990, 110}}) {
    const sRect before = empty;
    EXPECT_FALSE(FitRectToMonitor(empty, TPoint{0, 0}));
    EXPECT_TRUE(RectIs(empty, before));
  }
}

TEST(ScreenFit, FitPopupRectTriesBelowAboveRightLeft) {
  const TFixedMonitors one({kLeftMonitor});
  ScopedMonitors installed(one);
  struct Case {
    const char* name;
    sRect rect;  // the pop-up at the point where it was asked for
    sRect exclude;
    sRect placed;
    bool fits;
  };
  const Case cases[] = {
      {"not covering", {100, 200, 300, 300}, {100, 100, 180, 120}, {100, 200, 300, 300}, true},
      {"below", {100, 100, 300, 200}, {100, 100, 180, 120}, {100, 120, 300, 220}, true},
      // Fitted up to (100, 668) first, then no room below the button.
      {"above", {100, 700, 300, 800}, {100, 700, 180, 720}, {100, 600, 300, 700}, true},
      {"right", {100, 300, 300, 700}, {100, 300, 180, 500}, {180, 300, 380, 700}, true},
      // Fitted left to x 824 first; then neither below, above nor right.
      {"left", {900, 300, 1100, 700}, {900, 300, 1000, 500}, {700, 300, 900, 700}, true},
      // Too large for every side: left at the last place tried.
      {"nowhere", {0, 0, 1000, 700}, {10, 10, 990, 750}, {-990, 0, 10, 700}, false},
      // Touching the button's edge is not covering it.
      {"edge to edge", {100, 120, 300, 220}, {100, 100, 180, 120}, {100, 120, 300, 220}, true},
      // Places past the coordinate range are not tried.
      {"below past the range", {0, 0, 100, 100}, {0, 0, 100, INT32_MAX}, {100, 0, 200, 100}, true},
      {"right past the range", {0, 0, 100, 100}, {0, 0, INT32_MAX, 100}, {0, 100, 100, 200}, true},
      {"above and left past the range", {0, 0, 100, 100}, {INT32_MIN, INT32_MIN, 100, 100},
       {0, 100, 100, 200}, true},
      {"every side past the range", {0, 0, 100, 100}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       {0, 0, 100, 100}, false},
  };
  for (const Case& c : cases) {
    sRect rect = c.rect;
    const TPoint point{c.rect.x0, c.rect.y0};
    EXPECT_EQ(FitPopupRect(rect, point, c.exclude), c.fits) << c.name;
    EXPECT_TRUE(RectIs(rect, c.placed)) << c.name;
  }
  sRect empty{10, 10, 10, 10};
  EXPECT_FALSE(FitPopupRect(empty, TPoint{10, 10}, sRect{0, 0, 50, 50}));
}

TEST(ScreenFit, FitPopupRectStaysOnTheMonitorOfThePoint) {
  const TFixedMonitors two({kLeftMonitor, kRightMonitor});
  ScopedMonitors installed(two);
  // A button at the right edge of the left monitor, the cursor on it: the
  // pop-up may not spill over onto the right monitor.
  sRect rect{1000, 300, 1200, 400};
  EXPECT_TRUE(FitPopupRect(rect, TPoint{1000, 300}, sRect{980, 290, 1020, 310}));
  EXPECT_TRUE(RectIs(rect, sRect{824, 310, 1024, 410}));
}

// A layer whose virtual screen has no width or height, as some systems
// report it.
class DegenerateVirtualScreen : public TMonitorLayer {
 public:
  std::vector<sRect> MonitorRects() const override { return {sRect{0, 0, 800, 600}}; }
  sRect VirtualScreenRect() const override { return sRect{-100, -50, -100, -50}; }
};

TEST(ScreenFit, FitWindowToVirtualScreen) {
  const TFixedMonitors two({kLeftMonitor, kRightMonitor});
  ScopedMonitors installed(two);
  struct Case {
    const char* name;
    sRect window;
    TPoint pos;
    bool moved;
  };
  const Case cases[] = {
      {"inside", {100, 100, 400, 300}, {100, 100}, false},
      {"on the second monitor", {1500, 100, 1800, 300}, {1500, 100}, false},
      {"across both", {900, 100, 1200, 300}, {900, 100}, false},
      {"off left and top", {-50, -20, 250, 180}, {0, 0}, true},
      {"off right and bottom", {1900, 700, 2200, 900}, {1747, 567}, true},
      // The box fit stops one pixel short of the far edges.
      {"flush right", {1748, 100, 2048, 300}, {1747, 100}, true},
      {"larger than the screen", {-10, -10, 3000, 300}, {-10, -10}, false},
  };
  for (const Case& c : cases) {
    TPoint pos{-1, -1};
    EXPECT_EQ(FitWindowToVirtualScreen(c.window, pos), c.moved) << c.name;
    EXPECT_EQ(pos.x, c.pos.x) << c.name;
    EXPECT_EQ(pos.y, c.pos.y) << c.name;
  }
  const DegenerateVirtualScreen degenerate;
  ScopedMonitors replaced(degenerate);
  // Origin (-100, -50) kept, size that of the primary monitor.
  TPoint pos{0, 0};
  EXPECT_TRUE(FitWindowToVirtualScreen(sRect{650, 500, 750, 600}, pos));
  EXPECT_EQ(pos.x, 599);
  EXPECT_EQ(pos.y, 449);
}

}  // namespace
}  // namespace screen_fit_test
