/*
 * Checks the map's life cycle: it refuses use before Create and after Destroy, a setAt on a key
 * already held replaces the value, and the position walk visits each entry once.
 */
#include "main/events/objMap.h"

#include <gtest/gtest.h>

namespace {

TEST(EventMngrLife, MapDD) {
  CMapDD map;
  EXPECT_FALSE(map.isValid());
  ASSERT_TRUE(map.Create(10));
  EXPECT_TRUE(map.isValid());
  EXPECT_TRUE(map.setAt(30, 300));
  EXPECT_TRUE(map.setAt(10, 100));
  EXPECT_TRUE(map.setAt(30, 301));
  EXPECT_EQ(map.getCount(), 2u);
  uint32_t v = 0;
  EXPECT_TRUE(map.lookup(30, v));
  EXPECT_EQ(v, 301u);
  EXPECT_FALSE(map.removeKey(20));
  EXPECT_EQ(map.lastErr, IMKDLLERR_NOT_FOUND);
  MapDDPosition pos = map.getStartPosition();
  uint32_t k = 0, sum = 0;
  int visits = 0;
  // getNextAssoc moves pos on and leaves it 0 after the last entry, which ends the loop after
  // exactly two visits here.
  while (pos != 0) {
    ASSERT_TRUE(map.getNextAssoc(pos, k, v));
    sum += k + v;
    ++visits;
  }
  EXPECT_EQ(visits, 2);
  EXPECT_EQ(sum, 10u + 100u + 30u + 301u);
  EXPECT_TRUE(map.removeAll());
  EXPECT_EQ(map.getCount(), 0u);
  map.Destroy();
  EXPECT_FALSE(map.isValid());
  EXPECT_FALSE(map.setAt(1, 1));
}

}  // namespace
