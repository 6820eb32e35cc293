// What the raster core keeps on behalf of the brush engine: the current per-pixel
// mix functions that the plain pixel writers pass through, and the saturation pen's
// curve. The brush engine installs and fills them; the core only reads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "main/raster/alphaOverLanes.h"
#include "main/raster/colorRec.h"
#include "main/raster/pixelMix.h"

// How an 8-bit value meets a channel pixel with a coverage (pixel, value, coverage).
using fptrPixelMix8 = void (*)(uint8_t* dst, uint8_t value, uint8_t coverage);

// The brush engine's start-up 8-bit combine: v = MulTable[coverage, value]; the pixel
// becomes v when v is greater (a dab never lowers coverage already in the channel).
void PixelCombineMax8(uint8_t* dst, uint8_t value, uint8_t coverage);

// The current mix functions. Each thread has its own pair, so the merge thread never
// sees a mix the main thread swapped in around a dab. A thread starts with the
// engine's start-up state: PixelCombineMax8 and PixelPutCoverage (alpha kept).
// Setting nullptr restores the start-up function.
void SetCurrentPixelMix8(fptrPixelMix8 mix);
[[nodiscard]] fptrPixelMix8 GetCurrentPixelMix8();
void SetCurrentPixelMix32(fptrPixelPut4core mix);
[[nodiscard]] fptrPixelPut4core GetCurrentPixelMix32();

// Swaps the current 32-bit mix for the lifetime of the object and restores the
// previous one, also when the work in between throws.
class ScopedPixelMix32 {
 public:
  explicit ScopedPixelMix32(fptrPixelPut4core mix) : saved_(GetCurrentPixelMix32()) {
    SetCurrentPixelMix32(mix);
  }
  ~ScopedPixelMix32() { SetCurrentPixelMix32(saved_); }
  ScopedPixelMix32(const ScopedPixelMix32&) = delete;
  ScopedPixelMix32& operator=(const ScopedPixelMix32&) = delete;

 private:
  fptrPixelPut4core saved_;
};

// The plain pixel writers: the pixel, the value or colour and the coverage go to the
// current mix of their depth; x and y are not used.
void PutPixel8Plain(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage);
void PutPixel32Plain(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage);

// The plain writers along a run of n pixels of one row with one value or colour and
// one coverage: the bytes of n calls of the writer, the combine and the "over" mix
// with their per-call work done once for the run.
void PutSpan8Plain(uint8_t* pixels, size_t n, uint8_t value, uint8_t coverage);
void PutSpan32Plain(psBGRA pixels, size_t n, Cardinal colour, Cardinal coverage);
// The same with a coverage per pixel (coverage[i] for pixels[i]); a pixel of
// coverage 0 is not handed to the mix, as a dab writes no pixel of value 0.
void PutRow8Plain(uint8_t* pixels, size_t n, uint8_t value, const uint8_t* coverage);
void PutRow32Plain(psBGRA pixels, size_t n, Cardinal colour, const uint8_t* coverage);

// The run forms above for a caller that read the current mix once for a batch of
// runs written under it (a dab's rows): the bytes of PutRow32Plain, PutSpan32Plain,
// PutRow8Plain and PutSpan8Plain while that mix is current. A dab's rows are a few
// pixels each, so short runs of the mixes a stroke installs are mixed here, inline,
// instead of through the row kernels' dispatch, whose set-up outweighs the work.
inline void PutRow32PlainUnder(fptrPixelPut4core mix, psBGRA pixels, size_t n, Cardinal colour,
                               const uint8_t* coverage);
inline void PutSpan32PlainUnder(fptrPixelPut4core mix, psBGRA pixels, size_t n, Cardinal colour,
                                Cardinal coverage);
inline void PutRow8PlainUnder(fptrPixelMix8 mix, uint8_t* pixels, size_t n, uint8_t value,
                              const uint8_t* coverage);
inline void PutSpan8PlainUnder(fptrPixelMix8 mix, uint8_t* pixels, size_t n, uint8_t value,
                               uint8_t coverage);

