// Layer blending by bind version, the dissolve, and the reduced levels.
//
// Every expected pixel below was worked out by hand from the blend formulas
// (straight alpha, x div 255 written as x * 32897 >> 23, truncating divisions);
// the working is in the comment above each table.
#include "main/layers/layerBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/raster/replayRandom.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/system.h"

namespace layer_blend_test {
namespace {

constexpr Cardinal Px(Cardinal r, Cardinal g, Cardinal b, Cardinal a) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

std::string Hex(Cardinal v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

struct LayerSpec {
  TLayerMode mode;
  uint8_t opacity;
  Cardinal pixel;  // at (0, 0); every other pixel keeps the mode's neutral colour
};

std::unique_ptr<CLayerData> MakeLayer(int32_t w, int32_t h, TLayerMode mode, uint8_t opacity) {
  auto layer = std::make_unique<CLayerData>(0, false);
  EXPECT_TRUE(layer->createLayer(w, h, mode, ltRaster));
  layer->SetOpacity(opacity);
  layer->SetVisible(true);
  return layer;
}

std::unique_ptr<CLayerData> MakeLayer(const LayerSpec& s) {
  auto layer = MakeLayer(4, 4, s.mode, s.opacity);
  layer->Image()->setPixel(0, 0, s.pixel);
  layer->updateMipmapCaches();
  return layer;
}

// A plain image filled with one colour.
struct Canvas : TMTC {
  Canvas(int32_t w, int32_t h, Cardinal colour) : TMTC(w, h) { PixelFill(colour); }
};

// The row of an image as text: '#' for black, '.' for white, '?' otherwise.
std::string RowArt(const TMTC& image, int32_t y) {
  std::string s;
  for (int32_t x = 0; x < image.Width(); ++x) {
    const Cardinal c = image.getColor(x, y) & 0x00FFFFFFu;
    s += c == 0 ? '#' : c == 0x00FFFFFFu ? '.' : '?';
  }
  return s;
}

std::string RowArt(const CBlockVMTC& image, int32_t y, int32_t w) {
  std::string s;
  for (int32_t x = 0; x < w; ++x) {
    const Cardinal c = image.getColor(x, y) & 0x00FFFFFFu;
    s += c == 0 ? '#' : c == 0x00FFFFFFu ? '.' : '?';
  }
  return s;
}

// Composites the layers bottom to top into image at level 0, as the view does
// with the canvas shown (blt) or hidden (mix); returns the pixel (0, 0) after
// each layer.
std::vector<Cardinal> Composite(TMTC& image, const std::vector<const CLayerData*>& layers,
                                uint32_t version, bool shown, Cardinal opacity = 255) {
  std::vector<Cardinal> after;
  for (const CLayerData* layer : layers) {
    TPoint pos{0, 0};
    sBox box{0, 0, image.Width(), image.Height()};
    if (shown)
      layer->bltToEx(image, 0, pos, box, version, opacity);
    else
      layer->mixToEx(image, 0, pos, box, version, opacity);
    after.push_back(image.getColor(0, 0));
  }
  return after;
}

// ---------------------------------------------------------------------------
// Tables and versions.

TEST(LayerBlendTables, MergeFunctionByMode) {
  EXPECT_EQ(LayerMergeFunctionTable[LM_MUL], &MixPixelMulAlpha);
  EXPECT_EQ(LayerMergeFunctionTable[LM_ADD], &MixPixelAddAlpha);
  EXPECT_EQ(LayerMergeFunctionTable[LM_SUB], &MixPixelAddAlpha);
  EXPECT_EQ(LayerMergeFunctionTable[LM_STD], &MixPixelAlphaOverSrc);
  EXPECT_EQ(LayerMergeFunctionTable[LM_PASSTHROUGH], &MixPixelAlphaOverSrc);
  EXPECT_EQ(LayerMergeFunctionTable[LM_SCR], &LayerMergeScreen);
  EXPECT_EQ(LayerMergeFunctionTable[LM_DODGE], &LayerMergeColorDodge);
  EXPECT_EQ(LayerMergeFunctionTable[LM_SUBNEG], &LayerMergeSubNeg);
  EXPECT_EQ(LayerMergeFunctionTable[LM_PINLIGHT], &LayerMergePinLight);
  for (fptrPixelPut4core f : LayerMergeFunctionTable)
    EXPECT_NE(f, nullptr);
}

TEST(LayerBlendTables, OldPairsSearchedByMinorVersion) {
  struct Case {
    TLayerMode dst, src;
    fptrPixelPut4core minor0, minor1, minor2, minor3, minor9;
  };
  const fptrPixelPut4core none = nullptr;
  const Case cases[] = {
      {LM_MUL, LM_MUL, MixPixelMulAlpha, MixPixelMulAlpha, MixPixelMulAlpha, MixPixelMulAlpha,
       MixPixelMulAlpha},
      {LM_SUB, LM_SUB, MixPixelAddAlpha, MixPixelAddAlpha, MixPixelAddAlpha, MixPixelAddAlpha,
       MixPixelAddAlpha},
      {LM_STD, LM_MUL, none, none, MixPixelMulAlpha, MixPixelMulAlpha, MixPixelMulAlpha},
      {LM_MUL, LM_STD, none, none, MixPixelAlphaOverSrc, MixPixelAlphaOverSrc,
       MixPixelAlphaOverSrc},
      {LM_STD, LM_STD, none, none, none, MixPixelAlphaOverSrc, MixPixelAlphaOverSrc},
      {LM_ADD, LM_ADD, none, none, none, MixPixelAddAlpha, MixPixelAddAlpha},
      {LM_ADD, LM_SUB, none, none, none, none, none},
      {LM_STD, LM_SCR, none, none, none, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dst) << " <- " << int(c.src));
    EXPECT_EQ(FindOldLayerMixFunc(c.dst, c.src, 0), c.minor0);
    EXPECT_EQ(FindOldLayerMixFunc(c.dst, c.src, 1), c.minor1);
    EXPECT_EQ(FindOldLayerMixFunc(c.dst, c.src, 2), c.minor2);
    EXPECT_EQ(FindOldLayerMixFunc(c.dst, c.src, 3), c.minor3);
    EXPECT_EQ(FindOldLayerMixFunc(c.dst, c.src, 9), c.minor9);
  }
}

TEST(LayerBlendTables, OldMixParameters) {
  // c0: the larger as unsigned numbers; flags: the source's, + $40 for an odd
  // major number; puts: destination's fnPut then source's fnPut.
  const sTCMixParam a = MakeOldLayerMixParam(LM_STD, LM_MUL, 0x20001);
  EXPECT_EQ(a.c0.all, 0x00FFFFFFu);
  EXPECT_EQ(a.flags, mtfNeutral);
  EXPECT_EQ(a.fnPut1, &PixelPutCoverage);
  EXPECT_EQ(a.fnPut2, &PixelMulCoverage);

  const sTCMixParam b = MakeOldLayerMixParam(LM_OVLY, LM_HUE, 0x30003);
  EXPECT_EQ(b.c0.all, 0x00FFFFFFu);  // $00FFFFFF > $007F7F7F
  EXPECT_EQ(b.flags, mtfComplex | mtfInitSrc | mtfHLS | mtfNopSrcTP);
  EXPECT_EQ(b.fnPut1, &LayerPutOverlay);
  EXPECT_EQ(b.fnPut2, &LayerPutHue);

  EXPECT_EQ(MakeOldLayerMixParam(LM_STD, LM_SCR, 0x10000).flags,
            mtfComplex | mtfNeutral | mtfNopSrcTP);
  EXPECT_EQ(MakeOldLayerMixParam(LM_STD, LM_SCR, 0x60000).flags, mtfComplex | mtfNeutral);
}

TEST(LayerBlendTables, VersionThresholds) {
  EXPECT_TRUE(IsLayerBindBefore55(0x30003));
  EXPECT_FALSE(IsLayerBindBefore55(0x30004));
  EXPECT_TRUE(IsLayerBindBefore55(0x10001));
  EXPECT_FALSE(IsLayerBindDitherMerge(0x50000));
  EXPECT_TRUE(IsLayerBindDitherMerge(0x50001));
  EXPECT_EQ(OldLayerMixPairCount(0), 2);
  EXPECT_EQ(OldLayerMixPairCount(1), 2);
  EXPECT_EQ(OldLayerMixPairCount(2), 4);
  EXPECT_EQ(OldLayerMixPairCount(3), 6);
  EXPECT_EQ(OldLayerMixPairCount(0xFFFF), 6);
  // Opacity 128 under an outer opacity of 300 is alpha 128, not an overflow.
  EXPECT_EQ(LayerEffectiveAlpha(128, 300), 128u);
  EXPECT_EQ(LayerEffectiveAlpha(255, 0xFFFFFFFFu), 255u);
  EXPECT_EQ(LayerEffectiveAlpha(128, 128), 64u);
}

// ---------------------------------------------------------------------------
// Compositing into the view, canvas shown (bltToEx).
//
// Canvas white. L0 standard at opacity 128, pixel (200, 100, 50, 255):
//   alpha 128, coverage 128; each channel (c * 128 + d * 127) div 255 ->
//   (227, 177, 152). Old form: MixPixelSourceAlpha with the same coverage.
// L1 multiply at 255, (128, 64, 255, 255): d * c div 255 -> (113, 44, 152),
//   both forms (PixelMulCoverage at full coverage is the same product).
// L2 screen at 255, (0, 255, 100, 255):
//   current fnBlt: (65025 - (255 - d)(255 - c)) div 255 -> B: 49060 div 255 =
//   192; old fnPutA: d + c - d * c div 255 -> B: 252 - 59 = 193.

TEST(LayerBlendComposite, ShownCanvasByVersion) {
  const auto l0 = MakeLayer({LM_STD, 128, Px(200, 100, 50, 255)});
  const auto l1 = MakeLayer({LM_MUL, 255, Px(128, 64, 255, 255)});
  const auto l2 = MakeLayer({LM_SCR, 255, Px(0, 255, 100, 255)});
  struct Case {
    uint32_t version;
    Cardinal afterTwo, afterThree;
  };
  const Case cases[] = {
      {0x60000, Px(113, 44, 152, 255), Px(113, 255, 192, 255)},
      {0x50000, Px(113, 44, 152, 255), Px(113, 255, 192, 255)},
      {0x30004, Px(113, 44, 152, 255), Px(113, 255, 192, 255)},
      {0x30003, Px(113, 44, 152, 255), Px(113, 255, 193, 255)},
      {0x10001, Px(113, 44, 152, 255), Px(113, 255, 193, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.version));
    Canvas image(4, 4, 0xFFFFFFFFu);
    const auto after = Composite(image, {l0.get(), l1.get(), l2.get()}, c.version, true);
    EXPECT_EQ(Hex(after[0]), Hex(Px(227, 177, 152, 255)));
    EXPECT_EQ(Hex(after[1]), Hex(c.afterTwo));
    EXPECT_EQ(Hex(after[2]), Hex(c.afterThree));
    // Transparent pixels of every layer leave the canvas.
    EXPECT_EQ(Hex(image.getColor(1, 0)), "FFFFFFFF");
    EXPECT_EQ(Hex(image.getColor(3, 3)), "FFFFFFFF");
  }
}

TEST(LayerBlendComposite, OuterOpacityAboveByteIsClamped) {
  const auto l0 = MakeLayer({LM_STD, 128, Px(200, 100, 50, 255)});
  for (uint32_t version : {0x60000u, 0x30003u}) {
    Canvas image(4, 4, 0xFFFFFFFFu);
    Composite(image, {l0.get()}, version, true, 300);
    EXPECT_EQ(Hex(image.getColor(0, 0)), Hex(Px(227, 177, 152, 255)));
    Canvas hidden(4, 4, 0x00FFFFFFu);
    Composite(hidden, {l0.get()}, version, false, 300);
    EXPECT_EQ(hidden.getColor(0, 0) >> 24, 128u);
  }
}

TEST(LayerBlendComposite, OpacityZeroDrawsNothing) {
  const auto l0 = MakeLayer({LM_STD, 0, Px(200, 100, 50, 255)});
  for (uint32_t version : {0x60000u, 0x30003u}) {
    Canvas image(4, 4, 0xFF102030u);
    TPoint pos{0, 0};
    sBox box{0, 0, 4, 4};
    EXPECT_FALSE(l0->bltToEx(image, 0, pos, box, version, 255));
    pos = {0, 0};
    box = {0, 0, 4, 4};
    EXPECT_FALSE(l0->mixToEx(image, 0, pos, box, version, 255));
    EXPECT_EQ(Hex(image.getColor(0, 0)), "FF102030");
  }
}

// The normal-mode composite runs through the row form of the layer blit; it
// must give the bytes of the mode's fnBlt put pixel by pixel, and the old
// composite those of fnPutA, on random tiles: committed ones, uniform ones
// with alpha, untouched transparent ones, at random boxes and opacities.
TEST(LayerBlendComposite, RowPathsEqualThePixelPuts) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    auto next = [&](uint32_t n) { return uint32_t(rng() % n); };
    const TLayerMode modes[] = {LM_STD, LM_PASSTHROUGH, LM_MUL, LM_SCR};
    const TLayerMode mode = modes[seed % 4];
    auto layer = MakeLayer(80, 70, mode, uint8_t(next(256)));
    CBlockVMTC& image = *layer->Image();
    for (int32_t row = 0; row < 3; ++row) {
      for (int32_t col = 0; col < 3; ++col) {
        sBox tile{col * 32, row * 32, 32, 32};
        switch (next(3)) {
          case 0:
            for (int32_t y = tile.y; y < std::min(tile.y + 32, 70); ++y)
              for (int32_t x = tile.x; x < std::min(tile.x + 32, 80); ++x)
                image.setPixel(x, y, Cardinal(rng()));
            break;
          case 1:
            image.maskImage(tile, 0xFFFFFFFFu, Cardinal(rng()) | 0x01000000u);
            break;
          default:
            break;
        }
      }
    }
    const int32_t bx = int32_t(next(60)), by = int32_t(next(60));
    const sBox box{bx, by, int32_t(next(90)), int32_t(next(90))};
    const TPoint pos{int32_t(next(20)) - 10, int32_t(next(20)) - 10};
    const Cardinal opacity = next(300);
    const Cardinal alpha = LayerEffectiveAlpha(layer->Opacity(), opacity);

