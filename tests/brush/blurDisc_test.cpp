/*
 * Checks that both disc-fill functions report failure on a 16 × 16 pen and its tiles, and leave
 * every pen pixel at its fill colour.
 */
#include "main/brush/blurDisc.h"

#include <gtest/gtest.h>

namespace {

TEST(BlurDisc, FillDiscBlockImageNotBuiltYet) {
  TMTC pen(16, 16);
  pen.PixelFill(0xFF123456u);
  CBlockVMTC tiles(16, 16);
  EXPECT_FALSE(FillDiscBlockImage(pen, tiles, 2, 8.0f, 8.0f, 4.0f, 1.0f));
  EXPECT_FALSE(FillDiscBlockImage2(pen, tiles, 2, 8.0f, 8.0f, 4.0f, 1.0f));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      ASSERT_EQ(pen.getColor(x, y), 0xFF123456u);
}

}  // namespace
