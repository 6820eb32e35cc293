#include "main/fonts/fontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "main/fonts/verticalGlyphs.h"
#include "tests/support/fontText.h"

namespace {

TEST(FontEngine, EmPixelsAtNinetySixPixelsPerInch) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 1},   {2, 3},   {3, 4},     {9, 12},
                                               {10, 13}, {11, 15}, {12, 16},   {72, 96},
                                               {200, 267}, {300, 400}, {3072, 4096}, {0, 0},
                                               {-5, 0},  {3073, 0}};
  for (const auto& [pt, em] : cases)
    EXPECT_EQ(EmPixels(pt), em) << pt;
}

TEST(FontEngine, CharacterSetsNameTheirLanguages) {
  std::span<const char* const> langs;
  bool any = true;
  ASSERT_TRUE(CharsetLanguages(128, langs, any));
  EXPECT_FALSE(any);
  ASSERT_EQ(langs.size(), 1u);
  EXPECT_STREQ(langs[0], "ja");
  ASSERT_TRUE(CharsetLanguages(238, langs, any));
  EXPECT_EQ(langs.size(), 3u);
  ASSERT_TRUE(CharsetLanguages(1, langs, any));
  EXPECT_TRUE(any);
  EXPECT_TRUE(langs.empty());
  ASSERT_TRUE(CharsetLanguages(2, langs, any));
  EXPECT_FALSE(any);
  EXPECT_TRUE(langs.empty());
  EXPECT_FALSE(CharsetLanguages(9, langs, any));
  EXPECT_FALSE(CharsetLanguages(300, langs, any));

  EXPECT_TRUE(SameFaceName(u"DejaVu Sans", u"dejavu SANS"));
  EXPECT_TRUE(SameFaceName(u"ＭＳ ゴシック", u"ｍｓ ゴシック"));
  EXPECT_TRUE(SameFaceName(u"Ωmega Кир", u"ωMEGA кИР"));
  EXPECT_FALSE(SameFaceName(u"DejaVu Sans", u"DejaVuSans"));
  EXPECT_FALSE(SameFaceName(u"DejaVu Sans", u"DejaVu Sans "));
  EXPECT_EQ(FoldedFaceName(u"ＭＳ Ωmega Кир ゴ"), u"ｍｓ ωmega кир ゴ");
}

TEST(FontEngine, FullWidthCharactersStandUpright) {
  for (char32_t c : {U'あ', U'ア', U'漢', U'、', U'。', U'ー', U'　', U'Ａ', U'한', U'〜'})
    EXPECT_TRUE(IsFullWidthChar(c)) << uint32_t(c);
  for (char32_t c : {U'A', U' ', U'ｱ', U'é', U'Ж', U'1', U'-'})
    EXPECT_FALSE(IsFullWidthChar(c)) << uint32_t(c);
}

// A glyph substitution table with a 'vert' feature (lookups 0 and 2) and a
// 'vrt2' feature (lookup 1), and an unrelated 'liga' (lookup 3): lookup 0 is
// single substitution format 1 (delta +100 over glyphs 5..6), lookup 1
// format 2 (glyph 6 -> 60, 9 -> 90), lookup 2 an extension holding format 1
// over glyph 11, lookup 3 format 1 over glyph 12.
std::vector<uint8_t> HandMadeGsub() {
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  auto set16 = [&](size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
  };
  u16(1);
  u16(0);
  u16(0);   // script list (unused)
  u16(10);  // feature list
  u16(0);   // lookup list, set below
  // Feature list at 10: three records.
  u16(3);
  tag("vert");
  u16(0);  // offsets set below
  tag("vrt2");
  u16(0);
  tag("liga");
  u16(0);
  const size_t f0 = b.size();
  set16(10 + 2 + 4, uint32_t(f0 - 10));
  u16(0);
  u16(2);
  u16(0);
  u16(2);
  const size_t f1 = b.size();
  set16(10 + 8 + 4, uint32_t(f1 - 10));
  u16(0);
  u16(1);
  u16(1);
  const size_t f2 = b.size();
  set16(10 + 14 + 4, uint32_t(f2 - 10));
  u16(0);
  u16(1);
  u16(3);
  const size_t ll = b.size();
  set16(8, uint32_t(ll));
  u16(4);
  const size_t offs = b.size();
  for (int i = 0; i < 4; ++i)
    u16(0);
  auto lookup = [&](int i, uint32_t type) {
    set16(offs + 2 * size_t(i), uint32_t(b.size() - ll));
    const size_t at = b.size();
    u16(type);
    u16(0);
    u16(1);
    u16(8);  // the subtable follows the 8-byte lookup head
    return at;
  };
  // Lookup 0: format 1, coverage format 2 range 5..6, delta 100.
  size_t at = lookup(0, 1);
  u16(1);
  u16(6);
  u16(100);
  u16(2);
  u16(1);
  u16(5);
  u16(6);
  u16(0);
  (void)at;
  // Lookup 1: format 2, coverage format 1 glyphs 6, 9.
  lookup(1, 1);
  u16(2);
  u16(10);
  u16(2);
  u16(60);
  u16(90);
  u16(1);
  u16(2);
  u16(6);
  u16(9);
  // Lookup 2: extension to a format 1 over glyph 11, delta 1.
  lookup(2, 7);
  u16(1);
  u16(1);
  u16(0);
  u16(8);  // 32-bit offset 8
  u16(1);
  u16(6);
  u16(1);
  u16(1);
  u16(1);
  u16(11);
  // Lookup 3 (liga's): format 1 over glyph 12.
  lookup(3, 1);
  u16(1);
  u16(6);
  u16(1);
  u16(1);
  u16(1);
  u16(12);
  return b;
}

