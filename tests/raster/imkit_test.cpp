#include "main/raster/imkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "main/raster/tmtc.h"
#include "support/imageRows.h"

namespace imkit_test {
namespace {

using testsupport::Dump;
using testsupport::Load;
using testsupport::Pixels;

using Bytes = std::vector<std::vector<int>>;

void Load(TChannel& ch, const Bytes& rows) {
  ASSERT_TRUE(ch.Resize(int32_t(rows[0].size()), int32_t(rows.size())));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x)
      *ch.seek(int32_t(x), int32_t(y)) = uint8_t(rows[y][x]);
  }
}

Bytes Dump(const TChannel& ch) {
  Bytes rows(size_t(ch.Height()), std::vector<int>(size_t(ch.Width())));
  for (int32_t y = 0; y < ch.Height(); ++y) {
    for (int32_t x = 0; x < ch.Width(); ++x)
      rows[size_t(y)][size_t(x)] = ch.getColor(x, y);
  }
  return rows;
}

Bytes Dump(const std::vector<uint8_t>& bytes, int32_t w) {
  Bytes rows(bytes.size() / size_t(w), std::vector<int>(size_t(w)));
  for (size_t i = 0; i < bytes.size(); ++i)
    rows[i / size_t(w)][i % size_t(w)] = bytes[i];
  return rows;
}

sBGRA Px(int b, int g, int r, int a) {
  sBGRA p;
  p.B = uint8_t(b);
  p.G = uint8_t(g);
  p.R = uint8_t(r);
  p.A = uint8_t(a);
  return p;
}

constexpr int32_t kOne = 0x10000;

// The scalers below reach their pixels only through the virtual kernels and
// addresses: the reference for the inline loops of the image classes.
class VirtualTMTCScaler : public CScaleImage {
 public:
  VirtualTMTCScaler(const TMTC& src, TMTC& dst) : src_(src), dst_(dst) {
    srcSize = sSize{src.Width(), src.Height()};
    dstSize = sSize{dst.Width(), dst.Height()};
  }
  const uint8_t* SeekSrc(int32_t x, int32_t y) override { return src_.seek(x, y); }
  void* SeekDst(int32_t x, int32_t y) override { return dst_.pixelAt(x, y); }

 private:
  const TMTC& src_;
  TMTC& dst_;
};

class VirtualChannelScaler : public CScaleImage8 {
 public:
  VirtualChannelScaler(const TChannel& src, TChannel* dst) : src_(src), dst_(dst) {
    srcSize = sSize{src.Width(), src.Height()};
    dstSize = dst != nullptr ? sSize{dst->Width(), dst->Height()} : sSize{0, 0};
  }
  const uint8_t* SeekSrc(int32_t x, int32_t y) override { return src_.seek(x, y); }
  void* SeekDst(int32_t x, int32_t y) override { return dst_->seek(x, y); }

 private:
  const TChannel& src_;
  TChannel* dst_;
};

// ---------------------------------------------------------------------------
// Footprint spans

TEST(ImkitSpan, WholeCutAndInsideAxes) {
  struct Case {
    int64_t f0, f1;
    int32_t size;
    detail::ScaleSpan want;
  };
  const Case cases[] = {
      // Two whole pixels.
      {0, 2 * kOne, 4, {0, 0, 0, 2, 2.0f}},
      // [1.5, 3): cut pixel 1 (0.5) and whole pixel 2.
      {3 * kOne / 2, 3 * kOne, 3, {1, kOne / 2, 0, 1, 1.5f}},
      // [0, 1.5): whole pixel 0 and cut pixel 1 (0.5).
      {0, 3 * kOne / 2, 3, {0, 0, kOne / 2, 1, 1.5f}},
      // [0.25, 0.5) lies inside pixel 0: weight 1, span 1.
      {kOne / 4, kOne / 2, 4, {0, 0, 0, 1, 1.0f}},
      // [0.5, 1.0) ends on a pixel border: a cut pixel, not "inside".
      {kOne / 2, kOne, 4, {0, kOne / 2, 0, 0, 0.5f}},
      // The end is limited to the source: [1, 3) of a 2-pixel source.
      {kOne, 3 * kOne, 2, {1, 0, 0, 1, 1.0f}},
      // Starting at the source's end, or past it: the last pixel alone.
      {2 * kOne, 3 * kOne, 2, {1, 0, 0, 1, 1.0f}},
      {2 * kOne + 300, 2 * kOne + 400, 2, {1, 0, 0, 1, 1.0f}},
      // An empty footprint (a rate that rounded to 0): the pixel it is in.
      {kOne + 5, kOne + 5, 3, {1, 0, 0, 1, 1.0f}},
  };
  for (const Case& c : cases) {
    const detail::ScaleSpan s = detail::MakeScaleSpan(c.f0, c.f1, c.size);
    SCOPED_TRACE(testing::Message() << "[" << c.f0 << ", " << c.f1 << ") of " << c.size);
    EXPECT_EQ(s.first, c.want.first);
    EXPECT_EQ(s.leftWeight, c.want.leftWeight);
    EXPECT_EQ(s.rightWeight, c.want.rightWeight);
    EXPECT_EQ(s.count, c.want.count);
    EXPECT_EQ(s.span, c.want.span);
  }
}

TEST(ImkitSpan, AccumulateRowWeighsTheCutEnds) {
  TChannel ch;
  Load(ch, {{10, 20, 30, 40, 50}});
  VirtualChannelScaler s(ch, nullptr);
  TScaleAcc acc{1.0f, 0, 0, 0};
  // 1 + 0.5 * 20 + 30 + 40 + 0.25 * 50.
  s.AccumulateRow(1, 0, acc, kOne / 2, kOne / 4, 2);
  EXPECT_EQ(acc.r, 93.5f);
  acc = TScaleAcc{};
  s.AccumulateRow(0, 0, acc, 0, 0, 5);  // no cut ends
  EXPECT_EQ(acc.r, 150.0f);
}

// ---------------------------------------------------------------------------
// scale and scale2 on small images, against sums worked out by hand.

TEST(ImkitScale, ByOneCopiesPixelsUnchanged) {
  std::mt19937 rng(7);
  Pixels rows(3, std::vector<Cardinal>(4));
  for (auto& r : rows) {
    for (auto& p : r)
      p = rng();
  }
  rows[1][2] = 0x00123456;  // transparent
  TMTC src;
  Load(src, rows);
  TMTC dst(4, 3);
  CScaleImageTMTC s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{0, 0, 4, 3}, sBox{0, 0, 4, 3}));
  EXPECT_EQ(s.rate.x, kOne);
  EXPECT_EQ(Dump(dst), rows);
  // The alpha-weighted kernels keep every visible pixel; a transparent one
  // becomes transparent white.
  ASSERT_TRUE(s.scale2(sBox{0, 0, 4, 3}, sBox{0, 0, 4, 3}));
  Pixels want = rows;
  for (auto& r : want) {
    for (auto& p : r) {
      if ((p >> 24) == 0) p = 0x00FFFFFF;
    }
  }
  EXPECT_EQ(Dump(dst), want);
}

