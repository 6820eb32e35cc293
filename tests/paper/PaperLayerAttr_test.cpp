// The recorded layer attribute events: the packet and the undo record each
// writes, the change, undo and redo, the same change without the record flag,
// the refusals that change and record nothing, and the history kept in step
// with the recording when the undo record cannot be stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "support/boxes.h"
#include "support/eventPackets.h"
#include "support/tiles.h"
#include "tests/support/failingNew.h"

namespace paper_layer_attr_test {
namespace {

using testsupport::Norm;
using testsupport::Packets;
using testsupport::RectText;
using testsupport::SPacketDump;

// Tests for the paper's recorded layer attribute events: opacity, mode, visibility, clipping,
// dither, cutting outside, clipping groups, several-layer visibility and clearing. The
// PaperLayerAttr fixture builds a 64 x 64 document, AddRaster and AddSet build its stack, Mark and
// NewPackets slice the recorder's stream around the call under test, and Undo and Redo drive the
// document's own undo handlers. Parameterised suites run one body over several events. NoUndoRoom
// swaps the undo list gate for one that refuses growth. EventInStep replays each event under that
// gate and under each failing allocation, and ExpectHistoryInStep checks that the recording and
// the undo history still agree.
constexpr int32_t kSide = 64;
constexpr Cardinal kRed = 0xFFFF0000u;
// Becomes the layer's dither state in AddRaster, so it shows up in the dither packet as 78 56 34
// 12, the bytes of 0x12345678 lowest first.
constexpr uint32_t kSeed = 0x12345678u;

// Refuses every growth of an undo list while it exists.
class NoUndoRoom {
 public:
  // Installs a gate that answers false and keeps the gate it replaced. The record flag paths then
  // find no room for their undo record while the guard is in scope.
  NoUndoRoom() : previous_(detail::SetUndoListGate([] { return false; })) {}
  // Puts the saved gate back, so later tests in the same process get the normal undo list again.
  ~NoUndoRoom() { detail::SetUndoListGate(previous_); }
  // Copying is deleted so that exactly one destructor restores the saved gate.
  NoUndoRoom(const NoUndoRoom&) = delete;
  NoUndoRoom& operator=(const NoUndoRoom&) = delete;

 private:
  detail::fptrUndoListGate previous_;
};

// A 64 x 64 document with the managers its construction gives it: masks,
// undo with the document's handlers, the recorder recording, rulers.
class PaperLayerAttr : public ::testing::Test {
 protected:
  PaperLayerAttr() {
    // Every test counts packets and undo records from this start, so undo must be enabled and the
    // recorder must be recording before anything else runs.
    EXPECT_TRUE(papersupport::MakeBarePaper(paper, kSide, kSide));
    EXPECT_TRUE(paper.isUndoEnable());
    EXPECT_TRUE(paper.__getEventMngr()->isRecording());
  }

  CLayerMngr& Layers() { return *paper.__getLayerMngr(); }
  CLayerData& Layer(int32_t i) { return *paper.getLayerData(i); }
  CEventMngr& Recorder() { return *paper.__getEventMngr(); }
  // The number of records in the undo manager. The tests compare it with 0 or with one more than
  // before to tell whether an event left a record.
  int32_t UndoCount() { return paper.__getUndoMngr()->getUndoCnt(); }

  // A raster layer of w x h at index whose paper origin lies at viewPos,
  // its paper box (x, y, 8, 8) painted red.
  int32_t AddRaster(int32_t index, int32_t x, int32_t y, int32_t w = kSide, int32_t h = kSide,
                    TPoint viewPos = {0, 0}) {
    // Opacity 255 and LM_STD here are what the single-value packets and the refusal tests take as
    // the starting state of layer 1.
    const int32_t at = Layers().insertLayer(index, w, h, LM_STD, ltRaster, false, 255, true);
    EXPECT_GE(at, 0);
    CLayerData& layer = Layer(at);
    layer.viewPos = viewPos;
    // The view size is the paper size whatever w and h are, so a 96 x 80 layer is larger than the
    // paper it shows.
    layer.viewSize = sSize{kSide, kSide};
    layer.setDitherState(kSeed);
    for (int32_t j = 0; j < 8; ++j)
      for (int32_t i = 0; i < 8; ++i)
        layer.Image()->setPixel(x + i + viewPos.x, y + j + viewPos.y, kRed);
    // Refreshes the layer's mipmap caches after the direct setPixel writes above.
    layer.updateMipmapCaches();
    return at;
  }
  // A set around nothing at index; the end marker's index.
  int32_t AddSet(int32_t index, const std::string& title) {
    // Inserting at 0 puts the begin marker at 0 and the end marker at 1, so the returned end index
    // is also where a first member is inserted.
    return Layers().InsertLayerSet(index, LM_STD, title, true);
  }
  std::string Visibility() {
    std::string s;
    // One character per layer, in index order from 0. For example "000100" means only index 3 is
    // shown.
    for (const auto& layer : Layers())
      s += layer->Visible() ? '1' : '0';
    return s;
  }

  bool Undo() {
    TRect rect{};
    udUpdateType type = 0;
    // The rect and update type the undo writes are discarded; tests read LastUpdateRect instead.
    return paper.eventLayerUndo(paper.FlowImage(), paper.ActiveLayer(), rect, type);
  }
  bool Redo() {
    TRect rect{};
    udUpdateType type = 0;
    return paper.eventLayerRedo(paper.FlowImage(), paper.ActiveLayer(), rect, type);
  }

  // The packets written since the last call.
  std::vector<SPacketDump> NewPackets() {
    // Reads from mark_ to the current length and then moves mark_ forward, so two calls never
    // return the same packet.
    const uint32_t now = Recorder().getCurLength();
    std::vector<SPacketDump> p = Packets(Recorder(), mark_, now);
    mark_ = now;
    return p;
  }
  // Called just before the event under test, so packets written while the stack was built are not
  // read.
  void Mark() { mark_ = Recorder().getCurLength(); }

  TPaper paper;

