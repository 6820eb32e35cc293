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
#include "main/filters/filterRecords.h"
#include "main/filters/filterUtils.h"
#include "main/raster/cellBits.h"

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

// The tables and steps the filters above build, for the tests and the
// benchmarks' reference runs. rec points at the record's words.
namespace detail {

// min(trunc(v * 65536 / 255 + 0.5), 65536).
[[nodiscard]] int32_t ByteToFixed(uint8_t v);
// trunc(g * 655.36 + 0.5).
[[nodiscard]] int32_t GammaToFixed(uint8_t g);
// min(trunc(z * 255 / 65536 + 0.5), 255).
[[nodiscard]] int32_t FixedToByte(int32_t z);
// The curve of one channel set, 0..65536 (16.16 fractions). hi = lo maps
// below lo to 0 and from lo on to 65536.
[[nodiscard]] int32_t LevelsCurve(int32_t x, int32_t lo, int32_t gamma, int32_t hi, bool midpoint);
[[nodiscard]] int32_t LevelsOutput(int32_t h, int32_t outLo, int32_t outHi);

void LevelsTable(const LDATA* rec, TColorTable& table);
void ColorBalanceTable(const LDATA* rec, TColorTable& table);
void BrightnessContrastTable(const LDATA* rec, TColorTable& table);
void PosterizeTable(int32_t levels, TColorTable& table);
void ThresholdTable(uint8_t threshold, TColorTable& table);
void InvertTable(TColorTable& table);
void GrayscaleTable(TColorTable& table);

// The hue and saturation record as the filters read it: the hue brought into
// 0..359, saturation and lightness limited to -100..100.
struct SHueSatRecord {
  int32_t h, s, l;
  bool mono, linear;
};
[[nodiscard]] SHueSatRecord ReadHueSatRecord(const LDATA* rec);
// The tables of both generations; fixed: the older generation's 16.16
// values (hue, saturation and the lightness curve; the linear table is a
// byte table in both).
struct SHueSatTables {
  int32_t hue[360];
  int32_t sat[256];
  int32_t curve[256];
  uint8_t linear[256];
};
void HueSaturationTables(const SHueSatRecord& r, bool fixed, SHueSatTables& t);
// The new colour of one pixel (blue, green, red; alpha of c kept) in the
// current generation's integer conversion.
[[nodiscard]] Cardinal HueSaturationPixel(const SHueSatRecord& r, const SHueSatTables& t, sBGRA c);

// The filters run pixel by pixel on the calling thread: the references of
// the banded runs.
[[nodiscard]] bool FilterLevels4Reference(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterGrayscale4Reference(sFlt4Params* param, const void* obj, int32_t len);
[[nodiscard]] bool FilterHueSaturation4Reference(sFlt4Params* param, const void* obj, int32_t len);

}  // namespace detail
