/*
 * Tests LoadPngImage and DrawPngIcon on small PNG files built in memory by MakePng. In these calls
 * MakePng's second argument matches the PNG colour type numbers: 2 colour, 6 colour with alpha, 4
 * grey with alpha, 3 palette. Loading decodes the file into one TColor32 per pixel and sets
 * HasAlpha. Drawing copies only the pixels that are not transparent onto a TMemoryGraphic. A file
 * that fails to load must leave the earlier picture untouched.
 */
#include "gui/widgets/pngLoad.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "main/ui/memoryGraphic.h"
#include "support/pngBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::MakePng;

TEST(PngLoad, TransparencyOfEachKindOfFile) {
  struct Case {
    const char* what;
    Bytes file;
    bool hasAlpha;
    std::vector<TColor32> pixels;
  } cases[] = {
      {"colour",
       MakePng(2, 2, {{10, 20, 30, 40, 50, 60}}),
       false,
       {MakeColor32(30, 20, 10, 255), MakeColor32(60, 50, 40, 255)}},
      {"colour with alpha",
       MakePng(2, 6, {{10, 20, 30, 0, 40, 50, 60, 255}}),
       true,
       {MakeColor32(30, 20, 10, 0), MakeColor32(60, 50, 40, 255)}},
      {"grey with alpha", MakePng(1, 4, {{90, 7}}), true, {MakeColor32(90, 90, 90, 7)}},
      {"a transparent colour",
       MakePng(2, 2, {{10, 20, 30, 40, 50, 60}}, {{"tRNS", {0, 40, 0, 50, 0, 60}}}),
       true,
       {MakeColor32(30, 20, 10, 255), MakeColor32(60, 50, 40, 0)}},
      {"palette",
       MakePng(2, 3, {{1, 0}}, {{"PLTE", {1, 2, 3, 4, 5, 6}}}),
       false,
       {MakeColor32(6, 5, 4, 255), MakeColor32(3, 2, 1, 255)}},
      {"palette with transparent entries",
       MakePng(2, 3, {{1, 0}}, {{"PLTE", {1, 2, 3, 4, 5, 6}}, {"tRNS", {0}}}),
       true,
       {MakeColor32(6, 5, 4, 255), MakeColor32(3, 2, 1, 0)}},
  };
  // The expected colours list each file's red, green and blue bytes in reverse order, so 10, 20,
  // 30 is expected as MakeColor32(30, 20, 10, ...). The colour tRNS key 0,40,0,50,0,60 makes the
  // colour 40, 50, 60 transparent. The palette key {0} makes only entry 0 transparent, so the
  // second pixel, which has index 0, gets alpha 0.
  for (const Case& c : cases) {
    TPngImage png;
    ASSERT_EQ(LoadPngImage(c.file.data(), c.file.size(), png), IMKDLLERR_NOTHING) << c.what;
    EXPECT_EQ(png.Width, int32_t(c.pixels.size())) << c.what;
    EXPECT_EQ(png.Height, 1) << c.what;
    EXPECT_EQ(png.HasAlpha, c.hasAlpha) << c.what;
    EXPECT_EQ(png.Pixels, c.pixels) << c.what;
  }
}

TEST(PngLoad, ATransparentColourLeavesItsPixelsOutOfTheIcon) {
  const Bytes file = MakePng(2, 2, {{10, 20, 30, 40, 50, 60}, {40, 50, 60, 10, 20, 30}},
                             {{"tRNS", {0, 40, 0, 50, 0, 60}}});
  TPngImage png;
  ASSERT_EQ(LoadPngImage(file.data(), file.size(), png), IMKDLLERR_NOTHING);
  // Row 0 holds an opaque pixel then the key colour, and row 1 holds the reverse, so the opaque
  // pixels fall on the diagonal. Those take the file's colour but keep the ground's alpha of 4.
  // Key-coloured pixels leave the ground exactly as it was.
  const TColor32 ground = MakeColor32(1, 2, 3, 4);
  TMemoryGraphic g(2, 2, ground);
  ASSERT_TRUE(DrawPngIcon(g, 0, 0, 2, 2, 0, 0, png));
  EXPECT_EQ(*g.Seek(0, 0), MakeColor32(30, 20, 10, 4));
  EXPECT_EQ(*g.Seek(1, 0), ground);
  EXPECT_EQ(*g.Seek(0, 1), ground);
  EXPECT_EQ(*g.Seek(1, 1), MakeColor32(30, 20, 10, 4));
}

TEST(PngLoad, BadBytesLeaveThePictureAsItWas) {
  const Bytes good = MakePng(2, 2, {{10, 20, 30, 40, 50, 60}});
  // The first 40 bytes still begin like a PNG but end early, which is reported as broken data
  // rather than as an unsupported file.
  Bytes cut(good.begin(), good.begin() + 40);
  Bytes flipped = good;
  flipped[good.size() - 20] ^= 0xFF;  // inside the image data: its checksum fails
  const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  struct Case {
    const char* what;
    Bytes file;
    ImkDllErr err;
  } cases[] = {
      {"no PNG", text, IMKDLLERR_NO_SUPPORT},
      {"empty", {}, IMKDLLERR_NO_SUPPORT},
      {"cut off", cut, IMKDLLERR_BROKEN_DATA},
      {"damaged", flipped, IMKDLLERR_BROKEN_DATA},
  };
  for (const Case& c : cases) {
    // Each case starts from a 1 x 1 red picture, so a failed load that touched any of these fields
    // would show.
    TPngImage png;
    png.Width = 1;
    png.Height = 1;
    png.Pixels = {Color32Red};
    EXPECT_EQ(LoadPngImage(c.file.data(), c.file.size(), png), c.err) << c.what;
    EXPECT_EQ(png.Width, 1) << c.what;
    EXPECT_EQ(png.Pixels, std::vector<TColor32>{Color32Red}) << c.what;
  }
  TPngImage png;
  // A null buffer with a nonzero size is refused as a bad parameter, not as unsupported data.
  EXPECT_EQ(LoadPngImage(nullptr, 8, png), IMKDLLERR_INVALID_PARAM);
}

}  // namespace
