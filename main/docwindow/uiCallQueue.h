// The UI thread's queue of calls for a window without an event loop: other
// threads post, the UI thread runs what waits. A window on a screen posts to
// its toolkit's event loop instead.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// A window's way to its UI thread.
class IUICallPoster {
 public:
  virtual ~IUICallPoster() = default;
  // Runs ACall later on the UI thread, calls in the order they were posted.
  // Safe on any thread.
  virtual void Post(std::function<void()> ACall) = 0;
  // On the UI thread: what waits now is handled (the calls posted, and on a
  // screen the window system's messages).
  virtual void ProcessMessages() = 0;
};

class TUICallQueue final : public IUICallPoster {
 public:
  // Safe on any thread.
  void Post(std::function<void()> ACall) override;
  // On the UI thread: runs the calls waiting now, in the order posted (calls
  // they post wait for the next run); how many ran.
  size_t RunPending();
  void ProcessMessages() override { (void)RunPending(); }
  [[nodiscard]] size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};
