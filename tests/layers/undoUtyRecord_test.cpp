/*
 * Tests the undo command table and the per-layer image undo manager. The table gives each command
 * number a data kind and a set of update flags. An image push clips the box to the image, grows it
 * to whole 32-pixel tiles and saves those tiles. A pop restores the tiles, returns the grown box
 * and moves the record to the other list. Further tests cover memory counting, which depends on
 * the command, the undo or redo side and the enable flag, and inverting a text layer.
 */
#include "main/layers/undoUty.h"

#include <gtest/gtest.h>

#include "tests/layers/undoUtyTestLayers.h"

namespace {

// ---------------------------------------------------------------------------
// The command table

TEST(UndoCmdTable, EveryCommandHasItsEntryKindAndHeavyFlag) {
  // The table has 124 entries, and each entry's command field must equal its index.
  ASSERT_EQ(UndoCmdTable.size(), 124u);
  for (int32_t n = 0; n < kUndoCmdCount; ++n)
    EXPECT_EQ(UndoCmdTable[n].command, n) << n;

  struct Range {
    int32_t first, last;
    udDataType kind;
  };
  // The ranges run end to end over 0 to 123, so each command number falls in exactly one kind.
  const Range kinds[] = {{0, 6, uddtImage},     {7, 15, uddtCmd},      {16, 16, uddtAlpha},
                         {17, 29, uddtValue},   {30, 33, uddtComplex}, {34, 34, uddtMask},
                         {35, 98, uddtComplex}, {99, 110, uddtMask},   {111, 123, uddtRuler}};
  for (const Range& r : kinds)
    for (int32_t n = r.first; n <= r.last; ++n)
      EXPECT_EQ(getUndoCmdKind(udCmdName(n)), r.kind) << n;

  // Commands whose flag set must include udutHeavy; every other number must lack it.
  const std::vector<int32_t> heavy = {16, 30, 32, 35, 36, 37, 38,  39,  41,  42,  43, 44, 45, 46,
                                      47, 48, 49, 50, 51, 52, 53,  55,  56,  57,  59, 61, 62, 63,
                                      64, 65, 67, 69, 70, 75, 76,  77,  82,  83,  84, 85, 86, 87,
                                      88, 89, 96, 97, 98, 99, 100, 101, 102, 103, 109};
  // Commands whose flag set must include udutPtr.
  const std::vector<int32_t> withPtr = {16, 28, 31, 49, 51, 90, 91, 92, 93, 94};
  for (int32_t n = 0; n < kUndoCmdCount; ++n) {
    const udUpdateType set = getUndoCmdUpdateType(udCmdName(n));
    // Entries in the lists are unique, so a count of 1 means the number is listed.
    EXPECT_EQ((set & udutHeavy) != 0, std::count(heavy.begin(), heavy.end(), n) == 1) << n;
    EXPECT_EQ((set & udutPtr) != 0, std::count(withPtr.begin(), withPtr.end(), n) == 1) << n;
  }
  // A few whole sets, bit n being the n-th flag.
  EXPECT_EQ(getUndoCmdUpdateType(udcnValueLayerVisible), 0x1C01);          // bits 0, 10, 11, 12
  // 0x0193 is 0x100 + 0x80 + 0x10 + 0x2 + 0x1.
  EXPECT_EQ(getUndoCmdUpdateType(udcnComplexMoveLayerSelectPos), 0x0193);  // 0, 1, 4, 7, 8
  EXPECT_EQ(getUndoCmdUpdateType(udcnImageStroke), 0);
  // Outside the table: no kind, no flags.
  EXPECT_EQ(getUndoCmdKind(udCmdName(124)), uddtNothing);
  // 200 lies well past the table and also yields an empty set.
  EXPECT_EQ(getUndoCmdUpdateType(udCmdName(200)), 0);
}

// ---------------------------------------------------------------------------
// Image records and the per-layer manager

TEST(UndoImageRecord, BoxIsClippedToTheImageAndGrownToTiles) {
  // The box given to the push, whether the push succeeds, and the box it leaves behind.
  struct Case {
    sBox in;
    bool pushed;
    sBox out;
  };
  // On an image of 100 x 70 (tiles of 32: 4 x 3).
  const Case cases[] = {
      {{40, 33, 1, 1}, true, {32, 32, 32, 32}},    // one pixel: its whole tile
      {{31, 31, 2, 2}, true, {0, 0, 64, 64}},      // four pixels, four tiles
      {{32, 0, 32, 32}, true, {32, 0, 32, 32}},    // already on the grid
      {{90, 60, 20, 20}, true, {64, 32, 64, 64}},  // past the far edges: clipped to 10 x 10 first
      {{-10, -10, 20, 20}, true, {0, 0, 32, 32}},  // before the origin: clipped to 10 x 10
      {{200, 0, 5, 5}, false, {200, 0, 5, 5}},     // nothing on the image
      {{10, 10, 0, 5}, false, {10, 10, 0, 5}},     // empty
  };
  // Tile columns start at 0, 32, 64 and 96, and rows at 0, 32 and 64. The last column and row are
  // only partly on the image.
  CBlockVMTC image(100, 70);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.w << "," << c.in.h);
    // Each case gets a fresh manager, so the record count starts at 0.
    CUndoMngr m(8, 8);
    sBox box = c.in;
    // The push rewrites the box in place. For {90, 60, 20, 20}, clipping gives x 90..99 and y
    // 60..69. The tile columns are 2..3, giving x 64 and w 64, and the tile rows are 1..2, giving
    // y 32 and h 64. On failure the box is left as given.
    EXPECT_EQ(m.pushUndo(1, 5, image, box), c.pushed);
    EXPECT_TRUE(SameBox(box, c.out));
    EXPECT_EQ(m.getUndoCnt(), c.pushed ? 1 : 0);
    if (c.pushed) {
      EXPECT_TRUE(SameBox(m.getUndoList().getAt(0)->getBox(), c.out));
    }
  }
}

