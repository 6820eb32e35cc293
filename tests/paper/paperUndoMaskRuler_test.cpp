#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/paper/paperUndoHandler.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "tests/support/boxes.h"

namespace {

using testsupport::SameBox;

constexpr sBox kNoBox{0, 0, 0, 0};
// The layer mask records belong to: smaller than the paper and offset, so a
// box shifted by the offset would show.
constexpr sBox kLayerBox{0, 0, 40, 30};
constexpr TPoint kLayerOffset{6, 9};

// Two mask indexes packed as the selection events push them.
int32_t Packed(int32_t low, int32_t high) {
  return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low));
}

// What one undo or redo step gave.
struct TStep {
  bool ok;
  sBox box;
  int32_t layerIndex;
};

// A document with two layers, a mask list, a ruler list and its undo manager
// with the document's handler installed.
class PaperUndoMaskRulerTest : public ::testing::Test {
 protected:
  PaperUndoMaskRulerTest() : handler_(paper_) {
    EXPECT_TRUE(papersupport::MakeBarePaper(
        paper_, 64, 48,
        {.stack = {{.width = kLayerBox.w, .height = kLayerBox.h, .offset = kLayerOffset}, {}},
         .undoMax = 100,
         .undoHandler = &handler_,
         .masks = true,
         .rulers = true}));
    paper_.__getLayerMngr()->setCurIndex(1);
  }

  CUndoMngrEx& undo() { return *paper_.__getUndoMngr(); }
  CMaskMngr& masks() { return *paper_.__getMaskMngr(); }
  TRulerMngr& rulers() { return *paper_.__getRulerMngr(); }

  // One step as the document takes it: the record's layer looked up by its
  // ID, its index the starting layer output.
  TStep step(bool redo) {
    const CUndoList& list = redo ? undo().getRedoList() : undo().getUndoList();
    TStep s{false, sBox{-1, -1, -1, -1}, -1};
    CLayerData* layer = nullptr;
    if (const CUndoData* top = list.getAt(0))
      paper_.__getLayerMngr()->findLayer(top->getLayerID(), s.layerIndex, layer);
    s.ok = redo ? undo().popRedo(s.layerIndex, layer, s.box)
                : undo().popUndo(s.layerIndex, layer, s.box);
    return s;
  }
  TStep undoStep() { return step(false); }
  TStep redoStep() { return step(true); }

  // Masks titled A, B, C, ... after the list's first mask, each with a
  // paper-sized image; the first one stays current.
  void addMasks(const std::string& titles) {
    for (char c : titles) {
      auto mask = std::make_unique<CMaskData>(0, 64, 48);
      mask->SetCaption(std::string(1, c));
      ASSERT_GE(masks().insertMask(masks().getMaskCount(), std::move(mask)), 0);
    }
    masks().setCurIndex(0);
  }
  // The mask titles in list order; the list's own first mask shows as '*'.
  std::string maskTitles() {
    std::string out;
    for (int32_t i = 0; i < masks().getMaskCount(); ++i) {
      const std::string& t = masks().getMask(i)->Caption();
      out += t.size() == 1 ? t : "*";
    }
    return out;
  }

  TRulerData* addRuler(const std::string& title) {
    std::unique_ptr<TRulerData> ruler = std::make_unique<TRulerData>(typeRulerParallel, false);
    TRulerData* raw = ruler.get();
    EXPECT_GE(rulers().insertData(rulers().Count(), ruler), 0);
    raw->setTitle(title);
    return raw;
  }

  // Objects handed over stay the caller's when the push fails.
  bool pushMask(udCmdName cmd, TUndoObject&& o, int32_t p1, int32_t p2, int32_t p3,
                TUndoObject&& p = TUndoObject()) {
    return undo().pushUndo(std::move(o), cmd, 0, p1, p2, p3, std::move(p));
  }
  bool pushRuler(udCmdName cmd, TUndoObject&& o, int32_t p0, int32_t p1, int32_t p2, int32_t p3,
                 TUndoObject&& p = TUndoObject()) {
    return undo().pushUndo(std::move(o), cmd, p0, p1, p2, p3, std::move(p));
  }

  TPaper paper_;
  TPaperUndoHandler handler_;
};

// ---------------------------------------------------------------------------
// Masks

// Undo of an insertion must find the inserted mask by its whole ID: a mask
// whose ID differs, by one or by a multiple of 65,536, is another mask.
TEST_F(PaperUndoMaskRulerTest, MaskInsertUndoChecksTheWholeID) {
  struct Case {
    int32_t idShift;
    bool undone;
  };
  const Case cases[] = {
      {.idShift = 0, .undone = true},          {.idShift = 1, .undone = false},
      {.idShift = 65536, .undone = false},     {.idShift = -65536, .undone = false},
      {.idShift = 3 * 65536, .undone = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idShift);
    TPaperTestHooks::MaskMngr(paper_) = std::make_unique<CMaskMngr>(&paper_, 16);
    undo().cleanAll();
    ASSERT_EQ(masks().insertMask(1), 1);
    CMaskData* inserted = masks().getMask(1);
    const int32_t recordedID = 70000;
    ASSERT_TRUE(pushMask(udcnMaskInsert, TUndoObject(), 1, recordedID, Packed(0, 1)));
    inserted->__setUniqueID(recordedID + c.idShift);
    masks().setCurIndex(1);

    const TStep s = undoStep();
    EXPECT_EQ(s.ok, c.undone);
    EXPECT_EQ(undo().getUndoCnt(), 0);
    EXPECT_EQ(undo().getRedoCnt(), c.undone ? 1 : 0);
    EXPECT_EQ(masks().getMaskCount(), c.undone ? 1 : 2);
    EXPECT_EQ(masks().getCurIndex(), c.undone ? 0 : 1);
  }
}

