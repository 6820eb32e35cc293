// The runs and replay entries of noise, colour halftone, mosaic, median and
// diffuse, in the shapes of filterReplay.h: a run records its event and undo
// record; a replay entry rebuilds the record from the values the player read
// and filters with recording as asked (off from the player). AOut is left
// alone.
#pragma once

#include <cstdint>

#include "main/filters/filterRecords.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

// The event codes of these filters.
inline constexpr uint8_t kFltCodeNoise = 25;
inline constexpr uint8_t kFltCodeMosaic = 26;
inline constexpr uint8_t kFltCodeColorHalftone = 48;
inline constexpr uint8_t kFltCodeDiffuse = 59;
inline constexpr uint8_t kFltCodeMedian = 86;

// ---- Runs.
bool runFilterNoise(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    const sFltObj4& AParam);
// The current, threaded halftone; its event replays the older one.
bool runFilterColorHalftone(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            const sFltObj4& AParam);
bool runFilterMosaic(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj2& AParam);
bool runFilterMedian(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj2& AParam);
bool runFilterDiffuse(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      const sFltObj4& AParam);

// ---- Replay entries.
// data0 = d0, data1 = 1 when d1 is not 0, data2 = d2, data3 = 0.
bool playFilterNoise(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, LDATA d0, LDATA d1, LDATA d2);
// As recorded, through the older single-threaded halftone.
bool playFilterColorHalftone(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, const sFltObj4& AParam);
// data0 = d0, data1 = ALock (the player's transparency-lock flag).
bool playFilterMosaic(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, bool ALock);
// As recorded.
bool playFilterMedian(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, const sFltObj2& AParam);
// data0 to data2 = d0 to d2; data3 byte 0 and byte 1 = 1 where d3's are not
// 0, byte 2 = ALock, byte 3 = 0.
bool playFilterDiffuse(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                       bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3, bool ALock);
