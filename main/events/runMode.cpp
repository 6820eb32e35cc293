#include "main/events/runMode.h"

#include <atomic>

namespace {

// Read from whatever thread asks; written once at start-up (and by tests).
std::atomic<RunMode> gRunMode{RunMode::kWindow};

}  // namespace

void SetRunMode(RunMode mode) {
  gRunMode.store(mode, std::memory_order_relaxed);
}

RunMode GetRunMode() {
  return gRunMode.load(std::memory_order_relaxed);
}

bool IsHeadlessRunMode() {
  return GetRunMode() != RunMode::kWindow;
}
