#include "main/text/textEditorGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "main/fonts/fontEngine.h"
#include "main/raster/tmtc.h"
#include "main/text/textGlyphs.h"
#include "main/text/textRender.h"
#include "tests/support/fakeFontEngine.h"
#include "tests/support/rectOperators.h"

namespace {

// One character of a test text, measured by the fake font engine at its
// point size (ascent s, descent s / 4, internal leading s / 5, advance
// s * 3 / 5 across and s down).
struct SCh {
  char16_t c = u'a';
  int32_t size = 20;
  int32_t kerning = 0;
  int32_t leading = 0;
  bool select = false;
};

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

std::vector<SCh> Chars(std::u16string_view text, int32_t size = 20) {
  std::vector<SCh> out;
  for (char16_t c : text)
    out.push_back(SCh{c, size});
  return out;
}

bool BetweenBreak(const TFontList& list, int32_t index) {
  return index > 0 && index < list.Count() && list.GetItem(index - 1)->FCharacter == CR &&
         list.GetItem(index)->FCharacter == LF;
}

class TextEditorGeometry : public ::testing::Test {
 protected:
  TextEditorGeometry() { engine.sizedMetrics = true; }

  // Measured as the editor measures a typed character, glyphs built, and
  // the coverage images filled so that a drawn glyph shows its whole image.
  std::unique_ptr<TFontList> Make(const std::vector<SCh>& chars, bool vert,
                                  TTextAlignType align = taLeft) {
    auto list = std::make_unique<TFontList>();
    list->FVert = vert;
    list->FAlign = align;
    for (const SCh& s : chars) {
      auto e = std::make_unique<TEditTextData>();
      e->FCharacter = s.c;
      e->FFontData = std::make_unique<TFontData>(Font(s.size));
      EXPECT_TRUE(MeasureCharText(*e->FFontData->FFont, s.c, vert, e->FFontData->FTextInfo));
      EXPECT_TRUE(MeasureCharGlyph(*e->FFontData->FFont, s.c, vert, e->FFontData->FGlyphInfo));
      e->FStyleData.kerning = s.kerning;
      e->FStyleData.leading = s.leading;
      e->FStyleData.color.all = 0xFF000000u;
      e->FIsSelect = s.select;
      list->Add(std::move(e));
    }
    EXPECT_TRUE(BuildCharGlyphs(list.get(), 0, list->Count(), false));
    for (int32_t i = 0; i < list->Count(); ++i)
      if (TChannel* m = list->GetItem(i)->FMask.get()) m->PixelFill(255);
    return list;
  }

  static TFont Font(int32_t size) {
    TFont f;
    f.Name = u"Fake";
    f.Charset = 1;
    f.Size = size;
    return f;
  }

  SEditorGeometry Geom(const TFontList& list, TPoint origin = kOrigin) {
    SEditorFontCell cell;
    EXPECT_TRUE(MeasureEditorFontCell(Font(20), list.FVert, cell));
    return SEditorGeometry{list, origin, cell};
  }

