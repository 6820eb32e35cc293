/*
 * Binds the blur filters to the shared run and replay drivers. Each entry passes RunFilter or
 * PlayFilter a filter function and a callback that has the core log the event code, with the
 * two-word record for the Gaussian. For the plain blurs, ACurrent picks the kernel and the logged
 * code together, so a replayed older record is logged again under its older code. The two
 * Gaussians have an entry each. AOut is taken for the player's common signature and left
 * untouched.
 */
#include "main/filters/blurReplay.h"

#include "main/filters/filterCore.h"
#include "main/filters/filterRunKit.h"
#include "main/filters/filterWindow.h"

using filterrun::PlayFilter;
using filterrun::RunFilter;

bool runFilterBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterBlur4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeBlur); });
}

bool runFilterBlurMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterBlurMore4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeBlurMore); });
}

bool runFilterGaussianBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterGaussianBlur4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeGaussianBlur, AParam); });
}

bool playFilterBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    CBlockVMTC*& /*AOut*/, bool ARecord, bool ACurrent) {
  // True pairs FilterBlur4 with code 64 and false pairs FilterBlur4_Old with code 0; both come
  // from the one flag, so function and code cannot disagree.
  return PlayFilter(
      AWindow, AFlow, AIndex, ARecord, ACurrent ? &FilterBlur4 : &FilterBlur4_Old,
      [&](CFlt4Core& c) { return c.EventFilter(ACurrent ? kFltCodeBlur : kFltCodeBlurOld); });
}

bool playFilterBlurMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& /*AOut*/, bool ARecord, bool ACurrent) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord,
                    ACurrent ? &FilterBlurMore4 : &FilterBlurMore4_Old, [&](CFlt4Core& c) {
                      return c.EventFilter(ACurrent ? kFltCodeBlurMore : kFltCodeBlurMoreOld);
                    });
}

bool playFilterGaussianBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1) {
  // The record is rebuilt from the words as read, so the filter sees sigma in data0 exactly as
  // recorded and the same two words are logged again.
  const sFltObj2 r{d0, d1};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterGaussianBlur4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeGaussianBlur, r); });
}

bool playFilterGaussianBlurOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                               CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1) {
  const sFltObj2 r{d0, d1};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterGaussianBlur4_Old,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeGaussianBlurOld, r); });
}
