/*
 * Checks the filter writers of CEventMngr: the fixed forms with zero, two, four and six LDATA
 * values, the complex form with its trailing data block, and the floor form with its optional
 * textures. Each golden case runs on a recorder from AllStatesPrimedRecorder and expects exactly
 * the target packet, then the filter packet, one new event, and enbTrgtObj still enabled. Other
 * tests sweep every code of each form against getPacketFixedLength and check that a complex head's
 * lengths must match its block. They also check that file textures are written as image packets
 * before the floor, and which texture flags enable each texture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/eventWriterTestKit.h"
#include "main/events/eventFilterRecords.h"
#include "main/raster/tmtc.h"

namespace event_filter_writers_test {
namespace {

using namespace writertest;

// Only the basic part is filled in; the rest keeps SEvAllState's defaults.
SEvAllState AllStates() {
  SEvAllState s;
  s.basic = Basic();
  return s;
}

// Wraps a 32-bit integer, written little-endian, so L(-1) gives FF FF FF FF.
LDATA L(int32_t v) {
  return LDATA{v};
}

// Sets the float member instead of the integer, so F(1.0f) is written as 00 00 80 3F.
LDATA F(float f) {
  LDATA d;
  d._float = f;
  return d;
}

// Floor parameters with a distinct value per field, so each can be found in the golden packet: x
// -1 as FF FF FF FF, y 0.5 as 00 00 00 3F, eye2scr 100 as 64, and the texture DPIs 72 and 350 as
// 48 00 and 5E 01. With texEnbFlag 1 and texTypeFlag 2, neither texture counts as enabled under
// the rules FloorTextureFlags checks.
SFltFloor Floor() {
  SFltFloor f;
  SFltFloorParam& p = f.sfloor;
  p.x = -1;
  p.y = 0.5f;
  p.z = 3;
  p.head = 1.0f;
  p.pitch = 0;
  p.bank = -1.0f;
  p.eye2scr = 100;
  p.skyheight = 200;
  p.alpha = 255;
  p.farcol.B = 1;
  p.farcol.G = 2;
  p.farcol.R = 3;
  p.farcol.A = 4;
  p.useOrgPic = 1;
  p.texEnbFlag = 1;
  p.texTypeFlag = 2;
  p.drawfar = 1;
  p.version = 3;
  p.maxfar = 9;
  p.tex0w = 256;
  p.tex0h = 256;
  p.tex1w = 16;
  p.tex1h = 8;
  f.stex[0].dpi = 72;
  f.stex[1].dpi = 350;
  return f;
}

// Three-byte data block for the complex form; these bytes close its golden packet.
const uint8_t kBlock[3] = {0xAA, 0xBB, 0xCC};

// allLen and eachLen both equal the block length with count 1, because the writer refuses a head
// that does not count its block.
SEvFilterComplex Complex(uint16_t allLen) {
  SEvFilterComplex fc;
  fc.layer = 2;
  fc.select = 1;
  fc.allLen = allLen;
  fc.count = 1;
  fc.eachLen = allLen;
  fc.data1 = L(1);
  return fc;
}

using Writer = std::function<bool(CEventMngr&, const SEvAllState&)>;

struct SFilterCase {
  const char* name;
  Writer write;
  std::string packet;
};

// The code passed to each writer reappears in hex as the second header byte: 81 as 51, 4 as 04,
// 113 as 71, 72 as 48 and 54 as 36.
const SFilterCase kFilterCases[] = {
    {.name = "Filter0",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventFilter0(st, 2, 1, 81); },
     .packet = "20 51 | 02 00 01 00"},
    {.name = "Filter2",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventFilter2(st, 2, 1, 4, L(0x00030201), L(-1)); },
     .packet = "21 04 | 02 00 01 00 | 01 02 03 00 | FF FF FF FF"},
    {.name = "Filter4",
     .write =
         [](CEventMngr& m, auto& st) {
           return m.pushEventFilter4(st, 2, 1, 113, L(1), L(2), L(3), L(4));
         },
     .packet = "22 71 | 02 00 01 00 | 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"},
    {.name = "Filter6",
     .write =
         [](CEventMngr& m, auto& st) {
           return m.pushEventFilter6(st, 2, 1, 72, F(1.0f), L(2), L(3), L(4), L(5), L(6));
         },
     .packet = "23 48 | 02 00 01 00 | 00 00 80 3F 02 00 00 00 03 00 00 00 04 00 00 00 "
               "05 00 00 00 06 00 00 00"},
    {.name = "FilterComplex",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventFilterComplex(st, 54, Complex(3), kBlock); },
     .packet = "26 36 | 02 00 01 00 03 00 01 00 03 00 | 00 00 00 00 00 00 00 00 | "
               "00 00 00 00 01 00 00 00" +
               ZeroBytes(24) + "| AA BB CC"},
    {.name = "FloorWithoutTextures",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventFilterFloor(st, 2, 1, Floor()); },
     .packet = "26 63 | 02 00 01 00 3F 00 01 00 3F 00 | 00 00 00 00 00 00 00 00 | 48 00 5E 01" +
               ZeroBytes(28) +
               "| FF FF FF FF | 00 00 00 3F | 03 00 00 00 | 00 00 80 3F | 00 00 00 00 | "
               "00 00 80 BF | 64 00 00 00 | C8 00 00 00 | FF 00 00 00 | 01 02 03 04 | "
               "01 00 01 02 | 01 03 09 | 00 01 00 01 10 00 08 00 | 00 00 00 00 00 00 00 00"},
};

TEST(EventFilterWriters, GoldenPackets) {
  const SEvAllState st = AllStates();
  for (const SFilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder per case with all states recorded, so only the target packet is expected
    // ahead of the filter.
    auto m = AllStatesPrimedRecorder(st);
    const uint32_t start = m->getCurLength();
    const uint32_t events = m->getEventCnt();

    ASSERT_TRUE(c.write(*m, st));

    const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
    ASSERT_EQ(pkts.size(), 2u);
    EXPECT_EQ(pkts.front().hex, Norm("00 08 | 03 00 01 00"));
    EXPECT_EQ(pkts.back().hex, Norm(c.packet));
    EXPECT_EQ(m->getEventCnt(), events + 1);
    // The new event ends where the stream ends.
    EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
    // Filters leave the layer structure as it was.
    EXPECT_TRUE(m->evEnbStat.contains(enbTrgtObj));
  }
}

// start leaves the recorder idle, so each writer must return false and add nothing.
TEST(EventFilterWriters, NothingIsWrittenWhileNotRecording) {
  const SEvAllState st = AllStates();
  for (const SFilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    CEventMngr m(nullptr, 1 << 20, 65536);
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    EXPECT_FALSE(c.write(m, st));
    EXPECT_EQ(m.getCurLength(), 0u);
  }
}

TEST(EventFilterWriters, AFilterWritesAllStatesFirst) {
  const SEvAllState st = AllStates();
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  const uint32_t start = m.getCurLength();
  ASSERT_TRUE(m.pushEventFilter0(st, 0, 0, 0));
  // From a fresh recording the filter writes the full state set, 27 packets in group 0, before its
  // own 32,0.
  EXPECT_EQ(Kinds(m, start, m.getCurLength()),
            (std::vector<std::string>{"0,1",  "0,2",  "0,3",  "0,4",  "0,5",  "0,8",  "0,12",
                                      "0,13", "0,16", "0,17", "0,18", "0,48", "0,50", "0,52",
                                      "0,53", "0,56", "0,57", "0,58", "0,60", "0,64", "0,65",
                                      "0,66", "0,67", "0,68", "0,69", "0,70", "0,71", "32,0"}));
}

// Each form takes exactly the codes whose packet the stream knows in its
// group with its length.
TEST(EventFilterWriters, EachFormAcceptsTheCodesOfItsGroup) {
  const SEvAllState st = AllStates();
  struct SForm {
    uint8_t group;
    std::function<bool(CEventMngr&, uint8_t)> write;
  };
  const SForm forms[] = {
      {32, [&](CEventMngr& m, uint8_t c) { return m.pushEventFilter0(st, 0, 0, c); }},
      {33, [&](CEventMngr& m, uint8_t c) { return m.pushEventFilter2(st, 0, 0, c, L(0), L(0)); }},
      {34,
       [&](CEventMngr& m, uint8_t c) {
         return m.pushEventFilter4(st, 0, 0, c, L(0), L(0), L(0), L(0));
       }},
      {35,
       [&](CEventMngr& m, uint8_t c) {
         return m.pushEventFilter6(st, 0, 0, c, L(0), L(0), L(0), L(0), L(0), L(0));
       }},
  };
  for (const SForm& f : forms) {
    // One recorder per form serves all 256 codes; an accepted code appends, and a refused one must
    // leave the length as it was.
    auto m = AllStatesPrimedRecorder(st);
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(std::to_string(f.group) + "," + std::to_string(code));
      // A code counts as known when the packet table gives it a fixed length of zero or more in
      // this group.
      const bool known = CEventMngr::getPacketFixedLength(SEventHdr{f.group, uint8_t(code)}) >= 0;
      const uint32_t len = m->getCurLength();
      EXPECT_EQ(f.write(*m, uint8_t(code)), known);
      if (!known) {
        EXPECT_EQ(m->getCurLength(), len);
      }
    }
  }
}

TEST(EventFilterWriters, Filter2WithCode3WritesNothing) {
  const SEvAllState st = AllStates();
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t len = m->getCurLength();
  // Code 3 in group 33 is refused even with non-zero values.
  EXPECT_FALSE(m->pushEventFilter2(st, 0, 0, 3, L(1), L(2)));
  EXPECT_EQ(m->getCurLength(), len);
}

TEST(EventFilterWriters, TheComplexFormTakesOnlyItsCodes) {
  const SEvAllState st = AllStates();
  auto m = AllStatesPrimedRecorder(st);
  for (int code = 0; code < 256; ++code) {
    // Only codes 39, 51, 54 and 74 are taken; Complex(3) matches kBlock, so the head is never why
    // a code is refused.
    const bool accepted = code == 39 || code == 51 || code == 54 || code == 74;
    const uint32_t len = m->getCurLength();
    EXPECT_EQ(m->pushEventFilterComplex(st, uint8_t(code), Complex(3), kBlock), accepted) << code;
    if (!accepted) {
      EXPECT_EQ(m->getCurLength(), len) << code;
    }
  }
}

TEST(EventFilterWriters, AComplexHeadMustCountItsBlock) {
  const SEvAllState st = AllStates();
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t len = m->getCurLength();
  // allLen 2 and 4 do not match the three-byte block, so both are refused.
  EXPECT_FALSE(m->pushEventFilterComplex(st, 54, Complex(2), kBlock));
  EXPECT_FALSE(m->pushEventFilterComplex(st, 54, Complex(4), kBlock));
  // A block longer than the 16-bit length can count.
  const std::vector<uint8_t> huge(0x10000, 0);
  // 0x10000 bytes cannot be counted by the 16-bit allLen, so even a zero head is refused.
  EXPECT_FALSE(m->pushEventFilterComplex(st, 54, Complex(0), huge));
  EXPECT_EQ(m->getCurLength(), len);
  // An empty block with a head that says so.
  EXPECT_TRUE(m->pushEventFilterComplex(st, 54, Complex(0), {}));
}

// The image packets of both file textures come before the floor's packet,
// each with the filter's layer, the texture's path as its name (closed by a
// zero) and its pixels top-down.
TEST(EventFilterWriters, FloorWritesItsFileTexturesFirst) {
  // tex0 is 2 by 1 and tex1 is 1 by 2, so each holds two pixels, one in a row and the other in a
  // column.
  TMTC tex0(2, 1), tex1(1, 2);
  tex0.pixelAt(0, 0)->all = 0x11223344u;
  tex0.pixelAt(1, 0)->all = 0x55667788u;
  tex1.pixelAt(0, 0)->all = 0x01020304u;
  tex1.pixelAt(0, 1)->all = 0x05060708u;
  const SEvAllState st = AllStates();
  SFltFloor floor = Floor();
  // Both flags at 3 turn on both textures as file textures.
  floor.sfloor.texEnbFlag = 3;
  floor.sfloor.texTypeFlag = 3;
  floor.stex[0].tc = &tex0;
  // Only tex0 gets a path; tex1's name is then just its closing zero, 00 00.
  floor.stex[0].path = u"a";
  floor.stex[1].tc = &tex1;
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t start = m->getCurLength();
  const uint32_t events = m->getEventCnt();
  ASSERT_TRUE(m->pushEventFilterFloor(st, 2, 1, floor));
  EXPECT_EQ(m->getEventCnt(), events + 1);
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  // Target, two image packets, then the floor.
  ASSERT_EQ(pkts.size(), 4u);
  // Pixel 0x11223344 is stored little-endian as 44 33 22 11, and the name "a" is 61 00 followed by
  // its zero, 00 00.
  EXPECT_EQ(pkts[1].hex, Norm("00 80 | 02 00 02 00 00 00 01 00 00 00 20 00 0C 00 00 00 04 00 "
                              "08 00 00 00 | 61 00 00 00 | 44 33 22 11 88 77 66 55"));
  // The second texture's pixels go top row first: (0,0) and then (0,1).
  EXPECT_EQ(pkts[2].hex, Norm("00 81 | 02 00 01 00 00 00 02 00 00 00 20 00 0A 00 00 00 02 00 "
                              "08 00 00 00 | 00 00 | 04 03 02 01 08 07 06 05"));
  // Only the floor header is checked here; its body is already covered by the golden cases.
  EXPECT_EQ(pkts[3].hex.substr(0, 5), Norm("26 63"));
}

TEST(EventFilterWriters, FloorWhoseTextureCannotBeStoredRecordsNothing) {
  SFltTexture tex;
  std::vector<uint8_t> fixed = {1};
  std::vector<uint8_t> pixels = {2};
  // An empty SFltTexture cannot be stored: the call returns false, and both output vectors are
  // cleared even though they held data.
  EXPECT_FALSE(StoreFloorTexture(tex, 0, fixed, pixels));
  EXPECT_TRUE(fixed.empty());
  EXPECT_TRUE(pixels.empty());

  // Texture 0 is on and from a file but has no image; texture 1 has one.
  TMTC tex1(1, 1);
  const SEvAllState st = AllStates();
  SFltFloor floor = Floor();
  floor.sfloor.texEnbFlag = 3;
  floor.sfloor.texTypeFlag = 3;
  floor.stex[1].tc = &tex1;
  auto m = AllStatesPrimedRecorder(st);
  const uint32_t len = m->getCurLength();
  const uint32_t events = m->getEventCnt();
  // Texture 0 failing stops the whole floor: no image of texture 1, no floor packet and no event.
  EXPECT_FALSE(m->pushEventFilterFloor(st, 2, 1, floor));
  EXPECT_EQ(m->getCurLength(), len);
  EXPECT_EQ(m->getEventCnt(), events);
}

TEST(EventFilterWriters, FloorTextureFlags) {
  struct SCase {
    uint8_t enb, type;
    bool tex1, tex2;
  };
  // Texture 1 needs bit 0 in both flags and texture 2 needs bit 1 in both, as (1,3) and (3,2)
  // show; (2,1) has neither bit set in both.
  const SCase cases[] = {{0, 3, false, false}, {3, 0, false, false}, {1, 3, true, false},
                         {3, 2, false, true},  {3, 3, true, true},   {2, 1, false, false}};
  for (const SCase& c : cases) {
    SFltFloorParam p;
    p.texEnbFlag = c.enb;
    p.texTypeFlag = c.type;
    EXPECT_EQ(FloorTexture1Enabled(p), c.tex1) << int(c.enb) << "," << int(c.type);
    EXPECT_EQ(FloorTexture2Enabled(p), c.tex2) << int(c.enb) << "," << int(c.type);
  }
}

}  // namespace
}  // namespace event_filter_writers_test
