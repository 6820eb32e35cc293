/*
 * Checks the recorder's writers for drawn text, for resolution changes that carry text layers, and
 * for pasted layers, comparing the packet kinds and golden bytes written after a recorded start
 * length. Text goes out as a 0,46 record per text and a 0,47 record per character, ahead of the
 * event record. Pasted layers take one 0,97 record each, plus 0,96 records for pasted characters.
 * Each writer tested here refuses input whose parts disagree, such as characters that do not match
 * their list or pixels that do not fill the area, and then leaves the stream at its old length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/eventWriterTestKit.h"

namespace event_text_paste_writers_test {
namespace {

using namespace writertest;

TEST(EventTextPasteWriters, DrawTextOnANewLayer) {
  STextFixture t;
  auto m = PrimedRecorder(Basic());
  const uint32_t start = m->getCurLength();
  // The new-layer flag puts the 0,35 layer record in front of the text records, and the two
  // characters give two 0,47 records.
  ASSERT_TRUE(m->pushEventLayerDrawText(4, 64, 32, TPoint{5, 6}, sBox{{{1, 2, 30, 40}}}, t.list,
                                        t.chars, true, true, false));
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  EXPECT_EQ(Kinds(*m, start, m->getCurLength()),
            (std::vector<std::string>{"0,35", "0,46", "0,47", "0,47", "4,68"}));
  // The new text layer: LM_STD, opaque.
  EXPECT_EQ(pkts[0].hex, Norm("00 23 | 04 00 40 00 00 00 20 00 00 00 03 FF 00 00"));
  // Two characters, right-aligned, vertical, not onto a mask.
  EXPECT_EQ(pkts[1].hex, Norm("00 2E | 04 00 02 00 02 01 00 00 00 00 00 00"));
  EXPECT_EQ(pkts[4].hex, Norm("04 44 | 05 00 00 00 06 00 00 00 01 00 00 00 02 00 00 00 "
                              "1E 00 00 00 28 00 00 00 00 00 00 00"));
  // The text event is committed and ends the stream.
  EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
}

TEST(EventTextPasteWriters, DrawTextOntoAMaskUsesCode71) {
  STextFixture t;
  auto m = PrimedRecorder(Basic());
  const uint32_t start = m->getCurLength();
  // With the mask target set and no new layer, there is no 0,35 record and the event kind changes
  // from 4,68 to 4,71.
  ASSERT_TRUE(m->pushEventLayerDrawText(4, 64, 32, TPoint{0, 0}, sBox{{{0, 0, 1, 1}}}, t.list,
                                        t.chars, false, false, true));
  EXPECT_EQ(Kinds(*m, start, m->getCurLength()),
            (std::vector<std::string>{"0,46", "0,47", "0,47", "4,71"}));
  EXPECT_EQ(Packets(*m, start, m->getCurLength())[0].hex,
            Norm("00 2E | 04 00 02 00 02 00 01 00 00 00 00 00"));
}

TEST(EventTextPasteWriters, TextWhoseCharactersDoNotMatchItsListIsRefused) {
  STextFixture t;
  // Dropping one character makes the characters disagree with the list.
  t.chars.pop_back();
  auto m = PrimedRecorder(Basic());
  const uint32_t len = m->getCurLength();
  EXPECT_FALSE(m->pushEventLayerDrawText(4, 64, 32, TPoint{0, 0}, sBox{{{0, 0, 1, 1}}}, t.list,
                                         t.chars, false, true, false));
  const SEvTextLayerText layers[] = {{.index = 1, .list = &t.list, .chars = t.chars}};
  EXPECT_FALSE(m->pushEventResolutionHQ(Basic(), 10, 10, 1, layers));
  const SEvTextLayerText noList[] = {{.index = 1, .list = nullptr, .chars = {}}};
  // A text layer without a list is refused too, even with no characters.
  EXPECT_FALSE(m->pushEventResolutionHQ(Basic(), 10, 10, 1, noList));
  // None of the refused calls leaves bytes behind.
  EXPECT_EQ(m->getCurLength(), len);
}

TEST(EventTextPasteWriters, ResolutionRecordsEveryTextLayerFirst) {
  STextFixture t;
  auto m = PrimedRecorder(Basic());
  const uint32_t start = m->getCurLength();
  const SEvTextLayerText layers[] = {{.index = 1, .list = &t.list, .chars = t.chars},
                                     {.index = 5, .list = &t.list, .chars = t.chars}};
  // Each text layer writes its 0,46 record and one 0,47 record per character, in array order,
  // before the 2,9 resolution record.
  ASSERT_TRUE(m->pushEventResolutionHQ(Basic(), 10, 20, 1, layers));
  EXPECT_EQ(
      Kinds(*m, start, m->getCurLength()),
      (std::vector<std::string>{"0,8", "0,46", "0,47", "0,47", "0,46", "0,47", "0,47", "2,9"}));
  // The list form: alignment and flags from the list, init version 1.
  EXPECT_EQ(Packets(*m, start, m->getCurLength())[4].hex,
            Norm("00 2E | 05 00 02 00 02 00 00 00 00 00 00 01"));
}

TEST(EventTextPasteWriters, PastedTextLayerCarriesItsHeaderPlacementAndTitle) {
  STextFixture t;
  auto m = PrimedRecorder(Basic());
  const uint32_t start = m->getCurLength();
  // Filler bytes make the copied header and placement easy to find in the record.
  const std::vector<uint8_t> header(kEvQlyHeaderSize, 0xA1);
  const std::vector<uint8_t> placement(kEvBlkTextDataSize, 0xB2);
  ASSERT_TRUE(m->pushEventLayerPasteTextLayer(Basic(), header, placement, t.chars, u"T"));
  EXPECT_EQ(Kinds(*m, start, m->getCurLength()),
            (std::vector<std::string>{"0,8", "0,96", "0,96", "4,72"}));
  const std::vector<uint8_t> pkt = Bytes(Packets(*m, start, m->getCurLength()).back().hex);
  // The expected record is the fixed prefix, the header and placement copied unchanged, then the
  // title bytes.
  std::vector<uint8_t> expect = Bytes("04 48 | 74 00 00 00 00 00 00 00");
  expect.insert(expect.end(), header.begin(), header.end());
  expect.insert(expect.end(), placement.begin(), placement.end());
  for (uint8_t b : Bytes("54 00 00 00"))
    expect.push_back(b);
  EXPECT_EQ(Hex(pkt), Hex(expect));

  const uint32_t len = m->getCurLength();
  // A header cut to 71 bytes is refused, and nothing is written.
  EXPECT_FALSE(m->pushEventLayerPasteTextLayer(Basic(), std::span(header).first(71), placement,
                                               t.chars, u"T"));
  EXPECT_EQ(m->getCurLength(), len);
}

// ---------------------------------------------------------------------------
// Pasted layers

SEvPasteLayer RasterPaste() {
  SEvPasteLayer l;
  l.attr = AttrEx();
  l.attr.resv0 = 7;  // the link index
  l.title = u"L";
  l.areaWidth = 2;
  l.areaHeight = 1;
  l.areaX = 3;
  l.areaY = 4;
  l.imageWidth = 16;
  l.imageHeight = 8;
  l.viewX = 0;
  l.viewY = -1;
  // Eight pixel bytes for the 2 by 1 area are accepted; one byte fewer is refused below.
  l.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  return l;
}

TEST(EventTextPasteWriters, PasteLayersWritesOneRecordPerLayer) {
  auto m = PrimedRecorder(Basic());
  const uint32_t start = m->getCurLength();
  const SEvPasteLayer layers[] = {RasterPaste()};
  // Three packets result, with the single layer's record at index 1, then the event record.
  ASSERT_TRUE(m->pushEventPasteLayers(Basic(), 9, layers, 0xDEADBEEF));
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  ASSERT_EQ(pkts.size(), 3u);
  EXPECT_EQ(pkts[1].hex, Norm("00 61 | 01 00 02 00 00 00 01 00 00 00 20 01 1E 00 00 00 04 00 "
                              "08 00 00 00 10 00 00 00 08 00 00 00 03 00 00 00 04 00 00 00 "
                              "00 00 00 00 FF FF FF FF" +
                              ZeroBytes(8) +
                              "| 01 00 03 FF 01 00 80 01 44 33 22 11 07 00 00 00 00 00 "
                              "| 4C 00 00 00 | 01 02 03 04 05 06 07 08"));
  EXPECT_EQ(pkts[2].hex, Norm("04 77 | 09 00 01 00 EF BE AD DE 00 00 00 00"));
  EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
  // After the paste, evEnbStat does not contain enbPasteLayers.
  EXPECT_FALSE(m->evEnbStat.contains(enbPasteLayers));
}

TEST(EventTextPasteWriters, PastedEmptyLayerHasNoPixels) {
  auto m = PrimedRecorder(Basic());
  const uint32_t start = m->getCurLength();
  SEvPasteLayer empty = RasterPaste();
  empty.areaWidth = empty.areaHeight = 0;
  empty.pixels.clear();
  const SEvPasteLayer layers[] = {empty};
  ASSERT_TRUE(m->pushEventPasteLayers(Basic(), 0, layers, 0));
  const std::vector<uint8_t> rec = Bytes(Packets(*m, start, m->getCurLength())[1].hex);
  // The record is 2 header bytes, a 54-byte head, 18 bytes of attributes and a 4-byte title, with
  // no pixel bytes for a 0 by 0 area.
  ASSERT_EQ(rec.size(), 2u + 54 + 18 + 4);
  EXPECT_EQ(Hex(std::vector<uint8_t>(rec.begin() + 4, rec.begin() + 24)),
            Norm("00 00 00 00 00 00 00 00 20 01 16 00 00 00 04 00 00 00 00 00"));
}

TEST(EventTextPasteWriters, PastedTextLayerRecordsItsCharactersAndPlacement) {
  STextFixture t;
  auto m = PrimedRecorder(Basic());
  const uint32_t start = m->getCurLength();
  SEvPasteLayer text = RasterPaste();
  text.isText = true;
  text.textDstPos = {5, 6};
  text.textBox = sBox{{{1, 2, 3, 4}}};
  text.textData.idx = 1;
  text.textData.length = 2;
  text.chars = t.chars;
  // The text layer and the raster layer each get a 0,97 record, and the text layer's two
  // characters come first as 0,96 records.
  const SEvPasteLayer layers[] = {text, RasterPaste()};
  ASSERT_TRUE(m->pushEventPasteLayers(Basic(), 0, layers, 0));
  EXPECT_EQ(Kinds(*m, start, m->getCurLength()),
            (std::vector<std::string>{"0,8", "0,96", "0,96", "0,97", "0,97", "4,119"}));
  const std::vector<uint8_t> rec = Bytes(Packets(*m, start, m->getCurLength())[3].hex);
  // After the head: attributes (18), title (4), the text extension (40), pixels (8).
  ASSERT_EQ(rec.size(), 2u + 54 + 18 + 4 + 40 + 8);
  // Head offset 12 holds the length of everything after the head: 18 + 4 + 40 + 8 = 70.
  EXPECT_EQ(rec[2 + 12], 18 + 4 + 40 + 8);
  // The 40-byte text extension starts right after the 2 + 54 + 18 + 4 = 78 bytes before it.
  EXPECT_EQ(Hex(std::vector<uint8_t>(rec.begin() + 78, rec.begin() + 118)),
            Norm("05 00 00 00 06 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 "
                 "00 00 00 00 | 01 00 02 00 00 00 00 00 00 00 00 00"));
}

TEST(EventTextPasteWriters, PastedLayerWhosePixelsDoNotFillItsAreaIsRefused) {
  auto m = PrimedRecorder(Basic());
  const uint32_t len = m->getCurLength();
  SEvPasteLayer bad = RasterPaste();
  bad.pixels.pop_back();
  const SEvPasteLayer layers[] = {RasterPaste(), bad};
  // One bad layer refuses the whole call, even though the first layer is valid.
  EXPECT_FALSE(m->pushEventPasteLayers(Basic(), 0, layers, 0));
  SEvPasteLayer negative = RasterPaste();
  negative.areaWidth = -2;
  // Negative sizes are refused even though their product, 2, would match the pixels.
  negative.areaHeight = -1;
  const SEvPasteLayer other[] = {negative};
  EXPECT_FALSE(m->pushEventPasteLayers(Basic(), 0, other, 0));
  EXPECT_EQ(m->getCurLength(), len);
}

}  // namespace
}  // namespace event_text_paste_writers_test
