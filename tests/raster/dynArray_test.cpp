/*
 * Exercises the raw block allocator and the dynamic array helpers built on it: SDynArray with an
 * element size and count, the 2D grid, the point lists and the bounded CDynStack. Tests fill
 * blocks with a counting byte pattern, then check pointers, counters and surviving bytes. This
 * tells a kept block from a fresh one and shows that a failed call leaves the array as it was. The
 * fixture pairs DynArrayInit in SetUp with DynArrayFree in TearDown, so each fixture test starts
 * from an empty array and frees whatever it ends with.
 */
#include "main/raster/dynArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Writes 0, 1, 2, ... into the array's bytes.
void fillCounting(const SDynArray& a) {
  // Byte i gets i truncated to uint8_t, so a 40-byte array reads 0 to 39; any shift, truncation or
  // overwrite of kept data then breaks the run that keepsCounting checks.
  auto* p = static_cast<uint8_t*>(a.ptr);
  for (int64_t i = 0; i < DynArrayByteSize(a); ++i)
    p[i] = uint8_t(i);
}

// True when the first n bytes of the array still count 0, 1, 2, ...
bool keepsCounting(const SDynArray& a, int64_t n) {
  const auto* p = static_cast<const uint8_t*>(a.ptr);
  for (int64_t i = 0; i < n; ++i) {
    if (p[i] != uint8_t(i)) return false;
  }
  return true;
}

// An array owned for the length of one test.
struct DynArrayFixture : ::testing::Test {
  // Each fixture test starts from an initialised empty array, and TearDown frees whatever the test
  // leaves in it, including arrays emptied by a failed call.
  SDynArray a;
  void SetUp() override { DynArrayInit(a); }
  void TearDown() override { DynArrayFree(a); }
};

}  // namespace

TEST(TryGetMem, GivesUsableBlocksAndRefusesAbsurdSizes) {
  void* p = nullptr;
  // TryGetMem reports success and hands back the block through its reference argument; the
  // 100-byte memset shows the whole block is writable.
  ASSERT_TRUE(TryGetMem(p, 100));
  std::memset(p, 0xAB, 100);
  FreeMem(p);

  // Zero bytes still give a block the caller may free.
  ASSERT_TRUE(TryGetMem(p, 0));
  EXPECT_NE(p, nullptr);
  FreeMem(p);

  // Each oversized request, from one byte past kTryGetMemLimit up to UINT64_MAX, must fail and
  // also clear p; p first points at a live local so a failure that left it alone would show.
  for (uint64_t size : {kTryGetMemLimit + 1, uint64_t(1) << 62, UINT64_MAX}) {
    int dummy;
    p = &dummy;
    EXPECT_FALSE(TryGetMem(p, size)) << size;
    EXPECT_EQ(p, nullptr) << size;
  }
}

TEST_F(DynArrayFixture, AllocKeepsContentsForTheSameShapeAndDropsThemForANewElementSize) {
  // size is the element size in bytes and num the element count, so 4 x 10 gives DynArrayByteSize
  // 40.
  ASSERT_TRUE(DynArrayAlloc(a, 4, 10));
  EXPECT_EQ(a.num, 10);
  EXPECT_EQ(a.size, 4);
  EXPECT_EQ(DynArrayByteSize(a), 40);
  fillCounting(a);
  void* const first = a.ptr;

  // Asking again for the same shape returns the same block with the counting bytes intact, so no
  // reallocation happens.
  ASSERT_TRUE(DynArrayAlloc(a, 4, 10));
  EXPECT_EQ(a.ptr, first);
  EXPECT_TRUE(keepsCounting(a, 40));

  // Same element size, more elements: the common bytes survive the realloc.
  ASSERT_TRUE(DynArrayAlloc(a, 4, 30));
  EXPECT_EQ(a.num, 30);
  EXPECT_TRUE(keepsCounting(a, 40));

  // A new element size gives 8 x 10 = 80 bytes; only the length of the new block is checked, by
  // writing all of it.
  ASSERT_TRUE(DynArrayAlloc(a, 8, 10));
  EXPECT_EQ(a.num, 10);
  EXPECT_EQ(a.size, 8);
  EXPECT_EQ(DynArrayByteSize(a), 80);
  std::memset(a.ptr, 0, 80);  // the whole new block is addressable
}

