/*
 * Checks the progress bar's caption for each display type, the remaining-time arithmetic and the
 * drawn bar: its outline, its inner rectangle and how far the tint reaches. It also checks the
 * greyed copy of an image and the drag value. Captions come back as UTF-16, and Utf8 turns them
 * into bytes for comparison with the narrow literals.
 */
#include "main/ui/graphicProgress.h"

#include <gtest/gtest.h>

#include "main/ui/appearance.h"

namespace {

// Encodes each UTF-16 code unit on its own into one to three bytes, chosen by its value. For
// example, 0x00E9 lies between 0x80 and 0x800, so it becomes 0xC3 0xA9.
std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Percent keeps two decimals and is held to 0..100, so 17 of 40 reads 42.50%. Remaining time
// scales the elapsed time by steps left over steps done: 10000 ms × (120 − 30) / 30 = 30000 ms.
TEST(GraphicProgress, Texts) {
  const struct {
    TGraphicProgressBarType type;
    int32_t position, max;
    uint32_t elapsed;
    const char* text;
  } cases[] = {
      {gpbPercent, 0, 100, 0, "0.00%"},
      {gpbPercent, 50, 200, 0, "25.00%"},
      {gpbPercent, 17, 40, 0, "42.50%"},
      {gpbPercent, 100, 100, 0, "100.00%"},
      {gpbPercent, 0, 0, 0, "100.00%"},  // no maximum: complete
      {gpbPercent, -5, 100, 0, "0.00%"},
      {gpbPercent, 150, 100, 0, "100.00%"},
      {gpbPosition, 7, 20, 0, "7 / 20"},
      {gpbPosition, -3, 0, 0, "-3 / 0"},
      {gpbPastTime, 1, 2, 65250, "経過: 0:01:05.250"},
      {gpbPastTime, 1, 2, 3723004, "経過: 1:02:03.004"},
      {gpbPastTime, 1, 2, 0xFFFFFFFFu, "経過: 1193:02:47.295"},
      {gpbRestTime, 30, 120, 10000, "残り: 0:00:30.000"},
      {gpbRestTime, -1, 120, 10000, "残り: 0:00:00.000"},
      {gpbRestTime, 0, 120, 10000, "残り: 0:00:00.000"},
      {gpbRestTime, 120, 120, 10000, "残り: 0:00:00.000"},
      // Past the maximum nothing is left, rather than a wrapped count.
      {gpbRestTime, 121, 120, 10000, "残り: 0:00:00.000"},
      {gpbRestTime, 2147483647, 5, 10000, "残り: 0:00:00.000"},
      // 10 minutes x 9999 steps left: past 32 bits of milliseconds.
      {gpbRestTime, 1, 10000, 600000, "残り: 1666:30:00.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(GraphicProgressText(c.type, c.position, c.max, c.elapsed)), c.text)
        << int(c.type) << " " << c.position << "/" << c.max;
  }
  // With one step of 10000 done, 600000 × 9999 = 5999400000 ms, which is past 32 bits and so needs
  // the 64-bit result.
  EXPECT_EQ(GraphicProgressRestTime(600000, 1, 10000), 5999400000ull);
  EXPECT_EQ(GraphicProgressRestTime(0xFFFFFFFFu, 1, 2147483647),
            uint64_t(0xFFFFFFFFu) * 2147483646ull);
}

// Gives the colour a tinted pixel should have: button face moved toward the half-strength
// highlight by that colour's own alpha, per channel.
TColor32 Tinted() {
  TColor32 c = SysColor32BtnFace;
  const TColor32 h = SysColor32HighlightHalf;
  const float w = float(h.a) / 255.0f;
  c.r = LerpByteSingle(c.r, h.r, w);
  c.g = LerpByteSingle(c.g, h.g, w);
  c.b = LerpByteSingle(c.b, h.b, w);
  return c;
}

// The picture of a 104 x 20 bar: inner rectangle 2..102, 100 pixels wide.
TEST(GraphicProgress, Picture) {
  TUIFont font;
  TMemoryGraphic g(104, 20, SysColor32BtnFace);
  ASSERT_TRUE(DrawGraphicProgressBar(g, 0, 100, u"", font));
  EXPECT_EQ(*g.Seek(0, 0), SysColor32GrayText);
  EXPECT_EQ(*g.Seek(103, 19), SysColor32GrayText);
  EXPECT_EQ(*g.Seek(1, 1), SysColor32Window);
  EXPECT_EQ(*g.Seek(2, 2), SysColor32BtnFace);
  const struct {
    int32_t position, max;
    int32_t tintedTo;  // first untinted column on row 10
  } cases[] = {{50, 200, 27}, {1, 3, 35}, {100, 100, 102}, {-5, 100, 2}, {0, 0, 104}, {7, 0, 104}};
  for (const auto& c : cases) {
    ASSERT_TRUE(DrawGraphicProgressBar(g, c.position, c.max, u"", font));
    SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.max));
    // min keeps the checked column inside the inner rectangle when the tint runs to the picture's
    // edge.
    if (c.tintedTo > 2) {
      EXPECT_EQ(*g.Seek(2, 10), Tinted());
      EXPECT_EQ(*g.Seek(std::min(c.tintedTo, 102) - 1, 10), Tinted());
    }
    // Passes only if each draw repaints what a longer earlier fill tinted, because -5/100 follows
    // 100/100.
    if (c.tintedTo < 102) {
      EXPECT_EQ(*g.Seek(c.tintedTo, 10), SysColor32BtnFace);
      EXPECT_EQ(*g.Seek(103, 10), SysColor32GrayText);
    }
    // The outlines above and below the inner rectangle are never tinted.
    EXPECT_EQ(*g.Seek(50, 0), SysColor32GrayText);
    EXPECT_EQ(*g.Seek(50, 19), SysColor32GrayText);
  }
  // A maximum of 0 tints to the picture's right edge, outlines included.
  EXPECT_NE(*g.Seek(103, 10), SysColor32GrayText);

