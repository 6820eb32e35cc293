// The active layer, the selection of layers, the commands on several layers
// and the layer-set events.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "main/events/eventLayerRecords.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/warning.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/support/failingNew.h"

namespace paper_active_test {
namespace {

using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;
using testsupport::Titles;

// The one colour every Paint call in this file fills its box with.
constexpr Cardinal kRed = 0xFFFF0000u;

// The created paper's layer and ACount - 1 more, titled L0, L1, ... bottom
// up; nothing recorded.
void Stack(SEventPaper& f, int32_t ACount) {
  // The created paper already holds layer 0, so the loop starts at 1 and ACount - 1 adds give
  // ACount layers, each put at index i, the current top.
  TPaper& p = f.paper;
  for (int32_t i = 1; i < ACount; ++i)
    ASSERT_TRUE(p.eventLayerAdd(f.Flow(), i, 640, 480, LM_STD, 255, true, false));
  // Captions are set only after every add, when each index is final; Titles reads them bottom up.
  for (int32_t i = 0; i < ACount; ++i)
    f.Layer(i).SetCaption("L" + std::to_string(i));
  (void)p.EventLayerActive(f.Flow(), 0);
}

// Titles shows '<' for a begin marker and 'Set>' for its end marker. After creating the set at 1,
// the end marker 2 is active.
TEST(PaperActive, ActivatingABeginMarkerActivatesItsEndMarkerAlone) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 3);
  ASSERT_TRUE(p.eventLayersetCreate(1, LM_PASSTHROUGH, "Set", false));
  ASSERT_EQ(Titles(p), "L0 | < | Set> | L1 | L2");
  p.selectLayers(0, 4);
  // The selection list puts the active layer 2 first and leaves out the begin marker 1, though
  // selectLayers(0, 4) spans it.
  EXPECT_EQ(p.selectedLayerIndexList(), (std::vector<int32_t>{2, 0, 3, 4}));
  // Activating the begin marker makes its end marker active and drops every other selection.
  EXPECT_TRUE(p.EventLayerActive(f.Flow(), 1));
  EXPECT_EQ(p.ActiveLayer(), 2);
  EXPECT_EQ(p.selectedLayerIndexList(), (std::vector<int32_t>{2}));
  // Indices 5 and -1 lie past either end of the five layers; both are refused and the active layer
  // stays 2.
  EXPECT_FALSE(p.EventLayerActive(f.Flow(), 5));
  EXPECT_FALSE(p.EventLayerActive(f.Flow(), -1));
  EXPECT_EQ(p.ActiveLayer(), 2);
}

// Stack leaves layer 0 active, so the list starts with 0. Selecting 2 twice adds it once, and 7,
// past the three layers, adds nothing.
TEST(PaperActive, SelectionKeepsTheActiveLayerUnlessAllAreDeselected) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 3);
  p.selectLayer(2);
  p.selectLayer(2);
  p.selectLayer(7);
  EXPECT_EQ(p.selectedLayerIndexList(), (std::vector<int32_t>{0, 2}));
  EXPECT_TRUE(p.SelectedMultipleLayers());
  // The active layer cannot be deselected while another is still selected; deselectAllLayers is
  // the only call here that removes it.
  p.deselectLayer(0);
  EXPECT_EQ(p.selectedLayerIndexList(), (std::vector<int32_t>{0, 2}));
  p.deselectLayer(2);
  EXPECT_EQ(p.selectedLayerIndexList(), (std::vector<int32_t>{0}));
  p.deselectAllLayers();
  EXPECT_TRUE(p.selectedLayerIndexList().empty());
  // With nothing selected both queries still answer true.
  EXPECT_TRUE(p.CanSelectedLayersMaskProtect());
  EXPECT_TRUE(p.SelectedLayersIsCliped());
}

// Layers 3 and 6 are clipped before the move. Afterwards L3 sits at index 2 over L1, and L6 at
// index 8 over the end marker; both stay clipped.
TEST(PaperActive, SetFromLayersTwoAndFiveAtTheTopKeepsTheirOrderAndTheirClippedLayers) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 7);
  (void)f.Layer(3).ChangeUnderLyrClip(true);
  ASSERT_TRUE(f.Layer(3).isClipped());
  (void)f.Layer(6).ChangeUnderLyrClip(true);
  ASSERT_TRUE(f.Layer(6).isClipped());
  const SStackPicture before = Picture(p);
  // L2 and L5 leave their places. The five layers left are L0, L1, L3, L4 and L6, and the new set
  // goes in below L6, with its begin marker at 4 and its end marker at 7.
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(6, LM_PASSTHROUGH, "Set", {2, 5}, true));
  EXPECT_EQ(Titles(p), "L0 | L1 | L3 | L4 | < | L2 | L5 | Set> | L6");
  EXPECT_EQ(f.Layer(4).LayerType(), ltSetBegin);
  EXPECT_EQ(f.Layer(7).LayerType(), ltSetEnd);
  EXPECT_TRUE(f.Layer(2).isClipped());
  EXPECT_TRUE(f.Layer(8).isClipped());
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(p), before);
}

