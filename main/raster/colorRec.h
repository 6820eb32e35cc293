// The byte layouts of a colour. Everything that touches a 32-bit pixel uses sBGRA.
#pragma once

#include <bit>
#include <cstdint>

#include "main/raster/geomRecords.h"

// Pixel of every 32-bit image, straight alpha. As a Cardinal it reads $AARRGGBB.
union sBGRA {
  struct {
    uint8_t B, G, R, A;
  };
  Cardinal all;
};

// Reading the bytes B, G, R, A as the Cardinal $AARRGGBB needs a little-endian
// machine.
static_assert(std::endian::native == std::endian::little);

// As a Cardinal it reads $AABBGGRR.
union sRGBA {
  struct {
    uint8_t R, G, B, A;
  };
  Cardinal all;
};

struct sBGR {
  uint8_t B, G, R;
};

struct sdRGBA {
  Cardinal r, g, b, a;
};

struct sfRGBA {
  Single r, g, b, a;
};

using psBGRA = sBGRA*;
using asBGRA = sBGRA*;
using pasBGRA = sBGRA*;

static_assert(sizeof(sBGRA) == 4 && sizeof(sRGBA) == 4 && sizeof(sBGR) == 3);
