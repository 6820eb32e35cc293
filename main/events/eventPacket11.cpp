#include "main/events/eventPacket11.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <vector>

#include "main/files/atomicSave.h"
#include "main/raster/replayRandom.h"
#include "main/raster/vclStream.h"
#include "main/system/system.h"

namespace {

// The stream grows in steps of this many bytes.
constexpr int32_t kEventStreamIncrement = 256000;
// A .tbv file is read into memory growing in steps of this many bytes.
constexpr int32_t kFileReadIncrement = 0x10000;
// The 16-bit end marker.
constexpr int32_t kEndMarkerBytes = 2;
constexpr int32_t kLockIntervalDivisor = 18;
constexpr int32_t kMarkerShuffleSwaps = 65536;
constexpr uint32_t kAllMarkers = (1u << kEv11MarkerCount) - 1;

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The records whose replay changes no pixel of a layer are not counted as
// critical.
bool IsUncriticalCode(uint16_t code) {
  return code <= kEv11StrokeBlur2 || (code >= kEv11LayerActive && code <= kEv11LayerVisibleFlip) ||
         code == kEv11EditUndoDispose || code == kEv11EditUndoDisposeIndex;
}

bool IsDocumentCreation(uint16_t code) {
  return code == kEv11EditCreate || code == kEv11EditCreate2;
}

// The sixteen marker codes in the order a locked save writes them.
std::array<uint16_t, kEv11MarkerCount> ShuffledMarkers(uint32_t seed) {
  std::array<uint16_t, kEv11MarkerCount> order{};
  for (int32_t i = 0; i < kEv11MarkerCount; ++i) order[size_t(i)] = uint16_t(kEv11MarkerFirst + i);
  SRand rand;
  SRandInit(rand, seed, 0, kEv11MarkerCount);
  for (int32_t i = 0; i < kMarkerShuffleSwaps; ++i) {
    const auto a = size_t(SRandNext(rand));
    const auto b = size_t(SRandNext(rand));
    std::swap(order[a], order[b]);
  }
  return order;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// The bytes a save writes: the stream from its start through the end marker,
// with the markers before every k-th instruction when locking. False for a
// stream the save must refuse.
bool BuildSavedStream(std::span<const uint8_t> stream, bool ifLock, int32_t interval,
                      uint32_t seed, std::vector<uint8_t>& out) {
  std::array<uint16_t, kEv11MarkerCount> order{};
  if (ifLock) order = ShuffledMarkers(seed);
  out.reserve(stream.size() + (ifLock ? size_t(kEv11MarkerCount * kEv11CodeBytes) : 0));
  int32_t countdown = interval;
  int32_t markersWritten = 0;
  size_t at = 0;
  for (;;) {
    const SEv11Record r = MeasureEv11Record(stream.subspan(at));
    // A marker already in the stream means it was saved protected before.
    if (r.fit != EEv11Fit::kWhole || IsEv11Marker(r.code)) return false;
    if (ifLock) {
      if (countdown-- == 1 && markersWritten < kEv11MarkerCount) {
        PutU16(out, order[size_t(markersWritten)]);
        ++markersWritten;
        countdown = interval;
      }
    }
    out.insert(out.end(), stream.begin() + ptrdiff_t(at), stream.begin() + ptrdiff_t(at + size_t(r.size)));
    at += size_t(r.size);
    if (r.code == kEv11End) break;
  }
  // EventNum may count more instructions than the stream holds (an end
  // marker taken back and written again); a file claiming protection without
  // all its markers would load as damaged.
  return !ifLock || markersWritten == kEv11MarkerCount;
}

}  // namespace

TEventPacket::TEventPacket() : m_event(kEventStreamIncrement) {}

void TEventPacket::EventClear() {
  m_event.Clear();
  m_eventNum = 0;
  m_ifStroking = false;
  m_strokeCount = 0;
}

void TEventPacket::EventReset() {
  m_event.First();
  m_ifStroking = false;
  m_strokeCount = 0;
}

bool TEventPacket::LoadFromMemory(TMyMemory& memory, TEventChecker& checker, bool& protect) {
  protect = false;
  checker = TEventChecker{};
  const int32_t start = std::clamp(memory.m_position, 0, memory.m_writed);
  const std::span<const uint8_t> bytes(memory.m_buffer + start, size_t(memory.m_writed - start));

  uint32_t markersSeen = 0;
  bool first = true;
  int32_t count = 0;
  size_t at = 0;
  for (;;) {
    ++checker.m_criticalEvent;
    const SEv11Record r = MeasureEv11Record(bytes.subspan(at));
    if (bytes.size() - at < size_t(kEv11CodeBytes)) return false;
    if (IsEv11Marker(r.code)) {
      markersSeen |= 1u << (r.code - kEv11MarkerFirst);
      at += kEv11CodeBytes;
      continue;
    }
    if (r.fit != EEv11Fit::kWhole) return false;
    if (IsUncriticalCode(r.code)) --checker.m_criticalEvent;
    if (r.code == kEv11EditReso && first) return false;
    if (r.code == kEv11EditCreate || r.code == kEv11EditResize || r.code == kEv11EditReso ||
        r.code == kEv11EditCreate2) {
      const uint16_t x = ReadU16(bytes.data() + at + kEv11CodeBytes);
      const uint16_t y = ReadU16(bytes.data() + at + kEv11CodeBytes + 2);
      // The player makes or resizes a document of these sides; a side it could
      // not have is refused here, before anything is allocated for it.
      if (r.code != kEv11EditReso && !IsEv11DocumentSize(x, y)) return false;
      checker.m_maxX = std::max<int32_t>(checker.m_maxX, x);
      checker.m_maxY = std::max<int32_t>(checker.m_maxY, y);
    }
    if (first && !IsDocumentCreation(r.code)) return false;
    first = false;
    ++count;
    at += size_t(r.size);
    if (r.code == kEv11End) break;
  }
  if (markersSeen != 0 && markersSeen != kAllMarkers) return false;

  // Only the records through the end marker are taken, so that the write end
  // stands just past the marker and appending replaces it.
  const int32_t oldWrited = m_event.m_writed;
  const int32_t oldPosition = m_event.m_position;
  m_event.Clear();
  if (!m_event.WriteFromBuffer(bytes.data(), int32_t(at))) {
    m_event.m_writed = oldWrited;
    m_event.m_position = oldPosition;
    return false;
  }
  m_event.First();
  m_eventNum = count;
  m_ifStroking = false;
  m_strokeCount = 0;
  protect = markersSeen == kAllMarkers;
  return true;
}

bool TEventPacket::LoadFromFile(const std::string& filename, TEventChecker& checker,
                                bool& protect) {
  protect = false;
  checker = TEventChecker{};
  TMyMemory memory(kFileReadIncrement);
  if (!memory.LoadFromFile(filename)) return false;
  return LoadFromMemory(memory, checker, protect);
}

bool TEventPacket::SaveToFile(const std::string& filename, bool ifLock) {
  if (ifLock && m_eventNum < kEv11MinLockedInstructions) return false;
  const int32_t interval = m_eventNum / kLockIntervalDivisor;
  const uint32_t seed = ifLock ? platform::MillisecondClock() : 0;
  std::vector<uint8_t> out;
  try {
    if (!BuildSavedStream({m_event.m_buffer, size_t(m_event.m_writed)}, ifLock, interval, seed, out))
      return false;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  const TFileResult r = SaveFileAtomically(filename, [&](TStream& s) -> TFileResult {
    if (!s.WriteBuffer(out.data(), int64_t(out.size()))) return FileFail(frWriteShort);
    return frSuccess;
  });
  return r == frSuccess;
}

void TEventPacket::AddModeProcedure() {
  if (m_event.m_writed >= kEndMarkerBytes) (void)m_event.SetWrited(m_event.m_writed - kEndMarkerBytes);
}

bool TEventPacket::PushEventFin() {
  if (!m_event.WriteWORD(kEv11End)) return false;
  ++m_eventNum;
  return true;
}

SEv11Record TEventPacket::NextRecord() const {
  const int32_t start = std::clamp(m_event.m_position, 0, m_event.m_writed);
  return MeasureEv11Record({m_event.m_buffer + start, size_t(m_event.m_writed - start)});
}
