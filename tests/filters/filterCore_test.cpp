// The filter core: the rectangle a filter may change, the set-up that
// refuses, previews and their revert, the commit and its order, a replay,
// and the failures on the way (an undo record that cannot be pushed, a
// filter that runs out of memory half-way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/filters/filterCore.h"
#include "main/filters/filterRecords.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/raster/vch.h"
#include "support/tiles.h"
#include "tests/filters/coreFixture.h"

namespace {

using filtertest::CLogWindow;
using filtertest::SCoreDocument;
using filtertest::Tiles;

// Renders a rectangle as "x0,y0,x1,y1" so the expectations compare as text and a mismatch prints
// all four edges at once.
std::string RectText(const sRect& r) {
  return std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + "," +
         std::to_string(r.y1);
}

// A 100 x 100 mask whose pixels in [10, 30) x [20, 40) are selected.
void SelectBlock(CMaskData& AMask) {
  // An ASSERT inside this void helper only leaves the helper, so a failed createMask still lets
  // the calling test go on. Pixels 10..29 and 20..39 give the end-exclusive block 10,20,30,40 that
  // the table below expects.
  ASSERT_TRUE(AMask.createMask(100, 100));
  for (int32_t y = 20; y < 40; ++y)
    for (int32_t x = 10; x < 30; ++x)
      AMask.Image()->setPixel(x, y, 200);
}

// Each case sets a mask kind and two view positions, then asks both rectangle functions; the
// layer-image and document rectangles are compared only when the call succeeds.
TEST(FilterRect, CasesOfMaskAndPlace) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  CLayerData& layer = *d.p().getLayerData(0);
  struct Case {
    const char* name;
    int kind;  // 0 no mask, 1 mask without image, 2 image all 0, 3 the block
    TPoint maskView, layerView;
    bool ok;
    const char* rect;   // layer image
    const char* local;  // document
  };
  // Traced from the rows: moving the layer by (7,-3) turns the block 10,20,30,40 into 17,17,37,37
  // in the layer image while the document rectangle stays; moving the mask by (-5,4) shifts both
  // to 15,16,35,36; a mask offset of -625 puts the block at 635..655, clipped to the 640-wide
  // layer as 635..640; offsets of -1000 in x or +100 in y leave nothing on the layer, so both
  // calls fail.
  const Case cases[] = {
      {"no mask", 0, {0, 0}, {0, 0}, true, "0,0,640,480", "0,0,640,480"},
      {"mask without image", 1, {0, 0}, {0, 0}, true, "0,0,640,480", "0,0,640,480"},
      {"image without a selected pixel", 2, {0, 0}, {0, 0}, false, "", ""},
      {"block", 3, {0, 0}, {0, 0}, true, "10,20,30,40", "10,20,30,40"},
      {"layer moved", 3, {0, 0}, {7, -3}, true, "17,17,37,37", "10,20,30,40"},
      {"mask moved", 3, {-5, 4}, {0, 0}, true, "15,16,35,36", "15,16,35,36"},
      {"clipped by the layer", 3, {-625, 0}, {0, 0}, true, "635,20,640,40", "635,20,640,40"},
      {"outside the layer", 3, {-1000, 0}, {0, 0}, false, "", ""},
      {"above the layer", 3, {0, 100}, {0, 0}, false, "", ""},
  };
  // The layer belongs to the one document shared by every case, so its position is saved here and
  // restored after the loop.
  const TPoint keep = layer.viewPos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMaskData mask(0);
    // Kind 2 gets an image in which no pixel is set, and the table expects it to be refused rather
    // than treated like no mask.
    if (c.kind == 2) {
      ASSERT_TRUE(mask.createMask(100, 100));
    }
    if (c.kind == 3) SelectBlock(mask);
    mask.viewPos = c.maskView;
    layer.viewPos = c.layerView;
    const CMaskData* m = c.kind == 0 ? nullptr : &mask;
    // Starting from -1 means a call that wrote nothing would print "-1,-1,-1,-1" and fail the text
    // comparison.
    sRect r{{{-1, -1, -1, -1}}};
    sRect local{{{-1, -1, -1, -1}}};
    // Both functions must agree on refusal in every case.
    EXPECT_EQ(GetFilterRect(layer, m, r), c.ok);
    EXPECT_EQ(GetFilterRectLocal(layer, m, local), c.ok);
    if (c.ok) {
      EXPECT_EQ(RectText(r), c.rect);
      EXPECT_EQ(RectText(local), c.local);
    }
  }
  layer.viewPos = keep;
}

