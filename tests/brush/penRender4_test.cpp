#include "main/brush/penRender4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/channel.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/imageRows.h"

namespace {

class PenRender4 : public ::testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }
  static void Restore() {
    SetPixelWriterLock(false);
    SetPixelWriterWindow(nullptr);
    ResetStrokePixelWriters();
    ResetSaturationCurve();
  }
};

SPenParam Nib(Single r) {
  SPenParam p{};
  p.reset(r);
  return p;
}

// Calls of the 8-bit writer per pixel of a 16 x 16 channel.
std::vector<int32_t> gWrites8;
void CountingWriter8(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  if (x >= 0 && y >= 0 && x < 16 && y < 16) ++gWrites8[size_t(y * 16 + x)];
  PutPixel8Plain(pixel, x, y, value, coverage);
}

int32_t Lightness(Cardinal c) {
  sBGRA p;
  p.all = c;
  const int32_t mx = std::max({p.R, p.G, p.B});
  const int32_t mn = std::min({p.R, p.G, p.B});
  return (mx + mn) / 2;
}

// ---------------------------------------------------------------------------
// Row kernels

TEST(PenRender4Kernels, ContiguousRowEqualsTheReference) {
  std::mt19937 rng(4);
  std::vector<int32_t> cells(257);
  std::vector<uint8_t> a(257), b(257);
  for (int32_t iter = 0; iter < 400; ++iter) {
    for (int32_t& c : cells)
      c = int32_t(rng() % (0xFF0000u + 1));
    if (iter % 7 == 0) cells[0] = 0xFF0000;
    const uint32_t pres = iter % 5 == 0 ? 0x10000u : uint32_t(rng() % 0x10001u);
    const int32_t n = 1 + int32_t(rng() % 257u);
    pen4_detail::DabRowValues_scalar(cells.data(), n, 0, 1, n, pres, 0, a.data());
    pen4_detail::DabRowValues_contig(cells.data(), n, pres, b.data());
    for (int32_t i = 0; i < n; ++i)
      ASSERT_EQ(a[size_t(i)], b[size_t(i)]) << "iteration " << iter << " pixel " << i;
  }
}

TEST(PenRender4Kernels, ScalarRowStridesClipsAndAntiOff) {
  const int32_t cells[] = {0, 1, 0x8000, 0x10000, 0xFF0000, 0x800000};
  uint8_t out[8];
  // Stride 2 from -2: outside, cells 0, 0x8000, 0xFF0000, then outside.
  pen4_detail::DabRowValues_scalar(cells, 6, -2, 2, 5, 0x10000, 0, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0);  // half a level is below 1
  EXPECT_EQ(out[3], 255);
  EXPECT_EQ(out[4], 0);
  // antiOff 1: every cell of at least 1/65536 counts full.
  pen4_detail::DabRowValues_scalar(cells, 6, 0, 1, 6, 0x8000, 1, out);
  const uint8_t expect[] = {0, 127, 127, 127, 127, 127};
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(out[i], expect[i]) << i;
}

// ---------------------------------------------------------------------------
// Queries

TEST_F(PenRender4, QueriesOfThePlainNib) {
  CPenRender ren(nullptr, true);
  EXPECT_EQ(ren.getRenderAttr().renderVersion, prVersion4);
  EXPECT_FLOAT_EQ(ren.getPenRadius(), 10.0f);
  SPenParam p = Nib(4.0f);
  p.radiusMin = 250;
  EXPECT_TRUE(ren.changePenParam(p));
  EXPECT_FALSE(ren.changePenParam(p));
  EXPECT_FLOAT_EQ(ren.getPenMinRadius(4.0f), 1.0f);
  EXPECT_FLOAT_EQ(ren.calcPenSpacing(4.0f, 0.5f), 2.0f);
  sSize sz{};
  ren.calcEffectivePenSize(2.2f, sz);
  EXPECT_EQ(sz.x, 3);
  EXPECT_EQ(sz.y, 3);
  // A radius of 0 (damaged record) enters at the editors' 0.1.
  p.radius = 0;
  ren.changePenParam(p);
  EXPECT_FLOAT_EQ(ren.getPenRadius(), 0.1f);
}

// ---------------------------------------------------------------------------
// Dabs

