// The window's snapping switches; the tool window's ruler view shows them
// on its snap button.
#include "main/docwindow/windowInput.h"

void TWindowInput::setSnapGrid(bool /*AUnused*/) {
  FSnapType = sntSnapGrid;
  FTool.UpdateRulerView(false);
}

void TWindowInput::setSnapRuler(bool /*AUnused*/) {
  FSnapType = sntSnapRuler;
  FTool.UpdateRulerView(false);
}

void TWindowInput::changeSnap() {
  bSnap = !bSnap;
  if (bSnap) {
    FDrawWindowState.set(stSnap);
  } else {
    FDrawWindowState.clear(stSnap);
  }
}

void TWindowInput::changeSnapRuler() {
  if (bSnap && isSnapRuler()) {
    bSnap = false;
    FDrawWindowState.clear(stSnap);
  } else {
    bSnap = true;
    FDrawWindowState.set(stSnap);
  }
  setSnapRuler(false);
}
