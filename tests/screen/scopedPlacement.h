// The main window's placement in the preferences for one test: not
// maximised, at APos with ASize; the preferences as they were afterwards.
#pragma once

#include "main/shell/appProfile.h"

namespace testsupport {

class ScopedPlacement {
 public:
  ScopedPlacement(TPoint APos, sSize ASize)
      : FMax(AppProfile().mainWinMax), FPos(AppProfile().mainWinPos), FSize(AppProfile().mainWinSize) {
    AppProfile().mainWinMax = false;
    AppProfile().mainWinPos = APos;
    AppProfile().mainWinSize = ASize;
  }
  ~ScopedPlacement() {
    AppProfile().mainWinMax = FMax;
    AppProfile().mainWinPos = FPos;
    AppProfile().mainWinSize = FSize;
  }
  ScopedPlacement(const ScopedPlacement&) = delete;
  ScopedPlacement& operator=(const ScopedPlacement&) = delete;

 private:
  bool FMax;
  TPoint FPos;
  sSize FSize;
};

}  // namespace testsupport
