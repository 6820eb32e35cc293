#include "main/replay/documentPlayers.h"

#include <gtest/gtest.h>

#include "documentReplay.h"
#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/paper/Paper.h"
#include "main/raster/warning.h"
#include "main/text/textData.h"

namespace {

using testsupport::ReplayPicture;
using testsupport::SBody;
using testsupport::SRecordingPaper;
using testsupport::SReplayPaper;
using testsupport::Stack;

// Edits recorded on one document replay on a fresh one to the same stack
// and the same composite: creation with its states, the canvas colour, new
// layers with mode, opacity, colour and title, a rename, visibility, the
// attribute packets, the layer-options packet, a set made of two layers and
// its merge.
TEST(DocumentPlayers, RecordedEditsReplayToTheSameDocument) {
  SRecordingPaper rec;
  TPaper& p = *rec.paper;
  ASSERT_TRUE(p.EventEditPC(0x336699, true));
  ASSERT_TRUE(p.eventLayerAddEx(rec.Flow(), 1, 48, 40, LM_STD, 200, 0xC0D02010u, "赤", true, true));
  ASSERT_TRUE(p.eventLayerAdd(rec.Flow(), 2, 40, 30, LM_MUL, 128, true, true));
  ASSERT_TRUE(p.eventLayerAddEx(rec.Flow(), 3, 48, 40, LM_SCR, 255, 0x8040A0F0u, "", false, true));
  ASSERT_TRUE(p.eventLayerName(rec.Flow(), 2, "名前", true));
  ASSERT_TRUE(p.EventLayerVisible(3, true, true));
  ASSERT_TRUE(p.EventLayerVisible(2, false, true));
  ASSERT_TRUE(p.EventLayerMode(1, LM_OVLY, true));
  ASSERT_TRUE(p.EventLayerTrans(1, 99, true));
  ASSERT_TRUE(p.eventLayerMaskProtected(3, 1, true));
  // Not on a layer merged below: a merge dithers with the merged layer's own
  // clock-seeded generator, which no record carries.
  ASSERT_TRUE(p.eventLayerDither(0, true, 100, true));
  // A change of density alone replays too.
  ASSERT_TRUE(p.eventLayerDither(0, true, 60, true));
  TLayerOptionValue prop;
  prop.Name = u"改名";
  prop.LayerMode = LM_DIF;
  prop.Opaque = 180;
  prop.SheetColor.SheetColor = lscGreen;
  prop.X = int16_t(p.getLayerData(1)->viewPos.x);
  prop.Y = int16_t(p.getLayerData(1)->viewPos.y);
  ASSERT_TRUE(p.eventLayerProperty(1, prop,
                                   TPaper::kLayerPropertyName | TPaper::kLayerPropertyMode |
                                       TPaper::kLayerPropertyOpacity |
                                       TPaper::kLayerPropertySheetColor,
                                   true));
  const std::string beforeSet = Stack(p);
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(4, LM_PASSTHROUGH, "セット", {1, 3}, true));
  const std::string withSet = Stack(p);
  const uint32_t setEnds = rec.Recorder().getCurLength();
  int32_t endMarker = -1;
  for (int32_t i = 0; i < p.getLayerCount(); ++i)
    if (p.getLayerData(i)->LayerType() == ltSetEnd) endMarker = i;
  ASSERT_GE(endMarker, 0);
  ASSERT_TRUE(p.eventLayersetMerge(endMarker, 0x60000, true));

  // The set on its own first, then the merge.
  SReplayPaper mid;
  const uint32_t at = mid.Load(rec.Recorder(), 0, setEnds);
  EXPECT_EQ(mid.PlayAll(at, mid.Recorder().getCurLength()), std::vector<std::string>{});
  EXPECT_EQ(Stack(*mid.paper), withSet) << "before the set: " << beforeSet;

  SReplayPaper play;
  EXPECT_EQ(play.Replay(rec.Recorder()), std::vector<std::string>{});
  EXPECT_EQ(Stack(*play.paper), Stack(p));
  EXPECT_TRUE(ReplayPicture(*play.paper) == ReplayPicture(p));
}

