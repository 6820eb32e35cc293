/*
 * Checks the motion and zoom blur algorithms directly on fixture layers. Each record is two LDATA
 * words passed to FilterMotionBlur4 or FilterZoomBlur4. Banded runs over several scenes and thread
 * counts must match the motionref reference, and preview spans must match one full run. Further
 * cases pin the blur direction, the halving passes of short distances, the zoom centre and
 * wrapping against saturating samplers. The last cases check which records are refused, always
 * with the pixels left untouched.
 */
#include "main/filters/motionBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "main/filters/colorAdjust.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/motionBlurReference.h"

namespace {

using filtertest::FloatWord;
using filtertest::SAlgoLayer;
using filtertest::SScene;

// Motion word: distance in b0, method in b1, and the 16-bit angle in s1.
LDATA Bytes(uint8_t b0, uint8_t b1, int16_t s1) {
  LDATA d{0};
  d.b0 = b0;
  d.b1 = b1;
  d.s1 = s1;
  return d;
}
// Zoom word 0: the centre's offset from the mask rectangle's centre, as the centre test below uses
// it.
LDATA Offsets(int16_t x, int16_t y) {
  LDATA d{0};
  d.s0 = x;
  d.s1 = y;
  return d;
}
// Zoom word 1: the amount in b0 and the sampler byte in b2.
LDATA Zoom(uint8_t amount, uint8_t sampler) {
  LDATA d{0};
  d.b0 = amount;
  d.b2 = sampler;
  return d;
}

struct SRecord {
  std::string what;
  bool zoom;
  LDATA w[2];
};

// Covers the saturating (2), wrapping (1) and area (0) motion methods, angles past 180, zoom
// centres far outside the 150 by 140 layer, and a sampler byte beyond 0 and 1.
std::vector<SRecord> Records() {
  return {
      {"motion 1 at 0, saturating", false, {Bytes(1, 2, 0), LDATA{0}}},
      {"motion 3 at 90, saturating", false, {Bytes(3, 2, 90), LDATA{0}}},
      {"motion 17 at 150, saturating", false, {Bytes(17, 2, 150), LDATA{0}}},
      {"motion 100 at -37, saturating", false, {Bytes(100, 2, -37), LDATA{0}}},
      {"motion 45 at 200, wrapping", false, {Bytes(45, 1, 200), LDATA{0}}},
      {"motion 9 at 30.5, area", false, {Bytes(9, 0, 0), FloatWord(30.5f)}},
      {"motion 60 at -100, area", false, {Bytes(60, 0, 0), FloatWord(-100.0f)}},
      {"zoom 1 centred, saturating", true, {Offsets(0, 0), Zoom(1, 1)}},
      {"zoom 40 off centre, saturating", true, {Offsets(-30, 12), Zoom(40, 1)}},
      {"zoom 100 far off centre, wrapping", true, {Offsets(200, -150), Zoom(100, 0)}},
      {"zoom 7, sampler byte 5 wraps", true, {Offsets(3, 4), Zoom(7, 5)}},
  };
}

// Both blurs take the same record words and length; only the zoom flag picks the entry.
bool RunBlur(const SRecord& r, sFlt4Params& p) {
  return r.zoom ? FilterZoomBlur4(&p, r.w, kFltObj2Size) : FilterMotionBlur4(&p, r.w, kFltObj2Size);
}
bool Reference(const SRecord& r, sFlt4Params& p) {
  return r.zoom ? motionref::ZoomBlur(p, r.w) : motionref::MotionBlur(p, r.w);
}

// Opaque rows at the top, a fully transparent block, random alpha
// elsewhere; optionally a soft selection that leaves a frame of the layer
// unselected, the layer at a view position, the transparency lock.
const filtertest::SSceneShape kScene{
    30, {{{90, 60, 130, 110}}}, {9, -6}, 5, {{{14, 21, 121, 117}}}};

TEST(MotionBlur, BandsGiveTheReferencePixelsAtEveryThreadCount) {
  const std::vector<SRecord> records = Records();
  // The four scenes, read as soft, moved, locked, give: plain; soft selection; all three; and
  // transparency lock alone.
  for (const SScene scene : {SScene{false, false, false}, SScene{true, false, false},
                             SScene{true, true, true}, SScene{false, false, true}})
    for (const SRecord& r : records) {
      SCOPED_TRACE(std::string(r.what) + " soft " + std::to_string(scene.soft) + " moved " +
                   std::to_string(scene.moved) + " locked " + std::to_string(scene.locked));
      ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
          [&] {
            // The factory builds a fresh 150 by 140 layer from seed 77 for each run, so the banded
            // runs and the reference all start from the same pixels.
            auto L = std::make_unique<SAlgoLayer>(150, 140, 77);
            filtertest::PrepareScene(*L, scene, kScene);
            return L;
          },
          [&](SAlgoLayer& A) { return RunBlur(r, A.p); },
          [&](SAlgoLayer& B) { return Reference(r, B.p); },
          [&](const SAlgoLayer& A) {
            // With the transparency lock, the top byte of every pixel, the alpha, has to keep its
            // value.
            if (!scene.locked) return;
            for (int32_t y = 0; y < A.h; ++y)
              for (int32_t x = 0; x < A.w; ++x)
                ASSERT_EQ(A.At(x, y) >> 24, A.Before(x, y) >> 24) << "alpha changed";
          },
          // Without a selection the banding is the same at more threads.
          scene.soft ? std::span<const int32_t>(filtertest::kThreadCounts)
                     : std::span<const int32_t>(filtertest::kFewThreadCounts)));
    }
}

