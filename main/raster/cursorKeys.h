// The keyboard state and the stock cursors of the window system.
#pragma once

#include <cstdint>

#include "main/system/system.h"

// True while the key is held down; false for every key without a window system.
bool GetKeyStateBits(int32_t virtualKey);
// Shows the system cursor of that identifier and returns the previous cursor,
// which the caller restores with platform::RestoreCursor. Without a window
// system nothing happens and the result is 0.
platform::CursorHandle SetStockCursor(int32_t name);
platform::CursorHandle BeginWaitCursor();
