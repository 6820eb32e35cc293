// The runs of the commands once their parameters are settled: what they ask
// of the window, what they record, and when they do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/filters/filterReplay.h"
#include "support/eventPackets.h"
#include "support/tiles.h"
#include "tests/filters/coreFixture.h"
#include "tests/filters/filterSession.h"

namespace {

using filtertest::SCoreDocument;
using filtertest::Tiles;

// Returns the kinds of the events recorded from position from onward, leaving out those starting
// with "0,"; rfind with position 0 is a prefix test.
std::vector<std::string> NewKinds(const CEventMngr& m, uint32_t from) {
  std::vector<std::string> out;
  for (const std::string& k : testsupport::Kinds(m, from, m.getCurLength()))
    if (k.rfind("0,", 0) != 0) out.push_back(k);  // the states ahead of it
  return out;
}

// Without the merge thread and the modified mark a gradient map would reach
// neither the view's other levels nor the title bar.
TEST(FilterRuns, GradientMapCommitsLikeEveryFilterAndRedrawsTheView) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  auto stops = filtertest::MapStops();
  ASSERT_NE(stops, nullptr);
  sFltObjGradientMap map{};
  InitFltObjGradientMap(map);
  map.crsg = stops.get();
  map.reverse = true;
  const uint32_t from = d.p().__getEventMngr()->getCurLength();
  const filtertest::STileDump before = Tiles(d.image());

  // Passes with stops set and reverse on, the map being the only filter run on this document.
  ASSERT_TRUE(runFilterGradientMap(*d.window, d.flow(), 0, map));
  // Besides the commit steps every filter logs, the gradient map also asks for "view" and
  // "repaint", in that order after the modified mark.
  EXPECT_EQ(d.window->log, (std::vector<std::string>{"wait", "unwait", "merge list", "modified",
                                                     "view", "repaint"}));
  EXPECT_EQ(d.window->undoAtMerge, 1);
  EXPECT_TRUE(d.p().Modified());
  // Exactly one new event kind, and no state records counted, since NewKinds drops them.
  EXPECT_EQ(NewKinds(*d.p().__getEventMngr(), from), (std::vector<std::string>{"38,54"}));
  EXPECT_FALSE(Tiles(d.image()) == before);
}

TEST(FilterRuns, NothingHappensWithoutStopsLayerSelectionOrMemory) {
  struct Case {
    const char* name;
    int kind;
  };
  // Kind 0 leaves the map without stops, kind 1 uses layer index 4, kind 2 pushes the selection
  // 3000 up off the layer, kind 3 withholds tile memory.
  for (const Case c : {Case{"no stops", 0}, Case{"no layer", 1}, Case{"empty selection", 2},
                       Case{"no memory for the copy", 3}}) {
    SCOPED_TRACE(c.name);
    SCoreDocument d;
    ASSERT_TRUE(d.ok());
    if (c.kind == 2) {
      ASSERT_TRUE(d.p().eventSelectRect(d.flow(), 0, sFPos{10, 10}, sFPos{50, 50}, matNew, false));
      d.p().getActiveMaskData()->viewPos = TPoint{0, -3000};
    }
    const uint32_t from = d.p().__getEventMngr()->getCurLength();
    const filtertest::STileDump before = Tiles(d.image());
    bool ran = true;
    {
      std::unique_ptr<testsupport::NoTileMemory> gate;
      if (c.kind == 3) gate = std::make_unique<testsupport::NoTileMemory>();
      const int32_t index = c.kind == 1 ? 4 : 0;
      if (c.kind == 0) {
        sFltObjGradientMap map{};
        InitFltObjGradientMap(map);
        ran = runFilterGradientMap(*d.window, d.flow(), index, map);
      } else {
        // With || the posterize runs only if invert refused, so ran stays false only when both
        // refuse.
        ran = runFilterInvert(*d.window, d.flow(), index) ||
              runFilterPosterize(*d.window, d.flow(), index, sFltObj2{{4}, {0}});
      }
    }
    EXPECT_FALSE(ran);
    // Unlike a filter failing half-way, these refusals log no message at all.
    EXPECT_TRUE(d.window->log.empty()) << "no message";
    EXPECT_TRUE(Tiles(d.image()) == before);
    EXPECT_TRUE(NewKinds(*d.p().__getEventMngr(), from).empty());
    EXPECT_EQ(d.undoCount(), 0);
  }
}

