// The UI thread's queue of calls for a window without an event loop: other
// threads post, the UI thread runs what waits. A window on a screen posts to
// its toolkit's event loop instead.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class TUICallQueue {
 public:
  // Safe on any thread.
  void Post(std::function<void()> ACall);
  // On the UI thread: runs the calls waiting now, in the order posted (calls
  // they post wait for the next run); how many ran.
  size_t RunPending();
  [[nodiscard]] size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};
