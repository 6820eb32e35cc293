// A filter dialog from its opening to its first document preview: the mosaic
// dialog made, attached to the core of a 4096 x 4096 layer (its remembered
// values loaded, the pane bound) and shown, which filters the whole layer
// once with the remembered cell size.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/support/qtBench.h"
#include "gui/filters/mosaic4Dialog.h"
#include "main/docwindow/drawWindow.h"
#include "main/filters/filterCore.h"
#include "main/filters/neighbourFilters.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"

namespace {

// A document of ASide x ASide whose layer holds random opaque colours.
std::unique_ptr<TDrawWindow> NoiseDocument(SRenderSettings& ASettings, int32_t ASide) {
  auto window = std::make_unique<TDrawWindow>(ASettings);
  TPaper& p = *window->paper();
  if (!p.eventEditCreate("bench", p.FlowImage(), ASide, ASide, 72, false, false)) return nullptr;
  CLayerData& layer = *p.getLayerData(0);
  std::mt19937 rng(5);
  std::vector<uint8_t> lane(size_t(layer.Image()->Width()));
  for (int32_t y = 0; y < layer.Image()->Height(); ++y) {
    for (int32_t ch = 0; ch < 4; ++ch) {
      for (auto& v : lane) v = ch == 3 ? 255 : uint8_t(rng());
      (void)layer.Image()->copyLine(0, y, ch, lane.data(), int32_t(lane.size()));
    }
  }
  layer.updateMipmapCaches();
  (void)p.SetFlow(p.FlowImage(), 0, true);
  return window;
}

void BM_FilterDialogOpenToFirstPreview(benchmark::State& state) {
  testsupport::EnsureQtApp();
  SRenderSettings settings;
  const auto window = NoiseDocument(settings, 4096);
  if (window == nullptr || window->FilterWindow() == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  TPaper& p = *window->paper();
  CFlt4Core core(*window->FilterWindow(), p.FlowImage(), 0, &FilterMosaic4, true);
  if (!core.CheckParams()) {
    state.SkipWithError("no core");
    return;
  }
  Mosaic4Last() = SMosaic4Last{};
  for (auto _ : state) {
    {
      TFormMosaic4 form;
      if (!form.Attach(core)) {
        state.SkipWithError("not attached");
        break;
      }
      form.FormShow();
      benchmark::DoNotOptimize(core.IsDirty());
    }
    state.PauseTiming();
    (void)core.Revert();
    qtbench::RunEvents();
    state.ResumeTiming();
  }
  state.counters["side"] = 4096;
}
BENCHMARK(BM_FilterDialogOpenToFirstPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
