/*
 * Pure virtual bodies a subclass may call: the guard refuses and the dialog applies nothing.
 */
#include "gui/lists/layerListWindow.h"

bool ILayerListWindow::canAcceptEditCmd(bool /*netOK*/, bool /*playOK*/, bool /*needPause*/,
                                        bool /*ACheckStroking*/) {
  return false;
}

bool ILayerListWindow::doLayerInfoWin() { return false; }
