// The font engine on the installed fonts. fontconfig lists the scalable
// fonts once, when the engine is made; families are then matched here by
// exact name (ignoring case), never through fontconfig's substitutes, so
// that a missing face is seen as missing and the text tool's own fallback
// face draws instead. FreeType reads the glyphs, unhinted, from faces kept
// open per file and index.
//
// Metrics, in whole pixels at em = EmPixels(points):
// - ascent and descent: the face's Windows ascent and descent (the
//   horizontal header's when it has no OS/2 table) scaled to the em,
//   rounded up; internal leading = ascent + descent - em, which may be
//   negative for a face whose ascent and descent are short of its em.
// - a glyph's black box: the control box of the outline handed out (every
//   on-curve and control point), its left and bottom rounded down and its
//   right and top rounded up; at least 1 x 1 (a glyph without contours:
//   1 x 1 at the origin). The glyph origin is the box's left and top.
// - cell increments: the unhinted advance rounded to the nearest pixel, ties
//   to even; along x horizontally, along y (downwards) vertically.
// - a synthesised bold grows the outline by em / 24 pixels (26.6 units, the
//   division truncating) and the advance by as much; a synthesised italic
//   shears x by 0x3333 / 65536 (0.2) of y.
// In vertical writing the em cell of the character runs right and down from
// the pen: a turned glyph is turned a quarter right about the pen and moved
// right by (em - (ascent - descent)) / 2 whole pixels (rounded down), which
// centres the face's line box in the cell; an upright one sits in the cell
// as in a line whose box is centred the same way, its advance one em.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <span>
#include <unordered_map>
#include <utility>

#include "main/fonts/cubicOutline.h"
#include "main/fonts/fontEngine.h"
#include "main/fonts/verticalGlyphs.h"
#include "main/raster/utfText.h"

namespace {

// Pinned so that every run and machine reads the same unhinted outline.
constexpr FT_Int32 kLoadFlags =
    FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_IGNORE_TRANSFORM;
constexpr FT_Fixed kItalicShear = 0x3333;
constexpr uint16_t kJapaneseCharset = 128;
// The largest gray image side handed out, as the text's glyph images: a
// face's control box may be far larger than any glyph (a damaged or hostile
// font) and would otherwise size the image.
constexpr uint32_t kMaxGraySide = 4096;

// 16.16 to whole pixels, to nearest, ties to even.
int32_t RoundFixed(int64_t v) {
  int64_t q = v >> 16;
  const int64_t r = v & 0xFFFF;
  if (r > 0x8000 || (r == 0x8000 && (q & 1) != 0)) ++q;
  return int32_t(q);
}

int32_t ScaleUp(int64_t units, int64_t em, int64_t upem) {
  if (units <= 0) return 0;
  return int32_t((units * em + upem - 1) / upem);
}

int32_t ScaleNearest(int64_t units, int64_t em, int64_t upem) {
  const int64_t n = units * em;
  return int32_t(n >= 0 ? (2 * n + upem) / (2 * upem) : -((-2 * n + upem) / (2 * upem)));
}

int32_t FloorPixel(FT_Pos v) { return int32_t(v >= 0 ? v / 64 : -((-v + 63) / 64)); }
int32_t CeilPixel(FT_Pos v) { return -FloorPixel(-v); }

struct SFaceFile {
  std::vector<std::u16string> families;
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  int width = FC_WIDTH_NORMAL;
  FcLangSet* langs = nullptr;  // owned
  bool noLanguage = true;
};

struct SLoadedFace {
  FT_Face face = nullptr;
  bool substitutesRead = false;
  std::unordered_map<uint16_t, uint16_t> vertical;
};

struct SResolved {
  const SFaceFile* file = nullptr;
  bool vertFace = false;
  bool synthBold = false;
  bool synthItalic = false;
};

struct SLineBox {
  int32_t ascent = 0, descent = 0;
};

class TInstalledFontEngine final : public TFontEngine {
 public:
  TInstalledFontEngine() {
    if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
    ListFonts();
  }
  ~TInstalledFontEngine() override {
    for (auto& [key, lf] : FFaces)
      if (lf.face != nullptr) FT_Done_Face(lf.face);
    if (FLibrary != nullptr) FT_Done_FreeType(FLibrary);
    for (SFaceFile& f : FFiles)
      if (f.langs != nullptr) FcLangSetDestroy(f.langs);
  }

