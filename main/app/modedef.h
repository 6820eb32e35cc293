// The program's name and the warning box every subsystem reports through.
#pragma once

#include <cstdint>
#include <string_view>

// The caption of the main window and the second part of every warning caption.
inline constexpr std::string_view ApplicationName = "Quillorama 5.5";
// The name without its version, as the about command names the program.
inline constexpr std::string_view kShortApplicationName = "Quillorama";

// The warning box. It goes to the installed warning sink: the render run's
// sink shows nothing and ends a playing run; without one the text goes to
// the error stream.
void ShowWarningBox(std::string_view text);
