#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/replayRandom.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/tiles.h"

namespace {

using testsupport::CommitArt;
using testsupport::NoTileMemory;
using testsupport::kCommitFailed;
using testsupport::kEmpty;

Cardinal BgOf(const CBlockImage& img, int32_t col, int32_t row) {
  return img.seekBlockBP(col, row)->bgCol.all;
}

void SetBg(CBlockVMTC& img, int32_t col, int32_t row, Cardinal v) {
  SBlockPack* pack = img.seekBlockBP(col, row, false);
  ASSERT_FALSE(pack->commit);
  pack->bgCol.all = v;
}

// Commits tile (col, row) and fills its whole memory with v.
void PaintTile(CBlockVMTC& img, int32_t col, int32_t row, Cardinal v) {
  SBlockPack* pack = img.seekBlockBP(col, row, true);
  ASSERT_TRUE(pack->commit);
  CBlockVMTC::tileView(*pack).PixelFill(v);
}

struct FilledImg : TMTC {
  FilledImg(int32_t w, int32_t h, Cardinal c) : TMTC(w, h) { PixelFill(c); }
};

// Whether every pixel of the box of img reads v.
bool BoxIs(const CBlockVMTC& img, const sBox& b, Cardinal v) {
  for (int32_t y = b.y; y < b.y + b.h; ++y)
    for (int32_t x = b.x; x < b.x + b.w; ++x)
      if (img.getColor(x, y) != v) return false;
  return true;
}
bool BoxIs(const TMTC& img, const sBox& b, Cardinal v) {
  for (int32_t y = b.y; y < b.y + b.h; ++y)
    for (int32_t x = b.x; x < b.x + b.w; ++x)
      if (img.getColor(x, y) != v) return false;
  return true;
}

SLayerBlendInfo Layer(TLayerMode mode, uint8_t opacity) {
  SLayerBlendInfo info{};
  info.FLayerMode = mode;
  info.FOpacity = opacity;
  info.ditherEnable = false;
  info.dither = 255;
  SRandInit(info.dizRand, 12345, 0, 255);
  return info;
}

// ---------------------------------------------------------------------------
// Into a plain image

TEST(VtcOpsBltTo, UntouchedImageFastSkipsSlowFills) {
  CBlockVMTC src(64, 64);
  ASSERT_TRUE(src.isEnable());
  FilledImg dst(64, 64, 0xFF123456);

  TPoint p{0, 0};
  sBox b{0, 0, 64, 64};
  EXPECT_TRUE(src.bltTo(dst, p, b, 255, true));
  EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 64}, 0xFF123456));

  p = {8, 8};
  b = {0, 0, 64, 64};
  EXPECT_TRUE(src.bltTo(dst, p, b, 255, false));
  EXPECT_EQ(b.w, 56);  // clipped in place
  EXPECT_TRUE(BoxIs(dst, {8, 8, 56, 56}, kEmpty));
  EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 8}, 0xFF123456));
  EXPECT_EQ(src.getCommitBlockCount(), 0);  // reading commits nothing
}

TEST(VtcOpsBltTo, CommittedTilesAtUnalignedOffset) {
  CBlockVMTC src(64, 32);
  PaintTile(src, 0, 0, 0xFF0000FF);
  SetBg(src, 1, 0, 0x80112233);
  FilledImg dst(40, 40, 0xFF000000);
  EXPECT_TRUE(src.bltTo(dst, 10, 5, 255, true));
  // Only source columns 0..29 fit: all of them in the committed tile.
  EXPECT_TRUE(BoxIs(dst, {10, 5, 30, 32}, 0xFF0000FF));
  EXPECT_TRUE(BoxIs(dst, {0, 5, 10, 32}, 0xFF000000));
  EXPECT_TRUE(BoxIs(dst, {0, 37, 40, 3}, 0xFF000000));
  // At -20 the second tile lands at 12 and, uncommitted, is stored plainly
  // (its alpha 128 is not a coverage).
  FilledImg dst2(40, 40, 0xFF000000);
  EXPECT_TRUE(src.bltTo(dst2, -20, 0, 255, false));
  EXPECT_TRUE(BoxIs(dst2, {0, 0, 12, 32}, 0xFF0000FF));
  EXPECT_TRUE(BoxIs(dst2, {12, 0, 28, 32}, 0x80112233));
  EXPECT_EQ(src.getCommitBlockCount(), 1);
}

// Fault mended: below alpha 255 a uniform tile is blended like the same
// pixels in memory, not stored over the destination. PixelPutCoverage at 128
// of blue 0xFF onto black: 255 * 128 div 255 = 128, alpha kept.
TEST(VtcOpsBltTo, UniformTileBlendsLikeCommittedOne) {
  CBlockVMTC src(64, 32);
  PaintTile(src, 0, 0, 0xFF0000FF);
  SetBg(src, 1, 0, 0xFF0000FF);
  FilledImg dst(64, 32, 0xFF000000);
  EXPECT_TRUE(src.bltTo(dst, 0, 0, 128, false));
  EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 32}, 0xFF000080));
  EXPECT_TRUE(src.bltTo(dst, 0, 0, 0, false));
  EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 32}, 0xFF000080));
}

// The layer blit, by hand: destination (B, G, R) = (0x60, 0x40, 0x20), A 255;
// source colour (0xE0, 0xA0, 0xC0) with alpha 128; opacity 200, so the
// coverage of every fnPutA is 200 * 128 div 255 = 100 and a channel put with
// it is (b * 100 + d * 155) div 255.
//   normal:   B' = c:                  (146, 101, 94)
//   multiply: c' = 255 - 100 (255 - c) div 255 = (243, 218, 231),
//             d * c' div 255:          (91, 54, 28)
//   screen:   B' = d + c - d c div 255 = (236, 184, 200), then the put:
//                                      (150, 111, 97)
struct ModeCase {
  TLayerMode mode;
  Cardinal expected;
};
constexpr Cardinal kLayerDst = 0xFF204060;
constexpr Cardinal kLayerSrc = 0x80C0A0E0;
const ModeCase kModeCases[] = {
    {LM_STD, 0xFF5E6592},
    {LM_MUL, 0xFF1C365B},
    {LM_SCR, 0xFF616F96},
};