  uint32_t GlyphIndex(const SFontRequest& AFont, char32_t ACharacter) override {
    std::lock_guard<std::mutex> lock(FLock);
    SResolved r;
    if (!Resolve(AFont, r)) return kMissingGlyph;
    SLoadedFace* lf = Load(*r.file);
    if (lf == nullptr) return kMissingGlyph;
    const FT_UInt gi = FT_Get_Char_Index(lf->face, ACharacter);
    return gi == 0 ? kMissingGlyph : uint32_t(gi);
  }

  bool TextMetrics(const SFontRequest& AFont, TEXTMETRICW& tm) override {
    std::lock_guard<std::mutex> lock(FLock);
    tm = TEXTMETRICW{};
    const int32_t em = EmPixels(AFont.Size);
    SResolved r;
    if (em == 0 || !Resolve(AFont, r)) return false;
    SLoadedFace* lf = Load(*r.file);
    if (lf == nullptr) return false;
    const FT_Face face = lf->face;
    const int64_t upem = face->units_per_EM;
    const SLineBox box = LineBox(face, em);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool hasOs2 = os2 != nullptr && os2->version != 0xFFFF;
    const TT_HoriHeader* hhea =
        static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    tm.tmAscent = box.ascent;
    tm.tmDescent = box.descent;
    tm.tmHeight = box.ascent + box.descent;
    tm.tmInternalLeading = box.ascent + box.descent - em;
    if (hhea != nullptr) {
      int64_t gap = hhea->Line_Gap;
      if (hasOs2)
        gap -= (int64_t(os2->usWinAscent) + os2->usWinDescent) -
               (int64_t(hhea->Ascender) - hhea->Descender);
      tm.tmExternalLeading = std::max<int32_t>(0, ScaleNearest(gap, em, upem));
    }
    tm.tmAveCharWidth = hasOs2 ? ScaleNearest(os2->xAvgCharWidth, em, upem)
                               : ScaleNearest(face->max_advance_width / 2, em, upem);
    tm.tmMaxCharWidth = ScaleUp(face->max_advance_width, em, upem);
    const bool bold = (AFont.Style & kFontStyleBold) != 0;
    tm.tmWeight = bold ? 700 : (hasOs2 && os2->usWeightClass != 0 ? os2->usWeightClass : 400);
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = hasOs2 ? os2->usFirstCharIndex : 0x20;
    tm.tmLastChar = hasOs2 ? os2->usLastCharIndex : 0xFFFF;
    tm.tmDefaultChar = hasOs2 && os2->version >= 2 ? os2->usDefaultChar : 0;
    tm.tmBreakChar = hasOs2 && os2->version >= 2 ? os2->usBreakChar : 0x20;
    tm.tmItalic = (AFont.Style & kFontStyleItalic) != 0 ? 255 : 0;
    tm.tmUnderlined = (AFont.Style & kFontStyleUnderline) != 0 ? 255 : 0;
    tm.tmStruckOut = (AFont.Style & kFontStyleStrikeOut) != 0 ? 255 : 0;
    // Outline (vector, TrueType) faces; the low bit set means variable pitch.
    tm.tmPitchAndFamily = uint8_t(0x06 | (FT_IS_FIXED_WIDTH(face) ? 0 : 1));
    tm.tmCharSet = uint8_t(AFont.Charset);
    return true;
  }

  bool GlyphOutline(const SFontRequest& AFont, char32_t ACharacter, bool AVert, GLYPHMETRICS& gm,
                    std::vector<uint8_t>* AOutline) override {
    std::lock_guard<std::mutex> lock(FLock);
    gm = GLYPHMETRICS{};
    FT_Outline* o = nullptr;
    if (!LoadGlyph(AFont, ACharacter, AVert, gm, o)) return false;
    if (AOutline == nullptr) return true;
    SGlyphContours c;
    c.points.resize(size_t(o->n_points));
    for (int i = 0; i < o->n_points; ++i) {
      const char tag = FT_CURVE_TAG(o->tags[i]);
      c.points[size_t(i)] = SGlyphPoint{int32_t(o->points[i].x), int32_t(o->points[i].y),
                                        tag == FT_CURVE_TAG_ON      ? EPointTag::OnCurve
                                        : tag == FT_CURVE_TAG_CONIC ? EPointTag::Conic
                                                                    : EPointTag::Cubic};
    }
    c.ends.assign(o->contours, o->contours + o->n_contours);
    if (!CubicOutlineBuffer(c, *AOutline)) {
      gm = GLYPHMETRICS{};
      return false;
    }
    return true;
  }

