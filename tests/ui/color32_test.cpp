/*
 * Covers the 32-bit colour helpers: byte packing, conversion to and from a plain colour value,
 * opacity percentages, the multiply blend and the per-channel lerp. It also converts between RGB
 * and the HSV and HSL models in both directions, with hues in radians. Each test runs a table of
 * inputs and expected outputs, and the color-model tables hold edge cases such as greys, negative
 * hues, full turns and clamped inputs.
 */
#include "main/ui/color32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace color32_test {
namespace {

// Narrowed to float so the expected hues match the float arithmetic of the conversions.
constexpr float kPi = float(M_PI);

TEST(Color32, PackingAndConstants) {
  // The first argument of MakeColor32 lands in the lowest byte, so 1,2,3,4 packs to 0x04030201.
  // Color32Blue below shows that this first argument is blue.
  EXPECT_EQ(MakeColor32(1, 2, 3, 4).bgra(), 0x04030201u);
  EXPECT_EQ(ColorToColor32(0x00332211u, 0x80), MakeColor32(0x33, 0x22, 0x11, 0x80));
  EXPECT_EQ(Color32ToColor(MakeColor32(0x33, 0x22, 0x11, 0x80)), 0x00332211u);
  EXPECT_EQ(Color32Blue, MakeColor32(255, 0, 0, 255));
  EXPECT_EQ(SheetColor32Orange, MakeColor32(0, 128, 255, 255));
  // The third and fourth arguments are added to left and top, so left 1 with 3 gives Right 4 and
  // top 2 with 4 gives Bottom 6.
  const TRectSingle r = BoundsSingle(1, 2, 3, 4);
  EXPECT_EQ(r.Right, 4.0f);
  EXPECT_EQ(r.Bottom, 6.0f);
}

// Percentages map to 0..255 and round half up: 0.19 gives 0.4845 and falls to 0, while 0.2 gives
// 0.51 and becomes 1. Values past either end, the infinities and huge magnitudes are clamped, and
// NaN reads as 0.
TEST(PercentAlphaByte, RoundsHoldsAndComesBack) {
  const struct {
    double percent;
    uint8_t byte;
  } cases[] = {
      {0, 0},     {50, 128},   {100, 255}, {0.19, 0},  {0.2, 1},    {99.9, 255},
      {150, 255}, {-0.1, 0},   {-0.3, 0},  {-50, 0},   {1e300, 255}, {-1e300, 0},
      {std::nan(""), 0},       {INFINITY, 255},         {-INFINITY, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentToAlphaByte(c.percent), c.byte) << c.percent;
  // 128 / 255 * 100 is 50.196..., so the reverse mapping is not a multiple of a half percent.
  EXPECT_FLOAT_EQ(AlphaByteToPercent(128), 50.196079f);
  EXPECT_EQ(AlphaByteToPercent(255), 100.0f);
  // Every byte survives the trip through a percentage and back.
  for (int32_t b = 0; b <= 255; ++b) {
    EXPECT_EQ(PercentToAlphaByte(AlphaByteToPercent(b)), b);
    // Rounded to a whole percentage, the float quotient agrees with the
    // exact one.
    EXPECT_EQ(std::floor(double(AlphaByteToPercent(b)) + 0.5), std::floor(b * 100.0 / 255.0 + 0.5))
        << b;
  }
}

// Each case moves bg towards bg * fg / 255 by the fraction a. At a 0 the background comes back
// untouched, and at 0.5 with fg 0 the value 200 halves to 100.
TEST(BlendMultiply, DarkensByTheDrawnChannel) {
  struct Case {
    uint8_t bg, fg;
    float a;
    uint8_t want;
  };
  const Case cases[] = {
      {200, 255, 1.0f, 200},                         // multiplying by white keeps the channel
      {200, 0, 1.0f, 0},     {255, 128, 1.0f, 128},  // 255 * 128 * 32897 >> 23 = 128
      {128, 128, 1.0f, 64},                          // 16384 * 32897 >> 23 = 64
      {200, 0, 0.5f, 100},                           // half way towards the product
      {200, 0, 0.0f, 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendMultiply(c.bg, c.fg, c.a), c.want) << int(c.bg) << " " << int(c.fg);
  }
}

// Per channel the results truncate: 0 to 255 at 0.5 is 127.5 and gives 127; 10 to 200 and 200 to
// 10 both give exactly 105; alpha follows the same rule.
TEST(LerpColor32, EveryChannelTruncates) {
  const TColor32 c0 = MakeColor32(0, 10, 200, 0), c1 = MakeColor32(255, 200, 10, 255);
  EXPECT_EQ(LerpColor32(c0, c1, 0.5f), MakeColor32(127, 105, 105, 127));
  EXPECT_EQ(LerpColor32(c0, c1, 0.0f), c0);
  EXPECT_EQ(LerpColor32(c0, c1, 1.0f), c1);
}

// Hues lie in -pi..pi with red at 0, green at 2pi/3 and blue at -2pi/3. For 0.75,0.25,0.25, HSV
// saturation is 0.5 / 0.75 = 2/3, and HSL lightness is 0.5 with saturation 0.5 / (1 - |2*0.5 - 1|)
// = 0.5.
TEST(ColorModels, ToHueSaturationValueAndLightness) {
  struct Case {
    float r, g, b;
    float h, s, v;    // HSV
    float hl, sl, l;  // HSL
  };
  const Case cases[] = {
      {0, 0, 1, -2 * kPi / 3, 1, 1, -2 * kPi / 3, 1, 0.5f},  // blues have negative hues
      {1, 0, 0, 0, 1, 1, 0, 1, 0.5f},
      {0, 1, 0, 2 * kPi / 3, 1, 1, 2 * kPi / 3, 1, 0.5f},
      {1, 1, 1, 0, 0, 1, 0, 0, 1},  // grey, and the lightness's early exit
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0.5f, 0.5f, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f},
      {1, 0.5f, 0, kPi / 6, 1, 1, kPi / 6, 1, 0.5f},
      {0.75f, 0.25f, 0.25f, 0, 2.0f / 3, 0.75f, 0, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    float h, s, v;
    RGBToHSVSingle(c.r, c.g, c.b, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-6f) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(s, c.s, 1e-6f);
    EXPECT_NEAR(v, c.v, 1e-6f);
    // The same three outputs are reused, so v holds the lightness here.
    RGBToHSLSingle(c.r, c.g, c.b, h, s, v);
    EXPECT_NEAR(h, c.hl, 1e-6f) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(s, c.sl, 1e-6f);
    EXPECT_NEAR(v, c.l, 1e-6f);
  }
}

// Negative hues and full turns wrap onto the same sector, and saturation or value above 1 is
// clamped. Each case is checked through both the float path and the byte path.
TEST(ColorModels, FromHueSaturationValue) {
  struct Case {
    float h, s, v;
    float r, g, b;
    uint8_t rb, gb, bb;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 0, 0, 255, 0, 0},
      {kPi / 3, 1, 1, 1, 1, 0, 255, 255, 0},
      {-2 * kPi / 3, 1, 1, 0, 0, 1, 0, 0, 255},  // a negative hue: step 1024, blue
      {4 * kPi / 3, 1, 1, 0, 0, 1, 0, 0, 255},
      {2 * kPi, 1, 1, 1, 0, 0, 255, 0, 0},            // a full turn is red again
      {0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 128, 128, 128},  // no saturation: grey
      {0, 2, 3, 1, 0, 0, 255, 0, 0},                  // saturation and value clamped
      {0, 1, 0.5f, 0.5f, 0, 0, 128, 0, 0},
      {kPi / 6, 1, 1, 1, 0.5f + 0.5f / 255, 0, 255, 128, 0},  // step 128 of a sector
  };
  for (const Case& c : cases) {
    float r, g, b;
    HSVToRGBSingle(c.h, c.s, c.v, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-5f) << c.h << " " << c.s << " " << c.v;
    EXPECT_NEAR(g, c.g, 1e-5f);
    EXPECT_NEAR(b, c.b, 1e-5f);
    uint8_t rb, gb, bb;
    HSVToRGBBytes(c.h, c.s, c.v, rb, gb, bb);
    EXPECT_EQ(int(rb), int(c.rb)) << c.h << " " << c.s << " " << c.v;
    EXPECT_EQ(int(gb), int(c.gb));
    EXPECT_EQ(int(bb), int(c.bb));
  }
}

// With hue 0, saturation 0.5 and lightness 0.25, the chroma is 0.25, so red is 0.375 and green and
// blue 0.125. As bytes that is 95.625 and 31.875, rounded to 96 and 32.
TEST(ColorModels, FromHueSaturationLightness) {
  struct Case {
    float h, s, l;
    float r, g, b;
    uint8_t rb, gb, bb;
  };
  const Case cases[] = {
      {0, 1, 0.5f, 1, 0, 0, 255, 0, 0},
      {2 * kPi / 3, 1, 0.5f, 0, 1, 0, 0, 255, 0},
      {-2 * kPi / 3, 1, 0.5f, 0, 0, 1, 0, 0, 255},
      {0, 1, 0.75f, 1, 0.5f, 0.5f, 255, 128, 128},
      {0, 0.5f, 0.25f, 0.375f, 0.125f, 0.125f, 96, 32, 32},
      {1, 0, 0.25f, 0.25f, 0.25f, 0.25f, 64, 64, 64},  // no saturation: grey
  };
  for (const Case& c : cases) {
    float r, g, b;
    HSLToRGBSingle(c.h, c.s, c.l, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-5f) << c.h << " " << c.s << " " << c.l;
    EXPECT_NEAR(g, c.g, 1e-5f);
    EXPECT_NEAR(b, c.b, 1e-5f);
    uint8_t rb, gb, bb;
    SingleToRGBBytes(c.h, c.s, c.l, rb, gb, bb);
    EXPECT_EQ(int(rb), int(c.rb)) << c.h << " " << c.s << " " << c.l;
    EXPECT_EQ(int(gb), int(c.gb));
    EXPECT_EQ(int(bb), int(c.bb));
  }
}

// MakeColor32 takes blue first, so the bytes go in as b, g, r to compare with Color32Red.
TEST(ColorModels, HugeAndUndefinedHuesStayDefined) {
  uint8_t r, g, b;
  HSVToRGBBytes(std::nanf(""), 1, 1, r, g, b);  // read as hue 0
  EXPECT_EQ(MakeColor32(b, g, r, 255), Color32Red);
  HSVToRGBBytes(1e30f, 1, 1, r, g, b);
  EXPECT_EQ(int(std::max({r, g, b})), 255);  // fully saturated, whatever the sector
}

}  // namespace
}  // namespace color32_test
