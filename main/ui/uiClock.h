// The toolkit's clock: milliseconds of the system timer in 32 bits, wrapping
// about every 49.7 days, so only differences taken in 32 bits mean anything.
// It reads the system layer's clock; a TManualClock stands in for it while it
// lives, so that what depends on elapsed time can be driven step by step.
#pragma once

#include <cstdint>

#include "main/system/system.h"

[[nodiscard]] uint32_t UIClockMs();

// A clock that moves only when told. While one lives every reading of the
// system clock (platform::MillisecondClock) answers its time; the one it
// covered comes back when it ends. Main thread only; they nest.
class TManualClock {
 public:
  explicit TManualClock(uint32_t start = 0);
  ~TManualClock();
  TManualClock(const TManualClock&) = delete;
  TManualClock& operator=(const TManualClock&) = delete;

  void Set(uint32_t now);
  void Advance(uint32_t ms);
  [[nodiscard]] uint32_t Now() const;

 private:
  platform::MillisecondClockHook FOldHook;
  uint32_t FOldNow;
};