namespace detail {
// Runs up to this long take the inline forms: below the AVX2 row's eight pixels
// and the SSE2 combine's sixteen bytes a step.
inline constexpr size_t kShortPlainRun32 = 7;
inline constexpr size_t kShortPlainRun8 = 15;

// The loops of the run forms for a mix that is not one of the row kernels'.
void PutRow32PlainEach(fptrPixelPut4core mix, psBGRA pixels, size_t n, Cardinal colour,
                       const uint8_t* coverage);
void PutSpan32PlainEach(fptrPixelPut4core mix, psBGRA pixels, size_t n, Cardinal colour,
                        Cardinal coverage);
void PutRow8PlainEach(fptrPixelMix8 mix, uint8_t* pixels, size_t n, uint8_t value,
                      const uint8_t* coverage);
void PutSpan8PlainEach(fptrPixelMix8 mix, uint8_t* pixels, size_t n, uint8_t value,
                       uint8_t coverage);

// PixelCombineMax8, inline.
inline void CombineMax8Inline(uint8_t* dst, uint8_t value, uint8_t coverage) {
  const uint8_t v = MulTable[coverage * 256u + value];
  if (v > *dst) *dst = v;
}

// The row of PutRow8Plain under PixelCombineMax8: each pixel becomes
// max(pixel, coverage * value div 255). The scalar row is the reference; the
// SSE2 row takes sixteen pixels a step, the product in 16-bit lanes (at most
// 65025, whose div 255 is pmulhuw by $8081 then >> 7) and the maximum bytewise.
void combine_max8_row_scalar(uint8_t* pixels, size_t n, uint8_t value, const uint8_t* coverage);
void combine_max8_row_sse2(uint8_t* pixels, size_t n, uint8_t value, const uint8_t* coverage);
}  // namespace detail

// The saturation pen's curve: 2048 entries of 16.16 (1.0 = 65536), read by
// PixelSaturationCurve at (s >> 13) * 2047 div 2040 and multiplied by 255. The pen
// fills it when it is set up, on the main thread, before any dab reads it.
//
// Before a pen fills it, and after ResetSaturationCurve, it holds the identity ramp
// round(i * 65536 / 2047), the same curve as a gamma of 1: for s = k << 13, entry
// (k * 2047 div 2040) * 255 lies at most 1/2047 of full saturation below s, so a
// pixel keeps its saturation up to that truncation.
inline constexpr int32_t kSaturationCurveSize = 2048;
extern std::array<int32_t, kSaturationCurveSize> SaturationCurve;

// Puts the identity ramp back.
void ResetSaturationCurve();

inline void PutRow32PlainUnder(fptrPixelPut4core mix, psBGRA pixels, size_t n, Cardinal colour,
                               const uint8_t* coverage) {
  if (mix == &MixPixelAlphaOver) {
    if (n <= detail::kShortPlainRun32) {
      size_t i = 0;
#if defined(__SSE2__)
      if (n >= 4 && detail::AlphaOverOpaque4(pixels, detail::AlphaOverColourLanes(colour), coverage))
        i = 4;
#endif
      for (; i < n; ++i)
        detail::AlphaOverInline(pixels + i, colour, coverage[i]);
    } else {
      MixPixelAlphaOverRow(pixels, n, colour, coverage);
    }
    return;
  }
  if (mix == &PixelPutCoverage) {
    for (size_t i = 0; i < n; ++i)
      detail::PutCoverage(pixels + i, colour, coverage[i]);
    return;
  }
  detail::PutRow32PlainEach(mix, pixels, n, colour, coverage);
}

inline void PutSpan32PlainUnder(fptrPixelPut4core mix, psBGRA pixels, size_t n, Cardinal colour,
                                Cardinal coverage) {
  if (mix == &MixPixelAlphaOver) {
    if (n <= detail::kShortPlainRun32) {
      for (size_t i = 0; i < n; ++i)
        detail::AlphaOverInline(pixels + i, colour, coverage);
    } else {
      MixPixelAlphaOverSpan(pixels, n, colour, coverage);
    }
    return;
  }
  if (mix == &PixelPutCoverage) {
    for (size_t i = 0; i < n; ++i)
      detail::PutCoverage(pixels + i, colour, coverage);
    return;
  }
  detail::PutSpan32PlainEach(mix, pixels, n, colour, coverage);
}

inline void PutRow8PlainUnder(fptrPixelMix8 mix, uint8_t* pixels, size_t n, uint8_t value,
                              const uint8_t* coverage) {
  if (mix == &PixelCombineMax8) {
    if (n <= detail::kShortPlainRun8) {
      for (size_t i = 0; i < n; ++i)
        detail::CombineMax8Inline(pixels + i, value, coverage[i]);
    } else {
#if defined(__SSE2__)
      detail::combine_max8_row_sse2(pixels, n, value, coverage);
#else
      detail::combine_max8_row_scalar(pixels, n, value, coverage);
#endif
    }
    return;
  }
  detail::PutRow8PlainEach(mix, pixels, n, value, coverage);
}

inline void PutSpan8PlainUnder(fptrPixelMix8 mix, uint8_t* pixels, size_t n, uint8_t value,
                               uint8_t coverage) {
  if (mix == &PixelCombineMax8) {
    const uint8_t v = MulTable[coverage * 256u + value];
    for (size_t i = 0; i < n; ++i)
      pixels[i] = pixels[i] < v ? v : pixels[i];
    return;
  }
  detail::PutSpan8PlainEach(mix, pixels, n, value, coverage);
}
