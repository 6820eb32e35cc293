// The program's name and the warning box every subsystem reports through.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/system/appName.h"

// The warning box. It goes to the installed warning sink: the render run's
// sink shows nothing and ends a playing run; without one the text goes to
// the error stream.
void ShowWarningBox(std::string_view text);
