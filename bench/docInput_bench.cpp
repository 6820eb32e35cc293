// A pointer sample to its pixels on the view: one move of the mouse with
// the left button down (or one tablet sample) through the document
// window's input, the stroke's dab painted into the flow image, the changed
// box merged, resampled into the view image and composed onto the screen
// buffer. A 4096 x 4096 document shown in a 1920 x 1080 viewport, a 4-pixel
// pencil, the stroke restarted every 200 samples outside the timing. Run
// with QR_THREADS=1: the input runs on one core.
//
// Goal: under 8 ms a sample.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/vclUtil.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kSamplesPerStroke = 200;

class TBenchHost : public IPaperViewHost {
 public:
  sSize ClientSize() const override { return sSize{1920, 1080}; }
};

// The window's clock, moved on 30 ms a sample, so that no sample is
// thinned away.
class TBenchSurface : public IDrawWindowSurface {
 public:
  uint32_t now() const override { return clock; }
  uint32_t clock = 1000;
};

void SetPencil() {
  SPenParam pen{};
  pen.reset(4.0f);
  CPenRender5& r5 = *GetAppShell().GetPenRender5();
  r5.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
  r5.changePenParam(pen);
  GetAppShell().GetPenRender()->changePenParam(pen);
  TStroke& s = *GetAppShell().GetStroke();
  s.SetDrawColor(0xFF000000u);
  s.setOpaque(1.0f);
  s.m_bUseTone = false;
  s.m_bDrawShape = false;
}

// Args: scale (36000 = 100 %), degrees, tablet (1) or mouse (0).
void BM_SampleToView(benchmark::State& state) {
  SRenderSettings settings;
  TDrawWindow window(settings);
  TBenchHost host;
  TBenchSurface surface;
  window.SetViewHost(host);
  window.SetSurface(surface);
  TPaper* paper = window.paper();
  if (paper == nullptr ||
      !paper->eventEditCreate("/bench/input.qvs", paper->getActiveFlow(), kSide, kSide, 350, false,
                              false) ||
      !paper->startPaintModeQR5()) {
    state.SkipWithError("no document");
    return;
  }
  SetPencil();
  TPaperView& view = window.View();
  view.FormResize();
  view.Geometry().SetViewDegree(Single(state.range(1)));
  view.ChangeZoom(int32_t(state.range(0)), false, nullptr, false);
  view.MoveToCenter();
  view.resetScrollBars();
  view.BltPaperView();
  TWindowInput& input = window.Input();
  TStroke& stroke = *GetAppShell().GetStroke();
  const bool tablet = state.range(2) != 0;

  int32_t n = 0;
  int32_t x = 200, y = 300;
  const auto begin = [&] {
    x = 200;
    y = 300 + (y % 400);
    if (tablet)
      (void)input.doPaint(Single(x), Single(y), 0.7f, stroke, true, true);
    else
      input.FormMouseDown(TMouseButton::mbLeft, ssLeft, x, y);
  };
  const auto end = [&] {
    if (tablet)
      input.chkStrokeEnd(Single(x), Single(y), stroke, true, true, true);
    else
      input.FormMouseUp(TMouseButton::mbLeft, ssLeft, x, y);
  };
  begin();
  for (auto _ : state) {
    if (++n % kSamplesPerStroke == 0) {
      state.PauseTiming();
      end();
      begin();
      state.ResumeTiming();
    }
    surface.clock += 30;
    x += 7;
    y += (n & 1) != 0 ? 3 : -2;
    if (tablet)
      (void)input.doPaint(Single(x), Single(y), 0.3f + Single(n % 7) * 0.1f, stroke, true, true);
    else
      input.FormMouseMove(ssLeft, x, y);
    benchmark::ClobberMemory();
  }
  end();
  // Samples that paint nothing measure nothing.
  if (!paper->Modified() || paper->__getEventMngr()->getEventCnt() < 2)
    state.SkipWithError("the samples painted nothing");
  state.counters["strokes"] = double(paper->__getEventMngr()->getEventCnt());
}
BENCHMARK(BM_SampleToView)
    ->Args({36000, 0, 0})
    ->Args({36000, 0, 1})
    ->Args({72000, 30, 0})
    ->Args({9000, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
