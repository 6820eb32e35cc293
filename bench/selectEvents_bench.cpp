// A magic-wand click on a 4096 x 4096 document, end to end: the paper-sized
// copy of the layer, the flood fill over soft noise that the tolerance
// takes in whole, the new mask, its undo record and its event.
#include <benchmark/benchmark.h>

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

struct SBenchPaper {
  SBenchPaper() {
    ok = papersupport::MakePaper(paper, kSide, kSide, {16, 50}, "/bench.qvs");
    if (!ok) return;
    // Grey noise of amplitude 40: one region for a tolerance of 60.
    CBlockVMTC& image = *paper.getLayerData(0)->Image();
    uint32_t state = 12345;
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        state = state * 1664525u + 1013904223u;
        const uint32_t v = 100 + (state >> 24) % 40;
        image.setPixel(x, y, 0xFF000000u | (v << 16) | (v << 8) | v);
      }
    paper.getLayerData(0)->updateMipmapCaches();
  }
  TPaper paper;
  bool ok = false;
};

void BM_WandClick4096(benchmark::State& state) {
  SBenchPaper b;
  if (!b.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  TPaper& p = b.paper;
  const bool antiAlias = state.range(0) != 0;
  for (auto _ : state) {
    if (!p.eventMagicWand2(p.FlowImage(), 0, TPoint{2000, 2000}, matNew, antiAlias, true, 0, 60))
      state.SkipWithError("the wand selected nothing");
    state.PauseTiming();
    p.disposeUndoAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_WandClick4096)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
