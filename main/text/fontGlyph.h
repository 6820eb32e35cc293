// Access to the glyphs of one font, through the process's font engine
// (main/fonts): which face draws a character, its outline as cubic contours,
// its widths and gray image, and the names of the character sets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/geomRecords.h"
#include "main/system/winRecords.h"
#include "main/text/textData.h"
#include "main/text/textOutline.h"

// A 2 x 2 transform in 16.16 fixed point, as handed to every outline query:
// x' = eM11 x + eM21 y, y' = eM12 x + eM22 y (y growing upwards).
struct MAT2 {
  int32_t eM11, eM12, eM21, eM22;
};

inline constexpr MAT2 kHorizontalMat{0x10000, 0, 0, 0x10000};
// A quarter turn right: what lies along a line runs down a column.
inline constexpr MAT2 kVerticalMat{0, -0x10000, 0x10000, 0};

// True unless the engine marks ACharacter missing from AFont's face.
[[nodiscard]] bool CharHasGlyph(const TFont& AFont, char16_t ACharacter);

// Sets the face that draws ACharacter for AFont, whose name is the plain
// face name. Horizontally: the face itself when it has the glyph, else the
// default face (kDefaultFaceName) with character set 1. Vertically: "@" and
// the face when it has the glyph and a family "@face" exists for the font's
// character set, the plain face when it has the glyph but no such family,
// else "@" and the default face with character set 1.
void ChooseGlyphFace(TFont& AFont, char16_t ACharacter, bool AVert);

class CFontGlyph {
 public:
  // A glyph source for vertical or horizontal writing: a private copy of the
  // font, its face prefixed with "@" when vertical, with the transform of
  // the writing direction.
  CFontGlyph(const TFont& AFont, bool AVert);
  // A glyph source for a window's font: the face as it is, the horizontal
  // transform, vertical when the face starts with "@". The window is kept
  // and never used.
  CFontGlyph(void* AWindow, const TFont& AFont);
  CFontGlyph(const CFontGlyph&) = delete;
  CFontGlyph& operator=(const CFontGlyph&) = delete;

  // Fills AOutline with the contours of ACharacter under the face chosen for
  // it (ChooseGlyphFace) and the transform, and metrics() with its glyph
  // metrics. A glyph without contours gives an empty outline and true. False
  // when the engine cannot give the glyph or its buffer cannot be read.
  [[nodiscard]] bool makeOutLine(char16_t ACharacter, TOutLine& AOutline);

  // The character's advance (its A, B and C widths summed) under the chosen
  // face; 0 when it cannot be read.
  [[nodiscard]] int32_t getCharWidth(char16_t ACharacter);
  // The character's 8-bit gray image: the engine's 65 levels, level i as
  // i * 255 >> 6; rows top-down, getSize() wide (padded to 4 bytes). Fills
  // metrics(). False (ABits emptied) when the glyph cannot be read.
  [[nodiscard]] bool getGlyph(char16_t ACharacter, std::vector<uint8_t>& ABits);
  // The padded row width and the row count of the last getGlyph image.
  [[nodiscard]] sSize getSize() const;

  // Pen steps by the last glyph taken (y growing downwards): moveNext moves
  // the pen by the glyph's cell increments; addOffset gives the top left of
  // the glyph's black box for a pen on a horizontal baseline; addOffsetVert
  // the same for a pen at the top right of a vertical cell one em wide.
  [[nodiscard]] TPoint moveNext(TPoint APen) const;
  [[nodiscard]] TPoint addOffset(TPoint APen) const;
  [[nodiscard]] TPoint addOffsetVert(TPoint APen) const;

  [[nodiscard]] const GLYPHMETRICS& glyphMetrics() const { return metrics; }
  [[nodiscard]] const TFont& glyphFont() const { return *font; }
  [[nodiscard]] bool vertical() const { return bVert; }
  [[nodiscard]] const MAT2& transform() const { return mat; }

 private:
  // The private font with the face chosen for ACharacter.
  [[nodiscard]] TFont ChosenFont(char16_t ACharacter) const;
  [[nodiscard]] bool verticalTransform() const { return mat.eM12 != 0; }

  void* trgtDW = nullptr;
  std::unique_ptr<TFont> font;
  MAT2 mat = kHorizontalMat;
  uint32_t code = 0;
  bool bVert = false;
  GLYPHMETRICS metrics{};
  sSize FGlyphSize{0, 0};
};

// The 65 gray levels of a glyph image to 8 bits: level i is i * 255 >> 6.
[[nodiscard]] const std::array<uint8_t, 65>& GlyphLevelTable();

// The names of the character sets the font window lists, by the platform's
// character-set number; "その他" for every number without its own name.
using TCharsetNames = std::array<std::u16string, 256>;
void InitCharsetNames(TCharsetNames& ANames);
[[nodiscard]] const TCharsetNames& CharsetNames();
