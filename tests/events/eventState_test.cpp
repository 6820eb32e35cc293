/*
 * Tests how application state is recorded into a CEventMngr stream: the byte layout of each state
 * packet, the rule that a state is written only when it differs from the cached copy still in the
 * stream, group order and failure, text and character records, the little-endian layouts of the
 * Windows structs, and readers that must refuse damaged or cut-short packets. Packets and Kinds
 * walk the stream one packet at a time from a start offset, so each test notes the length before
 * writing and compares only what follows. EventStateTest starts recording in SetUp, so every
 * stream begins with the 14-byte application-state packet. EventStateDamaged only starts, so raw
 * bytes can be appended without that header.
 */
#include "main/events/eventState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/gradMngr.h"
#include "main/brush/penShape.h"
#include "main/brush/toneMngr.h"
#include "main/events/objMap.h"
#include "main/imaging/imkPack.h"
#include "main/raster/channel.h"
#include "main/text/textData.h"
#include "support/bytes.h"
#include "support/colors.h"
#include "support/eventPackets.h"

namespace event_state_test {
namespace {

using testsupport::Bgra;
using testsupport::Bytes;
using testsupport::Hex;
using testsupport::Norm;
using testsupport::StreamBytes;

// ---------------------------------------------------------------------------
// Helpers

// The packets in [from, to), one line each: "g,c: body".
std::vector<std::string> Packets(const CEventMngr& m, uint32_t from, uint32_t to) {
  std::vector<std::string> out;
  SEventPacket pkt;
  // Each step reads the header at pos, bounded by to, and moves to that packet's end. A packet
  // that does not fit ends the walk with a marker line, so the mismatch shows up in the comparison
  // instead of looping.
  for (uint32_t pos = from; pos < to; pos = pkt.endPos()) {
    if (!m.readPacketAt(pos, to, pkt)) {
      out.push_back("<bad packet at " + std::to_string(pos) + ">");
      break;
    }
    // The hex is the body only; the header appears as the "g,c" prefix.
    const auto body = StreamBytes(m, pkt.bodyPos, pkt.endPos());
    out.push_back(std::to_string(pkt.hdr.group) + "," + std::to_string(pkt.hdr.code) + ": " +
                  Hex(body));
  }
  return out;
}

// The codes of the packets in [from, to), as "g,c".
std::vector<std::string> Kinds(const CEventMngr& m, uint32_t from, uint32_t to) {
  std::vector<std::string> out;
  // Keeps the text before the colon, so "0,12: 01 00" becomes "0,12".
  for (const std::string& p : Packets(m, from, to))
    out.push_back(p.substr(0, p.find(':')));
  return out;
}

class EventStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mngr.startRecording(nullptr, nullptr, 8, 8)); }

  uint32_t Len() const { return mngr.getCurLength(); }
  // Dereferences without a check; this relies on recording having started in SetUp, which creates
  // the cache.
  SEvStateCache& Cache() { return *getStateCache(mngr); }

  // A fill event (6, 7) with a 16-byte fixed part, closing the event.
  void CommitFill() { ASSERT_TRUE(mngr.writeEvent(6, 7, kFill, sizeof kFill)); }

  // Values are chosen to stand out in the goldens. gradPos1's y of 0x7FFFFFFF is the largest 16.16
  // value, and activeMask -1 checks a signed field. useTone and useGrad stay at their defaults,
  // which the golden records as off.
  static SEvBasicState Basic() {
    SEvBasicState s;
    s.layerBindVersion = 0x60000;
    s.paperColor = Bgra(0x10, 0x20, 0x30);
    s.bgColor = Bgra(0x01, 0x02, 0x03);
    s.paperColorHidden = true;
    s.bgPatternShown = false;
    s.gradPos0 = {0x10000, 0x28000};
    s.gradPos1 = {-0x10000, 0x7FFFFFFF};
    s.gradKind = 2;
    s.gradMap = 1;
    s.gradRep = 3;
    s.gradRepCnt = 0x0102;
    s.activeLayer = 3;
    s.activeMask = -1;
    s.maskEnabled = true;
    return s;
  }

  // effect 0.25f and spacing 0.1f have distinct float bit patterns, which appear as 00 00 80 3E
  // and CD CC CC 3D in packet 0,18.
  static SEvPenState Pen() {
    SEvPenState s;
    s.penIfSize = true;
    s.penIfEdge = true;
    s.drawColor = Bgra(0xAA, 0xBB, 0xCC);
    s.drawMode = 3;
    s.opaque = 0.5f;
    s.size = 12.5f;
    s.minSize = 1.0f;
    s.effect = 0.25f;
    s.env = 0.0f;
    s.speed = 1.0f;
    s.gamma = 2.0f;
    s.spacing = 0.1f;
    s.gradMap = true;
    return s;
  }

  // nibHasImage is false, so no nib packet is written. The strokeParam values 800, 100, 100, 2 and
  // 5 reappear in packets 0,60 and 0,71.
  static SEvPenEngineState Engine() {
    SEvPenEngineState s;
    s.mapParam = {GMAP_LINEAR, 900, 50};
    s.fgCol = 0x00112233;
    s.bgCol = 0x00FFFFFF;
    s.penParam = {1050, 1000, 450, 200};
    s.shapeType = 0;
    s.penAttr = {1};
    s.renderAttr = {prVersion5, PRMODE_WC, 0, PSMODE_Std, 1, 0x00140032, 7, 0};
    s.useGrad = true;
    s.useTone = false;
    s.strokeParam = {true, false, 800, 100, 100, 2, 5, 1, iptBSpline, 10, 10, 3};
    s.nibHasImage = false;
    return s;
  }

  // Counting bytes, so a fill body is easy to spot in the Packets output.
  static constexpr uint8_t kFill[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

  CEventMngr mngr{nullptr, 1 << 20, 65536};
};

// ---------------------------------------------------------------------------
// Golden packets

TEST_F(EventStateTest, StartRecordingWritesTheApplicationState) {
  EXPECT_EQ(mngr.getStatus(), esRecording);
  // verMajor 5, verMinor 521 (0x209), extFlags and the reserved words 0.
  EXPECT_EQ(Hex(StreamBytes(mngr, 0, Len())), Norm("00 00 | 05 00 09 02 00 00 00 00 00 00 00 00"));
  // The recording header also marks the application state as present, which is why
  // writeControlStatus below adds nothing.
  EXPECT_TRUE(mngr.evEnbStat.contains(enbAppStat));
  // Written once per recording.
  EXPECT_TRUE(mngr.writeControlStatus());
  // 14 bytes: the 2-byte header plus its 12-byte body, and nothing more.
  EXPECT_EQ(Len(), 14u);
}

TEST_F(EventStateTest, BasicStatusGoldenPackets) {
  // Only packets after the recording header are compared.
  const uint32_t start = Len();
  ASSERT_TRUE(writeBasicStatus(mngr, Basic()));
  const std::vector<std::string> expect = {
      "0,1: " + Norm("00 00 06 00 | 00 00 00 00 | 00 00 00 00 | 00 00 00 00"),
      // blue, green, red of the canvas, pad 0
      "0,2: " + Norm("10 20 30 00"),
      // background blue, green, red; flags bit 0: canvas hidden
      "0,3: " + Norm("01 02 03 01"),
      // (1.0, 2.5) and (-1.0, 32767.99998) in 16.16
      "0,4: " + Norm("00 00 01 00 | 00 80 02 00 | 00 00 FF FF | FF FF FF 7F"),
      // kind, map, rep, 0, repCnt 0x0102, slotlen 0, 0
      "0,5: " + Norm("02 01 03 00 | 02 01 | 00 00 | 00 00 00 00"),
      // layer 3, mask -1
      "0,8: " + Norm("03 00 FF FF"),
      // mask enabled; tone and gradation off, so no tone or gradation packet
      "0,12: " + Norm("01 00"),
  };
  // Group 0 state packets carry no length field: the body follows the two header bytes directly.
  EXPECT_EQ(Packets(mngr, start, Len()), expect);
}