// The caption already carries the copy suffix, so the duplicate gets "(2)" appended instead of a
// second suffix. The new end marker 4 becomes active and is paired both ways with begin marker 3.
TEST(PaperActive, DuplicateOfACopyTakesTheNextNumber) {
  SEventPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayersetCreate(1, LM_PASSTHROUGH, "Set - コピー", true));
  ASSERT_TRUE(p.eventLayersetDuplicate(2, true, true));
  EXPECT_EQ(Titles(p), "レイヤー1 | < | Set - コピー> | < | Set - コピー(2)>");
  EXPECT_EQ(p.ActiveLayer(), 4);
  EXPECT_EQ(f.Layer(3).LayerSetPair(), &f.Layer(4));
  EXPECT_EQ(f.Layer(4).LayerSetPair(), &f.Layer(3));
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Titles(p), "レイヤー1 | < | Set - コピー>");
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(Titles(p), "レイヤー1 | < | Set - コピー> | < | Set - コピー(2)>");
}

// A copy of a set brings its members and both markers, not one layer: with
// room for only two of the three it is refused untouched, with room for three
// it fills the stack exactly.
TEST(PaperActive, SetDuplicateNeedsRoomForEveryCopiedLayer) {
  // Before the fill the stack holds four layers: the paper's layer, then the set's begin marker,
  // its member and its end marker.
  SEventPaper f(8, 8);
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, false));
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(2, LM_PASSTHROUGH, "Set", {1}, false));
  ASSERT_EQ(Titles(p), "レイヤー1 | < | レイヤー2 | Set>");
  CLayerMngr& layers = *p.__getLayerMngr();
  // Fillers go straight through the layer manager, so none of them is recorded or shows up in
  // Mark.
  while (layers.getLayerCount() < CLayerMngr::kLayerLimit - 2)
    ASSERT_GE(layers.addLayer(8, 8, LM_STD, false, 255, true), 0);
  // One plain layer still fits, yet the set copy below is refused. Room is counted per copied
  // layer, not per command.
  ASSERT_TRUE(p.CanLayerAdd(-1));
  (void)p.EventLayerActive(f.Flow(), 3);
  const uint32_t from = f.Mark();
  const int32_t undos = f.Undo().getUndoCnt();

  // Three copied layers on kLimit - 2 would give kLimit + 1. The refusal leaves the filler at 4,
  // the active layer, the events and the undo count as they were.
  EXPECT_FALSE(p.eventLayersetDuplicate(3, true, true));
  EXPECT_EQ(p.getLayerCount(), CLayerMngr::kLayerLimit - 2);
  EXPECT_EQ(f.Layer(4).LayerType(), ltRaster);
  EXPECT_EQ(p.ActiveLayer(), 3);
  EXPECT_EQ(f.Mark(), from);
  EXPECT_EQ(f.Undo().getUndoCnt(), undos);

  // With one filler gone, kLimit - 3 + 3 reaches the limit exactly. The copy lands at 4..6 above
  // the set at 1..3, and its end marker 6 becomes active.
  ASSERT_TRUE(layers.deleteLayer(layers.getMaxIndex()));
  ASSERT_TRUE(p.eventLayersetDuplicate(3, true, true));
  EXPECT_EQ(p.getLayerCount(), CLayerMngr::kLayerLimit);
  EXPECT_EQ(f.Layer(4).LayerType(), ltSetBegin);
  EXPECT_EQ(f.Layer(6).LayerSetPair(), &f.Layer(4));
  EXPECT_EQ(p.ActiveLayer(), 6);
  EXPECT_FALSE(p.CanLayerAdd(-1));
}

// A new set adds its two markers at once: one free place is not room for it.
TEST(PaperActive, SetCreateNeedsRoomForBothMarkers) {
  // Both creation paths share the rule; with the list {0}, layer 0 moves into the set, so only the
  // two markers add to the count.
  for (const bool fromSelected : {false, true}) {
    SEventPaper f(8, 8);
    TPaper& p = f.paper;
    CLayerMngr& layers = *p.__getLayerMngr();
    // kLimit - 1 layers leave one free place.
    while (layers.getLayerCount() < CLayerMngr::kLayerLimit - 1)
      ASSERT_GE(layers.addLayer(8, 8, LM_STD, false, 255, true), 0);
    ASSERT_TRUE(p.CanLayerAdd(-1));
    const uint32_t from = f.Mark();
    const auto create = [&] {
      return fromSelected
                 ? p.eventLayersetCreateFromSelectedLayers(1, LM_PASSTHROUGH, "Set", {0}, true)
                 : p.eventLayersetCreate(1, LM_PASSTHROUGH, "Set", true);
    };
    EXPECT_FALSE(create()) << fromSelected;
    EXPECT_EQ(p.getLayerCount(), CLayerMngr::kLayerLimit - 1) << fromSelected;
    EXPECT_EQ(f.Mark(), from) << fromSelected;

    // Deleting the top filler leaves two places, and the two markers then fill the stack exactly.
    ASSERT_TRUE(layers.deleteLayer(layers.getMaxIndex()));
    EXPECT_TRUE(create()) << fromSelected;
    EXPECT_EQ(p.getLayerCount(), CLayerMngr::kLayerLimit) << fromSelected;
  }
}

