// Fill events on a 4000 x 4000 document: an anti-aliased ellipse filled
// across the layer, with its event and its undo record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "main/events/eventMngr.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kSide = 4000;
constexpr int32_t kHistory = 8;

struct SBenchPaper {
  SBenchPaper() {
    TPaperTestHooks::MaskMngr(paper) = std::make_unique<CMaskMngr>(&paper, 16);
    TPaperTestHooks::UndoMngr(paper) = std::make_unique<CUndoMngrEx>(&paper, paper.__getLayerMngr(), kHistory,
                                                     kHistory, 32);
    paper.__getUndoMngr()->setHandler(&TPaperTestHooks::UndoHandler(paper));
    TPaperTestHooks::EventMngr(paper) = std::make_unique<CEventMngr>(&paper, 1u << 20, 1u << 16);
    ok = paper.__getEventMngr()->startRecording(nullptr, nullptr, kHistory + 34, kHistory + 34) &&
         paper.eventEditCreate("/bench.qvs", paper.FlowImage(), kSide, kSide, 0, false, false);
    TPaperTestHooks::RulerMngr(paper) = std::make_unique<TRulerMngr>();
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
  const bool record = state.range(0) != 0;
  for (auto _ : state) {
    if (!p.eventFillEllipse(p.FlowImage(), 0, 1, sFPos{100.5f, 200.25f},
                            sFPos{3900.75f, 3800.5f}, true, record))
      state.SkipWithError("fill failed");
    state.PauseTiming();
    p.disposeUndoAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AntiAliasedEllipseFillEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
