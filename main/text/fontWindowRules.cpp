/*
 * Holds the font window's rules that need no screen. It sets up the number models and clamps their
 * values, and lists faces and character sets by asking the font engine. It turns preferences into
 * settings, falling back to the default face, and turns settings back into preferences. It also
 * builds the TFont of a setting.
 */
#include "main/text/fontWindowRules.h"

#include <algorithm>
#include <array>

#include "main/fonts/fontEngine.h"
#include "main/raster/numeric.h"
#include "main/raster/utfText.h"
#include "main/text/fontGlyph.h"
#include "main/ui/numMngr.h"

namespace {

// The character sets a face may list, in list order. The default set (1)
// names no language and the Mac, OEM and Johab sets repeat the Western and
// Hangul ones, so none of them is offered.
constexpr std::array<uint8_t, 15> kListedCharsets{128, 0,   2,   129, 134, 136, 161, 162,
                                                  163, 177, 178, 186, 204, 222, 238};

}  // namespace

void SetupFontNumMngr(TNumMngr& AModel, const SFontNumModel& AModelDef) {
  AModel.SetWrapAround(false);
  (void)AModel.SetValues(AModel.GetValue(), AModelDef.Min, AModelDef.Max);
  AModel.SetAmount(AModelDef.Step);
  AModel.SetAmountLow(AModelDef.Step);
  AModel.SetAmountHigh(AModelDef.Step);
  AModel.SetValueDefault(AModelDef.Value);
  AModel.SetValueCenter(AModelDef.Centre);
  AModel.SetValue(AModelDef.Value);
}

int32_t ClampFontNum(const SFontNumModel& AModelDef, int64_t AValue) {
  // Works in 64 bits so any input fits before the clamp. A leading of 600 gives 500, and one of
  // -300 gives -200.
  return int32_t(std::clamp<int64_t>(AValue, int64_t(AModelDef.Min), int64_t(AModelDef.Max)));
}

int32_t FontNumValue(const TNumMngr& AModel) { return RoundFloat(AModel.GetValue()); }

// 0.5 gives 127.5, which rounds to the even 128.
int32_t FontColorComponent(float AChannel) { return RoundFloat(AChannel * 255.0f); }

std::vector<std::u16string> FontWindowFaceNames(TFontEngine& AEngine, bool AVert) {
  std::vector<std::u16string> faces;
  for (std::u16string& family : AEngine.Families(kDefaultCharset)) {
    // "@" families are skipped here and reached only through their plain name.
    if (family.empty() || family.front() == u'@') continue;
    if (AVert && !AEngine.FamilyExists(u"@" + family, kDefaultCharset)) continue;
    // Duplicates are compared with SameFaceName, and the first one the engine gives is kept.
    if (std::any_of(faces.begin(), faces.end(),
                    [&](const std::u16string& f) { return SameFaceName(f, family); }))
      continue;
    faces.push_back(std::move(family));
  }
  // The stable sort keeps the engine's order among names that fold to the same key.
  std::stable_sort(faces.begin(), faces.end(), [](const std::u16string& a, const std::u16string& b) {
    return FoldedFaceName(a) < FoldedFaceName(b);
  });
  return faces;
}

std::vector<SFontCharsetEntry> FontWindowCharsets(TFontEngine& AEngine,
                                                  std::u16string_view AFace) {
  std::vector<SFontCharsetEntry> sets;
  if (AFace.empty()) return sets;
  // The order of the list comes from kListedCharsets, not from the engine.
  for (const uint8_t charset : kListedCharsets) {
    if (!AEngine.FamilyExists(AFace, charset)) continue;
    sets.push_back(SFontCharsetEntry{CharsetNames()[charset], charset});
  }
  return sets;
}

SFontWindowSettings FontWindowSettingsFromPrefs(TFontEngine& AEngine,
                                                const SFontWindowPrefs& APrefs) {
  SFontWindowSettings s;
  const std::u16string face = Utf8ToUtf16(APrefs.Face);
  // Anything outside 0..255 is unknown; this includes the preferences' default of -1, which leads
  // to the fallback face.
  const bool known = APrefs.Charset >= 0 && APrefs.Charset <= 255;
  // The remembered face is kept only together with its remembered character set; it never keeps
  // its name under another set.
  if (!face.empty() && known && AEngine.FamilyExists(face, uint16_t(APrefs.Charset))) {
    s.FaceName = face;
    s.CharSet = uint8_t(APrefs.Charset);
  } else {
    s.FaceName = std::u16string(kDefaultFaceName);
    s.CharSet = uint8_t(kDefaultCharset);
  }
  // A remembered point size of 0 becomes 1, and 1500 becomes 999.
  s.PointNum = ClampFontNum(kFontSizeModel, APrefs.Point);
  s.Spacing = ClampFontNum(kFontKerningModel, APrefs.Spacing);
  s.Leading = ClampFontNum(kFontLeadingModel, APrefs.Leading);
  s.Bold = APrefs.Bold;
  s.Italic = APrefs.Italic;
  return s;
}

SFontWindowPrefs FontWindowPrefsFromSettings(const SFontWindowSettings& ASettings) {
  SFontWindowPrefs p;
  p.Face = Utf16ToUtf8(ASettings.FaceName);
  p.Charset = ASettings.CharSet;
  p.Point = ASettings.PointNum;
  p.Spacing = ASettings.Spacing;
  p.Leading = ASettings.Leading;
  p.Bold = ASettings.Bold;
  p.Italic = ASettings.Italic;
  return p;
}

TFont FontWindowFont(const std::u16string& AFace, uint8_t ACharSet, int32_t APoint, bool AVert,
                     uint8_t AStyle) {
  TFont font;
  // The "@" prefix selects the vertical face. The callers pass the plain name as
  // FontWindowFaceNames lists it.
  font.Name = AVert ? u"@" + AFace : AFace;
  font.Charset = ACharSet;
  font.Size = APoint;
  font.Style = AStyle;
  return font;
}
