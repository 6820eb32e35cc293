// Anti-aliased lines across a 4096 x 4096 image: the integer line drawer with
// its error stepping, and the 16.16 float line drawers through setColor. Each
// iteration draws a fan of lines in both major directions whose ends lie
// outside the image, so the skipping of the outside part is timed as well.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

namespace {

constexpr int32_t kSize = 4096;
constexpr int32_t kLinesPerDirection = 128;

TMTC& Canvas() {
  static TMTC img(kSize, kSize);
  return img;
}

uint64_t gPuts = 0;
void CountPut(psBGRA, Cardinal, Cardinal) {
  ++gPuts;
}

void IntegerFan(TMTC& img, fptrPixelPut4core put) {
  for (int32_t i = 0; i < kLinesPerDirection; ++i) {
    const int32_t p = i * (kSize / kLinesPerDirection);
    img.drawAALine(p, -100, kSize - 1 - p, kSize + 99, 0x00204080, 200, put);
    img.drawAALine(-100, p, kSize + 99, kSize - 1 - p, 0x00804020, 200, put);
  }
}

void FloatFan(TMTC& img, bool ramp) {
  for (int32_t i = 0; i < kLinesPerDirection; ++i) {
    const Single p = Single(i * (kSize / kLinesPerDirection)) + 0.375f;
    const Single q = Single(kSize) - p;
    if (ramp) {
      img.DrawALine(p, -100.5f, 0.2f, q, kSize + 99.5f, 1.0f, 0x00204080, true);
      img.DrawALine(-100.5f, p, 1.0f, kSize + 99.5f, q, 0.2f, 0x00804020, true);
    } else {
      img.DrawLine(p, -100.5f, q, kSize + 99.5f, 0x00204080, true);
      img.DrawLine(-100.5f, p, kSize + 99.5f, q, 0x00804020, true);
    }
  }
}

// Pixels handed to the put per iteration of the integer fan.
uint64_t IntegerFanPuts() {
  gPuts = 0;
  IntegerFan(Canvas(), CountPut);
  return gPuts;
}

void BM_drawAALine(benchmark::State& state) {
  TMTC& img = Canvas();
  img.PixelFill(0xFFFFFFFF);
  const uint64_t puts = IntegerFanPuts();
  for (auto _ : state) {
    IntegerFan(img, PixelPutCoverage);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] =
      benchmark::Counter(double(puts) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["lines"] = benchmark::Counter(
      2.0 * kLinesPerDirection * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_drawAALine)->Iterations(5)->Unit(benchmark::kMillisecond);

// Every line puts two pixels per major step, one per column or row.
void BM_DrawLineAntialiased(benchmark::State& state) {
  TMTC& img = Canvas();
  img.PixelFill(0xFFFFFFFF);
  const bool ramp = state.range(0) != 0;
  for (auto _ : state) {
    FloatFan(img, ramp);
    benchmark::ClobberMemory();
  }
  const double puts = 2.0 * 2.0 * kLinesPerDirection * kSize;
  state.counters["pixels"] =
      benchmark::Counter(puts * double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(ramp ? "DrawALine" : "DrawLine");
}
BENCHMARK(BM_DrawLineAntialiased)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
