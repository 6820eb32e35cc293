/*
 * Checks the colour-adjustment filters in two ways: each table builder in detail (levels, colour
 * balance, brightness and contrast, posterize, threshold, invert, grayscale, hue and saturation)
 * is compared entry by entry with a long double transcription of its formula, and the filters are
 * run on SAlgoLayer fixtures. RefByteToFixed and RefLevelsMap give the expected 16.16 levels
 * values, and LevelsRec packs a levels setting into the six LDATA words that LevelsTable and
 * FilterLevels4 read. The layer tests cover edge cases, banded runs against the pixel-by-pixel
 * references, the older hue and saturation's fixed-point path, and a false result when memory runs
 * out.
 */
#include "main/filters/colorAdjust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/raster/color.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"

namespace {

using filtertest::FloatWord;
using filtertest::SAlgoLayer;
using filtertest::Word;
using LD = long double;

// ---- The formulas once more, written out in long double as they read.

int32_t Trunc255(LD v) { return v <= 0 ? 0 : (v >= 255 ? 255 : int32_t(std::trunc(v))); }

// Byte to 16.16 with rounding, capped at 65536: 255 gives 255 * 257.0039 + 0.5, truncated to
// 65536, and 128 gives 32896.5 + 0.5, truncated to 32897.
int32_t RefByteToFixed(int32_t v) {
  return std::min<int32_t>(int32_t(std::trunc(v * (65536.0L / 255.0L) + 0.5L)), 65536);
}

// Maps a 16.16 input through one channel's levels. It places x between input black and white,
// bends it by gamma (a power curve, or with mid two straight segments), then scales it between
// output black and white.
int32_t RefLevelsMap(int32_t x, int32_t lo8, int32_t g8, int32_t hi8, int32_t olo8, int32_t ohi8,
                     bool mid) {
  const int64_t lo = RefByteToFixed(lo8), hi = RefByteToFixed(hi8);
  // The gamma byte in 16.16: 100 * 655.36 is 65536, an exponent of 1, and 199 gives 130417.
  const int64_t gamma = int64_t(std::trunc(g8 * 655.36L + 0.5L));
  int64_t h;
  // Equal input black and white give a step at that value, so the division below is never reached
  // with a zero width.
  if (lo == hi) {
    h = x < lo ? 0 : 65536;
  } else {
    // Rounded to nearest. Inputs outside black..white give t below 0 or above 65536, which only
    // the power branch clamps here.
    int64_t t = int64_t(std::nearbyint(LD(x - lo) / LD(hi - lo) * 65536));
    if (!mid) {
      t = std::clamp<int64_t>(t, 0, 65536);
      // Base and exponent pass through float before widening, so the reference rounds them as a
      // float computation would.
      const float k = 1.0f / 65536;
      // Gammas above 1.0 use the mirrored curve 1 - (1 - t)^(2 - g): for byte 199 the exponent is
      // (131072 - 130417) / 65536, about 0.01.
      if (gamma <= 65536)
        h = int64_t(std::trunc(std::pow(LD(float(t) * k), LD(float(gamma) * k)) * 65536));
      else
        h = 65536 - int64_t(std::trunc(
                        std::pow(LD(float(65536 - t) * k), LD(float(131072 - gamma) * k)) * 65536));
    } else {
      // The input that maps to half output, half of gamma rounded up; gamma 65536 gives m = 32768.
      // Below m, t / 2 is scaled by 1 / m; above it, 32768 is added to (t - m) / 2 scaled by 1 /
      // (65536 - m).
      const int64_t m = (gamma + 1) >> 1;
      if (m < t)
        h = int64_t(std::nearbyint(LD(((t - m) * 32768) >> 16) / LD(65536 - m) * 65536)) + 32768;
      else
        h = int64_t(std::nearbyint(LD((t * 32768) >> 16) / LD(m) * 65536));
    }
  }
  // Needed for mid mode, whose unclamped t can push h outside 0..65536.
  h = std::clamp<int64_t>(h, 0, 65536);
  // Output white may lie below output black, as in the fourth record; the negative product then
  // maps downwards and the final clamp keeps it inside 0..65536.
  const int64_t olo = RefByteToFixed(olo8), ohi = RefByteToFixed(ohi8);
  return int32_t(std::clamp<int64_t>(olo + ((h * (ohi - olo)) >> 16), 0, 65536));
}

// One levels setting. The fields are input black, gamma, input white, output black and output
// white, each for composite, red, green and blue.
struct LevelsRec {
  uint8_t v[5][4];  // [field][composite, red, green, blue]
  bool mid;
  // Field f becomes word f with its four channel bytes in b0..b3, and word 5 holds the mid flag as
  // 0 or 1.
  void Words(LDATA w[6]) const {
    for (int32_t f = 0; f < 5; ++f) {
      w[f].b0 = v[f][0];
      w[f].b1 = v[f][1];
      w[f].b2 = v[f][2];
      w[f].b3 = v[f][3];
    }
    w[5].all = mid ? 1 : 0;
  }
};

TEST(ColorAdjustTables, LevelsFollowTheFormulas) {
  // The first record is the identity. The second and third share values in both modes. The fourth
  // has output black above output white and gammas 1 and 199. The fifth has composite input black
  // 200 above input white 30.
  const LevelsRec recs[] = {
      {{{0, 0, 0, 0}, {100, 100, 100, 100}, {255, 255, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}},
       false},
      {{{10, 20, 0, 5}, {60, 140, 100, 199}, {240, 200, 255, 90}, {5, 0, 30, 0}, {250, 255, 200, 255}},
       false},
      {{{10, 20, 0, 5}, {60, 140, 100, 199}, {240, 200, 255, 90}, {5, 0, 30, 0}, {250, 255, 200, 255}},
       true},
      {{{0, 0, 0, 0}, {1, 199, 37, 163}, {255, 128, 129, 254}, {255, 0, 0, 10}, {0, 255, 128, 11}},
       true},
      {{{200, 0, 0, 0}, {150, 100, 100, 100}, {30, 255, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}},
       false},
  };
  for (const LevelsRec& r : recs) {
    LDATA w[6];
    r.Words(w);
    TColorTable t;
    detail::LevelsTable(w, t);
    for (int32_t i = 0; i < 256; ++i) {
      const int32_t x = RefByteToFixed(i);
      int32_t expect[3];
      for (int32_t c = 1; c <= 3; ++c) {
        const auto map = [&](int32_t k, int32_t v) {
          return RefLevelsMap(v, r.v[0][k], r.v[1][k], r.v[2][k], r.v[3][k], r.v[4][k], r.mid);
        };
        // The composite curve is applied to each channel curve's result, not the other way round.
        const int32_t z = map(0, map(c, x));
        // Back to a byte with rounding: 65536 * 255 / 65536 + 0.5 truncates to 255, and the min
        // keeps any larger value at 255.
        expect[c - 1] = std::min<int32_t>(int32_t(std::trunc(z * (255.0L / 65536) + 0.5L)), 255);
      }
      ASSERT_EQ(t[size_t(i)].R, expect[0]) << i;
      ASSERT_EQ(t[size_t(i)].G, expect[1]) << i;
      ASSERT_EQ(t[size_t(i)].B, expect[2]) << i;
      // The alpha column of every table holds its own index.
      ASSERT_EQ(t[size_t(i)].A, i);
    }
  }
}

TEST(ColorAdjustTables, LevelsEdgeCases) {
  LDATA w[6];
  TColorTable t;
  for (bool mid : {false, true}) {
    // Identity record: input 0..255, gamma 100, output 0..255, so all four bytes of entry i equal
    // i.
    LevelsRec{{{0, 0, 0, 0}, {100, 100, 100, 100}, {255, 255, 255, 255}, {0, 0, 0, 0},
               {255, 255, 255, 255}},
              mid}
        .Words(w);
    detail::LevelsTable(w, t);
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].all, 0x01010101u * uint32_t(i)) << mid;
  }
  // Midpoint with gamma 100: m = 32768, the input midpoint lands on 128.
  EXPECT_EQ(detail::LevelsCurve(32768, 0, detail::GammaToFixed(100), 65536, true), 32768);
  // 32768 * 255 / 65536 is 127.5, which rounds up to 128.
  EXPECT_EQ(detail::FixedToByte(32768), 128);
  // Input black equal to input white: a step at that value, no division.
  for (bool mid : {false, true}) {
    // Red has input black and white both at 90 with output 10..200, so red is a step; the
    // composite and the other channels stay identities.
    LevelsRec{{{0, 90, 0, 0}, {100, 100, 100, 100}, {255, 90, 255, 255}, {0, 10, 0, 0},
               {255, 200, 255, 255}},
              mid}
        .Words(w);
    detail::LevelsTable(w, t);
    // RefByteToFixed rises with its input, so x < lo holds exactly for i < 90.
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].R, i < 90 ? 10 : 200) << i;
    EXPECT_EQ(t[17].G, 17);
  }
  // A gamma byte outside the dialog's 1..199 is held to it (0 and 200 on
  // would divide by zero or raise 0 to a negative power).
  for (uint8_t g : {uint8_t(0), uint8_t(200), uint8_t(255)})
    for (bool mid : {false, true}) {
      LevelsRec{{{0, 0, 0, 0}, {g, g, g, g}, {255, 255, 255, 255}, {0, 0, 0, 0},
                 {255, 255, 255, 255}},
                mid}
          .Words(w);
      TColorTable held;
      detail::LevelsTable(w, t);
      // The table built from an out-of-range gamma must equal the one built from the nearest legal
      // byte: 0 goes to 1, and 200 and 255 go to 199.
      const uint8_t in = g == 0 ? 1 : 199;
      LevelsRec{{{0, 0, 0, 0}, {in, in, in, in}, {255, 255, 255, 255}, {0, 0, 0, 0},
                 {255, 255, 255, 255}},
                mid}
          .Words(w);
      detail::LevelsTable(w, held);
      for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].all, held[size_t(i)].all) << int(g);
    }
}

