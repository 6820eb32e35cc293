// Per-pixel cost of the stroke writers, called through the installed callbacks as
// the dab routines call them (clip, then the writer), over a 512 x 512 target
// at a coverage ramp (x & 255, so every value including 0 appears); and the
// screen tone's per-pixel lookup for a few geometries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/brush/tone.h"
#include "main/brush/toneMngr.h"
#include "main/layers/mask2.h"
#include "main/raster/channelDraw.h"
#include "main/raster/tmtc.h"
#include "tests/brush/maskView.h"

namespace {

constexpr int32_t kSide = 512;

// Gives the tone writers a built round-dot pattern in modPat without loading one from settings.
class BenchToneMngr : public CToneMngr {
 public:
  BenchToneMngr() {
    auto tone = std::make_unique<CPat8Tone>();
    SToneAttr attr;
    ToneAttrInit(attr);
    attr.pattern = tptRound;
    attr.dpi = 600;
    attr.line = 60;
    attr.percent = 40;
    attr.degree = 45;
    attr.band = 2;
    // The pattern is built from the attributes before the manager takes ownership of it.
    tone->build(&attr, nullptr, true, nullptr);
    modPat = std::move(tone);
  }
};

class BenchDocument : public IPixelWriterDocument {
 public:
  // (x ^ y) & 255 puts every value from 0 to 255 in each row of the mask.
  BenchDocument() : mask(0, kSide, kSide) {
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        mask.Image()->setPixel(x, y, (x ^ y) & 255);
  }
  // toneMngr is const but returns a non-const manager, so the member's const is cast away.
  CToneMngr* toneMngr() const override { return const_cast<BenchToneMngr*>(&tone); }
  bool masksEnabled() const override { return true; }
  // The writers see a mask only when useMask is set; Select sets it from the third argument.
  const ICoverageMask* activeMask() const override { return useMask ? &maskView : nullptr; }
  bool hasLayers() const override { return true; }
  TPoint activeLayerViewPos() const override { return TPoint{0, 0}; }
  bool activeLayerLockTransparent() const override { return false; }
  bool isPlayingEvents() const override { return false; }
  bool isPaintLevelQr1() const override { return false; }
  // x & 255 fills the low byte and y & 255 the next one, over an opaque alpha.
  Cardinal calcGradColor(int32_t x, int32_t y) const override {
    return 0xFF000000u | Cardinal(x & 255) | Cardinal(y & 255) << 8;
  }

  BenchToneMngr tone;
  CMaskData mask;
  MaskView maskView{mask};
  bool useMask = false;
};

// A single document shared by all benchmarks here; Select changes its useMask before each run.
BenchDocument& Doc() {
  static BenchDocument doc;
  return doc;
}

// Arguments: tone, gradation, mask.
void Select(const benchmark::State& state) {
  BenchDocument& doc = Doc();
  doc.useMask = state.range(2) != 0;
  SetPixelWriterWindow(&doc);
  TStroke s;
  s.m_bUseTone = state.range(0) != 0;
  s.m_bUseGradation = state.range(1) != 0;
  // The window must be installed before the writers are selected, because selection reads the
  // stroke flags with this document set.
  SelectStrokePixelWriters(s);
}

void BM_Writer8(benchmark::State& state) {
  Select(state);
  TChannel ch(kSide, kSide);
  ch.PixelFill(0);
  for (auto _ : state) {
    // The callback is fetched after Select, so it is the writer chosen for this run's arguments.
    const fptrChannelPixelPut put = GetChannelPixelPutProc();
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        put(ch, x, y, 200, uint8_t(x));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
  // Resetting the writers and the window leaves no state from this run for the next benchmark.
  ResetStrokePixelWriters();
  SetPixelWriterWindow(nullptr);
}
BENCHMARK(BM_Writer8)
    ->ArgNames({"tone", "grad", "mask"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1});

void BM_Writer32(benchmark::State& state) {
  Select(state);
  TMTC img(kSide, kSide);
  // Every run draws over the same non-empty background.
  img.fillAll(0x40808080u);
  for (auto _ : state) {
    const fptrImagePixelPut put = GetImagePixelPutProc();
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        put(img, x, y, 0xFF204080u, Cardinal(x & 255));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
  ResetStrokePixelWriters();
  SetPixelWriterWindow(nullptr);
}
BENCHMARK(BM_Writer32)
    ->ArgNames({"tone", "grad", "mask"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 1});

// Arguments: pitch, angle.
void BM_GetTone(benchmark::State& state) {
  CToneMaker mk;
  // Pitch and angle come from the two arguments; a failed build stops the run with an error.
  if (!mk.buildTone(tptRound, Single(state.range(0)), Single(state.range(1)), 40, 2)) {
    state.SkipWithError("buildTone failed");
    return;
  }
  uint32_t sum = 0;
  for (auto _ : state) {
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        sum += mk.getTone(x, y);
    // The summed lookups keep the loop from being removed.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_GetTone)->ArgNames({"pitch", "deg"})->Args({8, 0})->Args({10, 45})->Args({6, 30});

void BM_BuildTone(benchmark::State& state) {
  for (auto _ : state) {
    // A new maker in each iteration makes every timed build start from scratch.
    CToneMaker mk;
    benchmark::DoNotOptimize(mk.buildTone(tptRound, Single(state.range(0)), 30, 40, 2));
  }
}
BENCHMARK(BM_BuildTone)->Arg(6)->Arg(40)->Arg(128);

}  // namespace