    Canvas background(60, 60, 0);
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 60; ++x)
        background.pixelAt(x, y)->all = Cardinal(rng()) | 0xFF000000u;

    // Current composite against fnBlt pixel by pixel.
    Canvas viaLayer(60, 60, 0), viaPut(60, 60, 0);
    viaLayer.CopyFrom(background);
    viaPut.CopyFrom(background);
    TPoint p1 = pos, p2 = pos;
    sBox b1 = box, b2 = box;
    layer->bltToEx(viaLayer, 0, p1, b1, 0x60000, opacity);
    image.bltToEx(viaPut, p2, b2, alpha, GetLayerParam(mode).fnBlt);
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 60; ++x)
        ASSERT_EQ(Hex(viaLayer.getColor(x, y)), Hex(viaPut.getColor(x, y))) << x << "," << y;

    // Old composite against fnPutA over a plain copy of the level.
    Canvas copy(80, 70, 0x00FFFFFFu);
    TPoint origin{0, 0};
    sBox whole{0, 0, 80, 70};
    image.CopyToEx(copy, origin, whole);
    viaLayer.CopyFrom(background);
    viaPut.CopyFrom(background);
    p1 = p2 = pos;
    b1 = b2 = box;
    layer->bltToEx(viaLayer, 0, p1, b1, 0x30003, opacity);
    if (alpha != 0) copy.bltPartEx2(viaPut, p2, b2, alpha, GetLayerParam(mode).fnPutA);
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 60; ++x)
        ASSERT_EQ(Hex(viaLayer.getColor(x, y)), Hex(viaPut.getColor(x, y))) << x << "," << y;
  }
}

