/*
 * Checks the bilinear samplers in their seven forms, the two-point samplers, the reciprocal
 * divider and the positive float modulo against fixed expected colours. Points are 16.16 fixed
 * point: the high half picks the column or row, the low 16 bits are the fraction towards the next
 * one. Sample maps one enum value to its sampler so a table row can list every form that must give
 * the same colour, and Fill loads a row-major pixel list into an image before each case. The
 * tables split the forms that let a channel of 256 wrap to 0 from those that saturate it to 255.
 */
#include "main/filters/filterSamplers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/filters/algoFixture.h"

namespace filter_samplers_test {
namespace {

// Each enumerator names one sampler form; int(v) in a failure message prints its position in this
// list.
enum class V { Clamp, Clamp2, Wrap, Wrap2, Pow2, Pow2_2, Pow2_3 };

sBGRA Sample(V v, const TMTC& img, uint32_t x, uint32_t y) {
  switch (v) {
    case V::Clamp: return SampleBilinearClamp(img, x, y);
    case V::Clamp2: return SampleBilinearClamp2(img, x, y);
    case V::Wrap: return SampleBilinearWrap(img, x, y);
    case V::Wrap2: return SampleBilinearWrap2(img, x, y);
    case V::Pow2: return SampleBilinearWrapPow2(img, x, y);
    case V::Pow2_2: return SampleBilinearWrapPow2_2(img, x, y);
    case V::Pow2_3: return SampleBilinearWrapPow2_3(img, x, y);
  }
  // Reached only when v holds a value outside the enumerators; an all-zero colour then comes back.
  return sBGRA{};
}

// px must hold at least Width * Height entries, row by row: index y * Width + x, so {a, b, c, d}
// on a 2 x 2 image puts c at (0, 1).
void Fill(TMTC& img, const std::vector<uint32_t>& px) {
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x)
      img.pixelAt(x, y)->all = px[size_t(y * img.Width() + x)];
}

// Packed pixel words as read through .all: alpha in the top byte, then red, green and blue.
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kClear = 0u;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite100 = 0x64FFFFFFu;  // white at alpha 100
constexpr uint32_t kNone = 0x00FFFFFFu;      // no contribution

// One table row: image size and pixels, a 16.16 sample point, the forms to try and the colour all
// of them must give.
struct SOneCase {
  const char* what;
  int32_t w, h;
  std::vector<uint32_t> px;
  uint32_t x, y;
  std::vector<V> variants;
  uint32_t expected;
};

// kInteger leaves out Pow2_3, which the premultiplied case checks on its own; kWrapping and
// kSaturating split the rest by how a channel of 256 is stored.
const std::vector<V> kAll{V::Clamp, V::Clamp2, V::Wrap, V::Wrap2, V::Pow2, V::Pow2_2, V::Pow2_3};
const std::vector<V> kInteger{V::Clamp, V::Clamp2, V::Wrap, V::Wrap2, V::Pow2, V::Pow2_2};
const std::vector<V> kWrapping{V::Clamp, V::Wrap, V::Pow2};
const std::vector<V> kSaturating{V::Clamp2, V::Wrap2, V::Pow2_2};

TEST(FilterSamplers, OnePointRoundingCases) {
  const std::vector<uint32_t> four{0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
  // (2u << 16) is column 2 of a 2-wide image and 0xFFFFFFFF is row 65535, both outside, so every
  // form gives kNone; (1u << 16) | 0xFFFF on the last column or row shows where the next pixel
  // comes from: itself for clamp, index 0 for wrap.
  const std::vector<SOneCase> cases{
      {"fraction 0 on an opaque pixel gives the pixel", 2, 2, four, 1u << 16, 1u << 16, kAll,
       0xFFA0B0C0u},
      {"fraction 0 at the origin", 2, 2, four, 0, 0, kAll, 0xFF102030u},
      {"fraction 0xFFFF moves the whole weight to the next pixel", 2, 1, {kBlack, kWhite},
       0xFFFFu, 0, kAll, kWhite},
      {"fraction one half leans right: 2049 of 4096", 2, 1, {kBlack, kWhite}, 0x8000u, 0,
       kInteger, 0xFF808080u},
      {"a transparent neighbourhood gives transparent white", 2, 2,
       {kClear, kClear, 0x00123456u, kClear}, 0x8000u, 0x8000u, kAll, kNone},
      {"opaque beside transparent keeps the colour, lowers alpha", 2, 1, {kRed, kClear}, 0x4000u,
       0, kInteger, 0xBFFF0000u},
      {"below half alpha the rounding term lifts red to 256, which wraps", 2, 1, {kRed, kClear},
       0x8000u, 0, kWrapping, 0x7F000101u},
      {"the same saturates", 2, 1, {kRed, kClear}, 0x8000u, 0, kSaturating, 0x7FFF0101u},
      {"white at alpha 100: channels of 256 wrap to 0", 2, 2,
       {kWhite100, kWhite100, kWhite100, kWhite100}, 0x8000u, 0x8000u, kWrapping, 0x64000000u},
      {"white at alpha 100 saturates", 2, 2, {kWhite100, kWhite100, kWhite100, kWhite100},
       0x8000u, 0x8000u, kSaturating, 0x64FFFFFFu},
      {"white at alpha 100 premultiplied", 2, 2, {kWhite100, kWhite100, kWhite100, kWhite100},
       0, 0, {V::Pow2_3}, 0x64636363u},
      {"last column: the clamp reads the last column again", 2, 1, {kBlue, kGreen},
       (1u << 16) | 0xFFFFu, 0, {V::Clamp, V::Clamp2}, kGreen},
      {"last column: the wrap reads column 0", 2, 1, {kBlue, kGreen}, (1u << 16) | 0xFFFFu, 0,
       {V::Wrap, V::Wrap2, V::Pow2, V::Pow2_2, V::Pow2_3}, kBlue},
      {"last row: the clamp reads the last row again", 1, 2, {kBlue, kGreen}, 0,
       (1u << 16) | 0xFFFFu, {V::Clamp, V::Clamp2}, kGreen},
      {"last row: the wrap reads row 0", 1, 2, {kBlue, kGreen}, 0, (1u << 16) | 0xFFFFu,
       {V::Wrap, V::Wrap2, V::Pow2, V::Pow2_2, V::Pow2_3}, kBlue},
      {"a column outside the image is not sampled", 2, 2, four, 2u << 16, 0, kAll, kNone},
      {"a row outside the image is not sampled", 2, 2, four, 0, 0xFFFFFFFFu, kAll, kNone},
  };
  // A fresh image per case, since the sizes differ; every listed variant is checked on the same
  // pixels.
  for (const SOneCase& c : cases) {
    TMTC img(c.w, c.h);
    Fill(img, c.px);
    for (V v : c.variants)
      EXPECT_EQ(Sample(v, img, c.x, c.y).all, c.expected)
          << c.what << " (variant " << int(v) << ")";
  }
}

// Two 16.16 points on a 2 x 1 image averaged into one colour. SampleTwoPoint wraps an overflowing
// channel and SampleTwoPoint2 saturates it; the saturating form is also run with the points
// swapped, which must not change the result.
TEST(FilterSamplers, TwoPointMeansAndOverflow) {
  struct SCase {
    const char* what;
    std::vector<uint32_t> px;  // 2 x 1
    uint32_t x1, x2;
    // Expected results of the wrapping and of the saturating form.
    uint32_t wrapping, saturating;
  };
  // 5u << 16 is column 5, outside the image, so that point weighs as transparent and halves the
  // alpha just as kClear does.
  const std::vector<SCase> cases{
      {"black and white: the mean, alpha full", {kBlack, kWhite}, 0, 1u << 16, 0xFF808080u,
       0xFF808080u},
      {"both points the same opaque pixel", {kRed, kWhite}, 0, 0, kRed, kRed},
      {"both points transparent", {kClear, kClear}, 0, 1u << 16, kNone, kNone},
      {"white at alpha 100 twice: 256 wraps, saturates to 255", {kWhite100, kWhite100}, 0,
       1u << 16, 0x64000000u, 0x64FFFFFFu},
      {"opaque and transparent: the colour kept, alpha halved", {kRed, kClear}, 0, 1u << 16,
       0x80000101u, 0x80FF0101u},
      {"a point outside counts as transparent", {kRed, kWhite}, 0, 5u << 16, 0x80000101u,
       0x80FF0101u},
  };
  for (const SCase& c : cases) {
    TMTC img(2, 1);
    Fill(img, c.px);
    EXPECT_EQ(SampleTwoPoint(img, c.x1, 0, c.x2, 0).all, c.wrapping) << c.what;
    EXPECT_EQ(SampleTwoPoint2(img, c.x1, 0, c.x2, 0).all, c.saturating) << c.what;
    EXPECT_EQ(SampleTwoPoint2(img, c.x2, 0, c.x1, 0).all, c.saturating) << c.what << " swapped";
  }
}

TEST(FilterSamplers, TwoPointIsTheHalvedSumOfBothBilinearSamples) {
  // Random pixels and fractions: the two-point sample of a point with itself
  // equals the one-point sample wherever the halved weights lose no bit.
  TMTC img(5, 4);
  // A fixed seed repeats the same pixels on every run; OR-ing 0xFF000000 keeps each pixel opaque.
  uint32_t s = 12345;
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      img.pixelAt(x, y)->all = filtertest::NextBits(s) | 0xFF000000u;
    }
  // The fractions have low bits clear or sit at the half, so halving the weights loses no bit.
  // Column 2 and row 1 keep both sample pixels inside the 5 x 4 image, so clamping never comes
  // into play.
  for (uint32_t fx : {0u, 0x10u, 0x7FF0u, 0x8000u, 0xFFF0u})
    for (uint32_t fy : {0u, 0x20u, 0x8000u}) {
      const uint32_t x = (2u << 16) | fx, y = (1u << 16) | fy;
      EXPECT_EQ(SampleTwoPoint2(img, x, y, x, y).all, SampleBilinearClamp2(img, x, y).all)
          << fx << " " << fy;
    }
}

// The samplers divide through a reciprocal with a correction: exactly the
// integer quotient, at the ends of the range and around every multiple.
TEST(FilterSamplers, ReciprocalDivisionIsTheIntegerQuotient) {
  // Powers of two and their neighbours around 2^23, 2^24 and 2^25, plus 1 and 0xFFFFFFFF, test the
  // correction at both ends of the 32-bit range.
  std::vector<uint32_t> divisors{1, 2, 3, 7, 255, 256, 65535, 8388607, 8388608, 8388609,
                                 16777215, 16777216, 16777217, 33554431, 0xFFFFFFFFu};
  uint32_t s = 99;
  for (int i = 0; i < 200; ++i) {
    filtertest::NextBits(s);
    // Shifting by the low four bits spreads the random divisors over many magnitudes; OR-ing 1
    // keeps each one nonzero and odd.
    divisors.push_back((s >> (s & 15)) | 1u);
  }
  for (uint32_t q : divisors) {
    const samplerdetail::SDivider div(q);
    std::vector<uint32_t> ns{0, 1, q - 1, q, q + 1, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u};
    // k * q with its neighbours probes just below, at and just above multiples of q; 0xFFFFFFFF /
    // q gives the largest multiple that still fits in 32 bits.
    for (uint64_t k : {2ull, 3ull, 255ull, 256ull, 257ull, 65536ull, 0xFFFFFFFFull / q}) {
      const uint64_t m = k * q;
      // The range check drops a neighbour below 0 or past 32 bits, such as m + 1 when q is 1 and m
      // is 0xFFFFFFFF.
      for (int64_t e : {-1, 0, 1})
        if (int64_t(m) + e >= 0 && m + e <= 0xFFFFFFFFull) ns.push_back(uint32_t(m + e));
    }
    for (int i = 0; i < 50; ++i) {
      ns.push_back(filtertest::NextBits(s));
    }
    // ASSERT leaves the test at the first wrong quotient instead of logging thousands of failures.
    for (uint32_t n : ns) ASSERT_EQ(div(n), n / q) << n << " / " << q;
  }
}

// Per the cases, b is brought into [0, a) by multiples of a, so -30 gives 330 and 725 gives 5; a
// NaN or infinite operand, or an a of 0 or below, gives 0.
TEST(FilterSamplers, FloatModPositive) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double a, b, r;
  } cases[] = {
      {360, -30, 330}, {360, 725, 5},   {360, 360, 0},   {360, -360, 0},     {360, 0, 0},
      {360, -720.5, 359.5}, {2.5, 7, 2}, {0, 5, 0},       {-360, 30, 0},      {360, nan, 0},
      {360, inf, 0},   {nan, 5, 0},     {inf, 5, 0},
  };
  for (const auto& c : cases) {
    const double r = FloatModPositive(c.a, c.b);
    EXPECT_EQ(r, c.r) << c.a << " " << c.b;
    // r == 0 admits the cases where a is 0 or negative and no result can lie below a.
    EXPECT_TRUE(r >= 0 && (r < c.a || r == 0)) << c.a << " " << c.b;
  }
}

