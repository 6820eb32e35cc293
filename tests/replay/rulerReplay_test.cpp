// A record of ruler edits of every kind replays on a fresh document to the
// same rulers and the same picture, event by event and in step mode; a
// rotation whose ruler is gone stops playback on its packet.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerRecords.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"

namespace ruler_replay_test {
namespace {

using testsupport::CControlReplay;
using testsupport::ReplayPicture;

// The recorded canvas size; the picture check expects the composite to hold kW * kH = 640 * 480 =
// 307200 pixels.
constexpr int32_t kW = 640;
constexpr int32_t kH = 480;

// One ruler as replay must give it back: its base values and its kind's type
// record of the stored (not the editing) values.
struct SRulerState {
  int32_t kind;
  std::string title;
  int32_t dens;
  bool visible;
  // Only the first length bytes that RulerToRecord reports are kept, so the unused tail of the
  // fixed array never takes part in the comparison.
  std::vector<uint8_t> record;
  // The defaulted equality compares all five members, which lets the missing-ruler test compare
  // whole snapshots at once.
  bool operator==(const SRulerState&) const = default;
};

// Takes a snapshot of each ruler in list order. A failed conversion is reported as a non-fatal
// expectation naming the ruler index, and its entry is still appended.
std::vector<SRulerState> Rulers(const TPaper& APaper) {
  std::vector<SRulerState> out;
  for (int32_t i = 0; i < APaper.getRulerCount(); ++i) {
    const TRulerData& r = *APaper.getRulerData(i);
    std::array<uint8_t, kPersRecordSize> record{};
    uint16_t length = 0;
    EXPECT_EQ(RulerToRecord(r, record, length), rrSuccess) << "ruler " << i;
    out.push_back({int32_t(r.FRulerType), r.FTitle, r.FDens, r.FVisible,
                   std::vector<uint8_t>(record.begin(), record.begin() + length)});
  }
  return out;
}

// A linear scan that starts at AFrom and returns the first ruler of AKind, or -1 when there is
// none. Starting at the session's first created ruler skips the rulers that were set up before it.
int32_t IndexOfKind(const TPaper& APaper, TRulerType AKind, int32_t AFrom = 0) {
  for (int32_t i = AFrom; i < APaper.getRulerCount(); ++i)
    if (APaper.getRulerData(i)->FRulerType == AKind) return i;
  return -1;
}

// One entry per ruler kind, in the order the session creates them; the edit, duplicate and remove
// loops each handle one ruler of each kind.
constexpr TRulerType kKinds[] = {typeRulerPersOne,  typeRulerPersTwo,   typeRulerPersThree,
                                 typeRulerParallel, typeRulerRadiation, typeRulerCircle};

// The recording document: a coloured layer over the paper, its initial
// rulers, and every kind of ruler edit.
class CRulerSession {
 public:
  // Builds the recording document step by step and returns false from the first step that fails.
  // It ends by pushing the closing event, whose result becomes the result of Record.
  bool Record() {
    paper_ = TPaper::Create(nullptr);
    if (paper_ == nullptr) return Failed(__LINE__);
    TPaper& p = *paper_;
    TFlowImage& f = p.FlowImage();
    // The file is 640 by 480 at 72, and the creation event is the first one in the stream.
    if (!p.eventEditCreate("/pictures/rulers.qvs", f, kW, kH, 72, false, false))
      return Failed(__LINE__);
    // The rulers a replayed creation sets up.
    p.setInitialtRuler(1);
    if (!p.startPaintModeQR5()) return Failed(__LINE__);
    if (!p.eventLayerAddEx(&f, 1, 300, 200, LM_MUL, 200, 0xC080A0E0u, "", true, true))
      return Failed(__LINE__);
    const sRect area{40, 30, 600, 450};

    // Each kind created and renamed.
    if (!p.eventCreateOnePointPers(area, true) || !p.eventCreateTwoPointPers(area, true) ||
        !p.eventCreateThreePointPers(area, true) || !p.eventCreateParallelRuler(true) ||
        !p.eventCreateRadiantRuler(area, true) || !p.eventCreateCircleRuler(area, true))
      return Failed(__LINE__);
    // The six rulers just created are taken as the last six entries. For example, with k rulers
    // set up beforehand, first is k.
    const int32_t first = p.getRulerCount() - 6;
    // The title is built from the loop index, so each of the six differs and the comparison trace
    // can name them apart.
    for (int32_t i = 0; i < 6; ++i)
      if (!p.eventRulerChangeName(first + i, "定規" + std::to_string(i) + "号", true))
        return Failed(__LINE__);

    // Moved within the list, both ways.
    if (!p.eventRulerMove(first, first + 5, true) || !p.eventRulerMove(first + 4, first + 1, true))
      return Failed(__LINE__);

    // Each kind edited, given a density and hidden.
    for (TRulerType kind : kKinds) {
      // The moves above reordered the list, so each ruler is found by its kind from first on
      // rather than by its position.
      const int32_t i = IndexOfKind(p, kind, first);
      if (i < 0 || !EditRuler(i)) return Failed(__LINE__);
      // The density is derived from the kind's value, so each kind gets a different one; for a
      // kind of value 2 it is 30 + 40 = 70.
      if (!p.eventRulerChangeDens(i, uint8_t(30 + 20 * int32_t(kind)), true))
        return Failed(__LINE__);
      if (!p.eventRulerVisible(i, false, true)) return Failed(__LINE__);
    }
    // This records activation both off and on. The active index left after the later removals is
    // compared on replay.
    if (!p.eventRulerActivate(2, false, true) || !p.eventRulerActivate(3, true, true))
      return Failed(__LINE__);

    // Each kind duplicated and pasted.
    for (TRulerType kind : kKinds) {
      const int32_t i = IndexOfKind(p, kind, first);
      if (i < 0 || !p.eventRulerDuplicate(i, true)) return Failed(__LINE__);
      // The copy is taken from whichever ruler sits at index i once the duplication has run.
      std::unique_ptr<TRulerData> copy = p.getRulerData(i)->CopyRuler();
      copy->setTitle("貼り付け" + std::to_string(int32_t(kind)));
      // For a kind of value 3 this gives density 203, and the visibility test below makes that
      // ruler hidden.
      copy->setDens(uint8_t(200 + kind));
      copy->setVisible(kind % 2 == 0);
      // i % 3 pastes each copy at one of the first three positions, among the rulers that were set
      // up first.
      if (!p.eventPasteNewRuler(i % 3, copy, true)) return Failed(__LINE__);
    }

    // Each kind removed, as the window removes: the active ruler.
    for (TRulerType kind : kKinds) {
      // The search starts at 0 here, so it finds the first ruler of the kind anywhere in the list,
      // which may be one set up at creation.
      const int32_t i = IndexOfKind(p, kind);
      if (i < 0) return Failed(__LINE__);
      // A ruler is removed the way the window removes it: it is first made active, and only if it
      // is not active already.
      if (p.getActiveRulerIndex() != i && !p.eventRulerActivate(i, true, true))
        return Failed(__LINE__);
      if (!p.eventRulerRemove(i, true)) return Failed(__LINE__);
    }
    return p.__getEventMngr()->pushEventFin();
  }

