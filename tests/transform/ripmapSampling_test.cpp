#include "main/transform/ripmapSampling.h"

#include <gtest/gtest.h>

#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

sBGRA Px(Cardinal v) {
  sBGRA p;
  p.all = v;
  return p;
}

// A footprint naming the ripmap (a, c) it samples: the sample is a colour
// whose blue byte is 10 a + c, so that the blend says which it mixed.
sBGRA Named(int32_t a, int32_t c) {
  return Px(0xFF000000u | Cardinal(10 * a + c));
}

TEST(RipmapSamplingTest, LevelBlendByInterpolateAndLevel) {
  struct Case {
    const char* name;
    int8_t lu;
    uint8_t iu;
    int8_t lv;
    uint8_t iv;
    Cardinal blue;
  };
  // With 3 x 3 reductions kept.
  const Case cases[] = {
      {"interpolate 64 takes the finer alone", 1, 64, 0, 0, 10},
      // 65 blends at 65/255: (10 x 190 + 20 x 65) / 255 = 12.5 -> 12.
      {"interpolate 65 blends with the coarser", 1, 65, 0, 0, 12},
      {"the last level never blends", 2, 200, 0, 0, 20},
      {"levels above are clamped", 7, 200, 9, 200, 22},
      {"negative levels take the finest alone", -4, 200, -1, 200, 0},
      {"vertical only", 0, 0, 1, 255, 2},
      // Both: lerp(lerp(11, 21, 128), lerp(12, 22, 128), 128).
      {"both axes", 1, 128, 1, 128, 16},
  };
  for (const Case& c : cases) {
    TTransformInfo info{{0, 0}, c.lu, c.iu, c.lv, c.iv};
    EXPECT_EQ(BlendRipmapLevels(info, 3, 3, Named).B, c.blue) << c.name;
  }
}

TEST(RipmapSamplingTest, BilinearTakesOnePixelAtItsCentreAndHalvesBetween) {
  CBlockVMTC img(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) img.setPixel(x, y, 0xFF000000u | Cardinal(x * 20));
  }
  EXPECT_EQ(SampleBilinear(img, 64 * 3 + 32, 64 * 2 + 32).B, 60);
  EXPECT_EQ(SampleBilinear(img, 64 * 3, 64 * 2 + 32).B, 50);  // pixels 2 and 3
  EXPECT_EQ(SampleBilinear(img, 64 * 3 + 48, 64 * 2 + 32).B, 65);
  // The pixels are clamped into the image, the phase is kept: -500 has phase
  // 12, weights 20 and 44 of pixels 0 and 1.
  EXPECT_EQ(SampleBilinear(img, -500, 40).B, 13);
  EXPECT_EQ(SampleBilinear(img, 64 * 20, 40).B, 140);
}

TEST(RipmapSamplingTest, BicubicAtCentresAndNextToTheEdge) {
  CBlockVMTC img(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) img.setPixel(x, y, 0xC8000000u | (Cardinal(50 + 30 * x) << 16) | 100u);
  }
  // At a pixel centre the weights are (0, 1, 0, 0): the pixel itself.
  EXPECT_EQ(SampleBicubic(img, 64 * 2 + 32, 64 * 3 + 32).all, img.getColor(2, 3));
  // Next to the edge, taps outside are transparent: alpha falls, and no
  // channel exceeds the largest tap inside.
  const sBGRA edge = SampleBicubic(img, 0, 64 * 3 + 32);
  EXPECT_LT(edge.A, 200);
  EXPECT_LE(edge.R, 50 + 30 * 1);
  EXPECT_EQ(edge.B, 100);
  // Far outside: transparent black.
  EXPECT_EQ(SampleBicubic(img, 64 * 40, 64 * 40).all, 0u);
}

TEST(RipmapSamplingTest, HalvingGroups) {
  const sBGRA two[2] = {Px(0xFF0000C8u), Px(0x00FFFFFFu)};
  EXPECT_EQ(HalveGroup(two, 2).all, 0x7F0000C8u);
  const sBGRA four[4] = {Px(0x80000064u), Px(0x80000000u), Px(0x40000040u), Px(0x40000000u)};
  // alpha (128 + 128 + 64 + 64) >> 2 = 96; blue (100 x 128 + 64 x 64) / 384 = 44.
  EXPECT_EQ(HalveGroup(four, 4).all, 0x6000002Cu);
  const sBGRA none[2] = {Px(0x00123456u), Px(0x00000000u)};
  EXPECT_EQ(HalveGroup(none, 2).all, 0x00FFFFFFu);
  sRect w{};
  w.x0 = 3, w.x1 = 8, w.y0 = 1, w.y1 = 2;
  const sRect h = Halved(w, true, false);
  EXPECT_EQ(h.x0, 1);
  EXPECT_EQ(h.x1, 4);
  EXPECT_EQ(h.y1, 2);
}

TEST(RipmapSamplingTest, AreaAverages) {
  TMTC img(4, 2);
  img.PixelFill(0);
  img.pixelAt(0, 0)->all = 0xFF0000C8u;
  img.pixelAt(1, 0)->all = 0xFF000064u;
  img.pixelAt(2, 0)->all = 0x80000000u;
  struct Case {
    const char* name;
    int64_t x0, y0, x1, y1;
    Cardinal want;
  };
  const Case cases[] = {
      {"inside one pixel", 10, 10, 50, 50, 0xFF0000C8u},
      {"two whole pixels", 0, 0, 128, 64, 0xFF000096u},
      // Half of pixel 0: colour 200, alpha 255 (the area is the half).
      {"a partly covered pixel", 32, 0, 64, 64, 0xFF0000C8u},
      // Pixels 1 and 2: blue (100 x 255) / (255 + 128) = 66.6 -> 67, alpha 191.5 -> 192.
      {"different alphas", 64, 0, 192, 64, 0xC0000043u},
      {"transparent only", 192, 0, 256, 128, 0u},
      {"empty", 10, 10, 10, 50, 0u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AreaAverage(img, c.x0, c.y0, c.x1, c.y1).all, c.want) << c.name;
  }
}

}  // namespace
