// The ruler players, the font, text, ruler-attribute and filter-image
// states, the text-layer moves and the filter packets: played one packet at
// a time on a replayed document.
#include "main/replay/rulerFilterPlayers.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/raster/layerMode.h"
#include "main/text/textData.h"
#include "main/paper/Paper.h"
#include "main/raster/replayRandom.h"
#include "main/raster/tmtc.h"
#include "main/raster/warning.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerRecords.h"

namespace ruler_filter_players_test {
namespace {

using testsupport::ReplayPicture;
using testsupport::SBody;
using testsupport::SReplayPaper;

using Bytes = std::vector<uint8_t>;

// The initial rulers of a replayed creation, in list order.
constexpr int32_t kParallel = 0;
constexpr int32_t kRadiant = 1;
constexpr int32_t kCircle = 2;
constexpr int32_t kPersOne = 3;
constexpr int32_t kPersThree = 5;

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The ruler attribute record (0, 80).
Bytes Attr(uint16_t index, uint16_t type, uint8_t dens = 153, uint8_t visible = 1) {
  return SBody().U16(index).U16(type).U8(dens).U8(visible).Zero(4).b;
}

// A replayed document of 64 x 48 with the six initial rulers and a second
// layer, with the ruler players beside the document's.
struct SRulerPlayPaper : SReplayPaper {
  SRulerPlayPaper() : rulers(*paper, Recorder()) {
    EXPECT_TRUE(Play(Raw(0, 0, SBody().U16(5).U16(521).Zero(8).b)));
    EXPECT_TRUE(Play(
        Raw(2, 8, SBody().U32(64).U32(48).U32(64).U32(48).U32(0).U8(255).U8(0).U16(1).Zero(4).b)));
    EXPECT_TRUE(Play(Raw(4, 14,
                         SBody()
                             .U16(1)
                             .U32(64)
                             .U32(48)
                             .Zero(8)
                             .U8(LM_STD)
                             .U8(200)
                             .U16(kEvLayerVisible)
                             .U32(0x80FF0000)
                             .Zero(14)
                             .U16(4)
                             .Text(u"赤")
                             .b)));
    EXPECT_EQ(paper->getRulerCount(), 6);
    EXPECT_EQ(paper->getLayerCount(), 2);
  }
  bool Play(const SEventPacket& pkt) {
    switch (pkt.hdr.group) {
      case 0:
        if (CRulerFilterPlayers::IsRulerFilterStateCode(pkt.hdr.code))
          return Settle(rulers.playStatePacket(pkt, cursor));
        return SReplayPaper::Play(pkt);
      case 14:
        return Settle(rulers.playRulerPacket(pkt, cursor));
      case 32:
      case 33:
      case 34:
      case 35:
        return Settle(rulers.playFilterPacket(pkt, cursor));
      case 38:
        return Settle(rulers.playFilterComplexPacket(pkt, cursor));
      default:
        return SReplayPaper::Play(pkt);
    }
  }
  bool Play(uint8_t AGroup, uint8_t ACode, const Bytes& ABody) {
    return Play(Raw(AGroup, ACode, ABody));
  }
  TRulerData& Ruler(int32_t i) { return *paper->getRulerData(i); }

  CRulerFilterPlayers rulers;
};

// Every ruler's kind, title, density, visibility and type record.
std::vector<std::string> RulerDump(const TPaper& APaper) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < APaper.getRulerCount(); ++i) {
    const TRulerData& r = *APaper.getRulerData(i);
    std::array<uint8_t, kPersRecordSize> record{};
    uint16_t length = 0;
    (void)RulerToRecord(r, record, length);
    std::string s = std::to_string(r.FRulerType) + ":" + r.FTitle + ":" + std::to_string(r.FDens) +
                    (r.FVisible ? "v:" : ":");
    for (uint16_t k = 0; k < length; ++k)
      s += std::to_string(record[k]) + ",";
    out.push_back(std::move(s));
  }
  out.push_back("active " + std::to_string(APaper.getActiveRulerIndex()));
  return out;
}

TEST(RulerFilterPlayers, CircleColourWithHighByte0x80GivesDensity128) {
  SRulerPlayPaper play;
  ASSERT_TRUE(play.Play(0, 80, Attr(kCircle, typeRulerCircle)));
  ASSERT_TRUE(play.Play(
      14, 40, SBody().U32(0x80123456u).U32(FloatBits(30.0f)).U32(FloatBits(20.0f)).Zero(4).b));
  const auto& circle = dynamic_cast<const TCircleRulerData&>(play.Ruler(kCircle));
  EXPECT_EQ(circle.FDens, 128);
  EXPECT_EQ(circle.FRulerData.color & 0xFFFFFFu, 0x123456u);
  EXPECT_EQ(circle.FRulerData.radius.x, 30.0f);
  EXPECT_EQ(circle.FRulerData.radius.y, 20.0f);
  EXPECT_TRUE(play.cursor.updt.contains(updtRulerImage));
}

// The recorder writes the source index first, then the destination.
TEST(RulerFilterPlayers, MoveTakesTheSourceThenTheDestination) {
  SRulerPlayPaper play;
  const TRulerData* moved = &play.Ruler(kParallel);
  const TRulerData* second = &play.Ruler(kRadiant);
  ASSERT_TRUE(play.Play(14, 3, SBody().U16(kParallel).U16(kCircle).Zero(4).b));
  EXPECT_EQ(&play.Ruler(kCircle), moved);
  EXPECT_EQ(&play.Ruler(kParallel), second);
  EXPECT_EQ(play.paper->getActiveRulerIndex(), kCircle);
}

