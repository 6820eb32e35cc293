/*
 * Exercises the undo machinery: the command table that gives each command its record kind and
 * flags, the per-layer CUndoMngr that saves tile-aligned image boxes, and the document-wide
 * CUndoMngrEx that limits heavy records and passes pushes and pops of value, complex, mask and
 * ruler records to an IUndoHandler. TestHandler stands in for the document and stores a tag as
 * each record's layer ID, which Tags reads back to show which records survive. Further tests pin
 * down who owns pushed objects on success and failure, how records and managers are copied, how
 * pops are dispatched for image, alpha and command records, and how memory is counted.
 */
#include "main/document/undoUty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/document/Layer.h"
#include "main/document/layer2.h"
#include "main/document/mask2.h"
#include "main/raster/blocks.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "platform/system/system.h"
#include "support/boxes.h"
#include "support/tiles.h"

namespace {

using testsupport::NoTileMemory;
using testsupport::SameBox;

// The warning the managers are expected to raise when a push runs out of memory; tests search the
// collected warnings for it.
constexpr const char* kUndoMemoryWarning = "メモリ不足によりアンドゥ情報の保存に失敗しました";

// Builds a layer of w x h of the given type (raster by default) and fails the current test if
// createLayer fails; the layer is returned either way.
std::unique_ptr<CLayerData> MakeUndoLayer(int32_t w, int32_t h, eLayerType type = ltRaster) {
  auto layer = std::make_unique<CLayerData>(0, false);
  EXPECT_TRUE(layer->createLayer(w, h, LM_STD, type));
  return layer;
}

// Reads the image row by row, so a pixel's index is y * Width() + x; whole vectors are compared
// before and after undo and redo.
std::vector<Cardinal> Pixels(const CBlockVMTC& image) {
  std::vector<Cardinal> px;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      px.push_back(image.getColor(x, y));
  return px;
}

// Every pixel set, so every tile is committed.
void PaintAll(CBlockVMTC& image) {
  // Colors vary with position and, since the shift binds tighter than the or, always have bit 31
  // set, so a tile restored to the wrong place shows up in a pixel comparison.
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      image.setPixel(x, y, 0x80000000u | Cardinal(x * 2654435761u + y * 40503u) >> 8);
}

// The tags of the records of a list, newest first: image records pushed
// through the general form carry the tag as their layer ID, value records
// built by the test handler too.
std::vector<int32_t> Tags(const CUndoList& list) {
  // Index 0 is the top of the list, so the first tag is the latest push still kept.
  std::vector<int32_t> tags;
  for (int32_t i = 0; i < list.Count(); ++i)
    tags.push_back(list.getAt(i)->getLayerID());
  return tags;
}

// A heavy record without a layer: a filter's whole tiled image.
bool PushImage(CUndoMngrEx& m, int32_t tag) {
  // The tag goes in as the fourth argument, which image records keep as their layer ID; the layer
  // index argument and the pointer object are left empty.
  TUndoObject image(std::make_unique<CBlockVMTC>(32, 32));
  return m.pushUndo(std::move(image), udcnImageFilter, 0, tag, 0, 0, TUndoObject());
}

// The document's part, reduced to what the managers need to be tested: value
// records take their tag from v1, structural, mask and ruler records keep O.
class TestHandler final : public IUndoHandler {
 public:
  // Per-case switches. refuse fails a builder before it takes anything. refuseAfterTaking and
  // throwAfterTaking fail after the objects have moved into the record. undoResult false fails
  // every undo call. dropOnUndo resets the record instead of flipping its side. undoCalls counts
  // calls into restore.
  bool refuse = false;
  bool refuseAfterTaking = false;
  bool throwAfterTaking = false;
  bool undoResult = true;
  bool dropOnUndo = false;
  int32_t undoCalls = 0;

  // p0 becomes both the record's layer ID and its first value, p1 the second value. The objects
  // move into the value slots only when given, so an empty argument never overwrites a slot.
  bool makeValueData(CUndoData& d, TUndoPushArgs& a) override {
    if (refuse) return false;
    d.setValue(a.p0.value, a.cmdName, a.p0.value, a.p1.value, 0, 0);
    if (!a.object.empty()) d.dataValObj[0] = std::move(a.object);
    if (!a.pointer.empty()) d.dataValObj[1] = std::move(a.pointer);
    return true;
  }
  // Complex, mask and ruler records are all built by keep, so each carries p0 as its tag.
  bool makeComplexData(CUndoData& d, TUndoPushArgs& a) override { return keep(d, a); }
  bool makeMaskData(CUndoData& d, TUndoPushArgs& a) override { return keep(d, a); }
  bool makeRulerData(CUndoData& d, TUndoPushArgs& a) override { return keep(d, a); }

  // Every record kind undoes the same way through restore; the layer argument is ignored.
  bool undoValue(std::unique_ptr<CUndoData>& r, CLayerData*, sBox& b, int32_t& i) override {
    return restore(r, b, i);
  }
  bool undoComplex(std::unique_ptr<CUndoData>& r, CLayerData*, sBox& b, int32_t& i) override {
    return restore(r, b, i);
  }
  bool undoMask(std::unique_ptr<CUndoData>& r, CLayerData*, sBox& b, int32_t& i) override {
    return restore(r, b, i);
  }
  bool undoRuler(std::unique_ptr<CUndoData>& r, CLayerData*, sBox& b, int32_t& i) override {
    return restore(r, b, i);
  }

