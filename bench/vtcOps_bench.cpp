// Layer compositing throughput: a 4096 x 4096 tiled layer blitted onto a plain
// 4096 x 4096 image through CBlockVMTC::layerBltTo, as the view refresh
// composites each visible layer, for several blend modes; with every tile
// committed, and with only 5% of the tiles committed and the rest empty
// (transparent background, which the blit passes over). Megapixels per second
// count the whole layer area, so the sparse figures show what the background
// shortcut saves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "main/raster/layerMode.h"
#include "main/raster/replayRandom.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr double kMegapixels = double(kSide) * kSide / 1e6;

// The layer: random colours with random alpha in the committed tiles; a tile
// is committed when its permille draw is below permille.
std::unique_ptr<CBlockVMTC> MakeLayer(int32_t permille) {
  auto layer = std::make_unique<CBlockVMTC>(kSide, kSide);
  std::mt19937 rng(7);
  const sSize rep = layer->RepeatSize();
  for (int32_t r = 0; r < rep.y; ++r) {
    for (int32_t c = 0; c < rep.x; ++c) {
      if (int32_t(rng() % 1000) >= permille) continue;
      SBlockPack* pack = layer->seekBlockBP(c, r, true);
      if (pack == nullptr || !pack->commit) continue;
      TVMTC& view = CBlockVMTC::tileView(*pack);
      for (int32_t y = 0; y < view.Height(); ++y)
        for (int32_t x = 0; x < view.Width(); ++x)
          view.pixelAt(x, y)->all = rng();
    }
  }
  return layer;
}

const CBlockVMTC& FullLayer() {
  static const std::unique_ptr<CBlockVMTC> layer = MakeLayer(1000);
  return *layer;
}

const CBlockVMTC& SparseLayer() {
  static const std::unique_ptr<CBlockVMTC> layer = MakeLayer(50);
  return *layer;
}

// The opaque image below.
const TMTC& Backdrop() {
  static const std::unique_ptr<TMTC> img = [] {
    auto t = std::make_unique<TMTC>(kSide, kSide);
    std::mt19937 rng(3);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        t->pixelAt(x, y)->all = 0xFF000000u | (rng() & 0x00FFFFFFu);
    return t;
  }();
  return *img;
}

void LayerBltTo(benchmark::State& state, const CBlockVMTC& layer, TLayerMode mode, bool dither) {
  SLayerBlendInfo info{};
  info.FLayerMode = mode;
  info.FOpacity = 200;
  info.ditherEnable = dither;
  info.dither = 160;
  SRandInit(info.dizRand, 1, 0, 255);
  TMTC dst(kSide, kSide);
  for (auto _ : state) {
    state.PauseTiming();
    dst.CopyFrom(Backdrop());
    state.ResumeTiming();
    TPoint dpos{0, 0};
    sBox box{0, 0, kSide, kSide};
    benchmark::DoNotOptimize(layer.layerBltTo(dst, info, dpos, box, false));
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] =
      benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

struct ModeArg {
  const char* name;
  TLayerMode mode;
};
constexpr ModeArg kModes[] = {
    {"Normal", LM_STD},   {"Multiply", LM_MUL}, {"Screen", LM_SCR},
    {"Overlay", LM_OVLY}, {"Hue", LM_HUE},
};

const bool kRegistered = [] {
  for (const ModeArg& m : kModes) {
    const TLayerMode mode = m.mode;
    benchmark::RegisterBenchmark(
        (std::string("LayerBltTo/Full/") + m.name).c_str(),
        [mode](benchmark::State& s) { LayerBltTo(s, FullLayer(), mode, false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(
        (std::string("LayerBltTo/Sparse5pct/") + m.name).c_str(),
        [mode](benchmark::State& s) { LayerBltTo(s, SparseLayer(), mode, false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  benchmark::RegisterBenchmark(
      "LayerBltTo/Full/NormalDithered",
      [](benchmark::State& s) { LayerBltTo(s, FullLayer(), LM_STD, true); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  return true;
}();

}  // namespace
