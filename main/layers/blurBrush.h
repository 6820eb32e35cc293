// The blur-brush kernels of the oldest paint level: box averages of a layer's
// tiles written into the stroke's image (the flow image, which lies over the
// layer pixel for pixel).
#pragma once

#include <cstdint>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

// Blurs the disc of radius size around (cx, cy): every pixel whose centre lies
// less than size from (cx, cy) (16.16 lengths) takes the average of the
// (2r + 1) x (2r + 1) tile pixels around it, r = max(radius, 1), read with
// clamped coordinates. The sums run over whole columns that slide along each
// row. Colours are weighted by alpha: with S the alpha sum, colour = sum of
// (c * A div 255) * 255 div S, alpha = S div (2r + 1)^2; a pixel with S = 0 is
// left. Each result goes through the installed 32-bit pixel put
// (GetImagePixelPutProc) into pen at the same position, with coverage
// MulDiv255(255 - d * 255 div size, Trunc(strength * 255)), d the distance.
// False, nothing drawn, when the disc misses pen or an argument is not finite.
// When the column sums cannot be had (a box over 2^20 columns wide counts as
// such) the brush engine's FillDiscBlockImage draws the dab and its answer is
// returned.
bool blurBrushDab(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                  Single size, Single strength);
// The same with the plain average of blue, green and red (alpha 0 handed to
// the put) and every inside pixel written; the fallback is
// FillDiscBlockImage2.
bool blurBrushDab2(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                   Single size, Single strength);

// The line dab of the oldest engine: every pixel of the box (Trunc(cx - size),
// Trunc(cy - size)) .. (Trunc(cx + size + 1), Trunc(cy + size + 1)) (right and
// bottom exclusive) whose four corners, in quarter pixels relative to
// (Trunc(4 cx), Trunc(4 cy)), lie inside the circle of squared radius
// R2 = Trunc(4 size)^2 takes the plain average of the (2r + 1)^2 tile pixels
// around it (r = max(radius, 1)) through TMTC::qr11_PixelPut with coverage
// max(0, 255 - d2 * 255 div R2), d2 the squared quarter-pixel distance of its
// top-left corner.
void blurBrushLine(TMTC& dst, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                   Single size);

// The flow-image blur: over box (clipped to dst and coverage), with a the
// coverage value (times the limit value, a * b >> 8, when limit is given and
// its value is not 255), a pixel with a < 2, in row 0 or in column 0 takes the
// tile pixel; any other the 3 x 3 neighbourhood of tile pixels (clamped reads)
// with weight 1 for the eight neighbours and 32 - min(a, 31) for the centre,
// each channel sum(w * c * 255) div sum(w * 255), alpha 255. Written with
// TMTC::qr11_PixelPut at coverage 255.
void blurFlowAlpha(TMTC& dst, const CBlockVMTC& tiles, const TChannel& coverage, sBox box,
                   const TChannel* limit);
