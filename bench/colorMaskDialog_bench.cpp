// The colour-range dialog's work: the preview of 256 colours on the reduced
// source (192 x 192) that every full re-render redoes, and the command's
// apply on a 4000 x 4000 layer (rendering, the mask replaced, recorded).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/support/noiseDocument.h"
#include "main/docwindow/colorRangeCommand.h"
#include "main/docwindow/drawWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"
#include "main/toolwindow/colorMaskDialog.h"

namespace {

std::vector<SPicCol> Colors256() {
  std::mt19937 rng(4);
  std::vector<SPicCol> cols(256);
  for (size_t i = 0; i < cols.size(); ++i) {
    cols[i].col.all = Cardinal(rng()) | 0xFF000000u;
    cols[i].sign = i % 4 != 3;
    cols[i].range = uint8_t(20 + i % 60);
  }
  return cols;
}

// The full re-render of the preview with 256 colours.
void BM_ColorMaskPreview256(benchmark::State& state) {
  SRenderSettings settings;
  const auto window = benchsupport::NoiseDocument(settings, 4000, 3);
  TColorMaskModel model;
  if (window == nullptr || model.SetSource(*window->paper(), 0, false) != TColorMaskSource::Ok) {
    state.SkipWithError("no document");
    return;
  }
  model.Reset(sBGRA{}, 50, 1);
  model.SetPickState(ColorMaskPickState(1, false, false));
  const std::vector<SPicCol> cols = Colors256();
  // The list filled through the model's own picks would need 256 distinct
  // pixels; the same work is the rendering of the whole list.
  const CBlockVMTC& src = *model.ReducedSource();
  TChannel out(src.Width(), src.Height());
  for (auto _ : state) {
    out.PixelFill(0);
    SColorMask param{};
    param.cnt = 256;
    CColorMask cm;
    cm.setParam(param, src, TPoint{0, 0}, nullptr, out);
    benchmark::DoNotOptimize(cm.Rendering(cols.data(), 256));
  }
  state.counters["side"] = double(src.Width());
}
BENCHMARK(BM_ColorMaskPreview256)->Unit(benchmark::kMicrosecond);

// The dialog's start on 4000 x 4000: the source box copied and reduced.
void BM_ColorMaskSource4000(benchmark::State& state) {
  SRenderSettings settings;
  const auto window = benchsupport::NoiseDocument(settings, 4000, 3);
  if (window == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  for (auto _ : state) {
    TColorMaskModel model;
    benchmark::DoNotOptimize(model.SetSource(*window->paper(), 0, false));
  }
}
BENCHMARK(BM_ColorMaskSource4000)->Unit(benchmark::kMillisecond);

// OK on 4000 x 4000 with 256 colours: rendered, the mask replaced, recorded.
void BM_ColorRangeApply4000(benchmark::State& state) {
  SRenderSettings settings;
  const auto window = benchsupport::NoiseDocument(settings, 4000, 3);
  if (window == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  TPaper& p = *window->paper();
  const std::vector<SPicCol> cols = Colors256();
  SColorMask param{};
  param.cnt = int32_t(cols.size());
  for (auto _ : state) {
    // Each run starts without a selection, which would limit the next.
    state.PauseTiming();
    (void)window->doDeselectAll();
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        renderSelectColorRange(*window, p.FlowImage(), 0, true, cols.data(), param, -1));
  }
}
BENCHMARK(BM_ColorRangeApply4000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