TEST(ColorAdjustTables, ColorBalanceFollowsTheFormula) {
  for (const float e : {1.0f, 0.5f, 2.0f, 0.73f, 1.61f}) {
    // Red uses exponent e, green 1 / e and blue 0.9 e, so one record bends the three channels
    // differently.
    const LDATA w[4] = {FloatWord(e), FloatWord(1.0f / e), FloatWord(e * 0.9f), Word(0)};
    TColorTable t;
    detail::ColorBalanceTable(w, t);
    for (int32_t i = 0; i < 256; ++i) {
      // The division is done in float first and widened afterwards.
      const LD x = float(i) / 255.0f;
      ASSERT_EQ(t[size_t(i)].R, Trunc255(std::pow(x, LD(w[0]._float)) * 255)) << e << " " << i;
      ASSERT_EQ(t[size_t(i)].G, Trunc255(std::pow(x, LD(w[1]._float)) * 255));
      ASSERT_EQ(t[size_t(i)].B, Trunc255(std::pow(x, LD(w[2]._float)) * 255));
      ASSERT_EQ(t[size_t(i)].A, i);
    }
    if (e == 1.0f)
      for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].R, i);
  }
}

TEST(ColorAdjustTables, BrightnessContrastFollowsTheFormulas) {
  // A positive value gives exponent 1 / (1 - 0.007 |x|) and a negative one gives 1 - 0.007 |x|:
  // 100 gives about 3.33, and -100 gives 0.3.
  const auto expo = [](int64_t x) {
    const float k = 1.0f - 0.007f * float(x < 0 ? -x : x);
    return x >= 0 ? 1.0f / k : k;
  };
  for (const auto& [b, c] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 0}, {10, 0}, {-37, 55}, {100, 100}, {-100, -100}, {45, -73}, {0, 99}}) {
    for (bool linear : {true, false}) {
      const LDATA w[4] = {Word(b), Word(c), Word(linear ? 1 : 0), Word(0)};
      TColorTable t;
      detail::BrightnessContrastTable(w, t);
      // The nonlinear path sums deltas. Brightness adds pow(x, expo(-b)) - x over all 256 entries,
      // and contrast adds a curve over each half: entries 0..127 with expo(c), and 128..255 with
      // expo(-c), both using x = k / 127.
      float D[256];
      for (int32_t i = 0; i < 256; ++i) {
        const float x = float(i) / 255.0f;
        D[i] = float(std::pow(LD(x), LD(expo(-b))) - x);
      }
      for (int32_t k = 0; k < 128; ++k) {
        const float x = float(k) / 127.0f;
        D[k] = float(LD(D[k]) + std::pow(LD(x), LD(expo(c))) - x);
        D[k + 128] = float(LD(D[k + 128]) + std::pow(LD(x), LD(expo(-c))) - x);
      }
      for (int32_t i = 0; i < 256; ++i) {
        int32_t v;
        if (linear) {
          // Linear contrast is the slope n / d. A negative c lowers n, so -100 gives 65536 +
          // (-6553550 / 100) = 1. A positive c lowers d, capped so d stays at least 1, and 100
          // gives d = 100, a slope of 655.36.
          int64_t n = 65536, d = 65536;
          if (c < 0)
            n = std::min<int64_t>(65536 + (int64_t(c) * 65536 + 50) / 100, 65536);
          else
            d = 65536 - std::min<int64_t>((int64_t(c) * 65436 + 50) / 100, 65535);
          // The slope pivots about 127 - b and then shifts by b + 127. With b = 10 and c = 0 this
          // is i + 20, which the check below uses.
          v = int32_t(std::clamp<int64_t>((int64_t(i + b - 127) * n) / d + b + 127, 0, 255));
        } else {
          // The deltas are fractions of full scale, so they are scaled by 255 before truncating
          // and clamping.
          v = Trunc255(i + LD(D[i]) * 255);
        }
        ASSERT_EQ(t[size_t(i)].B, v) << b << " " << c << " " << linear << " " << i;
        ASSERT_EQ(t[size_t(i)].G, v);
        ASSERT_EQ(t[size_t(i)].R, v);
        ASSERT_EQ(t[size_t(i)].A, i);
      }
      // With nothing set, the nonlinear path is the identity.
      if (b == 0 && c == 0 && !linear)
        for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].B, i);
      if (b == 10 && c == 0 && linear)
        for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].B, std::min(i + 20, 255));
    }
  }
}

