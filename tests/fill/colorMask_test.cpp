/*
 * Tests the colour-range mask. For each picked colour with a range, a pixel's squared B, G, R
 * distance d is set against r2 = 2 * range * range: d up to r2 gives 255, d from 1.5 * r2 up gives
 * 0, and values in between fall off linearly. A value is added for a plus colour or subtracted for
 * a minus colour, clamped to 0..255, and the colours are applied in order. The tests check the
 * integer falloff against its reference, the two-pass, SSE2 and AVX2 rows against the scalar row,
 * and CColorMask::Rendering and its counters against a per-pixel reference.
 */
#include "main/fill/colorMask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "main/raster/pixelMix.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"

namespace {

// The plain reference of one pixel: the formula step by step.
int ReferenceValue(sBGRA p, const SPicCol& q) {
  const int d = (p.B - q.col.B) * (p.B - q.col.B) + (p.G - q.col.G) * (p.G - q.col.G) +
                (p.R - q.col.R) * (p.R - q.col.R);
  const int r2 = q.range * q.range * 2;
  // x = 1.5 - d / r2: with r2 = 200 and d = 250, x = 0.25 and v = 0.25 * 512 = 128.
  const float x = float(1.5 - double(d) / double(r2));
  int v = x <= 0.0f ? 0 : x >= 0.5f ? 255 : int(x * 512.0f);
  // Only partial values are raised for pixels that are not opaque, by v * (255 - A) / 255 in
  // integers, capped at 255.
  if (v > 0 && v < 255 && p.A < 255) v = std::min(255, v + v * (255 - p.A) / 255);
  return v;
}

SPicCol Pick(Cardinal c, bool plus, uint8_t range) {
  SPicCol p{};
  p.col.all = c;
  p.sign = plus;
  p.range = range;
  return p;
}

TEST(ColorMask, FalloffEndsDecidedInIntegersEqualTheFormula) {
  for (uint32_t range = 1; range <= 255; ++range) {
    const uint32_t r2 = range * range * 2;
    // Every distance is tried for ranges up to 48; above that every 7th, but steps of 1 resume
    // within 3 of r2 and once 2d + 6 reaches 3 * r2, the two ends of the falloff.
    const uint32_t step = range <= 48 ? 1 : 7;
    for (uint32_t d = 0; d <= r2 + r2 / 2 + 3; d += (d + 3 >= r2 && d <= r2 + 3) ||
                                                         (2 * d + 6 >= 3 * r2)
                                                     ? 1
                                                     : step) {
      ASSERT_EQ(detail::ColorRangeFalloff(d, r2), detail::ColorRangeFalloff_reference(d, r2))
          << "range " << range << " d " << d;
    }
  }
}

TEST(ColorMask, TwoPassRowEqualsTheScalarRow) {
  for (uint32_t iter = 0; iter < 200; ++iter) {
    SCOPED_TRACE(iter);
    std::mt19937 rng(iter);
    // Row lengths run from 1 to 70, and range 0 is used on every 17th iteration.
    const int32_t n = 1 + int32_t(rng() % 70);
    std::vector<sBGRA> src(size_t(n), sBGRA{});
    std::vector<uint8_t> active(size_t(n), 0), b(size_t(n), 0);
    for (int32_t x = 0; x < n; ++x) {
      src[size_t(x)].all = Cardinal(rng());
      active[size_t(x)] = rng() % 5 != 0;
      b[size_t(x)] = uint8_t(rng());
    }
    // The picked colour is a row pixel with the low 3 bits of each channel flipped, so distances
    // land inside the falloff.
    SPicCol c = Pick(src[rng() % n].all ^ (rng() & 0x070707u), rng() % 2 == 0,
                     uint8_t(iter % 17 == 0 ? 0 : 1 + rng() % 255));
    std::vector<uint8_t> want = b, got = b;
    std::vector<uint32_t> dist(size_t(n), 0);
    detail::colorRange_apply_row_scalar(want.data(), src.data(), active.data(), n, c);
    // The two-pass row takes a scratch buffer of n distances.
    detail::colorRange_apply_row_twopass(got.data(), src.data(), active.data(), n, c, dist.data());
    ASSERT_EQ(got, want);
  }
}

using VectorRow = void (*)(uint8_t*, const sBGRA*, const uint8_t*,
                          const detail::TColorRangeLanes&, int32_t, const SPicCol&);

// A pixel at distance d from q (d a sum of three squares of at most 255^2
// each), found by walking blue, green and red up from q; false when none is.
bool PixelAtDistance(sBGRA q, uint32_t d, sBGRA& p) {
  for (int32_t db = 0; db <= 255; ++db) {
    if (uint32_t(db * db) > d) break;
    for (int32_t dg = 0; dg <= 255; ++dg) {
      const uint32_t rest = d - uint32_t(db * db);
      if (uint32_t(dg * dg) > rest) break;
      // dr is the rounded root of what is left; the next line keeps it only if it is an exact
      // square.
      const int32_t dr = int32_t(std::lround(std::sqrt(double(rest - uint32_t(dg * dg)))));
      if (uint32_t(dr * dr) != rest - uint32_t(dg * dg)) continue;
      // Moves a channel up when that stays within 255, otherwise down by the same amount.
      const auto step = [](uint8_t c, int32_t by) { return c + by <= 255 ? c + by : c - by; };
      // Skips a split when neither direction fits the channel.
      if (q.B + db > 255 && q.B < db) continue;
      if (q.G + dg > 255 && q.G < dg) continue;
      if (q.R + dr > 255 && q.R < dr) continue;
      p = q;
      p.B = uint8_t(step(q.B, db));
      p.G = uint8_t(step(q.G, dg));
      p.R = uint8_t(step(q.R, dr));
      return true;
    }
  }
  return false;
}

// The SSE2 and AVX2 rows equal the scalar row bit for bit: random rows of
// every length up to 70 (most not a whole number of steps), and rows whose
// pixels sit on the edges of the falloff (d = r2, r2 + 1, the last distance
// with a value, the first without) with alphas 0, 1, 2, 128, 254, 255.
TEST(ColorMask, VectorRowsEqualTheScalarRow) {
  struct Form {
    const char* name;
    VectorRow row;
    bool runs;
  };
  const Form forms[] = {{"sse2", &detail::colorRange_apply_row_sse2, true},
                        {"avx2", &detail::colorRange_apply_row_avx2, detail::CpuHasAvx2()}};
  const auto check = [](const Form& f, const std::vector<sBGRA>& src,
                        const std::vector<uint8_t>& active, const std::vector<uint8_t>& b,
                        const SPicCol& c) {
    const int32_t n = int32_t(src.size());
    std::vector<uint32_t> bg(src.size()), r(src.size());
    std::vector<uint16_t> na(src.size());
    // Fills the three lane arrays that the vector rows take alongside the row.
    detail::colorRange_lanes_row(src.data(), active.data(), n, bg.data(), r.data(), na.data());
    std::vector<uint8_t> want = b, got = b;
    detail::colorRange_apply_row_scalar(want.data(), src.data(), active.data(), n, c);
    f.row(got.data(), src.data(), active.data(), {bg.data(), r.data(), na.data()}, n, c);
    return got == want;
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    if (!f.runs) continue;
    for (uint32_t iter = 0; iter < 3000; ++iter) {
      SCOPED_TRACE(iter);
      std::mt19937 rng(iter);
      // n = 1 + iter % 70 covers every length from 1 to 70 many times over.
      const int32_t n = 1 + int32_t(iter % 70);
      std::vector<sBGRA> src(size_t(n), sBGRA{});
      std::vector<uint8_t> active(size_t(n), 0), b(size_t(n), 0);
      const Cardinal base = Cardinal(rng());
      // One row in four spreads over all colour bits; the rest change only the low 6 bits per
      // channel, so pixels stay near base.
      const uint32_t spread = rng() % 4 == 0 ? 0xFFFFFFu : 0x3F3F3Fu;
      for (int32_t x = 0; x < n; ++x) {
        src[size_t(x)].all = (base ^ (Cardinal(rng()) & spread)) & 0x00FFFFFFu;
        // One pixel in three gets a random alpha, the rest 255.
        src[size_t(x)].A = rng() % 3 == 0 ? uint8_t(rng()) : 255;
        active[size_t(x)] = rng() % 6 != 0;
        // A quarter of the starting values are 0 or 255 to meet both clamps.
        b[size_t(x)] = rng() % 4 == 0 ? uint8_t(rng() % 2 * 255) : uint8_t(rng());
      }
      const uint32_t pickRange = rng() % 20;
      // Range 0 and range 255 each come up one time in 20.
      const uint8_t range = pickRange == 0   ? 0
                            : pickRange == 1 ? 255
                                             : uint8_t(1 + rng() % (rng() % 2 == 0 ? 40 : 255));
      const SPicCol c = Pick(base, rng() % 2 == 0, range);
      ASSERT_TRUE(check(f, src, active, b, c)) << "n " << n << " range " << int(range);
    }
    for (const uint32_t range : {0u, 1u, 2u, 7u, 50u, 100u, 147u, 255u}) {
      SCOPED_TRACE(range);
      const uint32_t r2 = range * range * 2;
      const SPicCol plus = Pick(0xFF6080A0u, true, uint8_t(range));
      std::vector<sBGRA> src;
      // r2 - (r2 > 0) stays at 0 when the range is 0 instead of wrapping around.
      for (const uint32_t d : {0u, 1u, r2 - (r2 > 0), r2, r2 + 1, r2 + r2 / 4,
                               detail::ColorRangeHitMax(r2), detail::ColorRangeHitMax(r2) + 1}) {
        sBGRA p{};
        // Distances no pixel can reach are skipped; the assertion below makes sure some remain.
        if (!PixelAtDistance(plus.col, d, p)) continue;
        for (const uint8_t a : {0, 1, 2, 128, 254, 255}) {
          p.A = a;
          src.push_back(p);
        }
      }
      ASSERT_FALSE(src.empty());
      std::vector<uint8_t> active(src.size(), 1);
      for (const uint8_t start : {0, 1, 128, 254, 255}) {
        const std::vector<uint8_t> b(src.size(), start);
        for (const bool sign : {true, false}) {
          SPicCol c = plus;
          c.sign = sign;
          ASSERT_TRUE(check(f, src, active, b, c)) << int(start) << " " << sign;
        }
      }
    }
  }
}

TEST(ColorMask, EdgeCases) {
  const SPicCol grey = Pick(0xFF000000u, true, 10);  // r2 = 200
  // d = r2 gives 255, 1.25 r2 gives 128, 1.5 r2 and beyond 0: d = 200
  // (14^2 + 2^2), 250 (15^2 + 5^2), 300 (3 x 10^2), 338 (17^2 + 7^2).
  sBGRA p{};
  p.A = 255;
  p.B = 14, p.G = 2;
  EXPECT_EQ(ColorRangeValue(p, grey.col, 10), 255);
  p.B = 15, p.G = 5;
  EXPECT_EQ(ColorRangeValue(p, grey.col, 10), 128);
  p.B = 10, p.G = 10, p.R = 10;  // 300
  EXPECT_EQ(ColorRangeValue(p, grey.col, 10), 0);
  p.B = 17, p.G = 7, p.R = 0;
  EXPECT_EQ(ColorRangeValue(p, grey.col, 10), 0);
  // With range 20 (r2 = 800), d = 1043 = 31^2 + 9^2 + 1^2 gives v = 100; at
  // alpha 128 that becomes 100 + 100 * 127 div 255 = 149.
  sBGRA h{};
  h.B = 31, h.G = 9, h.R = 1, h.A = 255;
  EXPECT_EQ(ColorRangeValue(h, grey.col, 20), 100);
  h.A = 128;
  EXPECT_EQ(ColorRangeValue(h, grey.col, 20), 149);
  // A range of 0 selects its own colour only.
  sBGRA same{};
  same.A = 255;
  // With range 0 only the colour itself (d = 0) gives 255.
  EXPECT_EQ(ColorRangeValue(same, grey.col, 0), 255);
  same.B = 1;
  EXPECT_EQ(ColorRangeValue(same, grey.col, 0), 0);
}

struct Fixture {
  CBlockVMTC src;
  TChannel out;
  // The output starts all zero, so a plus colour's value shows directly.
  Fixture(int32_t w, int32_t h) : src(w, h), out(w, h) { out.PixelFill(0); }
};

TEST(ColorMask, MatchesPerPixelReferenceOnRandomImagesAndSoftMasks) {
  for (uint32_t iter = 0; iter < 24; ++iter) {
    SCOPED_TRACE(iter);
    std::mt19937 rng(iter);
    const int32_t w = 5 + int32_t(rng() % 40), h = 5 + int32_t(rng() % 20);
    Fixture f(w, h);
    std::vector<Cardinal> pixels;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        Cardinal c = Cardinal(rng());
        // About one pixel in four is made opaque; the rest keep random alphas.
        if (rng() % 4 == 0) c |= 0xFF000000u;
        f.src.setPixel(x, y, c);
        pixels.push_back(c);
      }
    }
    std::vector<SPicCol> cols;
    const int32_t count = 1 + int32_t(rng() % 6);
    for (int32_t i = 0; i < count; ++i) {
      // Colours near the pixels' so that every band of the falloff is met.
      cols.push_back(Pick(pixels[rng() % pixels.size()] ^ (rng() & 0x0F0F0Fu), rng() % 3 != 0,
                          uint8_t(1 + rng() % 255)));
    }
    // Odd iterations use a selection mask read at an offset of -2 to 2 in each direction.
    const bool withMask = iter % 2 == 1;
    const TPoint mofs{int32_t(rng() % 5) - 2, int32_t(rng() % 5) - 2};
    CBlockVCH sel(w, h);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        if (rng() % 3 != 0) sel.setPixel(x, y, 1 + rng() % 255);
      }
    }
    // Start from a non-zero output so the plus and minus steps both show.
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) *f.out.seek(x, y) = uint8_t(rng());
    }
    std::vector<uint8_t> before;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) before.push_back(f.out.getColor(x, y));
    }
    SColorMask param{};
    param.cnt = count;
    CColorMask cm;
    cm.setParam(param, f.src, mofs, withMask ? &sel : nullptr, f.out);
    ASSERT_TRUE(cm.Rendering(cols.data(), count));
    uint32_t selected = 0, low = 0, high = 0;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        sBGRA p;
        p.all = pixels[size_t(y) * w + x];
        int b = before[size_t(y) * w + x];
        const bool considered =
            !withMask || sel.pixelGet2(x + mofs.x, y + mofs.y) != 0;
        // Pixels with alpha 0 or 1 are counted low and their output is left as it was.
        if (considered && p.A <= 1) ++low;
        if (considered && p.A > 1) {
          for (const SPicCol& q : cols) {
            const int v = ReferenceValue(p, q);
            // Each colour's step is clamped before the next one, so the order of the colours
            // matters.
            b = q.sign ? std::min(b + v, 255) : std::max(b - v, 0);
          }
          (b > 1 ? selected : low) += 1;
          high += b == 255;
        }
        ASSERT_EQ(f.out.getColor(x, y), b) << x << "," << y;
      }
    }
    EXPECT_EQ(cm.selectCount(), selected);
    EXPECT_EQ(cm.lowCount(), low);
    EXPECT_EQ(cm.highCount(), high);
  }
}

