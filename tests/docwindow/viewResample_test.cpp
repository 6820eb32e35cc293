#include "main/docwindow/viewResample.h"

#include <gtest/gtest.h>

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

}  // namespace
