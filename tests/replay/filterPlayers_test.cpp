// The filter players: damaged packets fail and leave the document as it
// was; codes 17 and 24 both replay the colour balance; the transparency lock
// a replayed gradient map keeps comes from the layer in records after 2.06
// and is off in older ones; the refresh a played filter asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterReplay.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/replay/rulerFilterPlayers.h"
#include "support/recordedSession.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace filter_players_test {
namespace {

using filtertest::ComplexHead;
using filtertest::LayerPixels;
using filtertest::Replayed;
using filtertest::SFilterPlayPaper;
using testsupport::CControlReplay;
using testsupport::ReplayPicture;
using testsupport::SBody;
using testsupport::SReplayPaper;

using Bytes = std::vector<uint8_t>;

// A set of malformed filter packets is played one by one on a one-layer document. Each must make
// Play return false, and the picture must still equal the snapshot taken before any of them.
TEST(FilterPlayers, DamagedPacketsFailWithTheDocumentUnchanged) {
  SFilterPlayPaper play;
  ASSERT_EQ(play.paper->getLayerCount(), 1);
  // Something to filter: the pixels of a fresh layer are uniform.
  CBlockVMTC& image = *play.paper->getLayerData(0)->Image();
  // A 64 x 48 corner gets pixels that vary with x and y, so a filter that did run would show. For
  // example, x = 10 and y = 3 give 0xC0000F28.
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x)
      image.setPixel(x, y, 0xC0000000u | uint32_t(x * 4) | uint32_t(y * 5) << 8);
  // Every case is compared with this single snapshot, so a change left by an earlier case also
  // makes the later cases fail.
  const auto before = ReplayPicture(*play.paper);