// An expanded active set takes the new layer inside, just below its end marker. A collapsed one
// gets it above the end marker.
TEST(PaperActive, LayerAddedWhileAnExpandedSetIsActiveGoesInsideIt) {
  struct {
    bool expanded;
    const char* stack;
  } const cases[] = {
      {.expanded = true, .stack = "L0 | < | レイヤー2 | Set>"},
      {.expanded = false, .stack = "L0 | < | Set> | レイヤー2"},
  };
  for (const auto& c : cases) {
    SEventPaper f;
    TPaper& p = f.paper;
    Stack(f, 1);
    ASSERT_TRUE(p.eventLayersetCreate(1, LM_PASSTHROUGH, "Set", true));
    // The expansion is toggled only when it differs from the case, and the assert after it
    // confirms the call reached the wanted state.
    if (c.expanded != f.Layer(2).IsExpand()) p.eventLayersetExpand(2);
    ASSERT_EQ(f.Layer(2).IsExpand(), c.expanded);
    ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true));
    EXPECT_EQ(Titles(p), c.stack) << c.expanded;
  }
}

// The set spans 1..4. Selecting its end marker counts all four layers, so {4} removes 4 of 5. {4,
// 0} would remove all five. {4, 2, 3} still counts four, because the members inside the selected
// set are not counted twice.
TEST(PaperActive, CanLayerDeleteCountsASelectedSetWithBothMarkers) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 3);
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(3, LM_PASSTHROUGH, "Set", {1, 2}, false));
  ASSERT_EQ(Titles(p), "L0 | < | L1 | L2 | Set>");
  struct {
    std::vector<int32_t> selected;
    bool can;
  } const cases[] = {
      {.selected = {4}, .can = true},        // 4 of 5
      {.selected = {4, 0}, .can = false},    // all
      {.selected = {4, 2, 3}, .can = true},  // members counted once
      {.selected = {0, 2, 3}, .can = true}, {.selected = {}, .can = true},
  };
  for (const auto& c : cases) {
    // The hook writes the selection list directly, skipping the rules selectLayer applies, so each
    // case gets exactly its list.
    TPaperTestHooks::SelectedLayers(p) = c.selected;
    EXPECT_EQ(p.CanLayerDelete(), c.can) << ::testing::PrintToString(c.selected);
  }
  TPaperTestHooks::SelectedLayers(p) = {4};
  // The whole stack but one layer is the set; deleting it leaves L0.
  ASSERT_TRUE(p.eventLayersetDelete(4, true));
  EXPECT_EQ(Titles(p), "L0");
}

// The set's only member is the paper's only raster layer. CanLayerDelete still allows the
// selection {1}, but deleting the set would leave no layer, so it is refused and nothing is
// recorded.
TEST(PaperActive, SetDeleteNeverEmptiesTheStack) {
  SEventPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(1, LM_PASSTHROUGH, "Set", {0}, true));
  ASSERT_EQ(Titles(p), "< | レイヤー1 | Set>");
  TPaperTestHooks::SelectedLayers(p) = {1};
  ASSERT_TRUE(p.CanLayerDelete());
  const uint32_t from = f.Mark();
  EXPECT_FALSE(p.eventLayersetDelete(2, true));
  EXPECT_EQ(Titles(p), "< | レイヤー1 | Set>");
  EXPECT_EQ(f.Mark(), from);
}

// Each set event, recorded: one event, one record; undo gives the stack back
// with the same objects, redo the state after.
struct SSetEventCase {
  // Gives the instantiated test its name.
  const char* name;
  // Runs the edit on the prepared paper and returns its result.
  bool (*edit)(TPaper& p);
  // The Titles string expected right after the edit.
  const char* after;
};

class SetEvent : public ::testing::TestWithParam<SSetEventCase> {};

// Painting L1 at index 2 makes the picture depend on pixels as well as order. Undo must bring back
// the same objects with their content, not merely equal captions.
TEST_P(SetEvent, UndoesAndRedoes) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 3);
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(2, LM_PASSTHROUGH, "Set", {1}, false));
  f.Paint(2, sBox{0, 0, 50, 50}, kRed);
  ASSERT_EQ(Titles(p), "L0 | < | L1 | Set> | L2");
  const SStackPicture before = Picture(p);
  const uint32_t from = f.Mark();
  ASSERT_TRUE(GetParam().edit(p));
  EXPECT_EQ(Titles(p), GetParam().after);
  EXPECT_EQ(f.KindsSince(from).size(), 2u);
  EXPECT_EQ(f.Undo().getUndoCnt(), 1);
  const SStackPicture after = Picture(p);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(p), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(Picture(p), after);
}