TEST(ImkitScale, HalvingAveragesEachBlockWithTheHundredthBias) {
  // Channel values chosen so that (sum + 0.01) / 4 truncates visibly.
  TMTC src;
  Load(src, {{0xFF0A0000, 0xFF0B0000, 0x80000001, 0x80000002},
             {0xFF0C0000, 0xFF0E0000, 0x80000003, 0x80000004},
             {0x00000000, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF},
             {0x00000000, 0x04000000, 0xFFFFFFFF, 0xFFFFFFFE}});
  TMTC dst(2, 2);
  CScaleImageTMTC s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{0, 0, 4, 4}, sBox{0, 0, 2, 2}));
  EXPECT_EQ(s.rate.x, 2 * kOne);
  EXPECT_EQ(s.rate.y, 2 * kOne);
  // R: (10 + 11 + 12 + 14 + 0.01) / 4 = 11.75; A: 1020.01 / 4 = 255.
  // B: (1 + 2 + 3 + 4 + 0.01) / 4 = 2.5; A: 512.01 / 4 = 128.
  // A: 4.01 / 4 = 1.
  // B: (255 * 3 + 254 + 0.01) / 4 = 254.75.
  EXPECT_EQ(Dump(dst), (Pixels{{0xFF0B0000, 0x80000002}, {0x01000000, 0xFFFFFFFE}}));
}

TEST(ImkitScale, ThreeToTwoWeighsTheSharedMiddlePixelsByHalf) {
  // rate 1.5: destination column 0 covers pixel 0 and half of pixel 1,
  // column 1 half of pixel 1 and pixel 2; rows alike; area 2.25.
  TChannel src;
  Load(src, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
  TChannel dst(2, 2);
  CScaleImageCH s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{0, 0, 3, 3}, sBox{0, 0, 2, 2}));
  EXPECT_EQ(s.rate.x, 3 * kOne / 2);
  // (10 + 0.5*20 + 0.5*(40 + 0.5*50)) / 2.25 = 52.5 / 2.25 = 23.3
  // (0.5*20 + 30 + 0.5*(0.5*50 + 60)) / 2.25 = 82.5 / 2.25 = 36.7
  // (0.5*(40 + 0.5*50) + 70 + 0.5*80) / 2.25 = 142.5 / 2.25 = 63.3
  // (0.5*(0.5*50 + 60) + 0.5*80 + 90) / 2.25 = 172.5 / 2.25 = 76.7
  EXPECT_EQ(Dump(dst), (Bytes{{23, 36}, {63, 76}}));
}

TEST(ImkitScale, ThreeToTwoAlphaWeighted) {
  // R and A vary, B and G are 0. The same footprints as above.
  const int R[3][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  const int A[3][3] = {{255, 0, 255}, {128, 64, 32}, {255, 255, 0}};
  Pixels rows(3, std::vector<Cardinal>(3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x)
      rows[size_t(y)][size_t(x)] = Cardinal(A[y][x]) << 24 | R[y][x] << 16;
  }
  TMTC src;
  Load(src, rows);
  TMTC dst(2, 2);
  CScaleImageTMTC s(src, &dst);
  ASSERT_TRUE(s.scale2(sBox{0, 0, 3, 3}, sBox{0, 0, 2, 2}));
  // Pixel (0, 0): sum_A = 255 + 0.5*(128 + 0.5*64) = 335, alpha 335 / 2.25 =
  // 148.9; sum_R = 2550 + 0.5*(5120 + 0.5*3200) = 5910, R = 5910 / 335 = 17.6.
  // The others likewise: R 32.8, 67.9, 75.0 (74.98); A 127.6, 205.6, 70.9.
  EXPECT_EQ(Dump(dst), (Pixels{{0x94110000, 0x7F200000}, {0xCD430000, 0x464A0000}}));
  // The plain kernels over the same footprints: R = (sum_R + 0.01) / 2.25 =
  // 23.3, 36.7, 63.3, 76.7, alpha as above.
  ASSERT_TRUE(s.scale(sBox{0, 0, 3, 3}, sBox{0, 0, 2, 2}));
  EXPECT_EQ(Dump(dst), (Pixels{{0x94170000, 0x7F240000}, {0xCD3F0000, 0x464C0000}}));
}

TEST(ImkitScale, TwoToFiveShowsTheRoundingOfEachKernel) {
  // rate = round(2/5 * 65536) = 26214. Columns: [0, .39999) cut pixel 0,
  // [.39999, .79999) inside pixel 0, [.79999, 1.19998) 13108/65536 of pixel 0
  // and 13106/65536 of pixel 1, then two footprints inside pixel 1. Rows
  // alike.
  TChannel src;
  Load(src, {{200, 100}, {50, 0}});
  TChannel dst(5, 5);
  CScaleImageCH s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{0, 0, 2, 2}, sBox{0, 0, 5, 5}));
  EXPECT_EQ(s.rate.x, 26214);
  // The corner: (200 * w) * w / (w * w) with w = 26214/65536 comes out as
  // 199.99998 in Singles, and the 8-bit kernel truncates without a bias.
  // The middle: 87.5076 (rows 0 and 1 weighted 13108 : 13106).
  EXPECT_EQ(Dump(dst), (Bytes{{199, 200, 150, 100, 100},
                              {200, 200, 150, 100, 100},
                              {125, 125, 87, 50, 50},
                              {50, 50, 25, 0, 0},
                              {50, 50, 25, 0, 0}}));
  // The 32-bit plain kernel's + 0.01 lifts the corner back to 200.
  TMTC src32;
  Load(src32, {{0xFF0000C8, 0xFF000064}, {0xFF000032, 0xFF000000}});
  TMTC dst32(5, 5);
  CScaleImageTMTC s32(src32, &dst32);
  ASSERT_TRUE(s32.scale(sBox{0, 0, 2, 2}, sBox{0, 0, 5, 5}));
  EXPECT_EQ(dst32.getColor(0, 0), 0xFF0000C8u);
  EXPECT_EQ(dst32.getColor(2, 2), 0xFF000057u);  // 87
  EXPECT_EQ(dst32.getColor(4, 4), 0xFF000000u);
}

TEST(ImkitScale, ScaleTwoOfOneRedAndThreeTransparentPixels) {
  TMTC src;
  Load(src, {{0xFFFF0000, 0x00FFFFFF}, {0x00FFFFFF, 0x00FFFFFF}});
  TMTC dst(1, 1);
  CScaleImageTMTC s(src, &dst);
  // Alpha-weighted: the colour of the one visible pixel, alpha
  // Trunc(255 / 4 + 0.01) = 63.
  ASSERT_TRUE(s.scale2(sBox{0, 0, 2, 2}, sBox{0, 0, 1, 1}));
  EXPECT_EQ(dst.getColor(0, 0), 0x3FFF0000u);
  // Plain: R (1020.01) / 4 = 255, G and B (765.01) / 4 = 191, A 63.
  ASSERT_TRUE(s.scale(sBox{0, 0, 2, 2}, sBox{0, 0, 1, 1}));
  EXPECT_EQ(dst.getColor(0, 0), 0x3FFFBFBFu);
  // An entirely transparent footprint becomes transparent white.
  Load(src, {{0x00102030, 0x00102030}, {0x00102030, 0x00102030}});
  s.reset(src, &dst);
  ASSERT_TRUE(s.scale2(sBox{0, 0, 2, 2}, sBox{0, 0, 1, 1}));
  EXPECT_EQ(dst.getColor(0, 0), 0x00FFFFFFu);
}

