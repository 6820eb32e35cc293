// Noise and colour halftone: both change blue, green and red only, through
// the keep-alpha writer mixed by the selection weight.
//
// Records (sFltObj4, 16 bytes):
// - noise: data0.all the amount b (the pixel gets a draw of [0, 2b) minus b
//   per channel), data1.all nonzero: one draw for all three channels,
//   data2.all the generator's seed; data3 not read.
// - colour halftone: data0.all the dot cell size d (at least 1),
//   data1.all, data2.all, data3.all the grid angles in degrees of red, green
//   and blue.
//
// The noise draws one step (three draws, or one for the monochrome noise)
// for every position of the mask rectangle in row order up to the last row of
// the filter rectangle, whatever its weight, so that a part of the rectangle
// shows the same noise as the whole. Its bands start from the generator
// jumped ahead over the draws before them, and the process-wide generator is
// left where a run pixel by pixel leaves it.
//
// The halftone redraws each channel as a spiral of round dots around the
// centre of the mask rectangle, sized by the channel's darkness under the
// dot's box. A dot only lowers its channel (max(c - v, 0)), so the order of
// the dots changes nothing: the current form averages the dots' boxes in
// parallel and draws them in bands of rows, each band taking the dots that
// reach into it.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"

[[nodiscard]] bool FilterNoise4(sFlt4Params* param, const void* obj, int32_t len);
// The current halftone: the layer outside the filter rectangle becomes the
// flow image's pixels (the working copy is written back whole).
[[nodiscard]] bool FilterColorHalftone4(sFlt4Params* param, const void* obj, int32_t len);
// The older halftone the recorded events replay: row-mean averages, the dot
// size times the darkness as level, no radius test, mixed straight into the
// layer; one thread.
[[nodiscard]] bool FilterColorHalftone4_Old(sFlt4Params* param, const void* obj, int32_t len);

namespace detail {

// The draws before the position (x, y) of dstRect in the noise's and the
// diffuse's order, in steps (one step: the draws of one position).
[[nodiscard]] uint64_t StepsBefore(const sRect& mask, const sRect& dst, int32_t x, int32_t y);
// All steps of a run: the rows of the mask rectangle above dstRect and the
// rows of dstRect with their parts left and right of it.
[[nodiscard]] uint64_t StepsOfRun(const sRect& mask, const sRect& dst);

// The reference forms: pixel by pixel on the calling thread, the generator
// and the walks in their plain order. The halftone's reverseDots draws each
// channel's dots last to first (the same pixels).
[[nodiscard]] bool FilterNoise4Reference(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterColorHalftone4Reference(sFlt4Params* param, const void* obj, int32_t len,
                                                 bool reverseDots = false);

}  // namespace detail
