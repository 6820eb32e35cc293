#include "main/filters/filterScale.h"

#include <gtest/gtest.h>

#include "main/filters/filterUtils.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "tests/filters/algoFixture.h"

namespace {

using filtertest::SAlgoLayer;

TEST(FilterScale, UniformSelectedLayerSamplesItsColourAnywhereInside) {
  SAlgoLayer L(20, 12, 1);
  L.flow.PixelFill(0xC0336699u);
  for (bool prt : {false, true}) {
    L.p.layerPrt = prt;
    CScaleImageFilter s(L.p, UndefOutside, false);
    // Under a transparency lock the source is put onto the opaque undefined
    // colour with the alpha-keeping writer.
    const Cardinal expect = prt ? 0xFF336699u : 0xC0336699u;
    EXPECT_EQ(s.UndefCol().A, prt ? 255 : 0);
    EXPECT_EQ(s.UndefCol().all & 0xFFFFFFu, GetLayerModeBackColor(L.p.layerMode) & 0xFFFFFFu);
    for (const TPoint p : {TPoint{65536 * 3, 65536 * 4}, TPoint{65536 * 10 + 12345, 65536 * 5 + 999},
                           TPoint{65536 * 19, 65536 * 11}}) {
      sBGRA c{};
      ASSERT_TRUE(s.GetColorAA(c, TPoint{p.x + 32768, p.y + 32768}));
      EXPECT_EQ(c.all, expect) << p.x << "," << p.y;
      ASSERT_TRUE(s.GetColorAA2(c, sRect{{{p.x, p.y, p.x + 65536, p.y + 65536}}}));
      EXPECT_EQ(c.all, expect);
    }
  }
}

TEST(FilterScale, UnselectedAndOutsidePixelsReadTheUndefinedColour) {
  SAlgoLayer L(8, 8, 2);
  L.flow.PixelFill(0xFF102030u);
  L.mask.createMask(8, 8);
  L.mask.Image()->setPixel(2, 2, 255);
  L.p.fnEffectMask = &EffectMaskOnLayer;
  CScaleImageFilter s(L.p, NoOutside, true);
  s.SetUndefCol(sBGRA{.all = 0x00FFFFFFu});
  EXPECT_EQ(reinterpret_cast<const sBGRA*>(s.SeekSrc(2, 2))->all, 0xFF102030u);
  // PixelPutCoverage or the alpha-combining writer by weight 0: unchanged.
  EXPECT_EQ(reinterpret_cast<const sBGRA*>(s.SeekSrc(3, 2))->all, 0x00FFFFFFu);
  EXPECT_EQ(reinterpret_cast<const sBGRA*>(s.SeekSrc(-1, 9))->all, 0x00FFFFFFu);
  EXPECT_EQ(s.SeekDst(8, 0), nullptr);
  EXPECT_NE(s.SeekDst(7, 7), nullptr);
}

TEST(FilterScale, BoxSamplesClampIntoTheRegionAndBlendTheCutOffPart) {
  TMTC img(8, 8);
  img.PixelFill(0xFF804020u);
  CScaleImageTMTC scaler(img);
  const sRect region{{{0, 0, 4 << 16, 4 << 16}}};
  const sBGRA bg{.all = 0x00000000u};
  sBGRA c;
  // Wholly inside: the average.
  SampleBoxClamped(c, bg, scaler, &BlendTowards, region, sRect{{{65536, 65536, 3 << 16, 2 << 16}}});
  EXPECT_EQ(c.all, 0xFF804020u);
  // Wholly outside: the background.
  SampleBoxAt(c, bg, scaler, &BlendTowards, region, TPoint{10 << 16, 1 << 16});
  EXPECT_EQ(c.all, bg.all);
  // Half of it cut off: blended halfway towards the background (alpha kept).
  SampleBoxAt(c, bg, scaler, &BlendTowards, region, TPoint{4 << 16, 2 << 16});
  EXPECT_EQ(c.all, 0xFF402010u);
  SampleBoxAt(c, bg, scaler, &ScaleAlphaBlend, region, TPoint{4 << 16, 2 << 16});
  EXPECT_EQ(c.all, 0x80804020u);
  // Inside forms keep half a pixel in the region and blend with themselves.
  SamplePointBox(c, scaler, &ScaleAlphaBlend, region, TPoint{10 << 16, 2 << 16});
  EXPECT_EQ(c.A, 255 / 2 + 1);  // RoundFloat(255 * 0.5), ties to even: 128
  SamplePointBox2(c, scaler, &BlendTowards, region, TPoint{2 << 16, 2 << 16});
  EXPECT_EQ(c.all, 0xFF804020u);
}

}  // namespace