 private:
  // Both objects move into the record before any refusal or throw. The after-taking cases
  // therefore test that the manager hands them back to the caller when the build fails.
  bool keep(CUndoData& d, TUndoPushArgs& a) {
    if (refuse) return false;
    d.layerID = a.p0.value;
    d.dataObj = std::move(a.object);
    d.dataPtr = std::move(a.pointer);
    if (throwAfterTaking) throw std::bad_alloc();
    return !refuseAfterTaking;
  }
  // Flips the record between its undo and redo sides, or drops it. It also writes fixed values to
  // the box and index so the tests can see that they reached the caller.
  bool restore(std::unique_ptr<CUndoData>& r, sBox& b, int32_t& i) {
    ++undoCalls;
    if (!undoResult) return false;
    if (dropOnUndo) {
      r.reset();
    } else {
      r->bNowRedo = !r->bNowRedo;
    }
    b = sBox{1, 2, 3, 4};
    i = 42;
    return true;
  }
};

// Pushes a value record for the layer with tag as its first value, which TestHandler also stores
// as the layer ID.
bool PushValue(CUndoMngrEx& m, CLayerData& layer, int32_t tag) {
  return m.pushUndo(layer, tag, 0, udcnValueLayerTrans);
}

// ---------------------------------------------------------------------------
// The command table

TEST(UndoCmdTable, EveryCommandHasItsEntryKindAndHeavyFlag) {
  // One entry per command, each stored at the index of its own command number.
  ASSERT_EQ(UndoCmdTable.size(), 124u);
  for (int32_t n = 0; n < kUndoCmdCount; ++n)
    EXPECT_EQ(UndoCmdTable[n].command, n) << n;

  struct Range {
    int32_t first, last;
    udDataType kind;
  };
  // Kinds by contiguous command range; together the ranges cover 0 to 123 with no gap and no
  // overlap.
  const Range kinds[] = {{0, 6, uddtImage},     {7, 15, uddtCmd},      {16, 16, uddtAlpha},
                         {17, 29, uddtValue},   {30, 33, uddtComplex}, {34, 34, uddtMask},
                         {35, 98, uddtComplex}, {99, 110, uddtMask},   {111, 123, uddtRuler}};
  for (const Range& r : kinds)
    for (int32_t n = r.first; n <= r.last; ++n)
      EXPECT_EQ(getUndoCmdKind(udCmdName(n)), r.kind) << n;

  // Only the commands in heavy may carry udutHeavy and only those in withPtr udutPtr; each is
  // checked both ways for every command in the table.
  const std::vector<int32_t> heavy = {16, 30, 32, 35, 36, 37, 38,  39,  41,  42,  43, 44, 45, 46,
                                      47, 48, 49, 50, 51, 52, 53,  55,  56,  57,  59, 61, 62, 63,
                                      64, 65, 67, 69, 70, 75, 76,  77,  82,  83,  84, 85, 86, 87,
                                      88, 89, 96, 97, 98, 99, 100, 101, 102, 103, 109};
  const std::vector<int32_t> withPtr = {16, 28, 31, 49, 51, 90, 91, 92, 93, 94};
  for (int32_t n = 0; n < kUndoCmdCount; ++n) {
    const udUpdateType set = getUndoCmdUpdateType(udCmdName(n));
    EXPECT_EQ((set & udutHeavy) != 0, std::count(heavy.begin(), heavy.end(), n) == 1) << n;
    EXPECT_EQ((set & udutPtr) != 0, std::count(withPtr.begin(), withPtr.end(), n) == 1) << n;
  }
  // A few whole sets, bit n being the n-th flag.
  EXPECT_EQ(getUndoCmdUpdateType(udcnValueLayerVisible), 0x1C01);          // bits 0, 10, 11, 12
  EXPECT_EQ(getUndoCmdUpdateType(udcnComplexMoveLayerSelectPos), 0x0193);  // 0, 1, 4, 7, 8
  EXPECT_EQ(getUndoCmdUpdateType(udcnImageStroke), 0);
  // Outside the table: no kind, no flags.
  EXPECT_EQ(getUndoCmdKind(udCmdName(124)), uddtNothing);
  EXPECT_EQ(getUndoCmdUpdateType(udCmdName(200)), 0);
}

// ---------------------------------------------------------------------------
// Image records and the per-layer manager

TEST(UndoImageRecord, BoxIsClippedToTheImageAndGrownToTiles) {
  // in is the box passed to the push and out the box after the call, which rewrites it in place;
  // pushed says whether a record is made.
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
  // Example {90, 60, 20, 20}: clipping gives x 90..99 and y 60..69, which lie in tile column 2 and
  // tile row 1. Growing to tiles gives x 64..127 and y 32..95, so the grown box reaches past the
  // 100 x 70 image.
  CBlockVMTC image(100, 70);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.w << "," << c.in.h);
    // A new manager for each case, so the expected counts start from zero.
    CUndoMngr m(8, 8);
    sBox box = c.in;
    // The arguments are layer index, layer ID, image and box. The push returns false and leaves
    // the box as given when nothing of it lies on the image or it is empty.
    EXPECT_EQ(m.pushUndo(1, 5, image, box), c.pushed);
    EXPECT_TRUE(SameBox(box, c.out));
    EXPECT_EQ(m.getUndoCnt(), c.pushed ? 1 : 0);
    if (c.pushed) {
      // The stored record keeps the same clipped and grown box the caller gets back.
      EXPECT_TRUE(SameBox(m.getUndoList().getAt(0)->getBox(), c.out));
    }
  }
}

