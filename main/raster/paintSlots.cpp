/*
 * Holds the current mix functions, one per depth, in per-thread pointers, and the saturation
 * curve, which starts as an identity ramp. The plain writers read the calling thread's pointer and
 * pass the pixel, the value and the coverage to it. The run forms hand that pointer to the inline
 * dispatchers in the header. For any mix the header does not handle itself, those dispatchers fall
 * back to the Each loops here. The max-combine row here is the scalar reference for its SSE2 form.
 */
#include "main/raster/paintSlots.h"

namespace {

// Entry 0 is 0 and entry 2047 is (2047 * 65536 + 1023) / 2047 = 65536, so the ramp runs from 0 up
// to exactly 1.0.
constexpr std::array<int32_t, kSaturationCurveSize> BuildIdentityCurve() {
  std::array<int32_t, kSaturationCurveSize> curve{};
  // i * 65536 / 2047 is never exactly halfway (2047 is odd), so adding half the
  // divisor rounds to nearest.
  for (int32_t i = 0; i < kSaturationCurveSize; ++i)
    curve[i] = (i * 65536 + 1023) / 2047;
  return curve;
}

// Built at compile time; both SaturationCurve's initial value and ResetSaturationCurve copy it.
constexpr std::array<int32_t, kSaturationCurveSize> kIdentityCurve = BuildIdentityCurve();

// constinit makes each thread's pointer start at its start-up function with no dynamic
// initialisation, so a new thread needs no set-up call.
thread_local constinit fptrPixelMix8 tPixelMix8 = &PixelCombineMax8;
thread_local constinit fptrPixelPut4core tPixelMix32 = &PixelPutCoverage;

}  // namespace

std::array<int32_t, kSaturationCurveSize> SaturationCurve = kIdentityCurve;

void PixelCombineMax8(uint8_t* dst, uint8_t value, uint8_t coverage) {
  // MulTable's first index is the coverage, so v = coverage * value div 255; for example, coverage
  // 128 and value 200 give 25600 / 255 = 100.
  const uint8_t v = MulTable[coverage * 256u + value];
  if (v > *dst) *dst = v;
}

void SetCurrentPixelMix8(fptrPixelMix8 mix) {
  tPixelMix8 = mix != nullptr ? mix : &PixelCombineMax8;
}

fptrPixelMix8 GetCurrentPixelMix8() {
  return tPixelMix8;
}

void SetCurrentPixelMix32(fptrPixelPut4core mix) {
  tPixelMix32 = mix != nullptr ? mix : &PixelPutCoverage;
}

fptrPixelPut4core GetCurrentPixelMix32() {
  return tPixelMix32;
}

void PutPixel8Plain(uint8_t* pixel, int32_t, int32_t, uint8_t value, uint8_t coverage) {
  tPixelMix8(pixel, value, coverage);
}

void PutPixel32Plain(psBGRA pixel, int32_t, int32_t, Cardinal colour, Cardinal coverage) {
  tPixelMix32(pixel, colour, coverage);
}

void PutSpan8Plain(uint8_t* pixels, size_t n, uint8_t value, uint8_t coverage) {
  PutSpan8PlainUnder(tPixelMix8, pixels, n, value, coverage);
}

void PutSpan32Plain(psBGRA pixels, size_t n, Cardinal colour, Cardinal coverage) {
  PutSpan32PlainUnder(tPixelMix32, pixels, n, colour, coverage);
}

void PutRow8Plain(uint8_t* pixels, size_t n, uint8_t value, const uint8_t* coverage) {
  PutRow8PlainUnder(tPixelMix8, pixels, n, value, coverage);
}

void PutRow32Plain(psBGRA pixels, size_t n, Cardinal colour, const uint8_t* coverage) {
  PutRow32PlainUnder(tPixelMix32, pixels, n, colour, coverage);
}

void detail::PutRow32PlainEach(fptrPixelPut4core mix, psBGRA pixels, size_t n, Cardinal colour,
                               const uint8_t* coverage) {
  for (size_t i = 0; i < n; ++i)
    if (coverage[i] != 0) mix(pixels + i, colour, coverage[i]);
}

void detail::PutSpan32PlainEach(fptrPixelPut4core mix, psBGRA pixels, size_t n, Cardinal colour,
                                Cardinal coverage) {
  // Unlike the row loops, the span loops still hand coverage 0 to the mix, which decides what it
  // does.
  for (size_t i = 0; i < n; ++i)
    mix(pixels + i, colour, coverage);
}

void detail::PutRow8PlainEach(fptrPixelMix8 mix, uint8_t* pixels, size_t n, uint8_t value,
                              const uint8_t* coverage) {
  for (size_t i = 0; i < n; ++i)
    if (coverage[i] != 0) mix(pixels + i, value, coverage[i]);
}

void detail::PutSpan8PlainEach(fptrPixelMix8 mix, uint8_t* pixels, size_t n, uint8_t value,
                               uint8_t coverage) {
  for (size_t i = 0; i < n; ++i)
    mix(pixels + i, value, coverage);
}

void detail::combine_max8_row_scalar(uint8_t* pixels, size_t n, uint8_t value,
                                     const uint8_t* coverage) {
  // Fixing the column at value and stepping 256 per coverage reads MulTable[coverage * 256 +
  // value], the same entry PixelCombineMax8 reads.
  const uint8_t* row = &MulTable[value];
  for (size_t i = 0; i < n; ++i) {
    const uint8_t v = row[coverage[i] * 256u];
    pixels[i] = pixels[i] < v ? v : pixels[i];
  }
}

void ResetSaturationCurve() {
  SaturationCurve = kIdentityCurve;
}
