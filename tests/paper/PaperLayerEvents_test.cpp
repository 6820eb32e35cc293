// The recorded operations on one layer: add, delete, copy, move, rename,
// transparency lock and layer properties, end to end with undo and redo.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "main/events/eventLayerRecords.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/layerMode.h"
#include "main/raster/warning.h"
#include "support/tiles.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/support/failingNew.h"

namespace paper_layer_events_test {
namespace {

using testsupport::Packets;
using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;
using testsupport::Titles;

// Warning text the failure tests look for among collected messages: a failed recorded edit must
// show it, a failed replayed edit must not.
constexpr const char* kMsgLayerMemoryShort = "メモリ不足により正常に実行できませんでした";
// Distinct opaque colours, so the pixels of each step differ and the stack snapshots can tell the
// steps apart.
constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;
constexpr Cardinal kGreen = 0xFF00FF00u;

// Only name, blend mode and opacity are set; every other field keeps its default, so callers set
// Crop, X or Y themselves. The mode is narrowed to uint8_t to fit the field.
TLayerOptionValue Options(std::u16string AName, TLayerMode AMode, uint8_t AOpacity) {
  TLayerOptionValue v;
  v.Name = std::move(AName);
  v.LayerMode = uint8_t(AMode);
  v.Opaque = AOpacity;
  return v;
}

// The same stack without what only one document has: layer objects and IDs.
SStackPicture WithoutIdentity(SStackPicture APicture) {
  // Two documents built separately get their own layer objects and IDs, so these two fields are
  // cleared before comparing what is left of their stacks.
  for (auto& l : APicture.layers) {
    l.object = nullptr;
    l.uniqueID = 0;
  }
  return APicture;
}

// The document the end-to-end sequence starts from: the created layer
// painted red and a painted multiply layer above it, active; nothing recorded.
void PrepareSequence(SEventPaper& f) {
  // Layer 0 gets pixels before the multiply layer is added, and the add passes false, so it is not
  // recorded and the undo list stays empty.
  f.Paint(0, sBox{10, 10, 100, 50}, kRed);
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_MUL, false));
  f.Paint(1, sBox{200, 150, 120, 90}, kGreen);
}

// The six edits of the end-to-end test, recorded or replayed; AAfterEach
// runs after each. The added layer is painted so that undo and redo have
// pixels to give back.
void EditSequence(SEventPaper& f, bool ARecord, const std::function<void()>& AAfterEach) {
  // Each edit passes ARecord, so the same calls either record events and undo records or only
  // change the stack.
  TPaper& p = f.paper;
  // The new layer goes on top of the two prepared layers, at index 2, which the next five edits
  // address.
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, ARecord));
  f.Paint(2, sBox{50, 20, 100, 100}, kBlue);
  AAfterEach();
  ASSERT_TRUE(p.eventLayerName(f.Flow(), 2, "Ink", ARecord));
  AAfterEach();
  ASSERT_TRUE(p.EventLayerTrans(2, 128, ARecord));
  AAfterEach();
  ASSERT_TRUE(p.EventLayerVisible(2, false, ARecord));
  AAfterEach();
  // Layer 2 stays active and layer 1 joins the selection. The list puts the active layer first,
  // and the set is built from exactly that list.
  p.selectLayer(1);
  ASSERT_EQ(p.selectedLayerIndexList(), (std::vector<int32_t>{2, 1}));
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(3, LM_PASSTHROUGH, "Set",
                                                      p.selectedLayerIndexList(), ARecord));
  // The set now wraps layers 1 and 2 and takes its own entries in the title list, so its last
  // entry is at index 4.
  ASSERT_EQ(Titles(p), "レイヤー1 | < | レイヤー2 | Ink | Set>");
  AAfterEach();
  // Only the active entry stays selected before the set at index 4 is deleted; deleting it removes
  // its members as well, leaving the first layer alone.
  p.deselectLayersExceptActive();
  ASSERT_TRUE(p.eventLayersetDelete(4, ARecord));
  ASSERT_EQ(Titles(p), "レイヤー1");
  AAfterEach();
}

