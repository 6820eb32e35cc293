// The program's window run, as main/app starts it: no Qt in this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/docwindow/renderSettings.h"

// What the command line gave the window run.
struct SMainWindowArgs {
  // The program's name and its arguments, as the window system reads them.
  std::vector<std::string> argv;
  // The file arguments, in order.
  std::vector<std::string> files;
  // The render settings; RenderMode and ViewerMode both set for a viewer run.
  SRenderSettings settings;
  int32_t viewerWaitSeconds = 0;
};

// Whether a window system can be reached: $DISPLAY or $WAYLAND_DISPLAY set,
// or a platform named in $QT_QPA_PLATFORM.
[[nodiscard]] bool HasDisplay();

// The start-up, the main window's message loop and the shut-down; the exit
// status: 0 for an interactive run, the result code of a viewer run. Only
// with a display.
[[nodiscard]] int32_t RunMainWindow(const SMainWindowArgs& AArgs);
