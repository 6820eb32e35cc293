/*
 * Tests for the document object TPaper, reached through its public accessors and through
 * TPaperTestHooks, which reads and writes its internal state. Each test builds a document from
 * TestShell preferences and, where needed, a TestWindow owner, then checks one area: construction
 * defaults and allocation failures, the ready-state callback, update-rect clipping, layer and mask
 * queries on a fixed five-layer stack, copying the active mask, and which stroke and renderers
 * paint while the owner plays. The last tests check playback start and compare the recorder's
 * basic-state bytes with those of a reference recorder fed the expected values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/brush/stroke.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPlayers.h"
#include "main/events/eventState.h"
#include "main/rulers/rulerData.h"
#include "main/raster/channel.h"
#include "main/raster/warning.h"
#include "main/system/system.h"
#include "support/colors.h"
#include "tests/support/failingNew.h"
#include "tests/layers/mask2TestGrids.h"
#include "tests/paper/paperTestHost.h"

namespace paper_object_test {
namespace {

// Players that play nothing and hold only a stroke, attached while they live.
class StrokeOnlyPlayers final : public IEventPlayers {
 public:
  // Attaches itself to the recorder on construction and detaches in the destructor, so the
  // attachment lasts exactly as long as the enclosing scope.
  StrokeOnlyPlayers(CEventMngr& ARecorder, TStroke& AStroke)
      : recorder_(ARecorder), stroke_(AStroke) {
    recorder_.attachPlayers(*this);
  }
  ~StrokeOnlyPlayers() override { recorder_.detachPlayers(*this); }
  // Copying is deleted so that each attach is paired with one detach of the same object.
  StrokeOnlyPlayers(const StrokeOnlyPlayers&) = delete;
  StrokeOnlyPlayers& operator=(const StrokeOnlyPlayers&) = delete;

  // Each play hook here does nothing or returns false, so the only behaviour this player adds to
  // the document is the stroke from getPlayStroke.
  bool createPlayObjects() override { return false; }
  void freePlayObjects() override {}
  void clearPlayCaches() override {}
  bool playPacket(const SEventPacket&, SEvPlayCursor&) override { return false; }
  bool playStrokeStart(const SEventPacket*, int32_t, bool, SEvPlayCursor&) override {
    return false;
  }
  int32_t playStrokeVersion() const override { return 0; }
  bool playStrokePoints(const SEventPacket&, bool, SEvPlayCursor&) override { return false; }
  bool playStrokeDraw(SEvPlayCursor&) override { return false; }
  bool playStrokeEnd(SEvPlayCursor&) override { return false; }
  void restoreFigureSettings(SEvPlayCursor&) override {}
  void resetStrokeManagers() override {}
  // Hands back the held stroke; the document returns this stroke from getActiveStroke while this
  // player is attached and the owner plays a native record.
  TStroke* getPlayStroke() const override { return &stroke_; }

 private:
  // Both members are references, so the recorder and the stroke must outlive this object.
  CEventMngr& recorder_;
  TStroke& stroke_;
};

// ---------------------------------------------------------------------------
// Construction

TEST(PaperObject, ANewDocumentHoldsTheStatedDefaults) {
  TestShell shell;
  // The counter set here becomes the suffix of the thread update event's name, checked further
  // down as "QR_ThreadUpdate7".
  shell.counter = 7;
  TestWindow window;
  const auto paper = TPaper::Create(&window);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->getOwnerDW(), &window);

  EXPECT_EQ(paper->getStrokeMngr(), nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(*paper).strokeMngr4, nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(*paper).strokeMngr5, nullptr);
  EXPECT_EQ(TPaperTestHooks::MaxPaintLevel(*paper), PAINT_LEVEL_Qr2);
  EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_Qr2);
  EXPECT_EQ(paper->CanvasColor(), 0xFFFFFFu);
  EXPECT_TRUE(paper->isVisCanvasColor());
  EXPECT_FALSE(paper->isVisBGPattern());
  EXPECT_FALSE(paper->isGridVisible());
  EXPECT_EQ(paper->GridSize().x, 25);
  EXPECT_EQ(paper->GridSize().y, 25);
  // The same value is written as layerBindVersion in the recorder's basic-state stream tested at
  // the end of this file.
  EXPECT_EQ(paper->LayerBindVersion(), 0x60000u);
  EXPECT_FALSE(paper->Ready());
  EXPECT_EQ(paper->PaperMode(), PM_NORMAL);
  EXPECT_EQ(paper->PaperDPI(), 0);
  EXPECT_FALSE(paper->isMaskVisible());
  EXPECT_FALSE(paper->isMaskEnable());
  EXPECT_FALSE(paper->StopMergeFlag());
  EXPECT_EQ(TPaperTestHooks::Strokes(*paper).m_bDirWold, -1);
  EXPECT_EQ(paper->Filename(), "");
  EXPECT_EQ(paper->NetID(), 0);
  EXPECT_EQ(paper->NetConnet(), 0);
  EXPECT_FALSE(paper->UseFlowImage());
  EXPECT_FALSE(paper->MergeFlowImageLast());
  EXPECT_FALSE(paper->Modified());
  EXPECT_FALSE(paper->LockedMode());
  EXPECT_FALSE(paper->NoEventAddMode());
  EXPECT_EQ(paper->getStrokeMngr(), nullptr);
  EXPECT_EQ(paper->Select(), nullptr);
  EXPECT_EQ(paper->FreeTransformer(), nullptr);
  EXPECT_EQ(paper->CtmTextEditor(), nullptr);
  EXPECT_FALSE(paper->hasCustomTextEditor());
  EXPECT_TRUE(paper->selectedLayerIndexList().empty());
  EXPECT_EQ(paper->LastUpdateRect().x1, 0);

  // The images: a 1 x 1 spare display image, empty view and scratch images.
  ASSERT_NE(TPaperTestHooks::Views(*paper).m_vram, nullptr);
  EXPECT_EQ(TPaperTestHooks::Views(*paper).m_vram->Width(), 1);
  EXPECT_EQ(TPaperTestHooks::Views(*paper).m_vram->Height(), 1);
  EXPECT_EQ(paper->Preview().Width(), 0);
  // Every view level gets a merged image, a temporary merge image and a temporary clipping image
  // at construction; the merged images start with width 0.
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
    ASSERT_NE(paper->GetMergedImage(k), nullptr);
    EXPECT_EQ(paper->GetMergedImage(k)->Width(), 0);
    ASSERT_NE(TPaperTestHooks::Views(*paper).FTmpMergeImageList[size_t(k)], nullptr);
    ASSERT_NE(TPaperTestHooks::Views(*paper).FTmpClippingImageList[size_t(k)], nullptr);
  }
  // GetVRAM returns the level 0 merged image, not the 1 x 1 m_vram image.
  EXPECT_EQ(&paper->GetVRAM(), paper->GetMergedImage(0));
  EXPECT_EQ(paper->ClippingTmpImage(), TPaperTestHooks::Views(*paper).FTmpClippingImageList[0].get());

  // The managers: no layer, one empty mask, no ruler, undo at the
  // preference's count and a recording with undoMax + 34 history entries.
  EXPECT_EQ(paper->getLayerCount(), 0);
  ASSERT_EQ(paper->getMaskCount(), 1);
  EXPECT_EQ(paper->getMaskData(0)->Caption(), "マスク1");
  EXPECT_EQ(paper->getActiveMaskIndex(), 0);
  ASSERT_NE(paper->__getRulerMngr(), nullptr);
  EXPECT_EQ(paper->__getRulerMngr()->Count(), 0);
  ASSERT_NE(paper->__getUndoMngr(), nullptr);
  // The undo limit of 100 comes from the shell's preference; it drives the event history checked
  // below.
  EXPECT_EQ(paper->__getUndoMngr()->getUndoMax(), 100);
  EXPECT_EQ(paper->__getUndoMngr()->getOwnerObj(), paper->__getLayerMngr());
  EXPECT_EQ(paper->__getUndoMngr()->getHandler(), &TPaperTestHooks::UndoHandler(*paper));
  const CEventMngr* events = paper->__getEventMngr();
  ASSERT_NE(events, nullptr);
  EXPECT_TRUE(events->isRecording());
  EXPECT_EQ(events->ownerPaper, paper.get());
  // Both directions of the ring hold 134 entries, which is 100 + 34.
  EXPECT_EQ(events->getRing().getBackMax(), 134);
  EXPECT_EQ(events->getRing().getForeMax(), 134);

  // The update event is created already set.
  ASSERT_NE(TPaperTestHooks::Views(*paper).FThreadUpdateEvent, nullptr);
  EXPECT_EQ(TPaperTestHooks::Views(*paper).FThreadUpdateEvent->Name(), "QR_ThreadUpdate7");
  EXPECT_TRUE(TPaperTestHooks::Views(*paper).FThreadUpdateEvent->IsSet());
}

// NetConnet and NetID read separate fields: writing 3 to the connection leaves the identity at 0.
TEST(PaperObject, NetConnetReadsTheConnectionField) {
  TPaper paper;
  EXPECT_EQ(paper.NetConnet(), 0);
  TPaperTestHooks::NetConnect(paper) = 3;
  EXPECT_EQ(paper.NetConnet(), 3);
  EXPECT_EQ(paper.NetID(), 0) << "the connection is not the identity";
}

TEST(PaperObject, TheEventHistoryIsUndoMaxPlus34AndAtLeast8) {
  struct Case {
    int32_t undoMax;
    int32_t history;
  };
  // Traced from the cases: 0 gives 0 + 34 = 34, -25 gives 9, -26 would give 8 and so does
  // everything below it, and INT32_MAX stays INT32_MAX instead of overflowing past the top.
  const Case cases[] = {
      {.undoMax = 100, .history = 134},
      {.undoMax = 0, .history = 34},
      {.undoMax = -25, .history = 9},
      {.undoMax = -26, .history = 8},
      {.undoMax = -40, .history = 8},
      {.undoMax = INT32_MIN, .history = 8},
      {.undoMax = INT32_MAX, .history = INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undoMax);
    TestShell shell;
    shell.undoCount = c.undoMax;
    // getEventBufferCount is static and reads the preference at call time, so each iteration's
    // shell sets the count.
    EXPECT_EQ(TPaper::getEventBufferCount(), c.history);
    // Only the count of the extreme preferences.
    if (c.undoMax == INT32_MIN || c.undoMax == INT32_MAX) continue;
    const auto paper = TPaper::Create(nullptr);
    ASSERT_NE(paper, nullptr);
    // A document made under the preference uses the same count for both ring directions.
    EXPECT_EQ(paper->__getEventMngr()->getRing().getBackMax(), c.history);
    EXPECT_EQ(paper->__getEventMngr()->getRing().getForeMax(), c.history);
  }
}

// The counter at the moment of Create picks each document's event name; resetting the first event
// leaves the second set, so the two names give two separate events.
TEST(PaperObject, DocumentsOfTwoWindowsWaitOnEventsOfTheirOwnNames) {
  TestShell shell;
  shell.counter = 1;
  const auto first = TPaper::Create(nullptr);
  shell.counter = 2;
  const auto second = TPaper::Create(nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(TPaperTestHooks::Views(*first).FThreadUpdateEvent->Name(), "QR_ThreadUpdate1");
  EXPECT_EQ(TPaperTestHooks::Views(*second).FThreadUpdateEvent->Name(), "QR_ThreadUpdate2");
  TPaperTestHooks::Views(*first).FThreadUpdateEvent->Reset();
  EXPECT_TRUE(TPaperTestHooks::Views(*second).FThreadUpdateEvent->IsSet());
}

// Every allocation of the construction fails in turn: each failure gives no
// document (and, under the leak checker, leaves nothing behind), and a
// manager that cannot be made says which on the debug output.
TEST(PaperObject, AFailedAllocationAnywhereFailsTheWholeConstruction) {
  std::vector<std::string> debugLines;
  const platform::DebugSink previous =
      platform::SetDebugSink([&](std::string_view text) { debugLines.emplace_back(text); });
  int64_t failures = 0;
  bool built = false;
  // n counts which allocation fails; the loop stops at the first n where construction finishes
  // without any failure firing, or at the cap.
  for (int64_t n = 1; n < 100000 && !built; ++n) {
    bool failed;
    bool created;
    {
      FailingNewScope scope(n);
      std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
      // Both results are read inside the block, before the failing-allocation scope ends.
      failed = scope.failed();
      created = paper != nullptr;
    }
    // When the nth allocation failed, Create must give no document rather than a partial one.
    if (failed) {
      EXPECT_FALSE(created) << "allocation " << n;
      ++failures;
    } else {
      EXPECT_TRUE(created);
      built = true;
    }
  }
  // The previous debug sink is restored before any assertion, so later output is not captured.
  platform::SetDebugSink(previous);
  EXPECT_TRUE(built);
  // Construction makes more than ten allocations, each of which was made to fail once.
  EXPECT_GT(failures, 10);
  // Collecting into a set makes each message count at most once, so the check only asks that each
  // manager's failure was reported.
  const std::set<std::string> lines(debugLines.begin(), debugLines.end());
  for (const char* line : {"failed to create maskMngr!", "failed to create undoMngrEx!",
                           "failed to create eventMngr!", "failed to create FPersMngr!"})
    EXPECT_EQ(lines.count(line), 1u) << line;
}

// Constructing TPaper directly lets std::bad_alloc escape from the first allocation, whereas
// Create reports the failure by returning null.
TEST(PaperObject, TheConstructorLetsAnAllocationFailureThrough) {
  bool threw = false;
  {
    FailingNewScope scope(1);
    try {
      TPaper paper;
    } catch (const std::bad_alloc&) {
      threw = true;
    }
  }
  EXPECT_TRUE(threw);
}

// ---------------------------------------------------------------------------
// Ready state and destruction

struct ReadyCalls {
  // Values passed to the ready callback in call order, and the last sender seen.
  std::vector<bool> values;
  TPaper* sender = nullptr;
};

// Matches the callback signature; the context pointer carries the ReadyCalls record.
void RecordReady(TPaper& ASender, bool AReady, void* AContext) {
  auto* calls = static_cast<ReadyCalls*>(AContext);
  calls->sender = &ASender;
  calls->values.push_back(AReady);
}

TEST(PaperObject, ReadyStateIsToldWhenAssignedAndOnDestruction) {
  ReadyCalls calls;
  auto paper = TPaper::Create(nullptr);
  ASSERT_NE(paper, nullptr);
  // With no callback assigned, this call records nothing.
  paper->DoChangeReadyState(true);
  EXPECT_TRUE(calls.values.empty()) << "nothing is assigned yet";
  paper->SetOnChangeReadyState(RecordReady, &calls);
  paper->DoChangeReadyState(true);
  // The ready flag is set directly so the destructor has a ready state to clear; that is what adds
  // the false entry.
  TPaperTestHooks::Ready(*paper) = true;
  TPaper* const address = paper.get();
  paper.reset();
  // One true from the explicit call and one false from destruction, both sent by the destroyed
  // document.
  EXPECT_EQ(calls.values, (std::vector<bool>{true, false}));
  EXPECT_EQ(calls.sender, address);
}

TEST(PaperObject, OwnerGridAndUpdateRect) {
  TestWindow a, b;
  TPaper paper(&a);
  // setOwner replaces the owner given at construction.
  paper.setOwner(&b);
  EXPECT_EQ(paper.getOwnerDW(), &b);
  paper.SwitchVisibleGrid();
  EXPECT_TRUE(paper.isGridVisible());
  paper.SwitchVisibleGrid();
  EXPECT_FALSE(paper.isGridVisible());
  paper.SetStopMergeFlag(true);
  EXPECT_TRUE(paper.StopMergeFlag());

  // Paper is 20 wide and 10 high; every case below is clipped against that.
  TPaperTestHooks::PaperSize(paper) = {20, 10};
  struct Case {
    sRect in;
    sRect out;
  };
  // SetLastUpdateRect clips to the paper: {-5,-5,30,30} becomes {0,0,20,10}, {15,5,25,12} keeps
  // its start and ends at {20,10}, and a rect wholly outside ({21,...}) or of zero width
  // ({4,4,4,8}) becomes all zeros.
  const Case cases[] = {
      {.in = {{{2, 3, 8, 9}}}, .out = {{{2, 3, 8, 9}}}},
      {.in = {{{-5, -5, 30, 30}}}, .out = {{{0, 0, 20, 10}}}},
      {.in = {{{15, 5, 25, 12}}}, .out = {{{15, 5, 20, 10}}}},
      {.in = {{{21, 0, 30, 5}}}, .out = {{{0, 0, 0, 0}}}},
      {.in = {{{4, 4, 4, 8}}}, .out = {{{0, 0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.x0);
    paper.SetLastUpdateRect(c.in);
    const sRect& r = paper.LastUpdateRect();
    EXPECT_EQ(r.x0, c.out.x0);
    EXPECT_EQ(r.y0, c.out.y0);
    EXPECT_EQ(r.x1, c.out.x1);
    EXPECT_EQ(r.y1, c.out.y1);
  }
  // View levels run from 0 to kViewLevelCount - 1; outside that range the result is null.
  EXPECT_EQ(paper.GetMergedImage(-1), nullptr);
  EXPECT_EQ(paper.GetMergedImage(TPaper::kViewLevelCount), nullptr);
}

// ---------------------------------------------------------------------------
// Layer and mask accessors

// A document whose stack is, bottom first:
//   0 A, 1 <S, 2 B, 3 D (clipped onto B), 4 >S (tagged red)
class PaperAccessors : public ::testing::Test {
 protected:
  // Builds an 8 x 8 paper with the five-layer stack in the comment above, then sets the clip and
  // the tag.
  PaperAccessors() {
    using papersupport::SBareLayer;
    EXPECT_TRUE(
        papersupport::MakeBarePaper(paper, 8, 8,
                                    {.stack = {{},
                                               {.kind = SBareLayer::kSetBegin, .caption = "S"},
                                               {},
                                               {},
                                               {.kind = SBareLayer::kSetEnd}}}));
    CLayerMngr& m = *paper.__getLayerMngr();
    // Layer 3 is clipped onto the layer beneath it, layer 2.
    m.getLayer(3)->ChangeUnderLyrClip(true);
    // The red tag goes on the set's end marker, layer 4.
    m.getLayer(4)->SetSheetColor(lscRed, 0);
  }

  TPaper paper;
};

TEST_F(PaperAccessors, LayerQueries) {
  EXPECT_EQ(paper.getLayerCount(), 5);
  EXPECT_EQ(paper.MaxLayerIndex(), 4);
  // Only four of the five layers have a list-view row; layer 0 is row 0 and layer 4 is row 3.
  EXPECT_EQ(paper.getListviewableLayerCount(), 4);
  EXPECT_EQ(paper.ListviewIndex2LayerIndex(0), 0);
  EXPECT_EQ(paper.LayerIndex2ListviewIndex(4), 3);
  // Layer 2 has one layer clipped onto it, the clipped layer 3 has none of its own.
  EXPECT_EQ(paper.getClippingLayerCount(2), 1);
  EXPECT_EQ(paper.getClippingLayerCount(3), 0);
  EXPECT_TRUE(paper.isClippedLayer(3));
  EXPECT_FALSE(paper.isClippedLayer(2));
  EXPECT_TRUE(paper.isClippingGroup(3));
  EXPECT_FALSE(paper.isClippingGroup(0));
  EXPECT_TRUE(paper.isParentLayersetVisible(2));
  // Hiding the end marker hides the set for layer 2 inside it, but not for layer 0 outside it.
  paper.getLayerData(4)->SetVisible(false);
  EXPECT_FALSE(paper.isParentLayersetVisible(2));
  EXPECT_TRUE(paper.isParentLayersetVisible(0));
}

TEST_F(PaperAccessors, SheetColorOfTheEnclosingSet) {
  struct Case {
    int32_t index;
    TLayerSheetColor color;
    Cardinal custom;  // what is left in the record's custom colour
  };
  // Layer 2 takes red and custom 0 from the set's end marker; layer 0 lies in no set and gets
  // lscNone.
  const Case cases[] = {
      {.index = 2, .color = lscRed, .custom = 0},
      {.index = 0, .color = lscNone, .custom = 0},
      // Outside the stack only the tag kind is set.
      {.index = -1, .color = lscNone, .custom = 0x123456},
      {.index = 5, .color = lscNone, .custom = 0x123456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The record starts non-default so the test can see which fields each call overwrites.
    TLayerSheetColorInfo info{lscBlue, 0x123456};
    paper.GetParentLayersetSheetColorInfo(c.index, info);
    EXPECT_EQ(info.SheetColor, c.color);
    EXPECT_EQ(info.CustomSheetColor, c.custom);
  }
  EXPECT_EQ(paper.getLayerCount(), 5);
}

TEST_F(PaperAccessors, InsideTheActiveLayerset) {
  struct Case {
    int32_t active;
    int32_t index;
    bool inside;
  };
  // With the end marker 4 active, indices 1 through 4 count as inside, the begin marker 1
  // included; 0, 5 and -1 do not.
  const Case cases[] = {
      {.active = 4, .index = 1, .inside = true},   {.active = 4, .index = 2, .inside = true},
      {.active = 4, .index = 4, .inside = true},   {.active = 4, .index = 0, .inside = false},
      {.active = 4, .index = 5, .inside = false},  {.active = 4, .index = -1, .inside = false},
      // The active layer is no end marker: false, also for itself.
      {.active = 2, .index = 2, .inside = false},  {.active = 2, .index = 3, .inside = false},
      {.active = 0, .index = 0, .inside = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << " " << c.index);
    // setCurIndex returns the index it set, which the assertion relies on before reading
    // ActiveLayer.
    ASSERT_EQ(paper.__getLayerMngr()->setCurIndex(c.active), c.active);
    EXPECT_EQ(paper.ActiveLayer(), c.active);
    EXPECT_EQ(paper.isInsideActiveLayerset(c.index), c.inside);
  }
}

TEST_F(PaperAccessors, MaskQueries) {
  // The single mask made at construction exists but holds no image yet.
  EXPECT_EQ(paper.getMaskCount(), 1);
  EXPECT_TRUE(paper.hasActiveMask());
  EXPECT_FALSE(paper.hasActiveMaskImage());
  EXPECT_FALSE(paper.isActiveMaskExtend());
  EXPECT_EQ(paper.getMaskData(1), nullptr);
  EXPECT_EQ(paper.getMaskData(-1), nullptr);

  // A mask inside the paper, then one reaching beyond it.
  paper.__getMaskMngr()->replaceAt(0, MaskOf({{1, 2}, {3, 4}}, {0, 0}));
  EXPECT_TRUE(paper.hasActiveMaskImage());
  EXPECT_FALSE(paper.isActiveMaskExtend());
  // Moving only the origin to (1, 0) turns isActiveMaskExtend true.
  paper.getActiveMaskData()->viewPos = {1, 0};
  EXPECT_TRUE(paper.isActiveMaskExtend());

  // No current mask.
  paper.__getMaskMngr()->deleteAll();
  EXPECT_EQ(paper.getActiveMaskIndex(), -1);
  EXPECT_EQ(paper.getActiveMaskData(), nullptr);
  EXPECT_FALSE(paper.hasActiveMask());
  EXPECT_FALSE(paper.hasActiveMaskImage());
  EXPECT_FALSE(paper.isActiveMaskExtend());
}

// ---------------------------------------------------------------------------
// Copying the active mask

Grid ChannelValues(const TChannel& ch) {
  Grid g(size_t(ch.Height()), std::vector<int32_t>(size_t(ch.Width())));
  for (int32_t y = 0; y < ch.Height(); ++y)
    for (int32_t x = 0; x < ch.Width(); ++x)
      g[size_t(y)][size_t(x)] = *ch.seek(x, y);
  return g;
}

class PaperCopyActiveMask : public ::testing::Test {
 protected:
  // A 4 x 4 paper whose active mask holds 1 to 16 row by row, with its origin at (1, 1).
  PaperCopyActiveMask() {
    TPaperTestHooks::PaperSize(paper) = {4, 4};
    paper.__getMaskMngr()->replaceAt(0, MaskOf({{1, 2, 3, 4},  //
                                         {5, 6, 7, 8},
                                         {9, 10, 11, 12},
                                         {13, 14, 15, 16}},
                                        {1, 1}));
  }
  CMaskData& Mask() { return *paper.getActiveMaskData(); }

  TPaper paper;
  // A 2 x 2 target filled with 99, so any pixel the copy does not write keeps 99.
  std::unique_ptr<TChannel> ch = ChannelOf({{99, 99}, {99, 99}});
};

// The box starts at the mask's origin (1, 1): mask row 1, column 1 holds 6, giving {6, 7} and {10,
// 11}.
TEST_F(PaperCopyActiveMask, ABoxIsReadAtTheMasksOriginMovedByTheOffset) {
  const sBox box{{{0, 0, 2, 2}}};
  ASSERT_TRUE(paper.CopyActiveMask(*ch, 0, &box, 0, 0, true));
  EXPECT_EQ(ChannelValues(*ch), (Grid{{6, 7}, {10, 11}}));
  // The origin moves to mask pixel (2, 3): one row of the box is left.
  ASSERT_TRUE(paper.CopyActiveMask(*ch, 0, &box, 1, 2, true));
  // From mask pixel (2, 3) the first row reads 15 and 16; the second row lies past the mask, so
  // the 10 and 11 from the earlier copy remain.
  EXPECT_EQ(ChannelValues(*ch), (Grid{{15, 16}, {10, 11}}));
  // The offsets only shift the read for this call; the mask keeps its origin (1, 1) afterwards.
  EXPECT_EQ(Mask().viewPos.x, 1);
  EXPECT_EQ(Mask().viewPos.y, 1);
}

TEST_F(PaperCopyActiveMask, AFailedCopyStillRestoresTheOrigin) {
  // A box starting at (10, 10) lies wholly outside the 4 x 4 mask, so nothing is copied.
  const sBox outside{{{10, 10, 2, 2}}};
  EXPECT_FALSE(paper.CopyActiveMask(*ch, 0, &outside, 3, -3, true));
  EXPECT_EQ(Mask().viewPos.x, 1);
  EXPECT_EQ(Mask().viewPos.y, 1);
  EXPECT_EQ(ChannelValues(*ch), (Grid{{99, 99}, {99, 99}}));
  // Level 5 does not exist, so the copy fails.
  EXPECT_FALSE(paper.CopyActiveMask(*ch, 5, nullptr, 0, 0, true)) << "no such level";
  paper.__getMaskMngr()->deleteAll();
  EXPECT_FALSE(paper.CopyActiveMask(*ch, 0, nullptr, 0, 0, true)) << "no active mask";
}

// With no box, the offsets 5, 5 do not move the data: the 4 x 4 target receives all of 1 to 16 in
// place.
TEST_F(PaperCopyActiveMask, WithoutABoxTheWholeLevelGoesToTheOrigin) {
  auto whole = ChannelOf({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  ASSERT_TRUE(paper.CopyActiveMask(*whole, 0, nullptr, 5, 5, true));
  EXPECT_EQ(ChannelValues(*whole),
            (Grid{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}));
}

TEST_F(PaperCopyActiveMask, TheFlagDecidesWhetherEmptyTilesAreWritten) {
  // An all-zero 2 x 2 mask at origin (0, 0).
  paper.__getMaskMngr()->replaceAt(0, MaskOf({{0, 0}, {0, 0}}, {0, 0}));
  // With the flag false, the zero data is not written and the target keeps 99.
  ASSERT_TRUE(paper.CopyActiveMask(*ch, 0, nullptr, 0, 0, false));
  EXPECT_EQ(ChannelValues(*ch), (Grid{{99, 99}, {99, 99}})) << "uncommitted zeros passed over";
  // With the flag true, the same zeros are written.
  ASSERT_TRUE(paper.CopyActiveMask(*ch, 0, nullptr, 0, 0, true));
  EXPECT_EQ(ChannelValues(*ch), (Grid{{0, 0}, {0, 0}}));
}

// ---------------------------------------------------------------------------
// The objects that paint

TEST(PaperActiveObjects, TheApplicationsUnlessTheOwnerPlays) {
  TestShell shell;
  TStroke mainStroke, windowStroke;
  int dummy[4];
  shell.stroke = &mainStroke;
  // Four distinct addresses let the test tell which object each accessor returns.
  shell.penRender = reinterpret_cast<CPenRender*>(&dummy[0]);
  shell.penRender5 = reinterpret_cast<CPenRender5*>(&dummy[1]);
  shell.penShape = reinterpret_cast<CPenShapeObj*>(&dummy[2]);
  shell.toneMngr = reinterpret_cast<CToneMngr*>(&dummy[3]);
  TestWindow window;
  window.stroke = &windowStroke;
  const auto paper = TPaper::Create(&window);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->getActiveStroke(), &mainStroke);
  EXPECT_EQ(paper->getActivePenRender(), shell.penRender);
  EXPECT_EQ(paper->getActivePenRender5(), shell.penRender5);
  EXPECT_EQ(paper->GetActivePenShapeObj(), shell.penShape);
  EXPECT_EQ(paper->getActiveToneMngr(), shell.toneMngr);

  // A version 1.1 record paints with the window's stroke.
  window.playing = true;
  window.type = evtTBV;
  EXPECT_EQ(paper->getActiveStroke(), &windowStroke);

  // A native record: the player's stroke when it has one, else the
  // application's.
  window.type = evtQVS;
  EXPECT_EQ(paper->getActiveStroke(), &mainStroke);
  TStroke playStroke;
  {
    // Attaching the player for this scope makes its stroke the active one.
    StrokeOnlyPlayers players(*paper->__getEventMngr(), playStroke);
    EXPECT_EQ(paper->getActiveStroke(), &playStroke);
  }

  // The player's renderers, nib and tones: none yet.
  EXPECT_EQ(paper->getActivePenRender(), nullptr);
  EXPECT_EQ(paper->getActivePenRender5(), nullptr);
  EXPECT_EQ(paper->GetActivePenShapeObj(), nullptr);
  EXPECT_EQ(paper->getActiveToneMngr(), nullptr);

  // Without an owner the document never plays.
  paper->setOwner(nullptr);
  EXPECT_EQ(paper->getActiveStroke(), &mainStroke);
  EXPECT_FALSE(paper->isOwnerPlaying());
  paper->SetEventPenShapeObj();
}

// ---------------------------------------------------------------------------
// Warnings and playback

TEST(PaperEvents, ErrorHandlersWarnWithTheirTexts) {
  // The collector captures the warnings raised while it lives.
  WarningCollector warnings;
  TPaper::err_memHandler();
  TPaper::err_stdHandler();
  // Given a text, the handler raises the generic exception warning and then the text itself, two
  // messages in all.
  TPaper::err_stdHandler("bad thing");
  EXPECT_EQ(warnings.messages(),
            (std::vector<std::string>{"メモリ不足のため実行できませんでした",
                                      "例外発生のため実行できません",
                                      "例外発生のため実行できません", "bad thing"}));
}

TEST(PaperEvents, StartEventPlayingAnswers2ForAMissingRecord) {
  TPaper paper;
  paper.SetLockedMode(false);
  // A record file that cannot be opened gives 2; the document stays unlocked and the recorder
  // keeps recording.
  EXPECT_EQ(paper.StartEventPlaying("/nonexistent/record.qv5"), 2);
  EXPECT_FALSE(paper.LockedMode());
  EXPECT_TRUE(paper.__getEventMngr()->isRecording());
}

// ---------------------------------------------------------------------------
// The recorder's basic states

std::vector<uint8_t> StreamOf(const CEventMngr& m) {
  std::vector<uint8_t> b(m.getCurLength());
  // An empty recording skips the read.
  if (!b.empty()) {
    EXPECT_EQ(m.readData(0, b.data(), uint32_t(b.size())), b.size());
  }
  return b;
}

TEST(PaperStateSource, TheRecorderWritesTheDocumentsBasicStates) {
  TestShell shell;
  TStroke stroke;
  // The stroke's background colour becomes bgColor in the expected state: 0xFF445566 gives
  // Bgra(0x66, 0x55, 0x44), so the top byte does not appear.
  stroke.m_bgCol = 0xFF445566;
  shell.stroke = &stroke;
  const auto paper = TPaper::Create(nullptr);
  ASSERT_NE(paper, nullptr);
  // Canvas 0x00112233 is expected as Bgra(0x33, 0x22, 0x11), lowest byte first.
  TPaperTestHooks::CanvasColor(*paper) = 0x00112233;
  // Hiding the canvas colour is written as paperColorHidden true.
  TPaperTestHooks::VisCanvasCol(*paper) = false;
  TPaperTestHooks::VisBGPat(*paper) = true;
  TPaperTestHooks::EnbMask(*paper) = true;
  paper->setGradationFX({0x10000, 0x20000}, {-0x30000, 0x40000});
  ASSERT_TRUE(paper->setGradType(gtRot, gmReturn, grEndless, 3));
  paper->__getLayerMngr()->setPaperSize(4, 4);
  // Each addLayer returns the new layer's index, 0 and then 1; the second becomes active and is
  // written as activeLayer 1.
  ASSERT_EQ(paper->__getLayerMngr()->addLayer(4, 4, LM_STD, false, 255, true), 0);
  ASSERT_EQ(paper->__getLayerMngr()->addLayer(4, 4, LM_STD, false, 255, true), 1);
  paper->__getLayerMngr()->setCurIndex(1);

  CEventMngr* events = paper->__getEventMngr();
  ASSERT_TRUE(events->writeBasicStatus());

  SEvBasicState expected;
  expected.layerBindVersion = 0x60000;
  expected.paperColor = testsupport::Bgra(0x33, 0x22, 0x11);
  expected.bgColor = testsupport::Bgra(0x66, 0x55, 0x44);
  expected.paperColorHidden = true;
  expected.bgPatternShown = true;
  expected.gradPos0 = {0x10000, 0x20000};
  expected.gradPos1 = {-0x30000, 0x40000};
  expected.gradKind = gtRot;
  expected.gradMap = gmReturn;
  expected.gradRep = grEndless;
  expected.gradRepCnt = 3;
  expected.activeLayer = 1;
  expected.activeMask = 0;
  expected.maskEnabled = true;
  // A separate recorder with no owner document receives the expected state through the free
  // writeBasicStatus.
  CEventMngr reference(nullptr, 0x100000, 0x10000);
  ASSERT_TRUE(reference.startRecording(nullptr, nullptr, 8, 8));
  ASSERT_TRUE(writeBasicStatus(reference, expected));
  // The document's recorder must produce exactly the same bytes as the reference.
  EXPECT_EQ(StreamOf(*events), StreamOf(reference));
  // The stream is longer than 14 bytes.
  EXPECT_GT(events->getCurLength(), 14u) << "the states follow the application state";
}

}  // namespace
}  // namespace paper_object_test
