#include "main/filters/floorFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "main/filters/filterRecords.h"
#include "main/filters/filterSamplers.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/pixelMix.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/areaLayers.h"
#include "tests/filters/floorReference.h"

namespace {

using filtertest::AreaLayer;
using filtertest::RefFloor;
using filtertest::NextBits;
using filtertest::SAlgoLayer;
using filtertest::SamePixels;
using filtertest::SSetting;

constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;
constexpr Cardinal kClearWhite = 0x00FFFFFFu;

// A texture of w x h: random pixels (some transparent), or one colour.
std::unique_ptr<TMTC> Texture(int32_t w, int32_t h, uint32_t seed) {
  auto t = std::make_unique<TMTC>(w, h);
  uint32_t s = seed * 747796405u + 1;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      Cardinal c = NextBits(s);
      if ((c >> 24) < 20) c &= 0x00FFFFFFu;
      t->pixelAt(x, y)->all = c;
    }
  return t;
}

std::unique_ptr<TMTC> Plain(int32_t w, int32_t h, Cardinal c) {
  auto t = std::make_unique<TMTC>(w, h);
  t->PixelFill(c);
  return t;
}

SFltFloor Record(const TMTC* t0, const TMTC* t1) {
  SFltFloor r;
  InitFltFloor(r);
  SFltFloorParam& f = r.sfloor;
  f.x = 53;
  f.y = 40.0f;
  f.z = 61;
  f.head = 0.3f;
  f.pitch = -0.2f;
  f.eye2scr = 100;
  f.skyheight = 100;
  f.alpha = 70;
  f.farcol.all = 0xFF3080C0u;
  f.useOrgPic = 0;
  f.clear = 0;
  f.texEnbFlag = 3;
  f.drawfar = 1;
  f.version = 3;
  f.maxfar = 50;
  f.tex0w = f.tex0h = f.tex1w = f.tex1h = 256;
  r.stex[0].tc = t0;
  r.stex[1].tc = t1;
  return r;
}

// Settings of the record that choose different paths.
struct SVariant {
  const char* name;
  void (*apply)(SFltFloorParam&);
};

const SVariant kVariants[] = {
    {"fog to colour", [](SFltFloorParam&) {}},
    {"clear", [](SFltFloorParam& f) { f.clear = 1; }},
    {"keep, no infinity", [](SFltFloorParam& f) {
       f.useOrgPic = 1;
       f.drawfar = 0;
       f.alpha = 30;
     }},
    {"keep, clear, floor only", [](SFltFloorParam& f) {
       f.useOrgPic = 1;
       f.clear = 1;
       f.texEnbFlag = 2;
     }},
    {"clear, no infinity, ceiling only, squeezed", [](SFltFloorParam& f) {
       f.clear = 1;
       f.drawfar = 0;
       f.texEnbFlag = 1;
       f.tex0w = 1000;
       f.tex0h = 500;
     }},
    {"level, oldest samplers", [](SFltFloorParam& f) {
       f.pitch = 0;
       f.version = 0;
       f.maxfar = 0;
     }},
};

TEST(Floor, BandsGiveTheReferencePixels) {
  const auto t0 = Texture(256, 256, 1), t1 = Texture(64, 128, 2);
  for (const SSetting& s : filtertest::Settings())
    for (const SVariant& var : kVariants)
      for (bool current : {true, false}) {
        SCOPED_TRACE(s.Name() + " " + var.name + (current ? "" : " older"));
        SFltFloor rec = Record(t0.get(), t1.get());
        var.apply(rec.sfloor);
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
            [&] { return AreaLayer(120, 151, 5, s); },
            [&](SAlgoLayer& A) {
              return (current ? FilterFloor4 : FilterFloor4_Old)(&A.p, &rec, 87);
            },
            [&](SAlgoLayer& B) { return RefFloor(B.p, rec, current); }));
      }
}