// A preview over a part of the mask rectangle computes there exactly what the
// full run does, and nothing elsewhere.
TEST(MotionBlur, APreviewSpanGivesTheFullRunsPixels) {
  // The spans include a strip on the left edge, the bottom rows and a single pixel at (75, 70).
  const sRect spans[] = {{{40, 50, 71, 83}}, {{0, 0, 20, 140}}, {{100, 130, 150, 140}},
                         {{75, 70, 76, 71}}};
  for (const SRecord& r : Records())
    for (bool soft : {false, true}) {
      // One full run per record and softness serves as the target for every span.
      SAlgoLayer full(150, 140, 3);
      filtertest::PrepareScene(full, SScene{soft, false, false}, kScene);
      ASSERT_TRUE(RunBlur(r, full.p)) << r.what;
      for (const sRect& s : spans) {
        SCOPED_TRACE(std::string(r.what) + " span " + std::to_string(s.x0) + "," +
                     std::to_string(s.y0) + " soft " + std::to_string(soft));
        SAlgoLayer part(150, 140, 3);
        filtertest::PrepareScene(part, SScene{soft, false, false}, kScene);
        // Limiting dstRect to the span is what makes this run a preview.
        part.p.dstRect = s;
        ASSERT_TRUE(RunBlur(r, part.p)) << r.what;
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectOnlySpanChanged(part, full, s));
      }
    }
}

