// The two shapes every filter entry takes: a command's run (recording on,
// failures reported through the window) and a replay (recording as asked,
// nothing reported). Both make the core, give up quietly when it cannot be set
// up, and hand it to AApply for the filter and its commit.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

#include "main/events/eventFilterRecords.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"

namespace filterrun {

// The common run: the core, the filter and its commit; what went wrong inside
// is the window's to report.
template <class FApply>
bool RunFilter(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, fptrFilter4 AFilter,
               FApply&& AApply) {
  try {
    CFlt4Core core(AWindow, AFlow, AIndex, AFilter, true);
    if (!core.CheckParams()) return false;
    return AApply(core);
  } catch (const std::bad_alloc&) {
    AWindow.reportOutOfMemory();
  } catch (const std::exception&) {
    AWindow.reportFailure();
  }
  return false;
}

// A replay: the core with recording as asked, the rebuilt record applied.
template <class FApply>
bool PlayFilter(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, bool ARecord,
                fptrFilter4 AFilter, FApply&& AApply) {
  try {
    CFlt4Core core(AWindow, AFlow, AIndex, AFilter, ARecord);
    if (!core.CheckParams()) return false;
    return AApply(core);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A record word whose byte 0 is 1 when AOn, the rest 0.
[[nodiscard]] inline LDATA Flag(bool AOn) {
  LDATA d{0};
  d.b0 = AOn ? 1 : 0;
  return d;
}

}  // namespace filterrun
