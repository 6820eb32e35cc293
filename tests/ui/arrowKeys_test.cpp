/*
 * Checks that ArrowKeyToOffset gives a one-step offset for each arrow key and false for any other
 * key, with a null out-pointer allowed.
 */
#include "main/ui/arrowKeys.h"

#include <gtest/gtest.h>

#include "main/system/virtualKeys.h"

namespace {

TEST(ArrowKeys, ArrowsGiveOneStepOtherKeysNothing) {
  struct Case {
    uint16_t key;
    bool arrow;
    TPoint offset;
  };
  const Case cases[] = {
      {kVkLeft, true, {-1, 0}}, {kVkUp, true, {0, -1}},  {kVkRight, true, {1, 0}},
      {kVkDown, true, {0, 1}},  {36, false, {7, 7}},     {41, false, {7, 7}},
      {0, false, {7, 7}},       {37 + 256, false, {7, 7}}, {0xFFFF, false, {7, 7}},
  };
  for (const Case& c : cases) {
    // {7, 7} is a marker value: a key that is not an arrow must leave it untouched.
    TPoint offset{7, 7};
    EXPECT_EQ(ArrowKeyToOffset(c.key, &offset), c.arrow) << c.key;
    EXPECT_EQ(offset.x, c.offset.x) << c.key;
    EXPECT_EQ(offset.y, c.offset.y) << c.key;
    // Without a place for the offset the answer is the same.
    EXPECT_EQ(ArrowKeyToOffset(c.key, nullptr), c.arrow) << c.key;
  }
}

}  // namespace