 private:
  uint32_t mark_ = 0;
};

// ---------------------------------------------------------------------------
// One attribute of one layer

struct SValueCase {
  const char* name;
  // Makes the change; its bool argument is the record flag passed to the event.
  std::function<bool(TPaper&, bool)> change;
  // Reads the changed attribute as an integer so that every case can be compared the same way.
  std::function<int32_t(const CLayerData&)> read;
  int32_t before;
  int32_t after;
  // The event packet; layer 1 is a visible LM_STD layer at opacity 255.
  const char* kind;
  // The full packet bytes; " | " only groups fields for reading and is normalised away by Norm.
  // The first two body bytes are the layer index, 01 00.
  const char* hex;
};

class ValueEvents : public PaperLayerAttr, public ::testing::WithParamInterface<SValueCase> {};

TEST_P(ValueEvents, RecordedWritesItsPacketAndOneRecordThatUndoAndRedoFollow) {
  const SValueCase& c = GetParam();
  // Layer 0 is painted at (0, 0) and layer 1 at (8, 8), so a change to layer 1 is seen only in
  // 8..16 on each axis.
  AddRaster(0, 0, 0);
  AddRaster(1, 8, 8);
  // Layer 1 is made active so that Undo and Redo, which pass the active layer, act on the changed
  // layer.
  Layers().setCurIndex(1);
  ASSERT_EQ(c.read(Layer(1)), c.before);
  Mark();
  ASSERT_TRUE(c.change(paper, true));
  EXPECT_EQ(c.read(Layer(1)), c.after);
  const std::vector<SPacketDump> pkts = NewPackets();
  // Several packets may follow the mark; the event's own packet is the last one.
  ASSERT_FALSE(pkts.empty());
  EXPECT_EQ(pkts.back().kind, c.kind);
  EXPECT_EQ(pkts.back().hex, Norm(c.hex));
  // Exactly one record: undo takes back the whole event in one step.
  EXPECT_EQ(UndoCount(), 1);
  // The layer's used pixels are what changes on the paper.
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(8,8,16,16)");

  // Undo must restore the before value, and redo must bring back the after value, so the record
  // carries both values.
  ASSERT_TRUE(Undo());
  EXPECT_EQ(c.read(Layer(1)), c.before);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(c.read(Layer(1)), c.after);
}

TEST_P(ValueEvents, WithoutTheFlagTheSameChangeLeavesNoPacketAndNoRecord) {
  const SValueCase& c = GetParam();
  AddRaster(0, 0, 0);
  AddRaster(1, 8, 8);
  Mark();
  // The value changes exactly as in the recorded form, so the flag chooses only whether a packet
  // and a record are written.
  ASSERT_TRUE(c.change(paper, false));
  EXPECT_EQ(c.read(Layer(1)), c.after);
  EXPECT_TRUE(NewPackets().empty());
  // With the flag off there is no undo record for this change.
  EXPECT_EQ(UndoCount(), 0);
}

// The name lambda turns each case's name into the test's suffix, for example
// Events/ValueEvents.Clipping.
INSTANTIATE_TEST_SUITE_P(
    Events, ValueEvents,
    ::testing::Values(
        SValueCase{.name = "Clipping",
                   .change = [](TPaper& p, bool r) { return p.eventLayerClipping(1, r); },
                   .read = [](const CLayerData& L) { return int32_t(L.isClipped()); },
                   .before = 0,
                   .after = 1,
                   .kind = "4,52",
                   .hex = "04 34 | 01 00 03 FF 05 00"},
        SValueCase{.name = "Visible",
                   .change = [](TPaper& p, bool r) { return p.EventLayerVisible(1, false, r); },
                   .read = [](const CLayerData& L) { return int32_t(L.Visible()); },
                   .before = 1,
                   .after = 0,
                   .kind = "4,18",
                   .hex = "04 12 | 01 00 03 FF 00 00"},
        SValueCase{.name = "Opacity",
                   .change = [](TPaper& p, bool r) { return p.EventLayerTrans(1, 0x40, r); },
                   .read = [](const CLayerData& L) { return int32_t(L.Opacity()); },
                   .before = 255,
                   .after = 0x40,
                   .kind = "4,17",
                   .hex = "04 11 | 01 00 03 40 01 00"},
        SValueCase{.name = "Mode",
                   .change = [](TPaper& p, bool r) { return p.EventLayerMode(1, LM_SCR, r); },
                   .read = [](const CLayerData& L) { return int32_t(L.Mode()); },
                   .before = LM_STD,
                   .after = LM_SCR,
                   .kind = "4,16",
                   .hex = "04 10 | 01 00 04 FF 01 00"},
        SValueCase{
            .name = "Dither",
            .change = [](TPaper& p, bool r) { return p.eventLayerDither(1, true, 0x80, r); },
            .read = [](const CLayerData& L) { return int32_t(L.ditherEnable) << 8 | L.dither; },
            .before = 255,
            .after = 0x180,
            .kind = "4,21",
            .hex = "04 15 | 01 00 03 FF 11 00 | 80 00 | 78 56 34 12 | 00 00 00 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SRefusalCase {
  const char* name;
  std::function<bool(TPaper&)> change;
  // The value the event must return. A refusal is not always false: VisibleSame answers true yet
  // records nothing.
  bool result;
};

class Refusals : public PaperLayerAttr, public ::testing::WithParamInterface<SRefusalCase> {};

TEST_P(Refusals, AnIndexOutsideTheStackOrTheSameValueChangesAndRecordsNothing) {
  AddRaster(0, 0, 0);
  AddRaster(1, 8, 8);
  Layer(1).ChangeUnderLyrClip(true);
  Layers().setCurIndex(1);
  std::vector<uint8_t> before;
  // The visibility flags of every layer, taken before and after the call to prove that no layer's
  // visibility moved.
  ASSERT_TRUE(paper.GetVisibleBackup(before));
  const int32_t opacity = Layer(1).Opacity();
  Mark();
  // Whatever the event answers, every later check requires that the document, the recording and
  // the history are untouched.
  EXPECT_EQ(GetParam().change(paper), GetParam().result);
  EXPECT_TRUE(NewPackets().empty());
  EXPECT_EQ(UndoCount(), 0);
  std::vector<uint8_t> after;
  ASSERT_TRUE(paper.GetVisibleBackup(after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(Layer(1).Opacity(), opacity);
  EXPECT_EQ(Layer(1).Mode(), LM_STD);
  EXPECT_TRUE(Layer(1).isClipped());
  EXPECT_EQ(paper.getLayerCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Events, Refusals,
    ::testing::Values(
        SRefusalCase{.name = "VisibleBelow",
                     .change = [](TPaper& p) { return p.EventLayerVisible(-1, false, true); },
                     .result = false},
        SRefusalCase{.name = "VisibleAbove",
                     .change = [](TPaper& p) { return p.EventLayerVisible(2, false, true); },
                     .result = false},
        // The same visibility is no failure.
        SRefusalCase{.name = "VisibleSame",
                     .change = [](TPaper& p) { return p.EventLayerVisible(1, true, true); },
                     .result = true},
        SRefusalCase{.name = "OpacitySame",
                     .change = [](TPaper& p) { return p.EventLayerTrans(1, 255, true); },
                     .result = false},
        SRefusalCase{.name = "OpacityAbove",
                     .change = [](TPaper& p) { return p.EventLayerTrans(2, 1, true); },
                     .result = false},
        SRefusalCase{.name = "ModeSame",
                     .change = [](TPaper& p) { return p.EventLayerMode(1, LM_STD, true); },
                     .result = false},
        SRefusalCase{.name = "ModeBelow",
                     .change = [](TPaper& p) { return p.EventLayerMode(-1, LM_SCR, true); },
                     .result = false},
        SRefusalCase{.name = "ClippingBelow",
                     .change = [](TPaper& p) { return p.eventLayerClipping(-1, true); },
                     .result = false},
        SRefusalCase{.name = "DitherAbove",
                     .change = [](TPaper& p) { return p.eventLayerDither(2, true, 1, true); },
                     .result = false},
        SRefusalCase{.name = "ShowAllWhenAllAreShown",
                     .change = [](TPaper& p) { return p.eventLayerVisAll(1, true, true); },
                     .result = false},
        SRefusalCase{.name = "VisOnlyBelow",
                     .change = [](TPaper& p) { return p.eventLayerVisOnly(-1, true); },
                     .result = false},
        SRefusalCase{.name = "FlipAbove",
                     .change = [](TPaper& p) { return p.eventLayerVisFlip(2, true); },
                     .result = false},
        SRefusalCase{.name = "ReleaseBelow",
                     .change = [](TPaper& p) { return p.eventReleaseClippingGroup(-1, true); },
                     .result = false},
        SRefusalCase{.name = "BindAbove",
                     .change = [](TPaper& p) { return p.eventBindClippingGroupEx(2, 0, true); },
                     .result = false},
        SRefusalCase{
            .name = "SeveralWithNoneChanging",
            .change =
                [](TPaper& p) {
                  // The backup matches the current state, and flags {1, 1} ask that both visible
                  // layers be shown, so no layer would change.
                  std::vector<uint8_t> backup;
                  (void)p.GetVisibleBackup(backup);
                  const uint8_t flags[] = {1, 1};
                  return p.EventLayersVisible(true, flags, backup, true);
                },
            .result = false},
        SRefusalCase{.name = "CutOutsideOfAPaperSizedLayer",
                     .change =
                         [](TPaper& p) {
                           // Both forms must refuse on a paper-sized layer: the second runs only
                           // when the first answers false, and a true from either fails the case.
                           return p.eventLayerCutOutside(p.FlowImage(), 1, true) ||
                                  p.eventLayerCutOutsideEx(p.FlowImage(), 1, true);
                         },
                     .result = false}),
    [](const auto& info) { return std::string(info.param.name); });

// Valid indices run from 0 to the layer count minus one; both ends and one step past each end are
// checked.
TEST_F(PaperLayerAttr, AnIndexIsValidFromZeroToTheHighestIndex) {
  AddRaster(0, 0, 0);
  AddRaster(1, 0, 0);
  EXPECT_FALSE(paper.isIndexValid(-1));
  EXPECT_TRUE(paper.isIndexValid(0));
  EXPECT_TRUE(paper.isIndexValid(1));
  EXPECT_FALSE(paper.isIndexValid(2));
}

// Unlike opacity and mode, dither with its current values still writes a packet and an undo
// record.
TEST_F(PaperLayerAttr, DitherIsRecordedEvenWhenNothingChanges) {
  AddRaster(0, 0, 0);
  Layer(0).ditherEnable = true;
  Layer(0).dither = 0x20;
  Mark();
  ASSERT_TRUE(paper.eventLayerDither(0, true, 0x20, true));
  EXPECT_EQ(NewPackets().back().kind, "4,21");
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(PaperLayerAttr, TheOpacityOfAGroupHeadRedrawsItsGroupAndKeepsTheMemberCount) {
  AddRaster(0, 0, 0);
  AddRaster(1, 16, 16);
  AddRaster(2, 40, 40);
  // Layers 1 and 2 at group level 1 form layer 0's group, so an opacity change of layer 0 redraws
  // all three squares.
  Layer(1).setGroupLevel(1);
  Layer(2).setGroupLevel(1);
  ASSERT_TRUE(paper.EventLayerTrans(0, 100, true));
  // The union of the squares at 0..8, 16..24 and 40..48 on each axis gives (0,0,48,48).
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(0,0,48,48)");
  CUndoData* top = nullptr;
  ASSERT_TRUE(paper.__getUndoMngr()->getTopUndo(top));
  EXPECT_EQ(top->cmdName, udcnValueLayerGroupTrans);
  // The group record keeps the member count: two layers at level 1.
  EXPECT_EQ(top->dataVal2.all, 2);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Layer(0).Opacity(), 255);
}

TEST_F(PaperLayerAttr, SetLayerTransPreviewsWithoutRecording) {
  AddRaster(0, 0, 0);
  Mark();
  EXPECT_TRUE(paper.SetLayerTrans(0, 7));
  EXPECT_EQ(Layer(0).Opacity(), 7);
  // Only index 0 exists, so index 1 is refused; neither call records anything.
  EXPECT_FALSE(paper.SetLayerTrans(1, 7));
  EXPECT_TRUE(NewPackets().empty());
  EXPECT_EQ(UndoCount(), 0);
}

// ---------------------------------------------------------------------------
// Blend mode of a set and the layers clipped onto it

TEST_F(PaperLayerAttr, ASetTurningPassThroughAlsoRedrawsWhatIsClippedOntoIt) {
  // The set is inserted first, so its begin marker is 0 and its end marker is 1.
  const int32_t end = AddSet(0, "S");  // begin 0, end 1
  ASSERT_EQ(end, 1);
  AddRaster(1, 0, 0);  // member at 1, end at 2
  // Index 3 is just above the set's end marker at 2, so this layer is clipped onto the set.
  const int32_t clipped = AddRaster(3, 40, 40);
  Layer(clipped).ChangeUnderLyrClip(true);
  AddRaster(4, 56, 56);  // not clipped: the walk stops below it

  // Index 2 is the end marker. The redraw covers the member square 0..8 and the clipped square
  // 40..48, giving (0,0,48,48); the unclipped square at 56 is left out.
  ASSERT_TRUE(paper.EventLayerMode(2, LM_PASSTHROUGH, true));
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(0,0,48,48)");
  EXPECT_EQ(Layer(0).Mode(), LM_PASSTHROUGH);  // the begin marker follows

  // Another mode change that keeps the set a clip base redraws the set alone.
  ASSERT_TRUE(paper.EventLayerMode(2, LM_STD, true));
  ASSERT_TRUE(paper.EventLayerMode(2, LM_SCR, true));
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(0,0,8,8)");
}

// ---------------------------------------------------------------------------
// Cutting outside the paper

// A 96 x 80 layer whose paper origin is (16, 8) in it.
struct SLargeLayer {
  // With AddRaster's painting at (4, 4), the red square lies at image (20..27, 12..19) of the 96 x
  // 80 layer.
  static constexpr TPoint kViewPos{16, 8};
};

TEST_F(PaperLayerAttr, CuttingOutsideLeavesAPaperSizedLayerAndUndoRestoresTheOriginal) {
  AddRaster(0, 0, 0);
  AddRaster(1, 4, 4, 96, 80, SLargeLayer::kViewPos);
  Layers().setCurIndex(1);
  CLayerData* original = &Layer(1);
  // The colour at paper (4, 4) before the cut, compared after the cut at image (4, 4) of the new
  // 64 x 64 layer.
  const Cardinal seen = original->Image()->getColor(4 + 16, 4 + 8);
  Mark();
  ASSERT_TRUE(paper.eventLayerCutOutsideEx(paper.FlowImage(), 1, true));
  const std::vector<SPacketDump> pkts = NewPackets();
  ASSERT_FALSE(pkts.empty());
  EXPECT_EQ(pkts.back().kind, "4,142");
  // Kind 0x8E is 142. The body starts with the layer index, 01 00.
  EXPECT_EQ(pkts.back().hex, Norm("04 8E | 01 00 01 00"));
  EXPECT_EQ(UndoCount(), 1);

  CLayerData& cut = Layer(1);
  // The cut builds a new layer object rather than resizing the old one in place.
  EXPECT_NE(&cut, original);
  EXPECT_EQ(cut.Image()->Width(), kSide);
  EXPECT_EQ(cut.Image()->Height(), kSide);
  EXPECT_EQ(cut.viewPos.x, 0);
  EXPECT_EQ(cut.viewPos.y, 0);
  EXPECT_EQ(cut.Image()->getColor(4, 4), seen);
  EXPECT_FALSE(cut.hasExtendSize());

  ASSERT_TRUE(Undo());
  // Undo puts the very same object back, not a copy, so the record holds the original layer.
  EXPECT_EQ(&Layer(1), original);
  EXPECT_TRUE(Layer(1).hasExtendSize());
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Layer(1).Image()->Width(), kSide);
}

TEST_F(PaperLayerAttr, TheFirstFormOfCuttingOutsideReplacesTheLayerLikewise) {
  AddRaster(0, 4, 4, 96, 80, SLargeLayer::kViewPos);
  CLayerData* original = &Layer(0);
  Mark();
  ASSERT_TRUE(paper.eventLayerCutOutside(paper.FlowImage(), 0, true));
  const std::vector<SPacketDump> pkts = NewPackets();
  // The first form writes kind 0x08 with layer index 0.
  EXPECT_EQ(pkts.back().hex, Norm("04 08 | 00 00 00 00"));
  EXPECT_EQ(Layer(0).Image()->Width(), kSide);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(&Layer(0), original);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Layer(0).Image()->Height(), kSide);
}

TEST_F(PaperLayerAttr, ACutOutsideWhoseCropGivesNoCopyAnswersFalseAndRecordsNothing) {
  AddRaster(0, 4, 4, 96, 80, SLargeLayer::kViewPos);
  CLayerData* original = &Layer(0);
  Mark();
  {
    // Inside this scope tile memory is refused, so the crop cannot make its copy.
    testsupport::NoTileMemory noMemory;
    EXPECT_FALSE(paper.eventLayerCutOutsideEx(paper.FlowImage(), 0, true));
  }
  EXPECT_EQ(&Layer(0), original);
  // The original layer stays in place and is still larger than the paper; the failed cut wrote no
  // packet and no record.
  EXPECT_TRUE(original->hasExtendSize());
  EXPECT_TRUE(NewPackets().empty());
  EXPECT_EQ(UndoCount(), 0);
}

TEST_F(PaperLayerAttr, CuttingOutsideASetCropsEachMemberLargerThanThePaper) {
  const int32_t end = AddSet(0, "S");
  // Inserting at the end marker's index 1 puts this member at 1 and moves the end marker to 2.
  AddRaster(end, 0, 0);                                  // 1, paper-sized
  // Inserting at 2 puts the larger member at 2 and moves the end marker to 3.
  AddRaster(end + 1, 4, 4, 96, 80, SLargeLayer::kViewPos);  // 2, larger
  // Index 3 is the set's end marker, so the cut targets the whole set.
  Layers().setCurIndex(3);
  CLayerData* plain = &Layer(1);
  CLayerData* large = &Layer(2);
  ASSERT_TRUE(paper.ActiveLayerHasExtendSize());
  Mark();
  ASSERT_TRUE(paper.eventLayerCutOutsideEx(paper.FlowImage(), 3, true));
  EXPECT_EQ(NewPackets().back().hex, Norm("04 8E | 03 00 03 00"));
  // The paper-sized member keeps its own object; only members larger than the paper are replaced.
  EXPECT_EQ(&Layer(1), plain);
  EXPECT_NE(&Layer(2), large);
  EXPECT_EQ(Layer(2).Image()->Width(), kSide);
  EXPECT_FALSE(paper.ActiveLayerHasExtendSize());
  ASSERT_TRUE(Undo());
  EXPECT_EQ(&Layer(2), large);
  EXPECT_EQ(&Layer(1), plain);
}

// The layer is already replaced when the record is refused: the history is
// cleared rather than left out of step with the document.
TEST_F(PaperLayerAttr, ARefusedRecordAfterACutOutsideClearsTheHistory) {
  AddRaster(0, 4, 4, 96, 80, SLargeLayer::kViewPos);
  ASSERT_TRUE(paper.EventLayerTrans(0, 10, true));
  {
    NoUndoRoom noRoom;
    // With no room for the record the cut still answers true and the layer is already replaced.
    ASSERT_TRUE(paper.eventLayerCutOutsideEx(paper.FlowImage(), 0, true));
  }
  EXPECT_EQ(Layer(0).Image()->Width(), kSide);
  EXPECT_EQ(UndoCount(), 0);
  // Nothing is left to undo, so the document cannot be stepped back past the cut.
  EXPECT_FALSE(Undo());
}

// ---------------------------------------------------------------------------
// Clipping groups

TEST_F(PaperLayerAttr, ReleasingAClippingGroupUnclipsItsMembersAndUndoClipsThemAgain) {
  AddRaster(0, 0, 0);
  AddRaster(1, 8, 8);
  AddRaster(2, 16, 16);
  AddRaster(3, 40, 40);
  // Layers 1 and 2 are clipped onto base 0, forming one group.
  Layer(1).ChangeUnderLyrClip(true);
  Layer(2).ChangeUnderLyrClip(true);
  Mark();
  // Index 2 is a member, yet the whole group is released, layer 1 included.
  ASSERT_TRUE(paper.eventReleaseClippingGroup(2, true));
  // Index 2, two members, four layers.
  EXPECT_EQ(NewPackets().back().hex, Norm("04 36 | 02 00 02 00 04 00 00 00 00 00 00 00"));
  EXPECT_FALSE(Layer(1).isClipped());
  EXPECT_FALSE(Layer(2).isClipped());
  // The base and both members redraw: squares at 0..8, 8..16 and 16..24 give (0,0,24,24).
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(0,0,24,24)");
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(Layer(1).isClipped());
  EXPECT_TRUE(Layer(2).isClipped());
  ASSERT_TRUE(Redo());
  EXPECT_FALSE(Layer(2).isClipped());
}

TEST_F(PaperLayerAttr, ReleasingAClippedBottomLayerClearsItsOwnFlag) {
  AddRaster(0, 0, 0);
  AddRaster(1, 8, 8);
  Layer(0).ChangeUnderLyrClip(true);
  // Releasing at a clipped layer with no layer below clears that layer's own flag.
  ASSERT_TRUE(paper.eventReleaseClippingGroup(0, true));
  EXPECT_FALSE(Layer(0).isClipped());
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(Layer(0).isClipped());
  // Nothing clipped: nothing to release.
  Layer(0).ChangeUnderLyrClip(false);
  Mark();
  // Index 1 is not clipped and no layer above it is clipped onto it, so there is nothing to
  // release.
  EXPECT_FALSE(paper.eventReleaseClippingGroup(1, true));
  EXPECT_TRUE(NewPackets().empty());
}

struct SBindCase {
  const char* name;
  // True runs eventBindClippingGroupEx and false runs eventBindClippingGroup.
  bool newForm;
  const char* hex;
};

class BoundClippingGroup : public PaperLayerAttr,
                           public ::testing::WithParamInterface<SBindCase> {};

TEST_P(BoundClippingGroup, MergesIntoTheBaseAndUndoPutsTheSameLayersBack) {
  AddRaster(0, 0, 0);
  AddRaster(1, 8, 8);
  AddRaster(2, 8, 8);
  AddRaster(3, 40, 40);
  // Layer 2 clipped onto layer 1; both were painted at (8, 8).
  Layer(2).ChangeUnderLyrClip(true);
  // A different colour at (9, 9) shows which layer's pixels reach the base after the merge.
  Layer(2).Image()->setPixel(9, 9, 0xFF0000FFu);
  // The object pointers in stack order, compared after undo to prove that the same objects come
  // back, not copies.
  std::vector<const CLayerData*> before;
  for (const auto& layer : Layers())
    before.push_back(layer.get());
  Mark();
  // The 0x60000 passed here reappears in the ByVersion packet as 00 00 06 00, lowest byte first.
  ASSERT_TRUE(GetParam().newForm ? paper.eventBindClippingGroupEx(2, 0x60000, true)
                                 : paper.eventBindClippingGroup(2, true));
  EXPECT_EQ(NewPackets().back().hex, Norm(GetParam().hex));
  EXPECT_EQ(UndoCount(), 1);
  ASSERT_EQ(paper.getLayerCount(), 3);
  // Four layers become three, and the base at 1 becomes the active layer.
  EXPECT_EQ(paper.ActiveLayer(), 1);
  // The member's colour is merged into the base at (9, 9).
  EXPECT_EQ(Layer(1).Image()->getColor(9, 9), 0xFF0000FFu);
  // The former layer 3 moves down to index 2.
  EXPECT_EQ(&Layer(2), before[3]);

  ASSERT_TRUE(Undo());
  std::vector<const CLayerData*> after;
  for (const auto& layer : Layers())
    after.push_back(layer.get());
  EXPECT_EQ(after, before);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(paper.getLayerCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BoundClippingGroup,
    ::testing::Values(
        SBindCase{.name = "Old",
                  .newForm = false,
                  .hex = "04 37 | 02 00 01 00 04 00 00 00 00 00 00 00"},
        SBindCase{.name = "ByVersion",
                  .newForm = true,
                  .hex = "04 56 | 02 00 01 00 00 00 06 00 00 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

// The old form merges plain layers only: taking a set's end marker out with
// its clipped layers would leave the begin marker and the members behind.
TEST_F(PaperLayerAttr, TheOldMergeRefusesASetAsBaseAndTheNewOneReplacesTheWholeSet) {
  // Begin marker 0 and end marker 1 before the member is added.
  const int32_t end = AddSet(0, "S");
  AddRaster(end, 0, 0);  // member 1, end 2
  // Index 3 is just above the end marker at 2, so the clipped layer's base is the set.
  const int32_t clipped = AddRaster(3, 0, 0);
  Layer(clipped).ChangeUnderLyrClip(true);
  Mark();
  // The old form refuses a set base: nothing is recorded and all four layers stay.
  EXPECT_FALSE(paper.eventBindClippingGroup(clipped, true));
  EXPECT_TRUE(NewPackets().empty());
  EXPECT_EQ(paper.getLayerCount(), 4);

  ASSERT_TRUE(paper.eventBindClippingGroupEx(clipped, 0x60000, true));
  // The new form replaces the begin marker, the member, the end marker and the clipped layer with
  // one raster layer.
  ASSERT_EQ(paper.getLayerCount(), 1);
  EXPECT_EQ(Layer(0).LayerType(), ltRaster);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(paper.getLayerCount(), 4);
  // Undo brings back the set with its begin marker at 0 and the clipped layer at 3.
  EXPECT_EQ(Layer(0).LayerType(), ltSetBegin);
  EXPECT_TRUE(Layer(3).isClipped());
}

TEST_F(PaperLayerAttr, AGroupWithoutMembersIsNotMerged) {
  AddRaster(0, 0, 0);
  AddRaster(1, 8, 8);
  Mark();
  // Layer 1 has no layer clipped onto it, so both forms refuse and the count stays at 2.
  EXPECT_FALSE(paper.eventBindClippingGroup(1, true));
  EXPECT_FALSE(paper.eventBindClippingGroupEx(1, 0x60000, true));
  EXPECT_TRUE(NewPackets().empty());
  EXPECT_EQ(paper.getLayerCount(), 2);
}

// ---------------------------------------------------------------------------
// Visibility of many layers

// A, {S B C }, D: indices A 0, begin 1, B 2, C 3, end 4, D 5.
class VisibilityOfSets : public PaperLayerAttr {
 protected:
  void SetUp() override {
    AddRaster(0, 0, 0);
    // Inserting the set at 1 gives begin marker 1 and end marker 2.
    const int32_t end = AddSet(1, "S");
    ASSERT_EQ(end, 2);
    // B goes in at 2 and C at 3, which moves the end marker to 4; D then goes in at 5, above the
    // set.
    AddRaster(2, 8, 8);
    AddRaster(3, 16, 16);
    AddRaster(5, 24, 24);
    ASSERT_EQ(paper.getLayerCount(), 6);
    ASSERT_EQ(Layer(4).LayerType(), ltSetEnd);
    // C is active, so Undo and Redo pass index 3.
    Layers().setCurIndex(3);
  }
};

TEST_F(VisibilityOfSets, OnlyOneShowsThatLayerAloneAndUndoShowsTheRest) {
  Mark();
  ASSERT_TRUE(paper.eventLayerVisOnly(3, true));
  EXPECT_EQ(NewPackets().back().hex, Norm("02 19 | 03 00 00 00"));
  // Only C shows; its set's markers are hidden too.
  EXPECT_EQ(Visibility(), "000100");
  // Visibility changes across the stack redraw the whole paper.
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(0,0,64,64)");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Visibility(), "111111");
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Visibility(), "000100");
}

TEST_F(VisibilityOfSets, OnlyOneWithinItsSetsKeepsTheSetShown) {
  Mark();
  ASSERT_TRUE(paper.eventLayerVisOnlyEx(3, true));
  EXPECT_EQ(NewPackets().back().hex, Norm("02 1B | 03 00 00 00"));
  // The "within its sets" form keeps C's begin marker 1 and end marker 4 shown, giving "010110".
  EXPECT_EQ(Visibility(), "010110");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Visibility(), "111111");
}

TEST_F(VisibilityOfSets, FlippingInvertsEveryLayerAndUndoFlipsBack) {
  // The start is "010111": A and B hidden.
  Layer(0).SetVisible(false);
  Layer(2).SetVisible(false);
  Mark();
  ASSERT_TRUE(paper.eventLayerVisFlip(3, true));
  EXPECT_EQ(NewPackets().back().hex, Norm("02 1A | 03 00 00 00"));
  // A, B, C and D invert, while the set's markers, both shown, stay shown: "010111" becomes
  // "111010".
  EXPECT_EQ(Visibility(), "111010");
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Visibility(), "010111");
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Visibility(), "111010");
}

TEST_F(VisibilityOfSets, ShowingAndHidingAllAreRefusedWhenNothingWouldChange) {
  // Hiding all hides every layer, the set markers included.
  ASSERT_TRUE(paper.eventLayerVisAll(3, false, true));
  EXPECT_EQ(Visibility(), "000000");
  // All are already hidden, so a second hide all is refused.
  EXPECT_FALSE(paper.eventLayerVisAll(3, false, true));
  Layer(0).SetVisible(true);
  // Records before version 37 show all only while two layers are hidden.
  Recorder().fileVersion = 36;
  // Shows every layer directly, without an event, so that layer 0 alone is hidden next.
  Layers().visAll(true);
  Layer(0).SetVisible(false);
  // Only layer 0 is hidden, so at version 36 show all is refused even without the record flag.
  EXPECT_FALSE(paper.eventLayerVisAll(3, true, false));
  // At 71 one hidden layer is enough, so the recorded show all below is accepted.
  Recorder().fileVersion = 71;
  Mark();
  ASSERT_TRUE(paper.eventLayerVisAll(3, true, true));
  EXPECT_EQ(NewPackets().back().hex, Norm("02 18 | 03 00 01 00"));
  EXPECT_EQ(Visibility(), "111111");
  EXPECT_FALSE(paper.eventLayerVisAll(3, true, true));
}

TEST_F(VisibilityOfSets, SeveralLayersWriteOnePacketWithTheirFlagsAndOneRecord) {
  std::vector<uint8_t> backup;
  ASSERT_TRUE(paper.GetVisibleBackup(backup));
  // Each 1 marks the layer at that index to be set to the first argument, here hidden.
  const uint8_t flags[] = {1, 0, 0, 1, 1, 0};
  Mark();
  ASSERT_TRUE(paper.EventLayersVisible(false, flags, backup, true));
  // With the record flag the call takes the caller's backup, leaving the vector empty.
  EXPECT_TRUE(backup.empty());
  // The body holds the count, 06 00, followed by the six flags.
  EXPECT_EQ(NewPackets().back().hex, Norm("04 51 | 00 00 06 00 | 01 00 00 01 01 00"));
  // The set's end marker hides its begin marker too.
  EXPECT_EQ(Visibility(), "001001");
  // A at 0..8 and C at 16..24 give (0,0,24,24).
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(0,0,24,24)");
  EXPECT_EQ(UndoCount(), 1);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Visibility(), "111111");
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Visibility(), "001001");
}

TEST_F(VisibilityOfSets, OneChangedLayerWritesTheOneLayerPacket) {
  std::vector<uint8_t> backup;
  ASSERT_TRUE(paper.GetVisibleBackup(backup));
  // Flags mark B and C to be hidden.
  const uint8_t flags[] = {0, 0, 1, 1, 0, 0};
  // B is already hidden, so only C changes and the one-layer packet 4,18 is written.
  Layer(2).SetVisible(false);
  Mark();
  ASSERT_TRUE(paper.EventLayersVisible(false, flags, backup, true));
  EXPECT_EQ(NewPackets().back().kind, "4,18");
  EXPECT_EQ(Visibility(), "110011");
}

TEST_F(VisibilityOfSets, WithoutTheFlagSeveralLayersChangeAndTheBackupStaysWithTheCaller) {
  std::vector<uint8_t> backup;
  ASSERT_TRUE(paper.GetVisibleBackup(backup));
  const uint8_t flags[] = {1, 0, 0, 1, 1, 0};
  Mark();
  ASSERT_TRUE(paper.EventLayersVisible(false, flags, backup, false));
  // Without the flag the backup stays with the caller untouched, all six entries.
  EXPECT_EQ(backup.size(), 6u);
  EXPECT_TRUE(NewPackets().empty());
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(Visibility(), "001001");
}

// The layers are already changed when the record is refused: the history
// would no longer match the document, so it is cleared.
TEST_F(VisibilityOfSets, ARefusedRecordAfterSeveralLayersChangedClearsTheHistory) {
  ASSERT_TRUE(paper.EventLayerTrans(0, 10, true));
  ASSERT_EQ(UndoCount(), 1);
  std::vector<uint8_t> backup;
  ASSERT_TRUE(paper.GetVisibleBackup(backup));
  const uint8_t flags[] = {1, 0, 0, 1, 1, 0};
  {
    NoUndoRoom noRoom;
    ASSERT_TRUE(paper.EventLayersVisible(false, flags, backup, true));
  }
  EXPECT_EQ(Visibility(), "001001");
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_FALSE(Undo());
  // The cleared history leaves the earlier opacity in place, since nothing could be undone.
  EXPECT_EQ(Layer(0).Opacity(), 10);
}

// ---------------------------------------------------------------------------
// Clearing a layer

TEST_F(PaperLayerAttr, ClearingMakesTheLayerTransparentAndUndoBringsThePixelsBack) {
  AddRaster(0, 8, 8);
  Mark();
  ASSERT_TRUE(paper.EventLayerClear(paper.FlowImage(), 0, true));
  // Kind 0x02 with layer index 0.
  EXPECT_EQ(NewPackets().back().hex, Norm("04 02 | 00 00 00 00"));
  EXPECT_EQ(UndoCount(), 1);
  // Only the painted square at (8, 8) changes, so the redraw is (8,8,16,16).
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(8,8,16,16)");
  // The top byte of the colour is zero after the clear, which is the transparent state the test
  // name describes.
  EXPECT_EQ(Layer(0).Image()->getColor(9, 9) >> 24, 0u);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Layer(0).Image()->getColor(9, 9), kRed);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Layer(0).Image()->getColor(9, 9) >> 24, 0u);
}

TEST_F(PaperLayerAttr, AtTheOldestLevelClearingLeavesEveryPixelOpaqueInTheNeutralColour) {
  AddRaster(0, 8, 8);
  Layer(0).SetMode(LM_MUL);
  // The test hook sets the paint level directly to PAINT_LEVEL_Qr1.
  TPaperTestHooks::ActPaintLevel(paper) = PAINT_LEVEL_Qr1;
  ASSERT_TRUE(paper.EventLayerClear(paper.FlowImage(), 0, false));
  // Both a painted pixel (9, 9) and an unpainted one (40, 40) become 0xFFFFFFFF.
  EXPECT_EQ(Layer(0).Image()->getColor(9, 9), 0xFFFFFFFFu);
  EXPECT_EQ(Layer(0).Image()->getColor(40, 40), 0xFFFFFFFFu);
  // The whole layer is refilled, so the whole paper redraws.
  EXPECT_EQ(RectText(paper.LastUpdateRect()), "(0,0,64,64)");
}

TEST_F(PaperLayerAttr, ClearingATextLayerIsRefused) {
  // Only one layer exists, so index 1 below is out of range.
  ASSERT_EQ(Layers().insertLayer(0, kSide, kSide, LM_STD, ltText, false, 255, true), 0);
  Mark();
  // A text layer cannot be cleared; neither call writes a packet.
  EXPECT_FALSE(paper.EventLayerClear(paper.FlowImage(), 0, true));
  EXPECT_FALSE(paper.EventLayerClear(paper.FlowImage(), 1, true));
  EXPECT_TRUE(NewPackets().empty());
}

// ---------------------------------------------------------------------------
// The undo record and the event in step

// Three 64 x 64 raster layers: 0 hidden, 1 active and painted, 2 clipped onto
// 1; one recorded opacity change of layer 0 before the event.
struct SInStepDoc {
  SInStepDoc() {
    // Three stacked layers; the loop below paints layer 1, and layer 2 is clipped onto it, so the
    // release and bind events have a group to act on.
    EXPECT_TRUE(papersupport::MakeBarePaper(paper, kSide, kSide, {.stack = {{}, {}, {}}}));
    CLayerMngr& layers = *paper.__getLayerMngr();
    for (int32_t j = 0; j < 8; ++j)
      for (int32_t i = 0; i < 8; ++i) layers.getLayer(1)->Image()->setPixel(8 + i, 8 + j, kRed);
    layers.getLayer(1)->updateMipmapCaches();
    // Layer 0 is hidden, which gives the single-layer visibility case a layer to show.
    layers.getLayer(0)->SetVisible(false);
    layers.getLayer(2)->ChangeUnderLyrClip(true);
    layers.setCurIndex(1);
    // One recorded opacity change of layer 0, so every event starts with one undo record and a
    // non-empty recording.
    EXPECT_TRUE(paper.EventLayerTrans(0, 10, true));
  }
  CEventMngr& Recorder() { return *paper.__getEventMngr(); }
  int32_t UndoCount() { return paper.__getUndoMngr()->getUndoCnt(); }
  bool Undo() {
    TRect rect{};
    udUpdateType type = 0;
    return paper.eventLayerUndo(paper.FlowImage(), paper.ActiveLayer(), rect, type);
  }