// A pop swaps the saved tiles with the image, so the same record serves undo and then redo.
TEST(UndoImageRecord, UndoAndRedoRestoreThePixelsByteForByte) {
  CBlockVMTC image(100, 70);
  PaintAll(image);
  const std::vector<Cardinal> before = Pixels(image);

  CUndoMngr m(8, 8);
  sBox box{40, 33, 30, 2};
  // x 40..69 spans tile columns 1..2 and y 33..34 lies in tile row 1, so the record holds {32, 32,
  // 64, 32}.
  ASSERT_TRUE(m.pushUndo(2, 77, image, box, udcnImageStroke));
  const CUndoData& record = *m.getUndoList().getAt(0);
  EXPECT_TRUE(record.enable);
  EXPECT_EQ(record.getLayerIdx(), 2);
  EXPECT_EQ(record.getLayerID(), 77);
  EXPECT_EQ(record.getCmdName(), udcnImageStroke);
  EXPECT_EQ(record.getDataType(), uddtImage);

  for (int32_t x = 40; x < 70; ++x)
    image.setPixel(x, 33, 0x12345678u);
  // Because whole tiles were saved, an edit outside the asked box but inside the grown box is
  // undone as well.
  image.setPixel(95, 63, 0x0u);  // same tile row, box grown to x 96
  const std::vector<Cardinal> edited = Pixels(image);

  sBox out{};
  // The pop writes the restored grown box into out.
  ASSERT_TRUE(m.popUndo(image, out));
  EXPECT_TRUE(SameBox(out, sBox{32, 32, 64, 32}));
  EXPECT_EQ(Pixels(image), before);
  EXPECT_EQ(m.getUndoCnt(), 0);
  // The undone record now sits on the redo list.
  ASSERT_EQ(m.getRedoCnt(), 1);

  // Redo puts back the edited pixels, including the one at (95, 63).
  ASSERT_TRUE(m.popRedo(image, out));
  EXPECT_TRUE(SameBox(out, sBox{32, 32, 64, 32}));
  EXPECT_EQ(Pixels(image), edited);
  EXPECT_EQ(m.getUndoCnt(), 1);
  EXPECT_EQ(m.getRedoCnt(), 0);

  // Empty lists: nothing to restore.
  CUndoMngr empty(8, 8);
  // Both pops report false when their list is empty and restore nothing.
  EXPECT_FALSE(empty.popUndo(image, out));
  EXPECT_FALSE(empty.popRedo(image, out));
}

TEST(UndoImageRecord, UniformTilesStayWithoutMemory) {
  // No pixel is set, so no tile has memory yet.
  CBlockVMTC image(64, 64);  // nothing committed
  CUndoMngr m(8, 8);
  sBox box{0, 0, 64, 64};
  ASSERT_TRUE(m.pushUndo(0, 1, image, box));
  // Saving uncommitted tiles costs no memory.
  EXPECT_EQ(m.getUsedMemSize(), 0u);
  image.setPixel(5, 5, 0xFF000000u);
  // One write commits exactly one tile.
  ASSERT_EQ(image.getCommitBlockCount(), 1);
  sBox out{};
  ASSERT_TRUE(m.popUndo(image, out));
  // Undo returns the tile to its uncommitted state, not just to its old colour.
  EXPECT_EQ(image.getCommitBlockCount(), 0);
  EXPECT_EQ(image.getColor(5, 5), CBlockVMTC::kInitColor);
  // The redo record holds the one painted tile: 32 x 32 pixels of 4 bytes.
  EXPECT_EQ(m.getUsedMemSize(), 4096u);
}

