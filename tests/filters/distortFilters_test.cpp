// Polar coordinates, wave and twirl against their plain transcriptions, at
// several thread counts and on parts of the mask rectangle; the edge cases
// of each: modes and lock, strength 0, wrapping offsets, the outside of the
// twirl's ellipse, damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "main/filters/distortFilters.h"
#include "main/filters/filterRecords.h"
#include "main/raster/warning.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/distortReference.h"

namespace distort_filters_test {
namespace {

using filtertest::SAlgoLayer;
using filtertest::SScene;

sFltObj2 PolarRec(uint8_t mode, bool lock) {
  sFltObj2 r{};
  r.data0.b0 = mode;
  r.data0.b1 = lock ? 1 : 0;
  return r;
}
sFltObj2 WaveRec(uint8_t hc, uint8_t vc, uint8_t hs, uint8_t vs, Single phase) {
  sFltObj2 r{};
  r.data0.b0 = hc;
  r.data0.b1 = vc;
  r.data0.b2 = hs;
  r.data0.b3 = vs;
  r.data1._float = phase;
  return r;
}
sFltObj2 TwirlRec(int16_t angle, uint8_t sampler) {
  sFltObj2 r{};
  r.data0.s0 = angle;
  r.data0.b2 = sampler;
  return r;
}

// One filter call and its transcription.
struct SCase {
  const char* what;
  fptrFilter4 fn;
  sFltObj2 rec;
  void (*ref)(sFlt4Params&, const sFltObj2&);
};

const std::vector<SCase>& Cases() {
  static const std::vector<SCase> cases = {
      {"polar 0 new", &FilterPolarCoordinates4, PolarRec(0, false),
       [](sFlt4Params& p, const sFltObj2&) { distortref::Polar(p, 0, true); }},
      {"polar 1 new", &FilterPolarCoordinates4, PolarRec(1, false),
       [](sFlt4Params& p, const sFltObj2&) { distortref::Polar(p, 1, true); }},
      {"polar 0 old", &FilterPolarCoordinates4_Old, PolarRec(0, false),
       [](sFlt4Params& p, const sFltObj2&) { distortref::Polar(p, 0, false); }},
      {"polar 1 old", &FilterPolarCoordinates4_Old, PolarRec(1, false),
       [](sFlt4Params& p, const sFltObj2&) { distortref::Polar(p, 1, false); }},
      {"wave 0", &FilterWave4_Old, WaveRec(5, 3, 40, 17, 0.7f),
       [](sFlt4Params& p, const sFltObj2& r) { distortref::Wave(p, r, 0); }},
      {"wave 1", &FilterWave4_Old2, WaveRec(2, 9, 100, 60, -3.1f),
       [](sFlt4Params& p, const sFltObj2& r) { distortref::Wave(p, r, 1); }},
      {"wave 2", &FilterWave4, WaveRec(50, 1, 7, 100, 12.5f),
       [](sFlt4Params& p, const sFltObj2& r) { distortref::Wave(p, r, 2); }},
      {"wave 2 vertical only", &FilterWave4, WaveRec(0, 4, 90, 30, 0.0f),
       [](sFlt4Params& p, const sFltObj2& r) { distortref::Wave(p, r, 2); }},
      {"twirl 250 new", &FilterTwirl4, TwirlRec(250, 1), &distortref::Twirl},
      {"twirl -999 old", &FilterTwirl4, TwirlRec(-999, 0), &distortref::Twirl},
      {"twirl 30 new", &FilterTwirl4, TwirlRec(30, 1), &distortref::Twirl},
  };
  return cases;
}

// Opaque rows at the top, a transparent block, random alpha elsewhere; a
// soft selection inside a frame; a view position; the lock.
const filtertest::SSceneShape kScene{
    30, {{{90, 60, 130, 110}}}, {9, -6}, 5, {{{14, 21, 121, 117}}}};

sFltObj2 Locked(const SCase& c, bool locked) {
  sFltObj2 r = c.rec;
  if (c.fn == &FilterPolarCoordinates4 || c.fn == &FilterPolarCoordinates4_Old)
    r.data0.b1 = locked ? 1 : 0;
  return r;
}

TEST(DistortFilters, BandsGiveTheReferencePixelsAtEveryThreadCount) {
  for (const SScene scene : {SScene{false, false, false}, SScene{true, false, false},
                             SScene{true, true, true}, SScene{false, false, true}})
    for (const SCase& c : Cases()) {
      SCOPED_TRACE(std::string(c.what) + " soft " + std::to_string(scene.soft) + " moved " +
                   std::to_string(scene.moved) + " locked " + std::to_string(scene.locked));
      const sFltObj2 rec = Locked(c, scene.locked);
      ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
          [&] {
            auto L = std::make_unique<SAlgoLayer>(150, 140, 77);
            filtertest::PrepareScene(*L, scene, kScene);
            return L;
          },
          [&](SAlgoLayer& A) { return c.fn(&A.p, &rec, 8); },
          [&](SAlgoLayer& B) {
            c.ref(B.p, rec);
            return true;
          },
          [&](const SAlgoLayer& A) {
            int32_t changed = 0;
            for (int32_t y = 0; y < A.h; ++y)
              for (int32_t x = 0; x < A.w; ++x) {
                changed += A.At(x, y) != A.Before(x, y);
                if (scene.locked) {
                  ASSERT_EQ(A.At(x, y) >> 24, A.Before(x, y) >> 24) << "alpha changed";
                }
              }
            EXPECT_GT(changed, 500);
          },
          // Without a selection the banding is the same at more threads.
          scene.soft ? std::span<const int32_t>(filtertest::kThreadCounts)
                     : std::span<const int32_t>(filtertest::kFewThreadCounts)));
    }
}

