// A glyph's contours as points with on-curve, conic and cubic tags (26.6
// fixed point, y growing upwards) and their conversion into the cubic outline
// buffer the text tool parses: per contour a 16-byte polygon header (byte
// size of the contour, type 24, start point as two 16.16 values) followed by
// line records (type 1) and cubic records (type 3), each a 16-bit type, a
// 16-bit point count and the points as pairs of 16.16 values, little-endian.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint32_t kPolygonType = 24;
inline constexpr uint16_t kLineRecord = 1;
inline constexpr uint16_t kCubicRecord = 3;

enum class EPointTag : uint8_t { OnCurve, Conic, Cubic };

struct SGlyphPoint {
  int32_t x = 0;  // 26.6
  int32_t y = 0;
  EPointTag tag = EPointTag::OnCurve;
};

struct SGlyphContours {
  std::vector<SGlyphPoint> points;
  // Index of the last point of each contour, ascending.
  std::vector<int32_t> ends;
};

// Writes the contours as the cubic outline buffer (empty for no contours).
// A conic arc P0, C, P2 becomes the cubic P0, P0 + 2/3 (C - P0),
// P2 + 2/3 (C - P2), P2, each control point rounded to the nearest 1/65536
// (a third never ties). Consecutive lines share one record, so do consecutive
// cubics. A contour ends with a closing line only when its last point is not
// its start point; a closing conic is always written. False (the buffer
// emptied) for malformed contours: ends out of order or past the points, a
// cubic control point without its partner or not followed by an on-curve
// point, a coordinate outside 16.16.
[[nodiscard]] bool CubicOutlineBuffer(const SGlyphContours& contours, std::vector<uint8_t>& buffer);