TEST(UndoImageRecord, MadeImagesHoldTheBoxAndFailCleanlyWithoutMemory) {
  CBlockVMTC source(100, 70);
  PaintAll(source);
  // A bare record, used without a manager.
  CUndoData record(3);
  sBox box{40, 10, 20, 5};
  // The made image is 20 x 5 and holds the source's pixels from the box at (40, 10).
  ASSERT_TRUE(record.makeOptImage(20, 5, source, box));
  EXPECT_TRUE(record.enable);
  ASSERT_NE(record.getOptImage(), nullptr);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 20; ++x)
      ASSERT_EQ(record.getOptImage()->getColor(x, y), source.getColor(40 + x, 10 + y));
  // 20 x 5 pixels lie in one committed tile of the made image.
  EXPECT_EQ(record.getUsedMemSize(), 4096u);

  // A whole-tile copy of the source into the saved image and back.
  record.setPos(32, 0);
  // The image is assigned directly; setPos(32, 0) gives the place it is written back to.
  record.dataImage = std::make_unique<CBlockVMTC>(32, 32);
  sBox tiles{32, 0, 32, 32};
  // Copies the source tile at (32, 0) into the record's image.
  ASSERT_TRUE(record.copyOptImage(source, tiles));
  const std::vector<Cardinal> before = Pixels(source);
  sBox clear{32, 0, 32, 32};
  // Clears that tile so the write-back must really change pixels.
  ASSERT_TRUE(source.fillImage(clear, 0u));
  ASSERT_TRUE(record.copyOptImageTo(source));
  EXPECT_EQ(Pixels(source), before);

  std::vector<std::string> debug;
  // SetDebugSink returns the previous sink, which is put back after the failing call.
  auto previous = platform::SetDebugSink([&](std::string_view s) { debug.emplace_back(s); });
  {
    // Tile allocation fails only while this guard is in scope.
    NoTileMemory noMemory;
    sBox again{40, 10, 20, 5};
    EXPECT_FALSE(record.makeImage(20, 5, source, again));
  }
  platform::SetDebugSink(previous);
  // The failed build leaves the record with no image.
  EXPECT_FALSE(record.hasImage());
  // The failure writes exactly one debug line.
  EXPECT_EQ(debug, (std::vector<std::string>{"CUndoData::makeImage: out of memory!"}));
}

TEST(UndoImageRecord, ValueBlocksTravelWithTheirValues) {
  CUndoData record(1);
  // Layer ID 1, value 0 is 10 and value 1 is 20.
  record.setValue(1, udcnValueLayerName, 10, 20, 30, 40);
  record.dataValObj[0] = TUndoObject::text("");
  record.dataValObj[1] = TUndoObject::text("new title");
  // Swaps both the two values and the first two value objects.
  record.swapValue01();
  EXPECT_EQ(record.getValue0().all, 20);
  EXPECT_EQ(record.getValue1().all, 10);
  EXPECT_EQ(record.dataValObj[0].bytes(), "new title");
  EXPECT_EQ(record.dataValObj[1].bytes(), "");
  // Returns the old ID and stores the new one.
  EXPECT_EQ(record.__replaceLayerID(9), 1);
  EXPECT_EQ(record.getLayerID(), 9);

  // Storing an image hands the previous one back rather than losing it.
  auto first = std::make_unique<CBlockVMTC>(32, 32);
  CBlockVMTC* raw = first.get();
  // The first image has no predecessor, so nullptr comes back.
  EXPECT_EQ(record.setImage(std::move(first)), nullptr);
  std::unique_ptr<CBlockVMTC> back = record.setImage(std::make_unique<CBlockVMTC>(64, 32));
  EXPECT_EQ(back.get(), raw);
  // Storing an image resets the record's box to that image's size at the origin.
  EXPECT_TRUE(SameBox(record.getBox(), sBox{0, 0, 64, 32}));
}

// ---------------------------------------------------------------------------
// Memory accounting

