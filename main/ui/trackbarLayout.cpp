/*
 * Maps a slider's size and state to geometry and back: the groove or dial rectangle, the thumb and
 * pointer places, the labelled bar's fill level and the position a point of the control stands
 * for. Every point-to-position path ends in ClampTrackPosition, so points outside the control
 * still give 0..1. LabeledTrackbarPositionAt differs from TrackbarPositionAt only in the
 * horizontal form and hands the other forms to it. DialPositionAt and DialPointer use matching
 * turns for each AlignRot, so a point in the pointer's direction maps back to the pointer's
 * position.
 */
#include "main/ui/trackbarLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/raster/rectConvert.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The top gives 1 and the bottom 0: with H = 107, Y = 4 gives 99 / 100 and Y = 53 gives 0.5, and
// from Y = 103 on (Y - 3 is no longer below 100) the result is 0.
float VerticalPositionAt(int32_t H, int32_t Y) {
  if (H < 8 || Y < 4) return 1.0f;
  if (Y - 3 < H - 7) return ClampTrackPosition(float(double(H - Y - 4) / double(H - 7)));
  return 0.0f;
}

float DialPositionAt(TGraphicTrackbarAlignRot AlignRot, int32_t W, int32_t H, int32_t X,
                     int32_t Y) {
  // Negating both offsets measures the angle of the direction from the point to the centre, the
  // same sense in which DialPointer puts its tip at the centre minus (cos, sin) times r.
  double a = std::atan2(-(double(Y) - double(H) / 2.0), -(double(X) - double(W) / 2.0));
  switch (AlignRot) {
    case gtTop:
      a -= kPi / 2.0;
      break;
    case gtRight:
      a += kPi;
      break;
    case gtBottom:
      a += kPi / 2.0;
      break;
    case gtLeft:
      break;
  }
  // After the turn, a lies within about -1.5 pi .. 2 pi, so p may fall outside 0..1; the loops
  // bring it back and leave exactly 1 as it is.
  double p = a / (2.0 * kPi) + 0.5;
  while (p < 0.0)
    p += 1.0;
  while (p > 1.0)
    p -= 1.0;
  return ClampTrackPosition(float(p));
}

// The turn of the dial's pointer at position 0.
double DialOffset(TGraphicTrackbarAlignRot AlignRot) {
  switch (AlignRot) {
    case gtTop:
      return -kPi / 2.0;
    case gtRight:
      return 0.0;
    case gtBottom:
      return kPi / 2.0;
    case gtLeft:
      return kPi;
  }
  return 0.0;
}

}  // namespace

float ClampTrackPosition(float P) {
  if (!(P > 0.0f)) return 0.0f;  // NaN too
  return P > 1.0f ? 1.0f : P;
}

sRect TrackbarInnerRect(TGraphicTrackbarOrientation O, int32_t W, int32_t H, bool Labeled) {
  switch (O) {
    case gtHorizontal:
      // For W = 100 and H = 20 the labelled groove is (3, 0)-(93, 15) and the plain one (3,
      // 0)-(97, 8).
      return Labeled ? SRectOf(3, 0, 3 + (W - 10), H - 5)
                     : SRectOf(3, 0, 3 + (W - 6), 8);
    case gtVertical: {
      const int32_t x = (W - 8) / 2;
      return SRectOf(x, 2, x + 8, 2 + (H - 4));
    }
    case gtClockWise:
    case gtCounterClockWise: {
      const int32_t side = std::min(W, H) - 2;
      return SRectOf(1, 1, 1 + side, 1 + side);
    }
  }
  return SRectOf(0, 0, 0, 0);
}

float TrackbarPositionAt(TGraphicTrackbarOrientation O, TGraphicTrackbarAlignRot AlignRot,
                         int32_t W, int32_t H, int32_t X, int32_t Y) {
  switch (O) {
    case gtHorizontal:
      // With W = 109 the run is 100 pixels from X = 3: X = 53 gives 0.5, and from X = 103 on the
      // result is 1.
      if (W < 10 || X < 4) return 0.0f;
      if (X - 3 >= W - 9) return 1.0f;
      return ClampTrackPosition(float(double(X - 3) / double(W - 9)));
    case gtVertical:
      return VerticalPositionAt(H, Y);
    case gtClockWise:
    case gtCounterClockWise:
      return DialPositionAt(AlignRot, W, H, X, Y);
  }
  return 0.0f;
}

float LabeledTrackbarPositionAt(TGraphicTrackbarOrientation O, TGraphicTrackbarAlignRot AlignRot,
                                int32_t W, int32_t H, int32_t MinimumWidth, bool HasIcon, int32_t X,
                                int32_t Y) {
  if (O != gtHorizontal) return TrackbarPositionAt(O, AlignRot, W, H, X, Y);
  // These are 64-bit so that W and MinimumWidth near the 32-bit limits cannot overflow. Example
  // without an icon: W = 200 and MinimumWidth = 40 give span 151 and offset X - 43, so X = 118
  // gives 75 / 151.
  const int64_t s = HasIcon ? 0 : 16;
  const int64_t span = int64_t(W) + s - MinimumWidth - 25;
  const int64_t offset = int64_t(X) + s - MinimumWidth - 19;
  if (span <= 0 || offset <= 0) return 0.0f;
  if (offset >= span) return 1.0f;
  return ClampTrackPosition(float(double(offset) / double(span)));
}

TPoint HorizontalThumbPos(int32_t W, int32_t ThumbW, float P) {
  // Adding 0.5 before trunc rounds halves up while W - ThumbW is not negative: W = 120, ThumbW =
  // 20 and P = 0.5 give x 50.
  return TPoint{int32_t(std::trunc(double(W - ThumbW) * double(P) + 0.5)), 2};
}

TPoint VerticalThumbPos(int32_t W, int32_t H, int32_t ThumbH, float P) {
  return TPoint{(W - 10) / 2, int32_t(std::trunc((1.0 - double(P)) * double(H - ThumbH) + 0.5))};
}

TDialPointer DialPointer(TGraphicTrackbarAlignRot AlignRot, int32_t W, int32_t H, float P) {
  const double cx = double(W) / 2.0;
  const double cy = double(H) / 2.0;
  const double r = std::min(cx, cy) - 2.0;
  const double a = 2.0 * kPi * double(P) + DialOffset(AlignRot);
  return TDialPointer{TPointSingle{float(cx), float(cy)},
                      TPointSingle{float(cx - std::cos(a) * r), float(cy - std::sin(a) * r)}};
}

int32_t LabeledBarLevel(const sRect& B, int32_t MinimumWidth, float P) {
  const double span = double(B.x1 - B.x0) - double(MinimumWidth);
  // floor of the value plus 0.5 rounds halves up: B from x 10 to 110, MinimumWidth 20 and P 0.5
  // give 10 + 20 + 40 = 70.
  return B.x0 + MinimumWidth + int32_t(std::floor(span * double(P) + 0.5));
}

TBarCornerColors BarCornerColors(TGradationType G, TColor32 Color1, TColor32 Color2) {
  if (G == GradVertical) return TBarCornerColors{Color1, Color2, Color1, Color2};
  return TBarCornerColors{Color1, Color1, Color2, Color2};
}