  bool GlyphGray(const SFontRequest& AFont, char32_t ACharacter, bool AVert, GLYPHMETRICS& gm,
                 std::vector<uint8_t>& ABits) override {
    std::lock_guard<std::mutex> lock(FLock);
    gm = GLYPHMETRICS{};
    ABits.clear();
    FT_Outline* o = nullptr;
    if (!LoadGlyph(AFont, ACharacter, AVert, gm, o)) return false;
    if (o->n_points == 0) return true;
    const uint32_t w = gm.gmBlackBoxX, h = gm.gmBlackBoxY;
    if (w > kMaxGraySide || h > kMaxGraySide) {
      gm = GLYPHMETRICS{};
      return false;
    }
    FT_Outline_Translate(o, -FT_Pos(gm.gmptGlyphOrigin.x) * 64,
                         -(FT_Pos(gm.gmptGlyphOrigin.y) - FT_Pos(h)) * 64);
    std::vector<uint8_t> gray(size_t(w) * h, 0);
    FT_Bitmap bm;
    FT_Bitmap_Init(&bm);
    bm.rows = h;
    bm.width = w;
    bm.pitch = int(w);
    bm.buffer = gray.data();
    bm.num_grays = 256;
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(FLibrary, o, &bm) != 0) {
      gm = GLYPHMETRICS{};
      return false;
    }
    // 256 levels to the 65 of the glyph images: to nearest, 255 -> 64.
    const size_t stride = (size_t(w) + 3) & ~size_t(3);
    ABits.assign(stride * h, 0);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        ABits[y * stride + x] = uint8_t((gray[size_t(y) * w + x] * 64u + 127u) / 255u);
    return true;
  }

