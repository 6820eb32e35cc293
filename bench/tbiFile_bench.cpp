// Reading a version 1.1 document (.tbi) of 4000 x 3000 with 8 layers: four
// coded in repeat runs (flat areas, 30-pixel bands of one colour) and four
// in literal runs (grain everywhere, the worst case for the coding). Each
// iteration reads the file into a fresh document: decoding, turning the rows
// upright, the layers' tiles, reduced levels and previews, and the view. The
// counter "bytes" is the file's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/docfiles/tbiFile.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPacket11.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr uint32_t kWidth = 4000;
constexpr uint32_t kHeight = 3000;
constexpr int kLayers = 8;

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> Runs(int layer) {
  std::vector<uint8_t> runs;
  const size_t count = size_t(kWidth) * kHeight;
  uint32_t grain = 777u + uint32_t(layer);
  if (layer % 2 == 0) {
    for (size_t done = 0; done < count;) {
      const size_t n = std::min<size_t>(30, count - done);
      const auto shade = uint8_t(done / kWidth * 255 / kHeight);
      runs.insert(runs.end(), {uint8_t(n), shade, uint8_t(layer * 30), uint8_t(255 - shade)});
      done += n;
    }
  } else {
    for (size_t done = 0; done < count;) {
      const size_t n = std::min<size_t>(130, count - done);
      runs.push_back(uint8_t(255 - n));
      for (size_t k = 0; k < n; ++k) {
        grain = grain * 1103515245u + 12345u;
        runs.insert(runs.end(), {uint8_t(grain >> 16), uint8_t(grain >> 20), uint8_t(grain >> 24)});
      }
      done += n;
    }
  }
  return runs;
}

std::string WriteDocument() {
  std::vector<uint8_t> b{'T', 'B', 'I', '2'};
  Put32(b, 0);
  Put32(b, kWidth);
  Put32(b, kHeight);
  Put32(b, 0x00FFFFFF);
  b.insert(b.end(), {uint8_t(kLayers - 1), 0, 0, 0});
  Put32(b, 0);
  Put32(b, 0);
  const uint8_t modes[4] = {uint8_t(LM_MUL), uint8_t(LM_STD), uint8_t(LM_ADD), uint8_t(LM_STD)};
  for (int i = 0; i < kLayers; ++i) {
    b.insert(b.end(), {modes[i % 4], 255, 1, 0, 0, 0, 0, 0});
    const std::vector<uint8_t> runs = Runs(i);
    Put32(b, uint32_t(runs.size()));
    b.insert(b.end(), runs.begin(), runs.end());
  }
  const std::string path = "/tmp/tbiFile_bench_" + std::to_string(getpid()) + ".tbi";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              std::streamsize(b.size()));
  return path;
}

void BM_LoadFromFile2(benchmark::State& state) {
  const std::string path = WriteDocument();
  std::ifstream probe(path, std::ios::binary | std::ios::ate);
  const auto bytes = double(probe.tellg());
  for (auto _ : state) {
    auto paper = std::make_unique<TPaper>();
    (void)papersupport::InstallManagers(*paper, {8, 8});
    TEventPacket events;
    if (!LoadFromFile2(*paper, paper->FlowImage(), path, events)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(paper->getLayerCount());
  }
  state.counters["bytes"] = bytes;
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadFromFile2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