TEST(Floor, APreviewSpanShowsThePixelsOfTheWholeRun) {
  const auto t0 = Texture(256, 256, 3), t1 = Texture(256, 256, 4);
  for (const SVariant& var : kVariants) {
    SCOPED_TRACE(var.name);
    SFltFloor rec = Record(t0.get(), t1.get());
    var.apply(rec.sfloor);
    ASSERT_NO_FATAL_FAILURE(filtertest::ExpectSpanShowsWholeRun(
        [&](SAlgoLayer& L) { return FilterFloor4(&L.p, &rec, 87); }));
  }
}

// The row renderer's writers and texture functions, each on pixels worked
// out by hand from the mixing rules (the mixes' own 8.23 forms agree with
// these divisions here). A writer that takes the wrong mix, or a sampler with
// the wrong edge or overflow rule, shows at one pixel instead of blurring
// into a rendered floor.
TEST(Floor, WritersAndTextureFunctionsGiveHandWorkedPixels) {
  using FPut = void (*)(sBGRA&, sBGRA, uint32_t);
  struct SPut {
    const char* name;
    FPut put;
    Cardinal px;
    uint32_t cov;
    Cardinal want;
  };
  // The colour (alpha 200) on a pixel of alpha 128 and on an opaque one.
  const Cardinal c = 0xC800DC14u, half = 0x80C83264u, opaque = 0xFFC83264u;
  const SPut puts[] = {
      // Transparent white first: its alpha becomes 153 * 255 / 255 = 153,
      // then the colour at coverage 153 * 255 / 153 = 255.
      {"replace, 0", &FloorPutReplace, half, 0, kClearWhite},
      {"replace, 153", &FloorPutReplace, half, 153, 0x9900DC14u},
      {"replace, 255", &FloorPutReplace, half, 255, 0xFF00DC14u},
      // Over the pixel: alpha 128 + 153 * 127 div 255 = 204, coverage
      // 153 * 255 div 204 = 191; blue (20 * 191 + 100 * 64) div 255 = 40.
      {"keep, 0", &FloorPutKeep, half, 0, half},
      {"keep, 153", &FloorPutKeep, half, 153, 0xCC32B128u},
      {"keep, 255", &FloorPutKeep, half, 255, 0xFF00DC14u},
      {"keep, opaque", &FloorPutKeep, opaque, 153, 0xFF509834u},
      // Coverage 153 * 200 / 255 = 120, alpha kept; blue (20 * 120 + 100 *
      // 135) div 255 = 62.
      {"locked, 0", &FloorPutLocked, half, 0, half},
      {"locked, 153", &FloorPutLocked, half, 153, 0x8069823Eu},
      {"locked, 255", &FloorPutLocked, half, 255, 0x802BB725u},
      {"locked, opaque", &FloorPutLocked, opaque, 153, 0xFF69823Eu},
      // The colour combined into transparent white: alpha 200 * 153 / 255 =
      // 120, blue (20 * 153 + 255 * 102) div 255 = 114.
      {"replace clear, 0", &FloorPutReplaceClear, half, 0, kClearWhite},
      {"replace clear, 153", &FloorPutReplaceClear, half, 153, 0x7866EA72u},
      {"replace clear, 255", &FloorPutReplaceClear, half, 255, 0xC800DC14u},
      // That combined colour (alpha 120) mixed over the pixel by its alpha.
      {"keep clear, 0", &FloorPutKeepClear, half, 0, half},
      {"keep clear, 153", &FloorPutKeepClear, half, 153, 0xBB89A76Cu},
      {"keep clear, 255", &FloorPutKeepClear, half, 255, 0xE318C71Du},
      {"keep clear, opaque", &FloorPutKeepClear, opaque, 153, 0xFF99886Au},
      // Transparent white taken over by the colour is the colour again.
      {"locked clear, 0", &FloorPutLockedClear, half, 0, half},
      {"locked clear, 153", &FloorPutLockedClear, half, 153, 0x8069823Eu},
      {"locked clear, 255", &FloorPutLockedClear, half, 255, 0x802BB725u},
  };
  for (const SPut& t : puts) {
    sBGRA px{.all = t.px};
    t.put(px, sBGRA{.all = c}, t.cov);
    EXPECT_EQ(px.all, t.want) << t.name;
  }

  using FSample = sBGRA (*)(const TMTC&, uint32_t, uint32_t, uint32_t, sBGRA);
  struct SSample {
    const char* name;
    FSample fn;
    const TMTC* tex;
    uint32_t u, v, fog;
    Cardinal want;
  };
  // Magenta at (0, 0) of an opaque green 4 x 2 texture; white of alpha 100.
  const auto corner = Plain(4, 2, 0xFF00FF00u), pale = Plain(2, 2, 0x64FFFFFFu);
  corner->pixelAt(0, 0)->all = 0xFFFF00FFu;
  const TMTC* k = corner.get();
  const TMTC* w = pale.get();
  // The fraction 0xFFFF of the last column puts the whole weight on the
  // next one, which wraps to column 0.
  const uint32_t last = (3u << 16) | 0xFFFFu;
  const sBGRA fogColour{.all = 0xFFC8C8C8u};
  const SSample samples[] = {
      {"sample on a pixel", &FloorSample, k, 0, 0, 0, 0xFFFF00FFu},
      {"sample 2 on a pixel", &FloorSample2, k, 0, 0, 0, 0xFFFF00FFu},
      {"fog on a pixel", &FloorSampleFog, k, 0, 0, 0, 0xFFFF00FFu},
      {"fog 2 on a pixel", &FloorSampleFog2, k, 0, 0, 0, 0xFFFF00FFu},
      {"fog 3 on a pixel", &FloorSampleFog3, k, 0, 0, 0, 0xFFFF00FFu},
      {"sample past the last column", &FloorSample, k, last, 0, 0, 0xFFFF00FFu},
      {"sample 2 past the last column", &FloorSample2, k, last, 0, 0, 0xFFFF00FFu},
      {"fog past the last column", &FloorSampleFog, k, last, 0, 0, 0xFFFF00FFu},
      {"fog 2 past the last column", &FloorSampleFog2, k, last, 0, 0, 0xFFFF00FFu},
      {"fog 3 past the last column", &FloorSampleFog3, k, last, 0, 0, 0xFFFF00FFu},
      // White at alpha 100: (255 q + 2^23) div q = 256 for q = 6579300; the
      // wrapping samplers let 256 carry out of every channel, the
      // saturating ones keep 255.
      {"sample wraps", &FloorSample, w, 0, 0, 0, 0x64000000u},
      {"sample 2 saturates", &FloorSample2, w, 0, 0, 0, 0x64FFFFFFu},
      {"fog wraps", &FloorSampleFog, w, 0, 0, 0, 0x64000000u},
      {"fog 2 saturates", &FloorSampleFog2, w, 0, 0, 0, 0x64FFFFFFu},
      // Fog 51 on the opaque magenta: blue (200 * 51 + 255 * 204) div 255 =
      // 244, green 200 * 51 div 255 = 40.
      {"fog 51", &FloorSampleFog, k, 0, 0, 51, 0xFFF428F4u},
      {"fog 2, 51", &FloorSampleFog2, k, 0, 0, 51, 0xFFF428F4u},
      {"fog 3, 51", &FloorSampleFog3, k, 0, 0, 51, 0xFFF428F4u},
      {"fog 255", &FloorSampleFog, k, 0, 0, 255, 0xFFC8C8C8u},
      // Transparent white under the fog: alpha 51, the fog's colour.
      {"far fog 0", &FloorFarFog, k, 0, 0, 0, kClearWhite},
      {"far fog 51", &FloorFarFog, k, 0, 0, 51, 0x33C8C8C8u},
      {"far fog 255", &FloorFarFog, k, 0, 0, 255, 0xFFC8C8C8u},
      {"no texture", &FloorNoTexture, k, 0, 0, 255, kClearWhite},
  };
  for (const SSample& t : samples)
    EXPECT_EQ(t.fn(*t.tex, t.u, t.v, t.fog, fogColour).all, t.want) << t.name;
}

