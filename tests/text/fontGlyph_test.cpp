/*
 * Checks glyph face choice, measuring, outlines, glyph images and font substitution, first against
 * TFakeFontEngine with glyph and family sets the tests fill, then against the installed fonts.
 * ChooseGlyphFace keeps the font's face when it has the glyph and otherwise takes IPAPGothic with
 * charset 1; in vertical writing it prefixes "@" where the tests below show it. MeasureCharGlyph,
 * MeasureCharText and CFontGlyph ask the engine for that chosen face while the caller's font stays
 * as it was. BuildCharGlyphs and SubstituteMissingFonts fill a TFontList's entries from these.
 */
#include "main/text/fontGlyph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "main/fonts/fontEngine.h"
#include "main/text/textGlyphs.h"
#include "tests/support/fakeFontEngine.h"
#include "tests/support/fontText.h"

namespace {

using testsupport::TFakeFontEngine;

// Test font with charset 128 unless given; CharsetNames names 128 as 日本語.
TFont Font(std::u16string name, int32_t size = 12, uint16_t charset = 128, uint8_t style = 0) {
  TFont f;
  f.Name = std::move(name);
  f.Size = size;
  f.Charset = charset;
  f.Style = style;
  return f;
}

TEST(FontGlyphFaceChoice, GlyphWritingAndVerticalFamilyChooseTheFace) {
  TFakeFontEngine engine;
  TScopedFontEngine scoped(engine);
  // Only 'a' exists in Mincho, so 'b' in the cases is a missing glyph.
  engine.glyphs.insert({u"Mincho", u'a'});
  struct Case {
    bool hasGlyph, vert, atFamily;
    const char16_t* face;
    uint16_t charset;
  };
  // Each case reads: glyph present, vertical, "@Mincho" family present → expected face and
  // charset. A missing glyph goes to IPAPGothic with charset 1. Vertical writing gives "@Mincho"
  // only when that family exists, but gives "@IPAPGothic" even though the engine's families never
  // hold it.
  const Case cases[] = {
      {true, false, false, u"Mincho", 128},       {true, false, true, u"Mincho", 128},
      {false, false, false, u"IPAPGothic", 1},    {false, false, true, u"IPAPGothic", 1},
      {true, true, true, u"@Mincho", 128},        {true, true, false, u"Mincho", 128},
      {false, true, true, u"@IPAPGothic", 1},     {false, true, false, u"@IPAPGothic", 1},
  };
  for (const Case& c : cases) {
    engine.families.clear();
    if (c.atFamily) engine.families.insert({u"@Mincho", 128});
    const char16_t ch = c.hasGlyph ? u'a' : u'b';
    TFont f = Font(u"Mincho");
    ChooseGlyphFace(f, ch, c.vert);
    const std::string where = std::to_string(c.hasGlyph) + std::to_string(c.vert) +
                              std::to_string(c.atFamily);
    EXPECT_TRUE(f.Name == c.face) << where;
    EXPECT_EQ(f.Charset, c.charset) << where;
    // The measures and the outline ask the engine for that face, the caller's
    // font left as it was.
    const TFont mine = Font(u"Mincho");
    GLYPHMETRICS gm{};
    ASSERT_TRUE(MeasureCharGlyph(mine, ch, c.vert, gm));
    EXPECT_TRUE(engine.lastSpec.Face == c.face) << where;
    EXPECT_EQ(engine.lastSpec.Charset, c.charset) << where;
    EXPECT_EQ(engine.lastVert, c.vert);
    EXPECT_TRUE(mine.Name == u"Mincho");
    CFontGlyph glyph(mine, c.vert);
    TOutLine outline;
    // Two contours beforehand show that makeOutLine clears the outline; the engine's glyph has
    // none, so the outline ends empty.
    outline.contours.resize(2);
    ASSERT_TRUE(glyph.makeOutLine(ch, outline));
    EXPECT_TRUE(outline.contours.empty());
    EXPECT_TRUE(engine.lastSpec.Face == c.face) << where;
    EXPECT_EQ(engine.lastVert, c.vert);
  }
  // Line breaks are measured as a space.
  engine.glyphs.insert({u"Mincho", u' '});
  TEXTMETRICW tm{};
  // Character 13 reaches the engine as a space, which needs the ' ' glyph added to Mincho above;
  // 10 is the engine's ascent.
  ASSERT_TRUE(MeasureCharText(Font(u"Mincho"), 13, false, tm));
  EXPECT_TRUE(engine.lastSpec.Face == u"Mincho");
  EXPECT_EQ(tm.tmAscent, 10);
}

TEST(FontGlyphFaceChoice, TheTwoConstructorsAndThePenSteps) {
  TFakeFontEngine engine;
  TScopedFontEngine scoped(engine);
  engine.glyphs.insert({u"Mincho", u'a'});
  engine.families.insert({u"@Mincho", 128});
  // Built from a font and a direction, the face goes through ChooseGlyphFace to "@Mincho". The
  // transform is a quarter turn in 16.16 fixed point, with eM12 = -1 and eM21 = 1.
  CFontGlyph vert(Font(u"Mincho"), true);
  EXPECT_TRUE(vert.glyphFont().Name == u"@Mincho");
  EXPECT_TRUE(vert.vertical());
  EXPECT_EQ(vert.transform().eM11, 0);
  EXPECT_EQ(vert.transform().eM12, -0x10000);
  EXPECT_EQ(vert.transform().eM21, 0x10000);
  EXPECT_EQ(vert.transform().eM22, 0);
  // The window's glyph source: the face as given, the horizontal transform,
  // vertical by its "@".
  int window = 0;
  CFontGlyph win(&window, Font(u"@Mincho"));
  EXPECT_TRUE(win.glyphFont().Name == u"@Mincho");
  EXPECT_TRUE(win.vertical());
  EXPECT_EQ(win.transform().eM11, 0x10000);
  EXPECT_EQ(win.transform().eM12, 0);
  TOutLine outline;
  ASSERT_TRUE(win.makeOutLine(u'a', outline));
  EXPECT_TRUE(engine.lastSpec.Face == u"@Mincho");
  // This glyph source asks the engine for horizontal glyphs even for an "@" face.
  EXPECT_FALSE(engine.lastVert);
  // Metrics {3 x 4, origin (1, 4), increments (5, 0)}.
  EXPECT_EQ(win.moveNext(TPoint{10, 20}).x, 15);
  // addOffset moves by the glyph origin with y flipped: x 10 + 1 = 11, y 20 − 4 = 16.
  EXPECT_EQ(win.addOffset(TPoint{10, 20}).x, 11);
  EXPECT_EQ(win.addOffset(TPoint{10, 20}).y, 16);
  EXPECT_EQ(win.addOffsetVert(TPoint{30, 20}).x, 30 - 16 + 1);
  EXPECT_EQ(win.getCharWidth(u'a'), 5);
  // The 65 gray levels become i * 255 >> 6, rows padded to 4.
  std::vector<uint8_t> bits;
  ASSERT_TRUE(win.getGlyph(u'a', bits));
  // Each row is 4 bytes for the 3-wide glyph, the last a pad. The bytes 0, 127, 255, 3, 251 are
  // levels 0, 32, 64, 1, 63: for example 63·255 = 16065, and 16065 >> 6 = 251.
  EXPECT_EQ(bits, (std::vector<uint8_t>{0, 127, 255, 0, 3, 251, 255, 0}));
  EXPECT_EQ(win.getSize().x, 4);
  EXPECT_EQ(win.getSize().y, 2);
}

TEST(FontGlyphTables, CharsetNamesAndGrayLevels) {
  const TCharsetNames& names = CharsetNames();
  const std::pair<int, const char16_t*> spots[] = {
      {0, u"欧文"},          {1, u"その他"},       {2, u"シンボル"},       {77, u"MAC_CHARSET"},
      {128, u"日本語"},      {129, u"ハングル"},   {130, u"ハングル"},     {134, u"簡体字中国語"},
      {136, u"繁体字中国語"}, {161, u"ギリシャ語"}, {163, u"ベトナム語"},   {186, u"バルト言語"},
      {204, u"キリル言語"},   {222, u"タイ語"},     {238, u"中央ヨーロッパ言語"}, {255, u"OEM_CHARSET"},
      {3, u"その他"},        {254, u"その他"},     {127, u"その他"}};
  for (const auto& [i, name] : spots)
    EXPECT_TRUE(names[size_t(i)] == name) << i;
  // Eighteen entries have a name of their own, and the other 238 of 256 share その他.
  EXPECT_EQ(std::count(names.begin(), names.end(), u"その他"), 256 - 18);
  // levels[i] = i·255 >> 6 over 65 entries, so 1 → 3 and 32 → 127.
  const auto& levels = GlyphLevelTable();
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[1], 3);
  EXPECT_EQ(levels[32], 127);
  EXPECT_EQ(levels[64], 255);
}

