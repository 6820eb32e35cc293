// The document window's view of a 4096 x 4096 document in a 1920 x 1080
// viewport: a full repaint (the whole view resampled from the merged level
// and composed onto the screen buffer) at several zooms and angles, and the
// frames of scrolling and of zooming in and out about the cursor. The merged
// levels are made before timing, as the merge thread has them ready; the
// copy to the screen is the host's and costs nothing here. Run with
// QR_THREADS=1: the view runs on one core.
//
// The repaint and zoom goal is one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/composeStackDoc.h"
#include "bench/support/paperBuilder.h"
#include "main/docwindow/paperView.h"
#include "main/docwindow/viewResample.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"

namespace {

constexpr int32_t kSide = 4096;

class TBenchHost : public IPaperViewHost {
 public:
  sSize ClientSize() const override { return sSize{1920, 1080}; }
};

// A 4096 x 4096 document of ALayers layers: the bottom one painted whole,
// the others patches of 512 x 512 across it; every level merged.
std::unique_ptr<TPaper> MakeDocument(int32_t ALayers) {
  auto paper = std::make_unique<TPaper>();
  if (!papersupport::MakeBarePaper(*paper, kSide, kSide,
                                   {.layers = ALayers, .viewImages = true}))
    return nullptr;
  papersupport::PaintStackLayer(*paper->getLayerData(0), 1, sBox{{{0, 0, kSide, kSide}}});
  for (int32_t i = 1; i < ALayers; ++i) {
    const int32_t x = (i * 977) % (kSide - 512), y = (i * 1553) % (kSide - 512);
    papersupport::PaintStackLayer(*paper->getLayerData(i), i + 1, sBox{{{x, y, 512, 512}}});
  }
  paper->makeMergedImage();
  return paper;
}

struct SViewFixture {
  explicit SViewFixture(int32_t ALayers) : paper(MakeDocument(ALayers)) {
    if (paper != nullptr) view.SetPaper(paper.get());
  }
  void Show(int32_t AScale, Single ADegree) {
    view.Geometry().SetViewDegree(ADegree);
    view.ChangeZoom(AScale, false, nullptr, false);
    view.MoveToCenter();
    view.resetScrollBars();
    view.BltPaperView();
  }
  std::unique_ptr<TPaper> paper;
  TBenchHost host;
  TPaperView view{host};
};

const sBox kViewport{{{0, 0, 1920, 1080}}};

// Args: scale, degrees.
void BM_FullRepaint(benchmark::State& state) {
  SViewFixture f(1);
  if (f.paper == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  f.Show(int32_t(state.range(0)), Single(state.range(1)));
  for (auto _ : state) {
    f.view.BltPaperView();
    f.view.displayClientView(kViewport);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
  state.SetLabel(f.view.ChooseFilter(true) == EViewFilter::Nearest  ? "nearest"
                 : f.view.ChooseFilter(true) == EViewFilter::Area ? "area"
                                                                  : "bilinear");
}
BENCHMARK(BM_FullRepaint)
    ->Args({36000, 0})
    ->Args({9000, 0})
    ->Args({36000, 30})
    ->Args({54000, 0})
    ->Args({27000, 0})
    ->Args({13500, 30})
    ->Args({36000, 90})
    ->Args({13500, 60})
    ->Args({54000, 30})
    ->Unit(benchmark::kMillisecond);

// One frame of scrolling a 20-layer document: the view moved by (24, 13)
// view pixels back and forth, the uncovered strips resampled, the whole view
// composed. Args: scale, degrees.
void BM_ScrollFrame(benchmark::State& state) {
  SViewFixture f(20);
  if (f.paper == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  f.Show(int32_t(state.range(0)), Single(state.range(1)));
  int32_t step = 0;
  for (auto _ : state) {
    const int32_t s = (step++ & 1) != 0 ? -1 : 1;
    f.view.ShiftPaperView(24 * s, 13 * s);
    f.view.displayClientView(kViewport);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScrollFrame)->Args({36000, 0})->Args({54000, 30})->Unit(benchmark::kMillisecond);

// One frame of zooming a 20-layer document about a point: a step in or out
// (through every level and back), the whole view resampled and composed.
void BM_ZoomFrame(benchmark::State& state) {
  SViewFixture f(20);
  if (f.paper == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  f.Show(36000, Single(state.range(0)));
  int32_t step = 0;
  for (auto _ : state) {
    // 11 steps out to 1/32's neighbourhood and 11 back in.
    if ((step++ / 11) % 2 == 0)
      f.view.ZoomOut(false, 700, 400);
    else
      f.view.ZoomIn(false, 700, 400);
    f.view.displayClientView(kViewport);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ZoomFrame)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

// The resampling alone, the view's rectangle from the merged level as the
// repaint takes it: row after row (what the view does now) or through
// ResampleViewRect, which goes in strips of columns when turned. Args:
// scale, degrees, 1 for the rectangle.
void BM_ResampleLevel(benchmark::State& state) {
  SViewFixture f(1);
  if (f.paper == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  f.Show(int32_t(state.range(0)), Single(state.range(1)));
  const TViewGeometry& g = f.view.Geometry();
  const TTC* level = f.paper->GetMergedImage(g.GetImageIndex());
  const SViewLevelSource src = ViewLevelSource(*level, TPaperView::kBackgroundColor,
                                               TPaperView::kCheckerColors, false);
  const EViewFilter filter = f.view.ChooseFilter(true);
  const int32_t a = g.LevelStep();
  const int32_t half = filter == EViewFilter::Area ? 0 : a / 2;
  const TPoint p = g.ViewPosToLevelFix(0, 0);
  const TPoint next = g.ViewPosToLevelFix(0, 1);
  std::vector<sBGRA> out(size_t(1920) * 1080);
  for (auto _ : state) {
    if (state.range(2) != 0) {
      ResampleViewRect(filter, out.data(), 1920, 1920, 1080, p.x + half, p.y + half, g.FShiftCos,
                       g.FShiftSin, next.x - p.x, next.y - p.y, a, src);
    } else {
      for (int32_t vy = 0; vy < 1080; ++vy) {
        const TPoint q = g.ViewPosToLevelFix(0, vy);
        ResampleViewRow(filter, out.data() + size_t(vy) * 1920, 1920, q.x + half, q.y + half,
                        g.FShiftCos, g.FShiftSin, a, src);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
  state.SetLabel(filter == EViewFilter::Nearest  ? "nearest"
                 : filter == EViewFilter::Area ? "area"
                                               : "bilinear");
}
BENCHMARK(BM_ResampleLevel)
    ->Args({36000, 30, 0})
    ->Args({36000, 30, 1})
    ->Args({54000, 0, 0})
    ->Args({54000, 0, 1})
    ->Args({27000, 0, 0})
    ->Args({13500, 30, 0})
    ->Args({13500, 30, 1})
    ->Args({13500, 60, 0})
    ->Args({13500, 60, 1})
    ->Args({36000, 90, 0})
    ->Args({36000, 90, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