TEST(ImkitScale, BoxesAreClippedAndOnlyTheDestinationBoxChanges) {
  TChannel src;
  Load(src, {{10, 20}, {30, 40}});
  TChannel dst;
  Load(dst, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  CScaleImageCH s(src, &dst);
  // The source box reaches past the image: it clips to the whole 2 x 2; the
  // destination box (2, 1, 5, 5) clips to (2, 1, 1, 2).
  ASSERT_TRUE(s.scale(sBox{-1, -1, 10, 10}, sBox{2, 1, 5, 5}));
  EXPECT_EQ(s.srcBox.x, 0);
  EXPECT_EQ(s.srcBox.w, 2);
  EXPECT_EQ(s.dstBox.x, 2);
  EXPECT_EQ(s.dstBox.w, 1);
  EXPECT_EQ(s.dstBox.h, 2);
  // rate (2, 1): each destination pixel averages one source row.
  EXPECT_EQ(Dump(dst), (Bytes{{1, 2, 3}, {4, 5, 15}, {7, 8, 35}}));
}

TEST(ImkitScale, DegenerateBoxesReturnFalseAndLeaveTheDestination) {
  TChannel src;
  Load(src, {{10, 20}, {30, 40}});
  TChannel dst;
  Load(dst, {{1, 2}, {3, 4}});
  const Bytes before = Dump(dst);
  CScaleImageCH s(src, &dst);
  const struct {
    sBox src, dst;
  } cases[] = {
      {{5, 5, 2, 2}, {0, 0, 2, 2}},    // source box outside the source
      {{0, 0, 0, 2}, {0, 0, 2, 2}},    // empty source box
      {{0, 0, 2, 2}, {0, 0, 2, -1}},   // negative destination height
      {{0, 0, 2, 2}, {-3, 0, 2, 2}},   // destination box outside
      {{-2, -2, 2, 2}, {0, 0, 2, 2}},  // ends where the source begins
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(s.scale(c.src, c.dst));
    EXPECT_FALSE(s.scale2(c.src, c.dst));
  }
  EXPECT_EQ(Dump(dst), before);
  // Images without pixels.
  TChannel none;
  CScaleImageCH fromNone(none, &dst);
  EXPECT_FALSE(fromNone.scale(sBox{0, 0, 2, 2}, sBox{0, 0, 2, 2}));
  CScaleImageCH intoNone(src, &none);
  EXPECT_FALSE(intoNone.scale(sBox{0, 0, 2, 2}, sBox{0, 0, 2, 2}));
  CScaleImageCH noDestination(src, nullptr);
  EXPECT_FALSE(noDestination.scale(sBox{0, 0, 2, 2}, sBox{0, 0, 2, 2}));
  EXPECT_EQ(Dump(dst), before);
}

TEST(ImkitScale, EnlargingFarPastTheRateLeavesNoEmptyFootprint) {
  // 1 -> 200000 columns: the rate rounds to 0, so every footprint is empty;
  // each takes the one source pixel instead of dividing by a zero area.
  TMTC src(1, 1);
  src.pixelAt(0, 0)->all = 0x80402010;
  TMTC dst(200000, 1);
  dst.PixelFill(0);
  CScaleImageTMTC s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{0, 0, 1, 1}, sBox{0, 0, 200000, 1}));
  EXPECT_EQ(s.rate.x, 0);
  for (int32_t x = 0; x < 200000; x += 997)
    ASSERT_EQ(dst.getColor(x, 0), 0x80402010u) << x;
  EXPECT_EQ(dst.getColor(199999, 0), 0x80402010u);
}

TEST(ImkitScale, FootprintsPastTheSourceEndReuseTheLastPixel) {
  // 2 -> 3000: the rate round(2/3000 * 65536) = 44 overshoots, so the last
  // footprints start past the source's end (2999 * 44 = 131956 > 2 << 16).
  TMTC src;
  Load(src, {{0xFF000011, 0xFF000022}});
  TMTC dst(3000, 1);
  CScaleImageTMTC s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{0, 0, 2, 1}, sBox{0, 0, 3000, 1}));
  EXPECT_EQ(s.rate.x, 44);
  EXPECT_EQ(dst.getColor(1, 0), 0xFF000011u);  // [44, 88) lies inside pixel 0
  EXPECT_EQ(dst.getColor(2999, 0), 0xFF000022u);
  EXPECT_EQ(dst.getColor(2980, 0), 0xFF000022u);
  // The plain kernel's bias is 0.01 / area: the cut footprint [0, 44) of
  // area 44/65536 gives (17 * w + 0.01) / w = 31.9 for blue, 0.01 / w = 14.9
  // for green and red, and alpha 269.9 -> 255.
  EXPECT_EQ(dst.getColor(0, 0), 0xFF0E0E1Fu);
}

TEST(ImkitScale, ReductionsBeyondSixteenSixteenAreRefused) {
  TChannel src(40000, 1);
  src.PixelFill(9);
  TChannel dst(1, 1);
  dst.PixelFill(1);
  CScaleImageCH s(src, &dst);
  // 40000 source pixels per destination pixel do not fit a 16.16 rate.
  EXPECT_FALSE(s.scale(sBox{0, 0, 40000, 1}, sBox{0, 0, 1, 1}));
  EXPECT_EQ(dst.getColor(0, 0), 1);
  // 32767 still do.
  EXPECT_TRUE(s.scale(sBox{0, 0, 32767, 1}, sBox{0, 0, 1, 1}));
  EXPECT_EQ(dst.getColor(0, 0), 9);
}

TEST(ImkitScale, SourcePositionsBeyondSixteenSixteenStillAddressTheRightPixels) {
  // Source column 35000 is 35000 << 16 in 16.16, past 32 bits.
  TMTC src(40000, 1);
  src.PixelFill(0xFF000000);
  src.pixelAt(35000, 0)->all = 0xFF0000AA;
  src.pixelAt(35001, 0)->all = 0xFF0000BB;
  TMTC dst(2, 1);
  CScaleImageTMTC s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{35000, 0, 2, 1}, sBox{0, 0, 2, 1}));
  EXPECT_EQ(dst.getColor(0, 0), 0xFF0000AAu);
  EXPECT_EQ(dst.getColor(1, 0), 0xFF0000BBu);
}

TEST(ImkitScale, SizesLargerThanTheBoundImagesAreNotAddressed) {
  // The scaler keeps the sizes it was given; the source then shrinks.
  TMTC src(4, 4);
  src.PixelFill(0xFF101010);
  TMTC dst(4, 4);
  dst.PixelFill(0);
  CScaleImageTMTC s(src, &dst);
  ASSERT_TRUE(src.Resize(2, 2));
  src.PixelFill(0xFF202020);
  s.dstSize = sSize{100, 100};
  ASSERT_TRUE(s.scale(sBox{0, 0, 4, 4}, sBox{0, 0, 100, 100}));
  EXPECT_EQ(s.srcBox.w, 2);
  EXPECT_EQ(s.dstBox.w, 4);
  EXPECT_EQ(dst.getColor(3, 3), 0xFF202020u);
}

TEST(ImkitScale, EightBitScalersTreatScaleTwoAsScale) {
  // An 8-bit pixel has no alpha; the 32-bit alpha kernels would read and
  // write four bytes per pixel.
  TChannel src;
  Load(src, {{10, 20}, {30, 41}});
  TChannel dst(1, 1);
  CScaleImageCH s(src, &dst);
  ASSERT_TRUE(s.scale2(sBox{0, 0, 2, 2}, sBox{0, 0, 1, 1}));
  EXPECT_EQ(dst.getColor(0, 0), 25);  // 101 / 4
  std::vector<uint8_t> bytes{10, 20, 30, 41};
  uint8_t out[2] = {0, 0x5A};
  CScaleImageBYTE b(bytes.data(), out, sSize{2, 2}, sSize{1, 1});
  ASSERT_TRUE(b.scale2(sBox{0, 0, 2, 2}, sBox{0, 0, 1, 1}));
  EXPECT_EQ(out[0], 25);
  EXPECT_EQ(out[1], 0x5A);
}