// The installed fonts: IPAGothic and IPAPGothic (fonts-ipafont-gothic) and
// DejaVu Sans (fonts-dejavu-core).
using testsupport::FontFilesPresent;

// Skips, rather than fails, a test when the installed fonts are absent.
#define REQUIRE_FONT_FILES()                                                                 \
  if (!FontFilesPresent())                                                                   \
  GTEST_SKIP() << "the IPA Gothic and DejaVu font files are not installed "                  \
                  "(scripts/install-deps installs them)"

struct SBox {
  Single x0, y0, x1, y1;
};

// Bounds of every control and end point of every curve; it starts inverted so that the first point
// sets it.
SBox ControlBox(const TOutLine& o) {
  SBox b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const TBezierHeader& h : o.contours)
    for (const TCubicBezierCurve& c : h.curves)
      for (const sFPos& p : {c.startPoint, c.controlPointS, c.controlPointE, c.endPoint}) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
      }
  return b;
}

TEST(FontGlyphInstalled, OutlineControlBoxIsTheBlackBoxAndTheCellIsOneEm) {
  REQUIRE_FONT_FILES();
  for (int32_t size : {9, 12, 72, 201}) {
    const TFont f = Font(u"IPAGothic", size);
    // em is the size times 4/3, rounded: 9 → 12, 72 → 96, 201 → (805)/3 = 268.
    const int32_t em = (4 * size + 1) / 3;
    CFontGlyph glyph(f, false);
    TOutLine outline;
    ASSERT_TRUE(glyph.makeOutLine(u'あ', outline)) << size;
    ASSERT_FALSE(outline.contours.empty());
    const GLYPHMETRICS& gm = glyph.glyphMetrics();
    const SBox b = ControlBox(outline);
    // The black box is the control box widened to whole pixels: origin x floors the left edge and
    // origin y ceils the top, with y up.
    EXPECT_EQ(int32_t(std::floor(b.x0)), gm.gmptGlyphOrigin.x) << size;
    EXPECT_EQ(int32_t(std::ceil(b.y1)), gm.gmptGlyphOrigin.y) << size;
    EXPECT_EQ(int32_t(std::ceil(b.x1)) - int32_t(std::floor(b.x0)), int32_t(gm.gmBlackBoxX));
    EXPECT_EQ(int32_t(std::ceil(b.y1)) - int32_t(std::floor(b.y0)), int32_t(gm.gmBlackBoxY));
    EXPECT_EQ(gm.gmCellIncX, em) << size;  // a full-width kana advances one em
    EXPECT_EQ(gm.gmCellIncY, 0);
    GLYPHMETRICS measured{};
    ASSERT_TRUE(MeasureCharGlyph(f, u'あ', false, measured));
    // The free measuring function gives, byte for byte, the metrics the CFontGlyph holds.
    EXPECT_EQ(std::memcmp(&measured, &gm, sizeof gm), 0);
    TEXTMETRICW tm{};
    ASSERT_TRUE(MeasureCharText(f, u'あ', false, tm));
    // Ascent plus descent, less internal leading, is one em.
    EXPECT_EQ(tm.tmAscent + tm.tmDescent - tm.tmInternalLeading, em) << size;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmCharSet, 128);
    EXPECT_GE(tm.tmMaxCharWidth, em);
  }
}

