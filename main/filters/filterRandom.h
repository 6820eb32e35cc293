// The generator the filters draw from, and its jump-ahead.
//
// Every draw steps val = val * 134775813 + 1 (mod 2^32) and maps it into the
// range, so the state after n draws is A_n * val + C_n with A_n = a^n and
// C_n = 1 + a + ... + a^(n-1): a band of a filter that draws starts from the
// state a sequential run has at its first pixel, found in O(log n) steps, and
// gives the same values whatever thread runs it and however many bands there
// are.
#pragma once

#include <cstdint>

#include "main/raster/replayRandom.h"

// The state n steps of the generator after val.
[[nodiscard]] uint32_t LcgJumpAhead(uint32_t val, uint64_t n);
// r as after n calls of SRandNext (val and cnt; the range is kept).
void SRandJumpAhead(SRand& r, uint64_t n);

// The process-wide generator of the filters, with the same step. A filter
// that splits its draws over bands gives each band a copy jumped ahead over
// the draws before it, and afterwards moves the process-wide generator on by
// all of the draws (FilterRandSkip), where a sequential run leaves it. Main
// thread only.
void FilterRandSeed(uint32_t seed);
[[nodiscard]] uint32_t FilterRandState();
// A draw from [0, n); n < 1 gives 0 (and still steps the generator).
[[nodiscard]] int32_t FilterRandom(int32_t n);
void FilterRandSkip(uint64_t draws);

// A draw from [0, n) on the generator state val: the step, then the high 32
// bits of n * val.
[[nodiscard]] inline int32_t RandomFrom(uint32_t& val, int32_t n) {
  val = val * 134775813u + 1u;
  if (n < 1) return 0;
  return int32_t((uint64_t(uint32_t(n)) * val) >> 32);
}

// Three draws from [0, n) into v[0], v[1], v[2] in this order; the Mono form
// draws once and stores the value in all three.
void RandomTriple(uint32_t& val, int32_t v[3], int32_t n);
void RandomTripleMono(uint32_t& val, int32_t v[3], int32_t n);
// The same on the process-wide generator.
void RandomTriple(int32_t v[3], int32_t n);
void RandomTripleMono(int32_t v[3], int32_t n);
