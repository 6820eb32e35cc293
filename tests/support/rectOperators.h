// Window rectangles compared and printed in the tests. They stand beside
// TRect (in the global namespace), where argument lookup finds them from
// inside GoogleTest's comparisons and printers.
#pragma once

#include <ostream>

#include "main/raster/geomRecords.h"

inline bool operator==(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
  return os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

inline bool operator==(const TPoint& a, const TPoint& b) {
  return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& os, const TPoint& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

// Corner rectangles: x0, y0 inclusive, x1, y1 exclusive.
inline bool operator==(const sRect& a, const sRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

inline std::ostream& operator<<(std::ostream& os, const sRect& r) {
  return os << "[" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
}