TEST(FontGlyphInstalled, ASpaceHasAnAdvanceAndAnEmptyImage) {
  REQUIRE_FONT_FILES();
  TFontList list;
  // Characters 13 and 10 are measured like the others but must get no image.
  for (char16_t c : {u' ', u'あ', char16_t(13), char16_t(10)}) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    e->FFontData = std::make_unique<TFontData>(Font(u"IPAGothic", 24));
    ASSERT_TRUE(MeasureCharText(*e->FFontData->FFont, c, false, e->FFontData->FTextInfo));
    list.Add(std::move(e));
  }
  GLYPHMETRICS gm{};
  ASSERT_TRUE(MeasureCharGlyph(Font(u"IPAGothic", 24), u' ', false, gm));
  EXPECT_GT(gm.gmCellIncX, 0);
  // A space reports a 1 × 1 black box although it has no contours.
  EXPECT_EQ(gm.gmBlackBoxX, 1u);
  EXPECT_EQ(gm.gmBlackBoxY, 1u);
  CFontGlyph glyph(Font(u"IPAGothic", 24), false);
  TOutLine outline;
  ASSERT_TRUE(glyph.makeOutLine(u' ', outline));
  EXPECT_TRUE(outline.contours.empty());

  // The range end of 100 lies past the last entry and is accepted.
  ASSERT_TRUE(BuildCharGlyphs(&list, 0, 100, false));
  const TEditTextData& space = *list.GetItem(0);
  ASSERT_NE(space.FMask, nullptr);
  EXPECT_EQ(space.FMask->Width(), 4);
  EXPECT_EQ(space.FMask->Height(), 4);
  EXPECT_TRUE(space.outLine.empty());
  int64_t sum = 0;
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      sum += space.FMask->PixelGet(x, y);
  EXPECT_EQ(sum, 0);
  const TEditTextData& kana = *list.GetItem(1);
  ASSERT_NE(kana.FMask, nullptr);
  EXPECT_FALSE(kana.outLine.empty());
  int32_t inked = 0;
  for (int32_t y = 0; y < kana.FMask->Height(); ++y)
    for (int32_t x = 0; x < kana.FMask->Width(); ++x)
      inked += kana.FMask->PixelGet(x, y) != 0 ? 1 : 0;
  // More than 20 inked pixels shows the kana was really drawn.
  EXPECT_GT(inked, 20);
  // The line breaks get neither image nor outline.
  EXPECT_EQ(list.GetItem(2)->FMask, nullptr);
  EXPECT_EQ(list.GetItem(3)->FMask, nullptr);
}

