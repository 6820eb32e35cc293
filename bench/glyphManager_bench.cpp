// The glyph manager's start-up: the built-in strip tinted into the 102
// glyphs' normal, active and disabled images (306 surfaces of 24 x 24). It
// runs before the main window's first paint, so it must stay well under
// 10 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "main/ui/glyphManager.h"

namespace {

void BM_GlyphManagerStartUp(benchmark::State& state) {
  for (auto _ : state) {
    auto manager = std::make_unique<TQrGlyphManager>();
    benchmark::DoNotOptimize(manager->GetGlyphs(qgLayerClipping, gsDisabled).Width());
    // Freeing is not part of the start-up (the process's manager lives to
    // the end); freeing 306 surfaces at once lets the allocator give the
    // heap's top back to the system, which on a virtual machine costs far
    // more than making them.
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * QrGlyphTypeNum * 3);
}
BENCHMARK(BM_GlyphManagerStartUp)->Unit(benchmark::kMicrosecond);

// The tinting alone, into surfaces that exist: what start-up costs beyond
// getting the surfaces' memory from the system.
void BM_GlyphManagerTint(benchmark::State& state) {
  TQrGlyphManager manager;
  std::vector<uint32_t> strip(size_t(QrGlyphSize) * QrGlyphSize * QrGlyphTypeNum);
  for (size_t i = 0; i < strip.size(); ++i)
    strip[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8 & 0xFFFF00u);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        manager.SetGlyphs(strip.data(), QrGlyphSize, QrGlyphSize * QrGlyphTypeNum));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * QrGlyphTypeNum * 3);
}
BENCHMARK(BM_GlyphManagerTint)->Unit(benchmark::kMicrosecond);

}  // namespace