TEST(PaperLayerEvents, RecordedEditsUndoToTheOriginalStackAndRedoAgain) {
  SEventPaper f;
  TPaper& p = f.paper;
  PrepareSequence(f);
  // PrepareSequence recorded nothing, so the undo counts checked below start from zero.
  ASSERT_FALSE(f.Undo().canUndo());
  const SStackPicture original = Picture(p);
  // Mark is the recorder's position; KindsSince and Packets read only the events written after it.
  const uint32_t from = f.Mark();
  // The recorder may already hold events from setup, so later checks compare the change in its
  // count with the undo list's count.
  const int32_t eventsBefore = f.Recorder().getUndoCnt();

  // Each edit is one event and one undo record.
  std::vector<SStackPicture> steps{original};
  // After the n-th edit the undo list holds n records and the recorder n more undoable events.
  // Example: after the first edit steps has 2 entries, so both counts must be 1.
  EditSequence(f, true, [&] {
    steps.push_back(Picture(p));
    EXPECT_EQ(f.Undo().getUndoCnt(), int32_t(steps.size()) - 1);
    EXPECT_EQ(f.Recorder().getUndoCnt() - eventsBefore, f.Undo().getUndoCnt());
  });
  // The original plus one snapshot after each of the six edits.
  ASSERT_EQ(steps.size(), 7u);

  // Each event after the target state it depends on.
  const std::vector<std::string> expected = {"0,8",   "4,0",   // add
                                             "0,8",   "4,26",  // rename
                                             "0,8",   "4,17",  // opacity
                                             "0,8",   "4,18",  // hidden
                                             "0,8",   "7,16",  // set from the selected layers
                                             "0,8",   "7,3"};  // set deleted
  EXPECT_EQ(f.KindsSince(from), expected);

  // Undo walks back from step 6 to step 0, one record at a time. After each undo the stack must
  // equal the snapshot taken before that edit, and the recorder's undo and redo counts must move
  // with the undo list.
  for (size_t k = steps.size() - 1; k > 0; --k) {
    ASSERT_TRUE(f.Undo1()) << "undo to step " << k - 1;
    EXPECT_EQ(Picture(p), steps[k - 1]) << "after undo to step " << k - 1;
    EXPECT_EQ(f.Recorder().getUndoCnt() - eventsBefore, f.Undo().getUndoCnt());
    EXPECT_EQ(f.Recorder().getRedoCnt(), f.Undo().getRedoCnt());
  }
  EXPECT_EQ(Picture(p), original);
  EXPECT_FALSE(f.Undo().canUndo());
  // Six edits were undone, so six redo records must be waiting.
  EXPECT_EQ(f.Undo().getRedoCnt(), 6);
  // Redo replays the edits forward; each step must match the snapshot taken when the edit was
  // first made.
  for (size_t k = 1; k < steps.size(); ++k) {
    ASSERT_TRUE(f.Redo1()) << "redo to step " << k;
    EXPECT_EQ(Picture(p), steps[k]) << "after redo to step " << k;
    EXPECT_EQ(f.Recorder().getUndoCnt() - eventsBefore, f.Undo().getUndoCnt());
    EXPECT_EQ(f.Recorder().getRedoCnt(), f.Undo().getRedoCnt());
  }
  EXPECT_FALSE(f.Undo().canRedo());
}

TEST(PaperLayerEvents, ReplayedEditsGiveTheSameStackAndRecordNothing) {
  SEventPaper recorded;
  PrepareSequence(recorded);
  EditSequence(recorded, true, [] {});
  SEventPaper replayed;
  PrepareSequence(replayed);
  const uint32_t from = replayed.Mark();
  // Replaying passes false, so the same edits change the stack without writing events or undo
  // records.
  EditSequence(replayed, false, [] {});
  // Identity is dropped because each document created its own layer objects and IDs.
  EXPECT_EQ(WithoutIdentity(Picture(replayed.paper)), WithoutIdentity(Picture(recorded.paper)));
  // An unchanged mark shows the replay wrote no events.
  EXPECT_EQ(replayed.Mark(), from);
  EXPECT_FALSE(replayed.Undo().canUndo());
}
}  // namespace

