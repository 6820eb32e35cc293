/*
 * Tests the segmented event stream recorder directly. It covers the byte layout of packets (a
 * group and code byte, a fixed part, an optional variable part), and writes and reads that
 * straddle segment boundaries. It covers the length rule that measures each packet kind from its
 * header and fixed part, and the refusal of lengths that wrap or run past the end. It also covers
 * undo and redo through the ring of event starts, the clearing of cached states and object maps on
 * undo, and start and stop. Bytes builds expected streams by hand; Recorder supplies a started
 * recorder put into the recording state, which every write path needs.
 */
#include "main/events/eventMngr.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "main/events/objMap.h"
#include "main/raster/vclStream.h"
#include "support/bytes.h"

namespace event_mngr_test {
namespace {

// ---- Helpers ------------------------------------------------------------------

// Little-endian bytes built by hand from the stream format, independent of the
// recorder's own code.
struct Bytes {
  // The bytes built so far, in little-endian order.
  std::vector<uint8_t> v;

  // Keeps only the low 8 bits and returns *this, so calls chain as b.u8(2).u8(1).u32(1).
  Bytes& u8(uint32_t x) {
    v.push_back(uint8_t(x));
    return *this;
  }
  // Low byte first; u32 builds on it the same way, so 65524 becomes f4 ff 00 00.
  Bytes& u16(uint32_t x) { return u8(x).u8(x >> 8); }
  Bytes& u32(uint32_t x) { return u16(x).u16(x >> 16); }
  // Stores the float's bit pattern, so 1.0f becomes 00 00 80 3f and 0.5f becomes 00 00 00 3f.
  Bytes& f32(float x) { return u32(std::bit_cast<uint32_t>(x)); }
  Bytes& zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  uint32_t size() const { return uint32_t(v.size()); }
  const uint8_t* data() const { return v.data(); }
};

// The stream dumps below are written in lower-case hex.
std::string hex(const uint8_t* p, size_t n) {
  return testsupport::Hex(p, n, testsupport::HexDigits::kLower);
}

// Reads exactly len bytes from `from`. readData returns 0 for a range past the written end, so
// that case fails the EXPECT and dumps zeros.
std::string streamHex(const CEventMngr& m, uint32_t from, uint32_t len) {
  std::vector<uint8_t> b(len);
  EXPECT_EQ(m.readData(from, b.data(), len), len);
  return hex(b.data(), len);
}

// The segment size. The boundary tests place packets at 65530 and 65536 with this value in mind.
constexpr uint32_t kUnit = 65536;

// A recorder as the document sets it up, recording.
struct Recorder {
  CEventMngr m{nullptr, 1 << 20, kUnit};

