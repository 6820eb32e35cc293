// Damaged copies of a recorded session played through the playback control
// with the document's players: a stream the whole-stream check refuses plays
// nothing; a packet a player refuses stops playback there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/raster/dynArray.h"
#include "main/raster/warning.h"
#include "main/imaging/imkPack.h"
#include "main/system/leBytes.h"
#include "documentReplay.h"
#include "support/recordedSession.h"

namespace record_replay_damaged_test {
namespace {

using testsupport::CControlReplay;
using testsupport::CRecordedSession;
using testsupport::SBody;

using Bytes = std::vector<uint8_t>;

struct SPacketAt {
  uint32_t pos, bodyPos;
  SEventHdr hdr;
};

// The packets of a stream, walked as the recorder walks them.
std::vector<SPacketAt> PacketsOf(const Bytes& AStream) {
  CEventMngr m(nullptr, 1 << 22, 1 << 16);
  EXPECT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  EXPECT_TRUE(m.clearStream());
  m.curStatus = esRecording;
  EXPECT_EQ(m.writeDataEx(AStream.data(), uint32_t(AStream.size())), AStream.size());
  std::vector<SPacketAt> out;
  SEventPacket pkt;
  for (uint32_t pos = 0; pos < m.getCurLength(); pos = pkt.endPos()) {
    if (!m.readPacketAt(pos, m.getCurLength(), pkt)) break;
    out.push_back({pos, pkt.bodyPos, pkt.hdr});
  }
  return out;
}

SPacketAt First(const Bytes& AStream, uint8_t AGroup, uint8_t ACode) {
  for (const SPacketAt& p : PacketsOf(AStream))
    if (p.hdr == SEventHdr{AGroup, ACode}) return p;
  ADD_FAILURE() << "no packet " << int(AGroup) << "," << int(ACode);
  return {0, 0, {}};
}

// The end of the creation packet: the first event ends there.
uint32_t AfterCreation(const Bytes& AStream) {
  const std::vector<SPacketAt> all = PacketsOf(AStream);
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i].hdr == SEventHdr{2, 8}) return all[i + 1].pos;
  ADD_FAILURE() << "no creation";
  return 0;
}

// One packet as the recorder writes it.
Bytes Packet(uint8_t AGroup, uint8_t ACode, const Bytes& AFixed, const Bytes& AVar = {}) {
  CEventMngr m(nullptr, 1 << 20, 1 << 16);
  EXPECT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  EXPECT_TRUE(m.clearStream());
  m.curStatus = esRecording;
  EXPECT_TRUE(m.writePacketHdr(AGroup, ACode, AFixed.data(), uint32_t(AFixed.size()),
                               AVar.empty() ? nullptr : AVar.data(), uint32_t(AVar.size())));
  Bytes b(m.getCurLength());
  EXPECT_EQ(m.readData(0, b.data(), uint32_t(b.size())), b.size());
  return b;
}

template <class R>
Bytes Rec(const R& r) {
  const auto a = StoreEvRecord(r);
  return Bytes(a.begin(), a.end());
}

Bytes Pack(const Bytes& raw) {
  void* buffer = nullptr;
  uint64_t size = 1024;
  EXPECT_TRUE(TryGetMem(buffer, size));
  const uint64_t n = ImkDllEncodeToMemory(raw.data(), raw.size(), buffer, size);
  EXPECT_GT(n, 0u);
  const auto* p = static_cast<const uint8_t*>(buffer);
  Bytes out(p, p + n);
  FreeMem(buffer);
  if (out.size() % 2 != 0) out.push_back(0);
  return out;
}