// ---------------------------------------------------------------------------
// Compositing into an image with alpha, canvas hidden (mixToEx).
//
// Image $00FFFFFF. L0 standard at 128, (200, 100, 50, 255); L1 multiply at
// 128, (128, 64, 255, 255); L2 screen at 255, (0, 255, 100, 255).
//
// Current ($60000):
//   L0 BlendPutNormal onto A = 0: the colour with alpha 128.
//   L1 LayerMixMul, A = 128, a = 128: e = 64, f = 192, each channel
//     (A d + a c - e (c + d - c d div 255)) div f -> (142, 63, 118), A 192.
//   L2 screen fnMix, A = 192, a = 255: B = (142, 255, 171), leaned to the
//     source by 63: (106, 255, 153); f = 255 -> (106, 255, 153, 255).
// $30003 (all six pairs):
//   L0 pair (STD, STD) MixPixelAlphaOverSrc: (200, 100, 50, 128).
//   L1 pair (STD, MUL) MixPixelMulAlpha: the same sums -> (142, 63, 118, 192).
//   L2 no pair: old mix with f = LayerPutScreen, c0 = 0: outA 255;
//     t = d * 192 div 255 = (106, 47, 88); screen put: B 88 + 100 - 34 = 154
//     -> (106, 255, 154, 255).
// $20002 (four pairs): L0 no pair: t = (100, 50, 25) put with coverage 128
//   over c0 = 0, then t * 255 div 128 -> (199, 99, 49, 128); L1 pair
//   (STD, MUL) -> (142, 62, 117, 192); L2 old mix -> (106, 255, 154, 255).
// $10001 (two pairs): L0 as $20002; L1 no pair: c0 = $FFFFFF,
//   t = (d 128 + 255 * 127) div 255 = (226, 176, 151), multiply put at 128
//   with fades (192, 160, 255) -> (170, 110, 151), t * 255 div 192 ->
//   (225, 146, 200, 192); L2: t = (169, 109, 150), screen -> (169, 255, 192).