TEST(ColorMask, PlusThenMinusOfTheSameColourCancels) {
  Fixture f(3, 1);
  f.src.setPixel(0, 0, 0xFF102030u);
  f.src.setPixel(1, 0, 0x01102030u);  // alpha 1: never selected
  f.src.setPixel(2, 0, 0xFFF0F0F0u);
  // The pixel at 0xF0F0F0 is far from 0x102030 (d is far above r2 = 800), so it never gets a
  // value.
  const SPicCol cols[2] = {Pick(0xFF102030u, true, 20), Pick(0xFF102030u, false, 20)};
  SColorMask param{};
  param.cnt = 2;
  CColorMask cm;
  cm.setParam(param, f.src, TPoint{0, 0}, nullptr, f.out);
  // The count passed here decides how many colours apply: with 1 only the plus colour acts.
  ASSERT_TRUE(cm.Rendering(cols, 1));
  EXPECT_EQ(f.out.getColor(0, 0), 255);
  EXPECT_EQ(f.out.getColor(1, 0), 0);
  EXPECT_EQ(cm.highCount(), 1u);
  f.out.PixelFill(0);
  // Plus 255, then minus 255, gives 0 for the matching pixel.
  ASSERT_TRUE(cm.Rendering(cols, 2));
  EXPECT_EQ(f.out.getColor(0, 0), 0);
  EXPECT_EQ(cm.selectCount(), 0u);
  EXPECT_EQ(cm.lowCount(), 3u);  // the cancelled pixel, the clear one, the far one
}

TEST(ColorMask, RenderingWithoutSourceOrOutputFails) {
  // Without setParam there is no source or output, so Rendering returns false.
  CColorMask cm;
  const SPicCol c = Pick(0, true, 1);
  EXPECT_FALSE(cm.Rendering(&c, 1));
}

}  // namespace