namespace {

// Each packet since AFrom becomes "kind: hex", so a test can compare the exact bytes written.
// Expected strings pass through Norm before they are compared.
std::vector<std::string> HexSince(SEventPaper& f, uint32_t AFrom) {
  std::vector<std::string> out;
  for (const auto& pkt : Packets(f.Recorder(), AFrom, f.Mark()))
    out.push_back(pkt.kind + ": " + pkt.hex);
  return out;
}

using testsupport::Norm;

TEST(PaperLayerEvents, AddedLayerPacketFollowsTheLayerWithTheStatesFromBefore) {
  SEventPaper f;
  const uint32_t from = f.Mark();
  // The fresh document has one layer; the add puts layer 1 above it.
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, true));
  // The target state still names layer 0, the active layer when the edit
  // began, though the packet is written once layer 1 exists.
  EXPECT_EQ(HexSince(f, from),
            (std::vector<std::string>{"0,8: " + Norm("00 08 00 00 00 00"),
                                      "4,0: " + Norm("04 00 01 00 80 02 00 00 E0 01 00 00 03 FF "
                                                     "01 00")}));
  // The added layer becomes active and is the only selected layer.
  EXPECT_EQ(f.paper.ActiveLayer(), 1);
  EXPECT_EQ(f.paper.selectedLayerIndexList(), (std::vector<int32_t>{1}));
}

TEST(PaperLayerEvents, PropertiesWriteOnePacketWithoutStatesAndUndoRestoresThem) {
  SEventPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true));
  // The pointer is kept to show that a property edit changes the layer in place instead of
  // replacing it.
  const CLayerData* layer = &f.Layer(1);
  const uint32_t from = f.Mark();
  // One call with a mask naming three properties must give one packet and one undo record; the
  // single kind "4,160" shows no target-state packet comes first.
  ASSERT_TRUE(p.eventLayerProperty(
      1, Options(u"Ink", LM_MUL, 128),
      TPaper::kLayerPropertyName | TPaper::kLayerPropertyMode | TPaper::kLayerPropertyOpacity,
      true));
  EXPECT_EQ(HexSince(f, from),
            (std::vector<std::string>{"4,160: " + Norm("04 A0 01 00 07 00 00 00 80 00 00 00 00 "
                                                       "00 00 00 00 00 00 00 08 00 00 00 49 00 "
                                                       "6E 00 6B 00 00 00")}));
  EXPECT_EQ(&f.Layer(1), layer);
  EXPECT_EQ(layer->Caption(), "Ink");
  EXPECT_EQ(layer->Mode(), LM_MUL);
  EXPECT_EQ(layer->Opacity(), 128);
  ASSERT_TRUE(f.Undo1());
  // Undo restores the values eventLayerAdd gave the layer: the default caption, standard mode and
  // full opacity.
  EXPECT_EQ(layer->Caption(), "レイヤー2");
  EXPECT_EQ(layer->Mode(), LM_STD);
  EXPECT_EQ(layer->Opacity(), 255);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(layer->Caption(), "Ink");
  EXPECT_EQ(layer->Mode(), LM_MUL);
  EXPECT_EQ(layer->Opacity(), 128);
}

