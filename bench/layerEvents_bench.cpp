// Layer edits on a 4096 x 4096 document: 100 layers added, then the 100
// deleted, each with its event and its undo record; a move that grows the
// layer; the shown layers merged with a pass-through set among them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/paperBuilder.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kLayers = 100;
// Room for every record of one run and its events.
constexpr int32_t kHistory = 2 * kLayers + 8;

struct SBenchPaper {
  SBenchPaper() {
    ok = papersupport::MakePaper(paper, kSide, kSide, {kHistory, kHistory + 34}, "/bench.qvs");
  }
  TPaper paper;
  bool ok = false;
};

void BM_AddAndDeleteLayersRecorded(benchmark::State& state) {
  SBenchPaper b;
  if (!b.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  TPaper& p = b.paper;
  for (auto _ : state) {
    for (int32_t i = 0; i < kLayers; ++i)
      if (!p.eventLayerAdd(&p.FlowImage(), LM_STD, true)) state.SkipWithError("add failed");
    for (int32_t i = 0; i < kLayers; ++i)
      if (!p.EventLayerDelete(&p.FlowImage(), p.ActiveLayer(), true))
        state.SkipWithError("delete failed");
    state.PauseTiming();
    p.disposeUndoAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kLayers);
}
BENCHMARK(BM_AddAndDeleteLayersRecorded)->Unit(benchmark::kMillisecond);

// The painted paper-sized layer moved up by 7 rows, recorded: it no longer
// covers the bottom of the paper, so a copy 7 rows taller takes its place.
// Undo (outside the timing) puts the original back for the next round.
void BM_GrowingLayerMove(benchmark::State& state) {
  SBenchPaper b;
  TPaper& p = b.paper;
  sBox all{0, 0, kSide, kSide};
  if (!b.ok || !p.getLayerData(0)->Image()->fillImage(all, 0xFF204060u)) {
    state.SkipWithError("the document could not be made");
    return;
  }
  p.getLayerData(0)->updateMipmapCaches();
  for (auto _ : state) {
    if (!p.eventLayerMove(p.FlowImage(), 0, 0, -7, true)) {
      state.SkipWithError("move failed");
      return;
    }
    state.PauseTiming();
    TRect rect{0, 0, 0, 0};
    udUpdateType type = 0;
    const bool undone = p.getLayerData(0)->Image()->Height() == kSide + 7 &&
                        p.eventLayerUndo(p.FlowImage(), 0, rect, type) &&
                        p.getLayerData(0)->Image()->Height() == kSide;
    p.disposeUndoAll();
    state.ResumeTiming();
    if (!undone) {
      state.SkipWithError("the move did not grow the layer, or its undo failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * (kSide + 7) * 4);
}
BENCHMARK(BM_GrowingLayerMove)->Unit(benchmark::kMillisecond);

// The shown layers merged into one: 8 painted layers of 4096 x 4096, four
// of them in a pass-through set at opacity 128, merged without recording
// (the stack is rebuilt outside the timing).
void BM_AllVisibleLayerMergeWithPassThroughSet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SBenchPaper b;
    TPaper& p = b.paper;
    CLayerMngr& m = *p.__getLayerMngr();
    bool ok = b.ok;
    int32_t end = -1;
    for (int32_t i = 1; ok && i < 8; ++i) {
      if (i == 4) {
        end = m.InsertLayerSet(4, LM_PASSTHROUGH, "set", true);
        ok = end > 0;
        if (!ok) break;
      }
      // Layers 4 to 7 go into the set, under its end marker.
      const int32_t at = m.insertLayer(i < 4 ? i : end++, kSide, kSide, LM_STD, ltRaster, false,
                                       uint8_t(120 + 16 * i), true);
      ok = at >= 0;
      if (!ok) break;
      sBox box{i * 300, i * 200, 2400, 2400};
      ok = m.getLayer(at)->Image()->fillImage(box, 0xFF000000u | (0x1F3F5Fu * uint32_t(i)));
      m.getLayer(at)->updateMipmapCaches();
    }
    if (!ok || end < 0) {
      state.SkipWithError("the stack could not be made");
      return;
    }
    m.getLayer(end)->SetOpacity(128);
    m.getLayer(end)->LayerSetPair()->SetOpacity(128);
    state.ResumeTiming();
    if (!p.eventAllVisibleLayerMerge(p.FlowImage(), true, 0x60000, false))
      state.SkipWithError("merge failed");
  }
}
BENCHMARK(BM_AllVisibleLayerMergeWithPassThroughSet)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