TEST_F(PenRender4, StandardDabIntoTheChannel) {
  CPenRender ren(nullptr, true);
  ren.changePenParam(Nib(3.0f));
  TChannel ch(16, 16);
  ch.PixelFill(0);
  EXPECT_TRUE(ren.render1(ch, {8.0f, 8.0f, 1.0f}, 3.0f, 255));
  // Each pixel reads the map cell that holds its centre, times the pressure.
  const CPenShape& shape = ren.getShapeMap();
  for (const int32_t x : {5, 7, 8, 10}) {
    const int32_t cell = shape.getValueCenter((x << 16) - (8 << 16) + 0x8000, 0x8000);
    EXPECT_EQ(ch.getColor(x, 8), cell >> 16) << x;
  }
  EXPECT_GT(ch.getColor(7, 7), 170);
  EXPECT_EQ(ch.getColor(0, 0), 0);
  EXPECT_EQ(ch.getColor(12, 8), 0);
  // Pressure 0, a dab outside the channel: nothing.
  EXPECT_FALSE(ren.render1(ch, {8.0f, 8.0f, 0.0f}, 3.0f, 255));
  EXPECT_FALSE(ren.render1(ch, {-20.0f, 8.0f, 1.0f}, 3.0f, 255));
  // Above the 512-pixel limit the tip cannot be built.
  EXPECT_FALSE(ren.render1(ch, {8.0f, 8.0f, 1.0f}, 600.0f, 255));
}

TEST_F(PenRender4, AntiOffWritesFullStrengthTimesThePressure) {
  CPenRender ren(nullptr, true);
  ren.changePenParam(Nib(3.0f));
  SPenAttr attr{1};
  ren.changePenAttr(attr);
  TChannel ch(16, 16);
  ch.PixelFill(0);
  ASSERT_TRUE(ren.render1(ch, {8.0f, 8.0f, 0.5f}, 3.0f, 255));
  int32_t written = 0;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const uint8_t v = ch.getColor(x, y);
      if (v != 0) {
        EXPECT_EQ(v, 127) << x << "," << y;
        ++written;
      }
    }
  EXPECT_GT(written, 20);
}

TEST_F(PenRender4, PencilDabOfRadiusTwoIsDrawnTwiceOfThreeOnce) {
  CPenRender ren(nullptr, false);
  TChannel ch(16, 16);
  struct Case {
    Single r;
    int32_t passes;
  };
  for (const Case c : {Case{2.0f, 2}, Case{0.5f, 2}, Case{2.99f, 2}, Case{3.0f, 1}, Case{0.4f, 1}}) {
    ch.PixelFill(0);
    gWrites8.assign(256, 0);
    SetStrokePixelWriter8(CountingWriter8);
    ren.changePenParam(Nib(c.r));
    ren.bShapeDirX = true;
    EXPECT_TRUE(ren.renderPen1(ch, {8.3f, 8.3f, 1.0f}, c.r, 255)) << c.r;
    SetStrokePixelWriter8(nullptr);
    EXPECT_EQ(gWrites8[8 * 16 + 8], c.passes) << c.r;
    // The shape mode and the manager's direction are back.
    EXPECT_EQ(ren.getRenderAttr().shapeMode, PSMODE_Std);
    EXPECT_TRUE(ren.bShapeDirX);
  }
}

// The plain writer, called pixel by pixel: not the plain writer itself, so a
// dab takes its per-pixel path.
void PlainByPixel8(uint8_t* p, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  PutPixel8Plain(p, x, y, value, coverage);
}
void PlainByPixel32(psBGRA p, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  PutPixel32Plain(p, x, y, colour, coverage);
}

// With the plain writer a dab is written a row at a time; its bytes are those
// of the writer called for every pixel, over seeded dabs of many sizes,
// positions (some past the edges) and pressures, the round tip exact or not,
// under the mixes the engine installs.
TEST_F(PenRender4, PlainDabRowsAreThePerPixelWritersBytes) {
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<float> pos(-6.0f, 46.0f), rad(0.2f, 14.0f), pres(0.05f, 1.0f);
  const fptrPixelMix8 mixes8[] = {&PixelCombineMax8, nullptr};
  const fptrPixelPut4core mixes32[] = {&MixPixelAlphaOver, &PixelPutCoverage, &PixelEraseAlpha};
  for (int32_t dab = 0; dab < 400; ++dab) {
    SCOPED_TRACE(dab);
    // Not the standard writer only: the installed writer decides the path.
    CPenRender ren(nullptr, false);
    const Single r = rad(rng);
    ren.changePenParam(Nib(r));
    SPenRenderAttr attr{};
    attr.shapeMode = dab % 2 == 0 ? PSMODE_RealTimeXY : PSMODE_Std;
    ren.changeRenderAttr(attr, 1);
    const SStrokeData at{pos(rng), pos(rng), pres(rng)};
    const auto byte = uint8_t(rng());
    const Cardinal colour = Cardinal(rng());

    TChannel rows(40, 40), pixels(40, 40);
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) *rows.seek(x, y) = *pixels.seek(x, y) = uint8_t(rng());
    SetCurrentPixelMix8(mixes8[size_t(dab) % std::size(mixes8)]);
    const bool drawn = ren.render1(rows, at, r, byte);
    SetStrokePixelWriter8(&PlainByPixel8);
    ASSERT_EQ(ren.render1(pixels, at, r, byte), drawn);
    SetStrokePixelWriter8(nullptr);
    ASSERT_TRUE(testsupport::SameImage(rows, pixels));

    TMTC rows32(40, 40), pixels32(40, 40);
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        Cardinal c = Cardinal(rng());
        if (x % 7 == 0) c |= 0xFF000000u;
        rows32.pixelAt(x, y)->all = pixels32.pixelAt(x, y)->all = c;
      }
    SetCurrentPixelMix32(mixes32[size_t(dab) % std::size(mixes32)]);
    const bool drawn32 = ren.render(rows32, at, r, colour);
    SetStrokePixelWriter32(&PlainByPixel32);
    ASSERT_EQ(ren.render(pixels32, at, r, colour), drawn32);
    SetStrokePixelWriter32(nullptr);
    SetCurrentPixelMix32(nullptr);
    SetCurrentPixelMix8(nullptr);
    ASSERT_TRUE(testsupport::SameImage(rows32, pixels32));
  }
}

