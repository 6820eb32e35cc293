// The oldest filter codes played from hand-built packets: each gives the
// pixels of its plain reference; the posterize, noise, mosaic and blurs
// release the uniform tiles they leave, the others keep them; a code that
// cannot run fails with the layer as it was; each sharpen reads a fresh copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/filters/filterWindow.h"
#include "main/filters/legacyReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"
#include "main/replay/rulerFilterPlayers.h"
#include "support/recordedSession.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/legacyReference.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace {

using legacyref::SImage;
using legacyref::TWeights;
using testsupport::SBody;
using testsupport::SReplayPaper;
using filtertest::FloatBits;
using filtertest::UniformCommittedTiles;

using Bytes = std::vector<uint8_t>;

// The oldest filters' document: the seeded play paper, by default of
// version 5.521.
struct SLegacyPlayPaper : filtertest::SSeededPlayPaper {
  // Callers choose only the version; the seed passed to the base is 12345 for every instance, so
  // two papers of the same version start from the same pixels and a reference computed from
  // Pixels() before a run describes the layer the packet then filters.
  explicit SLegacyPlayPaper(uint16_t AMajor = 5, uint16_t AMinor = 521)
      : SSeededPlayPaper(12345, AMajor, AMinor) {}
};

// Converts a signed parameter to a packet word by two's-complement wrap. For example, Word(-20) is
// 0xFFFFFFEC, so a contrast of -20 can sit in the unsigned word list next to positive values.
uint32_t Word(int32_t v) {
  return uint32_t(v);
}

using FRef = std::function<void(const SImage&, SImage&, const TWeights&, bool)>;

// Turns a table builder into an FRef so table filters fit the same case list as the others. The
// source image and lock are ignored, a fresh table is filled by make on each call, and it is
// applied to dst through the weights.
FRef TableRef(std::function<void(legacyref::TTable&)> make) {
  return [make](const SImage&, SImage& dst, const TWeights& m, bool) {
    legacyref::TTable t;
    make(t);
    legacyref::Tables(t, dst, m);
  };
}

// Each case must change the seeded pixels when its reference runs. Playing its group, code and
// words must leave exactly the pixels of that reference.
TEST(LegacyFilterPlayers, EveryOldestCodeGivesItsReferencePixels) {
  using namespace legacyref;
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    FRef ref;
  };
  // The words are the packet parameters in order, and the reference gets the same numbers. For
  // example, levels words 20, 100, 230, 10, 240 feed LevelsTable(20, 100, 230, 10, 240, t). A
  // trailing 0 word has no counterpart in the reference.
  const Case cases[] = {
      {"2 motion blur",
       33,
       2,
       {FloatBits(3.0f), FloatBits(0.4f)},
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         MotionBlur(3.0f, 0.4f, lock, s, d, m);
       }},
      {"3 radial blur",
       34,
       3,
       {3, 30, 20, 1},
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         RadialBlur(3, 30, 20, lock, s, d, m);
       }},
      {"8 sharpen",
       32,
       8,
       {},
       [](const SImage& s, SImage& d, const TWeights& m, bool) { Kernel(9, s, d, m); }},
      {"9 sharpen more",
       32,
       9,
       {},
       [](const SImage& s, SImage& d, const TWeights& m, bool) { Kernel(3, s, d, m); }},
      {"16 levels", 35, 16, {20, 100, 230, 10, 240, 0}, TableRef([](TTable& t) {
         LevelsTable(20, 100, 230, 10, 240, t);
       })},
      {"16 levels, white at the midpoint",
       35,
       16,
       {30, 160, 160, 5, 250, 0},
       TableRef([](TTable& t) { LevelsTable(30, 160, 160, 5, 250, t); })},
      {"18 brightness and contrast", 33, 18, {Word(30), Word(-20)}, TableRef([](TTable& t) {
         PowerCurveTable(30, -20, t);
       })},
      {"19 hue and saturation",
       34,
       19,
       {Word(40), Word(-30), Word(20), 0},
       [](const SImage&, SImage& d, const TWeights& m, bool) { HueSaturation(40, -30, 20, d, m); }},
      {"20 grayscale",
       32,
       20,
       {},
       [](const SImage&, SImage& d, const TWeights& m, bool) { Grayscale(d, m); }},
      {"21 posterize", 33, 21, {5, 0}, TableRef([](TTable& t) { PosterizeTable(5, t); })},
      {"22 noise, monochrome",
       33,
       22,
       {1, 40},
       [](const SImage& s, SImage& d, const TWeights& m, bool) { Noise(true, 40, s, d, m); }},
      {"22 noise, colour",
       33,
       22,
       {0, 25},
       [](const SImage& s, SImage& d, const TWeights& m, bool) { Noise(false, 25, s, d, m); }},
      {"23 mosaic",
       33,
       23,
       {5, 0},
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) { Mosaic(5, lock, s, d, m); }},
  };
  // The layer's lock, and whether the record is of version 2.06, whose
  // filters replay without it.
  struct Mode {
    bool locked, old;
  };
  // Every case runs under each of the three modes, each time on a new play paper, so one case's
  // output never becomes the next case's input.
  for (const Mode mode : {Mode{false, false}, Mode{true, false}, Mode{true, true}})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode.locked ? ", locked" : "") +
                   (mode.old ? ", version 2.06" : ""));
      SLegacyPlayPaper play(mode.old ? 2 : 5, mode.old ? 6 : 521);
      play.paper->getLayerData(0)->SetLockTransparent(mode.locked);
      // The reference honours the lock only for a 5.521 record. For a locked 2.06 record, locked
      // is true and old is true, so lock is false and the expected pixels are those of an unlocked
      // layer.
      const bool lock = mode.locked && !mode.old;
      const SImage before = play.Pixels();
      SImage want = before;
      // A weight of 255 for every pixel applies the reference at full strength over the whole
      // image.
      c.ref(before, want, TWeights(before.px.size(), 255), lock);
      // This rejects a case whose parameters leave the seeded pixels as they were, since a player
      // that did nothing would then pass.
      ASSERT_NE(want.px, before.px);
      ASSERT_TRUE(play.PlayFilter(c.group, c.code, c.words));
      EXPECT_EQ(play.Pixels().px, want.px);
    }
}

