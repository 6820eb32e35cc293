// The second generation's Gaussian blur (code 32) and clouds and rocks
// (codes 37 and 38) played from hand-built packets: each gives the pixels of
// its plain reference, releases the uniform tiles it leaves, and a record
// that cannot run fails with the layer as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/filters/filterWindow.h"
#include "main/filters/secondGenReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"
#include "main/replay/rulerFilterPlayers.h"
#include "support/recordedSession.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/secondGenReference.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace {

using legacyref::SImage;
using legacyref::TWeights;
using testsupport::SBody;
using testsupport::SReplayPaper;

// A replayed document of 64 x 48 with the filter players beside the
// document's; layer 0 holds transparent, half-transparent and opaque pixels.
struct SSecondGenPaper : SReplayPaper {
  SSecondGenPaper() : filters(*paper, Recorder()) {
    EXPECT_TRUE(SReplayPaper::Play(AppendPacket(0, 0, SBody().U16(5).U16(521).Zero(8).b)));
    EXPECT_TRUE(SReplayPaper::Play(AppendPacket(
        2, 8, SBody().U32(64).U32(48).U32(64).U32(48).U32(0).U8(255).U8(0).U16(1).Zero(4).b)));
    CBlockVMTC& image = Image();
    uint32_t s = 4711;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        s = s * 1664525u + 1013904223u;
        Cardinal c = s;
        if (x < 10) c &= 0x00FFFFFFu;
        if (y >= 20 && y < 26) c = (c & 0x00FFFFFFu) | 0x80000000u;
        image.setPixel(x, y, c);
      }
  }
  CBlockVMTC& Image() { return *paper->getLayerData(0)->Image(); }
  [[nodiscard]] SImage Pixels() {
    SImage out;
    out.w = Image().Width();
    out.h = Image().Height();
    for (int32_t y = 0; y < out.h; ++y)
      for (int32_t x = 0; x < out.w; ++x) out.px.push_back(Image().getColor(x, y));
    return out;
  }
  bool PlayFilter(uint8_t AGroup, uint8_t ACode, const std::vector<uint32_t>& AWords,
                  uint16_t ALayer = 0) {
    SBody b;
    b.U16(ALayer).U16(0);
    for (uint32_t w : AWords) b.U32(w);
    return Settle(filters.playFilterPacket(AppendPacket(AGroup, ACode, b.b), cursor));
  }

  CRulerFilterPlayers filters;
};

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST(SecondGenPlayers, EachCodeGivesItsReferencePixels) {
  const Cardinal color = 0xFFF0A020u, base = 0x80203040u;
  for (const bool lock : {false, true}) {
    SCOPED_TRACE(lock ? "locked" : "unlocked");
    const sRect all{{{0, 0, 64, 48}}};
    {
      SCOPED_TRACE("32 Gaussian blur");
      SSecondGenPaper play;
      play.paper->getLayerData(0)->SetLockTransparent(lock);
      const SImage before = play.Pixels();
      SImage want = before;
      secondgenref::GaussianBlur(1.8f, lock, before, want, TWeights(before.px.size(), 255), all);
      ASSERT_TRUE(play.PlayFilter(33, kFltCodeLegacyGaussianBlur, {Bits(-1.8f), 0}));
      EXPECT_EQ(play.Pixels().px, want.px);
    }
    for (const bool rocks : {false, true}) {
      SCOPED_TRACE(rocks ? "38 rocks" : "37 clouds");
      SSecondGenPaper play;
      play.paper->getLayerData(0)->SetLockTransparent(lock);
      const SImage before = play.Pixels();
      const int32_t contrast = rocks ? 90 : 12, softness = 40;
      // The tile is limited to the layer's height.
      std::vector<uint8_t> pattern(size_t(21) * 48, 0);
      secondgenref::Pattern(21, 48, contrast, rocks, 314159, pattern);
      SImage want = before;
      secondgenref::CloudsRocks(color, base, 21, 48, pattern, rocks, softness, lock, want,
                                TWeights(before.px.size(), 255), all);
      ASSERT_TRUE(play.PlayFilter(35, rocks ? kFltCodeLegacyRocks : kFltCodeLegacyClouds,
                                  {color, base, 314159u, 21u | (60u << 16),
                                   uint32_t(contrast) | (uint32_t(softness) << 16), 0}));
      EXPECT_EQ(play.Pixels().px, want.px);
    }
  }
}

// Committed tiles that hold one colour only.
int32_t UniformCommittedTiles(const CBlockVMTC& AImage) {
  int32_t uniform = 0;
  for (int32_t r = 0; r < AImage.RepeatSize().y; ++r)
    for (int32_t c = 0; c < AImage.RepeatSize().x; ++c) {
      const SBlockPack* bp = AImage.seekBlockBP(c, r);
      if (!bp->commit) continue;
      const Cardinal* p = reinterpret_cast<const Cardinal*>(bp->vAddr);
      const size_t n = size_t(bp->size.x) * size_t(bp->size.y);
      bool same = true;
      for (size_t i = 1; i < n && same; ++i) same = p[i] == p[0];
      if (same) ++uniform;
    }
  return uniform;
}

TEST(SecondGenPlayers, UniformTilesAreReleased) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
  };
  const Case cases[] = {
      {"32 blur", 33, 32, {Bits(2.0f), 0}},
      {"37 clouds of one colour", 35, 37, {0xFF336699u, 0xFF336699u, 5, 8u | (8u << 16), 30, 0}},
      {"38 rocks of one colour", 35, 38, {0xFF336699u, 0xFF336699u, 5, 8u | (8u << 16), 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SSecondGenPaper play;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) play.Image().setPixel(x, y, 0xFF336699u);
    ASSERT_GT(UniformCommittedTiles(play.Image()), 0);
    ASSERT_TRUE(play.PlayFilter(c.group, c.code, c.words));
    EXPECT_EQ(UniformCommittedTiles(play.Image()), 0);
    EXPECT_EQ(play.Image().getColor(5, 5), 0xFF336699u);
  }
}

TEST(SecondGenPlayers, RecordsThatChangeNothingOrFail) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    uint16_t layer;
    bool result;
  };
  const uint32_t nan = Bits(std::numeric_limits<float>::quiet_NaN());
  const Case cases[] = {
      {"32 of sigma 0", 33, 32, {0, 0}, 0, true},
      {"32 of sigma NaN", 33, 32, {nan, 0}, 0, false},
      {"32 of a layer that does not exist", 33, 32, {Bits(2.0f), 0}, 4, false},
      {"37 of contrast 0", 35, 37, {0xFFFFFFFFu, 0, 1, 8u | (8u << 16), 0, 0}, 0, true},
      {"37 of tile width 0", 35, 37, {0xFFFFFFFFu, 0, 1, 8u << 16, 40, 0}, 0, false},
      {"38 of tile height 0", 35, 38, {0xFFFFFFFFu, 0, 1, 8u, 40, 0}, 0, false},
      {"38 of a layer that does not exist", 35, 38, {0xFFFFFFFFu, 0, 1, 8u | (8u << 16), 40, 0},
       4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SSecondGenPaper play;
    const SImage before = play.Pixels();
    EXPECT_EQ(play.PlayFilter(c.group, c.code, c.words, c.layer), c.result);
    EXPECT_EQ(play.Pixels().px, before.px);
  }
}

}  // namespace
