#include "main/raster/recordSort.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace {

struct RecordSorter {
  ptrdiff_t width;
  detail::RecordCompareWithContext compare;
  void* context;

  int32_t Compare(const uint8_t* a, const uint8_t* b) const { return compare(context, a, b); }

  void Swap(uint8_t* a, uint8_t* b) const {
    if (a != b) std::swap_ranges(a, a + width, b);
  }

  // Moves the greatest record to the end and shrinks the segment; of equal
  // greatest records the first found goes to the end.
  void SelectionSort(uint8_t* lo, uint8_t* hi) const {
    while (hi > lo) {
      uint8_t* greatest = lo;
      for (uint8_t* p = lo + width; p <= hi; p += width) {
        if (Compare(p, greatest) > 0) greatest = p;
      }
      Swap(greatest, hi);
      hi -= width;
    }
  }
};

}  // namespace

namespace detail {

// Segments of up to 8 records are finished by selection; longer ones are
// partitioned around their middle record, the larger part is put aside on the
// stack and the smaller part is continued. The continued segment is then at
// most half of the one it came from, so while k segments are pending the
// current one holds at most count / 2^k records; a segment is only split (and
// a part pushed) when it holds 9 or more, so k is at most log2(count / 9) + 1,
// at most 28 for a 32-bit count. The stack of 30 therefore cannot fill; should
// it ever, the part is sorted on the spot instead of being dropped.
int32_t SortRecords(void* base, int32_t count, int32_t width, RecordCompareWithContext compare,
                    void* context, int32_t stackCapacity) {
  if (count < 2 || width <= 0) return 0;
  const RecordSorter sorter{width, compare, context};
  const ptrdiff_t w = width;
  const int32_t capacity = std::clamp(stackCapacity, 0, kSortStackCapacity);
  std::array<std::pair<uint8_t*, uint8_t*>, kSortStackCapacity> pending;
  int32_t depth = 0;
  int32_t deepest = 0;
  const auto push = [&](uint8_t* lo, uint8_t* hi) {
    if (depth < capacity) {
      pending[static_cast<size_t>(depth++)] = {lo, hi};
      deepest = std::max(deepest, depth);
    } else {
      sorter.SelectionSort(lo, hi);
    }
  };

  uint8_t* lo = static_cast<uint8_t*>(base);
  uint8_t* hi = lo + (count - 1) * w;
  for (;;) {
    const ptrdiff_t n = (hi - lo) / w + 1;
    if (n <= 8) {
      sorter.SelectionSort(lo, hi);
    } else {
      sorter.Swap(lo + (n / 2) * w, lo);  // the pivot waits at lo
      uint8_t* up = lo;
      uint8_t* down = hi + w;
      for (;;) {
        do {
          up += w;
        } while (up <= hi && sorter.Compare(up, lo) <= 0);
        do {
          down -= w;
        } while (down > lo && sorter.Compare(down, lo) >= 0);
        if (down < up) break;
        sorter.Swap(up, down);
      }
      sorter.Swap(lo, down);
      // Left part lo .. down - w, right part up .. hi; records equal to the
      // pivot may lie between them and are finished.
      const bool leftHasTwo = lo + w < down;
      const bool rightHasTwo = up < hi;
      if (down - lo >= hi + w - up) {
        if (leftHasTwo) push(lo, down - w);
        if (rightHasTwo) {
          lo = up;
          continue;
        }
      } else {
        if (rightHasTwo) push(up, hi);
        if (leftHasTwo) {
          hi = down - w;
          continue;
        }
      }
    }
    if (depth == 0) return deepest;
    --depth;
    lo = pending[static_cast<size_t>(depth)].first;
    hi = pending[static_cast<size_t>(depth)].second;
  }
}

}  // namespace detail

void QuickSortRecords(void* base, int32_t count, int32_t width, fptrCompareRecords compare) {
  detail::SortRecords(
      base, count, width,
      [](void* context, const void* a, const void* b) -> int32_t {
        return (*static_cast<fptrCompareRecords*>(context))(a, b);
      },
      &compare, detail::kSortStackCapacity);
}
