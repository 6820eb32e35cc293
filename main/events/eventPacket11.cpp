#include "main/events/eventPacket11.h"

namespace {

// The stream grows in steps of this many bytes.
constexpr int32_t kEventStreamIncrement = 256000;
// The 16-bit end marker.
constexpr int32_t kEndMarkerBytes = 2;

}  // namespace

TEventPacket::TEventPacket() : m_event(kEventStreamIncrement) {}

void TEventPacket::EventClear() {
  m_event.Clear();
  m_eventNum = 0;
  m_ifStroking = false;
  m_strokeCount = 0;
}

bool TEventPacket::LoadFromMemory(TMyMemory& /*memory*/, TEventChecker& checker, bool& protect) {
  protect = false;
  checker = TEventChecker{};
  return false;
}

void TEventPacket::AddModeProcedure() {
  if (m_event.m_writed >= kEndMarkerBytes) (void)m_event.SetWrited(m_event.m_writed - kEndMarkerBytes);
}
