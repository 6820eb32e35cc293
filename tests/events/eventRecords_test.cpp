/*
 * Tests the event record serializers: fixed-layout state records written with StoreEvRecord and
 * read back with LoadEvRecord, and face names converted to code page 932 by EvFaceNameBytes and
 * carried in a SEvTextChar record. Expected bytes are hex strings passed through Norm before they
 * are compared with Hex output.
 */
#include "main/events/eventRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/eventPackets.h"

namespace {

using testsupport::Bytes;
using testsupport::Hex;
using testsupport::Norm;

// ---------------------------------------------------------------------------
// State records

TEST(EventStateRecords, StateRecordsRoundTripTheirBytes) {
  SEvPen5StrokeParam r;
  r.flags = 3;
  // Multi-byte fields are stored low byte first: opaque 1000 is 0x03E8 and appears as E8 03, and
  // resv5 appears as D4 C3 B2 A1.
  r.opaque = 1000;
  r.version = 2;
  r.smooth = 4;
  r.interpolateType = 1;
  r.resv5 = 0xA1B2C3D4;
  const auto b = StoreEvRecord(r);
  EXPECT_EQ(Hex(b), Norm("03 00 E8 03 02 00 00 00 00 00 00 00 00 00 04 01 00 00 00 00 00 00 00 00 "
                         "00 00 00 00 D4 C3 B2 A1"));
  EXPECT_TRUE(EvRecordsEqual(LoadEvRecord<SEvPen5StrokeParam>(b), r));

  SEvToneID t;
  t.serial = 0x01020304;
  t.objType = 1;
  t.flags = 3;
  // 0.5f is stored as its IEEE 754 bits, 3F000000, low byte first; ofs[0] of -1 becomes four FF
  // bytes.
  t.d = 0.5f;
  t.zoom = 100;
  t.ofs[0] = -1;
  t.ofs[1] = 2;
  EXPECT_EQ(Hex(StoreEvRecord(t)),
            Norm("04 03 02 01 | 01 | 03 | 00 00 00 3F | 64 00 | FF FF FF FF 02 00 00 00"));
}

// ---------------------------------------------------------------------------
// Code page 932

TEST(EventStateCodePage, FaceNamesRoundTripThroughCP932) {
  const struct {
    std::u16string name;
    const char* bytes;
  } cases[] = {
      {u"ＭＳ ゴシック", "82 6C 82 72 20 83 53 83 56 83 62 83 4E"},
      {u"ＭＳ Ｐ明朝", "82 6C 82 72 20 82 6F 96 BE 92 A9"},
      {u"メイリオ", "83 81 83 43 83 8A 83 49"},
      // half-width katakana are single bytes
      {u"ｱｲｳ", "B1 B2 B3"},
      {u"①②", "87 40 87 41"},
      {u"日本語テキスト", "93 FA 96 7B 8C EA 83 65 83 4C 83 58 83 67"},
      {u"Arial", "41 72 69 61 6C"},
  };
  for (const auto& c : cases) {
    // Each name must convert to exactly the listed bytes, then survive a store and load through a
    // text-char record unchanged.
    const std::string b = EvFaceNameBytes(c.name);
    EXPECT_EQ(Hex(reinterpret_cast<const uint8_t*>(b.data()), b.size()), Norm(c.bytes));
    SEvTextChar ch;
    ch.faceName = c.name;
    std::array<uint8_t, SEvTextChar::kSize> rec;
    ASSERT_TRUE(StoreEvTextChar(ch, rec));
    SEvTextChar back;
    // Preset to 99 so the check below proves LoadEvTextChar writes ol.
    uint32_t ol = 99;
    ASSERT_TRUE(LoadEvTextChar(rec, back, ol));
    EXPECT_EQ(back.faceName, c.name);
    EXPECT_EQ(ol, 0u);
  }
}

TEST(EventStateCodePage, LongNamesAreCutAtACharacterBoundary) {
  // 63 double-byte characters are 126 bytes: 62 fit.
  const std::u16string kana(63, u'あ');
  // With the mixed case below this pins the limit at 124 bytes: 124 fits, 125 does not.
  EXPECT_EQ(EvFaceNameBytes(kana).size(), 124u);
  // One single byte first: 1 + 61 x 2 = 123, the 62nd character would split.
  const std::u16string mixed = u"a" + std::u16string(62, u'あ');
  const std::string b = EvFaceNameBytes(mixed);
  EXPECT_EQ(b.size(), 123u);
  SEvTextChar ch;
  ch.faceName = mixed;
  std::array<uint8_t, SEvTextChar::kSize> rec;
  ASSERT_TRUE(StoreEvTextChar(ch, rec));
  // rec[2] holds the stored name's byte length.
  EXPECT_EQ(rec[2], 123);
  SEvTextChar back;
  uint32_t ol;
  ASSERT_TRUE(LoadEvTextChar(rec, back, ol));
  // The cut drops the whole last character, so the loaded name keeps 61 of the 62.
  EXPECT_EQ(back.faceName, u"a" + std::u16string(61, u'あ'));
}

}  // namespace