TEST_F(DynArrayFixture, AllocRefusesBadRequestsWithoutTouchingTheArray) {
  ASSERT_TRUE(DynArrayAlloc(a, 4, 10));
  fillCounting(a);
  void* const block = a.ptr;
  struct Case {
    int32_t size, num;
  };
  // Negative counts, and byte sizes beyond what TryGetMem accepts (2^62, 2^41).
  for (Case c : {Case{-4, 10}, Case{4, -1}, Case{INT32_MAX, INT32_MAX}, Case{1 << 20, 1 << 21}}) {
    // Every refusal must leave the pointer, both counters and all 40 counting bytes as they were
    // before the call.
    EXPECT_FALSE(DynArrayAlloc(a, c.size, c.num)) << c.size << " x " << c.num;
    EXPECT_EQ(a.ptr, block);
    EXPECT_EQ(a.num, 10);
    EXPECT_EQ(a.size, 4);
    EXPECT_TRUE(keepsCounting(a, 40));
  }
}

TEST_F(DynArrayFixture, AllocOfNothingLeavesAnEmptyArray) {
  ASSERT_TRUE(DynArrayAlloc(a, 4, 10));
  // A zero count or zero element size returns false and, unlike the refusals above, leaves the
  // array empty with num 0 instead of keeping the old block.
  EXPECT_FALSE(DynArrayAlloc(a, 4, 0));
  EXPECT_FALSE(DynArrayIsValid(a));
  EXPECT_EQ(a.num, 0);
  EXPECT_FALSE(DynArrayAlloc(a, 0, 5));
  EXPECT_FALSE(DynArrayIsValid(a));
  EXPECT_EQ(a.num, 0);
}

TEST_F(DynArrayFixture, ResizeKeepsTheCommonBytes) {
  ASSERT_TRUE(DynArrayResize(a, 4, 10));  // an empty array is allocated
  fillCounting(a);

  // Shrinking from 10 to 5 elements keeps the first 20 bytes.
  ASSERT_TRUE(DynArrayResize(a, 4, 5));
  EXPECT_EQ(a.num, 5);
  EXPECT_EQ(DynArrayByteSize(a), 20);
  EXPECT_TRUE(keepsCounting(a, 20));

  // Growing back to 10 checks only 20 bytes, since the shrink kept no more than that.
  ASSERT_TRUE(DynArrayResize(a, 4, 10));
  EXPECT_EQ(a.num, 10);
  EXPECT_TRUE(keepsCounting(a, 20));

  void* const block = a.ptr;
  // Resizing to the shape it already has keeps the same block.
  ASSERT_TRUE(DynArrayResize(a, 4, 10));
  EXPECT_EQ(a.ptr, block);

  // A new element size copies min(40, 16) bytes.
  ASSERT_TRUE(DynArrayResize(a, 2, 8));
  EXPECT_EQ(a.size, 2);
  EXPECT_EQ(a.num, 8);
  EXPECT_TRUE(keepsCounting(a, 16));
}

TEST_F(DynArrayFixture, FailedResizeLeavesTheOldArray) {
  ASSERT_TRUE(DynArrayAlloc(a, 4, 10));
  fillCounting(a);
  void* const block = a.ptr;
  // Here a 2^41-byte request, a negative count and, unlike DynArrayAlloc, a zero count all fail
  // and keep the old array.
  EXPECT_FALSE(DynArrayResize(a, 1 << 20, 1 << 21));
  EXPECT_FALSE(DynArrayResize(a, 4, -3));
  EXPECT_FALSE(DynArrayResize(a, 4, 0));
  EXPECT_EQ(a.ptr, block);
  EXPECT_EQ(a.num, 10);
  EXPECT_EQ(a.size, 4);
  EXPECT_TRUE(keepsCounting(a, 40));
}