  // bk and fr size the history ring; UndoAndRedoThroughWrapAround uses 4 and 4 for four entries
  // back and four forward. start alone leaves the status at esNothing, so recording is switched on
  // by hand.
  explicit Recorder(int32_t bk = 8, int32_t fr = 8) {
    EXPECT_TRUE(m.start(nullptr, nullptr, bk, fr));
    m.curStatus = esRecording;
  }
};

// One event of a single packet (2, 1) with a 4-byte fixed part: 6 bytes.
bool writeTagEvent(CEventMngr& m, uint32_t tag) {
  Bytes b;
  b.u32(tag);
  return m.writeEvent(2, 1, b.data(), b.size());
}

// Parses the packet at pos, bounded by the written end, and returns the 32-bit at body offset 0.
uint32_t tagOfEventAt(const CEventMngr& m, uint32_t pos) {
  SEventPacket pkt;
  EXPECT_TRUE(m.readPacketAt(pos, m.getCurLength(), pkt));
  CEventPacketReader rd(m, pkt);
  uint32_t v = 0;
  EXPECT_TRUE(rd.readU32(0, v));
  return v;
}

// Stroke points as the recorder stores them: x, y and pressure as floats.
Bytes points(std::initializer_list<std::array<float, 3>> pts) {
  Bytes b;
  for (const auto& p : pts)
    b.f32(p[0]).f32(p[1]).f32(p[2]);
  return b;
}

}  // namespace

// ---- Golden bytes -------------------------------------------------------------

TEST(EventMngrGolden, ShortPointList) {
  Recorder r;
  Bytes target;
  target.u16(3).u16(0);
  // writePacketHdr appends without committing; the (80, 0) packet becomes part of the event that
  // writeEvent commits next.
  ASSERT_TRUE(r.m.writePacketHdr(80, 0, target.data(), target.size()));
  const Bytes pts = points({{1.0f, 2.0f, 0.5f}, {1.5f, 2.0f, 1.0f}});
  ASSERT_TRUE(r.m.writeEvent(18, 2, pts.data(), pts.size()));

  // 6 bytes for the (80, 0) packet plus 2 + 24 for two points gives 32.
  EXPECT_EQ(r.m.getCurLength(), 32u);
  EXPECT_EQ(streamHex(r.m, 0, 32),
            "50 00 03 00 00 00 "
            "12 02 00 00 80 3f 00 00 00 40 00 00 00 3f 00 00 c0 3f 00 00 00 40 00 00 80 3f");
  // writeEvent commits, so one event now ends at 32.
  EXPECT_EQ(r.m.getTopEventPos(), 32u);
  EXPECT_EQ(r.m.getEventCnt(), 1u);
  EXPECT_EQ(r.m.checkPackets(0, 32), ersOK);
}

TEST(EventMngrGolden, LongPointListOfSeventeenPoints) {
  // 17 points: one full packet (17, 16) and the last packet (18, 1).
  Recorder r;
  Bytes target;
  target.u16(0).u16(0);
  ASSERT_TRUE(r.m.writePacketHdr(80, 0, target.data(), target.size()));
  Bytes full;
  for (int i = 0; i < 16; ++i)
    full.f32(float(i)).f32(100.0f + i).f32(0.25f);
  ASSERT_TRUE(r.m.writePacketHdr(17, 16, full.data(), full.size()));
  const Bytes last = points({{16.0f, 116.0f, 0.25f}});
  ASSERT_TRUE(r.m.writeEvent(18, 1, last.data(), last.size()));

  Bytes expect;
  expect.u8(80).u8(0).u16(0).u16(0).u8(17).u8(16);
  for (int i = 0; i < 16; ++i)
    expect.f32(float(i)).f32(100.0f + i).f32(0.25f);
  expect.u8(18).u8(1).f32(16.0f).f32(116.0f).f32(0.25f);
  ASSERT_EQ(r.m.getCurLength(), 214u);
  EXPECT_EQ(streamHex(r.m, 0, 214), hex(expect.data(), expect.size()));
  // The readable anchors: the full packet's header and its fourth point
  // (3, 103, 0.25), then the last packet.
  EXPECT_EQ(streamHex(r.m, 6, 2), "11 10");
  // Point 3 starts at 8 + 3 x 12: x = 3 (40 40), y = 103 (ce 42), pressure 0.25 (80 3e).
  EXPECT_EQ(streamHex(r.m, 8 + 3 * 12, 12), "00 00 40 40 00 00 ce 42 00 00 80 3e");
  // The last packet starts at 6 + 194 = 200.
  EXPECT_EQ(streamHex(r.m, 200, 14), "12 01 00 00 80 41 00 00 e8 42 00 00 80 3e");
  EXPECT_EQ(r.m.checkPackets(0, 214), ersOK);
}

TEST(EventMngrGolden, TenBytePacketStraddlesTheSegmentBoundary) {
  Recorder r;
  // An information packet of 6 + 65524 bytes puts the write position at 65530.
  std::vector<uint8_t> fill(65524, 0xab);
  Bytes n;
  n.u32(65524);
  // 6 + 65524 = 65530, leaving 6 bytes before the first segment ends.
  ASSERT_TRUE(r.m.writePacketHdr(1, 0, n.data(), n.size(), fill.data(), uint32_t(fill.size())));
  ASSERT_EQ(r.m.getCurLength(), 65530u);
  ASSERT_EQ(r.m.getSegmentCount(), 1u);
  // Pen attributes (0, 16): colour 10 20 30, mode 5, opacity 1.0.
  Bytes pen;
  // 4 colour and mode bytes plus the 4-byte float give an 8-byte body, so the packet is 10 bytes.
  pen.u8(0x10).u8(0x20).u8(0x30).u8(5).f32(1.0f);
  ASSERT_TRUE(r.m.writePacketHdr(0, 16, pen.data(), pen.size()));
  // An explicit commit turns the pending packets into one event.
  ASSERT_TRUE(r.m.commitEvent());

  EXPECT_EQ(r.m.getSegmentCount(), 2u);
  EXPECT_EQ(r.m.getCurLength(), 65540u);
  // Six bytes close segment 0, four open segment 1.
  EXPECT_EQ(streamHex(r.m, 65528, 12), "ab ab 00 10 10 20 30 05 00 00 80 3f");
  EXPECT_EQ(streamHex(r.m, 65536, 4), "00 00 80 3f");
  uint8_t back[10] = {};
  // readAt joins the two segments as if the stream were contiguous.
  EXPECT_EQ(r.m.readAt(65530, back, 10), 10u);
  EXPECT_EQ(hex(back, 10), "00 10 10 20 30 05 00 00 80 3f");

  SEventPacket pkt;
  ASSERT_TRUE(r.m.readPacketAt(65530, r.m.getCurLength(), pkt));
  EXPECT_EQ(pkt.hdr, (SEventHdr{0, 16}));
  EXPECT_EQ(pkt.bodyLen, 8u);
  CEventPacketReader rd(r.m, pkt);
  float opaque = 0;
  // Offsets passed to the reader count from the start of the body, so 4 is the opacity float.
  ASSERT_TRUE(rd.readF32(4, opaque));
  EXPECT_EQ(opaque, 1.0f);
  EXPECT_EQ(r.m.checkPackets(0, 65540), ersOK);
}

TEST(EventMngrGolden, PointPacketAcrossTheBoundary) {
  Recorder r;
  std::vector<uint8_t> fill(65524, 0);
  Bytes n;
  n.u32(65524);
  ASSERT_TRUE(r.m.writePacketHdr(1, 0, n.data(), n.size(), fill.data(), uint32_t(fill.size())));
  Bytes pts;
  for (int i = 0; i < 16; ++i)
    pts.f32(float(i)).f32(-float(i)).f32(0.5f);
  ASSERT_TRUE(r.m.writeEvent(18, 16, pts.data(), pts.size()));
  // 2 + 16 x 12 = 194 bytes, starting 6 bytes before the boundary.
  ASSERT_EQ(r.m.getCurLength(), 65530u + 194u);
  // Header and the first point at the end of segment 0: 2 + 4 bytes of x.
  EXPECT_EQ(streamHex(r.m, 65530, 10), "12 10 00 00 00 00 00 00 00 80");
  // Point 1 (1, -1, 0.5) starts at 65544.
  EXPECT_EQ(streamHex(r.m, 65544, 12), "00 00 80 3f 00 00 80 bf 00 00 00 3f");
  SEventPacket pkt;
  ASSERT_TRUE(r.m.readPacketAt(65530, r.m.getCurLength(), pkt));
  std::vector<uint8_t> body(pkt.bodyLen);
  CEventPacketReader rd(r.m, pkt);
  // get reassembles the body across the boundary, and after a full read nothing remains.
  ASSERT_TRUE(rd.get(body.data(), pkt.bodyLen));
  EXPECT_EQ(body, pts.v);
  EXPECT_EQ(rd.remaining(), 0u);
}

TEST(EventMngrGolden, PacketEndingAtTheSegmentEndAddsASegmentFirst) {
  Recorder r;
  std::vector<uint8_t> fill(65530, 1);
  Bytes n;
  n.u32(65530);
  // The packet ends exactly at 65536.
  ASSERT_TRUE(r.m.writePacketHdr(1, 0, n.data(), n.size(), fill.data(), uint32_t(fill.size())));
  EXPECT_EQ(r.m.getCurLength(), 65536u);
  // The second segment already exists, and the limit has doubled to 131072, although no byte lies
  // in it yet.
  EXPECT_EQ(r.m.getSegmentCount(), 2u);
  EXPECT_EQ(r.m.getLimitLen(), 131072u);
}

TEST(EventMngrGolden, VariablePartOverThreeSegments) {
  Recorder r;
  std::vector<uint8_t> data(150000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i * 7 % 251);
  Bytes n;
  n.u32(uint32_t(data.size()));
  // 150006 bytes exceed two 65536-byte segments (131072), so a third is needed.
  ASSERT_TRUE(r.m.writeEvent(1, 3, n.data(), n.size(), data.data(), uint32_t(data.size())));
  EXPECT_EQ(r.m.getCurLength(), 150006u);
  EXPECT_EQ(r.m.getSegmentCount(), 3u);
  SEventPacket pkt;
  ASSERT_TRUE(r.m.readPacketAt(0, r.m.getCurLength(), pkt));
  // 4 bytes of count plus the 150000 data bytes.
  EXPECT_EQ(pkt.bodyLen, 150004u);
  CEventPacketReader rd(r.m, pkt);
  uint32_t len = 0;
  ASSERT_TRUE(rd.get(&len, 4));
  std::vector<uint8_t> back(len);
  // The data pattern i x 7 mod 251 makes a shifted or truncated copy fail the comparison.
  ASSERT_TRUE(rd.get(back.data(), len));
  EXPECT_EQ(back, data);
}

TEST(EventMngrGolden, SmallSegmentsCarryLongParts) {
  // Fixed parts may not exceed a segment; variable parts of any length go in
  // segment-sized pieces.
  CEventMngr m(nullptr, 0, 64);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  m.curStatus = esRecording;
  std::vector<uint8_t> data(1000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i);
  Bytes n;
  n.u32(1000);
  ASSERT_TRUE(m.writeEvent(1, 0, n.data(), n.size(), data.data(), 1000));
  EXPECT_EQ(m.getCurLength(), 1006u);
  EXPECT_EQ(m.getSegmentCount(), 16u);
  // Data byte i sits at stream offset 6 + i, so offset 62 holds data[56] = 0x38.
  EXPECT_EQ(streamHex(m, 62, 6), "38 39 3a 3b 3c 3d");  // data[56] on
  EXPECT_EQ(m.checkPackets(0, 1006), ersOK);

  // A fixed part longer than a segment is refused and the packet dropped whole.
  std::vector<uint8_t> big(100, 9);
  // (0, 34) has a 100-byte fixed part, more than one 64-byte segment. Neither the length nor the
  // event count moves.
  EXPECT_FALSE(m.writePacketHdr(0, 34, big.data(), 100));
  EXPECT_EQ(m.getCurLength(), 1006u);
  EXPECT_EQ(m.getEventCnt(), 1u);
}

// ---- Write primitives -----------------------------------------------------------

TEST(EventMngrWrite, NotRecordingWritesNothingAndSucceeds) {
  CEventMngr m(nullptr, 1 << 20, kUnit);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  ASSERT_EQ(m.getStatus(), esNothing);
  const uint8_t f[4] = {1, 2, 3, 4};
  // Both calls return true while writing nothing, so callers need no special case when recording
  // is off.
  EXPECT_TRUE(m.writePacketHdr(2, 1, f, 4));
  EXPECT_TRUE(m.writeEvent(2, 1, f, 4));
  EXPECT_EQ(m.getCurLength(), 0u);
  EXPECT_EQ(m.getEventCnt(), 0u);
  EXPECT_FALSE(m.isRecording());
  m.curStatus = esRecording;
  EXPECT_TRUE(m.isRecording());
}

TEST(EventMngrWrite, WriteAtRefusals) {
  Recorder r;
  const uint8_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A zero length is refused, and so is a write longer than one segment.
  EXPECT_EQ(r.m.writeAt(0, b, 0), 0u);
  std::vector<uint8_t> big(kUnit + 1);
  EXPECT_EQ(r.m.writeAt(0, big.data(), kUnit + 1), 0u);
  EXPECT_EQ(r.m.writeDataEx(b, 8), 8u);
  // A start beyond the written end would leave stale bytes inside the stream.
  EXPECT_EQ(r.m.writeAt(9, b, 4), 0u);
  // The written end is 8; a start of 9 is refused while a start of 8 is accepted.
  EXPECT_EQ(r.m.writeAt(8, b, 4), 4u);  // appending is writing at the end
  EXPECT_EQ(r.m.getCurLength(), 8u);    // writeAt never moves curLength
  // Overwriting in place (as the protection walk does) keeps the length.
  const uint8_t z[2] = {0xee, 0xff};
  // In-place overwrite of bytes 2 and 3.
  EXPECT_EQ(r.m.writeAt(2, z, 2), 2u);
  EXPECT_EQ(streamHex(r.m, 0, 8), "01 02 ee ff 05 06 07 08");
}

TEST(EventMngrWrite, FirstCommitSetsTheCurrentEntry) {
  Recorder r;
  ASSERT_TRUE(writeTagEvent(r.m, 1));
  EXPECT_EQ(r.m.getUndoCnt(), 1);
  Cardinal v = 99;
  // Entry 0 of the ring is the current event's start: 0 after the first commit, 6 after the
  // second.
  EXPECT_TRUE(r.m.getRing().getValue(0, v));
  EXPECT_EQ(v, 0u);
  ASSERT_TRUE(writeTagEvent(r.m, 2));
  EXPECT_EQ(r.m.getUndoCnt(), 2);
  EXPECT_TRUE(r.m.getRing().getValue(0, v));
  EXPECT_EQ(v, 6u);
  // Two 6-byte events end at 12.
  EXPECT_EQ(r.m.getTopEventPos(), 12u);
}

TEST(EventMngrWrite, ReadsStopAtTheWrittenEnd) {
  Recorder r;
  ASSERT_TRUE(writeTagEvent(r.m, 0x04030201));
  uint8_t b[8] = {};
  // Reads are all or nothing: 6 bytes from 1 would pass the written end at 6, so nothing is
  // returned.
  EXPECT_EQ(r.m.readAt(0, b, 6), 6u);
  EXPECT_EQ(r.m.readAt(1, b, 6), 0u);
  // A start near 2^32 is refused rather than wrapping past the end.
  EXPECT_EQ(r.m.readAt(0xfffffffe, b, 4), 0u);
  EXPECT_EQ(r.m.readData(0, b, 7), 0u);
}

TEST(EventMngrWrite, SaveDataAllWritesOnlyCommittedEvents) {
  Recorder r;
  std::vector<uint8_t> fill(65524, 0x5a);
  Bytes n;
  n.u32(65524);
  ASSERT_TRUE(r.m.writePacketHdr(1, 0, n.data(), n.size(), fill.data(), uint32_t(fill.size())));
  // The 6-byte event fills bytes 65530 to 65535 and so ends exactly at the boundary.
  ASSERT_TRUE(writeTagEvent(r.m, 7));  // straddles the boundary
  const uint8_t pc[4] = {1, 2, 3, 0};
  ASSERT_TRUE(r.m.writePacketHdr(0, 2, pc, 4));  // uncommitted tail
  // Top event 65536, written end 65542: the (0, 2) packet is not committed.
  ASSERT_EQ(r.m.getTopEventPos(), 65536u);
  ASSERT_EQ(r.m.getCurLength(), 65542u);

  // Static so that the captureless lambda can reach it; reset because a static keeps its value
  // between runs.
  static int pumps;
  pumps = 0;
  r.m.pumpProc = [] { ++pumps; };
  TMemoryStream s;
  // Only committed bytes are saved, so 65536 and not 65542.
  EXPECT_EQ(r.m.saveDataAll(s), 65536u);
  EXPECT_EQ(s.GetSize(), 65536);
  // One pump for the range in one segment, then two more for the range crossing the boundary.
  EXPECT_EQ(pumps, 1);
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  EXPECT_EQ(hex(p + 65528, 8), "5a 5a 02 01 07 00 00 00");

  TMemoryStream all;
  // Asked for 100 bytes from 65530, only the 12 written bytes are saved. That includes the
  // uncommitted packet, since saveData goes by the written end.
  EXPECT_EQ(r.m.saveData(all, 65530, 100), 12u);  // only written bytes
  EXPECT_EQ(pumps, 3);
  EXPECT_EQ(hex(static_cast<const uint8_t*>(all.Memory()), 12),
            "02 01 07 00 00 00 00 02 01 02 03 00");
}

// ---- The length rule ------------------------------------------------------------

namespace {

// One packet kind, the length fields to plant in its fixed part, and the body length expected, or
// -1 for an unknown kind.
struct LengthCase {
  uint8_t group, code;
  // Each field is {offset in the fixed part, width in bytes, value}.
  std::vector<std::array<uint32_t, 3>> fields;  // {offset, width, value} in the fixed part
  int64_t expect;
};

}  // namespace

// Expected values are body lengths after the 2-byte header. Examples: (0, 33) with count 10 gives
// 2 + 10 = 12; (0, 36) with 1000 at offset 156 gives 160 + 1000; (4, 131) with 3 and 5 gives 48.
// Cases marked -1 are kinds the rule does not know.
TEST(EventMngrLength, EveryKind) {
  using W = std::array<uint32_t, 3>;
  const std::vector<LengthCase> cases = {
      // group 0: state, text and object packets
      {0, 0, {}, 12},
      {0, 67, {}, 12},
      {0, 46, {}, 12},
      {0, 1, {}, 16},
      {0, 69, {}, 16},
      {0, 2, {}, 4},
      {0, 70, {}, 4},
      {0, 8, {}, 4},
      {0, 12, {}, 2},
      {0, 13, {}, 2},
      {0, 16, {}, 8},
      {0, 68, {}, 8},
      {0, 18, {}, 22},
      {0, 32, {}, 68},
      {0, 33, {W{0, 2, 10}}, 12},
      {0, 34, {}, 100},
      {0, 35, {}, 14},
      {0, 36, {W{156, 4, 1000}}, 1160},
      {0, 37, {}, 20},
      {0, 40, {W{6, 2, 48}}, 60},
      {0, 44, {W{36, 4, 300}}, 340},
      {0, 74, {W{36, 4, 0}}, 40},
      {0, 45, {}, 24},
      {0, 75, {}, 24},
      {0, 47, {W{227, 2, 32}}, 266},
      {0, 96, {W{227, 2, 0}}, 234},
      {0, 71, {}, 32},
      {0, 80, {}, 10},
      {0, 97, {W{12, 4, 4096}}, 4150},
      {0, 128, {W{12, 4, 100}}, 122},
      {0, 129, {W{12, 4, 1}}, 23},
      {0, 136, {W{0, 4, 7}}, 11},
      // group 1: information
      {1, 0, {W{0, 4, 16}}, 20},
      {1, 17, {W{0, 4, 16}}, 20},
      {1, 255, {W{0, 4, 0}}, 4},
      // group 2: document
      {2, 0, {}, 16},
      {2, 1, {}, 4},
      {2, 27, {}, 4},
      {2, 2, {}, 10},
      {2, 39, {}, 10},
      {2, 4, {}, 0},
      {2, 19, {}, 0},
      {2, 254, {}, 0},
      {2, 255, {}, 0},
      {2, 6, {}, 18},
      {2, 8, {}, 28},
      {2, 10, {}, 12},
      {2, 13, {}, 12},
      {2, 11, {}, 20},
      {2, 36, {}, 20},
      // group 4: layer
      {4, 0, {}, 14},
      {4, 69, {}, 14},
      {4, 1, {}, 4},
      {4, 143, {}, 4},
      {4, 6, {}, 12},
      {4, 119, {}, 12},
      {4, 11, {W{40, 2, 5}}, 47},
      {4, 14, {W{40, 2, 0}}, 42},
      {4, 12, {}, 20},
      {4, 96, {}, 20},
      {4, 16, {}, 6},
      {4, 53, {}, 6},
      {4, 19, {W{2, 2, 9}}, 13},
      {4, 81, {W{2, 2, 1}}, 5},
      {4, 21, {}, 18},
      {4, 70, {}, 18},
      {4, 56, {}, 34},
      {4, 57, {}, 34},
      {4, 68, {}, 28},
      {4, 71, {}, 28},
      {4, 72, {W{0, 4, 1000}}, 1008},
      {4, 80, {W{8, 2, 3}}, 38},
      {4, 112, {W{2, 2, 4}}, 20},
      {4, 150, {W{2, 2, 1}}, 14},
      {4, 138, {W{2, 2, 0}}, 12},
      {4, 128, {W{12, 2, 5}}, 32},
      {4, 130, {W{12, 2, 0}}, 22},
      {4, 131, {W{8, 2, 3}, W{10, 2, 5}}, 48},
      {4, 160, {W{18, 2, 6}}, 28},
      // group 5: layer group
      {5, 0, {W{12, 4, 10}}, 34},
      {5, 1, {W{12, 4, 0}}, 24},
      {5, 8, {}, 12},
      {5, 16, {}, 12},
      {5, 9, {}, 20},
      {5, 10, {}, 20},
      // group 6: fill
      {6, 0, {}, 22},
      {6, 6, {}, 22},
      {6, 4, {W{2, 2, 2}}, 20},
      {6, 7, {}, 16},
      {6, 9, {}, 16},
      {6, 10, {}, 24},
      {6, 11, {W{2, 2, 2}}, 22},
      // group 7: layer set
      {7, 1, {W{40, 2, 8}}, 50},
      {7, 2, {}, 12},
      {7, 5, {}, 12},
      {7, 16, {W{38, 2, 3}, W{40, 2, 4}}, 52},
      // group 10: selection
      {10, 0, {}, 4},
      {10, 21, {}, 4},
      {10, 7, {}, 12},
      {10, 34, {}, 12},
      {10, 12, {W{2, 2, 6}}, 10},
      {10, 15, {W{2, 2, 0}}, 4},
      {10, 16, {}, 22},
      {10, 19, {}, 22},
      {10, 18, {W{6, 2, 2}}, 24},
      {10, 27, {}, 24},
      {10, 28, {W{6, 2, 1}}, 18},
      {10, 32, {}, 34},
      {10, 33, {W{8, 2, 1}}, 22},
      // groups 12 and 13: image and alpha image
      {12, 0, {W{12, 4, 64}}, 86},
      {12, 5, {W{12, 4, 0}}, 22},
      {13, 0, {W{42, 4, 6}}, 60},
      {13, 32, {W{42, 4, 0}}, 54},
      {13, 2, {W{60, 4, 8}}, 80},
      {13, 5, {W{60, 4, 0}}, 72},
      {13, 33, {W{28, 2, 2}, W{38, 4, 3}}, 55},
      // group 14: ruler
      {14, 0, {W{16, 2, 4}}, 26},
      {14, 1, {}, 10},
      {14, 36, {}, 10},
      {14, 3, {}, 8},
      {14, 18, {}, 8},
      {14, 5, {W{0, 2, 6}}, 8},
      {14, 8, {W{0, 2, 2}, W{2, 2, 3}}, 13},
      {14, 16, {}, 16},
      {14, 40, {}, 16},
      {14, 17, {}, 38},
      {14, 19, {}, 36},
      {14, 33, {}, 6},
      {14, 37, {}, 2},
      {14, 38, {}, 14},
      // stroke starts and points
      {16, 0, {}, 4},
      {20, 0, {}, 4},
      {21, 0, {}, 4},
      {22, 0, {}, 4},
      {23, 0, {}, 4},
      {24, 0, {}, 4},
      {48, 0, {}, 4},
      {49, 0, {}, 4},
      {80, 0, {}, 4},
      {81, 0, {}, 4},
      {17, 0, {}, 0},
      {17, 16, {}, 192},
      {17, 255, {}, 3060},
      {18, 1, {}, 12},
      {18, 16, {}, 192},
      // filters
      {32, 0, {}, 4},
      {32, 87, {}, 4},
      {33, 2, {}, 12},
      {33, 112, {}, 12},
      {34, 3, {}, 20},
      {34, 113, {}, 20},
      {35, 16, {}, 28},
      {35, 72, {}, 28},
      {38, 0, {W{4, 2, 10}}, 60},
      {38, 255, {W{4, 2, 0}}, 50},
      // invalid kinds
      {0, 6, {}, -1},
      {0, 137, {}, -1},
      {2, 14, {}, -1},
      {2, 253, {}, -1},
      {3, 0, {}, -1},
      {4, 15, {}, -1},
      {4, 161, {}, -1},
      {5, 2, {}, -1},
      {6, 12, {}, -1},
      {7, 0, {}, -1},
      {8, 0, {}, -1},
      {10, 35, {}, -1},
      {11, 0, {}, -1},
      {12, 6, {}, -1},
      {13, 6, {}, -1},
      {14, 20, {}, -1},
      {15, 0, {}, -1},
      {16, 1, {}, -1},
      {19, 0, {}, -1},
      {20, 1, {}, -1},
      {25, 0, {}, -1},
      {32, 2, {}, -1},
      {33, 0, {}, -1},
      {36, 0, {}, -1},
      {37, 0, {}, -1},
      {39, 0, {}, -1},
      {47, 0, {}, -1},
      {50, 0, {}, -1},
      {82, 0, {}, -1},
      {255, 255, {}, -1},
  };
  // A fresh stream per case. writeDataEx appends raw bytes although the recorder is not recording.
  for (const LengthCase& c : cases) {
    // The header at 0, then a 300-byte fixed part holding the length fields.
    CEventMngr m(nullptr, 1 << 20, kUnit);
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    Bytes b;
    // 300 zero bytes cover the deepest length field planted (offset 227 plus 2), and they make
    // zero the value of every field not set.
    b.u8(c.group).u8(c.code).zeros(300);
    for (const auto& f : c.fields) {
      // Writes each field little-endian at 2 + offset, past the header.
      for (uint32_t i = 0; i < f[1]; ++i)
        b.v[2 + f[0] + i] = uint8_t(f[2] >> (8 * i));
    }
    ASSERT_EQ(m.writeDataEx(b.data(), b.size()), b.size());
    // Position 2 is where the fixed part begins.
    EXPECT_EQ(m.getPacketLength(SEventHdr{c.group, c.code}, 2), c.expect)
        << "(" << int(c.group) << ", " << int(c.code) << ")";
  }
}

// Asks the static fixed-length query about all 65536 headers and counts those it accepts in each
// group.
TEST(EventMngrLength, ValidKindsPerGroup) {
  // Counted by hand from the length rule.
  const std::vector<std::pair<int, int>> counts = {
      {0, 47},  {1, 256}, {2, 32},  {3, 0},    {4, 88}, {5, 9},    {6, 12},   {7, 6},
      {10, 32}, {12, 6},  {13, 10}, {14, 21},  {16, 1}, {17, 256}, {18, 256}, {32, 17},
      {33, 26}, {34, 18}, {35, 6},  {38, 256}, {80, 1}, {81, 1},   {255, 0},
  };
  int total = 0;
  for (int g = 0; g < 256; ++g) {
    int valid = 0;
    for (int c = 0; c < 256; ++c) {
      if (CEventMngr::getPacketFixedLength(SEventHdr{uint8_t(g), uint8_t(c)}) >= 0) ++valid;
    }
    total += valid;
    for (const auto& [group, count] : counts) {
      if (group == g) {
        EXPECT_EQ(valid, count) << "group " << g;
      }
    }
  }
  // The groups not listed above: 16, 20 to 24, 48, 49, 80, 81 one kind each.
  EXPECT_EQ(total, 47 + 256 + 32 + 88 + 9 + 12 + 6 + 32 + 6 + 10 + 21 + 256 + 256 + 17 + 26 + 18 +
                       6 + 256 + 10);
}

TEST(EventMngrLength, VariableKindNeedsItsWholeFixedPart) {
  CEventMngr m(nullptr, 1 << 20, kUnit);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  Bytes b;
  // The (0, 36) rule reads a 32-bit count at fixed offset 156, so it needs all 160 bytes; with 159
  // it answers -1.
  b.u8(0).u8(36).zeros(159);  // one byte short of the 160-byte tone object
  ASSERT_EQ(m.writeDataEx(b.data(), b.size()), b.size());
  EXPECT_EQ(m.getPacketLength(SEventHdr{0, 36}, 2), -1);
  // Fixed-length kinds need no bytes to be measured.
  EXPECT_EQ(m.getPacketLength(SEventHdr{2, 0}, 2), 16);
}

// ---- Damaged lengths ------------------------------------------------------------

namespace {

// A stream whose lead packet is valid and whose second packet, at badAt, has a length that cannot
// fit.
struct DamagedCase {
  const char* name;
  Bytes bytes;
  uint32_t badAt;  // the offset of the packet that must be refused
};

}  // namespace

TEST(EventMngrDamaged, LengthsThatDoNotFitAreRefused) {
  // Each stream starts with a valid (2, 1) packet of 6 bytes.
  auto lead = [] {
    Bytes b;
    // A 6-byte (2, 1) packet so that the damaged packet always starts at offset 6.
    b.u8(2).u8(1).u32(1);
    return b;
  };
  std::vector<DamagedCase> cases;
  {
    // 4 + 0xffffffff wraps to 3 in 32 bits and would land exactly on the
    // (2, 4) header that follows.
    Bytes b = lead();
    b.u8(1).u8(0).u32(0xffffffff).zeros(3).u8(2).u8(4);
    cases.push_back({"info length wraps", b, 6});
  }
  {
    Bytes b = lead();
    // 160 + 0xffffff60 wraps to 0 in 32 bits.
    b.u8(0).u8(36).zeros(156).u32(0xffffff60).u8(2).u8(4);  // 160 + n = 2^32
    cases.push_back({"tone object length wraps", b, 6});
  }
  {
    Bytes b = lead();
    // 40 + 0xffffffd8 wraps to 0 in 32 bits.
    b.u8(0).u8(44).zeros(36).u32(0xffffffd8).u8(2).u8(4);  // 40 + n = 2^32
    cases.push_back({"nib object length wraps", b, 6});
  }
  {
    Bytes b = lead();
    // Counts of 0xffff at offsets 8 and 10 ask for far more than the 100 bytes that follow.
    b.u8(4).u8(131).zeros(8).u16(0xffff).u16(0xffff).zeros(2).zeros(100);
    cases.push_back({"largest counts past the end", b, 6});
  }
  {
    Bytes b = lead();
    // Count 5 asks for a body of 2 + 5 = 7, but only 6 bytes follow the header.
    b.u8(0).u8(33).u16(5).zeros(4);
    cases.push_back({"text one byte past the end", b, 6});
  }
  {
    Bytes b = lead();
    b.u8(0).u8(36).zeros(100);
    cases.push_back({"fixed part cut short", b, 6});
  }
  {
    Bytes b = lead();
    // (2, 0) needs a 16-byte body; only 10 follow.
    b.u8(2).u8(0).zeros(10);
    cases.push_back({"fixed-length body cut short", b, 6});
  }
  {
    Bytes b = lead();
    // 16 points need 192 bytes; only 100 follow.
    b.u8(18).u8(16).zeros(100);
    cases.push_back({"points cut short", b, 6});
  }
  {
    Bytes b = lead();
    b.u8(2);
    cases.push_back({"lone header byte", b, 6});
  }
  {
    Bytes b = lead();
    // No code in group 3 is valid.
    b.u8(3).u8(0).zeros(4);
    cases.push_back({"unknown group", b, 6});
  }
  {
    Bytes b = lead();
    b.u8(0).u8(6).zeros(4);
    cases.push_back({"unknown state code", b, 6});
  }
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    CEventMngr m(nullptr, 1 << 20, kUnit);
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    ASSERT_EQ(m.writeDataEx(c.bytes.data(), c.bytes.size()), c.bytes.size());
    // The whole stream fails the check, not only the damaged packet.
    EXPECT_EQ(m.checkPackets(0, m.getCurLength()), ersErrQuery);
    SEventPacket pkt;
    // The lead packet at 0 is still readable; only the one at badAt is refused.
    EXPECT_TRUE(m.readPacketAt(0, m.getCurLength(), pkt));
    EXPECT_FALSE(m.readPacketAt(c.badAt, m.getCurLength(), pkt));
    // Committed as an event, the damaged packet stops every walk over it.
    m.curStatus = esRecording;
    ASSERT_TRUE(m.commitEvent());
    SEventHdr hdr{};
    EXPECT_TRUE(m.getLastEventHeader(hdr));  // found before the damaged packet
    EXPECT_EQ(hdr, (SEventHdr{2, 1}));
    // Undo must walk the event's packets and stops at the damaged one, so it fails and leaves the
    // length, the counts and the ring unchanged.
    EXPECT_FALSE(m.undoEvent());
    EXPECT_EQ(m.getEventCnt(), 1u);
    EXPECT_EQ(m.getCurLength(), c.bytes.size());
    EXPECT_EQ(m.getUndoCnt(), 1);
    EXPECT_EQ(m.getRedoCnt(), 0);
    // Dropping needs the same walk and fails the same way.
    EXPECT_FALSE(m.dropLastEvent());
    EXPECT_EQ(m.getEventCnt(), 1u);
  }
}

