// A colour picker's redraw after a colour change: the static picture (area
// or disc, bar, frames) drawn again for a new colour, at the size the colour
// dialog gives its picker (284 x 266). Beside the picker's own drawing, the
// same gradients through the toolkit's general fills, and the row kernels
// alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "main/toolwindow/colorPicker.h"
#include "main/toolwindow/colorPickerRows.h"
#include "main/ui/appearance.h"

namespace {

constexpr int32_t kW = 284;
constexpr int32_t kH = 266;
constexpr int32_t kPosW = 11;

// A new colour per iteration, so no step is ever skipped as unchanged.
TColorPickerValue NextColour(int64_t i) {
  TColorManager m;
  m.SetHSV(float(i % 628) / 100.0f, 0.25f + float(i % 50) / 100.0f, 0.3f + float(i % 60) / 100.0f);
  return m.GetColors();
}

void BM_AreaPickerRedraw(benchmark::State& state) {
  const auto space = TColorPickerSpace(state.range(0));
  const TAreaPickerLayout L = CalcAreaPickerLayout(kW, kH, kPosW);
  TMemoryGraphic work(L.width, L.height, SysColor32BtnFaceClear);
  int64_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawAreaPicker(work, L, space, NextColour(i++), true));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(L.width) * L.height);
}
BENCHMARK(BM_AreaPickerRedraw)->Arg(cpRGB)->Arg(cpHSV)->Arg(cpSHV)->Arg(cpHSL)->Arg(cpLHS);

// The same picture for cpHSV and cpSHV through the toolkit's fills, which
// blend every pixel through the per-channel blend functions.
void BM_AreaPickerRedrawToolkitFills(benchmark::State& state) {
  const auto space = TColorPickerSpace(state.range(0));
  const TAreaPickerLayout L = CalcAreaPickerLayout(kW, kH, kPosW);
  TMemoryGraphic work(L.width, L.height, SysColor32BtnFaceClear);
  int64_t i = 0;
  for (auto _ : state) {
    const TColorPickerValue v = NextColour(i++);
    work.Clear();
    if (space == cpHSV) {
      work.FillSaturationValueRectangle(L.square, v.hsv[0], 1, adLeftRight, adBottomTop, BlendCopy,
                                        BlendCopy, true);
      work.FillHueRectangle(L.bar, 0, v.hsv[1], v.hsv[2], 1, adBottomTop, BlendCopy, BlendCopy,
                            true);
    } else {
      work.FillHueValueRectangle(L.square, 0, v.hsv[1], 1, adLeftRight, adBottomTop, BlendCopy,
                                 BlendCopy, true);
      work.FillSaturationRectangle(L.bar, v.hsv[0], v.hsv[2], 1, adBottomTop, BlendCopy, BlendCopy,
                                   true);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(L.width) * L.height);
}
BENCHMARK(BM_AreaPickerRedrawToolkitFills)->Arg(cpHSV)->Arg(cpSHV);

void BM_CirclePickerRedraw(benchmark::State& state) {
  const TCirclePickerLayout L = CalcCirclePickerLayout(kW, kH, kPosW);
  TMemoryGraphic work(L.width, L.height, SysColor32BtnFaceClear);
  int64_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawCirclePicker(work, L, cpLHS, NextColour(i++), true));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(L.width) * L.height);
}
BENCHMARK(BM_CirclePickerRedraw);

// One saturation row of the HSV square, by the reference and the SSE2 form.
template <bool kSse2>
void BM_PickerSaturationRow(benchmark::State& state) {
  std::vector<TColor32> row(kH);
  TPickerRowParams rowParams;
  rowParams.hsv = true;
  rowParams.fixed[0] = 1.0f;
  rowParams.fixed[2] = 0.7f;
  rowParams.varying = 1;
  rowParams.ramp = TPickerRamp{false, false, kH};
  for (auto _ : state) {
    if (kSse2) {
      picker_model_row_bgra_sse2(row.data(), 0, kH, rowParams);
    } else {
      picker_model_row_bgra_scalar(row.data(), 0, kH, rowParams);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kH);
}
BENCHMARK(BM_PickerSaturationRow<false>)->Name("BM_PickerSaturationRow_scalar");
BENCHMARK(BM_PickerSaturationRow<true>)->Name("BM_PickerSaturationRow_sse2");

}  // namespace
