#include "main/events/eventPacket11.h"

#include <gtest/gtest.h>

namespace {

// The walk of the instructions is not built: every stream is refused, so a
// version 1.1 document's event block takes the damaged-block path.
TEST(EventPacket11, LoadFromMemoryNotBuiltYetRefusesEveryStream) {
  TMyMemory memory(256);
  // The smallest sound stream: a document creation, then the end marker.
  const uint8_t stream[] = {0x00, 0x02, 0x40, 0x00, 0x30, 0x00, 0xFF, 0xFF};
  ASSERT_TRUE(memory.WriteFromBuffer(stream, sizeof stream));
  memory.First();
  TEventPacket events;
  TEventChecker checker;
  checker.m_maxX = 7;
  bool protect = true;
  EXPECT_FALSE(events.LoadFromMemory(memory, checker, protect));
  EXPECT_FALSE(protect);
  EXPECT_EQ(checker.m_maxX, 0);
  EXPECT_EQ(events.EventNum(), 0);
  EXPECT_EQ(events.Stream().m_writed, 0);
}

}  // namespace
