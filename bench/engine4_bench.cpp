// The engine-4 dab renderer, its row kernels and stroke manager: dabs per
// second and megapixels per second (pixels of the dab's rectangle) for the
// pencil (position-exact maps into the 8-bit coverage channel) and the
// watercolour (static maps into the 32-bit image) at radii 2, 10, 50 and 200;
// the dab row kernel in its reference and its contiguous form; a blur dab; a
// 1000-sample stroke end to end. Measure in a release build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeWriters.h"
#include "main/brush/toolModel.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

// Fills the render attributes from the paint mode, then forces version 4 and sets the same three
// effects, pen radius and default grade map for every benchmark, so runs differ only in mode and
// radius. It returns false only when the mode has no render attribute; the caller then skips, and
// Google Benchmark does not enter the timed loop after a skip.
bool SetupRender(CPenRender& render, TPaintMode mode, Single radius) {
  SPenRenderAttr attr{};
  if (!PaintModeToRenderAttr(mode, attr)) return false;
  attr.renderVersion = prVersion4;
  attr.setEffect(1, 40);
  attr.setEffect(2, 30);
  attr.setEffect(3, 5);
  render.changeRenderAttr(attr, 7);
  SPenParam pen{};
  pen.reset(radius);
  render.changePenParam(pen);
  SGradeMapParam map{};
  map.reset();
  render.changeGradeParam(map);
  return true;
}

// Cycles through 16 sub-pixel offsets, i & 15 divided by 16; for example, i = 21 gives 5/16 =
// 0.3125. This keeps the dab centre from staying on one fractional position.
Single Jitter(int64_t i) {
  return Single(i & 15) / 16.0f;
}

// The dab's rectangle is 2 * ceil(r) + 1 on a side, so r = 10 gives 21 x 21 = 441 pixels per dab.
// MP/s is iterations times that area, over 1e6, as a rate.
void SetRates(benchmark::State& state, Single r) {
  const double side = 2.0 * std::ceil(r) + 1.0;
  state.counters["dabs/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MP/s"] = benchmark::Counter(double(state.iterations()) * side * side / 1e6,
                                              benchmark::Counter::kIsRate);
}

// Each iteration is one dab of radius r into the 8-bit channel.
void BM_Pencil4Dab(benchmark::State& state) {
  const Single r = Single(state.range(0));
  // Side 2r + 16 with the centre at size / 2 leaves a margin of about 8 pixels around the dab. For
  // example, r = 200 gives size 416 and centre 208, so the dab spans about 8 to 408 even with the
  // jitter under 1.
  const int32_t size = int32_t(2 * r) + 16;
  TChannel ch(size, size);
  ch.PixelFill(0);
  TStroke stroke(2);
  CPenRender render(&stroke, false);
  if (!SetupRender(render, pmPencil4, r)) state.SkipWithError("no render attribute");
  ResetStrokePixelWriters();
  const Single c = Single(size) / 2;
  int64_t i = 0;
  for (auto _ : state) {
    // The y offset uses i + 5, so x and y fall on different sixteenths. For example, i = 0 gives x
    // + 0 and y + 5/16. The pressure stays at 0.8.
    render.renderPen1(ch, SStrokeData{c + Jitter(i), c + Jitter(i + 5), 0.8f}, r, 255);
    ++i;
    // Makes the dab's writes count as observed, so the loop body is not dropped.
    benchmark::ClobberMemory();
  }
  SetRates(state, r);
}
BENCHMARK(BM_Pencil4Dab)->Arg(2)->Arg(10)->Arg(50)->Arg(200);

void BM_WaterColor4Dab(benchmark::State& state) {
  const Single r = Single(state.range(0));
  const int32_t size = int32_t(2 * r) + 16;
  TMTC tc(size, size);
  // The opaque background gives the watercolour something to mix with.
  tc.PixelFill(0xFF8090A0);
  TStroke stroke(2);
  // The draw colour is set before updatePenColor, so the pen colour read in the loop comes from
  // it.
  stroke.SetDrawColor(0xFF204080);
  CPenRender render(&stroke, false);
  if (!SetupRender(render, pmWaterColor4, r)) state.SkipWithError("no render attribute");
  render.updatePenColor();
  ResetStrokePixelWriters();
  SetupStrokePixelWriters(stroke, nullptr);
  const Single c = Single(size) / 2;
  // The render is started once, so the timed loop measures dabs alone, each after a progress step
  // of 1.
  render.startRender(&tc, c, c, 1, 0x00FFFFFF);
  int64_t i = 0;
  for (auto _ : state) {
    stroke.AddPenProgress(1.0f);
    render.render(tc, SStrokeData{c + Jitter(i), c + Jitter(i + 5), 0.8f}, r,
                  render.getPenColor().fgCol);
    ++i;
    benchmark::ClobberMemory();
  }
  // Resets the writers set up from this stroke, which would otherwise outlive it.
  ResetStrokePixelWriters();
  SetRates(state, r);
}
BENCHMARK(BM_WaterColor4Dab)->Arg(2)->Arg(10)->Arg(50)->Arg(200);

