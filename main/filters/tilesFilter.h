// The tiles filter: a regular pattern of square or triangular tiles in two or
// three colours painted over the selection, anchored at the top-left corner
// of the filter rectangle (maskRect). The source image is not read: each
// pixel is the tile colour (alpha 255) mixed into the layer by the colour's
// opacity and the selection weight, with PixelPutCoverage under a
// transparency lock and MixPixelAlphaCombine otherwise.
//
// Record, 16 bytes (sFltObj4):
// - data0.b0 shape: 1 squares, 0 triangles; data0.b1 nonzero: three colours
//   (any value above 1 counts as 1); data0.w1 the tile width in pixels (8
//   at least).
// - data1, data2, data3: the colours (blue, green, red) with their opacity in
//   the alpha byte; data3 is read only with three colours.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/filters/filterRecords.h"

// False for a record that is not 16 bytes or whose shape is neither 0 nor 1;
// otherwise the shape's answer.
[[nodiscard]] bool FilterTiles4(sFlt4Params* param, const void* obj, int32_t len);
// False for a width below 8.
[[nodiscard]] bool FilterTilesSquare4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterTilesTriangle4(sFlt4Params* param, const void* obj, int32_t len);

namespace detail {

// One pixel of a triangle tile: its colour (blue, green, red; alpha 255) and
// the tile's own coverage T (0..255, before the selection weight); written
// false when the pixel is left alone. g, q: the pixel's column and row in the
// tile; w, th: the tile's width and row height; a, b, c: the side, middle
// and other side colours with their opacities.
struct STrianglePixel {
  bool written;
  Cardinal colour;
  Single cover;
  // The coverage under a full selection weight: trunc(255 * T / 255 + 0.5).
  Cardinal fullCover;
};
[[nodiscard]] STrianglePixel TrianglePixel(int32_t g, int32_t q, bool evenRow, int32_t w,
                                           int32_t th, sBGRA a, sBGRA b, sBGRA c);
// trunc(w * 0.8660254 + 0.5).
[[nodiscard]] int32_t TriangleRowHeight(int32_t w);

}  // namespace detail
