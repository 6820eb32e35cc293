// The oldest filter generation against plain references: every filter on a
// layer with transparent, half-transparent and opaque areas, at a view
// position of its own, with and without a soft selection whose mask sits
// elsewhere, lock on and off, at 1, 2, 3 and 7 threads; then the edges of
// their parameters.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/filters/legacyFilters.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/legacyReference.h"
#include "tests/filters/referenceLayer.h"

namespace legacy_filters_test {
namespace {

using legacyref::SImage;
using legacyref::TWeights;

// The reference layer, some pixels made opaque. With a selection, a mask
// larger than the layer at view position (2, 9), so the layer's pixel (x, y)
// reads mask pixel (x - 3, y + 2): the first columns lie outside the mask and
// get no weight.
struct SOldLayer : filtertest::SReferenceLayer {
  // Two layers built with the same width, height, seed and selection flag must start from the same
  // pixels and mask: the thread test compares a fresh layer per thread count against a reference
  // computed from a separate one.
  SOldLayer(int32_t width, int32_t height, uint32_t seed, bool selection)
      : SReferenceLayer(width, height, seed, false, 10) {
    // Without a selection no mask is set up here, so the filters work on the whole layer.
    if (!selection) return;
    // The mask is w + 10 by h + 6 at view position (2, 9). Each random value below 60 becomes 0,
    // each above 200 becomes 255, and the rest are kept. For example, 30 gives 0, 120 stays 120
    // and 230 gives 255, so the mask has unselected, fully selected and partial areas.
    Select(seed, w + 10, h + 6, TPoint{2, 9}, {0, 0, w + 10, h + 6},
           [](uint32_t r) { return uint8_t(r < 60 ? 0 : r > 200 ? 255 : r); });
  }
};

using FRun = std::function<bool(SOldLayer&, platform::BandPool*, bool)>;
using FRef = std::function<void(const SImage&, SImage&, const TWeights&, bool)>;

// Turns a table builder into a reference for the filters that read no source copy. The source
// image and the lock flag are ignored, and a fresh table is built on each call and applied to dst
// under the weights.
FRef TableRef(std::function<void(legacyref::TTable&)> make) {
  // make is captured by value, so the returned function can outlive the lambda passed in.
  return [make](const SImage&, SImage& dst, const TWeights& m, bool) {
    legacyref::TTable t;
    make(t);
    legacyref::Tables(t, dst, m);
  };
}

// For each case the expected pixels come from the reference once. The real filter then runs on a
// fresh layer at every thread count, and every pixel must match.
TEST(LegacyFilters, EveryFilterGivesTheReferencePixelsAtEveryThreadCount) {
  struct Case {
    const char* name;
    FRun run;
    FRef ref;
  };
  using namespace legacyref;
  const Case cases[] = {
      {"kernel 9",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         // The kernels take no lock flag, so the third argument is ignored on both sides; the same
         // holds for the noise and table cases.
         return FilterKernel9(*l.src, *l.layer, l.Mask(), p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool) { Kernel(9, s, d, m); }},
      {"kernel 3",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         return FilterKernel3(*l.src, *l.layer, l.Mask(), p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool) { Kernel(3, s, d, m); }},
      {"motion blur 4 at 0.7",
       [](SOldLayer& l, platform::BandPool* p, bool lock) {
         // The three motion-blur cases pass the same two floats and the lock flag to the filter
         // and to the reference. They include a zero and a negative second value.
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), 4.0f, 0.7f, lock, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         MotionBlur(4.0f, 0.7f, lock, s, d, m);
       }},
      {"motion blur 1 at 0",
       [](SOldLayer& l, platform::BandPool* p, bool lock) {
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), 1.0f, 0.0f, lock, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         MotionBlur(1.0f, 0.0f, lock, s, d, m);
       }},
      {"motion blur 2.6 at -1",
       [](SOldLayer& l, platform::BandPool* p, bool lock) {
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), 2.6f, -1.0f, lock, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         MotionBlur(2.6f, -1.0f, lock, s, d, m);
       }},
      {"radial blur 3 inside",
       [](SOldLayer& l, platform::BandPool* p, bool lock) {
         // The same three integers go to the filter and the reference; the second case has a
         // negative middle value.
         return FilterRadialBlur(*l.src, *l.layer, l.Mask(), 3, 40, 25, lock, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         RadialBlur(3, 40, 25, lock, s, d, m);
       }},
      {"radial blur 2 outside",
       [](SOldLayer& l, platform::BandPool* p, bool lock) {
         return FilterRadialBlur(*l.src, *l.layer, l.Mask(), 2, -30, 170, lock, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) {
         RadialBlur(2, -30, 170, lock, s, d, m);
       }},
      {"noise mono",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         // Equality at 1, 2, 3 and 7 threads requires the noise to come out the same however the
         // work is split.
         return FilterNoise(*l.src, *l.layer, l.Mask(), true, 40, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool) { Noise(true, 40, s, d, m); }},
      {"noise colour",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         return FilterNoise(*l.src, *l.layer, l.Mask(), false, 25, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool) { Noise(false, 25, s, d, m); }},
      {"mosaic 3",
       [](SOldLayer& l, platform::BandPool* p, bool lock) {
         // No cell size here divides both sides of the 150 by 140 layer: 140 = 46 * 3 + 2, 150 =
         // 21 * 7 + 3, and 150 = 2 * 64 + 22.
         return FilterMosaic(*l.src, *l.layer, l.Mask(), 3, lock, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) { Mosaic(3, lock, s, d, m); }},
      {"mosaic 7",
       [](SOldLayer& l, platform::BandPool* p, bool lock) {
         return FilterMosaic(*l.src, *l.layer, l.Mask(), 7, lock, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) { Mosaic(7, lock, s, d, m); }},
      {"mosaic 64",
       [](SOldLayer& l, platform::BandPool* p, bool lock) {
         return FilterMosaic(*l.src, *l.layer, l.Mask(), 64, lock, p);
       },
       [](const SImage& s, SImage& d, const TWeights& m, bool lock) { Mosaic(64, lock, s, d, m); }},
      {"posterize 5",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         // 254 is the largest level count the filter accepts; 1 and 255 are refused in the test of
         // records that change nothing.
         return FilterPosterize(*l.layer, l.Mask(), 5, nullptr, p);
       },
       TableRef([](TTable& t) { PosterizeTable(5, t); })},
      {"posterize 254",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         return FilterPosterize(*l.layer, l.Mask(), 254, nullptr, p);
       },
       TableRef([](TTable& t) { PosterizeTable(254, t); })},
      {"levels",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         // The arguments are black 20, midpoint 100, white 230 and an output range of 10 to 240,
         // in the order the table test below uses.
         return FilterLevels(*l.layer, l.Mask(), 20, 100, 230, 10, 240, nullptr, p);
       },
       TableRef([](TTable& t) { LevelsTable(20, 100, 230, 10, 240, t); })},
      {"levels with the white at the midpoint",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         // Midpoint and white are both 180, the case TableEdges checks for the division of 0 by 0.
         return FilterLevels(*l.layer, l.Mask(), 15, 180, 180, 0, 255, nullptr, p);
       },
       TableRef([](TTable& t) { LevelsTable(15, 180, 180, 0, 255, t); })},
      {"power curve",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         // The two power-curve cases swap the signs of their two parameters.
         return FilterPowerCurve(*l.layer, l.Mask(), 30, -20, nullptr, p);
       },
       TableRef([](TTable& t) { PowerCurveTable(30, -20, t); })},
      {"power curve 2",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         return FilterPowerCurve(*l.layer, l.Mask(), -50, 40, nullptr, p);
       },
       TableRef([](TTable& t) { PowerCurveTable(-50, 40, t); })},
      {"grayscale",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         // The table, grayscale and hue filters change the layer in place, so their references
         // read only the destination image.
         return FilterGrayscale(*l.layer, l.Mask(), nullptr, p);
       },
       [](const SImage&, SImage& d, const TWeights& m, bool) { Grayscale(d, m); }},
      {"hue and saturation",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         return FilterHueSaturation(*l.layer, l.Mask(), 40, -30, 20, nullptr, p);
       },
       [](const SImage&, SImage& d, const TWeights& m, bool) { HueSaturation(40, -30, 20, d, m); }},
      {"hue and saturation 2",
       [](SOldLayer& l, platform::BandPool* p, bool) {
         return FilterHueSaturation(*l.layer, l.Mask(), 300, 100, -100, nullptr, p);
       },
       [](const SImage&, SImage& d, const TWeights& m, bool) {
         HueSaturation(300, 100, -100, d, m);
       }},
  };
  // Every case runs four times: without and with a selection, each with lock off and on.
  for (bool selection : {false, true})
    for (bool lock : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (selection ? ", selection" : "") +
                     (lock ? ", lock" : ""));
        // r only supplies the starting pixels and the weights for the reference; it is never
        // filtered.
        const SOldLayer r(150, 140, 3, selection);
        SImage want = r.before;
        // The reference writes over a copy of the starting pixels, so pixels it leaves alone keep
        // their old value.
        c.ref(r.before, want, r.m, lock);
        // Guards against a trivial pass: if the reference changed nothing, a filter that does
        // nothing would also match.
        ASSERT_NE(want.px, r.before.px);
        for (int32_t threads : filtertest::kThreadCounts) {
          SCOPED_TRACE("threads " + std::to_string(threads));
          // A new layer for each thread count, since the filter writes in place and would
          // otherwise filter the previous output again.
          SOldLayer l(150, 140, 3, selection);
          ASSERT_TRUE(c.run(l, &filtertest::PoolOf(threads), lock));
          ASSERT_EQ(l.Pixels(), want.px);
        }
      }
}

