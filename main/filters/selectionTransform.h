// Mirrors, half turn, rotation and scaling of the part of a layer inside the
// selection's rectangle (maskRect), around its centre. Only older program
// versions recorded these, so they exist for replay: the source is the flow
// image, and each pixel of dstRect is written with the block's writer
// (PixelPutCoverage under a transparency lock, MixPixelAlphaCombine
// otherwise) and its weight. Rows are computed in bands; a pixel never
// depends on the band it falls in.
//
// Records: the mirrors and the half turn take none (len 0). Rotation takes an
// sFltObj2 (len 8): data0 the angle in degrees (single), data1 byte 0 the lock
// when recorded, byte 1 the sampler (0: the older box sampling). Scaling takes
// an sFltObj4 (len 16): data0 and data1 the new width and height (negative
// mirrors that axis), data2 byte 0 the lock, byte 1 the sampler. A lock that
// differs from the layer's answers false with the layer unchanged, as do an
// invalid block, a wrong size and an angle that is not a finite number.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/raster/geomRecords.h"

class TMTC;

// Multiplies the alpha of each pixel of ARect (dstRect when nullptr) of the
// layer-sized copy by the block's weight there (integer, div 255).
void MaskCopyAlpha(TMTC& ACopy, const sFlt4Params& AParam, const sRect* ARect);

[[nodiscard]] bool FilterFlipHorizontal4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterFlipVertical4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterRotateHalfTurn4(sFlt4Params* param, const void* obj, int32_t len);

// Rotation: the point sampler of the scaler (code 58) or its alpha-weighted
// form (code 97) when the record's sampler byte is set, the older box
// sampling of the flow image otherwise.
[[nodiscard]] bool FilterRotate4_Old2(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterRotate4(sFlt4Params* param, const void* obj, int32_t len);

// Scaling: the box sampler of the scaler (code 57) or its alpha-weighted form
// (code 96) when the record's sampler byte is set, the older clamped box
// sampling otherwise (which compares with the layer's size for its shortcuts
// and divides the mask rectangle's right and bottom edges).
[[nodiscard]] bool FilterScale4_Old2(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterScale4(sFlt4Params* param, const void* obj, int32_t len);
