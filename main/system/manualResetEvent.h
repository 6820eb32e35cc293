// A manual-reset event of the process, found by name: the document and the
// merge thread of its window signal each other through it. Events opened
// under the same name share one state, as named kernel events do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class ManualResetEvent {
 public:
  // Opens the live event of that name, or makes it in the given state when
  // none lives. Throws std::bad_alloc when memory runs out.
  ManualResetEvent(std::string name, bool initiallySignalled);
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;
  ~ManualResetEvent();

  [[nodiscard]] const std::string& Name() const { return name_; }
  void Set();
  void Reset();
  [[nodiscard]] bool IsSet() const;
  // Waits until the event is signalled or timeoutMs milliseconds have passed;
  // whether it is signalled. A wait leaves the event as it is.
  [[nodiscard]] bool Wait(uint32_t timeoutMs) const;

  struct State;

 private:
  std::string name_;
  std::shared_ptr<State> state_;
};

}  // namespace platform
