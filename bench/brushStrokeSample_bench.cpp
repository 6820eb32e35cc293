// The brush preview's sample stroke: one whole redraw (background, frame and
// the stroke through the engine) of a 100 x 40 preview, as the brush editor
// repaints it after each change, for the pencil and the air brush of the old
// engine, version 4 and version 5. Measure in a release build.
#include <benchmark/benchmark.h>

#include <string>

#include "main/brush/brushStrokeSample.h"

namespace {

void BM_BrushStrokeSample(benchmark::State& state) {
  const auto mode = TPaintMode(state.range(0));
  TBrushStrokeSample sample;
  if (!sample.SetSize(100, 40)) state.SkipWithError("no picture");
  TPaintParam param(mode);
  param.SetRadius(10.0f);
  param.SetDensity(1.0f);
  sample.SetColor(0xFF000000);
  if (!sample.SetPaintParam(param)) state.SkipWithError("no stroke");
  for (auto _ : state) {
    sample.Redraw();
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(sample.GetSamples().size()) + " samples");
}
BENCHMARK(BM_BrushStrokeSample)
    ->ArgName("mode")
    ->Arg(pmPencil3)
    ->Arg(pmAirBrush3)
    ->Arg(pmPencil4)
    ->Arg(pmAirBrush4)
    ->Arg(pmPencil5)
    ->Arg(pmAirBrush5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