// The plain nib of engine 5 that a bitmap nib is made from, as two state
// packets.
Bytes PlainNib5() {
  SEvPenMap map;
  map.mapType = GMAP_LINEAR;
  SEvPenParam prm;
  prm.radius = 400;
  prm.flatRate = 1000;
  prm.radiusMin = 1000;
  prm.shapeType = 1;
  Bytes b = Packet(0, escPen5Map, Rec(map));
  const Bytes p = Packet(0, escPen5Param, Rec(prm));
  b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A 4 x 4 nib image of identifier id whose raw length is given.
Bytes NibImage(uint32_t id, uint32_t raw) {
  const Bytes packed = Pack(Bytes(raw, 9));
  Bytes f(40, 0);
  le::Store32(&f[0], id);
  le::Store16(&f[4], 100);
  le::Store32(&f[20], 4);
  le::Store32(&f[24], 4);
  le::Store32(&f[28], raw);
  le::Store32(&f[32], uint32_t(packed.size()));
  le::Store32(&f[36], uint32_t(packed.size()));
  return Packet(0, escPen5ShapeImage, f, packed);
}

Bytes Insert(Bytes AStream, uint32_t AAt, const Bytes& AWhat) {
  AStream.insert(AStream.begin() + AAt, AWhat.begin(), AWhat.end());
  return AStream;
}

class RecordReplayDamaged : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new CRecordedSession;
    ASSERT_TRUE(session_->Record(96, 80));
    clean_ = new Bytes(session_->Stream());
  }
  static void TearDownTestSuite() {
    delete clean_;
    delete session_;
    clean_ = nullptr;
    session_ = nullptr;
  }
  static const Bytes& Clean() { return *clean_; }
  static uint32_t EventCount() { return session_->recorder().getEventCnt(); }

  static CRecordedSession* session_;
  static Bytes* clean_;
};

CRecordedSession* RecordReplayDamaged::session_ = nullptr;
Bytes* RecordReplayDamaged::clean_ = nullptr;

