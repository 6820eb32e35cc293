#include "main/ui/colorPickerValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

TColorPickerValue WithRGB(float r, float g, float b) {
  TColorPickerValue v;
  v.rgb[0] = r;
  v.rgb[1] = g;
  v.rgb[2] = b;
  return v;
}

struct ByteCase {
  float channel;
  uint8_t byte;
};

// Half a step rounds up, just below it down, measured on the exact product:
// 0x1.020202p-1 * 255 is 128.49999..., which float arithmetic rounds to 128.5
// (and the byte to 129). Outside 0..1 the byte is held, never wrapped.
TEST(ColorPickerValue, ChannelsBecomeBytesByAddingAHalfAndTruncating) {
  const ByteCase cases[] = {
      {0.0f, 0},
      {1.0f, 255},
      {0.5f, 128},
      {0.498f, 127},
      {0x1.020202p-1f, 128},
      {0x1.0101p-9f, 0},
      {0x1.060606p-1f, 130},
      {1.0001f, 255},
      {1.5f, 255},
      {-0.2f, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(PickerChannelToByte(c.channel), c.byte);
    // Each channel on its own place, and only the RGB model is read.
    TColorPickerValue v = WithRGB(c.channel, 0.0f, 1.0f);
    v.hsv[2] = v.hsl[2] = 0.25f;
    EXPECT_EQ(PickerColorToColor32(v, 7), MakeColor32(255, 0, c.byte, 7));
    v = WithRGB(0.0f, c.channel, 0.0f);
    EXPECT_EQ(PickerColorToColor32(v, 0), MakeColor32(0, c.byte, 0, 0));
    v = WithRGB(1.0f, 1.0f, c.channel);
    EXPECT_EQ(PickerColorToColor32(v, 255), MakeColor32(c.byte, 255, 255, 255));
  }
  EXPECT_EQ(PickerColorToColor32(WithRGB(1.0f, 0.5f, 0.0f), 255), MakeColor32(0, 128, 255, 255));
}

TEST(ColorPickerValue, EveryByteComesBackThroughTheFloatModelAndAlphaIsIgnored) {
  for (int32_t i = 0; i < 256; ++i) {
    const uint8_t b = uint8_t(i);
    const TColorPickerValue v = Color32ToPickerColor(MakeColor32(b, uint8_t(255 - i), b, 9));
    EXPECT_EQ(v.space, cpRGB);
    EXPECT_EQ(v.rgb[0], float(b) / 255.0f);
    EXPECT_EQ(PickerColorToColor32(v, 200), MakeColor32(b, uint8_t(255 - i), b, 200)) << i;
  }
}

struct HueCase {
  TColor32 color;
  float hue;  // both models
  float s_hsv, v, s_hsl, l;
};

// Hues from RGB lie in -pi..pi; a grey has hue 0 in both models.
TEST(ColorPickerValue, ColoursFromBytesCarryAllThreeModels) {
  constexpr float pi = std::numbers::pi_v<float>;
  const HueCase cases[] = {
      {MakeColor32(255, 0, 0, 0), -2.0f * pi / 3.0f, 1.0f, 1.0f, 1.0f, 0.5f},
      {MakeColor32(0, 0, 255, 255), 0.0f, 1.0f, 1.0f, 1.0f, 0.5f},
      {MakeColor32(0, 255, 255, 255), pi / 3.0f, 1.0f, 1.0f, 1.0f, 0.5f},
      {MakeColor32(128, 128, 128, 255), 0.0f, 0.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f},
      {MakeColor32(255, 255, 255, 255), 0.0f, 0.0f, 1.0f, 0.0f, 1.0f},
      {MakeColor32(0, 0, 0, 255), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const HueCase& c : cases) {
    SCOPED_TRACE(c.color.bgra());
    const TColorPickerValue v = Color32ToPickerColor(c.color);
    EXPECT_FLOAT_EQ(v.hsv[0], c.hue);
    EXPECT_FLOAT_EQ(v.hsl[0], c.hue);
    EXPECT_FLOAT_EQ(v.hsv[1], c.s_hsv);
    EXPECT_FLOAT_EQ(v.hsv[2], c.v);
    EXPECT_FLOAT_EQ(v.hsl[1], c.s_hsl);
    EXPECT_FLOAT_EQ(v.hsl[2], c.l);
  }
}

}  // namespace
