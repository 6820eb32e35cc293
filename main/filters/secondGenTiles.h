// Two algorithms of the second filter generation, kept so that old
// painting-event records replay pixel for pixel: the older tiles and the
// older custom sharpen. Like the oldest generation they take a copy of the
// layer made before the run (ASource), the layer and the document's active
// mask, and change the layer's tiles in place; unlike it they work on the
// filter rectangle (GetFilterRect) and read the layer's transparency lock
// themselves. The weight of layer pixel (x, y) is the mask's value at the
// pixel moved by the mask's offset to the layer (mask view position minus
// layer view position), 0 outside the mask image, 255 without one.
//
// Nothing here runs in bands: only old records reach these algorithms.
#pragma once

#include <cstdint>

#include "main/raster/cellBits.h"
#include "main/raster/colorRec.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;

// The older tiles' settings, six 32-bit fields.
struct SFltTilesOld {
  int32_t count = 0;  // colours taken, 1 to 3
  int32_t shape = 0;  // 0 squares, 1 triangles
  int32_t width = 0;  // tile width in pixels
  sBGRA color[3]{};   // alpha = opacity
};

// The settings a recorded word set holds: count in byte 0 of d0, shape in
// byte 1, the width in the high (signed) 16 bits, the colours in d1 .. d3.
[[nodiscard]] SFltTilesOld TilesOldRecord(LDATA d0, LDATA d1, LDATA d2, LDATA d3);

// Tiles of the colours in turn, stamped from the filter rectangle's top-left
// corner onto every selected pixel of the layer (a partly selected pixel
// counts as selected) with coverage min(tile mask, colour alpha): squares of
// width x width, or rows of triangles half a width apart whose edges are
// smoothed. With the lock the colour's alpha scales the coverage and the
// layer's alpha stays (MixPixelSourceAlpha), without it the colour is put
// over (MixPixelAlphaOver).
// A width below 2 copies the source back (true). False, nothing changed,
// for a count outside 1..3, a shape other than 0 and 1, a source of another
// size than the layer and a selection that leaves nothing of the layer.
[[nodiscard]] bool TilesOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                            const SFltTilesOld& ARecord);

// The 3 x 3 sharpen 0 -1 0 / -1 k -1 / 0 -1 0 with k = (1 - x)^3 15.9 + 4.1,
// divided by its sum, applied to the source around every weighted pixel of
// the filter rectangle (neighbours clamped into the image), written with the
// layer's alpha kept. An amount x <= 0 changes nothing (true); an amount
// that is not finite answers false with nothing changed, as do a source of
// another size and an empty selection.
[[nodiscard]] bool SharpenCustomOld(const CBlockVMTC& ASource, CLayerData& ALayer,
                                    const CMaskData* AMask, Single AAmount);