TEST_F(PaperUndoMaskRulerTest, MaskInsertRedoPutsTheSameMaskBack) {
  ASSERT_EQ(masks().insertMask(1), 1);
  CMaskData* inserted = masks().getMask(1);
  masks().setCurIndex(1);
  ASSERT_TRUE(pushMask(udcnMaskInsert, TUndoObject(), 1, inserted->getUniqueID(), Packed(0, 1)));

  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(masks().getMaskCount(), 1);
  const CUndoData* record = undo().getRedoList().getAt(0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->dataObj.get<CMaskData>(), inserted);
  EXPECT_TRUE(record->dataObj.owns());

  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(masks().getMask(1), inserted);
  EXPECT_EQ(inserted->getIndex(), 1);
  EXPECT_EQ(masks().getCurIndex(), 1);
  EXPECT_TRUE(undo().getUndoList().getAt(0)->dataObj.empty());
}

// The inserted mask of 100 and 101 stays the record's on both sides: a
// reference while it is in the list, owned while it is out.
TEST_F(PaperUndoMaskRulerTest, PastedMaskUndoNeedsThatVeryObject) {
  addMasks("AB");
  CMaskData* pasted = masks().getMask(2);
  ASSERT_TRUE(pushMask(udcnMaskPaste, TUndoObject::reference(*pasted), 2, pasted->getUniqueID(),
                       Packed(0, 2)));
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(maskTitles(), "*A");
  EXPECT_EQ(masks().getCurIndex(), 0);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(maskTitles(), "*AB");
  EXPECT_EQ(masks().getMask(2), pasted);
  EXPECT_EQ(masks().getCurIndex(), 2);
  const CUndoData* record = undo().getUndoList().getAt(0);
  EXPECT_EQ(record->dataObj.get<CMaskData>(), pasted);
  EXPECT_FALSE(record->dataObj.owns());

  // Another mask at the index, even one carrying the same ID, is not it.
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(masks().removeMask(2, old));
  auto twin = std::make_unique<CMaskData>(2);
  twin->__setUniqueID(pasted->getUniqueID());
  ASSERT_EQ(masks().insertAt(2, std::move(twin)), 2);
  EXPECT_FALSE(undoStep().ok);
  EXPECT_EQ(undo().getUndoCnt(), 0);
  EXPECT_EQ(masks().getMaskCount(), 3);
}

TEST_F(PaperUndoMaskRulerTest, MaskRemoveRoundTrip) {
  addMasks("AB");
  masks().setCurIndex(1);
  std::unique_ptr<CMaskData> removed;
  ASSERT_TRUE(masks().removeMask(1, removed));
  CMaskData* raw = removed.get();
  const int32_t id = raw->getUniqueID();
  masks().setCurIndex(1);
  ASSERT_TRUE(pushMask(udcnMaskRemove, TUndoObject(std::move(removed)), 1, id, Packed(1, 1)));

  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(maskTitles(), "*AB");
  EXPECT_EQ(masks().getMask(1), raw);
  EXPECT_EQ(masks().getCurIndex(), 1);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(maskTitles(), "*B");
  EXPECT_EQ(undo().getUndoList().getAt(0)->dataObj.get<CMaskData>(), raw);
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(masks().getMask(1), raw);
}

TEST_F(PaperUndoMaskRulerTest, MaskMoveUndoActivatesTheOldIndexRedoTheNew) {
  addMasks("ABC");
  const int32_t movedID = masks().getMask(1)->getUniqueID();
  ASSERT_EQ(masks().moveMask(3, 1), 3);
  masks().setCurIndex(3);
  ASSERT_EQ(maskTitles(), "*BCA");
  ASSERT_TRUE(pushMask(udcnMaskMove, TUndoObject(), 1, 3, movedID));

  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(maskTitles(), "*ABC");
  EXPECT_EQ(masks().getCurIndex(), 1);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(maskTitles(), "*BCA");
  EXPECT_EQ(masks().getCurIndex(), 3);

  // The mask found at the new index must be the one that moved.
  ASSERT_EQ(masks().moveMask(2, 3), 2);
  EXPECT_FALSE(undoStep().ok);
  EXPECT_EQ(maskTitles(), "*BAC");
}