TEST_F(EventStateTest, PenStatusGoldenPackets) {
  const uint32_t start = Len();
  ASSERT_TRUE(writePenStatus(mngr, Pen()));
  const std::vector<std::string> expect = {
      // size and edge
      "0,13: " + Norm("05 00"),
      // draw colour blue, green, red, mode 3, opacity 0.5f
      "0,16: " + Norm("AA BB CC 03 | 00 00 00 3F"),
      // 12.5f, 1.0f
      "0,17: " + Norm("00 00 48 41 | 00 00 80 3F"),
      // effect 0.25, env 0, speed 1, gamma 2, spacing 0.1f, gradation map on, pad
      "0,18: " +
          Norm("00 00 80 3E | 00 00 00 00 | 00 00 80 3F | 00 00 00 40 | CD CC CC 3D | 01 00"),
  };
  EXPECT_EQ(Packets(mngr, start, Len()), expect);
}

TEST_F(EventStateTest, BrushRecordGoldenPackets) {
  const uint32_t start = Len();
  ASSERT_TRUE(writePen4Status(mngr, Engine()));
  const uint32_t mid = Len();
  // The version-5 set is written in full right after an identical version-4 set, because the two
  // sets are cached separately.
  ASSERT_TRUE(writePen5Status(mngr, Engine()));
  // The nib has no image: nothing is written for it.
  const std::vector<std::string> expect4 = {
      // mapType 3, flat 900, add 50, resv
      "0,48: " + Norm("03 00 84 03 32 00 00 00"),
      "0,50: " + Norm("33 22 11 00 | FF FF FF 00"),
      // radius 1050, radiusMin 200, flatRate 1000, degree 450, shapeType 0, resv
      "0,52: " + Norm("1A 04 C8 00 E8 03 C2 01 | 00 00 00 00"),
      "0,53: " + Norm("01 00 00 00 | 00 00 00 00 00 00 00 00"),
      // flags := renderType 1, renderMode 1 (watercolour), sub 0, shape 0
      "0,56: " + Norm("01 01 00 00 00 00 00 00"),
      "0,57: " + Norm("32 00 14 00 | 07 00 00 00 | 00 00 00 00 | 00 00 00 00"),
      // gradation on, tone off
      "0,58: " + Norm("01 00 00 00"),
      // pressure radius; opaque 800, resv, gamma 100, spacing 100, 2, 5, resv
      "0,60: " + Norm("01 00 20 03 00 00 64 00 64 00 02 00 05 00 00 00"),
  };
  EXPECT_EQ(Packets(mngr, start, mid), expect4);
  // Version 5 uses codes 64 to 71, one for each of the eight version-4 records.
  const std::vector<std::string> kinds5 = {"0,64", "0,65", "0,66", "0,67",
                                           "0,68", "0,69", "0,70", "0,71"};
  EXPECT_EQ(Kinds(mngr, mid, Len()), kinds5);
  // Version 5 also carries version := strokeVersion, smooth and the interpolation.
  EXPECT_EQ(Packets(mngr, mid, Len()).back(),
            "0,71: " + Norm("01 00 20 03 03 00 64 00 64 00 02 00 05 00 01 01 | 00 00 00 00 "
                            "00 00 00 00 00 00 00 00 00 00 00 00"));
}

TEST_F(EventStateTest, InformationPacketGolden) {
  // Fields in order: year, month, day of week, day, hour, minute, second, milliseconds. Each is
  // stored as a little-endian 16-bit word, so 789 becomes 15 03.
  const SYSTEMTIME st{2024, 2, 4, 29, 12, 34, 56, 789};
  const uint32_t start = Len();
  ASSERT_TRUE(writeInfoSysTime(mngr, st));
  // Information packets (group 1, code 0x11) carry a 32-bit body length, here 0x10 = 16, after the
  // header, unlike the group 0 state packets.
  EXPECT_EQ(Hex(StreamBytes(mngr, start, Len())),
            Norm("01 11 | 10 00 00 00 | E8 07 02 00 04 00 1D 00 0C 00 22 00 38 00 15 03"));
  SEventPacket pkt;
  ASSERT_TRUE(mngr.readPacketAt(start, Len(), pkt));
  SYSTEMTIME back{};
  ASSERT_TRUE(readInfoSysTime(CEventPacketReader(mngr, pkt), back));
  EXPECT_EQ(std::memcmp(&back, &st, sizeof st), 0);
  // Writing the information packet also updates the cache.
  EXPECT_EQ(Cache().infoSysTime.wYear, 2024);
}

TEST_F(EventStateTest, MemberInfoPacketCarriesTheCurrentTime) {
  const uint32_t start = Len();
  // The member form stamps the current clock, so only the ranges of the fields are checked.
  ASSERT_TRUE(mngr.writeInfoAll());
  SEventPacket pkt;
  ASSERT_TRUE(mngr.readPacketAt(start, Len(), pkt));
  SYSTEMTIME st{};
  ASSERT_TRUE(readInfoSysTime(CEventPacketReader(mngr, pkt), st));
  EXPECT_GE(st.wYear, 2020);
  EXPECT_GE(st.wMonth, 1);
  EXPECT_LE(st.wMonth, 12);
  EXPECT_LE(st.wDayOfWeek, 6);
}

// ---------------------------------------------------------------------------
// The write-if-changed rule

