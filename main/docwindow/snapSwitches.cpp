// The window's snapping switches.
#include "main/docwindow/windowInput.h"

void TWindowInput::setSnapGrid(bool /*AUnused*/) { FSnapType = sntSnapGrid; }

void TWindowInput::setSnapRuler(bool /*AUnused*/) { FSnapType = sntSnapRuler; }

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