// Stripes along the blur's direction stay as they are; across it they mix.
TEST(MotionBlur, AngleZeroBlursAlongRowsAndNinetyAlongColumns) {
  // With rows set, the colour depends only on y, giving horizontal stripes where every third line
  // is white. The same value goes to the layer and the flow so both start alike.
  const auto stripes = [](SAlgoLayer& L, bool rows) {
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        const uint32_t c = ((rows ? y : x) % 3 == 0) ? 0xFFFFFFFFu : 0xFF204080u;
        L.layer.setPixel(x, y, c);
        L.flow.pixelAt(x, y)->all = c;
      }
  };
  for (uint8_t method : {1, 2})
    for (int16_t angle : {0, 90, 180, -90}) {
      // Angles 0 and 180 move along rows, so row stripes must stay; 90 and -90 move along columns,
      // so column stripes must stay.
      const bool along = angle == 0 || angle == 180;
      const LDATA rec[2] = {Bytes(25, method, angle), LDATA{0}};
      SAlgoLayer same(40, 30, 1, true), across(40, 30, 1, true);
      stripes(same, along);
      stripes(across, !along);
      ASSERT_TRUE(FilterMotionBlur4(&same.p, rec, kFltObj2Size));
      ASSERT_TRUE(FilterMotionBlur4(&across.p, rec, kFltObj2Size));
      int32_t changed = 0;
      for (int32_t y = 0; y < same.h; ++y)
        for (int32_t x = 0; x < same.w; ++x) {
          ASSERT_EQ(same.At(x, y), same.Before(x, y)) << angle << " at " << x << "," << y;
          changed += across.At(x, y) != across.Before(x, y);
        }
      // More than half of the 1200 pixels, so over 600, must change across the stripes.
      EXPECT_GT(changed, same.w * same.h / 2) << angle;
    }
}

// Distance 1 is one pass of half a pixel; distance 3 two passes, 1.5 and
// 0.75 pixel: the result is the second pass over the first.
TEST(MotionBlur, ShortDistancesAreOneAndTwoHalvingPasses) {
  SAlgoLayer one(20, 10, 9, true), three(20, 10, 9, true);
  const LDATA r1[2] = {Bytes(1, 2, 0), LDATA{0}}, r3[2] = {Bytes(3, 2, 0), LDATA{0}};
  ASSERT_TRUE(FilterMotionBlur4(&one.p, r1, kFltObj2Size));
  ASSERT_TRUE(FilterMotionBlur4(&three.p, r3, kFltObj2Size));
  // Coordinates are 16.16 fixed point. The right sample is clamped to the last sub-position of the
  // 20-pixel row, and sub keeps the left one from going below zero.
  const auto at = [](uint32_t x) { return std::min<uint32_t>(x, 20 * 65536 - 1); };
  const auto sub = [](uint32_t a, uint32_t b) { return a > b ? a - b : 0u; };
  // Holds the first pass of the distance-3 run, which the second pass samples from.
  TMTC first(20, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const uint32_t px = uint32_t(x) << 16, py = uint32_t(y) << 16;
      // Distance 1 averages two points half a pixel (32768) to the right and to the left of each
      // pixel.
      EXPECT_EQ(one.At(x, y), SampleTwoPoint2(one.flow, at(px + 32768), py, sub(px, 32768), py).all)
          << x << "," << y;
      *first.pixelAt(x, y) =
          SampleTwoPoint2(three.flow, at(px + 98304), py, sub(px, 98304), py);
    }
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const uint32_t px = uint32_t(x) << 16, py = uint32_t(y) << 16;
      // The second pass uses 49152, 0.75 pixel, half the first pass's 98304 (1.5 pixel), and reads
      // the first pass's result.
      EXPECT_EQ(three.At(x, y), SampleTwoPoint2(first, at(px + 49152), py, sub(px, 49152), py).all)
          << x << "," << y;
    }
}

TEST(ZoomBlur, TheCentrePixelStaysAndTheRestMoves) {
  SAlgoLayer L(41, 31, 12, true);
  const LDATA rec[2] = {Offsets(-5, 3), Zoom(60, 1)};
  ASSERT_TRUE(FilterZoomBlur4(&L.p, rec, kFltObj2Size));
  // Centre: the mask rectangle's centre (20, 15) moved by (-5, 3).
  EXPECT_EQ(L.At(15, 18), L.Before(15, 18));
  int32_t changed = 0;
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x) changed += L.At(x, y) != L.Before(x, y);
  // More than 90 percent of 1271 pixels, so over 1143, must change.
  EXPECT_GT(changed, L.w * L.h * 9 / 10);
}