TEST(FontGlyphInstalled, AGlyphTheFaceLacksComesFromTheDefaultFace) {
  REQUIRE_FONT_FILES();
  const TFont dejavu = Font(u"DejaVu Sans", 20, 0);
  // DejaVu Sans lacks 'あ', so the choice falls to IPAPGothic with charset 1. Measuring through
  // DejaVu must then give the same bytes as measuring IPAPGothic directly.
  EXPECT_FALSE(CharHasGlyph(dejavu, u'あ'));
  EXPECT_TRUE(CharHasGlyph(dejavu, u'A'));
  TFont chosen = dejavu;
  ChooseGlyphFace(chosen, u'あ', false);
  EXPECT_TRUE(chosen.Name == u"IPAPGothic");
  EXPECT_EQ(chosen.Charset, 1);
  GLYPHMETRICS viaFallback{}, direct{};
  ASSERT_TRUE(MeasureCharGlyph(dejavu, u'あ', false, viaFallback));
  ASSERT_TRUE(MeasureCharGlyph(Font(u"IPAPGothic", 20, 1), u'あ', false, direct));
  EXPECT_EQ(std::memcmp(&viaFallback, &direct, sizeof direct), 0);
  TEXTMETRICW tmFallback{}, tmDirect{};
  ASSERT_TRUE(MeasureCharText(dejavu, u'あ', false, tmFallback));
  ASSERT_TRUE(MeasureCharText(Font(u"IPAPGothic", 20, 1), u'あ', false, tmDirect));
  EXPECT_EQ(tmFallback.tmAscent, tmDirect.tmAscent);
  // The text metrics carry the fallback's charset 1, not DejaVu's 0.
  EXPECT_EQ(tmFallback.tmCharSet, 1);
  // Vertically the default face's vertical form draws it.
  chosen = dejavu;
  ChooseGlyphFace(chosen, u'あ', true);
  EXPECT_TRUE(chosen.Name == u"@IPAPGothic");
}

