/*
 * Checks the item picker's look without a window. It covers the icon and drop rectangles for each
 * picker type with and without a margin, and finding the part under a point from that layout. It
 * also covers which parts light up for a hovered part and the five colours picked from the
 * pressed, enabled, tool and hover states. Finally it composes a picture from layout, colours and
 * a work surface, and derives tinted images from an image's dark opaque pixels.
 */
#include "main/ui/itemPickerLook.h"

#include <gtest/gtest.h>

#include "main/ui/appearance.h"

namespace item_picker_look_test {
namespace {

sRect R(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return sRect{{{x0, y0, x1, y1}}};
}

bool SameRect(const sRect& a, const sRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST(ItemPickerLook, LayoutOfEachTypeWithAndWithoutMargin) {
  struct Case {
    int32_t type;
    int32_t w, h;
    bool margin;
    sRect icon;
    sRect drop;
  };
  // Rectangles are half-open: a 40-wide drop picker ends its drop part at 39, which leaves the
  // last column to the border. A margin insets each part by one more pixel. For ipIconDrop it also
  // leaves a one-pixel gap between the icon (ending at 30) and the drop part (starting at 31).
  const Case cases[] = {
      {ipIcon, 30, 30, false, R(1, 1, 29, 29), R(29, 1, 29, 29)},
      {ipDrop, 40, 24, false, R(1, 1, 32, 23), R(32, 1, 39, 23)},
      {ipIconDrop, 40, 24, false, R(1, 1, 32, 23), R(32, 1, 39, 23)},
      {ipIcon, 30, 30, true, R(2, 2, 28, 28), R(28, 2, 28, 28)},
      {ipDrop, 40, 24, true, R(2, 2, 31, 22), R(31, 2, 38, 22)},
      {ipIconDrop, 40, 24, true, R(2, 2, 30, 22), R(31, 2, 38, 22)},
      // Too small for its parts: the icon part keeps a pixel each way.
      {ipDrop, 5, 1, false, R(1, 1, 2, 2), R(-3, 1, 4, 1)},
  };
  for (const Case& c : cases) {
    TItemPickerLayout l;
    ASSERT_TRUE(CalcItemPickerLayout(c.type, c.w, c.h, c.margin, l));
    EXPECT_TRUE(SameRect(l.IconRect, c.icon))
        << c.type << " " << c.margin << ": " << l.IconRect.x0 << "," << l.IconRect.y0 << ","
        << l.IconRect.x1 << "," << l.IconRect.y1;
    EXPECT_TRUE(SameRect(l.DropRect, c.drop))
        << c.type << " " << c.margin << ": " << l.DropRect.x0 << "," << l.DropRect.y0 << ","
        << l.DropRect.x1 << "," << l.DropRect.y1;
  }
  // A type of 3 is rejected, and the layout passed in keeps its old rectangles.
  TItemPickerLayout l{R(9, 9, 9, 9), R(9, 9, 9, 9)};
  EXPECT_FALSE(CalcItemPickerLayout(3, 30, 30, false, l));
  EXPECT_TRUE(SameRect(l.IconRect, R(9, 9, 9, 9)));
}

TEST(ItemPickerLook, PartsUnderThePointAndWhatLooksHovered) {
  TItemPickerLayout l;
  ASSERT_TRUE(CalcItemPickerLayout(ipIconDrop, 40, 24, false, l));
  struct Case {
    int32_t x, y;
    TItemPickerPart part;
  };
  // The drop part is the seven columns 32 to 38.
  const Case cases[] = {{1, 1, ippIcon},    {31, 12, ippIcon},  {32, 12, ippDrop},
                        {38, 22, ippDrop},  {39, 12, ippInner}, {0, 0, ippInner},
                        {20, 23, ippInner}, {40, 12, ippOuter}, {-1, 5, ippOuter}};
  for (const Case& c : cases) {
    // The outer row and column of the control are ippInner, not part of either rectangle. Anything
    // past the control's size is ippOuter.
    EXPECT_EQ(GetItemPickerArea(l, 40, 24, c.x, c.y), c.part) << c.x << "," << c.y;
  }
  const auto icon = TItemPickerParts::Of(ippIcon);
  const auto drop = TItemPickerParts::Of(ippDrop);
  // ipIcon treats a hover on the drop part as the icon. ipDrop lights both parts for either, while
  // ipIconDrop lights only the hovered part. Points on the border or outside light nothing.
  EXPECT_EQ(ItemPickerHover(ipIcon, ippDrop), icon);
  EXPECT_EQ(ItemPickerHover(ipDrop, ippIcon), icon | drop);
  EXPECT_EQ(ItemPickerHover(ipIconDrop, ippDrop), drop);
  EXPECT_EQ(ItemPickerHover(ipIconDrop, ippIcon), icon);
  EXPECT_TRUE(ItemPickerHover(ipDrop, ippInner).Empty());
  EXPECT_TRUE(ItemPickerHover(ipIconDrop, ippOuter).Empty());
}

TEST(ItemPickerLook, ColoursOfTheStates) {
  const auto icon = TItemPickerParts::Of(ippIcon);
  const auto drop = TItemPickerParts::Of(ippDrop);
  struct Case {
    const char* what;
    bool down, enabled, tool;
    TItemPickerParts hover;
    TItemPickerColors want;
  };
  // Each expected set lists Edge, IconGlyph, IconBack, DropGlyph and DropBack in that order.
  // Pressing outranks disabled and hover alike. A tool picker shows a face-coloured edge only
  // while nothing is hovered.
  const TColor32 face = SysColor32BtnFace, grey = SysColor32GrayText, hi = SysColor32Highlight,
                 hiText = SysColor32HighlightText, text = SysColor32WindowText,
                 win = SysColor32Window;
  const Case cases[] = {
      {"down", true, true, false, icon, {hi, text, win, text, win}},
      {"down and disabled", true, false, true, {}, {hi, text, win, text, win}},
      {"idle", false, true, false, {}, {grey, text, face, text, face}},
      {"idle tool", false, true, true, {}, {face, text, face, text, face}},
      {"icon hovered", false, true, false, icon, {hi, hi, hiText, text, face}},
      {"drop hovered, tool", false, true, true, drop, {grey, text, face, hi, hiText}},
      {"disabled ignores hover", false, false, false, icon | drop, {grey, grey, face, grey, face}},
  };
  for (const Case& c : cases) {
    const TItemPickerColors got = CalcItemPickerColors(c.down, c.enabled, c.tool, c.hover);
    EXPECT_EQ(got.Edge, c.want.Edge) << c.what;
    EXPECT_EQ(got.IconGlyph, c.want.IconGlyph) << c.what;
    EXPECT_EQ(got.IconBack, c.want.IconBack) << c.what;
    EXPECT_EQ(got.DropGlyph, c.want.DropGlyph) << c.what;
    EXPECT_EQ(got.DropBack, c.want.DropBack) << c.what;
  }
}

TEST(ItemPickerLook, PictureHasBacksArrowWorkAndEdge) {
  constexpr TColor32 kIconBack = MakeColor32(1, 2, 3, 255);
  constexpr TColor32 kDropBack = MakeColor32(4, 5, 6, 255);
  constexpr TColor32 kArrow = MakeColor32(7, 8, 9, 255);
  constexpr TColor32 kEdge = MakeColor32(10, 11, 12, 255);
  // Each part gets a distinct colour so every checked pixel shows which step drew it.
  const TItemPickerColors colors{kEdge, Color32Black, kIconBack, kArrow, kDropBack};
  TItemPickerLayout l;
  ASSERT_TRUE(CalcItemPickerLayout(ipIconDrop, 40, 24, false, l));
  TMemoryGraphic image(40, 24, SysColor32BtnFace);
  // A work surface with one opaque red pixel and the rest transparent.
  TMemoryGraphic work(31, 22, Color32Clear);
  work.SetPixel(4, 5, Color32Red);
  ASSERT_TRUE(ComposeItemPicker(image, work, ipIconDrop, l, colors, false, false));
  EXPECT_EQ(image.GetPixelClamped(0, 0), kEdge);
  EXPECT_EQ(image.GetPixelClamped(39, 23), kEdge);
  EXPECT_EQ(image.GetPixelClamped(2, 2), kIconBack);
  EXPECT_EQ(image.GetPixelClamped(5, 6), Color32Red);
  EXPECT_EQ(image.GetPixelClamped(33, 3), kDropBack);
  // The arrow: 5, 3 and 1 pixels on rows 11 to 13, ending 2 short of the
  // drop part's right (39).
  for (int32_t x = 32; x <= 38; ++x) {
    EXPECT_EQ(image.GetPixelClamped(x, 11) == kArrow, x >= 33 && x <= 37) << x;
    EXPECT_EQ(image.GetPixelClamped(x, 12) == kArrow, x >= 34 && x <= 36) << x;
    EXPECT_EQ(image.GetPixelClamped(x, 13) == kArrow, x == 35) << x;
  }
  TMemoryGraphic empty;
  EXPECT_FALSE(ComposeItemPicker(empty, work, ipIcon, l, colors, false, false));
}

// The tint colour is kept and only alpha changes: darkness times source alpha. For (30, 60, 90)
// the channel mean is 60, so alpha is 255 − 60 = 195.
TEST(ItemPickerLook, DerivedImagesTintDarkOpaquePixels) {
  TMemoryGraphic src(4, 1, Color32Clear);
  src.SetPixel(0, 0, Color32Black);
  src.SetPixel(1, 0, Color32White);
  src.SetPixel(2, 0, MakeColor32(0, 0, 0, 128));
  src.SetPixel(3, 0, MakeColor32(30, 60, 90, 255));
  TMemoryGraphic active;
  ASSERT_TRUE(DeriveTintedImage(src, SysColor32Highlight, active));
  TColor32 hi = SysColor32Highlight;
  const uint8_t alphas[] = {255, 0, 128, 195};
  for (int32_t x = 0; x < 4; ++x) {
    hi.a = alphas[x];
    EXPECT_EQ(active.GetPixelClamped(x, 0), hi) << x;
  }
  TMemoryGraphic none;
  // A failed derive leaves the destination unprepared.
  EXPECT_FALSE(DeriveTintedImage(TMemoryGraphic(), SysColor32GrayText, none));
  EXPECT_FALSE(none.GetPrepared());
}

}  // namespace
}  // namespace item_picker_look_test
