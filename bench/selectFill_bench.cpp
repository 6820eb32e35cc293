// The selection fills on a 4000 x 4000 picture: a flood fill over noise, a
// colour range of 256 colours and its row forms, growing a selection by 50
// pixels.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "main/fill/colorMask.h"
#include "main/fill/expandContract.h"
#include "main/fill/floodFill.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"

namespace {

// Both sides of every picture, channel and row buffer in this file.
constexpr int32_t kSide = 4000;

// Two colours, 70 % of them the seed's: one connected region of short runs.
const TMTC& NoiseImage() {
  // The static picture is built on the first call and shared by both Arg runs of
  // BM_FloodFillNoise; that first call happens before the timed loop.
  static const std::unique_ptr<TMTC> img = [] {
    auto p = std::make_unique<TMTC>(kSide, kSide);
    std::mt19937 rng(1);
    for (int32_t y = 0; y < kSide; ++y) {
      sBGRA* row = p->pixelAt(0, y);
      // Seven of the ten residues of rng() % 10 pick the first colour, which gives the 70 % share.
      for (int32_t x = 0; x < kSide; ++x) row[x].all = rng() % 10 < 7 ? 0xFF204060u : 0xFFE0C0A0u;
    }
    // The seed at the centre is forced to the majority colour, so the fill always starts inside
    // the region whatever the generator produced there.
    p->pixelAt(kSide / 2, kSide / 2)->all = 0xFF204060u;
    return p;
  }();
  return *img;
}

void BM_FloodFillNoise(benchmark::State& state) {
  const TMTC& img = NoiseImage();
  TChannel target(kSide, kSide);
  for (auto _ : state) {
    // The fill writes into target, so target is cleared in each iteration; the clear counts in the
    // time.
    target.PixelFill(0);
    CQLFloodFiller f(img, 0, TPoint{0, 0}, target);
    // Arg(0) runs the fill without anti-aliasing and Arg(1) with it.
    f.FIsAntiAlias = state.range(0) != 0;
    benchmark::DoNotOptimize(f.FloodFill(TPoint{kSide / 2, kSide / 2}));
  }
}
BENCHMARK(BM_FloodFillNoise)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ColorRange256(benchmark::State& state) {
  CBlockVMTC src(kSide, kSide);
  std::mt19937 rng(2);
  for (int32_t y = 0; y < kSide; ++y) {
    std::vector<uint8_t> lane(kSide);
    for (int32_t ch = 0; ch < 4; ++ch) {
      // Channel 3 is held at 255 for opaque pixels; the other three channels get random bytes, one
      // lane copy per channel and row.
      for (auto& v : lane) v = ch == 3 ? 255 : uint8_t(rng());
      (void)src.copyLine(0, y, ch, lane.data(), kSide);
    }
  }
  std::vector<SPicCol> cols(256);
  for (size_t i = 0; i < cols.size(); ++i) {
    // OR with 0xFF000000 makes every picked colour opaque.
    cols[i].col.all = Cardinal(rng()) | 0xFF000000u;
    // Three of every four entries get sign true, so 192 of the 256 are true.
    cols[i].sign = i % 4 != 3;
    // Each range lies between 1 and 60.
    cols[i].range = uint8_t(1 + rng() % 60);
  }
  TChannel out(kSide, kSide);
  SColorMask param{};
  param.cnt = 256;
  for (auto _ : state) {
    out.PixelFill(0);
    CColorMask cm;
    cm.setParam(param, src, TPoint{0, 0}, nullptr, out);
    benchmark::DoNotOptimize(cm.Rendering(cols.data(), 256));
  }
}
// Iterations(1) times a single run; the setup of 16 million random bytes above stays outside it.
BENCHMARK(BM_ColorRange256)->Unit(benchmark::kMillisecond)->Iterations(1);

// One colour over a row of 4000 random opaque pixels (range 50, about a
// sixth of them within reach) by each form of the row: 0 scalar, 1 two-pass,
// 2 SSE2, 3 AVX2 (where the processor has it).
void BM_ColorRangeRow(benchmark::State& state) {
  const int32_t form = int32_t(state.range(0));
  // On a processor without AVX2, form 3 reports an error instead of running.
  if (form == 3 && !detail::CpuHasAvx2()) {
    state.SkipWithError("no AVX2");
    return;
  }
  std::mt19937 rng(5);
  std::vector<sBGRA> src(kSide);
  for (auto& p : src) p.all = Cardinal(rng()) | 0xFF000000u;
  const std::vector<uint8_t> active(kSide, 1);
  std::vector<uint8_t> b(kSide, 0);
  std::vector<uint32_t> bg(kSide), red(kSide), dist(kSide);
  std::vector<uint16_t> na(kSide);
  // The lane arrays are computed once from src before timing; forms 2 and 3 read them, while forms
  // 0 and 1 work from src directly.
  detail::colorRange_lanes_row(src.data(), active.data(), kSide, bg.data(), red.data(), na.data());
  SPicCol c{};
  c.col.all = 0xFF808080u;
  c.sign = true;
  c.range = 50;
  for (auto _ : state) {
    switch (form) {
      case 0:
        detail::colorRange_apply_row_scalar(b.data(), src.data(), active.data(), kSide, c);
        break;
      case 1:
        detail::colorRange_apply_row_twopass(b.data(), src.data(), active.data(), kSide, c,
                                             dist.data());
        break;
      case 2:
        detail::colorRange_apply_row_sse2(b.data(), src.data(), active.data(),
                                          {bg.data(), red.data(), na.data()}, kSide, c);
        break;
      default:
        detail::colorRange_apply_row_avx2(b.data(), src.data(), active.data(),
                                          {bg.data(), red.data(), na.data()}, kSide, c);
        break;
    }
    // Flipping sign in each iteration splits the timed calls evenly between the two sign values.
    c.sign = !c.sign;
    benchmark::DoNotOptimize(b.data());
  }
  // Items are pixels of the row, 4000 per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * kSide);
}
BENCHMARK(BM_ColorRangeRow)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_ExpandContract50(benchmark::State& state) {
  CBlockVCH sel(kSide, kSide);
  std::mt19937 rng(3);
  // Soft blobs over most of the picture.
  for (int i = 0; i < 400; ++i) {
    // The first two values fall anywhere in 0..3999 and the last two in 50..349, so some boxes
    // reach past the picture edge.
    sBox b{{{int32_t(rng() % kSide), int32_t(rng() % kSide), 50 + int32_t(rng() % 300),
             50 + int32_t(rng() % 300)}}};
    // Fill values range from 64 to 255, which gives soft, partly selected blobs.
    sel.fillArea(b, 64 + rng() % 192);
  }
  TChannel target;
  TPoint ofs;
  const bool expand = state.range(0) != 0;
  for (auto _ : state) {
    // Arg 1 grows the selection by 50 and Arg 0 shrinks it by 50, both into the same target; ofs
    // receives the result's offset.
    benchmark::DoNotOptimize(expand ? ExpandMask(target, &sel, TPoint{0, 0}, 50, ofs, 0)
                                    : ContractMask(target, &sel, TPoint{0, 0}, 50, ofs, 0));
  }
}
BENCHMARK(BM_ExpandContract50)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/fill/shapeFill.h"

namespace {

// An anti-aliased ellipse over most of the picture, through the stroke's
// current 8-bit writer into a channel.
void BM_EllipseFillAA(benchmark::State& state) {
  TChannel ch(kSide, kSide);
  TStroke stroke;
  // The clip covers the whole channel, so nothing of the ellipse is cut away.
  const sRect clip{{{0, 0, kSide, kSide}}};
  for (auto _ : state) {
    ch.PixelFill(0);
    CEllipseFiller f(clip, true, 1, stroke, nullptr);
    // If init fails, the run is marked with an error, but the remaining calls of the iteration
    // still run.
    if (!f.initEllipseFill(sFPos{100, 300}, sFPos{3900, 3700})) state.SkipWithError("init");
    f.dispatchMode();
    f.setAlphaMode(255);
    benchmark::DoNotOptimize(f.ellipseFill(ch));
  }
}
BENCHMARK(BM_EllipseFillAA)->Unit(benchmark::kMillisecond);

}  // namespace
