// Diagnostic text for the debugger's output.
#pragma once

#include <string_view>

void DebugOutput(std::string_view utf8);
void DebugOutput(std::u8string_view utf8);
