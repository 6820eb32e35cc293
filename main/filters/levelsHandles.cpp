/*
 * Implements the levels trackbar arithmetic as pure functions over a TLevelsHandles or an
 * SLevelsInputRange, with no drawing. A press goes through LevelsPickPart to choose a handle, each
 * pointer move goes through LevelsDragPosition to a requested position, and SetPartPosition clamps
 * and stores it. The SLevelsInputRange functions change the other end of the range only under
 * their own condition, so which one runs decides whether black and white are reordered now or when
 * the edit is left.
 */
#include "main/filters/levelsHandles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace levels_handles {

float ClampLevel(float AValue) {
  return std::clamp(AValue, 0.0f, 255.0f);
}

// std::nearbyint rounds by the current floating-point mode, which by default is to nearest with
// ties to even: 2.5 gives 2, 3.5 gives 4.
int32_t RoundHalfEven(float AValue) {
  return int32_t(std::nearbyint(AValue));
}

}  // namespace levels_handles

bool TLevelsHandles::SetPartPosition(TLevelsTrackbarPart APart, float AValue) {
  // ltpNone would index past the three stored positions, and a NaN is refused here because
  // std::clamp would pass it through unchanged.
  if (APart == ltpNone || std::isnan(AValue)) return false;
  const float v = std::clamp(AValue, 0.0f, 1.0f);
  float& stored = FPositions[size_t(APart)];
  // An unchanged value reports false, so a caller can tell a drag that moved nothing from a real
  // move.
  if (v == stored) return false;
  stored = v;
  return true;
}

float TLevelsHandles::MidBarPosition() const {
  // Example: black 0.2, white 0.6, middle 0.5 gives 0.2 + 0.5 * 0.4 = 0.4 on the bar.
  return FPositions[ltpMin] + FPositions[ltpMid] * (FPositions[ltpMax] - FPositions[ltpMin]);
}

sRect LevelsInnerRect(TLevelsTrackbarType AType, int32_t AWidth) {
  return sRect{{{3, 0, AWidth - 3, AType == ltInput ? 3 : 8}}};
}

TLevelsTrackbarPart LevelsPickPart(const TLevelsHandles& AHandles, const sRect& ABar, int32_t AX) {
  const float width = float(ABar.x1 - ABar.x0);
  // Distances are whole pixels from the bar's left: with the bar from 3 to 253 and AX 103, x is
  // 100, so black at 0.4 (pixel 100) is 0 away and white at 1.0 (pixel 250) is 150 away.
  const int32_t x = AX - ABar.x0;
  auto distance = [&](float APosition) {
    return std::abs(x - levels_handles::RoundHalfEven(width * APosition));
  };
  TLevelsTrackbarPart best = ltpMin;
  int32_t bestDistance = distance(AHandles.FPositions[ltpMin]);
  const int32_t toMax = distance(AHandles.FPositions[ltpMax]);
  if (toMax <= bestDistance) {
    best = ltpMax;
    bestDistance = toMax;
  }
  if (AHandles.FType == ltInput && distance(AHandles.MidBarPosition()) <= bestDistance)
    best = ltpMid;
  return best;
}

float LevelsDragPosition(const TLevelsHandles& AHandles, TLevelsTrackbarPart APart,
                         const sRect& ABar, int32_t AX) {
  const int32_t width = ABar.x1 - ABar.x0;
  // A bar of zero or negative width gives t = 0 instead of dividing by zero.
  const float t = width > 0 ? float(AX - ABar.x0) / float(width) : 0.0f;
  if (AHandles.FType != ltInput) return t;
  const float lo = AHandles.FPositions[ltpMin];
  const float hi = AHandles.FPositions[ltpMax];
  switch (APart) {
    case ltpMin:
      // Black is capped at white and white floored at black, so the two may meet but not cross; t
      // itself is not held to 0..1 here.
      return std::min(t, hi);
    case ltpMax:
      return std::max(t, lo);
    case ltpMid:
      // Black and white on one spot leave the middle nowhere to go.
      if (hi - lo <= 0.0f) return AHandles.FPositions[ltpMid];
      // Example: black 0.2, white 0.6, t 0.5 gives 0.75; a pointer outside the span gives a value
      // outside 0..1 that SetPartPosition then clamps.
      return (t - lo) / (hi - lo);
    case ltpNone:
      break;
  }
  return t;
}

int32_t LevelsMarkerLeft(int32_t AWidth, int32_t AMarkerWidth, float APosition) {
  // Example: width 200, marker 9, position 0.5 gives round(95.5) = 96, and position 1 puts the
  // marker's right edge on the trackbar's right edge.
  return levels_handles::RoundHalfEven(float(AWidth - AMarkerWidth) * APosition);
}

bool LevelsInputBlackChanged(SLevelsInputRange& ARange) {
  // The negated test also refuses NaN. Example: black 150, white 150.5 makes black 149.5; black
  // 120, white 100 returns false and changes nothing.
  if (!(ARange.white > ARange.black)) return false;
  ARange.black = levels_handles::ClampLevel(std::min(ARange.black, ARange.white - 1.0f));
  return true;
}

bool LevelsInputWhiteChanged(SLevelsInputRange& ARange) {
  if (!(ARange.white > ARange.black)) return false;
  ARange.white = levels_handles::ClampLevel(std::max(ARange.white, ARange.black + 1.0f));
  return true;
}

bool LevelsInputBlackFromHandle(SLevelsInputRange& ARange, float APosition) {
  // Example: position 0.5 makes black 127.5; with white at 100 that is not below it, so black
  // becomes 99 and the result is true.
  ARange.black = levels_handles::ClampLevel(255.0f * APosition);
  if (ARange.black < ARange.white) return false;
  ARange.black = levels_handles::ClampLevel(ARange.white - 1.0f);
  return true;
}

bool LevelsInputWhiteFromHandle(SLevelsInputRange& ARange, float APosition) {
  ARange.white = levels_handles::ClampLevel(255.0f * APosition);
  if (ARange.black < ARange.white) return false;
  ARange.white = levels_handles::ClampLevel(ARange.black + 1.0f);
  return true;
}

bool LevelsInputBlackLeft(SLevelsInputRange& ARange) {
  // Example: black 255, white 255 makes white clamp(256) = 255, unchanged, so the result is false.
  if (ARange.white > ARange.black) return false;
  const float before = ARange.white;
  ARange.white = levels_handles::ClampLevel(ARange.black + 1.0f);
  return ARange.white != before;
}

bool LevelsInputWhiteLeft(SLevelsInputRange& ARange) {
  if (ARange.white > ARange.black) return false;
  // Example: white 0, black 10 makes black clamp(-1) = 0 and returns true; black 0, white 0 leaves
  // black 0 and returns false.
  const float before = ARange.black;
  ARange.black = levels_handles::ClampLevel(ARange.white - 1.0f);
  return ARange.black != before;
}