TEST(LayerBlendComposite, HiddenCanvasByVersion) {
  const auto l0 = MakeLayer({LM_STD, 128, Px(200, 100, 50, 255)});
  const auto l1 = MakeLayer({LM_MUL, 128, Px(128, 64, 255, 255)});
  const auto l2 = MakeLayer({LM_SCR, 255, Px(0, 255, 100, 255)});
  struct Case {
    uint32_t version;
    Cardinal afterOne, afterTwo, afterThree;
  };
  const Case cases[] = {
      {0x60000, Px(200, 100, 50, 128), Px(142, 63, 118, 192), Px(106, 255, 153, 255)},
      {0x30004, Px(200, 100, 50, 128), Px(142, 63, 118, 192), Px(106, 255, 153, 255)},
      {0x30003, Px(200, 100, 50, 128), Px(142, 63, 118, 192), Px(106, 255, 154, 255)},
      {0x20002, Px(199, 99, 49, 128), Px(142, 62, 117, 192), Px(106, 255, 154, 255)},
      {0x10001, Px(199, 99, 49, 128), Px(225, 146, 200, 192), Px(169, 255, 192, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.version));
    Canvas image(4, 4, 0x00FFFFFFu);
    const auto after = Composite(image, {l0.get(), l1.get(), l2.get()}, c.version, false);
    EXPECT_EQ(Hex(after[0]), Hex(c.afterOne));
    EXPECT_EQ(Hex(after[1]), Hex(c.afterTwo));
    EXPECT_EQ(Hex(after[2]), Hex(c.afterThree));
    EXPECT_EQ(Hex(image.getColor(2, 2)), "00FFFFFF");
  }
}

// A uniform tile kept as a background with alpha blends that background into
// every pixel it covers; a transparent uncommitted tile leaves the image.
// Standard at 255 over a background (200, 100, 50, 128):
//   onto $00FFFFFF: alpha 128 and the colour itself ($60000: BlendPutNormal;
//   $30003: the pair (STD, STD), MixPixelAlphaOverSrc); $20002 has no pair:
//   t = c * 128 div 255 = (100, 50, 25) over c0 = 0, then t * 255 div 128 ->
//   (199, 99, 49, 128);
//   onto (10, 20, 30, 255), every form: coverage 128, (c 128 + d 127) div 255
//   -> (105, 60, 40, 255).
TEST(LayerBlendComposite, HiddenCanvasUsesUniformBackgrounds) {
  auto layer = MakeLayer(40, 4, LM_STD, 255);
  sBox tile{0, 0, 32, 4};
  layer->Image()->maskImage(tile, 0xFFFFFFFFu, Px(200, 100, 50, 128));
  ASSERT_EQ(layer->Image()->getCommitBlockCount(), 0) << "the tile stays a background";
  const struct {
    uint32_t version;
    Cardinal ontoTransparent;
  } cases[] = {{0x60000u, Px(200, 100, 50, 128)},
               {0x30003u, Px(200, 100, 50, 128)},
               {0x20002u, Px(199, 99, 49, 128)}};
  for (const auto& c : cases) {
    const uint32_t version = c.version;
    SCOPED_TRACE(Hex(version));
    TMTC image(40, 2);
    image.PixelFill(0x00FFFFFFu);
    sBox row1{0, 1, 40, 1};
    image.fillBox(row1, Px(10, 20, 30, 255));
    TPoint pos{0, 0};
    sBox box{0, 0, 40, 2};
    EXPECT_TRUE(layer->mixToEx(image, 0, pos, box, version, 255));
    EXPECT_EQ(Hex(image.getColor(5, 0)), Hex(c.ontoTransparent));
    EXPECT_EQ(Hex(image.getColor(31, 1)), Hex(Px(105, 60, 40, 255)));
    EXPECT_EQ(Hex(image.getColor(35, 0)), "00FFFFFF");
    EXPECT_EQ(Hex(image.getColor(35, 1)), Hex(Px(10, 20, 30, 255)));
  }
}

// ---------------------------------------------------------------------------
// A text image (or the flow image) blended as a layer.

TEST(LayerBlendImage, BltAndMixByVersion) {
  Canvas src(2, 1, 0x00FFFFFFu);
  src.pixelAt(0, 0)->all = Px(0, 255, 100, 255);
  auto screen = MakeLayer(2, 1, LM_SCR, 255);
  struct Case {
    uint32_t version;
    Cardinal expected;
  };
  // Onto (113, 44, 152): current screen B 192, old screen put B 193.
  for (const Case& c :
       {Case{0x60000, Px(113, 255, 192, 255)}, Case{0x30003, Px(113, 255, 193, 255)}}) {
    Canvas dst(2, 1, Px(113, 44, 152, 255));
    TPoint pos{0, 0};
    sBox box{0, 0, 2, 1};
    EXPECT_TRUE(LayerBltImageToEx(dst, src, pos, box, *screen, c.version, 255, false));
    EXPECT_EQ(Hex(dst.getColor(0, 0)), Hex(c.expected));
    EXPECT_EQ(Hex(dst.getColor(1, 0)), Hex(Px(113, 44, 152, 255)));
  }

  // Standard at 128 into a transparent image: current BlendPutNormal stores
  // the colour with alpha 128; $10001 finds no pair and goes through the
  // complex mixer: W = c * 128 div 255 = (100, 50, 25), W * 255 div 128.
  Canvas colour(1, 1, Px(200, 100, 50, 255));
  auto normal = MakeLayer(1, 1, LM_STD, 128);
  for (const Case& c : {Case{0x60000, Px(200, 100, 50, 128)}, Case{0x30003, Px(200, 100, 50, 128)},
                        Case{0x10001, Px(199, 99, 49, 128)}}) {
    SCOPED_TRACE(Hex(c.version));
    Canvas dst(1, 1, 0x00FFFFFFu);
    TPoint pos{0, 0};
    sBox box{0, 0, 1, 1};
    EXPECT_TRUE(LayerMixImageToEx(dst, colour, *normal, pos, box, c.version, 255));
    EXPECT_EQ(Hex(dst.getColor(0, 0)), Hex(c.expected));
  }

  // Nothing to do is success and leaves the image.
  Canvas dst(1, 1, 0x00FFFFFFu);
  TPoint far{5, 5};
  sBox box{0, 0, 1, 1};
  EXPECT_TRUE(LayerMixImageToEx(dst, colour, *normal, far, box, 0x60000, 255));
  normal->SetOpacity(0);
  TPoint pos{0, 0};
  box = {0, 0, 1, 1};
  EXPECT_TRUE(LayerMixImageToEx(dst, colour, *normal, pos, box, 0x60000, 255));
  EXPECT_EQ(Hex(dst.getColor(0, 0)), "00FFFFFF");
}

