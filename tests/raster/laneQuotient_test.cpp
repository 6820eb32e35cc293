// The 16-bit quotient step of the AVX2 mixes (avx2Lanes.h), for every divisor
// and numerator the general mix hands it: R = floor(65536 / f) from a
// single-precision division, held to 65535; q0 = num R >> 16; one correction.
// The row tests hold the vector code to the scalar rows; this proves the step
// itself exact everywhere, which random rows cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

TEST(LaneQuotient, SixteenBitReciprocalStepIsTheIntegerQuotient) {
  for (uint32_t f = 1; f < 256; ++f) {
    const uint32_t r = std::min(uint32_t(65536.0f / float(f)), 65535u);
    for (uint32_t num = 0; num <= 255 * f; ++num) {
      const uint32_t q0 = (num * r) >> 16;
      // The remainder must fit a signed 16-bit lane for the comparison.
      const int32_t rest = int32_t(num) - int32_t(q0 * f);
      ASSERT_GE(rest, 0) << num << " / " << f;
      ASSERT_LT(rest, int32_t(2 * f)) << num << " / " << f;
      const uint32_t q = q0 + (rest >= int32_t(f) ? 1u : 0u);
      ASSERT_EQ(q, num / f) << num << " / " << f;
    }
  }
}

}  // namespace