TEST(VtcOpsLayerBltTo, ExactPixelsCommittedAndBackground) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(int(c.mode));
    // Tile (0, 0) holds the colour in memory, tile (1, 0) as its background:
    // both paths give the same pixels.
    CBlockVMTC src(64, 32);
    PaintTile(src, 0, 0, kLayerSrc);
    SetBg(src, 1, 0, kLayerSrc);
    FilledImg dst(64, 32, kLayerDst);
    TPoint p{0, 0};
    sBox b{0, 0, 64, 32};
    EXPECT_TRUE(src.layerBltTo(dst, Layer(c.mode, 200), p, b, false));
    EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 32}, c.expected));
    EXPECT_EQ(src.getCommitBlockCount(), 1);
  }
}

// The normal mode runs through a row form of its put: random tiles against
// the put itself, pixel by pixel, at several opacities and unaligned
// positions. Each iteration is seeded by its number.
TEST(VtcOpsLayerBltTo, NormalRowFormEqualsThePut) {
  for (uint32_t iter = 0; iter < 24; ++iter) {
    SCOPED_TRACE(iter);
    SRand rng;
    SRandInit(rng, 1000 + iter, 0, 0x7FFFFFFF);
    auto next = [&rng] { return (Cardinal(SRandNext(rng)) << 1) ^ Cardinal(SRandNext(rng)); };
    CBlockVMTC src(70, 45);
    for (int32_t y = 0; y < 45; ++y)
      for (int32_t x = 0; x < 70; ++x) {
        // Alphas 0 and 255 are frequent enough to be met.
        Cardinal v = next();
        if ((v & 7) == 0) v &= 0x00FFFFFF;
        if ((v & 7) == 1) v |= 0xFF000000;
        src.setPixel(x, y, v);
      }
    TMTC dst(80, 60);
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 80; ++x)
        dst.pixelAt(x, y)->all = next();
    TMTC expected(dst);
    const uint8_t opacities[] = {1, 100, 128, 254, 255};
    const uint8_t opacity = opacities[iter % 5];
    const TPoint at{int32_t(next() % 20) - 5, int32_t(next() % 20) - 5};
    for (int32_t y = 0; y < 45; ++y)
      for (int32_t x = 0; x < 70; ++x) {
        const int32_t dx = at.x + x, dy = at.y + y;
        if (dx < 0 || dy < 0 || dx >= 80 || dy >= 60) continue;
        MixPixelSourceAlpha(expected.pixelAt(dx, dy), src.getColor(x, y), opacity);
      }
    TPoint p = at;
    sBox b{0, 0, 70, 45};
    EXPECT_TRUE(src.layerBltTo(dst, Layer(LM_STD, opacity), p, b, false));
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 80; ++x)
        ASSERT_EQ(dst.getColor(x, y), expected.getColor(x, y)) << x << "," << y;
  }
}

// Every mode's layer blit runs the row of its fnPut once per tile row: against
// fnPutA called per pixel, on a source of odd size with painted tiles, uniform
// tiles with and without alpha, and tiles of random pixels, placed so that the
// box is clipped on every side, into a plain image and into a tiled one. Each
// iteration is seeded by its number.
// The reference of a layer blit: box of src put pixel by pixel with the
// mode's put at (at) of dst, clipped to both images.
void PutPerPixel(const CBlockVMTC& src, TMTC& dst, fptrPixelPut4core putA, TPoint at,
                 const sBox& box, uint8_t opacity) {
  for (int32_t y = box.y; y < box.y + box.h && y < src.Height(); ++y)
    for (int32_t x = box.x; x < box.x + box.w && x < src.Width(); ++x) {
      const int32_t dx = at.x + x - box.x, dy = at.y + y - box.y;
      if (dx < 0 || dy < 0 || dx >= dst.Width() || dy >= dst.Height()) continue;
      putA(dst.pixelAt(dx, dy), src.getColor(x, y), opacity);
    }
}

TEST(VtcOpsLayerBltTo, EveryModeEqualsItsPutPerPixel) {
  constexpr int32_t kW = 101, kH = 77, kDW = 90, kDH = 70;
  for (uint32_t iter = 0; iter < 3 * LM_MAX_NUM; ++iter) {
    const auto mode = TLayerMode(iter % LM_MAX_NUM);
    SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", iteration " << iter);
    SRand rng;
    SRandInit(rng, 2000 + iter, 0, 0x7FFFFFFF);
    auto next = [&rng] { return (Cardinal(SRandNext(rng)) << 1) ^ Cardinal(SRandNext(rng)); };
    // Tiles of 32: (1, 0) uniform with alpha, (2, 1) uniform and transparent,
    // (0, 1) painted in memory with one colour, the others random pixels.
    CBlockVMTC src(kW, kH);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const int32_t col = x / 32, row = y / 32;
        if ((col == 1 && row == 0) || (col == 2 && row == 1) || (col == 0 && row == 1)) continue;
        Cardinal v = next();
        if ((v & 7) == 0) v &= 0x00FFFFFF;
        if ((v & 7) == 1) v |= 0xFF000000;
        src.setPixel(x, y, v);
      }
    SetBg(src, 1, 0, 0x9A3C80F0);
    SetBg(src, 2, 1, 0x00406080);
    PaintTile(src, 0, 1, 0xC0208040);
    TMTC dst(kDW, kDH);
    CBlockVMTC tiled(kDW, kDH);
    for (int32_t y = 0; y < kDH; ++y)
      for (int32_t x = 0; x < kDW; ++x) {
        // Mostly opaque, as under a shown canvas.
        Cardinal v = next();
        if ((v & 3) != 0) v |= 0xFF000000;
        dst.pixelAt(x, y)->all = v;
        tiled.setPixel(x, y, v);
      }
    TMTC expected(dst);
    const uint8_t opacities[] = {255, 200, 1};
    const uint8_t opacity = opacities[iter / LM_MAX_NUM];
    const fptrPixelPut4core putA = GetLayerParam(mode).fnPutA;
    const TPoint at{int32_t(next() % 30) - 10, int32_t(next() % 30) - 10};
    const sBox box{int32_t(next() % 5), int32_t(next() % 5), kW - 3, kH - 1};
    PutPerPixel(src, expected, putA, at, box, opacity);
    TPoint p = at;
    sBox b = box;
    EXPECT_TRUE(src.layerBltTo(dst, Layer(mode, opacity), p, b, false));
    p = at;
    b = box;
    EXPECT_TRUE(tiled.layerBlt(src, Layer(mode, opacity), p, b));
    for (int32_t y = 0; y < kDH; ++y)
      for (int32_t x = 0; x < kDW; ++x) {
        ASSERT_EQ(dst.getColor(x, y), expected.getColor(x, y)) << "plain " << x << "," << y;
        ASSERT_EQ(tiled.getColor(x, y), expected.getColor(x, y)) << "tiled " << x << "," << y;
      }
  }
}

