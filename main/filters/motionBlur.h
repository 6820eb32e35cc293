// Motion blur and zoom blur: a short series of passes, each replacing every
// pixel by the mean of two samples taken symmetrically at a distance h from
// it, h halved from pass to pass (amount / 2, amount / 4, ... while h >= 0.5).
// The halving two-tap means approximate a box blur of the whole length.
//
// Records (two 32-bit words, 8 bytes):
// - motion blur: data0.b0 the distance in pixels; data0.b1 the method: 0 area
//   samples, angle in data1._float; 1 two-point samples that may wrap and 2
//   two-point samples that saturate, angle in data0.s1 (degrees, turned the
//   other way). Other methods are refused.
// - zoom blur: data0.s0 and data0.s1 the centre as offsets from the centre of
//   the mask rectangle; data1.b0 the amount; data1.b1 a copy of the layer's
//   transparency lock (not read); data1.b2 the sampler: 1 saturating, any
//   other value wrapping.
//
// Every pass reads the image the previous pass wrote (the first reads the
// flow image) and covers the filter rectangle grown by its displacement, in
// bands of rows; the passes run in order. The layer receives the last pass's
// pixels inside the filter rectangle (the two-point methods and the zoom blur:
// intersected with the mask rectangle) through the block's writer with the
// pixel's weight. With the transparency lock no alpha changes.
//
// A destination rectangle smaller than the mask rectangle (a preview) gives
// exactly the pixels the full run gives there: the passes are planned on the
// mask rectangle, and only the part the preview's pixels depend on is
// computed. The zoom blur's centre and diagonal come from the mask rectangle
// too.
//
// False, the layer untouched, for a block that fails CheckFlt4Params, a record
// size other than 8, an unknown method or a non-finite angle, and when memory
// for the working images runs out. True without change for a distance or
// amount of 0.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"

inline constexpr uint8_t kFltCodeRadialBlur = 66;

[[nodiscard]] bool FilterMotionBlur4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterZoomBlur4(sFlt4Params* param, const void* obj, int32_t len);
