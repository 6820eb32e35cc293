// A font engine for tests that must not depend on the installed fonts.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/fonts/fontEngine.h"

namespace testsupport {

// An engine that knows which faces hold which characters and which families
// exist, and records what it was asked for.
class TFakeFontEngine final : public TFontEngine {
 public:
  std::set<std::pair<std::u16string, char32_t>> glyphs;  // plain face, character
  std::set<std::pair<std::u16string, uint16_t>> families;
  SFontRequest lastSpec;
  bool lastVert = false;
  // False: no font can be measured or outlined.
  bool measures = true;
  // True: metrics grow with the point size s, for layouts of mixed sizes:
  // ascent s, descent s / 4, internal leading s / 5, widest character s;
  // glyphs with a black box s / 2 square at (1, s / 2), advancing s * 3 / 5
  // across ('i' s / 3) and s down (vertical). False: every font has ascent
  // 10 and every glyph advances 5.
  bool sizedMetrics = false;

  uint32_t GlyphIndex(const SFontRequest& f, char32_t c) override {
    return glyphs.count({f.Face, c}) != 0 ? 7 : kMissingGlyph;
  }
  bool TextMetrics(const SFontRequest& f, TEXTMETRICW& m) override {
    lastSpec = f;
    m = TEXTMETRICW{};
    if (!measures) return false;
    if (sizedMetrics) {
      const int32_t size = f.Size;
      m.tmAscent = size;
      m.tmDescent = size / 4;
      m.tmInternalLeading = size / 5;
      m.tmMaxCharWidth = size;
      m.tmHeight = m.tmAscent + m.tmDescent;
      return true;
    }
    m.tmAscent = 10;
    return true;
  }
  bool GlyphOutline(const SFontRequest& f, char32_t c, bool vert, GLYPHMETRICS& m,
                    std::vector<uint8_t>* out) override {
    lastSpec = f;
    lastVert = vert;
    if (!measures) {
      m = GLYPHMETRICS{};
      return false;
    }
    if (sizedMetrics) {
      const int32_t size = f.Size;
      const uint32_t box = uint32_t(size / 2);
      const int16_t across = int16_t(c == U'i' ? size / 3 : size * 3 / 5);
      m = vert ? GLYPHMETRICS{box, box, {1, size / 2}, 0, int16_t(size)}
               : GLYPHMETRICS{box, box, {1, size / 2}, across, 0};
    } else {
      m = GLYPHMETRICS{3, 4, {1, 4}, 5, 0};
    }
    if (out != nullptr) out->clear();
    return true;
  }
  bool GlyphGray(const SFontRequest&, char32_t, bool, GLYPHMETRICS& m,
                 std::vector<uint8_t>& bits) override {
    m = GLYPHMETRICS{3, 2, {0, 2}, 3, 0};
    bits = {0, 32, 64, 0, 1, 63, 64, 0};
    return true;
  }
  // The faces of `families` listed for the character set, sorted, each once.
  std::vector<std::u16string> Families(uint16_t cs) override {
    std::set<std::u16string> faces;
    for (const auto& [face, set] : families)
      if (set == cs) faces.insert(face);
    return {faces.begin(), faces.end()};
  }
  bool FamilyExists(std::u16string_view face, uint16_t cs) override {
    return families.count({std::u16string(face), cs}) != 0;
  }
};

}  // namespace testsupport