// 103 and 109 exchange the record's mask with the mask at an index; each
// exchange must find there the mask the last one left, by its whole ID.
TEST_F(PaperUndoMaskRulerTest, MaskExchangesFollowTheWholeID) {
  struct Case {
    udCmdName cmd;
    int32_t index;  // where the exchange happens
    int32_t idShift;
    bool undone;
  };
  const Case cases[] = {
      {.cmd = udcnMaskReplace, .index = 1, .idShift = 0, .undone = true},
      {.cmd = udcnMaskReplace, .index = 1, .idShift = 65536, .undone = false},
      {.cmd = udcnMaskBind, .index = 2, .idShift = 0, .undone = true},
      {.cmd = udcnMaskBind, .index = 2, .idShift = 65536, .undone = false},
      {.cmd = udcnMaskBind, .index = 2, .idShift = -131072, .undone = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.cmd) << " " << c.idShift);
    TPaperTestHooks::MaskMngr(paper_) = std::make_unique<CMaskMngr>(&paper_, 16);
    undo().cleanAll();
    addMasks("AB");
    // The edit put N in place of the mask at the index and handed the old one
    // to the record.
    auto edited = std::make_unique<CMaskData>(c.index, 64, 48);
    edited->SetCaption("N");
    CMaskData* now = edited.get();
    std::unique_ptr<CMaskData> before = masks().replaceAt(c.index, std::move(edited));
    CMaskData* was = before.get();
    const bool bind = c.cmd == udcnMaskBind;
    // 103: p1 the index, p2 the new mask's ID; 109: p1 the source, p2 the
    // destination, p3 the add type.
    ASSERT_TRUE(pushMask(c.cmd, TUndoObject(std::move(before)), bind ? 1 : c.index,
                         bind ? c.index : now->getUniqueID(), bind ? matAdd : 0));
    const int32_t nowID = now->getUniqueID();
    now->__setUniqueID(nowID + c.idShift);

    const TStep s = undoStep();
    EXPECT_EQ(s.ok, c.undone);
    if (!c.undone) {
      EXPECT_EQ(masks().getMask(c.index), now);
      EXPECT_EQ(undo().getUndoCnt() + undo().getRedoCnt(), 0);
      continue;
    }
    EXPECT_EQ(masks().getMask(c.index), was);
    ASSERT_TRUE(redoStep().ok);
    EXPECT_EQ(masks().getMask(c.index), now);
    ASSERT_TRUE(undoStep().ok);
    EXPECT_EQ(masks().getMask(c.index), was);
    // A mask carrying the old ID 65,536 apart does not pass for it.
    was->__setUniqueID(was->getUniqueID() + 65536);
    EXPECT_FALSE(redoStep().ok);
    EXPECT_EQ(masks().getMask(c.index), was);
  }
}

TEST_F(PaperUndoMaskRulerTest, MaskTransformSwapsAndActivatesItsLayer) {
  addMasks("A");
  auto edited = std::make_unique<CMaskData>(1, 64, 48);
  edited->SetCaption("T");
  std::unique_ptr<CMaskData> before = masks().replaceAt(1, std::move(edited));
  CMaskData* was = before.get();
  const sRect area{{{3, 4, 50, 40}}};
  ASSERT_TRUE(undo().pushUndo(TUndoObject(std::move(before)), udcnMaskTransform, 0, 1, &area,
                              nullptr, TUndoObject()));
  EXPECT_TRUE(SameBox(undo().getUndoList().getAt(0)->getBox(), sBox{3, 4, 47, 36}));
  // The record's layer is found at 1 now; the index it had at the push is
  // the one made active.
  ASSERT_EQ(paper_.__getLayerMngr()->moveLayer(1, 0), 1);

  TStep s = undoStep();
  ASSERT_TRUE(s.ok);
  EXPECT_TRUE(SameBox(s.box, kNoBox));
  EXPECT_EQ(s.layerIndex, 0);
  EXPECT_EQ(maskTitles(), "*A");
  EXPECT_EQ(masks().getMask(1), was);
  s = redoStep();
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(maskTitles(), "*T");

  // The packed form: w0 left, w1 top; w0 right, w1 bottom.
  undo().cleanAll();
  ASSERT_TRUE(pushMask(udcnMaskTransform, TUndoObject(std::make_unique<CMaskData>(1)), 1,
                       Packed(2, 5), Packed(12, 25)));
  EXPECT_TRUE(SameBox(undo().getUndoList().getAt(0)->getBox(), sBox{2, 5, 10, 20}));
}