// Uniform white at alpha 100: every sample has channels of 256, which the
// wrapping samplers turn into 0 (the writer's rounding and a second pass's
// rounding term leave a unit or two) and the saturating ones into 255.
TEST(MotionBlur, WrappingAndSaturatingRecordsDifferWhereAChannelPasses255) {
  struct {
    bool zoom;
    LDATA w[2];
    bool wraps;
  } cases[] = {
      {false, {Bytes(2, 1, 0), LDATA{0}}, true},
      {false, {Bytes(2, 2, 0), LDATA{0}}, false},
      {true, {Offsets(0, 0), Zoom(4, 0)}, true},
      {true, {Offsets(0, 0), Zoom(4, 1)}, false},
  };
  for (const auto& c : cases) {
    SAlgoLayer L(12, 12, 1);
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        // Alpha 0x64 is 100 with every colour channel at 255.
        L.layer.setPixel(x, y, 0x64FFFFFFu);
        L.flow.pixelAt(x, y)->all = 0x64FFFFFFu;
      }
    // The transparency lock keeps the alpha at 100, which the check below relies on.
    L.p.layerPrt = true;
    ASSERT_TRUE(c.zoom ? FilterZoomBlur4(&L.p, c.w, kFltObj2Size)
                       : FilterMotionBlur4(&L.p, c.w, kFltObj2Size));
    const sBGRA got{.all = L.At(3, 4)};
    if (c.wraps)
      EXPECT_TRUE(got.B < 4 && got.G < 4 && got.R < 4) << std::hex << got.all;
    else
      EXPECT_EQ(got.all, 0x64FFFFFFu);
    EXPECT_EQ(got.A, 100);
  }
}

TEST(MotionBlur, BadRecordsAreRefusedAndEmptyOnesChangeNothing) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const Single inf = std::numeric_limits<Single>::infinity();
  struct {
    const char* what;
    bool zoom;
    LDATA w[2];
    int32_t len;
    bool result;
  } cases[] = {
      {"motion size 16", false, {Bytes(5, 2, 0), LDATA{0}}, 16, false},
      {"motion size 0", false, {Bytes(5, 2, 0), LDATA{0}}, 0, false},
      {"unknown method 3", false, {Bytes(5, 3, 0), LDATA{0}}, 8, false},
      {"area method, NaN angle", false, {Bytes(5, 0, 0), FloatWord(nan)}, 8, false},
      {"area method, infinite angle", false, {Bytes(5, 0, 0), FloatWord(inf)}, 8, false},
      {"distance 0", false, {Bytes(0, 2, 45), LDATA{0}}, 8, true},
      {"distance 0, area method", false, {Bytes(0, 0, 0), FloatWord(10.0f)}, 8, true},
      {"zoom size 4", true, {Offsets(0, 0), Zoom(5, 1)}, 4, false},
      {"zoom amount 0", true, {Offsets(9, 9), Zoom(0, 1)}, 8, true},
  };
  // Every case, refused or not, has to leave all pixels as they were; distance 0 and zoom amount 0
  // succeed without changing anything.
  for (const auto& c : cases) {
    SAlgoLayer L(30, 20, 4);
    const bool ok = c.zoom ? FilterZoomBlur4(&L.p, c.w, c.len) : FilterMotionBlur4(&L.p, c.w, c.len);
    EXPECT_EQ(ok, c.result) << c.what;
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) ASSERT_EQ(L.At(x, y), L.Before(x, y)) << c.what;
  }
  SAlgoLayer L(30, 20, 4);
  const LDATA rec[2] = {Bytes(5, 2, 0), LDATA{0}};
  // A null record and a null flow image are refused by both blurs.
  EXPECT_FALSE(FilterMotionBlur4(&L.p, nullptr, kFltObj2Size));
  EXPECT_FALSE(FilterZoomBlur4(&L.p, nullptr, kFltObj2Size));
  L.p.flowTC = nullptr;
  EXPECT_FALSE(FilterMotionBlur4(&L.p, rec, kFltObj2Size));
  EXPECT_FALSE(FilterZoomBlur4(&L.p, rec, kFltObj2Size));
}

}  // namespace
