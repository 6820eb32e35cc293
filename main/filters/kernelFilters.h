// The filters that compute a pixel from a small fixed neighbourhood of the
// flow image or from the pixel alone: sharpen, strong sharpen, detailed
// sharpen, the user's 5 x 5 kernel, emboss, edge detection, solarize and
// luminance to transparency. Each reads flowTC and writes the layer inside
// dstRect with the pixel's weight as coverage; rows are split into bands
// (RunFilterRowBands), and no pixel depends on the band it falls in.
//
// Records (consecutive 32-bit words, LDATA) and their byte sizes:
// - sharpen, strong sharpen: none; the size is not looked at.
// - detailed sharpen, 8: data0._float the amount, 0..1.
// - user kernel, 50: an sFltObjComplex whose data holds one SFltCustom
//   (count 1, eachLen 108).
// - emboss, 16: data0.all the angle in degrees, data1._float the height in
//   pixels, data2.all the amount in percent; data3 not read.
// - edge detection, solarize: none, size 0.
// - luminance to transparency, 8: data0 the colour (blue, green, red),
//   data1.b0 nonzero: mix the colour into the pixel by the selection.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/filters/filterRecords.h"

[[nodiscard]] bool FilterSharpen4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterSharpenMore4(sFlt4Params* param, const void* obj, int32_t len);
// False also for an amount that is not a number in 0..1.
[[nodiscard]] bool FilterSharpenCustom4(sFlt4Params* param, const void* obj, int32_t len);
// False also for a block that does not hold exactly one 108-byte kernel and
// for the divisor 0.
[[nodiscard]] bool FilterCustom4(sFlt4Params* param, const void* obj, int32_t len);
// False also for a height that is not a finite number or whose offset does
// not fit the 16.16 range.
[[nodiscard]] bool FilterEmboss4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterFindEdges4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterSolarize4(sFlt4Params* param, const void* obj, int32_t len);
// On a transparency-locked layer: true, nothing changed.
[[nodiscard]] bool FilterLuminanceToAlpha4(sFlt4Params* param, const void* obj, int32_t len);

namespace detail {

// The centre-neighbour weight of the detailed sharpen for amount A:
// trunc((A * 240^1.5 + 0.5)^(2/3)) in extended precision; -1 for an amount
// that is not a number in 0..1.
[[nodiscard]] int32_t SharpenCustomWeight(Single amount);

// The two 16.16 sample offsets of the emboss (the light side, then the
// shadow side) for an angle and a height; false when they do not fit.
[[nodiscard]] bool EmbossOffsets(int32_t angle, Single height, TPoint& o0, TPoint& o1);

// The new colour of one pixel of edge detection from its centre and its
// eight neighbours in reading order (above-left first); alpha of the centre.
[[nodiscard]] Cardinal FindEdgesPixel(sBGRA centre, const sBGRA (&around)[8]);

// The new pixel of luminance to transparency from the flow pixel s, the
// record's colour, the mix switch and the weight h (the colour's bytes and
// the alpha MixPixelAlphaCombine is then given).
[[nodiscard]] Cardinal LuminanceToAlphaPixel(sBGRA s, Cardinal colour, bool mix, int32_t h);

}  // namespace detail