TEST(UndoImageRecord, UndoAndRedoRestoreThePixelsByteForByte) {
  CBlockVMTC image(100, 70);
  PaintAll(image);
  const std::vector<Cardinal> before = Pixels(image);

  CUndoMngr m(8, 8);
  // x 40..69 and y 33..34 fall in tile row 1 and tile columns 1 and 2, so the record saves x
  // 32..95 and y 32..63.
  sBox box{40, 33, 30, 2};
  ASSERT_TRUE(m.pushUndo(2, 77, image, box, udcnImageStroke));
  const CUndoData& record = *m.getUndoList().getAt(0);
  EXPECT_TRUE(record.enable);
  EXPECT_EQ(record.getLayerIdx(), 2);
  EXPECT_EQ(record.getLayerID(), 77);
  EXPECT_EQ(record.getCmdName(), udcnImageStroke);
  EXPECT_EQ(record.getDataType(), uddtImage);

  for (int32_t x = 40; x < 70; ++x)
    image.setPixel(x, 33, 0x12345678u);
  image.setPixel(95, 63, 0x0u);  // same tile row, box grown to x 96
  const std::vector<Cardinal> edited = Pixels(image);

  // (95, 63) lies inside the saved tiles, so undo reverts that pixel too, not only the stroke.
  sBox out{};
  ASSERT_TRUE(m.popUndo(image, out));
  EXPECT_TRUE(SameBox(out, sBox{32, 32, 64, 32}));
  EXPECT_EQ(Pixels(image), before);
  // The record moves to the redo list holding the edited pixels, which popRedo writes back before
  // returning the record to the undo list.
  EXPECT_EQ(m.getUndoCnt(), 0);
  ASSERT_EQ(m.getRedoCnt(), 1);

  ASSERT_TRUE(m.popRedo(image, out));
  EXPECT_TRUE(SameBox(out, sBox{32, 32, 64, 32}));
  EXPECT_EQ(Pixels(image), edited);
  EXPECT_EQ(m.getUndoCnt(), 1);
  EXPECT_EQ(m.getRedoCnt(), 0);

  // Empty lists: nothing to restore.
  CUndoMngr empty(8, 8);
  EXPECT_FALSE(empty.popUndo(image, out));
  EXPECT_FALSE(empty.popRedo(image, out));
}

TEST(UndoImageRecord, UniformTilesStayWithoutMemory) {
  CBlockVMTC image(64, 64);  // nothing committed
  CUndoMngr m(8, 8);
  sBox box{0, 0, 64, 64};
  ASSERT_TRUE(m.pushUndo(0, 1, image, box));
  // The whole box was uncommitted, so the record holds no tile memory.
  EXPECT_EQ(m.getUsedMemSize(), 0u);
  image.setPixel(5, 5, 0xFF000000u);
  ASSERT_EQ(image.getCommitBlockCount(), 1);
  sBox out{};
  ASSERT_TRUE(m.popUndo(image, out));
  // Undo takes the committed tile away again rather than writing the initial color into it.
  EXPECT_EQ(image.getCommitBlockCount(), 0);
  EXPECT_EQ(image.getColor(5, 5), CBlockVMTC::kInitColor);
  // The redo record holds the one painted tile: 32 x 32 pixels of 4 bytes.
  EXPECT_EQ(m.getUsedMemSize(), 4096u);
}

TEST(UndoImageRecord, MadeImagesHoldTheBoxAndFailCleanlyWithoutMemory) {
  CBlockVMTC source(100, 70);
  PaintAll(source);
  // The constructor argument is the record's layer ID, as it is for the records built in the copy
  // tests.
  CUndoData record(3);
  sBox box{40, 10, 20, 5};
  // The 20 x 5 box of the source is copied into a new image of that size, starting at its origin.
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
  record.dataImage = std::make_unique<CBlockVMTC>(32, 32);
  sBox tiles{32, 0, 32, 32};
  ASSERT_TRUE(record.copyOptImage(source, tiles));
  const std::vector<Cardinal> before = Pixels(source);
  sBox clear{32, 0, 32, 32};
  ASSERT_TRUE(source.fillImage(clear, 0u));
  ASSERT_TRUE(record.copyOptImageTo(source));
  EXPECT_EQ(Pixels(source), before);

  std::vector<std::string> debug;
  // SetDebugSink returns the sink it replaces, which is put back after the out-of-memory call so
  // only its message is collected.
  auto previous = platform::SetDebugSink([&](std::string_view s) { debug.emplace_back(s); });
  {
    // While noMemory lives, the makeImage call below cannot get tile memory.
    NoTileMemory noMemory;
    sBox again{40, 10, 20, 5};
    EXPECT_FALSE(record.makeImage(20, 5, source, again));
  }
  platform::SetDebugSink(previous);
  // The failed makeImage leaves the record without an image and reports one line through the debug
  // sink.
  EXPECT_FALSE(record.hasImage());
  EXPECT_EQ(debug, (std::vector<std::string>{"CUndoData::makeImage: out of memory!"}));
}

TEST(UndoImageRecord, ValueBlocksTravelWithTheirValues) {
  CUndoData record(1);
  // Layer ID 1 and values 10, 20, 30, 40. swapValue01 exchanges the first two values together with
  // the first two value objects.
  record.setValue(1, udcnValueLayerName, 10, 20, 30, 40);
  record.dataValObj[0] = TUndoObject::text("");
  record.dataValObj[1] = TUndoObject::text("new title");
  record.swapValue01();
  EXPECT_EQ(record.getValue0().all, 20);
  EXPECT_EQ(record.getValue1().all, 10);
  EXPECT_EQ(record.dataValObj[0].bytes(), "new title");
  EXPECT_EQ(record.dataValObj[1].bytes(), "");
  // __replaceLayerID returns the ID it replaces.
  EXPECT_EQ(record.__replaceLayerID(9), 1);
  EXPECT_EQ(record.getLayerID(), 9);

  // Storing an image hands the previous one back rather than losing it.
  auto first = std::make_unique<CBlockVMTC>(32, 32);
  CBlockVMTC* raw = first.get();
  EXPECT_EQ(record.setImage(std::move(first)), nullptr);
  std::unique_ptr<CBlockVMTC> back = record.setImage(std::make_unique<CBlockVMTC>(64, 32));
  EXPECT_EQ(back.get(), raw);
  // The record's box follows the stored image: its origin and the new image's 64 x 32 size.
  EXPECT_TRUE(SameBox(record.getBox(), sBox{0, 0, 64, 32}));
}

