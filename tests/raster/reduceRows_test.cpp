#include "main/raster/reduceRows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "main/raster/pixelMix.h"

namespace {

// The AVX2 row takes x div s as the truncated float quotient: every sum of
// alpha-weighted colours x a destination pixel can have (x <= 255 s) against
// every alpha sum s of four pixels.
TEST(ReduceRows, TheFloatQuotientIsTheIntegerOneForEveryReachableSum) {
  uint64_t wrong = 0;
  for (uint32_t s = 1; s <= 1020; ++s) {
    const float fs = float(s);
    for (uint32_t x = 0; x <= 255 * s; ++x)
      wrong += uint32_t(float(x) / fs) != x / s;
  }
  EXPECT_EQ(wrong, 0u);
}

sBGRA Pixel(uint32_t v) {
  sBGRA p;
  p.all = v;
  return p;
}

// A source pixel of an alpha class: transparent, opaque, alpha 1 or any.
sBGRA Source(uint32_t r, uint32_t cls) {
  switch (cls & 3) {
    case 0: return Pixel(r & 0x00FFFFFFu);
    case 1: return Pixel(r | 0xFF000000u);
    case 2: return Pixel((r & 0x00FFFFFFu) | 0x01000000u);
    default: return Pixel(r);
  }
}

// Seeded random rows against the scalar row, every width up to 67 (the tail
// the caller finishes included, and the whole row in one call), the alpha
// classes mixed within a row and a row all of one class; and the edge rows:
// all zero, all white opaque, the largest colours under alpha 1.
TEST(ReduceRows, TheAvx2RowIsTheScalarRow) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2";
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) | (seed << 16);
  };
  for (int32_t round = 0; round < 4000; ++round) {
    SCOPED_TRACE(round);
    const size_t n = size_t(round % 68);
    std::vector<sBGRA> r0(2 * n + 1), r1(2 * n + 1), want(n), made(n);
    const uint32_t rowClass = round % 7 < 4 ? uint32_t(round % 7) : 4;
    for (size_t k = 0; k < r0.size(); ++k) {
      r0[k] = Source(next(), rowClass < 4 ? rowClass : next() >> 3);
      r1[k] = Source(next(), rowClass < 4 ? rowClass : next() >> 5);
    }
    if (round % 500 == 1) {
      for (auto* row : {&r0, &r1})
        for (sBGRA& p : *row) p = Pixel(round % 1000 == 1 ? 0u : 0xFFFFFFFFu);
    } else if (round % 500 == 2) {
      for (auto* row : {&r0, &r1})
        for (sBGRA& p : *row) p = Pixel(0x01FFFFFFu);
    }
    for (size_t i = 0; i < n; ++i) want[i] = made[i] = Pixel(next());
    const std::vector<sBGRA> before = made;
    detail::reduce_alpha_weighted_row_scalar(want.data(), n, r0.data(), r1.data());
    const size_t done = detail::reduce_alpha_weighted_row_avx2(made.data(), n, r0.data(), r1.data());
    ASSERT_EQ(done, n / 4 * 4);
    detail::reduce_alpha_weighted_row_scalar(made.data() + done, n - done, r0.data() + 2 * done,
                                             r1.data() + 2 * done);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(made[i].all, want[i].all) << i;
    // The whole row in one call, as the reductions take it.
    std::vector<sBGRA> whole = before;
    detail::ReduceAlphaWeightedRow(whole.data(), n, r0.data(), r1.data());
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(whole[i].all, want[i].all) << i;
  }
}

}  // namespace
