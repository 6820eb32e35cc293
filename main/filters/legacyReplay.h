// The replay entries of the oldest recorded filter codes, on the older
// generations' road (legacyPlayKit.h).
#pragma once

#include <cstdint>

#include "main/raster/cellBits.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

// The oldest event codes.
inline constexpr uint8_t kFltCodeLegacyMotionBlur = 2;
inline constexpr uint8_t kFltCodeLegacyRadialBlur = 3;
inline constexpr uint8_t kFltCodeLegacySharpen = 8;
inline constexpr uint8_t kFltCodeLegacySharpenMore = 9;
inline constexpr uint8_t kFltCodeLegacyLevels = 16;
inline constexpr uint8_t kFltCodeLegacyBrightnessContrast = 18;
inline constexpr uint8_t kFltCodeLegacyHueSaturation = 19;
inline constexpr uint8_t kFltCodeLegacyGrayscale = 20;
inline constexpr uint8_t kFltCodeLegacyPosterize = 21;
inline constexpr uint8_t kFltCodeLegacyNoise = 22;
inline constexpr uint8_t kFltCodeLegacyMosaic = 23;

// Code 8, FilterKernel9.
bool playLegacySharpen(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                       bool ARecord);
// Code 9, FilterKernel3.
bool playLegacySharpenMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& AOut, bool ARecord);
// Code 20, FilterGrayscale.
bool playLegacyGrayscale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord);
// Code 16, FilterLevels: input black, midpoint, white, output black, white.
bool playLegacyLevels(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4);
// Code 18, FilterPowerCurve: contrast d0, brightness d1.
bool playLegacyBrightnessContrast(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                  CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1);
// Code 19, FilterHueSaturation: hue d0, saturation d1, lightness d2.
bool playLegacyHueSaturation(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2);
// Code 21, FilterPosterize: levels d0; releases the uniform tiles.
bool playLegacyPosterize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord, LDATA d0);
// Code 22, FilterNoise: monochrome when d0 is not 0, range d1; releases the
// uniform tiles.
bool playLegacyNoise(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, LDATA d0, LDATA d1);
// Code 23, FilterMosaic: cell size d0; releases the uniform tiles.
bool playLegacyMosaic(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, bool AProtect);
// Code 2, FilterMotionBlur: distance and angle (radians) as the record's
// singles; releases the uniform tiles.
bool playLegacyMotionBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, Single ADistance, Single AAngle,
                          bool AProtect);
// Code 3, FilterRadialBlur: amount d0, centre (d1, d2); releases the uniform
// tiles.
bool playLegacyRadialBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                          bool AProtect);