// Each refusal runs on a fresh document, and afterwards nothing may have changed: not the tiles,
// the undo list or the window log.
TEST(FilterCore, SetUpRefusesWithoutLayerSelectionOrMemory) {
  struct Case {
    const char* name;
    int32_t index;
    bool selectionOutside;
    bool noTileMemory;
  };
  const Case cases[] = {
      {"index -1", -1, false, false},
      {"index without a layer", 3, false, false},
      {"selection beside the layer", 0, true, false},
      {"no memory for the copy", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCoreDocument d;
    ASSERT_TRUE(d.ok());
    if (c.selectionOutside) {
      ASSERT_TRUE(d.p().eventSelectRect(d.flow(), 0, sFPos{10, 10}, sFPos{50, 50}, matNew, false));
      // Moving the mask 2000 to the left leaves the drawn selection with no pixel on the layer.
      d.p().getActiveMaskData()->viewPos = TPoint{-2000, 0};
    }
    const filtertest::STileDump before = Tiles(d.image());
    bool ready = true;
    {
      // The gate and the core live only inside this block, so tile memory is back and the core is
      // destroyed before the document is compared.
      std::unique_ptr<testsupport::NoTileMemory> gate;
      if (c.noTileMemory) gate = std::make_unique<testsupport::NoTileMemory>();
      CFlt4Core core(*d.window, d.flow(), c.index, &filtertest::TestInvert, true);
      ready = core.CheckParams();
      // A refused set-up has made no backup copy of the layer.
      EXPECT_EQ(core.BkupTC() == nullptr, true);
      // Committing a core whose set-up failed fails as well, and logs no message.
      EXPECT_FALSE(core.EventFilter(81));
    }
    EXPECT_FALSE(ready);
    EXPECT_TRUE(Tiles(d.image()) == before);
    EXPECT_EQ(d.undoCount(), 0);
    EXPECT_TRUE(d.window->log.empty());
  }
}

// What a filter was handed.
sRect gSeenRect{};
int32_t gSeenMin = 0, gSeenMax = 0;
// A filter callback that changes no pixel: after the parameter check it keeps the destination
// rectangle and samples the selection weight on every fifth column of every seventh row. The start
// values 1000 and -1000 are replaced by the first sample; the check refuses an empty rectangle, so
// at least one sample is taken.
bool RecordWeights(sFlt4Params* p, const void*, int32_t) {
  if (!CheckFlt4Params(p)) return false;
  gSeenRect = p->dstRect;
  gSeenMin = 1000;
  gSeenMax = -1000;
  for (int32_t y = p->dstRect.y0; y < p->dstRect.y1; y += 7)
    for (int32_t x = p->dstRect.x0; x < p->dstRect.x1; x += 5) {
      const int32_t w = p->fnEffectMask(p->maskData, &p->layerPos, x, y);
      gSeenMin = std::min(gSeenMin, w);
      gSeenMax = std::max(gSeenMax, w);
    }
  return true;
}

TEST(FilterCore, WithoutSelectionImageTheWholeLayerWeighs255) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  ASSERT_FALSE(d.p().hasActiveMaskImage());
  CFlt4Core core(*d.window, d.flow(), 0, &RecordWeights, false);
  ASSERT_TRUE(core.CheckParams());
  // With no record and no size the filter still runs; the destination is the whole layer because
  // there is no selection image.
  ASSERT_TRUE(core.Filter(nullptr, 0));
  EXPECT_EQ(RectText(gSeenRect), "0,0,640,480");
  EXPECT_EQ(gSeenMin, 255);
  EXPECT_EQ(gSeenMax, 255);
  // A preview pane's rectangle is handed on as it is.
  const sRect pane{{{600, 400, 700, 500}}};
  ASSERT_TRUE(core.Filter(nullptr, 0, &pane));
  EXPECT_EQ(RectText(gSeenRect), "600,400,700,500");
}