// The sized wrapping forms on an image larger than the picture: the neighbour
// of the picture's last column is its column 0, as on an image of the
// picture's size; a size beyond the image's is the image's, and a point
// outside the picture contributes nothing.
TEST(FilterSamplers, WrapAtAPictureSmallerThanTheImage) {
  // big and same hold the same six pixels, and picture holds the first two of big's top row, so a
  // sized sample on big can be compared with a whole-image sample on picture or same.
  TMTC big(3, 2), picture(2, 1), same(3, 2);
  Fill(big, {kBlack, kWhite100, kRed, kGreen, kBlue, kWhite});
  Fill(same, {kBlack, kWhite100, kRed, kGreen, kBlue, kWhite});
  Fill(picture, {kBlack, kWhite100});
  // lastColumn is halfway past column 1, whose wrapping neighbour is column 0 in a 2-wide picture;
  // third is a quarter past column 2.
  const uint32_t lastColumn = (1u << 16) | 0x8000u, third = (2u << 16) | 0x4000u;
  const uint32_t lowerRow = (1u << 16) | 0x8000u;
  for (const bool saturating : {false, true}) {
    SCOPED_TRACE(saturating);
    const auto sized = [&](int32_t w, int32_t h, uint32_t x, uint32_t y) {
      return saturating ? SampleBilinearWrap2(big, w, h, x, y).all
                        : SampleBilinearWrap(big, w, h, x, y).all;
    };
    const auto whole = [&](const TMTC& img, uint32_t x, uint32_t y) {
      return Sample(saturating ? V::Wrap2 : V::Wrap, img, x, y).all;
    };
    EXPECT_EQ(sized(2, 1, lastColumn, 0x8000u), whole(picture, lastColumn, 0x8000u));
    // A size of 9 x 7, beyond big's 3 x 2, is cut to big's own size, so it must match the
    // whole-image sample.
    EXPECT_EQ(sized(9, 7, third, lowerRow), whole(same, third, lowerRow));
    EXPECT_EQ(sized(3, 2, third, lowerRow), whole(same, third, lowerRow));
    // third lies in column 2, outside a 2-wide picture, lowerRow in row 1, outside a 1-high one,
    // and a width of 0 or a negative height leaves no picture: each gives kNone.
    EXPECT_EQ(sized(2, 1, third, 0), kNone);
    EXPECT_EQ(sized(3, 1, 0, lowerRow), kNone);
    EXPECT_EQ(sized(0, 2, 0, 0), kNone);
    EXPECT_EQ(sized(3, -1, 0, 0), kNone);
  }
}

}  // namespace
}  // namespace filter_samplers_test
