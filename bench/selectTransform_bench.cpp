// The free transform's apply and preview: a square layer of painted pixels
// turned by 30 degrees and rendered at level 0 by ripmaps (anisotropic) and
// by area integration, and the nearest-neighbour preview at level 2. The
// tables and ripmaps are rebuilt in every iteration, as for each apply.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "main/document/Layer.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/selection/selectTransform.h"

namespace {

struct Setup {
  int side;
  sSize paper;
  std::unique_ptr<CLayerData> layer;
  std::unique_ptr<TSelectTransform> engine;
};

std::unique_ptr<Setup> MakeSetup(int side, eMappingMethod method) {
  auto s = std::make_unique<Setup>();
  s->side = side;
  s->paper = sSize{side * 3 / 2, side * 3 / 2};
  s->layer = std::make_unique<CLayerData>(1, false);
  if (!s->layer->createLayer(s->paper.x, s->paper.y, LM_STD, ltRaster)) return nullptr;
  const int o = side / 4;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      s->layer->Image()->setPixel(o + x, o + y, 0xFF000000u | Cardinal((x * 7) ^ (y * 13)));
    }
  }
  s->layer->updateMipmapCaches();
  s->engine = std::make_unique<TSelectTransform>(nullptr, nullptr, 0);
  sRect r;
  r.x0 = o, r.y0 = o, r.x1 = o + side, r.y1 = o + side;
  if (!s->engine->setFirstParam(&r, transTargetLayer, &s->paper, method)) return nullptr;
  s->engine->changeTransformParam(tcRotate, 0, 0, std::numbers::pi_v<float> / 6);
  s->engine->SnapViewPoints();
  return s;
}

void BM_Apply(benchmark::State& state, eMappingMethod method) {
  const int side = int(state.range(0));
  auto s = MakeSetup(side, method);
  if (!s) {
    state.SkipWithError("setup failed");
    return;
  }
  TMTC dst(s->paper.x, s->paper.y);
  for (auto _ : state) {
    dst.PixelFill(0x00FFFFFFu);
    s->engine->setTransformPoints(s->engine->FViewPoints.data(), 4);  // stale tables
    const bool ok = s->engine->CopyTransformImage(dst, *s->layer,
                                                  sBox{0, 0, s->paper.x, s->paper.y}, 0, 0, 0);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

void BM_NearestPreviewLevel2(benchmark::State& state) {
  const int side = int(state.range(0));
  auto s = MakeSetup(side, mmNearestNeighbor);
  if (!s) {
    state.SkipWithError("setup failed");
    return;
  }
  TMTC dst(s->paper.x / 4, s->paper.y / 4);
  for (auto _ : state) {
    s->engine->SnapViewPoints();
    s->engine->setTransformPoints(s->engine->FViewPoints.data(), 4);
    s->engine->CopyTransformImage(dst, *s->layer, sBox{0, 0, dst.Width(), dst.Height()}, 2, 255);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * (side / 4) * (side / 4));
}

BENCHMARK_CAPTURE(BM_Apply, anisotropic, mmAnisotropic)
    ->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Apply, integration, mmIntegration)
    ->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NearestPreviewLevel2)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
