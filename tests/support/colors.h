// Colour records built from their channels.
#pragma once

#include <cstdint>

#include "main/raster/colorRec.h"

namespace testsupport {

inline sBGRA Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
  sBGRA c;
  c.B = b;
  c.G = g;
  c.R = r;
  c.A = a;
  return c;
}

}  // namespace testsupport
