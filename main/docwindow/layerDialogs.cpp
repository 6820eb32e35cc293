#include "main/docwindow/layerDialogs.h"

bool ILayerDialogs::ExecuteNewLayerDialog(TNewLayerValue& /*AValue*/) { return false; }

bool ILayerDialogs::ExecuteLayerOptionDialog(TLayerOptionValue& /*AValue*/,
                                             const CBlockVMTC* /*AImage*/, sSize /*ASize*/) {
  return false;
}

ILayerDialogs& NoLayerDialogs() {
  static ILayerDialogs dialogs;
  return dialogs;
}
