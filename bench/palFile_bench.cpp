// Reading the largest palette a swatch file can name in every kind: a
// 65,535-colour ".qpt" file, by the reader alone and through the swatch
// palette's load, which makes one named swatch per colour.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "main/toolwindow/palFile.h"
#include "main/toolwindow/swatch.h"

namespace {

constexpr int32_t kColours = 65535;

// The file, written once per benchmark and removed afterwards.
class CQptFile {
 public:
  CQptFile() : path_("/tmp/palFile_bench_" + std::to_string(getpid()) + ".qpt") {
    std::vector<TColor32> colours(kColours);
    for (int32_t i = 0; i < kColours; ++i)
      colours[size_t(i)] = TColor32::FromBGRA(uint32_t(i) * 2654435761u);
    ok_ = SavePaletteQpt(path_, colours.data(), kColours, {16, 16}, {12, 12});
  }
  ~CQptFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

void BM_ReadPaletteQpt65535(benchmark::State& state) {
  const CQptFile file;
  if (!file.ok()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  std::vector<TColor32> colours;
  for (auto _ : state) {
    int32_t declared = 0;
    TPaletteSize repeat, item;
    benchmark::DoNotOptimize(ReadPaletteQpt(file.path(), colours, declared, repeat, item));
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_ReadPaletteQpt65535)->Unit(benchmark::kMicrosecond);

void BM_LoadSwatchFile65535(benchmark::State& state) {
  const CQptFile file;
  if (!file.ok()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  for (auto _ : state) {
    TSwatchMngr m;
    benchmark::DoNotOptimize(LoadSwatchFile(file.path(), m, false));
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_LoadSwatchFile65535)->Unit(benchmark::kMicrosecond);

}  // namespace
