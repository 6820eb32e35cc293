// The recorder's hottest path: stroke points. One million points are written
// as strokes are recorded (a start packet, full packets of 16 points, a last
// packet that commits the event) into 64 KiB segments, then read back the way
// the player does, packet by packet through the bounded reader.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"

namespace {

constexpr uint32_t kUnit = 65536;
constexpr int64_t kPoints = 1000000;
constexpr int32_t kPointsPerStroke = 1000;  // 62 packets (17, 16) and one (18, 8)
constexpr int32_t kPointBytes = 12;

// Records kPoints points as strokes of kPointsPerStroke points.
bool recordStrokes(CEventMngr& m) {
  std::array<float, 16 * 3> held{};
  const uint8_t target[4] = {1, 0, 0, 0};
  float t = 0;
  for (int64_t done = 0; done < kPoints; done += kPointsPerStroke) {
    if (!m.writePacketHdr(80, 0, target, 4)) return false;
    int32_t n = 0;
    for (int32_t i = 0; i < kPointsPerStroke; ++i) {
      held[3 * n] = t;
      held[3 * n + 1] = t * 0.5f;
      held[3 * n + 2] = 0.75f;
      t += 1.0f;
      // A full list is written only when another point follows it, so the
      // stroke always ends with a last packet of 1 to 16 points.
      if (++n == 16 && i + 1 < kPointsPerStroke) {
        if (!m.writePacketHdr(17, 16, held.data(), 16 * kPointBytes)) return false;
        n = 0;
      }
    }
    if (!m.writeEvent(18, uint8_t(n), held.data(), uint32_t(n * kPointBytes))) return false;
  }
  return true;
}

void BM_WriteStrokePoints(benchmark::State& state) {
  for (auto _ : state) {
    CEventMngr m(nullptr, 1 << 20, kUnit);
    m.start(nullptr, nullptr, 64, 64);
    m.curStatus = esRecording;
    if (!recordStrokes(m)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(m.getCurLength());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_WriteStrokePoints)->Unit(benchmark::kMillisecond);

// The same writes into segments that already exist: every event is undone
// (untimed) between iterations, so this measures the packet path without the
// first touch of fresh memory.
void BM_WriteStrokePointsReusedSegments(benchmark::State& state) {
  constexpr int32_t kEvents = int32_t(kPoints / kPointsPerStroke);
  CEventMngr m(nullptr, 1 << 20, kUnit);
  m.start(nullptr, nullptr, kEvents + 8, kEvents + 8);
  m.curStatus = esRecording;
  for (auto _ : state) {
    if (!recordStrokes(m)) state.SkipWithError("write failed");
    state.PauseTiming();
    while (m.undoEvent()) {
    }
    if (m.getCurLength() != 0) state.SkipWithError("undo failed");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_WriteStrokePointsReusedSegments)->Unit(benchmark::kMillisecond);

// Reads every packet header and, for point packets, every point through the
// reader, one point at a time as the player draws them.
void BM_ReadStrokePoints(benchmark::State& state) {
  CEventMngr m(nullptr, 1 << 20, kUnit);
  m.start(nullptr, nullptr, 64, 64);
  m.curStatus = esRecording;
  if (!recordStrokes(m)) {
    state.SkipWithError("write failed");
    return;
  }
  const uint32_t end = m.getCurLength();
  for (auto _ : state) {
    int64_t points = 0;
    float sum = 0;
    SEventPacket pkt;
    for (uint32_t pos = 0; pos < end; pos = pkt.endPos()) {
      if (!m.readPacketAt(pos, end, pkt)) {
        state.SkipWithError("read failed");
        return;
      }
      if (pkt.hdr.group != 17 && pkt.hdr.group != 18) continue;
      CEventPacketReader rd(m, pkt);
      float p[3];
      for (uint8_t i = 0; i < pkt.hdr.code; ++i) {
        if (!rd.get(p, sizeof p)) {
          state.SkipWithError("short point");
          return;
        }
        sum += p[2];
        ++points;
      }
    }
    if (points != kPoints) state.SkipWithError("wrong point count");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_ReadStrokePoints)->Unit(benchmark::kMillisecond);

// The stream check that precedes playback, over the same million points.
void BM_CheckStrokeStream(benchmark::State& state) {
  CEventMngr m(nullptr, 1 << 20, kUnit);
  m.start(nullptr, nullptr, 64, 64);
  m.curStatus = esRecording;
  if (!recordStrokes(m)) {
    state.SkipWithError("write failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.checkPackets(0, m.getCurLength()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_CheckStrokeStream)->Unit(benchmark::kMillisecond);

// Recording 10,000 points through the stroke writers, as the document calls
// them: ten version-5 strokes of 1,000 points, each a start (its states
// recorded already, so only the target state goes first), the points and the
// end. The events are undone (untimed) between iterations, so the segments
// are reused.
void BM_RecordStrokePoints(benchmark::State& state) {
  constexpr int32_t kStrokes = 10;
  constexpr int32_t kStrokePoints = 1000;
  SEvAllState st;
  st.basic.activeLayer = 1;
  CEventMngr m(nullptr, 1 << 20, kUnit);
  if (!m.startRecording(nullptr, nullptr, kStrokes + 8, kStrokes + 8) ||
      !writeAllStatus(m, st) || !m.commitEvent()) {
    state.SkipWithError("setup failed");
    return;
  }
  const uint32_t base = m.getCurLength();
  for (auto _ : state) {
    float t = 0;
    for (int32_t s = 0; s < kStrokes; ++s) {
      bool ok = m.pushEventStrokeBegin(st, pl5, 1, false, t, t, 0.5f);
      for (int32_t i = 1; i < kStrokePoints; ++i) {
        t += 1.0f;
        ok = m.pushEventStrokeAdd(t, t * 0.5f, 0.75f) && ok;
      }
      if (!m.pushEventStrokeEnd() || !ok) state.SkipWithError("write failed");
    }
    state.PauseTiming();
    for (int32_t s = 0; s < kStrokes; ++s)
      m.undoEvent();
    if (m.getCurLength() != base) state.SkipWithError("undo failed");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kStrokes * kStrokePoints);
}
BENCHMARK(BM_RecordStrokePoints)->Unit(benchmark::kMicrosecond);

}  // namespace
