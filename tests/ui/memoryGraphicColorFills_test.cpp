/*
 * Checks the colour-model fills of TMemoryGraphic: hue, saturation and value ramps over
 * rectangles, two-way ramps, hue wheels and rings, and how a NaN opacity is treated. Most results
 * are read back through HueLetters, which turns each pixel's RGB into a letter so that a whole
 * surface compares as one string, or through SurfaceArt for a single channel or for coverage. The
 * circle cases draw FillCircle or DrawCircle on a second surface of the same size and compare the
 * two, which ties the wheels' coverage to the plain shapes. Each case builds its own surface
 * cleared to Color32Clear, so nothing carries from one case to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"
#include "tests/support/surfaceArt.h"

namespace {

using testsupport::Channel;
using testsupport::SurfaceArt;

// Single-precision pi for the angles below, which are in radians: 2 * kPi / 3 is the green corner
// of the hue circle.
constexpr float kPi = float(M_PI);

// The colours of a surface's pixels as letters: the six hue corners, black,
// white, and '?' for anything else.
std::string HueLetters(TMemoryGraphic& g) {
  // Rows are walked top to bottom and columns left to right, so a 6 x 2 surface gives six letters,
  // a newline, six letters and a newline.
  std::string s;
  for (int y = 0; y < g.Height(); ++y) {
    for (int x = 0; x < g.Width(); ++x) {
      const TColor32 c = *g.Seek(x, y);
      // The mask drops the alpha byte so that only R, G and B choose the letter, which means a
      // translucent pure red still reads 'R'.
      const uint32_t rgb = c.bgra() & 0xFFFFFFu;
      switch (rgb) {
        case 0xFF0000u:
          s += 'R';
          break;
        case 0xFFFF00u:
          s += 'Y';
          break;
        case 0x00FF00u:
          s += 'G';
          break;
        case 0x00FFFFu:
          s += 'C';
          break;
        case 0x0000FFu:
          s += 'B';
          break;
        case 0xFF00FFu:
          s += 'M';
          break;
        case 0x000000u:
          s += 'k';
          break;
        case 0xFFFFFFu:
          s += 'w';
          break;
        // Mixed values such as a half-saturated hue land here, and the two-way ramp tests expect
        // '?' for their middle rows.
        default:
          s += '?';
      }
    }
    // Every row ends in a newline, the last one too, so each expected string carries one newline
    // per row.
    s += '\n';
  }
  return s;
}

TEST(FillHueRectangle, OneTurnAcrossTheBox) {
  struct Case {
    TAppearanceDirection dir;
    int w, h;
    bool hsv;
    const char* letters;
  };
  // Six pixels cover one turn of hue with no repeat, one sixth of a turn per pixel. A reversed
  // direction mirrors the fraction: in adRightLeft column 0 sits at a full turn, which is red
  // again, column 1 at five sixths (magenta) and column 5 at one sixth (yellow).
  const Case cases[] = {
      {adLeftRight, 6, 1, true, "RYGCBM\n"},
      {adRightLeft, 6, 1, true, "RMBCGY\n"},
      {adTopBottom, 1, 6, true, "R\nY\nG\nC\nB\nM\n"},
      {adBottomTop, 2, 6, true, "RR\nMM\nBB\nCC\nGG\nYY\n"},
      {adLeftRight, 6, 2, false, "RYGCBM\nRYGCBM\n"},  // lightness 1/2 gives the same
  };
  // Each case gets a new surface so that no earlier ramp shows through.
  for (const Case& c : cases) {
    TMemoryGraphic g(c.w, c.h, Color32Clear);
    ASSERT_TRUE(g.FillHueRectangle(sRect{0, 0, c.w, c.h}, 0, 1, c.hsv ? 1.0f : 0.5f, 1.0f, c.dir,
                                   LerpByteSingle, LerpByteSingle, c.hsv));
    EXPECT_EQ(HueLetters(g), c.letters) << int(c.dir);
    // At full opacity the fill leaves the alpha at 255.
    EXPECT_EQ(g.Seek(0, 0)->a, 255);
  }
  // A default-constructed surface has no pixels, and the fill returns false on it instead of
  // drawing.
  TMemoryGraphic unprepared;
  EXPECT_FALSE(unprepared.FillHueRectangle(sRect{0, 0, 6, 1}, 0, 1, 1, 1, adLeftRight,
                                           LerpByteSingle, LerpByteSingle, true));
}

TEST(FillHueRectangle, OpacityWeighsColourNotAlpha) {
  // D = 0.5: the colour half way, the alpha byte 128 written at weight 1.
  TMemoryGraphic g(1, 1, Color32Clear);
  ASSERT_TRUE(g.FillHueRectangle(sRect{0, 0, 1, 1}, 0, 1, 1, 0.5f, adLeftRight, LerpByteSingle,
                                 LerpByteSingle, true));
  // The red channel moves 255 at weight 128/255 away from 0, which truncates to 127, while the
  // alpha byte takes the 128 outright.
  EXPECT_EQ(*g.Seek(0, 0), MakeColor32(0, 0, 127, 128));
}

TEST(FillSaturationAndValueRectangles, RampsAlongTheDirection) {
  TMemoryGraphic g(5, 1, Color32Clear);
  // Saturation runs from 0 to 1 across five columns, so the first column is white and the last is
  // pure red.
  ASSERT_TRUE(g.FillSaturationRectangle(sRect{0, 0, 5, 1}, 0, 1, 1, adLeftRight, BlendCopy,
                                        BlendCopy, true));
  // Red stays 255; green and blue fall as the saturation rises.
  EXPECT_EQ(SurfaceArt(g, Channel::G), "#b74.\n");
  EXPECT_EQ(SurfaceArt(g, Channel::R), "#####\n");
  // The value ramp overwrites the whole saturation ramp because BlendCopy is used; it runs right
  // to left, so column 0 keeps full red and column 4 goes black, with green at 0 in every column.
  ASSERT_TRUE(
      g.FillValueRectangle(sRect{0, 0, 5, 1}, 0, 1, 1, adRightLeft, BlendCopy, BlendCopy, true));
  EXPECT_EQ(SurfaceArt(g, Channel::R), "#b84.\n");
  EXPECT_EQ(SurfaceArt(g, Channel::G), ".....\n");
  TMemoryGraphic v(1, 3, Color32Clear);
  ASSERT_TRUE(
      v.FillValueRectangle(sRect{0, 0, 1, 3}, 0, 0, 1, adBottomTop, BlendCopy, BlendCopy, true));
  EXPECT_EQ(SurfaceArt(v, Channel::B), "#\n8\n.\n");
}

TEST(TwoWayRamps, EachQuantityFollowsItsDirection) {
  TMemoryGraphic g(6, 3, Color32Clear);
  // Hue runs across the columns and value runs up the rows: the top row holds the six full-value
  // hues, the middle row is at half value and reads '?', and the bottom row is black.
  ASSERT_TRUE(g.FillHueValueRectangle(sRect{0, 0, 6, 3}, 0, 1, 1, adLeftRight, adBottomTop,
                                      BlendCopy, BlendCopy, true));
  EXPECT_EQ(HueLetters(g),
            "RYGCBM\n"
            "??????\n"
            "kkkkkk\n");
  // Saturation runs down the rows: the top row has none and is white, and the bottom row holds the
  // six pure hues.
  ASSERT_TRUE(g.FillHueSaturationRectangle(sRect{0, 0, 6, 3}, 0, 1, 1, adLeftRight, adTopBottom,
                                           BlendCopy, BlendCopy, true));
  EXPECT_EQ(HueLetters(g),
            "wwwwww\n"
            "??????\n"
            "RYGCBM\n");
  TMemoryGraphic sv(3, 3, Color32Clear);
  // The hue is fixed at green; saturation runs across and value runs up, so the top-left is white,
  // the top-right green and the bottom row black.
  ASSERT_TRUE(sv.FillSaturationValueRectangle(sRect{0, 0, 3, 3}, 2 * kPi / 3, 1, adLeftRight,
                                              adBottomTop, BlendCopy, BlendCopy, true));
  EXPECT_EQ(HueLetters(sv),
            "w?G\n"
            "???\n"
            "kkk\n");
}

TEST(HueWheels, AnglesCoverageAndRings) {
  TMemoryGraphic g(8, 8, Color32Clear);
  // The circle is given as a box: top-left (0, 0) and side 8, which puts the centre at (4, 4).
  ASSERT_TRUE(g.FillHueCircle(TPoint{0, 0}, 8, 0, 1, 1, 1, BlendCopy, LerpByteSingle, true));
  // The coverage is the integer disc's.
  TMemoryGraphic disc(8, 8, Color32Clear);
  ASSERT_TRUE(disc.FillCircle(TPoint{0, 0}, 8, Color32Black, BlendKeep, LerpByteSingle));
  // Drawing with BlendKeep on the disc keeps only coverage in the alpha, so both surfaces compare
  // by their alpha pictures.
  EXPECT_EQ(SurfaceArt(g), SurfaceArt(disc));
  // Red to the right of the centre, cyan to the left.
  EXPECT_EQ(HueLetters(g).substr(4 * 9, 9), "CCCCRRRR\n");
  // Every opaque pixel's hue is its angle about (n/2, n/2), counter-clockwise
  // with y up.
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 8; ++i) {
      const TColor32 c = *g.Seek(i, j);
      // Only fully covered pixels are checked; the partly covered rim is left out.
      if (c.a != 255) continue;
      float h, s, v;
      RGBToHSVSingle(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, h, s, v);
      // The row difference is negated so that y points up: for pixel (5, 3) the wanted angle is
      // atan2(1, 1), a quarter of pi.
      const float want = std::atan2(4.0f - float(j), float(i) - 4.0f);
      // remainder folds the difference into the range from -pi to pi, so a hue just under 2 pi
      // still matches an angle just above 0; 0.03 allows for the byte rounding of the colour.
      EXPECT_NEAR(std::remainder(h - want, 2 * kPi), 0.0f, 0.03f) << i << "," << j;
    }
  }

  TMemoryGraphic sat(9, 9, Color32Clear);
  ASSERT_TRUE(
      sat.FillHueSaturationCircle(TPoint{0, 0}, 9, 0, 1, 1, BlendCopy, LerpByteSingle, true));
  EXPECT_EQ(*sat.Seek(4, 4), MakeColor32(255, 255, 255, 255));  // no saturation at the centre
  // Full saturation at the rim; the hue there is a little above 0.
  EXPECT_EQ(*sat.Seek(8, 4), MakeColor32(0, 34, 255, 255));
  TMemoryGraphic val(9, 9, Color32Clear);
  ASSERT_TRUE(val.FillHueValueCircle(TPoint{0, 0}, 9, 0, 1, 1, BlendCopy, LerpByteSingle, true));
  EXPECT_EQ(*val.Seek(4, 4), MakeColor32(0, 0, 0, 255));
  // This box starts at x = 8 on a 9-wide surface, so only one column of it lies on the surface,
  // and the call returns false.
  EXPECT_FALSE(val.FillHueValueCircle(TPoint{8, 0}, 9, 0, 1, 1, BlendCopy, LerpByteSingle, true));

  // The ring keeps the ring coverage of DrawCircle and falls back to the
  // filled wheel without a hole.
  TMemoryGraphic ring(9, 9, Color32Clear), outline(9, 9, Color32Clear);
  // An edge of 2 on a side of 9 leaves a hole, and the ring's coverage must match DrawCircle's
  // with the same edge.
  ASSERT_TRUE(ring.DrawHueCircle(TPoint{0, 0}, 9, 2, 0, 1, 1, 1, BlendCopy, LerpByteSingle, true));
  ASSERT_TRUE(outline.DrawCircle(TPoint{0, 0}, 9, 2, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(ring), SurfaceArt(outline));
  TMemoryGraphic full(9, 9, Color32Clear), wheel(9, 9, Color32Clear);
  ASSERT_TRUE(full.DrawHueCircle(TPoint{0, 0}, 9, 5, 0, 1, 1, 1, BlendCopy, LerpByteSingle, true));
  ASSERT_TRUE(wheel.FillHueCircle(TPoint{0, 0}, 9, 0, 1, 1, 1, BlendCopy, LerpByteSingle, true));
  // An edge of 5 is wider than the radius of 4.5, so the ring becomes the whole wheel; only the
  // green channel is compared.
  EXPECT_EQ(SurfaceArt(full, Channel::G), SurfaceArt(wheel, Channel::G));
}

}  // namespace

namespace {

// An opacity that is not a number fills as an opacity of 0 would, in every
// colour-model fill.
TEST(ColourModelFills, NaNOpacityFillsAsNone) {
  using Fill = bool (*)(TMemoryGraphic&, float);
  // Each lambda runs one fill on a 6 x 6 surface with the opacity as its only free argument, so
  // one loop can run every fill through the same check.
  const Fill fills[] = {
      [](TMemoryGraphic& g, float D) {
        return g.FillHueRectangle(sRect{0, 0, 6, 6}, 0, 1, 1, D, adLeftRight, LerpByteSingle,
                                  LerpByteSingle, true);
      },
      [](TMemoryGraphic& g, float D) {
        return g.FillSaturationRectangle(sRect{0, 0, 6, 6}, 0, 1, D, adTopBottom, LerpByteSingle,
                                         LerpByteSingle, false);
      },
      [](TMemoryGraphic& g, float D) {
        return g.FillValueRectangle(sRect{0, 0, 6, 6}, 0, 1, D, adLeftRight, LerpByteSingle,
                                    LerpByteSingle, true);
      },
      [](TMemoryGraphic& g, float D) {
        return g.FillHueValueRectangle(sRect{0, 0, 6, 6}, 0, 1, D, adLeftRight, adTopBottom,
                                       LerpByteSingle, LerpByteSingle, true);
      },
      [](TMemoryGraphic& g, float D) {
        return g.FillHueSaturationRectangle(sRect{0, 0, 6, 6}, 0, 1, D, adLeftRight,
                                            adTopBottom, LerpByteSingle, LerpByteSingle, true);
      },
      [](TMemoryGraphic& g, float D) {
        return g.FillSaturationValueRectangle(sRect{0, 0, 6, 6}, 0, D, adLeftRight, adTopBottom,
                                              LerpByteSingle, LerpByteSingle, false);
      },
      [](TMemoryGraphic& g, float D) {
        return g.FillHueCircle(TPoint{0, 0}, 6, 0, 1, 1, D, LerpByteSingle, LerpByteSingle, true);
      },
      [](TMemoryGraphic& g, float D) {
        return g.FillHueSaturationCircle(TPoint{0, 0}, 6, 0, 1, D, LerpByteSingle,
                                         LerpByteSingle, true);
      },
      [](TMemoryGraphic& g, float D) {
        return g.FillHueValueCircle(TPoint{0, 0}, 6, 0, 1, D, LerpByteSingle, LerpByteSingle,
                                    true);
      },
      [](TMemoryGraphic& g, float D) {
        return g.DrawHueCircle(TPoint{0, 0}, 6, 1, 0, 1, 1, D, LerpByteSingle, LerpByteSingle,
                               true);
      },
  };
  for (size_t i = 0; i < std::size(fills); ++i) {
    // Both a NaN and its negation are tried.
    for (const float nan : {std::nanf(""), -std::nanf("")}) {
      // Both surfaces start from the same translucent colour, so the check compares whatever an
      // opacity of 0 leaves, pixel by pixel.
      TMemoryGraphic want(6, 6, MakeColor32(40, 90, 160, 200));
      TMemoryGraphic got(6, 6, MakeColor32(40, 90, 160, 200));
      ASSERT_TRUE(fills[i](want, 0.0f));
      // The NaN call must also report success, just as the call with 0 does.
      EXPECT_TRUE(fills[i](got, nan)) << i;
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
          EXPECT_EQ(*got.Seek(x, y), *want.Seek(x, y)) << i << " at " << x << "," << y;
    }
  }
}

}  // namespace
