// The instruction-set level of the processor the program runs on.
#pragma once

#include <cstdint>

enum TSupportSIMDType : int32_t {
  stNoCPUID,
  stNoSIMD,
  stMMX,
  stSSE,
  stSSE2,
  stSSE3,
  stSSSE3,
  stSSE41,
  stSSE42,
  stAVX,
  stAVX2,
};

// On x86-64 at least stSSE2, which every such processor has. stAVX and stAVX2
// are never reported.
TSupportSIMDType DetectSIMDSupport();
