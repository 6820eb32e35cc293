// The engine-5 dab renderer and stroke manager: dabs per second and megapixels
// per second (pixels of the dab's rectangle) for the pencil (8-bit coverage
// channel) and the watercolour (32-bit image) at radii 2, 10, 50 and 200, and a
// 1000-sample stroke end to end. Measure in a release build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/strokeWriters.h"
#include "main/brush/toolModel.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"

namespace {

// False when the paint mode has no render attribute.
bool SetupRender(CPenRender5& render, TPaintMode mode, Single radius) {
  SPenRenderAttr attr{};
  if (!PaintModeToRenderAttr(mode, attr)) return false;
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

// Sixteen sub-pixel positions around the image centre, so that the dabs do not
// all fall on the same grid phase.
Single Jitter(int64_t i) {
  return Single(i & 15) / 16.0f;
}

void BM_Pencil5Dab(benchmark::State& state) {
  const Single r = Single(state.range(0));
  const int32_t size = int32_t(2 * r) + 16;
  TChannel ch(size, size);
  ch.PixelFill(0);
  TStroke stroke(2);
  CPenRender5 render(&stroke, false);
  if (!SetupRender(render, pmPencil5, r)) state.SkipWithError("no render attribute");
  ResetStrokePixelWriters();
  const Single c = Single(size) / 2;
  int64_t i = 0;
  for (auto _ : state) {
    render.render1chPen(ch, SStrokeData{c + Jitter(i), c + Jitter(i + 5), 0.8f}, r, 255);
    ++i;
    benchmark::ClobberMemory();
  }
  sSize half{};
  render.getRenderingSize(half);
  const double pixels = double(2 * half.x + 1) * double(2 * half.y + 1);
  state.counters["dabs/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MP/s"] =
      benchmark::Counter(double(state.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pencil5Dab)->Arg(2)->Arg(10)->Arg(50)->Arg(200);

void BM_WaterColor5Dab(benchmark::State& state) {
  const Single r = Single(state.range(0));
  const int32_t size = int32_t(2 * r) + 16;
  TMTC tc(size, size);
  tc.PixelFill(0xFF8090A0);
  TStroke stroke(2);
  stroke.SetDrawColor(0xFF204080);
  CPenRender5 render(&stroke, false);
  if (!SetupRender(render, pmWaterColor5, r)) state.SkipWithError("no render attribute");
  render.updatePenColor();
  ResetStrokePixelWriters();
  SetupStrokePixelWriters(stroke, nullptr);
  const Single c = Single(size) / 2;
  render.startRender(&tc, c, c, 1, nullptr, 0, 0, 0x00FFFFFF);
  int64_t i = 0;
  for (auto _ : state) {
    stroke.AddPenProgress(1.0f);
    render.render4chPen(tc, SStrokeData{c + Jitter(i), c + Jitter(i + 5), 0.8f}, r,
                        render.getFgColor());
    ++i;
    benchmark::ClobberMemory();
  }
  ResetStrokePixelWriters();
  sSize half{};
  render.getRenderingSize(half);
  const double pixels = double(2 * half.x + 1) * double(2 * half.y + 1);
  state.counters["dabs/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MP/s"] =
      benchmark::Counter(double(state.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WaterColor5Dab)->Arg(2)->Arg(10)->Arg(50)->Arg(200);

// The pencil with a flat nib turned off the axes (flat rate 50 percent, 30
// degrees): the slanted ellipse's trigonometry stays the same from dab to dab
// and only the radius scales it.
void BM_Pencil5DabSlantedNib(benchmark::State& state) {
  const Single r = Single(state.range(0));
  const int32_t size = int32_t(2 * r) + 16;
  TChannel ch(size, size);
  ch.PixelFill(0);
  TStroke stroke(2);
  CPenRender5 render(&stroke, false);
  if (!SetupRender(render, pmPencil5, r)) state.SkipWithError("no render attribute");
  SPenParam pen = render.getPenParam();
  pen.flatRate = 500;
  pen.degree = 300;
  render.changePenParam(pen);
  ResetStrokePixelWriters();
  const Single c = Single(size) / 2;
  int64_t i = 0;
  for (auto _ : state) {
    render.render1chPen(ch, SStrokeData{c + Jitter(i), c + Jitter(i + 5), 0.8f}, r, 255);
    ++i;
    benchmark::ClobberMemory();
  }
  state.counters["dabs/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pencil5DabSlantedNib)->Arg(2)->Arg(10);

// 1000 samples along a wave across a 1024 x 512 image, smoothing level 2 and
// the B-spline, radius 8 with pressure to radius, spacing 10 percent: every
// sample fed, walked and rendered as the document does it, then the drain.
void BM_Stroke5_1000Samples(benchmark::State& state) {
  const TPaintMode mode = state.range(0) == 0 ? pmPencil5 : pmWaterColor5;
  std::vector<SStrokeData> samples;
  for (int32_t i = 0; i < 1000; ++i) {
    const Single t = Single(i) / 999.0f;
    samples.push_back(SStrokeData{24.0f + t * 976.0f, 256.0f + 180.0f * std::sin(t * 12.0f),
                                  0.3f + 0.7f * std::fabs(std::sin(t * 5.0f))});
  }
  TMTC tc(1024, 512);
  TChannel ch(1024, 512);
  int64_t dabs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tc.PixelFill(0xFFFFFFFF);
    ch.PixelFill(0);
    TStroke stroke(2);
    stroke.SetDrawColor(0xFF204080);
    CPenRender5 render(&stroke, false);
    if (!SetupRender(render, mode, 8.0f)) {
      state.SkipWithError("no render attribute");
      break;
    }
    CStrokeMngr5 mngr(&stroke, &render);
    SStrokeParam sp{};
    sp.reset();
    sp.enbPrsRadius = true;
    sp.smooth = 2;
    mngr.setParam(sp);
    state.ResumeTiming();

    mngr.InitStroke(0, &tc, &ch, &stroke);
    mngr.start(samples[0], nullptr, 0, 0, 0x00FFFFFF);
    SetupStrokePixelWriters(stroke, nullptr);
    for (size_t i = 1; i < samples.size(); ++i) {
      mngr.add(samples[i]);
      mngr.stroker();
    }
    SStrokeData last = samples.back();
    last.p = 0;
    for (int32_t k = 0; k <= sp.smooth; ++k) {
      mngr.add(last);
      mngr.stroker();
    }
    mngr.endStroke();
    dabs += mngr.getPenPutCount();
    benchmark::ClobberMemory();
  }
  ResetStrokePixelWriters();
  state.counters["dabs/s"] = benchmark::Counter(double(dabs), benchmark::Counter::kIsRate);
  state.counters["dabs/stroke"] = double(dabs) / double(state.iterations());
}
BENCHMARK(BM_Stroke5_1000Samples)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("watercolour")
    ->Unit(benchmark::kMillisecond);

}  // namespace
