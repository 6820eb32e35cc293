// The smoothing filters: blur and strong blur with fixed 3 x 3 (or 5 x 5)
// kernels, and the Gaussian blur, each in its current form and in the older
// form that older records replay.
//
// Records and their byte sizes:
// - blur and strong blur, both forms: none, 0.
// - Gaussian blur, both forms, 8: data0._float sigma in pixels; data1 not
//   read.
//
// The writer is the block's (PixelPutCoverage with the transparency lock,
// MixPixelAlphaCombine without), mixed by the selection weight.
#pragma once

#include <cstdint>
#include <vector>

#include "main/filters/filterParams.h"
#include "main/raster/geomRecords.h"

// The event codes of these filters.
inline constexpr uint8_t kFltCodeBlurOld = 0;
inline constexpr uint8_t kFltCodeBlurMoreOld = 1;
inline constexpr uint8_t kFltCodeBlur = 64;
inline constexpr uint8_t kFltCodeBlurMore = 65;
inline constexpr uint8_t kFltCodeGaussianBlurOld = 67;
inline constexpr uint8_t kFltCodeGaussianBlur = 112;

// 0 1 0 / 1 4 1 / 0 1 0.
[[nodiscard]] bool FilterBlur4(sFlt4Params* param, const void* obj, int32_t len);
// 1 2 1 / 2 2 2 / 1 2 1.
[[nodiscard]] bool FilterBlurMore4(sFlt4Params* param, const void* obj, int32_t len);
// Nine 1s.
[[nodiscard]] bool FilterBlur4_Old(sFlt4Params* param, const void* obj, int32_t len);
// A 5 x 5 box of 1s.
[[nodiscard]] bool FilterBlurMore4_Old(sFlt4Params* param, const void* obj, int32_t len);

// The separable Gaussian of radius trunc(3 sigma + 0.5) with integer weights,
// alpha-weighted: the layer is restored from the block's copy, blurred along
// rows into a transposed intermediate and along columns back. Both passes run
// in bands over the block's pool; the pixels do not depend on the thread
// count. sigma <= 0 or a radius of 0 changes nothing (true); a sigma that is
// not a finite number answers false with the layer untouched.
[[nodiscard]] bool FilterGaussianBlur4(sFlt4Params* param, const void* obj, int32_t len);
// The older Gaussian: normalised 16.16 kernels as long as the layer's sides,
// cut where the weight falls below 0.01, a vertical pass into a temporary
// image and a horizontal pass into the layer, on the calling thread.
[[nodiscard]] bool FilterGaussianBlur4_Old(sFlt4Params* param, const void* obj, int32_t len);

namespace detail {

// The radius of the current Gaussian for sigma on a layer whose larger side
// is maxSide: trunc(3 sigma + 0.5), never above maxSide (taps farther away
// never land inside the layer). 0 for sigma <= 0; -1 for a sigma that is not
// finite.
[[nodiscard]] int32_t GaussRadius(Single sigma, int32_t maxSide);
// The weights for offsets 0 .. r (the kernel is symmetric):
// trunc(Single(exp(-k^2 / (2 sigma^2))) * 2048).
void GaussHalfKernel(Single sigma, int32_t r, std::vector<int32_t>& half);
// True when the sums of a kernel with these weights need 64 bits: the weight
// sum times 255 * 255 passes 2^32 - 1.
[[nodiscard]] bool GaussNeedsWideSums(const std::vector<int32_t>& half);

// The row sums of the current Gaussian at m positions from o of one line of
// premultiplied planes (alpha, alpha * blue, * green, * red), every tap inside
// the line: sums[c][i] = the sum over k = -r .. r of half[|k|] * planes[c][o +
// i + k], in 32 bits. widest: the widest loop the processor runs; otherwise
// the portable one. Both give the same sums.
void GaussInteriorSums32(bool widest, const uint32_t* const planes[4], int32_t o, int32_t m,
                         const int32_t* half, int32_t r, uint32_t* const sums[4]);

// One older kernel: len 16.16 weights centred on len div 2 and the half
// extent of the taps.
struct SOldGaussKernel {
  std::vector<int32_t> w;
  int32_t centre = 0;
  int32_t half = 0;
};
void OldGaussKernel(Single sigma, int32_t len, SOldGaussKernel& k);

}  // namespace detail
