// The players of the tiles, sharpening, user kernel, emboss, edge, solarize
// and luminance-to-transparency events: each recorded run replays to the
// same layer; code 52, which older records wrote without a colour, takes the
// drawing colour of the stroke that paints during playback; a user-kernel
// block of the wrong shape fails with the document unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/brush/stroke.h"
#include "main/events/eventRecords.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/filters/kernelFilters.h"
#include "main/filters/kernelReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/color.h"
#include "main/raster/pixelMix.h"
#include "main/replay/rulerFilterPlayers.h"
#include "support/recordedSession.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace kernel_players_test {
namespace {

using filtertest::ComplexHead;
using filtertest::FloatWord;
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
  return filtertest::RecordPattern({.path = "/pictures/kernel.qvs", .locked = ALocked}, AFilter);
}

SFltCustom OddKernel() {
  SFltCustom k;
  for (int32_t i = 0; i < 25; ++i)
    k.matrix[i] = (i * 7) % 11 - 4;
  k.matrix[12] = 30;
  k.scale = 9;
  k.offset = -12;
  return k;
}

// Every run records its event; replaying the record gives the layer the run
// left, byte for byte, on a plain and on a transparency-locked layer. Words
// the filters do not read (data1 of the detailed sharpen, data3 of emboss,
// the bytes of the mix switch beside byte 0) are rebuilt by the player, with
// the same pixels.
TEST(KernelPlayers, EveryRecordedRunReplaysToTheSameLayer) {
  using Run = std::function<bool(IFilterWindow&, TFlowImage&)>;
  struct Case {
    const char* name;
    Run run;
    bool changesLocked;
  };
  const SFltCustom kernel = OddKernel();
  sFltObj4 tiles{};
  tiles.data0.b0 = 0;
  tiles.data0.b1 = 1;
  tiles.data0.w1 = 21;
  tiles.data1.all = int32_t(0xFF2040F0u);
  tiles.data2.all = int32_t(0x9030E040u);
  tiles.data3.all = int32_t(0xC0F0F010u);
  sFltObj4 squares = tiles;
  squares.data0.b0 = 1;
  squares.data0.b1 = 0;
  const Case cases[] = {
      {"tiles", [&](IFilterWindow& w, TFlowImage& f) { return runFilterTiles(w, f, 0, tiles); },
       true},
      {"squares", [&](IFilterWindow& w, TFlowImage& f) { return runFilterTiles(w, f, 0, squares); },
       true},
      {"sharpen", [](IFilterWindow& w, TFlowImage& f) { return runFilterSharpen(w, f, 0); }, true},
      {"strong sharpen",
       [](IFilterWindow& w, TFlowImage& f) { return runFilterSharpenMore(w, f, 0); }, true},
      {"detailed sharpen",
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterSharpenCustom(w, f, 0, sFltObj2{FloatWord(0.65f), Word(77)});
       },
       true},
      {"user kernel",
       [&](IFilterWindow& w, TFlowImage& f) { return runFilterCustom(w, f, 0, kernel); }, true},
      {"emboss",
       [](IFilterWindow& w, TFlowImage& f) {
         return runFilterEmboss(w, f, 0, sFltObj4{Word(-120), FloatWord(2.5f), Word(180), Word(5)});
       },
       true},
      {"find edges", [](IFilterWindow& w, TFlowImage& f) { return runFilterFindEdges(w, f, 0); },
       true},
      {"solarize", [](IFilterWindow& w, TFlowImage& f) { return runFilterSolarize(w, f, 0); },
       true},
      {"luminance to alpha",
       [](IFilterWindow& w, TFlowImage& f) { return runLuminanceToAlpha(w, f, 0, 0x00308050u); },
       false},
      {"luminance to alpha, other flag bytes",
       [](IFilterWindow& w, TFlowImage& f) {
         CFlt4Core core(w, f, 0, &FilterLuminanceToAlpha4, true);
         return core.CheckParams() &&
                core.EventFilter(kFltCodeLuminanceToAlpha,
                                 sFltObj2{Word(int32_t(0x00308050u)), Word(0x0900)});
       },
       false},
  };
  const std::unique_ptr<TPaper> plain =
      RecordOne(false, [](IFilterWindow&, TFlowImage&) { return true; });
  ASSERT_NE(plain, nullptr);
  const std::vector<Cardinal> before = LayerPixels(*plain, 0);
  for (const Case& c : cases)
    for (bool locked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (locked ? ", locked" : ""));
      const std::unique_ptr<TPaper> p = RecordOne(locked, c.run);
      ASSERT_NE(p, nullptr);
      const std::vector<Cardinal> want = LayerPixels(*p, 0);
      if (!locked || c.changesLocked) {
        EXPECT_NE(want, before);
      }
      EXPECT_EQ(Replayed(*p->__getEventMngr()), want);
    }
}

