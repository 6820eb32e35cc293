/*
 * Tests the brush-preview code: air-map density curves, the drawn preview of a profile and its
 * column heights, icon scaling, effect captions per paint mode, shape-image parameters taken from
 * a parameter set or a nib, and nib drawing for ellipses and bitmaps. Golden pictures are compared
 * as text, through Dump and Ink, which read the red channel of a TMemoryGraphic, and through the
 * shared SurfaceArt helper. Each surface is filled with a known colour before drawing, so a
 * refused call can be checked by finding that colour unchanged.
 */
#include "main/brush/brushPreview.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/brushIcons.h"
#include "main/brush/penShape.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"
#include "tests/support/surfaceArt.h"

namespace {

// Each case gives a profile, a position x from the centre (0) to the rim (1), the flat and add
// values, and the expected density.
TEST(AirMapDensity, ProfilesWithFlatAndAdd) {
  struct Case {
    TPaintAirMap am;
    float x, flat, add, want;
  };
  // The expected values fit a linear fall from the flat edge to the rim. At x 0.75 with flat 0.5,
  // (1 - 0.75) / (1 - 0.5) = 0.5, and add raises this to 0.6 with add 0.2, and to 0.25 at the rim
  // with add 0.25. Circle gives sqrt(1 - 0.36) = 0.8 and square gives 1 - 0.25 = 0.75.
  const Case cases[] = {
      {pamLinear, 0.25f, 0.5f, 0, 1.0f},  {pamLinear, 0.5f, 0.5f, 0, 1.0f},
      {pamLinear, 0.75f, 0.5f, 0, 0.5f},  {pamLinear, 0.75f, 0.5f, 0.2f, 0.6f},
      {pamRoundTop, 0.5f, 0, 0, 0.5f},    {pamRoundTop, 1.0f, 0, 0, 0.0f},
      {pamGamma, 0.5f, 0, 0, 0.3f},       {pamGamma, 0.0f, 0, 0, 1.0f},
      {pamGamma, 1.0f, 0, 0, 0.0f},       {pamCircle, 0.6f, 0, 0, 0.8f},
      {pamSquare, 0.5f, 0, 0, 0.75f},     {pamPinTop, 0.4f, 0, 0, 0.2f},
      {pamPinTop, 1.0f, 0, 0, 0.0f},      {pamFlat, 0.9f, 0, 0, 1.0f},
      {pamNo, 0.9f, 0, 0, 1.0f},          {pamLinear, 0.9f, 1.0f, 0, 1.0f},
      {pamLinear, 1.0f, 0, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    // The tolerance of 1e-6 allows only float rounding, so each expected value must match the
    // curve exactly.
    EXPECT_NEAR(AirMapDensity(c.am, c.x, c.flat, c.add), c.want, 1e-6f)
        << int(c.am) << " x=" << c.x << " flat=" << c.flat << " add=" << c.add;
  }
}

// The coverage of each pixel as one hex digit of 255 - red: the preview in
// black over a white surface.
std::string Dump(TMemoryGraphic& g) {
  std::string s;
  for (int y = 0; y < g.Height(); ++y) {
    for (int x = 0; x < g.Width(); ++x) {
      // The digit is (255 - r) >> 4, so red 255 (white) prints '0', red 0 prints 'f', and red 160
      // gives 95 >> 4 = 5, printed '5'.
      s += "0123456789abcdef"[(255 - g.Seek(x, y)->r) >> 4];
    }
    s += '\n';
  }
  return s;
}

// A 16 × 8 rectangle on a transparent white surface. The linear profile draws a peak over the two
// centre columns that falls to the rim at both ends.
TEST(DrawAirMapPreview, LinearProfileGolden) {
  TMemoryGraphic g(16, 8, Color32WhiteClear);
  ASSERT_TRUE(DrawAirMapPreview(g, sRect{0, 0, 16, 8}, pamLinear, 0, 0, Color32Black));
  EXPECT_EQ(Dump(g),
            "0000000560000000\n"
            "0000005ff5000000\n"
            "000005ffff500000\n"
            "00005ffffff50000\n"
            "0005ffffffff5000\n"
            "005ffffffffff500\n"
            "05ffffffffffff50\n"
            "5ffffffffffffff5\n");
  // Every pixel ends opaque, including those outside the curve, so the preview paints its
  // background as well as the curve.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(g.Seek(x, y)->a, 255);
}

TEST(DrawAirMapPreview, RefusesRectanglesOutsideTheSurface) {
  // The second rectangle starts left of the surface and the third ends below it. The fourth has no
  // width, since x0 equals x1, and the fifth has no height.
  const sRect bad[] = {
      {10, 0, 17, 8},                               // past the right edge
      {-1, 0, 4, 8},  {0, 0, 16, 9}, {4, 2, 4, 8},  // empty
      {4, 5, 8, 5},
  };
  for (const sRect& r : bad) {
    TMemoryGraphic g(16, 8, Color32WhiteClear);
    EXPECT_FALSE(DrawAirMapPreview(g, r, pamFlat, 0, 0, Color32Black)) << r.x0 << "," << r.x1;
    // A refused call must leave every pixel at the fill colour, not part-drawn.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(*g.Seek(x, y), Color32WhiteClear);
  }
  // A default-constructed graphic has no pixels, so even a 1 × 1 rectangle is refused.
  TMemoryGraphic none;
  EXPECT_FALSE(DrawAirMapPreview(none, sRect{0, 0, 1, 1}, pamFlat, 0, 0, Color32Black));
}

TEST(DrawAirMapPreview, ColumnsMatchTheCurve) {
  std::vector<int32_t> counts;
  // Fills counts with one column height for each of 256 positions across the preview, each out of
  // 64 sub-rows.
  AirMapPreviewColumns(64, 16, pamRoundTop, 0, 0, counts);
  ASSERT_EQ(counts.size(), 256u);
  EXPECT_EQ(counts[128], 64);  // the centre at full height
  EXPECT_EQ(counts[0], 0);     // the rim
  // Index 64 lies half way from the rim to the centre, and AirMapDensity(pamRoundTop, 0.5) is 0.5,
  // so the column is 0.5 × 64 = 32.
  EXPECT_EQ(counts[64], 32);   // half way out: 0.5 of 64 sub-rows
  // Pairs index i with 255 - i, so the preview must be mirror-symmetric about its centre.
  for (int i = 0; i < 128; ++i)
    EXPECT_EQ(counts[size_t(i)], counts[size_t(255 - i)]) << i;
}

TEST(TPaintParamDrawIcon, ScalesTheIconIntoTheRectangle) {
  TPaintParam p(pmPencil5);
  TMemoryGraphic g(40, 40, MakeColor32(9, 9, 9, 77));
  // A rectangle with zero width or zero height is refused, and the loop below checks that nothing
  // was written.
  EXPECT_FALSE(p.DrawIcon(g, sRect{5, 5, 5, 15}));  // 0 x 10
  EXPECT_FALSE(p.DrawIcon(g, sRect{5, 5, 15, 5}));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(*g.Seek(x, y), MakeColor32(9, 9, 9, 77));

  // The rectangle is 32 × 32, so the icon maps one to one with offset (4, 6).
  ASSERT_TRUE(p.DrawIcon(g, sRect{4, 6, 36, 38}));
  const TMTC* icon = GetPaintModeIcon(pmPencil5);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const TColor32 c = *g.Seek(4 + x, 6 + y);
      const uint32_t want = icon->getColor(x, y);
      // Only the low 24 bits, the colour channels, are compared. The alpha check below shows the
      // surface keeps its own alpha of 77, whatever alpha the icon has.
      ASSERT_EQ(c.bgra() & 0xFFFFFFu, want & 0xFFFFFFu) << x << "," << y;
      ASSERT_EQ(c.a, 77);
    }
  }
  // The pixel just left of the rectangle is untouched.
  EXPECT_EQ(*g.Seek(3, 6), MakeColor32(9, 9, 9, 77));
}