TEST(VerticalSubstitutes, SingleSubstitutionsOfTheVerticalFeatures) {
  const std::vector<uint8_t> gsub = HandMadeGsub();
  const auto map = VerticalSubstitutes(gsub);
  const std::pair<uint16_t, uint16_t> want[] = {{5, 105}, {6, 60}, {9, 90}, {11, 12}};
  EXPECT_EQ(map.size(), 4u);
  for (const auto& [from, to] : want) {
    const auto it = map.find(from);
    ASSERT_NE(it, map.end()) << from;
    EXPECT_EQ(it->second, to) << from;
  }
  EXPECT_EQ(map.count(12), 0u);
  // Every cut of the table reads no byte past its end (the sanitizers
  // watch) and substitutes no glyph the whole table leaves alone.
  for (size_t n = 0; n < gsub.size(); ++n) {
    const std::vector<uint8_t> cut(gsub.begin(), gsub.begin() + std::ptrdiff_t(n));
    for (const auto& [from, to] : VerticalSubstitutes(cut))
      EXPECT_EQ(map.count(from), 1u) << n;
  }
  std::vector<uint8_t> wrongVersion = gsub;
  wrongVersion[1] = 2;
  wrongVersion[0] = 0;
  EXPECT_TRUE(VerticalSubstitutes(wrongVersion).empty());
}

// 'vrt2' with 17 lookups all pointing at one subtable whose coverage holds
// glyphs 1..65535 (delta 1), then 'vert' with one lookup over glyph 0
// (delta 7): a few hundred bytes that ask for over a million glyph visits.
std::vector<uint8_t> RepeatedCoverageGsub() {
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  constexpr uint32_t kRepeats = 17;
  constexpr size_t kFeatureList = 10;
  constexpr size_t kVrt2 = kFeatureList + 14;
  constexpr size_t kVert = kVrt2 + 4 + 2 * kRepeats;
  constexpr size_t kLookupList = kVert + 6;
  constexpr size_t kLookups = kLookupList + 2 + 2 * (kRepeats + 1);
  constexpr size_t kWide = kLookups + 8 * (kRepeats + 1);
  constexpr size_t kNarrow = kWide + 16;
  u16(1);
  u16(0);
  u16(0);
  u16(kFeatureList);
  u16(kLookupList);
  u16(2);
  tag("vrt2");
  u16(kVrt2 - kFeatureList);
  tag("vert");
  u16(kVert - kFeatureList);
  u16(0);
  u16(kRepeats);
  for (uint32_t i = 0; i < kRepeats; ++i)
    u16(i);
  u16(0);
  u16(1);
  u16(kRepeats);
  u16(kRepeats + 1);
  for (uint32_t i = 0; i <= kRepeats; ++i)
    u16(kLookups + 8 * i - kLookupList);
  for (uint32_t i = 0; i <= kRepeats; ++i) {
    const size_t at = kLookups + 8 * i;
    u16(1);
    u16(0);
    u16(1);
    u16((i < kRepeats ? kWide : kNarrow) - at);
  }
  // Format 1, coverage at 6, delta 1; coverage format 2: 1..65535.
  for (uint32_t v : {1, 6, 1, 2, 1, 1, 65535, 0})
    u16(v);
  // Format 1, coverage at 6, delta 7; coverage format 1: glyph 0.
  for (uint32_t v : {1, 6, 7, 1, 1, 0})
    u16(v);
  return b;
}

TEST(VerticalSubstitutes, OneBudgetForTheWholeTable) {
  const auto map = VerticalSubstitutes(RepeatedCoverageGsub());
  // The first lookup gives every covered glyph; the repeats use the budget
  // up, so the reading stops before the 'vert' lookup.
  EXPECT_EQ(map.size(), 65535u);
  EXPECT_EQ(map.at(1), 2);
  EXPECT_EQ(map.at(65534), 65535);
  EXPECT_EQ(map.count(0), 0u);
}

using testsupport::FontFilesPresent;

