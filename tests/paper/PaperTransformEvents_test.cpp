// The document's free transform and selection move on the real engines: the
// layers and the mask an apply puts in place, what it records, its undo, and
// that a failure changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/transform/selectMove.h"
#include "main/transform/selectTransform.h"
#include "paperEventTestPaper.h"
#include "paperTestHost.h"
#include "support/boxes.h"
#include "support/eventPackets.h"
#include "support/failingNew.h"

namespace paper_transform_events_test {
namespace {

using testsupport::Packets;
using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;

constexpr int32_t kW = 40;
constexpr int32_t kH = 30;
constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;
constexpr sRect kSelected{{{4, 4, 36, 20}}};

class PaperTransform : public ::testing::Test {};

// Selects r of the active mask (a paper-sized mask).
void Select(TPaper& p, const sRect& r) {
  CMaskData* mask = p.getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->createMask(kW, kH));
  for (int32_t y = r.y0; y < r.y1; ++y)
    for (int32_t x = r.x0; x < r.x1; ++x) mask->Image()->setPixel(x, y, 255);
  (void)mask->updateMipmap();
  ASSERT_TRUE(mask->hasMask());
}

// Above the opaque background, which stays: layer 1 red at (2, 2)-(20, 12)
// on the paper; layer 2 (80 x 40, reaching past the paper) blue at
// (62, 32)-(70, 38), linked to layer 1 and active.
void TwoLinkedLayers(SEventPaper& f) {
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
  f.Paint(1, sBox{2, 2, 18, 10}, kRed);
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), 2, 80, 40, LM_STD, 255, true, false));
  f.Paint(2, sBox{62, 32, 8, 6}, kBlue);
  ASSERT_TRUE(f.paper.eventLayerLink(1, 2, false));
  ASSERT_EQ(f.paper.ActiveLayer(), 2);
}

