/*
 * Tests CEventMngr's playback of a recorded event stream. startPlaying checks the whole stream
 * first, then plays the creation event and counts it. Each playEventSingle plays one more event,
 * or one stroke point when the wait flag was set at the stroke's start. playStrokeToEnd finishes
 * an open stroke. FakeEventPlayers stands in for the drawing players: it logs each packet, stroke
 * start and point batch, counts the points drawn, and can be told to fail on chosen packets. The
 * last tests cover progress, file version extensions, the recorded version and the start status
 * texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakeEventPlayers.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/events/runMode.h"
#include "main/raster/warning.h"
#include "main/system/bugCheck.h"

namespace event_play_test {
namespace {

using testsupport::FakeEventPlayers;
using testsupport::LoadRecord;
using testsupport::PlayRecord;

constexpr uint32_t kUnit = 65536;

// A manager with fake players attached and the given record loaded, ready for startPlaying.
struct Player {
  CEventMngr m{nullptr, 1 << 20, kUnit};
  FakeEventPlayers players{m};

  explicit Player(const PlayRecord& r) { LoadRecord(m, r); }

  // Steps until the end or an error; the points each step drew.
  std::vector<int32_t> stepAll(eEvPlayStat& last, int32_t limit = 1000) {
    // Steps until the end, an error or limit steps. Each entry holds how many points that step
    // drew.
    std::vector<int32_t> drawn;
    for (int32_t i = 0; i < limit; ++i) {
      const int32_t before = players.pointsDrawn;
      last = m.playEventSingle();
      drawn.push_back(players.pointsDrawn - before);
      if (last == epsEnd || last == epsError) break;
    }
    return drawn;
  }
};

TEST(EventPlay, ARecorderWithoutPlayersHoldsNoPlayObjects) {
  CEventMngr mngr(nullptr, 1 << 20, 65536);
  // Recording with no players attached creates none of the play objects, so each getter returns
  // null.
  ASSERT_TRUE(mngr.startRecording(nullptr, nullptr, 8, 8));
  const uint32_t length = mngr.getCurLength();
  EXPECT_EQ(mngr.getStatus(), esRecording);
  EXPECT_EQ(mngr.getCurLength(), length);
  EXPECT_EQ(mngr.getPlayPenShapeObj(), nullptr);
  EXPECT_EQ(mngr.getPlayStroke(), nullptr);
  EXPECT_EQ(mngr.getPlayPenRender(), nullptr);
  EXPECT_EQ(mngr.getPlayPenRender5(), nullptr);
  EXPECT_EQ(mngr.getPlayToneMngr(), nullptr);
}

TEST(EventPlay, PlayingFollowsTheStatus) {
  CEventMngr mngr(nullptr, 1 << 20, 65536);
  EXPECT_FALSE(mngr.isPlaying());
  // isPlaying depends only on curStatus, and no recording is allowed while it is set.
  mngr.curStatus = esPlaying;
  EXPECT_TRUE(mngr.isPlaying());
  EXPECT_FALSE(mngr.canRecord());
}

// ---- Starting ------------------------------------------------------------------

TEST(EventPlayStart, PlaysTheCreationAndCountsItAsTheFirstEvent) {
  PlayRecord r;
  r.creation().layerEvent().fin();
  Player p(r);
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  EXPECT_TRUE(p.m.isPlaying());
  EXPECT_TRUE(p.m.evEnbStat.contains(enbPlaying));
  EXPECT_FALSE(p.m.fileProtected);
  EXPECT_EQ(p.players.created, 1);
  EXPECT_GE(p.players.cachesCleared, 1);
  // The creation's three packets play within startPlaying. The count is then 1 and both play
  // positions sit at the end of the first event.
  EXPECT_EQ(p.players.log, (std::vector<std::string>{"pkt 0,0", "pkt 0,12", "pkt 2,8"}));
  EXPECT_EQ(p.m.playEventCnt, 1u);
  EXPECT_EQ(p.m.playTopPos, r.ends[0]);
  EXPECT_EQ(p.m.playEventTop, r.ends[0]);
  EXPECT_EQ(p.m.getRing().getTopValue(), 0u);
}

TEST(EventPlayStart, RefusesWhatItCannotPlay) {
  struct Case {
    const char* name;
    PlayRecord record;
    eEvStartStat expected;
  };
  std::vector<Case> cases;
  // Cases that are refused before anything plays. An invalid group is found anywhere in the
  // stream, even after the end, because the whole stream is checked first.
  cases.push_back({"first event not a creation", PlayRecord().layerEvent().creation().fin(),
                   ersErrOther});
  {
    PlayRecord r;
    r.packet(0, 0).packet(2, 0).commit().fin();
    cases.push_back({"plain creation (2, 0)", r, ersOK});
  }
  cases.push_back({"only the end", PlayRecord().fin(), ersErrOther});
  cases.push_back({"empty stream", PlayRecord(), ersErrQuery});
  {
    PlayRecord r;
    r.raw({3, 0}).creation().layerEvent().fin();
    cases.push_back({"invalid group first", r, ersErrQuery});
  }
  {
    PlayRecord r;
    r.creation().layerEvent().raw({3, 0}).fin();
    cases.push_back({"invalid group in the middle", r, ersErrQuery});
  }
  {
    PlayRecord r;
    r.creation().layerEvent().fin().raw({255, 255});
    cases.push_back({"invalid group last", r, ersErrQuery});
  }
  {
    PlayRecord r;
    r.creation().layerEvent().raw({2, 200}).fin();
    cases.push_back({"invalid code of a valid group", r, ersErrQuery});
  }
  {
    PlayRecord r;
    r.creation().fin().raw({4, 1, 0});
    cases.push_back({"last packet cut short", r, ersErrQuery});
  }
  {
    PlayRecord r;
    r.creation().raw({1, 0, 0xFF, 0xFF, 0, 0}).fin();
    cases.push_back({"length field past the end", r, ersErrQuery});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WarningCollector warnings;
    Player p(c.record);
    EXPECT_EQ(p.m.startPlaying(), c.expected);
    // A refusal plays nothing, leaves the positions at 0 and the status at esNothing, and frees
    // every object it created.
    if (c.expected != ersOK) {
      EXPECT_TRUE(p.players.log.empty());
      EXPECT_EQ(p.m.playTopPos, 0u);
      EXPECT_EQ(p.m.getStatus(), esNothing);
      EXPECT_EQ(p.players.freed, p.players.created);
    }
  }
}

TEST(EventPlayStart, AnInvalidGroupWarnsWhereItIsAndNothingPlays) {
  PlayRecord r;
  r.creation().layerEvent();
  // bad is the offset where the invalid group is written. The expected message names offsets
  // counted from it.
  const uint32_t bad = r.size();
  r.raw({3, 7}).fin();
  {
    WarningCollector warnings;
    Player p(r);
    EXPECT_EQ(p.m.startPlaying(), ersErrQuery);
    EXPECT_TRUE(p.players.log.empty());
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "unknown packet at 0x%x(0x3,0x7)\rlast code at 0x%x(0x4,0x1)", bad + 2, bad);
    EXPECT_EQ(warnings.messages(),
              (std::vector<std::string>{expected, "イベントパケットが不正です"}));
  }
  // In the render and viewer modes the same stream is refused again, but with fewer warnings.
  for (RunMode mode : {RunMode::kRender, RunMode::kViewer}) {
    ScopedRunMode run(mode);
    WarningCollector warnings;
    Player p(r);
    EXPECT_EQ(p.m.startPlaying(), ersErrQuery);
    // Headless, only the walk's own warning goes out.
    EXPECT_EQ(warnings.count(), 1);
  }
}

TEST(EventPlayStart, NeedsPlayersTheirObjectsAndALoadedStream) {
  PlayRecord r;
  r.creation().fin();
  {
    Player p(r);
    // With the players detached, starting fails. They are attached again so the players are back
    // in place when the block ends.
    p.m.detachPlayers(p.players);
    EXPECT_EQ(p.m.startPlaying(), ersErrOther);
    p.m.attachPlayers(p.players);
  }
  {
    Player p(r);
    // When the players cannot create their objects, starting fails: nothing is logged, and the one
    // object is freed.
    p.players.createOk = false;
    EXPECT_EQ(p.m.startPlaying(), ersErrOther);
    EXPECT_EQ(p.m.getStatus(), esNothing);
    EXPECT_EQ(p.players.freed, 1);
    EXPECT_TRUE(p.players.log.empty());
  }
  {
    Player p(r);
    ASSERT_EQ(p.m.startPlaying(), ersOK);
    // Already playing: a second start would replay onto the same document.
    EXPECT_EQ(p.m.startPlaying(), ersErrOther);
    EXPECT_EQ(p.m.playEventCnt, 1u);
  }
  {
    CEventMngr m(nullptr, 1 << 20, kUnit);
    FakeEventPlayers players(m);
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    m.curStatus = esRecording;
    // A recording manager refuses to play and stays in esRecording.
    EXPECT_EQ(m.startPlaying(), ersErrOther);
    EXPECT_EQ(m.getStatus(), esRecording);
  }
}

TEST(EventPlayStart, AFailedCreationLetsNoStepFollow) {
  PlayRecord r;
  r.creation().layerEvent().fin();
  Player p(r);
  // The creation's 2,8 packet is made to fail. The start is refused, enbPlaying stays clear, and a
  // later step returns epsError.
  p.players.failing.insert({2, 8});
  EXPECT_EQ(p.m.startPlaying(), ersErrOther);
  EXPECT_FALSE(p.m.evEnbStat.contains(enbPlaying));
  EXPECT_EQ(p.m.playEventSingle(), epsError);
  EXPECT_EQ(p.players.log.back(), "pkt 2,8");
}

TEST(EventPlayStart, AProtectedRecordPlaysExceptInTheRenderMode) {
  PlayRecord r;
  // A creation flag of 0x8000 marks the record as protected. It plays normally and in the viewer,
  // but the render mode refuses it, with no warning. A flag of 0x0001 plays even there.
  r.creation(0x8000).layerEvent().fin();
  {
    Player p(r);
    ASSERT_EQ(p.m.startPlaying(), ersOK);
    EXPECT_TRUE(p.m.fileProtected);
  }
  {
    ScopedRunMode run(RunMode::kViewer);
    Player p(r);
    ASSERT_EQ(p.m.startPlaying(), ersOK);
    EXPECT_TRUE(p.m.fileProtected);
  }
  {
    ScopedRunMode run(RunMode::kRender);
    WarningCollector warnings;
    Player p(r);
    EXPECT_EQ(p.m.startPlaying(), ersErrProtected);
    EXPECT_TRUE(p.players.log.empty());
    EXPECT_EQ(p.m.getStatus(), esNothing);
    EXPECT_EQ(warnings.count(), 0);
  }
  {
    ScopedRunMode run(RunMode::kRender);
    Player p(PlayRecord().creation(0x0001).layerEvent().fin());
    EXPECT_EQ(p.m.startPlaying(), ersOK);
  }
}

// ---- Stepping -----------------------------------------------------------------

TEST(EventPlayStep, EventsPlayOneAStepUpToTheEnd) {
  PlayRecord r;
  r.creation().layerEvent(1).layerEvent(2).fin();
  Player p(r);
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  // After the start, one of four events has played (creation, two layer events, end), which is 25
  // percent.
  EXPECT_FLOAT_EQ(p.m.getPlayProgress(), 25.0f);
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  EXPECT_EQ(p.m.playEventHdr, (SEventHdr{4, 1}));
  EXPECT_EQ(p.m.playTopPos, r.ends[1]);
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  // The third step plays the end event: 4 of 4 events, 100 percent, status esEnd. Any step after
  // that returns epsError.
  EXPECT_EQ(p.m.playEventSingle(), epsEnd);
  EXPECT_EQ(p.m.getStatus(), esEnd);
  EXPECT_FALSE(p.m.getPlayCursor().has(enbPlayEnding));
  EXPECT_EQ(p.m.playEventCnt, 4u);
  EXPECT_FLOAT_EQ(p.m.getPlayProgress(), 100.0f);
  EXPECT_EQ(p.m.playEventSingle(), epsError);
}

// A 40-point stroke: (17, 16), (17, 16), (18, 8).
TEST(EventPlayStep, WithTheWaitFlagAStrokeDrawsOnePointAStep) {
  PlayRecord r;
  r.creation().stroke({16, 16, 8}).layerEvent().fin();
  Player p(r);
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  p.m.setPlayWait(true);
  eEvPlayStat last = epsContinue;
  std::vector<int32_t> drawn;
  // Stops once the stroke is closed, so the layer event after the stroke stays unplayed.
  while (drawn.size() < 100) {
    const int32_t before = p.players.pointsDrawn;
    last = p.m.playEventSingle();
    drawn.push_back(p.players.pointsDrawn - before);
    if (last != epsContinue || !p.m.getPlayCursor().has(enbPlayStroke)) break;
  }
  EXPECT_EQ(last, epsContinue);
  // The start step draws the first point, each later step one more.
  EXPECT_EQ(drawn, std::vector<int32_t>(40, 1));
  // After the stroke, two events have played. The play positions are at the stroke's end, and the
  // ring top is at the creation's end.
  EXPECT_EQ(p.m.playEventCnt, 2u);
  EXPECT_EQ(p.m.playTopPos, r.ends[1]);
  EXPECT_EQ(p.m.playEventTop, r.ends[1]);
  EXPECT_EQ(p.m.getRing().getTopValue(), r.ends[0]);
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  EXPECT_EQ(p.m.playEventHdr, (SEventHdr{4, 1}));
}

TEST(EventPlayStep, WithoutTheWaitFlagOneStepPlaysTheWholeStroke) {
  PlayRecord r;
  r.creation().stroke({16, 16, 8}).fin();
  Player p(r);
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  eEvPlayStat last;
  // One step draws all 40 points and the next plays the end, which draws none. That makes three
  // events.
  EXPECT_EQ(p.stepAll(last), (std::vector<int32_t>{40, 0}));
  EXPECT_EQ(last, epsEnd);
  EXPECT_EQ(p.m.playEventCnt, 3u);
  EXPECT_EQ(p.players.log,
            (std::vector<std::string>{"pkt 0,0", "pkt 0,12", "pkt 2,8", "pkt 0,12", "start 80,0 v5",
                                      "points 17,16", "points 17,16", "points 18,8", "end",
                                      "pkt 2,255"}));
}

TEST(EventPlayStep, TheWaitFlagCountsFromTheStrokeStart) {
  // The window sets the flag before every step; a stroke keeps what it began with.
  PlayRecord r;
  // Packets of 16 and 3 give 19 points. The first step under wait draws 1. Clearing the flag still
  // lets only one more point through, because the stroke keeps the flag it began with.
  r.creation().stroke({16, 3}).fin();
  Player p(r);
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  p.m.setPlayWait(true);
  ASSERT_EQ(p.m.playEventSingle(), epsContinue);
  p.m.setPlayWait(false);
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  EXPECT_EQ(p.players.pointsDrawn, 2);
  // Finishing the stroke at once.
  EXPECT_EQ(p.m.playStrokeToEnd(), epsContinue);
  EXPECT_EQ(p.players.pointsDrawn, 19);
  EXPECT_FALSE(p.m.getPlayCursor().has(enbPlayStroke));
  EXPECT_EQ(p.m.playEventCnt, 2u);
  EXPECT_EQ(p.m.playStrokeToEnd(), epsContinue);
  EXPECT_EQ(p.m.playEventSingle(), epsEnd);
}

TEST(EventPlayStep, ALastPacketOfOnePointEndsTheStrokeInItsStep) {
  PlayRecord r;
  r.creation().stroke({1}).fin();
  Player p(r);
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  p.m.setPlayWait(true);
  // The only packet holds one point, so the step that draws it also closes the stroke.
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  EXPECT_FALSE(p.m.getPlayCursor().has(enbPlayStroke));
  EXPECT_EQ(p.m.playEventCnt, 2u);
}

TEST(EventPlayStep, PausedStepsPlayNothing) {
  PlayRecord r;
  r.creation().layerEvent().fin();
  Player p(r);
  EXPECT_FALSE(p.m.isPlayPaused());
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  p.m.setPlayPause(true);
  EXPECT_TRUE(p.m.isPlayPaused());
  // A paused step returns epsWait and plays nothing, so the count stays at 1.
  EXPECT_EQ(p.m.playEventSingle(), epsWait);
  EXPECT_EQ(p.m.playEventCnt, 1u);
  p.m.setPlayPause(false);
  EXPECT_FALSE(p.m.isPlayPaused());
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
}

TEST(EventPlayStep, PointPacketsOutsideOneToSixteenFail) {
  for (uint8_t count : {uint8_t(0), uint8_t(17)}) {
    for (uint8_t group : {uint8_t(17), uint8_t(18)}) {
      SCOPED_TRACE(std::to_string(group) + "," + std::to_string(count));
      PlayRecord r;
      r.creation().packet(80, 0);
      const uint32_t bad = r.size();
      // A point packet must hold 1 to 16 points. A count of 0 or 17 stops the step at that
      // packet's offset, after the stroke start has been logged and before any point is drawn.
      r.packet(group, count).packet(18, 1).commit().fin();
      Player p(r);
      ASSERT_EQ(p.m.startPlaying(), ersOK);
      EXPECT_EQ(p.m.playEventSingle(), epsError);
      EXPECT_EQ(p.m.playTopPos, bad);
      EXPECT_EQ(p.players.pointsDrawn, 0);
      EXPECT_EQ(p.players.log.back(), "start 80,0 v5");
    }
  }
}

TEST(EventPlayStep, EveryStartGroupGivesItsVersionAndKind) {
  struct Case {
    uint8_t group;
    const char* logged;
  };
  // Each start group gives a stroke version and tells whether the stroke is a figure.
  const Case cases[] = {
      {16, "start 16,0 v0"},        {21, "start 21,0 v1"},        {23, "start 23,0 v2"},
      {48, "start 48,0 v4"},        {80, "start 80,0 v5"},        {20, "start 20,0 v0 figure"},
      {22, "start 22,0 v1 figure"}, {24, "start 24,0 v2 figure"}, {49, "start 49,0 v4 figure"},
      {81, "start 81,0 v5 figure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    PlayRecord r;
    r.creation().stroke({2}, c.group).layerEvent().fin();
    Player p(r);
    ASSERT_EQ(p.m.startPlaying(), ersOK);
    // The log is cleared so that the start is the second of the three entries this step logs.
    p.players.log.clear();
    p.m.setPlayWait(true);
    ASSERT_EQ(p.m.playEventSingle(), epsContinue);
    ASSERT_EQ(p.players.log.size(), 3u);
    EXPECT_EQ(p.players.log[1], c.logged);
    const bool figure = std::string(c.logged).ends_with("figure");
    EXPECT_EQ(p.m.getPlayCursor().has(enbPlayShape), figure);
    // The fake's stroke end clears the figure flag, as the stroke players'
    // does; a step that finds it still set restores the figure settings.
    p.players.figureOnDraw = true;
    ASSERT_EQ(p.m.playEventSingle(), epsContinue);
    ASSERT_EQ(p.m.playEventSingle(), epsContinue);
    // The stroke end cleared the figure flag, so nothing was restored.
    EXPECT_EQ(p.players.restored, 0);
    EXPECT_FALSE(p.m.getPlayCursor().has(enbPlayShape));
  }
}

TEST(EventPlayStep, AFigureFlagLeftAfterAStrokeIsRestoredOnce) {
  PlayRecord r;
  r.creation().layerEvent().fin();
  Player p(r);
  // The document's creation leaves the figure flag set.
  p.players.leaveFigure = true;
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  p.players.leaveFigure = false;
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  EXPECT_EQ(p.players.restored, 1);
  EXPECT_FALSE(p.m.getPlayCursor().has(enbPlayShape));
}

TEST(EventPlayStep, PointsWithoutAStartOpenAStrokeOfTheActiveLayer) {
  PlayRecord r;
  // Point packets with no start packet before them.
  r.creation().packet(0, 12).packet(17, 16).packet(18, 4).commit().fin();
  Player p(r);
  p.players.strokeVersion = 4;
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  // The packets of 16 and 4 points draw 20 in one step, under a start of the players' stroke
  // version 4. The start is logged after the three creation packets and the 0,12 packet.
  EXPECT_EQ(p.players.pointsDrawn, 20);
  EXPECT_EQ(p.players.log[4], "start implied v4");
  EXPECT_EQ(p.m.playEventCnt, 2u);
}

TEST(EventPlayStep, AStrokeWithoutItsEndEndsAtTheNextActionAndBothCount) {
  PlayRecord r;
  r.creation().packet(80, 0).packet(17, 16);
  const uint32_t strokeEnd = r.size();
  r.commit().layerEvent().fin();
  {
    Player p(r);
    ASSERT_EQ(p.m.startPlaying(), ersOK);
    // Without wait the step ends the stroke at the state packet's action.
    EXPECT_EQ(p.m.playEventSingle(), epsContinue);
    EXPECT_EQ(p.m.playEventCnt, 3u);
    // The state packets in front of the action stay with the stroke: only
    // the action shows that the stroke had no end.
    EXPECT_EQ(p.m.getRing().getTopValue(), strokeEnd + 2 + 4);
    EXPECT_EQ(p.m.playEventSingle(), epsEnd);
  }
  {
    Player p(r);
    ASSERT_EQ(p.m.startPlaying(), ersOK);
    p.m.setPlayWait(true);
    eEvPlayStat last;
    const std::vector<int32_t> drawn = p.stepAll(last);
    EXPECT_EQ(last, epsEnd);
    // 16 points, then the state packet (the stroke is still open), then
    // the action that ends it, then the end.
    EXPECT_EQ(drawn.size(), 19u);
    EXPECT_EQ(p.m.playEventCnt, 4u);
  }
}

TEST(EventPlayStep, TheEndPacketAfterAnOpenStrokeIsAnEventToo) {
  // In step mode the end packet can arrive inside a stroke step; it must be
  // counted, or resuming the recording could not find and remove it.
  PlayRecord r;
  r.creation().packet(80, 0).packet(17, 2).commit().fin();
  Player p(r);
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  p.m.setPlayWait(true);
  eEvPlayStat last;
  // Three steps: the first point, the second, then the end packet, which is counted as the third
  // event. Resuming then cuts at r.ends[1] and leaves two events.
  EXPECT_EQ(p.stepAll(last).size(), 3u);
  EXPECT_EQ(last, epsEnd);
  EXPECT_EQ(p.m.getStatus(), esEnd);
  EXPECT_EQ(p.m.playEventCnt, 3u);
  EXPECT_TRUE(p.m.startRecordingContinue(false));
  EXPECT_EQ(p.m.getTopEventPos(), r.ends[1]);
  EXPECT_EQ(p.m.getEventCnt(), 2u);
}

TEST(EventPlayStep, AFailingPlayerStopsAtItsPacket) {
  PlayRecord r;
  r.creation().layerEvent(1);
  const uint32_t failing = r.size();
  r.layerEvent(2).fin();
  Player p(r);
  // The second layer event's 4,2 packet is made to fail.
  p.players.failing.insert({4, 2});
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  EXPECT_EQ(p.m.playEventSingle(), epsError);
  // The states in front of the action played; the action did not.
  EXPECT_EQ(p.m.playTopPos, failing + 2 + 4);
  EXPECT_EQ(p.m.playEventCnt, 2u);
  EXPECT_EQ(p.m.getStatus(), esPlaying);
}

TEST(EventPlayStep, AStreamEndingWithoutTheEndPacketFailsTheStepAfterIt) {
  PlayRecord r;
  r.creation().layerEvent();
  Player p(r);
  ASSERT_EQ(p.m.startPlaying(), ersOK);
  EXPECT_EQ(p.m.playEventSingle(), epsContinue);
  // With no end packet, the step after the last event fails at the stream's end.
  EXPECT_EQ(p.m.playEventSingle(), epsError);
  EXPECT_EQ(p.m.playTopPos, r.size());
}

int gBugs = 0;
void CountBug(const char*, const char*, int) {
  ++gBugs;
}

TEST(EventPlayStep, ADrawThatCountsNoPointStopsInsteadOfLooping) {
  PlayRecord r;
  r.creation().stroke({4}).fin();
  const platform::BugHandler previous = platform::SetBugHandler(&CountBug);
  gBugs = 0;
  for (bool wait : {false, true}) {
    Player p(r);
    // The fake's draw counts no points. Each step then gives epsError after the one drawn point
    // instead of looping, with or without wait.
    p.players.drawCounts = false;
    ASSERT_EQ(p.m.startPlaying(), ersOK);
    p.m.setPlayWait(wait);
    EXPECT_EQ(p.m.playEventSingle(), epsError);
    EXPECT_EQ(p.players.pointsDrawn, 1);
  }
  platform::SetBugHandler(previous);
  // Only debug builds report the bug; a release build recovers silently.
#ifdef NDEBUG
  EXPECT_EQ(gBugs, 0);
#else
  // One bug is reported for each wait setting.
  EXPECT_EQ(gBugs, 2);
#endif
}

TEST(EventPlayStep, NothingStepsWithoutPlayback) {
  CEventMngr m(nullptr, 1 << 20, kUnit);
  // With nothing loaded, a step fails and playStrokeToEnd returns epsContinue.
  EXPECT_EQ(m.playEventSingle(), epsError);
  EXPECT_EQ(m.playStrokeToEnd(), epsContinue);
  FakeEventPlayers players(m);
  PlayRecord r;
  r.creation().fin();
  LoadRecord(m, r);
  // A loaded record that was never started gives an error on a step and plays nothing.
  EXPECT_EQ(m.playEventSingle(), epsError);
  EXPECT_TRUE(players.log.empty());
}

// ---- Progress, versions, texts ------------------------------------------------

TEST(EventPlayInfo, ProgressIsZeroWithoutEvents) {
  CEventMngr m(nullptr, 1 << 20, kUnit);
  EXPECT_EQ(m.getPlayProgress(), 0.0f);
  m.playEventCnt = 3;
  // With no events, progress is 0 whatever the played count.
  EXPECT_EQ(m.getPlayProgress(), 0.0f);
}

TEST(EventPlayInfo, TheFileVersionNamesItsExtension) {
  // Versions from 48 up give .qv5, 32 to 47 give .qv4, 16 to 31 give .qv3, and anything lower
  // gives .qvs. The version itself is returned.
  const std::pair<uint8_t, const char*> cases[] = {
      {71, ".qv5"}, {48, ".qv5"}, {47, ".qv4"}, {32, ".qv4"},
      {31, ".qv3"}, {16, ".qv3"}, {15, ".qvs"}, {0, ".qvs"},
  };
  CEventMngr m(nullptr, 1 << 20, kUnit);
  for (const auto& [version, ext] : cases) {
    m.fileVersion = version;
    std::string got = "x";
    EXPECT_EQ(m.getPlayFileVersion(got), version);
    EXPECT_EQ(got, ext) << int(version);
  }
}

TEST(EventPlayInfo, TheRecordedVersionComesFromTheReplayedApplicationState) {
  CEventMngr m(nullptr, 1 << 20, kUnit);
  // Until enbAppStat is set, the version is 200, whatever the cache holds. After that it is major
  // * 100 + minor: 5 * 100 + 400 = 900, then 2 * 100 + 22 = 222.
  EXPECT_EQ(m.getRecordedVersion(), 200);
  SEvStateCache* cache = getStateCache(m);
  ASSERT_NE(cache, nullptr);
  cache->appStat.verMajor = 5;
  cache->appStat.verMinor = 400;
  EXPECT_EQ(m.getRecordedVersion(), 200);
  m.evEnbStat.include(enbAppStat);
  EXPECT_EQ(m.getRecordedVersion(), 900);
  cache->appStat.verMajor = 2;
  cache->appStat.verMinor = 22;
  EXPECT_EQ(m.getRecordedVersion(), 222);
}

TEST(EventPlayInfo, StartStatusTexts) {
  // Each start status maps to its own fixed text.
  const std::pair<eEvStartStat, const char*> cases[] = {
      {ersOK, "イベントファイル再生を開始します"},
      {ersErrOther, "何らかのエラーによりイベント再生の開始に失敗しました"},
      {ersErrFile, "ファイルエラーによりイベント再生の開始に失敗しました"},
      {ersErrQuery, "パケットチェックエラーによりイベント再生の開始に失敗しました"},
      {ersErrVersion, "バージョンエラーによりイベント再生の開始に失敗しました"},
      {ersErrProtected, "保護エラーによりイベント再生の開始に失敗しました"},
  };
  for (const auto& [status, text] : cases) {
    std::string got;
    CEventMngr::GetEventStartStatusText(status, got);
    EXPECT_EQ(got, text);
  }
  std::string got = "stale";
  // A status value with no text replaces the old content with an empty string.
  CEventMngr::GetEventStartStatusText(eEvStartStat(6), got);
  EXPECT_EQ(got, "");
}

}  // namespace
}  // namespace event_play_test
