// The wait cursor for the length of a long document operation.
#pragma once

#include "main/raster/cursorKeys.h"
#include "main/system/system.h"

// Shows the wait cursor and restores the cursor it replaced.
class WaitCursorScope {
 public:
  WaitCursorScope() : FPrevious(BeginWaitCursor()) {}
  ~WaitCursorScope() { platform::RestoreCursor(FPrevious); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  platform::CursorHandle FPrevious;
};
