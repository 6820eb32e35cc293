// The move of the selected area of several layers on the real move engine:
// the window's run and its record, the undo and redo, the replay, and that a failure changes and records nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "paperEventTestPaper.h"
#include "support/failingNew.h"

namespace paper_multiple_layers_select_move_test {
namespace {

using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;

constexpr int32_t kW = 40;
constexpr int32_t kH = 30;
constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;

class PaperMultipleLayersSelectMove : public ::testing::Test {};

void SelectArea(TPaper& p) {
  CMaskData* mask = p.getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->createMask(kW, kH));
  for (int32_t y = 4; y < 20; ++y)
    for (int32_t x = 4; x < 36; ++x) mask->Image()->setPixel(x, y, 255);
  (void)mask->updateMipmap();
  ASSERT_TRUE(mask->hasMask());
}

// Above the background: layer 1 red at (2, 2)-(20, 12), layer 2 blue at
// (24, 6)-(32, 14), both selected, layer 2 active; (4, 4)-(36, 20) selected.
void TwoSelectedLayers(SEventPaper& f) {
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
  f.Paint(1, sBox{2, 2, 18, 10}, kRed);
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
  f.Paint(2, sBox{24, 6, 8, 8}, kBlue);
  ASSERT_EQ(f.paper.ActiveLayer(), 2);
  f.paper.selectLayer(1);
  f.paper.selectLayer(2);
  ASSERT_GE(f.paper.selectedLayerIndexList().size(), 2u);
  SelectArea(f.paper);
}

Cardinal PaperPixel(const CLayerData& layer, int32_t x, int32_t y) {
  return layer.Image()->getColor(x + layer.viewPos.x, y + layer.viewPos.y);
}

udCmdName TopUndo(SEventPaper& f) {
  const CUndoList& list = f.Undo().getUndoList();
  return list.Count() > 0 ? list.getAt(list.Count() - 1)->getCmdName() : udcnNothing;
}

SStackPicture WithoutIdentity(SStackPicture APicture) {
  for (auto& layer : APicture.layers) {
    layer.object = nullptr;
    layer.uniqueID = 0;
  }
  return APicture;
}

// The selected parts of both layers moved by (5, -3), the rest in place.
void ExpectMovedBy5Up3(SEventPaper& f) {
  EXPECT_EQ(PaperPixel(f.Layer(1), 24, 8), kRed);
  EXPECT_EQ(PaperPixel(f.Layer(1), 3, 3), kRed);
  EXPECT_EQ(PaperPixel(f.Layer(1), 19, 11) >> 24, 0u);
  EXPECT_EQ(PaperPixel(f.Layer(2), 36, 10), kBlue);
  EXPECT_EQ(PaperPixel(f.Layer(2), 24, 13) >> 24, 0u);
  const CMaskData* mask = f.paper.getActiveMaskData();
  EXPECT_EQ(mask->viewPos.x, -5);
  EXPECT_EQ(mask->viewPos.y, 3);
}

// The window's run over two selected layers in two drags: the end records
// one (4,130) packet and one undo record, the mask moved once by the whole
// offset; undo trades the very layers back, redo gives the moved picture,
// and the packet replayed on a second document gives the same picture.
TEST_F(PaperMultipleLayersSelectMove, WindowRunRecordsOnceUndoesAndReplays) {
  SEventPaper f(kW, kH);
  TwoSelectedLayers(f);
  const CLayerData* l1 = &f.Layer(1);
  const CLayerData* l2 = &f.Layer(2);
  const CMaskData* mask = f.paper.getActiveMaskData();
  const int32_t maskIndex = f.paper.getActiveMaskIndex();
  const SStackPicture before = Picture(f.paper);
  const int32_t undos = f.Undo().getUndoCnt();

  ASSERT_TRUE(f.paper.startMoveLayerSelectArea(false));
  ASSERT_TRUE(f.paper.mouseUpMoveLayerSelectArea(3, 2));
  ASSERT_TRUE(f.paper.mouseUpMoveLayerSelectArea(2, -5));
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(f.paper.endMoveLayerSelectArea());
  EXPECT_EQ(f.paper.SelectSplitter(), nullptr);
  std::vector<std::string> kinds = f.KindsSince(mark);
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.back(), "4,130");
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "4,130"), 1);
  EXPECT_EQ(f.Undo().getUndoCnt(), undos + 1);
  EXPECT_EQ(TopUndo(f), udcnComplexMoveSelectedLayersSelectedArea);
  EXPECT_NE(&f.Layer(1), l1);
  EXPECT_NE(&f.Layer(2), l2);
  EXPECT_EQ(f.paper.getActiveMaskData(), mask);
  ExpectMovedBy5Up3(f);
  const SStackPicture after = Picture(f.paper);

  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(&f.Layer(1), l1);
  EXPECT_EQ(&f.Layer(2), l2);
  EXPECT_EQ(mask->viewPos.x, 0);
  EXPECT_EQ(mask->viewPos.y, 0);
  EXPECT_EQ(Picture(f.paper), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(Picture(f.paper), after);

  // The same move replayed, unrecorded, on a document made the same way.
  SEventPaper g(kW, kH);
  TwoSelectedLayers(g);
  const uint32_t gMark = g.Mark();
  ASSERT_TRUE(g.paper.EventMultipleLayersMoveSelectedArea(*g.Flow(), {1, 2}, maskIndex, 5, -3,
                                                          false, false));
  EXPECT_EQ(g.Mark(), gMark);
  EXPECT_EQ(g.paper.SelectSplitter(), nullptr);
  ExpectMovedBy5Up3(g);
  EXPECT_EQ(WithoutIdentity(Picture(g.paper)), WithoutIdentity(after));
}

