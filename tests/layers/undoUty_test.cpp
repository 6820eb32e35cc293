/*
 * Tests who owns the objects handed to CUndoMngrEx through pushUndo. TestHandler from the shared
 * header stands in for the document's record builders. A successful push moves the objects into
 * the record and leaves the caller's holder empty. Any failure, whether no handler, a refusal, an
 * exception or a list that cannot grow, gives them back and leaves both lists unchanged. Further
 * tests cover TUndoObject's owning and referring modes, deep record clones, all-or-nothing list
 * copies, and a manager copy that keeps the limits and shares no images.
 */
#include "main/layers/undoUty.h"

#include <gtest/gtest.h>

#include "tests/layers/undoUtyTestHandler.h"

namespace {

// ---------------------------------------------------------------------------
// Ownership of what a push hands over

TEST(UndoOwnership, APushedRecordOwnsItsObjects) {
  TestHandler handler;
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  // Complex, mask, ruler and value records are built by the handler, which keeps the objects.
  m.setHandler(&handler);

  auto layer = MakeUndoLayer(40, 40);
  CLayerData* rawLayer = layer.get();
  TUndoObject o(std::move(layer));
  ASSERT_TRUE(m.pushUndo(std::move(o), udcnComplexDelLayer, 3, 0, 0, 0, TUndoObject()));
  // A successful push moves the object out of the caller's holder.
  EXPECT_TRUE(o.empty());
  CUndoData* top = nullptr;
  ASSERT_TRUE(m.getTopUndo(top));
  EXPECT_EQ(top->dataObj.get<CLayerData>(), rawLayer);
  EXPECT_TRUE(top->dataObj.owns());
  EXPECT_TRUE(top->enable);
  EXPECT_EQ(top->getDataType(), uddtComplex);

  // A mask, a ruler, a ruler list, a text list, a layer list with owned and
  // referred entries, blocks: all freed with the records, nothing twice.
  auto kept = MakeUndoLayer(8, 8);
  auto list = std::make_unique<TUndoLayerList>();
  list->addOwned(MakeUndoLayer(16, 16));
  list->addNone();
  list->addReference(*kept);
  ASSERT_TRUE(m.pushUndo(TUndoObject(std::move(list)), udcnComplexBindAllLayers, 0, 0, 0, 0,
                         TUndoObject(MakeUndoLayer(8, 8))));
  ASSERT_TRUE(m.pushUndo(TUndoObject(std::make_unique<CMaskData>(0, 64, 64)), udcnMaskRemove, 0, 0,
                         0, 0, TUndoObject()));
  auto rulers = std::make_unique<TRulerMngr>();
  auto ruler = std::unique_ptr<TRulerData>(new TRulerData(typeRulerParallel, false));
  // The assert checks that insertData returns 1.
  ASSERT_EQ(rulers->insertData(0, ruler), 1);
  ASSERT_TRUE(
      m.pushUndo(TUndoObject(std::unique_ptr<TRulerData>(new TRulerData(typeRulerCircle, false))),
                 udcnRulerRemove, 0, 0, 0, 0, TUndoObject(std::move(rulers))));
  ASSERT_TRUE(m.pushUndo(TUndoObject(std::make_unique<TFontList>()), udcnComplexEditTextLayer, 0, 0,
                         0, 0, TUndoObject::block(TUndoBlock(100, 7))));
  // Value texts go through the handler's makeValueData into the value objects.
  ASSERT_TRUE(m.pushUndo(*kept, TUndoObject::text("before"), TUndoObject::text("after"),
                         udcnValueLayerName));
  EXPECT_EQ(m.getUndoCnt(), 6);
  // Frees every owned object; the referred layer must survive.
  m.cleanAll();
  EXPECT_EQ(kept->Image()->Width(), 8);  // the referred layer is still alive
}

TEST(UndoOwnership, AFailedPushLeavesTheObjectsToTheCaller) {
  TestHandler handler;
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  CLayerData layer(0, false);
  // An image push needs no handler.
  ASSERT_TRUE(PushImage(m, 1));  // a redo record to lose only on success
  sBox out{};
  int32_t index = 0;
  m.setHandler(&handler);
  ASSERT_TRUE(PushValue(m, layer, 2));
  // Popping the value record leaves one record on each list. A successful push would drop the redo
  // record.
  ASSERT_TRUE(m.popUndo(index, &layer, out));
  ASSERT_EQ(m.getRedoCnt(), 1);

  struct Case {
    const char* name;
    bool install, refuse, refuseAfterTaking, throwAfterTaking, warns;
  };
  const Case cases[] = {
      {"no handler", false, false, false, false, false},
      {"builder refuses", true, true, false, false, false},
      {"builder took them, then refused", true, false, true, false, false},
      {"builder took them, then ran out of memory", true, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.refuse = c.refuse;
    handler.refuseAfterTaking = c.refuseAfterTaking;
    handler.throwAfterTaking = c.throwAfterTaking;
    // Passing nullptr removes the handler for the no-handler case.
    m.setHandler(c.install ? &handler : nullptr);

    auto added = MakeUndoLayer(16, 16);
    CLayerData* rawLayer = added.get();
    auto mask = std::make_unique<CMaskData>(0, 16, 16);
    CMaskData* rawMask = mask.get();
    TUndoObject o(std::move(added));
    TUndoObject p(std::move(mask));
    // Collects the warnings raised while it is in scope.
    WarningCollector warnings;
    EXPECT_FALSE(m.pushUndo(std::move(o), udcnComplexTransformLayer, 0, 0, 0, 0, std::move(p)));
    // After each failure the caller's holders own the very same objects again.
    EXPECT_TRUE(o.owns());
    EXPECT_EQ(o.get<CLayerData>(), rawLayer);
    EXPECT_TRUE(p.owns());
    EXPECT_EQ(p.get<CMaskData>(), rawMask);
    // Only the exception path raises the memory warning.
    EXPECT_EQ(warnings.count(), c.warns ? 1 : 0);
    if (c.warns) {
      EXPECT_EQ(warnings.messages()[0], kUndoMemoryWarning);
    }
    // Neither list changed: the image record stays on undo and the value record stays on redo.
    EXPECT_EQ(m.getUndoCnt(), 1);
    EXPECT_EQ(m.getRedoCnt(), 1);
  }
  // The caller's holders free the objects here.
}

// The record has already taken the objects when the list itself cannot grow;
// they still go back to the caller and the lists stay as they were.
TEST(UndoOwnership, AListThatCannotGrowLeavesTheObjectsToTheCaller) {
  TestHandler handler;
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  CLayerData layer(0, false);
  m.setHandler(&handler);
  ASSERT_TRUE(PushImage(m, 1));
  ASSERT_TRUE(PushValue(m, layer, 2));
  sBox out{};
  int32_t index = 0;
  ASSERT_TRUE(m.popUndo(index, &layer, out));
  ASSERT_EQ(m.getRedoCnt(), 1);

  class RefuseListGrowth {
   public:
    // The gate refuses every list growth. The destructor puts back the previous gate.
    RefuseListGrowth() : FPrevious(detail::SetUndoListGate([] { return false; })) {}
    ~RefuseListGrowth() { detail::SetUndoListGate(FPrevious); }

   private:
    detail::fptrUndoListGate FPrevious;
  } refuse;

  {
    SCOPED_TRACE("image record");
    auto image = std::make_unique<CBlockVMTC>(32, 32);
    CBlockVMTC* raw = image.get();
    TUndoObject o(std::move(image));
    WarningCollector warnings;
    // An image record built by the manager itself gives its object back too, and it warns.
    EXPECT_FALSE(m.pushUndo(std::move(o), udcnImageFilter, 0, 3, 0, 0, TUndoObject()));
    EXPECT_TRUE(o.owns());
    EXPECT_EQ(o.get<CBlockVMTC>(), raw);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.messages()[0], kUndoMemoryWarning);
  }
  {
    SCOPED_TRACE("record built by the handler");
    auto added = MakeUndoLayer(16, 16);
    CLayerData* rawLayer = added.get();
    auto mask = std::make_unique<CMaskData>(0, 16, 16);
    CMaskData* rawMask = mask.get();
    TUndoObject o(std::move(added));
    TUndoObject p(std::move(mask));
    WarningCollector warnings;
    EXPECT_FALSE(m.pushUndo(std::move(o), udcnComplexTransformLayer, 0, 0, 0, 0, std::move(p)));
    EXPECT_TRUE(o.owns());
    EXPECT_EQ(o.get<CLayerData>(), rawLayer);
    EXPECT_TRUE(p.owns());
    EXPECT_EQ(p.get<CMaskData>(), rawMask);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.messages()[0], kUndoMemoryWarning);
  }
  // Only the first image record, tagged 1, is left on the undo list.
  EXPECT_EQ(Tags(m.getUndoList()), std::vector<int32_t>{1});
  EXPECT_EQ(m.getRedoCnt(), 1);
}