// Posterize holds the level count k to 2..255 and maps i to ((i * k) / 255 * 255) / (k - 1),
// clamped. With k = 2, entries 0..127 give 0 and 128..254 give 255; 255 gives 510, clamped to 255.
TEST(ColorAdjustTables, PosterizeThresholdInvertGrayscale) {
  TColorTable t;
  detail::PosterizeTable(2, t);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].R, i < 128 ? 0 : 255) << i;
  detail::PosterizeTable(255, t);
  // With k = 255, i maps to i * 255 / 254 truncated: 254 gives 255, 253 gives 253, and 255 gives
  // 256, clamped to 255.
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].G, i == 254 ? 255 : i) << i;
  for (int32_t n : {-5, 2, 3, 7, 100, 254, 255, 1000}) {
    detail::PosterizeTable(n, t);
    const int32_t k = std::clamp(n, 2, 255);
    for (int32_t i = 0; i < 256; ++i)
      ASSERT_EQ(t[size_t(i)].B, std::clamp((((i * k) / 255) * 255) / (k - 1), 0, 255)) << n;
  }
  detail::ThresholdTable(1, t);
  // Threshold makes entries at or above the threshold white and those below black in R, G and B,
  // and keeps the index in alpha.
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].all, (i == 0 ? 0u : 0xFFFFFFu) | Cardinal(i) << 24);
  detail::ThresholdTable(255, t);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].R, i == 255 ? 255 : 0);
  detail::ThresholdTable(0, t);  // held to t = 0 as threshold 1
  EXPECT_EQ(t[1].R, 255);
  detail::InvertTable(t);
  // Invert stores 255 - i in each colour byte, and grayscale stores i in all four.
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].all, Cardinal(255 - i) * 0x010101u | Cardinal(i) << 24);
  detail::GrayscaleTable(t);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].all, Cardinal(i) * 0x01010101u);
}