// Radius 200 is not run for the blur, only 2, 10 and 50.
void BM_Blur4Dab(benchmark::State& state) {
  const Single r = Single(state.range(0));
  const int32_t size = int32_t(2 * r) + 16;
  TMTC tc(size, size);
  tc.PixelFill(0xFF8090A0);
  CBlockVMTC layer(size, size);
  // The source layer differs in colour from the target, so the blur has contrast to spread.
  layer.PixelFill(0xFF406080);
  TStroke stroke(2);
  CPenRender render(&stroke, false);
  if (!SetupRender(render, pmBlur4, r)) state.SkipWithError("no render attribute");
  ResetStrokePixelWriters();
  const Single c = Single(size) / 2;
  render.startRender(&tc, c, c, 1, 0x00FFFFFF);
  int64_t i = 0;
  for (auto _ : state) {
    // The blur parameters are set inside the timed loop, so their cost is part of each dab.
    render.setBlurParam(r, &layer);
    render.render(tc, SStrokeData{c + Jitter(i), c + Jitter(i + 5), 0.8f}, r, 0);
    ++i;
    benchmark::ClobberMemory();
  }
  SetRates(state, r);
}
BENCHMARK(BM_Blur4Dab)->Arg(2)->Arg(10)->Arg(50);

// One row of 401 cells (a dab of radius 200): the reference with stride 1 and
// the contiguous form.
void BM_DabRowValues(benchmark::State& state) {
  // Fixed seed 1, so every run sees the same cells, each in 0 to 0xFF0000.
  std::mt19937 rng(1);
  std::vector<int32_t> cells(401);
  for (int32_t& c : cells)
    c = int32_t(rng() % 0xFF0001u);
  std::vector<uint8_t> out(cells.size());
  const bool contig = state.range(0) != 0;
  const int32_t n = int32_t(cells.size());
  for (auto _ : state) {
    if (contig) {
      pen4_detail::DabRowValues_contig(cells.data(), n, 0xC000, out.data());
    } else {
      // The same row is given to both forms; only the call differs between the two arguments.
      pen4_detail::DabRowValues_scalar(cells.data(), n, 0, 1, n, 0xC000, 0, out.data());
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] =
      benchmark::Counter(double(state.iterations()) * n / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DabRowValues)->Arg(0)->Arg(1)->ArgName("contig");

// 1000 samples along a wave across a 1024 x 512 image, averaged correction,
// radius 8 with pressure to radius, spacing 10 percent.
void BM_Stroke4_1000Samples(benchmark::State& state) {
  const TPaintMode mode = state.range(0) == 0 ? pmPencil4 : pmWaterColor4;
  std::vector<SStrokeData> samples;
  // t runs from 0 to 1, so x goes from 24 to 1000 and y stays within 76 to 436 inside the 512
  // rows. The pressure ranges from 0.3 to 1.0.
  for (int32_t i = 0; i < 1000; ++i) {
    const Single t = Single(i) / 999.0f;
    samples.push_back(SStrokeData{24.0f + t * 976.0f, 256.0f + 180.0f * std::sin(t * 12.0f),
                                  0.3f + 0.7f * std::fabs(std::sin(t * 5.0f))});
  }
  TMTC tc(1024, 512);
  TChannel ch(1024, 512);
  int64_t dabs = 0;
  for (auto _ : state) {
    // The image fills and the construction of the stroke, render and manager are untimed. Each
    // iteration starts from fresh objects, so no state carries over between strokes.
    state.PauseTiming();
    tc.PixelFill(0xFFFFFFFF);
    ch.PixelFill(0);
    TStroke stroke(2);
    stroke.SetDrawColor(0xFF204080);
    CPenRender render(&stroke, false);
    if (!SetupRender(render, mode, 8.0f)) {
      state.SkipWithError("no render attribute");
      break;
    }
    CStrokeMngr mngr(&stroke, &render);
    SStrokeParam sp{};
    sp.reset();
    // Pressure drives the radius, so the dab size changes along the stroke.
    sp.enbPrsRadius = true;
    mngr.setParam(sp);
    state.ResumeTiming();

    mngr.reset(0, &tc, &ch, nullptr, &stroke);
    mngr.start(samples[0], 0x00FFFFFF);
    SetupStrokePixelWriters(stroke, nullptr);
    // Each sample is added and then stroked at once, as samples arrive from a pen.
    for (size_t i = 1; i < samples.size(); ++i) {
      mngr.add(samples[i]);
      mngr.stroker();
    }
    mngr.endStroke();
    dabs += mngr.getPenPutCount();
    benchmark::ClobberMemory();
  }
  ResetStrokePixelWriters();
  state.counters["dabs/s"] = benchmark::Counter(double(dabs), benchmark::Counter::kIsRate);
  // The average number of dabs over the iterations.
  state.counters["dabs/stroke"] = double(dabs) / double(state.iterations());
}
BENCHMARK(BM_Stroke4_1000Samples)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("watercolour")
    ->Unit(benchmark::kMillisecond);

}  // namespace