TEST(InstalledFontEngine, OutlinesAreTheSameOnEveryQueryAndEngine) {
  if (!FontFilesPresent()) GTEST_SKIP() << "IPAGothic (fonts-ipafont-gothic) is not installed";
  const SFontRequest request{u"IPAGothic", 128, 30, 0};
  std::vector<uint8_t> a, b, c;
  GLYPHMETRICS ga{}, gb{}, gc{};
  ASSERT_TRUE(CurrentFontEngine().GlyphOutline(request, U'永', false, ga, &a));
  ASSERT_TRUE(CurrentFontEngine().GlyphOutline(request, U'永', false, gb, &b));
  auto other = MakeInstalledFontEngine();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->GlyphOutline(request, U'永', false, gc, &c));
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(ga.gmBlackBoxX, gc.gmBlackBoxX);
  // A face that is not installed, or a size out of range, gives nothing.
  EXPECT_FALSE(other->GlyphOutline(SFontRequest{u"No Such Face", 128, 30, 0}, U'a', false, ga, &a));
  EXPECT_EQ(ga.gmBlackBoxX, 0u);
  EXPECT_FALSE(other->GlyphOutline(SFontRequest{u"IPAGothic", 128, 0, 0}, U'a', false, ga, &a));
  EXPECT_FALSE(other->GlyphOutline(SFontRequest{u"IPAGothic", 128, 5000, 0}, U'a', false, ga, &a));
  TEXTMETRICW tm{};
  EXPECT_FALSE(other->TextMetrics(SFontRequest{u"No Such Face", 0, 12, 0}, tm));
  EXPECT_EQ(other->GlyphIndex(SFontRequest{u"IPAGothic", 128, 12, 0}, U'\uFFFF'), kMissingGlyph);
  EXPECT_NE(other->GlyphIndex(SFontRequest{u"IPAGothic", 128, 12, 0}, U'永'), kMissingGlyph);
  // The gray image: 65 levels, rows padded to 4 bytes.
  std::vector<uint8_t> gray;
  ASSERT_TRUE(other->GlyphGray(request, U'永', false, gc, gray));
  EXPECT_EQ(gray.size(), size_t((gc.gmBlackBoxX + 3) & ~3u) * gc.gmBlackBoxY);
  uint8_t top = 0;
  for (uint8_t v : gray)
    top = std::max(top, v);
  EXPECT_EQ(top, 64);
}

TEST(InstalledFontEngine, GrayImagesLargerThanAnyGlyphImageAreRefused) {
  if (!FontFilesPresent()) GTEST_SKIP() << "IPAGothic (fonts-ipafont-gothic) is not installed";
  // At the largest size the heavy horizontal line spans the whole em, 4096
  // pixels; made bold it is wider: its outline is given, its gray image not.
  const char32_t line = U'\u2501';
  GLYPHMETRICS gm{};
  std::vector<uint8_t> outline, gray;
  ASSERT_TRUE(CurrentFontEngine().GlyphGray(SFontRequest{u"IPAGothic", 128, 3072, 0}, line, false,
                                            gm, gray));
  EXPECT_EQ(gm.gmBlackBoxX, 4096u);
  EXPECT_EQ(gray.size(), size_t(4096) * gm.gmBlackBoxY);
  const SFontRequest bold{u"IPAGothic", 128, 3072, kFontStyleBold};
  ASSERT_TRUE(CurrentFontEngine().GlyphOutline(bold, line, false, gm, &outline));
  ASSERT_GT(gm.gmBlackBoxX, 4096u);
  EXPECT_FALSE(CurrentFontEngine().GlyphGray(bold, line, false, gm, gray));
  EXPECT_EQ(gm.gmBlackBoxX, 0u);
  EXPECT_TRUE(gray.empty());
}

class TNoGlyphs final : public TFontEngine {
 public:
  uint32_t GlyphIndex(const SFontRequest&, char32_t) override { return kMissingGlyph; }
  bool TextMetrics(const SFontRequest&, TEXTMETRICW&) override { return false; }
  bool GlyphOutline(const SFontRequest&, char32_t, bool, GLYPHMETRICS&,
                    std::vector<uint8_t>*) override {
    return false;
  }
  bool GlyphGray(const SFontRequest&, char32_t, bool, GLYPHMETRICS&,
                 std::vector<uint8_t>&) override {
    return false;
  }
  std::vector<std::u16string> Families(uint16_t) override { return {}; }
  bool FamilyExists(std::u16string_view, uint16_t) override { return true; }
};

TEST(FontEngine, AScopedEngineStandsInAndTheOldOneComesBack) {
  TFontEngine* before = &CurrentFontEngine();
  TNoGlyphs outer, inner;
  {
    TScopedFontEngine a(outer);
    EXPECT_EQ(&CurrentFontEngine(), &outer);
    {
      TScopedFontEngine b(inner);
      EXPECT_EQ(&CurrentFontEngine(), &inner);
      EXPECT_TRUE(FontFamilyExists(u"Anything", 0));
    }
    EXPECT_EQ(&CurrentFontEngine(), &outer);
  }
  EXPECT_EQ(&CurrentFontEngine(), before);
}

}  // namespace