// Level and straight ahead over a mask rectangle of odd height: the rows
// above the middle show the ceiling, the middle row (the horizon) the mean
// of both textures, the rows below the floor. Fog toward transparency at
// full opacity adds no colour, so one-coloured textures show their colour.
TEST(Floor, LevelViewShowsCeilingHorizonAndFloor) {
  const auto red = Plain(256, 256, kRed), blue = Plain(256, 256, kBlue);
  // The horizon samples each texture at (size / 256, size / 256); the
  // sampler's alpha there is the one both ceiling and floor give.
  const sBGRA r = FloorSample2(*red, 65536, 65536, 0, {}),
              b = FloorSample2(*blue, 65536, 65536, 0, {});
  ASSERT_EQ(r.all & 0xFFFFFFu, kRed & 0xFFFFFFu);
  ASSERT_EQ(b.all & 0xFFFFFFu, kBlue & 0xFFFFFFu);
  const Cardinal a = (Cardinal(r.A) + b.A) >> 1;
  // The horizon's coverage is 509 - 255: trunc(100 * 2.55) is 254 in
  // doubles. The replacing writer does not read the pixel it replaces.
  auto horizon = [](Cardinal c) {
    sBGRA px{.all = 0};
    FloorPutReplaceClear(px, sBGRA{.all = c}, 254);
    return px.all;
  };
  const Cardinal mean = horizon(a << 24 | 0x7F007Fu);
  const Cardinal halfBlue = horizon(Cardinal(b.A >> 1) << 24 | 0x00007Fu);  // no ceiling
  struct SCase {
    const char* name;
    uint8_t enb, clear, keep;
    bool aboveKept;
    Cardinal above, horizon, below;
  };
  const SCase cases[] = {
      {"both", 3, 1, 0, false, kRed, mean, kBlue},
      {"ceiling off, cleared", 2, 1, 0, false, kClearWhite, halfBlue, kBlue},
      {"ceiling off, kept", 2, 1, 1, true, 0, 0, kBlue},
      {"ceiling off, coloured fog, kept", 2, 0, 1, true, 0, 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SAlgoLayer L(40, 9, 4, true);
    SFltFloor rec = Record(red.get(), blue.get());
    rec.sfloor.head = 0;
    rec.sfloor.pitch = 0;
    rec.sfloor.alpha = 100;
    rec.sfloor.texEnbFlag = c.enb;
    rec.sfloor.clear = c.clear;
    rec.sfloor.useOrgPic = c.keep;
    ASSERT_TRUE(FilterFloor4(&L.p, &rec, 87));
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        if (y < 4) {
          ASSERT_EQ(L.At(x, y), c.aboveKept ? L.Before(x, y) : c.above);
        } else if (y == 4) {
          if (!c.aboveKept) ASSERT_EQ(L.At(x, y), c.horizon);
        } else if (c.clear) {
          ASSERT_EQ(L.At(x, y), c.below);
        }
      }
  }
}

