/*
 * Computes a flat picker's part rectangles, maps a point to a part, picks the theme colours for a
 * state, paints the finished picture, and derives tinted copies of images. The records chain
 * together: CalcItemPickerLayout fills a TItemPickerLayout, GetItemPickerArea and ItemPickerHover
 * turn a pointer position into a set of hovered parts, CalcItemPickerColors turns the state and
 * those parts into a TItemPickerColors, and ComposeItemPicker paints from the layout and colours
 * onto an image already sized to the control. No state is kept between calls.
 */
#include "main/ui/itemPickerLook.h"

#include <algorithm>

#include "main/ui/appearance.h"

namespace {

// Converts a width and height into corners with right and bottom exclusive, e.g. (1, 1, 5, 3)
// gives x from 1 up to 6 and y from 1 up to 4.
sRect RectWH(int32_t X, int32_t Y, int32_t W, int32_t H) {
  return sRect{{{X, Y, X + W, Y + H}}};
}

// A half-open test: a point on x1 or y1 is outside, and a zero-width rectangle contains nothing.
bool Inside(const sRect& R, int32_t X, int32_t Y) {
  return X >= R.x0 && X < R.x1 && Y >= R.y0 && Y < R.y1;
}

}  // namespace

bool CalcItemPickerLayout(int32_t Type, int32_t W, int32_t H, bool Margin,
                          TItemPickerLayout& Layout) {
  int32_t iconW = 0;
  // By default the drop part starts 8 from the right edge and is 7 wide, so it ends at W - 1 and
  // leaves the 1-pixel edge free; for W = 30 it covers columns 22 to 28.
  int32_t dropLeft = W - 8;
  int32_t dropW = 7;
  switch (Type) {
    case ipIcon:
      // A zero-width drop part at W - 1 can never be hit by GetItemPickerArea, and the icon fills
      // W - 2 between both edges.
      dropLeft = W - 1;
      dropW = 0;
      iconW = W - 2;
      break;
    case ipDrop:
      // The icon runs from 1 to 1 + W - 9 = W - 8, which is exactly where the drop part starts.
      iconW = W - 9;
      break;
    case ipIconDrop:
      // With Margin the icon loses one more column than for ipDrop, which leaves a 1-pixel gap
      // before the drop part: for W = 30 the icon ends up spanning columns 2 to 19 and the drop
      // part starts at 21.
      iconW = Margin ? W - 10 : W - 9;
      break;
    default:
      return false;
  }
  int32_t dropTop = 1;
  int32_t dropH = H - 2;
  int32_t iconLeft = 1;
  int32_t iconTop = 1;
  // Both clamps keep at least a 1-pixel icon part on tiny pickers, e.g. H = 2 gives an icon height
  // of 1 rather than 0.
  iconW = std::max(iconW, 1);
  int32_t iconH = std::max(H - 2, 1);
  // Margin moves everything one more pixel inward. The icon shifts right and down and shrinks by 2
  // on each axis, and the drop part shifts left and loses a row at the top and bottom but stays 7
  // wide.
  if (Margin) {
    dropLeft -= 1;
    dropTop += 1;
    dropH -= 2;
    iconLeft += 1;
    iconTop += 1;
    iconW = std::max(iconW - 2, 1);
    iconH = std::max(iconH - 2, 1);
  }
  Layout.IconRect = RectWH(iconLeft, iconTop, iconW, iconH);
  // On a small picker with Margin the drop height can go negative (H = 2 gives -2), so it is
  // clamped to 0 to give an empty rectangle rather than an inverted one.
  Layout.DropRect = RectWH(dropLeft, dropTop, dropW, std::max(dropH, 0));
  return true;
}

TItemPickerPart GetItemPickerArea(const TItemPickerLayout& Layout, int32_t W, int32_t H, int32_t X,
                                  int32_t Y) {
  // The icon part is tested before the drop part, so a point in both counts as the icon.
  if (Inside(Layout.IconRect, X, Y)) return ippIcon;
  if (Inside(Layout.DropRect, X, Y)) return ippDrop;
  // The edge, the margin and the gap between the parts all report ippInner.
  if (X >= 0 && X < W && Y >= 0 && Y < H) return ippInner;
  return ippOuter;
}

TItemPickerParts ItemPickerHover(TItemPickerType Type, TItemPickerPart Part) {
  if (Part != ippIcon && Part != ippDrop) return {};
  switch (Type) {
    case ipIcon:
      // Reports the icon part even when Part is ippDrop, because the whole control acts as one
      // part.
      return TItemPickerParts::Of(ippIcon);
    case ipDrop:
      // The whole button opens the drop part, so both parts light up together.
      return TItemPickerParts::Of(ippIcon) | TItemPickerParts::Of(ippDrop);
    default:
      return TItemPickerParts::Of(Part);
  }
}

