// Replaying a whole recorded session through the playback control, as a
// window plays a loaded record headlessly: the stream loaded into a fresh
// document's recorder, the start, then steps until the end packet. The
// session is the one the replay tests record (strokes of every engine, new
// layers, a rename, visibility, layer options, a set and its merge, an undo
// and a redo), its strokes repeated 10 times, on 512 x 512 and 2048 x 2048
// (the strokes run across the paper). The rate is in events per second; the
// making of the fresh document is included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/recordedSession.h"

namespace {

constexpr int32_t kPasses = 10;

struct SRecorded {
  std::vector<uint8_t> stream;
  uint32_t events = 0;
};

const SRecorded& Recorded(int32_t side) {
  static std::map<int32_t, SRecorded> recorded;
  auto it = recorded.find(side);
  if (it != recorded.end()) return it->second;
  SRecorded& r = recorded[side];
  testsupport::CRecordedSession session;
  if (!session.Record(side, side, kPasses)) return r;
  r.stream = session.Stream();
  r.events = session.recorder().getEventCnt();
  return r;
}

// Args: the paper's side; 0 by events, 1 step mode (a step per point inside
// strokes).
void BM_ReplaySessionThroughControl(benchmark::State& state) {
  const SRecorded& rec = Recorded(int32_t(state.range(0)));
  if (rec.stream.empty()) {
    state.SkipWithError("the session could not be recorded");
    return;
  }
  int64_t events = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    testsupport::CControlReplay play;
    if (!play.ok() || !play.Load(rec.stream, rec.events)) {
      state.SkipWithError("the replay document could not be made");
      return;
    }
    play.recorder().setPlayWait(state.range(1) != 0);
    if (play.recorder().startPlaying() != ersOK) {
      state.SkipWithError("the start failed");
      return;
    }
    int32_t taken = 0;
    if (play.StepToEnd(taken) != epsEnd) {
      state.SkipWithError("the replay stopped early");
      return;
    }
    events += play.recorder().playEventCnt;
    steps += taken;
  }
  state.SetItemsProcessed(events);
  state.counters["events"] = double(rec.events);
  state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = double(rec.stream.size());
}
BENCHMARK(BM_ReplaySessionThroughControl)
    ->Args({512, 0})
    ->Args({512, 1})
    ->Args({2048, 0})
    ->Args({2048, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