TEST_F(DynArrayFixture, AssignCopiesOrMovesCountersAsTheSourceAllows) {
  SDynArray src;
  DynArrayInit(src);
  ASSERT_TRUE(DynArrayAlloc(src, 2, 6));
  fillCounting(src);

  // A filled source is deep-copied: the target gets its own block with the source's counters and
  // bytes.
  ASSERT_TRUE(DynArrayAssign(a, src));
  EXPECT_NE(a.ptr, src.ptr);
  EXPECT_EQ(a.num, 6);
  EXPECT_EQ(a.size, 2);
  EXPECT_TRUE(keepsCounting(a, 12));
  // Freeing the source afterwards leaves the copy readable, as the later keepsCounting checks
  // show.
  DynArrayFree(src);

  // An empty source onto a filled array: refused, the array kept.
  SDynArray empty{3, nullptr, 4};
  void* const block = a.ptr;
  EXPECT_FALSE(DynArrayAssign(a, empty));
  EXPECT_EQ(a.ptr, block);
  EXPECT_EQ(a.num, 6);
  EXPECT_TRUE(keepsCounting(a, 12));
  // The refused source keeps its counters too.
  EXPECT_EQ(empty.num, 3);

  // An empty source onto an empty array: the counters move across.
  SDynArray target;
  DynArrayInit(target);
  EXPECT_TRUE(DynArrayAssign(target, empty));
  EXPECT_EQ(target.num, 3);
  EXPECT_EQ(target.size, 4);
  EXPECT_EQ(target.ptr, nullptr);
  // When the move succeeds, the source's counters are zeroed, so only the target holds them.
  EXPECT_EQ(empty.num, 0);
  EXPECT_EQ(empty.size, 0);
}

TEST_F(DynArrayFixture, FillFreeAndDetach) {
  // Filling an array that has no block fails.
  EXPECT_FALSE(DynArrayFill(a, 7));
  ASSERT_TRUE(DynArrayAlloc(a, 3, 5));
  // The byte goes into all 3 x 5 = 15 bytes, with an element size that is not a power of two.
  ASSERT_TRUE(DynArrayFill(a, 0x5A));
  const auto* p = static_cast<const uint8_t*>(a.ptr);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(p[i], 0x5A) << i;

  // DynArrayDetach hands the block to the caller and leaves the array empty, so the caller must
  // release it with FreeMem.
  void* const block = DynArrayDetach(a);
  EXPECT_EQ(block, p);
  EXPECT_FALSE(DynArrayIsValid(a));
  EXPECT_EQ(a.num, 0);
  EXPECT_EQ(a.size, 0);
  DynArrayFree(a);  // nothing left to free: the block is the caller's now
  FreeMem(block);
}

