// Sorting fixed-width records in place.
#pragma once

#include <cstdint>
#include <type_traits>

// Negative, zero or positive as a sorts before, with, or after b.
using fptrCompareRecords = int32_t (*)(const void* a, const void* b);

namespace detail {
using RecordCompareWithContext = int32_t (*)(void* context, const void* a, const void* b);
inline constexpr int32_t kSortStackCapacity = 30;
// The sort itself; stackCapacity (at most kSortStackCapacity) exists for
// tests. Returns the deepest use of the pending-segment stack.
int32_t SortRecords(void* base, int32_t count, int32_t width, RecordCompareWithContext compare,
                    void* context, int32_t stackCapacity);
}  // namespace detail

// Sorts count records of width bytes in place, ascending. Not stable: where
// equal records end up follows from the algorithm and is kept exactly.
void QuickSortRecords(void* base, int32_t count, int32_t width, fptrCompareRecords compare);
template <class Compare>
requires std::is_invocable_r_v<int32_t, Compare&, const void*, const void*>
void QuickSortRecords(void* base, int32_t count, int32_t width, Compare&& compare) {
  detail::SortRecords(
      base, count, width,
      [](void* context, const void* a, const void* b) -> int32_t {
        return (*static_cast<std::remove_reference_t<Compare>*>(context))(a, b);
      },
      const_cast<void*>(static_cast<const void*>(&compare)), detail::kSortStackCapacity);
}
