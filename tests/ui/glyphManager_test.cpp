#include "main/ui/glyphManager.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "main/ui/appearance.h"

namespace {

constexpr int32_t kStripHeight = QrGlyphSize * QrGlyphTypeNum;

// A strip of one value everywhere: 0xAARRGGBB with green the inverse ink
// weight and red the opacity.
std::vector<uint32_t> Strip(uint8_t Red, uint8_t Green) {
  return std::vector<uint32_t>(size_t(QrGlyphSize) * kStripHeight,
                               0xFF000000u | uint32_t(Red) << 16 | uint32_t(Green) << 8);
}

bool AllTransparent(const TMemoryGraphic& Image) {
  if (Image.Width() != QrGlyphSize || Image.Height() != QrGlyphSize) return false;
  for (int32_t y = 0; y < Image.Height(); ++y) {
    for (int32_t x = 0; x < Image.Width(); ++x) {
      if (Image.GetPixelClamped(x, y).a != 0) return false;
    }
  }
  return true;
}

// The theme colours back to the scheme after a test changed them.
struct SchemeGuard {
  ~SchemeGuard() { SetSysColor32(); }
};

TEST(GlyphManager, GlyphAndStateChooseTheStripRowsAndTheTint) {
  // Glyph k's pixels carry k in the green byte, so the image says where it
  // came from; the last glyph in the disabled state is the last of all.
  std::vector<uint32_t> strip(size_t(QrGlyphSize) * kStripHeight);
  for (int32_t y = 0; y < kStripHeight; ++y) {
    for (int32_t x = 0; x < QrGlyphSize; ++x) {
      strip[size_t(y * QrGlyphSize + x)] = 0xFFFF0000u | uint32_t(255 - y / QrGlyphSize) << 8;
    }
  }
  const TQrGlyphManager m(strip.data(), QrGlyphSize, kStripHeight);
  const TMemoryGraphic& last = m.GetGlyphs(qgLayerClipping, gsDisabled);
  const float t = 101.0f / 255.0f;
  const uint8_t grey = LerpByteSingle(SysColor32BtnFace.r, SysColor32GrayText.r, t);
  EXPECT_EQ(last.GetPixelClamped(0, 0), MakeColor32(grey, grey, grey, 255));
  EXPECT_EQ(last.GetPixelClamped(23, 23), MakeColor32(grey, grey, grey, 255));

  // Every glyph and state is its own surface, and the set is the three.
  std::set<const TMemoryGraphic*> seen;
  for (int32_t g = 0; g < QrGlyphTypeNum; ++g) {
    const auto set = m.GetGlyphSet(g);
    for (int32_t s = 0; s < 3; ++s) {
      EXPECT_EQ(set[size_t(s)], &m.GetGlyphs(g, s));
      seen.insert(set[size_t(s)]);
    }
  }
  EXPECT_EQ(seen.size(), 306u);
  EXPECT_EQ(m.GetGlyphs(qgPencil5, gsNone).GetPixelClamped(5, 5),
            MakeColor32(255, 255, 255, 255));  // no ink: the window colour
}

TEST(GlyphManager, InkAndOpacityTintEachState) {
  struct Case {
    uint8_t red;
    uint8_t green;
    TGlyphState state;
    TColor32 want;
  };
  const TColor32 text = SysColor32WindowText;
  const TColor32 hi = SysColor32Highlight;
  const TColor32 grey = SysColor32GrayText;
  const Case cases[] = {
      // Full ink, opaque: the ink colour's red part in every channel.
      {255, 0, gsNone, MakeColor32(text.r, text.r, text.r, 255)},
      {255, 0, gsActive, MakeColor32(hi.b, hi.g, hi.r, 255)},
      {255, 0, gsDisabled, MakeColor32(grey.r, grey.r, grey.r, 255)},
      // No ink, no opacity: nothing shows.
      {0, 255, gsNone, MakeColor32(255, 255, 255, 0)},
      {0, 255, gsActive, MakeColor32(255, 255, 255, 0)},
      {0, 255, gsDisabled, MakeColor32(192, 192, 192, 0)},
      // With the default scheme: black ink on white, grey ink on the button
      // face, half way at half ink.
      {255, 255, gsNone, MakeColor32(255, 255, 255, 255)},
      {255, 255, gsDisabled, MakeColor32(192, 192, 192, 255)},
      {128, 127, gsNone, MakeColor32(127, 127, 127, 128)},
  };
  for (const Case& c : cases) {
    const auto strip = Strip(c.red, c.green);
    const TQrGlyphManager m(strip.data(), QrGlyphSize, kStripHeight);
    EXPECT_EQ(m.GetGlyphs(qgSave, c.state).GetPixelClamped(7, 7), c.want)
        << int(c.red) << "/" << int(c.green) << " state " << int(c.state);
  }
}

TEST(GlyphManager, ColouredTextStillGivesAGreyGlyph) {
  SchemeGuard guard;
  SysColor32WindowText = MakeColor32(30, 10, 200, 255);
  SysColor32Window = MakeColor32(0, 250, 40, 255);
  const auto strip = Strip(255, 0);
  const TQrGlyphManager m(strip.data(), QrGlyphSize, kStripHeight);
  EXPECT_EQ(m.GetGlyphs(qgPlay, gsNone).GetPixelClamped(0, 0), MakeColor32(200, 200, 200, 255));
  const auto paper = Strip(255, 255);
  const TQrGlyphManager p(paper.data(), QrGlyphSize, kStripHeight);
  EXPECT_EQ(p.GetGlyphs(qgPlay, gsNone).GetPixelClamped(0, 0), MakeColor32(40, 40, 40, 255));
}

TEST(GlyphManager, NumbersOutsideTheGlyphsGiveATransparentImage) {
  const TQrGlyphManager& m = GlyphManager();
  // 128 and 130 are where reading the numbers modulo 128 would land on
  // real glyphs.
  const int32_t glyphs[] = {QrGlyphTypeNum, 127, 128, 130, 255, 256, -1, INT32_MIN, INT32_MAX};
  for (const int32_t g : glyphs) {
    EXPECT_TRUE(AllTransparent(m.GetGlyphs(g, gsNone))) << g;
    for (const TMemoryGraphic* image : m.GetGlyphSet(g))
      EXPECT_TRUE(AllTransparent(*image)) << g;
  }
  for (const int32_t s : {3, 128, 129, -1}) {
    EXPECT_TRUE(AllTransparent(m.GetGlyphs(qgPencil4, s))) << s;
  }
  EXPECT_FALSE(AllTransparent(m.GetGlyphs(qgPencil4, gsNone)));
}

TEST(GlyphManager, UnreadableStripLeavesEveryGlyphTransparent) {
  const auto good = Strip(255, 0);
  struct Case {
    const uint32_t* strip;
    int32_t width;
    int32_t height;
  };
  const Case cases[] = {{nullptr, QrGlyphSize, kStripHeight},
                        {good.data(), QrGlyphSize, kStripHeight - 1},
                        {good.data(), QrGlyphSize + 1, kStripHeight},
                        {good.data(), 0, 0}};
  for (const Case& c : cases) {
    TQrGlyphManager m(c.strip, c.width, c.height);
    for (int32_t g = 0; g < QrGlyphTypeNum; ++g) {
      for (int32_t s = 0; s < 3; ++s)
        ASSERT_TRUE(AllTransparent(m.GetGlyphs(g, s))) << g;
    }
    // A readable strip later still tints them.
    EXPECT_TRUE(m.SetGlyphs(good.data(), QrGlyphSize, kStripHeight));
    EXPECT_EQ(m.GetGlyphs(qgStop, gsNone).GetPixelClamped(0, 0).a, 255);
    EXPECT_FALSE(m.SetGlyphs(c.strip, c.width, c.height));
    EXPECT_EQ(m.GetGlyphs(qgStop, gsNone).GetPixelClamped(0, 0).a, 255);
  }
}

TEST(GlyphManager, BuiltInStripHasADistinctPictureForEveryGlyph) {
  const TQrGlyphManager& m = GlyphManager();
  std::set<std::vector<uint32_t>> pictures;
  for (int32_t g = 0; g < QrGlyphTypeNum; ++g) {
    const TMemoryGraphic& image = m.GetGlyphs(g, gsNone);
    std::vector<uint32_t> pixels;
    float ink = 0;
    for (int32_t y = 0; y < QrGlyphSize; ++y) {
      for (int32_t x = 0; x < QrGlyphSize; ++x) {
        const TColor32 p = image.GetPixelClamped(x, y);
        pixels.push_back(p.bgra());
        ink += float(p.a) / 255 * float(255 - p.r) / 255;
      }
    }
    EXPECT_GE(ink, 12.0f) << "glyph " << g << " shows hardly any ink";
    pictures.insert(pixels);
  }
  EXPECT_EQ(pictures.size(), size_t(QrGlyphTypeNum));
}

TEST(GlyphManager, ToolTablesAndTheirRange) {
  struct Case {
    int32_t number;
    TQrGlyphType byPaintMode;
    TQrGlyphType byToolDetail;
  };
  const Case cases[] = {
      {0, qgBlur1, qgPencil5},
      {1, qgPencil1, qgPencil4},
      {4, qgAirBrush1, qgSeedEraser},
      {5, qgBlur1, qgEraser4},
      {13, qgBlur4, qgBlur4},
      {16, qgBurn4, qgBlur1},
      {17, qgDodge4, qgFingertip1},
      {21, qgAirBrush5, qgDodge1},
      // Past the tables: nothing, also where modulo 128 would wrap around.
      {22, QrGlyphNothing, QrGlyphNothing},
      {128, QrGlyphNothing, QrGlyphNothing},
      {129, QrGlyphNothing, QrGlyphNothing},
      {-1, QrGlyphNothing, QrGlyphNothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolGlyphIndex(c.number), c.byPaintMode) << c.number;
    EXPECT_EQ(ToolGlyphIndexAlt(c.number), c.byToolDetail) << c.number;
  }
  EXPECT_TRUE(AllTransparent(GlyphManager().GetGlyphs(ToolGlyphIndex(22), gsNone)));
}

}  // namespace