TEST(DynArray2D, AllocKeepsMemoryOnlyForTheSameGrid) {
  SDynArray2D g;
  DynArray2DInit(g);
  // Element size 4, width 3, height 2: num is 3 x 2 = 6 and the byte size is 6 x 4 = 24.
  ASSERT_TRUE(DynArray2DAlloc(g, 4, 3, 2));
  EXPECT_EQ(g.size.x, 3);
  EXPECT_EQ(g.size.y, 2);
  EXPECT_EQ(g.num, 6);
  EXPECT_EQ(DynArray2DByteSize(g), 24);
  ASSERT_TRUE(DynArray2DFillByte(g, 0x11));
  void* const block = g.ptr;

  // The same grid again keeps the block, and byte 23, the last one, still holds the fill.
  ASSERT_TRUE(DynArray2DAlloc(g, 4, 3, 2));
  EXPECT_EQ(g.ptr, block);
  EXPECT_EQ(static_cast<uint8_t*>(g.ptr)[23], 0x11);

  // Same element count, other shape: reshaped.
  ASSERT_TRUE(DynArray2DAlloc(g, 4, 2, 3));
  EXPECT_EQ(g.size.x, 2);
  EXPECT_EQ(g.size.y, 3);
  EXPECT_EQ(g.num, 6);

  // Refused: negative sides, a count past 32 bits, a byte size past any
  // allocator (2^20 * 2^30 bytes). The grid stays as it was.
  struct Case {
    int32_t elmsz, w, h;
  };
  for (Case c : {Case{4, -1, 2}, Case{4, 2, -1}, Case{1, 65536, 65536},
                 Case{1 << 20, 1 << 15, 1 << 15}, Case{-4, 2, 2}}) {
    EXPECT_FALSE(DynArray2DAlloc(g, c.elmsz, c.w, c.h)) << c.elmsz << " " << c.w << " " << c.h;
    // Each refusal leaves the grid assigned with 6 elements of 4 bytes.
    EXPECT_TRUE(DynArray2DAssigned(g));
    EXPECT_EQ(g.num, 6);
    EXPECT_EQ(g.elmsz, 4);
  }

  // Once freed, the grid is unassigned and both fills refuse to run.
  DynArray2DFree(g);
  EXPECT_FALSE(DynArray2DAssigned(g));
  EXPECT_EQ(g.num, 0);
  EXPECT_FALSE(DynArray2DFillByte(g, 0));
  const uint32_t e = 1;
  EXPECT_FALSE(DynArray2DFill(g, &e));
}

TEST(DynArray2D, FillRepeatsTheElementOverTheWholeGrid) {
  struct Case {
    int32_t elmsz, w, h;
  };
  // The cases use element sizes 1, 3, 4, 5 and 12 over several shapes. The element bytes 0xC0,
  // 0xC1, ... differ by position, so a fill that started an element at the wrong offset would fail
  // the memcmp.
  for (Case c : {Case{1, 1, 1}, Case{3, 7, 1}, Case{4, 5, 3}, Case{12, 1, 9}, Case{5, 13, 11}}) {
    SDynArray2D g;
    DynArray2DInit(g);
    ASSERT_TRUE(DynArray2DAlloc(g, c.elmsz, c.w, c.h));
    std::vector<uint8_t> element(size_t(c.elmsz));
    for (size_t i = 0; i < element.size(); ++i)
      element[i] = uint8_t(0xC0 + i);
    ASSERT_TRUE(DynArray2DFill(g, element.data()));
    const auto* p = static_cast<const uint8_t*>(g.ptr);
    for (int32_t i = 0; i < g.num; ++i) {
      ASSERT_EQ(std::memcmp(p + size_t(i) * size_t(c.elmsz), element.data(), element.size()), 0)
          << "element " << i << " of " << c.elmsz << "x" << c.w << "x" << c.h;
    }
    DynArray2DFree(g);
  }
}

TEST(DynPos, PointListsAllocateEightBytesPerPoint) {
  SDynPos pos;
  DynPosInit(pos);
  EXPECT_FALSE(DynPosIsValid(pos));
  // Point lists keep the DynArrayAlloc rules: the same count keeps the block, a larger count keeps
  // existing points, and a negative count is refused with num unchanged.
  ASSERT_TRUE(DynPosAlloc(pos, 5));
  EXPECT_EQ(pos.num, 5);
  pos.ptr[4] = TPoint{-1, 7};
  TPoint* const block = pos.ptr;
  ASSERT_TRUE(DynPosAlloc(pos, 5));
  EXPECT_EQ(pos.ptr, block);
  EXPECT_EQ(pos.ptr[4].y, 7);
  ASSERT_TRUE(DynPosAlloc(pos, 9));
  EXPECT_EQ(pos.ptr[4].x, -1);
  EXPECT_FALSE(DynPosAlloc(pos, -1));
  EXPECT_EQ(pos.num, 9);
  DynPosFree(pos);
  EXPECT_FALSE(DynPosIsValid(pos));
  EXPECT_EQ(pos.num, 0);

  SDynFPos fpos;
  DynFPosInit(fpos);
  // The float point list keeps the same rules.
  ASSERT_TRUE(DynFPosAlloc(fpos, 3));
  fpos.ptr[2] = sFPos{0.5f, -2.0f};
  ASSERT_TRUE(DynFPosAlloc(fpos, 4));
  EXPECT_EQ(fpos.ptr[2].y, -2.0f);
  EXPECT_FALSE(DynFPosAlloc(fpos, -8));
  EXPECT_EQ(fpos.num, 4);
  DynFPosFree(fpos);
  EXPECT_FALSE(DynFPosIsValid(fpos));
}