// A preview over a part of the mask rectangle computes there exactly what the
// full run does, and nothing elsewhere.
TEST(DistortFilters, APreviewSpanGivesTheFullRunsPixels) {
  const sRect spans[] = {{{40, 50, 71, 83}},
                         {{0, 0, 20, 140}},
                         {{100, 130, 150, 140}},
                         {{75, 70, 76, 71}},
                         {{33, 0, 34, 140}}};
  for (const SCase& c : Cases())
    for (bool soft : {false, true}) {
      SAlgoLayer full(150, 140, 3);
      filtertest::PrepareScene(full, SScene{soft, false, false}, kScene);
      ASSERT_TRUE(c.fn(&full.p, &c.rec, 8)) << c.what;
      for (const sRect& s : spans) {
        SCOPED_TRACE(std::string(c.what) + " span " + std::to_string(s.x0) + "," +
                     std::to_string(s.y0) + " soft " + std::to_string(soft));
        SAlgoLayer part(150, 140, 3);
        filtertest::PrepareScene(part, SScene{soft, false, false}, kScene);
        part.p.dstRect = s;
        ASSERT_TRUE(c.fn(&part.p, &c.rec, 8)) << c.what;
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectOnlySpanChanged(part, full, s));
      }
    }
}

bool Unchanged(const SAlgoLayer& L) {
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x)
      if (L.At(x, y) != L.Before(x, y)) return false;
  return true;
}

// Polar coordinates: another mode is refused; a lock that differs from the
// layer's warns with an empty text and refuses; a matching one runs.
TEST(DistortFilters, PolarModesAndLock) {
  struct Row {
    uint8_t mode;
    bool recordLock, layerLock;
    bool ok;
    int32_t warnings;
  } rows[] = {
      {0, false, false, true, 0}, {1, true, true, true, 0},    {0, true, false, false, 1},
      {1, false, true, false, 1}, {2, false, false, false, 0}, {255, true, true, false, 0},
  };
  for (fptrFilter4 fn : {&FilterPolarCoordinates4, &FilterPolarCoordinates4_Old})
    for (const Row& r : rows) {
      SAlgoLayer L(64, 48, 11);
      L.p.layerPrt = r.layerLock;
      WarningCollector warnings;
      const sFltObj2 rec = PolarRec(r.mode, r.recordLock);
      EXPECT_EQ(fn(&L.p, &rec, 8), r.ok) << int(r.mode) << r.recordLock << r.layerLock;
      EXPECT_EQ(warnings.count(), r.warnings);
      if (r.warnings > 0) {
        EXPECT_EQ(warnings.messages()[0], "");
      }
      EXPECT_EQ(Unchanged(L), !r.ok);
    }
}