// Index 3 is the set's end marker in every case. Moving to 5 puts the set on top, moving to 0 puts
// it at the bottom, and a duplicate made with false keeps the caption Set.
INSTANTIATE_TEST_SUITE_P(
    PaperActive, SetEvent,
    ::testing::Values(
        SSetEventCase{"Create",
                      [](TPaper& p) { return p.eventLayersetCreate(4, LM_STD, "New", true); },
                      "L0 | < | L1 | Set> | < | New> | L2"},
        SSetEventCase{"MoveUp", [](TPaper& p) { return p.eventLayersetInsert(3, 5, true); },
                      "L0 | L2 | < | L1 | Set>"},
        SSetEventCase{"MoveDown", [](TPaper& p) { return p.eventLayersetInsert(3, 0, true); },
                      "< | L1 | Set> | L0 | L2"},
        SSetEventCase{"Duplicate",
                      [](TPaper& p) { return p.eventLayersetDuplicate(3, false, true); },
                      "L0 | < | L1 | Set> | < | L1 | Set> | L2"},
        SSetEventCase{"Merge", [](TPaper& p) { return p.eventLayersetMerge(3, 0x60000, true); },
                      "L0 | Set | L2"},
        SSetEventCase{"Delete",
                      [](TPaper& p) {
                        // Only the active layer stays selected, so the delete is decided by the
                        // set alone and not by what an earlier step left selected.
                        p.deselectLayersExceptActive();
                        return p.eventLayersetDelete(3, true);
                      },
                      "L0 | L2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The numbers imply sBox is x, y, width, height. L1 covers x 100..120 and the clipped L2 covers
// 200..250. The pass-through merge widens the update to 250, while a normal set stops at 120.
TEST(PaperActive, MergingAPassThroughSetAlsoRedrawsWhatIsClippedAboveIt) {
  struct {
    TLayerMode mode;
    int32_t right;
  } const cases[] = {{.mode = LM_PASSTHROUGH, .right = 250}, {.mode = LM_STD, .right = 120}};
  for (const auto& c : cases) {
    SEventPaper f;
    TPaper& p = f.paper;
    Stack(f, 3);
    ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(2, c.mode, "Set", {1}, false));
    f.Paint(2, sBox{100, 100, 20, 20}, kRed);
    f.Paint(4, sBox{200, 200, 50, 50}, kRed);
    (void)f.Layer(4).ChangeUnderLyrClip(true);
    ASSERT_TRUE(f.Layer(4).isClipped());
    ASSERT_TRUE(p.eventLayersetMerge(3, 0x60000, true));
    EXPECT_EQ(Titles(p), "L0 | Set | L2");
    EXPECT_EQ(p.LastUpdateRect().x0, 100) << int(c.mode);
    EXPECT_EQ(p.LastUpdateRect().x1, c.right) << int(c.mode);
  }
}

// Only L1 is painted, over x 0..40, so the opacity change updates up to 40. Each command adds one
// pair of entries with the same first kind and a second kind of its own, six in all for three
// commands.
TEST(PaperActive, CommandsOnSeveralLayersUndoAsOneRecord) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 3);
  f.Paint(1, sBox{0, 0, 40, 40}, kRed);
  const SStackPicture before = Picture(p);
  const uint32_t from = f.Mark();
  EXPECT_TRUE(p.EventMultipleLayersOpacity({1, 2}, 90, true));
  EXPECT_EQ(p.LastUpdateRect().x1, 40);
  EXPECT_TRUE(p.EventMultipleLayersMaskProtect({0, 2}, true, true));
  EXPECT_TRUE(p.EventMultipleLayersClipping({2}, true, true));
  EXPECT_EQ(f.KindsSince(from),
            (std::vector<std::string>{"0,8", "4,116", "0,8", "4,117", "0,8", "4,118"}));
  EXPECT_EQ(f.Layer(1).Opacity(), 90);
  EXPECT_TRUE(f.Layer(2).MaskProtected());
  EXPECT_TRUE(f.Layer(2).isClipped());
  // Three undos, one for each command, bring the picture and both flags on layer 2 back.
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(p), before);
  EXPECT_FALSE(f.Layer(2).MaskProtected());
  EXPECT_FALSE(f.Layer(2).isClipped());
}

TEST(PaperActive, OpacityOfEmptyLayersLeavesTheLastUpdateRect) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 3);
  // A known rectangle is planted through the hook. Layers 1 and 2 hold nothing painted, so the
  // unrecorded opacity change must leave all four sides of it alone.
  TPaperTestHooks::LastUpdateRect(p) = sRect{{{1, 2, 3, 4}}};
  EXPECT_TRUE(p.EventMultipleLayersOpacity({1, 2}, 10, false));
  EXPECT_EQ(p.LastUpdateRect().x0, 1);
  EXPECT_EQ(p.LastUpdateRect().y1, 4);
}