TEST(EventMngrDamaged, ValidStreamPasses) {
  CEventMngr m(nullptr, 1 << 20, kUnit);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  Bytes b;
  b.u8(2).u8(1).u32(1);
  b.u8(1).u8(0).u32(3).u8(7).u8(8).u8(9);
  b.u8(0).u8(33).u16(4).u16('a').u16(0);
  // 6 + 9 + 8 + 2 = 25 bytes: the lead, a 3-byte information packet, a one-character text with its
  // terminator, and a (2, 4) packet with an empty body.
  b.u8(2).u8(4);
  ASSERT_EQ(m.writeDataEx(b.data(), b.size()), b.size());
  EXPECT_EQ(m.checkPackets(0, b.size()), ersOK);
  // A range that ends inside a packet, or lies outside the stream, is refused.
  EXPECT_EQ(m.checkPackets(0, b.size() - 1), ersErrQuery);
  EXPECT_EQ(m.checkPackets(0, b.size() + 1), ersErrQuery);
  // The second argument is an end offset: 6 to 15 covers exactly the 9-byte information packet,
  // while 13 ends inside it.
  EXPECT_EQ(m.checkPackets(6, 15), ersOK);
  EXPECT_EQ(m.checkPackets(6, 13), ersErrQuery);
}

TEST(EventMngrDamaged, ReaderStaysInsideItsBody) {
  Recorder r;
  const uint8_t pc[4] = {0x11, 0x22, 0x33, 0x00};
  ASSERT_TRUE(r.m.writePacketHdr(0, 2, pc, 4));
  ASSERT_TRUE(writeTagEvent(r.m, 0xdeadbeef));
  SEventPacket pkt;
  ASSERT_TRUE(r.m.readPacketAt(0, r.m.getCurLength(), pkt));
  CEventPacketReader rd(r.m, pkt);
  uint16_t w = 0;
  uint32_t d = 0x12345678;
  // Body offset 2 of the (0, 2) packet holds 33 00.
  EXPECT_TRUE(rd.readU16(2, w));
  EXPECT_EQ(w, 0x0033);
  // A failed read leaves the output untouched.
  EXPECT_FALSE(rd.readU32(2, d));  // the next packet's bytes are not this body's
  EXPECT_EQ(d, 0x12345678u);
  EXPECT_FALSE(rd.readU32(0xfffffffe, d));
  uint8_t buf[5] = {};
  EXPECT_FALSE(rd.get(buf, 5));
  // The 5-byte read fails without moving, and the 4-byte read consumes the whole body.
  EXPECT_TRUE(rd.get(buf, 4));
  EXPECT_EQ(rd.remaining(), 0u);
  EXPECT_FALSE(rd.skip(1));
  // A packet is only found inside the range asked for.
  EXPECT_FALSE(r.m.readPacketAt(4, r.m.getCurLength(), pkt));  // not a packet start: (0x33, 0)
  // The packet at 6 is 6 bytes long, so an end of 11 cuts it off and an end of 12 holds it.
  EXPECT_FALSE(r.m.readPacketAt(6, 11, pkt));
  EXPECT_TRUE(r.m.readPacketAt(6, 12, pkt));
}

