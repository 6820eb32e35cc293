// The run and the replay entry of the lighting filter, in the two shapes of
// filterReplay.h: the run records its event (a block of one 56-byte light)
// and undo record; the replay entry rebuilds the block from the words and the
// light the player read and filters with recording as asked.
#pragma once

#include <cstdint>

#include "main/filters/filterRecords.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

inline constexpr uint8_t kFltCodeLighting = 74;

// The ambient colour and lightness in data0 and data1, the other words 0.
bool runFilterLighting(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                       LDATA AAmbientColor, LDATA ALightness, const SFltLight& ALight);

// A block of one light (count 1, eachLen 56), data0 to data7 as recorded.
bool playFilterLighting(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& AOut, bool ARecord, const LDATA (&AWords)[8],
                        const SFltLight& ALight);
