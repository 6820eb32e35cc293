#include "main/docwindow/viewResample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "main/raster/tmtc.h"

namespace {

constexpr Cardinal kBackground = 0x00CCCCCCu;
constexpr std::array<Cardinal, 2> kChecker = {0x00C8C8C8u, 0x00E0E0E0u};

// An image of varied colours and alphas, seeded.
void FillRandom(TMTC& AImage, uint32_t ASeed) {
  std::mt19937 rng(ASeed);
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x) AImage.pixelAt(x, y)->all = rng();
}

std::vector<sBGRA> Row(EViewFilter f, int32_t count, int32_t x, int32_t y, int32_t sx, int32_t sy,
                       int32_t a, const SViewLevelSource& src) {
  std::vector<sBGRA> out(static_cast<size_t>(count));
  ResampleViewRow(f, out.data(), count, x, y, sx, sy, a, src);
  return out;
}

TEST(ViewResample, AtFullSizeEveryFilterReproducesTheLevelImage) {
  TMTC level(37, 23);
  FillRandom(level, 7);
  const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, false);
  // Nearest and bilinear sample pixel centres; the area filter takes the
  // footprint's corner.
  const struct {
    EViewFilter filter;
    int32_t offset;
  } cases[] = {{EViewFilter::Nearest, 2048}, {EViewFilter::Bilinear, 2048}, {EViewFilter::Area, 0}};
  for (const auto& c : cases)
    for (int32_t y = 0; y < level.Height(); ++y) {
      const auto row = Row(c.filter, level.Width(), c.offset, y * 4096 + c.offset, 4096, 0, 4096, src);
      for (int32_t x = 0; x < level.Width(); ++x)
        ASSERT_EQ(row[size_t(x)].all, level.pixelAt(x, y)->all)
            << int(c.filter) << " at " << x << "," << y;
    }
}

TEST(ViewResample, AreaFilterByHand) {
  // Two level pixels side by side; the footprint of 150 % (a = 2730, S = 5,
  // k = 9) starts 1000/4096 before their boundary.
  TMTC level(2, 1);
  level.pixelAt(0, 0)->all = 0xFF000000u;
  level.pixelAt(1, 0)->all = 0xFF64C8A0u;  // R 100, G 200, B 160
  const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, false);
  const SAreaSteps st = AreaSteps(2730);
  EXPECT_EQ(st.k, 9);
  EXPECT_EQ(st.S, 5);
  EXPECT_EQ(st.multiplier, 2621);  // 65536 / 25 = 2621.44
  EXPECT_EQ(st.bias, 1);
  // w = 1000 >> 9 = 1: weights 5 (left) and 20 (right) of 25.
  // B: (20 * 160 + 1) * 2621 >> 16 = 128; G: (20 * 200 + 1) * 2621 >> 16 =
  // 160; R: (20 * 100 + 1) * 2621 >> 16 = 80; A: (25 * 255 + 1) * 2621 >> 16
  // = 254.
  const auto row = Row(EViewFilter::Area, 1, 4096 - 1000, 0, 2730, 0, 2730, src);
  EXPECT_EQ(row[0].all, 0xFE50A080u);
  // At 200 % (S = 8) a footprint across the boundary by half: an even mix.
  const auto half = Row(EViewFilter::Area, 1, 4096 - 1024, 0, 2048, 0, 2048, src);
  // B: (32 * 160 + 1) * 1024 >> 16 = 80; G 100; R 50; A 255.
  EXPECT_EQ(half[0].all, 0xFF326450u);
  // Steps of the filter for the level zooms 1 to 32.
  EXPECT_EQ(AreaSteps(4096).S, 8);
  EXPECT_EQ(AreaSteps(3072).S, 6);
  EXPECT_EQ(AreaSteps(128).S, 8);
  EXPECT_EQ(AreaSteps(3000).S, 5);
  EXPECT_EQ(AreaSteps(3000).multiplier, 2621);
}