TEST_F(PenRender4, BurnAndDodgeMapTheLightness) {
  struct Case {
    uint8_t sub;
    bool darker;
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    CPenRender ren(nullptr, true);
    ren.changePenParam(Nib(5.0f));
    ren.changeGradeParam({GMAP_LINEAR, 1000, 0});
    SPenRenderAttr attr{};
    attr.renderMode = PRMODE_GammaL;
    attr.subRenderMode = c.sub;
    attr.setEffect(1, 300);
    ren.changeRenderAttr(attr, 1);
    TMTC tc(16, 16);
    tc.PixelFill(0xFF3070B0);  // a blue-green patch
    const int32_t before = Lightness(0xFF3070B0);
    ren.startRender(&tc, 8.0f, 8.0f, 1.0f, 0);
    ASSERT_TRUE(ren.render(tc, {8.0f, 8.0f, 1.0f}, 5.0f, 0xFF000000));
    const Cardinal after = tc.getColor(8, 8);
    if (c.darker) {
      EXPECT_LT(Lightness(after), before - 10);
    } else {
      EXPECT_GT(Lightness(after), before + 10);
    }
    EXPECT_EQ(after >> 24, 0xFFu);
    EXPECT_EQ(tc.getColor(0, 0), 0xFF3070B0u);
    // The mix is back after the dab.
    EXPECT_EQ(GetCurrentPixelMix32(), PixelPutCoverage);
  }
}

TEST_F(PenRender4, GammaTableIsRebuiltAtEveryStart) {
  CPenRender ren(nullptr, true);
  SPenRenderAttr attr{};
  attr.renderMode = PRMODE_GammaL;
  attr.setEffect(1, 500);  // burn: gamma 2
  ren.changeRenderAttr(attr, 1);
  TMTC tc(4, 4);
  tc.PixelFill(0xFFFFFFFF);
  ren.startRender(&tc, 1, 1, 1, 0);
  EXPECT_EQ(SaturationCurve[1023], 16368);
  attr.setEffect(1, 0);  // gamma 1
  ren.changeRenderAttr(attr, 1);
  ren.startRender(&tc, 1, 1, 1, 0);
  EXPECT_EQ(SaturationCurve[1023], 32752);
}

TEST_F(PenRender4, EraseClearsAlphaOrPaintsTheEraseColourWhenProtected) {
  TStroke stroke(0);
  CPenRender ren(&stroke, true);
  ren.changePenParam(Nib(4.0f));
  ren.changeGradeParam({GMAP_LINEAR, 1000, 0});
  SPenRenderAttr attr{};
  attr.renderMode = PRMODE_Erase;
  ren.changeRenderAttr(attr, 0);
  TMTC tc(16, 16);
  tc.PixelFill(0xFF0000FF);
  ren.startRender(&tc, 8, 8, 1, 0x00FFFFFF);
  ASSERT_TRUE(ren.render(tc, {8.0f, 8.0f, 1.0f}, 4.0f, 0xFF000000));
  EXPECT_EQ(tc.getColor(8, 8), 0x000000FFu);  // alpha gone, colour kept

  stroke.m_bProtectMask = true;
  tc.PixelFill(0xFF0000FF);
  ASSERT_TRUE(ren.render(tc, {8.0f, 8.0f, 1.0f}, 4.0f, 0xFF000000));
  EXPECT_EQ(tc.getColor(8, 8), 0xFFFFFFFFu);  // the erase colour, alpha kept
  EXPECT_EQ(GetCurrentPixelMix32(), PixelPutCoverage);
}