// ---------------------------------------------------------------------------
// Merging layers into layers.
//
// Destination L0 standard at 128, (200, 100, 50, 128); source L1 multiply at
// 128, (128, 64, 255, 255); then L2 screen at 255, (0, 255, 100, 255).
// $60000 (mixWithEx, LayerMixMul then screen fnMix): as the hidden composite,
//   (142, 63, 118, 192) then (106, 255, 153, 255); the opacity stays 128.
// $30003 (mixWithEx_Before55): the destination's opacity goes into its alpha,
//   128 * 128 div 255 = 64, and becomes 255. Pair (STD, MUL) MixPixelMulAlpha
//   with A = 64, g = 128: h = 32, l = 160 -> (136, 63, 173, 160). Screen: no
//   pair, complex mixer with c0 = 0, mtfNopSrcTP (major 3): e = 160, h = 255,
//   W = d * 160 div 255 = (85, 39, 108), screen put -> (85, 255, 166, 255).
// $10001: no pair for (STD, MUL): complex mixer, c0 = $FFFFFF:
//   W = (d 64 + 255 * 191) div 255 = (241, 216, 203), multiply put at 128 ->
//   (181, 135, 203), W * 255 div 160 clamped -> (255, 215, 255, 160). Screen:
//   W = (160, 134, 160) -> (160, 255, 198, 255).

TEST(LayerBlendMerge, TwoAndThreeLayersByVersion) {
  struct Case {
    uint32_t version;
    Cardinal afterTwo, afterThree;
    uint8_t opacity;
  };
  const Case cases[] = {
      {0x60000, Px(142, 63, 118, 192), Px(106, 255, 153, 255), 128},
      {0x30004, Px(142, 63, 118, 192), Px(106, 255, 153, 255), 128},
      {0x30003, Px(136, 63, 173, 160), Px(85, 255, 166, 255), 255},
      {0x10001, Px(255, 215, 255, 160), Px(160, 255, 198, 255), 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.version));
    auto dst = MakeLayer({LM_STD, 128, Px(200, 100, 50, 128)});
    const auto l1 = MakeLayer({LM_MUL, 128, Px(128, 64, 255, 255)});
    const auto l2 = MakeLayer({LM_SCR, 255, Px(0, 255, 100, 255)});
    TPoint pos{0, 0};
    sBox box{0, 0, 4, 4};
    EXPECT_TRUE(dst->mixWithEx(*l1, pos, box, c.version));
    EXPECT_EQ(Hex(dst->Image()->getColor(0, 0)), Hex(c.afterTwo));
    EXPECT_EQ(dst->Opacity(), c.opacity);
    pos = {0, 0};
    box = {0, 0, 4, 4};
    EXPECT_TRUE(dst->mixWithEx(*l2, pos, box, c.version));
    EXPECT_EQ(Hex(dst->Image()->getColor(0, 0)), Hex(c.afterThree));
  }
}

// The same-mode merge table (the merges of minor version 0):
// MixPixelAlphaOverSrc of (0, 0, 255, 255) at 128 onto (200, 100, 50, A).
// A = 128 (opacity 255): A' = 128 + 127 * 128 div 255 = 191, coverage
//   128 * 255 div 191 = 170 -> (66, 33, 186, 191).
// Opacity 128: A = 64 first; A' = 64 + 95 = 159, coverage 205 ->
//   (39, 19, 214, 159).
TEST(LayerBlendMerge, SameModeTable) {
  struct Case {
    uint8_t dstOpacity;
    Cardinal expected;
  };
  for (const Case& c : {Case{255, Px(66, 33, 186, 191)}, Case{128, Px(39, 19, 214, 159)}}) {
    auto dst = MakeLayer({LM_STD, c.dstOpacity, Px(200, 100, 50, 128)});
    const auto src = MakeLayer({LM_STD, 128, Px(0, 0, 255, 255)});
    EXPECT_TRUE(dst->mixWith(*src));
    EXPECT_EQ(Hex(dst->Image()->getColor(0, 0)), Hex(c.expected));
    EXPECT_EQ(dst->Opacity(), 255);
    EXPECT_EQ(src->Opacity(), 128);
  }
}

// A merge that makes the destination's opacity 255 keeps its look everywhere:
// also outside the merged box, in untouched uniform tiles, and when the source
// adds nothing at all.
TEST(LayerBlendMerge, OpacityGoesIntoTheWholeLayer) {
  for (uint32_t version : {0u, 0x30003u}) {
    SCOPED_TRACE(Hex(version));
    auto dst = MakeLayer(64, 32, LM_STD, 128);
    dst->Image()->setPixel(0, 0, Px(10, 20, 30, 255));
    dst->Image()->setPixel(1, 0, Px(10, 20, 30, 255));
    sBox right{32, 0, 32, 32};
    dst->Image()->maskImage(right, 0xFFFFFFFFu, Px(40, 50, 60, 255));
    auto silent = MakeLayer(64, 32, LM_STD, 0);
    TPoint pos{0, 0};
    sBox one{0, 0, 1, 1};
    if (version == 0)
      dst->mixWith(*silent, pos, one);
    else
      dst->mixWithEx_Before55(*silent, pos, one, version);
    EXPECT_EQ(dst->Opacity(), 255);
    EXPECT_EQ(Hex(dst->Image()->getColor(0, 0)), Hex(Px(10, 20, 30, 128)));
    EXPECT_EQ(Hex(dst->Image()->getColor(1, 0)), Hex(Px(10, 20, 30, 128)));
    EXPECT_EQ(Hex(dst->Image()->getColor(40, 5)), Hex(Px(40, 50, 60, 128)));
  }
}

// Old merges into a subtract layer invert its colours afterwards: the pair
// (SUB, SUB) MixPixelAddAlpha adds (50, 50, 50) to (10, 20, 30), giving
// (60, 70, 80), inverted to (195, 185, 175). The current merge does not
// invert: subtract fnMix on an opaque pixel is max(0, d - c) = 0.
TEST(LayerBlendMerge, Before55InvertsSubtractLayers) {
  struct Case {
    uint32_t version;
    Cardinal expected;
  };
  for (const Case& c : {Case{0x30003, Px(195, 185, 175, 255)}, Case{0x60000, Px(0, 0, 0, 255)}}) {
    SCOPED_TRACE(Hex(c.version));
    auto dst = MakeLayer({LM_SUB, 255, Px(10, 20, 30, 255)});
    const auto src = MakeLayer({LM_SUB, 255, Px(50, 50, 50, 255)});
    TPoint pos{0, 0};
    sBox box{0, 0, 4, 4};
    EXPECT_TRUE(dst->mixWithEx(*src, pos, box, c.version));
    EXPECT_EQ(Hex(dst->Image()->getColor(0, 0)), Hex(c.expected));
  }
}

