/*
 * Both overloads pass UTF-8 text unchanged to the platform debug writer.
 */
#include "main/raster/debugOutput.h"

#include <string_view>

#include "main/system/system.h"

void DebugOutput(std::string_view utf8) {
  platform::DebugWrite(utf8);
}

void DebugOutput(std::u8string_view utf8) {
  // The char8_t bytes are reinterpreted as char, keeping the same length.
  platform::DebugWrite(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}
