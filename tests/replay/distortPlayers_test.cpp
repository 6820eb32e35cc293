// Polar coordinates, wave and twirl recorded through their runs and replayed
// by the player to the same layer; the codes only older versions wrote (55,
// 69, 80) written by the core with their own filters and replayed with them;
// the record the polar entries rebuild.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventRecords.h"
#include "main/filters/distortFilters.h"
#include "main/filters/distortReplay.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/distortReference.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace distort_players_test {
namespace {

using filtertest::LayerPixels;
using filtertest::Replayed;
using testsupport::CControlReplay;
using Bytes = std::vector<uint8_t>;
using FFilter = std::function<bool(IFilterWindow&, TFlowImage&)>;

// A 320 x 240 document with a pasted pattern, optionally an elliptic
// selection and the lock, recorded; AFilter then filters layer 0.
std::unique_ptr<TPaper> RecordOne(bool ASelect, bool ALocked, const FFilter& AFilter,
                                  bool AFinish = true) {
  // Unset options keep RecordPattern's defaults, which give the 320 x 240 size; the entry tests
  // pass AFinish as false and play their own entries on the document afterwards.
  return filtertest::RecordPattern({.select = ASelect,
                                    .from = sFPos{40.0f, 30.0f},
                                    .to = sFPos{290.0f, 215.0f},
                                    .locked = ALocked,
                                    .finish = AFinish},
                                   AFilter);
}

// Packs a two-word record: data0 as a whole 32-bit word, data1 as a float; value-initialization
// leaves every other field zero.
sFltObj2 Rec(int32_t d0, Single d1) {
  sFltObj2 r{};
  r.data0.all = d0;
  r.data1._float = d1;
  return r;
}

// A run of the command, or the core writing an older code with its filter.
FFilter Command(bool (*run)(IFilterWindow&, TFlowImage&, int32_t, const sFltObj2&), sFltObj2 rec) {
  // rec is captured by value, so each case keeps its own record; the layer index is always 0.
  return [=](IFilterWindow& w, TFlowImage& f) { return run(w, f, 0, rec); };
}
FFilter Core(fptrFilter4 fn, uint8_t code, sFltObj2 rec) {
  return [=](IFilterWindow& w, TFlowImage& f) {
    CFlt4Core core(w, f, 0, fn, true);
    // EventFilter runs only when CheckParams succeeds; a failed check makes the run return false.
    return core.CheckParams() && core.EventFilter(code, rec);
  };
}

TEST(DistortPlayers, RecordedRunsReplayToTheSameLayer) {
  struct Case {
    const char* name;
    bool select, locked;
    FFilter run;
  };
  // Twirl words: 0x00010000 | 300 puts 1 in the upper half and 300 below; uint16_t(-720) is 64816
  // (0xFD30), so -720 fills only the low half and the upper half stays 0.
  const Case cases[] = {
      {"polar 98 to polar", false, false, Command(&runFilterPolarCoordinates, Rec(0x0000, 0))},
      {"polar 98 to rect, locked", true, true, Command(&runFilterPolarCoordinates, Rec(0x0101, 0))},
      {"polar 55", true, false, Core(&FilterPolarCoordinates4_Old, 55, Rec(0x0000, 0))},
      {"polar 55 to rect, locked", false, true,
       Core(&FilterPolarCoordinates4_Old, 55, Rec(0x0101, 0))},
      {"twirl 68", true, false, Command(&runFilterTwirl, Rec(0x00010000 | 300, 0))},
      {"twirl 68 older sampler, locked", false, true,
       Command(&runFilterTwirl, Rec(0x00000000 | uint16_t(-720), 0))},
      {"wave 69", false, false, Core(&FilterWave4_Old, 69, Rec(0x0A280305, 0.5f))},
      {"wave 69 selected, locked", true, true, Core(&FilterWave4_Old, 69, Rec(0x32140209, 2.0f))},
      {"wave 80", true, false, Core(&FilterWave4_Old2, 80, Rec(0x0A280305, -1.0f))},
      {"wave 85", true, false, Command(&runFilterWave, Rec(0x64640A01, 4.0f))},
      {"wave 85 locked", false, true, Command(&runFilterWave, Rec(0x00320007, 0.0f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPaper> p = RecordOne(c.select, c.locked, c.run);
    std::unique_ptr<TPaper> none =
        RecordOne(c.select, c.locked, [](IFilterWindow&, TFlowImage&) { return true; });
    ASSERT_NE(p, nullptr);
    ASSERT_NE(none, nullptr);
    const std::vector<Cardinal> want = LayerPixels(*p);
    // The filter must have changed the layer, or an equal replay would prove nothing.
    ASSERT_NE(want, LayerPixels(*none));
    EXPECT_EQ(Replayed(*p->__getEventMngr()), want);
  }
}

// Each older code replays its own variant: the same record written under
// the current code gives other pixels, which the older one must not.
TEST(DistortPlayers, OlderCodesReplayTheirOwnVariant) {
  // Each case pairs an older writer with a run under another code on the same record; wave 80 is
  // paired with the older 69, so the two older waves must differ from each other as well.
  struct Case {
    const char* name;
    FFilter old, current;
  } cases[] = {
      {"polar 55", Core(&FilterPolarCoordinates4_Old, 55, Rec(0, 0)),
       Command(&runFilterPolarCoordinates, Rec(0, 0))},
      {"wave 69", Core(&FilterWave4_Old, 69, Rec(0x0A280305, 0.5f)),
       Command(&runFilterWave, Rec(0x0A280305, 0.5f))},
      {"wave 80", Core(&FilterWave4_Old2, 80, Rec(0x0A280305, 0.5f)),
       Core(&FilterWave4_Old, 69, Rec(0x0A280305, 0.5f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both runs use the selection and no lock, so only the filter differs between them.
    std::unique_ptr<TPaper> old = RecordOne(true, false, c.old);
    std::unique_ptr<TPaper> current = RecordOne(true, false, c.current);
    ASSERT_NE(old, nullptr);
    ASSERT_NE(current, nullptr);
    // Had both variants given the same pixels, replaying the older code with the wrong filter
    // would pass unnoticed.
    ASSERT_NE(LayerPixels(*old), LayerPixels(*current));
    EXPECT_EQ(Replayed(*old->__getEventMngr()), LayerPixels(*old));
  }
}

// Packets of the codes only older versions wrote, replayed on a whole layer
// without a selection, give the plain transcriptions' pixels.
TEST(DistortPlayers, OlderCodesReplayToTheirTranscriptions) {
  // ref runs the transcription directly on a fixture, outside any recording, giving the pixels the
  // replay must reach.
  struct Case {
    const char* name;
    bool locked;
    FFilter write;
    void (*ref)(sFlt4Params&);
  } cases[] = {
      {"polar 55 to polar", false, Core(&FilterPolarCoordinates4_Old, 55, Rec(0x0000, 0)),
       [](sFlt4Params& p) { distortref::Polar(p, 0, false); }},
      {"polar 55 to rect, locked", true, Core(&FilterPolarCoordinates4_Old, 55, Rec(0x0101, 0)),
       [](sFlt4Params& p) { distortref::Polar(p, 1, false); }},
      {"wave 69", false, Core(&FilterWave4_Old, 69, Rec(0x0A280305, 0.5f)),
       [](sFlt4Params& p) { distortref::Wave(p, Rec(0x0A280305, 0.5f), 0); }},
      {"wave 80, locked", true, Core(&FilterWave4_Old2, 80, Rec(0x321E0902, -2.5f)),
       [](sFlt4Params& p) { distortref::Wave(p, Rec(0x321E0902, -2.5f), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPaper> p = RecordOne(false, c.locked, c.write);
    std::unique_ptr<TPaper> none =
        RecordOne(false, c.locked, [](IFilterWindow&, TFlowImage&) { return true; });
    ASSERT_NE(p, nullptr);
    ASSERT_NE(none, nullptr);
    const std::vector<Cardinal> before = LayerPixels(*none);
    // The fixture matches the document's 320 x 240 size, so its indices line up with the recorded
    // layer.
    filtertest::SAlgoLayer L(320, 240, 1);
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        // Row-major copy: pixel (3, 2) is before[2 * 320 + 3], index 643; both the layer and the
        // flow image are set so the reference starts from what the filter started from.
        const Cardinal v = before[size_t(y * L.w + x)];
        L.layer.setPixel(x, y, v);
        L.flow.pixelAt(x, y)->all = v;
      }
    // The fixture takes the case's lock, as the recorded run did.
    L.p.layerPrt = c.locked;
    c.ref(L.p);
    // want is read back in the same row-major order the fixture was filled in, which is the order
    // of the pixels it is compared with.
    std::vector<Cardinal> want;
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x)
        want.push_back(L.At(x, y));
    ASSERT_NE(want, before);
    EXPECT_EQ(Replayed(*p->__getEventMngr()), want);
  }
}

// The polar entries keep the mode byte and take the lock from the player;
// the rest of the word is dropped. Twirl and wave replay their records as
// recorded.
TEST(DistortPlayers, ReplayEntriesRebuildTheirRecords) {
  struct Case {
    const char* name;
    bool locked;
    std::function<bool(IFilterWindow&, TFlowImage&, CBlockVMTC*&)> play;
    std::string words;
  };
  // Bytes from low to high are 01 09 3C 7F; the expected words below keep only the 01 from it.
  const LDATA junk{int32_t(0x7F3C0901u)};  // mode 1, lock byte 9, junk above
  const Case cases[] = {
      {"polar 98: mode kept, lock from the player", false,
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         // Unlocked player: mode byte 01 stays, the lock byte becomes 00 in place of 09, 3C and 7F
         // are dropped, and the zero second word gives four 00 bytes.
         return playFilterPolarCoordinates(w, f, 0, o, true, junk, false);
       },
       "01 00 00 00 00 00 00 00"},
      {"polar 55 locked", true,
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         // Same junk with the player locked: the lock byte becomes 01.
         return playFilterPolarCoordinatesOld(w, f, 0, o, true, junk, true);
       },
       "01 01 00 00 00 00 00 00"},
      {"twirl as recorded", false,
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         // Words are written low byte first: 0x00010064 becomes 64 00 01 00 and 0x12345678 becomes
         // 78 56 34 12, exactly as passed.
         return playFilterTwirl(w, f, 0, o, true, {0x00010064}, {0x12345678});
       },
       "64 00 01 00 78 56 34 12"},
      {"wave as recorded", false,
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         // 0x3F800000 is 1.0f, written 00 00 80 3F; the trailing 1 is the variant argument.
         return playFilterWave(w, f, 0, o, true, {0x0A140203}, {0x3F800000}, 1);
       },
       "03 02 14 0A 00 00 80 3F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPaper> p = RecordOne(
        true, c.locked, [](IFilterWindow&, TFlowImage&) { return true; }, false);
    ASSERT_NE(p, nullptr);
    // The hex string spaces its bytes, so eight bytes take 23 characters; only this tail, the
    // record's two words, is compared.
    const std::string hex = filtertest::LastFilterPacket(*p, c.play);
    // Checked first so that the unsigned subtraction below cannot wrap.
    ASSERT_GE(hex.size(), c.words.size());
    EXPECT_EQ(hex.substr(hex.size() - c.words.size()), c.words);
  }
}

// A wave entry with another variant and entries without a layer fail and
// record nothing.
TEST(DistortPlayers, BadVariantsAndMissingLayersFail) {
  std::unique_ptr<TPaper> p = RecordOne(
      false, false, [](IFilterWindow&, TFlowImage&) { return true; }, false);
  ASSERT_NE(p, nullptr);
  CEventMngr& m = *p->__getEventMngr();
  // Length and pixels are taken before the calls so the end can show that failing entries appended
  // nothing and drew nothing.
  const uint32_t before = m.getCurLength();
  const std::vector<Cardinal> pixels = LayerPixels(*p);
  CHeadlessFilterWindow w(*p);
  TFlowImage& f = p->FlowImage();
  CBlockVMTC* o = nullptr;
  // Variants 3 and -1 are refused on layer 0.
  EXPECT_FALSE(playFilterWave(w, f, 0, o, true, {0x0A140203}, {0}, 3));
  EXPECT_FALSE(playFilterWave(w, f, 0, o, true, {0x0A140203}, {0}, -1));
  // From here on each entry names layer 5, outside this document's stack.
  EXPECT_FALSE(playFilterWave(w, f, 5, o, true, {0x0A140203}, {0}, 2));
  EXPECT_FALSE(playFilterTwirl(w, f, 5, o, true, {90}, {0}));
  EXPECT_FALSE(playFilterPolarCoordinates(w, f, 5, o, true, {0}, false));
  EXPECT_FALSE(playFilterPolarCoordinatesOld(w, f, 5, o, true, {0}, false));
  EXPECT_EQ(m.getCurLength(), before);
  EXPECT_EQ(LayerPixels(*p), pixels);
}

}  // namespace
}  // namespace distort_players_test