TEST(PaperLayerEvents, CropReplacesALargeLayerAndUndoPutsTheOriginalBack) {
  SEventPaper f;
  TPaper& p = f.paper;
  // The layer is 800 by 600, larger than the default 640 by 480 paper that the crop trims it to.
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), 1, 800, 600, LM_STD, 255, true, true));
  // The box runs from 600,400 to 750,550, past the paper edge; point 620,460 lies inside both the
  // box and the cropped area, so its colour must survive the crop.
  f.Paint(1, sBox{600, 400, 150, 150}, kBlue);
  CLayerData* original = &f.Layer(1);
  const SStackPicture before = Picture(p);
  TLayerOptionValue crop = Options(u"", LM_STD, 255);
  crop.Crop = true;
  ASSERT_TRUE(p.eventLayerProperty(1, crop, TPaper::kLayerPropertyCrop, true));
  CLayerData& cropped = f.Layer(1);
  // Cropping puts a new layer object in the stack instead of resizing the old one.
  EXPECT_NE(&cropped, original);
  EXPECT_EQ(cropped.Image()->Width(), 640);
  EXPECT_EQ(cropped.Image()->Height(), 480);
  EXPECT_EQ(cropped.Image()->getColor(620, 460), kBlue);
  const SStackPicture after = Picture(p);
  ASSERT_TRUE(f.Undo1());
  // Undo puts back the very object that was replaced, not a copy of it.
  EXPECT_EQ(&f.Layer(1), original);
  EXPECT_EQ(Picture(p), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(Picture(p), after);
}

TEST(PaperLayerEvents, PropertyMoveGrowsTheLayerAndUndoGivesTheOldOneBack) {
  SEventPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true));
  f.Paint(1, sBox{0, 0, 640, 480}, kRed);
  // The move state is checked on the full red layer before the property move.
  EXPECT_EQ(p.calcLayerMoveState(f.Layer(1), 10, 10), 3);
  CLayerData* original = &f.Layer(1);
  const SStackPicture before = Picture(p);
  TLayerOptionValue move = Options(u"Moved", LM_MUL, 10);
  // Moving by -10,-20 pushes pixels past the top-left corner, and the layer grows to keep them:
  // 640 + 10 = 650 wide and 480 + 20 = 500 high.
  move.X = -10;
  move.Y = -20;
  ASSERT_TRUE(p.eventLayerProperty(
      1, move, TPaper::kLayerPropertyPosition | TPaper::kLayerPropertyName, true));
  EXPECT_EQ(f.Layer(1).Caption(), "Moved");
  EXPECT_EQ(f.Layer(1).Image()->Width(), 650);
  EXPECT_EQ(f.Layer(1).Image()->Height(), 500);
  const SStackPicture after = Picture(p);
  ASSERT_TRUE(f.Undo1());
  // As with crop, undo returns the original layer object.
  EXPECT_EQ(&f.Layer(1), original);
  EXPECT_EQ(Picture(p), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(Picture(p), after);
}

TEST(PaperLayerEvents, DeletingAGroupHeadLiftsItsMembersAndUndoPutsItBack) {
  SEventPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true));
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true));
  (void)f.Layer(1).setGroupLevel(1);
  (void)f.Layer(2).setGroupLevel(1);
  CLayerData* head = &f.Layer(0);
  const SStackPicture before = Picture(p);
  // doLayerDelete is called directly; removing the head leaves two layers, and both drop to level
  // 0.
  ASSERT_TRUE(p.doLayerDelete(f.Flow(), 0, true));
  ASSERT_EQ(p.getLayerCount(), 2);
  EXPECT_EQ(f.Layer(0).getGroupLevel(), 0);
  EXPECT_EQ(f.Layer(1).getGroupLevel(), 0);
  ASSERT_TRUE(f.Undo1());
  // Undo returns the same head object and gives both members their level back.
  EXPECT_EQ(&f.Layer(0), head);
  EXPECT_EQ(f.Layer(1).getGroupLevel(), 1);
  EXPECT_EQ(f.Layer(2).getGroupLevel(), 1);
  EXPECT_EQ(Picture(p), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(p.getLayerCount(), 2);
  EXPECT_EQ(f.Layer(1).getGroupLevel(), 0);
}

