// The arrow keys as a one-pixel step, for nudging with the keyboard.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

// Left, up, right and down give (-1, 0), (0, -1), (1, 0) and (0, 1), written
// to Offset when one is given, and true; any other key gives false and
// leaves Offset alone.
bool ArrowKeyToOffset(uint16_t Key, TPoint* Offset);
