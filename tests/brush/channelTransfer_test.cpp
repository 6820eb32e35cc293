/*
 * Tests BlendChannelToImage and DrawGradationMasked by replacing the global 32-bit pixel mix and
 * image pixel-put hooks with recorders that log each call into gMixes and gPuts. The fixture fills
 * an 8 x 8 image with one colour and a 4 x 4 channel that is zero on its diagonal. Its destructor
 * clears both hooks so no test leaks them into the next. The tests check which writer each flag
 * selects, the coverage each pixel gets, clipping and the alpha raise. One test also compares the
 * row path with the plain writer called pixel by pixel over random data.
 */
#include "main/brush/channelTransfer.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <memory>
#include <vector>

#include "main/brush/gradation.h"
#include "main/raster/color.h"
#include "main/raster/paintSlots.h"
#include "support/imageRows.h"

namespace channel_transfer_test {
namespace {

// One logged mix: the destination's value before the call, the colour and the coverage. The
// defaulted == lets whole vectors be compared.
struct SMix {
  Cardinal before, colour, coverage;
  bool operator==(const SMix&) const = default;
};

std::vector<SMix> gMixes;

// Logs the pixel without writing it, so every logged "before" is the fixture's fill colour.
void RecordMix(psBGRA dst, Cardinal colour, Cardinal coverage) {
  gMixes.push_back(SMix{dst->all, colour, coverage});
}

struct SPut {
  int32_t x, y;
  Cardinal colour, coverage;
  bool operator==(const SPut&) const = default;
};

std::vector<SPut> gPuts;

// Ignores the image and logs the image coordinates the writer was asked to put.
void RecordPut(TMTC&, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  gPuts.push_back(SPut{x, y, colour, coverage});
}

class ChannelTransfer : public ::testing::Test {
 protected:
  ChannelTransfer() : image(8, 8), channel(4, 4) {
    gMixes.clear();
    gPuts.clear();
    // Recorders never write, so this fill is the "before" value every expected SMix carries.
    image.PixelFill(0x10203040u);
    // Channel pixel (x, y) = 0 on the diagonal, else 60 x + 20 y.
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        *channel.seek(x, y) = x == y ? 0 : uint8_t(60 * x + 20 * y);
  }
  // Both hooks go back to nullptr, so the next test starts with no recorder installed.
  ~ChannelTransfer() override {
    SetImagePixelPutProc(nullptr);
    SetCurrentPixelMix32(nullptr);
  }

  TMTC image;
  TChannel channel;
};

TEST_F(ChannelTransfer, PlainOrInstalledWriterWithTheScaledCoverage) {
  SetCurrentPixelMix32(&RecordMix);
  SetImagePixelPutProc(&RecordPut);
  // With plain set, the installed put is bypassed and the current mix gets MulDiv255(v, 128). Box
  // row 0 holds 60 120 180; row 1 holds 0 140 200, and the 0 produces no call, so five mixes
  // result.
  ASSERT_TRUE(BlendChannelToImage(image, channel, TPoint{5, 6}, true, false, 128, 0xFF00FF00u,
                                  sBox{1, 0, 3, 2}));
  // Clipped to 3 x 2 at (5, 6); channel values 60 120 180 / 0 140 200, 0 on
  // the diagonal (1, 1).
  EXPECT_TRUE(gPuts.empty());
  std::vector<SMix> expected;
  for (const uint8_t v : {60, 120, 180, 140, 200})
    expected.push_back(SMix{0x10203040u, 0xFF00FF00u, MulDiv255(v, 128)});
  EXPECT_EQ(gMixes, expected);

  gMixes.clear();
  ASSERT_TRUE(BlendChannelToImage(image, channel, TPoint{5, 6}, false, false, 400, 0xFF00FF00u,
                                  sBox{1, 0, 3, 2}));
  EXPECT_TRUE(gMixes.empty());
  EXPECT_EQ(gPuts, (std::vector<SPut>{{5, 6, 0xFF00FF00u, 60},
                                      {6, 6, 0xFF00FF00u, 120},
                                      {7, 6, 0xFF00FF00u, 180},
                                      {6, 7, 0xFF00FF00u, 140},
                                      {7, 7, 0xFF00FF00u, 200}}));
}

// The plain writer's row path against the writer called pixel by pixel, with
// real mixes (the "over" mix has row kernels of its own) over random images
// and channels: rows wider than a chunk of the row path, coverage 0 among
// them, opacities at and past the ends, the plain writer given or installed.
TEST_F(ChannelTransfer, ThePlainWritersRowsAreItsPixelByPixelBytes) {
  constexpr int32_t kW = 300;
  constexpr int32_t kH = 7;
  const fptrPixelPut4core mixes[] = {&MixPixelAlphaOver, &PixelPutCoverage, &MixPixelSourceAlpha,
                                     &PixelEraseAlpha};
  uint32_t seed = 0x9E3779B9u;
  // LCG step returning the top 24 bits; in next() | next() << 24 the second draw's low byte
  // becomes the alpha.
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int32_t round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    TMTC start(kW + 9, kH + 2);
    TChannel cover(kW + 4, kH);
    for (int32_t y = 0; y < start.Height(); ++y)
      for (int32_t x = 0; x < start.Width(); ++x) {
        Cardinal c = next() | next() << 24;
        if (round % 3 == 0) c |= 0xFF000000u;  // opaque pixels
        if (x % 29 == 0) c &= 0x00FFFFFFu;  // transparent ones
        start.pixelAt(x, y)->all = c;
      }
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW + 4; ++x) {
        // Values under 40 become 0 and values over 215 become 255, so rows hold both skipped and
        // full coverage.
        const uint32_t r = next() & 0xFFu;
        *cover.seek(x, y) = r < 40 ? 0 : r > 215 ? 255 : uint8_t(r);
      }
    const fptrPixelPut4core mix = mixes[size_t(round) % std::size(mixes)];
    const Cardinal opacity = std::array<Cardinal, 6>{0, 1, 128, 254, 255, 400}[size_t(round) % 6];
    const Cardinal colour = next() | next() << 24;
    const bool plain = round % 2 == 0;
    const TPoint at{int32_t(next() % 8), int32_t(next() % 3)};
    // The box starts at column 0 to 3 and is kW wide, which fits the kW + 4 wide channel.
    const sBox box{{{int32_t(next() % 4), 0, kW, kH}}};

