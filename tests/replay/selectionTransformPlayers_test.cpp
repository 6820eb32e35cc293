// The mirrors, half turn, rotations and scalings inside the selection:
// replayed with recording on and the recorded events replayed to the same
// layer; the records the replay entries rebuild; hand-written packets of
// every code against the filter run on the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterWindow.h"
#include "main/filters/selectionTransform.h"
#include "main/filters/selectionTransformReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace selection_transform_players_test {
namespace {

using filtertest::FloatWord;
using filtertest::LayerPixels;
using filtertest::Replayed;
using filtertest::Word;
using testsupport::CControlReplay;
using Bytes = std::vector<uint8_t>;
using FPlay = std::function<bool(IFilterWindow&, TFlowImage&, CBlockVMTC*&)>;

// Document size for every recording here; the "96" hand-written case also uses it as its two scale
// words, -kW and kH.
constexpr int32_t kW = 200, kH = 150;

// A document with a pasted pattern, an elliptic selection when asked and the
// layer locked when asked, recorded; AFilter then plays on layer 0.
std::unique_ptr<TPaper> RecordOne(bool ALocked, bool ASelect, const FPlay& AFilter) {
  // The options choose pattern seed 4 and a selection from (30, 20) to (170, 141); finish is
  // false, so the caller must push the end packet itself before replaying or reading the record.
  return filtertest::RecordPattern({.width = kW,
                                    .height = kH,
                                    .seed = 4,
                                    .select = ASelect,
                                    .from = sFPos{30.0f, 20.0f},
                                    .to = sFPos{170.0f, 141.0f},
                                    .locked = ALocked,
                                    .finish = false},
                                   [&](IFilterWindow& w, TFlowImage& f) {
                                     // Starts null for each filter; the filter may set it, but
                                     // RecordOne reads nothing back from it.
                                     CBlockVMTC* out = nullptr;
                                     return AFilter(w, f, out);
                                   });
}

using FPlayLocked = std::function<bool(IFilterWindow&, TFlowImage&, CBlockVMTC*&, bool)>;

// Each of the eleven cases runs twice, unlocked and locked, so this makes 22 separate recordings,
// each replayed and compared on its own.
TEST(SelectionTransformPlayers, RecordedEventsReplayToTheSameLayer) {
  struct Case {
    const char* name;
    // Takes the layer's lock flag as its last argument; the flips and the half turn ignore it.
    FPlayLocked play;
  };
  const Case cases[] = {
      {"flip left-right 82", [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o,
                                bool) { return playFilterFlipHorizontal(w, f, 0, o, true); }},
      {"flip top-bottom 83", [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o,
                                bool) { return playFilterFlipVertical(w, f, 0, o, true); }},
      {"half turn 84", [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o,
                          bool) { return playFilterRotate180(w, f, 0, o, true); }},
      {"rotate 58, older sampling",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o, bool lock) {
         // The sampler word here is 0 and, in the cases not named older, 0x100; its byte 1 carries
         // the sampler, as the rebuilt records below show.
         return playFilterRotate(w, f, 0, o, true, FloatWord(30.0f), Word(0), lock);
       }},
      {"rotate 58",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o, bool lock) {
         return playFilterRotate(w, f, 0, o, true, FloatWord(-12.5f), Word(0x100), lock);
       }},
      {"rotate 97",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o, bool lock) {
         return playFilterRotate2(w, f, 0, o, true, FloatWord(100.0f), Word(0x100), lock);
       }},
      {"rotate 97, older sampling",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o, bool lock) {
         return playFilterRotate2(w, f, 0, o, true, FloatWord(-200.0f), Word(0), lock);
       }},
      {"scale 57, older sampling",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o, bool lock) {
         return playFilterScale(w, f, 0, o, true, Word(90), Word(-60), Word(0), lock);
       }},
      {"scale 57",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o, bool lock) {
         return playFilterScale(w, f, 0, o, true, Word(40), Word(300), Word(0x100), lock);
       }},
      {"scale 96",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o, bool lock) {
         return playFilterScale2(w, f, 0, o, true, Word(-250), Word(70), Word(0x100), lock);
       }},
      {"scale 96, older sampling",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o, bool lock) {
         return playFilterScale2(w, f, 0, o, true, Word(33), Word(47), Word(0), lock);
       }},
  };
  for (const Case& c : cases)
    for (bool locked : {false, true}) {
      // Names the case and lock state, so a failure shows which of the 22 runs broke.
      SCOPED_TRACE(std::string(c.name) + (locked ? ", locked" : ""));
      std::unique_ptr<TPaper> p = RecordOne(
          locked, true,
          [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) { return c.play(w, f, o, locked); });
      ASSERT_NE(p, nullptr);
      // Required because RecordOne records with finish false; without the end packet the replay
      // would have no end to reach.
      ASSERT_TRUE(p->__getEventMngr()->pushEventFin());
      // Replaying the recorded stream on a fresh document must give exactly the pixels of layer 0
      // in the recorded one.
      EXPECT_EQ(Replayed(*p->__getEventMngr()), LayerPixels(*p));
    }
}

