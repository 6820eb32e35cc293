// Recording on one document and replaying its packets on a fresh one through
// the document's players, and a readable picture of a document to compare
// the two.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"
#include "main/replay/documentPlayers.h"

namespace testsupport {

// One layer as replay must give it back.
struct SReplayLayer {
  std::string title;
  int32_t type, mode, opacity;
  bool visible, locked, clipped, dither;
  int32_t ditherDensity, sheetColor;
  int32_t width, height, viewX, viewY;
  std::vector<Cardinal> pixels;  // level 0, row by row
  bool operator==(const SReplayLayer&) const = default;
};

struct SReplayPicture {
  std::vector<SReplayLayer> layers;
  int32_t active;
  uint32_t canvasColor;
  bool canvasShown;
  uint32_t bindVersion;
  int32_t width, height;
  std::vector<Cardinal> merged;  // view level 0 after a full composite
  bool operator==(const SReplayPicture&) const = default;
};

inline SReplayPicture ReplayPicture(TPaper& APaper) {
  SReplayPicture p{};
  for (int32_t i = 0; i < APaper.getLayerCount(); ++i) {
    const CLayerData& L = *APaper.getLayerData(i);
    SReplayLayer l{L.Caption(),
                   int32_t(L.LayerType()),
                   int32_t(L.Mode()),
                   L.Opacity(),
                   L.Visible(),
                   L.MaskProtected(),
                   L.isClipped(),
                   L.ditherEnable,
                   L.dither,
                   int32_t(L.SheetColor()),
                   0,
                   0,
                   L.viewPos.x,
                   L.viewPos.y,
                   {}};
    if (const CBlockVMTC* img = L.Image()) {
      l.width = img->Width();
      l.height = img->Height();
      for (int32_t y = 0; y < img->Height(); ++y)
        for (int32_t x = 0; x < img->Width(); ++x)
          l.pixels.push_back(img->getColor(x, y));
    }
    p.layers.push_back(std::move(l));
  }
  p.active = APaper.ActiveLayer();
  p.canvasColor = APaper.CanvasColor() & 0xFFFFFF;
  p.canvasShown = APaper.isVisCanvasColor();
  p.bindVersion = APaper.LayerBindVersion();
  p.width = APaper.PaperSize().x;
  p.height = APaper.PaperSize().y;
  APaper.makeMergedImage();
  const TTC& view = APaper.GetVRAM();
  for (int32_t y = 0; y < view.Height(); ++y)
    for (int32_t x = 0; x < view.Width(); ++x)
      p.merged.push_back(view.getColor(x, y));
  return p;
}

// The stack as text, bottom first: title:mode:opacity, "v" for a shown layer;
// "<" for a begin marker and ">" after an end marker's title.
inline std::string Stack(TPaper& APaper) {
  std::ostringstream s;
  for (int32_t i = 0; i < APaper.getLayerCount(); ++i) {
    const CLayerData& L = *APaper.getLayerData(i);
    if (i > 0) s << " | ";
    if (L.LayerType() == ltSetBegin) {
      s << "<";
      continue;
    }
    s << L.Caption() << ":" << int32_t(L.Mode()) << ":" << int32_t(L.Opacity())
      << (L.Visible() ? "v" : "");
    if (L.LayerType() == ltSetEnd) s << ">";
  }
  return s.str();
}

// A document that records: made the way the program makes one, then created
// at the given size.
struct SRecordingPaper {
  explicit SRecordingPaper(int32_t AWidth = 48, int32_t AHeight = 40,
                           bool ALayerTransparent = false)
      : paper(TPaper::Create(nullptr)) {
    EXPECT_NE(paper, nullptr);
    EXPECT_TRUE(paper->eventEditCreate("", paper->FlowImage(), AWidth, AHeight, 72, false,
                                       ALayerTransparent));
  }
  TFlowImage* Flow() { return &paper->FlowImage(); }
  CEventMngr& Recorder() { return *paper->__getEventMngr(); }

  std::unique_ptr<TPaper> paper;
};

// A fresh document whose recorder holds a copy of another stream and plays,
// and the players under test on it.
struct SReplayPaper {
  SReplayPaper() : paper(TPaper::Create(nullptr)) {
    EXPECT_NE(paper, nullptr);
    EXPECT_TRUE(Recorder().clearStream());
    Recorder().curStatus = esPlaying;
    players = std::make_unique<CDocumentPlayers>(*paper, Recorder());
  }
  CEventMngr& Recorder() { return *paper->__getEventMngr(); }

