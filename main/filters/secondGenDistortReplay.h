// The replay entries of the second generation's twist, emboss and wave, on
// the older generations' road (legacyPlayKit.h). They take the record's words
// as the player read them.
#pragma once

#include <cstdint>

#include "main/raster/cellBits.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

inline constexpr uint8_t kFltCodeLegacyTwist = 33;   // group 34
inline constexpr uint8_t kFltCodeLegacyEmboss = 34;  // group 33
inline constexpr uint8_t kFltCodeLegacyWave = 35;    // group 35

// TwistOld: amount in turns d0 (single), square area when d1 byte 0 is not
// 0, centre x d2 and y d3 as fractions of the layer's size (singles).
bool playLegacyTwist(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3);
// EmbossOld: angle in radians d0, height in pixels d1 (singles); releases the
// uniform tiles.
bool playLegacyEmboss(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, LDATA d1);
// WaveOld: column and row amplitude d0, d1, column and row frequency d2, d3,
// phase in radians d4 (singles).
bool playLegacyWave(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                    bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4);
