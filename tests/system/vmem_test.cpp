#include "main/system/vmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(Vmem, PageSizeAndGranularity) {
  const size_t page = VmemPageSize();
  EXPECT_GE(page, 4096u);
  EXPECT_EQ(page & (page - 1), 0u);
  EXPECT_EQ(VmemAllocationGranularity() % page, 0u);
}

TEST(Vmem, CommitDecommitAndRelease) {
  const size_t page = VmemPageSize();
  auto* base = static_cast<uint8_t*>(VmemReserve(4 * page));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % VmemAllocationGranularity(), 0u);

  // 20 bytes across the edge of pages 1 and 2 commit both pages whole.
  ASSERT_TRUE(VmemCommit(base + 2 * page - 10, 20));
  std::memset(base + page, 0x7E, 2 * page);
  EXPECT_EQ(base[page], 0x7E);
  EXPECT_EQ(base[3 * page - 1], 0x7E);

  // Committing again keeps the contents.
  ASSERT_TRUE(VmemCommit(base + page, page));
  EXPECT_EQ(base[page + 5], 0x7E);

  // Decommitted pages come back zeroed.
  ASSERT_TRUE(VmemDecommit(base + page, page));
  ASSERT_TRUE(VmemCommit(base + page, page));
  EXPECT_EQ(base[page + 5], 0);
  EXPECT_EQ(base[2 * page], 0x7E);  // the neighbour page was not touched

  EXPECT_TRUE(VmemRelease(base, 4 * page));
}

TEST(Vmem, FailuresAreReported) {
  EXPECT_EQ(VmemReserve(0), nullptr);
  EXPECT_EQ(VmemReserve(SIZE_MAX / 2), nullptr);
  EXPECT_EQ(VmemReserve(SIZE_MAX), nullptr);

  const size_t page = VmemPageSize();
  auto* base = static_cast<uint8_t*>(VmemReserve(page));
  ASSERT_NE(base, nullptr);
  EXPECT_FALSE(VmemCommit(nullptr, page));
  EXPECT_FALSE(VmemCommit(base, 0));
  EXPECT_FALSE(VmemCommit(base, SIZE_MAX));  // the span wraps the address space
  EXPECT_FALSE(VmemDecommit(base, 0));
  EXPECT_FALSE(VmemRelease(base + 1, page));  // not a range's start
  EXPECT_FALSE(VmemRelease(nullptr, page));
  EXPECT_TRUE(VmemRelease(base, page));
}

// Prefaulting keeps what the pages hold, written or never touched; it wants
// a page-aligned start and a size.
TEST(Vmem, PrefaultKeepsTheContents) {
  const size_t page = VmemPageSize();
  auto* base = static_cast<uint8_t*>(VmemReserve(4 * page));
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(VmemCommit(base, 4 * page));
  std::memset(base + page, 0x5A, page);
  (void)VmemPrefault(base, 4 * page);  // false only where the system cannot
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(base[page], 0x5A);
  EXPECT_EQ(base[2 * page - 1], 0x5A);
  EXPECT_EQ(base[4 * page - 1], 0);
  base[3 * page] = 1;
  EXPECT_EQ(base[3 * page], 1);
  EXPECT_FALSE(VmemPrefault(base + 1, page));
  EXPECT_FALSE(VmemPrefault(base, 0));
  EXPECT_FALSE(VmemPrefault(nullptr, page));
  EXPECT_TRUE(VmemRelease(base, 4 * page));
}

TEST(VmemDeathTest, ReservedPagesAreNotAccessibleUntilCommitted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const size_t page = VmemPageSize();
  auto* base = static_cast<volatile uint8_t*>(VmemReserve(2 * page));
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(VmemCommit(const_cast<uint8_t*>(base), page));
  base[0] = 1;
  EXPECT_DEATH(base[page] = 1, "");
  EXPECT_TRUE(VmemRelease(const_cast<uint8_t*>(base), 2 * page));
}
