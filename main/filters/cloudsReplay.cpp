/*
 * Binds the clouds, plasma and clouds-and-rocks kernels to the shared run and replay drivers of
 * filterRunKit. Each entry passes its kernel together with a lambda that records the event code
 * and the record through CFlt4Core::EventFilter. Runs build or take the record and record it;
 * replay entries pass ARecord on unchanged and never touch AOut. The two clouds commands share
 * RunClouds and differ only in the blend mode written into the record.
 */
#include "main/filters/cloudsReplay.h"

#include "main/brush/toolModel.h"
#include "main/filters/cloudsFilters.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterRunKit.h"

namespace {
using filterrun::PlayFilter;
using filterrun::RunFilter;

// Shared by both clouds commands, so they record the same event code and differ only in the record
// r.
bool RunClouds(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, const sFltObj4& r) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterClouds4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeClouds, r); });
}
}  // namespace

sFltObj4 CloudsRecord(Cardinal AForeColor, Cardinal ABackColor, uint32_t ASeed,
                      uint8_t ABlendMode) {
  // The fourth word: low word 256 is roughness 1.0 in the x256 scale FilterClouds4 reads, byte 2
  // the blend mode and byte 3 the opacity 255.
  LDATA d3{0};
  d3.w0 = 256;
  d3.b2 = ABlendMode;
  d3.b3 = 255;
  // Setting the top byte to 0xFF makes each colour opaque whatever alpha the caller's colour
  // carried; the seed is stored bit for bit as a signed word.
  return sFltObj4{LDATA{.all = int32_t(AForeColor | 0xFF000000u)},
                  LDATA{.all = int32_t(ABackColor | 0xFF000000u)}, LDATA{.all = int32_t(ASeed)},
                  d3};
}

// The tick count becomes the seed stored in the record, so each run draws a different pattern
// while a replay of that record draws the same one.
bool runFilterClouds(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     Cardinal AForeColor, Cardinal ABackColor, uint32_t ATickCount) {
  return RunClouds(AWindow, AFlow, AIndex,
                   CloudsRecord(AForeColor, ABackColor, ATickCount, bmStandard));
}

bool runFilterClouds2(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      Cardinal AForeColor, Cardinal ABackColor, uint32_t ATickCount) {
  return RunClouds(AWindow, AFlow, AIndex,
                   CloudsRecord(AForeColor, ABackColor, ATickCount, bmDifference));
}

bool runFilterPlasma(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj4& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterPlasma4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodePlasma, AParam); });
}

bool runFilterCloudsRocks(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          const sFltObj6& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterCloudsRocks4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeCloudsRocks, AParam); });
}

bool playFilterClouds(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, const sFltObj4& AParam) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterClouds4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeClouds, AParam); });
}

bool playFilterPlasma(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, const sFltObj4& AParam) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterPlasma4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodePlasma, AParam); });
}

bool playFilterCloudsRocks(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& /*AOut*/, bool ARecord, const sFltObj6& AParam) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterCloudsRocks4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeCloudsRocks, AParam); });
}