// A copy leaves the selected pixels where they were as well.
TEST_F(PaperMultipleLayersSelectMove, CopyKeepsTheSourcePixels) {
  SEventPaper f(kW, kH);
  TwoSelectedLayers(f);
  ASSERT_TRUE(f.paper.EventMultipleLayersMoveSelectedArea(
      *f.Flow(), {1, 2}, f.paper.getActiveMaskIndex(), 5, -3, true, false));
  EXPECT_EQ(PaperPixel(f.Layer(1), 24, 8), kRed);
  EXPECT_EQ(PaperPixel(f.Layer(1), 19, 11), kRed);
  EXPECT_EQ(PaperPixel(f.Layer(2), 36, 10), kBlue);
  EXPECT_EQ(PaperPixel(f.Layer(2), 24, 13), kBlue);
}

// Every allocation of a recorded move failed in turn: a move that answers
// false leaves the very layers, the mask where it was, no packet and no
// undo record, and no engine.
TEST_F(PaperMultipleLayersSelectMove, FailureChangesAndRecordsNothing) {
  const std::vector<int32_t> both{1, 2};
  int64_t total = 0;
  {
    SEventPaper f(kW, kH);
    TwoSelectedLayers(f);
    FailingNewScope counting(0);
    ASSERT_TRUE(f.paper.EventMultipleLayersMoveSelectedArea(
        *f.Flow(), both, f.paper.getActiveMaskIndex(), 5, -3, false, true));
    total = counting.count();
  }
  int32_t failures = 0;
  for (int64_t k = 1; k <= total; ++k) {
    SEventPaper f(kW, kH);
    TwoSelectedLayers(f);
    const SStackPicture before = Picture(f.paper);
    const CMaskData* mask = f.paper.getActiveMaskData();
    const uint32_t from = f.Mark();
    const int32_t undos = f.Undo().getUndoCnt();
    bool done = true;
    try {
      FailingNewScope failing(k);
      done = f.paper.EventMultipleLayersMoveSelectedArea(
          *f.Flow(), both, f.paper.getActiveMaskIndex(), 5, -3, false, true);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "allocation " << k << " escaped";
      continue;
    }
    EXPECT_EQ(f.paper.SelectSplitter(), nullptr);
    if (done) continue;
    ++failures;
    SCOPED_TRACE(k);
    EXPECT_EQ(Picture(f.paper), before);
    EXPECT_EQ(f.paper.getActiveMaskData(), mask);
    EXPECT_EQ(mask->viewPos.x, 0);
    EXPECT_EQ(mask->viewPos.y, 0);
    EXPECT_EQ(f.Mark(), from);
    EXPECT_EQ(f.Undo().getUndoCnt(), undos);
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace paper_multiple_layers_select_move_test