std::vector<sFPos> FrameMovedBy(const sRect& r, float dx, float dy) {
  const float x0 = float(r.x0) + dx, y0 = float(r.y0) + dy;
  const float x1 = float(r.x1) + dx, y1 = float(r.y1) + dy;
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Cardinal PaperPixel(const CLayerData& layer, int32_t x, int32_t y) {
  return layer.Image()->getColor(x + layer.viewPos.x, y + layer.viewPos.y);
}

udCmdName TopUndo(SEventPaper& f) {
  const CUndoList& list = f.Undo().getUndoList();
  return list.Count() > 0 ? list.getAt(list.Count() - 1)->getCmdName() : udcnNothing;
}

// Replayed (record off) by (5, -3): each moving layer becomes one of its own
// box (its pixels, the moved frame and the paper) with its pixel (0, 0) at
// that box's origin; the mask one of the moved frame and the paper.
TEST_F(PaperTransform, LayerAndSelectionByAnOffsetReplaceLayersAndMaskByTheirBoxes) {
  SEventPaper f(kW, kH);
  TwoLinkedLayers(f);
  Select(f.paper, kSelected);
  sRect first;
  ASSERT_TRUE(f.paper.calcTransformLayerRect(2, first));
  ASSERT_EQ(testsupport::RectText(first), "(2,2,70,38)");
  const CLayerData* old1 = &f.Layer(1);
  const CMaskData* oldMask = f.paper.getActiveMaskData();
  const uint32_t mark = f.Mark();
  const std::vector<sFPos> points = FrameMovedBy(first, 5, -3);
  ASSERT_TRUE(f.paper.eventFreeTransformEx(tmHomography, points, true, transTargetBoth,
                                           mmAnisotropic, 100, 2, false));
  EXPECT_EQ(f.paper.FreeTransformer(), nullptr);
  EXPECT_EQ(f.Mark(), mark);

  // Frame (7, -1)-(75, 35); the paper (0, 0)-(40, 30).
  struct SWant {
    int32_t index, w, h, viewX, viewY;
  };
  // Layer 1's pixels reach down to 38, below the moved frame.
  for (const SWant& want : {SWant{1, 75, 36, 0, 1}, SWant{2, 75, 39, 0, 1}}) {
    SCOPED_TRACE(want.index);
    const CLayerData& layer = f.Layer(want.index);
    EXPECT_EQ(layer.Image()->Width(), want.w);
    EXPECT_EQ(layer.Image()->Height(), want.h);
    EXPECT_EQ(layer.viewPos.x, want.viewX);
    EXPECT_EQ(layer.viewPos.y, want.viewY);
  }
  EXPECT_NE(&f.Layer(1), old1);
  const CMaskData* mask = f.paper.getActiveMaskData();
  ASSERT_NE(mask, oldMask);
  EXPECT_EQ(mask->Image()->Width(), 75);
  EXPECT_EQ(mask->Image()->Height(), 36);
  EXPECT_EQ(mask->viewPos.x, 0);
  EXPECT_EQ(mask->viewPos.y, 1);

  // The selected pixels moved, the rest stayed.
  const CLayerData& l1 = f.Layer(1);
  EXPECT_EQ(PaperPixel(l1, 24, 8), kRed);  // from (19, 11)
  EXPECT_EQ(PaperPixel(l1, 19, 11) >> 24, 0u);
  EXPECT_EQ(PaperPixel(l1, 3, 3), kRed);  // outside the selection
  EXPECT_EQ(PaperPixel(f.Layer(2), 65, 35), kBlue);
  EXPECT_EQ(mask->getMaskValue(9, 1), 255);
  EXPECT_EQ(mask->getMaskValue(40, 16), 255);
  EXPECT_EQ(mask->getMaskValue(5, 18), 0);
}

// The run as the window drives it: a key move and the end record the
// layer form with its undo record, or the selection form when the layers
// have no pixels; undo puts the very objects back, redo the new ones.
TEST_F(PaperTransform, RecordedTransformsWriteTheirPacketAndUndoToTheSameObjects) {
  struct SCase {
    const char* name;
    bool pixels, selection;
    const char* kind;
    udCmdName undo;
  };
  for (const SCase& c : {SCase{"layer", true, false, "4,80", udcnComplexTransformLayer},
                         SCase{"both", true, true, "10,33", udcnComplexTransformLayer},
                         SCase{"selection", false, true, "10,33", udcnMaskTransform}}) {
    SCOPED_TRACE(c.name);
    SEventPaper f(kW, kH);
    if (c.pixels) {
      TwoLinkedLayers(f);
    } else {
      ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
    }
    if (c.selection) Select(f.paper, kSelected);
    ASSERT_TRUE(f.paper.doLayerTransform(tmFreeTransform, mmAnisotropic));
    ASSERT_NE(f.paper.FreeTransformer(), nullptr);
    EXPECT_EQ(f.paper.isTransformSelection(), c.selection);
    EXPECT_EQ(f.paper.isTransformImage(), c.pixels);
    ASSERT_TRUE(f.paper.doTransformKeyMove(TPoint{5, -3}));

    std::vector<const CLayerData*> layersBefore;
    for (int32_t i = 0; i < f.paper.getLayerCount(); ++i) layersBefore.push_back(&f.Layer(i));
    const CMaskData* maskBefore = f.paper.getActiveMaskData();
    const uint32_t mark = f.Mark();
    ASSERT_TRUE(f.paper.doTransformEnd(true));
    EXPECT_EQ(f.paper.FreeTransformer(), nullptr);
    EXPECT_EQ(f.KindsSince(mark), (std::vector<std::string>{"0,8", c.kind}));
    EXPECT_EQ(TopUndo(f), c.undo);
    std::vector<const CLayerData*> layersAfter;
    for (int32_t i = 0; i < f.paper.getLayerCount(); ++i) layersAfter.push_back(&f.Layer(i));
    const CMaskData* maskAfter = f.paper.getActiveMaskData();
    EXPECT_EQ(maskAfter != maskBefore, c.selection);
    EXPECT_EQ(layersAfter != layersBefore, c.pixels);
    const SStackPicture after = Picture(f.paper);

    ASSERT_TRUE(f.Undo1());
    for (int32_t i = 0; i < f.paper.getLayerCount(); ++i)
      EXPECT_EQ(&f.Layer(i), layersBefore[size_t(i)]);
    EXPECT_EQ(f.paper.getActiveMaskData(), maskBefore);
    if (c.selection) {
      // The mask is back at the place it had before the engine took it.
      EXPECT_EQ(maskBefore->viewPos.x, 0);
      EXPECT_EQ(maskBefore->viewPos.y, 0);
      EXPECT_EQ(maskBefore->getMaskValue(4, 4), 255);
    }
    ASSERT_TRUE(f.Redo1());
    for (int32_t i = 0; i < f.paper.getLayerCount(); ++i)
      EXPECT_EQ(&f.Layer(i), layersAfter[size_t(i)]);
    EXPECT_EQ(f.paper.getActiveMaskData(), maskAfter);
    EXPECT_EQ(Picture(f.paper), after);
  }
}

TEST_F(PaperTransform, StartsWithoutPixelsOrSelectionAndEndsWithoutChange) {
  SEventPaper f(kW, kH);
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
  // No pixels and no selection: nothing starts.
  EXPECT_FALSE(f.paper.doLayerTransform(tmFreeTransform, mmAnisotropic));
  EXPECT_EQ(f.paper.FreeTransformer(), nullptr);
  EXPECT_FALSE(f.paper.doTransformEnd(true));

  // Ended without a change of the frame: nothing recorded, the frames in
  // the update rectangle, the mask as it was.
  f.Paint(1, sBox{2, 2, 18, 10}, kRed);
  Select(f.paper, kSelected);
  ASSERT_TRUE(f.paper.doLayerTransform(tmFreeTransform, mmAnisotropic));
  const CLayerData* layer = &f.Layer(1);
  const uint32_t mark = f.Mark();
  const int32_t undos = f.Undo().getUndoCnt();
  ASSERT_TRUE(f.paper.doTransformEnd(true));
  EXPECT_EQ(f.paper.FreeTransformer(), nullptr);
  EXPECT_EQ(f.Mark(), mark);
  EXPECT_EQ(f.Undo().getUndoCnt(), undos);
  EXPECT_EQ(&f.Layer(1), layer);
  EXPECT_EQ(testsupport::RectText(f.paper.LastUpdateRect()), "(2,2,20,12)");
  EXPECT_EQ(f.paper.getActiveMaskData()->viewPos.x, 0);
  EXPECT_EQ(f.paper.getActiveMaskData()->getMaskValue(4, 4), 255);
}

// Wherever an allocation of the apply fails, the layers and the mask are
// the objects they were, in their places, and nothing is recorded.
TEST_F(PaperTransform, ApplyThatRunsOutOfMemoryChangesAndRecordsNothing) {
  const auto prepare = [](SEventPaper& f) {
    TwoLinkedLayers(f);
    Select(f.paper, kSelected);
    ASSERT_TRUE(f.paper.doLayerTransform(tmFreeTransform, mmAnisotropic));
    ASSERT_TRUE(f.paper.doTransformKeyMove(TPoint{5, -3}));
  };
  int64_t total = 0;
  {
    SEventPaper f(kW, kH);
    prepare(f);
    FailingNewScope counting(0);
    ASSERT_TRUE(f.paper.doTransformEnd(true));
    total = counting.count();
  }
  int32_t failures = 0;
  for (int64_t k = 1; k <= total; ++k) {
    SEventPaper f(kW, kH);
    prepare(f);
    const CLayerData* l1 = &f.Layer(1);
    const CLayerData* l2 = &f.Layer(2);
    const CMaskData* mask = f.paper.getActiveMaskData();
    const uint32_t from = f.Mark();
    const int32_t undos = f.Undo().getUndoCnt();
    bool done = true;
    try {
      FailingNewScope failing(k);
      done = f.paper.doTransformEnd(true);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "allocation " << k << " escaped";
      continue;
    }
    EXPECT_EQ(f.paper.FreeTransformer(), nullptr);
    if (done) continue;
    ++failures;
    SCOPED_TRACE(k);
    EXPECT_EQ(&f.Layer(1), l1);
    EXPECT_EQ(&f.Layer(2), l2);
    EXPECT_EQ(f.paper.getActiveMaskData(), mask);
    EXPECT_EQ(mask->viewPos.x, 0);
    EXPECT_EQ(mask->viewPos.y, 0);
    EXPECT_EQ(mask->getMaskValue(4, 4), 255);
    EXPECT_EQ(f.Mark(), from);
    EXPECT_EQ(f.Undo().getUndoCnt(), undos);
  }
  EXPECT_GT(failures, 0);
}

// The move of the selected pixels records (4,96): layer, mask, x, y, the
// copy flag; its undo trades the very layers back and moves the mask back.
TEST_F(PaperTransform, SelectedAreaMoveRecordsItsPacketAndUndoesToTheSameObjects) {
  SEventPaper f(kW, kH);
  TwoLinkedLayers(f);
  Select(f.paper, kSelected);
  const CLayerData* l1 = &f.Layer(1);
  const CLayerData* l2 = &f.Layer(2);
  const CMaskData* mask = f.paper.getActiveMaskData();
  const SStackPicture before = Picture(f.paper);
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(f.paper.eventLayerMoveSelectArea(*f.Flow(), 2, f.paper.getActiveMaskIndex(), 5, -3,
                                               false, true));
  EXPECT_EQ(f.paper.SelectSplitter(), nullptr);
  const auto packets = Packets(f.Recorder(), mark, f.Mark());
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].kind, "0,8");
  EXPECT_EQ(packets[1].kind, "4,96");
  // Layer 2, mask 0, x 5 before y -3, the cut (0), the packet's padding.
  EXPECT_EQ(packets[1].hex, testsupport::Norm("04 60  02 00  00 00  05 00 00 00  FD FF FF FF  "
                                              "00 00 00 00  00 00 00 00"));
  EXPECT_EQ(TopUndo(f), udcnComplexMoveLayersSelectArea);
  EXPECT_EQ(PaperPixel(f.Layer(1), 24, 8), kRed);
  EXPECT_EQ(PaperPixel(f.Layer(1), 19, 11) >> 24, 0u);
  EXPECT_EQ(mask->viewPos.x, -5);
  EXPECT_EQ(mask->viewPos.y, 3);
  const SStackPicture after = Picture(f.paper);

  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(&f.Layer(1), l1);
  EXPECT_EQ(&f.Layer(2), l2);
  EXPECT_EQ(mask->viewPos.x, 0);
  EXPECT_EQ(Picture(f.paper), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(Picture(f.paper), after);
}

