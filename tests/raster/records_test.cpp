/*
 * Checks that sRect's and sBGRA's overlaid views share one storage, with B in the low byte and A
 * in the high byte.
 */
#include <gtest/gtest.h>

#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

TEST(Records, OverlaysShareTheirFields) {
  sRect r{1, 2, 3, 4};
  EXPECT_EQ(r._p1.x, 3);
  EXPECT_EQ(r._r.Bottom, 4);
  sBGRA p{};
  p.all = 0x80102030u;
  EXPECT_EQ(p.B, 0x30);
  EXPECT_EQ(p.R, 0x10);
  EXPECT_EQ(p.A, 0x80);
}
