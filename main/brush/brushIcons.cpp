/*
 * Decodes the built-in brush icons from text drawings, one character per pixel, into 32 x 32
 * opaque images and hands them out by kind index, by spread index or by paint mode. All the images
 * are built together on the first lookup and held in a function-local static, so every later call
 * returns the same pointers.
 */
#include "main/brush/brushIcons.h"

#include <array>
#include <memory>
#include <new>
#include <string_view>

#include "main/raster/tmtc.h"

namespace {

#include "brushIconArt.inc"

// The colours of the drawings, as $RRGGBB; any other character is white.
uint32_t ArtColour(char c) {
  switch (c) {
    case '#': return 0x282828;
    case 'o': return 0x808080;
    case 'l': return 0xC8C8C8;
    case 'y': return 0xF0C83C;
    case 'Y': return 0xC89A28;
    case 'w': return 0x96643C;
    case 'k': return 0xF0B4A0;
    case 'r': return 0xC83C32;
    case 'b': return 0x3C6ED2;
    case 'c': return 0x96BEF0;
    default: return 0xFFFFFF;
  }
}

// Rows of 32 characters, one line each; a short or missing line stays white.
std::unique_ptr<TMTC> DecodeArt(std::string_view art) {
  try {
    auto tc = std::make_unique<TMTC>(kBrushIconSize, kBrushIconSize);
    // An image that IsValid rejects gives nullptr instead of being filled.
    if (!CDibCore::IsValid(tc.get())) return nullptr;
    tc->PixelFill(0xFFFFFFFFu);
    int32_t x = 0;
    int32_t y = 0;
    for (char c : art) {
      if (c == '\n') {
        ++y;
        x = 0;
        continue;
      }
      // Characters past column 31 or row 31 are skipped but still advance x, so an overlong line
      // cannot spill into the next row.
      if (x < kBrushIconSize && y < kBrushIconSize) {
        tc->pixelAt(x, y)->all = 0xFF000000u | ArtColour(c);
      }
      ++x;
    }
    return tc;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

struct SIcons {
  std::array<std::unique_ptr<TMTC>, 9> kinds;
  std::unique_ptr<TMTC> spread;
};

const SIcons& Icons() {
  static const SIcons icons = [] {
    SIcons s;
    s.kinds = {DecodeArt(kIconArt_pencil),   DecodeArt(kIconArt_watercolor),
               DecodeArt(kIconArt_blur),     DecodeArt(kIconArt_eraser),
               DecodeArt(kIconArt_soften),   DecodeArt(kIconArt_airbrush),
               DecodeArt(kIconArt_fingertip), DecodeArt(kIconArt_burn),
               DecodeArt(kIconArt_dodge)};
    s.spread = DecodeArt(kIconArt_spread);
    return s;
  }();
  return icons;
}

// Kind index per paint mode; -1 for the spread icon.
constexpr std::array<int32_t, kPaintModeCount> kModeKind = {
    4, 0, 3, 1, 5, 2, 6, 7, 8,          // pmBlur1 .. pmDodge3
    0, 3, 1, 5, 2, 6, -1, 7, 8,         // pmPencil4 .. pmDodge4
    0, 3, 1, 5,                         // pmPencil5 .. pmAirBrush5
};

}  // namespace

const TMTC* GetBrushKindIcon(int32_t index) {
  // Only the low seven bits select the kind, so 0x85 and 5 give the same icon.
  const int32_t i = index & 0x7F;
  if (i >= int32_t(Icons().kinds.size())) return nullptr;
  return Icons().kinds[size_t(i)].get();
}

const TMTC* GetSpreadBrushIcon(int32_t index) {
  return (index & 0x7F) == 0 ? Icons().spread.get() : nullptr;
}

const TMTC* GetPaintModeIcon(TPaintMode pm) {
  // The unsigned cast turns a negative mode into a huge value, so one comparison rejects both
  // ends.
  if (uint32_t(pm) >= uint32_t(kPaintModeCount)) return nullptr;
  const int32_t kind = kModeKind[pm];
  return kind < 0 ? GetSpreadBrushIcon(0) : GetBrushKindIcon(kind);
}
