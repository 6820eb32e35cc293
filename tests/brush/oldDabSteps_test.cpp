#include "main/brush/oldDabSteps.h"

#include <gtest/gtest.h>

#include "main/brush/paintParam.h"

namespace {

TEST(OldDabSteps, OnlyThePenAndTheEraserHaveThresholds) {
  for (int m = 0; m <= int(DM_MAX_NUM); ++m) {
    const TOldDabThresholds t = OldDabThresholds(TDrawMode(m));
    const bool pen = m == DM_PEN, erase = m == DM_ERASE;
    EXPECT_EQ(t.Spacing, pen ? 8.0f : erase ? 4.0f : 0.0f) << m;
    EXPECT_EQ(t.FineStep, pen ? 2.0f : erase ? 3.0f : 0.0f) << m;
  }
  // The old engine's paint modes reach them through their draw modes.
  TDrawMode dm{};
  ASSERT_TRUE(PaintModeToDrawMode(pmPencil3, dm));
  EXPECT_EQ(OldDabThresholds(dm).Spacing, 8.0f);
  ASSERT_TRUE(PaintModeToDrawMode(pmEraser3, dm));
  EXPECT_EQ(OldDabThresholds(dm).FineStep, 3.0f);
}

TEST(OldDabSteps, MoveTowardsStepsOrLandsOnTheTarget) {
  struct Case {
    Single v, target, step, out;
  };
  const Case cases[] = {
      {10, 20, 3, 13}, {20, 10, 3, 17},  // a step either way
      {10, 12, 3, 12}, {12, 10, 3, 10},  // closer than a step: onto it
      {10, 13, 3, 13},                   // exactly a step
      {5, 5, 0, 5},    {5, 5, 1, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MoveTowards(c.v, c.target, c.step), c.out) << c.v << " " << c.target << " " << c.step;
}

}  // namespace
