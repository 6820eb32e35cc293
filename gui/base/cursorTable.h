// The application's table of numbered cursors: the main window registers
// the program's own cursors under their numbers at start-up, and a window
// asked for a numbered cursor looks it up here. A number nobody registered
// is not found, and the asking window picks its own stand-in. Main thread
// only.
#pragma once

#include <QCursor>
#include <cstdint>

// Registers ACursor under ANumber, replacing one registered before.
void RegisterCursor(int32_t ANumber, const QCursor& ACursor);
// The cursor registered under ANumber; false, ACursor untouched, when none is.
bool FindRegisteredCursor(int32_t ANumber, QCursor& ACursor);
// Forgets every registered cursor (the main window's end).
void ClearRegisteredCursors();
// How many cursors are registered.
[[nodiscard]] int32_t RegisteredCursorCount();
