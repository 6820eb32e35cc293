// Filters that rebuild each pixel from a neighbourhood of the flow image:
// mosaic, median and diffuse.
//
// Records:
// - mosaic (sFltObj2, 8 bytes): data0.all the cell size s (at least 1);
//   data1.all nonzero: the alpha is kept. Cells are the squares of side s on
//   the layer's own grid, cut at the right and bottom of the mask rectangle;
//   each takes AverageRectColor of its rectangle of the flow image.
// - median (sFltObj2, 8 bytes): data0.b0 the radius r, data0.b1 nonzero: the
//   alpha is kept. Each channel takes the median of the (2r + 1)^2 window,
//   edges repeated; colour counts only pixels with alpha. The histograms
//   follow a serpentine scan down and up the columns of a band of rows; each
//   band starts its own, so the pixels do not depend on the bands.
// - diffuse (sFltObj4, 16 bytes): data0.all the range r, data1.all the mode
//   (0 as drawn, 1 darker only, 2 lighter only), data2.all the seed,
//   data3.b0 nonzero: radial, data3.b2: the transparency lock the record was
//   made under (a layer whose lock differs is not filtered). Two draws for
//   every position of the mask rectangle in row order up to the last row of
//   dstRect; bands start from the generator jumped ahead over the draws
//   before them.
//
// The alpha is kept also under the layer's transparency lock. All answer
// false, the layer unchanged, for a bad block, a wrong size or a record they
// cannot run: a cell size below 1, a diffuse mode outside 0..2 or a radial
// range above 32767.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/raster/colorRec.h"

[[nodiscard]] bool FilterMosaic4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterMedian4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterDiffuse4(sFlt4Params* param, const void* obj, int32_t len);
// The radial diffuse, which FilterDiffuse4 calls when data3.b0 is set.
[[nodiscard]] bool FilterDiffuseRadial4(sFlt4Params* param, const void* obj, int32_t len);

// The modes of diffuse: the sample compared with the layer pixel, channel by
// channel (alpha included).
void DiffuseModeNormal(sBGRA& sample, sBGRA layer);
void DiffuseModeDarker(sBGRA& sample, sBGRA layer);
void DiffuseModeLighter(sBGRA& sample, sBGRA layer);

namespace detail {

// The value a two-ended search of a 256-bin histogram finds for the threshold:
// for e = 0.., the bin e from below, then the bin 255 - e from above, the
// first running sum to reach the threshold wins.
[[nodiscard]] int32_t MedianSearch(const int32_t* hist, int32_t threshold);

// The reference forms: on the calling thread in one piece (the median as one
// serpentine over the whole rectangle), the generator in its plain order.
[[nodiscard]] bool FilterMosaic4Reference(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterMedian4Reference(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterDiffuse4Reference(sFlt4Params* param, const void* obj, int32_t len);

}  // namespace detail
