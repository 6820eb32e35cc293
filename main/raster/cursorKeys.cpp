/*
 * Forwards key-state and stock-cursor requests to the platform layer.
 */
#include "main/raster/cursorKeys.h"

bool GetKeyStateBits(int32_t virtualKey) {
  // Only bit 7 of the platform key state is tested.
  return (platform::KeyState(virtualKey) & 0x80) != 0;
}

platform::CursorHandle SetStockCursor(int32_t name) {
  return platform::ShowStockCursor(name);
}

platform::CursorHandle BeginWaitCursor() {
  return SetStockCursor(platform::kStockCursorWait);
}
