#include "main/brush/toneMngr.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CToneMngrTest, NotBuiltYetNoWorkingCopyPassesTheCoverageThrough) {
  CToneMngr tones;
  EXPECT_EQ(tones.workingPattern(), nullptr);
  struct Case {
    int32_t x, y;
    uint32_t coverage;
  };
  const Case cases[] = {
      {0, 0, 0}, {0, 0, 255}, {5, 7, 128}, {-3, 2, 1}, {INT32_MAX, INT32_MIN, 200},
  };
  for (TPoint offset : {TPoint{0, 0}, TPoint{13, -9}}) {
    tones.ofsPos = offset;
    for (const Case& c : cases)
      EXPECT_EQ(tones.effectScreenTone(c.x, c.y, c.coverage), c.coverage)
          << c.x << "," << c.y << " offset " << offset.x << "," << offset.y;
  }
}

}  // namespace