TEST(UndoMngr, PerLayerListsKeepTheNewestRecordsAndAPushClearsRedo) {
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
      // With a limit of 0 every push is refused; otherwise every push succeeds and only the oldest
      // records are dropped.
      EXPECT_EQ(m.pushUndo(0, id, image, box), c.limit > 0);
    }
    ASSERT_EQ(m.getUndoCnt(), c.kept);
    if (c.kept > 0) {
      // The top is the latest push and the bottom the oldest survivor. For example, limit 3 with 5
      // pushes keeps IDs 4, 3, 2, so the dropped records are always the oldest.
      EXPECT_EQ(m.getUndoList().getAt(0)->getLayerID(), c.pushes - 1);
      EXPECT_EQ(m.getUndoList().getAt(c.kept - 1)->getLayerID(), c.pushes - c.kept);
    }
  }

  CUndoMngr m(8, 8);
  sBox box{0, 0, 1, 1};
  ASSERT_TRUE(m.pushUndo(0, 1, image, box));
  ASSERT_TRUE(m.pushUndo(0, 2, image, box));
  ASSERT_TRUE(m.popUndo(image, box));
  ASSERT_EQ(m.getRedoCnt(), 1);
  // A push after an undo empties the redo list, so record 2 is lost and the list reads 3 over 1.
  ASSERT_TRUE(m.pushUndo(0, 3, image, box));
  EXPECT_EQ(m.getRedoCnt(), 0);
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{3, 1}));
}

TEST(UndoMngr, OutOfTileMemoryThePushFailsWithItsWarningAndChangesNothing) {
  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  // No owner or layer list, undo and redo limits 5, extension 32; image and alpha records need no
  // handler.
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  sBox first{0, 0, 8, 8};
  ASSERT_TRUE(m.pushUndo(*layer, first, udcnImageBox));
  sBox out{};
  int32_t index = 0;
  // The undo leaves a redo record that the failed push must keep.
  ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  ASSERT_EQ(m.getRedoCnt(), 1);

  WarningCollector warnings;
  {
    NoTileMemory noMemory;
    sBox box{0, 0, 40, 40};
    EXPECT_FALSE(m.pushUndo(*layer, box, udcnImageBox));
    // The failed push leaves the box ungrown and both lists as they were.
    EXPECT_TRUE(SameBox(box, sBox{0, 0, 40, 40}));
    EXPECT_EQ(m.getUndoCnt(), 0);
    EXPECT_EQ(m.getRedoCnt(), 1);
    sBox alphaBox{0, 0, 8, 8};
    EXPECT_TRUE(m.pushUndo(*layer, alphaBox, udcnAlphaFill));  // no tiles needed
  }
  EXPECT_NE(std::find(warnings.messages().begin(), warnings.messages().end(), kUndoMemoryWarning),
            warnings.messages().end());
  EXPECT_EQ(m.getUndoCnt(), 1);
  // The successful alpha push then clears the redo list, and its record sits on top.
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
    // kept lists the surviving tags, newest first.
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
    // Before each push, records are dropped from the bottom while the heavy count is at least the
    // limit. In "light at the limit" with limit 2: 1, 2, 3, 4 give two heavy records, so pushing 5
    // drops 1 and 2. Pushing 6 then finds one heavy record and drops nothing, leaving 6, 5, 4, 3.
    CUndoMngrEx m(nullptr, nullptr, c.limit, c.limit, 32);
    m.setHandler(&handler);
    for (const Step& s : c.steps)
      ASSERT_TRUE(s.heavy ? PushImage(m, s.tag) : PushValue(m, layer, s.tag));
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
  // The cap is limit plus extension, 5 + 32 = 37. Of the pushes 1..40, 1..3 are dropped and 4..40
  // are kept, none of them heavy.
  ASSERT_EQ(m.getUndoCnt(), 37);
  EXPECT_EQ(m.getTopUndoLayerID(), 40);
  EXPECT_EQ(m.getUndoList().getAt(36)->getLayerID(), 4);
  EXPECT_EQ(CUndoMngrEx::getHeavyCount(m.getUndoList()), 0);

  // The cap counts every record: 2 + 3 with a smaller extension.
  CUndoMngrEx small(nullptr, nullptr, 2, 2, 3);
  small.setHandler(&handler);
  for (int32_t tag = 1; tag <= 10; ++tag)
    ASSERT_TRUE(PushValue(small, layer, tag));
  // With cap 2 + 3 = 5, only the last five of the ten pushes remain.
  EXPECT_EQ(Tags(small.getUndoList()), (std::vector<int32_t>{10, 9, 8, 7, 6}));
}

TEST(UndoMngrEx, WithALimitOfZeroNothingIsPushedAndTheCallerKeepsItsObjects) {
  TestHandler handler;
  auto layer = MakeUndoLayer(32, 32);
  CUndoMngrEx m(nullptr, nullptr, 0, 0, 32);
  m.setHandler(&handler);
  // A zero undo limit leaves undo disabled.
  EXPECT_FALSE(m.isUndoEnable());

  auto image = std::make_unique<CBlockVMTC>(32, 32);
  CBlockVMTC* raw = image.get();
  TUndoObject o(std::move(image));
  // The push is refused before the holder is touched, so o still owns the same image.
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
  // The mask push is refused the same way, leaving mask owning its object.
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
  // Tags 1, 3, 5, 6 and 7 are heavy, 2 and 4 light. Seven records fit because, with the limit at
  // 5, the last push found only four heavy records.
  ASSERT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1}));

  // Down to 2 heavy records: 1, 2, 3, 4 and 5 go, bottom first.
  EXPECT_TRUE(m.changeLimit(2, 2));
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{7, 6}));
  EXPECT_EQ(m.getUndoMax(), 2);
  // The same limits again change nothing, so the call returns false.
  EXPECT_FALSE(m.changeLimit(2, 2));

  // A light push at the limit costs the oldest heavy record.
  ASSERT_TRUE(PushValue(m, layer, 8));
  // Two heavy records meet the limit of 2, so the light push drops 6, the bottom record, first.
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{8, 7}));

  // 0 or less turns both off; heavy records go, light ones stay.
  EXPECT_TRUE(m.changeLimit(-3, 4));
  EXPECT_EQ(m.getUndoMax(), 0);
  EXPECT_EQ(m.getRedoMax(), 0);
  EXPECT_FALSE(m.isUndoEnable());
  // Heavy record 7 is dropped and light record 8 kept; the disabled manager then refuses the push
  // of 9.
  EXPECT_EQ(Tags(m.getUndoList()), (std::vector<int32_t>{8}));
  EXPECT_FALSE(PushValue(m, layer, 9));

  // The redo limit never exceeds the undo limit.
  EXPECT_TRUE(m.changeLimit(9, 20));
  EXPECT_EQ(m.getUndoMax(), 9);
  EXPECT_EQ(m.getRedoMax(), 9);
  // A redo limit below the undo limit is kept as given.
  EXPECT_TRUE(m.changeLimit(9, 1));
  EXPECT_EQ(m.getRedoMax(), 1);
}