TItemPickerColors CalcItemPickerColors(bool DownOrOpen, bool Enabled, bool ToolIcon,
                                       TItemPickerParts Hover) {
  TItemPickerColors c{};
  // A pressed or open picker ignores both Enabled and Hover.
  if (DownOrOpen) {
    c.Edge = SysColor32Highlight;
    c.IconGlyph = SysColor32WindowText;
    c.IconBack = SysColor32Window;
    c.DropGlyph = SysColor32WindowText;
    c.DropBack = SysColor32Window;
    return c;
  }
  c.Edge = ToolIcon ? SysColor32BtnFace : SysColor32GrayText;
  if (!Enabled) {
    c.IconGlyph = SysColor32GrayText;
    c.DropGlyph = SysColor32GrayText;
    c.IconBack = SysColor32BtnFace;
    c.DropBack = SysColor32BtnFace;
    return c;
  }
  // Hovering either part switches the edge. For example, ipIconDrop with only the drop part
  // hovered gets the hover edge, a normal icon part and a highlighted drop part.
  const TColor32 hoverEdge = ToolIcon ? SysColor32GrayText : SysColor32Highlight;
  if (Hover.Has(ippIcon)) {
    c.Edge = hoverEdge;
    c.IconGlyph = SysColor32Highlight;
    c.IconBack = SysColor32HighlightText;
  } else {
    c.IconGlyph = SysColor32WindowText;
    c.IconBack = SysColor32BtnFace;
  }
  if (Hover.Has(ippDrop)) {
    c.Edge = hoverEdge;
    c.DropGlyph = SysColor32Highlight;
    c.DropBack = SysColor32HighlightText;
  } else {
    c.DropGlyph = SysColor32WindowText;
    c.DropBack = SysColor32BtnFace;
  }
  return c;
}

bool ComposeItemPicker(TMemoryGraphic& Image, const TMemoryGraphic& Work, TItemPickerType Type,
                       const TItemPickerLayout& Layout, const TItemPickerColors& Colors,
                       bool Margin, bool ToolIcon) {
  // Clear is the only failing step that is reported; the results of the later drawing calls are
  // discarded.
  if (!Image.Clear()) return false;
  const int32_t w = Image.Width();
  const int32_t h = Image.Height();
  const sRect inner{{{1, 1, w - 1, h - 1}}};
  // Later part fills use BlendKeep for alpha, so they keep whatever alpha the image already has,
  // which with Margin is the alpha of this window-colour fill.
  if (Margin) (void)Image.FillRectangle(inner, SysColor32Window, BlendCopy, BlendCopy);
  (void)Image.FillRectangle(Layout.IconRect, Colors.IconBack, BlendCopy, BlendKeep);
  if (Type == ipDrop || Type == ipIconDrop) {
    (void)Image.FillRectangle(Layout.DropRect, Colors.DropBack, BlendCopy, BlendKeep);
    // A small arrow pointing down just below the middle.
    const int32_t m = h / 2;
    const int32_t r = Layout.DropRect.x1;
    (void)Image.FillRectangle(sRect{{{r - 6, m - 1, r - 1, m}}}, Colors.DropGlyph, BlendCopy,
                              BlendKeep);
    (void)Image.FillRectangle(sRect{{{r - 5, m, r - 2, m + 1}}}, Colors.DropGlyph, BlendCopy,
                              BlendKeep);
    (void)Image.FillRectangle(sRect{{{r - 4, m + 1, r - 3, m + 2}}}, Colors.DropGlyph, BlendCopy,
                              BlendKeep);
  }
  // Matches the icon part's top-left corner, so Work lands on the icon part.
  const int32_t at = Margin ? 2 : 1;
  (void)Image.BlendImage(at, at, Work.Width(), Work.Height(), Work, 0, 0, LerpByteSingle,
                         BlendKeep);
  // The edge is drawn last so that it lies over the fills and the blended icon.
  const sRect whole{{{0, 0, w, h}}};
  if (ToolIcon) {
    (void)Image.DrawRoundRectangle(whole, 1, Colors.Edge, LerpByteSingle, BlendKeep);
  } else {
    (void)Image.DrawRectangle(whole, 1, Colors.Edge, LerpByteSingle, BlendKeep);
  }
  return true;
}

bool BlendCentred(TMemoryGraphic& Work, const TMemoryGraphic& Picture) {
  // The offset turns negative when the picture is larger than Work, and it truncates toward zero:
  // Work 20 and picture 25 give -5 / 2 = -2.
  return Work.BlendImage((Work.Width() - Picture.Width()) / 2,
                         (Work.Height() - Picture.Height()) / 2, Picture.Width(), Picture.Height(),
                         Picture, 0, 0, LerpByteSingle, BlendKeep);
}

bool DeriveTintedImage(const TMemoryGraphic& Src, TColor32 Tint, TMemoryGraphic& Dst) {
  // Dst is emptied first, and again on either failure, so it is never left holding an older image.
  Dst = TMemoryGraphic(Src.Color());
  if (!Src.GetPrepared() || !Dst.SetSize(Src.Width(), Src.Height())) {
    Dst = TMemoryGraphic(Src.Color());
    return false;
  }
  for (int32_t y = 0; y < Src.Height(); ++y) {
    const TColor32* s = Src.Seek(0, y);
    PColor32 d = Dst.Seek(0, y);
    for (int32_t x = 0; x < Src.Width(); ++x) {
      // The channels are summed as integers (at most 765) before the float division.
      const float grey = float(int32_t(s[x].b) + s[x].g + s[x].r) / 3.0f;
      TColor32 c = Tint;
      // The result always stays within 0 to 255, and the conversion truncates. For example, (b, g,
      // r, a) = (30, 60, 90, 255) gives a grey of 60 and an alpha of 195.
      c.a = uint8_t((255.0f - grey) * float(s[x].a) / 255.0f);
      d[x] = c;
    }
  }
  return true;
}