// Codes whose record cannot run, and a layer that does not exist: the packet
// fails and the layer is as it was.
TEST(LegacyFilterPlayers, RecordsThatCannotRunLeaveTheLayer) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    uint16_t layer;
  };
  // Each of these must fail rather than clamp. The case names give the reason: the posterize level
  // counts, a mosaic cell of 1, a distance that is not a number, and layer index 4 for a layer
  // that does not exist.
  const Case cases[] = {
      {"posterize of 1 level", 33, 21, {1, 0}, 0},
      {"posterize of 255 levels", 33, 21, {255, 0}, 0},
      {"mosaic of cell 1", 33, 23, {1, 0}, 0},
      {"motion blur of a distance that is not a number", 33, 2, {0x7FC00000u, 0}, 0},
      {"levels of a layer that does not exist", 35, 16, {0, 128, 255, 0, 255, 0}, 4},
      {"sharpen of a layer that does not exist", 32, 8, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SLegacyPlayPaper play;
    const SImage before = play.Pixels();
    // The byte-for-byte comparison after the false return shows that a failing packet leaves no
    // partial write on the layer.
    EXPECT_FALSE(play.PlayFilter(c.group, c.code, c.words, c.layer));
    EXPECT_EQ(play.Pixels().px, before.px);
  }
}

// Zero and negative distances for both blurs are accepted, since every packet must succeed, yet
// they act as no-ops even at amount 1.0. All four runs share one paper and are checked once at the
// end, so any one of them changing a pixel fails the test.
TEST(LegacyFilterPlayers, DistanceAndAmountOfZeroChangeNothing) {
  SLegacyPlayPaper play;
  const SImage before = play.Pixels();
  EXPECT_TRUE(play.PlayFilter(33, 2, {FloatBits(0.0f), FloatBits(1.0f)}));
  EXPECT_TRUE(play.PlayFilter(33, 2, {FloatBits(-4.0f), FloatBits(1.0f)}));
  EXPECT_TRUE(play.PlayFilter(34, 3, {0, 10, 10, 0}));
  EXPECT_TRUE(play.PlayFilter(34, 3, {Word(-3), 10, 10, 0}));
  EXPECT_EQ(play.Pixels().px, before.px);
}

