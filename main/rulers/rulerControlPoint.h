// One handle of a ruler that has handles (the circle and perspective
// rulers): its position and whether it is under the pointer or dragged.
#pragma once

#include "main/raster/geomRecords.h"

struct SControlPoint {
  sFPos pos{0, 0};
  bool isActive = false;

  friend bool operator==(const SControlPoint& a, const SControlPoint& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.isActive == b.isActive;
  }
};
