#include "main/ui/arrowKeys.h"

bool ArrowKeyToOffset(uint16_t Key, TPoint* Offset) {
  TPoint step{0, 0};
  switch (Key) {
    case VK_LEFT: step = {-1, 0}; break;
    case VK_UP: step = {0, -1}; break;
    case VK_RIGHT: step = {1, 0}; break;
    case VK_DOWN: step = {0, 1}; break;
    default: return false;
  }
  if (Offset != nullptr) *Offset = step;
  return true;
}
