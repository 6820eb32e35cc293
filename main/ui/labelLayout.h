// Where the toolkit's labels put their caption: the side a caption keeps, and
// the inset of the caption inside a framed label-edit.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// The DT_ flags of a one-line caption on that side.
[[nodiscard]] uint32_t CaptionTextFormat(TAlignment Alignment);

// The caption's rectangle in a framed label-edit whose client is Width x
// Height: 2 pixels down from the client; a left caption starts 3 pixels in
// and ends 3 pixels further right but no closer than 4 pixels to the right
// edge; a right caption ends 3 pixels in and starts 3 pixels further left but
// no closer than 4 pixels to the left edge; a centred one is only moved down.
[[nodiscard]] sRect LabelEditCaptionRect(int32_t Width, int32_t Height, TAlignment Alignment);
