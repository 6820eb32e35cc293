// Saving and loading a record of 10,000 stroke samples (10 strokes of 1,000
// points with the wobble and pressure of a hand): the packed and the plain
// block written into memory and to a file through its temporary name (with
// the flush to the device), and the packed block read back, unpacked and
// checked, and loaded from its file into a recorder. The counter "bytes" is
// the size of what was written or read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "main/events/eventFile.h"
#include "main/events/eventMngr.h"
#include "main/raster/vclStream.h"

namespace {

// 10,000 samples at 1,000 per stroke make 10 strokes. A point is three floats, 12 bytes.
constexpr int32_t kSamples = 10000;
constexpr int32_t kPointsPerStroke = 1000;
constexpr int32_t kPointBytes = 12;
constexpr sSize kPaper{2048, 1536};

// Each stroke is a header of group 80 with a 4-byte target, full packets of 16 points, and a last
// event of 1 to 16 points. For 1,000 points that is 62 packets (992 points) and a last event of 8.
// Returns false at the first failed write.
bool RecordSamples(CEventMngr& m) {
  std::array<float, 16 * 3> held{};
  const uint8_t target[4] = {1, 0, 0, 0};
  for (int32_t stroke = 0; stroke < kSamples / kPointsPerStroke; ++stroke) {
    if (!m.writePacketHdr(80, 0, target, 4)) return false;
    int32_t n = 0;
    for (int32_t i = 0; i < kPointsPerStroke; ++i) {
      const float t = float(i) * 0.01f;
      // Each stroke starts 150 to the right of the last and drifts right by 800 per unit of t,
      // with a small sine wobble. The pressure stays between 0.1 and 0.9.
      held[size_t(3 * n)] = 100.0f + float(stroke) * 150.0f + 800.0f * t + 3.0f * std::sin(t * 37.0f);
      held[size_t(3 * n + 1)] = 200.0f + 300.0f * std::sin(t) + 2.0f * std::cos(t * 53.0f);
      held[size_t(3 * n + 2)] = 0.5f + 0.4f * std::sin(t * 3.0f);
      if (++n == 16 && i + 1 < kPointsPerStroke) {
        if (!m.writePacketHdr(17, 16, held.data(), 16 * kPointBytes)) return false;
        n = 0;
      }
    }
    if (!m.writeEvent(18, uint8_t(n), held.data(), uint32_t(n * kPointBytes))) return false;
  }
  return true;
}

struct SRecord {
  CEventMngr mngr{nullptr, 1 << 20, 65536};
  // The recorder is started and put in recording status before the samples are written into it.
  SRecord() {
    mngr.start(nullptr, nullptr, 64, 64);
    mngr.curStatus = esRecording;
    RecordSamples(mngr);
  }
};

class CBenchDocument : public IEventFileDocument {
 public:
  sSize eventFilePaperSize() const override { return kPaper; }
  void eventFileDisposeRedo() override {}
  TFileResult eventFileWriteThumbnail(TStream&, bool) override { return frSuccess; }
};

void BM_WritePackedRecord(benchmark::State& state) {
  SRecord rec;
  int64_t bytes = 0;
  for (auto _ : state) {
    TMemoryStream s;
    if (WriteEventBlock(s, rec.mngr, kPaper, -1, -1) != frSuccess) state.SkipWithError("write");
    // Holds the size of the last iteration's block, reported as the counter bytes.
    bytes = s.GetSize();
  }
  state.counters["bytes"] = double(bytes);
  state.counters["stream"] = double(rec.mngr.getTopEventPos());
}
BENCHMARK(BM_WritePackedRecord)->Unit(benchmark::kMillisecond);

void BM_WritePlainRecord(benchmark::State& state) {
  SRecord rec;
  int64_t bytes = 0;
  for (auto _ : state) {
    TMemoryStream s;
    if (WritePlainEvents(s, rec.mngr, kPaper) != frSuccess) state.SkipWithError("write");
    bytes = s.GetSize();
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WritePlainRecord)->Unit(benchmark::kMillisecond);

void BM_SaveRecordFile(benchmark::State& state) {
  SRecord rec;
  CBenchDocument doc;
  // The process id keeps concurrent runs from sharing a file.
  const std::string path = "/tmp/qr_eventFile_bench_" + std::to_string(getpid()) + ".qv5";
  for (auto _ : state) {
    if (!SaveEventFile(path, rec.mngr, doc, false, true, -1, -1)) state.SkipWithError("save");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveRecordFile)->Unit(benchmark::kMillisecond);

void BM_ReadPackedRecord(benchmark::State& state) {
  SRecord rec;
  TMemoryStream file;
  // The block is written once. Each iteration seeks to 0 and stages the same bytes.
  if (WriteEventBlock(file, rec.mngr, kPaper, -1, -1) != frSuccess) state.SkipWithError("write");
  for (auto _ : state) {
    if (!file.SetPosition(0)) state.SkipWithError("seek");
    SStagedEvents staged;
    if (StageEventData(file, 65536, true, staged) != frSuccess) state.SkipWithError("read");
    benchmark::DoNotOptimize(staged.data.data());
  }
  state.counters["bytes"] = double(file.GetSize());
}
BENCHMARK(BM_ReadPackedRecord)->Unit(benchmark::kMillisecond);

void BM_LoadRecordFile(benchmark::State& state) {
  SRecord rec;
  CBenchDocument doc;
  const std::string path = "/tmp/qr_eventFile_bench_load_" + std::to_string(getpid()) + ".qv5";
  if (!SaveEventFile(path, rec.mngr, doc, false, true, -1, -1)) state.SkipWithError("save");
  // One target recorder takes every load, so each iteration loads into a recorder already used.
  CEventMngr target(nullptr, 1 << 20, 65536);
  target.start(nullptr, nullptr, 64, 64);
  for (auto _ : state) {
    if (LoadEventFile(path, target) != kEventFileLoaded) state.SkipWithError("load");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadRecordFile)->Unit(benchmark::kMillisecond);

}  // namespace