TEST(EffectCaptions, ByModeAndIndex) {
  struct Case {
    TPaintMode pm;
    const char* c1;
    const char* c2;
    const char* c3;
  };
  const Case cases[] = {
      {pmAirBrush5, "効果", "効果", "効果"},
      {pmPencil3, "効果", "効果", "効果"},
      {pmWaterColor4, "のばし効果", "ぼかし効果", "影響距離"},
      {pmBlur1, "ぼかし強度", "ぼかし", "ぼかし"},
      {pmBurn4, "露光量", "焼き込み", "焼き込み"},
      {pmDodge3, "露光量", "覆い焼き", "覆い焼き"},
      {pmDodge4, "露光量", "覆い焼き", "覆い焼き"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetEffectCaption(c.pm, 1), c.c1) << int(c.pm);
    EXPECT_EQ(GetEffectCaption(c.pm, 2), c.c2) << int(c.pm);
    EXPECT_EQ(GetEffectCaption(c.pm, 3), c.c3) << int(c.pm);
  }
  // Indexes 0 and 4 are outside 1 to 3 and give the generic caption that modes without named
  // effects use.
  EXPECT_EQ(GetEffectCaption(pmBlur3, 0), "効果");
  EXPECT_EQ(GetEffectCaption(pmBlur3, 4), "効果");
  EXPECT_EQ(TPaintParam(pmWaterColor5).GetEffectName(3), "効果の影響距離");
  EXPECT_EQ(TPaintParam(pmWaterColor5).GetEffectName(1), "のばし効果");
  // A change caption is the effect name, a '|', then the name with a suffix added.
  EXPECT_EQ(TPaintParam(pmBlur4).GetEffectChangeCaption(1), "ぼかし強度|ぼかし強度の変更");
  EXPECT_EQ(TPaintParam(pmWaterColor3).GetEffectChangeCaption(3),
            "効果の影響距離|効果の影響距離の変更");
}