TEST(ImkitScale, ChannelToGreyImage) {
  TChannel src;
  Load(src, {{10, 20, 200, 200}, {30, 41, 200, 201}});
  TMTC dst(2, 1);
  dst.PixelFill(0);
  CScaleImageCH2TMTC s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{0, 0, 4, 2}, sBox{0, 0, 2, 1}));
  // 101 / 4 = 25.25 and 801 / 4 = 200.25 in B, G and R, opaque.
  EXPECT_EQ(Dump(dst), (Pixels{{0xFF191919, 0xFFC8C8C8}}));
  ASSERT_TRUE(s.scale2(sBox{0, 0, 4, 2}, sBox{0, 0, 2, 1}));
  EXPECT_EQ(Dump(dst), (Pixels{{0xFF191919, 0xFFC8C8C8}}));
}

TEST(ImkitScale, RawByteRows) {
  // Rows of size.x bytes, the first row first.
  const std::vector<uint8_t> src{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 4 x 3
  std::vector<uint8_t> dst(2 * 3, 0);
  CScaleImageBYTE s(src.data(), dst.data(), sSize{4, 3}, sSize{2, 3});
  ASSERT_TRUE(s.scale(sBox{0, 0, 4, 3}, sBox{0, 0, 2, 3}));
  // Pairs: (1 + 2) / 2 = 1.5, (3 + 4) / 2 = 3.5, ...
  EXPECT_EQ(Dump(dst, 2), (Bytes{{1, 3}, {5, 7}, {9, 11}}));
}

TEST(ImkitScale, DescendantsThatReplaceAKernelAreHonoured) {
  class Inverting : public CScaleImageTMTC {
   public:
    using CScaleImageTMTC::CScaleImageTMTC;
    void StorePixel(void* dst, const TScaleAcc& acc, Single area) override {
      CScaleImageTMTC::StorePixel(dst, acc, area);
      static_cast<psBGRA>(dst)->all ^= 0x00FFFFFF;
    }
  };
  TMTC src;
  Load(src, {{0xFF102030, 0xFF102030}});
  TMTC dst(1, 1);
  Inverting s(src, &dst);
  ASSERT_TRUE(s.scale(sBox{0, 0, 2, 1}, sBox{0, 0, 1, 1}));
  EXPECT_EQ(dst.getColor(0, 0), 0xFFEFDFCFu);
  sBGRA out{};
  ASSERT_TRUE(s.calcSrcRect(&out, sRect{0, 0, 2 * kOne, kOne}));
  EXPECT_EQ(out.all, 0xFFEFDFCFu);
}

TEST(ImkitScale, ExceptionsFromAKernelGiveFalse) {
  class Throwing : public CScaleImageTMTC {
   public:
    using CScaleImageTMTC::CScaleImageTMTC;
    void AddPixel(TScaleAcc&, const uint8_t*) override { throw 1; }
  };
  TMTC src(2, 2);
  src.PixelFill(0);
  TMTC dst(1, 1);
  Throwing s(src, &dst);
  EXPECT_FALSE(s.scale(sBox{0, 0, 2, 2}, sBox{0, 0, 1, 1}));
  sBGRA out{};
  EXPECT_FALSE(s.calcSrcRect(&out, sRect{0, 0, kOne, kOne}));
}

// ---------------------------------------------------------------------------
// calcSrcRect

TEST(ImkitCalcSrcRect, FixedPointAveragesOfAChannel) {
  TChannel src;
  Load(src, {{255, 0}, {0, 128}});
  CScaleImageCH_fixp s(src);
  const struct {
    sRect r;
    bool ok;
    int32_t want;
  } cases[] = {
      // 383 / (4 * 255) * 65536 = 24608.125.
      {{0, 0, 2 * kOne, 2 * kOne}, true, 24608},
      // Clipped to pixel (0, 0): 1.0.
      {{-kOne, -kOne, kOne, kOne}, true, 65536},
      // The right half of pixel (0, 0): 127.5 / (0.5 * 255) = 1.0.
      {{kOne / 2, 0, kOne, kOne}, true, 65536},
      // Inside pixel (1, 1): 128 / 255 * 65536 = 32896.50 (32896.504 in
      // Singles).
      {{kOne + 100, kOne + 100, kOne + 200, kOne + 200}, true, 32897},
      // Entirely outside, or empty after clipping.
      {{2 * kOne, 0, 3 * kOne, kOne}, false, -1},
      {{-2 * kOne, 0, -kOne, kOne}, false, -1},
      {{kOne, kOne, kOne, 2 * kOne}, false, -1},
  };
  for (const auto& c : cases) {
    int32_t v = -1;
    EXPECT_EQ(s.calcSrcRect(&v, c.r), c.ok);
    EXPECT_EQ(v, c.want) << c.r.x0 << " " << c.r.y0 << " " << c.r.x1 << " " << c.r.y1;
  }
  // Its results are not pixels: it scales into nothing.
  EXPECT_FALSE(s.scale(sBox{0, 0, 2, 2}, sBox{0, 0, 1, 1}));
}

TEST(ImkitCalcSrcRect, NCLeavesTheLeftAndTopToSeekSrc) {
  // A descendant whose SeekSrc answers for every position: column -1 reads
  // 100, the rest 0.
  class Edge : public CScaleImage8 {
   public:
    Edge() { srcSize = sSize{2, 2}; }
    const uint8_t* SeekSrc(int32_t x, int32_t) override { return x < 0 ? &hundred : &zero; }
    void* SeekDst(int32_t, int32_t) override { return nullptr; }
    uint8_t hundred = 100, zero = 0;
  };
  Edge s;
  uint8_t out = 0;
  // [-0.5, 0.5) x [0, 1): half of 100 over an area of 1.
  ASSERT_TRUE(s.calcSrcRectNC(&out, sRect{-kOne / 2, 0, kOne / 2, kOne}));
  EXPECT_EQ(out, 50);
  // calcSrcRect clips the same rectangle to [0, 0.5).
  ASSERT_TRUE(s.calcSrcRect(&out, sRect{-kOne / 2, 0, kOne / 2, kOne}));
  EXPECT_EQ(out, 0);
  EXPECT_FALSE(s.calcSrcRectNC(&out, sRect{kOne, 0, kOne, kOne}));
}

TEST(ImkitCalcSrcRect, AlphaWeightedInsideOnePixelCopiesIt) {
  TMTC src;
  Load(src, {{0x80336699, 0x00FFFFFF}});
  CScaleImageTMTC s(src);
  sBGRA out{};
  ASSERT_TRUE(s.calcSrcRect2(&out, sRect{100, 100, 200, 200}));
  EXPECT_EQ(out.all, 0x80336699u);
  // The two pixels: colour of the visible one, alpha 128 / 2 = 64.
  ASSERT_TRUE(s.calcSrcRect2(&out, sRect{0, 0, 2 * kOne, kOne}));
  EXPECT_EQ(out.all, 0x40336699u);
  // The direct classes clamp what lies left of the source on the NC path:
  // [-1, 1) reads pixel 0 twice.
  ASSERT_TRUE(s.calcSrcRectNC(&out, sRect{-kOne, 0, kOne, kOne}));
  EXPECT_EQ(out.all, 0x80336699u);
}

// ---------------------------------------------------------------------------
// The inline loops of the image classes against the virtual path.

void RandomFill(TMTC& img, std::mt19937& rng) {
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x) {
      Cardinal v = rng();
      if (v % 5 == 0) v &= 0x00FFFFFF;  // some transparent pixels
      img.pixelAt(x, y)->all = v;
    }
  }
}

void RandomFill(TChannel& ch, std::mt19937& rng) {
  for (int32_t y = 0; y < ch.Height(); ++y) {
    for (int32_t x = 0; x < ch.Width(); ++x)
      *ch.seek(x, y) = uint8_t(rng());
  }
}

