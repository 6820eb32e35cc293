// The runs and replay entries of clouds, plasma and clouds-and-rocks, in the
// shapes of filterReplay.h: a run records its event and undo record; a replay
// entry filters with the recorded record and recording as asked (off from the
// player). AOut is left alone.
#pragma once

#include <cstdint>

#include "main/filters/filterRecords.h"
#include "main/raster/colorRec.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

// The event codes of these filters.
inline constexpr uint8_t kFltCodeClouds = 70;
inline constexpr uint8_t kFltCodePlasma = 71;
inline constexpr uint8_t kFltCodeCloudsRocks = 72;

// The record the clouds commands build: the drawing and background colours
// (made opaque), the seed, roughness 1.0, full opacity and the blend mode.
[[nodiscard]] sFltObj4 CloudsRecord(Cardinal AForeColor, Cardinal ABackColor, uint32_t ASeed,
                                    uint8_t ABlendMode);

// ---- Runs. The clouds commands take the tool window's colours and the
// command's tick count (the seed) from the caller; each run draws a new
// pattern. Clouds writes in the standard mode, clouds 2 in the difference.
bool runFilterClouds(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     Cardinal AForeColor, Cardinal ABackColor, uint32_t ATickCount);
bool runFilterClouds2(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      Cardinal AForeColor, Cardinal ABackColor, uint32_t ATickCount);
bool runFilterPlasma(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj4& AParam);
bool runFilterCloudsRocks(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          const sFltObj6& AParam);

// ---- Replay entries, all as recorded.
bool playFilterClouds(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, const sFltObj4& AParam);
bool playFilterPlasma(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, const sFltObj4& AParam);
bool playFilterCloudsRocks(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& AOut, bool ARecord, const sFltObj6& AParam);