TEST(UndoMngrEx, TheRedoListKeepsItsOwnHeavyLimit) {
  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  CUndoMngrEx m(nullptr, nullptr, 3, 3, 32);
  // The redo limit drops to 1 while the undo limit stays 3.
  ASSERT_TRUE(m.changeLimit(3, 1));
  for (int32_t i = 0; i < 3; ++i) {
    sBox box{0, 0, 4, 4};
    ASSERT_TRUE(m.pushUndo(*layer, box, udcnImageBox));
  }
  // Each undo moves a heavy image record to the redo list, which is held to one record by its own
  // limit.
  for (int32_t i = 0; i < 3; ++i) {
    int32_t index = 0;
    sBox out{};
    ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  }
  EXPECT_EQ(m.getUndoCnt(), 0);
  EXPECT_EQ(m.getRedoCnt(), 1);
}

// ---------------------------------------------------------------------------
// Ownership of what a push hands over

TEST(UndoOwnership, APushedRecordOwnsItsObjects) {
  TestHandler handler;
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  m.setHandler(&handler);

  auto layer = MakeUndoLayer(40, 40);
  CLayerData* rawLayer = layer.get();
  TUndoObject o(std::move(layer));
  // p0 is 3, which keep stores as the layer ID. On success o is left empty: the record owns the
  // layer through dataObj.
  ASSERT_TRUE(m.pushUndo(std::move(o), udcnComplexDelLayer, 3, 0, 0, 0, TUndoObject()));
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
  // The list mixes an owned layer, an empty entry and a reference to kept; only the owned entry is
  // freed with the record.
  list->addReference(*kept);
  ASSERT_TRUE(m.pushUndo(TUndoObject(std::move(list)), udcnComplexBindAllLayers, 0, 0, 0, 0,
                         TUndoObject(MakeUndoLayer(8, 8))));
  ASSERT_TRUE(m.pushUndo(TUndoObject(std::make_unique<CMaskData>(0, 64, 64)), udcnMaskRemove, 0, 0,
                         0, 0, TUndoObject()));
  auto rulers = std::make_unique<TRulerMngr>();
  auto ruler = std::unique_ptr<TRulerData>(new TRulerData(typeRulerParallel, false));
  ASSERT_EQ(rulers->insertData(0, ruler), 1);
  ASSERT_TRUE(
      m.pushUndo(TUndoObject(std::unique_ptr<TRulerData>(new TRulerData(typeRulerCircle, false))),
                 udcnRulerRemove, 0, 0, 0, 0, TUndoObject(std::move(rulers))));
  ASSERT_TRUE(m.pushUndo(TUndoObject(std::make_unique<TFontList>()), udcnComplexEditTextLayer, 0, 0,
                         0, 0, TUndoObject::block(TUndoBlock(100, 7))));
  // A value record whose two text objects go into the first two value slots.
  ASSERT_TRUE(m.pushUndo(*kept, TUndoObject::text("before"), TUndoObject::text("after"),
                         udcnValueLayerName));
  EXPECT_EQ(m.getUndoCnt(), 6);
  // cleanAll frees all six records; kept is only referred to and so survives.
  m.cleanAll();
  EXPECT_EQ(kept->Image()->Width(), 8);  // the referred layer is still alive
}

TEST(UndoOwnership, AFailedPushLeavesTheObjectsToTheCaller) {
  TestHandler handler;
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  CLayerData layer(0, false);
  // The image record succeeds before any handler is set, since image records are not built by it.
  ASSERT_TRUE(PushImage(m, 1));  // a redo record to lose only on success
  sBox out{};
  int32_t index = 0;
  m.setHandler(&handler);
  ASSERT_TRUE(PushValue(m, layer, 2));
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
  // Every case must fail with o and p owning their original objects again and leave both lists
  // unchanged, so a failed push does not clear redo. A warning comes only when the builder throws.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.refuse = c.refuse;
    handler.refuseAfterTaking = c.refuseAfterTaking;
    handler.throwAfterTaking = c.throwAfterTaking;
    m.setHandler(c.install ? &handler : nullptr);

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
    EXPECT_EQ(warnings.count(), c.warns ? 1 : 0);
    if (c.warns) {
      EXPECT_EQ(warnings.messages()[0], kUndoMemoryWarning);
    }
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
    // SetUndoListGate returns the gate it replaces; the new gate always refuses list growth until
    // the destructor puts the previous one back.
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
    // The list refuses to grow after the image record is built: the push fails with one memory
    // warning and o owns its image again.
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
  // Neither failed push changed the lists: tag 1 stays on undo and the value record on redo.
  EXPECT_EQ(Tags(m.getUndoList()), std::vector<int32_t>{1});
  EXPECT_EQ(m.getRedoCnt(), 1);
}

