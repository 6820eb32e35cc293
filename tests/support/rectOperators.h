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
