// The geometric distortions: polar coordinates (both directions), wave and
// twirl. Each output pixel of dstRect takes the colour of a computed source
// position in the flow image, sampled below the pixel; the colour goes in
// with the block's writer and the selection weight. Older records replay with
// the sampling of their time, so each filter has a variant per sampler.
//
// All take an sFltObj2 of 8 bytes and answer false, the layer unchanged, for
// another size or a block that fails CheckFlt4Params. Rows run in bands of
// the block's pool; no pixel depends on the band it falls in, nor on dstRect
// being the whole mask rectangle or a part of it.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"

// ---- Polar coordinates. Record: data0.b0 the mode (0 rectangular to polar,
// 1 polar to rectangular, anything else refused), data0.b1 the transparency
// lock when the filter was confirmed. A lock that differs from the layer's
// shows an empty warning and answers false.
bool FilterPolarCoordinates4(sFlt4Params* param, const void* obj, int32_t len);
// The same through the one-pixel box of the older area kernels.
bool FilterPolarCoordinates4_Old(sFlt4Params* param, const void* obj, int32_t len);

// The two mappings over dstRect, without the record's checks; the Old forms
// sample through the older area kernels. False for an invalid block.
bool RectToPolar(sFlt4Params* param);
bool PolarToRect(sFlt4Params* param);
bool RectToPolarOld(sFlt4Params* param);
bool PolarToRectOld(sFlt4Params* param);

// ---- Wave. Record: data0.b0 horizontal count, b1 vertical count, b2
// horizontal strength, b3 vertical strength (pixels), data1 the phase in
// radians (single). A direction counts only when both its count and its
// strength are nonzero; with neither, nothing changes and the answer is true.
// Variant 0 wraps the column table's vertical offsets by the width and the
// row table's horizontal ones by the height; 0 and 1 sample with the wrapping
// bilinear sampler, 2 with the saturating one, both wrapping their neighbours
// at the layer's size (not at the flow image's, which may be larger). A selection one pixel wide
// (tall) steps its phase by 0 along that side. Positions are computed in 64
// bits, so layers of 32768 pixels and more wrap correctly.
bool WaveDisplace(sFlt4Params* param, const void* obj, int32_t len, int32_t variant);
bool FilterWave4_Old(sFlt4Params* param, const void* obj, int32_t len);   // variant 0
bool FilterWave4_Old2(sFlt4Params* param, const void* obj, int32_t len);  // variant 1
bool FilterWave4(sFlt4Params* param, const void* obj, int32_t len);       // variant 2

// ---- Twirl. Record: data0.s0 the angle in degrees, data0.b2 the sampler
// (0 the wrapping clamped bilinear sampler of older records, otherwise the
// saturating one). The turn is largest at the centre of the mask rectangle
// and falls to 0 on its inscribed ellipse; pixels on and outside it are not
// touched. Angle 0 changes nothing and answers true.
bool FilterTwirl4(sFlt4Params* param, const void* obj, int32_t len);
