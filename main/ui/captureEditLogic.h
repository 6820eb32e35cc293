// What the application's events do to an in-place edit that captures them
// (the capture edits of gui/widgets), apart from its window: one decision per
// message and per shortcut. The window passes its client rectangle on the
// screen and carries out the answer.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/appHooks.h"

enum class TCaptureAction : uint8_t {
  None,
  Accept,    // a press outside the edit, Enter or Space
  Cancel,    // Escape
  Tab,       // Tab: accepted, on to the next control
  ShiftTab,  // Tab with Shift: accepted, back to the previous control
};

// A left or right press (on a client area or a window's frame) outside
// Client accepts and goes on to its window; Enter, Space, Escape and Tab,
// typed plainly or with Alt, are consumed (Handled set) and end the edit.
// Anything else is left alone.
[[nodiscard]] TCaptureAction CaptureEditMessage(const TAppMessage& Msg, const sRect& Client,
                                                bool& Handled);

// Every key with Ctrl or Alt held is swallowed, so no menu command fires
// while the edit captures.
[[nodiscard]] bool CaptureEditSwallowsShortCut(const TAppMessage& Msg);
