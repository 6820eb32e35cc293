// The recorded operations on one layer: add, delete, copy, move, rename,
// transparency lock and layer properties, end to end with undo and redo.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "main/document/Layer.h"
#include "main/document/Paper.h"
#include "main/events/eventLayerRecords.h"
#include "main/raster/warning.h"
#include "support/tiles.h"
#include "tests/document/paperEventTestPaper.h"

// ---------------------------------------------------------------------------
// Allocation failure on demand: while armed, every allocation of at least
// gFailAllocationsFrom bytes throws std::bad_alloc. Small allocations (the
// warning texts, the recorder's packets) still succeed, as they would when
// a large block cannot be had.

namespace {
std::atomic<size_t> gFailAllocationsFrom{0};

void* AllocateOrThrow(size_t ASize) {
  const size_t from = gFailAllocationsFrom.load(std::memory_order_relaxed);
  if (from != 0 && ASize >= from) throw std::bad_alloc();
  void* p = std::malloc(ASize == 0 ? 1 : ASize);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

class LargeAllocationsFail {
 public:
  explicit LargeAllocationsFail(size_t AFrom = 4096) { gFailAllocationsFrom = AFrom; }
  ~LargeAllocationsFail() { gFailAllocationsFrom = 0; }
  LargeAllocationsFail(const LargeAllocationsFail&) = delete;
  LargeAllocationsFail& operator=(const LargeAllocationsFail&) = delete;
};
}  // namespace

void* operator new(size_t ASize) {
  return AllocateOrThrow(ASize);
}
void* operator new[](size_t ASize) {
  return AllocateOrThrow(ASize);
}
void* operator new(size_t ASize, const std::nothrow_t&) noexcept {
  try {
    return AllocateOrThrow(ASize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t ASize, const std::nothrow_t& ATag) noexcept {
  return operator new(ASize, ATag);
}
void operator delete(void* APtr, const std::nothrow_t&) noexcept {
  std::free(APtr);
}
void operator delete[](void* APtr, const std::nothrow_t&) noexcept {
  std::free(APtr);
}
void operator delete(void* APtr) noexcept {
  std::free(APtr);
}
void operator delete[](void* APtr) noexcept {
  std::free(APtr);
}
void operator delete(void* APtr, size_t) noexcept {
  std::free(APtr);
}
void operator delete[](void* APtr, size_t) noexcept {
  std::free(APtr);
}

namespace {

using testsupport::Packets;
using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;
using testsupport::Titles;

constexpr const char* kMsgLayerMemoryShort = "メモリ不足により正常に実行できませんでした";
constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;

TLayerOptionValue Options(std::u16string AName, TLayerMode AMode, uint8_t AOpacity) {
  TLayerOptionValue v;
  v.Name = std::move(AName);
  v.LayerMode = uint8_t(AMode);
  v.Opaque = AOpacity;
  return v;
}

// The same stack without what only one document has: layer objects and IDs.
SStackPicture WithoutIdentity(SStackPicture APicture) {
  for (auto& l : APicture.layers) {
    l.object = nullptr;
    l.uniqueID = 0;
  }
  return APicture;
}

// The sequence of the end-to-end test, recorded or replayed.
void EditSequence(SEventPaper& f, bool ARecord) {
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, ARecord));
  ASSERT_TRUE(p.eventLayerName(f.Flow(), 1, "Ink", ARecord));
  ASSERT_TRUE(p.eventLayerProperty(1, Options(u"", LM_STD, 128), TPaper::kLayerPropertyOpacity,
                                   ARecord));
  ASSERT_TRUE(p.eventLayerMaskProtected(1, 1, ARecord));
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_MUL, ARecord));
  p.selectLayer(1);
  ASSERT_EQ(p.FSelectedLayerIndexList, (std::vector<int32_t>{2, 1}));
  ASSERT_TRUE(p.eventLayersetCreateFromSelectedLayers(3, LM_PASSTHROUGH, "Set",
                                                      p.FSelectedLayerIndexList, ARecord));
  ASSERT_EQ(Titles(p), "レイヤー1 | < | Ink | レイヤー3 | Set>");
  p.deselectLayersExceptActive();
  ASSERT_TRUE(p.eventLayersetDelete(4, ARecord));
  ASSERT_EQ(Titles(p), "レイヤー1");
}

