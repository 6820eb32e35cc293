// The reproducible generator. A replay depends on this exact sequence.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

// range.min inclusive, range.max exclusive.
struct SRand {
  uint32_t seed;
  sRange range;
  uint32_t cnt;
  uint32_t val;
};

static_assert(sizeof(SRand) == 20);

constexpr void SRandInit(SRand& r, uint32_t seed, int32_t min, int32_t max) {
  r.seed = seed;
  r.range.min = min;
  r.range.max = max;
  r.cnt = 0;
  r.val = seed;
}
// A value in [min, max); min = max always gives min.
constexpr int32_t SRandNext(SRand& r) {
  r.cnt += 1;
  r.val = r.val * 134775813u + 1u;
  const uint64_t span = static_cast<uint32_t>(r.range.max) - static_cast<uint32_t>(r.range.min);
  const auto offset = static_cast<uint32_t>((span * r.val) >> 32);
  return static_cast<int32_t>(static_cast<uint32_t>(r.range.min) + offset);
}
