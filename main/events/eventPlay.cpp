// Playback control: starting playback, stepping by events and, inside
// strokes, by points, and the dispatch of every packet to the players.
#include <string>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPlayers.h"
#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/events/runMode.h"
#include "main/raster/warning.h"
#include "main/system/bugCheck.h"

namespace {

constexpr uint8_t kGroupPoints = 17;
constexpr uint8_t kGroupLastPoints = 18;

const char kBadPacketsWarning[] = "イベントパケットが不正です";

// A stroke start packet: the engine version it starts, and whether it starts
// a figure stroke.
struct SStrokeStartKind {
  bool isStart = false;
  int32_t version = 0;
  bool figure = false;
};

SStrokeStartKind StrokeStartOf(uint8_t group) {
  switch (group) {
    case 16: return {true, 0, false};
    case 21: return {true, 1, false};
    case 23: return {true, 2, false};
    case 48: return {true, 4, false};
    case 80: return {true, 5, false};
    case 20: return {true, 0, true};
    case 22: return {true, 1, true};
    case 24: return {true, 2, true};
    case 49: return {true, 4, true};
    case 81: return {true, 5, true};
    default: return {};
  }
}

bool IsPointGroup(uint8_t group) {
  return group == kGroupPoints || group == kGroupLastPoints;
}

// The groups whose packets the players take whole.
bool IsPlayerGroup(uint8_t group) {
  switch (group) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 7: case 10: case 12: case 13:
    case 14: case 32: case 33: case 34: case 35: case 38:
      return true;
    default:
      return false;
  }
}

bool IsDocumentCreation(SEventHdr hdr) {
  return hdr.group == kEvGroupPaper && (hdr.code == 0 || hdr.code == 8);
}

// The header of the first packet from pos on that is not a state or an
// information packet.
bool FirstActionHeader(const CEventMngr& m, uint32_t pos, SEventHdr& hdr) {
  SEventPacket pkt;
  for (; pos < m.getCurLength(); pos = pkt.endPos()) {
    if (!m.readPacketAt(pos, m.getCurLength(), pkt)) return false;
    if (pkt.hdr.group != kEvGroupState && pkt.hdr.group != kEvGroupInfo) {
      hdr = pkt.hdr;
      return true;
    }
  }
  return false;
}

thread_local const char* gLastPlayFailure = "";

}  // namespace

// ---------------------------------------------------------------------------
// Failures

eEvStartStat StartFail(eEvStartStat code, const char* why) {
  gLastPlayFailure = why;
  return code;
}

eEvPlayStat PlayFail(const char* why) {
  gLastPlayFailure = why;
  return epsError;
}

const char* LastPlayFailure() {
  return gLastPlayFailure;
}

// ---------------------------------------------------------------------------
// Players and the cursor

void CEventMngr::attachPlayers(IEventPlayers& p) {
  players_ = &p;
  // Without memory for it now the start tries again and fails.
  (void)ensurePlayGradGroup();
}

void CEventMngr::detachPlayers(const IEventPlayers& p) {
  if (players_ == &p) players_ = nullptr;
}

void CEventMngr::takePlayedStates(SEvPlayCursor& cur) {
  evEnbStat.exclude(cur.statesCleared);
  evEnbStat = evEnbStat | cur.statesSet;
  cur.statesSet.clear();
  cur.statesCleared.clear();
}

TStroke* CEventMngr::getPlayStroke() const {
  return players_ != nullptr ? players_->getPlayStroke() : nullptr;
}
CPenRender* CEventMngr::getPlayPenRender() const {
  return players_ != nullptr ? players_->getPlayPenRender() : nullptr;
}
CPenRender5* CEventMngr::getPlayPenRender5() const {
  return players_ != nullptr ? players_->getPlayPenRender5() : nullptr;
}
CToneMngr* CEventMngr::getPlayToneMngr() const {
  return players_ != nullptr ? players_->getPlayToneMngr() : nullptr;
}

// ---------------------------------------------------------------------------
// Start

eEvStartStat CEventMngr::startPlaying() {
  // Only a loaded stream that has not started plays: a recording or a running
  // playback would be replayed onto a document that already holds it.
  if (players_ == nullptr) return StartFail(ersErrOther, "no players");
  if (!isActive() || curStatus != esNothing) return StartFail(ersErrOther, "no loaded stream");
  if (!ensurePlayGradGroup() || !players_->createPlayObjects()) {
    players_->freePlayObjects();
    return StartFail(ersErrOther, "no memory for the players' objects");
  }
  players_->clearPlayCaches();
  playCursor_ = SEvPlayCursor{};
  bool isProtected = true;
  if (!setEventProtect(true, isProtected)) {
    // A headless run has nobody to read the box; its caller reports the status.
    if (!IsHeadlessRunMode()) ShowWarning(kBadPacketsWarning);
    players_->freePlayObjects();
    return StartFail(ersErrQuery, "the stream is not a run of whole valid packets");
  }
  if (isProtected && GetRunMode() == RunMode::kRender) {
    players_->freePlayObjects();
    return StartFail(ersErrProtected, "a protected record in a render run");
  }
  // The first action must create the document; anything else is refused
  // before it can change the document the record was meant to build.
  SEventHdr hdr{};
  if (!FirstActionHeader(*this, playTopPos, hdr) || !IsDocumentCreation(hdr)) {
    players_->freePlayObjects();
    return StartFail(ersErrOther, "the first event does not create the document");
  }
  fileProtected = isProtected;
  curStatus = esPlaying;
  if (playEventPackets(hdr) != epsContinue || !IsDocumentCreation(hdr))
    return StartFail(ersErrOther, "the document's creation failed");
  if (!commitPlayedEvent()) return StartFail(ersErrOther, "no memory for the history");
  evEnbStat.include(enbPlaying);
  return ersOK;
}

