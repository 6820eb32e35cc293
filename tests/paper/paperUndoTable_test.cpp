// The document's undo table and the typed pushes: every command has an entry
// that agrees with the layers' command table, a command without one is
// refused, and a record of each kind is built, undone and redone.
#include "bench/support/paperBuilder.h"
#include "main/paper/paperUndoTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/paper/paperUndoPush.h"
#include "main/rulers/rulerData.h"

namespace {

bool IsDocumentClass(udListClass c) {
  return c != udListClass::NoRecord && c != udListClass::Image && c != udListClass::LayerCmd &&
         c != udListClass::PictureCmd && c != udListClass::Alpha;
}

TEST(PaperUndoTable, EveryCommandHasAnEntryThatAgreesWithTheLayersTable) {
  for (int32_t n = 0; n < kUndoCmdCount; ++n) {
    SCOPED_TRACE(n);
    const udCmdName cmd = udCmdName(n);
    const SPaperUndoOps& ops = PaperUndoOps(cmd);
    EXPECT_EQ(ops.command, n);
    EXPECT_NE(ops.build, nullptr);
    EXPECT_NE(ops.step, nullptr);
    // The document builds exactly the commands of its own list classes.
    EXPECT_EQ(ops.kind, IsDocumentClass(getUndoCmdListClass(cmd)) ? getUndoCmdKind(cmd)
                                                                   : uddtNothing);
  }
  for (const udCmdName cmd : {udCmdName(124), udCmdName(255)}) {
    EXPECT_EQ(PaperUndoOps(cmd).kind, uddtNothing);
    EXPECT_NE(PaperUndoOps(cmd).build, nullptr);
    EXPECT_NE(PaperUndoOps(cmd).step, nullptr);
  }
}

// A document of three painted layers, a mask list and a ruler list, with its
// undo manager and handler.
class PaperUndoTableTest : public ::testing::Test {
 protected:
  PaperUndoTableTest() {
    EXPECT_TRUE(papersupport::MakeBarePaper(
        paper_, 64, 48, {.layers = 3, .undoMax = 100, .masks = true, .rulers = true}));
    for (int32_t i = 0; i < 3; ++i) paper_.getLayerData(i)->Image()->setPixel(i, i, 0xFF102030u);
    paper_.__getLayerMngr()->setCurIndex(1);
    for (const char* title : {"A", "B"}) {
      auto mask = std::make_unique<CMaskData>(0, 64, 48);
      mask->SetCaption(title);
      EXPECT_GE(TPaperTestHooks::MaskMngr(paper_)->insertMask(TPaperTestHooks::MaskMngr(paper_)->getMaskCount(), std::move(mask)), 0);
    }
    TPaperTestHooks::MaskMngr(paper_)->setCurIndex(0);
    auto ruler = std::make_unique<TRulerData>(typeRulerParallel, false);
    ruler_ = ruler.get();
    EXPECT_GE(TPaperTestHooks::RulerMngr(paper_)->insertData(0, ruler), 0);
  }

  CUndoMngrEx& undo() { return *TPaperTestHooks::UndoMngr(paper_); }

  // One step as the document takes it: the record's layer found by its ID.
  bool step(bool redo) {
    const CUndoList& list = redo ? undo().getRedoList() : undo().getUndoList();
    int32_t index = -1;
    CLayerData* layer = nullptr;
    if (const CUndoData* top = list.getAt(0))
      TPaperTestHooks::LayerMngr(paper_)->findLayer(top->getLayerID(), index, layer);
    sBox box{};
    return redo ? undo().popRedo(index, layer, box) : undo().popUndo(index, layer, box);
  }

