#include "main/raster/MemoryPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "main/system/vmem.h"

namespace {

uint8_t* asBytes(void* p) {
  return static_cast<uint8_t*>(p);
}

}  // namespace

TEST(TMemoryPool, CommitsUnitsInOrderUntilTheRangeIsUsedUp) {
  const size_t page = VmemPageSize();
  const size_t unit = 2 * page;
  // 5 pages round up to 5 pages: two whole units and a page left unused.
  TMemoryPool pool(5 * page, unit);
  uint8_t* const a = asBytes(pool.CommitBlock());
  ASSERT_NE(a, nullptr);
  uint8_t* const b = asBytes(pool.CommitBlock());
  ASSERT_EQ(b, a + unit);
  std::memset(a, 0x11, unit);
  std::memset(b, 0x22, unit);
  EXPECT_EQ(pool.GetCommitSize(), 2 * unit);
  EXPECT_EQ(pool.CommitBlock(), nullptr);
  EXPECT_EQ(pool.GetCommitSize(), 2 * unit);

  // The reserving form opens a new range when the current one is used up.
  uint8_t* const c = asBytes(pool.CommitBlock(4 * page));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c < a || c >= a + 5 * page);
  std::memset(c, 0x33, unit);
  EXPECT_EQ(pool.GetCommitSize(), 3 * unit);
  EXPECT_EQ(a[unit - 1], 0x11);
  EXPECT_EQ(b[0], 0x22);
}

TEST(TMemoryPool, GivenBackBlocksAreReusedOldestFirstWithTheirContents) {
  const size_t page = VmemPageSize();
  TMemoryPool pool(8 * page, page);
  std::vector<void*> blocks;
  for (int i = 0; i < 4; ++i) {
    blocks.push_back(pool.CommitBlock());
    ASSERT_NE(blocks.back(), nullptr);
    std::memset(blocks.back(), 0x40 + i, page);
  }
  EXPECT_TRUE(pool.DecommitBlock(blocks[2]));
  EXPECT_TRUE(pool.DecommitBlock(blocks[0]));
  EXPECT_FALSE(pool.DecommitBlock(blocks[0]));               // already given back
  EXPECT_FALSE(pool.DecommitBlock(asBytes(blocks[1]) + 8));  // not a block's start
  EXPECT_FALSE(pool.DecommitBlock(nullptr));
  EXPECT_EQ(pool.GetCommitSize(), 4 * page);  // given back, still committed

  void* const first = pool.CommitBlock();
  void* const second = pool.CommitBlock();
  EXPECT_EQ(first, blocks[2]);
  EXPECT_EQ(second, blocks[0]);
  EXPECT_EQ(asBytes(first)[page - 1], 0x42);  // the pool does not clear a reused block
  EXPECT_EQ(pool.GetCommitSize(), 4 * page);

  // A reused block is a committed block again and can be given back again.
  EXPECT_TRUE(pool.DecommitBlock(first));
  EXPECT_EQ(pool.CommitBlock(), first);
  // Fresh units continue after the last one handed out.
  EXPECT_EQ(pool.CommitBlock(), asBytes(blocks[3]) + page);
}

TEST(TMemoryPool, UnitsSmallerThanAPageShareTheirPages) {
  const size_t page = VmemPageSize();
  const size_t unit = 1000;  // not a divisor of the page: blocks straddle page edges
  TMemoryPool pool(3 * page, unit);
  const size_t count = 3 * page / unit;
  std::vector<uint8_t*> blocks;
  for (size_t i = 0; i < count; ++i) {
    blocks.push_back(asBytes(pool.CommitBlock()));
    ASSERT_NE(blocks.back(), nullptr) << i;
    if (i > 0) {
      ASSERT_EQ(blocks[i], blocks[i - 1] + unit);
    }
    std::memset(blocks[i], int(i), unit);
  }
  EXPECT_EQ(pool.CommitBlock(), nullptr);
  for (size_t i = 0; i < count; ++i) {
    ASSERT_EQ(blocks[i][0], uint8_t(i));
    ASSERT_EQ(blocks[i][unit - 1], uint8_t(i));
  }
  EXPECT_EQ(pool.GetCommitSize(), count * unit);
}

TEST(TMemoryPool, ManyBlocksSpreadOverSeveralCommittedLists) {
  const size_t unit = 64;
  const size_t count = 2500;  // three inner lists of up to 1024
  TMemoryPool pool(count * unit, unit);
  std::vector<void*> blocks;
  for (size_t i = 0; i < count; ++i) {
    blocks.push_back(pool.CommitBlock());
    ASSERT_NE(blocks.back(), nullptr) << i;
  }
  EXPECT_TRUE(pool.DecommitBlock(blocks[2400]));
  EXPECT_TRUE(pool.DecommitBlock(blocks[5]));
  EXPECT_TRUE(pool.DecommitBlock(blocks[1500]));
  EXPECT_EQ(pool.GetCommitSize(), count * unit);
  EXPECT_EQ(pool.CommitBlock(), blocks[2400]);
  EXPECT_TRUE(pool.DecommitBlock(blocks[2400]));
}

TEST(TMemoryPool, ReleaseForgetsEveryBlock) {
  const size_t page = VmemPageSize();
  TMemoryPool pool(4 * page, page);
  void* const a = pool.CommitBlock();
  void* const b = pool.CommitBlock();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(pool.DecommitBlock(b));
  EXPECT_TRUE(pool.ReleaseAllBlock());
  // Neither the given-back block nor the rest of the released range may be
  // handed out again.
  EXPECT_EQ(pool.CommitBlock(), nullptr);
  EXPECT_FALSE(pool.DecommitBlock(a));
  EXPECT_EQ(pool.GetCommitSize(), 0u);
  // A new range brings the pool back into service.
  void* const c = pool.CommitBlock(2 * page);
  ASSERT_NE(c, nullptr);
  std::memset(c, 1, page);
  EXPECT_TRUE(pool.ReleaseAllBlock());
  EXPECT_TRUE(pool.ReleaseAllBlock());  // nothing left: trivially all released
}

TEST(TMemoryPool, FailuresGiveNothing) {
  // No unit: nothing to commit, even with a range.
  TMemoryPool bare;
  EXPECT_EQ(bare.CommitBlock(), nullptr);
  EXPECT_NE(bare.ReserveMemory(VmemPageSize()), nullptr);
  EXPECT_EQ(bare.CommitBlock(), nullptr);
  EXPECT_EQ(bare.CommitBlock(VmemPageSize()), nullptr);
  EXPECT_EQ(bare.GetCommitSize(), 0u);

  // Address space that cannot exist, and a size that cannot be rounded up.
  for (size_t size : {SIZE_MAX / 2, SIZE_MAX}) {
    TMemoryPool pool(size, 4096);
    EXPECT_EQ(pool.CommitBlock(), nullptr) << size;
    EXPECT_EQ(pool.ReserveMemory(size), nullptr) << size;
    EXPECT_EQ(pool.CommitBlock(size), nullptr) << size;
    EXPECT_EQ(pool.GetCommitSize(), 0u);
  }

  // A range smaller than one unit holds no block.
  TMemoryPool small(VmemPageSize(), 2 * VmemPageSize());
  EXPECT_EQ(small.CommitBlock(), nullptr);
  EXPECT_EQ(small.CommitBlock(VmemPageSize()), nullptr);
}
