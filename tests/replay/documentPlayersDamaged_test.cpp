// Damaged packets, and packets whose document operation is not built yet:
// each fails with the document as it was.
#include <gtest/gtest.h>

#include <functional>

#include "documentReplay.h"
#include "main/paper/Paper.h"
#include "main/raster/replayRandom.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"

namespace document_players_damaged_test {
namespace {

using testsupport::ReplayPicture;
using testsupport::SBody;
using testsupport::SReplayPaper;
using testsupport::Stack;

// A replayed document of two layers (the second red, half opaque) and one
// mask.
struct SPlayedPaper : SReplayPaper {
  SPlayedPaper() {
    EXPECT_TRUE(Play(AppendPacket(2, 0, SBody().U32(30).U32(20).U32(30).U32(20).b)));
    EXPECT_TRUE(Play(AppendPacket(4, 14,
                                  SBody()
                                      .U16(1)
                                      .U32(30)
                                      .U32(20)
                                      .Zero(8)
                                      .U8(LM_STD)
                                      .U8(200)
                                      .U16(kEvLayerVisible)
                                      .U32(0x80FF0000)
                                      .Zero(14)
                                      .U16(4)
                                      .Text(u"赤")
                                      .b)));
    EXPECT_EQ(paper->getLayerCount(), 2);
  }
};

struct SDamaged {
  const char* what;
  uint8_t group, code;
  std::vector<uint8_t> body;
  // The body cut to this many bytes after the packet was found; -1 keeps it.
  int32_t cutTo = -1;
};

std::vector<uint8_t> PastedHead(uint16_t titleLen, uint32_t after, int32_t w, int32_t h,
                                uint32_t pixels, uint8_t withLayer = 1) {
  return SBody()
      .U16(0)
      .U32(uint32_t(w))
      .U32(uint32_t(h))
      .U8(32)
      .U8(withLayer)
      .U32(after)
      .U16(titleLen)
      .U32(pixels)
      .U32(30)
      .U32(20)
      .Zero(24)
      .b;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Layer, mask and list indices are checked before anything is called, and
// every field is read within the packet's body: a damaged packet fails with
// the document as it was.
TEST(DocumentPlayersDamaged, FailWithTheDocumentUnchanged) {
  const std::vector<uint8_t> attr18 = SBody().U16(0).U8(LM_STD).U8(255).U16(1).Zero(12).b;
  const std::vector<SDamaged> cases = {
      {"rename past the stack", 4, 26, SBody().U16(9).U16(4).Text(u"x").b},
      {"delete past the stack", 4, 1, SBody().U16(9).U16(9).b},
      {"mode of a layer past the stack", 4, 16, SBody().U16(9).U8(LM_MUL).U8(255).U16(1).b},
      {"mode that is no blend mode", 4, 16, SBody().U16(1).U8(200).U8(200).U16(1).b},
      {"new layer past the top", 4, 0, SBody().U16(3).U32(30).U32(20).U8(3).U8(255).U16(1).b},
      {"layer moved past the stack", 4, 4, SBody().U16(1).U16(9).b},
      {"cut by a mask past the list", 4, 9, SBody().U16(1).U16(9).b},
      {"selection move in a mask past the list", 4, 12,
       SBody().U16(1).U16(9).U32(1).U32(1).Zero(8).b},
      {"list with a layer past the stack", 4, 116,
       SBody().U16(1).U16(2).U32(50).Zero(4).U16(0).U16(9).b},
      {"visibility flags for another stack", 4, 81, SBody().U16(1).U16(3).U8(1).U8(1).U8(1).b},
      {"dither packet turning a layer into a set marker", 4, 21,
       SBody().U16(1).U8(LM_STD).U8(200).U16(1).U8(255).U8(ltSetBegin).Zero(10).b},
      {"properties of a layer past the stack", 4, 160, SBody().U16(9).U16(4).Zero(18).b},
      {"set deleted past the stack", 7, 3, SBody().U16(9).Zero(10).b},
      {"set moved from past the stack", 7, 2, SBody().U16(9).U16(0).Zero(8).b},
      {"set made of a layer past the stack", 7, 16,
       SBody().U16(2).Zero(16).U8(LM_PASSTHROUGH).Zero(19).U16(1).U16(4).Text(u"s").U16(9).b},
      {"visibility only of a layer past the stack", 2, 25, SBody().U16(9).U16(0).b},
      {"crop by a layer past the stack", 2, 36, SBody().U16(9).U16(0).Zero(16).b},
      {"group table of an odd length", 5, 0,
       SBody().U16(0).U32(1).U8(1).U8(2).Zero(4).U32(3).Zero(8).Zero(3).b},
      {"group tables described otherwise", 5, 1,
       SBody().U16(0).U32(2).U8(2).U8(2).Zero(4).U32(4).Zero(8).Zero(4).b},
      {"group visibility past the stack", 5, 16, SBody().U16(9).Zero(10).b},
      {"paper side past the largest", 2, 0, SBody().U32(40000).U32(20).U32(30).U32(20).b},
      {"layer side past the largest", 4, 0,
       SBody().U16(1).U32(40000).U32(0x7FFFFFFF).U8(3).U8(255).U16(1).b},
      {"pasted layer image past the largest side", 0, 97,
       Concat(
           SBody().U16(0).Zero(8).U8(32).U8(1).U32(18).Zero(6).U32(0x7FFFFFFF).U32(20).Zero(24).b,
           attr18)},
      // Fields past the body.
      {"name running past its body", 4, 26, SBody().U16(1).U16(8).Text(u"abc").b, 8},
      {"caption running past its body", 7, 1,
       SBody().U16(2).Zero(16).U8(LM_PASSTHROUGH).Zero(21).U16(4).Text(u"s").b, 44},
      {"create cut short", 2, 8,
       SBody().U32(30).U32(20).U32(30).U32(20).U32(0).U8(0).U8(0).U16(1).Zero(4).b, 20},
      {"paper colour cut short", 0, 2, SBody().U8(1).U8(2).U8(3).U8(0).b, 3},
      {"pasted layer whose title runs past its body", 0, 97,
       Concat(PastedHead(40, 22, 0, 0, 0), Concat(attr18, SBody().Text(u"ab").b))},
      {"pasted layer not marked as a layer", 0, 97, Concat(PastedHead(0, 18, 0, 0, 0, 0), attr18)},
      {"pasted layer whose pixels exceed its area", 0, 97,
       Concat(PastedHead(0, 26, 1, 1, 8), Concat(attr18, SBody().Zero(8).b))},
      {"pasted layer claiming a larger area than its pixels", 0, 97,
       Concat(PastedHead(0, 22, 30000, 30000, 4), Concat(attr18, SBody().Zero(4).b))},
      // The body holds every byte of these areas; only a side is beyond.
      {"pasted layer area wider than the largest side", 0, 97,
       Concat(PastedHead(0, 18 + 40004, 10001, 1, 40004), Concat(attr18, SBody().Zero(40004).b))},
      {"pasted layer area taller than the largest side", 0, 97,
       Concat(PastedHead(0, 18 + 40004, 1, 10001, 40004), Concat(attr18, SBody().Zero(40004).b))},
      {"pasted layer whose origin lies past the composites' reach", 0, 97,
       Concat(SBody().U16(0).Zero(8).U8(32).U8(1).U32(18).Zero(6).U32(30).U32(20).Zero(8)
                  .U32(0x7FFFFFFF).U32(0).Zero(8).b,
              attr18)},
      {"pasted layer whose origin lies before the composites' reach", 0, 97,
       Concat(SBody().U16(0).Zero(8).U8(32).U8(1).U32(18).Zero(6).U32(30).U32(20).Zero(12)
                  .U32(uint32_t(-(1 << 20) - 1)).Zero(8).b,
              attr18)},
      {"paste without a collected list", 4, 119, SBody().U16(0).U16(1).Zero(8).b},
      {"information length other than its body", 1, 17, SBody().U32(20).Zero(16).b},
      // Kinds no writer makes.
      {"layer code 137", 4, 137, SBody().U16(0).U16(1).Zero(8).U16(1).b},
      {"layer code 139", 4, 139, SBody().U16(0).U16(1).Zero(8).U16(1).b},
      {"document code 40", 2, 40, {}},
      {"layer-set code 6", 7, 6, SBody().Zero(12).b},
      {"group code 2", 5, 2, SBody().Zero(12).b},
  };
  for (const SDamaged& c : cases) {
    SCOPED_TRACE(c.what);
    SPlayedPaper play;
    const auto before = ReplayPicture(*play.paper);
    SEventPacket pkt = play.Raw(c.group, c.code, c.body);
    if (c.cutTo >= 0) pkt.bodyLen = uint32_t(c.cutTo);
    EXPECT_FALSE(play.Play(pkt));
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
    EXPECT_EQ(play.players->layerListStat(), nullptr);
  }
}

// The undamaged twins of the table's packets play, so that each case above
// fails for its damage alone.
TEST(DocumentPlayersDamaged, UndamagedTwinsPlay) {
  const std::vector<uint8_t> attr18 = SBody().U16(0).U8(LM_STD).U8(255).U16(1).Zero(12).b;
  const std::vector<SDamaged> cases = {
      {"rename", 4, 26, SBody().U16(1).U16(8).Text(u"abc").b},
      {"mode", 4, 16, SBody().U16(1).U8(LM_MUL).U8(200).U16(1).b},
      {"new layer at the top", 4, 0, SBody().U16(2).U32(30).U32(20).U8(3).U8(255).U16(1).b},
      {"layer moved", 4, 4, SBody().U16(1).U16(0).b},
      {"list", 4, 116, SBody().U16(1).U16(2).U32(50).Zero(4).U16(0).U16(1).b},
      {"visibility flags", 4, 81, SBody().U16(0).U16(2).U8(1).U8(1).b},
      {"dither packet", 4, 21,
       SBody().U16(1).U8(LM_STD).U8(200).U16(1).U8(9).U8(ltRaster).Zero(10).b},
      {"properties", 4, 160, SBody().U16(1).U16(4).Zero(18).b},
      {"set made of a layer", 7, 16,
       SBody().U16(2).Zero(16).U8(LM_PASSTHROUGH).Zero(19).U16(1).U16(4).Text(u"s").U16(1).b},
      {"caption", 7, 1, SBody().U16(2).Zero(16).U8(LM_PASSTHROUGH).Zero(21).U16(4).Text(u"s").b},
      {"visibility only", 2, 25, SBody().U16(1).U16(0).b},
      {"create", 2, 8, SBody().U32(30).U32(20).U32(30).U32(20).U32(0).U8(0).U8(0).U16(1).Zero(4).b},
      {"paper colour", 0, 2, SBody().U8(1).U8(2).U8(3).U8(0).b},
      {"pasted layer with a title", 0, 97,
       Concat(PastedHead(6, 24, 0, 0, 0), Concat(attr18, SBody().Text(u"ab").b))},
      {"pasted layer at the farthest origin", 0, 97,
       Concat(SBody().U16(0).Zero(8).U8(32).U8(1).U32(18).Zero(6).U32(30).U32(20).Zero(8)
                  .U32(1 << 20).U32(uint32_t(-(1 << 20))).Zero(8).b,
              attr18)},
      {"pasted layer with pixels", 0, 97,
       Concat(PastedHead(0, 22, 1, 1, 4), Concat(attr18, SBody().Zero(4).b))},
      {"pasted layer area of the largest side", 0, 97,
       Concat(PastedHead(0, 18 + 40000, 10000, 1, 40000), Concat(attr18, SBody().Zero(40000).b))},
      {"pasted layer whose empty area has no sides", 0, 97,
       Concat(PastedHead(0, 18, 0, 0, 0), attr18)},
      {"information", 1, 17, SBody().U32(16).Zero(16).b},
  };
  for (const SDamaged& c : cases) {
    SCOPED_TRACE(c.what);
    SPlayedPaper play;
    EXPECT_TRUE(play.Play(play.AppendPacket(c.group, c.code, c.body)));
  }
}

// Papers and layers up to 10000 a side play; a side beyond is refused
// before anything is made. A paper of 16384 a side, once accepted, took more
// memory than the fuzzing run allows (over 4 GiB).
TEST(DocumentPlayersDamaged, SidesBeyond10000AreRefusedBeforeAnythingIsMade) {
  for (const uint32_t side : {16384u, 10001u, 32768u}) {
    SCOPED_TRACE(side);
    SReplayPaper play;
    EXPECT_FALSE(play.Play(play.AppendPacket(2, 0, SBody().U32(side).U32(8).U32(side).U32(8).b)));
    EXPECT_FALSE(play.Play(play.AppendPacket(2, 0, SBody().U32(8).U32(side).U32(8).U32(side).b)));
    EXPECT_FALSE(play.Play(play.AppendPacket(2, 0, SBody().U32(8).U32(8).U32(side).U32(8).b)));
    EXPECT_EQ(play.paper->getLayerCount(), 0);
  }
  SReplayPaper play;
  EXPECT_TRUE(play.Play(play.AppendPacket(2, 0, SBody().U32(10000).U32(8).U32(10000).U32(8).b)));
  EXPECT_EQ(play.paper->PaperSize().x, 10000);
  for (const uint32_t side : {16384u, 10001u}) {
    EXPECT_FALSE(play.Play(
        play.AppendPacket(4, 0, SBody().U16(1).U32(side).U32(8).U8(LM_STD).U8(255).U16(1).b)))
        << side;
    EXPECT_FALSE(play.Play(
        play.AppendPacket(4, 0, SBody().U16(1).U32(8).U32(side).U8(LM_STD).U8(255).U16(1).b)))
        << side;
  }
  EXPECT_EQ(play.paper->getLayerCount(), 1);
  EXPECT_TRUE(play.Play(
      play.AppendPacket(4, 0, SBody().U16(1).U32(8).U32(10000).U8(LM_STD).U8(255).U16(1).b)));
  EXPECT_EQ(play.paper->getLayerCount(), 2);
}

// A target layer outside the stack fails the packets that activate it.

TEST(DocumentPlayersDamaged, TargetOutsideTheStackFails) {
  SPlayedPaper play;
  ASSERT_TRUE(play.Play(play.AppendPacket(0, 8, SBody().U16(7).U16(0).b)));
  const std::string before = Stack(*play.paper);
  EXPECT_FALSE(
      play.Play(play.AppendPacket(4, 0, SBody().U16(2).U32(30).U32(20).U8(3).U8(255).U16(1).b)));
  EXPECT_FALSE(play.Play(play.AppendPacket(
      7, 1, SBody().U16(2).Zero(16).U8(LM_PASSTHROUGH).Zero(21).U16(4).Text(u"s").b)));
  EXPECT_EQ(Stack(*play.paper), before);
  // 0xFFFF names the active layer.
  ASSERT_TRUE(play.Play(play.AppendPacket(0, 8, SBody().U16(0xFFFF).U16(0).b)));
  EXPECT_TRUE(
      play.Play(play.AppendPacket(4, 0, SBody().U16(2).U32(30).U32(20).U8(3).U8(255).U16(3).b)));
  EXPECT_EQ(play.paper->getLayerCount(), 3);
  EXPECT_TRUE(play.paper->getLayerData(2)->MaskProtected());
}

// Every packet whose document operation is not built yet fails, with the
// document as it was.
TEST(DocumentPlayersDamaged, PacketsOfOperationsNotBuiltYetFail) {
  const std::vector<uint8_t> twenty = SBody().U16(1).U16(0).Zero(16).b;
  const std::vector<uint8_t> list = SBody().U16(1).U16(1).U32(0).Zero(4).U16(1).b;
  const std::vector<uint8_t> moveList = SBody().U16(1).U16(0).Zero(8).U16(1).Zero(8).U16(1).b;
  const std::vector<SDamaged> cases = {
      {"free transform ex", 4, 80, SBody().U16(1).Zero(12).b},
      {"selected layers transform", 4, 131, SBody().U16(1).Zero(8).U16(1).Zero(2).U16(1).b},
  };
  for (const SDamaged& c : cases) {
    SCOPED_TRACE(c.what);
    SPlayedPaper play;
    const auto before = ReplayPicture(*play.paper);
    EXPECT_FALSE(play.Play(play.AppendPacket(c.group, c.code, c.body)));
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
  }
  // The document makes its own transform and move engines, so these play.
  const std::vector<SDamaged> onEngines = {
      {"selected area move", 4, 96, twenty},
      {"free transform", 4, 56, SBody().Zero(34).b},
      {"layers area move", 4, 130, moveList},
  };
  for (const SDamaged& c : onEngines) {
    SCOPED_TRACE(c.what);
    SPlayedPaper play;
    EXPECT_TRUE(play.Play(play.AppendPacket(c.group, c.code, c.body)));
  }
}

// The whole-document edits have left the list above: each packet plays on
// its own fields (x before y, the anchor and version bytes first).
TEST(DocumentPlayersDamaged, WholeDocumentEditPacketsPlay) {
  struct SPlays {
    const char* what;
    uint8_t code;
    std::vector<uint8_t> body;
    int32_t width = 0, height = 0;
  };
  const std::vector<SPlays> cases = {
      {"resize", 37, SBody().U8(4).U8(0).U32(40).U32(30).b, 40, 30},
      {"resize, old", 2, SBody().U8(0).U8(2).U32(41).U32(31).b, 41, 31},
      {"resolution", 3, SBody().U16(0).U32(40).U32(30).b, 40, 30},
      {"resolution HQ", 9, SBody().U16(1).U32(42).U32(32).b, 42, 32},
      {"resolution HQ2", 12, SBody().U16(0).U32(40).U32(30).b, 40, 30},
      {"resolution HQ3", 38, SBody().U16(0).U32(43).U32(33).b, 43, 33},
      {"crop", 6, SBody().U16(1).U32(1).U32(2).U32(5).U32(6).b, 5, 6},
      {"crop 2", 36, SBody().U16(1).U16(1).U32(1).U32(2).U32(7).U32(4).b, 7, 4},
  };
  for (const SPlays& c : cases) {
    SCOPED_TRACE(c.what);
    SPlayedPaper play;
    ASSERT_TRUE(play.Play(play.AppendPacket(2, c.code, c.body)));
    EXPECT_EQ(play.paper->PaperSize().x, c.width);
    EXPECT_EQ(play.paper->PaperSize().y, c.height);
  }
  // A size no document can have is refused before anything is built.
  for (const SPlays& c : {SPlays{"huge resize", 37, SBody().U8(4).U8(0).U32(10001).U32(30).b},
                          SPlays{"huge resolution", 38, SBody().U16(0).U32(40).U32(1u << 30).b},
                          SPlays{"huge crop", 36, SBody().U16(1).U16(0).U32(0).U32(0).U32(10001).U32(5).b}}) {
    SCOPED_TRACE(c.what);
    SPlayedPaper play;
    const auto before = ReplayPicture(*play.paper);
    EXPECT_FALSE(play.Play(play.AppendPacket(2, c.code, c.body)));
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
  }
  SPlayedPaper play;
  const sSize paper = play.paper->PaperSize();
  ASSERT_TRUE(play.Play(play.AppendPacket(2, 4, {})));
  EXPECT_EQ(play.paper->PaperSize().x, paper.y);
  ASSERT_TRUE(play.Play(play.AppendPacket(2, 16, {})));
  ASSERT_TRUE(play.Play(play.AppendPacket(2, 35, {})));
}

// The layer moves have left the list above: their packets play. A move of
// the paper-sized red layer uncovers part of the paper, so the layer grows.
TEST(DocumentPlayersDamaged, LayerMovePacketsPlay) {
  SPlayedPaper play;
  ASSERT_TRUE(play.Play(play.AppendPacket(4, 6, SBody().U16(1).U16(0).U32(3).U32(0).b)));
  EXPECT_EQ(play.paper->getLayerData(1)->Image()->Width(), 33);
  ASSERT_TRUE(play.Play(play.AppendPacket(4, 73, SBody().U16(1).U16(0).U32(0).U32(2).b)));
  EXPECT_EQ(play.paper->getLayerData(1)->Image()->Height(), 22);
  EXPECT_EQ(play.paper->getLayerCount(), 2);
}

// The alpha edits have left the list above: their packets play. Without a
// selection the cut has nothing to take and fails; the delete within the
// selection has nothing to do and plays on; both leave the document as it
// was.
TEST(DocumentPlayersDamaged, AlphaEditPacketsPlay) {
  const std::vector<uint8_t> four = SBody().U16(1).U16(0).b;
  {
    SPlayedPaper play;
    ASSERT_TRUE(play.Play(play.AppendPacket(4, 25, four)));
    ASSERT_TRUE(play.Play(play.AppendPacket(4, 24, SBody().U16(1).U16(0x40).b)));
    const CLayerData& layer = *play.paper->getLayerData(1);
    EXPECT_EQ(layer.Image()->getColor(0, 0) >> 24, 0x40u);
  }
  for (const uint8_t code : {uint8_t(9), uint8_t(143)}) {
    SPlayedPaper play;
    const auto before = ReplayPicture(*play.paper);
    EXPECT_EQ(play.Play(play.AppendPacket(4, code, four)), code == 143) << int(code);
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
  }
}

// The commands on several layers have left the list above too: each packet
// plays its command on the red layer.
TEST(DocumentPlayersDamaged, LayersCommandPacketsPlay) {
  const std::vector<uint8_t> one = SBody().U16(1).U16(1).U32(0).Zero(4).U16(1).b;
  const std::vector<uint8_t> atBottom = SBody().U16(0).U16(1).U32(0).Zero(4).U16(1).b;
  struct SCase {
    const char* what;
    uint8_t code;
    std::vector<uint8_t> body;
    int32_t layers;
    const char* bottom;
  };
  const SCase cases[] = {
      {"insert", 112, atBottom, 2, "赤"},
      {"duplicate", 115, one, 3, ""},
      {"delete", 114, one, 1, ""},
      {"flip, old", 132, one, 2, ""},
      {"turn, old", 140, one, 2, ""},
      {"flip", 144, one, 2, ""},
      {"half turn", 149, one, 2, ""},
      {"move", 128, SBody().U16(1).U16(0).U32(3).U32(2).U16(1).Zero(8).U16(1).b, 2, ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SPlayedPaper play;
    const CLayerData* red = play.paper->getLayerData(1);
    ASSERT_TRUE(play.Play(play.AppendPacket(4, c.code, c.body)));
    EXPECT_EQ(play.paper->getLayerCount(), c.layers);
    if (*c.bottom != 0) EXPECT_EQ(play.paper->getLayerData(0), red);
  }
}

// The group merge has left the list above too: its packet merges the two
// layers into one at the bottom.
TEST(DocumentPlayersDamaged, GroupMergePacketPlays) {
  SPlayedPaper play;
  const CLayerData* bottom = play.paper->getLayerData(0);
  ASSERT_TRUE(play.Play(play.AppendPacket(5, 12, SBody().U16(0).U16(2).U32(2u << 16).U32(0).b)));
  ASSERT_EQ(play.paper->getLayerCount(), 1);
  EXPECT_NE(play.paper->getLayerData(0), bottom);
}

// The creation of a record made from 5.405 on sets up the initial rulers:
// the parallel, radiant and circle rulers, then the one-, two- and
// three-point perspective rulers, titled, the last one active; the creation
// plays.
TEST(DocumentPlayersDamaged, InitialRulersOfACreation) {
  SReplayPaper play;
  ASSERT_TRUE(play.Play(play.AppendPacket(0, 0, SBody().U16(5).U16(521).Zero(8).b)));
  EXPECT_TRUE(play.Play(play.AppendPacket(
      2, 8, SBody().U32(30).U32(20).U32(30).U32(20).U32(0).U8(255).U8(0).U16(1).Zero(4).b)));
  const TRulerMngr* rulers = play.paper->__getRulerMngr();
  ASSERT_NE(rulers, nullptr);
  ASSERT_EQ(rulers->Count(), 6);
  const char* titles[] = {"平行線", "放射線", "同心円", "1点透視", "2点透視", "3点透視"};
  const TRulerType kinds[] = {typeRulerParallel, typeRulerRadiation, typeRulerCircle,
                              typeRulerPersOne,  typeRulerPersTwo,   typeRulerPersThree};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(rulers->getRulerData(i)->FTitle, titles[i]);
    EXPECT_EQ(rulers->getRulerData(i)->FRulerType, kinds[i]);
  }
  EXPECT_EQ(rulers->FActiveIndex, 5);
  play.paper->setInitialtRuler(0);
  EXPECT_EQ(rulers->Count(), 11);
  EXPECT_EQ(rulers->getRulerData(10)->FRulerType, typeRulerPersThree);
}

}  // namespace

namespace {

// Random bodies of every kind the players take, seeded per round so that a
// failing round can be replayed by its number: whatever they hold, the
// players read inside them and the document stays whole.
TEST(DocumentPlayersDamaged, RandomBodiesStayInsideThemselves) {
  const std::vector<std::pair<uint8_t, std::vector<uint8_t>>> kinds = {
      {0, {0, 1, 2, 96, 97}},
      {1, {17, 3}},
      {2, {0, 1, 2, 3, 6, 8, 10, 11, 13, 24, 25, 26, 27, 36, 37}},
      {4, {0,  1,  2,  3,  4,  8,  11, 14,  16,  17,  18,  19,  20, 21,
           26, 52, 53, 54, 55, 81, 86, 112, 116, 117, 118, 119, 160}},
      {5, {0, 1, 8, 9, 16}},
      {7, {1, 2, 3, 4, 5, 16}},
  };
  WarningCollector warnings;
  for (uint32_t round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    SRand rnd;
    SRandInit(rnd, 0x5EED0000u + round, 0, 256);
    SPlayedPaper play;
    for (const auto& [group, codes] : kinds) {
      for (uint8_t code : codes) {
        const int32_t len = SRandNext(rnd) % 80;
        std::vector<uint8_t> body(static_cast<size_t>(len), 0);
        for (auto& b : body) {
          // Mostly small values, so that indices and lengths sometimes fit.
          const int32_t r = SRandNext(rnd);
          b = uint8_t(round % 2 == 0 && r < 200 ? r % 4 : r);
        }
        (void)play.Play(play.Raw(group, code, body));
      }
    }
    EXPECT_GE(play.paper->getLayerCount(), 0);
  }
}

// The text-layer packets read their place, the layer the last text state
// named and a pasted layer's record inside their bodies: a damaged one fails
// with the document as it was.
TEST(DocumentPlayersDamaged, TextLayerPacketsFailWithTheDocumentUnchanged) {
  const auto place = [](int32_t x) {
    return SBody().U32(uint32_t(x)).U32(4).U32(0).U32(0).U32(0).U32(0).Zero(4).b;
  };
  // A pasted text layer: the length of what follows, the layer header (its
  // kind at 59 a text layer), the text placement, then the title.
  const auto paste = [](uint32_t rest, uint8_t kind, uint32_t posX) {
    return SBody()
        .U32(rest)
        .Zero(4 + 59)
        .U8(kind)
        .Zero(12)
        .U32(posX)
        .Zero(36)
        .Text(u"t")
        .b;
  };
  const std::vector<SDamaged> cases = {
      {"drawing cut short", 4, 68, SBody().Zero(20).b},
      {"a text place beyond the layer's reach", 4, 68, place(1 << 21)},
      {"a selection text place beyond the layer's reach", 4, 71, place(-(1 << 21))},
      {"paste cut short", 4, 72, SBody().U32(112).Zero(50).b},
      {"paste length past the body", 4, 72, paste(200, ltText, 0)},
      {"paste length short of the records", 4, 72, paste(100, ltText, 0)},
      {"paste of a raster layer", 4, 72, paste(116, ltRaster, 0)},
      {"paste placed beyond the layer's reach", 4, 72, paste(116, ltText, 1u << 31)},
      {"paste title of an odd length", 4, 72, paste(115, ltText, 0)},
  };
  for (const SDamaged& c : cases) {
    SCOPED_TRACE(c.what);
    SPlayedPaper play;
    const auto before = ReplayPicture(*play.paper);
    const std::string stack = Stack(*play.paper);
    // Described as given: the stream's own length rules would refuse most.
    EXPECT_FALSE(play.Play(play.Raw(c.group, c.code, c.body)));
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
    EXPECT_EQ(Stack(*play.paper), stack);
  }
  // A whole paste with no characters collected makes an empty text layer.
  SPlayedPaper play;
  ASSERT_TRUE(play.Play(play.AppendPacket(4, 72, paste(116, ltText, 3))));
  ASSERT_EQ(play.paper->getLayerCount(), 3);
  const CLayerData& text = *play.paper->getLayerData(2);
  EXPECT_TRUE(text.isTextLayer());
  EXPECT_EQ(text.Caption(), "t");
  EXPECT_EQ(text.textDstPos().x, 3);
}

}  // namespace
}  // namespace document_players_damaged_test
