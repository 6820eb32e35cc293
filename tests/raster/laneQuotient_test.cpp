// The 16-bit quotient step of the AVX2 mixes (avx2Lanes.h), for every divisor
// and numerator the general mix hands it: R = floor(65536 / f) from a
// single-precision division, held to 65535; q0 = num R >> 16; one correction.
// The row tests hold the vector code to the scalar rows; this proves the step
// itself exact everywhere, which random rows cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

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

// The normal mix's rows take R from the reciprocal estimate and one refinement
// step instead of a division. Whatever R they get for each divisor, the step with
// its one correction must give num div f for every numerator 0..255 f, in the
// 16-bit lanes' arithmetic: mulhi, a wrapping mullo and a signed comparison.
TEST(LaneQuotient, RefinedReciprocalStepIsTheIntegerQuotient) {
  struct Form {
    const char* name;
    bool runs;
    size_t lanes;
    void (*reciprocals)(const uint16_t* f, uint16_t* r);
  };
  const Form forms[] = {
      {"avx2", detail::CpuHasAvx2(), 8, detail::blend_normal_reciprocals_avx2},
      {"avx512", detail::CpuHasAvx512(), 16, detail::blend_normal_reciprocals_avx512},
  };
  for (const Form& form : forms) {
    if (!form.runs) {
      std::printf("No %s here: its reciprocals were not checked.\n", form.name);
      continue;
    }
    uint16_t r[256] = {};
    for (uint32_t first = 0; first < 256; first += uint32_t(form.lanes)) {
      uint16_t f[16] = {};
      // Divisor 0 never reaches the step (the rows make it 1); 1 stands in.
      for (size_t i = 0; i < form.lanes; ++i)
        f[i] = uint16_t(std::max<uint32_t>(1, first + uint32_t(i)));
      form.reciprocals(f, r + first);
    }
    for (uint32_t f = 1; f < 256; ++f) {
      const uint32_t exact = std::min(65536u / f, 65535u);
      const bool powerOfTwo = (f & (f - 1)) == 0;
      ASSERT_TRUE(uint32_t(r[f]) == exact || (powerOfTwo && uint32_t(r[f]) + 1 == exact))
          << form.name << ": f " << f << " R " << r[f];
      for (uint32_t num = 0; num <= 255 * f; ++num) {
        const uint16_t q0 = uint16_t((num * r[f]) >> 16);
        const auto rest = int16_t(uint16_t(num - uint32_t(q0) * f));
        const uint32_t q = q0 + (rest > int16_t(f - 1) ? 1u : 0u);
        ASSERT_EQ(q, num / f) << form.name << ": " << num << " / " << f;
        // The AVX-512 step compares the wrapped rest unsigned, with f itself.
        const auto wrapped = uint16_t(num - uint32_t(q0) * f);
        ASSERT_EQ(q0 + (wrapped >= f ? 1u : 0u), num / f) << form.name << ": " << num << " / " << f;
      }
    }
  }
}

}  // namespace
