// Saving and loading a brush set of 500 brushes, each with a 128 x 128 icon
// and a 64 x 64 image nib, through memory streams.
#include <benchmark/benchmark.h>

#include <memory>

#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/presets/brushSetFile.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"

namespace {

// Fills the manager with n brushes that are all given the same icon and nib pixels, built once
// here; the paint mode cycles through 21 values from pmPencil3, so brushes i and i + 21 share a
// mode.
void FillBrushes(CPenMethodMngr& mngr, int32_t n) {
  TMTC icon(128, 128);
  TChannel nibImage(64, 64);
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x) icon.pixelAt(x, y)->all = 0xFF000000u | uint32_t(x * 515 + y * 7);
  // The nib value (x - 32) * (y - 32) wraps to 8 bits: at (0, 0) it is 1024, stored as 0; at (33,
  // 34) it is 2.
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) *nibImage.seek(x, y) = uint8_t((x - 32) * (y - 32));
  for (int32_t i = 0; i < n; ++i) {
    SPenMethodData d{};
    d.strokeParam.reset();
    (void)PaintModeToRenderAttr(TPaintMode(pmPencil3 + i % 21), d.renderAttr);
    auto brush = std::make_unique<CPenMethodObj>(d);
    brush->setName(u"ブラシ");
    brush->setIcon(&icon);
    auto nib = std::make_unique<CPenShapeObj>();
    nib->setData(SPenShapeData{});
    nib->setImage(nibImage, true);
    brush->attachShape(std::move(nib));
    mngr.appendMethod(brush);
  }
}

void BM_SaveBrushSet500(benchmark::State& state) {
  CPenMethodMngr mngr;
  FillBrushes(mngr, 500);
  // Each pass writes into a new memory stream, so no pass appends to an earlier pass's bytes.
  for (auto _ : state) {
    TMemoryStream s;
    if (WriteBrushSetStream(s, mngr) != frSuccess) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(s.GetSize());
  }
}
BENCHMARK(BM_SaveBrushSet500)->Unit(benchmark::kMillisecond);

void BM_LoadBrushSet500(benchmark::State& state) {
  CPenMethodMngr mngr;
  FillBrushes(mngr, 500);
  // Written once before the loop, so only reading is timed.
  TMemoryStream s;
  if (WriteBrushSetStream(s, mngr) != frSuccess) state.SkipWithError("write failed");
  // Each pass rewinds the stream and reads into a fresh manager, so every pass parses the same
  // bytes.
  for (auto _ : state) {
    (void)s.SetPosition(0);
    CPenMethodMngr back;
    if (ReadBrushSetStream(s, back, false, "b.pmt") != frSuccess) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(back.count());
  }
}
BENCHMARK(BM_LoadBrushSet500)->Unit(benchmark::kMillisecond);

}  // namespace
