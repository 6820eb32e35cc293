// The records of structural layer edits, pushed through the document's undo
// manager and restored by undo and redo. Each test builds the state an edit
// leaves behind by hand, pushes the record the edit would push, and checks
// that undo and redo move the very same objects back and forth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/paper/paperUndoHandler.h"
#include "main/rulers/rulerData.h"

namespace {

// Width and height in pixels of the fixture's document and of every layer Make creates unless told
// otherwise.
constexpr int32_t kSide = 64;

// Fixture: a bare 64×64 document with masks and an undo limit of 100, whose undo manager reports
// to a handler bound to this same paper, so pushes and pops take the path the document uses.
class PaperUndoComplex : public ::testing::Test {
 protected:
  // paper is declared before handler, so it is already constructed when handler is bound to it.
  PaperUndoComplex() : handler(paper) {
    EXPECT_TRUE(papersupport::MakeBarePaper(
        paper, kSide, kSide, {.undoMax = 100, .undoHandler = &handler, .masks = true}));
  }

  CLayerMngr& layers() { return *paper.__getLayerMngr(); }
  CUndoMngrEx& undo() { return *paper.__getUndoMngr(); }

  // Makes a visible layer of the given type and size, titled so titles() can spell the stack. The
  // caller owns it until it is inserted into the stack or handed to a record.
  static std::unique_ptr<CLayerData> Make(const std::string& title, eLayerType type = ltRaster,
                                          int32_t w = kSide, int32_t h = kSide) {
    auto layer = std::make_unique<CLayerData>(0, false);
    EXPECT_TRUE(layer->createLayer(w, h, LM_STD, type));
    layer->title = title;
    layer->SetVisible(true);
    // viewSize is set to the image size the layer was created with.
    layer->viewSize = sSize{w, h};
    return layer;
  }

  // Layers titled by the letters of the text, bottom first.
  void build(const std::string& titles) {
    // Each letter is appended at the top, so "ABC" puts A at index 0 and C at index 2.
    for (char c : titles)
      (void)layers().insertAt(layers().getLayerCount(), Make(std::string(1, c)));
    // renumberIndex refreshes the indexes stored in the layers after the inserts, and index 0
    // becomes the current layer.
    layers().renumberIndex();
    layers().setCurIndex(0);
  }

  // The one-letter titles concatenated from bottom to top, for example "ABC" right after
  // build("ABC"); with longer titles the string stops being readable per layer.
  std::string titles() {
    std::string s;
    for (const auto& layer : layers())
      s += layer->title;
    return s;
  }

  // Layer addresses from bottom to top. Comparing these lists checks that undo and redo restore
  // the very same objects, not equal copies.
  std::vector<const CLayerData*> objects() {
    std::vector<const CLayerData*> v;
    for (const auto& layer : layers())
      v.push_back(layer.get());
    return v;
  }

  // One step of the document's undo (redo): the record's layer is looked up
  // by its ID, as the document does.
  bool step(bool ARedo) {
    // The top record names its layer by ID, so the index is looked up in the current stack before
    // the pop, which then gets both the index and the layer at it.
    const int32_t id = ARedo ? undo().getTopRedoLayerID() : undo().getTopUndoLayerID();
    int32_t index = layers().findLayer(id);
    sBox box{};
    // lastBox is cleared first, so a step that writes no box leaves zeroes instead of the previous
    // step's box.
    lastBox = sBox{};
    const bool ok = ARedo ? undo().popRedo(index, layers().getLayer(index), box)
                          : undo().popUndo(index, layers().getLayer(index), box);
    // After the pop, index holds the layer the record makes active; tests read it as lastActive.
    lastActive = index;
    lastBox = box;
    return ok;
  }
  bool stepUndo() { return step(false); }
  bool stepRedo() { return step(true); }

  // Pushes without a box. o is the object the record keeps, p its second object, and p0 to p3 are
  // the command's parameters, whose meaning differs from command to command.
  bool push(TUndoObject&& o, udCmdName c, TUndoParam p0, TUndoParam p1, TUndoParam p2,
            TUndoParam p3, TUndoObject&& p = TUndoObject()) {
    return undo().pushUndo(std::move(o), c, p0, p1, p2, p3, std::move(p));
  }

  // Builds the record's layer list in the order given. A null entry becomes an empty slot, which
  // keeps the position of a layer the edit changed in place, as the moved and exchanged tests
  // below use.
  static TUndoObject ListOf(std::vector<std::unique_ptr<CLayerData>> owned) {
    auto list = std::make_unique<TUndoLayerList>();
    for (auto& layer : owned) {
      if (layer == nullptr) {
        list->addNone();
      } else {
        list->addOwned(std::move(layer));
      }
    }
    return TUndoObject(std::move(list));
  }

  TPaper paper;
  TPaperUndoHandler handler;
  // Stays -1 until the first step.
  int32_t lastActive = -1;
  sBox lastBox{};
};

// ---- Layers added and deleted

struct AddCase {
  // The command pushed and the type of the layer it records as added.
  udCmdName cmd;
  eLayerType type;
};

class AddedLayer : public PaperUndoComplex, public ::testing::WithParamInterface<AddCase> {};

// N is inserted at index 1 by hand, then the record is pushed. Undo must take N out and redo must
// put the same pointer back at index 1, leaving "ANBC" with index 1 active.
TEST_P(AddedLayer, UndoThenRedoPutsTheSameObjectBackAtTheSameIndex) {
  build("ABC");
  auto made = Make("N", GetParam().type);
  // Only the add-text command is expected to report this box through the step's box, checked after
  // undo.
  made->setTextBox(sBox{4, 6, 10, 12});
  CLayerData* added = made.get();
  ASSERT_EQ(layers().insertLayer(1, std::move(made)), 1);
  // Parameters: index 1, the new layer's ID, and 2; after undo the test expects index 2 to be
  // active.
  ASSERT_TRUE(push(TUndoObject(), GetParam().cmd, 1, added->getUniqueID(), 2, 0));

  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "ABC");
  EXPECT_EQ(lastActive, 2);
  if (GetParam().cmd == udcnComplexAddTextLayer) {
    EXPECT_EQ(lastBox.x, 4);
    EXPECT_EQ(lastBox.h, 12);
  }
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(1), added);
  EXPECT_EQ(titles(), "ANBC");
  EXPECT_EQ(lastActive, 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, AddedLayer,
                         ::testing::Values(AddCase{udcnComplexAddLayer, ltRaster},
                                           AddCase{udcnComplexDupLayer, ltRaster},
                                           AddCase{udcnComplexPasteLayer, ltRaster},
                                           AddCase{udcnComplexPasteTextLayer, ltText},
                                           AddCase{udcnComplexAddTextLayer, ltText}));

// The delete record is pushed while B is still in the stack, because a push that names an ID not
// in the stack is refused, as RefusedPush shows.
TEST_F(PaperUndoComplex, DeletedLayerComesBackAsTheSameObject) {
  build("ABC");
  CLayerData* b = layers().getLayer(1);
  ASSERT_TRUE(push(TUndoObject(), udcnComplexDelLayer, 1, b->getUniqueID(), 0, 0));
  // The edit takes the layer out and hands it to the record.
  CUndoData* top = nullptr;
  ASSERT_TRUE(undo().getTopUndo(top));
  // adopt hands B to the record. The unique_ptr that removeAt returns is then released, not
  // destroyed, so B is freed only once and its address stays valid for the comparisons below.
  ASSERT_TRUE(top->dataObj.adopt());
  (void)layers().removeAt(1).release();

  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), b);
  // Redo takes B out again, and the second undo must bring back the same address, so the redo
  // record kept B rather than freeing it.
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "AC");
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), b);
}

TEST_F(PaperUndoComplex, MovedLayerGoesBackAndForth) {
  build("ABCD");
  CLayerData* a = layers().getLayer(0);
  // The move takes A from index 0 to index 2, so ABCD becomes BCAD. The parameters are 0, 2 and
  // A's ID.
  ASSERT_EQ(layers().moveLayer(2, 0), 2);
  layers().renumberIndex();
  ASSERT_TRUE(push(TUndoObject(), udcnComplexMoveLayer, 0, 2, a->getUniqueID(), 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "ABCD");
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "BCAD");
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "ABCD");
}

// ---- Merges

TEST_F(PaperUndoComplex, MergeWithTheLayerBelowRestoresBothLayersAndThenTheMerged) {
  build("ABCD");
  // B at index 1 is the lower layer of the merge and C at index 2 the upper one.
  CLayerData* lower = layers().getLayer(1);
  CLayerData* upper = layers().getLayer(2);
  // The merge: B is re-made as M with B's ID, C leaves the stack.
  auto merged = Make("M");
  merged->__setUniqueID(lower->getUniqueID());
  CLayerData* m = merged.get();
  std::vector<std::unique_ptr<CLayerData>> kept;
  // __replaceLayerData returns the old B and removeAt the old C, so the list holds lower, then
  // upper.
  kept.push_back(layers().__replaceLayerData(1, std::move(merged)));
  kept.push_back(layers().removeAt(2));
  ASSERT_EQ(titles(), "AMD");
  // p0 is the upper layer's former index, p1 its ID and p3 the lower's ID, which M now carries, so
  // the record finds M by that ID on undo.
  ASSERT_TRUE(push(ListOf(std::move(kept)), udcnComplexBindLayer, 2, upper->getUniqueID(), 0,
                   lower->getUniqueID()));

  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), (std::vector<const CLayerData*>{layers().getLayer(0), lower, upper,
                                                       layers().getLayer(3)}));
  EXPECT_EQ(titles(), "ABCD");
  // Undo makes index 2 (C) active, and redo index 1 (M).
  EXPECT_EQ(lastActive, 2);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "AMD");
  EXPECT_EQ(layers().getLayer(1), m);
  EXPECT_EQ(lastActive, 1);
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), lower);
  EXPECT_EQ(layers().getLayer(2), upper);
}

