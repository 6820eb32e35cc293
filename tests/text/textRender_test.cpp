#include "main/text/textRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "main/brush/channelTransfer.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/paintSlots.h"
#include "main/text/textGlyphs.h"
#include "tests/support/fakeFontEngine.h"
#include "tests/support/imageRows.h"

namespace {

// One character with synthetic metrics; image makes a coverage image of the
// size the rasteriser gives a black box (box + 3, lowest bit cleared) filled
// with value.
struct SChar {
  char16_t c = u'a';
  int32_t ascent = 0, descent = 0, internalLeading = 0;
  uint32_t boxX = 0, boxY = 0;
  int32_t originX = 0, originY = 0;
  int16_t incX = 0, incY = 0;
  int32_t kerning = 0, leading = 0;
  bool image = true;
  uint8_t value = 255;
  Cardinal colour = 0xFF000000u;
};

std::unique_ptr<TEditTextData> MakeEntry(const SChar& s) {
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = s.c;
  TFont font;
  font.Name = u"Synthetic";
  font.Size = 12;
  e->FFontData = std::make_unique<TFontData>(font);
  TEXTMETRICW& tm = e->FFontData->FTextInfo;
  tm.tmAscent = s.ascent;
  tm.tmDescent = s.descent;
  tm.tmInternalLeading = s.internalLeading;
  GLYPHMETRICS& gm = e->FFontData->FGlyphInfo;
  gm.gmBlackBoxX = s.boxX;
  gm.gmBlackBoxY = s.boxY;
  gm.gmptGlyphOrigin = POINT{s.originX, s.originY};
  gm.gmCellIncX = s.incX;
  gm.gmCellIncY = s.incY;
  e->FStyleData.kerning = s.kerning;
  e->FStyleData.leading = s.leading;
  e->FStyleData.color.all = s.colour;
  if (s.image && s.c != 13 && s.c != 10) {
    e->FMask = std::make_unique<TChannel>();
    EXPECT_TRUE(e->FMask->Resize(int32_t((s.boxX + 3) & ~1u), int32_t((s.boxY + 3) & ~1u)));
    e->FMask->PixelFill(s.value);
  }
  return e;
}

std::unique_ptr<TFontList> MakeList(const std::vector<SChar>& chars, bool vert = false,
                                    TTextAlignType align = taLeft) {
  auto list = std::make_unique<TFontList>();
  for (const SChar& s : chars) list->Add(MakeEntry(s));
  list->FVert = vert;
  list->FAlign = align;
  return list;
}

SChar Break(char16_t c, int32_t ascent = 0, int32_t leading = 0) {
  SChar s;
  s.c = c;
  s.ascent = ascent;
  s.leading = leading;
  s.image = false;
  return s;
}

// A plain glyph: 8 x 8 black box, origin (0, 8), advancing by inc.
SChar Glyph(int16_t inc, uint8_t value = 255) {
  SChar s;
  s.boxX = 8;
  s.boxY = 8;
  s.originY = 8;
  s.incX = inc;
  s.incY = inc;
  s.ascent = 10;
  s.value = value;
  return s;
}

// The box of the nonzero pixels of a channel; w = 0 when there are none.
sBox Covered(const TChannel& ch) {
  int32_t x0 = ch.Width(), y0 = ch.Height(), x1 = -1, y1 = -1;
  for (int32_t y = 0; y < ch.Height(); ++y)
    for (int32_t x = 0; x < ch.Width(); ++x)
      if (ch.getColor(x, y) != 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return sBox{{{0, 0, 0, 0}}};
  return sBox{{{x0, y0, x1 - x0 + 1, y1 - y0 + 1}}};
}

// Where each character's image lands: drawn alone into a cleared channel.
std::vector<sBox> Placements(const TFontList& list, TPoint origin, int32_t w = 400,
                             int32_t h = 300) {
  std::vector<sBox> out;
  for (int32_t k = 0; k < list.Count(); ++k) {
    TFontList one;
    one.FVert = list.FVert;
    one.FAlign = list.FAlign;
    for (int32_t i = 0; i < list.Count(); ++i) {
      auto e = std::make_unique<TEditTextData>();
      (void)e->copy(*list.GetItem(i));
      if (i != k && e->FMask) e->FMask->PixelFill(0);
      one.Add(std::move(e));
    }
    TChannel ch(w, h);
    ch.PixelFill(0);
    sRect r{origin.x, origin.y, origin.x, origin.y};
    EXPECT_TRUE(DrawTextLayerMask(one, origin, r, &ch));
    out.push_back(Covered(ch));
  }
  return out;
}

TEST(TextLayout, GlyphsLandWhereTheirMetricsPutThem) {
  // Horizontal: origin (1, 9), box 7 x 4 (image 10 x 6), pen (40, 60).
  SChar h;
  h.boxX = 7;
  h.boxY = 4;
  h.originX = 1;
  h.originY = 9;
  h.incX = 9;
  auto horizOwner = MakeList({h});
  TFontList& horiz = *horizOwner;
  const std::vector<sBox> hp = Placements(horiz, TPoint{40, 60});
  EXPECT_EQ(hp[0].x, 41);
  EXPECT_EQ(hp[0].y, 50);
  EXPECT_EQ(hp[0].w, 10);
  EXPECT_EQ(hp[0].h, 6);
  sRect r{40, 60, 0, 0};
  ASSERT_TRUE(CalcTextLayerRect(horiz, TPoint{40, 60}, r));
  // The advance (9) is less than the image width (10).
  EXPECT_EQ(r.x0, 40);
  EXPECT_EQ(r.y0, 50);
  EXPECT_EQ(r.x1, 51);
  EXPECT_EQ(r.y1, 60);

  // Vertical: the column is 24 wide (an imageless character of cell 24 in
  // it), this character's cell 20, origin (2, -3), box 16 x 16, pen (200, 10).
  SChar v;
  v.boxX = 16;
  v.boxY = 16;
  v.originX = 2;
  v.originY = -3;
  v.ascent = 20;
  v.incY = 22;
  SChar wide = Break(u'b', 24);
  wide.c = u'b';
  auto vertOwner = MakeList({v, wide}, true);
  TFontList& vert = *vertOwner;
  const std::vector<sBox> vp = Placements(vert, TPoint{200, 10});
  EXPECT_EQ(vp[0].x, 181);
  EXPECT_EQ(vp[0].y, 11);
  EXPECT_EQ(vp[0].w, 18);
  EXPECT_EQ(vp[1].w, 0);
  ASSERT_TRUE(CalcTextLayerRect(vert, TPoint{200, 10}, r));
  EXPECT_EQ(r.x0, 181);
  EXPECT_EQ(r.y0, 10);
  EXPECT_EQ(r.x1, 200);
  EXPECT_EQ(r.y1, 11 + 22);
}

TEST(TextLayout, LinesStepByDescentNextCellAndLeading) {
  SChar a = Glyph(10);
  a.descent = 7;
  SChar b = Glyph(10);
  b.ascent = 20;
  struct SCase {
    const char* what;
    std::vector<SChar> chars;
    bool vert;
    int32_t dx, dy;  // of the last character from the first
  } cases[] = {
      // descent 7 + next ascent 20 + leading 4.
      {"one break", {a, Break(13), Break(10, 0, 4), b}, false, 0, 31},
      // The empty line is as high as its 10 (12); the leading counts twice.
      {"two breaks", {a, Break(13), Break(10, 12, 4), Break(13), Break(10, 0, 4), b}, false, 0,
       7 + 12 + 4 + 20 + 4},
      // Vertical: the next column lies the column width (10, a's cell) plus
      // the largest internal leading (3) plus the leading (4) to the left;
      // both cells are centred in their columns.
      {"next column", {[&] { SChar s = Glyph(10); s.internalLeading = 3; s.ascent = 13; return s; }(),
                       Break(13), Break(10, 0, 4), [&] { SChar s = Glyph(10); s.ascent = 10; return s; }()},
       true, -(10 + 3 + 4), 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<sBox> p = Placements(*MakeList(c.chars, c.vert), TPoint{200, 60});
    EXPECT_EQ(p.back().x - p.front().x, c.dx);
    EXPECT_EQ(p.back().y - p.front().y, c.dy);
  }
}

TEST(TextLayout, LineMeasures) {
  // "ab\r\n\r\ncd" with advances 10, 20, 30, 40; b kerns -25.
  SChar a = Glyph(10), b = Glyph(20), c = Glyph(30), d = Glyph(40);
  b.kerning = -25;
  a.ascent = 11;
  b.ascent = 14;
  c.ascent = 9;
  d.ascent = 16;
  auto listOwner = MakeList({a, b, Break(13, 5), Break(10, 6), Break(13, 7), Break(10, 8), c, d});
  TFontList& list = *listOwner;
  struct {
    int32_t index, start, end, width, advance;
  } lines[] = {
      // pen 10, 30, then -> 5 after the kerning: lowest 0, highest 30.
      {0, 0, 1, 30, 30}, {1, 0, 1, 30, 30}, {2, 0, 1, 30, 30},
      // The 10 begins the empty line after it.
      {3, 4, 3, 0, 0},   {4, 4, 3, 0, 0},   {5, 6, 7, 70, 70}, {7, 6, 7, 70, 70},
      {8, 6, 7, 70, 70},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(l.index);
    EXPECT_EQ(LineStartIndex(list, l.index), l.start);
    EXPECT_EQ(LineEndIndex(list, l.index), l.end);
    EXPECT_EQ(LineExtent(list, l.index).width, l.width);
    EXPECT_EQ(LineExtent(list, l.index).advance, l.advance);
  }
  EXPECT_EQ(MaxLineWidth(list), 70);
  // A kerning pulling the pen before the start widens the line.
  auto backOwner = MakeList({[] { SChar s = Glyph(10); s.kerning = -15; return s; }()});
  TFontList& back = *backOwner;
  EXPECT_EQ(LineExtent(back, 0).width, 15);
  EXPECT_EQ(LineExtent(back, 0).advance, 10);

  int32_t height = -1;
  EXPECT_TRUE(NextLineHeight(list, 3, height));
  EXPECT_EQ(height, 6);  // empty line: the 10's own cell
  EXPECT_TRUE(NextLineHeight(list, 5, height));
  EXPECT_EQ(height, 16);
  // A 10 at the end measures nothing and keeps the value.
  auto trailingOwner = MakeList({a, Break(13), Break(10, 30)});
  TFontList& trailing = *trailingOwner;
  EXPECT_FALSE(NextLineHeight(trailing, 2, height));
  EXPECT_EQ(height, 16);
  EXPECT_FALSE(NextLineHeight(trailing, 7, height));

  int32_t width = -1;
  EXPECT_TRUE(FirstColumnWidth(list, width));
  EXPECT_EQ(width, 14);
  EXPECT_TRUE(FirstColumnWidth(*MakeList({Break(13, 7), Break(10, 9), a}), width));
  EXPECT_EQ(width, 7);
  EXPECT_FALSE(FirstColumnWidth(TFontList{}, width));
  EXPECT_EQ(width, 0);
}

TEST(TextLayout, AlignmentOffsets) {
  auto line = [](std::vector<int16_t> advances) {
    std::vector<SChar> v;
    for (int16_t a : advances) v.push_back(Glyph(a));
    return v;
  };
  auto join = [](std::vector<SChar> x, const std::vector<SChar>& y) {
    x.push_back(Break(13));
    x.push_back(Break(10));
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  struct {
    const char* what;
    std::vector<SChar> chars;
    TTextAlignType align;
    int32_t first, second;  // the offsets of the two lines
  } cases[] = {
      {"centre 81 / 30", join(line({81}), line({30})), taCenter, 40, 15},
      {"centre 100 / 60", join(line({60, 40}), line({60})), taCenter, 50, 30},
      {"right", join(line({60, 40}), line({60})), taRight, 100, 60},
      {"left", join(line({60, 40}), line({60})), taLeft, 0, 0},
      // Wider than 65535 pixels: 90000 and 10.
      {"centre, wide", join(line({30000, 30000, 30000}), line({10})), taCenter, 45000, 5},
      {"right, wide", join(line({30000, 30000, 30000}), line({10})), taRight, 90000, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto listOwner = MakeList(c.chars, false, c.align);
    TFontList& list = *listOwner;
    EXPECT_EQ(AlignOffset(list, 0), c.first);
    EXPECT_EQ(AlignOffset(list, list.Count() - 1), c.second);
  }
  // The walk puts a centred line's middle on the origin.
  auto centredOwner = MakeList(join(line({60, 40}), line({60})), false, taCenter);
  TFontList& centred = *centredOwner;
  const std::vector<sBox> p = Placements(centred, TPoint{200, 60});
  EXPECT_EQ(p[0].x, 200 - 50 - 1 + 1);
  EXPECT_EQ(p[4].x, 200 - 30 - 1 + 1);
  // A right-aligned vertical column ends at the origin.
  auto upOwner = MakeList(line({20, 30}), true, taRight);
  TFontList& up = *upOwner;
  const std::vector<sBox> q = Placements(up, TPoint{200, 100});
  EXPECT_EQ(q[0].y, 100 - 50 - 8 - 2);
  EXPECT_EQ(q[1].y, 100 - 30 - 8 - 2);
}

TEST(TextLayout, EdgeCases) {
  // An empty list: the start point's empty rectangle, nothing drawn, in both
  // directions.
  for (bool vert : {false, true}) {
    TFontList empty;
    empty.FVert = vert;
    TChannel ch(8, 8);
    ch.PixelFill(0);
    sRect r{5, 6, 99, 99};
    EXPECT_TRUE(DrawTextLayerMask(empty, TPoint{5, 6}, r, &ch));
    EXPECT_EQ(r.x0, 5);
    EXPECT_EQ(r.y0, 6);
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.y1, 6);
    EXPECT_EQ(Covered(ch).w, 0);
  }
  // A trailing line break moves to a new line but draws nothing there.
  const SChar a = Glyph(10);
  sRect one{0, 0, 0, 0}, withBreak{0, 0, 0, 0};
  ASSERT_TRUE(CalcTextLayerRect(*MakeList({a}), TPoint{50, 50}, one));
  ASSERT_TRUE(CalcTextLayerRect(*MakeList({a, Break(13, 30), Break(10, 30, 9)}), TPoint{50, 50},
                                withBreak));
  EXPECT_EQ(withBreak.x0, one.x0);
  EXPECT_EQ(withBreak.y0, one.y0);
  EXPECT_EQ(withBreak.x1, one.x1);
  EXPECT_EQ(withBreak.y1, one.y1);
  // Negative kerning narrows the next advance; the rectangle adds a
  // positive kerning on the right, never a negative one.
  SChar k = Glyph(20);
  k.kerning = -6;
  const std::vector<sBox> p = Placements(*MakeList({k, a}), TPoint{50, 50});
  EXPECT_EQ(p[1].x - p[0].x, 14);
  sRect kr{0, 0, 0, 0};
  ASSERT_TRUE(CalcTextLayerRect(*MakeList({k}), TPoint{50, 50}, kr));
  EXPECT_EQ(kr.x1, 50 + 20);
  k.kerning = 6;
  ASSERT_TRUE(CalcTextLayerRect(*MakeList({k}), TPoint{50, 50}, kr));
  EXPECT_EQ(kr.x1, 50 + 20 + 6);
  // A character without a coverage image is neither drawn nor stepped over.
  SChar none = Glyph(30);
  none.image = false;
  const std::vector<sBox> q = Placements(*MakeList({a, none, a}), TPoint{50, 50});
  EXPECT_EQ(q[2].x - q[0].x, 10);
  // A character outside the target still grows the rectangle.
  TChannel small(4, 4);
  small.PixelFill(0);
  sRect far{300, 300, 0, 0};
  ASSERT_TRUE(DrawTextLayerMask(*MakeList({a}), TPoint{300, 300}, far, &small));
  EXPECT_EQ(far.x1, 310);
  EXPECT_EQ(Covered(small).w, 0);
}

// The colours through the plain writer: what a direct blend with it gives.
TEST(TextLayout, ColourDrawingIsThePlainWritersBlendClippedAtTheEdges) {
  SChar s;
  s.boxX = 9;
  s.boxY = 7;
  s.originY = 7;
  s.incX = 12;
  s.colour = 0xFF3366CCu;
  SChar t = s;
  t.colour = 0x80FF0000u;
  auto listOwner = MakeList({s, t, s});
  TFontList& list = *listOwner;
  // Graded coverage so the mix is seen at every level.
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChannel& m = *list.GetItem(i)->FMask;
    for (int32_t y = 0; y < m.Height(); ++y)
      for (int32_t x = 0; x < m.Width(); ++x) *m.seek(x, y) = uint8_t((x * 37 + y * 91 + i) & 255);
  }
  // The first character sticks out on the left and top, the last on the
  // right.
  const TPoint origin{-3, 5};
  TMTC image;
  ASSERT_TRUE(image.Resize(30, 12));
  image.PixelFill(0x40102030u);
  TMTC expected;
  ASSERT_TRUE(expected.Resize(30, 12));
  expected.PixelFill(0x40102030u);
  // Positions by the walk's rule: x = pen + origin.x - 1 + (W - box) div 2,
  // y = pen + 1 - origin.y - (H - box).
  {
    ScopedPixelMix32 over(&MixPixelAlphaOver);
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TEditTextData& e = *list.GetItem(i);
      const TPoint at{origin.x + 12 * i - 1 + 1, origin.y + 1 - 7 - 3};
      (void)BlendChannelToImage(expected, *e.FMask, at, true, false, 255, e.FStyleData.color.all,
                                sBox{{{0, 0, e.FMask->Width(), e.FMask->Height()}}});
    }
  }
  // A stroke's masking writer and the alpha-keeping mix are installed; the
  // text draws "over" through the plain writer all the same and puts both
  // back.
  SetStrokePixelWriter32(&PutPixel32Mask);
  SetCurrentPixelMix32(&PixelPutCoverage);
  const fptrImagePixelPut hook = GetImagePixelPutProc();
  sRect r{origin.x, origin.y, 0, 0};
  ASSERT_TRUE(DrawTextLayerImage(list, origin, r, &image));
  EXPECT_EQ(GetStrokePixelWriter32(), &PutPixel32Mask);
  EXPECT_EQ(GetImagePixelPutProc(), hook);
  EXPECT_EQ(GetCurrentPixelMix32(), &PixelPutCoverage);
  ResetStrokePixelWriters();
  ASSERT_TRUE(testsupport::SameImage(image, expected));
  EXPECT_NE(image.getColor(0, 0), 0x40102030u);
  // "Over" raises the alpha of a transparent image to the coverage.
  TMTC clear;
  ASSERT_TRUE(clear.Resize(30, 12));
  clear.PixelFill(0x00FFFFFFu);
  sRect c{origin.x, origin.y, 0, 0};
  ASSERT_TRUE(DrawTextLayerImage(list, origin, c, &clear));
  // Pixel (5, 3) is the first character's coverage (8, 7): 165.
  EXPECT_EQ(clear.getColor(5, 3) >> 24, 165u);
  EXPECT_EQ(clear.getColor(29, 11) >> 24, 0u);
  EXPECT_EQ(r.x0, -3);
  EXPECT_EQ(r.y0, -4);
  EXPECT_EQ(r.x1, -3 + 24 + 12);
  EXPECT_EQ(r.y1, 6);
}

TEST(TextLayout, CoverageDrawingKeepsTheLargerValue) {
  SChar s = Glyph(10, 120);
  auto listOwner = MakeList({s});
  TFontList& list = *listOwner;
  TChannel ch(20, 20);
  ch.PixelFill(0);
  (void)ch.fillBox(0, 0, 20, 5, 200);
  (void)ch.fillBox(0, 5, 20, 15, 60);
  sRect r{2, 12, 0, 0};
  ASSERT_TRUE(DrawTextLayerMask(list, TPoint{2, 12}, r, &ch));
  // The image (10 x 10) lands at (2 - 1 + 1, 12 + 1 - 8 - 2) = (2, 3).
  EXPECT_EQ(ch.getColor(3, 3), 200);
  EXPECT_EQ(ch.getColor(3, 5), 120);
  EXPECT_EQ(ch.getColor(11, 12), 120);
  EXPECT_EQ(ch.getColor(12, 12), 60);
  EXPECT_EQ(ch.getColor(1, 6), 60);
  // No channel only measures.
  sRect m{2, 12, 0, 0};
  EXPECT_TRUE(DrawTextLayerMask(list, TPoint{2, 12}, m, nullptr));
  EXPECT_EQ(m.x0, r.x0);
  EXPECT_EQ(m.y1, r.y1);
}

TEST(TextScale, SizesFactorsAndHalving) {
  struct {
    float sx, sy;
    int32_t size, expected;
  } cases[] = {
      {0.5f, 1.2f, 40, 20},  // 0.5 lies farther from 1
      {2.0f, 2.0f, 600, 999},
      {1.5f, 0.8f, 13, 20},  // 19.5 rounds up
      {0.01f, 0.01f, 30, 1}, // would vanish at 0 points
      {1.0f, 1.0f, 17, 17},
      {1.25f, 0.75f, 10, 8},  // a tie takes the y ratio: 7.5 + 0.5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    auto listOwner = MakeList({Glyph(10)});
    TFontList& list = *listOwner;
    list.GetItem(0)->FFontData->FFont->Size = c.size;
    (void)ScaleTextList(&list, c.sx, c.sy, false);
    EXPECT_EQ(list.GetItem(0)->FFontData->FFont->Size, c.expected);
  }

  // Ratios that are not finite or positive change nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct {
    float sx, sy;
  } refused[] = {{nan, 1.0f}, {2.0f, nan}, {inf, 1.0f}, {1.0f, -inf}, {0.0f, 1.0f}, {-2.0f, 1.0f}};
  for (const auto& c : refused) {
    auto listOwner = MakeList({[] { SChar s = Glyph(10); s.kerning = -3; return s; }()});
    TFontList& list = *listOwner;
    EXPECT_FALSE(ScaleTextList(&list, c.sx, c.sy, true));
    EXPECT_EQ(list.GetItem(0)->FFontData->FFont->Size, 12);
    EXPECT_EQ(list.GetItem(0)->FStyleData.kerning, -3);
  }
  EXPECT_FALSE(ScaleTextList(nullptr, 2.0f, 2.0f, true));
  TFontList empty;
  EXPECT_TRUE(ScaleTextList(&empty, 2.0f, 2.0f, true));

  // Halving rounds towards zero whatever the factor; the 13 and 10 are
  // rescaled too.
  SChar k = Glyph(10);
  k.kerning = -3;
  k.leading = 5;
  SChar lf = Break(10, 0, 7);
  auto listOwner = MakeList({k, Break(13), lf});
  TFontList& list = *listOwner;
  (void)ScaleTextList(&list, 1.0f, 1.0f, true);
  EXPECT_EQ(list.GetItem(0)->FStyleData.kerning, -1);
  EXPECT_EQ(list.GetItem(0)->FStyleData.leading, 2);
  EXPECT_EQ(list.GetItem(2)->FStyleData.leading, 3);
  (void)ScaleTextList(&list, 2.0f, 1.0f, false);
  EXPECT_EQ(list.GetItem(0)->FStyleData.kerning, -1);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(list.GetItem(i)->FFontData->FFont->Size, 24);
}

// Every entry is measured again in its new size; one that cannot be keeps the
// metrics it had and the call says so.
TEST(TextScale, EntriesAreMeasuredAgainOrKeepTheirMetrics) {
  // The fake engine measures every font (ascent 10, black box 3 wide) or
  // none.
  for (const bool measures : {true, false}) {
    testsupport::TFakeFontEngine engine;
    engine.measures = measures;
    TScopedFontEngine scoped(engine);
    SChar s = Glyph(10);
    s.ascent = 77;
    auto listOwner = MakeList({s});
    TFontList& list = *listOwner;
    const bool ok = ScaleTextList(&list, 2.0f, 2.0f, false);
    const TFont& font = *list.GetItem(0)->FFontData->FFont;
    EXPECT_EQ(font.Size, 24);
    TEXTMETRICW tm{};
    GLYPHMETRICS gm{};
    const bool measurable =
        MeasureCharText(font, u'a', false, tm) && MeasureCharGlyph(font, u'a', false, gm);
    EXPECT_EQ(measurable, measures);
    EXPECT_EQ(ok, measurable);
    if (measurable) {
      EXPECT_EQ(list.GetItem(0)->FFontData->FTextInfo.tmAscent, tm.tmAscent);
      EXPECT_EQ(list.GetItem(0)->FFontData->FGlyphInfo.gmBlackBoxX, gm.gmBlackBoxX);
      EXPECT_EQ(tm.tmAscent, 10);
      EXPECT_EQ(gm.gmBlackBoxX, 3u);
    } else {
      EXPECT_EQ(list.GetItem(0)->FFontData->FTextInfo.tmAscent, 77);
      EXPECT_EQ(list.GetItem(0)->FFontData->FGlyphInfo.gmBlackBoxX, 8u);
    }
  }
}

}  // namespace