TEST(FilterCore, PreviewsThenRevertLeaveTheTilesAsTheyWere) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  const filtertest::STileDump before = Tiles(d.image());
  const Cardinal pixel = d.image().getColor(123, 45);
  const uint32_t events = d.events();
  CFlt4Core core(*d.window, d.flow(), 0, &filtertest::TestAddBlue, true);
  ASSERT_TRUE(core.CheckParams());
  // Nothing has been previewed yet, so there is nothing to revert.
  EXPECT_FALSE(core.Revert());

  // Both records are 8 bytes, the size Updates accepts here; their first word is the amount the
  // filter adds.
  const sFltObj2 five{{5}, {0}};
  const sFltObj2 nine{{9}, {0}};
  ASSERT_TRUE(core.Updates(&five, 8));
  EXPECT_TRUE(core.IsDirty());
  // The low byte wraps within 8 bits: a low byte of 250 plus 9 becomes 3, while the upper three
  // bytes stay as they were.
  ASSERT_TRUE(core.Updates(&nine, 8));
  // Each preview starts from the unfiltered pixels: nine, not fourteen.
  EXPECT_EQ(d.image().getColor(123, 45), (pixel & 0xFFFFFF00u) | ((pixel + 9) & 0xFFu));

  // A refused preview still put the layer back first.
  EXPECT_FALSE(core.Updates(&nine, 4)) << "a record of the wrong size";
  EXPECT_FALSE(core.IsDirty());
  EXPECT_TRUE(Tiles(d.image()) == before);

  ASSERT_TRUE(core.Updates(&five, 8));
  EXPECT_TRUE(core.Revert());
  EXPECT_FALSE(core.IsDirty());
  EXPECT_TRUE(Tiles(d.image()) == before);
  // A second revert finds nothing dirty and returns false.
  EXPECT_FALSE(core.Revert());
  // Previews and reverts record no event, push no undo record and leave the document unmodified.
  EXPECT_EQ(d.events(), events);
  EXPECT_EQ(d.undoCount(), 0);
  EXPECT_FALSE(d.p().Modified());
}

TEST(FilterCore, CommitRecordsThenPushesThenMergesThenMarksModified) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  const filtertest::STileDump before = Tiles(d.image());
  const uint32_t events = d.events();
  CFlt4Core core(*d.window, d.flow(), 0, &filtertest::TestInvert, true);
  ASSERT_TRUE(core.CheckParams());
  ASSERT_TRUE(core.EventFilter(81));
  EXPECT_EQ(core.BkupTC(), nullptr) << "the undo record owns the copy";

  // The filter runs between "wait" and "unwait"; only after it is the merge requested and the
  // document marked modified.
  EXPECT_EQ(d.window->log, (std::vector<std::string>{"wait", "unwait", "merge list", "modified"}));
  // At merge time the event count already includes this filter and the undo list already holds its
  // record, so both happen before the merge.
  EXPECT_EQ(d.window->eventsAtMerge, events + 1);
  EXPECT_EQ(d.window->undoAtMerge, 1);
  EXPECT_EQ(d.events(), events + 1);
  const CUndoData* record = d.p().__getUndoMngr()->getUndoList().getAt(0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getCmdName(), udcnImageFilter);
  EXPECT_EQ(record->getDataType(), uddtImage);
  EXPECT_TRUE(record->hasImage());
  // With no selection the merged rectangle is the whole layer.
  EXPECT_EQ(RectText(d.window->merged), "0,0,640,480");
  EXPECT_TRUE(d.p().Modified());
  EXPECT_EQ(d.image().getColor(5, 6), d.flow().Image().getColor(5, 6))
      << "the flow image follows the committed layer";

  const filtertest::STileDump after = Tiles(d.image());
  EXPECT_FALSE(after == before);
  TRect changed{};
  udUpdateType type{};
  // Undo must bring back exactly the tiles from the copy the record took, and redo the filtered
  // ones.
  ASSERT_TRUE(d.p().eventLayerUndo(d.flow(), 0, changed, type));
  EXPECT_TRUE(Tiles(d.image()) == before);
  ASSERT_TRUE(d.p().eventLayerRedo(d.flow(), 0, changed, type));
  EXPECT_TRUE(Tiles(d.image()) == after);
}

TEST(FilterCore, MergeRectangleIsTheSelectionInDocumentCoordinates) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  // The move gives the layer a non-zero position, so layer-image and document coordinates differ.
  ASSERT_TRUE(d.p().eventLayerMove(d.flow(), 0, -7, 3, false));
  const TPoint at = d.p().getLayerData(0)->viewPos;
  ASSERT_TRUE(at.x != 0 || at.y != 0);
  // Drawn selections take layer-image coordinates.
  ASSERT_TRUE(
      d.p().eventSelectRect(d.flow(), 0, sFPos{100, 50}, sFPos{200, 150}, matNew, false));
  CFlt4Core core(*d.window, d.flow(), 0, &filtertest::TestInvert, true);
  ASSERT_TRUE(core.CheckParams());
  const sRect m = core.MaskRect();
  ASSERT_TRUE(core.EventFilter(81));
  // The mask rectangle minus the layer position: with the layer at (-7, 3), an x0 of 100 would
  // merge from 107 and a y0 of 50 from 47.
  const sRect want{{{m.x0 - at.x, m.y0 - at.y, m.x1 - at.x, m.y1 - at.y}}};
  EXPECT_EQ(RectText(d.window->merged), RectText(want)) << "layer at " << at.x << "," << at.y;
}