// The window's move: each drag's end moves the mask unrecorded and adds to
// the offset the end applies; the end lets the engine go.
TEST_F(PaperTransform, SelectionMoveRunMovesTheMaskUnrecordedAndKeepsTheWholeOffset) {
  SEventPaper f(kW, kH);
  TwoLinkedLayers(f);
  Select(f.paper, kSelected);
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(f.paper.startMoveLayerSelectArea(true));
  TSelectMove* engine = f.paper.SelectSplitter();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(f.paper.isMoveLayerSelectArea());
  EXPECT_TRUE(engine->CopySrc());
  f.paper.mouseHoldMoveLayerSelectArea(3, 2);
  EXPECT_EQ(engine->DrawnOffset().x, 3);
  ASSERT_TRUE(f.paper.mouseUpMoveLayerSelectArea(3, 2));
  ASSERT_TRUE(f.paper.mouseUpMoveLayerSelectArea(1, -4));
  EXPECT_EQ(f.paper.getActiveMaskData()->viewPos.x, -4);
  EXPECT_EQ(f.paper.getActiveMaskData()->viewPos.y, 2);
  EXPECT_EQ(engine->DrawnOffset().x, 4);
  EXPECT_EQ(engine->DrawnOffset().y, -2);
  EXPECT_EQ(f.Mark(), mark);
  (void)f.paper.endMoveLayerSelectArea();
  EXPECT_EQ(f.paper.SelectSplitter(), nullptr);
}