// Each call must either refuse or accept the record, and in both cases leave every pixel as it
// was.
TEST(LegacyFilters, PartsOfTheRecordThatChangeNothing) {
  struct Case {
    const char* name;
    bool result;
    std::function<bool(SOldLayer&)> run;
  };
  const Case cases[] = {
      {"motion blur of distance 0", true,
       [](SOldLayer& l) {
         // A distance of 0, a negative one and a small negative one are accepted as doing nothing.
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), 0.0f, 0.5f, false);
       }},
      {"motion blur of a negative distance", true,
       [](SOldLayer& l) {
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), -2.5f, 0.5f, false);
       }},
      {"motion blur of a tiny negative distance", true,
       [](SOldLayer& l) {
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), -0.2f, 0.5f, false);
       }},
      {"motion blur of a distance that is not finite", false,
       [](SOldLayer& l) {
         // A NaN distance or an infinite angle is refused instead of being run.
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), std::nanf(""), 0.5f, false);
       }},
      {"motion blur of an angle that is not finite", false,
       [](SOldLayer& l) {
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), 3.0f, INFINITY, false);
       }},
      {"motion blur of a distance past 2^31 taps", false,
       [](SOldLayer& l) {
         // 1e9 is refused, as the case name says, for needing more than 2^31 taps.
         return FilterMotionBlur(*l.src, *l.layer, l.Mask(), 1e9f, 0.5f, false);
       }},
      {"radial blur of amount 0", true,
       [](SOldLayer& l) { return FilterRadialBlur(*l.src, *l.layer, l.Mask(), 0, 10, 10, true); }},
      {"radial blur of a negative amount", true,
       [](SOldLayer& l) { return FilterRadialBlur(*l.src, *l.layer, l.Mask(), -4, 10, 10, true); }},
      {"radial blur around a centre past 64 bits", false,
       [](SOldLayer& l) {
         // Amount 2000000000 around a centre coordinate of 2147483647 is refused.
         return FilterRadialBlur(*l.src, *l.layer, l.Mask(), 2000000000, 0, 2147483647, true);
       }},
      {"mosaic of cell 1", false,
       [](SOldLayer& l) { return FilterMosaic(*l.src, *l.layer, l.Mask(), 1, false); }},
      {"mosaic of cell -5", false,
       [](SOldLayer& l) { return FilterMosaic(*l.src, *l.layer, l.Mask(), -5, false); }},
      {"posterize of 1 level", false,
       [](SOldLayer& l) { return FilterPosterize(*l.layer, l.Mask(), 1); }},
      {"posterize of 255 levels", false,
       [](SOldLayer& l) { return FilterPosterize(*l.layer, l.Mask(), 255); }},
      {"a copy of another size", false,
       [](SOldLayer& l) {
         // The source copy is one pixel wider than the layer, so the kernel refuses it.
         CBlockVMTC other(l.w + 1, l.h);
         return FilterKernel9(other, *l.layer, l.Mask());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh 70 by 50 layer for each case, so one case's writes cannot reach the next.
    SOldLayer l(70, 50, 8, false);
    EXPECT_EQ(c.run(l), c.result);
    EXPECT_EQ(l.Pixels(), l.before.px);
  }
}

