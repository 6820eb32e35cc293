/*
 * Reads the glyphs of one font through the process's font engine. ChooseGlyphFace picks the face
 * for each character. CFontGlyph holds a private copy of the font and a transform, and
 * makeOutLine, getCharWidth and getGlyph each query the engine under that choice. makeOutLine and
 * getGlyph keep the engine's glyph metrics, which moveNext and the offset methods then read, so
 * those calls must follow the glyph they refer to. The level table and the character-set names are
 * built once, on first use.
 */
#include "main/text/fontGlyph.h"

#include <mutex>
#include <new>

#include "main/fonts/fontEngine.h"
#include "main/text/fontRequest.h"

// FontRequestOf passes TFont::Style to the engine unchanged, so these bits must match.
static_assert(kFontStyleBold == fsBold && kFontStyleItalic == fsItalic &&
              kFontStyleUnderline == fsUnderline && kFontStyleStrikeOut == fsStrikeOut);

bool CharHasGlyph(const TFont& AFont, char16_t ACharacter) {
  return CurrentFontEngine().GlyphIndex(FontRequestOf(AFont), ACharacter) != kMissingGlyph;
}

void ChooseGlyphFace(TFont& AFont, char16_t ACharacter, bool AVert) {
  const bool has = CharHasGlyph(AFont, ACharacter);
  if (!has) {
    // The character is missing from the face, so the default face and default character set are
    // used, with "@" in front for vertical writing.
    AFont.Name = AVert ? u"@" + std::u16string(kDefaultFaceName) : std::u16string(kDefaultFaceName);
    AFont.Charset = kDefaultCharset;
    return;
  }
  if (AVert) {
    std::u16string vertical = u"@" + AFont.Name;
    // The "@" face is taken only when it exists for the font's character set; otherwise the plain
    // name stays.
    if (FontFamilyExists(vertical, AFont.Charset)) AFont.Name = std::move(vertical);
  }
}

CFontGlyph::CFontGlyph(const TFont& AFont, bool AVert)
    : font(std::make_unique<TFont>(AFont)), mat(AVert ? kVerticalMat : kHorizontalMat),
      bVert(AVert) {
  // ChosenFont strips this "@" again before each choice.
  if (AVert) font->Name = u"@" + font->Name;
}

CFontGlyph::CFontGlyph(void* AWindow, const TFont& AFont)
    : trgtDW(AWindow), font(std::make_unique<TFont>(AFont)), mat(kHorizontalMat),
      bVert(!AFont.Name.empty() && AFont.Name.front() == u'@') {}

TFont CFontGlyph::ChosenFont(char16_t ACharacter) const {
  TFont f = *font;
  // The vertical source holds the "@" name; the choice starts from the plain.
  if (bVert && !f.Name.empty() && f.Name.front() == u'@') f.Name.erase(0, 1);
  ChooseGlyphFace(f, ACharacter, bVert);
  return f;
}

bool CFontGlyph::makeOutLine(char16_t ACharacter, TOutLine& AOutline) {
  code = ACharacter;
  try {
    std::vector<uint8_t> buffer;
    // The engine fills the member metrics. The transform flag is true only under kVerticalMat,
    // whose eM12 is nonzero.
    if (!CurrentFontEngine().GlyphOutline(FontRequestOf(ChosenFont(ACharacter)), ACharacter,
                                          verticalTransform(), metrics, &buffer))
      return false;
    // A glyph without contours, such as a space, gives an empty buffer.
    if (buffer.empty()) {
      AOutline.contours.clear();
      return true;
    }
    return ParseOutlineBuffer(buffer.data(), buffer.size(), AOutline);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int32_t CFontGlyph::getCharWidth(char16_t ACharacter) {
  GLYPHMETRICS gm{};
  try {
    // Asks for metrics only: no transform and no buffer. The metrics go into a local record, so
    // the metrics member is left unchanged.
    if (!CurrentFontEngine().GlyphOutline(FontRequestOf(ChosenFont(ACharacter)), ACharacter, false,
                                          gm, nullptr))
      return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return gm.gmCellIncX;
}

bool CFontGlyph::getGlyph(char16_t ACharacter, std::vector<uint8_t>& ABits) {
  code = ACharacter;
  // Reset first, so that a failed or empty image leaves the size (0, 0).
  FGlyphSize = sSize{0, 0};
  bool ok = false;
  try {
    ok = CurrentFontEngine().GlyphGray(FontRequestOf(ChosenFont(ACharacter)), ACharacter,
                                       verticalTransform(), metrics, ABits);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) {
    ABits.clear();
    return false;
  }
  if (ABits.empty()) return true;
  const std::array<uint8_t, 65>& table = GlyphLevelTable();
  for (uint8_t& v : ABits)
    v = table[v <= 64 ? v : 64];
  // Rows are padded to a multiple of 4 bytes: a black box 13 wide gives (13 + 3) & ~3 = 16, and 12
  // stays 12.
  FGlyphSize = sSize{int32_t((metrics.gmBlackBoxX + 3) & ~3u), int32_t(metrics.gmBlackBoxY)};
  return true;
}

sSize CFontGlyph::getSize() const { return FGlyphSize; }

TPoint CFontGlyph::moveNext(TPoint APen) const {
  return TPoint{APen.x + metrics.gmCellIncX, APen.y + metrics.gmCellIncY};
}

TPoint CFontGlyph::addOffset(TPoint APen) const {
  // The glyph origin's y grows upwards while the pen's y grows downwards, hence the subtraction.
  return TPoint{APen.x + metrics.gmptGlyphOrigin.x, APen.y - metrics.gmptGlyphOrigin.y};
}

TPoint CFontGlyph::addOffsetVert(TPoint APen) const {
  return TPoint{APen.x - EmPixels(font->Size) + metrics.gmptGlyphOrigin.x,
                APen.y - metrics.gmptGlyphOrigin.y};
}

const std::array<uint8_t, 65>& GlyphLevelTable() {
  static const std::array<uint8_t, 65> table = [] {
    std::array<uint8_t, 65> t{};
    for (int i = 0; i <= 64; ++i)
      t[size_t(i)] = uint8_t(i * 255 >> 6);
    return t;
  }();
  return table;
}

void InitCharsetNames(TCharsetNames& ANames) {
  // Every number gets the fallback name first; the lines below overwrite the named ones.
  ANames.fill(u"その他");
  ANames[0] = u"欧文";
  ANames[2] = u"シンボル";
  ANames[77] = u"MAC_CHARSET";
  ANames[128] = u"日本語";
  ANames[129] = u"ハングル";
  ANames[130] = u"ハングル";
  ANames[134] = u"簡体字中国語";
  ANames[136] = u"繁体字中国語";
  ANames[161] = u"ギリシャ語";
  ANames[162] = u"トルコ語";
  ANames[163] = u"ベトナム語";
  ANames[177] = u"ヘブライ語";
  ANames[178] = u"アラビア語";
  ANames[186] = u"バルト言語";
  ANames[204] = u"キリル言語";
  ANames[222] = u"タイ語";
  ANames[238] = u"中央ヨーロッパ言語";
  ANames[255] = u"OEM_CHARSET";
}

const TCharsetNames& CharsetNames() {
  static const TCharsetNames names = [] {
    TCharsetNames n;
    InitCharsetNames(n);
    return n;
  }();
  return names;
}