// Uniform tiles wider than the staged colour row of their blit, cut by the
// box at odd places: every mode against fnPutA per pixel, at every kind of
// background alpha and opacity. Each iteration is seeded by its number.
TEST(VtcOpsLayerBltTo, WideUniformTilesEqualTheirPutPerPixel) {
  constexpr int32_t kW = 300, kH = 20, kDW = 290, kDH = 24;
  const Cardinal backgrounds[] = {0xFF3C80F0, 0x9A3C80F0, 0x01FFFFFF, 0xFF000000};
  const uint8_t opacities[] = {255, 200, 1};
  for (uint32_t iter = 0; iter < 3 * LM_MAX_NUM; ++iter) {
    const auto mode = TLayerMode(iter % LM_MAX_NUM);
    const uint8_t opacity = opacities[iter / LM_MAX_NUM];
    SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", opacity " << int(opacity));
    SRand rng;
    SRandInit(rng, 3000 + iter, 0, 0x7FFFFFFF);
    auto next = [&rng] { return (Cardinal(SRandNext(rng)) << 1) ^ Cardinal(SRandNext(rng)); };
    // Tiles of 128: three across, each its own background.
    CBlockVMTC src(kW, kH, 128);
    for (int32_t col = 0; col < 3; ++col) SetBg(src, col, 0, backgrounds[(iter + col) % 4]);
    TMTC dst(kDW, kDH);
    for (int32_t y = 0; y < kDH; ++y)
      for (int32_t x = 0; x < kDW; ++x) {
        Cardinal v = next();
        if ((v & 3) != 0) v |= 0xFF000000;
        dst.pixelAt(x, y)->all = v;
      }
    TMTC expected(dst);
    const fptrPixelPut4core putA = GetLayerParam(mode).fnPutA;
    const TPoint at{int32_t(next() % 7) - 3, int32_t(next() % 7) - 3};
    const sBox box{int32_t(next() % 9), 1, kW - 11, kH - 2};
    PutPerPixel(src, expected, putA, at, box, opacity);
    TPoint p = at;
    sBox b = box;
    EXPECT_TRUE(src.layerBltTo(dst, Layer(mode, opacity), p, b, false));
    EXPECT_EQ(src.getCommitBlockCount(), 0);
    for (int32_t y = 0; y < kDH; ++y)
      for (int32_t x = 0; x < kDW; ++x)
        ASSERT_EQ(dst.getColor(x, y), expected.getColor(x, y)) << x << "," << y;
  }
}

TEST(VtcOpsLayerBltTo, OpacityZeroAndTransparentBackground) {
  CBlockVMTC src(64, 32);
  PaintTile(src, 0, 0, kLayerSrc);
  FilledImg dst(64, 32, kLayerDst);
  TPoint p{0, 0};
  sBox b{0, 0, 64, 32};
  EXPECT_FALSE(src.layerBltTo(dst, Layer(LM_STD, 0), p, b, false));
  EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 32}, kLayerDst));

  // Tile (1, 0) is transparent: skipped, even by a mode whose put would
  // change the colour of an opaque source.
  p = {0, 0};
  b = {0, 0, 64, 32};
  SBlockPack* empty = src.seekBlockBP(1, 0, false);
  empty->bgCol.all = 0x00000000;
  EXPECT_TRUE(src.layerBltTo(dst, Layer(LM_MUL, 255), p, b, true));
  EXPECT_TRUE(BoxIs(dst, {32, 0, 32, 32}, kLayerDst));
  EXPECT_FALSE(BoxIs(dst, {0, 0, 32, 32}, kLayerDst));
  EXPECT_EQ(src.getCommitBlockCount(), 1);
}

TEST(VtcOpsLayerBltTo, DitherRepeatsItsPatternAndThinsTheLayer) {
  CBlockVMTC src(64, 64);
  PaintTile(src, 0, 0, 0xFF0000FF);
  SetBg(src, 1, 1, 0xFF0000FF);
  SLayerBlendInfo layer = Layer(LM_STD, 255);
  layer.ditherEnable = true;
  layer.dither = 128;
  const SRand before = layer.dizRand;

  FilledImg a(64, 64, 0xFFFFFFFF);
  FilledImg b(64, 64, 0xFFFFFFFF);
  TPoint p{0, 0};
  sBox box{0, 0, 64, 64};
  EXPECT_TRUE(src.layerBltTo(a, layer, p, box, false));
  p = {0, 0};
  box = {0, 0, 64, 64};
  EXPECT_TRUE(src.layerBltTo(b, layer, p, box, true));  // the part flag changes nothing

  int32_t put = 0;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      ASSERT_EQ(a.getColor(x, y), b.getColor(x, y)) << x << "," << y;
      if (a.getColor(x, y) == 0xFF0000FF) ++put;
    }
  // Two opaque tiles at density 128: about half of their 2048 pixels.
  EXPECT_GT(put, 700);
  EXPECT_LT(put, 1350);
  // Transparent tiles are never put.
  EXPECT_TRUE(BoxIs(a, {32, 0, 32, 32}, 0xFFFFFFFF));
  EXPECT_EQ(layer.dizRand.cnt, before.cnt);
  EXPECT_EQ(layer.dizRand.val, before.val);
}

TEST(VtcOpsLayerOldBltTo, MultiplyPairWithBackgroundTile) {
  // Old multiply pair: each channel := d * (255 - a (255 - c) div 255) div 255.
  // Opacity 255 and c = 0x80: 255 - 127 = 128; d = 0xFF gives 128 = 0x80.
  CBlockVMTC src(64, 32);
  PaintTile(src, 0, 0, 0xFF808080);
  SetBg(src, 1, 0, 0xFF808080);
  FilledImg dst(64, 32, 0x40FFFFFF);
  TPoint p{0, 0};
  sBox b{0, 0, 64, 32};
  EXPECT_TRUE(src.layerOldBltTo(dst, Layer(LM_MUL, 255), p, b));
  EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 32}, 0x40808080));
}