TEST_F(PaperUndoComplex, MergeOfAllLayersPutsEveryLayerBack) {
  build("ABC");
  const std::vector<const CLayerData*> before = objects();
  std::vector<std::unique_ptr<CLayerData>> away;
  for (int32_t i = 0; i < 3; ++i)
    away.push_back(layers().popAt(0));
  (void)layers().insertLayer(0, Make("M"));
  ASSERT_TRUE(push(ListOf(std::move(away)), udcnComplexBindAllLayers, 2,
                   layers().getLayer(0)->getUniqueID(), 0, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
  // Undo must restore all three original objects and make index 2 active.
  EXPECT_EQ(lastActive, 2);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "M");
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
}

// ---- Layers replaced by their state before the edit

class ReplacedLayer : public PaperUndoComplex, public ::testing::WithParamInterface<udCmdName> {};

TEST_P(ReplacedLayer, UndoRedoUndoEndsAsAfterTheFirstUndo) {
  build("AB");
  // B2, with viewPos (5,7), replaces B at index 1; the record owns the old B and p1 is B2's ID.
  auto edited = Make("B2");
  edited->viewPos = TPoint{5, 7};
  CLayerData* after = edited.get();
  std::unique_ptr<CLayerData> before = layers().__replaceLayerData(1, std::move(edited));
  CLayerData* old = before.get();
  ASSERT_TRUE(push(TUndoObject(std::move(before)), GetParam(), 1, after->getUniqueID(), 1, 0));

  ASSERT_TRUE(stepUndo());
  ASSERT_EQ(layers().getLayer(1), old);
  const int32_t id = old->getUniqueID();
  const TPoint pos = old->viewPos;
  CUndoData* top = nullptr;
  // After the first undo the top redo record must carry the old B's ID and have bNowRedo false.
  ASSERT_TRUE(undo().getTopRedo(top));
  EXPECT_EQ(top->layerID, id);
  EXPECT_FALSE(top->bNowRedo);

  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(1), after);
  // After redo the undo record must carry the ID of the layer now in the stack, so the ID in the
  // record follows the swap each way.
  ASSERT_TRUE(undo().getTopUndo(top));
  EXPECT_EQ(top->layerID, after->getUniqueID());

  // The second undo must end exactly like the first: the same object, ID, viewPos and titles.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), old);
  EXPECT_EQ(layers().getLayer(1)->getUniqueID(), id);
  EXPECT_EQ(layers().getLayer(1)->viewPos.x, pos.x);
  EXPECT_EQ(titles(), "AB");
}

INSTANTIATE_TEST_SUITE_P(Commands, ReplacedLayer,
                         ::testing::Values(udcnComplexMoveLayerPos, udcnComplexReplaceLayer,
                                           udcnComplexRasterizeTextLayer));

// ---- Refused pushes

struct RefusedCase {
  // The command tried with an ID that no layer has.
  udCmdName cmd;
  // O is an owned layer whose ownership must stay with the caller.
  bool withLayer;
};

class RefusedPush : public PaperUndoComplex, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPush, AMissingLayerIDRefusesThePushAndTheCallerKeepsItsObjects) {
  build("AB");
  // 1000 above B's ID, so no layer in the stack has it. All four parameters get it, so whichever
  // one the command reads as an ID misses.
  const int32_t missing = layers().getLayer(1)->getUniqueID() + 1000;
  TUndoObject o;
  if (GetParam().withLayer) o = TUndoObject(Make("X"));
  // The address is read before the move, so matching it afterwards shows the failed push left o
  // where it was.
  const void* address = o.address();
  // The push must fail, leave o with the same address and ownership, and add no record.
  EXPECT_FALSE(undo().pushUndo(std::move(o), GetParam().cmd, missing, missing, missing, missing,
                               TUndoObject()));
  EXPECT_EQ(o.address(), address);
  EXPECT_EQ(o.owns(), GetParam().withLayer);
  EXPECT_EQ(undo().getUndoCnt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedPush,
                         ::testing::Values(RefusedCase{udcnComplexAddLayer, false},
                                           RefusedCase{udcnComplexDelLayer, true},
                                           RefusedCase{udcnComplexDupLayer, false},
                                           RefusedCase{udcnComplexPasteLayer, false},
                                           RefusedCase{udcnComplexPasteTextLayer, false},
                                           RefusedCase{udcnComplexMoveLayer, false},
                                           RefusedCase{udcnComplexMoveLayerPos, true},
                                           RefusedCase{udcnComplexMoveLayerSelectPos, true},
                                           RefusedCase{udcnComplexReplaceLayer, true},
                                           RefusedCase{udcnComplexDelLayerGroup, false},
                                           RefusedCase{udcnComplexRasterizeTextLayer, true},
                                           RefusedCase{udcnComplexAddTextLayer, false},
                                           RefusedCase{udcnComplexLinkLayers, false}));

// The builders that take objects refuse a layer ID they cannot find even
// when the objects are what the command keeps; O and P stay the caller's.
TEST_F(PaperUndoComplex, BuildersWithObjectsRefuseAMissingLayerID) {
  // Commands whose records keep both objects. Each case makes a fresh object and pointer through
  // lambdas, so every pass starts with its own.
  build("AB");
  const int32_t missing = layers().getLayer(1)->getUniqueID() + 1000;
  struct Case {
    udCmdName cmd;
    std::function<TUndoObject()> object;
    std::function<TUndoObject()> pointer;
  };
  const Case cases[] = {
      {udcnComplexBindLayer,
       [] {
         std::vector<std::unique_ptr<CLayerData>> two;
         two.push_back(Make("lower"));
         two.push_back(Make("upper"));
         return ListOf(std::move(two));
       },
       [] { return TUndoObject(); }},
      {udcnComplexSplitWithMask, [this] { return TUndoObject::reference(*layers().getLayer(1)); },
       [] { return TUndoObject::block(TUndoBlock(size_t(kSide) * kSide, 0x80)); }},
      {udcnComplexLayerGroup, [] { return TUndoObject::block(TUndoBlock{0, 1}); },
       [] { return TUndoObject::block(TUndoBlock{1, 0}); }},
      {udcnComplexDelGroupLayers,
       [] {
         std::vector<std::unique_ptr<CLayerData>> one;
         one.push_back(Make("gone"));
         return ListOf(std::move(one));
       },
       [] { return TUndoObject(); }},
  };
  // For each case the push with a missing ID must fail, leave both objects as they were, add no
  // record and leave the stack as "AB".
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    TUndoObject o = c.object();
    TUndoObject p = c.pointer();
    const void* objectAddress = o.address();
    const void* pointerAddress = p.address();
    const bool ownsObject = o.owns();
    const bool ownsPointer = p.owns();
    EXPECT_FALSE(undo().pushUndo(std::move(o), c.cmd, 0, missing, missing, missing, std::move(p)));
    EXPECT_EQ(o.address(), objectAddress);
    EXPECT_EQ(o.owns(), ownsObject);
    EXPECT_EQ(p.address(), pointerAddress);
    EXPECT_EQ(p.owns(), ownsPointer);
    EXPECT_EQ(undo().getUndoCnt(), 0);
    EXPECT_EQ(titles(), "AB");
    // The same objects with the ID of a layer in the stack make a record.
    const int32_t present = layers().getLayer(0)->getUniqueID();
    // The same o and p are pushed again with A's ID. This works only because the failed push left
    // them intact, and cleanAll empties the history before the next case.
    EXPECT_TRUE(undo().pushUndo(std::move(o), c.cmd, 0, present, present, present, std::move(p)));
    EXPECT_EQ(undo().getUndoCnt(), 1);
    undo().cleanAll();
  }
}

// IDs are kept whole in the records: a layer whose ID differs by 65536 is
// another layer.
TEST_F(PaperUndoComplex, IDsThatAgreeInTheirLow16BitsAreNotConfused) {
  build("AB");
  // 7 and 7 + 65536 = 65543 share their low 16 bits.
  layers().getLayer(0)->__setUniqueID(7);
  layers().getLayer(1)->__setUniqueID(7 + 65536);
  // A mask image is created because this command moves the mask as well.
  ASSERT_TRUE(paper.__getMaskMngr()->getMask(0)->createMask(kSide, kSide));
  TPoint offset{3, 4};
  // p0 names 65543, and the record owns a spare layer B0.
  ASSERT_TRUE(push(TUndoObject(Make("B0")), udcnComplexMoveLayerSelectPos, 7 + 65536, 0, offset.x,
                   offset.y));
  // The layer with ID 65543 leaves the stack but stays alive in gone; only A, with ID 7, remains.
  std::unique_ptr<CLayerData> gone = layers().removeAt(1);
  const CLayerData* a = layers().getLayer(0);
  // If the ID were cut to 16 bits, the step would find A and swap B0 in. Instead the step fails,
  // the record is dropped (count 0) and A stays alone at index 0.
  EXPECT_FALSE(stepUndo());
  EXPECT_EQ(undo().getUndoCnt(), 0);
  EXPECT_EQ(layers().getLayer(0), a);
  EXPECT_EQ(layers().getLayerCount(), 1);
}

