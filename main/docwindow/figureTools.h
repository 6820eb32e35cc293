// The geometry the figure tools share with the fill, selection, crop and
// gradation tools: which figures take several clicks and which are closed,
// the box and the quadratic curve built from the pointer, the 15-degree
// steps of a line, the square constraint, and the dotted outline drawn into
// the window's composed view image. Pure functions of their arguments; the
// handlers that use them are TWindowInput's (drawWindowFigures.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/docwindow/inputHost.h"
#include "main/raster/geomRecords.h"

class TMTC;

// A figure placed click by click (polygon, polyline, curve); a figure whose
// outline closes back to its first point (box, polygon, ellipse).
[[nodiscard]] bool IsMultiClickFigure(eDRAWMODE AMode);
[[nodiscard]] bool IsClosedFigure(eDRAWMODE AMode);

// The four corners of the box from the start s to the end e: the start
// rounded to its nearest pixel, the end rounded away from the start; with
// ASquare the shorter side lengthened to the longer one in the drag's
// direction, with ACentre the start mirrored about itself. Corners in the
// order (x0, y0), (x1, y0), (x1, y1), (x0, y1).
[[nodiscard]] std::array<sFPos, 4> BuildFigureBoxCorners(const sFPos& s, const sFPos& e,
                                                         bool ASquare, bool ACentre);

// The moving point b made the corner of a square with the anchor a: the
// shorter offset takes the longer's length, keeping its own sign (positive
// when 0).
void constrainSquare(const sFPos& a, sFPos& b);

// The quadratic curve from S to E bent by the control point C, as points
// from E back to S (B(t) = t^2 S + 2 t (1 - t) C + (1 - t)^2 E, from t = 0
// to 1), refined by midpoint subdivision until the middle point lies within
// 0.25 of its chord or the interval is shorter than 1/256: at most 257
// points. AOut is replaced.
void BuildQuadraticCurvePoints(const sFPos& S, const sFPos& E, const sFPos& C,
                               std::vector<sFPos>& AOut);

// The end p1 of a line from p0 turned to the nearest multiple of 15 degrees,
// its length kept; a zero-length line is left as it is.
void CorrectLineAngle(const sFPos& p0, sFPos& p1);

// A glyph canvas over an image: every polyline is drawn one pixel wide in
// black, dotted (3 pixels on, 3 off, the pattern running on over the
// corners), each segment without its last pixel; the gaps and everything
// outside AClip are left as they are.
class TImageGlyphCanvas final : public IGlyphCanvas {
 public:
  TImageGlyphCanvas(TMTC& AImage, const sBox& AClip) : FImage(AImage), FClip(AClip) {}
  void Polyline(const std::vector<TPoint>& APoints, int32_t APen) override;

 private:
  void Plot(int32_t x, int32_t y);
  TMTC& FImage;
  sBox FClip;
  int32_t FStep = 0;
};