// A source size of 0 in the record is the texture's own size.
TEST(Floor, TextureSourceSizeZeroIsTheTexturesOwn) {
  const auto t0 = Texture(256, 256, 7), t1 = Texture(128, 64, 8);
  SFltFloor own = Record(t0.get(), t1.get());
  own.sfloor.tex1w = 128;
  own.sfloor.tex1h = 64;
  SFltFloor zero = own;
  zero.sfloor.tex0w = zero.sfloor.tex0h = zero.sfloor.tex1w = zero.sfloor.tex1h = 0;
  SAlgoLayer A(80, 60, 3), B(80, 60, 3);
  ASSERT_TRUE(FilterFloor4(&A.p, &own, 87));
  ASSERT_TRUE(FilterFloor4(&B.p, &zero, 87));
  EXPECT_TRUE(SamePixels(A.layer, B.layer, A.w, A.h));
  EXPECT_FALSE(SamePixels(A.layer, A.bkup, A.w, A.h));
}

// A mask rectangle whose width plus height is below 4 has no fog distance:
// every row is far, so without infinity nothing is drawn and the replacing
// writer leaves transparent white.
TEST(Floor, ATinyMaskRectangleDrawsEveryRowAsFar) {
  const auto t0 = Texture(256, 256, 1), t1 = Texture(256, 256, 2);
  for (const sRect r : {sRect{{{5, 5, 6, 6}}}, sRect{{{5, 5, 6, 7}}}, sRect{{{2, 3, 4, 4}}}}) {
    SAlgoLayer L(10, 10, 6);
    L.p.maskRect = L.p.dstRect = r;
    SFltFloor rec = Record(t0.get(), t1.get());
    rec.sfloor.drawfar = 0;
    rec.sfloor.pitch = 0.4f;
    ASSERT_TRUE(FilterFloor4(&L.p, &rec, 87));
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        const bool in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
        ASSERT_EQ(L.At(x, y), in ? kClearWhite : L.Before(x, y)) << x << "," << y;
      }
  }
}