// ---- Whole-document edits

TEST_F(PaperUndoComplex, CropUndoRestoresTheWholeLayerListObjectAndMovesTheMasksBack) {
  // The crop is built by hand: a 32×16 list with one layer is swapped in, the mask is shifted by
  // the negative box origin, and the old list plus a fresh ruler manager go into the record.
  build("AB");
  const CLayerMngr* before = paper.__getLayerMngr();
  // The ruler manager installed now counts as the one after the crop; the one pushed with the
  // record is the one before it.
  TPaperTestHooks::RulerMngr(paper) = std::make_unique<TRulerMngr>();
  const TRulerMngr* rulersAfter = paper.__getRulerMngr();
  CMaskData& mask = *paper.__getMaskMngr()->getMask(0);
  mask.viewPos = TPoint{1, 2};
  auto cropped = std::make_unique<CLayerMngr>(24);
  cropped->setPaperSize(32, 16);
  (void)cropped->insertAt(0, Make("C", ltRaster, 32, 16));
  const CLayerMngr* after = cropped.get();
  const sRect box{{{8, 4, 40, 20}}};
  std::unique_ptr<CLayerMngr> old = paper.__replaceLayerMngr(32, 16, std::move(cropped));
  (void)paper.moveMask(TPoint{-box.x0, -box.y0});
  auto rulers = std::make_unique<TRulerMngr>();
  const TRulerMngr* rulersBefore = rulers.get();
  ASSERT_TRUE(push(TUndoObject(std::move(old)), udcnComplexCrop, 0, &box, 0, 0,
                   TUndoObject(std::move(rulers))));

  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(paper.__getLayerMngr(), before);
  // The undo manager's owner object must follow the restored list.
  EXPECT_EQ(undo().getOwnerObj(), before);
  EXPECT_EQ(paper.PaperSize().x, kSide);
  EXPECT_EQ(paper.PaperSize().y, kSide);
  EXPECT_EQ(mask.viewPos.x, 1);
  EXPECT_EQ(mask.viewPos.y, 2);
  EXPECT_EQ(paper.__getRulerMngr(), rulersBefore);

  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(paper.__getLayerMngr(), after);
  EXPECT_EQ(paper.PaperSize().x, 32);
  EXPECT_EQ(mask.viewPos.x, 9);
  EXPECT_EQ(mask.viewPos.y, 6);
  EXPECT_EQ(paper.__getRulerMngr(), rulersAfter);
}

TEST_F(PaperUndoComplex, CanvasResizeUndoMovesTheMasksBackByTheAnchorOffset) {
  build("A");
  const CLayerMngr* before = paper.__getLayerMngr();
  CMaskData& mask = *paper.__getMaskMngr()->getMask(0);
  auto grown = std::make_unique<CLayerMngr>(24);
  grown->setPaperSize(100, 80);
  (void)grown->insertAt(0, Make("G", ltRaster, 100, 80));
  TPoint offset;
  // Anchor 4 takes half of each size difference: (100 − 64) / 2 = 18 and (80 − 64) / 2 = 8.
  TPaper::calcAnchorOffset(sSize{100, 80}, sSize{kSide, kSide}, offset, 4);
  ASSERT_EQ(offset.x, 18);
  ASSERT_EQ(offset.y, 8);
  std::unique_ptr<CLayerMngr> old = paper.__replaceLayerMngr(100, 80, std::move(grown));
  (void)paper.moveMask(offset);
  // The parameters are the new size 100×80 and the anchor 4 used for the offset.
  ASSERT_TRUE(push(TUndoObject(std::move(old)), udcnComplexResize, 0, 100, 80, 4));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(paper.__getLayerMngr(), before);
  EXPECT_EQ(mask.viewPos.x, 0);
  EXPECT_EQ(mask.viewPos.y, 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(paper.PaperSize().x, 100);
  EXPECT_EQ(mask.viewPos.x, -18);
  EXPECT_EQ(mask.viewPos.y, -8);
}

TEST_F(PaperUndoComplex, WholeDocumentRotationUndoTurnsBackTheOtherWayAndSwapsTheBox) {
  // The paper is made 64×32 through the hooks and the layer list, and a marked pixel is put at
  // (5,2).
  TPaperTestHooks::PaperSize(paper) = sSize{64, 32};
  layers().setPaperSize(64, 32);
  (void)layers().insertLayer(0, Make("A", ltRaster, 64, 32));
  CBlockVMTC& before = *layers().getLayer(0)->Image();
  before.setPixel(5, 2, 0xFF123456u);
  ASSERT_TRUE(paper.doRot90(true));
  // Turning 64×32 into 32×64 puts (5,2) at (29,5): x' = 32 − 1 − 2, y' = 5.
  ASSERT_EQ(layers().getLayer(0)->Image()->getColor(29, 5), 0xFF123456u);
  // The record refers to the paper itself. Its size must be the size after the turn, 32×64, and
  // after undo the redo record must hold the swapped 64×32.
  ASSERT_TRUE(push(TUndoObject::reference(paper), udcnComplexRot90All, 0, 1, nullptr, 0));
  CUndoData* top = nullptr;
  ASSERT_TRUE(undo().getTopUndo(top));
  ASSERT_EQ(top->size.x, 32);
  ASSERT_EQ(top->size.y, 64);

  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(paper.PaperSize().x, 64);
  EXPECT_EQ(paper.PaperSize().y, 32);
  EXPECT_EQ(layers().getLayer(0)->Image()->getColor(5, 2), 0xFF123456u);
  ASSERT_TRUE(undo().getTopRedo(top));
  EXPECT_EQ(top->size.x, 64);
  EXPECT_EQ(top->size.y, 32);

  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(0)->Image()->getColor(29, 5), 0xFF123456u);
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(0)->Image()->getColor(5, 2), 0xFF123456u);
  EXPECT_EQ(paper.PaperSize().x, 64);
}

TEST_F(PaperUndoComplex, ReplacingTheLayerListResizesThePaperOrChangesNothing) {
  auto list = std::make_unique<CLayerMngr>(24);
  CLayerMngr* const fresh = list.get();
  // A size the paper accepts returns the old list and installs the new one at 32×16.
  EXPECT_NE(paper.__replaceLayerMngr(32, 16, std::move(list)), nullptr);
  EXPECT_EQ(paper.__getLayerMngr(), fresh);
  EXPECT_EQ(paper.PaperSize().x, 32);
  ASSERT_NE(TPaperTestHooks::Views(paper).FMergedImageList[1], nullptr);
  EXPECT_EQ(TPaperTestHooks::Views(paper).FMergedImageList[1]->Width(), 16);

  // A size that cannot be had leaves the list and the paper as they were.
  EXPECT_EQ(paper.__replaceLayerMngr(0, 16, std::make_unique<CLayerMngr>(24)), nullptr);
  // After the refused replacement, the list and the paper size are still those of the first
  // replacement.
  EXPECT_EQ(paper.__getLayerMngr(), fresh);
  EXPECT_EQ(paper.PaperSize().x, 32);
}

// ---- Lifetime of what the records hold

TEST_F(PaperUndoComplex, ALayerFreedByLaterTrimmingIsNeverReferencedByALiveRecord) {
  build("AB");
  // At most two records are kept. Trace: three deletes leave two records; N's add is pushed and
  // undone, leaving one delete in the undo list and N in the redo list; Y's push clears the redo
  // list. Undoing everything removes Y and restores one X, giving "ABX".
  undo().changeLimit(2, 2);
  // Three deletes: each record owns its layer; the oldest falls off.
  for (int32_t k = 0; k < 3; ++k) {
    (void)layers().insertLayer(2, Make("X"));
    CLayerData* x = layers().getLayer(2);
    ASSERT_TRUE(push(TUndoObject(), udcnComplexDelLayer, 2, x->getUniqueID(), 0, 0));
    CUndoData* top = nullptr;
    ASSERT_TRUE(undo().getTopUndo(top));
    // Each record adopts its X before removeAt's pointer is released, so every X has exactly one
    // owner; when the oldest record is trimmed, its X goes with it.
    ASSERT_TRUE(top->dataObj.adopt());
    (void)layers().removeAt(2).release();
  }
  EXPECT_EQ(undo().getUndoCnt(), 2);
  // An added layer undone lives in the redo record; a new push frees it.
  (void)layers().insertLayer(2, Make("N"));
  ASSERT_TRUE(
      push(TUndoObject(), udcnComplexAddLayer, 2, layers().getLayer(2)->getUniqueID(), 0, 0));
  ASSERT_TRUE(stepUndo());
  (void)layers().insertLayer(2, Make("Y"));
  ASSERT_TRUE(
      push(TUndoObject(), udcnComplexAddLayer, 2, layers().getLayer(2)->getUniqueID(), 0, 0));
  // The new push must empty the redo list, and with it the record that held N.
  EXPECT_EQ(undo().getRedoCnt(), 0);
  // Every live record refers only to layers in the stack or owns its own.
  for (int32_t i = 0; i < undo().getUndoCnt(); ++i) {
    // A record that holds a layer without owning it must point at a layer still in the stack,
    // which indexOf reports as an index of zero or more.
    const CUndoData* r = undo().getUndoList().getAt(i);
    const CLayerData* layer = r->dataObj.get<CLayerData>();
    if (layer != nullptr && !r->dataObj.owns()) {
      EXPECT_GE(layers().indexOf(layer), 0);
    }
  }
  while (undo().canUndo())
    ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "ABX");
}