TEST(VtcOpsToPlain, BltToExBlendToExCopyToExIntoBottomUpImage) {
  CBlockVMTC src(64, 32);
  PaintTile(src, 0, 0, 0x80FF0000);
  SetBg(src, 1, 0, 0x80FF0000);
  src.setPixel(3, 1, 0xFF00FF00);

  // A display image stores its rows bottom-up.
  TTC dst(64, 32, false);
  ASSERT_TRUE(dst.isEnable());
  ASSERT_FALSE(dst.isTopDown());
  dst.PixelFill(0xFF000000);
  TPoint p{0, 0};
  sBox b{0, 0, 64, 32};
  src.CopyToEx(dst, p, b);
  EXPECT_EQ(dst.getColor(3, 1), 0xFF00FF00);
  EXPECT_EQ(dst.getColor(3, 30), 0x80FF0000);
  EXPECT_EQ(dst.getColor(40, 1), 0x80FF0000);

  // bltToEx scales AAlpha by the source alpha: PixelPutCoverage with
  // 255 * 128 div 255 = 128 onto black: red = 255 * 128 div 255 = 128.
  dst.PixelFill(0xFF000000);
  p = {0, 0};
  b = {0, 0, 64, 32};
  src.bltToEx(dst, p, b, 255, PixelPutCoverage);
  EXPECT_EQ(dst.getColor(0, 0), 0xFF800000);
  EXPECT_EQ(dst.getColor(50, 20), 0xFF800000);
  EXPECT_EQ(dst.getColor(3, 1), 0xFF00FF00);

  // blendToEx passes AAlpha unchanged: coverage 255 copies the colour.
  dst.PixelFill(0xFF000000);
  p = {0, 0};
  b = {0, 0, 64, 32};
  src.blendToEx(dst, p, b, 255, PixelPutCoverage);
  EXPECT_EQ(dst.getColor(50, 20), 0xFFFF0000);
  EXPECT_EQ(dst.getColor(0, 31), 0xFFFF0000);

  // AAlpha 0 does nothing.
  dst.PixelFill(0xFF000000);
  p = {0, 0};
  b = {0, 0, 64, 32};
  src.bltToEx(dst, p, b, 0, PixelPutCopy);
  src.blendToEx(dst, p, b, 256, PixelPutCopy);
  EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 32}, 0xFF000000));
  EXPECT_EQ(src.getCommitBlockCount(), 1);
}

TEST(VtcOpsToPlain, MixToScalesDestinationAlphaFirst) {
  // dA 128: alpha 255 becomes 128; then PixelPutCoverage with sA 255 copies
  // the colour; an uncommitted tile takes the same path through its
  // background.
  CBlockVMTC src(64, 32);
  PaintTile(src, 0, 0, 0xFF0000FF);
  SetBg(src, 1, 0, 0xFF0000FF);
  FilledImg dst(64, 32, 0xFF000000);
  TPoint p{0, 0};
  sBox b{0, 0, 64, 32};
  EXPECT_TRUE(src.mixTo(dst, p, b, 128, 255, PixelPutCoverage));
  EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 32}, 0x800000FF));

  const sTCMixParam mix{sBGRA{.all = 0}, 0, &PixelPutCoverage, &PixelPutCoverage};
  FilledImg dst2(64, 32, 0xFF000000);
  p = {0, 0};
  b = {0, 0, 64, 32};
  EXPECT_TRUE(src.mixToEx(dst2, p, b, 255, 255, mix));
  for (int32_t x : {0, 40})
    EXPECT_EQ(dst2.getColor(x, 0), 0xFF0000FF);
  EXPECT_EQ(src.getCommitBlockCount(), 1);
}

// ---------------------------------------------------------------------------
// Into a channel

TEST(VtcOpsChannel, UnionOfCoveragesAndTheOldReplace) {
  CBlockVMTC src(96, 32);
  PaintTile(src, 0, 0, 0x80FFFFFF);  // alpha 128 in memory
  SetBg(src, 1, 0, 0x80FFFFFF);      // alpha 128 as background
  SetBg(src, 2, 0, 0x00FFFFFF);      // transparent: skipped
  TChannel ch(96, 32);
  ch.PixelFill(128);

  TPoint p{0, 0};
  sBox b{0, 0, 96, 32};
  EXPECT_TRUE(src.bltToChannel(ch, p, b, ctAlpha));
  // 128 + 128 - 128 * 128 div 255 = 256 - 64 = 192.
  EXPECT_EQ(ch.getColor(0, 0), 192);
  EXPECT_EQ(ch.getColor(40, 31), 192);
  EXPECT_EQ(ch.getColor(80, 5), 128);
  // A byte other than alpha: blue 255 gives 255.
  ch.PixelFill(128);
  p = {0, 0};
  b = {0, 0, 96, 32};
  EXPECT_TRUE(src.bltToChannel(ch, p, b, ctBlue));
  EXPECT_EQ(ch.getColor(0, 0), 255);
  EXPECT_EQ(ch.getColor(80, 0), 128);  // alpha 0 skips even a blue of 255

  // Before 5.5.04 a uniform tile replaced the channel values.
  ch.PixelFill(128);
  p = {0, 0};
  b = {0, 0, 96, 32};
  EXPECT_TRUE(src.bltToChannelBefore5504(ch, p, b, ctAlpha));
  EXPECT_EQ(ch.getColor(0, 0), 192);
  EXPECT_EQ(ch.getColor(40, 0), 128);
  EXPECT_EQ(ch.getColor(80, 0), 128);

  p = {90, 0};
  b = {0, 0, 96, 32};
  EXPECT_TRUE(src.copyToChannel(ch, p, b, ctAlpha));
  EXPECT_EQ(b.w, 6);
  p = {96, 0};
  b = {0, 0, 96, 32};
  EXPECT_FALSE(src.copyToChannel(ch, p, b, ctAlpha));
  EXPECT_FALSE(src.bltToChannel(ch, p, b, TChannelType(7)));
  EXPECT_EQ(src.getCommitBlockCount(), 1);
}

// ---------------------------------------------------------------------------
// From a plain image

