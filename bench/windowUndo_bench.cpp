// The document window's undo of a stroke across a whole 4000 x 3000 page,
// until it is shown: the document steps back (the layer's tiles restored, the
// event history stepped) and the window renders the changed view box in a
// 1920 x 1080 viewport (merged at the view's level and resampled). The copy
// to the screen is the host's and costs nothing here; the merge thread's
// later pass over the other levels is not timed. Each iteration redoes the
// stroke untimed first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "tests/support/strokeShell.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

class TBenchScreen final : public IPaperViewHost {
 public:
  [[nodiscard]] sSize ClientSize() const override { return sSize{1920, 1080}; }
};

// A zigzag of wide strokes over the whole page, one stroke.
bool FullPageStroke(TPaper& APaper, TStroke& AStroke) {
  TFlowImage& flow = APaper.FlowImage();
  AStroke.SetDrawColor(0x00204080u);
  if (!APaper.eventStrokeBegin5(flow, AStroke, 20, 20, 0.8f, true)) return false;
  constexpr int32_t kRows = 40;
  for (int32_t i = 1; i <= kRows * 8; ++i) {
    const float row = float(i) / 8.0f;
    const float x = (i / 8) % 2 == 0 ? 20.0f + float(i % 8) * (kWidth - 40) / 8.0f
                                     : kWidth - 20.0f - float(i % 8) * (kWidth - 40) / 8.0f;
    const float y = 20.0f + row * (kHeight - 40) / kRows;
    if (!APaper.eventStrokeAdd5(flow, AStroke, x, y, 0.8f, true)) return false;
  }
  sBox box{};
  return APaper.eventStrokeEnd5(flow, AStroke, box, true);
}

void BM_UndoFullPageStrokeUntilShown(benchmark::State& state) {
  testsupport::CStrokeShell shell{40.0f, 20};
  SRenderSettings settings;
  TBenchScreen screen;
  TDrawWindow window(settings);
  window.SetViewHost(screen);
  TPaper* paper = window.paper();
  if (paper == nullptr ||
      !paper->eventEditCreate("bench", paper->FlowImage(), kWidth, kHeight, 350, false, false) ||
      !paper->startPaintModeQR5() || !paper->eventBeginRecording()) {
    state.SkipWithError("no document");
    return;
  }
  window.View().FormResize();
  (void)window.View().ZoomAuto(false);
  if (!FullPageStroke(*paper, shell.stroke)) {
    state.SkipWithError("no stroke");
    return;
  }
  paper->makeMergedImage();
  window.View().UpdatePaperView(nullptr, false);
  udUpdateType ut = 0;
  for (auto _ : state) {
    if (!window.Undo(ut)) {
      state.SkipWithError("undo refused");
      return;
    }
    state.PauseTiming();
    if (!window.Redo(ut)) {
      state.SkipWithError("redo refused");
      return;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoFullPageStrokeUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