  TPaper& paper() { return *paper_; }
  CEventMngr& recorder() { return *paper_->__getEventMngr(); }
  // Copies the recorder's whole stream; an empty vector means the read came up short.
  std::vector<uint8_t> Stream() {
    CEventMngr& m = recorder();
    std::vector<uint8_t> b(m.getCurLength());
    if (!b.empty() && m.readData(0, b.data(), uint32_t(b.size())) != b.size()) b.clear();
    return b;
  }

 private:
  // Adds a non-fatal failure that carries the source line and returns false, so every step can end
  // with return Failed(__LINE__).
  static bool Failed(int ALine) {
    ADD_FAILURE() << "recording failed at line " << ALine;
    return false;
  }
  // The edits of the ruler's own kind, as the window makes them: the
  // perspective handles and options, the parallel angle, snap way and
  // options, the radiant centre and options, the circle handles and options.
  bool EditRuler(int32_t i) {
    TPaper& p = *paper_;
    TRulerData* ruler = p.getRulerData(i);
    // Each point edit is wrapped in prepareMovePoint and completeMovePoint, in the same order the
    // window uses.
    if (auto* pers = dynamic_cast<TPerspectiveData*>(ruler)) {
      pers->prepareMovePoint();
      if (!p.eventPersMove(i, 0, pecVanishingMove, sFPos{120.5f, 90.25f}, true))
        return Failed(__LINE__);
      pers->completeMovePoint();
      pers->prepareMovePoint();
      // This is a reference to the stored grid, read after the prepare call and before the floor
      // move that changes it.
      const SPersGridData& g = pers->FGridPoint;
      // Each floor point is offset by (+6, -4); a point at (100, 100) goes to (106, 96).
      const auto shifted = [](const SControlPoint& c) {
        return sFPos{c.pos.x + 6.0f, c.pos.y - 4.0f};
      };
      if (!p.eventPersMoveFloor(i, pecFloor2, shifted(g.floorPoint1), shifted(g.floorPoint2),
                                shifted(g.floorPoint3), shifted(g.floorPoint4), true))
        return Failed(__LINE__);
      pers->completeMovePoint();
      pers->prepareMovePoint();
      if (!p.eventPersRot(i, 0.125f, true)) return Failed(__LINE__);
      pers->completeMovePoint();
      // The option window edits the working copies.
      pers->prepareMovePoint();
      pers->FTmpEyeLevel.color = 0xFF102030u;
      pers->FTmpEyeLevel.visible = false;
      // Each vanishing point's lines get a colour that differs by its index v, and the lines of
      // index 1 are hidden.
      for (int32_t v = 0; v < pers->FTmpVanishings.size(); ++v) {
        SVanishingPoint& point = pers->FTmpVanishings[v];
        point.persLine1.color = point.persLine2.color = 0x80400000u + Cardinal(v);
        point.persLine1.visible = point.persLine2.visible = v != 1;
      }
      pers->FTmpGridPoint.floorColor = 0xFF00FF00u;
      pers->FTmpGridPoint.wall1Color = 0xFF0000FFu;
      pers->FTmpGridPoint.wall2Color = 0xFFFF0000u;
      pers->FTmpGridPoint.floorVisible = true;
      pers->FTmpGridPoint.wall1Visible = false;
      pers->FTmpGridPoint.wall2Visible = true;
      return p.eventPersChangeOption(i, true);
    }
    if (auto* par = dynamic_cast<TParallelData*>(ruler)) {
      // The angle is the stored one plus 0.75.
      if (!p.eventParallelRulerEdit(i, par->FRulerData.angle + 0.75f, true))
        return Failed(__LINE__);
      if (!p.eventParallelChangeSnapWay(i, proWay2, true)) return Failed(__LINE__);
      // The working data starts from the stored values, so only colour, space and density differ
      // when the option event commits.
      par->FTmpRulerData = par->FRulerData;
      par->FTmpRulerData.color = 0xFF336699u;
      par->FTmpRulerData.space = 37;
      par->setTmpDens(99);
      return p.eventRulerChangeOption(i, true);
    }
    if (auto* rad = dynamic_cast<TRadiantData*>(ruler)) {
      // prepareMove comes before the centre move, and the option edit afterwards reuses the same
      // working data.
      rad->prepareMove();
      if (!p.eventRadiantRulerMove(i, sFPos{333.0f, 222.5f}, true)) return Failed(__LINE__);
      rad->FTmpRulerData.color = 0xFF996633u;
      rad->FTmpRulerData.space = 15;
      rad->setTmpDens(77);
      return p.eventRulerChangeOption(i, true);
    }
    if (auto* circle = dynamic_cast<TCircleRulerData*>(ruler)) {
      // prepareEdit is called before each of the three circle edits. The edit command is set to
      // the same handle the move event names.
      circle->prepareEdit();
      circle->FEditCommand = cmdTop;
      if (!p.eventCircleRulerEditMove(i, cmdTop, sFSize{0.0f, -12.0f}, true))
        return Failed(__LINE__);
      circle->prepareEdit();
      if (!p.eventCircleRulerEditOpt(i, 0.5f, sFSize{90.0f, 60.0f}, true)) return Failed(__LINE__);
      circle->prepareEdit();
      return p.eventCircleRulerChangeOption(i, 0x00123456u, 0x80, sFSize{80.0f, 70.0f}, true);
    }
    // A kind with no matching branch fails the recording.
    return Failed(__LINE__);
  }