// Polar to rectangular and back again gives an approximation of the source on
// a smooth square image, mirrored about its main diagonal: the angle is
// measured from the column axis one way and from the row axis the other.
TEST(DistortFilters, PolarThereAndBackApproximatesTheSource) {
  SAlgoLayer L(96, 96, 1, true);
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x) {
      const Cardinal c = 0xFF000000u | (Cardinal(x * 2) << 16) | (Cardinal(y * 2) << 8) | 90u;
      L.layer.setPixel(x, y, c);
      L.flow.pixelAt(x, y)->all = c;
    }
  const std::vector<Cardinal> before = [&] {
    std::vector<Cardinal> v;
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x)
        v.push_back(L.At(x, y));
    return v;
  }();
  const sFltObj2 toRect = PolarRec(1, false), toPolar = PolarRec(0, false);
  ASSERT_TRUE(FilterPolarCoordinates4(&L.p, &toRect, 8));
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x)
      L.flow.pixelAt(x, y)->all = L.At(x, y);
  ASSERT_TRUE(FilterPolarCoordinates4(&L.p, &toPolar, 8));
  // Away from the centre (where the angle is lost) and the seam on the left
  // ray, the pixels come back within a few levels.
  int32_t close = 0, counted = 0;
  for (int32_t y = 20; y < 90; ++y)
    for (int32_t x = 10; x < 86; ++x) {
      const sBGRA a{.all = L.At(x, y)}, b{.all = before[size_t(x * L.w + y)]};
      ++counted;
      close += std::abs(int(a.R) - int(b.R)) <= 12 && std::abs(int(a.G) - int(b.G)) <= 12;
    }
  EXPECT_GT(close * 10, counted * 8);
}

// Wave: a direction without both count and strength adds nothing; with
// neither, the layer stays and the answer is true.
TEST(DistortFilters, WaveWithoutStrengthChangesNothing) {
  const sFltObj2 recs[] = {WaveRec(5, 5, 0, 0, 1.0f), WaveRec(0, 0, 50, 50, 1.0f),
                           WaveRec(5, 0, 0, 50, 0.0f), WaveRec(0, 9, 50, 0, 2.0f)};
  for (fptrFilter4 fn : {&FilterWave4_Old, &FilterWave4_Old2, &FilterWave4})
    for (const sFltObj2& r : recs) {
      SAlgoLayer L(40, 30, 2);
      EXPECT_TRUE(fn(&L.p, &r, 8));
      EXPECT_TRUE(Unchanged(L));
    }
}

// Offsets that leave the layer take their source from the opposite edge: a
// strength of a whole number of pixels with phase pi / 2 moves every pixel by
// that amount, wrapping.
TEST(DistortFilters, WaveWrapsToTheOppositeEdge) {
  // 31 waves over 32 columns: the phase steps by whole turns, so every
  // column has phi = pi / 2 and moves by 5 pixels.
  SAlgoLayer L(32, 20, 8, true);
  const sFltObj2 r = WaveRec(31, 0, 5, 0, Single(distortref::kPi / 2));
  ASSERT_TRUE(FilterWave4(&L.p, &r, 8));
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x) {
      // cos(pi / 2) in singles is not exactly 0: at most a 1/65536 step of y.
      const sBGRA got{.all = L.At(x, y)}, want{.all = L.Before((x + 5) % L.w, y)};
      ASSERT_LE(std::abs(int(got.R) - int(want.R)), 1) << x << "," << y;
      ASSERT_LE(std::abs(int(got.G) - int(want.G)), 1) << x << "," << y;
    }
}

