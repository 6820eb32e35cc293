#include "main/ui/uiClock.h"

#include <atomic>

namespace {

// The hook is a plain function, so the manual time lives here; a nested
// clock saves and restores the time of the one it covers.
std::atomic<uint32_t> g_manualNow{0};

uint32_t ManualNow() { return g_manualNow.load(std::memory_order_relaxed); }

}  // namespace

uint32_t UIClockMs() { return platform::MillisecondClock(); }

TManualClock::TManualClock(uint32_t start)
    : FOldHook(platform::SetMillisecondClockHook(&ManualNow)), FOldNow(ManualNow()) {
  Set(start);
}

TManualClock::~TManualClock() {
  g_manualNow.store(FOldNow, std::memory_order_relaxed);
  platform::SetMillisecondClockHook(FOldHook);
}

void TManualClock::Set(uint32_t now) { g_manualNow.store(now, std::memory_order_relaxed); }

void TManualClock::Advance(uint32_t ms) { Set(ManualNow() + ms); }

uint32_t TManualClock::Now() const { return ManualNow(); }
