// The look of the toolkit's flat buttons (item pickers), as far as it needs
// no window system: where the icon part and the drop part lie, which part a
// point is on, the colours of each state and the finished picture, and the
// tinted images an image button derives from its picture.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"

// Icon only; the whole button opens the drop part; an icon and a separate
// narrow drop part at the right.
enum TItemPickerType : uint8_t { ipIcon, ipDrop, ipIconDrop };
// Outside the control; inside, on neither part; the icon part; the drop part.
enum TItemPickerPart : uint8_t { ippOuter, ippInner, ippIcon, ippDrop };

// A set of parts.
class TItemPickerParts {
 public:
  constexpr TItemPickerParts() = default;
  [[nodiscard]] static constexpr TItemPickerParts Of(TItemPickerPart P) {
    TItemPickerParts s;
    s.bits_ = uint8_t(1u << P);
    return s;
  }
  [[nodiscard]] constexpr bool Has(TItemPickerPart P) const { return (bits_ >> P & 1u) != 0; }
  [[nodiscard]] constexpr bool Empty() const { return bits_ == 0; }
  constexpr TItemPickerParts operator|(TItemPickerParts O) const {
    TItemPickerParts s;
    s.bits_ = uint8_t(bits_ | O.bits_);
    return s;
  }
  constexpr bool operator==(const TItemPickerParts&) const = default;

 private:
  uint8_t bits_ = 0;
};

// The parts of a picker W x H; rectangles by corners, right and bottom
// exclusive. The work surface (the icon part's picture) has the icon part's
// size.
struct TItemPickerLayout {
  sRect IconRect{};
  sRect DropRect{};
};

// The layout of a picker of the type: the drop part 7 wide at the right
// edge (empty for ipIcon), the icon part the rest inside the 1-pixel edge
// (each side at least 1); with Margin a further pixel inside. False, Layout
// untouched, for a value outside the three types.
bool CalcItemPickerLayout(int32_t Type, int32_t W, int32_t H, bool Margin,
                          TItemPickerLayout& Layout);

// The part of a W x H picker that (X, Y) lies on.
[[nodiscard]] TItemPickerPart GetItemPickerArea(const TItemPickerLayout& Layout, int32_t W,
                                                int32_t H, int32_t X, int32_t Y);

// The parts that look hovered with the pointer on Part: none off both
// parts; for ipDrop both; else the part itself (for ipIcon the icon part).
[[nodiscard]] TItemPickerParts ItemPickerHover(TItemPickerType Type, TItemPickerPart Part);

struct TItemPickerColors {
  TColor32 Edge;
  TColor32 IconGlyph;
  TColor32 IconBack;
  TColor32 DropGlyph;
  TColor32 DropBack;
};

// The theme colours of a picker: pressed or with its drop part open, on the
// window colour with a highlight edge; enabled, hovered parts in the
// highlight colours; disabled, grey text on the button face. A tool button
// has quieter edges.
[[nodiscard]] TItemPickerColors CalcItemPickerColors(bool DownOrOpen, bool Enabled, bool ToolIcon,
                                                     TItemPickerParts Hover);

// The finished picture of a picker: Image (already sized to the control)
// cleared, the margin in the window colour, both parts' backgrounds, the
// drop arrow, Work blended over the icon part, the edge (rounded for a tool
// button). False when Image is not prepared.
bool ComposeItemPicker(TMemoryGraphic& Image, const TMemoryGraphic& Work, TItemPickerType Type,
                       const TItemPickerLayout& Layout, const TItemPickerColors& Colors,
                       bool Margin, bool ToolIcon);

// Picture blended centred into Work (its offset (work size - picture size)
// div 2, toward zero), colour mixed by the picture's alpha, Work's alpha kept.
bool BlendCentred(TMemoryGraphic& Work, const TMemoryGraphic& Picture);

// Dst becomes Src's size, every pixel Tint with the alpha
// trunc((255 - (blue + green + red) / 3) x alpha / 255) of Src's pixel: dark
// opaque parts take the tint, light parts vanish. False, Dst empty, when Src
// is not prepared or memory runs out.
bool DeriveTintedImage(const TMemoryGraphic& Src, TColor32 Tint, TMemoryGraphic& Dst);