// Replayed with recording on, each entry's event shows the record it rebuilt
// (the last words of the packet, little-endian): the lock byte from the
// player, the sampler byte from the recorded word, the rest cleared.
TEST(SelectionTransformPlayers, ReplayEntriesRebuildTheirRecords) {
  // words holds the expected trailing bytes of the packet as spaced hex, two digits per byte.
  struct Case {
    const char* name;
    bool locked;
    FPlay play;
    std::string words;
  };
  // Little-endian this is 02 03 05 FF; the rebuilt record keeps 03 in byte 1, replaces byte 0 with
  // the lock (00 or 01) and clears 05 and FF, giving 00 03 00 00 or 01 03 00 00.
  const LDATA flags{int32_t(0xFF050302u)};  // b0 2, b1 3, b2 5, b3 255
  const Case cases[] = {
      {"rotate 58", false,
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterRotate(w, f, 0, o, true, FloatWord(2.0f), flags, false);
       },
       "00 00 00 40 00 03 00 00"},
      {"rotate 97 locked", true,
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterRotate2(w, f, 0, o, true, FloatWord(2.0f), flags, true);
       },
       "00 00 00 40 01 03 00 00"},
      {"scale 57", false,
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterScale(w, f, 0, o, true, Word(5), Word(-2), flags, false);
       },
       "05 00 00 00 FE FF FF FF 00 03 00 00 00 00 00 00"},
      {"scale 96 locked", true,
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterScale2(w, f, 0, o, true, Word(5), Word(-2), flags, true);
       },
       "05 00 00 00 FE FF FF FF 01 03 00 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recording plays no filter, so the only filter packet is the one that c.play writes in
    // LastFilterPacket; the document is locked when the case says so.
    std::unique_ptr<TPaper> p =
        RecordOne(c.locked, false, [](IFilterWindow&, TFlowImage&, CBlockVMTC*&) { return true; });
    ASSERT_NE(p, nullptr);
    const std::string hex = filtertest::LastFilterPacket(*p, c.play);
    // Checked first because hex.size() - c.words.size() is unsigned: with a shorter hex it would
    // wrap and substr would throw.
    ASSERT_GE(hex.size(), c.words.size());
    // Only the tail is compared, so the fields ahead of the record are not checked here.
    EXPECT_EQ(hex.substr(hex.size() - c.words.size()), c.words);
  }
}

