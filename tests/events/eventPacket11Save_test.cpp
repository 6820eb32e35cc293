#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "events/ev11TestStream.h"
#include "main/events/eventPacket11.h"
#include "main/system/system.h"
#include "support/fileTestDir.h"

namespace event_packet11_save_test {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::FillMemory;
using testsupport::ReadFile;
using testsupport::SEv11Stream;
using testsupport::WriteFile;

// The clock a locked save seeds its marker order from.
uint32_t gFixedClock = 0;
uint32_t FixedClock() { return gFixedClock; }

class EventPacket11Save : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    CFileTestDir::SetUp();
    previous_ = platform::SetMillisecondClockHook(&FixedClock);
    gFixedClock = 12345;
  }
  void TearDown() override {
    platform::SetMillisecondClockHook(previous_);
    CFileTestDir::TearDown();
  }

  platform::MillisecondClockHook previous_ = nullptr;
};

// A document, then instructions until the stream holds n with its end
// marker; they alternate between records of different lengths so a marker
// lands before records of every kind.
Bytes StreamOf(int32_t n) {
  SEv11Stream s = SEv11Stream().create(32, 32);
  for (int32_t i = 1; i < n - 1; ++i) {
    if (i % 3 == 0) s.stroke(kEv11StrokePen, {{int16_t(i), 1, 512}});
    else if (i % 3 == 1) s.code(kEv11LayerActive).u8(0);
    else s.code(kEv11LayerCombine);
  }
  return s.end().bytes;
}

bool Load(TEventPacket& events, const Bytes& bytes, bool& protect) {
  TMyMemory memory(256);
  FillMemory(memory, bytes);
  TEventChecker checker;
  return events.LoadFromMemory(memory, checker, protect);
}

// For each marker in a saved stream, the 1-based index of the instruction it
// stands before, and the markers in file order.
struct SMarkers {
  std::vector<int32_t> before;
  std::vector<uint16_t> codes;
  Bytes withoutMarkers;
};

SMarkers FindMarkers(const Bytes& bytes) {
  SMarkers m;
  size_t at = 0;
  int32_t instruction = 1;
  while (at < bytes.size()) {
    const SEv11Record r = MeasureEv11Record(std::span(bytes).subspan(at));
    EXPECT_EQ(r.fit, EEv11Fit::kWhole);
    if (r.fit != EEv11Fit::kWhole) break;
    if (IsEv11Marker(r.code)) {
      m.before.push_back(instruction);
      m.codes.push_back(r.code);
    } else {
      m.withoutMarkers.insert(m.withoutMarkers.end(), bytes.begin() + ptrdiff_t(at),
                              bytes.begin() + ptrdiff_t(at) + r.size);
      ++instruction;
    }
    at += size_t(r.size);
  }
  return m;
}

TEST_F(EventPacket11Save, LockedSavePutsTheMarkersEveryKthInstruction) {
  struct Case {
    int32_t instructions;
    int32_t interval;
  };
  for (const Case& c : {Case{60, 3}, Case{48, 2}, Case{100, 5}}) {
    SCOPED_TRACE(c.instructions);
    const Bytes stream = StreamOf(c.instructions);
    TEventPacket events;
    bool protect = true;
    ASSERT_TRUE(Load(events, stream, protect));
    ASSERT_FALSE(protect);
    ASSERT_EQ(events.EventNum(), c.instructions);
    ASSERT_TRUE(events.SaveToFile(Path("rec.tbv"), true));

    const Bytes saved = ReadFile(Path("rec.tbv"));
    const SMarkers m = FindMarkers(saved);
    std::vector<int32_t> want;
    for (int32_t i = 1; i <= kEv11MarkerCount; ++i) want.push_back(i * c.interval);
    EXPECT_EQ(m.before, want);
    EXPECT_EQ(std::set<uint16_t>(m.codes.begin(), m.codes.end()).size(), size_t(kEv11MarkerCount));
    EXPECT_EQ(m.withoutMarkers, stream);

    TEventPacket reloaded;
    TEventChecker checker;
    ASSERT_TRUE(reloaded.LoadFromFile(Path("rec.tbv"), checker, protect));
    EXPECT_TRUE(protect);
    EXPECT_EQ(reloaded.EventNum(), c.instructions);
  }
}