TEST_F(PaperUndoComplex, RecordsOnBothListsAreFreedWhenTheHistoryIsDisposed) {
  // Two merges of the bottom pair turn ABCD into MCD, then MD. After one undo there is one record
  // on each list and three layers in the stack; cleanAll must free both records and leave the
  // stack alone.
  build("ABCD");
  for (int32_t k = 0; k < 2; ++k) {
    std::vector<std::unique_ptr<CLayerData>> kept;
    auto merged = Make("M");
    merged->__setUniqueID(layers().getLayer(0)->getUniqueID());
    const int32_t upperID = layers().getLayer(1)->getUniqueID();
    const int32_t lowerID = merged->getUniqueID();
    kept.push_back(layers().__replaceLayerData(0, std::move(merged)));
    kept.push_back(layers().removeAt(1));
    ASSERT_TRUE(push(ListOf(std::move(kept)), udcnComplexBindLayer, 1, upperID, 0, lowerID));
  }
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(undo().getUndoCnt(), 1);
  EXPECT_EQ(undo().getRedoCnt(), 1);
  undo().cleanAll();
  EXPECT_EQ(layers().getLayerCount(), 3);
}

TEST_F(PaperUndoComplex, RecordsOnBothListsAreFreedWithTheDocument) {
  // An add and a replace are pushed. Undoing both and redoing the add leaves the replace record,
  // holding B2, on the redo list, so the fixture is destroyed with records on both lists.
  build("ABC");
  auto made = Make("N");
  CLayerData* n = made.get();
  (void)layers().insertLayer(3, std::move(made));
  ASSERT_TRUE(push(TUndoObject(), udcnComplexAddLayer, 3, n->getUniqueID(), 0, 0));
  auto replacement = Make("B2");
  std::unique_ptr<CLayerData> old = layers().__replaceLayerData(1, std::move(replacement));
  ASSERT_TRUE(push(TUndoObject(std::move(old)), udcnComplexReplaceLayer, 1,
                   layers().getLayer(1)->getUniqueID(), 1, 0));
  ASSERT_TRUE(stepUndo());
  ASSERT_TRUE(stepUndo());
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(undo().getRedoCnt(), 1);
}

// ---- Lists of layers and values

TEST_F(PaperUndoComplex, DeletedLayersReturnAtTheirOwnIndexes) {
  // D is popped before B, so the second pop's index is still valid. The list holds D, then B.
  build("ABCDE");
  const std::vector<const CLayerData*> before = objects();
  std::vector<std::unique_ptr<CLayerData>> removed;
  removed.push_back(layers().popAt(3));
  removed.push_back(layers().popAt(1));
  layers().renumberIndex();
  // Unlike push(), this call passes a box as well. Undo must put each layer back at its own index
  // and make index 4 active.
  ASSERT_TRUE(undo().pushUndo(ListOf(std::move(removed)), udcnComplexDeleteLayers, 4, 0, 0, 0,
                              sBox{0, 0, kSide, kSide}, TUndoObject()));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(lastActive, 4);
  ASSERT_TRUE(stepRedo());
  // Redo takes both out again: "ACE".
  EXPECT_EQ(titles(), "ACE");
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
}

TEST_F(PaperUndoComplex, StackOrderOfIDsIsRestoredAndSwappedBack) {
  build("ABC");
  std::vector<int32_t> ids;
  for (const auto& layer : layers())
    ids.push_back(layer->getUniqueID());
  // Four bytes per ID, with the IDs in stack order from the bottom.
  TUndoBlock block(ids.size() * 4);
  std::memcpy(block.data(), ids.data(), block.size());
  // C is moved to the bottom: "CAB". Undo must apply the saved order ("ABC") and redo must swap
  // back to "CAB".
  ASSERT_EQ(layers().moveLayer(0, 2), 0);
  layers().renumberIndex();
  ASSERT_EQ(titles(), "CAB");
  ASSERT_TRUE(push(TUndoObject::block(std::move(block)), udcnComplexInsertLayers, 1, 0, 0, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "ABC");
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "CAB");
}

struct ValueCase {
  // The command and the byte that every layer had before the edit.
  udCmdName cmd;
  uint8_t before;
};

class ValuesOfAllLayers : public PaperUndoComplex,
                          public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValuesOfAllLayers, ExchangeWithTheListBothWays) {
  build("AB");
  auto value = [&](int32_t i) -> int32_t {
    const CLayerData& l = *layers().getLayer(i);
    switch (GetParam().cmd) {
      case udcnComplexOpacity:
        return l.Opacity();
      case udcnComplexMaskprotect:
        return l.MaskProtected();
      case udcnComplexClippingLayers:
        return l.isClipped();
      default:
        return l.Visible();
    }
  };
  // now0 is layer 0's value at push time, which redo must restore.
  const int32_t now0 = value(0);
  // One byte per layer, both set to the value before the edit.
  TUndoBlock block(2, GetParam().before);
  const bool visibility = GetParam().cmd == udcnComplexVisible;
  // Visibility takes its block as the second object, the other commands take it as the first.
  if (visibility) {
    ASSERT_TRUE(
        push(TUndoObject(), udcnComplexVisible, 0, 0, 0, 0, TUndoObject::block(std::move(block))));
  } else {
    ASSERT_TRUE(push(TUndoObject::block(std::move(block)), GetParam().cmd, 0, 0, 0, 0));
  }
  // Undo writes the block into both layers, redo restores the values from push time, and a second
  // undo writes the block again.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(value(0), GetParam().before);
  EXPECT_EQ(value(1), GetParam().before);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(value(0), now0);
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(value(1), GetParam().before);
}

INSTANTIATE_TEST_SUITE_P(Commands, ValuesOfAllLayers,
                         ::testing::Values(ValueCase{udcnComplexOpacity, 77},
                                           ValueCase{udcnComplexMaskprotect, 1},
                                           ValueCase{udcnComplexClippingLayers, 1},
                                           ValueCase{udcnComplexVisible, 0}));

TEST_F(PaperUndoComplex, VisibilityBackupTakesSetMarkersAlongForTheGroupCommand) {
  // The set's markers and layer A are all visible when the record is pushed, before everything is
  // hidden. Undo must show every layer, markers included, and redo hide them all again.
  ASSERT_GE(layers().InsertLayerSet(0, LM_STD, "S", true), 1);
  (void)layers().insertLayer(1, Make("A"));
  ASSERT_TRUE(push(TUndoObject(), udcnComplexVisLayerGroup, 1, 0, 0, 0));
  for (const auto& layer : layers())
    layer->SetVisible(false);
  ASSERT_TRUE(stepUndo());
  for (const auto& layer : layers())
    EXPECT_TRUE(layer->Visible());
  ASSERT_TRUE(stepRedo());
  for (const auto& layer : layers())
    EXPECT_FALSE(layer->Visible());
}