  TPaper paper;
};

// After a recorded event that began at AStart, with AUndoBefore records
// before it: either the event has its record and undo steps the recording
// back to AStart, or both histories were cleared and the next recorded edit
// undoes in step with its own event.
void ExpectHistoryInStep(SInStepDoc& d, int32_t AUndoBefore, uint32_t AStart) {
  // First branch: the event has its own record, and undoing it must step the recording back to
  // AStart.
  if (d.UndoCount() == AUndoBefore + 1) {
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Recorder().getCurLength(), AStart);
    return;
  }
  // Second branch: both histories must be empty, with no undo, no redo in either history, and Undo
  // refused.
  EXPECT_EQ(d.UndoCount(), 0) << "the event has no record but the history was kept";
  EXPECT_FALSE(d.paper.__getUndoMngr()->canRedo());
  EXPECT_EQ(d.Recorder().getRedoCnt(), 0);
  EXPECT_FALSE(d.Undo());
  const uint32_t at = d.Recorder().getCurLength();
  // A new recorded change must still undo in step: the recording returns to its length before the
  // change, and opacity falls back from 20 to 10.
  ASSERT_TRUE(d.paper.EventLayerTrans(0, 20, true));
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Recorder().getCurLength(), at);
  EXPECT_EQ(d.paper.getLayerData(0)->Opacity(), 10);
}