TEST(FontGlyphInstalled, VerticalFullWidthStandsUprightInItsVerticalFormOthersLieTurned) {
  REQUIRE_FONT_FILES();
  const TFont gothic = Font(u"IPAGothic", 48);
  // For size 48 the em is (4·48 + 1)/3 = 64.
  const int32_t em = 64;
  TFont chosen = gothic;
  ChooseGlyphFace(chosen, u'、', true);
  EXPECT_TRUE(chosen.Name == u"@IPAGothic");
  // Horizontally the comma sits low at the left of its cell; its vertical
  // form sits high at the right of the vertical cell (the pen at the cell's
  // top left, y up).
  GLYPHMETRICS h{}, v{};
  ASSERT_TRUE(MeasureCharGlyph(gothic, u'、', false, h));
  ASSERT_TRUE(MeasureCharGlyph(gothic, u'、', true, v));
  // The horizontal comma's right edge lies in the cell's left half and its top below a third of
  // the em.
  EXPECT_LT(h.gmptGlyphOrigin.x + int32_t(h.gmBlackBoxX), em / 2);
  EXPECT_LT(h.gmptGlyphOrigin.y, em / 3);
  // The vertical form starts in the right half, and its top lies less than half an em below the
  // pen.
  EXPECT_GE(v.gmptGlyphOrigin.x, em / 2);
  EXPECT_GT(v.gmptGlyphOrigin.y, -em / 2);
  // Vertically the pen advances down one em and not across.
  EXPECT_EQ(v.gmCellIncX, 0);
  EXPECT_EQ(v.gmCellIncY, em);
  // An upright kana keeps its shape: the same box as horizontally.
  GLYPHMETRICS kh{}, kv{};
  ASSERT_TRUE(MeasureCharGlyph(gothic, u'あ', false, kh));
  ASSERT_TRUE(MeasureCharGlyph(gothic, u'あ', true, kv));
  EXPECT_EQ(kv.gmBlackBoxX, kh.gmBlackBoxX);
  EXPECT_EQ(kv.gmBlackBoxY, kh.gmBlackBoxY);
  EXPECT_EQ(kv.gmptGlyphOrigin.x, kh.gmptGlyphOrigin.x);

  // DejaVu Sans has no vertical family: the plain face draws, turned a
  // quarter right, advancing down by its horizontal advance.
  const TFont dejavu = Font(u"DejaVu Sans", 48, 0);
  EXPECT_FALSE(FontFamilyExists(u"@DejaVu Sans", 0));
  EXPECT_FALSE(FontFamilyExists(u"@DejaVu Sans", 1));
  chosen = dejavu;
  ChooseGlyphFace(chosen, u'L', true);
  EXPECT_TRUE(chosen.Name == u"DejaVu Sans");
  ASSERT_TRUE(MeasureCharGlyph(dejavu, u'L', false, h));
  ASSERT_TRUE(MeasureCharGlyph(dejavu, u'L', true, v));
  // Turned a quarter, width and height swap and the horizontal advance becomes the vertical one.
  EXPECT_EQ(v.gmBlackBoxX, h.gmBlackBoxY);
  EXPECT_EQ(v.gmBlackBoxY, h.gmBlackBoxX);
  EXPECT_EQ(v.gmCellIncX, 0);
  EXPECT_EQ(v.gmCellIncY, h.gmCellIncX);
  // Turned right, the letter's foot (its left side) is at the top of the
  // cell: the box's top lies the glyph's left bearing below the pen.
  EXPECT_EQ(v.gmptGlyphOrigin.y, -h.gmptGlyphOrigin.x);
  // A Latin letter in the vertical Japanese face lies turned as well.
  ASSERT_TRUE(MeasureCharGlyph(gothic, u'L', false, h));
  ASSERT_TRUE(MeasureCharGlyph(gothic, u'L', true, v));
  // The Latin letter in the Japanese face swaps its box the same way.
  EXPECT_EQ(v.gmBlackBoxX, h.gmBlackBoxY);
  EXPECT_EQ(v.gmCellIncY, h.gmCellIncX);
}

