// The replay entries of the older tiles, custom sharpen and lighting codes,
// on the older generations' road (legacyPlayKit.h).
#pragma once

#include <cstdint>

#include "main/filters/secondGenTiles.h"
#include "main/raster/cellBits.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;
struct SFltLight;

inline constexpr uint8_t kFltCodeLegacySharpenCustom = 10;
inline constexpr uint8_t kFltCodeLegacyTiles = 36;
inline constexpr uint8_t kFltCodeLegacyLighting = 39;

// Code 10, SharpenCustomOld: the amount as the record's single.
bool playLegacySharpenCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, Single AAmount);
// Code 36, TilesOld (the record rebuilt by TilesOldRecord); releases the
// uniform tiles.
bool playLegacyTiles(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, const SFltTilesOld& ATiles);
// Code 39, LightingOld: ACount lights, ambient colour and brightness.
bool playLegacyLighting(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& AOut, bool ARecord, const SFltLight* ALights, int32_t ACount,
                        LDATA AColor, LDATA ABright);