TEST(ShapeImageParam, FromTheSetAndFromANib) {
  TPaintParam p(pmEraser5);
  std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6};
  // The 3 × 2 size matches the six bytes given.
  p.SetShapeImage(bytes.data(), sSize{3, 2});
  p.SetShapeImageScale(2);
  p.SetDigitize(true);
  TShapeImageParam r;
  p.GetShapeImageParam(r);
  EXPECT_EQ(r.ShapeImage, p.FShapeImage);  // shared, not copied
  EXPECT_TRUE(r.UseShapeImage && r.Digitize);
  EXPECT_EQ(r.ShapeImageScale, 2.0f);
  EXPECT_EQ(r.AirMap, pamRoundTop);
  // Clearing resets only r: its pointer and scale go back to their defaults, while the set still
  // holds its six bytes.
  ClearShapeImageParam(r);
  EXPECT_EQ(r.ShapeImage, nullptr);
  EXPECT_EQ(r.ShapeImageScale, 1.0f);
  EXPECT_EQ(p.FShapeImage->size(), 6u);

  CPenShapeObj nib;
  // A pin-top profile with stored values 100 and 200, which arrive as flat 0.1 and add 0.2.
  nib.setData(SPenShapeData{{GMAP_PINTOP, 100, 200}, {}, {1}});
  TChannel ch(4, 2);
  ch.PixelFill(10);
  ASSERT_TRUE(nib.setImage(ch, false));
  // Turns the nib into parameters. Its 4 × 2 channel becomes an 8-byte shape image, and its radius
  // is the nib's real radius.
  ShapeImageParamFromPenShape(nib, r);
  EXPECT_TRUE(r.UseShapeImage && r.Digitize);
  EXPECT_EQ(r.AirMap, pamPinTop);
  EXPECT_EQ(r.Flat, 0.1f);
  EXPECT_EQ(r.Add, 0.2f);
  EXPECT_EQ(r.Radius, nib.GetRealRadius());
  ASSERT_EQ(r.ShapeImage->size(), 8u);
  // The channel was filled with 10 and the byte reads 245 = 255 - 10, so channel values are stored
  // inverted.
  EXPECT_EQ((*r.ShapeImage)[5], 245);

  // Resets r to plain ellipse defaults: radius 1, minimum radius 1, linear profile, and no bitmap.
  InitShapeImageParam(r);
  EXPECT_EQ(r.Radius, 1.0f);
  EXPECT_EQ(r.MinRadius, 1.0f);
  EXPECT_EQ(r.AirMap, pamLinear);
  EXPECT_FALSE(r.UseShapeImage);
}

