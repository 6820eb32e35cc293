// The runs of polar coordinates, wave and twirl with their records settled,
// and the replay entries the event player calls for codes 55, 68, 69, 80, 85
// and 98 (see filterReplay.h for the shapes both take).
#pragma once

#include <cstdint>

#include "main/filters/filterRecords.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

inline constexpr uint8_t kFltCodePolarCoordinatesOld = 55;
inline constexpr uint8_t kFltCodeTwirl = 68;
inline constexpr uint8_t kFltCodeWaveOld = 69;
inline constexpr uint8_t kFltCodeWaveOld2 = 80;
inline constexpr uint8_t kFltCodeWave = 85;
inline constexpr uint8_t kFltCodePolarCoordinates = 98;

// ---- Runs: the event carries the record as given (codes 98, 85, 68).
bool runFilterPolarCoordinates(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                               const sFltObj2& AParam);
bool runFilterWave(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                   const sFltObj2& AParam);
bool runFilterTwirl(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    const sFltObj2& AParam);

// ---- Replay entries.
// Codes 55 and 98: the record rebuilt from the mode (d0 byte 0) and the lock
// the player passes; the rest is 0.
bool playFilterPolarCoordinatesOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                   CBlockVMTC*& AOut, bool ARecord, LDATA d0, bool AProtect);
bool playFilterPolarCoordinates(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                CBlockVMTC*& AOut, bool ARecord, LDATA d0, bool AProtect);
// Code 68: the record as recorded.
bool playFilterTwirl(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, LDATA d0, LDATA d1);
// Codes 69, 80 and 85 (variant 0, 1, 2): the record as recorded, recorded
// again under the code of its variant. Another variant fails.
bool playFilterWave(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                    bool ARecord, LDATA d0, LDATA d1, int32_t AVariant);
