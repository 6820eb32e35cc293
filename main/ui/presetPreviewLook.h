// The frame and backdrop of the preset thumbnails (nib, brush, swatch,
// gradation, tone): a two-pixel inset frame around the preset's picture,
// shown plain or over a checkerboard that shows its transparency.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"

struct TPresetPreviewLook {
  bool UseCheckBoard = false;
  TColor32 CheckColor1 = Color32White;
  TColor32 CheckColor2 = MakeColor32(204, 204, 204, 255);
  sSize CheckSize{4, 4};
};

// Where the preset's picture lies in a control of w x h: x 2, y 2 and the
// size minus 4 each way (an empty rectangle when nothing is left).
[[nodiscard]] sRect PresetPreviewRect(int32_t w, int32_t h);

// Composes image: a one-pixel outline in the theme's button shadow, inside it
// one in the theme's window colour (both keep the alpha beneath), then work at
// (2, 2): with the checkerboard, cells of CheckSize from CheckColor1 at the
// inner rectangle's top-left, work blended over them by its alpha with the
// alpha beneath kept; without, work copied unblended. False, nothing drawn,
// when image is not prepared.
bool ComposePresetPreview(TMemoryGraphic& image, const TMemoryGraphic& work,
                          const TPresetPreviewLook& look);
