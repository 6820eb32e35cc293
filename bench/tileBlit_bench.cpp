// The end-of-batch blits that take a stroke's work images into its layer, on a
// 4096 x 4096 tiled layer with every tile committed, over a band of 4096 x 640
// pixels (about the box one batch of radius-10 dabs touches, 32 rows of a walk):
//   CoverageOver/row        the pencil's coverage in its colour through "over"
//                           (bltFromCH with MixPixelAlphaOver, its row kernel)
//   CoverageOver/perPixel   the same put behind another address, so the blit
//                           runs it pixel by pixel: the form the row replaces
//   CoverageOverClear/...   the same on a layer cleared to alpha 0 before each
//                           blit (a fresh layer: the mix grows the alpha)
//   CoverageClear           a coverage band cleared after its blit (fillBox)
//   WorkImage/255, /128     the watercolour's work image into the tiles (bltFrom)
//   TileCommit/side:N       tile memory: every tile of a fresh N x N layer
//                           committed (as its first write does) and the layer
//                           freed; the grid is built untimed; rates count tiles
// The other rates count the band's pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr sBox kBand{0, 1200, kSide, 640};
constexpr Cardinal kColour = 0xFF204080u;
constexpr double kMegapixels = double(kBand.w) * kBand.h / 1e6;

void PerPixelOver(psBGRA dst, Cardinal col, Cardinal a) {
  MixPixelAlphaOver(dst, col, a);
}

// The tiles of rows of tiles [r0, r1) committed and painted v, or v with a
// little noise.
void PaintTiles(CBlockVMTC& tiles, Cardinal v, bool noise, int32_t r0, int32_t r1) {
  const sSize rep = tiles.RepeatSize();
  const int32_t unit = tiles.BlockUnitSize();
  for (int32_t r = r0; r < r1; ++r) {
    for (int32_t c = 0; c < rep.x; ++c) {
      SBlockPack* pack = tiles.seekBlockBP(c, r, true);
      if (pack == nullptr || !pack->commit) std::abort();
      TVMTC& view = CBlockVMTC::tileView(*pack);
      for (int32_t y = 0; y < view.Height(); ++y)
        for (int32_t x = 0; x < view.Width(); ++x)
          view.pixelAt(x, y)->all =
              noise ? v ^ Cardinal(((c * unit + x) * 7 + (r * unit + y) * 13) & 0x0F) : v;
    }
  }
}

// Discs of radius 10 every 5 pixels along rows 20 apart, hard inside with a
// one-pixel soft edge, as a pencil leaves its coverage channel.
TChannel& Coverage() {
  static TChannel* ch = [] {
    auto* c = new TChannel(kSide, kSide);
    c->PixelFill(0);
    for (int32_t y = kBand.y; y < kBand.y + kBand.h; ++y) {
      uint8_t* row = c->seek(0, y);
      const int32_t rowCentre = kBand.y + 10 + (y - kBand.y) / 20 * 20;
      const double dy = y + 0.5 - rowCentre;
      for (int32_t x = 0; x < kSide; ++x) {
        const int32_t centre = (x + 2) / 5 * 5;
        const double d = std::sqrt((x + 0.5 - centre) * (x + 0.5 - centre) + dy * dy);
        const double v = std::clamp(10.0 - d, 0.0, 1.0) * 255.0;
        row[x] = uint8_t(std::max<double>(row[x], v));
      }
    }
    return c;
  }();
  return *ch;
}

CBlockVMTC& OpaqueLayer() {
  static CBlockVMTC* layer = [] {
    auto* l = new CBlockVMTC(kSide, kSide);
    PaintTiles(*l, 0xFF8090A0u, true, 0, l->RepeatSize().y);
    return l;
  }();
  return *layer;
}

void BM_CoverageOver(benchmark::State& state, fptrPixelPut4core put) {
  CBlockVMTC& layer = OpaqueLayer();
  const TChannel& ch = Coverage();
  for (auto _ : state) {
    TPoint at{kBand.x, kBand.y};
    sBox box = kBand;
    if (!layer.bltFromCH(ch, at, box, kColour, put)) state.SkipWithError("blit failed");
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] =
      benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_CoverageOver, row, MixPixelAlphaOver)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoverageOver, perPixel, PerPixelOver)->Unit(benchmark::kMillisecond);

void BM_CoverageOverClear(benchmark::State& state, fptrPixelPut4core put) {
  static CBlockVMTC* layer = new CBlockVMTC(kSide, kSide);
  const TChannel& ch = Coverage();
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t unit = layer->BlockUnitSize();
    PaintTiles(*layer, CBlockVMTC::kInitColor, false, kBand.y / unit,
               (kBand.y + kBand.h + unit - 1) / unit);
    state.ResumeTiming();
    TPoint at{kBand.x, kBand.y};
    sBox box = kBand;
    if (!layer->bltFromCH(ch, at, box, kColour, put)) state.SkipWithError("blit failed");
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] =
      benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_CoverageOverClear, row, MixPixelAlphaOver)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoverageOverClear, perPixel, PerPixelOver)->Unit(benchmark::kMillisecond);

void BM_CoverageClear(benchmark::State& state) {
  // A channel of its own: the others read the coverage. Clearing a band
  // already clear takes as long as clearing a painted one.
  static TChannel* ch = new TChannel(kSide, kSide);
  for (auto _ : state) {
    sBox box = kBand;
    if (!ch->fillBox(box, 0)) state.SkipWithError("clear failed");
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] =
      benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CoverageClear)->Unit(benchmark::kMillisecond);

void BM_WorkImage(benchmark::State& state) {
  static TMTC* work = [] {
    auto* w = new TMTC(kSide, kSide);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        w->pixelAt(x, y)->all = 0xFF000000u | Cardinal(x * 0x0301 + y * 0x050007);
    return w;
  }();
  CBlockVMTC& layer = OpaqueLayer();
  const Cardinal alpha = Cardinal(state.range(0));
  for (auto _ : state) {
    TPoint at{kBand.x, kBand.y};
    sBox box = kBand;
    if (!layer.bltFrom(*work, at, box, alpha)) state.SkipWithError("blit failed");
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] =
      benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WorkImage)->ArgName("alpha")->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_TileCommit(benchmark::State& state) {
  const auto side = int32_t(state.range(0));
  int64_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto layer = std::make_unique<CBlockVMTC>(side, side);
    const sSize rep = layer->RepeatSize();
    state.ResumeTiming();
    for (int32_t r = 0; r < rep.y; ++r) {
      for (int32_t c = 0; c < rep.x; ++c) {
        const SBlockPack* pack = layer->seekBlockBP(c, r, true);
        if (pack == nullptr || !pack->commit) state.SkipWithError("commit failed");
      }
    }
    layer.reset();
    tiles += int64_t(rep.x) * rep.y;
  }
  state.counters["tiles/s"] = benchmark::Counter(double(tiles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TileCommit)->ArgName("side")->Arg(4096)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
