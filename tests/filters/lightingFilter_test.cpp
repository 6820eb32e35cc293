// The lighting filter: the three lights at chosen positions against values
// worked out by hand, the ambient term, the light's place on a moved layer,
// the records it refuses, damaged numbers, and the banded filter against the
// plain reference at several thread counts, selections and previews.
#include "main/filters/lightingFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/lightingReference.h"

namespace lighting_filter_test {
namespace {

using filtertest::SAlgoLayer;
using filtertest::SScene;
using filtertest::Word;

constexpr Single kHalfPi = 1.5707963705062866f;

SFltLight MakeLight(int32_t kind, Single posx, Single posy, int32_t posz, int32_t range,
                    Single theta = 0, Single phi = 0, int32_t wide = 0) {
  SFltLight l{};
  l.kind = kind;
  l.power = 100;
  l.color.all = 0xFFC86432u;  // red 200, green 100, blue 50
  l.range = range;
  l.posx = posx;
  l.posy = posy;
  l.posz = posz;
  l.theta = theta;
  l.phi = phi;
  l.wide = wide;
  return l;
}

sFltObjComplex Block(const SFltLight& light, int32_t ambient, int32_t lightness) {
  sFltObjComplex b{};
  InitFltObjComplex(b, 1, kFltLightSize);
  b.data0 = Word(ambient);
  b.data1 = Word(lightness);
  b.data = reinterpret_cast<const uint8_t*>(&light);
  return b;
}

// A black opaque 40 x 40 layer: what a pixel shows is the light's share.
void Black(SAlgoLayer& L) {
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x)
      L.Set(x, y, 0xFF000000u);
}

Cardinal Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// Lights over a 40 x 40 rectangle (M = 40) with the colour (200, 100, 50)
// at full power, a white ambient at lightness 100 (offset 0), on black. The
// values: point t = d / reach, f = cos^2(t pi/2); cone lights 4 pixels high
// with an opening of 60 degrees (FWide 1 / (1 - cos 30)); the horizontal
// cone of 90 degrees reaches 20 pixels.
TEST(LightingFilter, LightsAtChosenPositionsGiveTheirShare) {
  struct Case {
    const char* what;
    SFltLight light;
    int32_t x, y;
    Cardinal want;
  };
  const SFltLight point0 = MakeLight(flkPoint, 0.5f, 0.25f, 0, 25);
  const SFltLight pointHigh = MakeLight(flkPoint, 0.5f, 0.25f, 10, 100);
  const SFltLight spot = MakeLight(flkSpot, 0.5f, 0.25f, 10, 100, 0, 0, 60);
  const SFltLight warm = MakeLight(flkWarm, 0.5f, 0.25f, 10, 100, 0, 0, 60);
  const SFltLight warm0 = MakeLight(flkWarm, 0.5f, 0.25f, 0, 100, 0, 0, 60);
  const SFltLight spot0 = MakeLight(flkSpot, 0.5f, 0.25f, 0, 100, 0, 0, 60);
  const SFltLight rightward = MakeLight(flkSpot, 0.5f, 0.25f, 0, 50, 0, kHalfPi, 90);
  const SFltLight downward = MakeLight(flkSpot, 0.5f, 0.25f, 0, 50, kHalfPi, kHalfPi, 90);
  const Case cases[] = {
      {"point at height 0, at the light: full colour", point0, 20, 10, Rgb(200, 100, 50)},
      {"point at height 0, half the reach: f 1/2", point0, 25, 10, Rgb(100, 50, 25)},
      {"point at height 0, at the reach: nothing", point0, 30, 10, Rgb(0, 0, 0)},
      {"point 4 high, under it: t 0.1", pointHigh, 20, 10, Rgb(195, 97, 48)},
      {"warm at height 0, at the light: nothing", warm0, 20, 10, Rgb(0, 0, 0)},
      {"spot at height 0, at the light: nothing", spot0, 20, 10, Rgb(0, 0, 0)},
      {"spot down, on the axis", spot, 20, 10, Rgb(197, 98, 49)},
      {"warm down, on the axis", warm, 20, 10, Rgb(197, 98, 49)},
      {"spot down, c 0.788 (g linear)", spot, 22, 10, Rgb(162, 81, 40)},
      {"spot down, c 0.949 (g steep)", spot, 22, 11, Rgb(41, 20, 10)},
      {"warm down, c 0.788 (soft edge)", warm, 22, 10, Rgb(61, 30, 15)},
      {"spot down, 45 degrees off the axis: outside", spot, 24, 10, Rgb(0, 0, 0)},
      {"warm down, 45 degrees off the axis: outside", warm, 24, 10, Rgb(0, 0, 0)},
      {"spot in the plane heading +x, ahead", rightward, 30, 10, Rgb(141, 70, 35)},
      {"spot in the plane heading +x, behind", rightward, 10, 10, Rgb(0, 0, 0)},
      {"spot in the plane heading +y, ahead", downward, 20, 20, Rgb(141, 70, 35)},
      {"spot in the plane heading +y, beside", downward, 30, 10, Rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SAlgoLayer L(40, 40, 1);
    Black(L);
    const sFltObjComplex b = Block(c.light, 0x00FFFFFF, 100);
    ASSERT_TRUE(filterLighting(&L.p, &b, kFltObjComplexSize));
    EXPECT_EQ(L.At(c.x, c.y), c.want);
  }
}

// A pixel the light misses shows source + ambient offset, the offset being
// (channel x lightness) div 100 - 255; the ambient colour's alpha byte does
// not count.
TEST(LightingFilter, AmbientOffsetsThePixelsTheLightMisses) {
  struct Case {
    const char* what;
    uint32_t ambient;
    int32_t lightness;
    Cardinal want;  // of the source (red 90, green 160, blue 250)
  };
  const Case cases[] = {
      {"lightness 0 turns black", 0x00FFFFFFu, 0, Rgb(0, 0, 0)},
      {"white at 100 keeps the colour", 0x00FFFFFFu, 100, Rgb(90, 160, 250)},
      {"the alpha byte is ignored", 0xFFFFFFFFu, 100, Rgb(90, 160, 250)},
      {"white at 150 brightens", 0x00FFFFFFu, 150, Rgb(217, 255, 255)},
      {"blue 128, green 255, red 0 at 60: -179, -102, -255", 0x0000FF80u, 60, Rgb(0, 58, 71)},
      {"negative lightness darkens", 0x00FFFFFFu, -50, Rgb(0, 0, 0)},
      {"255 x 99 div 100 truncates to 252: -3", 0x00FFFFFFu, 99, Rgb(87, 157, 247)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SAlgoLayer L(40, 40, 1);
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x)
        L.flow.pixelAt(x, y)->all = 0x305AA0FAu;
    const SFltLight light = MakeLight(flkPoint, 0.0f, 0.0f, 0, 10);
    const sFltObjComplex b = Block(light, int32_t(c.ambient), c.lightness);
    ASSERT_TRUE(filterLighting(&L.p, &b, kFltObjComplexSize));
    sBGRA want{.all = c.want};
    want.A = uint8_t(L.bkup.getColor(30, 30) >> 24);  // the layer's own alpha
    sBGRA got{.all = L.At(30, 30)};
    EXPECT_EQ(got.R, want.R);
    EXPECT_EQ(got.G, want.G);
    EXPECT_EQ(got.B, want.B);
    EXPECT_EQ(got.A, want.A);
  }
}

// The light stands on the mask rectangle, shifted by the layer's view
// position: its own pixel moves with both.
TEST(LightingFilter, TheLightStandsOnTheMaskRectangleShiftedByTheViewPosition) {
  struct Case {
    TPoint layerPos;
    sRect maskRect;
    int32_t x, y;
  };
  // The light at (0.5, 0.25) of a 40 x 40 rectangle: (20, 10) of it.
  const Case cases[] = {
      {{0, 0}, {{{0, 0, 40, 40}}}, 20, 10},
      {{5, 3}, {{{0, 0, 40, 40}}}, 15, 7},
      {{0, 0}, {{{8, 6, 48, 46}}}, 28, 16},
      {{-4, 2}, {{{8, 6, 48, 46}}}, 32, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    SAlgoLayer L(60, 60, 1);
    Black(L);
    L.p.layerPos = c.layerPos;
    L.p.maskRect = L.p.dstRect = c.maskRect;
    const SFltLight light = MakeLight(flkPoint, 0.5f, 0.25f, 0, 25);
    const sFltObjComplex b = Block(light, 0x00FFFFFF, 100);
    ASSERT_TRUE(filterLighting(&L.p, &b, kFltObjComplexSize));
    EXPECT_EQ(L.At(c.x, c.y), Rgb(200, 100, 50));
    EXPECT_EQ(L.At(c.x + 5, c.y), Rgb(100, 50, 25));
  }
}

// A record the filter cannot light with is refused with the layer as it was:
// a wrong size, no light, a kind outside 0..2, a reach of 0 or below (an
// infinite reach otherwise), a cone light narrower than 1 degree (its cone
// scale would divide by zero).
TEST(LightingFilter, RefusedRecordsLeaveTheLayerAsItWas) {
  struct Case {
    const char* what;
    SFltLight light;
    int32_t len = kFltObjComplexSize;
    bool noData = false;
    uint16_t eachLen = kFltLightSize;
  };
  const SFltLight good = MakeLight(flkSpot, 0.5f, 0.5f, 20, 100, 0.3f, 0.4f, 60);
  const auto with = [&](auto change) {
    SFltLight l = good;
    change(l);
    return l;
  };
  const Case cases[] = {
      {"block of 49 bytes", good, 49},
      {"no light", good, kFltObjComplexSize, true},
      {"an item of 55 bytes", good, kFltObjComplexSize, false, 55},
      {"kind 3", with([](SFltLight& l) { l.kind = flkMaxNum; })},
      {"kind -1", with([](SFltLight& l) { l.kind = -1; })},
      {"range 0", with([](SFltLight& l) { l.range = 0; })},
      {"range -20", with([](SFltLight& l) { l.range = -20; })},
      {"point light, range 0", with([](SFltLight& l) { l.kind = flkPoint, l.range = 0; })},
      {"spot, wide 0", with([](SFltLight& l) { l.wide = 0; })},
      {"warm, wide 0", with([](SFltLight& l) { l.kind = flkWarm, l.wide = 0; })},
      {"warm, wide -5", with([](SFltLight& l) { l.kind = flkWarm, l.wide = -5; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SAlgoLayer L(30, 30, 4);
    sFltObjComplex b = Block(c.light, 0x00FFFFFF, 40);
    if (c.noData) b.data = nullptr;
    b.eachLen = c.eachLen;
    EXPECT_FALSE(filterLighting(&L.p, &b, c.len));
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
  }
  // The narrowest cone and a point light without a cone are taken.
  for (const SFltLight& l : {with([](SFltLight& x) { x.wide = 1; }),
                             with([](SFltLight& x) { x.kind = flkPoint, x.wide = 0; })}) {
    SAlgoLayer L(30, 30, 4);
    const sFltObjComplex b = Block(l, 0x00FFFFFF, 40);
    EXPECT_TRUE(filterLighting(&L.p, &b, kFltObjComplexSize));
  }
}

// The block's length is what its data holds: an item length of a whole light
// over fewer bytes is refused without reading past them.
TEST(LightingFilter, ABlockShorterThanALightIsRefused) {
  const SFltLight good = MakeLight(flkPoint, 0.5f, 0.5f, 20, 100);
  for (const uint16_t allLen : {uint16_t(0), uint16_t(8), uint16_t(kFltLightSize - 1)}) {
    SCOPED_TRACE(allLen);
    SAlgoLayer L(30, 30, 4);
    // A heap copy of exactly allLen bytes, so a read past it is seen.
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&good),
                               reinterpret_cast<const uint8_t*>(&good) + allLen);
    bytes.shrink_to_fit();
    sFltObjComplex b = Block(good, 0x00FFFFFF, 40);
    b.allLen = allLen;
    b.data = allLen == 0 ? reinterpret_cast<const uint8_t*>(&good) : bytes.data();
    EXPECT_FALSE(filterLighting(&L.p, &b, kFltObjComplexSize));
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
  }
}

// Damaged numbers give a defined picture: NaN and infinite positions and
// angles light nothing (the pixel shows source + ambient), huge powers,
// reaches and lightness saturate. Under the sanitizers no conversion is
// undefined.
TEST(LightingFilter, DamagedNumbersGiveADefinedPicture) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const Single inf = std::numeric_limits<Single>::infinity();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* what;
    SFltLight light;
    int32_t lightness;
    bool unlit;  // every pixel shows source + ambient
  };
  const auto light = [](int32_t kind, Single px, Single py, Single th, Single ph) {
    return MakeLight(kind, px, py, 30, 150, th, ph, 90);
  };
  std::vector<Case> cases;
  for (int32_t kind : {flkPoint, flkWarm, flkSpot}) {
    cases.push_back({"posx NaN", light(kind, nan, 0.5f, 0, 0), 70, true});
    cases.push_back({"posy NaN", light(kind, 0.5f, nan, 0, 0), 70, true});
    cases.push_back({"posx infinite", light(kind, inf, 0.5f, 0, 0), 70, true});
    cases.push_back({"posy -infinite", light(kind, 0.5f, -inf, 0, 0), 70, true});
  }
  for (int32_t kind : {flkWarm, flkSpot}) {
    cases.push_back({"theta NaN", light(kind, 0.5f, 0.5f, nan, 0.2f), 70, true});
    cases.push_back({"phi NaN", light(kind, 0.5f, 0.5f, 0.1f, nan), 70, true});
    cases.push_back({"phi infinite", light(kind, 0.5f, 0.5f, 0.1f, inf), 70, true});
    SFltLight wide = light(kind, 0.5f, 0.5f, 0.1f, 0.2f);
    wide.wide = 720;  // 1 - cos(360 degrees): the cone scale overflows
    cases.push_back({"wide 720", wide, 70, false});
    wide.wide = kMax;
    cases.push_back({"wide huge", wide, 70, false});
  }
  for (int32_t kind : {flkPoint, flkWarm, flkSpot}) {
    SFltLight l = light(kind, 0.5f, 0.5f, 0.1f, 0.2f);
    l.power = kMax;
    cases.push_back({"power huge", l, kMin, false});
    l.power = kMin;
    l.range = kMax;
    l.posz = kMin;
    cases.push_back({"power, range and height at the ends", l, kMax, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " kind " + std::to_string(c.light.kind));
    SAlgoLayer A(36, 30, 6), B(36, 30, 6);
    const sFltObjComplex b = Block(c.light, 0x00C08040, c.lightness);
    ASSERT_TRUE(filterLighting(&A.p, &b, kFltObjComplexSize));
    ASSERT_TRUE(lightref::Filter(B.p, b));
    EXPECT_TRUE(filtertest::SamePixels(A.layer, B.layer, A.w, A.h));
    if (!c.unlit) continue;
    SFltLight far = c.light;
    far.kind = flkPoint;
    far.posx = far.posy = 1e6f;
    SAlgoLayer U(36, 30, 6);
    const sFltObjComplex ub = Block(far, 0x00C08040, c.lightness);
    ASSERT_TRUE(filterLighting(&U.p, &ub, kFltObjComplexSize));
    EXPECT_TRUE(filtertest::SamePixels(A.layer, U.layer, A.w, A.h));
  }
}

// Opaque rows at the top and a transparent block, a soft selection with an
// unselected frame, a view position, the lock.
const filtertest::SSceneShape kScene{
    25, {{{70, 50, 100, 80}}}, {11, -7}, 8, {{{12, 17, 115, 121}}}};

std::vector<SFltLight> SceneLights() {
  SFltLight point = MakeLight(flkPoint, 0.4f, 0.6f, 15, 60);
  point.color.all = 0x00F0E0D0u;
  point.power = 180;
  SFltLight warm = MakeLight(flkWarm, 0.3f, 0.2f, 25, 140, 0.7f, 0.6f, 80);
  warm.power = 250;
  SFltLight spot = MakeLight(flkSpot, 0.7f, 0.4f, 40, 200, 2.5f, 0.9f, 50);
  spot.color.all = 0x004080FFu;
  return {point, warm, spot};
}

TEST(LightingFilter, BandsGiveTheReferencePixelsAtEveryThreadCount) {
  const std::vector<SFltLight> lights = SceneLights();
  for (const SScene scene : {SScene{false, false, false}, SScene{true, false, false},
                             SScene{true, true, true}, SScene{false, true, true}})
    for (const SFltLight& light : lights) {
      SCOPED_TRACE("kind " + std::to_string(light.kind) + " soft " + std::to_string(scene.soft) +
                   " moved " + std::to_string(scene.moved) + " locked " +
                   std::to_string(scene.locked));
      const sFltObjComplex b = Block(light, 0x00A0C0E0, 40);
      ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
          [&] {
            auto L = std::make_unique<SAlgoLayer>(140, 150, 31);
            filtertest::PrepareScene(*L, scene, kScene);
            return L;
          },
          [&](SAlgoLayer& A) { return filterLighting(&A.p, &b, kFltObjComplexSize); },
          [&](SAlgoLayer& B) { return lightref::Filter(B.p, b); },
          [](const SAlgoLayer& A) {
            // The layer's alpha stays everywhere, locked or not.
            for (int32_t y = 0; y < A.h; ++y)
              for (int32_t x = 0; x < A.w; ++x)
                ASSERT_EQ(A.At(x, y) >> 24, A.Before(x, y) >> 24);
          }));
    }
}

// A preview over a part of the mask rectangle computes there exactly what the
// full run does, and nothing elsewhere.
TEST(LightingFilter, APreviewSpanGivesTheFullRunsPixels) {
  const sRect spans[] = {
      {{30, 40, 61, 73}}, {{0, 0, 20, 150}}, {{90, 120, 140, 150}}, {{65, 70, 66, 71}}};
  for (const SFltLight& light : SceneLights())
    for (bool soft : {false, true}) {
      SAlgoLayer full(140, 150, 5);
      filtertest::PrepareScene(full, SScene{soft, true, false}, kScene);
      const sFltObjComplex b = Block(light, 0x00FFFFFF, 80);
      ASSERT_TRUE(filterLighting(&full.p, &b, kFltObjComplexSize));
      for (const sRect& s : spans) {
        SCOPED_TRACE("kind " + std::to_string(light.kind) + " span " + std::to_string(s.x0) + "," +
                     std::to_string(s.y0) + " soft " + std::to_string(soft));
        SAlgoLayer part(140, 150, 5);
        filtertest::PrepareScene(part, SScene{soft, true, false}, kScene);
        part.p.dstRect = s;
        ASSERT_TRUE(filterLighting(&part.p, &b, kFltObjComplexSize));
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectOnlySpanChanged(part, full, s));
      }
    }
}