// The surface as text art: '.' untouched (alpha 0), else the high hex digit of
// 255 - red, '#' for full black.
std::string Ink(TMemoryGraphic& g) {
  std::string s;
  for (int y = 0; y < g.Height(); ++y) {
    for (int x = 0; x < g.Width(); ++x) {
      const TColor32 c = *g.Seek(x, y);
      s += c.a == 0 ? '.' : c.r == 0 ? '#' : "0123456789abcdef"[(255 - c.r) >> 4];
    }
    s += '\n';
  }
  return s;
}

TEST(DrawNibShapeImage, RoundNibWithItsSmallestSize) {
  // A black nib with its smallest size in red over transparent white: the
  // coverage, then red's channel with the red core, the black band round it
  // and the white outside.
  TMemoryGraphic g(12, 12, Color32WhiteClear);
  TShapeImageParam r;
  r.Radius = 4;
  // Radius 4 with a minimum radius of 0.5 drawn in red, so the red core and the black band round
  // it are both visible.
  r.MinRadius = 0.5f;
  ASSERT_TRUE(DrawNibShapeImage(g, r, Color32Black, Color32Red, false, 1.0f));
  EXPECT_EQ(testsupport::SurfaceArt(g),
            "............\n"
            "....4774....\n"
            "..0b####b0..\n"
            "..b######b..\n"
            ".4########4.\n"
            ".7########7.\n"
            ".7########7.\n"
            ".4########4.\n"
            "..b######b..\n"
            "..0b####b0..\n"
            "....4774....\n"
            "............\n");
  EXPECT_EQ(testsupport::SurfaceArt(g, testsupport::Channel::R),
            "############\n"
            "####b88b####\n"
            "##f4....4f##\n"
            "##4.1771.4##\n"
            "#b.1e##e1.b#\n"
            "#8.7####7.8#\n"
            "#8.7####7.8#\n"
            "#b.1e##e1.b#\n"
            "##4.1771.4##\n"
            "##f4....4f##\n"
            "####b88b####\n"
            "############\n");
  // Twice the scale is the nib of twice the radius.
  TMemoryGraphic big(12, 12, Color32WhiteClear), twice(12, 12, Color32WhiteClear);
  r.MinRadius = 1;
  // Radius 4 at scale 1.25 is 4 × 1.25 = 5, the same as radius 5 at scale 1 on the next call.
  // MinRadius is 1 and both colours are black, so only the outline can differ.
  ASSERT_TRUE(DrawNibShapeImage(big, r, Color32Black, Color32Black, false, 1.25f));
  r.Radius = 5;
  ASSERT_TRUE(DrawNibShapeImage(twice, r, Color32Black, Color32Black, false, 1.0f));
  EXPECT_EQ(Ink(big), Ink(twice));
}