// A new ruler of the recorded kind takes the recorded title; an unknown kind
// makes none and the title goes to the active ruler; with no ruler left the
// title is dropped.
TEST(RulerFilterPlayers, CreationTitlesTheActiveRuler) {
  SRulerPlayPaper play;
  const Bytes rect = SBody().U32(10).U32(10).U32(50).U32(40).b;
  ASSERT_TRUE(play.Play(0, 80, Attr(7, typeRulerRadiation)));
  Bytes create = rect;
  const Bytes title = SBody().U16(6).Zero(4).Text(u"放射").b;
  create.insert(create.end(), title.begin(), title.end());
  ASSERT_TRUE(play.Play(14, 0, create));
  ASSERT_EQ(play.paper->getRulerCount(), 7);
  EXPECT_EQ(play.paper->getActiveRulerIndex(), 6);
  EXPECT_EQ(play.Ruler(6).FRulerType, typeRulerRadiation);
  EXPECT_EQ(play.Ruler(6).FTitle, "放射");

  Bytes unknown = rect;
  const Bytes t = SBody().U16(6).Zero(4).Text(u"名前").b;
  unknown.insert(unknown.end(), t.begin(), t.end());
  ASSERT_TRUE(play.Play(0, 80, Attr(0, 9)));
  ASSERT_TRUE(play.Play(14, 0, unknown));
  EXPECT_EQ(play.paper->getRulerCount(), 7);
  EXPECT_EQ(play.Ruler(6).FTitle, "名前");

  while (play.paper->getRulerCount() > 0)
    ASSERT_TRUE(play.paper->eventRulerRemove(0, false));
  EXPECT_TRUE(play.Play(14, 0, unknown));
  EXPECT_EQ(play.paper->getRulerCount(), 0);
}

// The pasted ruler is made from its kind's record with the attributes'
// title, density and visibility, at the attributes' index; a longer record
// gives only its kind's bytes.
TEST(RulerFilterPlayers, PasteMakesTheRulerFromItsRecord) {
  SRulerPlayPaper play;
  std::array<uint8_t, kPersRecordSize> record{};
  uint16_t length = 0;
  auto& source = dynamic_cast<TParallelData&>(play.Ruler(kParallel));
  ASSERT_TRUE(play.paper->eventParallelRulerEdit(kParallel, 1.0f, false));
  ASSERT_EQ(RulerToRecord(source, record, length), rrSuccess);
  ASSERT_EQ(length, 14);
  Bytes body = SBody().U16(6).U16(18).Zero(4).Text(u"写し").b;
  body.insert(body.end(), record.begin(), record.begin() + 14);
  body.insert(body.end(), 4, 0xEE);
  ASSERT_TRUE(play.Play(0, 80, Attr(2, typeRulerParallel, 42, 0)));
  ASSERT_TRUE(play.Play(14, 8, body));
  ASSERT_EQ(play.paper->getRulerCount(), 7);
  const TRulerData& pasted = play.Ruler(2);
  EXPECT_EQ(pasted.FRulerType, typeRulerParallel);
  EXPECT_EQ(pasted.FTitle, "写し");
  EXPECT_EQ(pasted.FDens, 42);
  EXPECT_FALSE(pasted.FVisible);
  EXPECT_EQ(play.paper->getActiveRulerIndex(), 2);
  std::array<uint8_t, kPersRecordSize> again{};
  ASSERT_EQ(RulerToRecord(pasted, again, length), rrSuccess);
  EXPECT_TRUE(std::equal(record.begin(), record.begin() + 14, again.begin()));
}

// The options of a perspective ruler: each pending copy starts from the
// ruler's value and takes the packet's colours and switches; the vanishing
// points the kind has, both of their lines.
TEST(RulerFilterPlayers, PerspectiveOptionsSetColoursAndSwitches) {
  SRulerPlayPaper play;
  SBody opt;
  opt.U32(0xFF010203u).U32(0xFF111111u).U32(0xFF222222u).U32(0xFF333333u);
  opt.U32(0xFF0A0A0Au).U32(0xFF0B0B0Bu).U32(0xFF0C0C0Cu);
  opt.U8(0).U8(1).U8(0).U8(1).U8(1).U8(0).U8(1).U8(0);
  auto& pers = dynamic_cast<TPerspectiveData&>(play.Ruler(kPersThree));
  const SPersGridData grid = pers.FGridPoint;
  ASSERT_TRUE(play.Play(0, 80, Attr(kPersThree, typeRulerPersThree)));
  ASSERT_TRUE(play.Play(14, 19, opt.b));
  EXPECT_EQ(pers.FEyeLevel.color, 0xFF010203u);
  EXPECT_FALSE(pers.FEyeLevel.visible);
  const Cardinal colours[3] = {0xFF111111u, 0xFF222222u, 0xFF333333u};
  const bool shown[3] = {true, false, true};
  ASSERT_EQ(pers.FVanishingPoints.size(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pers.FVanishingPoints[i].persLine1.color, colours[i]);
    EXPECT_EQ(pers.FVanishingPoints[i].persLine2.color, colours[i]);
    EXPECT_EQ(pers.FVanishingPoints[i].persLine1.visible, shown[i]);
    EXPECT_EQ(pers.FVanishingPoints[i].persLine2.visible, shown[i]);
  }
  EXPECT_EQ(pers.FGridPoint.floorColor, 0xFF0A0A0Au);
  EXPECT_EQ(pers.FGridPoint.wall1Color, 0xFF0B0B0Bu);
  EXPECT_EQ(pers.FGridPoint.wall2Color, 0xFF0C0C0Cu);
  EXPECT_TRUE(pers.FGridPoint.floorVisible);
  EXPECT_FALSE(pers.FGridPoint.wall1Visible);
  EXPECT_TRUE(pers.FGridPoint.wall2Visible);
  // The geometry is the ruler's own.
  EXPECT_EQ(pers.FGridPoint.floorPoint1, grid.floorPoint1);
}

