// The dab discs of the level-2 engine, the rub pens, the brush preview and the
// blur brush's fallback: round air-brush dabs shaded by the current air-brush
// profile, anti-aliased solid discs built from spans, and blur discs that
// average a layer's tiles around each pixel.
//
// Every disc covers the box (floor(x - r), floor(y - r)) .. (ceil(x + r),
// ceil(y + r)) (right and bottom exclusive) clipped to the target, with pixel
// centres at integer + 0.5. Nothing is drawn when the box is empty, the
// opacity is 0 or less, an argument is not finite or the radius is negative.
// Distances are 16.16 lengths, so a radius above kMaxFixedDiscRadius draws
// nothing in the dabs that measure them.
//
// "Plain writer" below is the raster core's PutPixel8Plain / PutPixel32Plain
// (the thread's current mix); "installed writer" is the pixel-put callback
// installed for strokes (GetChannelPixelPutProc / GetImagePixelPutProc), so
// masks, tones and transparency protection apply. Pixels of coverage 0 are not
// written.
#pragma once

#include <cstdint>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

class CPenTC;

inline constexpr Single kMaxFixedDiscRadius = 32767.0f;

// ---- Air-brush dabs
// Coverage of a pixel at distance d < r: the current air-brush profile
// (GetAirbrushMap) at d * 2047 div r (16.16 lengths), times the opacity as a
// 16.16 product, >> 16 and clamped to 0..255; 0 outside.

// Through the plain 32-bit writer.
void DrawSoftCircle(TMTC& image, Cardinal colour, Single x, Single y, Single r, Single opacity);
// Through the installed 32-bit writer.
void DrawSoftDot(TMTC& image, Cardinal colour, Single x, Single y, Single r, Single opacity);
// The rub pen's dab: as DrawSoftDot, each pixel's colour taken from the tip at
// the same place relative to the dab (the tip's getOffset for r plus the
// pixel's place in the unclipped box), or background where that tip pixel's
// alpha is 0 or it lies outside the tip. Nothing when getOffset fails.
void DrawPenDot(TMTC& image, Cardinal background, const CPenTC& tip, Single x, Single y, Single r,
                Single opacity);

// ---- Anti-aliased solid discs
// A disc of radius r >= 0.5 is drawn as spans along one axis: on the lines k
// from floor(c - r) to ceil(c + r) - 1 across it (c the centre on that axis),
// the half-length sqrt(r^2 - (k - c)^2) at the line's low edge k (lines where
// that square is not positive are skipped), at opacity o times the covered part
// of the first line (k + 1 - (c - r)) and of the last ((c + r) - last), o on
// the others. A radius below 0.5 is one span of half-length r on line floor(c)
// at opacity o / 2.
//
// A span of half-length h about p at opacity s covers pixels floor(p - h) to
// ceil(p + h) - 1: with more than one pixel the first has coverage
// s * (first + 1 - (p - h)) * 255, the last s * (1 - (ceil(p + h) - (p + h)))
// * 255 and the others s * 255; a single pixel s * 2h * 255; each truncated and
// clamped to 0..255. Pixels off the target are dropped. Every pixel is written
// with the value and its coverage; under the engine's maximum combine the
// channel keeps the larger coverage, so a disc drawn by rows and again by
// columns is anti-aliased on both axes.

// Rows, plain 8-bit writer.
void FillDiscChannel(TChannel& channel, uint8_t value, Single x, Single y, Single r,
                     Single opacity);
// Columns, plain 8-bit writer.
void FillDiscChannel2(TChannel& channel, uint8_t value, Single x, Single y, Single r,
                      Single opacity);
// Rows, installed 8-bit writer.
void FillDiscChannel3(TChannel& channel, uint8_t value, Single x, Single y, Single r,
                      Single opacity);
// Columns, installed 8-bit writer.
void FillDiscChannel4(TChannel& channel, uint8_t value, Single x, Single y, Single r,
                      Single opacity);

// ---- Blur discs
// Every pixel of the box whose centre lies less than size from (cx, cy) (16.16
// lengths d, FixedHypotScaled) takes the average of the (2s + 1) x (2s + 1)
// tile pixels around it, s = max(radius, 1), read with clamped coordinates;
// it goes through the installed 32-bit writer with coverage
// MulDiv255(255 - d * 255 div size, Trunc(strength * 255) clamped to 0..255).
// The sums are exact for every spread (a clamped box reads each distinct pixel
// once, times how often it repeats). False, nothing drawn, when the box misses
// pen or an argument is not finite; true otherwise.

// Alpha-weighted: with S the alpha sum, each colour channel is
// sum(c * A div 255) * 255 div S and the alpha S div (2s + 1)^2; a pixel with
// S = 0 is left.
[[nodiscard]] bool FillDiscBlockImage(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx,
                                      Single cy, Single size, Single strength);
// Plain: each colour channel sum div (2s + 1)^2, alpha 0 handed to the writer.
[[nodiscard]] bool FillDiscBlockImage2(TMTC& pen, const CBlockVMTC& tiles, int32_t radius,
                                       Single cx, Single cy, Single size, Single strength);

namespace detail {
// FixedHypotScaled (a, b), the same value for every argument, by an integer
// square root where the vector is shorter than 2^12 pixels on both axes.
[[nodiscard]] int32_t FixedLength(int32_t a, int32_t b);
// The plain-writer span under the maximum combine: each of the n pixels p[i *
// stride] becomes max(itself, v). The row kernel of FillDiscChannel.
void RaiseSpan8(uint8_t* p, int32_t n, ptrdiff_t stride, uint8_t v);
// The same for the inner runs of n neighbouring columns on one row y: row[i]
// becomes max(itself, value[i]) where from[i] <= y < to[i]. The row kernel of
// FillDiscChannel2.
void RaiseColumnsRow8(uint8_t* row, const int32_t* from, const int32_t* to, const uint8_t* value,
                      int32_t n, int32_t y);
}  // namespace detail
