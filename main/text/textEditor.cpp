#include "main/text/textEditor.h"

namespace {
// Installed once at start by the program (or a test) before any window
// opens; read on the window thread.
TTextEditorFactory gTextEditorFactory = nullptr;
TFontWindowFactory gFontWindowFactory = nullptr;
}  // namespace

void SetTextEditorFactory(TTextEditorFactory AFactory) { gTextEditorFactory = AFactory; }
TTextEditorFactory TextEditorFactory() { return gTextEditorFactory; }
void SetFontWindowFactory(TFontWindowFactory AFactory) { gFontWindowFactory = AFactory; }
TFontWindowFactory FontWindowFactory() { return gFontWindowFactory; }
