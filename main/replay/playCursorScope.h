// The recorder's cursor a player works on while one of its play calls runs.
// A play call binds the cursor it was given for its duration, so that the
// player's helpers report into it; outside a call the player holds none.
#pragma once

#include "main/events/eventPlayCursor.h"

class CPlayCursorScope {
 public:
  CPlayCursorScope(SEvPlayCursor*& slot, SEvPlayCursor& cur) : slot_(slot), prev_(slot) {
    slot_ = &cur;
  }
  ~CPlayCursorScope() { slot_ = prev_; }
  CPlayCursorScope(const CPlayCursorScope&) = delete;
  CPlayCursorScope& operator=(const CPlayCursorScope&) = delete;

 private:
  SEvPlayCursor*& slot_;
  SEvPlayCursor* prev_;
};
