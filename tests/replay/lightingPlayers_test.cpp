// The player of the lighting event: each recorded run replays to the same
// layer; a block that is not one 56-byte light, or a light the filter
// refuses, fails with the document unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/events/eventRecords.h"
#include "main/filters/filterWindow.h"
#include "main/filters/lightingReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/replay/rulerFilterPlayers.h"
#include "support/recordedSession.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace lighting_players_test {
namespace {

using filtertest::LayerPixels;
using filtertest::Replayed;
using filtertest::SFilterPlayPaper;
using filtertest::Word;
using testsupport::CControlReplay;
using testsupport::ReplayPicture;
using testsupport::SBody;
using testsupport::SReplayPaper;

using Bytes = std::vector<uint8_t>;

// A 320 x 240 document with a pasted pattern, recorded; AFilter then filters
// layer 0 and records.
std::unique_ptr<TPaper> RecordOne(bool ALocked, const filtertest::FFilterRun& AFilter) {
  return filtertest::RecordPattern(
      {.path = "/pictures/lighting.qvs", .seed = 5, .locked = ALocked}, AFilter);
}

SFltLight MakeLight(int32_t kind) {
  SFltLight l{};
  l.kind = kind;
  l.power = 160;
  l.color.all = 0x00E0A060u;
  l.range = 70;
  l.posx = 0.4f;
  l.posy = 0.6f;
  l.posz = 20;
  l.theta = 0.8f;
  l.phi = 0.5f;
  l.wide = kind == flkPoint ? 0 : 70;
  return l;
}

TEST(LightingPlayers, EveryRecordedRunReplaysToTheSameLayer) {
  const std::unique_ptr<TPaper> plain =
      RecordOne(false, [](IFilterWindow&, TFlowImage&) { return true; });
  ASSERT_NE(plain, nullptr);
  const std::vector<Cardinal> before = LayerPixels(*plain, 0);
  for (int32_t kind : {flkPoint, flkWarm, flkSpot})
    for (bool locked : {false, true}) {
      SCOPED_TRACE(std::to_string(kind) + (locked ? ", locked" : ""));
      const SFltLight light = MakeLight(kind);
      const std::unique_ptr<TPaper> p = RecordOne(locked, [&](IFilterWindow& w, TFlowImage& f) {
        return runFilterLighting(w, f, 0, Word(0x00F0D0B0), Word(70), light);
      });
      ASSERT_NE(p, nullptr);
      const std::vector<Cardinal> want = LayerPixels(*p, 0);
      EXPECT_NE(want, before);
      EXPECT_EQ(Replayed(*p->__getEventMngr()), want);
    }
  // The replay entry records the words as it was given them; they replay
  // the same way.
  const SFltLight light = MakeLight(flkSpot);
  const LDATA words[8] = {Word(0x7F203040), Word(-30), Word(1), Word(2),
                          Word(3),          Word(4),   Word(5), Word(-6)};
  const std::unique_ptr<TPaper> p = RecordOne(false, [&](IFilterWindow& w, TFlowImage& f) {
    CBlockVMTC* out = nullptr;
    return playFilterLighting(w, f, 0, out, true, words, light) && out == nullptr;
  });
  ASSERT_NE(p, nullptr);
  const std::vector<Cardinal> want = LayerPixels(*p, 0);
  EXPECT_NE(want, before);
  EXPECT_EQ(Replayed(*p->__getEventMngr()), want);
}

// A lighting block's head: white ambient colour, lightness 60.
SBody Head(uint16_t layer, uint16_t allLen, uint16_t count, uint16_t eachLen) {
  return filtertest::ComplexHead(layer, allLen, count, eachLen, {0x00FFFFFF, 60});
}

SBody WithLight(SBody b, const SFltLight& l) {
  uint8_t raw[kFltLightSize];
  std::memcpy(raw, &l, kFltLightSize);
  b.b.insert(b.b.end(), raw, raw + kFltLightSize);
  return b;
}

// A lighting block must hold exactly one 56-byte light the filter can set
// up; otherwise the packet fails and the document stays as it was.
TEST(LightingPlayers, BlocksOfTheWrongShapeAndRefusedLightsFail) {
  SFilterPlayPaper play(&filtertest::VariedPixel);
  const auto before = ReplayPicture(*play.paper);
  const SFltLight good = MakeLight(flkSpot);
  SFltLight noReach = good;
  noReach.range = 0;
  SFltLight noCone = good;
  noCone.wide = 0;
  SFltLight badKind = good;
  badKind.kind = 3;
  struct Case {
    const char* name;
    Bytes body;
  };
  const Case cases[] = {
      {"two lights", WithLight(WithLight(Head(0, 112, 2, 56), good), good).b},
      {"short item", Head(0, 52, 1, 52).Zero(52).b},
      {"lengths differ", WithLight(Head(0, 60, 1, 56), good).b},
      {"block short", Head(0, 56, 1, 56).Zero(30).b},
      {"head short", SBody().U16(0).U16(0).U16(56).U16(1).U16(56).Zero(20).b},
      {"reach 0", WithLight(Head(0, 56, 1, 56), noReach).b},
      {"cone of 0 degrees", WithLight(Head(0, 56, 1, 56), noCone).b},
      {"kind 3", WithLight(Head(0, 56, 1, 56), badKind).b},
      {"layer past the stack", WithLight(Head(7, 56, 1, 56), good).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(play.Play(38, kFltCodeLighting, c.body));
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
  }
  EXPECT_TRUE(play.Play(38, kFltCodeLighting, WithLight(Head(0, 56, 1, 56), good).b));
  EXPECT_FALSE(ReplayPicture(*play.paper) == before);
}

}  // namespace
}  // namespace lighting_players_test