// The font records are kept for the text fills and selections that follow
// them; nothing else changes.
TEST(RulerFilterPlayers, FontStatesAreStored) {
  SRulerPlayPaper play;
  const auto before = ReplayPicture(*play.paper);
  SEvFontAttr font;
  font.lf.lfHeight = -24;
  font.spacing = 3;
  const auto fontBytes = StoreEvRecord(font);
  ASSERT_TRUE(play.Play(0, 34, Bytes(fontBytes.begin(), fontBytes.end())));
  SEvFontAttrA fontA;
  fontA.lf.lfWeight = 700;
  const auto fontABytes = StoreEvRecord(fontA);
  ASSERT_TRUE(play.Play(0, 32, Bytes(fontABytes.begin(), fontABytes.end())));
  ASSERT_TRUE(play.Play(0, 33, SBody().U16(6).Text(u"文字").b));
  const SEvStateCache& cache = *getStateCache(play.Recorder());
  EXPECT_EQ(cache.fontAttr.lf.lfHeight, -24);
  EXPECT_EQ(cache.fontAttr.spacing, 3);
  EXPECT_EQ(cache.fontAttrA.lf.lfWeight, 700);
  EXPECT_EQ(cache.fontText, u"文字");
  EXPECT_TRUE(play.Recorder().evEnbStat.contains(enbFontAttr));
  EXPECT_TRUE(play.Recorder().evEnbStat.contains(enbFontText));
  EXPECT_TRUE(ReplayPicture(*play.paper) == before);
}

// A text layer made by hand: its box and position, and a red text image.
void MakeTextLayer(TPaper& APaper, int32_t AIndex) {
  ASSERT_EQ(APaper.CreateLayer(AIndex, 64, 48, LM_STD, ltText, 255, true), AIndex);
  CLayerData& text = *APaper.getLayerData(AIndex);
  text.setTextBox(sBox{7, -12, 20, 10});
  text.setTextDstPos(TPoint{7, -12});
  text.makeTextImages();
  TMTC& image = *text.GetTextImage(0);
  image.Resize(32, 16);
  sBox all{0, 0, 32, 16};
  ASSERT_TRUE(image.fillBox(all, 0xFFFF0000u));
}

TEST(RulerFilterPlayers, TextMoveAndRasterizeOnATextLayerRecordNothing) {
  SRulerPlayPaper play;
  MakeTextLayer(*play.paper, 2);
  const uint32_t length = play.Recorder().getCurLength();
  const uint32_t events = play.Recorder().getEventCnt();
  ASSERT_TRUE(play.Play(4, 69, SBody().U16(2).U32(5).U32(uint32_t(-3)).Zero(4).b));
  const CLayerData& moved = *play.paper->getLayerData(2);
  EXPECT_EQ(moved.textDstPos().x, 12);
  EXPECT_EQ(moved.textDstPos().y, -15);
  EXPECT_EQ(moved.textBox().x, 12);
  EXPECT_EQ(moved.textBox().y, -15);
  EXPECT_EQ(moved.textBox().w, 20);
  EXPECT_EQ(moved.textBox().h, 10);

  ASSERT_TRUE(play.Play(4, 70, SBody().U16(2).U8(LM_STD).U8(255).U16(1).Zero(12).b));
  ASSERT_EQ(play.paper->getLayerCount(), 3);
  const CLayerData& raster = *play.paper->getLayerData(2);
  EXPECT_EQ(raster.LayerType(), ltRaster);
  // The text image's first pixel lands at the moved box's corner.
  EXPECT_EQ(raster.Image()->getColor(12 + raster.viewPos.x, 0 + raster.viewPos.y), 0xFFFF0000u);
  // Played, not recorded.
  EXPECT_EQ(play.Recorder().getCurLength() - length,
            2u * 2 + 14 + 18);  // the two packets appended by the test
  EXPECT_EQ(play.Recorder().getEventCnt(), events);
}

TEST(RulerFilterPlayers, TextMoveOnARasterLayerChangesNothing) {
  SRulerPlayPaper play;
  const auto before = ReplayPicture(*play.paper);
  EXPECT_TRUE(play.Play(4, 69, SBody().U16(1).U32(5).U32(5).Zero(4).b));
  EXPECT_TRUE(play.Play(4, 70, SBody().U16(1).U8(LM_STD).U8(200).U16(1).Zero(12).b));
  EXPECT_TRUE(ReplayPicture(*play.paper) == before);
}

struct SDamaged {
  const char* what;
  uint8_t group, code;
  Bytes body;
  // The attributes played before the packet; none when empty.
  Bytes attr = {};
};