struct SInStepCase {
  const char* name;
  // A plain function pointer; the captureless lambdas in the cases convert to it.
  bool (*event)(TPaper& p);
};

class EventInStep : public ::testing::TestWithParam<SInStepCase> {};

// The undo list refuses the record, then every allocation the event makes
// fails in turn: the change is made, and the history never keeps an event
// without its record.
TEST_P(EventInStep, AFailedUndoPushNeverLeavesTheEventWithoutItsRecord) {
  WarningCollector warnings;
  {
    SInStepDoc d;
    const int32_t undoBefore = d.UndoCount();
    ASSERT_EQ(undoBefore, 1);
    const uint32_t start = d.Recorder().getCurLength();
    {
      // Every event below, run with its record refused, must still answer true.
      NoUndoRoom noRoom;
      ASSERT_TRUE(GetParam().event(d.paper));
    }
    EXPECT_GT(d.Recorder().getCurLength(), start) << "the event is recorded";
    // Zero records: the earlier opacity record is gone too, so ExpectHistoryInStep takes its
    // cleared-history branch.
    EXPECT_EQ(d.UndoCount(), 0);
    ExpectHistoryInStep(d, undoBefore, start);
  }
  int64_t total = 0;
  {
    SInStepDoc d;
    // Runs the event once in a fresh document with the scope given 0, then reads how many
    // allocations were counted; the loop below fails each of them in turn.
    FailingNewScope counting(0);
    ASSERT_TRUE(GetParam().event(d.paper));
    total = counting.count();
  }
  for (int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE(::testing::Message() << "allocation " << k);
    // A fresh document for each k, so no earlier failure carries over.
    SInStepDoc d;
    const int32_t undoBefore = d.UndoCount();
    const uint32_t start = d.Recorder().getCurLength();
    bool made = false;
    try {
      FailingNewScope failing(k);
      made = GetParam().event(d.paper);
    } catch (const std::bad_alloc&) {
      // A bad_alloc reaching the test counts as a failure; the loop moves on to the next k.
      ADD_FAILURE() << "the allocation failure escaped";
      continue;
    }
    // An event refused for memory before it changed anything records nothing.
    if (!made && d.UndoCount() == undoBefore) {
      // Refused with no new record: the recording must not have grown either.
      EXPECT_EQ(d.Recorder().getCurLength(), start) << "a refused event was recorded";
      continue;
    }
    // The event went ahead in some form, so its record and the recording must agree.
    ExpectHistoryInStep(d, undoBefore, start);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PaperLayerAttr, EventInStep,
    ::testing::Values(
        SInStepCase{"Opacity", [](TPaper& p) { return p.EventLayerTrans(1, 0x40, true); }},
        SInStepCase{"Dither", [](TPaper& p) { return p.eventLayerDither(1, true, 0x80, true); }},
        SInStepCase{"Mode", [](TPaper& p) { return p.EventLayerMode(1, LM_SCR, true); }},
        SInStepCase{"Visible", [](TPaper& p) { return p.EventLayerVisible(1, false, true); }},
        SInStepCase{"Clipping", [](TPaper& p) { return p.eventLayerClipping(1, true); }},
        SInStepCase{"ReleaseClippingGroup",
                    [](TPaper& p) { return p.eventReleaseClippingGroup(2, true); }},
        SInStepCase{"ShowOnly", [](TPaper& p) { return p.eventLayerVisOnly(1, true); }},
        SInStepCase{"ShowOnlyInSets", [](TPaper& p) { return p.eventLayerVisOnlyEx(1, true); }},
        SInStepCase{"ShowAll", [](TPaper& p) { return p.eventLayerVisAll(1, true, true); }},
        SInStepCase{"Flip", [](TPaper& p) { return p.eventLayerVisFlip(1, true); }},
        SInStepCase{"Clear",
                    [](TPaper& p) { return p.EventLayerClear(p.FlowImage(), 1, true); }},
        SInStepCase{"BindClippingGroupOld",
                    [](TPaper& p) { return p.eventBindClippingGroup(2, true); }},
        SInStepCase{"BindClippingGroup",
                    [](TPaper& p) { return p.eventBindClippingGroupEx(2, 0x60000, true); }},
        SInStepCase{"OneOfSeveralVisible",
                    [](TPaper& p) {
                      std::vector<uint8_t> backup;
                      (void)p.GetVisibleBackup(backup);
                      const uint8_t flags[] = {1, 1, 1};
                      // Only layer 0 is hidden, so the flags {1, 1, 1} change one layer and the
                      // single-layer path runs.
                      return p.EventLayersVisible(true, flags, backup, true);
                    }},
        SInStepCase{"SeveralHidden", [](TPaper& p) {
                      std::vector<uint8_t> backup;
                      (void)p.GetVisibleBackup(backup);
                      const uint8_t flags[] = {0, 1, 1};
                      // Layers 1 and 2 are visible and get hidden, so two layers change and the
                      // several-layer packet path runs.
                      return p.EventLayersVisible(false, flags, backup, true);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paper_layer_attr_test