TEST(FilterRuns, EachRunRecordsItsCode) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  IFilterWindow& w = *d.window;
  TFlowImage& f = d.flow();
  const uint32_t from = d.p().__getEventMngr()->getCurLength();
  sFltObj6 levels{};
  // These values are chosen only so that each run succeeds; the test checks recording, not pixels.
  levels.data1.b0 = levels.data1.b1 = levels.data1.b2 = levels.data1.b3 = 100;
  levels.data2.all = -1;
  levels.data4.all = -1;
  sFltObj4 balance{};
  balance.data0._float = balance.data1._float = balance.data2._float = 1.0f;
  sFltObj2 threshold{};
  threshold.data0.b0 = 100;
  ASSERT_TRUE(runFilterLevels(w, f, 0, levels));
  ASSERT_TRUE(runFilterColorBalance(w, f, 0, balance));
  ASSERT_TRUE(runFilterBrightnessContrast(w, f, 0, sFltObj4{{5}, {5}, {0}, {0}}));
  ASSERT_TRUE(runFilterHueSaturation(w, f, 0, sFltObj4{{10}, {0}, {0}, {0}}));
  ASSERT_TRUE(runFilterPosterize(w, f, 0, sFltObj2{{4}, {0}}));
  ASSERT_TRUE(runFilterInvert(w, f, 0));
  ASSERT_TRUE(runFilterGrayscale(w, f, 0));
  ASSERT_TRUE(runFilterThreshold(w, f, 0, threshold));
  // The kinds follow the order of the calls above, one event per run.
  EXPECT_EQ(NewKinds(*d.p().__getEventMngr(), from),
            (std::vector<std::string>{"35,60", "34,24", "34,62", "34,113", "33,27", "32,81",
                                      "32,87", "33,49"}));
  // Each of the eight runs pushed its own undo record.
  EXPECT_EQ(d.undoCount(), 8);
}

TEST(FilterRuns, MotionBlurRecordKeepsItsWholeAngle) {
  struct Case {
    int32_t d0, d1;
    int32_t data0, data1;
  };
  // byte 0 mode, byte 1 the angle's switch, high half the angle.
  const Case cases[] = {
      {0x00000000 | (0 << 8) | 3, 25, 3, 25},  // no angle: data1 kept
      {int32_t(uint32_t(45) << 16 | 1 << 8 | 2), 9, int32_t(uint32_t(45) << 16 | 1 << 8 | 2), 0},
      {int32_t(uint32_t(uint16_t(-90)) << 16 | 1 << 8 | 1), 9,
       int32_t(uint32_t(uint16_t(-90)) << 16 | 1 << 8 | 1), 0},
      // Beyond a byte: the older player kept only the low byte of the angle.
      {int32_t(uint32_t(300) << 16 | 1 << 8 | 1), 0, int32_t(uint32_t(300) << 16 | 1 << 8 | 1), 0},
      {int32_t(uint32_t(uint16_t(-200)) << 16 | 1 << 8 | 2), 0,
       int32_t(uint32_t(uint16_t(-200)) << 16 | 1 << 8 | 2), 0},
      {int32_t(uint32_t(77) << 16 | 0 << 8 | 2), 6, 2, 6},  // angle ignored without the switch
  };
  for (const Case& c : cases) {
    // Traced: with the switch byte set, d0 comes back whole, the angle in its high half included,
    // and data1 becomes 0; a 300 or a -200 angle stored as 0xFF38 survives whole. With the switch
    // clear, as in the last case, only the mode byte 2 is kept and data1 6 stays.
    const sFltObj2 r = RebuildMotionBlurRecord(LDATA{c.d0}, LDATA{c.d1});
    EXPECT_EQ(r.data0.all, c.data0) << std::hex << c.d0;
    EXPECT_EQ(r.data1.all, c.data1) << std::hex << c.d0;
  }
}

}  // namespace