// Damaged packets, and packets whose players are not built yet: each fails
// with the document, its rulers and the play position as they were.
TEST(RulerFilterPlayers, DamagedPacketsFailWithTheDocumentUnchanged) {
  std::array<uint8_t, kPersRecordSize> parallel{};
  {
    TParallelData r(false);
    uint16_t length = 0;
    ASSERT_EQ(RulerToRecord(r, parallel, length), rrSuccess);
  }
  const auto paste = [&](uint16_t titleLen, uint16_t recordLen, size_t recordBytes) {
    Bytes b = SBody().U16(titleLen).U16(recordLen).Zero(4).b;
    b.insert(b.end(), titleLen, 0);
    b.insert(b.end(), parallel.begin(), parallel.begin() + long(recordBytes));
    return b;
  };
  const Bytes opt36(36, 0x11);
  const uint32_t nan = FloatBits(std::numeric_limits<float>::quiet_NaN());
  const std::vector<SDamaged> cases = {
      {"paste record shorter than its kind's", 14, 8, paste(0, 10, 10), Attr(0, typeRulerParallel)},
      {"paste record length past the body", 14, 8, paste(0, 20, 14), Attr(0, typeRulerParallel)},
      {"paste title past the body", 14, 8, SBody().U16(40).U16(14).Zero(4).Text(u"ab").b,
       Attr(0, typeRulerParallel)},
      {"paste of an unknown kind", 14, 8, paste(0, 14, 14), Attr(0, 9)},
      {"paste past the end of the list", 14, 8, paste(0, 14, 14), Attr(7, typeRulerParallel)},
      {"options for a parallel ruler", 14, 19, opt36, Attr(kParallel, typeRulerParallel)},
      {"options naming a parallel ruler as perspective", 14, 19, opt36,
       Attr(kParallel, typeRulerPersOne)},
      {"options for a ruler the document lacks", 14, 19, opt36, Attr(40, typeRulerPersTwo)},
      {"options cut short", 14, 19, Bytes(30, 0), Attr(kPersOne, typeRulerPersOne)},
      {"duplicate past the list", 14, 1, SBody().U16(6).U16(4).U8(0).U8(1).Zero(4).b},
      {"remove past the list", 14, 2, SBody().U16(60).U16(4).U8(0).U8(1).Zero(4).b},
      {"move to past the list", 14, 3, SBody().U16(0).U16(6).Zero(4).b},
      {"move from past the list", 14, 3, SBody().U16(6).U16(0).Zero(4).b},
      {"move cut short", 14, 3, SBody().U16(0).b},
      {"activate past the list", 14, 4, SBody().U16(6).U16(4).U8(0).U8(1).Zero(4).b},
      {"density past the list", 14, 6, SBody().U16(6).U16(9).Zero(4).b},
      {"density past 255", 14, 6, SBody().U16(0).U16(256).Zero(4).b},
      {"visibility past the list", 14, 7, SBody().U16(0xFFFF).U16(4).U8(0).U8(0).Zero(4).b},
      {"rename of a ruler past the list", 14, 5, SBody().U16(4).Text(u"a").b, Attr(6, 4)},
      {"rename without ruler attributes", 14, 5, SBody().U16(4).Text(u"a").b},
      {"rename whose name runs past the body", 14, 5, SBody().U16(10).Text(u"a").b,
       Attr(kParallel, typeRulerParallel)},
      {"title that runs past the body", 14, 0, SBody().Zero(16).U16(30).Zero(4).Text(u"a").b,
       Attr(0, typeRulerParallel)},
      {"rotation of a ruler past the list", 14, 18, SBody().U16(21).U32(FloatBits(0.5f)).Zero(2).b,
       Attr(6, typeRulerPersOne)},
      {"rotation of a ruler that is no perspective ruler", 14, 18,
       SBody().U16(21).U32(FloatBits(0.5f)).Zero(2).b, Attr(kCircle, typeRulerPersOne)},
      {"perspective move of a ruler past the list", 14, 16,
       SBody().U16(4).U16(0).U32(0).U32(0).Zero(4).b, Attr(9, typeRulerPersOne)},
      {"perspective move to no position", 14, 16, SBody().U16(4).U16(0).U32(nan).U32(0).Zero(4).b,
       Attr(kPersOne, typeRulerPersOne)},
      {"parallel angle of a ruler past the list", 14, 33, SBody().U32(FloatBits(1)).Zero(2).b,
       Attr(6, typeRulerParallel)},
      {"radiant centre at no position", 14, 35, SBody().U32(nan).U32(0).Zero(2).b,
       Attr(kRadiant, typeRulerRadiation)},
      {"radiant options with a density past 255", 14, 36, SBody().U32(1).U16(300).U16(5).Zero(2).b,
       Attr(kRadiant, typeRulerRadiation)},
      {"circle options of a ruler past the list", 14, 40,
       SBody().U32(0x80000000u).U32(FloatBits(5)).U32(FloatBits(5)).Zero(4).b,
       Attr(6, typeRulerCircle)},
      {"circle options for another kind", 14, 40,
       SBody().U32(0x80000000u).U32(FloatBits(5)).U32(FloatBits(5)).Zero(4).b,
       Attr(kParallel, typeRulerCircle)},
      {"ruler code 9", 14, 9, SBody().Zero(10).b, Attr(0, typeRulerParallel)},
      {"ruler attributes of another length", 0, 80, SBody().Zero(8).b},
      {"font record of another length", 0, 34, SBody().Zero(68).b},
      {"font text without its terminating zero", 0, 33, SBody().U16(4).U16('a').U16('b').b},
      {"text move of a layer past the stack", 4, 69, SBody().U16(5).U32(1).U32(1).Zero(4).b},
      {"text move cut short", 4, 69, SBody().U16(1).U32(1).b},
      {"rasterize cut short", 4, 70, SBody().U16(1).Zero(4).b},
      {"rasterize of a layer past the stack", 4, 70, SBody().U16(2).Zero(16).b},
      // Text layers.
      {"text layer above the top", 0, 35, SBody().U16(3).U32(64).U32(48).U8(0).U8(255).U16(0).b},
      {"text layer selection past the stack", 0, 46, SBody().U16(5).U16(0).Zero(8).b},
      {"text character whose face name runs past its field", 0, 47,
       SBody().Zero(2).U8(200).Zero(231).b},
      {"text drawing cut short", 4, 68, SBody().Zero(20).b},
      {"mask text drawing beyond the layer's reach", 4, 71,
       SBody().U32(1u << 21).Zero(24).b},
      {"text layer paste without its records", 4, 72, SBody().Zero(8).b},
      // Filters: a code without one, a body or block cut short.
      {"filter of group 32 without a filter", 32, 90, SBody().U16(1).U16(0).b},
      {"filter of group 33 cut short", 33, 32, SBody().U16(1).U16(0).Zero(4).b},
      {"complex filter block cut short", 38, 39,
       SBody().U16(1).U16(0).U16(56).U16(1).U16(56).Zero(40).b},
  };
  for (const SDamaged& c : cases) {
    SCOPED_TRACE(c.what);
    SRulerPlayPaper play;
    if (!c.attr.empty()) {
      ASSERT_TRUE(play.Play(0, 80, c.attr));
    }
    const auto before = ReplayPicture(*play.paper);
    const std::vector<std::string> rulers = RulerDump(*play.paper);
    EXPECT_FALSE(play.Play(c.group, c.code, c.body));
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
    EXPECT_EQ(RulerDump(*play.paper), rulers);
  }
}

