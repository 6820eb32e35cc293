/*
 * Tests a store of selection slots, where each slot has a byte channel of the paper size, a
 * disabled flag and a small colour preview. The store draws shapes into a chosen slot, copies
 * slots upward, switches the active slot and resizes all slots. The helpers read the store's whole
 * visible state into one comparable value, so a test can show that a refused call changed nothing.
 * Reading every channel means making each slot active in turn and then restoring the slot that was
 * active before, because SelectImage only reaches the active slot.
 */
#include "main/layers/selectMng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Everything a store shows of itself, so that a refused call can be shown to
// change nothing.
struct SStoreState {
  int32_t width = 0, height = 0;
  uint32_t maxSelect = 0, activeSelect = 0;
  std::vector<bool> disabled;
  // One flattened channel per slot in use, indexed by slot number.
  std::vector<std::vector<uint8_t>> channels;
  // Each entry starts with the preview's width and height bytes, so previews of different shapes
  // cannot compare equal.
  std::vector<std::vector<uint8_t>> previews;
  bool operator==(const SStoreState&) const = default;
};

// Reads row by row with y outer, giving Width * Height bytes; an empty channel gives an empty
// vector.
std::vector<uint8_t> ChannelBytes(const TChannel& ch) {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < ch.Height(); ++y)
    for (int32_t x = 0; x < ch.Width(); ++x) out.push_back(ch.getColor(x, y));
  return out;
}

std::vector<uint8_t> PreviewBytes(const TTC& p) {
  std::vector<uint8_t> out;
  out.push_back(uint8_t(p.Width()));
  out.push_back(uint8_t(p.Height()));
  for (int32_t y = 0; y < p.Height(); ++y)
    for (int32_t x = 0; x < p.Width(); ++x) {
      const Cardinal c = p.getColor(x, y);
      // Splits each Cardinal into four bytes, low byte first: k = 0 takes bits 0 to 7.
      for (int k = 0; k < 4; ++k) out.push_back(uint8_t(c >> (8 * k)));
    }
  return out;
}

// Visits slots 0 to MaxSelect by activating each one, since SelectImage reads only the active
// channel. A failed switch is recorded as a test failure, and the loop carries on.
SStoreState State(TSelectMng& store) {
  SStoreState s;
  s.width = store.Width();
  s.height = store.Height();
  s.maxSelect = store.MaxSelect();
  s.activeSelect = store.ActiveSelect();
  // Saved before the loop, because the loop leaves the last slot active.
  const uint32_t active = store.ActiveSelect();
  for (uint32_t i = 0; i <= store.MaxSelect(); ++i) {
    EXPECT_TRUE(store.EventSelectActive(int32_t(i)));
    s.disabled.push_back(store.SelectDisabled(int32_t(i)));
    s.channels.push_back(ChannelBytes(*store.SelectImage()));
    s.previews.push_back(PreviewBytes(*store.SelectPreview(int32_t(i))));
  }
  // Puts the original slot back, so taking the state itself leaves the store unchanged.
  EXPECT_TRUE(store.EventSelectActive(int32_t(active)));
  return s;
}

// Also true for a channel with no pixels.
bool AllBytes(const TChannel& ch, uint8_t v) {
  for (uint8_t b : ChannelBytes(ch))
    if (b != v) return false;
  return true;
}

bool PreviewAll(const TTC& p, Cardinal c) {
  for (int32_t y = 0; y < p.Height(); ++y)
    for (int32_t x = 0; x < p.Width(); ++x)
      if (p.getColor(x, y) != c) return false;
  return true;
}

// A null result is recorded as a failure but still returned, so callers that dereference it need
// creation to have worked.
std::unique_ptr<TSelectMng> MakeStore(int32_t w = 20, int32_t h = 10) {
  auto store = TSelectMng::Create(w, h);
  EXPECT_NE(store, nullptr);
  return store;
}

// A store with slots 0..2 in use, slot 1 holding a box, slot 0 active.
std::unique_ptr<TSelectMng> MakeStockedStore() {
  auto store = MakeStore();
  // Gives slot 0 the box from (2, 2) up to but not including (6, 5), the same half-open corners
  // the shape cases check.
  EXPECT_TRUE(store->EventSelectRect(0, BM_EQL, 2, 2, 6, 5));
  EXPECT_TRUE(store->EventSelectStock(0));  // slot 1 = the box, slot 0 cleared
  EXPECT_TRUE(store->EventSelectStock(0));  // slot 2 = empty copy of slot 0
  // Stock keeps the source slot active, as the stock test checks, so this only confirms slot 0.
  EXPECT_TRUE(store->EventSelectActive(0));
  return store;
}

