// The Gaussian weights shared by the blurs and the clouds-and-rocks patterns,
// and the second generation's Gaussian blur, kept so that its old records
// replay pixel for pixel.
//
// Like the oldest generation this blur takes the layer, the document's active
// mask and a copy of the layer made before the run; unlike it, it reads the
// layer's transparency lock itself and walks the filter rectangle
// (GetFilterRect). It runs plainly on the calling thread.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/cellBits.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;

// The weights of one axis of n positions centred at c = n div 2:
// exp(-(i - c)^2 / (2 sigma^2)) as Singles, divided by their sum taken in
// single precision. AHalf is 1 + the largest |i - c| whose normalised weight
// is at least 0.01, 0 when none is. The sign of sigma does not matter; a
// sigma of 0 or NaN puts the whole weight on the centre (the limit of a
// shrinking Gaussian), an infinite one spreads it evenly; n <= 0 gives no
// weights and a half extent of 0.
void GaussianWeightsFloat(int32_t n, float sigma, std::vector<float>& AWeights, int32_t& AHalf);
// Two axes of n and m positions with the same sigma.
void GaussianWeightsFloat(int32_t n, int32_t m, float sigma, std::vector<float>& AWeightsN,
                          int32_t& AHalfN, std::vector<float>& AWeightsM, int32_t& AHalfM);
// The same weights in 16.16: trunc(w * 65536 + 0.5) each.
void GaussianWeights16(int32_t n, float sigma, std::vector<uint32_t>& AWeights, int32_t& AHalf);
void GaussianWeights16(int32_t n, int32_t m, float sigma, std::vector<uint32_t>& AWeightsN,
                       int32_t& AHalfN, std::vector<uint32_t>& AWeightsM, int32_t& AHalfM);

// The blur of sigma |ASigma| over the filter rectangle: a vertical pass from
// ASource into a temporary image as large as (right, bottom) of the
// rectangle, then a horizontal pass from it into the layer, each with the
// float kernels of the layer's height and width (GaussianWeightsFloat). A tap
// counts when its kernel index and the position it reads lie inside; with w
// its weight and a its alpha the pass sums, in double precision,
// sw = sum w, swa = sum w a, swac = sum w a c per colour, sa = sum a and the
// count n, and when sw, sa and n are nonzero gives alpha trunc(sa / n) (the
// plain mean) and colour trunc(swac / swa). The horizontal pass writes with
// the pixel's coverage through the keep-alpha writer under the layer's
// transparency lock, the alpha-combining one otherwise; a coverage of 0 or
// sums of 0 leave the pixel.
//
// The temporary image is empty (alpha 0) left of the rectangle, so those
// columns count as transparent taps, while columns right of it lie outside
// and do not count: the recorded pictures have this lopsided edge.
//
// Sigma 0 copies ASource back over the layer and answers true. A sigma that
// is not finite, a layer without an image, and a selection that leaves
// nothing of the layer answer false with the layer unchanged.
[[nodiscard]] bool GaussianBlurOld(const CBlockVMTC& ASource, CLayerData& ALayer,
                                   const CMaskData* AMask, Single ASigma);