// ---------------------------------------------------------------------------
// One packet

bool CEventMngr::playPacket(SEventHdr& hdr) {
  if (players_ == nullptr) return false;
  SEventPacket pkt;
  if (!readPacketAt(playTopPos, curLength, pkt)) return false;
  hdr = pkt.hdr;
  const uint8_t group = pkt.hdr.group;
  const bool points = IsPointGroup(group);
  const SStrokeStartKind start = StrokeStartOf(group);
  // A point packet holds 1 to 16 points: strokeList has room for 16.
  if (points && (pkt.hdr.code == 0 || pkt.hdr.code > kEvStrokePacketPoints)) return false;
  if (!points && !start.isStart && !IsPlayerGroup(group)) return false;

  if (isPlayStrokeOpen() && group != kEvGroupState && group != kEvGroupInfo && !points) {
    // The stroke's end packet is missing: the stroke ends here and counts as
    // an event of its own, ending where this packet begins.
    if (!players_->playStrokeEnd(playCursor_) || !commitPlayedEvent()) return false;
  }
  if (points && !isPlayStrokeOpen()) {
    // Points without a start: a stroke of the active layer.
    if (!players_->playStrokeStart(nullptr, players_->playStrokeVersion(), false, playCursor_))
      return false;
  }

  bool ok;
  if (points) {
    ok = playPointPacket(pkt, group == kGroupLastPoints);
  } else if (start.isStart) {
    if (start.figure) playCursor_.flags.include(enbPlayShape);
    ok = players_->playStrokeStart(&pkt, start.version, start.figure, playCursor_);
  } else {
    ok = players_->playPacket(pkt, playCursor_);
  }
  takePlayedStates(playCursor_);
  if (!ok) return false;
  playTopPos = pkt.endPos();
  return true;
}

bool CEventMngr::playPointPacket(const SEventPacket& pkt, bool last) {
  if (!players_->playStrokePoints(pkt, last, playCursor_)) return false;
  if (last) playCursor_.flags.include(enbPlayStrokeEnd);
  // In step mode the packet draws its first point and the steps after it the
  // rest; otherwise it draws them all now.
  do {
    if (!playStrokeDrawPoint()) return false;
  } while (!playCursor_.has(enbPlayStrokeWait) &&
           playCursor_.playStrokeCnt < playCursor_.strokeCnt);
  if (last && playCursor_.playStrokeCnt >= playCursor_.strokeCnt)
    return players_->playStrokeEnd(playCursor_);
  return true;
}

bool CEventMngr::playStrokeDrawPoint() {
  const uint32_t before = playCursor_.playStrokeCnt;
  if (!players_->playStrokeDraw(playCursor_)) return false;
  // A draw that counts no point would make every later step draw it again.
  return !QR_BUG_IF(playCursor_.playStrokeCnt <= before);
}

bool CEventMngr::playToAction(SEventHdr& hdr) {
  if (!isActive() || !isPlaying()) return false;
  // The state and information packets in front of an action, then the action.
  do {
    if (!playPacket(hdr)) return false;
  } while (hdr.group == kEvGroupState || hdr.group == kEvGroupInfo);
  return true;
}

eEvPlayStat CEventMngr::playEventPackets(SEventHdr& hdr) {
  if (!playToAction(hdr)) return PlayFail("a packet failed");
  if (playCursor_.has(enbPlayEnding)) {
    playCursor_.flags.exclude(enbPlayEnding);
    return epsEnd;
  }
  return epsContinue;
}

// ---------------------------------------------------------------------------
// Steps

