// One step of a free-transform handle drag as the window previews it: the
// document moves the corner (doTransformDrag), then the merge thread
// composites the changed rectangle at the view's level with the nearest
// pixels (the transform pass while the drag flag is set). A 2000 x 1500
// document with a filled layer and a 1600 x 1200 block on a second layer,
// transformed together; the view at 100 % (level 0) and at 25 % (level 2).
// The corner moves back and forth by 40 pixels so every step changes the
// frame. With the selection the layers are drawn with it (the unselected
// part in place, the selected part transformed); without one they are
// transformed whole. The "threads" argument gives the engine a pool of that
// many band workers (0: the process's pool), so one run shows what the bands
// bring.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"
#include "main/raster/ttc.h"
#include "main/system/bandPool.h"
#include "main/transform/selectTransform.h"

namespace {

constexpr int32_t kW = 2000;
constexpr int32_t kH = 1500;

std::unique_ptr<TPaper> MakeDocument(bool withSelection) {
  auto p = std::make_unique<TPaper>();
  if (!p->eventEditCreate("bench", p->FlowImage(), kW, kH, 72, false, false) ||
      !p->startPaintModeQR5())
    return nullptr;
  for (const Cardinal color : {0xFFC08040u, 0xFF2060E0u}) {
    if (!p->eventLayerAdd(&p->FlowImage(), LM_STD, true)) return nullptr;
    if (color == 0xFF2060E0u && withSelection &&
        !p->eventSelectRect(p->FlowImage(), 1, sFPos{200, 150}, sFPos{1800, 1350}, matNew, true))
      return nullptr;
    if (!p->eventFillAll(p->FlowImage(), p->ActiveLayer(), color, false, true)) return nullptr;
  }
  p->deselectLayersExceptActive();
  p->selectLayers(1, 2);
  if (!p->doSelectedLayersTransform(tmFreeTransform)) return nullptr;
  p->makeMergedImage();
  return p;
}

void BM_TransformHandleDragPreview(benchmark::State& state) {
  const int32_t level = int32_t(state.range(0));
  const bool withSelection = state.range(1) != 0;
  const int32_t threads = int32_t(state.range(2));
  std::unique_ptr<TPaper> paper = MakeDocument(withSelection);
  if (paper == nullptr || paper->FreeTransformer() == nullptr) {
    state.SkipWithError("the document could not be made");
    return;
  }
  TSelectTransform& engine = *paper->FreeTransformer();
  std::unique_ptr<platform::BandPool> pool;
  if (threads > 0) {
    pool = std::make_unique<platform::BandPool>(threads);
    engine.SetBandPool(pool.get());
  }
  const sFPos corner = engine.viewPoint(2);
  const Single zoom = Single(1.0 / (1 << level));
  if (!paper->doTransformDragStart(corner, csNone, 10.0f / zoom)) {
    state.SkipWithError("no drag");
    return;
  }
  int64_t pixels = 0;
  int32_t step = 0;
  for (auto _ : state) {
    const Single d = (step++ & 1) != 0 ? 40.0f : -40.0f;
    paper->SetLastUpdateRect(sRect{0, 0, 0, 0});
    (void)paper->doTransformDrag(sFPos{corner.x + d, corner.y + d});
    engine.SnapViewPoints();
    const sRect r = paper->LastUpdateRect();
    const int32_t up = (1 << level) - 1;
    const sRect v{r.x0 >> level, r.y0 >> level, (r.x1 + up) >> level, (r.y1 + up) >> level};
    const eMappingMethod mapping = engine.mappingType();
    engine.SetMappingType(mmNearestNeighbor);
    paper->ComposeMergedImageNow(level, SRectToSBox(v));
    engine.SetMappingType(mapping);
    benchmark::DoNotOptimize(paper->GetMergedImage(level)->getColor(0, 0));
    pixels += int64_t(v.x1 - v.x0) * (v.y1 - v.y0);
  }
  (void)paper->doTransformDragEnd();
  engine.SetBandPool(nullptr);
  state.SetItemsProcessed(pixels);
  state.counters["zoom%"] = 100.0 / (1 << level);
}

BENCHMARK(BM_TransformHandleDragPreview)
    ->ArgNames({"level", "selection", "threads"})
    ->Args({0, 1, 1})
    ->Args({0, 1, 0})
    ->Args({2, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 0, 0})
    ->Args({2, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
