// The replay entries of the mirrors, half turn, rotation and scaling inside
// the selection, in the shapes of filterReplay.h. No command records these
// any more; a replay rebuilds the record from the values the player read and
// filters with recording as asked (off from the player). AOut is left alone.
#pragma once

#include <cstdint>

#include "main/raster/cellBits.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

// The event codes of these filters.
inline constexpr uint8_t kFltCodeScaleOld = 57;
inline constexpr uint8_t kFltCodeRotateOld = 58;
inline constexpr uint8_t kFltCodeFlipHorizontal = 82;
inline constexpr uint8_t kFltCodeFlipVertical = 83;
inline constexpr uint8_t kFltCodeRotate180 = 84;
inline constexpr uint8_t kFltCodeScale = 96;
inline constexpr uint8_t kFltCodeRotate = 97;

// No record.
bool playFilterFlipHorizontal(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                              CBlockVMTC*& AOut, bool ARecord);
bool playFilterFlipVertical(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord);
bool playFilterRotate180(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord);
// data0 = d0 (the angle), data1 byte 0 = ALock (the player's
// transparency-lock flag), byte 1 = d1 byte 1 (the sampler), the rest 0.
bool playFilterRotate(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, LDATA d1, bool ALock);
bool playFilterRotate2(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                       bool ARecord, LDATA d0, LDATA d1, bool ALock);
// data0 = d0, data1 = d1 (the new size), data2 byte 0 = ALock, byte 1 = d2
// byte 1 (the sampler), the rest 0; data3 = 0.
bool playFilterScale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, LDATA d0, LDATA d1, LDATA d2, bool ALock);
bool playFilterScale2(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, LDATA d1, LDATA d2, bool ALock);