// The layer-options packet: title, mode, opacity, dither and colour tag.
TEST(DocumentPlayers, LayerPropertyPacketAppliesTheSelectedProperties) {
  SRecordingPaper rec;
  TPaper& p = *rec.paper;
  ASSERT_TRUE(p.eventLayerAddEx(rec.Flow(), 1, 48, 40, LM_STD, 255, 0xFF102030u, "一", true, true));
  TLayerOptionValue prop;
  prop.Name = u"二";
  prop.LayerMode = LM_LIGHT;
  prop.Opaque = 77;
  prop.Dither = true;
  prop.DitherDensity = 33;
  prop.SheetColor.SheetColor = lscCustomRGB;
  prop.SheetColor.CustomSheetColor = 0x123456;
  const uint32_t from = rec.Recorder().getCurLength();
  ASSERT_TRUE(p.eventLayerProperty(1, prop, 0x1F, true));

  SReplayPaper play;
  const uint32_t at = play.Load(rec.Recorder(), 0, from);
  ASSERT_EQ(play.PlayAll(at, play.Recorder().getCurLength()), std::vector<std::string>{});
  const uint32_t tail = play.Load(rec.Recorder(), from, rec.Recorder().getCurLength());
  SEventPacket pkt;
  ASSERT_TRUE(play.Recorder().readPacketAt(tail, play.Recorder().getCurLength(), pkt));
  EXPECT_EQ(pkt.hdr, (SEventHdr{4, 160}));
  EXPECT_TRUE(play.Play(pkt));
  const CLayerData& L = *play.paper->getLayerData(1);
  EXPECT_EQ(L.Caption(), "二");
  EXPECT_EQ(L.Mode(), LM_LIGHT);
  EXPECT_EQ(L.Opacity(), 77);
  EXPECT_TRUE(L.ditherEnable);
  EXPECT_EQ(L.dither, 33);
  EXPECT_EQ(L.SheetColor(), lscCustomRGB);
  EXPECT_EQ(L.CustomSheetColor(), 0x123456u);
  EXPECT_TRUE(play.cursor.updt.contains(updtRefresh));
}

// The application state chooses the bind version: before 5.401 the old
// layer-set compositing, from it on the current one; a later paper state
// overrides either. extFlags other than 0 warn and fail.
TEST(DocumentPlayers, ApplicationStateChoosesTheBindVersion) {
  struct SCase {
    uint16_t major, minor;
    uint32_t expected;
  };
  for (const SCase c : {SCase{5, 400, 0x30003}, SCase{5, 401, 0x60000}, SCase{4, 900, 0x30003},
                        SCase{6, 0, 0x60000}, SCase{5, 521, 0x60000}}) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
    SReplayPaper play;
    EXPECT_TRUE(play.Play(play.AppendPacket(0, 0, SBody().U16(c.major).U16(c.minor).Zero(8).b)));
    EXPECT_EQ(play.paper->LayerBindVersion(), c.expected);
    EXPECT_TRUE(play.Recorder().evEnbStat.contains(enbAppStat));
    EXPECT_EQ(play.Recorder().stateCache->appStat.verMinor, c.minor);
    EXPECT_TRUE(play.Play(play.AppendPacket(0, 1, SBody().U32(0x40000).Zero(12).b)));
    EXPECT_EQ(play.paper->LayerBindVersion(), 0x40000u);
    EXPECT_TRUE(play.Recorder().evEnbStat.contains(enbPaperStat));
  }
  SReplayPaper play;
  WarningCollector warnings;
  EXPECT_FALSE(play.Play(play.AppendPacket(0, 0, SBody().U16(5).U16(521).U16(1).Zero(6).b)));
  EXPECT_EQ(warnings.messages(),
            std::vector<std::string>{"eventMngr::readAppStat: extFlags version error!"});
}

