// The replay entries of the second generation's Gaussian blur and clouds and
// rocks, on the older generations' road (legacyPlayKit.h): each takes the
// record's words, runs its algorithm on the layer at AIndex and releases the
// layer's uniform tiles after it.
#pragma once

#include <cstdint>

#include "main/raster/cellBits.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

inline constexpr uint8_t kFltCodeLegacyGaussianBlur = 32;
inline constexpr uint8_t kFltCodeLegacyClouds = 37;
inline constexpr uint8_t kFltCodeLegacyRocks = 38;

// Code 32, GaussianBlurOld: sigma d0 (a Single; its absolute value).
bool playLegacyGaussianBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord, LDATA d0);
// Code 37, CloudsRocksOld as clouds: pattern colour d0, base colour d1, seed
// d2, tile width and height in the low and high words of d3, contrast in the
// low word of d4. The pattern is made in the flow image's coverage channel.
bool playLegacyCloudsRocks(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3,
                           LDATA d4);
// Code 38, the same as rocks, the softness in the high word of d4.
bool playLegacyCloudsRocks2(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                            LDATA d3, LDATA d4);
