// Text editing on the canvas: the window's side of a text layer's editor.
#include "main/docwindow/drawWindow.h"

bool TDrawWindow::isTextEditing() const { return false; }

void TDrawWindow::textKeyUp(uint16_t /*AKey*/, uint32_t /*AData*/) {}

bool TDrawWindow::textWndProc(STextMessage& /*AMsg*/) { return false; }

void TDrawWindow::SetInputMethodContext(IInputMethodContext* /*AContext*/) {}

bool TDrawWindow::textUndo() { return false; }

bool TDrawWindow::textRedo() { return false; }

bool TDrawWindow::textSelectAll() { return false; }

bool TDrawWindow::textSelectClear() { return false; }

void TDrawWindow::endTextEdit(bool /*AIsComplete*/) {}
