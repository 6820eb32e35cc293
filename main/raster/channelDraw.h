// The free half of the 8-bit channel's anti-aliased drawing (the TChannel
// methods are declared in channel.h): the pixel-put callback of the disc and
// span drawers, and the 1/64-pixel span coverage they share.
#pragma once

#include <cstdint>

#include "main/raster/channel.h"
#include "main/raster/numericSafe.h"  // kMaxDiscRadius

// Writes one channel pixel for exDrawCircle8, exDrawAntiXLine and
// exDrawAntiYLine: (channel, x, y, value, coverage). The drawers call it only
// for pixels inside the channel.
using fptrChannelPixelPut = void (*)(TChannel& channel, int32_t x, int32_t y, uint8_t value,
                                     uint8_t coverage);

// The start-up callback: inside pixels go to the brush engine's plain writer
// PutPixel8Plain, and so to the thread's current 8-bit mix.
void ChannelPixelPutPlain(TChannel& channel, int32_t x, int32_t y, uint8_t value, uint8_t coverage);

// The callback is per thread: the merge thread and the main thread may draw at
// the same time, each with the writer it installed. A thread starts with
// ChannelPixelPutPlain; nullptr puts it back.
void SetChannelPixelPutProc(fptrChannelPixelPut proc);
[[nodiscard]] fptrChannelPixelPut GetChannelPixelPutProc();

// Coverage of pixel x by a span with centre centre64 and half width half64, in
// 1/64 pixel: value when the pixel lies wholly inside (abs(e) + 64 < half64
// with e = centre64 - 64x), otherwise count * value div 64, where count is the
// number of i = 0..63 with abs(64x + i - centre64) < half64.
[[nodiscard]] uint8_t SpanCoverage(int64_t centre64, int32_t x, uint8_t value, int64_t half64);
