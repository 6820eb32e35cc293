/*
 * Tests two undo managers. The per-layer one keeps a plain count of records. The document one
 * counts heavy records (the image records the tests push, and alpha records) against its limit,
 * caps all records at the limit plus an extension, and sends the records the document builds to an
 * installed handler. A pop moves a record between the undo and redo lists and restores pixels,
 * reduced levels, view position or text box according to the record's kind. The shared helpers
 * paint layers, push tagged image and value records, and read back the tags newest first.
 */
#include "main/layers/undoUty.h"

#include <gtest/gtest.h>

#include "tests/layers/undoUtyTestHandler.h"

namespace {

// ---------------------------------------------------------------------------
// The per-layer manager

TEST(UndoMngr, PerLayerListsKeepTheNewestRecordsAndAPushClearsRedo) {
  // One image serves every push; only the layer id tag differs between records.
  CBlockVMTC image(32, 32);
  struct Case {
    int32_t limit, pushes, kept;
  };
  // Capacity max (limit, 4); the count limit is the limit itself.
  const Case cases[] = {{8, 10, 8}, {3, 5, 3}, {1, 3, 1}, {0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    CUndoMngr m(c.limit, c.limit);
    for (int32_t id = 0; id < c.pushes; ++id) {
      sBox box{0, 0, 1, 1};
      // Each push succeeds only with a positive limit, and with a limit of 0 the list stays empty.
      EXPECT_EQ(m.pushUndo(0, id, image, box), c.limit > 0);
    }
    ASSERT_EQ(m.getUndoCnt(), c.kept);
    if (c.kept > 0) {
      // Index 0 is the newest record. For example, 10 pushes with limit 8 keep ids 9 down to 2.
      EXPECT_EQ(m.getUndoList().getAt(0)->getLayerID(), c.pushes - 1);
      EXPECT_EQ(m.getUndoList().getAt(c.kept - 1)->getLayerID(), c.pushes - c.kept);
    }
  }

  CUndoMngr m(8, 8);
  sBox box{0, 0, 1, 1};
  ASSERT_TRUE(m.pushUndo(0, 1, image, box));
  ASSERT_TRUE(m.pushUndo(0, 2, image, box));
  // The pop moves record 2 to the redo list.
  ASSERT_TRUE(m.popUndo(image, box));
  ASSERT_EQ(m.getRedoCnt(), 1);
  // The push drops the redo list, so record 2 is gone and only 3 above 1 remain.
  ASSERT_TRUE(m.pushUndo(0, 3, image, box));
  EXPECT_EQ(m.getRedoCnt(), 0);
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{3, 1}));
}

TEST(UndoMngr, OutOfTileMemoryThePushFailsWithItsWarningAndChangesNothing) {
  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  sBox first{0, 0, 8, 8};
  // A push followed by a pop leaves one redo record, so the test can show that the failed push
  // keeps it.
  ASSERT_TRUE(m.pushUndo(*layer, first, udcnImageBox));
  sBox out{};
  int32_t index = 0;
  ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  ASSERT_EQ(m.getRedoCnt(), 1);

  WarningCollector warnings;
  {
    // The missing tile memory lasts only for this block.
    NoTileMemory noMemory;
    sBox box{0, 0, 40, 40};
    EXPECT_FALSE(m.pushUndo(*layer, box, udcnImageBox));
    // The box is not grown on failure; a successful image push widens it, as the reduced-levels
    // test shows.
    EXPECT_TRUE(SameBox(box, sBox{0, 0, 40, 40}));
    EXPECT_EQ(m.getUndoCnt(), 0);
    EXPECT_EQ(m.getRedoCnt(), 1);
    sBox alphaBox{0, 0, 8, 8};
    EXPECT_TRUE(m.pushUndo(*layer, alphaBox, udcnAlphaFill));  // no tiles needed
  }
  EXPECT_NE(std::find(warnings.messages().begin(), warnings.messages().end(), kUndoMemoryWarning),
            warnings.messages().end());
  // The successful alpha push is what cleared the redo list.
  EXPECT_EQ(m.getUndoCnt(), 1);
  EXPECT_EQ(m.getRedoCnt(), 0);
  EXPECT_EQ(m.getUndoList().getAt(0)->getDataType(), uddtAlpha);
}