// A transparent source pixel through the complex mixer: with mtfNopSrcTP (odd
// major number) the pixel is left; without it the round trip through c0
// rounds it: W = 100 * 128 div 255 = 50, 50 * 255 div 128 = 99.
TEST(LayerBlendMerge, OddMajorVersionLeavesTransparentSourcePixels) {
  struct Case {
    uint32_t version;
    Cardinal expected;
  };
  for (const Case& c :
       {Case{0x30001, Px(100, 100, 100, 128)}, Case{0x20001, Px(99, 99, 99, 128)}}) {
    SCOPED_TRACE(Hex(c.version));
    auto dst = MakeLayer({LM_STD, 255, Px(100, 100, 100, 128)});
    auto src = MakeLayer(4, 4, LM_SCR, 255);
    src->Image()->setPixel(1, 0, Px(9, 9, 9, 255));  // commits the tile; (0, 0) stays $00000000
    TPoint pos{0, 0};
    sBox box{0, 0, 4, 4};
    EXPECT_TRUE(dst->mixWithEx(*src, pos, box, c.version));
    EXPECT_EQ(Hex(dst->Image()->getColor(0, 0)), Hex(c.expected));
  }
}

// ---------------------------------------------------------------------------
// Dissolve.
//
// The generator (seed s, range [0, 255)): v := v * 134775813 + 1 (mod 2^32),
// value (255 * v) >> 32. Seed 12345 gives 98 73 20 141 161 87 112 20 8 235
// 248 81 61 201 130 108; seed 777 gives 97 174 59 218 22 106 104 172 227 102
// 69 100 148 230 139 33. At density 128 an opaque pixel is put when the value
// is below 128.
constexpr const char* kPattern12345 = "###..####..##..#";
constexpr const char* kPattern777 = "#.#.###..###...#";

std::unique_ptr<CLayerData> BlackDitheredLayer(uint32_t seed) {
  auto layer = MakeLayer(16, 1, LM_STD, 255);
  sBox box{0, 0, 16, 1};
  layer->Image()->maskImage(box, 0xFFFFFFFFu, Px(0, 0, 0, 255));
  layer->Image()->setPixel(0, 0, Px(0, 0, 0, 255));  // keep the tile committed
  layer->ditherEnable = true;
  layer->dither = 128;
  layer->setDitherState(seed);
  layer->updateMipmapCaches();
  return layer;
}

TEST(LayerBlendDither, CompositeRepeatsThePattern) {
  const auto layer = BlackDitheredLayer(12345);
  const SRand before = layer->DitherState();
  for (uint32_t version : {0x60000u, 0x30003u}) {
    SCOPED_TRACE(Hex(version));
    Canvas first(16, 1, 0xFFFFFFFFu);
    Canvas second(16, 1, 0xFFFFFFFFu);
    Composite(first, {layer.get()}, version, true);
    Composite(second, {layer.get()}, version, true);
    EXPECT_EQ(RowArt(first, 0), kPattern12345);
    EXPECT_EQ(RowArt(second, 0), kPattern12345);
  }
  Canvas hidden(16, 1, 0xFFFFFFFFu);
  Composite(hidden, {layer.get()}, 0x60000, false);
  EXPECT_EQ(RowArt(hidden, 0), kPattern12345);
  // The layer's own generator never advanced.
  EXPECT_EQ(layer->DitherState().cnt, before.cnt);
  EXPECT_EQ(layer->DitherState().val, before.val);

  // A text image of the same pixels without a fresh seed dissolves alike.
  Canvas text(16, 1, Px(0, 0, 0, 255));
  Canvas viaImage(16, 1, 0xFFFFFFFFu);
  TPoint pos{0, 0};
  sBox box{0, 0, 16, 1};
  LayerBltImageToEx(viaImage, text, pos, box, *layer, 0x60000, 255, false);
  EXPECT_EQ(RowArt(viaImage, 0), kPattern12345);
}

// The view's fresh seed and a new layer's generator come from the
// millisecond clock; a fixed clock fixes both patterns.
TEST(LayerBlendDither, AFixedClockFixesTheFreshSeedAndANewLayersGenerator) {
  struct Case {
    uint32_t clock;
    const char* pattern;
  };
  for (const Case& c : {Case{12345, kPattern12345}, Case{777, kPattern777}}) {
    SCOPED_TRACE(c.clock);
    static uint32_t fixed;
    fixed = c.clock;
    const platform::MillisecondClockHook previous =
        platform::SetMillisecondClockHook([] { return fixed; });
    const auto layer = BlackDitheredLayer(1);
    Canvas text(16, 1, Px(0, 0, 0, 255));
    for (int round = 0; round < 2; ++round) {
      Canvas view(16, 1, 0xFFFFFFFFu);
      TPoint pos{0, 0};
      sBox box{0, 0, 16, 1};
      LayerBltImageToEx(view, text, pos, box, *layer, 0x60000, 255, true);
      EXPECT_EQ(RowArt(view, 0), c.pattern);
    }
    const auto fresh = MakeLayer(16, 1, LM_STD, 255);
    SRand expected;
    SRandInit(expected, c.clock, 0, 255);
    EXPECT_EQ(fresh->DitherState().seed, expected.seed);
    EXPECT_EQ(fresh->DitherState().val, expected.val);
    EXPECT_EQ(fresh->DitherState().cnt, expected.cnt);
    platform::SetMillisecondClockHook(previous);
  }
}

TEST(LayerBlendDither, ThreadsDissolveIndependently) {
  const auto layer = BlackDitheredLayer(12345);
  std::vector<std::string> rows(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < rows.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        Canvas image(16, 1, 0xFFFFFFFFu);
        Composite(image, {layer.get()}, 0x60000, true);
        if (i == 0 || rows[t] == RowArt(image, 0))
          rows[t] = RowArt(image, 0);
        else
          rows[t] = "differs";
      }
    });
  }
  for (auto& th : threads)
    th.join();
  for (const std::string& r : rows)
    EXPECT_EQ(r, kPattern12345);
}

