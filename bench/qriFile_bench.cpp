// Saving and loading a native document of 20 layers of 2048 x 2048: ten
// painted all over (a smooth gradient with a little grain, as paint looks
// after blending) and ten mostly empty (one 256 x 256 patch each), with its
// masks and thumbnail. Saving goes through the temporary file and its flush
// to the device; loading builds every layer's tiles, reduced levels and
// preview. The counter "bytes" is the file's size.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/paperBuilder.h"
#include "main/docfiles/docHeader.h"
#include "main/docfiles/qriFile.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kSide = 2048;
constexpr int32_t kLayers = 20;
constexpr uint32_t kFlags = kDocHasLayers | kDocHasMasks | kDocHasThumbnail;

// The managers a document gets from the open command.
constexpr papersupport::SPaperManagers kManagers{8, 8};

std::unique_ptr<TPaper> MakeDocument() {
  auto paper = std::make_unique<TPaper>();
  (void)papersupport::MakePaper(*paper, kSide, kSide, kManagers, {"bench.qri", 350, false, true});
  uint32_t grain = 12345;
  for (int32_t i = 1; i < kLayers; ++i) paper->CreateLayer(i, kSide, kSide, LM_STD, 255, true);
  for (int32_t i = 0; i < kLayers; ++i) {
    CBlockVMTC& img = *paper->getLayerData(i)->Image();
    const bool full = i % 2 == 0;
    const int32_t x0 = full ? 0 : 300 + i * 40, y0 = full ? 0 : 500 + i * 30;
    const int32_t w = full ? kSide : 256, h = full ? kSide : 256;
    for (int32_t y = y0; y < y0 + h; ++y) {
      for (int32_t x = x0; x < x0 + w; ++x) {
        grain = grain * 1103515245u + 12345u;
        const uint32_t r = uint32_t(x * 255 / kSide), g = uint32_t(y * 255 / kSide);
        const uint32_t b = uint32_t((i * 37 + ((grain >> 16) & 7)) & 0xFF);
        img.setPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
      }
    }
    paper->getLayerData(i)->updateMipmapCaches();
  }
  return paper;
}

std::string BenchPath() { return "/tmp/qr_qriFile_bench_" + std::to_string(getpid()) + ".qri"; }

void BM_SaveQri(benchmark::State& state) {
  WarningCollector quiet;
  const auto paper = MakeDocument();
  const std::string path = BenchPath();
  for (auto _ : state) {
    if (!SaveDocFile(path, *paper, kFlags)) state.SkipWithError("save");
  }
  struct stat st {};
  stat(path.c_str(), &st);
  state.counters["bytes"] = double(st.st_size);
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveQri)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadQri(benchmark::State& state) {
  WarningCollector quiet;
  const std::string path = BenchPath();
  {
    const auto paper = MakeDocument();
    if (!SaveDocFile(path, *paper, kFlags)) state.SkipWithError("save");
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto paper = std::make_unique<TPaper>();
    (void)papersupport::InstallManagers(*paper, kManagers);
    state.ResumeTiming();
    if (LoadDocFile(path, *paper) != 0 || paper->getLayerCount() != kLayers)
      state.SkipWithError("load");
    state.PauseTiming();
    paper.reset();
    state.ResumeTiming();
  }
  struct stat st {};
  stat(path.c_str(), &st);
  state.counters["bytes"] = double(st.st_size);
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadQri)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