sBox RandomBox(std::mt19937& rng, int32_t w, int32_t h) {
  std::uniform_int_distribution<int32_t> pos(-3, 3);
  const int32_t x = pos(rng) + int32_t(rng() % uint32_t(w));
  const int32_t y = pos(rng) + int32_t(rng() % uint32_t(h));
  return sBox{x, y, 1 + int32_t(rng() % uint32_t(w)), 1 + int32_t(rng() % uint32_t(h))};
}

TEST(ImkitDifferential, TMTCScalerMatchesTheVirtualPath) {
  for (uint32_t iter = 0; iter < 400; ++iter) {
    std::mt19937 rng(iter);
    SCOPED_TRACE(testing::Message() << "iteration " << iter);
    TMTC src(1 + int32_t(rng() % 40), 1 + int32_t(rng() % 40));
    TMTC a(1 + int32_t(rng() % 50), 1 + int32_t(rng() % 50));
    TMTC b(a.Width(), a.Height());
    RandomFill(src, rng);
    RandomFill(a, rng);
    ASSERT_TRUE(b.CopyFrom(a));
    const sBox sb = RandomBox(rng, src.Width(), src.Height());
    const sBox db = RandomBox(rng, a.Width(), a.Height());
    const bool alpha = (iter & 1) != 0;
    CScaleImageTMTC fast(src, &a);
    VirtualTMTCScaler slow(src, b);
    const bool okFast = alpha ? fast.scale2(sb, db) : fast.scale(sb, db);
    const bool okSlow = alpha ? slow.scale2(sb, db) : slow.scale(sb, db);
    ASSERT_EQ(okFast, okSlow);
    ASSERT_EQ(Dump(a), Dump(b));
    // Rectangles inside the source.
    for (int k = 0; k < 20; ++k) {
      const int32_t x0 = int32_t(rng() % uint32_t(src.Width() << 16));
      const int32_t y0 = int32_t(rng() % uint32_t(src.Height() << 16));
      const sRect r{x0, y0, x0 + 1 + int32_t(rng() % (8u << 16)),
                    y0 + 1 + int32_t(rng() % (8u << 16))};
      sBGRA pa{}, pb{};
      ASSERT_EQ(alpha ? fast.calcSrcRect2(&pa, r) : fast.calcSrcRect(&pa, r),
                alpha ? slow.calcSrcRect2(&pb, r) : slow.calcSrcRect(&pb, r));
      ASSERT_EQ(pa.all, pb.all) << k;
      ASSERT_EQ(alpha ? fast.calcSrcRectNC2(&pa, r) : fast.calcSrcRectNC(&pa, r),
                alpha ? slow.calcSrcRectNC2(&pb, r) : slow.calcSrcRectNC(&pb, r));
      ASSERT_EQ(pa.all, pb.all) << k;
    }
  }
}

TEST(ImkitDifferential, ChannelScalerMatchesTheVirtualPath) {
  for (uint32_t iter = 0; iter < 400; ++iter) {
    std::mt19937 rng(1000 + iter);
    SCOPED_TRACE(testing::Message() << "iteration " << iter);
    TChannel src(1 + int32_t(rng() % 60), 1 + int32_t(rng() % 60));
    TChannel a(1 + int32_t(rng() % 50), 1 + int32_t(rng() % 50));
    TChannel b(a.Width(), a.Height());
    RandomFill(src, rng);
    RandomFill(a, rng);
    ASSERT_TRUE(a.Blt(b, 0, 0));
    const sBox sb = RandomBox(rng, src.Width(), src.Height());
    const sBox db = RandomBox(rng, a.Width(), a.Height());
    CScaleImageCH fast(src, &a);
    VirtualChannelScaler slow(src, &b);
    ASSERT_EQ(fast.scale(sb, db), slow.scale(sb, db));
    ASSERT_EQ(Dump(a), Dump(b));
  }
}

// A descendant that replaces nothing still takes the virtual path, so each
// image class can be compared with itself.
template <class Base>
class ViaVirtualPath : public Base {
 public:
  using Base::Base;
};

