// The runs of the blurs with their parameters settled and the replay entries
// the event player calls for their codes (see filterReplay.h for what a run
// and a replay entry do).
#pragma once

#include <cstdint>

#include "main/filters/blurFilters.h"
#include "main/filters/filterRecords.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;

// ---- Runs: codes 64, 65 and 112.
bool runFilterBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
bool runFilterBlurMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
// AParam.data0._float is sigma.
bool runFilterGaussianBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           const sFltObj2& AParam);

// ---- Replay entries.
// ACurrent: the current kernel (code 64), else the older one (code 0).
bool playFilterBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                    bool ARecord, bool ACurrent);
// ACurrent: the current kernel (code 65), else the older 5 x 5 one (code 1).
bool playFilterBlurMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& AOut, bool ARecord, bool ACurrent);
// Code 112, the record as recorded.
bool playFilterGaussianBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1);
// Code 67, the older Gaussian, the record as recorded.
bool playFilterGaussianBlurOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                               CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1);