// ---- History ------------------------------------------------------------------

TEST(EventMngrHistory, UndoOfTheOnlyEventAndRedo) {
  Recorder r;
  ASSERT_TRUE(writeTagEvent(r.m, 41));
  // Undoing the only event rewinds to 0, and it becomes one redo.
  ASSERT_TRUE(r.m.undoEvent());
  EXPECT_EQ(r.m.getCurLength(), 0u);
  EXPECT_EQ(r.m.getTopEventPos(), 0u);
  EXPECT_EQ(r.m.getEventCnt(), 0u);
  EXPECT_EQ(r.m.getUndoCnt(), 0);
  EXPECT_EQ(r.m.getRedoCnt(), 1);
  EXPECT_FALSE(r.m.undoEvent());
  // Redo restores the 6 bytes and the tag 41.
  ASSERT_TRUE(r.m.redoEvent());
  EXPECT_EQ(r.m.getCurLength(), 6u);
  EXPECT_EQ(r.m.getTopEventPos(), 6u);
  EXPECT_EQ(r.m.getEventCnt(), 1u);
  EXPECT_EQ(r.m.getRedoCnt(), 0);
  EXPECT_EQ(tagOfEventAt(r.m, 0), 41u);
  EXPECT_FALSE(r.m.redoEvent());
}