TEST_F(PaperUndoMaskRulerTest, MaskValueRecordsRoundTrip) {
  addMasks("AB");
  CMaskData& a = *masks().getMask(1);

  // Activation: from 0 to 2.
  masks().setCurIndex(2);
  ASSERT_TRUE(pushMask(udcnMaskActivate, TUndoObject(), 2, masks().getMask(2)->getUniqueID(), 0));
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(masks().getCurIndex(), 0);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(masks().getCurIndex(), 2);

  // A move of the mask by (5, -3) on the paper: viewPos went down by it.
  a.viewPos = TPoint{-5, 3};
  ASSERT_TRUE(pushMask(udcnMaskMovePos, TUndoObject(), 1, 5, -3));
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(a.viewPos.x, 0);
  EXPECT_EQ(a.viewPos.y, 0);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(a.viewPos.x, -5);
  EXPECT_EQ(a.viewPos.y, 3);

  // Inversion is its own inverse.
  ASSERT_TRUE(masks().invertMask(1));
  EXPECT_EQ(a.getMaskValue(10, 10), 255);
  ASSERT_TRUE(pushMask(udcnMaskInvert, TUndoObject(), 1, a.getUniqueID(), 0));
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(a.getMaskValue(10, 10), 0);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(a.getMaskValue(10, 10), 255);

  // Switching masking on: state before (shown 0, on 0), after (1, 1).
  TPaperTestHooks::VisMask(paper_) = TPaperTestHooks::EnbMask(paper_) = true;
  ASSERT_TRUE(pushMask(udcnMaskState, TUndoObject(), 1, Packed(0, 0), Packed(1, 1)));
  ASSERT_TRUE(undoStep().ok);
  EXPECT_FALSE(paper_.isMaskVisible());
  EXPECT_FALSE(paper_.isMaskEnable());
  ASSERT_TRUE(redoStep().ok);
  EXPECT_TRUE(paper_.isMaskVisible());
  EXPECT_TRUE(paper_.isMaskEnable());

  // Renaming, from an empty title.
  a.SetCaption("");
  ASSERT_TRUE(pushMask(udcnMaskName, TUndoObject::text(""), 1, 0, 0, TUndoObject::text("new")));
  a.SetCaption("new");
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(a.Caption(), "");
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(a.Caption(), "new");
}

// A stored index past the end of the list neither appends a mask (as making
// the index just past the end current would) nor puts a mask there.
TEST_F(PaperUndoMaskRulerTest, MaskIndexPastTheEndAddsNoMask) {
  addMasks("AB");
  masks().setCurIndex(2);
  // Activation of 2 from a current index of 3, one past the end.
  ASSERT_TRUE(pushMask(udcnMaskActivate, TUndoObject(), 2, 0, 3));
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(masks().getMaskCount(), 3);
  EXPECT_EQ(masks().getCurIndex(), 2);

  const int32_t pastTheEnd[] = {3, 9};
  for (int32_t index : pastTheEnd) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(
        pushMask(udcnMaskTransform, TUndoObject(std::make_unique<CMaskData>(index)), index, 0, 0));
    EXPECT_FALSE(undoStep().ok);
    EXPECT_EQ(maskTitles(), "*AB");
  }
}