TEST_F(PaperUndoComplex, LayersMovedTogetherMoveBackAndCopiesTradePlaces) {
  build("AB");
  CLayerData* a = layers().getLayer(0);
  CLayerData* b = layers().getLayer(1);
  // A and B share link index 1.
  a->setLinkIndex(1);
  b->setLinkIndex(1);
  const TPoint offset{5, -3};
  // A moved in place; B grew and was replaced by its moved copy.
  (void)a->moveParallel(offset);
  auto moved = Make("B2");
  std::unique_ptr<CLayerData> old = layers().__replaceLayerData(1, std::move(moved));
  layers().getLayer(1)->setLinkIndex(1);
  std::vector<std::unique_ptr<CLayerData>> copies;
  // The empty slot at position 0 means A is moved back by the offset, while the slot at 1 swaps
  // the old B in. Undo leaves A at viewPos (0,0), and redo at −5.
  copies.push_back(nullptr);
  copies.push_back(std::move(old));
  ASSERT_TRUE(push(ListOf(std::move(copies)), udcnComplexMoveLayersPos, 0, &offset, 0, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(a->viewPos.x, 0);
  EXPECT_EQ(a->viewPos.y, 0);
  EXPECT_EQ(layers().getLayer(1), b);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(a->viewPos.x, -5);
  EXPECT_EQ(layers().getLayer(1)->title, "B2");
}

TEST_F(PaperUndoComplex, NewLayerSetMarkersLeaveAndReturn) {
  build("A");
  // On "A", inserting a set at 1 returns 2, and the begin and end markers sit at indexes 1 and 2.
  ASSERT_EQ(layers().InsertLayerSet(1, LM_STD, "S", true), 2);
  const CLayerData* begin = layers().getLayer(1);
  // The list is empty. Undo removes both markers, and redo returns the same begin marker with the
  // end marker at 2 and index 2 active.
  ASSERT_TRUE(push(ListOf({}), udcnComplexAddLayerset, 1, begin->getUniqueID(), 0, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "A");
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(1), begin);
  EXPECT_EQ(layers().getLayer(2)->LayerType(), ltSetEnd);
  EXPECT_EQ(lastActive, 2);
}

// ---- Groups and layer sets

class BoundGroup : public PaperUndoComplex, public ::testing::WithParamInterface<udCmdName> {};

TEST_P(BoundGroup, ListedLayersAndTheMergedLayerTradePlaces) {
  build("ABCD");
  const std::vector<const CLayerData*> before = objects();
  std::vector<std::unique_ptr<CLayerData>> group;
  // Both pops are at index 1, taking B and then C, so the list is bottom first; M then takes index
  // 1.
  group.push_back(layers().popAt(1));
  group.push_back(layers().popAt(1));
  (void)layers().insertLayer(1, Make("M"));
  const CLayerData* m = layers().getLayer(1);
  // p3 is M's ID. Undo must restore the original objects with index 1 active, and redo must give
  // "AMD" with the same M.
  ASSERT_TRUE(push(ListOf(std::move(group)), GetParam(), 1, 2, 0, m->getUniqueID()));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(lastActive, 1);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "AMD");
  EXPECT_EQ(layers().getLayer(1), m);
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, BoundGroup,
                         ::testing::Values(udcnComplexLayerBindClippingGroup,
                                           udcnComplexBindLayerGroup));

TEST_F(PaperUndoComplex, ClippingGroupMergedTheNewWayComesApartInOrder) {
  build("ABCD");
  const std::vector<const CLayerData*> before = objects();
  // Here C is popped at 2 before B at 1, so the list is top first. Undo must still give the
  // original order, with index 2 active.
  std::vector<std::unique_ptr<CLayerData>> group;  // top first
  group.push_back(layers().popAt(2));
  group.push_back(layers().popAt(1));
  (void)layers().insertLayer(1, Make("M"));
  ASSERT_TRUE(push(ListOf(std::move(group)), udcnComplexBindClippingGroupEx, 1, 2, 2, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(lastActive, 2);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "AMD");
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
}

TEST_F(PaperUndoComplex, LayersOfADeletedGroupReturnWhereTheyWere) {
  build("ABCD");
  const std::vector<const CLayerData*> before = objects();
  std::vector<std::unique_ptr<CLayerData>> removed;
  // B and C are popped from index 1 in turn; p3 is D's ID, D now being at index 1.
  removed.push_back(layers().popAt(1));
  removed.push_back(layers().popAt(1));
  layers().renumberIndex();
  ASSERT_TRUE(push(ListOf(std::move(removed)), udcnComplexDelGroupLayers, 1, 2, 0,
                   layers().getLayer(1)->getUniqueID()));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
  // Undo restores B and C with index 1 active, and redo leaves "AD".
  EXPECT_EQ(lastActive, 1);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "AD");
}

TEST_F(PaperUndoComplex, DuplicatedLayerSetLeavesAndReturns) {
  build("A");
  // The stack becomes A, S begin, S end, S2 begin, S2 end, at indexes 0 to 4.
  ASSERT_EQ(layers().InsertLayerSet(1, LM_STD, "S", true), 2);
  ASSERT_EQ(layers().InsertLayerSet(3, LM_STD, "S2", true), 4);
  const std::vector<const CLayerData*> before = objects();
  // p0 is 4 and p1 is 3. Undo must remove the second set, leaving three layers with index 2
  // active; redo must bring back the same objects with index 4 active.
  ASSERT_TRUE(push(ListOf({}), udcnComplexDuplicateLayerset, 4, 3, 0, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayerCount(), 3);
  EXPECT_EQ(lastActive, 2);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(lastActive, 4);
}

// A above a set S holding B, C on top: A {S B } C.
class SetStack : public PaperUndoComplex {
 protected:
  // The stack is A, S begin (1), B (2), S end (3), C (4).
  void SetUp() override {
    build("AC");
    ASSERT_EQ(layers().InsertLayerSet(1, LM_STD, "S", true), 2);
    (void)layers().insertLayer(2, Make("B"));
    ASSERT_EQ(layers().getLayer(3)->LayerType(), ltSetEnd);
    before = objects();
  }
  // Popping from 3 down to 1 never shifts an index still to be popped, and gives the set top first
  // (end, B, begin) unless reversed.
  std::vector<std::unique_ptr<CLayerData>> takeSet(bool topFirst) {
    std::vector<std::unique_ptr<CLayerData>> set;
    for (int32_t i = 3; i >= 1; --i)
      set.push_back(layers().popAt(i));
    if (!topFirst) std::reverse(set.begin(), set.end());
    layers().renumberIndex();
    return set;
  }
  std::vector<const CLayerData*> before;
};

TEST_F(SetStack, DeletedSetComesBackInStackOrder) {
  // The list is bottom first; p0 and p1 give the set's range 1 to 3, and p3 is A's ID.
  TUndoObject list = ListOf(takeSet(false));
  ASSERT_EQ(titles(), "AC");
  ASSERT_TRUE(undo().pushUndo(std::move(list), udcnComplexDeleteLayerset, 1, 3, 0,
                              layers().getLayer(0)->getUniqueID(), sBox{0, 0, 8, 8},
                              TUndoObject()));
  // Undo must restore the set with index 3 active, and redo must leave "AC" with index 0 active.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(lastActive, 3);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "AC");
  EXPECT_EQ(lastActive, 0);
}

TEST_F(SetStack, MergedSetComesApartAndTogether) {
  // The list is top first, and M takes the set's place at index 1.
  TUndoObject list = ListOf(takeSet(true));
  (void)layers().insertLayer(1, Make("M"));
  const CLayerData* m = layers().getLayer(1);
  ASSERT_TRUE(undo().pushUndo(std::move(list), udcnComplexMergeLayerset, 1, m->getUniqueID(), 1, 3,
                              sBox{0, 0, 8, 8}, TUndoObject()));
  // Undo must bring the set back with index 3 active, and redo must give "AMC" with the same M.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(lastActive, 3);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "AMC");
  EXPECT_EQ(layers().getLayer(1), m);
}

TEST_F(PaperUndoComplex, SetMadeFromSelectedLayersIsUndoneToTheOldOrder) {
  build("ABC");
  // References to A, B and C in their order before the edit.
  auto order = std::make_unique<TUndoLayerList>();
  for (const auto& layer : layers())
    order->addReference(*layer);
  const std::vector<const CLayerData*> old = objects();
  // A set is inserted at the bottom and a layer moved, and markers refers to the layers at indexes
  // 0 and 3 after that move.
  ASSERT_EQ(layers().InsertLayerSet(0, LM_STD, "S", true), 1);
  ASSERT_EQ(layers().moveLayer(3, 1), 3);
  layers().renumberIndex();
  auto markers = std::make_unique<TUndoLayerList>();
  markers->addReference(*layers().getLayer(0));
  markers->addReference(*layers().getLayer(3));
  const std::vector<const CLayerData*> made = objects();
  ASSERT_TRUE(push(TUndoObject(std::move(order)), udcnComplexAddLayersetFromSelectedLayers, 0, 3, 0,
                   0, TUndoObject(std::move(markers))));
  // Undo must return the old order of objects, and redo the order made by the edit, with index 3
  // active.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), old);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(objects(), made);
  EXPECT_EQ(lastActive, 3);
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), old);
}

// Duplicated and pasted layers are recorded alike: the added layers, listed
// top first, each at its own index.
class AddedLayers : public PaperUndoComplex, public ::testing::WithParamInterface<udCmdName> {};

TEST_P(AddedLayers, ListedTopFirstTheyLeaveAndReturn) {
  build("ABC");
  (void)layers().insertLayer(1, Make("1"));
  (void)layers().insertLayer(3, Make("2"));
  ASSERT_EQ(titles(), "A1B2C");
  const std::vector<const CLayerData*> before = objects();
  auto list = std::make_unique<TUndoLayerList>();
  // The references are listed top first: index 3, then 1.
  list->addReference(*layers().getLayer(3));
  list->addReference(*layers().getLayer(1));
  ASSERT_TRUE(undo().pushUndo(TUndoObject(std::move(list)), GetParam(), 0, 3, 0, 0,
                              sBox{0, 0, 8, 8}, TUndoObject()));
  // Undo removes both with index 0 active, and redo must restore the same objects with index 3
  // active.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "ABC");
  EXPECT_EQ(lastActive, 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(lastActive, 3);
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "ABC");
}

INSTANTIATE_TEST_SUITE_P(DuplicatedAndPasted, AddedLayers,
                         ::testing::Values(udcnComplexDuplicateLayers, udcnComplexPasteLayers));

TEST_F(PaperUndoComplex, ReleasedClippingGroupIsClippedAgainOnUndo) {
  build("ABC");
  // Nothing is clipped when the push is made. Undo must clip layers 1 and 2 but not 0, and redo
  // must unclip them.
  ASSERT_TRUE(push(TUndoObject(), udcnComplexLayerReleaseClippingGroup, 0, 0, 0, 2));
  ASSERT_TRUE(stepUndo());
  EXPECT_FALSE(layers().getLayer(0)->isClipped());
  EXPECT_TRUE(layers().getLayer(1)->isClipped());
  EXPECT_TRUE(layers().getLayer(2)->isClipped());
  ASSERT_TRUE(stepRedo());
  EXPECT_FALSE(layers().getLayer(1)->isClipped());
  EXPECT_FALSE(layers().getLayer(2)->isClipped());
}

// A move that names a layer which since went elsewhere would move another
// layer: it fails and changes nothing.
TEST_F(PaperUndoComplex, MoveOfALayerNoLongerWhereTheRecordPutItFails) {
  build("ABCD");
  // The record says A went from index 0 to 2, giving BCAD.
  CLayerData* a = layers().getLayer(0);
  ASSERT_EQ(layers().moveLayer(2, 0), 2);
  layers().renumberIndex();
  ASSERT_TRUE(push(TUndoObject(), udcnComplexMoveLayer, 0, 2, a->getUniqueID(), 0));
  // A then moves on to index 3 (BCDA), so undoing the recorded move would move whatever sits at
  // index 2 now. The step must fail and leave the titles as they are.
  ASSERT_EQ(layers().moveLayer(3, 2), 3);
  layers().renumberIndex();
  const std::string now = titles();
  EXPECT_FALSE(stepUndo());
  EXPECT_EQ(titles(), now);
}

