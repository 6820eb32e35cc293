// The text mode's procedures: the input's own part of each (the button
// state, the cursor position) around the window's text editing.
#include "main/docwindow/windowInput.h"

void TWindowInput::textLDown(uint32_t AShift, TPoint v) {
  FWindow.dragMoveObjectExecute();
  if (currentSysMode() != SYSMODE_TEXT) return;
  FDrawWindowState.set(stLBtn);
  FWindow.textLDown(AShift, v);
}

void TWindowInput::textLHold(uint32_t AShift, TPoint v) {
  updateMousePos(v);
  FWindow.textLHold(AShift, v);
}

void TWindowInput::textLUp(uint32_t AShift, TPoint v) {
  // The text drawn on the release merges its box at once.
  FDrawWindowState.clear(stLBtn);
  FWindow.textLUp(AShift, v);
}

void TWindowInput::textDblClk(uint32_t AShift, TPoint v) { FWindow.textDblClk(AShift, v); }

void TWindowInput::textMouseMove(uint32_t AShift, TPoint v) {
  updateMousePos(v);
  FWindow.textMouseMove(AShift, v);
}

void TWindowInput::textKeyDown(uint16_t AKey, uint32_t /*AData*/) {
  FWindow.textKeyDown(AKey, FWindow.heldModifiers());
}
