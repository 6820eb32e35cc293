/*
 * Wires the distortion filters into runs and replays. Each entry hands RunFilter or PlayFilter the
 * filter function, plus a step that fires the core's event with the filter's code and an 8-byte
 * record. Polar replays rebuild that record from the mode byte and the lock flag. Twirl and wave
 * replays pass the two recorded words unchanged.
 */
#include "main/filters/distortReplay.h"

#include "main/filters/distortFilters.h"
#include "main/filters/filterRunKit.h"

using filterrun::PlayFilter;
using filterrun::RunFilter;

namespace {

sFltObj2 PolarRecord(LDATA d0, bool AProtect) {
  // Only the mode byte and the lock flag are set; every other byte stays zero. The polar filter
  // compares b1, as a flag, with the layer's lock.
  sFltObj2 r{};
  r.data0.b0 = d0.b0;
  r.data0.b1 = AProtect ? 1 : 0;
  return r;
}

}  // namespace

bool runFilterPolarCoordinates(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                               const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterPolarCoordinates4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodePolarCoordinates, AParam); });
}

bool runFilterWave(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                   const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterWave4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeWave, AParam); });
}

bool runFilterTwirl(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterTwirl4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeTwirl, AParam); });
}

// The old and current polar replays differ only in the filter they run, and so its sampler, and in
// the code they record under.
bool playFilterPolarCoordinatesOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                   CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, bool AProtect) {
  const sFltObj2 r = PolarRecord(d0, AProtect);
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterPolarCoordinates4_Old,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodePolarCoordinatesOld, r); });
}

bool playFilterPolarCoordinates(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, bool AProtect) {
  const sFltObj2 r = PolarRecord(d0, AProtect);
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterPolarCoordinates4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodePolarCoordinates, r); });
}

bool playFilterTwirl(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1) {
  const sFltObj2 r{d0, d1};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterTwirl4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeTwirl, r); });
}

bool playFilterWave(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, int32_t AVariant) {
  // The two tables are paired by variant: variant 1 runs FilterWave4_Old2 and records under
  // kFltCodeWaveOld2.
  static constexpr fptrFilter4 kFilters[] = {&FilterWave4_Old, &FilterWave4_Old2, &FilterWave4};
  static constexpr uint8_t kCodes[] = {kFltCodeWaveOld, kFltCodeWaveOld2, kFltCodeWave};
  // The index is checked before either table is read.
  if (AVariant < 0 || AVariant > 2) return false;
  const sFltObj2 r{d0, d1};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, kFilters[AVariant],
                    [&](CFlt4Core& c) { return c.EventFilter(kCodes[AVariant], r); });
}