    SetCurrentPixelMix32(mix);
    SetImagePixelPutProc(nullptr);
    TMTC made, want;
    // Round-tripping through Dump and Load gives two independent copies of the same start image.
    ASSERT_NO_FATAL_FAILURE(testsupport::Load(made, testsupport::Dump(start)));
    ASSERT_NO_FATAL_FAILURE(testsupport::Load(want, testsupport::Dump(start)));
    ASSERT_TRUE(BlendChannelToImage(made, cover, at, plain, false, opacity, colour, box));
    // The reference: the plain writer pixel by pixel over the clipped box.
    TPoint p = at;
    sBox b = box;
    // ClipBlitBox updates p and b in place, the same clip the blend applies.
    ASSERT_TRUE(ClipBlitBox(sSize{want.Width(), want.Height()},
                            sSize{cover.Width(), cover.Height()}, p, b));
    for (int32_t j = 0; j < b.h; ++j)
      for (int32_t i = 0; i < b.w; ++i) {
        const Cardinal c = MulDiv255(*cover.seek(b.x + i, b.y + j), std::min<Cardinal>(opacity, 255));
        if (c != 0) PutPixel32Plain(want.pixelAt(p.x + i, p.y + j), p.x + i, p.y + j, colour, c);
      }
    ASSERT_TRUE(testsupport::SameImage(made, want));
  }
}

TEST_F(ChannelTransfer, AlphaRaiseLeavesUncoveredPixelsWhole) {
  SetCurrentPixelMix32(&RecordMix);
  // With the raise set and opacity 0, no mix runs. Inside the channel each alpha becomes max(0x10,
  // v); outside it stays 0x10, and the colour bytes are untouched.
  ASSERT_TRUE(BlendChannelToImage(image, channel, TPoint{0, 0}, true, true, 0, 0xFF000000u,
                                  sBox{0, 0, 4, 4}));
  EXPECT_TRUE(gMixes.empty());  // opacity 0: only the alphas move
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const uint8_t v = x < 4 && y < 4 ? channel.getColor(x, y) : 0;
      const Cardinal alpha = std::max<Cardinal>(0x10, v);
      EXPECT_EQ(image.getColor(x, y), alpha << 24 | 0x203040u) << x << ", " << y;
    }
}

TEST_F(ChannelTransfer, NothingWhenTheBoxClipsAway) {
  SetCurrentPixelMix32(&RecordMix);
  // Each call should return false: at x 8 lies past the 8-wide image, box x 4 starts past the
  // 4-wide channel, and the last image is empty.
  EXPECT_FALSE(
      BlendChannelToImage(image, channel, TPoint{8, 0}, true, false, 255, 0, sBox{0, 0, 4, 4}));
  EXPECT_FALSE(
      BlendChannelToImage(image, channel, TPoint{0, 0}, true, false, 255, 0, sBox{4, 0, 4, 4}));
  TMTC none;
  EXPECT_FALSE(
      BlendChannelToImage(none, channel, TPoint{0, 0}, true, false, 255, 0, sBox{0, 0, 4, 4}));
  EXPECT_TRUE(gMixes.empty());
}

TEST_F(ChannelTransfer, GradationThroughTheChannel) {
  auto group = std::make_unique<CColorSlotGroup>(16);
  sRGBA a{}, b{};
  a.R = 255, a.A = 255;
  b.B = 255, b.A = 255;
  ASSERT_TRUE(group->setColor(0, a, 0x10000, 200));
  ASSERT_TRUE(group->setColor(1, b, 0x10000, 200));
  group->refresh();
  CGradation gradation(TPoint{0, 0}, TPoint{8 << 16, 0}, group.get());
  ASSERT_TRUE(gradation.init(gtLinear, TPoint{0, 0}, TPoint{8 << 16, 0}, group.get()));
  ASSERT_TRUE(DrawGradationMasked(image, channel, gradation, &RecordMix, TPoint{2, 3},
                                  sBox{0, 0, 4, 4}, 128));
  std::vector<SMix> expected;
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const uint8_t v = channel.getColor(x, y);
      if (v == 0) continue;
      // Expected coverage scales channel times opacity by the gradation colour's own alpha, and
      // zero results are dropped.
      const Cardinal colour = SwapRB(gradation.getColor(TPoint{x + 2, y + 3}).all);
      const Cardinal coverage = MulDiv255(MulDiv255(v, 128), colour >> 24);
      if (coverage != 0) expected.push_back(SMix{0x10203040u, colour, coverage});
    }
  EXPECT_EQ(gMixes, expected);
  // 16 channel cells minus the four zeros on the diagonal.
  EXPECT_EQ(gMixes.size(), 12u);
  // A null mix draws nothing and returns false.
  EXPECT_FALSE(
      DrawGradationMasked(image, channel, gradation, nullptr, TPoint{2, 3}, sBox{0, 0, 4, 4}, 128));
}

}  // namespace
}  // namespace channel_transfer_test