TEST_F(EventPacket11Save, TheClockFixesTheMarkerOrder) {
  TEventPacket events;
  bool protect = false;
  ASSERT_TRUE(Load(events, StreamOf(60), protect));
  ASSERT_TRUE(events.SaveToFile(Path("a.tbv"), true));
  ASSERT_TRUE(events.SaveToFile(Path("b.tbv"), true));
  EXPECT_EQ(ReadFile(Path("a.tbv")), ReadFile(Path("b.tbv")));
  const std::vector<uint16_t> order = FindMarkers(ReadFile(Path("a.tbv"))).codes;
  std::vector<uint16_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NE(order, sorted) << "the markers are shuffled";
  // Another clock reading gives another order (for these seeds).
  gFixedClock = 777;
  ASSERT_TRUE(events.SaveToFile(Path("c.tbv"), true));
  EXPECT_NE(FindMarkers(ReadFile(Path("c.tbv"))).codes, order);
}

TEST_F(EventPacket11Save, ProtectedStreamIsNotSavedAgain) {
  TEventPacket events;
  bool protect = false;
  ASSERT_TRUE(Load(events, StreamOf(60), protect));
  ASSERT_TRUE(events.SaveToFile(Path("rec.tbv"), true));

  TEventPacket reloaded;
  TEventChecker checker;
  ASSERT_TRUE(reloaded.LoadFromFile(Path("rec.tbv"), checker, protect));
  ASSERT_TRUE(protect);
  // As the render run does: appending, then the end marker written again.
  reloaded.AddModeProcedure();
  reloaded.PushEventFin();
  const Bytes before{1, 2, 3};
  WriteFile(Path("again.tbv"), before);
  for (bool lock : {false, true}) {
    EXPECT_FALSE(reloaded.SaveToFile(Path("again.tbv"), lock));
    EXPECT_FALSE(reloaded.SaveToFile(Path("new.tbv"), lock));
  }
  EXPECT_EQ(ReadFile(Path("again.tbv")), before);
  EXPECT_EQ(FileCount(), 2u) << "no new file, no temporary file left";

  // Without one of the sixteen codes the saved stream is refused.
  Bytes saved = ReadFile(Path("rec.tbv"));
  const SMarkers m = FindMarkers(saved);
  Bytes missing;
  for (size_t at = 0; at < saved.size();) {
    const SEv11Record r = MeasureEv11Record(std::span(saved).subspan(at));
    if (r.code != m.codes[5]) missing.insert(missing.end(), saved.begin() + ptrdiff_t(at),
                                             saved.begin() + ptrdiff_t(at) + r.size);
    at += size_t(r.size);
  }
  TEventPacket partial;
  EXPECT_FALSE(Load(partial, missing, protect));
  EXPECT_FALSE(protect);
}

TEST_F(EventPacket11Save, RefusedSavesWriteNothing) {
  const Bytes before{9, 9};
  struct Case {
    const char* name;
    int32_t instructions;
    bool lock;
    bool reopen;  // the end marker taken back and not written again
  };
  const Case cases[] = {
      {"47 instructions locked", 47, true, false},
      {"no end marker", 60, false, true},
      {"no end marker, locked", 60, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path("rec.tbv"), before);
    TEventPacket events;
    bool protect = false;
    ASSERT_TRUE(Load(events, StreamOf(c.instructions), protect));
    if (c.reopen) events.AddModeProcedure();
    EXPECT_FALSE(events.SaveToFile(Path("rec.tbv"), c.lock));
    EXPECT_EQ(ReadFile(Path("rec.tbv")), before);
    EXPECT_EQ(FileCount(), 1u);
  }
  // The same 47 instructions save unlocked, byte for byte.
  TEventPacket events;
  bool protect = false;
  ASSERT_TRUE(Load(events, StreamOf(47), protect));
  ASSERT_TRUE(events.SaveToFile(Path("rec.tbv"), false));
  EXPECT_EQ(ReadFile(Path("rec.tbv")), StreamOf(47));
}

// The interval comes from EventNum, which every end marker written again
// raises; a save that could not place all sixteen markers would claim a
// protection the file does not carry.
TEST_F(EventPacket11Save, LockedSaveThatCannotPlaceEveryMarkerWritesNothing) {
  TEventPacket events;
  bool protect = false;
  ASSERT_TRUE(Load(events, StreamOf(48), protect));
  for (int32_t i = 0; i < 24; ++i) {
    events.AddModeProcedure();
    ASSERT_TRUE(events.PushEventFin());
  }
  ASSERT_EQ(events.EventNum(), 72);  // interval 4: the 16th marker would precede instruction 64
  EXPECT_FALSE(events.SaveToFile(Path("rec.tbv"), true));
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(EventPacket11Save, UnreadableFileIsRefused) {
  TEventPacket events;
  TEventChecker checker;
  bool protect = true;
  EXPECT_FALSE(events.LoadFromFile(Path("none.tbv"), checker, protect));
  EXPECT_FALSE(protect);
  EXPECT_EQ(events.EventNum(), 0);
}

}  // namespace
}  // namespace event_packet11_save_test