// Layer into layer: the dissolve honours the source's dither only above
// $50000 and draws from a copy of the destination layer's generator.
TEST(LayerBlendDither, MergeDissolvesAboveVersion50000) {
  struct Case {
    uint32_t version;
    bool blt;
    const char* expected;
  };
  const Case cases[] = {
      {0x60000, true, kPattern777},         {0x60000, false, kPattern777},
      {0x50001, true, kPattern777},         {0x50000, true, "################"},
      {0x50000, false, "################"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Hex(c.version) << (c.blt ? " blt" : " mix"));
    auto dst = MakeLayer(16, 1, LM_STD, 255);
    sBox all{0, 0, 16, 1};
    dst->Image()->maskImage(all, 0xFFFFFFFFu, 0xFFFFFFFFu);
    dst->Image()->setPixel(0, 0, 0xFFFFFFFFu);
    dst->setDitherState(777);
    const SRand before = dst->DitherState();
    const auto src = BlackDitheredLayer(12345);
    TPoint pos{0, 0};
    sBox box{0, 0, 16, 1};
    const bool ok = c.blt ? dst->bltWithEx(*src, pos, box, c.version)
                          : dst->mixWithEx(*src, pos, box, c.version);
    EXPECT_TRUE(ok);
    EXPECT_EQ(RowArt(*dst->Image(), 0, 16), c.expected);
    EXPECT_EQ(dst->DitherState().val, before.val);
  }
}

// ---------------------------------------------------------------------------
// Reduced levels.

// A 96 x 64 layer: 3 x 2 tiles on every level.
class LayerBlendLevels : public testing::Test {
 protected:
  void SetUp() override {
    layer = MakeLayer(96, 64, LM_STD, 255);
    // A 4 x 4 block at (32, 0) in tile (1, 0), red values rising by 10.
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        level0().setPixel(32 + x, y, Px(10 * (4 * y + x), 0, 0, 255));
    // A pixel in tile (2, 1).
    level0().setPixel(70, 40, Px(1, 2, 3, 255));
  }

  CBlockVMTC& level0() { return *layer->Image(); }
  CBlockVMTC& level(int32_t k) { return *layer->GetImage(k); }
  static bool Committed(const CBlockVMTC& image, int32_t col, int32_t row) {
    return image.seekBlockBP(col, row)->commit;
  }

  std::unique_ptr<CLayerData> layer;
};

// Level 1 (16, 0): (0 + 10 + 40 + 50) div 4 = 25, its neighbours 45, 105,
// 125; level 2 (8, 0): 300 div 4 = 75 at alpha 255; level 3 (4, 0): one of
// four opaque, alpha (255 + 3) >> 2 = 64, colour 75; level 4 (2, 0): alpha
// (64 + 3) >> 2 = 16, colour 75.
TEST_F(LayerBlendLevels, FollowLevel0) {
  layer->updateMipmapCaches();
  EXPECT_EQ(Hex(level(1).getColor(16, 0)), Hex(Px(25, 0, 0, 255)));
  EXPECT_EQ(Hex(level(1).getColor(17, 0)), Hex(Px(45, 0, 0, 255)));
  EXPECT_EQ(Hex(level(1).getColor(16, 1)), Hex(Px(105, 0, 0, 255)));
  EXPECT_EQ(Hex(level(1).getColor(17, 1)), Hex(Px(125, 0, 0, 255)));
  EXPECT_EQ(Hex(level(2).getColor(8, 0)), Hex(Px(75, 0, 0, 255)));
  EXPECT_EQ(Hex(level(3).getColor(4, 0)), Hex(Px(75, 0, 0, 64)));
  EXPECT_EQ(Hex(level(4).getColor(2, 0)), Hex(Px(75, 0, 0, 16)));
  // Level 1 (35, 20) is level 0 (70, 40) with three transparent neighbours.
  EXPECT_EQ(level(1).getColor(35, 20) >> 24, (255u + 3) >> 2);
  // The tiles of every level are committed exactly where level 0's are.
  for (int32_t k = 1; k < CLayerData::kLevelCount; ++k) {
    for (int32_t row = 0; row < 2; ++row)
      for (int32_t col = 0; col < 3; ++col)
        EXPECT_EQ(Committed(level(k), col, row), Committed(level0(), col, row))
            << "level " << k << " tile " << col << "," << row;
  }
  EXPECT_TRUE(Committed(level(4), 1, 0));
  EXPECT_FALSE(Committed(level(4), 0, 0));
}

TEST_F(LayerBlendLevels, RegionRefreshTouchesOnlyItsTiles) {
  layer->updateMipmapCaches();
  level0().setPixel(32, 0, Px(0, 0, 0, 0));           // tile (1, 0)
  level0().setPixel(70, 40, Px(255, 255, 255, 255));  // tile (2, 1), outside the region
  layer->updateMipmapCaches(sRect{32, 0, 33, 1});
  // (0 + 10 * 255 + 40 * 255 + 50 * 255) div 765 = 33, alpha (765 + 3) >> 2.
  EXPECT_EQ(Hex(level(1).getColor(16, 0)), Hex(Px(33, 0, 0, 192)));
  EXPECT_EQ(level(1).getColor(35, 20) & 0x00FFFFFFu, 0x00010203u);  // stale
  // The box and the four-edge forms refresh the same region.
  layer->updateMipmapCaches(sBox{64, 32, 32, 32});
  EXPECT_EQ(level(1).getColor(35, 20) & 0x00FFFFFFu, 0x00FFFFFFu);
  level0().setPixel(70, 40, Px(0, 0, 0, 255));
  layer->updateMipmapCaches(69, 39, 71, 41);
  EXPECT_EQ(level(1).getColor(35, 20) & 0x00FFFFFFu, 0u);
  // Rectangles outside the layer or empty do nothing.
  layer->updateMipmapCaches(sRect{200, 200, 300, 300});
  layer->updateMipmapCaches(sRect{10, 10, 10, 20});
  layer->updateMipmapCaches(sRect{-50, -50, 1000, 1000});
  EXPECT_EQ(level(1).getColor(35, 20) & 0x00FFFFFFu, 0u);
}