TEST_F(PenRender4, BlurWithEffectZeroStillUsesAThreeByThreeWindow) {
  TStroke stroke(0);
  CPenRender ren(&stroke, true);
  ren.changePenParam(Nib(6.0f));
  ren.changeGradeParam({GMAP_LINEAR, 1000, 0});
  SPenRenderAttr attr{};
  attr.renderMode = PRMODE_Blur;
  ren.changeRenderAttr(attr, 1);
  CBlockVMTC layer(32, 32);
  ASSERT_TRUE(layer.isEnable());
  layer.PixelFill(0xFFFFFFFF);
  layer.setPixel(16, 16, 0xFF000000);
  TMTC tc(32, 32);
  tc.PixelFill(0xFFFFFFFF);
  ren.startRender(&tc, 16, 16, 1, 0);
  ren.setBlurParam(6.0f, &layer);
  EXPECT_EQ(ren.getBlurLen(), 0);
  ASSERT_TRUE(ren.render(tc, {16.0f, 16.0f, 1.0f}, 6.0f, 0));
  // Eight white pixels and one black: 2040 * 255 / 2295 = 226.
  EXPECT_EQ(tc.getColor(17, 16), 0xFFE2E2E2u);
  EXPECT_EQ(tc.getColor(15, 15), 0xFFE2E2E2u);
  EXPECT_EQ(tc.getColor(18, 16), 0xFFFFFFFFu);
  EXPECT_EQ(GetCurrentPixelMix32(), PixelPutCoverage);
}

// Mend: a damaged blur strength above the editors' 100 percent acts as 100,
// so the window never grows past the dab.
TEST_F(PenRender4, BlurStrengthIsLimitedToTheDab) {
  CPenRender ren(nullptr, true);
  SPenRenderAttr attr{};
  attr.renderMode = PRMODE_Blur;
  attr.setEffect(1, 65535);
  ren.changeRenderAttr(attr, 1);
  ren.setBlurParam(6.0f, nullptr);
  EXPECT_EQ(ren.getBlurLen(), 6);
  attr.setEffect(1, 50);
  ren.changeRenderAttr(attr, 1);
  ren.setBlurParam(6.0f, nullptr);
  EXPECT_EQ(ren.getBlurLen(), 3);
}

TEST_F(PenRender4, WaterColourPicksUpTheCanvas) {
  TStroke stroke(0);
  stroke.m_drawColor = 0xFF0000FF;
  CPenRender ren(&stroke, true);
  ren.changePenParam(Nib(4.0f));
  ren.changeGradeParam({GMAP_LINEAR, 1000, 0});
  SPenRenderAttr attr{};
  attr.renderMode = PRMODE_WC;
  attr.setEffect(1, 0);  // none of the canvas stays in the brush at start
  ren.changeRenderAttr(attr, 1);
  ren.updatePenColor();
  TMTC tc(32, 32);
  tc.PixelFill(0xFFFF0000);
  ren.startRender(&tc, 16, 16, 1, 0);
  EXPECT_EQ(stroke.m_wcWork.firstCol.all & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(stroke.m_wcWork.blendCol[0] & 0xFFFFFF, 0x0000FFu);
  stroke.m_penIfTrans = true;
  ASSERT_TRUE(ren.render(tc, {16.0f, 16.0f, 1.0f}, 4.0f, 0xFF0000FF));
  // 0.35 of the dab: the canvas keeps most of its red.
  sBGRA px;
  px.all = tc.getColor(16, 16);
  EXPECT_GT(px.R, 150);
  EXPECT_GT(px.B, 50);
  EXPECT_EQ(ren.getRenderParam().pres, 22937);
}

// Both rub modes carry the colour under the tip's start along: a dab that
// starts on black and moves onto white darkens the white.
TEST_F(PenRender4, RubModesDragColourAcrossAnEdge) {
  TStroke stroke(0);
  CPenRender ren(&stroke, true);
  for (const ePenRenderMode mode : {PRMODE_RubSingle, PRMODE_RubDouble}) {
    SCOPED_TRACE(int(mode));
    SPenRenderAttr attr{};
    attr.renderMode = mode;
    ren.changeRenderAttr(attr, 0);
    TMTC tc(24, 16);
    tc.PixelFill(0xFFFFFFFF);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 10; ++x) tc.pixelAt(x, y)->all = 0xFF000000;
    ren.startRender(&tc, 7, 8, 1, 0);
    EXPECT_TRUE(ren.render(tc, {11.0f, 8.0f, 1.0f}, 3.0f, 0));
    sBGRA px;
    px.all = tc.getColor(11, 8);
    EXPECT_LT(px.R, 255);
  }
}

}  // namespace
