/*
 * Keeps the process's current font engine and small helpers for font sizes, character sets and
 * face names. An engine installed by TScopedFontEngine sits in an atomic pointer; with none,
 * CurrentFontEngine falls back to one engine made on first use. When MakeInstalledFontEngine gives
 * nothing, that fallback is a TNoFontEngine that reports no fonts and fails every glyph query.
 * FoldCase underlies both SameFaceName and FoldedFaceName, so the two always agree on which names
 * match.
 */
#include "main/fonts/fontEngine.h"

#include <atomic>
#include <utility>

namespace {

// Null means no scoped engine is in place.
std::atomic<TFontEngine*> gCurrentEngine{nullptr};

// What answers when the installed engine cannot be made: no fonts at all.
class TNoFontEngine final : public TFontEngine {
 public:
  uint32_t GlyphIndex(const SFontRequest&, char32_t) override { return kMissingGlyph; }
  bool TextMetrics(const SFontRequest&, TEXTMETRICW& m) override {
    m = TEXTMETRICW{};
    return false;
  }
  bool GlyphOutline(const SFontRequest&, char32_t, bool, GLYPHMETRICS& m,
                    std::vector<uint8_t>*) override {
    m = GLYPHMETRICS{};
    return false;
  }
  bool GlyphGray(const SFontRequest&, char32_t, bool, GLYPHMETRICS& m,
                 std::vector<uint8_t>& bits) override {
    m = GLYPHMETRICS{};
    bits.clear();
    return false;
  }
  std::vector<std::u16string> Families(uint16_t) override { return {}; }
  bool FamilyExists(std::u16string_view, uint16_t) override { return false; }
};

TFontEngine& InstalledEngine() {
  // A function-local static is initialised once, even under concurrent first calls; a null result
  // from MakeInstalledFontEngine is replaced by TNoFontEngine.
  static const std::unique_ptr<TFontEngine> engine = [] {
    std::unique_ptr<TFontEngine> e = MakeInstalledFontEngine();
    return e ? std::move(e) : std::unique_ptr<TFontEngine>(std::make_unique<TNoFontEngine>());
  }();
  return *engine;
}

// Folds single UTF-16 code units: ASCII, Latin-1 capitals except 0xD7, full-width Latin, Greek
// capitals except 0x3A2, and both Cyrillic capital blocks (0x400..0x40F map up by 0x50 to
// 0x450..0x45F).
char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return char16_t(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 0x20);
  if (c >= 0xFF21 && c <= 0xFF3A) return char16_t(c + 0x20);  // full-width Latin
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return char16_t(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);
  return c;
}

}  // namespace

TFontEngine& CurrentFontEngine() {
  // Acquire pairs with the release in the scope's exchange and destructor store.
  TFontEngine* e = gCurrentEngine.load(std::memory_order_acquire);
  return e != nullptr ? *e : InstalledEngine();
}

TScopedFontEngine::TScopedFontEngine(TFontEngine& engine)
    : FPrevious(gCurrentEngine.exchange(&engine, std::memory_order_acq_rel)) {}

TScopedFontEngine::~TScopedFontEngine() {
  gCurrentEngine.store(FPrevious, std::memory_order_release);
}

bool FontFamilyExists(std::u16string_view AFace, uint16_t ACharset) {
  return CurrentFontEngine().FamilyExists(AFace, ACharset);
}

int32_t EmPixels(int32_t APoints) {
  if (APoints < 1 || APoints > 3072) return 0;
  // points x 96 / 72 = 4p / 3: the fraction is 0, 1/3 or 2/3, so rounding to
  // nearest (ties to even or not) is (4p + 1) div 3.
  return (4 * APoints + 1) / 3;
}

bool CharsetLanguages(uint16_t ACharset, std::span<const char* const>& ALanguages, bool& AAny) {
  static constexpr const char* kEn[] = {"en"};
  static constexpr const char* kJa[] = {"ja"};
  static constexpr const char* kKo[] = {"ko"};
  static constexpr const char* kZhCn[] = {"zh-cn"};
  static constexpr const char* kZhTw[] = {"zh-tw"};
  static constexpr const char* kEl[] = {"el"};
  static constexpr const char* kTr[] = {"tr"};
  static constexpr const char* kVi[] = {"vi"};
  static constexpr const char* kHe[] = {"he"};
  static constexpr const char* kAr[] = {"ar"};
  static constexpr const char* kBaltic[] = {"lt", "lv"};
  static constexpr const char* kRu[] = {"ru"};
  static constexpr const char* kTh[] = {"th"};
  static constexpr const char* kCentral[] = {"cs", "pl", "hu"};
  // Outputs are cleared first, so a false return leaves an empty list and AAny false.
  ALanguages = {};
  AAny = false;
  switch (ACharset) {
    case 1: AAny = true; return true;
    case 2: return true;
    case 0:
    case 77:
    case 255: ALanguages = kEn; return true;
    case 128: ALanguages = kJa; return true;
    case 129:
    case 130: ALanguages = kKo; return true;
    case 134: ALanguages = kZhCn; return true;
    case 136: ALanguages = kZhTw; return true;
    case 161: ALanguages = kEl; return true;
    case 162: ALanguages = kTr; return true;
    case 163: ALanguages = kVi; return true;
    case 177: ALanguages = kHe; return true;
    case 178: ALanguages = kAr; return true;
    case 186: ALanguages = kBaltic; return true;
    case 204: ALanguages = kRu; return true;
    case 222: ALanguages = kTh; return true;
    case 238: ALanguages = kCentral; return true;
    default: return false;
  }
}

std::u16string FoldedFaceName(std::u16string_view AName) {
  std::u16string out(AName);
  // Each code unit is folded on its own; the length never changes.
  for (char16_t& c : out)
    c = FoldCase(c);
  return out;
}

bool SameFaceName(std::u16string_view a, std::u16string_view b) {
  // Names of different lengths never match, because folding maps one code unit to one.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}