TEST(VtcOpsFromPlain, CommitsExactlyTheTilesWritten) {
  struct Case {
    TPoint dpos;
    sBox box;
    Cardinal alpha;
    const char* commits;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0, 32, 32}, 255, "#...\n....\n....\n"},
      {{32, 32}, {0, 0, 32, 32}, 255, "....\n.#..\n....\n"},
      {{20, 10}, {0, 0, 16, 16}, 255, "##..\n....\n....\n"},
      {{30, 30}, {0, 0, 4, 4}, 255, "##..\n##..\n....\n"},
      {{90, 60}, {0, 0, 40, 40}, 255, "....\n..##\n..##\n"},  // clipped at 100 x 70
      {{0, 0}, {0, 0, 64, 64}, 0, "....\n....\n....\n"},      // alpha 0 writes nothing
  };
  FilledImg src(64, 64, 0xFF00FF00);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commits);
    CBlockVMTC dst(100, 70);
    TPoint p = c.dpos;
    sBox b = c.box;
    EXPECT_TRUE(dst.bltFrom(src, p, b, c.alpha));
    EXPECT_EQ(CommitArt(dst), c.commits);
    if (c.alpha == 255) {
      EXPECT_EQ(dst.getColor(p.x, p.y), 0xFF00FF00);
      EXPECT_EQ(dst.getColor(p.x + b.w - 1, p.y + b.h - 1), 0xFF00FF00);
      if (p.x > 0) {
        EXPECT_EQ(dst.getColor(p.x - 1, p.y), kEmpty);
      }
    }
  }
}

TEST(VtcOpsFromPlain, MixFromChannelAndBlendForms) {
  CBlockVMTC dst(64, 32);
  FilledImg src(8, 8, 0x80000000);  // black at alpha 128

  // Over an empty pixel (alpha 0) the colour comes in whole and alpha becomes
  // 0 + 128 * (255 - 0) div 255 = 128.
  TPoint p{28, 0};
  sBox b{0, 0, 8, 8};
  EXPECT_TRUE(dst.mixFrom(src, p, b, 255));
  EXPECT_EQ(dst.getColor(28, 0), 0x80000000);
  EXPECT_EQ(dst.getColor(35, 7), 0x80000000);
  EXPECT_EQ(CommitArt(dst), "##\n");

  TChannel ch(4, 4);
  ch.PixelFill(255);
  CBlockVMTC dst2(64, 32);
  p = {40, 2};
  b = {0, 0, 4, 4};
  EXPECT_TRUE(dst2.bltFromCH(ch, p, b, 0xFF0000FF, PixelPutCopy));
  EXPECT_EQ(dst2.getColor(40, 2), 0xFF0000FF);
  EXPECT_EQ(CommitArt(dst2), ".#\n");

  // bltFromEx: AAlpha 0 is done at once; an empty box too.
  CBlockVMTC dst3(64, 32);
  p = {0, 0};
  b = {0, 0, 8, 8};
  EXPECT_TRUE(dst3.bltFromEx(src, p, b, 0, PixelPutCopy));
  p = {64, 0};
  b = {0, 0, 8, 8};
  EXPECT_TRUE(dst3.bltFromEx(src, p, b, 255, PixelPutCopy));
  EXPECT_EQ(dst3.getCommitBlockCount(), 0);
  p = {0, 0};
  b = {0, 0, 8, 8};
  EXPECT_TRUE(dst3.bltFromEx(src, p, b, 255, PixelPutCopy));
  EXPECT_EQ(dst3.getColor(7, 7), 0x80000000);
  EXPECT_EQ(CommitArt(dst3), "#.\n");
}

// ---------------------------------------------------------------------------
// Between tiled images

TEST(VtcOpsCopyArea, UntouchedSourceSetsBackgroundsOnly) {
  CBlockVMTC src(64, 64);
  SetBg(src, 0, 0, 0xFF000001);
  SetBg(src, 1, 0, 0xFF000002);
  SetBg(src, 0, 1, 0xFF000003);
  SetBg(src, 1, 1, 0xFF000004);

  CBlockVMTC dst(64, 64);
  EXPECT_TRUE(dst.copyArea(src));
  EXPECT_EQ(CommitArt(dst), "..\n..\n");
  EXPECT_EQ(BgOf(dst, 0, 0), 0xFF000001u);
  EXPECT_EQ(BgOf(dst, 1, 0), 0xFF000002u);
  EXPECT_EQ(BgOf(dst, 0, 1), 0xFF000003u);
  EXPECT_EQ(BgOf(dst, 1, 1), 0xFF000004u);

  // At (16, 0) no piece covers a whole destination tile: every destination
  // tile is committed and filled where the pieces land.
  CBlockVMTC dst2(64, 64);
  TPoint p{16, 0};
  sBox b{0, 0, 64, 64};
  EXPECT_TRUE(dst2.copyArea(src, p, b));
  EXPECT_EQ(CommitArt(dst2), "##\n##\n");
  EXPECT_EQ(dst2.getColor(15, 0), kEmpty);
  EXPECT_EQ(dst2.getColor(16, 0), 0xFF000001u);
  EXPECT_EQ(dst2.getColor(47, 31), 0xFF000001u);
  EXPECT_EQ(dst2.getColor(48, 0), 0xFF000002u);
  EXPECT_EQ(dst2.getColor(16, 32), 0xFF000003u);
  EXPECT_EQ(dst2.getColor(63, 63), 0xFF000004u);
  EXPECT_EQ(src.getCommitBlockCount(), 0);
}

TEST(VtcOpsCopyArea, AlignedAndUnalignedOffsetsCommitWhatTheyMust) {
  struct Case {
    TPoint dpos;
    const char* commits;
  };
  // The source is 64 x 64 with only tile (0, 0) committed; the destination
  // is 128 x 96 (4 x 3 tiles).
  const Case cases[] = {
      {{0, 0}, "#...\n....\n....\n"},  {{32, 32}, "....\n.#..\n....\n"},
      {{64, 0}, "..#.\n....\n....\n"}, {{16, 0}, "###.\n###.\n....\n"},
      {{0, 16}, "##..\n##..\n##..\n"}, {{96, 64}, "....\n....\n...#\n"},
  };
  CBlockVMTC src(64, 64);
  PaintTile(src, 0, 0, 0xFFABCDEF);
  SetBg(src, 1, 0, 0xFF000002);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commits);
    CBlockVMTC dst(128, 96);
    TPoint p = c.dpos;
    sBox b{0, 0, 64, 64};
    EXPECT_TRUE(dst.copyArea(src, p, b));
    EXPECT_EQ(CommitArt(dst), c.commits);
    EXPECT_EQ(dst.getColor(p.x, p.y), 0xFFABCDEFu);
    EXPECT_EQ(dst.getColor(p.x + 31, p.y + 31), 0xFFABCDEFu);
    if (p.x + 32 < 128) {
      EXPECT_EQ(dst.getColor(p.x + 32, p.y), 0xFF000002u);
    }
    if (p.y + 32 < 96) {
      EXPECT_EQ(dst.getColor(p.x, p.y + 32), kEmpty);
    }
  }
}

