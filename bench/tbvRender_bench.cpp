// The render run of a version 1.1 record (.tbv) end to end: load, play
// instruction by instruction on the oldest engine, merge, PNG and the
// protected copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/app/renderRun.h"
#include "main/events/eventPacket11Codes.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kStrokes = 100;
constexpr int32_t kPointsPerStroke = 100;
constexpr int64_t kStrokePoints = int64_t(kStrokes) * kPointsPerStroke;

void Put16(std::vector<uint8_t>& b, int32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// A 1024 x 768 record: 100 strokes of 100 points each (wavy lines across
// the paper in changing colours and widths), between them layer additions.
std::vector<uint8_t> StrokeRecord() {
  std::vector<uint8_t> b;
  Put16(b, kEv11EditCreate);
  Put16(b, 1024);
  Put16(b, 768);
  for (int32_t s = 0; s < kStrokes; ++s) {
    if (s % 25 == 0) {
      Put16(b, kEv11LayerAdd);
      b.push_back(3);
    }
    Put16(b, uint16_t(s % 2 == 0 ? kEv11StrokePen : kEv11StrokeWC));
    b.push_back(uint8_t(1 + s / 25));                                         // draw layer
    b.insert(b.end(), {uint8_t(s * 37), uint8_t(s * 91), uint8_t(200 - s)});  // colour
    b.push_back(0x3);  // size and opacity by pressure
    for (int32_t v : {256, (4 + s % 12) * 256, 256, 0, 0, 0})
      Put16(b, v);
    const int32_t y0 = 20 + (s * 7) % 720;
    Put16(b, 10);
    Put16(b, y0);
    Put16(b, 512);
    Put16(b, kPointsPerStroke);
    for (int32_t p = 1; p <= kPointsPerStroke; ++p) {
      Put16(b, 10 + p * 10);
      Put16(b, y0 + int32_t(std::lround(20.0 * std::sin(p * 0.2))));
      Put16(b, 256 + (p * 7) % 768);
    }
  }
  Put16(b, kEv11End);
  return b;
}

void BM_RenderTbvStrokes(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tbv_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir / "out");
  const fs::path record = dir / "strokes.tbv";
  {
    const std::vector<uint8_t> bytes = StrokeRecord();
    std::ofstream(record, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  const std::vector<std::string> args{"-render", "-png", "-o" + (dir / "out").string(),
                                      record.string()};
  for (auto _ : state) {
    if (RunProgram(args) != 8) state.SkipWithError("the render did not finish with 8");
  }
  state.counters["points/s"] =
      benchmark::Counter(double(kStrokePoints), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(dir);
}
BENCHMARK(BM_RenderTbvStrokes)->Unit(benchmark::kMillisecond);

}  // namespace
