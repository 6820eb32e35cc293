// Commands on several layers on a 4096 x 2048 document: eight selected layers,
// each painted over a different band, flipped together horizontally, with the
// event and the undo record; undo (outside the timing) puts the originals back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kWidth = 4096;
constexpr int32_t kHeight = 2048;
constexpr int32_t kLayers = 8;
constexpr int32_t kHistory = 16;

struct SBenchPaper {
  SBenchPaper() {
    ok = papersupport::MakePaper(paper, kWidth, kHeight, {kHistory, kHistory + 34}, "/bench.qvs");
  }
  TPaper paper;
  bool ok = false;
};

void BM_FlipEightSelectedLayers(benchmark::State& state) {
  SBenchPaper b;
  TPaper& p = b.paper;
  bool ready = b.ok;
  std::vector<int32_t> list;
  for (int32_t i = 0; ready && i < kLayers; ++i) {
    if (i > 0) ready = p.eventLayerAdd(&p.FlowImage(), LM_STD, false);
    if (!ready) break;
    CLayerData& layer = *p.getLayerData(i);
    // Bands 1024 wide, 384 apart, each a little lower than the one before.
    sBox band{i * 384, i * 64, 1024, kHeight - i * 128};
    sBox alpha = band;
    ready = layer.Image()->fillImage(band, 0xFF000000u | uint32_t(0x102030 * (i + 1))) &&
            layer.Image()->setAlpha(alpha, 255);
    layer.updateMipmapCaches();
    list.push_back(i);
  }
  if (!ready) {
    state.SkipWithError("the document could not be made");
    return;
  }
  for (auto _ : state) {
    if (!p.EventMultipleLayersFlipHorizontally(list, true)) {
      state.SkipWithError("flip failed");
      return;
    }
    state.PauseTiming();
    TRect rect{0, 0, 0, 0};
    udUpdateType type = 0;
    if (!p.eventLayerUndo(p.FlowImage(), p.ActiveLayer(), rect, type)) {
      state.SkipWithError("undo failed");
      return;
    }
    p.disposeUndoAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLayers);
  state.SetBytesProcessed(state.iterations() * int64_t(kLayers) * kWidth * kHeight * 4);
}
BENCHMARK(BM_FlipEightSelectedLayers)->Unit(benchmark::kMillisecond);

}  // namespace
