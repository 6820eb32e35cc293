// A filter dialog from its opening to its first document preview: the mosaic
// dialog made, attached to the core of a 4096 x 4096 layer (its remembered
// values loaded, the pane bound) and shown, which filters the whole layer
// once with the remembered cell size.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/noiseDocument.h"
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

// A noise document of ASide x ASide, its mipmaps built and its layer the
// flow's current one, as a document open in the program is.
std::unique_ptr<TDrawWindow> OpenNoiseDocument(SRenderSettings& ASettings, int32_t ASide) {
  auto window = benchsupport::NoiseDocument(ASettings, ASide, 5);
  if (window == nullptr) return nullptr;
  TPaper& p = *window->paper();
  p.getLayerData(0)->updateMipmapCaches();
  (void)p.SetFlow(p.FlowImage(), 0, true);
  return window;
}

void BM_FilterDialogOpenToFirstPreview(benchmark::State& state) {
  testsupport::EnsureQtApp();
  SRenderSettings settings;
  const auto window = OpenNoiseDocument(settings, 4096);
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