TEST(ColorAdjustTables, HueSaturationTablesFollowTheFormulas) {
  struct Rec {
    int32_t h, s, l;
    bool mono, linear;
  };
  const Rec recs[] = {{30, 0, 0, false, false},   {-180, 40, -20, false, true},
                      {359, -60, 75, false, false}, {120, 100, 100, true, false},
                      {0, -100, -100, true, true},  {-1, 1, 1, false, false}};
  for (const Rec& r : recs)
    for (bool fixed : {false, true}) {
      // Word 3 packs monotone in bit 0 and linear in bit 8.
      const LDATA w[4] = {Word(r.h), Word(r.s), Word(r.l),
                          Word((r.mono ? 1 : 0) | (r.linear ? 0x100 : 0))};
      const detail::SHueSatRecord rec = detail::ReadHueSatRecord(w);
      // ReadHueSatRecord brings the hue into 0..359: -180 gives 180, and -1 gives 359.
      EXPECT_EQ(rec.h, (r.h + 360) % 360);
      EXPECT_EQ(rec.mono, r.mono);
      EXPECT_EQ(rec.linear, r.linear);
      detail::SHueSatTables t;
      detail::HueSaturationTables(rec, fixed, t);
      // With fixed set, every table value is in 16.16, 65536 times the integer value.
      const int64_t one = fixed ? 65536 : 1;
      const int32_t h = (r.h + 360) % 360;
      // Monotone gives a constant hue table; otherwise each hue is rotated by h modulo 360.
      for (int32_t i = 0; i < 360; ++i)
        ASSERT_EQ(t.hue[i], (r.mono ? h : (h + i) % 360) * one) << i;
      const int32_t as = std::abs(r.s);
      // Saturation entries: monotone is the constant s * 255 / 100, rounded and clamped at 0. A
      // negative s shrinks x by |s| percent. A positive s divides by 255 - |s| * 253 / 100: s =
      // 100 divides by 2, so i = 1 gives 128 and i of 2 or more clamps to 255.
      for (int32_t i = 0; i < 256; ++i) {
        const LD x = LD(i) * one;
        int64_t v = int64_t(i) * one;
        if (r.mono)
          v = std::clamp((r.s * 255 + 50) / 100, 0, 255) * one;
        else if (r.s < 0)
          v = int64_t(std::trunc(x - x * as / 100));
        else if (r.s > 0)
          v = int64_t(std::trunc(x / (255 - LD(as) * 253 / 100) * 255 + 0.5L));
        ASSERT_EQ(t.sat[i], std::clamp<int64_t>(v, 0, 255 * one)) << i;
      }
      // Linear lightness: a = |l| * 255 / 100 rounded, and entry i loses about i * a / 255,
      // gaining a when l > 0. So l = 100 makes every entry 255, and l = -100 makes every entry 0.
      const int32_t a = (std::abs(r.l) * 255 + 50) / 100;
      for (int32_t i = 0; i < 256; ++i) {
        const int32_t v = r.l == 0 ? i : i - (i * a + 127) / 255 + (r.l > 0 ? a : 0);
        ASSERT_EQ(t.linear[i], std::clamp(v, 0, 255));
      }
      // The lightness curve has two segments meeting at index P = 128 - l: 128 * (k / P)^e up to
      // P, then 128 + 127 * (k / Q)^b. With l = 0 both exponents are 1 and curve[k] is k; with l =
      // 100, P = 28 and e is about 3.33.
      const float b = 1.0f - 0.007f * float(std::abs(r.l)), e = 1.0f / b;
      const int32_t P = 128 - r.l, Q = r.l + 127;
      ASSERT_EQ(P + 1 + Q, 256);
      for (int32_t k = 0; k <= P; ++k)
        ASSERT_EQ(t.curve[k],
                  int64_t(std::trunc(std::pow(LD(float(k) / float(P)), LD(e)) * 128 * one)));
      for (int32_t k = 1; k <= Q; ++k)
        ASSERT_EQ(t.curve[P + k],
                  int64_t(std::trunc((std::pow(LD(float(k) / float(Q)), LD(b)) * 127 + 128) * one)));
    }
}