TEST(PaperLayerEvents, DeleteCopyAndMoveUndoAndRedo) {
  SEventPaper f;
  TPaper& p = f.paper;
  f.Paint(0, sBox{0, 0, 64, 64}, kRed);
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true));
  f.Paint(1, sBox{32, 32, 64, 64}, kBlue);
  std::vector<SStackPicture> steps{Picture(p)};
  const uint32_t from = f.Mark();
  // The copy of layer 1 goes directly above it, with the same title, and becomes active.
  ASSERT_TRUE(p.eventLayerCopy(f.Flow(), 1, true));
  EXPECT_EQ(Titles(p), "レイヤー1 | レイヤー2 | レイヤー2");
  EXPECT_EQ(p.ActiveLayer(), 2);
  steps.push_back(Picture(p));
  // The copy moves from index 2 to the bottom, and the active index follows it to 0.
  ASSERT_TRUE(p.EventLayerInsert(f.Flow(), 2, 0, true));
  EXPECT_EQ(Titles(p), "レイヤー2 | レイヤー1 | レイヤー2");
  EXPECT_EQ(p.ActiveLayer(), 0);
  steps.push_back(Picture(p));
  // After the move, index 1 holds the original first layer, and that is the one deleted.
  ASSERT_TRUE(p.EventLayerDelete(f.Flow(), 1, true));
  EXPECT_EQ(Titles(p), "レイヤー2 | レイヤー2");
  // The deleted layer was the opaque first layer.
  EXPECT_EQ(p.LastUpdateRect().x1, 640);
  EXPECT_EQ(p.LastUpdateRect().y1, 480);
  steps.push_back(Picture(p));
  // Each of the three edits writes two events, as in the end-to-end test.
  EXPECT_EQ(f.KindsSince(from),
            (std::vector<std::string>{"0,8", "4,3", "0,8", "4,4", "0,8", "4,1"}));
  for (size_t k = steps.size() - 1; k > 0; --k) {
    ASSERT_TRUE(f.Undo1());
    EXPECT_EQ(Picture(p), steps[k - 1]) << k;
  }
  for (size_t k = 1; k < steps.size(); ++k) {
    ASSERT_TRUE(f.Redo1());
    EXPECT_EQ(Picture(p), steps[k]) << k;
  }
}

// With nothing selected the selection count allows any delete; the last
// layer must still stay, recorded or replayed.
TEST(PaperLayerEvents, TheLastLayerIsNeverDeleted) {
  // The check runs once recorded and once replayed, each time on a fresh one-layer document.
  for (const bool record : {true, false}) {
    SEventPaper f;
    TPaper& p = f.paper;
    // With nothing selected the selection count cannot be what stops the delete.
    p.deselectAllLayers();
    const SStackPicture before = Picture(p);
    const uint32_t from = f.Mark();
    // Both the public entry and doLayerDelete must refuse, leaving the layer, the stack and the
    // recorder untouched.
    EXPECT_FALSE(p.EventLayerDelete(f.Flow(), 0, record)) << record;
    EXPECT_FALSE(p.doLayerDelete(f.Flow(), 0, record)) << record;
    EXPECT_EQ(p.getLayerCount(), 1) << record;
    EXPECT_EQ(Picture(p), before) << record;
    EXPECT_TRUE(f.KindsSince(from).empty()) << record;
  }
}

TEST(PaperLayerEvents, ALayerAddedWithAColourIsFilledTitledAndUndone) {
  SEventPaper f;
  TPaper& p = f.paper;
  const SStackPicture before = Picture(p);
  const uint32_t from = f.Mark();
  // The new layer at index 1 is 640 by 480 with opacity 200, filled with the given colour and
  // named "Wash"; the last argument records it.
  ASSERT_TRUE(p.eventLayerAddEx(f.Flow(), 1, 640, 480, LM_STD, 200, 0x80102030u, "Wash", true,
                                true));
  EXPECT_EQ(f.KindsSince(from), (std::vector<std::string>{"0,8", "4,14"}));
  EXPECT_EQ(Titles(p), "レイヤー1 | Wash");
  EXPECT_EQ(p.ActiveLayer(), 1);
  EXPECT_EQ(f.Layer(1).Opacity(), 200);
  // Opposite corners are checked to show the fill covers the whole layer.
  EXPECT_EQ(f.Layer(1).Image()->getColor(0, 0), 0x80102030u);
  EXPECT_EQ(f.Layer(1).Image()->getColor(639, 479), 0x80102030u);
  // The update rectangle reaches the far corner of the 640 by 480 layer.
  EXPECT_EQ(p.LastUpdateRect().x1, 640);
  EXPECT_EQ(p.LastUpdateRect().y1, 480);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(p), before);
}