TEST(FilterCore, ReplayFiltersLikeTheCommandAndRecordsNothing) {
  SCoreDocument run, replay;
  ASSERT_TRUE(run.ok() && replay.ok());
  {
    // The first document commits normally and serves as the reference for the replayed one.
    CFlt4Core core(*run.window, run.flow(), 0, &filtertest::TestInvert, true);
    ASSERT_TRUE(core.EventFilter(81));
  }
  const uint32_t events = replay.events();
  {
    // With false the core records no event and pushes no undo record, as the checks below show.
    CFlt4Core core(*replay.window, replay.flow(), 0, &filtertest::TestInvert, false);
    ASSERT_TRUE(core.EventFilter(81));
    // No undo record took the copy, so the core still holds it.
    EXPECT_NE(core.BkupTC(), nullptr);
  }
  EXPECT_TRUE(Tiles(replay.image()) == Tiles(run.image()));
  EXPECT_EQ(replay.events(), events);
  EXPECT_EQ(replay.undoCount(), 0);
  // Only the wait pair is logged: no merge and no modified mark.
  EXPECT_EQ(replay.window->log, (std::vector<std::string>{"wait", "unwait"}));
  EXPECT_FALSE(replay.p().Modified());
}

TEST(FilterCore, UndoRecordThatCannotBePushedClearsTheHistory) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  {
    CFlt4Core first(*d.window, d.flow(), 0, &filtertest::TestInvert, true);
    ASSERT_TRUE(first.EventFilter(81));
  }
  ASSERT_EQ(d.undoCount(), 1);
  const uint32_t events = d.events();
  const Cardinal pixel = d.image().getColor(7, 8);
  {
    // The gate makes every push of an undo record fail; the previous gate is returned and put back
    // before the block ends.
    const auto previous = detail::SetUndoListGate([] { return false; });
    CFlt4Core core(*d.window, d.flow(), 0, &filtertest::TestInvert, true);
    ASSERT_TRUE(core.CheckParams());
    // The commit still reports success because the layer was filtered.
    EXPECT_TRUE(core.EventFilter(81));
    EXPECT_EQ(core.BkupTC(), nullptr) << "the core gave its copy up";
    (void)detail::SetUndoListGate(previous);
  }
  // No undo may step back over an event whose record is missing.
  EXPECT_EQ(d.undoCount(), 0);
  // The first filter's record is gone too, so layer undo is not possible at all.
  EXPECT_FALSE(d.p().CanLayerUndo(0));
  // The pixel was read after the first inversion; the second flips its low three bytes again,
  // giving pixel ^ 0x00FFFFFF.
  EXPECT_EQ(d.image().getColor(7, 8), pixel ^ 0x00FFFFFFu) << "the change stays";
  EXPECT_EQ(d.events(), events + 1) << "the event was recorded before the push failed";
  EXPECT_TRUE(d.p().Modified());
}

TEST(FilterCore, FilterOutOfMemoryHalfWayPutsTheLayerBack) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  const filtertest::STileDump before = Tiles(d.image());
  const uint32_t events = d.events();
  CFlt4Core core(*d.window, d.flow(), 0, &filtertest::TestRunsOutHalfWay, true);
  ASSERT_TRUE(core.CheckParams());

  EXPECT_FALSE(core.EventFilter(81));
  EXPECT_TRUE(Tiles(d.image()) == before);
  // The out-of-memory message follows the wait pair, with no merge and no modified mark.
  EXPECT_EQ(d.window->log, (std::vector<std::string>{"wait", "unwait", "out of memory"}));
  EXPECT_EQ(d.events(), events);
  EXPECT_EQ(d.undoCount(), 0);
  // After a failed commit the backup copy stays with the core.
  EXPECT_NE(core.BkupTC(), nullptr);
  EXPECT_FALSE(d.p().Modified());

  d.window->log.clear();
  // A preview fails the same way, restores the layer and logs the same three entries.
  EXPECT_FALSE(core.Updates(nullptr, 0));
  EXPECT_FALSE(core.IsDirty());
  EXPECT_TRUE(Tiles(d.image()) == before);
  EXPECT_EQ(d.window->log, (std::vector<std::string>{"wait", "unwait", "out of memory"}));
}

