// Building the four reduced levels of a 4096 x 4096 tiled image, and a chain
// of four ripmap levels, with every tile painted ("full") and with one painted
// corner of 512 x 512 pixels in an otherwise untouched image ("sparse").
// Rates are in level-0 megapixels per second. The second argument is the
// number of threads of the band pool the levels are built over; compare the
// rows of one run with each other. Times and rates are wall-clock (the
// workers' time is not the caller's CPU time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "main/raster/ripmap.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr double kMegapixels = double(kSide) * kSide / 1e6;
constexpr sRect kAllTiles{0, 0, INT32_MAX, INT32_MAX};

void SetRate(benchmark::State& state) {
  state.counters["MPix/s"] =
      benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

// A pool of each thread count, made once: threads start with their pool.
platform::BandPool& PoolOf(const benchmark::State& state) {
  static platform::BandPool pools[] = {platform::BandPool(1), platform::BandPool(2),
                                       platform::BandPool(4), platform::BandPool(8)};
  for (platform::BandPool& pool : pools)
    if (pool.ThreadCount() == state.range(1)) return pool;
  return pools[0];
}

void ThreadArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"full", "threads"});
  for (const int64_t full : {1, 0})
    for (const int64_t threads : {1, 2, 4, 8})
      b->Args({full, threads});
}

// The painted part: all of the image, or its top-left 512 x 512 pixels.
int32_t PaintedSide(const benchmark::State& state) {
  return state.range(0) != 0 ? kSide : 512;
}

// Varied colours and alphas (some 0), so no average takes a shortcut.
Cardinal Pattern(int32_t x, int32_t y) {
  return (uint32_t(x * 7 + y) << 24) | (uint32_t(x * 13) << 16) | (uint32_t(y * 5) << 8) |
         uint32_t(x ^ y);
}

void Paint(CBlockVMTC& img, int32_t side) {
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
      img.setPixel(x, y, Pattern(x, y));
}

void BM_ReducedLevelsVMTC(benchmark::State& state) {
  std::vector<std::unique_ptr<CBlockVMTC>> level;
  for (int32_t k = 0; k <= 4; ++k)
    level.push_back(std::make_unique<CBlockVMTC>(kSide >> k, kSide >> k, 32 >> k));
  Paint(*level[0], PaintedSide(state));
  // The levels of a layer exist before a refresh: memory is had once.
  for (size_t k = 1; k <= 4; ++k)
    HalveLevelTilesVMTC(*level[k], *level[k - 1], kAllTiles);
  platform::BandPool& pool = PoolOf(state);
  for (auto _ : state) {
    for (size_t k = 1; k <= 4; ++k)
      benchmark::DoNotOptimize(HalveLevelTilesVMTC(*level[k], *level[k - 1], kAllTiles, pool));
  }
  SetRate(state);
}
BENCHMARK(BM_ReducedLevelsVMTC)
    ->Apply(ThreadArgs)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_ReducedLevelsVCH(benchmark::State& state) {
  std::vector<std::unique_ptr<CBlockVCH>> level;
  for (int32_t k = 0; k <= 4; ++k)
    level.push_back(std::make_unique<CBlockVCH>(kSide >> k, kSide >> k, 64 >> k));
  const int32_t side = PaintedSide(state);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
      level[0]->setPixel(x, y, Pattern(x, y) >> 24);
  for (size_t k = 1; k <= 4; ++k)
    HalveLevelTilesVCH(*level[k], *level[k - 1], kAllTiles);
  platform::BandPool& pool = PoolOf(state);
  for (auto _ : state) {
    for (size_t k = 1; k <= 4; ++k)
      benchmark::DoNotOptimize(HalveLevelTilesVCH(*level[k], *level[k - 1], kAllTiles, pool));
  }
  SetRate(state);
}
BENCHMARK(BM_ReducedLevelsVCH)
    ->Apply(ThreadArgs)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Four ripmap levels halved in both directions; each level is cleared before
// its build, as the free transform does.
void BM_RipmapBlockVMTC(benchmark::State& state) {
  std::vector<std::unique_ptr<CBlockVMTC>> level;
  for (int32_t k = 0; k <= 4; ++k)
    level.push_back(std::make_unique<CBlockVMTC>(kSide >> k, kSide >> k));
  Paint(*level[0], PaintedSide(state));
  platform::BandPool& pool = PoolOf(state);
  for (auto _ : state) {
    for (size_t k = 1; k <= 4; ++k) {
      level[k]->ClearAll();
      const int32_t side = kSide >> (k - 1);
      benchmark::DoNotOptimize(
          MakeHalfSizeBlock(*level[k], *level[k - 1], sRect{0, 0, side, side}, pool));
    }
  }
  SetRate(state);
}
BENCHMARK(BM_RipmapBlockVMTC)
    ->Apply(ThreadArgs)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
