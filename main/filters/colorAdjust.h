// The colour adjustment filters: each maps every pixel of the filter
// rectangle by its own colour (no neighbours), with the selection weight as
// coverage, and keeps the pixel's alpha. All but hue and saturation build a
// 256-entry table once per run and hand it to a table applier.
//
// Records (read as consecutive 32-bit words, LDATA), and their byte sizes:
// - levels, 24: data0 input black, data1 gamma in hundredths (1..199),
//   data2 input white, data3 output black, data4 output white, each with b0
//   the composite, b1 red, b2 green, b3 blue; data5.b0 nonzero: midpoint mode.
// - colour balance, 16: data0, data1, data2 (_float) the exponents of red,
//   green and blue; data3 not read.
// - brightness and contrast, 16: data0.all brightness, data1.all contrast
//   (-100..100), data2.b0 nonzero: linear mode.
// - hue and saturation (both generations), 16: data0.all hue shift in
//   degrees, data1.all saturation, data2.all lightness (-100..100), data3.b0
//   monotone, data3.b1 linear lightness.
// - posterize, 8: data0.all levels. Threshold, 8: data0.b0 threshold
//   (1..255), data0.b1 selects the alpha-table path (same pixels).
// - invert and grayscale: no record, 0.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/raster/cellBits.h"

inline constexpr int32_t kFltObj2Size = 8;
inline constexpr int32_t kFltObj4Size = 16;
inline constexpr int32_t kFltObj6Size = 24;

[[nodiscard]] bool FilterLevels4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterColorBalance4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterBrightnessContrast4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterHueSaturation4(sFlt4Params* param, const void* obj, int32_t len);
// The older generation, which older records replay: in place, 16.16 tables.
[[nodiscard]] bool FilterHueSaturation4_Old(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterThreshold4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterPosterize4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterInvert4(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterGrayscale4(sFlt4Params* param, const void* obj, int32_t len);