// The last packet of groups 32 to 35 a recorder holds: its code and words.
struct SFilterWords {
  uint8_t group = 0, code = 0;
  std::vector<int32_t> words;
};
SFilterWords LastFilterWords(const CEventMngr& AMngr) {
  const Bytes bytes = testsupport::RecordedStream(AMngr);
  SFilterWords last;
  SEventPacket pkt;
  for (uint32_t pos = 0; pos < AMngr.getCurLength(); pos = pkt.endPos()) {
    if (!AMngr.readPacketAt(pos, AMngr.getCurLength(), pkt)) break;
    if (pkt.hdr.group < 32 || pkt.hdr.group > 35) continue;
    last = SFilterWords{pkt.hdr.group, pkt.hdr.code, {}};
    for (uint32_t at = pkt.bodyPos + 4; at + 4 <= pkt.endPos(); at += 4) {
      int32_t w;
      std::memcpy(&w, &bytes[at], 4);
      last.words.push_back(w);
    }
  }
  return last;
}

// What the replay entries rebuild from the player's values, seen in the
// event they write when asked to record: the detailed sharpen's second word
// and emboss's fourth become 0, the mix switch becomes 1 or 0, code 52
// becomes code 63 with the stroke's colour and no mixing, the tiles go as
// they came.
TEST(KernelPlayers, ReplayEntriesRebuildTheirRecords) {
  using Play = std::function<bool(IFilterWindow&, TFlowImage&, CBlockVMTC*&)>;
  struct Case {
    const char* name;
    Play play;
    uint8_t group, code;
    std::vector<int32_t> words;
  };
  const LDATA amount = FloatWord(0.4f);
  sFltObj4 tiles{};
  tiles.data0.b0 = 1;
  tiles.data0.b1 = 1;
  tiles.data0.w1 = 12;
  tiles.data1.all = int32_t(0xFF102030u);
  tiles.data2.all = int32_t(0x80405060u);
  tiles.data3.all = int32_t(0x40708090u);
  const Case cases[] = {
      {"detailed sharpen",
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterSharpenCustom(w, f, 0, o, true, amount);
       },
       33,
       14,
       {amount.all, 0}},
      {"emboss",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterEmboss(w, f, 0, o, true, Word(30), FloatWord(1.5f), Word(120));
       },
       34,
       50,
       {30, FloatWord(1.5f).all, 120, 0}},
      {"luminance mixed",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playLuminanceToAlpha(w, f, 0, o, true, Word(0x00405060), true);
       },
       33,
       63,
       {0x00405060, 1}},
      {"luminance plain",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playLuminanceToAlpha(w, f, 0, o, true, Word(0x00405060), false);
       },
       33,
       63,
       {0x00405060, 0}},
      {"luminance of older records",
       [](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playLuminanceToAlphaOld(w, f, 0, o, true, 0x00A0B0C0u);
       },
       33,
       63,
       {0x00A0B0C0, 0}},
      {"tiles",
       [&](IFilterWindow& w, TFlowImage& f, CBlockVMTC*& o) {
         return playFilterTiles(w, f, 0, o, true, tiles);
       },
       34,
       73,
       {tiles.data0.all, tiles.data1.all, tiles.data2.all, tiles.data3.all}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<TPaper> p = RecordOne(false, [&](IFilterWindow& w, TFlowImage& f) {
      CBlockVMTC* out = nullptr;
      return c.play(w, f, out) && out == nullptr;
    });
    ASSERT_NE(p, nullptr);
    const SFilterWords got = LastFilterWords(*p->__getEventMngr());
    EXPECT_EQ(got.group, c.group);
    EXPECT_EQ(got.code, c.code);
    EXPECT_EQ(got.words, c.words);
  }
}

