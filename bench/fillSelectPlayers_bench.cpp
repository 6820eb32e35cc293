// The players of fills, selections, pasted images and alpha blocks: a wand's
// coverage over 4000 x 4000 recorded as an alpha block (its packing, and the
// packet's size) and replayed (unpacking and applying it), an image of
// 2048 x 2048 pasted as a new layer by its packet, and the cost of one
// packet of each of the other kinds on a 640 x 480 document.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPlayCursor.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/replay/paperEventPlayer.h"

namespace {

// A document made as the program makes one, with its players installed.
struct SBenchDoc {
  SBenchDoc(int32_t w, int32_t h) : paper(TPaper::Create(nullptr)) {
    ok = paper != nullptr &&
         paper->eventEditCreate("/bench.qvs", paper->FlowImage(), w, h, 72, false, false);
    if (!ok) return;
    player = std::make_unique<CPaperEventPlayer>(*paper);
    ok = player->createPlayObjects();
  }
  ~SBenchDoc() {
    player.reset();
    paper.reset();
  }
  CEventMngr& rec() { return *paper->__getEventMngr(); }
  // Appends a packet to the stream and gives it back as found there.
  bool Append(uint8_t g, uint8_t c, const std::vector<uint8_t>& fixed,
              const std::vector<uint8_t>& var, SEventPacket& pkt) {
    const uint32_t at = rec().getCurLength();
    return rec().writePacketHdr(g, c, fixed.data(), uint32_t(fixed.size()),
                                var.empty() ? nullptr : var.data(), uint32_t(var.size())) &&
           rec().readPacketAt(at, rec().getCurLength(), pkt);
  }

  std::unique_ptr<TPaper> paper;
  std::unique_ptr<CPaperEventPlayer> player;
  bool ok = false;
};

// A disc of soft edge, as a wand leaves it, in a channel of side x side.
void WandCoverage(TChannel& ch, int32_t side) {
  ch.PixelFill(0);
  const float c = float(side) / 2.0f, r = float(side) * 0.4f;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const float d = std::hypot(float(x) - c, float(y) - c) - r;
      *ch.seek(x, y) = d < -1.0f ? 255 : d > 1.0f ? 0 : uint8_t(127.5f * (1.0f - d));
    }
}

constexpr int32_t kWandSide = 4000;

void BM_RecordWandBlock4000(benchmark::State& state) {
  SBenchDoc d(kWandSide, kWandSide);
  TChannel ch(kWandSide, kWandSide);
  if (!d.ok || !ch.isEnable()) {
    state.SkipWithError("the document could not be made");
    return;
  }
  WandCoverage(ch, kWandSide);
  SEvAllState st{};
  if (!d.paper->EventStateSource().gatherAllState(st)) {
    state.SkipWithError("no states");
    return;
  }
  const TPoint seed{2000, 2000};
  uint32_t bytes = 0;
  // Each event is appended to the stream, which grows by one packet each.
  for (auto _ : state) {
    const uint32_t from = d.rec().getCurLength();
    if (!d.rec().pushEventAlpha(st, 0, 0, ch, &seed, matNew, 0, 0, 1, kEvAlphaMagicWand)) {
      state.SkipWithError("not recorded");
      break;
    }
    bytes = d.rec().getCurLength() - from;
  }
  state.counters["packet_bytes"] = double(bytes);
  state.SetItemsProcessed(state.iterations() * int64_t(kWandSide) * kWandSide);
}
BENCHMARK(BM_RecordWandBlock4000)->Unit(benchmark::kMillisecond);

void BM_ReplayWandBlock4000(benchmark::State& state) {
  SBenchDoc src(kWandSide, kWandSide);
  SBenchDoc d(kWandSide, kWandSide);
  TChannel ch(kWandSide, kWandSide);
  if (!src.ok || !d.ok || !ch.isEnable()) {
    state.SkipWithError("the documents could not be made");
    return;
  }
  WandCoverage(ch, kWandSide);
  SEvAllState st{};
  if (!src.paper->EventStateSource().gatherAllState(st)) {
    state.SkipWithError("no states");
    return;
  }
  const TPoint seed{2000, 2000};
  const uint32_t from = src.rec().getCurLength();
  if (!src.rec().pushEventAlpha(st, 0, 0, ch, &seed, matNew, 0, 0, 1, kEvAlphaMagicWand)) {
    state.SkipWithError("not recorded");
    return;
  }
  // The alpha block is the event's last packet.
  SEventPacket last{};
  SEventPacket pkt{};
  for (uint32_t pos = from; pos < src.rec().getCurLength(); pos = pkt.endPos()) {
    if (!src.rec().readPacketAt(pos, src.rec().getCurLength(), pkt)) break;
    last = pkt;
  }
  std::vector<uint8_t> body(last.bodyLen);
  if (last.hdr.group != kEvGroupAlpha ||
      src.rec().readData(last.bodyPos, body.data(), last.bodyLen) != last.bodyLen) {
    state.SkipWithError("no alpha block");
    return;
  }
  SEventPacket played{};
  if (!d.Append(kEvGroupAlpha, kEvAlphaMagicWand, std::vector<uint8_t>(body.begin(), body.begin() + 54),
                std::vector<uint8_t>(body.begin() + 54, body.end()), played)) {
    state.SkipWithError("not appended");
    return;
  }
  SEvPlayCursor cursor;
  for (auto _ : state) {
    if (!d.player->playPacket(played, cursor)) state.SkipWithError("not played");
  }
  state.counters["packet_bytes"] = double(last.bodyLen + 2);
  state.SetItemsProcessed(state.iterations() * int64_t(kWandSide) * kWandSide);
}
BENCHMARK(BM_ReplayWandBlock4000)->Unit(benchmark::kMillisecond);

