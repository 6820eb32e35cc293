/*
 * Tests CEventMngr::setEventProtect on streams built with PlayRecord and loaded through Loaded,
 * which also reads the whole stream back as bytes. The tests pass query as true to read the mark
 * back and as false to set or clear it, and check the return value, query and the bytes after each
 * call. Every byte check compares against the bytes the stream was built from, so a byte written
 * outside a flags packet's mark would show up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fakeEventPlayers.h"
#include "main/events/eventMngr.h"
#include "main/raster/warning.h"
#include "support/eventPackets.h"

namespace {

using testsupport::LoadRecord;
using testsupport::PlayRecord;
using testsupport::StreamBytes;

struct Loaded {
  CEventMngr m{nullptr, 1 << 20, 65536};
  explicit Loaded(const PlayRecord& r) { LoadRecord(m, r); }
  // Reads from offset 0 to the current length, so the result is the whole loaded stream.
  std::vector<uint8_t> bytes() const { return StreamBytes(m, 0, m.getCurLength()); }
};

TEST(EventProtect, SetsAndClearsTheBitInEveryFlagsPacketAndTheQuerySeesIt) {
  PlayRecord r;
  r.creation(0x0003).layerEvent().stroke({2}).fin();
  const uint32_t first = 2 + 12;  // the creation's (0, 12), after (0, 0)
  const uint32_t second = r.ends[1];  // the stroke's (0, 12)
  Loaded l(r);
  bool query = true;
  // Read before any marking, the flags packets report unmarked.
  ASSERT_TRUE(l.m.setEventProtect(true, query));
  EXPECT_FALSE(query);

  std::vector<uint8_t> expected = r.bytes;
  query = false;
  ASSERT_TRUE(l.m.setEventProtect(true, query));
  EXPECT_FALSE(query);
  // Only byte 3 of each flags packet changes, to 0x80, so both flags packets must be found and
  // marked.
  expected[first + 3] = 0x80;
  expected[second + 3] = 0x80;
  EXPECT_EQ(l.bytes(), expected);
  query = true;
  ASSERT_TRUE(l.m.setEventProtect(true, query));
  EXPECT_TRUE(query);

  query = false;
  // Clearing gives back exactly the bytes the stream was built from.
  ASSERT_TRUE(l.m.setEventProtect(false, query));
  EXPECT_EQ(l.bytes(), r.bytes);
  // The other flag bits stay as they were.
  EXPECT_EQ(l.bytes()[first + 2], 0x03);
  query = true;
  ASSERT_TRUE(l.m.setEventProtect(false, query));
  EXPECT_FALSE(query);
}

TEST(EventProtect, AStreamWithoutFlagsPacketsWalksAndChangesNothing) {
  PlayRecord r;
  r.packet(0, 0).packet(2, 8).commit().layerEvent().fin();
  Loaded l(r);
  bool query = false;
  EXPECT_TRUE(l.m.setEventProtect(true, query));
  EXPECT_FALSE(query);
  EXPECT_EQ(l.bytes(), r.bytes);
}

TEST(EventProtect, ADamagedStreamIsRefusedWholeAndWarned) {
  PlayRecord r;
  r.creation().layerEvent().stroke({2});
  const uint32_t bad = r.size();
  // The raw bytes after the stroke make the walk fail; the expected warning below gives its two
  // offsets relative to bad.
  r.raw({4, 200}).fin();
  Loaded l(r);
  WarningCollector warnings;
  bool query = false;
  // Marking: the flags packets before the damage keep their bits.
  EXPECT_FALSE(l.m.setEventProtect(true, query));
  EXPECT_EQ(l.bytes(), r.bytes);
  ASSERT_EQ(warnings.count(), 1);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "unknown packet at 0x%x(0x4,0xc8)\rlast code at 0x%x(0x12,0x2)", bad + 2, bad);
  EXPECT_EQ(warnings.messages()[0], expected);
  query = true;
  // A read over the damaged stream also fails and reports unmarked.
  EXPECT_FALSE(l.m.setEventProtect(true, query));
  EXPECT_FALSE(query);
}

TEST(EventProtect, EmptyOrOddStreamsFail) {
  {
    CEventMngr m(nullptr, 1 << 20, 65536);
    // Started but never loaded, the stream is empty, and that counts as failure rather than as a
    // stream with nothing to mark.
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    bool query = true;
    EXPECT_FALSE(m.setEventProtect(true, query));
    EXPECT_FALSE(query);
  }
  {
    // A lone byte after the last packet: no header to name, no warning.
    PlayRecord r;
    r.creation().fin().raw({2});
    Loaded l(r);
    WarningCollector warnings;
    bool query = true;
    EXPECT_FALSE(l.m.setEventProtect(true, query));
    EXPECT_EQ(warnings.count(), 0);
  }
}

}  // namespace
