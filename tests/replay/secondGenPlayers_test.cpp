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
using filtertest::FloatBits;
using filtertest::UniformCommittedTiles;

// The seeded play paper of version 5.521.
struct SSecondGenPaper : filtertest::SSeededPlayPaper {
  // The seed 4711 makes the play paper's starting pixels the same in every test.
  SSecondGenPaper() : SSeededPlayPaper(4711) {}
};


// Each code is run with the layer's lock off and on, and the result is compared with its reference
// computed on the same starting pixels.
TEST(SecondGenPlayers, EachCodeGivesItsReferencePixels) {
  const Cardinal color = 0xFFF0A020u, base = 0x80203040u;
  for (const bool lock : {false, true}) {
    SCOPED_TRACE(lock ? "locked" : "unlocked");
    // The whole 64 by 48 layer is passed to the reference as its area.
    const sRect all{{{0, 0, 64, 48}}};
    {
      SCOPED_TRACE("32 Gaussian blur");
      SSecondGenPaper play;
      play.paper->getLayerData(0)->SetLockTransparent(lock);
      const SImage before = play.Pixels();
      SImage want = before;
      secondgenref::GaussianBlur(1.8f, lock, before, want, TWeights(before.px.size(), 255), all);
      // The record carries -1.8 while the expected pixels are those of sigma 1.8, so the sign does
      // not change the result.
      ASSERT_TRUE(play.PlayFilter(33, kFltCodeLegacyGaussianBlur, {FloatBits(-1.8f), 0}));
      EXPECT_EQ(play.Pixels().px, want.px);
    }
    for (const bool rocks : {false, true}) {
      SCOPED_TRACE(rocks ? "38 rocks" : "37 clouds");
      SSecondGenPaper play;
      play.paper->getLayerData(0)->SetLockTransparent(lock);
      const SImage before = play.Pixels();
      // Rocks use contrast 90 and clouds 12, both with softness 40.
      const int32_t contrast = rocks ? 90 : 12, softness = 40;
      // The tile is limited to the layer's height.
      std::vector<uint8_t> pattern(size_t(21) * 48, 0);
      secondgenref::Pattern(21, 48, contrast, rocks, 314159, pattern);
      SImage want = before;
      secondgenref::CloudsRocks(color, base, 21, 48, pattern, rocks, softness, lock, want,
                                TWeights(before.px.size(), 255), all);
      // The fourth word packs the tile width 21 in its low half and the height 60 in its high
      // half; the reference is given a height of 48. The fifth word packs contrast and softness in
      // the same way, for example 90 | (40 << 16).
      ASSERT_TRUE(play.PlayFilter(35, rocks ? kFltCodeLegacyRocks : kFltCodeLegacyClouds,
                                  {color, base, 314159u, 21u | (60u << 16),
                                   uint32_t(contrast) | (uint32_t(softness) << 16), 0}));
      EXPECT_EQ(play.Pixels().px, want.px);
    }
  }
}

// The layer is filled with one colour, and after each code no uniform committed tile may remain
// while pixel (5, 5) keeps that colour.
TEST(SecondGenPlayers, UniformTilesAreReleased) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
  };
  const Case cases[] = {
      {"32 blur", 33, 32, {FloatBits(2.0f), 0}},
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

// Sigma 0 and contrast 0 succeed without change. A NaN sigma, a tile side of 0 or layer 4 fails.
// In every case the pixels stay as they were.
TEST(SecondGenPlayers, RecordsThatChangeNothingOrFail) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    uint16_t layer;
    bool result;
  };
  const uint32_t nan = FloatBits(std::numeric_limits<float>::quiet_NaN());
  const Case cases[] = {
      {"32 of sigma 0", 33, 32, {0, 0}, 0, true},
      {"32 of sigma NaN", 33, 32, {nan, 0}, 0, false},
      {"32 of a layer that does not exist", 33, 32, {FloatBits(2.0f), 0}, 4, false},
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
    // The last argument is the layer index; 4 names a layer that, as the case names say, does not
    // exist.
    EXPECT_EQ(play.PlayFilter(c.group, c.code, c.words, c.layer), c.result);
    EXPECT_EQ(play.Pixels().px, before.px);
  }
}

}  // namespace
