// The view grabber on the painting path: the document window composites it
// over its back buffer on every repaint while it is shown. The large size,
// onto a readable context over an image as big as a small window.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "main/ui/viewGrabber.h"
#include "tests/support/memoryDC.h"

namespace {

void BM_GrabberPaintToLarge(benchmark::State& state) {
  TGrabberModel grabber(TGrabberIcons{});
  if (!grabber.changeSize(gsLarge) || !grabber.SetRotation(30.0f) || !grabber.SetScale(2.0f)) {
    state.SkipWithError("grabber not set up");
    return;
  }
  testsupport::MemoryDC dc(640, 480);
  dc.Fill(0xFF808080u);
  for (auto _ : state) {
    benchmark::DoNotOptimize(grabber.PaintTo(dc, 226, 119));
    benchmark::ClobberMemory();
  }
  const sSize s = grabber.Layout().Size;
  state.SetItemsProcessed(int64_t(state.iterations()) * s.x * s.y);
}
BENCHMARK(BM_GrabberPaintToLarge)->Unit(benchmark::kMicrosecond);

// Redrawing the whole picture, as a change of size or of the mirror does.
void BM_GrabberDrawImagesLarge(benchmark::State& state) {
  TGrabberModel grabber(TGrabberIcons{});
  (void)grabber.changeSize(gsLarge);
  for (auto _ : state) {
    grabber.DrawImages();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GrabberDrawImagesLarge)->Unit(benchmark::kMicrosecond);

}  // namespace