// On a layer 33000 pixels wide, an offset of -5 columns wraps to a table
// value beyond 2^31 / 65536 pixels: in 64 bits it still lands 5 columns to
// the left. The mask is two columns wide, so the phase steps by a whole turn.
TEST(DistortFilters, WaveOnWideLayersWrapsIn64Bits) {
  constexpr int32_t kWide = 33000;
  SAlgoLayer L(kWide, 4, 12, true);
  L.p.maskRect = L.p.dstRect = sRect{{{kWide - 2, 0, kWide, 4}}};
  const sFltObj2 r = WaveRec(1, 0, 5, 0, Single(-distortref::kPi / 2));
  for (fptrFilter4 fn : {&FilterWave4_Old2, &FilterWave4}) {
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = kWide - 2; x < kWide; ++x)
        L.layer.setPixel(x, y, L.Before(x, y));
    ASSERT_TRUE(fn(&L.p, &r, 8));
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = kWide - 2; x < kWide; ++x) {
        const sBGRA got{.all = L.At(x, y)}, want{.all = L.Before(x - 5, y)};
        ASSERT_LE(std::abs(int(got.R) - int(want.R)), 1) << x << "," << y;
        ASSERT_LE(std::abs(int(got.B) - int(want.B)), 1) << x << "," << y;
      }
  }
}

// A flow image larger than the layer (its sides rounded up to whole tiles)
// gives the pixels of one of the layer's size: the wave wraps its neighbours
// at the layer's edge, never into what lies beyond it.
TEST(DistortFilters, WaveWrapsAtTheLayerNotAtALargerFlowImage) {
  for (fptrFilter4 fn : {&FilterWave4_Old, &FilterWave4_Old2, &FilterWave4}) {
    SAlgoLayer exact(40, 30, 14), padded(40, 30, 14);
    TMTC big(48, 32);
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 48; ++x)
        big.pixelAt(x, y)->all = x < 40 && y < 30 ? padded.Before(x, y) : 0xFF00FF00u;
    padded.p.flowTC = &big;
    const sFltObj2 r = WaveRec(3, 4, 13, 9, 0.25f);
    ASSERT_TRUE(fn(&exact.p, &r, 8));
    ASSERT_TRUE(fn(&padded.p, &r, 8));
    EXPECT_TRUE(filtertest::SamePixels(exact.layer, padded.layer, 40, 30));
  }
}

// A selection one pixel wide or tall steps its phase by 0 along that side and
// matches the transcription.
TEST(DistortFilters, WaveOverOnePixelSideStepsByZero) {
  const sRect rects[] = {{{10, 0, 11, 30}}, {{0, 7, 40, 8}}, {{5, 5, 6, 6}}};
  for (const sRect& m : rects) {
    SAlgoLayer A(40, 30, 4), B(40, 30, 4);
    A.p.maskRect = A.p.dstRect = B.p.maskRect = B.p.dstRect = m;
    const sFltObj2 r = WaveRec(3, 3, 20, 20, 0.4f);
    ASSERT_TRUE(FilterWave4(&A.p, &r, 8));
    distortref::Wave(B.p, r, 2);
    EXPECT_TRUE(filtertest::SamePixels(A.layer, B.layer, A.w, A.h));
  }
}

