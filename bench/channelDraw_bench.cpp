// Anti-aliased discs, spans and thick lines on a 4096 x 4096 channel. Rates
// are in pixels of the shapes' areas per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "main/raster/channel.h"
#include "main/raster/channelDraw.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr double kPi = 3.14159265358979323846;

// Each benchmark draws on one all-zero canvas made before its timed loop, so later iterations draw
// over the marks of earlier ones.
std::unique_ptr<TChannel> MakeCanvas() {
  auto ch = std::make_unique<TChannel>(kSide, kSide);
  ch->PixelFill(0);
  return ch;
}

// Picks which of the three disc routines BM_Disc calls; the choice is made with if constexpr, so
// the timed loop holds no branch on it.
enum class DiscRule { kEx, kPlain, kQr11Smooth };

// Discs of radius range(0) spread over the channel, some crossing its edges.
template <DiscRule kRule>
void BM_Disc(benchmark::State& state) {
  const auto ch = MakeCanvas();
  SetChannelPixelPutProc(nullptr);
  const float r = float(state.range(0));
  constexpr int kDiscs = 16;
  for (auto _ : state) {
    for (int i = 0; i < kDiscs; ++i) {
      // The centres step by 977 and 1543 modulo 4096, with fractional offsets for sub-pixel
      // placement; for example, i = 5 gives (789.3, 3619.7), and at radius 1024 such discs cross
      // the edges.
      const float mx = float((i * 977) % kSide) + 0.3f;
      const float my = float((i * 1543) % kSide) + 0.7f;
      if constexpr (kRule == DiscRule::kEx)
        ch->exDrawCircle8(mx, my, r, 255, 0.8f, true, false);
      else if constexpr (kRule == DiscRule::kPlain)
        ch->DrawCircle8(mx, my, r, 255, 0.8f, true, false);
      else
        ch->qr11_DrawCircle(mx, my, r, 255, 0.8f, true, true);
    }
    benchmark::ClobberMemory();
  }
  // Counts each disc's nominal area, pi r squared, including any part clipped off the channel; at
  // r = 64 that is about 12,868 pixels per disc, times 16 discs per iteration.
  state.counters["pixels"] =
      benchmark::Counter(kPi * double(r) * double(r) * kDiscs * double(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Disc<DiscRule::kEx>)
    ->Arg(4)
    ->Arg(64)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Disc<DiscRule::kPlain>)
    ->Arg(4)
    ->Arg(64)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Disc<DiscRule::kQr11Smooth>)
    ->Arg(4)
    ->Arg(64)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Thick lines of width range(0) fanning out from the centre to the edges.
void BM_DrawNLine(benchmark::State& state) {
  const auto ch = MakeCanvas();
  const float n = float(state.range(0));
  constexpr int kLines = 16;
  // Every line is counted as 2048 long, whatever its real length; at width 8 that gives 16 × 2048
  // × 8 = 262,144 pixels.
  double area = 0;
  for (int i = 0; i < kLines; ++i)
    area += 2048.0 * n;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      // The first eight lines end on the top edge at x = 0, 512, …, 3584; the last eight end on
      // the right edge at y = 0, 512, …, 3584.
      const float x2 = i < 8 ? float(i * 512) : 4095.0f;
      const float y2 = i < 8 ? 0.0f : float((i - 8) * 512);
      ch->DrawNLine(2048.5f, 2048.5f, x2, y2, n, 255);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] =
      benchmark::Counter(area * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawNLine)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(5);

// One-pixel spans across the whole channel, both directions.
void BM_Qr61Spans(benchmark::State& state) {
  const auto ch = MakeCanvas();
  for (auto _ : state) {
    // Every fourth row and column gets a span, 1024 in each direction, with starts shifted by
    // tenths of a pixel.
    for (int32_t i = 0; i < kSide; i += 4) {
      ch->qr61DrawAntiXLine(0.5f + float(i % 7) * 0.1f, 4000.25f, i, 255, 0.9f, true);
      ch->qr61DrawAntiYLine(0.25f, 4001.5f - float(i % 5) * 0.1f, i, 255, 0.9f, true);
    }
    benchmark::ClobberMemory();
  }
  // Two directions times about 4000 pixels times 1024 spans.
  state.counters["pixels"] = benchmark::Counter(
      2.0 * 4000.0 * (kSide / 4) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Qr61Spans)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
