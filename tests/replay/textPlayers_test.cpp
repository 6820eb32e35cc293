// Records of text: new and edited text layers, horizontal and vertical, a
// selection text and a pasted text layer replay on a fresh document to the
// same layers, text images, mask and composite, from the characters' stored
// outlines alone; damaged character records stop the replay without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventRecords.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/system/leBytes.h"
#include "main/text/textGlyphs.h"
#include "support/eventPackets.h"
#include "support/handText.h"
#include "support/recordedSession.h"
#include "support/textSession.h"
#include "tests/replay/sameDocumentReplay.h"

namespace {

using testsupport::CoveredPixels;
using testsupport::TextImagePixels;

using testsupport::CControlReplay;
using testsupport::CTextSession;

// Every text layer of the replayed document has the recorded text, place
// and text images, level by level.
void ExpectTheSameTextLayers(TPaper& AReplayed, TPaper& ARecorded) {
  ASSERT_EQ(AReplayed.getLayerCount(), ARecorded.getLayerCount());
  int32_t texts = 0;
  for (int32_t i = 0; i < ARecorded.getLayerCount(); ++i) {
    SCOPED_TRACE(i);
    const CLayerData& want = *ARecorded.getLayerData(i);
    const CLayerData& got = *AReplayed.getLayerData(i);
    ASSERT_EQ(got.isTextLayer(), want.isTextLayer());
    if (!want.isTextLayer()) continue;
    ++texts;
    ASSERT_NE(got.textList(), nullptr);
    EXPECT_EQ(got.textList()->getText(), want.textList()->getText());
    EXPECT_EQ(got.textList()->FVert, want.textList()->FVert);
    EXPECT_EQ(got.textList()->FAlign, want.textList()->FAlign);
    EXPECT_EQ(got.textDstPos().x, want.textDstPos().x);
    EXPECT_EQ(got.textDstPos().y, want.textDstPos().y);
    EXPECT_EQ(got.textBox().x, want.textBox().x);
    EXPECT_EQ(got.textBox().y, want.textBox().y);
    EXPECT_EQ(got.textBox().w, want.textBox().w);
    EXPECT_EQ(got.textBox().h, want.textBox().h);
    EXPECT_GT(CoveredPixels(want.GetTextImage(0)), 40) << "a text worth comparing";
    for (int32_t k = 0; k < CLayerData::kLevelCount; ++k)
      EXPECT_EQ(TextImagePixels(got.GetTextImage(k)), TextImagePixels(want.GetTextImage(k)))
          << "level " << k;
  }
  EXPECT_EQ(texts, 3);
}

TEST(TextPlayers, TextLayersASelectionTextAndAPastedTextLayerReplayToTheSameDocument) {
  CTextSession session;
  ASSERT_TRUE(session.Record()) << session.failure;
  CEventMngr& m = session.recorder();
  const std::vector<std::string> kinds = testsupport::Kinds(m, 0, m.getCurLength());
  const auto count = [&](const char* k) { return std::count(kinds.begin(), kinds.end(), k); };
  EXPECT_EQ(count("0,35"), 2);
  EXPECT_EQ(count("0,46"), 4);
  EXPECT_EQ(count("4,68"), 3);
  EXPECT_EQ(count("4,71"), 1);
  EXPECT_EQ(count("0,47"), 6 + 4 + 7 + 3);
  EXPECT_EQ(count("0,96"), 9);
  EXPECT_EQ(count("4,72"), 1);
  // The selection text left its coverage as the mask.
  ASSERT_TRUE(session.paper().isMaskEnable());
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "step by step" : "whole events");
    CControlReplay play;
    testsupport::ReplayRecorded(play, m, wait);
    testsupport::ExpectTheRecordedDocument(play.paper(), session.paper());
    ExpectTheSameTextLayers(play.paper(), session.paper());
  }
}