// ---- Copies and masks exchanged

class ExchangedLayers : public PaperUndoComplex, public ::testing::WithParamInterface<udCmdName> {};

TEST_P(ExchangedLayers, CopiesByIndexAndTheMaskTradePlacesBothWays) {
  build("AB");
  // B2 replaces B. The list holds an empty slot for A and the old B for index 1, the old mask goes
  // in as the second object, and rc is p2.
  auto edited = Make("B2");
  std::unique_ptr<CLayerData> old = layers().__replaceLayerData(1, std::move(edited));
  const CLayerData* oldLayer = old.get();
  const CLayerData* newLayer = layers().getLayer(1);
  std::vector<std::unique_ptr<CLayerData>> copies;
  copies.push_back(nullptr);
  copies.push_back(std::move(old));
  auto maskBefore = std::make_unique<CMaskData>(0);
  const CMaskData* maskOld = maskBefore.get();
  const CMaskData* maskNew = paper.__getMaskMngr()->getMask(0);
  const sRect rc{{{1, 2, 30, 40}}};
  ASSERT_TRUE(push(ListOf(std::move(copies)), GetParam(), 1, 0, &rc, 0,
                   TUndoObject(std::move(maskBefore))));
  // Undo must swap the old B and the old mask in with index 1 active, and redo must swap B2 and
  // the later mask back.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), oldLayer);
  EXPECT_EQ(paper.__getMaskMngr()->getMask(0), maskOld);
  EXPECT_EQ(lastActive, 1);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(1), newLayer);
  EXPECT_EQ(paper.__getMaskMngr()->getMask(0), maskNew);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ExchangedLayers,
    ::testing::Values(udcnComplexTransformLayer, udcnComplexFlipSelectedLayersHorizontally,
                      udcnComplexFlipSelectedLayersVertically, udcnComplexRotateSelectedLayers90,
                      udcnComplexRotateSelectedLayers180, udcnComplexRotateSelectedLayers270));

TEST_F(PaperUndoComplex, LayerMovedWithTheSelectionTakesTheMaskAlong) {
  build("AB");
  // A mask image is created, and after the edit the mask sits at (−3,−4).
  ASSERT_TRUE(paper.__getMaskMngr()->getMask(0)->createMask(kSide, kSide));
  CMaskData& mask = *paper.__getMaskMngr()->getMask(0);
  auto moved = Make("B2");
  std::unique_ptr<CLayerData> old = layers().__replaceLayerData(1, std::move(moved));
  const CLayerData* oldLayer = old.get();
  mask.viewPos = TPoint{-3, -4};
  // p0 is B2's ID, and p2 and p3 are the offset (3,4).
  ASSERT_TRUE(push(TUndoObject(std::move(old)), udcnComplexMoveLayerSelectPos,
                   layers().getLayer(1)->getUniqueID(), 0, 3, 4));
  // Undo swaps the old B back and moves the mask to (0,0); redo returns it to (−3,−4) with B2 in
  // place.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), oldLayer);
  EXPECT_EQ(mask.viewPos.x, 0);
  EXPECT_EQ(mask.viewPos.y, 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(mask.viewPos.x, -3);
  EXPECT_EQ(layers().getLayer(1)->title, "B2");
}

class SwappedLayer : public PaperUndoComplex, public ::testing::WithParamInterface<udCmdName> {};

TEST_P(SwappedLayer, TheLayerBeforeTheEditTradesPlacesBothWays) {
  build("AB");
  std::unique_ptr<CLayerData> old = layers().__replaceLayerData(1, Make("B2"));
  const CLayerData* oldLayer = old.get();
  const int32_t id = oldLayer->getUniqueID();
  // Here p1 is the old B's ID, the layer the record owns, and not the ID of the layer now in the
  // stack.
  ASSERT_TRUE(push(TUndoObject(std::move(old)), GetParam(), 1, id, 0, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), oldLayer);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(1)->title, "B2");
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), oldLayer);
}

INSTANTIATE_TEST_SUITE_P(Commands, SwappedLayer,
                         ::testing::Values(udcnComplexCutOutsideLayer, udcnComplexProperties));

TEST_F(PaperUndoComplex, AlphaPlaneBeforeAndAfterAreWrittenBack) {
  build("A");
  CBlockVMTC& image = *layers().getLayer(0)->Image();
  image.setPixel(3, 2, 0x80102030u);
  // rc spans columns 2 to 6 and rows 2 to 4, so each alpha block holds 4 × 2 = 8 bytes.
  const sRect rc{{{2, 2, 6, 4}}};
  TUndoBlock before(8, 0);
  // Index 1 is row 0, column 1 of rc, that is pixel (3,2), with alpha 0x80 before the edit.
  before[1] = 0x80;
  TUndoBlock after(8, 0);
  image.setPixel(3, 2, 0x00102030u);
  ASSERT_TRUE(undo().pushUndo(TUndoObject::block(std::move(before)), udcnComplexClearWithMask, 0,
                              &rc, 0, 0, sBox{0, 0, 8, 8}, TUndoObject::block(std::move(after))));
  // Undo writes 0x80 back into that pixel's alpha, and redo writes 0.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(image.getColor(3, 2) >> 24, 0x80u);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(image.getColor(3, 2) >> 24, 0u);
}

TEST_F(PaperUndoComplex, SplitLayerLeavesAndTheSourceAlphaIsSwapped) {
  build("S");
  CLayerData& source = *layers().getLayer(0);
  CBlockVMTC& image = *source.Image();
  image.setPixel(1, 1, 0x00405060u);
  // One byte per pixel over 64×64. Offset 64 + 1 is row 1, column 1, that is pixel (1,1).
  TUndoBlock plane(size_t(kSide) * kSide, 0);
  plane[size_t(kSide) + 1] = 0xFF;
  (void)layers().insertLayer(1, Make("N"));
  CLayerData& added = *layers().getLayer(1);
  ASSERT_TRUE(push(TUndoObject::reference(added), udcnComplexSplitWithMask, 0, source.getUniqueID(),
                   0, 0, TUndoObject::block(std::move(plane))));
  // Undo removes N, writes alpha 0xFF at (1,1) from the plane and makes index 0 active. Redo puts
  // the same N back and the alpha to 0 again.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "S");
  EXPECT_EQ(image.getColor(1, 1) >> 24, 0xFFu);
  EXPECT_EQ(lastActive, 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(1), &added);
  EXPECT_EQ(image.getColor(1, 1) >> 24, 0u);
}

TEST_F(PaperUndoComplex, GroupLevelBlocksAreAppliedAsTheyCome) {
  build("AB");
  // Layer 1 is at level 1. The two-byte blocks are written as they are: undo's {0,0} leaves it at
  // 0 and redo's {0,1} at 1.
  layers().getLayer(1)->setGroupLevel(1);
  ASSERT_TRUE(push(TUndoObject::block(TUndoBlock{0, 0}), udcnComplexLayerGroup, 1,
                   layers().getLayer(1)->getUniqueID(), 0, 0,
                   TUndoObject::block(TUndoBlock{0, 1})));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1)->getGroupLevel(), 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(1)->getGroupLevel(), 1);
}

TEST_F(PaperUndoComplex, DeletedGroupHeadReturnsAndTheLevelsFollow) {
  build("ABC");
  CLayerData* head = layers().getLayer(1);
  layers().getLayer(2)->setGroupLevel(1);
  // The record is pushed while B is in the stack. The edit then lowers C's level by one, the
  // record adopts B, and removeAt's pointer is released.
  ASSERT_TRUE(push(TUndoObject(), udcnComplexDelLayerGroup, 1, head->getUniqueID(), 1, 0));
  CUndoData* top = nullptr;
  ASSERT_TRUE(undo().getTopUndo(top));
  (void)layers().modifyGroup(2, 1, -1, true);
  ASSERT_TRUE(top->dataObj.adopt());
  (void)layers().removeAt(1).release();
  // Undo must return B and C's level 1, and redo must leave "AC" with C at level 0.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(1), head);
  EXPECT_EQ(layers().getLayer(2)->getGroupLevel(), 1);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "AC");
  EXPECT_EQ(layers().getLayer(1)->getGroupLevel(), 0);
}

