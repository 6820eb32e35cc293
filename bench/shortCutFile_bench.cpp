// Loading and saving keyConfig.qsk, both on the way to the main window's
// first paint or after the setup dialog: the file of every command of the
// table (the defaults as the setup dialog leaves them, 273 bindings) read,
// appended and repaired against the table; the same list written as text and
// the file replaced through a temporary one (flushed to the device).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "gui/forms/shortCutFile.h"
#include "main/raster/warning.h"
#include "main/shell/shortCutManager.h"

namespace {

// The preset folder of the benchmarks, holding the file of every command.
std::string BenchFolder() {
  static const std::string folder = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("shortCutFile_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    InstallShortCutFile();
    CShortCutMngr full(dir.string() + "/");
    DefaultShortCuts().makeViewList(full);
    (void)full.save();
    return dir.string() + "/";
  }();
  return folder;
}

void BM_ShortCutLoad(benchmark::State& state) {
  const std::string folder = BenchFolder();
  CShortCutMngr m(folder);
  for (auto _ : state) {
    if (m.load() != kShortCutFileOk) state.SkipWithError("the load failed");
    benchmark::DoNotOptimize(m.getCount());
  }
  state.counters["bindings"] = double(m.getCount());
  state.counters["bytes"] = double(std::filesystem::file_size(m.shortCutPath));
}
BENCHMARK(BM_ShortCutLoad)->Unit(benchmark::kMillisecond);

void BM_ShortCutSave(benchmark::State& state) {
  const std::string folder = BenchFolder();
  CShortCutMngr m(folder);
  (void)m.load();
  for (auto _ : state) {
    if (m.save() != kShortCutFileOk) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_ShortCutSave)->Unit(benchmark::kMillisecond);

// The save without the file: the text alone.
void BM_ShortCutFileText(benchmark::State& state) {
  const std::string folder = BenchFolder();
  CShortCutMngr m(folder);
  (void)m.load();
  std::string text;
  for (auto _ : state) {
    if (ShortCutFileText(m, text) != kShortCutFileOk) state.SkipWithError("no text");
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ShortCutFileText)->Unit(benchmark::kMillisecond);

}  // namespace
