// The play position: refilling the recorder with a loaded stream, and going
// on recording at the played position.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventPlayers.h"
#include "main/raster/vclStream.h"
#include "main/system/bugCheck.h"

bool CEventMngr::startRecordingContinue(bool load) {
  // A record loaded with a document and never played.
  if (load && curStatus == esNothing) curStatus = esEnd;
  if (curStatus != esPlaying && curStatus != esEnd) return false;
  const bool wasPlaying = curStatus == esPlaying;
  if (evEnbStat.contains(enbPlaying)) {
    // The events after the played position are discarded.
    curLength = topEventPos = playTopPos;
    eventCnt = playEventCnt;
    dropRedo();
  }
  if (wasPlaying) shrinkBuffer();
  // Cached records never carry over from replay into recording.
  evEnbStat.clear();
  playCursor_ = SEvPlayCursor{};
  fileLoaded = true;
  if (players_ != nullptr) {
    if (ownerStrokeMngr != nullptr) players_->resetStrokeManagers();
    players_->clearPlayCaches();
    players_->freePlayObjects();
  }
  // After the end packet played, recording appends in place of the end event.
  const bool ok = load || wasPlaying || removeEventFin();
  if (ok) curStatus = esRecording;
  return ok;
}

bool CEventMngr::shrinkBuffer() {
  if (unitLen == 0) return false;
  // The segment holding curLength stays, so that limitLen stays above
  // curLength as every write expects.
  const size_t keep = size_t(curLength / unitLen) + 1;
  if (segments.size() <= keep) return false;
  segments.erase(segments.begin() + std::ptrdiff_t(keep), segments.end());
  limitLen = uint32_t(uint64_t(unitLen) * keep);
  return true;
}

bool CEventMngr::restart() {
  // clearStream zeroes the positions, counters, play fields and flags and
  // restarts the ring; it fails unless initialised with a ring.
  if (!clearStream()) return false;
  return addSegment();
}

void CEventMngr::setupPlayPos(uint32_t len, uint32_t cnt) {
  // Beyond the bytes written the segments hold nothing that was loaded.
  if (QR_BUG_IF(len > curLength)) len = curLength;
  curLength = len;
  topEventPos = len;
  eventCnt = cnt;
  playTopPos = 0;
  playEventTop = 0;
  playEventCnt = 0;
}

bool CEventMngr::replaceStream(const void* data, uint32_t len, uint32_t cnt) {
  if (!isInitOK() || !evTopTable.isValid() || (data == nullptr && len > 0)) return false;
  // A segment is added whenever a write reaches the end of the capacity, so
  // the stream always has one segment more than its whole ones.
  const uint64_t count = uint64_t(len) / unitLen + 1;
  if (count * unitLen > std::numeric_limits<uint32_t>::max()) return false;
  std::vector<std::unique_ptr<CMemSeg>> fresh;
  try {
    fresh.reserve(size_t(count));
    const auto* p = static_cast<const uint8_t*>(data);
    for (uint64_t i = 0; i < count; ++i) {
      auto seg = std::make_unique<CMemSeg>(unitLen);
      if (!seg->isValid()) return false;
      const uint64_t at = i * unitLen;
      if (at < len) std::memcpy(seg->buffer, p + at, size_t(std::min<uint64_t>(unitLen, len - at)));
      fresh.push_back(std::move(seg));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!clearStream()) return false;
  segments = std::move(fresh);
  limitLen = uint32_t(count * unitLen);
  curLength = len;
  setupPlayPos(len, cnt);
  return true;
}

uint32_t CEventMngr::loadData(TStream& fio, uint32_t len, uint32_t cnt) {
  if (!restart()) return 0;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[unitLen]);
  if (buffer == nullptr) return 0;
  uint32_t total = 0;
  while (len > 0) {
    const uint32_t want = std::min(unitLen, len);
    if (fio.Read(buffer.get(), want) != int64_t(want)) break;
    const uint32_t stored = writeDataEx(curLength, buffer.get(), want);
    total += stored;
    len -= stored;
    if (stored < want) break;
  }
  if (len == 0) setupPlayPos(total, cnt);
  return total;
}
