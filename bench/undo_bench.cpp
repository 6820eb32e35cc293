// The document's undo records: one undo and one redo of an image record
// covering a whole 4096 x 4096 layer (the tiles are exchanged with the layer
// and its reduced levels rebuilt), and the memory the history accounts for
// 100 value records and 8 image records of 1024 x 1024 layers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

// Every tile committed with varied pixels.
void Paint(CLayerData& layer, int32_t side, uint32_t seed) {
  TMTC rows(side, 32);
  for (int32_t y0 = 0; y0 < side; y0 += 32) {
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < side; ++x)
        rows.pixelAt(x, y)->all =
            0xFF000000u | ((uint32_t(x) * 2654435761u + uint32_t(y0 + y) * 40503u + seed) >> 8);
    TPoint pos{0, y0};
    sBox box{0, 0, side, 32};
    layer.Image()->bltFrom(rows, pos, box, 255);
  }
}

void BM_UndoRedoImageRecord4096(benchmark::State& state) {
  constexpr int32_t kSide = 4096;
  CLayerData layer(0, false);
  if (!layer.createLayer(kSide, kSide, LM_STD, ltRaster)) {
    state.SkipWithError("no layer");
    return;
  }
  Paint(layer, kSide, 0);
  CUndoMngrEx undo(nullptr, nullptr, 5, 5, 32);
  sBox box{0, 0, kSide, kSide};
  if (!undo.pushUndo(layer, box, udcnImageAll)) {
    state.SkipWithError("no record");
    return;
  }
  Paint(layer, kSide, 12345);
  int32_t index = 0;
  for (auto _ : state) {
    sBox changed{};
    if (!undo.popUndo(index, &layer, changed) || !undo.popRedo(index, &layer, changed)) {
      state.SkipWithError("step failed");
      return;
    }
    benchmark::DoNotOptimize(changed);
  }
  // Two full exchanges per iteration.
  state.SetItemsProcessed(state.iterations() * 2 * int64_t(kSide) * kSide);
}
BENCHMARK(BM_UndoRedoImageRecord4096)->Unit(benchmark::kMillisecond);

void BM_UndoMemoryValueAndImageRecords(benchmark::State& state) {
  constexpr int32_t kSide = 1024;
  uint64_t accounted = 0;
  for (auto _ : state) {
    TPaper paper;
    if (!papersupport::MakeBarePaper(paper, kSide, kSide, {.layers = 8, .undoMax = 100})) {
      state.SkipWithError("no layer");
      return;
    }
    for (int32_t i = 0; i < 8; ++i) Paint(*paper.getLayerData(i), kSide, uint32_t(i));
    for (int32_t i = 0; i < 8; ++i)
      (void)paper.pushUndo(i, udcnImageAll);
    for (int32_t i = 0; i < 100; ++i)
      (void)paper.pushUndo(*paper.getLayerData(i % 8), i, 0, udcnValueLayerTrans);
    if (paper.__getUndoMngr()->getUndoCnt() != 108) {
      state.SkipWithError("records lost");
      return;
    }
    accounted = paper.__getUndoMngr()->getUsedMemSize();
    benchmark::DoNotOptimize(accounted);
  }
  state.counters["accounted_bytes"] = double(accounted);
}
BENCHMARK(BM_UndoMemoryValueAndImageRecords)->Unit(benchmark::kMillisecond);

}  // namespace