TEST(VtcOpsCopyArea, EdgeTilesAndDifferentTileEdges) {
  // 40 x 40: the edge tiles hold 8 valid columns or rows. A copy of a whole
  // untouched image covers them too, so nothing is committed.
  CBlockVMTC src(40, 40);
  src.PixelFill(0xFF00FF00);
  CBlockVMTC dst(40, 40);
  EXPECT_TRUE(dst.copyArea(src));
  EXPECT_EQ(CommitArt(dst), "..\n..\n");
  EXPECT_EQ(dst.getColor(39, 39), 0xFF00FF00u);

  // A 16-pixel-tile source into a 32-pixel-tile destination: four source
  // tiles make one destination tile; only the committed one commits it.
  CBlockVMTC small(32, 32, 16);
  ASSERT_TRUE(small.isEnable());
  small.PixelFill(0xFF0000FF);
  small.setPixel(20, 20, 0xFFFF0000);
  CBlockVMTC dst2(64, 32);
  TPoint p{32, 0};
  sBox b{0, 0, 32, 32};
  EXPECT_TRUE(dst2.copyArea(small, p, b));
  EXPECT_EQ(CommitArt(dst2), ".#\n");
  EXPECT_EQ(dst2.getColor(52, 20), 0xFFFF0000u);
  EXPECT_EQ(dst2.getColor(32, 0), 0xFF0000FFu);
  EXPECT_EQ(dst2.getColor(63, 31), 0xFF0000FFu);
}

TEST(VtcOpsLayerBlt, BackgroundShortcutAndPartialPieces) {
  // Normal mode (MixPixelSourceAlpha) of an opaque blue source at opacity
  // 255 copies the colour bytes and keeps the destination alpha.
  CBlockVMTC src(64, 64);
  src.PixelFill(0xFF0000FF);
  SetBg(src, 1, 1, kEmpty);  // transparent: skipped
  CBlockVMTC dst(96, 64);
  dst.PixelFill(0xFF808080);

  TPoint p{0, 0};
  sBox b{0, 0, 64, 64};
  EXPECT_TRUE(dst.layerBlt(src, Layer(LM_STD, 255), p, b));
  EXPECT_EQ(CommitArt(dst), "...\n...\n");
  EXPECT_EQ(BgOf(dst, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(BgOf(dst, 1, 1), 0xFF808080u);
  EXPECT_EQ(BgOf(dst, 2, 0), 0xFF808080u);

  // Unaligned: the uniform source pieces no longer cover whole tiles.
  CBlockVMTC dst2(96, 64);
  dst2.PixelFill(0xFF808080);
  p = {8, 0};
  b = {0, 0, 64, 64};
  EXPECT_TRUE(dst2.layerBlt(src, Layer(LM_STD, 255), p, b));
  EXPECT_EQ(CommitArt(dst2), "###\n##.\n");
  EXPECT_EQ(dst2.getColor(7, 0), 0xFF808080u);
  EXPECT_EQ(dst2.getColor(8, 0), 0xFF0000FFu);
  EXPECT_EQ(dst2.getColor(71, 31), 0xFF0000FFu);
  EXPECT_EQ(dst2.getColor(72, 0), 0xFF808080u);
  EXPECT_EQ(dst2.getColor(40, 40), 0xFF808080u);  // from the transparent tile

  // Opacity 0 commits nothing.
  CBlockVMTC dst3(96, 64);
  p = {8, 0};
  b = {0, 0, 64, 64};
  dst3.layerBlt(src, Layer(LM_STD, 0), p, b);
  EXPECT_EQ(dst3.getCommitBlockCount(), 0);
}

TEST(VtcOpsLayerBlt, ExactModesThroughBothPaths) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(int(c.mode));
    CBlockVMTC src(64, 32);
    PaintTile(src, 0, 0, kLayerSrc);
    SetBg(src, 1, 0, kLayerSrc);
    CBlockVMTC dst(64, 32);
    dst.PixelFill(kLayerDst);
    EXPECT_TRUE(dst.layerBlt(src, Layer(c.mode, 200), 0, 0));
    EXPECT_EQ(CommitArt(dst), "#.\n");
    EXPECT_TRUE(BoxIs(dst, {0, 0, 64, 32}, c.expected));
    EXPECT_EQ(BgOf(dst, 1, 0), c.expected);
  }
}