TEST(UndoOwnership, HoldersFreeOnlyWhatTheyOwn) {
  auto layer = MakeUndoLayer(8, 8);
  CLayerData* raw = layer.get();
  {
    TUndoObject ref = TUndoObject::reference(*raw);
    EXPECT_FALSE(ref.owns());
    EXPECT_EQ(ref.get<CLayerData>(), raw);
    EXPECT_EQ(ref.get<CMaskData>(), nullptr);
    // A reference has nothing to hand over, so release yields nullptr.
    EXPECT_EQ(ref.release<CLayerData>(), nullptr);  // nothing to hand over
  }  // layer still alive: the reference freed nothing

  // Out of the document into the holder and back, the same object each time.
  TUndoObject held(std::move(layer));
  // Release hands the object out, but the holder keeps the pointer without owning it.
  std::unique_ptr<CLayerData> back = held.release<CLayerData>();
  EXPECT_EQ(back.get(), raw);
  EXPECT_FALSE(held.owns());
  EXPECT_EQ(held.get<CLayerData>(), raw);
  // The unique_ptr gives up the object without freeing it, so adopt can own it again and nothing
  // is freed twice.
  back.release();             // the "document" lets it go again...
  EXPECT_TRUE(held.adopt());  // ...and the holder takes it
  EXPECT_TRUE(held.owns());

  // Overwriting an owning holder frees its object; moving leaves the source empty.
  TUndoObject other(MakeUndoLayer(4, 4));
  // The move assignment frees the 8 x 8 layer the holder owned.
  held = std::move(other);
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(held.get<CLayerData>()->Image()->Width(), 4);

  TUndoObject title = TUndoObject::text("a(b");
  EXPECT_EQ(title.bytes(), "a(b");
  // A text holder owns its own bytes.
  EXPECT_TRUE(title.owns());
}

