// The tool glyphs: 24 x 24 pictures of tools, stroke methods, option
// switches and playback buttons, each in three tints (normal, active,
// disabled) of the theme colours. They come from the strip built into the
// program (resources/ui/glyphStrip.png), which is not a colour picture: a
// pixel's green byte is the inverse ink weight, its red byte the opacity.
// The manager tints the strip once; the images do not follow later changes
// of the theme colours.
#pragma once

#include <array>
#include <cstdint>

#include "main/ui/QrGlyphType.h"
#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"

// The side of every glyph.
inline constexpr int32_t QrGlyphSize = 24;
// A value past the last glyph: what the lookups answer for a number outside
// their tables. It is drawn as nothing.
inline constexpr TQrGlyphType QrGlyphNothing = TQrGlyphType(QrGlyphTypeNum);

class TQrGlyphManager {
 public:
  // The glyphs of the built-in strip.
  TQrGlyphManager();
  // The glyphs of another strip (see SetGlyphs).
  TQrGlyphManager(const uint32_t* Strip, int32_t Width, int32_t Height);
  TQrGlyphManager(const TQrGlyphManager&) = delete;
  TQrGlyphManager& operator=(const TQrGlyphManager&) = delete;

  // Tints the strip into the glyphs: Width x Height pixels, top row first,
  // each 0xAARRGGBB; glyph k is rows 24k to 24k + 23. A strip that is not
  // 24 x (24 x the glyph count) is not read: false, the glyphs stay as they
  // are (transparent unless tinted before).
  bool SetGlyphs(const uint32_t* Strip, int32_t Width, int32_t Height);

  // The image of the glyph in the state. A glyph or state outside the
  // enumerations gives a transparent 24 x 24 image.
  [[nodiscard]] const TMemoryGraphic& GetGlyphs(int32_t Glyph, int32_t State) const;
  // The normal, active and disabled images of the glyph.
  [[nodiscard]] std::array<const TMemoryGraphic*, 3> GetGlyphSet(int32_t Glyph) const;

 private:
  static constexpr int32_t kStates = 3;
  std::array<TMemoryGraphic, size_t(QrGlyphTypeNum) * kStates> FGlyphs;
  TMemoryGraphic FNothing;
};

// The process's glyphs, made on first use and kept to the end of the
// program: controls hold its images by reference.
[[nodiscard]] TQrGlyphManager& GlyphManager();

// The glyph of a paint mode (TPaintMode of the brush model) and of a brush
// tool variant (the first 22 values of TToolDetail); QrGlyphNothing for a
// number outside them.
[[nodiscard]] TQrGlyphType ToolGlyphIndex(int32_t Number);
[[nodiscard]] TQrGlyphType ToolGlyphIndexAlt(int32_t Number);
