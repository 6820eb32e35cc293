/*
 * Tests the byte-lerp and curve helpers declared with TMemoryGraphic, then its sizing, clearing
 * and copying from a raw pixel block, each against exact values.
 */
#include "main/ui/memoryGraphic.h"

#include <gtest/gtest.h>

#include <array>

#include "main/ui/color32.h"

namespace {

TEST(LerpByteSingle, TruncatesTowardTheBackground) {
  struct Case {
    uint8_t bg, fg;
    float a;
    uint8_t want;
  };
  // The result is truncated toward the background: 200 to 10 at 0.5 gives 200 - 95 = 105, and 0 to
  // 255 at 0.999 gives 254.7, kept as 254.
  const Case cases[] = {
      {10, 200, 1.0f, 200},
      {200, 10, 0.5f, 105},
      {0, 255, 0.999f, 254},
      {0, 255, 0.5f, 127},
      {40, 40, 0.7f, 40},
      {0, 255, 0.0f, 0},
      // Out-of-range weights stay inside the byte.
      {100, 255, 3.0f, 255},
      {100, 0, 3.0f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LerpByteSingle(c.bg, c.fg, c.a), c.want)
        << int(c.bg) << " " << int(c.fg) << " " << c.a;
  }
}

float Linear(float x) {
  return 1.0f - x;
}
float Nan(float) {
  return 0.0f / 0.0f;
}

TEST(ApplyMapProc, FlatAndAdd) {
  EXPECT_EQ(ApplyMapProc(Nan, 0.0f, 0.0f, 0.0f), 1.0f);  // x = 0 never calls the curve
  EXPECT_EQ(ApplyMapProc(Linear, 0.9f, 1.0f, 0.0f), 1.0f);
  EXPECT_EQ(ApplyMapProc(Linear, 0.9f, 0.0f, 1.0f), 1.0f);
  // The values match rescaling x past the third argument, (x - third) / (1 - third), before the
  // curve, then lifting toward 1 by the fourth: 0.75 with 0.5 maps to 0.5, Linear gives 0.5, and
  // 0.2 more gives 0.5 + 0.2 * 0.5 = 0.6. A weight at or below the third argument, like 0.25 here,
  // gives 1.
  EXPECT_FLOAT_EQ(ApplyMapProc(Linear, 0.25f, 0.5f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(ApplyMapProc(Linear, 0.75f, 0.5f, 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(ApplyMapProc(Linear, 0.75f, 0.5f, 0.2f), 0.6f);
  // A NaN from the curve comes back as 0.
  EXPECT_EQ(ApplyMapProc(Nan, 0.5f, 0.0f, 0.0f), 0.0f);
}

TEST(TMemoryGraphic, SizeAndClear) {
  TMemoryGraphic g(MakeColor32(1, 2, 3, 4));
  EXPECT_FALSE(g.GetPrepared());
  EXPECT_FALSE(g.Clear());
  // Sizes below 1 become 1, and the new pixel takes the surface colour.
  ASSERT_TRUE(g.SetSize(0, -5));
  EXPECT_EQ(g.Width(), 1);
  EXPECT_EQ(g.Height(), 1);
  EXPECT_EQ(*g.Seek(0, 0), MakeColor32(1, 2, 3, 4));

  ASSERT_TRUE(g.SetSize(3, 2));
  g.SetPixel(2, 1, Color32Black);
  EXPECT_TRUE(g.SetSize(3, 2));  // the same size keeps the content
  EXPECT_EQ(*g.Seek(2, 1), Color32Black);
  EXPECT_EQ(g.GetPixelClamped(-4, 1000), *g.Seek(0, 1));
  EXPECT_FALSE(g.GetContains(-1, 0));
  // Row 2 is past the last row of a 2-row surface.
  EXPECT_EQ(g.ScanLine(2), nullptr);

  g.SetColor(Color32Clear);
  ASSERT_TRUE(g.Clear());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(*g.Seek(x, y), Color32Clear);

  TMemoryGraphic fresh;
  EXPECT_EQ(fresh.Color(), Color32WhiteClear);
  // 16384 x 16384 pixels is refused, and the surface stays without pixels.
  EXPECT_FALSE(fresh.SetSize(1 << 14, 1 << 14));  // beyond the largest surface
  EXPECT_FALSE(fresh.GetPrepared());
}

TEST(TMemoryGraphic, CopyClipsBothSides) {
  std::array<TColor32, 12> src{};  // 4 x 3, pixel value = index
  for (uint32_t i = 0; i < src.size(); ++i)
    src[i] = TColor32::FromBGRA(i + 1);
  struct Case {
    int dx, dy, w, h, sx, sy;
    bool ok;
    // (x, y) of the surface and the source index expected there; -1 untouched.
    int x, y, want;
  };
  // (2, 1, 9, 9) on the 5 x 3 surface leaves 3 x 2, so (4, 2) takes source (2, 1), index 1 * 4 + 2
  // = 6; dx -3 starts at source column 3, so (0, 0) takes index 3.
  const Case cases[] = {
      {0, 0, 4, 3, 0, 0, true, 3, 2, 11},
      {-3, 0, 4, 3, 0, 0, true, 0, 0, 3},  // negative DX skips source columns
      {0, 0, 4, 3, -1, 0, true, 1, 0, 0},  // negative SX moves the destination
      {0, 0, 4, 3, -1, 0, true, 0, 0, -1},
      {2, 1, 9, 9, 0, 0, true, 4, 2, 6},    // cut to the surface (5 x 3)
      {5, 0, 4, 3, 0, 0, false, 0, 0, -1},  // past the right edge
      {0, 0, 0, 3, 0, 0, false, 0, 0, -1},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g(5, 3, Color32Clear);
    EXPECT_EQ(g.Copy(c.dx, c.dy, c.w, c.h, src.data(), c.sx, c.sy, 4, 3), c.ok) << c.dx;
    const TColor32 want = c.want < 0 ? Color32Clear : src[size_t(c.want)];
    EXPECT_EQ(*g.Seek(c.x, c.y), want) << c.dx << "," << c.sx << "," << c.x;
  }
}

}  // namespace