TEST(UndoOwnership, HoldersFreeOnlyWhatTheyOwn) {
  auto layer = MakeUndoLayer(8, 8);
  CLayerData* raw = layer.get();
  {
    // A reference holder does not own its object: it gives the pointer only for the matching type
    // and has nothing to release.
    TUndoObject ref = TUndoObject::reference(*raw);
    EXPECT_FALSE(ref.owns());
    EXPECT_EQ(ref.get<CLayerData>(), raw);
    EXPECT_EQ(ref.get<CMaskData>(), nullptr);
    EXPECT_EQ(ref.release<CLayerData>(), nullptr);  // nothing to hand over
  }  // layer still alive: the reference freed nothing

  // Out of the document into the holder and back, the same object each time.
  TUndoObject held(std::move(layer));
  // release hands the object out, but the holder still points at it, now without owning it.
  std::unique_ptr<CLayerData> back = held.release<CLayerData>();
  EXPECT_EQ(back.get(), raw);
  EXPECT_FALSE(held.owns());
  EXPECT_EQ(held.get<CLayerData>(), raw);
  back.release();             // the "document" lets it go again...
  EXPECT_TRUE(held.adopt());  // ...and the holder takes it
  EXPECT_TRUE(held.owns());

  // Overwriting an owning holder frees its object; moving leaves the source empty.
  TUndoObject other(MakeUndoLayer(4, 4));
  held = std::move(other);
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(held.get<CLayerData>()->Image()->Width(), 4);

  TUndoObject title = TUndoObject::text("a(b");
  EXPECT_EQ(title.bytes(), "a(b");
  // A text holder owns its bytes.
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
  // Saves the alpha plane of x 10..29 and y 10..29 and adds a text value object so both blocks can
  // be checked in the copy.
  ASSERT_TRUE(alpha->setAlpha(layer->getUniqueID(), *layer->Image(), box, udcnAlphaFill));
  alpha->dataValObj[2] = TUndoObject::text("title");
  std::unique_ptr<CUndoData> copy = CUndoData::clone(*alpha);
  ASSERT_NE(copy, nullptr);
  // The clone holds its own alpha block and text, with the same contents at different addresses.
  EXPECT_NE(copy->dataPtr.address(), alpha->dataPtr.address());
  EXPECT_EQ(copy->dataPtr.bytes(), alpha->dataPtr.bytes());
  EXPECT_NE(copy->dataValObj[2].address(), alpha->dataValObj[2].address());
  EXPECT_EQ(copy->dataValObj[2].bytes(), "title");
  EXPECT_TRUE(SameBox(copy->getBox(), sBox{10, 10, 20, 20}));
  EXPECT_EQ(copy->getLayerIdx(), -1);
  alpha.reset();  // frees the original's plane only

  sBox all{0, 0, 64, 64};
  // Every alpha is set to 0x11; the clone's doAlpha then puts the saved alphas back inside the box
  // only.
  ASSERT_TRUE(layer->Image()->setAlpha(all, 0x11));
  ASSERT_TRUE(copy->doAlpha(*layer->Image()));
  const std::vector<Cardinal> after = Pixels(*layer->Image());
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
      // Inside the box the pixel is as before; outside it keeps its color bits with alpha 0x11.
      const Cardinal want = inside ? before[size_t(y * 64 + x)]
                                   : (before[size_t(y * 64 + x)] & 0x00FFFFFFu) | 0x11000000u;
      ASSERT_EQ(after[size_t(y * 64 + x)], want) << x << "," << y;
    }
}

TEST(UndoCopy, RecordsOwningObjectsCannotBeCopied) {
  auto owning = std::make_unique<CUndoData>(1);
  owning->dataObj = TUndoObject(MakeUndoLayer(8, 8));
  // An owning dataObj makes clone return null, and an owning dataPtr does the same.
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
  // The clone of a record that only refers to an object comes back with dataObj empty.
  EXPECT_TRUE(copy->dataObj.empty());

  // A list copy fails as a whole and leaves the target as it was.
  CUndoList source(8, false);
  // The owning record ends up on top of source, so copying the list must fail.
  source.addTop(std::make_unique<CUndoData>(10));
  source.addTop(std::move(owning));
  CUndoList target(8, true);
  target.addTop(std::make_unique<CUndoData>(20));
  EXPECT_FALSE(target.copy(source));
  EXPECT_EQ(Tags(target), (std::vector<int32_t>{20}));
  // target keeps its one record and can still extend.
  EXPECT_TRUE(target.canExtend());
}

TEST(UndoCopy, AManagerCopyHasTheSameLimitsAndIndependentImages) {
  CBlockVMTC image(64, 64);
  PaintAll(image);
  CUndoMngr a(6, 5);
  sBox box{0, 0, 40, 40};
  ASSERT_TRUE(a.pushUndo(0, 1, image, box));
  sBox box2{32, 32, 1, 1};
  ASSERT_TRUE(a.pushUndo(0, 2, image, box2));
  // Undoing the second push leaves record 1 on the undo list and record 2 on the redo list.
  ASSERT_TRUE(a.popUndo(image, box2));  // one record on each side

  CUndoMngr b(3, 3);
  // b's own limits of 3 and 3 are replaced by a's 6 and 5, along with both lists and the used
  // memory.
  ASSERT_TRUE(b.copy(a));
  EXPECT_EQ(b.getUndoMax(), 6);
  EXPECT_EQ(b.getRedoMax(), 5);
  EXPECT_EQ(Tags(b.getUndoList()), Tags(a.getUndoList()));
  EXPECT_EQ(Tags(b.getRedoList()), Tags(a.getRedoList()));
  EXPECT_EQ(b.getUsedMemSize(), a.getUsedMemSize());

  const CBlockVMTC* saved = b.getUndoList().getAt(0)->image.get();
  ASSERT_NE(saved, a.getUndoList().getAt(0)->image.get());
  const Cardinal kept = saved->getColor(3, 3);
  // Changing a pixel in a's saved image leaves b's alone, so the buffers are separate.
  a.getUndoList().getAt(0)->image->setPixel(3, 3, ~kept);
  EXPECT_EQ(saved->getColor(3, 3), kept);
  a.cleanAll();

  // The copy restores on its own.
  const std::vector<Cardinal> before = Pixels(image);
  image.setPixel(3, 3, 0u);
  sBox out{};
  // After a is emptied, b's record still restores the image on its own.
  ASSERT_TRUE(b.popUndo(image, out));
  EXPECT_EQ(Pixels(image), before);

  // The document manager's copy also takes the layer list.
  CLayerMngr list(24);
  CUndoMngrEx ex1(nullptr, &list, 5, 5, 32);
  CUndoMngrEx ex2(nullptr, nullptr, 5, 5, 32);
  ASSERT_TRUE(ex2.copy(ex1));
  EXPECT_EQ(ex2.getOwnerObj(), &list);
  // The copy takes ex1's layer list as its owner object and keeps its undo list extendable.
  EXPECT_TRUE(ex2.getUndoList().canExtend());
}

