// The brush engine's dab discs on a 4096 x 4096 target. Rates are in pixels
// of the discs' areas per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "main/brush/dabDiscs.h"
#include "main/raster/channel.h"
#include "main/raster/channelDraw.h"
#include "main/raster/paintSlots.h"
#include "main/raster/tmtc.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int kDiscs = 16;
constexpr double kPi = 3.14159265358979323846;

// The maximum combine behind another address: the span drawers then write
// pixel by pixel, as under any other mix.
void CombineMaxPerPixel(uint8_t* dst, uint8_t value, uint8_t coverage) {
  PixelCombineMax8(dst, value, coverage);
}

// Centres step by 977 (or 1543 for y) pixels and wrap at kSide, e.g. i = 5 gives x = 4885 % 4096 +
// 0.3 = 789.3, so the 16 discs spread over the target and sit off whole pixels.
Single DiscX(int i) {
  return Single((i * 977) % kSide) + 0.3f;
}
Single DiscY(int i) {
  return Single((i * 1543) % kSide) + 0.7f;
}

// Counts the nominal disc area, 16 discs times pi r squared per iteration, e.g. r = 10 gives about
// 5027 pixels an iteration, whatever clipping the drawer does.
void SetAreaRate(benchmark::State& state, double r) {
  state.SetItemsProcessed(int64_t(double(state.iterations()) * kDiscs * kPi * r * r));
}

enum class ChannelFill { kRowsRaise, kRowsPerPixel, kColumnsRaise, kRowsInstalled };

template <ChannelFill kFill>
void BM_FillDiscChannel(benchmark::State& state) {
  auto ch = std::make_unique<TChannel>(kSide, kSide);
  ch->PixelFill(0);
  // The put procedure is reset, and only kRowsPerPixel installs CombineMaxPerPixel as the 8-bit
  // mix; the other three fills run with no mix set.
  SetChannelPixelPutProc(nullptr);
  SetCurrentPixelMix8(kFill == ChannelFill::kRowsPerPixel ? &CombineMaxPerPixel : nullptr);
  const Single r = Single(state.range(0));
  for (auto _ : state) {
    // Every iteration redraws the same 16 discs into the same channel, so the channel is never
    // cleared between iterations.
    for (int i = 0; i < kDiscs; ++i) {
      switch (kFill) {
        case ChannelFill::kRowsRaise:
        // Both row variants call the same function; they differ only in the mix installed above.
        case ChannelFill::kRowsPerPixel:
          FillDiscChannel(*ch, 255, DiscX(i), DiscY(i), r, 0.8f);
          break;
        case ChannelFill::kColumnsRaise:
          FillDiscChannel2(*ch, 255, DiscX(i), DiscY(i), r, 0.8f);
          break;
        case ChannelFill::kRowsInstalled:
          FillDiscChannel3(*ch, 255, DiscX(i), DiscY(i), r, 0.8f);
          break;
      }
    }
    benchmark::ClobberMemory();
  }
  // The mix is cleared after the loop so that benchmarks run later do not inherit the per-pixel
  // combine.
  SetCurrentPixelMix8(nullptr);
  SetAreaRate(state, double(r));
}
BENCHMARK(BM_FillDiscChannel<ChannelFill::kRowsRaise>)->Arg(2)->Arg(10)->Arg(50)->Arg(200);
BENCHMARK(BM_FillDiscChannel<ChannelFill::kRowsPerPixel>)->Arg(2)->Arg(10)->Arg(50)->Arg(200);
BENCHMARK(BM_FillDiscChannel<ChannelFill::kColumnsRaise>)->Arg(2)->Arg(10)->Arg(50)->Arg(200);
BENCHMARK(BM_FillDiscChannel<ChannelFill::kRowsInstalled>)->Arg(2)->Arg(10)->Arg(50)->Arg(200);

void BM_DrawSoftCircle(benchmark::State& state) {
  auto image = std::make_unique<TMTC>(kSide, kSide);
  image->PixelFill(0xFFFFFFFFu);
  const Single r = Single(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < kDiscs; ++i)
      DrawSoftCircle(*image, 0xFF000000u, DiscX(i), DiscY(i), r, 0.5f);
    benchmark::ClobberMemory();
  }
  SetAreaRate(state, double(r));
}
BENCHMARK(BM_DrawSoftCircle)->Arg(2)->Arg(10)->Arg(50)->Arg(200);

// The blur fallback sums every box pixel: small spreads only.
void BM_FillDiscBlockImage(benchmark::State& state) {
  auto pen = std::make_unique<TMTC>(512, 512);
  auto tiles = std::make_unique<CBlockVMTC>(512, 512);
  (void)tiles->PixelFill(0xFF406080u);
  const Single r = Single(state.range(0));
  SetImagePixelPutProc(nullptr);
  // One disc near the centre of the 512 x 512 images per iteration, so the rate below counts a
  // single area.
  for (auto _ : state) {
    benchmark::DoNotOptimize(FillDiscBlockImage(*pen, *tiles, 2, 256.3f, 256.7f, r, 1.0f));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(double(state.iterations()) * kPi * r * r));
}
BENCHMARK(BM_FillDiscBlockImage)->Arg(2)->Arg(10)->Arg(50);

}  // namespace