TEST(DrawNibShapeImage, FlatRotatedNibShadedByItsProfile) {
  TMemoryGraphic g(14, 14, Color32WhiteClear);
  TShapeImageParam r;
  r.Radius = 6;
  r.Aspect = 0.35f;
  r.Rotation = 45;
  r.AirMap = pamLinear;
  // An ellipse of radius 6 and aspect 0.35 turned by 45 degrees. The art shows a bar running from
  // top left to bottom right, darkest along its centre line, as the linear profile gives.
  ASSERT_TRUE(DrawNibShapeImage(g, r, Color32Black, Color32Red, true, 1.0f));
  EXPECT_EQ(Ink(g),
            "..............\n"
            "..............\n"
            "...430........\n"
            "..46774.......\n"
            "..3789960.....\n"
            "..079bca70....\n"
            "...49ceda6....\n"
            "....6adec94...\n"
            "....07acb970..\n"
            ".....0699873..\n"
            ".......47764..\n"
            "........034...\n"
            "..............\n"
            "..............\n");
  // The parameter set draws its own nib the same way.
  TPaintParam p(pmAirBrush5);
  p.SetRadius(6);
  p.SetAspect(0.35f);
  p.SetRotation(45);
  p.SetAirMap(pamLinear);
  // Flat and add are zeroed so that the set's nib has the same profile as r.
  p.SetFlat(0);
  p.SetAdd(0);
  TMemoryGraphic viaSet(14, 14, Color32WhiteClear);
  // DrawShape builds its parameters from the set and must give the same ink as the direct call
  // above.
  ASSERT_TRUE(p.DrawShape(viaSet, Color32Black, 1.0f, true, Color32Red));
  EXPECT_EQ(Ink(viaSet), Ink(g));
}

TEST(DrawNibShapeImage, BitmapNib) {
  // An L of full ink in a 4 x 4 bitmap, drawn twice its size.
  auto bits = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{255, 0, 0, 0,  //
                                                                          255, 0, 0, 0,  //
                                                                          255, 0, 0, 0,  //
                                                                          255, 255, 255, 255});
  TShapeImageParam r;
  r.UseShapeImage = true;
  r.ShapeImage = bits;
  // The size must match the byte count: 4 × 4 = 16 bytes here. The refusal test shows that a 3 × 3
  // size over 4 bytes is refused.
  r.ShapeImageSize = {4, 4};
  r.ShapeImageScale = 2;
  // With Digitize set, each pixel is either full ink '#' or untouched '.', with no shades between.
  r.Digitize = true;
  TMemoryGraphic g(10, 10, Color32WhiteClear);
  ASSERT_TRUE(DrawNibShapeImage(g, r, Color32Black, Color32Red, false, 1.0f));
  EXPECT_EQ(Ink(g),
            "####......\n"
            "####......\n"
            "####......\n"
            "####......\n"
            "####......\n"
            "####......\n"
            "##########\n"
            "##########\n"
            "##########\n"
            "##########\n");
  // Anti-aliased: the shaded ellipse stays under the ink (the bilinear
  // samples of a one-pixel bar at twice its size never reach full ink), the
  // rest turns to opaque white ('0').
  r.Digitize = false;
  r.AirMap = pamFlat;
  // The same surface is drawn on again, so this result also shows that earlier ink does not
  // remain.
  ASSERT_TRUE(DrawNibShapeImage(g, r, Color32Black, Color32Red, false, 1.0f));
  EXPECT_EQ(Ink(g),
            "0231000000\n"
            "2883000000\n"
            "4bb4000000\n"
            "4bb4000000\n"
            "4bb4000000\n"
            "4bb4000000\n"
            "4bc7444431\n"
            "4becbbbb83\n"
            "28bbbbbb82\n"
            "0244444420\n");
  // A quarter turn goes the way the ellipses turn (clockwise on the screen):
  // the upright bar lies along the top.
  r.Rotation = 90;
  r.Digitize = true;
  ASSERT_TRUE(DrawNibShapeImage(g, r, Color32Black, Color32Red, false, 1.0f));
  EXPECT_EQ(Ink(g),
            "##########\n"
            "##########\n"
            "##########\n"
            "##########\n"
            "####......\n"
            "####......\n"
            "####......\n"
            "####......\n"
            "####......\n"
            "####......\n");
}