// Packets written by hand (as older versions left them) against the filter
// run on the layer's pixels with the record the player should rebuild: the
// recorded lock byte is not read, the layer's lock is.
TEST(SelectionTransformPlayers, HandWrittenPacketsGiveTheFiltersPixels) {
  // words are the packet's record after the 4-byte prefix; in these cases group 32 carries no
  // words, 33 carries two and 34 four.
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<int32_t> words;  // as written
    fptrFilter4 filter;
    std::vector<int32_t> record;  // as the filter should get it
  };
  // Copies the float's bytes into an int32 so that a float can stand among the int32 words of a
  // record.
  auto bits = [](Single a) {
    int32_t v;
    std::memcpy(&v, &a, 4);
    return v;
  };
  // The expected records follow the rule of the test above for an unlocked layer: 0x0101 becomes
  // 0x0100, 0x7F0000 becomes 0 and 0x01 becomes 0, and the fourth scale word (77) is cleared.
  const Case cases[] = {
      {"82", 32, 82, {}, &FilterFlipHorizontal4, {}},
      {"83", 32, 83, {}, &FilterFlipVertical4, {}},
      {"84", 32, 84, {}, &FilterRotateHalfTurn4, {}},
      {"58, recorded lock on",
       33,
       58,
       {bits(30.0f), 0x0101},
       &FilterRotate4_Old2,
       {bits(30.0f), 0x0100}},
      {"58 older", 33, 58, {bits(-64.0f), 0x7F0000}, &FilterRotate4_Old2, {bits(-64.0f), 0}},
      {"97", 33, 97, {bits(215.5f), 0x0201}, &FilterRotate4, {bits(215.5f), 0x0200}},
      {"57", 34, 57, {70, -45, 0x0101, 77}, &FilterScale4_Old2, {70, -45, 0x0100, 0}},
      {"57 older", 34, 57, {-120, 260, 0, 0}, &FilterScale4_Old2, {-120, 260, 0, 0}},
      {"96", 34, 96, {-kW, kH, 0x0100, 0}, &FilterScale4, {-kW, kH, 0x0100, 0}},
      {"96 older", 34, 96, {11, 13, 0x01, 0}, &FilterScale4, {11, 13, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPaper> p =
        RecordOne(false, false, [](IFilterWindow&, TFlowImage&, CBlockVMTC*&) { return true; });
    ASSERT_NE(p, nullptr);
    // The expected pixels come from a copy of layer 0 with its layer mode, filtered directly with
    // c.record and never through the event manager.
    const CBlockVMTC& image = *p->getLayerData(0)->Image();
    filtertest::SAlgoLayer want(image.Width(), image.Height(), 1);
    want.p.layerMode = p->getLayerData(0)->Mode();
    for (int32_t y = 0; y < want.h; ++y)
      for (int32_t x = 0; x < want.w; ++x)
        want.Set(x, y, image.getColor(x, y));
    // Passes null when the record is empty; the length is in bytes, four per word, for example 8
    // for a rotation's two words.
    ASSERT_TRUE(c.filter(&want.p, c.record.empty() ? nullptr : c.record.data(),
                         int32_t(c.record.size() * 4)));
    Bytes body(4, 0);  // layer 0, selection 0
    // Each word is appended little-endian, lowest byte first, matching how the records are read
    // back.
    for (int32_t v : c.words)
      for (int i = 0; i < 4; ++i)
        body.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    CEventMngr& m = *p->__getEventMngr();
    // Appends the hand-made packet after the recorded session, so the replay plays the whole
    // session and then this packet on layer 0.
    ASSERT_TRUE(m.writeEvent(c.group, c.code, body.data(), uint32_t(body.size())));
    ASSERT_TRUE(m.pushEventFin());
    const std::vector<Cardinal> got = Replayed(m);
    // Replayed returns the layer row by row, so its size must be width times height before it is
    // indexed.
    ASSERT_EQ(got.size(), size_t(want.w) * size_t(want.h));
    // Both loops stop at the first differing pixel, and one EXPECT reports the result.
    bool same = true;
    for (int32_t y = 0; y < want.h && same; ++y)
      for (int32_t x = 0; x < want.w && same; ++x)
        same = got[size_t(y) * size_t(want.w) + size_t(x)] == want.At(x, y);
    EXPECT_TRUE(same);
  }
}

}  // namespace
}  // namespace selection_transform_players_test