  std::unique_ptr<TPaper> paper_;
};

// The recording is made once per suite and shared by every test through the static session_. It is
// deleted in TearDownTestSuite.
class RulerReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new CRulerSession;
    ASSERT_TRUE(session_->Record());
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  // Loads the recorded stream with its event count, sets wait or whole-event mode, starts playing
  // and steps to the end. It expects the end state and the same number of played events as were
  // recorded.
  void ReplayWhole(CControlReplay& APlay, bool AWait) {
    CEventMngr& src = session_->recorder();
    ASSERT_TRUE(APlay.ok());
    ASSERT_TRUE(APlay.Load(session_->Stream(), src.getEventCnt()));
    APlay.recorder().setPlayWait(AWait);
    ASSERT_EQ(APlay.recorder().startPlaying(), ersOK);
    int32_t steps = 0;
    EXPECT_EQ(APlay.StepToEnd(steps), epsEnd)
        << "stopped at " << APlay.recorder().playTopPos << " of " << src.getCurLength();
    EXPECT_EQ(APlay.recorder().playEventCnt, src.getEventCnt());
  }

  // Compares ruler counts, each ruler's fields and type record, the active ruler index, and then
  // the picture.
  void ExpectTheRecordedRulersAndPicture(TPaper& AReplayed) {
    TPaper& recorded = session_->paper();
    EXPECT_EQ(AReplayed.getRulerCount(), recorded.getRulerCount());
    const std::vector<SRulerState> want = Rulers(recorded);
    const std::vector<SRulerState> got = Rulers(AReplayed);
    // A fatal check on the sizes keeps the indexed loop below within both vectors.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "ruler " << i << " " << want[i].title);
      EXPECT_EQ(got[i].kind, want[i].kind);
      EXPECT_EQ(got[i].title, want[i].title);
      EXPECT_EQ(got[i].dens, want[i].dens);
      EXPECT_EQ(got[i].visible, want[i].visible);
      // The bytes are compared through EXPECT_TRUE, so a mismatch prints a message instead of both
      // vectors.
      EXPECT_TRUE(got[i].record == want[i].record) << "type record differs";
    }
    EXPECT_EQ(AReplayed.getActiveRulerIndex(), recorded.getActiveRulerIndex());
    testsupport::SReplayPicture wantPic = ReplayPicture(recorded);
    testsupport::SReplayPicture gotPic = ReplayPicture(AReplayed);
    // The active field is copied from the recorded picture, which leaves it out of the equality.
    gotPic.active = wantPic.active;
    EXPECT_EQ(gotPic.merged.size(), size_t(kW) * kH);
    EXPECT_TRUE(gotPic == wantPic);
  }

