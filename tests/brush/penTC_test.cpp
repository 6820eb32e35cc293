#include "main/brush/penTC.h"

#include <gtest/gtest.h>

#include "main/raster/tmtc.h"

namespace {

TEST(CPenTCTest, NotBuiltYetCaptureFailsAndLeavesThePatchCleared) {
  TMTC source(16, 16);
  source.PixelFill(0xFF336699);
  CPenTC tip;
  tip.center = sFPos{3.5f, 4.5f};
  tip.iszR = sSize{2, 2};
  tip.fszR = sFSize{1.5f, 1.5f};
  EXPECT_FALSE(tip.init(source, 8.0f, 8.0f, 2.0f));
  EXPECT_EQ(tip.center.x, 0.0f);
  EXPECT_EQ(tip.center.y, 0.0f);
  EXPECT_EQ(tip.iszR.x, 0);
  EXPECT_EQ(tip.iszR.y, 0);
  EXPECT_EQ(tip.fszR.x, 0.0f);
  EXPECT_EQ(tip.fszR.y, 0.0f);
  EXPECT_FALSE(CDibCore::IsValid(&tip));  // no patch image
}

TEST(CPenTCTest, NotBuiltYetOffsetFailsAndIsZero) {
  const CPenTC tip;
  for (Single radius : {0.0f, 1.0f, 2.5f, 40.0f}) {
    TPoint offset{7, -3};
    EXPECT_FALSE(tip.getOffset(offset, radius)) << radius;
    EXPECT_EQ(offset.x, 0) << radius;
    EXPECT_EQ(offset.y, 0) << radius;
  }
}

}  // namespace
