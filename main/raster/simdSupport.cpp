#include "main/raster/simdSupport.h"

#include <algorithm>

#include "main/system/system.h"

TSupportSIMDType DetectSIMDSupport() {
  TSupportSIMDType level = stNoCPUID;
  if (platform::HasCPUID()) {
    level = stNoSIMD;
    if (platform::CPUID(0).eax >= 1) {
      const platform::CpuidRegisters r = platform::CPUID(1);
      struct Step {
        uint32_t reg;
        int bit;
        TSupportSIMDType level;
      };
      // Each level counts only when every lower one is present.
      const Step steps[] = {
          {r.edx, 23, stMMX},  {r.edx, 25, stSSE},   {r.edx, 26, stSSE2},  {r.ecx, 0, stSSE3},
          {r.ecx, 9, stSSSE3}, {r.ecx, 19, stSSE41}, {r.ecx, 20, stSSE42},
      };
      for (const Step& step : steps) {
        if (((step.reg >> step.bit) & 1u) == 0) break;
        level = step.level;
      }
    }
  }
#if defined(__x86_64__)
  // SSE2 is part of the 64-bit instruction set; a hypervisor that hides the
  // feature bits must not make the program warn that it cannot run.
  level = std::max(level, stSSE2);
#endif
  return level;
}