// ---------------------------------------------------------------------------
// The document manager's limit

TEST(UndoMngrEx, HeavyRecordsCountAgainstTheLimit) {
  TestHandler handler;
  CLayerData layer(0, false);
  struct Step {
    bool heavy;
    int32_t tag;
  };
  struct Case {
    const char* name;
    int32_t limit;
    std::vector<Step> steps;
    std::vector<int32_t> kept;  // newest first
  };
  const Case cases[] = {
      // Four images with a limit of 3: the oldest goes.
      {"images", 3, {{true, 1}, {true, 2}, {true, 3}, {true, 4}}, {4, 3, 2}},
      // A value record above the oldest image survives it...
      {"value above", 3, {{true, 1}, {true, 2}, {true, 3}, {false, 10}, {true, 4}}, {4, 10, 3, 2}},
      // ...one below it goes with it.
      {"value below", 3, {{false, 10}, {true, 1}, {true, 2}, {true, 3}, {true, 4}}, {4, 3, 2}},
      // At the limit a light push deletes the oldest records, light ones
      // included, until fewer heavy ones than the limit remain.
      {"light at the limit",
       2,
       {{false, 1}, {true, 2}, {false, 3}, {true, 4}, {false, 5}, {true, 6}},
       {6, 5, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same limit applies to undo and redo, and the extension of 32 is far above these counts.
    CUndoMngrEx m(nullptr, nullptr, c.limit, c.limit, 32);
    m.setHandler(&handler);
    for (const Step& s : c.steps)
      ASSERT_TRUE(s.heavy ? PushImage(m, s.tag) : PushValue(m, layer, s.tag));
    // In the last case, by tag 5 the heavy records 2 and 4 equal the limit of 2, so tags 1 and 2
    // go from the bottom. Tag 6 then brings the heavy count back to 2.
    EXPECT_EQ(Tags(m.getUndoList()), c.kept);
  }
}

TEST(UndoMngrEx, LightRecordsAreCappedAtLimitPlusExtension) {
  TestHandler handler;
  CLayerData layer(0, false);
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  m.setHandler(&handler);
  for (int32_t tag = 1; tag <= 40; ++tag)
    ASSERT_TRUE(PushValue(m, layer, tag));
  // 5 + 32 = 37 records are kept. Tags 1 to 3 were dropped from the bottom, so tag 4 is the
  // oldest.
  ASSERT_EQ(m.getUndoCnt(), 37);
  EXPECT_EQ(m.getTopUndoLayerID(), 40);
  EXPECT_EQ(m.getUndoList().getAt(36)->getLayerID(), 4);
  EXPECT_EQ(CUndoMngrEx::getHeavyCount(m.getUndoList()), 0);

  // The cap counts every record: 2 + 3 with a smaller extension.
  CUndoMngrEx small(nullptr, nullptr, 2, 2, 3);
  small.setHandler(&handler);
  for (int32_t tag = 1; tag <= 10; ++tag)
    ASSERT_TRUE(PushValue(small, layer, tag));
  // 2 + 3 = 5 records, so only the five newest tags survive.
  EXPECT_EQ(Tags(small.getUndoList()), (std::vector<int32_t>{10, 9, 8, 7, 6}));
}

// Every push form is refused while the limit is zero, and a refused push leaves the moved object
// with the caller, still owning the same pointer.
TEST(UndoMngrEx, WithALimitOfZeroNothingIsPushedAndTheCallerKeepsItsObjects) {
  TestHandler handler;
  auto layer = MakeUndoLayer(32, 32);
  CUndoMngrEx m(nullptr, nullptr, 0, 0, 32);
  m.setHandler(&handler);
  EXPECT_FALSE(m.isUndoEnable());

  auto image = std::make_unique<CBlockVMTC>(32, 32);
  CBlockVMTC* raw = image.get();
  TUndoObject o(std::move(image));
  EXPECT_FALSE(m.pushUndo(std::move(o), udcnImageFilter, 0, 1, 0, 0, TUndoObject()));
  EXPECT_TRUE(o.owns());
  EXPECT_EQ(o.get<CBlockVMTC>(), raw);

  sBox box{0, 0, 8, 8};
  EXPECT_FALSE(m.pushUndo(*layer, box, udcnImageBox));
  EXPECT_FALSE(m.pushUndo(*layer, box, udcnAlphaFill));
  EXPECT_FALSE(m.pushUndo(*layer, box, udcnCmdFlipLR));
  EXPECT_FALSE(PushValue(m, *layer, 1));
  TUndoObject mask(std::make_unique<CMaskData>(0, 16, 16));
  EXPECT_FALSE(m.pushUndo(std::move(mask), udcnMaskInsert2, 0, 0, 0, 0, TUndoObject()));
  EXPECT_TRUE(mask.owns());
  EXPECT_EQ(m.getUndoCnt(), 0);
}

TEST(UndoMngrEx, ChangeLimitDropsTheOldestRecordsAtOnce) {
  TestHandler handler;
  CLayerData layer(0, false);
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  m.setHandler(&handler);
  ASSERT_TRUE(PushImage(m, 1));
  ASSERT_TRUE(PushValue(m, layer, 2));
  ASSERT_TRUE(PushImage(m, 3));
  ASSERT_TRUE(PushValue(m, layer, 4));
  ASSERT_TRUE(PushImage(m, 5));
  ASSERT_TRUE(PushImage(m, 6));
  ASSERT_TRUE(PushImage(m, 7));
  ASSERT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1}));

  // Down to 2 heavy records: 1, 2, 3, 4 and 5 go, bottom first.
  EXPECT_TRUE(m.changeLimit(2, 2));
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{7, 6}));
  EXPECT_EQ(m.getUndoMax(), 2);
  // Returns false when the limits asked for equal the current ones.
  EXPECT_FALSE(m.changeLimit(2, 2));

  // A light push at the limit costs the oldest heavy record.
  ASSERT_TRUE(PushValue(m, layer, 8));
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{8, 7}));

  // 0 or less turns both off; heavy records go, light ones stay.
  EXPECT_TRUE(m.changeLimit(-3, 4));
  EXPECT_EQ(m.getUndoMax(), 0);
  EXPECT_EQ(m.getRedoMax(), 0);
  EXPECT_FALSE(m.isUndoEnable());
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{8}));
  // While undo is off, even a light push is refused.
  EXPECT_FALSE(PushValue(m, layer, 9));

  // The redo limit never exceeds the undo limit.
  EXPECT_TRUE(m.changeLimit(9, 20));
  EXPECT_EQ(m.getUndoMax(), 9);
  EXPECT_EQ(m.getRedoMax(), 9);
  // The redo limit can be lowered on its own.
  EXPECT_TRUE(m.changeLimit(9, 1));
  EXPECT_EQ(m.getRedoMax(), 1);
}

