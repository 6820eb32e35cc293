/*
 * Turns the replayed mirror, half-turn, rotation and scaling codes into PlayFilter calls with the
 * matching Filter...4 function, plus a callback that hands CFlt4Core the event code through
 * EventFilter (and, for rotation and scaling, a rebuilt record). In those records the lock byte
 * comes from the caller's ALock, while the sampler byte is kept as recorded. None of these entries
 * writes AOut.
 */
#include "main/filters/selectionTransformReplay.h"

#include "main/filters/filterRunKit.h"
#include "main/filters/selectionTransform.h"

using filterrun::PlayFilter;

namespace {

bool PlayPlain(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, bool ARecord,
               fptrFilter4 AFilter, uint8_t ACode) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, AFilter,
                    [&](CFlt4Core& c) { return c.EventFilter(ACode); });
}

// The lock byte and the sampler byte of a rebuilt record word.
LDATA LockAndSampler(bool ALock, LDATA d) {
  // Zeroing the whole word first leaves its upper bytes 0, so only the lock and the sampler reach
  // the filter, which compares the lock with the layer's and reads the sampler to choose between
  // the older and the newer sampling.
  LDATA w{0};
  w.b0 = ALock ? 1 : 0;
  w.b1 = d.b1;
  return w;
}

bool PlayRotate(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, bool ARecord,
                fptrFilter4 AFilter, uint8_t ACode, LDATA d0, LDATA d1, bool ALock) {
  // Two words make the 8-byte sFltObj2 that Rotate requires: the angle as recorded, then the
  // rebuilt lock and sampler.
  const sFltObj2 r{d0, LockAndSampler(ALock, d1)};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, AFilter,
                    [&](CFlt4Core& c) { return c.EventFilter(ACode, r); });
}

bool PlayScale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, bool ARecord,
               fptrFilter4 AFilter, uint8_t ACode, LDATA d0, LDATA d1, LDATA d2, bool ALock) {
  // The zero fourth word fills out the 16 bytes that Scale checks for, while d0 and d1 keep the
  // signed sizes.
  const sFltObj4 r{d0, d1, LockAndSampler(ALock, d2), LDATA{0}};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, AFilter,
                    [&](CFlt4Core& c) { return c.EventFilter(ACode, r); });
}

}  // namespace

bool playFilterFlipHorizontal(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                              CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayPlain(AWindow, AFlow, AIndex, ARecord, &FilterFlipHorizontal4, kFltCodeFlipHorizontal);
}
bool playFilterFlipVertical(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayPlain(AWindow, AFlow, AIndex, ARecord, &FilterFlipVertical4, kFltCodeFlipVertical);
}
bool playFilterRotate180(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayPlain(AWindow, AFlow, AIndex, ARecord, &FilterRotateHalfTurn4, kFltCodeRotate180);
}
bool playFilterRotate(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, bool ALock) {
  return PlayRotate(AWindow, AFlow, AIndex, ARecord, &FilterRotate4_Old2, kFltCodeRotateOld, d0, d1,
                    ALock);
}
bool playFilterRotate2(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                       CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, bool ALock) {
  return PlayRotate(AWindow, AFlow, AIndex, ARecord, &FilterRotate4, kFltCodeRotate, d0, d1, ALock);
}
bool playFilterScale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                     bool ALock) {
  return PlayScale(AWindow, AFlow, AIndex, ARecord, &FilterScale4_Old2, kFltCodeScaleOld, d0, d1,
                   d2, ALock);
}
bool playFilterScale2(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                      bool ALock) {
  return PlayScale(AWindow, AFlow, AIndex, ARecord, &FilterScale4, kFltCodeScale, d0, d1, d2,
                   ALock);
}