// A filter that writes part of the layer and then answers false leaves the
// layer as it was, in a preview (not marked dirty, so Cancel would put
// nothing back) and in a commit alike.
TEST(FilterCore, FilterGivingUpHalfWayPutsTheLayerBack) {
  SCoreDocument d;
  ASSERT_TRUE(d.ok());
  const filtertest::STileDump before = Tiles(d.image());
  const uint32_t events = d.events();
  CFlt4Core core(*d.window, d.flow(), 0, &filtertest::TestGivesUpHalfWay, true);
  ASSERT_TRUE(core.CheckParams());

  // The preview fails and leaves the core clean; the commit that follows fails the same way and
  // records nothing.
  EXPECT_FALSE(core.Updates(nullptr, 0));
  EXPECT_FALSE(core.IsDirty());
  EXPECT_TRUE(Tiles(d.image()) == before);
  EXPECT_FALSE(core.EventFilter(81));
  EXPECT_TRUE(Tiles(d.image()) == before);
  EXPECT_EQ(d.events(), events);
  EXPECT_EQ(d.undoCount(), 0);
}

TEST(FilterRecords, InitialisersAndComparisons) {
  sFltObjComplex c{};
  c.resv0 = 7;
  c.resv1 = 9;
  c.data3.all = 5;
  // allLen is count times eachLen; data3 and data are cleared, while resv0 and resv1 keep 7 and 9.
  InitFltObjComplex(c, 1, 108);
  EXPECT_EQ(c.allLen, 108);
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.eachLen, 108);
  EXPECT_EQ(c.data3.all, 0);
  EXPECT_EQ(c.data, nullptr);
  EXPECT_EQ(c.resv0, 7u) << "the reserved words are left";
  EXPECT_EQ(c.resv1, 9u);
  // 1000 x 108 = 108000 does not fit in 16 bits and wraps to 108000 - 65536 = 42464.
  InitFltObjComplex(c, 1000, 108);
  EXPECT_EQ(c.allLen, uint16_t(108000 & 0xFFFF)) << "computed in 16 bits";

  SFltFloor floor;
  floor.sfloor.x = 3;
  floor.sfloor.version = 4;
  floor.stex[1].dpi = 300;
  floor.stex[1].path = u"a.png";
  // Afterwards the floor parameters equal a zeroed block with only maxfar 30 and drawfar 1, and
  // the texture entries lose their dpi, path and tc.
  InitFltFloor(floor);
  SFltFloorParam want{};
  want.maxfar = 30;
  want.drawfar = 1;
  EXPECT_EQ(std::memcmp(&floor.sfloor, &want, sizeof want), 0);
  EXPECT_EQ(floor.stex[1].dpi, 0);
  EXPECT_TRUE(floor.stex[1].path.empty());
  EXPECT_EQ(floor.stex[0].tc, nullptr);

  SFltCustom custom;
  custom.matrix[12] = 4;
  InitFltCustom(custom);
  EXPECT_EQ(custom.matrix[12], 0);
  EXPECT_EQ(custom.scale, 1);
  EXPECT_EQ(custom.offset, 0);

  SFltLight a{};
  // A copy that differs only in resv1 and resv4 still compares equal, while a change of theta does
  // not.
  InitFltLight(a);
  a.posx = 1.5f;
  a.color.all = 0x80FF0000u;
  SFltLight b = a;
  b.resv1 = 1;
  b.resv4 = 4;
  EXPECT_TRUE(SameFltLight(a, b)) << "the reserved words do not count";
  b.theta = 0.25f;
  EXPECT_FALSE(SameFltLight(a, b));

  sFltObj6 s6{};
  InitFltObj6(s6);
  sFltObj6 t6 = s6;
  EXPECT_TRUE(SameFltObj6(s6, t6));
  t6.data5.b3 = 1;
  EXPECT_FALSE(SameFltObj6(s6, t6));

  // Only cnt, isVRAM and mode are checked after clearing.
  SColorMask cm{3, true, 1, 2, 4, 5, 6};
  ClearColorMaskParam(cm);
  EXPECT_EQ(cm.cnt, 0);
  EXPECT_FALSE(cm.isVRAM);
  EXPECT_EQ(cm.mode, 0);
}

}  // namespace