// With an undo limit of 3 and a redo limit of 1, three pops leave a single image record on the
// redo list; the other two are gone from both lists.
TEST(UndoMngrEx, TheRedoListKeepsItsOwnHeavyLimit) {
  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  CUndoMngrEx m(nullptr, nullptr, 3, 3, 32);
  // Returns true because the redo limit changes from 3 to 1.
  ASSERT_TRUE(m.changeLimit(3, 1));
  for (int32_t i = 0; i < 3; ++i) {
    sBox box{0, 0, 4, 4};
    ASSERT_TRUE(m.pushUndo(*layer, box, udcnImageBox));
  }
  for (int32_t i = 0; i < 3; ++i) {
    int32_t index = 0;
    sBox out{};
    ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  }
  EXPECT_EQ(m.getUndoCnt(), 0);
  EXPECT_EQ(m.getRedoCnt(), 1);
}

// ---------------------------------------------------------------------------
// Pop dispatch

TEST(UndoDispatch, DocumentRecordsGoThroughTheHandler) {
  TestHandler handler;
  CLayerData layer(0, false);
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  m.setHandler(&handler);
  ASSERT_TRUE(PushValue(m, layer, 7));

  // The pop overwrites the caller's index and box; the expected values are what the test handler
  // reports.
  int32_t index = 3;
  sBox box{};
  ASSERT_TRUE(m.popUndo(index, &layer, box));
  EXPECT_EQ(index, 42);
  EXPECT_TRUE(SameBox(box, sBox{1, 2, 3, 4}));
  EXPECT_EQ(m.getUndoCnt(), 0);
  ASSERT_EQ(m.getRedoCnt(), 1);
  EXPECT_TRUE(m.getRedoList().getAt(0)->NowRedo());
  // The record keeps its tag as it moves between the lists.
  EXPECT_EQ(m.getTopRedoLayerID(), 7);

  ASSERT_TRUE(m.popRedo(index, &layer, box));
  ASSERT_EQ(m.getUndoCnt(), 1);
  EXPECT_FALSE(m.getUndoList().getAt(0)->NowRedo());

  // Without a handler the record stays where it is.
  m.setHandler(nullptr);
  EXPECT_FALSE(m.popUndo(index, &layer, box));
  EXPECT_EQ(m.getUndoCnt(), 1);
  m.setHandler(&handler);

  // A failing handler loses the record; one that drops it succeeds.
  handler.undoResult = false;
  EXPECT_FALSE(m.popUndo(index, &layer, box));
  EXPECT_EQ(m.getUndoCnt(), 0);
  EXPECT_EQ(m.getRedoCnt(), 0);
  handler.undoResult = true;
  handler.dropOnUndo = true;
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnMaskActivate, 0, 0, 0, 0, TUndoObject()));
  EXPECT_TRUE(m.popUndo(index, &layer, box));
  EXPECT_EQ(m.getUndoCnt() + m.getRedoCnt(), 0);
  // The four calls are the pop, the redo, the failing pop and the dropping pop. The attempt
  // without a handler is not counted.
  EXPECT_EQ(handler.undoCalls, 4);

  // Empty lists; a record of no kind; an image record whose layer is gone.
  EXPECT_FALSE(m.popUndo(index, &layer, box));
  EXPECT_FALSE(m.popRedo(index, &layer, box));
  auto nothing = std::make_unique<CUndoData>(1);
  nothing->dataType = uddtNothing;
  // addUndo places a record directly, bypassing the push path, so a record of no kind can be put
  // on the list.
  m.addUndo(std::move(nothing));
  // A record of no kind is refused and removed.
  EXPECT_FALSE(m.popUndo(index, &layer, box));
  EXPECT_EQ(m.getUndoCnt(), 0);
  ASSERT_TRUE(PushImage(m, 1));
  // With no layer, the image record is refused and removed, and nothing reaches the redo list.
  EXPECT_FALSE(m.popUndo(index, nullptr, box));
  EXPECT_EQ(m.getUndoCnt(), 0);
  EXPECT_EQ(m.getRedoCnt(), 0);
}

