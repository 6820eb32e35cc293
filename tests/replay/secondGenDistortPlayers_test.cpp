// The second generation's twist (group 34 code 33), emboss (group 33 code 34)
// and wave (group 35 code 35) played from hand-built packets: each gives the
// pixels of its plain reference with the layer's own lock, whatever version
// wrote the record; the emboss releases the uniform tiles it leaves, the
// others keep them; nothing to do leaves the layer; a record that cannot run
// fails with the layer as it was; and events of the three recorded on a
// document replay to the same layers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/filters/filterWindow.h"
#include "main/filters/secondGenDistortReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"
#include "main/replay/rulerFilterPlayers.h"
#include "support/recordedSession.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/secondGenDistortReference.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace second_gen_distort_players_test {
namespace {

using secondgenref::SImage;
using secondgenref::TWeights;
using testsupport::SBody;
using testsupport::SReplayPaper;
using filtertest::FloatBits;
using filtertest::UniformCommittedTiles;

// The seeded play paper of the given version.
struct SDistortPlayPaper : filtertest::SSeededPlayPaper {
  explicit SDistortPlayPaper(uint16_t AMajor = 5, uint16_t AMinor = 521)
      : SSeededPlayPaper(4321, AMajor, AMinor) {}
};


using FRef = std::function<void(const SImage&, SImage&, const TWeights&, bool)>;

TEST(SecondGenDistortPlayers, EveryCodeGivesItsReferencePixels) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    FRef ref;
  };
  const Case cases[] = {
      {"33 twist in the square",
       34,
       33,
       {FloatBits(0.8f), 1, FloatBits(0.3f), FloatBits(0.7f)},
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         secondgenref::Twist(0.8f, true, 0.3f, 0.7f, lock, s, d, m);
       }},
      // The square switch is byte 0 of the second word alone.
      {"33 twist in the circle",
       34,
       33,
       {FloatBits(-1.2f), 0xFFFFFF00u, FloatBits(0.6f), FloatBits(0.4f)},
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         secondgenref::Twist(-1.2f, false, 0.6f, 0.4f, lock, s, d, m);
       }},
      {"34 emboss",
       33,
       34,
       {FloatBits(0.9f), FloatBits(2.0f)},
       [](const SImage& s, SImage& d, const TWeights& m, bool) {
         secondgenref::Emboss(0.9f, 2.0f, s, d, m);
       }},
      {"35 wave",
       35,
       35,
       {FloatBits(3.0f), FloatBits(2.0f), FloatBits(2.0f), FloatBits(1.5f), FloatBits(0.4f), 0xDEADBEEFu},
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         secondgenref::Wave(3.0f, 2.0f, 2.0f, 1.5f, 0.4f, lock, s, d, m);
       }},
  };
  // The layer's lock, and whether the record is of version 2.06: these
  // filters read the lock from the layer, so it counts for old records too.
  struct Mode {
    bool locked, old;
  };
  for (const Mode mode : {Mode{false, false}, Mode{true, false}, Mode{true, true}})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode.locked ? ", locked" : "") +
                   (mode.old ? ", version 2.06" : ""));
      SDistortPlayPaper play(mode.old ? 2 : 5, mode.old ? 6 : 521);
      play.paper->getLayerData(0)->SetLockTransparent(mode.locked);
      const SImage before = play.Pixels();
      SImage want = before;
      c.ref(before, want, TWeights(before.px.size(), 255), mode.locked);
      ASSERT_NE(want.px, before.px);
      ASSERT_TRUE(play.PlayFilter(c.group, c.code, c.words));
      EXPECT_EQ(play.Pixels().px, want.px);
    }
}

// A zero amount or a wave of no products plays and leaves the layer.
TEST(SecondGenDistortPlayers, NothingToDoLeavesTheLayer) {
  SDistortPlayPaper play;
  const SImage before = play.Pixels();
  EXPECT_TRUE(play.PlayFilter(34, 33, {0, 1, FloatBits(0.5f), FloatBits(0.5f)}));
  EXPECT_TRUE(play.PlayFilter(33, 34, {FloatBits(1.0f), FloatBits(-2.0f)}));
  EXPECT_TRUE(play.PlayFilter(35, 35, {0, FloatBits(4.0f), FloatBits(2.0f), 0, FloatBits(1.0f), 0}));
  EXPECT_EQ(play.Pixels().px, before.px);
}

