// Colour-range selection: every pixel of a source image gets a selection value
// from its distance to a list of picked colours, each with its own range and
// sign (add to the selection or take away from it).
//
// The value of one colour Q for a pixel P: d = the squared distance of blue,
// green and red, r2 = range * range * 2, x = 1.5 - d / r2 as a Single; 255
// when x >= 0.5 (d <= r2), 0 when x <= 0 (d >= 1.5 r2), trunc (x * 512)
// between, so the value falls from 255 to 0 as d goes from r2 to 1.5 r2. A
// partly transparent pixel (alpha A < 255) raises a value strictly between 0
// and 255 by trunc (v * ((255 - A) / 255)), clamped to 255. A range of 0
// (which no dialog gives) selects exactly its own colour.
#pragma once

#include <cstdint>

#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

class CBlockVCH;
class CBlockVMTC;

// One picked colour (8 bytes).
struct SPicCol {
  sBGRA col;       // only blue, green and red take part
  bool sign;       // true: add to the selection, false: take away
  uint8_t range;   // 1..255
  uint16_t resv2;  // 0
};
static_assert(sizeof(SPicCol) == 8);

// The command's parameters (20 bytes).
struct SColorMask {
  int32_t cnt;     // picked colours in use, 1..256
  bool isVRAM;     // false: the layer, true: the merged view image
  uint8_t resv0;
  uint16_t resv1;
  int32_t mode;    // 0
  uint32_t resv2;
  uint32_t resv3;
};
static_assert(sizeof(SColorMask) == 20);

// What a click in the colour-range dialog does with the clicked colour.
enum ePicMode : uint8_t { modeNomal, modePlus, modeMinus };

// The most colours a list holds.
inline constexpr int32_t kMaxPicColors = 256;

class CColorMask {
 public:
  CColorMask() = default;

  // The source (not owned), the offset at which source pixel (x, y) is
  // selection pixel (x + offset.x, y + offset.y), the selection that limits
  // the output (not owned; nullptr for none) and the output channel (not
  // owned), which has the source's size.
  void setParam(const SColorMask& param, const CBlockVMTC& source, const TPoint& offset,
                const CBlockVCH* selection, TChannel& output);
  // Applies count colours in list order onto the output's current values:
  // a plus colour adds its value (up to 255), a minus colour takes it away
  // (down to 0). Pixels outside the selection, and pixels with alpha 0 or 1,
  // keep their output value. Counts the pixels: selected (b > 1), low (b <= 1,
  // and the nearly transparent ones), high (b = 255). Only the part of the
  // source inside the output is rendered. False without a source or output,
  // or when a row buffer cannot be had; true otherwise.
  [[nodiscard]] bool Rendering(const SPicCol* colors, int32_t count);

  [[nodiscard]] uint32_t selectCount() const { return m_selectCnt; }
  [[nodiscard]] uint32_t lowCount() const { return m_lowCnt; }
  [[nodiscard]] uint32_t highCount() const { return m_highCnt; }

 private:
  int32_t m_mode = 0;
  int32_t m_range = 0;
  const CBlockVMTC* m_src = nullptr;
  TChannel* m_dest = nullptr;
  const CBlockVCH* m_mask = nullptr;
  TPoint m_mofs{0, 0};
  uint32_t m_selectCnt = 0;
  uint32_t m_lowCnt = 0;
  uint32_t m_highCnt = 0;
};

// The value of colour q with range for pixel p (see above); alpha applied.
[[nodiscard]] uint8_t ColorRangeValue(sBGRA p, sBGRA q, uint8_t range);

namespace detail {
// The value of one colour from the squared distance d and r2 = range^2 * 2,
// before the alpha rule: the formula as written, in Singles.
[[nodiscard]] uint8_t ColorRangeFalloff_reference(uint32_t d, uint32_t r2);
// The same with the two ends decided in integers (d <= r2 gives 255,
// 2d >= 3 r2 gives 0); equal to the reference for every d and r2.
[[nodiscard]] uint8_t ColorRangeFalloff(uint32_t d, uint32_t r2);

// One colour applied to a row: for each active pixel (active[x] != 0),
// b[x] = min (b[x] + v, 255) for a plus colour, max (b[x] - v, 0) for a
// minus one, v the colour's value for src[x].
void colorRange_apply_row_scalar(uint8_t* b, const sBGRA* src, const uint8_t* active, int32_t n,
                                 const SPicCol& color);
// The same in two passes: the squared distances of the whole row into dist
// (n entries of scratch) in a loop without branches, then the values only
// where a pixel lies within 1.5 r2, which is where any value is not 0. Equal
// to the scalar form for every input.
void colorRange_apply_row_twopass(uint8_t* b, const sBGRA* src, const uint8_t* active, int32_t n,
                                  const SPicCol& color, uint32_t* dist);

// A row as the vector forms read it, built once for all the colours: per
// pixel blue | green << 16 and red as 16-bit lanes of 32-bit words, for the
// squared distance by multiply-add, and 255 - alpha. A pixel not considered
// gets blue 1000: its distance to any colour exceeds 1.5 r2 for every range,
// so no colour changes it and the kernels need no activity test.
struct TColorRangeLanes {
  const uint32_t* bg;
  const uint32_t* r;
  const uint16_t* na;
};
void colorRange_lanes_row(const sBGRA* src, const uint8_t* active, int32_t n, uint32_t* bg,
                          uint32_t* r, uint16_t* na);

// One colour applied to a row as colorRange_apply_row_scalar does, bit for
// bit, eight pixels a step (colorMask_sse2.cpp) or sixteen (colorMask_avx2.cpp;
// call it only where CpuHasAvx2() is true); the pixels past the last whole
// step go through the scalar row. The value in lanes: 255 where d <= r2;
// trunc (Single (1.5 - d / r2) * 512) between r2 and 1.5 r2, the quotient in
// doubles as the reference takes it; the alpha raise unconditionally, since
// it leaves 0 and 255 as they are and adds nothing at alpha 255, with
// v * (255 - A) <= 64770 divided by 255 exactly as (x * $8081) >> 23; the
// result added or taken away with unsigned byte saturation. A step whose
// pixels all lie at or beyond 1.5 r2 is skipped after the distance.
void colorRange_apply_row_sse2(uint8_t* b, const sBGRA* src, const uint8_t* active,
                               const TColorRangeLanes& lanes, int32_t n, const SPicCol& color);
void colorRange_apply_row_avx2(uint8_t* b, const sBGRA* src, const uint8_t* active,
                               const TColorRangeLanes& lanes, int32_t n, const SPicCol& color);

// The limits of one colour that the vector forms test in 32-bit lanes: a
// value is not 0 only where d <= hitMax (2d < 3 r2, or d = 0 for range 0),
// and is 255 where d <= r2.
[[nodiscard]] inline uint32_t ColorRangeHitMax(uint32_t r2) { return r2 == 0 ? 0 : (3 * r2 - 1) / 2; }
}  // namespace detail
