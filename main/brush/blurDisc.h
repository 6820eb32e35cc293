// The brush engine's own blur discs: the blur brush's dab drawn straight from
// a layer's tiles into the stroke's image, anti-aliased at its rim.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

// The blur dab of radius size around (cx, cy): each pixel the average of the
// (2 radius + 1)^2 tile pixels around it, alpha-weighted, with a linear
// falloff scaled by strength, through the installed 32-bit pixel put.
// NOT BUILT YET: the anti-aliased disc of the brush engine; draws nothing and
// returns false.
[[nodiscard]] bool FillDiscBlockImage(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx,
                                      Single cy, Single size, Single strength);
// The same with the plain average of the colours.
// NOT BUILT YET: the anti-aliased disc of the brush engine; draws nothing and
// returns false.
[[nodiscard]] bool FillDiscBlockImage2(TMTC& pen, const CBlockVMTC& tiles, int32_t radius,
                                       Single cx, Single cy, Single size, Single strength);
