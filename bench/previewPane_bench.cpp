// The filter dialogs' preview pane against the document preview, both with a
// Gaussian blur of sigma 10 on a 4096 x 4096 layer: the pane's redraw
// (the 240 x 240 span it shows filtered, zoomed and composed) and one
// document preview step (the whole layer put back and filtered anew).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "bench/support/paperBuilder.h"
#include "bench/support/qtBench.h"
#include "gui/toolwindow/previewFrame.h"
#include "main/filters/blurFilters.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kPaneSide = 4096;
constexpr int32_t kPaneSpan = 240;

// Every tile of the layer committed with varied, partly transparent pixels.
std::unique_ptr<TPaper> MakePaneDocument() {
  std::unique_ptr<TPaper> p = papersupport::MakePaper(kPaneSide, kPaneSide);
  if (p == nullptr) return nullptr;
  CLayerData& layer = *p->getLayerData(0);
  TMTC rows(kPaneSide, 32);
  for (int32_t y0 = 0; y0 < kPaneSide; y0 += 32) {
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < kPaneSide; ++x)
        rows.pixelAt(x, y)->all =
            0xC0000000u | ((uint32_t(x) * 2654435761u + uint32_t(y0 + y) * 40503u) >> 8);
    TPoint pos{0, y0};
    sBox box{{{0, 0, kPaneSide, 32}}};
    layer.Image()->bltFrom(rows, pos, box, 255);
  }
  layer.updateMipmapCaches();
  if (!p->SetFlow(p->FlowImage(), 0, true)) return nullptr;
  return p;
}

// The pane document, a window over it and a Gaussian blur core on its
// layer; Paper is null when the document cannot be made.
struct TPaneBenchDocument {
  std::unique_ptr<TPaper> Paper = MakePaneDocument();
  std::optional<CHeadlessFilterWindow> Window;
  std::optional<CFlt4Core> Core;

  TPaneBenchDocument() {
    if (Paper == nullptr) return;
    Window.emplace(*Paper);
    Core.emplace(*Window, Paper->FlowImage(), 0, &FilterGaussianBlur4, true);
  }
};

sFltObj2 GaussRecord() {
  sFltObj2 rec{};
  rec.data0._float = 10.0f;
  return rec;
}

void BM_PreviewPaneGaussian10Span240(benchmark::State& state) {
  testsupport::EnsureQtApp();
  TPaneBenchDocument doc;
  if (doc.Paper == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  CFlt4Core& core = *doc.Core;
  const sFltObj2 rec = GaussRecord();
  TPreviewFilter pane;
  if (!core.CheckParams() || !pane.Attach(&core, &rec, int32_t(sizeof rec))) {
    state.SkipWithError("no pane");
    return;
  }
  // The zoom at which the pane's 206 pixels show a span of 240.
  pane.Num1.SetValue(206.0f * 100.0f / kPaneSpan);
  if (pane.GetSourceSpanWidth() != kPaneSpan || pane.GetSourceSpanHeight() != kPaneSpan) {
    state.SkipWithError("span not 240");
    return;
  }
  for (auto _ : state) {
    pane.DrawViewTC();
    benchmark::DoNotOptimize(pane.ViewTC().pixelAt(0, 0));
  }
  qtbench::RunEvents();
  state.SetItemsProcessed(state.iterations() * int64_t(kPaneSpan) * kPaneSpan);
}
BENCHMARK(BM_PreviewPaneGaussian10Span240)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentPreviewGaussian10Layer4096(benchmark::State& state) {
  TPaneBenchDocument doc;
  if (doc.Paper == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  CFlt4Core& core = *doc.Core;
  if (!core.CheckParams()) {
    state.SkipWithError("no core");
    return;
  }
  const sFltObj2 rec = GaussRecord();
  for (auto _ : state) {
    if (!core.Updates(&rec, int32_t(sizeof rec))) {
      state.SkipWithError("no preview");
      return;
    }
  }
  (void)core.Revert();
  state.SetItemsProcessed(state.iterations() * int64_t(kPaneSide) * kPaneSide);
}
BENCHMARK(BM_DocumentPreviewGaussian10Layer4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
