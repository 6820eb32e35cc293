// A magic-wand click through the document window's input on a 4000 x 3000
// document: the press queued and carried out at the view's point, the
// paper-sized copy of the layer, the flood fill over soft noise that the
// tolerance takes in whole, the new mask, its undo record and its event,
// and the view refreshed. The history is emptied outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/windowBench.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kW = 4000;
constexpr int32_t kH = 3000;

void BM_WandClickThroughTheWindow(benchmark::State& state) {
  SRenderSettings settings;
  TDrawWindow window(settings);
  windowbench::TBenchHost host;
  IDrawWindowSurface surface;
  windowbench::TBenchTools tool(tskMagicWand, TToolDetail(0), 5, 100, 1);
  window.SetViewHost(host);
  window.SetSurface(surface);
  window.SetInputServices(tool, NoMainWindowServices());
  TPaper* paper = windowbench::NewDocument(window, "/bench/wand.qvs", kW, kH);
  if (paper == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  // Grey noise of amplitude 40: one region for the default tolerance.
  CBlockVMTC& image = *paper->getLayerData(0)->Image();
  uint32_t seed = 12345;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t v = 100 + (seed >> 24) % 40;
      image.setPixel(x, y, 0xFF000000u | (v << 16) | (v << 8) | v);
    }
  paper->getLayerData(0)->updateMipmapCaches();
  windowbench::ShowAtScale(window, int32_t(state.range(0)));
  TWindowInput& input = window.Input();
  const uint32_t events0 = paper->__getEventMngr()->getEventCnt();
  for (auto _ : state) {
    input.FormMouseDown(TMouseButton::mbLeft, ssLeft, 960, 540);
    input.FormMouseUp(TMouseButton::mbLeft, ssLeft, 960, 540);
    state.PauseTiming();
    paper->disposeUndoAll();
    state.ResumeTiming();
  }
  if (paper->__getEventMngr()->getEventCnt() == events0 || !paper->hasActiveMaskImage())
    state.SkipWithError("the wand selected nothing");
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
// Scale 36000 = 100 %, 9000 = 25 %.
BENCHMARK(BM_WandClickThroughTheWindow)->Arg(36000)->Arg(9000)->Unit(benchmark::kMillisecond);

}  // namespace
