/*
 * Events of one name share one reference-counted State, found through a registry of weak pointers.
 * The registry lock guards only lookup and expiry. Each State's own mutex guards its flag and lets
 * Set wake the waiters.
 */
#include "main/system/manualResetEvent.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace platform {

struct ManualResetEvent::State {
  mutable std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;
};

namespace {

// The live events by name; an entry expires with the last event holding it.
std::mutex gRegistryMutex;
std::map<std::string, std::weak_ptr<ManualResetEvent::State>, std::less<>> gRegistry;

}  // namespace

ManualResetEvent::ManualResetEvent(std::string name, bool initiallySignalled)
    : name_(std::move(name)) {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  // operator[] inserts an empty entry for a new name; lock() on that or on an expired entry yields
  // null, so initiallySignalled applies only when a fresh State is made.
  std::weak_ptr<State>& entry = gRegistry[name_];
  state_ = entry.lock();
  if (state_ == nullptr) {
    state_ = std::make_shared<State>();
    state_->signalled = initiallySignalled;
    entry = state_;
  }
}

ManualResetEvent::~ManualResetEvent() {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  // The state is dropped before the check so that, when this event was the last holder, the entry
  // reads as expired and is erased; another event still holding it keeps it.
  state_.reset();
  const auto it = gRegistry.find(name_);
  if (it != gRegistry.end() && it->second.expired()) gRegistry.erase(it);
}

void ManualResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->signalled = true;
  }
  // Notifying after the lock is released lets a woken waiter take the mutex at once.
  state_->changed.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->signalled = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->signalled;
}

bool ManualResetEvent::Wait(uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // The predicate covers spurious wakeups and a Reset before the waiter runs; after a timeout
  // wait_for returns the predicate's last value, so a timeout of 0 simply reports the current
  // state.
  return state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this] { return state_->signalled; });
}

}  // namespace platform
