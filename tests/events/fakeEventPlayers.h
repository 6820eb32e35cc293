// Players that apply nothing, for testing the playback control without a
// document: they log every call, read each packet's body through the bounded
// reader, and keep the cursor's stroke fields and flags as the stroke
// players do (a point packet fills strokeList, a draw counts one point of it,
// the end clears the stroke's flags). A recorded stream is built by hand with
// PlayRecord and loaded with loadData.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventPlayers.h"
#include "main/raster/vclStream.h"

namespace testsupport {

class FakeEventPlayers final : public IEventPlayers {
 public:
  explicit FakeEventPlayers(CEventMngr& m) : m_(m) { m_.attachPlayers(*this); }
  ~FakeEventPlayers() override { m_.detachPlayers(*this); }

  bool createPlayObjects() override {
    ++created;
    return createOk;
  }
  void freePlayObjects() override { ++freed; }
  void clearPlayCaches() override { ++cachesCleared; }

  bool playPacket(const SEventPacket& pkt, SEvPlayCursor& cur) override {
    log.push_back("pkt " + Kind(pkt.hdr));
    if (!ReadBody(pkt) || failing.count({pkt.hdr.group, pkt.hdr.code}) != 0) return false;
    if (leaveFigure) cur.flags.include(enbPlayShape);
    if (pkt.hdr.group == 2 && pkt.hdr.code == 255) cur.flags.include(enbPlayEnding);
    if (pkt.hdr.group == 2 && pkt.hdr.code == 254) clearPlayCaches();
    return true;
  }

  bool playStrokeStart(const SEventPacket* pkt, int32_t version, bool figure,
                       SEvPlayCursor& cur) override {
    log.push_back((pkt == nullptr ? std::string("start implied") : "start " + Kind(pkt->hdr)) +
                  " v" + std::to_string(version) + (figure ? " figure" : ""));
    if (pkt != nullptr && (pkt->bodyLen != 4 || !ReadBody(*pkt))) return false;
    cur.strokeCnt = 0;
    cur.playStrokeCnt = 0;
    cur.flags.include(enbPlayStroke);
    if (m_.evEnbStat.contains(enbPlayWait)) cur.flags.include(enbPlayStrokeWait);
    return true;
  }
  int32_t playStrokeVersion() const override { return strokeVersion; }

  bool playStrokePoints(const SEventPacket& pkt, bool last, SEvPlayCursor& cur) override {
    log.push_back("points " + Kind(pkt.hdr));
    const uint32_t count = pkt.hdr.code;
    if (count < 1 || count > kEvStrokePacketPoints) return false;
    CEventPacketReader rd(m_, pkt);
    if (!rd.read(0, cur.strokeList.data(), count * 12)) return false;
    cur.strokeCnt = count;
    cur.playStrokeCnt = 0;
    if (last) cur.flags.include(enbPlayStrokeEnd);
    return true;
  }

  bool playStrokeDraw(SEvPlayCursor& cur) override {
    if (drawCounts) ++cur.playStrokeCnt;
    ++pointsDrawn;
    cur.flags.include(enbStroking);
    if (figureOnDraw) cur.flags.include(enbPlayShape);
    return true;
  }

  bool playStrokeEnd(SEvPlayCursor& cur) override {
    log.push_back("end");
    cur.strokeCnt = 0;
    cur.flags.exclude(enbPlayShape);
    cur.flags.exclude(enbStroking);
    cur.flags.exclude(enbPlayStroke);
    cur.flags.exclude(enbPlayStrokeWait);
    cur.flags.exclude(enbPlayStrokeEnd);
    return true;
  }
  void restoreFigureSettings(SEvPlayCursor&) override { ++restored; }
  void resetStrokeManagers() override { ++resets; }

  static std::string Kind(SEventHdr h) {
    return std::to_string(h.group) + "," + std::to_string(h.code);
  }

  bool createOk = true;
  // false: a draw that forgets to count its point (a player's bug).
  bool drawCounts = true;
  // A packet, or a draw, that leaves the figure flag set, as a figure
  // stroke's start does.
  bool leaveFigure = false;
  bool figureOnDraw = false;
  int32_t strokeVersion = 5;
  // The kinds whose player fails.
  std::set<std::pair<uint8_t, uint8_t>> failing;
  std::vector<std::string> log;
  int32_t pointsDrawn = 0;
  int32_t created = 0, freed = 0, cachesCleared = 0, restored = 0, resets = 0;

 private:
  bool ReadBody(const SEventPacket& pkt) const {
    std::vector<uint8_t> body(pkt.bodyLen);
    CEventPacketReader rd(m_, pkt);
    return rd.read(0, body.data(), pkt.bodyLen) && !rd.read(pkt.bodyLen, body.data(), 1);
  }

  CEventMngr& m_;
};

// A record written packet by packet, by the stream format: fixed-length kinds
// get zero bodies of their length.
struct PlayRecord {
  std::vector<uint8_t> bytes;
  uint32_t events = 0;
  // The offset after each event.
  std::vector<uint32_t> ends;

  PlayRecord& raw(std::vector<uint8_t> b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  PlayRecord& packet(uint8_t group, uint8_t code) {
    const int32_t len = CEventMngr::getPacketFixedLength(SEventHdr{group, code});
    EXPECT_GE(len, 0) << int(group) << "," << int(code);
    bytes.push_back(group);
    bytes.push_back(code);
    bytes.insert(bytes.end(), size_t(len < 0 ? 0 : len), 0);
    return *this;
  }
  PlayRecord& flags(uint16_t f) {
    return raw({0, 12, uint8_t(f), uint8_t(f >> 8)});
  }
  PlayRecord& commit() {
    ++events;
    ends.push_back(uint32_t(bytes.size()));
    return *this;
  }
  // The application state, the event flags and the document's creation.
  PlayRecord& creation(uint16_t evFlags = 0) { return packet(0, 0).flags(evFlags).packet(2, 8).commit(); }
  PlayRecord& layerEvent(uint8_t code = 1) { return packet(0, 8).packet(4, code).commit(); }
  // A stroke start (group) and point packets of these counts, the last one of
  // group 18.
  PlayRecord& stroke(std::vector<uint8_t> counts, uint8_t startGroup = 80) {
    packet(0, 12).packet(startGroup, 0);
    for (size_t i = 0; i < counts.size(); ++i)
      packet(i + 1 == counts.size() ? 18 : 17, counts[i]);
    return commit();
  }
  PlayRecord& fin() { return packet(2, 255).commit(); }
  uint32_t size() const { return uint32_t(bytes.size()); }
};

// A recorder with its ring, holding the record as a loaded stream.
inline void LoadRecord(CEventMngr& m, const PlayRecord& r) {
  if (!m.isActive()) {
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  }
  TMemoryStream ms;
  ASSERT_EQ(ms.Write(r.bytes.data(), r.size()), int64_t(r.size()));
  ASSERT_TRUE(ms.SetPosition(0));
  ASSERT_EQ(m.loadData(ms, r.size(), r.events), r.size());
}

}  // namespace testsupport