// ---------------------------------------------------------------------------
// Pop dispatch

TEST(UndoDispatch, DocumentRecordsGoThroughTheHandler) {
  TestHandler handler;
  CLayerData layer(0, false);
  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  m.setHandler(&handler);
  ASSERT_TRUE(PushValue(m, layer, 7));

  int32_t index = 3;
  sBox box{};
  ASSERT_TRUE(m.popUndo(index, &layer, box));
  // index 42 and box {1, 2, 3, 4} are the values TestHandler's restore writes, so the handler's
  // outputs reach the caller.
  EXPECT_EQ(index, 42);
  EXPECT_TRUE(SameBox(box, sBox{1, 2, 3, 4}));
  EXPECT_EQ(m.getUndoCnt(), 0);
  ASSERT_EQ(m.getRedoCnt(), 1);
  // The record moves to redo flipped to its redo side, keeping tag 7.
  EXPECT_TRUE(m.getRedoList().getAt(0)->NowRedo());
  EXPECT_EQ(m.getTopRedoLayerID(), 7);

  ASSERT_TRUE(m.popRedo(index, &layer, box));
  ASSERT_EQ(m.getUndoCnt(), 1);
  EXPECT_FALSE(m.getUndoList().getAt(0)->NowRedo());

  // Without a handler the record stays where it is.
  m.setHandler(nullptr);
  // With no handler the pop fails and the record stays on the undo list.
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
  // Pushed with tag 0, the mask record is then dropped by the handler; the pop still succeeds and
  // leaves both lists empty.
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnMaskActivate, 0, 0, 0, 0, TUndoObject()));
  EXPECT_TRUE(m.popUndo(index, &layer, box));
  EXPECT_EQ(m.getUndoCnt() + m.getRedoCnt(), 0);
  // Four calls: the undo, the redo, the failing undo and the dropping undo. The pop without a
  // handler made no call.
  EXPECT_EQ(handler.undoCalls, 4);

  // Empty lists; a record of no kind; an image record whose layer is gone.
  EXPECT_FALSE(m.popUndo(index, &layer, box));
  EXPECT_FALSE(m.popRedo(index, &layer, box));
  auto nothing = std::make_unique<CUndoData>(1);
  nothing->dataType = uddtNothing;
  m.addUndo(std::move(nothing));
  // A record of no kind fails to pop and is removed.
  EXPECT_FALSE(m.popUndo(index, &layer, box));
  EXPECT_EQ(m.getUndoCnt(), 0);
  ASSERT_TRUE(PushImage(m, 1));
  // An image record popped with no layer fails and is removed as well.
  EXPECT_FALSE(m.popUndo(index, nullptr, box));
  EXPECT_EQ(m.getUndoCnt(), 0);
  EXPECT_EQ(m.getRedoCnt(), 0);
}

TEST(UndoDispatch, MaskAndRulerPushesLeaveTheTotalAlone) {
  TestHandler handler;
  CLayerData layer(0, false);
  CUndoMngrEx m(nullptr, nullptr, 1, 1, 2);  // total cap 3
  m.setHandler(&handler);
  for (int32_t i = 0; i < 3; ++i)
    ASSERT_TRUE(PushValue(m, layer, i));
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnMaskActivate, 10, 0, 0, 0, TUndoObject()));
  ASSERT_TRUE(m.pushUndo(TUndoObject(), udcnRulerMove, 11, 0, 0, 0, TUndoObject()));
  EXPECT_EQ(m.getUndoCnt(), 5);
  // Five records against a cap of 3. The value push drops from the bottom until fewer than 3
  // remain, so values 0, 1 and 2 go and 12 lands on 11 and 10.
  ASSERT_TRUE(PushValue(m, layer, 12));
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
  // The box is grown to its tile, 32 x 32.
  EXPECT_TRUE(SameBox(box, sBox{0, 0, 32, 32}));
  sBox fill{0, 0, 20, 20};
  layer->Image()->fillImage(fill, 0xFF0000FFu);
  layer->updateMipmapCaches(fill);
  ASSERT_NE(Pixels(*layer->GetImage(1)), level1);

  int32_t index = 0;
  sBox out{};
  // The undo rebuilds level 1 from the restored pixels with no separate update call.
  ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  EXPECT_EQ(Pixels(*layer->Image()), level0);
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
  // The alpha record counts as heavy, matching the heavy flag of command 16.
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
  ASSERT_TRUE(m.popRedo(index, layer.get(), out));
  EXPECT_EQ(Pixels(*layer->Image()), edited);
  // A second undo after the redo restores again, so the plane is exchanged on each pop.
  ASSERT_TRUE(m.popUndo(index, layer.get(), out));
  EXPECT_EQ(Pixels(*layer->Image()), before);
}

