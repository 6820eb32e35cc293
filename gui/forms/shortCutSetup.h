// The shortcut setup dialog, where the user rebinds the commands' keys on a
// copy of the main window's bindings.
#pragma once

#include "main/ui/modalResult.h"

class TDrawWindow;

// NOT BUILT YET: the setup dialog (its group tree, the command grid, the key
// capture with its checks and messages, import and export). It shows
// nothing and answers mrCancel, as a dialog the user cancelled does: the
// main window's bindings and the shortcut file stay as they are. window: the
// active document window, or none.
[[nodiscard]] TModalResult ExecuteShortCutSetup(TDrawWindow* window);