// A stream of one new text layer, with the first character record's bytes
// changed by ADamage.
template <class F>
std::vector<uint8_t> DamagedTextStream(uint8_t ACode, F ADamage, uint32_t& AEvents) {
  std::unique_ptr<TPaper> rec = TPaper::Create(nullptr);
  EXPECT_NE(rec, nullptr);
  TPaper& p = *rec;
  EXPECT_TRUE(p.eventEditCreate("", p.FlowImage(), 64, 48, 72, false, false));
  if (ACode == escTextChar) {
    EXPECT_TRUE(p.eventLayerAdd(&p.FlowImage(), 1, 64, 48, LM_STD, 255, true, false));
    p.getLayerData(1)->SetLayerType(ltText);
    auto list = testsupport::HandText(u"AB");
    EXPECT_TRUE(RebuildTextMasks(*list, false));
    sBox box{};
    EXPECT_TRUE(p.eventDrawText(1, list.get(), TPoint{4, 20}, box, true, true, false));
  } else {
    SClipLayerAttr attr;
    attr.header[SClipLayerAttr::kLayerTypeAt] = uint8_t(ltText);
    attr.header[SClipLayerAttr::kTransAt] = 255;
    SBlkTextData block;
    block.pos = TPoint{4, 20};
    auto list = testsupport::HandText(u"AB");
    EXPECT_TRUE(p.eventPasteNewTextLayer(attr, u"t", block, list, true));
  }
  CEventMngr& m = *p.__getEventMngr();
  EXPECT_TRUE(m.pushEventFin());
  std::vector<uint8_t> bytes = testsupport::RecordedStream(m);
  SEventPacket pkt;
  for (uint32_t pos = 0; m.readPacketAt(pos, m.getCurLength(), pkt); pos = pkt.endPos()) {
    if (pkt.hdr.group == 0 && pkt.hdr.code == ACode) {
      ADamage(&bytes[pkt.bodyPos], pkt.bodyLen);
      break;
    }
  }
  AEvents = m.getEventCnt();
  return bytes;
}

// Character records that cannot be drawn, and records that cannot be read
// (an outline length that disagrees with its packet already fails the whole
// stream's check), stop the replay of a drawn text (47) and of a pasted text
// layer (96) at their event, with no text drawn.
TEST(TextPlayers, DamagedCharacterRecordsStopTheReplayWithoutDrawing) {
  struct SCase {
    const char* what;
    void (*damage)(uint8_t* body, uint32_t len);
  };
  const SCase cases[] = {
      {"black box 5000 wide", [](uint8_t* b, uint32_t) { le::Store32(b + 191, 5000); }},
      {"black box 5000 high", [](uint8_t* b, uint32_t) { le::Store32(b + 195, 5000); }},
      {"a point that is not a number",
       [](uint8_t* b, uint32_t) { le::StoreF32(b + 234 + 4, std::nanf("")); }},
      {"an infinite point", [](uint8_t* b, uint32_t) { le::StoreF32(b + 234 + 8, INFINITY); }},
      {"face name longer than its field", [](uint8_t* b, uint32_t) { b[2] = 125; }},
  };
  for (const uint8_t code : {uint8_t(escTextChar), uint8_t(escPasteTextChar)}) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (code == escTextChar ? ", drawn" : ", pasted"));
      uint32_t events = 0;
      const std::vector<uint8_t> stream = DamagedTextStream(code, c.damage, events);
      CControlReplay play;
      ASSERT_TRUE(play.ok());
      const sSize size{64, 48};
      EXPECT_EQ(testsupport::PlayStream(play, stream, events), epsError);
      EXPECT_LT(play.recorder().playTopPos, uint32_t(stream.size()));
      TPaper& got = play.paper();
      ASSERT_EQ(got.PaperSize().x, size.x);
      for (int32_t i = 0; i < got.getLayerCount(); ++i) {
        const CLayerData& L = *got.getLayerData(i);
        EXPECT_EQ(CoveredPixels(L.GetTextImage(0)), 0) << "layer " << i;
      }
      // A paste that fails inserts nothing.
      if (code == escPasteTextChar) {
        EXPECT_EQ(got.getLayerCount(), 1);
      }
    }
  }
}

}  // namespace
