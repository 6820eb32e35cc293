/*
 * Tests CEventMngr's handling of raw event data: loading it from a stream, limiting the play
 * range, trimming the buffer, and going back to recording from the point playback reached.
 * loadData reads whole units into the manager's segments and sets the current length, the top
 * event position and the event count. setupPlayPos cuts those to a position inside what was
 * written. startRecordingContinue drops the record after the last played event and switches to
 * recording. CountingStream counts reads, and Pattern gives bytes whose misplacement would show in
 * a comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fakeEventPlayers.h"
#include "main/events/eventMngr.h"
#include "main/raster/vclStream.h"
#include "main/system/bugCheck.h"
#include "support/eventPackets.h"

namespace {

using testsupport::FakeEventPlayers;
using testsupport::LoadRecord;
using testsupport::PlayRecord;
using testsupport::StreamBytes;

// A memory stream that counts its reads.
class CountingStream : public TMemoryStream {
 public:
  // Counts each call before handing it to TMemoryStream, so a test can check how many reads a load
  // made.
  int64_t Read(void* buffer, int64_t count) override {
    ++reads;
    return TMemoryStream::Read(buffer, count);
  }
  int32_t reads = 0;
};

// Byte i is i * 7 + 3, wrapped to eight bits, so neighbouring bytes differ.
std::vector<uint8_t> Pattern(uint32_t n) {
  std::vector<uint8_t> b(n);
  for (uint32_t i = 0; i < n; ++i)
    b[i] = uint8_t(i * 7 + 3);
  return b;
}

// ---- Loading ------------------------------------------------------------------

TEST(EventPlayPos, LoadDataFillsTheStreamAndSetsThePlayRange) {
  constexpr uint32_t kUnit = 256;
  CEventMngr m(nullptr, 1 << 20, kUnit);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  m.curStatus = esRecording;
  // Play positions are set to non-zero values so the test shows that loadData resets them to 0.
  m.playTopPos = m.playEventTop = m.playEventCnt = 5;
  const std::vector<uint8_t> data = Pattern(2 * kUnit);
  CountingStream s;
  ASSERT_EQ(s.Write(data.data(), int64_t(data.size())), int64_t(data.size()));
  ASSERT_TRUE(s.SetPosition(0));
  // Two units take two reads, one per unit. The length and the top position both become 512 and
  // the count becomes 7.
  EXPECT_EQ(m.loadData(s, 2 * kUnit, 7), 2 * kUnit);
  EXPECT_EQ(s.reads, 2);
  EXPECT_EQ(m.getStatus(), esNothing);
  EXPECT_EQ(m.getCurLength(), 2 * kUnit);
  EXPECT_EQ(m.getTopEventPos(), 2 * kUnit);
  EXPECT_EQ(m.getEventCnt(), 7u);
  EXPECT_EQ(m.getDataSegCount(), 2u);
  EXPECT_EQ(m.playTopPos, 0u);
  EXPECT_EQ(m.playEventTop, 0u);
  EXPECT_EQ(m.playEventCnt, 0u);
  EXPECT_EQ(StreamBytes(m, 0, 2 * kUnit), data);
}

// Loading zero bytes gives an empty stream. It still keeps the event count of 3 and leaves the
// manager active.
TEST(EventPlayPos, LoadingNothingGivesAnEmptyStreamOfTheCount) {
  CEventMngr m(nullptr, 1 << 20, 256);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  TMemoryStream s;
  EXPECT_EQ(m.loadData(s, 0, 3), 0u);
  EXPECT_EQ(m.getCurLength(), 0u);
  EXPECT_EQ(m.getEventCnt(), 3u);
  EXPECT_TRUE(m.isActive());
}

TEST(EventPlayPos, AShortStreamReturnsWhatCameWithoutAPlayRange) {
  constexpr uint32_t kUnit = 256;
  CEventMngr m(nullptr, 1 << 20, kUnit);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  const std::vector<uint8_t> data = Pattern(kUnit + 10);
  TMemoryStream s;
  ASSERT_EQ(s.Write(data.data(), int64_t(data.size())), int64_t(data.size()));
  ASSERT_TRUE(s.SetPosition(0));
  // Asked for three units from a stream of 266 bytes, loadData takes only the one whole unit, 256
  // bytes. Then it sets no top position and no event count.
  EXPECT_EQ(m.loadData(s, 3 * kUnit, 4), kUnit);
  EXPECT_EQ(m.getCurLength(), kUnit);
  EXPECT_EQ(m.getTopEventPos(), 0u);
  EXPECT_EQ(m.getEventCnt(), 0u);
}

// restart fails without start and with a unit of 0. Likewise, loadData on a manager that was never
// started returns 0.
TEST(EventPlayPos, RestartNeedsAnInitialisedRecorderWithARing) {
  CEventMngr noRing(nullptr, 1 << 20, 256);
  EXPECT_FALSE(noRing.restart());
  CEventMngr noUnit(nullptr, 1 << 20, 0);
  EXPECT_FALSE(noUnit.restart());
  TMemoryStream s;
  EXPECT_EQ(noRing.loadData(s, 0, 0), 0u);

  CEventMngr m(nullptr, 1 << 20, 256);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  m.curStatus = esRecording;
  ASSERT_TRUE(m.writeEvent(4, 1, "abcd", 4));
  m.evEnbStat.include(enbAppStat);
  // A restart after recording empties the length, the count, the flags and the undo, and leaves
  // one segment.
  EXPECT_TRUE(m.restart());
  EXPECT_EQ(m.getStatus(), esNothing);
  EXPECT_EQ(m.getCurLength(), 0u);
  EXPECT_EQ(m.getEventCnt(), 0u);
  EXPECT_EQ(m.getSegmentCount(), 1u);
  EXPECT_TRUE(m.evEnbStat.empty());
  EXPECT_EQ(m.getUndoCnt(), 0);
}

int gBugs = 0;
void CountBug(const char*, const char*, int) {
  ++gBugs;
}

TEST(EventPlayPos, APlayRangeNeverReachesPastTheBytesWritten) {
  CEventMngr m(nullptr, 1 << 20, 256);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  ASSERT_EQ(m.writeDataEx(Pattern(100).data(), 100), 100u);
  // A position within the 100 bytes written sets both the length and the top position to it.
  m.setupPlayPos(60, 2);
  EXPECT_EQ(m.getCurLength(), 60u);
  EXPECT_EQ(m.getTopEventPos(), 60u);
  // The bug handler is swapped for a counter and then restored, so other tests keep the previous
  // one.
  const platform::BugHandler previous = platform::SetBugHandler(&CountBug);
  gBugs = 0;
  m.setupPlayPos(1000, 2);
  platform::SetBugHandler(previous);
  // Only debug builds report the bug; a release build recovers silently.
#ifdef NDEBUG
  EXPECT_EQ(gBugs, 0);
#else
  EXPECT_EQ(gBugs, 1);
#endif
  // The out-of-range call leaves the range at 60.
  EXPECT_EQ(m.getCurLength(), 60u);
}

// ---- Resuming -----------------------------------------------------------------

TEST(EventPlayPos, StoppedAfterTenOfFiftyEventsRecordingGoesOnAfterTheTenth) {
  constexpr uint32_t kUnit = 256;
  // Fifty events: the creation, 48 layer events and the end.
  PlayRecord r;
  r.creation();
  for (int i = 1; i < 49; ++i)
    r.layerEvent();
  r.fin();
  ASSERT_EQ(r.events, 50u);
  CEventMngr m(nullptr, 1 << 20, kUnit);
  FakeEventPlayers players(m);
  m.updateStrokeMngr(&players);  // only compared with null
  LoadRecord(m, r);
  ASSERT_EQ(m.startPlaying(), ersOK);
  // The start plays the creation and nine steps follow, so ten of fifty events have played: 20
  // percent.
  for (int i = 1; i < 10; ++i)
    ASSERT_EQ(m.playEventSingle(), epsContinue);
  EXPECT_EQ(m.playEventCnt, 10u);
  EXPECT_FLOAT_EQ(m.getPlayProgress(), 20.0f);
  const uint32_t segmentsBefore = m.getSegmentCount();
  // There must be more segments than the tenth event needs, or the trim below would show nothing.
  ASSERT_GT(segmentsBefore, r.ends[9] / kUnit + 1);

  ASSERT_TRUE(m.startRecordingContinue(false));
  EXPECT_EQ(m.getStatus(), esRecording);
  EXPECT_EQ(m.getCurLength(), r.ends[9]);
  EXPECT_EQ(m.getTopEventPos(), r.ends[9]);
  EXPECT_EQ(m.getEventCnt(), 10u);
  // Segments are kept up to the one holding r.ends[9], the end of the tenth event. The limit
  // becomes that count times the unit.
  EXPECT_EQ(m.getSegmentCount(), r.ends[9] / kUnit + 1);
  EXPECT_EQ(m.getLimitLen(), m.getSegmentCount() * kUnit);
  EXPECT_TRUE(m.evEnbStat.empty());
  EXPECT_TRUE(m.fileLoaded);
  EXPECT_EQ(players.resets, 1);
  EXPECT_EQ(players.freed, 1);
  EXPECT_FALSE(m.shrinkBuffer());

  // The next event is recorded after the tenth and can be undone.
  ASSERT_TRUE(m.writeEvent(4, 2, "wxyz", 4));
  EXPECT_EQ(m.getEventCnt(), 11u);
  EXPECT_EQ(testsupport::Kinds(m, r.ends[9], m.getCurLength()),
            (std::vector<std::string>{"4,2"}));
  EXPECT_TRUE(m.undoEvent());
  EXPECT_EQ(m.getCurLength(), r.ends[9]);
}

TEST(EventPlayPos, AfterTheEndPlayedTheEndEventMakesWayForNewEvents) {
  PlayRecord r;
  r.creation().layerEvent().fin();
  CEventMngr m(nullptr, 1 << 20, 65536);
  FakeEventPlayers players(m);
  LoadRecord(m, r);
  ASSERT_EQ(m.startPlaying(), ersOK);
  ASSERT_EQ(m.playEventSingle(), epsContinue);
  // The second step plays the end event, which leaves the status at esEnd.
  ASSERT_EQ(m.playEventSingle(), epsEnd);
  ASSERT_EQ(m.getStatus(), esEnd);
  EXPECT_EQ(players.resets, 0);  // no stroke manager

  ASSERT_TRUE(m.startRecordingContinue(false));
  EXPECT_EQ(m.getStatus(), esRecording);
  // Resuming drops the end event, so the length is r.ends[1] and two events remain.
  EXPECT_EQ(m.getCurLength(), r.ends[1]);
  EXPECT_EQ(m.getEventCnt(), 2u);
  ASSERT_TRUE(m.writeEvent(4, 3, "0123", 4));
  // The new 4,3 packet follows the replayed packets directly: nothing from the dropped end event
  // lies between them.
  EXPECT_EQ(testsupport::Kinds(m, 0, m.getCurLength()),
            (std::vector<std::string>{"0,0", "0,12", "2,8", "0,8", "4,1", "4,3"}));
  EXPECT_EQ(m.getEventCnt(), 3u);
}

TEST(EventPlayPos, ALoadedRecordNeverPlayedRecordsOnAfterItsEvents) {
  PlayRecord r;
  r.creation().layerEvent();
  CEventMngr m(nullptr, 1 << 20, 65536);
  LoadRecord(m, r);
  // Without playback, resuming is refused unless its argument is true. Then recording goes on
  // after every loaded event.
  EXPECT_FALSE(m.startRecordingContinue(false));
  EXPECT_EQ(m.getStatus(), esNothing);
  ASSERT_TRUE(m.startRecordingContinue(true));
  EXPECT_EQ(m.getStatus(), esRecording);
  EXPECT_EQ(m.getCurLength(), r.size());
  EXPECT_EQ(m.getEventCnt(), 2u);
  // Once recording, a further resume is refused.
  EXPECT_FALSE(m.startRecordingContinue(true));
}

TEST(EventPlayPos, ShrinkKeepsTheSegmentHoldingTheEnd) {
  constexpr uint32_t kUnit = 64;
  CEventMngr m(nullptr, 1 << 20, kUnit);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  ASSERT_EQ(m.writeDataEx(Pattern(5 * kUnit).data(), 5 * kUnit), 5 * kUnit);
  // At exactly 64 bytes the position is the first byte of the second segment. Shrinking keeps 64 /
  // 64 + 1 = 2 segments, and a second shrink finds nothing to free.
  m.setupPlayPos(kUnit, 0);  // exactly one segment's worth
  EXPECT_TRUE(m.shrinkBuffer());
  EXPECT_EQ(m.getSegmentCount(), 2u);
  EXPECT_EQ(m.getLimitLen(), 2 * kUnit);
  EXPECT_FALSE(m.shrinkBuffer());
  EXPECT_EQ(StreamBytes(m, 0, kUnit), std::vector<uint8_t>(Pattern(kUnit)));
}

}  // namespace