TEST_F(EventStateTest, SecondIdenticalStateWritesNothing) {
  const SEvBasicState b = Basic();
  const SEvPenState p = Pen();
  using BasicWriter = eEvStateWrite (*)(CEventMngr&, const SEvBasicState&);
  using PenWriter = eEvStateWrite (*)(CEventMngr&, const SEvPenState&);
  // Each writer takes either the basic or the pen state; whichever pointer is null decides which
  // one is called.
  const struct {
    const char* name;
    BasicWriter basic;
    PenWriter pen;
  } cases[] = {
      {"paper status", writePaperStatus, nullptr}, {"paper colour", writePaperColor, nullptr},
      {"background", writeBgColor, nullptr},       {"gradation position", writeGradPos, nullptr},
      {"gradation type", writeGradType, nullptr},  {"event flags", writeEvFlags, nullptr},
      {"pen flags", nullptr, writePenFlags},       {"pen attributes", nullptr, writePenAttr},
      {"pen size", nullptr, writePenSize},         {"pen effect", nullptr, writePenEffect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto call = [&] { return c.basic ? c.basic(mngr, b) : c.pen(mngr, p); };
    const uint32_t before = Len();
    // The first call writes because nothing is cached yet.
    EXPECT_EQ(call(), eswWritten);
    EXPECT_GT(Len(), before);
    const uint32_t after = Len();
    // An identical second call must report eswUnchanged and leave the length as it was.
    EXPECT_EQ(call(), eswUnchanged);
    EXPECT_EQ(Len(), after);
  }
  // The application state written by startRecording already counts as present.
  EXPECT_EQ(writeAppStatus(mngr), eswUnchanged);
  // The pen group returns true even when every member is unchanged.
  EXPECT_TRUE(writePenStatus(mngr, p));
  EXPECT_TRUE(writePen4Status(mngr, Engine()));
  const uint32_t end = Len();
  // An unchanged version-4 brush set writes nothing the second time.
  EXPECT_TRUE(writePen4Status(mngr, Engine()));
  EXPECT_EQ(Len(), end);
}

TEST_F(EventStateTest, TwoFillsWithTheSameSettingsRepeatOnlyTheTarget) {
  ASSERT_TRUE(writeBasicStatus(mngr, Basic()));
  CommitFill();
  // After the first fill everything is cached, so the second fill repeats only the target packet
  // 0,8, which is written before every event.
  const uint32_t second = Len();
  ASSERT_TRUE(writeBasicStatus(mngr, Basic()));
  CommitFill();
  const std::vector<std::string> expect = {"0,8: " + Norm("03 00 FF FF"),
                                           "6,7: " + Hex(kFill, sizeof kFill)};
  EXPECT_EQ(Packets(mngr, second, Len()), expect);
}

TEST_F(EventStateTest, ChangedCanvasColourIsWrittenOnce) {
  SEvBasicState b = Basic();
  ASSERT_TRUE(writeBasicStatus(mngr, b));
  CommitFill();
  b.paperColor = Bgra(0xFE, 0xFD, 0xFC);
  uint32_t from = Len();
  ASSERT_TRUE(writeBasicStatus(mngr, b));
  CommitFill();
  // The changed canvas colour is written once, between the event's target packet and the earlier
  // state.
  const std::vector<std::string> changed = {"0,2", "0,8", "6,7"};
  EXPECT_EQ(Kinds(mngr, from, Len()), changed);
  from = Len();
  ASSERT_TRUE(writeBasicStatus(mngr, b));
  CommitFill();
  // The third fill finds the new colour cached and repeats only the target.
  const std::vector<std::string> same = {"0,8", "6,7"};
  EXPECT_EQ(Kinds(mngr, from, Len()), same);
}

TEST_F(EventStateTest, AlphaOfTheCanvasColourIsNotAChange) {
  SEvBasicState b = Basic();
  ASSERT_TRUE(writeBasicStatus(mngr, b));
  // Only blue, green and red are recorded, with a zero pad byte, so changing A alone is not a
  // change.
  b.paperColor.A = 0;
  EXPECT_EQ(writePaperColor(mngr, b), eswUnchanged);
}

TEST_F(EventStateTest, ComparisonIsByBytes) {
  SEvPenState p = Pen();
  p.effect = 0.0f;
  ASSERT_EQ(writePenEffect(mngr, p), eswWritten);
  // -0.0 equals 0.0 as a number but not as the recorded bytes.
  p.effect = -0.0f;
  EXPECT_EQ(writePenEffect(mngr, p), eswWritten);
  // The last 24 bytes are the pen-effect packet: a 2-byte header plus a 22-byte body. -0.0f is
  // stored as 00 00 00 80.
  EXPECT_EQ(Packets(mngr, Len() - 24, Len()).front().substr(0, 17), "0,18: 00 00 00 80");
}

TEST_F(EventStateTest, UndoRemovingAStateMakesTheNextEventWriteItAgain) {
  const SEvPenState p = Pen();
  ASSERT_EQ(writePenAttr(mngr, p), eswWritten);
  const uint8_t target[4] = {0, 0, 0, 0};
  ASSERT_TRUE(mngr.writeEvent(16, 0, target, 4));
  // The committed event still carries the attribute packet, so it counts as cached.
  ASSERT_EQ(writePenAttr(mngr, p), eswUnchanged);
  // Undoing the event also drops the state packets written ahead of it and clears their enable
  // flag.
  ASSERT_TRUE(mngr.undoEvent());
  EXPECT_FALSE(mngr.evEnbStat.contains(enbPenAttr));
  const uint32_t from = Len();
  EXPECT_EQ(writePenAttr(mngr, p), eswWritten);
  EXPECT_EQ(Kinds(mngr, from, Len()), std::vector<std::string>{"0,16"});
}

TEST_F(EventStateTest, PaperStateIsNotRepeatedButIsRewrittenAfterUndo) {
  SEvBasicState b = Basic();
  ASSERT_EQ(writePaperStatus(mngr, b), eswWritten);
  // Once valid it is not written again, whatever its value.
  b.layerBindVersion = 0x30003;
  EXPECT_EQ(writePaperStatus(mngr, b), eswUnchanged);
  b.layerBindVersion = 0x60000;
  // The fill commits the paper packet into an event, so undo can remove both.
  CommitFill();
  ASSERT_TRUE(mngr.undoEvent());
  // The cache still holds 0x60000, but the stream no longer carries the
  // packet: the state is written again.
  EXPECT_EQ(Cache().paperStatus.layerBindVersion, 0x60000u);
  const uint32_t from = Len();
  EXPECT_EQ(writePaperStatus(mngr, b), eswWritten);
  EXPECT_EQ(Kinds(mngr, from, Len()), std::vector<std::string>{"0,1"});
}

TEST_F(EventStateTest, TargetIsWrittenForEveryEvent) {
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(writeTrgtObj(mngr, Basic()), eswWritten);
  // Offset 14 is the end of the recording header.
  EXPECT_EQ(Kinds(mngr, 14, Len()), (std::vector<std::string>{"0,8", "0,8", "0,8"}));
}

TEST(EventStateNotRecording, WritersWriteNothingAndKeepTheCaches) {
  CEventMngr m(nullptr, 1 << 20, 65536);
  // start without recording leaves the status at esNothing.
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  ASSERT_EQ(m.getStatus(), esNothing);
  // While not recording, group writers report success, single writers report eswUnchanged, and
  // nothing reaches the stream.
  EXPECT_TRUE(writeBasicStatus(m, SEvBasicState{}));
  EXPECT_TRUE(writePenStatus(m, SEvPenState{}));
  EXPECT_TRUE(writeAllStatus(m, SEvAllState{}));
  EXPECT_EQ(writePenAttr(m, SEvPenState{}), eswUnchanged);
  EXPECT_EQ(writeToneState(m), eswUnchanged);
  EXPECT_TRUE(m.writeControlStatus());
  EXPECT_TRUE(m.writeBasicStatus());
  EXPECT_TRUE(m.writePenStatus());
  EXPECT_TRUE(m.writeAllStatus());
  EXPECT_TRUE(m.writeInfoAll());
  EXPECT_TRUE(writeFontText(m, u"x"));
  EXPECT_TRUE(writeFontText2(m, SEvTextChar{}));
  EXPECT_EQ(m.getCurLength(), 0u);
  EXPECT_TRUE(m.evEnbStat.empty());
  // Replay owns the caches while not recording; no writer created or changed them.
  EXPECT_EQ(m.stateCache, nullptr);
}

TEST(EventStateFailure, FailedWriteLeavesTheStateToBeWrittenAgain) {
  // 16-byte segments: the 22-byte pen effect cannot be written.
  CEventMngr m(nullptr, 256, 16);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  const uint32_t len = m.getCurLength();
  SEvPenState p;
  p.effect = 1.0f;
  // A failed write must neither set the enable flag nor leave a partial packet, so the next
  // attempt tries again instead of reporting unchanged.
  EXPECT_EQ(writePenEffect(m, p), eswError);
  EXPECT_FALSE(m.evEnbStat.contains(enbPenEffect));
  EXPECT_EQ(m.getCurLength(), len);
  EXPECT_EQ(writePenEffect(m, p), eswError);
  // The group stops at its first error.
  EXPECT_FALSE(writePenStatus(m, p));
}

// ---------------------------------------------------------------------------
// Groups

TEST_F(EventStateTest, AllStatusWritesBasicPenAndBothBrushSetsInOrder) {
  // The same engine state feeds both the version-4 and the version-5 brush sets.
  SEvAllState s{Basic(), Pen(), Engine(), Engine()};
  const uint32_t from = Len();
  ASSERT_TRUE(writeAllStatus(mngr, s));
  const std::vector<std::string> expect = {"0,1",  "0,2",  "0,3",  "0,4",  "0,5",  "0,8",  "0,12",
                                           "0,13", "0,16", "0,17", "0,18", "0,48", "0,50", "0,52",
                                           "0,53", "0,56", "0,57", "0,58", "0,60", "0,64", "0,65",
                                           "0,66", "0,67", "0,68", "0,69", "0,70", "0,71"};
  // Order: basic codes 1 to 12, pen codes 13 to 18, version-4 brush codes 48 to 60, version-5
  // brush codes 64 to 71.
  EXPECT_EQ(Kinds(mngr, from, Len()), expect);
  // Everything again: only the target.
  const uint32_t again = Len();
  ASSERT_TRUE(writeAllStatus(mngr, s));
  EXPECT_EQ(Kinds(mngr, again, Len()), std::vector<std::string>{"0,8"});
}

TEST_F(EventStateTest, BasicStatusStopsAtTheFirstError) {
  // An active tone cannot be recorded, and the group fails after the event
  // flags instead of leaving the tone out.
  SEvBasicState b = Basic();
  b.useTone = true;
  const uint32_t from = Len();
  EXPECT_FALSE(writeBasicStatus(mngr, b));
  // Packets up to the event flags (0,12) stay in the stream; the group then fails at the tone.
  EXPECT_EQ(Kinds(mngr, from, Len()).back(), "0,12");
  b.useTone = false;
  b.useGrad = true;
  // With gradation on and no gradation collection installed, the group fails as well, and calling
  // the gradation group directly reports eswError.
  EXPECT_FALSE(writeBasicStatus(mngr, b));
  EXPECT_EQ(writeGradGroup(mngr, true), eswError);
}

TEST_F(EventStateTest, ToneAndGradationNeedTheEventFlagsFirst) {
  // Before any event flags are recorded, tone and gradation cannot tell whether they are on, so
  // both fail.
  EXPECT_EQ(writeToneState(mngr), eswError);
  EXPECT_EQ(writeGradGroup(mngr, false), eswError);
  ASSERT_EQ(writeEvFlags(mngr, Basic()), eswWritten);
  EXPECT_EQ(writeToneState(mngr), eswUnchanged);
  // With the flags recorded as off, both report eswUnchanged and write nothing.
  EXPECT_EQ(writeGradGroup(mngr, false), eswUnchanged);
}

// A bitmap nib goes once as its packed image, then by identifier when it
// changed; a nib with an image that is not handed over, or that is not a
// bitmap nib, fails the set after the records before it.
TEST_F(EventStateTest, ABitmapNibIsWrittenOnceAsAnImageThenByIdentifier) {
  // A 5 by 3 image whose pixels x*50+y all differ, so a wrong unpack would show.
  TChannel image(5, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) *image.seek(x, y) = uint8_t(x * 50 + y);
  CPenShapeObj nib;
  nib.enable = true;
  ASSERT_TRUE(nib.setImage(image, true));
  SEvPenEngineState e = Engine();
  e.nibHasImage = true;
  e.nib = &nib;

  uint32_t from = Len();
  ASSERT_TRUE(writePen4Status(mngr, e));
  const std::vector<std::string> first = {"0,48", "0,50", "0,52", "0,53", "0,44",
                                          "0,56", "0,57", "0,58", "0,60"};
  // The first write places the image packet 0,44 between 0,53 and 0,56.
  EXPECT_EQ(Kinds(mngr, from, Len()), first);
  SEventPacket pkt;
  ASSERT_TRUE(mngr.readPacketAt(from, Len(), pkt));
  uint32_t at = 0;
  from = Len();
  ASSERT_TRUE(writePen4Status(mngr, e));
  EXPECT_EQ(Kinds(mngr, from, Len()), std::vector<std::string>{}) << "nothing changed";
  // mapPenShapeObj maps the nib's Fid to the stream offset of its image packet.
  ASSERT_TRUE(mngr.mapPenShapeObj->lookup(uint32_t(nib.Fid), at));

  // The image packet: identifier, zoom, range, size, raw and packed counts,
  // and an image that unpacks to the nib's bytes.
  SEventPacket img;
  ASSERT_TRUE(mngr.readPacketAt(at, Len(), img));
  EXPECT_EQ(img.hdr, (SEventHdr{0, 44}));
  const CEventPacketReader rd(mngr, img);
  uint32_t id = 0, raw = 0, packed = 0, varLen = 0;
  int32_t w = 0, h = 0;
  // Body offsets: identifier at 0, width and height at 20 and 24, raw and packed counts at 28 and
  // 32, padded variable length at 36, packed bytes from 40.
  ASSERT_TRUE(rd.readU32(0, id) && rd.readI32(20, w) && rd.readI32(24, h) &&
              rd.readU32(28, raw) && rd.readU32(32, packed) && rd.readU32(36, varLen));
  EXPECT_EQ(id, uint32_t(nib.Fid));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(raw, 15u);
  // The variable part is padded to an even length, so it may be longer than the packed count.
  EXPECT_EQ(varLen % 2, 0u);
  EXPECT_LE(packed, varLen);
  std::vector<uint8_t> bytes(packed), unpacked(15);
  ASSERT_TRUE(rd.read(40, bytes.data(), packed));
  // raw is 5 * 3 = 15 bytes, the size of the nib's image.
  ASSERT_EQ(ImkDllDecode(bytes.data(), packed, unpacked.data(), 15), IMKDLLERR_NOTHING);
  EXPECT_EQ(0, std::memcmp(unpacked.data(), image.Buffer(), 15));

  // After a zoom change only the identifier record 0,45 is written, not the image again.
  ASSERT_TRUE(nib.changeZoom(nib.zoomRng.max));
  from = Len();
  ASSERT_TRUE(writePen4Status(mngr, e));
  EXPECT_EQ(Kinds(mngr, from, Len()), std::vector<std::string>{"0,45"});

  from = Len();
  ASSERT_TRUE(writePen5Status(mngr, e));
  EXPECT_EQ(Kinds(mngr, from, Len())[4], "0,75") << "an identifier written once serves both";

  // nibHasImage set without a nib pointer, and a nib that carries no bitmap, each fail the set.
  SEvPenEngineState lost = Engine();
  lost.nibHasImage = true;
  from = Len();
  EXPECT_FALSE(writePen5Status(mngr, lost));
  CPenShapeObj plain;
  plain.enable = true;
  SEvPenEngineState std4 = Engine();
  std4.nibHasImage = true;
  std4.nib = &plain;
  EXPECT_FALSE(writePen4Status(mngr, std4));
}

// The gradation colours go as packet 40: the working copy's attributes, the
// slot list's byte length, then its slots; again only when the stops changed.
// Without a collection an active gradation fails and writes nothing.
TEST_F(EventStateTest, ActiveGradationRecordsTheWorkingCopysStops) {
  SEvBasicState b = Basic();
  b.useGrad = true;
  ASSERT_EQ(writeEvFlags(mngr, b), eswWritten);
  uint32_t from = Len();
  EXPECT_EQ(writeGradGroup(mngr, false), eswError);
  EXPECT_EQ(Len(), from);

  CGradMngr grads(false);
  ASSERT_TRUE(grads.makeDefault());
  // The repeat count 0x0203 appears little-endian as 03 02 at body offset 4. The slot list's byte
  // length follows at offset 6, in the same layout as packet 0,5.
  grads.SetCommonAttr(SGradAttr{false, gtRot, gmReturn, grEndless, 0x0203});
  mngr.ownerGradMngr = &grads;
  // Rebuilds the expected packet from the working copy on each call, so it follows setCurGrad.
  auto expected = [&] {
    const CGradObj& g = *grads.getModifiedGrad();
    std::vector<uint8_t> slots;
    EXPECT_TRUE(g.crsg->getSlotImage(slots));
    std::vector<uint8_t> body = {1, 1, 1, 0, 0x03, 0x02, uint8_t(slots.size()), 0, 0, 0, 0, 0};
    body.insert(body.end(), slots.begin(), slots.end());
    return std::vector<std::string>{"0,40: " + Hex(body.data(), body.size())};
  };
  ASSERT_EQ(writeGradGroup(mngr, false), eswWritten);
  EXPECT_EQ(Packets(mngr, from, Len()), expected());
  EXPECT_TRUE(mngr.evEnbStat.contains(enbGradGroup));
  from = Len();
  // Even with true, unchanged stops write nothing.
  EXPECT_EQ(writeGradGroup(mngr, true), eswUnchanged);
  EXPECT_EQ(Len(), from);

  ASSERT_EQ(grads.setCurGrad(3), 3);  // six stops
  ASSERT_EQ(writeGradGroup(mngr, false), eswWritten);
  EXPECT_EQ(Packets(mngr, from, Len()), expected());
}

// The current tone goes once as a tone object, then by identifier when its
// offset, zoom or negative flag changed; an active tone without a current
// entry fails and writes nothing.
TEST_F(EventStateTest, TheCurrentToneIsWrittenOnceAsAnObjectThenByIdentifier) {
  SEvBasicState b = Basic();
  b.useTone = true;
  ASSERT_EQ(writeEvFlags(mngr, b), eswWritten);
  uint32_t len = Len();
  EXPECT_EQ(writeToneState(mngr), eswError) << "no collection";
  CToneMngr tones;
  mngr.ownerToneMngr = &tones;
  // A collection with no current tone fails just like no collection, and neither writes.
  EXPECT_EQ(writeToneState(mngr), eswError) << "no current entry";
  EXPECT_EQ(Len(), len);

  ASSERT_TRUE(tones.makeDefault());
  EXPECT_EQ(writeToneState(mngr), eswWritten);
  EXPECT_EQ(Kinds(mngr, len, Len()), std::vector<std::string>{"0,36"});
  SEventPacket pkt;
  ASSERT_TRUE(mngr.readPacketAt(len, Len(), pkt));
  const CEventPacketReader rd(mngr, pkt);
  uint32_t id = 0, raw = 0;
  uint16_t bpp = 0, kind = 0;
  // Body offsets: identifier 0, bits per pixel 12, kind 14, raw byte count 148.
  ASSERT_TRUE(rd.readU32(0, id) && rd.readU16(12, bpp) && rd.readU16(14, kind) &&
              rd.readU32(148, raw));
  EXPECT_EQ(id, uint32_t(tones.getActiveTone()->Fid));
  EXPECT_EQ(bpp, 8);
  EXPECT_EQ(kind, 0);
  // The default tone is 64 by 64 at 8 bits, so 4096 raw bytes.
  EXPECT_EQ(raw, 64u * 64u);
  EXPECT_TRUE(mngr.evEnbStat.contains(enbToneObj));

  len = Len();
  EXPECT_EQ(writeToneState(mngr), eswUnchanged);
  // Changing the offset makes the next write use the identifier record 0,37 instead of the whole
  // object.
  tones.getActiveTone()->ofs = TPoint{3, 4};
  EXPECT_EQ(writeToneState(mngr), eswWritten);
  EXPECT_EQ(Kinds(mngr, len, Len()), std::vector<std::string>{"0,37"});
}

TEST_F(EventStateTest, MemberGroupsFailWhileRecordingWithoutASource) {
  // Recording, but no document installed its settings: the groups fail and
  // write nothing.
  const uint32_t len = Len();
  EXPECT_FALSE(mngr.writeBasicStatus());
  EXPECT_FALSE(mngr.writePenStatus());
  EXPECT_FALSE(mngr.writeAllStatus());
  EXPECT_EQ(Len(), len);
}

// ---------------------------------------------------------------------------
// Text records

LOGFONTW SampleFont() {
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 128;
  lf.lfQuality = 4;
  lf.lfPitchAndFamily = 0x31;
  // Only "MS" is set; the rest of the 32-unit face name stays zero.
  lf.lfFaceName[0] = u'M';
  lf.lfFaceName[1] = u'S';
  return lf;
}

TEST_F(EventStateTest, TextPacketGoldens) {
  const uint32_t from = Len();
  ASSERT_TRUE(writeFontAttr(mngr, SampleFont(), 2, -1));
  ASSERT_TRUE(writeFontText(mngr, u"日本"));
  ASSERT_TRUE(writeCreateTextLayer(mngr, 5, 640, -480, 0, 255));
  ASSERT_TRUE(writeFontAttr2(mngr, 7, 3, 1, true, false));
  TFontList list;
  list.Add(std::make_unique<TEditTextData>());
  list.Add(std::make_unique<TEditTextData>());
  list.FAlign = taRight;
  list.FMask = true;
  // The list form takes its count from the list's two entries, and its alignment and mask from
  // FAlign and FMask.
  ASSERT_TRUE(writeFontAttr2(mngr, 7, list, 1));
  std::string faceTail;
  // Pads the expected face name from "MS" to 32 UTF-16 units with 30 zero units.
  for (int i = 2; i < 32; ++i)
    faceTail += " 00 00";
  const std::vector<std::string> expect = {
      // height -16, width, escapement, orientation 0, weight 700, italic,
      // underline, strike-out, charset 128, precisions, quality 4, pitch 0x31,
      // "MS" and 30 zero characters; spacing 2, leading -1, two zero words
      "0,34: " + Norm("F0 FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 BC 02 00 00 | 01 00 00 80 "
                      "00 00 04 31 | 4D 00 53 00" +
                      faceTail + " | 02 00 FF FF 00 00 00 00"),
      // n = 6: U+65E5 U+672C and the terminating zero
      "0,33: " + Norm("06 00 | E5 65 2C 67 00 00"),
      // index 5, 640, -480, blend mode 0, opacity 255, flags always 0
      "0,35: " + Norm("05 00 | 80 02 00 00 | 20 FE FF FF | 00 FF | 00 00"),
      // idx 7, length 3, align 1, vertical, no mask, reserved
      "0,46: " + Norm("07 00 03 00 01 01 00 00 00 00 00 00"),
      // from the list: 2 characters, right-aligned, mask text, init version 1
      "0,46: " + Norm("07 00 02 00 02 00 01 00 00 00 00 01"),
  };
  EXPECT_EQ(Packets(mngr, from, Len()), expect);
  // Font attributes and text set enable flags; the text-layer record does not.
  EXPECT_TRUE(mngr.evEnbStat.contains(enbFontAttr));
  EXPECT_TRUE(mngr.evEnbStat.contains(enbFontText));
  EXPECT_FALSE(mngr.evEnbStat.contains(enbTextLayer));
  EXPECT_EQ(Cache().fontText, u"日本");
  // The list form's init version of 1 is kept in the cache as resv2.
  EXPECT_EQ(Cache().textData.resv2, 1);
}

TEST_F(EventStateTest, TextLimitsAreRefused) {
  // 32767 characters plus the terminator make 65536 bytes, one more than the 16-bit count can
  // hold.
  EXPECT_FALSE(writeFontText(mngr, std::u16string(32767, u'a')));
  // The length must fit an unsigned 16-bit field, so 0x10000 and -1 are refused.
  EXPECT_FALSE(writeFontAttr2(mngr, 0, 0x10000, 0, false, false));
  EXPECT_FALSE(writeFontAttr2(mngr, 0, -1, 0, false, false));
  // 14 bytes is the recording header alone: the refusals wrote nothing.
  EXPECT_EQ(Len(), 14u);
  // The longest text that fits: n = 65,534.
  ASSERT_TRUE(writeFontText(mngr, std::u16string(32766, u'a')));
  SEventPacket pkt;
  ASSERT_TRUE(mngr.readPacketAt(14, Len(), pkt));
  // Body: a 2-byte count plus (32766 + 1) * 2 = 65534 bytes of text.
  EXPECT_EQ(pkt.bodyLen, 65536u);
}

SEvTextChar SampleChar() {
  SEvTextChar ch;
  ch.character = u'あ';
  ch.faceName = u"ＭＳ ゴシック";
  ch.charSet = 128;
  ch.fontSize = 12;
  ch.textMetric = {16,  14,   2,      0,      1,    8, 16, 400, 0,    96,
                   -96, 0x20, 0xFFFC, 0x30FB, 0x20, 0, 1,  0,   0x31, 0x80};
  ch.glyphMetric = {9, 12, {-1, 11}, 10, -3};
  ch.kerning = -2;
  ch.leading = 3;
  // Italic with antialiasing, recorded as the style word 0x81.
  ch.styleFlags = kEvTextItalic | kEvTextAntiAlias;
  ch.color = Bgra(1, 2, 3, 255);
  ch.outLine = {{1.0f, 2.0f, 3.5f, -4.0f}, {0.0f, 0.0f, 0.5f, 0.25f}};
  return ch;
}

// The 234 bytes of SampleChar, laid out by hand.
std::string SampleCharHex() {
  std::string face = "0D 82 6C 82 72 20 83 53 83 56 83 62 83 4E";  // length 13, CP932
  for (int i = 13; i < 124; ++i)
    face += " 00";
  // 234 bytes in all: character 2, face length byte and 124-byte field 125, charset 2, size 2,
  // text metrics 60, glyph metrics 20, four 4-byte words, outline byte count 2 at offset 227, and
  // 5 zero bytes.
  return "42 30 | " + face +
         " | 80 00 | 0C 00"
         // TEXTMETRICW: eleven longs, four characters, five bytes, 3 padding
         " | 10 00 00 00 0E 00 00 00 02 00 00 00 00 00 00 00 01 00 00 00 08 00 00 00"
         " 10 00 00 00 90 01 00 00 00 00 00 00 60 00 00 00 A0 FF FF FF"
         " 20 00 FC FF FB 30 20 00 00 01 00 31 80 00 00 00"
         // GLYPHMETRICS
         " | 09 00 00 00 0C 00 00 00 FF FF FF FF 0B 00 00 00 0A 00 FD FF"
         // kerning -2, leading 3, style 0x81, colour B G R A, outline 32 bytes, 5 zero
         " | FE FF FF FF | 03 00 00 00 | 81 00 00 00 | 01 02 03 FF | 20 00 | 00 00 00 00 00";
}

TEST_F(EventStateTest, CharacterRecordGoldenAndRoundTrip) {
  const uint32_t from = Len();
  ASSERT_TRUE(writeFontText2(mngr, SampleChar()));
  // Each segment is four floats, 16 bytes, so two segments give the byte count 0x20.
  const std::string outline =
      "00 00 80 3F 00 00 00 40 00 00 60 40 00 00 80 C0 "
      "00 00 00 00 00 00 00 00 00 00 00 3F 00 00 80 3E";
  ASSERT_EQ(Packets(mngr, from, Len()),
            std::vector<std::string>{"0,47: " + Norm(SampleCharHex() + " | " + outline)});
  // A character record does not set the font-text flag.
  EXPECT_FALSE(mngr.evEnbStat.contains(enbFontText));

  SEventPacket pkt;
  ASSERT_TRUE(mngr.readPacketAt(from, Len(), pkt));
  SEvTextChar back;
  // Reading the packet back must restore every field, including the signed metrics and the
  // outline.
  ASSERT_TRUE(readTextChar(CEventPacketReader(mngr, pkt), back));
  const SEvTextChar ch = SampleChar();
  EXPECT_EQ(back.character, ch.character);
  EXPECT_EQ(back.faceName, ch.faceName);
  EXPECT_EQ(back.charSet, 128);
  EXPECT_EQ(back.fontSize, 12);
  EXPECT_EQ(back.textMetric.tmDigitizedAspectY, -96);
  EXPECT_EQ(back.textMetric.tmCharSet, 0x80);
  EXPECT_EQ(back.glyphMetric.gmptGlyphOrigin.x, -1);
  EXPECT_EQ(back.glyphMetric.gmCellIncY, -3);
  EXPECT_EQ(back.kerning, -2);
  EXPECT_EQ(back.styleFlags, ch.styleFlags);
  EXPECT_EQ(back.color.all, ch.color.all);
  ASSERT_EQ(back.outLine.size(), 2u);
  EXPECT_EQ(back.outLine[0].y1, -4.0f);
  EXPECT_EQ(back.outLine[1].y1, 0.25f);
}

// The text list's entry of SampleChar: the same record comes out of it.
std::unique_ptr<TEditTextData> SampleEntry() {
  const SEvTextChar ch = SampleChar();
  TFont font;
  font.Name = ch.faceName;
  font.Charset = ch.charSet;
  font.Size = ch.fontSize;
  // fsItalic together with antialias becomes kEvTextItalic | kEvTextAntiAlias.
  font.Style = fsItalic;
  auto e = std::make_unique<TEditTextData>();
  e->FFontData = std::make_unique<TFontData>(font);
  e->FFontData->FTextInfo = ch.textMetric;
  e->FFontData->FGlyphInfo = ch.glyphMetric;
  e->FCharacter = ch.character;
  e->FStyleData.kerning = ch.kerning;
  e->FStyleData.leading = ch.leading;
  e->FStyleData.color = ch.color;
  e->FStyleData.antialias = true;
  e->outLine = {{{1.0f, 2.0f}, {3.5f, -4.0f}}, {{0.0f, 0.0f}, {0.5f, 0.25f}}};
  return e;
}

TEST_F(EventStateTest, CharacterRecordFromATextListEntry) {
  const uint32_t from = Len();
  ASSERT_TRUE(writeFontText2(mngr, *SampleEntry()));
  const std::string outline =
      "00 00 80 3F 00 00 00 40 00 00 60 40 00 00 80 C0 "
      "00 00 00 00 00 00 00 00 00 00 00 3F 00 00 80 3E";
  ASSERT_EQ(Packets(mngr, from, Len()),
            std::vector<std::string>{"0,47: " + Norm(SampleCharHex() + " | " + outline)});
  EXPECT_FALSE(mngr.evEnbStat.contains(enbFontText));

  // The font's style bits and the entry's switches go to their own bits of
  // the record; an entry without font data records no font.
  const struct {
    uint8_t fontStyle;
    bool border, outline, antialias, hasFont;
    uint32_t flags;
  } kStyles[] = {
      {fsBold | fsUnderline | fsStrikeOut, true, true, false, true,
       kEvTextBold | kEvTextUnderline | kEvTextStrikeOut | kEvTextBorder | kEvTextOutline},
      {fsItalic, false, false, true, false, kEvTextAntiAlias},
  };
  for (const auto& c : kStyles) {
    auto e = SampleEntry();
    e->FFontData->FFont->Style = c.fontStyle;
    e->FStyleData.border = c.border;
    e->FStyleData.outline = c.outline;
    e->FStyleData.antialias = c.antialias;
    // Without font data the face is empty, and the size and glyph metrics come out zero.
    if (!c.hasFont) e->FFontData.reset();
    SEvTextChar ch;
    ASSERT_TRUE(EvTextCharFrom(*e, ch));
    EXPECT_EQ(ch.styleFlags, c.flags);
    EXPECT_EQ(ch.faceName.empty(), !c.hasFont);
    EXPECT_EQ(ch.fontSize, c.hasFont ? 12 : 0);
    EXPECT_EQ(ch.glyphMetric.gmCellIncY, c.hasFont ? -3 : 0);
  }

  // A size the record cannot hold, and codes that are not character records,
  // write nothing.
  const uint32_t len = Len();
  auto big = SampleEntry();
  // 40000 is more than the record's 2-byte size field accepts.
  big->FFontData->FFont->Size = 40000;
  SEvTextChar untouched;
  EXPECT_FALSE(EvTextCharFrom(*big, untouched));
  // On failure the output record is left as it was.
  EXPECT_EQ(untouched.character, 0);
  EXPECT_FALSE(writeFontText2(mngr, *big, escPasteTextChar));
  // escTextData is not a character-record code, so it is refused.
  EXPECT_FALSE(writeFontText2(mngr, *SampleEntry(), escTextData));
  EXPECT_EQ(Len(), len);
}

TEST_F(EventStateTest, CharacterWithoutOutlineAndPastedCharacters) {
  SEvTextChar ch = SampleChar();
  ch.outLine.clear();
  const uint32_t from = Len();
  ASSERT_TRUE(writeFontText2(mngr, ch, escPasteTextChar));
  SEventPacket pkt;
  ASSERT_TRUE(mngr.readPacketAt(from, Len(), pkt));
  // The pasted-character form writes the same record under code 96.
  EXPECT_EQ(pkt.hdr.code, 96);
  // With no outline the body is just the fixed 234 bytes, and the byte count at 227 to 228 is 0.
  EXPECT_EQ(pkt.bodyLen, 234u);
  const auto body = StreamBytes(mngr, pkt.bodyPos, pkt.endPos());
  EXPECT_EQ(body[227], 0);
  EXPECT_EQ(body[228], 0);
  // Codes other than 47 and 96 are not character records.
  EXPECT_FALSE(writeFontText2(mngr, ch, 46));
  // An outline the 16-bit byte count cannot describe is refused whole.
  ch.outLine.resize(SEvTextChar::kMaxOutLineSegments + 1);
  const uint32_t len = Len();
  EXPECT_FALSE(writeFontText2(mngr, ch));
  EXPECT_EQ(Len(), len);
  ch.outLine.resize(SEvTextChar::kMaxOutLineSegments);
  EXPECT_TRUE(writeFontText2(mngr, ch));
}

// ---------------------------------------------------------------------------
// System records

TEST(EventStateWinRecords, LogFontLayoutsRoundTrip) {
  const LOGFONTW lf = SampleFont();
  std::array<uint8_t, kLOGFONTWSize> w{};
  // The fields are stored little-endian in declaration order, with the face name as UTF-16.
  StoreLOGFONTW(lf, w);
  EXPECT_EQ(Hex(w.data(), 32), Norm("F0 FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 BC 02 00 00 "
                                    "01 00 00 80 00 00 04 31 4D 00 53 00"));
  const LOGFONTW lw = LoadLOGFONTW(w);
  std::array<uint8_t, kLOGFONTWSize> w2{};
  StoreLOGFONTW(lw, w2);
  EXPECT_EQ(Hex(w2), Hex(w));
  EXPECT_EQ(lw.lfHeight, -16);
  EXPECT_EQ(lw.lfFaceName[1], u'S');

  // The ANSI layout keeps the face name as bytes: 28 bytes of numeric fields, then 32 face bytes
  // ending at offset 59.
  LOGFONTA la{};
  la.lfHeight = 0x01020304;
  la.lfWidth = -2;
  la.lfCharSet = 0x80;
  la.lfFaceName[0] = 0x82;  // "Ｍ" in code page 932
  la.lfFaceName[1] = 0x6C;
  la.lfFaceName[31] = 0x7A;
  std::array<uint8_t, kLOGFONTASize> a{};
  StoreLOGFONTA(la, a);
  EXPECT_EQ(Hex(a.data(), 8), Norm("04 03 02 01 FE FF FF FF"));
  EXPECT_EQ(a[23], 0x80);
  EXPECT_EQ(Hex(a.data() + 28, 2), Norm("82 6C"));
  EXPECT_EQ(a[59], 0x7A);
  const LOGFONTA back = LoadLOGFONTA(a);
  EXPECT_EQ(back.lfWidth, -2);
  EXPECT_EQ(back.lfFaceName[31], 0x7A);
}

TEST(EventStateWinRecords, MetricsAndTimeLayoutsRoundTrip) {
  const SEvTextChar ch = SampleChar();
  std::array<uint8_t, kTEXTMETRICWSize> tm{};
  // Prefilled with 0xEE, so the expected zeros after tmCharSet show that the padding is written.
  tm.fill(0xEE);
  StoreTEXTMETRICW(ch.textMetric, tm);
  EXPECT_EQ(Hex(tm), Norm("10 00 00 00 0E 00 00 00 02 00 00 00 00 00 00 00 01 00 00 00 08 00 00 00"
                          " 10 00 00 00 90 01 00 00 00 00 00 00 60 00 00 00 A0 FF FF FF"
                          " 20 00 FC FF FB 30 20 00 00 01 00 31 80 00 00 00"));
  std::array<uint8_t, kTEXTMETRICWSize> tm2{};
  StoreTEXTMETRICW(LoadTEXTMETRICW(tm), tm2);
  EXPECT_EQ(Hex(tm2), Hex(tm));

  std::array<uint8_t, kGLYPHMETRICSSize> gm{};
  StoreGLYPHMETRICS(ch.glyphMetric, gm);
  EXPECT_EQ(Hex(gm), Norm("09 00 00 00 0C 00 00 00 FF FF FF FF 0B 00 00 00 0A 00 FD FF"));
  const GLYPHMETRICS g = LoadGLYPHMETRICS(gm);
  EXPECT_EQ(g.gmptGlyphOrigin.x, -1);
  EXPECT_EQ(g.gmCellIncY, -3);

  const SYSTEMTIME st{2024, 2, 4, 29, 12, 34, 56, 789};
  std::array<uint8_t, kSYSTEMTIMESize> sb{};
  StoreSYSTEMTIME(st, sb);
  EXPECT_EQ(Hex(sb), Norm("E8 07 02 00 04 00 1D 00 0C 00 22 00 38 00 15 03"));
  const SYSTEMTIME sback = LoadSYSTEMTIME(sb);
  EXPECT_EQ(std::memcmp(&sback, &st, sizeof st), 0);
}

TEST(EventStateWinRecords, SystemTimeFromUnixMillis) {
  // Each case pairs milliseconds since 1970 with the expected SYSTEMTIME. -1 must land on the
  // previous day's last millisecond, and -11644473600000 is the first moment of 1601.
  const struct {
    int64_t ms;
    SYSTEMTIME st;
  } cases[] = {
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {1709210096789, {2024, 2, 4, 29, 12, 34, 56, 789}},
      {951868800000, {2000, 3, 3, 1, 0, 0, 0, 0}},
      {-1, {1969, 12, 3, 31, 23, 59, 59, 999}},
      {-11644473600000, {1601, 1, 1, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    std::array<uint8_t, kSYSTEMTIMESize> want{}, got{};
    StoreSYSTEMTIME(c.st, want);
    StoreSYSTEMTIME(SystemTimeFromUnixMillis(c.ms), got);
    EXPECT_EQ(Hex(got), Hex(want));
  }
}

// ---------------------------------------------------------------------------
// Damaged packets

class EventStateDamaged : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mngr.start(nullptr, nullptr, 8, 8)); }

  // Appends raw bytes; returns where they begin.
  uint32_t Append(const std::vector<uint8_t>& b) {
    const uint32_t at = mngr.getCurLength();
    // writeDataEx must accept every byte, or later offsets would be wrong.
    EXPECT_EQ(mngr.writeDataEx(b.data(), uint32_t(b.size())), b.size());
    return at;
  }

  CEventMngr mngr{nullptr, 1 << 20, 65536};
};