// Damaged records: NaN singles, huge sizes and distances. Each answers
// false with the layer unchanged, or draws the same picture every time.
TEST(Floor, DamagedRecordsGiveFalseOrADefinedPicture) {
  const auto t0 = Texture(256, 256, 1), t1 = Texture(256, 256, 2);
  const auto odd = Texture(100, 256, 3);
  struct SCase {
    const char* name;
    void (*apply)(SFltFloor&);
  };
  static const TMTC* sOdd = nullptr;
  sOdd = odd.get();
  const SCase cases[] = {
      {"NaN height", [](SFltFloor& r) { r.sfloor.y = std::numeric_limits<float>::quiet_NaN(); }},
      {"NaN heading", [](SFltFloor& r) { r.sfloor.head = std::numeric_limits<float>::quiet_NaN(); }},
      {"NaN pitch", [](SFltFloor& r) { r.sfloor.pitch = std::numeric_limits<float>::quiet_NaN(); }},
      {"infinite pitch", [](SFltFloor& r) { r.sfloor.pitch = std::numeric_limits<float>::infinity(); }},
      {"huge height", [](SFltFloor& r) { r.sfloor.y = 3e38f; }},
      {"huge distances", [](SFltFloor& r) {
         r.sfloor.eye2scr = INT32_MAX;
         r.sfloor.skyheight = INT32_MIN;
         r.sfloor.x = INT32_MAX;
         r.sfloor.z = INT32_MIN;
       }},
      {"huge opacity", [](SFltFloor& r) { r.sfloor.alpha = INT32_MAX; }},
      {"negative opacity", [](SFltFloor& r) { r.sfloor.alpha = INT32_MIN; }},
      {"largest source sizes", [](SFltFloor& r) {
         r.sfloor.tex0w = r.sfloor.tex0h = r.sfloor.tex1w = r.sfloor.tex1h = 65535;
         r.sfloor.maxfar = 255;
       }},
      {"texture not a power of two", [](SFltFloor& r) { r.stex[0].tc = sOdd; }},
      {"no texture for a side that is on", [](SFltFloor& r) { r.stex[1].tc = nullptr; }},
      {"no textures", [](SFltFloor& r) { r.stex[0].tc = r.stex[1].tc = nullptr; }},
  };
  for (const SCase& c : cases)
    for (uint8_t version : {uint8_t(0), uint8_t(2), uint8_t(3)}) {
      SCOPED_TRACE(std::string(c.name) + " version " + std::to_string(version));
      SFltFloor rec = Record(t0.get(), t1.get());
      rec.sfloor.version = version;
      c.apply(rec);
      auto run = version == 0 ? &FilterFloorOld : version < 3 ? &FilterFloor4_Old : &FilterFloor4;
      SAlgoLayer A(60, 50, 2), B(60, 50, 2);
      A.SoftSelection(1);
      B.SoftSelection(1);
      const bool a = run(&A.p, &rec, 87);
      const bool b = run(&B.p, &rec, 87);
      ASSERT_EQ(a, b);
      if (!a) {
        EXPECT_TRUE(SamePixels(A.layer, A.bkup, A.w, A.h));
      }
      EXPECT_TRUE(SamePixels(A.layer, B.layer, A.w, A.h));
    }
}

TEST(Floor, WrongSizeOrBlockChangesNothing) {
  const auto t0 = Texture(256, 256, 1), t1 = Texture(256, 256, 2);
  const SFltFloor rec = Record(t0.get(), t1.get());
  for (auto run : {&FilterFloor4, &FilterFloor4_Old, &FilterFloorOld}) {
    SAlgoLayer L(40, 40, 3);
    EXPECT_FALSE(run(&L.p, &rec, 86));
    EXPECT_FALSE(run(&L.p, nullptr, 87));
    L.p.flowTC = nullptr;
    EXPECT_FALSE(run(&L.p, &rec, 87));
    EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
  }
}

