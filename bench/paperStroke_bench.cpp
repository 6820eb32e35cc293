// A 1000-sample pen stroke end to end on a 2048 x 2048 document at paint
// levels 2, 4 and 5, pencil and watercolour, as the document window drives
// it: the recorded begin, one recorded add per sample followed by the merge
// of the changed box into view level 0, the recorded end (undo record and
// copy into the layer) and the merge of the stroke's box into every view
// level. The stroke, renderers and stroke managers are the headless shell's.
// Measure in a release build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/toolModel.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "bench/support/paperBuilder.h"
#include "main/paper/paperHost.h"
#include "main/raster/vtc.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kSide = 2048;
constexpr int32_t kSamples = 1000;
constexpr Single kRadius = 10.0f;
// Few undo records, so that the repeated strokes keep memory flat.
constexpr int32_t kHistory = 8;

std::vector<SStrokeData> Samples() {
  std::vector<SStrokeData> s;
  for (int32_t i = 0; i < kSamples; ++i) {
    const Single t = Single(i) / Single(kSamples - 1);
    s.push_back(SStrokeData{24.0f + t * 2000.0f, 1024.0f + 700.0f * std::sin(t * 12.0f),
                            0.3f + 0.7f * std::fabs(std::sin(t * 5.0f))});
  }
  return s;
}

template <class TRender>
bool SetupRender(TRender& render, TPaintMode mode) {
  SPenRenderAttr attr{};
  if (!PaintModeToRenderAttr(mode, attr)) return false;
  attr.setEffect(1, 40);
  attr.setEffect(2, 30);
  attr.setEffect(3, 5);
  render.changeRenderAttr(attr, 7);
  SPenParam pen{};
  pen.reset(kRadius);
  render.changePenParam(pen);
  SGradeMapParam map{};
  map.reset();
  render.changeGradeParam(map);
  return true;
}

// A recording document with one white layer, at the paint level, painting
// with the shell's stroke and renderers set up for the tool.
struct SBenchPaper {
  SBenchPaper(ePaintLevel level, bool watercolour) {
    papersupport::SPaperManagers managers;
    managers.undoMax = kHistory;
    managers.history = 1000;
    if (!papersupport::MakePaper(paper, kSide, kSide, managers, "/bench.qvs")) return;
    CLayerData& layer = *paper.getLayerData(0);
    sBox all{{{0, 0, kSide, kSide}}};
    if (!layer.Image()->fillImage(all, 0xFFFFFFFFu)) return;
    layer.updateMipmapCaches();
    stroke = paper.getActiveStroke();
    if (stroke == nullptr || !paper.SetFlow(paper.FlowImage(), 0, true) ||
        !paper.startPaintModeQR5() || !paper.switchPaintLevel(level))
      return;
    stroke->SetDrawLayer(0);
    stroke->SetDrawColor(0xFF204080u);
    stroke->SetDrawMode(watercolour ? DM_WC : DM_PEN);
    stroke->SetPenWidth(kRadius);
    stroke->SetPenIfSize(true);
    stroke->SetPenEnv(40.0f);
    stroke->SetPenSpeed(2.0f);
    if (!SetupRender(*paper.getActivePenRender(), watercolour ? pmWaterColor4 : pmPencil4) ||
        !SetupRender(*paper.getActivePenRender5(), watercolour ? pmWaterColor5 : pmPencil5))
      return;
    SStrokeParam prm{};
    prm.reset();
    prm.enbPrsRadius = true;
    paper.SetStrokeParam4(prm);
    paper.SetStrokeParam5(prm);
    paper.makeMergedImage();
    ok = true;
  }

  // One stroke; false when an operation refuses.
  bool Stroke(const std::vector<SStrokeData>& samples) {
    TFlowImage& flow = paper.FlowImage();
    const ePaintLevel level = paper.getActPaintLevel();
    const SStrokeData& first = samples.front();
    bool begun = false;
    if (level == PAINT_LEVEL_Qr2)
      begun = paper.eventStrokeBegin2(flow, *stroke, first.x, first.y, first.p, true);
    else if (level == PAINT_LEVEL_Qr4)
      begun = paper.eventStrokeBegin4(flow, *stroke, first.x, first.y, first.p, true);
    else
      begun = paper.eventStrokeBegin5(flow, *stroke, first.x, first.y, first.p, true);
    if (!begun) return false;
    for (size_t i = 1; i < samples.size(); ++i) {
      const SStrokeData& s = samples[i];
      sBox box{};
      if (level == PAINT_LEVEL_Qr2) {
        (void)paper.EventStrokeAdd2(flow, *stroke, s.x, s.y, s.p, nullptr, true, &box);
      } else {
        if (level == PAINT_LEVEL_Qr4)
          (void)paper.eventStrokeAdd4(flow, *stroke, s.x, s.y, s.p, true);
        else
          (void)paper.eventStrokeAdd5(flow, *stroke, s.x, s.y, s.p, true);
        paper.getLastUpdateBox(*stroke, box);
      }
      paper.UpdateMergedImage(0, &box);
    }
    sBox all{};
    bool ended = false;
    if (level == PAINT_LEVEL_Qr2)
      ended = paper.EventStrokeEnd(flow, *stroke, all, true);
    else if (level == PAINT_LEVEL_Qr4)
      ended = paper.eventStrokeEnd4(flow, *stroke, all, true);
    else
      ended = paper.eventStrokeEnd5(flow, *stroke, all, true);
    paper.UpdateMergedImages(&all);
    return ended;
  }

  TPaper paper;
  TStroke* stroke = nullptr;
  bool ok = false;
};

// range(0): paint level (2, 4, 5); range(1): 0 pencil, 1 watercolour.
void BM_PaperStroke_1000Samples(benchmark::State& state) {
  const int64_t level = state.range(0);
  const ePaintLevel pl = level == 2   ? PAINT_LEVEL_Qr2
                         : level == 4 ? PAINT_LEVEL_Qr4
                                      : PAINT_LEVEL_Qr5;
  SBenchPaper b(pl, state.range(1) != 0);
  if (!b.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  const std::vector<SStrokeData> samples = Samples();
  for (auto _ : state) {
    if (!b.Stroke(samples)) {
      state.SkipWithError("the stroke was refused");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.counters["samples/s"] =
      benchmark::Counter(double(state.iterations()) * kSamples, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaperStroke_1000Samples)
    ->ArgsProduct({{2, 4, 5}, {0, 1}})
    ->ArgNames({"level", "watercolour"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