TEST(ViewResample, BilinearFilterByHand) {
  TMTC level(2, 2);
  level.pixelAt(0, 0)->all = 0xFF000000u;
  level.pixelAt(1, 0)->all = 0xFF64C8A0u;
  level.pixelAt(0, 1)->all = 0xFFFFFFFFu;
  level.pixelAt(1, 1)->all = 0xFFFFFFFFu;
  const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, false);
  // x = 4096 + 100: top-left neighbour column 0, the fraction 100 gives
  // wl = (2048 - 100) >> 8 = 7; y = 2048 (the top row's centre) gives wt =
  // 16. Each channel is (7 * 16 * left + 9 * 16 * right) >> 8.
  const auto row = Row(EViewFilter::Bilinear, 1, 4096 + 100, 2048, 5461, 0, 5461, src);
  // B: 9 * 16 * 160 >> 8 = 90; G: 9 * 16 * 200 >> 8 = 112; R: 56; A 255.
  EXPECT_EQ(row[0].all, 0xFF38705Au);
  // Between the rows: wt = (2048 - (-2048 + 2048)) >> 8 = 8 at y = 4096.
  const auto mid = Row(EViewFilter::Bilinear, 1, 2048, 4096, 5461, 0, 5461, src);
  // Left column only (wl = 16): half black, half white: 0x7F per channel.
  EXPECT_EQ(mid[0].all, 0xFF7F7F7Fu);
  // Beside the image a neighbour outside is the background colour: at the
  // left pixel's centre row, half way out to the left.
  const auto out = Row(EViewFilter::Bilinear, 1, 0, 2048, 5461, 0, 5461, src);
  // wl = (2048 - 0) >> 8 = 8: background $CC and black, each half; alpha
  // 0 and 255.
  EXPECT_EQ(out[0].all, 0x7F666666u);
}

TEST(ViewResample, TransparentPixelsShowCheckerSquaresOfEightLevelPixels) {
  TMTC level(24, 2);
  level.fillAll(0x00FFFFFFu);        // transparent
  level.pixelAt(9, 0)->all = 0x80FF0000u;  // half red over the second square
  const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, true);
  // 200 %: two view pixels per level pixel, so a square is 16 view pixels.
  const auto row = Row(EViewFilter::Nearest, 48, 1024, 1024, 2048, 0, 2048, src);
  for (int32_t i = 0; i < 48; ++i) {
    if (i / 2 == 9) continue;
    EXPECT_EQ(row[size_t(i)].all, kChecker[size_t((i / 16) & 1)]) << i;
  }
  // Red put over $E0 by 128/255: R (255 * 128 + 224 * 127) div 255 = 239,
  // G and B 224 * 127 div 255 = 111; the square's alpha kept.
  EXPECT_EQ(row[18].all, 0x00EF6F6Fu);
  EXPECT_EQ(row[19].all, 0x00EF6F6Fu);
}

TEST(ViewResample, PositionsOutsideTheImageAreBackground) {
  TMTC level(4, 4);
  FillRandom(level, 3);
  for (const bool checker : {false, true}) {
    const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, checker);
    for (const EViewFilter f : {EViewFilter::Nearest, EViewFilter::Bilinear, EViewFilter::Area}) {
      // Rows wholly above, left of and beyond the image.
      for (const auto& start : {TPoint{-40960, -40960}, TPoint{-81920, 8192}, TPoint{40960, 8192}}) {
        const auto row = Row(f, 8, start.x, start.y, 4096, 0, 4096, src);
        for (const sBGRA p : row) EXPECT_EQ(p.all, kBackground) << int(f) << " " << checker;
      }
    }
  }
}

// A view pixel whose sample position lies before or after the image shows
// the background, with no fringe of the border pixels; one whose position
// lies inside mixes the background in for its neighbours outside.
TEST(ViewResample, OnlyPositionsInsideTheImageAreSampledAtItsEdges) {
  TMTC level(2, 2);
  constexpr Cardinal kPixel = 0xFF102030u;
  level.fillAll(kPixel);
  const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, false);
  // Half the background $CC and half the pixel: B (204 + 48) / 2 = 126,
  // G (204 + 32) / 2 = 118, R (204 + 16) / 2 = 110, A 255 / 2 = 127.
  constexpr Cardinal kHalf = 0x7F6E767Eu;
  const struct {
    EViewFilter filter;
    int32_t x, y, sx, sy;
    std::vector<Cardinal> expected;
  } cases[] = {
      // Bilinear along the top row's centres: -1 lies before the image,
      // 8191 is the last position inside (half the right neighbour out),
      // 12287 lies after it.
      {EViewFilter::Bilinear, -1, 2048, 4096, 0, {kBackground, kPixel, kHalf, kBackground}},
      // Bilinear down the left column, from just above the image.
      {EViewFilter::Bilinear, 2048, -1, 0, 4096, {kBackground, kPixel, kHalf, kBackground}},
      // Area at 100 % (S = 8): footprints starting half a pixel before the
      // image, inside it, half over the right edge, after it.
      {EViewFilter::Area, -2048, 0, 4096, 0, {kBackground, kPixel, kHalf, kBackground}},
      {EViewFilter::Area, 0, -2048, 0, 4096, {kBackground, kPixel, kHalf, kBackground}},
      // Nearest: the position's pixel, the background outside.
      {EViewFilter::Nearest, -1, 2048, 4096, 0, {kBackground, kPixel, kPixel, kBackground}},
  };
  for (const auto& c : cases) {
    const auto row = Row(c.filter, 4, c.x, c.y, c.sx, c.sy, 4096, src);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(row[i].all, c.expected[i])
          << int(c.filter) << " at " << c.x << "," << c.y << " pixel " << i;
  }
}