TEST(FontGlyphInstalled, FamiliesExistByExactNameIgnoringCaseInTheirCharacterSets) {
  REQUIRE_FONT_FILES();
  struct Case {
    const char16_t* face;
    uint16_t charset;
    bool exists;
  };
  // Names match whole and ignoring case, and the localized name counts too. "@" finds a family
  // only where the face has a vertical one. The charset must be one the face answers to: DejaVu
  // Sans answers 0, 204 and 161 but not 128 or 9, and IPAGothic answers 128 and also 1.
  const Case cases[] = {
      {u"IPAGothic", 128, true},     {u"ipagothic", 128, true},    {u"IPAGOTHIC", 1, true},
      {u"IPAゴシック", 128, true},   {u"IPAGothi", 128, false},    {u"IPA Gothic", 128, false},
      {u"@IPAGothic", 128, true},    {u"@ipapgothic", 1, true},    {u"@DejaVu Sans", 0, false},
      {u"DejaVu Sans", 0, true},     {u"dejavu sans", 204, true},  {u"DejaVu Sans", 128, false},
      {u"DejaVu Sans", 161, true},   {u"DejaVu Sans", 9, false},   {u"Sans", 1, false},
      {u"sans-serif", 1, false},     {u"Arial", 0, false},         {u"", 1, false},
      {u"@", 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FontFamilyExists(c.face, c.charset), c.exists)
        << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)).size()
        << " " << c.charset;
  const std::vector<std::u16string> ja = CurrentFontEngine().Families(128);
  EXPECT_NE(std::find(ja.begin(), ja.end(), u"IPAGothic"), ja.end());
  EXPECT_EQ(std::find(ja.begin(), ja.end(), u"DejaVu Sans"), ja.end());
  // Families(128) lists only the faces that cover 128, in sorted order.
  EXPECT_TRUE(std::is_sorted(ja.begin(), ja.end()));
}

TEST(FontGlyphInstalled, MissingBoldAndItalicAreMade) {
  REQUIRE_FONT_FILES();
  GLYPHMETRICS plain{}, bold{}, italic{};
  ASSERT_TRUE(MeasureCharGlyph(Font(u"IPAGothic", 72), u'l', false, plain));
  ASSERT_TRUE(MeasureCharGlyph(Font(u"IPAGothic", 72, 128, fsBold), u'l', false, bold));
  GLYPHMETRICS upright{};
  ASSERT_TRUE(MeasureCharGlyph(Font(u"IPAGothic", 72), u'I', false, upright));
  ASSERT_TRUE(MeasureCharGlyph(Font(u"IPAGothic", 72, 128, fsItalic), u'I', false, italic));
  // em 96: emboldened by 4 pixels, the advance too.
  EXPECT_EQ(bold.gmCellIncX, plain.gmCellIncX + 4);
  EXPECT_GT(bold.gmBlackBoxX, plain.gmBlackBoxX);
  // The straight capital I sheared by 0.2 of its height.
  EXPECT_NEAR(double(italic.gmBlackBoxX), upright.gmBlackBoxX + 0.2 * upright.gmBlackBoxY, 1.0);
  EXPECT_EQ(italic.gmBlackBoxY, upright.gmBlackBoxY);
  EXPECT_EQ(italic.gmCellIncX, upright.gmCellIncX);
  // A face with its own bold is not emboldened.
  GLYPHMETRICS dv{}, dvBold{};
  ASSERT_TRUE(MeasureCharGlyph(Font(u"DejaVu Sans", 72, 0), u'l', false, dv));
  ASSERT_TRUE(MeasureCharGlyph(Font(u"DejaVu Sans", 72, 0, fsBold), u'l', false, dvBold));
  EXPECT_NE(dvBold.gmCellIncX, dv.gmCellIncX + 4);
}

