// The preferences command: the preferences dialog shown through the main
// window, then the preferences handed again to the tool window (the option
// view's kind, the cursors) and to AWindow, the active document window (the
// undo limit, the scroll bars), whatever the user chose. Answers how the
// dialog closed (mrOk, mrCancel); mrCancel with nothing shown or handed on
// while no main window runs (render runs, headless tests) or when the
// dialog cannot be made.
#pragma once

#include <cstdint>

class TDrawWindow;

[[nodiscard]] int32_t ExecutePreferencesDialog(TDrawWindow* AWindow);