// The start refuses: the whole-stream check names the first packet it
// cannot read, or the first action does not create the document. Nothing
// plays; the fresh document keeps no layer.
TEST_F(RecordReplayDamaged, StreamsTheStartRefusePlayNothing) {
  const Bytes& c = Clean();
  const SPacketAt property = First(c, 4, 160);
  const SPacketAt rename = First(c, 4, 26);
  struct SCase {
    const char* what;
    Bytes stream;
    eEvStartStat expected;
    uint32_t badAt;  // the header the warning names (ersErrQuery)
  };
  Bytes renameGroup = c;
  renameGroup[rename.pos] = 3;
  Bytes layerCode137 = Insert(c, property.pos, Bytes{4, 137, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  Bytes layerCode139 = Insert(c, property.pos, Bytes{4, 139, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  const SCase cases[] = {
      {"invalid group first", Insert(c, 0, {3, 0}), ersErrQuery, 0},
      {"invalid group after the creation", Insert(c, AfterCreation(c), {3, 0}), ersErrQuery,
       AfterCreation(c)},
      {"invalid group amid the layer events", Insert(c, property.pos, {99, 1, 0, 0}), ersErrQuery,
       property.pos},
      {"invalid group last", Insert(c, uint32_t(c.size()), {3, 0}), ersErrQuery,
       uint32_t(c.size())},
      {"a packet's group damaged", renameGroup, ersErrQuery, rename.pos},
      {"group-4 code 137", layerCode137, ersErrQuery, property.pos},
      {"group-4 code 139", layerCode139, ersErrQuery, property.pos},
      {"cut inside a packet", Bytes(c.begin(), c.begin() + property.pos + 5), ersErrQuery,
       property.pos},
      {"first event no creation", Bytes(c.begin() + AfterCreation(c), c.end()), ersErrOther, 0},
  };
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.what);
    CControlReplay play;
    ASSERT_TRUE(play.ok());
    ASSERT_TRUE(play.Load(k.stream, EventCount()));
    WarningCollector warnings;
    CEventMngr& m = play.recorder();
    EXPECT_EQ(m.startPlaying(), k.expected);
    EXPECT_FALSE(m.isPlaying());
    EXPECT_EQ(m.playEventCnt, 0u);
    EXPECT_EQ(m.playTopPos, 0u);
    EXPECT_EQ(play.paper().getLayerCount(), 0) << "nothing played";
    int32_t steps = 0;
    EXPECT_EQ(play.StepToEnd(steps, 4), epsError) << "no step follows a refused start";
    if (k.expected == ersErrQuery) {
      ASSERT_EQ(warnings.count(), 2);
      char named[64];
      std::snprintf(named, sizeof named, "unknown packet at 0x%x(", unsigned(k.badAt + 2));
      EXPECT_EQ(warnings.messages()[0].rfind(named, 0), 0u) << warnings.messages()[0];
      EXPECT_EQ(warnings.messages()[1], "イベントパケットが不正です");
    } else {
      EXPECT_EQ(warnings.count(), 0);
    }
  }
}

// A packet a player refuses: the start succeeds, the events before it play
// and the step that reaches it fails with epsError, the play position at the
// packet; the next step fails there again.
TEST_F(RecordReplayDamaged, APacketAPlayerRefusesStopsPlaybackThere) {
  const Bytes& c = Clean();
  const uint32_t after = AfterCreation(c);
  struct SCase {
    const char* what;
    Bytes stream;
    uint32_t failAt;
  };
  std::vector<SCase> cases;
  {
    const SPacketAt start = First(c, 80, 0);
    Bytes s = c;
    le::Store16(&s[start.bodyPos], 7);
    cases.push_back({"stroke target outside the stack", s, start.pos});
  }
  {
    // A pasted layer's title is measured by its own field, inside the list
    // packet's body: 40 bytes where 6 are left.
    const Bytes attr18 = SBody().U16(0).U8(LM_STD).U8(255).U16(1).Zero(12).b;
    Bytes pasted = SBody().U8(0).U8(97).U16(0).U32(30).U32(20).U8(32).U8(1).U32(24).U16(40)
                       .U32(0).U32(30).U32(20).Zero(24).b;
    pasted.insert(pasted.end(), attr18.begin(), attr18.end());
    const Bytes title = SBody().Text(u"ab").b;
    pasted.insert(pasted.end(), title.begin(), title.end());
    cases.push_back({"title running past its body", Insert(c, after, pasted), after});
  }
  {
    const Bytes plain = PlainNib5();
    Bytes s = Insert(c, after, plain);
    s = Insert(s, after + uint32_t(plain.size()), NibImage(5, 17));
    cases.push_back({"nib image raw length above w x h", s, after + uint32_t(plain.size())});
  }
  {
    const Bytes plain = PlainNib5();
    const Bytes nib = NibImage(5, 16);
    Bytes s = Insert(c, after, plain);
    s = Insert(s, after + uint32_t(plain.size()), nib);
    s = Insert(s, after + uint32_t(plain.size() + nib.size()), nib);
    cases.push_back(
        {"nib identifier repeated", s, after + uint32_t(plain.size() + nib.size())});
  }
  // Every event played, but no end packet says that the record is whole.
  cases.push_back({"end packet missing", Bytes(c.begin(), c.end() - 2), uint32_t(c.size() - 2)});
  for (const bool wait : {false, true}) {
    for (const SCase& k : cases) {
      SCOPED_TRACE(testing::Message() << k.what << (wait ? ", step mode" : ""));
      CControlReplay play;
      ASSERT_TRUE(play.ok());
      ASSERT_TRUE(play.Load(k.stream, EventCount()));
      CEventMngr& m = play.recorder();
      m.setPlayWait(wait);
      ASSERT_EQ(m.startPlaying(), ersOK);
      int32_t steps = 0;
      EXPECT_EQ(play.StepToEnd(steps), epsError);
      EXPECT_EQ(m.playTopPos, k.failAt);
      EXPECT_GE(m.playEventCnt, 1u);
      EXPECT_LT(m.playEventCnt, EventCount());
      EXPECT_EQ(m.playEventSingle(), epsError);
      EXPECT_EQ(m.playTopPos, k.failAt);
    }
  }
  // The undamaged twins play to the end.
  for (const Bytes& s : {Insert(c, after, PlainNib5()),
                         Insert(Insert(c, after, PlainNib5()),
                                after + uint32_t(PlainNib5().size()), NibImage(5, 16))}) {
    CControlReplay play;
    ASSERT_TRUE(play.Load(s, EventCount()));
    ASSERT_EQ(play.recorder().startPlaying(), ersOK);
    int32_t steps = 0;
    EXPECT_EQ(play.StepToEnd(steps), epsEnd);
  }
}

// A packet that passes the start's check but cannot play, after the
// creation: the step that reaches it fails there with epsError, the creation
// played and the document unchanged by it.
TEST_F(RecordReplayDamaged, PacketsThatCannotPlayStopPlaybackThere) {
  const Bytes& c = Clean();
  const uint32_t after = AfterCreation(c);
  struct SCase {
    const char* what;
    uint8_t group, code;
    uint16_t layer;  // the body's first word
  };
  const SCase cases[] = {
      {"a filter of a layer the document lacks", 33, 32, 0x7FFF},
      {"a parameter block of sizes 0", 38, 39, 0},
  };
  for (const bool wait : {false, true}) {
    for (const SCase& k : cases) {
      SCOPED_TRACE(testing::Message() << k.what << " (" << int(k.group) << "," << int(k.code)
                                      << ")" << (wait ? ", step mode" : ""));
      // A zero fixed part but the layer: every variable length in it is 0.
      const int32_t fixed = CEventMngr::getPacketFixedLength(SEventHdr{k.group, k.code});
      ASSERT_GE(fixed, 2);
      Bytes body(size_t(fixed), 0);
      body[0] = uint8_t(k.layer);
      body[1] = uint8_t(k.layer >> 8);
      const Bytes s = Insert(c, after, Packet(k.group, k.code, body));
      CControlReplay play;
      ASSERT_TRUE(play.ok());
      ASSERT_TRUE(play.Load(s, EventCount() + 1));
      CEventMngr& m = play.recorder();
      m.setPlayWait(wait);
      ASSERT_EQ(m.startPlaying(), ersOK);
      const uint32_t played = m.playEventCnt;
      const int32_t layers = play.paper().getLayerCount();
      int32_t steps = 0;
      EXPECT_EQ(play.StepToEnd(steps), epsError);
      EXPECT_EQ(m.playTopPos, after);
      EXPECT_EQ(m.playEventCnt, played);
      EXPECT_EQ(play.paper().getLayerCount(), layers);
    }
  }
}

// The program version of the recorded application state chooses how sets
// compose: before 5.401 the old way ($30003), from it on the current one.
TEST_F(RecordReplayDamaged, TheRecordedProgramVersionChoosesTheBindVersion) {
  struct SCase {
    uint16_t minor;
    uint32_t bind;
  };
  for (const SCase k : {SCase{400, 0x30003}, SCase{401, 0x60000}}) {
    SCOPED_TRACE(k.minor);
    Bytes s = Clean();
    int32_t patched = 0;
    for (const SPacketAt& p : PacketsOf(s)) {
      if (!(p.hdr == SEventHdr{0, escAppStat})) continue;
      le::Store16(&s[p.bodyPos], 5);
      le::Store16(&s[p.bodyPos + 2], k.minor);
      ++patched;
    }
    ASSERT_GT(patched, 0);
    CControlReplay play;
    ASSERT_TRUE(play.Load(s, EventCount()));
    ASSERT_EQ(play.recorder().startPlaying(), ersOK);
    EXPECT_EQ(play.paper().LayerBindVersion(), k.bind);
    EXPECT_EQ(play.recorder().getRecordedVersion(), 500 + k.minor);
  }
}

}  // namespace
}  // namespace record_replay_damaged_test
