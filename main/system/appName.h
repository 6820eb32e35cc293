// The program's name, as its windows, its warning boxes and its command-line
// usage show it.
#pragma once

#include <string_view>

// The caption of the main window and the second part of every warning caption.
inline constexpr std::string_view ApplicationName = "Quillorama 5.5";
// The name without its version, as the about command names the program.
inline constexpr std::string_view kShortApplicationName = "Quillorama";