// Records that cannot run, and a layer that does not exist: the packet fails
// and the layer is as it was.
TEST(SecondGenDistortPlayers, RecordsThatCannotRunLeaveTheLayer) {
  const uint32_t nan = 0x7FC00000u, inf = 0x7F800000u;
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    uint16_t layer;
  };
  const Case cases[] = {
      {"twist of NaN turns", 34, 33, {nan, 0, FloatBits(0.5f), FloatBits(0.5f)}, 0},
      {"twist around an infinite centre", 34, 33, {FloatBits(1.0f), 0, inf, FloatBits(0.5f)}, 0},
      {"emboss of a NaN height", 33, 34, {FloatBits(1.0f), nan}, 0},
      {"wave of an infinite phase", 35, 35, {FloatBits(2.0f), 0, FloatBits(1.0f), 0, inf, 0}, 0},
      {"twist of a layer that does not exist", 34, 33, {FloatBits(1.0f), 0, FloatBits(0.5f), FloatBits(0.5f)}, 4},
      {"wave of a layer that does not exist", 35, 35, {FloatBits(2.0f), 0, FloatBits(1.0f), 0, 0, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDistortPlayPaper play;
    const SImage before = play.Pixels();
    EXPECT_FALSE(play.PlayFilter(c.group, c.code, c.words, c.layer));
    EXPECT_EQ(play.Pixels().px, before.px);
  }
}

// On one colour everywhere the three leave uniform tiles; only the emboss
// releases them.
TEST(SecondGenDistortPlayers, EmbossReleasesUniformTilesTwistAndWaveKeepThem) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    bool released;
    Cardinal colour;
  };
  const Case cases[] = {
      {"34 emboss", 33, 34, {FloatBits(0.5f), FloatBits(3.0f)}, true, 0xC0808080u},
      {"33 twist", 34, 33, {FloatBits(0.5f), 0, FloatBits(0.5f), FloatBits(0.5f)}, false, 0xC0406080u},
      {"35 wave",
       35,
       35,
       {FloatBits(3.0f), FloatBits(2.0f), FloatBits(1.0f), FloatBits(1.0f), 0, 0},
       false,
       0xC0406080u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDistortPlayPaper play;
    CBlockVMTC& image = play.Image();
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        image.setPixel(x, y, 0xC0406080u);
    int32_t committedBefore = 0, committed = 0;
    const int32_t uniformBefore = UniformCommittedTiles(image, committedBefore);
    ASSERT_GT(uniformBefore, 0);
    ASSERT_TRUE(play.PlayFilter(c.group, c.code, c.words));
    const int32_t uniform = UniformCommittedTiles(image, committed);
    EXPECT_EQ(image.getColor(5, 5), c.colour);
    if (c.released) {
      EXPECT_EQ(uniform, 0);
      EXPECT_EQ(committed, committedBefore - uniformBefore);
    } else {
      EXPECT_EQ(uniform, uniformBefore);
      EXPECT_EQ(committed, committedBefore);
    }
  }
}

// A document of two layers (the upper one moved and locked), each filtered by
// the three codes with and without a selection, each filter run through its
// entry and its event written as older versions wrote it: played back from
// the stream, every layer comes out byte for byte the same.
TEST(SecondGenDistortPlayers, RecordedCodesReplayToTheSameLayers) {
  std::unique_ptr<TPaper> made = TPaper::Create(nullptr);
  ASSERT_NE(made, nullptr);
  TPaper& p = *made;
  TFlowImage& flow = p.FlowImage();
  ASSERT_TRUE(p.eventEditCreate("/pictures/second.qvs", flow, 160, 120, 72, false, false));
  ASSERT_TRUE(p.startPaintModeQR5());
  ASSERT_EQ(filtertest::PastePatternPair(p, 160, 120), nullptr);
  CHeadlessFilterWindow window(p);
  CEventMngr& rec = *p.__getEventMngr();
  int32_t ran = 0;

  const auto all = [&](int32_t idx) {
    SEvAllState st{};
    ASSERT_TRUE(p.EventStateSource().gatherAllState(st));
    const int32_t midx = p.getActiveMaskIndex();
    CBlockVMTC* out = nullptr;
    const auto w = [](int32_t v) { return LDATA{v}; };
    const auto f = [](float v) {
      LDATA d{0};
      d._float = v;
      return d;
    };
    const auto play = [&](bool AResult, bool ARecorded) {
      ASSERT_TRUE(AResult);
      ASSERT_TRUE(ARecorded);
      ASSERT_EQ(out, nullptr);
      ++ran;
    };
    play(playLegacyTwist(window, flow, idx, out, false, f(0.6f), w(0), f(0.4f), f(0.55f)),
         rec.pushEventFilter4(st, idx, midx, 33, f(0.6f), w(0), f(0.4f), f(0.55f)));
    play(playLegacyTwist(window, flow, idx, out, false, f(-1.5f), w(1), f(0.7f), f(0.3f)),
         rec.pushEventFilter4(st, idx, midx, 33, f(-1.5f), w(1), f(0.7f), f(0.3f)));
    play(playLegacyEmboss(window, flow, idx, out, false, f(2.2f), f(1.5f)),
         rec.pushEventFilter2(st, idx, midx, 34, f(2.2f), f(1.5f)));
    play(
        playLegacyWave(window, flow, idx, out, false, f(4.0f), f(2.5f), f(3.0f), f(1.0f), f(0.7f)),
        rec.pushEventFilter6(st, idx, midx, 35, f(4.0f), f(2.5f), f(3.0f), f(1.0f), f(0.7f), w(0)));
  };
  all(0);
  all(1);
  ASSERT_TRUE(
      p.eventSelectEllipse(flow, 0, true, sFPos{30, 20}, sFPos{120, 100}, matNew, true, true));
  all(0);
  all(1);
  ASSERT_EQ(ran, 16);
  ASSERT_TRUE(rec.pushEventFin());

  testsupport::CControlReplay play;
  ASSERT_TRUE(play.ok());
  ASSERT_TRUE(play.Load(testsupport::RecordedStream(rec), rec.getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  ASSERT_EQ(play.StepToEnd(steps), epsEnd);
  ASSERT_EQ(play.paper().getLayerCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CBlockVMTC& a = *p.getLayerData(i)->Image();
    const CBlockVMTC& b = *play.paper().getLayerData(i)->Image();
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x)
        ASSERT_EQ(a.getColor(x, y), b.getColor(x, y));
  }
}

}  // namespace
}  // namespace second_gen_distort_players_test