// Lightness beyond 128 wrote past the curve's 256 entries (and 128 divided 0
// by 0); a hue beyond -360..359 indexed outside the hue table. The record is
// held to the dialog's ranges: the tables equal those of the nearest record
// inside them.
TEST(ColorAdjustTables, HueSaturationRecordsOutsideTheRangesAreHeld) {
  struct Case {
    int32_t h, s, l;
    int32_t eh, es, el;
  };
  // The expected values show the hue wrapped modulo 360 (-361 gives 359, 100000 gives 280,
  // INT32_MIN gives 232) and saturation and lightness clamped to -100..100.
  const Case cases[] = {{0, 0, 128, 0, 0, 100},          {0, 0, -128, 0, 0, -100},
                        {0, 0, 5000, 0, 0, 100},          {0, 500, -5000, 0, 100, -100},
                        {-361, -101, 0, 359, -100, 0},    {100000, 0, 0, 280, 0, 0},
                        {INT32_MIN, INT32_MIN, INT32_MAX, 232, -100, 100}};
  for (const Case& c : cases)
    for (bool fixed : {false, true}) {
      const LDATA w[4] = {Word(c.h), Word(c.s), Word(c.l), Word(0)};
      const detail::SHueSatRecord r = detail::ReadHueSatRecord(w);
      EXPECT_EQ(r.h, c.eh);
      EXPECT_EQ(r.s, c.es);
      EXPECT_EQ(r.l, c.el);
      detail::SHueSatTables t;
      detail::HueSaturationTables(r, fixed, t);
      // The last entry is 128 + 127, so reaching 255 shows the curve was filled to its end.
      EXPECT_EQ(t.curve[255], fixed ? 255 * 65536 : 255);
    }
  // The filters run on such records (the sanitizer build watches the writes).
  for (int32_t l : {128, -128, 1000}) {
    SAlgoLayer A(20, 10, 4), B(20, 10, 4);
    // 725 wraps to hue 5 and the lightness is clamped to ±100, so A and B must come out pixel for
    // pixel alike.
    const LDATA w[4] = {Word(725), Word(0), Word(l), Word(0)};
    const LDATA held[4] = {Word(5), Word(0), Word(l > 0 ? 100 : -100), Word(0)};
    ASSERT_TRUE(FilterHueSaturation4(&A.p, w, kFltObj4Size));
    ASSERT_TRUE(FilterHueSaturation4(&B.p, held, kFltObj4Size));
    EXPECT_TRUE(filtertest::SamePixels(A.layer, B.layer, A.w, A.h));
    // The older filter is only required to succeed on the unheld record.
    ASSERT_TRUE(FilterHueSaturation4_Old(&A.p, w, kFltObj4Size));
  }
}