  // The stream's bytes [from, to) appended to this recorder; returns where
  // they begin.
  uint32_t Load(const CEventMngr& ASource, uint32_t AFrom, uint32_t ATo) {
    std::vector<uint8_t> bytes(ATo - AFrom);
    if (!bytes.empty()) {
      EXPECT_EQ(ASource.readData(AFrom, bytes.data(), uint32_t(bytes.size())), bytes.size());
    }
    return Append(bytes);
  }
  uint32_t Append(const std::vector<uint8_t>& ABytes) {
    const uint32_t at = Recorder().getCurLength();
    if (!ABytes.empty()) {
      EXPECT_EQ(Recorder().writeDataEx(ABytes.data(), uint32_t(ABytes.size())), ABytes.size());
    }
    return at;
  }
  // One packet of header and body; returns it as found in the stream.
  SEventPacket AppendPacket(uint8_t AGroup, uint8_t ACode, const std::vector<uint8_t>& ABody) {
    std::vector<uint8_t> bytes{AGroup, ACode};
    bytes.insert(bytes.end(), ABody.begin(), ABody.end());
    const uint32_t at = Append(bytes);
    SEventPacket pkt;
    EXPECT_TRUE(Recorder().readPacketAt(at, Recorder().getCurLength(), pkt));
    return pkt;
  }

  // A packet the stream's length rules may not know: header and body
  // appended, the packet described as given.
  SEventPacket Raw(uint8_t AGroup, uint8_t ACode, const std::vector<uint8_t>& ABody) {
    std::vector<uint8_t> bytes{AGroup, ACode};
    bytes.insert(bytes.end(), ABody.begin(), ABody.end());
    const uint32_t at = Append(bytes);
    return SEventPacket{{AGroup, ACode}, at, at + 2, uint32_t(ABody.size())};
  }

  // The cursor the players are driven with here, in place of the
  // recorder's; Settle takes the state records they reported into the
  // recorder's flags, as playback does after every call.
  SEvPlayCursor cursor;
  bool Settle(bool AResult) {
    Recorder().takePlayedStates(cursor);
    return AResult;
  }

  // One packet to the player of its group. The target packet (0, 8)
  // belongs to the stroke players: it is stored here as they store it.
  bool Play(const SEventPacket& pkt) {
    switch (pkt.hdr.group) {
      case 0:
        if (CDocumentPlayers::IsDocumentStateCode(pkt.hdr.code))
          return Settle(players->playStatePacket(pkt, cursor));
        if (pkt.hdr.code == escTrgtObj) {
          SEvTrgtObj t;
          if (!readStateRecord(CEventPacketReader(Recorder(), pkt), t)) return false;
          getStateCache(Recorder())->trgtObj = t;
          Recorder().evEnbStat.include(enbTrgtObj);
        }
        return true;
      case 1:
        return Settle(players->playInfoPacket(pkt, cursor));
      case 2:
        return Settle(players->playGlobalPacket(pkt, cursor));
      case 4:
        return Settle(players->playLayerPacket(pkt, cursor));
      case 5:
        return Settle(players->playGroupPacket(pkt, cursor));
      case 7:
        return Settle(players->playLayerSetPacket(pkt, cursor));
      default:
        return false;
    }
  }

  // Every packet of [from, to); the kinds of those that failed, "bad" for a
  // packet that could not be found.
  std::vector<std::string> PlayAll(uint32_t AFrom, uint32_t ATo) {
    std::vector<std::string> failed;
    SEventPacket pkt;
    for (uint32_t pos = AFrom; pos < ATo; pos = pkt.endPos()) {
      if (!Recorder().readPacketAt(pos, ATo, pkt)) {
        failed.push_back("bad");
        break;
      }
      if (!Play(pkt))
        failed.push_back(std::to_string(pkt.hdr.group) + "," + std::to_string(pkt.hdr.code));
    }
    return failed;
  }
  // The whole of another recorder's stream, loaded and played.
  std::vector<std::string> Replay(const CEventMngr& ASource) {
    const uint32_t at = Load(ASource, 0, ASource.getCurLength());
    return PlayAll(at, Recorder().getCurLength());
  }

  std::unique_ptr<TPaper> paper;
  std::unique_ptr<CDocumentPlayers> players;
};

// Little-endian bytes of a packet body.
struct SBody {
  SBody& U8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  SBody& U16(uint32_t v) { return U8(v).U8(v >> 8); }
  SBody& U32(uint32_t v) { return U16(v).U16(v >> 16); }
  SBody& Zero(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  SBody& Text(std::u16string_view s) {
    for (char16_t c : s)
      U16(c);
    return U16(0);
  }
  std::vector<uint8_t> b;
};

}  // namespace testsupport
