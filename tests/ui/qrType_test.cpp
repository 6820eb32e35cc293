/*
 * Checks that each set helper gives a value its own bit, that QrSetHas sees only the bits that
 * were set, and that a few enum values keep their fixed ordinals.
 */
#include "main/ui/qrType.h"

#include <gtest/gtest.h>

namespace {

TEST(QrType, SetsHoldOneBitPerValue) {
  const TListViewCommandTypes commands = QrSetBit(lvcSelect) | QrSetBit(lvcEditDialog);
  EXPECT_EQ(commands, 0x201);
  EXPECT_TRUE(QrSetHas(commands, lvcEditDialog));
  EXPECT_FALSE(QrSetHas(commands, lvcDrop));
  const TListViewTypes types = QrSetBit(lvDropMulti);
  EXPECT_EQ(types, 1u << 9);
  EXPECT_TRUE(QrSetHas(TListViewItemStatus(QrSetBit(lviDropTarget)), lviDropTarget));
  EXPECT_EQ(int(pphLarge), 3);
  EXPECT_EQ(int(lviFixedValue), 3);
  EXPECT_EQ(int(lvdBottomUp), 1);
}

}  // namespace
