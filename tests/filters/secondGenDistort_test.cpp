// The second generation's twist, emboss and wave against plain references: a
// layer with transparent, half-transparent and opaque areas at a view
// position of its own, holding strokes its source copy does not, with and
// without a soft selection whose mask sits elsewhere, lock on and off; then
// the amounts that copy the source back, the constants of the generation, and
// values no record should hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "main/filters/secondGenDistort.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "tests/filters/referenceLayer.h"
#include "tests/filters/secondGenDistortReference.h"

namespace {

using secondgenref::SImage;
using secondgenref::TWeights;


constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

// The reference layer with strokes the copy does not hold, some pixels made
// opaque. With a selection, a mask larger than the layer at view position
// (2, 9), so layer pixel (x, y) reads mask pixel (x - 3, y + 2) and the first
// columns get no weight.
struct SDistortLayer : filtertest::SReferenceLayer {
  SDistortLayer(int32_t width, int32_t height, uint32_t seed, bool selection, bool lock)
      : SReferenceLayer(width, height, seed, lock, 10, true) {
    if (!selection) return;
    Select(seed, w + 10, h + 6, TPoint{2, 9}, {0, 0, w + 10, h + 6},
           [](uint32_t r) { return uint8_t(r < 60 ? 0 : r > 200 ? 255 : r); });
  }
};

using FRun = std::function<bool(SDistortLayer&)>;
// (source, layer in and out, weights, lock).
using FRef = std::function<void(const SImage&, SImage&, const TWeights&, bool)>;

struct SCase {
  const char* name;
  FRun run;
  FRef ref;
};

FRun Twist(float t, bool square, float fx, float fy) {
  return [=](SDistortLayer& l) { return TwistOld(*l.src, *l.layer, l.Mask(), t, square, fx, fy); };
}
FRef TwistRef(float t, bool square, float fx, float fy,
              secondgenref::Ext turn = secondgenref::kOldTurn) {
  return [=](const SImage& s, SImage& d, const TWeights& m, bool lock) {
    secondgenref::Twist(t, square, fx, fy, lock, s, d, m, turn);
  };
}
FRun Emboss(float a, float hgt) {
  return [=](SDistortLayer& l) { return EmbossOld(*l.src, *l.layer, l.Mask(), a, hgt); };
}
FRef EmbossRef(float a, float hgt) {
  return [=](const SImage& s, SImage& d, const TWeights& m, bool) {
    secondgenref::Emboss(a, hgt, s, d, m);
  };
}
FRun Wave(float ac, float ar, float fc, float fr, float p) {
  return [=](SDistortLayer& l) { return WaveOld(*l.src, *l.layer, l.Mask(), ac, ar, fc, fr, p); };
}
FRef WaveRef(float ac, float ar, float fc, float fr, float p,
             secondgenref::Ext half = secondgenref::kOldHalfTurn) {
  return [=](const SImage& s, SImage& d, const TWeights& m, bool lock) {
    secondgenref::Wave(ac, ar, fc, fr, p, lock, s, d, m, half);
  };
}

void ExpectReference(const SCase& c, int32_t w, int32_t h) {
  for (const bool selection : {false, true})
    for (const bool lock : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (selection ? ", selection" : "") +
                   (lock ? ", locked" : ""));
      SDistortLayer l(w, h, 3, selection, lock);
      SImage want = l.before;
      c.ref(l.source, want, l.m, lock);
      ASSERT_NE(want.px, l.before.px);
      ASSERT_TRUE(c.run(l));
      EXPECT_EQ(l.Pixels(), want.px);
    }
}

