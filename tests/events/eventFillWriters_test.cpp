/*
 * Checks the fill and selection writers of CEventMngr against golden byte dumps. Each case in
 * kWriterCases pairs a lambda that calls one writer with the hex of the packet it must append
 * last. ExpectGolden runs each case on a recorder from PrimedRecorder, reads the new bytes back
 * with Packets and compares them after Norm. Further tests walk the plain selection commands by
 * code. Others check that refused codes, oversized point lists and an idle recorder leave the
 * stream untouched, and which state packets precede a fill, including the gradation group a
 * gradation fill takes from ownerGradMngr.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/eventWriterTestKit.h"
#include "main/brush/gradMngr.h"
#include "main/events/eventFillRecords.h"

namespace event_fill_writers_test {
namespace {

using namespace writertest;

// 1.0, 2.0 and -1.5, 0.5 as little-endian floats.
const sFPos kP0{1.0f, 2.0f};
const sFPos kP1{-1.5f, 0.5f};
const std::string kP0Hex = "00 00 80 3F 00 00 00 40 ";
const std::string kP1Hex = "00 00 C0 BF 00 00 00 3F ";
// The same two points as kP0 and kP1, in one array for the polygon writers; their bytes in a
// packet are kP0Hex followed by kP1Hex.
const sFPos kTwoPoints[2] = {{1.0f, 2.0f}, {-1.5f, 0.5f}};
const std::string kTwoPointsHex = kP0Hex + kP1Hex;
// Seed for the flood and wand forms: each coordinate goes out as a 32-bit little-endian integer,
// so 10 and -1 become 0A 00 00 00 and FF FF FF FF.
const TPoint kSeed{10, -1};

using Writer = std::function<bool(CEventMngr&, const SEvBasicState&)>;

// One golden case: the writer is called with the recorder and the basic state, and packet is the
// expected hex of the writer's own packet.
struct SWriterCase {
  const char* name;
  Writer write;
  std::string packet;  // the event's last packet: header, then body
  // Checked as evEnbStat no longer containing enbTrgtObj; no entry of kWriterCases sets it.
  bool stale = false;  // the target state is stale afterwards
};

// The forms with their own writer; the plain selection commands follow in
// tables of their own below.
const SWriterCase kWriterCases[] = {
    // Group 6
    {.name = "FloodFill",
     .write =
         [](CEventMngr& m, auto& st) {
           // Seed form: layer 2 as a 16-bit field, the seed, then the four byte arguments in order
           // as 01 02 03 00.
           return m.pushEventFillCmd(st, 2, &kSeed, 1, 2, 3, 0, kEvFillFlood, 5);
         },
     .packet = "06 07 | 02 00 | 0A 00 00 00 FF FF FF FF | 01 02 03 00 | 00 00"},
    {.name = "FloodEraseWithoutASeed",
     .write =
         [](CEventMngr& m, auto& st) {
           // A null seed is written as eight zero bytes in place of both coordinates, and 255
           // shows as FF.
           return m.pushEventFillCmd(st, 2, nullptr, 0, 255, 1, 0, kEvFillFloodErase, 1);
         },
     .packet = "06 08 | 02 00" + ZeroBytes(8) + "00 FF 01 00 | 00 00"},
    {.name = "MagicWand",
     .write =
         [](CEventMngr& m, auto& st) {
           return m.pushEventFillCmd(st, 2, &kSeed, 1, 2, 0, 3, kEvFillMagicWand, 1);
         },
     .packet = "06 09 | 02 00 | 0A 00 00 00 FF FF FF FF | 01 02 00 03 | 00 00"},
    {.name = "FillAllWithoutPoints",
     .write =
         [](CEventMngr& m, auto& st) {
           // Colour form: the 32-bit colour goes out little-endian, 0x11223344 as 44 33 22 11, and
           // two null points become sixteen zero bytes.
           return m.pushEventFillCmd(st, 1, 0x11223344, nullptr, nullptr, kEvFillAll);
         },
     .packet = "06 00 | 01 00 44 33 22 11" + ZeroBytes(16)},
    {.name = "FillRect",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventFillCmd(st, 1, 0, &kP0, &kP1, kEvFillRect); },
     .packet = "06 01 | 01 00 00 00 00 00 |" + kP0Hex + kP1Hex},
    {.name = "DeleteWithMask",
     .write =
         [](CEventMngr& m, auto& st) {
           // An all-ones mask is FF FF FF FF whatever the byte order, with the same sixteen zero
           // bytes for the absent points.
           return m.pushEventFillCmd(st, 1, 0xFFFFFFFF, nullptr, nullptr, kEvFillDeleteWithMask);
         },
     .packet = "06 05 | 01 00 FF FF FF FF" + ZeroBytes(16)},
    {.name = "FillEllipse",
     .write =
         [](CEventMngr& m, auto& st) {
           // The ellipse form adds the anti-aliasing flag as a 16-bit value after the points, true
           // as 01 00; the colour 0x80FF0000 shows as 00 00 FF 80.
           return m.pushEventFillCmd(st, 1, 0x80FF0000, &kP0, &kP1, true, kEvFillEllipse);
         },
     .packet = "06 0A | 01 00 00 00 FF 80 |" + kP0Hex + kP1Hex + "| 01 00"},
    {.name = "FillEllipseWithoutAntiAliasing",
     .write =
         [](CEventMngr& m, auto& st) {
           // Only the first point is null here, so its eight bytes are zero while kP1 is written
           // as usual, and false gives 00 00.
           return m.pushEventFillCmd(st, 1, 0, nullptr, &kP1, false, kEvFillEllipse);
         },
     .packet = "06 0A | 01 00 00 00 00 00" + ZeroBytes(8) + kP1Hex + "| 00 00"},
    {.name = "FillPolygonOld",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventFillPoly(st, 1, kTwoPoints); },
     .packet = "06 04 | 01 00 02 00 |" + kTwoPointsHex},
    {.name = "FillPolygon",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventFillPoly(st, 1, kTwoPoints, true); },
     .packet = "06 0B | 01 00 02 00 01 00 |" + kTwoPointsHex},
    // Group 10
    {.name = "SelectName",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventSelectName(st, 2, u"ab"); },
     .packet = "0A 0F | 02 00 06 00 | 61 00 62 00 00 00"},
    {.name = "SelectRect",
     .write =
         [](CEventMngr& m, auto& st) {
           // Draw form: layer 2, then 1 and 1 as 16-bit fields, then both points as float pairs.
           return m.pushEventSelectDrawCmd(st, 2, 1, &kP0, &kP1, 1, kEvSelectRect);
         },
     .packet = "0A 10 | 02 00 01 00 01 00 |" + kP0Hex + kP1Hex},
    {.name = "SelectEllipseOld",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventSelectDrawCmd(st, 2, 1, nullptr, &kP1, 2, 19); },
     .packet = "0A 13 | 02 00 01 00 02 00" + ZeroBytes(8) + kP1Hex},
    {.name = "SelectEllipse",
     .write =
         [](CEventMngr& m, auto& st) {
           // The ellipse draw form puts the flag after the points as 01 00, the same way the fill
           // ellipse does, under its own header code 1B.
           return m.pushEventSelectDrawCmd(st, 2, 1, &kP0, &kP1, 3, true, kEvSelectEllipse);
         },
     .packet = "0A 1B | 02 00 01 00 03 00 |" + kP0Hex + kP1Hex + "| 01 00"},
    {.name = "SelectPolygonOld",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventSelectPoly(st, 2, 1, kTwoPoints, 2); },
     .packet = "0A 12 | 02 00 01 00 02 00 02 00 |" + kTwoPointsHex},
    {.name = "SelectPolygon",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventSelectPoly(st, 2, 1, kTwoPoints, 0, true); },
     .packet = "0A 1C | 02 00 01 00 00 00 02 00 01 00 |" + kTwoPointsHex},
    {.name = "SelectFreeTransform",
     .write =
         [](CEventMngr& m, auto& st) {
           // The four corners go out as float pairs in argument order, 1.0f being 00 00 80 3F and
           // 0 being four zero bytes, then the closing true as 01 00.
           return m.pushEventSelectFreeTransform(st, {0, 0}, {1, 0}, {1, 1}, {0, 1}, true,
                                                 kEvSelectFreeTransform);
         },
     .packet = "0A 20 |" + ZeroBytes(8) + "00 00 80 3F 00 00 00 00 00 00 80 3F 00 00 80 3F" +
               ZeroBytes(4) + "00 00 80 3F | 01 00"},
};

// Every fill and selection writes the basic states, then its packet as the
// event's last; with the basic states recorded already only the target goes
// ahead of it.
void ExpectGolden(const char* name, const Writer& write, const std::string& packet, bool stale) {
  SCOPED_TRACE(name);
  const SEvBasicState st = Basic();
  auto m = PrimedRecorder(st);
  // Only bytes appended by write are inspected, so state packets that PrimedRecorder wrote earlier
  // do not count.
  const uint32_t start = m->getCurLength();
  const uint32_t events = m->getEventCnt();
  ASSERT_TRUE(write(*m, st));
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  // Exactly two packets are expected: the target packet 00 08 first, then the writer's own.
  ASSERT_EQ(pkts.size(), 2u);
  EXPECT_EQ(pkts.front().hex, Norm("00 08 | 03 00 01 00"));
  EXPECT_EQ(pkts.back().hex, Norm(packet));
  // A write adds one event, and the top event position ends where the stream ends.
  EXPECT_EQ(m->getEventCnt(), events + 1);
  EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
  // Stale cases expect enbTrgtObj gone from evEnbStat; every other case expects it kept.
  EXPECT_EQ(m->evEnbStat.contains(enbTrgtObj), !stale);
}

TEST(EventFillWriters, GoldenPackets) {
  // Each case gets its own primed recorder inside ExpectGolden, so one case's recorded state
  // cannot change another case's expected packets.
  for (const SWriterCase& c : kWriterCases)
    ExpectGolden(c.name, c.write, c.packet, c.stale);
}

// Two uppercase hex digits of a byte, high nibble first, to match the header dump: 20 gives "14"
// and 11 gives "0B".
std::string CodeHex(uint8_t code) {
  static const char* kDigits = "0123456789ABCDEF";
  return std::string{kDigits[code >> 4], kDigits[code & 15]};
}

// The commands that insert, remove, duplicate, activate, move, bind or make
// layers leave the recorded target stale; the others keep it.
TEST(EventFillWriters, SelectCommandsByCode) {
  // Codes for pushEventSelectCmd, each with whether the target turns stale; the body is only layer
  // 2 and 1 as 16-bit fields.
  const struct {
    uint8_t code;
    bool stale;
  } kCmd[] = {{0, true}, {1, false}, {2, true},  {3, false},  {4, true},
              {5, true}, {6, false}, {11, true}, {20, false}, {21, false}};
  for (const auto& c : kCmd) {
    // The code goes into the trace name, so a failure shows which code broke.
    const std::string name = "SelectCmd " + std::to_string(c.code);
    ExpectGolden(
        name.c_str(),
        [&](CEventMngr& m, auto& st) { return m.pushEventSelectCmd(st, 2, 1, c.code); },
        "0A " + CodeHex(c.code) + " | 02 00 01 00", c.stale);
  }
  const struct {
    uint8_t code;
    bool stale;
  } kData2[] = {{7, true},  {8, false}, {9, true},   {10, false}, {13, false}, {14, false},
                {23, true}, {24, true}, {25, false}, {26, false}, {34, true}};
  for (const auto& c : kData2) {
    const std::string name = "SelectCmdData2 " + std::to_string(c.code);
    ExpectGolden(
        name.c_str(),
        [&](CEventMngr& m, auto& st) {
          // Same two 16-bit fields as pushEventSelectCmd, then -2 as FE FF FF FF and 0x00010001 as
          // 01 00 01 00.
          return m.pushEventSelectCmdData2(st, 2, 1, -2, 0x00010001, c.code);
        },
        "0A " + CodeHex(c.code) + " | 02 00 01 00 | FE FF FF FF 01 00 01 00", c.stale);
  }
}

// Codes outside a writer's list, and point lists beyond their 16-bit count,
// write nothing; so does every writer while not recording.
TEST(EventFillWriters, RefusedCodesAndIdleRecorderWriteNothing) {
  // 65,536 points, one more than a 16-bit count can hold.
  const std::vector<sFPos> tooMany(0x10000, sFPos{0, 0});
  // Each writer is called with a code outside its accepted list or with a point list too long, and
  // must return false.
  const std::vector<std::pair<const char*, Writer>> refused = {
      {"seed form, code 6",
       [](CEventMngr& m, auto& st) { return m.pushEventFillCmd(st, 0, &kSeed, 0, 0, 0, 0, 6, 0); }},
      {"seed form, code 10",
       [](CEventMngr& m, auto& st) {
         return m.pushEventFillCmd(st, 0, &kSeed, 0, 0, 0, 0, 10, 0);
       }},
      {"colour form, code 3 (read only)",
       [](CEventMngr& m, auto& st) { return m.pushEventFillCmd(st, 0, 0, &kP0, &kP1, 3); }},
      {"colour form, code 7",
       [](CEventMngr& m, auto& st) { return m.pushEventFillCmd(st, 0, 0, &kP0, &kP1, 7); }},
      {"ellipse form, code 6",
       [](CEventMngr& m, auto& st) { return m.pushEventFillCmd(st, 0, 0, &kP0, &kP1, true, 6); }},
      {"fill polygon of 65,536 points",
       [&](CEventMngr& m, auto& st) { return m.pushEventFillPoly(st, 0, tooMany, true); }},
      {"select command, code 7",
       [](CEventMngr& m, auto& st) { return m.pushEventSelectCmd(st, 0, 0, 7); }},
      {"select command, code 12 (read only)",
       [](CEventMngr& m, auto& st) { return m.pushEventSelectCmd(st, 0, 0, 12); }},
      {"select data, code 11",
       [](CEventMngr& m, auto& st) { return m.pushEventSelectCmdData2(st, 0, 0, 0, 0, 11); }},
      {"select data, code 22 (read only)",
       [](CEventMngr& m, auto& st) { return m.pushEventSelectCmdData2(st, 0, 0, 0, 0, 22); }},
      {"draw form, code 27",
       [](CEventMngr& m, auto& st) {
         return m.pushEventSelectDrawCmd(st, 0, 0, &kP0, &kP1, 0, 27);
       }},
      {"ellipse form, code 16",
       [](CEventMngr& m, auto& st) {
         return m.pushEventSelectDrawCmd(st, 0, 0, &kP0, &kP1, 0, true, 16);
       }},
      {"select polygon of 65,536 points",
       [&](CEventMngr& m, auto& st) { return m.pushEventSelectPoly(st, 0, 0, tooMany, 0); }},
      {"free transform, code 33",
       [](CEventMngr& m, auto& st) {
         return m.pushEventSelectFreeTransform(st, {}, {}, {}, {}, false, 33);
       }},
  };
  const SEvBasicState st = Basic();
  for (const auto& [name, write] : refused) {
    SCOPED_TRACE(name);
    // A fresh primed recorder per case, so a write that did get through would show up as a length
    // change in its own case.
    auto m = PrimedRecorder(st);
    const uint32_t len = m->getCurLength();
    EXPECT_FALSE(write(*m, st));
    EXPECT_EQ(m->getCurLength(), len);
  }
  for (const SWriterCase& c : kWriterCases) {
    SCOPED_TRACE(c.name);
    // start without recording: every golden writer must return false, and the stream stays at
    // length zero.
    CEventMngr m(nullptr, 1 << 20, 65536);
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    EXPECT_FALSE(c.write(m, st));
    EXPECT_EQ(m.getCurLength(), 0u);
  }
}

// Two fills with the same settings: the first records every basic state,
// the second only the target.
TEST(EventFillWriters, SecondFillRecordsOnlyTheTarget) {
  // A fresh recorder with nothing recorded yet, so the first fill has to write every basic state.
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  const SEvBasicState st = Basic();
  const uint32_t start = m.getCurLength();
  ASSERT_TRUE(m.pushEventFillCmd(st, 1, 0, &kP0, &kP1, kEvFillRect));
  const uint32_t second = m.getCurLength();
  ASSERT_TRUE(m.pushEventFillCmd(st, 1, 0, &kP0, &kP1, kEvFillRect));
  // The first fill writes seven basic-state packets in group 0, then 6,1 for the rectangle.
  EXPECT_EQ(Kinds(m, start, second),
            (std::vector<std::string>{"0,1", "0,2", "0,3", "0,4", "0,5", "0,8", "0,12", "6,1"}));
  // The unchanged states are skipped, but the target 0,8 is written again ahead of the fill.
  EXPECT_EQ(Kinds(m, second, m.getCurLength()), (std::vector<std::string>{"0,8", "6,1"}));
}

// A gradation fill replays with the colours recorded ahead of it. While the
// gradation collection is not there to record them, the fill is not recorded
// either: no fill packet and no event.
// A gradation fill replays with the colours recorded ahead of it: without a
// collection to take them from, nothing is recorded.
TEST(EventFillWriters, GradationFillWithoutACollectionRecordsNoFill) {
  const SEvBasicState st = Basic();
  auto m = PrimedRecorder(st);
  const uint32_t start = m->getCurLength();
  const uint32_t events = m->getEventCnt();
  // ownerGradMngr is not set here, so the gradation fill returns false.
  EXPECT_FALSE(m->pushEventFillCmd(st, 1, 0, &kP0, &kP1, kEvFillGradation));
  // Anything written before the refusal must be a group 0 state packet; rfind at position 0 checks
  // for the prefix "0,".
  for (const std::string& kind : Kinds(*m, start, m->getCurLength()))
    EXPECT_EQ(kind.rfind("0,", 0), 0u) << kind;
  EXPECT_EQ(m->getEventCnt(), events);
  // The top event position does not move, so no event covers the bytes written here.
  EXPECT_EQ(m->getTopEventPos(), start);
}

TEST(EventFillWriters, GradationFillIsPrecededByItsGradationGroup) {
  const SEvBasicState st = Basic();
  auto m = PrimedRecorder(st);
  // grads must outlive both fills, because the recorder only keeps its address in ownerGradMngr.
  CGradMngr grads(false);
  ASSERT_TRUE(grads.makeDefault());
  m->ownerGradMngr = &grads;
  const uint32_t start = m->getCurLength();
  const uint32_t events = m->getEventCnt();
  ASSERT_TRUE(m->pushEventFillCmd(st, 1, 0, &kP0, &kP1, kEvFillGradation));
  // The target goes first, as before every fill; then the gradation.
  EXPECT_EQ(Kinds(*m, start, m->getCurLength()),
            (std::vector<std::string>{"0,8", "0,40", "6," + std::to_string(kEvFillGradation)}));
  EXPECT_EQ(m->getEventCnt(), events + 1);
  // An unchanged gradation is not written again.
  const uint32_t second = m->getCurLength();
  // The second fill with the same gradation skips 0,40 and writes only the target and the fill.
  ASSERT_TRUE(m->pushEventFillCmd(st, 1, 0, &kP0, &kP1, kEvFillGradation));
  EXPECT_EQ(Kinds(*m, second, m->getCurLength()),
            (std::vector<std::string>{"0,8", "6," + std::to_string(kEvFillGradation)}));
}

}  // namespace
}  // namespace event_fill_writers_test
