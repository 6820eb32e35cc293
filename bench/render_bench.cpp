// The render run of the bundled sample record, end to end (load, replay,
// merge, PNG), and the PNG encoding of a large picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/app/renderRun.h"
#include "main/raster/dibTypes.h"
#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "platform/imaging/imkImage.h"

namespace {

namespace fs = std::filesystem;

// The sample's pen samples (six strokes), for samples per second.
constexpr int64_t kSampleStrokeSamples = 120 + 120 + 80 + 100 + 100 + 60;

void BM_RenderSampleRecord(benchmark::State& state) {
  const fs::path out = fs::temp_directory_path() / ("render_bench_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::vector<std::string> args{"-render", "-png", "-o" + out.string(),
                                      std::string(QR_SOURCE_DIR) + "/resources/samples/sample.qv5"};
  for (auto _ : state) {
    if (RunProgram(args) != 8) state.SkipWithError("the render did not finish with 8");
  }
  state.counters["samples/s"] =
      benchmark::Counter(double(kSampleStrokeSamples), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(out);
}
BENCHMARK(BM_RenderSampleRecord)->Unit(benchmark::kMillisecond);

void BM_PngEncode4096(benchmark::State& state) {
  TMTC image;
  if (!image.Resize(4096, 4096)) {
    state.SkipWithError("no memory");
    return;
  }
  for (int32_t y = 0; y < 4096; ++y)
    for (int32_t x = 0; x < 4096; ++x)
      image.pixelAt(x, y)->all =
          0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 3) & 0xFF) << 8 |
          uint32_t((x ^ y) & 0xFF);
  BITMAPINFOHEADER info{};
  uint8_t* bits = nullptr;
  if (!image.makeBMP24(72, info, bits)) {
    state.SkipWithError("no memory");
    return;
  }
  const std::string path =
      (fs::temp_directory_path() / ("png_bench_" + std::to_string(::getpid()) + ".png")).string();
  for (auto _ : state) {
    if (pngSaveImage(path, info, bits, -1) != IMKDLLERR_NOTHING) state.SkipWithError("not written");
  }
  FreeMem(bits);
  fs::remove(path);
  state.counters["Mpx/s"] = benchmark::Counter(4096.0 * 4096.0 / 1e6,
                                               benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PngEncode4096)->Unit(benchmark::kMillisecond);

}  // namespace
