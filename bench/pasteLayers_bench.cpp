// A list of 20 layers of 2048 x 2048, each with a painted 512 x 512 area,
// pasted into a document of that size: as a replay pastes it (nothing
// recorded) and as the user's paste (the packet with every layer's used
// pixels, and the undo record).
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
#include "main/raster/tmtc.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kSide = 2048;
constexpr int32_t kLayers = 20;
constexpr int32_t kPainted = 512;

struct SBenchPaper {
  SBenchPaper() {
    ok = papersupport::MakePaper(paper, kSide, kSide, {8, 16}, "/bench.qvs");
  }
  TPaper paper;
  bool ok = false;
};

std::vector<std::unique_ptr<CLayerData>> MakeList(const TMTC& APaint) {
  std::vector<std::unique_ptr<CLayerData>> list;
  for (int32_t k = 0; k < kLayers; ++k) {
    auto layer = std::make_unique<CLayerData>(0, false);
    if (!layer->createLayer(kSide, kSide, LM_STD, ltRaster)) return {};
    TPoint at{k * 64, k * 32};
    sBox box{{{0, 0, kPainted, kPainted}}};
    (void)layer->bltFrom(APaint, at, box, 255);
    list.push_back(std::move(layer));
  }
  return list;
}

void PasteLayers(benchmark::State& state, bool ARecord) {
  SBenchPaper b;
  TMTC paint(kPainted, kPainted);
  sBox all{{{0, 0, kPainted, kPainted}}};
  if (!b.ok || !paint.fillBox(all, 0xFF3080C0u)) {
    state.SkipWithError("the document could not be made");
    return;
  }
  TPaper& p = b.paper;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = MakeList(paint);
    state.ResumeTiming();
    if (!p.EventPasteLayers(list, p.ActiveLayer(), ARecord)) state.SkipWithError("paste failed");
    state.PauseTiming();
    p.disposeUndoAll();
    while (p.getLayerCount() > 1) (void)p.DeleteLayer(p.getLayerCount() - 1);
    (void)p.EventLayerActive(&p.FlowImage(), 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLayers);
}

void BM_PasteLayersReplayed(benchmark::State& state) { PasteLayers(state, false); }
void BM_PasteLayersRecorded(benchmark::State& state) { PasteLayers(state, true); }
BENCHMARK(BM_PasteLayersReplayed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteLayersRecorded)->Unit(benchmark::kMillisecond);

}  // namespace