  std::vector<std::u16string> Families(uint16_t ACharset) override {
    std::vector<std::u16string> out;
    for (const SFaceFile& f : FFiles) {
      if (f.families.empty() || !Covers(f, ACharset)) continue;
      const std::u16string& name = f.families.front();
      if (std::none_of(out.begin(), out.end(),
                       [&](const std::u16string& n) { return SameFaceName(n, name); }))
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  bool FamilyExists(std::u16string_view AFace, uint16_t ACharset) override {
    const bool vert = !AFace.empty() && AFace.front() == u'@';
    if (vert) AFace.remove_prefix(1);
    bool inCharset = false, japanese = false;
    for (const size_t i : FilesOf(AFace)) {
      const SFaceFile& f = FFiles[i];
      inCharset = inCharset || Covers(f, ACharset);
      japanese = japanese || Covers(f, kJapaneseCharset);
    }
    return inCharset && (!vert || japanese);
  }

 private:
  void ListFonts() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                                       FC_WIDTH, FC_LANG, FC_OUTLINE, nullptr);
    FcFontSet* fs = pattern != nullptr && os != nullptr ? FcFontList(config, pattern, os) : nullptr;
    for (int i = 0; fs != nullptr && i < fs->nfont; ++i) {
      FcPattern* p = fs->fonts[i];
      FcBool outline = FcFalse;
      FcChar8* file = nullptr;
      if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
      SFaceFile f;
      f.file = reinterpret_cast<const char*>(file);
      (void)FcPatternGetInteger(p, FC_INDEX, 0, &f.index);
      (void)FcPatternGetInteger(p, FC_WEIGHT, 0, &f.weight);
      (void)FcPatternGetInteger(p, FC_SLANT, 0, &f.slant);
      (void)FcPatternGetInteger(p, FC_WIDTH, 0, &f.width);
      FcChar8* family = nullptr;
      for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &family) == FcResultMatch; ++n)
        f.families.push_back(Utf8ToUtf16(reinterpret_cast<const char*>(family)));
      FcLangSet* ls = nullptr;
      if (FcPatternGetLangSet(p, FC_LANG, 0, &ls) == FcResultMatch && ls != nullptr) {
        f.langs = FcLangSetCopy(ls);
        FcStrSet* tags = FcLangSetGetLangs(ls);
        if (tags != nullptr) {
          FcStrList* it = FcStrListCreate(tags);
          f.noLanguage = it == nullptr || FcStrListNext(it) == nullptr;
          if (it != nullptr) FcStrListDone(it);
          FcStrSetDestroy(tags);
        }
      }
      FFiles.push_back(std::move(f));
    }
    if (fs != nullptr) FcFontSetDestroy(fs);
    if (os != nullptr) FcObjectSetDestroy(os);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    // fontconfig's order depends on its caches; the files' order does not.
    std::sort(FFiles.begin(), FFiles.end(), [](const SFaceFile& a, const SFaceFile& b) {
      return a.file != b.file ? a.file < b.file : a.index < b.index;
    });
    for (size_t i = 0; i < FFiles.size(); ++i) {
      for (const std::u16string& family : FFiles[i].families) {
        std::vector<size_t>& files = FFamilyFiles[FoldedFaceName(family)];
        if (files.empty() || files.back() != i) files.push_back(i);
      }
    }
  }

  // The files having a family of that name, in path order.
  std::span<const size_t> FilesOf(std::u16string_view name) const {
    const auto it = FFamilyFiles.find(FoldedFaceName(name));
    if (it == FFamilyFiles.end()) return {};
    return it->second;
  }

  static bool Covers(const SFaceFile& f, uint16_t charset) {
    std::span<const char* const> langs;
    bool any = false;
    if (!CharsetLanguages(charset, langs, any)) return false;
    if (any) return true;
    if (langs.empty()) return f.noLanguage;
    if (f.langs == nullptr) return false;
    return std::all_of(langs.begin(), langs.end(), [&](const char* l) {
      return FcLangSetHasLang(f.langs, reinterpret_cast<const FcChar8*>(l)) == FcLangEqual;
    });
  }

  // The file of the family that best fits the style: the weight nearest to
  // regular or bold, upright or slanted as asked, normal width first; the
  // first file in path order among equals.
  bool Resolve(const SFontRequest& request, SResolved& r) const {
    std::u16string_view name = request.Face;
    r.vertFace = !name.empty() && name.front() == u'@';
    if (r.vertFace) name.remove_prefix(1);
    const bool bold = (request.Style & kFontStyleBold) != 0;
    const bool italic = (request.Style & kFontStyleItalic) != 0;
    const int wantWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    int64_t best = INT64_MAX;
    bool japanese = false;
    for (const size_t i : FilesOf(name)) {
      const SFaceFile& f = FFiles[i];
      japanese = japanese || Covers(f, kJapaneseCharset);
      const int64_t score = std::abs(f.weight - wantWeight) +
                            ((f.slant != FC_SLANT_ROMAN) != italic ? 1000 : 0) +
                            10 * int64_t(std::abs(f.width - FC_WIDTH_NORMAL));
      if (score < best) {
        best = score;
        r.file = &f;
      }
    }
    if (r.file == nullptr || (r.vertFace && !japanese)) return false;
    r.synthBold = bold && r.file->weight < FC_WEIGHT_DEMIBOLD;
    r.synthItalic = italic && r.file->slant == FC_SLANT_ROMAN;
    return true;
  }

  SLoadedFace* Load(const SFaceFile& f) {
    if (FLibrary == nullptr) return nullptr;
    auto key = std::make_pair(f.file, f.index);
    auto it = FFaces.find(key);
    if (it == FFaces.end()) {
      SLoadedFace lf;
      if (FT_New_Face(FLibrary, f.file.c_str(), f.index, &lf.face) != 0) lf.face = nullptr;
      if (lf.face != nullptr && !FT_IS_SCALABLE(lf.face)) {
        FT_Done_Face(lf.face);
        lf.face = nullptr;
      }
      if (lf.face != nullptr) FT_Set_Transform(lf.face, nullptr, nullptr);
      it = FFaces.emplace(std::move(key), std::move(lf)).first;
    }
    return it->second.face != nullptr ? &it->second : nullptr;
  }

  static SLineBox LineBox(FT_Face face, int32_t em) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int64_t a = face->ascender, d = -int64_t(face->descender);
    if (os2 != nullptr && os2->version != 0xFFFF) {
      a = os2->usWinAscent;
      d = os2->usWinDescent;
    }
    return SLineBox{ScaleUp(a, em, face->units_per_EM), ScaleUp(d, em, face->units_per_EM)};
  }

  uint16_t VerticalGlyph(SLoadedFace& lf, uint16_t glyph) {
    if (!lf.substitutesRead) {
      lf.substitutesRead = true;
      FT_ULong length = 0;
      if (FT_Load_Sfnt_Table(lf.face, TTAG_GSUB, 0, nullptr, &length) == 0 && length > 0) {
        std::vector<uint8_t> table(length);
        if (FT_Load_Sfnt_Table(lf.face, TTAG_GSUB, 0, table.data(), &length) == 0)
          lf.vertical = VerticalSubstitutes(table);
      }
    }
    const auto it = lf.vertical.find(glyph);
    return it != lf.vertical.end() && it->second < lf.face->num_glyphs ? it->second : glyph;
  }

  // Loads the glyph into the face's slot and turns its outline as the
  // writing asks; AOutline is the slot's, valid until the next load.
  bool LoadGlyph(const SFontRequest& request, char32_t ch, bool vert, GLYPHMETRICS& gm,
                 FT_Outline*& AOutline) {
    const int32_t em = EmPixels(request.Size);
    SResolved r;
    if (em == 0 || !Resolve(request, r)) return false;
    SLoadedFace* lf = Load(*r.file);
    if (lf == nullptr) return false;
    const FT_Face face = lf->face;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) return false;
    FT_UInt gi = FT_Get_Char_Index(face, ch);
    const bool upright = r.vertFace && IsFullWidthChar(ch);
    if (upright && gi != 0 && gi <= 0xFFFF) gi = VerticalGlyph(*lf, uint16_t(gi));
    if (FT_Load_Glyph(face, gi, kLoadFlags) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline* o = &slot->outline;
    int64_t advance = slot->linearHoriAdvance;  // 16.16 pixels
    if (r.synthBold) {
      const FT_Pos strength = FT_Pos(em) * 64 / 24;
      if (FT_Outline_Embolden(o, strength) != 0) return false;
      advance += int64_t(strength) << 10;
    }
    if (r.synthItalic) {
      FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
      FT_Outline_Transform(o, &shear);
    }
    const SLineBox box = LineBox(face, em);
    // Whole pixels, so that a turned glyph's box is the upright one's turned.
    const FT_Pos s = FT_Pos((em - (box.ascent - box.descent)) >> 1) * 64;
    const FT_Pos t = FT_Pos((box.ascent - box.descent + em) >> 1) * 64;
    if (upright) {
      // The vertical face holds the upright form turned a quarter left, as
      // placed by the vertical transform's inverse.
      for (int i = 0; i < o->n_points; ++i) {
        const FT_Vector p = o->points[i];
        o->points[i] = FT_Vector{t - p.y, p.x - s};
      }
      advance = int64_t(em) << 16;
    }
    if (vert) {
      for (int i = 0; i < o->n_points; ++i) {
        const FT_Vector p = o->points[i];
        o->points[i] = FT_Vector{p.y + s, -p.x};
      }
      gm.gmCellIncX = 0;
      gm.gmCellIncY = int16_t(RoundFixed(advance));
    } else {
      gm.gmCellIncX = int16_t(RoundFixed(advance));
      gm.gmCellIncY = 0;
    }
    if (o->n_points == 0) {
      gm.gmBlackBoxX = gm.gmBlackBoxY = 1;
      gm.gmptGlyphOrigin = POINT{0, 0};
    } else {
      FT_BBox cb;
      FT_Outline_Get_CBox(o, &cb);
      const int32_t x0 = FloorPixel(cb.xMin), y0 = FloorPixel(cb.yMin);
      const int32_t x1 = std::max(CeilPixel(cb.xMax), x0 + 1);
      const int32_t y1 = std::max(CeilPixel(cb.yMax), y0 + 1);
      gm.gmBlackBoxX = uint32_t(x1 - x0);
      gm.gmBlackBoxY = uint32_t(y1 - y0);
      gm.gmptGlyphOrigin = POINT{x0, y1};
    }
    AOutline = o;
    return true;
  }

  std::mutex FLock;
  FT_Library FLibrary = nullptr;
  std::vector<SFaceFile> FFiles;
  // Folded family name to the indexes of FFiles having it.
  std::unordered_map<std::u16string, std::vector<size_t>> FFamilyFiles;
  std::map<std::pair<std::string, int>, SLoadedFace> FFaces;
};

}  // namespace

std::unique_ptr<TFontEngine> MakeInstalledFontEngine() {
  try {
    return std::make_unique<TInstalledFontEngine>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