  static CRulerSession* session_;
};

CRulerSession* RulerReplay::session_ = nullptr;

// Each listed group,code pair must appear at least once among the kinds of packets in the stream;
// neither order nor repeats are checked.
TEST_F(RulerReplay, TheSessionRecordsEveryRulerPacket) {
  CEventMngr& m = session_->recorder();
  const std::vector<std::string> kinds = testsupport::Kinds(m, 0, m.getCurLength());
  for (const char* kind : {"0,80",  "14,0",  "14,1",  "14,2",  "14,3",  "14,4",  "14,5",  "14,6",
                           "14,7",  "14,8",  "14,16", "14,17", "14,18", "14,19", "14,33", "14,34",
                           "14,35", "14,36", "14,37", "14,38", "14,39", "14,40"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
}

TEST_F(RulerReplay, WholeEventsReplayTheSameRulers) {
  CControlReplay play;
  ReplayWhole(play, false);
  ExpectTheRecordedRulersAndPicture(play.paper());
}

TEST_F(RulerReplay, StepModeReplaysTheSameRulers) {
  CControlReplay play;
  ReplayWhole(play, true);
  ExpectTheRecordedRulersAndPicture(play.paper());
}

// A rotation for a ruler index the document no longer has fails on its
// packet: playback stops with the play position on it.
TEST(RulerReplayStops, RotationOfAMissingRulerStopsOnItsPacket) {
  std::unique_ptr<TPaper> rec = TPaper::Create(nullptr);
  ASSERT_NE(rec, nullptr);
  TPaper& p = *rec;
  ASSERT_TRUE(p.eventEditCreate("/pictures/rot.qvs", p.FlowImage(), kW, kH, 72, false, false));
  p.setInitialtRuler(1);
  // The first one-point perspective ruler among those set up at creation; the rotation targets it.
  const int32_t pers = IndexOfKind(p, typeRulerPersOne);
  ASSERT_GE(pers, 0);
  auto* ruler = dynamic_cast<TPerspectiveData*>(p.getRulerData(pers));
  ASSERT_NE(ruler, nullptr);
  ruler->prepareMovePoint();
  ASSERT_TRUE(p.eventPersRot(pers, 0.25f, true));
  ruler->completeMovePoint();
  CEventMngr& m = *p.__getEventMngr();
  ASSERT_TRUE(m.pushEventFin());
  std::vector<uint8_t> stream(m.getCurLength());
  ASSERT_EQ(m.readData(0, stream.data(), uint32_t(stream.size())), stream.size());
  uint32_t rotAt = 0;
  SEventPacket pkt;
  // Walks the packets by their end positions and keeps the position of the last packet whose
  // header is {14, 18}. A value of 0 would mean none was found after the creation packet.
  for (uint32_t pos = 0; pos < m.getCurLength(); pos = pkt.endPos()) {
    ASSERT_TRUE(m.readPacketAt(pos, m.getCurLength(), pkt));
    if (pkt.hdr == SEventHdr{14, 18}) rotAt = pos;
  }
  ASSERT_NE(rotAt, 0u);

  CControlReplay play;
  ASSERT_TRUE(play.ok());
  ASSERT_TRUE(play.Load(stream, m.getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  // Once the creation has made the rulers, those from the rotated one on go.
  TPaper& replayed = play.paper();
  eEvPlayStat r = epsContinue;
  std::vector<SRulerState> before;
  // Before each single step, every ruler from index pers on is removed, so once the creation has
  // run the rotation names an index the document lacks. The snapshot holds the state just before
  // the step, and 100 steps caps the loop.
  for (int32_t steps = 0; r == epsContinue && steps < 100; ++steps) {
    while (replayed.getRulerCount() > pers)
      ASSERT_TRUE(replayed.eventRulerRemove(pers, false));
    before = Rulers(replayed);
    r = play.recorder().playEventSingle();
  }
  // Playback must stop with an error whose play position is the rotation packet, and the failed
  // step must leave the rulers as they were.
  EXPECT_EQ(r, epsError);
  EXPECT_EQ(play.recorder().playTopPos, rotAt);
  EXPECT_EQ(replayed.getRulerCount(), pers);
  EXPECT_TRUE(Rulers(replayed) == before);
}

}  // namespace
}  // namespace ruler_replay_test