TEST(EventMngrHistory, TwoUndosOneRedoThenANewEvent) {
  Recorder r;
  for (uint32_t t = 1; t <= 3; ++t)
    ASSERT_TRUE(writeTagEvent(r.m, t));
  // Three events of 6 bytes: two undos rewind to 6, and one redo brings the length back to 12.
  ASSERT_TRUE(r.m.undoEvent());
  ASSERT_TRUE(r.m.undoEvent());
  EXPECT_EQ(r.m.getRedoCnt(), 2);
  ASSERT_TRUE(r.m.redoEvent());
  EXPECT_EQ(r.m.getRedoCnt(), 1);
  EXPECT_EQ(r.m.getCurLength(), 12u);
  // The new event is written over the redone one's successor at 12 and clears the last redo.
  ASSERT_TRUE(writeTagEvent(r.m, 9));
  EXPECT_EQ(r.m.getRedoCnt(), 0);
  EXPECT_FALSE(r.m.redoEvent());
  EXPECT_EQ(r.m.getEventCnt(), 3u);
  EXPECT_EQ(tagOfEventAt(r.m, 12), 9u);
  EXPECT_EQ(r.m.getTopEventPos(), 18u);
}

TEST(EventMngrHistory, UndoAndRedoThroughWrapAround) {
  // Four entries back and four forward: eight slots, ten events wrap them.
  Recorder r(4, 4);
  for (uint32_t t = 1; t <= 10; ++t)
    ASSERT_TRUE(writeTagEvent(r.m, t));
  EXPECT_EQ(r.m.getUndoCnt(), 4);
  // Ten events of 6 bytes end at 60; the ring keeps only four back entries.
  EXPECT_EQ(r.m.getTopEventPos(), 60u);

  struct State {
    uint32_t cur, events;
    int32_t undo, redo;
  };
  // Position and top event must agree after each step, since undo and redo move both.
  auto expectState = [&](const State& s) {
    EXPECT_EQ(r.m.getCurLength(), s.cur);
    EXPECT_EQ(r.m.getTopEventPos(), s.cur);
    EXPECT_EQ(r.m.getEventCnt(), s.events);
    EXPECT_EQ(r.m.getUndoCnt(), s.undo);
    EXPECT_EQ(r.m.getRedoCnt(), s.redo);
  };
  // The first undo appends the end offset 60 to a full ring (the oldest start
  // falls out), then steps back twice.
  ASSERT_TRUE(r.m.undoEvent());
  expectState({54, 9, 2, 1});
  ASSERT_TRUE(r.m.undoEvent());
  expectState({48, 8, 1, 2});
  ASSERT_TRUE(r.m.undoEvent());
  expectState({42, 7, 0, 3});
  EXPECT_FALSE(r.m.undoEvent());  // the ring holds no older start
  expectState({42, 7, 0, 3});

  ASSERT_TRUE(r.m.redoEvent());
  expectState({48, 8, 1, 2});
  EXPECT_EQ(tagOfEventAt(r.m, 42), 8u);
  ASSERT_TRUE(r.m.redoEvent());
  ASSERT_TRUE(r.m.redoEvent());
  expectState({60, 10, 3, 0});
  EXPECT_FALSE(r.m.redoEvent());
  EXPECT_EQ(tagOfEventAt(r.m, 48), 9u);
  EXPECT_EQ(tagOfEventAt(r.m, 54), 10u);
  EXPECT_EQ(r.m.checkPackets(0, 60), ersOK);

  // With the end entry already ahead, the next undo steps back once.
  ASSERT_TRUE(r.m.undoEvent());
  expectState({54, 9, 2, 1});
  ASSERT_TRUE(writeTagEvent(r.m, 11));
  expectState({60, 10, 3, 0});
  EXPECT_EQ(tagOfEventAt(r.m, 54), 11u);
  // The new event 11 starts at 54, which is now entry 0, and entry -1 holds the start before it,
  // 48.
  Cardinal v = 0;
  ASSERT_TRUE(r.m.getRing().getValue(0, v));
  EXPECT_EQ(v, 54u);
  ASSERT_TRUE(r.m.getRing().getValue(-1, v));
  EXPECT_EQ(v, 48u);
}