// Every layer is first made fully transparent, so only the nested painted squares of 64, 32, 16
// and 8 pixels count. Layer 2 is hidden and layer 3 is clipped to it, so neither can be the
// topmost.
TEST(PaperActive, TopLevelLayerIsTheTopmostPaintedVisibleRasterLayer) {
  SEventPaper f(64, 64);
  TPaper& p = f.paper;
  Stack(f, 4);
  for (int32_t i = 0; i < 4; ++i)
    ASSERT_TRUE(f.Layer(i).Image()->setAlphaAll(0));
  f.Paint(0, sBox{0, 0, 64, 64}, kRed);
  f.Paint(1, sBox{0, 0, 32, 32}, kRed);
  f.Paint(2, sBox{0, 0, 16, 16}, kRed);
  f.Paint(3, sBox{0, 0, 8, 8}, kRed);
  (void)f.Layer(3).ChangeUnderLyrClip(true);
  ASSERT_TRUE(f.Layer(3).isClipped());
  f.Layer(2).SetVisible(false);
  struct {
    int32_t x, y, index;
  } const cases[] = {
      {.x = 4, .y = 4, .index = 1},  // 2 hidden, 3 clipped to it
      {.x = 20, .y = 20, .index = 1},
      {.x = 40, .y = 40, .index = 0},
      {.x = 70, .y = 4, .index = -1},  // outside every layer
  };
  // At (20, 20) only the 32 and 64 squares cover the point. At (40, 40) only the 64 square does.
  // At x 70 the point is past the 64-pixel width, so no layer is found.
  for (const auto& c : cases)
    EXPECT_EQ(p.getTopLevelLayerIndex(c.x, c.y), c.index) << c.x << "," << c.y;
  bool found = false;
  // The point form activates the layer found there and reports it through found. Where no layer is
  // found it returns false and leaves found false.
  EXPECT_TRUE(p.EventLayerActive(40, 40, found));
  EXPECT_TRUE(found);
  EXPECT_EQ(p.ActiveLayer(), 0);
  EXPECT_FALSE(p.EventLayerActive(70, 4, found));
  EXPECT_FALSE(found);
}

TEST(PaperActive, TextLayersAreNeverFoundUnderAPoint) {
  SEventPaper f(64, 64);
  TPaper& p = f.paper;
  // The text layer sits on top at index 1, yet the query skips it and answers 0.
  ASSERT_EQ(p.CreateLayer(1, 64, 64, LM_STD, ltText, 255, true), 1);
  EXPECT_EQ(p.getTopLevelLayerIndex(4, 4), 0);
}

// The nested sets give begin markers 1 and 2 and end markers 3 and 4. Clearing every pair
// reproduces a freshly loaded stack before the pairs are rebuilt.
TEST(PaperActive, PairingAfterLoadingGivesTheBeginMarkerTheEndMarkersAttributes) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 1);
  ASSERT_TRUE(p.eventLayersetCreate(1, LM_STD, "Outer", false));
  ASSERT_TRUE(p.eventLayersetCreate(2, LM_STD, "Inner", false));
  ASSERT_EQ(Titles(p), "L0 | < | < | Inner> | Outer>");
  for (int32_t i = 1; i <= 4; ++i)
    f.Layer(i).SetLayerSetPair(nullptr);
  f.Layer(3).SetOpacity(40);
  f.Layer(3).SetMode(LM_MUL);
  f.Layer(3).SetVisible(false);
  // Pairs are matched innermost first, 2 with 3 and 1 with 4. The opacity, mode and visibility set
  // on end marker 3 are then copied to begin marker 2.
  p.setLayerSetPair();
  EXPECT_EQ(f.Layer(2).LayerSetPair(), &f.Layer(3));
  EXPECT_EQ(f.Layer(1).LayerSetPair(), &f.Layer(4));
  EXPECT_EQ(f.Layer(2).Opacity(), 40);
  EXPECT_EQ(f.Layer(2).Mode(), LM_MUL);
  EXPECT_FALSE(f.Layer(2).Visible());
}

TEST(PaperActive, LockWithoutIndexTogglesTheActiveLayer) {
  SEventPaper f;
  TPaper& p = f.paper;
  // Index -1 means the active layer, and each call flips its lock.
  ASSERT_TRUE(p.eventLayerMaskProtected(-1, -1, true));
  EXPECT_TRUE(f.Layer(0).MaskProtected());
  ASSERT_TRUE(p.eventLayerMaskProtected(-1, -1, true));
  EXPECT_FALSE(f.Layer(0).MaskProtected());
  // Index 3 does not exist on a one-layer paper. The refused call records nothing, so the one undo
  // after it reverts the second toggle and the lock comes back on.
  EXPECT_FALSE(p.eventLayerMaskProtected(3, 1, true));
  ASSERT_TRUE(f.Undo1());
  EXPECT_TRUE(f.Layer(0).MaskProtected());
}

