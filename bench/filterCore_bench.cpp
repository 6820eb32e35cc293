// The filter core on a 4096 x 4096 layer: the copy taken at set-up, the
// revert after a preview, the commit (filter, refresh, event, undo record
// taking the copy) and a filter's replay entry (set-up, filter, refresh).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/paperBuilder.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterReplay.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;

// A document whose layer has every tile committed with varied pixels; two
// undo records each way, so that the copies the records take stay few.
std::unique_ptr<TPaper> MakeDocument() {
  papersupport::SPaperManagers parts;
  parts.undoMax = 2;
  std::unique_ptr<TPaper> p = papersupport::MakePaper(kSide, kSide, parts);
  if (p == nullptr) return nullptr;
  CLayerData& layer = *p->getLayerData(0);
  TMTC rows(kSide, 32);
  for (int32_t y0 = 0; y0 < kSide; y0 += 32) {
    // Each of the 128 bands of 32 rows is filled in the reused buffer and then blitted at row y0.
    // The top byte is always 0xC0, and the low 24 bits come from the hash shifted right by 8. For
    // x = 1 at row 0 that gives 0x9E3779B1 >> 8 = 0x9E3779, so the pixel is 0xC09E3779.
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        rows.pixelAt(x, y)->all =
            0xC0000000u | ((uint32_t(x) * 2654435761u + uint32_t(y0 + y) * 40503u) >> 8);
    TPoint pos{0, y0};
    sBox box{0, 0, kSide, 32};
    layer.Image()->bltFrom(rows, pos, box, 255);
  }
  // The reduced levels are rebuilt once, after all bands are in place, rather than after every
  // blit.
  layer.updateMipmapCaches();
  // Forcing the bind makes the flow image take layer 0's contents. If it fails, the caller gets
  // null and its benchmark is skipped.
  if (!p->SetFlow(p->FlowImage(), 0, true)) return nullptr;
  return p;
}

void BM_FilterCoreBackup4096(benchmark::State& state) {
  std::unique_ptr<TPaper> p = MakeDocument();
  if (p == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  const CLayerData& layer = *p->getLayerData(0);
  for (auto _ : state) {
    // The copy is declared inside the loop, so freeing it at the end of each iteration is part of
    // the timed cost.
    std::unique_ptr<CBlockVMTC> backup;
    if (!makeLayerBackup(backup, layer)) {
      state.SkipWithError("no copy");
      return;
    }
    benchmark::DoNotOptimize(backup.get());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_FilterCoreBackup4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterCoreRevert4096(benchmark::State& state) {
  std::unique_ptr<TPaper> p = MakeDocument();
  if (p == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  // One core is built for the whole run and reused across iterations.
  CHeadlessFilterWindow window(*p);
  CFlt4Core core(window, p->FlowImage(), 0, &FilterInvert4, true);
  if (!core.CheckParams()) {
    state.SkipWithError("no core");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Revert needs a preview to undo, so each iteration first previews with timing paused. Only
    // the revert is measured.
    const bool previewed = core.Updates(nullptr, 0);
    state.ResumeTiming();
    if (!previewed || !core.Revert()) {
      state.SkipWithError("no preview to revert");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_FilterCoreRevert4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterCoreCommitInvert4096(benchmark::State& state) {
  std::unique_ptr<TPaper> p = MakeDocument();
  if (p == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  CHeadlessFilterWindow window(*p);
  for (auto _ : state) {
    state.PauseTiming();
    // A new core is built each iteration with timing paused. The timed part is the parameter check
    // plus the committing filter event.
    auto core = std::make_unique<CFlt4Core>(window, p->FlowImage(), 0, &FilterInvert4, true);
    state.ResumeTiming();
    if (!core->CheckParams() || !core->EventFilter(kFltCodeInvert)) {
      state.SkipWithError("no commit");
      return;
    }
    state.PauseTiming();
    // Destroying the core is left out of the timing.
    core.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_FilterCoreCommitInvert4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterReplayInvert4096(benchmark::State& state) {
  std::unique_ptr<TPaper> p = MakeDocument();
  if (p == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  CHeadlessFilterWindow window(*p);
  for (auto _ : state) {
    CBlockVMTC* out = nullptr;
    // The full replay path is timed on every iteration. The output pointer starts null each time.
    if (!playFilterInvert(window, p->FlowImage(), 0, out, false)) {
      state.SkipWithError("no replay");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_FilterReplayInvert4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
