/*
 * Binds five filters to the shared run and replay drivers. A run passes a filter function and a
 * callback that hands the event code and record to CFlt4Core::EventFilter. A replay first rebuilds
 * the record from the values the player read, then goes through PlayFilter with the ARecord flag.
 * The halftone is the only filter whose run and replay use different functions.
 */
#include "main/filters/noiseReplay.h"

#include "main/filters/filterCore.h"
#include "main/filters/filterRunKit.h"
#include "main/filters/neighbourFilters.h"
#include "main/filters/noiseFilters.h"

namespace {
using filterrun::Flag;
using filterrun::PlayFilter;
using filterrun::RunFilter;
}  // namespace

bool runFilterNoise(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    const sFltObj4& AParam) {
  // The lambda captures AParam by reference, so the recorded event carries the same record the
  // filter was given.
  return RunFilter(AWindow, AFlow, AIndex, &FilterNoise4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeNoise, AParam); });
}

bool runFilterColorHalftone(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            const sFltObj4& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterColorHalftone4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeColorHalftone, AParam); });
}

bool runFilterMosaic(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterMosaic4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeMosaic, AParam); });
}

bool runFilterMedian(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterMedian4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeMedian, AParam); });
}

bool runFilterDiffuse(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      const sFltObj4& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterDiffuse4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeDiffuse, AParam); });
}

bool playFilterNoise(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2) {
  // FilterNoise4 only tests data1 != 0, so collapsing d1 to 0 or 1 changes no pixel; it only
  // normalises the record handed to EventFilter.
  LDATA mono{0};
  mono.all = d1.all != 0 ? 1 : 0;
  // data3 is zero because neither noise form reads it.
  const sFltObj4 r{d0, mono, d2, LDATA{0}};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterNoise4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeNoise, r); });
}

bool playFilterColorHalftone(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& /*AOut*/, bool ARecord, const sFltObj4& AParam) {
  // The replay must go through FilterColorHalftone4_Old, because its pixels differ from the
  // threaded form that the run uses.
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterColorHalftone4_Old,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeColorHalftone, AParam); });
}

bool playFilterMosaic(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, bool ALock) {
  const sFltObj2 r{d0, Flag(ALock)};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterMosaic4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeMosaic, r); });
}

bool playFilterMedian(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, const sFltObj2& AParam) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterMedian4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeMedian, AParam); });
}

bool playFilterDiffuse(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                       CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3,
                       bool ALock) {
  // Starting from LDATA{0} keeps byte 3 at 0; the byte tests give any nonzero value in d3's first
  // two bytes the same record.
  LDATA flags{0};
  flags.b0 = d3.b0 != 0 ? 1 : 0;
  flags.b1 = d3.b1 != 0 ? 1 : 0;
  flags.b2 = ALock ? 1 : 0;
  const sFltObj4 r{d0, d1, d2, flags};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterDiffuse4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeDiffuse, r); });
}