// A text move by an offset that would wrap the text box fails before the
// layer changes.
TEST(RulerFilterPlayers, TextMoveThatWouldWrapTheBoxFails) {
  SRulerPlayPaper play;
  MakeTextLayer(*play.paper, 2);
  EXPECT_FALSE(play.Play(4, 69, SBody().U16(2).U32(0x7FFFFFF0u).U32(0).Zero(4).b));
  EXPECT_EQ(play.paper->getLayerData(2)->textBox().x, 7);
  EXPECT_EQ(play.paper->getLayerData(2)->textDstPos().x, 7);
}

// The undamaged twins of the table's ruler cases play, so that each case
// fails for its damage alone.
TEST(RulerFilterPlayers, UndamagedTwinsPlay) {
  std::array<uint8_t, kPersRecordSize> parallel{};
  {
    TParallelData r(false);
    uint16_t length = 0;
    ASSERT_EQ(RulerToRecord(r, parallel, length), rrSuccess);
  }
  Bytes paste = SBody().U16(0).U16(14).Zero(4).b;
  paste.insert(paste.end(), parallel.begin(), parallel.begin() + 14);
  const std::vector<SDamaged> cases = {
      {"paste at the end of the list", 14, 8, paste, Attr(6, typeRulerParallel)},
      {"options", 14, 19, Bytes(36, 0x11), Attr(kPersOne, typeRulerPersOne)},
      {"duplicate", 14, 1, SBody().U16(5).U16(4).U8(0).U8(1).Zero(4).b},
      {"move", 14, 3, SBody().U16(0).U16(5).Zero(4).b},
      {"density 255", 14, 6, SBody().U16(0).U16(255).Zero(4).b},
      {"rename", 14, 5, SBody().U16(4).Text(u"a").b, Attr(5, 4)},
      {"rotation", 14, 18, SBody().U16(21).U32(FloatBits(0.5f)).Zero(2).b,
       Attr(kPersOne, typeRulerPersOne)},
      {"radiant centre", 14, 35, SBody().U32(FloatBits(3)).U32(0).Zero(2).b,
       Attr(kRadiant, typeRulerRadiation)},
      {"radiant options", 14, 36, SBody().U32(1).U16(255).U16(5).Zero(2).b,
       Attr(kRadiant, typeRulerRadiation)},
  };
  for (const SDamaged& c : cases) {
    SCOPED_TRACE(c.what);
    SRulerPlayPaper play;
    if (!c.attr.empty()) {
      ASSERT_TRUE(play.Play(0, 80, c.attr));
    }
    EXPECT_TRUE(play.Play(c.group, c.code, c.body));
  }
}

// A character record as the recorder writes it (0, 47): a face, a point
// size, metrics, a style and an outline of two segments.
Bytes CharacterBody(char16_t ACharacter, uint8_t AFaceLength = 0) {
  SEvTextChar ch;
  ch.character = ACharacter;
  ch.faceName = u"Face";
  ch.charSet = 128;
  ch.fontSize = 14;
  ch.textMetric.tmAscent = 11;
  ch.glyphMetric.gmBlackBoxX = 6;
  ch.kerning = -2;
  ch.styleFlags = kEvTextBold | kEvTextBorder;
  ch.color.all = 0xFF102030u;
  ch.outLine = {{8, 8, 40, 8}, {40, 8, 8, 8}};
  std::array<uint8_t, SEvTextChar::kSize> fixed{};
  EXPECT_TRUE(StoreEvTextChar(ch, fixed));
  if (AFaceLength != 0) fixed[2] = AFaceLength;
  Bytes b(fixed.begin(), fixed.end());
  const Bytes outline = StoreEvTextOutLine(ch);
  b.insert(b.end(), outline.begin(), outline.end());
  return b;
}

