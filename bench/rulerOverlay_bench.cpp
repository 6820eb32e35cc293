// The view's grid and ruler overlay in a 1920 x 1080 viewport: the overlay
// rebuilt for each ruler kind (as after a ruler change or a view change),
// its blend onto the screen buffer (every repaint does it), and the grid
// drawn over a 4096 x 4096 document at 25 % (the whole document in view,
// every second line of a 16-pixel grid, as the thinning leaves it), and the
// grid of one 64 x 64 box at 100 % (what a stroke sample's repaint draws).
//
// A blend is on every repaint and belongs within a fraction of a 60 Hz frame
// (16.7 ms); a rebuild runs once per change.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/paperBuilder.h"
#include "main/docwindow/paperView.h"
#include "main/docwindow/rulerState.h"
#include "main/docwindow/viewOverlays.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/rulers/rulerData.h"

namespace rulerOverlay_bench {

class TOverlayBenchHost : public IPaperViewHost {
 public:
  sSize ClientSize() const override { return sSize{1920, 1080}; }
  sSize GridSize() const override { return sSize{16, 16}; }
  Cardinal GridColor() const override { return 0x80000000u; }
  bool RulerToolSelected() const override { return true; }
};

const sBox kViewport{{{0, 0, 1920, 1080}}};

struct SOverlayFixture {
  SOverlayFixture(int32_t AWidth, int32_t AHeight) {
    if (!papersupport::MakePaper(paper, AWidth, AHeight)) return;
    view.SetPaper(&paper);
    view.FormResize();
    ok = view.ViewportSize().x == 1920;
  }
  void Show(int32_t AScale, Single ADegree) {
    view.Geometry().SetViewDegree(ADegree);
    view.ChangeZoom(AScale, false, nullptr, false);
    view.MoveToCenter();
    view.resetScrollBars();
  }
  TPaper paper;
  TOverlayBenchHost host;
  TPaperView view{host};
  bool ok = false;
};

// The kinds, by the argument: 0 two-point perspective, 1 three-point,
// 2 parallel, 3 radial, 4 circle.
bool CreateRuler(TPaper& APaper, int64_t AKind) {
  const sRect r{0, 0, APaper.PaperSize().x, APaper.PaperSize().y};
  bool made = false;
  switch (AKind) {
    case 0:
      made = APaper.eventCreateTwoPointPers(r, false);
      break;
    case 1:
      made = APaper.eventCreateThreePointPers(r, false);
      break;
    case 2:
      made = APaper.eventCreateParallelRuler(false);
      break;
    case 3:
      made = APaper.eventCreateRadiantRuler(r, false);
      break;
    default:
      made = APaper.eventCreateCircleRuler(r, false);
      break;
  }
  TRulerData* ruler = activeRulerOf(&APaper);
  if (!made || ruler == nullptr) return false;
  ruler->setVisible(true);
  return true;
}

const char* KindLabel(int64_t AKind) {
  static const char* const kLabels[] = {"two-point", "three-point", "parallel", "radial", "circle"};
  return kLabels[AKind < 0 || AKind > 4 ? 4 : AKind];
}

// Args: ruler kind.
void BM_RulerOverlayRebuild(benchmark::State& state) {
  SOverlayFixture f(2400, 1600);
  if (!f.ok || !CreateRuler(f.paper, state.range(0))) {
    state.SkipWithError("no document or ruler");
    return;
  }
  f.Show(27000, 20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(makeRulerImage(f.view));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
  state.SetLabel(KindLabel(state.range(0)));
}
BENCHMARK(BM_RulerOverlayRebuild)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Args: ruler kind.
void BM_RulerOverlayBlend(benchmark::State& state) {
  SOverlayFixture f(2400, 1600);
  if (!f.ok || !CreateRuler(f.paper, state.range(0)) || !makeRulerImage(f.view)) {
    state.SkipWithError("no document or ruler");
    return;
  }
  TMTC vram(1920, 1080);
  vram.fillAll(0xFFC0C0C0u);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mixRulerImage(f.view, vram, kViewport));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
  state.SetLabel(KindLabel(state.range(0)));
}
BENCHMARK(BM_RulerOverlayBlend)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// Args: degrees.
void BM_GridAtQuarterZoom(benchmark::State& state) {
  SOverlayFixture f(4096, 4096);
  if (!f.ok) {
    state.SkipWithError("no document");
    return;
  }
  f.paper.SwitchVisibleGrid();
  f.Show(9000, Single(state.range(0)));
  TMTC vram(1920, 1080);
  vram.fillAll(0xFFFFFFFFu);
  for (auto _ : state) {
    benchmark::DoNotOptimize(drawGrid(f.view, vram, kViewport));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 4096 / 16 * 2);
  state.SetLabel("lines");
}
BENCHMARK(BM_GridAtQuarterZoom)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

// Args: degrees.
void BM_GridInASmallBox(benchmark::State& state) {
  SOverlayFixture f(4096, 4096);
  if (!f.ok) {
    state.SkipWithError("no document");
    return;
  }
  f.paper.SwitchVisibleGrid();
  f.Show(36000, Single(state.range(0)));
  TMTC vram(1920, 1080);
  vram.fillAll(0xFFFFFFFFu);
  const sBox box{{{928, 508, 64, 64}}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(drawGrid(f.view, vram, box));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
  state.SetLabel("box pixels");
}
BENCHMARK(BM_GridInASmallBox)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace rulerOverlay_bench
