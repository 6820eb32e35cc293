// Replaying recorded strokes headlessly: 10,000 stroke samples (100 pencil
// strokes of 100 samples, engine version 5, radius 4) recorded on a
// 2048 x 2048 document are replayed through the stroke players on a fresh
// one, with the view composited point by point as playback does. The rate
// is in replayed samples per second; live drawing delivers about 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/replay/paperEventPlayer.h"
#include "main/rulers/rulerData.h"

namespace {

constexpr int32_t kSide = 2048;
constexpr int32_t kStrokes = 100;
constexpr int32_t kSamples = 100;

// Stands in for the document's window; the document treats events as playing only once playing is
// set.
class CPlayingWindow final : public IDocumentWindow {
 public:
  [[nodiscard]] bool isEventPlaying() const override { return playing; }
  [[nodiscard]] eEventType eventType() const override { return evtQVS; }
  [[nodiscard]] TStroke* eventStroke() const override { return nullptr; }
  // Starts false, so the paper is made as if by a live session and is switched to playback at 801.
  bool playing = false;
};

// A document made as the program makes one, recording.
std::unique_ptr<TPaper> MakePaper(IDocumentWindow* owner) {
  auto paper = std::make_unique<TPaper>(owner);
  if (!papersupport::MakePaper(*paper, kSide, kSide, {}, "/bench/replay.qvs")) return nullptr;
  // The document must enter the QR5 paint mode and level, or no paper is returned.
  if (!paper->startPaintModeQR5() || !paper->switchPaintLevel(PAINT_LEVEL_Qr5)) return nullptr;
  return paper;
}

// The recorded stream, made once.
const std::vector<uint8_t>& Recorded() {
  // The stream is recorded once on the first call and shared by every iteration; an empty vector
  // marks a failed recording.
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out;
    auto paper = MakePaper(nullptr);
    if (paper == nullptr) return out;
    TStroke& stroke = *GetAppShell().GetStroke();
    CPenRender5& render = *GetAppShell().GetPenRender5();
    SPenParam pen{};
    pen.reset(4.0f);
    render.changePenParam(pen);
    render.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
    stroke.SetDrawColor(0x00204080);
    stroke.SetDrawLayer(0);
    TFlowImage& flow = paper->FlowImage();
    for (int32_t s = 0; s < kStrokes; ++s) {
      // Rows sit 20 pixels apart; the last, s = 99, is at y0 = 2000, and with the ±8 wave it stays
      // inside the 2048 side.
      const float y0 = 20.0f + float(s) * 20.0f;
      for (int32_t i = 0; i < kSamples; ++i) {
        // Samples run from x = 24 to x = 2004, 20 pixels apart.
        const float x = 24.0f + float(i) * 20.0f;
        const float y = y0 + 8.0f * std::sin(float(i) * 0.3f);
        // Pressure climbs from 0.3 to 0.93 in steps of 0.07 and repeats every ten samples.
        const float p = 0.3f + 0.7f * float(i % 10) / 10.0f;
        // Only the first sample of a stroke begins it; every later sample is added to it.
        if (i == 0)
          (void)paper->eventStrokeBegin5(flow, stroke, x, y, p, true);
        else
          (void)paper->eventStrokeAdd5(flow, stroke, x, y, p, true);
      }
      sBox box;
      (void)paper->eventStrokeEnd5(flow, stroke, box, true);
    }
    CEventMngr& m = *paper->__getEventMngr();
    out.resize(m.getCurLength());
    // A short read clears the vector, and the benchmark then reports the recording as failed.
    if (m.readData(0, out.data(), uint32_t(out.size())) != out.size()) out.clear();
    return out;
  }();
  return bytes;
}

// Plays the stream on the players; counts the samples drawn.
bool Replay(CEventMngr& m, CStrokePlayers& strokes, uint32_t from, int64_t& drawn) {
  SEventPacket pkt;
  SEvPlayCursor cur;
  // Each packet ends where the next begins, so the walk goes from `from` up to the stream's
  // current length.
  for (uint32_t pos = from; pos < m.getCurLength(); pos = pkt.endPos()) {
    if (!m.readPacketAt(pos, m.getCurLength(), pkt)) return false;
    const uint8_t g = pkt.hdr.group;
    // Group 0 packets that are not document state codes are played as stroke state; the manager
    // takes the cursor's states after each one, even when play fails.
    if (g == 0 && !CDocumentPlayers::IsDocumentStateCode(pkt.hdr.code)) {
      const bool ok = strokes.playStatePacket(pkt, cur);
      m.takePlayedStates(cur);
      if (!ok) return false;
    } else if (g == 80) {
      if (!strokes.playStrokeStart(&pkt, 5, false, cur)) return false;
    } else if (g == 17 || g == 18) {
      if (!strokes.playStrokePoints(pkt, g == 18, cur)) return false;
      // Draws until the played count reaches the point count; each draw adds one to drawn, so
      // drawn counts samples, not packets.
      while (cur.playStrokeCnt < cur.strokeCnt) {
        if (!strokes.playStrokeDraw(cur)) return false;
        ++drawn;
      }
      if (g == 18 && !strokes.playStrokeEnd(cur)) return false;
    }
  }
  return true;
}

void BM_ReplayStrokeSamples(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Recorded();
  if (bytes.empty()) {
    state.SkipWithError("recording failed");
    return;
  }
  int64_t drawn = 0;
  for (auto _ : state) {
    // Making the document, restarting the stream and building the players all stay out of the
    // timed part.
    state.PauseTiming();
    CPlayingWindow window;
    auto paper = MakePaper(&window);
    if (paper == nullptr) {
      state.SkipWithError("no document");
      return;
    }
    window.playing = true;
    CEventMngr& m = *paper->__getEventMngr();
    (void)m.clearStream();
    (void)m.start(nullptr, nullptr, 98, 98);
    // Playback begins at the position after start, so only the appended recording is replayed.
    const uint32_t from = m.getCurLength();
    m.writeDataEx(bytes.data(), uint32_t(bytes.size()));
    // Marked as playing before the players are created from this paper.
    m.curStatus = esPlaying;
    auto player = std::make_unique<CPaperEventPlayer>(*paper);
    if (!player->createPlayObjects()) {
      state.SkipWithError("no player objects");
      return;
    }
    state.ResumeTiming();
    const bool ok = Replay(m, player->strokePlayers(), from, drawn);
    // The teardown is kept out of the timed part.
    state.PauseTiming();
    // The players go before their document.
    player.reset();
    paper.reset();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("replay failed");
      return;
    }
  }
  // drawn adds up over all iterations, so dividing gives the samples per replay.
  state.counters["samples"] = double(drawn) / double(state.iterations());
  // kIsRate divides drawn by the measured time, giving replayed samples per second to compare with
  // live input.
  state.counters["samples/s"] = benchmark::Counter(double(drawn), benchmark::Counter::kIsRate);
}
// Three iterations, since each builds a fresh 2048 x 2048 document.
BENCHMARK(BM_ReplayStrokeSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
