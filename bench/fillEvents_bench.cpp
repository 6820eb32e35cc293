// Fill events on a 4000 x 4000 document: an anti-aliased ellipse filled
// across the layer, with its event and its undo record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/paperBuilder.h"
#include "main/events/eventMngr.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kSide = 4000;
constexpr int32_t kHistory = 8;

// Builds a 4000 x 4000 paper. ok records whether it was made, and the benchmark skips when it is
// false.
struct SBenchPaper {
  SBenchPaper() {
    ok = papersupport::MakePaper(paper, kSide, kSide, {kHistory, kHistory + 34}, "/bench.qvs");
  }
  TPaper paper;
  bool ok = false;
};

void BM_AntiAliasedEllipseFillEvent(benchmark::State& state) {
  SBenchPaper b;
  if (!b.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  TPaper& p = b.paper;
  // Argument 1 records the fill event; argument 0 does not.
  const bool record = state.range(0) != 0;
  for (auto _ : state) {
    // Corners with fractional parts put the anti-aliased edge across pixel boundaries.
    if (!p.eventFillEllipse(p.FlowImage(), 0, 1, sFPos{100.5f, 200.25f},
                            sFPos{3900.75f, 3800.5f}, true, record))
      state.SkipWithError("fill failed");
    state.PauseTiming();
    // The undo history is dropped untimed, so it does not grow across iterations.
    p.disposeUndoAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AntiAliasedEllipseFillEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