// ---------------------------------------------------------------------------
// Copies share nothing

TEST(UndoCopy, ACopiedRecordOwnsCopiesOfItsBlocks) {
  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  const std::vector<Cardinal> before = Pixels(*layer->Image());

  auto alpha = std::make_unique<CUndoData>(layer->getUniqueID());
  sBox box{10, 10, 20, 20};
  // Saves the alpha plane of the box from (10, 10), 20 x 20.
  ASSERT_TRUE(alpha->setAlpha(layer->getUniqueID(), *layer->Image(), box, udcnAlphaFill));
  alpha->dataValObj[2] = TUndoObject::text("title");
  std::unique_ptr<CUndoData> copy = CUndoData::clone(*alpha);
  ASSERT_NE(copy, nullptr);
  // Same bytes at a different address: the block was copied, not shared.
  EXPECT_NE(copy->dataPtr.address(), alpha->dataPtr.address());
  EXPECT_EQ(copy->dataPtr.bytes(), alpha->dataPtr.bytes());
  EXPECT_NE(copy->dataValObj[2].address(), alpha->dataValObj[2].address());
  EXPECT_EQ(copy->dataValObj[2].bytes(), "title");
  EXPECT_TRUE(SameBox(copy->getBox(), sBox{10, 10, 20, 20}));
  // The clone does not take over the layer index.
  EXPECT_EQ(copy->getLayerIdx(), -1);
  alpha.reset();  // frees the original's plane only

  sBox all{0, 0, 64, 64};
  // Overwrites every alpha, so only what doAlpha restores keeps the old alpha.
  ASSERT_TRUE(layer->Image()->setAlpha(all, 0x11));
  ASSERT_TRUE(copy->doAlpha(*layer->Image()));
  const std::vector<Cardinal> after = Pixels(*layer->Image());
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      // Inside the saved box the pixel is as before. Outside it keeps its colour with alpha 0x11.
      const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
      const Cardinal want = inside ? before[size_t(y * 64 + x)]
                                   : (before[size_t(y * 64 + x)] & 0x00FFFFFFu) | 0x11000000u;
      ASSERT_EQ(after[size_t(y * 64 + x)], want) << x << "," << y;
    }
}

