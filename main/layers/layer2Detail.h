// Helpers shared by the files of the layer stack (layer2*.cpp). Only they
// include this header.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "main/layers/layer2.h"

namespace detail::layer2 {

inline constexpr std::string_view kMsgLayerInitFailed = "レイヤーの初期化に失敗しました";

inline bool IsPassThrough(const CLayerData& L) {
  return L.Mode() == LM_PASSTHROUGH;
}

inline bool IsRasterOrText(const CLayerData& L) {
  return L.LayerType() == ltRaster || L.LayerType() == ltText;
}

// Counters wrap as 32-bit numbers rather than overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return int32_t(uint32_t(a) + uint32_t(b));
}

// One value per layer, bottom up, into a new buffer; false for an empty list
// or when memory is short.
template <class T, class F>
bool BackupPerLayer(const CLayerList& items, std::vector<T>& buffer, F value) {
  if (items.empty()) return false;
  try {
    buffer.assign(items.size(), T{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t i = 0; i < items.size(); ++i)
    buffer[i] = value(*items[i]);
  return true;
}

// Calls f (end marker index) for every set enclosing the layer at index, from
// the innermost outward, until f returns false.
template <class F>
void ForEachEnclosingSet(const CLayerList& items, int32_t index, F f) {
  const int32_t n = int32_t(items.size());
  // A begin marker starts inside its own set.
  int32_t depth = items[size_t(index)]->LayerType() == ltSetBegin ? 1 : 0;
  for (int32_t i = index + 1; i < n; ++i) {
    const eLayerType t = items[size_t(i)]->LayerType();
    if (t == ltSetBegin) {
      ++depth;
    } else if (t == ltSetEnd) {
      if (depth > 0) {
        --depth;
      } else if (!f(i)) {
        return;
      }
    }
  }
}

}  // namespace detail::layer2