// Creation: the short form (2, 0) makes a document at resolution 0 with the
// canvas shown and a transparent layer; the long form (2, 8) takes all seven
// values, its flags stored inverted. The paper colour state (0, 2) sets the
// canvas colour from its blue, green and red bytes.
TEST(DocumentPlayers, CreationPacketsAndPaperColour) {
  {
    SReplayPaper play;
    EXPECT_TRUE(play.Play(play.AppendPacket(2, 0, SBody().U32(30).U32(20).U32(30).U32(20).b)));
    TPaper& p = *play.paper;
    EXPECT_EQ(p.PaperSize().x, 30);
    EXPECT_EQ(p.PaperSize().y, 20);
    EXPECT_EQ(p.PaperDPI(), 0);
    EXPECT_TRUE(p.isVisCanvasColor());
    ASSERT_EQ(p.getLayerCount(), 1);
    EXPECT_EQ(p.getLayerData(0)->Image()->getColor(3, 3) >> 24, 0u);
  }
  {
    SReplayPaper play;
    // Canvas hidden (0), layer opaque (255).
    EXPECT_TRUE(play.Play(play.AppendPacket(
        2, 8, SBody().U32(30).U32(20).U32(40).U32(24).U32(144).U8(0).U8(255).U16(1).Zero(4).b)));
    TPaper& p = *play.paper;
    EXPECT_EQ(p.PaperDPI(), 144);
    EXPECT_FALSE(p.isVisCanvasColor());
    ASSERT_EQ(p.getLayerCount(), 1);
    EXPECT_EQ(p.getLayerData(0)->Image()->Width(), 40);
    EXPECT_EQ(p.getLayerData(0)->Image()->getColor(3, 3) >> 24, 0xFFu);
    EXPECT_TRUE(play.Play(play.AppendPacket(0, 2, SBody().U8(0x11).U8(0x22).U8(0x33).U8(0).b)));
    EXPECT_EQ(p.CanvasColor() & 0xFFFFFF, 0x332211u);
    EXPECT_TRUE(play.Recorder().evEnbStat.contains(enbPaperColor));
  }
  // The recorded creation with its states.
  SRecordingPaper rec(24, 16, true);
  SReplayPaper play;
  EXPECT_EQ(play.Replay(rec.Recorder()), std::vector<std::string>{});
  EXPECT_TRUE(ReplayPicture(*play.paper) == ReplayPicture(*rec.paper));
  EXPECT_EQ(play.paper->PaperDPI(), 72);
  EXPECT_EQ(play.Recorder().stateCache->appStat.verMinor, SEvAppStat::kVerMinor);
  EXPECT_EQ(play.Recorder().stateCache->infoSysTime.wYear,
            rec.Recorder().stateCache->infoSysTime.wYear);
}

// The begin packet empties the caches (nothing to do without players), the
// end packet asks playback to end; an information packet of another code is
// skipped by its length.
TEST(DocumentPlayers, FramePacketsAndInformation) {
  SReplayPaper play;
  EXPECT_TRUE(play.Play(play.AppendPacket(2, 254, {})));
  EXPECT_FALSE(play.cursor.has(enbPlayEnding));
  EXPECT_TRUE(play.Play(play.AppendPacket(2, 255, {})));
  EXPECT_TRUE(play.cursor.has(enbPlayEnding));
  EXPECT_TRUE(play.Play(play.AppendPacket(1, 3, SBody().U32(5).Zero(5).b)));
  EXPECT_TRUE(play.Play(play.AppendPacket(1, 17, SBody().U32(3).Zero(3).b)));
}

// A pasted list: characters (0, 96) go to the next text layer of the list,
// each layer (0, 97) is built with its attributes and pixels, and the paste
// (4, 119) consumes the list: its layers land above the active layer, the
// set's markers paired, the set's end marker active.
TEST(DocumentPlayers, PastedLayerListIsCollectedThenPasted) {
  SRecordingPaper rec;
  TPaper& p = *rec.paper;
  std::vector<SEvPasteLayer> list(3);
  list[0].attr.layerType = ltSetEnd;
  list[0].attr.mode = LM_PASSTHROUGH;
  list[0].title = u"組";
  list[0].imageWidth = 48;
  list[0].imageHeight = 40;
  list[1].attr.layerType = ltRaster;
  list[1].attr.mode = LM_MUL;
  list[1].attr.opacity = 90;
  list[1].attr.flags = kEvLayerVisible | kEvLayerLockTransparent;
  list[1].attr.ditherDensity = 7;
  list[1].attr.resv0 = 3;
  list[1].title = u"絵";
  list[1].imageWidth = 48;
  list[1].imageHeight = 40;
  list[1].areaX = 2;
  list[1].areaY = 3;
  list[1].areaWidth = 2;
  list[1].areaHeight = 1;
  list[1].viewX = 1;
  list[1].pixels = {1, 2, 3, 255, 4, 5, 6, 128};
  list[2].attr.layerType = ltSetBegin;
  list[2].imageWidth = 48;
  list[2].imageHeight = 40;
  SEvBasicState st{};
  const uint32_t from = rec.Recorder().getCurLength();
  ASSERT_TRUE(rec.Recorder().pushEventPasteLayers(st, 1, list, 0));

  SReplayPaper play;
  ASSERT_EQ(play.Replay(rec.Recorder()), std::vector<std::string>{});
  EXPECT_EQ(play.players->layerListStat(), nullptr);
  (void)p;

  // Played up to the paste: the list as collected.
  SReplayPaper part;
  const uint32_t at = part.Load(rec.Recorder(), 0, from);
  ASSERT_EQ(part.PlayAll(at, part.Recorder().getCurLength()), std::vector<std::string>{});
  SEventPacket pkt;
  uint32_t pos = part.Load(rec.Recorder(), from, rec.Recorder().getCurLength());
  std::vector<SEventPacket> pkts;
  for (; pos < part.Recorder().getCurLength(); pos = pkt.endPos()) {
    ASSERT_TRUE(part.Recorder().readPacketAt(pos, part.Recorder().getCurLength(), pkt));
    pkts.push_back(pkt);
  }
  for (size_t i = 0; i + 1 < pkts.size(); ++i)
    ASSERT_TRUE(part.Play(pkts[i]));
  const auto* got = part.players->layerListStat();
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->size(), 3u);
  const CLayerData& L = *(*got)[1];
  EXPECT_EQ(L.Caption(), "絵");
  EXPECT_EQ(L.Mode(), LM_MUL);
  EXPECT_EQ(L.Opacity(), 90);
  EXPECT_TRUE(L.Visible());
  EXPECT_TRUE(L.MaskProtected());
  EXPECT_EQ(L.dither, 7);
  EXPECT_EQ(L.getLinkIndex(), 3);
  EXPECT_EQ(L.viewPos.x, 1);
  EXPECT_EQ(L.Image()->getColor(2, 3), 0xFF030201u);
  EXPECT_EQ(L.Image()->getColor(3, 3), 0x80060504u);
  EXPECT_EQ((*got)[0]->Caption(), "組");
  EXPECT_TRUE(part.Recorder().evEnbStat.contains(enbPasteLayers));
  // The paste pairs the markers and inserts the list above the active layer.
  const int32_t count = part.paper->getLayerCount();
  const int32_t active = part.paper->ActiveLayer();
  ASSERT_TRUE(part.Play(pkts.back()));
  EXPECT_EQ(part.players->layerListStat(), nullptr);
  ASSERT_EQ(part.paper->getLayerCount(), count + 3);
  const CLayerData& end = *part.paper->getLayerData(active + 3);
  EXPECT_EQ(end.Caption(), "組");
  EXPECT_EQ(end.LayerSetPair(), part.paper->getLayerData(active + 1));
  EXPECT_EQ(part.paper->getLayerData(active + 2)->Caption(), "絵");
  EXPECT_EQ(part.paper->ActiveLayer(), active + 3);
}

