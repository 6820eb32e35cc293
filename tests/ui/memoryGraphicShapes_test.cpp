/*
 * Checks the rectangle, circle, line, check-board, rounded-rectangle and triangle routines of
 * TMemoryGraphic on a few pixels each, so every result fits in a short SurfaceArt string. The
 * cases fix how each routine clips to the surface, when it returns false because nothing is left
 * to draw, how a colour's alpha weighs a blend, and where a gradient takes its fraction from. Each
 * case draws on a new surface. The shared half-transparent black, blended over white, lets the
 * outline tests tell a pixel blended once from one blended twice by its level.
 */
#include <gtest/gtest.h>

#include <string>

#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"
#include "tests/support/surfaceArt.h"

namespace {

using testsupport::Channel;
using testsupport::SurfaceArt;

// Black at alpha 128: over white it leaves 127 in each colour channel after one blend and 64 after
// two.
constexpr TColor32 kHalfBlack = MakeColor32(0, 0, 0, 128);

TEST(FillRectangle, ClipsAndRefuses) {
  struct Case {
    sRect r;
    bool ok;
    const char* art;
  };
  // Rectangles are x0, y0, x1, y1 with the far edges excluded: {1, 1, 3, 2} fills columns 1 and 2
  // of row 1.
  const Case cases[] = {
      {{1, 1, 3, 2}, true, "....\n.##.\n....\n"},
      {{-2, -5, 2, 2}, true, "##..\n##..\n....\n"},  // negative corners cut off
      {{3, 2, 99, 99}, true, "....\n....\n...#\n"},  // limited to the surface
      {{4, 0, 6, 3}, false, "....\n....\n....\n"},   // right of the surface
      {{2, 1, 2, 3}, false, "....\n....\n....\n"},   // empty
      {{-9, 0, -1, 3}, false, "....\n....\n....\n"},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g(4, 3, Color32Clear);
    // The return is true only when some part of the box is left after clipping; on false the
    // surface stays clear.
    EXPECT_EQ(g.FillRectangle(c.r, Color32Black, BlendCopy, BlendCopy), c.ok) << c.r.x0;
    EXPECT_EQ(SurfaceArt(g), c.art) << c.r.x0 << "," << c.r.y0;
  }
  TMemoryGraphic unprepared;
  // A surface with no pixels refuses every box.
  EXPECT_FALSE(unprepared.FillRectangle(sRect{0, 0, 1, 1}, Color32Black, BlendCopy, BlendCopy));
}

TEST(FillRectangle, BlendsWithTheColourAlpha) {
  TMemoryGraphic g(1, 1, Color32WhiteClear);
  ASSERT_TRUE(g.FillRectangle(sRect{0, 0, 1, 1}, kHalfBlack, LerpByteSingle, LerpByteSingle));
  // Colour weight 128/255 (255 * 128/255 truncates to 128 steps), alpha weight 1.
  EXPECT_EQ(*g.Seek(0, 0), MakeColor32(127, 127, 127, 128));
}

TEST(FillRectangle, TwoColourGradients) {
  const TColor32 c0 = MakeColor32(0, 0, 0, 255), c1 = MakeColor32(255, 255, 255, 255);
  struct Case {
    TAppearanceDirection dir;
    sRect r;
    // Blue channel along the gradient.
    const char* art;
  };
  // The fraction is the column over (width - 1): in five columns, column 2 gets half of 255. When
  // the box is clipped, the fraction is taken over what is left, so {-2, 0, 3, 1} ramps over three
  // pixels.
  const Case cases[] = {
      {adLeftRight, {0, 0, 5, 1}, ".37b#\n"},  {adRightLeft, {0, 0, 5, 1}, "#c84.\n"},
      {adLeftRight, {-2, 0, 3, 1}, ".7#..\n"},  // the fraction counts from the clipped box
      {adTopBottom, {0, 0, 5, 1}, ".....\n"},   // one row: the start colour
      {adBottomTop, {0, 0, 5, 1}, "#####\n"},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g(5, 1, Color32Clear);
    ASSERT_TRUE(g.FillRectangle(c.r, c0, c1, c.dir, BlendCopy, BlendCopy));
    EXPECT_EQ(SurfaceArt(g, Channel::B), c.art) << int(c.dir) << " " << c.r.x0;
  }
  TMemoryGraphic g(1, 3, Color32Clear);
  ASSERT_TRUE(g.FillRectangle(sRect{0, 0, 1, 3}, c0, c1, adTopBottom, BlendCopy, BlendCopy));
  EXPECT_EQ(SurfaceArt(g, Channel::B), ".\n7\n#\n");
  // One of two steps: 255 / 2 truncates to 127.
  EXPECT_EQ(g.Seek(0, 1)->b, 127);
}

TEST(FillRectangle, FourCornerGradient) {
  const TColor32 tl = MakeColor32(0, 0, 0, 255), tr = MakeColor32(255, 0, 0, 255),
                 br = MakeColor32(255, 255, 0, 255), bl = MakeColor32(0, 255, 0, 255);
  TMemoryGraphic g(3, 3, Color32Clear);
  // Corners, given as blue, green, red: top-left black, top-right blue, bottom-right blue and
  // green, bottom-left green.
  ASSERT_TRUE(g.FillRectangle(sRect{0, 0, 3, 3}, tl, tr, br, bl, BlendCopy, BlendCopy));
  EXPECT_EQ(*g.Seek(0, 0), tl);
  EXPECT_EQ(*g.Seek(2, 0), tr);
  EXPECT_EQ(*g.Seek(2, 2), br);
  EXPECT_EQ(*g.Seek(0, 2), bl);
  // The centre weighs all four corners equally: blue is (0 + 255 + 255 + 0) / 4 and green is the
  // same, both truncating to 127.
  EXPECT_EQ(*g.Seek(1, 1), MakeColor32(127, 127, 0, 255));
  // One pixel: the top-left colour.
  TMemoryGraphic one(1, 1, Color32Clear);
  // With a single pixel there is no fraction to spread, and the top-left colour wins.
  ASSERT_TRUE(one.FillRectangle(sRect{0, 0, 1, 1}, tl, tr, br, bl, BlendCopy, BlendCopy));
  EXPECT_EQ(*one.Seek(0, 0), tl);
}

TEST(DrawRectangle, OutlinesTouchEachPixelOnce) {
  // Half-transparent black over white: red 255 becomes 127 ('7') once blended,
  // 64 ('4') when blended twice.
  TMemoryGraphic g(5, 4, Color32White);
  // Each border pixel shows one blend, '7', and none of them two, while the inside keeps its
  // white.
  ASSERT_TRUE(g.DrawRectangle(sRect{0, 0, 5, 4}, 1, kHalfBlack, LerpByteSingle, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(g, Channel::R),
            "77777\n"
            "7###7\n"
            "7###7\n"
            "77777\n");
  // Wider edges blend their corner squares twice, each edge leaving out the
  // corner pixel the next one draws.
  TMemoryGraphic wide(6, 6, Color32White);
  ASSERT_TRUE(wide.DrawRectangle(sRect{0, 0, 6, 6}, 2, kHalfBlack, LerpByteSingle, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(wide, Channel::R),
            "777747\n"
            "447747\n"
            "77##77\n"
            "77##77\n"
            "747744\n"
            "747777\n");
}

TEST(DrawRectangle, EdgeColoursAndSizes) {
  const TColor32 L = MakeColor32(1, 0, 0, 255), T = MakeColor32(2, 0, 0, 255),
                 R = MakeColor32(3, 0, 0, 255), B = MakeColor32(4, 0, 0, 255);
  TMemoryGraphic g(4, 4, Color32Clear);
  // The top edge takes the top-left corner, the right edge the top-right, the bottom edge the
  // bottom-right and the left edge the bottom-left, as the rows 2223, 1003, 1003 and 1444 show.
  ASSERT_TRUE(g.DrawRectangle(sRect{0, 0, 4, 4}, 1, L, T, R, B, BlendCopy, BlendCopy));
  std::string edges;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x)
      edges += char('0' + g.Seek(x, y)->b);
    edges += '\n';
  }
  EXPECT_EQ(edges, "2223\n1003\n1003\n1444\n");

  TMemoryGraphic bevel(3, 3, Color32Clear);
  // The first colour takes the top and left edges, including the top-left corner, and the second
  // colour takes the right and bottom edges.
  ASSERT_TRUE(
      bevel.DrawRectangle(sRect{0, 0, 3, 3}, 1, Color32White, Color32Black, BlendCopy, BlendCopy));
  EXPECT_EQ(SurfaceArt(bevel, Channel::R), "##.\n#..\n#..\n");

  struct Case {
    int w, h, edge;
    bool four;
    bool drawn;
  };
  const Case cases[] = {
      {3, 3, 3, false, true},  {2, 3, 3, false, false},  // one colour: box at least E
      {4, 4, 2, true, true},   {3, 4, 2, true, false},   // four colours: at least 2E
      {4, 4, 0, false, false},
  };
  for (const Case& c : cases) {
    TMemoryGraphic s(c.w, c.h, Color32Clear);
    const sRect r{0, 0, c.w, c.h};
    const bool ok = c.four ? s.DrawRectangle(r, c.edge, L, T, R, B, BlendCopy, BlendCopy)
                           : s.DrawRectangle(r, c.edge, L, BlendCopy, BlendCopy);
    EXPECT_TRUE(ok);  // the box itself is on the surface
    EXPECT_EQ(s.Seek(0, c.h - 1)->a != 0, c.drawn) << c.w << "x" << c.h << " " << c.edge;
  }
  TMemoryGraphic s(4, 4, Color32Clear);
  // A box that starts at the right edge of the surface is refused.
  EXPECT_FALSE(s.DrawRectangle(sRect{4, 0, 8, 4}, 1, L, BlendCopy, BlendCopy));
}

TEST(FillCircle, IntegerDisc) {
  TMemoryGraphic g(7, 7, Color32Clear);
  // An integer circle is given as a box: top-left (1, 1) and side 5, so its centre is the pixel
  // (3, 3).
  ASSERT_TRUE(g.FillCircle(TPoint{1, 1}, 5, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(g),
            ".......\n"
            ".2c#c2.\n"
            ".c###c.\n"
            ".#####.\n"
            ".c###c.\n"
            ".2c#c2.\n"
            ".......\n");
  // A box starting right of the surface returns false.
  EXPECT_FALSE(g.FillCircle(TPoint{7, 0}, 5, Color32Black, BlendKeep, LerpByteSingle));
  // A clipped box draws the circle of the clipped square.
  TMemoryGraphic clipped(7, 7, Color32Clear);
  ASSERT_TRUE(clipped.FillCircle(TPoint{4, 4}, 5, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(clipped),
            ".......\n"
            ".......\n"
            ".......\n"
            ".......\n"
            "....9#9\n"
            "....###\n"
            "....9#9\n");
}

TEST(DrawCircle, RingAndDisc) {
  TMemoryGraphic g(9, 9, Color32Clear);
  // Side 9 with an edge of 2 leaves a hole of radius about 2.5.
  ASSERT_TRUE(g.DrawCircle(TPoint{0, 0}, 9, 2, Color32Black, BlendKeep, LerpByteSingle));
  // Distance 2 from the centre is the hole's rim: coverage 0 there.
  EXPECT_EQ(SurfaceArt(g),
            "..8d#d8..\n"
            ".c#####c.\n"
            "8#d3.3d#8\n"
            "d#3...3#d\n"
            "##.....##\n"
            "d#3...3#d\n"
            "8#d3.3d#8\n"
            ".c#####c.\n"
            "..8d#d8..\n");
  // An edge at least the radius leaves no hole: the disc.
  for (int edge : {4, 5, 9}) {
    TMemoryGraphic ring(9, 9, Color32Clear), disc(9, 9, Color32Clear);
    ASSERT_TRUE(ring.DrawCircle(TPoint{0, 0}, 9, edge, Color32Black, BlendKeep, LerpByteSingle));
    ASSERT_TRUE(disc.FillCircle(TPoint{0, 0}, 9, Color32Black, BlendKeep, LerpByteSingle));
    EXPECT_EQ(SurfaceArt(ring), SurfaceArt(disc)) << edge;
  }
}

}  // namespace

namespace {

TEST(DrawLine, HorizontalWithQuarterWeightEnd) {
  TMemoryGraphic g(12, 2, Color32Clear);
  // From x = 0.2 to 10.2: columns 0 to 9 are fully covered and column 10 gets only a light end
  // weight.
  ASSERT_TRUE(g.DrawLine({0.2f, 0}, {10.2f, 0}, Color32Black, LerpByteSingle, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(g),
            "##########3.\n"
            "............\n");
  EXPECT_EQ(g.Seek(10, 0)->a, 63);  // 255 * (65535 >> 2) / 65535
}

TEST(DrawLine, WeightsAcrossTheLine) {
  // Half way between rows: both share the weight.
  TMemoryGraphic half(6, 2, Color32Clear);
  // A line on y = 0.5 lies half way between rows 0 and 1, so both rows take half weight.
  ASSERT_TRUE(half.DrawLine({0, 0.5f}, {5, 0.5f}, Color32Black, LerpByteSingle, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(half),
            "777771\n"
            "777771\n");
  TMemoryGraphic diag(6, 6, Color32Clear);
  // Slope one half: the line moves down a row every two columns, and in between it splits its
  // weight between two rows.
  ASSERT_TRUE(diag.DrawLine({0, 0}, {4, 2}, Color32Black, LerpByteSingle, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(diag),
            "#7....\n"
            ".7#7..\n"
            "...73.\n"
            "......\n"
            "......\n"
            "......\n");
  TMemoryGraphic steep(4, 6, Color32Clear);
  // A steep line runs down the rows and splits its weight between two columns instead.
  ASSERT_TRUE(steep.DrawLine({2, 5}, {1, 0}, Color32Black, LerpByteSingle, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(steep),
            ".#..\n"
            ".c3.\n"
            ".96.\n"
            ".69.\n"
            ".3c.\n"
            "..3.\n");
  // The colour's alpha weighs colour and alpha alike.
  TMemoryGraphic faint(4, 1, Color32Clear);
  ASSERT_TRUE(faint.DrawLine({0, 0}, {3, 0}, kHalfBlack, LerpByteSingle, LerpByteSingle));
  EXPECT_EQ(faint.Seek(0, 0)->a, 64);  // 128 * (128 / 255) truncated
}

TEST(DrawLine, ClipsAndRefuses) {
  struct Case {
    TPointSingle p0, p1;
    bool ok;
  };
  // The false cases include lines that touch no pixel, such as y = 4 on a 4-row surface, which is
  // the row just below it.
  const Case cases[] = {
      {{0, 0}, {1, 0}, false},      // one pixel long and nothing across
      {{2, 1}, {2, 1}, false},      // a point
      {{0, 4}, {5, 4}, false},      // the row below the surface
      {{5, 0}, {5, 3}, false},      // the column right of it
      {{-9, -9}, {-1, -1}, false},  // wholly outside
      {{0, 3}, {9, 3}, true},       // the last row
      {{-3, 1}, {99, 1}, true},     // cut at both ends
      {{0, 0}, {5, 4}, true},       // ends on the far corners
      {{3, -2}, {0, 9}, true},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g(5, 4, Color32Clear);
    EXPECT_EQ(g.DrawLine(c.p0, c.p1, Color32Black, BlendCopy, BlendCopy), c.ok)
        << c.p0.x << "," << c.p0.y << " " << c.p1.x << "," << c.p1.y;
    // A false return must leave every pixel clear.
    if (!c.ok) {
      EXPECT_EQ(SurfaceArt(g), ".....\n.....\n.....\n.....\n");
    }
  }
  TMemoryGraphic unprepared;
  EXPECT_FALSE(unprepared.DrawLine({0, 0}, {3, 3}, Color32Black, BlendCopy, BlendCopy));
}

TEST(DrawPolyLine, SegmentsOneAfterTheOther) {
  const TPointSingle pts[] = {{0, 0}, {5, 0}, {5, 4}};
  TMemoryGraphic poly(7, 6, Color32Clear), two(7, 6, Color32Clear);
  // Three points make two segments, and the picture must equal two DrawLine calls.
  ASSERT_TRUE(poly.DrawPolyLine(pts, 3, Color32Black, LerpByteSingle, LerpByteSingle));
  ASSERT_TRUE(two.DrawLine(pts[0], pts[1], Color32Black, LerpByteSingle, LerpByteSingle));
  ASSERT_TRUE(two.DrawLine(pts[1], pts[2], Color32Black, LerpByteSingle, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(poly), SurfaceArt(two));
  EXPECT_EQ(SurfaceArt(poly),
            "######.\n"
            ".....#.\n"
            ".....#.\n"
            ".....#.\n"
            ".....3.\n"
            ".......\n");

  TMemoryGraphic g(7, 6, Color32Clear);
  // Fewer than two points returns false, and so does a null array.
  EXPECT_FALSE(g.DrawPolyLine(pts, 1, Color32Black, BlendCopy, BlendCopy));
  EXPECT_FALSE(g.DrawPolyLine(nullptr, 3, Color32Black, BlendCopy, BlendCopy));
  // The first failing segment ends the walk: nothing after it is drawn.
  const TPointSingle broken[] = {{0, 0}, {5, 0}, {5, 0}, {5, 4}};
  EXPECT_FALSE(g.DrawPolyLine(broken, 4, Color32Black, BlendCopy, BlendCopy));
  // The segment after the broken one, down column 5, was never drawn.
  EXPECT_EQ(g.Seek(5, 3)->a, 0);
  // The first segment was drawn before the failure.
  EXPECT_EQ(g.Seek(2, 0)->a, 255);
}

}  // namespace

namespace {

TEST(FillCheckBoard, AnchoredAtTheClippedBox) {
  struct Case {
    sRect r;
    sSize cell;
    const char* art;
  };
  // Cell widths count in pixels: a 2 x 1 cell gives pairs of columns, and each row shifts the
  // pattern by one cell.
  const Case cases[] = {
      {{0, 0, 5, 3}, {1, 1}, "#.#.#\n.#.#.\n#.#.#\n"},
      {{0, 0, 5, 3}, {2, 1}, "##..#\n..##.\n##..#\n"},
      // Cut at the left: the pattern starts again at the surface's edge.
      {{-1, 0, 5, 3}, {1, 1}, "#.#.#\n.#.#.\n#.#.#\n"},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g(5, 3, Color32Clear);
    ASSERT_TRUE(g.FillCheckBoard(c.r, c.cell, Color32White, Color32Black, BlendCopy, BlendCopy));
    EXPECT_EQ(SurfaceArt(g, Channel::R), c.art) << c.r.x0 << " " << c.cell.x;
  }
  TMemoryGraphic g(5, 3, Color32Clear);
  // A cell of zero width returns false, and the surface is left untouched.
  EXPECT_FALSE(g.FillCheckBoard(sRect{0, 0, 5, 3}, sSize{0, 1}, Color32White, Color32Black,
                                BlendCopy, BlendCopy));
  EXPECT_EQ(SurfaceArt(g), ".....\n.....\n.....\n");
}

TEST(DrawRoundRectangle, CornersAtHalfWeight) {
  TMemoryGraphic g(6, 5, Color32White);
  // An edge of 1 around a 6 x 5 box.
  ASSERT_TRUE(
      g.DrawRoundRectangle(sRect{0, 0, 6, 5}, 1, Color32Black, LerpByteSingle, LerpByteSingle));
  // The corner pixel untouched, three half-weight pixels inside it.
  EXPECT_EQ(SurfaceArt(g, Channel::R),
            "#8..8#\n"
            "88##88\n"
            ".####.\n"
            "88##88\n"
            "#8..8#\n");
  // A box 3 wide returns false for an edge of 1.
  EXPECT_FALSE(
      g.DrawRoundRectangle(sRect{0, 0, 3, 5}, 1, Color32Black, LerpByteSingle, LerpByteSingle));
}

TEST(FillIsoscelesTriangle, PointsWhereItIsTold) {
  struct Case {
    TAppearanceDirection dir;
    int w, h;
    const char* art;
  };
  // Each direction names where the apex points: adLeftRight puts the base on column 0 and the apex
  // at the middle of the right edge.
  const Case cases[] = {
      {adLeftRight, 5, 5, "951..\n#d951\n###d9\n#d951\n951..\n"},
      {adRightLeft, 5, 5, "..159\n159d#\n9d###\n159d#\n..159\n"},
      {adTopBottom, 5, 3, "8###8\n19#91\n.3b3.\n"},
      {adBottomTop, 6, 3, "..77..\n.7##7.\n7####7\n"},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g(c.w, c.h, Color32Clear);
    ASSERT_TRUE(g.FillIsoscelesTriangle(sRect{0, 0, c.w, c.h}, Color32Black, c.dir, BlendKeep,
                                        LerpByteSingle));
    EXPECT_EQ(SurfaceArt(g), c.art) << int(c.dir);
  }
}

TEST(FillIsoscelesTriangle, ThreeColours) {
  const TColor32 c0 = MakeColor32(0, 0, 255, 255), c1 = MakeColor32(255, 0, 0, 255),
                 c2 = MakeColor32(0, 255, 0, 255);
  TMemoryGraphic g(5, 5, Color32Clear);
  // With adLeftRight, C0 and C1 go to the ends of the base on column 0, and C2 goes to the apex.
  ASSERT_TRUE(
      g.FillIsoscelesTriangle(sRect{0, 0, 5, 5}, c0, c1, c2, adLeftRight, BlendCopy, BlendCopy));
  EXPECT_EQ(g.Seek(0, 0)->r, 255);                          // C0 at the top corner of the base
  EXPECT_EQ(g.Seek(0, 4)->b, 255);                          // C1 at the bottom one
  EXPECT_EQ(*g.Seek(4, 2), c2);                             // C2 at the apex
  EXPECT_EQ(*g.Seek(0, 2), MakeColor32(127, 0, 128, 255));  // the mean of C0 and C1
  // A box only one column wide returns false.
  EXPECT_FALSE(
      g.FillIsoscelesTriangle(sRect{0, 0, 1, 5}, c0, c1, c2, adLeftRight, BlendCopy, BlendCopy));
}

TEST(FillRightTriangle, SlantedEdgeBetweenThePoints) {
  TMemoryGraphic g(5, 3, Color32Clear);
  // The first point is the top-left and the second the bottom-right, exclusive; the slanted edge
  // runs between them, leaving the top-right filled.
  ASSERT_TRUE(
      g.FillRightTriangle(TPoint{0, 0}, TPoint{5, 3}, Color32Black, BlendKeep, LerpByteSingle));
  EXPECT_EQ(SurfaceArt(g),
            "6b###\n"
            ".37c#\n"
            "...49\n");
  TMemoryGraphic mirrored(5, 3, Color32Clear);
  // Swapping the two points gives the opposite half of the box, filled toward the bottom-left.
  ASSERT_TRUE(mirrored.FillRightTriangle(TPoint{5, 3}, TPoint{0, 0}, Color32Black, BlendKeep,
                                         LerpByteSingle));
  EXPECT_EQ(SurfaceArt(mirrored),
            "94...\n"
            "#c73.\n"
            "###b6\n");
  // Two points with the same x span no width, and the call returns false.
  EXPECT_FALSE(
      g.FillRightTriangle(TPoint{2, 0}, TPoint{2, 3}, Color32Black, BlendKeep, LerpByteSingle));
}

}  // namespace