eEvPlayStat CEventMngr::playEventSingle() {
  // Steps follow a successful start only: after a failed one the document
  // holds what the start played of the first event and nothing may follow.
  if (players_ == nullptr || !isPlaying() || !evEnbStat.contains(enbPlaying))
    return PlayFail("a step without a started playback");
  playCursor_.updt.clear();
  if (evEnbStat.contains(enbPlayPause)) return epsWait;
  if (isPlayStrokeOpen()) return playStrokeStep();
  if (playCursor_.has(enbPlayShape)) {
    players_->restoreFigureSettings(playCursor_);
    playCursor_.flags.exclude(enbPlayShape);
  }
  playCursor_.flags.exclude(enbStroking);
  playCursor_.flags.exclude(enbPlayStroke);

  SEventHdr hdr = playEventHdr;
  eEvPlayStat r;
  // Without the wait flag a whole stroke event plays in this one step; with
  // it the step ends after the first point packet, which drew one point.
  for (;;) {
    r = playEventPackets(hdr);
    if (r != epsContinue || !isPlayStrokeOpen()) break;
    if (IsPointGroup(hdr.group)) {
      if (playCursor_.has(enbPlayStrokeWait)) break;
      continue;
    }
    if (StrokeStartOf(hdr.group).isStart) continue;
    r = PlayFail("an action packet left a stroke open");
    break;
  }
  playEventHdr = hdr;
  if (r != epsError && !isPlayStrokeOpen() && !commitPlayedEvent())
    return PlayFail("no memory for the history");
  if (r == epsEnd) curStatus = esEnd;
  return r;
}

eEvPlayStat CEventMngr::playStrokeStep() {
  SEvPlayCursor& c = playCursor_;
  if (c.playStrokeCnt < c.strokeCnt) {
    if (!playStrokeDrawPoint()) return PlayFail("a stroke point failed");
    if (c.playStrokeCnt < c.strokeCnt || !c.has(enbPlayStrokeEnd)) return epsContinue;
    if (!players_->playStrokeEnd(c)) return PlayFail("the stroke's end failed");
  } else {
    SEventHdr hdr{};
    if (!playPacket(hdr)) return PlayFail("a packet failed");
    playEventHdr = hdr;
    if (isPlayStrokeOpen()) return epsContinue;
  }
  // The stroke ended, or a packet that ended a stroke without its end packet
  // played: either way an event is complete, also when it was the end packet,
  // so that resuming the recording finds it in the history.
  if (!commitPlayedEvent()) return PlayFail("no memory for the history");
  if (c.has(enbPlayEnding)) {
    c.flags.exclude(enbPlayEnding);
    curStatus = esEnd;
    return epsEnd;
  }
  return epsContinue;
}

eEvPlayStat CEventMngr::playStrokeToEnd() {
  if (!isPlayStrokeOpen()) return epsContinue;
  if (players_ == nullptr || !isPlaying() || !evEnbStat.contains(enbPlaying))
    return PlayFail("a step without a started playback");
  // Every step draws a point of at most 16 or consumes a packet, so the walk
  // ends with the stream at the latest.
  eEvPlayStat r = epsContinue;
  while (isPlayStrokeOpen()) {
    r = playStrokeStep();
    if (r == epsError || r == epsEnd) break;
  }
  return r;
}

bool CEventMngr::commitPlayedEvent() {
  const bool ok =
      playEventCnt == 0 ? evTopTable.setValue(playEventTop) : evTopTable.addValue(playEventTop);
  if (!ok) return false;
  ++playEventCnt;
  playEventTop = playTopPos;
  return true;
}

// ---------------------------------------------------------------------------
// Pause, wait, progress and versions

void CEventMngr::setPlayPause(bool sw) {
  if (sw) {
    evEnbStat.include(enbPlayPause);
  } else {
    evEnbStat.exclude(enbPlayPause);
  }
}

void CEventMngr::setPlayWait(bool sw) {
  if (sw) {
    evEnbStat.include(enbPlayWait);
  } else {
    evEnbStat.exclude(enbPlayWait);
  }
}

float CEventMngr::getPlayProgress() const {
  if (eventCnt == 0) return 0.0f;
  return float(double(playEventCnt) * 100.0 / double(eventCnt));
}

int32_t CEventMngr::getPlayFileVersion(std::string& ext) const {
  if (fileVersion >= 48) {
    ext = ".qv5";
  } else if (fileVersion >= 32) {
    ext = ".qv4";
  } else if (fileVersion >= 16) {
    ext = ".qv3";
  } else {
    ext = ".qvs";
  }
  return fileVersion;
}

int32_t CEventMngr::getRecordedVersion() const {
  if (stateCache == nullptr || !evEnbStat.contains(enbAppStat)) return 200;
  return int32_t(stateCache->appStat.verMajor) * 100 + int32_t(stateCache->appStat.verMinor);
}

void CEventMngr::GetEventStartStatusText(eEvStartStat status, std::string& text) {
  switch (status) {
    case ersOK:
      text = "イベントファイル再生を開始します";
      return;
    case ersErrOther:
      text = "何らかのエラーによりイベント再生の開始に失敗しました";
      return;
    case ersErrFile:
      text = "ファイルエラーによりイベント再生の開始に失敗しました";
      return;
    case ersErrQuery:
      text = "パケットチェックエラーによりイベント再生の開始に失敗しました";
      return;
    case ersErrVersion:
      text = "バージョンエラーによりイベント再生の開始に失敗しました";
      return;
    case ersErrProtected:
      text = "保護エラーによりイベント再生の開始に失敗しました";
      return;
  }
  text.clear();
}

// ---------------------------------------------------------------------------
// The player's objects

CPenShapeObj* CEventMngr::getPlayPenShapeObj() const {
  return players_ != nullptr ? players_->getPlayPenShapeObj() : nullptr;
}
