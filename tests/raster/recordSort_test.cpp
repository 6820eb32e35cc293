#include "main/raster/recordSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <vector>

namespace {

struct Rec {
  int32_t key;
  char tag;
};

int32_t CompareRecKeys(const void* a, const void* b) {
  const int32_t ka = static_cast<const Rec*>(a)->key;
  const int32_t kb = static_cast<const Rec*>(b)->key;
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

std::string Tags(const std::vector<Rec>& recs) {
  std::string s;
  for (const Rec& r : recs)
    s += r.tag;
  return s;
}

TEST(RecordSort, EightRecordsUseTheSelectionStepOnly) {
  // Each pass moves the first of the greatest records to the end.
  std::vector<Rec> recs{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'},
                        {2, 'e'}, {0, 'f'}, {1, 'g'}, {2, 'h'}};
  QuickSortRecords(recs.data(), 8, sizeof(Rec), CompareRecKeys);
  EXPECT_EQ(Tags(recs), "fbdgecha");
}

TEST(RecordSort, NineRecordsArePartitionedFirst) {
  // The middle record e is the pivot. Partitioning leaves f b c i | e | a g h d;
  // the left part is put aside, the right part sorted to g h d a, then the left
  // to b i f c, each by the selection step.
  std::vector<Rec> recs{{3, 'a'}, {1, 'b'}, {2, 'c'}, {3, 'd'}, {2, 'e'},
                        {1, 'f'}, {2, 'g'}, {3, 'h'}, {1, 'i'}};
  QuickSortRecords(recs.data(), 9, sizeof(Rec), CompareRecKeys);
  EXPECT_EQ(Tags(recs), "bifceghda");
}

TEST(RecordSort, NothingForFewRecordsOrZeroWidth) {
  std::vector<Rec> recs{{2, 'a'}, {1, 'b'}};
  QuickSortRecords(recs.data(), 1, sizeof(Rec), CompareRecKeys);
  QuickSortRecords(recs.data(), 2, 0, CompareRecKeys);
  QuickSortRecords(recs.data(), -5, sizeof(Rec), CompareRecKeys);
  EXPECT_EQ(Tags(recs), "ab");
}

TEST(RecordSort, CapturingComparatorAndOddWidths) {
  // Three-byte records compared on their middle byte, descending.
  std::vector<uint8_t> bytes;
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    bytes.push_back(static_cast<uint8_t>(i));
    bytes.push_back(static_cast<uint8_t>(rng()));
    bytes.push_back(0xAB);
  }
  int calls = 0;
  QuickSortRecords(bytes.data(), 200, 3, [&calls](const void* a, const void* b) -> int32_t {
    ++calls;
    return int32_t{static_cast<const uint8_t*>(b)[1]} - static_cast<const uint8_t*>(a)[1];
  });
  EXPECT_GT(calls, 0);
  for (int i = 1; i < 200; ++i)
    ASSERT_GE(bytes[(i - 1) * 3 + 1], bytes[i * 3 + 1]);
  std::vector<bool> seen(200);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(bytes[i * 3 + 2], 0xAB);  // records moved whole
    seen[bytes[i * 3]] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 200);
}

int32_t CompareInts(void*, const void* a, const void* b) {
  const int32_t x = *static_cast<const int32_t*>(a);
  const int32_t y = *static_cast<const int32_t*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Putting the larger part aside and continuing with the smaller bounds the
// pending stack by log2(n / 9) + 1, whatever the input.
TEST(RecordSort, PendingStackStaysWithinLog2) {
  constexpr int32_t n = 100000;
  const int32_t bound = std::bit_width(static_cast<uint32_t>(n / 9)) - 1 + 1;  // 14
  std::mt19937 rng(12345);
  std::vector<std::vector<int32_t>> inputs(6, std::vector<int32_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    inputs[0][i] = i;                                   // sorted
    inputs[1][i] = n - i;                               // reversed
    inputs[2][i] = 42;                                  // all equal
    inputs[3][i] = static_cast<int32_t>(rng() % 1000);  // many ties
    inputs[4][i] = i < n / 2 ? i : n - i;               // organ pipe
    inputs[5][i] = static_cast<int32_t>(rng());         // random
  }
  for (auto& v : inputs) {
    std::vector<int32_t> expect = v;
    std::sort(expect.begin(), expect.end());
    const int32_t deepest = detail::SortRecords(v.data(), n, sizeof(int32_t), CompareInts, nullptr,
                                                detail::kSortStackCapacity);
    EXPECT_LE(deepest, bound);
    EXPECT_EQ(v, expect);
  }
}

// Should the pending stack ever fill, the part is sorted on the spot, never
// dropped or written past the stack.
TEST(RecordSort, AFullStackStillSorts) {
  std::mt19937 rng(99);
  for (int32_t capacity : {0, 1, 2}) {
    std::vector<int32_t> v(2000);
    for (auto& x : v)
      x = static_cast<int32_t>(rng() % 500);
    std::vector<int32_t> expect = v;
    std::sort(expect.begin(), expect.end());
    const int32_t deepest = detail::SortRecords(v.data(), static_cast<int32_t>(v.size()),
                                                sizeof(int32_t), CompareInts, nullptr, capacity);
    EXPECT_LE(deepest, capacity);
    EXPECT_EQ(v, expect) << capacity;
  }
}

}  // namespace