  static constexpr TPoint kOrigin{100, 200};
  testsupport::TFakeFontEngine engine;
  TScopedFontEngine scoped{engine};
};

// Three lines: a (20 points) and b (30 points); an empty line; c (kerning 2),
// d and e. The first 10 has a leading of 3.
//   index: 0 a, 1 b, 2 13, 3 10, 4 13, 5 10, 6 c, 7 d, 8 e
// Across: 20 points advance 12, 30 points 18; lines 30, 0 and 38 wide.
// Down: 20 points advance 20 and make cells 21 wide, 30 points 30 and 31;
// columns 50, 0 and 62 long.
std::vector<SCh> Sample() {
  std::vector<SCh> s = Chars(u"ab\r\n\r\ncde");
  s[1].size = 30;
  s[3].leading = 3;
  s[6].kerning = 2;
  return s;
}

struct SCaretRow {
  bool vert;
  TTextAlignType align;
  std::array<TPoint, 10> points;
};

// Horizontal: baselines 200, 230 (200 + descent 7 + height 20 + leading 3)
// and 255 (230 + 5 + 20). Centred lines start at 100 - (19 - (38 - w) div 2):
// 85, 100, 81; right-aligned ones end at 100.
// Vertical: columns from the left edges 69 (100 - 31), 39 (69 - internal
// leading 6 - height 21 - leading 3) and 14 (39 - 4 - 21); centred columns
// start at 200 - (31 - (62 - h) div 2): 175, 200, 169.
const SCaretRow kCaretRows[] = {
    {false,
     taLeft,
     {{{100, 200},
       {112, 200},
       {130, 200},
       {130, 200},
       {100, 230},
       {100, 230},
       {100, 255},
       {114, 255},
       {126, 255},
       {138, 255}}}},
    {false,
     taCenter,
     {{{85, 200},
       {97, 200},
       {115, 200},
       {115, 200},
       {100, 230},
       {100, 230},
       {81, 255},
       {95, 255},
       {107, 255},
       {119, 255}}}},
    {false,
     taRight,
     {{{70, 200},
       {82, 200},
       {100, 200},
       {100, 200},
       {100, 230},
       {100, 230},
       {62, 255},
       {76, 255},
       {88, 255},
       {100, 255}}}},
    {true,
     taLeft,
     {{{69, 200},
       {69, 220},
       {69, 250},
       {69, 250},
       {39, 200},
       {39, 200},
       {14, 200},
       {14, 222},
       {14, 242},
       {14, 262}}}},
    {true,
     taCenter,
     {{{69, 175},
       {69, 195},
       {69, 225},
       {69, 225},
       {39, 200},
       {39, 200},
       {14, 169},
       {14, 191},
       {14, 211},
       {14, 231}}}},
    {true,
     taRight,
     {{{69, 150},
       {69, 170},
       {69, 200},
       {69, 200},
       {39, 200},
       {39, 200},
       {14, 138},
       {14, 160},
       {14, 180},
       {14, 200}}}},
};

TEST_F(TextEditorGeometry, CaretPointOfEveryIndex) {
  for (const SCaretRow& row : kCaretRows) {
    auto list = Make(Sample(), row.vert, row.align);
    const SEditorGeometry g = Geom(*list);
    for (int32_t i = 0; i < 10; ++i)
      EXPECT_EQ(EditorCaretPoint(g, i), row.points[size_t(i)])
          << "vert " << row.vert << " align " << int(row.align) << " index " << i;
    // Outside the text: its start and its end.
    EXPECT_EQ(EditorCaretPoint(g, -5), row.points[0]);
    EXPECT_EQ(EditorCaretPoint(g, 99), row.points[9]);
  }
}

// The box a glyph's image is drawn in by the document's text drawing when it
// is the only character with pixels.
sBox DrawnBox(const TFontList& list, int32_t k, TPoint origin) {
  TFontList one;
  one.copyAll(&list);
  for (int32_t i = 0; i < one.Count(); ++i)
    if (i != k && one.GetItem(i)->FMask) one.GetItem(i)->FMask->PixelFill(0);
  TMTC image;
  EXPECT_TRUE(image.Resize(320, 320));
  image.PixelFill(0);
  sRect r{origin.x, origin.y, origin.x, origin.y};
  EXPECT_TRUE(DrawTextLayerImage(one, origin, r, &image));
  int32_t x0 = 320, y0 = 320, x1 = -1, y1 = -1;
  for (int32_t y = 0; y < 320; ++y)
    for (int32_t x = 0; x < 320; ++x)
      if ((image.getColor(x, y) >> 24) != 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return sBox{{{0, 0, 0, 0}}};
  return sBox{{{x0, y0, x1 - x0 + 1, y1 - y0 + 1}}};
}

// Every glyph is drawn where its caret point says: the glyph's offsets from
// its pen (and, vertically, its centring in the column of the caret's line
// height) give exactly the drawn image.
TEST_F(TextEditorGeometry, CaretPointsAreWhereTheGlyphsAreDrawn) {
  for (const SCaretRow& row : kCaretRows) {
    auto list = Make(Sample(), row.vert, row.align);
    const SEditorGeometry g = Geom(*list);
    for (int32_t i = 0; i < list->Count(); ++i) {
      const TEditTextData& e = *list->GetItem(i);
      if (e.FCharacter == CR || e.FCharacter == LF) continue;
      const GLYPHMETRICS& gm = e.FFontData->FGlyphInfo;
      const int32_t w = e.FMask->Width(), h = e.FMask->Height();
      const TPoint pen = EditorCaretPoint(g, i);
      TPoint expected{};
      if (row.vert) {
        SEditorLineMetrics m;
        ASSERT_TRUE(EditorLineMetrics(g, i, m));
        const int32_t cell = list->getFontSize(i).y;
        expected = TPoint{pen.x + (m.height - cell) / 2 + gm.gmptGlyphOrigin.x +
                              (w - int32_t(gm.gmBlackBoxX)) / 2,
                          pen.y - gm.gmptGlyphOrigin.y - (h - int32_t(gm.gmBlackBoxY))};
      } else {
        expected = TPoint{pen.x + gm.gmptGlyphOrigin.x - 1 + (w - int32_t(gm.gmBlackBoxX)) / 2,
                          pen.y + 1 - gm.gmptGlyphOrigin.y - (h - int32_t(gm.gmBlackBoxY))};
      }
      const sBox drawn = DrawnBox(*list, i, kOrigin);
      EXPECT_EQ((TPoint{drawn.x, drawn.y}), expected)
          << "vert " << row.vert << " align " << int(row.align) << " index " << i;
      EXPECT_EQ(drawn.w, w);
      EXPECT_EQ(drawn.h, h);
    }
  }
}

struct SHitRow {
  const char* what;
  TPoint click;
  int32_t index;
};

TEST_F(TextEditorGeometry, HitTestHorizontal) {
  // Rows reach down to 207 (line 0: descent 7), 235 (the empty line) and
  // 260 (line 2); c spans 100 to 114 (advance 12, kerning 2).
  const SHitRow rows[] = {
      {"left half of a", {106, 195}, 0},
      {"right half of a", {107, 195}, 1},
      {"right of line 0's end, within its height", {200, 190}, 2},
      {"right of line 0's end, at the top of b", {200, 171}, 2},
      {"right of line 0's end, above the text", {200, 100}, 2},
      {"line 0's lowest row", {105, 207}, 0},
      {"just below line 0: the empty line", {105, 208}, 4},
      {"the empty line, far right", {300, 225}, 4},
      {"left of line 2", {0, 250}, 6},
      {"left half of c", {106, 250}, 6},
      {"right half of c", {107, 250}, 7},
      {"the kerning after c", {113, 250}, 7},
      {"left half of d", {114, 250}, 7},
      {"right of the last line's end", {300, 250}, 9},
      {"below the last line", {110, 400}, 9},
  };
  auto list = Make(Sample(), false);
  const SEditorGeometry g = Geom(*list);
  for (const SHitRow& row : rows) {
    SEditorCaret caret;
    ASSERT_TRUE(EditorHitTest(g, row.click, caret)) << row.what;
    EXPECT_EQ(caret.index, row.index) << row.what;
    EXPECT_EQ(caret.point, EditorCaretPoint(g, row.index)) << row.what;
  }
}

TEST_F(TextEditorGeometry, HitTestVertical) {
  // Columns from the left edges 69 (31 wide), 39 and 14 (21 wide); c spans
  // 200 to 222 down the last column.
  const SHitRow rows[] = {
      {"upper half of a", {80, 210}, 0},
      {"lower half of a", {80, 211}, 1},
      {"below column 0's end", {80, 290}, 2},
      {"below column 0's end, right of the text", {150, 290}, 2},
      {"the empty column", {45, 300}, 4},
      {"the empty column, at its left edge", {39, 200}, 4},
      {"above column 2", {20, 0}, 6},
      {"upper half of c", {20, 210}, 6},
      {"lower half of c", {20, 211}, 7},
      {"the kerning after c", {20, 221}, 7},
      {"below the last column's end", {20, 290}, 9},
      {"left of every column", {0, 210}, 9},
  };
  auto list = Make(Sample(), true);
  const SEditorGeometry g = Geom(*list);
  for (const SHitRow& row : rows) {
    SEditorCaret caret;
    ASSERT_TRUE(EditorHitTest(g, row.click, caret)) << row.what;
    EXPECT_EQ(caret.index, row.index) << row.what;
    EXPECT_EQ(caret.point, EditorCaretPoint(g, row.index)) << row.what;
  }
}

TEST_F(TextEditorGeometry, AClickBesideACentredLineGoesToItsNearEnd) {
  // Line 2 (38 wide) is the widest; line 0 (30 wide) starts at 85.
  auto horiz = Make(Sample(), false, taCenter);
  const SEditorGeometry h = Geom(*horiz);
  SEditorCaret caret;
  ASSERT_TRUE(EditorHitTest(h, TPoint{84, 195}, caret));
  EXPECT_EQ(caret.index, 0);
  EXPECT_EQ(caret.point, (TPoint{85, 200}));
  ASSERT_TRUE(EditorHitTest(h, TPoint{-1000, 250}, caret));
  EXPECT_EQ(caret.index, 6);
  EXPECT_EQ(caret.point, (TPoint{81, 255}));
  // Column 0 (50 long) starts at 175.
  auto vert = Make(Sample(), true, taCenter);
  const SEditorGeometry v = Geom(*vert);
  ASSERT_TRUE(EditorHitTest(v, TPoint{80, 170}, caret));
  EXPECT_EQ(caret.index, 0);
  EXPECT_EQ(caret.point, (TPoint{69, 175}));
  ASSERT_TRUE(EditorHitTest(v, TPoint{20, -1000}, caret));
  EXPECT_EQ(caret.index, 6);
}

// A text ending with a line break reaches into its empty last line: the
// display rectangle holds it and a press there goes after the final 10.
TEST_F(TextEditorGeometry, TextEndingWithALineBreak) {
  struct SRow {
    bool vert;
    sRect display;
    TPoint click;
    TPoint end;
  };
  // Horizontal: a and b on baseline 200 (ascent 20, descent 5), the 13 at
  // 124, the last line's baseline at 200 + 5 + 20 = 225.
  // Vertical: column 0 from 79 to 100, a and b from 200 to 240, the 13 at
  // 240; the last column's left edge at 79 - 4 - 21 = 54, its right at 75.
  const SRow rows[] = {
      {false, sRect{100, 180, 125, 230}, TPoint{100, 229}, TPoint{100, 225}},
      {true, sRect{49, 200, 100, 241}, TPoint{55, 200}, TPoint{54, 200}},
  };
  for (const SRow& row : rows) {
    auto list = Make(Chars(u"ab\r\n"), row.vert);
    const SEditorGeometry g = Geom(*list);
    const sRect display = EditorDisplayRect(g);
    EXPECT_EQ(display, row.display) << row.vert;
    EXPECT_TRUE(row.click.x >= display.x0 && row.click.x < display.x1 &&
                row.click.y >= display.y0 && row.click.y < display.y1);
    SEditorCaret caret;
    ASSERT_TRUE(EditorHitTest(g, row.click, caret));
    EXPECT_EQ(caret.index, 4) << row.vert;
    EXPECT_EQ(caret.point, row.end) << row.vert;
    EXPECT_EQ(EditorCaretPoint(g, 4), row.end);
    // Layout measures nothing after a final 10; the editor's next line is
    // as high as that 10.
    int32_t layoutHeight = -7;
    EXPECT_FALSE(NextLineHeight(*list, 3, layoutHeight));
    int32_t height = 0;
    ASSERT_TRUE(EditorNextLineHeight(g, 3, height));
    EXPECT_EQ(height, list->getFontSize(3).y);
    SEditorLineMetrics m;
    ASSERT_TRUE(EditorLineMetrics(g, 4, m));
    EXPECT_EQ(m.lineStart, 4);
    EXPECT_EQ(m.height, list->getFontSize(2).y);
  }
}

TEST_F(TextEditorGeometry, DisplayRectangle) {
  struct SRow {
    const char* what;
    std::vector<SCh> text;
    bool vert;
    sRect display;
  };
  // Sample, horizontal: a (100, 180)-(112, 205), b (112, 170)-(130, 207), c
  // d e from (100, 235) to (138, 260); the breaks inside add nothing.
  // Vertical: column 0's right edge 100, a 26 wide, b 38; column 2's right
  // edge 35, c d e 26 wide from 200 to 262.
  // Leading breaks: the 13 at the pen, each 10 at the start of its line:
  // baselines 200, 225, 250.
  const SRow rows[] = {
      {"sample", Sample(), false, sRect{100, 170, 138, 260}},
      {"sample vertical", Sample(), true, sRect{9, 200, 100, 262}},
      {"one line", Chars(u"ab"), false, sRect{100, 180, 124, 205}},
      {"breaks before the first character", Chars(u"\r\n\r\nab"), false, sRect{100, 180, 124, 255}},
      {"breaks before the first character, vertical", Chars(u"\r\nab"), true,
       sRect{49, 200, 100, 240}},
      {"a break alone", Chars(u"\r\n"), false, sRect{100, 180, 101, 230}},
  };
  for (const SRow& row : rows) {
    auto list = Make(row.text, row.vert);
    EXPECT_EQ(EditorDisplayRect(Geom(*list)), row.display) << row.what;
  }
  // Negative kerning does not narrow the box; the empty text is the origin.
  std::vector<SCh> kerned = Chars(u"ab");
  kerned[1].kerning = -5;
  auto list = Make(kerned, false);
  EXPECT_EQ(EditorDisplayRect(Geom(*list)), (sRect{100, 180, 124, 205}));
  TFontList empty;
  EXPECT_EQ(EditorDisplayRect(Geom(empty)), (sRect{100, 200, 100, 200}));
}

TEST_F(TextEditorGeometry, EmptyText) {
  // The editor font cell of a 20-point font: ascent 20, descent 5 (of a
  // space), internal leading 4; vertically 20 + 5 - 4 = 21.
  for (const bool vert : {false, true}) {
    TFontList empty;
    empty.FVert = vert;
    const SEditorGeometry g = Geom(empty);
    EXPECT_EQ(g.cell.height, vert ? 21 : 20);
    EXPECT_EQ(g.cell.descent, 5);
    EXPECT_EQ(g.cell.internalLeading, 4);
    EXPECT_EQ(g.cell.cellWidth, 20);
    SEditorLineMetrics m;
    EXPECT_FALSE(EditorLineMetrics(g, 0, m));
    EXPECT_EQ(m.height, g.cell.height);
    EXPECT_EQ(m.descent, 5);
    int32_t next = 0;
    ASSERT_TRUE(EditorNextLineHeight(g, 0, next));
    EXPECT_EQ(next, g.cell.height);
    const TPoint caret = EditorCaretPoint(g, 0);
    const SEditorCaretSegment seg = EditorCaretSegment(g, 0, caret);
    SEditorCaret hit{-1, {0, 0}};
    if (vert) {
      // One cell left of the origin, spanning the cell up to the origin.
      EXPECT_EQ(caret, (TPoint{79, 200}));
      EXPECT_EQ(seg.start, (TPoint{74, 200}));
      EXPECT_EQ(seg.end, (TPoint{100, 200}));
      EXPECT_FALSE(EditorHitTest(g, TPoint{50, 50}, hit));
      EXPECT_EQ(hit.index, -1);
    } else {
      EXPECT_EQ(caret, (TPoint{100, 200}));
      EXPECT_EQ(seg.start, (TPoint{100, 180}));
      EXPECT_EQ(seg.end, (TPoint{100, 205}));
      ASSERT_TRUE(EditorHitTest(g, TPoint{50, 50}, hit));
      EXPECT_EQ(hit.index, 0);
      EXPECT_EQ(hit.point, caret);
    }
    EXPECT_EQ(EditorLineUp(g, 0).index, 0);
    EXPECT_EQ(EditorLineDown(g, 0).index, 0);
    EXPECT_EQ(EditorLineDown(g, 0).point, caret);
    EXPECT_TRUE(EditorSelectRects(g).empty());
  }
}

TEST_F(TextEditorGeometry, EditorFontCellThatCannotBeMeasured) {
  engine.measures = false;
  SEditorFontCell cell{1, 2, 3, 4};
  EXPECT_FALSE(MeasureEditorFontCell(Font(20), false, cell));
  EXPECT_EQ(cell.height, 0);
  EXPECT_EQ(cell.descent, 0);
  EXPECT_EQ(cell.internalLeading, 0);
  EXPECT_EQ(cell.cellWidth, 0);
  TEXTMETRICW tm{};
  tm.tmAscent = 9;
  EXPECT_FALSE(GetFontTextMetrics(Font(20), tm));
  EXPECT_EQ(tm.tmAscent, 0);
}

// The font's own metrics, whatever the character set and face: no glyph
// face is chosen.
TEST_F(TextEditorGeometry, FontTextMetricsAskTheFontAsItIs) {
  TFont f = Font(30);
  f.Name = u"NotInstalledHere";
  f.Charset = 128;
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetFontTextMetrics(f, tm));
  EXPECT_EQ(tm.tmAscent, 30);
  EXPECT_EQ(engine.lastSpec.Face, u"NotInstalledHere");
  EXPECT_EQ(engine.lastSpec.Charset, 128);
  EXPECT_EQ(engine.lastSpec.Size, 30);
}

TEST_F(TextEditorGeometry, LineMetrics) {
  struct SRow {
    bool vert;
    int32_t index;
    bool ok;
    SEditorLineMetrics m;
  };
  // Horizontal heights are ascents (20, 30), vertical ones 21 and 31.
  // Descents and internal leadings count the line's 13 and 10.
  const SRow rows[] = {
      {false, 0, true, {30, 7, 6, 0}},  {false, 3, true, {30, 7, 6, 0}},
      {false, 4, true, {20, 5, 4, 4}},  {false, 5, true, {20, 5, 4, 4}},
      {false, 6, true, {20, 5, 4, 6}},  {false, 9, true, {20, 5, 4, 6}},
      {true, 1, true, {31, 7, 6, 0}},   {true, 5, true, {21, 5, 4, 4}},
      {true, 9, true, {21, 5, 4, 6}},   {false, -1, false, {0, 0, 0, 0}},
      {false, 10, false, {0, 0, 0, 0}},
  };
  for (const SRow& row : rows) {
    auto list = Make(Sample(), row.vert);
    SEditorLineMetrics m{9, 9, 9, 9};
    EXPECT_EQ(EditorLineMetrics(Geom(*list), row.index, m), row.ok) << row.index;
    EXPECT_EQ(m.height, row.m.height) << row.vert << " " << row.index;
    EXPECT_EQ(m.descent, row.m.descent) << row.vert << " " << row.index;
    EXPECT_EQ(m.internalLeading, row.m.internalLeading) << row.vert << " " << row.index;
    EXPECT_EQ(m.lineStart, row.m.lineStart) << row.vert << " " << row.index;
  }
  // A text starting with an empty line measures it by its 13; a lone 10 (a
  // stored text may hold one) has no 13 for the line after it.
  std::vector<SCh> t = Chars(u"\r\nab");
  t[0].size = 40;
  auto startsEmpty = Make(t, false);
  SEditorLineMetrics m;
  ASSERT_TRUE(EditorLineMetrics(Geom(*startsEmpty), 0, m));
  EXPECT_EQ(m.height, 40);
  auto lone = Make(Chars(u"\n"), false);
  EXPECT_TRUE(EditorLineMetrics(Geom(*lone), 0, m));
  EXPECT_FALSE(EditorLineMetrics(Geom(*lone), 1, m));
  EXPECT_EQ(EditorCaretPoint(Geom(*lone), 1), (TPoint{100, 225}));
}

TEST_F(TextEditorGeometry, NextLineHeight) {
  // ab (20), break, C (40), break, d (10): next lines 40, 10, then the own
  // line's 10.
  std::vector<SCh> t = Chars(u"ab\r\nC\r\nd");
  t[4].size = 40;
  t[7].size = 10;
  auto list = Make(t, false);
  const SEditorGeometry g = Geom(*list);
  const std::array<int32_t, 9> expected{40, 40, 40, 40, 10, 10, 10, 10, 10};
  for (int32_t i = 0; i < 9; ++i) {
    int32_t h = -1;
    ASSERT_TRUE(EditorNextLineHeight(g, i, h)) << i;
    EXPECT_EQ(h, expected[size_t(i)]) << i;
  }
  int32_t h = -1;
  EXPECT_FALSE(EditorNextLineHeight(g, -1, h));
  EXPECT_FALSE(EditorNextLineHeight(g, 10, h));
  EXPECT_EQ(h, -1);
}

struct SLineRow {
  bool vert;
  TTextAlignType align;
  std::array<int32_t, 10> up;
  std::array<int32_t, 10> down;
};

// Up from line 0 goes to 0; into the empty line its 13; line down from the
// last line to its end (9).
const SLineRow kLineRows[] = {
    {false, taLeft, {0, 0, 0, 0, 0, 0, 4, 4, 4, 4}, {4, 4, 4, 4, 6, 6, 9, 9, 9, 9}},
    // Centred: line 0 from 85 (b from 97), line 2 from 81 (d from 95); from
    // the empty line's caret at 100 up into b, down into d.
    {false, taCenter, {0, 0, 0, 0, 1, 1, 4, 4, 4, 4}, {4, 4, 4, 4, 7, 7, 9, 9, 9, 9}},
    {true, taLeft, {0, 0, 0, 0, 0, 0, 4, 4, 4, 4}, {4, 4, 4, 4, 6, 6, 9, 9, 9, 9}},
    {true, taRight, {0, 0, 0, 0, 2, 2, 4, 4, 4, 4}, {4, 4, 4, 4, 9, 9, 9, 9, 9, 9}},
};

TEST_F(TextEditorGeometry, LineUpAndLineDown) {
  for (const SLineRow& row : kLineRows) {
    auto list = Make(Sample(), row.vert, row.align);
    const SEditorGeometry g = Geom(*list);
    for (int32_t i = 0; i < 10; ++i) {
      const SEditorCaret up = EditorLineUp(g, i);
      const SEditorCaret down = EditorLineDown(g, i);
      EXPECT_EQ(up.index, row.up[size_t(i)]) << row.vert << " " << int(row.align) << " " << i;
      EXPECT_EQ(down.index, row.down[size_t(i)]) << row.vert << " " << int(row.align) << " " << i;
      EXPECT_EQ(up.point, EditorCaretPoint(g, up.index));
      EXPECT_EQ(down.point, EditorCaretPoint(g, down.index));
    }
  }
}

// Where the lines are even, picking in the line above or below gives what
// hit-testing a point one line away gives: (caret x, caret y - leading -
// height - 1) up and (caret x, caret y + leading + next height) down,
// turned a quarter for vertical text.
TEST_F(TextEditorGeometry, LineUpAndDownAgreeWithAPointOneLineAway) {
  for (const bool vert : {false, true})
    for (const TTextAlignType align : {taLeft, taCenter, taRight}) {
      std::vector<SCh> t = Chars(u"abcd\r\n\r\nxy\r\nfghij");
      t[5].leading = 4;
      auto list = Make(t, vert, align);
      const SEditorGeometry g = Geom(*list);
      for (int32_t i = 0; i <= list->Count(); ++i) {
        const TPoint c = EditorCaretPoint(g, i);
        SEditorLineMetrics m;
        ASSERT_TRUE(EditorLineMetrics(g, i, m));
        if (i > 0 && m.lineStart > 0) {
          const int32_t lead = list->GetItem(m.lineStart - 1)->FStyleData.leading;
          SEditorLineMetrics prev;
          ASSERT_TRUE(EditorLineMetrics(g, m.lineStart - 1, prev));
          const TPoint target = vert ? TPoint{c.x + lead + prev.internalLeading + m.height, c.y}
                                     : TPoint{c.x, c.y - lead - m.height - 1};
          SEditorCaret hit;
          ASSERT_TRUE(EditorHitTest(g, target, hit));
          EXPECT_EQ(EditorLineUp(g, i).index, hit.index) << vert << align << " up " << i;
        }
        if (i < list->Count()) {
          int32_t next = 0;
          ASSERT_TRUE(EditorNextLineHeight(g, i, next));
          const int32_t lead = list->GetItem(i)->FStyleData.leading;
          const TPoint target =
              vert ? TPoint{c.x - lead - next, c.y} : TPoint{c.x, c.y + lead + next};
          SEditorCaret hit;
          ASSERT_TRUE(EditorHitTest(g, target, hit));
          EXPECT_EQ(EditorLineDown(g, i).index, hit.index) << vert << align << " down " << i;
        }
      }
    }
}

// A tall character with a deep descent above a small line: a point one line
// down from the caret still lies in the tall line's row, but the caret goes
// to the next line all the same; and back up where the leading is negative.
TEST_F(TextEditorGeometry, LineDownAndUpAcrossLinesOfDifferentSizes) {
  // A (60 points: descent 15) and b (10); c and d (10). Line 1's baseline:
  // 200 + 15 + 10 = 225.
  std::vector<SCh> t = Chars(u"Ab\r\ncd", 10);
  t[0].size = 60;
  auto list = Make(t, false);
  const SEditorGeometry g = Geom(*list);
  SEditorCaret hit;
  ASSERT_TRUE(EditorHitTest(g, TPoint{100, 200 + 0 + 10}, hit));
  EXPECT_EQ(hit.index, 0);
  EXPECT_EQ(EditorLineDown(g, 0).index, 4);
  EXPECT_EQ(EditorLineDown(g, 0).point, (TPoint{100, 225}));
  EXPECT_EQ(EditorLineUp(g, 5).index, 0);
  // With a leading of -20 everywhere line 1 sits at 205 and line 0's row
  // ends at 200 + 15 - 10; the point one line up from d lies below it.
  for (SCh& s : t)
    s.leading = -20;
  auto tight = Make(t, false);
  const SEditorGeometry gt = Geom(*tight);
  EXPECT_EQ(EditorCaretPoint(gt, 5), (TPoint{106, 205}));
  ASSERT_TRUE(EditorHitTest(gt, TPoint{106, 205 + 20 - 10 - 1}, hit));
  EXPECT_NE(hit.index, 0);
  EXPECT_EQ(EditorLineUp(gt, 5).index, 0);
  EXPECT_EQ(EditorLineUp(gt, 6).index, 0);
  EXPECT_EQ(EditorLineDown(gt, 0).index, 4);
  // From the end of line 0 (142), past the end of line 1.
  EXPECT_EQ(EditorLineDown(gt, 2).index, 6);
}

// A line of mixed sizes takes a click beside its end at the height of its
// tallest character, though its 13 is small.
TEST_F(TextEditorGeometry, ClickBesideTheEndOfALineOfMixedSizes) {
  std::vector<SCh> t = Chars(u"Ab\r\ncd", 10);
  t[0].size = 60;
  for (const bool vert : {false, true}) {
    auto list = Make(t, vert);
    const SEditorGeometry g = Geom(*list);
    // Horizontal: 40 above the baseline, right of b. Vertical: column 0 is
    // 63 wide (60 + 15 - 12) from 37 to 100, wider than A's widest
    // character (60); below its end, 1 from its right edge.
    const TPoint click = vert ? TPoint{99, 400} : TPoint{300, 160};
    SEditorCaret hit;
    ASSERT_TRUE(EditorHitTest(g, click, hit));
    EXPECT_EQ(hit.index, 2) << vert;
    EXPECT_EQ(hit.point, EditorCaretPoint(g, 2));
  }
}

// No point, key or line move puts the caret between a 13 and its 10, and the
// caret point a hit test gives is always the index's caret point.
TEST_F(TextEditorGeometry, TheCaretNeverStandsBetween13And10) {
  std::vector<SCh> t = Chars(u"ab\r\n\r\nicde\r\nf\r\n");
  t[1].size = 30;
  t[3].leading = 6;
  t[8].kerning = -3;
  for (const bool vert : {false, true})
    for (const TTextAlignType align : {taLeft, taCenter, taRight}) {
      auto list = Make(t, vert, align);
      const SEditorGeometry g = Geom(*list);
      for (int32_t y = 100; y <= 320; y += 1)
        for (int32_t x = -20; x <= 160; x += 1) {
          SEditorCaret hit;
          ASSERT_TRUE(EditorHitTest(g, TPoint{x, y}, hit));
          ASSERT_FALSE(BetweenBreak(*list, hit.index))
              << vert << " " << int(align) << " (" << x << ", " << y << ") " << hit.index;
          ASSERT_EQ(hit.point, EditorCaretPoint(g, hit.index)) << x << ", " << y;
        }
      for (int32_t i = 0; i <= list->Count(); ++i) {
        if (BetweenBreak(*list, i)) continue;
        EXPECT_FALSE(BetweenBreak(*list, EditorLineUp(g, i).index)) << i;
        EXPECT_FALSE(BetweenBreak(*list, EditorLineDown(g, i).index)) << i;
      }
    }
}

TEST_F(TextEditorGeometry, CaretSegment) {
  struct SRow {
    bool vert;
    int32_t index;
    TPoint start, end;
  };
  // Horizontal: the entry before the caret (a at 0) gives height and
  // descent: a (20, 5), b (30, 7), the breaks (20, 5).
  // Vertical: the descent of that entry to the left, the height of the
  // caret's column to the right: 31 in column 0, 21 in the others; at the
  // top of a column after a break too.
  const SRow rows[] = {
      {false, 0, {100, 180}, {100, 205}}, {false, 1, {112, 180}, {112, 205}},
      {false, 2, {130, 170}, {130, 207}}, {false, 4, {100, 210}, {100, 235}},
      {false, 9, {138, 235}, {138, 260}}, {true, 0, {64, 200}, {100, 200}},
      {true, 2, {62, 250}, {100, 250}},   {true, 4, {34, 200}, {60, 200}},
      {true, 6, {9, 200}, {35, 200}},
  };
  for (const SRow& row : rows) {
    auto list = Make(Sample(), row.vert);
    const SEditorGeometry g = Geom(*list);
    const SEditorCaretSegment seg =
        EditorCaretSegment(g, row.index, EditorCaretPoint(g, row.index));
    EXPECT_EQ(seg.start, row.start) << row.vert << " " << row.index;
    EXPECT_EQ(seg.end, row.end) << row.vert << " " << row.index;
  }
  // Outside the text: the editor font cell at the given point.
  auto list = Make(Sample(), false);
  const SEditorCaretSegment seg = EditorCaretSegment(Geom(*list), 12, TPoint{5, 50});
  EXPECT_EQ(seg.start, (TPoint{5, 30}));
  EXPECT_EQ(seg.end, (TPoint{5, 55}));
}

// Right after a line break the caret stands in the new column: it spans that
// column, not the one the 10 before it ends.
TEST_F(TextEditorGeometry, VerticalCaretSpansItsOwnColumn) {
  // Column 0: a b at 10 points (cells 10 wide); column 1: C at 40 points
  // (40 + 10 - 8 = 42 wide).
  std::vector<SCh> t = Chars(u"ab\r\nC", 10);
  t[4].size = 40;
  auto list = Make(t, true);
  const SEditorGeometry g = Geom(*list);
  const TPoint caret = EditorCaretPoint(g, 4);
  SEditorLineMetrics m;
  ASSERT_TRUE(EditorLineMetrics(g, 4, m));
  EXPECT_EQ(m.height, 42);
  const SEditorCaretSegment seg = EditorCaretSegment(g, 4, caret);
  EXPECT_EQ(seg.start, (TPoint{caret.x - 2, caret.y}));
  EXPECT_EQ(seg.end, (TPoint{caret.x + 42, caret.y}));
}

TEST_F(TextEditorGeometry, SelectionRectanglesOnePerLine) {
  struct SRow {
    const char* what;
    bool vert;
    std::vector<int32_t> selected;
    std::vector<sRect> rects;
  };
  // Horizontal: b (112, 170)-(130, 207) starts line 0's rectangle; c and d
  // (100, 235)-(126, 260) line 2's; the empty line and the breaks add none.
  // Vertical: column 0 (right edge 100, 31 wide): b from 100 - 31 - 3 at
  // 220 to 250; column 2 (right edge 35, 21 wide): c and d from 35 - 21 - 2,
  // 200 to 242.
  const SRow rows[] = {
      {"b to d",
       false,
       {1, 2, 3, 4, 5, 6, 7},
       {sRect{112, 170, 130, 207}, sRect{100, 235, 126, 260}}},
      {"b to d vertical",
       true,
       {1, 2, 3, 4, 5, 6, 7},
       {sRect{66, 220, 100, 250}, sRect{12, 200, 35, 242}}},
      {"a and b", false, {0, 1}, {sRect{100, 170, 130, 207}}},
      {"e", false, {8}, {sRect{126, 235, 138, 260}}},
      {"line breaks only", false, {2, 3, 4, 5}, {}},
      {"nothing", false, {}, {}},
  };
  for (const SRow& row : rows) {
    std::vector<SCh> t = Sample();
    for (int32_t i : row.selected)
      t[size_t(i)].select = true;
    auto list = Make(t, row.vert);
    const std::vector<sRect> rects = EditorSelectRects(Geom(*list));
    ASSERT_EQ(rects.size(), row.rects.size()) << row.what;
    for (size_t k = 0; k < rects.size(); ++k)
      EXPECT_EQ(rects[k], row.rects[k]) << row.what;
  }
}

TEST_F(TextEditorGeometry, HitPointsRoundDown) {
  struct SRow {
    sFPos pos;
    bool ok;
    TPoint point;
  };
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const SRow rows[] = {
      {{2.0f, 3.0f}, true, {2, 3}},
      {{2.9f, -0.1f}, true, {2, -1}},
      {{-0.5f, -1.5f}, true, {-1, -2}},
      {{1e12f, -1e12f},
       true,
       {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}},
      {{std::nanf(""), 0.0f}, false, {7, 7}},
      {{0.0f, kInf}, false, {7, 7}},
  };
  for (const SRow& row : rows) {
    TPoint p{7, 7};
    EXPECT_EQ(EditorHitPoint(row.pos, p), row.ok);
    EXPECT_EQ(p, row.point);
  }
}

// Far from the page every result is clamped into 32 bits.
TEST_F(TextEditorGeometry, FarOriginsClamp) {
  auto list = Make(Sample(), false);
  const SEditorGeometry g = Geom(*list, TPoint{std::numeric_limits<int32_t>::max() - 10,
                                               std::numeric_limits<int32_t>::max() - 10});
  EXPECT_EQ(EditorCaretPoint(g, 9).x, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(EditorCaretPoint(g, 9).y, std::numeric_limits<int32_t>::max());
  const sRect r = EditorDisplayRect(g);
  EXPECT_EQ(r.x1, std::numeric_limits<int32_t>::max());
  SEditorCaret hit;
  ASSERT_TRUE(EditorHitTest(g, TPoint{0, 0}, hit));
  EXPECT_EQ(hit.index, 0);
}

}  // namespace
