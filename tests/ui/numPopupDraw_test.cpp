#include "main/ui/numPopupDraw.h"

#include <gtest/gtest.h>

#include <string>

#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"

namespace num_popup_draw_test {
namespace {

TMemoryGraphic Surface(int32_t W, int32_t H) {
  TMemoryGraphic g;
  EXPECT_TRUE(g.SetSize(W, H));
  (void)g.FillRectangle(sRect{0, 0, W, H}, MakeColor32(1, 2, 3, 255), BlendCopy, BlendCopy);
  return g;
}

bool SameRGB(TColor32 a, TColor32 b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The pixels of a rectangle that hold C, as rows of '#' and '.'.
std::string Art(const TMemoryGraphic& G, const sRect& R, TColor32 C) {
  std::string s;
  for (int32_t y = R.y0; y < R.y1; ++y) {
    for (int32_t x = R.x0; x < R.x1; ++x)
      s += SameRGB(*G.Seek(x, y), C) ? '#' : '.';
    s += '\n';
  }
  return s;
}

TEST(NumPopupDraw, LabelEditArrowIsFiveThreeOnePixels) {
  const sRect button{42, 2, 58, 18};  // the arrow part of a 60 x 20 control
  TMemoryGraphic g = Surface(60, 20);
  ASSERT_TRUE(DrawNumLabelEditPopupButton(g, button, nudNone, true));
  // Middle (50, 10): columns 49, 50, 51 from rows 8..12, 9..11 and 10.
  EXPECT_EQ(Art(g, sRect{48, 7, 53, 14}, SysColor32WindowText),
            ".....\n"
            ".#...\n"
            ".##..\n"
            ".###.\n"
            ".##..\n"
            ".#...\n"
            ".....\n");
  EXPECT_TRUE(SameRGB(*g.Seek(43, 3), SysColor32BtnFace));
  EXPECT_TRUE(SameRGB(*g.Seek(56, 16), SysColor32BtnFace));
}

TEST(NumPopupDraw, LabelEditArrowEdgeAndInkByStatus) {
  const sRect button{42, 2, 58, 18};
  struct Case {
    eNUDStatus status;
    bool enabled;
    TColor32 topLeft, bottomRight, ink;
  };
  const Case cases[] = {
      {nudInactive, false, SysColor32Window, SysColor32Window, SysColor32GrayText},
      {nudNone, true, SysColor32Window, SysColor32Window, SysColor32WindowText},
      {nudNone, false, SysColor32Window, SysColor32Window, SysColor32GrayText},
      {nudHot, true, SysColor32BtnHighlight, SysColor32BtnShadow, SysColor32WindowText},
      {nudPushed, true, SysColor32BtnShadow, SysColor32BtnHighlight, SysColor32WindowText},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g = Surface(60, 20);
    ASSERT_TRUE(DrawNumLabelEditPopupButton(g, button, c.status, c.enabled));
    const std::string what = std::to_string(c.status) + (c.enabled ? " enabled" : " disabled");
    EXPECT_TRUE(SameRGB(*g.Seek(42, 10), c.topLeft)) << what;  // left
    EXPECT_TRUE(SameRGB(*g.Seek(50, 2), c.topLeft)) << what;   // top
    EXPECT_TRUE(SameRGB(*g.Seek(57, 10), c.bottomRight)) << what;
    EXPECT_TRUE(SameRGB(*g.Seek(50, 17), c.bottomRight)) << what;
    EXPECT_TRUE(SameRGB(*g.Seek(51, 10), c.ink)) << what;  // the tip
  }
}

TEST(NumPopupDraw, PlainArrowButtonByStatus) {
  const sRect r{0, 0, 16, 16};
  TMemoryGraphic none = Surface(16, 16);
  TMemoryGraphic pushed = Surface(16, 16);
  TMemoryGraphic inactive = Surface(16, 16);
  ASSERT_TRUE(DrawNumPopupArrowButton(none, r, nudNone));
  ASSERT_TRUE(DrawNumPopupArrowButton(pushed, r, nudPushed));
  ASSERT_TRUE(DrawNumPopupArrowButton(inactive, r, nudInactive));
  // A right-pointing arrow 4 wide and 7 high in the middle.
  const std::string arrow =
      "#...\n"
      "##..\n"
      "###.\n"
      "####\n"
      "###.\n"
      "##..\n"
      "#...\n";
  EXPECT_EQ(Art(none, sRect{6, 5, 10, 12}, SysColor32BtnText), arrow);
  // Pushed: a pixel down and right, in a flat shadow frame.
  EXPECT_EQ(Art(pushed, sRect{7, 6, 11, 13}, SysColor32BtnText), arrow);
  EXPECT_TRUE(SameRGB(*pushed.Seek(15, 15), SysColor32BtnShadow));
  EXPECT_TRUE(SameRGB(*pushed.Seek(0, 0), SysColor32BtnShadow));
  // Raised otherwise: the dark shadow at the bottom right.
  EXPECT_TRUE(SameRGB(*none.Seek(15, 15), SysColor32DkShadow));
  // Inactive: the arrow in shadow over its highlight, no text colour.
  EXPECT_EQ(Art(inactive, sRect{6, 5, 10, 12}, SysColor32BtnShadow), arrow);
  EXPECT_TRUE(SameRGB(*inactive.Seek(10, 9), SysColor32BtnHighlight));
}

TEST(NumPopupDraw, LabelEditFramesAndNumberArea) {
  struct Case {
    bool hover;
    TColor32 topLeft, bottomRight;
  };
  const Case cases[] = {
      {false, SysColor32BtnFace, SysColor32BtnFace},
      {true, SysColor32BtnShadow, SysColor32BtnHighlight},
  };
  for (const Case& c : cases) {
    TMemoryGraphic g = Surface(60, 20);
    TNumLabelEditPopupLook look;
    look.Width = 60;
    look.Height = 20;
    look.Status = nudNone;
    look.Hover = c.hover;
    look.Text = u"12";  // no text layer here: the text is left out
    ASSERT_TRUE(DrawNumLabelEditPopup(g, look));
    EXPECT_TRUE(SameRGB(*g.Seek(0, 10), c.topLeft)) << c.hover;
    EXPECT_TRUE(SameRGB(*g.Seek(30, 0), c.topLeft)) << c.hover;
    EXPECT_TRUE(SameRGB(*g.Seek(59, 10), c.bottomRight)) << c.hover;
    EXPECT_TRUE(SameRGB(*g.Seek(30, 19), c.bottomRight)) << c.hover;
    // The inner frame, then the number's area.
    EXPECT_TRUE(SameRGB(*g.Seek(1, 10), SysColor32BtnFace));
    EXPECT_TRUE(SameRGB(*g.Seek(58, 18), SysColor32BtnFace));
    std::string window;
    for (int i = 0; i < 16; ++i)
      window += std::string(40, '#') + "\n";
    EXPECT_EQ(Art(g, sRect{2, 2, 42, 18}, SysColor32Window), window) << c.hover;
    // The arrow's edge at rest: the window colour.
    EXPECT_TRUE(SameRGB(*g.Seek(42, 10), SysColor32Window));
  }
}

}  // namespace
}  // namespace num_popup_draw_test