// On a layer of one grey, posterize must drop every uniform committed tile while levels must keep
// the same counts of uniform and committed tiles.
TEST(LegacyFilterPlayers, PosterizeReleasesUniformTilesAndLevelsKeepsThem) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    bool released;
  };
  const Case cases[] = {
      {"21 posterize", 33, 21, {2, 0}, true},
      {"16 levels", 35, 16, {0, 100, 200, 0, 255, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SLegacyPlayPaper play;
    CBlockVMTC& image = play.Image();
    // One grey everywhere: every tile committed and uniform.
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        image.setPixel(x, y, 0xFF404040u);
    // UniformCommittedTiles returns the uniform count and writes the total number of committed
    // tiles through its reference argument, so each call fills one of these two counters.
    int32_t committedBefore = 0, committed = 0;
    const int32_t uniformBefore = UniformCommittedTiles(image, committedBefore);
    ASSERT_GT(uniformBefore, 0);
    ASSERT_TRUE(play.PlayFilter(c.group, c.code, c.words));
    const int32_t uniform = UniformCommittedTiles(image, committed);
    if (c.released) {
      EXPECT_EQ(uniform, 0);
      // Only the uniform tiles leave the committed set, so the total drops by exactly their
      // number. A pixel in a released tile then reads 0xFF000000 through getColor.
      EXPECT_EQ(committed, committedBefore - uniformBefore);
      EXPECT_EQ(image.getColor(5, 5), 0xFF000000u);
    } else {
      EXPECT_EQ(uniform, uniformBefore);
      EXPECT_EQ(committed, committedBefore);
    }
  }
}

// The second sharpen reads a copy of what the first one left.
TEST(LegacyFilterPlayers, EachSharpenReadsItsOwnCopy) {
  // The expected result chains the two kernels. Kernel(9), for code 8, runs on the original, and
  // Kernel(3), for code 9, runs on what the first one left. If the second player read the pixels
  // from before the first run, its result would differ from twice.
  SLegacyPlayPaper play;
  const SImage before = play.Pixels();
  const TWeights all(before.px.size(), 255);
  SImage once = before;
  legacyref::Kernel(9, before, once, all);
  SImage twice = once;
  legacyref::Kernel(3, once, twice, all);
  ASSERT_TRUE(play.PlayFilter(32, 8, {}));
  ASSERT_TRUE(play.PlayFilter(32, 9, {}));
  EXPECT_EQ(play.Pixels().px, twice.px);
}

// Asked to record, an entry hands the copy of the layer before the run back
// through the slot instead of freeing it; a slot that is not empty is
// refused.
TEST(LegacyFilterPlayers, RecordFlagHandsTheCopyBack) {
  // With record true, the entry must put a copy of the layer as it was before the run into out.
  // The unique_ptr takes ownership of that copy, and its pixels are compared with before over
  // before's width and height.
  SLegacyPlayPaper play;
  const SImage before = play.Pixels();
  CHeadlessFilterWindow window(*play.paper);
  CBlockVMTC* out = nullptr;
  LDATA levels{5};
  ASSERT_TRUE(playLegacyPosterize(window, play.paper->FlowImage(), 0, out, true, levels));
  ASSERT_NE(out, nullptr);
  const std::unique_ptr<CBlockVMTC> copy(out);
  SImage got = before;
  for (int32_t y = 0; y < before.h; ++y)
    for (int32_t x = 0; x < before.w; ++x)
      got.At(x, y) = copy->getColor(x, y);
  EXPECT_EQ(got.px, before.px);
  // The live layer itself must have been posterized, so the copy and the layer now differ.
  EXPECT_NE(play.Pixels().px, before.px);

  const SImage after = play.Pixels();
  // out still holds the non-null pointer from the first call, so this call must be refused and
  // leave the layer exactly as the first posterize left it.
  EXPECT_FALSE(playLegacyPosterize(window, play.paper->FlowImage(), 0, out, true, levels));
  EXPECT_EQ(play.Pixels().px, after.px);
  CBlockVMTC* none = nullptr;
  // With record false, nothing is handed back and the slot stays null.
  ASSERT_TRUE(playLegacyPosterize(window, play.paper->FlowImage(), 0, none, false, levels));
  EXPECT_EQ(none, nullptr);
}

// A document of two layers (the upper one moved and locked), filtered by
// every oldest code with and without a selection, each filter run through
// its entry and its event written as older versions wrote it: played back
// from the stream, every layer comes out byte for byte the same.
TEST(LegacyFilterPlayers, RecordedOldestCodesReplayToTheSameLayers) {
  // A real 160 x 120 document is recorded here; the paste assertion expects null from the helper
  // before any filter runs.
  std::unique_ptr<TPaper> made = TPaper::Create(nullptr);
  ASSERT_NE(made, nullptr);
  TPaper& p = *made;
  TFlowImage& flow = p.FlowImage();
  ASSERT_TRUE(p.eventEditCreate("/pictures/old.qvs", flow, 160, 120, 72, false, false));
  ASSERT_TRUE(p.startPaintModeQR5());
  ASSERT_EQ(filtertest::PastePatternPair(p, 160, 120), nullptr);
  CHeadlessFilterWindow window(p);
  CEventMngr& rec = *p.__getEventMngr();
  int32_t ran = 0;

  // all(idx) runs the 11 oldest codes on layer idx through their entries with record false. After
  // each run it writes that code's event in the older form, using one application state gathered
  // before the runs. The helper play requires both calls to succeed, requires out to stay null
  // because no copy was asked for, and counts the run.
  const auto all = [&](int32_t idx) {
    // The layer's mask protection is passed as the lock to motion blur, radial blur and mosaic,
    // the three entries here that take one.
    const bool lock = p.getLayerData(idx)->MaskProtected();
    SEvAllState st{};
    ASSERT_TRUE(p.EventStateSource().gatherAllState(st));
    const int32_t midx = p.getActiveMaskIndex();
    CBlockVMTC* out = nullptr;
    const auto w = [](int32_t v) { return LDATA{v}; };
    // f carries a float's bits in an LDATA through its _float member, so motion blur's 3.5 and 0.8
    // are recorded as float words.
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
    play(playLegacySharpen(window, flow, idx, out, false), rec.pushEventFilter0(st, idx, midx, 8));
    play(playLegacySharpenMore(window, flow, idx, out, false),
         rec.pushEventFilter0(st, idx, midx, 9));
    play(playLegacyMotionBlur(window, flow, idx, out, false, 3.5f, 0.8f, lock),
         rec.pushEventFilter2(st, idx, midx, 2, f(3.5f), f(0.8f)));
    // The event holds four words where the entry takes three, so a trailing w(0) fills the last
    // one. Levels, hue and saturation, mosaic and posterize are padded the same way.
    play(playLegacyRadialBlur(window, flow, idx, out, false, w(3), w(70), w(40), lock),
         rec.pushEventFilter4(st, idx, midx, 3, w(3), w(70), w(40), w(0)));
    play(playLegacyLevels(window, flow, idx, out, false, w(10), w(120), w(240), w(5), w(250)),
         rec.pushEventFilter6(st, idx, midx, 16, w(10), w(120), w(240), w(5), w(250), w(0)));
    play(playLegacyBrightnessContrast(window, flow, idx, out, false, w(25), w(-10)),
         rec.pushEventFilter2(st, idx, midx, 18, w(25), w(-10)));
    play(playLegacyHueSaturation(window, flow, idx, out, false, w(-60), w(30), w(-15)),
         rec.pushEventFilter4(st, idx, midx, 19, w(-60), w(30), w(-15), w(0)));
    play(playLegacyNoise(window, flow, idx, out, false, w(0), w(30)),
         rec.pushEventFilter2(st, idx, midx, 22, w(0), w(30)));
    play(playLegacyMosaic(window, flow, idx, out, false, w(6), lock),
         rec.pushEventFilter2(st, idx, midx, 23, w(6), w(0)));
    play(playLegacyPosterize(window, flow, idx, out, false, w(7)),
         rec.pushEventFilter2(st, idx, midx, 21, w(7), w(0)));
    play(playLegacyGrayscale(window, flow, idx, out, false),
         rec.pushEventFilter0(st, idx, midx, 20));
  };
  // The code applies two passes, one per layer, without a selection, then an ellipse from (30, 20)
  // to (120, 100) is selected, and two more passes follow: 4 passes of 11 codes give the 44 runs
  // checked below.
  all(0);
  all(1);
  ASSERT_TRUE(
      p.eventSelectEllipse(flow, 0, true, sFPos{30, 20}, sFPos{120, 100}, matNew, true, true));
  all(0);
  all(1);
  ASSERT_EQ(ran, 44);
  // The finish event closes the stream before it is read for playback.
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
    // Sizes are asserted first, so the pixel loops index both layers over the same area.
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x)
        ASSERT_EQ(a.getColor(x, y), b.getColor(x, y));
  }
}

}  // namespace
