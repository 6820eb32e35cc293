// Boxes and rectangles compared field by field and written out for failure
// messages.
#pragma once

#include <string>

#include "main/raster/geomRecords.h"

namespace testsupport {

inline bool SameBox(const sBox& a, const sBox& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline bool SameRect(const sRect& a, const sRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// "(x,y,w,h)"
inline std::string BoxText(const sBox& b) {
  return "(" + std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.w) + "," +
         std::to_string(b.h) + ")";
}

// "(x0,y0,x1,y1)"
inline std::string RectText(const sRect& r) {
  return "(" + std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) +
         "," + std::to_string(r.y1) + ")";
}

// Either record, for messages that print both kinds.
inline std::string Str(const sBox& b) { return BoxText(b); }
inline std::string Str(const sRect& r) { return RectText(r); }

}  // namespace testsupport
