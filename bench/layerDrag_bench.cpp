// One frame of a live layer drag: a move of the mouse with the left button
// down in the layer-move tool, through the document window's input: the
// dragged layers placed at the new offset, the whole viewport's paper
// merged again at the view's level, resampled into the view image. A
// 4000 x 3000 document of two layers (a white background and a half-covered
// layer above it) shown in a 1920 x 1080 viewport. Run with QR_THREADS=1:
// the input runs on one core.
//
// Goal: under 16 ms a frame at 100 %.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/windowBench.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/vclUtil.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

// Args: scale (36000 = 100 %).
void BM_LiveLayerDrag(benchmark::State& state) {
  SRenderSettings settings;
  TDrawWindow window(settings);
  windowbench::TBenchHost host;
  windowbench::TBenchTools tools(tskLayerDragMove, tdPencil5, 1, 1, 0);
  window.SetViewHost(host);
  window.SetInputServices(tools, NoMainWindowServices());
  TPaper* paper = windowbench::NewDocument(window, "/bench/drag.qvs", kWidth, kHeight);
  if (paper == nullptr || !paper->startPaintModeQR5()) {
    state.SkipWithError("no document");
    return;
  }
  TFlowImage& flow = paper->FlowImage();
  if (!paper->eventLayerAddEx(&flow, 1, kWidth, kHeight, LM_STD, 255, 0, "", true, true) ||
      !paper->eventSelectRect(flow, 1, sFPos{500, 400}, sFPos{3000, 2400}, matNew, true) ||
      !paper->eventFillAll(flow, 1, 0x00C02020u, true, true) ||
      !paper->eventSelectDelete(flow, 1, true)) {
    state.SkipWithError("no layer");
    return;
  }
  (void)paper->EventLayerActive(&flow, 1);
  windowbench::ShowAtScale(window, int32_t(state.range(0)));
  TWindowInput& input = window.Input();
  input.updateEventProcs(false);

  const int32_t x0 = 960, y0 = 540;
  input.FormMouseMove(0, x0, y0);
  input.FormMouseDown(TMouseButton::mbLeft, ssLeft, x0, y0);
  if (!input.state().has(stMoveObject)) {
    state.SkipWithError("the press began no move");
    return;
  }
  int32_t n = 0;
  for (auto _ : state) {
    ++n;
    // Back and forth, so that the layer stays in view.
    const int32_t d = (n % 64) < 32 ? n % 32 : 32 - n % 32;
    input.FormMouseMove(ssLeft, x0 + 3 * d + 1, y0 + 2 * d + 1);
    benchmark::ClobberMemory();
  }
  input.FormMouseUp(TMouseButton::mbLeft, ssLeft, x0 + 5, y0 + 5);
  // A drag that moved nothing measured nothing.
  if (input.FDragMoveObjectOffsetX == 0) state.SkipWithError("the drag moved nothing");
  window.dragMoveObjectExecute();
}
BENCHMARK(BM_LiveLayerDrag)->Arg(36000)->Arg(9000)->Unit(benchmark::kMillisecond);

}  // namespace