  TPaper paper_;
  TRulerData* ruler_ = nullptr;
};

TEST_F(PaperUndoTableTest, ACommandWithoutAnEntryIsRefusedAndChangesNothing) {
  IUndoHandler& handler = TPaperTestHooks::UndoHandler(paper_);
  using Build = bool (IUndoHandler::*)(CUndoData&, TUndoPushArgs&);
  using Step = bool (IUndoHandler::*)(std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&);
  const Build builds[] = {&IUndoHandler::makeValueData, &IUndoHandler::makeComplexData,
                          &IUndoHandler::makeMaskData, &IUndoHandler::makeRulerData};
  const Step steps[] = {&IUndoHandler::undoValue, &IUndoHandler::undoComplex,
                        &IUndoHandler::undoMask, &IUndoHandler::undoRuler};
  // Commands the manager keeps itself, the one without records, numbers
  // outside the table.
  for (const udCmdName cmd : {udcnNothing, udcnImageStroke, udcnCmdFlipLR, udcnCmdVisNot,
                              udcnAlphaFill, udcnComplexLinkLayers, udCmdName(124),
                              udCmdName(255)}) {
    SCOPED_TRACE(int(cmd));
    EXPECT_EQ(PaperUndoOps(cmd).kind, uddtNothing);
    for (size_t k = 0; k < 4; ++k) {
      CUndoData record(-1);
      TUndoObject object = TUndoObject::text("o");
      TUndoObject pointer = TUndoObject::text("p");
      TUndoPushArgs args{cmd, paper_.getLayerData(0), object, pointer, 1, 1, 0, 0, nullptr};
      EXPECT_FALSE((handler.*builds[k])(record, args));
      EXPECT_EQ(record.getLayerID(), -1);
      EXPECT_TRUE(record.dataObj.empty());
      EXPECT_EQ(object.bytes(), "o");
      EXPECT_EQ(pointer.bytes(), "p");

      auto taken = std::make_unique<CUndoData>(paper_.getLayerData(0)->getUniqueID());
      taken->setAttr(true, taken->getLayerID(), uddtComplex, cmd, 0, 0, 0, 0);
      sBox box{};
      int32_t index = 7;
      EXPECT_FALSE((handler.*steps[k])(taken, paper_.getLayerData(0), box, index));
      ASSERT_NE(taken, nullptr);
      EXPECT_FALSE(taken->NowRedo());
      EXPECT_EQ(index, 7);
    }
  }
  // A command asked of the builder of another kind.
  CUndoData record(-1);
  TUndoObject none1;
  TUndoObject none2;
  TUndoPushArgs args{udcnComplexAddLayer, nullptr, none1, none2, 0, 0, 0, 0, nullptr};
  EXPECT_FALSE(handler.makeMaskData(record, args));
  EXPECT_FALSE(handler.makeValueData(record, args));
  EXPECT_EQ(paper_.getLayerCount(), 3);
  EXPECT_EQ(undo().getUndoCnt(), 0);
}

// A record of each kind the document builds, through the typed pushes where
// a family has one: the edit shows, undo takes it back, redo makes it again,
// and the record counts what it keeps on either side.
TEST_F(PaperUndoTableTest, ARecordOfEachKindIsBuiltUndoneAndRedone) {
  CLayerData& layer1 = *paper_.getLayerData(1);
  CMaskMngr& masks = *TPaperTestHooks::MaskMngr(paper_);
  struct Case {
    const char* name;
    udDataType kind;
    std::function<bool()> edit;  // pushes the record, then makes the change
    std::function<std::string()> state;
    // What the record counts on the undo side and on the redo side.
    std::function<uint64_t()> undoSide, redoSide;
  };
  uint64_t added = 0;
  uint64_t pasted = 0;
  const auto zero = [] { return uint64_t{0}; };
  const Case cases[] = {
      {"opacity", uddtValue,
       [&] {
         if (!paper_.pushUndo(layer1, 10, 0, udcnValueLayerTrans)) return false;
         layer1.SetOpacity(10);
         return true;
       },
       [&] { return std::to_string(layer1.Opacity()); }, zero, zero},
      {"layer added", uddtComplex,
       [&] {
         const int32_t at = TPaperTestHooks::LayerMngr(paper_)->addLayer(64, 48, LM_STD, false, 255, true);
         CLayerData& made = *paper_.getLayerData(at);
         made.Image()->setPixel(5, 5, 0xFF00FF00u);
         added = made.calcMemSize();
         return paperundo::PushLayerAdded(paper_, udcnComplexAddLayer, at, made.getUniqueID(), 1,
                                          layer1.getUniqueID());
       },
       [&] { return std::to_string(paper_.getLayerCount()); }, zero, [&] { return added; }},
      {"mask pasted", uddtMask,
       [&] {
         auto mask = std::make_unique<CMaskData>(0, 64, 48);
         mask->Image()->setPixel(3, 3, 255);
         pasted = mask->calcMemSize();
         CMaskData& kept = *mask;
         const int32_t at = masks.insertMask(masks.getMaskCount(), std::move(mask));
         if (at < 0) return false;
         masks.setCurIndex(at);
         return paperundo::PushMaskInserted(paper_, udcnMaskPaste, 1, at, kept.getUniqueID(), at,
                                            0, TUndoObject::reference(kept));
       },
       [&] {
         return std::to_string(masks.getMaskCount()) + "/" + std::to_string(masks.getCurIndex());
       },
       [&] { return pasted; }, [&] { return pasted; }},
      {"mask renamed", uddtMask,
       [&] {
         CMaskData& mask = *masks.getMask(1);
         if (!paperundo::PushMaskRenamed(paper_, 1, 1, TUndoObject::text(mask.Caption()),
                                         TUndoObject::text("Z")))
           return false;
         mask.SetCaption("Z");
         return true;
       },
       [&] { return masks.getMask(1)->Caption(); }, zero, zero},
      {"ruler shown or hidden", uddtRuler,
       [&] {
         const bool shown = !ruler_->FVisible;
         if (!paperundo::PushRulerVisible(paper_, 0, ruler_->FUniqueID, ruler_->FVisible, shown))
           return false;
         ruler_->setVisible(shown);
         return true;
       },
       [&] { return std::string(ruler_->FVisible ? "shown" : "hidden"); }, zero, zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = c.state();
    ASSERT_TRUE(c.edit());
    const std::string after = c.state();
    ASSERT_NE(after, before);
    ASSERT_EQ(undo().getUndoCnt(), 1);
    EXPECT_EQ(undo().getUndoList().getAt(0)->getDataType(), c.kind);
    EXPECT_EQ(undo().getUsedMemSize(), c.undoSide());

    ASSERT_TRUE(step(false));
    EXPECT_EQ(c.state(), before);
    ASSERT_EQ(undo().getRedoCnt(), 1);
    EXPECT_EQ(undo().getUsedMemSize(), c.redoSide());
    ASSERT_TRUE(step(true));
    EXPECT_EQ(c.state(), after);
    undo().cleanAll();
  }
}

// The typed pushes put each value where the command's builder reads it, and
// refuse a command of another family with the caller's objects intact.
TEST_F(PaperUndoTableTest, TypedPushesFillTheSlotsTheirBuildersRead) {
  struct Case {
    const char* name;
    std::function<bool()> push;
    int32_t v0, v1, v2, v3;
  };
  const int32_t rulerID = ruler_->FUniqueID;
  const Case cases[] = {
      // The active masks after (high half, redo) and before (low half, undo).
      {"mask inserted",
       [&] {
         return paperundo::PushMaskInserted(paper_, udcnMaskInsert, 1, 2, 77, 2, -1,
                                            TUndoObject());
       },
       2, 77, int32_t(0x0002FFFF), 0},
      {"mask moved", [&] { return paperundo::PushMaskMoved(paper_, 1, 0, 1, 55); }, 0, 1, 55, 0},
      {"mask activated", [&] { return paperundo::PushMaskActivated(paper_, 1, 1, 66, 0); }, 1, 66,
       0, 0},
      {"ruler moved", [&] { return paperundo::PushRulerMoved(paper_, 0, 3, rulerID); }, 3, rulerID,
       0, 0},
      {"ruler activated",
       [&] { return paperundo::PushRulerActivated(paper_, 0, rulerID, -1, true); }, 0, rulerID, -1,
       1},
      {"ruler density", [&] { return paperundo::PushRulerDensity(paper_, 0, rulerID, 40, 90); }, 0,
       rulerID, 40, 90},
      // The layer is found by its ID; the indexes it moved between.
      {"layer moved",
       [&] {
         return paperundo::PushLayerMoved(paper_, 0, 2, paper_.getLayerData(2)->getUniqueID());
       },
       0, 2, 0, 0},
      {"clipping released", [&] { return paperundo::PushClippingReleased(paper_, 2, 1, true, 1); },
       1, 1, 1, 0},
      // The visibility records keep the layer count beside the index.
      {"all shown", [&] { return paperundo::PushVisibleAll(paper_, 1, true); }, 1, 3, 1, 0},
      {"only one shown", [&] { return paperundo::PushVisibleOnly(paper_, 2); }, 2, 3, 0, 0},
      {"group shown", [&] { return paperundo::PushGroupVisible(paper_, 0, 0x55); }, 0, 3, 0x55, 0},
      {"linked", [&] { return paperundo::PushLinked(paper_, 0, 5, 2, 6); }, 0, 5, 2, 6},
      {"set moved",
       [&] {
         return paperundo::PushSetMoved(paper_, 2, 0, 77, 2, sBox{0, 0, 8, 8});
       },
       2, 0, 77, 2},
      {"turned a quarter", [&] { return paperundo::PushTurnedQuarter(paper_, 1, true); }, 1, 1, 0,
       0},
      // The canvas colour now, then the one the push names as before.
      {"canvas colour", [&] { return paperundo::PushPaperColor(paper_, 0x00112233u, 0x00445566u); },
       int32_t(paper_.CanvasColor()), 0x00112233, 0, 0},
      // The value records: the layer's value before, then what the push names.
      {"group opacity",
       [&] { return paperundo::PushGroupOpacity(paper_, *paper_.getLayerData(1), 40, 2); },
       paper_.getLayerData(1)->Opacity(), 40, 2, 0},
      {"dither",
       [&] { return paperundo::PushLayerDither(paper_, *paper_.getLayerData(1), 0x20, true, 7); },
       paper_.getLayerData(1)->dither << 8 | (paper_.getLayerData(1)->ditherEnable ? 1 : 0), 0x2001,
       7, 0},
      // With the active mask's index and whole ID.
      {"moved with the mask",
       [&] {
         return paperundo::PushLayerOffsetWithMask(paper_, *paper_.getLayerData(1), TPoint{3, -4});
       },
       0, 3, -4, TPaperTestHooks::MaskMngr(paper_)->getMask(0)->getUniqueID()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    undo().cleanAll();
    ASSERT_TRUE(c.push());
    const CUndoData& r = *undo().getUndoList().getAt(0);
    EXPECT_EQ(r.getValue0().all, c.v0);
    EXPECT_EQ(r.getValue1().all, c.v1);
    EXPECT_EQ(r.getValue2().all, c.v2);
    EXPECT_EQ(r.getValue3().all, c.v3);
  }

  undo().cleanAll();
  auto copy = std::make_unique<TRulerData>(typeRulerParallel, false);
  TUndoObject held(std::move(copy));
  const void* address = held.address();
  EXPECT_FALSE(paperundo::PushRulerEdited(paper_, udcnRulerName, std::move(held), 0, rulerID));
  EXPECT_FALSE(paperundo::PushLayerReplaced(paper_, udcnComplexAddLayer, std::move(held), 0, 1));
  EXPECT_EQ(held.address(), address);
  EXPECT_TRUE(held.owns());
  EXPECT_FALSE(paperundo::PushLayerAdded(paper_, udcnComplexDelLayer, 0,
                                         paper_.getLayerData(0)->getUniqueID(), 0, 0));
  EXPECT_FALSE(paperundo::PushMaskInserted(paper_, udcnMaskRemove, 1, 0, 1, 0, 0, TUndoObject()));
  EXPECT_FALSE(paperundo::PushRulerInserted(paper_, udcnRulerRemove, 0, rulerID));
  TUndoObject values = TUndoObject::block(TUndoBlock(3, 1));
  EXPECT_FALSE(paperundo::PushLayersValue(paper_, udcnComplexVisible, std::move(values), 1, 0,
                                          sBox{0, 0, 0, 0}));
  EXPECT_EQ(values.bytes().size(), 3u);
  EXPECT_FALSE(paperundo::PushLayersTurned(paper_, udcnComplexTransformLayer, std::move(held), 1, 0,
                                           sBox{0, 0, 0, 0}, TUndoObject()));
  EXPECT_EQ(held.address(), address);
  EXPECT_EQ(undo().getUndoCnt(), 0);
}

// Every row of the table refuses a push whose object it cannot keep and whose
// indexes name no layer, mask or ruler: the push fails, the record stays
// empty and the object is still the caller's.
TEST_F(PaperUndoTableTest, EveryRowRefusesWhatItCannotKeepAndGivesItBack) {
  const int32_t maskCount = TPaperTestHooks::MaskMngr(paper_)->getMaskCount();
  int32_t rows = 0;
  for (int32_t n = 0; n < kUndoCmdCount; ++n) {
    const udCmdName cmd = udCmdName(n);
    const SPaperUndoOps& ops = PaperUndoOps(cmd);
    if (ops.kind == uddtNothing) continue;
    SCOPED_TRACE(n);
    ++rows;
    CUndoData record(-1);
    TUndoObject object = TUndoObject::text("o");
    TUndoObject pointer;
    TUndoPushArgs args{cmd, nullptr, object, pointer, -7, -7, -7, -7, nullptr};
    EXPECT_FALSE(ops.build(paper_, record, args));
    EXPECT_EQ(record.getLayerID(), -1);
    EXPECT_TRUE(record.dataObj.empty());
    EXPECT_TRUE(record.dataPtr.empty());
    EXPECT_EQ(object.bytes(), "o");

    // The same through the document's push.
    TUndoObject held = TUndoObject::text("h");
    EXPECT_FALSE(paper_.pushUndo(std::move(held), cmd, -7, -7, -7, -7, TUndoObject()));
    EXPECT_EQ(held.bytes(), "h");
  }
  EXPECT_EQ(rows, kUndoCmdCount - 18);  // 17 kept by the manager, 1 without records
  EXPECT_EQ(undo().getUndoCnt(), 0);
  EXPECT_EQ(paper_.getLayerCount(), 3);
  EXPECT_EQ(TPaperTestHooks::MaskMngr(paper_)->getMaskCount(), maskCount);
  EXPECT_EQ(TPaperTestHooks::RulerMngr(paper_)->Count(), 1);
}

}  // namespace
