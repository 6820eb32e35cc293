// How this process runs: with its windows, or headless, replaying a record to
// image files (render) or showing one (viewer). The application shell sets it
// once from the command line, before any playback starts; playback reads it
// because a headless run has nobody to show a warning box to and must never
// play a protected record into files.
#pragma once

#include <cstdint>

enum class RunMode : uint8_t { kWindow, kRender, kViewer };

void SetRunMode(RunMode mode);
[[nodiscard]] RunMode GetRunMode();
// The render or the viewer mode.
[[nodiscard]] bool IsHeadlessRunMode();

// Sets a run mode for the lifetime of a scope and puts back the one before.
class ScopedRunMode {
 public:
  explicit ScopedRunMode(RunMode mode) : previous_(GetRunMode()) { SetRunMode(mode); }
  ~ScopedRunMode() { SetRunMode(previous_); }
  ScopedRunMode(const ScopedRunMode&) = delete;
  ScopedRunMode& operator=(const ScopedRunMode&) = delete;

 private:
  RunMode previous_;
};