// The document builds and restores its own records through the handler it
// installs (PaperUndo_test covers the document's); a manager without one
// fails each of those pushes with the caller's objects intact and each of
// those pops with the record left in place.
TEST(UndoDispatch, WithoutAHandlerDocumentRecordsCannotBePushed) {
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  CLayerData layer(0, false);
  WarningCollector warnings;
  // The layer forms of value pushes are refused as well.
  EXPECT_FALSE(m.pushUndo(layer, 1, 2, udcnValueLayerTrans));
  EXPECT_FALSE(
      m.pushUndo(layer, TUndoObject::text("a"), TUndoObject::text("b"), udcnValueLayerName));
  for (const udCmdName cmd :
       {udcnValueLayerTrans, udcnComplexAddLayer, udcnMaskInsert, udcnRulerInsert}) {
    SCOPED_TRACE(int(cmd));
    auto added = MakeUndoLayer(8, 8);
    CLayerData* raw = added.get();
    TUndoObject o(std::move(added));
    TUndoObject p = TUndoObject::text("p");
    // Both general forms refuse the push. o and p keep their contents even after being passed with
    // std::move, so p still reads "p".
    EXPECT_FALSE(m.pushUndo(std::move(o), cmd, 0, 0, 0, 0, std::move(p)));
    EXPECT_TRUE(o.owns());
    EXPECT_EQ(o.get<CLayerData>(), raw);
    EXPECT_EQ(p.bytes(), "p");
    EXPECT_FALSE(m.pushUndo(std::move(o), cmd, 0, 0, 0, 0, sBox{0, 0, 4, 4}, std::move(p)));
    EXPECT_TRUE(o.owns());
  }
  EXPECT_EQ(m.getUndoCnt(), 0);
  // These refusals raise no warning, unlike the refusal for lack of tile memory.
  EXPECT_EQ(warnings.count(), 0);
}

