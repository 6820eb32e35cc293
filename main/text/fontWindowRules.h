// What the font window decides without a screen: the ranges of its three
// number fields, the faces and character sets it lists, the rounding of its
// values for the editor, and the settings it takes from and gives back to
// the preferences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/text/textData.h"

class TFontEngine;
class TNumMngr;

// One number field's value model. Values outside the range are clamped,
// never folded: a kerning or leading past an end stays at that end.
struct SFontNumModel {
  float Value;
  float Min;
  float Max;
  float Step;
  float Centre;
};
inline constexpr SFontNumModel kFontSizeModel{1, 1, 999, 1, 100};
inline constexpr SFontNumModel kFontKerningModel{0, -100, 100, 1, 0};
inline constexpr SFontNumModel kFontLeadingModel{0, -200, 500, 1, 0};

// Gives the model the range, step, centre and default of AModelDef, wrap-around
// off, and writes AModelDef's value.
void SetupFontNumMngr(TNumMngr& AModel, const SFontNumModel& AModelDef);
// A value the range holds, as the model would store it.
[[nodiscard]] int32_t ClampFontNum(const SFontNumModel& AModelDef, int64_t AValue);
// The model's value as the window keeps and hands it on: rounded to the
// nearest, ties to even.
[[nodiscard]] int32_t FontNumValue(const TNumMngr& AModel);
// A colour channel 0..1 as the editor takes it: x 255, rounded to the
// nearest, ties to even.
[[nodiscard]] int32_t FontColorComponent(float AChannel);

// The faces the window lists: the engine's scalable families of the default
// character set, each once, sorted ignoring case. With vertical writing only
// the families that have a vertical ("@") face are listed, by their plain
// name.
[[nodiscard]] std::vector<std::u16string> FontWindowFaceNames(TFontEngine& AEngine, bool AVert);

// One entry of a face's character-set list.
struct SFontCharsetEntry {
  std::u16string Name;
  uint8_t CharSet = 1;
};
// The character sets AFace is installed for, each once under its name in
// CharsetNames: the Japanese set first, the others by number. The default
// set (1), which every family has, is not one of them. Empty for a face
// that is not installed.
[[nodiscard]] std::vector<SFontCharsetEntry> FontWindowCharsets(TFontEngine& AEngine,
                                                                std::u16string_view AFace);

// The window's remembered settings, as the preferences keep them.
struct SFontWindowPrefs {
  std::string Face;  // UTF-8
  int32_t Charset = -1;
  int32_t Point = 12;
  int32_t Spacing = 0;
  int32_t Leading = 0;
  bool Bold = false;
  bool Italic = false;
};

// The settings a new window starts with.
struct SFontWindowSettings {
  std::u16string FaceName;
  uint8_t CharSet = 1;
  int32_t PointNum = 1;
  int32_t Spacing = 0;
  int32_t Leading = 0;
  bool Bold = false;
  bool Italic = false;
};

// The remembered face when a family of it is installed in the remembered
// character set, else the fallback face (kDefaultFaceName) with the default
// character set; size, kerning and leading held to their fields' ranges.
[[nodiscard]] SFontWindowSettings FontWindowSettingsFromPrefs(TFontEngine& AEngine,
                                                              const SFontWindowPrefs& APrefs);
// What the preferences keep of the window's settings.
[[nodiscard]] SFontWindowPrefs FontWindowPrefsFromSettings(const SFontWindowSettings& ASettings);

// The font of the window's settings: face ("@" first for vertical writing),
// character set, point size and style bits.
[[nodiscard]] TFont FontWindowFont(const std::u16string& AFace, uint8_t ACharSet, int32_t APoint,
                                   bool AVert, uint8_t AStyle);
