// The older tiles, custom sharpen and lighting that old records replay with:
// each against a plain reference on a layer with transparent,
// half-transparent and opaque areas at a view position of its own, with and
// without a soft selection whose mask sits elsewhere, lock on and off; the
// edges of their settings; then their codes played from hand-built packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "main/filters/filterRecords.h"
#include "main/filters/lightList.h"
#include "main/filters/secondGenLighting.h"
#include "main/filters/secondGenTiles.h"
#include "main/filters/secondGenTilesReplay.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/vtc.h"
#include "main/replay/rulerFilterPlayers.h"
#include "tests/filters/legacyReference.h"
#include "tests/filters/referenceLayer.h"
#include "tests/replay/documentReplay.h"
#include "tests/replay/filterReplayKit.h"

namespace second_gen_tiles_test {
namespace {

using legacyref::SImage;
using legacyref::TWeights;


// The reference layer. With a selection, a mask smaller than the layer at
// view position (-1, 3), so layer pixel (x, y) reads mask pixel (x - 6, y - 4)
// (the offset is the mask's view position minus the layer's): the
// selection's rectangle starts inside the layer. Mask values are 0, 255 or in
// between, a few of them 1.
struct SGenLayer : filtertest::SReferenceLayer {
  SGenLayer(int32_t width, int32_t height, uint32_t seed, bool selection, bool locked)
      : SReferenceLayer(width, height, seed, locked, 0) {
    if (!selection) return;
    Select(seed, w - 10, h - 8, TPoint{-1, 3}, {0, 0, w - 10, h - 8}, [](uint32_t r) {
      return uint8_t(r < 60 ? 0 : r < 70 ? 1 : r > 200 ? 255 : r);
    });
  }
};

// The tight bounds of the weighted pixels.
struct SBounds {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
SBounds Bounds(const SImage& s, const TWeights& m) {
  SBounds b{s.w, s.h, 0, 0};
  for (int32_t y = 0; y < s.h; ++y)
    for (int32_t x = 0; x < s.w; ++x)
      if (legacyref::W(m, s, x, y) > 0) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

// ---------------------------------------------------------------------------
// References

// One tile at (X, Y) of W x H: every pixel inside the image with a weight
// (any weight) mixes the colour with coverage min(tile mask, colour alpha).
void StampRef(SImage& d, const TWeights& m, int64_t X, int64_t Y, int32_t W, int32_t H,
              sBGRA c, bool locked, const std::function<uint32_t(int32_t, int32_t)>& maskAt) {
  for (int64_t y = std::max<int64_t>(Y, 0); y < std::min<int64_t>(Y + H, d.h); ++y)
    for (int64_t x = std::max<int64_t>(X, 0); x < std::min<int64_t>(X + W, d.w); ++x) {
      const int32_t tx = int32_t(x - X), ty = int32_t(y - Y);
      if (legacyref::W(m, d, int32_t(x), int32_t(y)) == 0) continue;
      const uint32_t cov = std::min<uint32_t>(maskAt(tx, ty), c.A);
      sBGRA px;
      px.all = d.At(int32_t(x), int32_t(y));
      if (locked)
        MixPixelSourceAlpha(&px, c.all, cov);
      else
        MixPixelAlphaOver(&px, c.all, cov);
      d.At(int32_t(x), int32_t(y)) = px.all;
    }
}

int32_t Vertex(double v) {
  return int32_t(std::floor(v + 0.01)) + 1;
}

void TilesRef(const SFltTilesOld& r, bool locked, SImage& d, const TWeights& m) {
  const SBounds b = Bounds(d, m);
  const int32_t w = r.width;
  if (r.shape == 0) {
    const int32_t across = (b.x1 + w - 1) / w, down = (b.y1 + w - 1) / w;
    for (int32_t j = 0; j < down; ++j)
      for (int32_t i = 0; i < across; ++i)
        StampRef(d, m, b.x0 + int64_t(i) * w, b.y0 + int64_t(j) * w, w, w,
                 r.color[(i + j) % r.count], locked, [](int32_t, int32_t) { return 255u; });
    return;
  }
  const float half = float(w) / 2, th = float(std::sqrt(3.0) * w / 2);
  const int32_t ih = int32_t(half), it = int32_t(th);
  TChannel up(2 * ih + 2, it + 2), down(2 * ih + 2, it + 2);
  up.PixelFill(0);
  down.PixelFill(0);
  const TPoint a[3] = {{Vertex(half), Vertex(0)}, {Vertex(0), Vertex(th)}, {Vertex(w), Vertex(th)}};
  const TPoint v[3] = {{Vertex(0), Vertex(0)}, {Vertex(half), Vertex(th)}, {Vertex(w), Vertex(0)}};
  up.DrawPolygon(a, 3);
  down.DrawPolygon(v, 3);
  const int32_t across = (b.x1 + ih - 1) / ih + 1, rows = (b.y1 + it - 1) / it;
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < across; ++i) {
      const TChannel& mask = i % 2 == 0 ? up : down;
      int64_t x = int64_t(b.x0) - ih + int64_t(i) * ih - 1;
      if (j % 2 == 1) x -= ih + 1;
      StampRef(d, m, x, int64_t(b.y0) + int64_t(j) * it - 1, mask.Width(), mask.Height(),
               r.color[i % r.count], locked,
               [&mask](int32_t tx, int32_t ty) { return uint32_t(mask.getColor(tx, ty)); });
    }
}

void SharpenRef(float x, const SImage& s, SImage& d, const TWeights& m) {
  const double t = 1.0 - double(x);
  const double k = t * t * t * 15.9 + 4.1;
  const double e[9] = {0, -1, 0, -1, k, -1, 0, -1, 0};
  double sum = 0;
  for (double v : e)
    sum += v;
  if (sum == 0) sum = 1;
  for (int32_t y = 0; y < s.h; ++y)
    for (int32_t xx = 0; xx < s.w; ++xx) {
      const int32_t wgt = legacyref::W(m, s, xx, y);
      if (wgt == 0) continue;
      double acc[4] = {0, 0, 0, 0};
      for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j) {
          const Cardinal c = s.Get(xx + j - 1, y + i - 1);
          for (int ch = 0; ch < 4; ++ch)
            acc[ch] += e[i * 3 + j] / sum * double(legacyref::Ch(c, ch));
        }
      Cardinal out = 0;
      for (int ch = 0; ch < 4; ++ch)
        out |= Cardinal(std::clamp(acc[ch], 0.0, 255.0)) << (8 * ch);
      legacyref::Put(d.At(xx, y), out, wgt, true);
    }
}

SFltTilesOld Tiles(int32_t count, int32_t shape, int32_t width) {
  SFltTilesOld r;
  r.count = count;
  r.shape = shape;
  r.width = width;
  r.color[0].all = 0xFF2060E0u;
  r.color[1].all = 0x80F0A010u;
  r.color[2].all = 0xFF30C040u;
  return r;
}

// ---------------------------------------------------------------------------
// Tiles

TEST(SecondGenTiles, SquaresAndTrianglesGiveTheReferencePixels) {
  struct Case {
    const char* name;
    SFltTilesOld rec;
  };
  SFltTilesOld faint = Tiles(3, 1, 9);
  faint.color[2].all = 0x00FFFFFFu;  // a colour of no opacity stamps nothing
  const Case cases[] = {
      {"squares of 2, one colour", Tiles(1, 0, 2)},
      {"squares of 5, two colours", Tiles(2, 0, 5)},
      {"squares of 13, three colours", Tiles(3, 0, 13)},
      {"squares wider than the layer", Tiles(3, 0, 70)},
      {"triangles of 2", Tiles(3, 1, 2)},
      {"triangles of 3", Tiles(2, 1, 3)},
      {"triangles of 8", Tiles(3, 1, 8)},
      {"triangles of 17, one colour", Tiles(1, 1, 17)},
      {"triangles of 9, one colour clear", faint},
      {"triangles taller than the layer", Tiles(3, 1, 70)},
      {"triangles far taller than the layer", Tiles(2, 1, 200)},
  };
  for (const Case& c : cases)
    for (const bool selection : {false, true})
      for (const bool locked : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (selection ? ", selection" : "") +
                     (locked ? ", locked" : ""));
        SGenLayer l(53, 41, 5, selection, locked);
        SImage want = l.before;
        TilesRef(c.rec, locked, want, l.m);
        ASSERT_NE(want.px, l.before.px);
        ASSERT_TRUE(TilesOld(*l.src, *l.layer, l.Mask(), c.rec));
        EXPECT_EQ(l.Pixels(), want.px);
      }
}

// A pixel selected by a mask value of 1 takes the tile as fully as one
// selected by 255.
TEST(SecondGenTiles, APartlySelectedPixelIsStampedFully) {
  SGenLayer l(20, 20, 3, false, false);
  ASSERT_TRUE(l.mask.createMask(20, 20));
  l.mask.viewPos = l.layer->viewPos;
  l.mask.Image()->setPixel(7, 9, 1);
  l.mask.Image()->setPixel(8, 9, 255);
  SFltTilesOld rec = Tiles(1, 0, 4);
  ASSERT_TRUE(TilesOld(*l.src, *l.layer, &l.mask, rec));
  EXPECT_EQ(l.layer->Image()->getColor(7, 9), 0xFF2060E0u);
  EXPECT_EQ(l.layer->Image()->getColor(8, 9), 0xFF2060E0u);
  EXPECT_EQ(l.layer->Image()->getColor(6, 9), l.src->getColor(6, 9));
}

// Tiles narrower than 2 pixels count as none: the source comes back over
// whatever the layer holds (a triangle row would otherwise step by
// trunc(width / 2) = 0).
TEST(SecondGenTiles, WidthsBelowTwoCopyTheSourceBack) {
  for (const int32_t shape : {0, 1})
    for (const int32_t width : {1, 0, -1, -32768}) {
      SCOPED_TRACE(::testing::Message() << "shape " << shape << ", width " << width);
      SGenLayer l(40, 30, 9, true, false);
      l.layer->Image()->setPixel(3, 3, 0x12345678u);
      ASSERT_TRUE(TilesOld(*l.src, *l.layer, l.Mask(), Tiles(3, shape, width)));
      EXPECT_EQ(l.Pixels(), l.before.px);
    }
}

// Settings no record of the filter holds, and a selection that leaves
// nothing, answer false with the layer as it was; the largest width a record
// holds gives the one square's picture, or a row of triangles (whose masks
// would take a gigabyte each if they were drawn whole) inside the selection.
TEST(SecondGenTiles, DamagedSettingsFailOrGiveADefinedPicture) {
  struct Case {
    const char* name;
    SFltTilesOld rec;
  };
  const Case cases[] = {
      {"no colour", Tiles(0, 0, 8)},
      {"four colours", Tiles(4, 1, 8)},
      {"255 colours", Tiles(255, 0, 8)},
      {"shape 2", Tiles(2, 2, 8)},
      {"shape 255", Tiles(2, 255, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SGenLayer l(40, 30, 4, true, false);
    EXPECT_FALSE(TilesOld(*l.src, *l.layer, l.Mask(), c.rec));
    EXPECT_EQ(l.Pixels(), l.before.px);
  }
  {
    SGenLayer l(40, 30, 4, false, false);
    CMaskData empty{0};
    ASSERT_TRUE(empty.createMask(40, 30));
    EXPECT_FALSE(TilesOld(*l.src, *l.layer, &empty, Tiles(2, 0, 8)));
    CBlockVMTC other(41, 30);
    EXPECT_FALSE(TilesOld(other, *l.layer, nullptr, Tiles(2, 0, 8)));
    EXPECT_EQ(l.Pixels(), l.before.px);
  }
  {
    SGenLayer l(40, 30, 4, true, true);
    SImage want = l.before;
    TilesRef(Tiles(3, 0, 32767), true, want, l.m);
    ASSERT_TRUE(TilesOld(*l.src, *l.layer, l.Mask(), Tiles(3, 0, 32767)));
    EXPECT_EQ(l.Pixels(), want.px);
  }
  {
    SGenLayer l(40, 30, 4, true, false);
    ASSERT_TRUE(TilesOld(*l.src, *l.layer, l.Mask(), Tiles(3, 1, 32767)));
    const std::vector<Cardinal> after = l.Pixels();
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      if (l.m[i] == 0) {
        EXPECT_EQ(after[i], l.before.px[i]) << i;
      }
      changed += after[i] != l.before.px[i] ? 1 : 0;
    }
    EXPECT_GT(changed, 0u);
  }
}

TEST(SecondGenTiles, RecordWordsGiveTheSettings) {
  LDATA d0, d1, d2, d3;
  d0.all = int32_t(0xFFF80102u);
  d1.all = 0x11223344;
  d2.all = int32_t(0x80FF0000u);
  d3.all = 7;
  const SFltTilesOld r = TilesOldRecord(d0, d1, d2, d3);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.shape, 1);
  EXPECT_EQ(r.width, -8);
  EXPECT_EQ(r.color[0].all, 0x11223344u);
  EXPECT_EQ(r.color[1].all, 0x80FF0000u);
  EXPECT_EQ(r.color[2].all, 7u);
  d0.all = 0x00200301;
  EXPECT_EQ(TilesOldRecord(d0, d1, d2, d3).width, 32);
}

// ---------------------------------------------------------------------------
// Custom sharpen

TEST(SecondGenSharpenCustom, AmountsGiveTheReferencePixels) {
  // 1 gives k = 4.1: the matrix sums to 0.1, a strong sharpen; about 1.1846
  // gives a sum near 0; 2 a negative sum.
  for (const float amount : {0.3f, 0.65f, 1.0f, 1.1846f, 2.0f})
    for (const bool selection : {false, true})
      for (const bool locked : {false, true}) {
        SCOPED_TRACE(::testing::Message() << amount << (selection ? ", selection" : "")
                                          << (locked ? ", locked" : ""));
        SGenLayer l(37, 29, 6, selection, locked);
        SImage want = l.before;
        SharpenRef(amount, l.before, want, l.m);
        ASSERT_NE(want.px, l.before.px);
        ASSERT_TRUE(SharpenCustomOld(*l.src, *l.layer, l.Mask(), amount));
        EXPECT_EQ(l.Pixels(), want.px);
      }
}

// No amount changes nothing; amounts that are not numbers fail with the
// layer as it was; the largest amounts give their (defined) picture.
TEST(SecondGenSharpenCustom, ZeroAndDamagedAmounts) {
  struct Case {
    float amount;
    bool ok;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{0.0f, true},
                        {-0.0f, true},
                        {-3.0f, true},
                        {-inf, false},
                        {inf, false},
                        {std::numeric_limits<float>::quiet_NaN(), false},
                        {1e30f, true},
                        {std::numeric_limits<float>::max(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    SGenLayer l(20, 16, 2, true, false);
    SImage want = l.before;
    if (c.ok && c.amount > 0) SharpenRef(c.amount, l.before, want, l.m);
    EXPECT_EQ(SharpenCustomOld(*l.src, *l.layer, l.Mask(), c.amount), c.ok);
    EXPECT_EQ(l.Pixels(), want.px);
  }
}

// ---------------------------------------------------------------------------
// Lighting

SFltLight Light(int32_t kind, float x, float y, int32_t z, int32_t range, int32_t wide = 0) {
  SFltLight l{};
  l.kind = kind;
  l.power = 90;
  l.color.all = 0x00C08040u;
  l.range = range;
  l.posx = x;
  l.posy = y;
  l.posz = z;
  l.theta = 0.3f;
  l.phi = 0.2f;
  l.wide = wide;
  return l;
}

// The lights stand on the layer image (the source's size) and the mask is
// read through its offset to the layer.
TEST(SecondGenLighting, TheLightsRenderTheSourceThroughTheMask) {
  const std::vector<SFltLight> lights = {Light(flkPoint, 0.3f, 0.4f, 5, 60),
                                         Light(flkSpot, 0.7f, 0.5f, 20, 80, 40),
                                         Light(flkWarm, 0.5f, 0.2f, 10, 90, 60)};
  LDATA colour, bright;
  colour.all = 0x00405060;
  bright.all = 70;
  for (const bool selection : {false, true})
    for (const bool locked : {false, true}) {
      SCOPED_TRACE(::testing::Message() << selection << locked);
      SGenLayer l(45, 33, 8, selection, locked);
      CBlockVMTC want(*l.src);
      TLighting ref;
      ref.SetAmb(colour, bright);
      for (const SFltLight& x : lights)
        ASSERT_TRUE(ref.AddLight(x, 45, 33));
      ASSERT_TRUE(ref.Rendering(l.src.get(), &want, l.Mask(), TPoint{-6, -4}, false, nullptr));
      ASSERT_TRUE(LightingOld(*l.src, *l.layer, l.Mask(), lights.data(), int32_t(lights.size()),
                              colour, bright));
      std::vector<Cardinal> expected;
      for (int32_t y = 0; y < 33; ++y)
        for (int32_t x = 0; x < 45; ++x)
          expected.push_back(want.getColor(x, y));
      EXPECT_EQ(l.Pixels(), expected);
      // Outside the selection the layer is as it was.
      if (selection) {
        EXPECT_EQ(l.layer->Image()->getColor(2, 2), l.before.px[2 * 45 + 2]);
      }
    }
}

// A light the list refuses (no reach, a warm or spot light opening less
// than 1) and a missing list fail with the layer as it was.
TEST(SecondGenLighting, RefusedLightsAndMissingListsChangeNothing) {
  struct Case {
    const char* name;
    std::vector<SFltLight> lights;
    int32_t count;
  };
  const SFltLight good = Light(flkPoint, 0.5f, 0.5f, 0, 100);
  const Case cases[] = {
      {"reach 0", {good, Light(flkPoint, 0.5f, 0.5f, 0, 0)}, 2},
      {"reach below 0", {Light(flkPoint, 0.5f, 0.5f, 0, -5)}, 1},
      {"warm opening 0", {Light(flkWarm, 0.5f, 0.5f, 10, 100, 0)}, 1},
      {"spot opening below 0", {good, Light(flkSpot, 0.5f, 0.5f, 10, 100, -2)}, 2},
      {"no list", {}, 1},
      {"a list of none", {good}, 0},
  };
  LDATA colour, bright;
  colour.all = 0x00FFFFFF;
  bright.all = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SGenLayer l(30, 20, 1, true, false);
    EXPECT_FALSE(LightingOld(*l.src, *l.layer, l.Mask(), c.lights.empty() ? nullptr : c.lights.data(),
                             c.count, colour, bright));
    EXPECT_EQ(l.Pixels(), l.before.px);
  }
}

// ---------------------------------------------------------------------------
// The codes played from packets

using testsupport::SBody;
using testsupport::SReplayPaper;
using Bytes = std::vector<uint8_t>;
using filtertest::FloatBits;
using filtertest::UniformCommittedTiles;


// The seeded play paper of the given version.
struct SGenPlayPaper : filtertest::SSeededPlayPaper {
  explicit SGenPlayPaper(uint16_t AMajor = 5, uint16_t AMinor = 521)
      : SSeededPlayPaper(4242, AMajor, AMinor) {}
};

// The complex head: layer, selection, sizes, ambient colour and brightness.
SBody LightHead(uint16_t layer, uint16_t allLen, uint16_t count, uint16_t eachLen) {
  SBody b;
  b.U16(layer).U16(0).U16(allLen).U16(count).U16(eachLen).U32(0).U32(0);
  b.U32(0x00304050).U32(80);
  for (int i = 2; i < 8; ++i)
    b.U32(0);
  return b;
}
SBody WithLight(SBody b, const SFltLight& l) {
  uint8_t raw[kFltLightSize];
  std::memcpy(raw, &l, kFltLightSize);
  b.b.insert(b.b.end(), raw, raw + kFltLightSize);
  return b;
}

// The tiles and the sharpen give their references' pixels, with the layer's
// own lock even from a record of version 2.06, whose oldest filters replay
// without it.
TEST(SecondGenPlayers, TilesAndSharpenPacketsGiveTheirReferencePixels) {
  const TWeights all(64 * 48, 255);
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    std::function<void(const SImage&, SImage&, bool)> ref;
  };
  const Case cases[] = {
      {"10 sharpen 0.65", 33, kFltCodeLegacySharpenCustom, {FloatBits(0.65f), 0},
       [&](const SImage& s, SImage& d, bool) { SharpenRef(0.65f, s, d, all); }},
      {"36 squares", 34, kFltCodeLegacyTiles, {0x00070003u, 0xFF2060E0u, 0x80F0A010u, 0xFF30C040u},
       [&](const SImage&, SImage& d, bool lock) { TilesRef(Tiles(3, 0, 7), lock, d, all); }},
      {"36 triangles", 34, kFltCodeLegacyTiles, {0x000A0102u, 0xFF2060E0u, 0x80F0A010u, 0},
       [&](const SImage&, SImage& d, bool lock) { TilesRef(Tiles(2, 1, 10), lock, d, all); }},
  };
  for (const bool old : {false, true})
    for (const bool locked : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (locked ? ", locked" : "") + (old ? ", 2.06" : ""));
        SGenPlayPaper play(old ? 2 : 5, old ? 6 : 521);
        play.paper->getLayerData(0)->SetLockTransparent(locked);
        const SImage before = play.Pixels();
        SImage want = before;
        c.ref(before, want, locked);
        ASSERT_NE(want.px, before.px);
        ASSERT_TRUE(play.PlayFilter(c.group, c.code, c.words));
        EXPECT_EQ(play.Pixels().px, want.px);
      }
}