TEST(EventMngrHistory, LongHistoryRoundTrip) {
  // 40 events through a ring of 8 + 8: undo as far as the ring allows, redo
  // all of it, and the stream is unchanged.
  Recorder r(8, 8);
  // Tags are t x 3, so a tag read from the wrong event would not match.
  for (uint32_t t = 1; t <= 40; ++t)
    ASSERT_TRUE(writeTagEvent(r.m, t * 3));
  int undone = 0;
  while (r.m.undoEvent())
    ++undone;
  EXPECT_EQ(undone, 7);  // 8 starts, one slot lost to the end entry
  // 240 - 7 x 6 = 198 = 33 x 6.
  EXPECT_EQ(r.m.getCurLength(), 33u * 6);
  int redone = 0;
  while (r.m.redoEvent())
    ++redone;
  EXPECT_EQ(redone, 7);
  EXPECT_EQ(r.m.getCurLength(), 240u);
  EXPECT_EQ(r.m.getEventCnt(), 40u);
  // After the full redo every tag is back at its own offset.
  for (uint32_t t = 1; t <= 40; ++t)
    EXPECT_EQ(tagOfEventAt(r.m, (t - 1) * 6), t * 3);
}

TEST(EventMngrHistory, ClearRedoAndClearUndo) {
  Recorder r;
  for (uint32_t t = 1; t <= 3; ++t)
    ASSERT_TRUE(writeTagEvent(r.m, t));
  // With nothing to redo, clearRedo reports false.
  EXPECT_FALSE(r.m.clearRedo());
  ASSERT_TRUE(r.m.undoEvent());
  EXPECT_TRUE(r.m.clearRedo());
  EXPECT_EQ(r.m.getRedoCnt(), 0);
  EXPECT_FALSE(r.m.redoEvent());
  EXPECT_EQ(r.m.getUndoCnt(), 2);  // back entries stay
  ASSERT_TRUE(r.m.undoEvent());
  EXPECT_EQ(r.m.getCurLength(), 6u);
  // The first clearUndo has entries to remove; the second finds none.
  EXPECT_TRUE(r.m.clearUndo());
  EXPECT_FALSE(r.m.clearUndo());
}

