/*
 * Checks a TMemoryGraphic pixel surface against exact expectations: clamped and bounds-checked
 * reads, resizing, clipping of boxes, corner pairs and point pairs, blending a surface or a raw
 * pixel block onto it, copying out to a caller's array, and text drawn through an installed
 * TUITextLayer. Most tests run a table of cases on a fresh surface each and compare whole pixels,
 * so a stray write shows as a changed pixel. Text tests install a layer for their scope, either
 * none or a fake with fixed per-column coverage, so expected colours can be computed in the test.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/uiText.h"
#include "support/scopedLayers.h"

namespace {

// Every pixel different, alpha included, so that a pixel out of place shows.
TColor32 Numbered(int x, int y) {
  // For surfaces up to 10 x 10 no byte wraps (the largest blue is 9 * 16 + 9 = 153), so each
  // coordinate pair gets its own colour.
  return MakeColor32(uint8_t(10 + x), uint8_t(100 + y), uint8_t(x * 16 + y), uint8_t(200 + x));
}

// Writes through Seek only, so the fill does not depend on SetPixel or on the blend paths under
// test.
void FillNumbered(TMemoryGraphic& g) {
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x)
      *g.Seek(x, y) = Numbered(x, y);
}

// ---- Size, pixel access ----

TEST(TMemoryGraphicPixels, ClampedReadsAndContains) {
  TMemoryGraphic g(10, 10, Color32Clear);
  FillNumbered(g);
  struct Case {
    int x, y;
    int wantX, wantY;  // the pixel GetPixelClamped answers
    bool contains;
  };
  // Each coordinate is clamped on its own to 0..9: (-4, 1000) reads (0, 9) and (12, -1) reads (9,
  // 0). The INT32_MIN and INT32_MAX pair checks that clamping does not overflow. GetContains is
  // true only inside 0..9 on both axes.
  const Case cases[] = {
      {-4, 1000, 0, 9, false}, {12, -1, 9, 0, false}, {3, 4, 3, 4, true},
      {-1, 0, 0, 0, false},    {0, 0, 0, 0, true},    {9, 9, 9, 9, true},
      {10, 0, 9, 0, false},    {0, 10, 0, 9, false},  {INT32_MIN, INT32_MAX, 0, 9, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g.GetPixelClamped(c.x, c.y), Numbered(c.wantX, c.wantY)) << c.x << "," << c.y;
    EXPECT_EQ(g.GetContains(c.x, c.y), c.contains) << c.x << "," << c.y;
  }
  // A default-constructed surface has no pixels; a clamped read then gives Color32Clear and no
  // point is contained.
  const TMemoryGraphic none;
  EXPECT_EQ(none.GetPixelClamped(0, 0), Color32Clear);
  EXPECT_FALSE(none.GetContains(0, 0));
}

TEST(TMemoryGraphicPixels, ResizeClearsUnlessTheSizeStays) {
  // A clear colour unlike black, so refilled pixels can be told from the kept one.
  const TColor32 clear = MakeColor32(1, 2, 3, 4);
  struct Case {
    int w, h;
    int wantW, wantH;
    bool keeps;
  };
  // Starting from 3 x 2 with a black pixel at (0, 0).
  const Case cases[] = {
      {3, 2, 3, 2, true}, {0, -5, 1, 1, false}, {2, 3, 2, 3, false}, {INT32_MIN, 2, 1, 2, false}};
  // Sizes below 1 become 1 on each axis: (0, -5) gives 1 x 1 and (INT32_MIN, 2) gives 1 x 2.
  // SetSize returns true in every case, but only an unchanged size keeps the black pixel; any
  // other size refills every pixel with the clear colour.
  for (const Case& c : cases) {
    TMemoryGraphic g(3, 2, clear);
    g.SetPixel(0, 0, Color32Black);
    EXPECT_TRUE(g.SetSize(c.w, c.h));
    EXPECT_EQ(g.Width(), c.wantW);
    EXPECT_EQ(g.Height(), c.wantH);
    for (int y = 0; y < c.wantH; ++y)
      for (int x = 0; x < c.wantW; ++x)
        EXPECT_EQ(*g.Seek(x, y), c.keeps && x == 0 && y == 0 ? Color32Black : clear)
            << c.w << "," << c.h << " at " << x << "," << y;
  }
}

// ---- Clipping ----

TEST(TMemoryGraphicClip, CalcDrawRectByBox) {
  const TMemoryGraphic g(10, 8);
  struct Case {
    int32_t x, y, w, h;
    bool ok;
    int32_t dx, dy, dw, dh;
  };
  // Both ends are cut: (-3, -1, 5, 4) spans x -3..1 and y -1..2, keeping columns 0..1 and rows
  // 0..2, so 0, 0, 2, 3; (8, 6, 5, 5) keeps 10 - 8 = 2 by 8 - 6 = 2. The extreme cases check that
  // the far edge is found without wrapping: from -100 with INT32_MAX size the box still ends past
  // the surface, while from INT32_MIN it ends at -1 and is empty.
  const Case cases[] = {
      {2, 3, 4, 2, true, 2, 3, 4, 2},
      {-3, -1, 5, 4, true, 0, 0, 2, 3},  // left and top edges cut off
      {8, 6, 5, 5, true, 8, 6, 2, 2},    // far sides cut to the surface
      {9, 7, 1, 1, true, 9, 7, 1, 1},
      {10, 0, 1, 1, false, 0, 0, 0, 0},  // just right of the surface
      {0, 8, 1, 1, false, 0, 0, 0, 0},
      {-5, 0, 5, 1, false, 0, 0, 0, 0},  // cut to nothing
      {0, 0, 0, 5, false, 0, 0, 0, 0},
      {3, 3, -2, 4, false, 0, 0, 0, 0},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false, 0, 0, 0, 0},
      {-100, -100, INT32_MAX, INT32_MAX, true, 0, 0, 10, 8},
      {INT32_MAX, 0, INT32_MAX, 1, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Outputs start at -7 so the test can see that a refused call writes none of them.
    int32_t dx = -7, dy = -7, dw = -7, dh = -7;
    EXPECT_EQ(g.CalcDrawRect(dx, dy, dw, dh, c.x, c.y, c.w, c.h), c.ok) << c.x << "," << c.y;
    if (c.ok) {
      EXPECT_EQ((std::array{dx, dy, dw, dh}), (std::array{c.dx, c.dy, c.dw, c.dh})) << c.x;
    } else {
      EXPECT_EQ((std::array{dx, dy, dw, dh}), (std::array{-7, -7, -7, -7})) << c.x;
    }
  }
}

TEST(TMemoryGraphicClip, CalcDrawRectByCornersAndPoints) {
  const TMemoryGraphic g(10, 8);
  struct Case {
    sRect r;
    bool ok;
    sRect want;
  };
  // sRect holds corners x0, y0, x1, y1 with x1 and y1 excluded, so (2, 3, 6, 5) is 4 x 2.
  const Case cases[] = {
      {{{2, 3, 6, 5}}, true, {{2, 3, 6, 5}}},
      {{{-3, -1, 2, 3}}, true, {{0, 0, 2, 3}}},
      {{{4, 4, 4, 9}}, false, {}},  // no width
      {{{6, 2, 3, 5}}, false, {}},  // corners the wrong way round
      {{{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}, true, {{0, 0, 10, 8}}},
  };
  for (const Case& c : cases) {
    sRect got{{{-1, -1, -1, -1}}};
    EXPECT_EQ(g.CalcDrawRect(got, c.r), c.ok) << c.r.x0 << "," << c.r.y0;
    int32_t dx = 0, dy = 0, dw = 0, dh = 0;
    // Both corner overloads must accept and refuse the same rectangles.
    EXPECT_EQ(g.CalcDrawRect(dx, dy, dw, dh, c.r), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ((std::array{got.x0, got.y0, got.x1, got.y1}),
              (std::array{c.want.x0, c.want.y0, c.want.x1, c.want.y1}));
    // The size form must land on the same far corner: dx + dw is x1 and dy + dh is y1.
    EXPECT_EQ((std::array{dx, dy, dx + dw, dy + dh}),
              (std::array{c.want.x0, c.want.y0, c.want.x1, c.want.y1}));
  }

  // Two points in any order span the box between them; the width is their
  // distance, not one more.
  struct PointCase {
    TPoint p0, p1;
    bool ok;
    int32_t dx, dy, dw, dh;
  };
  // (7, 5) and (2, 1) in either order give the box at 2, 1 sized 5 x 4; (-4, 2) to (12, 5) covers
  // x -4..12, cut to 0..10, so dw is 10 and dh is 3. Equal x values give no width and are refused.
  const PointCase points[] = {
      {{7, 5}, {2, 1}, true, 2, 1, 5, 4},
      {{2, 1}, {7, 5}, true, 2, 1, 5, 4},
      {{-4, 2}, {12, 5}, true, 0, 2, 10, 3},
      {{3, 3}, {3, 9}, false, 0, 0, 0, 0},
      {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, true, 0, 0, 10, 8},
  };
  for (const PointCase& c : points) {
    int32_t dx = 0, dy = 0, dw = 0, dh = 0;
    EXPECT_EQ(g.CalcDrawRect(dx, dy, dw, dh, c.p0, c.p1), c.ok) << c.p0.x << "," << c.p1.x;
    if (c.ok) {
      EXPECT_EQ((std::array{dx, dy, dw, dh}), (std::array{c.dx, c.dy, c.dw, c.dh}));
    }
  }

  // Without pixels there is nothing to clip to, so even a rectangle that would fit a sized surface
  // is refused.
  const TMemoryGraphic none;
  sRect r{{{0, 0, 1, 1}}};
  EXPECT_FALSE(none.CalcDrawRect(r, sRect{{{0, 0, 1, 1}}}));
}

// ---- Compositing and copying out ----

TEST(TMemoryGraphicBlend, ClipsAsCopyDoes) {
  TMemoryGraphic src(4, 3, Color32Clear);
  FillNumbered(src);
  struct Case {
    int dx, dy, w, h, sx, sy;
    bool ok;
    // Pixel (x, y) of the destination shows source pixel (srcX, srcY); -1:
    // untouched.
    int x, y, srcX, srcY;
  };
  // Clipping moves source and destination together. Destination x -3 drops three columns, so
  // destination (0, 0) shows source (3, 0) and only one column is drawn; source x -1 drops one
  // column and starts the block at destination x 1. In (3, 1, 9, 9) the 5 x 3 destination leaves 2
  // x 2 from (3, 1), so (4, 2) shows source (1, 1); in (0, 0, 9, 9, 2, 1) the 4 x 3 source leaves
  // 2 x 2 from (2, 1), so (1, 1) shows (3, 2).
  const Case cases[] = {
      {0, 0, 4, 3, 0, 0, true, 3, 2, 3, 2},
      {-3, 0, 4, 3, 0, 0, true, 0, 0, 3, 0},    // from the fourth column on
      {-3, 0, 4, 3, 0, 0, true, 1, 0, -1, -1},  // and shortened by 3
      {0, -2, 4, 3, 0, 0, true, 0, 0, 0, 2},
      {0, 0, 4, 3, -1, 0, true, 1, 0, 0, 0},  // negative SX moves the destination
      {0, 0, 4, 3, -1, 0, true, 0, 0, -1, -1},
      {3, 1, 9, 9, 0, 0, true, 4, 2, 1, 1},  // cut to the destination (5 x 3)
      {0, 0, 9, 9, 2, 1, true, 1, 1, 3, 2},  // cut to the source
      {5, 0, 4, 3, 0, 0, false, 0, 0, -1, -1},
      {0, 0, 4, 3, 4, 0, false, 0, 0, -1, -1},
      {0, 0, 0, 3, 0, 0, false, 0, 0, -1, -1},
      {INT32_MIN, 0, INT32_MAX, 3, 0, 0, false, 0, 0, -1, -1},
  };
  // A ground unlike every numbered pixel (its alpha is 9, theirs 200 and up) marks what a call
  // left alone.
  const TColor32 ground = MakeColor32(9, 9, 9, 9);
  for (const Case& c : cases) {
    const TColor32 want = c.srcX < 0 ? ground : Numbered(c.srcX, c.srcY);
    // From a surface and from its raw pixels, both exact with BlendCopy.
    TMemoryGraphic a(5, 3, ground), b(5, 3, ground);
    EXPECT_EQ(a.BlendImage(c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, BlendCopy, BlendCopy), c.ok)
        << c.dx << "," << c.sx;
    // The raw-pixel overload takes the source width and height (4, 3) after its offsets in place
    // of a surface, and must clip the same way.
    EXPECT_EQ(
        b.BlendImage(c.dx, c.dy, c.w, c.h, src.Image(), c.sx, c.sy, 4, 3, BlendCopy, BlendCopy),
        c.ok);
    EXPECT_EQ(*a.Seek(c.x, c.y), want) << c.dx << "," << c.sx << " at " << c.x;
    EXPECT_EQ(*b.Seek(c.x, c.y), want) << c.dx << "," << c.sx << " at " << c.x;
  }
}

TEST(TMemoryGraphicBlend, WeightsFollowTheSourceAlpha) {
  const TColor32 dst = MakeColor32(10, 200, 60, 90);
  struct Case {
    TColor32 src;
    TBlendProc rgb, a;
    TColor32 want;
  };
  const Case cases[] = {
      // Exact copy, alpha included.
      {MakeColor32(1, 2, 3, 77), BlendCopy, BlendCopy, MakeColor32(1, 2, 3, 77)},
      {MakeColor32(1, 2, 3, 0), BlendCopy, BlendCopy, MakeColor32(1, 2, 3, 0)},
      // A transparent source leaves the destination as it was.
      {MakeColor32(255, 0, 255, 0), LerpByteSingle, BlendKeep, dst},
      {MakeColor32(255, 0, 255, 255), LerpByteSingle, BlendKeep, MakeColor32(255, 0, 255, 90)},
      // Weight 128 / 255 on the colour, 1 on the alpha.
      {MakeColor32(255, 0, 255, 128), LerpByteSingle, LerpByteSingle,
       MakeColor32(LerpByteSingle(10, 255, 128.0f / 255.0f),
                   LerpByteSingle(200, 0, 128.0f / 255.0f),
                   LerpByteSingle(60, 255, 128.0f / 255.0f), 128)},
  };
  // Across these cases the colour weight is the source alpha over 255: 0 keeps the destination
  // colour, 255 takes the source's, 128 lands between; the second proc alone decides the alpha
  // byte.
  for (const Case& c : cases) {
    TMemoryGraphic g(1, 1, dst);
    ASSERT_TRUE(g.BlendImage(0, 0, 1, 1, &c.src, 0, 0, 1, 1, c.rgb, c.a));
    EXPECT_EQ(*g.Seek(0, 0), c.want) << std::hex << c.src.bgra();
  }
  EXPECT_EQ(LerpByteSingle(10, 255, 128.0f / 255.0f), 132);  // 245 * 128 / 255 truncated

  // Refused: a source without pixels, a missing blend.
  TMemoryGraphic g(2, 2, dst), none;
  const TColor32 one = Color32Black;
  EXPECT_FALSE(g.BlendImage(0, 0, 1, 1, none, 0, 0, BlendCopy, BlendCopy));
  EXPECT_FALSE(g.BlendImage(0, 0, 1, 1, &one, 0, 0, 1, 1, nullptr, BlendCopy));
  EXPECT_FALSE(g.BlendImage(0, 0, 1, 1, &one, 0, 0, 1, 1, BlendCopy, nullptr));
  EXPECT_FALSE(g.BlendImage(0, 0, 1, 1, nullptr, 0, 0, 1, 1, BlendCopy, BlendCopy));
  EXPECT_FALSE(none.BlendImage(0, 0, 1, 1, &one, 0, 0, 1, 1, BlendCopy, BlendCopy));
  // After the five refused calls the first pixel still holds the starting colour, so no refusal
  // wrote before failing.
  EXPECT_EQ(*g.Seek(0, 0), dst);
}

// A surface blended onto itself reads its source as it was before the call,
// whichever way the blocks overlap.
TEST(TMemoryGraphicBlend, OntoItselfReadsTheOriginal) {
  struct Case {
    int dx, dy, sx, sy;
  };
  const Case cases[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {2, 1, 0, 0}};
  for (const Case& c : cases) {
    TMemoryGraphic g(5, 4, Color32Clear);
    FillNumbered(g);
    TMemoryGraphic copy(5, 4, Color32Clear);
    FillNumbered(copy);
    TMemoryGraphic want(5, 4, Color32Clear);
    FillNumbered(want);
    // want gets the same blend from a separate, identical surface, giving the result when source
    // and destination do not share memory.
    ASSERT_TRUE(want.BlendImage(c.dx, c.dy, 5, 4, copy, c.sx, c.sy, BlendCopy, BlendCopy));
    // Source and destination are g itself; with shift (1, 0) and writes in increasing x, the pixel
    // written at x = 1 would be read again as the source for x = 2, so matching want needs reads
    // to see the values from before the call.
    ASSERT_TRUE(g.BlendImage(c.dx, c.dy, 5, 4, g, c.sx, c.sy, BlendCopy, BlendCopy));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(*g.Seek(x, y), *want.Seek(x, y))
            << c.dx << "," << c.dy << " at " << x << "," << y;
  }
}

TEST(TMemoryGraphicCopyTo, ClipsToTheArrayAndTheSurface) {
  TMemoryGraphic g(4, 3, Color32Clear);
  FillNumbered(g);
  struct Case {
    int dx, dy, w, h, sx, sy;
    bool ok;
    // Array pixel (x, y) holds surface pixel (srcX, srcY); -1: untouched.
    int x, y, srcX, srcY;
  };
  // Here dx, dy place the block in the 5 x 3 array and sx, sy in the surface. dx -2 drops two
  // columns, so array (0, 0) gets surface (2, 0) and only two columns are written; sx, sy of -1
  // start the array block at (1, 1). (0, 0, 9, 9, 3, 2) leaves only surface pixel (3, 2), so array
  // (1, 0) stays ground.
  const Case cases[] = {
      {0, 0, 4, 3, 0, 0, true, 3, 2, 3, 2},
      {0, 0, 4, 3, 0, 0, true, 4, 0, -1, -1},
      {-2, 0, 4, 3, 0, 0, true, 0, 0, 2, 0},  // negative DX skips surface columns
      {-2, 0, 4, 3, 0, 0, true, 2, 0, -1, -1},
      {0, 0, 4, 3, -1, -1, true, 1, 1, 0, 0},  // negative SX, SY move the array start
      {0, 0, 4, 3, -1, -1, true, 0, 0, -1, -1},
      {3, 1, 9, 9, 0, 0, true, 4, 2, 1, 1},  // cut to the array (5 x 3)
      {0, 0, 9, 9, 3, 2, true, 0, 0, 3, 2},  // cut to the surface
      {0, 0, 9, 9, 3, 2, true, 1, 0, -1, -1},
      {5, 0, 4, 3, 0, 0, false, 0, 0, -1, -1},
      {0, 0, 4, 3, 0, 3, false, 0, 0, -1, -1},
      {0, 0, 4, -1, 0, 0, false, 0, 0, -1, -1},
  };
  const TColor32 ground = MakeColor32(9, 9, 9, 9);
  for (const Case& c : cases) {
    // Row-major with a stride of 5, as the index y * 5 + x below reads it.
    std::vector<TColor32> dst(15, ground);  // 5 x 3
    EXPECT_EQ(g.CopyTo(dst.data(), c.dx, c.dy, c.w, c.h, 5, 3, c.sx, c.sy), c.ok) << c.dx;
    const TColor32 want = c.srcX < 0 ? ground : Numbered(c.srcX, c.srcY);
    EXPECT_EQ(dst[size_t(c.y * 5 + c.x)], want) << c.dx << "," << c.sx << " at " << c.x;
  }
  const TMemoryGraphic none;
  std::vector<TColor32> dst(4, ground);
  // Nothing is copied without surface pixels or without a destination array.
  EXPECT_FALSE(none.CopyTo(dst.data(), 0, 0, 2, 2, 2, 2, 0, 0));
  EXPECT_FALSE(g.CopyTo(nullptr, 0, 0, 2, 2, 2, 2, 0, 0));
}

// ---- Text ----

TEST(TMemoryGraphicText, HeadlessThereIsNoText) {
  // Installs no text layer for this scope; DrawText must then fail both for painting and for
  // DT_CALCRECT measuring, leaving the rectangle and the pixels as they were.
  testsupport::ScopedTextLayer none(nullptr);
  TMemoryGraphic g(8, 8, Color32Clear);
  TUIFont font;
  sRect r{{{1, 1, 5, 5}}};
  EXPECT_FALSE(g.DrawText(u"A", r, font, Color32Black, 0));
  EXPECT_FALSE(g.DrawText(u"A", r, font, Color32Black, DT_CALCRECT));
  EXPECT_EQ((std::array{r.x0, r.y0, r.x1, r.y1}), (std::array{1, 1, 5, 5}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(*g.Seek(x, y), Color32Clear);
}

// A text layer whose coverage is known: column x of the laid-out box has
// coverage x * 64 (255 from column 4), whatever the text.
class ColumnLayer final : public TUITextLayer {
 public:
  bool FontFamilyExists(std::u16string_view, uint8_t) const override { return true; }
  bool MeasureText(const TUIFont&, std::u16string_view Str, uint32_t Format,
                   sRect& Rect) const override {
    // Records the format it was given so tests can check which flags reach the layer.
    measuredFormat = Format;
    // Three pixels a character and seven high, from the rectangle's own top-left corner. Rect is
    // changed even when refusing, so a test can see whether DrawText measures into a copy of the
    // caller's rectangle.
    Rect.x1 = Rect.x0 + int32_t(Str.size()) * 3;
    Rect.y1 = Rect.y0 + 7;
    return !refuse;
  }
  bool RenderText(const TUIFont&, std::u16string_view, uint32_t Format, int32_t Width,
                  int32_t Height, std::vector<uint8_t>& Coverage) const override {
    // Recorded before the refusal check, so a refused render still shows what it was asked for.
    renderedFormat = Format;
    renderedWidth = Width;
    renderedHeight = Height;
    if (refuse) return false;
    // One byte per pixel, row-major, Width x Height.
    Coverage.assign(size_t(Width) * size_t(Height), 0);
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x)
        Coverage[size_t(y * Width + x)] = uint8_t(std::min(x * 64, 255));
    return true;
  }
  bool refuse = false;
  // Mutable because the overrides are const yet record their arguments.
  mutable uint32_t measuredFormat = 0, renderedFormat = 0;
  mutable int32_t renderedWidth = 0, renderedHeight = 0;
};

class TextLayerTest : public ::testing::Test {
 protected:
  ColumnLayer layer_;
  // Declared after layer_, so it is constructed once layer_ exists and destroyed before it.
  testsupport::ScopedTextLayer installed_{&layer_};
};

TEST_F(TextLayerTest, CoverageMixesTheColourThenTheRectangleIsOpaque) {
  const TColor32 ground = MakeColor32(10, 20, 30, 0);
  const TColor32 ink = MakeColor32(200, 100, 50, 7);  // its alpha plays no part
  struct Case {
    sRect r;
    int coverageShift;  // the layer's column under surface column x is x - shift
  };
  // The second rectangle sticks out left and below: the text is still laid
  // out in the whole of it.
  const Case cases[] = {{{{1, 1, 7, 4}}, 1}, {{{-2, 2, 5, 12}}, -2}};
  for (const Case& c : cases) {
    TMemoryGraphic g(8, 6, ground);
    sRect r = c.r;
    // The format reaches the layer unchanged and the full rectangle is rendered: 7 x 10 in the
    // second case, though only 5 columns and 4 rows lie on the surface, so the coverage column
    // under surface x is x - x0.
    ASSERT_TRUE(g.DrawText(u"Ab", r, TUIFont{}, ink, DT_SINGLELINE | DT_CENTER));
    EXPECT_EQ((std::array{r.x0, r.y0, r.x1, r.y1}),
              (std::array{c.r.x0, c.r.y0, c.r.x1, c.r.y1}));  // drawing does not move it
    EXPECT_EQ(layer_.renderedFormat, DT_SINGLELINE | DT_CENTER);
    EXPECT_EQ(layer_.renderedWidth, c.r.x1 - c.r.x0);
    EXPECT_EQ(layer_.renderedHeight, c.r.y1 - c.r.y0);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool in = x >= c.r.x0 && x < c.r.x1 && y >= c.r.y0 && y < c.r.y1;
        TColor32 want = ground;
        // Inside both the rectangle and the surface, each colour byte moves from ground toward ink
        // by that column's coverage and the alpha becomes 255; in the first case x = 2 is column
        // 1, weight 64 / 255.
        if (in) {
          const float a = float(std::min((x - c.coverageShift) * 64, 255)) / 255.0f;
          want = MakeColor32(LerpByteSingle(ground.b, ink.b, a), LerpByteSingle(ground.g, ink.g, a),
                             LerpByteSingle(ground.r, ink.r, a), 255);
        }
        EXPECT_EQ(*g.Seek(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST_F(TextLayerTest, MeasuringTouchesNoPixel) {
  TMemoryGraphic g(8, 6, Color32Clear);
  sRect r{{{2, 3, 2, 3}}};
  // Measuring grows the rectangle from its top-left by the layer's size, 4 characters x 3 = 12
  // wide and 7 high, so (2, 3) becomes (2, 3, 14, 10): wider than the 8 x 6 surface, since the
  // measure is not clipped.
  ASSERT_TRUE(g.DrawText(u"Abcd", r, TUIFont{}, Color32Black, DT_CALCRECT | DT_SINGLELINE));
  EXPECT_EQ((std::array{r.x0, r.y0, r.x1, r.y1}), (std::array{2, 3, 14, 10}));
  // DT_CALCRECT is taken off before the format reaches the layer.
  EXPECT_EQ(layer_.measuredFormat, DT_SINGLELINE);
  EXPECT_EQ(layer_.renderedWidth, 0);  // nothing rendered
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(*g.Seek(x, y), Color32Clear);
}

TEST_F(TextLayerTest, RefusalsLeaveEverything) {
  const sRect start{{{1, 1, 5, 5}}};
  struct Case {
    const char* what;
    sRect r;
    uint32_t format;
    bool refuse, prepared;
  };
  // Each case must return false and keep the caller's rectangle, and with pixels every pixel must
  // stay clear. The last three have a sized surface and a willing layer, so the rectangle alone is
  // refused: no width, wholly right of the 8-wide surface, or a span of 2^32 - 1 on each axis.
  const Case cases[] = {
      {"layer refuses to draw", start, 0, true, true},
      {"layer refuses to measure", start, DT_CALCRECT, true, true},
      {"no surface", start, 0, false, false},
      {"no surface, measuring", start, DT_CALCRECT, false, false},
      {"empty rectangle", {{{3, 3, 3, 6}}}, 0, false, true},
      {"outside the surface", {{{8, 0, 12, 4}}}, 0, false, true},
      {"absurdly large", {{{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}}, 0, false, true},
  };
  for (const Case& c : cases) {
    layer_.refuse = c.refuse;
    // Only a colour is given, so the surface has no pixels until SetSize.
    TMemoryGraphic g(Color32Clear);
    if (c.prepared) g.SetSize(8, 6);
    sRect r = c.r;
    EXPECT_FALSE(g.DrawText(u"A", r, TUIFont{}, Color32Black, c.format)) << c.what;
    EXPECT_EQ((std::array{r.x0, r.y0, r.x1, r.y1}), (std::array{c.r.x0, c.r.y0, c.r.x1, c.r.y1}))
        << c.what;
    // Surfaces without pixels have nothing to check, so the loop stops at once for them.
    for (int y = 0; c.prepared && y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(*g.Seek(x, y), Color32Clear) << c.what;
  }
}

}  // namespace