TEST(UndoCopy, RecordsOwningObjectsCannotBeCopied) {
  auto owning = std::make_unique<CUndoData>(1);
  owning->dataObj = TUndoObject(MakeUndoLayer(8, 8));
  // Cloning a record that owns an object yields nullptr.
  EXPECT_EQ(CUndoData::clone(*owning), nullptr);

  auto ownedInPtr = std::make_unique<CUndoData>(2);
  ownedInPtr->dataPtr = TUndoObject(std::make_unique<CMaskData>(0, 8, 8));
  EXPECT_EQ(CUndoData::clone(*ownedInPtr), nullptr);

  // A referred object is not carried over.
  auto layer = MakeUndoLayer(8, 8);
  auto referring = std::make_unique<CUndoData>(3);
  referring->dataObj = TUndoObject::reference(*layer);
  std::unique_ptr<CUndoData> copy = CUndoData::clone(*referring);
  ASSERT_NE(copy, nullptr);
  // The clone succeeds but drops the reference.
  EXPECT_TRUE(copy->dataObj.empty());

  // A list copy fails as a whole and leaves the target as it was.
  CUndoList source(8, false);
  source.addTop(std::make_unique<CUndoData>(10));
  source.addTop(std::move(owning));
  CUndoList target(8, true);
  target.addTop(std::make_unique<CUndoData>(20));
  // The source holds an owning record, so the copy fails and the target keeps only record 20.
  EXPECT_FALSE(target.copy(source));
  EXPECT_EQ(Tags(target), (std::vector<int32_t>{20}));
  EXPECT_TRUE(target.canExtend());
}

TEST(UndoCopy, AManagerCopyHasTheSameLimitsAndIndependentImages) {
  CBlockVMTC image(64, 64);
  PaintAll(image);
  // Undo limit 6 and redo limit 5, as the copy checks below confirm.
  CUndoMngr a(6, 5);
  sBox box{0, 0, 40, 40};
  ASSERT_TRUE(a.pushUndo(0, 1, image, box));
  sBox box2{32, 32, 1, 1};
  ASSERT_TRUE(a.pushUndo(0, 2, image, box2));
  // box2 serves as the output box. Record 2 goes to redo and record 1 stays on undo.
  ASSERT_TRUE(a.popUndo(image, box2));  // one record on each side

  CUndoMngr b(3, 3);
  // The copy takes the source's limits over its own 3 and 3.
  ASSERT_TRUE(b.copy(a));
  EXPECT_EQ(b.getUndoMax(), 6);
  EXPECT_EQ(b.getRedoMax(), 5);
  EXPECT_EQ(Tags(b.getUndoList()), Tags(a.getUndoList()));
  EXPECT_EQ(Tags(b.getRedoList()), Tags(a.getRedoList()));
  EXPECT_EQ(b.getUsedMemSize(), a.getUsedMemSize());

  const CBlockVMTC* saved = b.getUndoList().getAt(0)->image.get();
  ASSERT_NE(saved, a.getUndoList().getAt(0)->image.get());
  const Cardinal kept = saved->getColor(3, 3);
  // Changing a's saved tile leaves b's copy unchanged.
  a.getUndoList().getAt(0)->image->setPixel(3, 3, ~kept);
  EXPECT_EQ(saved->getColor(3, 3), kept);
  a.cleanAll();

  // The copy restores on its own.
  const std::vector<Cardinal> before = Pixels(image);
  // The pop restores this pixel from b's record even though a was cleaned.
  image.setPixel(3, 3, 0u);
  sBox out{};
  ASSERT_TRUE(b.popUndo(image, out));
  EXPECT_EQ(Pixels(image), before);

  // The document manager's copy also takes the layer list.
  CLayerMngr list(24);
  CUndoMngrEx ex1(nullptr, &list, 5, 5, 32);
  CUndoMngrEx ex2(nullptr, nullptr, 5, 5, 32);
  // The copy also carries the owner layer list.
  ASSERT_TRUE(ex2.copy(ex1));
  EXPECT_EQ(ex2.getOwnerObj(), &list);
  EXPECT_TRUE(ex2.getUndoList().canExtend());
}

}  // namespace