TEST(EventMngrHistory, ChangeBufSizeKeepsNewestStarts) {
  Recorder r;
  for (uint32_t t = 1; t <= 5; ++t)
    ASSERT_TRUE(writeTagEvent(r.m, t));
  // Shrinks the ring to three back and three forward entries, keeping the newest starts.
  ASSERT_TRUE(r.m.changeBufSize(3, 3));
  EXPECT_EQ(r.m.getUndoCnt(), 3);
  ASSERT_TRUE(r.m.undoEvent());
  ASSERT_TRUE(r.m.undoEvent());
  EXPECT_FALSE(r.m.undoEvent());
  // 30 bytes minus two 6-byte events gives 18, and a third undo has no older start.
  EXPECT_EQ(r.m.getCurLength(), 18u);
}

TEST(EventMngrHistory, WritingAfterUndoDropsRedo) {
  // A packet written after an undo overwrites the undone bytes; redo must not
  // bring back an event whose bytes are gone, even before the next commit.
  Recorder r;
  ASSERT_TRUE(writeTagEvent(r.m, 1));
  ASSERT_TRUE(writeTagEvent(r.m, 2));
  ASSERT_TRUE(r.m.undoEvent());
  ASSERT_EQ(r.m.getRedoCnt(), 1);
  const uint8_t pc[4] = {1, 2, 3, 0};
  // A single uncommitted packet written at the undone position is enough to drop the redo entry.
  ASSERT_TRUE(r.m.writePacketHdr(0, 2, pc, 4));
  EXPECT_EQ(r.m.getRedoCnt(), 0);
  EXPECT_FALSE(r.m.redoEvent());
  ASSERT_TRUE(writeTagEvent(r.m, 3));
  // The third event lands at 12, right after the two surviving events.
  EXPECT_EQ(r.m.getTopEventPos(), 18u);
  EXPECT_EQ(tagOfEventAt(r.m, 12), 3u);

  // The same after undoing the only event (the first commit sets the entry
  // rather than appending, which alone would keep the forward entries).
  Recorder s;
  ASSERT_TRUE(writeTagEvent(s.m, 1));
  ASSERT_TRUE(s.m.undoEvent());
  ASSERT_TRUE(writeTagEvent(s.m, 2));
  EXPECT_EQ(s.m.getRedoCnt(), 0);
  EXPECT_FALSE(s.m.redoEvent());
  // Only the new event remains.
  EXPECT_EQ(s.m.getEventCnt(), 1u);
}

// ---- Cache invalidation ------------------------------------------------------------

namespace {

// A recorder with cached objects and flags set in advance, so that each test can see which of them
// an undo clears.
struct EventMngrStateWalk : ::testing::Test {
  Recorder r;

  void SetUp() override {
    // Tone 77 and nibs 5 and 6 are marked as written. writeObjectEvent writes only 77 and 5, so 6
    // serves as the control that must survive.
    ASSERT_TRUE(r.m.mapToneObj->setAt(77, 1));
    ASSERT_TRUE(r.m.mapPenShapeObj->setAt(5, 1));
    ASSERT_TRUE(r.m.mapPenShapeObj->setAt(6, 1));
    for (eEvEnbFlag f : {enbPaperColor, enbPenAttr, enbToneObj, enbPen4ShapeID, enbPen5ShapeID,
                         enbRulerAttr, enbTrgtObj, enbStroking}) {
      r.m.evEnbStat.include(f);
    }
  }

  // An event with a canvas colour, a tone object (id 77), a nib object (id 5)
  // with 3 bytes of image, an image record, an information packet and a layer
  // packet (4, 1).
  void writeObjectEvent() {
    // The body sizes follow the length rule: (0, 36) is 160 with the id at 0 and a zero count at
    // 156; (0, 44) is 40 with the id at 0 and a count of 3 at 36. (0, 128) has a zero count at 12,
    // and (1, 17) has 16 bytes announced by its leading count.
    const uint8_t pc[4] = {1, 2, 3, 0};
    ASSERT_TRUE(r.m.writePacketHdr(0, 2, pc, 4));
    Bytes tone;
    tone.u32(77).zeros(152).u32(0);
    ASSERT_TRUE(r.m.writePacketHdr(0, 36, tone.data(), tone.size()));
    Bytes nib;
    nib.u32(5).zeros(32).u32(3);
    const uint8_t img[3] = {9, 9, 9};
    ASSERT_TRUE(r.m.writePacketHdr(0, 44, nib.data(), nib.size(), img, 3));
    Bytes image;
    image.zeros(12).u32(0).zeros(6);
    ASSERT_TRUE(r.m.writePacketHdr(0, 128, image.data(), image.size()));
    Bytes info;
    info.u32(16).zeros(16);
    ASSERT_TRUE(r.m.writePacketHdr(1, 17, info.data(), info.size()));
    const uint8_t layer[4] = {0, 0, 1, 0};
    // The closing layer packet commits all six packets as one event.
    ASSERT_TRUE(r.m.writeEvent(4, 1, layer, 4));
  }
};

}  // namespace