TEST(UndoDispatch, WithoutAHandlerDocumentRecordsStayOnTheirList) {
  TestHandler handler;
  CLayerData layer(0, false);
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  m.setHandler(&handler);
  ASSERT_TRUE(PushValue(m, layer, 1));
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnComplexAddLayer, 2, 0, 0, 0, TUndoObject()));
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnMaskInsert, 3, 0, 0, 0, TUndoObject()));
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnRulerInsert, 4, 0, 0, 0, TUndoObject()));
  int32_t index = 0;
  sBox box{};
  // With the handler installed, the ruler record, tag 4, moves to the redo list.
  ASSERT_TRUE(m.popUndo(index, &layer, box));
  ASSERT_EQ(m.getRedoCnt(), 1);
  m.setHandler(nullptr);
  // Without a handler, each pop fails and leaves the top record in place. The argument-free
  // popUndo then removes that record to expose the next one.
  for (int32_t tag = 3; tag >= 1; --tag) {
    SCOPED_TRACE(tag);
    EXPECT_FALSE(m.popUndo(index, &layer, box));
    EXPECT_EQ(m.getTopUndoLayerID(), tag);
    ASSERT_TRUE(m.popUndo());
  }
  EXPECT_FALSE(m.popRedo(index, &layer, box));
  EXPECT_EQ(m.getTopRedoLayerID(), 4);
  EXPECT_EQ(handler.undoCalls, 1);
}

TEST(UndoDispatch, MaskAndRulerPushesLeaveTheTotalAlone) {
  TestHandler handler;
  CLayerData layer(0, false);
  // The total cap is limit plus extension: 1 + 2 = 3.
  CUndoMngrEx m(nullptr, nullptr, 1, 1, 2);  // total cap 3
  m.setHandler(&handler);
  for (int32_t i = 0; i < 3; ++i)
    ASSERT_TRUE(PushValue(m, layer, i));
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnMaskActivate, 10, 0, 0, 0, TUndoObject()));
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnRulerMove, 11, 0, 0, 0, TUndoObject()));
  // Five records exceed the cap of 3, because mask and ruler pushes don't trim the list.
  EXPECT_EQ(m.getUndoCnt(), 5);
  ASSERT_TRUE(PushValue(m, layer, 12));
  // The next value push trims the list to three records, oldest first.
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{12, 11, 10}));

  // The form with a box stores it; a push clears the redo list.
  const sBox given{5, 6, 7, 8};
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnComplexOpacity, 13, 0, 0, 0, given, TUndoObject()));
  EXPECT_TRUE(SameBox(m.getUndoList().getAt(0)->getBox(), given));
}