TEST_F(LayerBlendLevels, UniformAndEmptiedTilesAreReleased) {
  // Tile (0, 1) painted one colour pixel by pixel: committed but uniform.
  for (int32_t y = 32; y < 64; ++y)
    for (int32_t x = 0; x < 32; ++x)
      level0().setPixel(x, y, Px(200, 0, 0, 255));
  layer->updateMipmapCaches();
  for (int32_t k = 1; k < CLayerData::kLevelCount; ++k) {
    EXPECT_FALSE(Committed(level(k), 0, 1)) << k;
    EXPECT_EQ(Hex(level(k).getColor(0, 32 >> k)), Hex(Px(200, 0, 0, 255))) << k;
  }
  // A region refresh releases the uniform tiles it refreshed, also away from
  // the origin: tile (2, 1) painted over and refreshed through its own box.
  for (int32_t y = 32; y < 64; ++y)
    for (int32_t x = 64; x < 96; ++x)
      level0().setPixel(x, y, Px(0, 90, 0, 255));
  layer->updateMipmapCaches(sRect{64, 32, 96, 64});
  for (int32_t k = 1; k < CLayerData::kLevelCount; ++k) {
    EXPECT_FALSE(Committed(level(k), 2, 1)) << k;
    EXPECT_EQ(Hex(level(k).getColor(64 >> k, 32 >> k)), Hex(Px(0, 90, 0, 255))) << k;
  }
  // Tile (1, 0) emptied and released on level 0: released on every level.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 32; x < 36; ++x)
      level0().setPixel(x, y, 0x00FFFFFFu);
  level0().shrinkMemory(false);
  ASSERT_FALSE(Committed(level0(), 1, 0));
  layer->updateMipmapCaches();
  for (int32_t k = 1; k < CLayerData::kLevelCount; ++k) {
    EXPECT_FALSE(Committed(level(k), 1, 0)) << k;
    EXPECT_EQ(level(k).getColor(32 >> k, 0) >> 24, 0u) << k;
  }
}

TEST_F(LayerBlendLevels, FindRect) {
  layer->updateMipmapCaches();
  sRect r{};
  ASSERT_TRUE(layer->findRect(&r));
  EXPECT_EQ(r.x0, 32);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 71);
  EXPECT_EQ(r.y1, 41);
  EXPECT_FALSE(layer->findRect(nullptr));

  auto empty = MakeLayer(96, 64, LM_STD, 255);
  EXPECT_FALSE(empty->findRect(&r));
}

TEST_F(LayerBlendLevels, ListRefreshesEveryLayer) {
  CLayerMngr list(4);
  list.setPaperSize(96, 64);
  ASSERT_EQ(list.insertLayer(0, 96, 64, LM_STD, false, 255, true), 0);
  ASSERT_EQ(list.insertLayer(1, 96, 64, LM_MUL, false, 255, true), 1);
  for (int32_t i = 0; i < 2; ++i)
    list.getLayer(i)->Image()->setPixel(0, 0, Px(0, 0, 0, 255));
  list.makeAllLayersMipmap();
  // One opaque pixel: alpha 64, 16, 4 and 1 on levels 1 to 4.
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_EQ(list.getLayer(i)->GetImage(4)->getColor(0, 0) >> 24, 1u) << i;
}

// ---------------------------------------------------------------------------
// Level 0 and reduced levels into images with alpha (the selection views).

TEST(LayerBlendMipmapMix, PlacesTheLevelByItsOrigin) {
  auto layer = MakeLayer(64, 32, LM_STD, 255);
  layer->viewPos = {2, 0};
  sBox block{2, 0, 2, 2};
  layer->Image()->maskImage(block, 0xFFFFFFFFu, Px(200, 0, 0, 255));
  layer->Image()->setPixel(0, 5, Px(1, 1, 1, 255));
  layer->updateMipmapCaches();
  // Level 1 origin (2 + 1) div 2 = 1: level pixel (1, 0) lands at (0, 0).
  // Minor 0 has no (STD, STD) pair: the complex mixer with c0 = 0 gives the
  // colour itself; minor 3 uses MixPixelAlphaOverSrc, the same here.
  for (uint32_t version : {0x60000u, 0x60003u}) {
    Canvas image(8, 8, 0x00FFFFFFu);
    EXPECT_TRUE(layer->mipmapMixToEx(image, 1, version));
    EXPECT_EQ(Hex(image.getColor(0, 0)), Hex(Px(200, 0, 0, 255)));
    EXPECT_EQ(Hex(image.getColor(1, 0)), "00FFFFFF");
  }
  // With a parent alpha the whole level goes to its origin at
  // parentAlpha * opacity div 255 = 128: (1, 0) + (1, 0).
  Canvas image(8, 8, 0x00FFFFFFu);
  EXPECT_TRUE(layer->mipmapMixToEx(image, 1, 0x60003, 128));
  EXPECT_EQ(Hex(image.getColor(2, 0)), Hex(Px(200, 0, 0, 128)));
  EXPECT_FALSE(layer->mipmapMixToEx(image, 1, 0x60003, 0));

  // Level 0 into an image with alpha at (0, 0), box of level 0.
  Canvas view(8, 8, 0x00FFFFFFu);
  TPoint pos{0, 0};
  sBox box{2, 0, 4, 4};
  EXPECT_TRUE(layer->mixToEx(view, pos, box, 0x60000));
  EXPECT_EQ(Hex(view.getColor(0, 0)), Hex(Px(200, 0, 0, 255)));
  EXPECT_EQ(Hex(view.getColor(2, 0)), "00FFFFFF");
}

// ---------------------------------------------------------------------------
// Plain blits of level 0 apply the layer's mode and opacity.

TEST(LayerBlendPlain, BltAndPartBlt) {
  const auto layer = MakeLayer({LM_STD, 128, Px(200, 100, 50, 255)});
  layer->Image()->setPixel(2, 2, Px(200, 100, 50, 255));
  Canvas image(4, 4, 0xFFFFFFFFu);
  EXPECT_TRUE(layer->bltTo(image, 0, 0));
  EXPECT_EQ(Hex(image.getColor(0, 0)), Hex(Px(227, 177, 152, 255)));
  EXPECT_EQ(Hex(image.getColor(2, 2)), Hex(Px(227, 177, 152, 255)));

  Canvas part(4, 4, 0xFFFFFFFFu);
  EXPECT_TRUE(layer->bltPartTo(part, 2, 2, 2, 2));
  EXPECT_EQ(Hex(part.getColor(0, 0)), "FFFFFFFF");
  EXPECT_EQ(Hex(part.getColor(2, 2)), Hex(Px(227, 177, 152, 255)));
}

}  // namespace
}  // namespace layer_blend_test