// The lighting block holds exactly one light: it gives the list's pixels;
// other blocks and refused lights fail with the layer as it was.
TEST(SecondGenPlayers, LightingPacketsGiveTheListPixelsOrFail) {
  const SFltLight good = Light(flkSpot, 0.4f, 0.6f, 15, 70, 50);
  {
    SGenPlayPaper play;
    CBlockVMTC want(play.Image());
    const CBlockVMTC src(play.Image());
    TLighting ref;
    LDATA colour, bright;
    colour.all = 0x00304050;
    bright.all = 80;
    ref.SetAmb(colour, bright);
    ASSERT_TRUE(ref.AddLight(good, 64, 48));
    ASSERT_TRUE(ref.Rendering(&src, &want, nullptr, TPoint{0, 0}, false, nullptr));
    ASSERT_TRUE(play.PlayComplex(kFltCodeLegacyLighting, WithLight(LightHead(0, 56, 1, 56), good).b));
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        ASSERT_EQ(play.Image().getColor(x, y), want.getColor(x, y)) << x << "," << y;
  }
  SFltLight noReach = good;
  noReach.range = 0;
  SFltLight narrow = good;
  narrow.wide = 0;
  struct Case {
    const char* name;
    Bytes body;
  };
  const Case cases[] = {
      {"two lights", WithLight(WithLight(LightHead(0, 112, 2, 56), good), good).b},
      {"no light", LightHead(0, 0, 0, 56).b},
      {"short item", LightHead(0, 52, 1, 52).Zero(52).b},
      {"lengths differ", WithLight(LightHead(0, 60, 1, 56), good).b},
      {"block short", LightHead(0, 56, 1, 56).Zero(30).b},
      {"reach 0", WithLight(LightHead(0, 56, 1, 56), noReach).b},
      {"opening 0", WithLight(LightHead(0, 56, 1, 56), narrow).b},
      {"layer past the stack", WithLight(LightHead(5, 56, 1, 56), good).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SGenPlayPaper play;
    const SImage before = play.Pixels();
    EXPECT_FALSE(play.PlayComplex(kFltCodeLegacyLighting, c.body));
    EXPECT_EQ(play.Pixels().px, before.px);
  }
}

// Records that cannot run fail with the layer as it was; a tile width below 2
// and no sharpening leave it as it was and succeed.
TEST(SecondGenPlayers, DamagedAndEmptyRecords) {
  struct Case {
    const char* name;
    uint8_t group, code;
    std::vector<uint32_t> words;
    uint16_t layer;
    bool ok;
  };
  const Case cases[] = {
      {"tiles of no colour", 34, 36, {0x00080000u, 0, 0, 0}, 0, false},
      {"tiles of shape 7", 34, 36, {0x00080701u, 0, 0, 0}, 0, false},
      {"tiles of a layer that does not exist", 34, 36, {0x00080001u, 0, 0, 0}, 3, false},
      {"sharpen of an amount that is not a number", 33, 10, {0x7FC00000u, 0}, 0, false},
      {"sharpen of a layer that does not exist", 33, 10, {FloatBits(0.5f), 0}, 3, false},
      {"tiles of width 1", 34, 36, {0x00010103u, 0xFF000000u, 0xFF000000u, 0xFF000000u}, 0, true},
      {"tiles of width -2", 34, 36, {0xFFFE0003u, 0xFF000000u, 0xFF000000u, 0xFF000000u}, 0,
       true},
      {"sharpen of 0", 33, 10, {FloatBits(0.0f), 0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SGenPlayPaper play;
    const SImage before = play.Pixels();
    EXPECT_EQ(play.PlayFilter(c.group, c.code, c.words, c.layer), c.ok);
    EXPECT_EQ(play.Pixels().px, before.px);
  }
}

// The tiles release the uniform tiles they leave (one opaque square over the
// image), the sharpen keeps them.
TEST(SecondGenPlayers, TilesReleaseUniformTiles) {
  {
    SGenPlayPaper play;
    int32_t before = 0, after = 0;
    (void)UniformCommittedTiles(play.Image(), before);
    ASSERT_TRUE(play.PlayFilter(34, 36, {0x00400001u, 0xFF336699u, 0, 0}));
    EXPECT_EQ(UniformCommittedTiles(play.Image(), after), 0);
    EXPECT_LT(after, before);
    EXPECT_EQ(play.Image().getColor(30, 30), 0xFF336699u);
  }
  {
    SGenPlayPaper play;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        play.Image().setPixel(x, y, 0xFF404040u);
    int32_t before = 0, after = 0;
    const int32_t uniform = UniformCommittedTiles(play.Image(), before);
    ASSERT_GT(uniform, 0);
    ASSERT_TRUE(play.PlayFilter(33, 10, {FloatBits(0.5f), 0}));
    EXPECT_EQ(UniformCommittedTiles(play.Image(), after), uniform);
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace second_gen_tiles_test