TEST(BuildCharGlyphs, RangesAndFailuresStopAtTheFirstBadEntry) {
  TFakeFontEngine engine;
  TScopedFontEngine scoped(engine);
  // make builds an entry with or without font data; an entry without it makes its build fail.
  auto make = [](char16_t c, bool font) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    if (font) e->FFontData = std::make_unique<TFontData>(Font(u"Mincho"));
    return e;
  };
  TFontList list;
  list.Add(make(u'a', true));
  list.Add(make(u'b', false));  // no font data: fails
  list.Add(make(u'c', true));
  // A null list or a negative start or end fails. 0..2 fails at entry 1 after entry 0 has been
  // built, and entry 2 stays untouched.
  EXPECT_FALSE(BuildCharGlyphs(nullptr, 0, 0, false));
  EXPECT_FALSE(BuildCharGlyphs(&list, -1, 0, false));
  EXPECT_FALSE(BuildCharGlyphs(&list, 0, -1, false));
  EXPECT_FALSE(BuildCharGlyphs(&list, 0, 2, false));
  // The fake glyph (3 x 4, no contours) gives a blank 6 x 6 image.
  ASSERT_NE(list.GetItem(0)->FMask, nullptr);
  EXPECT_EQ(list.GetItem(0)->FMask->Width(), 6);
  EXPECT_EQ(list.GetItem(0)->FMask->Height(), 6);
  EXPECT_EQ(list.GetItem(2)->FMask, nullptr);
  // A range from entry 2 skips the bad entry and succeeds; a start past the end (7..9) or an end
  // before the start (2..1) builds nothing and still returns true.
  EXPECT_TRUE(BuildCharGlyphs(&list, 2, 50, false));
  EXPECT_NE(list.GetItem(2)->FMask, nullptr);
  EXPECT_TRUE(BuildCharGlyphs(&list, 7, 9, false));
  EXPECT_TRUE(BuildCharGlyphs(&list, 2, 1, false));
}

TEST(SubstituteMissingFonts, AFaceNotInstalledTakesTheDefaultFace) {
  TFakeFontEngine engine;
  TScopedFontEngine scoped(engine);
  // Only Mincho is an installed family, so both "Gone" entries must switch.
  engine.families.insert({u"Mincho", 128});
  engine.glyphs.insert({u"Mincho", u'a'});
  engine.glyphs.insert({u"IPAPGothic", u'a'});
  TFontList list;
  for (auto [face, c] : {std::pair{u"Mincho", u'a'}, std::pair{u"Gone", u'a'},
                         std::pair{u"Gone", char16_t(13)}}) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    TFont f = Font(face, 30, 128, fsItalic);
    f.Color.all = 0xFF0000FFu;
    e->FFontData = std::make_unique<TFontData>(f);
    list.Add(std::move(e));
  }
  // Substituted fonts take IPAPGothic with charset 1 but keep size 30 and the italic style.
  ASSERT_TRUE(SubstituteMissingFonts(list));
  const TFont& kept = *list.GetItem(0)->FFontData->FFont;
  EXPECT_TRUE(kept.Name == u"Mincho");
  EXPECT_EQ(kept.Charset, 128);
  for (int i : {1, 2}) {
    const TFont& sub = *list.GetItem(i)->FFontData->FFont;
    EXPECT_TRUE(sub.Name == u"IPAPGothic");
    EXPECT_EQ(sub.Charset, 1);
    EXPECT_EQ(sub.Size, 30);
    EXPECT_EQ(sub.Style, fsItalic);
  }
  // Measured and built again, but for the line break.
  EXPECT_EQ(list.GetItem(1)->FFontData->FTextInfo.tmAscent, 10);
  EXPECT_EQ(list.GetItem(1)->FFontData->FGlyphInfo.gmCellIncX, 5);
  EXPECT_NE(list.GetItem(1)->FMask, nullptr);
  // Entry 1 is measured again through the engine (ascent 10, advance 5) and gets an image, while
  // the line break in entry 2 keeps zero metrics and no image.
  EXPECT_EQ(list.GetItem(2)->FFontData->FTextInfo.tmAscent, 0);
  EXPECT_EQ(list.GetItem(2)->FMask, nullptr);
}

}  // namespace

#undef REQUIRE_FONT_FILES
