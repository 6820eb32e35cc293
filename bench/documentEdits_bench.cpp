// The resolution change of a 4096 x 4096 document of four painted layers to
// half and to double its size, recorded with its undo record (the old lists
// are kept, so the peak holds both), and the peak resident memory. Run one
// case per process (--benchmark_filter) to read each case's own peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <memory>

#include "bench/support/paperBuilder.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kLayers = 4;
constexpr int32_t kCell = 37;

// The process's peak resident memory so far.
double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct SBenchPaper {
  SBenchPaper() {
    ok = papersupport::MakePaper(paper, kSide, kSide, {8, 42}, "/bench.qvs");
    for (int32_t i = 1; ok && i < kLayers; ++i)
      ok = paper.eventLayerAdd(&paper.FlowImage(), i, kSide, kSide, LM_STD, 255, true, false);
    // Cells of changing colours, so that no tile is uniform.
    for (int32_t i = 0; ok && i < kLayers; ++i) {
      CLayerData& layer = *paper.getLayerData(i);
      for (int32_t y = 0; y < kSide; y += kCell)
        for (int32_t x = 0; x < kSide; x += kCell) {
          sBox box{x, y, kCell, kCell};
          const Cardinal c = 0xFF000000u | (uint32_t(x * 7 + i * 50) & 0xFF) << 16 |
                             (uint32_t(y * 5) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
          (void)layer.Image()->fillImage(box, c);
        }
      layer.updateMipmapCaches();
    }
  }
  TPaper paper;
  bool ok = false;
};

void BM_ResolutionHQ3FourLayers(benchmark::State& state) {
  const int32_t side = int32_t(state.range(0));
  SBenchPaper b;
  if (!b.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  TPaper& p = b.paper;
  const double before = PeakResidentMiB();
  for (auto _ : state) {
    if (!p.eventEditResolutionHQ3(p.FlowImage(), side, side, 1, false, true))
      state.SkipWithError("resolution change failed");
    state.PauseTiming();
    TRect rect{0, 0, 0, 0};
    udUpdateType type = 0;
    if (!p.eventLayerUndo(p.FlowImage(), p.ActiveLayer(), rect, type))
      state.SkipWithError("undo failed");
    p.disposeUndoAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLayers);
  state.counters["setupPeakRSS_MiB"] = before;
  state.counters["peakRSS_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_ResolutionHQ3FourLayers)->Arg(kSide / 2)->Arg(kSide * 2)->Unit(benchmark::kMillisecond);

}  // namespace
