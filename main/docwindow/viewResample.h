// The resampling of a merged level image into the view: one row of view
// pixels at a time, stepping the level position in 1/4096 pixels. Three
// filters: nearest neighbour, bilinear (level zoom below 1, 4-bit weights)
// and area (level zoom 1 or more, at most 8 x 8 coverage steps), each over
// plain pixels (the canvas colour is shown) or over the 8 x 8 checkerboard
// of level pixels (the canvas is transparent).
//
// A row has three runs: view pixels whose sample position (the footprint's
// corner for the area filter) lies before the level image take the
// background colour, then the pixels inside the image are sampled, level
// pixels outside the image counting as the background colour, then the
// background colour again. Inside the
// image the row walks without bounds checks; the pixels near the border go
// through the same per-pixel arithmetic with checks, so both give the same
// bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "main/raster/colorRec.h"

class TMTC;

enum class EViewFilter : uint8_t { Nearest, Bilinear, Area };

// The level image a row reads, and the colours of what lies around it.
struct SViewLevelSource {
  const sBGRA* origin = nullptr;  // pixel (0, 0)
  ptrdiff_t stride = 0;           // pixels from one row to the next (either sign)
  int32_t width = 0;
  int32_t height = 0;
  Cardinal background = 0;
  std::array<Cardinal, 2> checker{};
  // Transparent level pixels are shown over the checkerboard.
  bool overChecker = false;

  [[nodiscard]] const sBGRA* Row(int32_t y) const { return origin + ptrdiff_t(y) * stride; }
};

// The source for an image (rows of either direction).
[[nodiscard]] SViewLevelSource ViewLevelSource(const TMTC& AImage, Cardinal ABackground,
                                               const std::array<Cardinal, 2>& AChecker,
                                               bool AOverChecker);

// The coverage steps of the area filter for step a: S = a >> k with k the
// smallest shift from 1 up that brings it to 8 or below.
struct SAreaSteps {
  int32_t k = 1;
  int32_t S = 1;
  // round(65536 / S^2), and 1 when 65536 / S^2 is not below that rounding.
  int32_t multiplier = 0;
  int32_t bias = 0;
};
[[nodiscard]] SAreaSteps AreaSteps(int32_t a);

namespace detail {

// count view pixels into out[0 .. count): pixel i samples level position
// (x + i * sx, y + i * sy) in 1/4096 pixels. a is one view pixel in level
// units (4096 / zL truncated). The nearest and bilinear rows expect the
// positions already offset by a / 2; the area row takes the footprint's
// top-left corner.
void resample_nearest_bgra_row_scalar(sBGRA* out, int32_t count, int32_t x, int32_t y,
                                      int32_t sx, int32_t sy, const SViewLevelSource& src);
void resample_bilinear_bgra_row_scalar(sBGRA* out, int32_t count, int32_t x, int32_t y,
                                       int32_t sx, int32_t sy, const SViewLevelSource& src);
void resample_area_bgra_row_scalar(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx,
                                   int32_t sy, int32_t a, const SViewLevelSource& src);

// The same rows with four pixels weighed at a time (SSE2); the same bytes.
void resample_bilinear_bgra_row_sse2(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx,
                                     int32_t sy, const SViewLevelSource& src);
void resample_area_bgra_row_sse2(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx,
                                 int32_t sy, int32_t a, const SViewLevelSource& src);

// A row kernel in one shape (a ignored by nearest and bilinear).
using ResampleRowFn = void (*)(sBGRA* out, int32_t count, int32_t x, int32_t y, int32_t sx,
                               int32_t sy, int32_t a, const SViewLevelSource& src);
struct SResampleKernel {
  EViewFilter filter;
  const char* name;
  ResampleRowFn scalar;  // the reference
  ResampleRowFn fast;    // what ResampleViewRow runs
};
// The kernels by filter (indexed by EViewFilter); also the list of cases the
// tests hold each fast form to its reference on.
extern const std::array<SResampleKernel, 3> kResampleKernels;

}  // namespace detail

// The row of the given filter.
void ResampleViewRow(EViewFilter AFilter, sBGRA* out, int32_t count, int32_t x, int32_t y,
                     int32_t sx, int32_t sy, int32_t a, const SViewLevelSource& src);

// rows rows of count view pixels, rows outStride pixels apart: pixel i of
// row r samples (x + i * sx + r * rx, y + i * sy + r * ry), each row giving
// the bytes ResampleViewRow gives it; AReversed, the row's pixel i is put at
// out[r * outStride + count - 1 - i] (a mirrored view). A view turned so
// that its rows cross level rows at least as fast as level columns
// (|sy| >= |sx|, 45 degrees and steeper) is resampled in strips of
// kResampleStripWidth columns, so that the level rows a strip reads stay in
// cache from one view row to the next. 256 columns beat 64 at 45, 60 and 90
// degrees (45 degrees at 50 %: 7.6 against 14.1 ms).
constexpr int32_t kResampleStripWidth = 256;
void ResampleViewRect(EViewFilter AFilter, sBGRA* out, ptrdiff_t outStride, int32_t count,
                      int32_t rows, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t rx,
                      int32_t ry, int32_t a, const SViewLevelSource& src, bool AReversed = false);