TEST_F(EventStateDamaged, FontTextReadersStayInsideTheBody) {
  const struct {
    const char* name;
    std::string packet;
    bool packetOk;  // the stream check accepts the packet
    bool readOk;
  } cases[] = {
      {"good", "00 21 | 06 00 | 41 00 42 00 00 00", true, true},
      {"odd byte count", "00 21 | 05 00 | 41 00 42 00 00", true, false},
      {"empty", "00 21 | 00 00", true, false},
      // No terminating zero inside the body: the zero header of the packet
      // after it must not be taken for one.
      {"no terminator", "00 21 | 04 00 | 41 00 42 00", true, false},
      {"length past the stream", "00 21 | 40 00 | 41 00 00 00", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Packet code 0x21 is the font text (33); its 16-bit field counts body bytes.
    const uint32_t at = Append(Bytes(c.packet));
    const uint32_t end = mngr.getCurLength();
    Append(Bytes("00 0C 00 00"));  // a following event-flags packet
    SEventPacket pkt;
    // Good cases are bounded at the packet's own end. The damaged length is bounded by the whole
    // stream, following packet included, and must still be refused.
    ASSERT_EQ(mngr.readPacketAt(at, c.packetOk ? end : mngr.getCurLength(), pkt), c.packetOk);
    if (!c.packetOk) continue;
    // A refusing reader must leave the text as it was.
    std::u16string text = u"unchanged";
    EXPECT_EQ(readFontText(CEventPacketReader(mngr, pkt), text), c.readOk);
    EXPECT_EQ(text, c.readOk ? u"AB" : u"unchanged");
  }
}

TEST_F(EventStateDamaged, CharacterRecordsAreRefusedWithinTheirBody) {
  std::array<uint8_t, SEvTextChar::kSize> rec;
  ASSERT_TRUE(StoreEvTextChar(SampleChar(), rec));
  // Builds a code-47 packet from a stored SampleChar. It overrides the face length byte at record
  // offset 2 and the outline byte count at offset 227, then appends varBytes of outline.
  auto packet = [&](uint8_t faceLen, uint16_t olBytes, size_t varBytes) {
    std::vector<uint8_t> p = {0, 47};
    p.insert(p.end(), rec.begin(), rec.end());
    p[2 + 2] = faceLen;
    p[2 + 227] = uint8_t(olBytes);
    p[2 + 228] = uint8_t(olBytes >> 8);
    p.resize(p.size() + varBytes, 0);
    return p;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> packet;
    bool packetOk;
    bool readOk;
  } cases[] = {
      {"good, no outline", packet(13, 0, 0), true, true},
      {"good, one segment", packet(13, 16, 16), true, true},
      {"face name longer than its field", packet(200, 0, 0), true, false},
      {"face name of 125 bytes", packet(125, 0, 0), true, false},
      {"outline not whole segments", packet(13, 17, 17), true, false},
      {"outline past the stream", packet(13, 32, 16), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t at = Append(c.packet);
    SEventPacket pkt;
    // readPacketAt sizes the packet from the outline count, so a count beyond the appended bytes
    // fails here, before any reading.
    ASSERT_EQ(mngr.readPacketAt(at, mngr.getCurLength(), pkt), c.packetOk);
    if (!c.packetOk) continue;
    SEvTextChar out;
    out.character = u'X';
    EXPECT_EQ(readTextChar(CEventPacketReader(mngr, pkt), out), c.readOk);
    EXPECT_EQ(out.character, c.readOk ? u'あ' : u'X');
  }
}

TEST_F(EventStateDamaged, InformationAndStateRecordsCheckTheirLength) {
  const struct {
    const char* name;
    std::string packet;
    bool readOk;
  } infos[] = {
      {"good", "01 11 | 10 00 00 00 | E8 07 02 00 04 00 1D 00 0C 00 22 00 38 00 15 03", true},
      {"15 bytes", "01 11 | 0F 00 00 00 | E8 07 02 00 04 00 1D 00 0C 00 22 00 38 00 15", false},
      {"20 bytes",
       "01 11 | 14 00 00 00 | E8 07 02 00 04 00 1D 00 0C 00 22 00 38 00 15 03 00 00 00 00", false},
      {"another information code",
       "01 12 | 10 00 00 00 | 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00 00 00",
       false},
  };
  for (const auto& c : infos) {
    SCOPED_TRACE(c.name);
    const uint32_t at = Append(Bytes(c.packet));
    SEventPacket pkt;
    ASSERT_TRUE(mngr.readPacketAt(at, mngr.getCurLength(), pkt));
    SYSTEMTIME st{};
    // Only code 0x11 with a 16-byte body is read; a shorter or longer body, or any other code,
    // leaves st zeroed.
    EXPECT_EQ(readInfoSysTime(CEventPacketReader(mngr, pkt), st), c.readOk);
    EXPECT_EQ(st.wYear, c.readOk ? 2024 : 0);
  }

  // A canvas-colour packet is not a pen attribute record.
  uint32_t at = Append(Bytes("00 02 | 10 20 30 00"));
  SEventPacket pkt;
  ASSERT_TRUE(mngr.readPacketAt(at, mngr.getCurLength(), pkt));
  SEvPenAttr attr;
  attr.mode = 9;
  // readStateRecord checks the packet's code against the record type and leaves the record
  // untouched on a mismatch.
  EXPECT_FALSE(readStateRecord(CEventPacketReader(mngr, pkt), attr));
  EXPECT_EQ(attr.mode, 9);
  SEvPaperColor pc;
  ASSERT_TRUE(readStateRecord(CEventPacketReader(mngr, pkt), pc));
  // color[2] is red, the third byte of the canvas colour.
  EXPECT_EQ(pc.color[2], 0x30);

  // A pen-attribute packet cut off by the end of the stream is no packet.
  at = Append(Bytes("00 10 | AA BB CC 03 00"));
  EXPECT_FALSE(mngr.readPacketAt(at, mngr.getCurLength(), pkt));
}

}  // namespace
}  // namespace event_state_test
