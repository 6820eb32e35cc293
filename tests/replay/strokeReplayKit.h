// Recording strokes on one document and replaying its stream on a fresh one
// through the stroke players, without the playback control: the stream's
// bytes are copied into the fresh document's recorder, which then walks them
// packet by packet as playback would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "main/replay/paperEventPlayer.h"
#include "paper/paperEventTestPaper.h"
#include "paper/paperTestHost.h"

namespace replaykit {

constexpr Cardinal kWhite = 0xFFFFFFFFu;

// A document as the tests make one, white, recording, with both engines'
// stroke managers.
struct SDoc {
  SDoc(int32_t w, int32_t h) : doc(w, h) {
    doc.Paint(0, sBox{{{0, 0, w, h}}}, kWhite);
  }
  TPaper& paper() { return doc.paper; }
  CEventMngr& rec() { return doc.Recorder(); }
  testsupport::SEventPaper doc;
};

inline std::vector<Cardinal> LayerPixels(const CLayerData& layer) {
  std::vector<Cardinal> pixels;
  const CBlockVMTC& image = *layer.Image();
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) pixels.push_back(image.getColor(x, y));
  return pixels;
}

// The replaying side: a fresh document whose window plays, its recorder
// holding the bytes to play, and the players installed on it.
class CReplay {
 public:
  CReplay(int32_t w, int32_t h) : doc_(w, h) {
    window_.playing = true;
    doc_.paper().setOwner(&window_);
    CEventMngr& m = mngr();
    EXPECT_TRUE(m.clearStream());
    EXPECT_TRUE(m.start(nullptr, nullptr, 98, 98));
    m.curStatus = esPlaying;
    player_ = std::make_unique<CPaperEventPlayer>(doc_.paper());
    EXPECT_TRUE(player_->createPlayObjects());
    EXPECT_TRUE(doc_.paper().startPaintModeQR5());
  }
  ~CReplay() { doc_.paper().setOwner(nullptr); }

  TPaper& paper() { return doc_.paper(); }
  CEventMngr& mngr() { return doc_.rec(); }
  CStrokePlayers& strokes() { return player_->strokePlayers(); }
  CPaperEventPlayer& player() { return *player_; }
  // The cursor the players are driven with here, in place of the recorder's;
  // Settle takes the state records they reported into the recorder's flags,
  // as playback does after every call.
  SEvPlayCursor& cursor() { return cursor_; }
  template <class R>
  R Settle(R result) {
    mngr().takePlayedStates(cursor_);
    return result;
  }

  // Appends raw bytes to the stream to play; returns where they begin.
  uint32_t Append(const std::vector<uint8_t>& bytes) {
    CEventMngr& m = mngr();
    const uint32_t at = m.getCurLength();
    if (!bytes.empty()) {
      EXPECT_EQ(m.writeDataEx(bytes.data(), uint32_t(bytes.size())), bytes.size());
    }
    return at;
  }
  // Appends one packet; returns where it begins.
  uint32_t AppendPacket(uint8_t group, uint8_t code, const std::vector<uint8_t>& fixed,
                        const std::vector<uint8_t>& var = {}) {
    CEventMngr& m = mngr();
    const uint32_t at = m.getCurLength();
    m.curStatus = esRecording;
    EXPECT_TRUE(m.writePacketHdr(group, code, fixed.data(), uint32_t(fixed.size()),
                                 var.empty() ? nullptr : var.data(), uint32_t(var.size())));
    m.curStatus = esPlaying;
    return at;
  }
  SEventPacket PacketAt(uint32_t pos) {
    SEventPacket pkt;
    EXPECT_TRUE(mngr().readPacketAt(pos, mngr().getCurLength(), pkt));
    return pkt;
  }

  // Plays [from, end of stream): group-0 records of the document (the
  // application state is stored as the document's player stores it; the
  // others are the document's as they are), stroke starts, points drawn one
  // by one, ends. Other groups are the document's and are passed over.
  // Returns false at the first packet a player refuses.
  bool Play(uint32_t from) {
    CEventMngr& m = mngr();
    SEventPacket pkt;
    for (uint32_t pos = from; pos < m.getCurLength(); pos = pkt.endPos()) {
      if (!m.readPacketAt(pos, m.getCurLength(), pkt)) return false;
      if (!PlayOne(pkt)) return false;
    }
    return true;
  }

  bool PlayOne(const SEventPacket& pkt) {
    CEventMngr& m = mngr();
    const uint8_t g = pkt.hdr.group;
    if (g == 0) {
      if (pkt.hdr.code == escAppStat) {
        SEvAppStat app;
        if (!readStateRecord(CEventPacketReader(m, pkt), app)) return false;
        getStateCache(m)->appStat = app;
        m.evEnbStat.include(enbAppStat);
        return true;
      }
      if (CDocumentPlayers::IsDocumentStateCode(pkt.hdr.code)) return true;
      return Settle(strokes().playStatePacket(pkt, cursor_));
    }
    int32_t version = -1;
    bool figure = false;
    switch (g) {
      case 16: version = 0; break;
      case 20: version = 0; figure = true; break;
      case 21: version = 1; break;
      case 22: version = 1; figure = true; break;
      case 23: version = 2; break;
      case 24: version = 2; figure = true; break;
      case 48: version = 4; break;
      case 49: version = 4; figure = true; break;
      case 80: version = 5; break;
      case 81: version = 5; figure = true; break;
      default: break;
    }
    if (version >= 0) return strokes().playStrokeStart(&pkt, version, figure, cursor_);
    if (g == 17 || g == 18) {
      if (!strokes().playStrokePoints(pkt, g == 18, cursor_)) return false;
      while (cursor_.playStrokeCnt < cursor_.strokeCnt)
        if (!strokes().playStrokeDraw(cursor_)) return false;
      return g == 17 || strokes().playStrokeEnd(cursor_);
    }
    return true;
  }

 private:
  SDoc doc_;
  TestWindow window_;
  std::unique_ptr<CPaperEventPlayer> player_;
  SEvPlayCursor cursor_;
};

inline std::vector<uint8_t> StreamOf(CEventMngr& m) {
  std::vector<uint8_t> b(m.getCurLength());
  if (!b.empty()) {
    EXPECT_EQ(m.readData(0, b.data(), uint32_t(b.size())), b.size());
  }
  return b;
}

}  // namespace replaykit