// Rows that enter and leave the image at every angle give, pixel for pixel,
// what a row of one pixel gives at the same position; the sanitizer build
// catches a read beyond the image.
TEST(ViewResample, RowsCrossingTheBorderMatchSinglePixels) {
  TMTC level(19, 13);
  FillRandom(level, 11);
  std::mt19937 rng(5);
  for (int32_t iteration = 0; iteration < 300; ++iteration) {
    SCOPED_TRACE(iteration);
    const bool checker = (iteration & 1) != 0;
    const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, checker);
    const int32_t a = 2000 + int32_t(rng() % 6000);
    const double angle = double(rng() % 6283) / 1000.0;
    const int32_t sx = int32_t(std::cos(angle) * a), sy = int32_t(std::sin(angle) * a);
    const int32_t x = int32_t(rng() % (30 * 4096)) - 5 * 4096;
    const int32_t y = int32_t(rng() % (24 * 4096)) - 5 * 4096;
    const EViewFilter f = a <= 4096 ? EViewFilter::Area : EViewFilter::Bilinear;
    for (const EViewFilter filter : {EViewFilter::Nearest, f}) {
      const auto row = Row(filter, 40, x, y, sx, sy, a, src);
      for (int32_t i = 0; i < 40; ++i) {
        const auto one = Row(filter, 1, x + i * sx, y + i * sy, sx, sy, a, src);
        ASSERT_EQ(row[size_t(i)].all, one[0].all) << int(filter) << " pixel " << i;
      }
    }
  }
}

// A level image for the differential tests: random sizes from one pixel up,
// and pixels either random or only the extremes 0 and 255 per channel (the
// largest and smallest weighted sums).
std::unique_ptr<TMTC> RandomLevel(std::mt19937& rng) {
  const int32_t w = 1 + int32_t(rng() % 70), h = 1 + int32_t(rng() % 50);
  auto level = std::make_unique<TMTC>(w, h);
  const bool extremes = rng() % 3 == 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v = rng();
      if (extremes) v = (v & 0x01010101u) * 0xFFu;
      level->pixelAt(x, y)->all = v;
    }
  return level;
}

// A view step of length a at a random angle; every fourth one a right
// angle, where a row runs along a level row or column.
TPoint RandomStep(std::mt19937& rng, int32_t a) {
  if (rng() % 4 == 0) {
    const int32_t quarter = int32_t(rng() % 4);
    const TPoint steps[] = {{a, 0}, {0, a}, {-a, 0}, {0, -a}};
    return steps[quarter];
  }
  const double angle = double(rng() % 62832) / 10000.0;
  return TPoint{int32_t(std::trunc(std::cos(angle) * a)), int32_t(std::trunc(std::sin(angle) * a))};
}