// A transform the window starts puts its anchor where the shell's
// preference says: the paper centre for 1, the frame centre otherwise.
TEST_F(PaperTransform, StartPutsTheAnchorWhereTheShellsPreferenceSays) {
  struct Case {
    uint32_t pref;
    bool onPaperCentre;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
    TestShell shell;
    shell.anchorPos = c.pref;
    SEventPaper f(kW, kH);
    TwoLinkedLayers(f);
    ASSERT_TRUE(f.paper.doLayerTransform(tmFreeTransform, mmAnisotropic)) << c.pref;
    const TSelectTransform& t = *f.paper.FreeTransformer();
    const sFPos want =
        c.onPaperCentre ? sFPos{float(kW) / 2, float(kH) / 2} : t.getMarkerPoints(mtCenter);
    EXPECT_EQ(t.getMarkerPoints(mtAnchor).x, want.x) << c.pref;
    EXPECT_EQ(t.getMarkerPoints(mtAnchor).y, want.y) << c.pref;
    EXPECT_EQ(t.isMovedAnchor(), c.onPaperCentre) << c.pref;
    EXPECT_TRUE(f.paper.doTransformEnd(false));
  }
}

// Two selected layers, one of them a text layer: the transform starts on the
// raster layer alone and replaces only it; the packet lists both.
TEST_F(PaperTransform, SelectedLayersTransformPassesOverTextLayers) {
  SEventPaper f(kW, kH);
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, false));
  f.Paint(1, sBox{2, 2, 18, 10}, kRed);
  ASSERT_EQ(p.CreateLayer(2, kW, kH, LM_STD, ltText, 255, true), 2);
  p.selectLayer(1);
  p.selectLayer(2);
  ASSERT_GE(p.selectedLayerIndexList().size(), 2u);
  EXPECT_TRUE(p.hasTransformTextLayer(0));
  ASSERT_TRUE(p.doSelectedLayersTransform(tmScale));
  sRect first;
  p.FreeTransformer()->calcFirstRect(&first);
  EXPECT_EQ(testsupport::RectText(first), "(2,2,20,12)");
  ASSERT_TRUE(p.doTransformKeyMove(TPoint{5, -3}));
  const CLayerData* raster = &f.Layer(1);
  const CLayerData* text = &f.Layer(2);
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(p.doTransformEnd(true));
  EXPECT_EQ(f.KindsSince(mark), std::vector<std::string>{"4,131"});
  EXPECT_NE(&f.Layer(1), raster);
  EXPECT_EQ(&f.Layer(2), text);
  EXPECT_EQ(PaperPixel(f.Layer(1), 24, 8), kRed);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(&f.Layer(1), raster);
}

TEST_F(PaperTransform, QueriesOfTextLayersAndOpaqueSelectedPixels) {
  SEventPaper f(kW, kH);
  TPaper& p = f.paper;
  // The opaque background does not move with the new layer.
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, false));
  EXPECT_FALSE(p.hasOpaquePixelInSelectArea());
  Select(p, sRect{{{30, 20, 36, 26}}});
  EXPECT_FALSE(p.hasOpaquePixelInSelectArea());
  f.Paint(1, sBox{35, 25, 1, 1}, kRed);
  EXPECT_TRUE(p.hasOpaquePixelInSelectArea());
  EXPECT_FALSE(p.hasTransformTextLayer(0));
}

}  // namespace
}  // namespace paper_transform_events_test
