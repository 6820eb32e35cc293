/*
 * Checks the recorder's alpha-image and image writers against golden bytes built by hand. Helpers
 * make small channels with a few set pixels, cut out their non-empty box, pack it with the imaging
 * codec, and split the last recorded packet into its fixed part and its variable part. Each test
 * primes a recorder with the full state set, writes one event, then compares the packet kinds
 * after the start offset, the fixed bytes and the packed payload. It also checks the event count,
 * the top-event position and the target-object flag. Refusal tests check that a rejected call
 * leaves the stream length unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "events/eventWriterTestKit.h"
#include "main/events/eventFillRecords.h"
#include "main/imaging/imkPack.h"
#include "main/raster/channel.h"
#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/system/leBytes.h"

namespace event_image_writers_test {
namespace {

using namespace writertest;

// Only the basic state is filled; every other member of SEvAllState keeps its default value.
SEvAllState AllStates() {
  SEvAllState s;
  s.basic = Basic();
  return s;
}

// Gives v as its four little-endian bytes in the Hex helper's form, plus a trailing space, so it
// can be spliced between golden fragments as in "... |" + U32Hex(n) + "09 00 ...".
std::string U32Hex(uint32_t v) {
  uint8_t b[4];
  le::Store32(b, v);
  return Hex(std::vector<uint8_t>(b, b + 4)) + " ";
}

// One pixel to set: its position and its 8-bit value.
struct SDot {
  int32_t x, y;
  uint8_t v;
};

// Resizes, zeroes every pixel, then writes each dot in turn, so a later dot at the same place
// wins. ASSERT_TRUE in a void helper only returns from the helper, so a failed Resize does not
// stop the calling test by itself.
void MakeChannel(TChannel& ch, int32_t w, int32_t h, std::initializer_list<SDot> dots) {
  ASSERT_TRUE(ch.Resize(w, h));
  ch.PixelFill(0);
  for (const SDot& d : dots)
    *ch.seek(d.x, d.y) = d.v;
}

// The coverage of (2, 1) to (4, 3) of an 8 x 6 channel: box 2, 1, 3, 3.
void Coverage(TChannel& ch) {
  // The dots at (2, 1) and (4, 3) are the corners that fix the box; the dot at (3, 2) adds one
  // more non-zero byte inside it, so the packed box is not all corners.
  MakeChannel(ch, 8, 6, {{2, 1, 0x80}, {4, 3, 0xFF}, {3, 2, 1}});
}

// Encodes raw into a 64 KiB scratch block from TryGetMem, copies the n bytes the encoder reports,
// and frees the block. The result is the byte string every writer is expected to store. The raw
// inputs here are at most 16 x 16 = 256 bytes.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& raw) {
  void* buffer = nullptr;
  uint64_t size = 64 * 1024;
  EXPECT_TRUE(TryGetMem(buffer, size));
  const uint64_t n = ImkDllEncodeToMemory(raw.data(), raw.size(), buffer, size);
  const auto* p = static_cast<const uint8_t*>(buffer);
  std::vector<uint8_t> out(p, p + n);
  FreeMem(buffer);
  return out;
}

// Reads the w x h rectangle at (x, y) row by row, left to right, which is the order the writers
// pack it in. For Coverage's box this yields 9 bytes.
std::vector<uint8_t> BoxBytes(const TChannel& ch, int32_t x, int32_t y, int32_t w, int32_t h) {
  std::vector<uint8_t> raw;
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c)
      raw.push_back(*ch.seek(x + c, y + r));
  return raw;
}

// The last packet of the event just written, split into its fixed part of
// fixedLen bytes and the rest of its body.
struct SSplitPacket {
  std::vector<uint8_t> fixed;
  std::vector<uint8_t> var;
};

// Dumps the packets from `from` up to the current length and takes the last one. The first 2 bytes
// (the group and code, as in "00 88 | ...") are skipped before the split. A packet too short for
// its header plus fixedLen records a non-fatal failure and returns empty parts, so the caller's
// comparisons fail instead of reading out of range.
SSplitPacket LastPacket(const CEventMngr& m, uint32_t from, uint32_t fixedLen) {
  const std::vector<uint8_t> pkt = Bytes(Packets(m, from, m.getCurLength()).back().hex);
  SSplitPacket s;
  if (pkt.size() < 2 + fixedLen) {
    ADD_FAILURE() << "packet of " << pkt.size() << " bytes";
    return s;
  }
  s.fixed.assign(pkt.begin() + 2, pkt.begin() + 2 + fixedLen);
  s.var.assign(pkt.begin() + 2 + fixedLen, pkt.end());
  return s;
}

// Decodes into exactly rawLen bytes and expects no error code. The buffer is returned even on
// failure, so the caller's comparison reports the mismatch.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, uint32_t rawLen) {
  std::vector<uint8_t> raw(rawLen);
  EXPECT_EQ(ImkDllDecode(packed.data(), packed.size(), raw.data(), rawLen), IMKDLLERR_NOTHING);
  return raw;
}

// ---------------------------------------------------------------------------
// Alpha images

const TPoint kSeed{5, 4};

using AlphaWriter = std::function<bool(CEventMngr&, const SEvAllState&, const TChannel&)>;

// One 54-byte writer call: the packet kinds expected after the leading (0, 8) state packet, and
// the fixed bytes before the shared box-and-lengths tail.
struct SAlphaCase {
  const char* name;
  AlphaWriter write;
  std::vector<std::string> kinds;  // the packets after the states
  std::string fixedHead;           // the fixed part up to the box
};

// The smallest font the text writers take: height -12 and a one-letter face name, with every other
// member zeroed by value-initialisation.
LOGFONTW Font() {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfFaceName[0] = u'M';
  return lf;
}

// The count 2 must equal the number of entries in kPicked; ColorRangeRecordGoesFirst shows that
// any other count is refused.
SEvColorMask Range2() {
  SEvColorMask cm;
  cm.cnt = 2;
  cm.isVRAM = 1;
  return cm;
}

// In the colour record, each entry appears as its four colour bytes followed by its sign and
// range; the first one shows as "10 20 30 FF 01 28 00 00", with 0x28 being 40.
const SEvPicCol kPicked[2] = {{.col = {{0x10, 0x20, 0x30, 0xFF}}, .sign = 1, .range = 40},
                              {.col = {{0x01, 0x02, 0x03, 0x04}}, .sign = 0, .range = 5}};

// The 54-byte form: layer 2, mask 1, the channel's size 8 x 6, the seed, the
// data kind, the add type, op0, op2, op1.
const SAlphaCase kAlpha54[] = {
    {.name = "SeedFill",
     .write =
         [](CEventMngr& m, auto& st, auto& ch) {
           // The scalar arguments 3, 0x0102 and 1 land in the last bytes as 03, 01, 02 01. That is
           // op0, then op2, then op1 stored little-endian in two bytes.
           return m.pushEventAlpha(st, 2, 1, ch, &kSeed, 0, 3, 0x0102, 1, kEvAlphaSeedFill);
         },
     .kinds = {"13,0"},
     .fixedHead =
         "02 00 01 00 08 00 00 00 06 00 00 00 05 00 00 00 04 00 00 00 | 00 00 03 01 02 01"},
    {.name = "MagicWand",
     .write =
         [](CEventMngr& m, auto& st, auto& ch) {
           // With op1 = 0xFF, the two-byte field shows as FF 00.
           return m.pushEventAlpha(st, 2, 1, ch, &kSeed, 2, 0, 0xFF, 0, kEvAlphaMagicWand);
         },
     .kinds = {"13,1"},
     .fixedHead =
         "02 00 01 00 08 00 00 00 06 00 00 00 05 00 00 00 04 00 00 00 | 01 02 00 00 FF 00"},
    {.name = "SeedEraseWithoutASeed",
     .write =
         [](CEventMngr& m, auto& st, auto& ch) {
           // A null seed is accepted; its eight bytes in the fixed part are zero.
           return m.pushEventAlpha(st, 2, 1, ch, nullptr, 0, 1, 2, 3, kEvAlphaSeedErase);
         },
     .kinds = {"13,4"},
     .fixedHead = "02 00 01 00 08 00 00 00 06 00 00 00" + ZeroBytes(8) + "00 00 01 03 02 00"},
    {.name = "TextFill",
     .write =
         [](CEventMngr& m, auto& st, auto& ch) {
           // The string travels in a (0, 33) packet, which is the kind the length tests measure as
           // text, after a (0, 34) packet. Both come before the alpha record.
           return m.pushEventAlphaFont(st, 2, 1, ch, &kSeed, 0, u"字", Font(), 1, -1,
                                       kEvAlphaTextFill);
         },
     .kinds = {"0,34", "0,33", "13,16"},
     .fixedHead =
         "02 00 01 00 08 00 00 00 06 00 00 00 05 00 00 00 04 00 00 00 | 02 00 00 00 00 00"},
    {.name = "TextSelect",
     .write =
         [](CEventMngr& m, auto& st, auto& ch) {
           // The same text path with no seed, so the seed bytes are zero as in
           // SeedEraseWithoutASeed.
           return m.pushEventAlphaFont(st, 2, 1, ch, nullptr, 3, u"字", Font(), 0, 0,
                                       kEvAlphaTextSelect);
         },
     .kinds = {"0,34", "0,33", "13,17"},
     .fixedHead = "02 00 01 00 08 00 00 00 06 00 00 00" + ZeroBytes(8) + "03 03 00 00 00 00"},
    {.name = "ColorRange",
     .write =
         [](CEventMngr& m, auto& st, auto& ch) {
           // The picked colours go into a (0, 136) record before the alpha record; its bytes are
           // checked in ColorRangeRecordGoesFirst.
           return m.pushEventAlphaColorRange(st, 2, 1, Range2(), kPicked, ch, 1);
         },
     .kinds = {"0,136", "13,32"},
     .fixedHead = "02 00 01 00 08 00 00 00 06 00 00 00" + ZeroBytes(8) + "06 01 00 00 00 00"},
};

// Every form stores the channel's non-empty box, packed, its variable part
// the packed bytes padded to even; the event commits and leaves the target
// stale.
TEST(EventImageWriters, AlphaGoldenFixedPartsAndPackedBox) {
  // One channel and one expected packing serve every case, since the box bytes do not depend on
  // the form.
  TChannel ch;
  Coverage(ch);
  const std::vector<uint8_t> raw = BoxBytes(ch, 2, 1, 3, 3);
  const std::vector<uint8_t> packed = Pack(raw);
  const auto packedLen = uint32_t(packed.size());
  // Rounds the packed length up to even: 7 gives 8, and 8 stays 8.
  const uint32_t padded = packedLen + (packedLen & 1);
  // The tail is the box as four 32-bit values, then the padded length, then 9 (the raw 3 x 3 byte
  // count), then the unpadded packed length.
  const std::string tail = "02 00 00 00 01 00 00 00 03 00 00 00 03 00 00 00 |" + U32Hex(padded) +
                           "09 00 00 00 " + U32Hex(packedLen);
  const SEvAllState st = AllStates();
  for (const SAlphaCase& c : kAlpha54) {
    SCOPED_TRACE(c.name);
    // A fresh primed recorder per case, so the states already written make each form emit only the
    // (0, 8) packet before its own. `start` and `events` limit the checks to this write.
    auto m = AllStatesPrimedRecorder(st);
    const uint32_t start = m->getCurLength();
    const uint32_t events = m->getEventCnt();
    ASSERT_TRUE(c.write(*m, st, ch));
    std::vector<std::string> kinds = {"0,8"};
    kinds.insert(kinds.end(), c.kinds.begin(), c.kinds.end());
    EXPECT_EQ(Kinds(*m, start, m->getCurLength()), kinds);
    // 54 is the form's fixed part. In EventMngrLength the (13, 0) case reads its variable length
    // from fixed offset 42, which is where the padded length sits here.
    const SSplitPacket p = LastPacket(*m, start, 54);
    EXPECT_EQ(Hex(p.fixed), Norm(c.fixedHead + "|" + tail));
    ASSERT_EQ(p.var.size(), padded);
    // Only the first packedLen bytes are compared; the pad byte, when there is one, is checked in
    // OddPackedLengthCarriesOneExtraByte.
    EXPECT_EQ(std::vector<uint8_t>(p.var.begin(), p.var.begin() + packedLen), packed);
    EXPECT_EQ(Unpack(std::vector<uint8_t>(p.var.begin(), p.var.begin() + packedLen), 9), raw);
    // One committed event per call, the top event ends at the written end, and the target-object
    // flag is cleared.
    EXPECT_EQ(m->getEventCnt(), events + 1);
    EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
    EXPECT_FALSE(m->evEnbStat.contains(enbTrgtObj));
  }
}

TEST(EventImageWriters, ColorRangeRecordGoesFirst) {
  TChannel ch;
  Coverage(ch);
  auto m = AllStatesPrimedRecorder(AllStates());
  const uint32_t start = m->getCurLength();
  ASSERT_TRUE(m->pushEventAlphaColorRange(AllStates(), 2, 1, Range2(), kPicked, ch, 0));
  // Three packets are expected: the state packet, the colour record, and the alpha record.
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  ASSERT_EQ(pkts.size(), 3u);
  // The 32-bit 0x24 after the header is the rest of the body: 8 bytes of layer and mask, 12 zero
  // bytes, and 16 bytes for the two colours. 8 + 12 + 16 = 36, matching the (0, 136) rule of 4
  // plus the stored count.
  EXPECT_EQ(pkts[1].hex, Norm("00 88 | 24 00 00 00 | 02 00 00 00 01 00 00 00" + ZeroBytes(12) +
                              "| 10 20 30 FF 01 28 00 00 | 01 02 03 04 00 05 00 00"));

  // The count the player reads the colours by must be the list's.
  const uint32_t len = m->getCurLength();
  // A count of 3 for two colours is refused, and so is -1 with an empty list. Neither call writes
  // a byte, as the unchanged length shows.
  SEvColorMask wrong = Range2();
  wrong.cnt = 3;
  EXPECT_FALSE(m->pushEventAlphaColorRange(AllStates(), 2, 1, wrong, kPicked, ch, 0));
  wrong.cnt = -1;
  EXPECT_FALSE(m->pushEventAlphaColorRange(AllStates(), 2, 1, wrong, {}, ch, 0));
  EXPECT_EQ(m->getCurLength(), len);
}

TEST(EventImageWriters, AlphaExGolden) {
  TChannel ch;
  Coverage(ch);
  const std::vector<uint8_t> packed = Pack(BoxBytes(ch, 2, 1, 3, 3));
  const auto packedLen = uint32_t(packed.size());
  const uint32_t padded = packedLen + (packedLen & 1);
  // A negative x offset shows that the offset is stored as a signed 32-bit value: -1 appears as FF
  // FF FF FF.
  const TPoint ofs{-1, 2};
  const sSize sz{20, 10};
  // Each code is paired with the data-kind byte it is expected to store; seed fill and seed erase
  // share "04".
  const struct {
    uint8_t code;
    const char* kind;
  } kCodes[] = {
      {kEvAlphaSeedFillEx, "04"}, {kEvAlphaMagicWandEx, "05"}, {kEvAlphaSeedEraseEx, "04"}};
  for (const auto& c : kCodes) {
    SCOPED_TRACE(int(c.code));
    auto m = AllStatesPrimedRecorder(AllStates());
    const uint32_t start = m->getCurLength();
    // Same scalar arguments as SeedFill in the 54-byte form. Behind the kind byte they keep the
    // same order, with 0x0102 stored as 02 01, followed by two zero bytes.
    ASSERT_TRUE(
        m->pushEventAlphaEx(AllStates(), 2, 1, ch, &kSeed, &ofs, &sz, 1, 3, 0x0102, 1, c.code));
    EXPECT_EQ(Kinds(*m, start, m->getCurLength()),
              (std::vector<std::string>{"0,8", "13," + std::to_string(c.code)}));
    // 72 bytes of fixed part. The padded length lands at offset 60, the field the (13, 2) length
    // case reads.
    const SSplitPacket p = LastPacket(*m, start, 72);
    EXPECT_EQ(Hex(p.fixed),
              Norm("02 00 01 00 | 14 00 00 00 0A 00 00 00 | FF FF FF FF 02 00 00 00 | 05 00 00 00 "
                   "04 00 00 00 |" +
                   ZeroBytes(8) + "| " + c.kind + " 01 03 01 | 02 01 | 00 00 | " +
                   "02 00 00 00 01 00 00 00 03 00 00 00 03 00 00 00 |" + U32Hex(padded) +
                   "09 00 00 00 " + U32Hex(packedLen)));
    ASSERT_EQ(p.var.size(), padded);
    EXPECT_EQ(std::vector<uint8_t>(p.var.begin(), p.var.begin() + packedLen), packed);
    EXPECT_FALSE(m->evEnbStat.contains(enbTrgtObj));
  }
}

// The pasted mask's title ends its fixed part; the length the reader skips
// by counts the title once more, so filler follows the packed bytes.
TEST(EventImageWriters, PastedMaskGolden) {
  TChannel ch;
  Coverage(ch);
  const std::vector<uint8_t> packed = Pack(BoxBytes(ch, 2, 1, 3, 3));
  const auto packedLen = uint32_t(packed.size());
  // Rounds the packed length plus the 4 title bytes up to even. A packedLen of 7 gives 12, and so
  // does 8. The stored variable part is then 4 + varLen bytes, leaving 5 or 4 bytes of filler
  // after the packed bytes.
  const uint32_t varLen = (packedLen + 4 + 1) & ~1u;
  const TPoint view{-3, 7};
  auto m = AllStatesPrimedRecorder(AllStates());
  const uint32_t start = m->getCurLength();
  // As in the (13, 33) length case, the reader's body length is 50 plus the 16-bit at fixed offset
  // 28 (here 4, the title bytes) plus the 32-bit at offset 38 (varLen).
  ASSERT_TRUE(m->pushEventAlphaPaste(AllStates(), 9, 1, ch, 2, &view, u"M", kEvAlphaPasteMask));
  EXPECT_EQ(Kinds(*m, start, m->getCurLength()), (std::vector<std::string>{"0,8", "13,33"}));
  const SSplitPacket p = LastPacket(*m, start, 50);
  EXPECT_EQ(Hex(p.fixed), Norm("01 00 | 02 00 00 00 01 00 00 00 03 00 00 00 03 00 00 00 | 07 02 | "
                               "FD FF FF FF 07 00 00 00 | 04 00 | 09 00 00 00 " +
                               U32Hex(packedLen) + U32Hex(varLen) + ZeroBytes(8)));
  ASSERT_EQ(p.var.size(), 4 + varLen);
  // The title "M" as UTF-16 with its terminating zero takes four bytes.
  EXPECT_EQ(Hex(std::vector<uint8_t>(p.var.begin(), p.var.begin() + 4)), Norm("4D 00 00 00"));
  EXPECT_EQ(std::vector<uint8_t>(p.var.begin() + 4, p.var.begin() + 4 + packedLen), packed);
  // Every byte after the packed data must be zero filler.
  for (size_t i = 4 + packedLen; i < p.var.size(); ++i)
    EXPECT_EQ(p.var[i], 0) << i;
  EXPECT_FALSE(m->evEnbStat.contains(enbTrgtObj));
}

// A coverage that is all zero (a seed fill that filled nothing) records
// nothing, states included; so does a code of another form.
TEST(EventImageWriters, AlphaRefusalsWriteNothing) {
  // Shared by the lambdas that capture by reference; the first refusal builds its own empty
  // channel instead.
  TChannel empty;
  MakeChannel(empty, 8, 6, {});
  TChannel ch;
  Coverage(ch);
  // Each entry either hands over an all-zero coverage or a code that the entry point does not
  // accept. All are run against a primed recorder with the non-empty channel ch as their third
  // argument.
  const std::vector<std::pair<const char*, AlphaWriter>> refused = {
      {"empty seed fill",
       [](CEventMngr& m, auto& st, auto&) {
         TChannel e;
         MakeChannel(e, 8, 6, {});
         return m.pushEventAlpha(st, 2, 1, e, &kSeed, 0, 0, 0, 0, kEvAlphaSeedFill);
       }},
      {"empty seed fill, limited area",
       [&](CEventMngr& m, auto& st, auto&) {
         return m.pushEventAlphaEx(st, 2, 1, empty, &kSeed, nullptr, nullptr, 0, 0, 0, 0, 2);
       }},
      {"empty text",
       [&](CEventMngr& m, auto& st, auto&) {
         return m.pushEventAlphaFont(st, 2, 1, empty, nullptr, 0, u"a", Font(), 0, 0, 16);
       }},
      {"empty colour range",
       [&](CEventMngr& m, auto& st, auto&) {
         return m.pushEventAlphaColorRange(st, 2, 1, Range2(), kPicked, empty, 0);
       }},
      {"empty pasted mask",
       [&](CEventMngr& m, auto& st, auto&) {
         return m.pushEventAlphaPaste(st, 2, 1, empty, 0, nullptr, u"", 33);
       }},
      {"code 2 belongs to the 72-byte form",
       [](CEventMngr& m, auto& st, auto& c) {
         return m.pushEventAlpha(st, 2, 1, c, &kSeed, 0, 0, 0, 0, 2);
       }},
      {"code 32 without its colours",
       [](CEventMngr& m, auto& st, auto& c) {
         return m.pushEventAlpha(st, 2, 1, c, nullptr, 0, 0, 0, 0, 32);
       }},
      {"text code 0",
       [](CEventMngr& m, auto& st, auto& c) {
         return m.pushEventAlphaFont(st, 2, 1, c, nullptr, 0, u"a", Font(), 0, 0, 0);
       }},
      {"limited area, code 0",
       [](CEventMngr& m, auto& st, auto& c) {
         return m.pushEventAlphaEx(st, 2, 1, c, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0);
       }},
      {"pasted mask, code 32",
       [](CEventMngr& m, auto& st, auto& c) {
         return m.pushEventAlphaPaste(st, 2, 1, c, 0, nullptr, u"", 32);
       }},
  };
  const SEvAllState st = AllStates();
  for (const auto& [name, write] : refused) {
    SCOPED_TRACE(name);
    // A refusal must leave the stream length unchanged and must not clear the target-object flag
    // that the priming set.
    auto m = AllStatesPrimedRecorder(st);
    const uint32_t len = m->getCurLength();
    EXPECT_FALSE(write(*m, st, ch));
    EXPECT_EQ(m->getCurLength(), len);
    EXPECT_TRUE(m->evEnbStat.contains(enbTrgtObj));
  }
  // Not recording: nothing, and false.
  for (const SAlphaCase& c : kAlpha54) {
    SCOPED_TRACE(c.name);
    // Started but left in esNothing. Unlike the low-level writeEvent, which reports success when
    // not recording, these writers return false.
    CEventMngr m(nullptr, 1 << 20, 65536);
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    EXPECT_FALSE(c.write(m, st, ch));
    EXPECT_EQ(m.getCurLength(), 0u);
  }
}

// A coverage whose packed length is odd carries one byte more than it packs
// to, so that the stream stays even.
TEST(EventImageWriters, OddPackedLengthCarriesOneExtraByte) {
  // The fixed seed makes the search repeatable. Each attempt uses one more random dot (1 to 64)
  // until the packed box has an odd length.
  std::mt19937 rng(7);
  TChannel ch;
  std::vector<uint8_t> packed;
  for (int attempt = 0; attempt < 64; ++attempt) {
    ASSERT_TRUE(ch.Resize(16, 16));
    ch.PixelFill(0);
    const int32_t dots = 1 + attempt;
    for (int32_t i = 0; i < dots; ++i)
      *ch.seek(int32_t(rng() % 16), int32_t(rng() % 16)) = uint8_t(1 + rng() % 255);
    sRect r{};
    // findRect gives the non-empty box with exclusive x1 and y1, hence the widths x1 - x0 and y1 -
    // y0.
    ASSERT_TRUE(ch.findRect(r));
    packed = Pack(BoxBytes(ch, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0));
    if (packed.size() % 2 == 1) break;
  }
  ASSERT_EQ(packed.size() % 2, 1u) << "no odd packed length found";
  auto m = AllStatesPrimedRecorder(AllStates());
  const uint32_t start = m->getCurLength();
  ASSERT_TRUE(m->pushEventAlpha(AllStates(), 0, 0, ch, nullptr, 0, 0, 0, 0, kEvAlphaSeedFill));
  const SSplitPacket p = LastPacket(*m, start, 54);
  ASSERT_EQ(p.var.size(), packed.size() + 1);
  // In the 54-byte fixed part, the 26 head bytes and the 16 box bytes put the padded length at 42,
  // the raw length at 46 and the packed length at 50.
  EXPECT_EQ(le::Load32(&p.fixed[42]), packed.size() + 1);
  EXPECT_EQ(le::Load32(&p.fixed[50]), packed.size());
  EXPECT_EQ(std::vector<uint8_t>(p.var.begin(), p.var.end() - 1), packed);
  // The extra byte that makes the length even is zero.
  EXPECT_EQ(p.var.back(), 0);
}

// ---------------------------------------------------------------------------
// Images

void MakeImage(TMTC& tc, int32_t w, int32_t h) {
  ASSERT_TRUE(tc.Resize(w, h));
  // Each pixel is the previous one plus 0x04040404, starting from 0x04030201. The golden dumps
  // therefore read 01 02 03 04 05 06 07 08 for the first two pixels.
  uint32_t v = 0x04030201;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x, v += 0x04040404)
      tc.pixelAt(x, y)->all = v;
}

TEST(EventImageWriters, ImageGoldenWithoutHeaderOrName) {
  TMTC tc;
  MakeImage(tc, 2, 1);
  auto m = AllStatesPrimedRecorder(AllStates());
  const uint32_t start = m->getCurLength();
  const uint32_t events = m->getEventCnt();
  // No header (empty vector) and no name (nullopt).
  ASSERT_TRUE(m->pushEventImage(AllStates(), 4, tc, {}, std::nullopt, 3));
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  ASSERT_EQ(pkts.size(), 2u);
  EXPECT_EQ(pkts[0].hex, Norm("00 08 | 03 00 01 00"));
  // The 32-bit at fixed offset 12 is what the (12, 0) length rule adds to 22. Here it is 8: two
  // pixels of four bytes each.
  EXPECT_EQ(pkts[1].hex, Norm("0C 03 | 04 00 02 00 00 00 01 00 00 00 20 00 08 00 00 00 | 00 00 | "
                              "08 00 00 00 | 01 02 03 04 05 06 07 08"));
  EXPECT_EQ(m->getEventCnt(), events + 1);
  EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
  EXPECT_FALSE(m->evEnbStat.contains(enbTrgtObj));
}

// A 5-character name with a header: the fixed part is 22 + 72 + 12 bytes
// (the name in UTF-16 with its terminating zero), the pixels follow.
TEST(EventImageWriters, NameAndHeaderEndTheFixedPart) {
  TMTC tc;
  MakeImage(tc, 3, 2);
  // A header of exactly kEvImageHeaderSize bytes; one byte fewer is refused in
  // ImageRefusalsAndOtherGroups.
  const std::vector<uint8_t> header(kEvImageHeaderSize, 0xA5);
  auto m = AllStatesPrimedRecorder(AllStates());
  const uint32_t start = m->getCurLength();
  ASSERT_TRUE(m->pushEventImage(AllStates(), 0, tc, header, u"abcde", 0));
  const SSplitPacket p = LastPacket(*m, start, 22 + 72 + 12);
  EXPECT_EQ(Hex(std::vector<uint8_t>(p.fixed.begin(), p.fixed.begin() + 22)),
            Norm("00 00 03 00 00 00 02 00 00 00 20 01 | 6C 00 00 00 | 0C 00 | 18 00 00 00"));
  EXPECT_EQ(std::vector<uint8_t>(p.fixed.begin() + 22, p.fixed.begin() + 94), header);
  EXPECT_EQ(Hex(std::vector<uint8_t>(p.fixed.begin() + 94, p.fixed.end())),
            Norm("61 00 62 00 63 00 64 00 65 00 00 00"));
  ASSERT_EQ(p.var.size(), 24u);
  EXPECT_EQ(p.var[0], 0x01);
  // The sixth pixel is 0x04030201 + 5 x 0x04040404, so its top byte is 0x04 + 5 x 4.
  EXPECT_EQ(p.var[23], 0x04 + 5 * 4);

  // An empty name still has its terminating zero; no name has none.
  const uint32_t at = m->getCurLength();
  ASSERT_TRUE(m->pushEventImage(AllStates(), 0, tc, {}, u"", 1));
  // Offset 16 holds the name length: 2 for the lone terminator of an empty name, against 00 00
  // when there is no name, as in the first image test.
  EXPECT_EQ(LastPacket(*m, at, 22).fixed[16], 2);
}

// A bottom-up image is written top-down; the image itself is not turned.
TEST(EventImageWriters, BottomUpImageIsWrittenTopDown) {
  // A 1 x 2 bottom-up image. The rows must come out top row first.
  TTC tc(1, 2, false);
  ASSERT_TRUE(tc.isEnable());
  ASSERT_FALSE(tc.isTopDown());
  tc.pixelAt(0, 0)->all = 0x11111111;
  tc.pixelAt(0, 1)->all = 0x22222222;
  auto m = AllStatesPrimedRecorder(AllStates());
  const uint32_t start = m->getCurLength();
  ASSERT_TRUE(m->pushEventImage(AllStates(), 0, tc, {}, std::nullopt, 4));
  EXPECT_EQ(Hex(LastPacket(*m, start, 22).var), Norm("11 11 11 11 22 22 22 22"));
  // The source's rows are left in place.
  EXPECT_EQ(tc.pixelAt(0, 0)->all, 0x11111111u);
}

TEST(EventImageWriters, ImageRefusalsAndOtherGroups) {
  TMTC tc;
  MakeImage(tc, 2, 1);
  TMTC none;
  const std::vector<uint8_t> shortHeader(kEvImageHeaderSize - 1, 0);
  auto m = AllStatesPrimedRecorder(AllStates());
  uint32_t len = m->getCurLength();
  // Each refusal here, including an image with no pixels, must leave the stream length at len.
  EXPECT_FALSE(m->pushEventImage(AllStates(), 0, tc, {}, std::nullopt, 2)) << "read only";
  EXPECT_FALSE(m->pushEventImage(AllStates(), 0, tc, {}, std::nullopt, 6));
  EXPECT_FALSE(m->pushEventImage(AllStates(), 0, tc, shortHeader, std::nullopt, 0));
  EXPECT_FALSE(m->pushEventImage(AllStates(), 0, none, {}, std::nullopt, 0));
  // The packet form takes neither the image group nor group-0 code 130.
  EXPECT_FALSE(m->pushEventImagePacket(0, tc, {}, std::nullopt, kEvGroupImage, 0));
  EXPECT_FALSE(m->pushEventImagePacket(0, tc, {}, std::nullopt, 0, 130));
  EXPECT_EQ(m->getCurLength(), len);

  // The floor filter's texture: the same packet in group 0, no states, no
  // commit.
  const uint32_t events = m->getEventCnt();
  // Group 0, code 129. The 32-bit 0x0C at fixed offset 12 is 4 name bytes ("t" and its terminator)
  // plus 8 pixel bytes, and 22 + 12 is the body that follows the header.
  ASSERT_TRUE(m->pushEventImagePacket(1, tc, {}, u"t", 0, 129));
  EXPECT_EQ(Kinds(*m, len, m->getCurLength()), std::vector<std::string>{"0,129"});
  EXPECT_EQ(Packets(*m, len, m->getCurLength())[0].hex,
            Norm("00 81 | 01 00 02 00 00 00 01 00 00 00 20 00 0C 00 00 00 04 00 08 00 00 00 | "
                 "74 00 00 00 | 01 02 03 04 05 06 07 08"));
  // The packet form commits no event and writes no states, so the count and the target-object flag
  // stay as they were.
  EXPECT_EQ(m->getEventCnt(), events);
  EXPECT_TRUE(m->evEnbStat.contains(enbTrgtObj));

  CEventMngr idle(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(idle.start(nullptr, nullptr, 8, 8));
  EXPECT_FALSE(idle.pushEventImage(AllStates(), 0, tc, {}, std::nullopt, 0));
  // Not recording: the packet form reports success yet writes nothing, while pushEventImage
  // returns false.
  EXPECT_TRUE(idle.pushEventImagePacket(0, tc, {}, std::nullopt, 0, 128));
  EXPECT_EQ(idle.getCurLength(), 0u);
}

}  // namespace
}  // namespace event_image_writers_test