// The text states make a text layer (35), select it with its alignment and
// direction (46) and fill its list with characters (47); damaged ones fail
// with the stack and the list as they were.
TEST(RulerFilterPlayers, TextStatesMakeSelectAndFillATextLayer) {
  SRulerPlayPaper play;
  ASSERT_TRUE(play.Play(0, 35, SBody().U16(2).U32(64).U32(48).U8(LM_MUL).U8(200).U16(0).b));
  ASSERT_EQ(play.paper->getLayerCount(), 3);
  EXPECT_EQ(play.paper->ActiveLayer(), 2);
  const CLayerData& text = *play.paper->getLayerData(2);
  EXPECT_TRUE(text.isTextLayer());
  EXPECT_EQ(text.Mode(), LM_MUL);
  EXPECT_EQ(text.Opacity(), 200);
  ASSERT_TRUE(play.Play(0, 46, SBody().U16(2).U16(1).U8(taCenter).U8(1).U8(0).Zero(4).U8(0).b));
  ASSERT_NE(text.textList(), nullptr);
  EXPECT_TRUE(text.textList()->FVert);
  EXPECT_EQ(text.textList()->FAlign, taCenter);
  ASSERT_TRUE(play.Play(0, 47, CharacterBody(u'字')));
  ASSERT_EQ(text.textList()->Count(), 1);
  const TEditTextData& e = *text.textList()->GetItem(0);
  EXPECT_EQ(e.FCharacter, u'字');
  ASSERT_TRUE(e.FFontData && e.FFontData->FFont);
  EXPECT_EQ(e.FFontData->FFont->Name, u"Face");
  EXPECT_EQ(e.FFontData->FFont->Size, 14);
  EXPECT_EQ(e.FFontData->FFont->Style, fsBold);
  EXPECT_EQ(e.FFontData->FTextInfo.tmAscent, 11);
  EXPECT_EQ(e.FFontData->FGlyphInfo.gmBlackBoxX, 6u);
  EXPECT_EQ(e.FStyleData.kerning, -2);
  EXPECT_TRUE(e.FStyleData.border);
  EXPECT_FALSE(e.FStyleData.antialias);
  ASSERT_EQ(e.outLine.size(), 2u);
  EXPECT_EQ(e.outLine[0].endPoint.x, 40.0f);
  // Selected again, the text begins anew: the list is a new one.
  ASSERT_TRUE(play.Play(0, 46, SBody().U16(2).U16(0).U8(taLeft).U8(0).U8(0).Zero(4).U8(0).b));
  EXPECT_EQ(text.textList()->Count(), 0);

  Bytes cutCharacter = CharacterBody(u'a');
  cutCharacter.resize(200);
  const std::vector<SDamaged> cases = {
      {"character record cut short", 0, 47, cutCharacter},
      {"face name longer than its field", 0, 47, CharacterBody(u'a', 125)},
      {"text layer above the top", 0, 35, SBody().U16(4).U32(64).U32(48).U8(0).U8(255).U16(0).b},
      {"text layer 0 wide", 0, 35, SBody().U16(3).U32(0).U32(48).U8(0).U8(255).U16(0).b},
      {"text layer 10001 high", 0, 35, SBody().U16(3).U32(8).U32(10001).U8(0).U8(255).U16(0).b},
      {"text layer of blend mode 23", 0, 35, SBody().U16(3).U32(8).U32(8).U8(23).U8(255).U16(0).b},
      {"text layer record cut short", 0, 35, SBody().U16(3).U32(8).U32(8).b},
      {"alignment 3", 0, 46, SBody().U16(2).U16(0).U8(3).U8(0).U8(0).Zero(5).b},
      {"selection record cut short", 0, 46, SBody().U16(2).U16(0).b},
      {"no such layer", 0, 46, SBody().U16(9).U16(0).U8(0).U8(0).U8(0).Zero(5).b},
      {"a character for no layer", 0, 47, CharacterBody(u'b')},
  };
  for (const SDamaged& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(play.Play(c.group, c.code, c.body));
    EXPECT_EQ(play.paper->getLayerCount(), 3);
    EXPECT_EQ(text.textList()->Count(), 0);
  }
}

}  // namespace

namespace {

// Random bodies of every kind these players take, seeded per round so that a
// failing round can be replayed by its number: whatever they hold, the
// players read inside them and the rulers stay whole.
TEST(RulerFilterPlayers, RandomBodiesStayInsideThemselves) {
  const std::vector<std::pair<uint8_t, std::vector<uint8_t>>> kinds = {
      {0, {32, 33, 34, 80, 128, 129}},
      {14, {0, 80, 1, 2, 3, 4, 5, 6, 7, 8, 16, 80, 17, 18, 19, 33, 34, 35, 36, 37, 38, 39, 40}},
      {4, {69, 70}},
  };
  for (uint32_t round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    SRand rnd;
    SRandInit(rnd, 0x5EED1400u + round, 0, 256);
    SRulerPlayPaper play;
    for (const auto& [group, codes] : kinds) {
      for (uint8_t code : codes) {
        // Code 80 inside group 14 stands for fresh ruler attributes.
        const bool attr = group == 14 && code == 80;
        const int32_t len = attr ? 10 : SRandNext(rnd) % 300;
        std::vector<uint8_t> body(static_cast<size_t>(len), 0);
        for (auto& b : body) {
          // Mostly small values, so that indices, kinds and lengths often fit.
          const int32_t r = SRandNext(rnd);
          b = uint8_t(round % 2 == 0 && r < 200 ? r % 7 : r);
        }
        (void)play.Play(attr ? 0 : group, attr ? 80 : code, body);
      }
    }
    for (int32_t i = 0; i < play.paper->getRulerCount(); ++i)
      EXPECT_EQ(play.Ruler(i).FIndex, i);
  }
}

}  // namespace

