// A one-layer document with a pasted pattern, filtered once with recording
// on, or two pattern layers to filter; and the pieces the filter players' tests hold it against: the layer's
// pixels, the replayed stream's layer, the stream claiming another version.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/replay/rulerFilterPlayers.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "main/raster/vtc.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/legacyReference.h"
#include "tests/replay/documentReplay.h"
#include "tests/replay/sameDocumentReplay.h"

namespace filtertest {

using FFilterRun = std::function<bool(IFilterWindow&, TFlowImage&)>;

// The document before the filter: its file name, size and pattern, an
// optional elliptic selection from one corner to the other, the layer's
// transparency lock, and whether the record is closed with the end event.
struct SPatternDocument {
  const char* path = "/pictures/one.qvs";
  int32_t width = 320;
  int32_t height = 240;
  uint32_t seed = 9;
  bool select = false;
  sFPos from{};
  sFPos to{};
  bool locked = false;
  bool finish = true;
};

// The document after AFilter ran on it; null when any step failed.
inline std::unique_ptr<TPaper> RecordPattern(const SPatternDocument& ADoc,
                                             const FFilterRun& AFilter) {
  std::unique_ptr<TPaper> p = TPaper::Create(nullptr);
  if (p == nullptr) return nullptr;
  TFlowImage& flow = p->FlowImage();
  if (!p->eventEditCreate(ADoc.path, flow, ADoc.width, ADoc.height, 72, false, false) ||
      !p->startPaintModeQR5() ||
      !p->eventLayerPaste(flow, 0, *PatternImage(ADoc.width, ADoc.height, ADoc.seed), nullptr,
                          u"", true))
    return nullptr;
  if (ADoc.select &&
      !p->eventSelectEllipse(flow, 0, true, ADoc.from, ADoc.to, matNew, true, true))
    return nullptr;
  if (ADoc.locked && !p->eventLayerMaskProtected(0, 1, true)) return nullptr;
  CHeadlessFilterWindow window(*p);
  if (!AFilter(window, flow) || (ADoc.finish && !p->__getEventMngr()->pushEventFin()))
    return nullptr;
  return p;
}

// On a created document in paint mode: pattern 1 pasted into layer 0 and
// pattern 2 as a new layer above it, moved by (-7, -3) and transparency
// locked. Null when done, else the step that failed.
inline const char* PastePatternPair(TPaper& APaper, int32_t AWidth, int32_t AHeight) {
  TFlowImage& flow = APaper.FlowImage();
  if (!APaper.eventLayerPaste(flow, 0, *PatternImage(AWidth, AHeight, 1), nullptr, u"", true))
    return "paste";
  if (!APaper.eventPasteNewLayer(flow, *PatternImage(AWidth, AHeight, 2), nullptr, u"上", true))
    return "paste new";
  if (!APaper.eventLayerMove(flow, 1, -7, -3, true)) return "move";
  if (!APaper.eventLayerMaskProtected(1, 1, true)) return "lock";
  return nullptr;
}

// The layer's level-0 pixels, row by row.
inline std::vector<Cardinal> LayerPixels(const TPaper& APaper, int32_t AIndex = 0) {
  std::vector<Cardinal> out;
  const CBlockVMTC& image = *APaper.getLayerData(AIndex)->Image();
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      out.push_back(image.getColor(x, y));
  return out;
}

// Layer 0 after the stream is replayed on a fresh document, which ends as
// AEnd says.
inline std::vector<Cardinal> Replayed(const std::vector<uint8_t>& ABytes, uint32_t ACount,
                                      eEvPlayStat AEnd = epsEnd) {
  testsupport::CControlReplay play;
  EXPECT_EQ(testsupport::PlayStream(play, ABytes, ACount), AEnd);
  return LayerPixels(play.paper());
}

inline std::vector<Cardinal> Replayed(const CEventMngr& ASource) {
  return Replayed(testsupport::RecordedStream(ASource), ASource.getEventCnt());
}

// The recorded stream with every application state claiming version
// AMajor.AMinor; APatched counts the states changed.
inline std::vector<uint8_t> WithVersion(const CEventMngr& ASource, uint16_t AMajor,
                                        uint16_t AMinor, int32_t& APatched) {
  std::vector<uint8_t> bytes = testsupport::RecordedStream(ASource);
  APatched = 0;
  SEventPacket pkt;
  for (uint32_t pos = 0; pos < ASource.getCurLength(); pos = pkt.endPos()) {
    if (!ASource.readPacketAt(pos, ASource.getCurLength(), pkt)) break;
    if (pkt.hdr.group != kEvGroupState || pkt.hdr.code != escAppStat) continue;
    bytes[pkt.bodyPos] = uint8_t(AMajor);
    bytes[pkt.bodyPos + 1] = uint8_t(AMajor >> 8);
    bytes[pkt.bodyPos + 2] = uint8_t(AMinor);
    bytes[pkt.bodyPos + 3] = uint8_t(AMinor >> 8);
    ++APatched;
  }
  return bytes;
}

// The head of a parameter-block packet (group 38): the layer, the length of
// all blocks, their count and the length of each, then the eight data words.
inline testsupport::SBody ComplexHead(uint16_t ALayer, uint16_t AAllLen, uint16_t ACount,
                                      uint16_t AEachLen,
                                      const std::array<uint32_t, 8>& AWords = {}) {
  testsupport::SBody b;
  b.U16(ALayer).U16(0).U16(AAllLen).U16(ACount).U16(AEachLen).U32(0).U32(0);
  for (const uint32_t w : AWords)
    b.U32(w);
  return b;
}

// The hex dump of the last packet APlay records on APaper's recorder; empty
// (and a failure) when it fails or records nothing.
template <class Play>
std::string LastFilterPacket(TPaper& APaper, const Play& APlay) {
  CEventMngr& m = *APaper.__getEventMngr();
  const uint32_t from = m.getCurLength();
  CHeadlessFilterWindow window(APaper);
  CBlockVMTC* out = nullptr;
  if (!APlay(window, APaper.FlowImage(), out)) {
    ADD_FAILURE() << "the entry failed";
    return {};
  }
  const auto packets = testsupport::Packets(m, from, m.getCurLength());
  if (packets.empty()) {
    ADD_FAILURE() << "the entry recorded nothing";
    return {};
  }
  return packets.back().hex;
}

// Pixels for layer 0 of the filter players' document: alpha and colours
// varying over the layer.
inline Cardinal VariedPixel(int32_t x, int32_t y) {
  return uint32_t(40 + x * 3) << 24 | uint32_t(x * 4) | uint32_t(y * 5) << 8 |
         uint32_t((x ^ y) * 3) << 16;
}

// A replayed document of 64 x 48 written by version AMajor.AMinor, with the
// filter players beside the document's. AFill, when given, sets the pixels
// of layer 0, and the flow image the filters read takes them.
struct SFilterPlayPaper : testsupport::SReplayPaper {
  using FFill = std::function<Cardinal(int32_t x, int32_t y)>;
  explicit SFilterPlayPaper(const FFill& AFill = nullptr, uint16_t AMajor = 5,
                            uint16_t AMinor = 521)
      : filters(*paper, Recorder()) {
    EXPECT_TRUE(Play(Raw(0, 0, testsupport::SBody().U16(AMajor).U16(AMinor).Zero(8).b)));
    EXPECT_TRUE(Play(Raw(2, 8,
                         testsupport::SBody()
                             .U32(64)
                             .U32(48)
                             .U32(64)
                             .U32(48)
                             .U32(0)
                             .U8(255)
                             .U8(0)
                             .U16(1)
                             .Zero(4)
                             .b)));
    if (!AFill) return;
    CBlockVMTC& image = *paper->getLayerData(0)->Image();
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        image.setPixel(x, y, AFill(x, y));
    EXPECT_TRUE(paper->RefreshFlow(paper->FlowImage(), 0, false));
  }
  bool Play(const SEventPacket& pkt) {
    switch (pkt.hdr.group) {
      case 32:
      case 33:
      case 34:
      case 35:
        return Settle(filters.playFilterPacket(pkt, cursor));
      case 38:
        return Settle(filters.playFilterComplexPacket(pkt, cursor));
      default:
        return SReplayPaper::Play(pkt);
    }
  }
  bool Play(uint8_t AGroup, uint8_t ACode, const std::vector<uint8_t>& ABody) {
    return Play(Raw(AGroup, ACode, ABody));
  }

