// The second generation's clouds and rocks, kept so that its old records
// replay pixel for pixel. A tileable pattern of w x h values is made from the
// record's seed and laid over the selection in tiles, each pixel taking the
// base colour and then the pattern colour as far as the pattern says.
//
// The current clouds-and-rocks (cloudsFilters.h) draws a pattern of the same
// shape, but not the same values, so the two are kept apart:
// - its octaves mix the cells with a float cosine ramp and add them in
//   floating point; these enlarge them with a byte ramp through byte lerps
//   and add trunc(a * 255) * (p - 128) / 255;
// - its value-weighted blur sums 16.16 integer weights (GaussianWeights16);
//   this one sums float weights (GaussianWeightsFloat) in double precision
//   and keeps the value the pattern held where the sums are 0;
// - its amount is the contrast / 100 (rocks / 200); here / 10 (rocks / 100);
// - its tiles start at the layer's origin and are mixed in by the selection's
//   weight; these start at the rectangle's top and the layer's left edge,
//   and the selection only gates them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "main/raster/cellBits.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;
class TChannel;

// Entry i = trunc((1 - cos(i / 256 * 3.1415927)) / 2 * 256): the weight of the
// far cell when a cell is enlarged, 0 .. 255.
[[nodiscard]] const std::array<uint8_t, 256>& ByteCosineRamp();

// The pattern of w x h values (w, h >= 1) in APattern, row by row. Its values
// come in as what the pattern held before (the blur keeps them where its sums
// are 0) and leave as the pattern:
// 1. an accumulator of 128s; the generator SRandInit(seed, 0, 255);
// 2. octaves of cells 64, 32, 16, 8 and 3 with the amplitudes amount / 2, / 3,
//    / 4, / 8 and / 12 (amount = contrast / 10, rocks contrast / 100), then
//    one of cell 1 with the amplitude 0.125: a channel of
//    max(w div cell, 1) x max(h div cell, 1) draws, enlarged to w x h, each
//    value p added as q := clamp(trunc(q - 128 + trunc(a * 255) * (p - 128) /
//    255 + 128), 0, 255);
// 3. a wrap-around value-weighted Gaussian of sigma 1.5, along the columns
//    into a scratch channel of 0s and then along the rows into APattern:
//    trunc(sum(w v v) / sum(w v)), written where the sums are nonzero.
// False, APattern unchanged, for a side below 1 or an APattern of another
// size.
bool MakeCloudsRocksOldPattern(int32_t w, int32_t h, int32_t AContrast, bool ARocks,
                               uint32_t ASeed, std::vector<uint8_t>& APattern);

// The clouds (ARocks false) or rocks with the pattern colour AColor, the base
// colour ABase, the seed, a tile of AWidth x AHeight (each limited to the
// layer's size), the contrast and, for rocks, the softness. The pattern is
// made in the top-left w x h pixels of APatternChannel (the flow image's
// coverage, where it reaches; the rest of the pattern starts from 0). Tiles
// start at column 0 and at the top of the filter rectangle (GetFilterRect);
// every pixel of the rectangle whose coverage is not 0 (a partial one counts
// as full) takes ABase at coverage 255 and then AColor at coverage v, v the
// pattern value for clouds; for rocks, with e = value - 128 and
// k = softness div 2, trunc(|e| * 255 / k) when -k < e < k, else 255. The
// writer is the keep-alpha one under the layer's transparency lock, the
// alpha-over mix otherwise.
// A contrast <= 0 copies ASource back over the layer and answers true. A tile
// side of 0, a layer without an image, and a selection that leaves nothing of
// the layer answer false with the layer unchanged.
[[nodiscard]] bool CloudsRocksOld(const CBlockVMTC& ASource, CLayerData& ALayer,
                                  const CMaskData* AMask, TChannel& APatternChannel,
                                  Cardinal AColor, Cardinal ABase, uint32_t ASeed, int32_t AWidth,
                                  int32_t AHeight, int32_t AContrast, int32_t ASoftness,
                                  bool ARocks);
