/*
 * Checks how CEventMngr records strokes. A begin writes the state records that differ from what
 * was last recorded, then holds points until the end. At the end the points go out as full
 * 16-point packets and one last packet, all inside a single event. The helpers build a fixed state
 * set and read the points back from the stream, and each test compares packet kinds, golden bytes
 * or point lists over the span written after a recorded start length. Further tests cover paint
 * levels, calls out of turn, the non-recording mode, and undo, which must drop the stroke's states
 * along with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/eventWriterTestKit.h"

namespace event_stroke_writers_test {
namespace {

using namespace writertest;

// Fills a fixed state set with a few nonzero pen, pen5 and pen4 fields so their records are not
// all defaults; the primed recorders are built from this same set.
SEvAllState AllStates() {
  SEvAllState s;
  s.basic = Basic();
  s.pen.drawColor.R = 0x10;
  s.pen.opaque = 1.0f;
  s.pen.size = 5.0f;
  s.pen5.fgCol = 0x00FF0000;
  s.pen4.fgCol = 0x0000FF00;
  return s;
}

// The i-th point of a test stroke.
SStrokeData PointAt(int i) {
  // Point i lies at (i, 2i) with pressure 0.5, so each recorded point can be matched by its index;
  // point 0 is the one the begin carries.
  return SStrokeData{float(i), float(2 * i), 0.5f};
}

// The points of the point packets in [from, to), in stream order.
std::vector<SStrokeData> RecordedPoints(const CEventMngr& m, uint32_t from, uint32_t to) {
  std::vector<SStrokeData> out;
  SEventPacket pkt;
  // Steps from packet to packet by each packet's end position; an unreadable packet is reported
  // and stops the walk, since its end position cannot be relied on.
  for (uint32_t pos = from; pos < to; pos = pkt.endPos()) {
    if (!m.readPacketAt(pos, to, pkt)) {
      ADD_FAILURE() << "bad packet at " << pos;
      break;
    }
    // Only groups 17 (full point packets) and 18 (the last packet) carry points; state and start
    // records are skipped.
    if (pkt.hdr.group != 17 && pkt.hdr.group != 18) continue;
    CEventPacketReader rd(m, pkt);
    // The header code holds the packet's point count, and each point is read as one fixed-size
    // block.
    for (uint32_t i = 0; i < pkt.hdr.code; ++i) {
      uint8_t b[kSStrokeDataSize];
      EXPECT_TRUE(rd.get(b, sizeof b));
      out.push_back(LoadSStrokeData(std::span<const uint8_t, kSStrokeDataSize>(b)));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Point packets

struct SBatchCase {
  int points;
  std::vector<std::string> packets;  // after the target state
};

// A full packet of 16 is written only for points that have more after them, and one last packet
// takes the rest, which may itself hold 16. So 16 points give a last packet of 16, 17 give a full
// packet plus a last of 1, and 100 give six full packets (96) plus a last of 4.
const SBatchCase kBatchCases[] = {
    {.points = 1, .packets = {"80,0", "18,1"}},
    {.points = 2, .packets = {"80,0", "18,2"}},
    {.points = 16, .packets = {"80,0", "18,16"}},
    {.points = 17, .packets = {"80,0", "17,16", "18,1"}},
    {.points = 32, .packets = {"80,0", "17,16", "18,16"}},
    {.points = 33, .packets = {"80,0", "17,16", "17,16", "18,1"}},
    {.points = 100, .packets = {"80,0", "17,16", "17,16", "17,16", "17,16", "17,16", "17,16",
                                "18,4"}},
};

TEST(EventStrokeWriters, PointsAreBatchedInFullPacketsAndALastPacket) {
  const SEvAllState st = AllStates();
  for (const SBatchCase& c : kBatchCases) {
    SCOPED_TRACE(c.points);
    auto m = AllStatesPrimedRecorder(st);
    const uint32_t start = m->getCurLength();
    const uint32_t events = m->getEventCnt();

    // The begin carries point 0 itself, so c.points - 1 adds follow.
    ASSERT_TRUE(m->pushEventStrokeBegin(st, pl5, 2, false, 0, 0, 0.5f));
    EXPECT_TRUE(m->isStroking());
    for (int i = 1; i < c.points; ++i) {
      const SStrokeData p = PointAt(i);
      ASSERT_TRUE(m->pushEventStrokeAdd(p.x, p.y, p.p));
    }
    EXPECT_EQ(m->strokeTotalCnt, uint32_t(c.points));
    // Counts only closed packets, (points - 1) / 16: 17 points give 1 and 16 give 0, because a
    // packet counts as full only once a later point arrives.
    EXPECT_EQ(m->strokePacketCnt, uint32_t((c.points - 1) / 16));
    // Nothing is committed before the end.
    EXPECT_EQ(m->getEventCnt(), events);
    ASSERT_TRUE(m->pushEventStrokeEnd());

    // The primed recorder already holds every state, so only the 0,8 record is written again
    // before the start record.
    std::vector<std::string> expected = {"0,8"};
    expected.insert(expected.end(), c.packets.begin(), c.packets.end());
    EXPECT_EQ(Kinds(*m, start, m->getCurLength()), expected);
    std::vector<SStrokeData> points;
    for (int i = 0; i < c.points; ++i)
      points.push_back(PointAt(i));
    EXPECT_EQ(RecordedPoints(*m, start, m->getCurLength()), points);
    EXPECT_EQ(m->getEventCnt(), events + 1);
    // The committed event reaches the end of the stream, and the end resets both stroke counters
    // for the next stroke.
    EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
    EXPECT_FALSE(m->isStroking());
    EXPECT_EQ(m->strokeTotalCnt, 0u);
    EXPECT_EQ(m->strokePacketCnt, 0u);
  }
}

TEST(EventStrokeWriters, OnePointStrokeGolden) {
  const SEvAllState st = AllStates();
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t start = m->getCurLength();
  ASSERT_TRUE(m->pushEventStrokeBegin(st, pl5, 2, false, 1.0f, 2.0f, 0.5f));
  ASSERT_TRUE(m->pushEventStrokeEnd());
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  ASSERT_EQ(pkts.size(), 3u);
  EXPECT_EQ(pkts[0].hex, Norm("00 08 | 03 00 01 00"));
  // The draw layer, then the active mask.
  EXPECT_EQ(pkts[1].hex, Norm("50 00 | 02 00 01 00"));
  // The last packet holds the single point given to the begin, (1, 2, 0.5).
  EXPECT_EQ(pkts[2].hex, Norm("12 01 | 00 00 80 3F 00 00 00 40 00 00 00 3F"));
}

TEST(EventStrokeWriters, FullPacketGolden) {
  const SEvAllState st = AllStates();
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t start = m->getCurLength();
  ASSERT_TRUE(m->pushEventStrokeBegin(st, pl5, 2, false, 0, 0, 0));
  for (int i = 1; i < 17; ++i)
    ASSERT_TRUE(m->pushEventStrokeAdd(0, 0, float(i == 15)));
  ASSERT_TRUE(m->pushEventStrokeEnd());
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  ASSERT_EQ(pkts.size(), 4u);
  std::string full = "11 10";
  for (int i = 0; i < 16; ++i)
    full += i == 15 ? " 00 00 00 00 00 00 00 00 00 00 80 3F" : ZeroBytes(12);
  EXPECT_EQ(pkts[2].hex, Norm(full));
  EXPECT_EQ(pkts[3].hex, Norm("12 01" + ZeroBytes(12)));
}

// ---------------------------------------------------------------------------
// The states before a start

struct SLevelCase {
  const char* name;
  TPaintLevel level;
  bool figure;
  std::vector<std::string> kinds;  // after the basic states
};

// Every level starts with the same seven basic records, then writes its own state set; the figure
// flag changes only the kind of the closing start record (23 to 24, 48 to 49, 80 to 81).
const SLevelCase kLevelCases[] = {
    {.name = "Version2",
     .level = pl2,
     .figure = false,
     .kinds = {"0,13", "0,16", "0,17", "0,18", "23,0"}},
    {.name = "Version2Figure",
     .level = pl2,
     .figure = true,
     .kinds = {"0,13", "0,16", "0,17", "0,18", "24,0"}},
    {.name = "Version4",
     .level = pl4,
     .figure = false,
     .kinds = {"0,16", "0,48", "0,50", "0,52", "0,53", "0,56", "0,57", "0,58", "0,60", "48,0"}},
    {.name = "Version4Figure",
     .level = pl4,
     .figure = true,
     .kinds = {"0,16", "0,48", "0,50", "0,52", "0,53", "0,56", "0,57", "0,58", "0,60", "49,0"}},
    {.name = "Version5",
     .level = pl5,
     .figure = false,
     .kinds = {"0,16", "0,64", "0,65", "0,66", "0,67", "0,68", "0,69", "0,70", "0,71", "80,0"}},
    {.name = "Version5Figure",
     .level = pl5,
     .figure = true,
     .kinds = {"0,16", "0,64", "0,65", "0,66", "0,67", "0,68", "0,69", "0,70", "0,71", "81,0"}},
};

TEST(EventStrokeWriters, TheFirstStartWritesTheStatesOfItsLevelInOrder) {
  const SEvAllState st = AllStates();
  for (const SLevelCase& c : kLevelCases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder has recorded no states, so the first begin writes every state of its level.
    CEventMngr m(nullptr, 1 << 20, 65536);
    ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
    const uint32_t start = m.getCurLength();
    ASSERT_TRUE(m.pushEventStrokeBegin(st, c.level, 2, c.figure, 0, 0, 0));
    std::vector<std::string> expected = {"0,1", "0,2", "0,3", "0,4", "0,5", "0,8", "0,12"};
    expected.insert(expected.end(), c.kinds.begin(), c.kinds.end());
    EXPECT_EQ(Kinds(m, start, m.getCurLength()), expected);
  }
}

TEST(EventStrokeWriters, LaterVersion5StartsWriteOnlyTheStatesThatChanged) {
  SEvAllState st = AllStates();
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  const auto stroke = [&] {
    const uint32_t start = m.getCurLength();
    EXPECT_TRUE(m.pushEventStrokeBegin(st, pl5, 2, false, 0, 0, 0));
    EXPECT_TRUE(m.pushEventStrokeEnd());
    return Kinds(m, start, m.getCurLength());
  };
  // The first stroke writes every state, and its output is not checked here.
  stroke();

  // With nothing changed, only the 0,8 record, the start and the one-point last packet are
  // written.
  EXPECT_EQ(stroke(), (std::vector<std::string>{"0,8", "80,0", "18,1"}));

  st.pen.drawColor.G = 0x20;
  st.pen5.bgCol = 0x00FFFFFF;
  st.pen5.strokeParam.spacing = 50;
  // Three changed fields give three state records, placed between 0,8 and the start in the same
  // order as on a first start.
  EXPECT_EQ(stroke(), (std::vector<std::string>{"0,8", "0,16", "0,65", "0,71", "80,0", "18,1"}));

  // The version-4 records and the old pen states are not the engine's here.
  st.pen4.fgCol = 1;
  st.pen.size = 9.0f;
  EXPECT_EQ(stroke(), (std::vector<std::string>{"0,8", "80,0", "18,1"}));

  // A changed basic state brings its record back ahead of 0,8, matching the order of a first
  // start.
  st.basic.paperColor.B = 0;
  EXPECT_EQ(stroke(), (std::vector<std::string>{"0,2", "0,8", "80,0", "18,1"}));
}

TEST(EventStrokeWriters, Level1RecordsNothing) {
  const SEvAllState st = AllStates();
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t len = m->getCurLength();
  // A level-1 begin is refused: it writes nothing and opens no stroke.
  EXPECT_FALSE(m->pushEventStrokeBegin(st, pl1, 2, false, 0, 0, 0));
  EXPECT_FALSE(m->isStroking());
  EXPECT_EQ(m->getCurLength(), len);
}

// ---------------------------------------------------------------------------
// Strokes out of turn

TEST(EventStrokeWriters, AddingToOrEndingAStrokeThatWasNotBegunWritesNothing) {
  const SEvAllState st = AllStates();
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t len = m->getCurLength();
  const uint32_t events = m->getEventCnt();
  EXPECT_FALSE(m->pushEventStrokeAdd(1, 2, 3));
  EXPECT_FALSE(m->pushEventStrokeEnd());
  EXPECT_EQ(m->getCurLength(), len);
  EXPECT_EQ(m->getEventCnt(), events);

  // Nor after a stroke has ended.
  ASSERT_TRUE(m->pushEventStrokeBegin(st, pl5, 2, false, 0, 0, 0));
  ASSERT_TRUE(m->pushEventStrokeEnd());
  const uint32_t ended = m->getCurLength();
  // Once a stroke has ended it is closed, so a further add or end fails and writes nothing.
  EXPECT_FALSE(m->pushEventStrokeAdd(1, 2, 3));
  EXPECT_FALSE(m->pushEventStrokeEnd());
  EXPECT_EQ(m->getCurLength(), ended);
}

TEST(EventStrokeWriters, ABeginWhileAStrokeIsOpenEndsThatStrokeFirst) {
  const SEvAllState st = AllStates();
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t start = m->getCurLength();
  const uint32_t events = m->getEventCnt();
  ASSERT_TRUE(m->pushEventStrokeBegin(st, pl5, 2, false, 1, 1, 1));
  ASSERT_TRUE(m->pushEventStrokeAdd(2, 2, 1));
  // This begin first closes the open stroke with its two points, then opens a new one, so two
  // events are committed and no point is lost.
  ASSERT_TRUE(m->pushEventStrokeBegin(st, pl5, 3, false, 5, 5, 1));
  ASSERT_TRUE(m->pushEventStrokeEnd());

  EXPECT_EQ(Kinds(*m, start, m->getCurLength()),
            (std::vector<std::string>{"0,8", "80,0", "18,2", "0,8", "80,0", "18,1"}));
  EXPECT_EQ(m->getEventCnt(), events + 2);
  EXPECT_EQ(RecordedPoints(*m, start, m->getCurLength()),
            (std::vector<SStrokeData>{{1, 1, 1}, {2, 2, 1}, {5, 5, 1}}));
}

TEST(EventStrokeWriters, NothingIsWrittenWhileNotRecording) {
  const SEvAllState st = AllStates();
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  // The start writes states first, so it answers false; the points have
  // nothing to answer for.
  EXPECT_FALSE(m.pushEventStrokeBegin(st, pl5, 2, false, 0, 0, 0));
  EXPECT_TRUE(m.pushEventStrokeAdd(1, 1, 1));
  EXPECT_TRUE(m.pushEventStrokeEnd());
  EXPECT_FALSE(m.isStroking());
  // Neither the states nor the points reach the stream, and no stroke is left open.
  EXPECT_EQ(m.getCurLength(), 0u);
  EXPECT_EQ(m.getEventCnt(), 0u);
}

TEST(EventStrokeWriters, AStrokeUndoneWithItsEventLeavesNoStates) {
  // The stroke's states go with it, so the next stroke writes them again.
  const SEvAllState st = AllStates();
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  // Commits an event ahead of the stroke, so the undo below takes back only the stroke's event.
  ASSERT_TRUE(m.commitEvent());
  const uint32_t start = m.getCurLength();
  ASSERT_TRUE(m.pushEventStrokeBegin(st, pl5, 2, false, 0, 0, 0));
  ASSERT_TRUE(m.pushEventStrokeEnd());
  const std::vector<uint8_t> first = StreamBytes(m, start, m.getCurLength());
  ASSERT_TRUE(m.undoEvent());
  ASSERT_TRUE(m.pushEventStrokeBegin(st, pl5, 2, false, 0, 0, 0));
  ASSERT_TRUE(m.pushEventStrokeEnd());
  // Identical bytes show that the replayed stroke wrote every state again, in the same place.
  EXPECT_EQ(StreamBytes(m, start, m.getCurLength()), first);
}

}  // namespace
}  // namespace event_stroke_writers_test