TEST(DrawNibShapeImage, RefusesWithoutDrawing) {
  const auto bits = std::make_shared<std::vector<uint8_t>>(4, uint8_t(255));
  struct Case {
    const char* what;
    bool use;
    std::shared_ptr<std::vector<uint8_t>> image;
    sSize size;
    float scale;
    float rotation = 0;
    float imageScale = 1;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each case must return false and leave both pre-set pixels, the black one at (3, 3) and the
  // fill colour at (0, 0), unchanged.
  const Case cases[] = {
      {"no bitmap", true, nullptr, {2, 2}, 1.0f},
      {"empty bitmap", true, bits, {0, 2}, 1.0f},
      {"bitmap shorter than its size", true, bits, {3, 3}, 1.0f},
      {"scale 0", false, nullptr, {0, 0}, 0.0f},
      // A stored record may carry any rotation.
      {"bitmap turned by NaN", true, bits, {2, 2}, 1.0f, nan},
      {"bitmap turned by -NaN", true, bits, {2, 2}, 1.0f, -nan},
      {"bitmap turned by inf", true, bits, {2, 2}, 1.0f, inf},
      {"ellipse turned by NaN", false, nullptr, {0, 0}, 1.0f, nan},
      {"ellipse turned by -inf", false, nullptr, {0, 0}, 1.0f, -inf},
      {"scales that multiply to 0", true, bits, {2, 2}, 1e-30f, 0, 1e-30f},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g(8, 8, MakeColor32(1, 2, 3, 4));
    g.SetPixel(3, 3, Color32Black);
    TShapeImageParam r;
    r.Radius = 3;
    r.UseShapeImage = c.use;
    r.ShapeImage = c.image;
    r.ShapeImageSize = c.size;
    r.Rotation = c.rotation;
    r.ShapeImageScale = c.imageScale;
    EXPECT_FALSE(DrawNibShapeImage(g, r, Color32Black, Color32Red, false, c.scale)) << c.what;
    EXPECT_EQ(*g.Seek(3, 3), Color32Black) << c.what;
    EXPECT_EQ(*g.Seek(0, 0), MakeColor32(1, 2, 3, 4)) << c.what;
  }
  TMemoryGraphic unprepared;
  TShapeImageParam r;
  // A graphic with no pixels is refused for the direct call and for the set's DrawShape.
  EXPECT_FALSE(DrawNibShapeImage(unprepared, r, Color32Black, Color32Red, false, 1.0f));
  EXPECT_FALSE(
      TPaintParam(pmPencil5).DrawShape(unprepared, Color32Black, 1.0f, true, Color32White));
}

// Scales so small that every position overflows into the bitmap's far
// distance: nothing of the bitmap shows, and the surface is cleared as ever.
TEST(DrawNibShapeImage, BitmapScaledToNearlyNothingShowsNoInk) {
  TShapeImageParam r;
  r.UseShapeImage = true;
  r.ShapeImage = std::make_shared<std::vector<uint8_t>>(4, uint8_t(255));
  r.ShapeImageSize = {2, 2};
  r.ShapeImageScale = 1e-19f;
  r.Digitize = true;
  TMemoryGraphic g(8, 8, Color32WhiteClear);
  g.SetPixel(3, 3, Color32Red);
  // Unlike the refused case, 1e-19 × 1e-20 = 1e-39 is still nonzero in float (a subnormal), so the
  // call succeeds. The red pixel set at (3, 3) comes back as Color32WhiteClear, which shows that
  // the whole surface is reset before drawing.
  ASSERT_TRUE(DrawNibShapeImage(g, r, Color32Black, Color32Red, false, 1e-20f));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(*g.Seek(x, y), Color32WhiteClear) << x << "," << y;
}

}  // namespace
