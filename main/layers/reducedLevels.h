// The geometry shared by every stack of reduced levels (layers, masks, the
// flow image): level 0 and four levels below it, each half the one above.
#pragma once

#include <algorithm>
#include <cstdint>

// The deepest reduced level; levels run 0..kDeepestReducedLevel.
inline constexpr int32_t kDeepestReducedLevel = 4;

// One side of level k + 1 from that side of level k: halved and rounded up,
// so the last column or row of an odd side still has a reduced pixel.
constexpr int32_t HalveLevelSide(int32_t side) {
  return int32_t((int64_t{side} + 1) >> 1);
}

// The origin of a reduced level for the paper origin v of level 0: v / 2^level
// rounded away from zero (division truncating), so a paper origin a fraction
// of a reduced pixel off the grid still lies inside the level. A level outside
// 0..4 is taken as the nearest of them.
constexpr int32_t ReducedLevelOrigin(int32_t v, int32_t level) {
  const int64_t d = int64_t{1} << std::clamp<int32_t>(level, 0, kDeepestReducedLevel);
  const int64_t w = v;
  return int32_t(w >= 0 ? (w + d - 1) / d : (w - d + 1) / d);
}
