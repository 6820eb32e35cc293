#include "main/events/eventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using A = TEventLogAppend;

// Fifty strokes: one row, a new layout due at every tenth only; another
// kind repeated asks for one every time.
TEST(EventLog, StrokeRunsAskForALayoutAtEveryTenth) {
  TEventLog log;
  std::vector<int32_t> relayouts;
  ASSERT_EQ(log.Append(ecLayer_Draw_Stroke), A::elAdded);
  for (int32_t n = 2; n <= 50; ++n) {
    const A a = log.Append(ecLayer_Draw_Stroke);
    ASSERT_TRUE(a == A::elCounted || a == A::elCountedRelayout) << n;
    if (a == A::elCountedRelayout) relayouts.push_back(n);
  }
  EXPECT_EQ(relayouts, (std::vector<int32_t>{10, 20, 30, 40, 50}));
  EXPECT_EQ(log.Count(), 1);
  EXPECT_EQ(log.RowName(0), std::string(EventCodeName(ecLayer_Draw_Stroke)) + " \u00d7 50");
  EXPECT_EQ(log.Append(ecLayer_Create_New), A::elAdded);
  EXPECT_EQ(log.Append(ecLayer_Create_New), A::elCountedRelayout);
  EXPECT_EQ(log.Append(ecLayer_Create_New), A::elCountedRelayout);
  EXPECT_EQ(log.RowName(1), std::string(EventCodeName(ecLayer_Create_New)) + " \u00d7 3");
  // A stroke after another row starts its own.
  EXPECT_EQ(log.Append(ecLayer_Draw_Stroke), A::elAdded);
  EXPECT_EQ(log.Count(), 3);
  EXPECT_EQ(log.Item(2)->FGlyph, EventCodeIcon(ecLayer_Draw_Stroke));
  EXPECT_TRUE(log.Item(2)->FStroke);
  EXPECT_FALSE(log.Item(1)->FStroke);
  for (TEventCode c : {ecNop, ecEvent_Undo, ecLayer_Property_Activate, ecMask_Property_Activate}) {
    EXPECT_EQ(log.Append(c), A::elSkipped) << int(c);
  }
  EXPECT_EQ(log.Count(), 3);
  EXPECT_EQ(log.Item(3), nullptr);
  EXPECT_EQ(log.Item(-1), nullptr);
  EXPECT_EQ(log.RowName(3), "");
}

// The capacity is held to 0 .. 50; rows go from the front; a dropped last
// row is forgotten, so the same kind afterwards starts a new row.
TEST(EventLog, CapacityDropsFromTheFront) {
  TEventLog log;
  EXPECT_EQ(log.Capacity(), 10);
  ASSERT_TRUE(log.SetCapacity(3));
  for (TEventCode c : {ecLayer_Create_New, ecLayer_Delete, ecMask_Create_New, ecLayer_Merge_Down}) {
    ASSERT_EQ(log.Append(c), A::elAdded);
  }
  ASSERT_EQ(log.Count(), 3);
  EXPECT_EQ(log.Item(0)->FCode, ecLayer_Delete);
  EXPECT_EQ(log.LastItem(), log.Item(2));
  EXPECT_FALSE(log.SetCapacity(3));
  ASSERT_TRUE(log.SetCapacity(1));
  EXPECT_EQ(log.Count(), 1);
  EXPECT_EQ(log.LastItem()->FCode, ecLayer_Merge_Down);
  ASSERT_TRUE(log.SetCapacity(-5));
  EXPECT_EQ(log.Capacity(), 0);
  EXPECT_EQ(log.Count(), 0);
  EXPECT_EQ(log.LastItem(), nullptr);
  EXPECT_EQ(log.Append(ecLayer_Merge_Down), A::elRefused);
  EXPECT_EQ(log.Append(ecNop), A::elRefused);
  ASSERT_TRUE(log.SetCapacity(500));
  EXPECT_EQ(log.Capacity(), 50);
  EXPECT_EQ(log.Append(ecLayer_Merge_Down), A::elAdded);
  EXPECT_EQ(log.Item(0)->FCount, 1);
  // A capacity of one: each new kind replaces the row.
  ASSERT_TRUE(log.SetCapacity(1));
  EXPECT_EQ(log.Append(ecLayer_Delete), A::elAdded);
  EXPECT_EQ(log.Count(), 1);
  EXPECT_EQ(log.LastItem()->FCode, ecLayer_Delete);
  log.Clear();
  EXPECT_EQ(log.Count(), 0);
  EXPECT_EQ(log.Append(ecLayer_Delete), A::elAdded);
}

}  // namespace