// A text layer of a pasted list takes the characters collected before it;
// the next text layer starts a list of its own.
TEST(DocumentPlayers, PastedTextLayerTakesTheCollectedCharacters) {
  SRecordingPaper rec;
  std::vector<SEvPasteLayer> list(1);
  list[0].attr.layerType = ltText;
  list[0].attr.mode = LM_STD;
  list[0].imageWidth = 48;
  list[0].imageHeight = 40;
  list[0].isText = true;
  list[0].textDstPos = TPoint{5, 6};
  list[0].textBox = sBox{1, 2, 30, 20};
  list[0].textData.align = taRight;
  list[0].textData.vert = 1;
  list[0].chars.resize(2);
  list[0].chars[0].character = u'あ';
  list[0].chars[1].character = u'い';
  list[0].chars[1].kerning = 4;
  // Glyph boxes the characters can be drawn in (without an outline, empty).
  for (SEvTextChar& ch : list[0].chars) {
    ch.fontSize = 12;
    ch.glyphMetric.gmBlackBoxX = 4;
    ch.glyphMetric.gmBlackBoxY = 4;
  }
  const uint32_t from = rec.Recorder().getCurLength();
  ASSERT_TRUE(rec.Recorder().pushEventPasteLayers(SEvBasicState{}, 1, list, 0));

  SReplayPaper play;
  // The document made first, so that the paste has a stack to go into.
  const uint32_t created = play.Load(rec.Recorder(), 0, from);
  ASSERT_EQ(play.PlayAll(created, play.Recorder().getCurLength()), std::vector<std::string>{});
  const uint32_t at = play.Load(rec.Recorder(), from, rec.Recorder().getCurLength());
  SEventPacket pkt;
  for (uint32_t pos = at;; pos = pkt.endPos()) {
    ASSERT_TRUE(play.Recorder().readPacketAt(pos, play.Recorder().getCurLength(), pkt));
    if (pkt.hdr.group == 4) break;
    ASSERT_TRUE(play.Play(pkt));
  }
  EXPECT_EQ(play.players->textListStat(), nullptr);
  const CLayerData& L = *(*play.players->layerListStat())[0];
  ASSERT_NE(L.textList(), nullptr);
  EXPECT_EQ(L.textList()->getText(), "あい");
  EXPECT_EQ(L.textList()->GetItem(1)->FStyleData.kerning, 4);
  EXPECT_EQ(L.textList()->FAlign, taRight);
  EXPECT_TRUE(L.textList()->FVert);
  EXPECT_EQ(L.textDstPos().x, 5);
  EXPECT_EQ(L.textBox().w, 30);
  // Each collected character has its recorded font.
  ASSERT_NE(L.textList()->GetItem(1)->FFontData, nullptr);
  ASSERT_NE(L.textList()->GetItem(1)->FFontData->FFont, nullptr);
  // The paste draws the replayed text layer again from its characters'
  // outlines (these have none) and inserts it.
  const int32_t before = play.paper->getLayerCount();
  ASSERT_TRUE(play.Play(pkt));
  ASSERT_EQ(play.paper->getLayerCount(), before + 1);
  const CLayerData& pasted = *play.paper->getLayerData(play.paper->ActiveLayer());
  ASSERT_TRUE(pasted.isTextLayer());
  ASSERT_NE(pasted.textList(), nullptr);
  EXPECT_EQ(pasted.textList()->getText(), "あい");
}