TEST(UndoDispatch, CommandRecordsReapplyTheirCommand) {
  auto layer = MakeUndoLayer(64, 32);
  // A view of 40 x 32 at x 4 inside the 64-wide image, so the flip also moves the view.
  layer->viewSize = sSize{40, 32};
  layer->viewPos = TPoint{4, 0};
  layer->Image()->setPixel(1, 1, 0xFF112233u);
  const std::vector<Cardinal> before = Pixels(*layer->Image());

  CUndoMngrEx m(nullptr, nullptr, 5, 5, 32);
  sBox whole{0, 0, 64, 32};
  ASSERT_TRUE(m.pushUndo(*layer, whole, udcnCmdFlipLR));
  // Command records save no pixels, and none of them is heavy.
  EXPECT_EQ(CUndoMngrEx::getHeavyCount(m.getUndoList()), 0);
  ASSERT_TRUE(DoLayerCmd(*layer, udcnCmdFlipLR, whole));    // the edit itself
  EXPECT_EQ(layer->Image()->getColor(62, 1), 0xFF112233u);  // 64 - 1 - 1
  EXPECT_EQ(layer->viewPos.x, 20);                          // 64 - 4 - 40

  int32_t index = 0;
  sBox out{};
  // The undo applies the flip again: the pixel returns to x 1 and the view to x 4.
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
  // Only layers 0 and 2 are edited and named in the record. The undo flips those two back and
  // leaves layer 1 alone, so all three read as at the start.
  for (int32_t i : {0, 2})
    ASSERT_TRUE(DoLayerCmd(*layers[i], udcnCmdVisNot, whole));
  int32_t index = 0;
  sBox out{};
  ASSERT_TRUE(m.popUndo(index, layers[0], out));
  for (CLayerData* l : layers)
    EXPECT_EQ(l->Image()->getColor(0, 0), 0xFF000000u);

  // The all-layer edit names every layer of the list.
  ASSERT_TRUE(m.pushUndo(*layers[1], whole, udcnCmdVisNot));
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
      {udcnCmdNot, false, {10, 20, 30, 15}, {12, 25}},  // needs the text tool
      {udcnImageBox, false, {10, 20, 30, 15}, {12, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cmd));
    auto layer = MakeUndoLayer(100, 80, ltText);
    layer->setTextBox(sBox{10, 20, 30, 15});
    layer->setTextDstPos(TPoint{12, 25});
    // Only the mirror-type commands in the table succeed on a text layer; the failing ones leave
    // the box and anchor unchanged.
    EXPECT_EQ(DoLayerCmd(*layer, c.cmd, sBox{0, 0, 100, 80}), c.ok);
    EXPECT_TRUE(SameBox(layer->textBox(), c.box));
    EXPECT_EQ(layer->textDstPos().x, c.org.x);
    EXPECT_EQ(layer->textDstPos().y, c.org.y);
  }
}

// ---------------------------------------------------------------------------
// Memory accounting

TEST(UndoMemory, RecordsCountWhatTheyHoldOnTheirSide) {
  CUndoData disabled(1);
  sBox box{0, 0, 32, 32};
  CBlockVMTC source(32, 32);
  source.setPixel(0, 0, 0u);
  disabled.image = std::make_unique<CBlockVMTC>(32, 32);
  ASSERT_TRUE(disabled.copy(source, box));
  EXPECT_EQ(disabled.getUsedMemSize(), 4096u);  // one tile of 32 x 32 x 4
  disabled.enable = false;
  // A disabled record counts nothing, whatever it holds.
  EXPECT_EQ(disabled.getUsedMemSize(), 0u);

  auto layer = MakeUndoLayer(64, 64);
  PaintAll(*layer->Image());
  const uint64_t layerBytes = layer->calcMemSize();
  ASSERT_GT(layerBytes, 0u);

  struct Case {
    udCmdName cmd;
    bool redoSide;
    bool counted;
  };
  // The side that counts the layer depends on the command. An added layer counts only on the redo
  // side, a deleted one only on the undo side, a replaced one on both, and a cut-outside or a move
  // never.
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
    record.dataObj = TUndoObject::reference(*layer);
    EXPECT_EQ(record.getUsedMemSize(), c.counted ? layerBytes : 0u);
  }

  // Lists count every layer they hold.
  auto list = std::make_unique<TUndoLayerList>();
  list->addReference(*layer);
  list->addNone();
  list->addReference(*layer);
  CUndoData bind(1);
  bind.setAttr(true, 1, uddtComplex, udcnComplexBindLayer, 0, 0, 0, 0);
  bind.dataObj = TUndoObject(std::move(list));
  // Two references count the layer twice, and the empty entry counts nothing.
  EXPECT_EQ(bind.getUsedMemSize(), 2 * layerBytes);

  // The mask split counts the plane always, the new layer on the redo side.
  CUndoData split(1);
  split.setAttr(true, 1, uddtComplex, udcnComplexSplitWithMask, 0, 0, 0, 0);
  split.dataObj = TUndoObject::reference(*layer);
  split.dataPtr = TUndoObject::block(TUndoBlock(64 * 64));
  EXPECT_EQ(split.getUsedMemSize(), 4096u);
  split.bNowRedo = true;
  EXPECT_EQ(split.getUsedMemSize(), 4096u + layerBytes);

  // Masks: only the inserted or pasted mask a record holds.
  CMaskData mask(0, 128, 128);
  mask.Image()->setPixel(70, 3, 255);  // one tile of 64 x 64 bytes
  ASSERT_GT(mask.calcMemSize(), 0u);
  for (udCmdName cmd : {udcnMaskInsert2, udcnMaskPaste, udcnMaskInsert, udcnMaskReplace}) {
    CUndoData record(1);
    record.setAttr(true, 1, uddtMask, cmd, 0, 0, 0, 0);
    record.dataObj = TUndoObject::reference(mask);
    // Only the insert2 and paste records count the mask; insert and replace count nothing.
    const bool counted = cmd == udcnMaskInsert2 || cmd == udcnMaskPaste;
    EXPECT_EQ(record.getUsedMemSize(), counted ? mask.calcMemSize() : 0u) << int(cmd);
  }
}

}  // namespace