// ---- The filters on layers.

TEST(ColorAdjustFilters, EdgeCasesOnLayers) {
  {
    SAlgoLayer L(45, 40, 21);
    // Invert XORs only the colour bytes, so a second run restores the backup exactly.
    ASSERT_TRUE(FilterInvert4(&L.p, nullptr, 0));
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x)
        ASSERT_EQ(L.At(x, y), L.Before(x, y) ^ 0x00FFFFFFu) << x << "," << y;
    ASSERT_TRUE(FilterInvert4(&L.p, nullptr, 0));
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
  }
  {
    // Hue and saturation with every value neutral leaves the layer.
    SAlgoLayer L(33, 35, 22);
    L.SoftSelection(2);
    // Hue, saturation and lightness are 0 with the linear flag set; the new and the older filter
    // run one after the other on the same layer.
    const LDATA w[4] = {Word(0), Word(0), Word(0), Word(0x100)};
    ASSERT_TRUE(FilterHueSaturation4(&L.p, w, kFltObj4Size));
    ASSERT_TRUE(FilterHueSaturation4_Old(&L.p, w, kFltObj4Size));
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
  }
  {
    // Monotone with saturation 0: greys, lightness still applied; alpha kept.
    SAlgoLayer L(30, 20, 23);
    // Monotone with saturation 0 makes the saturation table all 0, so every pixel is grey;
    // lightness 30 must lift at least one grey above the lightness BGRToHSV reports for the
    // original.
    const LDATA w[4] = {Word(40), Word(0), Word(30), Word(1)};
    ASSERT_TRUE(FilterHueSaturation4(&L.p, w, kFltObj4Size));
    bool lighter = false;
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        const sBGRA c{.all = L.At(x, y)}, o{.all = L.Before(x, y)};
        ASSERT_TRUE(c.R == c.G && c.G == c.B) << x << "," << y;
        ASSERT_EQ(c.A, o.A);
        sHSL8 hsl;
        BGRToHSV(&o, hsl);
        lighter = lighter || c.R > hsl.l;
      }
    EXPECT_TRUE(lighter);
  }
  {
    // Grayscale and threshold: each pixel the grey of its luminance, both
    // threshold paths alike; partial coverage mixes, coverage 0 untouched.
    SAlgoLayer A(70, 66, 24), B(70, 66, 24);
    A.SoftSelection(5);
    B.SoftSelection(5);
    LDATA w = Word(128);
    ASSERT_TRUE(FilterThreshold4(&A.p, &w, kFltObj2Size));
    // Setting byte b1 to 1 selects the second threshold path, which must give the same pixels as
    // the first.
    w.b1 = 1;
    ASSERT_TRUE(FilterThreshold4(&B.p, &w, kFltObj2Size));
    EXPECT_TRUE(filtertest::SamePixels(A.layer, B.layer, A.w, A.h));
    SAlgoLayer G(70, 66, 24);
    G.SoftSelection(5);
    ASSERT_TRUE(FilterGrayscale4(&G.p, nullptr, 0));
    for (int32_t y = 0; y < G.h; ++y)
      for (int32_t x = 0; x < G.w; ++x) {
        const int32_t m = G.mask.getMaskValue(x, y);
        sBGRA e{.all = G.Before(x, y)};
        const int32_t l = GetLuminance(e);
        // The expected pixel is the luminance copied into R, G and B and mixed by the coverage m;
        // where m is 0 the pixel keeps its original value.
        if (m > 0) PixelPutCoverage(&e, Cardinal(l) * 0x010101u, Cardinal(m));
        ASSERT_EQ(G.At(x, y), e.all) << x << "," << y;
      }
  }
}

