// The bit-level view of one 32-bit cell.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

union LDATA {
  int32_t all;
  struct {
    uint16_t w0, w1;
  };
  struct {
    int16_t s0, s1;
  };
  struct {
    uint8_t b0, b1, b2, b3;
  };
  Single _float;
};

static_assert(sizeof(LDATA) == 4);