// A fresh store has one slot. Its channel is all zero, it is marked disabled, its preview is
// white, and the store reports no used memory.
TEST(SelectMng, CreateGivesOneDisabledEmptySlotOfThePaperSize) {
  auto store = MakeStore(20, 10);
  EXPECT_EQ(store->Width(), 20);
  EXPECT_EQ(store->Height(), 10);
  EXPECT_EQ(store->MaxSelect(), 0u);
  EXPECT_EQ(store->ActiveSelect(), 0u);
  const TSelect& slot = store->Select();
  ASSERT_NE(slot.image, nullptr);
  EXPECT_EQ(slot.image->Width(), 20);
  EXPECT_EQ(slot.image->Height(), 10);
  EXPECT_TRUE(AllBytes(*slot.image, 0));
  EXPECT_TRUE(slot.disabled);
  EXPECT_TRUE(PreviewAll(*slot.preview, TSelectMng::kPreviewWhite));
  ASSERT_NE(store->SelectAnts(), nullptr);
  // Tracing an empty region leaves the outline with no buffers.
  store->SelectAnts()->GetRegion(*slot.image);
  EXPECT_EQ(store->SelectAnts()->BufNum(), 0);
  EXPECT_EQ(store->SelectAnts()->AntBuf(), nullptr);
  EXPECT_EQ(store->GetUsedMemory(), 0u);
}

TEST(SelectMng, CreateRefusesSizesThatAreNotPositiveOrCannotBeHad) {
  // A zero or negative value in either dimension is refused.
  EXPECT_EQ(TSelectMng::Create(0, 10), nullptr);
  EXPECT_EQ(TSelectMng::Create(10, -1), nullptr);
  // 2.5e9 bytes: no channel may be that large.
  EXPECT_EQ(TSelectMng::Create(50000, 50000), nullptr);
}