// A selection that leaves nothing of the layer: the filters that need the
// filter rectangle refuse, the blurs and the noise run (and change nothing).
TEST(LegacyFilters, EmptySelection) {
  struct Case {
    const char* name;
    bool result;
    std::function<bool(SOldLayer&)> run;
  };
  const Case cases[] = {
      {"kernel 9", false, [](SOldLayer& l) { return FilterKernel9(*l.src, *l.layer, &l.mask); }},
      {"kernel 3", false, [](SOldLayer& l) { return FilterKernel3(*l.src, *l.layer, &l.mask); }},
      {"mosaic", false,
       [](SOldLayer& l) { return FilterMosaic(*l.src, *l.layer, &l.mask, 4, false); }},
      {"grayscale", false, [](SOldLayer& l) { return FilterGrayscale(*l.layer, &l.mask); }},
      {"levels", false,
       [](SOldLayer& l) { return FilterLevels(*l.layer, &l.mask, 0, 128, 255, 0, 255); }},
      {"hue", false, [](SOldLayer& l) { return FilterHueSaturation(*l.layer, &l.mask, 50, 0, 0); }},
      {"motion blur", true,
       [](SOldLayer& l) { return FilterMotionBlur(*l.src, *l.layer, &l.mask, 3, 0, false); }},
      {"radial blur", true,
       [](SOldLayer& l) { return FilterRadialBlur(*l.src, *l.layer, &l.mask, 3, 0, 0, false); }},
      {"noise", true,
       [](SOldLayer& l) { return FilterNoise(*l.src, *l.layer, &l.mask, false, 50); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SOldLayer l(70, 50, 8, false);
    // The mask is created at the layer's size with no selection drawn into it. It is passed
    // directly as &l.mask and not through Mask().
    ASSERT_TRUE(l.mask.createMask(70, 50));
    EXPECT_EQ(c.run(l), c.result);
    EXPECT_EQ(l.Pixels(), l.before.px);
  }
}

// The tables are built directly, so each edge can be checked index by index.
TEST(LegacyFilters, TableEdges) {
  uint8_t t[256];
  // Two levels: the step shows one index after the threshold 127.5.
  ASSERT_TRUE(legacydetail::PosterizeTable(2, t));
  for (int32_t i = 0; i < 256; ++i)
    EXPECT_EQ(t[i], i <= 128 ? 0 : 255) << i;
  // The white at the midpoint: the midpoint reaches the output white instead
  // of dividing 0 by 0; below it the lower half as usual.
  legacydetail::LevelsTable(10, 200, 200, 0, 255, t);
  // Every input from the white on maps to 255.
  for (int32_t i = 200; i < 256; ++i)
    EXPECT_EQ(t[i], 255) << i;
  EXPECT_EQ(t[199], 126);  // 255 * 189 / 190 / 2
  // The input black 10 maps to output black 0.
  EXPECT_EQ(t[10], 0);
  // Black, midpoint and white all equal: at or above them, the output white.
  legacydetail::LevelsTable(90, 90, 90, 20, 220, t);
  // Index 0, below the common value 90, also maps to the output white 220.
  EXPECT_EQ(t[0], 220);
  EXPECT_EQ(t[255], 220);
  // The midpoint at the black: everything from the black on through the
  // upper half.
  legacydetail::LevelsTable(50, 50, 250, 0, 255, t);
  // With black and midpoint both 50, input 50 starts the upper half at 127. Input 150 lies halfway
  // from 50 to 250, giving 127.5 + 127.5 / 2 = 191.25, so 191.
  EXPECT_EQ(t[50], 127);
  EXPECT_EQ(t[150], 191);
}

// Only the vertical neighbours count: a horizontal edge is sharpened, a
// vertical one left as it was.
TEST(LegacyFilters, Kernel9SharpensHorizontalEdgesOnly) {
  // A step of two flat halves, split by rows or by columns at 16.
  for (bool horizontal : {true, false}) {
    SOldLayer l(32, 32, 1, false);
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) {
        const bool light = horizontal ? y >= 16 : x >= 16;
        // Each colour channel is 0x32 = 50 or 0xC8 = 200, with opaque alpha.
        const Cardinal c = light ? 0xFFC8C8C8u : 0xFF323232u;
        l.layer->Image()->setPixel(x, y, c);
        // Layer and source copy get the same pixels, so the filter reads the same edge it writes
        // over.
        l.src->setPixel(x, y, c);
      }
    // A null mask, so every pixel of the layer is filtered.
    ASSERT_TRUE(FilterKernel9(*l.src, *l.layer, nullptr));
    const CBlockVMTC& img = *l.layer->Image();
    if (horizontal) {
      // (9 * 50 - 50 - 200) / 7 = 28; (9 * 200 - 50 - 200) / 7 = 221.
      EXPECT_EQ(img.getColor(5, 15), 0xFF1C1C1Cu);
      EXPECT_EQ(img.getColor(5, 16), 0xFFDDDDDDu);
      // Row 3 lies in the flat dark area away from the edge and keeps its colour.
      EXPECT_EQ(img.getColor(5, 3), 0xFF323232u);
    } else {
      // Row 9 is unchanged in every column, including 15 and 16 beside the vertical edge.
      for (int32_t x = 0; x < 32; ++x)
        EXPECT_EQ(img.getColor(x, 9), x >= 16 ? 0xFFC8C8C8u : 0xFF323232u);
    }
  }
}

}  // namespace
}  // namespace legacy_filters_test