TEST(SecondGenDistort, EveryFilterGivesTheReferencePixels) {
  const SCase cases[] = {
      {"twist 0.7 turns off centre", Twist(0.7f, false, 0.3f, 0.6f),
       TwistRef(0.7f, false, 0.3f, 0.6f)},
      {"twist -1.3 turns in the square", Twist(-1.3f, true, 0.5f, 0.5f),
       TwistRef(-1.3f, true, 0.5f, 0.5f)},
      {"twist in the square off centre", Twist(2.0f, true, 0.8f, 0.25f),
       TwistRef(2.0f, true, 0.8f, 0.25f)},
      {"twist around a centre outside", Twist(0.4f, false, 1.4f, -0.2f),
       TwistRef(0.4f, false, 1.4f, -0.2f)},
      {"emboss from 0.6 rad, 2.5 pixels", Emboss(0.6f, 2.5f), EmbossRef(0.6f, 2.5f)},
      {"emboss from -2 rad, 0.4 pixel", Emboss(-2.0f, 0.4f), EmbossRef(-2.0f, 0.4f)},
      {"emboss higher than the layer", Emboss(1.0f, 70.0f), EmbossRef(1.0f, 70.0f)},
      {"wave on both axes", Wave(3.0f, 2.0f, 2.0f, 1.5f, 0.3f),
       WaveRef(3.0f, 2.0f, 2.0f, 1.5f, 0.3f)},
      {"wave of the rows only", Wave(0.0f, 4.5f, 3.0f, 2.0f, -1.0f),
       WaveRef(0.0f, 4.5f, 3.0f, 2.0f, -1.0f)},
      {"wave of negative amplitude and frequency", Wave(-2.5f, 0.0f, -1.0f, 0.0f, 2.0f),
       WaveRef(-2.5f, 0.0f, -1.0f, 0.0f, 2.0f)},
      // Points far beyond the 32-bit 16.16 range wrap as the points themselves.
      {"wave of a million pixels", Wave(1.0e6f, 3.0e5f, 1.0f, 0.7f, 0.1f),
       WaveRef(1.0e6f, 3.0e5f, 1.0f, 0.7f, 0.1f)},
      {"emboss a hundred thousand pixels high", Emboss(0.3f, 1.0e5f), EmbossRef(0.3f, 1.0e5f)},
  };
  for (const SCase& c : cases)
    ExpectReference(c, 45, 33);
}

// Values no record of a working program holds, yet finite: each gives the
// picture of the formulas with every integer limited (the wave's tables to
// 32 bits, the positions to 2^62, the twist's centre to 32 bits).
TEST(SecondGenDistort, HugeValuesGiveTheLimitedFormulasPicture) {
  const SCase cases[] = {
      {"twist of the largest amount", Twist(kMax, false, 0.5f, 0.5f),
       TwistRef(kMax, false, 0.5f, 0.5f)},
      {"twist around a far centre", Twist(1.5f, false, 1.0e30f, -1.0e30f),
       TwistRef(1.5f, false, 1.0e30f, -1.0e30f)},
      {"twist in the square of a far centre", Twist(1.5f, true, -3.0e9f, 0.5f),
       TwistRef(1.5f, true, -3.0e9f, 0.5f)},
      {"emboss of the largest height", Emboss(0.2f, kMax), EmbossRef(0.2f, kMax)},
      {"wave of huge amplitudes", Wave(1.0e30f, -kMax, 1.0f, 2.0f, 0.0f),
       WaveRef(1.0e30f, -kMax, 1.0f, 2.0f, 0.0f)},
      {"wave of huge frequencies and phase", Wave(2.0f, 3.0f, 1.0e30f, kMax, 1.0e20f),
       WaveRef(2.0f, 3.0f, 1.0e30f, kMax, 1.0e20f)},
  };
  for (const SCase& c : cases)
    ExpectReference(c, 20, 14);
}