  // A three-pixel-wide picture and a pixelless graphic both make the draw fail.
  TMemoryGraphic tiny(3, 20);
  EXPECT_FALSE(DrawGraphicProgressBar(tiny, 1, 2, u"", font));
  TMemoryGraphic none;
  EXPECT_FALSE(DrawGraphicProgressBar(none, 1, 2, u"", font));
}

TEST(GraphicLabel, GreyedPicture) {
  TMemoryGraphic src(5, 1, Color32Clear);
  src.SetPixel(0, 0, MakeColor32(255, 255, 255, 255));
  src.SetPixel(1, 0, MakeColor32(0, 0, 0, 255));
  src.SetPixel(2, 0, MakeColor32(128, 128, 128, 255));
  src.SetPixel(3, 0, MakeColor32(0, 0, 0, 100));
  src.SetPixel(4, 0, MakeColor32(10, 20, 31, 0));
  TMemoryGraphic grey;
  ASSERT_TRUE(MakeGreyedImage(src, grey));
  ASSERT_EQ(grey.Width(), 5);
  // The alpha is darkness scaled by source alpha. White gives 0, black 255, grey 128 gives 127,
  // and black at alpha 100 stays 100.
  const uint8_t alpha[] = {0, 255, 127, 100, 0};
  for (int32_t x = 0; x < 5; ++x) {
    TColor32 want = SysColor32GrayText;
    want.a = alpha[x];
    EXPECT_EQ(*grey.Seek(x, 0), want) << x;
  }
  EXPECT_FALSE(MakeGreyedImage(TMemoryGraphic(), grey));
}

TEST(GraphicLabel, DragValue) {
  // The expected values fit start + offset / 100: 2 + 150/100 = 3.5 and 2 − 30/100 = 1.7. A zero
  // offset returns the start exactly, so EXPECT_EQ is used there.
  EXPECT_FLOAT_EQ(GraphicLabelDragValue(160, 10, 2.0f), 3.5f);
  EXPECT_FLOAT_EQ(GraphicLabelDragValue(-20, 10, 2.0f), 1.7f);
  EXPECT_EQ(GraphicLabelDragValue(10, 10, 2.0f), 2.0f);
}

}  // namespace