TEST(UndoMemory, RecordsCountWhatTheyHoldOnTheirSide) {
  CUndoData disabled(1);
  sBox box{0, 0, 32, 32};
  CBlockVMTC source(32, 32);
  // One written pixel commits one tile, so the copy holds 32 x 32 x 4 = 4096 bytes.
  source.setPixel(0, 0, 0u);
  disabled.image = std::make_unique<CBlockVMTC>(32, 32);
  ASSERT_TRUE(disabled.copy(source, box));
  EXPECT_EQ(disabled.getUsedMemSize(), 4096u);  // one tile of 32 x 32 x 4
  // A disabled record counts nothing, whatever it holds.
  disabled.enable = false;
  EXPECT_EQ(disabled.getUsedMemSize(), 0u);

  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  const uint64_t layerBytes = layer->calcMemSize();
  ASSERT_GT(layerBytes, 0u);

  // The command, which list the record is on, and whether the layer's size is counted.
  struct Case {
    udCmdName cmd;
    bool redoSide;
    bool counted;
  };
  // Adding counts only on the redo side and deleting only on the undo side. Replacing counts on
  // both, while cutting outside and moving count on neither.
  const Case cases[] = {
      {udcnComplexAddLayer, false, false},   {udcnComplexAddLayer, true, true},
      {udcnComplexAddTextLayer, true, true}, {udcnComplexDelLayer, false, true},
      {udcnComplexDelLayer, true, false},    {udcnComplexReplaceLayer, false, true},
      {udcnComplexReplaceLayer, true, true}, {udcnComplexCutOutsideLayer, false, false},
      {udcnComplexMoveLayer, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.cmd) << (c.redoSide ? " redo" : " undo"));
    CUndoData record(1);
    record.setAttr(true, 1, uddtComplex, c.cmd, 0, 0, 0, 0);
    record.bNowRedo = c.redoSide;
    // Counting follows the command and the side, even though the record only refers to the layer.
    record.dataObj = TUndoObject::reference(*layer);
    EXPECT_EQ(record.getUsedMemSize(), c.counted ? layerBytes : 0u);
  }

  // Lists count every layer they hold.
  auto list = std::make_unique<TUndoLayerList>();
  list->addReference(*layer);
  // An empty entry adds nothing, so two references give twice the layer's size.
  list->addNone();
  list->addReference(*layer);
  CUndoData bind(1);
  bind.setAttr(true, 1, uddtComplex, udcnComplexBindLayer, 0, 0, 0, 0);
  bind.dataObj = TUndoObject(std::move(list));
  EXPECT_EQ(bind.getUsedMemSize(), 2 * layerBytes);

  // The mask split counts the plane always, the new layer on the redo side.
  CUndoData split(1);
  split.setAttr(true, 1, uddtComplex, udcnComplexSplitWithMask, 0, 0, 0, 0);
  split.dataObj = TUndoObject::reference(*layer);
  // 64 x 64 = 4096 bytes, counted on both sides.
  split.dataPtr = TUndoObject::block(TUndoBlock(64 * 64));
  EXPECT_EQ(split.getUsedMemSize(), 4096u);
  split.bNowRedo = true;
  EXPECT_EQ(split.getUsedMemSize(), 4096u + layerBytes);

  // Masks: only the inserted or pasted mask a record holds.
  CMaskData mask(0, 128, 128);
  // In a 128 x 128 mask, (70, 3) commits one tile.
  mask.Image()->setPixel(70, 3, 255);  // one tile of 64 x 64 bytes
  ASSERT_GT(mask.calcMemSize(), 0u);
  // Only Insert2 and Paste count the mask; Insert and Replace count 0.
  for (udCmdName cmd : {udcnMaskInsert2, udcnMaskPaste, udcnMaskInsert, udcnMaskReplace}) {
    CUndoData record(1);
    record.setAttr(true, 1, uddtMask, cmd, 0, 0, 0, 0);
    record.dataObj = TUndoObject::reference(mask);
    const bool counted = cmd == udcnMaskInsert2 || cmd == udcnMaskPaste;
    EXPECT_EQ(record.getUsedMemSize(), counted ? mask.calcMemSize() : 0u) << int(cmd);
  }
}

// Inverting the colours of a text layer draws its text again; the text box
// and anchor stay where they are.
TEST(DoLayerCmd, InvertingATextLayerKeepsItsBoxAndAnchor) {
  // Both inversion commands get the same check.
  for (const udCmdName cmd : {udcnCmdNot, udcnCmdVisNot}) {
    SCOPED_TRACE(int(cmd));
    auto layer = MakeUndoLayer(100, 80, ltText);
    layer->setTextBox(sBox{10, 20, 30, 15});
    layer->setTextDstPos(TPoint{12, 25});
    // Applies the command over the whole 100 x 80 layer.
    EXPECT_TRUE(DoLayerCmd(*layer, cmd, sBox{0, 0, 100, 80}));
    EXPECT_TRUE(SameBox(layer->textBox(), sBox{10, 20, 30, 15}));
    EXPECT_EQ(layer->textDstPos().x, 12);
    EXPECT_EQ(layer->textDstPos().y, 25);
  }
}

}  // namespace