TEST(UndoDispatch, ImageUndoRebuildsTheReducedLevels) {
  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  layer->updateMipmapCaches();
  const std::vector<Cardinal> level1 = Pixels(*layer->GetImage(1));
  const std::vector<Cardinal> level0 = Pixels(*layer->Image());

  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  sBox box{0, 0, 20, 20};
  ASSERT_TRUE(m.pushUndo(*layer, box, udcnImageBox));
  // The push widens the box: 20 x 20 from the origin becomes 32 x 32.
  EXPECT_TRUE(SameBox(box, sBox{0, 0, 32, 32}));
  sBox fill{0, 0, 20, 20};
  layer->Image()->fillImage(fill, 0xFF0000FFu);
  // Updating the reduced levels after the edit makes level 1 differ from its saved copy.
  layer->updateMipmapCaches(fill);
  ASSERT_NE(Pixels(*layer->GetImage(1)), level1);

  int32_t index = 0;
  sBox out{};
  ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  EXPECT_EQ(Pixels(*layer->Image()), level0);
  // The pop restores level 0 and also rebuilds level 1 to match it.
  EXPECT_EQ(Pixels(*layer->GetImage(1)), level1);
}

TEST(UndoDispatch, AlphaRecordsExchangeThePlane) {
  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  const std::vector<Cardinal> before = Pixels(*layer->Image());
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  sBox box{8, 8, 16, 16};
  ASSERT_TRUE(m.pushUndo(*layer, box, udcnAlphaFill));
  EXPECT_TRUE(SameBox(box, sBox{8, 8, 16, 16}));  // clipped, not grown
  EXPECT_EQ(CUndoMngrEx::getHeavyCount(m.getUndoList()), 1);
  EXPECT_EQ(m.getUsedMemSize(), 256u);  // 16 x 16 bytes

  sBox change{8, 8, 16, 16};
  ASSERT_TRUE(layer->Image()->setAlpha(change, 0x10));
  const std::vector<Cardinal> edited = Pixels(*layer->Image());
  int32_t index = 0;
  sBox out{};
  ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  EXPECT_TRUE(SameBox(out, sBox{8, 8, 16, 16}));
  EXPECT_EQ(Pixels(*layer->Image()), before);
  // Redo and a second undo show that the plane can be exchanged back and forth repeatedly.
  ASSERT_TRUE(m.popRedo(index, layer.get(), out));
  EXPECT_EQ(Pixels(*layer->Image()), edited);
  ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  EXPECT_EQ(Pixels(*layer->Image()), before);
}

TEST(UndoDispatch, CommandRecordsReapplyTheirCommand) {
  auto layer = MakeUndoLayer(64, 32);
  // The view is 40 wide at x = 4 inside the 64-wide image, so the flip moves it to 64 - 4 - 40.
  layer->viewSize = sSize{40, 32};
  layer->viewPos = TPoint{4, 0};
  layer->Image()->setPixel(1, 1, 0xFF112233u);
  const std::vector<Cardinal> before = Pixels(*layer->Image());

  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  sBox whole{0, 0, 64, 32};
  ASSERT_TRUE(m.pushUndo(*layer, whole, udcnCmdFlipLR));
  EXPECT_EQ(CUndoMngrEx::getHeavyCount(m.getUndoList()), 0);
  ASSERT_TRUE(DoLayerCmd(*layer, udcnCmdFlipLR, whole));    // the edit itself
  EXPECT_EQ(layer->Image()->getColor(62, 1), 0xFF112233u);  // 64 - 1 - 1
  EXPECT_EQ(layer->viewPos.x, 20);                          // 64 - 4 - 40

  int32_t index = 0;
  sBox out{};
  // A command record holds no pixels; undo runs the flip again, which brings back both the pixels
  // and the view position.
  ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  EXPECT_TRUE(SameBox(out, whole));
  EXPECT_EQ(layer->viewPos.x, 4);
  EXPECT_EQ(Pixels(*layer->Image()), before);
  ASSERT_EQ(m.getRedoCnt(), 1);
  EXPECT_TRUE(m.getRedoList().getAt(0)->NowRedo());
  ASSERT_TRUE(m.popRedo(index, layer.get(), out));
  EXPECT_EQ(layer->viewPos.x, 20);
  EXPECT_EQ(layer->Image()->getColor(62, 1), 0xFF112233u);
}

