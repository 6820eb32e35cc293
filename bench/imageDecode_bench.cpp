// Opening a 4096 x 4096 picture file as a 32-bit image: PNG (default deflate
// level, with alpha) and JPEG (quality 90, baseline), decoded and converted
// as the open command does. The picture is a painted one: smooth gradients
// with brush-like strokes and a little grain, which is what both formats
// mostly carry for this program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "main/files/imageFile.h"
#include "main/imaging/imkImage.h"

namespace {

constexpr int32_t kSide = 4096;

std::vector<sBGRA> PaintPicture() {
  std::vector<sBGRA> px(size_t(kSide) * kSide);
  std::mt19937 rng(4096);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      const int grain = int(rng() % 5) - 2;
      const double stroke = std::sin(x * 0.01 + y * 0.003) * std::cos(y * 0.007);
      sBGRA& p = px[size_t(y) * kSide + x];
      p.B = uint8_t(std::clamp(int(120 + 100 * stroke) + grain, 0, 255));
      p.G = uint8_t(std::clamp(int(y / 20) + grain, 0, 255));
      p.R = uint8_t(std::clamp(int(x / 20 + 40 * stroke) + grain, 0, 255));
      p.A = uint8_t(std::clamp(200 + int(55 * stroke), 0, 255));
    }
  return px;
}

// The two files, written once into a folder of their own.
struct Files {
  std::filesystem::path dir;
  std::string png, jpeg;
  Files() {
    dir = std::filesystem::temp_directory_path() /
          ("imageDecode_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    png = (dir / "picture.png").string();
    jpeg = (dir / "picture.jpg").string();
    const std::vector<sBGRA> px = PaintPicture();
    BITMAPINFOHEADER hd{};
    hd.biSize = 40;
    hd.biWidth = kSide;
    hd.biHeight = -kSide;
    hd.biPlanes = 1;
    hd.biBitCount = 32;
    hd.biCompression = BI_RGB;
    hd.biSizeImage = uint32_t(kSide) * kSide * 4;
    hd.biXPelsPerMeter = hd.biYPelsPerMeter = 3780;
    if (pngSaveImage(png, hd, px.data(), -1) != IMKDLLERR_NOTHING ||
        jpegSaveImage(jpeg, hd, px.data(), {0, 0, 0, 90, 0}) != IMKDLLERR_NOTHING)
      std::abort();
  }
  ~Files() { std::filesystem::remove_all(dir); }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

void Decode(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    int32_t dpi = 0;
    std::unique_ptr<TMTC> image = LoadImageFile(path, &dpi);
    if (image == nullptr) {
      state.SkipWithError("the picture did not decode");
      return;
    }
    benchmark::DoNotOptimize(image->pixelAt(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
  state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

void BM_LoadImageFile_Png4096(benchmark::State& state) { Decode(state, TheFiles().png); }
void BM_LoadImageFile_Jpeg4096(benchmark::State& state) { Decode(state, TheFiles().jpeg); }

BENCHMARK(BM_LoadImageFile_Png4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImageFile_Jpeg4096)->Unit(benchmark::kMillisecond);

}  // namespace
