// PSD export and import of a 2048 x 2048 document with 20 layers: even
// layers in flat bands (long PackBits repeats), odd layers in grain (mostly
// literals, the coding's worst case), each with a transparency. Export
// writes the whole file through the temporary-file save; import reads it into
// a fresh document (channels, tiles, reduced levels, previews, the view).
// The counter "bytes" is the file's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/docfiles/psdFile.h"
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

std::unique_ptr<TPaper> FreshPaper() {
  auto paper = std::make_unique<TPaper>();
  (void)papersupport::InstallManagers(*paper, {8, 8});
  return paper;
}

std::unique_ptr<TPaper> MakeDocument() {
  auto paper = std::make_unique<TPaper>();
  if (!papersupport::MakePaper(*paper, kSide, kSide, {8, 8}, {"/tmp/bench.qri", 350, false, true}))
    return nullptr;
  std::vector<uint8_t> row(kSide);
  uint32_t grain = 12345;
  for (int32_t i = 0; i < kLayers; ++i) {
    if (i > 0 && paper->CreateLayer(i, LM_STD, 255, true) != i) return nullptr;
    CBlockVMTC& image = *paper->getLayerData(i)->Image();
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t ch = 0; ch < 4; ++ch) {
        for (int32_t x = 0; x < kSide; ++x) {
          if (i % 2 == 0) {
            row[size_t(x)] = uint8_t((x / 64 + y / 64 + ch * 3 + i) * 17);
          } else {
            grain = grain * 1103515245u + 12345u;
            row[size_t(x)] = uint8_t(grain >> 16);
          }
        }
        (void)image.copyLine(0, y, ch, row.data(), kSide);
      }
    }
  }
  return paper;
}

const std::string& Path() {
  static const std::string path = "/tmp/psdFile_bench_" + std::to_string(getpid()) + ".psd";
  return path;
}

void BM_SavePsdFile(benchmark::State& state) {
  const auto paper = MakeDocument();
  if (paper == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  for (auto _ : state) {
    if (SavePsdFile(Path(), *paper, 6, true) != 0) state.SkipWithError("export failed");
  }
  state.counters["bytes"] = double(std::filesystem::file_size(Path()));
}
BENCHMARK(BM_SavePsdFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadPsdFile(benchmark::State& state) {
  {
    const auto paper = MakeDocument();
    if (paper == nullptr || SavePsdFile(Path(), *paper, 6, true) != 0) {
      state.SkipWithError("no file");
      return;
    }
  }
  for (auto _ : state) {
    auto paper = FreshPaper();
    if (LoadPsdFile(Path(), *paper) != 0) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(paper->getLayerCount());
  }
  state.counters["bytes"] = double(std::filesystem::file_size(Path()));
  std::remove(Path().c_str());
}
BENCHMARK(BM_LoadPsdFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