// Code 52 carries no colour: the layer takes the drawing colour of the
// stroke that paints while the record plays, not mixed by the selection.
TEST(KernelPlayers, Code52TakesTheDrawColourOfTheActiveStroke) {
  std::vector<Cardinal> results;
  for (Cardinal colour : {0x00123456u, 0x00F0A010u}) {
    SCOPED_TRACE(colour);
    SFilterPlayPaper play(&filtertest::VariedPixel);
    TStroke* stroke = play.paper->getActiveStroke();
    ASSERT_NE(stroke, nullptr);
    const Cardinal saved = stroke->m_drawColor;
    stroke->SetDrawColor(colour);
    const CBlockVMTC& image = *play.paper->getLayerData(0)->Image();
    std::vector<Cardinal> want;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        sBGRA s;
        s.all = image.getColor(x, y);
        const Cardinal l = Cardinal(GetLuminance(s));
        sBGRA c;
        c.all = colour;
        c.A = uint8_t(MulDiv255(255 - l, s.A));
        MixPixelAlphaCombine(&s, c.all, 255);
        want.push_back(s.all);
      }
    const bool played = play.Play(32, 52, SBody().U16(0).U16(0).b);
    stroke->SetDrawColor(saved);
    ASSERT_TRUE(played);
    const std::vector<Cardinal> got = LayerPixels(*play.paper, 0);
    EXPECT_EQ(got, want);
    results.insert(results.end(), got.begin(), got.end());
  }
  EXPECT_NE(std::vector<Cardinal>(results.begin(), results.begin() + 64 * 48),
            std::vector<Cardinal>(results.begin() + 64 * 48, results.end()));
}

SBody WithKernel(SBody b, const SFltCustom& k) {
  for (int32_t i = 0; i < 25; ++i)
    b.U32(uint32_t(k.matrix[i]));
  b.U32(uint32_t(k.scale)).U32(uint32_t(k.offset));
  return b;
}

// A user-kernel block must hold exactly one 108-byte kernel with a divisor;
// otherwise the packet fails and the document stays as it was.
TEST(KernelPlayers, UserKernelBlocksOfTheWrongShapeFail) {
  SFilterPlayPaper play(&filtertest::VariedPixel);
  const auto before = ReplayPicture(*play.paper);
  const SFltCustom good = OddKernel();
  SFltCustom noScale = good;
  noScale.scale = 0;
  struct Case {
    const char* name;
    Bytes body;
  };
  const Case cases[] = {
      {"two kernels", WithKernel(WithKernel(ComplexHead(0, 216, 2, 108), good), good).b},
      {"short item", ComplexHead(0, 100, 1, 100).Zero(100).b},
      {"lengths differ", WithKernel(ComplexHead(0, 100, 1, 108), good).b},
      {"block short", ComplexHead(0, 108, 1, 108).Zero(60).b},
      {"divisor 0", WithKernel(ComplexHead(0, 108, 1, 108), noScale).b},
      {"damaged layer",
       WithKernel(SBody().U16(7).U16(0).U16(108).U16(1).U16(108).Zero(40), good).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(play.Play(38, 51, c.body));
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
  }
  EXPECT_TRUE(play.Play(38, 51, WithKernel(ComplexHead(0, 108, 1, 108), good).b));
  EXPECT_FALSE(ReplayPicture(*play.paper) == before);
}

}  // namespace
}  // namespace kernel_players_test
