#include "main/docwindow/layerDialogs.h"

// The dialogs themselves forward to the shell's hooks (docDialogValues.cpp).

ILayerDialogs& NoLayerDialogs() {
  static ILayerDialogs dialogs;
  return dialogs;
}