// The static size query and the preview of slot 0 in a created store must agree for each paper
// size. The cases cover landscape, portrait, square, 1 x 1 and an extreme ratio.
TEST(SelectMng, PreviewSizesTakeTheRatioAsASingle) {
  struct Case {
    int32_t w, h, pw, ph;
  };
  const Case cases[] = {
      {640, 480, 48, 37},
      // 48 / 200 as a single is just below 0.24, so 100 x it truncates to 23.
      {200, 100, 48, 24},
      {1000, 1000, 49, 48},
      {480, 640, 37, 48},
      {1, 1, 49, 48},
      {100000, 1, 48, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const sSize size = TSelectMng::SelectPreviewSize(c.w, c.h);
    EXPECT_EQ(size.x, c.pw);
    EXPECT_EQ(size.y, c.ph);
    auto store = MakeStore(c.w, c.h);
    // When a store cannot be created, only its preview check is skipped; the static size was
    // already checked.
    if (store == nullptr) continue;
    EXPECT_EQ(store->SelectPreview(0)->Width(), c.pw);
    EXPECT_EQ(store->SelectPreview(0)->Height(), c.ph);
  }
}

// Each of nine slot-taking operations is tried on every index outside 0..2, including both int32_t
// extremes. Each call must return false and leave the full state equal.
TEST(SelectMng, SlotsOutsideThoseInUseAreRefusedAndChangeNothing) {
  const std::vector<TPoint> square = {{1, 1}, {8, 1}, {8, 6}, {1, 6}};
  struct Op {
    const char* name;
    std::function<bool(TSelectMng&, int32_t)> call;
  };
  const Op ops[] = {
      {"Poly",
       [&](TSelectMng& s, int32_t i) {
         // Captures square by reference; the vector outlives every call made through the table.
         return s.EventSelectPoly(i, square.data(), BM_EQL, int32_t(square.size()));
       }},
      {"Rect", [](TSelectMng& s, int32_t i) { return s.EventSelectRect(i, BM_EQL, 0, 0, 5, 5); }},
      {"Circle", [](TSelectMng& s, int32_t i) { return s.EventSelectCircle(i, BM_EQL, 5, 5, 3); }},
      {"Line",
       [](TSelectMng& s, int32_t i) { return s.EventSelectLine(i, BM_EQL, 0, 0, 9, 9, 3); }},
      {"All", [](TSelectMng& s, int32_t i) { return s.EventSelectAll(i); }},
      {"Disabled", [](TSelectMng& s, int32_t i) { return s.EventSelectDisabled(i); }},
      {"Stock", [](TSelectMng& s, int32_t i) { return s.EventSelectStock(i); }},
      {"Active", [](TSelectMng& s, int32_t i) { return s.EventSelectActive(i); }},
      {"ResizePreview", [](TSelectMng& s, int32_t i) { return s.ResizeSelectPreview(i, 4, 4); }},
  };
  // Slots 0..2 are in use; 3 is the next free one, 31 the last, 40 beyond.
  const int32_t indexes[] = {-1, 3, 31, 32, 40, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max()};
  for (const Op& op : ops) {
    for (int32_t index : indexes) {
      SCOPED_TRACE(std::string(op.name) + " " + std::to_string(index));
      // A fresh store for each pair, so a call that wrongly succeeded cannot affect the next case.
      auto store = MakeStockedStore();
      const SStoreState before = State(*store);
      EXPECT_FALSE(op.call(*store, index));
      EXPECT_EQ(State(*store), before);
    }
  }
  auto store = MakeStockedStore();
  // The read-only queries don't refuse: out of range they give a null preview and report the slot
  // as disabled.
  EXPECT_EQ(store->SelectPreview(40), nullptr);
  EXPECT_TRUE(store->SelectDisabled(40));
  EXPECT_TRUE(store->SelectDisabled(-1));
}

TEST(SelectMng, PolygonReadsOnlyTheGivenPointsAndMatchesTheChannelFill) {
  auto store = MakeStore(20, 10);
  // Every byte is first set to 255, so the comparison below shows that BM_ADD still overwrote the
  // slot.
  ASSERT_TRUE(store->EventSelectAll(0));
  // Exactly count points, no room for a closing one: the sanitizer sees any
  // read or write past them.
  const auto points = std::make_unique<TPoint[]>(4);
  points[0] = {2, 1};
  points[1] = {15, 2};
  points[2] = {12, 9};
  points[3] = {3, 7};
  ASSERT_TRUE(store->EventSelectPoly(0, points.get(), BM_ADD, 4));
  // The caller's points must come back unchanged; the last one is checked.
  EXPECT_EQ(points[3].x, 3);
  EXPECT_EQ(points[3].y, 7);

  // A separate channel of the same size, filled with the same polygon, is the byte-for-byte
  // reference.
  TChannel reference(20, 10);
  reference.PixelFill(0);
  reference.DrawPolygon(points.get(), 4);
  // Whatever the mode, the slot's old values are replaced.
  EXPECT_EQ(ChannelBytes(*store->SelectImage()), ChannelBytes(reference));
  EXPECT_EQ(store->SelectImage()->getColor(8, 5), 255);
  EXPECT_EQ(store->SelectImage()->getColor(0, 0), 0);
  EXPECT_TRUE(store->SelectOn(8, 5));
  EXPECT_FALSE(store->SelectOn(0, 0));
  EXPECT_FALSE(store->Select().disabled);
  // A slot holding a drawn shape shows the black preview, unlike the white preview of a full or
  // disabled slot.
  EXPECT_TRUE(PreviewAll(*store->SelectPreview(0), TSelectMng::kPreviewBlack));
}

// A null point array, a zero count and a negative count are each refused, and the store state
// stays equal.
TEST(SelectMng, PolygonWithoutPointsIsRefused) {
  auto store = MakeStore();
  const SStoreState before = State(*store);
  const TPoint one{1, 1};
  EXPECT_FALSE(store->EventSelectPoly(0, nullptr, BM_EQL, 4));
  EXPECT_FALSE(store->EventSelectPoly(0, &one, BM_EQL, 0));
  EXPECT_FALSE(store->EventSelectPoly(0, &one, BM_EQL, -3));
  EXPECT_EQ(State(*store), before);
}

// Each case starts from a fully selected slot, so the points in out show that the shape cleared
// what lay outside it, whatever the mode.
TEST(SelectMng, ShapesReplaceTheSlot) {
  struct Case {
    const char* name;
    std::function<bool(TSelectMng&)> draw;
    std::vector<TPoint> in, out;
  };
  const int32_t lo = std::numeric_limits<int32_t>::min();
  const int32_t hi = std::numeric_limits<int32_t>::max();
  // The rectangles are half-open: (2, 3) and (5, 4) are inside, while (6, 4) and (4, 5) on the far
  // edges are outside. Swapped corners give the same box, extreme corners are clipped to the whole
  // channel, and a box wholly off the channel empties the slot.
  const Case cases[] = {
      {"rect", [](TSelectMng& s) { return s.EventSelectRect(0, BM_EQL, 2, 3, 6, 5); },
       {{2, 3}, {5, 4}}, {{6, 4}, {4, 5}, {1, 3}, {2, 2}}},
      {"rect corners swapped", [](TSelectMng& s) { return s.EventSelectRect(0, BM_XOR, 6, 5, 2, 3); },
       {{2, 3}, {5, 4}}, {{6, 4}, {4, 5}, {1, 3}, {2, 2}}},
      {"rect beyond the channel",
       [=](TSelectMng& s) { return s.EventSelectRect(0, BM_SUB, hi, hi, lo, lo); },
       {{0, 0}, {19, 9}}, {}},
      {"rect outside the channel",
       [](TSelectMng& s) { return s.EventSelectRect(0, BM_EQL, 30, 3, 40, 5); }, {}, {{19, 4}}},
      {"circle", [](TSelectMng& s) { return s.EventSelectCircle(0, BM_AND, 10, 5, 3); },
       {{10, 5}}, {{0, 0}, {19, 9}, {10, 0}}},
      {"line", [](TSelectMng& s) { return s.EventSelectLine(0, BM_EQL, 2, 5, 17, 5, 4); },
       {{10, 5}}, {{10, 0}, {10, 9}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = MakeStore(20, 10);
    ASSERT_TRUE(store->EventSelectAll(0));
    ASSERT_TRUE(c.draw(*store));
    for (const TPoint& p : c.in) EXPECT_EQ(store->SelectImage()->getColor(p.x, p.y), 255);
    for (const TPoint& p : c.out) EXPECT_EQ(store->SelectImage()->getColor(p.x, p.y), 0);
    // The slot stays enabled even when the shape left it empty, as in the case of the rectangle
    // outside the channel.
    EXPECT_FALSE(store->Select().disabled);
  }
}

// EventSelectAll sets every byte to 255 and enables the slot. EventSelectDisabled sets every byte
// to 0 and marks the slot disabled. Both leave a white preview.
TEST(SelectMng, AllAndDisabledSetTheWholeSlot) {
  auto store = MakeStore();
  ASSERT_TRUE(store->EventSelectAll(0));
  EXPECT_TRUE(AllBytes(*store->SelectImage(), 255));
  EXPECT_FALSE(store->SelectDisabled(0));
  EXPECT_TRUE(PreviewAll(*store->SelectPreview(0), TSelectMng::kPreviewWhite));
  ASSERT_TRUE(store->EventSelectRect(0, BM_EQL, 0, 0, 3, 3));
  ASSERT_TRUE(store->EventSelectDisabled(0));
  EXPECT_TRUE(AllBytes(*store->SelectImage(), 0));
  EXPECT_TRUE(store->SelectDisabled(0));
  EXPECT_TRUE(PreviewAll(*store->SelectPreview(0), TSelectMng::kPreviewWhite));
  // Moving and clearing leave the store as it is.
  ASSERT_TRUE(store->EventSelectAll(0));
  const SStoreState before = State(*store);
  store->EventSelectMove(0, 3, 3);
  store->ClearSelect();
  EXPECT_EQ(State(*store), before);
}

// Stocking copies the source to the slot above the highest in use, then clears and disables the
// source. The active index does not change.
TEST(SelectMng, StockCopiesTheSlotAboveTheLastAndDisablesTheSource) {
  auto store = MakeStore();
  ASSERT_TRUE(store->EventSelectRect(0, BM_EQL, 2, 2, 6, 5));
  // Saved so the copy can be compared after the source is cleared.
  const std::vector<uint8_t> box = ChannelBytes(*store->SelectImage());
  ASSERT_TRUE(store->EventSelectStock(0));
  EXPECT_EQ(store->MaxSelect(), 1u);
  EXPECT_EQ(store->ActiveSelect(), 0u);
  EXPECT_TRUE(store->SelectDisabled(0));
  EXPECT_TRUE(AllBytes(*store->SelectImage(), 0));
  EXPECT_FALSE(store->SelectDisabled(1));
  EXPECT_TRUE(PreviewAll(*store->SelectPreview(1), TSelectMng::kPreviewBlack));
  ASSERT_TRUE(store->EventSelectActive(1));
  EXPECT_EQ(ChannelBytes(*store->SelectImage()), box);

  // Stocking the active slot 1 makes slot 2 and leaves slot 1 active.
  ASSERT_TRUE(store->EventSelectStock(1));
  EXPECT_EQ(store->ActiveSelect(), 1u);
  EXPECT_TRUE(store->SelectDisabled(1));
  ASSERT_TRUE(store->EventSelectActive(2));
  EXPECT_EQ(ChannelBytes(*store->SelectImage()), box);
}

// After kSlotCount - 1 stocks from slot 0, slots 0..31 are in use. The small 4 x 4 paper keeps the
// copies cheap.
TEST(SelectMng, StockStopsAtThirtyTwoSlots) {
  auto store = MakeStore(4, 4);
  for (int32_t i = 1; i < TSelectMng::kSlotCount; ++i) ASSERT_TRUE(store->EventSelectStock(0));
  EXPECT_EQ(store->MaxSelect(), 31u);
  // Slot 31 gets content, so a wrong copy or clear would show up in the state.
  ASSERT_TRUE(store->EventSelectAll(31));
  const SStoreState before = State(*store);
  EXPECT_FALSE(store->EventSelectStock(0));
  EXPECT_FALSE(store->EventSelectStock(31));
  EXPECT_EQ(State(*store), before);
}

// Resizing gives every slot in use the new paper size and an unselected new corner. Slot 0 reports
// disabled afterwards, even though it was fully selected before, while slot 1 stays enabled.
TEST(SelectMng, ResizeGivesEverySlotInUseTheNewSize) {
  auto store = MakeStockedStore();
  // Slot 0 active: slots 1 and 2 lie above it and are resized all the same.
  ASSERT_TRUE(store->EventSelectAll(0));
  ASSERT_TRUE(store->Resize(30, 7));
  EXPECT_EQ(store->Width(), 30);
  EXPECT_EQ(store->Height(), 7);
  EXPECT_EQ(store->MaxSelect(), 2u);
  EXPECT_EQ(store->ActiveSelect(), 0u);
  EXPECT_TRUE(store->SelectDisabled(0));
  EXPECT_FALSE(store->SelectDisabled(1));
  // The paper is 30 x 7, and its preview is expected to be 48 x 12.
  EXPECT_EQ(store->SelectPreview(0)->Width(), 48);
  EXPECT_EQ(store->SelectPreview(0)->Height(), 12);
  EXPECT_TRUE(PreviewAll(*store->SelectPreview(0), TSelectMng::kPreviewWhite));
  for (int32_t i = 0; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(store->EventSelectActive(i));
    EXPECT_EQ(store->SelectImage()->Width(), 30);
    EXPECT_EQ(store->SelectImage()->Height(), 7);
    EXPECT_FALSE(store->SelectOn(29, 6));
  }
  // A slot above the active one draws at the new size.
  const std::vector<TPoint> square = {{0, 0}, {30, 0}, {30, 7}, {0, 7}};
  ASSERT_TRUE(store->EventSelectPoly(2, square.data(), BM_EQL, 4));
  EXPECT_TRUE(store->SelectOn(29, 6));
}

// Refused sizes, whether invalid or too large to allocate, leave every slot and the active index
// unchanged.
TEST(SelectMng, AFailedResizeLeavesTheStoreAsItWas) {
  auto store = MakeStockedStore();
  ASSERT_TRUE(store->EventSelectActive(1));
  const SStoreState before = State(*store);
  EXPECT_FALSE(store->Resize(0, 5));
  EXPECT_FALSE(store->Resize(5, -5));
  // No channel of 2.5e9 bytes can be had.
  EXPECT_FALSE(store->Resize(50000, 50000));
  EXPECT_EQ(State(*store), before);

  // A prepared resize waits for its commit; one that failed commits nothing.
  TSelectMng::TPendingResize pending;
  EXPECT_FALSE(store->PrepareResize(50000, 50000, pending));
  EXPECT_FALSE(pending.Ready());
  store->CommitResize(std::move(pending));
  EXPECT_EQ(State(*store), before);
  // The moved-from object is reused; after a successful prepare the store is still as before until
  // the commit.
  ASSERT_TRUE(store->PrepareResize(8, 8, pending));
  EXPECT_EQ(State(*store), before);
  store->CommitResize(std::move(pending));
  EXPECT_EQ(store->Width(), 8);
  // Slot 1 was enabled with the box before the commit and reports disabled after it.
  EXPECT_TRUE(store->SelectDisabled(1));
}

// Points outside 0..Width-1 and 0..Height-1 give false, even when every byte of the slot is
// selected.
TEST(SelectMng, SelectOnOutsideTheChannelIsFalse) {
  auto store = MakeStore(5, 5);
  ASSERT_TRUE(store->EventSelectAll(0));
  EXPECT_TRUE(store->SelectOn(0, 0));
  EXPECT_TRUE(store->SelectOn(4, 4));
  EXPECT_FALSE(store->SelectOn(-1, 0));
  EXPECT_FALSE(store->SelectOn(5, 0));
  EXPECT_FALSE(store->SelectOn(0, 5));
}

}  // namespace
