// The main window's cursors: the program's own pictures of its tools,
// registered under their numbers (main/docwindow/cursorNumbers.h) in the
// application's cursor table, where the document windows find them.
// Numbers 38 and 54 have no cursor.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct SMainCursor {
  int32_t number;
  std::string_view resource;  // the cursor's resource name, "CR_SELECT"
};

// Every cursor the main window registers, by number.
[[nodiscard]] std::span<const SMainCursor> MainCursorList();

// TMainForm.loadCursors: every cursor of the list decoded and registered;
// the count registered (a drawing that cannot be read is left out, and its
// number keeps the window's stand-in).
int32_t loadCursors();