TEST(PaperLayerEvents, AtTheOldestLevelAnAddedLayerIsOpaqueInItsNeutralColour) {
  SEventPaper f(64, 64);
  TPaper& p = f.paper;
  // The test hook sets the document to the oldest paint level before any layer is added.
  TPaperTestHooks::ActPaintLevel(p) = PAINT_LEVEL_Qr1;
  // Both the current add (unrecorded) and the old-style add must fill the new layer at this level.
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, false));
  ASSERT_TRUE(p.orgEventLayerAdd(f.Flow(), LM_MUL));
  for (const int32_t i : {1, 2}) {
    // The expected pixel is the mode's back colour with its top byte set to FF, that is fully
    // opaque.
    const Cardinal neutral = GetLayerModeBackColor(f.Layer(i).Mode()) | 0xFF000000u;
    EXPECT_EQ(f.Layer(i).Image()->getColor(0, 0), neutral) << i;
    EXPECT_EQ(f.Layer(i).Image()->getColor(63, 63), neutral) << i;
  }
  // The update covers the whole 64-pixel-wide paper because the new layers are opaque.
  EXPECT_EQ(p.LastUpdateRect().x1, 64);
}

// The layer commands of version 1.1 records: on top of the stack, never
// recorded; the copy takes the active layer whatever index it is given.
TEST(PaperLayerEvents, OldLayerCommandsWorkOnTheTopAndRecordNothing) {
  SEventPaper f;
  TPaper& p = f.paper;
  f.Paint(0, sBox{0, 0, 30, 30}, kRed);
  const uint32_t from = f.Mark();
  // The layer goes on top in multiply mode; at the default paint level its pixel over the red box
  // has alpha 0, so the new layer is transparent.
  ASSERT_TRUE(p.orgEventLayerAdd(f.Flow(), LM_MUL));
  EXPECT_EQ(Titles(p), "レイヤー1 | レイヤー2");
  EXPECT_EQ(f.Layer(1).Mode(), LM_MUL);
  EXPECT_EQ(f.Layer(1).Image()->getColor(5, 5) >> 24, 0u);
  (void)p.EventLayerActive(f.Flow(), 0);
  ASSERT_TRUE(p.orgEventLayerCopy(f.Flow(), 1));
  EXPECT_EQ(Titles(p), "レイヤー1 | レイヤー2 | レイヤー1");
  EXPECT_EQ(p.ActiveLayer(), 2);
  EXPECT_EQ(f.Layer(2).Image()->getColor(5, 5), kRed);
  EXPECT_EQ(p.LastUpdateRect().x1, 640);  // the copy of the opaque first layer
  // Index 1 is the multiply layer, so only the first layer and its copy remain.
  ASSERT_TRUE(p.orgEventLayerDelete(f.Flow(), 1));
  EXPECT_EQ(Titles(p), "レイヤー1 | レイヤー1");
  // None of the old commands wrote an event or an undo record.
  EXPECT_EQ(f.Mark(), from);
  EXPECT_FALSE(f.Undo().canUndo());
}

// ---- Failures

// Both undo lists are empty and the recorder has nothing to redo; a recorded
// edit afterwards undoes in step with its event.
void ExpectHistoryCleared(SEventPaper& f) {
  EXPECT_FALSE(f.Undo().canUndo());
  EXPECT_FALSE(f.Undo().canRedo());
  EXPECT_EQ(f.Recorder().getRedoCnt(), 0);
  // A new recorded rename is undone and redone to show the undo list and the recorder are paired
  // again.
  const int32_t events = f.Recorder().getUndoCnt();
  ASSERT_TRUE(f.paper.eventLayerName(f.Flow(), 0, "Again", true));
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.Recorder().getUndoCnt(), events);
  // Only the inequality is checked, since the caption before the rename depends on the caller.
  EXPECT_EQ(f.Layer(0).Caption() == "Again", false);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(f.Layer(0).Caption(), "Again");
}