TEST(ImkitDifferential, EightBitClassesMatchTheirVirtualPath) {
  for (uint32_t iter = 0; iter < 200; ++iter) {
    std::mt19937 rng(3000 + iter);
    SCOPED_TRACE(testing::Message() << "iteration " << iter);
    TChannel src(1 + int32_t(rng() % 30), 1 + int32_t(rng() % 30));
    RandomFill(src, rng);
    const sSize ss{src.Width(), src.Height()};
    TMTC a(1 + int32_t(rng() % 40), 1 + int32_t(rng() % 40));
    TMTC b(a.Width(), a.Height());
    a.PixelFill(0x01020304);
    b.PixelFill(0x01020304);
    const sBox sb = RandomBox(rng, ss.x, ss.y);
    const sBox db = RandomBox(rng, a.Width(), a.Height());
    // Channel to grey.
    CScaleImageCH2TMTC grey(src, &a);
    ViaVirtualPath<CScaleImageCH2TMTC> greyRef(src, &b);
    ASSERT_EQ(grey.scale(sb, db), greyRef.scale(sb, db));
    ASSERT_EQ(Dump(a), Dump(b));
    // Raw bytes, the channel's rows copied first row first.
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < ss.y; ++y) {
      for (int32_t x = 0; x < ss.x; ++x)
        bytes.push_back(src.getColor(x, y));
    }
    const sSize ds{a.Width(), a.Height()};
    std::vector<uint8_t> outA(size_t(ds.x * ds.y), 7), outB(size_t(ds.x * ds.y), 7);
    CScaleImageBYTE raw(bytes.data(), outA.data(), ss, ds);
    ViaVirtualPath<CScaleImageBYTE> rawRef(bytes.data(), outB.data(), ss, ds);
    ASSERT_EQ(raw.scale(sb, db), rawRef.scale(sb, db));
    ASSERT_EQ(outA, outB);
    // 16.16 averages.
    CScaleImageCH_fixp fixp(src);
    ViaVirtualPath<CScaleImageCH_fixp> fixpRef(src);
    for (int k = 0; k < 20; ++k) {
      const int32_t x0 = int32_t(rng() % uint32_t(ss.x << 16)) - (1 << 15);
      const int32_t y0 = int32_t(rng() % uint32_t(ss.y << 16)) - (1 << 15);
      const sRect r{x0, y0, x0 + 1 + int32_t(rng() % (6u << 16)),
                    y0 + 1 + int32_t(rng() % (6u << 16))};
      int32_t va = -1, vb = -1;
      ASSERT_EQ(fixp.calcSrcRect(&va, r), fixpRef.calcSrcRect(&vb, r));
      ASSERT_EQ(va, vb) << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Ready-made operations

TEST(ImkitStretch, FitCentresASmallSourceAndOtherwiseFillsTheWhole) {
  TMTC src;
  Load(src, {{0xFF000001, 0xFF000002}, {0xFF000003, 0xFF000004}});
  TMTC dst(4, 4);
  ASSERT_TRUE(StretchTMTC(dst, src, true, 0x11111111));
  const Cardinal f = 0x11111111;
  EXPECT_EQ(Dump(dst), (Pixels{{f, f, f, f},
                               {f, 0xFF000001, 0xFF000002, f},
                               {f, 0xFF000003, 0xFF000004, f},
                               {f, f, f, f}}));
  // Without fit: 2 -> 4, every source pixel covers a 2 x 2 block
  // ((v * 0.25 + 0.01) / 0.25 truncates to v).
  ASSERT_TRUE(StretchTMTC(dst, src, false, 0x11111111));
  EXPECT_EQ(Dump(dst), (Pixels{{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002},
                               {0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002},
                               {0xFF000003, 0xFF000003, 0xFF000004, 0xFF000004},
                               {0xFF000003, 0xFF000003, 0xFF000004, 0xFF000004}}));
  // A source too wide for the destination keeps its aspect: 4 x 2 into 2 x 2
  // gives the box (0, 0, 2, 1).
  TMTC wide;
  Load(wide, {{0xFF00000A, 0xFF000014, 0xFF000001, 0xFF000002},
              {0xFF00001E, 0xFF000028, 0xFF000003, 0xFF000005}});
  TMTC small(2, 2);
  ASSERT_TRUE(StretchTMTC(small, wide, true, 0));
  EXPECT_EQ(Dump(small), (Pixels{{0xFF000019, 0xFF000002}, {0, 0}}));
  // An empty source leaves the fill; the same image is refused untouched.
  TMTC none;
  EXPECT_FALSE(StretchTMTC(dst, none, true, 0x22222222));
  EXPECT_EQ(dst.getColor(3, 3), 0x22222222u);
  EXPECT_FALSE(StretchTMTC(dst, dst, false, 0));
  EXPECT_EQ(dst.getColor(3, 3), 0x22222222u);
}

TEST(ImkitStretch, ChannelIntoDisplayImage) {
  TChannel src;
  Load(src, {{10, 30}, {50, 70}});
  TMTC dst(3, 2);
  ASSERT_TRUE(StretchTTCToChannel(dst, src, true, 0xFF0000FF));
  // Centred at (0, 0) since (3 - 2) / 2 = 0.
  EXPECT_EQ(Dump(dst),
            (Pixels{{0xFF0A0A0A, 0xFF1E1E1E, 0xFF0000FF}, {0xFF323232, 0xFF464646, 0xFF0000FF}}));
}

TEST(ImkitMakeScaled, BoxCropAndEnlarge) {
  TMTC src;
  Load(src, {{0xFF00000A, 0xFF000014, 0xFF000001, 0xFF000002},
             {0xFF00001E, 0xFF000028, 0xFF000003, 0xFF000005}});
  // 4 x 2 into 2 x 2: box (0, 0, 2, 1); blocks (10+20+30+40)/4 = 25 and
  // (1+2+3+5 + 0.01)/4 = 2.75.
  auto img = MakeScaledTMTC(sSize{2, 2}, src, false, false, 0x33333333);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(Dump(*img), (Pixels{{0xFF000019, 0xFF000002}, {0x33333333, 0x33333333}}));
  img = MakeScaledTMTC(sSize{2, 2}, src, true, false, 0x33333333);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(Dump(*img), (Pixels{{0xFF000019, 0xFF000002}}));
  // A source that fits is centred at its own size unless enlarge is set.
  TMTC tall;
  Load(tall, {{0xFF000007}, {0xFF000009}});
  img = MakeScaledTMTC(sSize{4, 4}, tall, true, false, 0);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(Dump(*img), (Pixels{{0xFF000007}, {0xFF000009}}));
  // Enlarged: FitAspectBox of 1 x 2 in 4 x 4 is (1, 0, 2, 4), cropped to 2 x 4.
  img = MakeScaledTMTC(sSize{4, 4}, tall, true, true, 0);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(Dump(*img), (Pixels{{0xFF000007, 0xFF000007},
                                {0xFF000007, 0xFF000007},
                                {0xFF000009, 0xFF000009},
                                {0xFF000009, 0xFF000009}}));
  TMTC none;
  EXPECT_EQ(MakeScaledTMTC(sSize{4, 4}, none, false, false, 0), nullptr);
  EXPECT_EQ(MakeScaledTMTC(sSize{0, 4}, src, false, false, 0), nullptr);
  EXPECT_EQ(MakeScaledTMTC(sSize{4, -1}, src, false, false, 0), nullptr);
}

// ---------------------------------------------------------------------------
// ScaleBytes

std::vector<uint8_t> Ramp4x4() {
  std::vector<uint8_t> v(16);
  for (int i = 0; i < 16; ++i)
    v[size_t(i)] = uint8_t(16 * (i / 4) + i % 4);  // 16 * row + col
  return v;
}

TEST(ImkitScaleBytes, IdentityQuarterTurnAndEnlargement) {
  const std::vector<uint8_t> src = Ramp4x4();
  std::vector<uint8_t> dst(16, 0);
  ASSERT_TRUE(ScaleBytes(dst.data(), src.data(), sSize{4, 4}, sSize{4, 4}, TPoint{2, 2}, 0.0f, 1.0f,
                         1.0f, 0xEE));
  EXPECT_EQ(dst, src);
  // A quarter turn: cos rounds to 0 and sin to 1 in 16.16, so destination
  // (i, j) reads source column 3 - j, row i.
  ASSERT_TRUE(ScaleBytes(dst.data(), src.data(), sSize{4, 4}, sSize{4, 4}, TPoint{2, 2},
                         std::numbers::pi_v<Single> / 2, 1.0f, 1.0f, 0xEE));
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(dst[size_t(4 * j + i)], 16 * i + (3 - j)) << i << j;
  }
  // Scale 2: footprints of half a pixel, each source pixel covers 2 x 2.
  const std::vector<uint8_t> two{10, 20, 30, 40};
  ASSERT_TRUE(ScaleBytes(dst.data(), two.data(), sSize{4, 4}, sSize{2, 2}, TPoint{1, 1}, 0.0f, 2.0f,
                         2.0f, 0xEE));
  EXPECT_EQ(Dump(dst, 4),
            (Bytes{{10, 10, 20, 20}, {10, 10, 20, 20}, {30, 30, 40, 40}, {30, 30, 40, 40}}));
}

TEST(ImkitScaleBytes, FootprintsMissingTheSourceGetTheOutsideValue) {
  const std::vector<uint8_t> src = Ramp4x4();
  std::vector<uint8_t> dst(16, 0);
  // Centre (0, 0): destination column i reads source column i - 2.
  ASSERT_TRUE(ScaleBytes(dst.data(), src.data(), sSize{4, 4}, sSize{4, 4}, TPoint{0, 0}, 0.0f, 1.0f,
                         1.0f, 0xEE));
  EXPECT_EQ(Dump(dst, 4), (Bytes{{0xEE, 0xEE, 0xEE, 0xEE},
                                 {0xEE, 0xEE, 0xEE, 0xEE},
                                 {0xEE, 0xEE, 0, 1},
                                 {0xEE, 0xEE, 16, 17}}));
}

TEST(ImkitScaleBytes, UnusableScalesAndSizes) {
  const std::vector<uint8_t> src = Ramp4x4();
  std::vector<uint8_t> dst(16, 0);
  for (Single s : {0.0f, -1.0f, std::nanf(""), INFINITY, 1e-6f}) {
    std::fill(dst.begin(), dst.end(), 0);
    EXPECT_FALSE(ScaleBytes(dst.data(), src.data(), sSize{4, 4}, sSize{4, 4}, TPoint{2, 2}, 0.0f, s,
                            1.0f, 0x77))
        << s;
    EXPECT_EQ(dst, std::vector<uint8_t>(16, 0x77));
  }
  // Nothing to write.
  EXPECT_TRUE(ScaleBytes(nullptr, src.data(), sSize{0, 4}, sSize{4, 4}, TPoint{2, 2}, 0.0f, 1.0f,
                         1.0f, 0x77));
  EXPECT_FALSE(ScaleBytes(nullptr, src.data(), sSize{4, 4}, sSize{4, 4}, TPoint{2, 2}, 0.0f, 1.0f,
                          1.0f, 0x77));
  // No source: every pixel is outside.
  ASSERT_TRUE(ScaleBytes(dst.data(), nullptr, sSize{4, 4}, sSize{4, 4}, TPoint{2, 2}, 0.0f, 1.0f,
                         1.0f, 0x55));
  EXPECT_EQ(dst, std::vector<uint8_t>(16, 0x55));
}

// ---------------------------------------------------------------------------
// The 2 x 2 reductions

TEST(ImkitAverage4, HandWorkedCases) {
  const struct {
    sBGRA p[4];
    Cardinal before, want;
  } cases[] = {
      // Four equal opaque pixels: (1020 + 3) >> 2 = 255.
      {{Px(10, 20, 30, 255), Px(10, 20, 30, 255), Px(10, 20, 30, 255), Px(10, 20, 30, 255)},
       0,
       0xFF1E140A},
      // Alphas 255 and 1: A = 259 >> 2 = 64, B = (100*255 + 200*1) div 256 = 100.
      {{Px(100, 0, 0, 255), Px(200, 0, 0, 1), Px(50, 50, 50, 0), Px(0, 0, 0, 0)}, 0, 0x40000064},
      // No alpha at all: alpha (0 + 3) >> 2 = 0, colour kept.
      {{Px(1, 2, 3, 0), Px(4, 5, 6, 0), Px(7, 8, 9, 0), Px(9, 9, 9, 0)}, 0x11223344, 0x00223344},
      // Alphas 1 and 1: A = 5 >> 2 = 1, B = (255 + 0) div 2 = 127.
      {{Px(255, 0, 0, 1), Px(0, 0, 0, 1), Px(0, 0, 0, 0), Px(0, 0, 0, 0)}, 0, 0x0100007F},
  };
  for (const auto& c : cases) {
    sBGRA d;
    d.all = c.before;
    Average4Pixels(&d, &c.p[0], &c.p[1], &c.p[2], &c.p[3]);
    EXPECT_EQ(d.all, c.want);
  }
  // dst may be one of the four.
  sBGRA p[4] = {Px(0, 0, 0, 255), Px(255, 0, 0, 255), Px(255, 0, 0, 255), Px(255, 0, 0, 255)};
  Average4Pixels(&p[0], &p[0], &p[1], &p[2], &p[3]);
  EXPECT_EQ(p[0].all, 0xFF0000BFu);  // 765 / 4 = 191
  // Plain: sum >> 2 per colour, alpha untouched.
  sBGRA d;
  d.all = 0x7B000000;
  const sBGRA q[4] = {Px(1, 255, 0, 0), Px(2, 255, 0, 9), Px(3, 255, 0, 9), Px(4, 254, 3, 9)};
  Average4PixelsPlain(&d, &q[0], &q[1], &q[2], &q[3]);
  EXPECT_EQ(d.all, 0x7B00FE02u);  // 10 >> 2 = 2, 1019 >> 2 = 254, 3 >> 2 = 0
}

TEST(ImkitAverage4, MatchesIntegerDivisionForRandomQuads) {
  std::mt19937 rng(42);
  for (int n = 0; n < 200000; ++n) {
    sBGRA p[4];
    for (auto& q : p)
      q.all = rng();
    // Bias towards the largest sums, where a reciprocal would fail first.
    if (n % 2 == 0) {
      for (auto& q : p)
        q.A = uint8_t(255 - rng() % 4);
    }
    sBGRA d{};
    Average4Pixels(&d, &p[0], &p[1], &p[2], &p[3]);
    const uint32_t sa = uint32_t{p[0].A} + p[1].A + p[2].A + p[3].A;
    if (sa == 0) continue;
    auto sum = [&](int k) {
      uint32_t s = 0;
      for (auto& q : p)
        s += uint32_t(reinterpret_cast<const uint8_t*>(&q)[k]) * q.A;
      return s;
    };
    ASSERT_EQ(d.B, sum(0) / sa) << n;
    ASSERT_EQ(d.G, sum(1) / sa) << n;
    ASSERT_EQ(d.R, sum(2) / sa) << n;
    ASSERT_EQ(d.A, (sa + 3) >> 2) << n;
  }
}

TEST(ImkitScaleTTCRect, EvenAndOddBlocksWithMissingPixels) {
  TMTC src(4, 4);
  src.PixelFill(0xFF0000C8);  // B = 200
  TMTC dst(2, 2);
  dst.PixelFill(0x4D000000);  // alpha 77
  // Even blocks lie inside: 800 >> 2 = 200; plain keeps dst's alpha.
  ASSERT_TRUE(ScaleTTCRect(dst, src, sBox{0, 0, 2, 2}, false, false, false));
  EXPECT_EQ(Dump(dst), (Pixels{{0x4D0000C8, 0x4D0000C8}, {0x4D0000C8, 0x4D0000C8}}));
  // Odd columns and rows: (0, 0) has one source pixel, (1, 0) two, (1, 1) four.
  ASSERT_TRUE(ScaleTTCRect(dst, src, sBox{0, 0, 2, 2}, false, true, true));
  EXPECT_EQ(Dump(dst), (Pixels{{0x4D000032, 0x4D000064}, {0x4D000064, 0x4D0000C8}}));
  // Alpha-weighted: the missing pixels add alpha 0, so the colour stays and
  // alpha is (255 + 3) >> 2 = 64 at the corner, (510 + 3) >> 2 = 128 beside.
  ASSERT_TRUE(ScaleTTCRect(dst, src, sBox{0, 0, 2, 2}, true, true, true));
  EXPECT_EQ(Dump(dst), (Pixels{{0x400000C8, 0x800000C8}, {0x800000C8, 0xFF0000C8}}));
  // Only odd rows: the top row of blocks is half missing; the alphas of the
  // step before stay.
  ASSERT_TRUE(ScaleTTCRect(dst, src, sBox{0, 0, 2, 2}, false, false, true));
  EXPECT_EQ(Dump(dst), (Pixels{{0x40000064, 0x80000064}, {0x800000C8, 0xFF0000C8}}));
}

TEST(ImkitScaleTTCRect, ColumnPastTheLastAndClipping) {
  TMTC src;
  Load(src, {{0xFF000004, 0xFF000008, 0xFF000010}, {0xFF000004, 0xFF000008, 0xFF000010}});
  TMTC dst(2, 1);
  dst.PixelFill(0);
  // (1, 0) averages columns 2 and 3 of a 3-wide source: (16 + 16) >> 2 = 8.
  ASSERT_TRUE(ScaleTTCRect(dst, src, sBox{-5, -5, 20, 20}, false, false, false));
  EXPECT_EQ(Dump(dst), (Pixels{{0x00000006, 0x00000008}}));
  EXPECT_FALSE(ScaleTTCRect(dst, src, sBox{2, 0, 3, 1}, false, false, false));
  EXPECT_FALSE(ScaleTTCRect(dst, src, sBox{0, 0, 0, 1}, false, false, false));
}

TEST(ImkitScaleTTCRect, MatchesAverage4PixelsPixelByPixel) {
  for (uint32_t iter = 0; iter < 60; ++iter) {
    std::mt19937 rng(500 + iter);
    TMTC src(1 + int32_t(rng() % 30), 1 + int32_t(rng() % 30));
    RandomFill(src, rng);
    TMTC dst((src.Width() + 2) / 2, (src.Height() + 2) / 2);
    RandomFill(dst, rng);
    TMTC want(dst);
    const bool alpha = rng() & 1, oddX = rng() & 1, oddY = rng() & 1;
    ASSERT_TRUE(ScaleTTCRect(dst, src, sBox{0, 0, dst.Width(), dst.Height()}, alpha, oddX, oddY));
    const sBGRA zero{};
    const auto at = [&](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < src.Width() && y < src.Height() ? src.pixelAt(x, y) : &zero;
    };
    for (int32_t y = 0; y < want.Height(); ++y) {
      for (int32_t x = 0; x < want.Width(); ++x) {
        const int32_t sx = 2 * x - oddX, sy = 2 * y - oddY;
        (alpha ? Average4Pixels : Average4PixelsPlain)(
            want.pixelAt(x, y), at(sx, sy), at(sx + 1, sy), at(sx, sy + 1), at(sx + 1, sy + 1));
      }
    }
    ASSERT_EQ(Dump(dst), Dump(want)) << "iteration " << iter;
  }
}

// ---------------------------------------------------------------------------
// Free-transform samplers

TEST(ImkitSamplers, ScaleTMTCToBufferStoresOrComposites) {
  TMTC src;
  Load(src, {{0xFF000064, 0xFFC80000}});  // B = 100 | R = 200
  sBGRA out{};
  // [0.5, 1.5) x [0, 1) over an empty out: B = (0.5*100*255) / 255 = 50,
  // R = 100, alpha 255 / 1.
  ASSERT_TRUE(ScaleTMTCToBuffer(&out, src, sFRect{0.5f, 0.0f, 1.5f, 1.0f}));
  EXPECT_EQ(out.all, 0xFF640032u);
  // x1 and y1 beyond the image are limited to it: [1, 2) x [0, 1).
  out.all = 0;
  ASSERT_TRUE(ScaleTMTCToBuffer(&out, src, sFRect{1.0f, 0.0f, 7.0f, 3.0f}));
  EXPECT_EQ(out.all, 0xFFC80000u);
  // Composited over an opaque out: a = 128, B = 100 * 127 / 255 + 200 * 128
  // / 255 + 0.001 = 49.80 + 100.39 = 150.19, A = 128 + 127 + 0.001 = 255.
  TMTC half;
  Load(half, {{0x800000C8}});
  out.all = 0xFF000064;
  ASSERT_TRUE(ScaleTMTCToBuffer(&out, half, sFRect{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ(out.all, 0xFF000096u);
  // A transparent footprint, an empty one and one outside change nothing.
  TMTC clear;
  Load(clear, {{0x00FFFFFF}});
  out.all = 0x12345678;
  EXPECT_FALSE(ScaleTMTCToBuffer(&out, clear, sFRect{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_FALSE(ScaleTMTCToBuffer(&out, src, sFRect{1.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_FALSE(ScaleTMTCToBuffer(&out, src, sFRect{-3.0f, 0.0f, -1.0f, 1.0f}));
  EXPECT_FALSE(ScaleTMTCToBuffer(&out, src, sFRect{std::nanf(""), 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ(out.all, 0x12345678u);
}

TEST(ImkitSamplers, SixtyFourthsWithAndWithoutMask) {
  TMTC src;
  Load(src, {{0xFF000065, 0xFFC90000}});  // B = 101 | R = 201
  TChannel mask;
  Load(mask, {{255, 0}});
  sBGRA out{};
  // [32, 96) x [0, 64): half of each pixel, 2048 each. B = 101/2 = 50.5 and
  // R = 100.5 round to even: 50 and 100; alpha 255.
  ASSERT_TRUE(ScaleTMTCToBufferEx(&out, src, sRect{32, 0, 96, 64}));
  EXPECT_EQ(out.all, 0xFF640032u);
  // Masked: pixel 1 counts with alpha 0. Colour of pixel 0, alpha
  // 2048 * 255 / 4096 = 127.5, rounded to even: 128.
  ASSERT_TRUE(ScaleTMTCWithChannel(&out, src, mask, sRect{32, 0, 96, 64}));
  EXPECT_EQ(out.all, 0x80000065u);
  // Inside one pixel: a copy with alpha A * m div 255 (200 * 128 / 255 = 100).
  TMTC one;
  Load(one, {{0xC8102030}});
  TChannel m128;
  Load(m128, {{128}});
  ASSERT_TRUE(ScaleTMTCWithChannel(&out, one, m128, sRect{10, 10, 20, 20}));
  EXPECT_EQ(out.all, 0x64102030u);
  // Alpha sum 0: out unchanged.
  TChannel m0;
  Load(m0, {{0, 0}});
  out.all = 0x12345678;
  EXPECT_FALSE(ScaleTMTCWithChannel(&out, src, m0, sRect{0, 0, 128, 64}));
  EXPECT_FALSE(ScaleTMTCToBufferEx(&out, src, sRect{200, 0, 300, 64}));  // outside
  EXPECT_FALSE(ScaleTMTCToBufferEx(&out, src, sRect{10, 0, 10, 64}));    // empty
  EXPECT_EQ(out.all, 0x12345678u);
  // Clipped to the image: [-64, 64) keeps only pixel 0, the area is that of
  // the clipped footprint.
  ASSERT_TRUE(ScaleTMTCToBufferEx(&out, src, sRect{-64, -64, 64, 64}));
  EXPECT_EQ(out.all, 0xFF000065u);
}

TEST(ImkitSamplers, RawRowsColumnsAndBlocks) {
  // B = 0, 100, 200 along a row, all opaque; a second row of 0.
  const sBGRA px[6] = {Px(0, 0, 0, 255), Px(100, 0, 0, 255), Px(200, 0, 0, 255),
                       Px(0, 0, 0, 255), Px(0, 0, 0, 255),   Px(0, 0, 0, 255)};
  sBGRA out{};
  // [32, 160): 32, 64 and 32 64ths: (6400 + 6400) / 128 = 100.
  ASSERT_TRUE(ScalePixelsToBuffer(&out, px, sRect{32, 0, 160, 0}));
  EXPECT_EQ(out.all, 0xFF000064u);
  // Down column 1 (stride 3): [0, 128) rows weigh 64 each: 50.
  ASSERT_TRUE(ScalePixelsToBuffer2(&out, px + 1, 3, sRect{0, 0, 0, 128}));
  EXPECT_EQ(out.all, 0xFF000032u);
  // Block [64, 192) x [0, 96): row 0 weighs 64, row 1 32; columns 1 and 2.
  // (64*64*100 + 64*64*200) / (64*96*2) = 100.
  ASSERT_TRUE(ScalePixelsToBuffer3(&out, px, 3, sRect{64, 0, 192, 96}));
  EXPECT_EQ(out.all, 0xFF000064u);
  // Inside one pixel: the pixel.
  ASSERT_TRUE(ScalePixelsToBuffer3(&out, px, 3, sRect{150, 10, 160, 20}));
  EXPECT_EQ(out.all, 0xFF0000C8u);
}

TEST(ImkitSamplers, ChannelAverageRoundsToEvenAndSkipsZero) {
  TChannel ch;
  Load(ch, {{0, 100, 1, 2}, {200, 255, 3, 2}});
  const struct {
    sRect r;
    bool ok;
    int want;
  } cases[] = {
      {{0, 0, 128, 128}, true, 139},   // (0 + 100 + 200 + 255) / 4 = 138.75
      {{128, 0, 256, 64}, true, 2},    // (1 + 2) / 2 = 1.5 -> 2
      {{192, 0, 256, 128}, true, 2},   // (2 + 2) / 2
      {{128, 64, 256, 128}, true, 2},  // (3 + 2) / 2 = 2.5 -> 2
      {{0, 0, 64, 64}, false, 7},      // sum 0: unchanged
      {{0, 0, 32, 32}, false, 7},     {{300, 0, 400, 64}, false, 7},  // outside
  };
  for (const auto& c : cases) {
    uint8_t out = 7;
    EXPECT_EQ(ScaleChannelToBuffer(out, ch, c.r), c.ok);
    EXPECT_EQ(out, c.want) << c.r.x0 << " " << c.r.y0;
  }
}

}  // namespace
}  // namespace imkit_test
