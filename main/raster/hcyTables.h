// The hue-chroma-luma model (HCYToBGR) over hue 0..359, chroma 0..255 and luma
// 0..255 as tables, for the row kernels of the hue, saturation, color and
// luminosity modes: a colour is three table reads and a byte add instead of the
// model's double-precision steps and divisions, with the model's bytes for
// every input (the tests compare all of them).
//
// Why three tables suffice:
// - the reduced colour (branch 1) and the colour below black (branch 2) take
//   the hue and the luma alone, the chroma being replaced by one of its own;
// - per hue and luma the branches follow each other as the chroma grows: the
//   colour as it is, then reduced, then below black (either may be missing);
//   so two thresholds per hue and luma choose the branch;
// - the colour as it is (branch 0) is the grey at the luma moved by offsets
//   that take the hue and the chroma alone, except where an exact offset is a
//   half and the model's single-precision rounding falls either way with the
//   luma: those few hue and chroma pairs keep a row of colours by luma.
#pragma once

#include <cstdint>

struct sHcyTables {
  static constexpr int32_t kPairs = 360 * 256;
  // Rows of colours by luma, for the hue and chroma pairs whose offsets vary.
  static constexpr int32_t kLumaRows = 16;
  // [hue * 256 + chroma]: the offsets of branch 0 from the grey, per channel a
  // byte modulo 256 ($RRGGBB); top byte 0, or 1 + the pair's row in byLuma.
  uint32_t byChroma[kPairs];
  // [hue * 256 + luma]: the reduced colour ($RRGGBB) with, in the top byte, the
  // first chroma of branch 1 less 1 (255: never).
  uint32_t reduced[kPairs];
  // [hue * 256 + luma]: the colour below black with the first chroma of branch
  // 2 less 1 in the top byte.
  uint32_t belowBlack[kPairs];
  // [row * 256 + luma]: the colour ($RRGGBB).
  uint32_t byLuma[kLumaRows * 256];
};

// The tables, built on the first call (a few milliseconds; thread safe).
[[nodiscard]] const sHcyTables& HcyTables();

// The colour ($RRGGBB) of hue 0..359, chroma 0..255 and luma 0..255 read from
// the tables as the row kernels read them.
[[nodiscard]] uint32_t HcyTableColour(const sHcyTables& t, int32_t hue, int32_t chroma,
                                      int32_t luma);
