/*
 * Tests putting a TPngImage onto a TMemoryGraphic. CopyPngIntoGraphic replaces pixels and
 * DrawPngIcon blends them by the picture's alpha. Both clip the block against the surface and the
 * picture, and return false when nothing would be written or either side has no pixels.
 */
#include "main/ui/pngIcon.h"

#include <gtest/gtest.h>

#include <climits>

#include "main/ui/memoryGraphic.h"

namespace {

// Alpha 77 lets each test see whether a write keeps the surface's alpha or replaces it.
constexpr TColor32 kGround = MakeColor32(10, 20, 30, 77);

// A 4 x 4 picture whose pixel (x, y) tells its place: blue x, green y.
TPngImage NumberedPng(bool HasAlpha) {
  TPngImage png;
  png.Width = 4;
  png.Height = 4;
  png.HasAlpha = HasAlpha;
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x)
      png.Pixels.push_back(MakeColor32(uint8_t(100 + x), uint8_t(100 + y), 1, 200));
  }
  return png;
}

TEST(PngIcon, RectanglesAreClippedAgainstSurfaceAndPicture) {
  struct Case {
    const char* what;
    // The order CopyPngIntoGraphic takes: destination x and y, then height before width, then
    // source y before x.
    int32_t dx, dy, h, w, sy, sx;
    bool drawn;
    // The written block of the 8 x 8 surface and the picture pixel of its
    // top-left.
    int32_t x0, y0, x1, y1, srcX, srcY;
  } cases[] = {
      {"inside", 2, 3, 2, 3, 1, 0, true, 2, 3, 5, 5, 0, 1},
      {"negative destination moves the source", -1, -2, 4, 4, 0, 0, true, 0, 0, 3, 2, 1, 2},
      {"negative source moves the destination", 1, 1, 4, 4, -1, -2, true, 3, 2, 5, 5, 0, 0},
      {"cut by the surface", 6, 7, 4, 4, 0, 0, true, 6, 7, 8, 8, 0, 0},
      {"cut by the picture", 0, 0, 9, 9, 2, 3, true, 0, 0, 1, 2, 3, 2},
      {"past the surface", 8, 0, 4, 4, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"past the picture", 0, 0, 4, 4, 0, 4, false, 0, 0, 0, 0, 0, 0},
      {"no width", 0, 0, 4, 0, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"far out", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"far source", 0, 0, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, false, 0, 0, 0, 0, 0, 0},
  };
  // Example: destination (-1, -2) at 4 x 4 loses one column and two rows, so block (0, 0)-(3, 2)
  // reads from picture pixel (1, 2) on. The INT32 extremes must draw nothing.
  const TPngImage png = NumberedPng(true);
  for (const Case& c : cases) {
    TMemoryGraphic g(8, 8, kGround);
    ASSERT_EQ(CopyPngIntoGraphic(g, c.dx, c.dy, c.h, c.w, c.sy, c.sx, png), c.drawn) << c.what;
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        // Inside the expected block each pixel maps back to the picture by its offset from the
        // block's corner, and everywhere else the ground must survive, so any stray write fails.
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        const TColor32 want =
            inside ? png.Pixels[size_t(c.srcY + y - c.y0) * 4 + size_t(c.srcX + x - c.x0)]
                   : kGround;
        ASSERT_EQ(*g.Seek(x, y), want) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(PngIcon, NothingToDrawFromOrOnto) {
  // A default surface has no pixels, so both calls report nothing drawn.
  TMemoryGraphic unprepared;
  const TPngImage png = NumberedPng(false);
  EXPECT_FALSE(DrawPngIcon(unprepared, 0, 0, 4, 4, 0, 0, png));
  EXPECT_FALSE(CopyPngIntoGraphic(unprepared, 0, 0, 4, 4, 0, 0, png));
  TMemoryGraphic g(8, 8, kGround);
  TPngImage empty;
  EXPECT_FALSE(DrawPngIcon(g, 0, 0, 4, 4, 0, 0, empty));
  // Fewer pixels than the sides say: empty, never read past the end.
  TPngImage short_ = NumberedPng(false);
  short_.Pixels.pop_back();
  EXPECT_TRUE(short_.Empty());
  EXPECT_FALSE(CopyPngIntoGraphic(g, 0, 0, 4, 4, 0, 0, short_));
  // The refused copy leaves the ground untouched.
  EXPECT_EQ(*g.Seek(0, 0), kGround);
}

TEST(PngIcon, OpaquePicturesCopyTheColoursAndKeepTheSurfacesAlpha) {
  const TPngImage png = NumberedPng(false);
  // Both functions share one signature, so the same expectations run through each.
  for (auto draw : {&DrawPngIcon, &CopyPngIntoGraphic}) {
    TMemoryGraphic g(4, 4, kGround);
    ASSERT_TRUE(draw(g, 0, 0, 4, 4, 0, 0, png));
    const TColor32 p = png.Pixels[5];
    // The first and third channels trade places between picture and surface, and the alpha stays
    // the surface's.
    EXPECT_EQ(*g.Seek(1, 1), MakeColor32(p.b, p.g, p.r, kGround.a));
  }
}

TEST(PngIcon, TransparencyBlendsIntoTheColoursOrReplacesThePixel) {
  TPngImage png;
  png.Width = 256;
  png.Height = 1;
  png.HasAlpha = true;
  // One row with every alpha from 0 to 255 over a fixed colour.
  for (int32_t a = 0; a < 256; ++a)
    png.Pixels.push_back(MakeColor32(250, 3, 128, uint8_t(a)));
  for (const TColor32 ground : {kGround, MakeColor32(255, 0, 127, 255), Color32Clear}) {
    TMemoryGraphic g(256, 1, ground);
    ASSERT_TRUE(DrawPngIcon(g, 0, 0, 1, 256, 0, 0, png));
    for (int32_t a = 0; a < 256; ++a) {
      const TColor32 s = png.Pixels[size_t(a)];
      // Integer blend, truncated: for d = 30, v = 250, a = 128 it is (30 * 127 + 250 * 128) / 255
      // = 35810 / 255, giving 140.
      const auto mix = [a](uint8_t d, uint8_t v) {
        return uint8_t((uint32_t(d) * uint32_t(255 - a) + uint32_t(v) * uint32_t(a)) / 255);
      };
      // Alpha is never blended; the ground's own alpha stays, even over Color32Clear.
      ASSERT_EQ(*g.Seek(a, 0),
                MakeColor32(mix(ground.b, s.b), mix(ground.g, s.g), mix(ground.r, s.r), ground.a))
          << "alpha " << a;
    }
    // Copying over the blended row must give the picture's pixels exactly as stored, alpha
    // included.
    ASSERT_TRUE(CopyPngIntoGraphic(g, 0, 0, 1, 256, 0, 0, png));
    for (int32_t a = 0; a < 256; ++a)
      ASSERT_EQ(*g.Seek(a, 0), png.Pixels[size_t(a)]) << a;
  }
}

}  // namespace
