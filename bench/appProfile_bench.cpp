// Loading and saving the preferences, both on the way to the main window's
// first paint or after its close: the whole file read and parsed, every
// section filled; every section written and the file replaced through a
// temporary one. The file holds a layout of four floating forms with
// sixteen panes and a list of recent files beside the preferences.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "main/shell/appProfile.h"

namespace {

std::string BenchFile() {
  static const std::string path = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("appProfile_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "quillorama.conf").string();
    TSettingsStore store;
    for (int i = 0; i < 10; ++i)
      store.WriteString("recent", "path" + std::to_string(i),
                        "/home/user/Pictures/drawing " + std::to_string(i) + ".qri");
    (void)store.SaveToFile(file);
    CAppProfile p;
    LoadAppProfile(p, file);
    p.FloatFormCount = 4;
    for (int f = 0; f < 4; ++f) p.FloatForms[size_t(f)] = {4, true, 100 * f, 80, 240, 600};
    for (int k = 0; k < 16; ++k) p.FloatPanes[size_t(k)] = {k / 4, k % 4, 2, 0, false};
    p.fontFace = "Noto Sans CJK JP";
    (void)SaveAppProfile(p, file);
    return file;
  }();
  return path;
}

void BM_LoadAppProfile(benchmark::State& state) {
  const std::string file = BenchFile();
  CAppProfile p;
  for (auto _ : state) {
    LoadAppProfile(p, file);
    benchmark::DoNotOptimize(p.FloatPanes[15].PaneIndex);
  }
  state.counters["bytes"] = double(std::filesystem::file_size(file));
}
BENCHMARK(BM_LoadAppProfile)->Unit(benchmark::kMillisecond);

void BM_SaveAppProfile(benchmark::State& state) {
  const std::string file = BenchFile();
  CAppProfile p;
  LoadAppProfile(p, file);
  for (auto _ : state) {
    ++p.undoMax;
    if (!SaveAppProfile(p, file)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveAppProfile)->Unit(benchmark::kMillisecond);

}  // namespace