// The selection weighs a pixel by the mask's offset to the layer, however far
// both lie from the paper's origin: moved together to the lowest 32-bit
// positions, they weigh the pixels as before.
TEST(SecondGenDistort, FarOriginsKeepTheMasksOffset) {
  const SCase cases[] = {
      {"twist", Twist(0.7f, false, 0.3f, 0.6f), TwistRef(0.7f, false, 0.3f, 0.6f)},
      {"emboss", Emboss(0.6f, 2.5f), EmbossRef(0.6f, 2.5f)},
      {"wave", Wave(3.0f, 2.0f, 2.0f, 1.5f, 0.3f), WaveRef(3.0f, 2.0f, 2.0f, 1.5f, 0.3f)},
  };
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDistortLayer l(45, 33, 3, true, false);
    l.layer->viewPos = TPoint{kLow + 5, kLow + 7};
    l.mask.viewPos = TPoint{kLow + 2, kLow + 9};
    SImage want = l.before;
    c.ref(l.source, want, l.m, false);
    ASSERT_TRUE(c.run(l));
    EXPECT_EQ(l.Pixels(), want.px);
  }
}

// A zero amount, a height of 0 or less, or a wave whose two products of
// amplitude and frequency are 0 puts the source back over the strokes the
// layer holds, selection or not.
TEST(SecondGenDistort, NothingToDoCopiesTheSourceBack) {
  const std::pair<const char*, FRun> cases[] = {
      {"twist of 0 turns", Twist(0.0f, false, 0.5f, 0.5f)},
      {"twist of -0 turns in the square", Twist(-0.0f, true, 0.2f, 0.9f)},
      {"emboss 0 pixels high", Emboss(0.5f, 0.0f)},
      {"emboss -3 pixels high", Emboss(0.5f, -3.0f)},
      {"wave without amplitudes", Wave(0.0f, 0.0f, 2.0f, 3.0f, 0.5f)},
      {"wave without frequencies", Wave(4.0f, 5.0f, 0.0f, 0.0f, 0.5f)},
      {"wave, one product of each kind", Wave(0.0f, 5.0f, 2.0f, 0.0f, 0.5f)},
  };
  for (const auto& [name, run] : cases)
    for (const bool selection : {false, true}) {
      SCOPED_TRACE(std::string(name) + (selection ? ", selection" : ""));
      SDistortLayer l(30, 20, 5, selection, false);
      ASSERT_NE(l.Pixels(), l.source.px);
      EXPECT_TRUE(run(l));
      EXPECT_EQ(l.Pixels(), l.source.px);
    }
}

// Pixels the twist does not turn (outside its circle or square, or not
// selected) show the source, not the strokes the layer held.
TEST(SecondGenDistort, TheTwistStartsFromTheSource) {
  SDistortLayer l(40, 24, 8, true, false);
  ASSERT_TRUE(TwistOld(*l.src, *l.layer, l.Mask(), 0.5f, true, 0.25f, 0.5f));
  // The square's half side is min(2 (20 + 10), 2 (12 + 0)) div 2 = 12 around
  // (10, 12): column 22 and beyond lie outside it.
  for (int32_t y = 0; y < l.h; ++y)
    for (int32_t x = 22; x < l.w; ++x)
      ASSERT_EQ(l.layer->Image()->getColor(x, y), l.source.At(x, y)) << x << "," << y;
}

