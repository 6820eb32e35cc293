// Selections made from layers and layer sets, grown and shrunk: the packet
// and undo record of each, replay without recording, failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/warning.h"
#include "tests/layers/mask2TestGrids.h"
#include "tests/paper/maskListPicture.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/support/failingNew.h"

namespace paper_select_from_layer_test {
namespace {

using testsupport::MaskList;
using testsupport::SEventPaper;
using testsupport::SMaskListPicture;
using testsupport::WithoutIDs;

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr Cardinal kBlack = 0xFF000000u;

// The select-group packets since AFrom (state packets left out).
std::vector<std::string> SelectKinds(SEventPaper& f, uint32_t AFrom) {
  std::vector<std::string> out;
  for (const std::string& k : f.KindsSince(AFrom))
    if (k.rfind("0,", 0) != 0) out.push_back(k);
  return out;
}

// A document of 64 x 48 with a black square on a white layer; masks a
// 10 x 8 mask holding a 3 x 2 selection at its left edge as mask 1.
struct SSelectPaper : SEventPaper {
  SSelectPaper() : SEventPaper(64, 48) {
    Paint(0, sBox{0, 0, 64, 48}, kWhite);
    Paint(0, sBox{8, 6, 4, 4}, kBlack);
    Grid rows(8, std::vector<int32_t>(10, 0));
    for (int32_t y = 2; y < 4; ++y)
      for (int32_t x = 0; x < 3; ++x)
        rows[size_t(y)][size_t(x)] = 255;
    EXPECT_EQ(paper.__getMaskMngr()->insertMask(1, MaskOf(rows, TPoint{-20, -10})), 1);
    paper.__getMaskMngr()->setCurIndex(1);
  }
};

TEST(PaperSelectFromLayer, ValueSelectsDarkAndAlphaSelectsAll) {
  struct Case {
    int32_t kind;
    int32_t atBlack, atWhite;
  };
  for (const Case c : {Case{mlcValue, 255, 0}, Case{mlcMask, 255, 255}}) {
    SSelectPaper f;
    TPaper& p = f.paper;
    const int32_t count = p.getMaskCount();
    ASSERT_TRUE(p.eventSelectFromLayer(*f.Flow(), 0, 0, c.kind, false, false)) << c.kind;
    EXPECT_EQ(p.getMaskCount(), count + 1);
    // Directly after the given mask, and current.
    EXPECT_EQ(p.getActiveMaskIndex(), 1);
    const CMaskData& m = *p.getMaskData(1);
    EXPECT_EQ(m.Image()->Width(), 64);
    EXPECT_EQ(m.getMaskValue(9, 7), c.atBlack);
    EXPECT_EQ(m.getMaskValue(30, 30), c.atWhite);
    EXPECT_EQ(m.Caption(), "マスク(" + p.getLayerData(0)->Caption() + ")");
    EXPECT_TRUE(p.isMaskEnable());
    EXPECT_TRUE(p.isMaskVisible());
  }
}

TEST(PaperSelectFromLayer, BadLayerOrKindChangesAndRecordsNothing) {
  SSelectPaper f;
  TPaper& p = f.paper;
  const SMaskListPicture before = MaskList(p);
  const uint32_t from = f.Mark();
  EXPECT_FALSE(p.eventSelectFromLayer(*f.Flow(), 0, -1, 2, false, true));
  EXPECT_FALSE(p.eventSelectFromLayer(*f.Flow(), 5, -1, mlcMask, false, true));
  EXPECT_FALSE(p.eventSelectFromLayerset(*f.Flow(), 0, -1, true));
  EXPECT_FALSE(p.eventSelectExpand(7, 3, 0, true));
  EXPECT_EQ(MaskList(p), before);
  EXPECT_TRUE(f.KindsSince(from).empty());
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);
}

// A document with a layer set holding a hidden layer: the set's mask
// covers that layer's pixels too.
TEST(PaperSelectFromLayer, LayerSetTakesHiddenMembers) {
  SEventPaper f(64, 48);
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, false));
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, false));
  f.Paint(1, sBox{2, 3, 5, 4}, 0x80FF0000u);
  f.Paint(2, sBox{40, 30, 6, 6}, kBlack);
  ASSERT_TRUE(p.EventLayerVisible(2, false, false));
  p.selectLayer(1);
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(3, LM_PASSTHROUGH, "Set",
                                                      p.selectedLayerIndexList(), false));
  int32_t end = -1;
  for (int32_t i = 0; i < p.getLayerCount(); ++i)
    if (p.getLayerData(i)->LayerType() == ltSetEnd) end = i;
  ASSERT_GE(end, 0);
  const uint32_t from = f.Mark();
  ASSERT_TRUE(p.eventSelectFromLayerset(*f.Flow(), end, 0, true));
  EXPECT_EQ(SelectKinds(f, from), (std::vector<std::string>{"10,34"}));
  const CMaskData& m = *p.getActiveMaskData();
  EXPECT_EQ(m.Caption(), "Set");
  EXPECT_EQ(m.getMaskValue(2, 3), 0x80);
  EXPECT_EQ(m.getMaskValue(45, 35), 255);
  EXPECT_EQ(m.getMaskValue(20, 20), 0);
  sRect r;
  m.getMaskRect(r);
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.x1, 64);
  EXPECT_EQ(r.y1, 48);
}

