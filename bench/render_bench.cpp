// The render run of the bundled sample record, end to end (load, replay,
// merge, PNG), and the PNG encoding of a large picture.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/app/renderRun.h"
#include "main/docwindow/drawWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/dibTypes.h"
#include "main/raster/dynArray.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/imaging/imkImage.h"

namespace {

namespace fs = std::filesystem;

// The sample's pen samples (six strokes), for samples per second.
constexpr int64_t kSampleStrokeSamples = 120 + 120 + 80 + 100 + 100 + 60;

// The process's peak resident memory so far, in MiB.
double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The tiles that hold paint in every layer of the record played to its end,
// and their bytes: what the document itself needs of the peak.
void CountPaintedTiles(const std::string& record, int64_t& tiles, uint64_t& bytes) {
  tiles = 0;
  bytes = 0;
  SRenderSettings settings;
  TDrawWindow window(settings);
  if (!window.openQVS(record)) return;
  while (window.playEventQVS() == epsContinue) {
  }
  const TPaper& paper = *window.paper();
  for (int32_t i = 0; i < paper.getLayerCount(); ++i) {
    const CLayerData* layer = paper.getLayerData(i);
    if (layer == nullptr || layer->Image() == nullptr) continue;
    tiles += layer->Image()->getCommitBlockCount();
    bytes += layer->Image()->getImageDataBytes();
  }
}

// Before any benchmark runs (the library calls each one more than once).
const double gStartupMiB = PeakResidentMiB();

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
  // Registered first, so the peak is the render's and not a later benchmark's.
  state.counters["startRSS_MiB"] = gStartupMiB;
  state.counters["peakRSS_MiB"] = PeakResidentMiB();
  int64_t tiles = 0;
  uint64_t bytes = 0;
  CountPaintedTiles(args.back(), tiles, bytes);
  state.counters["tiles"] = double(tiles);
  state.counters["tile_MiB"] = double(bytes) / (1024.0 * 1024.0);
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
