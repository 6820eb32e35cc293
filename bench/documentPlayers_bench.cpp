// The cost of one replayed document, layer or layer-set packet through the
// document's players, and of a whole recorded session of such edits.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/replay/documentPlayers.h"

namespace {

// A document created at the size given whose recorder plays, with the
// players on it.
struct SPlayer {
  SPlayer(int32_t AWidth, int32_t AHeight) : paper(TPaper::Create(nullptr)) {
    paper->eventEditCreate("", paper->FlowImage(), AWidth, AHeight, 0, false, false);
    mngr().clearStream();
    mngr().curStatus = esPlaying;
    players = std::make_unique<CDocumentPlayers>(*paper, mngr());
  }
  CEventMngr& mngr() { return *paper->__getEventMngr(); }
  SEventPacket Append(std::vector<uint8_t> bytes) {
    const uint32_t at = mngr().getCurLength();
    mngr().writeDataEx(bytes.data(), uint32_t(bytes.size()));
    SEventPacket pkt;
    (void)mngr().readPacketAt(at, mngr().getCurLength(), pkt);
    return pkt;
  }
  std::unique_ptr<TPaper> paper;
  std::unique_ptr<CDocumentPlayers> players;
  SEvPlayCursor cursor;
};

// An opacity packet (4, 17) of layer 0, alternating between two values so
// that every packet changes the layer.
void BM_PlayOpacityPacket(benchmark::State& state) {
  SPlayer p(1024, 768);
  const SEventPacket a = p.Append({4, 17, 0, 0, 3, 100, 1, 0});
  const SEventPacket b = p.Append({4, 17, 0, 0, 3, 200, 1, 0});
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.players->playLayerPacket(flip ? a : b, p.cursor));
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayOpacityPacket);

// A rename packet (4, 26) of layer 0.
void BM_PlayRenamePacket(benchmark::State& state) {
  SPlayer p(1024, 768);
  const SEventPacket pkt = p.Append({4, 26, 0, 0, 10, 0, 'L', 0, 'a', 0, 'y', 0, 'e', 0, 0, 0});
  for (auto _ : state)
    benchmark::DoNotOptimize(p.players->playLayerPacket(pkt, p.cursor));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayRenamePacket);

// A new paper-sized layer (4, 0) and its deletion (4, 1): two packets an
// iteration.
void BM_PlayLayerAddDelete(benchmark::State& state) {
  const int32_t side = int32_t(state.range(0));
  SPlayer p(side, side);
  const auto le32 = [](int32_t v) {
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  std::vector<uint8_t> add{4, 0, 1, 0};
  for (uint8_t b : le32(side))
    add.push_back(b);
  for (uint8_t b : le32(side))
    add.push_back(b);
  add.insert(add.end(), {3, 255, 1, 0});
  const SEventPacket create = p.Append(add);
  const SEventPacket remove = p.Append({4, 1, 1, 0, 1, 0});
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.players->playLayerPacket(create, p.cursor));
    benchmark::DoNotOptimize(p.players->playLayerPacket(remove, p.cursor));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PlayLayerAddDelete)->Arg(1024)->Arg(2048);

// A recorded session on 2048 x 2048: creation, ten coloured layers, their
// modes, opacities and names, a set of two and its merge; replayed whole on
// a fresh document each iteration (the replay document's making included).
void BM_ReplaySession(benchmark::State& state) {
  auto rec = TPaper::Create(nullptr);
  TFlowImage* flow = &rec->FlowImage();
  rec->eventEditCreate("", *flow, 2048, 2048, 0, false, false);
  for (int32_t i = 1; i <= 10; ++i) {
    rec->eventLayerAddEx(flow, i, 2048, 2048, LM_STD, 255, 0x80102030u + uint32_t(i), "", true,
                         true);
    rec->EventLayerMode(i, TLayerMode(i % 12), true);
    rec->EventLayerTrans(i, uint8_t(100 + i), true);
    rec->eventLayerName(flow, i, "layer", true);
  }
  rec->eventLayersetCreateFromSelectedLayers(11, LM_PASSTHROUGH, "set", {9, 10}, true);
  rec->eventLayersetMerge(11, 0x60000, true);
  const CEventMngr& src = *rec->__getEventMngr();
  std::vector<uint8_t> stream(src.getCurLength());
  src.readData(0, stream.data(), uint32_t(stream.size()));

  int64_t packets = 0;
  for (auto _ : state) {
    auto paper = TPaper::Create(nullptr);
    CEventMngr& m = *paper->__getEventMngr();
    m.clearStream();
    m.writeDataEx(stream.data(), uint32_t(stream.size()));
    m.curStatus = esPlaying;
    CDocumentPlayers players(*paper, m);
    SEvPlayCursor cursor;
    SEventPacket pkt;
    for (uint32_t pos = 0; pos < m.getCurLength(); pos = pkt.endPos()) {
      if (!m.readPacketAt(pos, m.getCurLength(), pkt)) break;
      ++packets;
      switch (pkt.hdr.group) {
        case 0:
          if (CDocumentPlayers::IsDocumentStateCode(pkt.hdr.code))
            benchmark::DoNotOptimize(players.playStatePacket(pkt, cursor));
          m.takePlayedStates(cursor);
          break;
        case 1:
          benchmark::DoNotOptimize(players.playInfoPacket(pkt, cursor));
          m.takePlayedStates(cursor);
          break;
        case 2:
          benchmark::DoNotOptimize(players.playGlobalPacket(pkt, cursor));
          m.takePlayedStates(cursor);
          break;
        case 4:
          benchmark::DoNotOptimize(players.playLayerPacket(pkt, cursor));
          m.takePlayedStates(cursor);
          break;
        case 7:
          benchmark::DoNotOptimize(players.playLayerSetPacket(pkt, cursor));
          m.takePlayedStates(cursor);
          break;
        default:
          break;
      }
    }
  }
  state.SetItemsProcessed(packets);
}
BENCHMARK(BM_ReplaySession)->Unit(benchmark::kMillisecond);

}  // namespace