// An image packet of side x side pixels pasted as a new layer (code 4); the
// pasted layer is taken away again outside the timing.
void BM_ReplayImagePaste2048(benchmark::State& state) {
  constexpr int32_t kSide = 2048;
  SBenchDoc d(kSide, kSide);
  if (!d.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  std::vector<uint8_t> head(22, 0), rest(size_t(kSide) * kSide * 4);
  for (size_t i = 0; i < rest.size(); ++i) rest[i] = uint8_t(i * 7 + (i >> 13));
  const uint32_t n = uint32_t(rest.size());
  head[2] = uint8_t(kSide), head[3] = uint8_t(kSide >> 8);
  head[6] = uint8_t(kSide), head[7] = uint8_t(kSide >> 8);
  head[10] = 32;
  for (int i = 0; i < 4; ++i) head[12 + i] = uint8_t(n >> (8 * i));
  for (int i = 0; i < 4; ++i) head[18 + i] = uint8_t(n >> (8 * i));
  SEventPacket pkt{};
  if (!d.Append(kEvGroupImage, 4, head, rest, pkt)) {
    state.SkipWithError("not appended");
    return;
  }
  SEvPlayCursor cursor;
  for (auto _ : state) {
    if (!d.player->playPacket(pkt, cursor)) state.SkipWithError("not played");
    state.PauseTiming();
    (void)d.paper->DeleteLayer(d.paper->getLayerCount() - 1);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(n));
}
BENCHMARK(BM_ReplayImagePaste2048)->Unit(benchmark::kMillisecond);

// Little-endian fields of a fixed part.
struct SFields {
  SFields& U8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  SFields& U16(uint32_t v) { return U8(v).U8(v >> 8); }
  SFields& U32(uint32_t v) { return U16(v).U16(v >> 16); }
  SFields& F32(float f) {
    uint32_t v;
    static_assert(sizeof v == sizeof f);
    __builtin_memcpy(&v, &f, 4);
    return U32(v);
  }
  std::vector<uint8_t> b;
};

// One packet of the kind on a 640 x 480 document, played again and again.
void BM_PlayOnePacket(benchmark::State& state) {
  SBenchDoc d(640, 480);
  if (!d.ok) {
    state.SkipWithError("the document could not be made");
    return;
  }
  std::vector<uint8_t> fixed;
  uint8_t g = 0, c = 0;
  switch (state.range(0)) {
    case 0:
      state.SetLabel("fill rectangle (6,1)");
      g = 6, c = 1;
      fixed = SFields().U16(0).U32(0).F32(40).F32(30).F32(300).F32(200).b;
      break;
    case 1:
      state.SetLabel("fill ellipse (6,10)");
      g = 6, c = 10;
      fixed = SFields().U16(0).U32(0).F32(40).F32(30).F32(300).F32(200).U8(1).U8(0).b;
      break;
    case 2:
      state.SetLabel("select rectangle (10,16)");
      g = 10, c = 16;
      fixed = SFields().U16(0).U16(0).U8(matNew).U8(0).F32(40).F32(30).F32(300).F32(200).b;
      break;
    case 3:
      state.SetLabel("select ellipse (10,27)");
      g = 10, c = 27;
      fixed = SFields().U16(0).U16(0).U8(matNew).U8(0).F32(40).F32(30).F32(300).F32(200).U8(1)
                  .U8(0).b;
      break;
    case 4:
      // Inverts the selection a rectangle made.
      (void)d.paper->eventSelectRect(d.paper->FlowImage(), 0, sFPos{40, 30}, sFPos{300, 200},
                                     matNew, false);
      state.SetLabel("select invert (10,3)");
      g = 10, c = 3;
      fixed = SFields().U16(0).U16(0).b;
      break;
    default:
      state.SetLabel("mask shown (10,13)");
      g = 10, c = 13;
      fixed = SFields().U16(0).U16(0).U32(0).U32(0x00010001u).b;
      break;
  }
  SEventPacket pkt{};
  if (!d.Append(g, c, fixed, {}, pkt)) {
    state.SkipWithError("not appended");
    return;
  }
  SEvPlayCursor cursor;
  for (auto _ : state) {
    if (!d.player->playPacket(pkt, cursor)) state.SkipWithError("not played");
  }
}
BENCHMARK(BM_PlayOnePacket)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