// name gives the instantiated test its name; edit runs one operation, recorded or replayed by its
// flag, and returns its result.
struct SFailureCase {
  const char* name;
  bool (*edit)(SEventPaper& f, bool ARecord);
};

class LayerThatCannotBeMade : public ::testing::TestWithParam<SFailureCase> {};

// Every allocation of the edit fails in turn. Wherever the edit answers
// false, the layer could not be made: the stack is as it was and nothing is
// recorded; recording, the warning is shown and the history cleared;
// replaying, the document says nothing. No allocation failure escapes.
TEST_P(LayerThatCannotBeMade, RecordsNothingWarnsAndClearsTheHistory) {
  // The base layer is painted and renamed with recording on, so there is history that a failure
  // must clear.
  const auto prepare = [](SEventPaper& f) {
    f.Paint(0, sBox{0, 0, 40, 40}, kRed);
    ASSERT_TRUE(f.paper.eventLayerName(f.Flow(), 0, "Base", true));
  };
  for (const bool record : {true, false}) {
    // The first pass fails nothing and must succeed; its count gives how many allocations the edit
    // makes, each of which is then failed in turn.
    int64_t total = 0;
    {
      SEventPaper f(64, 64);
      prepare(f);
      FailingNewScope counting(0);
      ASSERT_TRUE(GetParam().edit(f, record));
      total = counting.count();
    }
    int32_t failures = 0;
    for (int64_t k = 1; k <= total; ++k) {
      // Each attempt uses a fresh document, so one failure cannot affect the next.
      SEventPaper f(64, 64);
      prepare(f);
      const SStackPicture before = Picture(f.paper);
      const uint32_t from = f.Mark();
      WarningCollector warnings;
      bool done = true;
      try {
        FailingNewScope failing(k);
        done = GetParam().edit(f, record);
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "allocation " << k << " escaped, record " << record;
        // An escaped bad_alloc is reported, and the state checks for that attempt are skipped.
        continue;
      }
      // Not every failed allocation makes the edit fail; edits that still succeed are not checked
      // further.
      if (done) continue;
      ++failures;
      SCOPED_TRACE(::testing::Message() << "allocation " << k << ", record " << record);
      EXPECT_EQ(Picture(f.paper), before);
      EXPECT_EQ(f.Mark(), from);
      const auto& m = warnings.messages();
      const bool warned = std::find(m.begin(), m.end(), kMsgLayerMemoryShort) != m.end();
      // The warning must appear when recording and must not appear when replaying.
      EXPECT_EQ(warned, record);
      if (record) ExpectHistoryCleared(f);
    }
    // At least one failed allocation must make the edit fail, or the loop checked nothing.
    EXPECT_GT(failures, 0) << "record " << record;
  }
}

