// The runs of the colour filters and the gradient map with their parameters
// settled (what a command does once its dialog closed or its last parameters
// were taken), and the replay entries the event player calls for each
// recorded code.
//
// A run: the core made with recording on; nothing happens when it cannot be
// set up (no raster layer at the index, a selection that leaves nothing of
// the layer, no memory for the copy); then the filter, its event, its undo
// record, the merge thread on what changed and the modified mark. A shortage
// of memory or another failure is reported through the window; the run then
// answers false and the layer is as it was.
//
// A replay entry rebuilds the filter's record from the values the player
// read and filters the layer with recording off (ARecord false): the layer,
// its reduced levels, preview and the flow image change, nothing is recorded.
// AOut is the slot the oldest filters hand their copy back through; these
// entries leave it alone.
#pragma once

#include <cstdint>

#include "main/filters/filterRecords.h"
#include "main/filters/gradientMap.h"

class CBlockVMTC;
class CColorSlotGroup;
class IFilterWindow;
class TFlowImage;

// The event codes of these filters.
inline constexpr uint8_t kFltCodeMotionBlur = 4;
inline constexpr uint8_t kFltCodeColorBalanceGamma = 17;
inline constexpr uint8_t kFltCodeColorBalance = 24;
inline constexpr uint8_t kFltCodePosterize = 27;
inline constexpr uint8_t kFltCodeThreshold = 49;
inline constexpr uint8_t kFltCodeGradientMap = 54;
inline constexpr uint8_t kFltCodeLevels = 60;
inline constexpr uint8_t kFltCodeHueSaturationOld = 61;
inline constexpr uint8_t kFltCodeBrightnessContrast = 62;
inline constexpr uint8_t kFltCodeInvert = 81;
inline constexpr uint8_t kFltCodeGrayscale = 87;
inline constexpr uint8_t kFltCodeHueSaturation = 113;

// ---- Runs.
bool runFilterLevels(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj6& AParam);
bool runFilterColorBalance(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           const sFltObj4& AParam);
bool runFilterBrightnessContrast(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                 const sFltObj4& AParam);
bool runFilterHueSaturation(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            const sFltObj4& AParam);
bool runFilterThreshold(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        const sFltObj2& AParam);
bool runFilterPosterize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        const sFltObj2& AParam);
bool runFilterGrayscale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
bool runFilterInvert(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
// The gradation (AParam.crsg, packed) goes into the event as a gradation
// record: the event's block holds its bytes, data0 the number of stops,
// data1 byte 0 reverse and byte 1 protect. False, nothing changed, when the
// record has no gradation or it cannot be written.
bool runFilterGradientMap(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          const sFltObjGradientMap& AParam);

// ---- Replay entries.
// Codes 17 and 24.
bool playFilterColorBalance(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2);
// Code 17 of the oldest records: the same filter.
bool playLegacyColorBalance(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2);
bool playFilterPosterize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord, LDATA d0);
bool playFilterThreshold(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord, const sFltObj2& AParam);
bool playFilterLevels(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3,
                      LDATA d4, bool AMidpoint);
bool playFilterHueSaturationOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                                bool AMonotone, bool ALinear);
bool playFilterHueSaturation(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                             bool AMonotone, bool ALinear);
bool playFilterBrightnessContrast(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                  CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1,
                                  bool ALinear);
bool playFilterInvert(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& AOut, bool ARecord);
bool playFilterGrayscale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& AOut, bool ARecord);
// Never records; the gradation as the player read it back from the event.
// False, the layer untouched, for stops that are not packed (or not
// refreshed) and for a repetition count below 1.
bool playFilterGradientMap(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& AOut, bool ARecord, const CColorSlotGroup& AStops,
                           const SGradAttr& AAttr, bool AReverse, bool AProtect);

// Code 4, the motion blur: the record rebuilt from the recorded words. Byte 0
// and byte 1 of data0 as recorded; in the modes with an angle (byte 1 not 0)
// the angle is the whole signed 16-bit high half of data0 and data1 is 0,
// otherwise the high half is 0 and data1 as recorded.
[[nodiscard]] sFltObj2 RebuildMotionBlurRecord(LDATA d0, LDATA d1);
// The motion blur's replay entry is in motionBlurReplay.h.