TEST(CDynStack, OverflowDropsTheItemAndStaysSetUntilReset) {
  // Two slots of sizeof(int32_t) bytes each; each test calls resetStack before its first push.
  CDynStack s(sizeof(int32_t), 2);
  ASSERT_TRUE(s.isOk());
  ASSERT_TRUE(s.resetStack());
  EXPECT_TRUE(s.isEmpty());
  const int32_t items[] = {11, 22, 33};
  EXPECT_TRUE(s.push(&items[0]));
  EXPECT_TRUE(s.push(&items[1]));
  EXPECT_TRUE(s.isFull());
  // A third push into the full stack is refused, the item is not stored, and the overflow flag is
  // set.
  EXPECT_FALSE(s.push(&items[2]));
  EXPECT_TRUE(s.chkOverflow());
  EXPECT_EQ(s.getCount(), 2);

  int32_t out = 0;
  // unshift takes from the front, giving the oldest item 11, while pop takes from the back.
  ASSERT_TRUE(s.unshift(&out));
  EXPECT_EQ(out, 11);
  EXPECT_TRUE(s.chkOverflow());  // taking items out does not clear it
  ASSERT_TRUE(s.pop(&out));
  EXPECT_EQ(out, 22);
  // With the stack empty, both calls fail and leave out untouched, so it still holds 22.
  EXPECT_FALSE(s.pop(&out));
  EXPECT_FALSE(s.unshift(&out));
  EXPECT_EQ(out, 22);

  // Only resetStack clears the overflow flag and the count.
  EXPECT_TRUE(s.resetStack());
  EXPECT_FALSE(s.chkOverflow());
  EXPECT_EQ(s.getCount(), 0);
}

TEST(CDynStack, UnshiftAndPopTakeFromOppositeEnds) {
  struct Item {
    int32_t x, y;
    uint8_t tag;
  };
  // Trace with capacity 4: push 1, 2, 3; unshift takes 1; pushing 4 gives 2, 3, 4; pop takes 4,
  // unshift takes 2 and pop takes 3, leaving the stack empty. The y and tag checks show the whole
  // item is copied.
  CDynStack s(sizeof(Item), 4);
  ASSERT_TRUE(s.resetStack());
  for (int32_t i = 1; i <= 3; ++i) {
    const Item it{i, -i, uint8_t(i)};
    ASSERT_TRUE(s.push(&it));
  }
  Item out{};
  ASSERT_TRUE(s.unshift(&out));
  EXPECT_EQ(out.x, 1);
  const Item four{4, -4, 4};
  ASSERT_TRUE(s.push(&four));
  ASSERT_TRUE(s.pop(&out));
  EXPECT_EQ(out.x, 4);
  ASSERT_TRUE(s.unshift(&out));
  EXPECT_EQ(out.x, 2);
  EXPECT_EQ(out.y, -2);
  ASSERT_TRUE(s.pop(&out));
  EXPECT_EQ(out.tag, 3);
  EXPECT_TRUE(s.isEmpty());
}

TEST(CDynStack, WithoutStorageNothingIsAccepted) {
  // 2^20-byte slots, 2^21 of them: 2^41 bytes are refused up front.
  CDynStack s(1 << 20, 1 << 21);
  EXPECT_FALSE(s.isOk());
  EXPECT_FALSE(s.resetStack());
  const uint8_t item[4] = {};
  EXPECT_FALSE(s.push(item));
  // A push with no storage still counts as an overflow.
  EXPECT_TRUE(s.chkOverflow());
  EXPECT_EQ(s.getCount(), 0);
}