TEST(PaperLayerEvents, RecordedEditsUndoToTheOriginalStackAndRedoAgain) {
  SEventPaper f;
  TPaper& p = f.paper;
  f.Paint(0, sBox{10, 10, 100, 50}, kRed);
  const SStackPicture original = Picture(p);
  const uint32_t from = f.Mark();
  const int32_t eventsBefore = f.Recorder().getUndoCnt();

  // Each edit is one event and one undo record; the layers it adds are
  // painted so that undo and redo have pixels to give back.
  std::vector<SStackPicture> steps{original};
  const auto edit = [&](auto&& AEdit) {
    AEdit();
    steps.push_back(Picture(p));
    EXPECT_EQ(f.Undo().getUndoCnt(), int32_t(steps.size()) - 1);
    EXPECT_EQ(f.Recorder().getUndoCnt() - eventsBefore, f.Undo().getUndoCnt());
  };
  edit([&] { ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_STD, true)); });
  f.Paint(1, sBox{50, 20, 100, 100}, kBlue);
  steps.back() = Picture(p);
  edit([&] { ASSERT_TRUE(p.eventLayerName(f.Flow(), 1, "Ink", true)); });
  edit([&] {
    ASSERT_TRUE(p.eventLayerProperty(1, Options(u"", LM_STD, 128), TPaper::kLayerPropertyOpacity,
                                     true));
  });
  edit([&] { ASSERT_TRUE(p.eventLayerMaskProtected(1, 1, true)); });
  edit([&] { ASSERT_TRUE(p.eventLayerAdd(f.Flow(), LM_MUL, true)); });
  edit([&] {
    p.selectLayer(1);
    ASSERT_TRUE(p.layersetCreateFromSelectedLayers(3, LM_PASSTHROUGH, "Set"));
  });
  EXPECT_EQ(Titles(p), "レイヤー1 | < | Ink | レイヤー3 | Set>");
  edit([&] {
    p.deselectLayersExceptActive();
    ASSERT_TRUE(p.eventLayersetDelete(4, true));
  });
  EXPECT_EQ(Titles(p), "レイヤー1");

  // Each event after the target state it depends on, but the properties.
  const std::vector<std::string> expected = {
      "0,8", "4,0",    // add
      "0,8", "4,26",   // rename
      "4,160",         // properties (opacity)
      "0,8", "4,20",   // transparency lock
      "0,8", "4,0",    // add
      "0,8", "7,16",   // set from the selected layers
      "0,8", "7,3"};   // set deleted
  EXPECT_EQ(f.KindsSince(from), expected);

  for (size_t k = steps.size() - 1; k > 0; --k) {
    ASSERT_TRUE(f.Undo1()) << "undo to step " << k - 1;
    EXPECT_EQ(Picture(p), steps[k - 1]) << "after undo to step " << k - 1;
    EXPECT_EQ(f.Recorder().getUndoCnt() - eventsBefore, f.Undo().getUndoCnt());
    EXPECT_EQ(f.Recorder().getRedoCnt(), f.Undo().getRedoCnt());
  }
  EXPECT_EQ(Picture(p), original);
  for (size_t k = 1; k < steps.size(); ++k) {
    ASSERT_TRUE(f.Redo1()) << "redo to step " << k;
    EXPECT_EQ(Picture(p), steps[k]) << "after redo to step " << k;
    EXPECT_EQ(f.Recorder().getRedoCnt(), f.Undo().getRedoCnt());
  }
}

TEST(PaperLayerEvents, ReplayedEditsGiveTheSameStackAndRecordNothing) {
  SEventPaper recorded;
  recorded.Paint(0, sBox{10, 10, 100, 50}, kRed);
  EditSequence(recorded, true);
  SEventPaper replayed;
  replayed.Paint(0, sBox{10, 10, 100, 50}, kRed);
  const uint32_t from = replayed.Mark();
  EditSequence(replayed, false);
  EXPECT_EQ(WithoutIdentity(Picture(replayed.paper)), WithoutIdentity(Picture(recorded.paper)));
  EXPECT_EQ(replayed.Mark(), from);
  EXPECT_FALSE(replayed.Undo().canUndo());
}
}  // namespace