// Every filter of the family, banded, against its pixel-by-pixel run, on
// random layers with soft selections, odd rectangles and 1-pixel-wide ones, at
// 1, 2, 3 and 7 threads.
TEST(ColorAdjustFilters, BandsGiveTheReferencePixelsAtEveryThreadCount) {
  // The whole layer, an odd interior rectangle, a single column (77..78) and a single row
  // (65..66).
  const sRect rects[] = {{{0, 0, 150, 140}}, {{7, 63, 143, 129}}, {{77, 0, 78, 140}},
                         {{0, 65, 150, 66}}};
  LDATA lv[6];
  LevelsRec{{{10, 20, 0, 5}, {60, 140, 100, 199}, {240, 200, 255, 90}, {5, 0, 30, 0},
             {250, 255, 200, 255}},
            true}
      .Words(lv);
  // Records with a negative hue, with the linear flag, and with monotone and hue 200.
  const LDATA hs[3][4] = {{Word(-100), Word(35), Word(-40), Word(0)},
                          {Word(77), Word(-20), Word(60), Word(0x100)},
                          {Word(200), Word(50), Word(10), Word(1)}};
  for (const sRect& r : rects)
    for (bool soft : {false, true}) {
      // Each run gets a fresh layer with seed 31, an optional soft selection and the rectangle as
      // dstRect; the last callback asserts that every pixel outside the rectangle is unchanged.
      const auto check = [&](const char* what, auto run, auto ref) {
        SCOPED_TRACE(std::string(what) + " rect " + std::to_string(r.x0) + "," +
                     std::to_string(r.y0) + " soft " + std::to_string(soft));
        filtertest::ExpectBandsMatchReference(
            [&] {
              auto L = std::make_unique<SAlgoLayer>(150, 140, 31);
              if (soft) L->SoftSelection(9);
              L->p.dstRect = r;
              return L;
            },
            [&](SAlgoLayer& A) { return run(A.p); }, [&](SAlgoLayer& B) { return ref(B.p); },
            [&](const SAlgoLayer& A) {
              for (int32_t y = 0; y < A.h; ++y)
                for (int32_t x = 0; x < A.w; ++x)
                  if (x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1) {
                    ASSERT_EQ(A.At(x, y), A.Before(x, y)) << "outside at " << x << "," << y;
                  }
            });
      };
      check(
          "levels", [&](sFlt4Params& p) { return FilterLevels4(&p, lv, kFltObj6Size); },
          [&](sFlt4Params& p) { return detail::FilterLevels4Reference(&p, lv, kFltObj6Size); });
      check(
          "grayscale", [&](sFlt4Params& p) { return FilterGrayscale4(&p, nullptr, 0); },
          [&](sFlt4Params& p) { return detail::FilterGrayscale4Reference(&p, nullptr, 0); });
      for (const auto& w : hs)
        check(
            "hue", [&](sFlt4Params& p) { return FilterHueSaturation4(&p, w, kFltObj4Size); },
            [&](sFlt4Params& p) {
              return detail::FilterHueSaturation4Reference(&p, w, kFltObj4Size);
            });
    }
}