// Every fast row against its scalar reference: random images, zooms from
// far in to the bilinear range, angles, starts inside, across and outside
// the image, over plain pixels and over the checkerboard; exact equality.
// The iteration number seeds everything, so a failure replays alone.
TEST(ViewResample, FastRowsEqualTheScalarReference) {
  for (const detail::SResampleKernel& k : detail::kResampleKernels) {
    for (uint32_t iteration = 0; iteration < 400; ++iteration) {
      SCOPED_TRACE(::testing::Message() << k.name << " iteration " << iteration);
      std::mt19937 rng(iteration);
      const std::unique_ptr<TMTC> image = RandomLevel(rng);
      const TMTC& level = *image;
      const bool checker = (iteration & 1) != 0;
      const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, checker);
      // Area steps from a few units (S of 1 to 8) to past a level pixel;
      // bilinear steps below and above one level pixel.
      int32_t a = 0;
      switch (rng() % 4) {
        case 0: a = 1 + int32_t(rng() % 64); break;
        case 1: a = 64 + int32_t(rng() % 4033); break;
        case 2: a = 4096; break;
        default: a = 4096 + int32_t(rng() % 4097); break;
      }
      const TPoint step = RandomStep(rng, a);
      const int32_t x = int32_t(rng() % uint32_t((level.Width() + 8) * 4096)) - 4 * 4096;
      const int32_t y = int32_t(rng() % uint32_t((level.Height() + 8) * 4096)) - 4 * 4096;
      const int32_t count = int32_t(rng() % 200);
      std::vector<sBGRA> ref(size_t(count) + 1), fast(size_t(count) + 1);
      ref[size_t(count)].all = fast[size_t(count)].all = 0x12345678u;  // a guard
      k.scalar(ref.data(), count, x, y, step.x, step.y, a, src);
      k.fast(fast.data(), count, x, y, step.x, step.y, a, src);
      for (int32_t i = 0; i <= count; ++i)
        ASSERT_EQ(fast[size_t(i)].all, ref[size_t(i)].all)
            << "pixel " << i << " a " << a << " step " << step.x << "," << step.y;
    }
  }
}

// A rectangle, in strips or whole rows, gives each row's bytes of the
// scalar reference, for every filter, turned and mirrored (a negative step
// along the row), put in place forwards or reversed, with widths that leave
// a part strip.
TEST(ViewResample, RectEqualsItsRowsThroughTheScalarReference) {
  for (uint32_t iteration = 0; iteration < 120; ++iteration) {
    SCOPED_TRACE(::testing::Message() << "iteration " << iteration);
    std::mt19937 rng(1000 + iteration);
    const std::unique_ptr<TMTC> image = RandomLevel(rng);
    const TMTC& level = *image;
    const SViewLevelSource src = ViewLevelSource(level, kBackground, kChecker, rng() % 2 == 0);
    const detail::SResampleKernel& k = detail::kResampleKernels[iteration % 3];
    const int32_t a = k.filter == EViewFilter::Area ? 1024 + int32_t(rng() % 3073)
                                                    : 2048 + int32_t(rng() % 6145);
    TPoint step = RandomStep(rng, a);
    // Now and then exactly 45 degrees, the flattest angle put in strips.
    if (iteration % 8 == 5) step.y = (step.y < 0 ? -1 : 1) * std::abs(step.x);
    const bool mirrored = rng() % 2 == 0;
    // The row step turned a quarter: the next view row.
    const TPoint down{mirrored ? step.y : -step.y, mirrored ? -step.x : step.x};
    if (mirrored) step = TPoint{-step.x, -step.y};
    const int32_t count = 1 + int32_t(rng() % (2 * kResampleStripWidth + 100));
    const int32_t rows = 1 + int32_t(rng() % 40);
    const int32_t x = int32_t(rng() % uint32_t((level.Width() + 8) * 4096)) - 4 * 4096;
    const int32_t y = int32_t(rng() % uint32_t((level.Height() + 8) * 4096)) - 4 * 4096;
    const ptrdiff_t stride = count + 3;
    std::vector<sBGRA> rect(static_cast<size_t>(stride * rows));
    std::vector<sBGRA> ref(static_cast<size_t>(count));
    const bool reversed = (iteration / 3) % 2 != 0;
    for (sBGRA& p : rect) p.all = 0x12345678u;
    ResampleViewRect(k.filter, rect.data(), stride, count, rows, x, y, step.x, step.y, down.x,
                     down.y, a, src, reversed);
    for (int32_t r = 0; r < rows; ++r) {
      k.scalar(ref.data(), count, x + r * down.x, y + r * down.y, step.x, step.y, a, src);
      for (int32_t i = 0; i < count; ++i)
        ASSERT_EQ(rect[size_t(r * stride + (reversed ? count - 1 - i : i))].all,
                  ref[size_t(i)].all)
            << k.name << " row " << r << " pixel " << i << " reversed " << reversed;
      for (int32_t i = count; i < stride; ++i)
        ASSERT_EQ(rect[size_t(r * stride + i)].all, 0x12345678u) << "row " << r << " past the end";
    }
  }
}

}  // namespace
