// The runs of the motion blur and the zoom blur with their parameters settled,
// and the replay entries the event player calls for codes 4 and 66 (see
// filterReplay.h for the shapes both take).
#pragma once

#include <cstdint>

#include "main/filters/filterRecords.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

// ---- Runs: the event carries the record as given (code 4, code 66).
bool runFilterMotionBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         const sFltObj2& AParam);
bool runFilterRadialBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         const sFltObj2& AParam);

// ---- Replay entries.
// Code 4: the record rebuilt by RebuildMotionBlurRecord, so the whole 16-bit
// angle comes back. AProtect is not read: the filter takes the lock from the
// layer.
bool playFilterMotionBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, bool AProtect);
// Code 66: the record as recorded.
bool playFilterRadialBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1);