// Twirl: angle 0 changes nothing; any other angle leaves the pixels on and
// outside the ellipse inscribed in the mask rectangle as they were, and a
// full turn still moves the inside.
TEST(DistortFilters, TwirlLeavesTheOutsideOfItsEllipse) {
  struct Row {
    int16_t angle;
    sRect mask;
    bool moves;
  } rows[] = {
      {0, {{0, 0, 80, 60}}, false},    {360, {{0, 0, 80, 60}}, true},
      {-999, {{10, 5, 70, 35}}, true}, {45, {{20, 10, 41, 51}}, true},
      {180, {{0, 0, 80, 60}}, true},
  };
  for (const Row& r : rows)
    for (uint8_t sampler : {0, 1}) {
      SAlgoLayer L(80, 60, 21);
      L.p.maskRect = L.p.dstRect = r.mask;
      const sFltObj2 rec = TwirlRec(r.angle, sampler);
      ASSERT_TRUE(FilterTwirl4(&L.p, &rec, 8));
      const double cx = (r.mask.x0 + r.mask.x1) / 2.0, cy = (r.mask.y0 + r.mask.y1) / 2.0;
      const double hx = (r.mask.x1 - r.mask.x0) / 2.0, hy = (r.mask.y1 - r.mask.y0) / 2.0;
      int32_t moved = 0;
      for (int32_t y = 0; y < L.h; ++y)
        for (int32_t x = 0; x < L.w; ++x) {
          // The pixel's 16.16 offset from the centre as the scan measures it.
          const double dx = (x + 0.5 - cx) / hx, dy = (y + 0.5 - cy) / hy;
          if (dx * dx + dy * dy >= 1.0 + 1e-9) {
            ASSERT_EQ(L.At(x, y), L.Before(x, y)) << r.angle << " at " << x << "," << y;
          }
          moved += L.At(x, y) != L.Before(x, y);
        }
      EXPECT_EQ(moved > 0, r.moves) << r.angle;
    }
}

// Damaged records and blocks: a wrong size refuses, NaN and infinite phases
// give a defined picture (the transcription's), any angle the same.
TEST(DistortFilters, DamagedRecordsAreRefusedOrDefined) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const Single inf = std::numeric_limits<Single>::infinity();
  for (Single phase : {nan, inf, -inf, 3.0e38f}) {
    for (int32_t variant : {0, 1, 2}) {
      SAlgoLayer A(50, 40, 6), B(50, 40, 6);
      const sFltObj2 r = WaveRec(7, 3, 255, 255, phase);
      ASSERT_TRUE(WaveDisplace(&A.p, &r, 8, variant));
      distortref::Wave(B.p, r, variant);
      EXPECT_TRUE(filtertest::SamePixels(A.layer, B.layer, A.w, A.h)) << phase;
    }
  }
  for (int16_t angle : {int16_t(-32768), int16_t(32767), int16_t(1)}) {
    SAlgoLayer A(50, 40, 6), B(50, 40, 6);
    sFltObj2 r = TwirlRec(angle, 255);
    r.data1._float = nan;
    ASSERT_TRUE(FilterTwirl4(&A.p, &r, 8));
    distortref::Twirl(B.p, r);
    EXPECT_TRUE(filtertest::SamePixels(A.layer, B.layer, A.w, A.h)) << angle;
  }
  const sFltObj2 ok = WaveRec(1, 1, 5, 5, 0.0f);
  for (fptrFilter4 fn : {&FilterPolarCoordinates4, &FilterPolarCoordinates4_Old, &FilterWave4_Old,
                         &FilterWave4_Old2, &FilterWave4, &FilterTwirl4}) {
    SAlgoLayer L(20, 20, 1);
    EXPECT_FALSE(fn(&L.p, &ok, 4));
    EXPECT_FALSE(fn(&L.p, &ok, 16));
    EXPECT_FALSE(fn(&L.p, nullptr, 8));
    L.p.flowTC = nullptr;
    EXPECT_FALSE(fn(&L.p, &ok, 8));
    L.p.flowTC = &L.flow;
    EXPECT_TRUE(Unchanged(L));
  }
  SAlgoLayer L(20, 20, 1);
  EXPECT_FALSE(WaveDisplace(&L.p, &ok, 8, 3));
  EXPECT_FALSE(WaveDisplace(&L.p, &ok, 8, -1));
  EXPECT_TRUE(Unchanged(L));
}

}  // namespace
}  // namespace distort_filters_test