TEST(PaperActive, LayerAddedIntoAnOldGroupTakesItsLevel) {
  SEventPaper f;
  TPaper& p = f.paper;
  Stack(f, 2);
  (void)f.Layer(1).setGroupLevel(1);
  // The layer added at index 1 inherits group level 1 from the layer it joins.
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), 1, 640, 480, LM_STD, 255, true, true));
  EXPECT_EQ(f.Layer(1).getGroupLevel(), 1);
}

// The stack here is begin marker 1, L1 at 2, end marker 3, L2 at 4 and L3 at 5.
TEST(PaperActive, WhereTheSelectionMayBeDropped) {
  SEventPaper f(64, 64);
  TPaper& p = f.paper;
  Stack(f, 4);
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(2, LM_PASSTHROUGH, "Set", {1}, false));
  ASSERT_EQ(Titles(p), "L0 | < | L1 | Set> | L2 | L3");
  struct {
    std::vector<int32_t> selected;
    int32_t active, dst;
    bool can;
  } const cases[] = {
      // Several layers: never into a selected set; at the bottom or the top
      // only onto an unselected layer; elsewhere not between two selected.
      {.selected = {3, 5}, .active = 5, .dst = 2, .can = false},
      {.selected = {3, 5}, .active = 5, .dst = 3, .can = false},
      {.selected = {3, 5}, .active = 5, .dst = 0, .can = true},
      {.selected = {3, 5}, .active = 5, .dst = 5, .can = false},
      {.selected = {3, 5}, .active = 5, .dst = 4, .can = true},
      {.selected = {3, 4}, .active = 4, .dst = 4, .can = false},
      {.selected = {3, 4}, .active = 4, .dst = 5, .can = true},
      {.selected = {0, 4}, .active = 4, .dst = 0, .can = false},
      // The active layer alone: not onto itself or the place above it; a set
      // not into itself.
      {.selected = {4}, .active = 4, .dst = 4, .can = false},
      {.selected = {4}, .active = 4, .dst = 5, .can = false},
      {.selected = {4}, .active = 4, .dst = 3, .can = true},
      {.selected = {3}, .active = 3, .dst = 2, .can = false},
      {.selected = {3}, .active = 3, .dst = 0, .can = true},
  };
  // Activation drops every other selection, as the first test shows, so the selection list is
  // planted only after it.
  for (const auto& c : cases) {
    (void)p.EventLayerActive(f.Flow(), c.active);
    TPaperTestHooks::SelectedLayers(p) = c.selected;
    EXPECT_EQ(p.CanMoveSelectedLayers(c.dst), c.can)
        << ::testing::PrintToString(c.selected) << " to " << c.dst;
  }
}

// The stack is L0, L1, L2, then the set with begin marker 3 and end marker 4. The default caption
// is numbered, so taking it once moves the next one to 2.
TEST(PaperActive, OpacitiesAreSavedAndGivenBackByPosition) {
  SEventPaper f(64, 64);
  TPaper& p = f.paper;
  Stack(f, 3);
  ASSERT_TRUE(p.eventLayersetCreate(3, LM_PASSTHROUGH, p.getLayersetDefaultCaption(), false));
  EXPECT_EQ(f.Layer(4).Caption(), "レイヤーセット1");
  EXPECT_EQ(p.getLayersetDefaultCaption(), "レイヤーセット2");
  f.Layer(1).SetOpacity(10);
  f.Layer(4).SetOpacity(20);
  p.BackupAllLayersOpacity();
  // Opacities are saved per position. Begin marker 3 saves 20, the same as its end marker, and
  // layer 3 gets 20 back after the stack is zeroed.
  EXPECT_EQ(TPaperTestHooks::TemporaryOpacities(p), (std::vector<int32_t>{255, 10, 255, 20, 20}));
  for (int32_t i = 0; i < p.getLayerCount(); ++i)
    f.Layer(i).SetOpacity(0);
  p.RestoreAllLayersOpacity();
  EXPECT_EQ(f.Layer(1).Opacity(), 10);
  EXPECT_EQ(f.Layer(2).Opacity(), 255);
  EXPECT_EQ(f.Layer(3).Opacity(), 20);
  EXPECT_EQ(f.Layer(4).Opacity(), 20);
}

// ---- Failing allocations

// What Picture leaves out: the flags the commands on several layers and the
// dither event change.
std::string Flags(TPaper& p) {
  // One token per layer: lock, clip and dither-enable flags followed by the dither value.
  std::ostringstream s;
  for (int32_t i = 0; i < p.getLayerCount(); ++i) {
    const CLayerData& L = *p.getLayerData(i);
    s << (L.MaskProtected() ? 'L' : '-') << (L.isClipped() ? 'C' : '-')
      << (L.ditherEnable ? 'D' : '-') << int(L.dither) << ' ';
  }
  return s.str();
}

