// The free transform's apply and preview: a square layer of painted pixels
// turned by 30 degrees and rendered at level 0 by ripmaps (anisotropic) and
// by area integration, and the nearest-neighbour preview at level 2. The
// tables and ripmaps are rebuilt in every iteration, as for each apply.
// The same apply for a selection mask of the same size. Then the memory of
// the tables for a small frame on a large paper, and the
// selection move's composition of a large layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/transform/selectMove.h"
#include "main/transform/selectTransform.h"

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
  if (!s->engine->setFirstParam(&r, transTargetLayer, &s->paper, method, kAnchorOnFrameCentre))
    return nullptr;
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

// A mask of side x side selected values, turned by 30 degrees and applied at
// level 0 into a paper-sized channel, tables and mask ripmaps rebuilt each
// time.
void BM_MaskApply(benchmark::State& state, eMappingMethod method) {
  const int side = int(state.range(0));
  const sSize paper{side * 3 / 2, side * 3 / 2};
  const int o = side / 4;
  CMaskMngr masks(nullptr, 4);
  auto m = std::make_unique<CMaskData>(0, paper.x, paper.y);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) m->Image()->setPixel(o + x, o + y, 1 + ((x * 7) ^ (y * 13)) % 255);
  }
  (void)masks.replaceAt(0, std::move(m));
  (void)masks.setCurIndex(0);
  TSelectTransform engine(nullptr, &masks, 0);
  sRect r;
  r.x0 = o, r.y0 = o, r.x1 = o + side, r.y1 = o + side;
  if (!engine.setSrcMask(masks.getActiveMask(), paper.x, paper.y) ||
      !engine.setFirstParam(&r, transTargetSelection, &paper, method, kAnchorOnFrameCentre)) {
    state.SkipWithError("setup failed");
    return;
  }
  engine.changeTransformParam(tcRotate, 0, 0, std::numbers::pi_v<float> / 6);
  engine.SnapViewPoints();
  TChannel dst(paper.x, paper.y);
  for (auto _ : state) {
    dst.PixelFill(0);
    const bool ok = engine.CopyTransformMask(dst, nullptr, 0, 0, 0);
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

// The tables a frame of side x side pixels needs on a paper of 4000 x 4000,
// turned by 30 degrees: the preview tables of each mapping type (both can be
// held at once after a switch of type), the nearest-neighbour centres of
// level 2, and the apply table, whose fill frees the preview tables. The
// counters are the bytes the engine holds after each fill, the bytes the
// apply table fills, and what is held after the apply and after a cancel.
void BM_TableMemory(benchmark::State& state) {
  const int side = int(state.range(0));
  const sSize paper{4000, 4000};
  TSelectTransform t(nullptr, nullptr, 0);
  sRect r;
  r.x0 = 1000, r.y0 = 1000, r.x1 = 1000 + side, r.y1 = 1000 + side;
  if (!t.setFirstParam(&r, transTargetLayer, &paper, mmAnisotropic, kAnchorOnFrameCentre)) {
    state.SkipWithError("setup failed");
    return;
  }
  t.changeTransformParam(tcRotate, 0, 0, std::numbers::pi_v<float> / 6);
  t.SnapViewPoints();
  auto held = [&t] {
    return double(t.transformInfoArray().capacity() * sizeof(TTransformInfo) +
                  t.calcPosArray().capacity() * sizeof(sFPos));
  };
  double anisotropic = 0, both = 0, nearest2 = 0, apply = 0, afterApply = 0, afterCancel = 0;
  for (auto _ : state) {
    t.SetMappingType(mmNearestNeighbor);
    bool ok = t.CalcTransformPos(2);
    nearest2 = double(t.transformInfoArray().size() * sizeof(TTransformInfo));
    t.SetMappingType(mmAnisotropic);
    int32_t mu, mv;
    ok = t.calcTransformInfo(mu, mv) && ok;
    anisotropic = held();
    t.SetMappingType(mmIntegration);
    ok = t.CalcTransformPos(0) && ok;
    both = held();
    t.SetMappingType(mmAnisotropic);
    ok = t.calcAllTransformInfo(mu, mv) && ok;
    apply = double(t.transformInfoArray().size() * sizeof(TTransformInfo));
    afterApply = held();
    t.transformCancel();
    afterCancel = held();
    benchmark::DoNotOptimize(ok);
  }
  state.counters["anisotropic_preview_bytes"] = anisotropic;
  state.counters["integration_preview_bytes"] = both - anisotropic;
  state.counters["both_preview_bytes"] = both;
  state.counters["nearest_level2_bytes"] = nearest2;
  state.counters["apply_table_bytes"] = apply;
  state.counters["held_after_apply_bytes"] = afterApply;
  state.counters["held_after_cancel_bytes"] = afterCancel;
}

// The selection move over a layer of side x side: the selected centre square
// (half the side) cut and drawn at an offset, at level 0 and at level 2, into
// an image of the whole paper.
void BM_SelectMove(benchmark::State& state) {
  const int side = int(state.range(0));
  const int level = int(state.range(1));
  const sSize paper{side, side};
  CLayerData layer(1, false);
  CMaskData mask(1, side, side);
  if (!layer.createLayer(side, side, LM_STD, ltRaster) || mask.Image() == nullptr) {
    state.SkipWithError("setup failed");
    return;
  }
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      layer.Image()->setPixel(x, y, 0xFF000000u | Cardinal((x * 7) ^ (y * 13)));
    }
  }
  for (int y = side / 4; y < side * 3 / 4; ++y) {
    for (int x = side / 4; x < side * 3 / 4; ++x) mask.Image()->setPixel(x, y, 255);
  }
  layer.updateMipmapCaches();
  if (!mask.updateMipmap()) {
    state.SkipWithError("mask levels failed");
    return;
  }
  TSelectMove mv;
  if (!mv.setParam(&mask, paper, false)) {
    state.SkipWithError("setParam failed");
    return;
  }
  mv.moveOffset(37, 21);
  const int32_t w = (side + (1 << level) - 1) >> level;
  TMTC dst(w, w);
  for (auto _ : state) {
    mv.CopyMoveImage(dst, layer, sBox{0, 0, w, w}, 0, 0, level);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * w * w);
}

BENCHMARK_CAPTURE(BM_Apply, anisotropic, mmAnisotropic)
    ->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Apply, integration, mmIntegration)
    ->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MaskApply, anisotropic, mmAnisotropic)
    ->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MaskApply, integration, mmIntegration)
    ->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NearestPreviewLevel2)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableMemory)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectMove)->Args({4096, 0})->Args({4096, 2})->Unit(benchmark::kMillisecond);

}  // namespace
