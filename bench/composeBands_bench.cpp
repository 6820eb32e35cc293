// The composite of a large document split into bands of rows over 1, 2, 4
// and 8 band workers: makeMergedImage of a 4096 x 4096 document of 22 raster
// layers in every blend mode, a clipping group, a normal set, two
// pass-through sets and a hidden layer (composeStackDoc.h). The rate is in
// megapixels of level 0 per second; the ratio of the 4-thread time to the
// 1-thread time is the speed-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/composeStackDoc.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/ttc.h"
#include "main/system/bandPool.h"

namespace {

constexpr int32_t kSide = 4096;

// Made once; the first composite commits the tiles of the set caches, so
// timing starts after it.
TPaper* Document() {
  static std::unique_ptr<TPaper> paper = [] {
    auto p = std::make_unique<TPaper>();
    if (!papersupport::MakeComposeStack(*p, kSide)) return std::unique_ptr<TPaper>();
    p->makeMergedImage();
    return p;
  }();
  return paper.get();
}

void BM_ComposeInBands(benchmark::State& state) {
  TPaper* paper = Document();
  if (paper == nullptr) {
    state.SkipWithError("the document could not be made");
    return;
  }
  platform::BandPool pool(int32_t(state.range(0)));
  TPaperTestHooks::ComposePool(*paper) = &pool;
  for (auto _ : state) {
    paper->makeMergedImage();
    // A reduced level is made when read: every level is read.
    for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k)
      benchmark::DoNotOptimize(paper->GetMergedImage(k)->getColor(0, 0));
  }
  TPaperTestHooks::ComposePool(*paper) = nullptr;
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

BENCHMARK(BM_ComposeInBands)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
