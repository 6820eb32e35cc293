// Copy and paste of a 4000 x 3000 layer through the document window's
// clipboard commands on an in-memory clipboard: the copy of the layer (its
// 24-bit and version-5 blocks and its attributes), the copy of the merged
// picture (24 bits over white), and the paste of the copy as a new layer
// (the version-5 block read, the layer made and recorded with its undo).
#include <benchmark/benchmark.h>

#include <memory>

#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kW = 4000;
constexpr int32_t kH = 3000;

struct SBenchWindow {
  SBenchWindow() {
    window = std::make_unique<TDrawWindow>(settings);
    window->SetClipboard(board);
    TPaper& p = *window->paper();
    ok = p.eventEditCreate("bench", p.FlowImage(), kW, kH, 350, false, false) &&
         p.startPaintModeQR5();
    if (!ok) return;
    // A soft gradient of colour and alpha, so that no tile is uniform.
    TMTC paint(kW, 64);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < kW; ++x)
        paint.pixelAt(x, y)->all = (Cardinal((x + y) & 0xFF) << 24) | Cardinal(x * 977 + y * 31);
    CLayerData& layer = *p.getLayerData(0);
    for (int32_t y = 0; y < kH && ok; y += 64) {
      TPoint at{0, y};
      sBox box{0, 0, kW, 64};
      ok = layer.bltFrom(paint, at, box, 255);
    }
    layer.updateMipmapCaches();
  }
  SRenderSettings settings;
  TMemoryClipboard board;
  std::unique_ptr<TDrawWindow> window;
  bool ok = false;
};

void BM_CopyLayer(benchmark::State& state) {
  SBenchWindow b;
  if (!b.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  for (auto _ : state)
    if (!b.window->copyLayerToClipboard(0)) state.SkipWithError("copy failed");
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_CopyMergedPicture(benchmark::State& state) {
  SBenchWindow b;
  if (!b.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  for (auto _ : state)
    if (!b.window->copyVramToClipboard()) state.SkipWithError("copy failed");
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_PasteNewLayer(benchmark::State& state) {
  SBenchWindow b;
  if (!b.ok || !b.window->copyLayerToClipboard(0)) {
    state.SkipWithError("the document or its copy could not be made");
    return;
  }
  TPaper& p = *b.window->paper();
  for (auto _ : state) {
    if (!b.window->doPasteNew()) state.SkipWithError("paste failed");
    state.PauseTiming();
    p.disposeUndoAll();
    while (p.getLayerCount() > 1) (void)p.DeleteLayer(p.getLayerCount() - 1);
    (void)p.EventLayerActive(&p.FlowImage(), 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

BENCHMARK(BM_CopyLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyMergedPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteNewLayer)->Unit(benchmark::kMillisecond);

}  // namespace
