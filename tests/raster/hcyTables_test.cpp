// The model's tables against the model itself on every hue 0..359, chroma
// 0..255 and luma 0..255, read as the row kernels read them.
#include "main/raster/hcyTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "main/raster/color.h"

namespace {

TEST(HcyTables, ColourEqualsTheModelOnEveryByteInput) {
  const sHcyTables& t = HcyTables();
  std::array<int64_t, 6> mismatches{};
  std::array<std::array<int32_t, 3>, 6> first{};
  std::vector<std::thread> workers;
  for (int32_t sector = 0; sector < 6; ++sector) {
    workers.emplace_back([&, sector] {
      for (int32_t hue = sector * 60; hue < sector * 60 + 60; ++hue) {
        for (int32_t chroma = 0; chroma < 256; ++chroma) {
          for (int32_t luma = 0; luma < 256; ++luma) {
            uint8_t bgr[3];
            HCYToBGR(bgr, sHCY{hue, chroma, luma});
            const uint32_t want = (uint32_t(bgr[2]) << 16) | (uint32_t(bgr[1]) << 8) | bgr[0];
            if (HcyTableColour(t, hue, chroma, luma) != want && mismatches[size_t(sector)]++ == 0)
              first[size_t(sector)] = {hue, chroma, luma};
          }
        }
      }
    });
  }
  for (std::thread& w : workers)
    w.join();
  for (size_t s = 0; s < 6; ++s) {
    EXPECT_EQ(mismatches[s], 0) << "first at hue " << first[s][0] << ", chroma " << first[s][1]
                                << ", luma " << first[s][2];
  }
}

// The branch the model takes, at the edges of the three.
TEST(HcyTables, BranchOfTheModel) {
  struct Case {
    sHCY v;
    int32_t branch;
  };
  const Case cases[] = {
      {{0, 0, 128}, 0},     // grey
      {{0, 40, 128}, 0},    // a mild red, as it is
      {{0, 255, 200}, 1},   // full red chroma at a bright luma: reduced
      {{0, 255, 30}, 2},    // full red chroma at a dark luma: below black
      {{360, 255, 30}, 2},  // a full turn is hue 0
      {{240, 200, 255}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::HcyBranchOf(c.v), c.branch)
        << "hue " << c.v.hue << ", chroma " << c.v.chroma << ", luma " << c.v.luma;
  }
}

}  // namespace