namespace {

// An image packet body of w x h pixels of one colour, with a name and no
// layer header; flag is the header flag byte.
Bytes ImageBody(int32_t w, int32_t h, uint32_t colour, uint8_t flag = 0) {
  const Bytes name = SBody().Text(u"tx").b;
  const uint32_t pixels = uint32_t(w) * uint32_t(h) * 4;
  Bytes b = SBody()
                .U16(0)
                .U32(uint32_t(w))
                .U32(uint32_t(h))
                .U8(32)
                .U8(flag)
                .U32(uint32_t(name.size()) + pixels)
                .U16(uint32_t(name.size()))
                .U32(pixels)
                .b;
  b.insert(b.end(), name.begin(), name.end());
  for (int32_t i = 0; i < w * h; ++i) {
    const Bytes px = SBody().U32(colour).b;
    b.insert(b.end(), px.begin(), px.end());
  }
  return b;
}

// The floor filter's textures: each code keeps its own image, the next image
// of the code replaces it, a damaged one keeps the image before, and the
// floor filter and the end of playback free them.
TEST(RulerFilterPlayers, FilterImagesAreKeptUntilTheFloorFilterOrTheEnd) {
  SRulerPlayPaper play;
  ASSERT_TRUE(play.Play(0, 128, ImageBody(3, 2, 0xFF102030u)));
  ASSERT_TRUE(play.Play(0, 129, ImageBody(2, 4, 0x80405060u)));
  ASSERT_NE(play.rulers.playTC0(), nullptr);
  ASSERT_NE(play.rulers.playTC1(), nullptr);
  EXPECT_EQ(play.rulers.playTC0()->Width(), 3);
  EXPECT_EQ(play.rulers.playTC0()->getColor(2, 1), 0xFF102030u);
  EXPECT_EQ(play.rulers.playTC1()->Height(), 4);
  EXPECT_EQ(play.rulers.playTC1()->getColor(1, 3), 0x80405060u);

  ASSERT_TRUE(play.Play(0, 128, ImageBody(5, 1, 0xFFFFFFFFu)));
  EXPECT_EQ(play.rulers.playTC0()->Width(), 5);
  EXPECT_EQ(play.rulers.playTC1()->Width(), 2);

  // Damaged images fail and keep the image before.
  EXPECT_FALSE(play.Play(0, 128, ImageBody(2, 2, 0, 2)));
  EXPECT_FALSE(play.Play(0, 128, ImageBody(0, 5, 0)));
  EXPECT_FALSE(play.Play(0, 128, ImageBody(10001, 1, 0)));
  Bytes cut = ImageBody(2, 2, 0);
  cut.resize(cut.size() - 4);
  EXPECT_FALSE(play.Play(0, 129, cut));
  EXPECT_EQ(play.rulers.playTC0()->Width(), 5);
  EXPECT_EQ(play.rulers.playTC1()->Width(), 2);

  // A floor packet cut short fails, and has taken the textures.
  EXPECT_FALSE(play.Play(38, 99, SBody().U16(1).U16(0).U16(63).U16(1).U16(63).Zero(40).b));
  EXPECT_EQ(play.rulers.playTC0(), nullptr);
  EXPECT_EQ(play.rulers.playTC1(), nullptr);

  ASSERT_TRUE(play.Play(0, 129, ImageBody(1, 1, 0)));
  play.rulers.freePlayObjects();
  EXPECT_EQ(play.rulers.playTC1(), nullptr);
}

// A floor of layer 1 looking level over the whole layer, both textures on,
// those of AType from files.
Bytes FloorBody(uint8_t AType, uint8_t AVersion, uint16_t AAllLen = 63) {
  return SBody()
      .U16(1)
      .U16(0)
      .U16(AAllLen)
      .U16(1)
      .U16(63)
      .Zero(8)
      .U32(0x015E0048)
      .Zero(28)
      .U32(50)
      .U32(std::bit_cast<uint32_t>(40.0f))
      .U32(50)
      .Zero(12)
      .U32(100)
      .U32(100)
      .U32(100)
      .U32(0xFF204060)
      .U8(0)
      .U8(0)
      .U8(3)
      .U8(AType)
      .U8(1)
      .U8(AVersion)
      .U8(50)
      .Zero(8)
      .Zero(8)
      .b;
}

// A texture the record names but no image brought is reported with the
// numbers 38 and 99, and the floor filters with one made from the layer;
// with its image nothing is reported. Each version of the record plays.
TEST(RulerFilterPlayers, AFloorWithoutItsTextureImageReportsItAndUsesTheLayer) {
  const std::string missing = "再生に必要な画像オブジェクトが不足しています (38, 99)";
  struct SCase {
    const char* what;
    uint8_t code, type, version;
    bool image0, image1;
    size_t warnings;
  };
  const SCase cases[] = {
      {"texture 0 missing", 99, 1, 3, false, true, 1},
      {"both missing, version 0", 99, 3, 0, false, false, 1},
      {"texture 1 missing, version 2", 40, 2, 2, true, false, 1},
      {"layer textures", 99, 0, 1, false, false, 0},
      {"both brought", 99, 3, 3, true, true, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SRulerPlayPaper play;
    if (c.image0) {
      ASSERT_TRUE(play.Play(0, 128, ImageBody(256, 256, 0xFF102030u)));
    }
    if (c.image1) {
      ASSERT_TRUE(play.Play(0, 129, ImageBody(256, 256, 0xFF405060u)));
    }
    const auto before = ReplayPicture(*play.paper);
    WarningCollector warned;
    ASSERT_TRUE(play.Play(38, c.code, FloorBody(c.type, c.version)));
    EXPECT_EQ(warned.messages(), std::vector<std::string>(c.warnings, missing));
    EXPECT_FALSE(ReplayPicture(*play.paper) == before);
    EXPECT_EQ(play.rulers.playTC0(), nullptr);
    EXPECT_EQ(play.rulers.playTC1(), nullptr);
  }
}

TEST(RulerFilterPlayers, AFloorWhoseBlockIsNotItsParametersFails) {
  SRulerPlayPaper play;
  const auto before = ReplayPicture(*play.paper);
  EXPECT_FALSE(play.Play(38, 99, FloorBody(0, 3, 62)));
  EXPECT_TRUE(ReplayPicture(*play.paper) == before);
}

}  // namespace

namespace {

// Every code of the filter groups plays: a packet for layer 1 with words a
// filter of that code takes. Zero words where zero is a setting the filter
// runs with; a code that refuses zeros (a size, a reach) gets one it takes.
TEST(RulerFilterPlayers, EveryFilterCodeOfTheReplayTablesPlays) {
  struct SCase {
    uint8_t group, code;
    std::vector<uint32_t> words;
  };
  const auto f = [](float v) { return FloatBits(v); };
  const std::vector<SCase> cases = {
      {32, 0, {}},   {32, 1, {}},   {32, 8, {}},   {32, 9, {}},   {32, 12, {}},  {32, 13, {}},
      {32, 20, {}},  {32, 53, {}},  {32, 56, {}},  {32, 64, {}},  {32, 65, {}},  {32, 81, {}},
      {32, 82, {}},  {32, 83, {}},  {32, 84, {}},  {32, 87, {}},
      {33, 2, {f(3), f(0.5f)}},
      {33, 4, {0, 0}},
      {33, 10, {f(0.5f), 0}},
      {33, 14, {0, 0}},
      {33, 18, {0, 0}},
      {33, 21, {4, 0}},
      {33, 22, {0, 20}},
      {33, 23, {4, 0}},
      {33, 26, {4, 0}},
      {33, 27, {4, 0}},
      {33, 32, {f(1.5f), 0}},
      {33, 34, {f(0.5f), f(2)}},
      {33, 49, {128, 0}},
      {33, 55, {0, 0}},
      {33, 58, {0, 0}},
      {33, 63, {0, 0}},
      {33, 66, {0, 0}},
      {33, 67, {0, 0}},
      {33, 68, {0, 0}},
      {33, 69, {0, 0}},
      {33, 80, {0, 0}},
      {33, 85, {0, 0}},
      {33, 86, {1, 0}},
      {33, 97, {0, 0}},
      {33, 98, {0, 0}},
      {33, 112, {0, 0}},
      {34, 3, {0, 0, 0, 0}},
      {34, 17, {0, 0, 0, 0}},
      {34, 19, {0, 0, 0, 0}},
      {34, 24, {0, 0, 0, 0}},
      {34, 25, {0, 0, 0, 0}},
      {34, 33, {f(0.25f), 0, f(0.5f), f(0.5f)}},
      {34, 36, {0x00080101, 0xFF0000FF, 0, 0}},
      {34, 48, {4, 0, 0, 0}},
      {34, 50, {0, 0, 0, 0}},
      {34, 57, {0, 0, 0, 0}},
      {34, 59, {0, 0, 0, 0}},
      {34, 61, {0, 0, 0, 0}},
      {34, 62, {0, 0, 0, 0}},
      {34, 70, {0, 0, 0, 0}},
      {34, 71, {0, 0, 0, 0}},
      {34, 73, {0x00080001, 0xFF0000FF, 0xFF00FF00, 0}},
      {34, 96, {0, 0, 0, 0}},
      {34, 113, {0, 0, 0, 0}},
      {35, 16, {0, 128, 255, 0, 255, 0}},
      {35, 35, {f(2), f(2), f(1), f(1), 0, 0}},
      {35, 37, {0xFF000000, 0xFFFFFFFF, 7, 0x00100010, 50, 0}},
      {35, 38, {0xFF000000, 0xFFFFFFFF, 7, 0x00100010, 0x00200050, 0}},
      {35, 60, {0, 128, 255, 0, 255, 0}},
      {35, 72, {0xFF000000, 0xFFFFFFFF, 7, 0x00100010, 0x00140064, 0}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << int(c.group) << ", " << int(c.code) << ")");
    const size_t words = size_t(c.group - 32) * 2;
    ASSERT_LE(c.words.size(), words);
    SBody body;
    body.U16(1).U16(0);
    for (size_t i = 0; i < words; ++i) body.U32(i < c.words.size() ? c.words[i] : 0);
    SRulerPlayPaper play;
    EXPECT_TRUE(play.Play(c.group, c.code, body.b));
  }
  // The parameter blocks of group 38 are built by their own players' tests;
  // the floor's codes take textures made from the layer here.
  for (const uint8_t code : {40, 99}) {
    SCOPED_TRACE(int(code));
    SRulerPlayPaper play;
    EXPECT_TRUE(play.Play(38, code, FloorBody(0, 3)));
  }
}

}  // namespace
}  // namespace ruler_filter_players_test
