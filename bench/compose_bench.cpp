// Compositing a 4096 x 4096 document of 8 layers into its five view levels
// (makeMergedImage), and rebuilding a 64 x 64 paper box at every level
// (UpdateMergedImages) as the window does during a stroke. Three documents:
// every layer painted over the whole paper; every layer a 256 x 256 patch on
// otherwise untouched tiles; and the painted layers arranged in a normal set
// with a clipping group, a pass-through set below full opacity nested in it,
// and a pass-through set at full opacity. Each runs with the canvas shown and
// hidden. Rates are in megapixels of level 0 per second.
//
// Only one document exists at a time (about 1 GiB for the painted ones).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/layers/layerBlend.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;
enum DocKind : int64_t { kPainted, kPatches, kWithSets };

// Varied colours and alphas, a quarter of them 0 and a quarter 255, so no
// blend takes a shortcut everywhere; shift makes the layers differ.
Cardinal Pattern(int32_t x, int32_t y, int32_t shift) {
  const auto h = uint32_t(x * 73 + y * 151 + shift * 977) * 2654435761u;
  const uint32_t a = h >> 24;
  const uint32_t alpha = a < 64 ? 0 : a >= 192 ? 255 : a;
  return (alpha << 24) | (h & 0x00FFFFFFu);
}

// The area of the layer painted with the pattern, reduced levels refreshed.
void Paint(CLayerData& layer, int32_t shift, const sBox& area) {
  TMTC rows(area.w, 32);
  for (int32_t y0 = 0; y0 < area.h; y0 += 32) {
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < area.w; ++x)
        rows.pixelAt(x, y)->all = Pattern(area.x + x, area.y + y0 + y, shift);
    TPoint pos{area.x, area.y + y0};
    sBox box{0, 0, area.w, std::min(32, area.h - y0)};
    layer.Image()->bltFrom(rows, pos, box, 255);
  }
  layer.updateMipmapCaches();
}

// One step of building a stack bottom up: a raster layer, the begin of a set
// (its mode and opacity) or the end of the innermost set.
struct StackStep {
  char what;  // 'L', '{' or '}'
  TLayerMode mode = LM_STD;
  uint8_t opacity = 230;
  bool clipped = false;
};

std::unique_ptr<TPaper> MakeDocument(DocKind kind) {
  auto paper = std::make_unique<TPaper>();
  if (!papersupport::MakeBarePaper(*paper, kSide, kSide, {.viewImages = true})) return nullptr;
  const StackStep flat[] = {{'L', LM_STD}, {'L', LM_MUL},  {'L', LM_STD}, {'L', LM_SCR},
                            {'L', LM_STD}, {'L', LM_OVLY}, {'L', LM_STD}, {'L', LM_STD}};
  // 0 {S 1 2^ {T! 3 4 } } 5 {U! 6 } 7
  const StackStep sets[] = {{'L', LM_STD},
                            {'{', LM_STD, 200},
                            {'L', LM_MUL},
                            {'L', LM_STD, 230, true},
                            {'{', LM_PASSTHROUGH, 160},
                            {'L', LM_SCR},
                            {'L', LM_STD},
                            {'}'},
                            {'}'},
                            {'L', LM_OVLY},
                            {'{', LM_PASSTHROUGH, 255},
                            {'L', LM_STD},
                            {'}'},
                            {'L', LM_STD}};
  CLayerMngr& m = *paper->__getLayerMngr();
  std::vector<int32_t> ends;
  int32_t painted = 0;
  for (const StackStep& step :
       kind == kWithSets ? std::span<const StackStep>(sets) : std::span<const StackStep>(flat)) {
    const int32_t where = ends.empty() ? m.getLayerCount() : ends.back();
    if (step.what == '}') {
      ends.pop_back();
      continue;
    }
    int32_t n;
    if (step.what == '{') {
      n = m.InsertLayerSet(where, step.mode, "set", true);
      if (n < 0) return nullptr;
      for (int32_t& e : ends)
        e += 2;
      ends.push_back(n);
    } else {
      n = m.insertLayer(where, kSide, kSide, step.mode, ltRaster, false, step.opacity, true);
      if (n < 0) return nullptr;
      for (int32_t& e : ends)
        e += 1;
      const sBox area = kind == kPatches ? sBox{300 + 400 * painted, 200 + 450 * painted, 256, 256}
                                         : sBox{0, 0, kSide, kSide};
      Paint(*m.getLayer(n), painted++, area);
    }
    m.getLayer(n)->SetOpacity(step.opacity);
    if (step.clipped) m.getLayer(n)->ChangeUnderLyrClip(true);
  }
  return paper;
}

// The document of the kind in use; the previous one goes first.
TPaper* Document(DocKind kind) {
  static std::unique_ptr<TPaper> current;
  static DocKind currentKind = kPainted;
  if (current == nullptr || currentKind != kind) {
    current.reset();
    current = MakeDocument(kind);
    currentKind = kind;
    // The first composite commits the tiles of the set caches; timing starts
    // after it.
    if (current != nullptr) current->makeMergedImage();
  }
  return current.get();
}

const char* KindName(int64_t kind) {
  switch (kind) {
    case kPainted:
      return "painted";
    case kPatches:
      return "patches";
    default:
      return "sets";
  }
}

// The document of the benchmark's kind with its canvas switch; nullptr, the
// benchmark skipped, when it cannot be made.
TPaper* Prepare(benchmark::State& state) {
  TPaper* paper = Document(DocKind(state.range(0)));
  if (paper == nullptr) {
    state.SkipWithError("the document could not be made");
    return nullptr;
  }
  TPaperTestHooks::VisCanvasCol(*paper) = state.range(1) != 0;
  state.SetLabel(std::string(KindName(state.range(0))) + (state.range(1) ? " shown" : " hidden"));
  return paper;
}

void BM_MakeMergedImage(benchmark::State& state) {
  TPaper* paper = Prepare(state);
  if (paper == nullptr) return;
  for (auto _ : state) {
    paper->makeMergedImage();
    // A reduced level is made when read: every level is read.
    for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k)
      benchmark::DoNotOptimize(paper->GetMergedImage(k)->getColor(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

void BM_UpdateMergedImages64(benchmark::State& state) {
  TPaper* paper = Prepare(state);
  if (paper == nullptr) return;
  const sBox box{2000, 2100, 64, 64};
  for (auto _ : state) {
    paper->UpdateMergedImages(&box);
    for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k)
      benchmark::DoNotOptimize(paper->GetMergedImage(k)->getColor(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}

// Kind-major order, so each document is made once.
void Kinds(benchmark::internal::Benchmark* b) {
  for (const int64_t kind : {kPainted, kPatches, kWithSets})
    for (const int64_t shown : {1, 0})
      b->Args({kind, shown});
}

BENCHMARK(BM_MakeMergedImage)->Apply(Kinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateMergedImages64)->Apply(Kinds)->Unit(benchmark::kMicrosecond);

}  // namespace
