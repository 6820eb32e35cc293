/*
 * Maps the four arrow virtual keys to one-pixel steps, up being negative y; any other key reports
 * false.
 */
#include "main/ui/arrowKeys.h"

#include "main/system/virtualKeys.h"

bool ArrowKeyToOffset(uint16_t Key, TPoint* Offset) {
  TPoint step{0, 0};
  switch (Key) {
    case kVkLeft: step = {-1, 0}; break;
    case kVkUp: step = {0, -1}; break;
    case kVkRight: step = {1, 0}; break;
    case kVkDown: step = {0, 1}; break;
    default: return false;
  }
  if (Offset != nullptr) *Offset = step;
  return true;
}