TEST(UndoDispatch, WholePictureCommandsTouchOnlyTheLayersThatTookPart) {
  CLayerMngr list(24);
  CLayerData* layers[3];
  for (int32_t i = 0; i < 3; ++i) {
    auto layer = MakeUndoLayer(32, 32);
    layer->Image()->setPixel(0, 0, 0xFF000000u);
    layers[i] = layer.get();
    list.insertAt(i, std::move(layer));
  }
  CUndoMngrEx m(nullptr, &list, 5, 5, 32);
  sBox whole{0, 0, 32, 32};

  // The visible-layer edit: layers 0 and 2 take part.
  ASSERT_TRUE(m.pushUndo(*layers[0], whole, udcnCmdVisNot,
                         {layers[0]->getUniqueID(), layers[2]->getUniqueID()}));
  // The edit touches only layers 0 and 2, so all three layers are black again after undo, layer 1
  // having never changed.
  for (int32_t i : {0, 2})
    ASSERT_TRUE(DoLayerCmd(*layers[i], udcnCmdVisNot, whole));
  int32_t index = 0;
  sBox out{};
  ASSERT_TRUE(m.popUndo(index, layers[0], out));
  for (CLayerData* l : layers)
    EXPECT_EQ(l->Image()->getColor(0, 0), 0xFF000000u);

  // The all-layer edit names every layer of the list.
  ASSERT_TRUE(m.pushUndo(*layers[1], whole, udcnCmdVisNot));
  // The pop runs the inversion on all three black layers without any edit first, so each turns to
  // 0xFFFFFFFF, showing that every layer was touched.
  ASSERT_TRUE(m.popUndo(index, layers[1], out));
  for (CLayerData* l : layers)
    EXPECT_EQ(l->Image()->getColor(0, 0), 0xFFFFFFFFu);
}

TEST(UndoDispatch, TextLayersMirrorTheirTextBox) {
  struct Case {
    udCmdName cmd;
    bool ok;
    sBox box;
    TPoint org;
  };
  // View 100 x 80, text box (10, 20, 30, 15), anchor (12, 25).
  const Case cases[] = {
      {udcnCmdFlipLR, true, {60, 20, 30, 15}, {58, 25}},     // 100-10-30, 100-12-30
      {udcnCmdVisFlipTB, true, {10, 45, 30, 15}, {12, 40}},  // 80-20-15, 80-25-15
      {udcnCmdRot180, true, {60, 45, 30, 15}, {58, 40}},
      {udcnCmdNotAlpha, true, {10, 20, 30, 15}, {12, 25}},
      {udcnCmdNot, true, {10, 20, 30, 15}, {12, 25}},  // the text drawn again, inverted
      {udcnImageBox, false, {10, 20, 30, 15}, {12, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    auto layer = MakeUndoLayer(100, 80, ltText);
    layer->setTextBox(sBox{10, 20, 30, 15});
    layer->setTextDstPos(TPoint{12, 25});
    // A command that does not apply to text layers, here udcnImageBox, returns false and leaves
    // the text box and anchor as they were.
    EXPECT_EQ(DoLayerCmd(*layer, c.cmd, sBox{0, 0, 100, 80}), c.ok);
    EXPECT_TRUE(SameBox(layer->textBox(), c.box));
    EXPECT_EQ(layer->textDstPos().x, c.org.x);
    EXPECT_EQ(layer->textDstPos().y, c.org.y);
  }
}

}  // namespace
