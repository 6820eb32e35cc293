// The cost of one replayed ruler packet through the ruler players: an edit
// of a circle ruler's options, a perspective ruler's options, and a ruler
// pasted from its type record and removed again.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/replay/rulerFilterPlayers.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerRecords.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v);
  Put16(b, v >> 16);
}
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// A document of 640 x 480 with six rulers whose recorder plays, with the
// ruler players on it: the parallel, radiant and circle rulers at 0 to 2,
// the one-, two- and three-point perspective rulers at 3 to 5.
struct SPlayer {
  SPlayer() : paper(TPaper::Create(nullptr)) {
    paper->eventEditCreate("", paper->FlowImage(), 640, 480, 0, false, false);
    paper->setInitialtRuler(1);
    mngr().clearStream();
    mngr().curStatus = esPlaying;
    players = std::make_unique<CRulerFilterPlayers>(*paper, mngr());
  }
  CEventMngr& mngr() { return *paper->__getEventMngr(); }
  // A packet appended as it stands, whatever the stream's length rules.
  SEventPacket Append(uint8_t AGroup, uint8_t ACode, const Bytes& ABody) {
    Bytes bytes{AGroup, ACode};
    bytes.insert(bytes.end(), ABody.begin(), ABody.end());
    const uint32_t at = mngr().getCurLength();
    mngr().writeDataEx(bytes.data(), uint32_t(bytes.size()));
    return SEventPacket{{AGroup, ACode}, at, at + 2, uint32_t(ABody.size())};
  }
  bool Attr(uint16_t AIndex, uint16_t AType) {
    Bytes b;
    Put16(b, AIndex);
    Put16(b, AType);
    b.insert(b.end(), {153, 1, 0, 0, 0, 0});
    return players->playStatePacket(Append(0, 80, b), cursor);
  }
  std::unique_ptr<TPaper> paper;
  SEvPlayCursor cursor;
  std::unique_ptr<CRulerFilterPlayers> players;
};

void BM_PlayCircleOptionPacket(benchmark::State& state) {
  SPlayer p;
  p.Attr(2, typeRulerCircle);
  Bytes b;
  Put32(b, 0x80123456u);
  Put32(b, Bits(80.0f));
  Put32(b, Bits(60.0f));
  Put32(b, 0);
  const SEventPacket pkt = p.Append(14, 40, b);
  for (auto _ : state)
    benchmark::DoNotOptimize(p.players->playRulerPacket(pkt, p.cursor));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayCircleOptionPacket);

void BM_PlayPerspectiveOptionPacket(benchmark::State& state) {
  SPlayer p;
  p.Attr(5, typeRulerPersThree);
  Bytes b;
  for (uint32_t i = 0; i < 7; ++i)
    Put32(b, 0xFF102030u + i);
  b.insert(b.end(), {1, 0, 1, 1, 0, 1, 1, 0});
  const SEventPacket pkt = p.Append(14, 19, b);
  for (auto _ : state)
    benchmark::DoNotOptimize(p.players->playRulerPacket(pkt, p.cursor));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayPerspectiveOptionPacket);

// A three-point perspective ruler pasted from its 248-byte record at the
// end of the list, then removed by its packet.
void BM_PlayPerspectivePasteAndRemove(benchmark::State& state) {
  SPlayer p;
  std::array<uint8_t, kPersRecordSize> record{};
  uint16_t length = 0;
  (void)RulerToRecord(*p.paper->getRulerData(5), record, length);
  Bytes paste;
  Put16(paste, 4);
  Put16(paste, length);
  Put32(paste, 0);
  paste.insert(paste.end(), {'P', 0, 0, 0});
  paste.insert(paste.end(), record.begin(), record.begin() + length);
  const SEventPacket pastePkt = p.Append(14, 8, paste);
  Bytes remove;
  Put16(remove, 6);
  Put16(remove, typeRulerPersThree);
  remove.insert(remove.end(), {0, 1, 0, 0, 0, 0});
  const SEventPacket removePkt = p.Append(14, 2, remove);
  p.Attr(6, typeRulerPersThree);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.players->playRulerPacket(pastePkt, p.cursor));
    benchmark::DoNotOptimize(p.players->playRulerPacket(removePkt, p.cursor));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PlayPerspectivePasteAndRemove);

}  // namespace