// Coverage 0 leaves a pixel alone, 128 mixes half-way.
TEST(LightingFilter, TheSelectionWeightMixesTheLitColourIn) {
  SAlgoLayer L(20, 20, 2);
  Black(L);
  L.mask.createMask(20, 20);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x)
      L.mask.Image()->setPixel(x, y, x < 10 ? 0 : 128);
  L.p.fnEffectMask = &EffectMaskOnLayer;
  const SFltLight light = MakeLight(flkPoint, 0.5f, 0.5f, 0, 1000);
  const sFltObjComplex b = Block(light, 0x00FFFFFF, 100);
  ASSERT_TRUE(filterLighting(&L.p, &b, kFltObjComplexSize));
  EXPECT_EQ(L.At(5, 10), 0xFF000000u);
  sBGRA want{.all = 0xFF000000u};
  int32_t r, g, bl;
  const auto lit = CreateLight4(light, 20, 20);
  ASSERT_NE(lit, nullptr);
  ASSERT_TRUE(lit->CalcPixel(r, g, bl, 15, 10));
  PixelPutCoverage(&want, Rgb(uint32_t(r), uint32_t(g), uint32_t(bl)), 128);
  EXPECT_EQ(L.At(15, 10), want.all);
  EXPECT_GT(sBGRA{.all = L.At(15, 10)}.R, 90);
  EXPECT_LT(sBGRA{.all = L.At(15, 10)}.R, 110);
}

}  // namespace
}  // namespace lighting_filter_test
