/*
 * Binds the motion blur and the zoom blur (code 66) to the shared run and replay helpers. Each
 * entry hands RunFilter or PlayFilter the filter function and a lambda that raises the filter
 * event with the record. Replaying the motion blur first rebuilds its record from the two recorded
 * words with RebuildMotionBlurRecord. The zoom blur's record is the two words unchanged.
 */
#include "main/filters/motionBlurReplay.h"

#include "main/filters/filterReplay.h"
#include "main/filters/filterRunKit.h"
#include "main/filters/motionBlur.h"

using filterrun::PlayFilter;
using filterrun::RunFilter;

bool runFilterMotionBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterMotionBlur4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeMotionBlur, AParam); });
}

bool runFilterRadialBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterZoomBlur4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeRadialBlur, AParam); });
}

bool playFilterMotionBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1,
                          bool /*AProtect*/) {
  // The record goes through RebuildMotionBlurRecord rather than being built straight from d0 and
  // d1.
  const sFltObj2 r = RebuildMotionBlurRecord(d0, d1);
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterMotionBlur4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeMotionBlur, r); });
}

bool playFilterRadialBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1) {
  // The zoom blur record is taken word for word, so replay sees exactly what was recorded.
  const sFltObj2 r{d0, d1};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterZoomBlur4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeRadialBlur, r); });
}