  CRulerFilterPlayers filters;
};

// A float's bits as a record word.
inline uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The committed tiles of the image that hold one colour only; ACommitted
// counts all committed tiles.
inline int32_t UniformCommittedTiles(const CBlockVMTC& AImage, int32_t& ACommitted) {
  int32_t uniform = 0;
  ACommitted = 0;
  for (int32_t r = 0; r < AImage.RepeatSize().y; ++r)
    for (int32_t c = 0; c < AImage.RepeatSize().x; ++c) {
      const SBlockPack* bp = AImage.seekBlockBP(c, r);
      if (!bp->commit) continue;
      ++ACommitted;
      const Cardinal* p = reinterpret_cast<const Cardinal*>(bp->vAddr);
      const size_t n = size_t(bp->size.x) * size_t(bp->size.y);
      bool same = true;
      for (size_t i = 1; i < n && same; ++i)
        same = p[i] == p[0];
      if (same) ++uniform;
    }
  return uniform;
}
inline int32_t UniformCommittedTiles(const CBlockVMTC& AImage) {
  int32_t committed = 0;
  return UniformCommittedTiles(AImage, committed);
}

// A replayed document of 64 x 48 written by version AMajor.AMinor (from
// 5.521 on a filter takes the layer's lock), with the filter players beside
// the document's. Layer 0 holds random pixels from ASeed: the ten left
// columns transparent, rows 20 to 25 half-transparent, the rest as drawn.
struct SSeededPlayPaper : testsupport::SReplayPaper {
  explicit SSeededPlayPaper(uint32_t ASeed, uint16_t AMajor = 5, uint16_t AMinor = 521)
      : filters(*paper, Recorder()) {
    using testsupport::SBody;
    EXPECT_TRUE(SReplayPaper::Play(AppendPacket(0, 0, SBody().U16(AMajor).U16(AMinor).Zero(8).b)));
    EXPECT_TRUE(SReplayPaper::Play(AppendPacket(
        2, 8, SBody().U32(64).U32(48).U32(64).U32(48).U32(0).U8(255).U8(0).U16(1).Zero(4).b)));
    CBlockVMTC& image = Image();
    uint32_t s = ASeed;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        Cardinal c = NextBits(s);
        if (x < 10) c &= 0x00FFFFFFu;
        if (y >= 20 && y < 26) c = (c & 0x00FFFFFFu) | 0x80000000u;
        image.setPixel(x, y, c);
      }
  }
  CBlockVMTC& Image() { return *paper->getLayerData(0)->Image(); }
  [[nodiscard]] legacyref::SImage Pixels() {
    legacyref::SImage out;
    out.w = Image().Width();
    out.h = Image().Height();
    for (int32_t y = 0; y < out.h; ++y)
      for (int32_t x = 0; x < out.w; ++x)
        out.px.push_back(Image().getColor(x, y));
    return out;
  }
  // A filter packet of group AGroup: the layer, no selection, the words.
  bool PlayFilter(uint8_t AGroup, uint8_t ACode, const std::vector<uint32_t>& AWords,
                  uint16_t ALayer = 0) {
    testsupport::SBody b;
    b.U16(ALayer).U16(0);
    for (uint32_t w : AWords)
      b.U32(w);
    return Settle(filters.playFilterPacket(AppendPacket(AGroup, ACode, b.b), cursor));
  }
  // A parameter-block packet as written, whatever its head says of its
  // length.
  bool PlayComplex(uint8_t ACode, const std::vector<uint8_t>& ABody) {
    return Settle(filters.playFilterComplexPacket(Raw(38, ACode, ABody), cursor));
  }

  CRulerFilterPlayers filters;
};

}  // namespace filtertest