// The generation turned by 6.28318 and waved with 3.14159, not 2 pi and pi;
// both show in the pixels.
TEST(SecondGenDistort, TheGenerationsConstantsShowInThePixels) {
  using secondgenref::kPi;
  SDistortLayer l(45, 33, 3, false, false);
  ASSERT_TRUE(TwistOld(*l.src, *l.layer, l.Mask(), 1.0f, false, 0.5f, 0.5f));
  SImage old = l.before, exact = l.before;
  secondgenref::Twist(1.0f, false, 0.5f, 0.5f, false, l.source, old, l.m);
  secondgenref::Twist(1.0f, false, 0.5f, 0.5f, false, l.source, exact, l.m, 2 * kPi);
  EXPECT_EQ(l.Pixels(), old.px);
  EXPECT_NE(l.Pixels(), exact.px);

  // A column wave whose frequency is the width: column 1 is one whole period
  // in, at 2 * 3.14159 radians, about 0.0000053 short of 2 pi. On rows of
  // black and white its sine of 10000 pixels moves it about 0.053 pixel up,
  // where a whole period would not move it at all: the black rows come out
  // grey. Column 0 is at angle 0 and keeps its stripes.
  const int32_t w = 16, h = 8;
  SDistortLayer s(w, h, 1, false, false);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const Cardinal c = y % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
      s.layer->Image()->setPixel(x, y, c);
      s.src->setPixel(x, y, c);
      s.source.At(x, y) = s.before.At(x, y) = c;
    }
  ASSERT_TRUE(WaveOld(*s.src, *s.layer, nullptr, 10000.0f, 0.0f, float(w), 0.0f, 0.0f));
  SImage waved = s.before;
  secondgenref::Wave(10000.0f, 0.0f, float(w), 0.0f, 0.0f, false, s.source, waved, s.m);
  EXPECT_EQ(s.Pixels(), waved.px);
  for (int32_t y = 2; y < h; y += 2) {
    SCOPED_TRACE(y);
    EXPECT_EQ(s.layer->Image()->getColor(0, y), 0xFF000000u);
    const Cardinal grey = s.layer->Image()->getColor(1, y);
    EXPECT_GT(grey & 0xFFu, 0u);
    EXPECT_LT(grey & 0xFFu, 128u);
  }
}

// Values that are not numbers, a source of another size or a selection that
// leaves nothing of the layer: false, the layer as it was.
TEST(SecondGenDistort, RecordsThatCannotRunLeaveTheLayer) {
  const std::pair<const char*, FRun> cases[] = {
      {"twist of NaN turns", Twist(kNaN, false, 0.5f, 0.5f)},
      {"twist around an infinite centre", Twist(1.0f, false, kInf, 0.5f)},
      {"twist around a NaN centre row", Twist(0.0f, true, 0.5f, kNaN)},
      {"emboss from a NaN angle", Emboss(kNaN, 2.0f)},
      {"emboss of an infinite height", Emboss(0.5f, kInf)},
      {"emboss of a NaN height", Emboss(0.5f, kNaN)},
      {"wave of a NaN amplitude", Wave(kNaN, 1.0f, 1.0f, 1.0f, 0.0f)},
      {"wave of an infinite frequency", Wave(1.0f, 1.0f, 1.0f, -kInf, 0.0f)},
      {"wave of an infinite phase", Wave(0.0f, 0.0f, 0.0f, 0.0f, kInf)},
      {"twist from a smaller source",
       [](SDistortLayer& l) {
         const CBlockVMTC small(l.w - 1, l.h);
         return TwistOld(small, *l.layer, l.Mask(), 1.0f, false, 0.5f, 0.5f);
       }},
      {"emboss from a smaller source",
       [](SDistortLayer& l) {
         const CBlockVMTC small(l.w, l.h - 1);
         return EmbossOld(small, *l.layer, l.Mask(), 1.0f, 1.0f);
       }},
      {"wave on an empty selection",
       [](SDistortLayer& l) {
         CMaskData empty{0};
         EXPECT_TRUE(empty.createMask(l.w, l.h));
         return WaveOld(*l.src, *l.layer, &empty, 2.0f, 2.0f, 1.0f, 1.0f, 0.0f);
       }},
      {"twist on an empty selection",
       [](SDistortLayer& l) {
         CMaskData empty{0};
         EXPECT_TRUE(empty.createMask(l.w, l.h));
         return TwistOld(*l.src, *l.layer, &empty, 2.0f, false, 0.5f, 0.5f);
       }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    SDistortLayer l(24, 16, 4, true, true);
    EXPECT_FALSE(run(l));
    EXPECT_EQ(l.Pixels(), l.before.px);
  }
}

}  // namespace