// Add, AddEx and Copy each run through the failure loop; the last lambda turns each case's name
// into the test name.
INSTANTIATE_TEST_SUITE_P(
    PaperLayerEvents, LayerThatCannotBeMade,
    ::testing::Values(
        SFailureCase{"Add", [](SEventPaper& f,
                               bool r) { return f.paper.eventLayerAdd(f.Flow(), LM_STD, r); }},
        SFailureCase{"AddEx",
                     [](SEventPaper& f, bool r) {
                       return f.paper.eventLayerAddEx(f.Flow(), 1, 640, 480, LM_STD, 255,
                                                      0xFF00FF00u, "Green", true, r);
                     }},
        SFailureCase{
            "Copy", [](SEventPaper& f, bool r) { return f.paper.eventLayerCopy(f.Flow(), 0, r); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaperLayerEvents, CopyWhosePixelsCannotBeCopiedLeavesNoHalfLayer) {
  SEventPaper f;
  TPaper& p = f.paper;
  f.Paint(0, sBox{0, 0, 100, 100}, kRed);
  const SStackPicture before = Picture(p);
  const uint32_t from = f.Mark();
  WarningCollector warnings;
  {
    // Within this scope tile memory cannot be had, so the copy's pixels cannot be copied.
    testsupport::NoTileMemory noTiles;
    EXPECT_FALSE(p.eventLayerCopy(f.Flow(), 0, true));
  }
  EXPECT_EQ(Picture(p), before);
  EXPECT_EQ(f.Mark(), from);
  // The memory warning must be the last message shown.
  EXPECT_EQ(warnings.messages().back(), kMsgLayerMemoryShort);
}

TEST(PaperLayerEvents, RefusedMovesRecordNothingSilently) {
  SEventPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true));
  // A set is created at index 2, above the two layers.
  ASSERT_TRUE(p.eventLayersetCreate(2, LM_PASSTHROUGH, "Set", true));
  const SStackPicture before = Picture(p);
  const uint32_t from = f.Mark();
  WarningCollector warnings;
  struct {
    int32_t src, dst;
  } const cases[] = {{1, 1}, {-1, 0}, {0, 4}, {4, 0}, {2, 0}, {3, 0}};
  for (const auto& c : cases)
    EXPECT_FALSE(p.EventLayerInsert(f.Flow(), c.src, c.dst, true)) << c.src << " -> " << c.dst;
  EXPECT_EQ(Picture(p), before);
  EXPECT_EQ(f.Mark(), from);
  EXPECT_TRUE(warnings.messages().empty());
}

TEST(PaperLayerEvents, FailedUndoPushAfterASetEventClearsTheHistoryAndKeepsTheChange) {
  SEventPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerName(f.Flow(), 0, "Base", true));
  // The gate is swapped for one that always refuses, so the undo push after the edit fails; the
  // previous gate is restored right after.
  const auto previous = detail::SetUndoListGate([] { return false; });
  const bool made = p.eventLayersetCreate(1, LM_PASSTHROUGH, "Set", true);
  detail::SetUndoListGate(previous);
  // Set creation reports false, yet the set stays in the stack and the history is cleared.
  EXPECT_FALSE(made);
  EXPECT_EQ(Titles(p), "Base | < | Set>");
  ExpectHistoryCleared(f);
}

TEST(PaperLayerEvents, FailedUndoPushAfterALayersCommandClearsTheHistoryAndKeepsTheChange) {
  SEventPaper f;
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true));
  const auto previous = detail::SetUndoListGate([] { return false; });
  // Unlike set creation, the multi-layer opacity command still returns true when its undo push
  // fails, and both layers keep opacity 50.
  EXPECT_TRUE(p.EventMultipleLayersOpacity({0, 1}, 50, true));
  detail::SetUndoListGate(previous);
  EXPECT_EQ(f.Layer(0).Opacity(), 50);
  EXPECT_EQ(f.Layer(1).Opacity(), 50);
  ExpectHistoryCleared(f);
}

TEST(PaperLayerEvents, FullStackRefusesAMove) {
  SEventPaper f(8, 8);
  TPaper& p = f.paper;
  CLayerMngr& layers = *p.__getLayerMngr();
  // The stack is filled through the layer manager directly, writing no events, until it can take
  // no more.
  while (layers.canAddLayer())
    ASSERT_GE(layers.addLayer(8, 8, LM_STD, false, 255, true), 0);
  ASSERT_EQ(p.getLayerCount(), CLayerMngr::kLayerLimit);
  EXPECT_FALSE(p.CanLayerAdd(-1));
  const uint32_t from = f.Mark();
  // On a full stack both a move and an add are refused, writing nothing and keeping the layer
  // count at the limit.
  EXPECT_FALSE(p.EventLayerInsert(f.Flow(), 1, 0, true));
  EXPECT_FALSE(p.eventLayerAdd(f.Flow(), LM_STD, true));
  EXPECT_EQ(f.Mark(), from);
  EXPECT_EQ(p.getLayerCount(), CLayerMngr::kLayerLimit);
}

}  // namespace
}  // namespace paper_layer_events_test