  struct Case {
    const char* name;
    uint8_t group, code;
    Bytes body;
  };
  // The cases cover bodies cut short in groups 32 to 35, codes that a group does not know, a group
  // 32 code played under group 33, layer 9 in a one-layer document, and group 38 heads whose
  // count, lengths or block do not agree.
  const Case cases[] = {
      {"group 32 short", 32, 81, SBody().U16(0).U8(0).b},
      {"group 33 short", 33, 27, SBody().U16(0).U16(0).U32(4).b},
      {"group 34 short", 34, 24, SBody().U16(0).U16(0).U32(0).U32(0).U32(0).b},
      {"group 35 short", 35, 60, SBody().U16(0).U16(0).Zero(20).b},
      {"unknown code of group 32", 32, 200, SBody().U16(0).U16(0).b},
      {"code of another group", 33, 81, SBody().U16(0).U16(0).U32(0).U32(0).b},
      {"unknown code of group 34", 34, 99, SBody().U16(0).U16(0).Zero(16).b},
      {"layer that does not exist", 32, 81, SBody().U16(9).U16(0).b},
      {"complex head short", 38, 54, SBody().U16(0).U16(0).U16(8).U16(1).U16(8).Zero(30).b},
      {"complex count 2", 38, 54, ComplexHead(0, 20, 2, 10).Zero(20).b},
      {"complex lengths differ", 38, 54, ComplexHead(0, 10, 1, 12).Zero(10).b},
      {"complex without a block", 38, 54, ComplexHead(0, 0, 1, 0).b},
      {"complex block short", 38, 54, ComplexHead(0, 100, 1, 100).Zero(20).b},
      {"complex block not a gradation", 38, 54, ComplexHead(0, 40, 1, 40).Zero(40).b},
      {"unknown complex code", 38, 77, ComplexHead(0, 4, 1, 4).Zero(4).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(play.Play(c.group, c.code, c.body));
    EXPECT_TRUE(ReplayPicture(*play.paper) == before);
  }
}

TEST(FilterPlayers, PlayedFilterRefreshesTheLayersRectangle) {
  SFilterPlayPaper play;
  CBlockVMTC& image = *play.paper->getLayerData(0)->Image();
  image.setPixel(3, 4, 0xFF102030u);
  image.setPixel(40, 30, 0x80102030u);
  // The update flags are cleared first so that the refresh check sees only what this play asked
  // for.
  play.cursor.updt = eEvPlayUpdt{};
  ASSERT_TRUE(play.Play(32, 81, SBody().U16(0).U16(0).b));
  // Code 81 turns each colour byte into 255 minus its value (0x10 becomes 0xEF) and keeps the
  // alpha byte 0xFF.
  EXPECT_EQ(image.getColor(3, 4), 0xFFEFDFCFu);
  EXPECT_TRUE(play.cursor.updt.contains(updtRefresh));
  // The rectangle bounds the two pixels that were set. Its right and bottom edges lie one past the
  // last used pixel: the pixel at x = 40 gives x1 = 41.
  const sRect r = play.paper->LastUpdateRect();
  // The layer's used pixels.
  EXPECT_EQ(r.x0, 3);
  EXPECT_EQ(r.y0, 4);
  EXPECT_EQ(r.x1, 41);
  EXPECT_EQ(r.y1, 31);
  // A filter that fails after its head was read still refreshes.
  play.cursor.updt = eEvPlayUpdt{};
  // Code 90 with the same body fails, yet the refresh flag is still set afterwards.
  EXPECT_FALSE(play.Play(32, 90, SBody().U16(0).U16(0).b));
  EXPECT_TRUE(play.cursor.updt.contains(updtRefresh));
}

// A 640 x 480 document with a pasted pattern, recorded; AFilter then filters
// layer 0 and records.
std::unique_ptr<TPaper> RecordOne(bool ALocked, const filtertest::FFilterRun& AFilter) {
  return filtertest::RecordPattern(
      {.width = 640, .height = 480, .seed = 5, .locked = ALocked}, AFilter);
}

// The gradient map is recorded twice on a locked layer, once with its protect flag on and once
// with it off. The first recording is then replayed with its version rewritten.
TEST(FilterPlayers, GradientMapKeepsTheTransparencyByTheLayersLockAfterVersion206) {
  auto stops = filtertest::MapStops();
  ASSERT_NE(stops, nullptr);
  // The returned filter holds stops by reference, and stops outlives both recordings.
  auto mapWith = [&](bool AProtect) {
    return [&stops, AProtect](IFilterWindow& w, TFlowImage& flow) {
      sFltObjGradientMap map{};
      InitFltObjGradientMap(map);
      map.crsg = stops.get();
      map.protect = AProtect;
      return runFilterGradientMap(w, flow, 0, map);
    };
  };
  // On a locked layer: kept as the lock says, and not kept.
  std::unique_ptr<TPaper> kept = RecordOne(true, mapWith(true));
  std::unique_ptr<TPaper> notKept = RecordOne(true, mapWith(false));
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(notKept, nullptr);
  // The two results must differ, or the version cases below could not tell which transparency rule
  // the replay used.
  ASSERT_NE(LayerPixels(*kept, 0), LayerPixels(*notKept, 0));
  CEventMngr& m = *kept->__getEventMngr();

  struct Case {
    uint16_t major, minor;
    bool lockFromLayer;
  };
  // Version 2.6 must replay as if protect were off, while 2.7 and 5.521 must take the setting from
  // the locked layer and so match the kept result.
  for (const Case c : {Case{2, 6, false}, Case{2, 7, true}, Case{5, 521, true}}) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    int32_t patched = 0;
    const Bytes bytes = filtertest::WithVersion(m, c.major, c.minor, patched);
    // A count of zero would mean the stream still has its recorded version, and the case would
    // test nothing.
    ASSERT_GT(patched, 0);
    const std::vector<Cardinal> got = Replayed(bytes, m.getEventCnt());
    EXPECT_EQ(got, LayerPixels(c.lockFromLayer ? *kept : *notKept, 0));
  }
}

TEST(FilterPlayers, Codes17And24BothReplayTheColourBalance) {
  sFltObj4 balance{};
  balance.data0._float = 1.3f;
  balance.data1._float = 0.8f;
  balance.data2._float = 1.1f;
  balance.data3.all = 77;  // not read, replayed as 0
  std::unique_ptr<TPaper> by24 = RecordOne(false, [&](IFilterWindow& w, TFlowImage& flow) {
    return runFilterColorBalance(w, flow, 0, balance);
  });
  // This recording uses kFltCodeColorBalanceGamma through the core directly, instead of going
  // through runFilterColorBalance.
  std::unique_ptr<TPaper> by17 = RecordOne(false, [&](IFilterWindow& w, TFlowImage& flow) {
    CFlt4Core core(w, flow, 0, &FilterColorBalance4, true);
    return core.CheckParams() && core.EventFilter(kFltCodeColorBalanceGamma, balance);
  });
  ASSERT_NE(by24, nullptr);
  ASSERT_NE(by17, nullptr);
  const std::vector<Cardinal> want = LayerPixels(*by24, 0);
  // Both recordings must give the same pixels before their replays are compared with them.
  ASSERT_EQ(LayerPixels(*by17, 0), want);
  for (TPaper* p : {by24.get(), by17.get()}) {
    CEventMngr& m = *p->__getEventMngr();
    // The stream of each recording, replayed, must rebuild the same layer pixels.
    EXPECT_EQ(Replayed(testsupport::RecordedStream(m), m.getEventCnt()), want);
  }
}

}  // namespace
}  // namespace filter_players_test