// A pasted text layer whose characters were made from its text list's
// entries comes back with the entries' characters and styles.
TEST(DocumentPlayers, PastedTextLayerCharactersFromTextListEntriesRoundTrip) {
  TFontList text;
  for (char16_t c : {u'字', u'x'}) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = c;
    e->FFontData = std::make_unique<TFontData>(TFont{.Name = u"M", .Size = 9});
    text.Add(std::move(e));
  }
  text.GetItem(0)->FStyleData = {.kerning = -2,
                                 .leading = 5,
                                 .color = {{1, 2, 3, 4}},
                                 .border = true,
                                 .outline = false,
                                 .antialias = false};
  text.GetItem(1)->FStyleData.outline = true;
  SRecordingPaper rec;
  std::vector<SEvPasteLayer> list(1);
  list[0].attr.layerType = ltText;
  list[0].imageWidth = 48;
  list[0].imageHeight = 40;
  list[0].isText = true;
  list[0].textData.length = 2;
  for (int32_t i = 0; i < text.Count(); ++i) {
    SEvTextChar ch;
    ASSERT_TRUE(EvTextCharFrom(*text.GetItem(i), ch));
    list[0].chars.push_back(ch);
  }
  const uint32_t from = rec.Recorder().getCurLength();
  ASSERT_TRUE(rec.Recorder().pushEventPasteLayers(SEvBasicState{}, 1, list, 0));

  SReplayPaper play;
  const uint32_t at = play.Load(rec.Recorder(), from, rec.Recorder().getCurLength());
  SEventPacket pkt;
  for (uint32_t pos = at;; pos = pkt.endPos()) {
    ASSERT_TRUE(play.Recorder().readPacketAt(pos, play.Recorder().getCurLength(), pkt));
    if (pkt.hdr.group == 4) break;
    ASSERT_TRUE(play.Play(pkt));
  }
  const TFontList* back = (*play.players->layerListStat())[0]->textList();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TEditTextData& a = *text.GetItem(i);
    const TEditTextData& b = *back->GetItem(i);
    EXPECT_EQ(b.FCharacter, a.FCharacter);
    EXPECT_EQ(b.FStyleData.kerning, a.FStyleData.kerning);
    EXPECT_EQ(b.FStyleData.leading, a.FStyleData.leading);
    EXPECT_EQ(b.FStyleData.color.all, a.FStyleData.color.all);
    EXPECT_EQ(b.FStyleData.border, a.FStyleData.border);
    EXPECT_EQ(b.FStyleData.outline, a.FStyleData.outline);
    EXPECT_EQ(b.FStyleData.antialias, a.FStyleData.antialias);
  }
}

// A layer set made with its caption, mode and protection bit; the recorder
// writes the flags as 0, so the protection ends up off.
TEST(DocumentPlayers, LayerSetPacketsReplay) {
  SRecordingPaper rec;
  TPaper& p = *rec.paper;
  ASSERT_TRUE(p.eventLayerAddEx(rec.Flow(), 1, 48, 40, LM_STD, 255, 0xFF0000FFu, "青", true, true));
  ASSERT_TRUE(p.eventLayersetCreate(2, LM_MUL, "組み", true));
  ASSERT_TRUE(p.eventLayersetDuplicate(3, true, true));
  ASSERT_TRUE(p.eventLayersetInsert(5, 0, true));
  ASSERT_TRUE(p.eventLayersetDelete(1, true));

  SReplayPaper play;
  EXPECT_EQ(play.Replay(rec.Recorder()), std::vector<std::string>{});
  EXPECT_EQ(Stack(*play.paper), Stack(p));
  EXPECT_TRUE(ReplayPicture(*play.paper) == ReplayPicture(p));
  EXPECT_TRUE(play.cursor.updt.contains(updtLayerWin));
}

}  // namespace
