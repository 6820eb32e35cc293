// The normal mode's mix onto pixels with alpha, each row form on its own: a
// 1024 x 1024 image with random colours and alphas mixed onto one with random
// alphas, at opacity 255 and 200. The destination is laid anew outside the timed
// part of each iteration (a mix makes it more opaque, and opaque destinations
// take a shorter path). Forms the processor lacks are skipped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

namespace {

constexpr size_t kSide = 1024;

struct Pixels {
  std::vector<sBGRA> src, dst;
  Pixels() : src(kSide * kSide), dst(kSide * kSide) {
    std::mt19937 rng(11);
    for (size_t i = 0; i < src.size(); ++i) {
      src[i].all = rng();
      dst[i].all = rng();
    }
  }
};

const Pixels& ThePixels() {
  static const Pixels pixels;
  return pixels;
}

void BM_NormalMixRow(benchmark::State& state) {
  const fptrBlendRow forms[] = {
      detail::blend_normal_bgra_row_scalar, detail::blend_normal_bgra_row_sse2,
      detail::blend_normal_bgra_row_avx2, detail::blend_normal_bgra_row_avx512};
  static const char* const kNames[] = {"scalar", "sse2", "avx2", "avx512"};
  const auto form = size_t(state.range(0));
  if (form == 2 && !detail::CpuHasAvx2()) {
    state.SkipWithError("no AVX2 on this processor");
    return;
  }
  if (form == 3 && !detail::CpuHasAvx512()) {
    state.SkipWithError("no AVX-512 on this processor");
    return;
  }
  const auto opacity = Cardinal(state.range(1));
  const Pixels& p = ThePixels();
  std::vector<sBGRA> work(p.dst.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.data(), p.dst.data(), work.size() * sizeof(sBGRA));
    state.ResumeTiming();
    for (size_t y = 0; y < kSide; ++y)
      forms[form](work.data() + y * kSide, p.src.data() + y * kSide, kSide, opacity);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSide * kSide));
  state.SetLabel(kNames[form]);
}
BENCHMARK(BM_NormalMixRow)
    ->ArgsProduct({{0, 1, 2, 3}, {255, 200}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