TEST(PaperSelectGrow, InflateAtTheMaskEdgeMovesTheEdge) {
  SSelectPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventSelectInflate2(*f.Flow(), 0, 1, true, false));
  const CMaskData& m = *p.getMaskData(1);
  // The selection touched the left edge: one column more, the old pixels in
  // place on the paper.
  EXPECT_EQ(m.Image()->Width(), 11);
  EXPECT_EQ(m.viewPos.x, -19);
  EXPECT_EQ(m.getMaskValue(19, 12), 255);
  EXPECT_EQ(m.getMaskValue(23, 14), 255);
  EXPECT_EQ(m.getMaskValue(24, 12), 0);
  EXPECT_EQ(p.LastUpdateRect().x0, 19);

  // A single pixel deflates to nothing.
  SSelectPaper g;
  auto dot = MaskOf(Grid{{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}, TPoint{0, 0});
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(g.paper.__getMaskMngr()->replaceMask(1, std::move(dot), old));
  ASSERT_TRUE(g.paper.eventSelectInflate2(*g.Flow(), 0, 1, false, false));
  sRect used;
  EXPECT_FALSE(g.paper.getMaskData(1)->getMaskEnbRect(used));
}

// Every operation recorded: one select packet and one undo record each;
// undoing all gives the mask list back, redoing re-applies; the same calls
// unrecorded give the same masks and no packet.
TEST(PaperSelectGrow, RecordedUndoneRedoneAndReplayed) {
  const auto run = [](SSelectPaper& f, bool ARecord, std::vector<SMaskListPicture>* ASteps) {
    TPaper& p = f.paper;
    const auto step = [&] {
      if (ASteps != nullptr) ASteps->push_back(MaskList(p));
    };
    step();
    ASSERT_TRUE(p.eventSelectInflate2(*f.Flow(), 0, -1, true, ARecord));
    step();
    ASSERT_TRUE(p.eventSelectExpand(1, 3, 0, ARecord));
    step();
    ASSERT_TRUE(p.eventSelectContract(1, 2, 0, ARecord));
    step();
    ASSERT_TRUE(p.eventSelectInflate2(*f.Flow(), 0, 1, false, ARecord));
    step();
    ASSERT_TRUE(p.eventSelectFromLayer(*f.Flow(), 0, -1, mlcValue, false, ARecord));
    step();
  };
  SSelectPaper f;
  const uint32_t from = f.Mark();
  std::vector<SMaskListPicture> steps;
  run(f, true, &steps);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(SelectKinds(f, from),
            (std::vector<std::string>{"10,10", "10,25", "10,26", "10,10", "10,23"}));
  EXPECT_EQ(f.Undo().getUndoCnt(), 5);
  for (size_t k = steps.size() - 1; k > 0; --k) {
    ASSERT_TRUE(f.Undo1()) << k;
    EXPECT_EQ(MaskList(f.paper), steps[k - 1]) << "after undo to step " << k - 1;
  }
  for (size_t k = 1; k < steps.size(); ++k) {
    ASSERT_TRUE(f.Redo1()) << k;
    EXPECT_EQ(MaskList(f.paper), steps[k]) << "after redo to step " << k;
  }

  SSelectPaper g;
  const uint32_t gFrom = g.Mark();
  run(g, false, nullptr);
  EXPECT_TRUE(g.KindsSince(gFrom).empty());
  EXPECT_EQ(g.Undo().getUndoCnt(), 0);
  EXPECT_EQ(WithoutIDs(MaskList(g.paper)), WithoutIDs(steps.back()));

  // The older layer form, replayed only: titled by brightness, placed at the
  // layer's viewPos.
  ASSERT_TRUE(g.paper.eventSelectFromLayerBefore5507(*g.Flow(), 0, 0, mlcMask, false, false));
  EXPECT_EQ(g.paper.getActiveMaskIndex(), 1);
  EXPECT_EQ(g.paper.getActiveMaskData()->Caption(),
            "明度(" + g.paper.getLayerData(0)->Caption() + ")");
  EXPECT_EQ(g.paper.getActiveMaskData()->getMaskValue(30, 30), 255);
  EXPECT_TRUE(g.KindsSince(gFrom).empty());
}

