#include "main/raster/color.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace {

sBGRA bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
  sBGRA p{};
  p.B = b;
  p.G = g;
  p.R = r;
  p.A = a;
  return p;
}

sBGRA rgb(uint8_t r, uint8_t g, uint8_t b) {
  return bgra(b, g, r);
}

constexpr int32_t kDeg = 65536;
constexpr int32_t F = 0xFF0000;

}  // namespace

// ---------------------------------------------------------------------------
// Luminance and distance

TEST(ColorLuminance, PrimariesGreysAndMixes) {
  struct Case {
    uint8_t r, g, b;
    int32_t luma;
  };
  // (R * 19595 + G * 38469 + B * 7472) >> 16, truncated: the primaries sum to 254.
  const Case cases[] = {
      {255, 0, 0, 76}, {0, 255, 0, 149},     {0, 0, 255, 29},     {255, 255, 255, 255},
      {0, 0, 0, 0},    {128, 128, 128, 128}, {200, 100, 50, 124}, {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const sBGRA p = rgb(c.r, c.g, c.b);
    EXPECT_EQ(GetLuminance(&p), c.luma) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(GetLuminance(p), c.luma);
    EXPECT_EQ(GetLuminanceRGB(c.r, c.g, c.b), c.luma);
  }
  // Alpha does not count.
  EXPECT_EQ(GetLuminance(bgra(0, 0, 255, 0)), 76);
  // No clamping: 300 * 19595 = 5878500, >> 16 = 89.
  EXPECT_EQ(GetLuminanceRGB(300, 0, 0), 89);
}

TEST(ColorDistance, SquaredRGBDistanceIgnoresAlpha) {
  EXPECT_EQ(ColorDistanceSq(bgra(10, 20, 30, 0), bgra(13, 16, 30, 255)), 9 + 16);
  EXPECT_EQ(ColorDistanceSq(rgb(0, 0, 0), rgb(255, 255, 255)), 3 * 255 * 255);
}

class PaletteSearch : public ::testing::Test {
 protected:
  const sBGR c{100, 100, 100};
  // 1 and 2 are equally near (distance 100); 3 and 4 are exact matches.
  std::vector<sBGRA> palette{bgra(0, 0, 0), bgra(110, 100, 100), bgra(90, 100, 100),
                             bgra(100, 100, 100, 0), bgra(100, 100, 100)};
};

TEST_F(PaletteSearch, NearestKeepsTheFirstOfEqualsAndStopsAtAnExactMatch) {
  EXPECT_EQ(FindNearestColor(c, palette.data(), 3), 1);
  EXPECT_EQ(FindNearestColor(c, palette.data(), 5), 3);
  EXPECT_EQ(FindNearestColor(c, palette.data() + 2, 3), 1);  // an exact match after a near entry
}

TEST_F(PaletteSearch, NearestOfAnEmptyOrNegativeCountIsZero) {
  EXPECT_EQ(FindNearestColor(c, palette.data(), 0), 0);
  EXPECT_EQ(FindNearestColor(c, palette.data(), -5), 0);
  EXPECT_EQ(FindNearestColor(c, nullptr, 0), 0);
  EXPECT_EQ(FindNearestColor(c, palette.data(), 1), 0);  // the only entry
}

TEST_F(PaletteSearch, NearestIndexIsNotCutToAByte) {
  std::vector<sBGRA> big(300, bgra(0, 0, 0));
  big[280] = bgra(99, 100, 100);
  EXPECT_EQ(FindNearestColor(c, big.data(), 300), 280);
}

TEST_F(PaletteSearch, FarthestKeepsTheFirstOfEquals) {
  const std::vector<sBGRA> p{bgra(100, 100, 100), bgra(0, 100, 100), bgra(200, 100, 100),
                             bgra(100, 0, 100)};
  EXPECT_EQ(FindFarthestColor(c, p.data(), 4), 1);  // 1, 2 and 3 all at 10000
  EXPECT_EQ(FindFarthestColor(c, palette.data(), 5), 0);
  EXPECT_EQ(FindFarthestColor(c, palette.data() + 3, 2), 0);  // all at distance 0
  EXPECT_EQ(FindFarthestColor(c, palette.data(), 0), 0);
  EXPECT_EQ(FindFarthestColor(c, palette.data(), -1), 0);
}

// ---------------------------------------------------------------------------
// Channel order and rows

TEST(ColorChannelOrder, SwapsExchangeBytesZeroAndTwo) {
  EXPECT_EQ(SwapRB(0x11223344u), 0x11443322u);
  EXPECT_EQ(SwapRB2(0x11223344u), 0x11443322u);
  Cardinal c = 0xFF0000FFu;
  SwapRBInPlace(c);
  EXPECT_EQ(c, 0xFFFF0000u);

  uint8_t b[3] = {1, 2, 3};
  uint8_t out[3] = {};
  RGBToBGR3(b, out);
  EXPECT_EQ(std::memcmp(out, "\x03\x02\x01", 3), 0);
  BGRToRGB3(b, b);  // in place
  EXPECT_EQ(std::memcmp(b, "\x03\x02\x01", 3), 0);
}

TEST(ColorRows, ExpandLeavesTheFourthByteAndTheRestUntouched) {
  const sBGR src[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  sBGRA dst[3] = {bgra(0xEE, 0xEE, 0xEE, 0x11), bgra(0xEE, 0xEE, 0xEE, 0x22),
                  bgra(0xEE, 0xEE, 0xEE, 0x33)};
  ExpandBGRToBGRA(dst, src, 2);
  EXPECT_EQ(dst[0].all, 0x11030201u);
  EXPECT_EQ(dst[1].all, 0x22060504u);
  EXPECT_EQ(dst[2].all, 0x33EEEEEEu);

  CopyPixelsSwapRB(dst + 2, src + 2, 1);  // the other name: no red-blue exchange either
  EXPECT_EQ(dst[2].all, 0x33090807u);

  ExpandBGRToBGRA(dst, src + 2, 0);
  ExpandBGRToBGRA(dst, src + 2, -1);
  EXPECT_EQ(dst[0].all, 0x11030201u);
}

TEST(ColorRows, PackDropsTheFourthByte) {
  const sBGRA src[2] = {bgra(1, 2, 3, 4), bgra(5, 6, 7, 8)};
  sBGR dst[3] = {{0, 0, 0}, {0, 0, 0}, {0xEE, 0xEE, 0xEE}};
  PackBGRAToBGR(dst, src, 2);
  EXPECT_EQ(std::memcmp(dst, "\x01\x02\x03\x05\x06\x07\xEE\xEE\xEE", 9), 0);
  PackBGRAToBGR(dst, src + 1, 0);
  EXPECT_EQ(dst[0].B, 1);
}

// ---------------------------------------------------------------------------
// HSL, integer form

TEST(ColorHSL8, ForwardCases) {
  struct Case {
    uint8_t r, g, b;
    sHSL8 hsl;
  };
  // Channels scaled by x * 257.0078125 truncated (255 -> 65536, 200 -> 51401,
  // 128 -> 32897, 100 -> 25700, 50 -> 12850).
  const Case cases[] = {
      {255, 0, 0, {0, 127, 255}},  // t = 65536 * 255 = $FF0000, l = t >> 17
      {0, 255, 0, {120, 127, 255}},   {0, 0, 255, {240, 127, 255}},
      {255, 0, 128, {330, 127, 255}},  // -32897 * 60 / 65536 = -30, + 360
      {200, 100, 50, {19, 125, 153}},  // 12850 * 60 / 38551 = 19 (not 20); 9830505 / 64251
      {255, 200, 200, {0, 227, 255}},  // t > $FFFFFF: 14135 * 255 / (131072 - 116937)
      {128, 128, 128, {0, 128, 0}},   {255, 255, 255, {0, 255, 0}},
      {0, 0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const sBGRA p = rgb(c.r, c.g, c.b);
    sHSL8 out{-1, -1, -1};
    BGRToHSL8(&p, out);
    EXPECT_EQ(out.h, c.hsl.h) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(out.l, c.hsl.l) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(out.s, c.hsl.s) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST(ColorHSL8, BackCases) {
  struct Case {
    sHSL8 hsl;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      // C = 255 * 254 * 32897 >> 23 = 254, lo = 0, hi = 254: red comes back as 254.
      {{0, 127, 255}, 254, 0, 0},
      // l > 127: c = 255 * 254, lo = 128 - 127 = 1, hi = 255, d = -127.
      {{0, 128, 255}, 255, 1, 1},
      // 120 * 1092 = 131040: sector 1, frac 65504, l - d' = (8323072 - 254 * 32736) >> 16 = 0.
      {{120, 127, 255}, 0, 254, 0},
      // 360 still falls in sector 5 (frac 65440).
      {{360, 127, 255}, 254, 0, 0},
      // 19 * 1092 = 20748; C = 38250 * 32897 >> 23 = 150; lo = 50, hi = 200;
      // d = (150 * (20748 - 32768)) >> 16 = -28.
      {{19, 125, 153}, 200, 97, 50},
      {{77, 90, 0}, 90, 90, 90},
  };
  for (const Case& c : cases) {
    uint8_t out[3] = {0xEE, 0xEE, 0xEE};
    HSL8ToBGR(c.hsl, out);
    EXPECT_EQ(out[2], c.r) << c.hsl.h << "," << c.hsl.l << "," << c.hsl.s;
    EXPECT_EQ(out[1], c.g) << c.hsl.h << "," << c.hsl.l << "," << c.hsl.s;
    EXPECT_EQ(out[0], c.b) << c.hsl.h << "," << c.hsl.l << "," << c.hsl.s;
  }
}

TEST(ColorHSL8, RoundTripIsNotExact) {
  // (200, 100, 50) -> (19, 125, 153) -> (200, 97, 50): the hue lost its fraction.
  const sBGRA p = rgb(200, 100, 50);
  sHSL8 hsl{};
  BGRToHSV(&p, hsl);  // the other subsystems' name for the same conversion
  uint8_t out[3] = {};
  HSVToBGR(hsl, out);
  EXPECT_EQ(out[0], 50);
  EXPECT_EQ(out[1], 97);
  EXPECT_EQ(out[2], 200);
}

TEST(ColorHSL8, HueOutsideTheSectorsWritesNothing) {
  for (int32_t h : {361, 400, -1}) {
    uint8_t out[3] = {1, 2, 3};
    HSL8ToBGR(sHSL8{h, 127, 255}, out);
    EXPECT_EQ(std::memcmp(out, "\x01\x02\x03", 3), 0) << h;
  }
}

// ---------------------------------------------------------------------------
// HSL, 16.16 forms

TEST(ColorHSL, GreyHasNoHueOrSaturationInEveryForm) {
  for (int v = 0; v < 256; ++v) {
    const uint8_t g = uint8_t(v);
    const sBGRA p = bgra(g, g, g, 0x5A);

    // The integer form scales x to floor(x * 257.0078125), which is 257x below
    // 128, and 257x * 255 >> 16 = x - 1: greys 1..127 come back one darker.
    const int32_t l8 = v >= 128 || v == 0 ? v : v - 1;
    sHSL8 h8{-1, -1, -1};
    BGRToHSL8(&p, h8);
    EXPECT_EQ(h8.h, 0);
    EXPECT_EQ(h8.s, 0);
    EXPECT_EQ(h8.l, l8) << v;
    uint8_t b8[3] = {};
    HSL8ToBGR(h8, b8);
    EXPECT_TRUE(b8[0] == l8 && b8[1] == l8 && b8[2] == l8) << v;

    sHSLFix hf{-1, -1, -1};
    ColorToHSL(p, hf);
    EXPECT_EQ(hf.h, 0);
    EXPECT_EQ(hf.s, 0);
    EXPECT_EQ(hf.l, v << 16);
    sBGR bf{};
    HSLToColor(hf, bf);
    EXPECT_TRUE(bf.B == g && bf.G == g && bf.R == g) << v;

    sHSLFix h2{-1, -1, -1};
    BGRToHSL(p.all, h2);
    EXPECT_EQ(h2.h, 0);
    EXPECT_EQ(h2.s, 0);
    EXPECT_EQ(h2.l, v << 16);
    uint8_t b2[3] = {};
    HSLToBGR(h2, b2);
    EXPECT_TRUE(b2[0] == g && b2[1] == g && b2[2] == g) << v;
  }
}

TEST(ColorHSLFix, ColorToHSLAndBackLosesALittle) {
  // Fractions (x << 16) / 255: 51400, 25700, 12850; diff 38550, sum 64250, m 32125.
  // s = round(0.6 * 65536) = 39322; h = round(65536 / 3) * 60 = 1310700 (just under 20 deg).
  sHSLFix hsl{};
  ColorToHSL(rgb(200, 100, 50), hsl);
  EXPECT_EQ(hsl.h, 1310700);
  EXPECT_EQ(hsl.l, 32125 * 255);
  EXPECT_EQ(hsl.s, 39322 * 255);
  // Back: L = 32125, S = 39322, m2 = 32125 * 104858 >> 16 = 51400, m1 = 12850;
  // R = m2 * 255 >> 16 = 199, G = (12850 + 12849) * 255 >> 16 = 99, B = 49.
  sBGR out{};
  HSLToColor(hsl, out);
  EXPECT_EQ(out.R, 199);
  EXPECT_EQ(out.G, 99);
  EXPECT_EQ(out.B, 49);
}

TEST(ColorHSLFix, PrimariesComeBackExactly) {
  struct Case {
    uint8_t r, g, b;
    int32_t h;
  };
  const Case cases[] = {{255, 0, 0, 0}, {0, 255, 0, 120 * kDeg}, {0, 0, 255, 240 * kDeg}};
  for (const Case& c : cases) {
    sHSLFix hsl{};
    ColorToHSL(rgb(c.r, c.g, c.b), hsl);
    EXPECT_EQ(hsl.h, c.h);
    EXPECT_EQ(hsl.l, 32768 * 255);
    EXPECT_EQ(hsl.s, F);
    sBGR out{};
    HSLToColor(hsl, out);
    EXPECT_TRUE(out.R == c.r && out.G == c.g && out.B == c.b) << int(c.r) << int(c.g);
  }
}

TEST(ColorHSLFix, HueFoldsIntoOneTurn) {
  const sHSLFix base{1310700, 32125 * 255, 39322 * 255};
  sBGR want{};
  HSLToColor(base, want);
  uint8_t wantRaw[3] = {};
  HSLToBGR(base, wantRaw);
  for (int32_t turn : {360 * kDeg, -360 * kDeg, 720 * kDeg}) {
    const sHSLFix hsl{base.h + turn, base.l, base.s};
    sBGR out{};
    HSLToColor(hsl, out);
    EXPECT_TRUE(out.R == want.R && out.G == want.G && out.B == want.B) << turn;
    uint8_t raw[3] = {};
    HSLToBGR(hsl, raw);
    EXPECT_EQ(std::memcmp(raw, wantRaw, 3), 0) << turn;
  }
}

TEST(ColorHSLFix, BGRToHSLKeepsBytesInPlace) {
  // Byte 0 (50) is taken as red: scaled x * 32897 >> 7 to 12850, 25700, 51401.
  // Byte 2 is the maximum: h = (round(-12850 / 38551 * 65536) + 4 * 65536) * 60
  // = (-21845 + 262144) * 60 = 14417940; s = round(38551 / 64251 * 65536) * 255.
  sHSLFix hsl{};
  BGRToHSL(0x00C86432u, hsl);
  EXPECT_EQ(hsl.h, 14417940);
  EXPECT_EQ(hsl.l, 32125 * 255);
  EXPECT_EQ(hsl.s, 39322 * 255);
  // Back: L = 32125, S = 39322, m1 = 12850, m2 = 51400; each byte one below
  // the input, in the same position.
  uint8_t out[3] = {};
  HSLToBGR(hsl, out);
  EXPECT_EQ(out[0], 49);
  EXPECT_EQ(out[1], 99);
  EXPECT_EQ(out[2], 199);
}

TEST(ColorHSLFix, SaturationPastFullIsClampedNotWrapped) {
  // L = 0.5, S = 2.0: m2 = 1.5, m1 = -0.5. Red would be 382 and green -128;
  // as bytes they would wrap to 126 and 128.
  const sHSLFix hsl{0, 0x7F8000, 0x1FE0000};
  sBGR out{};
  HSLToColor(hsl, out);
  EXPECT_EQ(out.R, 255);
  EXPECT_EQ(out.G, 0);
  EXPECT_EQ(out.B, 0);
  uint8_t raw[3] = {};
  HSLToBGR(hsl, raw);  // L = 32768, S = 131073 through x * 32897 >> 23
  EXPECT_EQ(raw[0], 255);
  EXPECT_EQ(raw[1], 0);
  EXPECT_EQ(raw[2], 0);
}

TEST(ColorHSLFix, HueToChannelSteps) {
  struct Case {
    int32_t h, value;
  };
  // m1 = 0, m2 = 1.0: rising over 0..60 deg, flat to 180, falling to 240, then m1.
  const Case cases[] = {
      {0, 0},          {30 * kDeg, 127}, {0x3C0000, 255}, {0xB3FFFF, 255},   {210 * kDeg, 127},
      {0xEFFFFF, 0},   {300 * kDeg, 0},  {360 * kDeg, 0}, {390 * kDeg, 127}, {-330 * kDeg, 127},
      {-90 * kDeg, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HueToChannel(0, 65536, c.h), c.value) << c.h;
  // m1 = 0.25, m2 = 0.75 at 30 deg: 16384 + 32768 * 30 / 60 = 32768 -> 127.
  EXPECT_EQ(HueToChannel(16384, 49152, 30 * kDeg), 127);
}

// ---------------------------------------------------------------------------
// Hue, chroma, luma

TEST(ColorHCY, Cases) {
  struct Case {
    sHCY v;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      // Chroma 0: the luma in all three bytes.
      {{123, 0, 77}, 77, 77, 77},
      // Sector 0, X = 0: o = Y - 0.2989 C = 0.27494; R = 170.11, G = B = 70.11.
      {{0, 100, 100}, 170, 70, 70},
      // Sector 1, X = 0.5, C = 0.4: o = 0.50196 - (0.5866 * 0.4 + 0.2989 * 0.2) = 0.20754;
      // G = 154.92, R = 103.92, B = 52.92.
      {{90, 102, 128}, 104, 155, 53},
      // o < 0 (sector 3, X = 1): largest = Y / (0.1145 + 0.5866) = 0.22374; B = G = 57.05.
      {{180, 60, 40}, 0, 57, 57},
      // o < 0 (sector 4, X = 0): B = Y / 0.1145 = 87.34.
      {{240, 255, 10}, 0, 0, 87},
  };
  for (const Case& c : cases) {
    uint8_t out[3] = {};
    HCYToBGR(out, c.v);
    EXPECT_EQ(out[2], c.r) << c.v.hue << "," << c.v.chroma << "," << c.v.luma;
    EXPECT_EQ(out[1], c.g) << c.v.hue << "," << c.v.chroma << "," << c.v.luma;
    EXPECT_EQ(out[0], c.b) << c.v.hue << "," << c.v.chroma << "," << c.v.luma;
  }
}

TEST(ColorHCY, TooMuchChromaIsReducedAndTheLumaKept) {
  // Hue 0, full chroma, luma 200: R + o would be 1.485. C := (1 - Y) / 0.7011 = 0.30766,
  // o := Y - 0.2989 C = 0.69236: R = 255, G = B = 176.55.
  uint8_t out[3] = {};
  HCYToBGR(out, sHCY{0, 255, 200});
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[1], 177);
  EXPECT_EQ(out[0], 177);
  EXPECT_EQ(GetLuminanceRGB(out[2], out[1], out[0]), 200);

  // Sector 5 with X = 1 (hue 300): R and B both reach 255, G = 76.00.
  HCYToBGR(out, sHCY{300, 200, 150});
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[1], 76);
  EXPECT_EQ(out[0], 255);
}

TEST(ColorHCY, HueOutsideOneTurnIsTakenModulo360) {
  uint8_t a[3] = {}, b[3] = {};
  HCYToBGR(a, sHCY{0, 100, 100});
  HCYToBGR(b, sHCY{360, 100, 100});
  EXPECT_EQ(std::memcmp(a, b, 3), 0);
  HCYToBGR(a, sHCY{300, 100, 100});
  HCYToBGR(b, sHCY{-60, 100, 100});
  EXPECT_EQ(std::memcmp(a, b, 3), 0);
}

// The double form against the extended-precision reference over every input
// the blend modes can hand it: each hue 0..359, chroma 0..255 and luma 0..255
// (23.6 million triples). The six sectors run on their own threads; which
// thread checks a triple changes nothing but the time.
TEST(ColorHCY, DoubleFormEqualsExtendedOverEveryByteInput) {
  std::array<int64_t, 6> mismatches{};
  std::array<sHCY, 6> first{};
  std::vector<std::thread> workers;
  for (int32_t sector = 0; sector < 6; ++sector) {
    workers.emplace_back([sector, &mismatches, &first] {
      for (int32_t hue = sector * 60; hue < sector * 60 + 60; ++hue) {
        for (int32_t chroma = 0; chroma < 256; ++chroma) {
          for (int32_t luma = 0; luma < 256; ++luma) {
            uint8_t fast[3], ref[3];
            HCYToBGR(fast, sHCY{hue, chroma, luma});
            detail::HCYToBGRExtended(ref, sHCY{hue, chroma, luma});
            if (std::memcmp(fast, ref, 3) != 0 && mismatches[size_t(sector)]++ == 0)
              first[size_t(sector)] = sHCY{hue, chroma, luma};
          }
        }
      }
    });
  }
  for (std::thread& t : workers)
    t.join();
  for (size_t s = 0; s < 6; ++s) {
    EXPECT_EQ(mismatches[s], 0) << "first at hue " << first[s].hue << ", chroma "
                                << first[s].chroma << ", luma " << first[s].luma;
  }
}

// Hues outside one turn and values outside a byte: the wrapped hue's bytes, and
// the reference's own answer where the double form hands over.
TEST(ColorHCY, DoubleFormOutsideTheByteRange) {
  const sHCY cases[] = {{-1, 100, 100},  {360, 200, 30}, {719, 50, 250}, {-7201, 255, 255},
                        {100, 256, 100}, {100, 100, 256}, {30, -5, 100},  {30, 100, -1},
                        {30, 300, 300}};
  for (const sHCY& v : cases) {
    uint8_t fast[3], ref[3];
    HCYToBGR(fast, v);
    detail::HCYToBGRExtended(ref, v);
    EXPECT_EQ(std::memcmp(fast, ref, 3), 0) << v.hue << "," << v.chroma << "," << v.luma;
  }
}

// ---------------------------------------------------------------------------
// HSV and CMYK

TEST(ColorHSV, FixDivFull) {
  EXPECT_EQ(FixDivFull(7, 2), 0x38000u);
  EXPECT_EQ(FixDivFull(1, 3), 21845u);  // (2^32 / 3) >> 16, truncated
  EXPECT_EQ(FixDivFull(0xFE010000u, 0xFF0000u), 0xFF0000u);
  EXPECT_EQ(FixDivFull(0, 5), 0u);
  EXPECT_EQ(FixDivFull(5, 0), 0xFFFFFFFFu);
}

TEST(ColorHSV, Cases) {
  struct Case {
    sHSVFix v;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      // 30 deg: sector 0, f = 32768, sf = $7F8000, t = FixDivFull(8355840 * 255, F) = $7F8000.
      {{30 * kDeg, F, F}, 255, 127, 0},
      {{390 * kDeg, F, F}, 255, 127, 0},
      {{-330 * kDeg, F, F}, 255, 127, 0},
      {{150 * kDeg, F, F}, 0, 255, 127},  // sector 2 (p, v, t)
      {{210 * kDeg, F, F}, 0, 127, 255},  // sector 3 (p, q, v)
      {{0, F, F}, 255, 0, 0},
      // 300 deg, half saturation: sector 5 (v, p, q), p = $7F8000, q = F.
      {{300 * kDeg, 0x7F8000, F}, 255, 127, 255},
      {{77 * kDeg, 0, 0x800000}, 128, 128, 128},  // s = 0: v >> 16
  };
  for (const Case& c : cases) {
    uint8_t out[3] = {};
    HSVToRGB(c.v, out);
    EXPECT_EQ(out[0], c.r) << c.v.h;
    EXPECT_EQ(out[1], c.g) << c.v.h;
    EXPECT_EQ(out[2], c.b) << c.v.h;
    uint8_t alias[3] = {};
    ColorConvert6488(c.v, alias);
    EXPECT_EQ(std::memcmp(out, alias, 3), 0);
  }
}

TEST(ColorHSV, RGBToHSV) {
  sHSVFix v{};
  const uint8_t a[3] = {200, 100, 50};
  RGBToHSV(a, v);
  EXPECT_EQ(v.h, 20 * kDeg);  // 50 * $3C0000 / 150
  EXPECT_EQ(v.s, 12533760);   // 150 * $FF0000 / 200
  EXPECT_EQ(v.v, 200 << 16);
  const uint8_t b[3] = {0, 255, 128};
  RGBToHSV(b, v);
  EXPECT_EQ(v.h, 9838110);  // 128 * $3C0000 / 255 = 1973790, + 120 deg
  EXPECT_EQ(v.s, F);
  const uint8_t grey[3] = {9, 9, 9};
  RGBToHSV(grey, v);
  EXPECT_EQ(v.h, 0);
  EXPECT_EQ(v.s, 0);
  const uint8_t black[3] = {0, 0, 0};
  RGBToHSV(black, v);
  EXPECT_EQ(v.s, 0);
  EXPECT_EQ(v.v, 0);
}

TEST(ColorCMYK, Cases) {
  struct Case {
    sCMYKFix v;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 255, 255, 255},  // x + $8000 > $FF0000 -> 255
      {{0, 0, 0, F}, 0, 0, 0},
      // w = round(0.5 * 65536) = 32768; $7F8000 + $8000 = $800000 -> 128.
      {{0, 0, 0, 0x7F8000}, 128, 128, 128},
      // w = round(0.8 * 65536) = 52429: 153 * 52429 + $8000 -> 122; 255 * 52429 -> 204.
      {{0x660000, 0, F, 0x330000}, 122, 204, 0},
  };
  for (const Case& c : cases) {
    uint8_t out[3] = {};
    CMYKToRGB(c.v, out);
    EXPECT_EQ(out[0], c.r) << c.v.k;
    EXPECT_EQ(out[1], c.g) << c.v.k;
    EXPECT_EQ(out[2], c.b) << c.v.k;
    uint8_t alias[3] = {};
    CMYKToBGR(c.v, alias);  // the other name: still red first
    EXPECT_EQ(std::memcmp(out, alias, 3), 0);
  }
}

TEST(ColorCMYK, SecondPairRoundTrips) {
  sCMYKFix k{};
  const uint8_t black[3] = {0, 0, 0};
  CMYKFromRGB(black, k);
  EXPECT_TRUE(k.c == 0 && k.m == 0 && k.y == 0 && k.k == F);
  const uint8_t white[3] = {255, 255, 255};
  CMYKFromRGB(white, k);
  EXPECT_TRUE(k.c == 0 && k.m == 0 && k.y == 0 && k.k == 0);
  const uint8_t red[3] = {255, 0, 0};
  CMYKFromRGB(red, k);
  EXPECT_TRUE(k.c == 0 && k.m == F && k.y == F && k.k == 0);

  for (int i = 0; i < 4096; ++i) {
    const uint8_t c[3] = {uint8_t(i * 37), uint8_t(i * 11 + 5), uint8_t(i >> 4)};
    CMYKFromRGB(c, k);
    uint8_t back[3] = {};
    CMYKToRGB2(k, back);
    EXPECT_EQ(std::memcmp(c, back, 3), 0) << i;
  }
}

// ---------------------------------------------------------------------------
// Row helpers

TEST(ColorRowHelpers, LerpTruncatesTowardZeroAndLerpFixUsesFixedPoint) {
  const sBGRA p = bgra(0, 100, 200, 255);
  const sBGRA q = bgra(255, 0, 100, 0);
  sBGRA out{};
  LerpColor(out, p, q, 1, 3);
  EXPECT_EQ(out.all, bgra(85, 67, 167, 170).all);  // 100 - 100 / 3 = 67
  LerpColor(out, p, q, 1, 0);
  EXPECT_EQ(out.all, p.all);
  // f = round(65536 / 3) = 21845: 255 * f >> 16 = 84; -100 * f >> 16 = -34.
  LerpColorFix(out, p, q, 1, 3);
  EXPECT_EQ(out.all, bgra(84, 66, 166, 170).all);
  LerpColorFix(out, p, q, 3, 3);
  EXPECT_EQ(out.all, q.all);
}

TEST(ColorRowHelpers, Ramps) {
  sBGRA g[4] = {bgra(9, 9, 9, 1), bgra(9, 9, 9, 2), bgra(9, 9, 9, 3), bgra(9, 9, 9, 4)};
  ASSERT_TRUE(MakeGrayRamp(g, 4));
  EXPECT_EQ(g[0].all, 0x01000000u);
  EXPECT_EQ(g[1].all, 0x02555555u);
  EXPECT_EQ(g[2].all, 0x03AAAAAAu);
  EXPECT_EQ(g[3].all, 0x04FFFFFFu);
  EXPECT_FALSE(MakeGrayRamp(g, 1));
  EXPECT_EQ(g[0].all, 0x01000000u);

  uint8_t b[4] = {};
  MakeByteRamp(b, 4, 250, 3);
  EXPECT_EQ(std::memcmp(b, "\xFA\xFD\x00\x03", 4), 0);
}

TEST(ColorRowHelpers, GreyRowAndLookupTables) {
  sBGRA row[2] = {bgra(10, 20, 30, 7), bgra(255, 255, 255, 8)};
  ToGrayRow(row, row, 2);
  EXPECT_EQ(row[0].all, 0x07121212u);  // (20 * 587 + 30 * 114 + 10 * 299) / 1000 = 18
  EXPECT_EQ(row[1].all, 0x08FFFFFFu);

  std::array<uint8_t, 256> inv{}, id{}, zero{};
  for (int i = 0; i < 256; ++i) {
    inv[i] = uint8_t(255 - i);
    id[i] = uint8_t(i);
  }
  const sBGRA src[1] = {bgra(10, 20, 30, 40)};
  sBGRA out[1] = {bgra(0, 0, 0, 99)};
  ApplyChannelLUTs(out, src, 1, inv.data(), id.data(), zero.data());
  EXPECT_EQ(out[0].all, bgra(245, 20, 0, 99).all);
}

TEST(ColorRowHelpers, GradientRowFillsStrictlyBetween) {
  sBGRA row[5] = {bgra(0, 0, 0, 1), bgra(1, 1, 1, 2), bgra(1, 1, 1, 3), bgra(1, 1, 1, 4),
                  bgra(255, 100, 40, 5)};
  ASSERT_TRUE(MakeGradientRow(row, 4, 0));
  // Steps (255 << 16) / 4, 25 << 16 and 10 << 16; alpha kept.
  EXPECT_EQ(row[1].all, bgra(63, 25, 10, 2).all);
  EXPECT_EQ(row[2].all, bgra(127, 50, 20, 3).all);
  EXPECT_EQ(row[3].all, bgra(191, 75, 30, 4).all);
  EXPECT_EQ(row[0].all, bgra(0, 0, 0, 1).all);
  EXPECT_EQ(row[4].all, bgra(255, 100, 40, 5).all);

  sBGRA down[4] = {bgra(100, 0, 0), bgra(7, 7, 7), bgra(7, 7, 7), bgra(0, 0, 0)};
  ASSERT_TRUE(MakeGradientRow(down, 0, 3));
  EXPECT_EQ(down[1].B, 66);  // step = -(100 << 16) / 3 truncated
  EXPECT_EQ(down[2].B, 33);

  EXPECT_FALSE(MakeGradientRow(row, 2, 3));
  EXPECT_FALSE(MakeGradientRow(row, 2, 2));
}

TEST(ColorRowHelpers, DWordRows) {
  Cardinal a[5] = {1, 2, 3, 4, 5};
  MoveDWords(a + 1, a, 4);  // overlapping
  EXPECT_EQ(a[1], 1u);
  EXPECT_EQ(a[4], 4u);
  FillDWords(a, 0x01020304u, 3);
  EXPECT_EQ(a[2], 0x01020304u);
  EXPECT_EQ(a[3], 3u);

  const Cardinal x[2] = {0x11223344u, 0x00ABCDEFu};
  const Cardinal y[2] = {0xFF223344u, 0x55ABCDEFu};
  const Cardinal z[2] = {0x11223344u, 0x00ABCDEEu};
  EXPECT_TRUE(SameRGBRow(x, y, 2));
  EXPECT_FALSE(SameRGBRow(x, z, 2));
  EXPECT_TRUE(SameRGBRow(x, z, 1));
  EXPECT_TRUE(SameRGBRow(x, z, 0));
}
