#include "main/raster/simdSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SimdSupport, SimdLevel) {
  const TSupportSIMDType level = DetectSIMDSupport();
#if defined(__x86_64__)
  EXPECT_GE(level, stSSE2);
#endif
  EXPECT_LE(level, stSSE42);  // AVX levels are never reported
}

}  // namespace