// The older hue and saturation against its own transcription: in place, the
// 16.16 conversion, mixed by PixelPutCoverage.
TEST(ColorAdjustFilters, OlderHueSaturationConvertsInFixedPoint) {
  for (int32_t linear : {0, 0x100}) {
    SAlgoLayer L(40, 34, 41);
    L.SoftSelection(1);
    const LDATA w[4] = {Word(-45), Word(30), Word(-25), Word(linear)};
    const detail::SHueSatRecord r = detail::ReadHueSatRecord(w);
    detail::SHueSatTables t;
    // The older filter indexes the tables with 16.16 HSL values shifted right by 16, so the fixed
    // tables are built.
    detail::HueSaturationTables(r, true, t);
    ASSERT_TRUE(FilterHueSaturation4_Old(&L.p, w, kFltObj4Size));
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        sBGRA e{.all = L.Before(x, y)};
        const int32_t m = L.mask.getMaskValue(x, y);
        if (m > 0) {
          sHSLFix hsl;
          ColorToHSL(e, hsl);
          hsl.h = t.hue[hsl.h >> 16];
          hsl.s = t.sat[hsl.s >> 16];
          // The lightness curve is used only without the linear flag; with it, the linear table is
          // applied per channel after converting back to colour.
          if (!linear) hsl.l = t.curve[hsl.l >> 16];
          sBGR o;
          HSLToColor(hsl, o);
          if (linear) o = sBGR{t.linear[o.B], t.linear[o.G], t.linear[o.R]};
          // The colour is packed as R << 16 | G << 8 | B and mixed into the original by coverage
          // m.
          PixelPutCoverage(&e, Cardinal(o.R) << 16 | Cardinal(o.G) << 8 | o.B, Cardinal(m));
        }
        ASSERT_EQ(L.At(x, y), e.all) << x << "," << y;
      }
  }
}

// Memory running out inside a filter (here: in the weight of one pixel of a
// lower band) ends the filter with false on every thread count; nothing is
// thrown through it, and the core restores the layer from its copy.
TEST(ColorAdjustFilters, AllocationFailureInsideAFilterAnswersFalse) {
  LDATA lv[6];
  LevelsRec{{{0, 0, 0, 0}, {100, 100, 100, 100}, {200, 255, 255, 255}, {0, 0, 0, 0},
             {255, 255, 255, 255}},
            false}
      .Words(lv);
  const LDATA hs[4] = {Word(30), Word(10), Word(5), Word(0)};
  const LDATA th = Word(128);
  for (int32_t threads : {1, 3}) {
    // One and three threads are run. The weight callback is swapped for WeightOutOfMemory, so each
    // filter, and CopySourceToLayer, must answer false instead of throwing.
    platform::BandPool pool(threads);
    SAlgoLayer L(20, 140, 61);
    L.p.fnEffectMask = &filtertest::WeightOutOfMemory;
    L.p.pool = &pool;
    EXPECT_FALSE(FilterLevels4(&L.p, lv, kFltObj6Size));
    EXPECT_FALSE(FilterHueSaturation4(&L.p, hs, kFltObj4Size));
    EXPECT_FALSE(FilterHueSaturation4_Old(&L.p, hs, kFltObj4Size));
    EXPECT_FALSE(FilterThreshold4(&L.p, &th, kFltObj2Size));
    EXPECT_FALSE(FilterInvert4(&L.p, nullptr, 0));
    EXPECT_FALSE(FilterGrayscale4(&L.p, nullptr, 0));
    EXPECT_FALSE(CopySourceToLayer(&L.p, nullptr, 0));
  }
}

}  // namespace
