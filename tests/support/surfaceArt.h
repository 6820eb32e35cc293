// Text art of a surface for tests: one character per pixel, one line per row.
#pragma once

#include <cstdint>
#include <string>

#include "main/ui/memoryGraphic.h"

namespace testsupport {

enum class Channel { B, G, R, A };

// '.' for 0, '#' for 255, else the high hex digit of the byte ('0' to 'f').
inline char ArtChar(uint8_t v) {
  if (v == 0) return '.';
  if (v == 255) return '#';
  return "0123456789abcdef"[v >> 4];
}

inline std::string SurfaceArt(TMemoryGraphic& g, Channel ch = Channel::A) {
  std::string s;
  for (int32_t y = 0; y < g.Height(); ++y) {
    for (int32_t x = 0; x < g.Width(); ++x) {
      const TColor32 p = *g.Seek(x, y);
      const uint8_t v = ch == Channel::B   ? p.b
                        : ch == Channel::G ? p.g
                        : ch == Channel::R ? p.r
                                           : p.a;
      s += ArtChar(v);
    }
    s += '\n';
  }
  return s;
}

}  // namespace testsupport
