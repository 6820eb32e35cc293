// Float geometry: angles in radians, y grows downwards, so a positive angle
// turns clockwise on the screen.
#pragma once

#include "main/raster/geomRecords.h"

void RotatePointAround(sFPos& p, const sFPos& centre, Single angle);
// atan2(dy, dx) in (-pi, pi]; straight up and down give pi/2 and 3pi/2.
Single AngleOf(const sFPos& from, const sFPos& to);
Single AngleOfPoints(const TPoint& from, const TPoint& to);
// The angle at the vertex; a zero-length arm counts as length 1.
Single AngleBetween(const sFPos& a, const sFPos& vertex, const sFPos& b);
// The crossing of the line through p1, p2 with the line through p3, p4; false
// and (0, 0) for parallel or degenerate lines.
bool LineIntersection(sFPos& out, const sFPos& p1, const sFPos& p2, const sFPos& p3,
                      const sFPos& p4);
// LineIntersection with inputs and result clamped into [-limit, limit].
bool ClampedLineIntersection(sFPos& out, const sFPos& p1, const sFPos& p2, const sFPos& p3,
                             const sFPos& p4, Single limit);
