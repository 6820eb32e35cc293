/*
 * Posted calls wait in a deque under the mutex; RunPending swaps them all out under the lock and
 * runs them unlocked, so a call may post again.
 */
#include "main/docwindow/uiCallQueue.h"

#include <utility>

void TUICallQueue::Post(std::function<void()> ACall) {
  const std::lock_guard lock(mutex_);
  calls_.push_back(std::move(ACall));
}

size_t TUICallQueue::RunPending() {
  std::deque<std::function<void()>> now;
  {
    const std::lock_guard lock(mutex_);
    now.swap(calls_);
  }
  for (std::function<void()>& call : now)
    call();
  return now.size();
}

size_t TUICallQueue::Pending() const {
  const std::lock_guard lock(mutex_);
  return calls_.size();
}