// The packets carry the mask index resolved from -1 and the operation's
// values.
TEST(PaperSelectGrow, PacketsCarryResolvedIndexAndValues) {
  SSelectPaper f;
  const uint32_t from = f.Mark();
  ASSERT_TRUE(f.paper.eventSelectExpand(1, 5, 2, true));
  const auto packets = testsupport::Packets(f.Recorder(), from, f.Recorder().getCurLength());
  ASSERT_FALSE(packets.empty());
  // layer 0, mask 1, (2 << 16) | 5, 0
  const std::string tail = testsupport::Norm("0000 0100 05000200 00000000");
  const std::string& hex = packets.back().hex;
  ASSERT_GE(hex.size(), tail.size());
  EXPECT_EQ(hex.substr(hex.size() - tail.size()), tail);
}

// Memory running out anywhere in an operation: false with the mask list as
// it was and nothing recorded, or the whole operation done.
TEST(PaperSelectFromLayer, AllocationFailuresLeaveMasksUnchanged) {
  WarningCollector warnings;
  const std::vector<std::pair<const char*, bool (*)(SSelectPaper&)>> ops = {
      {"value", [](SSelectPaper& f) {
         return f.paper.eventSelectFromLayer(*f.Flow(), 0, -1, mlcValue, false, true);
       }},
      {"alpha", [](SSelectPaper& f) {
         return f.paper.eventSelectFromLayer(*f.Flow(), 0, -1, mlcMask, false, true);
       }},
      {"inflate", [](SSelectPaper& f) {
         return f.paper.eventSelectInflate2(*f.Flow(), 0, 1, true, true);
       }},
      {"expand", [](SSelectPaper& f) { return f.paper.eventSelectExpand(1, 2, 0, true); }},
  };
  for (const auto& [name, op] : ops) {
    for (int64_t failAt = 1;; ++failAt) {
      SSelectPaper f;
      const SMaskListPicture before = MaskList(f.paper);
      const uint32_t from = f.Mark();
      bool ok = false;
      bool failed = false;
      {
        FailingNewScope scope(failAt);
        ok = op(f);
        failed = scope.failed();
      }
      if (!ok) {
        EXPECT_EQ(MaskList(f.paper), before) << name << " " << failAt;
        EXPECT_TRUE(SelectKinds(f, from).empty()) << name << " " << failAt;
      }
      if (!failed) {
        EXPECT_TRUE(ok) << name;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace paper_select_from_layer_test
