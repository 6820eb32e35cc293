// Clouds (both commands), plasma and clouds-and-rocks recorded through their
// runs and replayed by the player to the same layer; the clouds commands
// build their record from the colours and the tick count they are given.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/filters/cloudsReplay.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "support/recordedSession.h"
#include "tests/filters/cloudsReference.h"
#include "tests/replay/filterReplayKit.h"

namespace clouds_players_test {
namespace {

using cloudsref::Plasma;
using cloudsref::Rocks;
using filtertest::LayerPixels;
using filtertest::Replayed;
using FFilter = filtertest::FFilterRun;

// A 640 x 480 document with a pasted pattern and an elliptic selection,
// recorded; AFilter then filters layer 0 and records.
std::unique_ptr<TPaper> RecordOne(bool ALocked, const FFilter& AFilter) {
  // Only size, selection box and lock are given; every other option keeps RecordPattern's default,
  // so each case starts from the same pasted pattern.
  return filtertest::RecordPattern({.width = 640,
                                    .height = 480,
                                    .select = true,
                                    .from = sFPos{100.0f, 60.0f},
                                    .to = sFPos{560.0f, 430.0f},
                                    .locked = ALocked},
                                   AFilter);
}

TEST(CloudsPlayers, RecordedRunsReplayToTheSameLayer) {
  struct Case {
    const char* name;
    bool locked;
    FFilter run;
  };
  const Case cases[] = {
      {"clouds 70", false,
       [](IFilterWindow& w, TFlowImage& f) {
         // The colours carry a zero top byte; CloudsRecord, checked in the next test, replaces any
         // top byte with 0xFF.
         return runFilterClouds(w, f, 0, 0x00204080u, 0x00F0C010u, 123456u);
       }},
      {"clouds 2 70 locked", true,
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterClouds2(w, f, 0, 0x00000000u, 0x00FFFFFFu, 987u);
       }},
      {"plasma 71", false,
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterPlasma(w, f, 0, Plasma(4321, false, 512, bmStandard, 255));
       }},
      {"mono plasma 71 locked", true,
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterPlasma(w, f, 0, Plasma(77, true, 1024, bmScreen, 180));
       }},
      {"clouds and rocks 72", false,
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterCloudsRocks(w, f, 0, Rocks(5, 200, 150, 100, 0));
       }},
      {"rocks 72 locked", true,
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterCloudsRocks(w, f, 0, Rocks(6, 10000, 10000, 50, 20));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain document records the same pattern with a filter that changes nothing, giving the
    // pixels the filter must move away from.
    std::unique_ptr<TPaper> p = RecordOne(c.locked, c.run);
    std::unique_ptr<TPaper> plain = RecordOne(c.locked, [](IFilterWindow&, TFlowImage&) {
      return true;
    });
    ASSERT_NE(p, nullptr);
    ASSERT_NE(plain, nullptr);
    // Stops this case if the filter left the layer unchanged, since a matching replay would then
    // prove nothing.
    ASSERT_NE(LayerPixels(*p), LayerPixels(*plain));
    // The replay of the recorded stream must give the recording document's layer pixel for pixel.
    EXPECT_EQ(Replayed(*p->__getEventMngr()), LayerPixels(*p));
  }
}

TEST(CloudsPlayers, CloudsCommandsBuildTheirRecordFromColoursAndTickCount) {
  const sFltObj4 a = CloudsRecord(0x00112233u, 0x80445566u, 42u, bmStandard);
  // Worked example: 0x00112233 becomes 0xFF112233 and 0x80445566 becomes 0xFF445566, so the top
  // byte is forced to 0xFF whatever it held.
  EXPECT_EQ(uint32_t(a.data0.all), 0xFF112233u);
  EXPECT_EQ(uint32_t(a.data1.all), 0xFF445566u);
  // The tick count goes into data2 unchanged; data3 takes 256 in its low word, the blend mode in
  // b2 and 255 in b3.
  EXPECT_EQ(a.data2.all, 42);
  EXPECT_EQ(a.data3.w0, 256);
  EXPECT_EQ(a.data3.b2, bmStandard);
  EXPECT_EQ(a.data3.b3, 255);
  // Another tick count, another pattern.
  const auto run = [](uint32_t tick) {
    return RecordOne(false, [tick](IFilterWindow& w, TFlowImage& f) {
      return runFilterClouds(w, f, 0, 0x00000000u, 0x00FFFFFFu, tick);
    });
  };
  // Tick 1 is recorded twice: equal pixels show the run depends on the tick alone, and tick 2
  // giving other pixels shows it depends on it at all.
  std::unique_ptr<TPaper> one = run(1), other = run(2), again = run(1);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(LayerPixels(*one), LayerPixels(*other));
  EXPECT_EQ(LayerPixels(*one), LayerPixels(*again));
}

}  // namespace
}  // namespace clouds_players_test