// 64 x 64: "L0 | < | L1 | Set> | L2", L1 and L2 painted, L2 active; the
// history empty.
void SmallStackWithASet(SEventPaper& f) {
  // Both adds are unrecorded, so the fixture starts with an empty history.
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), 1, 64, 64, LM_STD, 255, true, false));
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), 2, 64, 64, LM_STD, 255, true, false));
  for (int32_t i = 0; i < 3; ++i)
    f.Layer(i).SetCaption("L" + std::to_string(i));
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(2, LM_PASSTHROUGH, "Set", {1}, false));
  f.Paint(2, sBox{0, 0, 20, 20}, kRed);
  // L1 moved to index 2 inside the set, so index 4 is now L2, which is also made active.
  f.Paint(4, sBox{10, 10, 30, 30}, kRed);
  (void)p.EventLayerActive(f.Flow(), 4);
  ASSERT_EQ(Titles(p), "L0 | < | L1 | Set> | L2");
}

// Every case takes the record flag, so each edit runs both recorded and unrecorded.
struct SAllocCase {
  const char* name;
  bool (*edit)(TPaper& p, bool ARecord);
};

class LayerEventAllocations : public ::testing::TestWithParam<SAllocCase> {};

// Every allocation of the edit fails in turn (the arguments are made before
// the first failing one). None escapes. An edit that
// changed nothing recorded nothing; an edit that changed the stack left the
// undo history and the recorder in step: both hold the edit, or both were
// cleared. Replaying never touches the history. The sanitizers' leak check
// covers whatever a failure let go.
TEST_P(LayerEventAllocations, NothingEscapesAndTheHistoryStaysInStep) {
  // Each pass first counts the edit's allocations on a fresh paper, then replays it once for every
  // one of them.
  for (const bool record : {true, false}) {
    int64_t total = 0;
    {
      SEventPaper f(64, 64);
      SmallStackWithASet(f);
      // With 0 nothing fails; the scope only counts the allocations the edit makes, and that count
      // bounds the replays below.
      FailingNewScope counting(0);
      ASSERT_TRUE(GetParam().edit(f.paper, record));
      total = counting.count();
    }
    // Replaying some of them needs no memory at all.
    if (record) {
      // A recorded edit must allocate at least once, or the loop below would test nothing.
      ASSERT_GT(total, 0);
    }
    for (int64_t k = 1; k <= total; ++k) {
      SCOPED_TRACE(::testing::Message() << "allocation " << k << ", record " << record);
      // A fresh paper for each k keeps one failed run from leaking its state into the next.
      SEventPaper f(64, 64);
      SmallStackWithASet(f);
      TPaper& p = f.paper;
      const SStackPicture before = Picture(p);
      const std::string flagsBefore = Flags(p);
      const uint32_t from = f.Mark();
      const int32_t events = f.Recorder().getUndoCnt();
      bool done = false;
      // A bad_alloc that reaches the test has escaped the edit; the case is marked failed and the
      // next allocation is tried.
      try {
        FailingNewScope failing(k);
        done = GetParam().edit(p, record);
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "the allocation failure escaped";
        continue;
      }
      // Picture leaves out the flags, so a change is checked in both the picture and the flags.
      const bool changed = Picture(p) != before || Flags(p) != flagsBefore;
      if (!changed) {
        EXPECT_FALSE(done && record) << "a recorded edit that did nothing";
        EXPECT_EQ(f.Mark(), from);
        EXPECT_FALSE(f.Undo().canUndo());
        continue;
      }
      // An unrecorded edit may change the stack but must never add a mark or an undo record.
      if (!record) {
        EXPECT_EQ(f.Mark(), from);
        EXPECT_FALSE(f.Undo().canUndo());
        continue;
      }
      // Clearing keeps the recorder's steps back: it is only asked to step
      // back when the undo manager has a record.
      const bool kept = f.Undo().getUndoCnt() == 1 && f.Recorder().getUndoCnt() == events + 1;
      // Here a cleared history has no undo or redo left, and the recorder has no redo steps and no
      // fewer undo steps than before the edit.
      const bool cleared = !f.Undo().canUndo() && !f.Undo().canRedo() &&
                           f.Recorder().getRedoCnt() == 0 && f.Recorder().getUndoCnt() >= events;
      EXPECT_TRUE(kept || cleared) << "undo " << f.Undo().getUndoCnt() << ", events "
                                   << f.Recorder().getUndoCnt() - events;
      // A kept record must come from an edit that reported success, and undoing it must bring back
      // both the picture and the flags.
      if (kept) {
        EXPECT_TRUE(done);
        ASSERT_TRUE(f.Undo1());
        EXPECT_EQ(Picture(p), before);
        EXPECT_EQ(Flags(p), flagsBefore);
      }
    }
  }
}

