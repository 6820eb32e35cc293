// The floor recorded through its run and through the replay entry of each
// record version, and replayed by the player to the same layer: file textures
// travel as images ahead of the event, layer textures are made again from
// the layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/filters/filterCore.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterWindow.h"
#include "main/filters/floorFilter.h"
#include "main/filters/floorReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace floor_players_test {
namespace {

using filtertest::LayerPixels;
using filtertest::Replayed;
using testsupport::CControlReplay;
using Bytes = std::vector<uint8_t>;
using FFilter = std::function<bool(IFilterWindow&, TFlowImage&)>;

// A 320 x 240 document with a pasted pattern and an elliptic selection,
// recorded; AFilter then filters layer 0 and records.
std::unique_ptr<TPaper> RecordOne(bool ALocked, const FFilter& AFilter) {
  return filtertest::RecordPattern({.path = "/pictures/floor.qvs",
                                    .seed = 5,
                                    .select = true,
                                    .from = sFPos{30.0f, 20.0f},
                                    .to = sFPos{290.0f, 215.0f},
                                    .locked = ALocked},
                                   AFilter);
}

std::unique_ptr<TMTC> FileTexture(uint32_t seed) {
  return filtertest::PatternImage(kFloorTextureSide, kFloorTextureSide, seed);
}

SFltFloor Record(uint8_t AType, uint8_t AVersion) {
  SFltFloor r;
  InitFltFloor(r);
  SFltFloorParam& f = r.sfloor;
  f.x = 41;
  f.y = 35.0f;
  f.z = 77;
  f.head = 0.4f;
  f.pitch = -0.15f;
  f.eye2scr = 120;
  f.skyheight = 90;
  f.alpha = 80;
  f.farcol.all = 0xFF5070A0u;
  f.texEnbFlag = 3;
  f.texTypeFlag = AType;
  f.drawfar = 1;
  f.version = AVersion;
  f.maxfar = 40;
  f.tex0w = f.tex0h = f.tex1w = f.tex1h = 256;
  r.stex[0].dpi = 72;
  r.stex[1].dpi = 350;
  return r;
}

// The record with its textures: file ones given, the others made from the
// layer's filter rectangle as the replay makes them.
struct SFloorRun {
  uint8_t type = 3;
  uint8_t version = 3;
  bool clear = false;
  bool keep = false;
  // Through the replay entry with recording on, else the run.
  bool byVersion = false;

  bool operator()(IFilterWindow& w, TFlowImage& f) const {
    TPaper& paper = w.paper();
    (void)paper.SetFlow(f, 0, false);  // the layer, as the player binds it
    SFltFloor rec = Record(type, version);
    rec.sfloor.clear = clear ? 1 : 0;
    rec.sfloor.useOrgPic = keep ? 1 : 0;
    std::unique_ptr<TMTC> file[2] = {FileTexture(21), FileTexture(22)};
    sRect r{};
    if (!GetFilterRect(*paper.getLayerData(0), paper.getActiveMaskData(), r)) return false;
    std::unique_ptr<TMTC> layer = MakeFloorSubstitute(f.Image(), r, version);
    if (layer == nullptr) return false;
    for (int32_t i = 0; i < 2; ++i) {
      const bool fromFile = (type >> i & 1) != 0;
      rec.stex[i].tc = fromFile ? file[i].get() : layer.get();
      if (fromFile) rec.stex[i].path = u"/textures/t.png";
    }
    if (!byVersion) return runFilterFloor(w, f, 0, rec);
    CBlockVMTC* out = nullptr;
    return playFloorByVersion(w, f, 0, out, true, rec);
  }
};

TEST(FloorPlayers, RecordedFloorsReplayToTheSameLayer) {
  struct SCase {
    const char* name;
    bool locked;
    SFloorRun run;
  };
  const SCase cases[] = {
      {"two file textures", false, {.type = 3}},
      {"layer textures", false, {.type = 0}},
      {"a file ceiling over a layer floor, cleared, kept", false,
       {.type = 1, .clear = true, .keep = true}},
      {"a layer ceiling over a file floor, locked", true, {.type = 2}},
      {"version 0", false, {.type = 3, .version = 0, .byVersion = true}},
      {"version 0 of the layer", false, {.type = 0, .version = 0, .byVersion = true}},
      {"version 1", false, {.type = 3, .version = 1, .byVersion = true}},
      {"version 2, cleared", false, {.type = 0, .version = 2, .clear = true, .byVersion = true}},
      {"version 3", true, {.type = 3, .version = 3, .byVersion = true}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPaper> p = RecordOne(c.locked, c.run);
    ASSERT_NE(p, nullptr);
    std::unique_ptr<TPaper> none = RecordOne(c.locked, [](IFilterWindow&, TFlowImage&) {
      return true;
    });
    ASSERT_NE(none, nullptr);
    const std::vector<Cardinal> want = LayerPixels(*p);
    ASSERT_NE(want, LayerPixels(*none));
    EXPECT_EQ(Replayed(*p->__getEventMngr()), want);
  }
}

// The version chooses the renderer: 0 the infinite plane, 1 and 2 the older
// rows, above 2 the current ones.
TEST(FloorPlayers, TheRecordsVersionChoosesTheRenderer) {
  auto filtered = [](uint8_t version, fptrFilter4 direct) {
    // The same record straight through the renderer's callback.
    std::unique_ptr<TPaper> p = RecordOne(false, [&](IFilterWindow& w, TFlowImage& f) {
      SFltFloor rec = Record(3, version);
      const auto t0 = FileTexture(21), t1 = FileTexture(22);
      rec.stex[0].tc = t0.get();
      rec.stex[1].tc = t1.get();
      CFlt4Core core(w, f, 0, direct, false);
      return core.CheckParams() && core.EventFilter(rec);
    });
    return p == nullptr ? std::vector<Cardinal>{} : LayerPixels(*p);
  };
  struct SCase {
    uint8_t version;
    fptrFilter4 filter;
  };
  const SCase cases[] = {{0, &FilterFloorOld},
                         {1, &FilterFloor4_Old},
                         {2, &FilterFloor4_Old},
                         {3, &FilterFloor4},
                         {200, &FilterFloor4}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(int(c.version));
    SFloorRun run{.type = 3, .version = c.version, .byVersion = true};
    std::unique_ptr<TPaper> p = RecordOne(false, run);
    ASSERT_NE(p, nullptr);
    const std::vector<Cardinal> want = filtered(c.version, c.filter);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(LayerPixels(*p), want);
  }
  // The three renderers differ on this record.
  EXPECT_NE(filtered(0, &FilterFloorOld), filtered(1, &FilterFloor4_Old));
  EXPECT_NE(filtered(1, &FilterFloor4_Old), filtered(1, &FilterFloor4));
}

}  // namespace
}  // namespace floor_players_test