TEST_F(EventMngrStateWalk, UndoClearsTheStatesTheEventWrote) {
  writeObjectEvent();
  SEventHdr hdr{};
  ASSERT_TRUE(r.m.getLastEventHeader(hdr));
  EXPECT_EQ(hdr, (SEventHdr{4, 1}));

  ASSERT_TRUE(r.m.undoEvent());
  // Only the flags and map entries the undone packets stand for are cleared. The flags and nib 6,
  // which no packet of this event wrote, stay.
  const bEvEnbF f = r.m.evEnbStat;
  EXPECT_FALSE(f.contains(enbPaperColor));
  EXPECT_FALSE(f.contains(enbToneObj));
  EXPECT_FALSE(f.contains(enbPen4ShapeID));
  EXPECT_TRUE(f.contains(enbPenAttr));
  EXPECT_TRUE(f.contains(enbPen5ShapeID));
  EXPECT_TRUE(f.contains(enbRulerAttr));
  EXPECT_TRUE(f.contains(enbTrgtObj));
  EXPECT_TRUE(f.contains(enbStroking));
  uint32_t v;
  EXPECT_FALSE(r.m.mapToneObj->lookup(77, v));
  EXPECT_FALSE(r.m.mapPenShapeObj->lookup(5, v));
  EXPECT_TRUE(r.m.mapPenShapeObj->lookup(6, v));
}

TEST_F(EventMngrStateWalk, UndoRedoUndoOfAnObjectPacket) {
  // The second undo finds the tone and nib identifiers already removed; that
  // is what it wants, so it must not fail.
  writeObjectEvent();
  ASSERT_TRUE(r.m.undoEvent());
  ASSERT_TRUE(r.m.redoEvent());
  // The third call must succeed although its map entries are already gone.
  EXPECT_TRUE(r.m.undoEvent());
  EXPECT_EQ(r.m.getCurLength(), 0u);
}

TEST_F(EventMngrStateWalk, UndoAlsoClearsStatesWrittenAfterTheLastCommit) {
  ASSERT_TRUE(writeTagEvent(r.m, 1));
  Bytes pen;
  pen.u8(1).u8(2).u8(3).u8(0).f32(1.0f);
  // Undo also walks the packets after the last commit: the pen attributes are cleared, but the
  // canvas colour, untouched by this event, stays set.
  ASSERT_TRUE(r.m.writePacketHdr(0, 16, pen.data(), pen.size()));  // not committed
  ASSERT_TRUE(r.m.undoEvent());
  EXPECT_FALSE(r.m.evEnbStat.contains(enbPenAttr));
  EXPECT_TRUE(r.m.evEnbStat.contains(enbPaperColor));
  EXPECT_EQ(r.m.getCurLength(), 0u);
}

TEST_F(EventMngrStateWalk, DropLastEvent) {
  ASSERT_TRUE(writeTagEvent(r.m, 1));
  writeObjectEvent();
  // Drops the object event without making it redoable, and clears what it wrote.
  ASSERT_TRUE(r.m.dropLastEvent());
  EXPECT_EQ(r.m.getCurLength(), 6u);
  EXPECT_EQ(r.m.getTopEventPos(), 6u);
  EXPECT_EQ(r.m.getEventCnt(), 1u);
  EXPECT_EQ(r.m.getUndoCnt(), 1);
  EXPECT_EQ(r.m.getRedoCnt(), 0);
  EXPECT_FALSE(r.m.evEnbStat.contains(enbToneObj));
  SEventHdr hdr{};
  ASSERT_TRUE(r.m.getLastEventHeader(hdr));
  EXPECT_EQ(hdr, (SEventHdr{2, 1}));
  // The next event goes where the dropped one began.
  ASSERT_TRUE(writeTagEvent(r.m, 2));
  EXPECT_EQ(r.m.getUndoCnt(), 2);
  EXPECT_EQ(tagOfEventAt(r.m, 6), 2u);
}

TEST_F(EventMngrStateWalk, EveryValidStateCodeIsKnownToTheWalk) {
  // Each valid group-0 kind, written with zero length fields, is walked.
  for (int c = 0; c < 256; ++c) {
    const SEventHdr h{0, uint8_t(c)};
    const int32_t fixed = CEventMngr::getPacketFixedLength(h);
    if (fixed < 0) continue;
    Recorder t;
    std::vector<uint8_t> body(size_t(fixed), 0);
    ASSERT_TRUE(t.m.writeEvent(0, uint8_t(c), body.data(), uint32_t(fixed)));
    EXPECT_TRUE(t.m.undoEvent()) << "code " << c;
  }
}

TEST(EventMngrState, DisableEnbStat) {
  Recorder r;
  r.m.evEnbStat.include(enbTrgtObj);
  r.m.evEnbStat.include(enbPenSize);
  // Returns the whole previous set and removes only the named flag.
  const bEvEnbF old = r.m.disableEnbStat(enbTrgtObj);
  EXPECT_TRUE(old.contains(enbTrgtObj));
  EXPECT_TRUE(old.contains(enbPenSize));
  EXPECT_FALSE(r.m.evEnbStat.contains(enbTrgtObj));
  EXPECT_TRUE(r.m.evEnbStat.contains(enbPenSize));
}

// ---- Life cycle ------------------------------------------------------------------

TEST(EventMngrLife, StartAndClear) {
  // A segment size of 0 makes the recorder unusable: start fails and nothing can be written.
  CEventMngr bad(nullptr, 1 << 20, 0);
  EXPECT_FALSE(bad.isInitOK());
  EXPECT_FALSE(bad.start(nullptr, nullptr, 8, 8));
  uint8_t b = 0;
  EXPECT_EQ(bad.writeDataEx(&b, 1), 0u);

  CEventMngr m(nullptr, 1 << 20, kUnit);
  EXPECT_TRUE(m.isInitOK());
  EXPECT_FALSE(m.isActive());
  // A back size of 0 is refused.
  EXPECT_FALSE(m.start(nullptr, nullptr, 0, 8));
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  EXPECT_TRUE(m.isActive());
  EXPECT_EQ(m.getSegmentCount(), 1u);
  EXPECT_EQ(m.getLimitLen(), kUnit);
  EXPECT_EQ(m.fileVersion, 71);

  m.curStatus = esRecording;
  std::vector<uint8_t> fill(65530, 0);
  Bytes n;
  n.u32(65530);
  ASSERT_TRUE(m.writeEvent(1, 0, n.data(), n.size(), fill.data(), uint32_t(fill.size())));
  // The first 65536 bytes fill one segment with data, although a second segment already exists;
  // the tag event puts data in it.
  EXPECT_EQ(m.getDataSegCount(), 1u);  // 65536 bytes
  ASSERT_TRUE(writeTagEvent(m, 1));
  EXPECT_EQ(m.getDataSegCount(), 2u);

  // Clearing also forgets the objects written to the cleared stream, so that
  // the next recording writes them again.
  ASSERT_TRUE(m.mapToneObj->setAt(3, 0));
  ASSERT_TRUE(m.mapPenShapeObj->setAt(4, 0));
  m.evEnbStat.include(enbToneObj);
  // Stopping clears the stream, the ring, the segments, every flag and both object maps, so the
  // next recording writes the objects again.
  EXPECT_TRUE(m.stopRecording());
  EXPECT_EQ(m.getStatus(), esNothing);
  EXPECT_EQ(m.getCurLength(), 0u);
  EXPECT_EQ(m.getTopEventPos(), 0u);
  EXPECT_EQ(m.getEventCnt(), 0u);
  EXPECT_EQ(m.getUndoCnt(), 0);
  EXPECT_EQ(m.getRedoCnt(), 0);
  EXPECT_EQ(m.getSegmentCount(), 0u);
  EXPECT_FALSE(m.isActive());
  EXPECT_TRUE(m.evEnbStat.empty());
  EXPECT_EQ(m.mapToneObj->getCount(), 0u);
  EXPECT_EQ(m.mapPenShapeObj->getCount(), 0u);
}

}  // namespace event_mngr_test
