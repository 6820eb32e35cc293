/*
 * Checks the anti-aliased ellipse routines of TMemoryGraphic: circles with float centres and
 * radii, rotated ellipses, core-and-rim colour fills, density gradients from the centre,
 * area-weighted colour sums and the outline drawn by DrawEllipseGDI. Coverage is read from the
 * alpha, with Color32Black drawn through BlendKeep and LerpByteSingle on clear surfaces. Several
 * tests tie one routine to another by drawing both on surfaces of the same size and comparing
 * their SurfaceArt, so a change in FillCircle or FillEllipse also shows up in the tests of the
 * routines built to match it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"
#include "tests/support/surfaceArt.h"

namespace memory_graphic_ellipses_test {
namespace {

using testsupport::Channel;
using testsupport::SurfaceArt;

// Used for the quarter turn that stands an ellipse upright.
constexpr float kPi = float(M_PI);

// Density curve handed to GradientEllipse: 0 gives full density and 1 gives none, falling in a
// straight line between them.
float Linear(float x) {
  return 1.0f - x;
}

TEST(FillCircle, SingleCentreAndRadius) {
  TMemoryGraphic g(9, 9, Color32Clear);
  // Centre (4, 4) and radius 2.5: columns 2 to 6 of the middle row are fully covered, and the
  // pixels at distance 3 get partial coverage.
  ASSERT_TRUE(g.FillCircle(TPointSingle{4, 4}, 2.5f, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(g),
            ".........\n"
            "...575...\n"
            "..a###a..\n"
            ".5#####5.\n"
            ".7#####7.\n"
            ".5#####5.\n"
            "..a###a..\n"
            "...575...\n"
            ".........\n");
  TMemoryGraphic off(4, 4, Color32Clear);
  // A centre well left of the surface returns false.
  EXPECT_FALSE(off.FillCircle(TPointSingle{-9, 2}, 2.0f, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_FALSE(
      off.FillCircle(TPointSingle{2, 2}, std::nanf(""), Color32Black, BlendKeep, LerpByteSingle));
}

TEST(FillEllipse, EqualRadiiDrawTheCircle) {
  struct Case {
    float x, y, r;
  };
  // The cases cover a fractional centre, a centre near the corner that clips the shape, a radius
  // of exactly 1 and a radius of 0.4 that gets raised to 1.
  const Case cases[] = {{6, 6, 4}, {5.5f, 6.25f, 3.3f}, {1, 2, 5}, {6, 6, 1}, {6, 6, 0.4f}};
  for (const Case& c : cases) {
    TMemoryGraphic e(13, 13, Color32Clear), d(13, 13, Color32Clear);
    const float r = std::max(c.r, 1.0f);  // the ellipse raises its radii to 1
    // With equal radii the angle of 0.7 can make no difference, so any angle would do here.
    ASSERT_TRUE(
        e.FillEllipse({c.x, c.y}, {c.r, c.r}, 0.7f, Color32Black, BlendKeep, LerpByteSingle));
    ASSERT_TRUE(d.FillCircle({c.x, c.y}, r, Color32Black, BlendKeep, LerpByteSingle));
    EXPECT_EQ(SurfaceArt(e), SurfaceArt(d)) << c.x << "," << c.y << " r " << c.r;
  }
}

TEST(FillEllipse, MajorAxisAlongTheAngle) {
  TMemoryGraphic g(11, 7, Color32Clear);
  // Radii 4 across and 2 down at angle 0: the shape reaches columns 1 to 9 and rows 1 to 5 around
  // (5, 3).
  ASSERT_TRUE(g.FillEllipse({5, 3}, {4, 2}, 0, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(g),
            "...........\n"
            "..2be#eb2..\n"
            ".5#######5.\n"
            ".f########.\n"
            ".5#######5.\n"
            "..2be#eb2..\n"
            "...........\n");
  // The larger radius is the major one whichever field holds it.
  TMemoryGraphic swapped(11, 7, Color32Clear);
  ASSERT_TRUE(swapped.FillEllipse({5, 3}, {2, 4}, 0, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(swapped), SurfaceArt(g));
  // A quarter turn stands it upright: the transposed picture, give or take
  // one step of the float sine and cosine.
  TMemoryGraphic wide(11, 11, Color32Clear), tall(11, 11, Color32Clear);
  ASSERT_TRUE(wide.FillEllipse({5, 5}, {4, 2}, 0, Color32Black, BlendKeep, LerpByteSingle));
  // A quarter turn of the same ellipse, compared with the axes swapped because the index order is
  // (y, x) on tall.
  ASSERT_TRUE(tall.FillEllipse({5, 5}, {4, 2}, kPi / 2, Color32Black, BlendKeep, LerpByteSingle));
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      EXPECT_LE(std::abs(int(wide.Seek(x, y)->a) - int(tall.Seek(y, x)->a)), 1) << x << "," << y;
    }
  }
  TMemoryGraphic unprepared;
  EXPECT_FALSE(unprepared.FillEllipse({1, 1}, {1, 1}, 0, Color32Black, BlendKeep, LerpByteSingle));
}

TEST(FillEllipse, CoreAndRimColours) {
  const TColor32 core = MakeColor32(0, 0, 255, 255), rim = MakeColor32(255, 0, 0, 255);
  // The third argument is the core's share of the radius: the inside of it takes core and the rest
  // of the ellipse takes rim.
  const auto draw = [&](float minRad) {
    TMemoryGraphic g(13, 13, Color32Clear);
    EXPECT_TRUE(
        g.FillEllipse({6, 6}, {5, 5}, minRad, 0, core, rim, LerpByteSingle, LerpByteSingle));
    return g;
  };
  const auto flat = [&](TColor32 c) {
    TMemoryGraphic g(13, 13, Color32Clear);
    EXPECT_TRUE(g.FillEllipse({6, 6}, {5, 5}, 0, c, LerpByteSingle, LerpByteSingle));
    return g;
  };
  // At 1 the core fills the whole ellipse, so the red channel (core has red 255, rim 0) matches a
  // flat fill in the core colour.
  TMemoryGraphic full = draw(1.0f), one = flat(core);
  EXPECT_EQ(SurfaceArt(full, Channel::R), SurfaceArt(one, Channel::R));
  TMemoryGraphic none = draw(0.0005f), other = flat(rim);  // 0.0025 < 1/255: no core
  EXPECT_EQ(SurfaceArt(none, Channel::B), SurfaceArt(other, Channel::B));
  // At 0.5 the core is a disc of radius 2.5 about (6, 6): its red channel is the same picture as
  // the 2.5 circle in SingleCentreAndRadius, moved two pixels right and down.
  TMemoryGraphic half = draw(0.5f);
  EXPECT_EQ(SurfaceArt(half, Channel::R),
            ".............\n"
            ".............\n"
            ".............\n"
            ".....575.....\n"
            "....a###a....\n"
            "...5#####5...\n"
            "...7#####7...\n"
            "...5#####5...\n"
            "....a###a....\n"
            ".....575.....\n"
            ".............\n"
            ".............\n"
            ".............\n");
  EXPECT_EQ(*half.Seek(6, 6), core);
  // Column 1 of the middle row lies outside the core, so it is pure rim blue.
  EXPECT_EQ(half.Seek(1, 6)->b, 255);
  EXPECT_EQ(SurfaceArt(half), SurfaceArt(one));  // the outer coverage is the ellipse's
}

TEST(GradientEllipse, DensityFromTheCentre) {
  TMemoryGraphic g(11, 11, Color32Clear);
  // Radius 4 with the Linear curve and both numbers 0: the centre pixel is full and density thins
  // toward the rim.
  ASSERT_TRUE(
      g.GradientEllipse({5, 5}, {4, 4}, 0, Color32Black, Linear, 0, 0, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(g),
            "...........\n"
            "...24542...\n"
            "..3677763..\n"
            ".2689a9862.\n"
            ".479cdc974.\n"
            ".57ad#da75.\n"
            ".479cdc974.\n"
            ".2689a9862.\n"
            "..3677763..\n"
            "...24542...\n"
            "...........\n");
  EXPECT_EQ(g.Seek(5, 5)->a, 255);
  // A flat or an add of 1 or more: the solid ellipse.
  for (float flat : {1.0f, 0.0f}) {
    const float add = flat == 0.0f ? 1.0f : 0.0f;
    TMemoryGraphic solid(11, 11, Color32Clear), plain(11, 11, Color32Clear);
    ASSERT_TRUE(solid.GradientEllipse({5, 5}, {4, 3}, 0.3f, Color32Black, Linear, flat, add,
                                      BlendKeep, LerpByteSingle));
    ASSERT_TRUE(plain.FillEllipse({5, 5}, {4, 3}, 0.3f, Color32Black, BlendKeep, LerpByteSingle));
    EXPECT_EQ(SurfaceArt(solid), SurfaceArt(plain));
  }
  // A zero radius returns false.
  EXPECT_FALSE(
      g.GradientEllipse({5, 5}, {0, 4}, 0, Color32Black, Linear, 0, 0, BlendKeep, LerpByteSingle));
  // A null density function returns false.
  EXPECT_FALSE(
      g.GradientEllipse({5, 5}, {4, 4}, 0, Color32Black, nullptr, 0, 0, BlendKeep, LerpByteSingle));

  TMemoryGraphic lin(11, 11, Color32Clear);
  // The overload without a density function and without an angle uses its own profile: with radii
  // 4 and 2 only rows 4 to 6 get any coverage, fewer than the five rows a full ellipse of vertical
  // radius 2 would cover.
  ASSERT_TRUE(lin.GradientEllipse({5, 5}, {4, 2}, 0, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(lin),
            "...........\n"
            "...........\n"
            "...........\n"
            "...........\n"
            "..1477741..\n"
            "..37b#b73..\n"
            "..1477741..\n"
            "...........\n"
            "...........\n"
            "...........\n"
            "...........\n");
}

}  // namespace

namespace {

// GetSumColor writes into sum each channel weighted by the area of each pixel inside the shape,
// and it returns the area.
TEST(GetSumColor, WeightsByTheCoveredArea) {
  TMemoryGraphic g(4, 4, Color32Clear);
  g.SetPixel(1, 1, MakeColor32(0, 0, 255, 255));
  TColorSingle sum{9, 9, 9, 9};  // replaced, not added to
  // A square of 1.5 x 1.5 from (0.5, 0.5): a quarter, two halves and a whole
  // pixel of (1, 1) ... the red pixel counts fully.
  EXPECT_FLOAT_EQ(g.GetSumColor(sum, RectSingle(0.5f, 0.5f, 2.0f, 2.0f)), 2.25f);
  // Pixel (1, 1) spans 1 to 2 on both axes, wholly inside the square, so it adds its full red; the
  // clear pixels add nothing.
  EXPECT_FLOAT_EQ(sum.r, 1.0f);
  EXPECT_FLOAT_EQ(sum.a, 1.0f);
  EXPECT_FLOAT_EQ(sum.g, 0.0f);
  // The box spans 1.5 x 0.5 = 0.75; it overlaps the red pixel by 0.5 x 0.5, so red sums to 0.25.
  EXPECT_FLOAT_EQ(g.GetSumColor(sum, RectSingle(1.5f, 1.25f, 3.0f, 1.75f)), 0.75f);
  EXPECT_FLOAT_EQ(sum.r, 0.25f);
  // Cut to the surface; nothing left gives 0.
  EXPECT_FLOAT_EQ(g.GetSumColor(sum, RectSingle(-2, -2, 1, 1)), 1.0f);
  // A box wholly right of the surface gives area 0, and sum is set to zero, not left as it was.
  EXPECT_FLOAT_EQ(g.GetSumColor(sum, RectSingle(5, 0, 6, 1)), 0.0f);
  EXPECT_FLOAT_EQ(sum.r, 0.0f);

  // The triangle halves and a quadrilateral.
  EXPECT_FLOAT_EQ(g.GetSumColor(sum, RectSingle(1, 1, 2, 2), scTopLeft), 0.5f);
  EXPECT_FLOAT_EQ(sum.r, 0.5f);
  EXPECT_FLOAT_EQ(g.GetSumColor(sum, RectSingle(0, 0, 4, 4), scBottomRight), 8.0f);
  EXPECT_FLOAT_EQ(sum.r, 0.0f);  // (1, 1) lies on the other side of the diagonal
  // A diamond about (1, 1) with both diagonals 2 has area 2 x 2 / 2 = 2, and it covers half of the
  // red pixel.
  EXPECT_FLOAT_EQ(g.GetSumColor(sum, {1, 0}, {2, 1}, {1, 2}, {0, 1}), 2.0f);
  EXPECT_FLOAT_EQ(sum.r, 0.5f);

  TMemoryGraphic unprepared;
  // With no pixels the sum is 0.
  EXPECT_EQ(unprepared.GetSumColor(sum, RectSingle(0, 0, 1, 1)), 0.0f);
}

TEST(DrawEllipseGDI, HexagonOutline) {
  TMemoryGraphic g(11, 11, Color32Clear);
  // Centre (5, 5), radius 4, with 0 and 1 as the next two arguments.
  ASSERT_TRUE(g.DrawEllipseGDI({5, 5}, {4, 4}, 0, 1, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(g),
            "...........\n"
            "...77771...\n"
            "...#888#...\n"
            "..96...69..\n"
            ".2d.....d2.\n"
            ".#1.....1#.\n"
            ".69.....96.\n"
            "..d2...2d..\n"
            "..1988841..\n"
            "...77771...\n"
            "...........\n");
  // With the fourth argument 0 instead of 1, the call returns false.
  EXPECT_FALSE(g.DrawEllipseGDI({5, 5}, {4, 4}, 0, 0, Color32Black, BlendKeep, LerpByteSingle));
  // A centre far off the surface returns false.
  EXPECT_FALSE(g.DrawEllipseGDI({50, 50}, {4, 4}, 0, 1, Color32Black, BlendKeep, LerpByteSingle));
}

}  // namespace
}  // namespace memory_graphic_ellipses_test
