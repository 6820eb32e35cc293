// The canvas-size and resolution dialogs as the application installs them.
#include "main/docwindow/paperCommandHost.h"

namespace {
// The procedures live in a function-local static, so they exist from the first call whatever the
// order of static initialisation; both dialogs read them through this one place.
TSizeDialogProcs& Installed() {
  static TSizeDialogProcs procs;
  return procs;
}
}  // namespace

// Replaces the whole pair and returns the one it replaced, so a caller can put the earlier pair
// back later.
TSizeDialogProcs SetSizeDialogs(TSizeDialogProcs AProcs) {
  const TSizeDialogProcs previous = Installed();
  Installed() = AProcs;
  return previous;
}

bool IPaperCommandHost::ExecuteImageSizeDialog(TImageSizeValue& AValue, int32_t ADpi) {
  // An empty slot counts as a cancelled dialog: false, with AValue untouched.
  const auto proc = Installed().ImageSize;
  return proc != nullptr && proc(AValue, ADpi);
}

bool IPaperCommandHost::ExecuteResolutionDialog(TResolutionValue& AValue) {
  const auto proc = Installed().Resolution;
  return proc != nullptr && proc(AValue);
}
