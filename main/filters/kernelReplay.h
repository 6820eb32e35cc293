// The runs and replay entries of the tiles filter and of the neighbourhood
// and tone filters (sharpen, strong sharpen, detailed sharpen, the user
// kernel, emboss, edge detection, solarize, luminance to transparency), in
// the two shapes of filterReplay.h: a run records its event and undo record;
// a replay entry rebuilds the record from the values the player read and
// filters with recording as asked (off from the player).
#pragma once

#include <cstdint>

#include "main/filters/filterRecords.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

// The event codes of these filters.
inline constexpr uint8_t kFltCodeSharpen = 12;
inline constexpr uint8_t kFltCodeSharpenMore = 13;
inline constexpr uint8_t kFltCodeSharpenCustom = 14;
inline constexpr uint8_t kFltCodeEmboss = 50;
inline constexpr uint8_t kFltCodeCustom = 51;
inline constexpr uint8_t kFltCodeLuminanceToAlphaOld = 52;
inline constexpr uint8_t kFltCodeFindEdges = 53;
inline constexpr uint8_t kFltCodeSolarize = 56;
inline constexpr uint8_t kFltCodeLuminanceToAlpha = 63;
inline constexpr uint8_t kFltCodeTiles = 73;

// ---- Runs.
bool runFilterTiles(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    const sFltObj4& AParam);
bool runFilterSharpen(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
bool runFilterSharpenMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
bool runFilterSharpenCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            const sFltObj2& AParam);
// Recorded as a block of one 108-byte kernel.
bool runFilterCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const SFltCustom& AParam);
bool runFilterEmboss(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj4& AParam);
bool runFilterFindEdges(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
bool runFilterSolarize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
// The drawing colour (blue, green, red) mixed in by the selection.
bool runLuminanceToAlpha(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         Cardinal ADrawColor);

// ---- Replay entries.
bool playFilterTiles(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, const sFltObj4& AParam);
bool playFilterSharpen(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                       bool ARecord);
bool playFilterSharpenMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& AOut, bool ARecord);
// data0 = d0, data1 = 0.
bool playFilterSharpenCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, LDATA d0);
// A block of one kernel (count 1, eachLen 108), its words 0.
bool playFilterCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, const SFltCustom& AKernel);
// data0 to data2 = d0 to d2, data3 = 0.
bool playFilterEmboss(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, LDATA d1, LDATA d2);
bool playFilterFindEdges(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord);
bool playFilterSolarize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& AOut, bool ARecord);
// data0 = d0, data1 byte 0 = 1 when AMix.
bool playLuminanceToAlpha(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, LDATA d0, bool AMix);
// Code 52 of older records, which carried no colour: the drawing colour of
// the stroke that paints while the record plays, not mixed.
bool playLuminanceToAlphaOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, Cardinal ADrawColor);
