/*
 * Keeps the filters' process-wide linear congruential state. Draws step it one at a time through
 * RandomFrom, and LcgJumpAhead moves any state n draws ahead by composing the affine step through
 * repeated squaring.
 */
#include "main/filters/filterRandom.h"

namespace {
constexpr uint32_t kLcgMul = 134775813u;
constexpr uint32_t kLcgAdd = 1u;

uint32_t gFilterRand = 0;
}  // namespace

uint32_t LcgJumpAhead(uint32_t val, uint64_t n) {
  // (mul, add) is the affine step applied so far; (m, c) the step of 2^k
  // draws, squared each round.
  uint32_t mul = 1, add = 0;
  uint32_t m = kLcgMul, c = kLcgAdd;
  while (n != 0) {
    if (n & 1u) {
      // The step taken so far is followed by the 2^k-draw step, m * (mul * v + add) + c. That is
      // why add takes m and c, and mul takes only m.
      mul = mul * m;
      add = add * m + c;
    }
    // Doubling the step applies it twice, so c must use the old m before m is squared. Starting
    // from (a, 1), one round gives (a^2, a + 1).
    c = c * m + c;
    m = m * m;
    n >>= 1;
  }
  return mul * val + add;
}

void SRandJumpAhead(SRand& r, uint64_t n) {
  r.val = LcgJumpAhead(r.val, n);
  r.cnt = uint32_t(r.cnt + n);
}

void FilterRandSeed(uint32_t seed) { gFilterRand = seed; }
uint32_t FilterRandState() { return gFilterRand; }
int32_t FilterRandom(int32_t n) { return RandomFrom(gFilterRand, n); }
void FilterRandSkip(uint64_t draws) { gFilterRand = LcgJumpAhead(gFilterRand, draws); }

void RandomTriple(uint32_t& val, int32_t v[3], int32_t n) {
  v[0] = RandomFrom(val, n);
  v[1] = RandomFrom(val, n);
  v[2] = RandomFrom(val, n);
}
void RandomTripleMono(uint32_t& val, int32_t v[3], int32_t n) {
  v[0] = v[1] = v[2] = RandomFrom(val, n);
}
void RandomTriple(int32_t v[3], int32_t n) { RandomTriple(gFilterRand, v, n); }
void RandomTripleMono(int32_t v[3], int32_t n) { RandomTripleMono(gFilterRand, v, n); }