// In the small stack, index 3 is the set's end marker and 4 is L2, so the cases act on the set or
// on the plain top layer.
INSTANTIATE_TEST_SUITE_P(
    PaperActive, LayerEventAllocations,
    ::testing::Values(
        SAllocCase{"Create",
                   [](TPaper& p, bool r) { return p.eventLayersetCreate(5, LM_STD, "New", r); }},
        SAllocCase{"CreateFromSelected",
                   [](TPaper& p, bool r) {
                     // The list is static, so it is built on the counting run and never inside a
                     // failing one.
                     static const std::vector<int32_t> kList{0, 4};
                     return p.eventLayersetCreateFromSelectedLayers(5, LM_STD, "New", kList, r);
                   }},
        SAllocCase{"Delete",
                   [](TPaper& p, bool r) {
                     p.deselectLayersExceptActive();
                     return p.eventLayersetDelete(3, r);
                   }},
        SAllocCase{"Move", [](TPaper& p, bool r) { return p.eventLayersetInsert(3, 5, r); }},
        SAllocCase{"Duplicate",
                   [](TPaper& p, bool r) { return p.eventLayersetDuplicate(3, true, r); }},
        SAllocCase{"Merge", [](TPaper& p, bool r) { return p.eventLayersetMerge(3, 0x60000, r); }},
        SAllocCase{"Opacity",
                   [](TPaper& p, bool r) {
                     static const std::vector<int32_t> kList{0, 4};
                     return p.EventMultipleLayersOpacity(kList, 9, r);
                   }},
        SAllocCase{"Lock",
                   [](TPaper& p, bool r) {
                     static const std::vector<int32_t> kList{0, 4};
                     return p.EventMultipleLayersMaskProtect(kList, true, r);
                   }},
        SAllocCase{"Clipping",
                   [](TPaper& p, bool r) {
                     static const std::vector<int32_t> kList{4};
                     return p.EventMultipleLayersClipping(kList, true, r);
                   }},
        SAllocCase{"LayerMove",
                   [](TPaper& p, bool r) { return p.EventLayerInsert(&p.FlowImage(), 4, 0, r); }},
        SAllocCase{"LayerDelete",
                   [](TPaper& p, bool r) { return p.EventLayerDelete(&p.FlowImage(), 4, r); }},
        SAllocCase{"LayerCopy",
                   [](TPaper& p, bool r) { return p.eventLayerCopy(&p.FlowImage(), 4, r); }},
        SAllocCase{"LayerAdd",
                   [](TPaper& p, bool r) { return p.eventLayerAdd(&p.FlowImage(), LM_MUL, r); }},
        SAllocCase{"LayerName",
                   [](TPaper& p, bool r) {
                     // The title is long so that copying it allocates instead of fitting in the
                     // string's own buffer, which gives the failing runs an allocation to hit.
                     static const std::string kName = "A title too long to be kept in place";
                     return p.eventLayerName(&p.FlowImage(), 4, kName, r);
                   }},
        SAllocCase{"LayerLock", [](TPaper& p, bool r) { return p.eventLayerMaskProtected(4, 1, r); }},
        SAllocCase{"LayerProperties",
                   [](TPaper& p, bool r) {
                     // The lambda runs immediately, so the options are built once, on the counting
                     // run, before any allocation fails.
                     static const TLayerOptionValue kOptions = [] {
                       TLayerOptionValue v;
                       v.Name = u"A title too long to be kept in place";
                       v.LayerMode = uint8_t(LM_MUL);
                       v.Opaque = 99;
                       return v;
                     }();
                     // The mask applies only the name, mode and opacity fields from the options.
                     return p.eventLayerProperty(4, kOptions,
                                                 TPaper::kLayerPropertyName |
                                                     TPaper::kLayerPropertyMode |
                                                     TPaper::kLayerPropertyOpacity,
                                                 r);
                   }},
        SAllocCase{"Visible", [](TPaper& p, bool r) { return p.EventLayerVisible(4, false, r); }},
        SAllocCase{"Trans", [](TPaper& p, bool r) { return p.EventLayerTrans(4, 77, r); }},
        SAllocCase{"Mode", [](TPaper& p, bool r) { return p.EventLayerMode(4, LM_MUL, r); }},
        SAllocCase{"Dither", [](TPaper& p, bool r) { return p.eventLayerDither(4, true, 40, r); }},
        SAllocCase{"ClipOne", [](TPaper& p, bool r) { return p.eventLayerClipping(4, r); }},
        SAllocCase{"VisOnly", [](TPaper& p, bool r) { return p.eventLayerVisOnly(4, r); }},
        SAllocCase{"VisAll", [](TPaper& p, bool r) { return p.eventLayerVisAll(4, false, r); }},
        SAllocCase{"VisFlip", [](TPaper& p, bool r) { return p.eventLayerVisFlip(4, r); }},
        SAllocCase{"Clear",
                   [](TPaper& p, bool r) { return p.EventLayerClear(p.FlowImage(), 4, r); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paper_active_test