// Masks are in paper coordinates: a mask record gives the whole box of its
// layer in the layer's own coordinates, whatever the layer's offset, and the
// document does not shift it (the refresh sets carry udutMask).
TEST_F(PaperUndoMaskRulerTest, MaskRecordReturnsTheLayerBoxUnshifted) {
  addMasks("AB");
  struct Case {
    udCmdName cmd;
    int32_t p1, p2, p3;
  };
  const Case cases[] = {
      {.cmd = udcnMaskActivate, .p1 = 1, .p2 = 0, .p3 = 0},
      {.cmd = udcnMaskMovePos, .p1 = 1, .p2 = 4, .p3 = 4},
      {.cmd = udcnMaskState, .p1 = 1, .p2 = Packed(1, 1), .p3 = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    EXPECT_NE(getUndoCmdUpdateType(c.cmd) & udutMask, 0);
    ASSERT_TRUE(pushMask(c.cmd, TUndoObject(), c.p1, c.p2, c.p3));
    for (bool redo : {false, true}) {
      const TStep s = step(redo);
      ASSERT_TRUE(s.ok);
      EXPECT_TRUE(SameBox(s.box, kLayerBox));
      EXPECT_EQ(s.layerIndex, 0);
    }
  }
}

// Pushes whose arguments do not fit the command are refused, and the caller
// keeps what it handed over.
TEST_F(PaperUndoMaskRulerTest, MaskPushRefusedKeepsTheCallersObjects) {
  addMasks("A");
  CMaskData* inList = masks().getMask(1);
  const sRect inverted{{{10, 10, 5, 20}}};
  struct Case {
    const char* what;
    udCmdName cmd;
    int32_t p0, p1;
    bool ownedMask;             // O: an owned loose mask, else a reference to mask 1
    bool invertedRect = false;  // 34 with a rectangle whose right lies left of its left
  };
  const Case cases[] = {
      {.what = "no layer p0", .cmd = udcnMaskRemove, .p0 = 7, .p1 = 1, .ownedMask = true},
      {.what = "remove with a mask in the list",
       .cmd = udcnMaskRemove,
       .p0 = 0,
       .p1 = 1,
       .ownedMask = false},
      {.what = "paste with a loose mask",
       .cmd = udcnMaskPaste,
       .p0 = 0,
       .p1 = 1,
       .ownedMask = true},
      {.what = "insert with an object", .cmd = udcnMaskInsert, .p0 = 0, .p1 = 1, .ownedMask = true},
      {.what = "bind without a destination",
       .cmd = udcnMaskBind,
       .p0 = 0,
       .p1 = 9,
       .ownedMask = true},
      {.what = "transform with an inverted rectangle",
       .cmd = udcnMaskTransform,
       .p0 = 0,
       .p1 = 1,
       .ownedMask = true,
       .invertedRect = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TUndoObject o =
        c.ownedMask ? TUndoObject(std::make_unique<CMaskData>(1)) : TUndoObject::reference(*inList);
    const void* address = o.address();
    const TUndoParam p2 = c.invertedRect ? TUndoParam(&inverted) : TUndoParam(c.p1);
    EXPECT_FALSE(undo().pushUndo(std::move(o), c.cmd, c.p0, c.p1, p2, 0, TUndoObject()));
    EXPECT_EQ(o.address(), address);
    EXPECT_EQ(o.owns(), c.ownedMask);
  }
  EXPECT_EQ(undo().getUndoCnt(), 0);

  TUndoObject title = TUndoObject::text("old");
  EXPECT_FALSE(pushMask(udcnMaskName, std::move(title), 1, 0, 0));
  EXPECT_EQ(title.bytes(), "old");
}

// ---------------------------------------------------------------------------
// Rulers

TEST_F(PaperUndoMaskRulerTest, RulerNameUndoRestoresAnEmptyTitle) {
  TRulerData* ruler = addRuler("");
  ruler->setTitle("Horizon");
  ASSERT_TRUE(pushRuler(udcnRulerName, TUndoObject::text(""), 0, ruler->FUniqueID, 0, 0,
                        TUndoObject::text("Horizon")));
  const TStep s = undoStep();
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(ruler->FTitle, "");
  EXPECT_TRUE(SameBox(s.box, kNoBox));
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(ruler->FTitle, "Horizon");
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(ruler->FTitle, "");
}

TEST_F(PaperUndoMaskRulerTest, RulerRemoveUndoReinsertsTheVeryRulerAndActivatesIt) {
  addRuler("a");
  TRulerData* b = addRuler("b");
  addRuler("c");
  rulers().setActiveIndex(1);
  std::unique_ptr<TRulerData> removed;
  ASSERT_TRUE(rulers().removeData(1, removed));
  ASSERT_TRUE(pushRuler(udcnRulerRemove, TUndoObject(std::move(removed)), 1, b->FUniqueID, 0, 0));
  rulers().setActiveIndex(0);

  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(rulers().getRulerData(1), b);
  EXPECT_EQ(b->FIndex, 1);
  EXPECT_EQ(rulers().FActiveIndex, 1);
  EXPECT_TRUE(undo().getRedoList().getAt(0)->dataObj.empty());
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(rulers().Count(), 2);
  EXPECT_EQ(undo().getUndoList().getAt(0)->dataObj.get<TRulerData>(), b);
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(rulers().getRulerData(1), b);
}

// Pushed before the removal, the record refers to the ruler until the caller
// hands it over; undo never puts back a ruler that is still in the list.
TEST_F(PaperUndoMaskRulerTest, RulerRemovePushedBeforeTheRemoval) {
  TRulerData* a = addRuler("a");
  ASSERT_TRUE(pushRuler(udcnRulerRemove, TUndoObject::reference(*a), 0, a->FUniqueID, 0, 0));
  EXPECT_FALSE(undoStep().ok);
  EXPECT_EQ(rulers().Count(), 1);

  ASSERT_TRUE(pushRuler(udcnRulerRemove, TUndoObject::reference(*a), 0, a->FUniqueID, 0, 0));
  std::unique_ptr<TRulerData> removed;
  ASSERT_TRUE(rulers().removeData(0, removed));
  CUndoData* top = nullptr;
  ASSERT_TRUE(undo().getTopUndo(top));
  ASSERT_TRUE(top->dataObj.adopt());
  (void)removed.release();
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(rulers().getRulerData(0), a);
}

TEST_F(PaperUndoMaskRulerTest, RulerInsertUndoChecksTheID) {
  TRulerData* a = addRuler("a");
  struct Case {
    int32_t idShift;
    bool undone;
  };
  const Case cases[] = {
      {.idShift = 65536, .undone = false},
      {.idShift = 0, .undone = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idShift);
    ASSERT_TRUE(pushRuler(udcnRulerInsert, TUndoObject(), 0, a->FUniqueID + c.idShift, 0, 0));
    EXPECT_EQ(undoStep().ok, c.undone);
    EXPECT_EQ(rulers().Count(), c.undone ? 0 : 1);
  }
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(rulers().getRulerData(0), a);
  EXPECT_EQ(rulers().FActiveIndex, 0);
}

// A duplicate lies right after its source and shares its identity: undo takes
// only the copy off, redo puts that very copy back after the source, active.
TEST_F(PaperUndoMaskRulerTest, RulerDuplicateUndoTakesOnlyTheCopyOff) {
  TRulerData* a = addRuler("a");
  addRuler("b");
  ASSERT_TRUE(rulers().duplicateData(0));
  TRulerData* copy = rulers().getRulerData(1);
  ASSERT_NE(copy, a);
  ASSERT_EQ(rulers().FActiveIndex, 1);
  ASSERT_TRUE(pushRuler(udcnRulerDuplicate, TUndoObject(), 1, copy->FUniqueID, 0, 0));

  ASSERT_TRUE(undoStep().ok);
  ASSERT_EQ(rulers().Count(), 2);
  EXPECT_EQ(rulers().getRulerData(0), a);
  EXPECT_EQ(rulers().getRulerData(1)->FTitle, "b");
  EXPECT_EQ(rulers().FActiveIndex, 0);

  ASSERT_TRUE(redoStep().ok);
  ASSERT_EQ(rulers().Count(), 3);
  EXPECT_EQ(rulers().getRulerData(0), a);
  EXPECT_EQ(rulers().getRulerData(1), copy);
  EXPECT_EQ(rulers().getRulerData(2)->FTitle, "b");
  EXPECT_EQ(rulers().FActiveIndex, 1);
}

TEST_F(PaperUndoMaskRulerTest, RulerValueRecordsRoundTrip) {
  TRulerData* a = addRuler("a");
  TRulerData* b = addRuler("b");
  addRuler("c");

  // Move from 0 to 2 (p1: the ID of the ruler at 2 before the move).
  ASSERT_TRUE(
      pushRuler(udcnRulerMove, TUndoObject(), 2, rulers().getRulerData(2)->FUniqueID, 0, 0));
  ASSERT_TRUE(rulers().moveData(0, 2));
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(rulers().getRulerData(0), a);
  EXPECT_EQ(rulers().FActiveIndex, 0);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(rulers().getRulerData(2), a);
  EXPECT_EQ(rulers().FActiveIndex, 2);

  // Activation of b (now at 0), shown, from active 2 and hidden.
  ASSERT_EQ(rulers().getRulerData(0), b);
  ASSERT_TRUE(pushRuler(udcnRulerActivate, TUndoObject(), 0, b->FUniqueID, 2, 0));
  b->setVisible(true);
  rulers().setActiveIndex(0);
  ASSERT_TRUE(undoStep().ok);
  EXPECT_FALSE(b->FVisible);
  EXPECT_EQ(rulers().FActiveIndex, 2);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_TRUE(b->FVisible);
  EXPECT_EQ(rulers().FActiveIndex, 0);

  // Density 153 to 40.
  ASSERT_TRUE(pushRuler(udcnRulerDens, TUndoObject(), 0, b->FUniqueID, 153, 40));
  b->setDens(40);
  ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(b->FDens, 153);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_EQ(b->FDens, 40);

  // Hidden after the change.
  b->setVisible(false);
  ASSERT_TRUE(pushRuler(udcnRulerVisible, TUndoObject(), 0, b->FUniqueID, 1, 0));
  ASSERT_TRUE(undoStep().ok);
  EXPECT_TRUE(b->FVisible);
  ASSERT_TRUE(redoStep().ok);
  EXPECT_FALSE(b->FVisible);

  // A ruler of another ID at the index makes the step fail.
  b->FUniqueID += 65536;
  EXPECT_FALSE(undoStep().ok);
  EXPECT_FALSE(b->FVisible);
}

// A ruler record gives no box and leaves the active layer where it is, even
// when the layer the record belongs to is another one by now.
TEST_F(PaperUndoMaskRulerTest, RulerRecordLeavesTheActiveLayerAlone) {
  TRulerData* a = addRuler("a");
  ASSERT_TRUE(pushRuler(udcnRulerDens, TUndoObject(), 0, a->FUniqueID, 10, 20));
  EXPECT_EQ(undo().getTopUndoLayerID(), paper_.getLayerData(1)->getUniqueID());
  paper_.__getLayerMngr()->setCurIndex(0);
  const TStep s = undoStep();
  ASSERT_TRUE(s.ok);
  EXPECT_TRUE(SameBox(s.box, kNoBox));
  EXPECT_EQ(s.layerIndex, 0);
}

TEST_F(PaperUndoMaskRulerTest, RulerRecordOutsideItsCommandsIsRefused) {
  const udCmdName outside[] = {udcnNothing, udcnMaskName, udcnValueLayerName};
  for (udCmdName cmd : outside) {
    SCOPED_TRACE(int(cmd));
    TUndoObject o(std::make_unique<TRulerData>(typeRulerCircle, false));
    TUndoObject p = TUndoObject::text("title");
    const void* address = o.address();
    CUndoData record(-1);
    TUndoPushArgs args{cmd, nullptr, o, p, 0, 0, 0, 0, nullptr};
    EXPECT_FALSE(handler_.makeRulerData(record, args));
    EXPECT_EQ(o.address(), address);
    EXPECT_TRUE(o.owns());
    EXPECT_EQ(p.bytes(), "title");
    EXPECT_TRUE(record.dataObj.empty());
  }
}

// The state of a ruler the kind records keep: values, editing copy and
// densities.
std::string KindState(const TRulerData* r) {
  std::string s = std::to_string(r->FDens) + "/" + std::to_string(r->FTmpDens) + " ";
  if (const auto* p = dynamic_cast<const TParallelData*>(r)) {
    for (const SParallelData& d : {p->FRulerData, p->FTmpRulerData})
      s += std::to_string(d.angle) + "," + std::to_string(d.color) + "," + std::to_string(d.space) +
           "," + std::to_string(d.snapWay) + " ";
  } else if (const auto* q = dynamic_cast<const TRadiantData*>(r)) {
    for (const SRadiantData& d : {q->FRulerData, q->FTmpRulerData})
      s += std::to_string(d.pos.x) + "," + std::to_string(d.pos.y) + "," + std::to_string(d.color) +
           "," + std::to_string(d.space) + " ";
  } else if (const auto* c = dynamic_cast<const TCircleRulerData*>(r)) {
    for (const SCircleRulerData& d : {c->FRulerData, c->FTmpRulerData, c->FViewRulerData})
      s += std::to_string(d.radius.x) + "," + std::to_string(d.radius.y) + "," +
           std::to_string(d.angle) + "," + std::to_string(d.ctrlTop.pos.x) + "," +
           std::to_string(d.color) + " ";
  }
  return s;
}

// An edit of each kind, recorded with a copy taken before it, undone and
// redone, gives back the ruler before and after it.
TEST_F(PaperUndoMaskRulerTest, KindEditsUndoAndRedoToEqualRulers) {
  const sRect paper{{{0, 0, 800, 600}}};
  struct Case {
    udCmdName cmd;
    std::function<TRulerData*()> make;
    std::function<void(TRulerData&)> edit;
  };
  const Case cases[] = {
      {udcnRulerParallelEdit, [&] { return rulers().createParallelRuler(false); },
       [](TRulerData& r) {
         auto& p = dynamic_cast<TParallelData&>(r);
         p.setAngle(false, 0.5f);
         p.setSpace(7, false);
         p.setSnapWay(proWay3, true);
         p.setDens(9);
       }},
      {udcnRulerRadiantEdit, [&] { return rulers().createRadiantRuler(paper, false); },
       [](TRulerData& r) {
         auto& p = dynamic_cast<TRadiantData&>(r);
         p.setRulerPos({3, 4});
         p.setColor(0x12345678u, false);
         p.setDens(11);
         p.setTmpDens(12);
       }},
      {udcnRulerCircleEdit, [&] { return rulers().createCircleRuler(paper, false); },
       [](TRulerData& r) {
         auto& p = dynamic_cast<TCircleRulerData&>(r);
         p.setRadius({10, 20}, true);
         p.setAngle(true, 1);
         p.endEdit();
         p.setOpacity(40, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    TRulerData* live = c.make();
    ASSERT_NE(live, nullptr);
    const int32_t index = live->FIndex;
    const std::string before = KindState(live);
    ASSERT_TRUE(pushRuler(c.cmd, TUndoObject(live->CopyRuler()), index, live->FUniqueID, 0, 0));
    c.edit(*live);
    const std::string after = KindState(live);
    ASSERT_NE(before, after);
    ASSERT_TRUE(undoStep().ok);
    EXPECT_EQ(KindState(live), before);
    ASSERT_TRUE(redoStep().ok);
    EXPECT_EQ(KindState(live), after);
    ASSERT_TRUE(undoStep().ok);
    EXPECT_EQ(KindState(live), before);
  }
}

// A copy of another class, a copy still in the list, or a live ruler whose
// identity differs: the push or the undo refuses.
TEST_F(PaperUndoMaskRulerTest, KindRecordsRefuseTheWrongRuler) {
  TRulerData* parallel = rulers().createParallelRuler(false);
  ASSERT_NE(parallel, nullptr);
  const int32_t id = parallel->FUniqueID;
  TUndoObject wrongClass(std::unique_ptr<TRulerData>(std::make_unique<TParallelData>(false)));
  EXPECT_FALSE(pushRuler(udcnRulerRadiantEdit, std::move(wrongClass), 0, id, 0, 0));
  EXPECT_TRUE(wrongClass.owns());
  EXPECT_FALSE(pushRuler(udcnRulerParallelEdit, TUndoObject::reference(*parallel), 0, id, 0, 0));
  ASSERT_TRUE(
      pushRuler(udcnRulerParallelEdit, TUndoObject(parallel->CopyRuler()), 0, id + 1, 0, 0));
  EXPECT_FALSE(undoStep().ok);
}

// ---------------------------------------------------------------------------
// Ownership

// Records owning masks, rulers and titles on both lists are freed with the
// manager (the sanitizers report what is not).
TEST_F(PaperUndoMaskRulerTest, RecordsOnBothListsFreedWithTheManager) {
  addMasks("AB");
  TRulerData* a = addRuler("a");
  addRuler("b");

  std::unique_ptr<CMaskData> removed;
  ASSERT_TRUE(masks().removeMask(2, removed));
  const int32_t removedID = removed->getUniqueID();
  ASSERT_TRUE(pushMask(udcnMaskRemove, TUndoObject(std::move(removed)), 2, removedID, 0));
  ASSERT_TRUE(pushMask(udcnMaskReplace, TUndoObject(std::make_unique<CMaskData>(1, 8, 8)), 1,
                       masks().getMask(1)->getUniqueID(), 0));
  ASSERT_TRUE(pushMask(udcnMaskName, TUndoObject::text("x"), 1, 0, 0, TUndoObject::text("y")));
  ASSERT_EQ(masks().insertMask(2), 2);
  ASSERT_TRUE(pushMask(udcnMaskInsert, TUndoObject(), 2, masks().getMask(2)->getUniqueID(), 0));
  ASSERT_TRUE(pushRuler(udcnRulerInsert, TUndoObject(), 0, a->FUniqueID, 0, 0));
  std::unique_ptr<TRulerData> gone;
  ASSERT_TRUE(rulers().removeData(1, gone));
  const int32_t goneID = gone->FUniqueID;
  ASSERT_TRUE(pushRuler(udcnRulerRemove, TUndoObject(std::move(gone)), 1, goneID, 0, 0));
  ASSERT_TRUE(pushRuler(udcnRulerName, TUndoObject::text("p"), 0, a->FUniqueID, 0, 0,
                        TUndoObject::text("q")));

  // The three ruler records go to the redo side, the insertion now owning
  // its ruler; the mask records stay, the removal and replacement owning
  // their masks.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(undoStep().ok);
  EXPECT_EQ(undo().getUndoCnt(), 4);
  EXPECT_EQ(undo().getRedoCnt(), 3);
  EXPECT_EQ(rulers().Count(), 1);
  TPaperTestHooks::UndoMngr(paper_).reset();
  EXPECT_EQ(masks().getMaskCount(), 3);
}

// The perspective edit and option records exchange the live ruler's
// construction with the copy taken before the change: undone and redone, the
// ruler is equal to what it was at each end.
TEST_F(PaperUndoMaskRulerTest, PerspectiveRecordsGiveBackEqualRulers) {
  const sRect paper{{{0, 0, 64, 48}}};
  for (udCmdName cmd : {udcnRulerPersEdit, udcnRulerOption}) {
    SCOPED_TRACE(int(cmd));
    auto* live = dynamic_cast<TPerspectiveData*>(rulers().createThreePointPers(paper, false));
    ASSERT_NE(live, nullptr);
    const int32_t index = live->FIndex;
    std::unique_ptr<TRulerData> before = live->CopyRuler();
    std::unique_ptr<TRulerData> copy = live->CopyRuler();
    dynamic_cast<TPerspectiveData&>(*copy).setActiveStatusAll(false);
    ASSERT_TRUE(pushRuler(cmd, TUndoObject(std::move(copy)), index, live->FUniqueID, 0, 0));
    live->prepareMovePoint();
    live->movePoint(sFPos{20, 30}, -1, pecEyeLevelMove);
    live->setFloorColor(0xFF123456u);
    live->completeMovePoint();
    std::unique_ptr<TRulerData> after = live->CopyRuler();

    const auto same = [](const TPerspectiveData& a, const TRulerData& b) {
      const auto& p = dynamic_cast<const TPerspectiveData&>(b);
      return a.FEyeLevel == p.FEyeLevel && a.FVanishingPoints == p.FVanishingPoints &&
             a.FGridPoint == p.FGridPoint && a.FTmpGridPoint == p.FTmpGridPoint &&
             a.FRulerType == p.FRulerType;
    };
    ASSERT_TRUE(undoStep().ok);
    EXPECT_TRUE(same(*live, *before));
    ASSERT_TRUE(redoStep().ok);
    EXPECT_TRUE(same(*live, *after));
    ASSERT_TRUE(undoStep().ok);
    EXPECT_TRUE(same(*live, *before));
  }
}

// A copy of another kind, or a live ruler that is no longer the recorded one,
// refuses.
TEST_F(PaperUndoMaskRulerTest, PerspectiveRecordsCheckKindAndIdentity) {
  const sRect paper{{{0, 0, 64, 48}}};
  TRulerData* plain = addRuler("a");
  TUndoObject other(plain->CopyRuler());
  EXPECT_FALSE(pushRuler(udcnRulerPersEdit, std::move(other), 0, plain->FUniqueID, 0, 0));
  EXPECT_TRUE(other.owns());

  TRulerData* pers = rulers().createOnePointPers(paper, false);
  ASSERT_NE(pers, nullptr);
  const int32_t index = pers->FIndex;
  ASSERT_TRUE(
      pushRuler(udcnRulerOption, TUndoObject(pers->CopyRuler()), index, pers->FUniqueID, 0, 0));
  // The ruler at the index is replaced by one of another kind.
  std::unique_ptr<TRulerData> gone;
  ASSERT_TRUE(rulers().removeData(index, gone));
  std::unique_ptr<TRulerData> stranger = std::make_unique<TRulerData>(typeRulerParallel, false);
  ASSERT_EQ(rulers().insertData(index, stranger), index + 1);
  EXPECT_FALSE(undoStep().ok);
}

}  // namespace