TEST(VtcOpsMixWith, ShortcutScalesAlphaThenPuts) {
  CBlockVMTC src(64, 32);
  src.PixelFill(0xFF0000FF);
  PaintTile(src, 1, 0, 0xFF0000FF);
  CBlockVMTC dst(64, 32);
  dst.PixelFill(0xFF000000);
  TPoint p{0, 0};
  sBox b{0, 0, 64, 32};
  // dA 128: alpha 255 * 128 div 255 = 128; PixelPutCoverage at 255 copies
  // the colour.
  EXPECT_TRUE(dst.mixWith(src, p, b, 128, 255, PixelPutCoverage));
  EXPECT_EQ(CommitArt(dst), ".#\n");
  EXPECT_EQ(BgOf(dst, 0, 0), 0x800000FFu);
  EXPECT_TRUE(BoxIs(dst, {32, 0, 32, 32}, 0x800000FF));

  const sTCMixParam mix{sBGRA{.all = 0}, 0, &PixelPutCoverage, &PixelPutCoverage};
  CBlockVMTC dst2(64, 32);
  dst2.PixelFill(0xFF000000);
  p = {0, 0};
  b = {0, 0, 64, 32};
  // MixPixelComplex with dA 255, sA 255: f = 255, h = 255, W from c0 0 takes
  // the old pixel at e = 255, then the colour at f = 255.
  EXPECT_TRUE(dst2.mixWithEx(src, p, b, 255, 255, mix));
  EXPECT_EQ(CommitArt(dst2), ".#\n");
  EXPECT_EQ(BgOf(dst2, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(dst2.getColor(40, 3), 0xFF0000FFu);
}

// Fault mended: with sA 0 the committed path leaves the destination alone, so
// the shortcut does too; the destination alpha is not scaled by dA on whole
// uncommitted tiles only.
TEST(VtcOpsMixWith, ZeroSourceAlphaChangesNothingOnAnyPath) {
  CBlockVMTC src(64, 32);
  src.PixelFill(0xFF0000FF);
  CBlockVMTC dst(96, 32);
  dst.PixelFill(0xFF000000);
  TPoint p{0, 0};
  sBox b{0, 0, 64, 32};
  dst.mixWith(src, p, b, 0, 0, PixelPutCoverage);
  p = {40, 0};
  b = {0, 0, 64, 32};
  const sTCMixParam mix{sBGRA{.all = 0}, 0, &PixelPutCoverage, &PixelPutCoverage};
  dst.mixWithEx(src, p, b, 0, 0, mix);
  EXPECT_EQ(CommitArt(dst), "...\n");
  for (int32_t c = 0; c < 3; ++c)
    EXPECT_EQ(BgOf(dst, c, 0), 0xFF000000u);
}

TEST(VtcOpsBltWithEx, CoverageOfTheBackgroundDecidesTheCommit) {
  CBlockVMTC src(64, 32);
  SetBg(src, 0, 0, 0xC80000FF);  // alpha 200
  SetBg(src, 1, 0, 0xC80000FF);
  CBlockVMTC dst(64, 32);
  TPoint p{0, 0};
  sBox b{0, 0, 64, 32};
  // 1 * 200 div 255 = 0: nothing at all.
  EXPECT_TRUE(dst.bltWithEx(src, p, b, 1, PixelPutCopy));
  EXPECT_EQ(dst.getCommitBlockCount(), 0);
  // AAlpha 0 and an empty box answer true.
  EXPECT_TRUE(dst.bltWithEx(src, p, b, 0, PixelPutCopy));
  p = {64, 0};
  b = {0, 0, 64, 32};
  EXPECT_TRUE(dst.bltWithEx(src, p, b, 255, PixelPutCopy));
  EXPECT_EQ(dst.getCommitBlockCount(), 0);

  // Normal blend at 255 over empty pixels stores the colour with coverage
  // 255 * 200 div 255 = 200 as its alpha.
  p = {16, 0};
  b = {0, 0, 64, 32};
  EXPECT_TRUE(dst.copyArea(src, p, b, 255));
  EXPECT_EQ(CommitArt(dst), "##\n");
  EXPECT_EQ(dst.getColor(15, 0), kEmpty);
  EXPECT_EQ(dst.getColor(16, 0), 0xC80000FFu);
  EXPECT_EQ(dst.getColor(63, 31), 0xC80000FFu);

  // blendWithEx commits even for a transparent source tile: the blend may
  // act on transparent colours.
  CBlockVMTC empty(32, 32);
  CBlockVMTC dst2(32, 32);
  dst2.PixelFill(0xFF123456);
  p = {0, 0};
  b = {0, 0, 32, 32};
  EXPECT_TRUE(dst2.blendWithEx(empty, p, b, 255, PixelPutCopy));
  EXPECT_EQ(CommitArt(dst2), "#\n");
  EXPECT_EQ(dst2.getColor(5, 5), kEmpty);
}

TEST(VtcOpsOldBltTo, PiecesEndOpaque) {
  // Old multiply pair at opacity 255 of a grey 0x80 source over white:
  // 255 * 128 div 255 = 128; the written pieces get alpha 255.
  CBlockVMTC src(64, 64);
  src.PixelFill(0xFF808080);
  PaintTile(src, 1, 0, 0xFF808080);
  SetBg(src, 1, 1, 0x00808080);  // transparent: skipped
  CBlockVMTC dst(64, 64);
  TPoint p{0, 0};
  sBox b{0, 0, 64, 64};
  EXPECT_TRUE(src.oldBltTo(dst, Layer(LM_MUL, 255), p, b));
  EXPECT_EQ(CommitArt(dst), ".#\n..\n");
  EXPECT_TRUE(BoxIs(dst, {32, 0, 32, 32}, 0xFF808080));
  EXPECT_EQ(BgOf(dst, 1, 1), kEmpty);
  // Fault mended: the whole uncommitted tile ends opaque as well.
  EXPECT_EQ(BgOf(dst, 0, 0), 0xFF808080u);
  EXPECT_EQ(BgOf(dst, 0, 1), 0xFF808080u);

  // Unaligned: the same pixels, through committed tiles.
  CBlockVMTC dst2(64, 64);
  p = {8, 0};
  b = {0, 0, 56, 64};
  EXPECT_TRUE(src.oldBltTo(dst2, Layer(LM_MUL, 255), p, b));
  EXPECT_EQ(CommitArt(dst2), "##\n##\n");
  EXPECT_EQ(dst2.getColor(8, 0), 0xFF808080u);
  EXPECT_EQ(dst2.getColor(8, 40), 0xFF808080u);
  EXPECT_EQ(dst2.getColor(7, 0), kEmpty);
  EXPECT_EQ(dst2.getColor(40, 40), kEmpty);  // from the transparent tile
}

TEST(VtcOpsClipGroup, PutsOnlyWhereTheBaseHasAlpha) {
  // Base: tile (0, 0) committed with alpha only in columns 0..15; tile (1, 0)
  // transparent; tile (2, 0) uniform with alpha 128.
  CBlockVMTC base(96, 32);
  PaintTile(base, 0, 0, kEmpty);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 16; ++x)
      base.setPixel(x, y, 0xFF000000);
  SetBg(base, 2, 0, 0x80000000);

  // Source: red whose green byte tells the column: $FFFFxx00.
  CBlockVMTC src(40, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 40; ++x)
      src.setPixel(x, y, 0xFFFF0000 | (Cardinal(x) << 8));

  TPoint p{-8, 0};  // cut from both: the box starts at column 8
  sBox b{0, 0, 200, 32};
  EXPECT_TRUE(base.clipBltBlkTCToLyr(src, Layer(LM_STD, 255), p, b, false));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(b.x, 8);
  EXPECT_EQ(CommitArt(base), "#.#\n");
  // Normal at 255 copies the colour bytes and keeps the base's alpha.
  EXPECT_EQ(base.getColor(0, 0), 0xFFFF0800u);
  EXPECT_EQ(base.getColor(15, 31), 0xFFFF1700u);
  EXPECT_EQ(base.getColor(16, 0), kEmpty);
  EXPECT_EQ(BgOf(base, 1, 0), kEmpty);
  // Past the source's edge (column 39) its edge pixels repeat.
  EXPECT_EQ(base.getColor(64, 0), 0x80FF2700u);
  EXPECT_EQ(base.getColor(95, 31), 0x80FF2700u);

  // Opacity 0 does nothing.
  p = {0, 0};
  b = {0, 0, 96, 32};
  EXPECT_FALSE(base.clipBltBlkTCToLyr(src, Layer(LM_STD, 0), p, b, false));
}

// ---------------------------------------------------------------------------
// Per-area effects

TEST(VtcOpsEffects, WholeTilesChangeBackgroundsPartialOnesCommit) {
  CBlockVMTC img(64, 64);
  EXPECT_TRUE(img.setAlphaAll(0));
  EXPECT_EQ(img.getCommitBlockCount(), 0);

  img.PixelFill(0x80102030);
  EXPECT_TRUE(img.fillImageAll(0xFFAABBCC));
  EXPECT_EQ(img.getCommitBlockCount(), 0);
  EXPECT_EQ(img.getColor(10, 10), 0x80AABBCCu);  // alpha kept

  sBox b{0, 0, 32, 64};
  EXPECT_TRUE(img.setAlpha(b, 0xFF));
  EXPECT_EQ(CommitArt(img), "..\n..\n");
  EXPECT_EQ(BgOf(img, 0, 1), 0xFFAABBCCu);
  EXPECT_EQ(BgOf(img, 1, 1), 0x80AABBCCu);

  b = {16, 16, 32, 32};
  EXPECT_TRUE(img.effectXor(b, 0x00FFFFFF));
  EXPECT_EQ(CommitArt(img), "##\n##\n");
  EXPECT_EQ(img.getColor(16, 16), 0xFF554433u);
  EXPECT_EQ(img.getColor(47, 47), 0x80554433u);
  EXPECT_EQ(img.getColor(15, 16), 0xFFAABBCCu);

  img.FilterXor(0xFF000000);
  EXPECT_EQ(img.getColor(16, 16), 0x00554433u);
  EXPECT_EQ(img.getColor(0, 0), 0x00AABBCCu);

  b = {100, 0, 8, 8};
  EXPECT_FALSE(img.maskImage(b, 0xFFFFFFFF, 0));
}

TEST(VtcOpsEffects, ClearImageKeepsAlphaAndEdgeTilesUseTheShortcut) {
  // 40 x 40: the edge tiles have 8 valid columns or rows; a whole-image
  // effect covers them and commits nothing.
  CBlockVMTC img(40, 40);
  img.setPixel(5, 5, 0x40123456);
  EXPECT_TRUE(img.clearImage(LM_OVLY));
  EXPECT_EQ(CommitArt(img), "#.\n..\n");
  EXPECT_EQ(img.getColor(5, 5), 0x407F7F7Fu);
  EXPECT_EQ(img.getColor(6, 5), 0x007F7F7Fu);
  EXPECT_EQ(BgOf(img, 1, 1), 0x007F7F7Fu);
  sBox b{32, 0, 8, 40};
  EXPECT_TRUE(img.clearImage(b, LM_MUL));
  EXPECT_EQ(CommitArt(img), "#.\n..\n");
  EXPECT_EQ(BgOf(img, 1, 0), 0x00FFFFFFu);
  EXPECT_EQ(BgOf(img, 0, 1), 0x007F7F7Fu);
  // A piece short of the edge tile's valid width commits it.
  b = {32, 0, 7, 40};
  EXPECT_TRUE(img.fillImage(b, 0x00000000));
  EXPECT_EQ(CommitArt(img), "##\n.#\n");
  EXPECT_EQ(img.getColor(39, 0), 0x00FFFFFFu);
  EXPECT_EQ(img.getColor(38, 0), 0x00000000u);
}

// ---------------------------------------------------------------------------
// Memory failures

TEST(VtcOpsMemory, FailedCommitsWarnOncePerOperation) {
  CBlockVMTC img(128, 128);
  FilledImg src(128, 128, 0xFF0000FF);
  WarningCollector warnings;
  {
    NoTileMemory noMemory;
    sBox b{16, 16, 96, 96};
    EXPECT_TRUE(img.fillImage(b, 0));  // 16 partial tiles, none committed
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(img.getCommitBlockCount(), 0);
    // The whole tiles in the middle changed only their backgrounds.
    EXPECT_EQ(BgOf(img, 1, 1), 0x00000000u);
    EXPECT_EQ(BgOf(img, 0, 0), kEmpty);

    TPoint p{8, 8};
    b = {0, 0, 64, 64};
    EXPECT_TRUE(img.bltFrom(src, p, b, 255));
    EXPECT_EQ(warnings.count(), 2);

    // The blend forms stop at the first failure and answer false.
    CBlockVMTC tiled(64, 64);
    tiled.PixelFill(0xFF00FF00);
    p = {8, 8};
    b = {0, 0, 64, 64};
    EXPECT_FALSE(img.bltWithEx(tiled, p, b, 255, PixelPutCopy));
    EXPECT_EQ(warnings.count(), 3);
    p = {8, 8};
    b = {0, 0, 64, 64};
    EXPECT_FALSE(img.bltFromEx(src, p, b, 255, PixelPutCopy));
    EXPECT_EQ(warnings.count(), 4);

    // The clipping-group blit warns once for all its tiles.
    CBlockVMTC base(128, 32);
    base.PixelFill(0xFF000000);
    p = {0, 0};
    b = {0, 0, 128, 32};
    base.clipBltBlkTCToLyr(tiled, Layer(LM_STD, 255), p, b, false);
    EXPECT_EQ(warnings.count(), 5);
    EXPECT_EQ(base.getCommitBlockCount(), 0);
  }
  for (const std::string& m : warnings.messages())
    EXPECT_EQ(m, kCommitFailed);
  EXPECT_EQ(img.getCommitBlockCount(), 0);
}

}  // namespace