TEST_F(PaperUndoComplex, LinkIndexesAreExchangedWithoutChangingSides) {
  build("ABC");
  // A and C share link index 5. The push gives them as p0 0 and p2 2; undo must clear both links
  // and redo set 5 again.
  layers().getLayer(0)->setLinkIndex(5);
  layers().getLayer(2)->setLinkIndex(5);
  ASSERT_TRUE(push(TUndoObject(), udcnComplexLinkLayer, 0, 0, 2, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(0)->getLinkIndex(), 0);
  EXPECT_EQ(layers().getLayer(2)->getLinkIndex(), 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(0)->getLinkIndex(), 5);
}

// The selected layers move back and again; the selection goes along only in
// the form that moved it.
TEST_F(PaperUndoComplex, SelectedLayersMoveBackAndTheMaskFollowsOnlyInItsForm) {
  // Each command runs on a fresh stack, mask manager and history. A and C are moved by (2,6), and
  // the mask is placed at (−2,−6) only for the form that moves it.
  for (const udCmdName cmd : {udcnComplexMoveSelectedLayers, udcnComplexMoveSelectedLayersMask}) {
    SCOPED_TRACE(int(cmd));
    const bool maskMoves = cmd == udcnComplexMoveSelectedLayersMask;
    layers().deleteAll();
    TPaperTestHooks::MaskMngr(paper) = std::make_unique<CMaskMngr>(&paper, 16);
    undo().cleanAll();
    build("ABC");
    ASSERT_TRUE(paper.__getMaskMngr()->getMask(0)->createMask(kSide, kSide));
    CMaskData& mask = *paper.__getMaskMngr()->getMask(0);
    const TPoint offset{2, 6};
    for (int32_t i : {0, 2})
      (void)layers().getLayer(i)->moveParallel(offset);
    mask.viewPos = maskMoves ? TPoint{-2, -6} : TPoint{0, 0};
    std::vector<int32_t> selected{0, 2};
    // The selected indexes 0 and 2 go in as two int32 values in an 8-byte block, the record's
    // second object.
    TUndoBlock block(8);
    std::memcpy(block.data(), selected.data(), 8);
    ASSERT_TRUE(push(ListOf({}), cmd, 0, &offset, 0, 0, TUndoObject::block(std::move(block))));
    // Undo moves A and C back and leaves B and the mask at 0 with index 0 active. Redo moves them
    // again, and the mask follows only in the Mask form.
    ASSERT_TRUE(stepUndo());
    EXPECT_EQ(layers().getLayer(0)->viewPos.x, 0);
    EXPECT_EQ(layers().getLayer(2)->viewPos.y, 0);
    EXPECT_EQ(layers().getLayer(1)->viewPos.x, 0);
    EXPECT_EQ(mask.viewPos.x, 0);
    EXPECT_EQ(mask.viewPos.y, 0);
    EXPECT_EQ(lastActive, 0);
    ASSERT_TRUE(stepRedo());
    EXPECT_EQ(layers().getLayer(0)->viewPos.x, -2);
    EXPECT_EQ(layers().getLayer(2)->viewPos.y, -6);
    EXPECT_EQ(layers().getLayer(1)->viewPos.y, 0);
    EXPECT_EQ(mask.viewPos.y, maskMoves ? -6 : 0);
  }
}

TEST_F(PaperUndoComplex, LinkedLayersMoveBackTogether) {
  build("ABC");
  // A and C share link index 3 and are moved by (4,0). Undo moves both back to 0, and redo moves
  // them again while B stays put.
  layers().getLayer(0)->setLinkIndex(3);
  layers().getLayer(2)->setLinkIndex(3);
  const TPoint offset{4, 0};
  for (int32_t i : {0, 2})
    (void)layers().getLayer(i)->moveParallel(offset);
  ASSERT_TRUE(push(ListOf({}), udcnComplexMoveLayerLinkPos, 0, &offset, 0, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(0)->viewPos.x, 0);
  EXPECT_EQ(layers().getLayer(2)->viewPos.x, 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(2)->viewPos.x, -4);
  EXPECT_EQ(layers().getLayer(1)->viewPos.x, 0);
}

// ---- Text

TEST_F(PaperUndoComplex, TextEditExchangesTextListImagesOriginAndBox) {
  (void)layers().insertLayer(0, Make("T", ltText));
  // At push time the box is {1,2,3,4} and the origin (5,6), while p1 and p2 are 7 and 8; the box
  // is changed afterwards.
  CLayerData& text = *layers().getLayer(0);
  text.setTextBox(sBox{1, 2, 3, 4});
  text.setTextDstPos(TPoint{5, 6});
  TFontList given;
  ASSERT_TRUE(push(TUndoObject::reference(given), udcnComplexEditTextLayer, 0, 7, 8, 0));
  text.setTextBox(sBox{10, 20, 30, 40});
  const TFontList* editedList = text.textList();
  // Undo must set the origin x to 7, restore the box from push time (x 1, also reported as the
  // step's box), swap in another text list and leave an empty title. Redo must restore the origin
  // 5 and the box x 10.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(text.textDstPos().x, 7);
  EXPECT_EQ(text.textBox().x, 1);
  EXPECT_NE(text.textList(), editedList);
  EXPECT_EQ(text.title, "");
  EXPECT_EQ(lastBox.x, 1);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(text.textDstPos().x, 5);
  EXPECT_EQ(text.textBox().x, 10);
}

TEST_F(PaperUndoComplex, TextMoveExchangesThePixelsUnderTheBoxAndTheOrigin) {
  (void)layers().insertLayer(0, Make("T", ltText));
  CLayerData& text = *layers().getLayer(0);
  CBlockVMTC& image = *text.Image();
  // The box spans x −5 to 15. Undo expects x 0 and width 15, the part from the image's left edge.
  text.setTextBox(sBox{-5, 3, 20, 10});
  text.setTextDstPos(TPoint{9, 9});
  image.setPixel(4, 4, 0xFF0000FFu);
  // Pixel (4,4) is blue at push time and green afterwards. Undo must restore blue with origin x 1,
  // and redo green with origin x 9.
  ASSERT_TRUE(push(TUndoObject(), udcnComplexMoveTextLayer, 0, 1, 2, 0));
  image.setPixel(4, 4, 0xFF00FF00u);
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(image.getColor(4, 4), 0xFF0000FFu);
  EXPECT_EQ(text.textDstPos().x, 1);
  EXPECT_EQ(text.textBox().x, 0);
  EXPECT_EQ(text.textBox().w, 15);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(image.getColor(4, 4), 0xFF00FF00u);
  EXPECT_EQ(text.textDstPos().x, 9);
}

// ---- Resolution change with a mask list

TEST_F(PaperUndoComplex, ResolutionChangeExchangesLayerMaskAndRulerLists) {
  build("A");
  const CLayerMngr* layersBefore = paper.__getLayerMngr();
  const CMaskMngr* masksBefore = paper.__getMaskMngr();
  auto scaled = std::make_unique<CLayerMngr>(24);
  scaled->setPaperSize(32, 32);
  (void)scaled->insertAt(0, Make("S", ltRaster, 32, 32));
  // The layer list and then the mask manager are swapped for 32×32 ones.
  std::unique_ptr<CLayerMngr> old = paper.__replaceLayerMngr(32, 32, std::move(scaled));
  std::unique_ptr<CMaskMngr> oldMasks =
      paper.__replaceMaskMngr(32, 32, std::make_unique<CMaskMngr>(&paper, 16));
  const CMaskMngr* masksAfter = paper.__getMaskMngr();
  ASSERT_TRUE(push(TUndoObject(std::move(old)), udcnComplexReso, 0, 32, 32, 0));
  CUndoData* top = nullptr;
  ASSERT_TRUE(undo().getTopUndo(top));
  // The old mask manager goes into the first value slot of the top record after the push. Undo
  // must restore both managers and the 64 size, and redo the later ones and 32.
  top->dataValObj[0] = TUndoObject(std::move(oldMasks));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(paper.__getLayerMngr(), layersBefore);
  EXPECT_EQ(paper.__getMaskMngr(), masksBefore);
  EXPECT_EQ(paper.PaperSize().x, kSide);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(paper.__getMaskMngr(), masksAfter);
  EXPECT_EQ(paper.PaperSize().x, 32);
}

TEST_F(PaperUndoComplex, VisibilityOfOnlyOneLayerIsUndoneFromTheBackupMadeAtPush) {
  build("ABC");
  // The push comes before visOnly, so the record saves the visibility from before the edit. Undo
  // must show all layers, and redo only layer 1.
  ASSERT_TRUE(push(TUndoObject(), udcnComplexVisOnlyLayer, 1, 0, 0, 0));
  ASSERT_TRUE(layers().visOnly(1));
  ASSERT_TRUE(stepUndo());
  for (const auto& layer : layers())
    EXPECT_TRUE(layer->Visible());
  ASSERT_TRUE(stepRedo());
  EXPECT_FALSE(layers().getLayer(0)->Visible());
  EXPECT_TRUE(layers().getLayer(1)->Visible());
}

TEST_F(PaperUndoComplex, OldStyleGroupMoveGoesBackAndForth) {
  build("ABCD");
  // ABCD becomes ACBD.
  ASSERT_EQ(layers().moveLayers(3, 1, 1), 2);
  ASSERT_EQ(titles(), "ACBD");
  // p0 packs 1 into w0 and 3 into w1. Undo must give ABCD with index 1 active, and redo ACBD with
  // index 2 active.
  LDATA p0{0};
  p0.w0 = 1;
  p0.w1 = 3;
  ASSERT_TRUE(push(TUndoObject(), udcnComplexMoveLayerGroup, p0.all, 0, 1, 2));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(titles(), "ABCD");
  EXPECT_EQ(lastActive, 1);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(titles(), "ACBD");
  EXPECT_EQ(lastActive, 2);
}

TEST_F(PaperUndoComplex, MovedLayerSetGoesBackAndForth) {
  build("AC");
  // The stack becomes A, S begin, S end, C.
  ASSERT_EQ(layers().InsertLayerSet(1, LM_STD, "S", true), 2);
  const CLayerData* begin = layers().getLayer(1);
  const std::vector<const CLayerData*> before = objects();
  ASSERT_TRUE(layers().MoveLayerSet(2, 3));
  const std::vector<const CLayerData*> after = objects();
  // p2 is the begin marker's ID. Undo must return the order before the move with index 2 active,
  // and redo the order after it with index 3 active.
  ASSERT_TRUE(push(TUndoObject(), udcnComplexInsertLayerset, 2, 3, begin->getUniqueID(), 1));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(lastActive, 2);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(objects(), after);
  EXPECT_EQ(lastActive, 3);
}

class MovedGroup : public PaperUndoComplex, public ::testing::WithParamInterface<udCmdName> {};

TEST_P(MovedGroup, MovedLayersGoBackAndCopiesTradePlaces) {
  build("ABC");
  ASSERT_TRUE(paper.__getMaskMngr()->getMask(0)->createMask(kSide, kSide));
  CMaskData& mask = *paper.__getMaskMngr()->getMask(0);
  // Only the selection form moves the mask, so only there is the mask placed at (−7,−1).
  const bool withMask = GetParam() == udcnComplexMoveLayerGroupSelPos;
  const TPoint offset{7, 1};
  CLayerData* b = layers().getLayer(1);
  (void)b->moveParallel(offset);
  std::unique_ptr<CLayerData> oldC = layers().__replaceLayerData(2, Make("C2"));
  const CLayerData* c = oldC.get();
  if (withMask) mask.viewPos = TPoint{-7, -1};
  // With p0 1 and p1 2, the empty slot stands for B, moved in place, and the second slot for C,
  // replaced by C2. Undo moves B back and swaps C in; redo moves B to −7 and puts C2 back.
  std::vector<std::unique_ptr<CLayerData>> copies;
  copies.push_back(nullptr);
  copies.push_back(std::move(oldC));
  ASSERT_TRUE(push(ListOf(std::move(copies)), GetParam(), 1, 2, &offset, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(b->viewPos.x, 0);
  EXPECT_EQ(layers().getLayer(2), c);
  EXPECT_EQ(mask.viewPos.x, 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(b->viewPos.x, -7);
  EXPECT_EQ(layers().getLayer(2)->title, "C2");
  EXPECT_EQ(mask.viewPos.x, withMask ? -7 : 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, MovedGroup,
                         ::testing::Values(udcnComplexMoveLayerGroupPos,
                                           udcnComplexMoveLayerGroupSelPos));

// The moves that take the selection along move the mask back on undo and
// again on redo. For 56 and 70 the mask gives the result: without a mask
// image at the index the step fails before anything moves; the others move
// the mask only when there is one.
TEST_F(PaperUndoComplex, MovesWithTheSelectionTakeTheMaskAlong) {
  struct Case {
    udCmdName cmd;
    // Marks the commands whose step fails when no mask image exists at index 0.
    bool maskRequired;
  };
  const Case cases[] = {
      {udcnComplexMoveLayersSelectPos, false},         {udcnComplexMoveLayerGroupSelPos, true},
      {udcnComplexMoveLayerLinkSelPos, true},          {udcnComplexMoveSelectedLayersMask, false},
      {udcnComplexMoveSelectedLayersSelectedArea, false},
  };
  const TPoint offset{3, 5};
  for (const Case& c : cases) {
    for (const bool withImage : {true, false}) {
      SCOPED_TRACE(testing::Message() << int(c.cmd) << (withImage ? " with" : " without"));
      // Every pass starts from a cleared stack, a new mask manager and an empty history.
      layers().deleteAll();
      TPaperTestHooks::MaskMngr(paper) = std::make_unique<CMaskMngr>(&paper, 16);
      undo().cleanAll();
      build("ABC");
      CMaskData& mask = *paper.__getMaskMngr()->getMask(0);
      if (withImage) {
        ASSERT_TRUE(mask.createMask(kSide, kSide));
      }
      // The edit moved B and the selection.
      CLayerData* b = layers().getLayer(1);
      (void)b->moveParallel(offset);
      mask.viewPos = TPoint{-offset.x, -offset.y};
      bool pushed = false;
      // The group move takes a one-slot list over the range 1 to 1. The selected-layers forms take
      // index 1 as a 4-byte block. The others take only the offset.
      switch (c.cmd) {
        case udcnComplexMoveLayerGroupSelPos: {
          std::vector<std::unique_ptr<CLayerData>> gap;
          gap.push_back(nullptr);
          pushed = push(ListOf(std::move(gap)), c.cmd, 1, 1, &offset, 0);
          break;
        }
        case udcnComplexMoveSelectedLayersMask:
        case udcnComplexMoveSelectedLayersSelectedArea: {
          const int32_t selected = 1;
          TUndoBlock block(sizeof selected);
          std::memcpy(block.data(), &selected, sizeof selected);
          pushed = push(ListOf({}), c.cmd, 1, &offset, 0, 0, TUndoObject::block(std::move(block)));
          break;
        }
        default:
          pushed = push(ListOf({}), c.cmd, 1, &offset, 0, 0);
          break;
      }
      ASSERT_TRUE(pushed);

      // A step succeeds when there is a mask image or the command does not require one. For
      // example, the group move without an image must fail, leave B and the mask at (−3,−5) and
      // empty both lists.
      const bool moves = withImage || !c.maskRequired;
      EXPECT_EQ(stepUndo(), moves);
      EXPECT_EQ(b->viewPos.x, moves ? 0 : -offset.x);
      EXPECT_EQ(b->viewPos.y, moves ? 0 : -offset.y);
      // The mask returns to 0 only when it has an image.
      EXPECT_EQ(mask.viewPos.x, withImage ? 0 : -offset.x);
      if (!moves) {
        EXPECT_EQ(undo().getUndoCnt(), 0);
        EXPECT_EQ(undo().getRedoCnt(), 0);
        continue;
      }
      ASSERT_TRUE(stepRedo());
      EXPECT_EQ(b->viewPos.x, -offset.x);
      EXPECT_EQ(mask.viewPos.y, -offset.y);
    }
  }
}

TEST_F(PaperUndoComplex, CutOutsideASetTradesEachMemberAtItsOwnIndex) {
  build("A");
  ASSERT_EQ(layers().InsertLayerSet(1, LM_STD, "S", true), 2);
  (void)layers().insertLayer(2, Make("B"));
  // The stack is A, S begin, B, S end. B2 replaces B at index 2, and the list holds the old B.
  std::unique_ptr<CLayerData> oldB = layers().__replaceLayerData(2, Make("B2"));
  const CLayerData* b = oldB.get();
  ASSERT_EQ(b->getIndex(), 2);
  std::vector<std::unique_ptr<CLayerData>> copies;
  copies.push_back(std::move(oldB));
  // p0 is 3 and p1 the end marker's ID. Undo must put B back at its own index 2, report a box of
  // width 0 and make index 3 active.
  ASSERT_TRUE(push(ListOf(std::move(copies)), udcnComplexCutOutsideLayerset, 3,
                   layers().getLayer(3)->getUniqueID(), 0, 0));
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(2), b);
  EXPECT_EQ(lastBox.w, 0);
  EXPECT_EQ(lastActive, 3);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(2)->title, "B2");
}

TEST_F(PaperUndoComplex, SelectedAreaMoveTradesCopiesAndMovesTheMaskOnly) {
  build("AB");
  ASSERT_TRUE(paper.__getMaskMngr()->getMask(0)->createMask(kSide, kSide));
  CMaskData& mask = *paper.__getMaskMngr()->getMask(0);
  // A and B share link index 2, and A's replacement A2 gets the same link. The mask sits at
  // (−3,−3) after the edit.
  layers().getLayer(0)->setLinkIndex(2);
  layers().getLayer(1)->setLinkIndex(2);
  const TPoint offset{3, 3};
  std::unique_ptr<CLayerData> oldA = layers().__replaceLayerData(0, Make("A2"));
  const CLayerData* a = oldA.get();
  layers().getLayer(0)->setLinkIndex(2);
  mask.viewPos = TPoint{-3, -3};
  std::vector<std::unique_ptr<CLayerData>> copies;
  copies.push_back(std::move(oldA));
  ASSERT_TRUE(push(ListOf(std::move(copies)), udcnComplexMoveLayersSelectArea, 0, &offset, 0, 0));
  // Undo must swap A back, leave B's viewPos at 0 and move the mask to 0. Redo must put A2 back
  // and the mask at −3.
  ASSERT_TRUE(stepUndo());
  EXPECT_EQ(layers().getLayer(0), a);
  EXPECT_EQ(layers().getLayer(1)->viewPos.x, 0);
  EXPECT_EQ(mask.viewPos.x, 0);
  ASSERT_TRUE(stepRedo());
  EXPECT_EQ(layers().getLayer(0)->title, "A2");
  EXPECT_EQ(mask.viewPos.y, -3);
}

// The target is 21×3 and the source 10×10. The anchor divided by 3 chooses the x share and its
// remainder the y share: 0 none, 1 half (truncated), 2 all. Anchor 1 gives y (3 − 10) / 2 = −3,
// anchor 3 gives x (21 − 10) / 2 = 5, and anchor 8 gives (11, −7).
TEST(PaperAnchorOffset, ColumnAndRowOfTheAnchorChooseTheShare) {
  struct Case {
    int32_t anchor, x, y;
  } cases[] = {
      {.anchor = 0, .x = 0, .y = 0},   {.anchor = 1, .x = 0, .y = -3},
      {.anchor = 2, .x = 0, .y = -7},  {.anchor = 3, .x = 5, .y = 0},
      {.anchor = 8, .x = 11, .y = -7}, {.anchor = 9, .x = 0, .y = 0},
      {.anchor = -1, .x = 0, .y = 0},
  };
  for (const Case& c : cases) {
    // The initial 99s show that anchors 9 and −1 still write (0,0).
    TPoint offset{99, 99};
    TPaper::calcAnchorOffset(sSize{21, 3}, sSize{10, 10}, offset, c.anchor);
    EXPECT_EQ(offset.x, c.x) << c.anchor;
    EXPECT_EQ(offset.y, c.y) << c.anchor;
  }
}

}  // namespace