// ---------------------------------------------------------------------------
// The infinite plane

// Level and straight ahead, camera at height 10 under a ceiling at 30, eye
// distance 50, on a 20 x 10 layer (grid 21 x 11, centre (10.5, 5.5)): a
// row above the centre meets the floor (texture 0) at t = -10 / dy, a row
// below the ceiling (texture 1, v negated) at t = 20 / dy.
TEST(InfinitePlane, GridRowsMeetThePlanesWhereTheyShould) {
  CInfinitePlane plane;
  ASSERT_TRUE(plane.Initialize(20, 10, 100));
  EXPECT_EQ(plane.MaxNear(), 7u);
  EXPECT_EQ(plane.MaxFar(), uint32_t(std::trunc(1.5 * (199 * 7.0) + 7)));
  plane.SetCamera(3, 10, 4, 0, 0, 0);
  plane.SetHeadingPitch(nullptr, nullptr, 30, 50);
  struct SCase {
    int32_t i, j;
    int32_t tex;
    double u, v;
  };
  const SCase cases[] = {
      {0, 0, 0, 3 + (-10 / -5.5) * -10.5, 4 + 50 * (-10 / -5.5)},
      {14, 2, 0, 3 + (-10 / -3.5) * 3.5, 4 + 50 * (-10 / -3.5)},
      {5, 8, 1, 3 + (20 / 2.5) * -5.5, -(4 + 50 * (20 / 2.5))},
      {20, 10, 1, 3 + (20 / 4.5) * 9.5, -(4 + 50 * (20 / 4.5))},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
    const CInfinitePlane::SGridPoint g = plane.Point(c.i, c.j);
    EXPECT_EQ(g.texindex, c.tex);
    EXPECT_DOUBLE_EQ(g.u, c.u);
    EXPECT_DOUBLE_EQ(g.v, c.v);
    const double d = std::hypot(c.u - 3, std::abs(c.v) - 4);
    EXPECT_DOUBLE_EQ(g.z, std::clamp(d, 7.0, double(plane.MaxFar())));
  }
}

// A layer whose width plus height is below 4 has no near or far distance:
// every pixel takes the fog colour fully (opaque fog at full opacity).
TEST(InfinitePlane, ATinyLayerIsFoggedFully) {
  const auto t0 = Texture(16, 16, 1), t1 = Texture(16, 16, 2);
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}}) {
    SAlgoLayer L(w, h, 3);
    SFltFloor rec = Record(t0.get(), t1.get());
    rec.sfloor.version = 0;
    rec.sfloor.alpha = 100;
    ASSERT_TRUE(FilterFloorOld(&L.p, &rec, 87));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        EXPECT_EQ(L.At(x, y), 0xFF3080C0u) << w << "x" << h << " " << x << "," << y;
  }
}

// The plane's bands give the pixels of one band, and a preview span those of
// the whole run.
TEST(InfinitePlane, BandsAndSpansGiveTheWholeRunsPixels) {
  const auto t0 = Texture(50, 30, 1), t1 = Texture(64, 64, 2);
  SFltFloor rec = Record(t0.get(), t1.get());
  rec.sfloor.version = 0;
  for (const SSetting& s : filtertest::Settings())
    for (uint8_t clear : {uint8_t(0), uint8_t(1)}) {
      SCOPED_TRACE(s.Name() + (clear ? " clear" : ""));
      rec.sfloor.clear = clear;
      auto one = AreaLayer(90, 140, 4, s);
      platform::BandPool single(1);
      one->p.pool = &single;
      ASSERT_TRUE(FilterFloorOld(&one->p, &rec, 87));
      for (int32_t threads : {2, 3, 7}) {
        platform::BandPool pool(threads);
        auto A = AreaLayer(90, 140, 4, s);
        A->p.pool = &pool;
        ASSERT_TRUE(FilterFloorOld(&A->p, &rec, 87));
        ASSERT_TRUE(SamePixels(A->layer, one->layer, A->w, A->h));
      }
    }
}

}  // namespace
