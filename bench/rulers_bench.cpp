// The guide rulers: one million stroke points snapped by each kind (a stroke
// started once, then every point projected or carried onto its ellipse), and
// the circle ruler drawn with its handles into a 1600 x 1200 overlay.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cmath>

#include "main/raster/tmtc.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"

namespace {

// Each timed iteration snaps this many points, and SetItemsProcessed multiplies by it, so the
// reported rate is points per second.
constexpr int64_t kPoints = 1000000;
// Same bounds as the 1600 x 1200 overlay that BM_CircleDraw draws into.
const sRect kDocument{{{0, 0, 1600, 1200}}};

// Points on a wobbling path through the document.
sFPos PathPoint(int64_t i) {
  // t repeats every 4096 points and runs from 0 to 40.95: i = 4095 gives 40.95, and i = 4096 gives
  // 0 again.
  const float t = float(i % 4096) * 0.01f;
  // x stays within 300..1306 and y within 296..900, so every point lies inside kDocument; for
  // example, i = 0 gives (1300, 600).
  return {800 + 500 * std::cos(t) + float(i % 7), 600 + 300 * std::sin(1.3f * t) - float(i % 5)};
}

void BM_ParallelSnapMillion(benchmark::State& state) {
  TParallelData ruler(false);
  ruler.setAngle(false, 0.3f);
  ruler.setSnapWay(proWay3, false);
  const sFPos start{100, 100};
  // Set once outside the timed loop, with the same start point the loop passes to every snapPaint
  // call.
  ruler.setSnapType(start, {140, 120});
  for (auto _ : state) {
    float sum = 0;
    for (int64_t i = 0; i < kPoints; ++i) {
      sFPos p = PathPoint(i);
      ruler.snapPaint(start, p);
      // Summing p.x after each call feeds the work into DoNotOptimize, so the loop cannot be
      // dropped as dead code.
      sum += p.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  // The items count is iterations times kPoints, so items per second is snapped points per second.
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ParallelSnapMillion)->Unit(benchmark::kMillisecond);

void BM_RadiantSnapMillion(benchmark::State& state) {
  TRadiantData ruler(kDocument, false);
  const sFPos start{1000, 700};
  for (auto _ : state) {
    float sum = 0;
    for (int64_t i = 0; i < kPoints; ++i) {
      sFPos p = PathPoint(i);
      ruler.snapPaint(start, p);
      sum += p.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_RadiantSnapMillion)->Unit(benchmark::kMillisecond);

void BM_CircleSnapMillion(benchmark::State& state) {
  TCircleRulerData ruler(kDocument, false);
  ruler.setRadius({400, 250}, false);
  ruler.setAngle(false, 0.4f);
  // The snap points are made once before timing, so the loop measures only the lookups.
  ruler.makeSnapPoints({1100, 650});
  for (auto _ : state) {
    float sum = 0;
    for (int64_t i = 0; i < kPoints; ++i) {
      sFPos p;
      ruler.getSnapPos(PathPoint(i), p);
      // Both the snapped position and its snap index go into the sum, so both calls count as used.
      sum += p.x + float(ruler.getSnapIndex(p));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CircleSnapMillion)->Unit(benchmark::kMillisecond);

void BM_CircleDraw(benchmark::State& state) {
  TCircleRulerData ruler(kDocument, false);
  ruler.setVisible(true);
  ruler.setRadius({700, 450}, true);
  ruler.setAngle(true, 0.4f);
  TMTC image(1600, 1200);
  for (auto _ : state) {
    // Clearing inside the timed loop gives every draw a blank overlay; the fill is part of the
    // measured time.
    image.fillAll(0);
    ruler.drawRuler(image, false, true, true, 1, 0.1f);
    // Reading a pixel of the result ties the drawing to an observed value.
    benchmark::DoNotOptimize(image.pixelAt(0, 0));
  }
}
// A single draw is much shorter than a million snaps, so this benchmark reports microseconds.
BENCHMARK(BM_CircleDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
